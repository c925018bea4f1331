/*
 * Checks the dialog rows, column widths and printout worked out from a score tracker against
 * values that can be recomputed by hand. A fixture fills one tracker with records and totals them,
 * and tests that change the records or the scoring method total again before they read figures
 * that depend on it. The printing tests look at the laid-out items first, then send the same
 * layout through a spooling printer and compare page counts. Messages raised on failure collect in
 * the scoring environment, where the last test reads them in order.
 */
#include "scoring/ScoreDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/PrinterDC.h"
#include "scoring/ScoreTracker.h"
#include "scoring/ScoringTestSupport.h"

namespace {

using corvanta::testing::ScoringEnvironment;

CQuestionResult Result(const std::string& name, int earned, int possible, bool seen, bool done, const std::string& value)
{
    CQuestionResult result;
    result.SetReportName(name);
    result.m_nEarnedPoints = earned;
    result.m_nPossiblePoints = possible;
    result.m_bSeen = seen ? 1 : 0;
    result.SetValue(value);
    if (done)
        result.SetDone();
    return result;
}

// Four counted questions, three right; the login asked a name and a password.
class ScoreDialogsTest : public ::testing::Test {
protected:
    ScoreDialogsTest()
    {
        // The empty third login value and the password caption each cost a row, so of three login
        // fields only "Name" reaches the summary.
        m_tracker.m_strTitle = "Final Exam";
        m_tracker.m_loginCaptions = {"Name", "Your Password", "Department"};
        m_tracker.m_loginValues = {"Ada", "secret", ""};
        // The name runs past the printout's 30-character column, and the 100-character value past
        // the 80 that the itemized list keeps.
        m_tracker.Add(Result("A very long question report name beyond thirty", 2, 2, true, true,
                             std::string(100, 'v')));
        m_tracker.Add(Result("Second", 1, 1, true, true, "0123456789ABC"));
        m_tracker.Add(Result("Third", 1, 1, true, true, "c"));
        m_tracker.Add(Result("Fourth", 0, 4, false, false, ""));
        m_tracker.m_nScoringMethod = 1;
        Count();
        // The start time text expected in the summary depends on the environment's clock, so a
        // change to m_now changes that string too.
        m_tracker.m_startTime = m_env.m_now;
        // 3725 seconds is 1 hour (3600), 2 minutes (120) and 5 seconds, hence "01:02:05".
        m_tracker.m_elapsed = 3725;
    }
    // Run this again after adding records or changing the scoring method when a test reads totals
    // or the percentage. The question count is set first, from every stored record, so it would
    // also count one with m_bIncluded at 0.
    void Count()
    {
        m_tracker.m_nQuestionCount = static_cast<uint32_t>(m_tracker.GetSize());
        m_tracker.CountAndScore();
    }
    ScoringEnvironment m_env;
    CScoreTracker m_tracker;
};

TEST_F(ScoreDialogsTest, SummaryNamesTheMethodAndLeavesPasswordsOut)
{
    const std::vector<ListPair> rows = ScoreSummaryRows(m_tracker, true);
    // Method 1 scores by questions: 3 of 4 is 75%. The points are 2+1+1+0 = 4 earned of 2+1+1+4 =
    // 8 possible, which gives 50% once the method is 0.
    const std::vector<ListPair> expected = {
        {"Test Name", "Final Exam"},
        {"Name:", "Ada"},
        {"Percent Questions Correct", "75.00%"},
        {"Questions Seen", "3"},
        {"Answered Correctly", "3"},
        {"Total Questions", "4"},
        {"Points Earned", "4"},
        {"Points Possible", "8"},
        {"Start Time", "Tuesday, November 14, 2023, 10:13:20PM"},
        {"Time Elapsed", "01:02:05"},
    };
    EXPECT_EQ(rows, expected);

    m_tracker.m_nScoringMethod = 0;
    Count();
    EXPECT_EQ(ScoreSummaryRows(m_tracker, true)[2], (ListPair{"Percent Points Correct", "50.00%"}));
    EXPECT_EQ(ScoreSummaryRows(m_tracker, false)[2], (ListPair{"Percent Correct", "50.00%"}));
    // Points past 32 bits: the share of the sums in full.
    CScoreTracker large;
    // The 2,500 odd records earn 1,000,000 each, so 2.5 of 5 billion points are earned. The
    // possible total is beyond 4,294,967,295 and would wrap in 32 bits, spoiling the 50%. With no
    // login rows the percentage moves up to index 1.
    large.m_nScoringMethod = 2;
    for (int i = 0; i < 5000; ++i)
        large.Add(Result("Q", i % 2 ? 1000000 : 0, 1000000, true, true, ""));
    large.m_nQuestionCount = 5000;
    large.CountAndScore();
    EXPECT_EQ(ScoreSummaryRows(large, true)[1], (ListPair{"Percent Points Correct", "50.00%"}));
    // No possible points: 0, not a division by zero.
    CScoreTracker empty;
    empty.m_nScoringMethod = 0;
    EXPECT_EQ(ScoreSummaryRows(empty, true)[1], (ListPair{"Percent Points Correct", "0.00%"}));
}

// The Score dialog's columns within its lists' width: as wanted when they fit, else first from
// the room beyond each one's text (in proportion), then from the widest, never below 25.
TEST(ScoreColumns, FitWithinTheListsWidth)
{
    struct Case {
        std::vector<int> wanted, least;
        int available;
        std::vector<int> expected;
    };
    // In the 548 case the texts leave 178 to give, and the 25 is taken as 8, 3, 3, 4, 3 and 4: the
    // running share is rounded down at each column, so the cuts add up to exactly 25. With 190
    // available, 10 is split 8 to 2 for room of 40 and 10. In the last case the floor wins over
    // the width: 25 + 25 is more than 40, and the column of 10 is even raised.
    const Case cases[] = {
        {{133, 140, 72, 64, 96, 68}, {70, 120, 50, 40, 70, 45}, 600, {133, 140, 72, 64, 96, 68}},
        // 25 too wide: given by shares of 63, 20, 22, 24, 26 and 23 beyond the texts.
        {{133, 140, 72, 64, 96, 68}, {70, 120, 50, 40, 70, 45}, 548, {125, 137, 69, 60, 93, 64}},
        {{100, 100}, {60, 90}, 190, {92, 98}},
        // The texts cannot all show: the widest gives, then the two widest share.
        {{300, 80, 60}, {280, 70, 50}, 300, {180, 70, 50}},
        {{300, 200, 60}, {300, 200, 60}, 340, {140, 140, 60}},
        {{10, 200}, {10, 200}, 40, {25, 25}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitColumnWidths(c.wanted, c.least, c.available), c.expected) << c.available;
}

TEST_F(ScoreDialogsTest, ItemizedRowsCutTheValueAtEightyCharacters)
{
    CQuestionResult excluded = Result("Excluded", 1, 1, true, true, "");
    excluded.m_bIncluded = 0;
    // The tracker now holds five records, but only the four counted ones may give rows.
    m_tracker.Add(excluded);
    const auto rows = ScoreItemizedRows(m_tracker);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][5], std::string(80, 'v'));
    EXPECT_EQ(rows[1][1], "Correct");
    EXPECT_EQ(rows[3], (std::array<std::string, 6>{"Fourth", "Incorrect", "0", "Not Seen", "Not Answered", ""}));
}

TEST_F(ScoreDialogsTest, QuestionsLeftListsTheOpenRecordsWithoutABookList)
{
    EXPECT_EQ(GetQuestionsLeft(nullptr), 0);
    EXPECT_EQ(GetQuestionsLeft(&m_tracker), 1);
    EXPECT_EQ(QuestionsLeftRows(&m_tracker, nullptr), (std::vector<ListPair>{{"Fourth", ""}}));
}

// A backslash typed at login ("CORP\\ada") or written into a title or a report name stays in its
// cell; it once split the row, and the list showed "CORP" alone.
TEST_F(ScoreDialogsTest, BackslashesStayInsideTheirCells)
{
    m_tracker.m_strTitle = "Unit 3\\4";
    m_tracker.m_loginValues[0] = "CORP\\ada";
    // This record is not done and was added last, so it must be the last row of the questions
    // left.
    m_tracker.Add(Result("Part\\B", 0, 1, false, false, ""));
    const std::vector<ListPair> rows = ScoreSummaryRows(m_tracker, true);
    EXPECT_EQ(rows[0], (ListPair{"Test Name", "Unit 3\\4"}));
    EXPECT_EQ(rows[1], (ListPair{"Name:", "CORP\\ada"}));
    EXPECT_EQ(QuestionsLeftRows(&m_tracker, nullptr).back(), (ListPair{"Part\\B", ""}));
}

TEST_F(ScoreDialogsTest, PrintedLinesTakeFixedColumnsAndTenCharactersOfTheValue)
{
    // The columns start at 0, 30, 40, 47, 55 and 65, and the value keeps 10 of its 13 characters.
    EXPECT_EQ(ScorePrintRecordLine("Second", 1, 1, 1, "0123456789ABC"),
              "Second                        Correct   1      Seen    Yes       0123456789");
    // A name past thirty characters is overwritten by the next column.
    EXPECT_EQ(ScorePrintRecordLine(std::string(35, 'n'), 0, 0, 0, "").substr(0, 47),
              std::string(30, 'n') + "Incorrect 0      ");

    const auto items = ScorePrintout(m_tracker, 600, 600, 6000);
    std::vector<std::string> texts;
    for (const ScorePrintItem& item : items)
        if (item.kind == ScorePrintItem::Text)
            texts.push_back(item.text);
    // Each summary line once.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Points Earned     : 4"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Total Questions   : 4"), 1);
    // The printout keeps the plain label although method 1 makes the dialog say "Percent Questions
    // Correct".
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Percent Correct   : 75.00%"), texts.end());
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("secret") != std::string::npos; }), 0);
    EXPECT_EQ(items.front().kind, ScorePrintItem::Rule);
    // At 600 dots per inch the rule starts half an inch in and down, and ends a quarter inch short
    // of 8 inches, at 4650.
    EXPECT_EQ(items.front().x, 300);
    EXPECT_EQ(items.front().y, 300);
    EXPECT_EQ(items.front().right, 8 * 600 - 150);
}

TEST_F(ScoreDialogsTest, LongReportsTurnThePageAndPrintOnAPrinter)
{
    for (int i = 0; i < 60; ++i)
        m_tracker.Add(Result("Q" + std::to_string(i), 1, 1, true, true, ""));
    Count();
    platform::SpooledPages pages;
    std::string job;
    // The callback writes to pages and job by reference, so both are declared before the printer
    // and outlive it.
    platform::SpoolingPrinterDC printer(60, 480, 600, [&](const std::string& name, platform::SpooledPages& taken) {
        job = name;
        pages = std::move(taken);
        return true;
    });
    ASSERT_TRUE(PrintScoreOn(m_tracker, printer));
    EXPECT_EQ(job, "Registration");
    // Resolution and height must match the printer's, or the two page counts could not be
    // compared.
    const auto items = ScorePrintout(m_tracker, 60, 60, 600);
    const auto newPages = std::count_if(items.begin(), items.end(), [](const ScorePrintItem& item) { return item.kind == ScorePrintItem::NewPage; });
    EXPECT_GE(newPages, 1);
    // The first page has no NewPage item, hence the one more.
    EXPECT_EQ(pages.size(), static_cast<size_t>(newPages + 1));
    for (const ScorePrintItem& item : items) {
        if (item.kind == ScorePrintItem::Text) {
            // At 60 dots per inch, 30 dots are a half-inch bottom margin; the 10 allow a little
            // slack, so no text may start below 580.
            EXPECT_LE(item.y, 600 - 30 + 10) << item.text;
        }
    }
}

TEST_F(ScoreDialogsTest, APrinterThatDoesNotStartIsReported)
{
    class RefusingPrinter : public platform::PrinterDC {
    public:
        int GetDeviceCaps(int) const override { return 72; }
        // A result of 0 means the document did not start. GetCanvas gives null here, so nothing
        // may be drawn after that.
        int StartDoc(const std::string&) override { return 0; }
        int StartPage() override { return 0; }
        platform::Canvas* GetCanvas() override { return nullptr; }
        int EndPage() override { return 0; }
        int EndDoc() override { return 0; }
        void AbortDoc() override {}
    } refusing;
    EXPECT_FALSE(PrintScoreOn(m_tracker, refusing));
    ASSERT_EQ(m_env.m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_env.m_messages.Requests()[0].id, kScoreStartDocFailedMessage);

    auto previous = platform::SetPrinterChooser(nullptr);
    PrintScore(m_tracker);
    // The chooser is shared state, so it is put back before the ASSERT, which would leave the test
    // at once on failure.
    platform::SetPrinterChooser(std::move(previous));
    ASSERT_EQ(m_env.m_messages.Requests().size(), 2u);
    EXPECT_EQ(m_env.m_messages.Requests()[1].id, kScorePrinterFailedMessage);
}

} // namespace
