#include "storage/FileHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <new>

#include "platform/DiskPath.h"
#include "platform/FileDescriptor.h"
#include "platform/ReplacementFile.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"

namespace {

using platform::FileDescriptor;

// Whole-file reads take regular files only: a pipe, a terminal or a device has no end to read
// to, and opening a pipe would wait for a writer. Opened without waiting; false for anything
// but a regular file, which then reads as usual.
bool IsNamedFileRegular(const std::string& disk)
{
    struct stat st {};
    return ::stat(disk.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

bool KeepIfRegular(const FileDescriptor& file)
{
    struct stat st {};
    if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    return true;
}

// Hands the file's bytes, block by block, to take until the file ends; false when the file
// cannot be opened, is no regular file or a read fails on the way.
template <size_t BlockSize, typename Take>
bool ReadBlocks(const std::string& path, Take take)
{
    const std::string disk = platform::ResolveDiskPath(path);
    if (!IsNamedFileRegular(disk))
        return false;
    FileDescriptor file(disk, O_RDONLY | O_NONBLOCK);
    if (!KeepIfRegular(file))
        return false;
    std::vector<char> block(BlockSize);
    for (;;) {
        ssize_t got = ::read(file.Get(), block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        take(block.data(), static_cast<size_t>(got));
    }
}

// Reads the whole file as raw bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    return ReadBlocks<65536>(path, [&](const char* data, size_t size) { bytes.append(data, size); });
}

bool HasWildcard(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

} // namespace

BOOL FileExists(const std::string& pathOrPattern)
{
    return platform::FindDiskEntries(pathOrPattern).empty() ? FALSE : TRUE;
}

int GetFileSizeByName(const std::string& pathOrPattern)
{
    std::vector<platform::DiskEntry> entries = platform::FindDiskEntries(pathOrPattern);
    if (entries.empty())
        return -1;
    return static_cast<int>(static_cast<uint32_t>(entries.front().size & 0xFFFFFFFFu));
}

BOOL GetFileCreationTime(const std::string& pathOrPattern, std::time_t* out)
{
    std::vector<platform::DiskEntry> entries = platform::FindDiskEntries(pathOrPattern);
    if (entries.empty())
        return FALSE;
    if (out)
        *out = entries.front().creationTime;
    return TRUE;
}

std::unique_ptr<std::vector<std::string>> FindFiles(const std::string& pattern)
{
    std::vector<platform::DiskEntry> entries = platform::FindDiskEntries(pattern);
    if (entries.empty())
        return nullptr;
    auto paths = std::make_unique<std::vector<std::string>>();
    for (const platform::DiskEntry& entry : entries)
        paths->push_back(entry.path);
    return paths;
}

void ListDirectoryFiles(const std::string& pattern, std::vector<std::string>* out)
{
    if (!out)
        return;
    for (const platform::DiskEntry& entry : platform::FindDiskEntries(pattern)) {
        if (!entry.isDirectory && !entry.path.empty() && entry.path.front() != '.')
            out->push_back(entry.path);
    }
}

// The Windows design toggled an attribute of one name and watched the other; on this file
// system the device and inode numbers say the same directly.
BOOL IsSameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    if (::stat(platform::ResolveDiskPath(a).c_str(), &first) != 0 ||
        ::stat(platform::ResolveDiskPath(b).c_str(), &second) != 0)
        return FALSE;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino ? TRUE : FALSE;
}

int SeekFileDescriptor(int descriptor, LONG distance, int method)
{
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (descriptor < 0 || method < 0 || method > 2)
        return -1;
    off_t position = ::lseek(descriptor, distance, kWhence[method]);
    if (position < 0 || position > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(position);
}

BOOL ReadFileToBuffer(const std::string& path, std::vector<BYTE>& buffer)
{
    buffer.clear();
    auto refuse = [&path] {
        MLMessageBoxF(0, MB_OK | MB_ICONERROR, "Cannot read all data from file: %s.", QuoteDiskName(path).c_str());
        return FALSE;
    };
    const std::string disk = platform::ResolveDiskPath(path);
    if (!IsNamedFileRegular(disk))
        return refuse();
    FileDescriptor file(disk, O_RDONLY | O_NONBLOCK);
    if (!file.IsOpen())
        return FALSE;
    struct stat st {};
    if (!KeepIfRegular(file) || ::fstat(file.Get(), &st) != 0)
        return refuse();
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    try {
        if (size > std::numeric_limits<DWORD>::max())
            throw std::bad_alloc();
        buffer.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        buffer.clear();
        MLMessageBox(0, "Cannot allocate memory for ReadFileToBuffer.", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (!platform::ReadFully(file.Get(), buffer.data(), buffer.size())) {
        buffer.clear();
        buffer.shrink_to_fit();
        MLMessageBoxF(0, MB_OK | MB_ICONERROR, "Cannot read all data from file: %s.", QuoteDiskName(path).c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL WriteBufferToFile(const std::string& path, const void* data, DWORD length)
{
    return WriteBufferToFile(path, data, length, 0666, FALSE);
}

BOOL WriteBufferToFile(const std::string& path, const void* data, DWORD length, unsigned mode, BOOL quiet)
{
    // The old contents keep the target's name until the new ones, whole, take it in one step:
    // they can be recovered at every moment without a second name to park them under.
    const std::string target = platform::ResolveDiskPath(path);
    platform::ReplacementFile file(target, static_cast<mode_t>(mode));
    if (!file.IsCreated()) {
        // A read-only file is what cannot be written, not the name beside it.
        if (!quiet)
            MLMessageBoxF(0, MB_OK, "Cannot create %s in WriteBufferToFile.",
                          QuoteDiskName(file.IsRefused() ? target : file.Path()).c_str());
        return FALSE;
    }
    // A short write must never replace good contents: the new file has to be whole first.
    if (!platform::WriteFully(file.Descriptor(), data, length) || ::fsync(file.Descriptor()) != 0 || !file.Close()) {
        file.Discard();
        if (!quiet)
            MLMessageBoxF(0, MB_OK, "Cannot write %s in WriteBufferToFile.", QuoteDiskName(file.Path()).c_str());
        return FALSE;
    }
    if (!file.Commit()) {
        if (!quiet)
            MLMessageBoxF(0, MB_OK, "Cannot rename %s to %s in WriteBufferToFile.", QuoteDiskName(file.Path()).c_str(),
                          QuoteDiskName(target).c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL ReadTextFileLines(const std::string& path, std::vector<std::string>* lines)
{
    if (path.empty() || !lines)
        return FALSE;
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return FALSE;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        else if (end > start && bytes[end - 1] == '\r')
            --end;  // a CR LF pair is one line end
        lines->push_back(bytes.substr(start, end - start));
        start = next;
    }
    return TRUE;
}

BOOL ReadTextFile(const std::string& path, std::string& text)
{
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes))
        return FALSE;
    text.reserve(text.size() + bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += bytes[i];
    }
    return TRUE;
}

BOOL CopyFileIntoFile(std::FILE* output, const std::string& path)
{
    if (!output)
        return FALSE;
    bool written = true;
    const bool read = ReadBlocks<512>(path, [&](const char* data, size_t size) {
        written = written && std::fwrite(data, 1, size, output) == size;
    });
    // What the stream still holds has to reach its file as well.
    return read && written && std::fflush(output) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectoryPath(const std::string& path, BOOL confirm)
{
    const char separator = platform::SeparatorFor(path);
    if (FileExists(path + separator + "*.*"))
        return TRUE;
    if (confirm == 1 &&
        MLMessageBoxF(148010, MB_YESNOCANCEL, "Confirm make directory:%s", QuoteDiskName(path).c_str()) != IDYES)
        return FALSE;

    std::string full = path;
    size_t start;
    if (platform::DriveLength(full)) {
        start = full.size() > 2 && platform::IsPathSeparator(full[2]) ? 3 : 2;
    } else {
        // A name without a drive is made from the root, as the Windows design does; a disk
        // path already starts there.
        if (full.empty() || !platform::IsPathSeparator(full.front()))
            full.insert(full.begin(), separator);
        start = 1;
    }
    for (size_t i = start; i < full.size(); ++i) {
        bool last = i + 1 == full.size();
        if (!platform::IsPathSeparator(full[i]) && !last)
            continue;
        std::string prefix = last && !platform::IsPathSeparator(full[i]) ? full : full.substr(0, i);
        if (prefix.empty() || platform::IsPathSeparator(prefix.back()) || FileExists(prefix))
            continue;
        if (!MakeSingleDirectory(prefix))
            return FALSE;
    }
    return TRUE;
}

BOOL MakeSingleDirectory(const std::string& path)
{
    std::string disk = platform::ResolveDiskPath(path);
    if (disk.empty())
        return FALSE;
    if (::mkdir(disk.c_str(), 0777) == 0)
        return TRUE;
    struct stat st {};
    return errno == EEXIST && ::stat(disk.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? TRUE : FALSE;
}

std::string GetCourseMediaPath(const std::string& coursePath, const std::string& name)
{
    std::string file = name;
    StripDirectory(file);
    std::string course = coursePath;
    GetDirectoryOnly(course);
    const std::string program = GetProgramDirectory();

    // Course data may name places on another machine or try to climb out of the course: only a
    // plain relative name, or an absolute one inside the course's or the program's folder, is
    // taken as it stands.
    const bool asWritten =
        platform::IsContainedRelativeName(name) ||
        (!coursePath.empty() && !course.empty() && platform::IsPathInsideFolder(name, course)) ||
        platform::IsPathInsideFolder(name, program);
    const std::string fallback = asWritten ? name : file;
    if (HasWildcard(name) || file.empty() || file == "." || file == "..")
        return fallback;

    std::vector<std::string> candidates;
    if (asWritten)
        candidates.push_back(name);
    candidates.push_back(program + file);
    if (!course.empty())
        candidates.push_back(JoinPath(course, file));
    candidates.push_back(file);
    candidates.push_back(program + "MEDIA" + platform::SeparatorFor(program) + file);
    if (!course.empty())
        candidates.push_back(JoinPath(JoinPath(course, "MEDIA"), file));
    for (const std::string& candidate : candidates) {
        std::vector<platform::DiskEntry> found = platform::FindDiskEntries(candidate);
        if (!found.empty())
            return found.front().path;
    }
    return fallback;
}

BOOL IsVideoFileName(const std::string& name)
{
    if (name.size() < 3)
        return FALSE;
    std::string last = name.substr(name.size() - 3);
    for (char& c : last)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return last == "AVI" || last == "MOV" || last == "MPG" || last == "FLC" || last == "FLI" ? TRUE
                                                                                              : FALSE;
}
