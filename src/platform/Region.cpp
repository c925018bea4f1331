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

using Span = Region::Span;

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

// Combines two sorted, disjoint span lists by sweeping their edges into `out`.
void CombineSpans(const Span* a, size_t na, const Span* b, size_t nb, int mode, std::vector<Span>& out)
{
    out.clear();
    size_t i = 0, j = 0;
    bool inA = false, inB = false;
    int runStart = 0;
    bool inRun = false;
    while (i < na * 2 || j < nb * 2) {
        const int nextA = i < na * 2 ? (i % 2 == 0 ? a[i / 2].left : a[i / 2].right) : std::numeric_limits<int>::max();
        const int nextB = j < nb * 2 ? (j % 2 == 0 ? b[j / 2].left : b[j / 2].right) : std::numeric_limits<int>::max();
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
}

} // namespace

// Collects rows or bands top to bottom and merges neighbours with equal spans.
class RegionBuilder {
public:
    void Add(int top, int bottom, const Span* spans, size_t count)
    {
        if (bottom <= top || count == 0)
            return;
        auto& bands = m_region.m_bands;
        auto& all = m_region.m_spans;
        if (!bands.empty()) {
            Region::Band& last = bands.back();
            if (last.bottom == top && last.count == count &&
                std::equal(spans, spans + count, all.begin() + last.first)) {
                last.bottom = bottom;
                return;
            }
        }
        bands.push_back(Region::Band{top, bottom, static_cast<uint32_t>(all.size()), static_cast<uint32_t>(count)});
        all.insert(all.end(), spans, spans + count);
    }
    void Add(int top, int bottom, const std::vector<Span>& spans) { Add(top, bottom, spans.data(), spans.size()); }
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
    if (right > left) {
        const Span span{left, right};
        builder.Add(top, bottom, &span, 1);
    }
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
        const Span span{FirstPixelAtOrAfter(cx - half), FirstPixelAtOrAfter(cx + half)};
        if (span.right > span.left)
            builder.Add(y, y + 1, &span, 1);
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

Region Region::FromPolygon(const POINT* points, int count, int fillMode, const RECT* clip)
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
    std::vector<Span> spans;
    int firstRow = FirstPixelAtOrAfter(minY);
    double endRow = maxY;
    if (clip) {
        firstRow = std::max<int>(firstRow, clip->top);
        endRow = std::min<double>(endRow, clip->bottom);
    }
    for (int y = firstRow; y + 0.5 < endRow; ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (const Edge& e : edges) {
            if (yc < e.y0 || yc >= e.y1)
                continue;
            crossings.push_back({e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.direction});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        spans.clear();
        int winding = 0;
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].direction;
            // Even-odd: inside after every first, third, ... crossing.
            const bool inside = fillMode == WINDING ? winding != 0 : (k % 2) == 0;
            if (!inside)
                continue;
            int x0 = FirstPixelAtOrAfter(crossings[k].x);
            int x1 = FirstPixelAtOrAfter(crossings[k + 1].x);
            if (clip) {
                x0 = std::max<int>(x0, clip->left);
                x1 = std::min<int>(x1, clip->right);
            }
            if (x1 <= x0)
                continue;
            if (!spans.empty() && spans.back().right >= x0)
                spans.back().right = std::max(spans.back().right, x1);
            else
                spans.push_back({x0, x1});
        }
        builder.Add(y, y + 1, spans);
    }
    return builder.Take();
}

Region Region::Combine(const Region& a, const Region& b, int mode)
{
    if (mode == RGN_COPY)
        return a;
    RegionBuilder builder;
    // Sweep down both band lists at once: each stretch between two band edges of either region
    // has one span list of each.
    thread_local std::vector<Span> out;
    const size_t na = a.m_bands.size(), nb = b.m_bands.size();
    size_t ia = 0, ib = 0;
    int y = std::numeric_limits<int>::min();
    while (true) {
        while (ia < na && a.m_bands[ia].bottom <= y)
            ++ia;
        while (ib < nb && b.m_bands[ib].bottom <= y)
            ++ib;
        if (ia >= na && ib >= nb)
            break;
        const int startA = ia < na ? std::max(a.m_bands[ia].top, y) : std::numeric_limits<int>::max();
        const int startB = ib < nb ? std::max(b.m_bands[ib].top, y) : std::numeric_limits<int>::max();
        const int top = std::min(startA, startB);
        const bool hasA = ia < na && a.m_bands[ia].top <= top;
        const bool hasB = ib < nb && b.m_bands[ib].top <= top;
        int bottom = std::numeric_limits<int>::max();
        if (ia < na)
            bottom = std::min(bottom, hasA ? a.m_bands[ia].bottom : a.m_bands[ia].top);
        if (ib < nb)
            bottom = std::min(bottom, hasB ? b.m_bands[ib].bottom : b.m_bands[ib].top);
        const Span* sa = hasA ? a.SpansOf(a.m_bands[ia]) : nullptr;
        const size_t ca = hasA ? a.m_bands[ia].count : 0;
        const Span* sb = hasB ? b.SpansOf(b.m_bands[ib]) : nullptr;
        const size_t cb = hasB ? b.m_bands[ib].count : 0;
        CombineSpans(sa, ca, sb, cb, mode, out);
        builder.Add(top, bottom, out);
        y = bottom;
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

void Region::IntersectRect(const RECT& rect)
{
    RegionBuilder builder;
    std::vector<Span> kept;
    for (const Band& band : m_bands) {
        const int top = std::max<int>(band.top, rect.top), bottom = std::min<int>(band.bottom, rect.bottom);
        if (top >= bottom)
            continue;
        kept.clear();
        for (const Span* s = SpansOf(band); s != SpansOf(band) + band.count; ++s) {
            const int left = std::max<int>(s->left, rect.left), right = std::min<int>(s->right, rect.right);
            if (left < right)
                kept.push_back({left, right});
        }
        builder.Add(top, bottom, kept);
    }
    *this = builder.Take();
}

void Region::Offset(int dx, int dy)
{
    for (Band& band : m_bands) {
        band.top += dy;
        band.bottom += dy;
    }
    for (Span& span : m_spans) {
        span.left += dx;
        span.right += dx;
    }
}

int Region::GetType() const
{
    if (m_bands.empty())
        return NULLREGION;
    return m_bands.size() == 1 && m_bands.front().count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::GetBox() const
{
    if (m_bands.empty())
        return RECT{0, 0, 0, 0};
    RECT box{std::numeric_limits<int>::max(), m_bands.front().top, std::numeric_limits<int>::min(),
             m_bands.back().bottom};
    for (const Band& band : m_bands) {
        box.left = std::min<LONG>(box.left, SpansOf(band)[0].left);
        box.right = std::max<LONG>(box.right, SpansOf(band)[band.count - 1].right);
    }
    return box;
}

bool Region::Contains(int x, int y) const
{
    auto band = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                                 [](int value, const Band& b) { return value < b.bottom; });
    if (band == m_bands.end() || band->top > y)
        return false;
    const Span* first = SpansOf(*band);
    const Span* last = first + band->count;
    const Span* span = std::upper_bound(first, last, x, [](int value, const Span& s) { return value < s.right; });
    return span != last && span->left <= x;
}

bool Region::Intersects(const RECT& rect) const
{
    bool found = false;
    ForEachRect([&](int top, int bottom, int left, int right) {
        found = found || (bottom > rect.top && top < rect.bottom && right > rect.left && left < rect.right);
    });
    return found;
}

std::vector<RECT> Region::GetRects() const
{
    std::vector<RECT> rects;
    ForEachRect([&](int top, int bottom, int left, int right) { rects.push_back(RECT{left, top, right, bottom}); });
    return rects;
}

int64_t Region::Area() const
{
    int64_t area = 0;
    ForEachRect([&](int top, int bottom, int left, int right) { area += int64_t(right - left) * (bottom - top); });
    return area;
}

bool operator==(const Region& a, const Region& b)
{
    if (a.m_bands.size() != b.m_bands.size())
        return false;
    for (size_t i = 0; i < a.m_bands.size(); ++i) {
        const Region::Band& x = a.m_bands[i];
        const Region::Band& y = b.m_bands[i];
        if (x.top != y.top || x.bottom != y.bottom || x.count != y.count ||
            !std::equal(a.SpansOf(x), a.SpansOf(x) + x.count, b.SpansOf(y)))
            return false;
    }
    return true;
}

} // namespace platform
