/*
 * Implements the window tree: creation and teardown, z-order, placement, painting, hit testing,
 * focus, timers and message dispatch. A process-wide table maps handles to live windows and their
 * loops, so code that calls out to handlers can keep a handle and look it up again afterwards,
 * since a handler may have destroyed windows. Most changes of state are reported to the virtual
 * handlers through WindowProc. Repaint requests climb to the host found at the root, and PaintTree
 * walks back down with the canvas. Focus and capture are kept in the message loop as handles, not
 * in the windows.
 */
#include "platform/Window.h"

#include <algorithm>
#include <utility>
#include <mutex>
#include <unordered_map>

#include "platform/Canvas.h"
#include "platform/WindowHost.h"

namespace platform {

namespace {

// Live windows by handle, so that a handle held by anyone (a worker, a posted message, a page
// object that outlived its neighbour) leads to the window only while it exists.
struct HandleTable {
    // Guards both the map and the serial counter. It is held for a lookup or an update only, never
    // while a handler runs, so it protects the table and not the Window a lookup returned.
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::pair<Window*, MessageLoop*>> windows;
    uintptr_t next = 0x10000; // clear of the special insert-after values
};

// A function-local static is built on first use, so the table is ready even for a window created
// while other globals are still being initialised.
HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

} // namespace

namespace detail {
// Gives a thread the loop behind a handle without touching the Window itself. Null means that the
// window is gone or never existed.
MessageLoop* LoopOfHandle(HWND hwnd)
{
    auto& table = Handles();
    std::lock_guard lock(table.mutex);
    auto it = table.windows.find(SerialFromHandle(hwnd));
    return it == table.windows.end() ? nullptr : it->second.second;
}
} // namespace detail

Window* Window::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    auto& table = Handles();
    std::lock_guard lock(table.mutex);
    auto it = table.windows.find(SerialFromHandle(hwnd));
    return it == table.windows.end() ? nullptr : it->second.first;
}

// ---------------------------------------------------------------- WindowDC

WindowDC::~WindowDC()
{
    // Only a DC that borrowed the host's canvas has a host; a scratch DC has nothing to restore or
    // report. The host pointer is a plain one, so the DC must be released while the host still
    // exists.
    if (m_host) {
        m_canvas->RestoreState(m_savedState);
        m_host->DrawnOutsidePaint(m_hostRect);
    }
}

// ---------------------------------------------------------------- life

Window::Window() = default;

Window::~Window()
{
    DestroyWindow();
}

BOOL Window::Create(Window* parent, const RECT& rect, DWORD style, UINT id, DWORD exStyle,
                    const std::string& className, const std::string& text)
{
    // An object holds one window at a time, and a parent object that has no window cannot take
    // children.
    if (m_hWnd || (parent && !parent->IsWindow()))
        return FALSE;
    // The window belongs to the loop of the creating thread; SendMessage later compares the
    // caller's thread with this loop's.
    m_pLoop = &MessageLoop::Current();
    {
        auto& table = Handles();
        std::lock_guard lock(table.mutex);
        // Serials only count up, so a stale handle finds nothing instead of a newer window.
        m_hWnd = HandleFromSerial(table.next++);
        table.windows[SerialFromHandle(m_hWnd)] = {this, m_pLoop};
    }
    m_rect = rect;
    m_style = style;
    m_exStyle = exStyle;
    m_nId = id;
    m_className = className;
    m_text = text;
    m_pParent = parent;
    if (parent) {
        // A new window goes to the bottom of its band.
        auto& siblings = parent->m_children;
        if (exStyle & WS_EX_TOPMOST) {
            // The topmost band ends at the first sibling without the style, so inserting there
            // gives the bottom of the band: with T1, T2, A as siblings, a new topmost N makes T1,
            // T2, N, A.
            auto it = std::find_if(siblings.begin(), siblings.end(),
                                   [](Window* w) { return !(w->m_exStyle & WS_EX_TOPMOST); });
            siblings.insert(it, this);
        } else {
            siblings.push_back(this);
        }
    }
    // Sent after the handle, parent and styles are set, so OnCreate can already start timers or
    // create children. When it returns -1 the full teardown runs, which means OnDestroy is called
    // for a failed creation too.
    if (WindowProc(WM_CREATE, 0, 0) == static_cast<LRESULT>(-1)) {
        DestroyWindow();
        return FALSE;
    }
    Invalidate();
    return TRUE;
}

void Window::DestroyWindow()
{
    if (!m_hWnd)
        return;
    // Must come before the teardown: invalidating needs the live handle, the visible style and the
    // parent links that lead to the host.
    if (IsWindowVisible())
        Invalidate();
    Window* parent = m_pParent;
    DestroyRecursive();
    if (parent) {
        auto& siblings = parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Cut last, because DestroyRecursive still climbs through this link to find the host.
    m_pParent = nullptr;
}

// The window is told first, then its children, as on the Windows design.
void Window::DestroyRecursive()
{
    WindowProc(WM_DESTROY, 0, 0);
    // A copy, since a handler that destroys a child erases it from m_children during the walk.
    std::vector<Window*> children = m_children;
    for (Window* child : children) {
        // A handler may already have ended this child's window, in which case only the link is
        // cut.
        if (child->m_hWnd)
            child->DestroyRecursive();
        child->m_pParent = nullptr;
    }
    m_children.clear();
    // Found through the parent links, which is why a child's m_pParent is cleared only after its
    // own DestroyRecursive has returned.
    if (WindowHost* host = GetHost())
        host->WindowGone(this);
    if (m_pHost) {
        m_pHost->RootGone(this);
        m_pHost = nullptr;
    }
    m_pLoop->KillTimers(m_hWnd);
    // What timer calls and overlays hold (a running transition) goes with the window.
    auto calls = std::move(m_timerCalls);
    // A moved-from container has no promised content, so it is emptied explicitly. The moved
    // functions are destroyed when this method ends, after the handle is null; if releasing what
    // they hold leads back to KillTimer or RemovePaintOverlay, those find nothing left to change.
    m_timerCalls.clear();
    auto overlays = std::move(m_overlays);
    m_overlays.clear();
    // Focus and capture are dropped silently: the dying window gets neither WM_KILLFOCUS nor
    // WM_CAPTURECHANGED.
    if (m_pLoop->m_hFocus == m_hWnd)
        m_pLoop->m_hFocus = nullptr;
    if (m_pLoop->m_hCapture == m_hWnd)
        m_pLoop->m_hCapture = nullptr;
    {
        auto& table = Handles();
        std::lock_guard lock(table.mutex);
        // From here on FromHandle answers null for this handle, so messages and callers that still
        // hold it no longer reach the object.
        table.windows.erase(SerialFromHandle(m_hWnd));
    }
    m_hWnd = nullptr;
}

// ---------------------------------------------------------------- tree

Window* Window::GetRoot()
{
    Window* w = this;
    while (w->m_pParent)
        w = w->m_pParent;
    return w;
}

WindowHost* Window::GetHost() { return GetRoot()->m_pHost; }

// GW_CHILD is answered from this window's own children; the other relations look among its
// siblings, so a root window gets null for them. As the list runs top first, "next" means lower:
// in A, B, C the next of B is C and the previous is A.
Window* Window::GetWindow(UINT relation) const
{
    if (relation == GW_CHILD)
        return GetTopWindow();
    if (!m_pParent)
        return nullptr;
    const auto& siblings = m_pParent->m_children;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end())
        return nullptr;
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return std::next(it) == siblings.end() ? nullptr : *std::next(it);
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : *std::prev(it);
    default: return nullptr;
    }
}

// The walk starts at the descendant's parent, so a window is not its own child, and null gives
// false.
bool Window::IsChild(const Window* descendant) const
{
    for (const Window* w = descendant ? descendant->m_pParent : nullptr; w; w = w->m_pParent)
        if (w == this)
            return true;
    return false;
}

// Searches immediate children only. When several share an id, the one highest in the z-order is
// returned.
Window* Window::GetDlgItem(UINT id) const
{
    for (Window* child : m_children)
        if (child->m_nId == id)
            return child;
    return nullptr;
}

void Window::SetWindowText(const std::string& text)
{
    if (m_text == text)
        return;
    m_text = text;
    // The switch in WindowProc has no case for WM_SETTEXT and nothing is invalidated here, so a
    // class that draws its text has to catch this message in its own WindowProc override and
    // repaint.
    WindowProc(WM_SETTEXT, 0, 0);
}

BOOL Window::ModifyStyle(DWORD remove, DWORD add)
{
    // Removal comes first, so a bit named in both arguments ends up set. Only the bits change: no
    // message is sent and nothing is repainted.
    DWORD style = (m_style & ~remove) | add;
    if (style == m_style)
        return FALSE;
    m_style = style;
    return TRUE;
}

// Changing WS_EX_TOPMOST here leaves the window's place among its siblings as it was, while the
// z-order code expects topmost windows to stand first. Use SetWindowPos with HWND_TOPMOST or
// HWND_NOTOPMOST to change bands.
BOOL Window::ModifyStyleEx(DWORD remove, DWORD add)
{
    DWORD style = (m_exStyle & ~remove) | add;
    if (style == m_exStyle)
        return FALSE;
    m_exStyle = style;
    return TRUE;
}

// ---------------------------------------------------------------- placement

void Window::GetClientRect(RECT* rect) const
{
    if (rect)
        *rect = GetClientRect();
}

RECT Window::GetClientRect() const
{
    return RECT{0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
}

// Adds up the rectangles' corners up to and including the root's own, so the sum is in host
// coordinates: a window at (5, 5) in a parent at (10, 20) under a root at (0, 0) gives (15, 25).
POINT Window::OffsetInRoot() const
{
    POINT p{};
    for (const Window* w = this; w; w = w->m_pParent) {
        p.x += w->m_rect.left;
        p.y += w->m_rect.top;
    }
    return p;
}

void Window::GetWindowRect(RECT* screenRect) const
{
    if (!screenRect)
        return;
    *screenRect = GetClientRect();
    ClientToScreen(screenRect);
}

void Window::ClientToScreen(POINT* point) const
{
    if (!point)
        return;
    POINT offset = OffsetInRoot();
    POINT origin{};
    const Window* root = this;
    while (root->m_pParent)
        root = root->m_pParent;
    // Without a host the screen origin stays (0, 0), and the result is the offset within the tree.
    if (root->m_pHost)
        origin = root->m_pHost->GetScreenOrigin();
    point->x += offset.x + origin.x;
    point->y += offset.y + origin.y;
}

void Window::ClientToScreen(RECT* rect) const
{
    if (!rect)
        return;
    POINT p{0, 0};
    ClientToScreen(&p);
    *rect = OffsetRectBy(*rect, p.x, p.y);
}

void Window::ScreenToClient(POINT* point) const
{
    if (!point)
        return;
    // The screen position of the client origin is exactly the shift to undo, so both directions
    // rest on the same sum.
    POINT p{0, 0};
    ClientToScreen(&p);
    point->x -= p.x;
    point->y -= p.y;
}

void Window::ScreenToClient(RECT* rect) const
{
    if (!rect)
        return;
    POINT p{0, 0};
    ClientToScreen(&p);
    *rect = OffsetRectBy(*rect, -p.x, -p.y);
}

void Window::MoveWindow(int x, int y, int cx, int cy, BOOL repaint)
{
    SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void Window::MoveWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

// Takes the window out of the sibling list, adjusts its topmost style for the band constants, and
// puts it back at an index that keeps all topmost windows in front. With T (topmost), A, B as
// siblings, a normal window C placed at HWND_TOP gets index 1: T, C, A, B.
void Window::PlaceInZOrder(HWND insertAfter)
{
    if (!m_pParent)
        return;
    auto& siblings = m_pParent->m_children;
    // Removed before any index is computed, so the indexes below count the other siblings only.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (insertAfter == HWND_TOPMOST)
        m_exStyle |= WS_EX_TOPMOST;
    else if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM)
        m_exStyle &= ~WS_EX_TOPMOST;
    auto bandEnd = std::find_if(siblings.begin(), siblings.end(),
                                [](Window* w) { return !(w->m_exStyle & WS_EX_TOPMOST); });
    size_t bandSize = static_cast<size_t>(bandEnd - siblings.begin());
    bool topmost = (m_exStyle & WS_EX_TOPMOST) != 0;
    size_t index;
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        index = topmost ? 0 : bandSize;
    } else if (insertAfter == HWND_BOTTOM) {
        index = siblings.size();
    } else {
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](Window* w) { return w->m_hWnd == insertAfter; });
        // A handle that is not among the siblings counts as a request for the top of the window's
        // own band.
        index = it == siblings.end() ? (topmost ? 0 : bandSize)
                                     : static_cast<size_t>(it - siblings.begin()) + 1;
        // A window cannot leave its band by being placed after a window of the other one.
        index = topmost ? std::min(index, bandSize) : std::max(index, bandSize);
    }
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

BOOL Window::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (!m_hWnd)
        return FALSE;
    RECT old = m_rect;
    bool wasVisible = IsWindowVisible();
    RECT next = m_rect;
    if (!(flags & SWP_NOMOVE)) {
        // The right and bottom edges are computed before left and top are overwritten, which
        // preserves the size: {10, 10, 60, 40} moved to (100, 5) becomes {100, 5, 150, 35}.
        next.right = x + (next.right - next.left);
        next.bottom = y + (next.bottom - next.top);
        next.left = x;
        next.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        next.right = next.left + std::max(0, cx);
        next.bottom = next.top + std::max(0, cy);
    }
    // Asked only when a move or a resize was requested. m_rect still holds the old place here, and
    // whatever the handler leaves in next is what gets applied.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        OnWindowPosChanging(next, flags);
    bool redraw = !(flags & SWP_NOREDRAW);
    // The area being left is invalidated while m_rect is still the old one. A child goes through
    // its parent, because what must be repainted there is whatever lay behind it.
    if (redraw && wasVisible && m_pParent)
        m_pParent->InvalidateRect(&old, TRUE);
    else if (redraw && wasVisible)
        Invalidate();
    m_rect = next;
    if (!(flags & SWP_NOZORDER))
        PlaceInZOrder(insertAfter);
    // These flags change the style without sending WM_SHOWWINDOW; only ShowWindow sends that.
    if (flags & SWP_SHOWWINDOW)
        m_style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        m_style &= ~WS_VISIBLE;
    if (redraw)
        Invalidate();
    // Compared with the rectangle finally applied, so a call that changes nothing, or whose change
    // the handler took back, sends neither WM_MOVE nor WM_SIZE.
    bool moved = next.left != old.left || next.top != old.top;
    bool sized = (next.right - next.left) != (old.right - old.left) ||
                 (next.bottom - next.top) != (old.bottom - old.top);
    if (moved)
        WindowProc(WM_MOVE, 0, MAKELPARAM(next.left, next.top));
    if (sized)
        WindowProc(WM_SIZE, 0, MAKELPARAM(next.right - next.left, next.bottom - next.top));
    return TRUE;
}

// ---------------------------------------------------------------- visibility

BOOL Window::ShowWindow(int command)
{
    // Looks at this window's own style only, so the answer can be TRUE while a hidden ancestor
    // keeps the window off the screen.
    bool wasVisible = (m_style & WS_VISIBLE) != 0;
    bool show = command != SW_HIDE;
    if (!m_hWnd || show == wasVisible)
        return wasVisible;
    // InvalidateRect ignores a hidden window, so hiding invalidates before the style is cleared
    // and showing invalidates after it is set.
    if (!show)
        Invalidate();
    if (show)
        m_style |= WS_VISIBLE;
    else
        m_style &= ~WS_VISIBLE;
    if (show)
        Invalidate();
    WindowProc(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    return wasVisible;
}

BOOL Window::IsWindowVisible() const
{
    if (!m_hWnd)
        return FALSE;
    for (const Window* w = this; w; w = w->m_pParent)
        if (!(w->m_style & WS_VISIBLE))
            return FALSE;
    return TRUE;
}

BOOL Window::EnableWindow(BOOL enable)
{
    bool wasDisabled = (m_style & WS_DISABLED) != 0;
    if (wasDisabled == !enable)
        return wasDisabled;
    if (enable)
        m_style &= ~WS_DISABLED;
    else
        m_style |= WS_DISABLED;
    // Without a window the style changes silently, and a later Create replaces it with the style
    // it is given.
    if (m_hWnd)
        WindowProc(WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

// ---------------------------------------------------------------- painting

void Window::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void Window::InvalidateRect(const RECT* rect, BOOL erase)
{
    if (!IsWindowVisible())
        return;
    WindowHost* host = GetHost();
    if (!host)
        return;
    RECT client = GetClientRect();
    // The request is cut to the client area and then shifted into host coordinates: {-5, 0, 20,
    // 10} in a window at offset (15, 25) is cut to {0, 0, 20, 10} and reaches the host as {15, 25,
    // 35, 35}.
    RECT r = rect ? IntersectRects(*rect, client) : client;
    if (IsRectEmpty(r))
        return;
    POINT offset = OffsetInRoot();
    host->InvalidateRect(OffsetRectBy(r, offset.x, offset.y));
}

void Window::UpdateWindow()
{
    if (WindowHost* host = GetHost())
        host->UpdateNow();
}

std::unique_ptr<WindowDC> Window::GetDC()
{
    std::unique_ptr<WindowDC> dc(new WindowDC());
    WindowHost* host = GetHost();
    if (!host || !IsWindowVisible()) {
        // Nothing drawn here can be seen: one pixel takes it, so that page turns of a hidden
        // view cost no full-size picture.
        dc->m_scratch = std::make_unique<Canvas>(1, 1);
        dc->m_canvas = dc->m_scratch.get();
        return dc;
    }
    // The visible part of the window: its rectangle cut by every ancestor's.
    POINT offset = OffsetInRoot();
    RECT visible = OffsetRectBy(GetClientRect(), offset.x, offset.y);
    for (Window* w = m_pParent; w; w = w->m_pParent) {
        POINT o = w->OffsetInRoot();
        visible = IntersectRects(visible, OffsetRectBy(w->GetClientRect(), o.x, o.y));
    }
    Canvas& canvas = host->GetCanvas();
    dc->m_host = host;
    dc->m_canvas = &canvas;
    // The DC borrows the host's canvas, so its origin and clip stay changed until the WindowDC
    // destructor restores this state. Keep a DC no longer than the drawing needs.
    dc->m_savedState = canvas.SaveState();
    dc->m_hostRect = visible;
    canvas.ResetClip();
    canvas.SetOrigin(offset.x, offset.y);
    // The origin is already at the client area, so the visible part is shifted back from host
    // coordinates: {15, 25, 60, 50} at offset (15, 25) becomes {0, 0, 45, 25}.
    canvas.IntersectClipRect(OffsetRectBy(visible, -offset.x, -offset.y));
    return dc;
}

void Window::PaintTree(Canvas& canvas, const RECT& dirty)
{
    if (!m_hWnd || !(m_style & WS_VISIBLE))
        return;
    RECT area = IntersectRects(dirty, GetClientRect());
    if (IsRectEmpty(area))
        return;
    int depth = canvas.SaveState();
    canvas.IntersectClipRect(area);
    if (!canvas.IsClipEmpty()) {
        // Every painter runs between its own save and restore, so a clip or origin it leaves
        // behind does not reach the next one.
        int own = canvas.SaveState();
        OnEraseBkgnd(canvas);
        canvas.RestoreState(own);
        own = canvas.SaveState();
        OnPaint(canvas);
        canvas.RestoreState(own);
        if (!m_overlays.empty()) {
            // Copies: an overlay may remove itself while it paints.
            const auto overlays = m_overlays;
            for (const auto& overlay : overlays) {
                own = canvas.SaveState();
                overlay.second(canvas);
                canvas.RestoreState(own);
            }
        }
        // Back to front: the bottom child first. Handles guard against a painter that changes
        // the tree.
        std::vector<HWND> children;
        children.reserve(m_children.size());
        for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
            children.push_back((*it)->m_hWnd);
        for (HWND h : children) {
            Window* child = FromHandle(h);
            // An earlier painter may have destroyed this child or put it under another parent.
            if (!child || child->m_pParent != this)
                continue;
            int childDepth = canvas.SaveState();
            canvas.OffsetOrigin(child->m_rect.left, child->m_rect.top);
            // The dirty area is restated in the child's coordinates: {0, 0, 100, 50} for a child
            // at (30, 10) becomes {-30, -10, 70, 40}, which the child then cuts to its own client
            // area.
            child->PaintTree(canvas, OffsetRectBy(area, -child->m_rect.left, -child->m_rect.top));
            canvas.RestoreState(childDepth);
        }
    }
    canvas.RestoreState(depth);
}

// ---------------------------------------------------------------- hit testing

Window* Window::ChildWindowFromPoint(POINT point, UINT flags) const
{
    // Top first, so the first match is the uppermost one. If no child qualifies, the window itself
    // is the answer for a point within its client area.
    for (Window* child : m_children) {
        if (!PointInRect(child->m_rect, point))
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(child->m_style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (child->m_style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (child->m_exStyle & WS_EX_TRANSPARENT))
            continue;
        return child;
    }
    return PointInRect(GetClientRect(), point) ? const_cast<Window*>(this) : nullptr;
}

Window* Window::FindDeepest(POINT p)
{
    for (Window* child : m_children) {
        if (!(child->m_style & WS_VISIBLE) || (child->m_style & WS_DISABLED) ||
            !PointInRect(child->m_rect, p))
            continue;
        POINT inChild{p.x - child->m_rect.left, p.y - child->m_rect.top};
        // WM_NCHITTEST carries screen coordinates, while the descent continues with the point
        // relative to the child.
        POINT screen = inChild;
        child->ClientToScreen(&screen);
        // A child answering HTTRANSPARENT lets the point through to the siblings below it, and
        // finally to this window. Once a child accepts, the search stays inside it.
        if (child->WindowProc(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT)
            continue;
        return child->FindDeepest(inChild);
    }
    return this;
}

Window* Window::WindowFromPoint(POINT clientPoint)
{
    if (!m_hWnd || !(m_style & WS_VISIBLE) || !PointInRect(GetClientRect(), clientPoint))
        return nullptr;
    return FindDeepest(clientPoint);
}

// ---------------------------------------------------------------- focus, capture, mouse

Window* Window::SetFocus()
{
    if (!m_hWnd)
        return nullptr;
    HWND old = m_pLoop->m_hFocus;
    if (old == m_hWnd)
        return this;
    // Set before the old window is told, so GetFocus called in its OnKillFocus already gives the
    // new one.
    m_pLoop->m_hFocus = m_hWnd;
    Window* oldWindow = FromHandle(old);
    if (oldWindow)
        oldWindow->WindowProc(WM_KILLFOCUS, reinterpret_cast<WPARAM>(m_hWnd), 0);
    // The old window's handler may have destroyed this window or moved the focus on; then
    // WM_SETFOCUS would be untrue.
    if (m_hWnd && m_pLoop->m_hFocus == m_hWnd)
        WindowProc(WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return FromHandle(old);
}

Window* Window::GetFocus() { return FromHandle(MessageLoop::Current().m_hFocus); }

Window* Window::SetCapture()
{
    if (!m_hWnd)
        return nullptr;
    HWND old = m_pLoop->m_hCapture;
    m_pLoop->m_hCapture = m_hWnd;
    Window* oldWindow = FromHandle(old);
    if (oldWindow && old != m_hWnd)
        oldWindow->WindowProc(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return oldWindow;
}

BOOL Window::ReleaseCapture()
{
    MessageLoop& loop = MessageLoop::Current();
    // Cleared before the message goes out, so a handler that calls ReleaseCapture again finds no
    // capture and the message is not repeated.
    HWND old = std::exchange(loop.m_hCapture, nullptr);
    if (Window* oldWindow = FromHandle(old))
        oldWindow->WindowProc(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

Window* Window::GetCapture() { return FromHandle(MessageLoop::Current().m_hCapture); }

BOOL Window::TrackMouseEvent(DWORD flags, DWORD hoverMs)
{
    WindowHost* host = GetHost();
    if (!host || !m_hWnd)
        return FALSE;
    if (flags & TME_CANCEL) {
        if (flags & TME_HOVER)
            host->CancelHover(this);
        return TRUE;
    }
    // Only hover tracking involves the host; other flags are accepted without effect.
    // HOVER_DEFAULT stands for 400 milliseconds.
    if (flags & TME_HOVER)
        host->ArmHover(this, hoverMs == HOVER_DEFAULT ? 400 : hoverMs);
    return TRUE;
}

void Window::SetToolTipText(const std::string& text)
{
    if (m_toolTip == text)
        return;
    m_toolTip = text;
    if (WindowHost* host = GetHost())
        host->ToolTipChanged(this);
}

BOOL Window::OnSetCursor(Window* window, UINT hitTest, UINT message)
{
    // The question climbs to the root before anyone answers, so an outer window can override the
    // shape. For a button B in page P, P's default declines because the window asked about is B,
    // and B then sets its own cursor.
    if (m_pParent && m_pParent->WindowProc(WM_SETCURSOR, reinterpret_cast<WPARAM>(window ? window->m_hWnd : nullptr),
                                           MAKELPARAM(hitTest, message)))
        return TRUE;
    if (window == this) {
        platform::SetCursor(m_cursor);
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- timers and messages

UINT_PTR Window::SetTimer(UINT_PTR id, UINT elapseMs)
{
    if (!m_hWnd)
        return 0;
    // Drops a call left from an earlier timer with this id, so that the ticks arrive as WM_TIMER.
    m_timerCalls.erase(id);
    return m_pLoop->SetTimer(m_hWnd, id, elapseMs);
}

UINT_PTR Window::SetTimer(UINT_PTR id, UINT elapseMs, std::function<void()> onTick)
{
    if (!m_hWnd)
        return 0;
    const UINT_PTR set = m_pLoop->SetTimer(m_hWnd, id, elapseMs);
    // The call is kept only if the loop accepted the timer. An empty onTick gives a plain timer.
    if (set != 0 && onTick)
        m_timerCalls[id] = std::move(onTick);
    else
        m_timerCalls.erase(id);
    return set;
}

BOOL Window::KillTimer(UINT_PTR id)
{
    m_timerCalls.erase(id);
    return m_hWnd ? m_pLoop->KillTimer(m_hWnd, id) : FALSE;
}

void Window::DeliverTimer(UINT_PTR id)
{
    auto call = m_timerCalls.find(id);
    if (call == m_timerCalls.end()) {
        WindowProc(WM_TIMER, id, 0);
        return;
    }
    // The call may end its own timer or the window.
    std::function<void()> tick = call->second;
    tick();
}

uint64_t Window::AddPaintOverlay(std::function<void(Canvas&)> paint)
{
    // Shared by all windows and starting at 1, so 0 can mean that no overlay was added.
    static uint64_t nextToken = 1;
    if (!paint)
        return 0;
    const uint64_t token = nextToken++;
    m_overlays.emplace_back(token, std::move(paint));
    return token;
}

void Window::RemovePaintOverlay(uint64_t token)
{
    m_overlays.erase(std::remove_if(m_overlays.begin(), m_overlays.end(),
                                    [token](const auto& overlay) { return overlay.first == token; }),
                     m_overlays.end());
}

BOOL Window::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT Window::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    // On the window's own thread this is a direct call that bypasses the queue; from another
    // thread the loop is asked to deliver it.
    if (std::this_thread::get_id() == m_pLoop->ThreadId())
        return WindowProc(message, wParam, lParam);
    return m_pLoop->SendFromOtherThread(m_hWnd, message, wParam, lParam);
}

void Window::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    std::vector<HWND> children;
    for (Window* child : m_children)
        children.push_back(child->m_hWnd);
    // The message may destroy any child, so each handle is looked up just before sending and once
    // more before descending.
    for (HWND h : children) {
        Window* child = FromHandle(h);
        if (!child)
            continue;
        child->SendMessage(message, wParam, lParam);
        if (deep && FromHandle(h))
            child->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

LRESULT Window::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return 0; }

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Signed extraction matters for points left of or above the origin: an x of -5 stays -5, where
    // LOWORD would give 65531. Messages whose lParam is not a point ignore this value.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    // The handler's result is passed on, since Create looks for -1.
    case WM_CREATE: return OnCreate();
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_SIZE: OnSize(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_MOVE: OnMove(point.x, point.y); return 0;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); return 0;
    case WM_NCHITTEST: return OnNcHitTest(point);
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, point); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, point); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, point); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, point); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, point); return 0;
    case WM_MBUTTONUP: OnMButtonUp(flags, point); return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, point); return 0;
    case WM_MOUSEWHEEL:
        // The delta is signed, so the high word is cast to short: 0xFF88 becomes -120.
        return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), point);
    case WM_PLATFORM_MOUSEENTER: OnMouseEnter(); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_MOUSEHOVER: OnMouseHover(flags, point); return 0;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), point); return 0;
    case WM_KEYDOWN: OnKeyDown(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_KEYUP: OnKeyUp(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_CHAR: OnChar(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    // The other window travels as a handle, so the handler receives null if it no longer exists.
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return 0;
    case WM_SETCURSOR:
        return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return 0;
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_CLOSE: OnClose(); return 0;
    default: return DefWindowProc(message, wParam, lParam);
    }
}

} // namespace platform
