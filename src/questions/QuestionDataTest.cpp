/*
 * Checks that question records survive the trip through a chunk and that damaged numbers are tamed
 * on the way in. Exchange(1, ...) writes a record into a chunk and Exchange(0, ...) reads it back,
 * so a test fills a record, writes it, often overwrites some variables with SetInt to play a
 * damaged chunk, and loads the result into another record. The remaining tests look at the maximum
 * points, the ids, the working-copy assignment and the reader that picks a definition by chunk
 * name. A new stored variable belongs in the round trip with a value other than its default.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <type_traits>

#include "questions/QuestionData.h"
#include "storage/DataChunk.h"

namespace {

// Every variable of two chunks, id by id.
void ExpectSameChunk(const CDataChunk& a, const CDataChunk& b)
{
    ASSERT_EQ(a.GetName(), b.GetName());
    const auto idsA = a.GetVariableIds();
    const auto idsB = b.GetVariableIds();
    ASSERT_TRUE(idsA && idsB);
    // A variable present in only one of the chunks fails here, which is why the loop can walk idsA
    // alone.
    ASSERT_EQ(*idsA, *idsB);
    for (uint32_t id : *idsA) {
        // The ids carry no type, so the getters are tried in turn and the first that succeeds on a
        // decides how b is compared. Nested chunks come first and are compared by recursion.
        std::unique_ptr<CDataChunk> subA = a.GetDataChunk(static_cast<int32_t>(id));
        std::unique_ptr<CDataChunk> subB = b.GetDataChunk(static_cast<int32_t>(id));
        ASSERT_EQ(subA == nullptr, subB == nullptr) << id;
        if (subA) {
            ExpectSameChunk(*subA, *subB);
            continue;
        }
        DWORD lengthA = 0, lengthB = 0;
        const BYTE* dataA = nullptr;
        const BYTE* dataB = nullptr;
        if (a.GetCharArray(static_cast<int32_t>(id), lengthA, dataA)) {
            ASSERT_TRUE(b.GetCharArray(static_cast<int32_t>(id), lengthB, dataB)) << id;
            ASSERT_EQ(lengthA, lengthB) << id;
            EXPECT_EQ(0, std::memcmp(dataA, dataB, lengthA)) << id;
            continue;
        }
        int intA = 0, intB = 0;
        if (a.GetInt(static_cast<int32_t>(id), intA)) {
            ASSERT_TRUE(b.GetInt(static_cast<int32_t>(id), intB)) << id;
            EXPECT_EQ(intA, intB) << id;
            continue;
        }
        double dA = 0, dB = 0;
        if (a.GetDouble(static_cast<int32_t>(id), dA)) {
            ASSERT_TRUE(b.GetDouble(static_cast<int32_t>(id), dB)) << id;
            // Compared exactly: a stored percentage such as 62.5 is copied, not recomputed, so no
            // tolerance is wanted.
            EXPECT_EQ(dA, dB) << id;
        }
    }
}

// Writes the record, loads that chunk into a fresh record, writes again and compares the two
// chunks. Comparing chunks rather than records covers every stored variable without a member list
// to maintain here.
template <typename Data>
void RoundTrip(Data& data, const char* name)
{
    // Loading works out the maximum again from the answers, so a stale maxPoints in the first
    // chunk would differ from the one in the second.
    data.ComputeMaxPoints();
    CDataChunk first;
    first.SetName(name);
    data.Exchange(1, &first);
    Data loaded;
    // The empty answer that ends a typed list is stored but never read back: its identity
    // stays the loader's own.
    if constexpr (std::is_base_of_v<CFillInQuestionData, Data>) {
        // Copied before the load, so that the answers in use still take their identity from the
        // chunk and only the others keep what is set here.
        for (size_t i = 0; i < loaded.answers.size(); ++i) {
            loaded.answers[i].objectDate = data.answers[i].objectDate;
            loaded.answers[i].randomID = data.answers[i].randomID;
        }
    }
    loaded.Exchange(0, &first);
    CDataChunk second;
    second.SetName(name);
    loaded.Exchange(1, &second);
    ExpectSameChunk(first, second);
}

TEST(QuestionData, EveryKindRoundTripsChunkForChunk)
{
    // The values touch the less common paths: nested action chunks, a fractional percentage in the
    // second row, and a font small enough not to be rejected on loading.
    CChoiceQuestionData choice;
    choice.answerCount = 5;
    choice.type = 2;
    choice.retryMessage = "Try again";
    choice.answers[1].jump.m_nCode = 5;
    choice.answers[2].feedback1.m_nCode = ACTION_POPUP_TEXT;
    choice.advancedCount = 2;
    choice.advanced[1].percentage = 62.5;
    choice.useFont = 1;
    choice.font.lfHeight = -16;
    choice.font.SetFaceName("Arial");
    RoundTrip(choice, "MC");

    CFillInQuestionData fill;
    // Answer 0 is the default incorrect one; the typed list starts at 1 and ends here at the empty
    // answer 3.
    fill.answers[1].answerText = "PARIS";
    fill.answers[2].answerText = "LYON";
    fill.answers[2].points = 4;
    fill.answerParsing = 1;
    fill.advancedCount = 1;
    RoundTrip(fill, "FIB");

    CEssayQuestionData essay;
    essay.charLimit = 300;
    essay.answers[1].answerText = "A*";
    RoundTrip(essay, "ESSAY");

    CMatchingQuestionData matching;
    // Differs from the default of 4, so a loader that ignored the stored count would be noticed.
    matching.pairCount = 6;
    RoundTrip(matching, "MATCH");
}

TEST(QuestionData, FillInStopsAtTheFirstEmptyAnswer)
{
    CFillInQuestionData data;
    data.answers[1].answerText = "ONE";
    data.answers[2].answerText = "";
    data.answers[3].answerText = "LATER";
    CDataChunk chunk;
    data.Exchange(1, &chunk);
    // Answers 0 and 1 are written in full. Answer 2, the empty one, still gets 9702 and its text
    // 9102 but no points 9202 and no action 9302; answer 3 is not written, although it has a text.
    for (int i = 0; i < 3; ++i) {
        int value = -5;
        EXPECT_TRUE(chunk.GetInt(9700 + i, value)) << i;
        std::string text;
        EXPECT_EQ(chunk.GetString(9100 + i, text), TRUE) << i;
    }
    int points = 0;
    EXPECT_TRUE(chunk.GetInt(9200 + 1, points));
    EXPECT_FALSE(chunk.GetInt(9200 + 2, points));
    EXPECT_EQ(chunk.GetDataChunk(9300 + 2), nullptr);
    std::string text;
    EXPECT_FALSE(chunk.GetString(9100 + 3, text));

    CFillInQuestionData loaded;
    // Reading must clear the texts behind the end of the list, or an old answer would survive in a
    // reused record.
    loaded.answers[5].answerText = "STALE";
    loaded.Exchange(0, &chunk);
    EXPECT_EQ(loaded.answers[1].answerText, "ONE");
    for (int i = 2; i < kMaxTypedAnswers; ++i)
        EXPECT_TRUE(loaded.answers[static_cast<size_t>(i)].answerText.empty()) << i;
}

TEST(QuestionData, MatchingPairsAreBoundedAndFilled)
{
    CMatchingQuestionData source;
    source.pairCount = 24;
    CDataChunk chunk;
    source.Exchange(1, &chunk);
    // 203002 holds the number of pairs; 30 is more than the record's 24 and must be cut. With the
    // default of one point a pair the maximum is then 24.
    chunk.SetInt(203002, 30);
    CMatchingQuestionData loaded;
    loaded.Exchange(0, &chunk);
    EXPECT_EQ(loaded.pairCount, 24);
    EXPECT_EQ(loaded.ComputeMaxPoints(), 24);

    CDataChunk damaged;
    CMatchingQuestionData writer;
    // An empty left text comes back as "?", and so do the left items beyond the four pairs, such
    // as 10. The right item of the broken pair keeps the text the target had before.
    writer.leftItems[3].answerText = "";
    writer.Exchange(1, &damaged);
    CMatchingQuestionData target;
    target.rightItems[3].answerText = "KEPT";
    target.Exchange(0, &damaged);
    EXPECT_EQ(target.pairCount, 4);
    EXPECT_EQ(target.leftItems[3].answerText, "?");
    EXPECT_EQ(target.leftItems[10].answerText, "?");
    EXPECT_EQ(target.rightItems[3].answerText, "KEPT");
    EXPECT_EQ(target.leftItems[2].answerText, "Question Three");
}

TEST(QuestionData, CountsBeyondTheRecordsAreCut)
{
    CChoiceQuestionData data;
    CDataChunk chunk;
    data.Exchange(1, &chunk);
    chunk.SetInt(12003, 1000);
    chunk.SetInt(12008, 77);
    CChoiceQuestionData loaded;
    loaded.Exchange(0, &chunk);
    EXPECT_EQ(loaded.answerCount, 24);
    EXPECT_EQ(loaded.advancedCount, 24);
    // Loaded into the same record, so the 0 has to replace the 24 of the load before.
    chunk.SetInt(12003, -3);
    loaded.Exchange(0, &chunk);
    EXPECT_EQ(loaded.answerCount, 0);
}

// Retries and points from a chunk are kept where attempts and sums cannot overflow: every kind,
// every place a number of points is stored.
TEST(QuestionData, RetriesAndPointsAreBoundedWhenRead)
{
    // Retries are cut to 0 to 10000 and points to a million either way. So -1 gives no retries but
    // stays as a point value, and 10001 is one too many for retries yet fine for points.
    const struct {
        int stored;
        int retries;
        int points;
    } cases[] = {{INT_MAX, kMaxRetries, kMaxAnswerPoints},
                 {INT_MIN, 0, -kMaxAnswerPoints},
                 {-1, 0, -1},
                 {7, 7, 7},
                 {kMaxRetries + 1, kMaxRetries, kMaxRetries + 1}};
    for (const auto& c : cases) {
        CDataChunk chunk;
        CChoiceQuestionData ordered;
        // For type 2 the maximum adds up the points of all answers, which makes it the largest sum
        // a choice record can reach.
        ordered.type = 2;
        ordered.Exchange(1, &chunk);
        chunk.SetInt(13013, c.stored);
        chunk.SetInt(13028, c.stored);
        for (int i = 0; i < kMaxChoiceAnswers; ++i)
            chunk.SetInt(12100 + i, c.stored);
        CChoiceQuestionData choice;
        choice.Exchange(0, &chunk);
        EXPECT_EQ(choice.retries, c.retries) << c.stored;
        EXPECT_EQ(choice.answers[23].points, c.points) << c.stored;
        // The stored 13028 is not what counts: the maximum is summed from the bounded answers, at
        // most 24 * 1000000 = 24000000, well within an int.
        EXPECT_EQ(choice.maxPoints, c.points * kMaxChoiceAnswers) << c.stored;

        CFillInQuestionData typed;
        typed.answers[0].answerText = "A";
        typed.Exchange(1, &chunk);
        chunk.SetInt(9200, c.stored);
        // The chunk was written by a fill-in record: the essay reads its answers from the same
        // ids.
        CEssayQuestionData essay;
        essay.Exchange(0, &chunk);
        EXPECT_EQ(essay.answers[0].points, c.points) << c.stored;

        CMatchingQuestionData matching;
        matching.Exchange(1, &chunk);
        for (int i = 0; i < matching.pairCount; ++i)
            chunk.SetInt(204200 + i, c.stored);
        matching.Exchange(0, &chunk);
        EXPECT_EQ(matching.rightItems[3].points, c.points) << c.stored;
        EXPECT_EQ(matching.maxPoints, c.points * 4) << c.stored;

        // No question kind has this name, so the reader falls back on 13028, which has to be
        // bounded too.
        chunk.SetName("SCORE");
        chunk.SetInt(13028, c.stored);
        EXPECT_EQ(ReadQuestionChunkMaxPoints(chunk), c.points) << c.stored;
    }
}

TEST(QuestionData, AHugeFontFallsBackToTheDefaultLook)
{
    CChoiceQuestionData data;
    data.useFont = 1;
    data.font.lfHeight = -134; // 100 points
    data.font.SetFaceName("Arial");
    CDataChunk chunk;
    data.Exchange(1, &chunk);
    CChoiceQuestionData loaded;
    loaded.Exchange(0, &chunk);
    // The whole font goes back to its defaults, not just the height, so no "Arial" is left behind
    // with a height of 0.
    EXPECT_EQ(loaded.useFont, 0);
    EXPECT_EQ(loaded.font.lfHeight, 0);
    EXPECT_EQ(loaded.font.lfWeight, 0);
    EXPECT_EQ(loaded.font.lfFaceName, "");
    EXPECT_EQ(loaded.font.lfCharSet, 0);
}

TEST(QuestionData, MaximumPointsByKind)
{
    CChoiceQuestionData data;
    data.answerCount = 3;
    data.answers[0].points = 2;
    data.answers[1].points = -1;
    data.answers[2].points = 1;
    // With points 2, -1 and 1, type 3 adds only the gains (2 + 1 = 3), type 2 adds everything (2 -
    // 1 + 1 = 2), type 0 takes the highest (2) and type 4 has none.
    const struct {
        int type;
        int points;
    } cases[] = {{3, 3}, {2, 2}, {0, 2}, {4, 0}};
    for (const auto& c : cases) {
        data.type = c.type;
        EXPECT_EQ(data.ComputeMaxPoints(), c.points) << c.type;
    }
    CFillInQuestionData fill;
    fill.answers[0].points = 50; // the default incorrect answer does not count
    fill.answers[1].answerText = "A";
    fill.answers[1].points = 2;
    // Answer 2 has no text and ends the list, so these 9 points are never reached.
    fill.answers[3].answerText = "UNUSED";
    fill.answers[3].points = 9;
    EXPECT_EQ(fill.ComputeMaxPoints(), 2);
}

TEST(QuestionData, IdsAndNames)
{
    CAnswerData answer;
    // 1056964608 is 3F000000 in hexadecimal and 4660 is 1234, padded to eight digits each.
    answer.objectDate = 1056964608;
    answer.randomID = 4660;
    EXPECT_EQ(answer.GetIdString(), "3F00000000001234");
    EXPECT_EQ(GetAnswerTypeName(3), "?: 3");
    EXPECT_EQ(GetAnswerTypeName(2), "Survey Choice");
    CChoiceQuestionData choice;
    EXPECT_EQ(choice.answers[0].answerText, "Answer Number One");
    EXPECT_EQ(choice.answers[23].answerText, "Answer Number Twenty Four");
    const std::string id = choice.GetIdString();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id.find('{'), std::string::npos);

    choice.answers[0].feedback1.m_nCode = ACTION_POPUP_TEXT;
    choice.answers[0].feedback2.m_nCode = 5;
    const CGuid popup = choice.answers[0].feedback1.m_guid;
    const CGuid other = choice.answers[0].feedback2.m_guid;
    const CGuid question = choice.guid;
    // With 0 only the text-box action gets a new GUID; the other action and the question keep
    // theirs. With 1, below, the question's GUID is renewed as well.
    choice.RenewIds(0);
    EXPECT_EQ(choice.guid, question);
    EXPECT_NE(choice.answers[0].feedback1.m_guid, popup);
    EXPECT_EQ(choice.answers[0].feedback2.m_guid, other);
    choice.RenewIds(1);
    EXPECT_NE(choice.guid, question);
}

TEST(QuestionData, WorkingCopyLeavesEditionAndRows)
{
    CChoiceQuestionData target;
    target.edition = 7;
    target.advancedCount = 2;
    CChoiceQuestionData copy;
    copy.edition = 1;
    copy.advancedCount = 0;
    copy.answerCount = 2;
    copy.questionName = "Renamed";
    // Has to be an assignment to an existing record: the copy constructor is the default one and
    // would take over the edition and the rows too.
    target = copy;
    EXPECT_EQ(target.edition, 7);
    EXPECT_EQ(target.advancedCount, 2);
    EXPECT_EQ(target.answerCount, 2);
    EXPECT_EQ(target.questionName, "Renamed");
}

TEST(QuestionData, PointsReaderReadsByChunkName)
{
    CFillInQuestionData fill;
    fill.answers[1].answerText = "X";
    fill.answers[1].points = 5;
    CDataChunk chunk;
    chunk.SetName("ESSAY");
    fill.Exchange(1, &chunk);
    // A wrong stored maximum, to show that it is worked out from the answers (5) when the name is
    // a known kind.
    chunk.SetInt(13028, 99);
    EXPECT_EQ(ReadQuestionChunkMaxPoints(chunk), 5);
    CDataChunk other;
    other.SetName("SCORE");
    other.SetInt(13028, 4);
    EXPECT_EQ(ReadQuestionChunkMaxPoints(other), 4);
}

} // namespace
