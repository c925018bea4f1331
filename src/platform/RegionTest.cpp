#include "platform/Region.h"

#include <gtest/gtest.h>

#include "platform/Canvas.h"
#include "platform/GdiTypes.h"

using platform::Region;

namespace {

// The pixels of a region inside a box, as rows of '#' and '.'.
std::string Picture(const Region& region, const RECT& box)
{
    std::string out;
    for (LONG y = box.top; y < box.bottom; ++y) {
        for (LONG x = box.left; x < box.right; ++x)
            out += region.Contains(x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

} // namespace

TEST(Region, RectangleCoversLeftTopButNotRightBottom)
{
    const Region r = Region::FromRect(2, 1, 5, 3);
    EXPECT_EQ(r.GetType(), platform::SIMPLEREGION);
    EXPECT_EQ(r.GetBox(), (RECT{2, 1, 5, 3}));
    EXPECT_EQ(r.Area(), 6);
    EXPECT_TRUE(r.Contains(2, 1));
    EXPECT_FALSE(r.Contains(5, 1));
    EXPECT_FALSE(r.Contains(2, 3));
    EXPECT_TRUE(Region::FromRect(5, 5, 5, 9).IsEmpty());
    EXPECT_EQ(Region::FromRect(5, 3, 2, 1), r) << "corners in any order";
}

TEST(Region, PolygonFollowsThePixelCentreRule)
{
    const POINT square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_EQ(Region::FromPolygon(square, 4, ALTERNATE), Region::FromRect(0, 0, 4, 4));
    const POINT triangle[] = {{0, 0}, {6, 0}, {0, 6}};
    EXPECT_EQ(Picture(Region::FromPolygon(triangle, 3, WINDING), RECT{0, 0, 6, 6}),
              "#####.\n"
              "####..\n"
              "###...\n"
              "##....\n"
              "#.....\n"
              "......\n");
    EXPECT_TRUE(Region::FromPolygon(triangle, 2, WINDING).IsEmpty());
    EXPECT_TRUE(Region::FromPolygon(nullptr, 3, WINDING).IsEmpty());
}

TEST(Region, FillModesDifferOnAStarsCentre)
{
    // Two overlapping squares drawn as one outline going round twice the same way.
    const POINT twice[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
    const Region alternate = Region::FromPolygon(twice, 10, ALTERNATE);
    const Region winding = Region::FromPolygon(twice, 10, WINDING);
    EXPECT_FALSE(alternate.Contains(3, 3)) << "even-odd leaves the inner square out";
    EXPECT_TRUE(winding.Contains(3, 3));
    EXPECT_TRUE(alternate.Contains(1, 1));
}

TEST(Region, CombinationsByMode)
{
    const Region a = Region::FromRect(0, 0, 4, 2);
    const Region b = Region::FromRect(2, 0, 6, 2);
    struct Case {
        int mode;
        const char* picture;
    };
    const Case cases[] = {
        {platform::RGN_AND, "..##..\n..##..\n"},
        {platform::RGN_OR, "######\n######\n"},
        {platform::RGN_XOR, "##..##\n##..##\n"},
        {platform::RGN_DIFF, "##....\n##....\n"},
        {platform::RGN_COPY, "####..\n####..\n"},
    };
    for (const Case& c : cases) {
        Region result;
        const int type = result.CombineRgn(a, b, c.mode);
        EXPECT_EQ(Picture(result, RECT{0, 0, 6, 2}), c.picture) << "mode " << c.mode;
        EXPECT_NE(type, platform::REGION_ERROR);
    }
    Region result;
    EXPECT_EQ(result.CombineRgn(a, b, 9), platform::REGION_ERROR);
    EXPECT_EQ(Region::Combine(a, a, platform::RGN_DIFF).GetType(), platform::NULLREGION);
    EXPECT_EQ(Region::Combine(a, Region::FromRect(0, 2, 4, 4), platform::RGN_OR), Region::FromRect(0, 0, 4, 4))
        << "neighbouring bands with the same spans merge";
}

TEST(Region, EllipseIsSymmetricAndInsideItsBox)
{
    const Region e = Region::FromEllipse(RECT{0, 0, 10, 6});
    EXPECT_EQ(e.GetBox(), (RECT{0, 0, 10, 6}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(e.Contains(x, y), e.Contains(9 - x, 5 - y)) << x << "," << y;
    EXPECT_FALSE(e.Contains(0, 0));
    EXPECT_TRUE(e.Contains(5, 3));
    const Region round = Region::FromRoundRect(RECT{0, 0, 10, 10}, 4, 4);
    EXPECT_FALSE(round.Contains(0, 0));
    EXPECT_TRUE(round.Contains(5, 0));
    EXPECT_TRUE(round.Contains(0, 5));
}

TEST(Region, HostileCoordinatesAreClampedToTheSixteenBitRange)
{
    const POINT huge[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
    const Region r = Region::FromPolygon(huge, 3, WINDING);
    const RECT box = r.GetBox();
    EXPECT_GE(box.top, -32768);
    EXPECT_LE(box.bottom, 32768);
    EXPECT_LE(r.BandCount(), 65536u);
    EXPECT_EQ(Region::FromRect(-2000000000, 0, 2000000000, 1).GetBox(), (RECT{-32768, 0, 32767, 1}));
}

TEST(Region, OffsetAndRectangles)
{
    Region r = Region::Combine(Region::FromRect(0, 0, 2, 2), Region::FromRect(4, 0, 6, 2), platform::RGN_OR);
    r.Offset(10, 20);
    const std::vector<RECT> rects = r.GetRects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (RECT{10, 20, 12, 22}));
    EXPECT_EQ(rects[1], (RECT{14, 20, 16, 22}));
    EXPECT_TRUE(r.Intersects(RECT{15, 21, 30, 30}));
    EXPECT_FALSE(r.Intersects(RECT{12, 20, 14, 22}));
}

// ---------------------------------------------------------------- on the canvas

TEST(CanvasRegions, ClipRegionLimitsDrawingWithinTheClipRectangle)
{
    platform::Canvas canvas(8, 4);
    canvas.FillSolidRect(RECT{0, 0, 8, 4}, RGB(0, 0, 0));
    canvas.IntersectClipRect(RECT{0, 0, 6, 4});
    const Region bars = Region::Combine(Region::FromRect(0, 0, 2, 4), Region::FromRect(4, 0, 8, 4),
                                        platform::RGN_OR);
    EXPECT_EQ(canvas.SelectClipRgn(&bars), platform::COMPLEXREGION);
    EXPECT_EQ(canvas.GetClipBox(), (RECT{0, 0, 6, 4}));
    canvas.FillSolidRect(RECT{0, 0, 8, 4}, RGB(255, 0, 0));
    EXPECT_EQ(canvas.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.GetPixel(3, 1), RGB(0, 0, 0)) << "outside the region";
    EXPECT_EQ(canvas.GetPixel(7, 1), RGB(0, 0, 0)) << "the region never widens the clip rectangle";
    canvas.SetPixel(3, 2, RGB(0, 255, 0));
    EXPECT_EQ(canvas.GetPixel(3, 2), RGB(0, 0, 0));
    EXPECT_FALSE(canvas.PtVisible(3, 2));

    Region kept;
    ASSERT_TRUE(canvas.GetClipRgn(kept));
    EXPECT_EQ(kept, bars);
    canvas.SelectClipRgn(nullptr);
    EXPECT_FALSE(canvas.GetClipRgn(kept));
    canvas.FillSolidRect(RECT{0, 0, 8, 4}, RGB(0, 0, 255));
    EXPECT_EQ(canvas.GetPixel(3, 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.GetPixel(7, 1), RGB(0, 0, 0));
}

TEST(CanvasRegions, RegionsFollowTheOriginAndCombineWithTheClip)
{
    platform::Canvas canvas(10, 10);
    canvas.SetOrigin(5, 5);
    const Region one = Region::FromRect(0, 0, 2, 2);
    canvas.SelectClipRgn(&one);
    const Region more = Region::FromRect(2, 0, 4, 2);
    EXPECT_EQ(canvas.ExtSelectClipRgn(&more, platform::RGN_OR), platform::SIMPLEREGION);
    canvas.FillSolidRect(RECT{-5, -5, 5, 5}, RGB(9, 9, 9));
    EXPECT_EQ(canvas.GetPixel(5, 5), RGB(9, 9, 9));
    EXPECT_EQ(canvas.GetPixel(8, 6), RGB(9, 9, 9));
    EXPECT_EQ(canvas.GetPixel(4, 5), RGB(0, 0, 0));
    EXPECT_EQ(canvas.ExtSelectClipRgn(&one, platform::RGN_DIFF), platform::SIMPLEREGION);
    EXPECT_FALSE(canvas.PtVisible(0, 0));
    EXPECT_TRUE(canvas.PtVisible(2, 0));
    EXPECT_EQ(canvas.ExtSelectClipRgn(nullptr, platform::RGN_AND), platform::REGION_ERROR);
    const int depth = canvas.SaveState();
    canvas.SelectClipRgn(nullptr);
    canvas.RestoreState(depth);
    EXPECT_FALSE(canvas.PtVisible(0, 0)) << "the clip region is part of the saved state";
}

TEST(CanvasRegions, FillInvertAndFrame)
{
    platform::Canvas canvas(8, 8);
    canvas.FillSolidRect(RECT{0, 0, 8, 8}, RGB(255, 255, 255));
    const Region box = Region::FromRect(1, 1, 7, 7);
    canvas.FrameRgn(box, platform::Brush{BS_SOLID, RGB(255, 0, 0)}, 1, 1);
    EXPECT_EQ(canvas.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.GetPixel(6, 3), RGB(255, 0, 0));
    EXPECT_EQ(canvas.GetPixel(3, 3), RGB(255, 255, 255)) << "a frame leaves the inside";
    EXPECT_EQ(canvas.GetPixel(0, 0), RGB(255, 255, 255));
    canvas.InvertRgn(Region::FromRect(0, 0, 2, 1));
    EXPECT_EQ(canvas.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.GetPixel(1, 0), RGB(0, 0, 0));
    canvas.SelectBrush(platform::Brush{BS_SOLID, RGB(0, 0, 200)});
    canvas.PaintRgn(Region::FromEllipse(RECT{2, 2, 6, 6}));
    EXPECT_EQ(canvas.GetPixel(3, 3), RGB(0, 0, 200));
    EXPECT_EQ(canvas.GetPixel(2, 2), RGB(255, 255, 255));
}

TEST(CanvasRegions, PenMixesFollowTheirTruthTables)
{
    // Bit k of (mix - 1) answers pen bit P and destination bit D with k = 2P + D.
    struct Case {
        int mix;
        COLORREF expected; // pen 0x00FF00FF over destination 0x0000FFFF (as RGB values below)
    };
    const COLORREF pen = RGB(0xFF, 0x00, 0xFF), destination = RGB(0xFF, 0xFF, 0x00);
    const Case cases[] = {
        {R2_BLACK, RGB(0, 0, 0)},          {R2_WHITE, RGB(255, 255, 255)},
        {R2_COPYPEN, pen},                 {R2_NOP, destination},
        {R2_NOT, RGB(0x00, 0x00, 0xFF)},   {R2_XORPEN, RGB(0x00, 0xFF, 0xFF)},
        {R2_MASKPEN, RGB(0xFF, 0x00, 0x00)}, {R2_MERGEPEN, RGB(0xFF, 0xFF, 0xFF)},
        {R2_NOTCOPYPEN, RGB(0x00, 0xFF, 0x00)},
    };
    for (const Case& c : cases) {
        platform::Canvas canvas(4, 1);
        canvas.FillSolidRect(RECT{0, 0, 4, 1}, destination);
        canvas.SelectPen(platform::Pen{PS_SOLID, 1, pen});
        EXPECT_EQ(canvas.SetROP2(c.mix), R2_COPYPEN);
        canvas.MoveTo(0, 0);
        canvas.LineTo(3, 0);
        EXPECT_EQ(canvas.GetPixel(1, 0), c.expected) << "mix " << c.mix;
        EXPECT_EQ(canvas.GetPixel(3, 0), destination) << "a line leaves out its last point";
    }
    platform::Canvas canvas(2, 2);
    EXPECT_EQ(canvas.SetROP2(0), 0) << "an unknown mix is refused";
    EXPECT_EQ(canvas.GetROP2(), R2_COPYPEN);
}
