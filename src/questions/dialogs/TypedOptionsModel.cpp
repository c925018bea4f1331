/*
 * Edits a working copy of a typed-answer question, so the caller's definition changes when
 * TakeBack is called and not before. Init spreads m_data over the page models; a change of row
 * first stores the pages into the current answer and then loads the next one, and OnOK gathers
 * pages and list cells back into m_data. m_nCurRow is the answer the pages hold, m_list.selected
 * the highlighted row, and m_nListed the number of filled slots at the front of m_data.answers.
 * SetQuestion has to come before Init, and OnOK before TakeBack.
 */
#include "questions/dialogs/TypedOptionsModel.h"

#include <algorithm>

#include "storage/MessageBox.h"

void TypedOptionsModel::SetQuestion(const CFillInQuestionData& data)
{
    // The downcast is unchecked: with the essay flag set, the argument must really be a
    // CEssayQuestionData. Otherwise just the fill-in part of m_data is replaced.
    if (m_bEssay)
        m_data = static_cast<const CEssayQuestionData&>(data);
    else
        static_cast<CFillInQuestionData&>(m_data) = data;
}

void TypedOptionsModel::TakeBack(CFillInQuestionData& data) const
{
    if (m_bEssay)
        static_cast<CEssayQuestionData&>(data) = m_data;
    else
        data = static_cast<const CFillInQuestionData&>(m_data);
}

void TypedOptionsModel::Exchange(EditorPage page, bool save)
{
    // Without an exchange function the page models stand on their own. Saving brings the controls'
    // values into a page model; the other direction shows the model in the controls.
    if (m_exchange)
        m_exchange(page, save);
}

void TypedOptionsModel::Init()
{
    m_nCurRow = 0;
    const CAnswerData& first = m_data.answers[0];

    m_scoring.m_pDocument = m_pDoc;
    m_scoring.m_nNotifyId = questid::kModified;
    // The callback holds this object's address, so the model must not be moved or copied once Init
    // has run. With m_postModified set the store is left to the poster; without it the store
    // happens inside the notification.
    m_scoring.m_notify = [this](int) {
        if (m_postModified)
            m_postModified();
        else
            OnModified();
    };
    m_scoring.m_answer = first;
    m_scoring.SetAnswerIndex(0);
    m_scoring.m_nRetryType = m_data.retryType;
    m_scoring.m_nRetries = m_data.retries;
    m_scoring.m_bHideOk = m_data.hideOk;
    m_scoring.m_bTrackScore = m_data.trackScore;
    m_scoring.m_nEdition = m_data.edition;
    m_scoring.m_bTypedAnswer = 1;
    if (m_bEssay) {
        m_scoring.m_nCharLimit = m_data.charLimit;
        m_scoring.Controls().Show(questid::kCharLimit, true);
        m_scoring.Controls().Show(questid::kCharLimitLabel, true);
    }
    m_scoring.Init();

    CPmtFile* container = CourseContainerOf(m_pDoc);
    m_feedback.m_pDocument = m_pDoc;
    m_feedback.m_pView = m_pView;
    m_feedback.m_feedback1 = first.feedback1;
    m_feedback.m_feedback2 = first.feedback2;
    m_feedback.m_feedback1.m_pContainer = container;
    m_feedback.m_feedback2.m_pContainer = container;
    m_feedback.m_strRetryMessage = m_data.retryMessage;
    m_feedback.Refresh(0);

    m_jump.m_pDocument = m_pDoc;
    m_jump.m_pView = m_pView;
    m_jump.m_jump = first.jump;
    m_jump.m_jump.m_pContainer = container;
    m_jump.Refresh(0);

    m_report.m_pDocument = m_pDoc;
    m_report.Init();
    m_report.m_strName = m_data.questionName;

    m_style.m_pDocument = m_pDoc;
    m_style.m_bTypedAnswer = 1;
    m_style.m_nBorder = m_data.borderType;
    m_style.m_bTransparentBkg = m_data.transparent;
    m_style.m_bMaskedInput = m_data.maskedInput;
    m_style.m_nParsing = m_data.answerParsing;
    m_style.m_bUseCustomFont = m_data.useFont;
    m_style.m_font = m_data.font;
    m_style.m_crText = static_cast<COLORREF>(m_data.foreColor);
    m_style.m_bHidden = m_data.hidden;
    m_style.m_crBack = static_cast<COLORREF>(m_data.backColor);
    m_style.Init();

    FillList();
    m_list.selected = m_nListed > 0 ? 0 : -1;
}

std::vector<std::string> TypedOptionsModel::RowCells(int answer) const
{
    // The cell order is relied on elsewhere: StoreCurrent rewrites column 1, and OnOK reads the
    // text from column 0 and the points from column 1.
    const CAnswerData& a = m_data.answers[static_cast<size_t>(answer)];
    const std::string type =
        answer == 0 ? MLGetString(3026, "Default Incorrect Answer") : MLGetString(3027, "Correct Answer");
    return {a.answerText, std::to_string(a.points), type};
}

void TypedOptionsModel::FillList()
{
    const int selected = m_list.selected;
    m_list.Clear();
    m_nListed = 0;
    // The first empty text ends the list, so filled slots must have no gap: texts "x", "a", "",
    // "b" give m_nListed = 2 and "b" is not shown.
    while (m_nListed < kMaxTypedAnswers && !m_data.answers[static_cast<size_t>(m_nListed)].answerText.empty()) {
        m_list.Insert(m_nListed, RowCells(m_nListed), false);
        ++m_nListed;
    }
    if (selected >= 0 && selected < m_nListed)
        m_list.selected = selected;
}

void TypedOptionsModel::StoreCurrent()
{
    // With an empty list there is no row to store into, and the pages are left alone.
    if (m_nCurRow < 0 || m_nCurRow >= m_nListed)
        return;
    Exchange(EditorPage::Scoring, true);
    Exchange(EditorPage::Jump, true);
    Exchange(EditorPage::Feedback, true);
    CAnswerData& answer = m_data.answers[static_cast<size_t>(m_nCurRow)];
    // The whole record goes first, because the scoring page's copy carries feedback and jump too.
    // Assigned last, it would overwrite what was edited on the other two pages.
    answer = m_scoring.m_answer;
    answer.feedback1 = m_feedback.m_feedback1;
    answer.feedback2 = m_feedback.m_feedback2;
    answer.jump = m_jump.m_jump;
    m_data.retryType = m_scoring.m_nRetryType;
    m_data.retries = m_scoring.m_nRetries;
    m_data.questionName = m_report.m_strName;
    // The scoring page gets the merged record back, so the next store starts from the same
    // feedback and jump as m_data.
    m_scoring.m_answer = answer;
    Exchange(EditorPage::Scoring, false);
    m_list.SetCell(m_nCurRow, 1, std::to_string(answer.points));
}

void TypedOptionsModel::LoadCurrent()
{
    if (m_nCurRow < 0 || m_nCurRow >= kMaxTypedAnswers)
        return;
    const CAnswerData& answer = m_data.answers[static_cast<size_t>(m_nCurRow)];
    m_scoring.m_answer = answer;
    m_scoring.SetAnswerIndex(m_nCurRow);
    m_feedback.m_feedback1 = answer.feedback1;
    m_feedback.m_feedback2 = answer.feedback2;
    m_jump.m_jump = answer.jump;
    Exchange(EditorPage::Scoring, false);
    m_feedback.Refresh(0);
    Exchange(EditorPage::Feedback, false);
    m_jump.Refresh(0);
    Exchange(EditorPage::Jump, false);
    if (m_nCurRow < m_list.Count())
        m_list.SetCell(m_nCurRow, 1, std::to_string(answer.points));
}

void TypedOptionsModel::OnSelectRow()
{
    const int row = m_list.selected;
    if (row < 0 || row >= m_nListed)
        return;
    // Storing must precede the change of m_nCurRow; the other way round the old answer's pages
    // would be written into the newly selected record.
    StoreCurrent();
    m_nCurRow = row;
    LoadCurrent();
}

int TypedOptionsModel::OnAdd()
{
    if (m_nListed >= kMaxTypedAnswers) {
        MLMessageBox(89006, "No More Answers Available", MB_ICONERROR);
        return -1;
    }
    const int n = m_nListed;
    // The placeholder makes the slot count as filled, and it has to be set before RowCells reads
    // it for the new row.
    m_data.answers[static_cast<size_t>(n)].answerText = MLGetString(3028, "[New]");
    m_list.Insert(n, RowCells(n), true);
    ++m_nListed;
    m_list.editing = n;
    return n;
}

int TypedOptionsModel::OnEdit()
{
    if (m_list.selected < 0 || m_list.selected >= m_list.Count()) {
        MLMessageBox(89002, "Nothing selected.", MB_ICONEXCLAMATION);
        return -1;
    }
    if (!OnBeginLabelEdit(m_list.selected))
        return -1;
    return m_list.selected;
}

bool TypedOptionsModel::OnBeginLabelEdit(int row)
{
    if (row == 0) {
        MLMessageBox(89003, "Cannot edit text of 'Default Incorrect Answer'.", MB_ICONERROR);
        return false;
    }
    // Kept for OnEndLabelEdit, which puts it back into the cell when the edit ends with an empty
    // text.
    m_strSavedText = m_list.Cell(row, 0).substr(0, kMaxSavedAnswerText);
    m_list.editing = row;
    return true;
}

void TypedOptionsModel::OnEndLabelEdit(int row, const std::string* text)
{
    m_list.editing = -1;
    if (text && row > 0 && row < m_nListed) {
        if (text->empty()) {
            MLMessageBox(89004, "Empty strings are not allowed.", MB_ICONERROR);
            m_list.SetCell(row, 0, m_strSavedText);
        } else {
            m_list.SetCell(row, 0, *text);
            m_data.answers[static_cast<size_t>(row)].answerText = *text;
            // The scoring page holds the current answer's whole record, its text too.
            if (row == m_nCurRow)
                m_scoring.m_answer.answerText = *text;
        }
    }
    // This also runs after a cancelled or refused edit. Its StoreCurrent copies the scoring page's
    // record over the current answer, so without the text set there too, the old text would come
    // back.
    OnSelectRow();
}

void TypedOptionsModel::OnDeleteItem()
{
    const int row = m_list.selected;
    if (row == 0) {
        MLMessageBox(89005, "Cannot delete 'Default Incorrect Answer'.", MB_ICONERROR);
        return;
    }
    if (row < 0 || row >= m_nListed) {
        MLMessageBox(89009, "No Answer Selected.", MB_ICONERROR);
        return;
    }
    if (MLConfirmBox(89008, "Confirm Deletion of Answer.", MB_OKCANCEL | MB_ICONQUESTION, ItemKey()) != IDOK)
        return;
    // The pages are stored while m_nCurRow still matches the old positions; after the shift they
    // would land in another answer.
    StoreCurrent();
    const int last = m_nListed - 1;
    for (int i = row; i < last; ++i)
        m_data.answers[static_cast<size_t>(i)] = m_data.answers[static_cast<size_t>(i + 1)];
    // With four answers and row 1 deleted, slots 2 and 3 move to 1 and 2. Slot 3 still repeats the
    // last answer until its text is cleared, which is where FillList then stops.
    m_data.answers[static_cast<size_t>(last)].answerText.clear();
    // The current answer moved up with the later ones; the last one's row is gone.
    if (m_nCurRow > row || (m_nCurRow == row && row == last))
        --m_nCurRow;
    // Deleting row 3 of four selects row 2. Row 0 was refused above, so the result is at least 0,
    // and FillList keeps it.
    m_list.selected = std::min(row, last - 1);
    FillList();
    LoadCurrent();
}

bool TypedOptionsModel::OnDeleteQuestion()
{
    if (MLConfirmBox(89007, "Confirm Question Deletion.", MB_OKCANCEL | MB_ICONQUESTION, QuestionKey()) != IDOK)
        return false;
    m_bDeleteQuestion = 1;
    return true;
}

void TypedOptionsModel::OnOK()
{
    for (const EditorPage page :
         {EditorPage::Scoring, EditorPage::Feedback, EditorPage::Jump, EditorPage::Report, EditorPage::Style})
        Exchange(page, true);
    StoreCurrent();
    m_data.retryMessage = m_feedback.m_strRetryMessage;
    m_data.borderType = m_style.m_nBorder;
    m_data.transparent = m_style.m_bTransparentBkg;
    m_data.maskedInput = m_style.m_bMaskedInput;
    m_data.answerParsing = m_style.m_nParsing;
    m_data.useFont = m_style.m_bUseCustomFont;
    m_data.font = m_style.m_font;
    m_data.foreColor = static_cast<int>(m_style.m_crText);
    m_data.hidden = m_style.m_bHidden;
    m_data.backColor = static_cast<int>(m_style.m_crBack);
    m_data.retryType = m_scoring.m_nRetryType;
    m_data.retries = m_scoring.m_nRetries;
    m_data.hideOk = m_scoring.m_bHideOk;
    m_data.trackScore = m_scoring.m_bTrackScore;
    if (m_bEssay)
        m_data.charLimit = m_scoring.m_nCharLimit;
    m_data.questionName = m_report.m_strName;
    // The cells have the last word on text and points. StoreCurrent must have run by now, since it
    // writes the current answer's points into its cell.
    for (int i = 0; i < m_nListed && i < m_list.Count(); ++i) {
        m_data.answers[static_cast<size_t>(i)].answerText = m_list.Cell(i, 0);
        m_data.answers[static_cast<size_t>(i)].points = CellNumber(m_list.Cell(i, 1));
    }
}
