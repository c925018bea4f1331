#include "platform/Region.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/GdiTypes.h"

namespace platform {

namespace {

// The coordinate range of the Windows design's regions.
constexpr int kMinCoordinate = -32768;
constexpr int kMaxCoordinate = 32767;

int ClampCoordinate(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, kMinCoordinate, kMaxCoordinate));
}

double ClampCoordinate(double value)
{
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, double(kMinCoordinate), double(kMaxCoordinate));
}

// The first pixel whose centre is at or right of x.
int FirstPixelAtOrAfter(double x) { return static_cast<int>(std::ceil(x - 0.5)); }

using Spans = std::vector<Region::Span>;

bool Keeps(int mode, bool inA, bool inB)
{
    switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    default: return inA;
    }
}

// Combines two sorted, disjoint span lists by sweeping their edges.
Spans CombineSpans(const Spans& a, const Spans& b, int mode)
{
    Spans out;
    size_t i = 0, j = 0;
    bool inA = false, inB = false;
    int runStart = 0;
    bool inRun = false;
    while (i < a.size() * 2 || j < b.size() * 2) {
        const int nextA = i < a.size() * 2 ? (i % 2 == 0 ? a[i / 2].left : a[i / 2].right)
                                           : std::numeric_limits<int>::max();
        const int nextB = j < b.size() * 2 ? (j % 2 == 0 ? b[j / 2].left : b[j / 2].right)
                                           : std::numeric_limits<int>::max();
        const int x = std::min(nextA, nextB);
        if (nextA == x) {
            inA = !inA;
            ++i;
        }
        if (nextB == x) {
            inB = !inB;
            ++j;
        }
        const bool keep = Keeps(mode, inA, inB);
        if (keep && !inRun) {
            runStart = x;
            inRun = true;
        } else if (!keep && inRun) {
            if (x > runStart) {
                if (!out.empty() && out.back().right == runStart)
                    out.back().right = x;
                else
                    out.push_back({runStart, x});
            }
            inRun = false;
        }
    }
    return out;
}

} // namespace

// Collects rows or bands top to bottom and merges neighbours with equal spans.
class RegionBuilder {
public:
    void Add(int top, int bottom, Spans spans)
    {
        if (bottom <= top || spans.empty())
            return;
        auto& bands = m_region.m_bands;
        if (!bands.empty() && bands.back().bottom == top && bands.back().spans == spans) {
            bands.back().bottom = bottom;
            return;
        }
        bands.push_back(Region::Band{top, bottom, std::move(spans)});
    }
    Region Take() { return std::move(m_region); }

private:
    Region m_region;
};

Region Region::FromRect(const RECT& rect)
{
    RegionBuilder builder;
    const int left = ClampCoordinate(std::min<long long>(rect.left, rect.right));
    const int right = ClampCoordinate(std::max<long long>(rect.left, rect.right));
    const int top = ClampCoordinate(std::min<long long>(rect.top, rect.bottom));
    const int bottom = ClampCoordinate(std::max<long long>(rect.top, rect.bottom));
    if (right > left)
        builder.Add(top, bottom, {{left, right}});
    return builder.Take();
}

Region Region::FromEllipse(const RECT& rect)
{
    const double left = ClampCoordinate(double(std::min(rect.left, rect.right)));
    const double right = ClampCoordinate(double(std::max(rect.left, rect.right)));
    const double top = ClampCoordinate(double(std::min(rect.top, rect.bottom)));
    const double bottom = ClampCoordinate(double(std::max(rect.top, rect.bottom)));
    RegionBuilder builder;
    if (right - left < 1 || bottom - top < 1)
        return builder.Take();
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        if (dy * dy > 1.0)
            continue;
        const double half = rx * std::sqrt(1.0 - dy * dy);
        const int x0 = FirstPixelAtOrAfter(cx - half);
        const int x1 = FirstPixelAtOrAfter(cx + half);
        if (x1 > x0)
            builder.Add(y, y + 1, {{x0, x1}});
    }
    return builder.Take();
}

Region Region::FromRoundRect(const RECT& rect, int ellipseWidth, int ellipseHeight)
{
    RECT r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
           std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    const int w = std::clamp(std::abs(ellipseWidth), 0, static_cast<int>(r.right - r.left));
    const int h = std::clamp(std::abs(ellipseHeight), 0, static_cast<int>(r.bottom - r.top));
    if (w < 2 || h < 2)
        return FromRect(r);
    Region shape = FromRect(RECT{r.left + w / 2, r.top, r.right - w / 2, r.bottom});
    shape = Combine(shape, FromRect(RECT{r.left, r.top + h / 2, r.right, r.bottom - h / 2}), RGN_OR);
    shape = Combine(shape, FromEllipse(RECT{r.left, r.top, r.left + w, r.top + h}), RGN_OR);
    shape = Combine(shape, FromEllipse(RECT{r.right - w, r.top, r.right, r.top + h}), RGN_OR);
    shape = Combine(shape, FromEllipse(RECT{r.left, r.bottom - h, r.left + w, r.bottom}), RGN_OR);
    shape = Combine(shape, FromEllipse(RECT{r.right - w, r.bottom - h, r.right, r.bottom}), RGN_OR);
    return shape;
}

Region Region::FromPolygon(const POINT* points, int count, int fillMode)
{
    RegionBuilder builder;
    if (!points || count < 3)
        return builder.Take();
    struct Edge {
        double x0, y0, x1, y1;
        int direction;
    };
    std::vector<Edge> edges;
    edges.reserve(static_cast<size_t>(count));
    double minY = kMaxCoordinate, maxY = kMinCoordinate;
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        const POINT& b = points[(i + 1) % count];
        const double ax = ClampCoordinate(double(a.x)), ay = ClampCoordinate(double(a.y));
        const double bx = ClampCoordinate(double(b.x)), by = ClampCoordinate(double(b.y));
        minY = std::min({minY, ay, by});
        maxY = std::max({maxY, ay, by});
        if (ay == by)
            continue;
        edges.push_back(ay < by ? Edge{ax, ay, bx, by, 1} : Edge{bx, by, ax, ay, -1});
    }
    if (edges.empty())
        return builder.Take();
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = FirstPixelAtOrAfter(minY); y + 0.5 < maxY; ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (const Edge& e : edges) {
            if (yc < e.y0 || yc >= e.y1)
                continue;
            crossings.push_back({e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.direction});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        Spans spans;
        int winding = 0;
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].direction;
            // Even-odd: inside after every first, third, ... crossing.
            const bool inside = fillMode == WINDING ? winding != 0 : (k % 2) == 0;
            if (!inside)
                continue;
            const int x0 = FirstPixelAtOrAfter(crossings[k].x);
            const int x1 = FirstPixelAtOrAfter(crossings[k + 1].x);
            if (x1 <= x0)
                continue;
            if (!spans.empty() && spans.back().right >= x0)
                spans.back().right = std::max(spans.back().right, x1);
            else
                spans.push_back({x0, x1});
        }
        builder.Add(y, y + 1, std::move(spans));
    }
    return builder.Take();
}

Region Region::Combine(const Region& a, const Region& b, int mode)
{
    if (mode == RGN_COPY)
        return a;
    RegionBuilder builder;
    // Every band edge of either region starts a stretch where both span lists stay the same.
    std::vector<int> edges;
    edges.reserve((a.m_bands.size() + b.m_bands.size()) * 2);
    for (const Band& band : a.m_bands) {
        edges.push_back(band.top);
        edges.push_back(band.bottom);
    }
    for (const Band& band : b.m_bands) {
        edges.push_back(band.top);
        edges.push_back(band.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    static const Spans kNone;
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        const int top = edges[k], bottom = edges[k + 1];
        while (ia < a.m_bands.size() && a.m_bands[ia].bottom <= top)
            ++ia;
        while (ib < b.m_bands.size() && b.m_bands[ib].bottom <= top)
            ++ib;
        const Spans& sa = ia < a.m_bands.size() && a.m_bands[ia].top <= top ? a.m_bands[ia].spans : kNone;
        const Spans& sb = ib < b.m_bands.size() && b.m_bands[ib].top <= top ? b.m_bands[ib].spans : kNone;
        if (sa.empty() && sb.empty())
            continue;
        builder.Add(top, bottom, CombineSpans(sa, sb, mode));
    }
    return builder.Take();
}

int Region::CombineRgn(const Region& a, const Region& b, int mode)
{
    if (mode < RGN_AND || mode > RGN_COPY)
        return REGION_ERROR;
    *this = Combine(a, b, mode);
    return GetType();
}

void Region::Offset(int dx, int dy)
{
    for (Band& band : m_bands) {
        band.top += dy;
        band.bottom += dy;
        for (Span& span : band.spans) {
            span.left += dx;
            span.right += dx;
        }
    }
}

int Region::GetType() const
{
    if (m_bands.empty())
        return NULLREGION;
    return m_bands.size() == 1 && m_bands.front().spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::GetBox() const
{
    if (m_bands.empty())
        return RECT{0, 0, 0, 0};
    RECT box{std::numeric_limits<int>::max(), m_bands.front().top, std::numeric_limits<int>::min(),
             m_bands.back().bottom};
    for (const Band& band : m_bands) {
        box.left = std::min<LONG>(box.left, band.spans.front().left);
        box.right = std::max<LONG>(box.right, band.spans.back().right);
    }
    return box;
}

bool Region::Contains(int x, int y) const
{
    auto band = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                                 [](int value, const Band& b) { return value < b.bottom; });
    if (band == m_bands.end() || band->top > y)
        return false;
    auto span = std::upper_bound(band->spans.begin(), band->spans.end(), x,
                                 [](int value, const Span& s) { return value < s.right; });
    return span != band->spans.end() && span->left <= x;
}

bool Region::Intersects(const RECT& rect) const
{
    for (const Band& band : m_bands) {
        if (band.bottom <= rect.top || band.top >= rect.bottom)
            continue;
        for (const Span& span : band.spans)
            if (span.right > rect.left && span.left < rect.right)
                return true;
    }
    return false;
}

std::vector<RECT> Region::GetRects() const
{
    std::vector<RECT> rects;
    for (const Band& band : m_bands)
        for (const Span& span : band.spans)
            rects.push_back(RECT{span.left, band.top, span.right, band.bottom});
    return rects;
}

int64_t Region::Area() const
{
    int64_t area = 0;
    for (const Band& band : m_bands)
        for (const Span& span : band.spans)
            area += int64_t(span.right - span.left) * (band.bottom - band.top);
    return area;
}

} // namespace platform
