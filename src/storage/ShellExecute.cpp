#include "storage/ShellExecute.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/DesktopHandlers.h"
#include "platform/DiskPath.h"
#include "platform/Launcher.h"
#include "platform/MachineInfo.h"
#include "platform/TextEncoding.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/TextConversions.h"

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

bool StartsWithNoCase(const std::string& text, const std::string& head)
{
    return text.size() >= head.size() && FindNoCase(text.substr(0, head.size()), head) == 0;
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The local path of a "file:" address ("file:///p", "file://localhost/p", "file:/p"); false for
// a file on another host, which is no path here.
bool FileAddressToPath(const std::string& address, std::string& path)
{
    std::string rest = address.substr(5);
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.compare(0, 2, "//") == 0) {
        const size_t slash = rest.find('/', 2);
        const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && LowerCase(host) != "localhost")
            return false;
        rest = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    }
    path = PercentDecode(rest);
    return !path.empty() && path.find('\0') == std::string::npos;
}

// "&amp;", "&#38;" and "&#x26;" become "&", as a mail program that reads the address as HTML
// takes them: names in any case, the closing ";" optional. Only the references that can make a
// separator, an escape or a path are known; any other "&" stays.
std::string DecodeCharacterReferences(const std::string& text)
{
    static const struct {
        const char* name;
        char character;
    } kNamed[] = {{"amp", '&'},   {"semi", ';'},   {"equals", '='}, {"quest", '?'}, {"percnt", '%'},
                  {"num", '#'},   {"sol", '/'},    {"bsol", '\\'}, {"colon", ':'}, {"period", '.'},
                  {"tilde", '~'}, {"commat", '@'}, {"lt", '<'},     {"gt", '>'},    {"quot", '"'},
                  {"apos", '\''}, {"nbsp", ' '},   {"tab", '\t'},   {"newline", '\n'}};
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        size_t end = i + 1;
        long code = -1;
        if (end < text.size() && text[end] == '#') {
            ++end;
            const bool hexadecimal = end < text.size() && (text[end] == 'x' || text[end] == 'X');
            if (hexadecimal)
                ++end;
            const size_t digits = end;
            long value = 0;
            while (end < text.size() && end - digits < 8 &&
                   (hexadecimal ? std::isxdigit(static_cast<unsigned char>(text[end]))
                                : std::isdigit(static_cast<unsigned char>(text[end])))) {
                const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[end])));
                value = value * (hexadecimal ? 16 : 10) + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
                ++end;
            }
            if (end > digits)
                code = value;
        } else {
            while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])) && end - i <= 8)
                ++end;
            const std::string name = LowerCase(text.substr(i + 1, end - i - 1));
            for (const auto& named : kNamed)
                if (name == named.name)
                    code = static_cast<unsigned char>(named.character);
        }
        if (code < 0) {
            out += text[i++];
            continue;
        }
        // A character beyond one byte, or none, separates nothing: a neutral mark stands for it.
        out += code > 0 && code < 256 ? static_cast<char>(code) : '\x7F';
        i = end < text.size() && text[end] == ';' ? end + 1 : end;
    }
    return out;
}

// Every way a mail program may read the text: as it is, with escapes or character references
// decoded, in either order and however often. False when the readings do not settle.
bool MailReadings(const std::string& text, std::vector<std::string>& readings)
{
    readings = {text};
    std::vector<std::string> frontier = readings;
    for (int round = 0; round < 8 && !frontier.empty(); ++round) {
        std::vector<std::string> next;
        for (const std::string& reading : frontier)
            for (const std::string& decoded : {PercentDecode(reading), DecodeCharacterReferences(reading)})
                if (std::find(readings.begin(), readings.end(), decoded) == readings.end()) {
                    readings.push_back(decoded);
                    next.push_back(decoded);
                }
        if (readings.size() > 64)
            return false;
        frontier = std::move(next);
    }
    return frontier.empty();
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
}

// One reading of a mail address (after "mailto:") sets nothing but recipients, the subject and
// a body that names no file, with parameters split at "&" and at ";" and names in any case.
bool MailReadingIsPlain(const std::string& reading)
{
    const size_t query = std::min(reading.find('?'), reading.size());
    // A parameter may not hide among the recipients.
    if (reading.find('=') < query)
        return false;
    static const char* const kPlain[] = {"to", "cc", "bcc", "subject", "body"};
    size_t pos = query + 1;
    while (pos < reading.size()) {
        const size_t end = std::min(reading.find_first_of("&;", pos), reading.size());
        const std::string parameter = reading.substr(pos, end - pos);
        pos = end + 1;
        const size_t equals = parameter.find('=');
        // Without a value a piece sets nothing.
        if (equals == std::string::npos)
            continue;
        const std::string name = LowerCase(Trimmed(parameter.substr(0, equals)));
        if (std::none_of(std::begin(kPlain), std::end(kPlain), [&](const char* plain) { return name == plain; }))
            return false;
        const std::string value = Trimmed(parameter.substr(equals + 1));
        if (name == "body" && (value.rfind('/', 0) == 0 || value.rfind('~', 0) == 0 || StartsWithNoCase(value, "file:")))
            return false;
    }
    return true;
}

// A mail address opens without asking when every reading a mail program may make of it is
// plain. Anything else, an "attach" parameter or one a program might take for it, is the
// user's to allow.
bool MailAddressIsPlain(const std::string& address)
{
    std::vector<std::string> readings;
    return MailReadings(address.substr(std::string("mailto:").size()), readings) &&
           std::all_of(readings.begin(), readings.end(), MailReadingIsPlain);
}

// Web pages and plain mail open at once; any other address is the user's to allow.
bool AddressOpensWithoutAsking(const std::string& address)
{
    if (StartsWithNoCase(address, "http:") || StartsWithNoCase(address, "https:"))
        return true;
    return StartsWithNoCase(address, "mailto:") && MailAddressIsPlain(address);
}

std::string CurrentFolderText()
{
    char folder[4096] = {};
    if (!::getcwd(folder, sizeof(folder)))
        return {};
    return std::string(folder).substr(0, 128);
}

// Each question quotes what the course asked for, cut and with its control characters written
// out, and shows in full, on a line of its own, what would really be opened.
bool UserAgreesToStart(const std::string& asked, const std::string& resolved)
{
    return MLMessageBoxF(148007, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                         "A program is about to be started:\n\n[%s]\n%s\n\nDo you want to start it?",
                         QuoteCourseText(asked).c_str(), QuoteDiskName(resolved).c_str()) == IDYES;
}

bool UserAgreesToOpenAddress(const std::string& address)
{
    return MLMessageBoxF(148011, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                         "An address is about to be opened by another program:\n\n[%s]\n%s\n\nDo you want to open it?",
                         QuoteCourseText(address).c_str(), platform::EscapeControlCharacters(address).c_str()) == IDYES;
}

// The desktop opener runs a program rather than show it for an executable file, a launcher
// entry, a script or a program of another system: a course that names one starts a program as
// surely as with ".EXE", so the user is asked the same way. A Windows shortcut or patch goes to
// the Windows program loader where one is installed, which starts what it names.
bool DesktopWouldRunIt(const std::string& file)
{
    static const char* const kRunnable[] = {".desktop", ".sh",  ".bash", ".py",       ".pl",  ".rb",
                                            ".jar",     ".bat", ".cmd",  ".com",      ".exe", ".msi",
                                            ".appimage", ".run", ".bin", ".lnk",      ".msp"};
    for (const char* extension : kRunnable)
        if (EndsWithNoCase(file, extension))
            return true;
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
        return true;
    // A script or a program without an extension: "#!" or an ELF header at the start.
    char head[4] = {};
    ssize_t got = 0;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        got = ::read(fd, head, sizeof(head));
        ::close(fd);
    }
    if ((got >= 2 && head[0] == '#' && head[1] == '!') || (got == 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0))
        return true;
    // Whatever else the desktop itself takes for a launcher, a script or a program.
    return platform::DesktopSeesRunnableContent(file);
}

void ReportFailure(const std::string& command, UINT result)
{
    const char* explanation = result == 2 ? "File Not Found." : result == 16 ? "Windows cannot run a second copy of the program." : "";
    const std::string folder = CurrentFolderText();
    MLMessageBoxF(148006, MB_ICONERROR,
                  "Cannot Run Application...\n\nCmd Line: [%s]\nWinExec returned: %u\n%s\n\nShellExecute returned: %u\nCurrent Dir: [%s]",
                  QuoteCourseText(command).c_str(), result, explanation, result, QuoteDiskName(folder).c_str());
}

// A program with its arguments or a document on disk, after the user agreed where one is run.
// asked is the text the course gave, for the question; refused tells a refusal from a failure.
UINT OpenPath(const std::string& asked, const ShellCommand& parts, bool& refused)
{
    refused = false;
    auto& launcher = platform::GetLauncher();
    const bool program = !parts.arguments.empty() || EndsWithNoCase(parts.file, ".EXE") ||
                         EndsWithNoCase(parts.file, ".COM");
    std::string file = platform::ResolveDiskPath(parts.file);
    if (program) {
        // A bare name is looked up in the current folder first, then on PATH.
        if (file.find('/') == std::string::npos && platform::DiskPathExists(file))
            file = "./" + file;
        if (!UserAgreesToStart(asked, file)) {
            refused = true;
            return kAccessDenied;
        }
        return ResultFromErrno(launcher.StartProgram(file, SplitArgumentText(parts.arguments)));
    }
    if (!platform::DiskPathExists(file))
        return kFileNotFound;
    if (DesktopWouldRunIt(file) && !UserAgreesToStart(asked, file)) {
        refused = true;
        return kAccessDenied;
    }
    return ResultFromErrno(launcher.OpenWithDesktop(file));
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

    UINT result = kFileNotFound;
    bool refused = false;
    if (parts.file.empty()) {
        result = kFileNotFound;
    } else if (IsAddress(parts.file) && parts.arguments.empty()) {
        std::string path;
        if (StartsWithNoCase(parts.file, "file:") && FileAddressToPath(parts.file, path)) {
            // A file given as an address is a path, and is asked about as a path is.
            result = OpenPath(parts.file, ShellCommand{path, {}}, refused);
        } else if (AddressOpensWithoutAsking(parts.file) || UserAgreesToOpenAddress(parts.file)) {
            result = ResultFromErrno(platform::GetLauncher().OpenWithDesktop(parts.file));
        } else {
            refused = true;
            result = kAccessDenied;
        }
    } else {
        result = OpenPath(text, parts, refused);
    }
    // The user said no: nothing failed that needs telling.
    if (refused)
        return result;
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
