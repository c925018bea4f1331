// The canvas's mapping from logical to device coordinates, and the text that follows it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Canvas.h"

using namespace platform;

namespace {

// Drives a canvas through its mapping calls, then checks either the coordinates and extents it
// reports or the pixels it drew. Pixel tests begin with a canvas filled white, so whatever is no
// longer white counts as ink and can be boxed or counted. Text tests use bounds and tolerances,
// because the exact glyph shapes depend on the font that gets used.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

// The fill runs in the constructor, before a test sets a mapping, so w and h are plain pixels
// here.
struct White : Canvas {
    White(int w = 100, int h = 100) : Canvas(w, h) { FillSolidRect(RECT{0, 0, w, h}, kWhite); }
};

// The box of pixels that differ from white; empty when there are none.
RECT InkBox(const Canvas& c)
{
    // Starts inside out, so the first ink pixel sets all four sides; a right side still at -1
    // means no ink was found.
    RECT box{c.Width(), c.Height(), -1, -1};
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.GetPixel(x, y) != kWhite) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // One past the pixel, so that the box is half-open like the rectangles it is
                // compared with.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box.right < 0 ? RECT{} : box;
}

int CountInk(const Canvas& c, const RECT& within)
{
    int n = 0;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            n += c.GetPixel(x, y) != kWhite;
    return n;
}

LOGFONT Font(int height, int escapement = 0)
{
    LOGFONT f;
    f.lfHeight = height;
    f.lfEscapement = escapement;
    f.lfFaceName = "Arial";
    return f;
}

} // namespace

TEST(CanvasMapping, AnisotropicScalesEachAxisAndNegativeExtentsFlip)
{
    White c;
    c.SetMapMode(MM_ANISOTROPIC);
    c.SetWindowExt(1000, 1000);
    c.SetViewportExt(50, 100);
    // Without an outline, the ink is the filled area alone.
    c.SelectPen(Pen{PS_NULL});
    c.SelectBrush(Brush::Solid(kBlack));
    c.Rectangle(0, 0, 1000, 500);
    // x scales by 50/1000 and y by 100/1000, so 1000 by 500 logical units become 50 by 50 pixels.
    EXPECT_EQ(InkBox(c), (RECT{0, 0, 50, 50}));

    White flipped;
    flipped.SetMapMode(MM_ANISOTROPIC);
    flipped.SetWindowOrg(0, 0);
    flipped.SetWindowExt(100, 100);
    flipped.SetViewportOrg(0, 100);
    flipped.SetViewportExt(100, -100);
    flipped.SelectPen(Pen{PS_NULL});
    flipped.SelectBrush(Brush::Solid(kBlack));
    flipped.Rectangle(0, 0, 10, 20); // logical y up from the bottom edge
    // Logical y 0 lands on 100 and y 20 on 80, so the mapped top lies below the mapped bottom and
    // must still give a filled box.
    EXPECT_EQ(InkBox(flipped), (RECT{0, 80, 10, 100}));
    EXPECT_EQ(flipped.LPtoDP(POINT{10, 20}), (POINT{10, 80}));
    EXPECT_EQ(flipped.DPtoLP(POINT{10, 80}), (POINT{10, 20}));
}

TEST(CanvasMapping, ExtentsCountOnlyInTheScalableModesAndNeverZero)
{
    Canvas c(10, 10);
    EXPECT_FALSE(c.SetWindowExt(10, 10)); // MM_TEXT
    c.SetMapMode(MM_ANISOTROPIC);
    EXPECT_FALSE(c.SetWindowExt(0, 5));
    EXPECT_TRUE(c.SetWindowExt(10, 5));
    EXPECT_EQ(c.GetWindowExt(), (SIZE{10, 5}));
    EXPECT_FALSE(c.ScaleWindowExt(1, 0, 1, 1));
    EXPECT_TRUE(c.ScaleWindowExt(3, 1, 1, 5));
    // 10 * 3 / 1 = 30 and 5 * 1 / 5 = 1; the refused zero denominator before it left 10 by 5 in
    // place.
    EXPECT_EQ(c.GetWindowExt(), (SIZE{30, 1}));
}

TEST(CanvasMapping, IsotropicShrinksTheLargerScale)
{
    Canvas c(10, 10);
    c.SetMapMode(MM_ISOTROPIC);
    c.SetWindowExt(100, 100);
    c.SetViewportExt(200, -100);
    // At 2 pixels a unit on x against 1 on y, x is cut to half, and the negative y extent keeps
    // its sign.
    EXPECT_EQ(c.GetViewportExt(), (SIZE{100, -100}));
    EXPECT_EQ(c.LPtoDP(POINT{50, 50}), (POINT{50, -50}));
}

TEST(CanvasMapping, MetricModesScaleFromTheDeviceAndPointUp)
{
    Canvas c(10, 10);
    // Each point is one inch right and one inch down in its mode's units, such as 254 tenths of a
    // millimetre. Down is negative because y grows upwards in these modes.
    struct Case {
        int mode;
        POINT logical;
    } cases[] = {{MM_LOMETRIC, {254, -254}}, {MM_HIMETRIC, {2540, -2540}}, {MM_LOENGLISH, {100, -100}},
                 {MM_HIENGLISH, {1000, -1000}}, {MM_TWIPS, {1440, -1440}}};
    for (const Case& k : cases) {
        c.SetMapMode(k.mode);
        EXPECT_EQ(c.LPtoDP(k.logical), (POINT{96, 96})) << k.mode; // an inch at 96 pixels an inch
    }
    // A picture's own device: 100 pixels over 50 millimetres.
    c.SetDeviceSize(SIZE{100, 100}, SIZE{50, 50});
    // The mode is selected again because SetDeviceSize leaves the extents alone. 50 millimetres
    // make 500 units over 100 pixels, so 100 units come to 20 pixels.
    c.SetMapMode(MM_LOMETRIC);
    EXPECT_EQ(c.LPtoDP(POINT{100, -100}), (POINT{20, 20}));
}

TEST(CanvasMapping, WorldAndPlaybackTransformsCompose)
{
    White c;
    // A quarter turn about the origin, then 50 pixels right.
    XFORM turn{0, 1, -1, 0, 50, 0};
    ASSERT_TRUE(c.SetWorldTransform(turn));
    // x = 10 * 0 + 0 * -1 + 50 = 50 and y = 10 * 1 + 0 * 0 = 10.
    EXPECT_EQ(c.LPtoDP(POINT{10, 0}), (POINT{50, 10}));
    c.SelectPen(Pen{PS_NULL});
    c.SelectBrush(Brush::Solid(kBlack));
    c.Rectangle(0, 0, 40, 10);
    // Corner (0, 0) goes to (50, 0) and corner (40, 10) to (40, 40), so width and height trade
    // places.
    EXPECT_EQ(InkBox(c), (RECT{40, 0, 50, 40}));
    EXPECT_FALSE(c.SetWorldTransform(XFORM{0, 0, 0, 0, 0, 0})); // cannot be undone
    // The refused transform left the quarter turn in force, so it has to be cleared before
    // playback is tested alone.
    c.ModifyWorldTransform(XFORM{}, MWT_IDENTITY);
    c.SetPlaybackTransform(XFORM{2, 0, 0, 2, 1, 1});
    EXPECT_EQ(c.LPtoDP(POINT{10, 10}), (POINT{21, 21}));
    c.ModifyWorldTransform(XFORM{1, 0, 0, 1, 5, 0}, MWT_LEFTMULTIPLY);
    // The world shift comes before the playback scale: (10 + 5) * 2 + 1 = 31. Shifting afterwards
    // would give 26.
    EXPECT_EQ(c.LPtoDP(POINT{10, 10}), (POINT{31, 21}));
}

TEST(CanvasMapping, StateIsSavedWithTheMapping)
{
    Canvas c(10, 10);
    int depth = c.SaveState();
    c.SetMapMode(MM_ANISOTROPIC);
    c.SetWindowExt(1, 1);
    c.SetViewportExt(4, 4);
    EXPECT_EQ(c.LPtoDP(POINT{1, 1}), (POINT{4, 4}));
    c.RestoreState(depth);
    // The mode and extents go back together, so one unit is one pixel again.
    EXPECT_EQ(c.LPtoDP(POINT{1, 1}), (POINT{1, 1}));
}

TEST(CanvasMapping, PenWidthIsLogicalAndZeroStaysOnePixel)
{
    auto thickness = [](int penWidth) {
        White c;
        c.SetMapMode(MM_ANISOTROPIC);
        c.SetWindowExt(1, 1);
        c.SetViewportExt(5, 5);
        c.SelectPen(Pen{PS_SOLID, penWidth, kBlack});
        // At 5 pixels a unit the line runs from 10 to 90 at y = 50, leaving room on the canvas for
        // the full pen width.
        c.MoveTo(2, 10);
        c.LineTo(18, 10);
        RECT box = InkBox(c);
        return box.bottom - box.top;
    };
    EXPECT_EQ(thickness(0), 1);
    // 2 units * 5 = 10 pixels, give or take one for how the edges fall.
    EXPECT_NEAR(thickness(2), 10, 1);
}

TEST(CanvasMapping, FontHeightFollowsTheMapping)
{
    auto inkHeight = [](int viewport) {
        White c(200, 200);
        c.SetMapMode(MM_ANISOTROPIC);
        c.SetWindowExt(100, 100);
        c.SetViewportExt(viewport, viewport);
        c.SelectFont(Font(-40));
        c.SetTextColor(kBlack);
        c.SetBkMode(TRANSPARENT);
        c.TextOut(5, 5, "H");
        RECT box = InkBox(c);
        return box.bottom - box.top;
    };
    const int full = inkHeight(100), half = inkHeight(50);
    EXPECT_GT(full, 20);
    // Halving the viewport halves the scale; the slack of 3 pixels allows for glyph rounding.
    EXPECT_NEAR(half, full / 2.0, 3);
}

TEST(CanvasMapping, EscapementTurnsTheLine)
{
    White c(200, 200);
    // Escapement is in tenths of a degree, so 900 is a quarter turn anticlockwise.
    c.SelectFont(Font(-20, 900));
    c.SetTextColor(kBlack);
    c.SetBkMode(TRANSPARENT);
    c.TextOut(100, 150, "HHHHHH");
    RECT box = InkBox(c);
    EXPECT_GT(box.bottom - box.top, 2 * (box.right - box.left)); // runs upwards
    // The line starts at y = 150 and climbs, so ink may reach that row but not go on below it.
    EXPECT_LE(box.bottom, 151);
    EXPECT_LT(box.top, 100);
}

TEST(CanvasMapping, ExtTextOutFillsClipsAndPlacesByAdvances)
{
    White c(200, 60);
    c.SelectFont(Font(-20));
    c.SetTextColor(kBlack);
    c.SetBkColor(kRed);
    c.SetBkMode(TRANSPARENT);
    RECT opaque{0, 0, 200, 10};
    c.ExtTextOut(0, 30, ETO_OPAQUE, &opaque, "", nullptr);
    // The background mode is transparent, so the red here has to come from the ETO_OPAQUE
    // rectangle.
    EXPECT_EQ(c.GetPixel(150, 5), kRed);

    White clipped(200, 60);
    clipped.SelectFont(Font(-30));
    clipped.SetTextColor(kBlack);
    clipped.SetBkMode(TRANSPARENT);
    RECT clip{10, 10, 30, 40};
    // The text starts at x = 0, left of the clip, and four wide letters run past its right side,
    // so both limits are put to the test.
    clipped.ExtTextOut(0, 5, ETO_CLIPPED, &clip, "WWWW", nullptr);
    RECT box = InkBox(clipped);
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.right, 30);
    EXPECT_GT(CountInk(clipped, clip), 0);

    White placed(200, 60);
    placed.SelectFont(Font(-20));
    placed.SetTextColor(kBlack);
    placed.SetBkMode(TRANSPARENT);
    const int advances[2] = {100, 10};
    placed.ExtTextOut(10, 10, 0, nullptr, "II", advances);
    EXPECT_GT(CountInk(placed, RECT{0, 0, 40, 60}), 0);
    // The first advance moves the second letter from 10 to 110 whatever the glyph's own width, so
    // the band between must stay white.
    EXPECT_EQ(CountInk(placed, RECT{40, 0, 105, 60}), 0);
    EXPECT_GT(CountInk(placed, RECT{105, 0, 140, 60}), 0);
}

TEST(CanvasMapping, UpdateCurrentPositionMovesOnByTheText)
{
    White c(200, 40);
    c.SelectFont(Font(-16));
    c.SetTextAlign(TA_UPDATECP);
    c.MoveTo(10, 5);
    // With TA_UPDATECP the text starts at the current position, and the 0, 0 passed here is not
    // used.
    c.TextOut(0, 0, "abc");
    const POINT after = c.GetCurrentPosition();
    EXPECT_GT(after.x, 10 + 10);
    EXPECT_EQ(after.y, 5);
}

TEST(CanvasMapping, AdvancedModeMirrorsTextWithTheTransform)
{
    // GM_COMPATIBLE keeps text upright under a y flip; GM_ADVANCED draws it upside down, so its
    // ink hangs below the reference point instead of lying under it.
    auto box = [](int mode) {
        White c(200, 100);
        c.SetGraphicsMode(mode);
        c.SetMapMode(MM_ANISOTROPIC);
        c.SetWindowExt(1, 1);
        c.SetViewportExt(1, -1);
        c.SetViewportOrg(0, 100);
        c.SelectFont(Font(-30));
        c.SetBkMode(TRANSPARENT);
        // Fixes the baseline at logical 50, which this mapping puts on pixel row 50, so upright
        // and mirrored ink fall on opposite sides of it.
        c.SetTextAlign(TA_BASELINE);
        c.TextOut(20, 50, "T");
        return InkBox(c);
    };
    RECT upright = box(GM_COMPATIBLE), mirrored = box(GM_ADVANCED);
    // Both limits leave a pixel of slack for soft glyph edges at the baseline.
    EXPECT_LE(upright.bottom, 51);
    EXPECT_GE(mirrored.top, 49);
}
