/*
 * Checks the tree control without a display: path inserts build small trees, and the getters,
 * walks and counts read them back. Each test owns a fresh tree, but within a test the steps build
 * on one another, so an added insert shifts later counts and positions. The last test drives the
 * auto-scroll by calling OnTimer directly, so no real timer is involved.
 */
#include "app/AppTreeCtrl.h"

#include <gtest/gtest.h>

namespace {

TEST(AppTreeCtrl, PathsShareTheirParentsAndChooseImagesByLevel)
{
    CAppTreeCtrl tree;
    // With image -1 the level picks the image: a fresh path of five takes 0, 1, 2, 3 and again 3,
    // and the data 7 lands on the parents as well as on the leaf.
    const HTREEITEM first = tree.InsertPathItems({"a", "b", "c", "d", "e"}, 7, -1, 0, 0);
    std::vector<int> images;
    // The walk climbs from the leaf, so inserting at the front leaves the images in top-down
    // order.
    for (HTREEITEM item = first; item; item = tree.GetParentItem(item)) {
        int image = -9;
        int selected = -9;
        ASSERT_TRUE(tree.GetItemImage(item, image, selected));
        images.insert(images.begin(), image);
        EXPECT_EQ(tree.GetItemData(item), 7);
    }
    EXPECT_EQ(images, (std::vector<int>{0, 1, 2, 3, 3}));

    // The first four levels exist: the new fifth item gets no image.
    const HTREEITEM second = tree.InsertPathItems({"a", "b", "c", "d", "f"}, 8, -1, 0, 0);
    int image = 0;
    int selected = 0;
    EXPECT_FALSE(tree.GetItemImage(second, image, selected));
    EXPECT_EQ(tree.GetParentItem(second), tree.GetParentItem(first));

    // The same path again: a second leaf under the same parents.
    const HTREEITEM again = tree.InsertPathItems({"a", "b", "c", "d", "e"}, 9, -1, 0, 0);
    EXPECT_NE(again, first);
    EXPECT_EQ(tree.GetParentItem(again), tree.GetParentItem(first));
    // Five items from the first path, then "f", then the second "e" make seven.
    EXPECT_EQ(tree.GetCount(), 7u);
    // Shared leaves reuse the item.
    tree.m_nLeafMode = -1;
    EXPECT_EQ(tree.InsertPathItems({"a", "b", "c", "d", "e"}, 10, -1, 0, 0), first);

    EXPECT_EQ(tree.GetItemPath(first, '/'), "a/b/c/d/e");
    EXPECT_EQ(tree.GetItemPathText(first), "a\\b\\c\\d\\e");
    EXPECT_EQ(tree.InsertPath("", '/', 0, -1, 0, 0), 0);
    EXPECT_EQ(tree.GetItemPath(tree.InsertPath("/x//y/", '/', 0, -1, 0, 0), '|'), "x|y");
}

TEST(AppTreeCtrl, ItemPathStopsAtTwelveTexts)
{
    CAppTreeCtrl tree;
    std::vector<std::string> texts;
    for (int i = 1; i <= 14; ++i)
        texts.push_back("L" + std::to_string(i));
    const HTREEITEM deepest = tree.InsertPathItems(texts, 0, -1, 0, 0);
    // Of fourteen levels the joined path keeps the deepest twelve, so L1 and L2 drop out; the
    // array keeps all fourteen, and levels count from 0.
    EXPECT_EQ(tree.GetItemPath(deepest, '/'), "L3/L4/L5/L6/L7/L8/L9/L10/L11/L12/L13/L14");
    EXPECT_EQ(tree.GetItemLevel(deepest), 13);
    std::vector<std::string> all;
    tree.GetItemPathArray(deepest, all);
    EXPECT_EQ(all.size(), 14u);
}

TEST(AppTreeCtrl, WalksFindsAndDeletes)
{
    CAppTreeCtrl tree;
    const HTREEITEM b1 = tree.InsertPathItems({"r", "b", "1"}, 1, -1, 0, 0);
    const HTREEITEM b2 = tree.InsertPathItems({"r", "b", "2"}, 2, -1, 0, 0);
    const HTREEITEM c1 = tree.InsertPathItems({"r", "c", "1"}, 2, -1, 0, 0);
    const HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ(tree.GetLastItem(TVI_ROOT), c1);
    // b2 is the last child of "b", so the next item in depth order is its parent's sibling "c";
    // the backward walk must undo that step.
    EXPECT_EQ(tree.GetNextItemDeep(b2), tree.GetParentItem(c1));
    EXPECT_EQ(tree.GetPrevItemDeep(tree.GetParentItem(c1)), b2);
    // The search starts at "b", whose data is 1. Going deep it meets b2 before "c", though "c"
    // holds 2 as well.
    EXPECT_EQ(tree.FindItemByData(tree.GetChildItem(root), 2, 1), b2);
    EXPECT_EQ(tree.FindItemByData(tree.GetChildItem(root), 1, 0), tree.GetParentItem(b1));
    EXPECT_EQ(tree.FindItemByData(tree.GetChildItem(root), 3, 1), 0);
    tree.ExpandAll(TVI_ROOT);
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
    ASSERT_TRUE(tree.SelectItem(b1));
    ASSERT_TRUE(tree.DeleteItem(tree.GetParentItem(b1)));
    EXPECT_FALSE(tree.IsItem(b1));
    EXPECT_FALSE(tree.IsItem(b2));
    EXPECT_EQ(tree.GetSelectedItem(), 0);
    // Six items less "b" and its two children leave three; the selection stood inside the deleted
    // branch and falls back to 0.
    EXPECT_EQ(tree.GetCount(), 3u);
}

// A drag below the tree scrolls it: every third tick just below, every tick far below.
TEST(AppTreeCtrl, DragNearTheEdgeScrollsOnEveryThirdTick)
{
    CAppTreeCtrl tree;
    // At 16 pixels a row the window shows four rows, and 41 items leave plenty to scroll.
    ASSERT_TRUE(tree.Create(nullptr, RECT{0, 0, 100, 64}));
    for (int i = 0; i < 40; ++i)
        tree.InsertPathItems({"r", "i" + std::to_string(i)}, i, -1, 0, 0);
    tree.ExpandAll(TVI_ROOT);
    tree.m_bDragging = 1;
    tree.SetLastCursor(POINT{10, 64 + 3});
    std::vector<int> positions;
    for (int tick = 0; tick < 6; ++tick) {
        tree.OnTimer(1);
        positions.push_back(tree.GetScrollPos());
    }
    // Three pixels below the edge only ticks 3 and 6 move a row; thirty pixels below, both further
    // ticks do, giving 4.
    EXPECT_EQ(positions, (std::vector<int>{0, 0, 1, 1, 1, 2}));
    tree.SetLastCursor(POINT{10, 64 + 30});
    tree.OnTimer(1);
    tree.OnTimer(1);
    EXPECT_EQ(tree.GetScrollPos(), 4);
    tree.SetLastCursor(POINT{10, 20});
    tree.OnTimer(1);
    EXPECT_EQ(tree.GetScrollPos(), 4);
    tree.m_bDragging = 0;
}

} // namespace
