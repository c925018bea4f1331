#include "scoring/ScoreTracker.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "scoring/ScoreFile.h"
#include "scoring/ScoringTestSupport.h"

namespace {

using corvanta::testing::ScoringEnvironment;

CQuestionResult Counted(int possible, int earned, int included = 1, int seen = 1)
{
    CQuestionResult result;
    result.m_questionGuid.Create();
    result.m_nPossiblePoints = possible;
    result.m_nEarnedPoints = earned;
    result.m_bIncluded = included;
    result.m_bSeen = seen;
    return result;
}

struct ScoreCase {
    const char* name;
    int method;
    std::vector<CQuestionResult> results;
    double score;
    int whole;
};

class TrackerScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(TrackerScoreTest, ScoreFollowsTheMethod)
{
    ScoringEnvironment env;
    CScoreTracker tracker;
    tracker.SetScoringMethod(GetParam().method);
    for (const CQuestionResult& result : GetParam().results)
        tracker.Add(result);
    tracker.StartTest();
    tracker.ReportScores(CReportOptions{});
    EXPECT_NEAR(tracker.m_dScore, GetParam().score, 1e-9);
    EXPECT_EQ(tracker.GetWholeScore(), GetParam().whole);
    EXPECT_EQ(env.m_messages.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, TrackerScoreTest,
    ::testing::Values(
        ScoreCase{"ByQuestionsWhateverThePoints", 1, {Counted(1, 1), Counted(50, 2), Counted(3, 3), Counted(9, 0)}, 75.0, 75},
        ScoreCase{"ByPointsNotRounded", 2, {Counted(10, 10), Counted(10, 10), Counted(10, 0)}, 200.0 / 3.0, 66},
        ScoreCase{"NoCountedRecordScoresZero", 1, {Counted(5, 5, 0)}, 0.0, 0},
        ScoreCase{"NoPossiblePointsLiesBelowEveryMinimum", 2, {Counted(0, 0)}, 0.0, INT_MIN}),
    [](const ::testing::TestParamInfo<ScoreCase>& param) { return std::string(param.param.name); });

TEST(ScoreTracker, ResultOutsideTheScoreIsSeenButNotCounted)
{
    ScoringEnvironment env;
    CScoreTracker tracker;
    tracker.Add(Counted(10, 10, 0, 1));
    tracker.Add(Counted(10, 5, 1, 1));
    tracker.StartTest();
    tracker.ReportScores(CReportOptions{});
    EXPECT_EQ(tracker.m_nSeen, 2u);
    EXPECT_EQ(tracker.m_nSeenIncluded, 1u);
    EXPECT_EQ(tracker.m_nPointsEarned, 5u);
    EXPECT_EQ(tracker.m_nPointsPossible, 10u);
    EXPECT_EQ(tracker.m_nCorrect, 1u);
}

TEST(ScoreTracker, RecordAppendedAfterTheStartCountsInNoTotal)
{
    ScoringEnvironment env;
    CScoreTracker tracker;
    tracker.Add(Counted(10, 0));
    tracker.StartTest();
    tracker.Add(Counted(10, 10));
    tracker.ReportScores(CReportOptions{});
    EXPECT_EQ(tracker.m_nQuestionCount, 1u);
    EXPECT_EQ(tracker.m_nCorrect, 0u);
    EXPECT_EQ(tracker.m_dScore, 0.0);
}

TEST(ScoreTracker, CertificateWithTheHighestMinimumNotAboveTheScore)
{
    CScoreTracker tracker;
    const double minimums[] = {50, 80, 80, 100};
    for (int i = 0; i < 4; ++i)
        tracker.AddCertificateValues(CGuid(TRUE), "C" + std::to_string(i), i, minimums[i]);
    CNavBookInfo found;
    tracker.m_dScore = 85;
    ASSERT_TRUE(tracker.FindCertificate(found));
    EXPECT_EQ(found.m_strName, "C1");
    tracker.m_dScore = 49.9;
    found.m_strName = "untouched";
    EXPECT_FALSE(tracker.FindCertificate(found));
    EXPECT_EQ(found.m_strName, "untouched");
    tracker.AddSmartJumpValues(CGuid(TRUE), "J", 7, 60);
    EXPECT_FALSE(tracker.FindSmartJump(found, 59));
    EXPECT_TRUE(tracker.FindSmartJump(found, 60));
    EXPECT_EQ(found.m_nBookId, 7);
}

TEST(ScoreTracker, TestIsReportedOnceUntilItStartsAgain)
{
    ScoringEnvironment env;
    CScoreTracker tracker;
    tracker.Add(Counted(1, 1));
    CReportOptions options;
    options.m_bTrack = 1;
    options.m_strCourseFolder = env.Folder().Path() + "/";
    tracker.StartTest();
    tracker.ReportScores(options);
    const std::string first = tracker.m_strScoreFile;
    tracker.ReportScores(options);
    EXPECT_EQ(tracker.m_strScoreFile, first);
    auto files = [&env] {
        return std::distance(std::filesystem::directory_iterator(env.Folder().Path()),
                             std::filesystem::directory_iterator());
    };
    EXPECT_EQ(files(), 1);
    tracker.StartTest();
    tracker.ReportScores(options);
    EXPECT_EQ(files(), 2);
}

TEST(ScoreTracker, WithoutTrackingNothingIsPreparedOrWritten)
{
    ScoringEnvironment env;
    CScoreTracker tracker;
    tracker.Add(Counted(2, 2));
    CReportOptions options;
    options.m_strScoreDir = "/proc/no-such-folder";
    tracker.StartTest();
    tracker.ReportScores(options);
    EXPECT_EQ(env.m_messages.Count(), 0u);
    EXPECT_TRUE(tracker.m_strScoreFile.empty());
    EXPECT_EQ(tracker.m_dScore, 100.0);
    EXPECT_EQ(tracker.m_bReported, 1);
}

TEST(ScoreTracker, DuplicateQuestionGuidsAreKeptAndCounted)
{
    CScoreTracker tracker;
    CGuid question(TRUE);
    EXPECT_FALSE(tracker.AddQuestion(1, CGuid(TRUE), 1000, question, "A", 1, 0, 5, 1));
    EXPECT_TRUE(tracker.AddQuestion(1, CGuid(TRUE), 1000, question, "B", 1, 0, 5, 1));
    EXPECT_EQ(tracker.GetSize(), 2);
    EXPECT_EQ(tracker.GetDuplicateCount(), 1);
    tracker.RemoveAll();
    EXPECT_FALSE(tracker.AddQuestion(1, CGuid(TRUE), 1000, question, "C", 1, 0, 5, 1));
    EXPECT_EQ(tracker.GetDuplicateCount(), 0);
}

TEST(ScoreTracker, StartTakesBothClocksAndTheTimeLeftCountsDown)
{
    ScoringEnvironment env;
    CScoreTracker tracker;
    EXPECT_EQ(tracker.IsStarted(), 0);
    EXPECT_EQ(tracker.GetTimeLeft(), -1);
    tracker.m_timeLimit = 100;
    tracker.StartTest();
    EXPECT_EQ(tracker.IsStarted(), 1);
    EXPECT_EQ(tracker.m_startTime, env.m_now);
    env.m_now += 30;
    EXPECT_EQ(tracker.GetTimeLeft(), 70);
    EXPECT_EQ(tracker.m_elapsed, 30);
    env.m_now += 300;
    EXPECT_EQ(tracker.GetTimeLeft(), 0);
}

TEST(ScoreTracker, UnscoredQuestionsOfAPage)
{
    CScoreTracker tracker;
    CQuestionResult a = Counted(5, 0);
    CQuestionResult b = Counted(5, 5);
    a.m_pageGuid.SetParts(1, 1, 1, 1);
    b.m_pageGuid.SetParts(1, 1, 1, 1);
    tracker.Add(a);
    tracker.Add(b);
    EXPECT_EQ(tracker.CountUnscoredOnPage(a.m_pageGuid), 1);
    EXPECT_EQ(tracker.FindQuestion(b), 1);
    EXPECT_TRUE(tracker.RemoveQuestion(b));
    EXPECT_EQ(tracker.FindQuestion(b), -1);
}

} // namespace
