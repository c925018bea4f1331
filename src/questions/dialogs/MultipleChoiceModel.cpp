/*
 * Edits a choice question in a working copy that SetQuestion fills and TakeBack hands out. The
 * pages show one answer, the one m_nCurAnswer names: StoreCurrent writes them into its record and
 * LoadCurrent refills them, so the handlers store before they switch, move or rebuild. The list is
 * a second copy of text, type and points; FillList rebuilds it from m_data, and OnOK reads text
 * and points back from it. The advanced rows travel apart from m_data and rejoin it in TakeBack.
 */
#include "questions/dialogs/MultipleChoiceModel.h"

#include <algorithm>
#include <cstdlib>

#include "storage/MessageBox.h"
#include "storage/TraceClient.h"

MultipleChoiceModel::MultipleChoiceModel() = default;

void MultipleChoiceModel::SetQuestion(const CChoiceQuestionData& data, int startAnswer)
{
    m_nStartAnswer = startAnswer;
    m_data = data;
    m_advanced = data.advanced;
    m_nAdvancedCount = std::clamp(data.advancedCount, 0, kMaxAdvancedRows);
}

void MultipleChoiceModel::TakeBack(CChoiceQuestionData& data) const
{
    data = m_data;
    // m_data still holds the advanced rows as they came in, so the edited ones must be written
    // after it.
    data.advanced = m_advanced;
    data.advancedCount = m_nAdvancedCount;
}

std::string MultipleChoiceModel::Caption() const
{
    switch (m_data.type) {
    case 1: return MLGetString(3055, "T/F");
    case 2: return MLGetString(3053, "Ordered");
    case 3: return MLGetString(3054, "MMC");
    case 5: return MLGetString(3138, "Radio");
    default: return MLGetString(3052, "MC");
    }
}

void MultipleChoiceModel::Exchange(EditorPage page, bool save)
{
    if (m_exchange)
        m_exchange(page, save);
}

void MultipleChoiceModel::Init()
{
    const int count = m_data.UsedAnswers();
    // A start answer past the end falls back to the last one: 7 with 4 answers gives 3. With no
    // answers the index is 0.
    m_nCurAnswer = std::clamp(m_nStartAnswer, 0, std::max(count - 1, 0));
    // Columns count from 1 and the index from 0, so 3 columns become index 2; OnOK adds the 1
    // again.
    m_nColumnsIndex = std::clamp(m_data.columns, 1, kMaxChoiceAnswers) - 1;
    const CAnswerData& current = m_data.answers[static_cast<size_t>(m_nCurAnswer)];

    m_scoring.m_pDocument = m_pDoc;
    m_scoring.m_nNotifyId = questid::kModified;
    // The callback captures this, so the model must stay alive and in place while the page can
    // call it. With m_postModified set, the handling is left to that function.
    m_scoring.m_notify = [this](int) {
        if (m_postModified)
            m_postModified();
        else
            OnModified();
    };
    m_scoring.m_nRetryType = m_data.retryType;
    m_scoring.m_nRetries = m_data.retries;
    m_scoring.m_nQuestionType = m_data.type;
    m_scoring.m_bRandomize = m_data.randomized;
    m_scoring.m_bHideOk = m_data.hideOk;
    m_scoring.m_bTrackScore = m_data.trackScore;
    m_scoring.m_nEdition = m_data.edition;
    m_scoring.m_bLockHideOk = m_data.type == 3 || m_data.type == 5 ? 1 : 0;
    m_scoring.m_answer = current;
    m_scoring.SetAnswerIndex(m_nCurAnswer);
    m_scoring.Init();

    CPmtFile* container = CourseContainerOf(m_pDoc);
    m_feedback.m_pDocument = m_pDoc;
    m_feedback.m_pView = m_pView;
    m_feedback.m_feedback1 = current.feedback1;
    m_feedback.m_feedback2 = current.feedback2;
    m_feedback.m_feedback1.m_pContainer = container;
    m_feedback.m_feedback2.m_pContainer = container;
    m_feedback.m_strRetryMessage = m_data.retryMessage;
    m_feedback.Refresh(0);

    m_jump.m_pDocument = m_pDoc;
    m_jump.m_pView = m_pView;
    m_jump.m_jump = current.jump;
    m_jump.m_jump.m_pContainer = container;
    m_jump.Refresh(0);

    m_report.m_pDocument = m_pDoc;
    m_report.Init();
    m_report.m_strName = m_data.questionName;
    m_report.m_nCategory = m_data.category;

    m_style.m_pDocument = m_pDoc;
    m_style.m_bTransparentBkg = m_data.transparent;
    m_style.m_nBorder = m_data.borderType;
    m_style.m_bUseCustomFont = m_data.useFont;
    m_style.m_crText = static_cast<COLORREF>(m_data.foreColor);
    m_style.m_font = m_data.font;
    m_style.m_bHidden = m_data.hidden;
    m_style.m_bRevealUserAnswer = m_data.revealUserAnswer;
    m_style.m_crBack = static_cast<COLORREF>(m_data.backColor);
    m_style.m_bAllowParsing = 0;
    m_style.m_bAllowReveal = m_data.type == 0 || m_data.type == 1 ? 1 : 0;
    m_style.Init();
    if (m_data.type == 5) {
        m_style.Controls().Enable(questid::kUseSystemColor, false);
        m_style.Controls().Enable(questid::kSelectColor, false);
    }

    m_advancedPage.m_pView = m_pView;
    m_advancedPage.m_pDocument = m_pDoc;
    m_advancedPage.m_nRows = m_nAdvancedCount;
    m_advancedPage.SetRows(m_advanced);
    m_advancedPage.Init();

    // FillList selects the current row and loads its pages. OnSelectAnswer then stores them
    // straight back, which is why they must already hold that answer.
    FillList();
    OnSelectAnswer();
}

std::vector<std::string> MultipleChoiceModel::RowCells(int answer, bool withText) const
{
    const CAnswerData& a = m_data.answers[static_cast<size_t>(answer)];
    // Type 2 shows its answers as correct whatever type the record holds.
    const std::string type = m_data.type == 2 ? GetAnswerTypeName(ANSWER_CORRECT) : GetAnswerTypeName(a.answerType);
    return {withText ? a.answerText : std::string(), type, std::to_string(a.points)};
}

void MultipleChoiceModel::FillList()
{
    m_list.Clear();
    const int count = m_data.UsedAnswers();
    for (int i = 0; i < count; ++i) {
        m_list.Insert(i, RowCells(i, true), i == m_nCurAnswer);
        // The answer text is an argument, never the format.
        g_trace.Printf("%u:%s", static_cast<unsigned>(i), m_data.answers[static_cast<size_t>(i)].answerText.c_str());
    }
    LoadCurrent();
}

void MultipleChoiceModel::StoreCurrent()
{
    // Brings the scoring page's members up to date before they are read; the other pages' members
    // are taken as they stand.
    Exchange(EditorPage::Scoring, true);
    if (m_nCurAnswer < 0 || m_nCurAnswer >= kMaxChoiceAnswers)
        return;
    CAnswerData& answer = m_data.answers[static_cast<size_t>(m_nCurAnswer)];
    // Overwrites the whole record, text included, so feedbacks and jump follow after it, and a
    // text changed elsewhere must also be put into m_scoring.m_answer.
    answer = m_scoring.m_answer;
    m_data.retryType = m_scoring.m_nRetryType;
    m_data.retries = m_scoring.m_nRetries;
    m_data.randomized = m_scoring.m_bRandomize;
    answer.feedback1 = m_feedback.m_feedback1;
    answer.feedback2 = m_feedback.m_feedback2;
    answer.jump = m_jump.m_jump;
    m_data.questionName = m_report.m_strName;
}

void MultipleChoiceModel::LoadCurrent()
{
    if (m_nCurAnswer < 0 || m_nCurAnswer >= kMaxChoiceAnswers)
        return;
    const CAnswerData& answer = m_data.answers[static_cast<size_t>(m_nCurAnswer)];
    m_scoring.m_answer = answer;
    m_scoring.SetAnswerIndex(m_nCurAnswer);
    m_scoring.m_bRandomize = m_data.randomized;
    m_feedback.m_feedback1 = answer.feedback1;
    m_feedback.m_feedback2 = answer.feedback2;
    m_jump.m_jump = answer.jump;
    Exchange(EditorPage::Scoring, false);
    m_jump.Refresh(0);
    Exchange(EditorPage::Jump, false);
    m_feedback.Refresh(0);
    Exchange(EditorPage::Feedback, false);
}

void MultipleChoiceModel::OnSelectAnswer()
{
    // The pages still belong to the previous answer, so they are stored before m_nCurAnswer
    // changes. With no valid row the index keeps its value.
    StoreCurrent();
    const int row = m_list.selected;
    if (row < 0 || row >= m_list.Count())
        return;
    m_nCurAnswer = row;
    LoadCurrent();
    const auto cells = RowCells(row, false);
    m_list.SetCell(row, 1, cells[1]);
    m_list.SetCell(row, 2, cells[2]);
}

void MultipleChoiceModel::OnModified()
{
    // Has to come first, because FillList ends by reloading the pages from m_data and would
    // discard what was just entered.
    StoreCurrent();
    FillList();
    OnSelectAnswer();
}

int MultipleChoiceModel::OnEditAnswer()
{
    if (m_list.selected < 0 || m_list.selected >= m_list.Count()) {
        MLMessageBox(92001, "Nothing selected.", MB_ICONEXCLAMATION);
        return -1;
    }
    m_list.editing = m_list.selected;
    return m_list.selected;
}

void MultipleChoiceModel::OnEndLabelEdit(int row, const std::string* text)
{
    // A null text ends the edit and keeps the old answer text.
    m_list.editing = -1;
    if (text && row >= 0 && row < m_list.Count()) {
        m_list.SetCell(row, 0, *text);
        if (row < kMaxChoiceAnswers) {
            m_data.answers[static_cast<size_t>(row)].answerText = *text;
            // The pages hold the current answer only: another row's text must not reach them.
            if (row == m_nCurAnswer)
                m_scoring.m_answer.answerText = *text;
        }
    }
    // Starts by storing the pages, which would undo the new text of the current answer had it not
    // been copied into m_scoring.m_answer above.
    OnSelectAnswer();
}

int MultipleChoiceModel::OnAddAnswer()
{
    const int n = m_data.UsedAnswers();
    if (n >= kMaxChoiceAnswers) {
        MLMessageBox(92004, "No More Answers Available", MB_ICONHAND);
        return -1;
    }
    // The pages still show the answer that was current: it keeps what they hold.
    StoreCurrent();
    CAnswerData& answer = m_data.answers[static_cast<size_t>(n)];
    answer.answerText = MLGetString(3028, "[New]");
    answer.randomID = std::rand();
    if (m_data.type == 2) {
        answer.answerType = ANSWER_CORRECT;
        answer.points = 1;
    }
    // RowCells reads the record, so its text, type and points must be set by now.
    m_list.Insert(n, RowCells(n, true), true);
    m_data.answerCount = n + 1;
    m_list.editing = n;
    // Switches directly instead of through OnSelectAnswer: the pages still hold the earlier
    // answer, and a store now would write it into the new slot.
    m_nCurAnswer = n;
    LoadCurrent();
    return n;
}

void MultipleChoiceModel::OnDeleteAnswer()
{
    const int row = m_list.selected;
    const int count = m_data.UsedAnswers();
    if (row < 0 || row >= m_list.Count() || row >= count) {
        MLMessageBox(92002, "No Answer Selected.", MB_ICONHAND);
        return;
    }
    // A question keeps at least one answer, so count is 2 or more below and count - 2 cannot be
    // negative.
    if (count <= 1) {
        MLMessageBox(92003, "Cannot delete the last answer", MB_ICONHAND);
        return;
    }
    if (MLConfirmBox(92005, "Confirm Deletion of Answer.", MB_OKCANCEL | MB_ICONQUESTION, "MCItemDelete") != IDOK)
        return;
    StoreCurrent();
    // Closes the gap from the front: deleting row 1 of 4 copies 2 to 1 and then 3 to 2, leaving
    // slot 3 as the spare.
    for (int i = row; i + 1 < count; ++i)
        m_data.answers[static_cast<size_t>(i)] = m_data.answers[static_cast<size_t>(i + 1)];
    m_data.answers[static_cast<size_t>(count - 1)].answerText.clear();
    m_data.answerCount = count - 1;
    // The current answer moved with the others.
    if (m_nCurAnswer > row)
        --m_nCurAnswer;
    // Deleting the last row while it is current would leave the index past the end: with 3
    // answers, 2 becomes 1.
    m_nCurAnswer = std::min(m_nCurAnswer, count - 2);
    // Reloads the pages without storing, since they may still show the deleted answer.
    FillList();
}

bool MultipleChoiceModel::OnDeleteQuestion()
{
    if (MLConfirmBox(92006, "Confirm Deletion of Question.", MB_OKCANCEL | MB_ICONEXCLAMATION, "DeleteMCQuestion") !=
        IDOK)
        return false;
    m_bDeleteQuestion = 1;
    return true;
}

void MultipleChoiceModel::OnOK()
{
    // Runs the exchange for the six pages before their members are read, as StoreCurrent does so
    // for the scoring page alone.
    for (const EditorPage page : {EditorPage::Scoring, EditorPage::Feedback, EditorPage::Jump, EditorPage::Report,
                                  EditorPage::Style, EditorPage::Advanced})
        Exchange(page, true);
    m_advanced = m_advancedPage.m_rows;
    m_nAdvancedCount = m_advancedPage.m_nRows;
    StoreCurrent();
    const int count = m_data.UsedAnswers();
    // Points typed on the scoring page just before OK never reached the list (the notification
    // comes when the edit loses the focus): the list's cell must not undo them.
    if (m_nCurAnswer >= 0 && m_nCurAnswer < count)
        m_list.SetCell(m_nCurAnswer, 2, std::to_string(m_data.answers[static_cast<size_t>(m_nCurAnswer)].points));
    // There can be no more columns than answers: index 4 asks for 5, and 3 answers make it 3.
    m_data.columns = std::min(m_nColumnsIndex + 1, count);
    m_data.retryType = m_scoring.m_nRetryType;
    m_data.retries = m_scoring.m_nRetries;
    m_data.randomized = m_scoring.m_bRandomize;
    m_data.hideOk = m_scoring.m_bHideOk;
    m_data.trackScore = m_scoring.m_bTrackScore;
    m_data.questionName = m_report.m_strName;
    m_data.retryMessage = m_feedback.m_strRetryMessage;
    m_data.borderType = m_style.m_nBorder;
    m_data.transparent = m_style.m_bTransparentBkg;
    m_data.useFont = m_style.m_bUseCustomFont;
    m_data.foreColor = static_cast<int>(m_style.m_crText);
    m_data.font = m_style.m_font;
    m_data.hidden = m_style.m_bHidden;
    m_data.revealUserAnswer = m_style.m_bRevealUserAnswer;
    m_data.backColor = static_cast<int>(m_style.m_crBack);
    // The list has the last word on text and points. Both bounds are needed, as the list and the
    // answer count are kept separately; a points cell that is no number becomes 0.
    for (int i = 0; i < count && i < m_list.Count(); ++i) {
        m_data.answers[static_cast<size_t>(i)].answerText = m_list.Cell(i, 0);
        m_data.answers[static_cast<size_t>(i)].points = CellNumber(m_list.Cell(i, 2));
    }
}
