/*
 * Checks when settings read and write the registry, and how groups find and delete them. Tests
 * that depend on destructors put the objects in an inner block and look at the registry after it
 * closes. Values are set up and checked through the profile functions or directly through
 * RegistryStore.
 */
#include "storage/ProfileSetting.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/RegistryStore.h"
#include "platform/TestRegistry.h"

using platform::RegistryStore;
using platform::RegValue;

namespace {

// The test framework builds a new fixture object for each test, so m_registry is also constructed
// anew and lives until that test ends.
class ProfileSettingTest : public ::testing::Test {
protected:
    corvanta::testing::TemporaryRegistry m_registry;

    // Tells a missing value from a stored one, which GetProfileInt and GetProfileString cannot do,
    // since both cases may yield the default.
    static bool Stored(const std::string& section, const std::string& key)
    {
        return RegistryStore::Instance().GetValue(RegistryStore::ProfileKey(section), key).has_value();
    }
};

constexpr int kAllFlags = PROFILE_WRITE_ON_CHANGE | PROFILE_READ_ON_INIT | PROFILE_WRITE_ON_EXIT;

} // namespace

// All flags are on, so only the empty key keeps the assignments, the Read and the destructors away
// from the registry.
TEST_F(ProfileSettingTest, UnboundSettingsNeitherReadNorWrite)
{
    {
        CProfileInt number;
        CProfileString text;
        EXPECT_EQ(number.m_strSection, "Settings");
        EXPECT_EQ(text.m_strSection, "Settings");
        EXPECT_EQ(number.m_nId, -1);
        number.SetFlags(kAllFlags);
        text.SetFlags(kAllFlags);
        number = 5;
        text = "x";
        number.Read();
        EXPECT_EQ(number, 5);
    }
    // Checked after the block, when both destructors have run.
    EXPECT_TRUE(RegistryStore::Instance().ValueNames(RegistryStore::ProfileKey("Settings")).empty());
}

TEST_F(ProfileSettingTest, BindingReadsTheProfileOrKeepsTheDefault)
{
    WriteProfileInt("Grid", "GridSize", 8);
    WriteProfileString("Editor", "DefaultFont", "Verdana");
    CProfileInt stored(5, "GridSize", "Grid", PROFILE_READ_ON_INIT);
    // Nothing is stored under this name, so the default 12 remains.
    CProfileInt missing(12, "DefaultFontSize", "Editor", PROFILE_READ_ON_INIT);
    CProfileString font;
    font.Init("Arial", "DefaultFont", "Editor", PROFILE_READ_ON_INIT);
    EXPECT_EQ(stored, 8);
    EXPECT_EQ(stored.m_nDefault, 5);
    EXPECT_EQ(missing.GetValue(), 12);
    EXPECT_EQ(font.GetValue(), "Verdana");
    EXPECT_STREQ(font.GetBuffer(), "Verdana");
    EXPECT_FALSE(font.IsEmpty());

    // Binding again starts over from the new default.
    stored.Init(3, "Other", "Grid", 0);
    // Flags 0 also mean that this binding did not read the profile.
    EXPECT_EQ(stored, 3);
}

TEST_F(ProfileSettingTest, OnlyAChangingAssignmentWritesAtOnce)
{
    CProfileInt number(4, "Weight", "Markers", PROFILE_READ_ON_INIT | PROFILE_WRITE_ON_CHANGE);
    // Equal to the current value, so it does not count as a change even though the registry has no
    // entry yet.
    number = 4;
    EXPECT_FALSE(Stored("Markers", "Weight"));
    number = 700;
    EXPECT_EQ(GetProfileInt("Markers", "Weight", 0), 700);

    CProfileString text("Arial", "DefaultFont", "Markers", PROFILE_READ_ON_INIT | PROFILE_WRITE_ON_CHANGE);
    text = std::string("Arial");
    EXPECT_FALSE(Stored("Markers", "DefaultFont"));
    text = "ARIAL"; // letter case alone is a change
    EXPECT_EQ(GetProfileString("Markers", "DefaultFont", ""), "ARIAL");
}

TEST_F(ProfileSettingTest, ReadWithoutAProfileValueKeepsIntegersButResetsTexts)
{
    CProfileInt number(1, "A", "S", PROFILE_READ_ON_INIT);
    CProfileString text("default", "B", "S", PROFILE_READ_ON_INIT);
    number = 42;
    text = "changed";
    // Neither assignment was written, as PROFILE_WRITE_ON_CHANGE is off; Read finds nothing and
    // each class uses its own fallback: the current 42 for the integer, the default for the text.
    number.Read();
    text.Read();
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text.GetValue(), "default");
}

TEST_F(ProfileSettingTest, ReadOnlySettingKeepsAssignmentsInMemoryOnly)
{
    {
        CProfileInt number(1, "A", "S", PROFILE_READ_ON_INIT);
        CProfileString text("x", "B", "S", PROFILE_READ_ON_INIT);
        number = 2;
        text = "y";
        EXPECT_EQ(number, 2);
    }
    EXPECT_FALSE(Stored("S", "A"));
    EXPECT_FALSE(Stored("S", "B"));
}

// The values never differ from their defaults and nothing is assigned, so the destructors are the
// only possible writers.
TEST_F(ProfileSettingTest, WriteOnExitStoresEvenAnUnchangedValue)
{
    {
        CProfileInt number(7, "A", "S", kAllFlags);
        CProfileString text("t", "B", "S", kAllFlags);
    }
    EXPECT_EQ(GetProfileInt("S", "A", 0), 7);
    EXPECT_EQ(GetProfileString("S", "B", ""), "t");
}

TEST_F(ProfileSettingTest, ValueOfAnotherTypeReadsAsTheDefault)
{
    // The text "12" looks like a number, but its type decides, and the default 5 is returned.
    WriteProfileString("S", "Number", "12");
    RegistryStore::Instance().SetValue(RegistryStore::ProfileKey("S"), "Text", RegValue::FromDword(3));
    EXPECT_EQ(GetProfileInt("S", "Number", 5), 5);
    EXPECT_EQ(GetProfileString("S", "Text", "d"), "d");
    WriteProfileInt("S", "Negative", -20);
    EXPECT_EQ(GetProfileInt("S", "Negative", 0), -20);
}

TEST_F(ProfileSettingTest, GroupFindsByKeyInListOrderWhateverTheSection)
{
    // Declared outside the block so that the settings outlive the group that links them.
    CProfileInt first(1, "Height", "Markers", 0);
    CProfileInt second(2, "Height", "Other", 0);
    CProfileString text("a", "Height", "Markers", 0);
    {
        CProfileGroup group("all", 3);
        // Required here: the settings are local variables, and an owning group would delete them.
        group.m_bOwnsItems = FALSE;
        group.AddInt(&first);
        group.AddInt(&second);
        group.AddString(&text);
        EXPECT_EQ(group.FindInt("Height"), &first);
        // Keys in a group are compared with letter case.
        EXPECT_EQ(group.FindInt("height"), nullptr);
        EXPECT_EQ(group.FindString("Height"), &text);
        EXPECT_EQ(first.m_pNext, &second);
        EXPECT_EQ(second.m_pPrev, &first);
        EXPECT_EQ(group.m_pLastInt, &second);
        second.m_nId = 17;
        EXPECT_EQ(group.FindInt(17), &second);
        // Uses -2 because -1 would match the first setting, whose id was never set.
        EXPECT_EQ(group.FindInt(-2), nullptr);
        // Ids are searched per list, so the integer with id -1 does not get in the way of the
        // text.
        EXPECT_EQ(group.FindString(-1), &text);
    }
    // The group owned nothing: the settings are untouched.
    EXPECT_EQ(second, 2);
}

TEST_F(ProfileSettingTest, OwningGroupDeletesItsSettingsWhichWriteThemselvesBack)
{
    {
        CProfileGroup group;
        EXPECT_TRUE(group.m_bOwnsItems);
        group.AddInt(new CProfileInt(5, "A", "S", kAllFlags));
        group.AddString(new CProfileString("s", "B", "S", kAllFlags));
        // Has no write flag, so the group deletes it without leaving a value.
        group.AddInt(new CProfileInt(6, "C", "S", PROFILE_READ_ON_INIT));
    }
    EXPECT_EQ(GetProfileInt("S", "A", 0), 5);
    EXPECT_EQ(GetProfileString("S", "B", ""), "s");
    EXPECT_FALSE(Stored("S", "C"));
}
