#pragma once
// The files that a course's pages refer to, each entered once with its package id. The maps
// are visited in the order the package files were always written in (media.xml,
// externalcontent.xml and the archive follow it): bucket by bucket upward, the newest entry
// of a bucket first, a key's bucket being its hash modulo the table size.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Hash of a key: starting at 0, hash x 33 + c for every byte taken as a signed 8-bit value,
// in unsigned 32-bit arithmetic.
uint32_t ExportHashKey(const std::string& key);

template <typename Value>
class CExportMap {
public:
    explicit CExportMap(uint32_t tableSize = 17) : m_tableSize(tableSize ? tableSize : 1) {}

    // Empties the map and sets its table size (as at the start of every export).
    void InitHashTable(uint32_t tableSize)
    {
        RemoveAll();
        m_tableSize = tableSize ? tableSize : 1;
    }
    void RemoveAll()
    {
        m_buckets.clear();
        m_count = 0;
    }
    uint32_t TableSize() const { return m_tableSize; }
    size_t GetCount() const { return m_count; }

    const Value* Lookup(const std::string& key) const
    {
        if (m_buckets.empty()) return nullptr;
        for (const auto& entry : m_buckets[ExportHashKey(key) % m_tableSize])
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    // A key already present keeps its place and takes the new value.
    void SetAt(const std::string& key, Value value)
    {
        if (m_buckets.empty()) m_buckets.resize(m_tableSize);
        auto& bucket = m_buckets[ExportHashKey(key) % m_tableSize];
        for (auto& entry : bucket) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        bucket.emplace_front(key, std::move(value));
        ++m_count;
    }
    // The entries in the order the package files visit them.
    std::vector<std::pair<std::string, Value>> Entries() const
    {
        std::vector<std::pair<std::string, Value>> out;
        for (const auto& bucket : m_buckets)
            for (const auto& entry : bucket) out.push_back(entry);
        return out;
    }

private:
    uint32_t m_tableSize;
    std::vector<std::list<std::pair<std::string, Value>>> m_buckets;
    size_t m_count = 0;
};

extern CExportMap<std::string> g_mapMediaFiles;        // media ids (type 8), table 53
extern CExportMap<std::string> g_mapDocumentFiles;     // container ids (type 12), table 7
extern CExportMap<std::string> g_mapSimulationFiles;   // container ids (type 12), table 7
// A text container's formatted text, in the editor kit's document format. The map holds the
// text itself rather than the action that showed it: that action belongs to a record the page
// may replace or drop (a second background image drops the first) long before the containers
// are written.
using CExportContainerText = std::shared_ptr<const std::vector<uint8_t>>;
extern CExportMap<CExportContainerText> g_mapTextContainers;  // by container id, table 13

// Empties the four maps and gives them their table sizes; done at the start of every export.
void ResetExportFileMaps();

// Each gives the name's id, the same for every call with the same name, or "" when the name
// is no internal file of the course being exported.
std::string RegisterMediaFile(const std::string& name);
std::string RegisterDocumentFile(const std::string& name);
std::string RegisterSimulationFile(const std::string& name);
