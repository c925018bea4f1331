#include "platform/DesktopHandlers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gio/gio.h>

namespace platform {

namespace {

// The kinds the desktop hands to an interpreter, a loader or a launcher; their subclasses
// (a Perl or Python script is an executable too) count with them.
constexpr const char* kRunnableTypes[] = {
    "application/x-executable",   "application/x-sharedlib",      "application/x-desktop",
    "application/x-shellscript",  "text/x-python",                "application/x-python-bytecode",
    "application/x-perl",         "application/x-ruby",           "application/x-php",
    "application/x-awk",          "text/x-lua",                   "text/tcl",
    "text/vbscript",              "application/x-java-archive",   "application/x-java-jnlp-file",
    "application/x-ms-dos-executable", "application/x-msdownload", "application/x-msi",
    "application/x-ms-shortcut",  "application/x-wine-extension-msp", "application/vnd.appimage",
    "application/x-iso9660-appimage",  "application/vnd.flatpak", "application/vnd.flatpak.ref",
};

bool IsRunnableType(const gchar* type)
{
    if (!type)
        return false;
    for (const char* runnable : kRunnableTypes)
        if (g_content_type_is_a(type, runnable))
            return true;
    return false;
}

bool GuessIsRunnable(const char* name, const guchar* data, gsize size)
{
    gchar* type = g_content_type_guess(name, data, size, nullptr);
    const bool runnable = IsRunnableType(type);
    g_free(type);
    return runnable;
}

} // namespace

std::string DefaultProgramForContentType(const std::string& contentType)
{
    if (contentType.empty())
        return {};
    GAppInfo* info = g_app_info_get_default_for_type(contentType.c_str(), FALSE);
    if (!info)
        return {};
    // Only the program itself: the entry's command line may carry field codes and options that
    // would need a shell's reading, and nothing is handed to it here.
    const char* executable = g_app_info_get_executable(info);
    std::string program = executable ? executable : "";
    g_object_unref(info);
    return program;
}

bool DesktopSeesRunnableContent(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    guchar head[4096];
    ssize_t got = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        got = ::read(fd, head, sizeof(head));
    ::close(fd);
    if (got < 0)
        return false;
    // GIO itself will not name a launcher by its content when the name lacks ".desktop", but
    // other openers look at the content alone: both readings are asked.
    const gsize size = static_cast<gsize>(got);
    return GuessIsRunnable(file.c_str(), head, size) || GuessIsRunnable(nullptr, head, size);
}

} // namespace platform
