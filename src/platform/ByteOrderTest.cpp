/*
 * Checks that ByteWriter and ByteReader agree on byte order and field sizes, and that reads beyond
 * the data fail without moving the reader.
 */
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ByteOrder, ReadsAndWritesLittleEndian)
{
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    w.Write16(0x1234);
    w.Write32(0xDEADBEEF);
    w.WriteDouble(2.5);
    w.WriteFixedString("AB", 4);
    ASSERT_EQ(bytes.size(), 2u + 4 + 8 + 4);
    EXPECT_EQ(bytes[0], 0x34);
    // The 32-bit value starts at offset 2, after the 16-bit one, with its lowest byte.
    EXPECT_EQ(bytes[2], 0xEF);

    ByteReader r(bytes);
    uint16_t a;
    uint32_t b;
    double d;
    std::string s;
    ASSERT_TRUE(r.Read16(a) && r.Read32(b) && r.ReadDouble(d) && r.ReadFixedString(s, 4));
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(b, 0xDEADBEEFu);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(s, "AB");
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteOrder, ReadPastEndFailsAndKeepsPosition)
{
    const uint8_t bytes[3] = {1, 2, 3};
    ByteReader r(bytes, sizeof bytes);
    uint16_t a;
    uint32_t b;
    ASSERT_TRUE(r.Read16(a));
    EXPECT_FALSE(r.Read32(b));
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.Position(), 2u);
    // One byte is left at position 2, so skipping two fails; Seek(4) lies beyond the size of 3.
    EXPECT_FALSE(r.Skip(2));
    EXPECT_FALSE(r.Seek(4));
}

TEST(ByteOrder, FixedStringIsCutWithRoomForItsNul)
{
    std::vector<uint8_t> bytes;
    ByteWriter(bytes).WriteFixedString("ABCDEF", 4);
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(bytes[3], 0);
}
