/*
 * Steps the frame of a page object or of a window along the grid while the mouse drags it. A press
 * stores the windows, the anchor rectangle and the grid offsets, then hands the hit to
 * TrackHandle; AdjustRect turns a proposed rectangle into a stepped one, measured against that
 * anchor. Both trackers share the free functions here, but CObjectTracker also clamps a move to
 * the clip window, and CWindowTracker reloads the grid step at each press. AdjustRect uses the
 * offsets and windows the press stored, so the press has to come first.
 */
#include "course/ObjectTracker.h"

#include <cstdlib>

#include "course/TrackedObject.h"
#include "platform/CursorPos.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"
#include "storage/ProgramSettings.h"

using platform::Cursor;
using platform::Window;

// With a grid of 5, 13 gives 10 and -13 gives -10. The test for 0 keeps the division from failing.
int Snap(int value, int grid) { return grid == 0 ? value : grid * (value / grid); }

// Adding half a step before the truncating division does the rounding: with a grid of 5, 12 gives
// 14 / 5 = 2 and so 10, while 13 gives 15 / 5 = 3 and so 15.
int NearestGridLine(int value, int grid)
{
    return grid == 0 ? value : ((value + grid / 2) / grid) * grid;
}

// Opposite corners and opposite sides share a cursor. The middle (8) and code 9 both fall to the
// default.
Cursor TrackerCursor(int hit)
{
    switch (hit) {
    case 0:
    case 2: return Cursor::SizeNWSE;
    case 1:
    case 3: return Cursor::SizeNESW;
    case 4:
    case 6: return Cursor::SizeNS;
    case 5:
    case 7: return Cursor::SizeWE;
    default: return Cursor::SizeAll;
    }
}

namespace {

// A stored size of 0 or less becomes 1, so the constructors start with a usable step.
int GridSetting() { return std::max(1, static_cast<int>(g_GridGridSize)); }

// The window's rectangle in the clip window's client coordinates.
RECT RectInClip(Window* window, Window* clip)
{
    // Without a window the result is an empty rectangle at 0, 0. Without a clip window the
    // coordinates stay as GetWindowRect gave them.
    RECT r{};
    if (!window)
        return r;
    window->GetWindowRect(&r);
    if (clip)
        clip->ScreenToClient(&r);
    return r;
}

// One edge of a handle drag: it snaps once it is a whole step from the anchor, else holds.
bool EdgeStep(LONG& edge, LONG anchor, int grid, int offset)
{
    if (std::abs(edge - anchor) >= grid) {
        edge = Snap(edge, grid) - offset;
        return true;
    }
    edge = anchor;
    return false;
}

// The edges of the handles in the order they are stepped; the last one decides the anchor.
bool StepHandleEdges(int handle, RECT* r, const RECT& anchor, int gx, int gy, int ox, int oy)
{
    auto top = [&] { return EdgeStep(r->top, anchor.top, gy, oy); };
    auto bottom = [&] { return EdgeStep(r->bottom, anchor.bottom, gy, oy); };
    auto left = [&] { return EdgeStep(r->left, anchor.left, gx, ox); };
    auto right = [&] { return EdgeStep(r->right, anchor.right, gx, ox); };
    switch (handle) {
    case 0: top(); return left();
    case 1: top(); return right();
    case 2: bottom(); return right();
    case 3: bottom(); return left();
    case 4: return top();
    case 5: return right();
    case 6: return bottom();
    case 7: return left();
    default: return false;
    }
}

// Each axis steps or holds by itself, so a diagonal drag can move in x while y stays at the
// anchor.
void StepMove(RECT* r, const RECT& anchor, int gx, int gy, int ox, int oy)
{
    // The size is taken before left and top are overwritten; the far edges are rebuilt from it, so
    // a step keeps the size.
    const int width = r->right - r->left, height = r->bottom - r->top;
    if (std::abs(r->left - anchor.left) < gx) {
        r->left = anchor.left;
        r->right = anchor.right;
    } else {
        r->left = Snap(r->left, gx) - ox;
        r->right = r->left + width;
    }
    if (std::abs(r->top - anchor.top) < gy) {
        r->top = anchor.top;
        r->bottom = anchor.bottom;
    } else {
        r->top = Snap(r->top, gy) - oy;
        r->bottom = r->top + height;
    }
}

// Returns FALSE, with no cursor set, for a hit outside the client area, off the frame, or on a
// part the permissions forbid.
BOOL SetHandleCursor(const platform::CRectTracker& tracker, Window* window, UINT hitTest, BOOL canResize,
                     BOOL canMove, bool outsideHatchIsNine)
{
    if (hitTest != HTCLIENT || !window)
        return FALSE;
    POINT p;
    platform::GetCursorPos(&p);
    // The tracker rectangle is in client coordinates, so the mouse position must be converted
    // before the hit test.
    window->ScreenToClient(&p);
    int hit = tracker.HitTestHandles(p);
    if (hit < 0)
        return FALSE;
    // Codes 0 to 7 are handles and need the right to resize; 8 is the middle and needs the right
    // to move.
    hit = tracker.NormalizeHit(hit);
    if ((hit < 8 && !canResize) || (hit == 8 && !canMove))
        return FALSE;
    // Code 9 marks a point that counts as the middle but lies on the hatching outside the
    // rectangle. It is assigned after the permission test, so the right to move governs it too.
    // The right and bottom edges count as outside.
    if (outsideHatchIsNine && hit == 8 && (tracker.m_nStyle & platform::CRectTracker::hatchedBorder)) {
        const RECT& r = tracker.m_rect;
        if (!(p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom))
            hit = 9;
    }
    platform::SetCursor(TrackerCursor(hit));
    return TRUE;
}

int HitTestHandleOf(const platform::CRectTracker& tracker, POINT point, BOOL canResize, BOOL canMove)
{
    const int hit = tracker.HitTestHandles(point);
    if (hit >= 0 && hit < 8)
        return canResize ? 1 : 0;
    if (hit == 8)
        return canMove ? 2 : 0;
    return 0;
}

} // namespace

// ---- CObjectTracker ----

CObjectTracker::CObjectTracker()
{
    m_nStyle = 0;
    // The program settings replace the defaults in the class; SetGrid and SetRect can change the
    // step later.
    m_nGridX = m_nGridY = GridSetting();
    m_bSnapToGrid = g_GridSnapToGrid != 0 ? TRUE : FALSE;
}

int CObjectTracker::HitTestHandle(POINT point) const
{
    return HitTestHandleOf(*this, point, m_bCanResize, m_bCanMove);
}

BOOL CObjectTracker::OnSetCursor(Window* window, UINT hitTest)
{
    return SetHandleCursor(*this, window, hitTest, m_bCanResize, m_bCanMove, false);
}

// An offset is how far the window lies from its nearest grid line: with grid 5, a left edge at 12
// gives 2 and one at 13 gives -2. EdgeStep and StepMove subtract it.
void CObjectTracker::TakeGridOffsets(Window* window, Window* clip)
{
    if (!m_bSnapToGrid) {
        m_nGridOffsetX = m_nGridOffsetY = 0;
        return;
    }
    const RECT w = RectInClip(window, clip);
    m_nGridOffsetX = w.left - NearestGridLine(w.left, m_nGridX);
    m_nGridOffsetY = w.top - NearestGridLine(w.top, m_nGridY);
}

BOOL CObjectTracker::OnLButtonDown(CTrackedObject* object, POINT point, BOOL allowInvert, Window* clipWindow)
{
    // All tracking state is set before the hit test, so it changes even when the press misses and
    // FALSE is returned.
    m_rectAnchor = m_rectWindow = m_rect;
    m_pTrackWnd = object ? object->GetWindow() : nullptr;
    m_pClipWnd = clipWindow;
    // The setting is read again at each press and replaces a value given through SetSnapToGrid. It
    // must precede TakeGridOffsets, which tests it. The grid step itself stays as SetGrid or
    // SetRect left it.
    m_bSnapToGrid = g_GridSnapToGrid != 0 ? TRUE : FALSE;
    TakeGridOffsets(m_pTrackWnd, m_pClipWnd);
    const int hit = HitTestHandles(point);
    if (hit < 0 || !m_pTrackWnd)
        return FALSE;
    m_bAllowInvert = allowInvert;
    return TrackHandle(hit, m_pTrackWnd, point, m_pClipWnd);
}

void CObjectTracker::AdjustEdges(int handle, RECT* rect, int gx, int gy)
{
    // The anchor advances only when the deciding edge stepped, so slow mouse movement adds up
    // against the old anchor until it reaches a whole step.
    if (StepHandleEdges(handle, rect, m_rectAnchor, gx, gy, m_nGridOffsetX, m_nGridOffsetY))
        m_rectAnchor = m_rectWindow = *rect;
}

void CObjectTracker::AdjustMove(RECT* rect, int gx, int gy)
{
    StepMove(rect, m_rectAnchor, gx, gy, m_nGridOffsetX, m_nGridOffsetY);
    // No test is needed here, since an axis that held already equals the anchor.
    m_rectAnchor = *rect;
}

void CObjectTracker::AdjustRect(int handle, RECT* rect)
{
    // Without snapping the step is 1, so each whole pixel counts as a step and Snap returns the
    // value unchanged.
    const int gx = m_bSnapToGrid ? m_nGridX : 1, gy = m_bSnapToGrid ? m_nGridY : 1;
    if (handle >= 0 && handle < 8) {
        if (!m_bCanResize) {
            *rect = m_rectAnchor;
            return;
        }
        AdjustEdges(handle, rect, gx, gy);
        return;
    }
    if (handle != 8)
        return;
    if (!m_bCanMove) {
        *rect = m_rectAnchor;
        return;
    }
    AdjustMove(rect, gx, gy);
    // The object stays inside the page area.
    if (!m_pTrackWnd || !m_pClipWnd)
        return;
    // The rectangle is relative to the tracked window, so the window's own position is added to
    // find where the object would land. With the window's left at 30, a proposed left of -40 would
    // land at -10, and is set to -30 to land at 0.
    const RECT w = RectInClip(m_pTrackWnd, m_pClipWnd);
    const RECT c = m_pClipWnd->GetClientRect();
    const int ww = w.right - w.left, wh = w.bottom - w.top;
    if (w.left + rect->left < 0) {
        rect->left = -w.left;
        rect->right = rect->left + ww;
    }
    if (w.top + rect->top < 0) {
        rect->top = -w.top;
        rect->bottom = rect->top + wh;
    }
    // A move shifts both sides equally, so the right side is tested with the left shift. With the
    // window's right at 130 and a client width of 200, a shift of 90 would reach 220 and is cut to
    // 70. These tests run last, so an object larger than the area is aligned to its right and
    // bottom edges.
    if (w.right + rect->left > c.right) {
        rect->left = c.right - w.right;
        rect->right = rect->left + ww;
    }
    if (w.bottom + rect->top > c.bottom) {
        rect->top = c.bottom - w.bottom;
        rect->bottom = rect->top + wh;
    }
}

void CObjectTracker::SetRect(const RECT& rect, SIZE minSize, int gridX, int gridY, UINT style, int handleSize)
{
    m_rect = m_rectAnchor = m_rectWindow = rect;
    m_sizeMin = minSize;
    m_nGridX = gridX;
    m_nGridY = gridY;
    m_nStyle = style;
    // The handle size is stored doubled here, unlike in CWindowTracker::SetRect; 0 keeps the
    // current size.
    if (handleSize != 0)
        m_nHandleSize = handleSize * 2;
}

void CObjectTracker::InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }

// Positive amounts grow the rectangle outward and negative ones shrink it. The anchor is not
// touched until the next press copies the rectangle.
void CObjectTracker::InflateRect(int left, int top, int right, int bottom)
{
    m_rect.left -= left;
    m_rect.top -= top;
    m_rect.right += right;
    m_rect.bottom += bottom;
}

// ---- CWindowTracker ----

CWindowTracker::CWindowTracker()
{
    m_nStyle = 0;
    m_nGridX = m_nGridY = GridSetting();
    m_bSnapToGrid = g_GridSnapToGrid != 0 ? TRUE : FALSE;
}

int CWindowTracker::HitTestHandle(POINT point) const
{
    return HitTestHandleOf(*this, point, m_bCanResize, m_bCanMove);
}

BOOL CWindowTracker::OnSetCursor(Window* window, UINT hitTest)
{
    return SetHandleCursor(*this, window, hitTest, m_bCanResize, m_bCanMove, true);
}

BOOL CWindowTracker::OnLButtonDown(Window* window, POINT point, BOOL allowInvert, Window* clipWindow)
{
    m_rectAnchor = m_rect;
    m_pTrackWnd = window;
    m_pClipWnd = clipWindow;
    m_bSnapToGrid = g_GridSnapToGrid != 0 ? TRUE : FALSE;
    // The step comes from the settings at each press, so one given through SetGrid or SetRect
    // lasts only until then. It must be loaded before the offsets are computed from it.
    m_nGridX = m_nGridY = GridSetting();
    if (m_bSnapToGrid) {
        const RECT w = RectInClip(window, clipWindow);
        m_nGridOffsetX = w.left - NearestGridLine(w.left, m_nGridX);
        m_nGridOffsetY = w.top - NearestGridLine(w.top, m_nGridY);
    } else {
        m_nGridOffsetX = m_nGridOffsetY = 0;
    }
    const int hit = HitTestHandles(point);
    if (hit < 0 || !window)
        return FALSE;
    m_bAllowInvert = allowInvert;
    return TrackHandle(hit, window, point, clipWindow);
}

// Works like the object tracker's version but without a clamp, so a move may leave the clip
// window.
void CWindowTracker::AdjustRect(int handle, RECT* rect)
{
    const int gx = m_bSnapToGrid ? m_nGridX : 1, gy = m_bSnapToGrid ? m_nGridY : 1;
    if (handle >= 0 && handle < 8) {
        if (!m_bCanResize) {
            *rect = m_rectAnchor;
            return;
        }
        // When the deciding edge held, the anchor stays and the next call measures from the same
        // place.
        if (StepHandleEdges(handle, rect, m_rectAnchor, gx, gy, m_nGridOffsetX, m_nGridOffsetY))
            m_rectAnchor = *rect;
        return;
    }
    if (handle != 8)
        return;
    if (!m_bCanMove) {
        *rect = m_rectAnchor;
        return;
    }
    StepMove(rect, m_rectAnchor, gx, gy, m_nGridOffsetX, m_nGridOffsetY);
    m_rectAnchor = *rect;
}

void CWindowTracker::SetRect(const RECT& rect, SIZE minSize, int gridX, int gridY, UINT style, int handleSize)
{
    m_rect = m_rectAnchor = rect;
    m_sizeMin = minSize;
    m_nGridX = gridX;
    m_nGridY = gridY;
    m_nStyle = style;
    // A size of 0 keeps the current handle size; other values are stored as given.
    if (handleSize != 0)
        m_nHandleSize = handleSize;
}

void CWindowTracker::InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }

void CWindowTracker::InflateRect(int left, int top, int right, int bottom)
{
    m_rect.left -= left;
    m_rect.top -= top;
    m_rect.right += right;
    m_rect.bottom += bottom;
}

void CWindowTracker::DrawAnimatedBorder(Window* window, platform::Canvas* canvas) { m_border.Draw(window, canvas); }
