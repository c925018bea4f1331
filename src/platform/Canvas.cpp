#include "platform/Canvas.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/TextEncoding.h"

namespace platform {

// ---------------------------------------------------------------- rectangles

RECT IntersectRects(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT{};
    return r;
}

RECT UnionRects(const RECT& a, const RECT& b)
{
    if (IsRectEmpty(a))
        return b;
    if (IsRectEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT OffsetRectBy(const RECT& r, int dx, int dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool PointInRect(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// ---------------------------------------------------------------- brushes and images

Brush Brush::Hatched(int hatchStyle, COLORREF colour)
{
    Brush b{BS_HATCHED, colour};
    b.hatch = hatchStyle;
    return b;
}

Brush Brush::MonoPattern(const std::array<BYTE, 8>& rows)
{
    Brush b{BS_PATTERN};
    b.monochrome = true;
    b.bits = rows;
    return b;
}

Brush Brush::ColorPattern(const std::array<COLORREF, 64>& colours)
{
    Brush b{BS_PATTERN};
    b.monochrome = false;
    b.pixels = colours;
    return b;
}

namespace {

uint32_t ToPixel(COLORREF c)
{
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
           (static_cast<uint32_t>(GetGValue(c)) << 8) | static_cast<uint32_t>(GetBValue(c));
}

// The pen mix of the Windows design, bit by bit: bit k of (mix - 1) answers pen bit P and
// destination bit D with k = 2P + D.
uint32_t MixPen(int mix, uint32_t pen, uint32_t destination)
{
    const unsigned table = static_cast<unsigned>(mix - 1);
    auto all = [&](int k) { return (table >> k) & 1 ? 0xFFFFFFFFu : 0u; };
    const uint32_t p = pen, d = destination;
    const uint32_t out = (all(0) & ~p & ~d) | (all(1) & ~p & d) | (all(2) & p & ~d) | (all(3) & p & d);
    return (out & 0x00FFFFFFu) | 0xFF000000u;
}

COLORREF FromPixel(uint32_t p)
{
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

bool HatchBit(int hatch, int x, int y)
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
const std::vector<int>& DashPattern(int style)
{
    static const std::vector<int> solid;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
    }
}

// Whether step n of a dashed line is drawn with the pen (else it is a gap).
bool DashOn(const std::vector<int>& pattern, int step)
{
    if (pattern.empty())
        return true;
    int period = 0;
    for (int v : pattern)
        period += v;
    int pos = step % period;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i])
            return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

} // namespace

PixelImage::PixelImage(int width, int height, uint32_t fill)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_pixels(static_cast<size_t>(m_width) * m_height, fill)
{
}

void PixelImage::SetPixel(int x, int y, COLORREF color)
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        Row(y)[x] = ToPixel(color);
}

// ---------------------------------------------------------------- regions

void Canvas::FillRgn(const Region& region, const Brush& brush)
{
    if (region.IsEmpty() || brush.style == BS_NULL)
        return;
    cairo_new_path(m_cr);
    region.ForEachRect([&](int top, int bottom, int left, int right) {
        cairo_rectangle(m_cr, left, top, right - left, bottom - top);
    });
    cairo_save(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    SetSourceBrush(brush);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void Canvas::InvertRgn(const Region& region)
{
    for (const RECT& rect : region.GetRects())
        InvertRect(rect, 0x00FFFFFF);
}

void Canvas::FrameRgn(const Region& region, const Brush& brush, int width, int height)
{
    if (width < 1 || height < 1)
        return;
    // What stays of the region when it is moved by the frame's width or height any way is its
    // inside; the rest is the frame.
    Region inside = region;
    const int moves[4][2] = {{width, 0}, {-width, 0}, {0, height}, {0, -height}};
    for (const auto& move : moves) {
        Region moved = region;
        moved.Offset(move[0], move[1]);
        inside = Region::Combine(inside, moved, RGN_AND);
    }
    FillRgn(Region::Combine(region, inside, RGN_DIFF), brush);
}

// ---------------------------------------------------------------- text engine

// One pango layout kept per canvas and set up again only when the font changes, since making
// layouts and font descriptions costs more than drawing short texts.
struct Canvas::TextEngine {
    PangoLayout* layout = nullptr;
    PangoFontDescription* description = nullptr;
    LOGFONT font;
    bool hasFont = false;
    bool defaultFont = true;
    int emPixels = 0;

    ~TextEngine()
    {
        if (layout)
            g_object_unref(layout);
        if (description)
            pango_font_description_free(description);
    }
};

namespace {

std::string FamilyFor(const LOGFONT& font)
{
    std::string face = Cp1252ToUtf8(font.lfFaceName);
    if (face.empty() || face == "System" || face == "MS Sans Serif" || face == "MS Shell Dlg")
        return "Liberation Sans";
    return face;
}

// Ratio of the em size to the cell height (ascent + descent) of a family, measured once.
double EmPerCell(PangoContext* context, const std::string& family)
{
    // Canvases are drawn on from more than one thread (printing and export workers).
    static std::mutex mutex;
    static std::map<std::string, double> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(family);
    if (it != cache.end())
        return it->second;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_absolute_size(d, 1000.0 * PANGO_SCALE);
    PangoFontMetrics* m = pango_context_get_metrics(context, d, nullptr);
    double cell = (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) /
                  static_cast<double>(PANGO_SCALE);
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    double ratio = cell > 0 ? 1000.0 / cell : 0.87;
    cache[family] = ratio;
    return ratio;
}

std::string StripPrefixes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        } else if (text[i] == '&') {
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

Canvas::TextEngine& Canvas::Text()
{
    if (!m_text) {
        m_text = std::make_unique<TextEngine>();
        m_text->layout = pango_cairo_create_layout(m_cr);
        PangoContext* context = pango_layout_get_context(m_text->layout);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
    TextEngine& t = *m_text;
    bool same = t.description && t.hasFont == m_state.hasFont && (!t.hasFont || t.font == m_state.font);
    if (!same) {
        LOGFONT font = m_state.hasFont ? m_state.font : LOGFONT{};
        if (t.description)
            pango_font_description_free(t.description);
        t.description = pango_font_description_new();
        std::string family = FamilyFor(font);
        pango_font_description_set_family(t.description, family.c_str());
        int em;
        if (font.lfHeight < 0)
            em = -font.lfHeight;
        else if (font.lfHeight > 0)
            em = std::max(1, static_cast<int>(std::lround(
                                 font.lfHeight * EmPerCell(pango_layout_get_context(t.layout), family))));
        else
            em = 13;
        t.emPixels = em;
        pango_font_description_set_absolute_size(t.description, em * static_cast<double>(PANGO_SCALE));
        int weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(font.lfWeight, 100, 1000);
        pango_font_description_set_weight(t.description, static_cast<PangoWeight>(weight));
        pango_font_description_set_style(t.description, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(t.layout, t.description);
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.lfUnderline)
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.lfStrikeOut)
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(t.layout, attrs);
        pango_attr_list_unref(attrs);
        t.font = font;
        t.hasFont = m_state.hasFont;
    }
    pango_layout_set_width(t.layout, -1);
    pango_layout_set_wrap(t.layout, PANGO_WRAP_WORD);
    pango_layout_set_ellipsize(t.layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_alignment(t.layout, PANGO_ALIGN_LEFT);
    return t;
}

// ---------------------------------------------------------------- construction

Canvas::Canvas(int width, int height)
    : Canvas(cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, width), std::max(1, height)),
             std::max(1, width), std::max(1, height), false)
{
}

Canvas::Canvas(cairo_surface_t* surface, int width, int height, bool pdf)
    : m_surface(surface), m_width(width), m_height(height), m_pdf(pdf)
{
    m_cr = cairo_create(m_surface);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    m_state.clip = RECT{0, 0, m_width, m_height};
    if (!pdf && IsValid()) {
        // A new bitmap is black.
        cairo_set_source_rgb(m_cr, 0, 0, 0);
        cairo_paint(m_cr);
    }
    ApplyClip();
}

std::unique_ptr<Canvas> Canvas::CreatePdf(const std::filesystem::path& file, int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    cairo_surface_t* s = cairo_pdf_surface_create(file.c_str(), width, height);
    return std::unique_ptr<Canvas>(new Canvas(s, width, height, true));
}

Canvas::~Canvas()
{
    m_text.reset();
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_surface) {
        cairo_surface_finish(m_surface);
        cairo_surface_destroy(m_surface);
    }
}

bool Canvas::IsValid() const
{
    return m_surface && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS && m_cr &&
           cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
}

const uint8_t* Canvas::Data() const { return m_pdf ? nullptr : cairo_image_surface_get_data(m_surface); }
uint8_t* Canvas::Data() { return m_pdf ? nullptr : cairo_image_surface_get_data(m_surface); }
int Canvas::Stride() const { return m_pdf ? 0 : cairo_image_surface_get_stride(m_surface); }
void Canvas::Flush() const { cairo_surface_flush(m_surface); }
void Canvas::MarkDirty() { cairo_surface_mark_dirty(m_surface); }

COLORREF Canvas::GetPixel(int x, int y) const
{
    if (m_pdf || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    Flush();
    const auto* row = reinterpret_cast<const uint32_t*>(Data() + static_cast<size_t>(y) * Stride());
    return FromPixel(row[x]);
}

COLORREF Canvas::GetPixelAt(int x, int y) const
{
    return GetPixel(x + m_state.origin.x, y + m_state.origin.y);
}

void Canvas::SetPixel(int x, int y, COLORREF color)
{
    if (m_pdf)
        return;
    int sx = x + m_state.origin.x, sy = y + m_state.origin.y;
    if (!InClip(sx, sy))
        return;
    Flush();
    auto* row = reinterpret_cast<uint32_t*>(Data() + static_cast<size_t>(sy) * Stride());
    row[sx] = ToPixel(color);
    MarkDirty();
}

bool Canvas::SavePng(const std::filesystem::path& file) const
{
    if (m_pdf || !IsValid())
        return false;
    Flush();
    return cairo_surface_write_to_png(m_surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

// ---------------------------------------------------------------- state

int Canvas::SaveState()
{
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

void Canvas::RestoreState(int depth)
{
    if (m_saved.empty())
        return;
    size_t keep = depth < 0 ? m_saved.size() - 1 : static_cast<size_t>(std::max(0, depth - 1));
    if (keep >= m_saved.size())
        return;
    m_state = m_saved[keep];
    m_saved.resize(keep);
    ApplyClip();
}

void Canvas::SetOrigin(int x, int y)
{
    m_state.origin = POINT{x, y};
    ApplyClip();
}

void Canvas::OffsetOrigin(int dx, int dy) { SetOrigin(m_state.origin.x + dx, m_state.origin.y + dy); }

void Canvas::IntersectClipRect(const RECT& rect)
{
    m_state.clip = IntersectRects(m_state.clip, OffsetRectBy(rect, m_state.origin.x, m_state.origin.y));
    ApplyClip();
}

void Canvas::ResetClip()
{
    m_state.clip = RECT{0, 0, m_width, m_height};
    ApplyClip();
}

RECT Canvas::GetClipBox() const
{
    RECT box = m_state.clip;
    if (m_state.clipRegion)
        box = IntersectRects(box, m_state.clipRegion->GetBox());
    if (IsRectEmpty(box))
        return RECT{0, 0, 0, 0};
    return OffsetRectBy(box, -m_state.origin.x, -m_state.origin.y);
}

bool Canvas::IsClipEmpty() const
{
    if (IsRectEmpty(m_state.clip))
        return true;
    return m_state.clipRegion && !m_state.clipRegion->Intersects(m_state.clip);
}

int Canvas::SelectClipRgn(const Region* region)
{
    return ExtSelectClipRgn(region, RGN_COPY);
}

int Canvas::ExtSelectClipRgn(const Region* region, int mode)
{
    if (mode < RGN_AND || mode > RGN_COPY)
        return REGION_ERROR;
    if (!region && mode != RGN_COPY)
        return REGION_ERROR;
    if (!region) {
        m_state.clipRegion.reset();
    } else {
        Region given = *region;
        given.Offset(m_state.origin.x, m_state.origin.y);
        if (mode == RGN_COPY) {
            m_state.clipRegion = std::make_shared<const Region>(std::move(given));
        } else {
            const Region current =
                m_state.clipRegion ? *m_state.clipRegion : Region::FromRect(m_state.clip);
            m_state.clipRegion = std::make_shared<const Region>(Region::Combine(current, given, mode));
        }
    }
    ApplyClip();
    if (IsClipEmpty())
        return NULLREGION;
    if (!m_state.clipRegion)
        return SIMPLEREGION;
    return Region::Combine(*m_state.clipRegion, Region::FromRect(m_state.clip), RGN_AND).GetType();
}

bool Canvas::GetClipRgn(Region& region) const
{
    if (!m_state.clipRegion)
        return false;
    region = *m_state.clipRegion;
    region.Offset(-m_state.origin.x, -m_state.origin.y);
    return true;
}

bool Canvas::PtVisible(int x, int y) const { return InClip(x + m_state.origin.x, y + m_state.origin.y); }

bool Canvas::InClip(int sx, int sy) const
{
    if (!PointInRect(m_state.clip, POINT{sx, sy}))
        return false;
    return !m_state.clipRegion || m_state.clipRegion->Contains(sx, sy);
}

template <typename Visit>
void Canvas::ForEachClipSpan(const RECT& surfaceRect, Visit visit) const
{
    const RECT r = IntersectRects(surfaceRect, m_state.clip);
    if (IsRectEmpty(r))
        return;
    if (!m_state.clipRegion) {
        for (int y = r.top; y < r.bottom; ++y)
            visit(y, static_cast<int>(r.left), static_cast<int>(r.right));
        return;
    }
    m_state.clipRegion->ForEachRect([&](int bandTop, int bandBottom, int spanLeft, int spanRight) {
        const int top = std::max<int>(bandTop, r.top), bottom = std::min<int>(bandBottom, r.bottom);
        const int left = std::max<int>(spanLeft, r.left), right = std::min<int>(spanRight, r.right);
        if (top >= bottom || left >= right)
            return;
        for (int y = top; y < bottom; ++y)
            visit(y, left, right);
    });
}

void Canvas::ApplyClip()
{
    cairo_reset_clip(m_cr);
    cairo_identity_matrix(m_cr);
    const RECT& c = m_state.clip;
    cairo_rectangle(m_cr, c.left, c.top, std::max(0, c.right - c.left), std::max(0, c.bottom - c.top));
    cairo_clip(m_cr);
    if (m_state.clipRegion) {
        // Pixel-aligned rectangles keep cairo's clip exact and cheap.
        cairo_new_path(m_cr);
        m_state.clipRegion->ForEachRect([&](int top, int bottom, int left, int right) {
            if (bottom > c.top && top < c.bottom)
                cairo_rectangle(m_cr, left, top, right - left, bottom - top);
        });
        cairo_clip(m_cr);
    }
    cairo_translate(m_cr, m_state.origin.x, m_state.origin.y);
}

Pen Canvas::SelectPen(const Pen& pen) { return std::exchange(m_state.pen, pen); }
Brush Canvas::SelectBrush(const Brush& brush) { return std::exchange(m_state.brush, brush); }

LOGFONT Canvas::SelectFont(const LOGFONT& font)
{
    LOGFONT previous = m_state.font;
    m_state.font = font;
    m_state.hasFont = true;
    return previous;
}

COLORREF Canvas::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color); }
COLORREF Canvas::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color); }
int Canvas::SetBkMode(int mode) { return std::exchange(m_state.bkMode, mode); }
UINT Canvas::SetTextAlign(UINT align) { return std::exchange(m_state.textAlign, align); }
int Canvas::SetStretchBltMode(int mode) { return std::exchange(m_state.stretchMode, mode); }
int Canvas::SetPolyFillMode(int mode) { return std::exchange(m_state.polyFillMode, mode); }

int Canvas::SetROP2(int mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(m_state.rop2, mode);
}

POINT Canvas::SetBrushOrg(int x, int y) { return std::exchange(m_state.brushOrg, POINT{x, y}); }

// ---------------------------------------------------------------- sources

void Canvas::SetSourceColor(COLORREF c)
{
    cairo_set_source_rgb(m_cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void Canvas::SetSourceBrush(const Brush& brush)
{
    if (brush.style == BS_SOLID) {
        SetSourceColor(brush.color);
        return;
    }
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_surface_flush(tile);
    uint8_t* data = cairo_image_surface_get_data(tile);
    int stride = cairo_image_surface_get_stride(tile);
    for (int y = 0; y < 8; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < 8; ++x) {
            uint32_t px = 0;
            if (brush.style == BS_HATCHED) {
                if (HatchBit(brush.hatch, x, y))
                    px = ToPixel(brush.color);
                else if (m_state.bkMode == OPAQUE)
                    px = ToPixel(m_state.bkColor);
            } else if (brush.monochrome) {
                bool one = (brush.bits[y] >> (7 - x)) & 1;
                px = ToPixel(one ? m_state.bkColor : m_state.textColor);
            } else {
                px = ToPixel(brush.pixels[y * 8 + x]);
            }
            row[x] = px;
        }
    }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, -m_state.brushOrg.x, -m_state.brushOrg.y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(m_cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(tile);
}

void Canvas::FillPathWithBrush()
{
    if (m_state.brush.style == BS_NULL) {
        cairo_new_path(m_cr);
        return;
    }
    SetSourceBrush(m_state.brush);
    cairo_set_fill_rule(m_cr, m_state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                               : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill_preserve(m_cr);
}

void Canvas::StrokePath(bool closed)
{
    if (!PenDraws()) {
        cairo_new_path(m_cr);
        return;
    }
    if (closed)
        cairo_close_path(m_cr);
    SetSourceColor(m_state.pen.color);
    cairo_set_line_width(m_cr, std::max(1, m_state.pen.width));
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(m_cr);
}

// ---------------------------------------------------------------- shapes

void Canvas::FillSolidRect(const RECT& rect, COLORREF color)
{
    if (IsRectEmpty(rect))
        return;
    SetSourceColor(color);
    cairo_rectangle(m_cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(m_cr);
}

void Canvas::FillRect(const RECT& rect, const Brush& brush)
{
    if (IsRectEmpty(rect) || brush.style == BS_NULL)
        return;
    SetSourceBrush(brush);
    cairo_rectangle(m_cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(m_cr);
}

void Canvas::FrameRect(const RECT& r, const Brush& brush)
{
    if (IsRectEmpty(r))
        return;
    FillRect(RECT{r.left, r.top, r.right, r.top + 1}, brush);
    FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush);
    FillRect(RECT{r.left, r.top, r.left + 1, r.bottom}, brush);
    FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, brush);
}

void Canvas::Draw3dRect(const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    FillSolidRect(RECT{r.left, r.top, r.left + w - 1, r.top + 1}, topLeft);
    FillSolidRect(RECT{r.left, r.top, r.left + 1, r.top + h - 1}, topLeft);
    FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

void Canvas::InvertRect(RECT rect, uint32_t xorMask)
{
    if (m_pdf)
        return;
    const RECT s = OffsetRectBy(rect, m_state.origin.x, m_state.origin.y);
    Flush();
    ForEachClipSpan(s, [&](int y, int left, int right) {
        auto* row = reinterpret_cast<uint32_t*>(Data() + static_cast<size_t>(y) * Stride());
        for (int x = left; x < right; ++x)
            row[x] = (row[x] ^ xorMask) | 0xFF000000u;
    });
    MarkDirty();
}

void Canvas::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    RECT r{x, y, x + width, y + height};
    if (width < 0)
        std::swap(r.left, r.right);
    if (height < 0)
        std::swap(r.top, r.bottom);
    switch (rop) {
    case PATCOPY: FillRect(r, m_state.brush); break;
    case BLACKNESS: FillSolidRect(r, RGB(0, 0, 0)); break;
    case WHITENESS: FillSolidRect(r, RGB(255, 255, 255)); break;
    case DSTINVERT: InvertRect(r, 0x00FFFFFF); break;
    case PATINVERT:
        if (m_state.brush.style == BS_SOLID)
            InvertRect(r, ToPixel(m_state.brush.color) & 0x00FFFFFF);
        break;
    default: break;
    }
}

POINT Canvas::MoveTo(int x, int y) { return std::exchange(m_state.current, POINT{x, y}); }

void Canvas::PlotPenPixel(int x, int y, int step)
{
    const auto& pattern = DashPattern(m_state.pen.style);
    COLORREF color;
    if (DashOn(pattern, step))
        color = m_state.pen.color;
    else if (m_state.bkMode == OPAQUE)
        color = m_state.bkColor;
    else
        return;
    int sx = x + m_state.origin.x, sy = y + m_state.origin.y;
    if (!InClip(sx, sy))
        return;
    auto* row = reinterpret_cast<uint32_t*>(Data() + static_cast<size_t>(sy) * Stride());
    row[sx] = MixPen(m_state.rop2, ToPixel(color), row[sx]);
}

// One-pixel lines are set pixel by pixel (Bresenham), which gives the exact pixels and leaves the
// end point out as the Windows design does.
void Canvas::DrawThinLine(POINT from, POINT to, bool lastPoint)
{
    if (m_pdf) {
        cairo_move_to(m_cr, from.x + 0.5, from.y + 0.5);
        cairo_line_to(m_cr, to.x + 0.5, to.y + 0.5);
        StrokePath(false);
        return;
    }
    Flush();
    int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    int x = from.x, y = from.y, step = 0;
    while (true) {
        bool atEnd = x == to.x && y == to.y;
        if (atEnd && !lastPoint)
            break;
        PlotPenPixel(x, y, step++);
        if (atEnd)
            break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    MarkDirty();
}

void Canvas::LineTo(int x, int y)
{
    POINT from = m_state.current;
    m_state.current = POINT{x, y};
    if (!PenDraws())
        return;
    if (m_state.pen.width <= 1) {
        DrawThinLine(from, POINT{x, y}, false);
        return;
    }
    cairo_move_to(m_cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(m_cr, x + 0.5, y + 0.5);
    StrokePath(false);
}

void Canvas::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    POINT saved = m_state.current;
    MoveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        LineTo(points[i].x, points[i].y);
    m_state.current = saved;
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    FillRect(RECT{left, top, right, bottom}, m_state.brush);
    if (!PenDraws())
        return;
    if (m_state.pen.width <= 1) {
        POINT corners[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
        for (int i = 0; i < 4; ++i)
            DrawThinLine(corners[i], corners[i + 1], false);
        return;
    }
    double w = m_state.pen.width;
    cairo_rectangle(m_cr, left + w / 2, top + w / 2, right - left - w, bottom - top - w);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
    SetSourceColor(m_state.pen.color);
    cairo_set_line_width(m_cr, w);
    cairo_stroke(m_cr);
}

void Canvas::RoundRect(int left, int top, int right, int bottom, int ew, int eh)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    double rx = std::min(ew, right - left) / 2.0, ry = std::min(eh, bottom - top) / 2.0;
    double inset = PenDraws() ? std::max(1, m_state.pen.width) / 2.0 : 0.0;
    double l = left + inset, t = top + inset, r = right - inset, b = bottom - inset;
    auto corner = [&](double cx, double cy, double a0) {
        cairo_save(m_cr);
        cairo_translate(m_cr, cx, cy);
        cairo_scale(m_cr, std::max(rx, 0.01), std::max(ry, 0.01));
        cairo_arc(m_cr, 0, 0, 1, a0, a0 + M_PI / 2);
        cairo_restore(m_cr);
    };
    cairo_new_path(m_cr);
    corner(r - rx, t + ry, -M_PI / 2);
    corner(r - rx, b - ry, 0);
    corner(l + rx, b - ry, M_PI / 2);
    corner(l + rx, t + ry, M_PI);
    cairo_close_path(m_cr);
    FillPathWithBrush();
    StrokePath(true);
}

void Canvas::Ellipse(int left, int top, int right, int bottom)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    double inset = PenDraws() ? std::max(1, m_state.pen.width) / 2.0 : 0.0;
    double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    double rx = std::max(0.01, (right - left) / 2.0 - inset), ry = std::max(0.01, (bottom - top) / 2.0 - inset);
    cairo_new_path(m_cr);
    cairo_save(m_cr);
    cairo_translate(m_cr, cx, cy);
    cairo_scale(m_cr, rx, ry);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(m_cr);
    cairo_close_path(m_cr);
    FillPathWithBrush();
    StrokePath(true);
}

void Canvas::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    cairo_new_path(m_cr);
    for (int i = 0; i < count; ++i)
        cairo_line_to(m_cr, points[i].x + 0.5, points[i].y + 0.5);
    cairo_close_path(m_cr);
    FillPathWithBrush();
    if (PenDraws() && m_state.pen.width <= 1) {
        cairo_new_path(m_cr);
        for (int i = 0; i < count; ++i)
            DrawThinLine(points[i], points[(i + 1) % count], false);
        return;
    }
    StrokePath(true);
}

// ---------------------------------------------------------------- text

SIZE Canvas::GetTextExtent(std::string_view text)
{
    TextEngine& t = Text();
    std::string utf8 = Cp1252ToUtf8(text);
    pango_layout_set_text(t.layout, utf8.data(), static_cast<int>(utf8.size()));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(t.layout, nullptr, &logical);
    TEXTMETRIC tm = GetTextMetrics();
    return SIZE{logical.width, std::max<LONG>(logical.height, tm.tmHeight)};
}

TEXTMETRIC Canvas::GetTextMetrics()
{
    TextEngine& t = Text();
    PangoContext* context = pango_layout_get_context(t.layout);
    PangoFontMetrics* m = pango_context_get_metrics(context, t.description, nullptr);
    TEXTMETRIC tm;
    tm.tmAscent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    tm.tmDescent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - t.emPixels);
    tm.tmAveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    tm.tmMaxCharWidth = std::max<LONG>(tm.tmAveCharWidth, tm.tmHeight);
    tm.tmWeight = t.hasFont && t.font.lfWeight ? t.font.lfWeight : FW_NORMAL;
    tm.tmItalic = t.hasFont ? t.font.lfItalic : 0;
    tm.tmUnderlined = t.hasFont ? t.font.lfUnderline : 0;
    tm.tmStruckOut = t.hasFont ? t.font.lfStrikeOut : 0;
    pango_font_metrics_unref(m);
    return tm;
}

void Canvas::TextOut(int x, int y, std::string_view text)
{
    if (text.empty())
        return;
    TextEngine& t = Text();
    std::string utf8 = Cp1252ToUtf8(text);
    pango_layout_set_text(t.layout, utf8.data(), static_cast<int>(utf8.size()));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(t.layout, nullptr, &logical);
    int baseline = PANGO_PIXELS(pango_layout_get_baseline(t.layout));
    UINT h = m_state.textAlign & (TA_CENTER | TA_RIGHT);
    UINT v = m_state.textAlign & TA_BASELINE;
    int left = h == TA_CENTER ? x - logical.width / 2 : h == TA_RIGHT ? x - logical.width : x;
    int top = v == TA_BASELINE ? y - baseline : v == TA_BOTTOM ? y - logical.height : y;
    if (m_state.bkMode == OPAQUE)
        FillSolidRect(RECT{left, top, left + logical.width, top + logical.height}, m_state.bkColor);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GRAY);
    SetSourceColor(m_state.textColor);
    cairo_move_to(m_cr, left, top);
    pango_cairo_show_layout(m_cr, t.layout);
    cairo_new_path(m_cr);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
}

int Canvas::DrawText(std::string_view text, RECT* rect, UINT format)
{
    if (!rect)
        return 0;
    TextEngine& t = Text();
    std::string bytes = (format & DT_NOPREFIX) ? std::string(text) : StripPrefixes(text);
    if (format & DT_SINGLELINE)
        std::replace_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    std::string utf8 = Cp1252ToUtf8(bytes);
    pango_layout_set_text(t.layout, utf8.data(), static_cast<int>(utf8.size()));
    int width = rect->right - rect->left;
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && width > 0)
        pango_layout_set_width(t.layout, width * PANGO_SCALE);
    if ((format & DT_END_ELLIPSIS) && width > 0) {
        pango_layout_set_width(t.layout, width * PANGO_SCALE);
        pango_layout_set_ellipsize(t.layout, PANGO_ELLIPSIZE_END);
    }
    if (pango_layout_get_width(t.layout) > 0)
        pango_layout_set_alignment(t.layout, (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                             : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                                   : PANGO_ALIGN_LEFT);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(t.layout, nullptr, &logical);
    int textWidth = logical.width, textHeight = logical.height;
    if (format & DT_CALCRECT) {
        rect->right = rect->left + textWidth;
        rect->bottom = rect->top + textHeight;
        return textHeight;
    }
    int x = rect->left, y = rect->top;
    if (pango_layout_get_width(t.layout) <= 0) {
        if (format & DT_CENTER)
            x = rect->left + (width - textWidth) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - textWidth;
    }
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - textHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - textHeight;
    }
    SaveState();
    if (!(format & DT_NOCLIP))
        IntersectClipRect(*rect);
    if (m_state.bkMode == OPAQUE)
        FillSolidRect(RECT{x + logical.x, y, x + logical.x + textWidth, y + textHeight}, m_state.bkColor);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GRAY);
    SetSourceColor(m_state.textColor);
    cairo_move_to(m_cr, x, y);
    pango_cairo_show_layout(m_cr, t.layout);
    cairo_new_path(m_cr);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    RestoreState();
    return textHeight;
}

// ---------------------------------------------------------------- pictures

namespace {

void DrawSurface(cairo_t* cr, cairo_surface_t* source, int x, int y, int width, int height, int srcX,
                 int srcY, int srcWidth, int srcHeight, bool smooth)
{
    if (width == 0 || height == 0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, std::min(x, x + width), std::min(y, y + height), std::abs(width), std::abs(height));
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / srcWidth, static_cast<double>(height) / srcHeight);
    cairo_set_source_surface(cr, source, -srcX, -srcY);
    cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

void Canvas::DrawImage(const PixelImage& image, int x, int y, int width, int height, int srcX, int srcY,
                       int srcWidth, int srcHeight)
{
    if (image.Width() <= 0 || image.Height() <= 0)
        return;
    // Only the part of the picture that exists is read.
    int sx0 = std::clamp(srcX, 0, image.Width()), sy0 = std::clamp(srcY, 0, image.Height());
    int sx1 = std::clamp(srcX + srcWidth, 0, image.Width()), sy1 = std::clamp(srcY + srcHeight, 0, image.Height());
    if (sx1 <= sx0 || sy1 <= sy0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    double fx = static_cast<double>(width) / srcWidth, fy = static_cast<double>(height) / srcHeight;
    int dx = x + static_cast<int>(std::lround((sx0 - srcX) * fx));
    int dy = y + static_cast<int>(std::lround((sy0 - srcY) * fy));
    int dw = static_cast<int>(std::lround((sx1 - sx0) * fx));
    int dh = static_cast<int>(std::lround((sy1 - sy0) * fy));
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.Data())), CAIRO_FORMAT_ARGB32,
        image.Width(), image.Height(), image.Width() * 4);
    DrawSurface(m_cr, s, dx, dy, dw, dh, sx0, sy0, sx1 - sx0, sy1 - sy0, m_state.stretchMode == HALFTONE);
    cairo_surface_destroy(s);
}

void Canvas::DrawImage(const PixelImage& image, int x, int y)
{
    DrawImage(image, x, y, image.Width(), image.Height(), 0, 0, image.Width(), image.Height());
}

void Canvas::BitBlt(int x, int y, int width, int height, const Canvas& source, int srcX, int srcY)
{
    StretchBlt(x, y, width, height, source, srcX, srcY, width, height);
}

void Canvas::StretchBlt(int x, int y, int width, int height, const Canvas& source, int srcX, int srcY,
                        int srcWidth, int srcHeight)
{
    if (source.m_pdf)
        return;
    source.Flush();
    cairo_save(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    DrawSurface(m_cr, source.m_surface, x, y, width, height, srcX + source.m_state.origin.x,
                srcY + source.m_state.origin.y, srcWidth, srcHeight, m_state.stretchMode == HALFTONE);
    cairo_restore(m_cr);
}

// ---------------------------------------------------------------- pages

void Canvas::StartPage()
{
    if (!m_pdf) {
        cairo_save(m_cr);
        cairo_reset_clip(m_cr);
        cairo_identity_matrix(m_cr);
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_paint(m_cr);
        cairo_restore(m_cr);
    }
}

void Canvas::EndPage()
{
    ++m_pages;
    if (m_pdf)
        cairo_show_page(m_cr);
}

} // namespace platform

// GCC names an AddressSanitizer build by a macro; clang (the fuzz build) by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define CORVANTA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANTA_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(CORVANTA_ADDRESS_SANITIZER)
// fontconfig, pango and the toolkit libraries keep process-wide caches that they never free;
// the leak checker of sanitized builds would report them after every test that draws text.
// Every program that draws links this file, so the list lives here once.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libpango\n"
           "leak:libharfbuzz\n"
           "leak:libcairo\n"
           "leak:libglib\n"
           "leak:libgobject\n"
           "leak:libgio\n"
           "leak:libgstreamer\n"
           "leak:libgst\n"
           "leak:libgtk\n"
           "leak:libgdk\n"
           "leak:libX11\n"
           "leak:libwx\n"
           "leak:libdbus\n"
           "leak:libatk\n";
}
#endif
