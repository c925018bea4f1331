// Shared by the canvas's source files only: pixel helpers, pen dash patterns, the device path
// and the layer that mixes (SetROP2) draw through.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Canvas.h"

namespace platform {

// Device coordinates and pen widths are kept within this range: far beyond any canvas (cairo
// makes none wider than 32,767 pixels), yet sums and differences of a few of them stay well
// within an int. A metafile may give any coordinate, extent, transform or pen width.
constexpr int kDeviceLimit = 1 << 24;
// Logical positions worked out from outside numbers (a position plus a stretched extent) are cut
// to this range, so that an end minus a start still fits an int; mapping then cuts them to the
// device range.
constexpr int kLogicalLimit = 1 << 29;

inline int ClampToRange(int64_t v, int limit) { return static_cast<int>(std::clamp<int64_t>(v, -limit, limit)); }

// Rounds to the nearest integer within the range; a value that is not a number counts as 0.
inline int RoundToRange(double v, int limit)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::lround(std::clamp(v, -static_cast<double>(limit), static_cast<double>(limit))));
}

inline int ClampDevice(int64_t v) { return ClampToRange(v, kDeviceLimit); }
inline int RoundDevice(double v) { return RoundToRange(v, kDeviceLimit); }

inline uint32_t ToPixel(COLORREF c)
{
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
           static_cast<uint32_t>(GetBValue(c));
}

inline COLORREF FromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

inline bool HatchBit(int hatch, int x, int y)
{
    switch (hatch) {
    case HS_HORIZONTAL: return y == 4;
    case HS_VERTICAL: return x == 4;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 4 || y == 4;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
    default: return false;
    }
}

// Dash patterns of one-pixel pens, in pixels on and off.
const std::vector<int>& DashPattern(int style);
// Whether step n of a dashed line is drawn with the pen (else it is a gap).
bool DashOn(const std::vector<int>& pattern, int step);

// The truth table of a mix applied to 24-bit colours.
inline uint32_t MixPixel(int rop2, uint32_t pen, uint32_t dst)
{
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
    uint32_t r = 0;
    if (table & 1)
        r |= ~pen & ~dst;
    if (table & 2)
        r |= ~pen & dst;
    if (table & 4)
        r |= pen & ~dst;
    if (table & 8)
        r |= pen & dst;
    return r & 0xFFFFFF;
}

// The truth table of a ternary raster operation (its third byte) over pattern, source and
// destination colours.
inline uint32_t TernaryPixel(unsigned code, uint32_t p, uint32_t s, uint32_t d)
{
    switch (code) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0xCC: return s & 0xFFFFFF;
    case 0xAA: return d & 0xFFFFFF;
    case 0xF0: return p & 0xFFFFFF;
    case 0x66: return (s ^ d) & 0xFFFFFF;
    case 0x88: return s & d & 0xFFFFFF;
    case 0xEE: return (s | d) & 0xFFFFFF;
    case 0x5A: return (p ^ d) & 0xFFFFFF;
    case 0x55: return ~d & 0xFFFFFF;
    case 0x33: return ~s & 0xFFFFFF;
    default: break;
    }
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i)
        if ((code >> i) & 1)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r & 0xFFFFFF;
}

inline bool RopUsesPattern(unsigned code) { return ((code >> 4) & 0xF) != (code & 0xF); }
inline bool RopUsesSource(unsigned code) { return ((code >> 2) & 0x33) != (code & 0x33); }
inline bool RopUsesDestination(unsigned code) { return ((code >> 1) & 0x55) != (code & 0x55); }

// A path in device coordinates: points of the kinds PT_MOVETO, PT_LINETO and PT_BEZIERTO (three
// in a row), the last of a figure marked PT_CLOSEFIGURE when the figure is closed. Pixel (x, y)
// is the point (x, y), as lines are drawn.
struct Canvas::DevicePath {
    struct Node {
        double x = 0;
        double y = 0;
        BYTE type = PT_MOVETO;
    };
    std::vector<Node> nodes;

    bool Empty() const { return nodes.empty(); }
    void MoveTo(double x, double y) { nodes.push_back(Node{x, y, PT_MOVETO}); }
    void LineTo(double x, double y) { nodes.push_back(Node{x, y, PT_LINETO}); }
    void BezierTo(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        nodes.push_back(Node{x1, y1, PT_BEZIERTO});
        nodes.push_back(Node{x2, y2, PT_BEZIERTO});
        nodes.push_back(Node{x3, y3, PT_BEZIERTO});
    }
    void Close()
    {
        if (!nodes.empty())
            nodes.back().type |= PT_CLOSEFIGURE;
    }
    // Whether the last figure is open and can be continued by a line.
    bool FigureOpen() const { return !nodes.empty() && !(nodes.back().type & PT_CLOSEFIGURE); }
    void Append(const DevicePath& other) { nodes.insert(nodes.end(), other.nodes.begin(), other.nodes.end()); }

    // The figures as polylines, curves split into lines within a quarter pixel; the bool says
    // whether each is closed. Curves wholly outside the box (when given) stay straight lines,
    // and so do all curves once a few million lines are made: only what can be seen is worked.
    struct Polyline {
        std::vector<std::pair<double, double>> points;
        bool closed = false;
    };
    std::vector<Polyline> Flatten(const RECT* box = nullptr) const;
};

// Mixes what is drawn while it lives with the destination by the canvas's mix: the shape is
// drawn onto the canvas's layer instead, and on destruction every pixel it set is combined with
// the canvas under the mix. With R2_COPYPEN (or on a PDF) it does nothing and drawing goes
// straight to the canvas; without a layer (cairo could not make one) nothing is drawn.
class Canvas::MixLayer {
public:
    MixLayer(Canvas& canvas, const RECT& deviceBox);
    ~MixLayer();
    MixLayer(const MixLayer&) = delete;
    MixLayer& operator=(const MixLayer&) = delete;

private:
    Canvas& m_canvas;
    bool m_active = false;
    RECT m_box{}; // surface coordinates
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    // Without a layer: the clip the canvas had before it was emptied.
    bool m_lost = false;
    RECT m_clip{};
};

template <typename F>
void Canvas::ForEachVisibleSpan(RECT surfaceRect, F&& span) const
{
    RECT r = IntersectRects(surfaceRect, m_state.clip);
    if (IsRectEmpty(r))
        return;
    if (m_state.visible) {
        m_state.visible->ForEachSpan(r, span);
        return;
    }
    for (int y = r.top; y < r.bottom; ++y)
        span(y, static_cast<int>(r.left), static_cast<int>(r.right));
}

template <typename F>
void Canvas::FillRowsSolid(double top, double bottom, COLORREF color, F&& span)
{
    PixelBatch batch(*this);
    const uint32_t pixel = ToPixel(color);
    uint8_t* data = Data();
    const int stride = Stride();
    const RECT c = OffsetRectBy(m_state.clip, -m_state.origin.x, -m_state.origin.y);
    const int y0 = std::max<int>(c.top, static_cast<int>(std::floor(std::max(top, -1e9))));
    const int y1 = std::min<int>(c.bottom, static_cast<int>(std::ceil(std::min(bottom, 1e9))));
    for (int y = y0; y < y1; ++y) {
        double from, to;
        if (!span(y + 0.5, from, to))
            continue;
        // Pixels whose centres lie in [from, to).
        const int x0 = std::max<int>(c.left, static_cast<int>(std::ceil(std::max(from, -1e9) - 0.5)));
        const int x1 = std::min<int>(c.right, static_cast<int>(std::ceil(std::min(to, 1e9) - 0.5)));
        if (x1 <= x0)
            continue;
        const int sy = y + m_state.origin.y;
        ForEachVisibleSpan(RECT{x0 + m_state.origin.x, sy, x1 + m_state.origin.x, sy + 1}, [&](int row, int a, int b) {
            std::fill_n(reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride) + a, b - a, pixel);
        });
    }
}

// A rectangle grown by the pad on every side, in the device range.
inline RECT PadRect(const RECT& r, int pad)
{
    return RECT{ClampDevice(int64_t{r.left} - pad), ClampDevice(int64_t{r.top} - pad), ClampDevice(int64_t{r.right} + pad),
                ClampDevice(int64_t{r.bottom} + pad)};
}

} // namespace platform
