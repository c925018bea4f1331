// Mixes, ternary raster operations, clip regions and region painting on the canvas.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Canvas.h"
#include "platform/Dib.h"

using namespace platform;

namespace {

// These colours have every channel at 0 or 255, grey aside, so a combined result can be worked out
// by hand.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255),
               kGrey = RGB(0x80, 0x80, 0x80), kYellow = RGB(255, 255, 0);

// The base constructor sets up the surface before the body runs, so the fill already works on a
// whole canvas. The right and bottom of the RECT are exclusive, so {0, 0, w, h} covers every
// pixel.
struct Filled : Canvas {
    Filled(COLORREF c, int w = 20, int h = 20) : Canvas(w, h) { FillSolidRect(RECT{0, 0, w, h}, c); }
};

// Counts exact matches only: a pixel one step off in one channel is not counted.
int Count(const Canvas& c, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            n += c.GetPixel(x, y) == colour;
    return n;
}

} // namespace

// Pen and destination are combined bit by bit. R2_MASKPENNOT, for one, is pen AND NOT destination:
// FF0000 & ~FFFF00 = FF0000 & 0000FF = 0, so black. R2_MERGEPENNOT is FF0000 | 0000FF, so magenta.
TEST(CanvasRaster, EveryMixCombinesPenAndDestination)
{
    // Pen 0xFF0000 (in COLORREF: red) over yellow (red + green).
    struct Case {
        int mix;
        COLORREF expected;
    } cases[] = {
        {R2_BLACK, kBlack},
        {R2_WHITE, kWhite},
        {R2_COPYPEN, kRed},
        {R2_NOTCOPYPEN, RGB(0, 255, 255)},
        {R2_NOP, kYellow},
        {R2_NOT, RGB(0, 0, 255)},
        {R2_XORPEN, RGB(0, 255, 0)},
        {R2_NOTXORPEN, RGB(255, 0, 255)},
        {R2_MASKPEN, kRed},
        {R2_NOTMASKPEN, RGB(0, 255, 255)},
        {R2_MERGEPEN, kYellow},
        {R2_NOTMERGEPEN, RGB(0, 0, 255)},
        {R2_MASKNOTPEN, RGB(0, 255, 0)},
        {R2_MASKPENNOT, kBlack},
        {R2_MERGENOTPEN, RGB(255, 255, 255)},
        {R2_MERGEPENNOT, RGB(255, 0, 255)},
    };
    for (const Case& k : cases) {
        // A fresh canvas for each mix, since otherwise the result of one mix would be the
        // destination of the next.
        Filled c(kYellow);
        c.SetROP2(k.mix);
        c.SelectPen(Pen{PS_SOLID, 1, kRed});
        // Brush and pen share one colour, so the line, the outline and the interior can be checked
        // against a single expected value.
        c.SelectBrush(Brush::Solid(kRed));
        c.MoveTo(0, 2);
        c.LineTo(10, 2);
        c.Rectangle(2, 5, 8, 10);
        EXPECT_EQ(c.GetPixel(5, 2), k.expected) << k.mix;
        EXPECT_EQ(c.GetPixel(5, 7), k.expected) << k.mix; // interior and outline alike
        EXPECT_EQ(c.GetPixel(15, 15), kYellow) << k.mix;  // only what the shape covers
    }
}

TEST(CanvasRaster, NotMixDrawnTwiceRestoresThePicture)
{
    // The horizontal line crosses both halves, while the vertical one at x = 20 lies wholly on the
    // grey half, which begins there.
    Filled c(kGrey, 40, 40);
    c.FillSolidRect(RECT{0, 0, 20, 40}, kBlue);
    c.SetROP2(R2_NOT);
    c.SelectPen(Pen{PS_SOLID, 1, kBlack});
    // R2_NOT ignores the pen colour and flips the destination, so two passes cancel out: grey 80
    // turns into 7F and back, blue into yellow and back. An odd number of passes would leave the
    // lines visible.
    for (int pass = 0; pass < 2; ++pass) {
        c.MoveTo(0, 20);
        c.LineTo(40, 20);
        c.MoveTo(20, 0);
        c.LineTo(20, 40);
    }
    EXPECT_EQ(c.GetPixel(5, 20), kBlue);
    EXPECT_EQ(c.GetPixel(30, 20), kGrey);
    EXPECT_EQ(c.GetPixel(20, 30), kGrey);
}

// Each operation is a bitwise function of up to three inputs. MERGECOPY is source AND brush: 0F &
// FF = 0F, F0 & 00 = 0, 3C & 00 = 0. SRCERASE is source AND NOT destination, which gives 0C, 30,
// 28.
TEST(CanvasRaster, TernaryOperationsCombineSourcePatternAndDestination)
{
    Filled source(RGB(0x0F, 0xF0, 0x3C), 4, 4);
    struct Case {
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        // Destination 0x33CC55 (as R, G, B), source 0x0FF03C, brush 0xFF0000.
        {SRCCOPY, RGB(0x0F, 0xF0, 0x3C)},
        {SRCAND, RGB(0x33 & 0x0F, 0xCC & 0xF0, 0x55 & 0x3C)},
        {SRCPAINT, RGB(0x33 | 0x0F, 0xCC | 0xF0, 0x55 | 0x3C)},
        {SRCINVERT, RGB(0x33 ^ 0x0F, 0xCC ^ 0xF0, 0x55 ^ 0x3C)},
        {NOTSRCCOPY, RGB(0xF0, 0x0F, 0xC3)},
        {SRCERASE, RGB(0x0F & ~0x33 & 0xFF, 0xF0 & ~0xCC & 0xFF, 0x3C & ~0x55 & 0xFF)},
        {MERGECOPY, RGB(0x0F, 0x00, 0x00)},
        {MERGEPAINT, RGB((~0x0F & 0xFF) | 0x33, (~0xF0 & 0xFF) | 0xCC, (~0x3C & 0xFF) | 0x55)},
        {PATCOPY, kRed},
        {PATINVERT, RGB(0x33 ^ 0xFF, 0xCC, 0x55)},
        {DSTINVERT, RGB(0xCC, 0x33, 0xAA)},
        {BLACKNESS, kBlack},
        {WHITENESS, kWhite},
    };
    for (const Case& k : cases) {
        Filled c(RGB(0x33, 0xCC, 0x55), 10, 10);
        c.SelectBrush(Brush::Solid(kRed));
        // The block covers columns and rows 2 to 5, so (3, 3) lies inside it and (8, 8) must keep
        // the ground colour.
        c.BitBlt(2, 2, 4, 4, source, 0, 0, k.rop);
        EXPECT_EQ(c.GetPixel(3, 3), k.expected) << std::hex << k.rop;
        EXPECT_EQ(c.GetPixel(8, 8), RGB(0x33, 0xCC, 0x55)) << std::hex << k.rop;
    }
}

TEST(CanvasRaster, DibDrawingTakesARasterOperationAndAStretch)
{
    // A 2 x 1 DIB of black and white, 24 bits: as a mask over red, AND keeps red where white.
    std::vector<uint8_t> dib(40 + 8, 0);
    // One row of two 24-bit pixels takes 6 bytes and is padded to a multiple of four, hence 8
    // after the 40-byte header. Bytes 40 to 42 are the first pixel, 43 to 45 the second, 46 and 47
    // padding.
    BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 1;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.Write(dib.data());
    dib[43] = dib[44] = dib[45] = 0xFF; // second pixel white
    Filled c(kRed, 20, 10);
    EXPECT_EQ(c.StretchPackedDib(0, 0, 20, 10, 0, 0, 2, 1, dib.data(), dib.size()), 1);
    // The packed drawing has just covered the canvas, so it is made red again to give SRCAND a
    // known destination.
    c.FillSolidRect(RECT{0, 0, 20, 10}, kRed);
    // COLORONCOLOR repeats source pixels without blending them, so each covers ten clean columns:
    // 0 to 9 black, 10 to 19 white.
    c.SetStretchBltMode(COLORONCOLOR);
    int rows = c.StretchDIBits(0, 0, 20, 10, 0, 0, 2, 1, dib.data() + 40, 8, dib.data(), 40, DIB_RGB_COLORS, SRCAND);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(c.GetPixel(5, 5), kBlack);
    EXPECT_EQ(c.GetPixel(15, 5), kRed);
}

TEST(CanvasRaster, PatternOperationsUseTheBrushFromItsOrigin)
{
    Filled c(kWhite, 16, 16);
    c.SelectBrush(Brush::Hatched(HS_VERTICAL, kBlack));
    // The gaps between the hatch lines take the background colour and enter the XOR as well, so it
    // has to be set for a known result.
    c.SetBkColor(kWhite);
    c.PatBlt(0, 0, 16, 16, PATINVERT);
    EXPECT_EQ(c.GetPixel(4, 3), kWhite);  // black line ^ white destination
    EXPECT_EQ(c.GetPixel(3, 3), kBlack);  // white background ^ white
    c.SetBrushOrg(1, 0);
    // The first PatBlt left the canvas mostly black. The second must start from white again to be
    // comparable with it.
    c.FillSolidRect(RECT{0, 0, 16, 16}, kWhite);
    c.PatBlt(0, 0, 16, 16, PATINVERT);
    // Moving the brush origin one pixel to the right moves the hatch line from column 4 to column
    // 5.
    EXPECT_EQ(c.GetPixel(5, 3), kWhite);
}

TEST(CanvasRaster, ClipRegionsLimitEveryKindOfDrawing)
{
    Filled c(kWhite, 40, 40);
    Region ellipse = Region::FromEllipse(RECT{0, 0, 40, 40});
    EXPECT_EQ(c.SelectClipRgn(&ellipse), COMPLEXREGION);
    c.FillSolidRect(RECT{0, 0, 40, 40}, kBlue);
    int inside = Count(c, kBlue);
    int expected = 0;
    // Adding up the areas matches the painted count only if the rectangles of the region do not
    // overlap.
    for (const RECT& r : ellipse.Rects())
        expected += (r.right - r.left) * (r.bottom - r.top);
    EXPECT_EQ(inside, expected);
    c.SelectPen(Pen{PS_SOLID, 1, kRed});
    c.MoveTo(0, 0);
    c.LineTo(40, 40); // a diagonal: only its middle is inside
    EXPECT_EQ(c.GetPixel(1, 1), kWhite);
    EXPECT_EQ(c.GetPixel(20, 20), kRed);
    c.SetPixel(0, 39, kRed);
    EXPECT_EQ(c.GetPixel(0, 39), kWhite);

    // The meta region holds while later clips come and go.
    c.SetMetaRgn();
    // What can be drawn on is now the ellipse and the current clip together. The square holds (8,
    // 8), which is in the ellipse, and (0, 0), which is not.
    Region corner = Region::FromRect(RECT{0, 0, 10, 10});
    c.SelectClipRgn(&corner, RGN_COPY);
    c.FillSolidRect(RECT{0, 0, 40, 40}, kBlack);
    EXPECT_EQ(c.GetPixel(0, 0), kWhite); // outside the ellipse
    EXPECT_EQ(c.GetPixel(8, 8), kBlack);
    EXPECT_EQ(c.GetPixel(20, 20), kRed);
    // A null region drops the clip but not the meta region: the middle can be painted again, the
    // corner still cannot.
    c.SelectClipRgn(nullptr);
    c.FillSolidRect(RECT{0, 0, 40, 40}, kBlack);
    EXPECT_EQ(c.GetPixel(0, 0), kWhite);
    EXPECT_EQ(c.GetPixel(20, 20), kBlack);
    // ResetClip removes the meta region too, so the corner takes paint at last.
    c.ResetClip();
    c.FillSolidRect(RECT{0, 0, 40, 40}, kBlack);
    EXPECT_EQ(c.GetPixel(0, 0), kBlack);
}

TEST(CanvasRaster, ClipRectanglesCombineWithTheRegion)
{
    Filled c(kWhite, 30, 30);
    c.IntersectClipRect(RECT{0, 0, 20, 20});
    c.ExcludeClipRect(RECT{5, 5, 10, 10});
    c.FillSolidRect(RECT{0, 0, 30, 30}, kBlack);
    EXPECT_EQ(Count(c, kBlack), 400 - 25);
    // The clip box is the bounding rectangle, so the hole cut out of the middle does not show in
    // it.
    EXPECT_EQ(c.GetClipBox(), (RECT{0, 0, 20, 20}));
    // The clip moves as a whole: it now spans 10 to 30 with its hole at 15 to 20. Pixel (17, 17)
    // is in the hole and keeps the black of the first fill.
    c.OffsetClipRgn(10, 10);
    c.FillSolidRect(RECT{0, 0, 30, 30}, kRed);
    EXPECT_EQ(c.GetPixel(25, 25), kRed);
    EXPECT_EQ(c.GetPixel(17, 17), kBlack);
    Region xorWith = Region::FromRect(RECT{0, 0, 30, 30});
    // XOR with the whole canvas turns the clip inside out, leaving the strip along the top and
    // left plus the former hole.
    EXPECT_EQ(c.SelectClipRgn(&xorWith, RGN_XOR), COMPLEXREGION);
    EXPECT_FALSE(c.PtVisible(25, 25));
    EXPECT_TRUE(c.PtVisible(2, 2));
    // A null region is accepted for RGN_COPY only; with other modes there is nothing to combine.
    EXPECT_EQ(c.SelectClipRgn(nullptr, RGN_AND), RGN_ERROR);
}

TEST(CanvasRaster, RegionsArePaintedFramedAndInverted)
{
    Filled c(kWhite, 30, 30);
    Region box = Region::FromRect(RECT{5, 5, 25, 25});
    c.FillRgn(box, Brush::Solid(kBlue));
    EXPECT_EQ(Count(c, kBlue), 400);
    c.FrameRgn(box, Brush::Solid(kRed), 2, 1);
    EXPECT_EQ(c.GetPixel(6, 15), kRed);  // two wide at the sides
    EXPECT_EQ(c.GetPixel(7, 15), kBlue);
    EXPECT_EQ(c.GetPixel(15, 5), kRed);  // one high at the top
    EXPECT_EQ(c.GetPixel(15, 6), kBlue);
    c.InvertRgn(Region::FromRect(RECT{0, 0, 5, 5}));
    EXPECT_EQ(c.GetPixel(0, 0), kBlack);
    // PaintRgn takes the selected brush and obeys the current mix, so both are set before it.
    c.SetROP2(R2_XORPEN);
    c.SelectBrush(Brush::Solid(kWhite));
    c.PaintRgn(box);
    EXPECT_EQ(c.GetPixel(15, 15), RGB(255, 255, 0)); // blue ^ white
}

TEST(CanvasRaster, RegionsHandedOverInLogicalUnitsFollowTheMapping)
{
    Filled c(kWhite, 40, 40);
    // The mode comes first, because the fixed mapping modes ignore the extents. Ten units across
    // 40 pixels make 4 pixels a unit, so 5 x 5 units fill 20 x 20 = 400 pixels.
    c.SetMapMode(MM_ANISOTROPIC);
    c.SetWindowExt(10, 10);
    c.SetViewportExt(40, 40);
    c.FillRgn(Region::FromRect(RECT{0, 0, 5, 5}), Brush::Solid(kBlack));
    EXPECT_EQ(Count(c, kBlack), 400);
    // Clip regions are in device units: the same region limits a quarter of 5 x 5 pixels.
    Region device = Region::FromRect(RECT{0, 0, 5, 5});
    c.SelectClipRgn(&device);
    // In logical units this is the whole canvas, so the 25 red pixels are the work of the clip
    // alone.
    c.FillSolidRect(RECT{0, 0, 10, 10}, kRed);
    EXPECT_EQ(Count(c, kRed), 25);
}
