// The question objects on a page, headless on the manual clock: answers and retries into the
// book's tracker, the feedback actions one a tick, the score-dependent rows, the kinds' own
// rules and a page shown again.
#include <gtest/gtest.h>

#include <memory>

#include "course/Action.h"
#include "course/BookQuestionList.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "course/PageTestSupport.h"
#include "objects/image/TrackingButton.h"
#include "platform/MessageLoop.h"
#include "platform/Canvas.h"
#include "platform/MessageSink.h"
#include "platform/SystemColors.h"
#include "platform/TestFolder.h"
#include "platform/TextEntry.h"
#include "questions/ChoiceQuestion.h"
#include "questions/QuestionObjects.h"
#include "questions/TypedQuestion.h"
#include "scoring/ScoreTracker.h"

namespace {

using corvanta::testing::TestPageView;

// A view whose current page and test mode are plain members the tests can set. The page is not
// owned: a test that builds a new page has to point m_pPage at it.
class QuestionView : public TestPageView {
public:
    CPage* GetCurrentPage() override { return m_pPage; }
    int IsTestRunning() override { return m_bTest; }
    CPage* m_pPage = nullptr;
    // Decides what happens after a question is concluded: in a test it stays closed, otherwise it
    // opens again once its actions have run.
    int m_bTest = 0;
};

// A jump that does nothing here but counts as run.
CAction Jump()
{
    CAction action;
    action.m_nCode = 0;
    action.m_strJumpPageName = "Right!";
    return action;
}

// Sets up a book with one page and the registered question kinds, without a real window. Make puts
// a question on the page from a chunk, Tick moves the manual clock, and Stored reads what the
// book's tracker has recorded, in the order the questions were made.
class QuestionPageTest : public ::testing::Test {
protected:
    QuestionPageTest()
    {
        // Installed before the book is made, so that the book's question list is a CScoreTracker,
        // which Tracker() relies on.
        m_previousFactory = SetBookQuestionListFactory([] { return std::make_unique<CScoreTracker>(); });
        m_book = std::make_unique<CNavObjBase>(nullptr, 7);
        m_page = std::make_unique<CPage>(&m_view, m_book.get(), m_pageGuid, "page.pg", nullptr, 7);
        m_view.m_pPage = m_page.get();
        RegisterQuestionObjects();
    }
    ~QuestionPageTest() override
    {
        // The page and its questions go first, while the view, the book and the registrations they
        // were made with still exist. The global state is put back afterwards, so that the next
        // test starts clean.
        m_page.reset();
        UnregisterQuestionObjects();
        SetBookQuestionListFactory(m_previousFactory);
        g_bReviewMode = 0;
    }

    // A question host made from a chunk as the page makes it.
    template <typename Data>
    CPageObjectWindow* Make(const char* name, Data& data, RECT rect = RECT{10, 10, 210, 130})
    {
        CDataChunk chunk;
        chunk.SetName(name);
        // Stored with the chunk as the question's maximum, so it has to be worked out before
        // Exchange writes it.
        data.ComputeMaxPoints();
        data.Exchange(1, &chunk);
        // Variables 0 to 3 are the host's left, top, width and height, not its right and bottom:
        // the default rectangle gives 10, 10, 200 and 120.
        chunk.SetInt(0, rect.left);
        chunk.SetInt(1, rect.top);
        chunk.SetInt(2, rect.right - rect.left);
        chunk.SetInt(3, rect.bottom - rect.top);
        // The host starts out transparent; the editor test below relies on this to see the change.
        chunk.SetInt(302, 1);
        return m_page->CreateQuestionFromChunk(chunk, 0);
    }
    // The cast is unchecked and holds only because the fixture's factory makes nothing but
    // CScoreTracker lists.
    CScoreTracker& Tracker() { return static_cast<CScoreTracker&>(m_book->GetQuestionList()); }
    // Returns a copy, so a result held by a test does not follow later changes; call it again
    // after each step.
    CQuestionResult Stored(int i = 0) { return Tracker().GetAt(i); }
    // The default step is long enough for one action to run. Tick(0) leaves the clock where it is
    // and only lets waiting work run.
    void Tick(int ms = 400) { platform::MessageLoop::Current().Advance(ms); }

    // Members are destroyed from the bottom up, so the page goes before the book, the GUID and the
    // view it was given.
    platform::ScopedMessageRecorder m_messages;
    QuestionView m_view;
    // Kept for the whole test: a page built a second time with the same GUID counts as the same
    // page to the tracker.
    CGuid m_pageGuid{TRUE};
    BookQuestionListFactory m_previousFactory;
    std::unique_ptr<CNavObjBase> m_book;
    std::unique_ptr<CPage> m_page;
};

// Null both without a host and when the hosted object is of another class, so one ASSERT_NE covers
// either failure.
template <typename T>
T* Question(CPageObjectWindow* host)
{
    return host ? dynamic_cast<T*>(host->GetHostedObject()) : nullptr;
}

// The type is the subtype: 0 multiple choice, 2 ordered, 3 multiple multiple choice, 5 radio.
// Shuffling is off, so button i shows answer i and the tests can press by index.
CChoiceQuestionData ChoiceData(int type, int answers)
{
    CChoiceQuestionData data;
    data.type = type;
    data.answerCount = answers;
    data.columns = 1;
    data.randomized = 0;
    return data;
}

TEST_F(QuestionPageTest, MultipleChoiceRetriesThenRunsTheAnswersActionsOneATick)
{
    CChoiceQuestionData data = ChoiceData(0, 3);
    // One retry means two attempts in all, so the first wrong press must not conclude the
    // question.
    data.retries = 1;
    data.retryType = 1;
    data.retryMessage = "Try again.";
    data.answers[0].answerType = ANSWER_INCORRECT;
    data.answers[1].answerType = ANSWER_CORRECT;
    data.answers[1].points = 3;
    data.answers[1].feedback1 = Jump();
    data.answers[1].jump = Jump();
    CPageObjectWindow* host = Make("MC", data);
    auto* question = Question<CChoiceQuestion>(host);
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(Tracker().GetSize(), 1);
    EXPECT_EQ(Stored().m_nIndex, 1000);
    EXPECT_EQ(question->GetButton(0)->GetWindowText(), "Answer Number One");
    // Buttons exist beyond the answers in use; they are only hidden.
    EXPECT_FALSE(question->GetButton(3)->IsWindowVisible());

    question->OnAnswer(0, 1);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, "Try again.");
    EXPECT_EQ(question->GetPendingAnswer(), -1) << "no feedback while attempts remain";
    EXPECT_EQ(Stored().m_nAttemptsUsed, 1);
    EXPECT_EQ(Stored().GetChosenAnswer(), 0);

    // The right answer on the second attempt still earns the full 3 points with this retry type.
    question->OnAnswer(1, 1);
    EXPECT_EQ(Stored().m_nEarnedPoints, 3);
    EXPECT_EQ(Stored().GetValue(), "Answer Number Two");
    EXPECT_EQ(question->GetPendingAnswer(), 1);
    // The first tick runs feedback1 and the second the jump; feedback2 is not set and takes no
    // tick of its own. The third finds nothing left to run and reopens the question.
    Tick();
    EXPECT_EQ(question->m_data.answers[1].feedback1.m_nExecCount, 1);
    EXPECT_EQ(question->m_data.answers[1].jump.m_nExecCount, 0) << "one action a tick";
    Tick();
    EXPECT_EQ(question->m_data.answers[1].jump.m_nExecCount, 1);
    Tick();
    // Outside a test the question reopens; the tracker keeps the learner's last answer.
    EXPECT_EQ(question->GetPendingAnswer(), -1);
    // Two results are in play: the question's own is cleared for another attempt, while the copy
    // in the tracker stays.
    EXPECT_EQ(question->GetResult().m_nAttemptsUsed, 0);
    EXPECT_EQ(Stored().m_nEarnedPoints, 3);
    EXPECT_EQ(Stored().GetValue(), "Answer Number Two");
    EXPECT_TRUE(question->GetButton(0)->IsWindowEnabled());
}

TEST_F(QuestionPageTest, AdvancedRowsRunTheRowTheScoreReaches)
{
    CChoiceQuestionData data = ChoiceData(2, 5); // ordered, five answers of 1 point
    for (int i = 0; i < 5; ++i) {
        data.answers[static_cast<size_t>(i)].answerType = ANSWER_CORRECT;
        data.answers[static_cast<size_t>(i)].points = i < 3 ? 1 : 0;
    }
    data.advancedCount = 3;
    data.advanced[0].percentage = 0;
    // Two rows with the same threshold: both are reached at 66 %, and the later one is expected to
    // win.
    data.advanced[1].percentage = 50;
    data.advanced[2].percentage = 50;
    for (int i = 0; i < 3; ++i)
        data.advanced[static_cast<size_t>(i)].feedback1 = Jump();
    m_view.m_bTest = 1;
    // Without retries the first wrong press is the last attempt, which lets the test end on a
    // partial score.
    data.retries = 0;
    CPageObjectWindow* host = Make("ORDER", data);
    auto* question = Question<CChoiceQuestion>(host);
    ASSERT_NE(question, nullptr);
    // 0, 1 in order, then a wrong press on the last attempt: 2 of 3 points, 66 %.
    question->OnAnswer(0, 1);
    question->OnAnswer(1, 1);
    question->OnAnswer(3, 1);
    EXPECT_EQ(Stored().m_nEarnedPoints, 2);
    // The score passes the thresholds 0, 50 and 50, and only one row runs: the last one reached,
    // not every one below the score.
    Tick();
    EXPECT_EQ(question->GetAdvancedRow(), 2);
    EXPECT_EQ(question->m_data.advanced[2].feedback1.m_nExecCount, 1);
    EXPECT_EQ(question->m_data.advanced[1].feedback1.m_nExecCount, 0);
    EXPECT_FALSE(question->IsWindowEnabled()) << "closed in a test";
}

TEST_F(QuestionPageTest, OrderedScoresTheWholeSequence)
{
    CChoiceQuestionData data = ChoiceData(2, 4);
    for (int i = 0; i < 4; ++i) {
        data.answers[static_cast<size_t>(i)].answerType = ANSWER_CORRECT;
        data.answers[static_cast<size_t>(i)].points = 1;
    }
    auto* question = Question<CChoiceQuestion>(Make("ORDER", data));
    ASSERT_NE(question, nullptr);
    // Pressed in the stored order, so every press is right and the result is complete only after
    // the fourth. The value lists the pressed answers as letters, A for answer 0.
    for (int i = 0; i < 4; ++i)
        question->OnAnswer(i, 1);
    EXPECT_EQ(Stored().m_nEarnedPoints, 4);
    EXPECT_EQ(Stored().GetValue(), "ABCD");
}

TEST_F(QuestionPageTest, MultipleMultipleChoiceEarnsGatheredPointsInFull)
{
    CChoiceQuestionData data = ChoiceData(3, 4);
    data.retryType = 0; // no credit for retries: still full points
    data.retries = 3;
    data.answers[0].answerType = ANSWER_CORRECT;
    data.answers[0].points = 2;
    data.answers[2].answerType = ANSWER_CORRECT;
    data.answers[2].points = 3;
    // In a test the question stays closed after the last press, so the stored result is the final
    // one.
    m_view.m_bTest = 1;
    auto* question = Question<CChoiceQuestion>(Make("MMC", data));
    ASSERT_NE(question, nullptr);
    question->OnAnswer(1, 1); // wrong: uses an attempt
    question->OnAnswer(0, 1);
    question->OnAnswer(2, 1);
    // 2 + 3 points, although the wrong press used up an attempt and retries earn no credit. Other
    // kinds may not be judged by this rule.
    EXPECT_EQ(Stored().m_nEarnedPoints, 5);
}

TEST_F(QuestionPageTest, MultipleMultipleChoiceOutsideATestTakesNoPressOnceConcludedUntilItOpensAgain)
{
    CChoiceQuestionData data = ChoiceData(3, 3);
    // Two correct answers and a wrong one; pressing both correct ones concludes the question.
    for (int i = 0; i < 3; ++i) {
        data.answers[static_cast<size_t>(i)].answerType = i < 2 ? ANSWER_CORRECT : ANSWER_INCORRECT;
        data.answers[static_cast<size_t>(i)].points = i < 2 ? 1 : 0;
        data.answers[static_cast<size_t>(i)].feedback1 = Jump();
    }
    auto* question = Question<CChoiceQuestion>(Make("MMC", data));
    ASSERT_NE(question, nullptr);
    question->OnAnswer(0, 1);
    question->OnAnswer(1, 1);
    // Arrives before any tick, while the actions are still waiting to run. If it counted, the
    // value would gain a C.
    question->OnAnswer(2, 1);
    EXPECT_EQ(Stored().GetValue(), "AB") << "a press after the question concluded is not recorded";
    EXPECT_EQ(Stored().m_nEarnedPoints, 2);
    // Enough ticks for the actions to finish and the question to open again, which clears the
    // number of pressed answers.
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(question->GetPressed(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(question->GetButton(i)->IsWindowEnabled()) << "open again: " << i;
}

TEST_F(QuestionPageTest, RadioPutsOkAfterTheAnswersAndRecordsTheLastSelection)
{
    CChoiceQuestionData data = ChoiceData(5, 5);
    data.columns = 2;
    // With the OK button shown a click only selects; the answer is recorded when OK is pressed.
    data.hideOk = 0;
    data.answers[3].answerType = ANSWER_CORRECT;
    data.answers[3].points = 2;
    CPageObjectWindow* host = Make("RADIO", data, RECT{0, 0, 215, 110});
    auto* question = Question<CRadioQuestion>(host);
    ASSERT_NE(question, nullptr);
    platform::Window* ok = question->GetDlgItem(IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->IsWindowVisible());
    const RECT client = question->GetClientRect();
    // Five answers and OK fill six cells: two columns with one gap of 5 and three rows with two
    // gaps. OK takes the sixth cell, in the second column of the third row.
    const double cellWidth = (client.right - 5.0) / 2;
    const double cellHeight = (client.bottom - 10.0) / 3;
    EXPECT_EQ(ok->GetWindowRectInParent().left, static_cast<int>(cellWidth + 5));
    // The sizes stay fractional until the end. With a client 90 high a row is 80 / 3 = 26.67, so
    // the top is 2 * 31.67 = 63; rounding the row first would give 62 or 64.
    EXPECT_EQ(ok->GetWindowRectInParent().top, static_cast<int>(2 * (cellHeight + 5)));

    // Nothing is selected yet, so OK only asks for an answer and uses no attempt, as the count of
    // 0 below confirms.
    question->OnOK();
    EXPECT_EQ(m_messages.Last().text, "Please select an answer.");
    question->OnRadioClicked(1, 1);
    question->OnRadioClicked(3, 1);
    EXPECT_NE(question->GetButton(3)->GetButtonStyle() & TBS_RADIO_SELECTED, 0u);
    // Selecting another answer has to clear the one before, as the two share a group.
    EXPECT_EQ(question->GetButton(1)->GetButtonStyle() & TBS_RADIO_SELECTED, 0u);
    EXPECT_EQ(Stored().m_nAttemptsUsed, 0) << "selecting records nothing";
    question->OnOK();
    EXPECT_EQ(Stored().m_nEarnedPoints, 2);
    EXPECT_EQ(Stored().GetChosenAnswer(), 3);
}

TEST_F(QuestionPageTest, LinkToAnAnswerFindsItUnderAShuffledOrder)
{
    CChoiceQuestionData data = ChoiceData(0, 6);
    data.randomized = 1;
    data.answers[4].answerType = ANSWER_CORRECT;
    data.answers[4].points = 1;
    CPageObjectWindow* host = Make("MC", data);
    auto* question = Question<CChoiceQuestion>(host);
    ASSERT_NE(question, nullptr);
    // Counts how often each answer turns up; all ones means the order is a permutation, with
    // nothing lost or doubled. It does not test that the order changed, since a shuffle may leave
    // it as it was.
    std::vector<int> seen(6, 0);
    for (int p = 0; p < 6; ++p)
        ++seen[static_cast<size_t>(question->GetAnswerAt(p))];
    EXPECT_EQ(seen, std::vector<int>(6, 1));
    // Positions beyond the answers in use are left out of the shuffle and stand for themselves.
    EXPECT_EQ(question->GetAnswerAt(7), 7);
    // The label is the answer's id, not its place, so answer 4 is chosen wherever the shuffle has
    // put its button.
    host->SelectAnswer(question->GetAnswerLabel(4, 1));
    EXPECT_EQ(Stored().GetChosenAnswer(), 4);
    EXPECT_EQ(Stored().m_nEarnedPoints, 1);
    host->SelectAnswer("0000000000000000");
    EXPECT_EQ(m_messages.Last().text, "Cannot find associated answer.");
}

TEST_F(QuestionPageTest, APageShownAgainRestoresAConcludedResult)
{
    m_view.m_bTest = 1;
    CChoiceQuestionData data = ChoiceData(0, 2);
    data.answers[0].answerType = ANSWER_CORRECT;
    data.answers[0].points = 1;
    data.revealUserAnswer = 1;
    {
        auto* question = Question<CChoiceQuestion>(Make("MC", data));
        ASSERT_NE(question, nullptr);
        question->OnAnswer(0, 1);
        EXPECT_FALSE(question->IsWindowEnabled());
    }
    // The new page is built before the assignment destroys the old one, and the view is pointed at
    // it afterwards. The view, book and GUID are the same, as when a learner comes back to a page.
    m_page = std::make_unique<CPage>(&m_view, m_book.get(), m_pageGuid, "page.pg", nullptr, 7);
    m_view.m_pPage = m_page.get();
    // Made from the same record, hence with the same question GUID, which is how the tracker's
    // entry is found again instead of a second being added.
    auto* again = Question<CChoiceQuestion>(Make("MC", data));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Tracker().GetSize(), 1);
    EXPECT_TRUE(again->GetResult().IsDone());
    EXPECT_FALSE(again->IsWindowEnabled());
}

TEST_F(QuestionPageTest, AQuestionReopenedOutsideATestLeavesItsLastAnswerInTheTracker)
{
    for (const char* name : {"MC", "RADIO"}) {
        SCOPED_TRACE(name);
        // A new record each time round has a new GUID, so the second kind gets its own entry in
        // the tracker.
        CChoiceQuestionData data = ChoiceData(name[0] == 'R' ? 5 : 0, 2);
        data.answers[0].answerType = ANSWER_CORRECT;
        data.answers[0].points = 3;
        data.answers[0].feedback1 = Jump();
        auto* question = Question<CButtonQuestion>(Make(name, data));
        ASSERT_NE(question, nullptr);
        // OK is hidden by default, so this click alone is the answer; no OnOK is needed.
        if (auto* radio = dynamic_cast<CRadioQuestion*>(question))
            radio->OnRadioClicked(0, 1);
        else
            static_cast<CChoiceQuestion*>(question)->OnAnswer(0, 1);
        for (int i = 0; i < 4; ++i)
            Tick();
        EXPECT_FALSE(question->GetResult().IsDone()) << "reopened for another answer";
        // Taking the page away must not write the reopened, empty result over the answer the
        // tracker holds.
        m_page = std::make_unique<CPage>(&m_view, m_book.get(), m_pageGuid, "page.pg", nullptr, 7);
        m_view.m_pPage = m_page.get();
        // The entry of the question just made is the last one, as the entry of the first kind
        // stays in the list.
        const CQuestionResult kept = Stored(Tracker().GetSize() - 1);
        EXPECT_EQ(kept.m_nEarnedPoints, 3);
        EXPECT_EQ(kept.GetChosenAnswer(), 0);
        EXPECT_TRUE(kept.IsDone());
    }
}

TEST_F(QuestionPageTest, FillInTakesTypedAnswersByPatternAndEnter)
{
    CFillInQuestionData data;
    data.answerParsing = 1;
    data.retries = 1;
    data.retryType = 1;
    data.retryMessage = "No.";
    // With answerParsing on, the text is a pattern: "^PAR" accepts "paris" because typed text is
    // put in capitals before it is compared.
    data.answers[1].answerText = "^PAR";
    data.answers[1].answerType = ANSWER_CORRECT;
    data.answers[1].points = 2;
    data.answers[1].jump = Jump();
    CPageObjectWindow* host = Make("FIB", data);
    auto* question = Question<CFillInQuestion>(host);
    ASSERT_NE(question, nullptr);
    // The tests type through the headless entry, so the keys take the same way as a learner's; the
    // cast fails if a real control was made.
    auto* entry = dynamic_cast<platform::HeadlessTextEntry*>(question->GetAnswerBox().Entry());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Stored().m_nIndex, 1001);
    EXPECT_EQ(Stored().m_nPossiblePoints, 2);

    // The newline stands for Enter, which answers like OK. Tick(0) lets the answer be handled
    // without starting the actions.
    entry->Type("lyon\n");
    Tick(0);
    EXPECT_EQ(m_messages.Last().text, "No.");
    EXPECT_EQ(Stored().GetValue(), "LYON");
    // Emptied first, so that the second answer is judged on its own and not as a continuation of
    // "lyon".
    entry->SetText("");
    entry->Type("paris\n");
    Tick(0);
    EXPECT_EQ(Stored().m_nEarnedPoints, 2);
    EXPECT_EQ(Stored().GetValue(), "PARIS");
    EXPECT_EQ(question->GetCurrentAnswer(), 1);
    Tick();
    EXPECT_EQ(question->m_data.answers[1].jump.m_nExecCount, 1);
    // The jump was the only action, so this tick reopens the question, which also forgets the run
    // counts and the current answer.
    Tick();
    EXPECT_EQ(question->m_data.answers[1].jump.m_nExecCount, 0) << "counts cleared outside a test";
    EXPECT_EQ(question->GetCurrentAnswer(), -1);
}

// Pages give typed-answer questions rectangles of any height, and the host keeps a margin of
// ten pixels round the question: the row of answer box and OK grows to the entry's line (the
// font's, once the question's own font is read) about its middle, within the host.
TEST_F(QuestionPageTest, TypedAnswerRowsKeepTheEntrysLineWithinTheHost)
{
    // A host of 26 leaves 6 pixels inside its margins, less than a line of text, while 80 has room
    // to spare. The -24 cases need a taller line than the default font.
    struct Case {
        const char* name;
        int hostHeight;
        int fontHeight; // 0: the default font
    } cases[] = {{"FIB", 26, 0}, {"ESSAY", 30, 0}, {"FIB", 80, 0}, {"FIB", 44, -24}, {"ESSAY", 44, -24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.hostHeight));
        // The essay's record extends the fill-in's, so one type can write the chunk for both
        // names.
        CEssayQuestionData data;
        if (c.fontHeight) {
            data.useFont = 1;
            data.font.lfHeight = c.fontHeight;
        }
        CPageObjectWindow* host = Make(c.name, data, RECT{60, 110, 360, 110 + c.hostHeight});
        auto* question = host ? dynamic_cast<CTypedQuestion*>(host->GetHostedObject()) : nullptr;
        ASSERT_NE(question, nullptr);
        // Read after the question has loaded its font, since the least height depends on it.
        const int floor = question->GetAnswerBox().Entry()->GetMinHeight();
        // A font of 24 needs 24 + 24 / 4 = 30 pixels plus both edges; the default font needs 16
        // plus the edges.
        EXPECT_EQ(floor, c.fontHeight ? 24 + 24 / 4 + 2 * platform::kTextEntryEdge : 16 + 2 * platform::kTextEntryEdge);
        const RECT place = question->GetWindowRectInParent();
        // The question may grow into the host's margins but not past the host itself.
        EXPECT_GE(place.top, 0);
        EXPECT_LE(place.bottom, c.hostHeight);
        const RECT inside = question->GetClientRect();
        const RECT box = question->GetAnswerBox().GetWindowRectInParent();
        const RECT ok = question->GetOkButton()->GetWindowRectInParent();
        EXPECT_GE(box.bottom - box.top, floor);
        // Both controls are checked, as the button shares the row and must not be cut off when the
        // row grows.
        for (const RECT& r : {box, ok}) {
            EXPECT_GE(r.top, inside.top);
            EXPECT_LE(r.bottom, inside.bottom);
        }
    }
}

TEST_F(QuestionPageTest, TypedDecisions)
{
    // An incorrect answer that matches is a wrong attempt; on the last one its actions run.
    CFillInQuestionData data;
    data.answers[1].answerText = "LYON";
    data.answers[1].answerType = ANSWER_INCORRECT;
    data.answers[1].feedback1 = Jump();
    data.answers[2].answerText = "PARIS";
    data.answers[2].answerType = ANSWER_CORRECT;
    data.maskedInput = 1;
    auto* fill = Question<CFillInQuestion>(Make("FIB", data));
    ASSERT_NE(fill, nullptr);
    // Lower case on purpose: the stored answer is in capitals and still has to match.
    fill->GetAnswerBox().SetText("lyon");
    fill->OnOK();
    EXPECT_EQ(fill->GetCurrentAnswer(), 1);
    // No retries are set, so a single wrong answer concludes the question.
    EXPECT_TRUE(Stored().IsDone());
    EXPECT_EQ(Stored().GetValue(), "") << "a password question keeps no typed text";
    Tick();
    EXPECT_EQ(fill->m_data.answers[1].feedback1.m_nExecCount, 1) << "the matched answer's, not answer 0's";

    // A typed text is kept to 65,535 characters.
    fill->ResetQuestion();
    fill->m_data.maskedInput = 0;
    fill->m_data.retries = 3;
    // Writes the changed settings to the chunk and reads them back, so that the question works
    // with the new retries and shows its text again, not just the record.
    fill->UpdateDataChunk(1);
    fill->UpdateDataChunk(0);
    // Longer than the limit by 4465 characters, and no answer matches it; the attempt is still
    // recorded with the text cut.
    fill->GetAnswerBox().SetText(std::string(70000, 'x'));
    fill->OnOK();
    EXPECT_EQ(Stored().GetValue().size(), 65535u);

    // The essay resets outside a test too.
    CEssayQuestionData essay;
    essay.answers[1].answerText = "PAR*";
    essay.answers[1].answerType = ANSWER_CORRECT;
    essay.answers[1].points = 1;
    // Makes "PAR*" a pattern, so the longer "Paris is nice" matches it.
    essay.answerParsing = 1;
    essay.trackScore = 1;
    CPageObjectWindow* host = Make("ESSAY", essay, RECT{10, 150, 300, 190});
    auto* question = Question<CEssayQuestion>(host);
    ASSERT_NE(question, nullptr);
    // The fill-in question was made first and holds entry 0 of the tracker, so the essay is entry
    // 1.
    EXPECT_EQ(Stored(1).m_nIndex, 1004);
    question->GetAnswerBox().SetText("Paris is nice");
    question->OnOK();
    EXPECT_EQ(Stored(1).m_nEarnedPoints, 1);
    // An explicit reset also clears the points in the tracker, unlike a question that reopens by
    // itself after its actions.
    host->ResetQuestion();
    EXPECT_EQ(Stored(1).m_nEarnedPoints, 0);
    EXPECT_EQ(question->GetAnswerBox().GetText(), "");
    // Falls short of "PAR", so the pattern does not match; the points stay at 0 after the reset.
    question->GetAnswerBox().SetText("PA");
    question->OnOK();
    EXPECT_EQ(Stored(1).m_nEarnedPoints, 0);
}

} // namespace

namespace {

TEST_F(QuestionPageTest, ChoiceAndRadioQuestionsRenderOnThePageCanvas)
{
    CChoiceQuestionData choice = ChoiceData(0, 3);
    // Each question gets a light colour of its own, neither white like the page nor dark like the
    // glyphs, so that one pixel tells which of them was drawn.
    choice.backColor = static_cast<int>(RGB(200, 220, 255));
    CPageObjectWindow* choiceHost = Make("MC", choice, RECT{10, 10, 210, 130});
    CChoiceQuestionData radio = ChoiceData(5, 2);
    radio.backColor = static_cast<int>(RGB(255, 240, 200));
    CPageObjectWindow* radioHost = Make("RADIO", radio, RECT{230, 10, 430, 90});
    auto* radioQuestion = Question<CRadioQuestion>(radioHost);
    ASSERT_NE(Question<CChoiceQuestion>(choiceHost), nullptr);
    ASSERT_NE(radioQuestion, nullptr);
    radioQuestion->OnRadioClicked(1, 1);

    platform::Canvas canvas(480, 160);
    // Painted white first, so that a gap where nothing is drawn can be told from a button.
    canvas.FillSolidRect(RECT{0, 0, 480, 160}, RGB(255, 255, 255));
    m_view.m_window.PaintTree(canvas, RECT{0, 0, 480, 160});
    corvanta::testing::TemporaryFolder folder;
    ASSERT_TRUE(canvas.SavePng(folder / "questions.png"));

    // Three answer buttons in one column in the question's back colour, the page showing
    // through the gaps between them; the radio answers carry their glyph left of the caption.
    auto* choiceQuestion = Question<CChoiceQuestion>(choiceHost);
    for (int i = 0; i < 3; ++i) {
        platform::Window* button = choiceQuestion->GetButton(i);
        // The offset from the root window is also the place on the canvas, because the tree is
        // painted from the root's origin.
        const POINT at = button->OffsetInRoot();
        const RECT size = button->GetClientRect();
        // Six pixels in and at half height lies inside the button's edge and left of its caption,
        // so the colour is the plain background.
        EXPECT_EQ(canvas.GetPixel(at.x + 6, at.y + size.bottom / 2), RGB(200, 220, 255)) << i;
        // Two pixels below the button is in the gap before the next one; the last button has none
        // after it and is left out.
        if (i < 2) {
            EXPECT_EQ(canvas.GetPixel(at.x + 6, at.y + size.bottom + 2), RGB(255, 255, 255)) << i;
        }
    }
    EXPECT_FALSE(choiceQuestion->GetButton(3)->IsWindowVisible());
    for (int i = 0; i < 2; ++i) {
        platform::Window* button = radioQuestion->GetButton(i);
        const POINT at = button->OffsetInRoot();
        const RECT size = button->GetClientRect();
        // Counts the dark pixels in the first 18 columns, where the glyph stands. The background
        // is at least 200 in each channel and cannot pass the limit of 160, so more than four dark
        // pixels mean that a glyph was drawn.
        int dark = 0;
        for (int y = at.y; y < at.y + size.bottom; ++y)
            for (int x = at.x; x < at.x + 18; ++x) {
                const COLORREF c = canvas.GetPixel(x, y);
                dark += GetRValue(c) < 160 && GetGValue(c) < 160 && GetBValue(c) < 160 ? 1 : 0;
            }
        EXPECT_GT(dark, 4) << i;
    }
}

// The author's OK in the choice editor: the question takes the new look at once and the course
// is marked changed, and saving the page keeps the edited transparency and border, which the
// host writes over the definition's.
TEST_F(QuestionPageTest, AnEditConfirmedByTheAuthorKeepsItsTransparencyAndBorderWhenSaved)
{
    // The editor is one global hook, so the old one is kept and put back at the end for the tests
    // that follow.
    const ChoiceQuestionEditor previous = GetChoiceQuestionEditor();
    // Stands in for the dialog: it changes the record as an author would and returns IDOK, without
    // which the edit would not be confirmed.
    SetChoiceQuestionEditor([](CChoiceQuestionData& data, int, CourseView*, int*) {
        data.transparent = 0;
        data.borderType = 2;
        data.answers[0].answerText = "Edited";
        return IDOK;
    });
    for (const char* name : {"MC", "RADIO"}) {
        SCOPED_TRACE(name);
        // Cleared for each kind; otherwise the mark left by the first would hide a second that
        // forgets to set it.
        m_view.m_nModified = 0;
        CChoiceQuestionData data = ChoiceData(name[0] == 'R' ? 5 : 0, 2);
        CPageObjectWindow* host = Make(name, data);
        auto* question = Question<CButtonQuestion>(host);
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(host->IsTransparent());
        question->EditAnswer(0);
        EXPECT_EQ(question->GetButton(0)->GetWindowText(), "Edited");
        EXPECT_FALSE(host->IsTransparent());
        EXPECT_EQ(m_view.m_nModified, 1);
        // Saves the host into its chunk. The host must have taken over the new transparency by
        // now, or it would write its old value of 1 back.
        host->UpdateDataChunk(1);
        // Starts at -1, which is neither expected value, so a variable absent from the chunk fails
        // as well.
        int transparent = -1;
        int border = -1;
        ASSERT_NE(host->GetDataChunk(), nullptr);
        host->GetDataChunk()->GetInt(302, transparent);
        host->GetDataChunk()->GetInt(13001, border);
        EXPECT_EQ(transparent, 0);
        EXPECT_EQ(border, 2);
    }
    SetChoiceQuestionEditor(previous);
}

} // namespace

// A question's push buttons (the choice answers, the OK buttons of the radio and typed
// questions) sink in while the learner holds them down, as every push button of the page does.
TEST_F(QuestionPageTest, QuestionPushButtonsLookPushedWhileHeldDown)
{
    CChoiceQuestionData choice = ChoiceData(0, 2);
    CChoiceQuestionData radio = ChoiceData(5, 2);
    // Radio questions hide OK by default, fill-in questions show it; only a visible button can be
    // compared on the canvas.
    radio.hideOk = 0;
    CFillInQuestionData fillIn;
    // The three rectangles do not overlap, so no question paints over the corner pixel of
    // another's button.
    auto* choiceQuestion = Question<CChoiceQuestion>(Make("MC", choice, RECT{10, 10, 210, 130}));
    CPageObjectWindow* radioHost = Make("RADIO", radio, RECT{230, 10, 430, 130});
    CPageObjectWindow* fillInHost = Make("FIB", fillIn, RECT{10, 150, 410, 190});
    ASSERT_NE(choiceQuestion, nullptr);
    ASSERT_NE(Question<CRadioQuestion>(radioHost), nullptr);
    ASSERT_NE(Question<CFillInQuestion>(fillInHost), nullptr);
    const std::pair<const char*, platform::Window*> buttons[] = {
        {"answer", choiceQuestion->GetButton(0)},
        {"radio OK", Question<CRadioQuestion>(radioHost)->GetDlgItem(IDOK)},
        {"fill-in OK", Question<CFillInQuestion>(fillInHost)->GetDlgItem(IDOK)},
    };
    for (const auto& [name, window] : buttons) {
        auto* button = dynamic_cast<CTrackingButton*>(window);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->IsWindowVisible()) << name;
        const POINT at = button->OffsetInRoot();
        // Each state is painted on a canvas of its own, so nothing of the raised look can be left
        // under the pushed one.
        for (const BOOL pushed : {FALSE, TRUE}) {
            button->SetState(pushed);
            platform::Canvas canvas(480, 200);
            m_view.m_window.PaintTree(canvas, RECT{0, 0, 480, 200});
            // The top left corner belongs to the raised edge: light while the button is up and in
            // shadow while it is held down.
            EXPECT_EQ(canvas.GetPixel(at.x, at.y),
                      platform::GetSysColor(pushed ? platform::COLOR_BTNSHADOW : platform::COLOR_BTNHIGHLIGHT))
                << name << (pushed ? " held down" : " up");
        }
    }
}

TEST_F(QuestionPageTest, AnAnswersButtonTellsWhetherItIsEnabledByTheAnswersId)
{
    CChoiceQuestionData data = ChoiceData(0, 3);
    data.randomized = 1;
    auto* question = Question<CChoiceQuestion>(Make("MC", data));
    ASSERT_NE(question, nullptr);
    // Buttons go by position and answers by index, so under a shuffle the button of answer 1 has
    // to be looked up first.
    question->GetButton(question->FindAnswerPosition(1))->EnableWindow(FALSE);
    EXPECT_TRUE(question->IsAnswerEnabled(question->GetAnswerLabel(0, 1)));
    EXPECT_FALSE(question->IsAnswerEnabled(question->GetAnswerLabel(1, 1)));
    // Answers that are found are reported silently; only the unknown id below brings up a message.
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_FALSE(question->IsAnswerEnabled("0000000000000000"));
    EXPECT_EQ(m_messages.Last().id, 95003u);
    EXPECT_EQ(m_messages.Last().text, "Cannot find associated answer.");

    // Below 1 the sum is 0, and 4 gives 1 + 2 + 3 + 4 = 10. From 65536 on the result no longer
    // fits an int, and for the largest int even n + 1 would overflow, so the sum has to be worked
    // out in 64 bits.
    const std::pair<int, long long> sums[] = {{-5, 0}, {0, 0}, {1, 1}, {4, 10}, {65536, 2147516416LL},
                                              {2147483647, 2305843008139952128LL}};
    for (const auto& [n, sum] : sums)
        EXPECT_EQ(SumOneToN(n), sum) << n;
}
