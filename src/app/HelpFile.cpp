#include "app/HelpFile.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Launcher.h"
#include "storage/AFileReader.h"
#include "storage/MessageBox.h"

namespace {

std::string& ChosenHelpFile()
{
    static std::string path;
    return path;
}

} // namespace

std::string GetHelpFilePath()
{
    if (!ChosenHelpFile().empty())
        return ChosenHelpFile();
    std::string executable;
    if (!GetModuleExePath(executable))
        return "corvanta.html";
    return std::filesystem::path(executable).replace_extension(".html").string();
}

std::string SetHelpFilePath(const std::string& path)
{
    std::string previous = ChosenHelpFile();
    ChosenHelpFile() = path;
    return previous;
}

bool HelpFileExists()
{
    std::error_code error;
    return std::filesystem::is_regular_file(GetHelpFilePath(), error);
}

namespace {

BOOL OpenHelpTarget(const std::string& path, const std::string& target)
{
    if (!HelpFileExists()) {
        MLMessageBoxF(0, MB_OK | MB_ICONEXCLAMATION, "Cannot find the help file %s.", QuoteDiskName(path).c_str());
        return FALSE;
    }
    if (const int error = platform::GetLauncher().OpenWithDesktop(target)) {
        MLMessageBoxF(0, MB_OK | MB_ICONEXCLAMATION, "Cannot open the help file %s.\n%s", QuoteDiskName(path).c_str(),
                      std::strerror(error));
        return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL OpenHelpFile(UINT command)
{
    // The help document has one start page; the contents and the finder both open it there.
    (void)command;
    const std::string path = GetHelpFilePath();
    return OpenHelpTarget(path, path);
}

BOOL OpenHelpFileAt(DWORD contextId)
{
    const std::string path = GetHelpFilePath();
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(path, error).string();
    // A file address with an anchor: the path's other characters are escaped, so a folder name
    // can never end the path or start the anchor early.
    std::string address = "file://";
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : absolute) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += hex[c >> 4];
            address += hex[c & 15];
        }
    }
    return OpenHelpTarget(path, address + "#context-" + std::to_string(contextId));
}
