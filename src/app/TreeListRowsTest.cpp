/*
 * Drives CTreeListRows through a list control that is a plain vector, so that its effects on the
 * items can be read back. The fixture inserts six rows in two trees; the tests press keys, type
 * "*", click or set texts, then compare the shown texts, the state images and the selection. Item
 * numbers in the tests are positions in the list and shift as rows open and close, whereas row
 * numbers stay 0 to 5 in the order of insertion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TreeListRows.h"
#include "platform/WindowTypes.h"

namespace {

// The list control as a vector of items.
class FakeItems : public TreeListItems {
public:
    struct Item {
        std::vector<std::string> texts;
        int image = 0;
        int indent = 0;
        int state = 0;
        long param = 0;
    };

    int GetItemCount() const override { return static_cast<int>(items.size()); }
    int GetColumnCount() const override { return columns; }
    int InsertItem(int index, const std::string& text, int image, int indent, int stateImage, long param) override
    {
        // The braces fill the fields in declaration order; swapping two int fields of Item would
        // mix up the values without a compile error.
        Item item{std::vector<std::string>(static_cast<size_t>(columns)), image, indent, stateImage, param};
        item.texts[0] = text;
        // An index equal to the size appends, which is how top-level rows arrive.
        items.insert(items.begin() + index, item);
        return index;
    }
    void SetItemText(int index, int column, const std::string& text) override
    {
        items[static_cast<size_t>(index)].texts[static_cast<size_t>(column)] = text;
    }
    void DeleteItem(int index) override { items.erase(items.begin() + index); }
    void DeleteAllItems() override { items.clear(); }
    long GetItemData(int index) const override { return items[static_cast<size_t>(index)].param; }
    void SetStateImage(int index, int stateImage) override { items[static_cast<size_t>(index)].state = stateImage; }
    int GetSelectedItem() const override { return selected; }
    void SelectAndFocus(int index) override { selected = index; }
    // Counts only the calls that switch redrawing off.
    void SetRedraw(bool redraw) override { redrawOff += redraw ? 0 : 1; }

    // The first column of every item.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (const Item& item : items)
            shown.push_back(item.texts[0]);
        return shown;
    }

    std::vector<Item> items;
    int columns = 2;
    int selected = -1;
    int redrawOff = 0;
};

using Texts = std::vector<std::string>;

// A          level 0
//   A1       level 1
//     A1a    level 2
//   A2       level 1
// B          level 0
//   B1       level 1
struct TreeListRowsTest : ::testing::Test {
    TreeListRowsTest()
    {
        rows.InsertRow("A", 3, 0);
        rows.InsertRow("A1", 4, 1);
        rows.InsertRow("A1a", 5, 2);
        rows.InsertRow("A2", 4, 1);
        rows.InsertRow("B", 3, 0);
        rows.InsertRow("B1", 4, 1);
    }
    // For keys that must be handled; a key left to the control is tested with OnKeyDown directly.
    void Key(int item, UINT key)
    {
        list.selected = item;
        EXPECT_TRUE(rows.OnKeyDown(key));
    }
    // Declared before rows, which holds a reference to it, so that it is built first and destroyed
    // last.
    FakeItems list;
    CTreeListRows rows{list};
};

TEST_F(TreeListRowsTest, OnlyTopLevelRowsShowCollapsedAtFirst)
{
    EXPECT_EQ(list.Shown(), (Texts{"A", "B"}));
    // B is the second item but row 4, and the data holds the row.
    EXPECT_EQ(list.items[1].param, 4);
    EXPECT_EQ(list.items[1].state, CTreeListRows::kStateCollapsed);
    EXPECT_EQ(list.items[1].image, 3);
    ASSERT_EQ(rows.Rows().size(), 6u);
    EXPECT_EQ(rows.Rows()[2].texts.size(), 2u);
    EXPECT_EQ(rows.Rows()[2].bCollapsed, 1);
}

TEST_F(TreeListRowsTest, ExpandShowsOnlyTheLevelBelowAndKeepsOpenedRowsOpen)
{
    Key(0, VK_RIGHT);
    EXPECT_EQ(list.Shown(), (Texts{"A", "A1", "A2", "B"}));
    EXPECT_EQ(list.items[0].state, CTreeListRows::kStateExpanded);
    EXPECT_EQ(list.items[1].indent, 1);
    Key(1, CTreeListRows::kKeyAdd);
    EXPECT_EQ(list.Shown(), (Texts{"A", "A1", "A1a", "A2", "B"}));
    // Closing and opening A brings A1's rows back, since A1 stayed open.
    Key(0, VK_LEFT);
    EXPECT_EQ(list.Shown(), (Texts{"A", "B"}));
    EXPECT_EQ(list.items[0].state, CTreeListRows::kStateCollapsed);
    Key(0, VK_RIGHT);
    EXPECT_EQ(list.Shown(), (Texts{"A", "A1", "A1a", "A2", "B"}));
    EXPECT_EQ(list.items[1].state, CTreeListRows::kStateExpanded);
    EXPECT_GT(list.redrawOff, 0);
}

TEST_F(TreeListRowsTest, CollapsingTheFirstRowHidesItsWholeSubtreeAndNothingAfter)
{
    list.selected = 0;
    rows.OnChar('*');
    // B has moved from item 1 to item 4, because "*" opened A and everything below it.
    Key(4, VK_RIGHT); // B
    EXPECT_EQ(list.Shown(), (Texts{"A", "A1", "A1a", "A2", "B", "B1"}));
    Key(0, CTreeListRows::kKeySubtract);
    EXPECT_EQ(list.Shown(), (Texts{"A", "B", "B1"}));
}

TEST_F(TreeListRowsTest, StarOpensEverythingBelowAndPlainExpandsKeepItOpen)
{
    list.selected = 0;
    rows.OnChar('*');
    EXPECT_EQ(list.Shown(), (Texts{"A", "A1", "A1a", "A2", "B"}));
    // Items 0 to 3 are A and its subtree; the leaves A1a and A2 are marked expanded too. B at item
    // 4 is not part of the loop, as it stays closed.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.items[static_cast<size_t>(i)].state, CTreeListRows::kStateExpanded) << i;
    // Left closes only A itself, so a plain Right afterwards finds A1 still open.
    Key(0, VK_LEFT);
    Key(0, VK_RIGHT);
    EXPECT_EQ(list.Shown(), (Texts{"A", "A1", "A1a", "A2", "B"}));
    // "*" on an open row does nothing.
    list.selected = 0;
    rows.OnChar('*');
    EXPECT_EQ(list.items.size(), 5u);
}

TEST_F(TreeListRowsTest, RightOnALeafMarksItExpandedWithoutAddingItems)
{
    Key(0, VK_RIGHT);
    Key(2, VK_RIGHT); // A2 has no deeper rows
    EXPECT_EQ(list.Shown(), (Texts{"A", "A1", "A2", "B"}));
    EXPECT_EQ(list.items[2].state, CTreeListRows::kStateExpanded);
    // A second Right on it moves nowhere: the next row is not deeper.
    Key(2, VK_RIGHT);
    EXPECT_EQ(list.selected, 2);
}

TEST_F(TreeListRowsTest, LeftAndRightWalkBetweenParentAndChild)
{
    Key(0, VK_RIGHT);
    Key(0, VK_RIGHT); // open: the selection steps to the first child
    EXPECT_EQ(list.selected, 1);
    Key(1, VK_LEFT); // collapsed child: back to its parent
    EXPECT_EQ(list.selected, 0);
    Key(3, VK_LEFT); // B: collapsed top-level row, no parent
    EXPECT_EQ(list.selected, 3);
    list.selected = -1;
    // With nothing selected RowOfItem gets -1 and the key is not handled.
    EXPECT_FALSE(rows.OnKeyDown(VK_RIGHT));
    list.selected = 0;
    EXPECT_FALSE(rows.OnKeyDown(VK_DOWN));
}

TEST_F(TreeListRowsTest, AClickTogglesOnlyBetweenTheIndentationAndTheIcon)
{
    // At level 0 the indentation ends at 0, so x from 1 to 17 toggles.
    EXPECT_FALSE(rows.OnClick(0, 20, 18)); // on the icon
    EXPECT_FALSE(rows.OnClick(0, 0, 18));  // in the (empty) indentation
    EXPECT_TRUE(rows.OnClick(0, 5, 18));
    EXPECT_EQ(list.Shown(), (Texts{"A", "A1", "A2", "B"}));
    EXPECT_FALSE(rows.OnClick(1, 10, 34)); // A1 is indented by 16
    EXPECT_TRUE(rows.OnClick(1, 20, 34));
    EXPECT_EQ(list.Shown(), (Texts{"A", "A1", "A1a", "A2", "B"}));
    // The same click now closes A and takes A1a along, although A1 is open.
    EXPECT_TRUE(rows.OnClick(0, 5, 18));
    EXPECT_EQ(list.Shown(), (Texts{"A", "B"}));
    // Two items are left, so item 7 matches no row.
    EXPECT_FALSE(rows.OnClick(7, 5, 18));
}

TEST_F(TreeListRowsTest, RowTextsGoToTheItemShowingTheRowAndComeBackWithIt)
{
    rows.SetRowText(4, 1, "second");     // B, shown as item 1
    rows.SetRowText(1, 1, "hidden one"); // A1, not shown
    // Row 4 is found by its item data, and the text of row 1 must not land on item 1, which shows
    // B.
    EXPECT_EQ(list.items[1].texts[1], "second");
    EXPECT_EQ(list.items[0].texts[1], "");
    Key(0, VK_RIGHT);
    // A1 is inserted with the text it was given while hidden.
    EXPECT_EQ(list.items[1].texts[1], "hidden one");
    rows.DeleteAllRows();
    EXPECT_TRUE(list.items.empty());
    EXPECT_TRUE(rows.Rows().empty());
}

} // namespace
