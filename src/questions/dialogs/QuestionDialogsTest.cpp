// The question editors without windows: what the pages enable, the rows of score-dependent
// actions, the answer lists of the choice, matching and typed-answer editors with their refusals,
// and the drag-and-drop layout.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/MessageSink.h"
#include "platform/Window.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"
#include "questions/dialogs/DragAndDropManager.h"
#include "questions/dialogs/ListQuestionModel.h"
#include "questions/dialogs/MatchingEditModel.h"
#include "questions/dialogs/MultipleChoiceModel.h"
#include "questions/dialogs/QuestionPages.h"
#include "questions/dialogs/TypedOptionsModel.h"

using namespace questid;

namespace {

// An action code whose catalogue name differs from an empty action's.
constexpr int kSomeCode = 1;

// Reads the expected text from the action catalogue itself, so the tests compare two look-ups of
// one code and need no copy of the catalogue's wording.
std::string NameOfCode(int code)
{
    CAction action;
    action.m_nCode = code;
    return action.GetFunctionName();
}

// An editor that sets the action's code and, for the Advanced page, a percentage.
QuestionActionEditor EditorSetting(int code, double percentage, int result = IDOK)
{
    // The lambda captures by value, because the page calls it after this function has returned. It
    // writes the code and the percentage before handing back the result, even for IDCANCEL. That
    // is how the tests tell a page that ignores the result from one that drops a cancelled change.
    return [=](CAction& action, ActionEditUse, double* value) {
        action.m_nCode = code;
        // A null pointer means that the caller asks for no percentage, so only the action's code
        // is set.
        if (value)
            *value = percentage;
        return result;
    };
}

// A profile value for the life of a test.
class ProfileValue {
public:
    // In the tests below the value 1 under "Confirmations" switches a question to the user off.
    // The object must be built before the call that would ask.
    ProfileValue(const char* section, const char* key, int value) : m_section(section), m_key(key)
    {
        WriteProfileInt(section, key, value);
    }
    // Writes 0 and not the value found at construction. An earlier setting of the same key is
    // therefore lost, and two objects for one key must not overlap, since the first to go resets
    // it for both.
    ~ProfileValue() { WriteProfileInt(m_section, m_key, 0); }

private:
    // Own copies of the names, because the destructor needs them again when the constructor's
    // pointers may no longer be valid.
    std::string m_section;
    std::string m_key;
};

// Each value is derived from the answer's index, so a record that lands in the wrong slot shows at
// once: answer 2 has the text "Answer 2", 2 points and jump code 102. Only answer 0 is correct.
// The index is not checked, so the count must fit the answers array; the tests go up to 24.
CChoiceQuestionData ChoiceWith(int type, int answers)
{
    CChoiceQuestionData data;
    data.type = type;
    data.answerCount = answers;
    for (int i = 0; i < answers; ++i) {
        CAnswerData& a = data.answers[static_cast<size_t>(i)];
        a.answerText = "Answer " + std::to_string(i);
        a.points = i;
        a.answerType = i == 0 ? ANSWER_CORRECT : ANSWER_INCORRECT;
        a.jump.m_nCode = 100 + i;
    }
    return data;
}

} // namespace

// ---- the pages

TEST(QuestionPages, ScoringEnablingRulesByQuestionKind)
{
    // A row names only the controls whose state matters for that kind. A control missing from both
    // lists is not checked, so a new rule needs its id added here before the test can notice it.
    struct Case {
        int type;
        int typed;
        int lockHideOk;
        std::vector<int> disabled;
        std::vector<int> enabled;
    };
    // Rows are best read in pairs. Types 0 and 7 both lose Hide OK and keep kIncorrect, while
    // types 2 and 4 both lose the answer type buttons and keep Randomize. Type 3 is the one row
    // that takes the credit choices away, and it keeps Hide OK.
    const Case cases[] = {
        {2, 0, 0, {kIncorrect, kCorrect, kLink, kHideOk}, {kRandomize, kNoCredit}},
        {-1, 1, 0, {kIncorrect, kCorrect, kLink, kRandomize}, {kHideOk}},
        {0, 0, 0, {kHideOk}, {kIncorrect, kCorrect}},
        {7, 0, 0, {kHideOk}, {kIncorrect}},
        {3, 0, 0, {kNoCredit, kFullCredit, kHalfLess, kThirdLess, kQuarterLess, kFifthLess}, {kHideOk}},
        {4, 1, 0, {kIncorrect, kCorrect, kHideOk}, {kRandomize}},
        {5, 0, 0, {}, {kHideOk}},
        // The lock comes after the rules: a radio question's Hide OK stays disabled.
        {5, 0, 1, {kHideOk}, {}},
    };
    for (const Case& c : cases) {
        // A fresh page for each row, so that no control state is carried over from the previous
        // kind. The three flags have to be set before Init, which derives the control states from
        // them.
        QuestScoringPage page;
        page.m_nQuestionType = c.type;
        page.m_bTypedAnswer = c.typed;
        page.m_bLockHideOk = c.lockHideOk;
        page.Init();
        for (const int id : c.disabled)
            EXPECT_FALSE(page.Controls().IsEnabled(id)) << "type " << c.type << " id " << id;
        for (const int id : c.enabled)
            EXPECT_TRUE(page.Controls().IsEnabled(id)) << "type " << c.type << " id " << id;
    }
}

// Init changes data here and not only controls: the answer comes in as incorrect and is correct
// afterwards, without any click.
TEST(QuestionPages, TypedAnswerShowsCorrectSelectedAndRetriesCanBeHidden)
{
    QuestScoringPage page;
    page.m_answer.answerType = ANSWER_INCORRECT;
    page.m_bTypedAnswer = 1;
    page.m_bShowRetries = 0;
    page.Init();
    EXPECT_EQ(page.m_answer.answerType, ANSWER_CORRECT);
    for (const int id : {kRetries, kNoCredit, kFifthLess, kRetryFormulaGroup, kRetriesGroup})
        EXPECT_FALSE(page.Controls().IsShown(id)) << id;
    // The character limit stays hidden on a plain typed-answer page; the essay editor further down
    // is where it is expected to show.
    EXPECT_FALSE(page.Controls().IsShown(kCharLimit));
    EXPECT_FALSE(page.Controls().IsShown(kLink));
}

TEST(QuestionPages, ChoosingAnAnswerTypePutsTheDefaultScoreAndNotifiesOnce)
{
    // The default score is a global shared with other tests, so it is saved here and put back
    // below. A failed EXPECT does not leave the function, so the restoring line is still reached.
    const int before = g_ScoringDefaultCorrectScore;
    g_ScoringDefaultCorrectScore = 5;
    QuestScoringPage page;
    page.m_nQuestionType = 0;
    page.m_nNotifyId = kModified;
    std::vector<int> notified;
    page.m_notify = [&](int id) { notified.push_back(id); };
    page.Init();
    // Choosing a type changes both the type and the points, yet one notification is expected for
    // the two changes. Type 1 takes the default score of 5, type 2 gives 0.
    page.ChooseAnswerType(1);
    EXPECT_EQ(page.m_answer.points, 5);
    EXPECT_EQ(page.m_answer.answerType, 1);
    EXPECT_EQ(notified, std::vector<int>{kModified});
    page.ChooseAnswerType(2);
    EXPECT_EQ(page.m_answer.points, 0);
    g_ScoringDefaultCorrectScore = before;

    // Leaving the points edit notifies only after typing, and only once.
    notified.clear();
    page.OnPointsLostFocus();
    EXPECT_TRUE(notified.empty());
    page.OnPointsTyped();
    page.OnPointsLostFocus();
    page.OnPointsLostFocus();
    EXPECT_EQ(notified.size(), 1u);
}

TEST(QuestionPages, WindowPageRules)
{
    QuestWindowPage page;
    // The all-ones value stands for "system colour", and Init turns it into the check box. RGB()
    // leaves the top byte zero, so no colour built with it can equal this marker.
    page.m_crBack = static_cast<COLORREF>(-1);
    page.m_crText = RGB(255, 0, 0);
    page.Init();
    EXPECT_EQ(page.m_bUseSystemColor, 1);
    EXPECT_FALSE(page.Controls().IsEnabled(kSelectColor));
    EXPECT_FALSE(page.Controls().IsEnabled(kPassword));
    EXPECT_TRUE(page.Controls().IsEnabled(kHidden));
    EXPECT_FALSE(page.Controls().IsEnabled(kRevealAnswer));
    EXPECT_FALSE(page.Controls().IsEnabled(kBlackLines));
    EXPECT_FALSE(page.Controls().IsEnabled(kBrowseFont));
    EXPECT_EQ(page.m_crText, 0u) << "no custom font: the text colour is dropped";

    // The test plays the window's part: it sets the member as a click would leave it and then
    // calls the handler, which works from that member. The other order would make the handler see
    // the old state.
    page.m_bUseSystemColor = 0;
    page.OnUseSystemColor();
    EXPECT_TRUE(page.Controls().IsEnabled(kSelectColor));
    page.ChooseBackColor(RGB(1, 2, 3));
    page.m_bUseSystemColor = 1;
    page.OnUseSystemColor();
    // Switching the system colour on again discards the chosen RGB(1, 2, 3) and puts the marker
    // back, so the choice is not remembered for a later switch.
    EXPECT_EQ(page.m_crBack, static_cast<COLORREF>(-1));
    page.m_bUseCustomFont = 1;
    page.OnUseCustomFont();
    EXPECT_TRUE(page.Controls().IsEnabled(kBrowseFont));

    // The typed-answer case turns two rules round: Password is enabled and Hidden is not. With the
    // system colour not allowed as a choice, its box is locked but ends up checked, even though a
    // real background colour, RGB(9, 9, 9), was handed in.
    QuestWindowPage typed;
    typed.m_bTypedAnswer = 1;
    typed.m_bAllowParsing = 0;
    typed.m_bAllowSystemColor = 0;
    typed.m_crBack = RGB(9, 9, 9);
    typed.Init();
    EXPECT_TRUE(typed.Controls().IsEnabled(kPassword));
    EXPECT_FALSE(typed.Controls().IsEnabled(kHidden));
    EXPECT_FALSE(typed.Controls().IsEnabled(kParseNormal));
    EXPECT_FALSE(typed.Controls().IsEnabled(kUseSystemColor));
    EXPECT_EQ(typed.m_bUseSystemColor, 1);
}

TEST(QuestionPages, ReportPageWithoutDocumentAndItsPlaceholder)
{
    platform::ScopedMessageRecorder messages;
    QuestReportPage page;
    page.Init();
    EXPECT_TRUE(page.m_categories.empty());
    // Without a document the page and the number keep their fallback of -1, and the name is built
    // from these instead of being left empty.
    EXPECT_EQ(page.m_strName, "Unknown Type, Page: -1,  #: -1");
    EXPECT_FALSE(page.Controls().IsShown(kCategory));
    page.EditCategories();
    // ASSERT and not EXPECT, because Last() on the next line is only meaningful when a message was
    // recorded.
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 101001u);
}

TEST(QuestionPages, FeedbackAndJumpConfigureEditInPlace)
{
    QuestFeedbackPage feedback;
    // The editor reports IDCANCEL but has already written into the action it was given. The change
    // stays, unlike on the Advanced page, where a cancelled editor leaves the row alone.
    feedback.m_editAction = EditorSetting(kSomeCode, 0, IDCANCEL);
    feedback.Configure(2);
    EXPECT_EQ(feedback.m_feedback2.m_nCode, kSomeCode) << "the editor's result is ignored";
    EXPECT_EQ(feedback.m_strFeedback2, NameOfCode(kSomeCode));
    // Only slot 2 was configured; slot 1 must still show the name of an empty action.
    EXPECT_EQ(feedback.m_strFeedback1, CAction().GetFunctionName());

    QuestJumpPage jump;
    jump.m_editAction = EditorSetting(kSomeCode, 0);
    jump.Configure();
    EXPECT_EQ(jump.m_strJump, NameOfCode(kSomeCode));
    EXPECT_TRUE(jump.m_strJump2.empty());
}

// ---- Advanced

TEST(QuestionAdvancedPage, RowsStayInDescendingOrder)
{
    QuestAdvancedPage page;
    page.Init();
    // The order 50, 80, 20 makes New place one row in front of the existing ones and one behind
    // them, so appending alone would fail.
    for (const double percentage : {50.0, 80.0, 20.0}) {
        page.m_editAction = EditorSetting(kSomeCode, percentage);
        page.New();
    }
    const auto lines = page.ListLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0][0], "80.000000");
    EXPECT_EQ(lines[1][0], "50.000000");
    EXPECT_EQ(lines[2][0], "20.000000");
    EXPECT_EQ(lines[0][1], NameOfCode(kSomeCode));

    // Edit takes the new percentage and sorts again; a cancelled editor changes nothing.
    page.m_editAction = EditorSetting(kSomeCode, 90.0, IDCANCEL);
    // Row 2 holds 20 at this point. The cancelled edit leaves it there; the confirmed one raises
    // it to 90, and sorting moves it to row 0, which gives 90, 80, 50.
    page.Edit(2);
    EXPECT_DOUBLE_EQ(page.m_rows[2].percentage, 20.0);
    page.m_editAction = EditorSetting(kSomeCode, 90.0);
    page.Edit(2);
    EXPECT_DOUBLE_EQ(page.m_rows[0].percentage, 90.0);
    // Neither -1 (no selection) nor 7 (past the three rows) may reach the editor's result: such a
    // call is ignored and adds no row.
    page.Edit(-1);
    page.Edit(7);
    EXPECT_EQ(page.m_nRows, 3);

    // Equal percentages keep their order.
    page.m_rows[1].feedback1.m_nCode = 11;
    page.m_rows[2].feedback1.m_nCode = 12;
    // Both rows drop to 40 below the 90 in row 0. The codes 11 and 12 mark which is which, so a
    // sort that exchanged equal rows would be noticed. SortRows is called by hand because the rows
    // were changed directly and not through Edit.
    page.m_rows[1].percentage = page.m_rows[2].percentage = 40.0;
    page.SortRows();
    EXPECT_EQ(page.m_rows[1].feedback1.m_nCode, 11);

    // Removes the row marked 11; the row marked 12 closes the gap and moves from index 2 to 1.
    page.Delete(1);
    EXPECT_EQ(page.m_nRows, 2);
    EXPECT_EQ(page.m_rows[1].feedback1.m_nCode, 12);
}

TEST(QuestionAdvancedPage, NewFillsTheShownSlotAndRefusesA25thRow)
{
    platform::ScopedMessageRecorder messages;
    QuestAdvancedPage page;
    page.Init();
    // The shown slot decides which action New fills. Slot 2 is the jump, so both feedback actions
    // of the new row must keep an empty action's code. The call has to come before New.
    page.ShowAction(2);
    page.m_editAction = EditorSetting(kSomeCode, 30.0);
    page.New();
    ASSERT_EQ(page.m_nRows, 1);
    EXPECT_EQ(page.m_rows[0].jump.m_nCode, kSomeCode);
    EXPECT_EQ(page.m_rows[0].feedback1.m_nCode, CAction().m_nCode);
    EXPECT_EQ(page.m_rows[0].feedback2.m_nCode, CAction().m_nCode);

    page.m_editAction = EditorSetting(kSomeCode, 10.0, IDCANCEL);
    page.New();
    EXPECT_EQ(page.m_nRows, 1);

    page.m_editAction = EditorSetting(kSomeCode, 10.0);
    // Starts at 1 because one row already exists: 23 more calls reach exactly 24. No message may
    // appear up to here, only with the next New.
    for (int i = 1; i < kMaxAdvancedRows; ++i)
        page.New();
    EXPECT_EQ(page.m_nRows, 24);
    EXPECT_EQ(messages.Count(), 0u);
    page.New();
    EXPECT_EQ(page.m_nRows, 24);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 89010u);
    EXPECT_EQ(messages.Last().text, "Sorry. Only 24 different advanced actions allowed.");

    QuestAdvancedPage single;
    single.Init();
    single.m_editAction = EditorSetting(kSomeCode, 10.0);
    single.New();
    // Deleting the only row is the edge case in which nothing is left to move up.
    single.Delete(0);
    EXPECT_EQ(single.m_nRows, 0);
    EXPECT_TRUE(single.ListLines().empty());
}

// ---- the choice question editor

TEST(MultipleChoiceEditor, CaptionsAndTrueFalseWithoutAddAndDelete)
{
    // Type 9 has no caption of its own and falls back to "MC", the same text as types 0 and 4.
    const std::pair<int, const char*> captions[] = {{0, "MC"}, {1, "T/F"}, {2, "Ordered"}, {3, "MMC"},
                                                    {4, "MC"}, {5, "Radio"}, {9, "MC"}};
    for (const auto& [type, caption] : captions) {
        MultipleChoiceModel model;
        model.SetQuestion(ChoiceWith(type, 2), 0);
        EXPECT_EQ(model.Caption(), caption);
        EXPECT_EQ(model.OffersAddAndDelete(), type != 1);
    }
    // The true/false texts can still be edited in place.
    MultipleChoiceModel model;
    model.SetQuestion(ChoiceWith(1, 2), 0);
    model.Init();
    model.m_list.selected = 1;
    const std::string text = "False!";
    model.OnEndLabelEdit(1, &text);
    model.OnOK();
    EXPECT_EQ(model.m_data.answers[1].answerText, "False!");
}

TEST(MultipleChoiceEditor, ListColumnsAndPagesFollowTheCurrentAnswer)
{
    MultipleChoiceModel model;
    CChoiceQuestionData data = ChoiceWith(0, 4);
    data.columns = 6;
    model.SetQuestion(data, 2);
    model.Init();
    ASSERT_EQ(model.m_list.Count(), 4);
    EXPECT_EQ(model.m_list.selected, 2);
    // The three cells are the text, the answer type and the points written as a string. The points
    // equal the index in this sample, so row 3 ends in "3".
    EXPECT_EQ(model.m_list.rows[0], (std::vector<std::string>{"Answer 0", "Correct", "0"}));
    EXPECT_EQ(model.m_list.rows[3], (std::vector<std::string>{"Answer 3", "Incorrect", "3"}));
    EXPECT_EQ(model.m_scoring.m_answer.answerText, "Answer 2");
    EXPECT_EQ(model.m_jump.m_jump.m_nCode, 102);
    EXPECT_TRUE(model.m_scoring.Controls().IsEnabled(kIncorrect));
    EXPECT_FALSE(model.m_style.Controls().IsEnabled(kParseNormal));
    EXPECT_TRUE(model.m_style.Controls().IsEnabled(kRevealAnswer));

    // The scoring page's change reaches the list through 1029.
    model.m_scoring.m_answer.points = 42;
    // Setting the member alone tells the page nothing; typing and then leaving the field sends the
    // notification. As m_postModified is not set, the model handles it at once and the list cell
    // can be checked right away.
    model.m_scoring.OnPointsTyped();
    model.m_scoring.OnPointsLostFocus();
    EXPECT_EQ(model.m_list.Cell(2, 2), "42");

    // A click moves the pages to the other answer and keeps the first one's edits.
    model.m_list.selected = 1;
    // The list's selection must be set first, because the handler takes the new row from it. It
    // stores answer 2 before it loads answer 1; in the reverse order the 42 points would be lost.
    model.OnSelectAnswer();
    EXPECT_EQ(model.m_nCurAnswer, 1);
    EXPECT_EQ(model.m_jump.m_jump.m_nCode, 101);
    EXPECT_EQ(model.m_data.answers[2].points, 42);

    model.OnOK();
    EXPECT_EQ(model.m_data.columns, 4) << "6 columns over 4 answers store 4";
    EXPECT_EQ(model.m_data.answers[2].points, 42);
}

TEST(MultipleChoiceEditor, AddingAnswers)
{
    platform::ScopedMessageRecorder messages;
    MultipleChoiceModel ordered;
    ordered.SetQuestion(ChoiceWith(2, 3), 0);
    ordered.Init();
    // The sample marks answers 1 and 2 as incorrect, so this "Correct" comes from the question's
    // kind and not from the stored type.
    EXPECT_EQ(ordered.m_list.Cell(1, 1), "Correct") << "an ordered question lists every answer as correct";
    // The new answer goes behind the last one, so its index equals the old count, 3. It also
    // becomes the current answer, and the pages must show it at once, or later edits there would
    // go to the previous answer.
    const int row = ordered.OnAddAnswer();
    ASSERT_EQ(row, 3);
    EXPECT_EQ(ordered.m_list.editing, 3);
    EXPECT_EQ(ordered.m_list.selected, 3);
    EXPECT_EQ(ordered.m_data.answerCount, 4);
    EXPECT_EQ(ordered.m_data.answers[3].answerText, "[New]");
    EXPECT_EQ(ordered.m_data.answers[3].answerType, ANSWER_CORRECT);
    EXPECT_EQ(ordered.m_data.answers[3].points, 1);
    EXPECT_EQ(ordered.m_nCurAnswer, 3);
    EXPECT_EQ(ordered.m_scoring.m_answer.answerText, "[New]");

    MultipleChoiceModel full;
    full.SetQuestion(ChoiceWith(0, 24), 0);
    full.Init();
    EXPECT_EQ(full.OnAddAnswer(), -1);
    EXPECT_EQ(full.m_data.answerCount, 24);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 92004u);
    EXPECT_EQ(messages.Last().text, "No More Answers Available");
}

TEST(MultipleChoiceEditor, DeletingAnswers)
{
    platform::ScopedMessageRecorder messages;
    MultipleChoiceModel model;
    // The current answer is 2 and the deleted one is 1. This tests that the current index moves
    // along when an earlier slot disappears: 2 becomes 1, with the same record behind it.
    model.SetQuestion(ChoiceWith(0, 3), 2);
    model.Init();
    model.m_list.selected = 1;
    // The answer must be queued before the call that asks, since the handler asks and acts within
    // one call.
    messages.QueueAnswer(IDCANCEL);
    model.OnDeleteAnswer();
    EXPECT_EQ(model.m_data.answerCount, 3);
    messages.QueueAnswer(IDOK);
    model.OnDeleteAnswer();
    ASSERT_EQ(model.m_data.answerCount, 2);
    EXPECT_EQ(model.m_data.answers[0].answerText, "Answer 0");
    EXPECT_EQ(model.m_data.answers[1].answerText, "Answer 2");
    EXPECT_EQ(model.m_data.answers[1].jump.m_nCode, 102);
    // The slot freed at the end is cleared, so the old last answer does not remain as a second
    // copy behind the count.
    EXPECT_EQ(model.m_data.answers[2].answerText, "");
    EXPECT_EQ(model.m_nCurAnswer, 1) << "the current answer moved with its slot";
    EXPECT_EQ(model.m_jump.m_jump.m_nCode, 102);
    ASSERT_GE(messages.Count(), 2u);
    EXPECT_EQ(messages.Last().text, "Confirm Deletion of Answer.");
    EXPECT_TRUE(messages.Last().confirmation);

    // Each refusal has its own message: 92002 without a selection and, below, 92003 for the last
    // remaining answer. A choice question therefore keeps at least one answer.
    model.m_list.selected = -1;
    model.OnDeleteAnswer();
    EXPECT_EQ(messages.Last().id, 92002u);

    MultipleChoiceModel single;
    single.SetQuestion(ChoiceWith(0, 1), 0);
    single.Init();
    single.m_list.selected = 0;
    single.OnDeleteAnswer();
    EXPECT_EQ(messages.Last().id, 92003u);
    EXPECT_EQ(single.m_data.answerCount, 1);

    // With the confirmation switched off the answer goes at once.
    ProfileValue off("Confirmations", "MCItemDelete", 1);
    // The count is taken just before the call, so an equal count afterwards proves that no
    // question was shown.
    const size_t shown = messages.Count();
    model.m_list.selected = 0;
    model.OnDeleteAnswer();
    EXPECT_EQ(model.m_data.answerCount, 1);
    EXPECT_EQ(messages.Count(), shown);
}

TEST(MultipleChoiceEditor, PointsCellsAndEditingAndTakingBack)
{
    platform::ScopedMessageRecorder messages;
    MultipleChoiceModel model;
    CChoiceQuestionData original = ChoiceWith(0, 3);
    original.advancedCount = 1;
    original.advanced[0].percentage = 75.0;
    model.SetQuestion(original, 0);
    model.Init();
    EXPECT_EQ(model.m_advancedPage.m_nRows, 1);
    // OnOK reads the points back from the list's third column. Text that is not a number counts as
    // 0, so "lots" replaces the 2 points of answer 2, while "7" is taken as it is. Both rows lie
    // outside the current answer 0.
    model.m_list.SetCell(2, 2, "lots");
    model.m_list.SetCell(1, 2, "7");
    model.m_list.selected = -1;
    EXPECT_EQ(model.OnEditAnswer(), -1);
    EXPECT_EQ(messages.Last().id, 92001u);
    EXPECT_EQ(messages.Last().text, "Nothing selected.");
    // The page works on its own rows; the model's count follows only when OnOK collects the pages.
    model.m_advancedPage.Delete(0);
    model.OnOK();
    EXPECT_EQ(model.m_data.answers[2].points, 0);
    EXPECT_EQ(model.m_data.answers[1].points, 7);
    EXPECT_EQ(model.m_nAdvancedCount, 0);

    // Only TakeBack changes the question: a cancelled editor leaves it as it was.
    EXPECT_EQ(original.answers[2].points, 2);
    EXPECT_EQ(original.advancedCount, 1);
    CChoiceQuestionData taken = original;
    // The edition is set only in the target. It must survive TakeBack, which shows that fields the
    // editor does not handle remain the caller's.
    taken.edition = 7;
    model.TakeBack(taken);
    EXPECT_EQ(taken.answers[2].points, 0);
    EXPECT_EQ(taken.advancedCount, 0);
    EXPECT_EQ(taken.edition, 7);
}

TEST(MultipleChoiceEditor, DeletingTheQuestionAsksUnderItsKey)
{
    platform::ScopedMessageRecorder messages;
    MultipleChoiceModel model;
    model.SetQuestion(ChoiceWith(0, 2), 0);
    model.Init();
    messages.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(model.OnDeleteQuestion());
    EXPECT_EQ(model.m_bDeleteQuestion, 0);
        EXPECT_EQ(messages.Last().text, "Confirm Deletion of Question.");
    // This key is separate from the one for deleting an answer, so each confirmation can be
    // switched off by itself. The question is then marked as deleted without asking.
    ProfileValue off("Confirmations", "DeleteMCQuestion", 1);
    const size_t shown = messages.Count();
    EXPECT_TRUE(model.OnDeleteQuestion());
    EXPECT_EQ(model.m_bDeleteQuestion, 1);
    EXPECT_EQ(messages.Count(), shown);
}

// ---- the matching question editor

namespace {

// Sets no texts: the tests rely on the default ones of new data, such as "Question Two". Points
// and feedback codes follow the index, so pair 2 has 12 points and code 202. Every pair starts
// with correct set to 1, which makes a newly added pair, expected at 0, stand out.
CMatchingQuestionData MatchingWith(int pairs)
{
    CMatchingQuestionData data;
    data.pairCount = pairs;
    for (int i = 0; i < pairs; ++i) {
        data.rightItems[static_cast<size_t>(i)].points = 10 + i;
        data.rightItems[static_cast<size_t>(i)].feedback1.m_nCode = 200 + i;
        data.correct[static_cast<size_t>(i)] = 1;
    }
    return data;
}

// Fills both texts even when the result is IDCANCEL, so a model that failed to check the result
// would add the pair and be caught.
PairEditor PairTexts(const std::string& question, const std::string& answer, int result = IDOK)
{
    return [=](std::string& q, std::string& a) {
        q = question;
        a = answer;
        return result;
    };
}

} // namespace

TEST(MatchingEditor, OpensOnPairZeroWithItsPages)
{
    MatchingEditModel model;
    model.SetQuestion(MatchingWith(3));
    model.Init();
    ASSERT_EQ(model.m_list.Count(), 3);
    // The texts are the data's defaults, and the last cell holds the right item's points, 10 + 1 =
    // 11.
    EXPECT_EQ(model.m_list.rows[1], (std::vector<std::string>{"Question Two", "Answer Two", "11"}));
    EXPECT_EQ(model.m_list.selected, 0);
    EXPECT_EQ(model.m_scoring.m_answer.points, 10);
    EXPECT_FALSE(model.m_scoring.Controls().IsEnabled(kCorrect));
    EXPECT_FALSE(model.m_scoring.Controls().IsShown(kRetries));
    EXPECT_FALSE(model.m_style.Controls().IsEnabled(kHidden));
    EXPECT_FALSE(model.m_style.Controls().IsEnabled(kPassword));
    EXPECT_FALSE(model.m_style.Controls().IsEnabled(kUseSystemColor));
    EXPECT_TRUE(model.m_style.Controls().IsEnabled(kBlackLines));
    EXPECT_EQ(model.m_style.m_bUseSystemColor, 1);
    EXPECT_TRUE(model.CanAdd());
}

TEST(MatchingEditor, TwelvePairsDisableAddAndAThirteenthIsRefused)
{
    platform::ScopedMessageRecorder messages;
    MatchingEditModel model;
    // One pair below the limit, so a single Add reaches 12 and shows the button's state changing.
    model.SetQuestion(MatchingWith(11));
    model.Init();
    model.m_editPair = PairTexts("Q", "A");
    model.OnAddPair();
    EXPECT_EQ(model.PairCount(), 12);
    EXPECT_FALSE(model.CanAdd());
    bool asked = false;
    // Notes whether the pair dialog was opened at all. The limit has to be checked before it, or
    // the user would type a pair that is then refused.
    model.m_editPair = [&](std::string&, std::string&) {
        asked = true;
        return IDOK;
    };
    model.OnAddPair();
    EXPECT_FALSE(asked);
    EXPECT_EQ(model.PairCount(), 12);
    EXPECT_EQ(messages.Count(), 0u) << "refused silently";

    model.m_list.selected = 3;
    // Deleting a pair is a yes/no question, whereas deleting a choice answer is confirmed with
    // IDOK.
    messages.QueueAnswer(IDYES);
    model.OnDeletePair();
    EXPECT_EQ(model.PairCount(), 11);
    EXPECT_TRUE(model.CanAdd());
    EXPECT_EQ(messages.Last().id, 109001u);
}

TEST(MatchingEditor, APairAddedBehindRowOneTakesIndexTwo)
{
    MatchingEditModel model;
    model.SetQuestion(MatchingWith(3));
    model.Init();
    model.m_list.selected = 1;
    model.OnSelectPair();
    model.m_editPair = PairTexts("New Q", "New A");
    // The new pair goes behind the selected row: 1 + 1 = 2. The former pair 2 moves to index 3 as
    // a whole, with its 12 points, code 202 and its correct entry, and the new pair becomes the
    // current one.
    model.OnAddPair();
    ASSERT_EQ(model.PairCount(), 4);
    EXPECT_EQ(model.m_data.leftItems[2].answerText, "New Q");
    EXPECT_EQ(model.m_data.rightItems[2].answerText, "New A");
    EXPECT_EQ(model.m_data.correct[2], 0);
    EXPECT_EQ(model.m_data.rightItems[3].answerText, "Answer Three");
    EXPECT_EQ(model.m_data.rightItems[3].points, 12);
    EXPECT_EQ(model.m_data.rightItems[3].feedback1.m_nCode, 202);
    EXPECT_EQ(model.m_data.correct[3], 1);
    EXPECT_EQ(model.m_list.Cell(2, 0), "New Q");
    EXPECT_EQ(model.m_list.Cell(3, 1), "Answer Three");
    EXPECT_EQ(model.m_nCurPair, 2);

    // A cancelled pair dialog adds nothing.
    model.m_editPair = PairTexts("x", "y", IDCANCEL);
    model.OnAddPair();
    EXPECT_EQ(model.PairCount(), 4);
}

TEST(MatchingEditor, ThePagesNeverWriteOnePairIntoAnother)
{
    platform::ScopedMessageRecorder messages;
    MatchingEditModel model;
    model.SetQuestion(MatchingWith(4));
    model.Init();
    // Points typed for pair 0, then row 2 chosen with the keyboard.
    model.m_scoring.m_answer.points = 99;
    // Moving the selection alone changes no page. OnSelectPair first stores the 99 points in pair
    // 0 and then loads pair 2 with its own 12.
    model.m_list.selected = 2;
    model.OnSelectPair();
    EXPECT_EQ(model.m_data.rightItems[0].points, 99);
    EXPECT_EQ(model.m_data.rightItems[2].points, 12);
    EXPECT_EQ(model.m_scoring.m_answer.points, 12);

    // "Edit..." on another row first stores pair 2 and then shows row 3.
    model.m_scoring.m_answer.points = 55;
    // The selection moves to row 3 without OnSelectPair, so OnEditPair itself has to store pair 2
    // and switch the pages before it edits.
    model.m_list.selected = 3;
    model.m_editPair = PairTexts("Q3", "A3");
    model.OnEditPair();
    EXPECT_EQ(model.m_data.rightItems[2].points, 55);
    EXPECT_EQ(model.m_nCurPair, 3);
    EXPECT_EQ(model.m_data.rightItems[3].answerText, "A3");
    EXPECT_EQ(model.m_scoring.m_answer.answerText, "A3");
    EXPECT_EQ(model.m_list.Cell(3, 0), "Q3");

    // "Add..." in front of the current pair moves it; its pages go with it.
    model.m_scoring.m_answer.points = 77;
    // The selected row and the current pair differ on purpose. The new pair goes to index 1, the
    // current pair moves from 3 to 4, and its 77 points must be stored before the move to travel
    // with it.
    model.m_list.selected = 0;
    model.m_nCurPair = 3;
    model.m_editPair = PairTexts("Q", "A");
    model.OnAddPair();
    EXPECT_EQ(model.m_data.rightItems[4].points, 77);
    EXPECT_EQ(model.m_data.rightItems[4].answerText, "A3");
    EXPECT_EQ(model.m_nCurPair, 1);

    // Deleting a pair in front of the current one stores it in its own slot first.
    model.m_scoring.m_answer.points = 5;
    // The current pair is now 1, the one just added. Its 5 points are stored in slot 1 first; then
    // pair 0 is removed and the record moves to slot 0 together with the current index.
    model.m_list.selected = 0;
    model.OnDeletePair();
    EXPECT_EQ(model.m_data.rightItems[0].answerText, "A");
    EXPECT_EQ(model.m_data.rightItems[0].points, 5);
    EXPECT_EQ(model.m_nCurPair, 0);
    EXPECT_EQ(model.m_scoring.m_answer.points, 5);

    model.OnOK();
    EXPECT_EQ(model.m_data.rightItems[0].points, 5);
    // The 77 points were in slot 4 and moved up by one when pair 0 was deleted.
    EXPECT_EQ(model.m_data.rightItems[3].points, 77);
}

TEST(MatchingEditor, DeletingTheOnlyPairAndTheQuestion)
{
    platform::ScopedMessageRecorder messages;
    MatchingEditModel model;
    model.SetQuestion(MatchingWith(1));
    model.Init();
    model.m_list.selected = 0;
    messages.QueueAnswer(IDNO);
    model.OnDeletePair();
    EXPECT_EQ(model.PairCount(), 1);
    messages.QueueAnswer(IDYES);
    model.OnDeletePair();
    // Unlike the choice editor, this one may end up without any entry, so adding must also work
    // with nothing selected and no current pair.
    EXPECT_EQ(model.PairCount(), 0);
    EXPECT_EQ(model.m_list.Count(), 0);
    EXPECT_FALSE(model.CanEdit());
    EXPECT_FALSE(model.CanDelete());
    EXPECT_TRUE(model.CanAdd());
    EXPECT_EQ(model.m_data.leftItems[0].answerText, "?");

    // Adding to the empty list makes pair 0 and enables the buttons again.
    model.m_editPair = PairTexts("Q", "A");
    model.OnAddPair();
    EXPECT_EQ(model.PairCount(), 1);
    EXPECT_EQ(model.m_list.selected, 0);
    EXPECT_TRUE(model.CanEdit());

    messages.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(model.OnDeleteQuestion());
    EXPECT_EQ(messages.Last().text, "Confirm Question Deletion.");
    ProfileValue off("Confirmations", "MatchQuestionDelete", 1);
    EXPECT_TRUE(model.OnDeleteQuestion());
    EXPECT_EQ(model.m_bDeleteQuestion, 1);
}

TEST(MatchingEditor, OkTakesThePagesBack)
{
    MatchingEditModel model;
    model.SetQuestion(MatchingWith(2));
    model.Init();
    model.m_style.m_bBlackLinesOnly = 1;
    model.m_style.m_nBorder = 2;
    model.m_scoring.m_bRandomize = 1;
    model.m_scoring.m_bTrackScore = 0;
    model.m_report.m_strName = "Pairs";
    model.OnOK();
    // A fresh object, so the values checked below can only have come through TakeBack.
    CMatchingQuestionData data;
    model.TakeBack(data);
    EXPECT_EQ(data.blackLinesOnly, 1);
    EXPECT_EQ(data.borderType, 2);
    EXPECT_EQ(data.shuffle, 1);
    EXPECT_EQ(data.trackScore, 0);
    EXPECT_EQ(data.questionName, "Pairs");
    EXPECT_EQ(data.pairCount, 2);
}

TEST(ImagePairDialog, AChosenFileMustExist)
{
    platform::ScopedMessageRecorder messages;
    ImagePairModel model;
    // The first argument picks the field: 0 is the dragable image, 1 the target. A path that does
    // not exist is reported and the field stays empty.
    model.Browse(0, [](std::string& path) {
        path = "/nonexistent/dragable.bmp";
        return IDOK;
    });
    EXPECT_TRUE(model.m_strDragable.empty());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 200003u);
    EXPECT_EQ(messages.Last().text, "Error: /nonexistent/dragable.bmp does not exist.\nOperation Aborted.");
    model.Browse(1, [](std::string& path) {
        // The macro is a string literal joined to the file name at compile time. Any existing file
        // will do, since only its existence matters here and not its type.
        path = CORVANTA_SOURCE_DIR "/README.md";
        return IDOK;
    });
    EXPECT_EQ(model.m_strTarget, CORVANTA_SOURCE_DIR "/README.md");
}

// ---- the typed-answer options dialogs

namespace {

CFillInQuestionData FillInWith(int answers)
{
    CFillInQuestionData data;
    // Starts at 1 because slot 0 belongs to the default incorrect answer and keeps its initial
    // values. No count is stored either, so the editor has to work out the number of answers from
    // the records. The slash in the texts must pass through the editor unchanged.
    for (int i = 1; i < answers; ++i) {
        CAnswerData& a = data.answers[static_cast<size_t>(i)];
        a.answerText = "answer/" + std::to_string(i);
        a.points = i * 10;
        a.answerType = i % 2;
        a.jump.m_nCode = 300 + i;
    }
    return data;
}

} // namespace

TEST(TypedOptionsDialog, TheDefaultIncorrectAnswerIsLocked)
{
    platform::ScopedMessageRecorder messages;
    // The flag chooses the kind: false is the fill-in editor, true the essay editor with its
    // character limit.
    TypedOptionsModel model(false);
    model.SetQuestion(FillInWith(4));
    model.Init();
    ASSERT_EQ(model.ListedAnswers(), 4);
    EXPECT_EQ(model.m_list.rows[0], (std::vector<std::string>{"*", "0", "Default Incorrect Answer"}));
    EXPECT_EQ(model.m_list.rows[1], (std::vector<std::string>{"answer/1", "10", "Correct Answer"}));
    EXPECT_EQ(model.m_list.rows[2][2], "Correct Answer") << "whatever the answer's type";
    EXPECT_FALSE(model.m_scoring.Controls().IsShown(kCharLimit));
    EXPECT_FALSE(model.m_scoring.Controls().IsEnabled(kCorrect));

    EXPECT_FALSE(model.OnBeginLabelEdit(0));
    EXPECT_EQ(messages.Last().id, 89003u);
    model.m_list.selected = 0;
    // The locked row gives -1 just as a missing selection does, so the caller starts no in-place
    // edit in either case.
    EXPECT_EQ(model.OnEdit(), -1);
    model.OnDeleteItem();
    EXPECT_EQ(messages.Last().id, 89005u);
    EXPECT_EQ(messages.Last().text, "Cannot delete 'Default Incorrect Answer'.");
    model.m_list.selected = -1;
    model.OnDeleteItem();
    EXPECT_EQ(messages.Last().id, 89009u);
    EXPECT_EQ(model.OnEdit(), -1);
    EXPECT_EQ(messages.Last().id, 89002u);

    // An empty text is refused and the row gets its text back.
    model.m_list.selected = 2;
    ASSERT_EQ(model.OnEdit(), 2);
    const std::string empty;
    model.OnEndLabelEdit(2, &empty);
    EXPECT_EQ(messages.Last().id, 89004u);
    EXPECT_EQ(model.m_list.Cell(2, 0), "answer/2");
    EXPECT_EQ(model.m_nCurRow, 2);
    const std::string text = "a/b/c";
    // The refused empty text ended the previous edit, so a new one is begun before the next text
    // is handed in.
    model.OnBeginLabelEdit(2);
    model.OnEndLabelEdit(2, &text);
    model.OnOK();
    EXPECT_EQ(model.m_data.answers[2].answerText, "a/b/c");
}

TEST(TypedOptionsDialog, DeletingAMiddleAnswerMovesTheLaterOnesUp)
{
    platform::ScopedMessageRecorder messages;
    TypedOptionsModel model(true);
    CEssayQuestionData essay;
    // Assigns only the fill-in part of the essay and leaves its own members alone; the character
    // limit is set separately afterwards.
    static_cast<CFillInQuestionData&>(essay) = FillInWith(4);
    essay.charLimit = 500;
    model.SetQuestion(essay);
    model.Init();
    EXPECT_TRUE(model.m_scoring.Controls().IsShown(kCharLimit));
    EXPECT_EQ(model.m_scoring.m_nCharLimit, 500);
    // Row 3 is made current before row 1 is deleted, so the test covers a current answer behind
    // the deleted one: it moves from 3 to 2 and keeps jump code 303.
    model.m_list.selected = 3;
    model.OnSelectRow();
    model.m_list.selected = 1;
    messages.QueueAnswer(IDOK);
    model.OnDeleteItem();
    EXPECT_EQ(messages.Last().text, "Confirm Deletion of Answer.");
    ASSERT_EQ(model.ListedAnswers(), 3);
    EXPECT_EQ(model.m_data.answers[1].answerText, "answer/2");
    EXPECT_EQ(model.m_data.answers[1].points, 20);
    EXPECT_EQ(model.m_data.answers[1].answerType, 0);
    EXPECT_EQ(model.m_data.answers[1].jump.m_nCode, 302);
    EXPECT_EQ(model.m_data.answers[2].jump.m_nCode, 303);
    EXPECT_EQ(model.m_data.answers[3].answerText, "");
    EXPECT_EQ(model.m_nCurRow, 2) << "the current answer moved up with its record";
    EXPECT_EQ(model.m_jump.m_jump.m_nCode, 303);

    // Adding now reuses the last slot's points, type and actions.
    const int row = model.OnAdd();
    ASSERT_EQ(row, 3);
    EXPECT_EQ(model.m_data.answers[3].answerText, "[New]");
    // Deleting moved the records up but emptied only the text of slot 3. Its 3 * 10 points and
    // code 303 are still there when the slot is used again.
    EXPECT_EQ(model.m_data.answers[3].points, 30);
    EXPECT_EQ(model.m_data.answers[3].jump.m_nCode, 303);

    model.m_scoring.m_nCharLimit = 42;
    model.OnOK();
    // A reference to the essay and not a copy. The new limit of 42 must arrive although TakeBack
    // sees only the base type.
    CFillInQuestionData& asFillIn = essay;
    model.TakeBack(asFillIn);
    EXPECT_EQ(essay.charLimit, 42);
    EXPECT_EQ(essay.answers[3].answerText, "[New]");
}

TEST(TypedOptionsDialog, ThirtyTwoAnswersAndTheConfirmationKeys)
{
    platform::ScopedMessageRecorder messages;
    TypedOptionsModel model(false);
    model.SetQuestion(FillInWith(32));
    model.Init();
    EXPECT_EQ(model.ListedAnswers(), 32);
    EXPECT_EQ(model.OnAdd(), -1);
    EXPECT_EQ(messages.Last().id, 89006u);
    EXPECT_EQ(messages.Last().text, "No More Answers Available");

    {
        // The inner block ends the override, so the key is back at 0 before the rest of the test
        // runs.
        ProfileValue off("Confirmations", "FibItemDelete", 1);
        const size_t shown = messages.Count();
        // 31 is the last index of 32 listed answers, the default one included, so nothing has to
        // move up behind it.
        model.m_list.selected = 31;
        model.OnDeleteItem();
        EXPECT_EQ(model.ListedAnswers(), 31);
        EXPECT_EQ(messages.Count(), shown);
    }
    messages.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(model.OnDeleteQuestion());
    EXPECT_EQ(messages.Last().text, "Confirm Question Deletion.");
    EXPECT_FALSE(messages.Last().checkboxText.empty());
    // The essay editor has its own key for deleting the question, apart from the fill-in kind's,
    // although both use the same model.
    ProfileValue essayOff("Confirmations", "EssayQuestionDelete", 1);
    TypedOptionsModel essay(true);
    essay.SetQuestion(CEssayQuestionData());
    essay.Init();
    const size_t shown = messages.Count();
    EXPECT_TRUE(essay.OnDeleteQuestion());
    EXPECT_EQ(messages.Count(), shown);
}

// ---- the list question and the drag-and-drop layout

TEST(ListQuestionDialog, SampleRowsAndPages)
{
    ListQuestionModel model;
    model.Init();
    ASSERT_EQ(model.m_list.Count(), 2);
    EXPECT_EQ(model.m_list.rows[1], (std::vector<std::string>{"Answer Number Two", "200"}));
    EXPECT_EQ(model.m_scoring.m_nRetryType, 4);
    EXPECT_FALSE(model.m_scoring.Controls().IsEnabled(kRandomize));
    EXPECT_FALSE(model.m_scoring.Controls().IsEnabled(kIncorrect));
    EXPECT_EQ(model.m_report.m_strName, "List, P0, #0");

    // From tab 3 of 4 the key wraps round to 0, and with the second flag it runs backwards from 0
    // to 3. Without the first flag Tab is left alone, while Return and Escape are consumed
    // regardless.
    const TabKeyResult next = FilterTabKey(VK_TAB, true, false, 3, 4);
    EXPECT_TRUE(next.consumed);
    EXPECT_EQ(next.tabToClick, 0);
    EXPECT_EQ(FilterTabKey(VK_TAB, true, true, 0, 4).tabToClick, 3);
    EXPECT_FALSE(FilterTabKey(VK_TAB, false, false, 0, 4).consumed);
    EXPECT_TRUE(FilterTabKey(VK_RETURN, false, false, 0, 4).consumed);
    EXPECT_TRUE(FilterTabKey(VK_ESCAPE, false, false, 0, 4).consumed);
}

TEST(DragAndDropManager, LaysOutRowsOnePixelApart)
{
    EXPECT_THROW(CDragAndDropManager(nullptr), std::invalid_argument);

    platform::Window parent;
    ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 600, 300}));
    // Owns the item windows; the arrays and the manager hold bare pointers. Locals are destroyed
    // in reverse order, so the manager goes first, then the items and the parent last.
    std::vector<std::unique_ptr<platform::Window>> items;
    CDragAndDropManager::ItemArray left{};
    CDragAndDropManager::ItemArray right{};
    for (int i = 0; i < kMaxDragAndDropItems; ++i) {
        for (auto* side : {&left, &right}) {
            items.push_back(std::make_unique<platform::Window>());
            items.back()->Create(&parent, RECT{0, 0, 10, 10});
            (*side)[static_cast<size_t>(i)] = items.back().get();
        }
    }
    CDragAndDropManager manager(&parent);
    manager.LayoutItems(); // no items: nothing, no division by zero
    // Only the first three entries count. The rows of 5 behind them must not be kept, which the
    // loop below checks by expecting row 0 and null pointers.
    manager.SetItems(left, right, {0, 1, 2, 5, 5}, {2, 0, 1}, 3);
    EXPECT_EQ(manager.GetItemCount(), 3);
    for (int i = 3; i < kMaxDragAndDropItems; ++i) {
        EXPECT_EQ(manager.GetLeftItem(i), nullptr);
        EXPECT_EQ(manager.GetRightItem(i), nullptr);
        EXPECT_EQ(manager.GetLeftRow(i), 0);
    }
    manager.LayoutItems();
    // Three rows share 300 pixels, 100 each, and every item leaves its last pixel free: 0 to 99,
    // 100 to 199, 200 to 299. The left items take the first 200 of the 600 pixels.
    const RECT expectedLeft[] = {{0, 0, 200, 99}, {0, 100, 200, 199}, {0, 200, 200, 299}};
    for (int i = 0; i < 3; ++i) {
        const RECT r = left[static_cast<size_t>(i)]->GetWindowRectInParent();
        EXPECT_EQ(r.left, expectedLeft[i].left);
        EXPECT_EQ(r.top, expectedLeft[i].top) << i;
        EXPECT_EQ(r.right, expectedLeft[i].right);
        EXPECT_EQ(r.bottom, expectedLeft[i].bottom) << i;
    }
    // The right column starts at 400. Its row list is {2, 0, 1}, so item 0 stands in row 2 and
    // begins at 2 * 100 = 200.
    const RECT firstRight = right[0]->GetWindowRectInParent();
    EXPECT_EQ(firstRight.left, 400);
    EXPECT_EQ(firstRight.right, 600);
    EXPECT_EQ(firstRight.top, 200) << "right item 0 stands in row 2";
}
