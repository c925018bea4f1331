#include "app/KestrinView.h"

#include <gtest/gtest.h>

#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "app/MainFrame.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/MessageBox.h"

using corvanta::testing::TemporaryFolder;

namespace {

// Books: Alpha (3 pages, the last hidden), Hidden (only hidden pages), Gamma (2 pages, the
// first hidden).
CoursePlan ThreeBookPlan()
{
    CoursePlan plan;
    plan.title = "Fixture Course";
    plan.books.push_back({"ALPHA.NAV", 11, "Alpha", {{"A1"}, {"A2"}, {"A3", "", 0, 1}}});
    plan.books.push_back({"HIDDEN.NAV", 12, "Hidden", {{"H1", "", 0, 1}}});
    plan.books.push_back({"GAMMA.NAV", 13, "Gamma", {{"G1", "", 0, 1}, {"G2"}, {"G3"}}});
    return plan;
}

class ViewTest : public ::testing::Test {
protected:
    void Open(const CoursePlan& plan)
    {
        m_path = m_folder / "course.aqc";
        ASSERT_TRUE(WriteCourseFile(m_path, plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_path));
    }
    CKestrinView& View() { return m_frame.GetView(); }
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    void Advance(int64_t ms) { platform::MessageLoop::Current().Advance(ms); }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& request : m_messages.Requests())
            texts.push_back(request.text);
        return texts;
    }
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
    CMainFrame m_frame;
};

TEST_F(ViewTest, CourseWithoutBooksGetsTheBookMain)
{
    CoursePlan plan;
    plan.withBookList = false;
    Open(plan);
    ASSERT_EQ(View().m_books.GetCount(), 1);
    EXPECT_EQ(View().m_books.GetBook(0)->GetName(), "MAIN");
}

TEST_F(ViewTest, FirstPageAppearsWhenTimerOneFires)
{
    Open(ThreeBookPlan());
    EXPECT_EQ(View().GetPage(), nullptr);
    Advance(332);
    EXPECT_EQ(View().GetPage(), nullptr);
    Advance(1);
    ASSERT_NE(View().GetPage(), nullptr);
    EXPECT_EQ(Caption(), "A1");
    EXPECT_EQ(m_frame.GetWindowTitle(), "course - A1 - Fixture Course");
    // Timer 1 fires once.
    EXPECT_FALSE(platform::MessageLoop::Current().HasTimer(View().GetSafeHwnd(), CKestrinView::kFirstPageTimer));
    EXPECT_TRUE(platform::MessageLoop::Current().HasTimer(View().GetSafeHwnd(), CKestrinView::kActionTimer));
}

TEST_F(ViewTest, NextAndPreviousFollowTheTagTableOverBooksWithHiddenPages)
{
    Open(ThreeBookPlan());
    Advance(333);
    const char* forward[] = {"A2", "G2", "G3"};
    for (const char* caption : forward) {
        View().OnGoNext();
        EXPECT_EQ(Caption(), caption);
    }
    EXPECT_EQ(View().GoNextPage(0, 1, 1, -1), 0);
    EXPECT_EQ(Caption(), "G3");
    const char* backward[] = {"G2", "A2", "A1"};
    for (const char* caption : backward) {
        View().OnGoPrevious();
        EXPECT_EQ(Caption(), caption);
    }
    View().OnGoLast();
    EXPECT_EQ(Caption(), "A2");
}

TEST_F(ViewTest, NextIsDisabledOnTheLastVisiblePageAndDroppedWithoutSender)
{
    Open(ThreeBookPlan());
    Advance(333);
    View().m_books.m_pCurrentBook = View().m_books.GetBook(2);
    View().GoToPage(2, 1);
    CCmdUI ui(ID_GO_NEXT);
    View().OnUpdateGoNext(ui);
    EXPECT_FALSE(ui.m_bEnabled);
    CCmdUI previous(ID_GO_PREVIOUS);
    View().OnUpdateGoPrevious(previous);
    EXPECT_TRUE(previous.m_bEnabled);

    // Posted without a sender while disabled it is dropped; with the view as sender it runs.
    View().GoToPage(1, 1);
    View().m_books.GetBook(2)->SetHidden(2, 1);
    View().m_books.GetBook(2)->SetHidden(1, 0);
    View().m_books.GetBook(2)->SetHidden(0, 1);
    Post(ID_GO_NEXT, false);
    EXPECT_EQ(Caption(), "G2");
}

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
    EXPECT_TRUE(View().SetPendingJump(0, CGuid(TRUE), "", 99, 0));
    EXPECT_EQ(View().DoPendingJump(), 0);
    EXPECT_EQ(Caption(), "A1");
    EXPECT_NE(View().m_books.m_pCurrentBook, nullptr);
}

struct ClockCase {
    int64_t limitSeconds;
    std::vector<std::string> messages;
};

class TestClockTest : public ViewTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TestClockTest, ShowsItsMessagesOnceEach)
{
    Open(ThreeBookPlan());
    Advance(333);
    View().m_bTestRunning = 1;
    View().m_pTestBook = View().m_books.GetBook(0);
    View().m_nTestLimitSeconds = GetParam().limitSeconds;
    View().m_nTestStartMs = platform::MessageLoop::Current().Now();
    Advance((GetParam().limitSeconds + 5) * 1000);
    std::vector<std::string> shown;
    for (const auto& request : m_messages.Requests())
        shown.push_back(request.text);
    EXPECT_EQ(shown, GetParam().messages);
    EXPECT_EQ(View().m_bTestRunning, 0u);
}

INSTANTIATE_TEST_SUITE_P(Limits, TestClockTest,
                         ::testing::Values(ClockCase{90, {"Your time is up."}},
                                           ClockCase{600, {"You have two minutes left.", "Your time is up."}}));

TEST_F(ViewTest, TimerTickDuringAnEarlierTickIsDropped)
{
    Open(ThreeBookPlan());
    Advance(333);
    View().m_nTimerDepth = 1;
    View().SendMessage(WM_TIMER, CKestrinView::kActionTimer, 0);
    View().m_nTimerDepth = 0;
    View().m_bTestRunning = 1;
    View().m_pTestBook = View().m_books.GetBook(0);
    View().m_nTestLimitSeconds = 1;
    View().m_nTestStartMs = platform::MessageLoop::Current().Now() - 5000;
    View().m_nTimerDepth = 1;
    View().SendMessage(WM_TIMER, CKestrinView::kTestClockTimer, 0);
    EXPECT_TRUE(m_messages.Requests().empty());
    View().m_nTimerDepth = 0;
}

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

} // namespace
