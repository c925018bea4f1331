// The matching question on a page, headless on the manual clock: pairing by clicks, evaluation
// into the book's tracker, the layout of its rows, reset, and its two small controls (the
// connector lines and the blinking indicators), painted and checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>

#include "course/BookQuestionList.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "course/PageTestSupport.h"
#include "objects/image/TrackingButton.h"
#include "platform/Canvas.h"
#include "platform/File.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/WindowHost.h"
#include "storage/DialogLayout.h"
#include "questions/MatchingQuestion.h"
#include "questions/QuestionObjects.h"
#include "scoring/ScoreTracker.h"
#include "storage/ProgramSettings.h"

namespace {

using corvanta::testing::TestPageView;

// A page view whose current page and test flag are plain fields, so a test can put the question in
// or out of a running test just by setting m_bTest before it acts. GetCurrentPage gives null until
// the fixture has built its page.
class MatchingView : public TestPageView {
public:
    CPage* GetCurrentPage() override { return m_pPage; }
    int IsTestRunning() override { return m_bTest; }
    CPage* m_pPage = nullptr;
    int m_bTest = 0;
};

// Gives each test its own book, page and score tracker. The tests drive a question through its
// click and reset methods and read the outcome both from the question and from the tracker entry
// it reports to. The page points at the view and the book, so both are declared before it and
// outlive it.
class MatchingTest : public ::testing::Test {
protected:
    MatchingTest()
    {
        // Installed before the book exists, so that the question list the book hands out is a
        // CScoreTracker; Tracker() casts to that type without a check. The factory found here is
        // put back in the destructor.
        m_previousFactory = SetBookQuestionListFactory([] { return std::make_unique<CScoreTracker>(); });
        m_book = std::make_unique<CNavObjBase>(nullptr, 8);
        m_page = std::make_unique<CPage>(&m_view, m_book.get(), m_pageGuid, "page.pg", nullptr, 8);
        // The page needs the view in its constructor, so the view can learn of the page only
        // afterwards.
        m_view.m_pPage = m_page.get();
        RegisterQuestionObjects();
    }
    ~MatchingTest() override
    {
        // The page and its questions go first, while the question objects are still registered and
        // the tracker factory is still in place. The book follows as a member, after this body has
        // run.
        m_page.reset();
        UnregisterQuestionObjects();
        SetBookQuestionListFactory(m_previousFactory);
        // The review flag is global, so it is cleared here to keep one test's setting from
        // reaching the next.
        g_bReviewMode = 0;
    }

    // A definition of pairs "Qn" / "An", one point each.
    static CMatchingQuestionData Pairs(int count)
    {
        // Left item i belongs with right item i, and the points sit on the right item, so a fully
        // right answer earns exactly count points. With a count of 0 no text is written and the
        // items keep the texts they were constructed with.
        CMatchingQuestionData data;
        data.pairCount = count;
        for (int i = 0; i < count; ++i) {
            data.leftItems[static_cast<size_t>(i)].answerText = "Q" + std::to_string(i);
            data.rightItems[static_cast<size_t>(i)].answerText = "A" + std::to_string(i);
            data.rightItems[static_cast<size_t>(i)].points = 1;
        }
        return data;
    }
    CMatchingQuestion* Make(CMatchingQuestionData& data, RECT rect = RECT{20, 20, 420, 220})
    {
        CDataChunk chunk;
        chunk.SetName("MATCH");
        data.ComputeMaxPoints();
        // The definition passes through a chunk, so the question under test is built from stored
        // fields and not from this object. The maximum is computed first so that the chunk carries
        // it.
        data.Exchange(1, &chunk);
        // Set after the exchange so that the caller's rectangle is the one the chunk holds, as
        // left, top, width and height: the default rectangle becomes 20, 20, 400, 200.
        chunk.SetInt(0, rect.left);
        chunk.SetInt(1, rect.top);
        chunk.SetInt(2, rect.right - rect.left);
        chunk.SetInt(3, rect.bottom - rect.top);
        CPageObjectWindow* host = m_page->CreateQuestionFromChunk(chunk, 0);
        // Null when no host was made or when it holds another kind of object, which is why callers
        // assert on the result before using it.
        return host ? dynamic_cast<CMatchingQuestion*>(host->GetHostedObject()) : nullptr;
    }
    CScoreTracker& Tracker() { return static_cast<CScoreTracker&>(m_book->GetQuestionList()); }
    // Pairs the left item with the right item by clicking their buttons where they are shown.
    static void Pair(CMatchingQuestion& q, int leftItem, int rightItem)
    {
        // The columns may be shuffled, so an item is first turned into the position where it is
        // shown. The left click must come first: a right click pairs only with a selected left
        // button. If the left item already had a partner, this click drops it.
        q.OnLeftButton(q.FindLeftPosition(leftItem));
        q.OnRightButton(q.FindRightPosition(rightItem));
    }

    platform::ScopedMessageRecorder m_messages;
    MatchingView m_view;
    CGuid m_pageGuid{TRUE};
    BookQuestionListFactory m_previousFactory;
    std::unique_ptr<CNavObjBase> m_book;
    std::unique_ptr<CPage> m_page;
};

TEST_F(MatchingTest, ANewQuestionShowsFourPairsWithTheRightColumnShuffled)
{
    CMatchingQuestionData data;
    EXPECT_EQ(data.pairCount, 4);
    CMatchingQuestion* q = Make(data);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(Tracker().GetSize(), 1);
    EXPECT_EQ(Tracker().GetAt(0).m_nIndex, 1003);
    EXPECT_EQ(Tracker().GetAt(0).m_nBookId, 8);
    // All 24 rows of buttons and indicators exist whatever the number of pairs; those past the
    // last pair are only hidden.
    for (int p = 0; p < 24; ++p) {
        EXPECT_EQ(q->GetLeftButton(p)->IsWindowVisible(), p < 4) << p;
        EXPECT_EQ(q->GetRightButton(p)->IsWindowVisible(), p < 4) << p;
        EXPECT_EQ(q->GetIndicator(p).IsWindowVisible(), p < 4) << p;
    }
    // The left column in definition order; the right one a new random order on every reset.
    bool reordered = false;
    // One shuffle of four items may well leave them in order, one time in 24 if all orders are
    // equally likely, so a single round would fail now and then. Twenty rounds make that
    // practically impossible.
    for (int round = 0; round < 20; ++round) {
        std::set<int> items;
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(q->GetLeftItemAt(p), p);
            EXPECT_EQ(q->GetLeftButton(p)->GetWindowText(), q->m_data.leftItems[static_cast<size_t>(p)].answerText);
            const int right = q->GetRightItemAt(p);
            items.insert(right);
            EXPECT_EQ(q->GetRightButton(p)->GetWindowText(), q->m_data.rightItems[static_cast<size_t>(right)].answerText);
            reordered = reordered || right != p;
        }
        // The set drops duplicates, so a size of 4 shows that the right column is a true
        // reordering: 0, 2, 2, 3 would give only 3.
        EXPECT_EQ(items.size(), 4u);
        q->ResetQuestion();
    }
    EXPECT_TRUE(reordered);

    CMatchingQuestionData both = Pairs(4);
    // The right column is shuffled in any case; this flag adds the left one, which otherwise stays
    // in definition order as checked above.
    both.shuffle = 1;
    CMatchingQuestion* shuffled = Make(both, RECT{20, 240, 420, 440});
    bool leftReordered = false;
    for (int round = 0; round < 20 && !leftReordered; ++round) {
        for (int p = 0; p < 4; ++p)
            leftReordered = leftReordered || shuffled->GetLeftItemAt(p) != p;
        shuffled->ResetQuestion();
    }
    EXPECT_TRUE(leftReordered);
}

TEST_F(MatchingTest, PairingByClicks)
{
    CMatchingQuestionData data = Pairs(3);
    CMatchingQuestion* q = Make(data);
    ASSERT_NE(q, nullptr);

    // A right click with no left one selected changes nothing.
    q->OnRightButton(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(q->GetPartner(i), -1);
    EXPECT_EQ(q->GetSelectedLeft(), -1);

    q->OnLeftButton(q->FindLeftPosition(0));
    // The selection and the indicators go by display position, while partners go by item index.
    // The tests therefore convert with FindLeftPosition before comparing.
    EXPECT_EQ(q->GetSelectedLeft(), q->FindLeftPosition(0));
    EXPECT_EQ(q->GetIndicator(q->FindLeftPosition(0)).GetState(), 2);
    q->OnRightButton(q->FindRightPosition(2));
    // A wrong partner is taken like a right one; nothing is judged until every left item has a
    // partner.
    EXPECT_EQ(q->GetPartner(0), 2);
    EXPECT_EQ(q->GetIndicator(q->FindLeftPosition(0)).GetState(), 1);
    EXPECT_EQ(q->GetSelectedLeft(), -1);

    // Clicking a paired left item drops its pair at once, whatever is clicked next.
    q->OnLeftButton(q->FindLeftPosition(0));
    EXPECT_EQ(q->GetPartner(0), -1);
    q->OnLeftButton(q->FindLeftPosition(1));
    EXPECT_EQ(q->GetPartner(0), -1);
    // Item 0 falls back to unpaired (0) and not to paired (1), because the click that selected it
    // had already removed its partner.
    EXPECT_EQ(q->GetIndicator(q->FindLeftPosition(0)).GetState(), 0);
    EXPECT_EQ(q->GetIndicator(q->FindLeftPosition(1)).GetState(), 2);

    // Two left items may share a partner; the question is complete once every left item has one.
    q->OnRightButton(q->FindRightPosition(1));
    Pair(*q, 0, 1);
    // Items 0 and 1 now share right item 1 and item 2 is still free, so the question is not
    // evaluated and no attempt is counted.
    EXPECT_EQ(q->IsAllPaired(), 0);
    EXPECT_EQ(Tracker().GetAt(0).m_nAttemptsUsed, 0);
    Pair(*q, 2, 2);
    EXPECT_EQ(q->IsAllPaired(), 1);
    // The partners are 0 to 1, 1 to 1 and 2 to 2, so items 1 and 2 score a point each and item 0
    // scores none.
    EXPECT_EQ(Tracker().GetAt(0).m_nEarnedPoints, 2) << "only the pairs with their own partner score";
    EXPECT_EQ(q->m_data.correct[0], 0);
    EXPECT_EQ(q->m_data.correct[1], 1);
    for (int p = 0; p < 3; ++p) {
        EXPECT_FALSE(q->GetLeftButton(p)->IsWindowEnabled()) << p;
        EXPECT_FALSE(q->GetRightButton(p)->IsWindowEnabled()) << p;
    }
    EXPECT_EQ(q->GetLines().IsNeutral(), 0);
}

TEST_F(MatchingTest, PartialMatchesEarnTheirPointsAndTheValueFollowsTheLeftColumn)
{
    CMatchingQuestionData data = Pairs(3);
    // With 2, 3 and 5 points, a score of 3 can come only from item 1, so the total also tells
    // which pair was counted.
    data.rightItems[0].points = 2;
    data.rightItems[1].points = 3;
    data.rightItems[2].points = 5;
    data.shuffle = 1;
    CMatchingQuestion* q = Make(data);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Tracker().GetAt(0).m_nPossiblePoints, 10);
    Pair(*q, 0, 2);
    Pair(*q, 1, 1);
    Pair(*q, 2, 0);
    const CQuestionResult stored = Tracker().GetAt(0);
    EXPECT_EQ(stored.m_nEarnedPoints, 3);
    EXPECT_EQ(stored.m_nAttemptsUsed, 1);
    std::string expected;
    // Indexed by left item: item 0 was paired with right item 2, hence C. The letters name items
    // in definition order, while the order of the entries follows the shown left column: with the
    // left items shown as 2, 0, 1 the value is "C=A;A=C;B=B;".
    const char partners[3] = {'C', 'B', 'A'};
    for (int p = 0; p < 3; ++p) {
        const int item = q->GetLeftItemAt(p);
        expected += std::string(1, static_cast<char>('A' + item)) + "=" + partners[item] + ";";
    }
    EXPECT_EQ(stored.GetValue(), expected);
}

TEST_F(MatchingTest, OnePairMatchedReadsAEqualsA)
{
    CMatchingQuestionData data = Pairs(1);
    CMatchingQuestion* q = Make(data);
    ASSERT_NE(q, nullptr);
    // With a single pair the first pairing already completes the question, so its result is in the
    // tracker at once.
    Pair(*q, 0, 0);
    EXPECT_EQ(Tracker().GetAt(0).GetValue(), "A=A;");
    EXPECT_EQ(Tracker().GetAt(0).m_nEarnedPoints, 1);

    // No pair at all in a stored definition becomes one pair.
    CMatchingQuestionData none = Pairs(0);
    CMatchingQuestion* raised = Make(none, RECT{20, 240, 420, 440});
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->m_data.pairCount, 1);
    EXPECT_EQ(raised->GetLeftButton(0)->GetWindowText(), "Question 0");
    EXPECT_EQ(raised->GetRightButton(0)->GetWindowText(), "Answer 0");
}

TEST_F(MatchingTest, RowsAfterTheTwelfthKeepTheirTemplatePlaces)
{
    // Thirteen pairs are one more than the twelve rows the grid lays out, so the last row is the
    // first to stay at its template place.
    CMatchingQuestionData data = Pairs(13);
    CMatchingQuestion* q = Make(data, RECT{0, 0, 500, 300});
    ASSERT_NE(q, nullptr);
    const DialogLayout layout = LoadDialogLayout(184);
    // The template has 24 rows of three controls and one strip for the lines, 24 * 3 + 1 = 73. Row
    // 13 therefore starts at item 12 * 3 = 36.
    ASSERT_EQ(layout.items.size(), 73u);
    // Row 13 of the template: its left button, indicator and right button.
    const DialogLayoutItem& left = layout.items[36];
    ASSERT_EQ(left.id, 1122u);
    const int top = DialogUnitsToPixelsY(left.y);
    const RECT row13 = q->GetLeftButton(12)->GetWindowRectInParent();
    EXPECT_EQ(row13.top, top);
    EXPECT_EQ(row13.left, DialogUnitsToPixelsX(left.x));
    // Row 12 comes from the grid: twelve rows over the question's 300 pixels.
    const RECT row12 = q->GetLeftButton(11)->GetWindowRectInParent();
    // Twelve rows over 300 pixels are about 25 pixels each, so the twelfth lies roughly between
    // 275 and 300.
    EXPECT_LT(row12.bottom, 301);
    EXPECT_GT(row12.top, 250);
    // Laid out again, the template rows stay where they were.
    q->MoveQuestion(RECT{0, 0, 500, 300}, TRUE);
    EXPECT_EQ(q->GetLeftButton(12)->GetWindowRectInParent().right, row13.right);
    EXPECT_TRUE(q->GetLeftButton(12)->IsWindowVisible());
    EXPECT_FALSE(q->GetLeftButton(13)->IsWindowVisible());
}

TEST_F(MatchingTest, ResetWorksInsideAndOutsideATestButNotInAReview)
{
    for (int test : {0, 1}) {
        SCOPED_TRACE(test);
        m_view.m_bTest = test;
        CMatchingQuestionData data = Pairs(2);
        // The resets below must work even though the definition grants no retries.
        data.retries = 0;
        CMatchingQuestion* q = Make(data, RECT{20, 20 + 220 * test, 420, 220 + 220 * test});
        ASSERT_NE(q, nullptr);
        // Both rounds use the same page and book, so the second question's result comes after the
        // first one's and its index has to be worked out.
        const int index = Tracker().GetSize() - 1;
        Pair(*q, 0, 0);
        Pair(*q, 1, 1);
        EXPECT_EQ(Tracker().GetAt(index).m_nEarnedPoints, 2);
        EXPECT_FALSE(q->GetLeftButton(0)->IsWindowEnabled()) << "evaluated pairs are locked";

        g_bReviewMode = 1;
        q->ResetQuestion();
        EXPECT_EQ(q->IsLocked(0), test == 0 ? 0 : 1) << "a review in a test changes nothing";
        g_bReviewMode = 0;

        // In the round outside a test this is the second reset in a row, so it also shows that
        // resetting an already reset question leaves it in the same fresh state.
        q->ResetQuestion();
        EXPECT_TRUE(q->IsWindowEnabled());
        EXPECT_EQ(q->IsLocked(0), 0);
        EXPECT_EQ(q->GetPartner(0), -1);
        EXPECT_EQ(q->GetLines().IsNeutral(), 1);
        EXPECT_TRUE(q->GetLeftButton(0)->IsWindowEnabled());
        EXPECT_EQ(Tracker().GetAt(index).m_nEarnedPoints, 0);
        EXPECT_EQ(Tracker().GetAt(index).GetValue(), "");
        Pair(*q, 0, 1);
        Pair(*q, 1, 0);
        // One attempt and not two: the reset took back the first attempt along with its points and
        // its value.
        EXPECT_EQ(Tracker().GetAt(index).m_nAttemptsUsed, 1);
        EXPECT_EQ(Tracker().GetAt(index).GetValue(), "A=B;B=A;");
    }
}

TEST_F(MatchingTest, AQuestionBuiltAgainInATestComesBackClosed)
{
    m_view.m_bTest = 1;
    CMatchingQuestionData data = Pairs(2);
    CDataChunk chunk;
    {
        CMatchingQuestion* q = Make(data);
        ASSERT_NE(q, nullptr);
        Pair(*q, 0, 1);
        Pair(*q, 1, 0);
    }
    // The new page has the same GUID and the same book, as when the learner comes back to a page.
    // The old page and its question are destroyed by this assignment, after the new page is built,
    // while the tracker in the book keeps the result.
    m_page = std::make_unique<CPage>(&m_view, m_book.get(), m_pageGuid, "page.pg", nullptr, 8);
    m_view.m_pPage = m_page.get();
    CMatchingQuestion* again = Make(data);
    ASSERT_NE(again, nullptr);
    // Still one entry: the rebuilt question found its stored result instead of adding another.
    EXPECT_EQ(Tracker().GetSize(), 1);
    EXPECT_EQ(again->GetResult().GetValue(), "A=B;B=A;");
    // Here the question's whole window is disabled, not just its buttons.
    EXPECT_FALSE(again->IsWindowEnabled());
}

// ---- the lines and the indicators

// Per column along the line from one point to another (ends left out): the colours of the
// three pixels around the line's centre.
std::vector<std::array<COLORREF, 3>> Along(const platform::Canvas& canvas, POINT from, POINT to)
{
    std::vector<std::array<COLORREF, 3>> columns;
    // Six pixels are left out at each end. Ends less than 12 pixels apart give no columns at all,
    // so the division below never meets a width of zero.
    for (int x = from.x + 6; x <= to.x - 6; ++x) {
        // The height at column x by linear interpolation in whole numbers: from (0, 0) to (100,
        // 50), column 50 gives 25.
        const int y = from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x);
        // The neighbours above and below are read too, because the rounded centre may be a pixel
        // off the row that was painted.
        columns.push_back({canvas.GetPixel(x, y - 1), canvas.GetPixel(x, y), canvas.GetPixel(x, y + 1)});
    }
    return columns;
}

// The two ends of a connector in the root window's coordinates, which are those of the painted
// canvas. The left button's end comes first, as Along walks towards growing x.
struct LineEnds {
    POINT from;
    POINT to;
};

// Works out where the line between two display positions should run, whether or not such a pair
// exists, so that the absence of a line can be checked as well.
LineEnds Ends(CMatchingQuestion& q, int leftPosition, int rightPosition)
{
    CMatchLines& lines = q.GetLines();
    const POINT origin = lines.OffsetInRoot();
    const RECT strip = lines.GetWindowRectInParent();
    const RECT l = q.GetLeftButton(leftPosition)->GetWindowRectInParent();
    const RECT r = q.GetRightButton(rightPosition)->GetWindowRectInParent();
    const int width = lines.GetPenWidth();
    // Buttons and strip are measured in the same parent, so the difference of their tops is a
    // height within the strip, and the origin moves it to the root. With a pen of 3 the correction
    // is -1 + 1 = 0: a button from 60 to 100 in a strip that starts at 10 and lies at 30 in the
    // root gives 30 + 50 + 20 = 100.
    return LineEnds{POINT{origin.x + width, origin.y + (l.top - strip.top) + (l.bottom - l.top) / 2 - width / 2 + 1},
                    POINT{origin.x + (strip.right - strip.left) - width,
                          origin.y + (r.top - strip.top) + (r.bottom - r.top) / 2 - width / 2 + 1}};
}

// Columns where the line shows the colour.
int Count(const std::vector<std::array<COLORREF, 3>>& columns, COLORREF colour)
{
    // One matching pixel of the three is enough, so where lines cross a column can count for two
    // colours.
    return static_cast<int>(std::count_if(columns.begin(), columns.end(), [&](const std::array<COLORREF, 3>& c) {
        return std::find(c.begin(), c.end(), colour) != c.end();
    }));
}

// Columns where the line leaves the strip's white.
int Gaps(const std::vector<std::array<COLORREF, 3>>& columns)
{
    // All three pixels must be white, so a gap that another line crosses is not counted.
    return static_cast<int>(std::count_if(columns.begin(), columns.end(), [](const std::array<COLORREF, 3>& c) {
        return std::all_of(c.begin(), c.end(), [](COLORREF p) { return p == RGB(255, 255, 255); });
    }));
}

TEST_F(MatchingTest, LinesJoinPairsNeutralThenRightAndWrong)
{
    for (int black : {0, 1}) {
        SCOPED_TRACE(black);
        CMatchingQuestionData data = Pairs(3);
        data.blackLinesOnly = black;
        // The second round's question lies 240 pixels lower, clear of the first one, which stays
        // on the page and is painted too.
        CMatchingQuestion* q = Make(data, RECT{20, 20 + 240 * black, 470, 220 + 240 * black});
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->GetLines().GetPenWidth(), 3);
        platform::Canvas before(500, 500);
        before.FillSolidRect(RECT{0, 0, 500, 500}, RGB(255, 255, 255));
        // Item 0 goes to item 0's partner, items 1 and 2 both to item 1's: two lines end at one
        // right button; the left item without a partner has none.
        Pair(*q, 0, 0);
        Pair(*q, 1, 1);
        // Selecting item 2 without giving it a partner keeps the question incomplete, so the first
        // picture shows the lines before evaluation.
        q->OnLeftButton(q->FindLeftPosition(2));
        m_view.m_window.PaintTree(before, RECT{0, 0, 500, 500});
        const LineEnds right = Ends(*q, q->FindLeftPosition(0), q->FindRightPosition(0));
        const LineEnds lonely = Ends(*q, q->FindLeftPosition(2), q->FindRightPosition(2));
        EXPECT_GT(Count(Along(before, right.from, right.to), RGB(0, 0, 0)), 20) << "neutral lines are black";
        // Only where other lines cross its path.
        EXPECT_LT(Count(Along(before, lonely.from, lonely.to), RGB(0, 0, 0)), 8);

        // This completes the question: items 0 and 1 are right and item 2 is wrong, sharing right
        // item 1 with item 1.
        q->OnRightButton(q->FindRightPosition(1));
        platform::Canvas after(500, 500);
        after.FillSolidRect(RECT{0, 0, 500, 500}, RGB(255, 255, 255));
        m_view.m_window.PaintTree(after, RECT{0, 0, 500, 500});
        corvanta::testing::TemporaryFolder folder;
        ASSERT_TRUE(after.SavePng(folder / "matching-lines.png"));
        const auto good = Along(after, right.from, right.to);
        const LineEnds shared = Ends(*q, q->FindLeftPosition(2), q->FindRightPosition(1));
        const LineEnds other = Ends(*q, q->FindLeftPosition(1), q->FindRightPosition(1));
        const auto wrong = Along(after, shared.from, shared.to);
        // With black lines only, right and wrong have the same colour, and only solid against
        // dashed tells them apart.
        const COLORREF correct = black ? RGB(0, 0, 0) : RGB(0, 255, 0);
        const COLORREF incorrect = black ? RGB(0, 0, 0) : RGB(255, 0, 0);
        EXPECT_EQ(Count(good, correct), static_cast<int>(good.size())) << "a solid line";
        EXPECT_GT(Count(wrong, incorrect), 10);
        EXPECT_GT(Gaps(wrong), 3) << "a dashed line has gaps";
        EXPECT_EQ(Gaps(good), 0);
        EXPECT_GT(Count(Along(after, other.from, other.to), correct), 20) << "a second line to the same button";
        if (!black) {
            // A few columns of the other colour are allowed, since the lines may cross.
            EXPECT_LT(Count(good, RGB(255, 0, 0)), 8);
            EXPECT_LT(Count(wrong, RGB(0, 255, 0)), 8);
        }
    }
}

TEST_F(MatchingTest, SettingTheSameNeutralFlagDoesNotRepaint)
{
    CMatchingQuestionData data = Pairs(2);
    CMatchingQuestion* q = Make(data);
    ASSERT_NE(q, nullptr);
    platform::WindowHost host;
    host.Resize(800, 600);
    host.SetRoot(&m_view.m_window);
    // Painting everything clears the pending invalid areas, so whatever is invalid afterwards
    // comes from the calls below.
    host.PaintAll();
    ASSERT_FALSE(host.HasInvalid());
    // A question that has not been evaluated is already neutral, so this sets the value it has.
    q->GetLines().SetNeutral(1);
    EXPECT_FALSE(host.HasInvalid());
    q->GetLines().SetNeutral(0);
    EXPECT_TRUE(host.HasInvalid());
    // The host is local while the window belongs to the fixture, so the two are parted before the
    // host goes away.
    host.SetRoot(nullptr);
}

TEST_F(MatchingTest, TheSelectedIndicatorBlinksOnTheManualClock)
{
    CMatchingQuestionData data = Pairs(2);
    CMatchingQuestion* q = Make(data);
    ASSERT_NE(q, nullptr);
    CBlinkIndicator& indicator = q->GetIndicator(0);
    EXPECT_TRUE(indicator.HasPalette()) << "the face's own colour table is its palette";
    const RECT face = indicator.GetClientRect();
    EXPECT_EQ(face.right, 12);
    EXPECT_EQ(face.bottom, 12);
    int on = 0;
    int off = 0;
    indicator.GetBlinkTimes(on, off);
    EXPECT_EQ(on, 200);
    EXPECT_EQ(off, 200);

    // Paints the whole page anew at every call, so each check sees the face of that moment. The
    // indicator is 12 pixels square, so an offset of 6 reaches its middle.
    auto centre = [&] {
        platform::Canvas canvas(800, 600);
        m_view.m_window.PaintTree(canvas, RECT{0, 0, 800, 600});
        const POINT at = indicator.OffsetInRoot();
        return canvas.GetPixel(at.x + 6, at.y + 6);
    };
    EXPECT_EQ(centre(), RGB(255, 255, 255)) << "unpaired";
    q->OnLeftButton(0);
    EXPECT_EQ(indicator.GetBlinkPhase(), 1);
    EXPECT_EQ(centre(), RGB(255, 0, 0)) << "blinking: the blink face first";
    platform::MessageLoop::Current().Advance(200);
    EXPECT_EQ(indicator.GetBlinkPhase(), 0);
    EXPECT_EQ(centre(), RGB(255, 255, 255));
    platform::MessageLoop::Current().Advance(200);
    EXPECT_EQ(indicator.GetBlinkPhase(), 1);
    // The clock now stands at 650 ms after the click: the face changed at 600 and is next due at
    // 800, so the check falls well inside a phase.
    platform::MessageLoop::Current().Advance(250);
    EXPECT_EQ(indicator.GetBlinkPhase(), 0);
    // New times start the blink over with the blink face.
    indicator.SetBlinkTimes(300, 300);
    EXPECT_EQ(indicator.GetState(), 2);
    EXPECT_EQ(indicator.GetBlinkPhase(), 1);
    // One millisecond short of the new time nothing may change, and the next one must flip the
    // face. A timer left from the old 200 ms rhythm would have come due 150 ms into this wait.
    platform::MessageLoop::Current().Advance(299);
    EXPECT_EQ(indicator.GetBlinkPhase(), 1);
    platform::MessageLoop::Current().Advance(1);
    EXPECT_EQ(indicator.GetBlinkPhase(), 0);

    // Only one of the two items gets a partner, so the question is not evaluated and the indicator
    // shows the paired state.
    q->OnRightButton(0);
    EXPECT_EQ(indicator.GetState(), 1);
    EXPECT_EQ(indicator.GetOnTimer(), 0u);
    EXPECT_EQ(indicator.GetPeriodTimer(), 0u) << "no ticks once it stops blinking";
    EXPECT_EQ(centre(), RGB(192, 192, 192)) << "paired";
}

TEST_F(MatchingTest, AnIndicatorWithoutFacesKeepsItsSizeAndPaintsNothing)
{
    platform::Window parent;
    ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 100, 100}, WS_VISIBLE));
    platform::Window placeholder;
    // The static's text names no existing picture, so the indicator that replaces it finds no
    // faces. The static measures 30 by 20 pixels.
    ASSERT_TRUE(placeholder.Create(&parent, RECT{10, 10, 40, 30}, WS_CHILD | WS_VISIBLE, 77, 0, "STATIC", "NoSuch"));
    CBlinkIndicator indicator;
    // Create reports failure for the missing faces but still leaves a window of the static's size:
    // 40 - 10 = 30 wide.
    EXPECT_FALSE(indicator.Create(77, &parent));
    EXPECT_TRUE(indicator.IsWindow());
    EXPECT_EQ(indicator.GetClientRect().right, 30);
    EXPECT_FALSE(indicator.HasPalette());
    platform::Canvas canvas(100, 100);
    canvas.FillSolidRect(RECT{0, 0, 100, 100}, RGB(1, 2, 3));
    // Even the blinking state has nothing to draw without faces, so the pixel at (20, 20), inside
    // the indicator, keeps the canvas colour.
    indicator.SetState(2);
    parent.PaintTree(canvas, RECT{0, 0, 100, 100});
    EXPECT_EQ(canvas.GetPixel(20, 20), RGB(1, 2, 3));
    EXPECT_EQ(indicator.RealizePalette(), 0);
    EXPECT_FALSE(CBlinkIndicator().Create(78, &parent)) << "no such static";
}

} // namespace

// The compact output renames the score library's long names in the script's own code; the
// author's retry message, which may hold the same words, is written as it is.
TEST_F(MatchingTest, TheRetryMessageIsWrittenAsItIsInTheCompactScript)
{
    // The switch is global, so its old value is put back as soon as the script has been written.
    const int saved = g_DebugStripJSWhiteSpace;
    g_DebugStripJSWhiteSpace = 1;
    CMatchingQuestionData data = Pairs(2);
    // The text holds what the compact output would alter in code: long library names and a double
    // slash that would start a comment. The apostrophe must also be escaped to stay within the
    // script's quotes.
    data.retryMessage = "Hint: think of the Randomizer // it's ScoreIt(";
    CMatchingQuestion* q = Make(data);
    ASSERT_NE(q, nullptr);
    CMemFile file;
    q->WriteScoreScript(&file, "Q5");
    g_DebugStripJSWhiteSpace = saved;
    const std::string script(file.Bytes().begin(), file.Bytes().end());
    EXPECT_NE(script.find("'Hint: think of the Randomizer // it\\'s ScoreIt(',"), std::string::npos) << script;
    // Shows that renaming really took place in this output; without it the check above would prove
    // nothing about the compact form.
    EXPECT_NE(script.find("_f7("), std::string::npos) << "the script's own call is renamed";
}
