// The course model's test assembly over real test configurations and course files.
#include <gtest/gtest.h>

#include <set>

#include "course/NavObjArray.h"
#include "scoring/ScoringServices.h"
#include "scoring/ScoringTestSupport.h"
#include "scoring/TestConfig.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"

namespace {

using corvanta::testing::QuestionPage;
using corvanta::testing::ScoringEnvironment;

// Assembles tests from a course written to disk: Build makes a configuration, Open stores it as
// QUIZ.TST beside the books in a course file and loads that file, and BuildTest then finds the
// configuration there by name. A test that opens a course more than once first empties m_books and
// closes m_container, since the same members and file name are used again.
class TestAssemblyTest : public ::testing::Test {
protected:
    TestAssemblyTest() { InstallScoring({}); }

    // Books: Quiz (P1 with two questions, P2, P3 with one each, and H hidden without any), and
    // Empty (two pages without questions).
    void Open(CTestConfig& config)
    {
        CoursePlan plan;
        plan.books.push_back(
            {"QUIZ.NAV", 1, "Quiz", {QuestionPage("P1", 2), QuestionPage("P2", 1), QuestionPage("P3", 1), QuestionPage("H", 0, 1)}});
        plan.books.push_back({"EMPTY.NAV", 2, "Empty", {QuestionPage("E1", 0), QuestionPage("E2", 0)}});
        const std::string bytes = config.GetChunkFileBytes();
        plan.media.push_back({"QUIZ.TST", std::vector<uint8_t>(bytes.begin(), bytes.end())});
        const std::string path = m_env.Folder() / "quiz.aqc";
        // Open returns nothing because the ASSERT macros need a void function; a failing one
        // leaves only Open, and the caller goes on.
        ASSERT_TRUE(WriteCourseFile(path, plan));
        ASSERT_TRUE(m_container.Open(path, FALSE));
        ASSERT_TRUE(m_container.LoadTables());
        LoadCourseBooks(m_books, &m_container);
    }

    std::unique_ptr<CNavObjBase> Build(CTestBook book)
    {
        CTestConfig config;
        config.m_strTitle = "The Test";
        config.Add(book);
        config.m_certificates.emplace_back(CGuid(TRUE), "Certificate", 1, 50.0);
        config.m_smartJumps.emplace_back(CGuid(TRUE), "Jump", 1, 0.0);
        config.m_bLimitTime = 1;
        // Two minutes here are expected back as 120 seconds in the question list's m_timeLimit.
        config.m_nLimitMinutes = 2;
        config.m_bRestrictToUsers = 1;
        Open(config);
        return m_books.BuildTest("QUIZ.TST", &m_container, m_title);
    }

    static CTestBook Included(const std::string& name, int toAsk, int order)
    {
        // A toAsk of 0, or of more than the book holds, stands for all its questions.
        CTestBook book;
        book.SetInclude(1);
        book.SetBookName(name);
        book.SetToBeAsked(toAsk);
        book.SetOrder(order);
        return book;
    }

    std::vector<std::string> Captions(CNavObjBase& book)
    {
        std::vector<std::string> captions;
        for (int i = 0; i < book.GetPageCount(); ++i)
            captions.push_back(book.GetPageCaption(i));
        return captions;
    }

    // Declared first and so destroyed last: the course file lies in this environment's folder, and
    // the container and the books loaded through it go before.
    ScoringEnvironment m_env;
    CPmtFile m_container;
    CNavObjArray m_books;
    std::string m_title;
};

TEST_F(TestAssemblyTest, ForwardTakesEachPageOnceAndItsQuestionsUseTheirPlaces)
{
    auto test = Build(Included("Quiz", 3, TEST_ORDER_FORWARD));
    ASSERT_TRUE(test);
    // P1 brings 2 questions and P2 brings 1, which makes the 3 asked for, so P3 is not reached.
    EXPECT_EQ(Captions(*test), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(m_title, "The Test");
    EXPECT_EQ(test->GetName(), "QUIZ.TST");
    EXPECT_EQ(test->IsPersistent(), 0);
    EXPECT_EQ(test->IsChapterStart(0), 1);
    EXPECT_EQ(test->IsChapterStart(1), 0);
    EXPECT_EQ(test->GetChapterCaption(0), "The Test");
    EXPECT_EQ(test->GetRestrictToUsers(), 1);
    EXPECT_EQ(test->GetSmartJumpCount(), 1);
    const BookQuestionList& list = test->GetQuestionList();
    EXPECT_EQ(list.m_timeLimit, 120);
    EXPECT_EQ(list.m_certificates.size(), 1u);
    // The pages are the course's own page files.
    CNavObjBase* quiz = m_books.FindBookByName("Quiz", 0);
    EXPECT_TRUE(test->GetPageGuid(1) == quiz->GetPageGuid(1));
    EXPECT_EQ(test->GetPageFileName(1), quiz->GetPageFileName(1));
}

TEST_F(TestAssemblyTest, AllQuestionsWhenNoneOrTooManyAreAsked)
{
    // Both values select all 2 + 1 + 1 questions; H holds none and stays out, unlike in a
    // user-driven test.
    for (int toAsk : {0, 99}) {
        auto test = Build(Included("Quiz", toAsk, TEST_ORDER_FORWARD));
        ASSERT_TRUE(test);
        EXPECT_EQ(Captions(*test), (std::vector<std::string>{"P1", "P2", "P3"}));
        m_books.RemoveAllBooks();
        m_container.Close();
    }
}

TEST_F(TestAssemblyTest, RandomDrawsEachPageAtMostOnce)
{
    // The draw can differ from run to run, so the checks are written to hold for every allowed
    // outcome and are repeated ten times.
    for (int run = 0; run < 10; ++run) {
        auto test = Build(Included("Quiz", 2, TEST_ORDER_RANDOM));
        ASSERT_TRUE(test);
        const std::vector<std::string> captions = Captions(*test);
        const std::set<std::string> pages(captions.begin(), captions.end());
        EXPECT_EQ(pages.size(), captions.size());
        EXPECT_GE(captions.size(), 1u);
        // P1, P2 and P3 each have at least one question, so 2 questions need at most 2 pages.
        EXPECT_LE(captions.size(), 2u);
        // P1 holds two questions: drawn, it takes both places.
        if (!captions.empty() && captions[0] == "P1") {
            EXPECT_EQ(captions.size(), 1u);
        }
        m_books.RemoveAllBooks();
        m_container.Close();
    }
}

TEST_F(TestAssemblyTest, UserDrivenTakesEveryPageHiddenOnesToo)
{
    auto test = Build(Included("Quiz", 1, TEST_ORDER_USER_DRIVEN));
    ASSERT_TRUE(test);
    // The 1 asked for does not limit a user-driven test, and H comes in although it has no
    // question.
    EXPECT_EQ(Captions(*test), (std::vector<std::string>{"P1", "P2", "P3", "H"}));
}

TEST_F(TestAssemblyTest, MissingBooksAndBooksWithoutQuestionsAreReported)
{
    struct Case {
        std::vector<CTestBook> books;
        std::vector<UINT> messages;
        bool built;
    };
    CTestBook excluded = Included("Quiz", 0, 0);
    // A book that exists but is not included counts as no book, without the message for a deleted
    // one.
    excluded.SetInclude(0);
    const Case cases[] = {
        {{Included("Gone", 0, 0), Included("Quiz", 1, 0)}, {kTestBookDeletedMessage}, true},
        // However many books are gone, the learner is told once.
        {{Included("Gone", 0, 0), Included("Quiz", 1, 0), Included("Lost", 0, 0), Included("Gone", 0, 0)},
         {kTestBookDeletedMessage},
         true},
        {{Included("Gone", 0, 0)}, {kTestBookDeletedMessage, kTestHasNoBooksMessage}, false},
        {{excluded}, {kTestHasNoBooksMessage}, false},
        {{Included("Empty", 0, TEST_ORDER_USER_DRIVEN)}, {kTestHasNoQuestionsMessage}, false},
    };
    // Message ids are compared in order. With only "Gone" the missing book is told first and the
    // lack of books second; with "Empty" the pages exist, but a test without questions is still
    // refused.
    for (const Case& c : cases) {
        m_env.m_messages.Clear();
        CTestConfig config;
        for (const CTestBook& book : c.books)
            config.Add(book);
        Open(config);
        auto test = m_books.BuildTest("QUIZ.TST", &m_container, m_title);
        EXPECT_EQ(test != nullptr, c.built);
        std::vector<UINT> ids;
        for (const auto& request : m_env.m_messages.Requests())
            ids.push_back(request.id);
        EXPECT_EQ(ids, c.messages);
        m_books.RemoveAllBooks();
        m_container.Close();
    }
    EXPECT_EQ(m_env.m_messages.Last().text, "None of the books included in this\ntest have any questions in them.");
}

TEST_F(TestAssemblyTest, NoConfigurationNoTest)
{
    CTestConfig config;
    Open(config);
    // The course holds only QUIZ.TST; a name it does not hold gives null without a message, unlike
    // a configuration that yields no test.
    EXPECT_EQ(m_books.BuildTest("NONE.TST", &m_container, m_title), nullptr);
    EXPECT_EQ(m_env.m_messages.Count(), 0u);
}

TEST_F(TestAssemblyTest, ReviewKeepsOnlyPagesWithMissedQuestions)
{
    auto test = Build(Included("Quiz", 0, TEST_ORDER_FORWARD));
    ASSERT_TRUE(test);
    // Fills the list in which the points are set below: P1's two questions at 0 and 1, P2's at 2
    // and P3's at 3.
    test->CollectQuestions();
    auto& tracker = dynamic_cast<CScoreTracker&>(test->GetQuestionList());
    ASSERT_EQ(tracker.GetSize(), 4);
    for (int i = 0; i < tracker.GetSize(); ++i) {
        CQuestionResult result = tracker.GetAt(i);
        // P1's questions and P3's earn points; P2's does not.
        result.m_nEarnedPoints = result.m_strReportName == "P2q1" ? 0 : 1;
        // The result was copied into a local, so the changed points have to be written back.
        tracker.SetAt(i, result);
    }
    test->KeepMissedQuestionPages();
    EXPECT_EQ(Captions(*test), (std::vector<std::string>{"P2"}));
    // Once P2's question, at index 2, has earned its point too, no page has a missed question and
    // the test is left without pages.
    tracker.SetAt(2, [&] { CQuestionResult r = tracker.GetAt(2); r.m_nEarnedPoints = 1; return r; }());
    test->KeepMissedQuestionPages();
    EXPECT_EQ(test->GetPageCount(), 0);
}

TEST_F(TestAssemblyTest, SmartJumpTargetFollowsTheScore)
{
    auto test = Build(Included("Quiz", 0, TEST_ORDER_FORWARD));
    ASSERT_TRUE(test);
    int bookId = 0;
    CGuid page;
    std::string name;
    // No question has been scored at this point; the jump is still found, as Build gave it 0.0.
    ASSERT_EQ(test->GetSmartJumpTarget(bookId, page, name), 1);
    EXPECT_EQ(name, "Jump");
    EXPECT_EQ(bookId, 1);
}

TEST_F(TestAssemblyTest, CollectingQuestionsListsEveryBook)
{
    CTestConfig config;
    Open(config);
    // The result is not a count of questions: it is 0 here while Quiz gets 2 + 1 + 1 + 0 = 4
    // entries.
    EXPECT_EQ(m_books.CollectQuestions(), 0);
    EXPECT_EQ(m_books.GetBook(0)->GetQuestionList().GetSize(), 4);
    EXPECT_EQ(m_books.GetBook(1)->GetQuestionList().GetSize(), 0);
    m_books.ClearQuestionLists();
    EXPECT_EQ(m_books.GetBook(0)->GetQuestionList().GetSize(), 0);
}

TEST_F(TestAssemblyTest, TestBookTakesAtMostABooksWorthOfPages)
{
    CoursePlan plan;
    for (int b = 0; b < 2; ++b) {
        BookPlan book{"B" + std::to_string(b) + ".NAV", b + 1, "Book" + std::to_string(b), {}};
        // One question on each book's first page keeps the test from being refused for having
        // none; the other 199 pages only add to the page count.
        for (int p = 0; p < 200; ++p)
            book.pages.push_back(QuestionPage("p", p == 0 ? 1 : 0));
        plan.books.push_back(book);
    }
    CTestConfig config;
    config.Add(Included("Book0", 0, TEST_ORDER_USER_DRIVEN));
    config.Add(Included("Book1", 0, TEST_ORDER_USER_DRIVEN));
    const std::string bytes = config.GetChunkFileBytes();
    plan.media.push_back({"BIG.TST", std::vector<uint8_t>(bytes.begin(), bytes.end())});
    const std::string path = m_env.Folder() / "big.aqc";
    ASSERT_TRUE(WriteCourseFile(path, plan));
    ASSERT_TRUE(m_container.Open(path, FALSE));
    ASSERT_TRUE(m_container.LoadTables());
    LoadCourseBooks(m_books, &m_container);
    auto test = m_books.BuildTest("BIG.TST", &m_container, m_title);
    ASSERT_TRUE(test);
    // User-driven order takes every page, 2 * 200 = 400 here, so the count matches the limit only
    // if assembly stops there.
    EXPECT_EQ(test->GetPageCount(), kMaxPagesPerBook);
}

} // namespace
