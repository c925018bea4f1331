/*
 * Each call of Draw reads the client rectangle afresh, stores it with its remainders modulo 4,
 * lets DrawOn paint the four edges with pattern brushes and then steps the phase from 0 through 7
 * and back to 0. DrawOn works from those stored fields alone, so they have to be set before it
 * runs. A null window leaves both rectangle and phase as they were.
 */
#include "course/AnimatedBorder.h"

CAnimatedBorder::CAnimatedBorder()
{
    m_horizontal.fill(0x0F);
    for (size_t row = 0; row < m_vertical.size(); ++row)
        m_vertical[row] = row < 4 ? 0xFF : 0x00;
}

CAnimatedBorder::~CAnimatedBorder() = default;

CAnimatedBorder& CAnimatedBorder::Draw(platform::Window* window, platform::Canvas* canvas)
{
    if (!window)
        return *this;
    RECT client = window->GetClientRect();
    m_nLeft = client.left;
    m_nTop = client.top;
    m_nRight = client.right;
    m_nBottom = client.bottom;
    m_nLeftMod4 = m_nLeft % 4;
    m_nRightMod4 = m_nRight % 4;
    m_nTopMod4 = m_nTop % 4;
    m_nBottomMod4 = m_nBottom % 4;
    if (canvas) {
        DrawOn(*canvas);
    } else {
        auto dc = window->GetDC();
        DrawOn(dc->GetCanvas());
    }
    m_nPhase = m_nPhase == 7 ? 0 : m_nPhase + 1;
    return *this;
}

// Top and right edges take the phase as it is and bottom and left edges 4 - phase, so the
// pattern travels one way round the frame.
void CAnimatedBorder::DrawOn(platform::Canvas& canvas)
{
    const platform::Brush horizontal = platform::Brush::MonoPattern(m_horizontal);
    const platform::Brush vertical = platform::Brush::MonoPattern(m_vertical);
    const int width = m_nRight - m_nLeft, height = m_nBottom - m_nTop;
    platform::Brush previous = canvas.SelectBrush(horizontal);
    // The brush and origin found here are put back at the end, so the caller's canvas keeps its
    // own.
    POINT previousOrigin = canvas.SetBrushOrg(m_nPhase, m_nTopMod4);
    canvas.PatBlt(m_nLeft, m_nTop, width, 2, PATCOPY);
    canvas.SetBrushOrg(4 - m_nPhase, m_nBottomMod4);
    canvas.PatBlt(m_nLeft, m_nBottom - 2, width, 2, PATCOPY);
    canvas.SelectBrush(vertical);
    canvas.SetBrushOrg(m_nLeftMod4, 4 - m_nPhase);
    // The corners belong to the top and bottom edges, so the sides start 2 lower and are 4
    // shorter: a height of 30 gives rows 2 to 27.
    canvas.PatBlt(m_nLeft, m_nTop + 2, 2, height - 4, PATCOPY);
    canvas.SetBrushOrg(m_nRightMod4, m_nPhase);
    canvas.PatBlt(m_nRight - 2, m_nTop + 2, 2, height - 4, PATCOPY);
    canvas.SelectBrush(previous);
    canvas.SetBrushOrg(previousOrigin.x, previousOrigin.y);
}
