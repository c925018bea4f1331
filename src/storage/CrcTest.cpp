#include "storage/Crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

TEST(Crc32, KnownVectorFromAllOnesIsTheComplementOfTheCommonCheck)
{
    EXPECT_EQ(Crc32("123456789", 9, 0xFFFFFFFFu), 0x340BC6D9u);
    EXPECT_EQ(Crc32String("123456789"), 0x340BC6D9u);
}

TEST(Crc32, NoBytesReturnTheStartValue)
{
    EXPECT_EQ(Crc32(nullptr, 0, 0x12345678u), 0x12345678u);
    EXPECT_EQ(Crc32String(""), 0xFFFFFFFFu);
}

TEST(Crc32, ChainedCallsEqualOneCall)
{
    const char* text = "The quick brown fox jumps over the lazy dog";
    uint32_t whole = Crc32(text, 43, 0xFFFFFFFFu);
    uint32_t chained = Crc32(text + 10, 33, Crc32(text, 10, 0xFFFFFFFFu));
    EXPECT_EQ(chained, whole);
}

TEST(Crc32, MatchesTheTableWalkForAnyStartValue)
{
    // The plain byte-wise table walk, as the format defines it.
    auto reference = [](const std::vector<uint8_t>& bytes, uint32_t crc) {
        for (uint8_t b : bytes) {
            uint32_t entry = (crc ^ b) & 0xFF;
            for (int i = 0; i < 8; ++i)
                entry = (entry & 1) ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
            crc = (crc >> 8) ^ entry;
        }
        return crc;
    };
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    for (uint32_t start : {0u, 0xFFFFFFFFu, 0x0000FFFFu, 0xDEADBEEFu})
        EXPECT_EQ(Crc32(bytes.data(), bytes.size(), start), reference(bytes, start)) << start;
}

TEST(Crc16, KnownVectorsAndTheOneChangedTableEntry)
{
    EXPECT_EQ(Crc16("123456789", 9), 0xBB3D);
    const uint8_t at = 0x40;
    EXPECT_EQ(Crc16(&at, 1), 0x0001);
    EXPECT_EQ(Crc16Table()[1], 0xC0C1);
    EXPECT_EQ(Crc16Table()[64], 0x0001);
}

TEST(Crc16, StringFormStartsFromTheCallersValue)
{
    EXPECT_EQ(Crc16String(0, "123456789"), 0xBB3D);
    EXPECT_EQ(Crc16String(0, ""), 0);
    uint16_t first = Crc16String(0, "1234");
    EXPECT_EQ(Crc16String(first, "56789"), 0xBB3D);
}
