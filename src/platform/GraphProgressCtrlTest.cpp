#include "platform/GraphProgressCtrl.h"

#include <gtest/gtest.h>

#include <climits>

#include <cairo.h>

#include "platform/MessageLoop.h"
#include "platform/TestFolder.h"
#include "platform/WindowHost.h"

namespace platform {
namespace {

constexpr COLORREF kBar = 0x800000;   // the copy dialogs' dark blue
constexpr COLORREF kBack = 0x808080;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A bar of 204 x 20 pixels: its drawing area is 200 long, so one step of 0-100 is 2 pixels and
// a block is 18 * 2 / 3 - 2 = 10 pixels with a 2-pixel gap.
struct Bar {
    WindowHost host;
    CGraphProgressCtrl bar;
    explicit Bar(DWORD style = 0)
    {
        host.Resize(204, 20);
        bar.Create(nullptr, RECT{0, 0, 204, 20}, WS_VISIBLE | style);
        host.SetRoot(&bar);
        bar.SetRange(0, 100);
        bar.SetBarColor(kBar);
        bar.SetTextColor(kWhite);
    }
    ~Bar() { host.SetRoot(nullptr); }
    COLORREF At(int x, int y)
    {
        host.PaintAll();
        return host.GetCanvas().GetPixel(x, y);
    }
};

// The picture as the PNG file holds it.
struct Png {
    cairo_surface_t* surface;
    explicit Png(const std::string& file) : surface(cairo_image_surface_create_from_png(file.c_str())) {}
    ~Png() { cairo_surface_destroy(surface); }
    COLORREF At(int x, int y) const
    {
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

} // namespace

TEST(GraphProgressCtrl, CopyDialogBarAtHalfwayDrawsBlocksFromTheClientEdgeAndCentredPercent)
{
    Bar b;
    b.bar.SetPos(50);
    b.host.PaintAll();
    corvanta::testing::TemporaryFolder folder;
    const std::string file = folder.Path() + "/progress-50.png";
    ASSERT_TRUE(b.host.GetCanvas().SavePng(file));
    Png png(file);
    ASSERT_EQ(cairo_surface_status(png.surface), CAIRO_STATUS_SUCCESS);

    // 100 filled pixels hold 100 / 12 = 8 blocks, the first from x = 1 (left of the drawing
    // area, which starts at 2).
    const int count = 100 / 12;
    EXPECT_EQ(count, 8);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(png.At(i * 12 + 1, 3), kBar);
        EXPECT_EQ(png.At(i * 12 + 10, 3), kBar);
        EXPECT_EQ(png.At(i * 12 + 11, 3), kBack);
    }
    EXPECT_EQ(png.At(7 * 12 + 12, 3), kBack); // no ninth block
    EXPECT_EQ(png.At(150, 3), kBack);
    EXPECT_EQ(b.bar.GetLastExtent(), 7 * 12 + 11);
    EXPECT_EQ(b.bar.GetPercent(), 50);
    EXPECT_EQ(b.bar.GetText(), "50%");

    // The white text sits about the middle of the drawing area (x 102, y 10).
    int left = 204, right = -1, top = 20, bottom = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 204; ++x)
            if (png.At(x, y) == kWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no percentage drawn";
    EXPECT_NEAR((left + right) / 2.0, 102, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 10, 3);
}

TEST(GraphProgressCtrl, PeakIsHeldForSixSecondsAfterAFallButNotAfterAFallToZero)
{
    Bar b;
    b.bar.SetPos(80);
    b.bar.SetPos(40);
    EXPECT_EQ(b.bar.GetPeak(), 80);
    // The marker ends at 80 x 2 = 160 and is one block (10) wide.
    EXPECT_EQ(b.At(155, 10), kBar);
    EXPECT_EQ(b.At(149, 10), kBack);
    MessageLoop::Current().Advance(5999);
    EXPECT_EQ(b.bar.GetPeak(), 80);
    MessageLoop::Current().Advance(1);
    EXPECT_EQ(b.bar.GetPeak(), -1);
    EXPECT_EQ(b.At(155, 10), kBack);

    // Reaching the peak again takes it away at once.
    b.bar.SetPos(70);
    b.bar.SetPos(30);
    EXPECT_EQ(b.bar.GetPeak(), 70);
    b.bar.SetPos(75);
    EXPECT_EQ(b.bar.GetPeak(), -1);

    // A fall to 0 leaves no marker.
    b.bar.SetPos(90);
    b.bar.SetPos(0);
    EXPECT_EQ(b.bar.GetPeak(), -1);
    MessageLoop::Current().Advance(6000);
}

TEST(GraphProgressCtrl, EqualBoundsNegativePositionsAndThinBarsDrawSafely)
{
    Bar b;
    b.bar.SetRange(5, 5);
    b.bar.SetPos(5);
    EXPECT_EQ(b.At(3, 3), kBack);
    EXPECT_EQ(b.bar.GetPercent(), 0);
    EXPECT_EQ(b.bar.GetText(), "0%");

    b.bar.SetRange(0, 100);
    b.bar.SetPos(30);
    EXPECT_EQ(b.bar.SetPos(-4), 30);
    EXPECT_EQ(b.bar.GetPos(), 30);
    EXPECT_EQ(b.At(13, 3), kBar);

    // Two pixels high: no room for a block, and nothing divides by zero.
    WindowHost host;
    host.Resize(50, 2);
    CGraphProgressCtrl thin;
    thin.Create(nullptr, RECT{0, 0, 50, 2}, WS_VISIBLE);
    host.SetRoot(&thin);
    thin.SetPos(60);
    host.PaintAll();
    EXPECT_EQ(thin.GetLastExtent(), 0);
    host.SetRoot(nullptr);
}

TEST(GraphProgressCtrl, PositionPastTheRangeShowsAFullBar)
{
    // A transfer whose server misstated its size reports far more than 100 percent.
    for (int position : {101, 300000000, INT_MAX}) {
        SCOPED_TRACE(position);
        Bar b;
        b.bar.SetPos(position);
        EXPECT_EQ(b.bar.GetPos(), 100);
        EXPECT_EQ(b.At(190, 3), kBar);
        EXPECT_EQ(b.bar.GetPercent(), 100);
        // 200 pixels hold 16 blocks of 10 and their gaps.
        EXPECT_EQ(b.bar.GetLastExtent(), 15 * 12 + 11);
    }
    // Positions are drawn from 0, not from the lower bound: one far from 0 stays in the bar.
    Bar far;
    far.bar.SetRange(2000000000, 2000000100);
    far.bar.SetPos(2000000050);
    far.host.PaintAll();
    EXPECT_EQ(far.bar.GetPercent(), 50);
    EXPECT_EQ(far.bar.GetLastExtent(), 15 * 12 + 11);
}

TEST(GraphProgressCtrl, SmoothBarFillsToThePositionAndFormatsTakeOnlyThePercent)
{
    Bar b(PBS_SMOOTH);
    b.bar.SetPos(25);
    EXPECT_EQ(b.At(2, 3), kBar);
    EXPECT_EQ(b.At(51, 3), kBar);
    EXPECT_EQ(b.At(53, 3), kBack);
    EXPECT_EQ(b.bar.GetLastExtent(), 50);
    b.bar.SetTextFormat("%d of 100 %s %n");
    EXPECT_EQ(b.bar.GetText(), "25 of 100 %s %n");
    b.bar.SetTextFormat(nullptr);
    EXPECT_EQ(b.bar.GetText(), "25");
}

TEST(GraphProgressCtrl, ColourStepsFollowThePosition)
{
    Bar b;
    b.bar.SetColorSteps(30, RGB(0, 200, 0), 70, RGB(200, 200, 0), 100, RGB(200, 0, 0));
    b.bar.SetPos(20);
    EXPECT_EQ(b.At(1, 3), RGB(0, 200, 0));
    b.bar.SetPos(90);
    EXPECT_EQ(b.At(1, 3), RGB(200, 0, 0));
    EXPECT_EQ(b.bar.GetStepColor(50, 0), RGB(200, 200, 0));
    EXPECT_EQ(b.bar.GetStepColor(10, 7), 7u);
    b.bar.SetGradient(1);
    EXPECT_EQ(b.At(1, 3), RGB(0, 200, 0));
    EXPECT_EQ(b.At(12 * 10 + 1 + 9, 3), RGB(200, 200, 0));
}

} // namespace platform

#include "platform/ProgressPane.h"

namespace platform {

TEST(ProgressPane, BarFollowsTheMessageAndTakesItsShareOfTheRest)
{
    const RECT pane{100, 0, 400, 20};
    // Message 50 wide, spaces 4 wide: the bar starts 50 + 2 x 8 after the pane's left edge.
    RECT r = PlaceProgressInPane(pane, 50, 4, true, 50);
    EXPECT_EQ(r.left, 166);
    EXPECT_EQ(r.right, 400 - (400 - 166) * 50 / 100);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 18);
    r = PlaceProgressInPane(pane, 50, 4, false, 100);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 400);
    // A message wider than the pane leaves an empty bar, never a reversed one.
    r = PlaceProgressInPane(pane, 500, 4, true, 80);
    EXPECT_EQ(r.right, r.left);
}

} // namespace platform
