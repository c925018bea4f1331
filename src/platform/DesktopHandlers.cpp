#include "platform/DesktopHandlers.h"

#include <gio/gio.h>

namespace platform {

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

} // namespace platform
