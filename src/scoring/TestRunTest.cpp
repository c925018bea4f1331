// A configured test played from end to end through the view and the scoring layer, with the
// manual clock and scripted dialogs: started by a page action, the learner logged in, answered,
// timed out, reported, scored, offered the review, sent to the certificate the score earns and
// returned; then the end cases of the flow.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/MainFrame.h"
#include "course/Action.h"
#include "course/BookQuestionList.h"
#include "course/Page.h"
#include "course/PageObject.h"
#include "platform/ModalDialogs.h"
#include "scoring/LoginForm.h"
#include "scoring/LoginList.h"
#include "scoring/ScoreDialogs.h"
#include "scoring/ScoreFile.h"
#include "scoring/ScoringServices.h"
#include "scoring/ScoringTestSupport.h"
#include "scoring/TestConfig.h"
#include "storage/PmtFile.h"

namespace {

using corvanta::testing::QuestionChunk;
using corvanta::testing::ScoringEnvironment;

constexpr int kCourseBook = 1;
constexpr int kQuestionBook = 2;
constexpr int kCertificateBook = 3;

class TestRunTest : public ::testing::Test {
protected:
    TestRunTest()
    {
        m_config.m_strTitle = "Final Exam";
        m_config.m_bShowScoreDialog = 1;
        m_config.m_bAllowReview = 1;
        m_config.m_bTestCompleteDialog = 1;
        m_config.m_bQuestionsLeftDialog = 1;
        m_config.m_bLimitTime = 1;
        m_config.m_nLimitMinutes = 1;
        CTestBook book;
        book.SetInclude(1);
        book.SetBookFile("QUEST.NAV");
        book.SetBookName("Questions");
        m_config.Add(book);

        ScoringDialogs dialogs;
        dialogs.login = [this](CLoginForm& login) {
            return RunLoginForm(login, [this](CLoginForm& form) {
                m_loginTitles.push_back(form.m_strTitle);
                if (m_cancelLogin)
                    return IDCANCEL;
                form.m_values[0] = "Ada";
                form.m_values[1] = "secret";
                form.OnChangeField();
                return form.OnOK() == CLoginForm::kAccepted ? IDOK : IDCANCEL;
            });
        };
        dialogs.questionsLeft = [this](CScoreTracker* tracker, CNavObjArray* books) {
            m_leftRows = QuestionsLeftRows(tracker, books);
            // The program's dialog counts as open while it is shown, as every modal dialog does.
            platform::ModalDialogScope open;
            if (m_whileQuestionsLeftOpen)
                m_whileQuestionsLeftOpen();
            return m_questionsLeftAnswer;
        };
        dialogs.score = [this](CScoreTracker& tracker, CKestrinView* view) {
            platform::ModalDialogScope open;
            if (m_whileScoreOpen)
                m_whileScoreOpen();
            m_summaries.push_back(ScoreSummaryRows(tracker, view != nullptr));
        };
        InstallScoring(dialogs);
    }
    ~TestRunTest() override
    {
        g_bReviewMode = 0;
        InstallScoring({});
    }

    // The course: a start page, the two question pages the test takes (500 points each) and a
    // book of certificates.
    void Open(int scoringMethod = 0)
    {
        CoursePlan plan;
        plan.trackTest = 1;
        plan.extendedInfo = 1;
        plan.scoringMethod = scoringMethod;
        m_scoreFolder = m_env.Folder().MakeFolder("scores");
        plan.scoreDirectory = m_scoreFolder;
        plan.books.push_back({"MAIN.NAV", kCourseBook, "Course", {{"Start"}, {"After"}}});
        PagePlan q1{"Q1"};
        q1.objects.push_back(QuestionChunk("First", 500));
        PagePlan q2{"Q2"};
        q2.objects.push_back(QuestionChunk("Second", 500));
        plan.books.push_back({"QUEST.NAV", kQuestionBook, "Questions", {q1, q2}});
        plan.books.push_back({"CERT.NAV", kCertificateBook, "Certificates", {{"Certificate 70"}, {"Certificate 80"}}});
        // The login asks a name and a password, both required.
        std::string config;
        for (const LoginValues& line : std::vector<LoginValues>{{"Name", "Password"}, {"1", "1"}, {"1", "1"}, {"0", "1"}})
            config += CLoginList::FormatRecord(line) + "\r\n";
        plan.media.push_back({kLoginConfigFile, std::vector<uint8_t>(config.begin(), config.end())});
        m_path = m_env.Folder() / "course.aqc";
        ASSERT_TRUE(WriteCourseFile(m_path, plan));
        {
            // The certificate pages' GUIDs are known only once the course is written.
            CPmtFile container;
            ASSERT_TRUE(container.Open(m_path, TRUE));
            ASSERT_TRUE(container.LoadTables());
            CNavObjArray books;
            LoadCourseBooks(books, &container);
            if (m_withCertificates) {
                CNavObjBase* certificates = books.FindBookById(kCertificateBook);
                ASSERT_NE(certificates, nullptr);
                m_config.m_certificates = {
                    CNavBookInfo(certificates->GetPageGuid(0), "Certificate 70", kCertificateBook, 70.0),
                    CNavBookInfo(certificates->GetPageGuid(1), "Certificate 80", kCertificateBook, 80.0)};
                m_config.m_nCertificates = 2;
            }
            for (const SmartJumpPlan& jump : m_smartJumps) {
                CNavObjBase* book = books.FindBookById(jump.bookId);
                ASSERT_NE(book, nullptr);
                const CGuid page = jump.page >= 0 ? book->GetPageGuid(jump.page) : CGuid(TRUE);
                m_config.m_smartJumps.emplace_back(page, "Smart jump", jump.bookId, jump.minScore);
            }
            m_config.m_pmtData = &container;
            ASSERT_TRUE(m_config.Save(m_testFile));
            container.Close();
        }
        m_env.m_messages.Clear();
        m_frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(m_frame->OpenDocumentFile(m_path));
        Advance(333);
        ASSERT_EQ(Caption(), "Start");
    }

    CKestrinView& View() { return m_frame->GetView(); }
    void Advance(int64_t ms) { platform::MessageLoop::Current().Advance(ms); }
    void Pump() { platform::MessageLoop::Current().Pump(); }
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    CScoreTracker* TestTracker()
    {
        return View().m_pTestBook ? dynamic_cast<CScoreTracker*>(&View().m_pTestBook->GetQuestionList()) : nullptr;
    }
    // The page's button: an action of code 260 naming the test.
    void RunStartAction()
    {
        CAction action;
        action.m_nCode = 260;
        action.m_strJumpPageName = m_testFile;
        action.m_pView = &View();
        action.m_pParentWnd = &View();
        action.Execute();
        Pump();
    }
    // Gives each of the test's questions its points and marks it answered.
    void Answer(int first, int second)
    {
        CScoreTracker* tracker = TestTracker();
        ASSERT_NE(tracker, nullptr);
        ASSERT_EQ(tracker->GetSize(), 2);
        const int points[] = {first, second};
        for (int i = 0; i < 2; ++i) {
            CQuestionResult result = tracker->GetAt(i);
            result.m_bSeen = 1;
            result.m_nEarnedPoints = points[i];
            result.SetValue("answer " + std::to_string(i + 1));
            result.SetDone();
            tracker->SetAt(i, result);
        }
    }
    int ScoreFiles() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_scoreFolder))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }
    bool Asked(UINT id) const
    {
        for (const auto& request : m_env.m_messages.Requests())
            if (request.id == id)
                return true;
        return false;
    }

    // The text of the only score file.
    std::string ScoreFileText() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_scoreFolder)) {
            std::string text;
            if (ReadScoreFileText(entry.path().string(), text))
                return text;
        }
        return {};
    }

    // A smart jump to a page of a book (page -1: a page the book does not have) from a score.
    struct SmartJumpPlan {
        int bookId;
        int page;
        double minScore;
    };

    ScoringEnvironment m_env;
    CTestConfig m_config;
    std::vector<SmartJumpPlan> m_smartJumps;
    bool m_withCertificates = true;
    bool m_cancelLogin = false;
    int m_questionsLeftAnswer = IDOK;
    std::function<void()> m_whileQuestionsLeftOpen;
    std::function<void()> m_whileScoreOpen;
    std::vector<std::string> m_loginTitles;
    std::vector<ListPair> m_leftRows;
    std::vector<std::vector<ListPair>> m_summaries;
    std::string m_scoreFolder;
    std::string m_path;
    // The name the course gives its test file.
    std::string m_testFile = "EXAM.TST";
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(TestRunTest, TimedTestRunsToTheCertificateItsScoreEarns)
{
    Open(0);
    RunStartAction();
    EXPECT_EQ(m_loginTitles, std::vector<std::string>{"Final Exam"});
    ASSERT_EQ(View().m_bTestRunning, 1u);
    ASSERT_NE(View().m_books.m_pCurrentBook, nullptr);
    EXPECT_EQ(View().m_books.m_pCurrentBook->GetName(), "EXAM.TST");
    EXPECT_EQ(Caption(), "Q1");
    Answer(500, 299);

    // The review is declined.
    m_env.m_messages.QueueAnswer(IDOK);
    m_env.m_messages.QueueAnswer(IDNO);
    Advance(60 * 1000 + 1000);
    const std::vector<std::string> texts = m_env.m_messages.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Your time is up."), texts.end());
    EXPECT_TRUE(Asked(kOfferReviewMessage));
    EXPECT_EQ(ScoreFiles(), 1);

    ASSERT_EQ(m_summaries.size(), 1u);
    const std::vector<ListPair>& rows = m_summaries[0];
    EXPECT_EQ(rows[0], (ListPair{"Test Name", "Final Exam"}));
    // The password field's row is left out.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const ListPair& row) { return row[0].find("secret") != std::string::npos || row[1].find("secret") != std::string::npos; }), 0);
    EXPECT_NE(std::find(rows.begin(), rows.end(), ListPair{"Percent Points Correct", "79.90%"}), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), ListPair{"Points Earned", "799"}), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), ListPair{"Points Possible", "1000"}), rows.end());

    EXPECT_EQ(Caption(), "Certificate 70");
    EXPECT_EQ(View().m_books.FindBookByName("EXAM.TST", 0), nullptr);
    EXPECT_EQ(View().m_pTestBook, nullptr);
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(CAction::GetRunningCount(), 0);
}

// A page turn posted for a test page while "Your time is up." is shown (a timed Next, a jump of
// its buttons) is delivered once the box has closed and the test has ended: it must not turn
// the certificate page the score earned.
struct TimeUpTurnCase {
    const char* name;
    std::function<void(CKestrinView& view)> post;
};

class TimeUpTurnTest : public TestRunTest, public ::testing::WithParamInterface<TimeUpTurnCase> {};

TEST_P(TimeUpTurnTest, TurnPostedWhileTheTimeIsUpDoesNothingAfterTheTestsEnd)
{
    Open(0);
    RunStartAction();
    Answer(500, 299);
    m_env.m_messages.QueueAnswer(IDOK, [this] {
        GetParam().post(View());
        Pump();
    });
    m_env.m_messages.QueueAnswer(IDNO);
    Advance(60 * 1000 + 1000);
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(Caption(), "Certificate 70");
    EXPECT_FALSE(Asked(kJumpTargetGoneMessage));
    Advance(1000);
    EXPECT_EQ(Caption(), "Certificate 70");
    EXPECT_EQ(ScoreFiles(), 1);
    // A turn asked for on the certificate page is taken.
    View().PostMessage(WM_COMMAND, ID_GO_NEXT, 0);
    Pump();
    EXPECT_EQ(Caption(), "Certificate 80");
}

INSTANTIATE_TEST_SUITE_P(
    Posted, TimeUpTurnTest,
    ::testing::Values(
        TimeUpTurnCase{"TimedNext", [](CKestrinView& view) { view.PostMessage(WM_COMMAND, ID_GO_NEXT, 0); }},
        TimeUpTurnCase{"Last", [](CKestrinView& view) { view.PostMessage(WM_COMMAND, ID_GO_LAST, 0); }},
        TimeUpTurnCase{"JumpWithReturn",
                       [](CKestrinView& view) {
                           CNavObjBase* course = view.FindBook(kCourseBook);
                           ASSERT_NE(course, nullptr);
                           ASSERT_TRUE(view.SetPendingJump(1, course->GetPageGuid(1), "After", kCourseBook, 1));
                           view.PostPendingJump();
                       }}),
    [](const ::testing::TestParamInfo<TimeUpTurnCase>& param) { return std::string(param.param.name); });

// An end asked for on a test page while "Your time is up." is shown (a button of the page) is
// delivered once the box has closed, after the time has ended the test: it must not also end
// what that end left open, the review the learner chose or the page their score sent them to.
struct StaleEndCase {
    const char* name;
    bool smartJump;
    // Where the time's end leaves the learner.
    const char* caption;
};

class StaleEndTest : public TestRunTest, public ::testing::WithParamInterface<StaleEndCase> {};

TEST_P(StaleEndTest, EndAskedForWhileTheTimeIsUpLeavesWhatTheTimesEndOpened)
{
    const bool review = !GetParam().smartJump;
    m_withCertificates = false;
    if (GetParam().smartJump)
        m_smartJumps = {{kCourseBook, 1, 0.0}};
    Open(0);
    RunStartAction();
    Answer(500, 0);
    m_env.m_messages.QueueAnswer(IDOK, [this] {
        View().EndTestLater(0);
        Pump();
    });
    if (review)
        m_env.m_messages.QueueAnswer(IDYES);
    Advance(61 * 1000);
    Pump();
    Advance(1000);
    EXPECT_EQ(View().m_bTestRunning, 1u);
    EXPECT_EQ(g_bReviewMode, review ? 1 : 0);
    EXPECT_EQ(Caption(), GetParam().caption);
    EXPECT_EQ(ScoreFiles(), 1);
    EXPECT_EQ(m_summaries.size(), review ? 1u : 0u);

    // An end asked for from there ends the test, without a second report.
    if (!review)
        m_env.m_messages.QueueAnswer(IDNO);
    View().EndTestLater(0);
    Pump();
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(g_bReviewMode, 0);
    EXPECT_EQ(Caption(), "Start");
    EXPECT_EQ(ScoreFiles(), 1);
    EXPECT_EQ(m_summaries.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(TimeUp, StaleEndTest,
                         ::testing::Values(StaleEndCase{"ReviewChosen", false, "Q2"},
                                           StaleEndCase{"SmartJumpTaken", true, "After"}),
                         [](const ::testing::TestParamInfo<StaleEndCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(TestRunTest, PointsTakenAwayScoreNothingAndEarnNoCertificateOrHigherJump)
{
    // Any score jumps to the page after the start; 90 percent and more to a certificate page.
    m_smartJumps = {{kCourseBook, 1, 0.0}, {kCertificateBook, 1, 90.0}};
    m_config.m_bAllowReview = 0;
    Open(0);
    RunStartAction();
    // The first answer takes away more than the second gives: 5 points below nothing.
    Answer(-500, 495);
    EXPECT_EQ(View().EndTest(0), 1);
    EXPECT_EQ(Caption(), "After");
    const CScoreTracker* tracker = TestTracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->m_nPointsEarned, 0u);
    EXPECT_EQ(tracker->m_nPointsPossible, 1000u);
    EXPECT_EQ(tracker->m_dScore, 0.0);
    // Questions 2, answered correctly 1, points 0, seen 2, 0 percent; the first question's line
    // keeps the points it took away.
    const std::string file = ScoreFileText();
    EXPECT_NE(file.find(",2,1,0,2,0.000000\r\n\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\"First\",1,-500,1,1,\"answer 1\"\r\n"), std::string::npos) << file;

    // Next on the smart jump's page ends the test: no certificate, back where it started.
    View().OnGoNext();
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(Caption(), "Start");
    ASSERT_EQ(m_summaries.size(), 1u);
    const std::vector<ListPair>& rows = m_summaries[0];
    EXPECT_NE(std::find(rows.begin(), rows.end(), ListPair{"Points Earned", "0"}), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), ListPair{"Percent Points Correct", "0.00%"}), rows.end());
}

TEST_F(TestRunTest, SmartJumpToAMissingPageSaysSoAndTheTestEnds)
{
    m_smartJumps = {{kCourseBook, -1, 0.0}};
    m_config.m_bAllowReview = 0;
    Open(0);
    RunStartAction();
    Answer(500, 299);
    View().EndTest(0);
    EXPECT_TRUE(Asked(kNoCertificateMessage));
    EXPECT_FALSE(Asked(kJumpTargetGoneMessage));
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(Caption(), "Certificate 70");
}

TEST_F(TestRunTest, FullMarksAreNeverOfferedAReview)
{
    Open(0);
    RunStartAction();
    Answer(500, 500);
    EXPECT_EQ(View().QueryEndTest(), 1);
    EXPECT_TRUE(Asked(kTestCompleteMessage));
    View().EndTest(0);
    EXPECT_FALSE(Asked(kOfferReviewMessage));
    EXPECT_EQ(Caption(), "Certificate 80");
    EXPECT_EQ(View().m_bTestRunning, 0u);
}

TEST_F(TestRunTest, NothingMissedEndsTheReviewBeforeItStartsAndANewTestCanStart)
{
    m_withCertificates = false;
    Open(0);
    RunStartAction();
    Answer(500, 299);
    m_env.m_messages.QueueAnswer(IDYES);
    EXPECT_EQ(View().EndTest(0), IDYES);
    EXPECT_TRUE(Asked(kNothingToReviewMessage));
    EXPECT_EQ(g_bReviewMode, 0);
    EXPECT_EQ(View().m_bTestRunning, 0u);
    // Back where the test started.
    EXPECT_EQ(Caption(), "Start");

    RunStartAction();
    EXPECT_EQ(View().m_bTestRunning, 1u);
    EXPECT_EQ(Caption(), "Q1");
}

TEST_F(TestRunTest, ReviewEndsOnNextAtItsLastPageWithoutASecondReport)
{
    m_withCertificates = false;
    Open(0);
    RunStartAction();
    Answer(500, 0);
    m_env.m_messages.QueueAnswer(IDYES);
    EXPECT_EQ(View().EndTest(0), 1);
    EXPECT_EQ(g_bReviewMode, 1);
    EXPECT_EQ(ScoreFiles(), 1);
    // Only the missed question's page is reviewed.
    ASSERT_EQ(View().m_books.m_pCurrentBook->GetPageCount(), 1);
    EXPECT_EQ(Caption(), "Q2");

    m_env.m_messages.QueueAnswer(IDCANCEL);
    View().OnGoNext();
    EXPECT_TRUE(Asked(kQuitReviewMessage));
    EXPECT_EQ(g_bReviewMode, 1);
    EXPECT_EQ(View().m_bTestRunning, 1u);

    m_env.m_messages.QueueAnswer(IDOK);
    View().OnGoNext();
    EXPECT_EQ(g_bReviewMode, 0);
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(ScoreFiles(), 1);
    EXPECT_EQ(Caption(), "Start");
}

TEST_F(TestRunTest, CourseOpenedDuringAReviewStartsOutsideIt)
{
    m_withCertificates = false;
    Open(0);
    RunStartAction();
    Answer(500, 0);
    m_env.m_messages.QueueAnswer(IDYES);
    ASSERT_EQ(View().EndTest(0), 1);
    ASSERT_EQ(g_bReviewMode, 1);

    // File Open of a course while the review runs, the learner quitting it (the box's default
    // answer): the new course knows nothing of it.
    ASSERT_TRUE(m_frame->OpenDocumentFile(m_path));
    Advance(333);
    EXPECT_EQ(Caption(), "Start");
    EXPECT_EQ(g_bReviewMode, 0);
    m_env.m_messages.Clear();
    RunStartAction();
    EXPECT_FALSE(Asked(kTestInReviewMessage));
    EXPECT_EQ(View().m_bTestRunning, 1u);
    EXPECT_EQ(Caption(), "Q1");
}

// Another course opened during a test (File Open, a course action's queued Open, a recent file)
// closes this one only as closing the window does: the learner is asked whether the test may
// end; the end reports it; and what the end leaves open stays.
struct OpenDuringTestCase {
    const char* name;
    std::function<void(CMainFrame& frame, const std::string& other)> open;
};

class OpenDuringTestTest : public TestRunTest, public ::testing::WithParamInterface<OpenDuringTestCase> {
protected:
    void SetUp() override { m_withCertificates = false; }
    void Start()
    {
        Open(0);
        m_other = m_env.Folder() / "other.aqc";
        ASSERT_TRUE(std::filesystem::copy_file(m_path, m_other));
        m_frame->GetDocument().m_recentFiles = {m_other, m_path};
        RunStartAction();
        ASSERT_EQ(View().m_bTestRunning, 1u);
    }
    void OpenOther() { GetParam().open(*m_frame, m_other); }
    std::string CoursePath() { return m_frame->GetDocument().m_strCoursePath; }

    std::string m_other;
};

TEST_P(OpenDuringTestTest, TestTheLearnerKeepsKeepsItsCourse)
{
    Start();
    // Nothing is answered; the learner stays at the questions left.
    m_questionsLeftAnswer = IDCANCEL;
    OpenOther();
    EXPECT_FALSE(m_leftRows.empty());
    EXPECT_EQ(CoursePath(), m_path);
    EXPECT_EQ(View().m_bTestRunning, 1u);
    EXPECT_EQ(Caption(), "Q1");
    EXPECT_EQ(ScoreFiles(), 0);
    EXPECT_EQ(m_frame->GetDocument().m_recentFiles, (std::vector<std::string>{m_other, m_path}));
    // The test goes on: its time still runs out.
    m_env.m_messages.QueueAnswer(IDOK);
    m_env.m_messages.QueueAnswer(IDNO);
    Advance(61 * 1000);
    EXPECT_TRUE(Asked(kTimeUpMessage));
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(ScoreFiles(), 1);
}

TEST_P(OpenDuringTestTest, TestEndsWithItsReportBeforeTheOtherCourseOpens)
{
    Start();
    Answer(500, 0);
    m_env.m_messages.QueueAnswer(IDOK);
    m_env.m_messages.QueueAnswer(IDNO);
    OpenOther();
    EXPECT_TRUE(Asked(kTestCompleteMessage));
    EXPECT_TRUE(Asked(kOfferReviewMessage));
    EXPECT_EQ(ScoreFiles(), 1);
    EXPECT_EQ(m_summaries.size(), 1u);
    EXPECT_EQ(CoursePath(), m_other);
    Advance(333);
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(Caption(), "Start");
}

TEST_P(OpenDuringTestTest, ReviewChosenAtTheEndKeepsTheCourseUntilTheLearnerQuitsIt)
{
    Start();
    Answer(500, 0);
    m_env.m_messages.QueueAnswer(IDOK);
    m_env.m_messages.QueueAnswer(IDYES);
    OpenOther();
    EXPECT_EQ(ScoreFiles(), 1);
    EXPECT_EQ(CoursePath(), m_path);
    EXPECT_EQ(g_bReviewMode, 1);
    EXPECT_EQ(Caption(), "Q2");
    Pump();
    EXPECT_EQ(Caption(), "Q2");

    // Asked again, the learner stays in the review, then quits it for the other course.
    m_env.m_messages.Clear();
    m_env.m_messages.QueueAnswer(IDCANCEL);
    OpenOther();
    EXPECT_EQ(m_env.m_messages.Texts(),
              std::vector<std::string>{"Press OK to quit the review.\nCancel to continue review."});
    EXPECT_EQ(CoursePath(), m_path);
    EXPECT_EQ(g_bReviewMode, 1);
    m_env.m_messages.QueueAnswer(IDOK);
    OpenOther();
    EXPECT_EQ(CoursePath(), m_other);
    EXPECT_EQ(g_bReviewMode, 0);
    EXPECT_EQ(ScoreFiles(), 1);
    Advance(333);
    EXPECT_EQ(Caption(), "Start");
}

TEST_P(OpenDuringTestTest, SmartJumpAtTheEndKeepsTheCourseOnItsPage)
{
    m_smartJumps = {{kCourseBook, 1, 0.0}};
    Start();
    Answer(500, 0);
    m_env.m_messages.QueueAnswer(IDOK);
    OpenOther();
    EXPECT_EQ(ScoreFiles(), 1);
    EXPECT_EQ(CoursePath(), m_path);
    EXPECT_EQ(View().m_bTestRunning, 1u);
    EXPECT_EQ(Caption(), "After");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenDuringTestTest,
    ::testing::Values(
        // File Open and an action's queued Open hand the frame the chosen course.
        OpenDuringTestCase{"Open", [](CMainFrame& frame, const std::string& other) { frame.OpenDocumentFile(other); }},
        OpenDuringTestCase{"RecentFile",
                           [](CMainFrame& frame, const std::string&) { frame.OnCmdMsg(ID_FILE_MRU_FILE1, nullptr); }}),
    [](const ::testing::TestParamInfo<OpenDuringTestCase>& param) { return std::string(param.param.name); });

TEST_F(TestRunTest, TestsInsideATestOrAReviewAreRefused)
{
    Open(0);
    RunStartAction();
    ASSERT_EQ(View().m_bTestRunning, 1u);
    const int books = View().m_books.GetCount();
    ASSERT_TRUE(View().SetPendingJump(260, CGuid(), "EXAM.TST", -1, 4));
    View().DoPendingJump();
    EXPECT_TRUE(Asked(kTestInTestMessage));
    EXPECT_EQ(View().m_bTestRunning, 1u);
    EXPECT_EQ(View().m_books.GetCount(), books);

    View().EndTest(1);
    ASSERT_EQ(View().m_bTestRunning, 0u);
    g_bReviewMode = 1;
    ASSERT_TRUE(View().SetPendingJump(260, CGuid(), "EXAM.TST", -1, 4));
    View().DoPendingJump();
    g_bReviewMode = 0;
    EXPECT_TRUE(Asked(kTestInReviewMessage));
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(View().m_books.GetCount(), books - 1);
}

// A course names its test file in any letter case, as it names its other files: the test book
// goes when the test ends, and a plain jump out of it is refused, whatever the case.
TEST_F(TestRunTest, ATestNamedInSmallLettersEndsLikeAnyOther)
{
    m_testFile = "exam.tst";
    Open(0);
    const int books = View().m_books.GetCount();
    RunStartAction();
    ASSERT_EQ(View().m_bTestRunning, 1u);
    EXPECT_EQ(View().m_books.GetCount(), books + 1);
    EXPECT_FALSE(View().SetPendingJump(0, CGuid(), "MAIN.NAV", -1, 0) && View().DoPendingJump());
    EXPECT_TRUE(Asked(kJumpOutOfTestMessage));
    m_env.m_messages.QueueAnswer(IDOK);
    m_env.m_messages.QueueAnswer(IDNO);
    View().EndTest(0);
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(View().m_books.GetCount(), books);
    EXPECT_EQ(View().m_books.FindBookByName("exam.tst", 0), nullptr);
}

TEST_F(TestRunTest, CancelledLoginLeavesNoTest)
{
    m_cancelLogin = true;
    Open(0);
    const int books = View().m_books.GetCount();
    RunStartAction();
    EXPECT_EQ(m_loginTitles.size(), 1u);
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(View().m_books.GetCount(), books);
    EXPECT_EQ(View().m_pTestBook, nullptr);
    EXPECT_EQ(Caption(), "Start");
    EXPECT_EQ(View().m_pageStack.GetCount(), 0);
}

TEST_F(TestRunTest, QuestionsLeftDialogOnlyWhenTheTestAsksForIt)
{
    m_config.m_bQuestionsLeftDialog = 0;
    Open(0);
    RunStartAction();
    EXPECT_EQ(View().QueryEndTest(), 1);
    EXPECT_TRUE(m_leftRows.empty());
    EXPECT_FALSE(Asked(kTestCompleteMessage));
}

TEST_F(TestRunTest, QuestionsLeftDialogListsTheOpenQuestionsWithTheirPages)
{
    Open(0);
    RunStartAction();
    m_questionsLeftAnswer = IDCANCEL;
    EXPECT_EQ(View().QueryEndTest(), IDCANCEL);
    EXPECT_EQ(m_leftRows, (std::vector<ListPair>{{"First", "Q1"}, {"Second", "Q2"}}));
}

TEST_F(TestRunTest, EndingWithoutATestChangesNothing)
{
    Open(0);
    EXPECT_EQ(View().EndTest(0), 1);
    EXPECT_EQ(View().QueryEndTest(), 1);
    EXPECT_EQ(Caption(), "Start");
    EXPECT_EQ(ScoreFiles(), 0);
}

TEST_F(TestRunTest, ReturnToADeletedBookEndsOnAValidPage)
{
    m_withCertificates = false;
    Open(0);
    RunStartAction();
    Answer(0, 0);
    // The book the test was started from goes while the test runs.
    ASSERT_EQ(View().m_books.RemoveBookByName("Course", 0), 1);
    m_env.m_messages.QueueAnswer(IDNO);
    View().EndTest(0);
    EXPECT_EQ(View().m_bTestRunning, 0u);
    ASSERT_NE(View().m_books.m_pCurrentBook, nullptr);
    EXPECT_EQ(View().m_books.FindBookIndex(View().m_books.m_pCurrentBook), 0);
    EXPECT_EQ(Caption(), "Q1");
    EXPECT_NE(View().GetPage(), nullptr);
}

// The sample course's test: its two question pages, then the certificate full marks earn.
TEST(SampleCourseTest, TheToursQuizRunsToItsCertificate)
{
    ScoringEnvironment env;
    InstallScoring({});
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.OpenDocumentFile(CORVANTA_SAMPLE_COURSE));
        platform::MessageLoop::Current().Advance(333);
        CKestrinView& view = frame.GetView();
        ASSERT_TRUE(view.SetPendingJump(260, CGuid(), "QUIZ.TST", -1, 4));
        view.DoPendingJump();
        ASSERT_EQ(view.m_bTestRunning, 1u);
        CNavObjBase* test = view.m_books.m_pCurrentBook;
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(test->GetPageCaption(test->GetCurrentPage()), "Quiz - question 1");
        auto* tracker = dynamic_cast<CScoreTracker*>(&test->GetQuestionList());
        ASSERT_NE(tracker, nullptr);
        ASSERT_EQ(tracker->GetSize(), 2);
        EXPECT_EQ(tracker->GetTimeLimit(), 180);
        for (int i = 0; i < 2; ++i) {
            CQuestionResult result = tracker->GetAt(i);
            result.m_bSeen = 1;
            result.m_nEarnedPoints = 500;
            result.SetDone();
            tracker->SetAt(i, result);
        }
        view.EndTest(0);
        CNavObjBase* book = view.m_books.m_pCurrentBook;
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(book->GetPageCaption(book->GetCurrentPage()), "Certificate - 80 percent");
        EXPECT_EQ(view.m_bTestRunning, 0u);
    }
    InstallScoring({});
}

} // namespace

namespace {

// A page object that runs an action as a function button of the page does when it is clicked.
class ActionButton : public CPageObject {
public:
    ActionButton(int actionCode, CourseView& view)
    {
        m_action.m_nCode = actionCode;
        m_action.m_pView = &view;
        m_action.m_pParentWnd = view.GetWindow();
    }
    platform::Window* GetWindow() override { return nullptr; }
    BOOL CreateObjectWindow(UINT, const RECT&, platform::Window*, UINT) override { return FALSE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int) override {}
    CAction* GetAction() override { return &m_action; }

private:
    CAction m_action;
    CDataChunk m_chunk;
};

} // namespace

TEST_F(TestRunTest, ButtonOfATestPageThatEndsTheTestOutlivesItsOwnClick)
{
    m_withCertificates = false;
    Open(0);
    RunStartAction();
    Answer(500, 500);
    CPage* page = View().GetCurrentPage();
    ASSERT_NE(page, nullptr);
    // "Open a course" asks to end the test first; ending it takes the test's page away.
    page->m_buttons.push_back(std::make_unique<ActionButton>(517, View()));
    EXPECT_EQ(page->m_buttons.back()->GetAction()->Execute(), 1);
    Pump();
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(ScoreFiles(), 1);
    EXPECT_EQ(Caption(), "Start");
}

TEST_F(TestRunTest, TimeRunningOutWhileAPageButtonsBoxIsOpenEndsTheTestOnceItCloses)
{
    m_withCertificates = false;
    Open(0);
    RunStartAction();
    Answer(500, 500);
    CPage* page = View().GetCurrentPage();
    ASSERT_NE(page, nullptr);
    // A button that starts a test says it cannot from within this one; the time runs out while
    // that box is open, and the button's action goes on once it closes.
    page->m_buttons.push_back(std::make_unique<ActionButton>(260, View()));
    m_env.m_messages.QueueAnswer(IDOK, [this] {
        Advance(61 * 1000);
        EXPECT_EQ(View().m_bTestRunning, 1u) << "the box's page is still wanted";
    });
    EXPECT_EQ(page->m_buttons.back()->GetAction()->Execute(), 1);
    Pump();
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(m_env.m_messages.Texts(),
              (std::vector<std::string>{"Cannot start a test from within a test.", "Your time is up."}));
    EXPECT_EQ(ScoreFiles(), 1);
    EXPECT_EQ(Caption(), "Start");
}

TEST_F(TestRunTest, TimeRunningOutWhileAPageButtonAsksAboutQuestionsLeftEndsTheTestOnce)
{
    m_withCertificates = false;
    m_config.m_bAllowReview = 0;
    Open(0);
    RunStartAction();
    CPage* page = View().GetCurrentPage();
    ASSERT_NE(page, nullptr);
    // Nothing is answered: a button that opens a course first shows the questions left, and the
    // time runs out while they are shown.
    page->m_buttons.push_back(std::make_unique<ActionButton>(517, View()));
    m_whileQuestionsLeftOpen = [this] {
        Advance(61 * 1000);
        EXPECT_EQ(View().m_bTestRunning, 1u) << "the dialog's page is still wanted";
    };
    EXPECT_EQ(page->m_buttons.back()->GetAction()->Execute(), 1);
    Pump();
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_TRUE(Asked(kTimeUpMessage));
    EXPECT_EQ(ScoreFiles(), 1);
    EXPECT_EQ(m_summaries.size(), 1u);
    EXPECT_EQ(Caption(), "Start");
}

TEST_F(TestRunTest, EndAskedForWhileAPageButtonsBoxIsOpenComesOnceItCloses)
{
    m_withCertificates = false;
    Open(0);
    RunStartAction();
    Answer(500, 500);
    CPage* page = View().GetCurrentPage();
    ASSERT_NE(page, nullptr);
    page->m_buttons.push_back(std::make_unique<ActionButton>(260, View()));
    // While the box is open another action of the page (one of its timed steps) ends the test.
    m_env.m_messages.QueueAnswer(IDOK, [this] {
        View().EndTestLater(0);
        Pump();
        EXPECT_EQ(View().m_bTestRunning, 1u) << "the box's page is still wanted";
    });
    EXPECT_EQ(page->m_buttons.back()->GetAction()->Execute(), 1);
    Pump();
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(ScoreFiles(), 1);
    EXPECT_EQ(Caption(), "Start");
}

TEST_F(TestRunTest, CourseClosedByATestPageButtonClosesOnceTheScoreDialogHasClosed)
{
    m_withCertificates = false;
    m_config.m_bAllowReview = 0;
    Open(0);
    RunStartAction();
    Answer(500, 500);
    CPage* page = View().GetCurrentPage();
    ASSERT_NE(page, nullptr);
    // "Close the course" ends the test, which shows the score, and posts the close, which the
    // score dialog's own loop delivers.
    page->m_buttons.push_back(std::make_unique<ActionButton>(515, View()));
    m_whileScoreOpen = [this] {
        Pump();
        EXPECT_FALSE(m_frame->m_bClosed) << "the score dialog still shows the test's tracker";
        EXPECT_EQ(View().m_bTestRunning, 1u);
    };
    EXPECT_EQ(page->m_buttons.back()->GetAction()->Execute(), 1);
    Pump();
    EXPECT_TRUE(m_frame->m_bClosed);
    EXPECT_EQ(View().m_bTestRunning, 0u);
    EXPECT_EQ(m_summaries.size(), 1u);
    EXPECT_EQ(m_env.m_messages.Texts(), std::vector<std::string>{"Test Complete"});
    EXPECT_EQ(ScoreFiles(), 1);
}
