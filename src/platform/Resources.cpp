/*
 * Keeps byte blocks in a map keyed by type and name, with one process-wide table that static
 * registration objects fill as they are constructed. The table's mutex guards each access to the
 * map, which holds only pointers and sizes.
 */
#include "platform/Resources.h"

namespace platform {

ResourceTable& ResourceTable::Program()
{
    // Built on the first call, so a registration in another source file can use it whatever order
    // statics are initialised in.
    static ResourceTable table;
    return table;
}

void ResourceTable::Add(const ResourceKey& type, const ResourceKey& name, const uint8_t* bytes,
                        size_t size)
{
    std::lock_guard lock(m_mutex);
    // Adding the same pair again replaces the earlier entry.
    m_resources[{type, name}] = ResourceData{bytes, size};
}

bool ResourceTable::Find(const ResourceKey& type, const ResourceKey& name, ResourceData& data) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_resources.find({type, name});
    if (it == m_resources.end())
        return false;
    data = it->second;
    return true;
}

bool ResourceTable::HasType(const ResourceKey& type) const
{
    std::lock_guard lock(m_mutex);
    // Keys offer only operator<, so two types are equal when neither sorts before the other.
    for (const auto& [key, value] : m_resources)
        if (!(key.first < type) && !(type < key.first))
            return true;
    return false;
}

ResourceRegistration::ResourceRegistration(const char* type, const char* name, const uint8_t* bytes,
                                           size_t size)
{
    ResourceTable::Program().Add(ResourceKey::Text(type), ResourceKey::Text(name), bytes, size);
}

ResourceRegistration::ResourceRegistration(const char* type, uint32_t id, const uint8_t* bytes,
                                           size_t size)
{
    ResourceTable::Program().Add(ResourceKey::Text(type), ResourceKey::Number(id), bytes, size);
}

} // namespace platform
