// The text engine: lays a document out at a width and paints it on the canvas, in place of the
// editor kit's own display. Paragraphs are laid out by pango (fontconfig faces, twips at 96 dots
// an inch, each character through its font's code page); the engine places their lines itself,
// so that the kit's spacing rules hold, and adds what pango does not know: indents and
// bullets, tab leaders, borders and shading, tables (widths, borders, merged and nested cells),
// pictures (bitmaps, metafiles, form fields, animated frames) and frames.
//
// Sections are kept in the document but not used on screen: a text box flows to its width.
// A layout refers to its document, which must outlive it and stay unchanged while it is used.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "objects/text/TerDocument.h"
#include "platform/WinTypes.h"

namespace platform {
class Canvas;
}

// Twips to pixels at the screen's 96 dots an inch, kept within what a layout can hold.
int TerTwipsToPixels(int64_t twips);

// How many times layouts on this thread have asked the text engine where a character stands or
// which one stands at a place. Each question walks its paragraph, so laying out and painting ask
// a bounded number, never one for each tab, cell or picture.
uint64_t TerPositionLookups();

// How many paragraph boxes and screen lines layouts on this thread have looked at to find the
// one nearest a point or holding a position: a question looks at those about its place, never
// at every paragraph of a long text.
uint64_t TerPlacesExamined();

// Paragraph border bits (paragraph records, offset 12).
constexpr int32_t TER_PARA_BOX_LEFT = 0x10;
constexpr int32_t TER_PARA_BOX_RIGHT = 0x20;
constexpr int32_t TER_PARA_BOX_TOP = 0x40;
constexpr int32_t TER_PARA_BOX_BOTTOM = 0x80;
constexpr int32_t TER_PARA_BOX_DOUBLE = 0x100;
constexpr int32_t TER_PARA_BOX_THICK = 0x200;
constexpr int32_t TER_PARA_BOX = TER_PARA_BOX_LEFT | TER_PARA_BOX_RIGHT | TER_PARA_BOX_TOP | TER_PARA_BOX_BOTTOM;
// Cell border widths in twips (cell records): top, bottom, left, right; colours at 92 to 104.
constexpr size_t TER_CELL_BORDER_TOP = 24;

struct TerLayoutOptions {
    int width = 0;                   // pixels
    bool showHidden = false;         // hidden text is drawn (the kit's command 686)
    bool showGridlines = false;      // tables show their cell lines (command 699)
    bool showParagraphMarks = false; // paragraph ends show a mark (command 692)
    friend bool operator==(const TerLayoutOptions&, const TerLayoutOptions&) = default;
};

struct TerPaintOptions {
    // The selection, absolute positions from start (inclusive) to end (exclusive).
    int selectionStart = 0;
    int selectionEnd = 0;
    COLORREF selectionColor = RGB(173, 214, 255);
    // The entry an animated picture shows now: given the entry its text holds, the frame's
    // entry. Unset: the text's own entry.
    std::function<int(int entry)> animationFrame;
};

class CTerLayout {
public:
    // tallest above 0: the layout stops once its text is taller than that, and then serves only
    // to tell so (Height() is above tallest).
    CTerLayout(const CTerDocument& doc, const TerLayoutOptions& options, int tallest = 0);
    ~CTerLayout();
    CTerLayout(const CTerLayout&) = delete;
    CTerLayout& operator=(const CTerLayout&) = delete;

    const TerLayoutOptions& Options() const { return m_options; }
    const CTerDocument& Document() const { return m_doc; }
    // The height of the laid-out text and the widest thing in it, in pixels.
    int Height() const { return m_height; }
    int ContentWidth() const;

    // Paints the layout with its top left corner at (x, y) of the canvas; only what meets the
    // clip rectangle (canvas coordinates) is drawn.
    void Paint(platform::Canvas& canvas, int x, int y, const RECT& clip, const TerPaintOptions& paint = {}) const;

    // The position nearest to a point of the layout; inText tells whether the point lies on a
    // character.
    int HitTest(POINT point, bool* inText = nullptr) const;
    // The position of the character under a point, or -1 when the point is on no character.
    int CharacterAt(POINT point) const;
    // Where the caret stands at a position: a rectangle one pixel wide, line high.
    RECT CaretRect(int position) const;
    // The start and end of the screen line holding a position.
    int LineStart(int position) const;
    int LineEnd(int position) const;
    // The position on the screen line `lines` lines above (negative) or below, nearest to x.
    int MoveByLines(int position, int lines, int x) const;
    // Where the next page starts after a page starting at `from` of the given height: at the top
    // of the first line that would not fit whole.
    int NextPageStart(int from, int pageHeight) const;
    // The screen lines of the layout.
    int LineCount() const;
    // The entries of the animated pictures the text shows (their chains' first frames).
    std::vector<int> AnimatedPictures() const;

    struct Impl;

private:
    const CTerDocument& m_doc;
    TerLayoutOptions m_options;
    std::unique_ptr<Impl> m_impl;
    int m_height = 0;
};

// A picture of the text (a font-table entry) drawn at the size the text shows it, as the bytes
// of a PNG file; false for an entry that is no picture or has nothing to draw.
bool RenderTerPicturePng(const CTerDocument& doc, int entry, std::vector<uint8_t>& png, SIZE& size);

// Plays a metafile picture of the text (kind 1 Windows metafile bits, kind 9 an enhanced
// metafile) into the rectangle; the picture layer installs it. Without one a metafile shows as
// an empty frame.
using TerMetafilePainter =
    std::function<bool(platform::Canvas& canvas, int kind, std::span<const uint8_t> bits, const RECT& rect)>;
TerMetafilePainter SetTerMetafilePainter(TerMetafilePainter painter);
TerMetafilePainter GetTerMetafilePainter();
