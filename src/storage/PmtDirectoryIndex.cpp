#include "storage/PmtDirectoryIndex.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace pmt_directory {

namespace {

// The indexes live beside the containers rather than in them, so that the container's layout,
// which nearly every part of the program sees, stays as it is. A generation per container
// keeps an index read while the container changed from being kept.
struct Kept {
    uint64_t generation = 0;
    std::shared_ptr<const Index> index;
    // Whether a look-up passed since the last change. A container being filled changes between
    // every two look-ups: there reading the whole directory into an index would only cost more
    // than the walk it replaces, so the index is read at the second look-up in a row.
    bool lookedUp = false;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<const CPmtFile*, Kept> kept;
    // Lets a write to a container that never had an index skip the lock.
    std::atomic<size_t> count{0};
};

Registry& TheRegistry()
{
    // Never destroyed: containers that are themselves static may close after it would be.
    static Registry* registry = new Registry;
    return *registry;
}

// Reads the directory as a walk from slot 0 reads it.
std::shared_ptr<const Index> ReadIndex(CPmtFile& container)
{
    auto index = std::make_shared<Index>();
    WalkDirectory(container, [&index](const Entry& entry, int32_t) {
        if (GetInt(entry, kStateOffset) == kStateEnd) {
            index->after = entry;
            return true;
        }
        index->entries.push_back(entry);
        return false;
    });
    for (size_t slot = 0; slot < index->entries.size(); ++slot) {
        const Entry& entry = index->entries[slot];
        if (GetInt(entry, kStateOffset) == kStateInUse)
            index->firstSlot.emplace(GetName(entry), static_cast<int32_t>(slot));
    }
    return index;
}

} // namespace

void WalkDirectory(CPmtFile& container, const std::function<bool(const Entry&, int32_t)>& visit)
{
    const int32_t page = container.GetDirectoryPage();
    // A visit that stops, or an entry that ends the directory, ends the walk.
    auto ends = [&visit](const Entry& entry, int32_t slot) {
        return visit(entry, slot) || GetInt(entry, kStateOffset) == kStateEnd;
    };
    constexpr int32_t kBlockEntries = 64;
    std::vector<uint8_t> block(static_cast<size_t>(kBlockEntries) * kEntrySize);
    for (int32_t first = 0;; first += kBlockEntries) {
        const UINT got = container.ReadAt(page, block.data(), static_cast<UINT>(block.size()),
                                          static_cast<uint64_t>(first) * kEntrySize);
        const int32_t whole = static_cast<int32_t>(got / kEntrySize);
        for (int32_t i = 0; i < whole; ++i) {
            Entry entry;
            std::memcpy(entry.data(), block.data() + static_cast<size_t>(i) * kEntrySize, kEntrySize);
            if (ends(entry, first + i))
                return;
        }
        if (whole == kBlockEntries)
            continue;
        for (int32_t slot = first + whole;; ++slot) {
            Entry entry{};
            SetInt(entry, kPageOffset, -1);
            container.ReadAt(page, entry.data(), kEntrySize, static_cast<uint64_t>(slot) * kEntrySize);
            if (ends(entry, slot))
                return;
        }
    }
}

std::shared_ptr<const Index> IndexOf(CPmtFile& container)
{
    if (!container.TablesLoaded() || container.GetDirectoryPage() == -1)
        return nullptr;
    // A damaged directory chain is left to the entry-by-entry walks, which stop where the
    // damage is and report it only when a look-up gets that far.
    uint32_t sectors = 0;
    if (!container.MeasureChain(container.GetDirectoryPage(), sectors))
        return nullptr;
    Registry& registry = TheRegistry();
    uint64_t generation = 0;
    {
        std::lock_guard lock(registry.mutex);
        auto [it, added] = registry.kept.try_emplace(&container);
        if (added)
            registry.count = registry.kept.size();
        if (it->second.index)
            return it->second.index;
        if (!it->second.lookedUp) {
            it->second.lookedUp = true;
            return nullptr;
        }
        generation = it->second.generation;
    }
    // Read without the lock: a read may show a message, and other containers need not wait.
    std::shared_ptr<const Index> index = ReadIndex(container);
    std::lock_guard lock(registry.mutex);
    auto it = registry.kept.find(&container);
    if (it != registry.kept.end() && it->second.generation == generation)
        it->second.index = index;
    return index;
}

void ForgetIndex(const CPmtFile& container)
{
    Registry& registry = TheRegistry();
    if (registry.count.load() == 0)
        return;
    std::lock_guard lock(registry.mutex);
    auto it = registry.kept.find(&container);
    if (it == registry.kept.end())
        return;
    ++it->second.generation;
    it->second.index.reset();
    it->second.lookedUp = false;
}

void ForgetContainer(const CPmtFile& container)
{
    Registry& registry = TheRegistry();
    if (registry.count.load() == 0)
        return;
    std::lock_guard lock(registry.mutex);
    registry.kept.erase(&container);
    registry.count = registry.kept.size();
}

} // namespace pmt_directory
