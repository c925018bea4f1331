// The move-and-resize frames of page objects (CObjectTracker) and of the windows that move
// themselves (CWindowTracker: markers over images, the slide show, the bitmap button). Both add to
// the rectangle tracker the grid of the program settings ("Grid"/"SnapToGrid", "Grid"/"GridSize"),
// the permissions to move and to resize, the handle cursors, and (for page objects) the clamp to
// the page area. A tracker rectangle is held in the client coordinates of the tracked window; the
// grid and the clamp are measured in the client area of its parent.
#pragma once

#include <array>

#include "course/AnimatedBorder.h"
#include "platform/RectTracker.h"
#include "platform/WindowTypes.h"

class CTrackedObject;
namespace platform {
class Window;
}

// Truncating grid step: g x (v / g), the division toward zero; v itself for a step of 0.
int Snap(int value, int grid);
// The nearest grid line, ties upward: ((v + g/2) / g) x g.
int NearestGridLine(int value, int grid);
// The cursors by hit code 0-9 (9: the arrow with a four-way cross).
platform::Cursor TrackerCursor(int hit);

class CObjectTracker : public platform::CRectTracker {
public:
    CObjectTracker();
    ~CObjectTracker() override = default;

    void SetSnapToGrid(BOOL snap) { m_bSnapToGrid = snap; }
    void SetGrid(int step) { m_nGridX = m_nGridY = step; }
    void SetGrid(int x, int y)
    {
        m_nGridX = x;
        m_nGridY = y;
    }
    void SetCanMove(BOOL canMove) { m_bCanMove = canMove; }
    void SetCanResize(BOOL canResize) { m_bCanResize = canResize; }
    BOOL CanMove() const { return m_bCanMove; }
    BOOL CanResize() const { return m_bCanResize; }
    // 0 nothing, 1 a handle while resizing is allowed, 2 the middle while moving is allowed.
    int HitTestHandle(POINT point) const;
    // Sets the cursor of the handle under the mouse in the window; FALSE when it sets none.
    BOOL OnSetCursor(platform::Window* window, UINT hitTest);
    // Tracks a move or resize of the object with the mouse; TRUE when the rectangle changed.
    BOOL OnLButtonDown(CTrackedObject* object, POINT point, BOOL allowInvert, platform::Window* clipWindow);
    void SetRect(const RECT& rect, SIZE minSize, int gridX, int gridY, UINT style, int handleSize);
    void InflateRect(int dx, int dy);
    void InflateRect(int left, int top, int right, int bottom);

    void AdjustRect(int handle, RECT* rect) override;

    int m_nGridX = 5;
    int m_nGridY = 5;
    BOOL m_bSnapToGrid = 1;
    BOOL m_bCanResize = TRUE;
    BOOL m_bCanMove = TRUE;
    platform::Window* m_pTrackWnd = nullptr;
    platform::Window* m_pClipWnd = nullptr;
    RECT m_rectAnchor{};
    RECT m_rectWindow{};
    int m_nGridOffsetX = 0;
    int m_nGridOffsetY = 0;
    // The group drag shows these before its first step and while it moves.
    platform::Cursor m_hGroupStartCursor = platform::Cursor::SizeAll;
    platform::Cursor m_hGroupMoveCursor = platform::Cursor::SizeAll;

protected:
    // Steps 2-4 of a handle drag: each edge of the handle snaps or holds.
    void AdjustEdges(int handle, RECT* rect, int gx, int gy);
    // The middle: a move by whole steps, or none within one step of the anchor.
    void AdjustMove(RECT* rect, int gx, int gy);
    // Grid offsets of the tracked window from the nearest grid lines (0 when not snapping).
    void TakeGridOffsets(platform::Window* window, platform::Window* clip);
};

class CWindowTracker : public platform::CRectTracker {
public:
    CWindowTracker();
    ~CWindowTracker() override = default;

    void SetSnapToGrid(BOOL snap) { m_bSnapToGrid = snap; }
    void SetGrid(int step) { m_nGridX = m_nGridY = step; }
    void SetCanMove(BOOL canMove) { m_bCanMove = canMove; }
    void SetCanResize(BOOL canResize) { m_bCanResize = canResize; }
    BOOL CanMove() const { return m_bCanMove; }
    BOOL CanResize() const { return m_bCanResize; }
    int HitTestHandle(POINT point) const;
    BOOL OnSetCursor(platform::Window* window, UINT hitTest);
    BOOL OnLButtonDown(platform::Window* window, POINT point, BOOL allowInvert, platform::Window* clipWindow);
    void SetRect(const RECT& rect, SIZE minSize, int gridX, int gridY, UINT style, int handleSize);
    void InflateRect(int dx, int dy);
    void InflateRect(int left, int top, int right, int bottom);
    // Draws the animated border around the window's client area.
    void DrawAnimatedBorder(platform::Window* window, platform::Canvas* canvas);

    void AdjustRect(int handle, RECT* rect) override;

    int m_nGridX = 5;
    int m_nGridY = 5;
    platform::Window* m_pTrackWnd = nullptr;
    platform::Window* m_pClipWnd = nullptr;
    CAnimatedBorder m_border;
    RECT m_rectAnchor{};
    BOOL m_bCanResize = TRUE;
    BOOL m_bCanMove = TRUE;
    BOOL m_bSnapToGrid = 1;
    int m_nGridOffsetX = 0;
    int m_nGridOffsetY = 0;
};
