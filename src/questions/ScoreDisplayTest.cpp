// The score display on a page, headless on the manual clock: the text it composes from the
// tracker of the view's test book, the count-down, its chunk, its look on the page and the HTML
// it writes for exported pages.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "course/BookQuestionList.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "course/PageTestSupport.h"
#include "platform/Canvas.h"
#include "platform/File.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "questions/QuestionObjects.h"
#include "questions/ScoreDisplay.h"
#include "scoring/ScoreTracker.h"
#include "storage/ProgramSettings.h"

namespace {

using corvanta::testing::TestPageView;

// GetViewTestBook reaches this view through its second cast, to ScoreDisplayTestBookSource. Both
// pointers are borrowed from the fixture, and a test sets m_bTest by hand to say whether a test is
// running.
class ScoreView : public TestPageView, public ScoreDisplayTestBookSource {
public:
    CPage* GetCurrentPage() override { return m_pPage; }
    int IsTestRunning() override { return m_bTest; }
    CNavObjBase* GetTestBook() override { return m_pTestBook; }
    CPage* m_pPage = nullptr;
    CNavObjBase* m_pTestBook = nullptr;
    int m_bTest = 0;
};

class CapturedFile : public CMemFile {
public:
    std::string Text() const { return std::string(Bytes().begin(), Bytes().end()); }
};

// Flags by chunk variable id.
using Flags = std::vector<std::pair<int, int>>;

class ScoreDisplayTest : public ::testing::Test {
protected:
    // The factory has to be in place before a question list is made, since the display shows its
    // placeholder for a list that is not a CScoreTracker. The page belongs to one book while the
    // tracker comes from another, as the display takes its data from the view's test book.
    ScoreDisplayTest()
    {
        m_previousFactory = SetBookQuestionListFactory([] { return std::make_unique<CScoreTracker>(); });
        m_book = std::make_unique<CNavObjBase>(nullptr, 6);
        m_testBook = std::make_unique<CNavObjBase>(nullptr, 5);
        m_page = std::make_unique<CPage>(&m_view, m_book.get(), m_pageGuid, "page.pg", nullptr, 6);
        m_view.m_pPage = m_page.get();
        m_view.m_pTestBook = m_testBook.get();
        RegisterQuestionObjects();
    }
    ~ScoreDisplayTest() override
    {
        // The page goes first, while the view and books it was built on still exist. The previous
        // factory is put back so that later tests are not affected.
        m_page.reset();
        UnregisterQuestionObjects();
        SetBookQuestionListFactory(m_previousFactory);
    }
    // The cast is unchecked and relies on the factory set in the constructor.
    CScoreTracker& Tracker() { return static_cast<CScoreTracker&>(m_testBook->GetQuestionList()); }
    // Creates the display from a chunk through the page, so the normal load path runs, including
    // the first composing of the text. Gives null when no host is made or the hosted object is not
    // a score display. The caller does not own the result.
    CDBScoreDisplay* Make(const Flags& flags, RECT rect = RECT{20, 20, 320, 80}, const std::string& font = {})
    {
        CDataChunk chunk;
        chunk.SetName("SCORE");
        for (const auto& [id, value] : flags)
            chunk.SetInt(id, value);
        if (!font.empty())
            chunk.SetString(202019, font);
        // Variables 0 to 3 hold left, top, width and height: the default rectangle is stored as
        // 20, 20, 300, 60.
        chunk.SetInt(0, rect.left);
        chunk.SetInt(1, rect.top);
        chunk.SetInt(2, rect.right - rect.left);
        chunk.SetInt(3, rect.bottom - rect.top);
        CPageObjectWindow* host = m_page->CreateQuestionFromChunk(chunk, 1);
        return host ? dynamic_cast<CDBScoreDisplay*>(host->GetHostedObject()) : nullptr;
    }
    // Each call puts one more display on the page and reads the text composed at load, so the
    // tracker must be filled in beforehand.
    std::string TextOf(const Flags& flags) { return Make(flags)->GetText(); }

    platform::ScopedMessageRecorder m_messages;
    ScoreView m_view;
    CGuid m_pageGuid{TRUE};
    BookQuestionListFactory m_previousFactory;
    std::unique_ptr<CNavObjBase> m_book;
    std::unique_ptr<CNavObjBase> m_testBook;
    std::unique_ptr<CPage> m_page;
};

TEST_F(ScoreDisplayTest, FlagsThatAreNotExactlyOneShowNothing)
{
    // The count is nonzero so that the flag alone decides whether it shows.
    Tracker().m_nQuestionCount = 4;
    EXPECT_EQ(TextOf({}), "");
    EXPECT_EQ(TextOf({{202018, 2}}), "") << "2 is off";
    EXPECT_EQ(TextOf({{202018, 1}}), "4");
    // Without a book the placeholder replaces the text, whatever flags are set.
    m_view.m_pTestBook = nullptr;
    EXPECT_EQ(TextOf({{202018, 1}}), "No Test Nav Object");
}

TEST_F(ScoreDisplayTest, LoginValuesSkipMissingEmptyAndPasswordFields)
{
    Tracker().m_loginCaptions = {"Name", "Group", "Your Password", "Id"};
    Tracker().m_loginValues = {"Ann", "", "secret", "42"};
    // Five flags meet four values: the second is empty, the third is dropped for its caption and
    // the fifth does not exist, which leaves "Ann" and "42". Variable 202021 is not set, and the
    // commas come from useCommas starting at 1.
    const Flags all = {{202003, 1}, {202004, 1}, {202005, 1}, {202006, 1}, {202007, 1}};
    EXPECT_EQ(TextOf(all), "Ann, 42");
    // With no captions at all, the values are still shown.
    Tracker().m_loginCaptions.clear();
    Tracker().m_loginValues = {"Ann", "B", "C"};
    EXPECT_EQ(TextOf({{202007, 1}}), "") << "field 5 of three values";
    EXPECT_EQ(TextOf({{202003, 1}, {202005, 1}, {202021, 0}}), "Ann C") << "blanks without commas";
}

TEST_F(ScoreDisplayTest, CountsAndSpans)
{
    CScoreTracker& t = Tracker();
    t.m_strFileName = "quiz.nav";
    t.m_strTitle = "Quiz";
    // The flags are listed in another order than the expected text, which follows the order in
    // UpdateDisplay.
    const Flags counts = {{202011, 1}, {202017, 1}, {202018, 1}, {202002, 1},
                          {202013, 1}, {202014, 1}, {202012, 1}, {202001, 1}, {202016, 1}};
    // Zero counts and spans are left out; a percentage of 0 is shown.
    EXPECT_EQ(TextOf(counts), "quiz.nav, Quiz, 0%");
    // The four counts differ from one another, so two swapped items would change the text.
    t.m_nQuestionCount = 5;
    t.m_nCorrect = 3;
    t.m_nPointsEarned = 7;
    t.m_nSeen = 4;
    t.m_dScore = 66.6;
    // The same 93903 seconds go into both spans to show the two forms side by side: 26 hours for
    // the elapsed time, 1 day and 2 hours for the limit.
    t.m_elapsed = 26 * 3600 + 5 * 60 + 3;
    t.m_timeLimit = 26 * 3600 + 5 * 60 + 3;
    EXPECT_EQ(TextOf(counts), "quiz.nav, Quiz, 26 Hours, 05 Minutes, 03 Seconds, "
                              "1 Days, 02 Hours, 05 Minutes, 03 Seconds, 5, 3, 7, 4, 67%");

    // The rows cover zero, minutes only, the step to hours and the step to days. In the last one
    // 183600 seconds are 51 hours, or 2 days and 3 hours, and the clock form keeps just the 3
    // hours.
    struct Case {
        int64_t seconds;
        const char* elapsed;
        const char* limit;
        const char* clock;
    } cases[] = {{0, "00 Minutes, 00 Seconds", "00 Minutes, 00 Seconds", "00:00:00"},
                 {65, "01 Minutes, 05 Seconds", "01 Minutes, 05 Seconds", "00:01:05"},
                 {3600 + 2, "01 Hours, 00 Minutes, 02 Seconds", "01 Hours, 00 Minutes, 02 Seconds", "01:00:02"},
                 {2 * 86400 + 3 * 3600, "51 Hours, 00 Minutes, 00 Seconds", "2 Days, 03 Hours, 00 Minutes, 00 Seconds",
                  "03:00:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatElapsedSpan(c.seconds), c.elapsed);
        EXPECT_EQ(FormatTimeLimitSpan(c.seconds), c.limit);
        EXPECT_EQ(FormatClockSpan(c.seconds), c.clock);
    }
}

TEST_F(ScoreDisplayTest, TheStartTimeInTheLocalesLongForm)
{
    // 1970 had 365 days, so this moment is the start of 1 January 1971 in UTC. The expected text
    // comes from the formatter itself, as the wording depends on the locale and time zone.
    Tracker().m_startTime = 86400 * 365;
    const std::string text = TextOf({{202015, 1}});
    EXPECT_EQ(text, FormatLongDateTime(86400 * 365));
    EXPECT_NE(text.find("1971"), std::string::npos) << text;
}

TEST_F(ScoreDisplayTest, TheCountDownRunsOnTheTestClock)
{
    platform::MessageLoop& loop = platform::MessageLoop::Current();
    Tracker().StartTest();
    // No time limit: nothing left.
    m_view.m_bTest = 1;
    // The limit is still 0, so the time gone is at or past it from the first moment.
    CDBScoreDisplay* none = Make({{202020, 1}});
    EXPECT_EQ(none->GetText(), "00:00:00");

    Tracker().m_timeLimit = 90;
    // The title is set only after the display is made, so it can appear only if a tick composes
    // the whole text again, not just the clock.
    CDBScoreDisplay* display = Make({{202020, 1}, {202017, 1}}, RECT{20, 100, 320, 160});
    Tracker().m_strTitle = "Quiz";
    EXPECT_NE(display->GetTimer(), 0u);
    // One second gone from 90 leaves 89, or 1:29. The next step makes 31 seconds gone and leaves
    // 59; the last makes 151, past the limit, and the clock stops at zero.
    loop.Advance(1000);
    EXPECT_EQ(display->GetText(), "Quiz, 00:01:29");
    loop.Advance(30000);
    EXPECT_EQ(display->GetText(), "Quiz, 00:00:59");
    loop.Advance(120000);
    EXPECT_EQ(display->GetText(), "Quiz, 00:00:00") << "past the limit";
    // After the test the ticks go on without the time left.
    m_view.m_bTest = 0;
    loop.Advance(1000);
    EXPECT_EQ(display->GetText(), "Quiz");

    // Outside a test there is no timer and no count-down.
    CDBScoreDisplay* idle = Make({{202020, 1}}, RECT{20, 200, 320, 260});
    // The view reports no test when this display loads. The text is empty rather than the
    // placeholder, because the tracker is still found.
    EXPECT_EQ(idle->GetTimer(), 0u);
    EXPECT_EQ(idle->GetText(), "");
}

TEST_F(ScoreDisplayTest, SettingsGoBackIntoTheChunkInOrder)
{
    CFontSpec font;
    font.SetFaceName("Arial");
    font.lfHeight = -20;
    font.m_crColor = RGB(10, 20, 30);
    CDBScoreDisplay* display = Make({{202007, 1}, {202021, 0}, {202022, 2}, {202024, 1}}, RECT{20, 20, 320, 80},
                                    font.ToString());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->loginField5, 1);
    EXPECT_EQ(display->useCommas, 0);
    EXPECT_EQ(display->version, 2);
    EXPECT_EQ(display->font.lfFaceName, "Arial");
    // Direction 1 writes each variable, not just those the chunk came with: 202001 was never set
    // by the test and still reads back as 0.
    display->UpdateDataChunk(1);
    const CDataChunk& chunk = *display->GetDataChunk();
    // Starts at a value no flag here has, so a read that left it untouched would be noticed.
    int value = -1;
    EXPECT_TRUE(chunk.GetInt(202024, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(chunk.GetInt(202001, value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(chunk.GetString(202019), font.ToString());

    // An empty font variable leaves the font as it was.
    CDBScoreDisplay* plain = Make({}, RECT{20, 100, 320, 160}, "");
    EXPECT_TRUE(plain->font.IsDefault());
}

TEST_F(ScoreDisplayTest, ACountDownIsAWhiteBoxOtherwiseTheTextIsOnThePage)
{
    Tracker().m_strTitle = "WWW";
    CFontSpec font;
    font.SetFaceName("DejaVu Sans");
    font.lfHeight = -24;
    font.m_crColor = RGB(0, 0, 160);
    // The test has to run for the count-down to be drawn; otherwise the second display would show
    // the title alone.
    m_view.m_bTest = 1;
    Tracker().StartTest();
    // The two displays are the same size and differ only in the count-down flag, which decides the
    // background.
    CDBScoreDisplay* clear = Make({{202017, 1}}, RECT{20, 20, 320, 80}, font.ToString());
    CDBScoreDisplay* opaque = Make({{202017, 1}, {202020, 1}}, RECT{20, 120, 320, 180}, font.ToString());
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(clear->m_bClearBackground, 1);
    EXPECT_EQ(opaque->m_bClearBackground, 0);

    platform::Canvas canvas(400, 220);
    // The page colour is neither white nor close to the text colour, so each pixel can be told
    // apart as page, box or text.
    canvas.FillSolidRect(RECT{0, 0, 400, 220}, RGB(200, 100, 50));
    m_view.m_window.PaintTree(canvas, RECT{0, 0, 400, 220});
    corvanta::testing::TemporaryFolder folder;
    ASSERT_TRUE(canvas.SavePng(folder / "score-displays.png"));
    auto count = [&](const RECT& r, auto test) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += test(canvas.GetPixel(x, y)) ? 1 : 0;
        return n;
    };
    // The bounds are loose enough to take in shades close to the text's blue of 160. The page is
    // ruled out by its blue of 50 and white by its red of 255.
    auto isText = [](COLORREF c) { return GetBValue(c) > 100 && GetRValue(c) < 80 && GetGValue(c) < 80; };
    auto isPage = [](COLORREF c) { return c == RGB(200, 100, 50); };
    auto isWhite = [](COLORREF c) { return c == RGB(255, 255, 255); };
    // The canvas was painted from the root window, so the client rectangle is moved to root
    // coordinates before pixels are counted.
    auto box = [](CDBScoreDisplay* display) {
        const POINT at = display->OffsetInRoot();
        const RECT client = display->GetClientRect();
        return RECT{at.x, at.y, at.x + client.right, at.y + client.bottom};
    };
    const RECT clearBox = box(clear);
    const RECT opaqueBox = box(opaque);
    // Taken from one box and used for both, as both are 300 by 60. The check that follows keeps
    // the three-quarter thresholds from being met by an empty or tiny window.
    const int area = (clearBox.right - clearBox.left) * (clearBox.bottom - clearBox.top);
    ASSERT_GT(area, 5000);
    EXPECT_GT(count(clearBox, isText), 30) << "the text in its colour";
    EXPECT_GT(count(clearBox, isPage), area * 3 / 4) << "straight on the page";
    EXPECT_EQ(count(clearBox, isWhite), 0);
    EXPECT_GT(count(opaqueBox, isText), 30);
    EXPECT_EQ(count(opaqueBox, isPage), 0) << "an opaque white box";
    EXPECT_GT(count(opaqueBox, isWhite), area * 3 / 4);
}

std::string ReadGolden(const char* name)
{
    // Binary mode keeps the line ends as stored, for an exact comparison. A file that cannot be
    // opened gives an empty string, so the comparison fails.
    std::ifstream in(std::string(CORVANTA_QUESTIONS_TESTDATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ScoreDisplayTest, WritesTheDisplayIntoAnExportedPage)
{
    CFontSpec font;
    // The quotes and angle brackets in the face would end the attribute or open a tag if they were
    // written unescaped.
    font.SetFaceName("Times 'New' <Roman>");
    font.lfHeight = -16;
    font.lfWeight = 700;
    font.m_crColor = RGB(0, 0, 128);
    CDBScoreDisplay* display =
        Make({{202003, 1}, {202004, 1}, {202005, 1}, {202011, 1}, {202017, 1}, {202015, 1}, {202001, 1},
              {202016, 1}, {202018, 1}, {202002, 1}, {202013, 1}, {202014, 1}, {202012, 1}, {202020, 1},
              {202022, 1}, {202023, 1}, {202024, 1}},
             RECT{20, 20, 320, 80}, font.ToString());
    ASSERT_NE(display, nullptr);
    CapturedFile file;
    // The position, size and number appear in the output: the clip edges are 40,50,340,110 and the
    // count-down's id is TIMER3. No test is running, since the writer goes by the flags alone.
    display->WriteDisplayHtml(&file, 40, 50, 300, 60, 3);
    const std::string text = file.Text();
    const std::string golden = ReadGolden("score-display.html");
    EXPECT_EQ(text, golden);
    // On a mismatch the actual output is stored beside the expected file, so the two can be
    // compared.
    if (text != golden) {
        std::ofstream out(std::string(CORVANTA_QUESTIONS_TESTDATA) + "/score-display.html.new", std::ios::binary);
        out << text;
    }
    EXPECT_EQ(text.find("</SCRIPT>\");"), std::string::npos) << "no script end inside the script";
    EXPECT_EQ(text.find("'New'"), std::string::npos) << "the face is escaped";
}

} // namespace

// The compact output renames the score library's long names in the display's script; a font
// named with the same words keeps its name.
TEST_F(ScoreDisplayTest, TheFontNameIsWrittenAsItIsInTheCompactOutput)
{
    CFontSpec font;
    font.SetFaceName("strLogin ScoreSeen");
    font.lfHeight = -16;
    CDBScoreDisplay* display = Make({{202001, 1}, {202020, 1}}, RECT{20, 20, 320, 80}, font.ToString());
    ASSERT_NE(display, nullptr);
    // The switch is global, so it is saved and put back right after the write to leave other tests
    // as they were.
    const int saved = g_DebugStripJSWhiteSpace;
    g_DebugStripJSWhiteSpace = 1;
    CapturedFile file;
    display->WriteDisplayHtml(&file, 40, 50, 300, 60, 3);
    g_DebugStripJSWhiteSpace = saved;
    const std::string text = file.Text();
    // The face is written twice: in the plain font tag, and in the count-down's script string,
    // where its quotes carry backslashes. Both must keep the words unchanged.
    EXPECT_NE(text.find("FACE='strLogin ScoreSeen'"), std::string::npos) << text;
    EXPECT_NE(text.find("face=\\'strLogin ScoreSeen\\'"), std::string::npos) << text;
}
