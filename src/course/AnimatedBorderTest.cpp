/*
 * Checks the border by the pixels it leaves: the cycle of eight phases, the pattern of each edge,
 * and the choice between a given canvas and the window's own. The first two tests draw on a
 * separate canvas whose pixels are compared directly. The last puts the window under a host that
 * counts how often something is presented.
 */
#include "course/AnimatedBorder.h"

#include <gtest/gtest.h>

#include "platform/WindowHost.h"

using platform::Canvas;
using platform::Window;

namespace {

std::vector<COLORREF> Pixels(const Canvas& c)
{
    std::vector<COLORREF> out;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            out.push_back(c.GetPixel(x, y));
    return out;
}

struct CountingHost : platform::WindowHost {
    int presents = 0;
    void OnPresent(const RECT&) override { ++presents; }
};

} // namespace

TEST(AnimatedBorder, CyclesItsEightPhases)
{
    Window window;
    window.Create(nullptr, RECT{0, 0, 40, 30});
    Canvas canvas(40, 30);
    CAnimatedBorder border;
    EXPECT_EQ(border.GetPhase(), 0);
    border.Draw(&window, &canvas);
    const auto first = Pixels(canvas);
    border.Draw(&window, &canvas);
    EXPECT_NE(Pixels(canvas), first);
    // Two draws are done, so six more make eight and bring the phase from 2 back to 0.
    for (int i = 2; i < 8; ++i)
        border.Draw(&window, &canvas);
    EXPECT_EQ(border.GetPhase(), 0);
    border.Draw(&window, &canvas); // the ninth draws as the first
    EXPECT_EQ(Pixels(canvas), first);
    EXPECT_EQ(border.GetLastRect(), (RECT{0, 0, 40, 30}));
}

TEST(AnimatedBorder, DrawsTwoPixelEdgesInTheirPatterns)
{
    Window window;
    window.Create(nullptr, RECT{0, 0, 24, 24});
    Canvas canvas(24, 24);
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), red = RGB(255, 0, 0);
    // Red is in neither pattern, so a pixel that is still red was not drawn on.
    canvas.FillSolidRect(RECT{0, 0, 24, 24}, red);
    CAnimatedBorder border;
    border.Draw(&window, &canvas);
    struct Case {
        int x, y;
        COLORREF colour;
    };
    // At phase 0 an origin of 4 moves a pattern by half its period of 8. The top edge is black at
    // x = 0 and white at x = 4, and the bottom edge is the other way round.
    const Case cases[] = {
        {0, 0, black}, {3, 1, black}, {4, 0, white},    // top: origin (0, 0)
        {0, 22, white}, {4, 23, black},                 // bottom: origin (4, 0)
        {0, 2, black}, {1, 4, white},                   // left: origin (0, 4)
        {22, 2, white}, {23, 6, black},                 // right: origin (0, 0)
        {12, 12, red}, {2, 12, red}, {21, 2, red},      // the inside is left alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas.GetPixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST(AnimatedBorder, TakesTheWindowsOwnCanvasOnlyWhenGivenNone)
{
    CountingHost host;
    host.Resize(50, 50);
    Window root, tracked;
    root.Create(nullptr, RECT{0, 0, 50, 50}, WS_VISIBLE);
    host.SetRoot(&root);
    tracked.Create(&root, RECT{10, 10, 30, 30});
    host.PaintAll();
    CAnimatedBorder border;
    Canvas own(20, 20);
    border.Draw(&tracked, &own);
    EXPECT_EQ(host.presents, 0);
    // The draw before went to the given canvas and the host saw nothing; this one takes the
    // window's own canvas, which reaches the host as one present.
    border.Draw(&tracked);
    EXPECT_EQ(host.presents, 1);
    EXPECT_EQ(host.GetCanvas().GetPixel(11, 10), RGB(0, 0, 0)); // phase 1 shifts the dots one pixel
    EXPECT_EQ(host.GetCanvas().GetPixel(9, 9), RGB(255, 255, 255));
}
