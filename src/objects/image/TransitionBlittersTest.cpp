/*
 * Steps blitters by hand over small pictures and checks single pixels, pixel counts, step counts
 * and step times. A test starts one blitter in a harness, resumes it wait by wait, looks at the
 * frame in between and then runs it to its end. Passing true to Step reports the wait just ended
 * as late, which makes a blitter coarsen its plan without any real delay. The frame, the step
 * clock and the suspended coroutine carry over from one step to the next, so the order of Step
 * calls is part of what a test expects, and each blitter run gets a harness of its own.
 */
#include "objects/image/TransitionBlitters.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "objects/image/TransitionTestSupport.h"

using namespace corvanta::testing;

// Direction 7 on 40 x 20: the picture moves one column a step and half a row with it, so the
// column count alone sets the number of draws.
TEST(Blitters, SlideFromLowerLeftStartsOutsideAndEndsWithOneDrawInPlace)
{
    BlitterHarness h(40, 20);
    h.Start([](BlitContext& c) { return SlideBlt(c, 7, -1); });
    int draws = 1;
    h.Step();
    EXPECT_EQ(h.CountNew(), 0) << "the picture starts wholly outside at the lower left";
    h.Step();
    ++draws;
    // One column in: the picture's right edge shows at the left, low down.
    const int y = static_cast<int>(-20.0 / 40.0 * -39.0);
    // With x at -39 the height is 19.5, cut to row 19, the last one. Only the picture's top right
    // pixel (39, 0) is then inside, hence the old colour to its right and above it.
    EXPECT_EQ(h.At(0, y), NewPixel(39, 0));
    EXPECT_EQ(h.At(1, y), kOldPicture);
    EXPECT_EQ(h.At(0, y - 1), kOldPicture);
    // RunToEnd counts the waits still to come. The last draw, in place, ends the blitter without a
    // wait, so it is added by hand: 1 + 1 + 38 + 1 = 41.
    draws += h.RunToEnd() + 1;
    EXPECT_EQ(h.CountNew(), 40 * 20);
    EXPECT_EQ(draws, 40 + 1) << "one draw per column from the start, then one in place";
}

// Distance and step time must double together; doubling only one would change the speed of the
// slide and so its total duration.
TEST(Blitters, SlideDoublesItsMovesWhenLate)
{
    BlitterHarness h(64, 8);
    h.Start([](BlitContext& c) { return SlideBlt(c, 0, -1); });
    h.Step();
    h.Step(true);
    // The step time is already doubled here, while the move just made was still a single pixel;
    // the longer distance shows from the next step on.
    const double doubled = h.m_context.PerStepTime();
    EXPECT_DOUBLE_EQ(doubled, 0.7 / 64 * 2);
    // x went -64, -63, then moves by 2.
    h.Step();
    // The picture now stands at x = -61, so its last column, 63, lands on 63 - 61 = 2 and column 3
    // is still old. A slide that had not doubled would stand at -62 and reach only column 1.
    EXPECT_EQ(h.At(2, 4), NewPixel(63, 4));
    EXPECT_EQ(h.At(3, 4), kOldPicture);
}

// A wipe leaves each pixel at its final place, so one point near the starting side and one at the
// far side are enough to tell the directions apart.
TEST(Blitters, WipeUncoversInPlaceFromItsSide)
{
    struct Case {
        int direction;
        POINT first; // uncovered after one move
        POINT last;  // still covered then
    };
    // Directions 0, 4, 2 and 6 start at the left, right, top and bottom; 1 and 5 start at the
    // upper left and lower right corners.
    const Case cases[] = {{0, {0, 5}, {39, 5}}, {4, {39, 5}, {0, 5}}, {2, {20, 0}, {20, 19}}, {6, {20, 19}, {20, 0}},
                          {1, {0, 0}, {39, 19}}, {5, {39, 19}, {0, 0}}};
    for (const Case& c : cases) {
        BlitterHarness h(40, 20);
        // The lambda is not a coroutine itself: it calls the blitter, whose int parameters are
        // copied into the coroutine frame. Its captures are therefore needed only during the call,
        // but the context is held by reference and must outlive the task.
        h.Start([&](BlitContext& context) { return WipeBlt(context, c.direction, -1); });
        for (int i = 0; i < 3; ++i)
            h.Step();
        EXPECT_TRUE(h.IsNew(c.first.x, c.first.y)) << "direction " << c.direction;
        EXPECT_FALSE(h.IsNew(c.last.x, c.last.y)) << "direction " << c.direction;
        h.RunToEnd();
        EXPECT_EQ(h.CountNew(), 40 * 20) << "direction " << c.direction;
    }
}

TEST(Blitters, VerticalBlindsOverAnOddWidthCopyEveryColumn)
{
    for (int width : {1, 2, 3, 7, 8}) {
        BlitterHarness h(width, 4);
        h.Start([](BlitContext& c) { return FXSkipVertical(c, 1); });
        h.Step();
        EXPECT_TRUE(h.IsNew(0, 0));
        if (width > 1) {
            // The first step also copies the last odd column: 7 for width 8, 5 for width 7, 1 for
            // width 3. Width 1 has no odd column, hence the guard.
            EXPECT_TRUE(h.IsNew(width % 2 == 0 ? width - 1 : width - 2, 0)) << width;
        }
        h.RunToEnd();
        EXPECT_EQ(h.CountNew(), width * 4) << "width " << width;
    }
    BlitterHarness rows(5, 9);
    rows.Start([](BlitContext& c) { return FXSkipHorizontal(c, 1); });
    rows.RunToEnd();
    EXPECT_EQ(rows.CountNew(), 5 * 9);
}

// The step count must follow the 10 rows and not the 400 columns. Two rows a step give 5 steps of
// 0.14 s, which add up to 0.7 s.
TEST(Blitters, BlindsOnAWideLowRectangleTakeTheDuration)
{
    BlitterHarness h(400, 10, 0.7);
    h.Start([](BlitContext& c) { return FXSkipHorizontal(c, 1); });
    h.RunToEnd();
    // Five steps of a tenth of the duration each: ten rows in pairs.
    EXPECT_EQ(h.m_context.StepCount(), 5u);
    EXPECT_DOUBLE_EQ(h.m_context.PerStepTime() * h.m_context.StepCount(), 0.7);
}

TEST(Blitters, DissolveCoversEveryBlockOncePerPassAndGrowsBlocksWhenLateEarly)
{
    BlitterHarness h(64, 32);
    h.Start([](BlitContext& c) { return CrossFadeBlt(c); });
    std::map<std::pair<int, int>, int> blocks;
    // Blocks of 2 x 2 pixels divide 64 x 32 into 32 x 16 = 512 places, one for each step.
    for (int step = 0; step < 512; ++step) {
        h.Step();
        // TakeDirty clears what it returns, so calling it after each step yields the block of that
        // step alone.
        const RECT drawn = h.m_context.TakeDirty();
        EXPECT_EQ(drawn.right - drawn.left, 2);
        EXPECT_EQ(drawn.bottom - drawn.top, 2);
        ++blocks[{drawn.left, drawn.top}];
    }
    EXPECT_EQ(blocks.size(), 32u * 16u);
    for (const auto& [place, count] : blocks)
        EXPECT_EQ(count, 1) << place.first << "," << place.second;
    EXPECT_EQ(h.CountNew(), 64 * 32);
    EXPECT_FALSE(h.Step()) << "one pass covers the picture";

    BlitterHarness late(64, 32);
    late.Start([](BlitContext& c) { return CrossFadeBlt(c); });
    late.Step();
    // Drops the 2 x 2 block of the first step, which would otherwise be joined to the first 4 x 4
    // block and spoil its size check.
    late.m_context.TakeDirty();
    // A late start abandons the pass: one cell of 16 x 16 blocks of 4 x 4 pixels, those below
    // the picture drawing nothing.
    int steps = 0, drawn = 0;
    // The late step in the loop's initializer already draws the first large block, so the body
    // looks at it before stepping again.
    for (bool more = late.Step(true); more; more = late.Step(), ++steps) {
        const RECT block = late.m_context.TakeDirty();
        // An empty rectangle is a step whose block fell below the picture. The cell is 64 x 64
        // pixels and the picture 32 high, so 128 of the 256 steps draw nothing.
        if (block.right > block.left) {
            EXPECT_EQ(block.right - block.left, 4);
            EXPECT_EQ(block.bottom - block.top, 4);
            ++drawn;
        }
    }
    EXPECT_EQ(steps, 256);
    EXPECT_EQ(drawn, 16 * 8);
}

// A repeated value would leave some block of the dissolve undrawn. As many distinct values as
// calls, n = 4, 16, 64 or 256, rule a repeat out.
TEST(Blitters, DissolveGeneratorVisitsEveryValueOnce)
{
    for (int bits = 1; bits <= 4; ++bits) {
        // Several generators are made for each size so that the result does not rest on one
        // multiplier and increment; a failure prints the pair in use.
        for (int trial = 0; trial < 20; ++trial) {
            DissolveGenerator generator(bits);
            const uint32_t n = 1u << (2 * bits);
            std::set<uint32_t> seen;
            for (uint32_t i = 0; i < n; ++i)
                seen.insert(generator.Next());
            EXPECT_EQ(seen.size(), n) << bits << " bits, multiplier " << generator.Multiplier()
                                      << ", increment " << generator.Increment();
        }
    }
}

TEST(Blitters, RadarSweepsFromStraightUpInItsDirection)
{
    for (int clockwise : {1, 0}) {
        BlitterHarness h(81, 81);
        h.Start([clockwise](BlitContext& c) { return RadarBlt(c, 72, clockwise); });
        for (int i = 0; i < 4; ++i)
            h.Step();
        // Four wedges of 5 degrees: 20 degrees right (clockwise) or left of straight up.
        EXPECT_EQ(h.IsNew(45, 5), clockwise == 1) << clockwise;
        // Seen from the centre, (45, 5) and (35, 5) lie about 8 degrees to either side of straight
        // up, well within the 20 degrees swept, so exactly one of them is new.
        EXPECT_EQ(h.IsNew(35, 5), clockwise == 0) << clockwise;
        EXPECT_FALSE(h.IsNew(40, 75)) << "straight down comes half way round";
        // Straight down is 180 degrees, or 36 wedges; 4 + 34 = 38 wedges reach 190 degrees and are
        // past it.
        for (int i = 0; i < 34; ++i)
            h.Step();
        EXPECT_TRUE(h.IsNew(40, 75));
        h.RunToEnd();
        EXPECT_GT(h.CountNew(), 81 * 81 * 99 / 100);
    }
}

// A late wait does not change the plan at once: the halving comes one step later. The 34 wedges
// left cover 340 degrees, and the first three steps cover the other 20 as 5 + 5 + 10.
TEST(Blitters, RegionStepsHalveTheirPlanWhenLate)
{
    BlitterHarness h(81, 81);
    h.Start([](BlitContext& c) { return RadarBlt(c, 72, 1); });
    h.Step();
    h.Step(true); // step 0 late: pending
    h.Step();     // step 1 halves: 36 steps of 10 degrees from now on
    EXPECT_DOUBLE_EQ(h.m_context.PerStepTime(), 0.7 / 72 * 2);
    // Wedges 2 to 35 of the halved plan remain.
    EXPECT_EQ(h.RunToEnd(), 34);
}

// The exact final counts matter here: the corners of 60 x 40 are about 36 pixels from the centre,
// so a circle that stopped at half the width, 30, would leave them old.
TEST(Blitters, CirclesGrowFromTheCentreOrCloseInOnIt)
{
    BlitterHarness out(60, 40);
    out.Start([](BlitContext& c) { return CircleBlt(c, 1); });
    for (int i = 0; i < 5; ++i)
        out.Step();
    EXPECT_TRUE(out.IsNew(30, 20));
    EXPECT_FALSE(out.IsNew(0, 0));
    out.RunToEnd();
    EXPECT_EQ(out.CountNew(), 60 * 40);

    BlitterHarness in(60, 40);
    in.Start([](BlitContext& c) { return CircleBlt(c, 0); });
    for (int i = 0; i < 5; ++i)
        in.Step();
    EXPECT_TRUE(in.IsNew(0, 0));
    EXPECT_FALSE(in.IsNew(30, 20));
    in.RunToEnd();
    EXPECT_EQ(in.CountNew(), 60 * 40);
}

TEST(Blitters, ZoomOutStartsWithTheCentreBoxMagnified)
{
    BlitterHarness h(100, 60);
    h.Start([](BlitContext& c) { return ZoomOutBlt(c, 1); });
    h.Step();
    // The 20 x 20 box at ((100 + 1 - 20) / 2, (60 + 1 - 20) / 2) over the whole rectangle.
    EXPECT_EQ(h.At(0, 0), NewPixel(40, 20));
    EXPECT_EQ(h.At(99, 59), NewPixel(59, 39));
    h.RunToEnd();
    EXPECT_EQ(h.CountNew(), 100 * 60);
}

TEST(Blitters, ZoomInStartsSmallAtTheCentre)
{
    BlitterHarness h(100, 60);
    h.Start([](BlitContext& c) { return ZoomInBlt(c, 1); });
    h.Step();
    // Asks only that the old colour is gone: a shrunken picture need not show a pixel at that
    // pixel's own place.
    EXPECT_NE(h.At(50, 30), kOldPicture);
    EXPECT_EQ(h.At(20, 30), kOldPicture);
    EXPECT_EQ(h.At(50, 5), kOldPicture);
    h.RunToEnd();
    EXPECT_EQ(h.CountNew(), 100 * 60);
}

// Both zooms begin with a 20 pixel box, which is larger than 12 x 9. Zooming in clamps the target,
// while zooming out has to clamp its reads: its first box starts at (-3, -5).
TEST(Blitters, ZoomsOnAPictureUnderTwentyPixelsStayInsideIt)
{
    BlitterHarness in(12, 9);
    in.Start([](BlitContext& c) { return ZoomInBlt(c, 1); });
    in.Step();
    EXPECT_EQ(in.CountNew(), 12 * 9) << "the box is clamped to the rectangle at once";
    BlitterHarness out(12, 9);
    out.Start([](BlitContext& c) { return ZoomOutBlt(c, 1); });
    out.Step();
    // The first box lies partly outside the picture: its reads repeat the picture's edge. (The
    // last box may miss a column to rounding; the run's closing copy completes the picture.)
    EXPECT_EQ(out.At(0, 0), NewPixel(0, 0));
    out.RunToEnd();
    EXPECT_GT(out.CountNew(), 0);
}

// Checks three zones of a turning page: new picture where it has lifted, white on its back, old
// picture where it has not yet come. The final bound allows for up to 119 of the 2400 pixels not
// being new.
TEST(Blitters, PeelsTurnThePageWithAWhiteBack)
{
    BlitterHarness peel(60, 40);
    peel.Start([](BlitContext& c) { return PagePeelBlt(c, 1); });
    for (int i = 0; i < 20; ++i)
        peel.Step();
    EXPECT_TRUE(peel.IsNew(59, 39)) << "the lower-right corner peels first";
    EXPECT_EQ(peel.At(59 - 25, 39 - 14), RGB(255, 255, 255)) << "the back of the turned page";
    EXPECT_EQ(peel.At(0, 0), kOldPicture);
    peel.RunToEnd();
    EXPECT_GT(peel.CountNew(), 60 * 40 * 95 / 100);

    BlitterHarness twist(60, 40);
    twist.Start([](BlitContext& c) { return TwistingPagePeelBlt(c, 1); });
    for (int i = 0; i < 40; ++i)
        twist.Step();
    EXPECT_TRUE(twist.IsNew(59, 39)) << "the page turns about its lower-left corner";
    EXPECT_EQ(twist.At(0, 0), kOldPicture);
    twist.RunToEnd();
    EXPECT_GT(twist.CountNew(), 60 * 40 * 95 / 100);
}

// One loose check shared by many effects: the first step must not show the whole picture, and the
// end must show more than 3888 of the 4320 pixels.
TEST(Blitters, BarsSplitsAndCheckerboardsEndCovered)
{
    struct Case {
        const char* name;
        std::function<BlitTask(BlitContext&)> make;
    };
    const Case cases[] = {
        {"vertical bars", [](BlitContext& c) { return BarsBlt(c, 1); }},
        {"horizontal bars", [](BlitContext& c) { return BarsBlt(c, 0); }},
        {"split vertical in", [](BlitContext& c) { return SplitBlt(c, 1, 1); }},
        {"split vertical out", [](BlitContext& c) { return SplitBlt(c, 1, 0); }},
        {"split horizontal in", [](BlitContext& c) { return SplitBlt(c, 0, 1); }},
        {"split horizontal out", [](BlitContext& c) { return SplitBlt(c, 0, 0); }},
        {"checkerboard across", [](BlitContext& c) { return CheckerboardBlt(c, 0); }},
        {"checkerboard down", [](BlitContext& c) { return CheckerboardBlt(c, 1); }},
        {"band slide", [](BlitContext& c) { return BandSlideBlt(c, 1); }},
        {"rectangle blinds", [](BlitContext& c) { return FXSkipRectangles(c); }},
        {"interlace", [](BlitContext& c) { return InterlaceEight(c); }},
        {"explode", [](BlitContext& c) { return ExplodeBlt(c, 1); }},
        {"implode", [](BlitContext& c) { return ImplodeBlt(c, 1); }},
    };
    for (const Case& c : cases) {
        BlitterHarness h(72, 60);
        h.Start(c.make);
        h.Step();
        EXPECT_LT(h.CountNew(), 72 * 60) << c.name;
        h.RunToEnd();
        EXPECT_GT(h.CountNew(), 72 * 60 * 9 / 10) << c.name;
        // An exception inside a blitter does not reach the test; the promise turns it into result
        // 0 and the task simply ends. Without this check it could pass for a normal end.
        EXPECT_EQ(h.m_task.Result(), 1) << c.name;
    }
}

TEST(Blitters, SplitsMoveTheirBandsFromTheCentreOrTheEdges)
{
    BlitterHarness out(40, 60);
    out.Start([](BlitContext& c) { return SplitBlt(c, 0, 0); });
    for (int i = 0; i < 3; ++i)
        out.Step();
    // An even height has no middle row: the centre of 60 rows lies between 29 and 30, so either
    // may open first.
    EXPECT_TRUE(out.IsNew(20, 30) || out.IsNew(20, 29)) << "horizontal out opens at the centre";
    EXPECT_FALSE(out.IsNew(20, 0));
    BlitterHarness in(60, 40);
    in.Start([](BlitContext& c) { return SplitBlt(c, 1, 1); });
    for (int i = 0; i < 3; ++i)
        in.Step();
    EXPECT_TRUE(in.IsNew(1, 20)) << "vertical in closes from the edges";
    EXPECT_FALSE(in.IsNew(30, 20));
}

// Asks for little: some of the new picture has to appear, and the blitter has to end with result
// 1.
TEST(Blitters, WithoutACallerTheyStillCoverAndEnd)
{
    const std::function<BlitTask(BlitContext&)> blitters[] = {
        [](BlitContext& c) { return DiagonalBlocksBlt(c, 8); },
        [](BlitContext& c) { return DiagonalSweepBlt(c, 8); },
        [](BlitContext& c) { return CornerWipeBlt(c, 8); },
        [](BlitContext& c) { return SquarePagePeelBlt(c, 2); },
    };
    for (const auto& make : blitters) {
        BlitterHarness h(48, 32);
        h.Start(make);
        h.RunToEnd();
        EXPECT_GT(h.CountNew(), 0);
        EXPECT_EQ(h.m_task.Result(), 1);
    }
}

// Sizes where halves, blocks and the zooms' 20 pixel box shrink to nothing or exceed the picture,
// run with 17 effects each. The wipe also gets direction 9, beyond the 0 to 7 used in the other
// tests. Only coming to an end is checked.
TEST(Blitters, DegenerateSizesEnd)
{
    const std::function<BlitTask(BlitContext&)> blitters[] = {
        [](BlitContext& c) { return SlideBlt(c, 3, -1); },   [](BlitContext& c) { return WipeBlt(c, 9, -1); },
        [](BlitContext& c) { return FXSkipRectangles(c); },  [](BlitContext& c) { return CrossFadeBlt(c); },
        [](BlitContext& c) { return InterlaceEight(c); },    [](BlitContext& c) { return ExplodeBlt(c, 1); },
        [](BlitContext& c) { return ImplodeBlt(c, 1); },     [](BlitContext& c) { return RadarBlt(c, 72, 1); },
        [](BlitContext& c) { return ZoomOutBlt(c, 1); },     [](BlitContext& c) { return ZoomInBlt(c, 1); },
        [](BlitContext& c) { return BandSlideBlt(c, 1); },   [](BlitContext& c) { return PagePeelBlt(c, 1); },
        [](BlitContext& c) { return TwistingPagePeelBlt(c, 1); }, [](BlitContext& c) { return CircleBlt(c, 1); },
        [](BlitContext& c) { return BarsBlt(c, 1); },        [](BlitContext& c) { return SplitBlt(c, 1, 0); },
        [](BlitContext& c) { return CheckerboardBlt(c, 1); },
    };
    for (SIZE size : {SIZE{1, 1}, SIZE{1, 30}, SIZE{30, 1}, SIZE{5, 3}}) {
        for (const auto& make : blitters) {
            BlitterHarness h(size.cx, size.cy);
            h.Start(make);
            int steps = 0;
            // The cap turns a blitter that goes on waiting forever, for example because a step
            // size became 0, into a failed check instead of a hanging test.
            while (h.Step() && steps < 100000)
                ++steps;
            EXPECT_LT(steps, 100000) << size.cx << " x " << size.cy;
        }
    }
}
