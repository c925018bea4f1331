/*
 * Checks the score file a report leaves behind: its text against golden files, its name, its
 * folder, its scrambled form and the outcome when it cannot be written. The fixture fills a
 * tracker with a fixed login, title and four questions, starts the test at a fixed clock and moves
 * that clock on by 125 seconds. A test then sets its options and calls ReportScores, which leaves
 * the path in m_strScoreFile. The file is read back through ReadScoreFileText, so plain and
 * scrambled files can be compared with the same expected text.
 */
#include "scoring/ScoreFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "scoring/ScoreReports.h"
#include "scoring/ScoreTracker.h"
#include "scoring/ScoringTestSupport.h"
#include "storage/ProfileSetting.h"
#include "storage/ScrambledFile.h"

namespace {

using corvanta::testing::ScoringEnvironment;
using corvanta::testing::TemporaryFolder;

// Reads the expected text from the source tree named by CORVANTA_SOURCE_DIR, so a changed golden
// file takes effect without being copied anywhere.
std::string Golden(const std::string& name)
{
    return TemporaryFolder::Read(std::string(CORVANTA_SOURCE_DIR) + "/src/scoring/testdata/" + name);
}

// Builds one finished question result. The page GUID is given, while the question GUID is created
// on each call, so an expected text cannot name it.
CQuestionResult Result(const char* pageGuid, const char* name, int edition, int included, int possible, int earned,
                       int done, const char* value)
{
    CQuestionResult result;
    result.m_pageGuid.Parse(pageGuid);
    result.m_questionGuid.Create();
    result.m_strReportName = name;
    result.m_nEdition = edition;
    result.m_bIncluded = included;
    result.m_nPossiblePoints = possible;
    result.m_nEarnedPoints = earned;
    result.m_bSeen = 1;
    result.m_bDone = done;
    result.m_strValue = value;
    return result;
}

constexpr const char* kPage1 = "11111111-2222-3333-4444-555555555555";
constexpr const char* kPage2 = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";

class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed GUID, like the fixed clock, keeps the text the same from run to run; without it
        // no golden file could match.
        m_tracker.m_scoreGuid.Parse("0123abcd-4567-89ef-0123-456789abcdef");
        m_tracker.m_loginCaptions = {"First Name", "Last Name", "My Password", "Dept"};
        // The values hold a quote and a leading "=", so the golden comparisons meet both rules of
        // QuoteScoreField. The title below adds quotes of its own.
        m_tracker.m_loginValues = {"Ada", "O\"Neil", "secret", "=SUM(A1)"};
        m_tracker.m_strTitle = "Unit \"One\" Test";
        m_tracker.m_strFileName = "QUIZ.TST";
        m_tracker.m_timeLimit = 600;
        // Three questions share the first page and one has the second. Q3 differs by edition 0,
        // and "-Q4" is neither included nor done, has an empty value and a name that begins like a
        // formula.
        m_tracker.Add(Result(kPage1, "Q1", 1, 1, 10, 10, 1, "B"));
        m_tracker.Add(Result(kPage1, "Q2", 1, 1, 10, 0, 1, "say \"hi\""));
        m_tracker.Add(Result(kPage1, "Q3", 0, 1, 5, 5, 1, "C"));
        m_tracker.Add(Result(kPage2, "-Q4", 1, 0, 5, 0, 0, ""));
        m_tracker.StartTest(); // at 1700000000
        // The clock moves only after StartTest, so a report made now sees 125 seconds elapsed of
        // the 600 allowed.
        m_env.m_now += 125;
        m_options.m_bTrack = 1;
        m_options.m_strCourseFolder = m_env.Folder().Path() + "/";
    }

    // Works only after a report has set m_strScoreFile. It uses EXPECT_TRUE because gtest's ASSERT
    // macros cannot stand in a function that returns a value; after a failed read the test goes on
    // with whatever text there is.
    std::string ReportedText()
    {
        std::string text;
        EXPECT_TRUE(ReadScoreFileText(m_tracker.m_strScoreFile, text)) << m_tracker.m_strScoreFile;
        return text;
    }

    // Declared before the tracker and the options, so the environment is constructed first and
    // destroyed last.
    ScoringEnvironment m_env;
    CScoreTracker m_tracker;
    CReportOptions m_options;
};

TEST_F(ScoreFileTest, KeyLinesAndQuestionLinesMatchTheGoldenFile)
{
    m_options.m_bIncludeKey = 1;
    m_options.m_bExtendedInfo = 1;
    m_tracker.ReportScores(m_options);
    EXPECT_EQ(ReportedText(), Golden("key-and-question-lines.txt"));
    // A report that finds its folder and writes its file shows no box.
    EXPECT_EQ(m_env.m_messages.Count(), 0u);
}

// The same tracker as in the test above, but with m_bIncludeKey left alone: only the question
// lines are asked for, and the golden file differs accordingly.
TEST_F(ScoreFileTest, QuestionLinesFollowTheEmptyLineWithoutTheirKey)
{
    m_options.m_bExtendedInfo = 1;
    m_tracker.ReportScores(m_options);
    EXPECT_EQ(ReportedText(), Golden("question-lines-without-key.txt"));
}

TEST_F(ScoreFileTest, NoLoginGivesEightEmptyFields)
{
    // A tracker of its own, because the fixture's already carries login values and questions.
    CScoreTracker tracker;
    tracker.m_scoreGuid.Parse("0123abcd-4567-89ef-0123-456789abcdef");
    tracker.SetLogin({}, {}, "tour.aqc", "Course");
    // Takes back the 125 seconds added by SetUp, so this test also starts at 1700000000 and, after
    // the line below StartTest, reports 125 seconds later.
    m_env.m_now -= 125;
    tracker.StartTest();
    m_env.m_now += 125;
    m_options.m_bIncludeKey = 1;
    tracker.ReportScores(m_options);
    std::string text;
    ASSERT_TRUE(ReadScoreFileText(tracker.m_strScoreFile, text));
    EXPECT_EQ(text, Golden("no-login-key-only.txt"));
}

// A negative difference must come out as 0. The clock is 3600 seconds before the start, yet the
// row must read start 1700000000, elapsed 0, limit 600, and the mail text must agree because it is
// built from the same tracker.
TEST_F(ScoreFileTest, ClockSetBackDuringTheTestGivesNoElapsedTime)
{
    // The test started at 1700000000; the clock now stands an hour before that.
    m_env.m_now -= 3600 + 125;
    m_tracker.ReportScores(m_options);
    EXPECT_NE(ReportedText().find(",1700000000,0,600,"), std::string::npos) << ReportedText();
    EXPECT_EQ(m_tracker.m_elapsed, 0);
    const std::string mail = BuildMailReportText(ScoreReportValuesOf(m_tracker));
    EXPECT_NE(mail.find("Elapsed Time:       0\n"), std::string::npos) << mail;
}

TEST_F(ScoreFileTest, NameIsPrefixOfThreeStampAndSuffixInTheCourseFolder)
{
    std::filesystem::create_directories(m_env.WindowsFolder());
    // The prefix in the INI file is longer than the three characters a name takes, so "ABCDE" must
    // arrive as "ABC".
    std::ofstream(m_env.WindowsFolder() + "/KESTRIN.INI") << "[TechSupport]\r\nILFPrefix=ABCDE\r\n";
    m_tracker.ReportScores(m_options);
    const std::string name = std::filesystem::path(m_tracker.m_strScoreFile).filename().string();
    // The length is 3 for the prefix, 12 for the stamp, 3 for the suffix and 4 for ".TXT", 22 in
    // all. The stamp is year, month, day, hour and minute of the report: 1700000000 is 22:13:20 on
    // 14 November 2023 in UTC, and 125 seconds more give 22:15:25, hence 202311142215.
    ASSERT_EQ(name.size(), 22u) << name;
    EXPECT_EQ(name.substr(0, 15), "ABC202311142215");
    EXPECT_EQ(name.substr(18), ".TXT");
    for (char c : name.substr(15, 3))
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) << name;
    EXPECT_EQ(std::filesystem::path(m_tracker.m_strScoreFile).parent_path().string(), m_env.Folder().Path());
}

TEST_F(ScoreFileTest, ScrambledFileCarriesTheHeaderAndReadsBackAsText)
{
    m_options.m_bEncrypt = 1;
    m_options.m_bIncludeKey = 1;
    m_options.m_bExtendedInfo = 1;
    m_tracker.ReportScores(m_options);
    EXPECT_EQ(m_tracker.m_strScoreFile.substr(m_tracker.m_strScoreFile.size() - 4), ".EDF");
    const std::string raw = TemporaryFolder::Read(m_tracker.m_strScoreFile);
    // The header takes bytes 0 to 35 and two more bytes follow it, so a file longer than 38 bytes
    // has at least one byte of content.
    ASSERT_GT(raw.size(), 38u);
    EXPECT_EQ(raw.substr(0, 36), kScoreFileHeader);
    EXPECT_EQ(raw[36], '\x1A');
    EXPECT_GE(static_cast<unsigned char>(raw[37]), 1);
    EXPECT_LE(static_cast<unsigned char>(raw[37]), 254);
    // The learner's first name must not be readable in the raw bytes.
    EXPECT_EQ(raw.find("Ada"), std::string::npos);
    // The golden file is the one the plain report is held to: scrambling changes the bytes on
    // disk, not the text read back.
    EXPECT_EQ(ReportedText(), Golden("key-and-question-lines.txt"));
}

// The clock stands still here, so prefix and stamp are equal for all the names and only the three
// suffix characters can keep them apart.
TEST_F(ScoreFileTest, ReportsInOneMinuteNeverReplaceEachOther)
{
    m_tracker.ReportScores(m_options);
    const std::string first = m_tracker.m_strScoreFile;
    for (int i = 0; i < 20; ++i) {
        m_tracker.PrepareScoreFile(m_env.m_now, m_options);
        EXPECT_NE(m_tracker.m_strScoreFile, first);
        EXPECT_EQ(m_tracker.m_strScoreFile.size(), first.size());
        // Cutting 7 characters removes the suffix and ".TXT" (3 + 4); the rest, folder included,
        // must be the same.
        EXPECT_EQ(m_tracker.m_strScoreFile.substr(0, first.size() - 7), first.substr(0, first.size() - 7));
    }
}

// One choice of score folder and where the report must land. A case that leaves out the last field
// has an empty list of allowed folders.
struct FolderCase {
    const char* name;
    // "@" stands for the course folder, "%" for a writable folder outside it; the course folder
    // holds "outside", a link to that folder.
    std::string scoreDir;
    bool used;                  // the file lands in the expected folder, not the private one
    std::string expectedFolder; // relative to the course folder, or "%" for the outside folder
    std::string allowed;        // the administrator's "AllowedScoreFolders", with "%" likewise
};

class ScoreFolderTest : public ScoreFileTest, public ::testing::WithParamInterface<FolderCase> {
protected:
    // Replaces one mark at a time and searches again from the start, so neither folder path may
    // itself hold "@" or "%"; the loop would not end.
    std::string Expand(std::string text) const
    {
        for (size_t at; (at = text.find_first_of("@%")) != std::string::npos;)
            text.replace(at, 1, text[at] == '@' ? m_env.Folder().Path() : m_outside.Path());
        return text;
    }
    corvanta::testing::TemporaryFolder m_outside;
};

TEST_P(ScoreFolderTest, FolderIsUsedOnlyInsideTheCourseOrWhereAllowed)
{
    const FolderCase& c = GetParam();
    std::filesystem::create_directory_symlink(m_outside.Path(), m_env.Folder() / "outside");
    // Must be written before the report, which decides on the folder while it runs.
    WriteProfileString("Scoring", "AllowedScoreFolders", Expand(c.allowed));
    m_options.m_strScoreDir = Expand(c.scoreDir);
    m_tracker.ReportScores(m_options);
    const std::string folder = std::filesystem::path(m_tracker.m_strScoreFile).parent_path().string();
    if (c.used) {
        // For the outside folder the expected path is the real one, also when the course named it
        // through its link: "@/outside" must be reported as the folder the link leads to.
        const std::string expected = c.expectedFolder == "%" ? m_outside.Path()
                                     : m_env.Folder().Path() + (c.expectedFolder.empty() ? "" : "/" + c.expectedFolder);
        EXPECT_EQ(folder, expected);
        EXPECT_EQ(m_env.m_messages.Count(), 0u);
    } else {
        // A refused folder does not stop the report. The file goes to the program's own folder,
        // and one box names that folder.
        EXPECT_EQ(folder + "/", m_env.ScoreFolder());
        ASSERT_EQ(m_env.m_messages.Count(), 1u);
        EXPECT_EQ(m_env.m_messages.Last().id, kCannotCreateScoreFolderMessage);
        EXPECT_NE(m_env.m_messages.Last().text.find("Defaulting to " + m_env.ScoreFolder()), std::string::npos);
        // The mask keeps the nine permission bits, which must be read, write and search for the
        // owner and nothing for others.
        EXPECT_EQ(std::filesystem::status(m_env.ScoreFolder()).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
        EXPECT_TRUE(std::filesystem::is_empty(m_outside.Path())) << "nothing lands outside";
    }
    EXPECT_TRUE(std::filesystem::exists(m_tracker.m_strScoreFile));
}

// The refused cases reach outside in different ways: by parent steps, by an absolute path, through
// a link and through /proc. For example "@/Scores/../../elsewhere" ends beside the course folder,
// while "@/Scores/../Results" stays within it. The list "/no/such;%" shows that a missing entry
// does not spoil the one after it. The last argument uses the case name as test name, so names
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Folders, ScoreFolderTest,
    ::testing::Values(FolderCase{"EmptyMeansTheCourseFolder", "", true, ""},
                      FolderCase{"MissingInsideTheCourseIsMade", "@/Scores/Week 1", true, "Scores/Week 1"},
                      FolderCase{"RelativeNameIsTakenInsideTheCourse", "Results", true, "Results"},
                      FolderCase{"ParentStepsBackInsideTheCourseAreFollowed", "@/Scores/../Results", true, "Results"},
                      FolderCase{"ParentStepsOutAreRefused", "@/Scores/../../elsewhere", false, ""},
                      FolderCase{"RelativeParentStepsAreRefused", "../elsewhere", false, ""},
                      FolderCase{"FolderOutsideTheCourseIsNotMade", "/proc/no-such-folder", false, ""},
                      FolderCase{"WritableFolderOutsideIsRefused", "%", false, ""},
                      FolderCase{"LinkInsideLeadingOutsideIsRefused", "@/outside", false, ""},
                      FolderCase{"ProcessViewOfAFolderIsRefused", "/proc/self/cwd", false, ""},
                      FolderCase{"HiddenFolderInsideTheCourseIsRefused", "@/.config/autostart", false, ""},
                      FolderCase{"FolderTheAdministratorAllowsIsUsed", "%", true, "%", "/no/such;%"},
                      FolderCase{"LinkToAnAllowedFolderIsUsed", "@/outside", true, "%", "%"}),
    [](const ::testing::TestParamInfo<FolderCase>& param) { return std::string(param.param.name); });

TEST_F(ScoreFileTest, UnwritableFallbackEndsTheReportBeforeAnythingIsSent)
{
    // The program's score folder is taken by a file, so nothing can be written there either.
    std::filesystem::create_directories(m_env.WindowsFolder());
    std::ofstream(m_env.WindowsFolder() + "/scores") << "not a folder";
    int sent = 0;
    ScoreTransports transports;
    // One counter serves all three transports, so a single zero proves that none of them ran.
    transports.post = transports.mail = transports.upload = [&sent](CScoreTracker&, const CReportOptions&) { ++sent; };
    ScoreTransports previous = SetScoreTransports(transports);
    m_options.m_strScoreDir = "/proc/no-such-folder";
    m_options.m_bPost = m_options.m_bSendEmail = m_options.m_bSendFtp = 1;
    m_tracker.ReportScores(m_options);
    // The transports outlive the test, so they are put back before the first ASSERT, which could
    // leave the function early.
    SetScoreTransports(previous);
    EXPECT_EQ(sent, 0);
    const std::vector<platform::MessageBoxRequest> messages = m_env.m_messages.Requests();
    // The order tells the story: first the chosen folder is refused, then the fallback file cannot
    // be written.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].id, kCannotCreateScoreFolderMessage);
    EXPECT_EQ(messages[1].id, kCannotWriteScoreFileMessage);
    EXPECT_EQ(messages[1].text, "Cannot write to tracking file " + m_tracker.m_strFallbackFile + ".");
    EXPECT_EQ(m_tracker.m_bReported, 1);
    // The score is still worked out. It equals the mean of the three included questions, 100, 0
    // and 100 percent, which is 66.67; their points, 15 of 25, would give 60.
    EXPECT_NEAR(m_tracker.m_dScore, 200.0 / 3.0, 1e-9);
}

TEST_F(ScoreFileTest, WrittenReportGoesToEveryTransportThatIsSwitchedOn)
{
    std::vector<std::string> sent;
    ScoreTransports transports;
    transports.post = [&sent](CScoreTracker&, const CReportOptions&) { sent.push_back("post"); };
    transports.mail = [&sent](CScoreTracker&, const CReportOptions&) { sent.push_back("mail"); };
    transports.upload = [&sent](CScoreTracker& tracker, const CReportOptions&) {
        // The upload must find the file already on disk.
        EXPECT_TRUE(std::filesystem::exists(tracker.m_strScoreFile));
        sent.push_back("upload");
    };
    ScoreTransports previous = SetScoreTransports(transports);
    m_options.m_bSendEmail = m_options.m_bSendFtp = 1;
    m_tracker.ReportScores(m_options);
    SetScoreTransports(previous);
    // "post" is missing because m_bPost was not switched on; the others run with mail before
    // upload.
    EXPECT_EQ(sent, (std::vector<std::string>{"mail", "upload"}));
}

TEST(ScoreField, QuotesAreDoubledAndFormulasDisarmed)
{
    // Only the first character decides on the apostrophe: "=1+2" gets one, "a=b" does not. An
    // empty value still becomes a pair of quotes.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "\"plain\""},   {"a\"b", "\"a\"\"b\""}, {"=1+2", "\"'=1+2\""}, {"+1", "\"'+1\""},
        {"-1", "\"'-1\""},        {"@x", "\"'@x\""},      {"\tx", "\"'\tx\""},    {"\rx", "\"'\rx\""},
        {"a=b", "\"a=b\""},       {"", "\"\""},
    };
    for (const auto& [value, quoted] : cases)
        EXPECT_EQ(QuoteScoreField(value), quoted) << value;
}

} // namespace
