/*
 * Checks the drawing canvas by painting on small surfaces and reading single pixels back. The
 * tests cover shapes and their exclusive right and bottom edges, clipping, patterns, text, images,
 * PNG and PDF output, and the frames of controls. Most start from a white canvas, select pen,
 * brush or font, draw, and then compare pixels or count a colour. Where results could be kept from
 * one text drawing to the next, one shared canvas is compared pixel by pixel with a fresh one,
 * which must look the same.
 */
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/SystemColors.h"
#include "platform/TestFolder.h"

using namespace platform;

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// White ground makes untouched pixels easy to tell, since a new canvas is black.
struct White : Canvas {
    White(int w = 40, int h = 40) : Canvas(w, h) { FillSolidRect(RECT{0, 0, w, h}, kWhite); }
};

// Adds up exact matches over the whole canvas, so a test can check the size of a shape as well as
// a few of its points.
int CountColour(const Canvas& c, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            n += c.GetPixel(x, y) == colour;
    return n;
}

} // namespace

TEST(Canvas, NewCanvasIsBlack)
{
    Canvas c(3, 3);
    EXPECT_EQ(c.GetPixel(1, 1), kBlack);
    // Column 3 is the first one past a canvas of width 3; reading there gives CLR_INVALID, not a
    // colour.
    EXPECT_EQ(c.GetPixel(3, 0), CLR_INVALID);
}

TEST(Canvas, RectangleCoversLeftToRightMinusOne)
{
    White c;
    c.SelectPen(Pen{PS_SOLID, 1, kRed});
    c.SelectBrush(Brush::Solid(kBlue));
    c.Rectangle(10, 10, 20, 15);
    EXPECT_EQ(c.GetPixel(10, 10), kRed);
    EXPECT_EQ(c.GetPixel(19, 14), kRed);
    EXPECT_EQ(c.GetPixel(20, 14), kWhite);
    EXPECT_EQ(c.GetPixel(19, 15), kWhite);
    EXPECT_EQ(c.GetPixel(15, 12), kBlue);
    // The box is 10 wide and 5 high: two full rows of 10, and two side columns over the 3 rows
    // between them, 26 in all.
    EXPECT_EQ(CountColour(c, kRed), 2 * 10 + 2 * 3);
}

TEST(Canvas, LineLeavesOutItsLastPoint)
{
    White c;
    c.SelectPen(Pen{PS_SOLID, 1, kBlack});
    c.MoveTo(0, 5);
    c.LineTo(10, 5);
    EXPECT_EQ(c.GetPixel(9, 5), kBlack);
    EXPECT_EQ(c.GetPixel(10, 5), kWhite);
    // Columns 0 to 9 are drawn. The point left out is the current position, where a following
    // LineTo would start.
    EXPECT_EQ(CountColour(c, kBlack), 10);
}

TEST(Canvas, DashedPenDrawsGapsInTheBackgroundWhenOpaque)
{
    White c(40, 4);
    c.SelectPen(Pen{PS_DOT, 1, kBlack});
    c.SetBkColor(kRed);
    c.MoveTo(0, 1);
    c.LineTo(12, 1);
    EXPECT_EQ(c.GetPixel(0, 1), kBlack);
    // Column 3 falls into the first gap of the dotted line, which the opaque mode paints in the
    // background colour.
    EXPECT_EQ(c.GetPixel(3, 1), kRed);
    c.SetBkMode(TRANSPARENT);
    // A fresh row is used, because on row 1 the gaps are already red and would not show that
    // transparent mode leaves them alone.
    c.MoveTo(0, 2);
    c.LineTo(12, 2);
    EXPECT_EQ(c.GetPixel(3, 2), kWhite);
}

TEST(Canvas, ClipAndOriginLimitDrawing)
{
    White c;
    c.SaveState();
    c.SetOrigin(10, 10);
    // The clip is given in logical units after the origin has moved, so it covers pixels 10 to 14
    // both ways. The fill reaches over the whole canvas, and only 5 x 5 = 25 pixels may change.
    c.IntersectClipRect(RECT{0, 0, 5, 5});
    c.FillSolidRect(RECT{-10, -10, 30, 30}, kRed);
    // The clip box comes back in logical units as well, and so must be read before the state is
    // restored.
    EXPECT_EQ(c.GetClipBox(), (RECT{0, 0, 5, 5}));
    // Restoring puts back both clip and origin, so the coordinates below count from the corner of
    // the canvas again.
    c.RestoreState();
    EXPECT_EQ(CountColour(c, kRed), 25);
    EXPECT_EQ(c.GetPixel(10, 10), kRed);
    EXPECT_EQ(c.GetPixel(15, 15), kWhite);
}

TEST(Canvas, MonochromePatternUsesTextAndBackgroundColoursFromTheBrushOrigin)
{
    White c(16, 2);
    c.SetTextColor(kBlack);
    c.SetBkColor(kWhite);
    // The highest bit is the leftmost pixel: 0x0F is 0000 1111, four 0 bits and then four 1 bits.
    c.SelectBrush(Brush::MonoPattern({0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}));
    c.PatBlt(0, 0, 16, 1, PATCOPY);
    // 0 bits (pixels 0-3) in the text colour, 1 bits (4-7) in the background colour.
    EXPECT_EQ(c.GetPixel(0, 0), kBlack);
    EXPECT_EQ(c.GetPixel(4, 0), kWhite);
    EXPECT_EQ(c.GetPixel(8, 0), kBlack);
    // Pattern column 0 now falls on pixel 2. Pixel 1 takes column 7, a 1 bit, and pixel 6 takes
    // column 4, where the 1 bits begin.
    c.SetBrushOrg(2, 0);
    c.PatBlt(0, 1, 16, 1, PATCOPY);
    EXPECT_EQ(c.GetPixel(1, 1), kWhite);
    EXPECT_EQ(c.GetPixel(2, 1), kBlack);
    EXPECT_EQ(c.GetPixel(6, 1), kWhite);
}

TEST(Canvas, HatchBrushFillsOnlyItsLinesWhenTransparent)
{
    White c(8, 8);
    c.SetBkMode(TRANSPARENT);
    c.FillRect(RECT{0, 0, 8, 8}, Brush::Hatched(HS_HORIZONTAL, kBlue));
    // An 8 x 8 cell holds one horizontal line, so 8 pixels; the rest stays as it was in
    // transparent mode.
    EXPECT_EQ(CountColour(c, kBlue), 8);
    c.SetBkMode(OPAQUE);
    c.SetBkColor(kRed);
    c.FillRect(RECT{0, 0, 8, 8}, Brush::Hatched(HS_CROSS, kBlue));
    // The cross is a row and a column of 8 sharing one pixel: 8 + 8 - 1 = 15. The other 64 - 15 =
    // 49 are background.
    EXPECT_EQ(CountColour(c, kBlue), 15);
    EXPECT_EQ(CountColour(c, kRed), 49);
}

TEST(Canvas, EllipseAndPolygonStayInTheirBounds)
{
    White c;
    c.SelectPen(Pen{PS_NULL});
    c.SelectBrush(Brush::Solid(kRed));
    c.Ellipse(10, 10, 30, 30);
    EXPECT_EQ(c.GetPixel(20, 20), kRed);
    // The corner of the bounding box lies outside the ellipse, and x = 30 is already past its
    // exclusive right edge.
    EXPECT_EQ(c.GetPixel(10, 10), kWhite);
    EXPECT_EQ(c.GetPixel(30, 20), kWhite);
    POINT triangle[] = {{0, 0}, {8, 0}, {0, 8}};
    c.SelectBrush(Brush::Solid(kBlue));
    c.Polygon(triangle, 3);
    EXPECT_EQ(c.GetPixel(1, 1), kBlue);
    // The slanted side runs from (8, 0) to (0, 8), so a point with x + y = 14 is well outside.
    EXPECT_EQ(c.GetPixel(7, 7), kWhite);
}

TEST(Canvas, InvertsAndFillsByRasterOperation)
{
    White c(4, 4);
    // DSTINVERT and BLACKNESS do not use the brush, so none is selected.
    c.PatBlt(0, 0, 2, 2, DSTINVERT);
    EXPECT_EQ(c.GetPixel(0, 0), kBlack);
    EXPECT_EQ(c.GetPixel(2, 2), kWhite);
    c.PatBlt(0, 0, 4, 4, BLACKNESS);
    EXPECT_EQ(CountColour(c, kBlack), 16);
}

TEST(Canvas, TextIsDrawnInTheTextColourWithinItsMeasuredExtent)
{
    White c(200, 60);
    LOGFONT font;
    // A negative height asks for the height of the characters themselves. The line height adds the
    // internal leading, so the extent may be more than 20 but not less.
    font.lfHeight = -20;
    font.lfWeight = FW_BOLD;
    font.lfFaceName = "Arial";
    c.SelectFont(font);
    SIZE size = c.GetTextExtent("Hello");
    EXPECT_GT(size.cx, 30);
    EXPECT_LT(size.cx, 90);
    EXPECT_GE(size.cy, 20);
    // Twice the word and a space between must be at least twice as wide; the 2 pixels allow for
    // rounding.
    EXPECT_EQ(c.GetTextExtent("Hello Hello").cx > size.cx * 2 - 2, true);
    c.SetTextColor(kBlue);
    c.SetBkMode(TRANSPARENT);
    c.TextOut(10, 10, "Hello");
    // Both start beyond the range they can take, so the first blue pixel found replaces them.
    int blueLeft = 1000, blueRight = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (c.GetPixel(x, y) == kBlue) {
                blueLeft = std::min(blueLeft, x);
                blueRight = std::max(blueRight, x);
            }
    EXPECT_GE(blueLeft, 10);
    EXPECT_LE(blueRight, 10 + size.cx);
    TEXTMETRIC tm = c.GetTextMetrics();
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 20);
}

TEST(Canvas, TextDrawnAgainInAnotherFontShowsThatFont)
{
    // One canvas draws the same text in turn in each font; each must look as on a fresh canvas.
    auto font = [](int height, const char* face, bool underline) {
        LOGFONT f;
        f.lfHeight = height;
        f.lfFaceName = face;
        f.lfUnderline = underline ? 1 : 0;
        return f;
    };
    // The second, third and fourth fonts each differ from the first in one property: height, face,
    // underline. The first returns at the end, so a stored drawing looked up by too few properties
    // would show up as a difference.
    const LOGFONT fonts[] = {font(-14, "Arial", false), font(-30, "Arial", false), font(-14, "Times New Roman", false),
                             font(-14, "Arial", true), font(-14, "Arial", false)};
    White shared(160, 50);
    shared.SetBkMode(TRANSPARENT);
    for (const LOGFONT& f : fonts) {
        SCOPED_TRACE(f.lfHeight);
        // Wipes the text of the round before, as transparent text would otherwise lie on top of
        // it.
        shared.FillSolidRect(RECT{0, 0, 160, 50}, kWhite);
        shared.SelectFont(f);
        shared.TextOut(4, 4, "Corvanta");
        White fresh(160, 50);
        fresh.SetBkMode(TRANSPARENT);
        fresh.SelectFont(f);
        fresh.TextOut(4, 4, "Corvanta");
        int differing = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 160; ++x)
                differing += shared.GetPixel(x, y) != fresh.GetPixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(Canvas, AFontBoundHandsTheFontSystemAtMostSoManyFonts)
{
    auto font = [](std::string face, LONG height) {
        LOGFONT f;
        f.lfFaceName = std::move(face);
        f.lfHeight = height;
        return f;
    };
    constexpr int kMost = static_cast<int>(platform::FontBound::kMostFonts);
    {
        // Faces: past the most, the default face at the font's own size.
        platform::FontBound bound;
        // Three times the limit, so names go on arriving long after it is reached. The first ones
        // pass unchanged; later ones lose their name but keep their height.
        for (int i = 0; i < 3 * kMost; ++i) {
            LOGFONT f = font("Face " + std::to_string(i), -14);
            bound.Bound(f);
            EXPECT_EQ(f.lfFaceName, i < kMost ? "Face " + std::to_string(i) : "") << i;
            EXPECT_EQ(f.lfHeight, -14);
        }
        // A face let through earlier still passes when the bound is full: only new fonts are
        // turned away.
        LOGFONT again = font("Face 3", -14);
        bound.Bound(again);
        EXPECT_EQ(again.lfFaceName, "Face 3");
        // The extra one is the default face at height -14, counted once however many names were
        // replaced by it.
        EXPECT_EQ(bound.Fonts(), platform::FontBound::kMostFonts + 1);
    }
    {
        // Sizes: past the most, one stand-in of the default face, the size nearest the first.
        platform::FontBound bound;
        for (int i = 0; i < 3 * kMost; ++i) {
            LOGFONT f = font("Arial", -(6 + i));
            bound.Bound(f);
            // Were the limit 8, heights -6 to -13 would pass unchanged and every later one would
            // become -13, the last size let through.
            EXPECT_EQ(f.lfHeight, i < kMost ? -(6 + i) : -(5 + kMost)) << i;
        }
        EXPECT_EQ(bound.Fonts(), platform::FontBound::kMostFonts + 1);
    }

    // On a canvas: each face the bound lets through is asked about once; the rest draw as the
    // default face does.
    White bounded(160, 50);
    bounded.SetBkMode(TRANSPARENT);
    platform::FontBound bound;
    // SetFontBound returns the bound that was set before: none here, and this one when it is taken
    // off again below.
    EXPECT_EQ(bounded.SetFontBound(&bound), nullptr);
    // The counter is not tied to this canvas and may already have moved, so only its growth is
    // checked.
    const uint64_t before = platform::FaceLookups();
    // Twice the limit in names, so the last text drawn uses a face that was turned away. That is
    // the picture compared with the default face below.
    for (int i = 0; i < 2 * kMost; ++i) {
        bounded.FillSolidRect(RECT{0, 0, 160, 50}, kWhite);
        bounded.SelectFont(font("Canvas bound face " + std::to_string(i), -20));
        bounded.TextOut(4, 4, "Corvanta");
    }
    EXPECT_LE(platform::FaceLookups() - before, platform::FontBound::kMostFonts);
    // The canvas was given the address of a local object that is destroyed before the canvas is,
    // so it is taken off while both still exist.
    EXPECT_EQ(bounded.SetFontBound(nullptr), &bound);
    White plain(160, 50);
    plain.SetBkMode(TRANSPARENT);
    plain.SelectFont(font("", -20));
    plain.TextOut(4, 4, "Corvanta");
    int differing = 0, ink = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 160; ++x) {
            differing += bounded.GetPixel(x, y) != plain.GetPixel(x, y);
            ink += plain.GetPixel(x, y) != kWhite;
        }
    }
    // Makes sure there is text to compare: two blank canvases would be equal as well.
    EXPECT_GT(ink, 50);
    EXPECT_EQ(differing, 0);
}

TEST(Canvas, TextDrawnAgainInAnotherBoxIsLaidOutForThatBox)
{
    // One canvas draws the same text in turn in boxes and formats that lay it out differently;
    // each must look, and measure, as on a fresh canvas.
    const char* const text = "A text long enough to break into lines";
    // Neighbouring entries change the width, the format or both, and the first box returns at the
    // end. A line layout kept from another box would give other breaks or another alignment.
    const struct {
        LONG width;
        UINT format;
    } boxes[] = {{200, DT_WORDBREAK}, {90, DT_WORDBREAK},  {90, DT_WORDBREAK | DT_CENTER},
                 {90, DT_WORDBREAK | DT_RIGHT}, {90, DT_END_ELLIPSIS | DT_SINGLELINE}, {200, DT_SINGLELINE},
                 {200, DT_WORDBREAK}};
    White shared(220, 120);
    shared.SetBkMode(TRANSPARENT);
    for (const auto& box : boxes) {
        SCOPED_TRACE(::testing::Message() << box.width << " " << box.format);
        shared.FillSolidRect(RECT{0, 0, 220, 120}, kWhite);
        White fresh(220, 120);
        fresh.SetBkMode(TRANSPARENT);
        RECT sharedBox{4, 4, 4 + box.width, 116}, freshBox = sharedBox;
        // DT_CALCRECT only measures: it draws nothing and writes the size needed into the
        // rectangle.
        EXPECT_EQ(shared.DrawText(text, &sharedBox, box.format | DT_CALCRECT),
                  fresh.DrawText(text, &freshBox, box.format | DT_CALCRECT));
        EXPECT_EQ(sharedBox, freshBox);
        // Measuring has changed both rectangles, so the full box is set again; otherwise the text
        // would be laid out in the measured one.
        sharedBox = freshBox = RECT{4, 4, 4 + box.width, 116};
        shared.DrawText(text, &sharedBox, box.format);
        fresh.DrawText(text, &freshBox, box.format);
        int differing = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 220; ++x)
                differing += shared.GetPixel(x, y) != fresh.GetPixel(x, y);
        EXPECT_EQ(differing, 0);
        // The plain extent knows nothing of the box, so the layouts made before must not alter it.
        EXPECT_EQ(shared.GetTextExtent(text).cx, fresh.GetTextExtent(text).cx);
    }
}

TEST(Canvas, WindowsTextBytesAreShownAsTheirCharacters)
{
    White c(100, 30);
    // 0x80 is the euro sign in Windows-1252; it must measure as one glyph, not as a broken byte.
    SIZE euro = c.GetTextExtent("\x80");
    EXPECT_GT(euro.cx, 2);
    EXPECT_LT(euro.cx, 20);
}

TEST(Canvas, DrawTextCentresASingleLine)
{
    White c(100, 40);
    c.SetBkMode(TRANSPARENT);
    c.SetTextColor(kBlack);
    RECT r{0, 0, 100, 40};
    RECT measured = r;
    c.DrawText("Mid", &measured, DT_CALCRECT | DT_SINGLELINE);
    // The rectangle starts at 0, so its right edge after measuring is the width of the text.
    int width = measured.right;
    c.DrawText("Mid", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int left = 1000;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (c.GetPixel(x, y) != kWhite)
                left = std::min(left, x);
    // With a text 24 wide, the left edge would be (100 - 24) / 2 = 38. The 3 pixels allow for the
    // blank space at the side of the first letter.
    EXPECT_NEAR(left, (100 - width) / 2, 3);
}

TEST(Canvas, DrawTextUnderlinesTheMnemonicAndShowsADoubledAmpersandOnce)
{
    // Draws on a canvas of its own for each call, with only text and format differing, so any
    // difference in the pixels comes from those two.
    const auto draw = [](std::string_view text, UINT format) {
        auto c = std::make_unique<White>(90, 30);
        c->SetBkMode(TRANSPARENT);
        c->SetTextColor(kBlack);
        RECT r{2, 2, 88, 28};
        c->DrawText(text, &r, DT_SINGLELINE | format);
        c->Flush();
        return c;
    };
    // Walks the size of the first canvas only, which is enough here as draw makes them all 90 x
    // 30.
    const auto same = [](const Canvas& a, const Canvas& b) {
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y))
                    return false;
        return true;
    };
    const auto plain = draw("Save", 0);
    const auto marked = draw("&Save", 0);
    // The underline lies under the "S" alone.
    const int sRight = 2 + plain->GetTextExtent("S").cx;
    int added = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 90; ++x)
            if (plain->GetPixel(x, y) != marked->GetPixel(x, y)) {
                ++added;
                EXPECT_LE(x, sRight) << "at " << x << ", " << y;
                // A pixel that differs must have been blank without the mark: the underline adds
                // ink and leaves the letters where they are.
                EXPECT_EQ(plain->GetPixel(x, y), kWhite);
            }
    EXPECT_GE(added, 4);
    // With DT_NOPREFIX the ampersand is an ordinary character, so the single one must look just
    // like the doubled one in the normal mode.
    EXPECT_TRUE(same(*draw("&&Save", 0), *draw("&Save", DT_NOPREFIX)));
    EXPECT_TRUE(same(*draw("Sa&v&e", 0), *draw("Sav&e", 0))) << "only the last mark is underlined";
    // Without this check the one above would also hold if no underline were drawn at all.
    EXPECT_FALSE(same(*draw("Sa&v&e", 0), *draw("Save", 0)));
}

TEST(Canvas, ImageIsStretchedAndBlendedByItsAlpha)
{
    PixelImage image(2, 1);
    image.SetPixel(0, 0, kRed);
    image.SetPixel(1, 0, kBlue);
    White c(10, 10);
    // Two source pixels over four columns: red covers 0 and 1, blue 2 and 3. Column 4 is past the
    // picture.
    c.DrawImage(image, 0, 0, 4, 2, 0, 0, 2, 1);
    EXPECT_EQ(c.GetPixel(1, 1), kRed);
    EXPECT_EQ(c.GetPixel(2, 0), kBlue);
    EXPECT_EQ(c.GetPixel(4, 0), kWhite);
    // Alpha 0 everywhere, so drawing it over the picture must leave the red as it is.
    PixelImage clear(1, 1, 0x00000000);
    c.DrawImage(clear, 0, 0, 4, 4, 0, 0, 1, 1);
    EXPECT_EQ(c.GetPixel(1, 1), kRed);
    // A source part reaching past the picture reads nothing outside it.
    c.DrawImage(image, 6, 0, 8, 2, 0, 0, 4, 1);
    // Four source columns over eight give two each: red on 6 and 7, blue on 8 and 9. The two
    // columns that do not exist in the picture would fall at 10 and beyond, off the canvas.
    EXPECT_EQ(c.GetPixel(6, 0), kRed);
    EXPECT_EQ(c.GetPixel(9, 0), kBlue);
}

TEST(Canvas, ImageIsMirroredClippedAndLaidOverWhatIsThere)
{
    PixelImage image(2, 1);
    image.SetPixel(0, 0, kRed);
    image.SetPixel(1, 0, kBlue);
    White c(10, 4);
    // A negative width draws the picture mirrored; a hole cut in the clip stays untouched.
    c.ExcludeClipRect(RECT{2, 0, 3, 4});
    // Starting at x = 4 with width -4 covers columns 0 to 3. Mirrored, blue takes 0 and 1 and red
    // 2 and 3, but column 2 is the hole in the clip.
    c.DrawImage(image, 4, 0, -4, 2, 0, 0, 2, 1);
    EXPECT_EQ(c.GetPixel(0, 0), kBlue);
    EXPECT_EQ(c.GetPixel(1, 1), kBlue);
    EXPECT_EQ(c.GetPixel(2, 0), kWhite);
    EXPECT_EQ(c.GetPixel(3, 1), kRed);
    EXPECT_EQ(c.GetPixel(0, 2), kWhite);
    // Half see-through red over a see-through canvas keeps the blend see-through.
    Canvas clear(2, 1);
    // Writes the pixels directly to get alpha 0, and so has to tell the canvas with MarkDirty that
    // they changed.
    std::fill_n(reinterpret_cast<uint32_t*>(clear.Data()), 2, 0u);
    clear.MarkDirty();
    // The colour is stored already multiplied by its alpha: 0x80 alpha and 0x80 red is full red at
    // half strength. Over a pixel of all zeros the blend adds nothing, so the same value comes
    // out.
    PixelImage half(1, 1, 0x80800000u);
    clear.DrawImage(half, 0, 0, 2, 1, 0, 0, 1, 1);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(clear.Data())[1], 0x80800000u);
}

TEST(Canvas, ImageDrawnLargerBlendsEveryRowWithWhatIsUnderIt)
{
    // One see-through source row stretched over four rows, the lower two over black: each row
    // blends with its own pixels, however alike the rows above it came out.
    White c(4, 4);
    c.FillSolidRect(RECT{0, 2, 4, 4}, kBlack);
    PixelImage half(1, 1, 0x80800000u);
    c.DrawImage(half, 0, 0, 4, 4, 0, 0, 1, 1);
    // The picture adds 128 red and lets 127/255 of the ground through. White gives 128 + 127 = 255
    // red and 127 for green and blue; black gives just 128 red.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(c.GetPixel(3, y), y < 2 ? RGB(255, 127, 127) : RGB(128, 0, 0)) << "row " << y;
}

TEST(Canvas, CopiesFromAnotherCanvas)
{
    White source(4, 4);
    source.FillSolidRect(RECT{2, 2, 4, 4}, kRed);
    Canvas target(4, 4);
    // The source block starts at (2, 2) and lands at (0, 0), so a mix-up of source and target
    // positions would copy white instead of red.
    target.BitBlt(0, 0, 2, 2, source, 2, 2);
    EXPECT_EQ(target.GetPixel(0, 0), kRed);
    EXPECT_EQ(target.GetPixel(3, 3), kBlack);
}

TEST(Canvas, SavesAsPngAndCountsPages)
{
    White c(8, 8);
    corvanta::testing::TemporaryFolder folder;
    auto file = std::filesystem::path(folder / "canvas.png");
    ASSERT_TRUE(c.SavePng(file));
    std::filesystem::remove(file);
    auto pdf = std::filesystem::path(folder / "canvas.pdf");
    {
        // The printer lives in its own block, so it is destroyed before the size of the file is
        // read below.
        auto printer = Canvas::CreatePdf(pdf, 100, 100);
        ASSERT_TRUE(printer->IsValid());
        printer->StartPage();
        printer->TextOut(10, 10, "One");
        printer->EndPage();
        // A page with nothing drawn on it counts too, as the count of 2 shows.
        printer->StartPage();
        printer->EndPage();
        EXPECT_EQ(printer->GetPageCount(), 2);
    }
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
    std::filesystem::remove(pdf);
}

TEST(Canvas, WidePenAndRoundRectStayInsideTheirBox)
{
    White c;
    c.SelectPen(Pen{PS_SOLID, 4, kRed});
    c.SelectBrush(Brush::Solid(kBlue));
    // The wide pen stays inside the box: it takes columns 5 to 8 and 21 to 24, which leaves 9 to
    // 20 for the brush.
    c.Rectangle(5, 5, 25, 25);
    EXPECT_EQ(c.GetPixel(5, 5), kRed);
    EXPECT_EQ(c.GetPixel(8, 15), kRed);
    EXPECT_EQ(c.GetPixel(15, 15), kBlue);
    EXPECT_EQ(c.GetPixel(25, 15), kWhite);
    // The frame is exactly the pen's width on every side.
    EXPECT_EQ(c.GetPixel(9, 15), kBlue);
    EXPECT_EQ(c.GetPixel(20, 15), kBlue);
    EXPECT_EQ(c.GetPixel(21, 15), kRed);
    EXPECT_EQ(c.GetPixel(24, 24), kRed);
    EXPECT_EQ(c.GetPixel(15, 21), kRed);
    EXPECT_EQ(c.GetPixel(15, 25), kWhite);
    // A box narrower than two pen widths is all pen.
    c.Rectangle(30, 5, 36, 25);
    // The box is 6 wide and two sides of 4 need 8, so no column is left for the brush.
    EXPECT_EQ(c.GetPixel(32, 15), kRed);
    EXPECT_EQ(c.GetPixel(36, 15), kWhite);
    White r;
    r.SelectPen(Pen{PS_NULL});
    r.SelectBrush(Brush::Solid(kRed));
    // The corners are quarters of an ellipse 16 wide and 16 high, so the curve ends 8 pixels from
    // each corner and the middle of the top edge stays straight.
    r.RoundRect(0, 0, 30, 30, 16, 16);
    EXPECT_EQ(r.GetPixel(0, 0), kWhite); // the corner is cut off
    EXPECT_EQ(r.GetPixel(15, 0), kRed);
    EXPECT_EQ(r.GetPixel(15, 15), kRed);
}

TEST(Canvas, DrawTextBreaksLongTextIntoLines)
{
    White c(120, 200);
    // The height may be 0, because DT_CALCRECT sets the bottom itself; the width of 120 is what
    // the words are broken to.
    RECT one{0, 0, 120, 0};
    int oneLine = c.DrawText("Short", &one, DT_CALCRECT | DT_WORDBREAK);
    RECT many{0, 0, 120, 0};
    int height = c.DrawText("A longer text that cannot fit on one line of the box", &many, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(height, 2 * oneLine);
    EXPECT_LE(many.right, 120);
    RECT prefixed{0, 0, 120, 40};
    // Copied before either call, as measuring changes the rectangle it is given.
    RECT plain = prefixed;
    c.DrawText("&File", &prefixed, DT_CALCRECT | DT_SINGLELINE);
    c.DrawText("File", &plain, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(prefixed.right, plain.right); // the prefix sign is not shown
}

TEST(Canvas, ButtonFramesFocusRectangleAndEmbossedText)
{
    Canvas c(60, 30);
    // Green ground under the frame, so the face colour in the middle has to come from the frame
    // drawing itself.
    c.FillSolidRect(RECT{0, 0, 60, 30}, RGB(0, 128, 0));
    c.DrawPushButtonFrame(RECT{0, 0, 40, 20}, false);
    // Raised: light outer top-left, dark outer bottom-right, face inside.
    EXPECT_EQ(c.GetPixel(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(c.GetPixel(39, 19), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(c.GetPixel(38, 18), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(c.GetPixel(20, 10), GetSysColor(COLOR_BTNFACE));
    // Pressed, the light seems to come from the other side: shadow at the top left, highlight at
    // the bottom right.
    c.DrawPushButtonFrame(RECT{0, 0, 40, 20}, true);
    EXPECT_EQ(c.GetPixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(c.GetPixel(39, 19), GetSysColor(COLOR_BTNHIGHLIGHT));

    // The focus frame inverts every other pixel of its edge; a second one takes it away.
    const RECT focus{4, 4, 36, 16};
    c.DrawFocusRect(focus);
    EXPECT_NE(c.GetPixel(4, 4), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(c.GetPixel(5, 4), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(c.GetPixel(20, 10), GetSysColor(COLOR_BTNFACE));
    // Inverting the same pixels again brings back their old colours, so the same rectangle must be
    // given both times.
    c.DrawFocusRect(focus);
    // Right and bottom are exclusive, so the lower edge of the frame is row 15, not 16.
    for (int x = 4; x < 36; ++x) {
        EXPECT_EQ(c.GetPixel(x, 4), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(c.GetPixel(x, 15), GetSysColor(COLOR_BTNFACE));
    }

    // Embossed text: shadow-coloured strokes with highlight ones beside them; colours kept.
    Canvas t(60, 20);
    t.FillSolidRect(RECT{0, 0, 60, 20}, GetSysColor(COLOR_BTNFACE));
    // An unusual colour, so that the check at the end can tell whether the text colour was put
    // back after the drawing changed it.
    t.SetTextColor(RGB(1, 2, 3));
    t.DrawEmbossedText(RECT{2, 2, 58, 18}, "Wide", DT_SINGLELINE);
    bool shadow = false, highlight = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            shadow |= t.GetPixel(x, y) == GetSysColor(COLOR_BTNSHADOW);
            highlight |= t.GetPixel(x, y) == GetSysColor(COLOR_BTNHIGHLIGHT);
        }
    EXPECT_TRUE(shadow);
    EXPECT_TRUE(highlight);
    EXPECT_EQ(t.GetTextColor(), RGB(1, 2, 3));
}
