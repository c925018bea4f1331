// The tracked-object record: the second base of every trackable page-object window (the object
// host window, the image window and the tracking button). It owns the object's CObjectTracker,
// binds it to the window and to the view's selection, and serves the window's cursor and
// mouse-down messages. At rest the tracker rectangle is (0, 0, width, height) of the window; every
// change of it ends in ApplyTrackerRect, which moves the window and re-bases the rectangle.
//
// The authoring side (selecting with the mouse, the cursor feedback) is switched off by the
// edition flag; what runs in this program is the selection's clearing and the removal of deleted
// objects from it.
#pragma once

#include "course/ObjectTracker.h"
#include "platform/WinTypes.h"

class CDataChunk;
class CSelectionTracker;
namespace platform {
class Window;
}

class CTrackedObject {
public:
    CTrackedObject() = default;
    CTrackedObject(const CTrackedObject&) = delete;
    CTrackedObject& operator=(const CTrackedObject&) = delete;

    // The owner stores the flag as its selected mark, the mark the page's deletion of the selected
    // object looks for.
    virtual void SetSelectedMark(BYTE flag) {}
    // The object's chunk, which the view's copy of the selection collects; none in the base.
    virtual CDataChunk* GetObjectChunk() { return nullptr; }
    // A record that goes leaves the selection, so the selection never holds a dangling record.
    virtual ~CTrackedObject();
    // The owner's move of its window to a rectangle of its parent's client area: the host moves
    // itself and its object, the button resizes its faces. The default moves the bound window.
    virtual void MoveOwnerWindow(const RECT& rect, BOOL repaint);

    void AttachHostWindow(platform::Window* host, const RECT& rect);
    // The handle size is doubled only when the flag is 1.
    void AttachImage(platform::Window* image, const RECT& rect, int doubleHandles);
    void AttachButton(platform::Window* button, const RECT& rect);
    void SetSelectionTracker(CSelectionTracker* selection) { m_pSelection = selection; }
    CSelectionTracker* GetSelectionTracker() const { return m_pSelection; }

    // The bound window (host, image or button, the first set) and its parent.
    platform::Window* GetWindow() const;
    platform::Window* GetParent() const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void Invalidate(BOOL erase);

    // Moves the bound window to the tracker rectangle and re-bases the rectangle.
    void ApplyTrackerRect();
    void MoveWindow(const RECT& rect, BOOL repaint);
    void SetRectAndMove(int x, int y, int width, int height, BOOL repaint);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    // Selects the object when its rectangle (screen coordinates) lies wholly inside the band.
    void SelectIfInside(const RECT& screenRect);

    // The owner's mouse-down; the edition flag switches it off.
    void OnLButtonDown(UINT flags, POINT point);
    // The authoring body of the mouse-down: select, then track the object or the selection.
    void TrackWithMouse(UINT flags, POINT point);
    // The owner's WM_SETCURSOR; FALSE makes the owner show its default cursor.
    BOOL OnSetCursor(platform::Window* window, UINT hitTest, UINT message);
    // The same with the edition switch given, for the authoring side.
    BOOL SetTrackerCursor(platform::Window* window, UINT hitTest, bool edition);

    CObjectTracker m_tracker;
    BOOL m_bTrackable = 1;
    platform::Window* m_pHostWnd = nullptr;
    platform::Window* m_pImage = nullptr;
    platform::Window* m_pButton = nullptr;
    CSelectionTracker* m_pSelection = nullptr;

private:
    void Bind(platform::Window* host, platform::Window* image, platform::Window* button, const RECT& rect);
};
