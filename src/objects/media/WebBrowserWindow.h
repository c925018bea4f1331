// The web-browser page object (host type 2, chunk "EXPLORER"): a live web page in a rectangle of
// the page, shown by the browser control in the page's native-control slot. It keeps a URL, an
// automatic reload period, whether links may be followed, and a border switch. The browser goes
// only to http and https addresses and to files of the open course ("course:", in the course's
// own site), in every frame; other schemes, other sites and new windows are refused. With jumps
// off it stays on its own URL.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "course/HostedObject.h"
#include "platform/BrowserControl.h"
#include "storage/DataChunk.h"

class CFile;
class CGuid;
class CourseView;

enum BrowserChunkKey : int {
    BROWSER_KEY_RELOAD_TIME = 16001,
    BROWSER_KEY_JUMPS = 16002,
    BROWSER_KEY_URL = 16003,
    BROWSER_KEY_BORDER = 16004,
};

constexpr UINT kNavigationRefusedMessage = 174008;

// What the browser's commands report: carried out, failed (no document to carry them out on, or
// a file that could not be written), cancelled by the user, or not offered by this browser.
constexpr int32_t kBrowserCommandDone = 0;
constexpr int32_t kBrowserCommandFailed = static_cast<int32_t>(0x80004005);
constexpr int32_t kBrowserCommandNotAvailable = static_cast<int32_t>(0x80040100);
constexpr int32_t kBrowserCommandCancelled = static_cast<int32_t>(0x80040103);
// Commands of the standard command group.
constexpr UINT OLECMDID_SAVEAS = 4;
constexpr UINT OLECMDID_PRINT = 6;
constexpr UINT OLECMDID_REFRESH = 22;
constexpr UINT OLECMDID_STOP = 23;
// The group whose command 3 shows the browser's options.
constexpr const char* kBrowserOptionsGroup = "ed016940-bd5b-11cf-ba4e-00c04fd70816";
constexpr UINT kBrowserOptionsCommand = 3;

// The events whose handlers only show their names (174006 to 174020).
enum class BrowserEventName {
    DownloadBegin,
    DownloadComplete,
    FrameNavigateComplete,
    FrameNewWindow,
    NavigateComplete,
    NewWindow,
    ProgressChange,
    PropertyChange,
    Quit,
    StatusTextChange,
    TitleChange,
    Event,
    WindowMove,
    WindowResize,
    EventRange,
};

// The URL of a new browser object.
constexpr const char* kDefaultBrowserUrl = "about:blank";

// What the "Configure Web Browser Window" dialog edits (installed by the dialog layer).
struct BrowserConfigSettings {
    int jumps = 1;
    std::string url;
    int reloadTime = 0;
    int border = 1;
    int deleted = 0;
};
using BrowserConfigDialog = int (*)(BrowserConfigSettings& settings, platform::Window* parent);
BrowserConfigDialog SetBrowserConfigDialog(BrowserConfigDialog dialog);

// The "Web Browser" dialog (408, run-time class "CWebBrowser"): a dialog-sized browser on a URL,
// titled with it, that closes when its browser goes. The view's "Preview Page in Html" opens it
// (a command the edition flag keeps off in the player); the dialog layer installs it.
struct WebBrowserDialogLayout {
    SIZE dialog;  // width + 1 by height + 10
    RECT browser; // at 0, 0, width - 6 by height - 16
};
WebBrowserDialogLayout LayOutWebBrowserDialog(int width, int height);
using WebBrowserDialog = int (*)(const std::string& url, int width, int height, platform::Window* parent);
WebBrowserDialog SetWebBrowserDialog(WebBrowserDialog dialog);
// Runs the installed dialog; IDCANCEL when there is none.
int RunWebBrowserDialog(const std::string& url, int width, int height, platform::Window* parent);

// The address the browser is sent to for a stored URL: http, https and about:blank as they are,
// a name without a scheme as a file of the course in the course's site ("course://HOST/NAME"),
// a "course:" address moved into that site; "" for anything else.
std::string ResolveBrowserUrl(const std::string& url, const std::string& host = std::string());
// Whether a frame may go to an address at all: http, https, course and about:blank only.
bool IsBrowserSchemeAllowed(const std::string& url);
// The address an exported page gives a frame or an embedded object for a stored URL, by the
// browser's own rule: http, https and about:blank as they are, a file of the course by its name
// beside the exported pages; "" for anything else. A "?" or "#" in a file's name starts its
// query or fragment, unless isWholeName says the name with them is the file's own: then they
// are escaped as letters of the name.
std::string ExportedPageAddress(const std::string& url,
                                const std::function<bool(const std::string&)>& isWholeName = {});

class CWebBrowserWindow : public platform::NativeControlSlot, public CHostedObject {
public:
    CWebBrowserWindow();
    ~CWebBrowserWindow() override;

    // CHostedObject: the control window "AQ-Browser" (id 7000) with its browser.
    BOOL Create(CPageObjectWindow& host, const RECT& creationRect) override;
    using platform::Window::Create;
    BOOL HasWindow() const override { return IsWindow() ? TRUE : FALSE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int direction) override;
    // After the settings were read the browser goes to the URL.
    void AfterRead() override { Navigate(); }
    void MoveObject(const RECT& rect) override { MoveWindow(rect, TRUE); }
    void ShowChildren(int showCommand) override { ShowWindow(showCommand); }
    void OnHostTimer() override;

    // One second of the automatic reload.
    void TickReload();
    // The navigation guard: TRUE lets the frame go to the URL; a refused jump of the page
    // itself shows message 174008.
    BOOL OnBeforeNavigate(const std::string& target, bool mainFrame);
    void Navigate();
    void Configure();
    // isCourseFile says whether the course holds a file of the name given (see
    // ExportedPageAddress).
    void WriteHtml(CFile* file, int left, int top, int width, int height, int zIndex,
                   const std::function<bool(const std::string&)>& isCourseFile = {});
    // Makes the control window "AQ-Browser" in a parent with its browser (the host's way, and the
    // way of windows that are no page object).
    BOOL CreateInside(platform::Window* parent, const RECT& rect);
    // The view the course's files are read through (set by the creator).
    void SetView(CourseView* view) { m_pView = view; }
    // Where "course:" files come from for a browser that shows no course (the Web Browser
    // dialog serves the folder of the page it shows); it takes the place of the view.
    using FileReader = std::function<bool(const std::string& name, std::vector<uint8_t>* bytes)>;
    void SetFileReader(FileReader reader) { m_fileReader = std::move(reader); }
    // What happens when the page closes its own window (the browser's Quit event); a page
    // object has nothing to do then.
    void SetQuitHandler(std::function<void()> onQuit) { m_onQuit = std::move(onQuit); }
    platform::BrowserControl* GetBrowser() const;

    // ---- the browser's own commands (nothing in the program reaches them)
    // The text size of the page, 0 smallest to 4 largest; FALSE without a document or where the
    // browser has no zoom.
    BOOL SetZoomLevel(int level);
    int32_t PrintDocument() { return ExecCommand(nullptr, OLECMDID_PRINT); }
    // Asks for a file and writes the page's source into it.
    int32_t SaveDocumentAs() { return ExecCommand(nullptr, OLECMDID_SAVEAS); }
    // A command of a group (null: the standard group), with one of the results above.
    int32_t ExecCommand(const CGuid* group, UINT id);
    int32_t ShowOptions();
    // The event-name handlers: each shows the event's name in a message box.
    void ShowEventName(BrowserEventName event);
    int GetRefreshCount() const { return m_nRefreshes; }
    // The addresses the guard let go and those it refused, newest last.
    const std::vector<std::string>& GetAllowed() const { return m_allowed; }
    const std::vector<std::string>& GetRefused() const { return m_refused; }

    CDataChunk m_chunk;
    int m_nControlId = 8000;
    std::string url = kDefaultBrowserUrl;
    int hypertextJump = 1;
    int reloadTime = 0;
    int m_nTickCount = 0;
    int m_bDeleted = 0;
    int showBorder = 1;

protected:
    void OnPaint(platform::Canvas& canvas) override;
    void OnContextMenu(platform::Window* window, POINT screenPoint) override { UpdateDataChunk(1); }

private:
    BOOL CheckNavigation(const std::string& target, bool mainFrame);
    // The browser when it shows a document, else null.
    platform::BrowserControl* DocumentBrowser() const;
    int32_t SavePageSource(platform::BrowserControl& browser);
    bool ReadCourseFile(const std::string& name, std::vector<uint8_t>* bytes);
    void MakeBrowser();

    CourseView* m_pView = nullptr;
    FileReader m_fileReader;
    std::function<void()> m_onQuit;
    // The host of the course's "course:" addresses ("" for a browser that shows no course).
    std::string m_strSiteHost;
    int m_nTickToggle = 0;
    int m_nRefreshes = 0;
    std::vector<std::string> m_allowed;
    std::vector<std::string> m_refused;
};
