// The on-disk cache of media copies of the open course. Pages play media from real files, so
// the view copies each media file out of the course once and plays the copy afterwards.
// Several running programs may play the same course and share one cache folder: the index file
// counts how many have it open, a lock on the whole index serialises their changes, and the
// last one to close clears the cache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SharedFile.h"
#include "platform/WinTypes.h"

class CMultimediaCache {
public:
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kEntrySize = 520;
    static constexpr size_t kMaxPathText = 255;

    struct Entry {
        uint32_t hits = 0;
        uint32_t date = 0; // year * 65536 + month * 256 + day, local time
        std::string source;
        std::string cachePath;
    };

    CMultimediaCache();
    virtual ~CMultimediaCache();
    CMultimediaCache(const CMultimediaCache&) = delete;
    CMultimediaCache& operator=(const CMultimediaCache&) = delete;

    // The folder of the cached copies; nothing is created.
    void SetCacheDirectory(const std::string& folder);
    void SetIndexPath(const std::string& folder) { SetCacheDirectory(folder); }

    // Creates an empty index; FALSE when one is open or a file of that path exists.
    BOOL Create(const std::string& indexPath);
    // Opens an index, checks it and counts this program among its users.
    BOOL Open(const std::string& indexPath);
    // Stops using the index; the last user with clearWhenLast also deletes every cached copy
    // and the index.
    BOOL Close(BOOL clearWhenLast);
    // Removes an index that no program uses and that does not read as one (cut short by a
    // full disk, or by a program that ended while rewriting it), which Open refuses and
    // Create would not replace; TRUE when it was removed. An index in use, or a sound one,
    // stays.
    BOOL RemoveDamagedIndex(const std::string& indexPath);

    // The path in the cache folder under which the source is (or would be) kept: the listed
    // one for a listed source, else the source's file name alone, without its first colon and
    // with blanks made "_", prefixed with the counter in eight hex digits when another source
    // already holds that name (the start of a long name then gives way to the digits). FALSE,
    // with the empty name, for a name that cannot be cached (nothing left of it, the index's
    // own name beside the index, or a name longer than the file system takes).
    BOOL MakeCacheFileName(const std::string& source, std::string& name);
    BOOL Contains(const std::string& source);
    // TRUE when the path is a plain file (no symbolic link) directly inside the cache folder and
    // not the index: the only kind of path handed to a player.
    BOOL IsCachedCopy(const std::string& path) const;
    // Records the source. A cache path the caller made with MakeCacheFileName is kept; an empty
    // one is made here and returned. With copy set, the source file is copied there.
    BOOL AddFile(const std::string& source, std::string& cachePath, BOOL copy);
    // The lock between programs; nestable within one object.
    BOOL Lock();
    BOOL Unlock();
    BOOL RemoveFile(const std::string& cachePath);
    // Trims the cache to sizeLimit - margin bytes, least used first; entries older than
    // ageLimit days count as unused.
    void Purge(uint32_t sizeLimit, uint32_t margin, int ageLimit);
    void MakeCounterName(std::string& name) const;

    BOOL IsOpen() const { return m_indexFile.IsOpen() ? TRUE : FALSE; }
    const std::string& GetIndexPath() const { return m_strIndexPath; }
    const std::string& GetCacheDirectory() const { return m_strCacheFolder; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    uint32_t GetOpenCount() const { return m_nOpenCount; }
    uint32_t GetCounter() const { return m_nCounter; }

    // Tests wait less between lock tries, and set the day.
    void SetLockRetryDelay(unsigned milliseconds) { m_nLockRetryDelay = milliseconds; }
    void SetToday(uint32_t date) { m_nToday = date; }
    static uint32_t PackDate(int year, int month, int day);

private:
    void ResetHeader();
    Entry* FindBySource(const std::string& source);
    Entry* FindByCachePath(const std::string& cachePath);
    Entry& AppendEntry();
    BOOL RemoveEntry(size_t index);
    BOOL WriteIndex();
    BOOL LoadIndex();
    // Loads what other programs wrote, keeping this program's own counts.
    BOOL ReloadIndex();
    BOOL Clear();
    BOOL CopyFile(const std::string& cachePath, const std::string& source);
    BOOL ReadHeader();
    BOOL WriteHeader();
    void CloseIndexFile();
    uint32_t Today() const;
    std::string CacheFolderOnDisk() const;
    std::string PlainCacheName(const std::string& source) const;
    // TRUE for a path that names a file directly inside the cache folder, other than the index.
    bool IsInsideCacheFolder(const std::string& path) const;
    // TRUE for a path that would be the index file itself, in any letter case.
    bool IsIndexName(const std::string& path) const;
    bool DeleteCachedCopy(const std::string& path) const;

    std::string m_strIndexPath;
    std::string m_strCacheFolder;
    uint32_t m_nLockDepth = 0;
    std::vector<Entry> m_entries;
    platform::SharedFile m_indexFile;
    uint32_t m_nCounter = 0;
    // The header as last read or written.
    uint32_t m_nEntryCount = 0;
    uint32_t m_nOpenCount = 0;

    unsigned m_nLockRetryDelay = 100;
    uint32_t m_nToday = 0;
};

// The cache folder of a course for the view: one folder per course file, below the user's
// cache folder, named by the course's title and a digest of its full path, readable by the user
// alone; made when missing. Empty when it cannot be made.
std::string MakeMediaCacheFolder(const std::string& coursePath);
