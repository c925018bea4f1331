// Resources of our own in place of those of a Windows module: byte blocks named by a type and a
// name, each either a number or a text (the MAKEINTRESOURCE convention). The program's own table
// is filled at start-up by the registrations that cmake/EmbedResources.cmake generates from files
// at build time; tests and other modules may make tables of their own.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

namespace platform {

// A resource type or name: a number below 0x10000, or a text.
struct ResourceKey {
    uint32_t number = 0;
    std::string text;

    static ResourceKey Number(uint32_t value) { return ResourceKey{value, {}}; }
    static ResourceKey Text(std::string value) { return ResourceKey{0, std::move(value)}; }
    bool IsNumber() const { return text.empty(); }
    friend bool operator<(const ResourceKey& a, const ResourceKey& b)
    {
        return std::tie(a.text, a.number) < std::tie(b.text, b.number);
    }
};

struct ResourceData {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

// One module's resources. The bytes are not copied: they must outlive the table (static data).
class ResourceTable {
public:
    // The program's own module.
    static ResourceTable& Program();

    void Add(const ResourceKey& type, const ResourceKey& name, const uint8_t* bytes, size_t size);
    // True when found; data then addresses the bytes.
    bool Find(const ResourceKey& type, const ResourceKey& name, ResourceData& data) const;
    bool HasType(const ResourceKey& type) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<ResourceKey, ResourceKey>, ResourceData> m_resources;
};

// Registers one resource of the program's own table when a static object is constructed.
struct ResourceRegistration {
    ResourceRegistration(const char* type, const char* name, const uint8_t* bytes, size_t size);
    ResourceRegistration(const char* type, uint32_t id, const uint8_t* bytes, size_t size);
};

} // namespace platform
