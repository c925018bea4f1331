// The rectangle tracker: the frame with eight handles that the page-object trackers build on. It
// hit-tests its handles, draws its frame on a canvas, and runs the drag of a handle or of the
// whole rectangle as a capture loop (ModalInput.h) that calls AdjustRect after every mouse
// message, so a derived tracker can snap and clamp what the mouse asks for.
#pragma once

#include "platform/WinTypes.h"
#include "platform/WindowTypes.h"

namespace platform {

class Canvas;
class Window;

class CRectTracker {
public:
    enum StyleFlags {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };
    static constexpr int kDefaultHandleSize = 4;

    CRectTracker() = default;
    CRectTracker(const RECT& rect, UINT style) : m_rect(rect), m_nStyle(style) {}
    virtual ~CRectTracker() = default;

    // The rectangle the frame and its handles cover: m_rect normalised, grown by 1 for a line
    // style and by the handle size less 1 for handles outside or a hatched border.
    void GetTrueRect(RECT* rect) const;
    // -1 outside the true rectangle; the middle when the style has no handles; else the handle.
    int HitTest(POINT point) const;
    // The handle under the point whatever the style: -1 outside the true rectangle, 0-7 a handle,
    // else 8 (or -1 outside m_rect grown by 1 when there is no hatched border).
    int HitTestHandles(POINT point) const;
    // Swaps the handles of an inverted rectangle so that the hit names the edge under the mouse.
    int NormalizeHit(int hit) const;
    // The square of a handle in the rectangle's coordinates.
    RECT GetHandleRect(int handle) const;

    // Paints the frame of m_rect for the style.
    void Draw(Canvas& canvas) const;

    // Runs the drag of a handle (or the middle) of m_rect, held in window's client coordinates,
    // drawing the drag frame on clipWindow (the window itself when null). FALSE at once while any
    // window holds the capture; else TRUE when the rectangle differs from where it started.
    // Escape or the right button restores the start.
    BOOL TrackHandle(int handle, Window* window, POINT point, Window* clipWindow);
    // Drags a new rectangle from the point (a rubber band); TRUE when one was drawn.
    BOOL TrackRubberBand(Window* window, POINT point, BOOL allowInvert = TRUE);

    virtual void DrawTrackerRect(const RECT* rect, Window* clipWindow, Window* window);
    virtual void AdjustRect(int handle, RECT* rect) {}
    virtual void OnChangedRect(const RECT& rectOld) {}
    virtual UINT GetHandleMask() const;
    virtual int GetHandleSize(const RECT* rect = nullptr) const;

    RECT m_rect{};
    SIZE m_sizeMin{};
    UINT m_nStyle = 0;
    int m_nHandleSize = kDefaultHandleSize;
    BOOL m_bAllowInvert = FALSE;
    BOOL m_bErase = FALSE;
    BOOL m_bFinalErase = FALSE;

protected:
    // The frame last drawn by DrawTrackerRect, in the clip window's client coordinates.
    RECT m_rectLast{};
    BOOL m_bLastDrawn = FALSE;
    Window* m_pLastClip = nullptr;
    void EraseLastFrame();
};

} // namespace platform
