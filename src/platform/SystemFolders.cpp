/*
 * Works out the program's folders from the environment and the running executable, creating the
 * data folders when they are asked for.
 */
#include "platform/SystemFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::string DataHome()
{
    // A relative XDG_DATA_HOME is ignored. Next come HOME, the user database and finally /tmp.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

// The program's data folders hold learners' bookmarks and passwords: the user's alone.
std::string MadeFolder(const std::string& path)
{
    std::error_code ec;
    // Permissions are set only on a folder made here; an existing one keeps its own. Errors are
    // not reported, and the path is returned regardless.
    if (!std::filesystem::is_directory(path, ec)) {
        std::filesystem::create_directories(path, ec);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }
    return path;
}

} // namespace

std::string WindowsDirectory()
{
    return MadeFolder(DataHome() + "/corvanta");
}

std::string SystemDirectory()
{
    // Made first, because create_directories would otherwise create the parent with default
    // permissions, and later calls would leave it so.
    WindowsDirectory();
    return MadeFolder(DataHome() + "/corvanta/system");
}

std::string TempDirectory()
{
    WindowsDirectory();
    return MadeFolder(DataHome() + "/corvanta/temp") + "/";
}

std::string ExecutablePath()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string ProgramDirectory()
{
    std::string exe = ExecutablePath();
    size_t slash = exe.rfind('/');
    // "/opt/app/run" gives "/opt/app/"; an unknown executable gives "./".
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

} // namespace platform
