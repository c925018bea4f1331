/*
 * Checks the diagnostic text builders against small inputs whose output can be worked out by hand.
 * The dump and chunk tests compare finished lines, including the tabs that separate the columns.
 * The settings test builds a group on the stack, lists it, then reads and changes the same
 * settings through the item data from that listing. The flag word test goes from word to bits and
 * back.
 */
#include "storage/DiagnosticText.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/TestRegistry.h"
#include "storage/Crc.h"
#include "storage/DataChunk.h"
#include "storage/ProfileSetting.h"

TEST(HexDump, LinesOf16BytesWithChecksums)
{
    // 17 bytes need one full line and one line with a single byte; the total makes three.
    std::vector<uint8_t> bytes(17, 0);
    bytes[0] = 'A';
    bytes[1] = 1;
    bytes[2] = 200;
    const std::vector<std::string> lines = HexDumpLines(bytes.data(), bytes.size());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("00000000: \t41\t01\tC8\t00", 0), 0u) << lines[0];
    // The dash stands between the eighth and the ninth byte.
    EXPECT_NE(lines[0].find("\t00-00\t"), std::string::npos);
    // The text column: the byte itself, a space for 0, a dot below 32 and above 124.
    EXPECT_NE(lines[0].find(" \tA..             \t\t("), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("00000010: \t00", 0), 0u);
    EXPECT_EQ(lines[2].rfind("Total CRC: ", 0), 0u);
    EXPECT_TRUE(HexDumpLines(bytes.data(), 0).empty());
    EXPECT_TRUE(HexDumpLines(nullptr, 5).empty());
}

// The dump of a chunk of megabytes lists its first 64 KB, says how much is left out and sums
// the whole.
TEST(HexDump, ALargeBufferShowsItsFirstLinesAndTheTotalOfAll)
{
    std::vector<uint8_t> bytes(1u << 20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    const std::vector<std::string> lines = HexDumpLines(bytes.data(), bytes.size());
    // 65536 / 16 = 4096 dump lines, plus the line about the rest and the total.
    ASSERT_EQ(lines.size(), kMostHexDumpBytes / 16 + 2);
    EXPECT_EQ(lines[kMostHexDumpBytes / 16 - 1].rfind("0000FFF0: ", 0), 0u);
    // 1048576 - 65536 = 983040.
    EXPECT_EQ(lines[kMostHexDumpBytes / 16], "00010000: 983040 more bytes not shown");
    // Feeding the bytes singly, each result being the next start value, must match the one call
    // over the whole buffer.
    uint32_t total = 0xFFFFFFFFu;
    for (uint8_t b : bytes)
        total = Crc32(&b, 1, total);
    char expected[32];
    std::snprintf(expected, sizeof expected, "Total CRC: %08X", total);
    EXPECT_EQ(lines.back(), expected);
}

TEST(ChunkList, OneLinePerVariable)
{
    CDataChunk chunk;
    chunk.SetName("IMAGE");
    chunk.SetInt(0, 12);
    chunk.SetString(25, "Logo.GIF");
    chunk.SetDouble(9, 1.5);
    const std::vector<std::string> lines = ChunkListLines(chunk);
    ASSERT_EQ(lines.size(), 3u);
    // The lines follow the order in which the variables were set (0, 25, 9), not the order of
    // their ids. Id 9 shows the fallback, its type name.
    EXPECT_EQ(lines[0], "0\tXPOS\t0\t12");
    EXPECT_EQ(lines[1], "25\tMEDIA\t0\t\"Logo.GIF\"");
    EXPECT_EQ(lines[2], "9\tDOUBLE\t0\t1.5");
}

TEST(RegistryDebug, ListsSettingsAndMasksPasswords)
{
    // Declared first and so destroyed last, after the group and the settings.
    corvanta::testing::TemporaryRegistry registry;
    CProfileGroup group;
    // The settings are local variables, so the group must not own them.
    group.m_bOwnsItems = FALSE;
    CProfileInt size(12, "Size", "Editor", 7);
    CProfileString name("Ann", "Name", "Scoring", 7);
    CProfileString password("secret", "Password", "Scoring", 7);
    CProfileString ftp("hidden", "FtpPassword", "DistribWiz", 7);
    group.AddInt(&size);
    group.AddString(&name);
    group.AddString(&password);
    group.AddString(&ftp);
    const std::vector<RegistryDebugLine> lines = RegistryDebugLines(group);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "[Editor] Size = 12");
    EXPECT_EQ(lines[0].data, 0);
    EXPECT_EQ(lines[1].text, "[Scoring] Name = Ann");
    EXPECT_EQ(lines[1].data, 32768);
    EXPECT_EQ(lines[2].text, "[Scoring] Password = ********");
    EXPECT_EQ(lines[3].text, "[DistribWiz] FtpPassword = ********");
    // Position 1 of the strings is the password, hence empty; integer position 5 is past the end
    // of a list of one.
    EXPECT_EQ(RegistryDebugValue(group, 32769), "");
    EXPECT_EQ(RegistryDebugValue(group, 32768), "Ann");
    EXPECT_EQ(RegistryDebugValue(group, 0), "12");
    EXPECT_EQ(RegistryDebugValue(group, 5), "");

    // Modify still sets a password.
    EXPECT_TRUE(ModifyRegistrySetting(group, 32769, "new"));
    EXPECT_EQ(password.GetValue(), "new");
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"42abc", true, 42}, {"abc", true, 0}, {"", true, 0}, {" -7", true, -7}, {"4294967296", false, 0}};
    for (const auto& c : cases) {
        // Reset before each case, so a refused text shows as an unchanged 99 and an accepted "abc"
        // as 0.
        size = 99;
        EXPECT_EQ(ModifyRegistrySetting(group, 0, c.text), c.ok) << c.text;
        EXPECT_EQ(size.GetValue(), c.ok ? c.value : 99) << c.text;
    }
    EXPECT_TRUE(ModifyRegistrySetting(group, 32768, std::string(300, 'x')));
    EXPECT_EQ(name.GetValue().size(), 255u);
    // 32800 is string position 32, but the group holds three strings.
    EXPECT_FALSE(ModifyRegistrySetting(group, 32800, "x"));
}

TEST(FlagWord, BitsThirtyOneToSixteen)
{
    // Bits 31 and 16 are the first and the last of the sixteen entries.
    const std::vector<bool> bits = FlagWordBits(0x80010000u);
    ASSERT_EQ(bits.size(), 16u);
    EXPECT_TRUE(bits[0]);
    EXPECT_TRUE(bits[15]);
    EXPECT_EQ(FlagWordFromBits(FlagWordBits(0x8001FFFFu)), 0x80010000u);
    EXPECT_EQ(FlagWordText(0x80010000u), "0x80010000");
    uint32_t word = 0;
    EXPECT_TRUE(ParseFlagWordText("0x0000ABCD", word));
    EXPECT_EQ(word, 0xABCDu);
    EXPECT_FALSE(ParseFlagWordText("zz", word));
    EXPECT_EQ(NewFeaturePaths().size(), 16u);
}
