// A disk file that several running programs read and write together, serialised by a
// byte-range lock. The lock belongs to this open file, not to the process, so two objects of
// one process exclude each other just as two processes do, and closing some other descriptor
// of the same file never drops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class SharedFile {
public:
    SharedFile() = default;
    ~SharedFile() { Close(); }
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    // Opens an existing file for reading and writing.
    bool Open(const std::string& path);
    // Creates a new file, readable by the user alone; fails when one exists.
    bool Create(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    // Whole reads and writes at an offset; false on any shortfall.
    bool ReadAt(uint64_t offset, void* buffer, size_t count) const;
    bool WriteAt(uint64_t offset, const void* buffer, size_t count);
    bool SetLength(uint64_t length);
    // -1 when the length cannot be read.
    int64_t Length() const;

    // Tries once to lock (or unlock) a range without waiting; false when it is held elsewhere.
    bool TryLock(uint64_t offset, uint64_t length);
    bool Unlock(uint64_t offset, uint64_t length);
    // A lock that others may share but no one may lock for writing; false when it is held
    // for writing elsewhere.
    bool TryLockShared(uint64_t offset, uint64_t length);
    // Whether no other open file holds any lock on the range (this one's own do not count).
    bool IsRangeFree(uint64_t offset, uint64_t length) const;

private:
    int m_fd = -1;
};

// $XDG_CACHE_HOME/corvanta (~/.cache/corvanta without it), made on first use and readable by
// the user alone.
std::string UserCacheDirectory();

} // namespace platform
