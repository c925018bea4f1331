/*
 * Gives the main frame's logic its wx window: a top-level frame with menu and accelerators, around
 * a scroller that holds the panel showing the view. FrameWx receives the wx events and passes them
 * to its MainFrameWindow, and menu choices become posted commands through one id table shared with
 * the accelerators. Either side can end first: a closing window calls FrameGone, which clears the
 * window pointers, while the destructor detaches a window that is still there. That is why
 * m_pFrame and m_owner are tested before use.
 */
#include "app/ui/MainFrameWindow.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "app/AppCommands.h"
#include "app/KestrinApp.h"
#include "platform/KeyState.h"
#include "platform/ModalDialogs.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxLoopDriver.h"
#include "platform/ui/WxText.h"
#include "storage/ui/DiagnosticDialogs.h"
#include "storage/ui/MenuTranslationWx.h"

namespace {

// Translates the virtual key codes of the accelerator list. Function keys are consecutive in both
// sets, so 0x74 gives WXK_F1 + 4, which is F5. Letters and digits have the same code in both and
// pass through unchanged.
int WxKeyOf(UINT virtualKey)
{
    switch (virtualKey) {
    case 0x08: return WXK_BACK;
    case 0x1B: return WXK_ESCAPE;
    case 0x21: return WXK_PAGEUP;
    case 0x22: return WXK_PAGEDOWN;
    case 0x2D: return WXK_INSERT;
    case 0x2E: return WXK_DELETE;
    default:
        if (virtualKey >= 0x70 && virtualKey <= 0x7B)
            return WXK_F1 + static_cast<int>(virtualKey - 0x70);
        return static_cast<int>(virtualKey);
    }
}

// wx menu ids stay below 0x7FFF while the commands reach 57681: each command gets a small wx
// id of its own for the whole run.
std::vector<UINT>& CommandsByWxId()
{
    // A command's place in this list is its wx id, so entries are only appended; removing or
    // reordering one would send existing menu items to other commands.
    static std::vector<UINT> commands;
    return commands;
}

// The wx id of a command that has one, or wxID_NONE.
int FindWxId(UINT command)
{
    const std::vector<UINT>& commands = CommandsByWxId();
    const auto it = std::find(commands.begin(), commands.end(), command);
    // Ids start at 1: the command at index 0 gets id 1, which leaves 0 free to mean no command.
    return it == commands.end() ? wxID_NONE : static_cast<int>(it - commands.begin()) + 1;
}

// Registers the command on first use and returns the same id afterwards, so a menu item and its
// accelerator share one. With four commands listed, a new one becomes id 5.
int WxIdOf(UINT command)
{
    const int known = FindWxId(command);
    if (known != wxID_NONE)
        return known;
    std::vector<UINT>& commands = CommandsByWxId();
    commands.push_back(command);
    return static_cast<int>(commands.size());
}

UINT CommandOfWxId(int id)
{
    const std::vector<UINT>& commands = CommandsByWxId();
    // The reverse of WxIdOf: id 1 reads index 0. Separators and foreign ids outside the list give
    // 0, which the callers take as no command. The lower bound is tested first so that a negative
    // id does not reach the cast.
    return id >= 1 && static_cast<size_t>(id) <= commands.size() ? commands[static_cast<size_t>(id) - 1] : 0;
}

wxString FromCp1252(const std::string& text)
{
    return platform::WxFromCourseText(text);
}

RECT RectOf(const wxRect& rect)
{
    // wxRect names the last pixel inside, RECT the first one outside. A rectangle at x 10 with
    // width 100 has GetRight 109 and becomes right 110, from which WxRectOf gets the width 100
    // back.
    return RECT{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
}

wxRect WxRectOf(const RECT& rect)
{
    return wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The wx side of the frame. wx owns this object and deletes it some time after Destroy, so it can
// outlive its MainFrameWindow; m_owner is null from then on and the handlers do without it.
class FrameWx : public wxFrame {
public:
    explicit FrameWx(MainFrameWindow* owner)
        : wxFrame(nullptr, wxID_ANY, L"Corvanta", wxDefaultPosition, wxSize(820, 640)), m_owner(owner)
    {
        Bind(wxEVT_CLOSE_WINDOW, &FrameWx::OnCloseEvent, this);
        Bind(wxEVT_MENU, &FrameWx::OnMenu, this);
        Bind(wxEVT_UPDATE_UI, &FrameWx::OnUpdateUi, this);
        Bind(wxEVT_SIZE, &FrameWx::OnSizeEvent, this);
        Bind(wxEVT_MAXIMIZE, &FrameWx::OnMaximizeEvent, this);
        Bind(wxEVT_PAINT, &FrameWx::OnPaintEvent, this);
        Bind(wxEVT_MENU_OPEN, &FrameWx::OnMenuOpen, this);
        Bind(wxEVT_CHAR_HOOK, &FrameWx::OnCharHook, this);
    }
    void Detach() { m_owner = nullptr; }

private:
    void OnCloseEvent(wxCloseEvent& event)
    {
        // Closed from the window's title bar while a drag or the size indicator runs its loop
        // (a dialog's loop keeps the title bar from the frame), the view would go from under
        // that loop's caller: the close comes as the command Exit, which waits for the loop.
        if (m_owner && event.CanVeto() && platform::GetModalDialogDepth() > 0) {
            event.Veto();
            m_owner->PostCommand(ID_APP_EXIT);
            return;
        }
        // The document is asked only when the close can be refused; a forced close goes ahead
        // regardless.
        if (m_owner && event.CanVeto() && !m_owner->GetDocument().CanCloseFrame()) {
            event.Veto();
            return;
        }
        if (m_owner) {
            m_owner->FrameGone();
            // The toolkit deletes the window at its next idle time and, being the last window,
            // leaves it on the screen till then: a second close (the close box pressed again)
            // finds the frame's logic already gone.
            m_owner = nullptr;
            Hide();
        }
        Destroy();
    }
    // Menu items and accelerators post their command without a sender, so the update
    // handlers decide.
    void OnMenu(wxCommandEvent& event)
    {
        if (m_owner)
            if (const UINT command = CommandOfWxId(event.GetId()))
                m_owner->PostCommand(command);
    }
    void OnUpdateUi(wxUpdateUIEvent& event)
    {
        const UINT command = CommandOfWxId(event.GetId());
        if (!m_owner || !command)
            return;
        // The router answers for menu items here, so enabling is decided by the same handlers that
        // carry out the command.
        const CCmdUI state = m_owner->GetRouter().QueryState(command);
        event.Enable(state.m_bEnabled);
        if (state.m_nCheck)
            event.Check(true);
        // The item's text is replaced only if the handler set one; otherwise the text it already
        // has stays.
        if (state.m_bTextSet)
            event.SetText(FromCp1252(state.m_strText));
    }
    void OnSizeEvent(wxSizeEvent&)
    {
        // The event is not skipped: the frame's default handling would stretch its only child over
        // the whole client area and cover the margins that RecalcLayout leaves.
        if (m_owner)
            m_owner->FrameSized();
    }
    void OnMaximizeEvent(wxMaximizeEvent& event)
    {
        if (m_owner)
            m_owner->FrameSized();
        event.Skip();
    }
    void OnPaintEvent(wxPaintEvent&)
    {
        // The paint DC has to be created in each paint event, even with no owner left to draw, so
        // that the system regards the area as painted.
        wxPaintDC dc(this);
        if (m_owner)
            m_owner->PaintMargins(dc);
    }

    // Keys reach the view's pre-translation before any accelerator: a function button's hot key
    // is taken there and goes no further.
    void OnCharHook(wxKeyEvent& event)
    {
        const UINT key = platform::WindowHostPanel::VirtualKeyFromWx(event.GetKeyCode());
        // With Alt held, the key arrives as a system key, as a Windows message would report it.
        const UINT message = event.AltDown() ? WM_SYSKEYDOWN : WM_KEYDOWN;
        // A key without a virtual code, or one the view does not take, is skipped on to the
        // accelerators and the focused window.
        if (m_owner && key && m_owner->PreTranslateKey(message, key))
            return;
        event.Skip();
    }

    // The recent-file entries stand where "Recent File" stands in the template.
    void OnMenuOpen(wxMenuEvent& event)
    {
        event.Skip();
        wxMenu* menu = event.GetMenu();
        if (!m_owner || !menu)
            return;
        int position = -1;
        // Going backwards keeps the positions still to be visited valid while items are deleted,
        // and leaves the lowest one in position. Entries at 5, 6 and 7 go in the order 7, 6, 5,
        // and the new ones are inserted from 5.
        for (size_t i = menu->GetMenuItemCount(); i-- > 0;) {
            wxMenuItem* item = menu->FindItemByPosition(i);
            const UINT command = CommandOfWxId(item->GetId());
            if (command >= ID_FILE_MRU_FILE1 && command <= ID_FILE_MRU_FILE4) {
                position = static_cast<int>(i);
                menu->Destroy(item);
            }
        }
        // A menu without recent-file entries is left as it is.
        if (position < 0)
            return;
        const std::vector<std::string> texts = m_owner->GetRecentFileMenuTexts();
        // The disabled placeholder carries the first recent-file id, so the next opening finds the
        // place again even after an empty list.
        if (texts.empty()) {
            menu->Insert(static_cast<size_t>(position), WxIdOf(ID_FILE_MRU_FILE1), L"Recent File");
            menu->Enable(WxIdOf(ID_FILE_MRU_FILE1), false);
            return;
        }
        // The ids count up from the first recent-file command. The loop above removes only ids up
        // to ID_FILE_MRU_FILE4, so the list must hold at most four texts.
        for (size_t i = 0; i < texts.size(); ++i)
            menu->Insert(static_cast<size_t>(position) + i, WxIdOf(ID_FILE_MRU_FILE1 + static_cast<UINT>(i)),
                         FromCp1252(texts[i]));
    }

    MainFrameWindow* m_owner;
};

// Builds the bar from the frame's menu description, where a command of 0 marks a separator. Items
// get their wx ids through WxIdOf, and the frame takes ownership of the bar in SetMenuBar.
wxMenuBar* MakeMenuBar()
{
    auto* bar = new wxMenuBar;
    for (const FrameMenuPopup& popup : FrameMenu()) {
        auto* menu = new wxMenu;
        for (const FrameMenuItem& item : popup.items) {
            if (!item.command) {
                menu->AppendSeparator();
                continue;
            }
            const int id = WxIdOf(item.command);
            menu->Append(id, FromCp1252(item.text));
            // This is only the starting state; OnUpdateUi sets it anew from the router.
            if (item.greyed)
                menu->Enable(id, false);
        }
        bar->Append(menu, FromCp1252(popup.text));
    }
    return bar;
}

} // namespace

MainFrameWindow::MainFrameWindow() : m_pDriver(std::make_unique<platform::WxLoopDriver>())
{
    // The frame is a bare pointer because wx deletes top-level windows itself after Destroy.
    auto* frame = new FrameWx(this);
    m_pFrame = frame;
    frame->SetMenuBar(MakeMenuBar());
    // Each call wraps the bar that is there at that moment, and replaces the previous wrapper, so
    // the returned pointer is good only until the next call. Once the menu is removed or the frame
    // gone, it is null. Both callbacks capture this object, so the destructor has to withdraw
    // them.
    SetMainMenuAccess({[this]() -> CTranslatableMenu* {
                           wxMenuBar* bar = m_pFrame ? m_pFrame->GetMenuBar() : nullptr;
                           m_pMenuTexts = bar ? std::make_unique<CWxMenuBarTexts>(bar, CommandOfWxId) : nullptr;
                           return m_pMenuTexts.get();
                       },
                       [this] {
                           if (m_pFrame)
                               m_pFrame->Refresh();
                       }});
    std::vector<wxAcceleratorEntry> entries;
    for (const AcceleratorKey& key : FrameAccelerators()) {
        int flags = wxACCEL_NORMAL;
        if (key.control)
            flags |= wxACCEL_CTRL;
        if (key.shift)
            flags |= wxACCEL_SHIFT;
        if (key.alt)
            flags |= wxACCEL_ALT;
        // Using WxIdOf here makes a shortcut arrive in OnMenu just like the menu item of the same
        // command.
        entries.emplace_back(flags, WxKeyOf(key.virtualKey), WxIdOf(key.command));
    }
    frame->SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
    // The scroller fills the area inside the margins and the panel lies within it. The bars stay
    // hidden until SetViewScrollArea asks for them.
    m_pScroller = new wxScrolledWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    m_pScroller->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
    m_pPanel = new platform::WindowHostPanel(m_pScroller);
    // Only Shift, Control and Alt are looked up; other keys read as not pressed. The reader
    // captures nothing, so it does not depend on this object's lifetime.
    platform::SetKeyStateReader([](int key) {
        switch (key) {
        case VK_SHIFT: return wxGetKeyState(WXK_SHIFT);
        case VK_CONTROL: return wxGetKeyState(WXK_CONTROL);
        case VK_MENU: return wxGetKeyState(WXK_ALT);
        default: return false;
        }
    });
    m_pPanel->SetRoot(&GetView());
    // Always on Top switches the frame's stay-on-top style both ways.
    GetView().m_setTopmost = [this](BOOL topmost) {
        if (!m_pFrame)
            return;
        const long style = m_pFrame->GetWindowStyleFlag();
        m_pFrame->SetWindowStyleFlag(topmost ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP);
    };
    // Until FrameSized records a later one, the rectangle at creation serves as the restored
    // position.
    m_rectRestored = RectOf(frame->GetRect());
    RecalcLayout();
    OnTitleChanged(GetWindowTitle());
}

MainFrameWindow::~MainFrameWindow()
{
    // The menu callbacks capture this object, so they go first.
    SetMainMenuAccess({});
    if (m_pFrame) {
        // The panel and frame outlive this object until wx deletes them, so both have to let go of
        // the view and the owner here. After FrameGone m_pFrame is null and this is skipped.
        m_pPanel->SetRoot(nullptr);
        static_cast<FrameWx*>(m_pFrame)->Detach();
        // wx deletes the window only at its next idle time; it leaves the screen now.
        m_pFrame->Hide();
        m_pFrame->Destroy();
    }
}

void MainFrameWindow::FrameGone()
{
    // The view's window goes before the reset: its destruction sends the course's final
    // report, which needs the books that the reset deletes.
    GetView().DestroyWindow();
    GetView().ResetCourse();
    // The panel lets go of the view, then the pointers are cleared, which turns later calls into
    // no-ops or base-class answers. The windows are not deleted here: OnCloseEvent destroys the
    // frame, and its children go with it.
    m_pPanel->SetRoot(nullptr);
    m_pFrame = nullptr;
    m_pPanel = nullptr;
    m_pScroller = nullptr;
}

void MainFrameWindow::RemoveMenu()
{
    if (m_pFrame && m_pFrame->GetMenuBar()) {
        // The accelerators stay with the frame; only the bar goes.
        wxMenuBar* bar = m_pFrame->GetMenuBar();
        // SetMenuBar(nullptr) only detaches the bar and gives its ownership back, so it has to be
        // deleted here.
        m_pFrame->SetMenuBar(nullptr);
        delete bar;
    }
}

BOOL MainFrameWindow::DeleteMenuItem(UINT command)
{
    wxMenuBar* bar = m_pFrame ? m_pFrame->GetMenuBar() : nullptr;
    // FindWxId is used so that asking for an unknown command does not register a new id.
    const int id = FindWxId(command);
    if (!bar || id == wxID_NONE)
        return FALSE;
    wxMenu* menu = nullptr;
    // FindItem also searches submenus and reports the menu that really holds the item; that menu
    // must be the one to destroy it.
    wxMenuItem* item = bar->FindItem(id, &menu);
    if (!item || !menu)
        return FALSE;
    menu->Destroy(item);
    return TRUE;
}

void MainFrameWindow::ShowMaximized()
{
    if (!m_pFrame)
        return;
    m_pFrame->Show();
    m_pFrame->Maximize();
    m_pPanel->SetFocus();
}

void MainFrameWindow::MakeTopmost()
{
    if (m_pFrame)
        m_pFrame->SetWindowStyleFlag(m_pFrame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
}

void MainFrameWindow::CloseFrame()
{
    // This close can be vetoed, so it passes through OnCloseEvent and the document may refuse it.
    if (m_pFrame)
        m_pFrame->Close();
}

void MainFrameWindow::OnTitleChanged(const std::string& title)
{
    // An empty title falls back to the program's name.
    if (m_pFrame)
        m_pFrame->SetTitle(platform::WxFromUtf8(title.empty() ? std::string("Corvanta") : title));
}

void MainFrameWindow::FrameSized()
{
    if (!m_pFrame)
        return;
    // The restored rectangle is recorded only in the plain state. Minimised, maximised or full
    // screen, the last plain one is kept, and GetWindowPlacement hands it out.
    UINT type = SIZE_RESTORED;
    if (m_pFrame->IsIconized())
        type = SIZE_MINIMIZED;
    else if (m_pFrame->IsMaximized())
        type = SIZE_MAXIMIZED;
    else if (!m_pFrame->IsFullScreen())
        m_rectRestored = RectOf(m_pFrame->GetRect());
    const wxSize client = m_pFrame->GetClientSize();
    OnSize(type, client.GetWidth(), client.GetHeight());
    // The other size types keep the margins, but the view still follows the client area.
    if (type == SIZE_MINIMIZED)
        RecalcLayout();
}

void MainFrameWindow::PaintMargins(wxDC& dc) const
{
    if (!m_pFrame)
        return;
    const RECT client = RectOf(wxRect(wxPoint(0, 0), m_pFrame->GetClientSize()));
    const COLORREF color = GetMarginColor();
    // Without a pen the bands are filled with the margin colour and get no outline.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(GetRValue(color), GetGValue(color), GetBValue(color))));
    for (const RECT& band : GetMarginBands(client))
        dc.DrawRectangle(WxRectOf(band));
}

void MainFrameWindow::RecalcLayout()
{
    // The panel pointer is set after the scroller's and both are cleared together, so this test
    // covers the scroller too. A size event may come before either exists.
    if (!m_pFrame || !m_pPanel)
        return;
    const RECT& border = GetBorderSpace();
    const wxSize client = m_pFrame->GetClientSize();
    // An 800-pixel client with borders of 10 and 20 leaves 770. Margins wider than the window give
    // 0, since wx would read -1 as a default size.
    const wxSize area(std::max(0, client.GetWidth() - border.left - border.right),
                      std::max(0, client.GetHeight() - border.top - border.bottom));
    m_pScroller->SetSize(border.left, border.top, area.x, area.y);
    if (m_bScrollBars) {
        m_pScroller->SetVirtualSize(m_sizeScroll.cx, m_sizeScroll.cy);
        // The panel is at least as big as the visible area: in 770 pixels, a page of 1000 gets
        // 1000 and a page of 500 gets 770.
        m_pPanel->SetSize(0, 0, std::max<int>(m_sizeScroll.cx, area.x), std::max<int>(m_sizeScroll.cy, area.y));
    } else {
        m_pScroller->SetVirtualSize(area);
        m_pPanel->SetSize(0, 0, area.x, area.y);
    }
}

SIZE MainFrameWindow::GetViewClientSize() const
{
    if (!m_pScroller)
        return CMainFrame::GetViewClientSize();
    // This is the scroller's outer size, so it does not shrink when scroll bars appear.
    const wxSize size = m_pScroller->GetSize();
    return SIZE{size.x, size.y};
}

void MainFrameWindow::SetViewScrollArea(SIZE total, BOOL bars)
{
    // The values are stored before the window is tested.
    m_sizeScroll = total;
    m_bScrollBars = bars;
    if (!m_pScroller)
        return;
    // One pixel per scroll unit makes the positions in ScrollViewBy plain pixels; a rate of 0
    // turns scrolling off.
    m_pScroller->SetScrollRate(bars ? 1 : 0, bars ? 1 : 0);
    const wxScrollbarVisibility shown = bars ? wxSHOW_SB_DEFAULT : wxSHOW_SB_NEVER;
    m_pScroller->ShowScrollbars(shown, shown);
    RecalcLayout();
    m_pPanel->Refresh(false);
}

void MainFrameWindow::ScrollViewBy(int dx, int dy, BOOL absolute)
{
    if (!m_pScroller || !m_bScrollBars)
        return;
    int x = 0, y = 0;
    m_pScroller->GetViewStart(&x, &y);
    // An absolute call knows two targets, both at the left edge: INT32_MAX in dy means the bottom,
    // and other values the top. The full height is more than can be scrolled, and wx limits it to
    // the last position.
    if (absolute) {
        x = 0;
        y = dy == INT32_MAX ? m_sizeScroll.cy : 0;
    } else {
        x += dx;
        y += dy;
    }
    // From 100, a step of -150 gives -50 and is raised to 0. The clamp matters because Scroll
    // takes -1 as leaving that direction unchanged.
    m_pScroller->Scroll(std::max(0, x), std::max(0, y));
}

void MainFrameWindow::OnNcPaint()
{
    if (m_pFrame) {
        // Refresh only marks the window for painting; Update has it painted before this returns.
        m_pFrame->Refresh();
        m_pFrame->Update();
    }
}

FrameMetrics MainFrameWindow::GetFrameMetrics() const
{
    FrameMetrics metrics = CMainFrame::GetFrameMetrics();
    // A metric the window system does not know keeps the classic value.
    auto take = [this](wxSystemMetric which, int& value) {
        // GetMetric answers -1 for a metric it does not have, so only positive values replace the
        // base class's.
        const int known = wxSystemSettings::GetMetric(which, m_pFrame);
        if (known > 0)
            value = known;
    };
    take(wxSYS_CAPTION_Y, metrics.captionHeight);
    take(wxSYS_FRAMESIZE_X, metrics.frameWidth);
    take(wxSYS_MENU_Y, metrics.menuHeight);
    take(wxSYS_BORDER_Y, metrics.borderHeight);
    take(wxSYS_SCREEN_X, metrics.screenWidth);
    take(wxSYS_SCREEN_Y, metrics.screenHeight);
    RECT work;
    if (GetWorkArea(work)) {
        metrics.fullScreenClientWidth = work.right - work.left;
        // The caption height has to be read before this: a work area 1040 high with a caption of
        // 30 leaves 1010.
        metrics.fullScreenClientHeight = work.bottom - work.top - metrics.captionHeight;
    }
    return metrics;
}

BOOL MainFrameWindow::GetWorkArea(RECT& area) const
{
    const int index = m_pFrame ? wxDisplay::GetFromWindow(m_pFrame) : wxNOT_FOUND;
    // Without a frame, or with one on no display, the first display is used. On failure area stays
    // untouched.
    const wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
    if (!display.IsOk())
        return FALSE;
    const wxRect client = display.GetClientArea();
    if (client.IsEmpty())
        return FALSE;
    area = RectOf(client);
    return TRUE;
}

RECT MainFrameWindow::GetDesktopRect() const
{
    const wxDisplay display(0u);
    // This is the whole first display, including the parts that GetWorkArea leaves out for task
    // bars.
    return display.IsOk() ? RectOf(display.GetGeometry()) : CMainFrame::GetDesktopRect();
}

COLORREF MainFrameWindow::GetButtonFaceColor() const
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return RGB(face.Red(), face.Green(), face.Blue());
}

void MainFrameWindow::ScreenToClient(POINT& point) const
{
    if (!m_pFrame)
        return;
    const wxPoint client = m_pFrame->ScreenToClient(wxPoint(point.x, point.y));
    point = POINT{client.x, client.y};
}

WINDOWPLACEMENT MainFrameWindow::GetWindowPlacement() const
{
    WINDOWPLACEMENT placement;
    // Even for a maximised or minimised window this is the last plain rectangle, so a placement
    // saved now can bring that size back later.
    placement.rcNormalPosition = m_rectRestored;
    if (m_pFrame && m_pFrame->IsIconized())
        placement.showCmd = SW_SHOWMINIMIZED;
    else if (m_pFrame && m_pFrame->IsMaximized())
        placement.showCmd = SW_SHOWMAXIMIZED;
    return placement;
}

void MainFrameWindow::SetWindowPlacement(const WINDOWPLACEMENT& placement)
{
    if (!m_pFrame)
        return;
    // A desktop of this system keeps a window's caption on the screen, so the rectangle that
    // pushes caption, menu and border off the screen becomes the window system's full screen.
    if (IsFullScreen() && SameRect(placement.rcNormalPosition, GetFullScreenRect())) {
        m_pFrame->ShowFullScreen(true, wxFULLSCREEN_ALL);
        return;
    }
    // Full screen and maximised are left first, so that SetSize acts on a plain window. Size comes
    // before the new state, which gives a later restore the requested rectangle to return to.
    if (m_pFrame->IsFullScreen())
        m_pFrame->ShowFullScreen(false);
    if (m_pFrame->IsMaximized())
        m_pFrame->Maximize(false);
    m_pFrame->SetSize(WxRectOf(placement.rcNormalPosition));
    if (placement.showCmd == SW_SHOWMAXIMIZED)
        m_pFrame->Maximize(true);
    else if (placement.showCmd == SW_SHOWMINIMIZED)
        m_pFrame->Iconize(true);
}

// The leading :: picks the free function of this name; without it the method would call itself.
void MainFrameWindow::RunNewFeaturesDialog()
{
    ::RunNewFeaturesDialog(m_pFrame);
}

void MainFrameWindow::OnSizeLimitsChanged()
{
    if (!m_pFrame)
        return;
    // The window system's own limits stand wherever the frame sets none. It has no maximised
    // position to give, so the page-sized window is not centred by this.
    constexpr int kUnset = -1;
    MINMAXINFO info;
    // Both sizes start at -1 so that a value OnGetMinMaxInfo did not write can be told apart. If
    // the track width is still -1, wxDefaultSize lifts the limit; the width alone decides, so a
    // handler that sets a limit has to fill in both x and y.
    info.ptMaxSize = info.ptMaxTrackSize = POINT{kUnset, kUnset};
    OnGetMinMaxInfo(info);
    if (info.ptMaxTrackSize.x == kUnset)
        m_pFrame->SetMaxSize(wxDefaultSize);
    else
        m_pFrame->SetMaxSize(wxSize(info.ptMaxTrackSize.x, info.ptMaxTrackSize.y));
}
