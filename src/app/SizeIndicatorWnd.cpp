#include "app/SizeIndicatorWnd.h"

#include "platform/Canvas.h"
#include "platform/CursorPos.h"
#include "platform/ModalInput.h"
#include "storage/MessageBox.h"

std::string CSizeIndicatorWnd::IndicatorText(int width, int height, int x, int y)
{
    return MLGetString(123001, "Width") + ": " + std::to_string(width) + " " + MLGetString(123002, "Height") + ": " +
           std::to_string(height) + "\r\n" + MLGetString(123003, "X") + ": " + std::to_string(x) + " " +
           MLGetString(123004, "Y") + ": " + std::to_string(y);
}

void CSizeIndicatorWnd::DrawIndicator(platform::Canvas& canvas)
{
    const RECT client = GetClientRect();
    canvas.FillRect(client, platform::Brush::Hatched(HS_BDIAGONAL, m_hatchColor));
    // An etched edge: a sunken line with a raised one inside it.
    const COLORREF shadow = RGB(128, 128, 128), light = RGB(255, 255, 255);
    canvas.Draw3dRect(client, shadow, light);
    const RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    canvas.Draw3dRect(inner, light, shadow);
}

void CSizeIndicatorWnd::OnPaint(platform::Canvas& canvas)
{
    DrawIndicator(canvas);
    RECT text = GetClientRect();
    text.left += 5;
    text.top += 5;
    canvas.SetBkMode(TRANSPARENT);
    canvas.DrawText(IndicatorText(m_nWidth, m_nHeight, m_x, m_y), &text, DT_LEFT | DT_TOP | DT_WORDBREAK);
}

void CSizeIndicatorWnd::FollowMouse(POINT point)
{
    m_x = point.x - m_nWidth / 2;
    m_y = point.y - m_nHeight / 2;
    // Held inside the page only in a direction in which it fits.
    if (m_nWidth < m_nParentWidth)
        m_x = std::max(0, std::min(m_x, m_nParentWidth - m_nWidth));
    if (m_nHeight < m_nParentHeight)
        m_y = std::max(0, std::min(m_y, m_nParentHeight - m_nHeight));
    SetWindowPos(nullptr, m_x, m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Invalidate(TRUE);
}

int CSizeIndicatorWnd::Track(platform::Window* parent)
{
    if (!parent || Window::GetCapture())
        return 0;
    const RECT client = parent->GetClientRect();
    m_nParentWidth = client.right - client.left;
    m_nParentHeight = client.bottom - client.top;
    const POINT centre{m_nParentWidth / 2, m_nParentHeight / 2};
    m_x = centre.x - m_nWidth / 2;
    m_y = centre.y - m_nHeight / 2;
    if (!IsWindow())
        Create(parent, RECT{m_x, m_y, m_x + m_nWidth, m_y + m_nHeight}, WS_CHILD | WS_VISIBLE, kControlId);

    parent->SetCapture();
    POINT screen = centre;
    parent->ClientToScreen(&screen);
    platform::SetCursorPos(screen.x, screen.y);
    {
        platform::ModalInputScope scope;
        bool pressed = false;
        for (;;) {
            if (Window::GetCapture() != parent)
                break;
            platform::MSG msg;
            if (!platform::GetModalInput(&msg))
                break;
            if (msg.message == WM_MOUSEMOVE) {
                POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                if (msg.hwnd != parent->GetSafeHwnd()) {
                    if (Window* from = Window::FromHandle(msg.hwnd)) {
                        from->ClientToScreen(&p);
                        parent->ScreenToClient(&p);
                    }
                }
                FollowMouse(p);
                continue;
            }
            if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) {
                pressed = true;
                continue;
            }
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) {
                // A button held down before the indicator started does not end it.
                if (pressed)
                    break;
                continue;
            }
            if (msg.message == WM_KEYDOWN && msg.wParam != VK_ESCAPE)
                continue;
            platform::DispatchModalInput(msg);
        }
    }
    m_rect = GetWindowRectInParent();
    if (Window::GetCapture() == parent)
        Window::ReleaseCapture();
    return 1;
}
