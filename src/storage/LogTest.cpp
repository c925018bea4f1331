/*
 * Checks which bytes of a log survive a cut, that the new line follows them, and that the folder
 * holds the same names afterwards. The cut cases write a file of a chosen length, send one message
 * through a CLog with keep size 300 and maximum 1000, and compare the start and end of the result.
 * The other tests cover the size rule of the constructor, plain appending and a path that cannot
 * be opened.
 */
#include "storage/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/TestFolder.h"

using corvanta::testing::TemporaryFolder;

namespace {

// The text after the date stamp of each appended line.
std::string LastLineText(const std::string& content)
{
    // The closing line feed is dropped so that rfind meets the one before the last line. Without
    // an earlier one, npos + 1 wraps to 0 and the whole content stays.
    std::string line = content.substr(0, content.size() - 1);
    line = line.substr(line.rfind('\n') + 1);
    // Takes the last 9 characters, which passes over the stamp and any kept text that has no line
    // feed of its own.
    return line.substr(line.size() - std::string("new entry").size());
}

struct CutCase {
    const char* what;
    std::string before;
    std::string kept;  // what stays of "before"
    friend std::ostream& operator<<(std::ostream& out, const CutCase& c) { return out << c.what; }
};

class LogCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(LogCut, KeepsTailFromFirstLineStartAfterCut)
{
    TemporaryFolder folder;
    const std::string path = folder.Write("app.log", GetParam().before);
    CLog log(path, 300, 1000);
    log.Message("new entry");
    const std::string after = TemporaryFolder::Read(path);
    ASSERT_GT(after.size(), GetParam().kept.size());
    EXPECT_EQ(after.substr(0, GetParam().kept.size()), GetParam().kept);
    EXPECT_EQ(after.back(), '\n');
    EXPECT_EQ(LastLineText(after), "new entry");
    // Past the kept part there is just the line feed of the new entry; a second one would mean
    // that more of the old text stayed.
    EXPECT_EQ(std::count(after.begin() + static_cast<long>(GetParam().kept.size()), after.end(), '\n'), 1);
    // The file used for the cut must not be left beside the log.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"app.log"});
}

std::string Lines(size_t length, size_t lineFeedAt)
{
    std::string text(length, 'x');
    // The position must be below the length, as the line feed replaces an x and does not lengthen
    // the text.
    text[lineFeedAt] = '\n';
    return text;
}

// The cut is at byte 700. A line feed at 750 of 1200 leaves bytes 751 to 1199, which is 449; one
// at 700 leaves 499. One at 699 lies before the search, so all 500 bytes stay, and one at 1199
// leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LogCut,
    ::testing::Values(
        CutCase{"ExactlyMaximumIsKept", std::string(1000, 'a'), std::string(1000, 'a')},
        CutCase{"OneByteMoreIsCut", std::string(1001, 'a'), std::string(301, 'a')},
        CutCase{"LineFeedAfterCut", Lines(1200, 750), std::string(449, 'x')},
        CutCase{"LineFeedAtCut", Lines(1200, 700), std::string(499, 'x')},
        CutCase{"LineFeedBeforeCutIsIgnored", Lines(1200, 699), std::string(500, 'x')},
        CutCase{"LastByteIsLineFeed", Lines(1200, 1199), std::string()}));

// The log is cut through a file of a short name of its own beside it: a log named at the file
// system's limit is cut like any other, and a file that only shares the old temporary name stays.
TEST(Log, CutLeavesFilesBesideAloneWhateverTheLogsName)
{
    for (const std::string& name : {std::string("app.log"), std::string(255, 'l')}) {
        SCOPED_TRACE(name.size());
        TemporaryFolder folder;
        const std::string path = folder.Write(name, std::string(1001, 'a'));
        // With 255 characters the name is already at the usual limit, so a longer one beside it
        // could not be created.
        if (name.size() < 250)
            folder.Write(name + ".tmp", "the user's own");
        const std::vector<std::string> before = folder.Names();
        CLog log(path, 300, 1000);
        log.Message("new entry");
        const std::string after = TemporaryFolder::Read(path);
        EXPECT_EQ(after.substr(0, 301), std::string(301, 'a'));
        EXPECT_EQ(LastLineText(after), "new entry");
        EXPECT_EQ(folder.Names(), before);
        if (name.size() < 250) {
            EXPECT_EQ(TemporaryFolder::Read(path + ".tmp"), "the user's own");
        }
    }
}

TEST(Log, KeepSizeNeverExceedsMaximum)
{
    // The constructor only stores and adjusts values, so no file of this name is made.
    CLog log("unused.log", 5000, 1000);
    EXPECT_EQ(log.m_nKeepSize, 500u);
    EXPECT_EQ(log.m_nMaxSize, 1000u);
    CLog fits("unused.log", 300, 1000);
    EXPECT_EQ(fits.m_nKeepSize, 300u);
}

TEST(Log, CreatesFileAndAppendsLines)
{
    TemporaryFolder folder;
    CLog log(folder / "new.log", 300, 1000);
    log.Message("first");
    log.Message("second");
    const std::string content = TemporaryFolder::Read(folder / "new.log");
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 2);
    EXPECT_NE(content.find(" first\n"), std::string::npos);
    // A space, six letters and the line feed make the 8 characters compared.
    EXPECT_EQ(content.substr(content.size() - 8), " second\n");
}

TEST(Log, UnwritableLogIsQuiet)
{
    TemporaryFolder folder;
    CLog log(folder / "missing/folder/app.log", 300, 1000);
    // Opening with O_CREAT makes a file but not its folders, so the call ends before anything is
    // written.
    log.Message("lost");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

} // namespace
