// The tracked-object record: the second base of every trackable page-object window. The authoring
// side (the move-and-resize frame, the view's selection, the cursor feedback) is switched off by
// the edition flag, so what this record does in the player is small: it keeps the object's
// rectangle at (0, 0, width, height) of its window, answers the selected mark, the object's chunk
// and its own destruction, and declines every cursor request.
#pragma once

#include "platform/Window.h"
#include "platform/WinTypes.h"

class CDataChunk;

class CTrackedObject {
public:
    CTrackedObject() = default;
    CTrackedObject(const CTrackedObject&) = delete;
    CTrackedObject& operator=(const CTrackedObject&) = delete;

    // The owner stores the flag as its selected mark, the mark the page's deletion looks for.
    virtual void SetSelectedMark(BYTE flag) {}
    // The object's chunk, which the view's copy of the selection collects; none in the base.
    virtual CDataChunk* GetObjectChunk() { return nullptr; }
    virtual ~CTrackedObject() = default;

    // Binds the window; the rectangle becomes (0, 0, width, height) of the given one.
    void AttachImage(platform::Window* image, const RECT& rect, int doubleHandles)
    {
        m_pWindow = image;
        m_rect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
        m_nHandleSize = doubleHandles == 1 ? 2 * kHandleSize : kHandleSize;
    }
    platform::Window* GetTrackedWindow() const { return m_pWindow; }

    // The rectangle follows the size (unless SWP_NOSIZE), then the bound window moves.
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
    {
        if ((flags & SWP_NOSIZE) == 0)
            m_rect = RECT{0, 0, cx, cy};
        return m_pWindow ? m_pWindow->SetWindowPos(insertAfter, x, y, cx, cy, flags) : FALSE;
    }

    // The cursor feedback belongs to authoring: with the edition flag off it always declines,
    // and the owner shows its default cursor.
    BOOL OnTrackedSetCursor(platform::Window* window, UINT hitTest, UINT message) { return FALSE; }

    RECT m_rect{};
    BOOL m_bTrackable = 1;
    int m_nHandleSize = kHandleSize;

private:
    static constexpr int kHandleSize = 4;
    platform::Window* m_pWindow = nullptr;
};
