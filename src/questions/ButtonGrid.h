// Lays the answer buttons of a question window out in rows and columns over its client area,
// with the OK button, when shown, in the last column of the row after the answers. The owner
// points it at its window, collects the window's buttons once and arranges them whenever the
// number of answers or columns changes.
#pragma once

#include <array>

#include "platform/WinTypes.h"

namespace platform {
class Window;
}

class CButtonGrid {
public:
    static constexpr int kSlots = 24;
    static constexpr double kGap = 5.0;

    CButtonGrid() = default;
    virtual ~CButtonGrid() = default;

    void Reset();
    // The window's children, top of the z-order first: every "BUTTON" whose id is neither 0 nor
    // 1 takes the next slot; the child with id 1 is the OK button.
    void CollectButtons();
    void Arrange(int count, int columns);

    platform::Window* m_pWnd = nullptr;
    int m_bHideOk = 1;
    std::array<platform::Window*, kSlots> m_pButtons{};
    platform::Window* m_pOkButton = nullptr;
    std::array<RECT, kSlots> m_rects{};
    RECT m_rectOk{};
    int m_nExtra = 0;
};
