/*
 * Drives the thumbnail list and its picture pool without a window. The fixture installs a loader
 * that counts loads by path and fails for paths containing "bad", so a test can tell a pooled
 * picture from one loaded again. Painting tests add items, ask for a paint and then check the
 * returned plans, the pool's slots and the load counts. The pool test calls the pool directly and
 * has to give it a parent first.
 */
#include "course/templates/TemplateList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// A picture that only remembers it was made; "bad" paths cannot be loaded.
class FakePicture : public CListPicture {
public:
    void Draw(platform::Canvas&, const RECT&) override {}
};

class TemplateListTest : public ::testing::Test {
protected:
    TemplateListTest()
    {
        m_list.Pool().SetLoader([this](const std::string& path) -> std::unique_ptr<CListPicture> {
            // Counted before the failure check, so attempts on unloadable pictures show up in
            // m_loads as well.
            ++m_loads[path];
            if (path.find("bad") != std::string::npos)
                return nullptr;
            return std::make_unique<FakePicture>();
        });
        // Same width as the client rectangle in the paints below. Four columns of 197 pixels take
        // 788 of it; a fifth would need 985.
        m_list.SetClientWidth(800);
    }

    // A whole paint: the first after a size change only sets the spacing.
    std::vector<TemplateListItemDrawing> Paint(int scrollY = 0, int height = 600)
    {
        std::vector<TemplateListItemDrawing> drawn;
        // The retry fills the same vector. When no spacing is pending the first call already
        // draws, so a later call of this helper paints once.
        if (m_list.Paint(POINT{0, scrollY}, RECT{0, 0, 800, height}, true, false, drawn) == CTemplateList::kSpacingSet)
            m_list.Paint(POINT{0, scrollY}, RECT{0, 0, 800, height}, true, false, drawn);
        return drawn;
    }

    CTemplateList m_list;
    // Declared after m_list and so destroyed before it: the loader, which counts in here, must not
    // run while the list is being torn down.
    std::map<std::string, int> m_loads;
};

TEST_F(TemplateListTest, ItemsWithOnePictureShareItsPathUntilTheLastGoes)
{
    EXPECT_EQ(m_list.AddItem("/t/a.bmp", "A", 0), 0);
    EXPECT_EQ(m_list.AddItem("/t/a.bmp", "A again", 1), 1);
    EXPECT_EQ(m_list.AddItem("/t/b.bmp", "B", 2), 2);
    EXPECT_EQ(m_list.PathList(), (std::vector<std::string>{"/t/a.bmp", "/t/b.bmp"}));

    EXPECT_TRUE(m_list.DeleteItem(0));
    EXPECT_EQ(m_list.PathList(), (std::vector<std::string>{"/t/a.bmp", "/t/b.bmp"}));
    // Deleting item 0 moved the second item down to index 0, and it still finds the shared path
    // and its own template 1.
    EXPECT_EQ(m_list.GetItemPath(0), "/t/a.bmp");
    EXPECT_EQ(m_list.GetItemTemplate(0), 1);
    // This removes the last item that uses a.bmp, so the path leaves the list with it.
    EXPECT_TRUE(m_list.DeleteItem(0));
    EXPECT_EQ(m_list.PathList(), (std::vector<std::string>{"/t/b.bmp"}));
    EXPECT_EQ(m_list.GetItemPath(0), "/t/b.bmp") << "the remaining item keeps its path";

    EXPECT_FALSE(m_list.DeleteItem(1));
    EXPECT_EQ(m_list.GetItemTemplate(1), -1);
    EXPECT_EQ(m_list.GetItemTemplate(-1), -1);
    EXPECT_TRUE(m_list.DeleteAllItems());
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_TRUE(m_list.PathList().empty());
}

TEST_F(TemplateListTest, FirstPaintAfterASizeChangeOnlySetsTheSpacing)
{
    m_list.AddItem("/t/a.bmp", "A", 0);
    m_list.SetImageSize(165, 124, 32, 32);
    std::vector<TemplateListItemDrawing> drawn;
    EXPECT_EQ(m_list.Paint(POINT{}, RECT{0, 0, 800, 600}, true, false, drawn), CTemplateList::kSpacingSet);
    EXPECT_TRUE(drawn.empty());
    // Spacing is picture plus gap: 165 + 32 = 197 across and 124 + 32 = 156 down.
    EXPECT_EQ(m_list.GetIconSpacing().cx, 197);
    EXPECT_EQ(m_list.GetIconSpacing().cy, 156);
    EXPECT_EQ(m_list.Paint(POINT{}, RECT{0, 0, 800, 600}, true, false, drawn), CTemplateList::kDrawn);
    ASSERT_EQ(drawn.size(), 1u);

    m_list.HoldPainting(true);
    // The vector still holds the plan of the paint before, so this also shows that a held paint
    // empties it.
    EXPECT_EQ(m_list.Paint(POINT{}, RECT{0, 0, 800, 600}, true, false, drawn), CTemplateList::kHeld);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(TemplateListTest, PicturesAreCentredAtTheItemsTopWithTheCaptionUnderThem)
{
    m_list.SetImageSize(165, 124, 32, 32);
    for (int i = 0; i < 6; ++i)
        m_list.AddItem("/t/p" + std::to_string(i) + ".bmp", "Item", i);
    m_list.SelectItem(1);
    const auto drawn = Paint();
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(m_list.GetColumns(), 4);
    const TemplateListItemDrawing& second = drawn[1];
    // The picture width plus kItemInset on both sides: 165 + 2 * 8 = 181.
    EXPECT_EQ(second.item.right - second.item.left, 181);
    EXPECT_EQ(second.picture.left, second.item.left + 8);
    EXPECT_EQ(second.picture.right - second.picture.left, 165);
    EXPECT_EQ(second.picture.top, second.item.top);
    EXPECT_EQ(second.picture.bottom - second.picture.top, 124);
    EXPECT_EQ(second.caption.left, second.picture.left);
    EXPECT_EQ(second.caption.right, second.picture.right);
    EXPECT_GE(second.caption.top, second.picture.bottom);
    EXPECT_TRUE(second.highlighted);
    EXPECT_TRUE(second.focused);
    EXPECT_FALSE(drawn[0].highlighted);
    ASSERT_NE(second.image, nullptr);
    EXPECT_TRUE(second.image->IsShown());
    EXPECT_EQ(second.image->GetRect().left, second.picture.left);
    // Items 0 to 3 fill the four columns, so item 4 lies one vertical spacing below item 0.
    EXPECT_EQ(drawn[4].item.top - drawn[0].item.top, 156) << "the fifth item starts the second row";

    // Without the focus the selection shows only when the control shows it always.
    std::vector<TemplateListItemDrawing> unfocused;
    // The list is painted directly here because the helper passes hasFocus as true; the spacing
    // was already set by the first Paint().
    m_list.Paint(POINT{}, RECT{0, 0, 800, 600}, false, false, unfocused);
    EXPECT_FALSE(unfocused[1].highlighted);
    m_list.Paint(POINT{}, RECT{0, 0, 800, 600}, false, true, unfocused);
    EXPECT_TRUE(unfocused[1].highlighted);
}

TEST_F(TemplateListTest, ItemsOutsideTheClientAreaHideTheirPicturesAndKeepThem)
{
    m_list.SetImageSize(165, 124, 32, 32);
    for (int i = 0; i < 12; ++i)
        m_list.AddItem("/t/p" + std::to_string(i) + ".bmp", "Item", i);
    auto drawn = Paint(0, 150);
    // The second row begins 156 pixels below the first, just outside a client area 150 high.
    ASSERT_EQ(drawn.size(), 4u) << "only the first row meets 150 pixels";
    CListPicture* first = drawn[0].image;
    ASSERT_NE(first, nullptr);

    // Twelve items make three rows starting 156 apart, so at a scroll of 400 the first two rows
    // are above the client area and items 8 to 11 remain.
    drawn = Paint(400, 150);
    for (const auto& item : drawn)
        EXPECT_GE(item.index, 8);
    EXPECT_FALSE(first->IsShown()) << "scrolled away";
    drawn = Paint(0, 150);
    // The same pointer proves that the picture was hidden and kept in the pool, not made again.
    EXPECT_EQ(drawn[0].image, first);
    EXPECT_EQ(m_loads["/t/p0.bmp"], 1) << "scrolling back shows the picture without loading it again";
}

TEST_F(TemplateListTest, AnUnloadablePictureLeavesCaptionAndBackground)
{
    m_list.SetImageSize(165, 124, 32, 32);
    m_list.AddItem("/t/bad.bmp", "Broken", 0);
    const auto drawn = Paint();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].image, nullptr);
    EXPECT_EQ(drawn[0].text, "Broken");
    Paint();
    EXPECT_EQ(m_loads["/t/bad.bmp"], 1) << "a picture that failed is not read again on every paint";
}

TEST_F(TemplateListTest, PoolKeepsAHundredPicturesAndLetsTheOldestGo)
{
    CListImagePool& pool = m_list.Pool();
    EXPECT_EQ(pool.GetImage("/t/x.bmp", 0), nullptr) << "no parent yet";
    // The pool takes the parent as an untyped pointer; the fixture's address serves as a non-null
    // one.
    pool.SetParent(this);
    // A set, so a picture handed out twice would leave fewer than 100 entries.
    std::set<CListPicture*> made;
    for (int i = 0; i < 100; ++i)
        made.insert(pool.GetImage("/t/p" + std::to_string(i) + ".bmp", i));
    EXPECT_EQ(made.size(), 100u);
    EXPECT_EQ(pool.GetCount(), 100);
    EXPECT_FALSE(pool.GetSlot(0)->GetBackgroundPalette()) << "owner 0 takes the foreground palette";
    EXPECT_TRUE(pool.GetSlot(1)->GetBackgroundPalette());
    EXPECT_EQ(pool.GetImage("/t/p5.bmp", 5), pool.GetSlot(5)) << "path and owner find the same picture";
    EXPECT_NE(pool.GetImage("/t/p5.bmp", 6), pool.GetSlot(5)) << "another owner gets its own";

    // That was the 101st: the first slot's picture went.
    EXPECT_EQ(pool.GetCount(), 100);
    // Slots stay in order of age: the others moved down by one, which puts owner 1 in slot 0 and
    // the newcomer, owner 6, in slot 99.
    EXPECT_EQ(pool.GetSlotOwner(0), 1);
    EXPECT_EQ(pool.GetSlotOwner(99), 6);
    pool.GetImage("/t/p0.bmp", 0);
    EXPECT_EQ(m_loads["/t/p0.bmp"], 2) << "the pushed-out picture is loaded anew";

    pool.HideForOwner(6);
    // Reloading p0 pushed out owner 1, so the slots now hold owners 2 to 99, then 6 and 0.
    // Removing owner 2 leaves 99 pictures with owner 3 in front; hiding owner 6 freed no slot.
    pool.RemoveForOwner(2);
    EXPECT_EQ(pool.GetCount(), 99);
    EXPECT_EQ(pool.GetSlotOwner(0), 3) << "the gap closes";
    pool.RemoveAll();
    EXPECT_EQ(pool.GetCount(), 0);
}

TEST_F(TemplateListTest, APaintOfMoreItemsThanThePoolHoldsDrawsOnlyPicturesStillPooled)
{
    m_list.SetImageSize(165, 124, 32, 32);
    for (int i = 0; i < 110; ++i)
        m_list.AddItem("/t/p" + std::to_string(i) + ".bmp", "Item", i);
    // At four columns 110 items need 28 rows, and 28 * 156 = 4368 pixels fit into 5000, so one
    // paint plans all of them.
    const auto drawn = Paint(0, 5000);
    ASSERT_EQ(drawn.size(), 110u);
    std::set<const CListPicture*> pooled;
    for (int slot = 0; slot < m_list.Pool().GetCount(); ++slot)
        pooled.insert(m_list.Pool().GetSlot(slot));
    int shown = 0;
    for (const auto& item : drawn) {
        // Items whose picture was pushed out during the same paint must carry null, since the
        // plan's pointer does not own the picture.
        if (!item.image)
            continue;
        EXPECT_TRUE(pooled.count(item.image)) << "item " << item.index << " keeps a picture the pool let go";
        shown += item.image->IsShown() ? 1 : 0;
    }
    EXPECT_EQ(shown, CListImagePool::kSlots);
}

TEST_F(TemplateListTest, DeletingAnItemDropsThePooledPicturesAndItsSelection)
{
    m_list.SetImageSize(165, 124, 32, 32);
    m_list.AddItem("/t/a.bmp", "A", 0);
    m_list.AddItem("/t/b.bmp", "B", 1);
    m_list.SelectItem(1);
    Paint();
    EXPECT_EQ(m_list.Pool().GetCount(), 2);
    EXPECT_EQ(m_list.GetSelectedItem(), 1);
    m_list.DeleteItem(0);
    // Deleting one item empties the whole pool, including the picture of the item that stays; that
    // is why b.bmp is loaded a second time below.
    EXPECT_EQ(m_list.Pool().GetCount(), 0);
    EXPECT_EQ(m_list.GetSelectedItem(), 0);
    EXPECT_EQ(m_list.GetFocusedItem(), 0);
    Paint();
    EXPECT_EQ(m_loads["/t/b.bmp"], 2);
    EXPECT_EQ(m_list.HitTest(POINT{20, 20}), 0);
    // x = 700 falls in the fourth column, which is empty now that one item is left.
    EXPECT_EQ(m_list.HitTest(POINT{700, 20}), -1);
}

} // namespace
