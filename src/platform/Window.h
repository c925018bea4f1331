// platform::Window: the light window of a page. Page objects, trackers, markers, buttons and
// question windows derive from it; the whole tree is painted onto one canvas by its host (see
// WindowHost.h) and gets its input from it.
//
// As on the Windows design, the C++ object and the window are two things: a Window object exists
// without a window until Create, and DestroyWindow (or the destructor) ends the window while the
// object lives on. The window tree does not own its windows; the owner of each object does.
// Destroying a window destroys the windows of its children (their objects stay). The base
// destructor ends a window that still exists, but by then the derived part is gone: a class
// that handles OnDestroy calls DestroyWindow in its own destructor.
//
// Coordinates: a window's rectangle is in its parent's client coordinates (a root window's in its
// host's); the client area is the whole window. "Screen" coordinates are the host's coordinates
// plus the host's place on the screen.
//
// Z-order: children are kept top first (GetWindow(GW_CHILD) is the topmost). A new child goes to
// the bottom. Windows with WS_EX_TOPMOST form a band above all other siblings (HWND_TOPMOST and
// HWND_NOTOPMOST of SetWindowPos move windows between the bands).
//
// Messages: input, timers, posted and sent messages all arrive through WindowProc, which calls the
// On... handlers below; override WindowProc for messages of your own and call the base for the
// rest. Everything runs on the thread that created the window; PostMessage (and the free
// platform::PostMessage with a handle) is safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/MessageLoop.h"
#include "platform/WindowTypes.h"

namespace platform {

class Canvas;
class WindowHost;

// A canvas set up for drawing on one window outside painting (GetDC): origin at the window's
// client area, clipped to its visible part. What is drawn reaches the screen when it is released.
class WindowDC {
public:
    ~WindowDC();
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    Canvas& GetCanvas() { return *m_canvas; }
    Canvas* operator->() { return m_canvas; }

private:
    friend class Window;
    WindowDC() = default;
    Canvas* m_canvas = nullptr;
    std::unique_ptr<Canvas> m_scratch; // without a host: drawing goes nowhere
    WindowHost* m_host = nullptr;
    RECT m_hostRect{};
    int m_savedState = 0;
};

class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window in the parent (null: a root window, to be given to a host) at the
    // rectangle. Fails (FALSE) when the window already exists. OnCreate returning -1 fails it.
    BOOL Create(Window* parent, const RECT& rect, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = 0,
                DWORD exStyle = 0, const std::string& className = std::string(),
                const std::string& text = std::string());
    // Ends the window and its children's windows: timers killed, focus and capture dropped,
    // taken out of the tree. Does nothing without a window.
    void DestroyWindow();

    HWND GetSafeHwnd() const { return m_hWnd; }
    bool IsWindow() const { return m_hWnd != nullptr; }
    // The live window of a handle, or null. Use on the window's own thread.
    static Window* FromHandle(HWND hwnd);

    // Tree.
    Window* GetParent() const { return m_pParent; }
    Window* GetRoot();
    Window* GetTopWindow() const { return m_children.empty() ? nullptr : m_children.front(); }
    Window* GetWindow(UINT relation) const;
    const std::vector<Window*>& GetChildren() const { return m_children; } // top first
    bool IsChild(const Window* descendant) const;
    Window* GetDlgItem(UINT id) const;
    UINT GetDlgCtrlID() const { return m_nId; }
    void SetDlgCtrlID(UINT id) { m_nId = id; }
    const std::string& GetClassName() const { return m_className; }
    const std::string& GetWindowText() const { return m_text; }
    void SetWindowText(const std::string& text);

    // Styles.
    DWORD GetStyle() const { return m_style; }
    DWORD GetExStyle() const { return m_exStyle; }
    BOOL ModifyStyle(DWORD remove, DWORD add);
    BOOL ModifyStyleEx(DWORD remove, DWORD add);

    // Placement.
    RECT GetWindowRectInParent() const { return m_rect; }
    void GetClientRect(RECT* rect) const;
    RECT GetClientRect() const;
    void GetWindowRect(RECT* screenRect) const;
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    void BringWindowToTop() { SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    // The window's client origin in its root window's coordinates.
    POINT OffsetInRoot() const;

    // Visibility and enabling. ShowWindow returns whether the window was visible before.
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const; // this window and every ancestor have WS_VISIBLE
    BOOL EnableWindow(BOOL enable); // returns whether it was disabled before
    BOOL IsWindowEnabled() const { return (m_style & WS_DISABLED) == 0; }

    // Painting. Invalidation asks the host to repaint that part of the tree (back to front, so
    // whatever lies under a transparent window is drawn first).
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow(); // paints what is invalid now
    std::unique_ptr<WindowDC> GetDC();

    // Paints this window and its visible children onto a canvas whose origin is this window's
    // client origin, limited to the dirty rectangle (client coordinates).
    void PaintTree(Canvas& canvas, const RECT& dirty);
    // A painter that draws over the window's own painting and under its children whenever the
    // window paints (a transition shows the frame it reached). Returns a token for
    // RemovePaintOverlay; the overlays go with the window.
    uint64_t AddPaintOverlay(std::function<void(Canvas&)> paint);
    void RemovePaintOverlay(uint64_t token);

    // Hit testing. ChildWindowFromPoint looks at the immediate children only (client coordinates
    // of this window); WindowFromPoint finds the deepest visible, enabled window that does not
    // answer HTTRANSPARENT, or this window itself, or null when the point is outside.
    Window* ChildWindowFromPoint(POINT point, UINT flags = CWP_ALL) const;
    Window* WindowFromPoint(POINT clientPoint);

    // Focus and capture (per thread).
    Window* SetFocus(); // returns the window that had the focus
    static Window* GetFocus();
    Window* SetCapture(); // returns the window that had the capture
    static BOOL ReleaseCapture();
    static Window* GetCapture();
    BOOL TrackMouseEvent(DWORD flags, DWORD hoverMs = HOVER_DEFAULT);

    // The pointer shape this window shows by default, and its tool-tip text.
    void SetClassCursor(Cursor cursor) { m_cursor = cursor; }
    Cursor GetClassCursor() const { return m_cursor; }
    void SetToolTipText(const std::string& text);
    const std::string& GetToolTipText() const { return m_toolTip; }

    // Timers and messages.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    // A timer of this window whose ticks call `onTick` instead of arriving as WM_TIMER, for a
    // helper that draws on the window without being its class (a transition). It dies with the
    // window like any timer; KillTimer or a plain SetTimer of the id ends it.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, std::function<void()> onTick);
    BOOL KillTimer(UINT_PTR id);
    // The loop's delivery of a tick: the timer's own call, or WM_TIMER.
    void DeliverTimer(UINT_PTR id);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends to every child, top first.
    void SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep = TRUE);

    // The message procedure: calls the handlers below; DefWindowProc answers the rest.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The host that shows this window's tree (set on the root), or null.
    WindowHost* GetHost();

protected:
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    virtual void OnSize(UINT type, int cx, int cy) {}
    virtual void OnMove(int x, int y) {}
    // The window is about to be moved or resized to `next` (parent coordinates), which it may
    // change (WM_WINDOWPOSCHANGING).
    virtual void OnWindowPosChanging(RECT& next, UINT flags) {}
    virtual void OnShowWindow(BOOL show, UINT status) {}
    virtual void OnEnable(BOOL enable) {}
    // Fills the background before OnPaint; the default fills nothing (the window is see-through
    // until it paints). Return TRUE when the background was drawn.
    virtual BOOL OnEraseBkgnd(Canvas& canvas) { return FALSE; }
    // Draws the window; the canvas's origin is the client origin and it is clipped to the part
    // to repaint. Children are painted afterwards, over it.
    virtual void OnPaint(Canvas& canvas) {}
    virtual int OnNcHitTest(POINT screenPoint) { return HTCLIENT; }

    virtual void OnLButtonDown(UINT flags, POINT point) {}
    virtual void OnLButtonUp(UINT flags, POINT point) {}
    virtual void OnLButtonDblClk(UINT flags, POINT point) {}
    virtual void OnRButtonDown(UINT flags, POINT point) {}
    virtual void OnRButtonUp(UINT flags, POINT point) {}
    virtual void OnRButtonDblClk(UINT flags, POINT point) {}
    virtual void OnMButtonDown(UINT flags, POINT point) {}
    virtual void OnMButtonUp(UINT flags, POINT point) {}
    virtual void OnMouseMove(UINT flags, POINT point) {}
    // delta in WHEEL_DELTA steps; the point is in screen coordinates, as on the Windows design.
    virtual BOOL OnMouseWheel(UINT flags, short delta, POINT screenPoint) { return FALSE; }
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseHover(UINT flags, POINT point) {}
    virtual void OnContextMenu(Window* window, POINT screenPoint) {}

    virtual void OnKeyDown(UINT key, UINT repeatCount, UINT flags) {}
    virtual void OnKeyUp(UINT key, UINT repeatCount, UINT flags) {}
    virtual void OnChar(UINT character, UINT repeatCount, UINT flags) {}
    virtual void OnSetFocus(Window* oldWindow) {}
    virtual void OnKillFocus(Window* newWindow) {}
    virtual void OnCaptureChanged(Window* window) {}
    // Chooses the pointer shape over `window` (this or a child). The default asks the parent
    // first; when it declines, this window's class cursor is set for itself.
    virtual BOOL OnSetCursor(Window* window, UINT hitTest, UINT message);

    virtual void OnTimer(UINT_PTR id) {}
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) { return FALSE; }
    // The default destroys the window.
    virtual void OnClose() { DestroyWindow(); }

private:
    friend class WindowHost;

    void PlaceInZOrder(HWND insertAfter);
    void DestroyRecursive();
    Window* FindDeepest(POINT clientPoint);

    HWND m_hWnd = nullptr;
    Window* m_pParent = nullptr;
    std::vector<Window*> m_children; // top first
    WindowHost* m_pHost = nullptr;   // on a root window only
    MessageLoop* m_pLoop = nullptr;
    RECT m_rect{};
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    UINT m_nId = 0;
    std::string m_className;
    std::string m_text;
    std::string m_toolTip;
    Cursor m_cursor = Cursor::Arrow;
    std::map<UINT_PTR, std::function<void()>> m_timerCalls;
    std::vector<std::pair<uint64_t, std::function<void(Canvas&)>>> m_overlays;
};

} // namespace platform
