/*
 * Draws lines through a point by inverting pixels, so the same call at the same place erases them.
 * Begin draws and captures the mouse, MoveTo erases and redraws, and End erases and releases; they
 * rely on the position kept by Draw matching what is on the screen.
 */
#include "objects/image/Crosshair.h"

#include "platform/Canvas.h"
#include "platform/Window.h"
#include "platform/WindowHost.h"

void CCrosshair::Draw(platform::Window& window, int x, int y, BOOL end)
{
    // Tested before the stored values replace -1; afterwards an erase would look like a draw at
    // that point.
    const bool bothStored = x == -1 && y == -1;
    if (x == -1)
        x = m_nX;
    if (y == -1)
        y = m_nY;
    const RECT client = window.GetClientRect();
    {
        std::unique_ptr<platform::WindowDC> dc = window.GetDC();
        platform::Canvas& canvas = dc->GetCanvas();
        canvas.SetROP2(R2_NOT);
        canvas.MoveTo(x, client.top);
        canvas.LineTo(x, client.bottom);
        canvas.MoveTo(client.left, y);
        canvas.LineTo(client.right, y);
    }
    if (end && bothStored) {
        m_nX = m_nY = -1;
        m_bCleared = TRUE;
        return;
    }
    m_nX = x;
    m_nY = y;
    m_bCleared = FALSE;
}

void CCrosshair::MoveTo(platform::Window& window, int x, int y)
{
    Draw(window, -1, -1, FALSE);
    Draw(window, x, y, FALSE);
}

void CCrosshair::Begin(platform::Window& window)
{
    POINT point{-1, -1};
    if (platform::WindowHost* host = window.GetHost()) {
        // The mouse is moved into the window's own coordinates: 120 in a window offset by 100
        // gives 20.
        const POINT mouse = host->GetLastMousePoint();
        const POINT origin = window.OffsetInRoot();
        point = POINT{mouse.x - origin.x, mouse.y - origin.y};
    }
    m_bActive = TRUE;
    Draw(window, point.x, point.y, FALSE);
    window.SetCapture();
}

void CCrosshair::End(platform::Window& window)
{
    Draw(window, -1, -1, TRUE);
    m_bActive = FALSE;
    platform::Window::ReleaseCapture();
}
