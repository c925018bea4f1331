#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ByteOrder.h"

namespace platform {

std::filesystem::path RuntimeDirectory()
{
    std::error_code ec;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && std::filesystem::is_directory(runtime, ec))
        return runtime;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        folder = "/tmp";
    folder /= "corvanta-runtime-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    // Someone else's folder of that name is no place for our locks.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return std::filesystem::temp_directory_path(ec);
    return folder;
}

std::filesystem::path InstanceLockPath(const std::string& name)
{
    std::string safe = name;
    for (char& c : safe)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    if (safe.empty() || safe == "." || safe == "..")
        safe = "_" + safe;
    return RuntimeDirectory() / safe;
}

namespace {

// Opens the lock's file without waiting on whatever stands at its name; only a regular file of
// the user's own counts. The runtime folder may be the shared temp folder, where a pipe of that
// name would hold the opening for ever and a file of someone else's would keep the program
// from starting.
int OpenLockFile(const std::filesystem::path& path, int flags)
{
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int OpenHeldInstanceLock(const std::string& name)
{
    int fd = OpenLockFile(InstanceLockPath(name), O_RDONLY);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        // We got it, so nobody holds it: the file is what a process that ended left behind.
        ::flock(fd, LOCK_UN);
        ::close(fd);
        return -1;
    }
    return fd;
}

int CreateInstanceLock(const std::string& name, uint32_t value)
{
    int fd = OpenLockFile(InstanceLockPath(name), O_RDWR | O_CREAT);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    uint8_t bytes[4];
    WriteLittleEndian32(bytes, value);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, bytes, 4, 0) != 4) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<uint32_t> ReadInstanceLockValue(int fd)
{
    uint8_t bytes[4];
    if (fd < 0 || ::pread(fd, bytes, 4, 0) != 4)
        return std::nullopt;
    return ReadLittleEndian32(bytes);
}

} // namespace platform
