/*
 * Moves a file into the user's trash by renaming it, with a record of where it came from and when.
 * MoveToTrash finds a trash folder for the file's volume, reserves a name by creating the record
 * in info/, then renames the file into files/. A failure after that point removes the record
 * again, so that it does not describe a file that never arrived. The result is 0 or an errno
 * value.
 */
#include "platform/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/MachineInfo.h"

namespace platform {
namespace {

// Works on bytes, so a space becomes %20 and a line feed %0A, which keeps the path on one line of
// the record.
std::string EncodePath(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// A folder that exists already is accepted only as a real directory owned by this user: lstat does
// not follow a link standing under that name.
bool MakePrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The trash folder for a file on the given device: the home trash when it lives there too,
// else $topdir/.Trash-$uid of the file's volume.
std::string TrashFolderFor(const std::string& path, dev_t device)
{
    const std::string home = HomeTrashDirectory();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(home).parent_path(), ec);
    if (MakePrivateFolder(home)) {
        struct stat st {};
        // A rename cannot cross file systems, so the home trash serves only files on its own
        // device.
        if (::stat(home.c_str(), &st) == 0 && st.st_dev == device)
            return home;
    }
    const auto mounts = ReadMounts();
    if (!mounts)
        return {};
    const auto mount = MountOf(path, *mounts);
    if (!mount)
        return {};
    // The root's mount point is left out to avoid a doubled slash.
    const std::string folder =
        (mount->mountPoint == "/" ? std::string() : mount->mountPoint) + "/.Trash-" + std::to_string(::getuid());
    return MakePrivateFolder(folder) ? folder : std::string();
}

std::string DeletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

} // namespace

std::string HomeTrashDirectory()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over, since its meaning would change with the working
    // folder.
    if (data && *data == '/')
        return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/Trash";
}

int MoveToTrash(const std::string& path)
{
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    struct stat st {};
    // With lstat a symbolic link is itself the thing to trash, even when its target is gone.
    if (ec || path.empty() || ::lstat(absolute.c_str(), &st) != 0)
        return ENOENT;
    const std::string trash = TrashFolderFor(absolute, st.st_dev);
    if (trash.empty() || !MakePrivateFolder(trash + "/files") || !MakePrivateFolder(trash + "/info"))
        return EACCES;

    const std::string name = std::filesystem::path(absolute).filename().string();
    for (int n = 1; n < 10000; ++n) {
        // The first a.txt keeps its name, the next becomes a.txt.2, then a.txt.3, up to
        // a.txt.9999.
        const std::string entry = n == 1 ? name : name + "." + std::to_string(n);
        const std::string info = trash + "/info/" + entry + ".trashinfo";
        // The record is made exclusively first: its name reserves the name in files/.
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        const std::string record = "[Trash Info]\nPath=" + EncodePath(absolute) + "\nDeletionDate=" + DeletionDate() + "\n";
        const bool written = ::write(fd, record.data(), record.size()) == ssize_t(record.size());
        ::close(fd);
        const std::string target = trash + "/files/" + entry;
        if (!written) {
            ::unlink(info.c_str());
            return EIO;
        }
        struct stat existing {};
        // A rename would silently replace a file that lies in files/ without a record, so this
        // name is given up and the next one tried.
        if (::lstat(target.c_str(), &existing) == 0) {
            ::unlink(info.c_str());
            continue;
        }
        if (::rename(absolute.c_str(), target.c_str()) == 0)
            return 0;
        // Saved first, because unlink may change errno.
        const int error = errno;
        ::unlink(info.c_str());
        return error;
    }
    return EEXIST;
}

} // namespace platform
