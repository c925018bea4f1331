/*
 * Hit-tests, paints and drags a rectangle with eight handles. m_rect is the shared state and may
 * be inverted, so painting and hit-testing work on a normalised copy. TrackHandle holds the mouse
 * capture and reads messages itself: each mouse move updates m_rect, lets AdjustRect correct it,
 * then a changed rectangle is redrawn through DrawTrackerRect and reported through OnChangedRect.
 * The drag frame is inverted onto the clip window, so the last one drawn is remembered and removed
 * by drawing it again.
 */
#include "platform/RectTracker.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/ModalInput.h"
#include "platform/Window.h"

namespace platform {

namespace {

RECT Normalized(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// The right and bottom edges lie outside: a rectangle from 10 to 20 holds 10 but not 20, and an
// empty one holds nothing.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Inflated(const RECT& r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// The edges a handle moves: -1 none, else which one of each pair.
struct HandleEdges {
    bool left, top, right, bottom;
};

// A corner moves two edges, a side one. The middle falls to the default, but TrackHandle moves it
// in a branch of its own that keeps the size.
HandleEdges EdgesOf(int handle)
{
    switch (handle) {
    case CRectTracker::hitTopLeft: return {true, true, false, false};
    case CRectTracker::hitTopRight: return {false, true, true, false};
    case CRectTracker::hitBottomRight: return {false, false, true, true};
    case CRectTracker::hitBottomLeft: return {true, false, false, true};
    case CRectTracker::hitTop: return {false, true, false, false};
    case CRectTracker::hitRight: return {false, false, true, false};
    case CRectTracker::hitBottom: return {false, false, false, true};
    case CRectTracker::hitLeft: return {true, false, false, false};
    default: return {true, true, true, true};
    }
}

// The drag frame is drawn by inverting, so drawing it again takes it away.
void InvertFrame(Window* clip, const RECT& rect)
{
    if (!clip || !clip->IsWindow())
        return;
    std::unique_ptr<WindowDC> dc = clip->GetDC();
    dc->GetCanvas().DrawFocusRect(Normalized(rect));
}

} // namespace

void CRectTracker::GetTrueRect(RECT* rect) const
{
    // The growths add up: a solid line with outside handles of size 4 gives 3 + 1 = 4 pixels on
    // each side.
    int grow = 0;
    if (m_nStyle & (resizeOutside | hatchedBorder))
        grow += GetHandleSize() - 1;
    if (m_nStyle & (solidLine | dottedLine))
        ++grow;
    *rect = Inflated(Normalized(m_rect), grow);
}

UINT CRectTracker::GetHandleMask() const
{
    // Corner handles always; the middle ones only where the side is long enough to hold them
    // apart from the corners.
    UINT mask = 0x0F;
    // With size 4 a side needs more than 16 pixels, so the middle handles appear from 17. Bits 4
    // and 6 (0x50) are top and bottom, which depend on the width; bits 5 and 7 (0xA0) are right
    // and left, which depend on the height.
    const int size = GetHandleSize() * 3;
    const RECT r = Normalized(m_rect);
    if (r.right - r.left - size > 4)
        mask |= 0x50;
    if (r.bottom - r.top - size > 4)
        mask |= 0xA0;
    return mask;
}

int CRectTracker::GetHandleSize(const RECT*) const { return m_nHandleSize; }

RECT CRectTracker::GetHandleRect(int handle) const
{
    const RECT r = Normalized(m_rect);
    const int s = GetHandleSize();
    // Handles outside the rectangle stand over its edge by one pixel, so that they touch it.
    const int out = (m_nStyle & resizeOutside) ? s - 1 : 0;
    const int left = r.left - out, top = r.top - out;
    const int right = r.right - s + out, bottom = r.bottom - s + out;
    const int midX = r.left + (r.right - r.left - s) / 2, midY = r.top + (r.bottom - r.top - s) / 2;
    POINT at{};
    switch (handle) {
    case hitTopLeft: at = {left, top}; break;
    case hitTopRight: at = {right, top}; break;
    case hitBottomRight: at = {right, bottom}; break;
    case hitBottomLeft: at = {left, bottom}; break;
    case hitTop: at = {midX, top}; break;
    case hitRight: at = {right, midY}; break;
    case hitBottom: at = {midX, bottom}; break;
    case hitLeft: at = {left, midY}; break;
    default: return RECT{};
    }
    return RECT{at.x, at.y, at.x + s, at.y + s};
}

int CRectTracker::HitTestHandles(POINT point) const
{
    RECT trueRect;
    GetTrueRect(&trueRect);
    if (!Contains(trueRect, point))
        return hitNothing;
    const UINT mask = GetHandleMask();
    for (int i = 0; i < 8; ++i)
        if ((mask & (1u << i)) && Contains(GetHandleRect(i), point))
            return i;
    // Outside handles widen the true rectangle by a margin that is blank between them. A point
    // there hits nothing, unless a hatched border fills the margin.
    if (!(m_nStyle & hatchedBorder) && !Contains(Inflated(Normalized(m_rect), 1), point))
        return hitNothing;
    return hitMiddle;
}

int CRectTracker::HitTest(POINT point) const
{
    RECT trueRect;
    GetTrueRect(&trueRect);
    if (!Contains(trueRect, point))
        return hitNothing;
    if (!(m_nStyle & (resizeInside | resizeOutside)))
        return hitMiddle;
    return HitTestHandles(point);
}

int CRectTracker::NormalizeHit(int hit) const
{
    if (hit < 0 || hit > 7)
        return hit;
    // On a rectangle inverted both ways, hit 0 becomes 1 through swapX and then 2 through swapY,
    // the opposite corner.
    if (m_rect.right < m_rect.left) {
        static const int swapX[8] = {1, 0, 3, 2, 4, 7, 6, 5};
        hit = swapX[hit];
    }
    if (m_rect.bottom < m_rect.top) {
        static const int swapY[8] = {3, 2, 1, 0, 6, 5, 4, 7};
        hit = swapY[hit];
    }
    return hit;
}

void CRectTracker::Draw(Canvas& canvas) const
{
    const RECT r = Normalized(m_rect);
    const int state = canvas.SaveState();
    canvas.SetBkMode(TRANSPARENT);
    if (m_nStyle & (solidLine | dottedLine)) {
        canvas.SelectPen(Pen{(m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0)});
        canvas.SelectBrush(Brush::Null());
        canvas.Rectangle(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    }
    const Brush hatch = Brush::Hatched(HS_BDIAGONAL, RGB(0, 0, 0));
    if (m_nStyle & hatchInside)
        canvas.FillRect(r, hatch);
    if (m_nStyle & hatchedBorder) {
        RECT outer;
        GetTrueRect(&outer);
        // The top and bottom strips take the full outer width and the side strips only the height
        // between, so no corner is hatched twice.
        canvas.FillRect(RECT{outer.left, outer.top, outer.right, r.top}, hatch);
        canvas.FillRect(RECT{outer.left, r.bottom, outer.right, outer.bottom}, hatch);
        canvas.FillRect(RECT{outer.left, r.top, r.left, r.bottom}, hatch);
        canvas.FillRect(RECT{r.right, r.top, outer.right, r.bottom}, hatch);
    }
    if (m_nStyle & (resizeInside | resizeOutside)) {
        // Handles come last to lie over the line and hatching. HitTestHandles uses the same mask,
        // so a handle that isn't drawn can't be hit.
        const UINT mask = GetHandleMask();
        for (int i = 0; i < 8; ++i)
            if (mask & (1u << i))
                canvas.FillSolidRect(GetHandleRect(i), RGB(0, 0, 0));
    }
    canvas.RestoreState(state - 1);
}

void CRectTracker::EraseLastFrame()
{
    // Only the same frame on the same window cancels out, hence the remembered pair. Without
    // clearing the flag, a second call would bring the frame back.
    if (m_bLastDrawn)
        InvertFrame(m_pLastClip, m_rectLast);
    m_bLastDrawn = FALSE;
}

void CRectTracker::DrawTrackerRect(const RECT* rect, Window* clipWindow, Window* window)
{
    RECT inClip = *rect;
    if (window && clipWindow && window != clipWindow) {
        window->ClientToScreen(&inClip);
        clipWindow->ScreenToClient(&inClip);
    }
    if (m_bFinalErase) {
        EraseLastFrame();
        return;
    }
    if (!m_bErase) {
        // The old frame must go before m_rectLast is overwritten below, or its position would be
        // lost and it would stay on screen.
        EraseLastFrame();
        InvertFrame(clipWindow, inClip);
        m_bLastDrawn = TRUE;
    }
    m_rectLast = inClip;
    m_pLastClip = clipWindow;
}

BOOL CRectTracker::TrackHandle(int handle, Window* window, POINT point, Window* clipWindow)
{
    if (!window || !window->IsWindow() || Window::GetCapture() || handle < 0 || handle > 8)
        return FALSE;
    const RECT start = m_rect;
    const HandleEdges edges = EdgesOf(handle);
    // Each moving edge keeps the distance to the mouse it had when the drag began.
    const int offLeft = m_rect.left - point.x, offTop = m_rect.top - point.y;
    // A right edge at 100 grabbed at 98 gives offRight 2, so the mouse at 120 puts the edge at 122
    // and it doesn't jump to the pointer.
    const int offRight = m_rect.right - point.x, offBottom = m_rect.bottom - point.y;
    const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
    Window* clip = clipWindow ? clipWindow : window;
    // Kept because messages dispatched during the drag may destroy the clip window; the handle is
    // looked up again before drawing.
    const HWND clipHandle = clip->GetSafeHwnd();

    window->SetCapture();
    ModalInputScope scope;
    m_bLastDrawn = FALSE;
    for (;;) {
        if (Window::GetCapture() != window)
            break;
        MSG msg;
        if (!GetModalInput(&msg))
            break;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            // Mouse positions are relative to the window the message went to, so those of another
            // window are converted by way of the screen.
            if (msg.hwnd != window->GetSafeHwnd()) {
                if (Window* from = Window::FromHandle(msg.hwnd)) {
                    from->ClientToScreen(&p);
                    window->ScreenToClient(&p);
                }
            }
            const RECT old = m_rect;
            // Positions come from the mouse and the starting offsets, not from the previous
            // rectangle, so corrections made by AdjustRect don't pile up from move to move.
            if (handle == hitMiddle) {
                m_rect.left = p.x + offLeft;
                m_rect.top = p.y + offTop;
                m_rect.right = m_rect.left + width;
                m_rect.bottom = m_rect.top + height;
            } else {
                if (edges.left)
                    m_rect.left = p.x + offLeft;
                if (edges.top)
                    m_rect.top = p.y + offTop;
                if (edges.right)
                    m_rect.right = p.x + offRight;
                if (edges.bottom)
                    m_rect.bottom = p.y + offBottom;
            }
            AdjustRect(handle, &m_rect);
            // The release still applies its own mouse position, but DrawTrackerRect then only
            // removes the frame.
            const bool release = msg.message == WM_LBUTTONUP;
            if (release)
                m_bFinalErase = TRUE;
            if (!SameRect(old, m_rect) || release) {
                if (Window::FromHandle(clipHandle))
                    DrawTrackerRect(&m_rect, clip, window);
                if (!SameRect(old, m_rect))
                    OnChangedRect(old);
            }
            if (release)
                break;
            continue;
        }
        // Cancelling puts m_rect back without calling OnChangedRect; the frame still on screen is
        // erased after the loop.
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
            m_rect = start;
            break;
        }
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR)
            continue;
        DispatchModalInput(msg);
    }
    // If the loop ended because another window took the capture, that window must keep it.
    if (Window::GetCapture() == window)
        Window::ReleaseCapture();
    if (Window::FromHandle(clipHandle))
        EraseLastFrame();
    m_bLastDrawn = FALSE;
    m_bFinalErase = FALSE;
    m_bErase = FALSE;
    // Left until the drag is over: normalising on the way would swap the edges, and the mouse
    // would go on dragging the wrong one.
    if (!m_bAllowInvert)
        m_rect = Normalized(m_rect);
    return SameRect(m_rect, start) ? FALSE : TRUE;
}

BOOL CRectTracker::TrackRubberBand(Window* window, POINT point, BOOL allowInvert)
{
    // The rectangle starts empty with its bottom-right corner under the mouse. TrackHandle's
    // result isn't needed: a refused or cancelled drag leaves the rectangle empty, so the area
    // test below gives FALSE.
    m_rect = RECT{point.x, point.y, point.x, point.y};
    m_bAllowInvert = allowInvert;
    TrackHandle(hitBottomRight, window, point, nullptr);
    const RECT r = Normalized(m_rect);
    return r.right > r.left && r.bottom > r.top ? TRUE : FALSE;
}

} // namespace platform
