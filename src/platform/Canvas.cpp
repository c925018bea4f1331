/*
 * Draws in the manner of the Windows GDI onto a cairo surface, either an image whose pixels stay
 * in memory or a PDF file. A call comes in logical coordinates, is mapped to device coordinates by
 * the transform in m_state, then shifted by the origin to surface pixels and cut to the clip. On
 * an image, solid and 8 x 8 pattern fills, one-pixel lines and upright pictures are written
 * straight into memory inside a PixelBatch; other shapes, text and PDF output go through cairo.
 * The cairo context mirrors the clip and origin of m_state, so code that changes either must end
 * in ApplyClip. Text passes through a lazily made TextEngine, which Text brings up to the selected
 * font before a layout is asked of it.
 */
#include "platform/Canvas.h"
#include "platform/SystemColors.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/CairoSurfaces.h"
#include "platform/CanvasInternal.h"
#include "platform/TextEncoding.h"

namespace platform {

// ---------------------------------------------------------------- rectangles

RECT IntersectRects(const RECT& a, const RECT& b)
{
    // Edges are half-open, so rectangles that only touch do not overlap: {0,0,10,10} and
    // {10,0,20,10} give left 10 and right 10, which counts as empty. The result is then the zero
    // rectangle rather than an inverted one, so its width and height are not negative.
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT{};
    return r;
}

RECT UnionRects(const RECT& a, const RECT& b)
{
    // An empty operand is passed over instead of being merged, or its position would stretch the
    // result: {0,0,0,0} with {50,50,60,60} gives the second one, not {0,0,60,60}. PolyPolygon
    // therefore collects its points as rectangles one pixel wide and high.
    if (IsRectEmpty(a))
        return b;
    if (IsRectEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// An inverted rectangle counts as empty too. Code that accepts mirrored boxes has to sort the
// edges before asking, as FillRect and PatBlt do, or the shape would silently vanish.
bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT OffsetRectBy(const RECT& r, int dx, int dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool PointInRect(const RECT& r, POINT p)
{
    // The right and bottom edges lie outside, so two rectangles that share an edge do not both
    // claim the pixels along it.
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
    // Tells BrushTile which array to read. The bits carry no colours of their own: they take the
    // text and background colours in force when the brush is used, so the same brush can paint
    // differently after SetTextColor.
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

Brush Brush::Picture(std::shared_ptr<const PixelImage> image)
{
    // The size is read before the pointer is moved on. A null image gives a size of 0 x 0, which
    // PicturePart turns into a brush that paints nothing.
    const SIZE size = image ? SIZE{image->Width(), image->Height()} : SIZE{};
    return PicturePart(std::move(image), size, POINT{});
}

// Makes a brush from a part of a larger pattern. The pattern size is the distance after which it
// repeats, and the part covers only its own pixels in it: a 10 x 10 part at (20, 30) of a 100 x
// 100 pattern fills columns 20 to 29 and rows 30 to 39, and the rest of the period is see-through.
Brush Brush::PicturePart(std::shared_ptr<const PixelImage> part, SIZE pattern, POINT at)
{
    Brush b{BS_DIBPATTERN};
    b.picture = std::move(part);
    b.patternSize = pattern;
    b.pictureAt = at;
    // Both sizes must be positive, since the pattern size is a divisor in PatternPixel and
    // SetSourceBrush. Anything else becomes BS_NULL, which the fills skip before they reach those
    // divisions.
    if (!b.picture || b.picture->Width() <= 0 || b.picture->Height() <= 0 || pattern.cx <= 0 || pattern.cy <= 0)
        b.style = BS_NULL;
    return b;
}

uint32_t Brush::PatternPixel(int64_t x, int64_t y) const
{
    if (!picture || patternSize.cx <= 0 || patternSize.cy <= 0)
        return 0;
    // The remainder in C++ takes the sign of its left side, so the size is added and the remainder
    // taken again to land in the period: with a width of 8, x = -1 gives -1, then 7. The part's
    // own position is taken off afterwards, which may leave the result outside the part; that
    // reads as 0, see-through.
    const int64_t px = ((x % patternSize.cx) + patternSize.cx) % patternSize.cx - pictureAt.x;
    const int64_t py = ((y % patternSize.cy) + patternSize.cy) % patternSize.cy - pictureAt.y;
    if (px < 0 || py < 0 || px >= picture->Width() || py >= picture->Height())
        return 0;
    return picture->Row(static_cast<int>(py))[px];
}

// Gives the run lengths in pixels, on and off in turn and beginning with on. A solid pen and a
// style not listed give the empty list, which DrawThinLine takes as the sign for its faster way.
// The reference stays good until the program ends.
const std::vector<int>& DashPattern(int style)
{
    // Made once together, so that a line's look-up of its pattern is only the switch.
    struct Patterns {
        std::vector<int> solid;
        std::vector<int> dash{18, 6};
        std::vector<int> dot{3, 3};
        std::vector<int> dashDot{9, 6, 3, 6};
        std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
        std::vector<int> alternate{1, 1};
    };
    static const Patterns patterns;
    // The style word of a pen also carries its type, cap and join bits, so only the line style is
    // compared.
    switch (style & PS_STYLE_MASK) {
    case PS_DASH: return patterns.dash;
    case PS_DOT: return patterns.dot;
    case PS_DASHDOT: return patterns.dashDot;
    case PS_DASHDOTDOT: return patterns.dashDotDot;
    case PS_ALTERNATE: return patterns.alternate;
    default: return patterns.solid;
    }
}

// Finds the run in which a step falls; runs at even places are on. For {9, 6, 3, 6} the period is
// 24, so step 40 becomes 16; less 9 is 7, less 6 is 1, and 1 lies in the third run, index 2, which
// is on. The step must not be negative and the lengths must not add up to 0, as the period is a
// divisor.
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

// A negative side becomes 0, giving an image without pixels. The product is taken in size_t, so
// that two large sides do not overflow an int. The pixel count reads m_width and m_height, so the
// class must declare both ahead of m_pixels: members are initialised in the order of their
// declaration.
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

// ---------------------------------------------------------------- text engine

// One pango layout kept per canvas and set up again only when the font changes, since making
// layouts and font descriptions costs more than drawing short texts.
struct Canvas::TextEngine {
    // Holds the context and the underline and strike-out attributes that LineLayout gives to each
    // text's own layout. The engine owns this reference and the description below.
    PangoLayout* layout = nullptr;
    PangoFontDescription* description = nullptr;
    // The font that the description was made from, after mapping to device size and after
    // FontBound had its say. Text compares it with the font now wanted to see whether anything
    // must be set up again.
    LOGFONT font;
    bool hasFont = false;
    bool defaultFont = true;
    // The em size the description was given, in device pixels; GetTextMetrics takes it from the
    // cell height to get the internal leading.
    int emPixels = 0;

    // Texts laid out in their font and shape, newest first: a text drawn or measured again in
    // the same font and shape (a metafile's labels, a page's captions, a marker's text) is not
    // shaped again. They share the layout's context, so that a change of the context reaches
    // them too.
    struct Shape {
        int width = -1; // pango units; -1: one line, however long
        PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
        PangoAlignment alignment = PANGO_ALIGN_LEFT;
        bool operator==(const Shape&) const = default;
    };
    // One entry of the list: the font, text and shape are the key, and the layout is a reference
    // owned by the entry, given up when the entry is dropped or the engine goes. Without a
    // selected font the font field is left out of the comparison.
    struct Line {
        LOGFONT font;
        bool hasFont = false;
        std::string text;
        Shape shape;
        PangoLayout* layout = nullptr;
    };
    static constexpr size_t kLines = 64;
    std::list<Line> lines;

    // The text laid out in the current font: by default the whole of it on one line; with a
    // width, broken into lines at words (or ellipsized) and aligned.
    PangoLayout* LineLayout(const std::string& utf8) { return LineLayout(utf8, Shape{}); }
    // Finds or makes the layout of a text in the font that Text set up last, so Text has to be
    // called first. The pointer is borrowed: it lasts only until its entry is dropped, so a caller
    // that asks for more layouts while still using one must take a reference, as DrawTextRun does.
    PangoLayout* LineLayout(const std::string& utf8, const Shape& shape)
    {
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            if (it->text == utf8 && it->shape == shape && it->hasFont == hasFont && (!hasFont || it->font == font)) {
                // Moving the node to the front relinks it without copying, which keeps the list
                // ordered by last use and the layout pointer unchanged.
                lines.splice(lines.begin(), lines, it);
                return it->layout;
            }
        }
        // Room is made before the new layout goes in, so the list does not grow past kLines. The
        // last entry is the one unused for longest; its layout lives on if somebody else holds a
        // reference to it.
        if (lines.size() >= kLines) {
            g_object_unref(lines.back().layout);
            lines.pop_back();
        }
        PangoLayout* line = pango_layout_new(pango_layout_get_context(layout));
        // Pango copies the description into the layout. Text may thus free and replace its
        // description later without touching the texts already kept in other fonts.
        pango_layout_set_font_description(line, description);
        pango_layout_set_attributes(line, pango_layout_get_attributes(layout));
        pango_layout_set_text(line, utf8.data(), static_cast<int>(utf8.size()));
        // Width and alignment are set only for a shape that has a width; with the default of -1
        // the text is not wrapped, and the caller places it by its measured size.
        if (shape.width > 0) {
            pango_layout_set_width(line, shape.width);
            pango_layout_set_wrap(line, PANGO_WRAP_WORD);
            pango_layout_set_ellipsize(line, shape.ellipsize);
            pango_layout_set_alignment(line, shape.alignment);
        }
        lines.push_front(Line{font, hasFont, utf8, shape, line});
        return line;
    }

    ~TextEngine()
    {
        for (Line& line : lines)
            g_object_unref(line.layout);
        if (layout)
            g_object_unref(layout);
        if (description)
            pango_font_description_free(description);
    }
};

namespace {

// Face names resolved to families since the program started; the cache starts over past so many.
constexpr size_t kMostResolvedFaces = 1024;
// Families measured by EmPerCell; a family past them is measured each time.
constexpr size_t kMostMeasuredFamilies = 256;
// Counts the face names that had to be put to the font system, that is, the misses of the cache in
// ResolveFamily. Atomic, because it is raised outside that function's lock.
std::atomic<uint64_t> g_faceLookups{0};

// The installed family that the font system shows for a face name, asked once a run. Pango
// given the name itself matches it anew for every size and style it is drawn in (a sort of all
// installed fonts, on threads of its own), and outside pictures name faces by the thousand; the
// families they resolve to are few.
std::string ResolveFamily(const std::string& face)
{
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> resolved;
    {
        // The lock covers only the look-up and, further down, the storing, not the slow match
        // between them. Two threads may therefore match the same new name at once; both get an
        // answer, the count rises twice, and emplace keeps the entry that came first.
        std::lock_guard lock(mutex);
        auto it = resolved.find(face);
        if (it != resolved.end())
            return it->second;
    }
    ++g_faceLookups;
    // The name itself stands if the font system finds nothing, so the caller gets a family name to
    // go on with whatever happens.
    std::string family = face;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // fontconfig expects the configured substitutions and then the defaults to be filled into the
    // pattern before a match is made; without them the aliases of the system's configuration would
    // not count.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* name = nullptr;
        // The name points into the matched pattern's memory, so it is copied into the string
        // before the pattern is destroyed.
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
            family = reinterpret_cast<const char*>(name);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    std::lock_guard lock(mutex);
    if (resolved.size() >= kMostResolvedFaces)
        resolved.clear();
    resolved.emplace(face, family);
    return family;
}

std::string FamilyFor(const LOGFONT& font)
{
    // No face and the old system interface names go straight to one family without a look-up, so
    // they neither fill the cache nor count in g_faceLookups.
    std::string face = Cp1252ToUtf8(font.lfFaceName);
    if (face.empty() || face == "System" || face == "MS Sans Serif" || face == "MS Shell Dlg")
        return "Liberation Sans";
    return ResolveFamily(face);
}

// Ratio of the em size to the cell height (ascent + descent) of a family, measured once.
double EmPerCell(PangoContext* context, const std::string& family)
{
    // Canvases are drawn on from more than one thread (printing and export workers).
    static std::mutex mutex;
    static std::map<std::string, double> cache;
    // Held through the measuring as well, so a family is measured by one thread while others wait,
    // and the map is not changed under a reader.
    std::lock_guard lock(mutex);
    auto it = cache.find(family);
    if (it != cache.end())
        return it->second;
    // Measures at an em of 1000 pixels, large enough for rounding to matter little. If ascent and
    // descent come to 905 and 212, the cell is 1117 and the ratio 1000 / 1117, about 0.895; a font
    // asked for with a cell height of 20 then gets an em of 17.9, rounded to 18. Metrics that add
    // up to nothing would divide by zero, so a fixed ratio takes their place.
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_absolute_size(d, 1000.0 * PANGO_SCALE);
    PangoFontMetrics* m = pango_context_get_metrics(context, d, nullptr);
    double cell = (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) /
                  static_cast<double>(PANGO_SCALE);
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    double ratio = cell > 0 ? 1000.0 / cell : 0.87;
    if (cache.size() < kMostMeasuredFamilies)
        cache[family] = ratio;
    return ratio;
}

// The text without its mnemonic marks: a single "&" goes, a doubled one stays as one. mnemonic
// is the place in the result of the character after the last single "&" (the one underlined),
// npos when there is none.
std::string StripPrefixes(std::string_view text, size_t& mnemonic)
{
    // Works on bytes of the text as it came, before any change to UTF-8, so the place it reports
    // is a byte index in that encoding. "Save &As" gives "Save As" with mnemonic 5; "A&&B" gives
    // "A&B" and npos. A lone "&" at the very end has nothing to mark and is dropped.
    std::string out;
    out.reserve(text.size());
    mnemonic = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&')
                mnemonic = out.size();
        } else if (text[i] == '&') {
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

namespace {

// Draws a laid-out text with its top left corner at (x, y). A single line without underline or
// strike-out is drawn run by run straight from its glyphs, which spares the layout renderer's
// work on every text; anything else goes through the renderer.
void ShowLayout(cairo_t* cr, PangoLayout* layout, double x, double y)
{
    // Only the first range of the attribute list is looked at. That is enough here because Text
    // puts in attributes without bounds, which span the whole text. The pointers found are only
    // tested for null, so the iterator can be destroyed before the result is used.
    PangoAttrList* attrs = pango_layout_get_attributes(layout);
    PangoAttrIterator* it = attrs ? pango_attr_list_get_iterator(attrs) : nullptr;
    const bool decorated = it && (pango_attr_iterator_get(it, PANGO_ATTR_UNDERLINE) ||
                                  pango_attr_iterator_get(it, PANGO_ATTR_STRIKETHROUGH));
    if (it)
        pango_attr_iterator_destroy(it);
    if (decorated || pango_layout_get_line_count(layout) != 1) {
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
        return;
    }
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    // Callers give the top left corner, while glyphs are placed by their baseline, so the layout's
    // baseline is added to y. The start of the line's logical box is added to x. Both come in
    // Pango units, PANGO_SCALE to a pixel.
    double pen = x + static_cast<double>(logical.x) / PANGO_SCALE;
    const double baseline = y + static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    for (GSList* l = line->runs; l; l = l->next) {
        auto* run = static_cast<PangoGlyphItem*>(l->data);
        cairo_move_to(cr, pen, baseline);
        pango_cairo_show_glyph_string(cr, run->item->analysis.font, run->glyphs);
        // Runs are listed from left to right, and each may use a font of its own, for instance
        // when a character is missing from the first one. The pen moves on by the run's width so
        // that the next one begins where this one ends.
        pen += static_cast<double>(pango_glyph_string_get_width(run->glyphs)) / PANGO_SCALE;
    }
}

} // namespace

// Gives the engine set up for the font now selected and must be called again after the font or the
// transform changes. It is made at the first text, so a canvas that draws only shapes does not pay
// for it.
Canvas::TextEngine& Canvas::Text()
{
    if (!m_text) {
        m_text = std::make_unique<TextEngine>();
        m_text->layout = pango_cairo_create_layout(m_cr);
        PangoContext* context = pango_layout_get_context(m_text->layout);
        // Measured widths come out in whole pixels with metric hinting on, which keeps text drawn
        // character by character in line with text drawn whole. Pango copies the options, so they
        // are destroyed at once.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
    TextEngine& t = *m_text;
    LOGFONT wanted = DeviceFont();
    if (m_fontBound && m_state.hasFont)
        m_fontBound->Bound(wanted);
    bool same = t.description && t.hasFont == m_state.hasFont && (!t.hasFont || t.font == wanted);
    if (!same) {
        LOGFONT font = m_state.hasFont ? wanted : LOGFONT{};
        if (t.description)
            pango_font_description_free(t.description);
        t.description = pango_font_description_new();
        std::string family = FamilyFor(font);
        pango_font_description_set_family(t.description, family.c_str());
        // Larger letters than kMaxEmPixels cover any canvas; a damaged picture must not make the
        // font engine draw glyphs of millions of pixels. The height is any 32-bit value a picture
        // holds, so it is sized in 64 bits before it is bounded.
        constexpr int kMaxEmPixels = 2048;
        int em;
        // A negative height is the em size itself, a positive one is the height of the cell and is
        // reduced by the family's ratio, and 0 asks for the default. So -16 gives 16 pixels, while
        // 20 gives 18 for a family whose ratio is 0.895. The lower bound of 1 keeps a tiny cell
        // from rounding to no size.
        if (font.lfHeight < 0)
            em = static_cast<int>(std::min<int64_t>(-int64_t{font.lfHeight}, kMaxEmPixels));
        else if (font.lfHeight > 0)
            em = static_cast<int>(std::clamp(
                std::round(font.lfHeight * EmPerCell(pango_layout_get_context(t.layout), family)), 1.0,
                static_cast<double>(kMaxEmPixels)));
        else
            em = 13;
        t.emPixels = em;
        pango_font_description_set_absolute_size(t.description, em * static_cast<double>(PANGO_SCALE));
        // No preference means normal weight; other values are brought into the range from 100 to
        // 1000 that Pango works with.
        int weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(font.lfWeight, 100, 1000);
        pango_font_description_set_weight(t.description, static_cast<PangoWeight>(weight));
        pango_font_description_set_style(t.description, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(t.layout, t.description);
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.lfUnderline)
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.lfStrikeOut)
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        // The list replaces the old one even when it is empty, which takes away the underline of
        // the font before. The layout holds its own reference, so the one held here is given up.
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

// Mixes in the values one after another, multiplying before each exclusive or, so that the order
// counts: height 400 with weight 700 does not simply cancel against the reverse. A field added to
// Key that takes part in its equality can be added here too, but a field that equality ignores
// must stay out, or equal keys would land in different buckets.
size_t FontBound::KeyHash::operator()(const Key& key) const
{
    size_t hash = std::hash<std::string>{}(key.face);
    for (LONG v : {key.height, key.weight, static_cast<LONG>(key.italic)})
        hash = hash * 1000003u ^ std::hash<LONG>{}(v);
    return hash;
}

void FontBound::Bound(LOGFONT& font)
{
    Key key{font.lfFaceName, font.lfHeight, font.lfWeight, font.lfItalic != 0};
    if (m_fonts.contains(key))
        return;
    if (m_fonts.size() < kMostFonts) {
        m_fonts.insert(std::move(key));
        return;
    }
    // Once one font has stood in for the rest, the default face is among the fonts, and
    // later ones are chosen among its sizes alone: past the most, one more font at most.
    const Key* nearest = nullptr;
    // Taken in 64 bits, since the difference between two heights of opposite sign may not fit in
    // 32.
    const auto distance = [&](const Key& k) { return std::llabs(static_cast<int64_t>(k.height) - font.lfHeight); };
    for (const Key& k : m_fonts) {
        // A font without a face name beats one with a name whatever their heights; between two of
        // the same kind the nearer height wins. With named fonts of height -10 and -20 and a wish
        // for -18, the distances are 8 and 2, so -20 is taken.
        if (!nearest || (k.face.empty() && !nearest->face.empty()) ||
            (k.face.empty() == nearest->face.empty() && distance(k) < distance(*nearest)))
            nearest = &k;
    }
    Key standIn{std::string(), nearest->height, nearest->weight, nearest->italic};
    font.lfFaceName.clear();
    font.lfHeight = standIn.height;
    font.lfWeight = standIn.weight;
    font.lfItalic = standIn.italic ? 1 : 0;
    m_fonts.insert(std::move(standIn));
}

uint64_t FaceLookups()
{
    return g_faceLookups;
}

// ---------------------------------------------------------------- construction

Canvas::Canvas(int width, int height)
    : Canvas(MakeImageSurface(CAIRO_FORMAT_RGB24, std::max(1, width), std::max(1, height)).release(),
             std::max(1, width), std::max(1, height), false)
{
}

Canvas::Canvas(cairo_surface_t* surface, int width, int height, bool pdf)
    : m_surface(surface), m_width(width), m_height(height), m_pdf(pdf)
{
    // MakeContext gives an inert context when there is no surface, so the calls below need no test
    // of their own. The canvas takes over both raw pointers from their holders and frees them in
    // its destructor.
    m_cr = MakeContext(m_surface).release();
    // Without a surface (larger than cairo takes, or no memory for it) the canvas has no size,
    // so that every clip is empty and nothing is ever drawn, and an inert context.
    if (!IsValid())
        m_width = m_height = 0;
    // Shapes are to fill whole pixels without soft edges. Text switches to grey smoothing while it
    // draws and puts this back afterwards, as the setting stays on the context.
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    // The clip is kept in surface pixels, with the origin already included, unlike the rectangles
    // given to the drawing calls.
    m_state.clip = RECT{0, 0, m_width, m_height};
    if (!pdf && IsValid()) {
        // An image surface keeps its pixels where it made them: asked once, not per pixel.
        const SurfacePixels pixels = PixelsOf(m_surface);
        // Remembers which surface the kept pointer belongs to, so that Data and Stride notice when
        // another one has been put in its place.
        m_dataSurface = m_surface;
        m_data = pixels.data;
        m_dataStride = pixels.stride;
        // A new bitmap is black.
        cairo_set_source_rgb(m_cr, 0, 0, 0);
        cairo_paint(m_cr);
    }
    ApplyClip();
}

std::unique_ptr<Canvas> Canvas::CreatePdf(const std::filesystem::path& file, int width, int height)
{
    // Sizes below 1 are raised to 1. cairo measures a PDF surface in points, so one device unit is
    // 1/72 inch on paper. The pointer returned is not null even when the file cannot be written;
    // the canvas then has no size and draws nothing, and IsValid tells.
    width = std::max(1, width);
    height = std::max(1, height);
    return std::unique_ptr<Canvas>(new Canvas(MakePdfSurface(file, width, height).release(), width, height, true));
}

Canvas::~Canvas()
{
    // The layouts go before the cairo context they were made with, and each context before its
    // surface. Finishing the surface is what completes a PDF file; it is done explicitly because
    // destroying only drops one reference and would leave the file unfinished if another were
    // still held.
    m_text.reset();
    if (m_layerCr)
        cairo_destroy(m_layerCr);
    if (m_layer)
        cairo_surface_destroy(m_layer);
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_surface) {
        cairo_surface_finish(m_surface);
        cairo_surface_destroy(m_surface);
    }
}

bool Canvas::IsValid() const
{
    // Both the surface and the context are asked, since an error in cairo sticks: once either has
    // failed, later drawing is ignored and the canvas stays invalid.
    return m_surface && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS && m_cr &&
           cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
}

// A mix swaps its layer in for the surface for a while: that one's pixels are asked for.
const uint8_t* Canvas::Data() const
{
    // The kept pointer spares a call into cairo for each pixel access. A PDF and a canvas without
    // a surface have no pixels, so null comes back and a caller has to test for it before adding
    // an offset.
    return m_surface == m_dataSurface ? m_data : m_pdf || !m_surface ? nullptr : cairo_image_surface_get_data(m_surface);
}
uint8_t* Canvas::Data()
{
    return m_surface == m_dataSurface ? m_data : m_pdf || !m_surface ? nullptr : cairo_image_surface_get_data(m_surface);
}
int Canvas::Stride() const
{
    return m_surface == m_dataSurface ? m_dataStride
           : m_pdf || !m_surface      ? 0
                                      : cairo_image_surface_get_stride(m_surface);
}
void Canvas::Flush() const
{
    if (m_surface)
        cairo_surface_flush(m_surface);
}
void Canvas::MarkDirty()
{
    if (m_surface)
        cairo_surface_mark_dirty(m_surface);
}

// Takes surface pixels, with the origin already added, and does not ask the clip: hidden pixels
// can be read as well. Anything outside the canvas, and a PDF, answers CLR_INVALID.
COLORREF Canvas::GetPixel(int x, int y) const
{
    if (m_pdf || !Data() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    // cairo may hold back drawing that has not reached memory yet, so it is flushed before
    // reading. The flush is left out while m_pixelWrites is above zero, which spares it for each
    // pixel of a longer run of writes.
    if (m_pixelWrites == 0)
        Flush();
    const auto* row = reinterpret_cast<const uint32_t*>(Data() + static_cast<size_t>(y) * Stride());
    return FromPixel(row[x]);
}

COLORREF Canvas::GetPixelAt(int x, int y) const
{
    POINT d = MapToDevice(x, y);
    return GetPixel(d.x + m_state.origin.x, d.y + m_state.origin.y);
}

void Canvas::SetPixel(int x, int y, COLORREF color)
{
    if (m_pdf)
        return;
    // The usual path of a coordinate: logical to device by the transform, then to the surface by
    // the origin. The clip test comes before the row address is formed, and it keeps the pixel
    // inside the canvas because the clip does not reach beyond it.
    POINT d = MapToDevice(x, y);
    int sx = d.x + m_state.origin.x, sy = d.y + m_state.origin.y;
    if (!InClip(sx, sy) || !Data())
        return;
    PixelBatch batch(*this);
    auto* row = reinterpret_cast<uint32_t*>(Data() + static_cast<size_t>(sy) * Stride());
    row[sx] = ToPixel(color);
}

bool Canvas::SavePng(const std::filesystem::path& file) const
{
    if (m_pdf || !IsValid())
        return false;
    Flush();
    return cairo_surface_write_to_png(m_surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool Canvas::EncodePng(std::vector<uint8_t>& png) const
{
    // The buffer is emptied first and again when the encoder fails half way, so after false it
    // holds no partial picture.
    png.clear();
    if (m_pdf || !IsValid())
        return false;
    Flush();
    // cairo hands over the file in pieces, and each is added to the end. The lambda captures
    // nothing, which lets it pass as a plain C function; the buffer travels through the closure
    // pointer instead.
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(m_surface, append, &png) != CAIRO_STATUS_SUCCESS) {
        png.clear();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- state and clip

const LogicalPalette* Canvas::SelectPalette(const LogicalPalette* palette, bool forceBackground)
{
    // Only the pointer is kept, so the palette must outlive its selection, including the time it
    // sits in a saved state that RestoreState may bring back.
    const LogicalPalette* previous = m_state.palette;
    m_state.palette = palette;
    m_state.paletteBackground = forceBackground;
    return previous;
}

int Canvas::SaveState()
{
    // The whole state is copied, and the number returned is the depth to hand to RestoreState: 1
    // for the first save.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

void Canvas::RestoreState(int depth)
{
    if (m_saved.empty())
        return;
    // A negative depth goes back one save. A positive one goes back to that save and drops it with
    // those above it: with three saved, depth 2 gives keep = 1, so the second is restored and one
    // remains. Depth 0 acts like 1, and a depth beyond the number saved changes nothing.
    size_t keep = depth < 0 ? m_saved.size() - 1 : static_cast<size_t>(std::max(0, depth - 1));
    if (keep >= m_saved.size())
        return;
    m_state = m_saved[keep];
    m_saved.resize(keep);
    // cairo's own clip and translation are not part of the copied state and still show the old
    // one, so they are set anew from it.
    ApplyClip();
}

void Canvas::SetOrigin(int x, int y)
{
    // The clip stays where it is on the surface, because it is kept in surface pixels; only the
    // place that device (0, 0) refers to moves.
    m_state.origin = POINT{x, y};
    ApplyClip();
}

void Canvas::OffsetOrigin(int dx, int dy) { SetOrigin(m_state.origin.x + dx, m_state.origin.y + dy); }

bool Canvas::InClip(int sx, int sy) const
{
    // Takes surface pixels. The box is asked first, as it is cheap and settles most questions; the
    // region is there only when the clip is not a rectangle.
    return PointInRect(m_state.clip, POINT{sx, sy}) && (!m_state.visible || m_state.visible->Contains(sx, sy));
}

// The clip is the meta region and the clip region over the canvas; kept as a plain rectangle
// while it is one, since nearly every clip is.
void Canvas::UpdateClip(std::shared_ptr<const Region> clipRegion)
{
    m_state.clipRegion = std::move(clipRegion);
    const RECT canvas{0, 0, m_width, m_height};
    const Region* meta = m_state.metaRegion.get();
    const Region* clip = m_state.clipRegion.get();
    if ((!meta || meta->Kind() != COMPLEXREGION) && (!clip || clip->Kind() != COMPLEXREGION)) {
        // Rectangles meet in a rectangle, without regions made for it.
        RECT box = canvas;
        if (meta)
            box = IntersectRects(box, meta->Box());
        if (clip)
            box = IntersectRects(box, clip->Box());
        m_state.clip = box;
        m_state.visible.reset();
        ApplyClip();
        return;
    }
    // At least one of the two is not a rectangle, so the regions are cut with each other, starting
    // from the canvas so that nothing outside the surface can become visible.
    Region visible = Region::FromRect(canvas);
    if (m_state.metaRegion)
        visible = Region::Combine(visible, *m_state.metaRegion, RGN_AND);
    if (m_state.clipRegion)
        visible = Region::Combine(visible, *m_state.clipRegion, RGN_AND);
    m_state.clip = visible.Box();
    // The region is kept only while it is more than a rectangle. Code elsewhere relies on this: a
    // null visible means that m_state.clip alone is the exact clip, and the fast ways for lines
    // and spans then leave out the test of the region. Shared and constant, it costs a saved state
    // no copy.
    if (visible.Kind() == COMPLEXREGION)
        m_state.visible = std::make_shared<const Region>(std::move(visible));
    else
        m_state.visible.reset();
    ApplyClip();
}

void Canvas::IntersectClipRect(const RECT& rect)
{
    Region r;
    if (m_state.axisAligned) {
        RECT d = MapRect(rect.left, rect.top, rect.right, rect.bottom);
        r = Region::FromRect(OffsetRectBy(d, m_state.origin.x, m_state.origin.y));
    } else {
        // A turned rectangle becomes a four-cornered region. Its corners are taken in doubles and
        // only then turned into pixels, and the surface's bounds are passed along so that a huge
        // rectangle makes no more rows than can be seen.
        POINT corners[4] = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
        std::vector<Region::Point> points;
        for (const POINT& p : corners) {
            double x, y;
            MapPoint(p.x, p.y, x, y);
            points.push_back(Region::Point{x + m_state.origin.x, y + m_state.origin.y});
        }
        const RECT surface{0, 0, m_width, m_height};
        r = Region::FromFigures(points, {4}, WINDING, &surface);
    }
    const RECT canvas{0, 0, m_width, m_height};
    // Two rectangles meet in a rectangle, so the common case needs no combining of regions.
    // Without a clip region the canvas stands in for it, since that is all there is to see.
    if (r.Kind() == SIMPLEREGION && (!m_state.clipRegion || m_state.clipRegion->Kind() == SIMPLEREGION)) {
        // A rectangle within a rectangle, as the regions would give it.
        const RECT both = IntersectRects(m_state.clipRegion ? m_state.clipRegion->Box() : canvas, r.Box());
        UpdateClip(std::make_shared<const Region>(IsRectEmpty(both) ? Region() : Region::FromRect(both)));
        return;
    }
    Region current = m_state.clipRegion ? *m_state.clipRegion : Region::FromRect(canvas);
    UpdateClip(std::make_shared<const Region>(Region::Combine(current, r, RGN_AND)));
}

void Canvas::ExcludeClipRect(const RECT& rect)
{
    RECT d = MapRect(rect.left, rect.top, rect.right, rect.bottom);
    Region r = Region::FromRect(OffsetRectBy(d, m_state.origin.x, m_state.origin.y));
    // Something must be there to cut the rectangle out of; when no clip region is set, it is the
    // whole canvas.
    Region current = m_state.clipRegion ? *m_state.clipRegion : Region::FromRect(RECT{0, 0, m_width, m_height});
    UpdateClip(std::make_shared<const Region>(Region::Combine(current, r, RGN_DIFF)));
}

void Canvas::OffsetClipRgn(int dx, int dy)
{
    if (!m_state.clipRegion)
        return;
    // The distance is a vector, so it is mapped as the difference of two points, which drops the
    // transform's own shift. With a scale of 2 and a shift of 10, moving by 5 maps 0 to 10 and 5
    // to 20, a move of 10 pixels. The meta region stays in place.
    POINT a = MapToDevice(0, 0), b = MapToDevice(dx, dy);
    Region moved = *m_state.clipRegion;
    moved.Offset(b.x - a.x, b.y - a.y);
    UpdateClip(std::make_shared<const Region>(std::move(moved)));
}

int Canvas::SelectClipRgn(const Region* region, int mode)
{
    // Without a region, only RGN_COPY makes sense: it takes the clip region away. Given regions
    // are in device coordinates, so they are moved by the origin but not sent through the
    // transform, and the caller's region is copied rather than changed.
    if (!region) {
        if (mode != RGN_COPY)
            return RGN_ERROR;
        UpdateClip(nullptr);
    } else {
        Region r = *region;
        r.Offset(m_state.origin.x, m_state.origin.y);
        // Cutting with no clip region gives the region itself, because UpdateClip cuts it to the
        // canvas anyway. Other modes need a real left side, and there the canvas takes that place.
        if (mode == RGN_COPY || (!m_state.clipRegion && mode == RGN_AND)) {
            UpdateClip(std::make_shared<const Region>(std::move(r)));
        } else {
            Region current = m_state.clipRegion ? *m_state.clipRegion : Region::FromRect(RECT{0, 0, m_width, m_height});
            UpdateClip(std::make_shared<const Region>(Region::Combine(current, r, mode)));
        }
    }
    // The answer describes what can be seen after the meta region and the canvas are taken into
    // account, not the shape of the region that was passed in.
    if (IsRectEmpty(m_state.clip))
        return NULLREGION;
    return m_state.visible ? COMPLEXREGION : SIMPLEREGION;
}

void Canvas::SetMetaRgn()
{
    // What is visible now becomes the meta region and the clip region is emptied, so the visible
    // area does not change at this moment. A clip selected later can only narrow it; ResetClip is
    // what removes the meta region again.
    m_state.metaRegion = m_state.visible ? m_state.visible
                                         : std::make_shared<const Region>(Region::FromRect(m_state.clip));
    UpdateClip(nullptr);
}

void Canvas::ResetClip()
{
    m_state.metaRegion.reset();
    UpdateClip(nullptr);
}

RECT Canvas::GetClipBox() const
{
    RECT d = OffsetRectBy(m_state.clip, -m_state.origin.x, -m_state.origin.y);
    if (m_state.identity)
        return d;
    // The four corners are mapped back, not just two, since a transform that turns or mirrors the
    // page may put any of them outermost. With a plain mapping the first return has already
    // answered.
    POINT a = DPtoLP(POINT{d.left, d.top}), b = DPtoLP(POINT{d.right, d.bottom});
    POINT c = DPtoLP(POINT{d.right, d.top}), e = DPtoLP(POINT{d.left, d.bottom});
    return RECT{std::min({a.x, b.x, c.x, e.x}), std::min({a.y, b.y, c.y, e.y}), std::max({a.x, b.x, c.x, e.x}),
                std::max({a.y, b.y, c.y, e.y})};
}

Region Canvas::GetClipRegion() const
{
    // Given in device coordinates with the origin taken off, which is the form SelectClipRgn
    // expects, so the result can be selected again later.
    Region r = m_state.visible ? *m_state.visible : Region::FromRect(m_state.clip);
    r.Offset(-m_state.origin.x, -m_state.origin.y);
    return r;
}

bool Canvas::IsClipEmpty() const { return IsRectEmpty(m_state.clip); }

bool Canvas::PtVisible(int x, int y) const
{
    POINT d = MapToDevice(x, y);
    return InClip(d.x + m_state.origin.x, d.y + m_state.origin.y);
}

void Canvas::ApplyClip() { ApplyClipTo(m_cr); }

void Canvas::ApplyClipTo(cairo_t* cr) const
{
    // The order matters. The matrix is reset first because the clip is in surface pixels; the
    // origin is put in last, so that it shifts later drawing but not the clip. cairo_clip takes in
    // the whole current path, so no path may be under construction when this is called.
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    if (m_state.visible) {
        for (const RECT& r : m_state.visible->Rects())
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    } else {
        const RECT& c = m_state.clip;
        cairo_rectangle(cr, c.left, c.top, std::max(0, c.right - c.left), std::max(0, c.bottom - c.top));
    }
    cairo_clip(cr);
    cairo_translate(cr, m_state.origin.x, m_state.origin.y);
}

// This and the simple setters below hand back the value they replace, so that a caller can put it
// back after drawing.
Pen Canvas::SelectPen(const Pen& pen) { return std::exchange(m_state.pen, pen); }
Brush Canvas::SelectBrush(const Brush& brush) { return std::exchange(m_state.brush, brush); }

LOGFONT Canvas::SelectFont(const LOGFONT& font)
{
    LOGFONT previous = m_state.font;
    m_state.font = font;
    // From here on the state counts as having a font. Selecting the returned font again does not
    // undo that, which matters to DeviceFont and Text, as both ask hasFont before they look at the
    // font.
    m_state.hasFont = true;
    return previous;
}

COLORREF Canvas::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color); }
COLORREF Canvas::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color); }
int Canvas::SetBkMode(int mode) { return std::exchange(m_state.bkMode, mode); }
UINT Canvas::SetTextAlign(UINT align) { return std::exchange(m_state.textAlign, align); }
int Canvas::SetStretchBltMode(int mode) { return std::exchange(m_state.stretchMode, mode); }
int Canvas::SetPolyFillMode(int mode) { return std::exchange(m_state.polyFillMode, mode); }
int Canvas::SetTextCharacterExtra(int extra) { return std::exchange(m_state.charExtra, extra); }

int Canvas::SetROP2(int mix)
{
    // A mix outside the known range leaves the old one in force. The answer 0 cannot be mistaken
    // for a former mix, because the valid ones begin at R2_BLACK.
    if (mix < R2_BLACK || mix > R2_WHITE)
        return 0;
    return std::exchange(m_state.rop2, mix);
}

int Canvas::SetArcDirection(int direction)
{
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)
        return 0;
    return std::exchange(m_state.arcDirection, direction);
}

double Canvas::SetMiterLimit(double limit)
{
    // Written as a negation so that a limit that is not a number is turned away together with
    // those below 1; a plain "less than 1" would let it through.
    if (!(limit >= 1))
        return m_state.miterLimit;
    return std::exchange(m_state.miterLimit, limit);
}

POINT Canvas::SetBrushOrg(int x, int y) { return std::exchange(m_state.brushOrg, POINT{x, y}); }

namespace {

// cairo keeps coordinates in 24.8 fixed point: shapes are cut down to that range first, or they
// would wrap around.
int ClampCoordinate(int v) { return std::clamp(v, -4000000, 4000000); }

RECT ClampRect(const RECT& r)
{
    // 24 bits with sign reach to about 8,388,608. The bound of 4,000,000 is less than half of
    // that, so the width between two cut edges, at most 8,000,000, and a moderate origin added to
    // an edge still fit.
    return RECT{ClampCoordinate(r.left), ClampCoordinate(r.top), ClampCoordinate(r.right), ClampCoordinate(r.bottom)};
}

} // namespace

// ---------------------------------------------------------------- sources

void Canvas::SetSourceColor(COLORREF c)
{
    cairo_set_source_rgb(m_cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void Canvas::BrushTile(const Brush& brush, uint32_t* tile) const
{
    // Fills 64 pixels, row by row, in which 0 means see-through. The gaps of a hatch stay 0 unless
    // the background mode is opaque. In a monochrome pattern the highest bit is the leftmost
    // pixel, and a set bit takes the background colour, a clear one the text colour.
    for (int y = 0; y < 8; ++y) {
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
            tile[y * 8 + x] = px;
        }
    }
}

// Makes the brush cairo's source and reports whether there is anything to paint with. A picture
// brush measures the current path, so the path must be built before this is called. On false the
// former source is still set, and the caller must not fill with it.
bool Canvas::SetSourceBrush(const Brush& brush)
{
    if (brush.style == BS_SOLID) {
        SetSourceColor(brush.color);
        return true;
    }
    CairoSurface tile;
    SurfacePixels pixels;
    POINT start = m_state.brushOrg;
    if (brush.style == BS_DIBPATTERN && brush.picture) {
        // A picture repeats from the brush origin, but only what the fill can reach is made of
        // it: on an axis where the picture is longer than the box of the path and the clip, one
        // stretch of the picture as long as the box stands for it. So the tile is never larger
        // than the fill, however large a picture the brush declares.
        double x0, y0, x1, y1, cx0, cy0, cx1, cy1;
        cairo_path_extents(m_cr, &x0, &y0, &x1, &y1);
        cairo_clip_extents(m_cr, &cx0, &cy0, &cx1, &cy1);
        const RECT box{RoundDevice(std::floor(std::max(x0, cx0))), RoundDevice(std::floor(std::max(y0, cy0))),
                       RoundDevice(std::ceil(std::min(x1, cx1))), RoundDevice(std::ceil(std::min(y1, cy1)))};
        if (IsRectEmpty(box))
            return false;
        SIZE size = brush.patternSize;
        // For a picture 10,000 wide and a fill from x = 200 to 500, the tile becomes 300 wide and
        // begins at 200 instead of at the brush origin. A picture shorter than the box keeps its
        // full period and its origin, and cairo repeats it.
        if (size.cx > box.right - box.left) {
            size.cx = box.right - box.left;
            start.x = box.left;
        }
        if (size.cy > box.bottom - box.top) {
            size.cy = box.bottom - box.top;
            start.y = box.top;
        }
        tile = MakeImageSurface(CAIRO_FORMAT_ARGB32, size.cx, size.cy);
        if (!(pixels = PixelsOf(tile.get())))
            return false;
        const PixelImage& part = *brush.picture;
        const int64_t periodX = brush.patternSize.cx, periodY = brush.patternSize.cy;
        // The column of the pattern under the tile's left edge, brought into the period also when
        // the brush origin lies to the right of it. In the example with the origin at 0 it is 200;
        // when the tile starts at the brush origin it is 0.
        const int64_t fromX = ((int64_t{start.x} - m_state.brushOrg.x) % periodX + periodX) % periodX;
        const int64_t fromY = ((int64_t{start.y} - m_state.brushOrg.y) % periodY + periodY) % periodY;
        for (int y = 0; y < size.cy; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels.data + static_cast<size_t>(y) * pixels.stride);
            // A row of the period that the stored part does not cover is made see-through as a
            // whole, without looking at its columns.
            const int64_t py = (fromY + y) % periodY - brush.pictureAt.y;
            if (py < 0 || py >= part.Height()) {
                std::fill_n(row, size.cx, 0u);
                continue;
            }
            const uint32_t* from = part.Row(static_cast<int>(py));
            // px is the column within the stored part and walks along without a division per
            // pixel. With a period of 100 and the part at 20, it runs from -20 to 79, and on
            // reaching 80 it goes back to -20; columns outside the part are see-through.
            for (int64_t x = 0, px = fromX - brush.pictureAt.x; x < size.cx; ++x) {
                row[x] = px >= 0 && px < part.Width() ? from[px] : 0;
                if (++px == periodX - brush.pictureAt.x)
                    px = -brush.pictureAt.x;
            }
        }
    } else {
        tile = MakeImageSurface(CAIRO_FORMAT_ARGB32, 8, 8);
        if (!(pixels = PixelsOf(tile.get())))
            return false;
        uint32_t tilePixels[64];
        BrushTile(brush, tilePixels);
        // Copied row by row, because cairo chooses the distance between rows and it need not equal
        // 8 pixels.
        for (int y = 0; y < 8; ++y)
            std::memcpy(pixels.data + y * pixels.stride, tilePixels + y * 8, 8 * sizeof(uint32_t));
    }
    // The pixels were written behind cairo's back; without this it could go on using what it held
    // of the surface before.
    cairo_surface_mark_dirty(tile.get());
    const CairoPattern pattern = MakeSurfacePattern(tile.get());
    if (!pattern)
        return false;
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    // A pattern's matrix leads from the drawing to the pattern, the reverse of placing it, hence
    // the minus signs: the point at start reads the tile's (0, 0). Nearest filtering keeps the
    // tile's pixels unmixed.
    cairo_matrix_init_translate(&m, -start.x, -start.y);
    cairo_pattern_set_matrix(pattern.get(), &m);
    // The context takes its own reference to the pattern, and the pattern to the tile, so both
    // holders here may let go on return.
    cairo_set_source(m_cr, pattern.get());
    return true;
}

void Canvas::CairoFillWithBrush()
{
    if (m_state.brush.style == BS_NULL) {
        cairo_new_path(m_cr);
        return;
    }
    // A brush whose pattern cannot be made fills nothing; the path stays for the stroke, as
    // after a fill.
    if (!SetSourceBrush(m_state.brush))
        return;
    // Where outlines overlap, the winding rule fills according to their direction, while the other
    // mode leaves every second layer open. The preserving fill keeps the path, so the same outline
    // can still be stroked.
    cairo_set_fill_rule(m_cr, m_state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                               : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill_preserve(m_cr);
}

// Within the device range, so that a width can be taken as a whole number of pixels and padded.
double Canvas::DevicePenWidth() const
{
    if (m_state.pen.width <= 0)
        return 1;
    if (m_state.identity)
        return std::min<double>(m_state.pen.width, kDeviceLimit);
    const XFORM& m = m_state.toDevice;
    // The square root of the determinant is the mean scale of the two directions: scales of 2 and
    // 8 give 4, so a pen of 3 becomes 12 wide. The absolute value makes a mirrored mapping count
    // like an upright one.
    double scale = std::sqrt(std::abs(m.eM11 * m.eM22 - m.eM12 * m.eM21));
    const double width = m_state.pen.width * scale;
    // The test for not-a-number comes first because clamp would pass such a value on, and turning
    // it into a whole number afterwards is undefined. The lower bound keeps a pen visible however
    // much the page is reduced.
    return std::isnan(width) ? 1.0 : std::clamp(width, 1.0, static_cast<double>(kDeviceLimit));
}

// A pen of width 0 or 1 stays one pixel wide at any enlargement. A wider one is judged by its
// rounded device width: 1.4 is drawn thin and 1.5, which rounds to 2, is not.
bool Canvas::PenIsThin() const { return m_state.pen.width <= 1 || std::lround(DevicePenWidth()) <= 1; }

// Wide pens: a pen made with its type bits set (an extended geometric pen) keeps its caps, joins
// and dashes; other wide pens are solid with round ends, as the system draws them.
void Canvas::CairoStroke(bool closed)
{
    if (!PenDraws()) {
        cairo_new_path(m_cr);
        return;
    }
    if (closed)
        cairo_close_path(m_cr);
    const int style = m_state.pen.style;
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // A whole number of pixels, never less than one, so that the stroke agrees with the insets
    // that the shape functions work out from the same rounding.
    const double width = std::max(1.0, static_cast<double>(std::lround(DevicePenWidth())));
    SetSourceColor(m_state.pen.color);
    cairo_set_line_width(m_cr, width);
    cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
    cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
    if (geometric) {
        switch (style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: cap = CAIRO_LINE_CAP_SQUARE; break;
        case PS_ENDCAP_FLAT: cap = CAIRO_LINE_CAP_BUTT; break;
        default: break;
        }
        switch (style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: join = CAIRO_LINE_JOIN_BEVEL; break;
        case PS_JOIN_MITER: join = CAIRO_LINE_JOIN_MITER; break;
        default: break;
        }
        // Dashes of geometric pens scale with the pen: dashes three widths long, dots one.
        double dash[6];
        int n = 0;
        // The lengths are on and off in turn. Only the first n entries are read, and n stays 0 for
        // the styles not listed, which tells cairo to draw an unbroken line.
        switch (style & PS_STYLE_MASK) {
        case PS_DASH: dash[0] = 3 * width, dash[1] = width, n = 2; break;
        case PS_DOT: dash[0] = width, dash[1] = width, n = 2; break;
        case PS_DASHDOT: dash[0] = 3 * width, dash[1] = width, dash[2] = width, dash[3] = width, n = 4; break;
        case PS_DASHDOTDOT:
            dash[0] = 3 * width, dash[1] = width, dash[2] = width, dash[3] = width, dash[4] = width, dash[5] = width;
            n = 6;
            break;
        default: break;
        }
        cairo_set_dash(m_cr, dash, n, 0);
    }
    cairo_set_line_cap(m_cr, cap);
    cairo_set_line_join(m_cr, join);
    cairo_set_miter_limit(m_cr, m_state.miterLimit);
    cairo_stroke(m_cr);
    // The dash pattern would otherwise stay on the context and break up later strokes that do not
    // set one, such as the frame drawn by DeviceRectangle. The path needs no clearing, since the
    // stroke has used it up.
    cairo_set_dash(m_cr, nullptr, 0, 0);
}

// ---------------------------------------------------------------- shapes

void Canvas::FillSolidRect(const RECT& rect, COLORREF color)
{
    FillRect(rect, Brush::Solid(color));
}

void Canvas::FillRectDevice(const RECT& input, const Brush& brush)
{
    // Takes device coordinates without the origin and expects sorted edges: a box with its right
    // edge left of its left one is empty here and draws nothing.
    const RECT rect = ClampRect(input);
    if (IsRectEmpty(rect) || brush.style == BS_NULL)
        return;
    if (brush.style == BS_SOLID && !m_pdf) {
        // A solid fill is written straight into the pixels.
        PixelBatch batch(*this);
        const uint32_t pixel = ToPixel(brush.color);
        uint8_t* data = Data();
        const int stride = Stride();
        // The callback gets surface coordinates, a row and a half-open range of columns already
        // cut to the clip, so the pixels can be written without further tests.
        ForEachVisibleSpan(OffsetRectBy(rect, m_state.origin.x, m_state.origin.y), [&](int y, int x0, int x1) {
            std::fill_n(reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride) + x0, x1 - x0, pixel);
        });
        return;
    }
    if ((brush.style == BS_HATCHED || brush.style == BS_PATTERN) && !m_pdf) {
        // An 8 x 8 pattern repeats from the brush origin; its see-through pixels leave the canvas.
        uint32_t tile[64];
        BrushTile(brush, tile);
        PixelBatch batch(*this);
        uint8_t* data = Data();
        const int stride = Stride();
        ForEachVisibleSpan(OffsetRectBy(rect, m_state.origin.x, m_state.origin.y), [&](int y, int x0, int x1) {
            // The tile is anchored at the brush origin, not at the rectangle, so neighbouring
            // fills join without a seam. With the canvas origin at 0 and the brush origin at 3,
            // row 1 gives -2, then 6: the seventh row of the tile. The columns follow the same
            // rule.
            const uint32_t* pattern = tile + (((y - m_state.origin.y - m_state.brushOrg.y) % 8 + 8) % 8) * 8;
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
            const int column = ((x0 - m_state.origin.x - m_state.brushOrg.x) % 8 + 8) % 8;
            // Column by column of the tile, every eighth pixel: a hatch's empty columns cost nothing.
            for (int k = 0; k < 8 && x0 + k < x1; ++k)
                if (const uint32_t px = pattern[(column + k) & 7])
                    for (int x = x0 + k; x < x1; x += 8)
                        row[x] = px;
        });
        return;
    }
    // Picture brushes, and brushes of other styles on a PDF, are left for cairo. The path is set
    // before the source, because a picture brush takes its size from the path; it is cleared at
    // the end, as it would remain if the source could not be made.
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (SetSourceBrush(brush))
        cairo_fill(m_cr);
    cairo_new_path(m_cr);
}

void Canvas::FillRect(const RECT& rect, const Brush& brush)
{
    if (m_state.identity) {
        FillRectDevice(rect, brush);
        return;
    }
    if (m_state.axisAligned) {
        RECT d = MapRect(rect.left, rect.top, rect.right, rect.bottom);
        // A mapping that mirrors an axis swaps the edges, and FillRectDevice would take such a box
        // for an empty one, so they are sorted here.
        FillRectDevice(RECT{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right),
                            std::max(d.top, d.bottom)},
                       brush);
        return;
    }
    if (IsRectEmpty(rect) || brush.style == BS_NULL)
        return;
    // A turned rectangle is no longer made of whole rows between two columns, so it is filled as a
    // path with four mapped corners.
    DevicePath path;
    POINT corners[4] = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    for (int i = 0; i < 4; ++i) {
        double x, y;
        MapPoint(corners[i].x, corners[i].y, x, y);
        // Rectangle edges are pixel edges; the path's points are pixel centres.
        if (i == 0)
            path.MoveTo(x - 0.5, y - 0.5);
        else
            path.LineTo(x - 0.5, y - 0.5);
    }
    path.Close();
    FillDevicePath(path, brush);
}

void Canvas::FrameRect(const RECT& r, const Brush& brush)
{
    if (IsRectEmpty(r))
        return;
    if (!m_state.identity) {
        // One pixel wide whatever the mapping, as the system frames.
        Region outer = Region::FromRect(MapRect(r.left, r.top, r.right, r.bottom));
        RECT box = outer.Box();
        Region inner = Region::FromRect(RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1});
        // The frame is what is left of the box when a box one pixel smaller on each side is taken
        // out. The brush is laid over the remaining rectangles in device coordinates, so no
        // mapping can thicken the lines.
        Region frame = Region::Combine(outer, inner, RGN_DIFF);
        for (const RECT& d : frame.Rects())
            FillRectDevice(d, brush);
        return;
    }
    // The strips overlap in the corner pixels. That does no harm, because a brush gives the same
    // colour at the same place however often it is laid there.
    FillRect(RECT{r.left, r.top, r.right, r.top + 1}, brush);
    FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush);
    FillRect(RECT{r.left, r.top, r.left + 1, r.bottom}, brush);
    FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, brush);
}

void Canvas::Draw3dRect(const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    // The light strips stop one pixel short, so the top right and bottom left corners belong to
    // the dark ones: at a width of 10 the top strip covers columns 0 to 8 and the right strip
    // holds column 9 from the top down.
    FillSolidRect(RECT{r.left, r.top, r.left + w - 1, r.top + 1}, topLeft);
    FillSolidRect(RECT{r.left, r.top, r.left + 1, r.top + h - 1}, topLeft);
    FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

void Canvas::DrawPushButtonFrame(const RECT& r, bool pushed)
{
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF light3d = GetSysColor(COLOR_3DLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    // The face is filled first and two nested one-pixel frames go over it; the pushed look
    // exchanges light and dark sides so that the button seems sunk.
    const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (pushed) {
        Draw3dRect(r, shadow, light);
        Draw3dRect(inner, dark, light3d);
    } else {
        Draw3dRect(r, light, dark);
        Draw3dRect(inner, light3d, shadow);
    }
}

void Canvas::DrawFocusRect(const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // Every other pixel of the perimeter, walked once round, inverted.
    auto flip = [this](int x, int y) {
        // Inverting makes the rectangle its own eraser: drawing it again over the same pixels
        // brings the old colours back. Pixels that cannot be read, off the canvas or on a PDF, are
        // passed over.
        const COLORREF c = GetPixelAt(x, y);
        if (c != CLR_INVALID)
            SetPixel(x, y, c ^ 0x00FFFFFF);
    };
    const int right = r.right - 1, bottom = r.bottom - 1;
    int n = 0;
    // The count runs on round the corners, so the dots keep their spacing along the whole
    // perimeter. A 4 x 3 rectangle is walked as 4 pixels on top, 2 on the right, 3 at the bottom
    // and 1 on the left, ten in all with each corner visited once.
    auto visit = [&](int x, int y) {
        if (n++ % 2 == 0)
            flip(x, y);
    };
    for (int x = r.left; x <= right; ++x)
        visit(x, r.top);
    for (int y = r.top + 1; y <= bottom; ++y)
        visit(right, y);
    // A rectangle one row high or one column wide has no opposite side. Walking back over the same
    // pixels could invert some of them a second time and so wipe them out.
    if (bottom > r.top)
        for (int x = right - 1; x >= r.left; --x)
            visit(x, bottom);
    if (right > r.left)
        for (int y = bottom - 1; y > r.top; --y)
            visit(r.left, y);
}

void Canvas::DrawEmbossedText(const RECT& rect, std::string_view text, UINT format)
{
    const COLORREF oldText = GetTextColor();
    const int oldMode = SetBkMode(TRANSPARENT);
    SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    // The light copy goes down first, one pixel to the lower right, and the shadow copy over it.
    // The background mode has to be transparent, or the second text would paint over the first.
    // Colour and mode are put back at the end.
    RECT shifted{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    DrawText(text, &shifted, format);
    SetTextColor(GetSysColor(COLOR_BTNSHADOW));
    RECT r = rect;
    DrawText(text, &r, format);
    SetTextColor(oldText);
    SetBkMode(oldMode);
}

void Canvas::InvertRect(RECT rect, uint32_t xorMask)
{
    if (m_pdf)
        return;
    Flush();
    ForEachVisibleSpan(OffsetRectBy(rect, m_state.origin.x, m_state.origin.y), [&](int y, int x0, int x1) {
        // Takes a device rectangle, here moved by the origin. The highest byte is set after the
        // exclusive or, so that a mask touching it cannot leave a pixel see-through.
        auto* row = reinterpret_cast<uint32_t*>(Data() + static_cast<size_t>(y) * Stride());
        for (int x = x0; x < x1; ++x)
            row[x] = (row[x] ^ xorMask) | 0xFF000000u;
    });
    MarkDirty();
}

void Canvas::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    // The far edges are added in 64 bits before they are bounded, since x + width may exceed an
    // int. A negative size runs to the left or upwards: x = 10 with width -4 gives 10 and 6, which
    // the swap turns into columns 6 to 9.
    RECT r{ClampToRange(x, kLogicalLimit), ClampToRange(y, kLogicalLimit), ClampToRange(int64_t{x} + width, kLogicalLimit),
           ClampToRange(int64_t{y} + height, kLogicalLimit)};
    if (width < 0)
        std::swap(r.left, r.right);
    if (height < 0)
        std::swap(r.top, r.bottom);
    // These three do not depend on what is already on the canvas, so they are plain fills and also
    // work on a PDF. The others must read the canvas back, which a PDF cannot do.
    switch (rop) {
    case PATCOPY: FillRect(r, m_state.brush); return;
    case BLACKNESS: FillSolidRect(r, RGB(0, 0, 0)); return;
    case WHITENESS: FillSolidRect(r, RGB(255, 255, 255)); return;
    default: break;
    }
    if (m_pdf || IsRectEmpty(r))
        return;
    if (m_state.axisAligned) {
        RECT d = MapRect(r.left, r.top, r.right, r.bottom);
        d = RECT{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right), std::max(d.top, d.bottom)};
        if (rop == DSTINVERT) {
            InvertRect(d, 0x00FFFFFF);
            return;
        }
        CombineRaster(d, rop, false);
        return;
    }
    // A turned rectangle: its shape is drawn onto the layer, and only those pixels combine.
    RECT box = MappedBox(r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_t* layer = Layer();
    // Only the part that can be seen is cleared, so the cost follows the clip and not the size of
    // the rectangle.
    ClearLayer(IntersectRects(OffsetRectBy(box, m_state.origin.x, m_state.origin.y), m_state.clip));
    const XFORM& m = m_state.toDevice;
    cairo_matrix_t matrix;
    // cairo takes the four factors in the same order in which XFORM lists them: eM11 and eM12 give
    // what x adds to the new x and y, eM21 and eM22 what y adds. The matrix is set between save
    // and restore so that the layer is handed on with its own mapping.
    cairo_matrix_init(&matrix, m.eM11, m.eM12, m.eM21, m.eM22, m.eDx, m.eDy);
    cairo_save(layer);
    cairo_transform(layer, &matrix);
    cairo_rectangle(layer, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_set_source_rgb(layer, 1, 1, 1);
    cairo_fill(layer);
    cairo_restore(layer);
    CombineRaster(box, rop, true);
}

POINT Canvas::MoveTo(int x, int y)
{
    // While a path is being recorded, moving also starts a new figure in it, at the mapped point
    // rounded to a whole pixel. The current position itself stays in logical units.
    if (m_pathOpen) {
        double dx, dy;
        MapPoint(x, y, dx, dy);
        m_path->MoveTo(std::round(dx), std::round(dy));
    }
    return std::exchange(m_state.current, POINT{x, y});
}

// Takes device coordinates that lie in the clip box; it does not test them against the canvas.
// m_pixels and m_stride must be those DrawThinLine has just set. The gaps of a dashed pen take the
// background colour in opaque mode and are left alone otherwise.
void Canvas::PlotPenPixel(int x, int y, int step, const std::vector<int>& dashes)
{
    COLORREF color;
    if (dashes.empty() || DashOn(dashes, step))
        color = m_state.pen.color;
    else if (m_state.bkMode == OPAQUE)
        color = m_state.bkColor;
    else
        return;
    const int sx = x + m_state.origin.x, sy = y + m_state.origin.y;
    // The caller keeps to the clip box; a clip region may leave holes in it.
    if (m_state.visible && !m_state.visible->Contains(sx, sy))
        return;
    auto* row = reinterpret_cast<uint32_t*>(m_pixels + static_cast<size_t>(sy) * m_stride);
    row[sx] = ToPixel(color);
}

// One-pixel lines are set pixel by pixel (Bresenham), which gives the exact pixels and leaves the
// end point out as the Windows design does.
void Canvas::DrawThinLine(POINT from, POINT to, bool lastPoint)
{
    if (m_pdf) {
        // On paper the line is stroked. Half a unit is added because device points name pixels,
        // whose centres lie half a unit in.
        cairo_move_to(m_cr, from.x + 0.5, from.y + 0.5);
        cairo_line_to(m_cr, to.x + 0.5, to.y + 0.5);
        CairoStroke(false);
        return;
    }
    // A line from a point to itself without its last point sets nothing.
    if (from.x == to.x && from.y == to.y && !lastPoint)
        return;
    const RECT c = OffsetRectBy(m_state.clip, -m_state.origin.x, -m_state.origin.y);
    // When both ends lie beyond the same side, no pixel of the line can be inside, and it is
    // dropped before any work is done.
    if ((from.x < c.left && to.x < c.left) || (from.y < c.top && to.y < c.top) ||
        (from.x >= c.right && to.x >= c.right) || (from.y >= c.bottom && to.y >= c.bottom))
        return;
    // A line with an end far outside (a damaged picture may give points billions of pixels
    // away) is first cut to the clip, so that only what can be seen is walked.
    int step = 0;
    constexpr int64_t kNear = 1 << 16;
    auto far = [&](POINT p) {
        return p.x < c.left - kNear || p.x > c.right + kNear || p.y < c.top - kNear || p.y > c.bottom + kNear;
    };
    if (far(from) || far(to)) {
        const double x0 = from.x, y0 = from.y, ddx = static_cast<double>(to.x) - from.x, ddy = static_cast<double>(to.y) - from.y;
        double t0 = 0, t1 = 1;
        // Narrows the visible stretch from t0 to t1 at one side of the box. A negative p means the
        // line comes in across that side, a positive one that it goes out, and 0 that it runs
        // alongside, visible if q is not negative. From (-1,000,000, 5) to (1,000,000, 5) with a
        // clip from 0 to 100, the sides at -2 and 102 leave just the stretch between x = -2 and x
        // = 102.
        auto cut = [&](double p, double q) {
            if (p == 0)
                return q >= 0;
            double t = q / p;
            if (p < 0) {
                if (t > t1)
                    return false;
                t0 = std::max(t0, t);
            } else {
                if (t < t0)
                    return false;
                t1 = std::min(t1, t);
            }
            return true;
        };
        if (!cut(-ddx, x0 - (c.left - 2)) || !cut(ddx, (c.right + 2) - x0) || !cut(-ddy, y0 - (c.top - 2)) ||
            !cut(ddy, (c.bottom + 2) - y0))
            return;
        POINT a{static_cast<LONG>(std::lround(x0 + t0 * ddx)), static_cast<LONG>(std::lround(y0 + t0 * ddy))};
        POINT b{static_cast<LONG>(std::lround(x0 + t1 * ddx)), static_cast<LONG>(std::lround(y0 + t1 * ddy))};
        // Dashes must go on as if the line had been walked from its true start, so the pixels
        // skipped along the longer axis are counted. The remainder keeps the count small without
        // shifting the dashes, because 720720 is a multiple of the periods in use: 24, 6 and 2.
        step = static_cast<int>(std::min<int64_t>(
            std::max(std::abs(int64_t{a.x} - from.x), std::abs(int64_t{a.y} - from.y)) % 720720, INT32_MAX));
        // The end is now a point of the line where it was cut, not its real end, and so it is no
        // longer the one to leave out.
        if (t1 < 1)
            lastPoint = true;
        from = a;
        to = b;
    }
    PixelBatch batch(*this);
    // Read once the batch is open and kept in members for PlotPenPixel, which would otherwise ask
    // for them at each pixel.
    m_pixels = Data();
    m_stride = Stride();
    const std::vector<int>& dashes = DashPattern(m_state.pen.style);
    // What every pixel of a solid pen needs is worked out once for the line.
    const bool plain = dashes.empty() && !m_state.visible;
    const uint32_t penPixel = ToPixel(m_state.pen.color);
    // dy is kept negative, and the error term starts as the sum of both; 64 bits hold differences
    // that an int cannot. From (0, 0) to (3, 1) dx is 3, dy -1 and err 2, and the walk sets (0,
    // 0), (1, 0) and (2, 1), then stops at the end (3, 1).
    int64_t dx = std::abs(int64_t{to.x} - from.x), dy = -std::abs(int64_t{to.y} - from.y);
    int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = from.x, y = from.y;
    if (plain && !lastPoint && std::min(from.x, to.x) >= c.left && std::max(from.x, to.x) < c.right &&
        std::min(from.y, to.y) >= c.top && std::max(from.y, to.y) < c.bottom) {
        // Every pixel of the line lies in the box of its ends, here within the clip: they are
        // set without a test each, from the start up to the end, which is left out.
        uint8_t* const pixels = m_pixels;
        const int64_t stride = m_stride, ox = m_state.origin.x, oy = m_state.origin.y;
        auto set = [&](int64_t px, int64_t py) { reinterpret_cast<uint32_t*>(pixels + (py + oy) * stride)[px + ox] = penPixel; };
        if (from.y == to.y) {
            // The range is half-open from left to right, whichever way the line runs, and has to
            // leave out the end and not the start: from 5 to 2 it becomes 3 up to 6, which sets 3,
            // 4 and 5.
            const int64_t x0 = sx > 0 ? from.x : int64_t{to.x} + 1, x1 = sx > 0 ? to.x : int64_t{from.x} + 1;
            std::fill_n(reinterpret_cast<uint32_t*>(pixels + (y + oy) * stride) + (x0 + ox), x1 - x0, penPixel);
            return;
        }
        if (from.x == to.x) {
            const int64_t y0 = sy > 0 ? from.y : int64_t{to.y} + 1, y1 = sy > 0 ? to.y : int64_t{from.y} + 1;
            for (int64_t row = y0; row < y1; ++row)
                set(x, row);
            return;
        }
        while (x != to.x || y != to.y) {
            set(x, y);
            const int64_t e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        return;
    }
    bool entered = false;
    // The general walk tests each pixel against the clip box. Steps are counted outside it as
    // well, so the dashes that do show are in the right phase.
    while (true) {
        bool atEnd = x == to.x && y == to.y;
        if (atEnd && !lastPoint)
            break;
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
            entered = true;
            if (plain)
                reinterpret_cast<uint32_t*>(m_pixels + static_cast<size_t>(y + m_state.origin.y) * m_stride)[x + m_state.origin.x] = penPixel;
            else
                PlotPenPixel(static_cast<int>(x), static_cast<int>(y), step, dashes);
        } else if (entered) {
            break; // a straight line leaves a rectangle only once
        }
        ++step;
        if (atEnd)
            break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::DrawThinRing(const std::vector<POINT>& points)
{
    if (points.size() < 2)
        return;
    // Each side leaves out its end, which is where the next one begins, so no corner is set twice.
    // Dashes start afresh on each side, as DrawThinLine counts from 0 for each call. Sides of no
    // length are passed over.
    PixelBatch batch(*this);
    for (size_t i = 0; i < points.size(); ++i)
        DrawThinLine(points[i], points[(i + 1) % points.size()], false);
}

void Canvas::DeviceLine(POINT from, POINT to)
{
    if (PenIsThin()) {
        DrawThinLine(from, to, false);
        return;
    }
    cairo_move_to(m_cr, ClampCoordinate(from.x) + 0.5, ClampCoordinate(from.y) + 0.5);
    cairo_line_to(m_cr, ClampCoordinate(to.x) + 0.5, ClampCoordinate(to.y) + 0.5);
    CairoStroke(false);
}

void Canvas::LineTo(int x, int y)
{
    POINT from = m_state.current;
    // The position moves on even if the pen draws nothing or a path is being recorded, since a
    // following LineTo starts from it.
    m_state.current = POINT{x, y};
    POINT a = MapToDevice(from.x, from.y), b = MapToDevice(x, y);
    if (m_pathOpen) {
        if (!m_path->FigureOpen())
            m_path->MoveTo(a.x, a.y);
        m_path->LineTo(b.x, b.y);
        return;
    }
    if (!PenDraws())
        return;
    // The padding allows for the pen reaching beyond the points, caps included. MixLayer must be
    // made before the drawing and live until it is done, as it swaps its layer in meanwhile; it is
    // therefore a named local and not a temporary. The 1 added to the box includes the pixel of
    // the far point.
    const int pad = static_cast<int>(DevicePenWidth()) + 2;
    MixLayer mix(*this, PadRect(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                                     std::max(a.y, b.y) + 1},
                                pad));
    DeviceLine(a, b);
}

void Canvas::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    if (m_pathOpen) {
        POINT a = MapToDevice(points[0].x, points[0].y);
        m_path->MoveTo(a.x, a.y);
        for (int i = 1; i < count; ++i) {
            POINT b = MapToDevice(points[i].x, points[i].y);
            m_path->LineTo(b.x, b.y);
        }
        return;
    }
    if (!PenIsThin() && PenDraws()) {
        // A wide pen joins the segments.
        DevicePath path;
        for (int i = 0; i < count; ++i) {
            POINT d = MapToDevice(points[i].x, points[i].y);
            if (i == 0)
                path.MoveTo(d.x, d.y);
            else
                path.LineTo(d.x, d.y);
        }
        DrawDevicePath(path, false, true);
        return;
    }
    // The thin way borrows MoveTo and LineTo, which change the current position; a polyline must
    // leave it as it was, so it is put back. PolylineTo is the call that moves it.
    POINT saved = m_state.current;
    MoveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        LineTo(points[i].x, points[i].y);
    m_state.current = saved;
}

void Canvas::PolylineTo(const POINT* points, int count)
{
    if (!points || count < 1)
        return;
    // A wide line needs its segments in one path to get proper joins, so the current position is
    // put in front and the whole goes to Polyline. That call does not move the position, hence the
    // assignment after it.
    if (!m_pathOpen && !PenIsThin() && PenDraws()) {
        std::vector<POINT> all{m_state.current};
        all.insert(all.end(), points, points + count);
        Polyline(all.data(), static_cast<int>(all.size()));
        m_state.current = points[count - 1];
        return;
    }
    for (int i = 0; i < count; ++i)
        LineTo(points[i].x, points[i].y);
}

void Canvas::PolyPolyline(const POINT* points, const int* counts, int polylines)
{
    if (!points || !counts)
        return;
    size_t at = 0;
    for (int i = 0; i < polylines; ++i) {
        // A negative count ends the work, but the polylines before it are already drawn. The
        // points must hold as many entries as the counts add up to; nothing here can check that.
        if (counts[i] < 0)
            return;
        Polyline(points + at, counts[i]);
        at += static_cast<size_t>(counts[i]);
    }
}

void Canvas::DeviceRectangle(int left, int top, int right, int bottom)
{
    left = ClampCoordinate(left), top = ClampCoordinate(top), right = ClampCoordinate(right), bottom = ClampCoordinate(bottom);
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    // The interior takes the whole box, and the outline is laid over its edge afterwards, so no
    // gap can open between the two.
    FillRectDevice(RECT{left, top, right, bottom}, m_state.brush);
    if (!PenDraws())
        return;
    if (PenIsThin()) {
        // The right and bottom edges of the box lie outside it, so the outline runs along right -
        // 1 and bottom - 1. The first corner is repeated at the end to close the round.
        POINT corners[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
        std::optional<PixelBatch> batch; // the four sides brought up to date together
        if (!m_pdf)
            batch.emplace(*this);
        for (int i = 0; i < 4; ++i)
            DrawThinLine(corners[i], corners[i + 1], false);
        return;
    }
    double w = std::lround(DevicePenWidth());
    const int band = static_cast<int>(w);
    if (!m_pdf && 2 * band <= right - left && 2 * band <= bottom - top) {
        // The frame is four bands of the pen's width inside the box, as the mitred stroke covers.
        PixelBatch batch(*this);
        const Brush pen = Brush::Solid(m_state.pen.color);
        // Top and bottom take the full width and the sides only the height between them, so no
        // pixel is filled twice: for a 10 x 10 box and a pen of 3 the top is rows 0 to 2, the
        // bottom rows 7 to 9 and the sides rows 3 to 6. The bands are used only where two fit in
        // each direction.
        FillRectDevice(RECT{left, top, right, top + band}, pen);
        FillRectDevice(RECT{left, bottom - band, right, bottom}, pen);
        FillRectDevice(RECT{left, top + band, left + band, bottom - band}, pen);
        FillRectDevice(RECT{right - band, top + band, right, bottom - band}, pen);
        return;
    }
    // A stroke spreads to both sides of its path. The path is therefore drawn in by half the pen's
    // width, and the outer edge of the stroke falls on the box.
    cairo_rectangle(m_cr, left + w / 2, top + w / 2, right - left - w, bottom - top - w);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
    SetSourceColor(m_state.pen.color);
    cairo_set_line_width(m_cr, w);
    cairo_stroke(m_cr);
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    if (m_pathOpen || !m_state.axisAligned) {
        DevicePath path;
        POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        if (m_state.axisAligned) {
            // As the system adds it: the right and bottom edges left out, in the arc direction.
            RECT n = DeviceBox(left, top, right, bottom);
            --n.right;
            --n.bottom;
            POINT dc[4] = {{n.right, n.top}, {n.left, n.top}, {n.left, n.bottom}, {n.right, n.bottom}};
            if (m_state.arcDirection == AD_CLOCKWISE)
                std::swap(dc[0], dc[1]), std::swap(dc[2], dc[3]), std::swap(dc[0], dc[2]);
            path.MoveTo(dc[0].x, dc[0].y);
            for (int i = 1; i < 4; ++i)
                path.LineTo(dc[i].x, dc[i].y);
        } else {
            for (int i = 0; i < 4; ++i) {
                double x, y;
                MapPoint(corners[i].x, corners[i].y, x, y);
                if (i == 0)
                    path.MoveTo(x, y);
                else
                    path.LineTo(x, y);
            }
        }
        path.Close();
        // While a path is open the figure is only recorded; otherwise it is filled and outlined
        // right away. The other shapes make the same choice.
        if (m_pathOpen)
            AppendPath(path);
        else
            DrawDevicePath(path, true, true);
        return;
    }
    RECT d = DeviceBox(left, top, right, bottom);
    const int pad = static_cast<int>(DevicePenWidth()) + 2;
    MixLayer mix(*this, PadRect(d, pad));
    DeviceRectangle(d.left, d.top, d.right, d.bottom);
}

void Canvas::DeviceRoundRect(int left, int top, int right, int bottom, int ew, int eh)
{
    left = ClampCoordinate(left), top = ClampCoordinate(top), right = ClampCoordinate(right), bottom = ClampCoordinate(bottom);
    ew = ClampCoordinate(ew), eh = ClampCoordinate(eh);
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    ew = std::abs(ew);
    eh = std::abs(eh);
    // The corner ellipse cannot be larger than the box, so its radii stop at half of each side;
    // with both at the limit the shape is an ellipse.
    double rx = std::min(ew, right - left) / 2.0, ry = std::min(eh, bottom - top) / 2.0;
    double inset = PenDraws() ? std::max(1.0, static_cast<double>(std::lround(DevicePenWidth()))) / 2.0 : 0.0;
    double l = left + inset, t = top + inset, r = right - inset, b = bottom - inset;
    // Adds a quarter ellipse as a quarter of the unit circle under a scaled matrix. Saving and
    // restoring brings back the matrix but not the path, so the arc stays. A radius of 0 would
    // make a matrix that cannot be inverted and put the context in error, hence the least value of
    // 0.01.
    auto corner = [&](double cx, double cy, double a0) {
        cairo_save(m_cr);
        cairo_translate(m_cr, cx, cy);
        cairo_scale(m_cr, std::max(rx, 0.01), std::max(ry, 0.01));
        cairo_arc(m_cr, 0, 0, 1, a0, a0 + M_PI / 2);
        cairo_restore(m_cr);
    };
    // The four arcs go round clockwise on the screen from the top right. cairo joins the end of
    // one to the start of the next by a line, and these lines are the straight sides.
    auto outline = [&] {
        cairo_new_path(m_cr);
        corner(r - rx, t + ry, -M_PI / 2);
        corner(r - rx, b - ry, 0);
        corner(l + rx, b - ry, M_PI / 2);
        corner(l + rx, t + ry, M_PI);
        cairo_close_path(m_cr);
    };
    if (m_state.brush.style == BS_SOLID && !m_pdf && rx > 0 && ry > 0) {
        // A solid interior row by row: the sides, cut at the corners by their ellipses.
        FillRowsSolid(t, b, m_state.brush.color, [&](double y, double& from, double& to) {
            double d = 0;
            if (y < t + ry)
                d = (t + ry - y) / ry;
            else if (y > b - ry)
                d = (y - (b - ry)) / ry;
            if (d >= 1)
                return false;
            // How far the row is cut in at each end. With both radii 10, a row 4 below the top has
            // d = 0.6, the root is 0.8 and the cut 10 - 8 = 2. Between the corners d is 0 and
            // nothing is cut.
            const double cut = rx - rx * std::sqrt(1 - d * d);
            from = l + cut;
            to = r - cut;
            return true;
        });
        cairo_new_path(m_cr);
    } else {
        outline();
        CairoFillWithBrush();
    }
    if (PenDraws() && PenIsThin() && !m_pdf) {
        // A one-pixel outline: the corners as short lines, joined by the sides.
        cairo_new_path(m_cr);
        // The number of short lines per corner grows with its size, within limits: radii of 10
        // give 8. Large corners stay round and tiny ones still get a bend.
        const int steps = std::clamp(static_cast<int>((rx + ry) * 0.4), 2, 128);
        std::vector<POINT> ring;
        const double centres[4][3] = {{r - rx, t + ry, -M_PI / 2}, {r - rx, b - ry, 0}, {l + rx, b - ry, M_PI / 2},
                                      {l + rx, t + ry, M_PI}};
        for (const auto& c : centres)
            for (int i = 0; i <= steps; ++i) {
                const double a = c[2] + M_PI / 2 * i / steps;
                // Half a pixel is taken off because the arc is measured from pixel edges while the
                // points name whole pixels. The last point of a corner and the first of the next
                // are joined by DrawThinRing, which makes the sides.
                ring.push_back(POINT{static_cast<LONG>(std::lround(c[0] - 0.5 + rx * std::cos(a))),
                                     static_cast<LONG>(std::lround(c[1] - 0.5 + ry * std::sin(a)))});
            }
        DrawThinRing(ring);
        return;
    }
    outline();
    CairoStroke(true);
}

namespace {

constexpr int kMinRingSegments = 8;
constexpr int kMaxRingSegments = 512;

// The cosine and sine of each corner of a ring of the segments round the unit circle, worked out
// once per count in each thread: every one-pixel ellipse of that many segments takes them.
const std::vector<std::pair<double, double>>& UnitRing(int segments)
{
    // One table per thread needs no lock. The outer list has its full size from the start and is
    // not resized here, so a returned reference stays good as long as the thread. Counts must lie
    // between 0 and kMaxRingSegments; DeviceEllipse clamps its own to that range before it asks.
    thread_local std::vector<std::vector<std::pair<double, double>>> rings(kMaxRingSegments + 1);
    std::vector<std::pair<double, double>>& ring = rings[static_cast<size_t>(segments)];
    if (ring.empty()) {
        ring.resize(static_cast<size_t>(segments));
        for (int i = 0; i < segments; ++i) {
            const double a = 2 * M_PI * i / segments;
            ring[static_cast<size_t>(i)] = {std::cos(a), std::sin(a)};
        }
    }
    return ring;
}

} // namespace

void Canvas::DeviceEllipse(int left, int top, int right, int bottom)
{
    left = ClampCoordinate(left), top = ClampCoordinate(top), right = ClampCoordinate(right), bottom = ClampCoordinate(bottom);
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    // The outline's centre runs half a pen's width inside the box. The radii are kept above zero,
    // since they serve as scale factors and one of them as a divisor below.
    double inset = PenDraws() ? std::max(1.0, static_cast<double>(std::lround(DevicePenWidth()))) / 2.0 : 0.0;
    double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    double rx = std::max(0.01, (right - left) / 2.0 - inset), ry = std::max(0.01, (bottom - top) / 2.0 - inset);
    cairo_new_path(m_cr);
    if (m_state.brush.style == BS_SOLID && !m_pdf) {
        // A solid interior is filled row by row: the ellipse's span at each pixel centre.
        FillRowsSolid(cy - ry, cy + ry, m_state.brush.color, [&](double y, double& from, double& to) {
            // The height of the row's centre within the ellipse, from -1 to 1. With a centre of 5,
            // a vertical radius of 5 and a horizontal one of 10, the row at y = 2 has d = -0.6 and
            // reaches 8 to each side. Rows at or beyond the tips have no span.
            const double d = (y - cy) / ry;
            if (std::abs(d) >= 1)
                return false;
            const double half = rx * std::sqrt(1 - d * d);
            from = cx - half;
            to = cx + half;
            return true;
        });
    } else {
        cairo_save(m_cr);
        cairo_translate(m_cr, cx, cy);
        cairo_scale(m_cr, rx, ry);
        cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(m_cr);
        cairo_close_path(m_cr);
        CairoFillWithBrush();
    }
    if (PenDraws() && PenIsThin() && !m_pdf) {
        // A one-pixel outline is a ring of short lines along the ellipse.
        cairo_new_path(m_cr);
        // Longer outlines get more lines: radii of 50 give 120 segments. The limits match the size
        // of the table in UnitRing.
        const int segments = std::clamp(static_cast<int>((rx + ry) * 1.2), kMinRingSegments, kMaxRingSegments);
        const std::vector<std::pair<double, double>>& unit = UnitRing(segments);
        std::vector<POINT> ring(static_cast<size_t>(segments));
        for (int i = 0; i < segments; ++i)
            ring[i] = POINT{static_cast<LONG>(std::lround(cx - 0.5 + rx * unit[i].first)),
                            static_cast<LONG>(std::lround(cy - 0.5 + ry * unit[i].second))};
        DrawThinRing(ring);
        return;
    }
    // The outline is built anew, since the row by row fill makes no path.
    cairo_new_path(m_cr);
    cairo_save(m_cr);
    cairo_translate(m_cr, cx, cy);
    cairo_scale(m_cr, rx, ry);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(m_cr);
    cairo_close_path(m_cr);
    CairoStroke(true);
}

void Canvas::RoundRect(int left, int top, int right, int bottom, int ew, int eh)
{
    if (m_pathOpen || !m_state.axisAligned) {
        ArcPathRoundRect(left, top, right, bottom, ew, eh);
        return;
    }
    RECT d = DeviceBox(left, top, right, bottom);
    // The corner size is a distance, so it is mapped as the difference of two points and the
    // transform's shift drops out. A mirrored axis makes it negative, which DeviceRoundRect evens
    // out.
    POINT e0 = MapToDevice(0, 0), e1 = MapToDevice(ew, eh);
    const int pad = static_cast<int>(DevicePenWidth()) + 2;
    MixLayer mix(*this, PadRect(d, pad));
    DeviceRoundRect(d.left, d.top, d.right, d.bottom, e1.x - e0.x, e1.y - e0.y);
}

void Canvas::Ellipse(int left, int top, int right, int bottom)
{
    if (m_pathOpen || !m_state.axisAligned) {
        DevicePath path;
        ArcPath(path, 4, left, top, right, bottom, 0, 0, 0, 0, false);
        if (m_pathOpen)
            AppendPath(path);
        else
            DrawDevicePath(path, true, true);
        return;
    }
    RECT d = DeviceBox(left, top, right, bottom);
    const int pad = static_cast<int>(DevicePenWidth()) + 2;
    MixLayer mix(*this, PadRect(d, pad));
    DeviceEllipse(d.left, d.top, d.right, d.bottom);
}

void Canvas::DevicePolygon(const POINT* points, int count)
{
    cairo_new_path(m_cr);
    // With no current point, cairo takes the first line as a move, so the loop needs no case for
    // it. The half brings the path to the centres of the pixels.
    for (int i = 0; i < count; ++i)
        cairo_line_to(m_cr, ClampCoordinate(points[i].x) + 0.5, ClampCoordinate(points[i].y) + 0.5);
    cairo_close_path(m_cr);
    CairoFillWithBrush();
    if (PenDraws() && PenIsThin()) {
        cairo_new_path(m_cr);
        std::optional<PixelBatch> batch;
        if (!m_pdf)
            batch.emplace(*this);
        for (int i = 0; i < count; ++i)
            DrawThinLine(points[i], points[(i + 1) % count], false);
        return;
    }
    CairoStroke(true);
}

void Canvas::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    PolyPolygon(points, &count, 1);
}

void Canvas::PolyPolygon(const POINT* points, const int* counts, int polygons)
{
    if (!points || !counts || polygons <= 0)
        return;
    if (polygons == 1 && !m_pathOpen && m_state.identity) {
        if (counts[0] < 2)
            return;
        // Each point counts as one whole pixel, because UnionRects passes over empty rectangles
        // and would otherwise lose it.
        auto pixel = [&](const POINT& p) {
            const POINT d = MapToDevice(p.x, p.y);
            return RECT{d.x, d.y, d.x + 1, d.y + 1};
        };
        RECT box = pixel(points[0]);
        for (int i = 1; i < counts[0]; ++i)
            box = UnionRects(box, pixel(points[i]));
        MixLayer mix(*this, PadRect(box, static_cast<int>(DevicePenWidth()) + 2));
        DevicePolygon(points, counts[0]);
        return;
    }
    // Several polygons go into one path, so that the fill mode decides between them: in alternate
    // mode one lying inside another leaves a hole. The drawing comes after the loop, so a negative
    // count draws nothing at all, unlike in PolyPolyline.
    DevicePath path;
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 0)
            return;
        // A polygon of fewer than two points is left out, but its points are still stepped over,
        // or the next one would start at the wrong place.
        if (counts[i] >= 2) {
            for (int k = 0; k < counts[i]; ++k) {
                POINT d = MapToDevice(points[at + k].x, points[at + k].y);
                if (k == 0)
                    path.MoveTo(d.x, d.y);
                else
                    path.LineTo(d.x, d.y);
            }
            path.Close();
        }
        at += static_cast<size_t>(counts[i]);
    }
    if (m_pathOpen)
        AppendPath(path);
    else
        DrawDevicePath(path, true, true);
}

// ---------------------------------------------------------------- text

LOGFONT Canvas::DeviceFont() const
{
    LOGFONT f = m_state.font;
    if (m_state.identity || !m_state.hasFont)
        return f;
    auto scale = [](LONG v, double s) {
        // A height of 0 asks for the default size and must remain 0. Any other value must not
        // become 0 by rounding, for the same reason: -1 at a scale of 0.1 rounds to 0 and is set
        // back to -1, a tiny font instead of the default one.
        if (v == 0)
            return LONG{0};
        LONG r = static_cast<LONG>(std::lround(std::clamp(v * s, -1e6, 1e6)));
        if (r == 0)
            r = v < 0 ? -1 : 1;
        return r;
    };
    f.lfHeight = scale(f.lfHeight, ScaleY());
    f.lfWidth = scale(f.lfWidth, ScaleX());
    return f;
}

SIZE Canvas::GetTextExtent(std::string_view text)
{
    TextEngine& t = Text();
    PangoRectangle logical;
    pango_layout_get_pixel_extents(t.LineLayout(Cp1252ToUtf8(text)), nullptr, &logical);
    TEXTMETRIC tm = GetTextMetrics();
    // The height is at least that of the font, so that an empty text or one of small letters still
    // gives a full line. Both sizes are in device pixels up to here and are then divided by the
    // scales to become logical; the tiny lower bound avoids dividing by zero.
    SIZE size{logical.width, std::max<LONG>(logical.height, tm.tmHeight)};
    if (!m_state.identity) {
        size.cx = RoundToRange(size.cx / std::max(1e-9, ScaleX()), kLogicalLimit);
        size.cy = RoundToRange(size.cy / std::max(1e-9, ScaleY()), kLogicalLimit);
    }
    return size;
}

TEXTMETRIC Canvas::GetTextMetrics()
{
    TextEngine& t = Text();
    PangoContext* context = pango_layout_get_context(t.layout);
    // The sizes are those of the font scaled to the device and are not turned back into logical
    // units here; GetTextExtent counts on that when it compares heights.
    PangoFontMetrics* m = pango_context_get_metrics(context, t.description, nullptr);
    TEXTMETRIC tm;
    tm.tmAscent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    tm.tmDescent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the cell above the em: a cell of 22 with an em of 18 has 4. It is kept from
    // going negative for fonts whose cell is smaller than the em.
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
    ExtTextOut(x, y, 0, nullptr, text, nullptr);
}

void Canvas::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* advances)
{
    ExtTextOutUtf8(x, y, options, rect, Cp1252ToUtf8(text), advances);
}

void Canvas::ExtTextOutUtf8(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* advances)
{
    // A line longer than this is cut: no line of a page holds more.
    constexpr long kMaxCharacters = 8192;
    std::string utf8(text);
    // The cut is made at the start of a character, so it cannot leave half of a UTF-8 sequence
    // behind.
    if (g_utf8_strlen(utf8.data(), static_cast<gssize>(utf8.size())) > kMaxCharacters)
        utf8.resize(static_cast<size_t>(g_utf8_offset_to_pointer(utf8.data(), kMaxCharacters) - utf8.data()));
    std::vector<int> adv;
    const bool pairs = (options & ETO_PDY) != 0;
    if (advances) {
        // Counted after the cut, and in characters rather than bytes. The caller's array must hold
        // one value for each, or two with ETO_PDY, when every character has a step across and one
        // upwards.
        size_t characters = static_cast<size_t>(g_utf8_strlen(utf8.data(), static_cast<gssize>(utf8.size())));
        adv.assign(advances, advances + characters * (pairs ? 2 : 1));
    }
    // In this mode the current position replaces x and y, and DrawTextRun moves it on past the
    // text.
    if (m_state.textAlign & TA_UPDATECP) {
        x = m_state.current.x;
        y = m_state.current.y;
    }
    double dx, dy;
    MapPoint(x, y, dx, dy);
    DrawTextRun(dx, dy, options, rect, utf8, adv, pairs);
}

// Text is laid out in its own space: device pixels along the line of text, turned by the
// escapement, and in GM_ADVANCED also by the transform (mirrors included). Advances are logical
// units scaled into that space.
void Canvas::DrawTextRun(double x, double y, UINT options, const RECT* rect, const std::string& utf8,
                         const std::vector<int>& advances, bool pairs)
{
    // The background comes first and is laid even for an empty text, so that a call with only a
    // rectangle serves as a fill.
    if (rect && (options & ETO_OPAQUE))
        FillRect(*rect, Brush::Solid(m_state.bkColor));
    if (utf8.empty())
        return;
    TextEngine& t = Text();
    const bool advanced = m_state.graphicsMode == GM_ADVANCED && !m_state.identity;
    // The escapement is given in tenths of a degree: 900 is a quarter turn.
    const double escapement = m_state.hasFont ? m_state.font.lfEscapement / 10.0 : 0.0;
    const bool plain = !advanced && escapement == 0;
    // Advances scale with x in the compatible mode and with the font's own scale when the
    // transform turns the text.
    const double k = m_state.identity ? 1.0 : advanced ? ScaleY() : ScaleX();
    if (plain) {
        // Upright text starts on a whole pixel, so that the same text looks the same wherever it
        // stands. Turned text keeps its fractions, as it does not line up with the pixels anyway.
        x = std::lround(x);
        y = std::lround(y);
    }

    // The characters laid out one by one below may push this line out of the engine's lines.
    PangoLayout* const line = t.LineLayout(utf8);
    g_object_ref(line);
    const std::unique_ptr<PangoLayout, void (*)(PangoLayout*)> lineHeld(
        line, [](PangoLayout* layout) { g_object_unref(layout); });
    PangoRectangle logical;
    pango_layout_get_pixel_extents(line, nullptr, &logical);
    const int baseline = PANGO_PIXELS(pango_layout_get_baseline(line));

    // Where each character starts along the line, when advances or extra spacing place them.
    std::vector<std::string> characters;
    std::vector<std::pair<double, double>> positions;
    double width = logical.width;
    const bool spaced = !advances.empty() || m_state.charExtra != 0;
    if (spaced) {
        const char* p = utf8.data();
        const char* end = p + utf8.size();
        double px = 0, py = 0;
        size_t index = 0;
        while (p < end) {
            const char* next = g_utf8_find_next_char(p, end);
            if (!next)
                next = end;
            characters.emplace_back(p, next);
            positions.emplace_back(px, py);
            double step;
            if (!advances.empty()) {
                // With pairs, the steps across and upwards alternate in the list. A positive
                // second value raises the following characters, and y grows downwards, hence the
                // subtraction. Advances of 10, 12 and 8 at a scale of 2 put the characters at 0,
                // 20 and 44 and make the text 60 wide.
                const size_t i = pairs ? index * 2 : index;
                step = i < advances.size() ? advances[i] * k : 0;
                if (pairs && i + 1 < advances.size())
                    py -= advances[i + 1] * k;
            } else {
                PangoRectangle one;
                // Each character is measured as a text of its own, so pairs that the font would
                // move closer together are not. These layouts go into the same list of kept lines.
                pango_layout_get_pixel_extents(t.LineLayout(characters.back()), nullptr, &one);
                step = one.width + m_state.charExtra * k;
            }
            px += step;
            p = next;
            ++index;
        }
        width = px;
    }

    // The alignment values share bits, TA_CENTER containing TA_RIGHT and TA_BASELINE containing
    // TA_BOTTOM. The bits are therefore cut out with the wider value and compared as a whole;
    // testing single bits would take centred text for right-aligned.
    const UINT h = m_state.textAlign & (TA_CENTER | TA_RIGHT);
    const UINT v = m_state.textAlign & TA_BASELINE;
    double left = h == TA_CENTER ? -width / 2 : h == TA_RIGHT ? -width : 0;
    const double top = v == TA_BASELINE ? -baseline : v == TA_BOTTOM ? -logical.height : 0;
    if (plain && h == TA_CENTER)
        left = -(static_cast<int>(width) / 2); // whole pixels, as plain text has always been placed

    cairo_save(m_cr);
    if (rect && (options & ETO_CLIPPED)) {
        // The corners are mapped one by one and clipped as a path, so a turned rectangle clips
        // along its turned edges. It has to happen before the translation below, since the mapped
        // points are measured from the canvas's origin.
        POINT corners[4] = {{rect->left, rect->top}, {rect->right, rect->top}, {rect->right, rect->bottom}, {rect->left, rect->bottom}};
        for (int i = 0; i < 4; ++i) {
            double cx, cy;
            MapPoint(corners[i].x, corners[i].y, cx, cy);
            cairo_line_to(m_cr, cx, cy);
        }
        cairo_close_path(m_cr);
        cairo_clip(m_cr);
    }
    cairo_translate(m_cr, x, y);
    if (advanced) {
        const XFORM& m = m_state.toDevice;
        // DeviceFont has already enlarged the font by ScaleY, so that factor is taken out of the
        // matrix; otherwise the text would be scaled twice. At an even scale of 2 the matrix
        // becomes 1 in both directions, and only turns, mirrors and uneven scales remain.
        const double s = std::max(1e-9, ScaleY());
        cairo_matrix_t linear;
        cairo_matrix_init(&linear, m.eM11 / s, m.eM12 / s, m.eM21 / s, m.eM22 / s, 0, 0);
        cairo_transform(m_cr, &linear);
    }
    // The escapement turns the text counterclockwise, while cairo's angles run clockwise because y
    // points down, so the sign is changed.
    if (escapement != 0)
        cairo_rotate(m_cr, -escapement * M_PI / 180.0);
    if (m_pathOpen) {
        // Text in a path adds the outlines of its characters.
        cairo_new_path(m_cr);
        // The layouts must learn of the changed matrix before they are used. They share one
        // context, so updating it through the engine's own layout reaches the kept lines too.
        pango_cairo_update_layout(m_cr, t.layout);
        if (spaced) {
            for (size_t i = 0; i < characters.size(); ++i) {
                cairo_move_to(m_cr, left + positions[i].first, top + positions[i].second);
                pango_cairo_layout_path(m_cr, t.LineLayout(characters[i]));
            }
        } else {
            cairo_move_to(m_cr, left, top);
            pango_cairo_layout_path(m_cr, line);
        }
        // cairo gives a copied path in the coordinates in force when it is copied. With the
        // turning taken off and only the origin left, the outline comes out in device coordinates.
        // The flat copy has turned curves into lines, so the loop below meets only moves, lines
        // and closes.
        cairo_identity_matrix(m_cr);
        cairo_translate(m_cr, m_state.origin.x, m_state.origin.y);
        cairo_path_t* outline = cairo_copy_path_flat(m_cr);
        DevicePath figures;
        // An element is a header followed by its points, and the header's length counts both, so
        // it is the distance to the next header.
        for (int i = 0; outline && i < outline->num_data; i += outline->data[i].header.length) {
            const cairo_path_data_t& d = outline->data[i];
            if (d.header.type == CAIRO_PATH_MOVE_TO)
                figures.MoveTo(outline->data[i + 1].point.x - 0.5, outline->data[i + 1].point.y - 0.5);
            else if (d.header.type == CAIRO_PATH_LINE_TO)
                figures.LineTo(outline->data[i + 1].point.x - 0.5, outline->data[i + 1].point.y - 0.5);
            else if (d.header.type == CAIRO_PATH_CLOSE_PATH)
                figures.Close();
        }
        if (outline)
            cairo_path_destroy(outline);
        // The path is not part of what cairo saves, so it must be cleared by hand, or the letters
        // would be drawn with the next shape.
        cairo_new_path(m_cr);
        cairo_restore(m_cr);
        cairo_save(m_cr);
        cairo_identity_matrix(m_cr);
        pango_cairo_update_layout(m_cr, t.layout);
        cairo_restore(m_cr);
        AppendPath(figures);
        return;
    }
    if (m_state.bkMode == OPAQUE) {
        SetSourceColor(m_state.bkColor);
        cairo_rectangle(m_cr, left, top, width, logical.height);
        cairo_fill(m_cr);
    }
    // Smoothing is on just for the letters; the background box above is filled with hard edges.
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GRAY);
    SetSourceColor(m_state.textColor);
    if (!plain)
        pango_cairo_update_layout(m_cr, t.layout);
    if (spaced) {
        for (size_t i = 0; i < characters.size(); ++i)
            ShowLayout(m_cr, t.LineLayout(characters[i]), left + positions[i].first, top + positions[i].second);
    } else {
        ShowLayout(m_cr, line, left, top);
    }
    cairo_new_path(m_cr);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_restore(m_cr);
    if (!plain) {
        // Back to the canvas's own settings for the next plain text.
        cairo_save(m_cr);
        cairo_identity_matrix(m_cr);
        pango_cairo_update_layout(m_cr, t.layout);
        cairo_restore(m_cr);
    }

    if (m_state.textAlign & TA_UPDATECP) {
        // The width is divided by the scale used for the advances, which gives the distance back
        // in logical units. A mirrored x axis runs the other way on the page, so the sign changes
        // with it. The sum is taken in 64 bits and bounded, as the position may already be near
        // the limit.
        const double moved = width / std::max(1e-9, k);
        m_state.current.x = ClampToRange(int64_t{m_state.current.x} + RoundToRange(m_state.toDevice.eM11 < 0 ? -moved : moved, kLogicalLimit),
                                         std::numeric_limits<int>::max());
    }
}

int Canvas::DrawText(std::string_view text, RECT* rect, UINT format)
{
    if (!rect)
        return 0;
    // Sets up the font before the text is laid out, and keeps the mapping to the device in step
    // with DeviceFont.
    TextEngine& t = Text();
    size_t mnemonic = std::string::npos;
    std::string bytes = (format & DT_NOPREFIX) ? std::string(text) : StripPrefixes(text, mnemonic);
    // Line ends become spaces one for one, so the place of the mnemonic found before stays right.
    if (format & DT_SINGLELINE)
        std::replace_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // Laid out in device pixels over the mapped rectangle.
    // A box from outside numbers may span the whole int range; the device range keeps its sizes,
    // and the layout's width in Pango units, within an int.
    RECT d{ClampDevice(rect->left), ClampDevice(rect->top), ClampDevice(rect->right), ClampDevice(rect->bottom)};
    if (!m_state.identity) {
        d = MapRect(rect->left, rect->top, rect->right, rect->bottom);
        d = RECT{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right), std::max(d.top, d.bottom)};
    }
    int width = d.right - d.left;
    // A layout's width is an int in Pango units, 1024 to a pixel, so the pixels are bounded to
    // 2,097,151 before the multiplication.
    const int layoutWidth = std::min(width, std::numeric_limits<int>::max() / PANGO_SCALE) * PANGO_SCALE;
    TextEngine::Shape shape;
    // Wrapping needs a real width; a box without one, and a single line, leave the text unwrapped.
    // An ellipsis also sets the width, since Pango must know where to cut.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && width > 0)
        shape.width = layoutWidth;
    if ((format & DT_END_ELLIPSIS) && width > 0) {
        shape.width = layoutWidth;
        shape.ellipsize = PANGO_ELLIPSIZE_END;
    }
    if (shape.width > 0)
        shape.alignment = (format & DT_CENTER) ? PANGO_ALIGN_CENTER : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
    PangoLayout* const layout = t.LineLayout(Cp1252ToUtf8(bytes), shape);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    int textWidth = logical.width, textHeight = logical.height;
    if (format & DT_CALCRECT) {
        // Only the right and bottom edges are changed and nothing is drawn. The measured pixels
        // are turned back into logical units first, as the rectangle belongs to the caller.
        const int logicalWidth = m_state.identity ? textWidth : RoundToRange(textWidth / std::max(1e-9, ScaleX()), kLogicalLimit);
        const int logicalHeight = m_state.identity ? textHeight : RoundToRange(textHeight / std::max(1e-9, ScaleY()), kLogicalLimit);
        rect->right = ClampToRange(int64_t{rect->left} + logicalWidth, std::numeric_limits<int>::max());
        rect->bottom = ClampToRange(int64_t{rect->top} + logicalHeight, std::numeric_limits<int>::max());
        return logicalHeight;
    }
    int x = d.left, y = d.top;
    // Without a width Pango has nothing to align within, so the text is placed by hand. With one,
    // the alignment is already in the layout and x stays at the box's left edge.
    if (shape.width <= 0) {
        if (format & DT_CENTER)
            x = d.left + (width - textWidth) / 2;
        else if (format & DT_RIGHT)
            x = d.right - textWidth;
    }
    if (format & DT_SINGLELINE) {
        // The vertical placement counts for a single line only; wrapped text begins at the top. In
        // a box 30 high a line of 16 starts 7 pixels down.
        if (format & DT_VCENTER)
            y = d.top + (d.bottom - d.top - textHeight) / 2;
        else if (format & DT_BOTTOM)
            y = d.bottom - textHeight;
    }
    cairo_save(m_cr);
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(m_cr, d.left, d.top, d.right - d.left, d.bottom - d.top);
        cairo_clip(m_cr);
    }
    if (m_state.bkMode == OPAQUE) {
        SetSourceColor(m_state.bkColor);
        // Within a layout that has a width, aligned text may begin some way in; logical.x moves
        // the background box to where the letters are.
        cairo_rectangle(m_cr, x + logical.x, y, textWidth, textHeight);
        cairo_fill(m_cr);
    }
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GRAY);
    SetSourceColor(m_state.textColor);
    cairo_move_to(m_cr, x, y);
    pango_cairo_show_layout(m_cr, layout);
    if (mnemonic != std::string::npos) {
        // The mnemonic's character gets a one-pixel line in the text's colour just under the
        // baseline of its line, as the system draws it.
        const int index = static_cast<int>(Cp1252ToUtf8(std::string_view(bytes).substr(0, mnemonic)).size());
        PangoRectangle place;
        pango_layout_index_to_pos(layout, index, &place);
        int lineNumber = 0, lineX = 0;
        pango_layout_index_to_line_x(layout, index, FALSE, &lineNumber, &lineX);
        PangoLayoutIter* lines = pango_layout_get_iter(layout);
        // Wrapped text may have the character in a later line, so the iterator is moved to that
        // line before its baseline is read.
        for (int i = 0; i < lineNumber; ++i)
            if (!pango_layout_iter_next_line(lines))
                break;
        const int baseline = PANGO_PIXELS(pango_layout_iter_get_baseline(lines));
        pango_layout_iter_free(lines);
        // Pango gives a negative width for a character in right-to-left text, so the smaller and
        // the larger end are taken. A character without width still gets a line of one pixel.
        const int left = x + PANGO_PIXELS(std::min(place.x, place.x + place.width));
        const int right = x + PANGO_PIXELS(std::max(place.x, place.x + place.width));
        cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
        cairo_rectangle(m_cr, left, y + baseline + 1, std::max(1, right - left), 1);
        cairo_fill(m_cr);
    }
    cairo_new_path(m_cr);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_restore(m_cr);
    return m_state.identity ? textHeight : RoundToRange(textHeight / std::max(1e-9, ScaleY()), kLogicalLimit);
}

// ---------------------------------------------------------------- pictures

namespace {

void DrawSurface(cairo_t* cr, cairo_surface_t* source, int x, int y, int width, int height, int srcX,
                 int srcY, int srcWidth, int srcHeight, bool smooth, int opacity)
{
    // A negative width or height is allowed and mirrors the picture, because the scale below turns
    // negative with it. Zero must be kept out: a scale of 0 puts the context in error.
    if (width == 0 || height == 0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    cairo_save(cr);
    // The edges are sorted and bounded for the clip. Without the clip the picture would run on
    // past its box, since the source is set to repeat its border pixels outwards.
    const double l = std::clamp(std::min<double>(x, double(x) + width), -4.0e6, 4.0e6);
    const double t = std::clamp(std::min<double>(y, double(y) + height), -4.0e6, 4.0e6);
    const double r = std::clamp(std::max<double>(x, double(x) + width), -4.0e6, 4.0e6);
    const double b = std::clamp(std::max<double>(y, double(y) + height), -4.0e6, 4.0e6);
    cairo_rectangle(cr, l, t, r - l, b - t);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / srcWidth, static_cast<double>(height) / srcHeight);
    // The surface is shifted so that the wanted source corner falls on the destination's corner.
    // The shift is in source pixels, as the scale is already in force. When the source cannot be
    // set, the restore has to balance the save above.
    if (!SetSourceSurface(cr, source, -srcX, -srcY)) {
        cairo_restore(cr);
        return;
    }
    cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // At the border the smooth filter would mix in see-through pixels from outside and fade the
    // edges; repeating the border pixel avoids that.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    if (opacity >= 255)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, std::max(0, opacity) / 255.0);
    cairo_restore(cr);
}

} // namespace

// Paints a surface over a logical rectangle: mapped to whole device pixels when the mapping
// keeps rectangles upright, or drawn through the transform when it turns them.
void Canvas::PaintSurface(cairo_t* cr, cairo_surface_t* source, int x, int y, int width, int height, int srcX,
                          int srcY, int srcWidth, int srcHeight, int opacity)
{
    const bool smooth = m_state.stretchMode == HALFTONE;
    if (m_state.identity) {
        DrawSurface(cr, source, x, y, width, height, srcX, srcY, srcWidth, srcHeight, smooth, opacity);
        return;
    }
    if (m_state.axisAligned) {
        // The far corner is mapped rather than the size, so neighbouring pictures that share an
        // edge in logical units share it in pixels as well. A mirrored axis gives a negative size,
        // which DrawSurface accepts.
        RECT d = MapRect(x, y, ClampToRange(int64_t{x} + width, kLogicalLimit), ClampToRange(int64_t{y} + height, kLogicalLimit));
        DrawSurface(cr, source, d.left, d.top, d.right - d.left, d.bottom - d.top, srcX, srcY, srcWidth, srcHeight,
                    smooth, opacity);
        return;
    }
    const XFORM& m = m_state.toDevice;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.eM11, m.eM12, m.eM21, m.eM22, m.eDx, m.eDy);
    cairo_save(cr);
    cairo_transform(cr, &matrix);
    DrawSurface(cr, source, x, y, width, height, srcX, srcY, srcWidth, srcHeight, smooth, opacity);
    cairo_restore(cr);
}

RECT Canvas::MappedBox(int x, int y, int width, int height) const
{
    // Added as doubles, because x + width may not fit in an int. The box goes outwards to whole
    // pixels, so that it covers the turned shape completely.
    const double right = static_cast<double>(x) + width, bottom = static_cast<double>(y) + height;
    double xs[4], ys[4];
    MapPoint(x, y, xs[0], ys[0]);
    MapPoint(right, y, xs[1], ys[1]);
    MapPoint(x, bottom, xs[2], ys[2]);
    MapPoint(right, bottom, xs[3], ys[3]);
    // Corners all far to one side still give a box in the device range.
    auto lo = [](const double* v) { return RoundDevice(std::floor(*std::min_element(v, v + 4))); };
    auto hi = [](const double* v) { return RoundDevice(std::ceil(*std::max_element(v, v + 4))); };
    return RECT{lo(xs), lo(ys), hi(xs), hi(ys)};
}

void Canvas::DrawImage(const PixelImage& image, int x, int y, int width, int height, int srcX, int srcY,
                       int srcWidth, int srcHeight, DWORD rop, int opacity)
{
    if (image.Width() <= 0 || image.Height() <= 0)
        return;
    // Only the part of the picture that exists is read.
    int sx0 = std::clamp(srcX, 0, image.Width()), sy0 = std::clamp(srcY, 0, image.Height());
    int sx1 = static_cast<int>(std::clamp<int64_t>(int64_t{srcX} + srcWidth, 0, image.Width()));
    int sy1 = static_cast<int>(std::clamp<int64_t>(int64_t{srcY} + srcHeight, 0, image.Height()));
    if (sx1 <= sx0 || sy1 <= sy0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    double fx = static_cast<double>(width) / srcWidth, fy = static_cast<double>(height) / srcHeight;
    // The destination of the part that exists, its ends in the logical range.
    const double left = x + std::round((sx0 - srcX) * fx), top = y + std::round((sy0 - srcY) * fy);
    const int dx = RoundToRange(left, kLogicalLimit), dy = RoundToRange(top, kLogicalLimit);
    const int dw = RoundToRange(left + std::round((sx1 - sx0) * fx), kLogicalLimit) - dx;
    const int dh = RoundToRange(top + std::round((sy1 - sy0) * fy), kLogicalLimit) - dy;
    if (rop == SRCCOPY && opacity >= 255 && !m_pdf && m_state.axisAligned && m_state.stretchMode != HALFTONE) {
        // Upright pictures take the nearest source pixel for each device pixel, written
        // straight into the surface: the common case of every DIB a page or metafile draws.
        const RECT d = MapRect(dx, dy, dx + dw, dy + dh);
        // These may be negative for a mirrored mapping; the steps ux and uy then carry the same
        // sign, and only the box is sorted.
        const int w = d.right - d.left, h = d.bottom - d.top;
        if (w == 0 || h == 0)
            return;
        const RECT box{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right),
                       std::max(d.top, d.bottom)};
        const double ux = static_cast<double>(sx1 - sx0) / w, uy = static_cast<double>(sy1 - sy0) / h;
        // The source column of every device column of the box, worked out once for all rows.
        const RECT seen = IntersectRects(box, OffsetRectBy(m_state.clip, -m_state.origin.x, -m_state.origin.y));
        if (IsRectEmpty(seen))
            return;
        std::vector<int> columns(static_cast<size_t>(seen.right - seen.left));
        // The middle of each device pixel decides. Two source columns over four pixels have a step
        // of 0.5: the middles give 0.25, 0.75, 1.25 and 1.75, so columns 0, 0, 1 and 1. The clamp
        // catches rounding at the ends.
        for (int col = seen.left; col < seen.right; ++col)
            columns[static_cast<size_t>(col - seen.left)] =
                std::clamp(sx0 + static_cast<int>(std::floor((col + 0.5 - d.left) * ux)), sx0, sx1 - 1);
        PixelBatch batch(*this);
        uint8_t* data = Data();
        const int stride = Stride();
        // A span that takes the same source row as the span just above it, when that one was
        // wholly opaque, is a copy of it: a picture drawn larger repeats each of its rows.
        int lastY = INT_MIN, lastA = 0, lastB = 0, lastV = -1;
        bool lastOpaque = false;
        ForEachVisibleSpan(OffsetRectBy(box, m_state.origin.x, m_state.origin.y), [&](int sy, int a, int b) {
            const int row = sy - m_state.origin.y;
            const int v = std::clamp(sy0 + static_cast<int>(std::floor((row + 0.5 - d.top) * uy)), sy0, sy1 - 1);
            auto* to = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(sy) * stride);
            const bool repeat = lastOpaque && sy == lastY + 1 && a == lastA && b == lastB && v == lastV;
            // Updated before the early return, so that a run of equal rows can go on being copied,
            // each from the one above it.
            lastY = sy, lastA = a, lastB = b, lastV = v;
            if (repeat) {
                std::memcpy(to + a, data + static_cast<size_t>(sy - 1) * stride + static_cast<size_t>(a) * 4,
                            static_cast<size_t>(b - a) * 4);
                return;
            }
            lastOpaque = true;
            const uint32_t* from = image.Row(v);
            // The table starts at the first visible column, so the span's start, taken back from
            // surface to device pixels, is counted from there.
            const int* column = columns.data() + (a - m_state.origin.x - seen.left);
            for (int sx = a; sx < b; ++sx) {
                const uint32_t p = from[*column++];
                const uint32_t alpha = p >> 24;
                if (alpha == 0xFF) {
                    to[sx] = p;
                    continue;
                }
                // A row that let the canvas show through holds colours of what lay beneath it and
                // must not be copied to the next row.
                lastOpaque = false;
                if (alpha) {
                    // Premultiplied source over the destination, which may itself be see-through.
                    const uint32_t q = to[sx], keep = 255 - alpha;
                    auto channel = [&](int shift) {
                        // The source is already multiplied by its alpha, so it is added as it is
                        // and only the canvas is weakened. With alpha 128, a source of 64 over 200
                        // gives 64 + 200 * 127 / 255 = 163. The bound keeps a channel larger than
                        // its alpha from running over into its neighbour.
                        return std::min<uint32_t>(255, ((p >> shift) & 0xFF) + ((q >> shift) & 0xFF) * keep / 255) << shift;
                    };
                    to[sx] = channel(24) | channel(16) | channel(8) | channel(0);
                }
            }
        });
        return;
    }
    // cairo reads the picture where it lies; one wider than cairo takes is not drawn this way.
    const CairoSurface s = MakeImageSurfaceOver(reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(image.Data())),
                                                CAIRO_FORMAT_ARGB32, image.Width(), image.Height(), image.Width() * 4);
    if (!s)
        return;
    // On a PDF the raster operation cannot be carried out, since there are no pixels to read back,
    // so the picture is drawn plainly.
    if (rop == SRCCOPY || m_pdf) {
        PaintSurface(m_cr, s.get(), dx, dy, dw, dh, sx0, sy0, sx1 - sx0, sy1 - sy0, opacity);
    } else {
        RECT box = MappedBox(dx, dy, dw, dh);
        // The picture is first drawn alone on the cleared layer and then combined with the canvas
        // by CombineRaster within its box. The opacity does not count here: the picture goes onto
        // the layer at full strength.
        cairo_t* layer = Layer();
        ClearLayer(IntersectRects(OffsetRectBy(box, m_state.origin.x, m_state.origin.y), m_state.clip));
        PaintSurface(layer, s.get(), dx, dy, dw, dh, sx0, sy0, sx1 - sx0, sy1 - sy0, 255);
        CombineRaster(box, rop, true);
    }
}

void Canvas::DrawImage(const PixelImage& image, int x, int y)
{
    DrawImage(image, x, y, image.Width(), image.Height(), 0, 0, image.Width(), image.Height());
}

void Canvas::BitBlt(int x, int y, int width, int height, const Canvas& source, int srcX, int srcY, DWORD rop)
{
    StretchBlt(x, y, width, height, source, srcX, srcY, width, height, rop);
}

void Canvas::StretchBlt(int x, int y, int width, int height, const Canvas& source, int srcX, int srcY,
                        int srcWidth, int srcHeight, DWORD rop)
{
    // The third byte of a raster operation is its code, the table of results for pattern, source
    // and destination. If the source has no part in it, the call is a pattern fill and the source
    // canvas is not even looked at.
    const unsigned code = (rop >> 16) & 0xFF;
    if (!RopUsesSource(code)) {
        PatBlt(x, y, width, height, rop);
        return;
    }
    if (source.m_pdf || !source.IsValid())
        return;
    source.Flush();
    // Only the source's origin is added. Its transform is not applied, so srcX and srcY count as
    // its device pixels.
    const int sx = srcX + source.m_state.origin.x, sy = srcY + source.m_state.origin.y;
    if (rop == SRCCOPY || m_pdf) {
        cairo_save(m_cr);
        // The source replaces the pixels instead of being blended over them. The operator would
        // stay in force, so save and restore limit it to this call.
        cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
        PaintSurface(m_cr, source.m_surface, x, y, width, height, sx, sy, srcWidth, srcHeight, 255);
        cairo_restore(m_cr);
        return;
    }
    RECT box = MappedBox(x, y, width, height);
    cairo_t* layer = Layer();
    ClearLayer(IntersectRects(OffsetRectBy(box, m_state.origin.x, m_state.origin.y), m_state.clip));
    PaintSurface(layer, source.m_surface, x, y, width, height, sx, sy, srcWidth, srcHeight, 255);
    CombineRaster(box, rop, true);
}

// ---------------------------------------------------------------- pages

void Canvas::StartPage()
{
    if (!m_pdf) {
        // An image page is made white all over, whatever clip and origin are set, and these are
        // back in force afterwards. A PDF page starts empty and needs no paint.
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
    // Pages are counted for both kinds. For a PDF, showing the page sends it to the file and
    // begins a new one.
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
    // The leak checker finds this function by its exact name, so it must keep C linkage. Each line
    // names a library, and a leak whose call stack passes through it is left out of the report.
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
