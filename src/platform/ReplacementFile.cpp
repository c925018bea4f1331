#include "platform/ReplacementFile.h"

#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>

namespace platform {

namespace {

// Enough tries that only a folder where nothing can be created runs out of them.
constexpr int kNameTries = 100;

std::string RandomLetters(size_t count)
{
    static constexpr char kLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string letters(count, '0');
    for (char& letter : letters)
        letter = kLetters[pick(generator)];
    return letters;
}

// The hops through symbolic links a name may take before it is taken as it stands, as the
// system counts them.
constexpr int kMostLinks = 40;

// The file a name stands for: a symbolic link is followed to the file it names, so that the
// link stays and the file behind it gets the new contents. A link that goes round in circles
// is taken as the name itself.
std::string FollowLinks(const std::string& target)
{
    std::string path = target;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        char named[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), named, sizeof named);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof named)
            return target;
        const std::string link(named, static_cast<size_t>(length));
        const size_t slash = path.find_last_of('/');
        path = link[0] == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    return target;
}

} // namespace

// A file the writer may not write: one marked read-only (no write permission for anyone, which
// even the superuser's save respects here), or one the writer is not allowed to write. Renaming
// over it needs only the folder's permission, so it is asked of the file itself. Nor is a
// device at the name ever replaced by a file: the superuser's rename would take the place of
// /dev/null itself.
bool MayNotBeWritten(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return true;
    if (!S_ISREG(status.st_mode))
        return false;
    return (status.st_mode & 0222) == 0 || (::access(path.c_str(), W_OK) != 0 && errno == EACCES);
}

std::string NameBeside(const std::string& target)
{
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return folder + ".corvanta-" + RandomLetters(8);
}

ReplacementFile::ReplacementFile(const std::string& target, mode_t mode) : m_strTarget(FollowLinks(target))
{
    if (MayNotBeWritten(m_strTarget)) {
        m_bRefused = true;
        errno = EACCES;
        return;
    }
    for (int i = 0; i < kNameTries && !m_bCreated; ++i) {
        m_strPath = NameBeside(m_strTarget);
        m_fd = ::open(m_strPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        m_bCreated = m_fd >= 0;
        if (!m_bCreated && errno != EEXIST)
            break;
    }
}

ReplacementFile::~ReplacementFile()
{
    Discard();
}

bool ReplacementFile::Close()
{
    if (m_fd >= 0) {
        m_bCloseFailed = ::close(m_fd) != 0 || m_bCloseFailed;
        m_fd = -1;
    }
    return !m_bCloseFailed;
}

bool ReplacementFile::Commit()
{
    if (!m_bCreated)
        return false;
    // The target may have been made read-only while the new contents were written.
    if (MayNotBeWritten(m_strTarget)) {
        m_bRefused = true;
        Discard();
        errno = EACCES;
        return false;
    }
    // The new contents keep the permissions of the file they replace: a read-only file stays
    // read-only, a program stays runnable.
    struct stat replaced {};
    if (::stat(m_strTarget.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
        const mode_t permissions = replaced.st_mode & 07777;
        if (m_fd >= 0)
            ::fchmod(m_fd, permissions);
        else
            ::chmod(m_strPath.c_str(), permissions);
    }
    if (!Close() || std::rename(m_strPath.c_str(), m_strTarget.c_str()) != 0) {
        Discard();
        return false;
    }
    m_bCreated = false; // it is the target now
    return true;
}

void ReplacementFile::Discard()
{
    Close();
    if (m_bCreated)
        ::unlink(m_strPath.c_str());
    m_bCreated = false;
}

bool RemoveLinkAt(const std::string& path)
{
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return true;
    return ::unlink(path.c_str()) == 0;
}

bool ReplaceFileContents(const std::string& target, const void* data, size_t size, mode_t mode)
{
    ReplacementFile file(target, mode);
    if (!file.IsCreated() || !WriteFully(file.Descriptor(), data, size))
        return false;
    return file.Commit();
}

} // namespace platform
