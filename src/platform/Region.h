// platform::Region: a set of whole pixels, in place of the Windows design's regions. A region is
// kept as horizontal bands (top to bottom), each with its sorted, disjoint spans of columns; two
// neighbouring bands never hold the same spans. Regions are plain values: copy, compare, combine.
//
// Shapes follow the pixel-centre rule: a pixel belongs to a rectangle, ellipse or polygon when
// its centre (x + 0.5, y + 0.5) lies inside, so a rectangle covers left..right-1 and
// top..bottom-1 as on the Windows design. Coordinates outside the 16-bit range the Windows
// design keeps for regions are clamped to it, so a hostile shape cannot ask for millions of bands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

// CombineRgn modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Region types (the results of CombineRgn, SelectClipRgn, GetRgnBox).
constexpr int REGION_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

class Region {
public:
    struct Span {
        int left = 0;
        int right = 0; // exclusive
        friend bool operator==(const Span&, const Span&) = default;
    };

    // The empty region.
    Region() = default;

    static Region FromRect(const RECT& rect);
    static Region FromRect(int left, int top, int right, int bottom)
    {
        return FromRect(RECT{left, top, right, bottom});
    }
    // The ellipse inscribed in the rectangle.
    static Region FromEllipse(const RECT& rect);
    // A rectangle with corners rounded by an ellipse of the given width and height.
    static Region FromRoundRect(const RECT& rect, int ellipseWidth, int ellipseHeight);
    // A closed polygon, filled by ALTERNATE (even-odd) or WINDING (non-zero); with a clip
    // rectangle, only its part inside (as IntersectRect afterwards, without making the rest).
    static Region FromPolygon(const POINT* points, int count, int fillMode, const RECT* clip = nullptr);

    // a op b, with op one of RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a minus b) or RGN_COPY (a).
    static Region Combine(const Region& a, const Region& b, int mode);
    // This region becomes a op b; returns its type, REGION_ERROR for an unknown mode.
    int CombineRgn(const Region& a, const Region& b, int mode);
    // Keeps the part inside the rectangle (Combine with the rectangle by RGN_AND, in place).
    void IntersectRect(const RECT& rect);

    void Offset(int dx, int dy);
    bool IsEmpty() const { return m_bands.empty(); }
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int GetType() const;
    // The smallest rectangle holding the region; empty (all 0) for the empty region.
    RECT GetBox() const;
    bool Contains(int x, int y) const;
    bool Contains(POINT point) const { return Contains(point.x, point.y); }
    // Whether any pixel of the rectangle belongs to the region.
    bool Intersects(const RECT& rect) const;
    // The region as rectangles, top to bottom, left to right within a band.
    std::vector<RECT> GetRects() const;
    // Calls visit(top, bottom, left, right) for every rectangle, in the order of GetRects.
    template <typename Visit> void ForEachRect(Visit visit) const
    {
        for (const Band& band : m_bands)
            for (uint32_t i = band.first; i < band.first + band.count; ++i)
                visit(band.top, band.bottom, m_spans[i].left, m_spans[i].right);
    }
    size_t BandCount() const { return m_bands.size(); }
    // The number of pixels.
    int64_t Area() const;

    friend bool operator==(const Region& a, const Region& b);

private:
    friend class RegionBuilder;
    // Bands top to bottom; each names its spans in m_spans. Two neighbouring bands never hold
    // the same spans.
    struct Band {
        int top = 0;
        int bottom = 0; // exclusive
        uint32_t first = 0;
        uint32_t count = 0;
    };
    const Span* SpansOf(const Band& band) const { return m_spans.data() + band.first; }

    std::vector<Band> m_bands;
    std::vector<Span> m_spans;
};

} // namespace platform
