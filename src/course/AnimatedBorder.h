// CAnimatedBorder draws the moving dotted frame of a window that the user moves or sizes: the
// four 2-pixel edges of the window's client area in two 8 x 8 patterns whose origins shift by a
// phase that advances on every call, so that repeated calls make the dots run around the frame.
#pragma once

#include <array>

#include "platform/Canvas.h"
#include "platform/Window.h"

class CAnimatedBorder {
public:
    CAnimatedBorder();
    ~CAnimatedBorder();
    CAnimatedBorder(const CAnimatedBorder&) = delete;
    CAnimatedBorder& operator=(const CAnimatedBorder&) = delete;

    // Draws one frame on the canvas, or without one on the window's own (taken and given back
    // here), and advances the phase.
    CAnimatedBorder& Draw(platform::Window* window, platform::Canvas* canvas = nullptr);

    int GetPhase() const { return m_nPhase; }
    RECT GetLastRect() const { return RECT{m_nLeft, m_nTop, m_nRight, m_nBottom}; }

private:
    void DrawOn(platform::Canvas& canvas);

    int32_t m_nPhase = 0;
    int32_t m_nLeft = 100;
    int32_t m_nTop = 100;
    int32_t m_nRight = 200;
    int32_t m_nBottom = 200;
    // Monochrome 8 x 8 patterns, one byte per row: top and bottom edges (pixels 4-7 of each row
    // set), left and right edges (rows 0-3 set).
    std::array<BYTE, 8> m_horizontal{};
    std::array<BYTE, 8> m_vertical{};
    int32_t m_nLeftMod4 = 0;
    int32_t m_nRightMod4 = 0;
    int32_t m_nTopMod4 = 0;
    int32_t m_nBottomMod4 = 0;
    int32_t m_nReserved = 0;
};
