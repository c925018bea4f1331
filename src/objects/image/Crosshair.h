// CCrosshair: one vertical and one horizontal line across the whole client area of a window,
// drawn by inverting pixels so that drawing them again takes them away. The image window moves
// it with the mouse while authoring; the player never shows it.
#pragma once

#include "platform/WinTypes.h"

namespace platform {
class Window;
}

class CCrosshair {
public:
    CCrosshair() = default;
    virtual ~CCrosshair() = default;

    // Inverts the lines through (x, y); -1 stands for the position drawn last. With the end
    // flag and both -1, the lines are taken away and no position is kept.
    void Draw(platform::Window& window, int x, int y, BOOL end);
    // Takes the lines away from where they are and draws them at (x, y).
    void MoveTo(platform::Window& window, int x, int y);
    // Draws the lines at the mouse and captures it for the window.
    void Begin(platform::Window& window);
    // Takes the lines away and releases the mouse.
    void End(platform::Window& window);

    WORD m_wReserved = 0;
    int m_nX = -1;
    int m_nY = -1;
    BOOL m_bCleared = TRUE;
    BOOL m_bActive = FALSE;
};
