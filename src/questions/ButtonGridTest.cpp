#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Window.h"
#include "questions/ButtonGrid.h"

namespace {

// A question window 215 pixels wide and 110 high with buttons and an OK button.
struct GridFixture {
    explicit GridFixture(int buttons, bool withOk = true)
    {
        owner.Create(nullptr, RECT{0, 0, 215, 110}, WS_VISIBLE);
        for (int i = 0; i < buttons; ++i) {
            auto button = std::make_unique<platform::Window>();
            button->Create(&owner, RECT{0, 0, 40, 20}, WS_CHILD | WS_VISIBLE, static_cast<UINT>(100 + i), 0, "Button");
            children.push_back(std::move(button));
        }
        if (withOk) {
            ok = std::make_unique<platform::Window>();
            ok->Create(&owner, RECT{0, 0, 30, 15}, WS_CHILD, 1, 0, "BUTTON");
        }
        // A child of another class and one without an id are passed over.
        other.Create(&owner, RECT{0, 0, 10, 10}, WS_CHILD, 900, 0, "STATIC");
        noId.Create(&owner, RECT{0, 0, 10, 10}, WS_CHILD, 0, 0, "BUTTON");
        grid.m_pWnd = &owner;
    }
    // The collected button in slot i (z-order: the last made is on top).
    platform::Window* Slot(int i) { return grid.m_pButtons[static_cast<size_t>(i)]; }
    RECT Place(platform::Window* w) { return w->GetWindowRectInParent(); }

    platform::Window owner;
    std::vector<std::unique_ptr<platform::Window>> children;
    std::unique_ptr<platform::Window> ok;
    platform::Window other;
    platform::Window noId;
    CButtonGrid grid;
};

TEST(ButtonGrid, CollectsButtonsAndTheOkButtonApart)
{
    GridFixture f(30);
    f.grid.CollectButtons();
    int filled = 0;
    for (platform::Window* w : f.grid.m_pButtons)
        filled += w ? 1 : 0;
    EXPECT_EQ(filled, 24);
    EXPECT_EQ(f.grid.m_pOkButton, f.ok.get());
    f.grid.m_nExtra = 10; // never more than the slots hold
    f.grid.CollectButtons();
    EXPECT_NE(f.Slot(23), nullptr);
}

TEST(ButtonGrid, ArrangesCases)
{
    {
        GridFixture f(3);
        f.grid.CollectButtons();
        f.grid.Arrange(0, 0); // one button in one column
        EXPECT_TRUE(f.Slot(0)->IsWindowVisible());
        EXPECT_FALSE(f.Slot(1)->IsWindowVisible());
        EXPECT_EQ(f.Place(f.Slot(0)).right - f.Place(f.Slot(0)).left, 215);
        EXPECT_EQ(f.Place(f.Slot(1)).left, 10);
        EXPECT_FALSE(f.ok->IsWindowVisible());
    }
    {
        GridFixture f(8);
        f.grid.CollectButtons();
        f.grid.Arrange(7, 3); // OK hidden: three rows, the seventh alone
        const RECT seventh = f.Place(f.Slot(6));
        EXPECT_EQ(seventh.left, 0);
        EXPECT_EQ(seventh.top, 2 * (33 + 5));
        EXPECT_FALSE(f.Slot(7)->IsWindowVisible());
    }
    {
        GridFixture f(6);
        f.grid.m_bHideOk = 0;
        f.grid.CollectButtons();
        f.grid.Arrange(6, 3); // the OK button in the third column of the third row
        EXPECT_TRUE(f.ok->IsWindowVisible());
        const RECT ok = f.Place(f.ok.get());
        EXPECT_EQ(ok.left, 2 * (68 + 5));
        EXPECT_EQ(ok.top, 2 * (33 + 5));
        EXPECT_EQ(ok.right - ok.left, 68);
        EXPECT_EQ(f.Place(f.Slot(5)).top, 33 + 5);
    }
    {
        GridFixture f(5);
        f.grid.m_bHideOk = 0;
        f.grid.CollectButtons();
        f.grid.Arrange(5, 2); // three rows, OK in column two of row three
        const RECT ok = f.Place(f.ok.get());
        const int cellWidth = (215 - 5) / 2;
        EXPECT_EQ(ok.left, cellWidth + 5);
        EXPECT_EQ(ok.top, 2 * (33 + 5));
        EXPECT_EQ(f.Place(f.Slot(4)).left, 0);
        EXPECT_EQ(f.Place(f.Slot(4)).top, 2 * (33 + 5));
    }
    {
        GridFixture f(24, false);
        f.grid.CollectButtons();
        f.grid.Arrange(30, 30); // 24 buttons in 24 columns
        EXPECT_TRUE(f.Slot(23)->IsWindowVisible());
        EXPECT_EQ(f.Place(f.Slot(23)).top, 0);
    }
}

} // namespace
