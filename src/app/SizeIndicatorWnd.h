// The size indicator: a grey hatched child window of the size of the object about to be made,
// which follows the mouse over the page until the author clicks, so that the author chooses
// where the object goes. It shows its size and position as text.
#pragma once

#include <string>

#include "platform/Window.h"

class CSizeIndicatorWnd : public platform::Window {
public:
    static constexpr UINT kControlId = 7000;

    CSizeIndicatorWnd(int width, int height) : m_nWidth(width), m_nHeight(height) {}

    // Runs the indicator over the parent's client area until a button is pressed and released
    // (or the capture is lost); the chosen rectangle is in m_rect. 0 when another window held
    // the mouse capture at the start.
    int Track(platform::Window* parent);
    // "Width: 120 Height: 80\r\nX: 10 Y: 20".
    static std::string IndicatorText(int width, int height, int x, int y);

    int m_nWidth;
    int m_nHeight;
    RECT m_rect{};
    int m_x = 0;
    int m_y = 0;
    COLORREF m_hatchColor = RGB(192, 192, 192);
    int m_nParentWidth = 0;
    int m_nParentHeight = 0;

protected:
    void OnPaint(platform::Canvas& canvas) override;

private:
    void DrawIndicator(platform::Canvas& canvas);
    void FollowMouse(POINT point);
};
