#include "storage/MultimediaCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/ByteOrder.h"
#include "platform/Digest.h"
#include "platform/DiskPath.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/ProfileSetting.h"
#include "storage/TraceClient.h"

namespace {

constexpr char kSignature[4] = {'m', 'm', 'C', '\0'};
constexpr uint64_t kWholeFile = 4294967295u;
constexpr int kLockTries = 600;
constexpr int kUnlockTries = 1200;
constexpr size_t kCopyBlock = 65536;
// More programs than this never play one course at once: a larger open count is damage.
constexpr uint32_t kMostUsers = 64;
// Every program that has the index open holds a shared lock on this byte, past the range of the
// whole-file lock. The system drops it when the program ends, however it ends, so the byte
// tells whether the count in the file still stands for running programs.
constexpr uint64_t kUserByte = uint64_t(1) << 32;
// The index's own name: no copy may take it, in any letter case.
constexpr char kIndexFileName[] = "mmcache.idx";
// The file system holds each name of a path to this many bytes; a whole path may be far longer.
constexpr size_t kMostNameBytes = 255;

// Whether an index of the length holds exactly its header and the entries its header counts.
bool HoldsEntries(int64_t length, uint32_t entryCount)
{
    constexpr int64_t kHeader = CMultimediaCache::kHeaderSize;
    return length >= kHeader && (length - kHeader) % CMultimediaCache::kEntrySize == 0 &&
           uint64_t(length - kHeader) / CMultimediaCache::kEntrySize == entryCount;
}

// Reads a NUL-terminated text of a fixed field, never past the field; false when the field
// holds no terminator.
bool FieldText(const uint8_t* field, size_t width, std::string& text)
{
    const auto* end = static_cast<const uint8_t*>(std::memchr(field, 0, width));
    text.assign(reinterpret_cast<const char*>(field), end ? size_t(end - field) : width - 1);
    return end != nullptr;
}

bool SameNameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The counter in eight hex digits before the name. A name that would then be too long for the
// file system gives up letters at its start, never its extension, by which players know it.
std::string CounterPrefixedName(uint32_t counter, const std::string& plain)
{
    const std::string prefix = FormatText("%08X", counter);
    size_t start = 0;
    if (prefix.size() + plain.size() > kMostNameBytes) {
        start = plain.size() - (kMostNameBytes - prefix.size());
        while (start < plain.size() && (static_cast<unsigned char>(plain[start]) & 0xC0) == 0x80)
            ++start;
    }
    return prefix + plain.substr(start);
}

// What the index lists for a copy. Its field holds 255 bytes and a path in a course's cache
// folder may hold more: such a copy is listed by its name alone, which the folder's own path
// completes on reading.
std::string IndexPathText(const std::string& cachePath)
{
    return cachePath.size() <= CMultimediaCache::kMaxPathText ? cachePath : FileNameOf(cachePath);
}

void PutFieldText(uint8_t* field, size_t width, const std::string& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string LexicallyNormal(const std::string& path)
{
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return path;
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

uint32_t CMultimediaCache::PackDate(int year, int month, int day)
{
    return uint32_t(year) * 65536 + uint32_t(month) * 256 + uint32_t(day);
}

CMultimediaCache::CMultimediaCache()
    : m_strCacheFolder(".\\cache\\"), m_nCounter(uint32_t(GetProfileInt("Config", "FileCounter", -1)))
{
    ResetHeader();
}

CMultimediaCache::~CMultimediaCache()
{
    m_entries.clear();
    CloseIndexFile();
    WriteProfileInt("Config", "FileCounter", int(m_nCounter));
}

void CMultimediaCache::SetCacheDirectory(const std::string& folder)
{
    m_strCacheFolder = folder;
}

void CMultimediaCache::ResetHeader()
{
    m_nEntryCount = 0;
    m_nOpenCount = 0;
}

uint32_t CMultimediaCache::Today() const
{
    if (m_nToday)
        return m_nToday;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return PackDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string CMultimediaCache::CacheFolderOnDisk() const
{
    std::string folder = platform::ToDiskPath(m_strCacheFolder);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.empty() ? std::string(".") : folder;
}

bool CMultimediaCache::IsIndexName(const std::string& path) const
{
    // Only a copy in the index's own folder could take its place.
    const std::string indexPath = m_strIndexPath.empty() ? CacheFolderOnDisk() + "/" + kIndexFileName
                                                         : m_strIndexPath;
    if (LexicallyNormal(FolderOf(path)) != LexicallyNormal(FolderOf(indexPath)))
        return false;
    const std::string name = FileNameOf(path);
    return SameNameNoCase(name, kIndexFileName) || SameNameNoCase(name, FileNameOf(indexPath));
}

bool CMultimediaCache::IsInsideCacheFolder(const std::string& path) const
{
    if (path.empty() || path.back() == '/')
        return false;
    const std::string name = FileNameOf(path);
    if (name.empty() || name == "." || name == ".." || IsIndexName(path))
        return false;
    return LexicallyNormal(FolderOf(path)) == LexicallyNormal(CacheFolderOnDisk());
}

BOOL CMultimediaCache::IsCachedCopy(const std::string& path) const
{
    // A player opens the copy by its name: it must be a plain file of the folder, never a link
    // that would lead it elsewhere.
    struct stat st {};
    return IsInsideCacheFolder(path) && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? TRUE : FALSE;
}

bool CMultimediaCache::DeleteCachedCopy(const std::string& path) const
{
    if (!IsInsideCacheFolder(path))
        return false;
    return ::unlink(path.c_str()) == 0;
}

CMultimediaCache::Entry* CMultimediaCache::FindBySource(const std::string& source)
{
    for (auto& entry : m_entries)
        if (entry.source == source)
            return &entry;
    return nullptr;
}

CMultimediaCache::Entry* CMultimediaCache::FindByCachePath(const std::string& cachePath)
{
    for (auto& entry : m_entries)
        if (entry.cachePath == cachePath)
            return &entry;
    return nullptr;
}

CMultimediaCache::Entry& CMultimediaCache::AppendEntry()
{
    m_entries.emplace_back();
    m_nEntryCount = uint32_t(m_entries.size());
    return m_entries.back();
}

BOOL CMultimediaCache::RemoveEntry(size_t index)
{
    if (index >= m_entries.size())
        return FALSE;
    m_entries.erase(m_entries.begin() + long(index));
    m_nEntryCount = uint32_t(m_entries.size());
    return WriteIndex();
}

void CMultimediaCache::CloseIndexFile()
{
    // Closing drops the lock with the file.
    m_indexFile.Close();
    m_nLockDepth = 0;
}

BOOL CMultimediaCache::ReadHeader()
{
    uint8_t header[kHeaderSize];
    if (!m_indexFile.ReadAt(0, header, sizeof(header)) || std::memcmp(header, kSignature, 4) != 0)
        return FALSE;
    m_nEntryCount = platform::ReadLittleEndian32(header + 4);
    m_nOpenCount = platform::ReadLittleEndian32(header + 8);
    return TRUE;
}

BOOL CMultimediaCache::WriteHeader()
{
    uint8_t header[kHeaderSize];
    std::memcpy(header, kSignature, 4);
    platform::WriteLittleEndian32(header + 4, m_nEntryCount);
    platform::WriteLittleEndian32(header + 8, m_nOpenCount);
    return m_indexFile.WriteAt(0, header, sizeof(header)) ? TRUE : FALSE;
}

BOOL CMultimediaCache::Create(const std::string& indexPath)
{
    if (m_indexFile.IsOpen())
        return FALSE;
    struct stat st {};
    if (::lstat(indexPath.c_str(), &st) == 0)
        return FALSE;
    platform::SharedFile file;
    if (!file.Create(indexPath))
        return FALSE;
    g_trace.Trace("Cache Created");
    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, kSignature, 4);
    ResetHeader();
    if (!file.WriteAt(0, header, sizeof(header))) {
        file.Close();
        ::unlink(indexPath.c_str());
        MLMessageBox(202003, "Cannot write cache header.", MB_ICONERROR);
        return FALSE;
    }
    file.Close();
    return TRUE;
}

BOOL CMultimediaCache::Open(const std::string& indexPath)
{
    if (m_indexFile.IsOpen())
        return FALSE;
    if (!m_indexFile.Open(indexPath))
        return FALSE;
    g_trace.Trace("Cache Opened");
    // Known from here on, so that no entry loaded below can name the index itself.
    m_strIndexPath = indexPath;
    if (!Lock()) {
        CloseIndexFile();
        m_strIndexPath.clear();
        return FALSE;
    }
    if (!ReadHeader()) {
        Unlock();
        CloseIndexFile();
        ResetHeader();
        m_strIndexPath.clear();
        return FALSE;
    }
    const uint32_t entryCount = m_nEntryCount;
    const uint32_t openCount = m_nOpenCount;
    // With no other program holding the index, a count above 0 was left by programs that ended
    // without closing (a crash, a kill): nobody would ever bring it back to 0, and their copies
    // may be of an earlier version of the course.
    const bool leftOver = m_nOpenCount > 0 && m_indexFile.IsRangeFree(kUserByte, 1);
    if (leftOver) {
        g_trace.Printf("Cache Open Count %u left by programs that ended", m_nOpenCount);
        m_nOpenCount = 0;
    } else if (m_nOpenCount >= kMostUsers) {
        // Not as many programs as that play one course: the count is damage, and kept it would
        // stop the cache from ever being cleared.
        g_trace.Printf("Cache Open Count %u out of range", m_nOpenCount);
        m_nOpenCount = 0;
    }
    ++m_nOpenCount;
    WriteHeader();
    if (!m_indexFile.TryLockShared(kUserByte, 1))
        g_trace.Trace("Cache user lock refused");
    g_trace.Printf("Cache Open Count = %u", m_nOpenCount);
    if (!LoadIndex()) {
        // This program never became a user of the index: give the count back, or the cache
        // would never be cleared.
        m_nEntryCount = entryCount;
        m_nOpenCount = openCount;
        WriteHeader();
        Unlock();
        CloseIndexFile();
        m_entries.clear();
        ResetHeader();
        m_strIndexPath.clear();
        return FALSE;
    }
    if (leftOver && !m_entries.empty()) {
        // This program is the only user now: what the ended ones copied goes, as the last of
        // them would have cleared it.
        Clear();
        m_nOpenCount = 1;
        if (!m_indexFile.IsOpen() || !WriteHeader()) {
            CloseIndexFile();
            m_strIndexPath.clear();
            return FALSE;
        }
    }
    Unlock();
    return TRUE;
}

BOOL CMultimediaCache::RemoveDamagedIndex(const std::string& indexPath)
{
    if (m_indexFile.IsOpen())
        return FALSE;
    struct stat st {};
    if (::lstat(indexPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return FALSE;
    platform::SharedFile file;
    // Held by no program, neither being rewritten (the whole-file lock) nor open (the byte every
    // user holds): only then can nobody be relying on what it says.
    if (!file.Open(indexPath) || !file.TryLock(0, kWholeFile) || !file.IsRangeFree(kUserByte, 1))
        return FALSE;
    uint8_t header[kHeaderSize];
    const int64_t length = file.Length();
    if (length < 0)
        return FALSE;
    if (length >= int64_t(kHeaderSize) && file.ReadAt(0, header, sizeof(header)) &&
        std::memcmp(header, kSignature, 4) == 0 && HoldsEntries(length, platform::ReadLittleEndian32(header + 4)))
        return FALSE;
    if (::unlink(indexPath.c_str()) != 0)
        return FALSE;
    g_trace.Trace("Cache Index Removed");
    return TRUE;
}

BOOL CMultimediaCache::Close(BOOL clearWhenLast)
{
    if (!m_indexFile.IsOpen())
        return FALSE;
    const BOOL locked = Lock();
    // Other programs may have added entries since this one loaded the index: the last user
    // must see all of them to clear them.
    const uint32_t heldCount = m_nOpenCount;
    const bool loaded = ReloadIndex() == TRUE;
    if (!ReadHeader() || m_nOpenCount >= kMostUsers) {
        // A damaged header still counts the other programs this one knew of: only the last of
        // them may give up the copies and rebuild the index.
        m_nOpenCount = heldCount < kMostUsers ? heldCount : 1;
    }
    if (m_nOpenCount > 0)
        --m_nOpenCount;
    m_nEntryCount = uint32_t(m_entries.size());
    if (!loaded && m_nOpenCount == 0) {
        g_trace.Trace("Cache Rebuilt");
        WriteIndex();
    } else {
        WriteHeader();
    }
    g_trace.Printf("Cache Open Count = %u", m_nOpenCount);
    if (!m_indexFile.IsOpen())
        return FALSE; // the rewrite failed and closed the cache
    if (m_nOpenCount == 0 && clearWhenLast) {
        // Cleared while still locked, so that no other program opens a half-cleared cache.
        Clear();
        const std::string indexPath = m_strIndexPath;
        CloseIndexFile();
        m_entries.clear();
        ResetHeader();
        m_strIndexPath.clear();
        const bool deleted = indexPath.empty() || ::unlink(indexPath.c_str()) == 0 || errno == ENOENT;
        g_trace.Trace("Cache Closed");
        return deleted ? TRUE : FALSE;
    }
    if (locked)
        Unlock();
    CloseIndexFile();
    m_entries.clear();
    ResetHeader();
    m_strIndexPath.clear();
    return TRUE;
}

std::string CMultimediaCache::PlainCacheName(const std::string& source) const
{
    std::string name = source;
    StripDirectory(name);
    // Only the first colon goes (the one of a drive): "clip:1:2.wav" is kept as "clip1:2.wav".
    const size_t colon = name.find(':');
    if (colon != std::string::npos)
        name.erase(colon, 1);
    for (char& c : name)
        if (c == '\\' || c == ' ')
            c = '_';
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos ||
        name.find('/') != std::string::npos)
        return {};
    return name;
}

BOOL CMultimediaCache::MakeCacheFileName(const std::string& source, std::string& name)
{
    name.clear();
    const std::string plain = PlainCacheName(source);
    if (plain.empty())
        return FALSE;
    if (m_indexFile.IsOpen()) {
        // Under the lock the list must be what every program sees, or two programs could give
        // two sources one name.
        if (Lock()) {
            ReloadIndex();
            Unlock();
        }
        if (const Entry* entry = FindBySource(source)) {
            name = entry->cachePath;
            return TRUE;
        }
    }
    const std::string folder = CacheFolderOnDisk() + "/";
    std::string candidate = folder + plain;
    if (IsIndexName(candidate)) {
        // The copy would be written over the index: the course would then write the entries.
        g_trace.Printf("Cache refuses %s", candidate.c_str());
        return FALSE;
    }
    for (uint32_t step = 0; FindByCachePath(candidate) && step <= m_entries.size(); ++step)
        candidate = folder + CounterPrefixedName(m_nCounter + step, plain);
    if (FindByCachePath(candidate) || FileNameOf(candidate).size() > kMostNameBytes)
        return FALSE;
    name = candidate;
    return TRUE;
}

BOOL CMultimediaCache::Contains(const std::string& source)
{
    if (!m_indexFile.IsOpen() || PlainCacheName(source).empty())
        return FALSE;
    return FindBySource(source) ? TRUE : FALSE;
}

BOOL CMultimediaCache::AddFile(const std::string& source, std::string& cachePath, BOOL copy)
{
    if (!m_indexFile.IsOpen())
        return FALSE;
    const BOOL locked = Lock();
    ++m_nCounter;
    auto unlock = [&] {
        if (locked)
            Unlock();
    };
    if (locked && !ReloadIndex()) {
        unlock();
        return FALSE;
    }
    if (Entry* entry = FindBySource(source)) {
        ++entry->hits;
        entry->date = Today();
        cachePath = entry->cachePath;
        g_trace.Trace("Cache File Found");
        unlock();
        return TRUE;
    }
    if (source.size() > kMaxPathText) {
        unlock();
        return FALSE;
    }
    const Entry* holder = cachePath.empty() ? nullptr : FindByCachePath(cachePath);
    if (cachePath.empty() || holder || !IsInsideCacheFolder(cachePath) ||
        FileNameOf(cachePath).size() > kMostNameBytes) {
        if (!MakeCacheFileName(source, cachePath)) {
            unlock();
            return FALSE;
        }
    }
    Entry& entry = AppendEntry();
    entry.cachePath = cachePath;
    entry.source = source;
    entry.hits = 1;
    entry.date = Today();
    g_trace.Trace("Cache File Added");
    BOOL result = WriteIndex();
    if (result && copy)
        result = CopyFile(cachePath, source);
    unlock();
    return result;
}

BOOL CMultimediaCache::Lock()
{
    if (m_nLockDepth > 0) {
        ++m_nLockDepth;
        return TRUE;
    }
    if (!m_indexFile.IsOpen())
        return FALSE;
    int failures = 0;
    while (!m_indexFile.TryLock(0, kWholeFile)) {
        if (++failures >= kLockTries) {
            if (MLMessageBox(202002, "Cannot Lock Cache File", MB_RETRYCANCEL) != IDRETRY)
                return FALSE;
            failures = 0;
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(m_nLockRetryDelay));
    }
    m_nLockDepth = 1;
    g_trace.Trace("Cache Locked");
    return TRUE;
}

BOOL CMultimediaCache::Unlock()
{
    if (m_nLockDepth == 0)
        return TRUE;
    if (--m_nLockDepth > 0)
        return TRUE;
    for (int failures = 0; !m_indexFile.Unlock(0, kWholeFile);) {
        if (!m_indexFile.IsOpen() || ++failures >= kUnlockTries)
            return FALSE;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_nLockRetryDelay));
    }
    g_trace.Trace("Cache Unlocked");
    return TRUE;
}

BOOL CMultimediaCache::WriteIndex()
{
    m_nEntryCount = uint32_t(m_entries.size());
    std::vector<uint8_t> bytes(kHeaderSize + size_t(kEntrySize) * m_entries.size(), 0);
    std::memcpy(bytes.data(), kSignature, 4);
    platform::WriteLittleEndian32(bytes.data() + 4, m_nEntryCount);
    platform::WriteLittleEndian32(bytes.data() + 8, m_nOpenCount);
    uint8_t* out = bytes.data() + kHeaderSize;
    for (const auto& entry : m_entries) {
        platform::WriteLittleEndian32(out, entry.hits);
        platform::WriteLittleEndian32(out + 4, entry.date);
        PutFieldText(out + 8, 256, entry.source);
        PutFieldText(out + 264, 256, IndexPathText(entry.cachePath));
        out += kEntrySize;
    }
    if (m_indexFile.IsOpen() && m_indexFile.SetLength(0) && m_indexFile.WriteAt(0, bytes.data(), bytes.size()))
        return TRUE;
    MLMessageBox(202001, "CMultimediaCache: Error: Unexpected fatal error", MB_OK);
    m_entries.clear();
    ResetHeader();
    CloseIndexFile();
    return FALSE;
}

BOOL CMultimediaCache::LoadIndex()
{
    if (!m_indexFile.IsOpen())
        return FALSE;
    if (!Lock())
        return FALSE;
    BOOL result = FALSE;
    const bool header = ReadHeader();
    m_entries.clear();
    const int64_t length = m_indexFile.Length();
    if (header && HoldsEntries(length, m_nEntryCount)) {
        std::vector<uint8_t> bytes(size_t(length - kHeaderSize));
        if (bytes.empty() || m_indexFile.ReadAt(kHeaderSize, bytes.data(), bytes.size())) {
            for (size_t i = 0; i < m_nEntryCount; ++i) {
                const uint8_t* in = bytes.data() + i * kEntrySize;
                Entry entry;
                entry.hits = platform::ReadLittleEndian32(in);
                entry.date = platform::ReadLittleEndian32(in + 4);
                const bool terminated = FieldText(in + 8, 256, entry.source) &&
                                        FieldText(in + 264, 256, entry.cachePath);
                if (entry.cachePath.find('/') == std::string::npos)
                    entry.cachePath = CacheFolderOnDisk() + "/" + entry.cachePath;
                // The index is outside data too: an entry is used only when its copy is (or will
                // be) a plain file of this folder that no other entry claims.
                struct stat st {};
                const bool plainFile = ::lstat(entry.cachePath.c_str(), &st) != 0 || S_ISREG(st.st_mode);
                if (!terminated || entry.source.empty() || !IsInsideCacheFolder(entry.cachePath) || !plainFile ||
                    FindBySource(entry.source) || FindByCachePath(entry.cachePath)) {
                    g_trace.Printf("Cache Entry Dropped: %u", unsigned(i));
                    continue;
                }
                m_entries.push_back(std::move(entry));
            }
            g_trace.Trace("Cache Loaded");
            result = TRUE;
        }
    }
    m_nEntryCount = uint32_t(m_entries.size());
    Unlock();
    return result;
}

BOOL CMultimediaCache::ReloadIndex()
{
    // Hits and dates are counted in memory only, so this program's counts survive a reload.
    const std::vector<Entry> previous = m_entries;
    if (!LoadIndex()) {
        // A damaged index must not make this program forget the copies it knows of.
        m_entries = previous;
        m_nEntryCount = uint32_t(m_entries.size());
        return FALSE;
    }
    for (auto& entry : m_entries)
        for (const auto& old : previous)
            if (old.source == entry.source && old.cachePath == entry.cachePath) {
                entry.hits = std::max(entry.hits, old.hits);
                entry.date = std::max(entry.date, old.date);
            }
    return TRUE;
}

BOOL CMultimediaCache::Clear()
{
    if (!m_indexFile.IsOpen() || m_entries.empty())
        return FALSE;
    g_trace.Trace("Cache Cleared");
    for (const auto& entry : m_entries) {
        // Only copies in the cache folder are ours to delete, whatever the index says; a copy
        // that is already gone needs no deleting.
        if (!IsInsideCacheFolder(entry.cachePath))
            continue;
        if (::unlink(entry.cachePath.c_str()) != 0 && errno != ENOENT)
            MLMessageBoxF(202004, MB_ICONWARNING, "Cannot delete : %s", QuoteDiskName(entry.cachePath).c_str());
    }
    m_entries.clear();
    ResetHeader();
    m_nCounter = 0xFFFFFFFFu;
    return WriteIndex();
}

BOOL CMultimediaCache::CopyFile(const std::string& cachePath, const std::string& source)
{
    const std::string sourcePath = platform::ResolveDiskPath(source);
    const int in = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FALSE;
    if (!IsInsideCacheFolder(cachePath)) {
        ::close(in);
        return FALSE;
    }
    const int out = ::open(cachePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        ::close(in);
        return FALSE;
    }
    std::vector<char> buffer(kCopyBlock);
    struct stat st {};
    bool ok = ::fstat(in, &st) == 0;
    uint64_t remaining = ok ? uint64_t(st.st_size) : 0;
    while (ok && remaining > 0) {
        const size_t block = size_t(std::min<uint64_t>(remaining, kCopyBlock));
        size_t got = 0;
        while (got < block) {
            const ssize_t n = ::read(in, buffer.data() + got, block - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += size_t(n);
        }
        if (got != block) {
            ok = false;
            break;
        }
        size_t put = 0;
        while (put < block) {
            const ssize_t n = ::write(out, buffer.data() + put, block - put);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            put += size_t(n);
        }
        ok = put == block;
        remaining -= block;
    }
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    if (!ok)
        ::unlink(cachePath.c_str());
    return ok ? TRUE : FALSE;
}

BOOL CMultimediaCache::RemoveFile(const std::string& cachePath)
{
    if (!m_indexFile.IsOpen())
        return FALSE;
    const BOOL locked = Lock();
    if (locked)
        ReloadIndex();
    BOOL result = FALSE;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].cachePath != cachePath)
            continue;
        RemoveEntry(i);
        result = DeleteCachedCopy(cachePath) ? TRUE : FALSE;
        break;
    }
    if (locked)
        Unlock();
    return result;
}

namespace {

// Days between two packed dates; a date that is no date counts as long ago.
long DaysBetween(uint32_t earlier, uint32_t later)
{
    using namespace std::chrono;
    auto toDays = [](uint32_t packed) {
        return year_month_day{year(int(packed >> 16)), month((packed >> 8) & 0xFF), day(packed & 0xFF)};
    };
    const auto a = toDays(earlier);
    const auto b = toDays(later);
    if (!a.ok() || !b.ok())
        return 1L << 30;
    return long((sys_days(b) - sys_days(a)).count());
}

} // namespace

void CMultimediaCache::Purge(uint32_t sizeLimit, uint32_t margin, int ageLimit)
{
    if (!m_indexFile.IsOpen())
        return;
    const BOOL locked = Lock();
    if (locked)
        ReloadIndex();
    auto fileSize = [this](const std::string& path) -> int64_t {
        struct stat st {};
        return IsInsideCacheFolder(path) && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                   ? int64_t(st.st_size)
                   : -1;
    };
    uint64_t total = 0;
    const uint32_t today = Today();
    for (size_t i = 0; i < m_entries.size() && m_indexFile.IsOpen();) {
        Entry& entry = m_entries[i];
        if (DaysBetween(entry.date, today) > ageLimit)
            entry.hits = 0;
        const int64_t size = fileSize(entry.cachePath);
        if (size >= 0) {
            total += uint64_t(size);
            ++i;
        } else {
            RemoveEntry(i);
        }
    }
    if (!m_entries.empty() && total >= sizeLimit && m_indexFile.IsOpen()) {
        if (m_entries.size() == 1) {
            DeleteCachedCopy(m_entries[0].cachePath);
            RemoveEntry(0);
        } else {
            // Neighbour swaps until a pass swaps nothing: equal hits keep their order.
            std::stable_sort(m_entries.begin(), m_entries.end(),
                             [](const Entry& a, const Entry& b) { return a.hits < b.hits; });
            const uint64_t goal = sizeLimit > margin ? uint64_t(sizeLimit - margin) : 0;
            while (total > goal && !m_entries.empty() && m_indexFile.IsOpen()) {
                const int64_t size = fileSize(m_entries[0].cachePath);
                if (size >= 0) {
                    total -= std::min<uint64_t>(total, uint64_t(size));
                    DeleteCachedCopy(m_entries[0].cachePath);
                }
                RemoveEntry(0);
            }
        }
    }
    if (locked)
        Unlock();
}

void CMultimediaCache::MakeCounterName(std::string& name) const
{
    name = FormatText("%08X.cch", m_nCounter);
}

std::string MakeMediaCacheFolder(const std::string& coursePath)
{
    const std::string base = platform::UserCacheDirectory();
    std::string title = coursePath.substr(coursePath.find_last_of("\\/") == std::string::npos
                                              ? 0
                                              : coursePath.find_last_of("\\/") + 1);
    const size_t dot = title.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        title.erase(dot);
    // The folder's name is the title, a dash and 32 digits, and a file system takes names of
    // 255 bytes: a longer title is cut, at the start of a letter.
    constexpr size_t kMostTitleBytes = 255 - 1 - 32;
    if (title.size() > kMostTitleBytes) {
        size_t cut = kMostTitleBytes;
        while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
            --cut;
        title.resize(cut);
    }
    if (title.empty() || title == "." || title == "..")
        title = "course";
    // Two courses of one title in different folders must not share their copies, and a course
    // must not be able to choose a path that shares a trusted course's folder: the folder is
    // named by a digest that cannot be forged, 128 bits of SHA-256 of the course's path.
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(platform::ToDiskPath(coursePath), ec).string();
    const std::string digest = platform::Sha256Hex(ec ? coursePath : absolute).substr(0, 32);
    if (digest.size() != 32)
        return {};
    const std::string folder = base + "/" + title + "-" + digest;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    return folder;
}
