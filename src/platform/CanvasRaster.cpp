// Raster work of the canvas done pixel by pixel: mixes (SetROP2) and ternary raster operations
// through the layer, region painting, gradients and flood fills.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/CairoSurfaces.h"
#include "platform/CanvasInternal.h"

namespace platform {

// The layer's context; an inert one (and no layer) while cairo cannot make the layer, so that
// what would be combined through it draws nothing.
cairo_t* Canvas::Layer()
{
    // The layer is made on first use and then kept. If making it failed, m_layer is still null, so
    // the next call tries again and first destroys the context left from the failed attempt.
    if (!m_layer) {
        if (m_layerCr)
            cairo_destroy(m_layerCr);
        m_layer = MakeImageSurface(CAIRO_FORMAT_ARGB32, m_width, m_height).release();
        m_layerCr = MakeContext(m_layer).release();
        cairo_set_antialias(m_layerCr, CAIRO_ANTIALIAS_NONE);
    }
    // The layer's context outlives a single use while the canvas's clip may change in between, so
    // the clip is applied on each call.
    ApplyClipTo(m_layerCr);
    return m_layerCr;
}

// Zero bytes mean an alpha of zero, which the combining code reads as "nothing was drawn here".
// Old pixels left in the box would be combined again.
void Canvas::ClearLayer(const RECT& surfaceBox)
{
    RECT r = IntersectRects(surfaceBox, RECT{0, 0, m_width, m_height});
    const SurfacePixels layer = PixelsOf(m_layer);
    if (IsRectEmpty(r) || !layer)
        return;
    for (int y = r.top; y < r.bottom; ++y)
        std::memset(layer.data + static_cast<size_t>(y) * layer.stride + static_cast<size_t>(r.left) * 4, 0,
                    static_cast<size_t>(r.right - r.left) * 4);
    // The bytes were changed behind cairo's back, so it has to be told.
    cairo_surface_mark_dirty(m_layer);
}

// While this object lives, drawing goes to the cleared layer; the destructor then mixes what was
// drawn into the canvas. Plain copying (R2_COPYPEN) and PDF output need no layer, and there the
// object does nothing.
Canvas::MixLayer::MixLayer(Canvas& canvas, const RECT& deviceBox) : m_canvas(canvas)
{
    if (canvas.m_state.rop2 == R2_COPYPEN || canvas.m_pdf)
        return;
    // Moved from device to surface coordinates and cut to the clip. Clearing and mixing both keep
    // to this box, so a caller whose box is too small loses what it draws outside it.
    m_box = IntersectRects(OffsetRectBy(deviceBox, canvas.m_state.origin.x, canvas.m_state.origin.y), canvas.m_state.clip);
    canvas.Layer();
    if (!canvas.m_layer) {
        // Nothing can be mixed: what is drawn meanwhile goes nowhere, neither through cairo (the
        // inert context) nor pixel by pixel (an empty clip).
        m_clip = std::exchange(canvas.m_state.clip, RECT{});
        m_cr = std::exchange(canvas.m_cr, canvas.m_layerCr);
        m_lost = true;
        return;
    }
    canvas.ClearLayer(m_box);
    // Surface and context are exchanged together, so that cairo drawing and direct pixel access
    // both end up in the layer.
    m_surface = std::exchange(canvas.m_surface, canvas.m_layer);
    m_cr = std::exchange(canvas.m_cr, canvas.m_layerCr);
    m_active = true;
}

Canvas::MixLayer::~MixLayer()
{
    Canvas& c = m_canvas;
    if (m_lost) {
        c.m_state.clip = m_clip;
        c.m_cr = m_cr;
        return;
    }
    if (!m_active)
        return;
    const SurfacePixels pixels = PixelsOf(c.m_layer);
    // The canvas gets its own surface and context back before anything else, so that the early
    // return for R2_NOP also leaves it restored and simply drops what was drawn.
    c.m_surface = m_surface;
    c.m_cr = m_cr;
    const int mix = c.m_state.rop2;
    if (mix == R2_NOP)
        return;
    c.Flush();
    const uint8_t* layer = pixels.data;
    const int layerStride = pixels.stride;
    uint8_t* data = c.Data();
    const int stride = c.Stride();
    c.ForEachVisibleSpan(m_box, [&](int y, int x0, int x1) {
        const auto* from = reinterpret_cast<const uint32_t*>(layer + static_cast<size_t>(y) * layerStride);
        auto* to = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        // A layer pixel with alpha zero was not drawn on and leaves the canvas pixel alone. Mixed
        // pixels are made opaque, since the mix may alter the alpha bits too.
        for (int x = x0; x < x1; ++x)
            if (from[x] >> 24)
                to[x] = MixPixel(mix, from[x], to[x]) | 0xFF000000u;
    });
    c.MarkDirty();
}

uint32_t Canvas::BrushPixel(const Brush& brush, int x, int y) const
{
    // Patterns are anchored at the brush origin, so x and y must be device coordinates; callers
    // working on the surface take the origin off first.
    const int bx = x - m_state.brushOrg.x, by = y - m_state.brushOrg.y;
    // The remainder of a negative number is negative in C++, so 8 is added and the remainder taken
    // again: a bx of -3 gives -3, then 5. Left of the origin the tile thus goes on without a
    // break.
    const int tx = ((bx % 8) + 8) % 8, ty = ((by % 8) + 8) % 8;
    switch (brush.style) {
    case BS_SOLID: return ToPixel(brush.color);
    case BS_HATCHED: return ToPixel(HatchBit(brush.hatch, tx, ty) ? brush.color : m_state.bkColor);
    case BS_PATTERN:
        // The leftmost pixel is the highest bit of the row byte. A set bit gives the background
        // colour and a clear one the text colour.
        if (brush.monochrome)
            return ToPixel(((brush.bits[ty] >> (7 - tx)) & 1) ? m_state.bkColor : m_state.textColor);
        return ToPixel(brush.pixels[ty * 8 + tx]);
    case BS_DIBPATTERN: return brush.picture ? brush.PatternPixel(bx, by) | 0xFF000000u : 0;
    default: return 0;
    }
}

// With withSource, the source must have been drawn into the layer beforehand; the pattern comes
// from the current brush.
void Canvas::CombineRaster(const RECT& box, DWORD rop, bool withSource)
{
    if (m_pdf)
        return;
    // The operation's truth table is the third byte: SRCCOPY, 0x00CC0020, gives 0xCC.
    const unsigned code = (rop >> 16) & 0xFF;
    const bool usesPattern = RopUsesPattern(code);
    // A null brush has no pattern to offer, so operations that need one change nothing. Those that
    // do not need it still run.
    if (usesPattern && m_state.brush.style == BS_NULL)
        return;
    const RECT s = OffsetRectBy(box, m_state.origin.x, m_state.origin.y);
    Flush();
    const uint8_t* layer = nullptr;
    int layerStride = 0;
    if (withSource) {
        const SurfacePixels pixels = PixelsOf(m_layer);
        if (!pixels)
            return;
        layer = pixels.data;
        layerStride = pixels.stride;
    }
    uint8_t* data = Data();
    const int stride = Stride();
    ForEachVisibleSpan(s, [&](int y, int x0, int x1) {
        auto* to = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const auto* from = layer ? reinterpret_cast<const uint32_t*>(layer + static_cast<size_t>(y) * layerStride) : nullptr;
        for (int x = x0; x < x1; ++x) {
            uint32_t source = 0;
            if (from) {
                if (!(from[x] >> 24))
                    continue; // the source does not reach this pixel
                source = from[x];
            }
            // The span is in surface coordinates and BrushPixel expects device ones, hence the
            // origin is subtracted.
            const uint32_t pattern =
                usesPattern ? BrushPixel(m_state.brush, x - m_state.origin.x, y - m_state.origin.y) : 0;
            to[x] = TernaryPixel(code, pattern, source, to[x]) | 0xFF000000u;
        }
    });
    MarkDirty();
}

// ---------------------------------------------------------------- regions

Region Canvas::ToDeviceRegion(const Region& region) const
{
    // Without a transform the region is returned uncut; otherwise the canvas area is passed along
    // to bound the transformed result.
    const RECT area = GetDeviceArea();
    return m_state.identity ? region : region.Transformed(m_state.toDevice, &area);
}

// Paints directly with the given brush, without a MixLayer, so the current mix plays no part here,
// unlike in PaintRgn.
void Canvas::FillRgn(const Region& region, const Brush& brush)
{
    if (brush.style == BS_NULL)
        return;
    const Region device = ToDeviceRegion(region);
    cairo_new_path(m_cr);
    for (const RECT& r : device.Rects())
        cairo_rectangle(m_cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (SetSourceBrush(brush))
        cairo_fill(m_cr);
    // cairo_fill empties the path, but it is skipped when SetSourceBrush fails; the rectangles
    // would then turn up in the next drawing.
    cairo_new_path(m_cr);
}

void Canvas::PaintRgn(const Region& region)
{
    const Region device = ToDeviceRegion(region);
    // Declared before the painting and alive until the return, so that the fill below is mixed in
    // when the function ends.
    MixLayer mix(*this, device.Box());
    if (m_state.brush.style == BS_NULL)
        return;
    cairo_new_path(m_cr);
    for (const RECT& r : device.Rects())
        cairo_rectangle(m_cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (SetSourceBrush(m_state.brush))
        cairo_fill(m_cr);
    cairo_new_path(m_cr);
}

void Canvas::InvertRgn(const Region& region)
{
    // This relies on the region's rectangles not overlapping: a pixel inverted twice is back to
    // its old colour.
    for (const RECT& r : ToDeviceRegion(region).Rects())
        InvertRect(r, 0x00FFFFFF);
}

// The frame is what the region loses when it is shrunk by the width and height on every side.
void Canvas::FrameRgn(const Region& region, const Brush& brush, int width, int height)
{
    const Region device = ToDeviceRegion(region);
    // The sign of the width is ignored, and at least one pixel remains, so that a scaled-down
    // frame does not vanish.
    const int w = std::max(1, RoundDevice(std::abs(static_cast<double>(width)) * (m_state.identity ? 1.0 : ScaleX())));
    const int h = std::max(1, RoundDevice(std::abs(static_cast<double>(height)) * (m_state.identity ? 1.0 : ScaleY())));
    Region inner = device;
    // A pixel stays in inner only if the region also holds the pixels w to its left and right and
    // h above and below it. For a square from 0 to 10 with w 2 and h 1, inner runs from 2 to 8
    // across and from 1 to 9 down.
    for (auto [dx, dy] : {std::pair{w, 0}, std::pair{-w, 0}, std::pair{0, h}, std::pair{0, -h}}) {
        Region moved = device;
        moved.Offset(dx, dy);
        inner = Region::Combine(inner, moved, RGN_AND);
    }
    Region frame = Region::Combine(device, inner, RGN_DIFF);
    if (brush.style == BS_NULL)
        return;
    cairo_new_path(m_cr);
    for (const RECT& r : frame.Rects())
        cairo_rectangle(m_cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (SetSourceBrush(brush))
        cairo_fill(m_cr);
    cairo_new_path(m_cr);
}

// ---------------------------------------------------------------- gradients

namespace {

void AddStop(cairo_pattern_t* p, double offset, COLORREF c)
{
    cairo_pattern_add_color_stop_rgb(p, offset, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void ApplyTransform(cairo_t* cr, const XFORM& m)
{
    cairo_matrix_t matrix;
    // The fields go in XFORM's own order, which is also cairo's: eM12 is the share of x in the new
    // y, and eM21 the share of y in the new x.
    cairo_matrix_init(&matrix, m.eM11, m.eM12, m.eM21, m.eM22, m.eDx, m.eDy);
    cairo_transform(cr, &matrix);
}

} // namespace

void Canvas::GradientRect(const RECT& rect, COLORREF from, COLORREF to, bool vertical)
{
    if (rect.right == rect.left || rect.bottom == rect.top)
        return;
    // The transform applies to rectangle and gradient alike, so the shading turns with the
    // mapping. It must be undone by the restore, as other drawing here passes device coordinates.
    cairo_save(m_cr);
    ApplyTransform(m_cr, m_state.toDevice);
    cairo_rectangle(m_cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, rect.top, 0, rect.bottom)
                                  : cairo_pattern_create_linear(rect.left, 0, rect.right, 0);
    AddStop(p, 0, from);
    AddStop(p, 1, to);
    cairo_set_source(m_cr, p);
    cairo_fill(m_cr);
    // The context holds its own reference to the pattern, so ours can be given up here.
    cairo_pattern_destroy(p);
    cairo_restore(m_cr);
}

namespace {

// A corner of a shaded polygon: its place and its colour, each component from 0 to 1.
struct ShadedCorner {
    double x, y, r, g, b;
};

ShadedCorner Between(const ShadedCorner& a, const ShadedCorner& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t,
            a.b + (b.b - a.b) * t};
}

// Cuts a polygon to the side of one edge of a box where inside(corner) holds; where(corner) gives the
// corner's distance past that edge (negative inside). Colours along a cut edge follow the edge, as the
// shading of the whole triangle does.
template <typename Distance>
std::vector<ShadedCorner> CutAtEdge(const std::vector<ShadedCorner>& in, Distance where)
{
    std::vector<ShadedCorner> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const ShadedCorner& a = in[i];
        // The last corner is paired with the first, so the closing side is cut as well.
        const ShadedCorner& b = in[(i + 1) % in.size()];
        const double da = where(a), db = where(b);
        if (da <= 0)
            out.push_back(a);
        // The side crosses the edge, and the crossing lies at the share of the distances: da -3
        // and db 1 give 0.75 of the way from a to b. As one is above zero and the other is not,
        // the divisor cannot be zero.
        if ((da <= 0) != (db <= 0))
            out.push_back(Between(a, b, da / (da - db)));
    }
    return out;
}

} // namespace

void Canvas::GradientTriangle(const POINT corners[3], const COLORREF colors[3])
{
    if (!corners || !colors)
        return;
    std::vector<ShadedCorner> shape;
    for (int i = 0; i < 3; ++i) {
        double x, y;
        MapPoint(corners[i].x, corners[i].y, x, y);
        shape.push_back({std::clamp(x, -4.0e6, 4.0e6) + 0.5, std::clamp(y, -4.0e6, 4.0e6) + 0.5,
                         GetRValue(colors[i]) / 255.0, GetGValue(colors[i]) / 255.0, GetBValue(colors[i]) / 255.0});
    }
    // cairo shades the whole of a mesh patch however little of it can be seen, so a triangle that
    // reaches past what is drawn on is first cut to it (with a pixel to spare), its colours taken
    // where the cuts fall.
    double left, top, right, bottom;
    cairo_clip_extents(m_cr, &left, &top, &right, &bottom);
    left -= 1, top -= 1, right += 1, bottom += 1;
    // Each cut works on the result of the one before. A triangle can gain a corner with every cut,
    // so up to seven may remain.
    shape = CutAtEdge(shape, [&](const ShadedCorner& c) { return left - c.x; });
    shape = CutAtEdge(shape, [&](const ShadedCorner& c) { return c.x - right; });
    shape = CutAtEdge(shape, [&](const ShadedCorner& c) { return top - c.y; });
    shape = CutAtEdge(shape, [&](const ShadedCorner& c) { return c.y - bottom; });
    // Nothing of the triangle lies in the visible box.
    if (shape.size() < 3)
        return;
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    // The cut shape is still convex, so a fan from its first corner covers it without overlap:
    // five corners give three triangles.
    for (size_t i = 1; i + 1 < shape.size(); ++i) {
        const ShadedCorner* patch[3] = {&shape[0], &shape[i], &shape[i + 1]};
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, patch[0]->x, patch[0]->y);
        cairo_mesh_pattern_line_to(mesh, patch[1]->x, patch[1]->y);
        cairo_mesh_pattern_line_to(mesh, patch[2]->x, patch[2]->y);
        for (unsigned k = 0; k < 3; ++k)
            cairo_mesh_pattern_set_corner_color_rgb(mesh, k, patch[k]->r, patch[k]->g, patch[k]->b);
        cairo_mesh_pattern_end_patch(mesh);
    }
    // The shape's outline bounds the fill; the mesh only supplies the colours.
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, shape[0].x, shape[0].y);
    for (size_t i = 1; i < shape.size(); ++i)
        cairo_line_to(m_cr, shape[i].x, shape[i].y);
    cairo_close_path(m_cr);
    cairo_set_source(m_cr, mesh);
    cairo_fill(m_cr);
    cairo_pattern_destroy(mesh);
}

// ---------------------------------------------------------------- flood fill

bool Canvas::FloodFill(int x, int y, COLORREF color, UINT type)
{
    // Returns false when nothing was filled: for PDF output, where there are no pixels to read,
    // for a null brush, or for a start that is clipped away or does not qualify.
    if (m_pdf || m_state.brush.style == BS_NULL)
        return false;
    POINT d = MapToDevice(x, y);
    const int sx = d.x + m_state.origin.x, sy = d.y + m_state.origin.y;
    if (!InClip(sx, sy))
        return false;
    Flush();
    uint8_t* data = Data();
    const int stride = Stride();
    // Alpha is masked off here and in pixel(), so that colours alone are compared.
    const uint32_t target = ToPixel(color) & 0xFFFFFF;
    auto pixel = [&](int px, int py) {
        return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(py) * stride)[px] & 0xFFFFFF;
    };
    auto wanted = [&](int px, int py) {
        const bool same = pixel(px, py) == target;
        // FLOODFILLSURFACE spreads over pixels of the given colour. Any other type takes the
        // colour as a border and spreads until it is met.
        return type == FLOODFILLSURFACE ? same : !same;
    };
    if (!wanted(sx, sy))
        return false;
    const RECT c = m_state.clip;
    const int w = c.right - c.left, h = c.bottom - c.top;
    // One mark for each pixel of the clip's box. at() does not check its arguments, so coordinates
    // must be inside the box before it is called.
    std::vector<uint8_t> done(static_cast<size_t>(w) * h, 0);
    auto at = [&](int px, int py) -> uint8_t& { return done[static_cast<size_t>(py - c.top) * w + (px - c.left)]; };
    std::vector<POINT> stack{POINT{sx, sy}};
    while (!stack.empty()) {
        POINT p = stack.back();
        stack.pop_back();
        // A pixel can be put on the stack more than once, from above, from below or by a later
        // run, so it is tested again when taken off. This is also where neighbours outside the
        // clip are dropped, since pushing checks just the clip's box.
        if (at(p.x, p.y) || !wanted(p.x, p.y) || !InClip(p.x, p.y))
            continue;
        int left = p.x, right = p.x;
        // Grows the run sideways from the seed as far as pixels qualify; the rows above and below
        // are then seeded from the whole run.
        while (left - 1 >= c.left && !at(left - 1, p.y) && wanted(left - 1, p.y) && InClip(left - 1, p.y))
            --left;
        while (right + 1 < c.right && !at(right + 1, p.y) && wanted(right + 1, p.y) && InClip(right + 1, p.y))
            ++right;
        for (int px = left; px <= right; ++px) {
            at(px, p.y) = 1;
            for (int ny : {p.y - 1, p.y + 1})
                if (ny >= c.top && ny < c.bottom && !at(px, ny) && wanted(px, ny))
                    stack.push_back(POINT{px, ny});
        }
    }
    // Painting waits until the search is over: wanted() reads the canvas itself, and colours
    // painted early would change where the fill spreads.
    for (int py = c.top; py < c.bottom; ++py) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(py) * stride);
        for (int px = c.left; px < c.right; ++px)
            if (at(px, py))
                row[px] = BrushPixel(m_state.brush, px - m_state.origin.x, py - m_state.origin.y) | 0xFF000000u;
    }
    MarkDirty();
    return true;
}

} // namespace platform
