/*
 * Turns stored media settings into what the dialogs show and ask, and takes the answers back. Each
 * settings model changes its own copy, m_settings, so nothing reaches the object until the caller
 * copies it back. Browse takes two steps: BrowseRequest describes the question and TakeBrowsedFile
 * stores the answer. For the Web Browser dialog, ResolveWebBrowserDialogUrl picks an address and
 * perhaps a folder, and ReadServedFile then yields single files out of such a folder.
 */
#include "objects/media/MediaSettingsDialogs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/DiskPath.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/MessageBox.h"

namespace {

// A served page may be large, but never larger than this.
constexpr std::uintmax_t kMostServedBytes = 256u * 1024u * 1024u;

std::string UpperAscii(std::string text)
{
    // The cast to unsigned char matters: toupper is undefined for negative values other than EOF,
    // which a plain char above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// With the error_code overload a path that cannot be examined counts as no file instead of
// throwing. Links are followed, so a link to a regular file passes.
bool IsRegularDiskFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The patterns of one filter entry, each also in upper case.
std::string BothCases(const std::string& patterns)
{
    std::string result;
    size_t start = 0;
    // The bound is <= because the last pattern has no ';' after it. "*.htm;*.html" is 12 long:
    // start goes 0, 6, 13, and 13 ends the loop.
    while (start <= patterns.size()) {
        const size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern = patterns.substr(start, end - start);
        if (!pattern.empty()) {
            result += (result.empty() ? "" : ";") + pattern;
            const std::string upper = UpperAscii(pattern);
            // A pattern without lower-case letters, such as "*.*", equals its upper form and is
            // not listed twice.
            if (upper != pattern)
                result += ";" + upper;
        }
        start = end + 1;
    }
    return result;
}

} // namespace

std::string FileDialogWildcard(const std::string& windowsFilter)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= windowsFilter.size()) {
        const size_t end = std::min(windowsFilter.find('|', start), windowsFilter.size());
        parts.push_back(windowsFilter.substr(start, end - start));
        start = end + 1;
    }
    std::string result;
    // Parts are read as label and pattern pairs, so an unpaired last part is dropped. "A|*.a||"
    // splits into "A", "*.a", "" and "", and the second pair stops the loop.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() || parts[i + 1].empty())
            break; // the "||" that ends the filter
        result += (result.empty() ? "" : "|") + parts[i] + "|" + BothCases(parts[i + 1]);
    }
    return result;
}

// ---------------------------------------------------------------- Server Based Media Properties

int ServerMediaDlgModel::ControlsRadio() const
{
    return m_settings.controls >= 0 && m_settings.controls <= 2 ? m_settings.controls : -1;
}

void ServerMediaDlgModel::TakeControlsRadio(int radio)
{
    // The -1 of ControlsRadio fails this test, so a stored 3 survives opening the dialog and
    // pressing OK.
    if (radio >= 0 && radio <= 2)
        m_settings.controls = radio;
}

bool ServerMediaDlgModel::Delete()
{
    if (MLMessageBox(96001, "Confirm deletion of streaming media.", MB_OKCANCEL) != IDOK)
        return false;
    m_settings.deleted = 1;
    return true;
}

// ---------------------------------------------------------------- Flash Media Configuration

FlashControlStates FlashMediaDlgModel::ApplyUseServer()
{
    FlashControlStates states;
    // The caller must store the state of the box in useAltPath first. Clearing is final: ticking
    // and then unticking the box leaves both paths empty.
    if (m_settings.useAltPath) {
        m_settings.swfPath.clear();
        states.fileEnabled = false;
        states.browseEnabled = false;
        states.serverEnabled = true;
    } else {
        m_settings.altSwfPath.clear();
    }
    return states;
}

OpenFileRequest FlashMediaDlgModel::BrowseRequest() const
{
    OpenFileRequest request;
    request.title = "Open";
    request.filter = kFilter;
    request.startName = m_settings.swfPath.empty() ? std::string("*.swf") : m_settings.swfPath;
    request.mustExist = true;
    return request;
}

void FlashMediaDlgModel::TakeBrowsedFile(const std::string& path)
{
    if (!path.empty())
        m_settings.swfPath = path;
}

RECT FlashMediaDlgModel::SwatchRect(const RECT& frame)
{
    // Without the max, a frame from 10 to 11 would give left 11 and right 10; now both are 11, an
    // empty swatch.
    return RECT{frame.left + 1, frame.top + 1, std::max(frame.right - 1, frame.left + 1),
                std::max(frame.bottom - 1, frame.top + 1)};
}

bool FlashMediaDlgModel::Delete()
{
    if (MLMessageBox(96002, "Confirm deletion of Flash media.", MB_OKCANCEL) != IDOK)
        return false;
    m_settings.deleted = 1;
    return true;
}

BOOL CopyFlashMovieIntoCourse(CPmtFile* container, const std::string& path)
{
    // Only a movie that is a regular file on disk is copied; the name comes from the author's
    // dialog, but it is checked like every outside name.
    const std::string disk = platform::ResolveDiskPath(path);
    if (!container || !IsRegularDiskFile(disk))
        return FALSE;
    CFileCopyProgressDlg copy;
    // The resolved path is read from, while the destination keeps the path as it was given.
    copy.m_strSource = disk;
    copy.m_strDestination = path;
    copy.m_nSourceMode = 0;
    copy.m_nDestinationMode = 1;
    copy.m_pDestinationContainer = container;
    return copy.DoModal() == IDOK ? TRUE : FALSE;
}

// ---------------------------------------------------------------- Configure Web Browser Window

OpenFileRequest BrowserConfigDlgModel::BrowseRequest() const
{
    OpenFileRequest request;
    request.title = "Open";
    request.filter = kFilter;
    return request;
}

void BrowserConfigDlgModel::TakeBrowsedFile(const std::string& path)
{
    if (!path.empty())
        m_settings.url = path;
}

// ---------------------------------------------------------------- Web Browser

WebBrowserDialogSource ResolveWebBrowserDialogUrl(const std::string& url)
{
    WebBrowserDialogSource source;
    // Only the comparison uses upper case; the address keeps the author's spelling. rfind from
    // position 0 can match only at the start.
    const std::string upper = UpperAscii(url);
    if (upper.rfind("HTTP://", 0) == 0 || upper.rfind("HTTPS://", 0) == 0 || upper == "ABOUT:BLANK") {
        source.address = url;
        return source;
    }
    // A page on disk: its folder is served, so the page and what lies beside it load under
    // "course:" and nothing else of the disk can.
    const std::string disk = url.empty() ? std::string() : platform::ResolveDiskPath(url);
    // A relative path is refused, as its meaning would depend on the working directory.
    if (!disk.empty() && disk.front() == '/' && IsRegularDiskFile(disk)) {
        const std::filesystem::path path(disk);
        source.servedFolder = path.parent_path().string();
        source.address = std::string(platform::kCourseScheme) + ":///" + path.filename().string();
        return source;
    }
    // servedFolder stays empty here, and ReadServedFile refuses an empty folder.
    source.address = kDefaultBrowserUrl;
    return source;
}

bool ReadServedFile(const std::string& folder, const std::string& name, std::vector<uint8_t>* bytes)
{
    if (folder.empty() || name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos || !bytes)
        return false;
    const std::string path = platform::ResolveDiskPath(folder + "/" + name);
    std::error_code error;
    if (!IsRegularDiskFile(path))
        return false;
    // A link beside the page that leads elsewhere is not served.
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error)
        return false;
    // The folder is resolved too, since it may itself be reached through a link and would then
    // never equal the parent of a resolved file.
    const std::filesystem::path realFolder = std::filesystem::canonical(folder, error);
    if (error || real.parent_path() != realFolder)
        return false;
    // The size is checked before the buffer grows; until then *bytes is untouched, so a refusal
    // keeps its old content.
    const std::uintmax_t size = std::filesystem::file_size(real, error);
    if (error || size > kMostServedBytes)
        return false;
    std::ifstream in(real, std::ios::binary);
    if (!in)
        return false;
    bytes->resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
    // If the file shrank after it was measured, this drops the unread tail of zeros.
    bytes->resize(static_cast<size_t>(in.gcount()));
    return true;
}

WebBrowserDlgModel::WebBrowserDlgModel(const std::string& url, int width, int height)
    : m_url(url), m_layout(LayOutWebBrowserDialog(width, height)), m_source(ResolveWebBrowserDialogUrl(url))
{
}
