/*
 * Drives the course view through a real main frame on course files written for each test. Most
 * tests open a course, advance the message loop by 333 ms so that the first page appears, then
 * call the view or post commands to it and compare the page caption, the return stack, the
 * messages or the recorded reports. Dialogs and score tracking are replaced through the global
 * view services, which each test puts back. Posted work such as pending jumps takes effect only
 * when the loop is pumped, so the order of calls and pumps matters.
 */
#include "app/KestrinView.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "app/PasswordCheck.h"
#include "app/MainFrame.h"
#include "course/Action.h"
#include "course/Page.h"
#include "course/PageObject.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/TraceSocket.h"
#include "storage/MessageBox.h"
#include "storage/TraceClient.h"
#include "storage/ProgramSettings.h"

using corvanta::testing::TemporaryFolder;

namespace {

// A score tracker that records what the view asks of it.
struct RecordingTracker : BookScoreTracker {
    // Keeps the values, title and source for the tests to compare; the captions are dropped.
    void SetLogin(const std::vector<std::string>& captions, const std::vector<std::string>& values,
                  const std::string& title, const std::string& source) override
    {
        loginValues = values;
        loginTitle = title;
        loginSource = source;
        (void)captions;
    }
    void SetScoringMethod(int) override {}
    // Zero means "not started" here, so the 1 added keeps a test started at time 0 from looking
    // like one that never began.
    void StartTest() override { startTime = platform::MessageLoop::Current().Now() + 1; }
    int IsStarted() const override { return startTime != 0; }
    int64_t GetStartTime() const override { return startTime; }
    int64_t GetTimeLimit() const override { return limitSeconds; }
    // Appends instead of overwriting, so that a report sent twice shows up in the count.
    void ReportScores(const CReportOptions& options) override { reports.push_back(options); }
    int GetQuestionsLeft() const override { return questionsLeft; }

    std::vector<std::string> loginValues;
    std::string loginTitle;
    std::string loginSource;
    int64_t startTime = 0;
    int64_t limitSeconds = 0;
    // At 0 no question is left open; a test sets it to make the view ask before it ends a test.
    int questionsLeft = 0;
    std::vector<CReportOptions> reports;
};

// Installs view services for one test and puts the earlier ones back.
class ScopedViewServices {
public:
    // SetViewServices hands back the services it replaces; they are kept here until the destructor
    // returns them.
    explicit ScopedViewServices(ViewServices services) : m_previous(SetViewServices(std::move(services))) {}
    ~ScopedViewServices() { SetViewServices(std::move(m_previous)); }
    ScopedViewServices(const ScopedViewServices&) = delete;
    ScopedViewServices& operator=(const ScopedViewServices&) = delete;

private:
    ViewServices m_previous;
};

// Every book gets the same tracker. It is captured by reference and so must outlive the services
// that hold it.
ViewServices TrackerFor(RecordingTracker& tracker)
{
    ViewServices services;
    services.scoreTracker = [&tracker](CNavObjBase&) -> BookScoreTracker* { return &tracker; };
    return services;
}

// Books: Alpha (3 pages, the last hidden), Hidden (only hidden pages), Gamma (2 pages, the
// first hidden).
CoursePlan ThreeBookPlan()
{
    // Next meets the visible pages A1, A2, G2 and G3 in that order. The numbers 11 to 13 are the
    // ids by which a jump names its book, and a page's fourth value hides it.
    CoursePlan plan;
    plan.title = "Fixture Course";
    plan.books.push_back({"ALPHA.NAV", 11, "Alpha", {{"A1"}, {"A2"}, {"A3", "", 0, 1}}});
    plan.books.push_back({"HIDDEN.NAV", 12, "Hidden", {{"H1", "", 0, 1}}});
    plan.books.push_back({"GAMMA.NAV", 13, "Gamma", {{"G1", "", 0, 1}, {"G2"}, {"G3"}}});
    return plan;
}

// Holds a frame, a recording tracker and the services that lead to it. Members are destroyed in
// reverse order, so the frame closes its course while the tracker and services are still there;
// m_frame must stay last.
class ViewTest : public ::testing::Test {
protected:
    // Returns before the first page is shown; a test that needs one advances the loop by 333 ms. A
    // failed ASSERT leaves only this function, and the test body runs on.
    void Open(const CoursePlan& plan)
    {
        m_path = m_folder / "course.aqc";
        ASSERT_TRUE(WriteCourseFile(m_path, plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_path));
    }
    CKestrinView& View() { return m_frame.GetView(); }
    // Reads the current book's own page index, so it tells what navigation selected; it is empty
    // without a book.
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    void Advance(int64_t ms) { platform::MessageLoop::Current().Advance(ms); }
    // A sender in lParam makes the command run like a click on a control. Without one, the view
    // drops a command that is disabled.
    void Post(UINT id, bool withSender)
    {
        View().PostMessage(WM_COMMAND, id,
                           withSender ? reinterpret_cast<LPARAM>(View().GetSafeHwnd()) : 0);
        platform::MessageLoop::Current().Pump();
    }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    std::string m_path;
    RecordingTracker m_tracker;
    // Built after m_tracker, which it refers to, and before m_frame, so the services are installed
    // before the view exists.
    ScopedViewServices m_services{TrackerFor(m_tracker)};
    CMainFrame m_frame;
};

// A file without a book list still opens with one book, so the view has something to navigate.
TEST_F(ViewTest, CourseWithoutBooksGetsTheBookMain)
{
    CoursePlan plan;
    plan.withBookList = false;
    Open(plan);
    ASSERT_EQ(View().m_books.GetCount(), 1);
    EXPECT_EQ(View().m_books.GetBook(0)->GetName(), "MAIN");
}

// The timer is due after 333 ms: nothing is shown at 332, and the one further millisecond brings
// the page.
TEST_F(ViewTest, FirstPageAppearsWhenTimerOneFires)
{
    Open(ThreeBookPlan());
    EXPECT_EQ(View().GetPage(), nullptr);
    Advance(332);
    EXPECT_EQ(View().GetPage(), nullptr);
    Advance(1);
    ASSERT_NE(View().GetPage(), nullptr);
    EXPECT_EQ(Caption(), "A1");
    // The title joins the file's name without extension, the page caption and the course title.
    EXPECT_EQ(m_frame.GetWindowTitle(), "course - A1 - Fixture Course");
    // Timer 1 fires once.
    EXPECT_FALSE(platform::MessageLoop::Current().HasTimer(View().GetSafeHwnd(), CKestrinView::kFirstPageTimer));
    EXPECT_TRUE(platform::MessageLoop::Current().HasTimer(View().GetSafeHwnd(), CKestrinView::kActionTimer));
}

// Walks the course in both directions: A3, the whole book Hidden and G1 are passed over, so Next
// goes from A2 straight to G2.
TEST_F(ViewTest, NextAndPreviousFollowTheTagTableOverBooksWithHiddenPages)
{
    Open(ThreeBookPlan());
    Advance(333);
    const char* forward[] = {"A2", "G2", "G3"};
    for (const char* caption : forward) {
        View().OnGoNext();
        EXPECT_EQ(Caption(), caption);
    }
    // Beyond the last visible page the call returns 0 and leaves the page as it is.
    EXPECT_EQ(View().GoNextPage(0, 1, 1, -1), 0);
    EXPECT_EQ(Caption(), "G3");
    const char* backward[] = {"G2", "A2", "A1"};
    for (const char* caption : backward) {
        View().OnGoPrevious();
        EXPECT_EQ(Caption(), caption);
    }
    // Last stays inside the current book and, unlike First, passes over hidden pages: A3 is
    // hidden, so A2 is shown.
    View().OnGoLast();
    EXPECT_EQ(Caption(), "A2");
    // First takes index 0 even when it is hidden.
    View().m_books.m_pCurrentBook = View().m_books.GetBook(2);
    View().OnGoFirst();
    EXPECT_EQ(Caption(), "G1");
}

TEST_F(ViewTest, PreviousAtTheStartOfACalledSequenceReturnsToTheCaller)
{
    Open(ThreeBookPlan());
    Advance(333);
    // Leaves A1, so that the return can be told from a restart at the course's first page.
    View().OnGoNext();
    CNavObjBase* gamma = View().m_books.GetBook(2);
    // Kind 1 is a jump with return and tag 1 the kind of sequence. This only records the jump;
    // PostPendingJump queues it and the pump carries it out.
    ASSERT_TRUE(View().SetPendingJump(1, gamma->GetPageGuid(1), "", 13, 1));
    View().PostPendingJump();
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(Caption(), "G2");
    View().OnGoPrevious(); // G1 is hidden: the start of the sequence
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(Caption(), "A2");
    // The return takes its entry off the stack; one left behind would send a later Previous or
    // Next back again.
    EXPECT_EQ(View().m_pageStack.GetCount(), 0);
}

// A chapter-bounded sequence (tag 2) ends where a chapter begins, also when the page that
// begins it is hidden and navigation passes over it.
struct ChapterCase {
    const char* name;
    int target;   // page of the book "Chapters" that the jump with return shows
    bool forward; // Next, else Previous
    const char* caption;
};

class ChapterSequenceTest : public ViewTest, public ::testing::WithParamInterface<ChapterCase> {};

// Jumps from A1 into the middle of the book Chapters with tag 2 and makes one move, which either
// stays in the chapter or returns to A1.
TEST_P(ChapterSequenceTest, EndsAtEveryChapterStart)
{
    CoursePlan plan;
    plan.title = "Chapters";
    plan.books.push_back({"ALPHA.NAV", 11, "Alpha", {{"A1"}}});
    // A third value of 1 starts a chapter: C1 and C3 do, and C3 is hidden as well. The visible
    // pages C2 and C4 are thus neighbours in different chapters.
    plan.books.push_back({"CHAPTERS.NAV", 12, "Chapters",
                          {{"C1", "One", 1}, {"C2"}, {"C3", "Two", 1, 1}, {"C4"}, {"C5"}}});
    Open(plan);
    Advance(333);
    CNavObjBase* chapters = View().m_books.GetBook(1);
    ASSERT_TRUE(View().SetPendingJump(1, chapters->GetPageGuid(GetParam().target), "", 12, 2));
    View().PostPendingJump();
    platform::MessageLoop::Current().Pump();
    if (GetParam().forward)
        View().OnGoNext();
    else
        View().OnGoPrevious();
    platform::MessageLoop::Current().Pump();
    // From C2 (index 1) Next would pass over C3, and from C4 (index 3) Previous would too, so both
    // return to A1. From C4 Next reaches C5 without crossing a start.
    EXPECT_EQ(Caption(), GetParam().caption);
}

// The last argument names each test after its case; gtest accepts only letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(
    Moves, ChapterSequenceTest,
    ::testing::Values(ChapterCase{"NextOverHiddenStartReturns", 1, true, "A1"},
                      ChapterCase{"PreviousOverHiddenStartReturns", 3, false, "A1"},
                      ChapterCase{"NextInsideTheChapterMoves", 3, true, "C5"}),
    [](const ::testing::TestParamInfo<ChapterCase>& param) { return std::string(param.param.name); });

// A child window that notes the order in which a message reaches it.
class OrderRecorder : public platform::Window {
public:
    // Both windows write to the caller's vector, which must outlive them.
    OrderRecorder(std::vector<int>& order, int number) : m_order(order), m_nNumber(number) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Notes only the test's own message; this and everything else still goes on to the base
        // class.
        if (message == WM_USER + 77)
            m_order.push_back(m_nNumber);
        return platform::Window::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<int>& m_order;
    int m_nNumber;
};

TEST_F(ViewTest, MessageToKidsGoesFromTheFirstChildToTheLast)
{
    std::vector<int> order;
    OrderRecorder first(order, 1);
    OrderRecorder second(order, 2);
    RECT place{0, 0, 10, 10};
    // The windows are created without WS_VISIBLE: the message has to reach hidden children too.
    ASSERT_TRUE(first.Create(&View(), place, WS_CHILD));
    ASSERT_TRUE(second.Create(&View(), place, WS_CHILD));
    // The message is sent and not posted, so the order is complete on return, without a pump.
    View().SendMessageToKids(WM_USER + 77, 0, 0);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// The extra file has a book's extension but no book in it. If the view opened books by extension
// it would count four or fail; it follows the course's list.
TEST_F(ViewTest, BookListIgnoresBookFilesItDoesNotName)
{
    CoursePlan plan = ThreeBookPlan();
    plan.media.push_back({"EXTRA.NAV", {'n', 'o', 't', ' ', 'a', ' ', 'b', 'o', 'o', 'k'}});
    Open(plan);
    EXPECT_EQ(View().m_books.GetCount(), 3);
}

TEST_F(ViewTest, NextIsDisabledOnTheLastVisiblePageAndDroppedWithoutSender)
{
    Open(ThreeBookPlan());
    Advance(333);
    View().m_books.m_pCurrentBook = View().m_books.GetBook(2);
    // G3 is the last page of the last book, so there is nothing to go forward to.
    View().GoToPage(2, 1);
    CCmdUI ui(ID_GO_NEXT);
    View().OnUpdateGoNext(ui);
    EXPECT_FALSE(ui.m_bEnabled);
    CCmdUI previous(ID_GO_PREVIOUS);
    View().OnUpdateGoPrevious(previous);
    EXPECT_TRUE(previous.m_bEnabled);

    // Posted without a sender while disabled it is dropped; with the view as sender it runs.
    View().GoToPage(1, 1);
    // With G3 and G1 hidden, G2 is the only visible page of the last book, so Next is disabled.
    View().m_books.GetBook(2)->SetHidden(2, 1);
    View().m_books.GetBook(2)->SetHidden(1, 0);
    View().m_books.GetBook(2)->SetHidden(0, 1);
    Post(ID_GO_NEXT, false);
    EXPECT_EQ(Caption(), "G2");
}

// Only one jump can wait at a time: the second call returns false and must not disturb the first,
// which goes to G3 (index 2).
TEST_F(ViewTest, SecondPendingJumpIsRefusedAndTheFirstRuns)
{
    Open(ThreeBookPlan());
    Advance(333);
    CNavObjBase* gamma = View().m_books.GetBook(2);
    EXPECT_TRUE(View().SetPendingJump(1, gamma->GetPageGuid(2), "", 13, 1));
    EXPECT_FALSE(View().SetPendingJump(0, gamma->GetPageGuid(1), "", 13, 0));
    View().PostPendingJump();
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(Caption(), "G3");
    // One entry: the refused jump has not pushed a return of its own.
    ASSERT_EQ(View().m_pageStack.GetCount(), 1);
    // At the end of the called sequence (tag 1) Next returns to the page that jumped.
    EXPECT_EQ(View().GoNextPage(0, 1, 1, -1), 0);
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(Caption(), "A1");
    EXPECT_EQ(View().m_pageStack.GetCount(), 0);
}

TEST_F(ViewTest, JumpToAMissingPageLeavesTheViewWhereItWas)
{
    Open(ThreeBookPlan());
    Advance(333);
    // A plain jump, a jump with return and a return whose book or page went away.
    for (int kind : {0, 1, 14}) {
        // For kinds 0 and 1 there is no book 99. For kind 14 book 11 exists, but no page in it has
        // this id.
        EXPECT_TRUE(View().SetPendingJump(kind, CGuid(TRUE), "", kind == 14 ? 11 : 99, 0));
        // Runs the jump directly, without the queue. The failure also clears it, or the next
        // pass's SetPendingJump would be refused.
        EXPECT_EQ(View().DoPendingJump(), 0);
        EXPECT_EQ(Caption(), "A1");
        EXPECT_EQ(View().m_books.GetCount(), 3);
        // Book and page are both checked, since a jump that switched books before it found the
        // page missing would leave the two out of step.
        EXPECT_EQ(View().m_books.m_pCurrentBook, View().m_books.GetBook(0));
        EXPECT_NE(View().GetPage(), nullptr);
        EXPECT_EQ(View().m_pageStack.GetCount(), 0);
    }
}

// A page turn shows the new page from its top left; a Next or Previous that turns nothing leaves
// the page where the learner scrolled it.
struct ScrollCase {
    const char* name;
    // Brings the view to the starting point of the case; it may post work, which the test pumps
    // before it counts.
    std::function<void(CKestrinView& view, RecordingTracker& tracker)> arrange;
    bool forward;
    const char* caption; // the page shown after the move
    // How often the view must scroll to the top during the move: once for a page turn, otherwise
    // not at all.
    int scrolls;
};

class PageTurnScrollTest : public ViewTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(PageTurnScrollTest, ScrollsToTheTopOnlyWhenThePageTurns)
{
    Open(ThreeBookPlan());
    Advance(333);
    GetParam().arrange(View(), m_tracker);
    // Finishes the jumps that the arranging step posted before the counter is installed, so their
    // own scrolling is not counted.
    platform::MessageLoop::Current().Pump();
    int scrolls = 0;
    View().m_scrollBy = [&scrolls](int dx, int dy, BOOL absolute) {
        // The smallest possible position, given as absolute, asks for the top left corner wherever
        // the page was scrolled to.
        EXPECT_TRUE(dx == INT32_MIN && dy == INT32_MIN && absolute);
        ++scrolls;
    };
    if (GetParam().forward)
        View().OnGoNext();
    else
        View().OnGoPrevious();
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(Caption(), GetParam().caption);
    EXPECT_EQ(scrolls, GetParam().scrolls);
}

// Four cases: one real page turn and three moves that leave the page alone, at the first page, at
// the last page and when the learner declines to end a test.
INSTANTIATE_TEST_SUITE_P(
    Moves, PageTurnScrollTest,
    ::testing::Values(
        ScrollCase{"NextTurns", [](CKestrinView&, RecordingTracker&) {}, true, "A2", 1},
        ScrollCase{"PreviousOnTheFirstPage", [](CKestrinView&, RecordingTracker&) {}, false, "A1", 0},
        ScrollCase{"NextOnTheLastPage",
                   [](CKestrinView& view, RecordingTracker&) {
                       view.m_books.m_pCurrentBook = view.m_books.GetBook(2);
                       view.GoToPage(2, 1);
                   },
                   true, "G3", 0},
        // At the end of a test's sequence (tag 4) the learner answers "No" to ending the test.
        ScrollCase{"NoToEndingTheTest",
                   [](CKestrinView& view, RecordingTracker& tracker) {
                       CNavObjBase* gamma = view.m_books.GetBook(2);
                       // Tag 4 marks the test's sequence, and G3 is its last page, so Next there
                       // would end the test.
                       ASSERT_TRUE(view.SetPendingJump(1, gamma->GetPageGuid(2), "", 13, 4));
                       view.PostPendingJump();
                       view.m_bTestRunning = 1;
                       view.m_pTestBook = gamma;
                       // With a question left the view asks before it ends the test.
                       tracker.questionsLeft = 1;
                       // Starts from a copy of the installed services, so the tracker stays in
                       // place and only the dialog is replaced.
                       ViewServices services = GetViewServices();
                       // IDCANCEL stands for the learner's "No": the test goes on and G3 stays
                       // without a scroll.
                       services.questionsLeft = [](CNavObjBase&, CNavObjArray&) { return IDCANCEL; };
                       SetViewServices(std::move(services));
                   },
                   true, "G3", 0}),
    [](const ::testing::TestParamInfo<ScrollCase>& param) { return std::string(param.param.name); });

// What the first course left behind when the second one opens in the same window: a called
// sequence's return, a jump or a page turn posted for one of its pages, its page's caption.
struct LeftBehindCase {
    const char* name;
    // Some cases pump their work and some leave it queued; which of the two is the point of the
    // case.
    std::function<void(CKestrinView& view)> leave; // run on the first course's first page
};

class CourseOpenedAfterAnotherTest : public ViewTest, public ::testing::WithParamInterface<LeftBehindCase> {};

// Opens a second course in the same view after each kind of leftover and checks that neither its
// first page, its navigation nor its jumps are touched by it.
TEST_P(CourseOpenedAfterAnotherTest, StartsFromNothingTheFirstLeft)
{
    Open(ThreeBookPlan());
    Advance(333);
    GetParam().leave(View());
    CoursePlan plan;
    plan.title = "Second";
    plan.books.push_back({"ONE.NAV", 21, "One", {{"S1"}, {"S2"}}});
    const std::string second = m_folder / "second.aqc";
    ASSERT_TRUE(WriteCourseFile(second, plan));
    // Opened before the first course's posted messages are delivered, as an action's "open a
    // course" or File Open queued ahead of them is.
    ASSERT_TRUE(m_frame.OpenDocumentFile(second));
    // No page caption in the title yet; the first course's must not linger there.
    EXPECT_EQ(m_frame.GetWindowTitle(), "second - Second");
    // Now the first course's queued messages arrive. They must find nothing to act on, or a page
    // would show before timer 1 is due.
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(View().GetPage(), nullptr) << "no page before the course's own first page";
    Advance(333);
    EXPECT_EQ(Caption(), "S1");
    EXPECT_EQ(View().m_pageStack.GetCount(), 0);
    View().OnGoNext();
    EXPECT_EQ(Caption(), "S2");
    EXPECT_TRUE(m_messages.Texts().empty()) << m_messages.Texts().front();
    // The second course's own jumps are taken.
    CNavObjBase* one = View().m_books.GetBook(0);
    // This succeeds only if no jump from the first course is still waiting, because a second
    // pending jump is refused.
    EXPECT_TRUE(View().SetPendingJump(0, one->GetPageGuid(0), "", 21, 0));
    EXPECT_EQ(View().DoPendingJump(), 1);
    EXPECT_EQ(Caption(), "S1");
}

INSTANTIATE_TEST_SUITE_P(
    FirstCourse, CourseOpenedAfterAnotherTest,
    ::testing::Values(
        // A called sequence that returns at once (tag 3) would keep Next returning to a course
        // that is gone.
        LeftBehindCase{"ReturnStack",
                       [](CKestrinView& view) {
                           CNavObjBase* gamma = view.m_books.GetBook(2);
                           // Pumped below, so the jump is done and its return entry is on the
                           // stack when the next course opens.
                           ASSERT_TRUE(view.SetPendingJump(1, gamma->GetPageGuid(1), "", 13, 3));
                           view.PostPendingJump();
                           platform::MessageLoop::Current().Pump();
                       }},
        LeftBehindCase{"PendingTestStart",
                       [](CKestrinView& view) {
                           // Not pumped: both the recorded jump and its posted message are still
                           // waiting when the next course opens.
                           ASSERT_TRUE(view.SetPendingJump(260, CGuid(), "QUIZ.TST", -1, 4));
                           view.PostPendingJump();
                       }},
        LeftBehindCase{"PostedNext",
                       [](CKestrinView& view) {
                           // The view is named as sender so that the command is not dropped just
                           // for lacking one.
                           view.PostMessage(WM_COMMAND, ID_GO_NEXT, reinterpret_cast<LPARAM>(view.GetSafeHwnd()));
                       }},
        LeftBehindCase{"PostedLast", [](CKestrinView& view) { view.PostMessage(WM_COMMAND, ID_GO_LAST, 0); }}),
    [](const ::testing::TestParamInfo<LeftBehindCase>& param) { return std::string(param.param.name); });

// The failed opening gives a single message under the program's default caption, because the first
// course is already closed when the message is shown.
TEST_F(ViewTest, CourseThatFailsToOpenAfterAnotherIsNotToldUnderTheClosedCoursesTitle)
{
    Open(ThreeBookPlan());
    Advance(333);
    m_messages.Clear();
    EXPECT_FALSE(m_frame.OpenDocumentFile(m_folder / "missing.aqc"));
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().caption, "Corvanta");
    EXPECT_EQ(m_frame.GetWindowTitle().find("Fixture Course"), std::string::npos) << m_frame.GetWindowTitle();
}

struct ClockCase {
    // In seconds, while the message loop counts in milliseconds.
    int64_t limitSeconds;
    std::vector<std::string> messages;
};

class TestClockTest : public ViewTest, public ::testing::WithParamInterface<ClockCase> {};

// Sets up a running test by hand and lets the clock pass the limit by five seconds, which gives a
// repeated message time to show up.
TEST_P(TestClockTest, ShowsItsMessagesOnceEach)
{
    Open(ThreeBookPlan());
    Advance(333);
    View().m_bTestRunning = 1;
    View().m_pTestBook = View().m_books.GetBook(0);
    m_tracker.limitSeconds = GetParam().limitSeconds;
    // Set directly, not through StartTest, so that the limit counts from exactly now.
    m_tracker.startTime = platform::MessageLoop::Current().Now();
    // For a limit of 90 this is (90 + 5) x 1000 = 95,000 ms.
    Advance((GetParam().limitSeconds + 5) * 1000);
    EXPECT_EQ(m_messages.Texts(), GetParam().messages);
    // Running out of time also ends the test, which is why the message does not come again.
    EXPECT_EQ(View().m_bTestRunning, 0u);
}

// A limit of 90 seconds never has two minutes left, so it gets only the final message; 600 seconds
// gets both, in this order.
INSTANTIATE_TEST_SUITE_P(Limits, TestClockTest,
                         ::testing::Values(ClockCase{90, {"Your time is up."}},
                                           ClockCase{600, {"You have two minutes left.", "Your time is up."}}));

TEST_F(ViewTest, TimerTickDuringAnEarlierTickIsDropped)
{
    Open(ThreeBookPlan());
    Advance(333);
    // Pretends that a tick is still being handled, as when a dialog opened by a tick runs its own
    // message loop.
    View().m_nTimerDepth = 1;
    View().SendMessage(WM_TIMER, CKestrinView::kActionTimer, 0);
    View().m_nTimerDepth = 0;
    View().m_bTestRunning = 1;
    View().m_pTestBook = View().m_books.GetBook(0);
    m_tracker.limitSeconds = 1;
    // Started five seconds ago with a limit of one, so the time is already over: a tick that was
    // not dropped would show a message.
    m_tracker.startTime = platform::MessageLoop::Current().Now() - 5000;
    View().m_nTimerDepth = 1;
    View().SendMessage(WM_TIMER, CKestrinView::kTestClockTimer, 0);
    EXPECT_TRUE(m_messages.Requests().empty());
    // Back to 0, or the view would go on dropping its ticks.
    View().m_nTimerDepth = 0;
}

// The timers are tied to the view's window, which outlives the course. Left running they would
// tick on a view without a page.
TEST_F(ViewTest, ResetKillsTheClockAndThePageStep)
{
    Open(ThreeBookPlan());
    Advance(333);
    View().ResetCourse();
    auto& loop = platform::MessageLoop::Current();
    EXPECT_FALSE(loop.HasTimer(View().GetSafeHwnd(), CKestrinView::kTestClockTimer));
    EXPECT_FALSE(loop.HasTimer(View().GetSafeHwnd(), CKestrinView::kActionTimer));
    EXPECT_EQ(View().GetPage(), nullptr);
}

// A function button as the page's hot-key search sees it: a key and an action.
class HotKeyButton : public CPageObject {
public:
    // The action needs both the view and its window, since it is run later through them.
    HotKeyButton(UINT key, int actionCode, CourseView& view) : m_nKey(key)
    {
        m_action.m_nCode = actionCode;
        m_action.m_pView = &view;
        m_action.m_pParentWnd = view.GetWindow();
    }
    // The button has no window of its own; the hot-key search needs only the key and the action.
    platform::Window* GetWindow() override { return nullptr; }
    BOOL CreateObjectWindow(UINT, const RECT&, platform::Window*, UINT) override { return FALSE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int) override {}
    // Matches only the bare key: the same key with a modifier is not taken.
    BOOL MatchesHotKey(UINT key, UINT modifiers) const override { return key == m_nKey && modifiers == 0; }
    CAction* GetAction() override { return &m_action; }

private:
    UINT m_nKey;
    CAction m_action;
    CDataChunk m_chunk;
};

TEST_F(ViewTest, HotKeyRunsTheActionOfTheButtonThatTookIt)
{
    Open(ThreeBookPlan());
    Advance(333);
    CPage* page = View().GetCurrentPage();
    ASSERT_NE(page, nullptr);
    // The page owns the button from here on and destroys it with its other ones.
    page->m_buttons.push_back(std::make_unique<HotKeyButton>('N', 258, View())); // "Go to next page"
    // 0 says that no button took the key, 1 that one did.
    EXPECT_EQ(page->HandleHotKey('Q', 0), 0);
    EXPECT_EQ(page->HandleHotKey('N', 0), 1);
    EXPECT_EQ(Caption(), "A1"); // the button runs after the key's message
    platform::MessageLoop::Current().Pump();
    // A second pump, for anything that the handlers run by the first one have posted themselves.
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(Caption(), "A2");
}

struct RefusalCase {
    const char* name;
    int useWriterPassword;
    int trackCourse;
};

class RefusedOpeningTest : public ViewTest, public ::testing::WithParamInterface<RefusalCase> {};

// TrackerFor installs neither the password dialog nor the login dialog, and a missing dialog
// counts as cancelled. Open still succeeds: the file was read, but the course is closed again.
TEST_P(RefusedOpeningTest, CancelStopsTheOpeningAndClosesTheCourse)
{
    CoursePlan plan = ThreeBookPlan();
    plan.useWriterPassword = GetParam().useWriterPassword;
    plan.trackCourse = GetParam().trackCourse;
    Open(plan);
    auto& loop = platform::MessageLoop::Current();
    // None of the timers may run, or the first page would still appear behind the refusal.
    for (UINT_PTR timer : {CKestrinView::kFirstPageTimer, CKestrinView::kTestClockTimer, CKestrinView::kActionTimer})
        EXPECT_FALSE(loop.HasTimer(View().GetSafeHwnd(), timer));
    // Well past the 333 ms after which a course that was let in shows its page.
    Advance(1000);
    EXPECT_EQ(View().GetPage(), nullptr);
    EXPECT_TRUE(m_frame.m_bClosed);
    // A refused course must not begin a record.
    EXPECT_EQ(m_tracker.startTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, RefusedOpeningTest,
                         ::testing::Values(RefusalCase{"WriterPassword", 1, 0}, RefusalCase{"CourseLogin", 0, 1}),
                         [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

// Opens a locked course while a monitor receives the program's trace, then searches the trace for
// the password and its check value.
TEST(KestrinViewPassword, WriterPasswordIsAskedByItsCheckValueAndNeverTraced)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    // Set before the socket path is asked for, so that the test does not meet a monitor running
    // outside it.
    corvanta::testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path());
    platform::TraceReceiver monitor;
    ASSERT_TRUE(monitor.Bind(platform::TraceMonitorSocketPath()));
    // Drops any connection made earlier, so that the trace connects to the monitor bound above.
    g_trace.ResetConnection();
    const uint32_t check = PasswordCheckValue("Secret");
    RecordingTracker tracker;
    ViewServices services = TrackerFor(tracker);
    std::vector<uint32_t> asked;
    // The dialog receives only the check value, never the password; the list shows both what was
    // asked and how often.
    services.writerPassword = [&asked](uint32_t value) {
        asked.push_back(value);
        return IDOK;
    };
    ScopedViewServices installed(std::move(services));
    CoursePlan plan = ThreeBookPlan();
    plan.useWriterPassword = 1;
    plan.writerPasswordCrc = check;
    const std::string path = folder / "Locked.aqc";
    ASSERT_TRUE(WriteCourseFile(path, plan));
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.OpenDocumentFile(path));
        // Exactly one question, with the value stored in the file.
        EXPECT_EQ(asked, std::vector<uint32_t>{check});
        EXPECT_FALSE(frame.m_bClosed);
    }
    std::string line, all;
    // Reads until nothing more arrives. Each line is cut at its terminator; without one, find
    // gives npos and the whole line is kept.
    while (monitor.Receive(line, 100))
        all += line.substr(0, line.find('\0')) + "\n";
    // Makes sure that the trace really arrived: the searches below would also succeed on an empty
    // one.
    EXPECT_NE(all.find("Writer Password"), std::string::npos);
    // The value is searched in the forms it could be printed in: unsigned, hexadecimal in both
    // cases, and signed, which differs once the top bit is set.
    for (const std::string& secret : {std::to_string(check), FormatText("%X", check), FormatText("%x", check),
                                      std::to_string(static_cast<int32_t>(check)), std::string("Secret")})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    // The monitor goes away first and the connection after it, so that later tests do not trace
    // into a closed socket.
    monitor.Close();
    g_trace.ResetConnection();
}

TEST(KestrinViewTracking, LoginStartsTheCourseRecordAndClosingReportsIt)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    RecordingTracker tracker;
    ViewServices services = TrackerFor(tracker);
    int logins = 0;
    // Stands in for the login dialog: it counts the calls and answers with one field filled in.
    services.courseLogin = [&logins](CPmtFile*, const std::string& title, int, std::vector<std::string>& captions,
                                     std::vector<std::string>& values) {
        EXPECT_EQ(title, "Course Login");
        ++logins;
        captions = {"Name"};
        values = {"Ada"};
        return IDOK;
    };
    ScopedViewServices installed(std::move(services));
    CoursePlan plan = ThreeBookPlan();
    plan.trackCourse = 1;
    const std::string path = folder / "Safety.aqc";
    ASSERT_TRUE(WriteCourseFile(path, plan));
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.OpenDocumentFile(path));
        EXPECT_EQ(logins, 1);
        EXPECT_EQ(frame.GetView().m_bLoggedIn, 1);
        EXPECT_EQ(tracker.loginValues, std::vector<std::string>{"Ada"});
        // The record is titled with the file's name, while its source is the full path.
        EXPECT_EQ(tracker.loginTitle, "Safety.aqc");
        EXPECT_EQ(tracker.loginSource, path);
        EXPECT_NE(tracker.startTime, 0);
        platform::MessageLoop::Current().Advance(333);
        EXPECT_NE(frame.GetView().GetPage(), nullptr);
        // The report belongs to the closing, so none may exist while the course is open.
        EXPECT_TRUE(tracker.reports.empty());
    }
    // The frame was destroyed at the end of the block, and that closed the course.
    ASSERT_EQ(tracker.reports.size(), 1u);
    EXPECT_EQ(tracker.reports[0].m_bTrack, 1);
    // An empty score folder means the course's own folder, at the course's closing too.
    EXPECT_EQ(tracker.reports[0].m_strScoreDir, std::string(folder.Path()) + "/");
}

// Closes courses in three ways, by opening another, by a reset and by destroying the frame, and
// counts one report for each course.
TEST(KestrinViewTracking, CourseClosedForAnotherReportsItsRecord)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    RecordingTracker tracker;
    ViewServices services = TrackerFor(tracker);
    services.courseLogin = [](CPmtFile*, const std::string&, int, std::vector<std::string>& captions,
                              std::vector<std::string>& values) {
        captions = {"Name"};
        values = {"Ada"};
        return IDOK;
    };
    ScopedViewServices installed(std::move(services));
    CoursePlan plan = ThreeBookPlan();
    plan.trackCourse = 1;
    plan.scoreDirectory = folder / "first";
    const std::string first = folder / "First.aqc";
    ASSERT_TRUE(WriteCourseFile(first, plan));
    // The same plan is written again with another folder, so the folder alone tells which course a
    // report belongs to.
    plan.scoreDirectory = folder / "second";
    const std::string second = folder / "Second.aqc";
    ASSERT_TRUE(WriteCourseFile(second, plan));
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.OpenDocumentFile(first));
        platform::MessageLoop::Current().Advance(333);
        // A course action or File Open takes the learner to the next course: the first one's
        // record is reported as it closes, into its own score folder.
        ASSERT_TRUE(frame.OpenDocumentFile(second));
        ASSERT_EQ(tracker.reports.size(), 1u);
        // The folder must be read before the second course's settings replace the first's.
        EXPECT_EQ(tracker.reports[0].m_strScoreDir, folder / "first");
        platform::MessageLoop::Current().Advance(333);
        // File New resets the view the same way.
        frame.GetView().ResetCourse();
        ASSERT_EQ(tracker.reports.size(), 2u);
        EXPECT_EQ(tracker.reports[1].m_strScoreDir, folder / "second");
    }
    // Destroying the frame after the reset must not add a third report.
    EXPECT_EQ(tracker.reports.size(), 2u) << "a closed course is reported once";
}

// A file that lacks settings must not inherit those of the course before it, or a learner's record
// could go to the wrong folder or address.
TEST(KestrinViewTracking, CourseWithoutSettingsOpenedAfterATrackedOneStartsFromTheDefaults)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    RecordingTracker tracker;
    ViewServices services = TrackerFor(tracker);
    int logins = 0;
    services.courseLogin = [&logins](CPmtFile*, const std::string&, int, std::vector<std::string>& captions,
                                     std::vector<std::string>& values) {
        ++logins;
        captions = {"Name"};
        values = {"Ada"};
        return IDOK;
    };
    ScopedViewServices installed(std::move(services));
    CoursePlan alpha = ThreeBookPlan();
    alpha.title = "Alpha";
    alpha.trackCourse = 1;
    alpha.scoreDirectory = folder / "alpha-scores";
    alpha.managerAddress = "https://alpha.example/post";
    const std::string first = folder / "Alpha.aqc";
    ASSERT_TRUE(WriteCourseFile(first, alpha));
    CoursePlan plain = ThreeBookPlan();
    // Leaves the settings out of the file, so every setting seen after it opens has to be a
    // default.
    plain.withSettings = false;
    const std::string second = folder / "Plain.aqc";
    ASSERT_TRUE(WriteCourseFile(second, plain));

    CMainFrame frame;
    ASSERT_TRUE(frame.OpenDocumentFile(first));
    platform::MessageLoop::Current().Advance(333);
    ASSERT_EQ(logins, 1);
    ASSERT_TRUE(frame.OpenDocumentFile(second));
    ASSERT_EQ(tracker.reports.size(), 1u); // Alpha's record, as it closed
    platform::MessageLoop::Current().Advance(333);
    const CCourseSettings& settings = frame.GetView().m_courseSettings;
    // The program's own name is the default title; "Alpha" here would mean that the old settings
    // survived.
    EXPECT_EQ(settings.m_strTitleBarText, "Corvanta");
    EXPECT_EQ(frame.GetWindowTitle().find("Alpha"), std::string::npos) << frame.GetWindowTitle();
    EXPECT_EQ(settings.m_bTrackCourse, 0);
    EXPECT_EQ(settings.m_strScoreDirectory, "");
    EXPECT_EQ(settings.m_strManagerAddress, "");
    EXPECT_EQ(logins, 1) << "the second course asks no login";
    EXPECT_EQ(frame.GetView().m_bLoggedIn, 0);
    // Closing it sends nothing to Alpha's folder or address.
    frame.GetView().ResetCourse();
    // Still only Alpha's report: tracking is off by default, so closing this course sends nothing.
    EXPECT_EQ(tracker.reports.size(), 1u);
}

TEST(KestrinViewTests, StartTestAsksTheLoginWithTheTestsTitleAndSwitch)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    std::vector<std::pair<std::string, int>> asked;
    // The login reads this by reference, so changing it later changes the answer of the next
    // login.
    int answer = IDOK;
    ViewServices services;
    services.courseLogin = [&](CPmtFile*, const std::string& title, int restrict, std::vector<std::string>& captions,
                               std::vector<std::string>& values) {
        asked.emplace_back(title, restrict);
        captions = {"Name"};
        values = {"Ada"};
        return answer;
    };
    ScopedViewServices installed(std::move(services));
    const std::string path = folder / "tests.aqc";
    ASSERT_TRUE(WriteCourseFile(path, ThreeBookPlan()));
    CMainFrame frame;
    ASSERT_TRUE(frame.OpenDocumentFile(path));
    CKestrinView& view = frame.GetView();
    std::vector<std::string> captions;
    std::vector<std::string> values;

    // The dialog's answer comes back as the result, and its fields through the two vectors.
    EXPECT_EQ(view.StartTest("Quiz", captions, values, 1), IDOK);
    // The title and the switch (1) reach the dialog unchanged.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, int>>{{"Quiz", 1}}));
    EXPECT_EQ(captions, std::vector<std::string>{"Name"});
    EXPECT_EQ(values, std::vector<std::string>{"Ada"});
    EXPECT_EQ(view.m_bTestRunning, 1u);

    // A test inside a test, or during a review, is refused and changes nothing.
    EXPECT_EQ(view.StartTest("Inner", captions, values, 0), 2);
    EXPECT_EQ(messages.Last().text, "Cannot start a test from within a test.");
    EXPECT_EQ(view.m_bTestRunning, 1u);
    // Cleared by hand, so that only the review can be the reason for the next refusal.
    view.m_bTestRunning = 0;
    g_bReviewMode = 1;
    EXPECT_EQ(view.StartTest("Review", captions, values, 0), 2);
    // A global: it must be off again before the logins below and for later tests.
    g_bReviewMode = 0;
    EXPECT_EQ(messages.Last().text, "Cannot start a test from within a review.");
    EXPECT_EQ(view.m_bTestRunning, 0u);

    // A cancelled login leaves no test running.
    answer = IDCANCEL;
    EXPECT_EQ(view.StartTest("Quiz", captions, values, 0), IDCANCEL);
    EXPECT_EQ(view.m_bTestRunning, 0u);

    // A learner who logged in at the course's opening is not asked again.
    view.m_bLoggedIn = 1;
    view.m_loginFieldNames = {"First"};
    view.m_loginFieldValues = {"Bea"};
    asked.clear();
    // The fields stored at the opening are handed out in place of a dialog, and the result 1
    // equals IDOK, so callers go on as after a login.
    EXPECT_EQ(view.StartTest("Quiz", captions, values, 1), 1);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(captions, std::vector<std::string>{"First"});
    EXPECT_EQ(values, std::vector<std::string>{"Bea"});
}

// The same settings give different options for a test (argument 0) and for the closing of the
// course (argument 1).
TEST_F(ViewTest, ReportOptionsOfATestAndOfTheCoursesClosing)
{
    CoursePlan plan = ThreeBookPlan();
    plan.trackTest = 1;
    plan.encryptData = 1;
    plan.includeKeyLines = 1;
    plan.extendedInfo = 1;
    plan.scoreDirectory = "Scores";
    Open(plan);
    // Set only after the opening: in the plan it would ask for a login, and without a login dialog
    // the course would be closed again.
    View().m_courseSettings.m_bTrackCourse = 1;
    const CReportOptions test = View().GetReportOptions(0);
    EXPECT_EQ(test.m_bTrack, 1);
    EXPECT_EQ(test.m_bEncrypt, 1);
    EXPECT_EQ(test.m_bIncludeKey, 1);
    EXPECT_EQ(test.m_bExtendedInfo, 1);
    EXPECT_EQ(test.m_strScoreDir, "Scores");
    // The course's folder ends in a slash, while the score folder is passed on just as the course
    // gives it.
    EXPECT_EQ(test.m_strCourseFolder, m_folder.Path() + "/");
    EXPECT_EQ(test.m_bPost, 0);
    const CReportOptions closing = View().GetReportOptions(1);
    EXPECT_EQ(closing.m_bTrack, 1);
    // Encryption and extended information are on in the plan but hold for tests only; the key
    // lines are kept for the closing as well.
    EXPECT_EQ(closing.m_bEncrypt, 0);
    EXPECT_EQ(closing.m_bExtendedInfo, 0);
    EXPECT_EQ(closing.m_bIncludeKey, 1);
}

// A report needs both the course's switch and a started tracker. Each half of the test leaves out
// one of them.
TEST_F(ViewTest, NoReportWithoutCourseTrackingOrBeforeTheTrackerStarted)
{
    Open(ThreeBookPlan());
    Advance(333);
    // Counts as started, so only the switch can hold the report back.
    m_tracker.startTime = 1;
    View().DestroyWindow();
    EXPECT_TRUE(m_tracker.reports.empty()); // "TrackCourse" is 0

    View().m_courseSettings.m_bTrackCourse = 1;
    m_tracker.startTime = 0;
    RECT place{0, 0, 100, 100};
    // The report is made as the window is destroyed, so the view needs a window again for the
    // second half.
    ASSERT_TRUE(View().Create(nullptr, place, WS_CHILD));
    View().DestroyWindow();
    EXPECT_TRUE(m_tracker.reports.empty());
}

TEST_F(ViewTest, FirstPageTimerPrunesTheBackgroundItemsOfTheMainMenu)
{
    // Printing stays in the menu only while the text engine has printers.
    const int noPrinters = g_TechSupportTerNoPrinters.m_nValue;
    g_TechSupportTerNoPrinters.m_nValue = 0;
    std::vector<UINT> deleted;
    // Records the commands in place of changing a menu, and reports each one as deleted.
    View().m_deleteMainMenuItem = [&deleted](UINT command) {
        deleted.push_back(command);
        return TRUE;
    };
    Open(ThreeBookPlan());
    Advance(333);
    EXPECT_EQ(deleted, (std::vector<UINT>{ID_BACKGROUND_IMAGE, ID_BACKGROUND_COLOR}));

    g_TechSupportTerNoPrinters.m_nValue = 1;
    deleted.clear();
    // Opening the same course again starts timer 1 anew, and with it the pruning.
    ASSERT_TRUE(m_frame.OpenDocumentFile(m_path));
    Advance(333);
    EXPECT_EQ(deleted, (std::vector<UINT>{ID_BACKGROUND_IMAGE, ID_BACKGROUND_COLOR, ID_PRINT_WINDOW}));
    g_TechSupportTerNoPrinters.m_nValue = noPrinters;
}

// Makes the calls through the CourseView interface, the way pages and actions reach the view.
TEST_F(ViewTest, RunningCourseCallsReachTheShell)
{
    Open(ThreeBookPlan());
    Advance(333);
    CourseView& view = View();
    EXPECT_EQ(view.GetWindow(), &View());
    EXPECT_EQ(view.GetCourseSettings(), &View().m_courseSettings);
    EXPECT_EQ(view.GetDocumentPath(), m_path);
    ASSERT_NE(view.GetCurrentPage(), nullptr);
    EXPECT_EQ(view.IsTestRunning(), 0);
    // With no test running there is nothing to ask, and the answer is 1: go ahead.
    EXPECT_EQ(view.QueryEndTest(), 1);
    // Without the dialogs installed the two pop-ups of the actions report that they failed.
    EXPECT_FALSE(view.ShowDocumentInformation());
    EXPECT_FALSE(view.ShowImageWindow("picture.bmp", 0, View().m_pPmtFile));

    // The name of the course to open next is a global, so it is put back after the check.
    const std::string queued = g_strOpenCourseFile;
    view.SetCourseToOpen("/courses/next.aqc");
    EXPECT_EQ(g_strOpenCourseFile, "/courses/next.aqc");
    g_strOpenCourseFile = queued;

    // A hot key command without a button that took the key does nothing.
    Post(ID_RUN_HOTKEY_BUTTON, false);
    EXPECT_EQ(Caption(), "A1");

    EXPECT_TRUE(view.PostMainWindowCommand(ID_FILE_CLOSE));
    // The command is posted, so the frame closes only at the pump; an action can therefore finish
    // on a view that still exists.
    EXPECT_FALSE(m_frame.m_bClosed);
    platform::MessageLoop::Current().Pump();
    EXPECT_TRUE(m_frame.m_bClosed);
}

} // namespace

namespace {

// Checks these commands in two ways: with a CCmdUI, which only asks for their state, and with a
// null pointer, which runs them.
TEST_F(ViewTest, MediaCommandsStayOutOfThePlayersReach)
{
    Open(ThreeBookPlan());
    int libraryRuns = 0;
    int managerRuns = 0;
    ViewServices services = GetViewServices();
    // Kept to be put back at the end, because the functions installed below refer to this test's
    // local counters.
    const ViewServices saved = services;
    services.mediaLibrary = [&](std::string& path) {
        ++libraryRuns;
        path.clear(); // a folder or nothing chosen: nothing to insert
        return IDOK;
    };
    services.mediaManager = [&](CKestrinView&) { ++managerRuns; };
    SetViewServices(services);
    // "Insert a slide series", "From Media Library" and, without the edition flag, "Media Manager".
    for (UINT id : {32925u, 33017u, 33019u}) {
        CCmdUI ui(id);
        EXPECT_TRUE(View().OnCmdMsg(id, &ui)) << id;
        EXPECT_FALSE(ui.m_bEnabled) << id;
    }
    View().OnCmdMsg(33019, nullptr);
    // The media manager stays shut even when its command is run directly past the disabled menu
    // item.
    EXPECT_EQ(managerRuns, 0);
    View().OnCmdMsg(33017, nullptr);
    // The library does open when run directly, although its menu item is disabled; the empty path
    // then leaves nothing to insert.
    EXPECT_EQ(libraryRuns, 1);
    // Must come before the test returns: the frame is destroyed after the counters are gone and
    // must not find functions that refer to them.
    SetViewServices(saved);
}

} // namespace
