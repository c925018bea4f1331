/*
 * Checks how Windows-style names become disk names, first as plain text and then against a real
 * folder, and where the program's own folders lie. Tables of cases feed the parameterised tests,
 * while the lookup tests share a fixture that builds a small tree before each test. Expected paths
 * are put together from the temporary folder's own path, so they hold wherever that folder is
 * made.
 */
#include "platform/DiskPath.h"

#include <gtest/gtest.h>

#include "platform/SystemFolders.h"
#include "platform/TestFolder.h"

using namespace platform;
using corvanta::testing::ScopedCurrentFolder;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

struct MappingCase {
    const char* name;
    const char* disk;
    // GoogleTest prints a failing parameter through this operator; without it the report would
    // show the struct's raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const MappingCase& c) { return out << c.name; }
};

class DiskPathMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(DiskPathMapping, MapsWindowsNameWithoutTouchingDisk)
{
    EXPECT_EQ(ToDiskPath(GetParam().name), GetParam().disk);
}

// A run of separators counts as one even at the start, so "\\server\share\a" gives
// "/server/share/a". A bare drive becomes "." whereas an empty name stays empty, and the separator
// at the end of ".\cache\" is kept.
INSTANTIATE_TEST_SUITE_P(
    Names, DiskPathMapping,
    ::testing::Values(MappingCase{"C:\\media\\Intro.WAV", "/media/Intro.WAV"},
                      MappingCase{".\\cache\\", "./cache/"},
                      MappingCase{"..\\shared\\logo.gif", "../shared/logo.gif"},
                      MappingCase{"MEDIA/sub\\x.wav", "MEDIA/sub/x.wav"},
                      MappingCase{"d:clip.avi", "clip.avi"},
                      MappingCase{"C:", "."},
                      MappingCase{"\\\\server\\share\\a", "/server/share/a"},
                      MappingCase{"/home/user//x", "/home/user/x"},
                      MappingCase{"", ""}));

TEST(DiskPath, SeparatorFollowsTheTextsStyle)
{
    EXPECT_EQ(SeparatorFor("C:\\dir"), '\\');
    EXPECT_EQ(SeparatorFor("C:"), '\\');
    EXPECT_EQ(SeparatorFor("/home/user"), '/');
    // The last separator decides, so a text that begins with "/" still goes on with a backslash
    // here.
    EXPECT_EQ(SeparatorFor("/home/user\\MEDIA"), '\\');
    EXPECT_EQ(SeparatorFor("name"), '/');
}

// A small tree as a course and the program's folders might leave it.
class DiskPathLookup : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so files that one test adds do not
    // show up in another's listing.
    void SetUp() override
    {
        folder.Write("media/intro.wav", "wave");
        folder.Write("Course/Pages/Page1.PG", "page");
        // A hex escape runs on for as long as hex digits follow it, so a letter from a to f right
        // after one would be swallowed. Here "/" and "." end the escapes.
        folder.Write("caf\xC3\xA9/men\xC3\xBC.txt", "utf8");  // UTF-8 names on disk
        folder.MakeFolder("empty");
    }
    TemporaryFolder folder;
};

struct LookupCase {
    const char* name;      // as course data names it, relative to the test folder
    const char* expected;  // what it resolves to, relative to the test folder
    bool exists;
    friend std::ostream& operator<<(std::ostream& out, const LookupCase& c) { return out << c.name; }
};

// Takes WithParamInterface and not TestWithParam, because the latter would bring in a second
// ::testing::Test base beside the fixture's.
class DiskPathResolution : public DiskPathLookup,
                           public ::testing::WithParamInterface<LookupCase> {};

TEST_P(DiskPathResolution, FindsComponentsIgnoringCase)
{
    const LookupCase& c = GetParam();
    EXPECT_EQ(ResolveDiskPath(folder.Path() + "\\" + c.name), folder.Path() + "/" + c.expected);
    EXPECT_EQ(DiskPathExists(folder.Path() + "\\" + c.name), c.exists);
}

// Respelling stops at the first component that is not found: in "MEDIA\missing\New.WAV" the folder
// becomes "media", and the rest stays as written, capitals included.
INSTANTIATE_TEST_SUITE_P(
    CourseNames, DiskPathResolution,
    ::testing::Values(LookupCase{"MEDIA\\Intro.WAV", "media/intro.wav", true},
                      LookupCase{"media/intro.wav", "media/intro.wav", true},
                      LookupCase{"course\\PAGES\\page1.pg", "Course/Pages/Page1.PG", true},
                      LookupCase{"MEDIA\\missing\\New.WAV", "media/missing/New.WAV", false},
                      LookupCase{"EMPTY\\", "empty/", true},
                      LookupCase{"media\\.\\INTRO.wav", "media/./intro.wav", true},
                      // Windows-1252 bytes from a course find the UTF-8 spelling on disk.
                      LookupCase{"CAF\xC9\\MEN\xDC.TXT", "caf\xC3\xA9/men\xC3\xBC.txt", true}));

TEST_F(DiskPathLookup, RelativeNamesResolveAgainstCurrentFolder)
{
    // The names below are relative, so the tree must be the current folder while they are looked
    // up. The results stay relative too.
    ScopedCurrentFolder here(folder.Path());
    EXPECT_EQ(ResolveDiskPath(".\\MEDIA\\INTRO.WAV"), "./media/intro.wav");
    EXPECT_EQ(ResolveDiskPath("Media\\Intro.wav"), "media/intro.wav");
    EXPECT_TRUE(DiskPathExists("MEDIA\\Intro.WAV"));
}

TEST_F(DiskPathLookup, SearchListsMatchesInNameOrder)
{
    folder.Write("media/b.WAV");
    folder.Write("media/a.mid");
    folder.Write("media/README");
    // Reduces the entries to their names, so that one comparison covers both the content and the
    // order of a listing.
    auto names = [](const std::vector<DiskEntry>& entries) {
        std::vector<std::string> out;
        for (const DiskEntry& e : entries)
            out.push_back(e.name);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(FindDiskEntries(folder.Path() + "\\MEDIA\\*.wav")), (V{"b.WAV", "intro.wav"}));
    // Capitals sort before small letters, as their byte values do, so "README" comes ahead of
    // "a.mid".
    EXPECT_EQ(names(FindDiskEntries(folder.Path() + "\\MEDIA\\*.*")),
              (V{".", "..", "README", "a.mid", "b.WAV", "intro.wav"}));
    // For ".." the "?" takes the first dot, "." the second and "*" nothing. "intro.wav" and
    // "README" fail because "?" stands for one character only.
    EXPECT_EQ(names(FindDiskEntries(folder.Path() + "\\media\\?.*")), (V{".", "..", "a.mid", "b.WAV"}));
    EXPECT_EQ(names(FindDiskEntries(folder.Path() + "\\EMPTY\\*.*")), (V{".", ".."}));
    EXPECT_EQ(names(FindDiskEntries(folder.Path() + "\\Media\\INTRO.WAV")), (V{"intro.wav"}));
    EXPECT_TRUE(FindDiskEntries(folder.Path() + "\\nowhere\\*.*").empty());
    // The pattern ends in a separator, which leaves no last component to match, so the list is
    // empty although the folder exists.
    EXPECT_TRUE(FindDiskEntries(folder.Path() + "\\media\\").empty());

    std::vector<DiskEntry> intro = FindDiskEntries(folder.Path() + "/media/intro.wav");
    // ASSERT ends the test here on a wrong count, before intro[0] could be read from an empty
    // list.
    ASSERT_EQ(intro.size(), 1u);
    EXPECT_EQ(intro[0].path, folder.Path() + "/media/intro.wav");
    EXPECT_EQ(intro[0].size, 4u);
    EXPECT_FALSE(intro[0].isDirectory);
    EXPECT_GT(intro[0].creationTime, 0);
}

struct WildcardCase {
    const char* name;
    const char* pattern;
    bool matches;
    friend std::ostream& operator<<(std::ostream& out, const WildcardCase& c)
    {
        return out << c.name << " ~ " << c.pattern;
    }
};

class Wildcards : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcards, MatchTheWindowsWay)
{
    EXPECT_EQ(MatchesWildcard(GetParam().name, GetParam().pattern), GetParam().matches)
        << GetParam().name << " ~ " << GetParam().pattern;
}

// A pattern ending in a plain dot takes names without a dot: "*." matches "abc" but not "a.c". "?"
// needs a character, so "a?c" refuses "ac", while "*" may stand for nothing, as both do in
// "*x*.AQC" against "x.aqc".
INSTANTIATE_TEST_SUITE_P(
    Patterns, Wildcards,
    ::testing::Values(WildcardCase{"README", "*.*", true}, WildcardCase{"a.b.c", "*.*", true},
                      WildcardCase{"Page1.PG", "*.pg", true}, WildcardCase{"Page1.PGX", "*.pg", false},
                      WildcardCase{"abc", "a?c", true}, WildcardCase{"ac", "a?c", false},
                      WildcardCase{"abc", "a*.*", true}, WildcardCase{"abc", "*.", true},
                      WildcardCase{"a.c", "*.", false}, WildcardCase{"x.aqc", "*x*.AQC", true}));

struct HostileCase {
    const char* name;
    bool contained;
    friend std::ostream& operator<<(std::ostream& out, const HostileCase& c) { return out << c.name; }
};

class HostileNames : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileNames, OnlyPlainRelativeNamesStayInTheirFolder)
{
    EXPECT_EQ(IsContainedRelativeName(GetParam().name), GetParam().contained) << GetParam().name;
}

// A ".." component is refused wherever it stands, even in "a\..", which leads no further than the
// folder itself. Dots inside a component are ordinary characters, so "a..b\c" passes. The empty
// name is refused.
INSTANTIATE_TEST_SUITE_P(
    CourseData, HostileNames,
    ::testing::Values(HostileCase{"..\\..\\etc\\passwd", false}, HostileCase{"../x", false},
                      HostileCase{"media\\..\\..\\x", false}, HostileCase{"a\\..", false},
                      HostileCase{"C:\\media\\Intro.WAV", false}, HostileCase{"C:x", false},
                      HostileCase{"\\etc\\passwd", false}, HostileCase{"/etc/passwd", false},
                      HostileCase{"", false}, HostileCase{"MEDIA\\Intro.WAV", true},
                      HostileCase{".\\cache\\x", true}, HostileCase{"a..b\\c", true}));

TEST_F(DiskPathLookup, InsideFolderIsDecidedOnNormalisedPaths)
{
    const std::string base = folder.Path();
    EXPECT_TRUE(IsPathInsideFolder(base + "\\media\\intro.wav", base));
    EXPECT_TRUE(IsPathInsideFolder(base + "/media/../Course", base + "/"));
    EXPECT_TRUE(IsPathInsideFolder(base, base));
    EXPECT_FALSE(IsPathInsideFolder(base + "\\..\\..\\etc\\passwd", base));
    // A neighbour whose name merely begins with the folder's name is outside; comparing the texts
    // as plain prefixes would let it in.
    EXPECT_FALSE(IsPathInsideFolder(base + "x/file", base));
    // The drive letter drops out, which leaves "/etc/passwd".
    EXPECT_FALSE(IsPathInsideFolder("C:\\etc\\passwd", base));
}

TEST(SystemFolders, DataFoldersLiveUnderXdgDataHome)
{
    TemporaryFolder data;
    ScopedEnvironment xdg("XDG_DATA_HOME", data.Path());
    EXPECT_EQ(WindowsDirectory(), data.Path() + "/corvanta");
    EXPECT_EQ(SystemDirectory(), data.Path() + "/corvanta/system");
    EXPECT_EQ(TempDirectory(), data.Path() + "/corvanta/temp/");
    // The data folder was new, so the calls above must have created this one.
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() + "/corvanta/temp"));
    auto perms = std::filesystem::status(data.Path() + "/corvanta").permissions();
    // Equality, not just a test for the owner's bits, also proves that group and others have no
    // access.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

TEST(SystemFolders, ProgramFolderHoldsTheExecutable)
{
    std::string folder = ProgramDirectory();
    ASSERT_FALSE(folder.empty());
    // The closing separator lets a file name be appended directly.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(ExecutablePath().substr(0, folder.size()), folder);
    EXPECT_TRUE(std::filesystem::exists(ExecutablePath()));
}

} // namespace
