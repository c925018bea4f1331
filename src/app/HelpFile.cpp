#include "app/HelpFile.h"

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

BOOL OpenHelpFile(UINT command)
{
    // The help document has one start page; the contents and the finder both open it there.
    (void)command;
    const std::string path = GetHelpFilePath();
    if (!HelpFileExists()) {
        MLMessageBoxF(0, MB_OK | MB_ICONEXCLAMATION, "Cannot find the help file %s.", path.c_str());
        return FALSE;
    }
    if (const int error = platform::GetLauncher().OpenWithDesktop(path)) {
        MLMessageBoxF(0, MB_OK | MB_ICONEXCLAMATION, "Cannot open the help file %s.\n%s", path.c_str(),
                      std::strerror(error));
        return FALSE;
    }
    return TRUE;
}
