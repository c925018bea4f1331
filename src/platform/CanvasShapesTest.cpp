// Arcs, chords, pies, Béziers, poly-polygons, paths, geometric pens, flood fills and gradients.
#include <gtest/gtest.h>

#include "platform/Canvas.h"

using namespace platform;

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// White ground lets a test tell untouched pixels from drawn ones, as a new canvas starts out
// black.
struct White : Canvas {
    White(int w = 100, int h = 100) : Canvas(w, h) { FillSolidRect(RECT{0, 0, w, h}, kWhite); }
};

// Right and bottom are exclusive, so the number of pixels looked at is width times height of the
// rectangle, and neighbouring rectangles may share an edge without counting a pixel twice.
int Count(const Canvas& c, COLORREF colour, const RECT& r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += c.GetPixel(x, y) == colour;
    return n;
}

int Count(const Canvas& c, COLORREF colour) { return Count(c, colour, RECT{0, 0, c.Width(), c.Height()}); }

} // namespace

TEST(CanvasShapes, PieFillsOnlyItsQuarterAndArcDirectionChoosesTheSide)
{
    White c;
    // Without a pen only the brush leaves black pixels, so an outline cannot blur the counts.
    c.SelectPen(Pen{PS_NULL});
    c.SelectBrush(Brush::Solid(kBlack));
    // From the ray to the right to the ray upwards, counterclockwise: the top right quarter.
    c.Pie(0, 0, 100, 100, 100, 50, 50, 0);
    // The rectangle holds 25 x 25 = 625 pixels, all within the circle of radius 50. Asking for
    // more than 600 allows a few pixels of difference.
    EXPECT_GT(Count(c, kBlack, RECT{55, 20, 80, 45}), 600);
    EXPECT_EQ(Count(c, kBlack, RECT{0, 0, 45, 100}), 0);
    EXPECT_EQ(Count(c, kBlack, RECT{0, 55, 100, 100}), 0);

    White cw;
    cw.SetArcDirection(AD_CLOCKWISE);
    cw.SelectPen(Pen{PS_NULL});
    cw.SelectBrush(Brush::Solid(kBlack));
    // With the same two rays, going clockwise sweeps the other three quarters: the top right stays
    // empty and the bottom left is filled.
    cw.Pie(0, 0, 100, 100, 100, 50, 50, 0);
    EXPECT_EQ(Count(cw, kBlack, RECT{60, 10, 90, 40}), 0);
    EXPECT_GT(Count(cw, kBlack, RECT{20, 55, 45, 80}), 600);
}

TEST(CanvasShapes, ArcIsAnOutlineAndChordClosesIt)
{
    White arc;
    arc.SelectPen(Pen{PS_SOLID, 1, kBlack});
    arc.Arc(0, 0, 100, 100, 100, 50, 0, 50); // upper half
    EXPECT_GT(Count(arc, kBlack, RECT{0, 0, 100, 50}), 100);
    // Counting starts at row 53, not 50, because the ends of the arc lie on row 50 and may spill
    // over a little.
    EXPECT_EQ(Count(arc, kBlack, RECT{0, 53, 100, 100}), 0);
    EXPECT_EQ(arc.GetPixel(50, 25), kWhite); // not filled

    White chord;
    chord.SelectPen(Pen{PS_SOLID, 1, kBlack});
    chord.SelectBrush(Brush::Solid(kRed));
    // The ends are joined by a straight line, which makes a closed figure the brush can fill. The
    // half below that line stays white.
    chord.Chord(0, 0, 100, 100, 100, 50, 0, 50);
    EXPECT_EQ(chord.GetPixel(50, 25), kRed);
    EXPECT_EQ(chord.GetPixel(50, 75), kWhite);

    // The same start and end give the whole ellipse.
    White whole;
    whole.SelectPen(Pen{PS_SOLID, 1, kBlack});
    whole.Arc(0, 0, 100, 100, 100, 50, 100, 50);
    EXPECT_GT(Count(whole, kBlack, RECT{0, 55, 100, 100}), 100);
}

TEST(CanvasShapes, ArcToAndAngleArcMoveTheCurrentPosition)
{
    White c;
    c.SelectPen(Pen{PS_SOLID, 1, kBlack});
    c.MoveTo(0, 50);
    // Centre (50, 50) and radius 20 put the start at (30, 50) and the end at (70, 50). A line
    // first joins the current position (0, 50) to the start, and the end becomes the new position.
    c.AngleArc(50, 50, 20, 180, -180); // clockwise from the left point over the top to the right
    EXPECT_EQ(c.GetCurrentPosition(), (POINT{70, 50}));
    EXPECT_GT(Count(c, kBlack, RECT{30, 28, 70, 48}), 20);
    EXPECT_EQ(Count(c, kBlack, RECT{32, 52, 68, 72}), 0);
    EXPECT_EQ(c.GetPixel(10, 50), kBlack); // the line from the old position

    White to;
    to.SelectPen(Pen{PS_SOLID, 1, kBlack});
    to.MoveTo(0, 0);
    to.ArcTo(0, 0, 100, 100, 100, 50, 50, 0);
    POINT end = to.GetCurrentPosition();
    // The end is computed from the ray through (50, 0) and rounded to whole pixels, so one pixel
    // of difference is allowed.
    EXPECT_NEAR(end.x, 50, 1);
    EXPECT_NEAR(end.y, 0, 1);
}

TEST(CanvasShapes, BezierPassesThroughItsEnds)
{
    White c;
    c.SelectPen(Pen{PS_SOLID, 1, kBlack});
    const POINT curve[4] = {{10, 90}, {10, 10}, {90, 10}, {90, 90}};
    c.PolyBezier(curve, 4);
    EXPECT_EQ(c.GetPixel(10, 90), kBlack);
    // The curve's top at t = 1/2 is at y = 90 - 0.75 * 80 = 30.
    EXPECT_GT(Count(c, kBlack, RECT{45, 28, 55, 33}), 0);
    // A curve is not filled, and by row 34 its two sides are already near x = 35 and x = 65, clear
    // of this strip.
    EXPECT_EQ(Count(c, kBlack, RECT{45, 34, 55, 90}), 0);
    const POINT bad[3] = {{0, 0}, {1, 1}, {2, 2}};
    c.PolyBezier(bad, 3); // not 3n + 1 points: nothing
    EXPECT_EQ(c.GetPixel(1, 1), kWhite);
}

TEST(CanvasShapes, PolyPolygonHolesFollowTheFillMode)
{
    // Both outlines stand one after the other in a single array; the counts say that the first
    // four points are one square and the next four the other.
    const POINT points[8] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {30, 30}, {70, 30}, {70, 70}, {30, 70}};
    const int counts[2] = {4, 4};
    White alternate;
    alternate.SelectPen(Pen{PS_NULL});
    alternate.SelectBrush(Brush::Solid(kBlack));
    alternate.PolyPolygon(points, counts, 2);
    // A ray from the centre to the right crosses the edges at x = 70 and x = 90. Two crossings are
    // even, so alternate mode leaves a hole; from (20, 50) there are three, which is odd.
    EXPECT_EQ(alternate.GetPixel(50, 50), kWhite);
    EXPECT_EQ(alternate.GetPixel(20, 50), kBlack);
    White winding;
    winding.SetPolyFillMode(WINDING);
    winding.SelectPen(Pen{PS_NULL});
    winding.SelectBrush(Brush::Solid(kBlack));
    winding.PolyPolygon(points, counts, 2);
    // Winding adds up directions: each square goes round the centre once the same way, giving 2,
    // and anything but zero is filled.
    EXPECT_EQ(winding.GetPixel(50, 50), kBlack); // both squares wound the same way
}

TEST(CanvasShapes, PathsFillStrokeClipAndBecomeRegions)
{
    White c;
    c.SelectBrush(Brush::Solid(kBlack));
    c.SelectPen(Pen{PS_SOLID, 1, kRed});
    c.BeginPath();
    c.Rectangle(10, 10, 90, 90);
    c.Ellipse(30, 30, 70, 70);
    c.EndPath();
    EXPECT_EQ(Count(c, kBlack), 0); // nothing drawn while the path is made
    // FillPath closes and fills with the brush alone, so the red pen does not show.
    EXPECT_TRUE(c.FillPath());
    EXPECT_EQ(c.GetPixel(50, 50), kWhite); // alternate: the ellipse is a hole
    EXPECT_EQ(c.GetPixel(20, 20), kBlack);
    EXPECT_FALSE(c.FillPath()); // the path is used up

    White clip;
    clip.BeginPath();
    clip.Ellipse(0, 0, 100, 100);
    clip.EndPath();
    // The path becomes the clip region, so the fill of the full rectangle below reaches only the
    // ellipse.
    EXPECT_TRUE(clip.SelectClipPath(RGN_COPY));
    clip.FillSolidRect(RECT{0, 0, 100, 100}, kBlue);
    EXPECT_EQ(clip.GetPixel(50, 50), kBlue);
    EXPECT_EQ(clip.GetPixel(2, 2), kWhite);

    White region;
    region.BeginPath();
    region.MoveTo(0, 0);
    region.LineTo(40, 0);
    region.LineTo(40, 40);
    region.CloseFigure();
    region.EndPath();
    Region r = region.PathToRegion();
    // The triangle has its corners at (0, 0), (40, 0) and (40, 40), so it holds the points with x
    // greater than y.
    EXPECT_TRUE(r.Contains(30, 10));
    EXPECT_FALSE(r.Contains(10, 30));

    White stroke;
    stroke.SelectPen(Pen{PS_SOLID, 1, kBlack});
    stroke.BeginPath();
    stroke.MoveTo(10, 50);
    stroke.LineTo(90, 50);
    stroke.EndPath();
    EXPECT_TRUE(stroke.StrokePath());
    // Columns 10 to 89 are drawn: like a plain line, the stroke leaves out its last point.
    EXPECT_EQ(Count(stroke, kBlack), 80);
}

TEST(CanvasShapes, WidenedPathIsTheOutlineOfItsStroke)
{
    White c;
    // Flat caps keep the outline to the 60 pixels of the line. Square caps would add 5 at each end
    // and make it 70 x 10.
    c.SelectPen(Pen{PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 10, kBlack});
    c.SelectBrush(Brush::Solid(kBlue));
    c.BeginPath();
    c.MoveTo(20, 50);
    c.LineTo(80, 50);
    c.EndPath();
    EXPECT_TRUE(c.WidenPath());
    // The widened outline is an ordinary path by now and is filled with the brush, hence blue and
    // not the black of the pen.
    EXPECT_TRUE(c.FillPath());
    EXPECT_EQ(Count(c, kBlue), 60 * 10);
}

TEST(CanvasShapes, GeometricPensKeepTheirCapsAndJoins)
{
    // Measures the stroke along its own row, from the first black column to one past the last.
    auto width = [](int style) {
        White c;
        c.SelectPen(Pen{PS_GEOMETRIC | style, 10, kBlack});
        c.MoveTo(30, 50);
        c.LineTo(70, 50);
        int left = 100, right = 0;
        for (int x = 0; x < 100; ++x)
            if (c.GetPixel(x, 50) == kBlack) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        return right - left;
    };
    EXPECT_EQ(width(PS_ENDCAP_FLAT), 40);
    // A square cap reaches half the pen width past each end: 5 + 40 + 5 = 50.
    EXPECT_EQ(width(PS_ENDCAP_SQUARE), 50);

    // The peak of the angle is at row 20, so only what the join adds above it is counted.
    auto corner = [](int join) {
        White c;
        c.SelectPen(Pen{PS_GEOMETRIC | PS_ENDCAP_FLAT | join, 10, kBlack});
        const POINT points[3] = {{20, 80}, {50, 20}, {80, 80}};
        c.Polyline(points, 3);
        return Count(c, kBlack, RECT{0, 0, 100, 20});
    };
    EXPECT_GT(corner(PS_JOIN_MITER), corner(PS_JOIN_BEVEL)); // the miter reaches above the corner
}

TEST(CanvasShapes, FloodFillStopsAtTheBorderOrFillsTheSurface)
{
    White c;
    c.SelectPen(Pen{PS_SOLID, 1, kBlack});
    // A null brush leaves the interior white, ready for the flood fill.
    c.SelectBrush(Brush::Null());
    c.Rectangle(20, 20, 80, 80);
    c.SelectBrush(Brush::Solid(kRed));
    EXPECT_TRUE(c.FloodFill(50, 50, kBlack, FLOODFILLBORDER));
    // The outline lies on columns and rows 20 and 79, which leaves 21 to 78 inside, 58 each way.
    EXPECT_EQ(Count(c, kRed), 58 * 58);
    EXPECT_EQ(c.GetPixel(10, 10), kWhite);
    c.SelectBrush(Brush::Solid(kBlue));
    // Surface mode spreads over white only. The black outline stops it, so it runs round the frame
    // to (90, 90) and the red inside survives.
    EXPECT_TRUE(c.FloodFill(5, 5, kWhite, FLOODFILLSURFACE));
    EXPECT_EQ(c.GetPixel(90, 90), kBlue);
    EXPECT_EQ(c.GetPixel(50, 50), kRed);
    EXPECT_FALSE(c.FloodFill(50, 50, kWhite, FLOODFILLSURFACE)); // not white there
}

TEST(CanvasShapes, GradientsRunBetweenTheirColours)
{
    // With 101 columns, column 50 is exactly the middle of the gradient.
    White c(101, 10);
    c.GradientRect(RECT{0, 0, 101, 10}, kBlack, kWhite, false);
    EXPECT_LT(GetRValue(c.GetPixel(0, 5)), 10);
    EXPECT_GT(GetRValue(c.GetPixel(100, 5)), 245);
    EXPECT_NEAR(GetRValue(c.GetPixel(50, 5)), 128, 10);

    White t;
    const POINT corners[3] = {{0, 0}, {99, 0}, {0, 99}};
    const COLORREF colours[3] = {kRed, kRed, kBlue};
    t.GradientTriangle(corners, colours);
    // Blue grows with y alone: about 1/99 of it at row 1, about 95/99 at row 95. Pixel (90, 90) is
    // beyond the slanted edge, where x + y is about 99.
    EXPECT_GT(GetRValue(t.GetPixel(5, 1)), 200);
    EXPECT_GT(GetBValue(t.GetPixel(1, 95)), 200);
    EXPECT_EQ(t.GetPixel(90, 90), kWhite);
}

// A triangle reaching far past the canvas is shaded as the whole triangle would be where it is seen.
TEST(CanvasShapes, FarGradientTriangleKeepsItsColoursWhereSeen)
{
    // At y = 0 the triangle is still 3,000,000 wide, so every column of the canvas lies inside it.
    White t;
    const POINT corners[3] = {{-3000000, -1000000}, {3000000, -1000000}, {0, 1000000}};
    const COLORREF colours[3] = {kBlack, kBlack, kWhite};
    t.GradientTriangle(corners, colours);
    // Half way from the black edge to the white corner, at every column.
    for (int x : {0, 50, 99})
        EXPECT_NEAR(GetRValue(t.GetPixel(x, 0)), 128, 3) << x;

    White inside;
    const POINT within[3] = {{-10, -10}, {120, 50}, {-10, 110}};
    const COLORREF mixed[3] = {kRed, kBlue, kBlack};
    inside.GradientTriangle(within, mixed);
    // Cut to the canvas, the part seen is still red near the red corner and dark near the black one.
    EXPECT_GT(GetRValue(inside.GetPixel(0, 0)), 200);
    EXPECT_LT(GetRValue(inside.GetPixel(0, 99)) + GetBValue(inside.GetPixel(0, 99)), 40);
}

TEST(CanvasShapes, FarAwayPointsDrawOnlyWhatIsSeen)
{
    White c;
    c.SelectPen(Pen{PS_SOLID, 1, kBlack});
    // The line is 4,000,000,000 long, more than a 32-bit signed integer can hold, so the
    // difference of its ends cannot be taken in int.
    c.MoveTo(-2000000000, 50);
    c.LineTo(2000000000, 50);
    EXPECT_EQ(Count(c, kBlack), 100);
    c.SelectBrush(Brush::Solid(kRed));
    c.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    const POINT far[3] = {{-2000000000, 0}, {2000000000, 0}, {0, 2000000000}};
    c.Polygon(far, 3);
    c.FillSolidRect(RECT{0, 0, 10, 10}, kBlue); // the canvas still draws afterwards
    EXPECT_EQ(c.GetPixel(5, 5), kBlue);
}
