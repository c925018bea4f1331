/*
 * Connects the course model to object kinds and effects supplied by other layers, through a map of
 * creators by type number and a single effect factory. Both live in function-local statics, so
 * they are built on first use, even when registration runs during static initialisation.
 */
#include "course/HostedObject.h"

#include <map>

namespace {

std::map<int, HostedObjectCreator>& Creators()
{
    static std::map<int, HostedObjectCreator> creators;
    return creators;
}

PageObjectEffectFactory& EffectFactory()
{
    static PageObjectEffectFactory factory;
    return factory;
}

}  // namespace

void RegisterHostedObjectCreator(int type, HostedObjectCreator creator)
{
    if (creator)
        Creators()[type] = std::move(creator);
    else
        Creators().erase(type);
}

const HostedObjectCreator* FindHostedObjectCreator(int type)
{
    auto it = Creators().find(type);
    // The pointer leads into the map, so it holds until this type's creator is removed.
    return it == Creators().end() ? nullptr : &it->second;
}

void SetPageObjectEffectFactory(PageObjectEffectFactory factory)
{
    EffectFactory() = std::move(factory);
}

std::unique_ptr<PageObjectEffect> CreatePageObjectEffect()
{
    if (EffectFactory())
        return EffectFactory()();
    return std::make_unique<PageObjectEffect>();
}
