/*
 * Drives real window trees through a WindowHost without a display and checks pixels, hit tests,
 * message order and window lifetime. Most tests build a Page, feed mouse or key input in host
 * coordinates, and then read the canvas or the logs the windows keep. Repaints happen only when a
 * test asks for them, and time passes only through MessageLoop::Current().Advance, so results do
 * not depend on a clock. The capture, the focus and the message loop are reached through static
 * calls and not through the host.
 */
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

#include "platform/Canvas.h"
#include "platform/WindowHost.h"
#include "platform/TestFolder.h"

using namespace platform;

namespace {

RECT Box(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

// Fills its client area with one colour; records the input it gets.
class ColourWindow : public Window {
public:
    explicit ColourWindow(COLORREF colour = RGB(0, 0, 0), bool fills = true) : m_colour(colour), m_fills(fills) {}
    // One entry for each call in order of arrival, so a test can compare whole sequences such as
    // enter, then move.
    std::vector<std::string> log;
    // In this window's client coordinates; set by button and move messages, not by hover.
    POINT lastPoint{};

protected:
    void OnPaint(Canvas& canvas) override
    {
        if (m_fills)
            canvas.FillSolidRect(GetClientRect(), m_colour);
        else
            canvas.FillSolidRect(RECT{0, 0, 2, 2}, m_colour); // a mostly see-through window
    }
    void OnLButtonDown(UINT, POINT p) override { log.push_back("down"); lastPoint = p; }
    void OnLButtonUp(UINT, POINT p) override { log.push_back("up"); lastPoint = p; }
    void OnMouseMove(UINT, POINT p) override { log.push_back("move"); lastPoint = p; }
    void OnMouseEnter() override { log.push_back("enter"); }
    void OnMouseLeave() override { log.push_back("leave"); }
    void OnMouseHover(UINT, POINT) override { log.push_back("hover"); }
    void OnKeyDown(UINT key, UINT, UINT) override { log.push_back("key " + std::to_string(key)); }
    void OnSetFocus(Window*) override { log.push_back("focus"); }
    void OnKillFocus(Window*) override { log.push_back("unfocus"); }
    void OnCaptureChanged(Window*) override { log.push_back("capture lost"); }

private:
    COLORREF m_colour;
    bool m_fills;
};

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGrey = RGB(128, 128, 128);

// A page: grey root 200 x 100; red child at (10, 10, 110, 60); blue grandchild inside it at
// (80, 30, 150, 80) of the red one, so that it reaches past its parent; green sibling at
// (50, 40, 90, 90) over the red one.
struct Page {
    // Declared first and so destroyed last: the windows, children before parents, go while their
    // host still exists.
    WindowHost host;
    ColourWindow root{kGrey};
    ColourWindow red{kRed};
    ColourWindow blue{kBlue};
    ColourWindow green{kGreen};

    Page()
    {
        // The size comes before SetRoot, which fits the root to the canvas; on the initial 1 x 1
        // canvas the root would shrink to one pixel.
        host.Resize(200, 100);
        root.Create(nullptr, Box(0, 0, 200, 100), WS_VISIBLE);
        host.SetRoot(&root);
        red.Create(&root, Box(10, 10, 110, 60));
        blue.Create(&red, Box(80, 30, 150, 80));
        green.Create(&root, Box(50, 40, 90, 90));
        // New windows go below their siblings, so green must be raised above red. The two flags
        // make the four zeros count for nothing.
        green.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // Leaves nothing invalid, so a later PaintInvalid returns only what the test itself
        // changed.
        host.PaintAll();
    }
    COLORREF At(int x, int y) { return host.GetCanvas().GetPixel(x, y); }
};

} // namespace

TEST(Window, TreePaintsBackToFrontClippedToParents)
{
    Page page;
    EXPECT_EQ(page.At(5, 5), kGrey);
    EXPECT_EQ(page.At(20, 20), kRed);
    // Blue covers (90, 40, 160, 90) in root coordinates, but red ends at 110 and 60, which leaves
    // (90, 40, 110, 60) visible. Right and bottom edges are exclusive, hence the checks at 109 and
    // 110.
    EXPECT_EQ(page.At(95, 45), kBlue);   // blue over red
    EXPECT_EQ(page.At(109, 59), kBlue);  // last pixel of red's area
    EXPECT_EQ(page.At(110, 45), kGrey);  // blue is cut at its parent's edge
    EXPECT_EQ(page.At(60, 50), kGreen);  // green is above red
    EXPECT_EQ(page.At(60, 95), kGrey);   // the root clips green at 90 only: 95 is root
    // The PNG holds exactly what the canvas holds.
    corvanta::testing::TemporaryFolder folder;
    auto file = std::filesystem::path(folder / "window-tree.png");
    ASSERT_TRUE(page.host.GetCanvas().SavePng(file));
    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(png), 200);
    ASSERT_EQ(cairo_image_surface_get_height(png), 100);
    // Differences are counted and checked once, so a bad image gives one failure and not up to
    // 20000.
    int differing = 0;
    for (int y = 0; y < 100; ++y) {
        // Rows are found by the stride, which cairo may make wider than the pixels need.
        auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(png) +
                                                      y * cairo_image_surface_get_stride(png));
        for (int x = 0; x < 200; ++x) {
            uint32_t p = row[x];
            // Cairo keeps red in bits 16 to 23 while a COLORREF keeps it in the lowest byte, so
            // the channels are taken apart and put together again before comparing.
            differing += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != page.At(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
    cairo_surface_destroy(png);
    std::filesystem::remove(file);
}

TEST(Window, HiddenWindowAndItsChildrenNeitherPaintNorHitTest)
{
    Page page;
    page.red.ShowWindow(SW_HIDE);
    // PaintInvalid and not PaintAll: this also proves that hiding the window invalidated its
    // place.
    page.host.PaintInvalid();
    EXPECT_EQ(page.At(20, 20), kGrey);
    EXPECT_EQ(page.At(95, 45), kGrey);
    // Blue was never hidden itself; it counts as invisible because its parent is.
    EXPECT_FALSE(page.blue.IsWindowVisible());
    EXPECT_EQ(page.root.WindowFromPoint(POINT{20, 20}), &page.root);
    EXPECT_EQ(page.root.WindowFromPoint(POINT{95, 45}), &page.root);
    page.red.ShowWindow(SW_SHOW);
    page.host.PaintInvalid();
    EXPECT_EQ(page.At(95, 45), kBlue);
    EXPECT_EQ(page.root.WindowFromPoint(POINT{95, 45}), &page.blue);
}

TEST(Window, SeeThroughWindowShowsWhatLiesBelowWhenOnlyItRepaints)
{
    WindowHost host;
    host.Resize(50, 50);
    ColourWindow root{kWhite}, below{kRed}, above{kBlue, false};
    root.Create(nullptr, Box(0, 0, 50, 50), WS_VISIBLE);
    host.SetRoot(&root);
    below.Create(&root, Box(0, 0, 50, 50));
    above.Create(&root, Box(10, 10, 40, 40));
    // It was created last and so lies at the bottom, where the red window would cover it.
    above.BringWindowToTop();
    host.PaintAll();
    // Only the upper window is invalidated, yet the host first fills that area with white. Pixel
    // (20, 20) can be red only if the window below is painted again too.
    above.Invalidate();
    RECT painted = host.PaintInvalid();
    EXPECT_EQ(painted, Box(10, 10, 40, 40));
    EXPECT_EQ(host.GetCanvas().GetPixel(10, 10), kBlue);
    EXPECT_EQ(host.GetCanvas().GetPixel(20, 20), kRed);
}

TEST(Window, TopmostBandStaysAboveOtherSiblings)
{
    Window root, a, b, c;
    root.Create(nullptr, Box(0, 0, 100, 100), WS_VISIBLE);
    a.Create(&root, Box(0, 0, 10, 10));
    b.Create(&root, Box(0, 0, 10, 10));
    c.Create(&root, Box(0, 0, 10, 10));
    // No host is needed here, since only the order of the children is checked.
    EXPECT_EQ(root.GetTopWindow(), &a); // new windows go to the bottom
    EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), &b);
    a.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    c.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // c goes to the top of the ordinary windows only: HWND_TOP does not lift it over the topmost
    // a.
    EXPECT_EQ(root.GetChildren(), (std::vector<Window*>{&a, &c, &b}));
    c.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // b was not topmost before, so this leaves it where it is, behind c and a.
    b.SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(root.GetChildren(), (std::vector<Window*>{&c, &a, &b}));
    // Going to the bottom also takes a out of the topmost band, as the style check below confirms.
    a.SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(root.GetChildren(), (std::vector<Window*>{&c, &b, &a}));
    EXPECT_FALSE(a.GetExStyle() & WS_EX_TOPMOST);
    // Placing b after the topmost c keeps b out of the topmost band.
    b.SetWindowPos(c.GetSafeHwnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(root.GetChildren(), (std::vector<Window*>{&c, &b, &a}));
}

TEST(Window, DestroyingAParentDetachesItsChildren)
{
    auto parent = std::make_unique<Window>();
    Window child;
    parent->Create(nullptr, Box(0, 0, 10, 10));
    child.Create(parent.get(), Box(0, 0, 5, 5));
    // Saved now, because the child loses its handle with its parent and could not be asked for it
    // afterwards.
    HWND childHandle = child.GetSafeHwnd();
    parent.reset();
    EXPECT_FALSE(child.IsWindow());
    EXPECT_EQ(child.GetParent(), nullptr);
    // A stale handle looks up as null; WindowHost relies on this to notice windows destroyed by a
    // handler.
    EXPECT_EQ(Window::FromHandle(childHandle), nullptr);
}

TEST(Window, CoordinatesConvertThroughTheTree)
{
    Page page;
    POINT p{1, 2};
    page.blue.ClientToScreen(&p);
    // The default screen origin is (0, 0), so screen and host coordinates are equal here and the
    // result is (91, 42).
    EXPECT_EQ(p, (POINT{10 + 80 + 1, 10 + 30 + 2}));
    page.blue.ScreenToClient(&p);
    EXPECT_EQ(p, (POINT{1, 2}));
    RECT r;
    page.blue.GetWindowRect(&r);
    // The full rectangle, not cut at the parent: the right edge is 10 + 150 = 160 although red
    // ends at 110.
    EXPECT_EQ(r, Box(90, 40, 160, 90));
}

TEST(Window, MouseGoesToTheWindowUnderItInItsCoordinates)
{
    Page page;
    page.host.MouseButton(WM_LBUTTONDOWN, MK_LBUTTON, POINT{95, 45});
    ASSERT_EQ(page.blue.log.back(), "down");
    // Blue starts at (90, 40), so (95, 45) arrives as (5, 5).
    EXPECT_EQ(page.blue.lastPoint, (POINT{5, 5}));
    EXPECT_TRUE(page.red.log.empty() || page.red.log.back() != "down");
}

TEST(Window, CaptureRoutesTheMouseToTheCapturingWindow)
{
    Page page;
    page.red.SetCapture();
    page.host.MouseMove(0, POINT{5, 5}); // over the root, outside red
    ASSERT_FALSE(page.red.log.empty());
    EXPECT_EQ(page.red.log.back(), "move");
    // Red starts at (10, 10), so the point is negative in its coordinates; the sign must survive
    // the packing into an LPARAM.
    EXPECT_EQ(page.red.lastPoint, (POINT{-5, -5}));
    page.host.MouseButton(WM_LBUTTONUP, 0, POINT{95, 45}); // over blue
    EXPECT_EQ(page.red.log.back(), "up");
    // The whole log is searched because it need not be empty: hover ignores the capture, so blue
    // has been entered.
    EXPECT_TRUE(std::find(page.blue.log.begin(), page.blue.log.end(), "up") == page.blue.log.end());
    Window::ReleaseCapture();
    EXPECT_EQ(page.red.log.back(), "capture lost");
    page.host.MouseButton(WM_LBUTTONUP, 0, POINT{95, 45});
    EXPECT_EQ(page.blue.log.back(), "up");
}

TEST(Window, EnterLeaveAndHoverFollowTheMouse)
{
    Page page;
    page.host.MouseMove(0, POINT{20, 20});
    // Comparing the whole log fixes the order: the enter message comes before the first move.
    EXPECT_EQ(page.red.log, (std::vector<std::string>{"enter", "move"}));
    page.red.TrackMouseEvent(TME_HOVER | TME_LEAVE, 100);
    // One step short of the 100 ms delay, then exactly on it, to pin down the moment the hover
    // fires.
    MessageLoop::Current().Advance(99);
    EXPECT_EQ(page.red.log.back(), "move");
    MessageLoop::Current().Advance(1);
    EXPECT_EQ(page.red.log.back(), "hover");
    page.host.MouseMove(0, POINT{5, 5});
    EXPECT_EQ(page.red.log.back(), "leave");
    EXPECT_EQ(page.root.log.back(), "move");
}

TEST(Window, KeysGoToTheFocusWindow)
{
    Page page;
    // Nothing in the tree has the focus yet, so the key falls back to the root. VK_RETURN is 13.
    page.host.Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(page.root.log.back(), "key 13");
    page.red.SetFocus();
    page.green.SetFocus();
    // Red hears of gaining and losing the focus, and the earlier key never reached it.
    EXPECT_EQ(page.red.log, (std::vector<std::string>{"focus", "unfocus"}));
    page.host.Key(WM_KEYDOWN, 'A');
    EXPECT_EQ(page.green.log.back(), "key 65");
    EXPECT_EQ(Window::GetFocus(), &page.green);
    page.green.DestroyWindow();
    // The focus must not stay on a destroyed window.
    EXPECT_EQ(Window::GetFocus(), nullptr);
}

TEST(Window, DisabledWindowLetsTheMouseThroughToWhatLiesBelow)
{
    Page page;
    page.green.EnableWindow(FALSE);
    // The point lies in green and in the red window below it. WindowFromPoint passes over disabled
    // windows by itself, while ChildWindowFromPoint does so only with CWP_SKIPDISABLED.
    EXPECT_EQ(page.root.WindowFromPoint(POINT{60, 50}), &page.red);
    EXPECT_EQ(page.root.ChildWindowFromPoint(POINT{60, 50}, CWP_SKIPDISABLED), &page.red);
    EXPECT_EQ(page.root.ChildWindowFromPoint(POINT{60, 50}), &page.green);
}

TEST(Window, CursorComesFromTheWindowUnderTheMouse)
{
    Page page;
    page.blue.SetClassCursor(Cursor::Hand);
    page.host.MouseMove(0, POINT{95, 45});
    EXPECT_EQ(page.host.GetCursor(), Cursor::Hand);
    page.host.MouseMove(0, POINT{20, 20});
    // Red sets no cursor, so the arrow shows that the hand does not linger from blue.
    EXPECT_EQ(page.host.GetCursor(), Cursor::Arrow);
}

TEST(Window, ToolTipOfTheWindowUnderTheMouse)
{
    Page page;
    page.red.SetToolTipText("Red box");
    page.host.MouseMove(0, POINT{20, 20});
    EXPECT_EQ(page.host.GetToolTip(), "Red box");
    page.host.MouseMove(0, POINT{5, 5});
    EXPECT_EQ(page.host.GetToolTip(), "");
    // A window destroyed under a still mouse (a page turned by its button) takes its tip along.
    page.blue.SetToolTipText("Blue box");
    page.host.MouseMove(0, POINT{95, 45});
    EXPECT_EQ(page.host.GetToolTip(), "Blue box");
    // Destroying the parent takes the hovered blue window with it, so the host must hear of
    // destroyed children too, not just of the window named in the call.
    page.red.DestroyWindow();
    EXPECT_EQ(page.host.GetToolTip(), "");
    EXPECT_EQ(page.host.GetHoverWindow(), nullptr);
}

TEST(Window, MovingInvalidatesOldAndNewPlaces)
{
    Page page;
    page.green.MoveWindow(150, 10, 20, 20);
    RECT painted = page.host.PaintInvalid();
    // One box around the old place (50, 40, 90, 90) and the new one (150, 10, 170, 30).
    EXPECT_EQ(painted, Box(50, 10, 170, 90));
    // Red was never invalidated itself, but is painted again where green used to cover it.
    EXPECT_EQ(page.At(60, 50), kRed);
    EXPECT_EQ(page.At(155, 15), kGreen);
}

TEST(Window, DrawingOutsidePaintReachesTheHostCanvasClipped)
{
    Page page;
    {
        // The inner block ends the life of the DC before the pixels are read. No paint is run, so
        // the white can come only from this drawing.
        auto dc = page.blue.GetDC();
        dc->GetCanvas().FillSolidRect(RECT{0, 0, 100, 100}, kWhite);
    }
    EXPECT_EQ(page.At(95, 45), kWhite);
    // Inside blue's own rectangle but beyond red's right edge at 110, so the clip of the parent
    // applies here as well.
    EXPECT_EQ(page.At(115, 45), kGrey); // outside the red parent
}

TEST(Window, TimerCallsTickUntilKilledAndGoWithTheWindow)
{
    Page page;
    int ticks = 0;
    // Each timer call holds a copy, so a use count of 1 proves that the stored call itself is
    // gone, not merely that it stopped ticking.
    auto counted = std::make_shared<int>(0);
    page.red.SetTimer(7, 10, [&ticks, counted] { ++ticks; });
    MessageLoop::Current().Advance(35);
    // Ticks fall at 10, 20 and 30 ms; the next would be at 40.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(page.red.log.size(), 0u) << "the call takes the tick, not WM_TIMER";
    page.red.SetTimer(7, 10);
    EXPECT_EQ(counted.use_count(), 1) << "a plain timer of the id ends the call";
    page.red.SetTimer(8, 10, [&ticks, counted] { ++ticks; });
    page.red.DestroyWindow();
    EXPECT_EQ(counted.use_count(), 1) << "what the call holds goes with the window";
    // Enough time for five more ticks, had either timer outlived the window.
    MessageLoop::Current().Advance(50);
    EXPECT_EQ(ticks, 3);
}

TEST(Window, PaintOverlaysDrawOverTheWindowAndUnderItsChildren)
{
    Page page;
    const uint64_t token = page.red.AddPaintOverlay([](Canvas& canvas) {
        // Covers all of red's client area, so only what is painted after the overlay can still
        // show there.
        canvas.FillSolidRect(RECT{0, 0, 100, 50}, kWhite);
    });
    page.host.PaintAll();
    EXPECT_EQ(page.At(20, 20), kWhite);
    EXPECT_EQ(page.At(95, 45), kBlue) << "children paint over the overlay";
    // Green is a sibling above red, so it is painted after red, its overlay and its children.
    EXPECT_EQ(page.At(60, 50), kGreen);
    page.red.RemovePaintOverlay(token);
    page.host.PaintAll();
    // Red's own fill shows again once the overlay named by the token is removed and the tree is
    // repainted.
    EXPECT_EQ(page.At(20, 20), kRed);
}
