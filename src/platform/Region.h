// platform::Region: a set of pixels, in place of the Windows region. It is kept as horizontal
// bands, each a row range with the sorted, disjoint column spans that the region covers there;
// neighbouring bands with the same spans are merged, so two regions of the same pixels compare
// equal. Shapes become pixels as the system makes them: a pixel belongs to a polygon or an
// ellipse when its centre lies inside, and rectangles cover left..right-1 and top..bottom-1.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/GdiTypes.h"
#include "platform/WinTypes.h"

namespace platform {

class Region {
public:
    // A point of a polygon outline with a fractional position (pixel (x, y) has its centre at
    // x + 0.5, y + 0.5).
    struct Point {
        double x = 0;
        double y = 0;
    };

    Region() = default;
    static Region FromRect(const RECT& rect);
    static Region FromRoundRect(const RECT& rect, int ellipseWidth, int ellipseHeight);
    static Region FromEllipse(const RECT& rect);
    // Polygons of integer corners; pixel (x, y) stands for the point (x, y), as the canvas draws.
    static Region FromPolygon(const POINT* points, int count, int fillMode);
    static Region FromPolyPolygon(const POINT* points, const int* counts, int polygons, int fillMode);
    // Closed figures of fractional points (counts give each figure's length), by the fill mode;
    // only the rows within the rectangle, when one is given, are made.
    static Region FromFigures(const std::vector<Point>& points, const std::vector<int>& counts, int fillMode,
                              const RECT* within = nullptr);
    // The union of rectangles, in any order and overlapping or not.
    static Region FromRects(const std::vector<RECT>& rects);

    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a without b) or RGN_COPY (a).
    static Region Combine(const Region& a, const Region& b, int mode);

    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int Kind() const;
    bool IsEmpty() const { return m_bands.empty(); }
    RECT Box() const;
    bool Contains(int x, int y) const;
    bool IntersectsRect(const RECT& rect) const;
    void Offset(int dx, int dy);
    // The rectangles of the region, band by band, top to bottom and left to right.
    std::vector<RECT> Rects() const;
    // Calls back once per covered span of each row within the rectangle: (y, x0, x1) with x1
    // exclusive, rows top to bottom.
    void ForEachSpan(const RECT& within, const std::function<void(int, int, int)>& span) const;
    // The region moved through an affine transform: rectangles stay rectangles under scaling and
    // moving (corners rounded); under rotation or shear each becomes a polygon, made only within
    // the rectangle when one is given.
    Region Transformed(const XFORM& xform, const RECT* within = nullptr) const;

    friend bool operator==(const Region&, const Region&) = default;

private:
    struct Band {
        int top = 0;
        int bottom = 0;
        std::vector<int> spans; // x0, x1, x0, x1 ... sorted, disjoint, not touching
        friend bool operator==(const Band&, const Band&) = default;
    };
    // Appends a band below the last one, merging it into the last when they meet with the same spans.
    void AppendBand(int top, int bottom, std::vector<int>&& spans);
    static Region FromRowSpans(int top, const std::vector<std::vector<int>>& rows);
    const Band* FindBand(int y) const;

    std::vector<Band> m_bands;
};

} // namespace platform
