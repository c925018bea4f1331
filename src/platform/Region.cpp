/*
 * Holds a set of pixels as bands running from top to bottom, each with ascending x boundaries that
 * pair up as span start and end. Ellipses, round rectangles and polygons are sampled at the centre
 * of each pixel row and pass through FromRowSpans; rectangle lists and Combine instead cut the
 * plane at the existing top and bottom edges and work strip by strip. The builders end in
 * AppendBand, which expects bands in downward order and joins equal neighbours. The queries rely
 * on that order to search by halves or stop early.
 */
#include "platform/Region.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Shapes are turned into rows only this far from the origin: no surface is larger, and a
// damaged picture must not make the program walk billions of rows.
constexpr int kRowLimit = 1 << 15;
constexpr double kColumnLimit = 1 << 30;

// The cast drops the fraction towards zero, so callers pass whole values, rounded first where
// needed.
int ClampRow(double y) { return static_cast<int>(std::clamp(y, double{-kRowLimit}, double{kRowLimit})); }
// Gives the first pixel whose centre is at or right of x: 2.5 gives 2, 2.6 gives 3. Starts and
// ends round alike, so shapes sharing an edge neither overlap nor leave a gap.
int Column(double x) { return static_cast<int>(std::ceil(std::clamp(x, -kColumnLimit, kColumnLimit) - 0.5)); }

// Joins spans that touch or overlap; input sorted by their start.
void MergeSpans(std::vector<std::pair<int, int>>& spans, std::vector<int>& out)
{
    out.clear();
    // Spans (1,4), (4,6), (9,10) become 1, 6, 9, 10. Spans left empty by rounding are dropped.
    for (const auto& [x0, x1] : spans) {
        if (x1 <= x0)
            continue;
        if (!out.empty() && x0 <= out.back())
            out.back() = std::max(out.back(), x1);
        else {
            out.push_back(x0);
            out.push_back(x1);
        }
    }
}

// Decides whether a point is in the result from its being in a and in b. With both false every
// mode gives false, so CombineSpans always closes its last span.
bool Keep(int mode, bool a, bool b)
{
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

// Sweeps both boundary lists from left to right, flipping inA or inB at each boundary and writing
// x only where the result changes. Boundaries at the same x are taken together before deciding.
// For {0,10} and {5,15}, RGN_DIFF gives {0,5} and RGN_XOR gives {0,5,10,15}.
std::vector<int> CombineSpans(const std::vector<int>& a, const std::vector<int>& b, int mode)
{
    std::vector<int> out;
    size_t i = 0, j = 0;
    bool inA = false, inB = false, on = false;
    while (i < a.size() || j < b.size()) {
        int x = i < a.size() ? a[i] : b[j];
        if (j < b.size())
            x = std::min(x, b[j]);
        if (i < a.size() && a[i] == x) {
            inA = !inA;
            ++i;
        }
        if (j < b.size() && b[j] == x) {
            inB = !inB;
            ++j;
        }
        bool now = Keep(mode, inA, inB);
        if (now != on) {
            out.push_back(x);
            on = now;
        }
    }
    return out;
}

} // namespace

void Region::AppendBand(int top, int bottom, std::vector<int>&& spans)
{
    if (bottom <= top || spans.empty())
        return;
    // Three rows with spans {2,8} thus become one band three rows high. Kind depends on this to
    // recognise a rectangle that was built row by row.
    if (!m_bands.empty() && m_bands.back().bottom == top && m_bands.back().spans == spans) {
        m_bands.back().bottom = bottom;
        return;
    }
    m_bands.push_back(Band{top, bottom, std::move(spans)});
}

Region Region::FromRowSpans(int top, const std::vector<std::vector<int>>& rows)
{
    Region r;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The index gives the row's y, so builders must supply an empty list for a blank row;
        // AppendBand then leaves a gap there.
        std::vector<int> spans = rows[i];
        r.AppendBand(top + static_cast<int>(i), top + static_cast<int>(i) + 1, std::move(spans));
    }
    return r;
}

Region Region::FromRect(const RECT& rect)
{
    Region r;
    // Swapped corners are put in order first, as AppendBand drops a band whose bottom isn't below
    // its top.
    RECT n{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
           std::max(rect.top, rect.bottom)};
    r.AppendBand(n.top, n.bottom, std::vector<int>{n.left, n.right});
    return r;
}

Region Region::FromEllipse(const RECT& rect)
{
    const double l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right);
    const double t = std::min(rect.top, rect.bottom), b = std::max(rect.top, rect.bottom);
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    if (rx <= 0 || ry <= 0)
        return Region();
    const int top = ClampRow(t), bottom = ClampRow(b);
    std::vector<std::vector<int>> rows;
    for (int y = top; y < bottom; ++y) {
        // Measures the row's centre from the middle in units of ry, then takes half the chord at
        // that height. In a 4 by 4 box, row 0 has dy -0.75 and half about 1.32, giving {1,3}; row
        // 1 gives {0,4}.
        const double dy = (y + 0.5 - cy) / ry;
        std::vector<int> spans;
        if (std::abs(dy) <= 1) {
            const double half = rx * std::sqrt(1 - dy * dy);
            int x0 = Column(cx - half), x1 = Column(cx + half);
            if (x1 > x0)
                spans = {x0, x1};
        }
        rows.push_back(std::move(spans));
    }
    return FromRowSpans(top, rows);
}

Region Region::FromRoundRect(const RECT& rect, int ellipseWidth, int ellipseHeight)
{
    const double l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right);
    const double t = std::min(rect.top, rect.bottom), b = std::max(rect.top, rect.bottom);
    // The arguments are the full size of the corner ellipse, hence the halving; a radius can't
    // exceed half the rectangle's side.
    const double rx = std::clamp(std::abs(ellipseWidth) / 2.0, 0.0, (r - l) / 2);
    const double ry = std::clamp(std::abs(ellipseHeight) / 2.0, 0.0, (b - t) / 2);
    if (r <= l || b <= t)
        return Region();
    if (rx <= 0 || ry <= 0)
        return FromRect(RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)});
    const int top = ClampRow(t), bottom = ClampRow(b);
    std::vector<std::vector<int>> rows;
    for (int y = top; y < bottom; ++y) {
        const double cy = y + 0.5;
        double inset = 0;
        double dy = 0;
        // dy is how far the row's centre reaches into a corner, and stays 0 between the corners,
        // where the row has full width. For a 10 by 10 rectangle with a 4 by 4 ellipse, row 0 has
        // dy 0.75 and inset about 0.68, giving {1,9}.
        if (cy < t + ry)
            dy = (t + ry - cy) / ry;
        else if (cy > b - ry)
            dy = (cy - (b - ry)) / ry;
        if (dy > 1) {
            rows.emplace_back();
            continue;
        }
        inset = rx - rx * std::sqrt(1 - dy * dy);
        int x0 = Column(l + inset), x1 = Column(r - inset);
        rows.push_back(x1 > x0 ? std::vector<int>{x0, x1} : std::vector<int>{});
    }
    return FromRowSpans(top, rows);
}

Region Region::FromFigures(const std::vector<Point>& points, const std::vector<int>& counts, int fillMode,
                           const RECT* within)
{
    struct Edge {
        double x0, y0, x1, y1; // y0 < y1
        int dir;
    };
    std::vector<Edge> edges;
    size_t start = 0;
    for (int count : counts) {
        if (count <= 0)
            continue;
        // A count that runs past the points ends the reading; figures before it are kept.
        if (start + static_cast<size_t>(count) > points.size())
            break;
        for (int i = 0; i < count; ++i) {
            const Point& a = points[start + i];
            // The modulo joins the last point to the first, so figures needn't be closed by the
            // caller.
            const Point& b = points[start + (i + 1) % count];
            // Level edges cross no row and would make the slope division below divide by zero.
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) || a.y == b.y)
                continue;
            if (a.y < b.y)
                edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
        }
        start += static_cast<size_t>(count);
    }
    if (edges.empty())
        return Region();
    double minY = edges[0].y0, maxY = edges[0].y1;
    for (const Edge& e : edges) {
        minY = std::min(minY, e.y0);
        maxY = std::max(maxY, e.y1);
    }
    int top = ClampRow(std::floor(minY)), bottom = ClampRow(std::ceil(maxY) + 1);
    if (within) {
        // Limits the rows only; spans keep their full width and may reach outside within.
        top = std::max<int>(top, within->top);
        bottom = std::min<int>(bottom, within->bottom);
    }
    if (bottom <= top)
        return Region();
    // Edges in order of their tops; those a row crosses are kept apart while the rows go down.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    size_t next = 0;
    std::vector<const Edge*> active;
    std::vector<std::vector<int>> rows;
    std::vector<std::pair<double, int>> crossings;
    std::vector<std::pair<int, int>> spans;
    std::vector<int> merged;
    for (int y = top; y < bottom; ++y) {
        const double cy = y + 0.5;
        // An edge counts from its top up to but not including its bottom. Where edges 0 to 5.5 and
        // 5.5 to 10 meet, the row with centre 5.5 drops the first and takes the second, so the
        // corner counts once.
        while (next < edges.size() && edges[next].y0 <= cy)
            active.push_back(&edges[next++]);
        std::erase_if(active, [cy](const Edge* e) { return e->y1 <= cy; });
        crossings.clear();
        for (const Edge* e : active)
            if (cy >= e->y0)
                crossings.emplace_back(e->x0 + (cy - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir);
        std::sort(crossings.begin(), crossings.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        spans.clear();
        // For crossings at 0 and 2 going down and 8 and 10 going up, WINDING gives one span 0 to
        // 10, while the other mode pairs them into 0 to 2 and 8 to 10.
        if (fillMode == WINDING) {
            int winding = 0;
            double from = 0;
            for (const auto& [x, dir] : crossings) {
                int before = winding;
                winding += dir;
                if (before == 0 && winding != 0)
                    from = x;
                else if (before != 0 && winding == 0)
                    spans.emplace_back(Column(from), Column(x));
            }
        } else {
            for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                spans.emplace_back(Column(crossings[i].first), Column(crossings[i + 1].first));
        }
        MergeSpans(spans, merged);
        rows.push_back(merged);
    }
    return FromRowSpans(top, rows);
}

Region Region::FromPolyPolygon(const POINT* points, const int* counts, int polygons, int fillMode)
{
    std::vector<Point> p;
    std::vector<int> c;
    if (!points || !counts)
        return Region();
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        // Without a valid count the start of the next polygon is unknown.
        if (counts[i] < 0)
            break;
        // Points are moved to pixel centres. A square with corners 0 and 4 then runs from 0.5 to
        // 4.5 and covers pixels 0 to 3, leaving out its right and bottom edges as FromRect does.
        for (int k = 0; k < counts[i]; ++k)
            p.push_back(Point{points[at + k].x + 0.5, points[at + k].y + 0.5});
        c.push_back(counts[i]);
        at += static_cast<size_t>(counts[i]);
    }
    return FromFigures(p, c, fillMode);
}

Region Region::FromPolygon(const POINT* points, int count, int fillMode)
{
    return FromPolyPolygon(points, &count, 1, fillMode);
}

Region Region::FromRects(const std::vector<RECT>& input)
{
    std::vector<RECT> rects;
    rects.reserve(input.size());
    // Unlike in FromRect, inverted rectangles are dropped here, not put in order.
    for (const RECT& r : input)
        if (r.right > r.left && r.bottom > r.top)
            rects.push_back(r);
    std::vector<int> ys;
    for (const RECT& r : rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::sort(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    Region out;
    std::vector<const RECT*> active;
    std::vector<std::pair<int, int>> spans;
    std::vector<int> merged;
    size_t next = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        // No rectangle starts or ends inside a strip, so one span list serves its whole height.
        // Rectangles (0,0,4,4) and (2,2,6,6) give rows 0-2 {0,4}, 2-4 {0,6} and 4-6 {2,6}.
        const int y0 = ys[i], y1 = ys[i + 1];
        while (next < rects.size() && rects[next].top <= y0)
            active.push_back(&rects[next++]);
        std::erase_if(active, [y0](const RECT* r) { return r->bottom <= y0; });
        spans.clear();
        for (const RECT* r : active)
            spans.emplace_back(r->left, r->right);
        std::sort(spans.begin(), spans.end());
        MergeSpans(spans, merged);
        std::vector<int> band = merged;
        out.AppendBand(y0, y1, std::move(band));
    }
    return out;
}

Region Region::Combine(const Region& a, const Region& b, int mode)
{
    if (mode == RGN_COPY)
        return a;
    // The bands of each region go down in order, so their edges are merged rather than sorted.
    auto edges = [](const Region& region) {
        std::vector<int> ys;
        ys.reserve(region.m_bands.size() * 2);
        for (const Band& band : region.m_bands) {
            ys.push_back(band.top);
            ys.push_back(band.bottom);
        }
        return ys;
    };
    const std::vector<int> ya = edges(a), yb = edges(b);
    std::vector<int> ys(ya.size() + yb.size());
    std::merge(ya.begin(), ya.end(), yb.begin(), yb.end(), ys.begin());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    static const std::vector<int> none;
    size_t i = 0, j = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const int y0 = ys[k], y1 = ys[k + 1];
        // Skips bands that end above the strip. As strips are cut at every band edge, the next
        // band either covers the whole strip or starts below it, in which case the empty list
        // stands in.
        while (i < a.m_bands.size() && a.m_bands[i].bottom <= y0)
            ++i;
        while (j < b.m_bands.size() && b.m_bands[j].bottom <= y0)
            ++j;
        const std::vector<int>& sa = i < a.m_bands.size() && a.m_bands[i].top <= y0 ? a.m_bands[i].spans : none;
        const std::vector<int>& sb = j < b.m_bands.size() && b.m_bands[j].top <= y0 ? b.m_bands[j].spans : none;
        out.AppendBand(y0, y1, CombineSpans(sa, sb, mode));
    }
    return out;
}

int Region::Kind() const
{
    if (m_bands.empty())
        return NULLREGION;
    return m_bands.size() == 1 && m_bands[0].spans.size() == 2 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Box() const
{
    if (m_bands.empty())
        return RECT{};
    RECT box{m_bands.front().spans.front(), m_bands.front().top, m_bands.front().spans.back(), m_bands.back().bottom};
    // The height follows from the first and last band, but any band may reach furthest left or
    // right.
    for (const Band& b : m_bands) {
        box.left = std::min<LONG>(box.left, b.spans.front());
        box.right = std::max<LONG>(box.right, b.spans.back());
    }
    return box;
}

const Region::Band* Region::FindBand(int y) const
{
    // Finds the first band ending below y; if it also starts below y, the row falls in a gap.
    auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                               [](int value, const Band& b) { return value < b.bottom; });
    if (it == m_bands.end() || it->top > y)
        return nullptr;
    return &*it;
}

bool Region::Contains(int x, int y) const
{
    const Band* band = FindBand(y);
    if (!band)
        return false;
    // For spans {2,5}, x = 2 has one boundary at or before it and is inside; x = 5 has two and is
    // outside.
    auto it = std::upper_bound(band->spans.begin(), band->spans.end(), x);
    // Inside when x lies after an odd number of boundaries (a span start, not its end).
    return (it - band->spans.begin()) % 2 == 1;
}

bool Region::IntersectsRect(const RECT& rect) const
{
    return !Combine(*this, FromRect(rect), RGN_AND).IsEmpty();
}

void Region::Offset(int dx, int dy)
{
    // Moving everything by the same amount keeps order and spacing, so the bands needn't be
    // rebuilt.
    for (Band& b : m_bands) {
        b.top += dy;
        b.bottom += dy;
        for (int& x : b.spans)
            x += dx;
    }
}

std::vector<RECT> Region::Rects() const
{
    std::vector<RECT> out;
    for (const Band& b : m_bands)
        for (size_t i = 0; i + 1 < b.spans.size(); i += 2)
            out.push_back(RECT{b.spans[i], b.top, b.spans[i + 1], b.bottom});
    return out;
}

void Region::ForEachSpan(const RECT& within, const std::function<void(int, int, int)>& span) const
{
    for (const Band& b : m_bands) {
        if (b.bottom <= within.top)
            continue;
        if (b.top >= within.bottom)
            break;
        const int y0 = std::max<int>(b.top, within.top), y1 = std::min<int>(b.bottom, within.bottom);
        // The callback runs once per row and span, with x1 exclusive, even where one band covers
        // many rows.
        for (int y = y0; y < y1; ++y)
            for (size_t i = 0; i + 1 < b.spans.size(); i += 2) {
                int x0 = std::max<int>(b.spans[i], within.left), x1 = std::min<int>(b.spans[i + 1], within.right);
                if (x1 > x0)
                    span(y, x0, x1);
            }
    }
}

Region Region::Transformed(const XFORM& m, const RECT* within) const
{
    auto map = [&m](double x, double y) {
        return Point{x * m.eM11 + y * m.eM21 + m.eDx, x * m.eM12 + y * m.eM22 + m.eDy};
    };
    std::vector<RECT> rects = Rects();
    // Without rotation or shear, rectangles stay rectangles and only their corners are mapped;
    // within isn't used on this path. A scale of 0.5 turns 3 to 7 into 1.5 to 3.5, rounded to 2 to
    // 4. Negative scales swap the corners, hence the min and max.
    if (m.eM12 == 0 && m.eM21 == 0) {
        std::vector<RECT> out;
        out.reserve(rects.size());
        for (const RECT& r : rects) {
            Point a = map(r.left, r.top), b = map(r.right, r.bottom);
            auto round = [](double v) { return static_cast<LONG>(std::lround(std::clamp(v, -kColumnLimit, kColumnLimit))); };
            out.push_back(RECT{std::min(round(a.x), round(b.x)), std::min(round(a.y), round(b.y)),
                               std::max(round(a.x), round(b.x)), std::max(round(a.y), round(b.y))});
        }
        return FromRects(out);
    }
    std::vector<Point> points;
    std::vector<int> counts;
    for (const RECT& r : rects) {
        points.push_back(map(r.left, r.top));
        points.push_back(map(r.right, r.top));
        points.push_back(map(r.right, r.bottom));
        points.push_back(map(r.left, r.bottom));
        counts.push_back(4);
    }
    // The mapped rectangles all run round in the same direction, so with WINDING any overlap adds
    // up and stays inside, where alternate filling would cut holes.
    return FromFigures(points, counts, WINDING, within);
}

} // namespace platform
