/*
 * Holds the frame's decisions apart from the real window: each ends in a virtual window operation
 * that a derived frame can override. The constructor wires view, document and router together,
 * then creates the view's window and the timer. Commands travel through the router until a target
 * returns true, with the frame asked after the view and the document. Full-screen mode, page-frame
 * mode and the maximised margins share the metrics of GetFrameMetrics, and the size limits depend
 * on state that must be set before the window is resized.
 */
#include "app/MainFrame.h"

#include <sys/sysinfo.h>

#include <algorithm>

#include "app/HelpFile.h"
#include "app/KestrinApp.h"
#include "app/ScopeTrace.h"
#include "app/SplashWnd.h"
#include "platform/ModalInput.h"
#include "platform/TextEncoding.h"
#include "storage/MessageBox.h"

namespace {

// The frame is no window of the page window layer; this hidden one carries its timer.
class FrameTimerWindow : public platform::Window {
public:
    // The frame owns this window and outlives it, so the plain pointer stays valid for as long as
    // ticks can arrive.
    explicit FrameTimerWindow(CMainFrame* frame) : m_pFrame(frame) {}

protected:
    void OnTimer(UINT_PTR id) override { m_pFrame->OnTimer(id); }

private:
    CMainFrame* m_pFrame;
};

int RectWidth(const RECT& rect)
{
    return rect.right - rect.left;
}

int RectHeight(const RECT& rect)
{
    return rect.bottom - rect.top;
}

} // namespace

// The view is attached before its window is created, so whatever creation triggers finds the
// document, the router and the callbacks in place. Virtual calls made from here reach this class's
// own versions, since a derived frame is not constructed yet.
CMainFrame::CMainFrame() : m_pOwnedView(std::make_unique<CKestrinView>())
{
    AttachView(m_pOwnedView.get());
    RECT place{0, 0, 800, 600};
    m_pView->Create(nullptr, place, WS_CHILD | WS_VISIBLE);
    OnCreate();
}

CMainFrame::~CMainFrame()
{
    m_router.RemoveTarget(this);
    if (m_pView) {
        // The view's window goes first: its destruction sends the final score report, which
        // needs the books that the reset deletes.
        m_pView->DestroyWindow();
        m_pView->ResetCourse();
    }
    // The document closes last, after the view has let go of the course.
    m_document.OnCloseDocument();
}

int CMainFrame::OnCreate()
{
    m_pTimerWindow = std::make_unique<FrameTimerWindow>(this);
    RECT none{0, 0, 0, 0};
    // On failure the timer id stays 0 and no splash screen is shown.
    if (!m_pTimerWindow->Create(nullptr, none, 0))
        return -1;
    m_nTimerId = m_pTimerWindow->SetTimer(kIdleTimer, kIdleTimerMs);
    CSplashWnd::ShowSplashScreen(this);
    return 0;
}

// Can be called again with another view. The callbacks capture this frame, which is why a view
// attached here must not call them after the frame is gone.
void CMainFrame::AttachView(CKestrinView* view)
{
    m_pView = view;
    // Starting from an empty router drops the targets of an earlier attachment. It is assigned in
    // place, so the address given to the view stays the same.
    m_router = CommandRouter();
    // The order of the targets is the order in which they are offered a command: view, document,
    // frame, application.
    m_router.AddTarget(m_pView);
    m_router.AddTarget(&m_document);
    m_router.AddTarget(this);
    m_router.AddTarget(&theApp());
    m_pView->SetDocument(&m_document);
    m_pView->SetRouter(&m_router);
    m_document.SetView(m_pView);
    // The text passed in is ignored; the caption is composed afresh, because it also contains the
    // course title.
    m_document.m_titleChanged = [this](const std::string&) { OnTitleChanged(GetWindowTitle()); };
    m_pView->m_setFrameTitle = [this](const std::string& title) { SetCourseTitle(title); };
    m_pView->m_setPageFrame = [this](int width, int height, BOOL limit) {
        SetPageFrame(width, height, limit);
    };
    // Once the menu bar is gone, m_bHasMenu being false makes this answer FALSE without asking the
    // window.
    m_pView->m_deleteMainMenuItem = [this](UINT command) {
        return m_bHasMenu ? DeleteMenuItem(command) : FALSE;
    };
    m_pView->m_getClientSize = [this] { return GetViewClientSize(); };
    m_pView->m_setScrollArea = [this](SIZE total, BOOL bars) { SetViewScrollArea(total, bars); };
    m_pView->m_scrollBy = [this](int dx, int dy, BOOL absolute) { ScrollViewBy(dx, dy, absolute); };
}

SIZE CMainFrame::GetViewClientSize() const
{
    // Without a view the size is 0 by 0.
    const RECT client = m_pView ? m_pView->GetClientRect() : RECT{};
    return SIZE{client.right - client.left, client.bottom - client.top};
}

BOOL CMainFrame::PreTranslateKey(UINT message, UINT virtualKey)
{
    // FALSE lets the accelerators have the key when there is no view window to offer it to.
    if (!m_pView || !m_pView->IsWindow())
        return FALSE;
    return m_pView->PreTranslateMessage(platform::MSG{m_pView->GetSafeHwnd(), message, virtualKey, 0});
}

BOOL CMainFrame::OpenDocumentFile(const std::string& path)
{
    // A course that was kept and a file that failed both come back as FALSE; OnOpenRecentFile
    // needs the difference and calls OpenCourse itself.
    return OpenCourse(path) == CourseOpening::Opened;
}

CMainFrame::CourseOpening CMainFrame::OpenCourse(const std::string& path)
{
    // Asked before anything is touched, so a refusal leaves the open course as it was.
    if (!m_document.CanCloseForAnotherCourse())
        return CourseOpening::Kept;
    if (!path.empty() && !m_document.OnOpenDocument(path))
        return CourseOpening::Failed;
    // Reached only after a successful open or with an empty path; after a failure the view is not
    // told to read the document.
    m_pView->OnInitialUpdate();
    return CourseOpening::Opened;
}

void CMainFrame::SetCourseTitle(const std::string& title)
{
    m_strCourseTitle = title;
    OnTitleChanged(GetWindowTitle());
}

std::string CMainFrame::GetWindowTitle() const
{
    std::string text = m_document.GetShownTitle();
    // The course title is held in code page 1252 and must be converted before it is joined to the
    // UTF-8 caption.
    const std::string course = platform::Cp1252ToUtf8(m_strCourseTitle);
    if (!course.empty())
        text = text.empty() ? course : text + " - " + course;
    // One line of a title bar: a page caption or course title of any length is cut, with "..."
    // to show it. The cut is made between letters, never inside one's UTF-8 bytes.
    size_t letters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a letter and are not counted, so a two-byte letter
        // counts once.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // The cut falls at the first byte of letter 201. A caption of 200 letters stays whole; one
        // of 201 keeps 200 and gains "...", 203 characters in all.
        if (++letters > kMostTitleCharacters) {
            text.resize(i);
            text += "...";
            break;
        }
    }
    return text;
}

void CMainFrame::PostCommand(UINT id)
{
    m_pView->PostMessage(WM_COMMAND, id, 0);
}

void CMainFrame::CloseFrame()
{
    // The document can veto the closing. Otherwise only the flag is set here, and the window
    // itself is not destroyed.
    if (!m_document.CanCloseFrame())
        return;
    m_bClosed = true;
}

// With a ui the call only asks for a command's state; without one it carries the command out. The
// result says whether the frame dealt with it, and false leaves the id to the next target.
bool CMainFrame::OnCmdMsg(UINT id, CCmdUI* ui)
{
    const bool recentFile = id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4;
    if (ui) {
        if (recentFile) {
            // With two recent files, ID_FILE_MRU_FILE1 and the id after it are enabled, and the
            // third gives 2 < 2, which disables it.
            ui->Enable(id - ID_FILE_MRU_FILE1 < m_document.m_recentFiles.size() ? TRUE : FALSE);
            return true;
        }
        if (id != ID_VIEW_FULLSCREEN)
            return false;
        OnUpdateFullScreen(*ui);
        return true;
    }
    if (recentFile) {
        OnOpenRecentFile(id);
        return true;
    }
    switch (id) {
    case ID_FILE_CLOSE:
    case ID_APP_EXIT:
        CloseFrame();
        return true;
    case ID_APP_HELP:
        OnHelp();
        return true;
    case ID_HELP_FINDER:
    case ID_DEFAULT_HELP:
        OnHelpFinder();
        return true;
    case ID_NEW_FEATURES:
        OnNewFeatures();
        return true;
    case ID_VIEW_TOOLBARS:
        OnToolbars();
        return true;
    case ID_VIEW_STATUS_BAR:
        // The frame makes no status bar, so the toggle finds nothing to show or hide.
        return true;
    case ID_PRODUCT_UPDATE:
        OnUpdateProduct();
        return true;
    case ID_VIEW_FULLSCREEN:
        OnFullScreen();
        return true;
    default:
        return false;
    }
}

std::vector<std::string> CMainFrame::GetRecentFileMenuTexts()
{
    std::vector<std::string> texts;
    const std::vector<std::string>& files = m_document.m_recentFiles;
    // The ids allow four entries, so files beyond the fourth are not listed. The file "/a&b" in
    // first place reads "&1 /a&&b".
    for (size_t i = 0; i < files.size() && i <= ID_FILE_MRU_FILE4 - ID_FILE_MRU_FILE1; ++i) {
        // An ampersand of a path is shown, not taken as the entry's key letter; the path's
        // bytes show as their letters in the program's own text.
        std::string path;
        for (char c : platform::Utf8ToCp1252(files[i]))
            path += c == '&' ? std::string("&&") : std::string(1, c);
        texts.push_back("&" + std::to_string(i + 1) + " " + path);
    }
    return texts;
}

void CMainFrame::OnOpenRecentFile(UINT id)
{
    std::vector<std::string>& files = m_document.m_recentFiles;
    // The subtraction is unsigned: an id below the first one wraps to a huge index and is turned
    // away by the check that follows.
    const size_t index = id - ID_FILE_MRU_FILE1;
    if (index >= files.size())
        return;
    // A copy, since opening a course may change the list, and the erase below needs a value that
    // does not move with the elements.
    const std::string path = files[index];
    // A course kept for its test is no reason to forget the other one.
    if (OpenCourse(path) == CourseOpening::Failed)
        files.erase(std::remove(files.begin(), files.end(), path), files.end());
}

void CMainFrame::SetPageFrame(int width, int height, BOOL limit)
{
    // Only the upper bound is enforced: a width of 1500 becomes 1282, while smaller values pass
    // unchanged.
    m_sizePage.cx = std::min(width, kMaxPageWidth);
    m_sizePage.cy = std::min(height, kMaxPageHeight);
    m_bPageFrame = limit;
    OnSizeLimitsChanged();
}

FrameMetrics CMainFrame::GetFrameMetrics() const
{
    // The fields not assigned here, such as the menu height and the fixed frame sizes, keep the
    // defaults of FrameMetrics.
    const DisplayMetrics& display = GetDisplayMetrics();
    FrameMetrics metrics;
    metrics.captionHeight = display.captionHeight;
    metrics.frameWidth = display.frameWidth;
    metrics.screenWidth = display.screenWidth;
    metrics.screenHeight = display.screenHeight;
    metrics.fullScreenClientWidth = display.screenWidth;
    metrics.fullScreenClientHeight = display.screenHeight - display.captionHeight;
    return metrics;
}

BOOL CMainFrame::GetWorkArea(RECT& area) const
{
    // Without knowledge of panels the whole screen counts as the work area.
    const FrameMetrics metrics = GetFrameMetrics();
    area = RECT{0, 0, metrics.screenWidth, metrics.screenHeight};
    return TRUE;
}

RECT CMainFrame::GetDesktopRect() const
{
    const FrameMetrics metrics = GetFrameMetrics();
    return RECT{0, 0, metrics.screenWidth, metrics.screenHeight};
}

void CMainFrame::AdjustWindowRect(RECT& rect) const
{
    // With the default metrics the top moves up by 3 + 19 + 19 = 41, and the other three sides
    // move out by 3.
    const FrameMetrics metrics = GetFrameMetrics();
    rect.left -= metrics.fixedFrameWidth;
    rect.right += metrics.fixedFrameWidth;
    rect.top -= metrics.fixedFrameHeight + metrics.captionHeight + metrics.menuHeight;
    rect.bottom += metrics.fixedFrameHeight;
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    (void)cx;
    (void)cy;
    // Any type other than restored and maximised, such as minimised, returns without a new layout
    // and keeps the margins.
    if (type == SIZE_RESTORED) {
        m_rectBorder = RECT{0, 0, 0, 0};
    } else if (type == SIZE_MAXIMIZED) {
        if (CKestrinView* view = GetActiveView()) {
            const FrameMetrics metrics = GetFrameMetrics();
            // Tops the sizing border up to 7 pixels: a frame width of 4 gives a margin of 3, and a
            // width of 7 or more gives none.
            const int side = std::max(0, 7 - metrics.frameWidth);
            if (view->GetCourseSettings()->m_bDisplayLarger)
                m_rectBorder = RECT{0, 0, 0, 0};
            else if (theApp().IsPlayerMode())
                m_rectBorder = RECT{side, std::max(0, 22 - metrics.captionHeight), side, 3};
            else
                m_rectBorder = RECT{side, 0, side, 0};
        }
    } else {
        return;
    }
    // The layout reads the border space, so it has to follow the assignment above; the margins are
    // painted once the view has its new place.
    RecalcLayout();
    OnNcPaint();
}

std::vector<RECT> CMainFrame::GetMarginBands(const RECT& client) const
{
    std::vector<RECT> bands;
    const RECT& border = m_rectBorder;
    if (border.left == 0 && border.top == 0 && border.right == 0 && border.bottom == 0)
        return bands;
    // The side bands take the full height and the top and bottom bands fit between them, so no
    // pixel is painted twice. For a client of 100 by 50 with margins of 3, the sides cover 0 to 3
    // and 97 to 100, and the top band runs from 3 to 97.
    const int innerLeft = client.left + border.left;
    const int innerRight = client.right - border.right;
    if (border.left > 0)
        bands.push_back(RECT{client.left, client.top, innerLeft, client.bottom});
    if (border.right > 0)
        bands.push_back(RECT{innerRight, client.top, client.right, client.bottom});
    if (border.top > 0)
        bands.push_back(RECT{innerLeft, client.top, innerRight, client.top + border.top});
    if (border.bottom > 0)
        bands.push_back(RECT{innerLeft, client.bottom - border.bottom, innerRight, client.bottom});
    return bands;
}

COLORREF CMainFrame::GetMarginColor() const
{
    return m_pFullScreenWnd ? RGB(0, 0, 0) : GetButtonFaceColor();
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO& info)
{
    // Full screen takes precedence over the page frame. Its window is larger than the screen, so
    // the tracking limit is raised along with the maximum size.
    if (m_pFullScreenWnd) {
        info.ptMaxSize = POINT{RectWidth(m_rcFullScreen), RectHeight(m_rcFullScreen)};
        info.ptMaxTrackSize = info.ptMaxSize;
        return;
    }
    if (!m_bPageFrame)
        return;
    CKestrinView* view = GetActiveView();
    // The page limit applies only to a course that sets m_bDisplayLarger; in other cases info
    // keeps the defaults it came with.
    if (!view || !view->GetCourseSettings()->m_bDisplayLarger)
        return;
    const FrameMetrics metrics = GetFrameMetrics();
    const int extraHeight = theApp().IsPlayerMode() ? 0 : metrics.menuHeight;
    // Centres the page: a width of 800 on a 1280 screen starts at 240. A page as wide as the
    // screen or wider gives 0 or less, and the default position stands.
    const int x = (metrics.fullScreenClientWidth - m_sizePage.cx) / 2;
    if (x > 0)
        info.ptMaxPosition.x = x;
    const int y =
        (metrics.fullScreenClientHeight - m_sizePage.cy + extraHeight + metrics.captionHeight) / 2;
    if (y > 0)
        info.ptMaxPosition.y = y;
    // Outside player mode the menu's height is added, so that the menu does not take its room from
    // the page.
    info.ptMaxSize = POINT{m_sizePage.cx, m_sizePage.cy + extraHeight};
    info.ptMaxTrackSize = info.ptMaxSize;
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    // A tick that arrives while the hook still runs (inside a modal loop) runs no hook.
    ++m_nTimerDepth;
    if (m_nTimerDepth == 1 && id == m_nTimerId)
        RunPeriodicHook();
    --m_nTimerDepth;
}

void CMainFrame::RunPeriodicHook()
{
    theApp().OnPeriodicHook();
}

void CMainFrame::OnIdleHook()
{
    // Asking keeps the system's view of the program's memory current; the answer is not used.
    struct sysinfo status {};
    sysinfo(&status);
}

void CMainFrame::OnQueryNewPalette()
{
    if (CKestrinView* view = GetActiveView())
        view->SendMessage(WM_QUERYNEWPALETTE, 0, 0);
}

void CMainFrame::OnPaletteChanged()
{
    if (CKestrinView* view = GetActiveView())
        view->SendMessage(WM_PALETTECHANGED, 0, 0);
}

BOOL CMainFrame::OnToolTipText(UINT id, std::string& tip)
{
    // The tip buffer of the tool-tip control holds 80 characters with its end mark, the
    // string buffer 256.
    constexpr size_t kStringLength = 255;
    constexpr size_t kTipLength = 79;
    tip.clear();
    if (id != 0) {
        std::string text;
        // FALSE is returned with the tip already emptied. Id 0 skips the lookup and goes straight
        // to MLGetString with an empty tip.
        if (!LoadFrameString(id, text))
            return FALSE;
        text.resize(std::min(text.size(), kStringLength));
        const size_t lineBreak = text.find('\n');
        if (lineBreak != std::string::npos) {
            // Only the part between the first and second line break is taken. "Switch to full
            // screen mode\nFull Screen Toggle" gives "Full Screen Toggle"; a string without a
            // break leaves the tip empty.
            const size_t end = text.find('\n', lineBreak + 1);
            tip = text.substr(lineBreak + 1,
                              end == std::string::npos ? std::string::npos : end - lineBreak - 1);
        }
    }
    // The length is cut after this call, because the text it returns may be longer than the one
    // passed in.
    tip = MLGetString(id, tip);
    tip.resize(std::min(tip.size(), kTipLength));
    return TRUE;
}

void CMainFrame::OnHelp()
{
    OpenHelpFile(HELP_CONTENTS);
}

void CMainFrame::OnHelpFinder()
{
    OpenHelpFile(HELP_FINDER);
}

void CMainFrame::OnNewFeatures()
{
    RunNewFeaturesDialog();
}

void CMainFrame::OnUpdateProduct()
{
    RunAutoUpdateDialog();
}

namespace {

// The runner is built on first use, so it can be installed even while other static objects are
// still being initialised.
AutoUpdateRunner& InstalledAutoUpdateRunner()
{
    static AutoUpdateRunner runner;
    return runner;
}

} // namespace

AutoUpdateRunner SetAutoUpdateRunner(AutoUpdateRunner runner)
{
    // The old runner is moved out before the slot is overwritten. Handing the returned value back
    // to this function restores it, and an empty runner turns the command off.
    AutoUpdateRunner previous = std::move(InstalledAutoUpdateRunner());
    InstalledAutoUpdateRunner() = std::move(runner);
    return previous;
}

void CMainFrame::RunAutoUpdateDialog()
{
    // An empty std::function throws when called, hence the test.
    if (const AutoUpdateRunner& runner = InstalledAutoUpdateRunner())
        runner();
}

void CMainFrame::OnUpdateFullScreen(CCmdUI& ui) const
{
    ui.Enable(TRUE);
    ui.SetCheck(m_pFullScreenWnd ? 1 : 0);
}

// Toggles the mode. The same command enters and leaves, and m_pFullScreenWnd is the state that the
// other methods read.
void CMainFrame::OnFullScreen()
{
    if (m_pFullScreenWnd) {
        // The sizing border comes back before the placement, so the restored rectangle is applied
        // to a frame of the usual style.
        SetSizingBorder(TRUE);
        SetWindowPlacement(m_wpFullScreenWnd);
        SetWindowPlacement(m_wpFrame);
        m_pFullScreenWnd = nullptr;
        OnSizeLimitsChanged();
        return;
    }
    m_pFullScreenWnd = this;
    m_wpFullScreenWnd = GetWindowPlacement();
    // Saved before the border and the rectangle change, as this is what leaving the mode returns
    // to.
    m_wpFrame = GetWindowPlacement();
    RECT rect;
    RECT work;
    if (GetWorkArea(work)) {
        // The client area covers the whole screen; caption, menu and border lie outside it.
        const FrameMetrics metrics = GetFrameMetrics();
        // Placement rectangles are relative to the work area, so its origin is subtracted: with a
        // panel of 30 at the top of a 1024 high screen, the rectangle runs from -30 to 994.
        rect = RECT{-work.left, -work.top, metrics.screenWidth - work.left, metrics.screenHeight - work.top};
    } else {
        rect = GetDesktopRect();
    }
    SetSizingBorder(FALSE);
    AdjustWindowRect(rect);
    rect.bottom += GetFrameMetrics().borderHeight;
    // Stored before the limits are announced and the window is placed, because OnGetMinMaxInfo
    // answers from it. With the default metrics and no panels it is -3, -41, 1283, 1028.
    m_rcFullScreen = rect;
    WINDOWPLACEMENT placement = m_wpFrame;
    // A frame that was maximised must be shown as normal here, or the rectangle would not take
    // effect.
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = rect;
    OnSizeLimitsChanged();
    SetWindowPlacement(placement);
}

void CMainFrame::EndFullScreen()
{
    // OnFullScreen is a toggle; without this test, ending a mode that is not on would switch it
    // on.
    if (m_pFullScreenWnd)
        OnFullScreen();
}

BOOL CMainFrame::GetFullScreenSize(CMainFrame* window, SIZE& size)
{
    CScopeTrace trace("CMainFrm::GetFullScreenSize()");
    // For a window other than the full-screen one, size is left untouched although the result can
    // still be TRUE, so callers should initialise it.
    if (m_pFullScreenWnd && window == m_pFullScreenWnd) {
        POINT corner{RectWidth(m_rcFullScreen), RectHeight(m_rcFullScreen)};
        window->ScreenToClient(corner);
        size = SIZE{corner.x, corner.y};
    }
    return m_pFullScreenWnd ? TRUE : FALSE;
}

void CMainFrame::NavigateToTocSelection(const std::string& path, int flag)
{
    (void)path;
    // Nothing happens unless the bar is present, visible and set to follow the selection.
    if (!m_pNavigationBar || !m_pNavigationBar->IsWindowVisible() || !m_pNavigationBar->FollowsSelection())
        return;
    // Must come before the two getters below, as it resolves the selection that they report.
    m_pNavigationBar->SelectPage();
    if (CKestrinView* view = GetActiveView())
        view->OnTocSelect(m_pNavigationBar->GetSelectedBook(), m_pNavigationBar->GetSelectedPageIndex(),
                          flag);
}

const std::vector<AcceleratorKey>& FrameAccelerators()
{
    constexpr UINT kBack = 0x08, kEscape = 0x1B, kPageUp = 0x21, kPageDown = 0x22, kInsert = 0x2D,
                   kDelete = 0x2E, kF1 = 0x70, kF3 = 0x72, kF5 = 0x74, kF6 = 0x75, kF7 = 0x76,
                   kF8 = 0x77;
    // The flags stand in the order control, shift, alt, so the first entry is Ctrl+E. Letters are
    // written in upper case because their virtual key codes equal those characters.
    static const std::vector<AcceleratorKey> keys = {
        {true, false, false, 'E', 34186},    {true, false, false, 'N', ID_FILE_NEW},
        {true, false, false, 'O', ID_FILE_OPEN}, {true, false, false, 'P', 57607},
        {true, false, false, 'S', ID_FILE_SAVE}, {true, false, false, 'T', 34187},
        {false, false, true, kBack, 57643},  {false, true, false, kDelete, 57635},
        {false, false, false, kEscape, 32768}, {false, false, false, kF1, 57670},
        {false, true, false, kF1, 57669},    {false, false, false, kF3, 32796},
        {false, false, false, kF5, 34048},   {false, false, false, kF6, 34044},
        {false, true, false, kF6, 57681},    {false, false, false, kF7, 33044},
        {true, false, false, kF8, 34056},    {true, false, false, kInsert, 57634},
        {false, true, false, kInsert, 57637}, {false, false, false, kPageDown, ID_GO_NEXT},
        {false, false, false, kPageUp, ID_GO_PREVIOUS}, {true, false, false, 'Y', 34165},
        {true, false, false, 'Z', 34164},
    };
    return keys;
}

const std::vector<FrameMenuPopup>& FrameMenu()
{
    // An empty pair of braces makes a separator. The text after a tab is only a label; the key
    // works through FrameAccelerators, so both have to be changed together. "Recent File" is the
    // greyed entry shown while the list is empty.
    static const std::vector<FrameMenuPopup> menu = {
        {"&File",
         {{"&New\tCtrl+N", ID_FILE_NEW},
          {"&Open...\tCtrl+O", ID_FILE_OPEN},
          {},
          {"P&rint Setup...", ID_FILE_PRINT_SETUP},
          {},
          {"Recent File", ID_FILE_MRU_FILE1, true},
          {},
          {"E&xit", ID_APP_EXIT}}},
        {"&View", {{"&Toolbars", ID_VIEW_TOOLBARS}, {"&Status Bar", ID_VIEW_STATUS_BAR}}},
        {"&Help",
         {{"&Help Topics", ID_HELP_FINDER},
          {},
          {"&About Corvanta...", ID_APP_ABOUT},
          {"About Windows...", ID_ABOUT_WINDOWS},
          {"Corvanta Update", ID_PRODUCT_UPDATE}}},
    };
    return menu;
}

BOOL LoadFrameString(UINT id, std::string& text)
{
    // An unknown id leaves text as it was.
    switch (id) {
    case ID_VIEW_FULLSCREEN:
        text = "Switch to full screen mode\nFull Screen Toggle";
        return TRUE;
    case ID_NEW_FEATURES:
        text = "Show new feature Tree.";
        return TRUE;
    default:
        return FALSE;
    }
}

// The text must end in a zero byte, which stops each of the loops. A leading '+' is not accepted:
// reading stops there with 0.
int ReadSignedInteger(const char*& text)
{
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (isSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (negative)
        ++text;
    // Unsigned, so that too many digits wrap in a defined way: "4294967296" gives 0.
    uint32_t value = 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // The prefix is consumed even if no hexadecimal digit follows, and the value is then 0.
        text += 2;
        for (;; ++text) {
            const char c = *text;
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<uint32_t>(c - 'A' + 10);
            else
                break;
            value = value * 16 + digit;
        }
    } else {
        for (; *text >= '0' && *text <= '9'; ++text)
            value = value * 10 + static_cast<uint32_t>(*text - '0');
    }
    while (isSpace(*text))
        ++text;
    // The sign is applied in unsigned arithmetic, which also covers the lowest value:
    // "-2147483648" comes out right without a signed overflow. " -0x1F " gives -31 and leaves text
    // past the last blank.
    return static_cast<int>(negative ? 0u - value : value);
}
