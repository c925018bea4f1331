/*
 * Sorts a window's children into answer slots plus one OK button, then sizes and places them as an
 * evenly divided grid. CollectButtons has to run before Arrange, which works only on the pointers
 * and rectangles it gathered, and again whenever the children are replaced. The slots fill from
 * the front without gaps, so an empty slot ends every walk over them. Without a window both calls
 * leave nothing arranged.
 */
#include "questions/ButtonGrid.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/Window.h"

namespace {

bool IsButtonClass(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "BUTTON";
}

} // namespace

void CButtonGrid::Reset()
{
    m_pButtons.fill(nullptr);
    m_rects.fill(RECT{});
    m_pOkButton = nullptr;
    m_rectOk = RECT{};
}

void CButtonGrid::CollectButtons()
{
    Reset();
    if (!m_pWnd)
        return;
    // The slots hold 24 buttons, whatever the extra count asks for.
    const int limit = std::min(kSlots, kSlots + std::max(m_nExtra, 0));
    int collected = 0;
    for (platform::Window* child : m_pWnd->GetChildren()) {
        const UINT id = child->GetDlgCtrlID();
        // Id 1 is taken before the class and limit tests, so the OK button is found even when all
        // slots are full and never uses one up.
        if (id == 1) {
            m_pOkButton = child;
            m_rectOk = child->GetClientRect();
            continue;
        }
        if (id == 0 || !IsButtonClass(child->GetClassName()) || collected >= limit)
            continue;
        m_pButtons[static_cast<size_t>(collected)] = child;
        m_rects[static_cast<size_t>(collected)] = child->GetClientRect();
        ++collected;
    }
}

void CButtonGrid::Arrange(int count, int columns)
{
    if (!m_pWnd)
        return;
    count = std::clamp(count, 1, kSlots);
    columns = std::clamp(columns, 1, kSlots);
    // One extra row serves both a partly filled last row and the OK button: 5 answers in 2 columns
    // with OK give 3 rows, the fifth answer and OK sharing the last.
    int rows = count / columns;
    if (count % columns != 0 || m_bHideOk == 0)
        ++rows;
    const RECT client = m_pWnd->GetClientRect();
    const double width = client.right - client.left;
    const double height = client.bottom - client.top;
    // Positions add up in fractions and are cut to whole pixels only when used: width 215 in 3
    // columns gives cells of 68.33, and the third starts at 146.
    const double cellWidth = (width - (columns - 1) * kGap) / columns;
    const double cellHeight = (height - (rows - 1) * kGap) / rows;
    const int cw = static_cast<int>(cellWidth);
    const int ch = static_cast<int>(cellHeight);
    double x = 0.0;
    double y = 0.0;
    int column = 0;
    int i = 0;
    for (; i < count && m_pButtons[static_cast<size_t>(i)]; ++i) {
        RECT& rect = m_rects[static_cast<size_t>(i)];
        rect.right = cw;
        rect.bottom = ch;
        platform::Window* button = m_pButtons[static_cast<size_t>(i)];
        button->MoveWindow(static_cast<int>(x), static_cast<int>(y), cw, ch, TRUE);
        button->ShowWindow(SW_SHOW);
        x += cellWidth + kGap;
        if (++column >= columns) {
            column = 0;
            x = 0.0;
            y += cellHeight + kGap;
        }
    }
    if (m_pOkButton) {
        if (m_bHideOk == 0) {
            m_rectOk.right = m_rectOk.left + cw;
            m_rectOk.bottom = m_rectOk.top + ch;
            m_pOkButton->ShowWindow(SW_SHOW);
            m_pOkButton->MoveWindow(static_cast<int>((cellWidth + kGap) * (columns - 1)), static_cast<int>(y), cw, ch,
                                    TRUE);
        } else {
            m_pOkButton->ShowWindow(SW_HIDE);
        }
    }
    // Buttons beyond the count are hidden but keep their recorded size.
    for (; i < kSlots && m_pButtons[static_cast<size_t>(i)]; ++i) {
        const RECT& rect = m_rects[static_cast<size_t>(i)];
        m_pButtons[static_cast<size_t>(i)]->MoveWindow(10, 10, rect.right - rect.left, rect.bottom - rect.top, FALSE);
        m_pButtons[static_cast<size_t>(i)]->ShowWindow(SW_HIDE);
    }
}
