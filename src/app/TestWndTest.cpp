#include <gtest/gtest.h>

#include "app/TestBed.h"
#include "app/TestWnd.h"
#include "platform/Canvas.h"
#include "platform/MessageSink.h"

namespace {

TEST(TestWnd, IsACaptionedStaticTitledTestWithoutAMenu)
{
    platform::Window parent;
    parent.Create(nullptr, RECT{0, 0, 300, 200});
    CTestWnd window;
    ASSERT_TRUE(window.Create(RECT{10, 10, 210, 110}, &parent, 42));
    EXPECT_EQ(window.GetClassName(), "STATIC");
    EXPECT_EQ(window.GetWindowText(), "TEST");
    const DWORD style = window.GetStyle();
    for (DWORD bit : {WS_CHILD, WS_VISIBLE, WS_CLIPSIBLINGS, CTestWnd::kCaption, CTestWnd::kSizingFrame})
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    EXPECT_EQ(window.GetExStyle() & CTestWnd::kWindowEdge, CTestWnd::kWindowEdge);
    EXPECT_EQ(window.GetDlgCtrlID(), 42u);
    EXPECT_TRUE(window.GetMenu().empty());
    EXPECT_EQ(LoadTestWndMenu(kTestBedMenuId).size(), 1u);

    platform::Canvas canvas(200, 100);
    window.PaintTree(canvas, RECT{0, 0, 200, 100});
    bool green = false;
    for (int y = 0; y < 30 && !green; ++y)
        for (int x = 0; x < 60 && !green; ++x) {
            const COLORREF c = canvas.GetPixel(x, y);
            green = GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40;
        }
    EXPECT_TRUE(green);
}

TEST(TestWnd, ARightClickSaysBarf)
{
    platform::ScopedMessageRecorder messages;
    platform::Window parent;
    parent.Create(nullptr, RECT{0, 0, 300, 200});
    CTestWnd window;
    ASSERT_TRUE(window.Create(RECT{10, 10, 210, 110}, &parent, 1));
    window.SendMessage(WM_RBUTTONDOWN, 0, 0);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "barf");
    EXPECT_EQ(messages.Last().style, static_cast<UINT>(MB_OK));
}

} // namespace
