/*
 * Tests the panel against a real wx event loop and a real screen. The first test shows a small
 * tree of coloured boxes in a frame, compares a screen grab with the canvas pixel by pixel, then
 * sends a click through the tree. The second checks that timers and messages posted from another
 * thread are delivered while the wx loop runs, and the last checks the key code table without any
 * window. Windows are locals of the tests, so the panel must let go of its root before they go out
 * of scope.
 */
#include "platform/ui/WindowHostPanel.h"

#include <utility>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include "platform/ui/WxLoopDriver.h"
#include "platform/ui/WxTestEnvironment.h"

using namespace platform;

// Registered during static initialisation, so the environment is set up before the first test
// runs; googletest takes ownership of it.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

namespace {

// A window filled with one colour, with optional white text, that counts the left clicks reaching
// it.
class Box : public Window {
public:
    Box(COLORREF colour, std::string text = {}) : m_colour(colour), m_text(std::move(text)) {}
    int clicks = 0;

protected:
    void OnPaint(Canvas& canvas) override
    {
        canvas.FillSolidRect(GetClientRect(), m_colour);
        if (!m_text.empty()) {
            canvas.SetBkMode(TRANSPARENT);
            canvas.SetTextColor(RGB(255, 255, 255));
            canvas.TextOut(4, 4, m_text);
        }
    }
    void OnLButtonDown(UINT, POINT) override { ++clicks; }

private:
    COLORREF m_colour;
    std::string m_text;
};

// Reads the pixels from the screen itself, not from the panel, so a window lying over the frame
// would show up in the result.
wxImage GrabScreen(wxWindow* window)
{
    wxSize size = window->GetClientSize();
    wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    // The bitmap has to be deselected from the memory DC before it is converted.
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

} // namespace

TEST(WindowHostPanel, ScreenShowsWhatTheCanvasDrew)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"host", wxPoint(0, 0), wxDefaultSize,
                              wxBORDER_NONE | wxSTAY_ON_TOP);
    frame->SetClientSize(240, 140);
    auto* panel = new WindowHostPanel(frame);
    panel->SetSize(frame->GetClientSize());
    Box root(RGB(40, 40, 40)), red(RGB(200, 0, 0), "Page"), blue(RGB(0, 0, 200), "Text");
    // The root covers the whole 240 by 140 client area. Child rectangles are relative to their
    // parent, so blue starts at (10 + 60, 10 + 40) = (70, 50) and reaches beyond red's right and
    // bottom edges.
    root.Create(nullptr, RECT{0, 0, 240, 140}, WS_VISIBLE);
    panel->SetRoot(&root);
    red.Create(&root, RECT{10, 10, 150, 90});
    blue.Create(&red, RECT{60, 40, 200, 120});
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(corvanta::testing::RunEventsUntil([&] { return frame->IsShownOnScreen() && !panel->HasInvalid(); }));
    // A canvas with nothing invalid may still be ahead of the display, so the loop runs on before
    // the grab.
    corvanta::testing::RunEventsUntil(nullptr, 300);

    wxImage shot = GrabScreen(panel);
    Canvas& canvas = panel->GetCanvas();
    ASSERT_EQ(shot.GetWidth(), canvas.Width());
    ASSERT_EQ(shot.GetHeight(), canvas.Height());
    // Counting gives one failure with a total instead of up to 33,600 separate ones.
    int differing = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            COLORREF c = canvas.GetPixel(x, y);
            if (shot.GetRed(x, y) != GetRValue(c) || shot.GetGreen(x, y) != GetGValue(c) ||
                shot.GetBlue(x, y) != GetBValue(c))
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    // This point lies (30, 25) inside blue, so the nested child must have been drawn over red.
    EXPECT_EQ(canvas.GetPixel(100, 75), RGB(0, 0, 200));

    // A click reaches the window under it.
    panel->MouseButton(WM_LBUTTONDOWN, MK_LBUTTON, POINT{100, 75});
    EXPECT_EQ(blue.clicks, 1);
    // The boxes live on the stack, while the frame's destruction is deferred to the event loop;
    // the last run lets it finish.
    panel->SetRoot(nullptr);
    frame->Destroy();
    corvanta::testing::RunEventsUntil(nullptr, 50);
}

TEST(WindowHostPanel, TimersAndPostedMessagesRunOnTheWxLoop)
{
    class Ticker : public Window {
    public:
        int ticks = 0, posted = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // The third tick stops the timer from within its own message; wParam carries the
            // timer's id.
            if (message == WM_TIMER && ++ticks == 3)
                KillTimer(wParam);
            if (message == WM_USER + 1)
                ++posted;
            return Window::WindowProc(message, wParam, lParam);
        }
    } ticker;
    WxLoopDriver driver;
    ticker.Create(nullptr, RECT{0, 0, 1, 1});
    ticker.SetTimer(1, 20);
    // The join guarantees that the post has been made before the wait begins, though it is
    // delivered on this thread's loop.
    std::thread([h = ticker.GetSafeHwnd()] { platform::PostMessage(h, WM_USER + 1, 0, 0); }).join();
    EXPECT_TRUE(corvanta::testing::RunEventsUntil([&] { return ticker.ticks >= 3 && ticker.posted == 1; }));
    // Runs on well past the 20 interval, so a timer that had survived KillTimer would push the
    // count beyond 3.
    corvanta::testing::RunEventsUntil(nullptr, 100);
    EXPECT_EQ(ticker.ticks, 3);
}

TEST(WindowHostPanel, KeysMapToVirtualKeyCodes)
{
    EXPECT_EQ(WindowHostPanel::VirtualKeyFromWx('a'), static_cast<UINT>('A'));
    EXPECT_EQ(WindowHostPanel::VirtualKeyFromWx(WXK_F5), VK_F1 + 4);
    EXPECT_EQ(WindowHostPanel::VirtualKeyFromWx(WXK_RETURN), VK_RETURN);
    EXPECT_EQ(WindowHostPanel::VirtualKeyFromWx('['), VK_OEM_4);
    // The keypad has codes of its own: a hot key stored as a keypad key must be reachable.
    const std::pair<int, UINT> keypad[] = {{WXK_NUMPAD0, VK_NUMPAD0},        {WXK_NUMPAD7, VK_NUMPAD0 + 7},
                                           {WXK_NUMPAD_MULTIPLY, VK_MULTIPLY}, {WXK_NUMPAD_ADD, VK_ADD},
                                           {WXK_NUMPAD_SUBTRACT, VK_SUBTRACT}, {WXK_NUMPAD_DECIMAL, VK_DECIMAL},
                                           {WXK_NUMPAD_DIVIDE, VK_DIVIDE},     {WXK_NUMPAD_SEPARATOR, VK_SEPARATOR},
                                           {WXK_NUMPAD_HOME, VK_HOME},         {WXK_NUMPAD_PAGEDOWN, VK_NEXT},
                                           {WXK_NUMPAD_LEFT, VK_LEFT},         {WXK_NUMPAD_INSERT, VK_INSERT},
                                           {WXK_NUMPAD_BEGIN, VK_CLEAR}};
    // Prints the wx key code on failure, to tell which row of the table went wrong.
    for (const auto& [wx, vk] : keypad)
        EXPECT_EQ(WindowHostPanel::VirtualKeyFromWx(wx), vk) << wx;
}
