/*
 * Checks the path functions with tables of worked cases, and the disk and current-folder functions
 * against temporary folders. In the tables an operation is named by text, which Apply turns into a
 * call, so one parameterised test serves many functions. The remaining tests run several calls in
 * sequence, and their later expectations depend on the strings or the current folder that earlier
 * calls left behind.
 */
#include "storage/PathHelpers.h"

#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

using corvanta::testing::ScopedCurrentFolder;
using corvanta::testing::TemporaryFolder;

namespace {

// One row of the table: the operation's name as Apply knows it, its input and the expected text.
// GoogleTest uses the stream operator to show the row when it fails, so a failure reads like
// "StripDirectory(D:clip.avi)".
struct PathCase {
    const char* operation;
    const char* input;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& out, const PathCase& c)
    {
        return out << c.operation << "(" << c.input << ")";
    }
};

// Takes path by value because the in-place functions need a string they can change; what they
// return refers to this local and is copied into the result. A new operation needs a branch here
// as well as its rows in the table.
std::string Apply(const std::string& operation, std::string path)
{
    if (operation == "StripDirectory")
        return StripDirectory(path);
    if (operation == "GetFileTitleOnly")
        return GetFileTitleOnly(path);
    if (operation == "KeepFileTitle")
        return KeepFileTitle(path);
    if (operation == "GetFileNameWithExtension")
        return GetFileNameWithExtension(path);
    if (operation == "RemoveExtension")
        return RemoveExtension(path);
    if (operation == "GetDirectoryOnly")
        return GetDirectoryOnly(path);
    if (operation == "GetUpperExtension")
        return GetUpperExtension(path);
    if (operation == "GetPathExtension") {
        // The starting text makes a call that never writes out visible, even where an empty
        // extension is expected.
        std::string out = "unchanged";
        GetPathExtension(path, out);
        return out;
    }
    if (operation == "ChangeFileExtension.htm")
        return ChangeFileExtension(path, "htm");
    if (operation == "JoinPath.a.txt")
        return JoinPath(path, "a.txt");
    // A mistyped operation fails its test here, even if the row expects the empty text returned
    // below.
    ADD_FAILURE() << "no operation " << operation;
    return {};
}

class PathTexts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTexts, TakeNamesApartAndJoinThem)
{
    EXPECT_EQ(Apply(GetParam().operation, GetParam().input), GetParam().expected);
}

// The rows cover both separator styles and the edges of splitting. "media/.hidden" has an empty
// title because its only dot opens the name, and "C:\a.b\c.d.txt" gives "c.d" because the last dot
// counts. In "a.b\c" the dot belongs to the folder, so RemoveExtension changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, PathTexts,
    ::testing::Values(
        PathCase{"JoinPath.a.txt", "C:\\dir\\", "C:\\dir\\a.txt"},
        PathCase{"JoinPath.a.txt", "C:\\dir", "C:\\dir\\a.txt"},
        PathCase{"JoinPath.a.txt", "/home/user", "/home/user/a.txt"},
        PathCase{"JoinPath.a.txt", "/home/user/", "/home/user/a.txt"},
        PathCase{"GetDirectoryOnly", "C:\\file.txt", "C:"},
        PathCase{"GetDirectoryOnly", "C:\\a\\b\\c.txt", "C:\\a\\b"},
        PathCase{"GetDirectoryOnly", "/home/user/c.aqc", "/home/user"},
        PathCase{"GetDirectoryOnly", "/c.aqc", "/"},
        PathCase{"GetDirectoryOnly", "c.aqc", ""},
        PathCase{"StripDirectory", "C:\\a\\b.txt", "b.txt"},
        PathCase{"StripDirectory", "/x/y.tar.gz", "y.tar.gz"},
        PathCase{"StripDirectory", "D:clip.avi", "clip.avi"},
        PathCase{"StripDirectory", "..\\..\\etc\\passwd", "passwd"},
        PathCase{"GetFileTitleOnly", "C:\\a\\b.txt", "b"},
        PathCase{"GetFileTitleOnly", "media/.hidden", ""},
        PathCase{"KeepFileTitle", "C:\\a.b\\c.d.txt", "c.d"},
        PathCase{"GetFileNameWithExtension", "C:\\a\\b.txt", "b.txt"},
        PathCase{"RemoveExtension", "C:\\Data\\TABLE.DAT", "C:\\Data\\TABLE"},
        PathCase{"RemoveExtension", "a.b\\c", "a.b\\c"},
        PathCase{"GetUpperExtension", "page.html", ".HTML"},
        PathCase{"GetUpperExtension", "README", ""},
        PathCase{"GetPathExtension", "dir.x/Intro.Wav", ".Wav"},
        PathCase{"GetPathExtension", "dir.x/Intro", ""},
        PathCase{"ChangeFileExtension.htm", "a\\b.txt", "a\\b.htm"},
        PathCase{"ChangeFileExtension.htm", "a\\b", "a\\b.htm"}));

// A path, the text to compare with the end of its extension, and the expected answer.
struct ExtensionCase {
    const char* path;
    const char* extension;
    BOOL expected;
    friend std::ostream& operator<<(std::ostream& out, const ExtensionCase& c)
    {
        return out << c.path << " ~ " << c.extension;
    }
};

class ExtensionTests : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionTests, ComparesLastThreeCharacters)
{
    EXPECT_EQ(HasExtension(GetParam().path, GetParam().extension), GetParam().expected);
}

// "html" fails against "page.htm" because at most three characters of the extension are compared.
// "README" fails even against an empty text, since a path without an extension is refused before
// the comparison, and the dot in "dir.htm\file" belongs to the folder.
INSTANTIATE_TEST_SUITE_P(
    Names, ExtensionTests,
    ::testing::Values(ExtensionCase{"page.HTML", "tml", TRUE}, ExtensionCase{"page.htm", "html", FALSE},
                      ExtensionCase{"page.htm", "htm", TRUE}, ExtensionCase{"PAGE.HTM", "htm", TRUE},
                      ExtensionCase{"a.js", ".js", TRUE}, ExtensionCase{"README", "", FALSE},
                      ExtensionCase{"dir.htm\\file", "htm", FALSE}));

TEST(PathHelpers, ExtensionListIsSearchedInLowerCase)
{
    // The path's ".WAV" is lowered to ".wav" before the search, so the list has to be written in
    // lower case.
    EXPECT_TRUE(IsExtensionInList("A.WAV", ".mid;.wav;"));
    EXPECT_FALSE(IsExtensionInList("A.MP3", ".mid;.wav;"));
}

TEST(PathHelpers, ReplacePathPartsChangesOnlyGivenParts)
{
    std::string path = "C:\\old\\name.txt";
    std::string out;
    // Null leaves drive and name as they were; the folder and the extension are replaced.
    ReplacePathParts(path, out, nullptr, "\\new\\", nullptr, ".htm");
    EXPECT_EQ(out, "C:\\new\\name.htm");
    // From here path is both input and output, which checks that it is split completely before it
    // is written.
    ReplacePathParts(path, path, "D:", nullptr, "other", nullptr);
    EXPECT_EQ(path, "D:\\old\\other.txt");
    // Empty texts clear the drive and the extension, and "dir" gains a "/" because it arrives
    // without a separator and the drive is gone.
    ReplacePathParts(path, path, "", "dir", nullptr, "");
    EXPECT_EQ(path, "dir/other");
}

TEST(PathHelpers, CopyPathsJoinFoldersAndNames)
{
    std::string source, destination;
    MakeCopyPaths(source, "C:\\src\\", destination, "/dst/", "a.gif");
    EXPECT_EQ(source, "C:\\src\\a.gif");
    EXPECT_EQ(destination, "/dst/a.gif");
    MakeCopyPathsEx(source, "C:\\src\\", "a.gif", destination, "/dst/", "b.gif");
    EXPECT_EQ(destination, "/dst/b.gif");
}

TEST(PathHelpers, LongNameTakesTheDisksSpelling)
{
    TemporaryFolder folder;
    folder.Write("Media/Intro.wav");
    // The wrong letter case and the backslashes are deliberate: the names must take the disk's
    // spelling while the separators stay as written here.
    std::string path = folder.Path() + "\\MEDIA\\INTRO.WAV";
    ASSERT_TRUE(ToLongPathName(path));
    EXPECT_EQ(path, folder.Path() + "\\Media\\Intro.wav");

    std::string missing = folder.Path() + "\\MEDIA\\none.wav";
    std::string copy;
    // One missing component fails the whole conversion, so even "MEDIA", which exists under
    // another spelling, stays as it was.
    EXPECT_FALSE(ToShortPathName(missing));
    EXPECT_EQ(missing, folder.Path() + "\\MEDIA\\none.wav");
    // The copying form answers TRUE for the same path, so its result cannot be used to learn
    // whether the file exists.
    EXPECT_TRUE(ToLongPathName(missing, copy));
    EXPECT_EQ(copy, missing);

    std::string shortPath = "untouched";
    EXPECT_FALSE(GetShortPath(missing, shortPath));
    EXPECT_EQ(shortPath, "untouched");
    // The path is found despite its letter case, yet it comes back as the caller spelled it;
    // GetShortPath does not correct names.
    EXPECT_TRUE(GetShortPath(folder.Path() + "/media/intro.wav", shortPath));
    EXPECT_EQ(shortPath, folder.Path() + "/media/intro.wav");
}

TEST(PathHelpers, RestoreReturnsToPlaceOfLastChange)
{
    TemporaryFolder folder;
    folder.MakeFolder("One");
    folder.MakeFolder("Two");
    ScopedCurrentFolder start(folder.Path());
    ASSERT_TRUE(ChangeToDirectory(folder.Path() + "\\ONE"));
    EXPECT_EQ(GetCurrentDirectoryText(), folder.Path() + "/One");
    // This second change starts from One and overwrites the saved place with it. RestoreDirectory
    // therefore leads back to One, not to the folder where the test began.
    ASSERT_TRUE(ChangeToDirectory("..\\two"));
    EXPECT_EQ(GetCurrentDirectoryText(), folder.Path() + "/Two");
    RestoreDirectory();
    EXPECT_EQ(GetCurrentDirectoryText(), folder.Path() + "/One");
    {
        // The saver notes One, and leaving the block must return there although ChangeToDirectory
        // moved away in between.
        CCurrentDirSaver saver;
        ASSERT_TRUE(ChangeToDirectory(folder.Path()));
    }
    EXPECT_EQ(GetCurrentDirectoryText(), folder.Path() + "/One");
}

TEST(PathHelpers, ChangeToMissingFolderIsReported)
{
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    ScopedCurrentFolder start(folder.Path());
    EXPECT_FALSE(ChangeToDirectory("C:\\no\\such\\folder"));
    // Last() is read only after exactly one message is known to have been recorded.
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 129002u);
    // The message shows the path as the caller wrote it, not its resolved disk form.
    EXPECT_EQ(messages.Last().text, "Cannot change directory to C:\\no\\such\\folder:");
    EXPECT_EQ(GetCurrentDirectoryText(), folder.Path());
    EXPECT_TRUE(ChangeToDirectory(""));
}

TEST(PathHelpers, ProgramDirectoryEndsWithSeparator)
{
    std::string folder = GetProgramDirectory();
    // This has to stop the test on an empty text, because back() below is undefined for one.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
}

} // namespace
