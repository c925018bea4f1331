// The size indicator's capture loop driven by scripted mouse input, and the view's placement
// dialog seam.
#include <gtest/gtest.h>

#include "app/SizeIndicatorWnd.h"
#include "platform/ModalInput.h"
#include "platform/Window.h"

namespace {

using platform::PostModalMouse;

class SizeIndicatorTest : public ::testing::Test {
protected:
    void SetUp() override { m_page.Create(nullptr, RECT{0, 0, 640, 480}); }
    void TearDown() override
    {
        platform::ClearModalInput();
        if (platform::Window::GetCapture())
            platform::Window::ReleaseCapture();
        m_page.DestroyWindow();
    }
    void Click(POINT point)
    {
        PostModalMouse(&m_page, WM_LBUTTONDOWN, point, MK_LBUTTON);
        PostModalMouse(&m_page, WM_LBUTTONUP, point);
    }

    platform::Window m_page;
};

TEST_F(SizeIndicatorTest, AClickWithoutMovingLeavesItCentred)
{
    CSizeIndicatorWnd indicator(120, 80);
    Click(POINT{5, 5});
    ASSERT_EQ(indicator.Track(&m_page), 1);
    EXPECT_EQ(indicator.m_rect.left, 260);
    EXPECT_EQ(indicator.m_rect.top, 200);
    EXPECT_EQ(indicator.m_rect.right, 380);
    EXPECT_EQ(indicator.m_rect.bottom, 280);
    EXPECT_EQ(platform::Window::GetCapture(), nullptr);
}

TEST_F(SizeIndicatorTest, ItFollowsTheMouseAndStaysOnThePageWhereItFits)
{
    struct Case {
        SIZE size;
        POINT mouse;
        POINT expected;
    };
    const Case cases[] = {
        {{120, 80}, {70, 60}, {10, 20}},
        {{120, 80}, {5, 5}, {0, 0}},
        {{120, 80}, {639, 479}, {520, 400}},
        // Wider than the page: held only up and down, and may stick out.
        {{800, 80}, {5, 5}, {-395, 0}},
        {{100, 600}, {5, 5}, {0, -295}},
    };
    for (const Case& c : cases) {
        CSizeIndicatorWnd indicator(c.size.cx, c.size.cy);
        PostModalMouse(&m_page, WM_MOUSEMOVE, c.mouse);
        Click(c.mouse);
        ASSERT_EQ(indicator.Track(&m_page), 1);
        EXPECT_EQ(indicator.m_rect.left, c.expected.x) << c.mouse.x;
        EXPECT_EQ(indicator.m_rect.top, c.expected.y) << c.mouse.y;
        EXPECT_EQ(indicator.m_rect.right - indicator.m_rect.left, c.size.cx);
        indicator.DestroyWindow();
    }
}

TEST_F(SizeIndicatorTest, AReleaseOfAButtonPressedBeforeDoesNotEndIt)
{
    CSizeIndicatorWnd indicator(120, 80);
    PostModalMouse(&m_page, WM_LBUTTONUP, POINT{5, 5});
    PostModalMouse(&m_page, WM_MOUSEMOVE, POINT{70, 60});
    PostModalMouse(&m_page, WM_RBUTTONDOWN, POINT{70, 60});
    PostModalMouse(&m_page, WM_RBUTTONUP, POINT{70, 60});
    PostModalMouse(&m_page, WM_MOUSEMOVE, POINT{200, 200});
    ASSERT_EQ(indicator.Track(&m_page), 1);
    EXPECT_EQ(indicator.m_rect.left, 10) << "the move after the click came too late";
    EXPECT_EQ(indicator.m_x, 10);
    EXPECT_EQ(indicator.m_y, 20);
}

TEST_F(SizeIndicatorTest, ItWillNotStartWhileAnotherWindowHoldsTheMouse)
{
    platform::Window other;
    other.Create(&m_page, RECT{0, 0, 10, 10});
    other.SetCapture();
    CSizeIndicatorWnd indicator(120, 80);
    EXPECT_EQ(indicator.Track(&m_page), 0);
    EXPECT_FALSE(indicator.IsWindow());
    platform::Window::ReleaseCapture();
}

TEST(SizeIndicatorText, ShowsSizeAndPosition)
{
    EXPECT_EQ(CSizeIndicatorWnd::IndicatorText(120, 80, 10, 20), "Width: 120 Height: 80\r\nX: 10 Y: 20");
}

} // namespace
