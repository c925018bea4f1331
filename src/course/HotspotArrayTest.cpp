/*
 * Builds small square hotspots, adds them to a CHotspotArray, writes the array with WriteFlat and
 * reads the image into a second array with ReadFlat. The image opens with three little-endian
 * 32-bit words, total size, hotspot count and next id, which the tests read or overwrite directly.
 * Ids are drawn from m_nNextId, so the expected numbers depend on the order of the calls and on
 * the counter that an earlier ReadFlat restored. The damage tests record messages while they read
 * and then check how many hotspots survived.
 */
#include "course/HotspotArray.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ByteOrder.h"
#include "platform/MessageSink.h"

namespace {

// The sides are 10 long, so squares placed 20 apart do not overlap: Square(20) covers 20 to 30 and
// holds the point 25,25 but not 5,5.
CPointArray Square(int at)
{
    CPointArray s;
    s.Add({at, at});
    s.Add({at + 10, at});
    s.Add({at + 10, at + 10});
    s.Add({at, at + 10});
    return s;
}

} // namespace

TEST(HotspotArrayTest, EmptyArrayWritesTwelveBytes)
{
    CHotspotArray array;
    array.m_nNextId = 5;
    std::vector<uint8_t> image = array.WriteFlat();
    ASSERT_EQ(image.size(), 12u);
    EXPECT_EQ(array.GetFlatSize(), 12u);
    EXPECT_EQ(platform::ReadLittleEndian32(image.data()), 12u);
    EXPECT_EQ(platform::ReadLittleEndian32(image.data() + 4), 0u);
    EXPECT_EQ(platform::ReadLittleEndian32(image.data() + 8), 5u);
    CHotspotArray back;
    EXPECT_TRUE(back.ReadFlat(image.data(), image.size()));
    EXPECT_EQ(back.GetSize(), 0);
    EXPECT_EQ(back.m_nNextId, 5);
}

TEST(HotspotArrayTest, IdsContinueAfterARemoval)
{
    CHotspotArray array;
    for (int i = 0; i < 3; ++i) {
        CPointArray h = Square(i * 20);
        // Add returns the index and also sets the id in the caller's own object. The two agree
        // here only because the array starts empty with its counter at 0.
        EXPECT_EQ(array.Add(h), i);
        EXPECT_EQ(h.m_nId, i);
    }
    // Removing id 1 does not free it: the next hotspot lands at index 2 with id 3.
    array.RemoveAt(1);
    CPointArray h = Square(100);
    array.Add(h);
    ASSERT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.GetAt(0)->m_nId, 0);
    EXPECT_EQ(array.GetAt(1)->m_nId, 2);
    EXPECT_EQ(array.GetAt(2)->m_nId, 3);
}

TEST(HotspotArrayTest, FlatImageRoundTripsWithLargeCounters)
{
    CHotspotArray array;
    // A counter above 255 shows that the whole number is stored: kept in one byte, 303 would come
    // back as 47.
    array.m_nNextId = 300;
    for (int i = 0; i < 3; ++i) {
        CPointArray h = Square(i * 20);
        // The middle hotspot gets no media name, so the list checked at the end must skip it and
        // hold two names for three hotspots.
        h.m_action.m_strMediaName = i == 1 ? "" : "clip" + std::to_string(i) + ".wav";
        array.Add(h);
    }
    std::vector<uint8_t> image = array.WriteFlat();
    EXPECT_EQ(image.size(), array.GetFlatSize());
    EXPECT_EQ(platform::ReadLittleEndian32(image.data()), image.size());
    CHotspotArray back;
    ASSERT_TRUE(back.ReadFlat(image.data(), image.size()));
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(back.m_nNextId, 303);
    EXPECT_EQ(back.GetAt(2)->m_nId, 302);
    EXPECT_EQ(back.GetAt(1)->HitTest({25, 25}), 1);
    EXPECT_EQ(back.GetAt(1)->HitTest({5, 5}), 0);
    EXPECT_EQ(back.GetActionMediaNames(), (std::vector<std::string>{"clip0.wav", "clip2.wav"}));
}

TEST(HotspotArrayTest, IdsGoOnFromTheSmallestPastTheLargest)
{
    CHotspotArray stored;
    // The largest id still has to be handed out. After it the counter continues at INT32_MIN, and
    // after the second Add it stands one higher, which is 0x80000001 in the image.
    stored.m_nNextId = INT32_MAX;
    std::vector<uint8_t> image = stored.WriteFlat();
    CHotspotArray array;
    ASSERT_TRUE(array.ReadFlat(image.data(), image.size()));
    ASSERT_EQ(array.m_nNextId, INT32_MAX);
    CPointArray first = Square(0);
    array.Add(first);
    EXPECT_EQ(first.m_nId, INT32_MAX);
    CPointArray second = Square(20);
    array.Add(second);
    EXPECT_EQ(second.m_nId, INT32_MIN);
    image = array.WriteFlat();
    EXPECT_EQ(platform::ReadLittleEndian32(image.data() + 8), 0x80000001u);
}

TEST(HotspotArrayTest, TruncatedFlatImageIsReportedAndKeepsWhatItHolds)
{
    CHotspotArray array;
    for (int i = 0; i < 2; ++i) {
        CPointArray h = Square(i * 20);
        array.Add(h);
    }
    std::vector<uint8_t> image = array.WriteFlat();
    // Cutting three bytes off the end damages the second hotspot only, so the first is still kept.
    image.resize(image.size() - 3);
    platform::ScopedMessageRecorder messages;
    CHotspotArray back;
    EXPECT_FALSE(back.ReadFlat(image.data(), image.size()));
    EXPECT_EQ(back.GetSize(), 1);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, kHotspotsDamagedMessage);

    // A count far beyond the records.
    std::vector<uint8_t> counted = array.WriteFlat();
    platform::WriteLittleEndian32(counted.data() + 4, 0xFFFFFFFF);
    EXPECT_FALSE(back.ReadFlat(counted.data(), counted.size()));
    // The array held one hotspot from the read before. A size of 2 rather than 3 shows that
    // reading replaces the contents instead of appending to them.
    EXPECT_EQ(back.GetSize(), 2);
    // With no data at all the read fails and the two hotspots already held stay.
    EXPECT_FALSE(back.ReadFlat(nullptr, 0));
    EXPECT_EQ(back.GetSize(), 2);
}

TEST(HotspotArrayTest, HotspotWhoseActionDoesNotReadIsReportedAndTheOthersKept)
{
    CHotspotArray array;
    for (int i = 0; i < 2; ++i) {
        CPointArray h = Square(i * 20);
        array.Add(h);
    }
    std::vector<uint8_t> image = array.WriteFlat();
    // The first hotspot's action chunk begins after its 20 fixed bytes and 4 vertices.
    for (size_t i = 12 + 20 + 4 * 8; i < 12 + 20 + 4 * 8 + 8; ++i)
        image[i] = 0xEE;
    platform::ScopedMessageRecorder messages;
    CHotspotArray back;
    EXPECT_FALSE(back.ReadFlat(image.data(), image.size()));
    ASSERT_EQ(back.GetSize(), 2);
    // A damaged action does not cost the hotspot its four vertices, and the second hotspot is
    // still read from its right place.
    EXPECT_EQ(back.GetAt(0)->GetSize(), 4);
    EXPECT_EQ(back.GetAt(1)->HitTest(POINT{25, 25}), 1);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, kHotspotsDamagedMessage);
}

TEST(HotspotArrayTest, CopyTakesNextIdAndIndependentHotspots)
{
    CHotspotArray a;
    CPointArray h = Square(0);
    a.Add(h);
    // One Add leaves the counter at 1, so 7 can reach the copy only by being copied, not by being
    // worked out from the ids.
    a.m_nNextId = 7;
    CHotspotArray b;
    b.Copy(a);
    EXPECT_EQ(b.m_nNextId, 7);
    ASSERT_EQ(b.GetSize(), 1);
    b.GetAt(0)->SetAt(0, POINT{99, 99});
    EXPECT_EQ(a.GetAt(0)->GetAt(0).x, 0);
}

TEST(HotspotArrayTest, InsertAtStoresDistinctCopiesWithNewIds)
{
    // The recorder is in place before the first Add, so the count below covers every call made up
    // to that check.
    platform::ScopedMessageRecorder messages;
    CHotspotArray array;
    CPointArray h = Square(0);
    array.Add(h);
    // A count of 2 stores two separate objects with ids 1 and 2, and the hotspot with id 0 moves
    // up to index 2.
    array.InsertAt(0, Square(50), 2);
    ASSERT_EQ(array.GetSize(), 3);
    EXPECT_NE(array.GetAt(0), array.GetAt(1));
    EXPECT_EQ(array.GetAt(0)->m_nId, 1);
    EXPECT_EQ(array.GetAt(1)->m_nId, 2);
    EXPECT_EQ(array.GetAt(2)->m_nId, 0);
    EXPECT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Last().id, 29001u);
    array.RemoveAll();
    EXPECT_EQ(array.GetSize(), 0);
}
