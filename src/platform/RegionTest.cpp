/*
 * Builds regions from rectangles, polygons and ellipses and checks them through the public
 * queries: covered area, sample points, bounding box, kind and equality. Equality compares the
 * band form, so two regions built in different ways can be compared directly. The expected numbers
 * rely on right and bottom edges being exclusive.
 */
#include "platform/Region.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Adds up the rectangles from Rects(), which do not overlap, so the sum is the number of covered
// pixels; an empty region gives 0.
int Area(const Region& r)
{
    int n = 0;
    for (const RECT& rc : r.Rects())
        n += (rc.right - rc.left) * (rc.bottom - rc.top);
    return n;
}

} // namespace

TEST(Region, CombinesByEveryMode)
{
    // Each square has 100 pixels and they share the 25 from (5, 5) to (9, 9): OR gives 100 + 100 -
    // 25 = 175, XOR 175 - 25 = 150, DIFF 100 - 25 = 75.
    const Region a = Region::FromRect(RECT{0, 0, 10, 10});
    const Region b = Region::FromRect(RECT{5, 5, 15, 15});
    struct Case {
        int mode;
        int area;
        POINT in, out;
    } cases[] = {
        {RGN_AND, 25, {7, 7}, {2, 2}},
        {RGN_OR, 175, {12, 12}, {12, 2}},
        {RGN_XOR, 150, {2, 2}, {7, 7}},
        {RGN_DIFF, 75, {2, 7}, {7, 7}},
        {RGN_COPY, 100, {2, 2}, {12, 12}},
    };
    for (const Case& c : cases) {
        Region r = Region::Combine(a, b, c.mode);
        EXPECT_EQ(Area(r), c.area) << c.mode;
        EXPECT_TRUE(r.Contains(c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(r.Contains(c.out.x, c.out.y)) << c.mode;
    }
    EXPECT_EQ(Region::Combine(a, b, RGN_AND).Kind(), SIMPLEREGION);
    EXPECT_EQ(Region::Combine(a, b, RGN_OR).Kind(), COMPLEXREGION);
    EXPECT_EQ(Region::Combine(a, a, RGN_DIFF).Kind(), NULLREGION);
}

TEST(Region, PiecesOfOneRectangleMakeThatRectangle)
{
    Region left = Region::FromRect(RECT{0, 0, 5, 8});
    Region right = Region::FromRect(RECT{5, 0, 10, 8});
    // The halves only touch at column 5, so their spans must be joined into one for the result to
    // equal the whole.
    Region whole = Region::Combine(left, right, RGN_OR);
    EXPECT_EQ(whole, Region::FromRect(RECT{0, 0, 10, 8}));
    EXPECT_EQ(whole.Kind(), SIMPLEREGION);
    EXPECT_EQ(Region::FromRects({RECT{0, 0, 4, 4}, RECT{2, 2, 6, 6}, RECT{0, 0, 4, 4}}),
              Region::Combine(Region::FromRect(RECT{0, 0, 4, 4}), Region::FromRect(RECT{2, 2, 6, 6}), RGN_OR));
}

TEST(Region, PolygonFillModeDecidesOverlaps)
{
    // A five-pointed star drawn in one stroke: its centre is wound twice.
    const POINT star[5] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    Region alternate = Region::FromPolygon(star, 5, ALTERNATE);
    Region winding = Region::FromPolygon(star, 5, WINDING);
    // Two windings are an even count, which ALTERNATE leaves out and WINDING fills.
    EXPECT_FALSE(alternate.Contains(50, 50));
    EXPECT_TRUE(winding.Contains(50, 50));
    EXPECT_TRUE(alternate.Contains(50, 10));
    EXPECT_GT(Area(winding), Area(alternate));
    // A square polygon covers its pixels as a rectangle of the same corners does.
    const POINT square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(Region::FromPolygon(square, 4, ALTERNATE), Region::FromRect(RECT{0, 0, 10, 10}));
}

TEST(Region, EllipseAndRoundRectStayInTheirBoxes)
{
    Region e = Region::FromEllipse(RECT{0, 0, 20, 10});
    EXPECT_EQ(e.Box().left, 0);
    EXPECT_EQ(e.Box().right, 20);
    EXPECT_EQ(e.Box().bottom, 10);
    EXPECT_TRUE(e.Contains(10, 5));
    EXPECT_FALSE(e.Contains(0, 0));
    EXPECT_FALSE(e.Contains(19, 9));
    Region rr = Region::FromRoundRect(RECT{0, 0, 20, 20}, 8, 8);
    EXPECT_TRUE(rr.Contains(10, 0));
    // The corner radius is 4 around (4, 4); the centre of pixel (0, 0) lies about 4.95 away, hence
    // outside.
    EXPECT_FALSE(rr.Contains(0, 0));
    EXPECT_TRUE(rr.Contains(4, 4));
    EXPECT_EQ(Region::FromRoundRect(RECT{0, 0, 20, 20}, 0, 0), Region::FromRect(RECT{0, 0, 20, 20}));
}

TEST(Region, MovesAndTransforms)
{
    Region r = Region::FromRect(RECT{0, 0, 10, 5});
    r.Offset(3, 4);
    EXPECT_EQ(r.Box(), (RECT{3, 4, 13, 9}));
    XFORM scale{2, 0, 0, -1, 0, 20};
    // Here y becomes 20 - y, so rows 0 to 5 land on 15 to 20, with the edges swapped.
    EXPECT_EQ(Region::FromRect(RECT{0, 0, 10, 5}).Transformed(scale), Region::FromRect(RECT{0, 15, 20, 20}));
    XFORM quarterTurn{0, 1, -1, 0, 0, 0}; // (x, y) -> (-y, x)
    Region turned = Region::FromRect(RECT{0, 0, 10, 4}).Transformed(quarterTurn);
    EXPECT_EQ(turned.Box(), (RECT{-4, 0, 0, 10}));
    EXPECT_EQ(Area(turned), 40);
}

TEST(Region, HugeShapesAreCutToARowLimit)
{
    // The height of 4,000,000,000 does not fit a 32-bit int.
    Region e = Region::FromEllipse(RECT{-2000000000, -2000000000, 2000000000, 2000000000});
    EXPECT_TRUE(e.Contains(0, 0));
    EXPECT_LE(e.Box().bottom, 1 << 15);
}
