#include <gtest/gtest.h>

#include "app/StretchLayout.h"

namespace {

int g_edit, g_combo, g_button;

struct StretchLayoutTest : ::testing::Test {
    StretchLayoutTest()
        : layout(CStretchLayout::Page{
              [this] { return client; },
              [] {
                  return std::vector<ChildRecord>{ChildRecord{RECT{10, 20, 110, 60}, &g_edit},
                                                  FixedHeightRecord(RECT{10, 70, 90, 91}, &g_combo),
                                                  ChildRecord{RECT{0, 0, 200, 100}, &g_button}};
              },
              [this](const std::vector<ChildPlacement>& placements) { placed.push_back(placements); }})
    {
    }
    SIZE client{200, 100};
    std::vector<std::vector<ChildPlacement>> placed;
    CStretchLayout layout;
};

TEST_F(StretchLayoutTest, DoublingTheWidthDoublesEveryChildAndTheComboKeepsItsHeight)
{
    layout.ResizeTo(200, 100); // records at the design size
    ASSERT_TRUE(placed.empty());
    ASSERT_EQ(layout.m_layout.size(), 4u);
    EXPECT_EQ(layout.m_layout[0].rect.right, 200);
    EXPECT_EQ(layout.m_layout[2].rect.bottom, -21);

    layout.ResizeTo(400, 200);
    ASSERT_EQ(placed.size(), 1u);
    const auto& p = placed[0];
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].window, &g_edit);
    EXPECT_EQ((std::vector<int>{p[0].x, p[0].y, p[0].cx, p[0].cy}), (std::vector<int>{20, 40, 200, 80}));
    EXPECT_EQ((std::vector<int>{p[1].x, p[1].y, p[1].cx, p[1].cy}), (std::vector<int>{20, 140, 160, 21}));
    EXPECT_EQ((std::vector<int>{p[2].x, p[2].y, p[2].cx, p[2].cy}), (std::vector<int>{0, 0, 400, 200}));

    // Integer division after the product, as the controls land on whole pixels.
    layout.ResizeTo(333, 100);
    EXPECT_EQ(placed[1][0].x, 16); // 333 * 10 / 200
    EXPECT_EQ(placed[1][0].cx, 167); // 183 - 16
}

TEST_F(StretchLayoutTest, AnEmptyPageRecordsItsSizeAgainAtTheNextResize)
{
    client = SIZE{0, 0};
    layout.ResizeTo(300, 150);
    EXPECT_EQ(layout.m_sizeRecorded.cx, 0);
    EXPECT_TRUE(placed.empty());
    client = SIZE{200, 100};
    layout.ResizeTo(400, 200); // records again, moves nothing
    EXPECT_EQ(layout.m_sizeRecorded.cx, 200);
    EXPECT_TRUE(placed.empty());
    layout.ResizeTo(400, 200);
    EXPECT_EQ(placed.size(), 1u);
}

TEST(StretchChildren, NothingWithoutALayoutOrASize)
{
    const std::vector<ChildRecord> records{ChildRecord{RECT{0, 0, 10, 10}, nullptr},
                                           ChildRecord{RECT{1, 1, 5, 5}, nullptr}};
    EXPECT_TRUE(StretchChildren({}, SIZE{10, 10}, 20, 20).empty());
    EXPECT_TRUE(StretchChildren(records, SIZE{10, 10}, 0, 20).empty());
    EXPECT_TRUE(StretchChildren(records, SIZE{10, 10}, 20, 0).empty());
    EXPECT_TRUE(StretchChildren(records, SIZE{0, 10}, 20, 20).empty());
    EXPECT_EQ(StretchChildren(records, SIZE{10, 10}, 20, 20).size(), 1u);
}

} // namespace
