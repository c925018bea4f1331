/*
 * Lays a formatted document out with Pango and paints it through cairo. The constructor runs the
 * paragraphs through Column, which hands table paragraphs to Table, framed ones to Frame and the
 * others to Paragraph; Table and Frame call Column again for their contents, and Place moves
 * finished boxes to their spot. Flat lists of boxes and lines are then built in document order,
 * which carets, clicks and line movement search. Painting walks the same boxes against a clip
 * rectangle. Pango layouts are shared through a cache per thread, so none may be altered once
 * made.
 */
#include "objects/text/TerLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <compare>
#include <list>
#include <map>
#include <mutex>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "objects/text/TerCodePage.h"
#include "objects/text/TerEdit.h"
#include "objects/text/TerRead.h"
#include "platform/ByteOrder.h"
#include "platform/Canvas.h"

namespace {

// Pixel values a layout holds: beyond them a damaged document only wastes time and memory.
constexpr int64_t kMostPixels = 100000;
// Heights are summed in 64 bits and cut to this, 67,108,864 pixels, before they are stored in an
// int.
constexpr int64_t kMostLayoutHeight = 1 << 26;
// Column opens no table deeper than this, which bounds the recursion between Column and Table.
constexpr size_t kMostNesting = 8;
constexpr int kDefaultTabPixels = 48; // 720 twips
// Default tab stops are added only while a paragraph has fewer stops than this.
constexpr int kMostTabStops = 200;
constexpr size_t kMostUnwrappedTabs = 1000;
// Pango makes an item of every tab and shapes each on its own, which costs more than all the
// rest of a paragraph's text: past this many tabs in one paragraph, far more than a page shows,
// a tab is laid as a space.
constexpr size_t kMostTabs = 4096;
// A layout that only tells whether the text is taller than a height lays out so many characters
// of a longer paragraph first.
constexpr int kMostProbeCharacters = 16384;
// Counts different descriptions, not formats: formats of equal face, size, weight and slant share
// one.
constexpr size_t kMostFontDescriptions = 128;
// Past this many runs Paragraph stretches the last run over the rest of the text.
constexpr size_t kMostRuns = 1000;
constexpr int kLongestWord = 500;
// The paragraph layouts a thread keeps: paragraphs of up to so many bytes, so many in all.
constexpr size_t kMostCachedBytes = 8192;
constexpr size_t kMostCachedLayouts = 4096;
// Keys hold the paragraph's whole text, so the cache is bounded by their bytes as well as by its
// number of layouts.
constexpr size_t kMostCachedKeyBytes = size_t{1} << 20;

// Guards g_metafilePainter. Readers copy the painter under the lock and call the copy after
// letting go, so a painter may itself ask for the painter without a deadlock.
std::mutex g_painterMutex;
TerMetafilePainter g_metafilePainter;

// Sums are made in 64 bits and brought into an int here; the bounds must therefore fit an int,
// with lo not above hi.
int Clamp(int64_t v, int64_t lo, int64_t hi)
{
    return static_cast<int>(std::clamp(v, lo, hi));
}

int Px(int64_t twips)
{
    return TerTwipsToPixels(twips);
}

// One pango context per thread: fonts come from fontconfig, sizes count at 96 dots an inch.
PangoContext* EngineContext()
{
    struct Holder {
        PangoContext* context = nullptr;
        Holder()
        {
            // The default font map belongs to Pango and is not released here; the context made
            // from it is, in the destructor.
            PangoFontMap* map = pango_cairo_font_map_get_default();
            context = pango_font_map_create_context(map);
            pango_cairo_context_set_resolution(context, 96.0);
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            // Hinted metrics round glyph advances to whole pixels.
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
            pango_cairo_context_set_font_options(context, options);
            cairo_font_options_destroy(options);
        }
        ~Holder()
        {
            if (context)
                g_object_unref(context);
        }
    };
    thread_local Holder holder;
    return holder.context;
}

// The automatic colour becomes black; of any other value only the three colour bytes are kept.
COLORREF TextColorOf(int32_t color)
{
    return color == TER_AUTO_COLOR ? RGB(0, 0, 0) : static_cast<COLORREF>(color) & 0xFFFFFF;
}

// White counts as no background, so nothing is painted over what lies behind the text. A value
// with any bit in its top byte is not taken for a colour either.
bool IsBackground(int32_t color)
{
    return color != TER_WHITE && color != TER_AUTO_COLOR && (static_cast<uint32_t>(color) & 0xFF000000) == 0;
}

void SetSource(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Picks the family name for Pango in UTF-8. An empty first name falls back to a second field of
// the format, and when that is empty too, or the name is one of the Windows dialog faces,
// Liberation Sans is used.
std::string FaceOf(const TerCharFormat& format)
{
    std::string face = format.FaceName();
    if (face.empty())
        face = format.Text(8, 31);
    if (face.empty() || face == "System" || face == "MS Sans Serif" || face == "MS Shell Dlg")
        return "Liberation Sans";
    // Latin-1 faces: the bytes of a face name are Windows-1252.
    std::string utf8;
    for (unsigned char c : face)
        AppendUtf8(utf8, c < 0x80 ? c : CodePageByteToUnicode(c, 1252));
    return utf8;
}

// Returns 0 when the text does not end in one of these four marks. Paragraph takes one character
// off the text to lay out only for a mark returned here.
uint8_t FinalMarkOf(const TerParagraph& para)
{
    const uint8_t c = para.LastChar();
    return c == TER_PARA_CHAR || c == TER_CELL_CHAR || c == TER_SECT_CHAR || c == TER_PAGE_CHAR ? c : 0;
}

// Takes the largest value that still fits again and again. The pairs such as cm and iv stand in
// the table as values of their own, so 1994 gives m, cm, xc, iv. Numbers outside 1 to 3999 are
// pulled to the nearer end.
std::string RomanNumber(int n, bool upper)
{
    static const std::pair<int, const char*> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                        {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                        {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
    std::string out;
    n = std::clamp(n, 1, 3999);
    for (const auto& [value, text] : parts) {
        while (n >= value) {
            out += text;
            n -= value;
        }
    }
    if (upper)
        std::transform(out.begin(), out.end(), out.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

std::string NumberText(int n, int style)
{
    switch (style) {
    case 1:
    case 2: {
        std::string out;
        // 18278 is ZZZ, the last number of three letters (26 + 676 + 17576).
        n = std::clamp(n, 1, 18278);
        while (n > 0) {
            // These letters have no zero, so one is taken off before each division: 28 becomes 27,
            // which gives B and leaves 1, which gives A, together AB.
            --n;
            out.insert(out.begin(), static_cast<char>((style == 1 ? 'A' : 'a') + n % 26));
            n /= 26;
        }
        return out;
    }
    case 3: return RomanNumber(n, true);
    case 4: return RomanNumber(n, false);
    default: return std::to_string(n);
    }
}

// The size of a picture as the text shows it, in pixels.
SIZE PictureSize(const TerFontEntry& entry)
{
    const TerCharFormat& f = entry.format;
    int64_t w = entry.displayWidth > 0 ? Px(entry.displayWidth) : 0;
    int64_t h = entry.displayHeight > 0 ? Px(entry.displayHeight) : 0;
    // The size set for display wins. A side that has none comes from the picture itself: pixels
    // from a bitmap's header, twips from a metafile's format.
    if (w <= 0 || h <= 0) {
        if (f.PictureKind() == TER_PICT_DIB && entry.imageInfo.size() >= 12) {
            const uint32_t header = platform::ReadLittleEndian32(entry.imageInfo.data());
            int64_t dw = 0, dh = 0;
            // The 12-byte bitmap header stores its sides as 16-bit numbers at bytes 4 and 6; the
            // longer headers store 32-bit ones at 4 and 8.
            if (header == 12) {
                dw = platform::ReadLittleEndian16(entry.imageInfo.data() + 4);
                dh = platform::ReadLittleEndian16(entry.imageInfo.data() + 6);
            } else if (entry.imageInfo.size() >= 12) {
                dw = static_cast<int32_t>(platform::ReadLittleEndian32(entry.imageInfo.data() + 4));
                dh = static_cast<int32_t>(platform::ReadLittleEndian32(entry.imageInfo.data() + 8));
            }
            // A bitmap stored from the top down has a negative height, so only the magnitude
            // counts.
            w = w > 0 ? w : std::llabs(dw);
            h = h > 0 ? h : std::llabs(dh);
        } else if (f.PictureKind() == TER_PICT_METAFILE || f.PictureKind() == TER_PICT_ENHMETAFILE) {
            w = w > 0 ? w : Px(f.PictureWidth());
            h = h > 0 ? h : Px(f.PictureHeight());
        }
    }
    // A picture that tells no size still gets a place: 100 by 20 pixels for a form field, 32 by 32
    // for the others.
    if (w <= 0)
        w = f.PictureKind() == TER_PICT_CONTROL ? 100 : 32;
    if (h <= 0)
        h = f.PictureKind() == TER_PICT_CONTROL ? 20 : 32;
    // At most 4000 a side, so the size also fits an int once Paragraph multiplies it by
    // PANGO_SCALE.
    return SIZE{Clamp(w, 1, 4000), Clamp(h, 1, 4000)};
}

// Where a picture or a tab stands is found once, as the paragraph is laid out: its line, and its
// left and right edges in pango units from the layout's left.
struct PictureRun {
    // Byte offset in the layout's UTF-8 text. The list is filled in rising order, which the binary
    // search in PlaceTabsAndPictures needs.
    int byteIndex = 0;
    int entry = 0;
    SIZE size{};
    // Stays -1 for a picture that no laid-out line holds; painting passes over those.
    int line = -1;
    int left = 0;
};

struct LeaderRun {
    int byteIndex = 0;
    // 0 means no leader. Tabs left with 0 are removed at the end of Paragraph, so painting meets
    // only those that draw something.
    uint8_t leader = 0;
    int format = 0;
    int line = -1;
    int left = 0, right = 0;
};

struct LineBox {
    PangoLayoutLine* line = nullptr; // owned by the paragraph's layout
    int top = 0;                     // from the paragraph box's top
    int height = 0;                  // the line's pitch
    int baseline = 0;                // from the paragraph box's top
    int x = 0;                       // pango units from the layout's left
    int startByte = 0;
    int endByte = 0;
};

struct ParaBox {
    int paragraph = 0;
    int start = 0;   // absolute position of the paragraph
    int length = 0;  // its characters, mark included
    int visibleEnd = 0; // offset of the mark (or the length): where its last caret stands
    int x = 0, y = 0, width = 0, height = 0; // relative to the container, then absolute
    int layoutX = 0; // the pango layout's left, from the box's left
    PangoLayout* layout = nullptr;
    std::vector<int> byteOfChar; // per offset (and one past the end)
    std::vector<int> charAtByte; // per byte of the layout's text (and one past the end)
    // Bytes of the bullet or number in front of the text. They belong to no character: a click on
    // them gives the paragraph's first offset.
    int prefixBytes = 0;
    std::vector<LineBox> lines;
    std::vector<PictureRun> pictures;
    std::vector<LeaderRun> leaders;
    std::vector<std::pair<int, int>> boxedRuns; // byte ranges with a character border
    int textLeft = 0, textRight = 0, textTop = 0, textBottom = 0; // the paragraph's own area
    COLORREF background = 0;
    bool hasBackground = false;
    int32_t borders = 0;
    bool partial = false; // only the start of the paragraph's text is laid out

    ParaBox() = default;
    // Not copyable, because the box owns one reference to its layout and its lines point into that
    // layout.
    ParaBox(const ParaBox&) = delete;
    ParaBox& operator=(const ParaBox&) = delete;
    ~ParaBox()
    {
        if (layout)
            g_object_unref(layout);
    }
};

// Declared ahead because the types are recursive: a table holds cells, a cell holds blocks, and a
// block may hold a table.
struct TableBox;

// Exactly one of the two pointers is set in a block that Column puts in its list.
struct Block {
    std::unique_ptr<ParaBox> para;
    std::unique_ptr<TableBox> table;
};

struct CellBox {
    int32_t cell = 0;
    // Half-open: end is one past the cell's last paragraph.
    int first = 0, end = 0; // its paragraphs
    int x = 0, y = 0, width = 0, height = 0;
    int pad = 0;
    int contentHeight = 0;
    int contentTop = 0; // where its content starts, from the cell's top
    std::vector<Block> blocks;
    COLORREF back = 0;
    bool hasBack = false;
    int borders[4] = {}; // top, bottom, left, right
    COLORREF borderColors[4] = {};
    int valign = 0;      // 0 top, 1 centre, 2 bottom
    // A cell whose place a spanning cell takes: it adds nothing to its row's height and is not
    // painted.
    bool continuation = false;
    int rowSpan = 1;
};

// y counts from the table's top, and so do the cells' places, while the paragraph boxes inside the
// cells are moved to places in the whole layout.
struct RowBox {
    int32_t row = 0;
    int y = 0, height = 0;
    std::vector<CellBox> cells;
};

struct TableBox {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<RowBox> rows;
};

struct FrameBox {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<Block> blocks;
    COLORREF fill = 0;
    bool filled = false;
    // 0 draws no outline; Frame gives one only to lines, rectangles and text boxes.
    int outline = 0;
    COLORREF outlineColor = 0;
    int kind = 0; // 0 text, 1 line, 2 rectangle
};

// Draws straight on the canvas's cairo context in the canvas's logical coordinates, and gives
// the context back as the canvas keeps it.
class CairoScope {
public:
    explicit CairoScope(platform::Canvas& canvas) : m_cr(canvas.NativeContext())
    {
        // Saved before the transform is added and restored in the destructor, so scopes must end
        // in reverse order of their start, as block scope sees to.
        cairo_save(m_cr);
        const XFORM m = canvas.GetLogicalToDevice();
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, m.eM11, m.eM12, m.eM21, m.eM22, m.eDx, m.eDy);
        cairo_transform(m_cr, &matrix);
    }
    ~CairoScope() { cairo_restore(m_cr); }
    CairoScope(const CairoScope&) = delete;
    CairoScope& operator=(const CairoScope&) = delete;
    cairo_t* operator*() const { return m_cr; }

private:
    cairo_t* m_cr;
};

// The pango layouts of the paragraphs this thread laid out lately, by everything that pango
// took to make each; the least recently used go first. A layout is never changed once made, so
// every box that shows such a paragraph holds a reference to the one layout.
class ParagraphLayouts {
public:
    ParagraphLayouts() = default;
    ParagraphLayouts(const ParagraphLayouts&) = delete;
    ParagraphLayouts& operator=(const ParagraphLayouts&) = delete;
    ~ParagraphLayouts()
    {
        for (auto& [key, layout] : m_order)
            g_object_unref(layout);
    }

    // A new reference to the layout made with the key, or null.
    PangoLayout* Find(const std::string& key)
    {
        // The index is keyed by views of the strings in the list's nodes, so looking up copies no
        // text.
        auto found = m_index.find(std::string_view(key));
        if (found == m_index.end())
            return nullptr;
        // Splicing moves the node itself to the front: the index's iterators and its views of the
        // key stay valid.
        m_order.splice(m_order.begin(), m_order, found->second);
        return static_cast<PangoLayout*>(g_object_ref(found->second->second));
    }

    // Call it only after Find gave null for the same key. For a key already present emplace would
    // leave the index as it was, and the new node would stand in the list unreachable. The cache
    // takes a reference of its own; the caller keeps its own.
    void Add(std::string key, PangoLayout* layout)
    {
        m_keyBytes += key.size();
        m_order.emplace_front(std::move(key), static_cast<PangoLayout*>(g_object_ref(layout)));
        m_index.emplace(std::string_view(m_order.front().first), m_order.begin());
        // Drops from the least recently used end until both bounds hold. A single key above the
        // byte bound would even push out itself, which does no harm, as the caller still holds its
        // reference.
        while (m_order.size() > kMostCachedLayouts || m_keyBytes > kMostCachedKeyBytes) {
            auto& [oldest, old] = m_order.back();
            m_keyBytes -= oldest.size();
            // The index entry goes before the node, since its key is a view of the string the node
            // owns.
            m_index.erase(std::string_view(oldest));
            g_object_unref(old);
            m_order.pop_back();
        }
    }

private:
    using Order = std::list<std::pair<std::string, PangoLayout*>>;
    Order m_order; // most recently used first
    std::unordered_map<std::string_view, Order::iterator> m_index;
    size_t m_keyBytes = 0;
};

// Pango walks a layout's text from its start each time it is asked where a character stands or
// which character stands at a place; the layout asks only for the odd place (a caret, a click, a
// selected paragraph end), never once per tab or picture, and counts the questions.
thread_local uint64_t t_positionLookups = 0;
// Counts the paragraph boxes that HitTest weighs and the positions FlatLineOf looks up.
thread_local uint64_t t_placesExamined = 0;

void IndexToPos(PangoLayout* layout, int byte, PangoRectangle* pos)
{
    ++t_positionLookups;
    pango_layout_index_to_pos(layout, byte, pos);
}

gboolean LineXToIndex(PangoLayoutLine* line, int x, int* index, int* trailing)
{
    ++t_positionLookups;
    return pango_layout_line_x_to_index(line, x, index, trailing);
}

// Finds the line and edges of every tab and picture of a laid-out paragraph in one walk over the
// glyphs of its lines.
void PlaceTabsAndPictures(ParaBox& box)
{
    // Nothing to find, so the glyph walk is saved for the many paragraphs without tabs and
    // pictures.
    if (box.leaders.empty() && box.pictures.empty())
        return;
    const char* text = pango_layout_get_text(box.layout);
    const auto byteLess = [](const auto& run, int byte) { return run.byteIndex < byte; };
    for (size_t l = 0; l < box.lines.size(); ++l) {
        const LineBox& line = box.lines[l];
        // Starts at the line's own left, which already holds its alignment and indent.
        int x = line.x;
        for (GSList* r = line.line->runs; r; r = r->next) {
            const auto* run = static_cast<const PangoGlyphItem*>(r->data);
            const PangoGlyphString* glyphs = run->glyphs;
            for (int g = 0; g < glyphs->num_glyphs; ++g) {
                // A glyph's cluster counts from its item's start, and the item's offset from the
                // start of the layout's text.
                const int byte = run->item->offset + glyphs->log_clusters[g];
                const int width = glyphs->glyphs[g].geometry.width;
                if (text[byte] == '\t') {
                    // The tab after a bullet or number has no entry in the list, so a byte that is
                    // not found exactly is left alone.
                    const auto leader = std::lower_bound(box.leaders.begin(), box.leaders.end(), byte, byteLess);
                    if (leader != box.leaders.end() && leader->byteIndex == byte) {
                        leader->line = static_cast<int>(l);
                        leader->left = x;
                        leader->right = x + width;
                    }
                } else if (static_cast<uint8_t>(text[byte]) == 0xEF) { // U+FFFC, a picture's place
                    // Other characters also start with 0xEF in UTF-8; the exact match of the byte
                    // index tells a picture's place from those.
                    const auto picture = std::lower_bound(box.pictures.begin(), box.pictures.end(), byte, byteLess);
                    if (picture != box.pictures.end() && picture->byteIndex == byte) {
                        picture->line = static_cast<int>(l);
                        picture->left = x;
                    }
                }
                x += width;
            }
        }
    }
}

// Appends the four bytes as they lie in memory. The fixed width makes separators between numbers
// needless, and as keys never leave the process their byte order does not matter.
void AppendKey(std::string& key, int32_t value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

ParagraphLayouts& ThreadParagraphLayouts()
{
    // One cache per thread needs no lock, and each thread's layouts come from that thread's own
    // Pango context.
    thread_local ParagraphLayouts layouts;
    return layouts;
}

void FillRect(platform::Canvas& canvas, int x, int y, int w, int h, COLORREF color)
{
    // Callers pass widths and heights got by subtraction, which may come out zero or negative;
    // those draw nothing.
    if (w <= 0 || h <= 0)
        return;
    CairoScope cr(canvas);
    // Without smoothing, rectangles that touch leave no pale seam between them.
    cairo_set_antialias(*cr, CAIRO_ANTIALIAS_NONE);
    SetSource(*cr, color);
    cairo_rectangle(*cr, x, y, w, h);
    cairo_fill(*cr);
}

// The frame lies wholly inside the rectangle; the four bars overlap in the corners.
void FrameRect(platform::Canvas& canvas, int x, int y, int w, int h, int thickness, COLORREF color)
{
    FillRect(canvas, x, y, w, thickness, color);
    FillRect(canvas, x, y + h - thickness, w, thickness, color);
    FillRect(canvas, x, y, thickness, h, color);
    FillRect(canvas, x + w - thickness, y, thickness, h, color);
}

} // namespace

uint64_t TerPositionLookups()
{
    return t_positionLookups;
}

uint64_t TerPlacesExamined()
{
    return t_placesExamined;
}

// An inch is 1440 twips and 96 pixels, with halves rounded away from zero: 720 gives 48, 7 gives
// 0, 8 gives 1. Negative values are turned positive first, so that -8 gives -1 just as 8 gives 1.
int TerTwipsToPixels(int64_t twips)
{
    const int64_t px = twips >= 0 ? (twips * 96 + 720) / 1440 : -((-twips * 96 + 720) / 1440);
    return Clamp(px, -kMostPixels, kMostPixels);
}

// Returns the painter that was set before, so a caller can put it back.
TerMetafilePainter SetTerMetafilePainter(TerMetafilePainter painter)
{
    std::lock_guard lock(g_painterMutex);
    std::swap(painter, g_metafilePainter);
    return painter;
}

TerMetafilePainter GetTerMetafilePainter()
{
    std::lock_guard lock(g_painterMutex);
    return g_metafilePainter;
}

// Holds the laid-out boxes, the lists for searching them and the font caches. Document and options
// are references: both must live as long as the layout, and the document must stay unchanged,
// since painting still reads its formats and pictures.
struct CTerLayout::Impl {
    const CTerDocument& doc;
    const TerLayoutOptions& options;
    TerPositions positions;
    std::vector<Block> blocks;
    std::vector<FrameBox> frames;
    std::vector<ParaBox*> paras;       // in document order
    std::vector<int> boxOfParagraph;   // paragraph -> index in paras, -1 without a box
    std::vector<std::pair<int, int>> lines; // (box, line) in document order
    std::vector<size_t> firstLineOfBox;     // box -> its first entry in lines
    // The boxes ordered by their tops (in document order where tops are equal), and the lowest
    // bottom among each one and those before it: where the box nearest a point is looked for.
    std::vector<int> boxesByTop;
    // For tops in order with bottoms 50, 30 and 90 this holds 50, 50 and 90.
    std::vector<int64_t> bottomsSoFar;
    struct FontKey {
        std::string face;
        int twips = 0;
        bool bold = false;
        bool italic = false;
        auto operator<=>(const FontKey&) const = default;
    };
    // A std::map on purpose: a Look points at a key and a description in here, and adding entries
    // does not move the ones already there.
    std::map<FontKey, PangoFontDescription*> descriptions; // owned
    std::map<int, PangoFontDescription*> fonts;             // by format id, into descriptions
    // Holds the last number given for each bullet, so numbers come out right only when paragraphs
    // are laid out in document order.
    std::map<int, int> counters; // numbering by bullet id
    // Mutable because a picture is decoded at its first painting, which is const. An empty entry
    // stands for a picture that gave no bitmap.
    mutable std::map<int, std::vector<uint8_t>> decoded; // linked pictures as packed DIBs
    mutable platform::HeldPictureBytes decodedHeld;       // what they take
    int width = 0;
    int contentWidth = 0; // of the tables and frames
    int tallest = 0;      // above 0: the text is laid out only until it is taller
    // True while Frame lays out its text, which keeps Column from probing only the start of long
    // paragraphs there.
    bool inFrame = false;

    Impl(const CTerDocument& d, const TerLayoutOptions& o) : doc(d), options(o), positions(d) {}
    ~Impl()
    {
        for (auto& [key, description] : descriptions)
            pango_font_description_free(description);
    }

    PangoFontDescription* Font(int id);
    std::vector<int32_t> CellChain(int32_t cell) const;
    // Lays paragraphs out one under the other in a column; everything in the result stands
    // where it does in the column. Frames are taken out of the flow only at the top.
    std::vector<Block> Column(int first, int end, size_t depth, int columnWidth, int* height, bool withFrames = false);
    std::unique_ptr<ParaBox> Paragraph(int p, int columnWidth, int mostCharacters = INT_MAX);
    std::unique_ptr<TableBox> Table(int& p, int end, size_t depth, int columnWidth);
    FrameBox Frame(int& p, int end, int anchorY, int columnWidth);
    // What a character format shows beyond its text, as pango attributes take it.
    struct Look {
        const PangoFontDescription* font = nullptr;
        const FontKey* fontKey = nullptr; // what font is, for the layouts of other text boxes
        COLORREF color = 0;
        bool hasBack = false;
        COLORREF back = 0;
        int underline = PANGO_UNDERLINE_NONE;
        bool strike = false;
        int rise = 0;      // pango units
        int transform = 0; // 1 capitals, 2 small capitals
        int spacing = 0;   // pango units
        std::string key;   // all of the above, the font by what it is: equal keys look alike
    };
    // A std::map as well: the runs in Paragraph keep pointers to looks while further ones are
    // added.
    std::map<int, Look> looks;
    const Look& LookOf(int format);
    void AddAttributes(PangoAttrList* attrs, const Look& look, const PangoFontDescription* base, int startByte, int endByte);
    std::string Prefix(const TerParagraph& para, const TerParaFormat& pf);
    void Place(std::vector<Block>& list, int dx, int dy);
    void PlaceBox(ParaBox& box, int dx, int dy);

    void PaintBlocks(platform::Canvas& canvas, const std::vector<Block>& list, int ox, int oy, const RECT& clip,
                     const TerPaintOptions& paint) const;
    void PaintPara(platform::Canvas& canvas, const ParaBox& box, int ox, int oy, const RECT& clip,
                   const TerPaintOptions& paint) const;
    void PaintTable(platform::Canvas& canvas, const TableBox& table, int ox, int oy, const RECT& clip,
                    const TerPaintOptions& paint) const;
    void PaintPicture(platform::Canvas& canvas, int entry, int x, int y, SIZE size) const;
    // The dot or hyphen a leader repeats, as last laid out.
    struct LeaderSign {
        PangoLayout* layout = nullptr;
        int format = -1;
        uint8_t kind = 0;
        int step = 2, ascent = 0;
    };
    void PaintLeader(platform::Canvas& canvas, const ParaBox& box, const LeaderRun& leader, int ox, int oy,
                     LeaderSign& sign) const;
    const std::vector<uint8_t>* LinkedDib(int entry) const;

    int LineOfByte(const ParaBox& box, int byte) const;
    const ParaBox* BoxOfPosition(int position, int* offset) const;
    int ByteOfOffset(const ParaBox& box, int offset) const;
    int OffsetOfByte(const ParaBox& box, int byte, int trailing) const;
    int PositionInLine(size_t flatLine, int x) const;
    size_t FlatLineOf(int position) const;
};

// Finds the description by format id, then by what the font is, and makes one only when both miss.
// Once the limit of different fonts is reached, further formats share the font of format 0. Format
// 0 itself is exempt from the limit, without which the fallback would call itself forever.
PangoFontDescription* CTerLayout::Impl::Font(int id)
{
    auto found = fonts.find(id);
    if (found != fonts.end())
        return found->second;
    const TerCharFormat& f = doc.Font(id).format;
    int64_t twips = f.TwipsSize();
    // A format without a size counts as 240 twips, which is 12 points.
    if (twips <= 0)
        twips = 240;
    twips = std::clamp<int64_t>(twips, 20, 20000);
    // Raised and lowered text is drawn at two thirds of its size: 240 twips become 160. LookOf
    // works out the shift from the full size.
    if (f.Style() & (TER_SUPSCR | TER_SUBSCR))
        twips = std::max<int64_t>(20, twips * 2 / 3);
    const bool bold = (f.Style() & TER_BOLD) != 0, italic = (f.Style() & TER_ITALIC) != 0;
    FontKey key{FaceOf(f), static_cast<int>(twips), bold, italic};
    auto same = descriptions.find(key);
    if (same == descriptions.end()) {
        // Each description the text shows costs fontconfig a match the first time pango meets
        // it: a text of more than the most a text box shows takes its default font for the rest.
        if (descriptions.size() >= kMostFontDescriptions && id != 0)
            return fonts[id] = Font(0);
        PangoFontDescription* d = pango_font_description_new();
        pango_font_description_set_family(d, key.face.c_str());
        // 20 twips are a point and Pango counts PANGO_SCALE units to the point: 240 twips give
        // 12288. The clamp above keeps the product within 64 bits and the result within an int.
        pango_font_description_set_size(d, static_cast<int>(twips * PANGO_SCALE / 20));
        pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        same = descriptions.emplace(std::move(key), d).first;
    }
    return fonts[id] = same->second;
}

// Lists a cell's ancestors and the cell itself, outermost first, so that chain[depth] is the cell
// at that table depth: a cell 5 inside cell 2 gives 2, 5. Only ids that exist get in. Parents that
// form a circle stop at the first repeat, and a chain too deep is cut at its outer end. Cell id 0
// gives an empty list.
std::vector<int32_t> CTerLayout::Impl::CellChain(int32_t cell) const
{
    std::vector<int32_t> up;
    std::vector<bool> seen(doc.cells.size(), false);
    for (int32_t c = cell; c > 0 && static_cast<size_t>(c) < doc.cells.size() && !seen[static_cast<size_t>(c)] &&
                           up.size() <= kMostNesting;
         c = doc.cells[static_cast<size_t>(c)].ParentCell()) {
        seen[static_cast<size_t>(c)] = true;
        up.push_back(c);
    }
    std::reverse(up.begin(), up.end());
    return up;
}

const CTerLayout::Impl::Look& CTerLayout::Impl::LookOf(int format)
{
    auto found = looks.find(format);
    if (found != looks.end())
        return found->second;
    const TerCharFormat& f = doc.Font(format).format;
    const int32_t style = f.Style();
    Look look;
    look.font = Font(format);
    // Looks for the key by the description's address; the map is kept short by the limit in Font.
    for (const auto& [key, description] : descriptions) {
        if (description == look.font) {
            look.fontKey = &key;
            break;
        }
    }
    look.color = TextColorOf(f.TextColor());
    look.hasBack = IsBackground(f.BackColor());
    look.back = look.hasBack ? static_cast<COLORREF>(f.BackColor()) : 0;
    // Double underline wins when both bits are set.
    look.underline = (style & TER_ULINED) ? PANGO_UNDERLINE_DOUBLE : (style & TER_ULINE) ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE;
    look.strike = (style & TER_STRIKE) != 0;
    // The full size again, not the two thirds Font uses. Superscript rises by a third of it and
    // subscript sinks by a fifth: 240 twips give 4096 units up.
    const int64_t twips = std::clamp<int64_t>(f.TwipsSize() > 0 ? f.TwipsSize() : 240, 20, 20000);
    int64_t rise = static_cast<int64_t>(f.Offset()) * PANGO_SCALE / 20;
    if (style & TER_SUPSCR)
        rise += twips * PANGO_SCALE / 20 / 3;
    else if (style & TER_SUBSCR)
        rise -= twips * PANGO_SCALE / 20 / 5;
    look.rise = Clamp(rise, -1000 * PANGO_SCALE, 1000 * PANGO_SCALE);
    look.transform = (style & TER_CAPS) ? 1 : (style & TER_SCAPS) ? 2 : 0;
    if (f.Expand() != 0)
        look.spacing = Clamp(static_cast<int64_t>(Px(f.Expand())) * PANGO_SCALE, -100 * PANGO_SCALE, 100 * PANGO_SCALE);
    // Two formats that give the same key are drawn the same, so runs are joined and cached layouts
    // found by it. The zero byte ends the face name; the numbers after it have a fixed width. A
    // new field that changes the drawing must be added here too.
    look.key = look.fontKey->face;
    look.key += '\0';
    for (int32_t v : {look.fontKey->twips, int32_t{look.fontKey->bold}, int32_t{look.fontKey->italic},
                      static_cast<int32_t>(look.color), int32_t{look.hasBack}, static_cast<int32_t>(look.back),
                      look.underline, int32_t{look.strike}, look.rise, look.transform, look.spacing})
        AppendKey(look.key, v);
    // Moving the look into the map leaves its font pointers valid, since they point into the
    // descriptions.
    return looks.emplace(format, std::move(look)).first->second;
}

// Turns a look into attributes over the bytes from startByte up to, not including, endByte. The
// base is the description that the layout itself is given.
void CTerLayout::Impl::AddAttributes(PangoAttrList* attrs, const Look& look, const PangoFontDescription* base,
                                     int startByte, int endByte)
{
    if (startByte >= endByte)
        return;
    // The list takes ownership of each attribute, so none is freed here.
    auto add = [&](PangoAttribute* a) {
        a->start_index = static_cast<guint>(startByte);
        a->end_index = static_cast<guint>(endByte);
        pango_attr_list_insert(attrs, a);
    };
    // Only what differs from the layout's own font and the painter's black: every attribute
    // costs pango work on every run of the paragraph.
    if (look.font != base)
        add(pango_attr_font_desc_new(look.font));
    // Pango takes 16 bits a channel: times 257 spreads 0 to 255 over 0 to 65535 exactly.
    if (look.color != RGB(0, 0, 0))
        add(pango_attr_foreground_new(static_cast<guint16>(GetRValue(look.color) * 257),
                                      static_cast<guint16>(GetGValue(look.color) * 257),
                                      static_cast<guint16>(GetBValue(look.color) * 257)));
    if (look.hasBack)
        add(pango_attr_background_new(static_cast<guint16>(GetRValue(look.back) * 257),
                                      static_cast<guint16>(GetGValue(look.back) * 257),
                                      static_cast<guint16>(GetBValue(look.back) * 257)));
    if (look.underline != PANGO_UNDERLINE_NONE)
        add(pango_attr_underline_new(static_cast<PangoUnderline>(look.underline)));
    if (look.strike)
        add(pango_attr_strikethrough_new(TRUE));
    if (look.rise != 0)
        add(pango_attr_rise_new(look.rise));
    if (look.transform == 1)
        add(pango_attr_text_transform_new(PANGO_TEXT_TRANSFORM_UPPERCASE));
    else if (look.transform == 2)
        add(pango_attr_variant_new(PANGO_VARIANT_SMALL_CAPS));
    if (look.spacing != 0)
        add(pango_attr_letter_spacing_new(look.spacing));
}

// Makes the bullet or number that stands before a paragraph, ended by a tab. It changes state:
// each call for a numbered paragraph moves that numbering on by one. An unknown bullet id gives no
// prefix.
std::string CTerLayout::Impl::Prefix(const TerParagraph& para, const TerParaFormat& pf)
{
    if (!(pf.Flags() & TER_PARA_BULLET))
        return {};
    const int32_t id = pf.BulletId();
    if (id < 0 || static_cast<size_t>(id) >= doc.bullets.size())
        return {};
    const TerBullet& bullet = doc.bullets[static_cast<size_t>(id)];
    std::string out;
    if (bullet.IsBullet()) {
        const uint8_t c = bullet.BulletChar();
        const int32_t font = bullet.Int(20);
        // The round bullet stands in for a missing or unprintable sign.
        uint32_t u = 0x2022;
        if (c >= 0x20) {
            if (font == 1)
                u = SymbolFontToUnicode(c);
            else if (font == 2)
                u = c == 0xA7 ? 0x25AA : c == 0xD8 ? 0x27A2 : c == 0xFC ? 0x2714 : 0x2022;
            else
                u = c < 0x80 ? c : CodePageByteToUnicode(c, 1252);
        }
        AppendUtf8(out, u);
    } else {
        if (bullet.Int(4) != 0)
            return {}; // continues the numbering without a number of its own
        auto found = counters.find(id);
        const int start = bullet.Start() > 0 ? bullet.Start() : 1;
        // The first paragraph of a numbering takes its start value and each later one the next
        // number: a start of 3 gives 3, 4, 5. A start of zero or less counts as 1.
        const int number = found == counters.end() ? start : found->second + 1;
        counters[id] = number;
        const uint8_t before = bullet.bytes[24];
        const uint8_t after = bullet.bytes[26];
        // The signs around the number are written only when printable, so a "(" before and a ")"
        // after give "(3)".
        if (before >= 0x20)
            AppendUtf8(out, before < 0x80 ? before : CodePageByteToUnicode(before, 1252));
        out += NumberText(number, bullet.NumberStyle());
        if (after >= 0x20)
            AppendUtf8(out, after < 0x80 ? after : CodePageByteToUnicode(after, 1252));
    }
    // The tab carries the text to the next stop, which for a hanging indent is where the other
    // lines start.
    out += '\t';
    return out;
}

// Builds one paragraph's box in steps: the text in UTF-8 with maps both ways, the tab stops, the
// Pango layout, either from the cache or new, then the lines with their spacing, the tab leaders
// and the background. At most mostCharacters characters are laid out, and a box cut short that way
// is marked partial. The box stands at 0, 0 until Column and Place move it.
std::unique_ptr<ParaBox> CTerLayout::Impl::Paragraph(int p, int columnWidth, int mostCharacters)
{
    const TerParagraph& para = doc.paragraphs[static_cast<size_t>(p)];
    const TerParaFormat& pf = doc.ParaFormat(para.paraId);
    auto box = std::make_unique<ParaBox>();
    box->paragraph = p;
    box->start = positions.ParagraphStart(p);
    box->length = static_cast<int>(para.text.size());
    box->width = columnWidth;
    const uint8_t mark = FinalMarkOf(para);
    // The closing mark is no text to lay out; the caret can still stand in front of it.
    int textLength = box->length - (mark != 0 ? 1 : 0);
    if (textLength > mostCharacters) {
        textLength = mostCharacters;
        box->partial = true;
    }
    box->visibleEnd = textLength;

    const int32_t flags = pf.Flags();
    // The indents are cut so that a pixel is left for text: in a column of 100 a left indent of
    // 150 becomes 99 and the right one 0.
    int left = std::clamp(Px(pf.LeftIndent()), 0, std::max(0, columnWidth - 1));
    const int right = std::clamp(Px(pf.RightIndent()), 0, std::max(0, columnWidth - left - 1));
    int first = Px(pf.FirstIndent());
    // A hanging first line may reach the box's left edge but not go beyond it.
    if (left + first < 0)
        first = -left;
    first = std::min(first, std::max(0, columnWidth - left - right - 1));
    // With a hanging indent the layout starts where the first line does: left 48 and first -24 put
    // it at 24, and Pango's negative indent moves the other lines back to 48.
    box->layoutX = left + std::min(first, 0);
    const int layoutWidth = std::max(1, columnWidth - box->layoutX - right);
    box->textLeft = left;
    box->textRight = columnWidth - right;
    // The format of the last character, the mark where there is one, gives the layout its base
    // font; an empty paragraph has a format of its own for this.
    const int markFormat = para.text.empty() ? para.emptyFormat
                                             : (para.formats.empty() ? 0 : para.formats[std::min(para.formats.size(), para.text.size()) - 1]);

    // The paragraph's text as pango takes it, with the way back to the model's characters, and
    // its runs of characters that look alike whatever their formats.
    std::string utf8 = Prefix(para, pf);
    box->prefixBytes = static_cast<int>(utf8.size());
    // One entry more than there are characters, so the offset after the last one can be looked up
    // too.
    box->byteOfChar.assign(static_cast<size_t>(box->length) + 1, 0);
    struct Run {
        int start, end;
        const Look* look;
    };
    std::vector<Run> runs;
    const Look& markLook = LookOf(markFormat);
    // The bullet or number takes the look of the paragraph's first character.
    if (box->prefixBytes > 0)
        runs.push_back({0, box->prefixBytes, &LookOf(!para.formats.empty() ? para.formats[0] : markFormat)});
    int lastFormat = -1;
    const Look* lastLook = nullptr;
    int sinceBreak = 0; // characters since the last place where a line may break
    for (int i = 0; i < textLength; ++i) {
        const size_t at = static_cast<size_t>(i);
        // Set before hidden text is skipped: a hidden character shares the byte of the next one
        // shown and so takes no room.
        box->byteOfChar[at] = static_cast<int>(utf8.size());
        const int format = at < para.formats.size() ? para.formats[at] : 0;
        const TerFontEntry& entry = doc.Font(format);
        const int32_t style = entry.format.Style();
        if ((style & TER_HIDDEN) && !options.showHidden)
            continue;
        const uint8_t c = static_cast<uint8_t>(para.text[at]);
        std::string piece;
        if (style & TER_PICT) {
            // The object replacement character holds the picture's place; a shape attribute gives
            // it the picture's size further down.
            AppendUtf8(piece, 0xFFFC);
        } else if (c == '\t' && box->leaders.size() < kMostTabs) {
            piece = "\t";
            // The leader kind, 0 here, is filled in once the layout tells which stop the tab
            // reached.
            box->leaders.push_back({static_cast<int>(utf8.size()), 0, format});
        } else if (c == '\t') {
            piece = " ";
        } else if (c == TER_LINE_CHAR || c == TER_PAGE_CHAR) {
            // The line separator breaks the line but keeps the text one Pango paragraph, so the
            // first line's indent is not applied again.
            AppendUtf8(piece, 0x2028);
        } else if (c < 0x20) {
            continue;
        } else {
            const uint32_t u = TerCharacterToUnicode(doc, para, at);
            // A control character or a separator out of the code page would break the line or
            // upset the text, so it becomes a space.
            AppendUtf8(piece, u >= 0x20 && u != 0x2028 && u != 0x2029 ? u : 0x20);
        }
        // Pango's work on a word too long for its line grows with the square of its length: a
        // longer run of characters without a space may break after any of these.
        sinceBreak = c == ' ' || c == '\t' || c == '-' ? 0 : sinceBreak + 1;
        // The zero-width space added here belongs to the character before it: that character's
        // bytes simply run on to the next one's start.
        if (sinceBreak >= kLongestWord) {
            AppendUtf8(piece, 0x200B);
            sinceBreak = 0;
        }
        // Formats are looked up only when they change, since neighbours mostly share one.
        if (format != lastFormat) {
            lastFormat = format;
            lastLook = &LookOf(format);
        }
        const int here = static_cast<int>(utf8.size()), next = here + static_cast<int>(piece.size());
        // Pango's work on a paragraph grows with its runs times its attributes: past the most
        // runs a paragraph shows, the rest of it takes the look of its last run.
        if (!runs.empty() && runs.back().end == here &&
            (runs.back().look == lastLook || runs.back().look->key == lastLook->key || runs.size() >= kMostRuns))
            runs.back().end = next;
        else
            runs.push_back({here, next, lastLook});
        // The size is worked out once and kept for the layout's shape, for the cache key and for
        // painting.
        if (style & TER_PICT)
            box->pictures.push_back({here, format, PictureSize(entry)});
        if (style & TER_CHAR_BOX) {
            // Boxed runs that touch are joined, so a change of format inside them draws no line
            // between.
            if (!box->boxedRuns.empty() && box->boxedRuns.back().second == here)
                box->boxedRuns.back().second = next;
            else
                box->boxedRuns.emplace_back(here, next);
        }
        utf8 += piece;
    }
    // The mark, and the text left out of a partial box, stand at the end of the laid-out text.
    // This comes before the visible mark sign is added, so the caret stays in front of that sign.
    for (int i = textLength; i <= box->length; ++i)
        box->byteOfChar[static_cast<size_t>(i)] = static_cast<int>(utf8.size());
    if (options.showParagraphMarks && mark != 0) {
        const int at = static_cast<int>(utf8.size());
        AppendUtf8(utf8, mark == TER_CELL_CHAR ? 0x00A4 : 0x00B6);
        runs.push_back({at, static_cast<int>(utf8.size()), &markLook});
    }
    // The way back from bytes to characters, with one entry past the end. Bytes not set below
    // count as the end of the text.
    box->charAtByte.assign(utf8.size() + 1, textLength);
    {
        int offset = 0;
        for (size_t b = 0; b < utf8.size(); ++b) {
            // Moves on to the last character that starts at or before this byte, which passes
            // hidden ones sharing a byte with the shown one. For "a", a two-byte letter and "b"
            // starting at bytes 0, 1 and 3, the bytes 0 to 3 give 0, 1, 1, 2.
            while (offset + 1 < textLength && box->byteOfChar[static_cast<size_t>(offset) + 1] <= static_cast<int>(b))
                ++offset;
            if (static_cast<int>(b) < box->prefixBytes)
                box->charAtByte[b] = 0;
            else if (static_cast<int>(b) >= box->byteOfChar[static_cast<size_t>(textLength)])
                box->charAtByte[b] = textLength;
            else
                box->charAtByte[b] = offset;
        }
    }

    // Tab stops count from the box's left; pango's from the layout's.
    std::vector<std::pair<int, PangoTabAlign>> tabs;
    std::vector<std::pair<int, uint8_t>> stops; // pango position, leader
    {
        const int32_t tabId = pf.TabId();
        int last = 0;
        if (tabId > 0 && static_cast<size_t>(tabId) < doc.tabs.size()) {
            const TerTabSet& set = doc.tabs[static_cast<size_t>(tabId)];
            for (int i = 0; i < set.Count(); ++i) {
                const int at = Px(set.Position(i)) - box->layoutX;
                // Stops have to rise strictly: one at or before the last, or left of the layout,
                // is dropped.
                if (at <= last)
                    continue;
                const int32_t kind = set.Kind(i);
                const PangoTabAlign align = kind == 1 ? PANGO_TAB_RIGHT
                                            : kind == 2 ? PANGO_TAB_CENTER
                                            : kind == 3 ? PANGO_TAB_DECIMAL
                                                        : PANGO_TAB_LEFT;
                tabs.emplace_back(at, align);
                stops.emplace_back(at, set.Leader(i));
                last = at;
            }
        }
        // A hanging indent is a stop of its own, so that a bullet's tab reaches the text.
        if (first < 0 && tabs.empty() && -first > 0) {
            tabs.emplace_back(-first, PANGO_TAB_LEFT);
            stops.emplace_back(-first, 0);
            last = -first;
        }
        // Default stops lie on a grid of 48 pixels from the box's left and go on after the last
        // stop set. With the layout at 24 and no stop before, the first is at 48, which is 24 for
        // Pango. They run to one step past the layout's width.
        for (int at = (last + box->layoutX) / kDefaultTabPixels * kDefaultTabPixels + kDefaultTabPixels;
             static_cast<int>(tabs.size()) < kMostTabStops && at - box->layoutX <= layoutWidth + kDefaultTabPixels;
             at += kDefaultTabPixels) {
            if (at - box->layoutX > last) {
                tabs.emplace_back(at - box->layoutX, PANGO_TAB_LEFT);
                stops.emplace_back(at - box->layoutX, 0);
            }
        }
    }
    // Pango measures a line from its start at each of its tabs unless the line has a width to
    // fill, so a paragraph that does not wrap and holds many tabs is wrapped where no line of
    // a layout reaches, from the left.
    const bool noWrap = (pf.MoreFlags() & 0x10) != 0;
    const bool manyTabs = box->leaders.size() > kMostUnwrappedTabs;
    // A width of -1 tells Pango not to wrap at all.
    const int wrapWidth = !noWrap     ? layoutWidth * PANGO_SCALE
                          : manyTabs ? static_cast<int>(kMostPixels) * PANGO_SCALE
                                     : -1;
    // On the very large width chosen for many tabs, centred or right-aligned text would land far
    // outside the column, so it goes to the left, and it is not justified either.
    const PangoAlignment alignment = noWrap && manyTabs       ? PANGO_ALIGN_LEFT
                                     : (flags & TER_PARA_CENTER) ? PANGO_ALIGN_CENTER
                                     : (flags & TER_PARA_RIGHT)  ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT;
    const bool justify = (flags & TER_PARA_JUSTIFY) != 0 && !(noWrap && manyTabs);

    // A paragraph that this thread has laid out before with everything that pango takes the
    // same is not laid out again: text boxes are laid out anew when they come into view, are
    // resized or change, and most of their paragraphs are then as they were.
    std::string key;
    // Long paragraphs are laid out anew each time, since their keys would soon fill the cache.
    const bool cached = utf8.size() <= kMostCachedBytes;
    if (cached) {
        // The key must hold whatever changes the layout: width, indent, alignment, stops, base
        // font, text, runs and picture sizes. A setting passed to Pango below but missing here
        // would bring back a wrong layout. Leader kinds are left out because this code draws them,
        // not Pango.
        for (int32_t v : {wrapWidth, first, int32_t{alignment}, int32_t{justify}, static_cast<int32_t>(tabs.size())})
            AppendKey(key, v);
        for (const auto& [at, align] : tabs) {
            AppendKey(key, at);
            AppendKey(key, align);
        }
        key += markLook.key;
        // The lengths go in before the data, so that the end of one part cannot be read as the
        // start of the next.
        AppendKey(key, static_cast<int32_t>(utf8.size()));
        key += utf8;
        for (const Run& run : runs) {
            AppendKey(key, run.start);
            AppendKey(key, run.end);
            key += run.look->key;
        }
        for (const PictureRun& picture : box->pictures) {
            AppendKey(key, picture.byteIndex);
            AppendKey(key, picture.size.cx);
            AppendKey(key, picture.size.cy);
        }
    }
    ParagraphLayouts& layouts = ThreadParagraphLayouts();
    // Find returns a new reference and so does making a layout: either way the box owns one, which
    // its destructor gives back.
    PangoLayout* layout = cached ? layouts.Find(key) : nullptr;
    if (!layout) {
        PangoAttrList* attrs = pango_attr_list_new();
        for (const Run& run : runs)
            AddAttributes(attrs, *run.look, markLook.font, run.start, run.end);
        for (const PictureRun& picture : box->pictures) {
            const SIZE size = picture.size;
            // The rectangle reaches from the baseline up by the picture's height, so a picture
            // stands on the line of text like a letter.
            PangoRectangle rect{0, -size.cy * PANGO_SCALE, size.cx * PANGO_SCALE, size.cy * PANGO_SCALE};
            PangoAttribute* shape = pango_attr_shape_new(&rect, &rect);
            shape->start_index = static_cast<guint>(picture.byteIndex);
            shape->end_index = static_cast<guint>(picture.byteIndex + 3); // U+FFFC
            pango_attr_list_insert(attrs, shape);
        }
        // The kit breaks a word too long for its line without adding a hyphen.
        PangoAttribute* noHyphens = pango_attr_insert_hyphens_new(FALSE);
        noHyphens->start_index = 0;
        noHyphens->end_index = PANGO_ATTR_INDEX_TO_TEXT_END;
        pango_attr_list_insert_before(attrs, noHyphens);
        layout = pango_layout_new(EngineContext());
        pango_layout_set_font_description(layout, markLook.font);
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
        pango_layout_set_width(layout, wrapWidth);
        // Breaks between words where it can, and inside a word only when the word does not fit the
        // line.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_indent(layout, first * PANGO_SCALE);
        pango_layout_set_alignment(layout, alignment);
        pango_layout_set_justify(layout, justify);
        // TRUE means that the stop positions are in pixels, not in Pango units.
        PangoTabArray* array = pango_tab_array_new(static_cast<gint>(tabs.size()), TRUE);
        for (size_t i = 0; i < tabs.size(); ++i) {
            pango_tab_array_set_tab(array, static_cast<gint>(i), tabs[i].second, tabs[i].first);
            if (tabs[i].second == PANGO_TAB_DECIMAL)
                pango_tab_array_set_decimal_point(array, static_cast<gint>(i), '.');
        }
        pango_layout_set_tabs(layout, array);
        pango_tab_array_free(array);
        // The key is moved away here and must not be used after this point.
        if (cached)
            layouts.Add(std::move(key), layout);
    }
    box->layout = layout;

    // Lines, spaced as the paragraph says.
    const int before = std::clamp(Px(pf.SpaceBefore()), 0, 2000);
    const int after = std::clamp(Px(pf.SpaceAfter()), 0, 2000);
    const int spacing = Px(pf.LineSpacing());
    const int percent = std::clamp(pf.SpacingPercent(), 0, 1000);
    int64_t y = before;
    // Goes over the layout's lines from the top, stacking them by this code's own spacing instead
    // of Pango's.
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        // The read-only form lets Pango keep what it has worked out for the layout, which other
        // boxes may share.
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        const int height = std::max(1, PANGO_PIXELS_CEIL(logical.height));
        // The distance from the line's top to its baseline; the pitch may grow, but the text keeps
        // this place in it.
        const int ascent = PANGO_PIXELS(pango_layout_iter_get_baseline(iter) - logical.y);
        int64_t pitch = height;
        // Doubling comes first, then the percentage of the plain height, then the least spacing. A
        // height of 20, doubled, with 50 percent and a least spacing of 45 gives 40 + 10 = 50.
        if (flags & TER_PARA_DOUBLE)
            pitch = 2 * height;
        pitch += static_cast<int64_t>(height) * percent / 100;
        if (spacing > 0)
            pitch = std::max<int64_t>(pitch, spacing);
        LineBox lineBox;
        lineBox.line = line;
        // Any extra spacing falls below the text, as the baseline counts from the line's top.
        lineBox.top = Clamp(y, 0, kMostLayoutHeight);
        lineBox.height = Clamp(pitch, 1, kMostPixels);
        lineBox.baseline = Clamp(y + ascent, 0, kMostLayoutHeight);
        lineBox.x = logical.x;
        lineBox.startByte = line->start_index;
        lineBox.endByte = line->start_index + line->length;
        box->lines.push_back(lineBox);
        y += pitch;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    box->textTop = before;
    box->textBottom = Clamp(y, 0, kMostLayoutHeight);
    box->height = Clamp(y + after, 0, kMostLayoutHeight);

    // Tab leaders: each tab takes the leader of the stop it reaches (the stops run left to right).
    PlaceTabsAndPictures(*box);
    for (LeaderRun& leader : box->leaders) {
        const int end = leader.right / PANGO_SCALE;
        // Finds the first stop that is at most a pixel short of the tab's right edge. For a left
        // stop that is the stop itself; for a right or centred one the stop lies further on, since
        // the text after the tab fills the room up to it.
        const auto stop = std::lower_bound(stops.begin(), stops.end(), end - 1,
                                           [](const std::pair<int, uint8_t>& s, int x) { return s.first < x; });
        if (leader.line >= 0 && stop != stops.end())
            leader.leader = stop->second;
    }
    // From here on only the tabs that draw a leader are kept.
    std::erase_if(box->leaders, [](const LeaderRun& leader) { return leader.leader == 0; });

    if (IsBackground(pf.BackColor())) {
        box->hasBackground = true;
        box->background = static_cast<COLORREF>(pf.BackColor());
    } else if (pf.Shading() > 0) {
        // Shading comes either as a percentage or, above 100, as hundredths of one: 2500 counts as
        // 25, which gives a grey level of 255 - 63 = 192.
        int shade = pf.Shading() > 100 ? pf.Shading() / 100 : pf.Shading();
        shade = std::clamp(shade, 0, 100);
        const int level = 255 - shade * 255 / 100;
        box->hasBackground = true;
        box->background = RGB(level, level, level);
    }
    box->borders = flags & (TER_PARA_BOX | TER_PARA_BOX_DOUBLE | TER_PARA_BOX_THICK);
    return box;
}

// Works in passes: gather the paragraphs into rows and cells, set the cells' widths and borders,
// lay out the contents for the rows' heights, stretch for spanning cells, and place everything. On
// return p stands at the first paragraph after the table. Cells nested deeper stay part of the
// cell around them and come back here through Column.
std::unique_ptr<TableBox> CTerLayout::Impl::Table(int& p, int end, size_t depth, int columnWidth)
{
    auto table = std::make_unique<TableBox>();
    bool rowClosed = true;
    while (p < end) {
        const TerParagraph& para = doc.paragraphs[static_cast<size_t>(p)];
        const std::vector<int32_t> chain = CellChain(para.cellId);
        // A paragraph that lies less deep than this table ends it, and so does a framed one at the
        // top level, which Column takes out of the flow.
        if (chain.size() <= depth || (para.frameId != 0 && depth == 0))
            break;
        const int32_t cell = chain[depth];
        // CellChain returns only ids within the table of cells, so this and later lookups by cell
        // id need no check.
        const int32_t row = doc.cells[static_cast<size_t>(cell)].Row();
        if (table->rows.empty() || rowClosed || row != table->rows.back().row) {
            table->rows.emplace_back();
            table->rows.back().row = row;
            rowClosed = false;
        }
        RowBox& current = table->rows.back();
        // A row end of a deeper table does not close this row: it stays among the cell's
        // paragraphs, for the inner table to use.
        const bool ownRowEnd = para.IsRowEnd() && chain.size() == depth + 1;
        if (ownRowEnd) {
            rowClosed = true;
            ++p;
            continue;
        }
        // A cell goes on only over neighbouring paragraphs. The same id after a gap starts a new
        // cell box, so first and end always describe one unbroken range.
        if (current.cells.empty() || current.cells.back().cell != cell || current.cells.back().end != p) {
            current.cells.emplace_back();
            current.cells.back().cell = cell;
            current.cells.back().first = p;
        }
        current.cells.back().end = p + 1;
        ++p;
    }

    // Geometry of the rows, from their records.
    int minLeft = 0;
    for (RowBox& row : table->rows) {
        static const TerRow none{};
        // Row id 0 or one out of range takes an empty record, so a damaged document still gets a
        // table.
        const TerRow& record =
            row.row > 0 && static_cast<size_t>(row.row) < doc.rows.size() ? doc.rows[static_cast<size_t>(row.row)] : none;
        int x = Px(static_cast<int64_t>(record.LeftPosition()) - record.LeftOffset());
        int used = 0;
        int unsized = 0;
        for (CellBox& cell : row.cells) {
            const TerCell& c = doc.cells[static_cast<size_t>(cell.cell)];
            cell.width = std::clamp(Px(c.Width()), 0, static_cast<int>(kMostPixels));
            if (cell.width <= 0)
                ++unsized;
            // A row may hold more cells than their widths can sum in an int.
            used = Clamp(static_cast<int64_t>(used) + cell.width, 0, kMostPixels);
        }
        for (CellBox& cell : row.cells) {
            // Cells without a width share what the sized ones leave, but get at least 20 pixels: a
            // column of 300 with 200 used and two such cells gives 50 each.
            if (cell.width <= 0)
                cell.width = std::max(20, (columnWidth - used) / std::max(1, unsized));
        }
        int total = 0;
        for (const CellBox& cell : row.cells)
            total = Clamp(static_cast<int64_t>(total) + cell.width, 0, kMostPixels);
        // A centred or right-aligned row ignores its left position and is set by its total width,
        // which may put x below zero.
        if (record.Flags() & 0x1)
            x = (columnWidth - total) / 2;
        else if (record.Flags() & 0x2)
            x = columnWidth - total;
        for (CellBox& cell : row.cells) {
            const TerCell& c = doc.cells[static_cast<size_t>(cell.cell)];
            cell.x = x;
            x = Clamp(static_cast<int64_t>(x) + cell.width, -kMostPixels, kMostPixels);
            cell.pad = (c.Flags() & 0x8000) ? Px(c.Int(44)) : Px(record.HalfGap());
            // At most a third of the width on each side, so at least a third is left for the
            // contents.
            cell.pad = std::clamp(cell.pad, 0, cell.width / 3);
            cell.continuation = (c.Flags() & 0x10) != 0;
            cell.rowSpan = std::clamp(c.RowSpan(), 1, 1000);
            cell.valign = (c.Flags() & 0x1000) ? 1 : (c.Flags() & 0x2000) ? 2 : 0;
            if ((c.Flags() & 0x4000) && IsBackground(c.BackColor())) {
                cell.hasBack = true;
                cell.back = static_cast<COLORREF>(c.BackColor());
            } else if (c.Int(60) > 0) {
                const int level = 255 - std::clamp(c.Int(60), 0, 100) * 255 / 100;
                cell.hasBack = true;
                cell.back = RGB(level, level, level);
            }
            for (int side = 0; side < 4; ++side) {
                // The sides follow each other in steps of four bytes in the order top, bottom,
                // left, right, the same order as in borders. Any width above zero shows as at
                // least one pixel.
                const int32_t w = c.Int(TER_CELL_BORDER_TOP + 4 * static_cast<size_t>(side));
                cell.borders[side] = w > 0 ? std::clamp(Px(w), 1, 20) : 0;
                cell.borderColors[side] = TextColorOf(c.Int(92 + 4 * static_cast<size_t>(side)));
            }
        }
        // The row's own borders frame the table's edges.
        static const int rowBits[4] = {0x1, 0x2, 0x4, 0x8};
        // Top and bottom borders of the row go to each of its cells, the left one only to the
        // first and the right one only to the last. The wider of row and cell border wins; the
        // colour stays the cell's.
        for (int side = 0; side < 4; ++side) {
            if (!(record.Border() & rowBits[side]) || row.cells.empty())
                continue;
            const int w = std::clamp(Px(record.Int(48 + 4 * static_cast<size_t>(side))), 1, 20);
            if (side < 2) {
                for (CellBox& cell : row.cells)
                    cell.borders[side] = std::max(cell.borders[side], w);
            } else {
                CellBox& cell = side == 2 ? row.cells.front() : row.cells.back();
                cell.borders[side] = std::max(cell.borders[side], w);
            }
        }
        // Never above 0. The next pass takes it off each cell's x, so a table reaching left of its
        // column is moved right as a whole until its leftmost row starts at 0.
        if (!row.cells.empty())
            minLeft = std::min(minLeft, row.cells.front().x);
    }

    // Contents, then heights.
    int64_t y = 0;
    int width = 0;
    for (RowBox& row : table->rows) {
        static const TerRow none{};
        const TerRow& record =
            row.row > 0 && static_cast<size_t>(row.row) < doc.rows.size() ? doc.rows[static_cast<size_t>(row.row)] : none;
        int height = std::clamp(Px(record.Height()), 0, 10000);
        for (CellBox& cell : row.cells) {
            cell.x -= minLeft;
            width = std::max(width, cell.x + cell.width);
            int content = 0;
            // One level deeper, so the cell's own paragraphs count as plain text and only cells
            // nested in it open another table.
            cell.blocks = Column(cell.first, cell.end, depth + 1, std::max(1, cell.width - 2 * cell.pad), &content);
            // One pixel above and one below the text, which keeps it off the cell's edges.
            cell.contentHeight = content + 2;
            // A spanning cell does not stretch its first row; its height is settled against all of
            // its rows below.
            if (!cell.continuation && cell.rowSpan <= 1)
                height = std::max(height, cell.contentHeight);
        }
        row.y = Clamp(y, 0, kMostLayoutHeight);
        row.height = std::max(height, 1);
        y += row.height;
    }
    // A cell spanning rows stretches the last of them when its text needs more.
    for (size_t r = 0; r < table->rows.size(); ++r) {
        for (CellBox& cell : table->rows[r].cells) {
            if (cell.continuation || cell.rowSpan <= 1)
                continue;
            // A span that runs past the table's end stops at the last row.
            const size_t lastRow = std::min(table->rows.size() - 1, r + static_cast<size_t>(cell.rowSpan) - 1);
            const int spanned = table->rows[lastRow].y + table->rows[lastRow].height - table->rows[r].y;
            if (spanned < cell.contentHeight) {
                // If the rows spanned come to 40 and the contents need 70, the last one grows by
                // 30 and each row after it moves down by 30. Rows are taken from the top, so later
                // spans already see the grown heights.
                const int grow = cell.contentHeight - spanned;
                table->rows[lastRow].height += grow;
                for (size_t k = lastRow + 1; k < table->rows.size(); ++k)
                    table->rows[k].y += grow;
            }
        }
    }
    for (size_t r = 0; r < table->rows.size(); ++r) {
        RowBox& row = table->rows[r];
        for (CellBox& cell : row.cells) {
            cell.y = row.y;
            cell.height = row.height;
            if (cell.rowSpan > 1 && !cell.continuation) {
                const size_t lastRow = std::min(table->rows.size() - 1, r + static_cast<size_t>(cell.rowSpan) - 1);
                // From the top of its own row to the bottom of the last row it spans.
                cell.height = table->rows[lastRow].y + table->rows[lastRow].height - row.y;
            }
            // The room left over goes half above the text when centred and wholly above it when at
            // the bottom. It may be negative for a continuation cell, whose text did not stretch
            // its row; the text then starts one pixel down.
            const int room = cell.height - cell.contentHeight;
            cell.contentTop = 1 + (cell.valign == 1 ? room / 2 : cell.valign == 2 ? room : 0);
            // Cells are placed from the table's corner here. Column moves the finished table
            // later, and Place takes these blocks along.
            Place(cell.blocks, cell.x + cell.pad, cell.y + std::max(1, cell.contentTop));
        }
    }
    table->width = width;
    table->height = table->rows.empty() ? 0 : table->rows.back().y + table->rows.back().height;
    contentWidth = std::max(contentWidth, width);
    return table;
}

// Takes the unbroken run of paragraphs with the same frame id and leaves p after it. The caller
// has checked that the id is a valid index into the frames.
FrameBox CTerLayout::Impl::Frame(int& p, int end, int anchorY, int columnWidth)
{
    const int32_t id = doc.paragraphs[static_cast<size_t>(p)].frameId;
    const int first = p;
    while (p < end && doc.paragraphs[static_cast<size_t>(p)].frameId == id)
        ++p;
    const TerFrame& record = doc.frames[static_cast<size_t>(id)];
    FrameBox frame;
    const int32_t flags = record.Flags();
    frame.x = std::clamp(Px(record.X()), -columnWidth, static_cast<int>(kMostPixels));
    // The frame's y counts from the anchor, the place the flow has reached, unless one of the two
    // flags makes it count from the layout's top.
    frame.y = ((flags & 0x20) || (flags & 0x40) ? 0 : anchorY) + std::clamp(Px(record.Y()), 0, static_cast<int>(kMostPixels));
    frame.width = std::clamp(Px(record.Width()), 0, static_cast<int>(kMostPixels));
    if (frame.width <= 0)
        frame.width = std::max(1, columnWidth - std::max(0, frame.x));
    const int margin = std::clamp(Px(record.Int(20)), 0, frame.width / 3);
    frame.kind = (flags & 0x380) == 0 ? 0 : (flags & 0x100) ? 1 : (flags & 0x200) ? 2 : 0;
    int content = 0;
    // Only a text frame or a text box holds text. A frame's text stands beside the flow, so it
    // is laid out whole however tall.
    const bool wasInFrame = std::exchange(inFrame, true);
    // Frames inside a frame are not taken out of its text again, since withFrames is false here.
    frame.blocks = Column(first, p, 0, std::max(1, frame.width - 2 * margin), &content, false);
    inFrame = wasInFrame;
    frame.height = std::clamp(Px(record.Height()), 0, static_cast<int>(kMostPixels));
    // Only a frame without a height takes that of its text; a height given is kept even when the
    // text is taller.
    if (frame.height <= 0)
        frame.height = content + 2 * margin;
    frame.filled = record.Int(56) > 0 && (flags & 0x380) != 0;
    frame.fill = TextColorOf(record.Int(52));
    if ((flags & 0x380) != 0 && !(flags & 0x40000)) {
        frame.outline = std::clamp(Px(record.Int(60)), 1, 20);
        frame.outlineColor = TextColorOf(record.Int(68));
    }
    // Moves the text to its place in the whole layout, so painting adds only the view's origin and
    // not the frame's corner.
    Place(frame.blocks, frame.x + margin, frame.y + margin);
    contentWidth = std::max(contentWidth, frame.x + frame.width);
    return frame;
}

// Stacks the paragraphs from first up to end and returns their blocks, with the total height cut
// to the limit. A depth of 0 is the page or a frame; each table adds one. With tallest set, the
// top-level column stops as soon as it is taller, so the height then only tells that the text does
// not fit.
std::vector<Block> CTerLayout::Impl::Column(int first, int end, size_t depth, int columnWidth, int* height,
                                            bool withFrames)
{
    std::vector<Block> list;
    int64_t y = 0;
    int p = first;
    while (p < end && !(withFrames && tallest > 0 && y > tallest)) {
        const TerParagraph& para = doc.paragraphs[static_cast<size_t>(p)];
        // After 1000 frames the rest are laid out as ordinary text in the flow.
        if (withFrames && depth == 0 && para.frameId > 0 && static_cast<size_t>(para.frameId) < doc.frames.size() &&
            frames.size() < 1000) {
            frames.push_back(Frame(p, end, Clamp(y, 0, kMostLayoutHeight), columnWidth));
            continue;
        }
        const std::vector<int32_t> chain = CellChain(para.cellId);
        // More cells in the chain than this depth means that the paragraph belongs to a table not
        // yet opened here.
        if (chain.size() > depth && depth < kMostNesting) {
            const int before = p;
            std::unique_ptr<TableBox> table = Table(p, end, depth, columnWidth);
            if (p == before)
                ++p; // never stand still on damaged cells
            const int tableHeight = table->height;
            // A list of one, so that Place can move the table together with the blocks in its
            // cells.
            std::vector<Block> one;
            one.push_back(Block{nullptr, std::move(table)});
            Place(one, 0, Clamp(y, 0, kMostLayoutHeight));
            y += tableHeight;
            list.push_back(std::move(one.front()));
            continue;
        }
        // A row end that opened no table shows nothing and gets no box; BoxOfPosition finds a
        // place for its caret.
        if (para.IsRowEnd()) {
            ++p;
            continue;
        }
        const int most = tallest > 0 && !inFrame ? kMostProbeCharacters : INT_MAX;
        std::unique_ptr<ParaBox> box = Paragraph(p, columnWidth, most);
        // The start of a long paragraph that does not reach past the height tells nothing: the
        // whole of it is laid out. In a cell y counts from the cell's top, so a start that reaches
        // past the height from there reaches past it on the page too.
        if (box->partial && y + box->height <= tallest)
            box = Paragraph(p, columnWidth);
        box->y = Clamp(y, 0, kMostLayoutHeight);
        y += box->height;
        list.push_back(Block{std::move(box), nullptr});
        ++p;
    }
    if (height)
        *height = Clamp(y, 0, kMostLayoutHeight);
    return list;
}

// Adds the shift in 64 bits and keeps the result within the limits; a box may stand left of the
// origin but not above it.
void CTerLayout::Impl::PlaceBox(ParaBox& box, int dx, int dy)
{
    box.x = Clamp(static_cast<int64_t>(box.x) + dx, -kMostPixels, kMostPixels);
    box.y = Clamp(static_cast<int64_t>(box.y) + dy, 0, kMostLayoutHeight);
}

void CTerLayout::Impl::Place(std::vector<Block>& list, int dx, int dy)
{
    // Boxes are kept where they stand in the whole layout: moving a block moves everything in
    // it; a table's rows and cells stay relative to the table.
    for (Block& block : list) {
        if (block.para) {
            PlaceBox(*block.para, dx, dy);
        } else if (block.table) {
            TableBox& table = *block.table;
            table.x = Clamp(static_cast<int64_t>(table.x) + dx, -kMostPixels, kMostPixels);
            table.y = Clamp(static_cast<int64_t>(table.y) + dy, 0, kMostLayoutHeight);
            for (RowBox& row : table.rows)
                for (CellBox& cell : row.cells)
                    Place(cell.blocks, dx, dy);
        }
    }
}

// Impl refers to the member m_options, not to the caller's argument, so the options passed in may
// go away afterwards; the document may not. A tallest of 0 lays out the whole text.
CTerLayout::CTerLayout(const CTerDocument& doc, const TerLayoutOptions& options, int tallest)
    : m_doc(doc), m_options(options), m_impl(std::make_unique<Impl>(doc, m_options))
{
    Impl& impl = *m_impl;
    impl.tallest = tallest;
    impl.width = std::clamp(options.width, 1, static_cast<int>(kMostPixels));
    // Impl sees the clamped width as well, through its reference to this member.
    m_options.width = impl.width;
    int height = 0;
    impl.blocks = impl.Column(0, static_cast<int>(doc.paragraphs.size()), 0, impl.width, &height, true);

    // Every paragraph box in document order, with its absolute place.
    std::vector<std::pair<int, ParaBox*>> found;
    std::function<void(std::vector<Block>&)> collect = [&](std::vector<Block>& list) {
        for (Block& block : list) {
            if (block.para) {
                found.emplace_back(block.para->paragraph, block.para.get());
            } else if (block.table) {
                for (RowBox& row : block.table->rows)
                    for (CellBox& cell : row.cells)
                        collect(cell.blocks);
            }
        }
    };
    collect(impl.blocks);
    // Framed boxes are found after those of the flow, wherever their paragraphs stand, which is
    // why the list is sorted next.
    for (FrameBox& frame : impl.frames)
        collect(frame.blocks);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // -1 stays for paragraphs without a box: row ends, and those left out once the text was taller
    // than asked.
    impl.boxOfParagraph.assign(doc.paragraphs.size(), -1);
    for (const auto& [paragraph, box] : found) {
        impl.boxOfParagraph[static_cast<size_t>(paragraph)] = static_cast<int>(impl.paras.size());
        impl.paras.push_back(box);
        // Taken before the box's lines are added, so it is the index of the first of them.
        impl.firstLineOfBox.push_back(impl.lines.size());
        for (size_t l = 0; l < box->lines.size(); ++l)
            impl.lines.emplace_back(static_cast<int>(impl.paras.size()) - 1, static_cast<int>(l));
    }
    impl.boxesByTop.resize(impl.paras.size());
    std::iota(impl.boxesByTop.begin(), impl.boxesByTop.end(), 0);
    // Text in neighbouring cells and in frames can stand higher than text before it in the
    // document, so the order by top needs a list of its own.
    std::stable_sort(impl.boxesByTop.begin(), impl.boxesByTop.end(),
                     [&](int a, int b) { return impl.paras[static_cast<size_t>(a)]->y < impl.paras[static_cast<size_t>(b)]->y; });
    int64_t lowest = INT64_MIN;
    for (int index : impl.boxesByTop) {
        const ParaBox& box = *impl.paras[static_cast<size_t>(index)];
        // With the lowest bottom so far at hand HitTest can stop its way up: no earlier box
        // reaches further down than that.
        lowest = std::max(lowest, static_cast<int64_t>(box.y) + box.height);
        impl.bottomsSoFar.push_back(lowest);
    }
    int bottom = height;
    // Frames stand beside the flow and may reach further down than its last paragraph.
    for (const FrameBox& frame : impl.frames)
        bottom = std::max(bottom, Clamp(static_cast<int64_t>(frame.y) + frame.height, 0, kMostLayoutHeight));
    m_height = bottom;
}

CTerLayout::~CTerLayout() = default;

// The right edge of the widest thing laid out, measured from the layout's left. Text that does not
// wrap may make it wider than the width asked for.
int CTerLayout::ContentWidth() const
{
    // The paragraphs are measured only when asked: a shared layout is measured once for all.
    int width = m_impl->contentWidth;
    for (const ParaBox* box : m_impl->paras) {
        PangoRectangle logical;
        pango_layout_get_pixel_extents(box->layout, nullptr, &logical);
        // The logical rectangle's x holds the alignment's shift, so centred text counts up to its
        // real right edge.
        width = std::max(width, box->layoutX + logical.x + logical.width);
    }
    return width;
}

// ---------------------------------------------------------------- painting

const std::vector<uint8_t>* CTerLayout::Impl::LinkedDib(int entry) const
{
    auto found = decoded.find(entry);
    // A picture that gave no bitmap is remembered by its empty entry and is not tried again at
    // each painting.
    if (found != decoded.end())
        return found->second.empty() ? nullptr : &found->second;
    // Makes the entry, empty, before any check below can return, so a refusal is remembered too.
    std::vector<uint8_t>& dib = decoded[entry];
    const std::vector<uint8_t>& bytes = doc.Font(entry).linkedData;
    // A small file decodes large, for every text that shows it: it is left out as its reader
    // leaves out a picture it has no memory for once the pictures held have reached their bound.
    if (!platform::MayHoldAnotherPicture())
        return nullptr;
    // A BMP file is a packed bitmap behind a file header of 14 bytes, so it needs no decoder.
    if (bytes.size() > 14 && bytes[0] == 'B' && bytes[1] == 'M') {
        dib.assign(bytes.begin() + 14, bytes.end());
    } else if (TerRasterDecoder decoder = GetTerRasterDecoder()) {
        // The decoder is chosen by the file's first bytes; data of another kind leaves the entry
        // empty.
        if (bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
            decoder("png", bytes, dib);
        else if (bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8)
            decoder("jpeg", bytes, dib);
    }
    // Counts this bitmap among the pictures held, which is what MayHoldAnotherPicture is asked
    // about before the next one.
    decodedHeld.Add(dib.size());
    return dib.empty() ? nullptr : &dib;
}

// Tries the ways to draw in turn: stored bitmap, linked file, metafile, form field. Each returns
// once it has drawn. Whatever is left, such as a linked file that did not decode or a metafile the
// painter refused, ends as an empty grey frame of the picture's size.
void CTerLayout::Impl::PaintPicture(platform::Canvas& canvas, int entryId, int x, int y, SIZE size) const
{
    const TerFontEntry& entry = doc.Font(entryId);
    const TerCharFormat& f = entry.format;
    const int kind = f.PictureKind();
    if (kind == TER_PICT_DIB && !entry.imageInfo.empty() && !entry.imageData.empty()) {
        int dibWidth = 0, dibHeight = 0;
        if (entry.imageInfo.size() >= 12) {
            if (platform::ReadLittleEndian32(entry.imageInfo.data()) == 12) {
                dibWidth = platform::ReadLittleEndian16(entry.imageInfo.data() + 4);
                dibHeight = platform::ReadLittleEndian16(entry.imageInfo.data() + 6);
            } else {
                dibWidth = static_cast<int32_t>(platform::ReadLittleEndian32(entry.imageInfo.data() + 4));
                dibHeight = static_cast<int32_t>(platform::ReadLittleEndian32(entry.imageInfo.data() + 8));
            }
        }
        const int w = std::abs(dibWidth), h = std::abs(dibHeight);
        // Crop margins are twips of the picture at the screen's resolution.
        const int cropLeft = std::clamp(Px(f.CropLeft()), 0, w), cropRight = std::clamp(Px(f.CropRight()), 0, w);
        const int cropTop = std::clamp(Px(f.CropTop()), 0, h), cropBottom = std::clamp(Px(f.CropBottom()), 0, h);
        const int srcWidth = std::max(1, w - cropLeft - cropRight);
        const int srcHeight = std::max(1, h - cropTop - cropBottom);
        // The stretch mode belongs to the canvas, so its state is saved around the change.
        canvas.SaveState();
        canvas.SetStretchBltMode(HALFTONE);
        // In a bottom-up bitmap, one with a positive height, source rows count from the bottom, so
        // the bottom margin is the one to skip first.
        canvas.StretchDIBits(x, y, size.cx, size.cy, cropLeft, dibHeight > 0 ? cropBottom : cropTop, srcWidth, srcHeight,
                             entry.imageData.data(), entry.imageData.size(), entry.imageInfo.data(), entry.imageInfo.size());
        canvas.RestoreState();
        return;
    }
    if (!entry.linkedData.empty()) {
        if (const std::vector<uint8_t>* dib = LinkedDib(entryId)) {
            canvas.SaveState();
            canvas.SetStretchBltMode(HALFTONE);
            int w = 0, h = 0;
            if (dib->size() >= 12 && platform::ReadLittleEndian32(dib->data()) >= 40) {
                w = std::abs(static_cast<int32_t>(platform::ReadLittleEndian32(dib->data() + 4)));
                h = std::abs(static_cast<int32_t>(platform::ReadLittleEndian32(dib->data() + 8)));
            }
            canvas.StretchPackedDib(x, y, size.cx, size.cy, 0, 0, w, h, dib->data(), dib->size());
            canvas.RestoreState();
            return;
        }
    }
    if ((kind == TER_PICT_METAFILE || kind == TER_PICT_ENHMETAFILE) && !entry.imageData.empty()) {
        // A painter that returns false has not shown the picture, and the code goes on to the
        // frame below.
        if (TerMetafilePainter painter = GetTerMetafilePainter()) {
            canvas.SaveState();
            const bool played = painter(canvas, kind, entry.imageData, RECT{x, y, x + size.cx, y + size.cy});
            canvas.RestoreState();
            if (played)
                return;
        }
    }
    if (kind == TER_PICT_CONTROL) {
        // A form field as the kit's controls look: an edit box, a check box or a drop-down.
        const int32_t field = f.FieldKind();
        // A check box is a square as large as the shorter side allows, centred from top to bottom.
        if (field == 3) {
            const int side = std::min(size.cx, size.cy);
            FillRect(canvas, x, y + (size.cy - side) / 2, side, side, RGB(255, 255, 255));
            FrameRect(canvas, x, y + (size.cy - side) / 2, side, side, 1, RGB(128, 128, 128));
            return;
        }
        FillRect(canvas, x, y, size.cx, size.cy, RGB(255, 255, 255));
        FrameRect(canvas, x, y, size.cx, size.cy, 1, RGB(128, 128, 128));
        // The drop-down's button is a square at the right end with a small black triangle; a field
        // no wider than high has no room for it.
        if (field == 4 && size.cx > size.cy) {
            const int side = size.cy;
            FillRect(canvas, x + size.cx - side, y, side, side, RGB(212, 208, 200));
            CairoScope cr(canvas);
            cairo_set_antialias(*cr, CAIRO_ANTIALIAS_NONE);
            SetSource(*cr, RGB(0, 0, 0));
            const double cx = x + size.cx - side / 2.0, cy = y + side / 2.0, r = std::max(2, side / 5);
            cairo_move_to(*cr, cx - r, cy - r / 2);
            cairo_line_to(*cr, cx + r, cy - r / 2);
            cairo_line_to(*cr, cx, cy + r / 2);
            cairo_close_path(*cr);
            cairo_fill(*cr);
        }
        return;
    }
    // A picture that cannot be shown keeps its place as an empty frame.
    FrameRect(canvas, x, y, size.cx, size.cy, 1, RGB(160, 160, 160));
}

// Fills a tab's width with its leader. The sign passed in is kept between calls, so neighbouring
// tabs of one format share a single small layout; the caller releases the last one.
void CTerLayout::Impl::PaintLeader(platform::Canvas& canvas, const ParaBox& box, const LeaderRun& leader, int ox,
                                   int oy, LeaderSign& sign) const
{
    const LineBox& l = box.lines[static_cast<size_t>(leader.line)];
    const int left = ox + box.x + box.layoutX + leader.left / PANGO_SCALE;
    const int right = ox + box.x + box.layoutX + leader.right / PANGO_SCALE;
    const int baseline = oy + box.y + l.baseline;
    const COLORREF color = TextColorOf(doc.Font(leader.format).format.TextColor());
    // Narrower than four pixels nothing is drawn.
    if (right - left < 4)
        return;
    // This kind is a plain rule one pixel below the baseline, so no sign is laid out for it.
    if (leader.leader == 4) {
        FillRect(canvas, left, baseline + 1, right - left, 1, color);
        return;
    }
    // Dots or hyphens in the tab's own font, on a grid so that leaders of lines above each
    // other line up. The sign is laid out once for the tabs of a paragraph that look alike.
    if (!sign.layout || sign.format != leader.format || sign.kind != leader.leader) {
        // The sign of another format or kind is released before its pointer is overwritten.
        if (sign.layout)
            g_object_unref(sign.layout);
        sign.layout = pango_layout_new(EngineContext());
        sign.format = leader.format;
        sign.kind = leader.leader;
        // Font only fills its caches, which do not change what is shown, so the cast lets const
        // painting use it.
        pango_layout_set_font_description(sign.layout, const_cast<Impl*>(this)->Font(leader.format));
        pango_layout_set_text(sign.layout, leader.leader == 2 ? "-" : ".", 1);
        PangoRectangle logical;
        pango_layout_get_pixel_extents(sign.layout, nullptr, &logical);
        // Leaves two pixels after a dot and one after a hyphen, and never steps by less than two,
        // so the loop below always moves on.
        sign.step = std::max(2, logical.width + (leader.leader == 2 ? 1 : 2));
        sign.ascent = PANGO_PIXELS(pango_layout_get_baseline(sign.layout));
    }
    CairoScope cr(canvas);
    cairo_set_antialias(*cr, CAIRO_ANTIALIAS_GRAY);
    SetSource(*cr, color);
    // Starts at the next multiple of the step counted from the text's left, not from the tab: a
    // tab at 101 with a step of 5 starts at 105. Stops before a sign would run past the tab's
    // right edge.
    for (int x = (left - ox + sign.step) / sign.step * sign.step + ox; x + sign.step <= right; x += sign.step) {
        cairo_move_to(*cr, x, baseline - sign.ascent);
        pango_cairo_show_layout(*cr, sign.layout);
    }
}

// Paints from back to front: paragraph background, selection, text, tab leaders, pictures, boxes
// around characters, paragraph border. A box wholly above or below the clip is skipped; x is not
// checked.
void CTerLayout::Impl::PaintPara(platform::Canvas& canvas, const ParaBox& box, int ox, int oy, const RECT& clip,
                                 const TerPaintOptions& paint) const
{
    const int top = oy + box.y;
    if (top >= clip.bottom || top + box.height <= clip.top)
        return;
    const int left = ox + box.x;
    if (box.hasBackground)
        FillRect(canvas, left + box.textLeft, top + box.textTop, box.textRight - box.textLeft, box.textBottom - box.textTop,
                 box.background);

    // The selection behind the text.
    const int selA = std::max(paint.selectionStart, box.start);
    const int selB = std::min(paint.selectionEnd, box.start + box.length);
    // Positions are cut to this paragraph first; a selection that does not touch it leaves an
    // empty range.
    if (selA < selB) {
        const int a = ByteOfOffset(box, selA - box.start);
        int b = ByteOfOffset(box, selB - box.start);
        // True when the selection goes on past the last visible character, over the paragraph's
        // mark.
        const bool markSelected = paint.selectionEnd > box.start + box.visibleEnd && box.visibleEnd < box.length;
        for (const LineBox& line : box.lines) {
            const int la = std::max(a, line.startByte), lb = std::min(b, line.endByte);
            if (la < lb) {
                int* ranges = nullptr;
                int count = 0;
                // Text of mixed direction can give one byte range several stretches on the line.
                // The array comes as pairs of left and right in Pango units and has to be freed
                // with g_free.
                pango_layout_line_get_x_ranges(line.line, la, lb, &ranges, &count);
                for (int i = 0; i < count; ++i) {
                    const int x0 = left + box.layoutX + ranges[2 * i] / PANGO_SCALE;
                    // The right edge is rounded up and the left one down, so no gap shows between
                    // neighbouring stretches.
                    const int x1 = left + box.layoutX + (ranges[2 * i + 1] + PANGO_SCALE - 1) / PANGO_SCALE;
                    FillRect(canvas, x0, top + line.top, x1 - x0, line.height, paint.selectionColor);
                }
                g_free(ranges);
            }
        }
        if (markSelected && !box.lines.empty()) {
            // A selected paragraph end shows as a small block after the last line.
            const LineBox& line = box.lines.back();
            PangoRectangle pos;
            IndexToPos(box.layout, box.byteOfChar[static_cast<size_t>(box.visibleEnd)], &pos);
            const int x0 = left + box.layoutX + pos.x / PANGO_SCALE;
            FillRect(canvas, x0, top + line.top, 5, line.height, paint.selectionColor);
        }
    }

    {
        CairoScope cr(canvas);
        cairo_set_antialias(*cr, CAIRO_ANTIALIAS_GRAY);
        for (const LineBox& line : box.lines) {
            if (top + line.top >= clip.bottom || top + line.top + line.height <= clip.top)
                continue;
            // Set again for each line, so text without a colour attribute, which AddAttributes
            // leaves out for black, is black.
            SetSource(*cr, RGB(0, 0, 0));
            cairo_move_to(*cr, left + box.layoutX + static_cast<double>(line.x) / PANGO_SCALE, top + line.baseline);
            pango_cairo_show_layout_line(*cr, line.line);
        }
        // The moves to each baseline leave a current point behind; it is cleared so that later
        // drawing does not join on to it.
        cairo_new_path(*cr);
    }

    const auto lineShown = [&](int line) {
        const LineBox& l = box.lines[static_cast<size_t>(line)];
        return top + l.top < clip.bottom && top + l.top + l.height > clip.top;
    };
    {
        // Shared by the paragraph's leaders and released after the last one.
        LeaderSign sign;
        for (const LeaderRun& leader : box.leaders) {
            if (leader.line >= 0 && lineShown(leader.line))
                PaintLeader(canvas, box, leader, ox, oy, sign);
        }
        if (sign.layout)
            g_object_unref(sign.layout);
    }

    for (const PictureRun& picture : box.pictures) {
        if (picture.line < 0)
            continue;
        const int x = left + box.layoutX + picture.left / PANGO_SCALE;
        // The picture's bottom stands on the baseline, matching the shape it was given in the
        // layout.
        const int y = top + box.lines[static_cast<size_t>(picture.line)].baseline - picture.size.cy;
        // A picture may stand taller than its line.
        if (y >= clip.bottom || y + picture.size.cy <= clip.top)
            continue;
        int entry = picture.entry;
        // Only the frame shown changes; place and size stay those of the entry that was laid out.
        if (paint.animationFrame && doc.Font(entry).animated)
            entry = paint.animationFrame(entry);
        PaintPicture(canvas, entry, x, y, picture.size);
    }

    // Boxed runs and lines both run in byte order: one walk over the two.
    size_t firstLine = 0;
    for (const auto& [a, b] : box.boxedRuns) {
        // Lines that end before this run cannot hold a later one either, so the start index only
        // moves forward.
        while (firstLine < box.lines.size() && box.lines[firstLine].endByte <= a)
            ++firstLine;
        for (size_t l = firstLine; l < box.lines.size() && box.lines[l].startByte < b; ++l) {
            const LineBox& line = box.lines[l];
            const int la = std::max(a, line.startByte), lb = std::min(b, line.endByte);
            if (la >= lb || !lineShown(static_cast<int>(l)))
                continue;
            int* ranges = nullptr;
            int count = 0;
            pango_layout_line_get_x_ranges(line.line, la, lb, &ranges, &count);
            if (count > 0) {
                // From the left of the first stretch to the right of the last: one frame around
                // all of the run on this line.
                const int x0 = left + box.layoutX + ranges[0] / PANGO_SCALE;
                const int x1 = left + box.layoutX + ranges[2 * count - 1] / PANGO_SCALE;
                FrameRect(canvas, x0 - 1, top + line.top, x1 - x0 + 2, line.height, 1, RGB(0, 0, 0));
            }
            g_free(ranges);
        }
    }

    if (box.borders & TER_PARA_BOX) {
        const int thickness = (box.borders & TER_PARA_BOX_THICK) ? 2 : 1;
        // The border stands a little outside the text, three pixels at the sides and one above and
        // below.
        const int x0 = left + box.textLeft - 3, x1 = left + box.textRight + 3;
        const int y0 = top + box.textTop - 1, y1 = top + box.textBottom + 1;
        const COLORREF black = RGB(0, 0, 0);
        for (int ring = 0; ring < ((box.borders & TER_PARA_BOX_DOUBLE) ? 2 : 1); ++ring) {
            // The second ring of a double border lies further out by the thickness and one pixel:
            // 2 for a thin line, 3 for a thick one.
            const int g = ring * (thickness + 1);
            if (box.borders & TER_PARA_BOX_TOP)
                FillRect(canvas, x0 - g, y0 - g, x1 - x0 + 2 * g, thickness, black);
            if (box.borders & TER_PARA_BOX_BOTTOM)
                FillRect(canvas, x0 - g, y1 + g - thickness, x1 - x0 + 2 * g, thickness, black);
            if (box.borders & TER_PARA_BOX_LEFT)
                FillRect(canvas, x0 - g, y0 - g, thickness, y1 - y0 + 2 * g, black);
            if (box.borders & TER_PARA_BOX_RIGHT)
                FillRect(canvas, x1 + g - thickness, y0 - g, thickness, y1 - y0 + 2 * g, black);
        }
    }
}

// Paints cell by cell: background, contents, gridlines, then the cell's own borders on top of
// both.
void CTerLayout::Impl::PaintTable(platform::Canvas& canvas, const TableBox& table, int ox, int oy, const RECT& clip,
                                  const TerPaintOptions& paint) const
{
    const int tableTop = oy + table.y;
    if (tableTop >= clip.bottom || tableTop + table.height <= clip.top)
        return;
    for (const RowBox& row : table.rows) {
        for (const CellBox& cell : row.cells) {
            // The spanning cell above already covers this area; painting here would cut through
            // its contents.
            if (cell.continuation)
                continue;
            const int x = ox + table.x + cell.x, y = tableTop + cell.y;
            if (y >= clip.bottom || y + cell.height <= clip.top)
                continue;
            if (cell.hasBack)
                FillRect(canvas, x, y, cell.width, cell.height, cell.back);
            // The blocks already stand at their places in the whole layout, so they get the
            // layout's origin and not the cell's corner.
            PaintBlocks(canvas, cell.blocks, ox, oy, clip, paint);
            // One pixel more than the cell, so that neighbours draw their common line on the same
            // pixels.
            if (options.showGridlines)
                FrameRect(canvas, x, y, cell.width + 1, cell.height + 1, 1, RGB(192, 192, 192));
            if (cell.borders[0])
                FillRect(canvas, x, y, cell.width + 1, cell.borders[0], cell.borderColors[0]);
            if (cell.borders[1])
                FillRect(canvas, x, y + cell.height + 1 - cell.borders[1], cell.width + 1, cell.borders[1], cell.borderColors[1]);
            if (cell.borders[2])
                FillRect(canvas, x, y, cell.borders[2], cell.height + 1, cell.borderColors[2]);
            if (cell.borders[3])
                FillRect(canvas, x + cell.width + 1 - cell.borders[3], y, cell.borders[3], cell.height + 1, cell.borderColors[3]);
        }
    }
}

void CTerLayout::Impl::PaintBlocks(platform::Canvas& canvas, const std::vector<Block>& list, int ox, int oy,
                                   const RECT& clip, const TerPaintOptions& paint) const
{
    for (const Block& block : list) {
        if (block.para)
            PaintPara(canvas, *block.para, ox, oy, clip, paint);
        else if (block.table)
            PaintTable(canvas, *block.table, ox, oy, clip, paint);
    }
}

// Paints the flow first and the frames over it, in the order they were found. x and y say where
// the layout's top left corner stands on the canvas.
void CTerLayout::Paint(platform::Canvas& canvas, int x, int y, const RECT& clip, const TerPaintOptions& paint) const
{
    const Impl& impl = *m_impl;
    impl.PaintBlocks(canvas, impl.blocks, x, y, clip, paint);
    for (const FrameBox& frame : impl.frames) {
        const int fx = x + frame.x, fy = y + frame.y;
        if (fy >= clip.bottom || fy + frame.height <= clip.top)
            continue;
        // A line goes from the frame's top left to its bottom right corner and shows no text.
        if (frame.kind == 1) {
            CairoScope cr(canvas);
            cairo_set_antialias(*cr, CAIRO_ANTIALIAS_NONE);
            SetSource(*cr, frame.outlineColor);
            cairo_set_line_width(*cr, std::max(1, frame.outline));
            // Half a pixel in, the stroke's centre falls on the middle of a pixel.
            cairo_move_to(*cr, fx + 0.5, fy + 0.5);
            cairo_line_to(*cr, fx + frame.width - 0.5, fy + frame.height - 0.5);
            cairo_stroke(*cr);
            continue;
        }
        if (frame.filled)
            FillRect(canvas, fx, fy, frame.width, frame.height, frame.fill);
        impl.PaintBlocks(canvas, frame.blocks, x, y, clip, paint);
        if (frame.outline > 0)
            FrameRect(canvas, fx, fy, frame.width, frame.height, frame.outline, frame.outlineColor);
    }
}

// ---------------------------------------------------------------- places

int CTerLayout::Impl::LineOfByte(const ParaBox& box, int byte) const
{
    if (box.lines.empty())
        return -1;
    for (size_t i = 0; i < box.lines.size(); ++i) {
        if (byte < box.lines[i].endByte || i + 1 == box.lines.size())
            return static_cast<int>(i);
        // A byte at a line's end that the next line starts with belongs to the next line.
        if (byte == box.lines[i].endByte && box.lines[i + 1].startByte > byte)
            return static_cast<int>(i);
    }
    return static_cast<int>(box.lines.size()) - 1;
}

int CTerLayout::Impl::ByteOfOffset(const ParaBox& box, int offset) const
{
    offset = std::clamp(offset, 0, box.length);
    return box.byteOfChar[static_cast<size_t>(offset)];
}

// Maps a byte Pango names back to a character offset. A trailing above 0 asks for the place after
// the character. The result never goes past the last place a caret may stand.
int CTerLayout::Impl::OffsetOfByte(const ParaBox& box, int byte, int trailing) const
{
    byte = std::clamp(byte, 0, static_cast<int>(box.charAtByte.size()) - 1);
    int offset = box.charAtByte[static_cast<size_t>(byte)];
    if (byte < box.prefixBytes)
        return 0;
    if (trailing > 0 && offset < box.visibleEnd) {
        // After the character: the next offset whose byte lies beyond it.
        const int at = box.byteOfChar[static_cast<size_t>(offset)];
        ++offset;
        // Hidden characters take no bytes, so several offsets can share one; they are stepped over
        // until the place really moves.
        while (offset < box.visibleEnd && box.byteOfChar[static_cast<size_t>(offset)] <= at)
            ++offset;
    }
    return std::min(offset, box.visibleEnd);
}

// Finds the box that shows a position and the offset in it, which is cut to visibleEnd, so a
// position in the part a partial box leaves out gives its last caret. Null only when the layout
// has no boxes.
const ParaBox* CTerLayout::Impl::BoxOfPosition(int position, int* offset) const
{
    if (paras.empty())
        return nullptr;
    const TerPlace place = positions.PlaceOf(position);
    int paragraph = place.paragraph;
    int at = place.offset;
    // Paragraphs without a box (row ends) show their caret at the end of the box before them.
    while (paragraph >= 0 && (static_cast<size_t>(paragraph) >= boxOfParagraph.size() ||
                              boxOfParagraph[static_cast<size_t>(paragraph)] < 0)) {
        --paragraph;
        // Larger than any offset, so the clamp below turns it into the end of the earlier box.
        at = 1 << 30;
    }
    // Nothing before it has a box: the caret goes to the very start.
    if (paragraph < 0) {
        *offset = 0;
        return paras.front();
    }
    const ParaBox* box = paras[static_cast<size_t>(boxOfParagraph[static_cast<size_t>(paragraph)])];
    *offset = std::clamp(at, 0, box->visibleEnd);
    return box;
}

// Gives the position nearest a point, in the layout's coordinates. A point outside all text still
// gets an answer; inText tells whether it really lay on a line's characters.
int CTerLayout::HitTest(POINT point, bool* inText) const
{
    const Impl& impl = *m_impl;
    if (inText)
        *inText = false;
    if (impl.paras.empty())
        return 0;
    // The nearest paragraph box, the first in document order of equally near ones; boxes side
    // by side in a table row are told apart by x. Only boxes about the point are looked at: those
    // whose tops lie above it from the lowest up, and those whose tops lie below it from the
    // nearest down, each way until the rest are all too far.
    const ParaBox* best = impl.paras.front();
    int bestIndex = 0;
    int64_t bestDistance = INT64_MAX;
    auto consider = [&](int index) {
        ++t_placesExamined;
        const ParaBox* box = impl.paras[static_cast<size_t>(index)];
        // 0 inside the box. The bottom and right edges lie just outside it, so a point right on
        // one is at distance 1.
        const int64_t dy = point.y < box->y ? box->y - point.y : point.y >= box->y + box->height ? point.y - (box->y + box->height) + 1 : 0;
        const int64_t dx = point.x < box->x ? box->x - point.x : point.x >= box->x + box->width ? point.x - (box->x + box->width) + 1 : 0;
        // Squares keep the sign out, and height counts double: 10 pixels below weighs 400, as much
        // as 20 pixels to the side. This favours text on the same line.
        const int64_t distance = dy * dy * 4 + dx * dx;
        if (distance < bestDistance || (distance == bestDistance && index < bestIndex)) {
            bestDistance = distance;
            bestIndex = index;
            best = box;
        }
    };
    const std::vector<int>& byTop = impl.boxesByTop;
    // Index of the first box whose top lies below the point; the two loops walk away from here in
    // both directions.
    const size_t firstBelow = static_cast<size_t>(
        std::upper_bound(byTop.begin(), byTop.end(), point.y,
                         [&](LONG y, int index) { return y < impl.paras[static_cast<size_t>(index)]->y; }) -
        byTop.begin());
    for (size_t i = firstBelow; i-- > 0;) {
        // No box from here back reaches lower than this, so once even that edge is farther away
        // than the best box found, the rest can be left out. On a tie the loop goes on, since an
        // earlier paragraph wins ties.
        const int64_t reach = impl.bottomsSoFar[i];
        if (point.y >= reach && (point.y - reach + 1) * (point.y - reach + 1) * 4 > bestDistance)
            break;
        consider(byTop[i]);
    }
    for (size_t i = firstBelow; i < byTop.size(); ++i) {
        // Tops only go further down from here, so the first one that is too far ends the search.
        const int64_t dy = static_cast<int64_t>(impl.paras[static_cast<size_t>(byTop[i])]->y) - point.y;
        if (dy * dy * 4 > bestDistance)
            break;
        consider(byTop[i]);
    }
    const ParaBox& box = *best;
    if (box.lines.empty())
        return box.start;
    size_t line = 0;
    // Takes the last line whose top is at or above the point; a point above the text stays on the
    // first line.
    while (line + 1 < box.lines.size() && point.y >= box.y + box.lines[line + 1].top)
        ++line;
    const LineBox& l = box.lines[line];
    int index = 0, trailing = 0;
    // Pango wants units counted from the line's own left.
    const int x = (point.x - box.x - box.layoutX) * PANGO_SCALE - l.x;
    const gboolean inside = LineXToIndex(l.line, x, &index, &trailing);
    if (inText)
        *inText = bestDistance == 0 && inside && point.y >= box.y + box.textTop && point.y < box.y + box.textBottom;
    return box.start + impl.OffsetOfByte(box, index, trailing);
}

// Names the character under a point, or -1 beside the text. HitTest gives the nearest boundary,
// which for the right half of a character is the one after it: if character 5 covers 40 to 48, a
// point at 46 gives boundary 6 with its caret at 48, so the answer is 5.
int CTerLayout::CharacterAt(POINT point) const
{
    bool inText = false;
    const int position = HitTest(point, &inText);
    if (!inText)
        return -1;
    // The boundary nearest the point is either side of the character under it.
    const RECT caret = CaretRect(position);
    if (point.x < caret.left && position > 0)
        return position - 1;
    return position;
}

// Finds where the next page begins, so that no line is cut in two: from 0 with a height of 100, a
// line at 90 that is 20 high moves the break up to 90. A line that itself starts at the page's top
// is not moved, so one taller than a page is cut instead of holding the paging up.
int CTerLayout::NextPageStart(int from, int pageHeight) const
{
    const Impl& impl = *m_impl;
    const int64_t end = static_cast<int64_t>(from) + std::max(1, pageHeight);
    int64_t next = end;
    for (const auto& [boxIndex, lineIndex] : impl.lines) {
        const ParaBox& box = *impl.paras[static_cast<size_t>(boxIndex)];
        const LineBox& line = box.lines[static_cast<size_t>(lineIndex)];
        const int64_t top = static_cast<int64_t>(box.y) + line.top;
        if (top > from && top < next && top + line.height > end)
            next = top;
    }
    return static_cast<int>(std::min<int64_t>(next, kMostLayoutHeight));
}

RECT CTerLayout::CaretRect(int position) const
{
    const Impl& impl = *m_impl;
    int offset = 0;
    const ParaBox* box = impl.BoxOfPosition(position, &offset);
    // A layout without lines still gets a caret, one pixel wide and 16 high at the origin.
    if (!box || box->lines.empty())
        return RECT{0, 0, 1, 16};
    const int byte = impl.ByteOfOffset(*box, offset);
    const int line = std::max(0, impl.LineOfByte(*box, byte));
    PangoRectangle pos;
    IndexToPos(box->layout, byte, &pos);
    const LineBox& l = box->lines[static_cast<size_t>(line)];
    int x = box->x + box->layoutX + pos.x / PANGO_SCALE;
    // A caret at a wrapped line's start: pango gives the previous line's end for its byte.
    if (line > 0 && byte == l.startByte)
        x = box->x + box->layoutX + l.x / PANGO_SCALE;
    const int lineHeight = std::min(l.height, box->textBottom - l.top);
    return RECT{x, box->y + l.top, x + 1, box->y + l.top + std::max(1, lineHeight)};
}

// Turns a position into an index into the list of all lines: the box's first line there plus the
// line inside the box.
size_t CTerLayout::Impl::FlatLineOf(int position) const
{
    int offset = 0;
    const ParaBox* box = BoxOfPosition(position, &offset);
    if (!box)
        return 0;
    ++t_placesExamined;
    if (box->lines.empty())
        return 0;
    const int line = std::max(0, LineOfByte(*box, ByteOfOffset(*box, offset)));
    const int boxIndex = boxOfParagraph[static_cast<size_t>(box->paragraph)];
    return firstLineOfBox[static_cast<size_t>(boxIndex)] + static_cast<size_t>(line);
}

// The position on one line nearest to an x in the layout's coordinates. flatLine must be a valid
// index into lines.
int CTerLayout::Impl::PositionInLine(size_t flatLine, int x) const
{
    const ParaBox& box = *paras[static_cast<size_t>(lines[flatLine].first)];
    const LineBox& l = box.lines[static_cast<size_t>(lines[flatLine].second)];
    int index = 0, trailing = 0;
    LineXToIndex(l.line, (x - box.x - box.layoutX) * PANGO_SCALE - l.x, &index, &trailing);
    // The end of a wrapped line is the next line's start: stay on this line.
    int offset = OffsetOfByte(box, index, trailing);
    if (static_cast<size_t>(lines[flatLine].second) + 1 < box.lines.size() &&
        ByteOfOffset(box, offset) >= l.endByte && offset > 0)
        offset = OffsetOfByte(box, l.endByte > l.startByte ? l.endByte - 1 : l.startByte, 0);
    return box.start + offset;
}

int CTerLayout::LineStart(int position) const
{
    const Impl& impl = *m_impl;
    if (impl.lines.empty())
        return 0;
    const size_t flat = impl.FlatLineOf(position);
    const ParaBox& box = *impl.paras[static_cast<size_t>(impl.lines[flat].first)];
    const LineBox& l = box.lines[static_cast<size_t>(impl.lines[flat].second)];
    return box.start + impl.OffsetOfByte(box, l.startByte, 0);
}

// On a paragraph's last line this is the place before its mark. On a wrapped line it is the place
// before its last character, often the space it broke at, because the place after that already
// counts as the next line's start.
int CTerLayout::LineEnd(int position) const
{
    const Impl& impl = *m_impl;
    if (impl.lines.empty())
        return 0;
    const size_t flat = impl.FlatLineOf(position);
    const ParaBox& box = *impl.paras[static_cast<size_t>(impl.lines[flat].first)];
    const size_t line = static_cast<size_t>(impl.lines[flat].second);
    if (line + 1 == box.lines.size())
        return box.start + box.visibleEnd;
    const LineBox& l = box.lines[line];
    return box.start + impl.OffsetOfByte(box, std::max(l.startByte, l.endByte - 1), 0);
}

// Moves up for a negative count and down for a positive one, stopping at the first and last line.
// The caller passes x each time, so a caret can keep its column while it passes shorter lines.
// Lines follow document order, so moving down in a table row goes into the next cell.
int CTerLayout::MoveByLines(int position, int lines, int x) const
{
    const Impl& impl = *m_impl;
    if (impl.lines.empty())
        return position;
    const int64_t target = static_cast<int64_t>(impl.FlatLineOf(position)) + lines;
    const size_t flat = static_cast<size_t>(std::clamp<int64_t>(target, 0, static_cast<int64_t>(impl.lines.size()) - 1));
    return impl.PositionInLine(flat, x);
}

int CTerLayout::LineCount() const
{
    return static_cast<int>(m_impl->lines.size());
}

// Gives each entry once, in the order in which the pictures first appear, however often the text
// shows it.
std::vector<int> CTerLayout::AnimatedPictures() const
{
    std::vector<int> entries;
    for (const ParaBox* box : m_impl->paras) {
        for (const PictureRun& picture : box->pictures) {
            if (m_doc.Font(picture.entry).animated &&
                std::find(entries.begin(), entries.end(), picture.entry) == entries.end())
                entries.push_back(picture.entry);
        }
    }
    return entries;
}

// Draws one picture of the font table on white and encodes it as PNG. size receives the size at
// which the text shows it, which may be larger than the image made. An id out of range, or one
// that is no picture, gives false with size 0 by 0.
bool RenderTerPicturePng(const CTerDocument& doc, int entryId, std::vector<uint8_t>& png, SIZE& size)
{
    png.clear();
    size = SIZE{0, 0};
    if (entryId < 0 || static_cast<size_t>(entryId) >= doc.fonts.size() || !doc.Font(entryId).IsPicture())
        return false;
    size = PictureSize(doc.Font(entryId));
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    // A picture shown larger than this is drawn smaller; the HTML keeps the size shown.
    constexpr int64_t kLargestSide = 2048;
    const int64_t longest = std::max<int64_t>(size.cx, size.cy);
    // Both sides shrink by the same factor, with at least one pixel left: 4000 by 1000 is drawn as
    // 2048 by 512.
    const SIZE drawn = longest <= kLargestSide
                           ? size
                           : SIZE{static_cast<LONG>(std::max<int64_t>(1, size.cx * kLargestSide / longest)),
                                  static_cast<LONG>(std::max<int64_t>(1, size.cy * kLargestSide / longest))};
    const TerLayoutOptions options;
    // Made only for its PaintPicture: no paragraph is laid out.
    const CTerLayout::Impl impl(doc, options);
    platform::Canvas canvas(drawn.cx, drawn.cy);
    // Parts the picture leaves untouched come out white.
    FillRect(canvas, 0, 0, drawn.cx, drawn.cy, RGB(255, 255, 255));
    impl.PaintPicture(canvas, entryId, 0, 0, drawn);
    return canvas.EncodePng(png);
}
