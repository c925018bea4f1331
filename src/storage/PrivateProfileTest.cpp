/*
 * Runs CPrivateProfile on short literal texts: lookup and deletion with repeated names, writing
 * with its refusals, and saving to disk. Only the last test touches files, inside a temporary
 * folder.
 */
#include "storage/PrivateProfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/TestFolder.h"

namespace {

using corvanta::testing::TemporaryFolder;

TEST(PrivateProfile, NamesCompareWithoutCaseAndTheFirstOneCounts)
{
    CPrivateProfile profile;
    // Main holds Count at index 0 and the two spellings of key at 1 and 2, so it counts two keys.
    // The second [main] is stored but not indexed, which is why Count reads 2 and not 9.
    profile.Parse("; a note\r\n[Main]\r\n Count = 2 \r\nKEY=first\r\nkey=second\r\n[main]\r\nCount=9\r\n[Other]\r\nx=a=b\r\n");
    EXPECT_EQ(profile.GetString("MAIN", "count", "0"), "2");
    EXPECT_EQ(profile.GetString("main", "Key", ""), "first");
    EXPECT_EQ(profile.GetString("other", "X", ""), "a=b");
    EXPECT_EQ(profile.GetString("none", "x", " default "), "default");
    EXPECT_EQ(profile.CountKeys("Main"), 2);
    profile.DeleteKey("Main", "key");
    EXPECT_EQ(profile.GetString("Main", "key", ""), "second");
}

TEST(PrivateProfile, WritingKeepsOtherLinesAndRefusesWhatTheLayoutCannotHold)
{
    CPrivateProfile profile;
    profile.Parse("; kept\r\n[A]\r\nnot a key\r\nx=1\r\n");
    EXPECT_TRUE(profile.WriteString("a", "X", "2"));
    EXPECT_TRUE(profile.WriteString("B", "y", "3"));
    EXPECT_FALSE(profile.WriteString("B", "y", "3\r\nz=4"));
    EXPECT_FALSE(profile.WriteString("B]", "y", "3"));
    EXPECT_FALSE(profile.WriteString("B", "y=z", "3"));
    EXPECT_FALSE(profile.WriteString("B", "[y", "3"));
    // The refused writes left no trace, x kept its lower-case spelling although written as "X",
    // and section B was added at the end.
    EXPECT_EQ(profile.Format(), "; kept\r\n[A]\r\nnot a key\r\nx=2\r\n[B]\r\ny=3\r\n");
}

TEST(PrivateProfile, SaveWritesTheWholeFileWithItsPermissions)
{
    TemporaryFolder folder;
    const std::string path = folder / "x.ini";
    CPrivateProfile profile;
    EXPECT_TRUE(profile.Load(path)); // missing: empty
    profile.WriteString("S", "k", "v");
    ASSERT_TRUE(profile.Save(path, 0600));
    EXPECT_EQ(TemporaryFolder::Read(path), "[S]\r\nk=v\r\n");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A directory standing at the target path makes the write fail even for a user whom file
    // permissions would not stop.
    std::filesystem::create_directory(folder / "taken.ini");
    EXPECT_FALSE(profile.Save(folder / "taken.ini", 0600));
}

} // namespace
