/*
 * Checks the polygon hotspot from three sides: hit testing at its borders, the array's growth and
 * ordering, and the flat image, both intact and damaged. Most image tests start from one small
 * triangle, whose three vertices put the action's size word at byte 40 and its chunk at byte 44;
 * the tests patch the image at those offsets.
 */
#include "course/PointArray.h"

#include <gtest/gtest.h>

#include "platform/ByteOrder.h"

namespace {

CPointArray Triangle()
{
    CPointArray t;
    t.Add({0, 0});
    t.Add({10, 0});
    t.Add({0, 10});
    return t;
}

} // namespace

// The triangle's slanted edge runs along x + y = 10. A point on the left edge counts as inside,
// while the row y = 10 is outside because each edge's range stops short of its larger y.
TEST(PointArrayTest, TriangleHitTestUsesTheHalfOpenRule)
{
    const CPointArray t = Triangle();
    struct Case {
        POINT p;
        int inside;
    };
    const Case cases[] = {
        {{1, 1}, 1},  {{6, 6}, 0},  {{0, 0}, 1}, {{0, 5}, 1}, {{0, 9}, 1},
        {{0, 10}, 0}, {{5, 10}, 0}, {{-1, 5}, 0}, {{4, 5}, 1}, {{11, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.HitTest(c.p), c.inside) << c.p.x << "," << c.p.y;
}

// With two vertices the loop walks the same edge once in each direction. For (1,4) the edge
// crosses at x = 4 both times, so the two flips cancel.
TEST(PointArrayTest, FewerThanThreeVerticesEncloseNothing)
{
    CPointArray p;
    EXPECT_EQ(p.HitTest({0, 0}), 0);
    p.Add({0, 0});
    p.Add({10, 10});
    for (POINT q : {POINT{0, 0}, POINT{5, 5}, POINT{1, 4}})
        EXPECT_EQ(p.HitTest(q), 0);
}

TEST(PointArrayTest, AutomaticGrowthStepIsAnEighthClampedTo4And1024)
{
    struct Case {
        int size;
        int added;
    };
    // 40 / 8 gives 5 directly, 16 / 8 = 2 is raised to 4, and 10000 / 8 = 1250 is lowered to 1024.
    // The first SetSize allocates exactly, so the single Add must grow.
    for (Case c : {Case{40, 5}, Case{16, 4}, Case{10000, 1024}}) {
        CPointArray p;
        p.SetSize(c.size);
        EXPECT_EQ(p.GetCapacity(), c.size);
        p.Add({1, 1});
        EXPECT_EQ(p.GetCapacity(), c.size + c.added) << c.size;
        EXPECT_EQ(p.GetSize(), c.size + 1);
        EXPECT_EQ(p.GetAt(c.size).x, 1);
    }
}

TEST(PointArrayTest, ArrayOperationsKeepOrder)
{
    CPointArray p;
    p.InsertAt(2, POINT{7, 7}, 2); // past the end: grows and fills
    ASSERT_EQ(p.GetSize(), 4);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[3].x, 7);
    // By their x values the vertices go from 0, 0, 7, 7 to 0, 5, 0, 7, 7; removing the first two
    // leaves 0, 7, 7.
    p.InsertAt(1, POINT{5, 5});
    EXPECT_EQ(p.GetSize(), 5);
    EXPECT_EQ(p[1].x, 5);
    EXPECT_EQ(p[4].x, 7);
    p.RemoveAt(0, 2);
    EXPECT_EQ(p.GetSize(), 3);
    EXPECT_EQ(p[0].x, 0);
    CPointArray q = Triangle();
    p.InsertAt(1, q);
    EXPECT_EQ(p.GetSize(), 6);
    EXPECT_EQ(p[2].x, 10);
    EXPECT_EQ(p.Append(q), 6);
    EXPECT_EQ(p.GetUpperBound(), 8);
    p.FreeExtra();
    EXPECT_EQ(p.GetCapacity(), 9);
    p.m_nId = 4;
    p.m_action.m_nCode = 5;
    p.Reset();
    EXPECT_EQ(p.GetSize(), 0);
    EXPECT_EQ(p.m_nId, 4);
    EXPECT_EQ(p.m_action.m_nCode, ACTION_DO_NOTHING);
}

TEST(PointArrayTest, FlatImageRoundTripsVerticesIdFlagsAndAction)
{
    CPointArray a = Triangle();
    a.m_nId = 42;
    a.m_dwFlags = HOTSPOT_RIGHT_BUTTON | HOTSPOT_DOUBLE_CLICK;
    a.m_action.m_nCode = 0;
    a.m_action.m_strJumpPageName = "Next";
    a.m_action.m_nJumpBookId = 3;
    std::vector<uint8_t> image = a.WriteFlat();
    ASSERT_EQ(image.size(), a.GetFlatSize());
    EXPECT_EQ(platform::ReadLittleEndian32(image.data()), image.size());
    EXPECT_EQ(platform::ReadLittleEndian32(image.data() + 4), 3u);
    // The chunk begins at 16 + 3 * 8 + 4 = 44, and its name lies four bytes into it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + 44 + 4), 6), "ACTION");

    CPointArray b;
    ASSERT_TRUE(b.ReadFlat(image.data(), image.size()));
    ASSERT_EQ(b.GetSize(), 3);
    EXPECT_EQ(b[1].x, 10);
    EXPECT_EQ(b[2].y, 10);
    EXPECT_EQ(b.m_nId, 42);
    EXPECT_EQ(b.m_dwFlags, HOTSPOT_RIGHT_BUTTON | HOTSPOT_DOUBLE_CLICK);
    EXPECT_EQ(b.m_action.m_nCode, 0);
    EXPECT_EQ(b.m_action.m_strJumpPageName, "Next");
    EXPECT_EQ(b.m_action.m_nJumpBookId, 3);
    EXPECT_TRUE(b.m_action.m_guid == a.m_action.m_guid);
}

// The export's course writer stores a hotspot that has no action with an action of no bytes.
TEST(PointArrayTest, FlatImageWithAnActionOfNoBytesReadsAsAHotspotThatDoesNothing)
{
    CPointArray a = Triangle();
    a.m_nId = 7;
    std::vector<uint8_t> image = a.WriteFlat();
    // Cutting at 44 drops the chunk but keeps its size word at 40, which must then be zeroed along
    // with correcting the total at 0.
    image.resize(44);
    platform::WriteLittleEndian32(image.data(), static_cast<uint32_t>(image.size()));
    platform::WriteLittleEndian32(image.data() + 40, 0);
    CPointArray b;
    ASSERT_TRUE(b.ReadFlat(image.data(), image.size()));
    EXPECT_EQ(b.GetSize(), 3);
    EXPECT_EQ(b.m_nId, 7);
    EXPECT_EQ(b.m_action.m_nCode, ACTION_DO_NOTHING);
}

TEST(PointArrayTest, DamagedFlatImagesAreRefusedWithoutReadingPastThem)
{
    CPointArray a = Triangle();
    std::vector<uint8_t> image = a.WriteFlat();
    CPointArray b;
    EXPECT_FALSE(b.ReadFlat(nullptr, 0));
    // Every cut of the image is refused.
    for (size_t cut = 0; cut < image.size(); ++cut) {
        // b is reused for each cut, which works because ReadFlat resets it first. Cuts from byte
        // 44 on leave the size word whole but promise more chunk bytes than remain.
        std::vector<uint8_t> part(image.begin(), image.begin() + static_cast<long>(cut));
        EXPECT_FALSE(b.ReadFlat(part.data(), part.size())) << cut;
    }
    // A vertex count beyond the data.
    std::vector<uint8_t> counted = image;
    // This is the largest positive 32-bit count, so the comparison with the remaining bytes
    // refuses it, not the sign test.
    platform::WriteLittleEndian32(counted.data() + 4, 0x7FFFFFFF);
    EXPECT_FALSE(b.ReadFlat(counted.data(), counted.size()));
    // An action chunk that is not a chunk keeps what was read and leaves the action idle.
    std::vector<uint8_t> broken = image;
    broken[44] = 'X';
    EXPECT_FALSE(b.ReadFlat(broken.data(), broken.size()));
    EXPECT_EQ(b.GetSize(), 3);
    EXPECT_EQ(b.m_action.m_nCode, ACTION_DO_NOTHING);
}
