/*
 * Wraps one file descriptor for reads, writes and byte-range locks at explicit offsets, so calls
 * neither use nor move a shared file position. Open or Create must succeed first; after a failure
 * or Close the descriptor is -1 and the other operations report failure. Locks are advisory:
 * reading and writing do not check them, so the callers must take them in agreement. A separate
 * function prepares the user's cache folder.
 */
#include "platform/SharedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace platform {

bool SharedFile::Open(const std::string& path)
{
    // Closing first also gives up the locks held through the earlier descriptor, even if the new
    // open then fails.
    Close();
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    return m_fd >= 0;
}

bool SharedFile::Create(const std::string& path)
{
    Close();
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    return m_fd >= 0;
}

void SharedFile::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool SharedFile::ReadAt(uint64_t offset, void* buffer, size_t count) const
{
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(m_fd, bytes + done, count - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means end of file: asking for 10 bytes where 6 remain copies 6, then returns false
        // with the buffer partly filled.
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

bool SharedFile::WriteAt(uint64_t offset, const void* buffer, size_t count)
{
    const auto* bytes = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t put = ::pwrite(m_fd, bytes + done, count - done, off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

bool SharedFile::SetLength(uint64_t length)
{
    return m_fd >= 0 && ::ftruncate(m_fd, off_t(length)) == 0;
}

int64_t SharedFile::Length() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

namespace {

// Sets, converts or drops a lock without waiting. A length of 0 reaches to the end of the file,
// however far it grows.
bool SetRangeLock(int fd, short type, uint64_t offset, uint64_t length)
{
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = off_t(length);
    // Open-file-description locks require a zero pid; the kernel rejects the call otherwise.
    lock.l_pid = 0;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

} // namespace

bool SharedFile::TryLock(uint64_t offset, uint64_t length)
{
    return SetRangeLock(m_fd, F_WRLCK, offset, length);
}

bool SharedFile::Unlock(uint64_t offset, uint64_t length)
{
    return SetRangeLock(m_fd, F_UNLCK, offset, length);
}

bool SharedFile::TryLockShared(uint64_t offset, uint64_t length)
{
    return SetRangeLock(m_fd, F_RDLCK, offset, length);
}

bool SharedFile::IsRangeFree(uint64_t offset, uint64_t length) const
{
    if (m_fd < 0)
        return false;
    // Probes with a write lock because it conflicts with shared and exclusive locks alike. The
    // kernel sets the type to F_UNLCK when nothing stands in the way, and no lock is taken.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = off_t(length);
    lock.l_pid = 0;
    return ::fcntl(m_fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
}

std::string UserCacheDirectory()
{
    std::filesystem::path base;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative value is ignored, as it would depend on the working directory.
    if (cache && *cache == '/') {
        base = cache;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / ".cache";
    }
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    // mkdir leaves an existing folder's mode alone, so chmod sets it to 0700 too. The path is
    // returned even if neither succeeds.
    const auto folder = base / "corvanta";
    ::mkdir(folder.c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
    return folder.string();
}

} // namespace platform
