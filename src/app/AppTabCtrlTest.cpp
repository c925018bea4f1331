/*
 * Exercises one tab control with two child windows: text clipping, returned indexes, the stored
 * mask and the switch of children when a tab is chosen.
 */
#include "app/AppTabCtrl.h"

#include <gtest/gtest.h>

namespace {

TEST(AppTabCtrl, TabsKeep79CharactersAndShowTheirOwnChild)
{
    CAppTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(nullptr, RECT{0, 0, 300, 200}));
    platform::Window first;
    platform::Window second;
    ASSERT_TRUE(first.Create(&tabs, RECT{0, 0, 50, 50}));
    ASSERT_TRUE(second.Create(&tabs, RECT{0, 0, 50, 50}));
    // Creating a child involves no tab selection, so the second one is hidden by hand to give
    // SelectTab something to show.
    second.ShowWindow(SW_HIDE);

    EXPECT_EQ(tabs.InsertTab(std::string(100, 'x'), -1, 7, -1, 0), 0);
    EXPECT_EQ(tabs.GetTab(0).text, std::string(79, 'x'));
    EXPECT_EQ(tabs.GetTab(0).mask & (TCIF_TEXT | TCIF_PARAM), TCIF_TEXT | TCIF_PARAM);
    EXPECT_EQ(tabs.InsertTab("Second", -1, 8, 2, TCIF_IMAGE), 1);
    EXPECT_EQ(tabs.GetTab(1).data, 8);

    tabs.SelectTab(1);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_FALSE(first.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(second.GetStyle() & WS_VISIBLE);
    const RECT placed = second.GetWindowRectInParent();
    EXPECT_EQ(placed.left, 5);
    // With tabs 20 high, the child's top lands at 25.
    EXPECT_EQ(placed.top, CAppTabCtrl::kTabHeight + 5);
    tabs.SetColors(RGB(1, 1, 1), RGB(2, 2, 2));
    EXPECT_EQ(tabs.m_crFirst, RGB(1, 1, 1));
}

} // namespace
