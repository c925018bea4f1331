#include "storage/ShellExecute.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/DiskPath.h"
#include "platform/Launcher.h"
#include "platform/MachineInfo.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"

namespace {

// Results of the Windows design that callers compare with 32.
constexpr UINT kOpened = 42;
constexpr UINT kFileNotFound = 2;
constexpr UINT kPathNotFound = 3;
constexpr UINT kAccessDenied = 5;
constexpr UINT kOutOfMemory = 8;
constexpr UINT kBadFormat = 11;
constexpr UINT kNoAssociation = 31;

UINT ResultFromErrno(int error)
{
    switch (error) {
    case 0:
        return kOpened;
    case ENOENT:
        return kFileNotFound;
    case ENOTDIR:
        return kPathNotFound;
    case EACCES:
    case EPERM:
        return kAccessDenied;
    case ENOMEM:
        return kOutOfMemory;
    case ENOEXEC:
        return kBadFormat;
    default:
        return kNoAssociation;
    }
}

size_t FindNoCase(const std::string& text, const std::string& what)
{
    auto it = std::search(text.begin(), text.end(), what.begin(), what.end(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
    return it == text.end() ? std::string::npos : size_t(it - text.begin());
}

bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && FindNoCase(text.substr(text.size() - tail.size()), tail) == 0;
}

// "http:", "mailto:", "https:" ...: a scheme of two letters or more, so that a drive letter
// ("C:") does not count.
bool IsAddress(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.begin() + long(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::string CurrentFolderText()
{
    char folder[4096] = {};
    if (!::getcwd(folder, sizeof(folder)))
        return {};
    return std::string(folder).substr(0, 128);
}

bool UserAgreesToStart(const std::string& program, const std::string& arguments)
{
    const std::string line = arguments.empty() ? program : program + " " + arguments;
    return MLMessageBoxF(148007, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                         "A program is about to be started:\n\n[%s]\n\nDo you want to start it?", line.c_str()) == IDYES;
}

// The desktop opener runs an executable file or a launcher entry instead of showing it: a course
// that names one starts a program as surely as with ".EXE", so the user is asked the same way.
bool DesktopWouldRunIt(const std::string& file)
{
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0)
        return false;
    return (S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) ||
           EndsWithNoCase(file, ".desktop");
}

void ReportFailure(const std::string& command, UINT result)
{
    const char* explanation = result == 2 ? "File Not Found." : result == 16 ? "Windows cannot run a second copy of the program." : "";
    const std::string folder = CurrentFolderText();
    MLMessageBoxF(148006, MB_ICONERROR,
                  "Cannot Run Application...\n\nCmd Line: [%s]\nWinExec returned: %u\n%s\n\nShellExecute returned: %u\nCurrent Dir: [%s]",
                  command.c_str(), result, explanation, result, folder.c_str());
}

} // namespace

ShellCommand SplitShellCommand(const std::string& command)
{
    ShellCommand parts{command, {}};
    // The extension is looked for in any letter case. The program is the text up to it: where
    // the Windows design cut only at capitals, its program-line fallback ran the rest the same way.
    size_t found = FindNoCase(command, ".COM ");
    if (found == std::string::npos)
        found = FindNoCase(command, ".EXE ");
    if (found == std::string::npos)
        return parts;
    parts.file = command.substr(0, found + 4);
    parts.arguments = command.substr(found + 5);
    return parts;
}

std::vector<std::string> SplitArgumentText(const std::string& text)
{
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any)
                arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        arguments.push_back(current);
    return arguments;
}

UINT ShellExecuteFile(const char* command, int /*showMode*/)
{
    const std::string text = command ? command : "";
    const ShellCommand parts = SplitShellCommand(text);
    auto& launcher = platform::GetLauncher();

    UINT result = kFileNotFound;
    if (parts.file.empty()) {
        result = kFileNotFound;
    } else if (IsAddress(parts.file) && parts.arguments.empty()) {
        result = ResultFromErrno(launcher.OpenWithDesktop(parts.file));
    } else {
        const bool program = !parts.arguments.empty() || EndsWithNoCase(parts.file, ".EXE") ||
                             EndsWithNoCase(parts.file, ".COM");
        std::string file = platform::ResolveDiskPath(parts.file);
        if (program) {
            // A bare name is looked up in the current folder first, then on PATH.
            if (file.find('/') == std::string::npos && platform::DiskPathExists(file))
                file = "./" + file;
            if (!UserAgreesToStart(parts.file, parts.arguments))
                return kAccessDenied;
            result = ResultFromErrno(launcher.StartProgram(file, SplitArgumentText(parts.arguments)));
        } else if (!platform::DiskPathExists(file)) {
            result = kFileNotFound;
        } else {
            if (DesktopWouldRunIt(file) && !UserAgreesToStart(parts.file, {}))
                return kAccessDenied;
            result = ResultFromErrno(launcher.OpenWithDesktop(file));
        }
    }
    if (result < 32)
        ReportFailure(parts.file, result);
    return result;
}

std::string MakeFolderStatusText(const std::string& path)
{
    const auto free = platform::FreeBytesOf(path);
    if (!free)
        return path;
    const unsigned long long megabytes = (*free / 1024) * 1024 / 1048576;
    return FormatText("%s  (free space - %llu MB)", path.c_str(), megabytes);
}

int BrowseFolderCallback(platform::FolderChooserControl* chooser, UINT message, LPARAM value, LPARAM data)
{
    if (!chooser)
        return 0;
    if (message == platform::BFFM_INITIALIZED) {
        if (data) {
            std::string path = reinterpret_cast<const char*>(data);
            if (!path.empty() && (path.back() == '\\' || path.back() == '/') && path.size() > 1)
                path.pop_back();
            chooser->SetSelection(path);
        }
    } else if (message == platform::BFFM_SELCHANGED) {
        if (value)
            chooser->SetStatusText(MakeFolderStatusText(reinterpret_cast<const char*>(value)));
    }
    return 0;
}

BOOL BrowseForFolder(void* owner, std::string& path)
{
    platform::FolderChooserRequest request;
    request.owner = owner;
    request.title = "Choose Directory";
    request.initialPath = path;
    request.callback = BrowseFolderCallback;
    request.callbackData = reinterpret_cast<LPARAM>(path.c_str());
    // The chooser starts in the current folder, made the given one for the time it is open.
    ChangeToDirectory(path);
    const std::string chosen = platform::GetChooserService().ChooseFolder(request);
    RestoreDirectory();
    if (chosen.empty())
        return FALSE;
    path = chosen;
    return TRUE;
}

int BrowseForMediaFile(int kind, std::string& path, int* noFile, int* filterIndex, void* parent)
{
    static const int kFilterSets[] = {platform::kMediaFilterPictures,  platform::kMediaFilterSounds,
                                      platform::kMediaFilterVideos,    platform::kMediaFilterPrograms,
                                      platform::kMediaFilterDocuments, platform::kMediaFilterWaveSounds};
    if (kind < 1 || kind > 6)
        return IDCANCEL;
    platform::MediaChooserRequest request;
    request.parent = parent;
    request.filterSets = kFilterSets[kind - 1];
    request.initialPath = path;
    request.noFileFlag = noFile ? *noFile : 0;
    request.filterIndex = filterIndex ? *filterIndex : 0;
    if (noFile)
        *noFile = 0;
    const platform::MediaChooserAnswer answer = platform::GetChooserService().ChooseMediaFile(request);
    if (answer.result == IDOK) {
        path = answer.path;
        if (filterIndex)
            *filterIndex = answer.filterIndex;
        return IDOK;
    }
    if (answer.noFileFlag == 1) {
        path.clear();
        if (noFile)
            *noFile = 1;
        return IDOK;
    }
    return IDCANCEL;
}
