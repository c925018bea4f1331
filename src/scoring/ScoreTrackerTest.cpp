/*
 * Drives CScoreTracker through the life of a test: records go in, StartTest fixes which of them
 * count, ReportScores works out the totals, and the tests read these back from fields and getters.
 * Counted and Many build the records. Further tests change the list after the start and call
 * CountAndScore directly, or check the guid look-ups, the certificate choice and the countdown.
 * Tests that watch files, messages or the clock hold a ScoringEnvironment, which gives them
 * private folders and a clock that moves only when m_now is changed.
 */
#include "scoring/ScoreTracker.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>

#include "scoring/ScoreFile.h"
#include "scoring/ScoringTestSupport.h"

namespace {

using corvanta::testing::ScoringEnvironment;

// Creates a new guid for each record, so two results built here are different questions even when
// their points match. By default the record is seen and belongs to the score.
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

// count questions of the same points, the first right of them answered right.
std::vector<CQuestionResult> Many(int count, int points, int right)
{
    std::vector<CQuestionResult> results;
    for (int i = 0; i < count; ++i)
        results.push_back(Counted(points, i < right ? points : 0));
    return results;
}

// One row of the score table. The score is compared within 1e-9, while whole is the percent cut
// down, never rounded: 20 of 30 points give 66.67 and 66. The name becomes part of the test's
// name, so it may hold only letters and digits.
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
    // Comes after the last Add, because a record added later counts in no total. The default
    // options ask for no tracking, so the report only works out the score and must raise no
    // message.
    tracker.StartTest();
    tracker.ReportScores(CReportOptions{});
    EXPECT_NEAR(tracker.m_dScore, GetParam().score, 1e-9);
    EXPECT_EQ(tracker.GetWholeScore(), GetParam().whole);
    EXPECT_EQ(env.m_messages.Count(), 0u);
}

// Method 1 counts a question as right as soon as it earned anything: 1 of 1, 2 of 50 and 3 of 3
// are three right out of four, 75 percent. Method 2 divides points. With no possible points the
// whole score is INT_MIN, so even a minimum of 0 is out of reach. In the last row the possible
// points are about 9.66e13; a hundred times that passes 2^53, where doubles stop holding each
// integer, and the percent must still be cut to 99 and not reach 100.
INSTANTIATE_TEST_SUITE_P(
    Methods, TrackerScoreTest,
    ::testing::Values(
        ScoreCase{"ByQuestionsWhateverThePoints", 1, {Counted(1, 1), Counted(50, 2), Counted(3, 3), Counted(9, 0)}, 75.0, 75},
        ScoreCase{"ByPointsNotRounded", 2, {Counted(10, 10), Counted(10, 10), Counted(10, 0)}, 200.0 / 3.0, 66},
        ScoreCase{"NoCountedRecordScoresZero", 1, {Counted(5, 5, 0)}, 0.0, 0},
        ScoreCase{"NoPossiblePointsLiesBelowEveryMinimum", 2, {Counted(0, 0)}, 0.0, INT_MIN},
        // Point sums past 32 bits are shares of the sums in full.
        ScoreCase{"HalfOfFiveBillionPoints", 2, Many(5000, 1000000, 2500), 50.0, 50},
        ScoreCase{"OneOfThreeLargestQuestions", 2, Many(3, INT_MAX, 1), 100.0 / 3.0, 33},
        ScoreCase{"AllButOneOfSumsPastExactDoubles", 2, Many(45000, INT_MAX, 44999), 4499900.0 / 45000.0, 99}),
    [](const ::testing::TestParamInfo<ScoreCase>& param) { return std::string(param.param.name); });

// The first record is seen but not included, so its 10 points reach neither sum. The second earned
// 5 of 10 and still counts as one correct question, since part of the points is enough.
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

// The question count is taken at the start. The late record earned 10 of 10, yet the count stays 1
// and the score stays 0.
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

// With a score of 85 the minimums 50, 80 and 80 are reached; the highest wins, and of two equal
// ones the first added, hence C1. At 49.9 none is reached, and the caller's CNavBookInfo must stay
// as it was. A smart jump follows the same rule at its edge: 59 misses a minimum of 60, and 60
// itself meets it.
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

// Every whole percent k is reached from below, exactly and from above, for small tests (every
// share) and for large point totals; whichever way the score is counted, the whole percent that
// picks the certificate is the share cut in exact arithmetic, and a share that is exactly k is
// shown as k.00 and earns the certificate for k.
TEST(ScoreTracker, WholePercentAtEveryThresholdIsTheExactShare)
{
    std::vector<std::pair<uint32_t, uint32_t>> shares; // earned, possible
    for (uint32_t possible = 1; possible <= 200; ++possible)
        for (uint32_t earned = 0; earned <= possible; ++earned)
            shares.emplace_back(earned, possible);
    for (const uint32_t possible : {997u, 1000u, 4096u, 99999u, 1u << 20, 4000000000u})
        for (uint64_t k = 0; k <= 100; ++k) {
            // Rounds up to the fewest points that reach k percent: for k = 50 of 997 that is 499,
            // since 498 gives only 49.9. For k = 0, least - 1 wraps round to the largest uint32_t,
            // which the test against possible then drops.
            const auto least = static_cast<uint32_t>((k * possible + 99) / 100);
            for (const uint32_t earned : {least - 1, least, least + 1})
                if (earned <= possible)
                    shares.emplace_back(earned, possible);
        }
    CScoreTracker byPoints;
    byPoints.SetScoringMethod(2);
    // Book k has the minimum k, so the id of the certificate found is the whole percent that chose
    // it.
    for (int k = 0; k <= 100; ++k)
        byPoints.AddCertificateValues(CGuid(TRUE), std::to_string(k), k, k);
    byPoints.Add(Counted(0, 0));
    byPoints.StartTest();
    for (const auto& [earned, possible] : shares) {
        if (possible > INT_MAX)
            continue; // one record cannot hold it; the share itself is checked below
        const auto exact = static_cast<int>(uint64_t{earned} * 100 / possible);
        CQuestionResult result = byPoints.GetAt(0);
        result.m_nPossiblePoints = static_cast<int>(possible);
        result.m_nEarnedPoints = static_cast<int>(earned);
        byPoints.SetAt(0, result);
        // Replacing a record does not have to restart the test; this call recounts the list as it
        // stands, and the getters below read its result.
        byPoints.CountAndScore();
        ASSERT_EQ(byPoints.GetWholeScore(), exact) << earned << " of " << possible;
        CNavBookInfo certificate;
        ASSERT_TRUE(byPoints.FindCertificate(certificate, byPoints.GetWholeScore()));
        EXPECT_EQ(certificate.m_nBookId, exact) << earned << " of " << possible;
    }
    for (const auto& [earned, possible] : shares) {
        const auto exact = static_cast<int>(uint64_t{earned} * 100 / possible);
        EXPECT_EQ(WholeScorePercent(earned, possible), exact) << earned << " of " << possible;
        // Cutting the double must give the integer result too. Dividing first could fail here: 29
        // of 100 as 0.29 * 100 is a little below 29 in doubles and would be cut to 28.
        EXPECT_EQ(static_cast<int>(ScorePercent(earned, possible)), exact) << earned << " of " << possible;
        if (uint64_t{earned} * 100 % possible == 0) {
            char shown[32];
            std::snprintf(shown, sizeof shown, "%3.2f", ScorePercent(earned, possible));
            EXPECT_EQ(shown, std::to_string(exact) + ".00");
        }
    }
    // By questions: the score is the share of questions with points, cut the same way.
    for (uint32_t included = 1; included <= 120; ++included) {
        CScoreTracker byQuestions;
        for (uint32_t i = 0; i < included; ++i)
            byQuestions.Add(Counted(1, 0));
        byQuestions.StartTest();
        for (uint32_t correct = 0; correct <= included; ++correct) {
            // Each round turns one more record right and keeps the earlier ones, so after the
            // round for correct exactly that many questions have points.
            if (correct > 0) {
                CQuestionResult result = byQuestions.GetAt(static_cast<int>(correct - 1));
                result.m_nEarnedPoints = 1;
                byQuestions.SetAt(static_cast<int>(correct - 1), result);
            }
            byQuestions.CountAndScore();
            ASSERT_EQ(byQuestions.GetWholeScore(), static_cast<int>(correct * 100 / included))
                << correct << " of " << included;
        }
    }
    // The bare function answers 0 when nothing is possible, unlike the tracker's INT_MIN under
    // method 2. A percent too large for an int, here 400000000000, stops at INT_MAX.
    EXPECT_EQ(WholeScorePercent(5, 0), 0);
    EXPECT_EQ(WholeScorePercent(4000000000u, 1), INT_MAX);
}

// A second ReportScores without a new start must leave both the file name and the folder as they
// were. After StartTest the report is written again, and as the clock has not moved, the second
// file needs a name that differs from the first even at the same time.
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
    // Counts each entry in the course folder, not only score files, so a leftover working file
    // would fail the test as well.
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
    // No folder can be made under /proc, so any try to prepare this one would show up as a
    // message. The score is still worked out and the test still marked as reported.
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
    // Must also forget the guids, or the same question added to the empty list would be taken for
    // a repeat.
    tracker.RemoveAll();
    EXPECT_FALSE(tracker.AddQuestion(1, CGuid(TRUE), 1000, question, "C", 1, 0, 5, 1));
    EXPECT_EQ(tracker.GetDuplicateCount(), 0);
}

TEST(ScoreTracker, AddingAQuestionComparesNoRecordOfAnotherQuestion)
{
    // A test over many large pages lists hundreds of thousands of questions as it starts.
    constexpr uint32_t kQuestions = 20000;
    CScoreTracker tracker;
    const CGuid page(TRUE);
    for (uint32_t q = 0; q < kQuestions; ++q)
        EXPECT_FALSE(tracker.AddQuestion(1, page, 1000, CGuid().SetParts(q, 0, 0, 0), "Q", 1, 0, 5, 1));
    // Repeats question 10000 as record 20000. Comparing each new record with the ones before it
    // would have cost 199,990,000 comparisons for the 20000 distinct questions; here the repeat
    // alone may cost one.
    EXPECT_TRUE(tracker.AddQuestion(1, page, 1000, CGuid().SetParts(kQuestions / 2, 0, 0, 0), "Again", 1, 0, 5, 1));
    EXPECT_EQ(tracker.GetDuplicateCount(), 1);
    EXPECT_LE(tracker.GetRecordsCompared(), 1u) << "only the repeat met a record of its own question";

    CQuestionResult repeat = tracker.GetAt(static_cast<int>(kQuestions));
    EXPECT_EQ(tracker.FindQuestion(repeat), static_cast<int>(kQuestions / 2)) << "the first record of the question";
    EXPECT_EQ(tracker.FindQuestionByGuid(repeat), static_cast<int>(kQuestions / 2));
    // One comparison for the repeated add and at most one for each of the two look-ups.
    EXPECT_LE(tracker.GetRecordsCompared(), 3u);
}

TEST(ScoreTracker, LookUpsFollowEveryChangeOfTheList)
{
    // Questions 1, 2, 1, 3 on pages A, A, B, A; then record 1 becomes question 3, record 0 goes,
    // and a new question 4 comes last.
    CScoreTracker tracker;
    const CGuid pageA = CGuid().SetParts(0xA, 0, 0, 0);
    const CGuid pageB = CGuid().SetParts(0xB, 0, 0, 0);
    auto question = [](uint32_t q) { return CGuid().SetParts(q, 0, 0, 0); };
    tracker.AddQuestion(1, pageA, 1000, question(1), "", 1, 0, 5, 1);
    tracker.AddQuestion(1, pageA, 1000, question(2), "", 1, 0, 5, 1);
    tracker.AddQuestion(1, pageB, 1000, question(1), "", 1, 0, 5, 1);
    tracker.AddQuestion(1, pageA, 1000, question(3), "", 1, 0, 5, 1);
    CQuestionResult changed = tracker.GetAt(1);
    changed.m_questionGuid = question(3);
    tracker.SetAt(1, changed);
    tracker.RemoveAt(0);
    CQuestionResult added;
    added.m_questionGuid = question(4);
    tracker.Add(added);

    // Each look-up agrees with a walk over the list as it now stands.
    for (uint32_t q = 1; q <= 5; ++q) {
        // The list now holds question 3 on A, 1 on B, 3 on A, then 4. Questions 2 and 5 are in no
        // record, so their look-ups must give -1.
        for (const CGuid& page : {pageA, pageB}) {
            CQuestionResult sought;
            sought.m_questionGuid = question(q);
            sought.m_pageGuid = page;
            sought.m_nIndex = q == 4 ? -1 : 1000;
            int same = -1;
            int byGuid = -1;
            // Walks from the end so that the lowest matching index is the last one kept: question
            // 3 stands at 0 and 2, and 0 is expected.
            for (int i = tracker.GetSize() - 1; i >= 0; --i) {
                same = tracker.GetAt(i).IsSameQuestion(sought) ? i : same;
                byGuid = tracker.GetAt(i).m_questionGuid == sought.m_questionGuid ? i : byGuid;
            }
            EXPECT_EQ(tracker.FindQuestion(sought), same) << q;
            EXPECT_EQ(tracker.FindQuestionByGuid(sought), byGuid) << q;
        }
    }
    EXPECT_EQ(tracker.FindQuestionByGuid(changed), 0) << "record 1 moved up when record 0 went";
    tracker.RemoveAll();
    EXPECT_EQ(tracker.FindQuestionByGuid(changed), -1);
}

TEST(ScoreTracker, StartTakesBothClocksAndTheTimeLeftCountsDown)
{
    ScoringEnvironment env;
    CScoreTracker tracker;
    EXPECT_EQ(tracker.IsStarted(), 0);
    // Before the start, with no limit set, there is no time to count and the answer is -1, which
    // keeps it apart from 0 for time used up.
    EXPECT_EQ(tracker.GetTimeLeft(), -1);
    tracker.m_timeLimit = 100;
    tracker.StartTest();
    EXPECT_EQ(tracker.IsStarted(), 1);
    EXPECT_EQ(tracker.m_startTime, env.m_now);
    env.m_now += 30;
    EXPECT_EQ(tracker.GetTimeLeft(), 70);
    // GetTimeLeft is the only call since the clock moved, so it is also what brings m_elapsed up
    // to date.
    EXPECT_EQ(tracker.m_elapsed, 30);
    // Now 330 seconds have passed against a limit of 100; the time left stops at 0 and does not
    // turn negative.
    env.m_now += 300;
    EXPECT_EQ(tracker.GetTimeLeft(), 0);
}

// Both records lie on one page and differ in their earned points, and only one counts as unscored.
// After its removal, question b can no longer be found.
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
