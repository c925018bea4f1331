/*
 * Checks how a question result moves from open to done, what later attempts earn and what the two
 * resets leave behind. The credit cases run through EarnedOnAttempt, which spends the wrong
 * answers with UseAttempt and then scores once. The review test switches a global flag through a
 * scoped helper, so that the tests after it see the flag off again.
 */
#include "scoring/QuestionResult.h"

#include <gtest/gtest.h>

#include <vector>

#include "course/BookQuestionList.h"

namespace {

// The destructor writes 0, not the earlier value, so one of these inside another would end the
// outer review too early.
struct ReviewFlag {
    explicit ReviewFlag(int value) { g_bReviewMode = value; }
    ~ReviewFlag() { g_bReviewMode = 0; }
};

// A question worth points, answered correctly on the given attempt after wrong answers.
int EarnedOnAttempt(int points, int retryMode, int attempt)
{
    CQuestionResult result;
    result.m_nPossiblePoints = points;
    // More attempts than the longest case needs, so that the wrong answers alone do not close the
    // question.
    result.m_nAttemptsAllowed = 10;
    result.m_nRetryMode = retryMode;
    for (int i = 1; i < attempt; ++i)
        result.UseAttempt();
    result.ScoreAttempt(points);
    return result.m_nEarnedPoints;
}

struct CreditCase {
    int retryMode;
    std::vector<int> earnedByAttempt; // attempts 1, 2, ...
};

class RetryCreditTest : public ::testing::TestWithParam<CreditCase> {};

TEST_P(RetryCreditTest, LaterAttemptsEarnTheirShare)
{
    const CreditCase& c = GetParam();
    for (size_t i = 0; i < c.earnedByAttempt.size(); ++i)
        EXPECT_EQ(EarnedOnAttempt(10, c.retryMode, static_cast<int>(i) + 1), c.earnedByAttempt[i])
            << "mode " << c.retryMode << ", attempt " << i + 1;
}

// In mode 3, 10 points give 6.67 and 3.33 on attempts 2 and 3, rounded up to 7 and 4, and the
// fourth gives nothing. Modes 0 and 7 lie outside the handled range, so later attempts keep the
// starting 0.
INSTANTIATE_TEST_SUITE_P(Modes, RetryCreditTest,
                         ::testing::Values(CreditCase{3, {10, 7, 4, 0}}, CreditCase{4, {10, 8, 5, 3, 0}},
                                           CreditCase{2, {10, 5, 0}}, CreditCase{0, {10, 0, 0}},
                                           CreditCase{7, {10, 0, 0}}, CreditCase{1, {10, 10, 10, 10}}));

TEST(QuestionResult, SecondWrongAnswerOfTwoEndsTheQuestion)
{
    CQuestionResult result;
    result.m_nAttemptsAllowed = 2;
    EXPECT_EQ(result.UseAttempt(), 1);
    EXPECT_EQ(result.IsDone(), 0);
    EXPECT_EQ(result.UseAttempt(), 0);
    EXPECT_EQ(result.IsDone(), 1);
    // No attempt is left, so the call returns before counting: the used attempts stay at 2.
    result.ScoreAttempt(5);
    EXPECT_EQ(result.m_nEarnedPoints, 0);
    EXPECT_EQ(result.m_nAttemptsUsed, 2);
}

TEST(QuestionResult, DoneResultIsScoredAtMostOnceOutsideAReview)
{
    CQuestionResult result;
    result.m_nAttemptsAllowed = 5;
    // Four attempts would remain by the count, but scoring sets the done switch, and that makes
    // the attempts left 0.
    result.ScoreAttempt(4);
    EXPECT_EQ(result.m_nEarnedPoints, 4);
    EXPECT_EQ(result.GetAttemptsLeft(), 0);
    result.ScoreAttempt(9);
    EXPECT_EQ(result.m_nEarnedPoints, 4);
}

TEST(QuestionResult, ReviewKeepsEveryResultOpenWithoutChangingIt)
{
    CQuestionResult result;
    result.SetDone();
    {
        // The inner scope ends the review before the last two checks, which show that the stored
        // done switch survived it.
        ReviewFlag review(1);
        EXPECT_EQ(result.GetAttemptsLeft(), 1);
        EXPECT_EQ(result.IsDone(), 0);
    }
    EXPECT_EQ(result.IsDone(), 1);
    EXPECT_EQ(result.GetAttemptsLeft(), 0);
}

TEST(QuestionResult, ResetAttemptKeepsIdentityAndWorth)
{
    CQuestionResult result;
    result.m_nIndex = 1000;
    result.m_strReportName = "Q1";
    result.m_nPossiblePoints = 3;
    result.m_nAttemptsAllowed = 2;
    result.m_nRetryMode = 1;
    result.m_bSeen = 1;
    // Gives points, attempts and the done switch values other than their starting ones, so the
    // reset has something to undo.
    result.ScoreAttempt(3);
    result.SetValue("B");
    result.SetChosenAnswer(1);
    result.ResetAttempt();
    EXPECT_EQ(result.m_nEarnedPoints, 0);
    EXPECT_EQ(result.m_nAttemptsUsed, 0);
    EXPECT_EQ(result.m_bDone, 0);
    EXPECT_EQ(result.GetValue(), "");
    EXPECT_EQ(result.GetChosenAnswer(), -1);
    EXPECT_EQ(result.m_nIndex, 1000);
    EXPECT_EQ(result.GetReportName(), "Q1");
    EXPECT_EQ(result.m_nPossiblePoints, 3);
    EXPECT_EQ(result.m_nAttemptsAllowed, 2);
    EXPECT_EQ(result.m_bSeen, 1);
}

TEST(QuestionResult, ResetGivesTheStartingValues)
{
    CQuestionResult result;
    uint32_t words[4] = {};
    result.m_pageGuid.GetParts(&words[0], &words[1], &words[2], &words[3]);
    for (uint32_t word : words)
        EXPECT_EQ(word, 0xFFFFFFFFu);
    EXPECT_EQ(result.m_nBookId, -1);
    EXPECT_EQ(result.m_bIncluded, 1);
    EXPECT_EQ(result.m_nAttemptsAllowed, 1);
    EXPECT_EQ(result.m_nRetryMode, 0);
    EXPECT_EQ(result.m_nEdition, 0);
}

TEST(QuestionResult, SameQuestionNeedsTheSamePage)
{
    CQuestionResult a;
    CQuestionResult b;
    a.SetQuestionGuidParts(1, 2, 3, 4);
    b.SetQuestionGuidParts(1, 2, 3, 4);
    a.SetPageGuidParts(9, 9, 9, 9);
    b.SetPageGuidParts(8, 8, 8, 8);
    EXPECT_FALSE(a.IsSameQuestion(b));
    EXPECT_FALSE(a.IsSamePage(b));
    b.SetPageGuidParts(9, 9, 9, 9);
    EXPECT_TRUE(a.IsSameQuestion(b));
    // Both guids still match here, so the index alone must tell the two apart.
    b.m_nIndex = 1001;
    EXPECT_FALSE(a.IsSameQuestion(b));
}

} // namespace
