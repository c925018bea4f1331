/*
 * Ties a page object's window to its own tracker and to the selection it may share with other
 * objects. Bind keeps one window, and conversions, moves and repaints reach it through GetWindow.
 * A mouse press goes to the selection if there is one, else to the object's tracker, whose result
 * ApplyTrackerRect turns into a window move. Mouse presses and cursor feedback take effect only
 * with the edition flag on.
 */
#include "course/TrackedObject.h"

#include "course/Edition.h"
#include "course/SelectionTracker.h"
#include "platform/CursorPos.h"
#include "platform/Window.h"

using platform::Window;

CTrackedObject::~CTrackedObject()
{
    // The selection is not owned: it must outlive the object or be detached with
    // SetSelectionTracker first.
    if (m_pSelection)
        m_pSelection->Remove(this);
}

void CTrackedObject::Bind(Window* host, Window* image, Window* button, const RECT& rect)
{
    // All three pointers are written, so binding again drops the window bound before.
    m_pHostWnd = host;
    m_pImage = image;
    m_pButton = button;
    // Only the size is kept: {102, 50, 202, 150} becomes {0, 0, 100, 100}.
    m_tracker.m_rect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    m_tracker.m_nStyle = 0;
}

void CTrackedObject::AttachHostWindow(Window* host, const RECT& rect)
{
    Bind(host, nullptr, nullptr, rect);
    m_tracker.m_nHandleSize *= 2;
}

void CTrackedObject::AttachImage(Window* image, const RECT& rect, int doubleHandles)
{
    Bind(nullptr, image, nullptr, rect);
    if (doubleHandles == 1)
        m_tracker.m_nHandleSize *= 2;
}

void CTrackedObject::AttachButton(Window* button, const RECT& rect)
{
    Bind(nullptr, nullptr, button, rect);
    m_tracker.m_nHandleSize *= 2;
}

Window* CTrackedObject::GetWindow() const
{
    if (m_pHostWnd)
        return m_pHostWnd;
    if (m_pImage)
        return m_pImage;
    return m_pButton;
}

Window* CTrackedObject::GetParent() const
{
    Window* window = GetWindow();
    return window ? window->GetParent() : nullptr;
}

void CTrackedObject::ScreenToClient(POINT* point) const
{
    if (Window* w = GetWindow())
        w->ScreenToClient(point);
}

void CTrackedObject::ScreenToClient(RECT* rect) const
{
    if (Window* w = GetWindow())
        w->ScreenToClient(rect);
}

void CTrackedObject::ClientToScreen(POINT* point) const
{
    if (Window* w = GetWindow())
        w->ClientToScreen(point);
}

void CTrackedObject::ClientToScreen(RECT* rect) const
{
    if (Window* w = GetWindow())
        w->ClientToScreen(rect);
}

void CTrackedObject::Invalidate(BOOL erase)
{
    if (Window* w = GetWindow(); w && w->IsWindow())
        w->Invalidate(erase);
}

void CTrackedObject::MoveOwnerWindow(const RECT& rect, BOOL repaint)
{
    if (Window* w = GetWindow(); w && w->IsWindow())
        w->MoveWindow(rect, repaint);
}

void CTrackedObject::ApplyTrackerRect()
{
    Window* window = GetWindow();
    if (!window || !window->IsWindow())
        return;
    // The rectangle goes from the window's client area through the screen to the parent's. A
    // window at (102, 50) whose tracker reads {3, 1, 103, 101} moves to {105, 51, 205, 151}, and
    // MoveWindow sets the tracker back to {0, 0, 100, 100}. Without a parent the screen
    // coordinates are used as they are.
    RECT r = m_tracker.m_rect;
    window->ClientToScreen(&r);
    if (Window* parent = window->GetParent())
        parent->ScreenToClient(&r);
    MoveWindow(r, TRUE);
    Invalidate(TRUE);
}

void CTrackedObject::MoveWindow(const RECT& rect, BOOL repaint)
{
    // Re-based before the virtual call, so an override of MoveOwnerWindow already finds the new
    // size in the tracker.
    m_tracker.m_rect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    MoveOwnerWindow(rect, repaint);
}

void CTrackedObject::SetRectAndMove(int x, int y, int width, int height, BOOL repaint)
{
    MoveWindow(RECT{x, y, x + width, y + height}, repaint);
}

BOOL CTrackedObject::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // With SWP_NOSIZE the window ignores cx and cy, so the tracker must keep its size too.
    if ((flags & SWP_NOSIZE) == 0)
        m_tracker.m_rect = RECT{0, 0, cx, cy};
    Window* window = GetWindow();
    return window ? window->SetWindowPos(insertAfter, x, y, cx, cy, flags) : FALSE;
}

void CTrackedObject::SelectIfInside(const RECT& screenRect)
{
    if (!m_pSelection)
        return;
    RECT r = m_tracker.m_rect;
    ClientToScreen(&r);
    // Shared edges count as inside.
    if (r.left >= screenRect.left && r.top >= screenRect.top && r.right <= screenRect.right &&
        r.bottom <= screenRect.bottom)
        m_pSelection->Select(this);
}

void CTrackedObject::OnLButtonDown(UINT flags, POINT point)
{
    if (!kEditionFlag)
        return;
    TrackWithMouse(flags, point);
}

void CTrackedObject::TrackWithMouse(UINT flags, POINT point)
{
    if (m_pSelection) {
        // Shift only changes membership and starts no drag.
        if (flags & MK_SHIFT) {
            m_pSelection->Toggle(this);
        } else if (m_pSelection->IndexOf(this) >= 0) {
            // FALSE means that nothing was dragged, as after a short or cancelled drag; the press
            // then counts as a click and leaves this object as the only one selected.
            if (!m_pSelection->OnLButtonDown(this, point, TRUE, GetParent())) {
                m_pSelection->ClearSelection();
                m_pSelection->Select(this);
            }
        } else {
            m_pSelection->ClearSelection();
            m_pSelection->Select(this);
            // An object not yet selected becomes the whole selection first, so the same press can
            // go on to drag it alone.
            m_pSelection->OnLButtonDown(this, point, TRUE, GetParent());
        }
        // No ApplyTrackerRect here: the selection moves its objects' windows itself.
        return;
    }
    if (m_tracker.OnLButtonDown(this, point, TRUE, GetParent()))
        ApplyTrackerRect();
}

BOOL CTrackedObject::OnSetCursor(Window* window, UINT hitTest, UINT)
{
    return SetTrackerCursor(window, hitTest, kEditionFlag);
}

BOOL CTrackedObject::SetTrackerCursor(Window* window, UINT hitTest, bool edition)
{
    Window* bound = GetWindow();
    if (!bound)
        return FALSE;
    POINT p;
    platform::GetCursorPos(&p);
    bound->ScreenToClient(&p);
    int hit = m_tracker.HitTest(p);
    // An object that can't be tracked, or a closed edition, is treated like a miss, so the owner
    // shows its default cursor.
    if (m_bTrackable != 1 || !edition)
        hit = -1;
    if (hit < 0)
        return FALSE;
    if (hit == 8) {
        // A control inside the object keeps its own cursor.
        Window* under = bound->ChildWindowFromPoint(p, CWP_SKIPINVISIBLE);
        // ChildWindowFromPoint returns the window itself where no child lies under the point,
        // hence the second test.
        if (under && under != bound)
            return FALSE;
        if (m_pSelection)
            return m_pSelection->OnSetCursor(this, window, hitTest);
        return m_tracker.OnSetCursor(window, hitTest);
    }
    return m_tracker.OnSetCursor(window, hitTest);
}
