// The directory of a course container read once and kept, so that opening an internal file is
// one look-up instead of a walk over every directory entry. Only the container's own code and
// the internal-file class use it.
//
// The index is what a walk of the directory from its first slot would read: the entries up to
// the one that ends the directory (or up to where a read fails), nothing past it. Any change to
// the container's bytes or tables through the container drops the index; the next look-up
// reads the directory again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/PmtFile.h"

namespace pmt_directory {

struct Index {
    // Slots 0 .. size-1 as read; none of them ends the directory.
    std::vector<Entry> entries;
    // What a walk holds once it has passed the last slot: the entry that ended the directory,
    // or the cleared entry of a read that failed.
    Entry after{};
    // Each name in use and its first slot.
    std::unordered_map<std::string, int32_t> firstSlot;
};

// The index of the container's directory, read now when none is kept. Null without a
// directory (tables not loaded, no directory page), when the directory's chain is damaged, and
// at the first look-up after a change: the caller then walks the directory itself.
std::shared_ptr<const Index> IndexOf(CPmtFile& container);
// Drops the kept index: the container's bytes or tables changed, or it closed.
void ForgetIndex(const CPmtFile& container);
// The container goes away: drops everything kept for it.
void ForgetContainer(const CPmtFile& container);

// Walks the directory from slot 0 as an entry-by-entry walk reads it, a block of entries per
// read: visit sees each entry and its slot, up to and including the one that ends the
// directory. Where a block ends short the rest is read entry by entry, each entry cleared
// (page -1) before its read, so a read that fails shows as an entry that ends the directory.
// visit returns true to stop early.
void WalkDirectory(CPmtFile& container, const std::function<bool(const Entry&, int32_t)>& visit);

} // namespace pmt_directory
