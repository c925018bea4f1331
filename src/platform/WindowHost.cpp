/*
 * Keeps one canvas for a window tree, merges invalid areas into a single rectangle, paints the
 * root into it on demand, and turns host-coordinate mouse and key input into WindowProc calls.
 * Button and move events first check for a running capture loop; otherwise hover is updated, a
 * target is chosen, the cursor is asked for, and only then is the message sent. The hovered and
 * armed windows are held as handles, because a handler can destroy a window between two steps; the
 * handle is looked up again before use.
 */
#include "platform/WindowHost.h"

#include <algorithm>
#include <utility>

#include "platform/CursorPos.h"
#include "platform/ModalInput.h"
#include "platform/ScreenCapture.h"

namespace platform {

// The 1 x 1 canvas keeps m_canvas non-null from the start, so the other methods use it without a
// check.
WindowHost::WindowHost() : m_canvas(std::make_unique<Canvas>(1, 1)) { RegisterCaptureHost(this); }

WindowHost::~WindowHost()
{
    UnregisterCaptureHost(this);
    // The delayed call holds a raw pointer to this host, so it must not outlive it.
    MessageLoop::Current().CancelCall(m_hoverCall);
    // The root is not owned and may live on, so its pointer back to this host is cleared.
    if (m_root)
        m_root->m_pHost = nullptr;
}

void WindowHost::SetRoot(Window* root)
{
    // Unlinking the old root before linking the new one also works when the same window is set
    // again: its host pointer is cleared and then restored.
    if (m_root)
        m_root->m_pHost = nullptr;
    m_root = root;
    m_hover = nullptr;
    if (m_root) {
        m_root->m_pHost = this;
        m_root->MoveWindow(0, 0, m_canvas->Width(), m_canvas->Height(), FALSE);
    }
    InvalidateRect(RECT{0, 0, m_canvas->Width(), m_canvas->Height()});
}

void WindowHost::RootGone(Window* root)
{
    // A former root that goes away later leaves the current root and hover alone.
    if (m_root == root) {
        m_root = nullptr;
        m_hover = nullptr;
        InvalidateRect(RECT{0, 0, m_canvas->Width(), m_canvas->Height()});
    }
}

void WindowHost::Resize(int width, int height)
{
    // A window larger than any canvas shows the part a canvas can hold.
    width = std::clamp(width, 1, Canvas::kMaxSide);
    height = std::clamp(height, 1, Canvas::kMaxSide);
    // An unchanged size keeps the canvas object and its pixels, but the whole area still becomes
    // invalid below.
    if (width != m_canvas->Width() || height != m_canvas->Height())
        m_canvas = std::make_unique<Canvas>(width, height);
    if (m_root)
        m_root->MoveWindow(0, 0, width, height, FALSE);
    // Dropping the old invalid area first matters when shrinking: a pending 200 x 100 area merged
    // into a 100 x 50 canvas would stay 200 x 100. It also makes the call below reach OnInvalidate
    // in every case.
    m_hasInvalid = false;
    InvalidateRect(RECT{0, 0, width, height});
}

void WindowHost::InvalidateRect(const RECT& rect)
{
    RECT r = IntersectRects(rect, RECT{0, 0, m_canvas->Width(), m_canvas->Height()});
    if (IsRectEmpty(r))
        return;
    RECT before = m_invalid;
    // Two separate areas become their bounding box: (0, 0, 10, 10) and (90, 90, 100, 100) give (0,
    // 0, 100, 100).
    m_invalid = m_hasInvalid ? UnionRects(m_invalid, r) : r;
    bool wasInvalid = m_hasInvalid;
    m_hasInvalid = true;
    // The hook is called only when the area first appears or grows, so repeated requests inside it
    // ask for no further repaint.
    if (!wasInvalid || !(before == m_invalid))
        OnInvalidate();
}

RECT WindowHost::PaintInvalid()
{
    if (!m_hasInvalid)
        return RECT{};
    RECT r = m_invalid;
    // Cleared before painting, so that an area a window invalidates while it paints is kept for
    // the next pass instead of being wiped at the end.
    m_hasInvalid = false;
    m_invalid = RECT{};
    Canvas& canvas = *m_canvas;
    int depth = canvas.SaveState();
    // Painting starts from host coordinates and a clip of exactly r, whatever clip and origin the
    // canvas had; RestoreState puts those back.
    canvas.ResetClip();
    canvas.SetOrigin(0, 0);
    canvas.IntersectClipRect(r);
    // Nothing of an earlier frame may show through where no window paints.
    canvas.FillSolidRect(r, RGB(255, 255, 255));
    if (m_root)
        m_root->PaintTree(canvas, r);
    canvas.RestoreState(depth);
    return r;
}

void WindowHost::PaintAll()
{
    InvalidateRect(RECT{0, 0, m_canvas->Width(), m_canvas->Height()});
    PaintInvalid();
}

void WindowHost::UpdateNow()
{
    RECT r = PaintInvalid();
    if (!IsRectEmpty(r))
        OnPresent(r);
}

// ---------------------------------------------------------------- input

namespace {

bool InTree(Window* root, Window* window)
{
    return root && window && (window == root || root->IsChild(window));
}

POINT ToClient(Window* window, POINT hostPoint)
{
    // The root sits at (0, 0) of the host, so subtracting the offset in the root is enough: for a
    // window at (90, 40), host point (95, 45) becomes (5, 5).
    POINT offset = window->OffsetInRoot();
    return POINT{hostPoint.x - offset.x, hostPoint.y - offset.y};
}

} // namespace

Window* WindowHost::TargetAt(POINT point)
{
    Window* capture = Window::GetCapture();
    // The capture window wins even when the point is outside it, but a capture held in another
    // tree is ignored.
    if (InTree(m_root, capture))
        return capture;
    return m_root ? m_root->WindowFromPoint(point) : nullptr;
}

void WindowHost::UpdateCursor(Window* target, UINT message)
{
    MessageLoop& loop = MessageLoop::Current();
    // The loop's cursor is shared, so it is reset before the window is asked; a target that sets
    // none then gets the arrow, not the previous window's cursor.
    loop.m_cursor = Cursor::Arrow;
    if (target) {
        HWND h = target->GetSafeHwnd();
        target->WindowProc(WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, message));
    }
    if (loop.m_cursor != m_cursor) {
        m_cursor = loop.m_cursor;
        OnCursorChanged(m_cursor);
    }
}

void WindowHost::UpdateHover(Window* window, UINT flags, POINT point)
{
    HWND now = window ? window->GetSafeHwnd() : nullptr;
    if (now == m_hover)
        return;
    HWND old = std::exchange(m_hover, now);
    // Leaving a window ends its pending hover. This comes before the messages below, so a hover
    // armed by the enter handler is not cancelled here.
    if (m_hoverArmed == old) {
        m_hoverArmed = nullptr;
        MessageLoop::Current().CancelCall(std::exchange(m_hoverCall, 0));
    }
    if (Window* oldWindow = Window::FromHandle(old))
        oldWindow->WindowProc(WM_MOUSELEAVE, 0, 0);
    if (Window* newWindow = Window::FromHandle(now))
        newWindow->WindowProc(WM_PLATFORM_MOUSEENTER, 0, 0);
    // Read again from m_hover, since the leave and enter handlers may have destroyed the window or
    // changed what is hovered.
    Window* hovered = Window::FromHandle(m_hover);
    std::string tip = hovered ? hovered->GetToolTipText() : std::string();
    if (tip != m_toolTip) {
        m_toolTip = tip;
        OnToolTipChanged(m_toolTip);
    }
}

bool WindowHost::QueueForCaptureLoop(UINT message, UINT flags, POINT point)
{
    const POINT origin = GetScreenOrigin();
    // Noted before the modal check, so a capture loop also sees the current cursor position.
    NoteCursorPos(POINT{point.x + origin.x, point.y + origin.y});
    // A capture loop (a tracker's drag) reads its own input.
    if (!IsModalInputActive())
        return false;
    if (Window* target = TargetAt(point)) {
        POINT local = ToClient(target, point);
        PostModalInput(MSG{target->GetSafeHwnd(), message, flags, MAKELPARAM(local.x, local.y)});
    }
    // Also true when no target was found: during a capture loop the event is dropped, not routed
    // normally.
    return true;
}

void WindowHost::MouseButton(UINT message, UINT flags, POINT point)
{
    if (QueueForCaptureLoop(message, flags, point))
        return;
    m_lastPoint = point;
    m_lastFlags = flags;
    // Hover follows the window under the point and not the capture, so enter and leave are still
    // sent during a drag.
    UpdateHover(m_root ? m_root->WindowFromPoint(point) : nullptr, flags, point);
    Window* target = TargetAt(point);
    if (!target)
        return;
    // The WM_SETCURSOR handler may destroy the target, so its handle is kept and checked before
    // the button message is sent.
    HWND h = target->GetSafeHwnd();
    UpdateCursor(target, message);
    if (!Window::FromHandle(h))
        return;
    POINT local = ToClient(target, point);
    target->WindowProc(message, flags, MAKELPARAM(local.x, local.y));
    // The right button's release asks for the context menu, as the default handling does.
    if (message == WM_RBUTTONUP) {
        if (Window* still = Window::FromHandle(h)) {
            POINT screen = local;
            still->ClientToScreen(&screen);
            still->WindowProc(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(screen.x, screen.y));
        }
    }
    // Handlers take or release the capture during the message, so the state is compared afterwards
    // and only a change is reported.
    bool captured = InTree(m_root, Window::GetCapture());
    if (captured != m_hadCapture) {
        m_hadCapture = captured;
        OnCaptureChanged(captured);
    }
}

void WindowHost::MouseMove(UINT flags, POINT point)
{
    if (QueueForCaptureLoop(WM_MOUSEMOVE, flags, point))
        return;
    m_lastPoint = point;
    m_lastFlags = flags;
    UpdateHover(m_root ? m_root->WindowFromPoint(point) : nullptr, flags, point);
    Window* target = TargetAt(point);
    if (!target)
        return;
    HWND h = target->GetSafeHwnd();
    UpdateCursor(target, WM_MOUSEMOVE);
    if (Window* still = Window::FromHandle(h)) {
        POINT local = ToClient(still, point);
        still->WindowProc(WM_MOUSEMOVE, flags, MAKELPARAM(local.x, local.y));
    }
    // Each move inside the armed window restarts the delay, so the hover comes only after the
    // mouse has rested for m_hoverMs.
    if (m_hoverArmed && m_hoverArmed == m_hover)
        StartHoverCall(point);
    bool captured = InTree(m_root, Window::GetCapture());
    if (captured != m_hadCapture) {
        m_hadCapture = captured;
        OnCaptureChanged(captured);
    }
}

void WindowHost::MouseWheel(UINT flags, short delta, POINT point)
{
    Window* focus = Window::GetFocus();
    // The focus window gets the wheel first, wherever the mouse is. Unlike the button messages,
    // the wheel carries screen coordinates.
    Window* target = InTree(m_root, focus) ? focus : TargetAt(point);
    POINT screen = point;
    POINT origin = GetScreenOrigin();
    screen.x += origin.x;
    screen.y += origin.y;
    // Unhandled, the wheel goes to the parent, as the default handling passes it on.
    for (Window* w = target; w; w = w->GetParent()) {
        if (w->WindowProc(WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), MAKELPARAM(screen.x, screen.y)))
            break;
    }
}

void WindowHost::MouseLeft()
{
    // A null window sends the leave message, stops a pending hover and clears the tip.
    UpdateHover(nullptr, 0, m_lastPoint);
}

void WindowHost::Key(UINT message, UINT key, UINT repeatCount, UINT flags)
{
    Window* focus = Window::GetFocus();
    // A focus window in another tree does not count; the key then goes to this root.
    Window* target = InTree(m_root, focus) ? focus : m_root;
    if (target && IsModalInputActive()) {
        PostModalInput(MSG{target->GetSafeHwnd(), message, key, MAKELPARAM(repeatCount, flags)});
        return;
    }
    if (target)
        target->WindowProc(message, key, MAKELPARAM(repeatCount, flags));
}

void WindowHost::ArmHover(Window* window, DWORD hoverMs)
{
    m_hoverArmed = window->GetSafeHwnd();
    m_hoverMs = hoverMs;
    StartHoverCall(m_lastPoint);
}

void WindowHost::CancelHover(Window* window)
{
    if (window && m_hoverArmed == window->GetSafeHwnd()) {
        m_hoverArmed = nullptr;
        MessageLoop::Current().CancelCall(std::exchange(m_hoverCall, 0));
    }
}

void WindowHost::WindowGone(Window* window)
{
    // Must run while the window still has its handle, because both this and the hover check
    // compare handles.
    CancelHover(window);
    if (!window || window->GetSafeHwnd() != m_hover)
        return;
    // A page turned under a still mouse would otherwise keep the tip of a button it no longer has.
    m_hover = nullptr;
    if (!m_toolTip.empty()) {
        m_toolTip.clear();
        OnToolTipChanged(m_toolTip);
    }
}

void WindowHost::StartHoverCall(POINT point)
{
    MessageLoop& loop = MessageLoop::Current();
    // Cancelling first keeps at most one hover call pending.
    loop.CancelCall(m_hoverCall);
    m_hoverCall = loop.CallLater(m_hoverMs, [this] {
        m_hoverCall = 0;
        // Disarmed before the message is sent: a hover fires once, and the handler may arm the
        // next one.
        HWND armed = std::exchange(m_hoverArmed, nullptr);
        Window* window = Window::FromHandle(armed);
        if (!window || armed != m_hover)
            return;
        POINT local = ToClient(window, m_lastPoint);
        window->WindowProc(WM_MOUSEHOVER, m_lastFlags, MAKELPARAM(local.x, local.y));
    });
}

void WindowHost::ToolTipChanged(Window* window)
{
    // Text changes of windows not under the mouse are ignored; UpdateHover reads their text when
    // the mouse enters them.
    if (window && window->GetSafeHwnd() == m_hover && window->GetToolTipText() != m_toolTip) {
        m_toolTip = window->GetToolTipText();
        OnToolTipChanged(m_toolTip);
    }
}

} // namespace platform
