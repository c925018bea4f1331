/*
 * Checks the geometry helpers with small numbers that can be worked out by hand. The polygon and
 * fit cases are tables run through parameterised fixtures, and each case can print itself so that
 * a failure names its input. The fit table covers the eight flag combinations, then unusual sizes
 * and origins. The test of the remembered scale depends on the order of its calls, because that
 * value outlives each fit.
 */
#include "storage/Geometry.h"

#include <gtest/gtest.h>

// gtest uses this when a comparison fails, so a mismatch shows the four edges.
static void PrintTo(const RECT& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

TEST(Geometry, RectangleSizes)
{
    RECT rect{10, 20, 110, 70};
    RECT moved = rect;
    // Comparing addresses shows that the function returns the caller's rectangle and not a copy.
    EXPECT_EQ(&MoveRectToOrigin(moved), &moved);
    EXPECT_EQ(moved, (RECT{0, 0, 100, 50}));
    EXPECT_EQ(RectToSize(rect), 50);
    EXPECT_EQ(rect, (RECT{10, 20, 100, 50}));
}

TEST(Geometry, SnapTruncatesTowardZero)
{
    RECT rect{-5, 13, 21, 30};
    SnapRectToGrid(rect, 8, 8);
    // -5 / 8 truncates to 0, so the left edge moves right to 0 rather than left to -8.
    EXPECT_EQ(rect, (RECT{0, 8, 16, 24}));
    // This starts from the rectangle already snapped above: 8 becomes 5 and 24 becomes 20, while x
    // stays.
    SnapRectToGrid(rect, 0, 5);
    EXPECT_EQ(rect, (RECT{0, 5, 16, 20})) << "a step of 0 leaves its axis";
    EXPECT_EQ(RoundDownToMultiple(-13, 5), -10);
    EXPECT_EQ(RoundDownToMultiple(13, 0), 13);
}

struct PolygonCase {
    int32_t x, y;
    BOOL inside;
    friend std::ostream& operator<<(std::ostream& out, const PolygonCase& c)
    {
        return out << c.x << "," << c.y;
    }
};

class SquarePolygon : public ::testing::TestWithParam<PolygonCase> {};

// On this square the left and top edges count as inside and the right and bottom edges do not, so
// two squares side by side never both claim a point.
TEST_P(SquarePolygon, EvenOddWithHalfOpenEdges)
{
    static const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(PointInPolygon(4, square, GetParam().x, GetParam().y), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Points, SquarePolygon,
                         ::testing::Values(PolygonCase{5, 5, TRUE}, PolygonCase{10, 5, FALSE},
                                           PolygonCase{0, 5, TRUE}, PolygonCase{5, 10, FALSE},
                                           PolygonCase{5, 0, TRUE}, PolygonCase{-1, 5, FALSE},
                                           PolygonCase{11, 11, FALSE}));

TEST(Geometry, PolygonOfTooFewPointsHoldsNothing)
{
    const POINT line[] = {{0, 0}, {10, 10}};
    EXPECT_FALSE(PointInPolygon(2, line, 5, 5));
    // The count is sufficient here, so it is the null pointer that gives FALSE.
    EXPECT_FALSE(PointInPolygon(3, nullptr, 5, 5));
}

struct FitCase {
    const char* what;
    RECT source, design, target, rect;
    BOOL scale, centre, keepAspect;
    RECT expected;
    friend std::ostream& operator<<(std::ostream& out, const FitCase& c) { return out << c.what; }
};

class FitRect : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRect, MapsThroughTheDesignArea)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(FitRectInFrame(c.source, c.design, c.target, c.rect, c.scale, c.centre, c.keepAspect),
              c.expected);
}

// Used as both source and design, this makes the first scaling step 1, so those cases show only
// the effect of the target and the flags.
constexpr RECT kDesign{0, 0, 200, 100};
// 50 higher than the design: bottom alignment moves a rectangle down by 50, centring by 25.
constexpr RECT kTall{0, 0, 200, 150};

// In KeepAspectCentredMode13 the scales are 2 across and 3 down. The smaller fills the width,
// gives a height of 200 and leaves 100 spare, half of it above, hence 50 to 250. In
// CentreOnlyWhereItFits the target is narrower than the design, so x keeps its place while y still
// moves by 25.
INSTANTIATE_TEST_SUITE_P(
    Modes, FitRect,
    ::testing::Values(
        FitCase{"StretchMode1", kDesign, kDesign, {0, 0, 400, 300}, {50, 50, 50, 50}, 1, 0, 0,
                {100, 150, 100, 150}},
        FitCase{"StretchIgnoresCentreMode5", kDesign, kDesign, {0, 0, 400, 300}, {50, 50, 50, 50}, 1, 1, 0,
                {100, 150, 100, 150}},
        FitCase{"KeepAspectMode9", kDesign, kDesign, {0, 0, 400, 300}, {0, 0, 200, 100}, 1, 0, 1,
                {0, 0, 400, 200}},
        FitCase{"KeepAspectCentredMode13", kDesign, kDesign, {0, 0, 400, 300}, {0, 0, 200, 100}, 1, 1, 1,
                {0, 50, 400, 250}},
        FitCase{"HeightLimitedMode13", kDesign, kDesign, {0, 0, 600, 200}, {0, 0, 200, 100}, 1, 1, 1,
                {100, 0, 500, 200}},
        FitCase{"BottomAlignedMode0", kDesign, kDesign, kTall, {10, 10, 20, 20}, 0, 0, 0,
                {10, 60, 20, 70}},
        FitCase{"BottomAlignedMode8", kDesign, kDesign, kTall, {10, 10, 20, 20}, 0, 0, 1,
                {10, 60, 20, 70}},
        FitCase{"CentredMode4", kDesign, kDesign, kTall, {10, 10, 20, 20}, 0, 1, 0, {10, 35, 20, 45}},
        FitCase{"CentredBothAxesMode12", kDesign, kDesign, {0, 0, 300, 150}, {0, 0, 10, 10}, 0, 1, 1,
                {50, 25, 60, 35}},
        FitCase{"CentreOnlyWhereItFits", kDesign, kDesign, {0, 0, 100, 150}, {0, 0, 10, 10}, 0, 1, 0,
                {0, 25, 10, 35}},
        FitCase{"SmallerSourceIsUnscaled", {0, 0, 100, 50}, kDesign, kDesign, {10, 10, 20, 20}, 0, 0, 0,
                {20, 20, 40, 40}},
        FitCase{"TargetOriginAdded", kDesign, kDesign, {5, 7, 405, 307}, {50, 50, 50, 50}, 1, 0, 0,
                {105, 157, 105, 157}},
        FitCase{"UnknownDesignIs320x240Stretched", {0, 0, 320, 240}, {0, 0, 0xFFFF, 0xFFFF}, {0, 0, 640, 480},
                {10, 10, 20, 20}, 0, 1, 1, {20, 20, 40, 40}},
        FitCase{"ZeroDesignLeavesRect", kDesign, {0, 0, 0, 100}, kDesign, {1, 2, 3, 4}, 1, 0, 0,
                {1, 2, 3, 4}},
        FitCase{"ZeroSourceLeavesRect", {0, 0, 0, 0}, kDesign, kDesign, {1, 2, 3, 4}, 1, 0, 1,
                {1, 2, 3, 4}}));

TEST(Geometry, LastFitScaleComesFromProportionalModes)
{
    // The rectangle is empty because only the remembered factor matters: the smaller of 400 / 200
    // and 300 / 100.
    FitRectInFrame(kDesign, kDesign, {0, 0, 400, 300}, {}, TRUE, FALSE, TRUE);
    EXPECT_DOUBLE_EQ(GetLastFitScale(), 2.0);
    // Without keepAspect the axes scale by 0.5 and 1, and neither is stored.
    FitRectInFrame(kDesign, kDesign, {0, 0, 100, 100}, {}, TRUE, FALSE, FALSE);
    EXPECT_DOUBLE_EQ(GetLastFitScale(), 2.0) << "other modes leave it";
    FitRectInFrame(kDesign, kDesign, {0, 0, 100, 100}, {}, TRUE, TRUE, TRUE);
    EXPECT_DOUBLE_EQ(GetLastFitScale(), 0.5);
}

TEST(Geometry, SmallNumberHelpers)
{
    // 10 / 4 x 3 + 1 is 8.5, truncated to 8.
    EXPECT_EQ(ScaleAndOffset(10, 4.0, 3.0, 1), 8);
    // The floating-point division gives infinity, which the conversion must limit to the largest
    // integer.
    EXPECT_EQ(ScaleAndOffset(10, 0.0, 3.0, 1), INT32_MAX) << "no overflow on a zero divisor";
    EXPECT_TRUE(IsInRange(5, 5, 7));
    EXPECT_TRUE(IsInRange(7, 5, 7));
    EXPECT_FALSE(IsInRange(8, 5, 7));
    const RECT window{100, 100, 301, 201};
    // The spare 101 x 51 halves to 50 and 25, so the odd pixel falls on the right and bottom.
    EXPECT_EQ(CentreRectInWindow(&window, 100, 50), (RECT{150, 125, 250, 175}));
    EXPECT_EQ(CentreRectInWindow(nullptr, 100, 50), (RECT{0, 0, 100, 50}));
}

} // namespace
