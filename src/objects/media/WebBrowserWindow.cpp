#include "objects/media/WebBrowserWindow.h"

#include <algorithm>
#include <cctype>

#include "course/CourseView.h"
#include "course/PageObjectWindow.h"
#include "course/PageView.h"
#include "objects/media/MediaHtml.h"
#include "platform/Canvas.h"
#include "platform/DiskPath.h"
#include "platform/FileDialogs.h"
#include "platform/TextEncoding.h"
#include "storage/FileHelpers.h"
#include "storage/Guid.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/TextLine.h"

namespace {

BrowserConfigDialog g_configDialog = nullptr;

constexpr size_t kMostUrl = 259;
constexpr int kLeastReloadTime = 20;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The scheme of a URL in lower case, or "" when it has none. A drive letter ("C:\...") is no
// scheme.
std::string SchemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon < 2)
        return {};
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// An address as the browser sends it has its blanks and letters beyond ASCII written as %XX:
// both sides are compared with those read back, in capitals.
std::string ComparableAddress(const std::string& url)
{
    std::string text;
    text.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
            text += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            text += url[i];
        }
    }
    return Upper(text);
}

} // namespace

static WebBrowserDialog g_webBrowserDialog = nullptr;

WebBrowserDialogLayout LayOutWebBrowserDialog(int width, int height)
{
    // A page without a height is shown 480 pixels high.
    if (height <= 0)
        height = 480;
    return WebBrowserDialogLayout{SIZE{width + 1, height + 10}, RECT{0, 0, std::max(width - 6, 0), std::max(height - 16, 0)}};
}

WebBrowserDialog SetWebBrowserDialog(WebBrowserDialog dialog)
{
    WebBrowserDialog previous = g_webBrowserDialog;
    g_webBrowserDialog = dialog;
    return previous;
}

int RunWebBrowserDialog(const std::string& url, int width, int height, platform::Window* parent)
{
    return g_webBrowserDialog ? g_webBrowserDialog(url, width, height, parent) : IDCANCEL;
}

BrowserConfigDialog SetBrowserConfigDialog(BrowserConfigDialog dialog)
{
    BrowserConfigDialog previous = g_configDialog;
    g_configDialog = dialog;
    return previous;
}

bool IsBrowserSchemeAllowed(const std::string& url)
{
    const std::string scheme = SchemeOf(url);
    if (scheme == "http" || scheme == "https" || scheme == platform::kCourseScheme)
        return true;
    return Upper(url) == "ABOUT:BLANK";
}

std::string ResolveBrowserUrl(const std::string& url, const std::string& host)
{
    if (url.empty())
        return kDefaultBrowserUrl;
    const std::string scheme = SchemeOf(url);
    if (scheme.empty()) {
        // A name of the course's own files: its file name alone, whatever folder it named.
        std::string name = url;
        std::replace(name.begin(), name.end(), '\\', '/');
        const size_t slash = name.find_last_of('/');
        if (slash != std::string::npos)
            name = name.substr(slash + 1);
        if (name.empty())
            return {};
        return platform::CourseFileAddress(host, name);
    }
    std::string named;
    std::string path;
    if (!host.empty() && platform::SplitCourseAddress(url, named, path)) {
        // The course's files are served in its own site only, whatever site the address named.
        return platform::CourseFileAddress(host, path);
    }
    return IsBrowserSchemeAllowed(url) ? url : std::string();
}

std::string ExportedPageAddress(const std::string& url, const std::function<bool(const std::string&)>& isWholeName)
{
    const std::string address = ResolveBrowserUrl(url);
    std::string host;
    std::string path;
    if (!platform::SplitCourseAddress(address, host, path))
        return address;
    // The name is written so that nothing in it can read as a scheme of its own (a browser
    // drops blanks in front of an address and tabs and line breaks inside it).
    // The name is the course's own text; the page that holds the address is UTF-8, so the
    // address names the file by its UTF-8 bytes, as the file is written beside the page.
    const size_t end = isWholeName && isWholeName(path) ? path.size() : std::min(path.find_first_of("?#"), path.size());
    return EscapeUrlPath(platform::Cp1252ToUtf8(path.substr(0, end))) + path.substr(end);
}

CWebBrowserWindow::CWebBrowserWindow() { m_chunk.SetName("EXPLORER"); }

CWebBrowserWindow::~CWebBrowserWindow()
{
    ReleaseControl();
    DestroyWindow();
}

BOOL CWebBrowserWindow::Create(CPageObjectWindow& host, const RECT& creationRect)
{
    if (!m_pView)
        m_pView = host.m_pView;
    return CreateInside(&host, creationRect);
}

BOOL CWebBrowserWindow::CreateInside(platform::Window* parent, const RECT& rect)
{
    m_nControlId = 7000;
    if (!IsWindow() &&
        !platform::Window::Create(parent, rect, WS_CHILD | WS_VISIBLE, 7000, 0, std::string(), "AQ-Browser"))
        return FALSE;
    MakeBrowser();
    return TRUE;
}

void CWebBrowserWindow::MakeBrowser()
{
    platform::BrowserEvents events;
    events.beforeNavigate = [this](const std::string& target, bool mainFrame) {
        return OnBeforeNavigate(target, mainFrame) != FALSE;
    };
    events.newWindow = [](const std::string&) {};
    events.quit = [this] {
        if (m_onQuit)
            m_onQuit();
    };
    events.readCourseFile = [this](const std::string& name, std::vector<uint8_t>* bytes) {
        return ReadCourseFile(name, bytes);
    };
    // A browser that serves files of its own keeps nothing; a course's pages keep their data in
    // the course's site.
    platform::BrowserSite site;
    if (!m_fileReader && m_pView)
        site = m_pView->GetBrowserSite();
    m_strSiteHost = site.host;
    AttachControl(platform::CreateBrowserControl(*this, std::move(events), std::move(site)));
}

platform::BrowserControl* CWebBrowserWindow::GetBrowser() const
{
    return static_cast<platform::BrowserControl*>(GetControl());
}

bool CWebBrowserWindow::ReadCourseFile(const std::string& name, std::vector<uint8_t>* bytes)
{
    // Course files are read through the view's media cache, as every course medium is: the
    // cache gives a disk copy under its own name, never a path of the course's making.
    if (m_fileReader)
        return m_fileReader(name, bytes);
    std::string cached;
    if (!m_pView || name.empty() || !m_pView->CacheMediaFile(name, &cached))
        return false;
    return ReadFileToBuffer(cached, *bytes) != FALSE;
}

void CWebBrowserWindow::UpdateDataChunk(int direction)
{
    if (direction == 1) {
        m_chunk.SetInt(BROWSER_KEY_RELOAD_TIME, reloadTime);
        m_chunk.SetInt(BROWSER_KEY_JUMPS, hypertextJump);
        m_chunk.SetInt(BROWSER_KEY_BORDER, showBorder);
        if (!url.empty())
            m_chunk.SetString(BROWSER_KEY_URL, url);
        return;
    }
    int value = reloadTime;
    if (m_chunk.GetInt(BROWSER_KEY_RELOAD_TIME, value))
        reloadTime = value;
    value = hypertextJump;
    if (m_chunk.GetInt(BROWSER_KEY_JUMPS, value))
        hypertextJump = value;
    value = showBorder;
    if (m_chunk.GetInt(BROWSER_KEY_BORDER, value))
        showBorder = value;
    std::string stored;
    if (m_chunk.GetString(BROWSER_KEY_URL, stored))
        url = stored.substr(0, kMostUrl);
}

void CWebBrowserWindow::Navigate()
{
    if (platform::BrowserControl* browser = GetBrowser()) {
        const std::string address = ResolveBrowserUrl(url, m_strSiteHost);
        browser->Navigate(address.empty() ? std::string(kDefaultBrowserUrl) : address);
    }
    Invalidate();
}

void CWebBrowserWindow::OnHostTimer() { TickReload(); }

void CWebBrowserWindow::TickReload()
{
    ++m_nTickCount;
    if (reloadTime <= 0)
        return;
    if (reloadTime < kLeastReloadTime)
        reloadTime = kLeastReloadTime;
    if (m_nTickCount >= reloadTime) {
        if (platform::BrowserControl* browser = GetBrowser())
            browser->Reload();
        ++m_nRefreshes;
        m_nTickCount = 0;
    }
}

BOOL CWebBrowserWindow::OnBeforeNavigate(const std::string& target, bool mainFrame)
{
    const BOOL allowed = CheckNavigation(target, mainFrame);
    (allowed ? m_allowed : m_refused).push_back(target);
    return allowed;
}

BOOL CWebBrowserWindow::CheckNavigation(const std::string& target, bool mainFrame)
{
    // Only the web and the course's own files, in every frame; an address of another course's
    // site would be that course's web origin.
    if (!IsBrowserSchemeAllowed(target))
        return FALSE;
    std::string host;
    std::string path;
    if (!m_strSiteHost.empty() && platform::SplitCourseAddress(target, host, path) && !host.empty() &&
        host != m_strSiteHost)
        return FALSE;
    // The empty page the browser starts on leaves nothing behind, so it is never a jump.
    if (!mainFrame || hypertextJump == 1 || Upper(target) == "ABOUT:BLANK")
        return TRUE;
    const std::string wanted = ComparableAddress(target);
    std::string own = ResolveBrowserUrl(url, m_strSiteHost);
    if (own.empty())
        own = url;
    own = ComparableAddress(own);
    if (wanted == own || wanted == own + "/")
        return TRUE;
    MLMessageBox(kNavigationRefusedMessage, "Navigating off of this web page is not permitted", MB_OK);
    return FALSE;
}

void CWebBrowserWindow::Configure()
{
    BrowserConfigSettings settings;
    settings.jumps = hypertextJump;
    settings.reloadTime = reloadTime;
    settings.url = url;
    settings.border = showBorder;
    const int result = g_configDialog ? g_configDialog(settings, this) : IDCANCEL;
    if (result != IDOK)
        return;
    hypertextJump = settings.jumps;
    url = settings.url.substr(0, kMostUrl);
    reloadTime = settings.reloadTime;
    showBorder = settings.border;
    if (settings.deleted == 1 &&
        MLMessageBox(174001, "Confirm Deletion from page", MB_OKCANCEL | MB_ICONQUESTION) != IDCANCEL)
        m_bDeleted = 1;
}

void CWebBrowserWindow::WriteHtml(CFile* file, int left, int top, int width, int height, int zIndex,
                                  const std::function<bool(const std::string&)>& isCourseFile)
{
    const std::string extra = showBorder == 0 ? "FRAMEBORDER=0" : "";
    // The frame goes where the player's browser would go, and nowhere else; a file of the
    // course is named whole, whatever letters its name holds.
    const std::string address = ExportedPageAddress(url, isCourseFile);
    const std::string source = EscapeHtmlText(address.empty() ? std::string(kDefaultBrowserUrl) : address);
    CTextLine line;
    line.SetText(FormatHtmlDiv(1, left, top, width, height, zIndex, std::string(), FALSE, std::string(), FALSE))
        .Write(file);
    line.SetText(FormatText("   <IFRAME SRC='%s' WIDTH=%u HEIGHT=%u %s></IFRAME>", source.c_str(),
                            static_cast<unsigned>(width), static_cast<unsigned>(height), extra.c_str()))
        .WriteLine(file);
    line.SetText(" </DIV>\r\n").Write(file);
    line.SetText(FormatText("<LAYER SRC=\"%s\" CLIP=\"%i,%i\" PAGEX=%i PAGEY=%i></LAYER>", source.c_str(), width,
                            height, left, top))
        .WriteLine(file);
}

// ---------------------------------------------------------------- the browser's commands

platform::BrowserControl* CWebBrowserWindow::DocumentBrowser() const
{
    platform::BrowserControl* browser = GetBrowser();
    return browser && !browser->GetCurrentUrl().empty() ? browser : nullptr;
}

BOOL CWebBrowserWindow::SetZoomLevel(int level)
{
    platform::BrowserControl* browser = DocumentBrowser();
    return browser && browser->SetZoom(level) ? TRUE : FALSE;
}

int32_t CWebBrowserWindow::ExecCommand(const CGuid* group, UINT id)
{
    platform::BrowserControl* browser = DocumentBrowser();
    if (!browser)
        return kBrowserCommandFailed;
    // The browser engine here has no options dialog and no command groups of its own.
    if (group)
        return kBrowserCommandNotAvailable;
    switch (id) {
    case OLECMDID_PRINT: return browser->Print() ? kBrowserCommandDone : kBrowserCommandNotAvailable;
    case OLECMDID_SAVEAS: return SavePageSource(*browser);
    case OLECMDID_REFRESH: browser->Reload(); return kBrowserCommandDone;
    case OLECMDID_STOP:
        return browser->RunScript("window.stop()", nullptr) ? kBrowserCommandDone : kBrowserCommandNotAvailable;
    default: return kBrowserCommandNotAvailable;
    }
}

int32_t CWebBrowserWindow::ShowOptions()
{
    CGuid group;
    group.Parse(kBrowserOptionsGroup);
    return ExecCommand(&group, kBrowserOptionsCommand);
}

int32_t CWebBrowserWindow::SavePageSource(platform::BrowserControl& browser)
{
    std::string source;
    if (!browser.RunScript("(document.doctype ? '<!DOCTYPE ' + document.doctype.name + '>\\n' : '') + "
                           "(document.documentElement ? document.documentElement.outerHTML : '')",
                           &source))
        return kBrowserCommandNotAvailable;
    platform::FileDialogRequest request;
    request.save = true;
    request.filter = "HTML Documents (*.htm;*.html)|*.htm;*.html||";
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK || answer.path.empty())
        return kBrowserCommandCancelled;
    return WriteBufferToFile(answer.path, source.data(), static_cast<DWORD>(source.size())) ? kBrowserCommandDone
                                                                                             : kBrowserCommandFailed;
}

void CWebBrowserWindow::ShowEventName(BrowserEventName event)
{
    static const struct {
        UINT id;
        const char* text;
    } kNames[] = {
        {174006, "Event: OnDownloadBeginExplorer"},
        {174007, "Event: OnDownloadCompleteExplorer"},
        {174008, "Event: OnFrameNavigateCompleteExplorer"},
        {174009, "Event: ONFrameNewWindowExplorer"},
        {174010, "Event: OnNavigateCompleteExplorer"},
        {174011, "Event: OnNewWindowExplorer"},
        {174012, "Event: OnProgressChangeExplorer"},
        {174013, "Event: OnPropertyChangeExpolorer"},
        {174014, "Event: OnQuitExplorer"},
        {174015, "Event: OnStatusTextChangeExplorer"},
        {174016, "Event: OnTitleChangeExplorer"},
        {174017, "Event"},
        {174018, "Event: OnWindowMoveExplorer"},
        {174019, "Event: OnWindowResizeExplorer"},
        {174020, "OnEventRange"},
    };
    const size_t index = static_cast<size_t>(event);
    if (index >= std::size(kNames))
        return;
    MLMessageBox(kNames[index].id, kNames[index].text, event == BrowserEventName::EventRange ? MB_ICONSTOP : MB_OK);
}

void CWebBrowserWindow::OnPaint(platform::Canvas& canvas)
{
    // Under the native browser; seen only where no browser can be made (tools, tests).
    if (GetBrowser())
        return;
    const RECT client = GetClientRect();
    canvas.FillSolidRect(client, RGB(255, 255, 255));
    canvas.Draw3dRect(client, RGB(128, 128, 128), RGB(128, 128, 128));
    canvas.SetTextColor(RGB(0, 0, 0));
    canvas.TextOut(8, 8, url);
}
