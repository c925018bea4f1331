// The question base, answers, final actions and the four question kinds.
#include "export/ExportEditor.h"
#include "export/ExportFixturePage.h"
#include "export/ExportQuestionKinds.h"
#include "export/ExportTestSupport.h"

#include "questions/QuestionData.h"
#include "storage/DataChunk.h"
#include "storage/FontSpec.h"

namespace {

using namespace export_fixture;

// Installs a hidden editor for the length of each test. The fixture owns it through m_editor and
// SetExportEditor receives only a raw pointer.
class ExportQuestionTest : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        m_editor = CreateHiddenEditor();
        SetExportEditor(m_editor.get());
    }
    void TearDown() override
    {
        // Cleared while the editor still exists: m_editor is destroyed with the fixture object,
        // after TearDown, and the registered pointer would otherwise dangle.
        SetExportEditor(nullptr);
        ExportFixture::TearDown();
    }
    std::unique_ptr<CExportEditor> m_editor;
};

// Shows only that the part occurs somewhere, not how often or where. Tests that care about order
// or repetition compare find positions instead.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Takes the concrete type so that the kind's own writer is called. The status check is an EXPECT
// because ASSERT cannot be used in a function that returns a value; after a failure the partial
// text is still returned.
template <typename Question>
std::string Cv(const Question& question, int indent = 0)
{
    CExportStringOutput out;
    EXPECT_EQ(question.WriteCvElement(out, indent), 0);
    return out.Text();
}

// Each item made through this helper is also parsed as XML, so tests that look for fragments check
// well-formedness as well. Sequence 2 and indent 0 are fixed, which gives the tab counts in the
// expected strings.
template <typename Question>
std::string Item(const Question& question)
{
    CExportStringOutput out;
    EXPECT_EQ(question.WritePlatformElement(out, "G", 2, 0), 0);
    EXPECT_TRUE(ParsesAsXml(out.Text())) << out.Text();
    return out.Text();
}

// The smallest chunk used here: a name and a rectangle with left 1 and height 4. Tests add just
// the variables they are about.
CDataChunk RectOnly(const char* tag)
{
    CDataChunk chunk;
    chunk.SetName(tag);
    SetRect(chunk, 1, 2, 3, 4);
    return chunk;
}

// Numbers missing from a chunk leave the constructors' values in place, while the missing question
// name replaces its default with an empty string.
TEST_F(ExportQuestionTest, RectangleOnlyChunksKeepTheKindsDefaults)
{
    CCmsExportChoiceQuestion choice;
    CCmsExportFib fib;
    CCmsExportMatching matching;
    CCmsExportEssay essay;
    // Taken before reading, since each record is given its own GUID on construction and there is
    // no fixed value to compare with.
    const std::string guid = choice.m_guid.Format();
    ASSERT_EQ(choice.ReadChunk(RectOnly("MC")), 0);
    ASSERT_EQ(fib.ReadChunk(RectOnly("FIB")), 0);
    ASSERT_EQ(matching.ReadChunk(RectOnly("MATCH")), 0);
    ASSERT_EQ(essay.ReadChunk(RectOnly("ESSAY")), 0);
    // The columns are the expected object id, object type and score tracking. Base pointers are
    // enough because the loop looks only at shared fields.
    const std::tuple<const CCmsExportQuestion*, int, int, int> kinds[] = {
        {&choice, 1000, 9, 1}, {&fib, 1001, 10, 1}, {&matching, 1003, 12, 1}, {&essay, 1004, 11, 0}};
    for (const auto& [question, code, type, track] : kinds) {
        EXPECT_EQ(question->m_nObjectId, code);
        EXPECT_EQ(question->m_nObjectType, type);
        EXPECT_EQ(question->m_bTrackScore, track);
        EXPECT_EQ(question->m_strQuestionName, "");   // 13008 missing
        EXPECT_EQ(question->m_nLeft, 1);
        EXPECT_EQ(question->m_nHeight, 4);
        EXPECT_EQ(question->m_nBackColor, 0xFFFFFFFFu);
        EXPECT_FALSE(question->m_pFont);
    }
    EXPECT_EQ(choice.m_guid.Format(), guid);   // the constructor's GUID stays
    // The window size closes without a line end; the next line follows directly.
    EXPECT_TRUE(Has(Cv(choice, 0), "\t\t</windowSize>\t\t<transparent>1</transparent>\r\n"));
    // The default 0xFFFFFFFF must come out unsigned, not as -1.
    EXPECT_TRUE(Has(Cv(choice, 0), "<backColor>4294967295</backColor>"));
    EXPECT_FALSE(Has(Cv(choice, 0), "<font>"));
}

TEST_F(ExportQuestionTest, FontsAbove72PointsAreZeroed)
{
    // Heights on either side of the limit. A negative height counts pixels, so at 96 dots per inch
    // -96 is 96 * 72 / 96 = 72 points, and -97 is 72.75.
    for (const int height : {-96, -97}) {
        SCOPED_TRACE(height);
        CFontSpec font;
        font.lfHeight = height;
        font.lfFaceName = "Big";
        font.m_crColor = 0x123456;
        const auto bytes = font.ToBytes();
        CDataChunk chunk = RectOnly("FIB");
        // Only 60 bytes are stored, which leaves the colour out. The reader must then keep
        // CFontSpec's default colour and not pick up 0x123456.
        chunk.SetCharArray(13016, 60, bytes.data());
        chunk.SetInt(13014, 1);
        CCmsExportFib fib;
        ASSERT_EQ(fib.ReadChunk(chunk), 0);
        ASSERT_TRUE(fib.m_pFont);
        if (height == -96) {
            EXPECT_EQ(fib.m_bUseFont, 1);
            EXPECT_EQ(fib.m_pFont->lfFaceName, "Big");
            EXPECT_EQ(fib.m_pFont->m_crColor, CFontSpec().m_crColor);   // 60 bytes: colour kept
        } else {
            // Too large a font is switched off and its fields are zeroed, but the object stays, so
            // the font element is still written with an empty face name.
            EXPECT_EQ(fib.m_bUseFont, 0);
            EXPECT_EQ(ParsedText(Cv(fib), "font"), "0;0;0;0;0;0;0;0;0;0;0;0;0;;0");
        }
        // Written back as 64 bytes, read again alike.
        CDataChunk back;
        back.SetName("FIB");
        ASSERT_EQ(fib.WriteChunk(&back), 0);
        DWORD length = 0;
        const BYTE* data = nullptr;
        ASSERT_TRUE(back.GetCharArray(13016, length, data));
        EXPECT_EQ(length, 64u);
        CCmsExportFib again;
        ASSERT_EQ(again.ReadChunk(back), 0);
        // Comparing the cv text checks the kept font and the zeroed one alike, since the loop body
        // runs for both.
        EXPECT_EQ(Cv(again), Cv(fib));
    }
}

// Null actions add no element to an answer. Setting feedback2 makes that element appear while jump
// stays absent, and a default action writes function -2.
TEST_F(ExportQuestionTest, AnswerAndFinalActionLines)
{
    CCmsExportAnswer answer;
    answer.m_strAnswerText = "x";
    CExportStringOutput plain;
    answer.WriteCvElement(plain, 0);
    EXPECT_EQ(std::count(plain.Text().begin(), plain.Text().end(), '\n'), 7);
    answer.m_pFeedback2 = std::make_unique<CCmsExportAction>();
    CExportStringOutput withFeedback;
    answer.WriteCvElement(withFeedback, 0);
    EXPECT_TRUE(Has(withFeedback.Text(), "\t\t<feedback2>\r\n\t\t<function>-2</function>"));
    EXPECT_TRUE(Has(withFeedback.Text(), "\t\t</feedback2>\r\n</answer>\r\n"));
    EXPECT_FALSE(Has(withFeedback.Text(), "<jump>"));

    CCmsExportFinalAction row;
    row.m_dPercentage = 75;
    CExportStringOutput rowOut;
    row.WriteCvElement(rowOut, 1);
    // The percentage is printed with six decimals, so 75 becomes 75.000000. The row has no actions
    // and is reduced to this one value.
    EXPECT_EQ(rowOut.Text(),
              "\t<finalaction>\r\n\t\t<percentage>75.000000</percentage>\r\n\t</finalaction>\r\n");
}

TEST_F(ExportQuestionTest, ChoiceTypesDecideElementTagAndBody)
{
    struct Case {
        int type;
        const char* tag;
        const char* cv;
        const char* element;
        int contentType;
    };
    // Type 4 has no mapping of its own and must behave exactly like type 0.
    const Case cases[] = {{0, "MC", "cvMCQuestion", "mcma", 102},
                          {1, "TF", "cvTFQuestion", "true_false", 100},
                          {2, "ORDER", "cvOrderedQuestion", "ordering", 104},
                          {3, "MMC", "cvMMCQuestion", "mcma", 102},
                          {4, "MC", "cvMCQuestion", "mcma", 102},
                          {5, "RADIO", "cvRadioQuestion", "mcma", 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The chunk is named "RADIO" for every type, so the expected tag can come only from the
        // stored type.
        CDataChunk chunk = ChoiceChunk("RADIO", c.type, "Q");
        CCmsExportChoiceQuestion question;
        ASSERT_EQ(question.ReadChunk(chunk), 0);
        EXPECT_EQ(question.Tag(), c.tag);
        // One character more than the name, for the opening bracket.
        EXPECT_EQ(Cv(question).substr(0, std::string(c.cv).size() + 1), "<" + std::string(c.cv));
        const std::string item = Item(question);
        // Four more characters than the name: two brackets, the carriage return and the line feed.
        // For "mcma" the first 8 characters are compared.
        EXPECT_EQ(item.substr(0, std::string(c.element).size() + 4),
                  "<" + std::string(c.element) + ">\r\n");
        EXPECT_TRUE(Has(item, ExportFormat("<content_type_id><![CDATA[%d]]>", c.contentType)));
        EXPECT_TRUE(Has(item, "\t\t<numanswers><![CDATA[3]]></numanswers>\r\n\t\t<answers>\r\n"));
        // Order counts from 0, so the third of three answers has 2.
        EXPECT_TRUE(Has(item, "\t\t\t\t<order><![CDATA[2]]></order>\r\n"));
        EXPECT_EQ(Has(item, "correct_cb"), c.type != 2);
        EXPECT_TRUE(Has(item, "<num_tries><![CDATA[3]]></num_tries>"));   // retries 2
    }
    // A true/false question's first answer: type 1 and 10 points.
    CCmsExportChoiceQuestion tf;
    ASSERT_EQ(tf.ReadChunk(ChoiceChunk("TF", 1, "T")), 0);
    EXPECT_TRUE(Has(Item(tf), "\t\t\t\t<correct_cb><![CDATA[1]]></correct_cb>\r\n"
                              "\t\t\t\t<order><![CDATA[0]]></order>\r\n"
                              "\t\t\t\t<answer><![CDATA[Paris]]></answer>\r\n"));
    EXPECT_TRUE(Has(Item(tf), "<weighted_value><![CDATA[10]]></weighted_value>"));
}

TEST_F(ExportQuestionTest, ChoiceCountsShuffleHiddenAndFeedback)
{
    CDataChunk chunk = RectOnly("MC");
    // The count says 30 although only the answer at index 4 has a text. All 30 must exist, the
    // blank ones included.
    chunk.SetInt(12003, 30);
    // A flag above 1 shows that shuffle is reduced to 0 or 1. The next setting marks the question
    // hidden, which the platform element expresses the other way round, as display 0.
    chunk.SetInt(12005, 5);
    chunk.SetInt(13018, 1);
    chunk.SetString(12200 + 4, "five");
    CCmsExportChoiceQuestion question;
    ASSERT_EQ(question.ReadChunk(chunk), 0);
    ASSERT_EQ(question.m_answers.size(), 30u);
    EXPECT_EQ(question.m_answers[0]->m_strAnswerText, "");
    EXPECT_EQ(question.m_answers[4]->m_strAnswerText, "five");
    EXPECT_EQ(question.m_answers[0]->m_nObjectDate, 0x69414B40);   // the export clock
    EXPECT_LE(question.m_answers[0]->m_nRandomId, 32767);
    std::string item = Item(question);
    EXPECT_TRUE(Has(item, "<shuffle><![CDATA[1]]></shuffle>"));
    EXPECT_TRUE(Has(item, "<display><![CDATA[0]]></display>"));

    question.m_answers.clear();
    question.m_bRandomized = 0;
    question.m_bHidden = 0;
    item = Item(question);
    // The content body closes straight after the count, which proves that no empty answers element
    // is written.
    EXPECT_TRUE(Has(item, "<numanswers><![CDATA[0]]></numanswers>\r\n\t</content_body>"));
    EXPECT_TRUE(Has(item, "<shuffle><![CDATA[0]]></shuffle>"));
    EXPECT_TRUE(Has(item, "<display><![CDATA[1]]></display>"));

    // A huge answer count is clamped rather than walked, within the 100 variables each kind of
    // an answer's or a row's values has: past them a record would read, and write back over,
    // the question's own settings.
    chunk.SetInt(12003, 0x7FFFFFFF);
    // The name, object id and retries set below are what an unclamped walk would collide with.
    // Answer 808's text would have id 12200 + 808 = 13008, the question name itself.
    chunk.SetInt(12008, 0x7FFFFFFF);
    chunk.SetString(13008, "Capital");
    chunk.SetInt(13002, 1000);
    chunk.SetInt(13013, 2);
    CCmsExportChoiceQuestion huge;
    ASSERT_EQ(huge.ReadChunk(chunk), 0);
    EXPECT_EQ(huge.m_answers.size(), 100u);
    EXPECT_EQ(huge.m_finalActions.size(), 100u);
    CDataChunk back;
    back.SetName("MC");
    // Writing back is the second half of the check: an answer stored past its band would overwrite
    // the settings that are read again below.
    huge.WriteChunk(&back);
    CCmsExportChoiceQuestion again;
    ASSERT_EQ(again.ReadChunk(back), 0);
    EXPECT_EQ(again.m_strQuestionName, "Capital");
    EXPECT_EQ(again.m_nObjectId, 1000);
    EXPECT_EQ(again.m_nRetries, 2);
    EXPECT_EQ(again.m_answers.size(), 100u);
    EXPECT_TRUE(Cv(again) == Cv(huge));   // writing back and reading again change nothing

    // Feedback: "<p></p>" and empty texts give none; a said text is written escaped.
    for (const int asHtml : {0, 1}) {
        g_bExportTextAsHtml = asHtml;
        CCmsExportChoiceQuestion withFeedback;
        ASSERT_EQ(withFeedback.ReadChunk(ChoiceChunk("MC", 0, "Q")), 0);
        // A default action exists but says nothing, so answer 1 must be treated as having no
        // feedback. Testing the pointer alone would not be enough.
        withFeedback.m_answers[1]->m_pFeedback2 = std::make_unique<CCmsExportAction>();
        item = Item(withFeedback);
        EXPECT_EQ(std::count(item.begin(), item.end(), 'f') > 0, true);
        // Equal first and last positions mean the element occurs at most once. The next check
        // finds its text, so it occurs exactly once.
        EXPECT_EQ(item.find("<feedback>"), item.rfind("<feedback>"));   // only answer 0
        EXPECT_TRUE(Has(ParsedText(item, "feedback"), "Right!"));
    }
}

// The tries are the retries the question plays with, plus one: a damaged count is taken within
// the player's range of retries, never past the integers.
TEST_F(ExportQuestionTest, TriesFollowTheRetriesThePlayerAllows)
{
    // Retries are limited to 0 through 10000 before one is added. So 10000 and 10001 both give
    // 10001 tries, INT32_MAX cannot overflow, and negative counts give 1.
    const struct {
        int32_t retries;
        const char* tries;
    } cases[] = {{2, "3"}, {10000, "10001"}, {10001, "10001"}, {0x7FFFFFFF, "10001"},
                 {-1, "1"}, {INT32_MIN, "1"}};
    for (const auto& c : cases) {
        CDataChunk choice = RectOnly("MC");
        choice.SetInt(13013, c.retries);
        CCmsExportChoiceQuestion question;
        ASSERT_EQ(question.ReadChunk(choice), 0);
        EXPECT_EQ(ParsedText(Item(question), "num_tries"), c.tries) << c.retries;
        // Repeated with an essay because the typed questions pass Tries() to the frame in a method
        // of their own.
        CDataChunk typed = RectOnly("ESSAY");
        typed.SetInt(13013, c.retries);
        CCmsExportEssay essay;
        ASSERT_EQ(essay.ReadChunk(typed), 0);
        EXPECT_EQ(ParsedText(Item(essay), "num_tries"), c.tries) << c.retries;
        // The chunk written back keeps the stored count.
        CDataChunk back;
        question.WriteChunk(&back);
        int stored = 0;
        EXPECT_TRUE(back.GetInt(13013, stored));
        // Only the computed tries are limited. The field keeps what was read, so even INT32_MIN
        // survives a round trip.
        EXPECT_EQ(stored, c.retries);
    }
}

TEST_F(ExportQuestionTest, TypedAnswersStopAtTheFirstMissingText)
{
    CDataChunk chunk = RectOnly("FIB");
    chunk.SetString(9100, "a");
    chunk.SetString(9101, "b");
    // Index 2 is left out, so "d" lies behind the gap and is not read.
    chunk.SetString(9103, "d");
    CCmsExportFib fib;
    ASSERT_EQ(fib.ReadChunk(chunk), 0);
    EXPECT_EQ(fib.m_answers.size(), 2u);
    // Fills ids 9100 to 9139. Reading stops after 9131 because of the limit of 32, not for want of
    // texts.
    for (int i = 0; i < 40; ++i) chunk.SetString(9100 + i, "x");
    CCmsExportFib full;
    ASSERT_EQ(full.ReadChunk(chunk), 0);
    EXPECT_EQ(full.m_answers.size(), 32u);
    EXPECT_FALSE(Has(Item(full), "answer_length"));
}

TEST_F(ExportQuestionTest, EssayAcceptedAnswers)
{
    CCmsExportEssay essay;
    ASSERT_EQ(essay.ReadChunk(TypedChunk("ESSAY", true)), 0);
    ASSERT_EQ(essay.m_answers.size(), 3u);
    std::string item = Item(essay);
    // The main answer is the first accepted one. Two of the three answers read are accepted, and
    // their groups keep the order of the record.
    EXPECT_EQ(ParsedText(item, "answer"), "alpha");
    EXPECT_TRUE(Has(item, "<numanswers><![CDATA[2]]></numanswers>"));
    EXPECT_LT(item.find("<group_answer><![CDATA[alpha]]>"), item.find("<group_answer><![CDATA[A]]]]>"));
    EXPECT_TRUE(Has(ParsedText(item, "feedback"), "Well done"));
    EXPECT_TRUE(Has(item, "<answer_length><![CDATA[200]]></answer_length>"));

    // Without points no answer is accepted, although the texts are still there. The element must
    // then hold an empty answer, empty feedback and one blank group to match its count of 1.
    for (auto& answer : essay.m_answers) answer->m_nPoints = 0;
    essay.m_nMaxLength = 0;
    item = Item(essay);
    EXPECT_TRUE(Has(item, "<answer><![CDATA[]]></answer>\r\n\t\t\t\t<feedback><![CDATA[]]></feedback>"));
    EXPECT_TRUE(Has(item, "<numanswers><![CDATA[1]]></numanswers>\r\n"
                          "\t\t\t\t<group_answers>\r\n\t\t\t\t\t<group_answer><![CDATA[]]></group_answer>\r\n"
                          "\t\t\t\t</group_answers>\r\n\t\t\t</answer_group>"));
    EXPECT_FALSE(Has(item, "answer_length"));
    EXPECT_EQ(essay.m_bTrackScore, 0);
}

// A wrong answer that costs points (the "DefaultIncorrectScore" setting gives every new wrong
// answer its penalty) is one the learner must not get credit for on the platform either.
TEST_F(ExportQuestionTest, TypedWrongAnswersWithPointsAreNotAccepted)
{
    CDataChunk chunk = RectOnly("FIB");
    // The first six numbers are the id bases of text, points, type, date, random id and feedback2.
    // After them come the index, text, points, type and feedback.
    SetAnswer(chunk, 9100, 9200, 9700, 9800, 9900, 9500, 0, "*", 0, ANSWER_INCORRECT, "");
    SetAnswer(chunk, 9100, 9200, 9700, 9800, 9900, 9500, 1, "RED", -2, ANSWER_INCORRECT, "No");
    SetAnswer(chunk, 9100, 9200, 9700, 9800, 9900, 9500, 2, "BLUE", 4, ANSWER_CORRECT, "Yes");
    // Positive points on a wrong answer: only the type check can reject this one, as its points
    // and text would both pass.
    SetAnswer(chunk, 9100, 9200, 9700, 9800, 9900, 9500, 3, "PINK", 1, ANSWER_INCORRECT, "");
    CCmsExportFib fib;
    ASSERT_EQ(fib.ReadChunk(chunk), 0);
    const std::string item = Item(fib);
    // The accepted answer sits at index 2, so the main answer and feedback must come from the
    // first accepted entry and not from the first stored one.
    EXPECT_EQ(ParsedText(item, "answer"), "BLUE");
    EXPECT_TRUE(Has(ParsedText(item, "feedback"), "Yes")) << item;
    EXPECT_TRUE(Has(item, "<numanswers><![CDATA[1]]></numanswers>"));
    EXPECT_FALSE(Has(item, "RED"));
    EXPECT_FALSE(Has(item, "PINK"));
}

TEST_F(ExportQuestionTest, MatchingPairs)
{
    CDataChunk chunk = RectOnly("MATCH");
    // All 30 pairs are complete, so the result of 24 comes from the limit and not from an empty
    // text.
    chunk.SetInt(203002, 30);
    chunk.SetInt(13013, 3);
    for (int i = 0; i < 30; ++i) {
        chunk.SetString(203200 + i, "L" + std::to_string(i));
        chunk.SetString(203300 + i, "R" + std::to_string(i));
        chunk.SetInt(204200 + i, i);
    }
    CCmsExportMatching matching;
    ASSERT_EQ(matching.ReadChunk(chunk), 0);
    EXPECT_EQ(matching.m_pairs.size(), 24u);
    // The chunk stores 3 retries, yet matching offers a single try.
    EXPECT_TRUE(Has(Item(matching), "<num_tries><![CDATA[1]]></num_tries>"));

    // Blanking the right text of pair 2 leaves pairs 0 and 1. The complete pairs behind it are not
    // picked up.
    chunk.SetString(203300 + 2, "");
    CCmsExportMatching cut;
    ASSERT_EQ(cut.ReadChunk(chunk), 0);
    ASSERT_EQ(cut.m_pairs.size(), 2u);
    // Appended in memory at index 2, so it must appear as number 3 in the items, answers and
    // matches, with its points on the match.
    cut.m_pairs.emplace_back(CCmsExportMatching::Pair{"L", std::make_unique<CCmsExportAnswer>()});
    cut.m_pairs[2].right->m_strAnswerText = "R";
    cut.m_pairs[2].right->m_nPoints = 7;
    const std::string item = Item(cut);
    for (const char* count : {"numitems", "numanswers", "nummatches"})
        EXPECT_TRUE(Has(item, ExportFormat("<%s><![CDATA[3]]></%s>", count, count)));
    EXPECT_TRUE(Has(item, "\t\t<match>\r\n\t\t\t<item_number_match><![CDATA[3]]></item_number_match>\r\n"
                          "\t\t\t<answer_number_match><![CDATA[3]]></answer_number_match>\r\n"
                          "\t\t\t<weighted_value><![CDATA[7]]></weighted_value>\r\n"));

    // A matching question without pairs still writes its three lists as empty elements, whereas a
    // choice question omits its answers.
    CCmsExportMatching none;
    EXPECT_TRUE(Has(Item(none), "<numitems><![CDATA[0]]></numitems>"));
    EXPECT_TRUE(Has(Item(none), "\t\t<items>\r\n\t\t</items>\r\n\t\t<answers>\r\n\t\t</answers>\r\n"
                                "\t\t<matches>\r\n\t\t</matches>\r\n"));

    // Both flags are 0 by default, so setting them to 1 shows that they really pass through the
    // chunk.
    cut.m_bRandomize = 1;
    cut.m_bBlackLinesOnly = 1;
    CDataChunk back;
    back.SetName("MATCH");
    ASSERT_EQ(cut.WriteChunk(&back), 0);
    CCmsExportMatching again;
    ASSERT_EQ(again.ReadChunk(back), 0);
    EXPECT_EQ(again.m_bRandomize, 1);
    EXPECT_EQ(again.m_bBlackLinesOnly, 1);
    EXPECT_EQ(Cv(again), Cv(cut));
}

// A write that fails stops the element and reports 256.
TEST_F(ExportQuestionTest, FailedWritesAreReported)
{
    CCmsExportChoiceQuestion question;
    ASSERT_EQ(question.ReadChunk(ChoiceChunk("MC", 0, "Q")), 0);
    // The full sizes are measured first so that each limit falls short of them. With 2000
    // characters, 0.999 gives 1998, which cuts the closing line.
    const size_t cvSize = Cv(question).size();
    const size_t itemSize = Item(question).size();
    // The limits hit the very first write, nested content and the end, so a failure must reach the
    // caller from any depth of either writer.
    for (const double part : {0.0, 0.3, 0.7, 0.999}) {
        CExportStringOutput cv;
        cv.FailAfter(static_cast<size_t>(part * static_cast<double>(cvSize)));
        EXPECT_EQ(question.WriteCvElement(cv, 0), kExportWriteFailed);
        CExportStringOutput item;
        item.FailAfter(static_cast<size_t>(part * static_cast<double>(itemSize)));
        EXPECT_EQ(question.WritePlatformElement(item, "G", 1, 0), kExportWriteFailed);
    }
}

}  // namespace
