/*
 * Takes one fixed CGuid through building from four words, text output, parsing and comparison, so
 * that a swapped word, half or byte shows up in the expected text. Created values have no text to
 * expect, so they are checked by their fixed bits and by being distinct.
 */
#include "storage/Guid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

CGuid Sample()
{
    CGuid guid;
    // The second word packs two fields, low half first: 0x66665555 prints as 5555-6666. The last
    // two words print low byte first, so 0x8899AABB becomes bbaa-9988.
    guid.SetParts(0x11223344, 0x66665555, 0x8899AABB, 0xCCDDEEFF);
    return guid;
}

TEST(Guid, UncreatedGuidIsAllZero)
{
    CGuid zero(FALSE);
    EXPECT_TRUE(zero == CGuid().SetParts(0, 0, 0, 0));
    EXPECT_EQ(zero.Format(), "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(CGuid(2) == zero) << "only the value 1 creates";
}

struct FormatCase {
    BOOL braces, spaces, underscores;
    const char* expected;
    // Lets a failing case print its expected text instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << c.expected; }
};

class GuidFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GuidFormat, FormatsFourWordValue)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(Sample().Format(c.braces, c.spaces, c.underscores), c.expected);
}

// The last row passes 2 for each flag and expects the plain form: only the value 1 switches an
// option on.
INSTANTIATE_TEST_SUITE_P(
    TextForms, GuidFormat,
    ::testing::Values(FormatCase{0, 0, 0, "11223344-5555-6666-bbaa-9988ffeeddcc"},
                      FormatCase{1, 1, 1, " {11223344_5555_6666_bbaa_9988ffeeddcc} "},
                      FormatCase{1, 1, 0, " {11223344-5555-6666-bbaa-9988ffeeddcc} "},
                      FormatCase{1, 0, 1, "{11223344_5555_6666_bbaa_9988ffeeddcc}"},
                      FormatCase{0, 0, 1, "11223344_5555_6666_bbaa_9988ffeeddcc"},
                      FormatCase{2, 2, 2, "11223344-5555-6666-bbaa-9988ffeeddcc"}));

TEST(Guid, PartsRoundTrip)
{
    uint32_t w1 = 0, w2 = 0, w3 = 0, w4 = 0;
    Sample().GetParts(&w1, &w2, &w3, &w4);
    EXPECT_EQ(w1, 0x11223344u);
    EXPECT_EQ(w2, 0x66665555u);
    EXPECT_EQ(w3, 0x8899AABBu);
    EXPECT_EQ(w4, 0xCCDDEEFFu);

    int32_t s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    // All bits set, read through signed pointers, must come back as -1.
    CGuid().SetParts(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF).GetParts(&s1, &s2, &s3, &s4);
    EXPECT_EQ(s1, -1);
    EXPECT_EQ(s4, -1);
}

TEST(Guid, ParseOfFormatGivesEqualGuid)
{
    CGuid parsed;
    ASSERT_TRUE(parsed.Parse(Sample().Format()));
    EXPECT_TRUE(parsed == Sample());
    CGuid upper;
    ASSERT_TRUE(upper.Parse("11223344-5555-6666-BBAA-9988FFEEDDCC"));
    EXPECT_TRUE(upper == Sample());
}

TEST(Guid, ParseOfBadTextLeavesValue)
{
    // In turn: nothing, braces, a digit short, underscores, a letter beyond f, a digit too many.
    for (const char* bad : {"", "{11223344-5555-6666-bbaa-9988ffeeddcc}",
                            "11223344-5555-6666-bbaa-9988ffeeddc", "11223344_5555_6666_bbaa_9988ffeeddcc",
                            "1122334g-5555-6666-bbaa-9988ffeeddcc", "11223344-5555-6666-bbaa-9988ffeeddcc0"}) {
        CGuid guid = Sample();
        EXPECT_FALSE(guid.Parse(bad)) << bad;
        EXPECT_TRUE(guid == Sample()) << bad;
    }
}

TEST(Guid, CreatedGuidsAreRandomVersionFour)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        CGuid guid(TRUE);
        // The top four bits of Data3 hold the version, the top two of Data4[0] the variant.
        EXPECT_EQ(guid.Data3 >> 12, 4);
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
        seen.insert(guid.Format());
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Guid, NodeTextIsLastSixBytes)
{
    EXPECT_EQ(Sample().GetNodeText(), "99-88-FF-EE-DD-CC");
}

TEST(Guid, EqualityNeedsAllSixteenBytes)
{
    CGuid other = Sample();
    // Flips one bit of the last byte, 0xCC to 0xCD, which a comparison that stops early would
    // miss.
    other.Data4[7] ^= 1;
    EXPECT_FALSE(other == Sample());
    EXPECT_TRUE(other != Sample());
}

} // namespace
