/*
 * Keeps a position within a range and paints it as a bar with optional colour steps, a peak marker
 * and a percentage text. SetPos does the bookkeeping: it limits the position, picks the colour
 * step, starts or drops the peak, and paints at once when a window exists. Draw turns that state
 * into pixels and also works out the percentage that GetText formats, so both are only as fresh as
 * the last painting. A timer ends the peak's hold, and the marker stays on screen until the next
 * painting.
 */
#include "platform/GraphProgressCtrl.h"

#include <algorithm>
#include <climits>

namespace platform {

namespace {

// Fills in the percentage: only %u, %d and %% are taken, so a format from elsewhere can never
// read arguments that are not there.
std::string FormatPercent(const std::string& format, int percent)
{
    // "%u%%" with 42 gives "42%". A "%" before any other character, or at the very end, is copied
    // as it stands.
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            const char next = format[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (next == 'u' || next == 'd') {
                out += std::to_string(percent);
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

} // namespace

LOGFONT DefaultGuiFont()
{
    LOGFONT font;
    font.lfHeight = -11;
    font.lfFaceName = "MS Sans Serif";
    return font;
}

CGraphProgressCtrl::CGraphProgressCtrl() : m_font(DefaultGuiFont()) {}

CGraphProgressCtrl::~CGraphProgressCtrl()
{
    // Done here because virtual calls made from the base destructor would no longer reach this
    // class's overrides.
    DestroyWindow();
}

void CGraphProgressCtrl::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
}

void CGraphProgressCtrl::GetRange(int& upper, int& lower) const
{
    upper = m_nUpper;
    lower = m_nLower;
}

void CGraphProgressCtrl::GetControlRange(int& lower, int& upper) const
{
    lower = m_nLower;
    upper = m_nUpper;
}

void CGraphProgressCtrl::SetBarColor(COLORREF color)
{
    m_crBar = color;
}

void CGraphProgressCtrl::SetBkColor(COLORREF color)
{
    m_crBack = color;
}

// The limits must ascend: SetPos takes the first limit not below the position, GetStepColor the
// last one exceeded. With 60, 30, 100 the value 45 would get the first colour from one and the
// third from the other.
void CGraphProgressCtrl::SetColorSteps(int limit1, COLORREF color1, int limit2, COLORREF color2, int limit3,
                                       COLORREF color3)
{
    m_nStepLimit[0] = limit1;
    m_nStepLimit[1] = limit2;
    m_nStepLimit[2] = limit3;
    m_crStep[0] = color1;
    m_crStep[1] = color2;
    m_crStep[2] = color3;
    m_nStepCount = 3;
}

void CGraphProgressCtrl::SetTextFormat(const char* format)
{
    m_strFormat = format ? format : "%u";
}

void CGraphProgressCtrl::SetGradient(int gradient)
{
    m_bGradient = gradient;
    Invalidate();
}

// A limit belongs to its own step: with limits 30, 60 and 100, 30 keeps the default colour, 31
// gives the second and 61 the third. The first step's colour is never returned unless the caller
// passes it as the default, as Draw does in gradient mode.
COLORREF CGraphProgressCtrl::GetStepColor(int value, COLORREF defaultColor) const
{
    COLORREF color = defaultColor;
    for (int i = 0; i + 1 < m_nStepCount; ++i) {
        if (value > m_nStepLimit[i])
            color = m_crStep[i + 1];
    }
    return color;
}

std::string CGraphProgressCtrl::GetText() const
{
    return FormatPercent(m_strFormat, m_nPercent);
}

// Goes through SetPos and so stops at the upper bound: 95 with a step of 10 in 0..100 becomes 100,
// and 95 is returned.
int CGraphProgressCtrl::StepIt()
{
    return SetPos(m_nPos + m_nStepSize);
}

void CGraphProgressCtrl::RemovePeak()
{
    m_nPrevPeak = m_nPeak;
    m_nPeak = -1;
    if (m_nPeakTimer) {
        KillTimer(m_nPeakTimer);
        m_nPeakTimer = 0;
    }
}

int CGraphProgressCtrl::SetPos(int position)
{
    if (position < 0) {
        // Only the underlying control hears of a negative position.
        const int previous = m_nControlPos;
        m_nControlPos = position;
        return previous;
    }
    // The system's control keeps its position inside its range; a count that overran its total
    // (a server that misstated a size) shows a full bar, not one drawn far past its end.
    if (m_nUpper > m_nLower)
        position = std::clamp(position, m_nLower, m_nUpper);
    m_nControlPos = position;
    const int old = m_nPos;
    m_nPos = position;
    // Starts at the last step, which also serves positions above every limit; without steps this
    // is -1.
    m_nStep = m_nStepCount - 1;
    for (int i = 0; i < m_nStepCount; ++i) {
        if (m_nStepLimit[i] >= position) {
            m_nStep = i;
            break;
        }
    }
    if (m_nStep >= 0 && m_nStepCount > 0 && m_crStep[m_nStep] != m_crLastBar) {
        SetBarColor(m_crStep[m_nStep]);
        m_crLastBar = m_crStep[m_nStep];
    }
    // A position that catches up with the marker makes it pointless, so its timer goes too.
    if (m_nPeak != -1 && position >= m_nPeak)
        RemovePeak();
    // Only the first fall after a rise sets the peak: 50, 80, 40, 30 holds 80, since the rising
    // flag is already clear at 30. A drop to 0 sets none and leaves the flag as it was.
    if (position > old) {
        m_bRising = 1;
    } else if (position < old && position != 0 && m_bRising) {
        m_bRising = 0;
        if (m_nPeakHoldTime != 0) {
            if (m_nPeak != -1)
                RemovePeak();
            m_nPeak = old;
            m_nPeakTimer = SetTimer(kPeakTimer, static_cast<UINT>(m_nPeakHoldTime));
        }
    }
    if (GetSafeHwnd()) {
        auto dc = GetDC();
        Draw(dc->GetCanvas(), TRUE);
    }
    return old;
}

// The timer would repeat, so it is stopped at its first tick.
void CGraphProgressCtrl::OnTimer(UINT_PTR id)
{
    if (id != kPeakTimer)
        return;
    // The marker goes with the next painting.
    m_nPrevPeak = m_nPeak;
    m_nPeak = -1;
    KillTimer(kPeakTimer);
    m_nPeakTimer = 0;
}

void CGraphProgressCtrl::Draw(Canvas& canvas, BOOL /*update*/)
{
    const RECT client = GetClientRect();
    RECT r{client.left + 2, client.top + 1, client.right - 2, client.bottom - 1};
    const DWORD style = GetStyle();
    const bool vertical = (style & PBS_VERTICAL) != 0;
    const bool smooth = (style & PBS_SMOOTH) != 0;
    const int length = vertical ? r.bottom - r.top : r.right - r.left;

    // Equal (or reversed) bounds give no scale: the bar stays empty and reads 0%.
    const bool ranged = m_nUpper > m_nLower;
    const double scale = ranged ? length * 1.0 / (static_cast<double>(m_nUpper) - m_nLower) : 0.0;
    // A value's pixels along the bar, kept to the bar: the lower bound is not subtracted, so a
    // range far from 0 would otherwise reach past it (and past the int range).
    const auto pixelsOf = [&](double value) {
        return static_cast<int>(std::clamp(value * scale, 0.0, static_cast<double>(std::max(length, 0))));
    };
    const int filled = pixelsOf(m_nPos);
    int block = 0;
    if (ranged) {
        // Unlike the bar's length, the percentage does subtract the lower bound: 75 in 50..150
        // reads 25%. The product is taken in long long so that a large position times 100 cannot
        // overflow an int.
        m_nPercent = static_cast<int>((static_cast<long long>(m_nPos) - m_nLower) * 100 / (m_nUpper - m_nLower));
        if (!smooth)
            block = vertical ? (r.right - r.left) - 2 : (r.bottom - r.top) * 2 / 3 - 2;
    } else {
        m_nPercent = 0;
    }
    const int peakWidth = m_nPeakWidth != -1 ? m_nPeakWidth : (smooth ? 10 : block);

    COLORREF bar = m_crBar;
    // The clamp covers a step index of -1, left by a SetPos made before the colour steps were set.
    if (m_nStepCount > 0)
        bar = m_bGradient == 1 ? m_crStep[0] : m_crStep[std::clamp(m_nStep, 0, m_nStepCount - 1)];

    const bool showText = m_bShowText && !vertical;
    // Selected before measuring, as the extent depends on the font; the text itself needs the
    // percentage computed above.
    canvas.SelectFont(m_font);
    const std::string text = showText ? GetText() : std::string();
    const SIZE extent = showText ? canvas.GetTextExtent(text) : SIZE{};

    if (m_nPrevPeak != -1)
        m_nPrevPeak = -1;
    RECT peak{};
    const bool hasPeak = m_nPeak != -1 && ranged;
    if (hasPeak) {
        // The marker ends at the peak and reaches back by its width: in a horizontal bar with an
        // edge at 40 and a width of 10 it covers 30 to 40.
        const int edge = pixelsOf(m_nPeak);
        if (vertical) {
            const int top = std::max(1, static_cast<int>((r.bottom - r.top) - edge));
            peak = RECT{r.left, top, r.right, top + peakWidth};
        } else {
            peak = RECT{edge - peakWidth, r.top, edge, r.bottom};
        }
    }

    canvas.SetBkColor(m_crBack);
    canvas.FillSolidRect(r, m_crBack);

    if (!smooth) {
        m_nLastExtent = 0;
        // A bar too thin for a block draws none rather than dividing by nothing.
        const int pitch = block + 2;
        // Only whole blocks are drawn: a bar 18 pixels high has blocks of 18 * 2 / 3 - 2 = 10 and
        // a pitch of 12, so 50 filled pixels show 4 blocks.
        const int count = (block > 0 && pitch > 0) ? filled / pitch : 0;
        for (int i = 0; i < count; ++i) {
            RECT cell;
            if (vertical) {
                const int bottom = r.bottom - i * pitch - 1;
                cell = RECT{r.left, bottom - block, r.right, bottom};
            } else {
                const int left = i * pitch + 1;
                cell = RECT{left, r.top, left + block, r.bottom};
            }
            COLORREF color = bar;
            if (m_bGradient == 1) {
                const int leading = vertical ? r.bottom - cell.top : cell.right;
                // Turns the block's leading edge back into a value to find its colour. The scale
                // cannot be 0 here, since no blocks are counted without a range or a length; the
                // cap keeps the conversion within int.
                color = GetStepColor(static_cast<int>(std::min(leading / scale, static_cast<double>(INT_MAX))), bar);
            }
            canvas.FillSolidRect(cell, color);
            m_nLastExtent = vertical ? r.bottom - cell.top : cell.right;
        }
    } else {
        if (m_nStepCount == 0 || m_bGradient != 1) {
            const RECT part = vertical ? RECT{r.left, r.bottom - filled, r.right, r.bottom}
                                       : RECT{r.left, r.top, r.left + filled, r.bottom};
            canvas.FillSolidRect(part, bar);
        } else {
            int start = 0;
            for (int i = 0; i < m_nStepCount; ++i) {
                const int end = pixelsOf(m_nStepLimit[i]);
                const RECT band = vertical ? RECT{r.left, r.bottom - end, r.right, r.bottom - start}
                                           : RECT{start, r.top, end, r.bottom};
                canvas.FillSolidRect(band, m_crStep[i]);
                if (m_nStepLimit[i] * scale > length)
                    break;
                start = end;
            }
        }
        m_nLastExtent = filled;
    }

    // Painted after the bar, so the marker stays visible over it, and before the text, which lies
    // on top.
    if (hasPeak)
        canvas.FillSolidRect(peak, m_bGradient == 1 ? GetStepColor(m_nPeak, bar) : bar);

    if (showText) {
        canvas.SetBkMode(TRANSPARENT);
        canvas.SetTextColor(m_crText);
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        canvas.TextOut(cx - extent.cx / 2, cy - extent.cy / 2, text);
    }
    m_sizeLastText = extent;
}

} // namespace platform
