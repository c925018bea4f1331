/*
 * Tests the packed path lists by their capacities and contents, and the operations by what they do
 * to real files in a temporary folder. The operations run straight from the constructor, which
 * reports through result. The last test sends files to a trash inside the temporary folder and
 * reads back both the file and its info record.
 */
#include "storage/ShellFileOp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/TestFolder.h"
#include "platform/Trash.h"

namespace fs = std::filesystem;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

TEST(ShellFileOpTest, ListsGrowToWhatTheyNeed)
{
    CShellFileOp operation;
    operation.AddPath(FALSE, "abc");
    EXPECT_EQ(operation.GetCapacity(FALSE), 5);
    operation.AddPath(FALSE, "de");
    // The first path leaves 4 bytes used, as the list's closing zero is written over: 4 + 2 + 2 =
    // 8.
    EXPECT_EQ(operation.GetCapacity(FALSE), 8);
    EXPECT_EQ(operation.GetPaths(FALSE), (std::vector<std::string>{"abc", "de"}));
    operation.Reserve(TRUE, 10);
    EXPECT_EQ(operation.GetCapacity(TRUE), 11);
    operation.AddPath(TRUE, "x");
    // "x" needs 0 + 1 + 2 = 3 bytes, well within 11.
    EXPECT_EQ(operation.GetCapacity(TRUE), 11) << "room enough already";
    operation.ClearList(FALSE);
    EXPECT_TRUE(operation.GetPaths(FALSE).empty());
    EXPECT_EQ(operation.Copy(), 0x7C) << "nothing to copy";
}

TEST(ShellFileOpTest, CopyMoveRenameAndDelete)
{
    TemporaryFolder temp;
    temp.Write("src/a.htm", "a");
    temp.Write("src/b.htm", "b");
    temp.Write("src/c.gif", "c");
    temp.MakeFolder("out");
    int result = -1;
    // The pattern takes the two .htm files, and since "out" exists as a folder, both go into it
    // under their own names.
    CShellFileOp copy(nullptr, FO_COPY, temp / "src/*.htm", temp / "out", FOF_NOCONFIRMATION, "", &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TemporaryFolder::Read(temp / "out/a.htm"), "a");
    EXPECT_TRUE(fs::exists(temp / "out/b.htm"));
    EXPECT_FALSE(fs::exists(temp / "out/c.gif"));

    // No folder has the name "out/moved.gif", so the target is used as the file's new name.
    CShellFileOp move(nullptr, FO_MOVE, temp / "src/c.gif", temp / "out/moved.gif", 0, "", &result);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(temp / "src/c.gif"));
    EXPECT_EQ(TemporaryFolder::Read(temp / "out/moved.gif"), "c");

    CShellFileOp rename(nullptr, FO_RENAME, temp / "out/a.htm", temp / "out/z.htm", 0, "", &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(fs::exists(temp / "out/z.htm"));

    CShellFileOp remove(nullptr, FO_DELETE, temp / "out/z.htm", "", FOF_NOCONFIRMATION, "", &result);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(temp / "out/z.htm"));

    // A value set beforehand shows that the constructor did not write to result.
    result = 77;
    CShellFileOp nothing(nullptr, 9, temp / "out/b.htm", "", 0, "", &result);
    EXPECT_EQ(result, 77) << "other operations run nothing";
    EXPECT_TRUE(fs::exists(temp / "out/b.htm"));
}

TEST(ShellFileOpTest, RecycleBinIsTheDesktopTrash)
{
    TemporaryFolder temp;
    // The trash lies under XDG_DATA_HOME, so this keeps the test out of the user's own trash.
    ScopedEnvironment data("XDG_DATA_HOME", temp / "data");
    // Run finds no such file and returns ENOENT before the trash is involved.
    EXPECT_FALSE(MoveFileToRecycleBin((temp / "missing.aqc").c_str()));

    temp.Write("courses/My Course.aqc", "old");
    ASSERT_TRUE(MoveFileToRecycleBin((temp / "courses/My Course.aqc").c_str()));
    EXPECT_FALSE(fs::exists(temp / "courses/My Course.aqc"));
    const std::string trash = platform::HomeTrashDirectory();
    EXPECT_EQ(trash, temp / "data/Trash");
    EXPECT_EQ(TemporaryFolder::Read(trash + "/files/My Course.aqc"), "old");
    const std::string info = TemporaryFolder::Read(trash + "/info/My Course.aqc.trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u);
    // The blank is written as %20 in the info record, while the slashes stay as they are.
    EXPECT_NE(info.find("/courses/My%20Course.aqc\nDeletionDate="), std::string::npos) << info;

    temp.Write("courses/My Course.aqc", "newer");
    ASSERT_TRUE(MoveFileToRecycleBin((temp / "courses/My Course.aqc").c_str()));
    // The name is taken by the first file, so the second gets ".2", and its info record carries
    // the same suffix to keep the two paired.
    EXPECT_EQ(TemporaryFolder::Read(trash + "/files/My Course.aqc.2"), "newer");
    EXPECT_TRUE(fs::exists(trash + "/info/My Course.aqc.2.trashinfo"));

    // A file far down the disk: only each name is held to 255 bytes, never the path.
    const std::string deep = temp.Write(std::string(200, 'd') + "/" + std::string(200, 'e') + "/Deep.aqc", "deep");
    ASSERT_TRUE(MoveFileToRecycleBin(deep.c_str()));
    EXPECT_FALSE(fs::exists(deep));
    EXPECT_EQ(TemporaryFolder::Read(trash + "/files/Deep.aqc"), "deep");
}
