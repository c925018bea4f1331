#include "platform/ReplacementFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>

#include "platform/FileDescriptor.h"
#include "platform/TestFolder.h"
#include "platform/TestFullDisk.h"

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

// A file marked read-only is not replaced, as a save that wrote it in place would not: nothing
// is made beside it, and one made read-only while its new contents were written is kept too.
TEST(ReplacementFile, ReadOnlyFileIsRefusedAndKept)
{
    const struct {
        const char* what;
        bool linked; // the name given is a link to the read-only file
        bool before; // read-only before the replacement begins, or only before its commit
    } cases[] = {
        {"read-only file", false, true},
        {"link to a read-only file", true, true},
        {"file made read-only meanwhile", false, false},
    };
    for (const auto& c : cases) {
        TemporaryFolder folder;
        const std::string path = folder.Write("locked.txt", "old");
        std::string target = path;
        if (c.linked) {
            target = folder / "link";
            ASSERT_EQ(::symlink("locked.txt", target.c_str()), 0);
        }
        if (c.before) {
            ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        }
        const std::vector<std::string> names = folder.Names();
        platform::ReplacementFile replacement(target);
        if (c.before) {
            EXPECT_FALSE(replacement.IsCreated()) << c.what;
            EXPECT_EQ(folder.Names(), names) << c.what;
        } else {
            ASSERT_TRUE(replacement.IsCreated()) << c.what;
            ASSERT_TRUE(platform::WriteFully(replacement.Descriptor(), "new", 3)) << c.what;
            ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        }
        EXPECT_FALSE(replacement.Commit()) << c.what;
        EXPECT_TRUE(replacement.IsRefused()) << c.what;
        EXPECT_EQ(TemporaryFolder::Read(path), "old") << c.what;
        EXPECT_EQ(folder.Names(), names) << c.what;
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0444u) << c.what;
    }
}

// A device at the name, or at the end of a link, is never replaced by a file: run by the
// superuser, a rename over /dev/null would take the device's place.
TEST(ReplacementFile, DeviceAtTheNameIsRefusedAndKept)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked);
        TemporaryFolder folder;
        // The null device, made here where only the superuser may make one.
        const std::string device = folder / "null";
        if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            GTEST_SKIP() << "only the superuser makes devices";
        std::string target = device;
        if (linked) {
            target = folder / "link";
            ASSERT_EQ(::symlink("null", target.c_str()), 0);
        }
        const std::vector<std::string> names = folder.Names();
        platform::ReplacementFile replacement(target);
        EXPECT_FALSE(replacement.IsCreated());
        EXPECT_FALSE(replacement.Commit());
        EXPECT_TRUE(replacement.IsRefused());
        EXPECT_EQ(folder.Names(), names);
        EXPECT_FALSE(platform::ReplaceFileContents(target, "x", 1));
        struct stat status {};
        ASSERT_EQ(::lstat(device.c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
    }
}

// Whole contents replace the file; contents that do not fit leave it as it was, whatever point
// the disk fills at.
TEST(ReplacementFile, ContentsReplaceTheFileOnlyWhenWhole)
{
    TemporaryFolder folder;
    const std::string target = folder.Write("page.htm", "the earlier page");
    const std::vector<std::string> before = folder.Names();
    const std::string contents(20000, 'x');
    for (const uint64_t limit : {0, 1, 4096, 19999}) {
        SCOPED_TRACE(limit);
        {
            corvanta::testing::ScopedFullDisk full(limit);
            ASSERT_TRUE(full.IsSet());
            EXPECT_FALSE(platform::ReplaceFileContents(target, contents.data(), contents.size()));
        }
        EXPECT_EQ(TemporaryFolder::Read(target), "the earlier page");
        EXPECT_EQ(folder.Names(), before);
    }
    EXPECT_TRUE(platform::ReplaceFileContents(target, contents.data(), contents.size()));
    EXPECT_EQ(TemporaryFolder::Read(target), contents);
    EXPECT_FALSE(platform::ReplaceFileContents((folder / "missing/page.htm"), "x", 1));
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

// A replacement changes a file's contents and nothing else about it: its permissions stay, and
// a name that is a symbolic link stays a link to the file that now holds the new contents.
TEST(ReplacementFile, ReplacedFileKeepsItsPermissionsAndItsLinks)
{
    struct Case {
        const char* what;
        // Makes what the case replaces in the folder; returns the name given to the replacement.
        std::function<std::string(const TemporaryFolder&)> make;
        const char* holder; // the file that then holds the new contents
        mode_t permissions;
    };
    const auto link = [](const std::string& named, const std::string& at) {
        EXPECT_EQ(::symlink(named.c_str(), at.c_str()), 0) << at;
        return at;
    };
    const auto file = [](const TemporaryFolder& folder, const std::string& name, mode_t permissions) {
        const std::string path = folder.Write(name, "old");
        ::chmod(path.c_str(), permissions);
        return path;
    };
    const Case cases[] = {
        {"file others only read", [&](const TemporaryFolder& f) { return file(f, "a.txt", 0644); }, "a.txt", 0644},
        {"runnable file", [&](const TemporaryFolder& f) { return file(f, "run.sh", 0750); }, "run.sh", 0750},
        {"link beside its file",
         [&](const TemporaryFolder& f) {
             file(f, "real.txt", 0640);
             return link("real.txt", f / "link");
         },
         "real.txt", 0640},
        {"link into another folder",
         [&](const TemporaryFolder& f) {
             file(f, "other/real.txt", 0600);
             return link(f / "other/real.txt", f / "link");
         },
         "other/real.txt", 0600},
        {"link to a link",
         [&](const TemporaryFolder& f) {
             file(f, "other/real.txt", 0644);
             link("real.txt", f / "other/near");
             return link("other/near", f / "link");
         },
         "other/real.txt", 0644},
        {"link to no file yet",
         [&](const TemporaryFolder& f) {
             f.MakeFolder("other");
             return link("other/new.txt", f / "link");
         },
         "other/new.txt", 0600},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        const std::string target = c.make(folder);
        const std::vector<std::string> before = folder.Names();
        platform::ReplacementFile replacement(target, 0600);
        ASSERT_TRUE(replacement.IsCreated()) << c.what;
        ASSERT_TRUE(platform::WriteFully(replacement.Descriptor(), "new", 3)) << c.what;
        ASSERT_TRUE(replacement.Commit()) << c.what;
        EXPECT_EQ(TemporaryFolder::Read(target), "new") << c.what;
        struct stat status {};
        ASSERT_EQ(::lstat((folder / c.holder).c_str(), &status), 0) << c.what;
        EXPECT_TRUE(S_ISREG(status.st_mode)) << c.what;
        EXPECT_EQ(status.st_mode & 07777, c.permissions) << c.what;
        ASSERT_EQ(::lstat(target.c_str(), &status), 0) << c.what;
        EXPECT_EQ(S_ISLNK(status.st_mode), target != folder / c.holder) << c.what;
        EXPECT_EQ(folder.Names(), before) << c.what;
        for (const std::string& name : folder.Names("other"))
            EXPECT_EQ(name.find(".corvanta-"), std::string::npos) << c.what;
    }
}

} // namespace
