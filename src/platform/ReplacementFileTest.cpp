#include "platform/ReplacementFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/FileDescriptor.h"
#include "platform/TestFolder.h"

namespace {

using corvanta::testing::TemporaryFolder;

// Every name the file system allows can be replaced, the longest too: the file written beside
// has a short name of its own, and nothing is left beside the target afterwards.
TEST(ReplacementFile, ReplacesTargetsOfEveryNameLength)
{
    for (const size_t length : {1u, 200u, 247u, 251u, 255u}) {
        TemporaryFolder folder;
        const std::string target = folder.Write(std::string(length, 'n'), "old");
        platform::ReplacementFile file(target);
        ASSERT_TRUE(file.IsCreated()) << length;
        EXPECT_EQ(file.Path().substr(0, folder.Path().size() + 1), folder.Path() + "/");
        EXPECT_LE(file.Path().size() - folder.Path().size() - 1, 18u);
        ASSERT_TRUE(platform::WriteFully(file.Descriptor(), "new", 3));
        EXPECT_EQ(TemporaryFolder::Read(target), "old");
        ASSERT_TRUE(file.Commit()) << length;
        EXPECT_EQ(TemporaryFolder::Read(target), "new");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{std::string(length, 'n')});
    }
}

// A replacement given up, or one that cannot take the target's place, removes the file it made
// and nothing else: the target and the files beside it stay as they were.
TEST(ReplacementFile, FailureRemovesOnlyWhatItMade)
{
    TemporaryFolder folder;
    const std::string target = folder.Write("report.txt", "old");
    folder.Write("report.txt.tmp", "the user's own");
    const std::vector<std::string> before = folder.Names();
    {
        platform::ReplacementFile dropped(target);
        ASSERT_TRUE(dropped.IsCreated());
        platform::WriteFully(dropped.Descriptor(), "half", 4);
    }
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(TemporaryFolder::Read(target), "old");

    // A folder in the target's place: the rename fails.
    const std::string busy = folder.Write("busy/inside", "kept");
    platform::ReplacementFile refused(folder / "busy");
    ASSERT_TRUE(refused.IsCreated());
    EXPECT_FALSE(refused.Commit());
    EXPECT_EQ(TemporaryFolder::Read(busy), "kept");
    EXPECT_EQ(folder.Names().size(), before.size() + 1);

    // No folder to write in: nothing is made.
    platform::ReplacementFile nowhere(folder / "missing/report.txt");
    EXPECT_FALSE(nowhere.IsCreated());
    EXPECT_FALSE(nowhere.Commit());
}

TEST(ReplacementFile, NewFileTakesThePermissionsAsked)
{
    TemporaryFolder folder;
    platform::ReplacementFile file(folder / "private.ini", 0600);
    ASSERT_TRUE(file.IsCreated());
    ASSERT_TRUE(file.Commit());
    struct stat status {};
    ASSERT_EQ(::stat((folder / "private.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

} // namespace
