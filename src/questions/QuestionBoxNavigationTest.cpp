// A question's box is open while the view's timers and posted commands go on in the box's own
// loop: the page turns, and the dialogs that turn it open, only once the box has closed, for the
// question still waits for its answer. Played through the real frame and view on the manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/Action.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "platform/MessageSink.h"
#include "platform/ModalDialogs.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "questions/ChoiceQuestion.h"
#include "questions/QuestionObjects.h"

namespace {

// A multiple-choice question of one try that says "Try again." to a wrong answer before it
// concludes.
CDataChunk RetryQuestionChunk()
{
    CChoiceQuestionData data;
    data.type = 0;
    data.answerCount = 2;
    data.columns = 1;
    data.randomized = 0;
    data.retries = 0;
    data.retryType = 1;
    data.retryMessage = "Try again.";
    data.answers[0].answerType = ANSWER_INCORRECT;
    data.answers[1].answerType = ANSWER_CORRECT;
    data.answers[1].points = 1;
    data.ComputeMaxPoints();
    CDataChunk chunk;
    chunk.SetName("MC");
    data.Exchange(1, &chunk);
    const RECT rect{10, 10, 210, 130};
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(302, 1);
    return chunk;
}

class QuestionBoxNavigationTest : public ::testing::Test {
protected:
    QuestionBoxNavigationTest()
    {
        RegisterQuestionObjects();
        ViewServices services = GetViewServices();
        services.tableOfContents = [this](TocDialogRequest& request) {
            // Counted open as the toolkit counts every modal dialog.
            platform::ModalDialogScope open;
            ++m_tocCalls;
            request.m_nPage = m_tocPage;
            return IDOK;
        };
        m_previous = SetViewServices(std::move(services));
        PagePlan question{"Question"};
        question.objects.push_back(RetryQuestionChunk());
        CoursePlan plan;
        plan.books.push_back({"MAIN.NAV", 1, "Main", {question, {"After"}, {"Last"}}});
        m_path = m_folder / "course.aqc";
        EXPECT_TRUE(WriteCourseFile(m_path, plan));
        EXPECT_TRUE(m_frame->OpenDocumentFile(m_path));
        Advance(333);
        EXPECT_EQ(Caption(), "Question");
    }
    ~QuestionBoxNavigationTest() override
    {
        m_frame.reset();
        SetViewServices(std::move(m_previous));
        UnregisterQuestionObjects();
    }

    CKestrinView& View() { return m_frame->GetView(); }
    CNavObjBase& Book() { return *View().m_books.m_pCurrentBook; }
    std::string Caption() { return Book().GetPageCaption(Book().GetCurrentPage()); }
    void Advance(int64_t ms) { platform::MessageLoop::Current().Advance(ms); }
    void Pump() { platform::MessageLoop::Current().Pump(); }
    CChoiceQuestion* Question()
    {
        CPage* page = View().GetCurrentPage();
        if (!page || page->m_hosts.empty())
            return nullptr;
        return dynamic_cast<CChoiceQuestion*>(page->m_hosts.front()->GetHostedObject());
    }
    // Answers wrongly; what runs while "Try again." is shown sees the question's page still there.
    void AnswerWronglyWhile(std::function<void()> whileOpen)
    {
        CChoiceQuestion* question = Question();
        ASSERT_NE(question, nullptr);
        m_messages.Clear();
        m_messages.QueueAnswer(IDOK, [this, whileOpen] {
            whileOpen();
            Pump();
            EXPECT_EQ(Caption(), "Question") << "the question still waits for its box";
        });
        question->OnAnswer(0, 1);
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Try again."});
        Pump();
    }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    corvanta::testing::TemporaryFolder m_folder;
    ViewServices m_previous;
    std::string m_path;
    int m_tocCalls = 0;
    int m_tocPage = 0;
    std::unique_ptr<CMainFrame> m_frame = std::make_unique<CMainFrame>();
};

TEST_F(QuestionBoxNavigationTest, PageStepThatJumpsWhileTheBoxIsOpenJumpsOnceItHasClosed)
{
    CAction& step = View().GetCurrentPage()->m_action;
    step.m_nCode = 0;
    step.m_jumpPageGuid = Book().GetPageGuid(2);
    step.m_nJumpBookId = 1;
    step.m_nStartTime = 0;
    // The page's step is due on the view's next tick, which comes in the box's loop.
    AnswerWronglyWhile([this] { Advance(5000); });
    EXPECT_EQ(Caption(), "Last");
}

TEST_F(QuestionBoxNavigationTest, PageTurnPostedWhileTheBoxIsOpenComesOnceItHasClosed)
{
    // As a key of the frame or an action of the page posts it, without a sender and with one.
    AnswerWronglyWhile([this] { View().PostMessage(WM_COMMAND, ID_GO_NEXT, 0); });
    EXPECT_EQ(Caption(), "After");
    View().GoToPage(0, 1);
    AnswerWronglyWhile([this] {
        View().PostMessage(WM_COMMAND, ID_GO_LAST, reinterpret_cast<LPARAM>(View().GetSafeHwnd()));
    });
    EXPECT_EQ(Caption(), "Last");
}

TEST_F(QuestionBoxNavigationTest, TableOfContentsChoosesThePageAtOnceAndOnlyAfterAPagesBox)
{
    // Chosen from the menu, the dialog takes the learner to the page as it closes.
    m_tocPage = 1;
    View().PostMessage(WM_COMMAND, ID_EDIT_TOC, 0);
    Pump();
    EXPECT_EQ(m_tocCalls, 1);
    EXPECT_EQ(Caption(), "After");
    // Asked for by a page's action while the question's box is open, it does so once the box
    // has closed.
    View().GoToPage(0, 1);
    m_tocPage = 2;
    AnswerWronglyWhile([this] { View().PostMessage(WM_COMMAND, ID_EDIT_TOC, 0); });
    EXPECT_EQ(m_tocCalls, 2);
    EXPECT_EQ(Caption(), "Last");
}

} // namespace
