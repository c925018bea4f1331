/*
 * Keeps one program-wide map from chunk name to creator; registering a name again replaces its
 * creator, and lookup returns a pointer into the map or null.
 */
#include "course/PageObject.h"

#include <map>

namespace {

std::map<std::string, PageObjectCreator>& Creators()
{
    // Built on first use, so registration also works during static initialisation.
    static std::map<std::string, PageObjectCreator> creators;
    return creators;
}

}  // namespace

void RegisterPageObjectCreator(const std::string& chunkName, PageObjectCreator creator)
{
    if (creator)
        Creators()[chunkName] = std::move(creator);
    else
        Creators().erase(chunkName);
}

const PageObjectCreator* FindPageObjectCreator(const std::string& chunkName)
{
    auto it = Creators().find(chunkName);
    return it == Creators().end() ? nullptr : &it->second;
}
