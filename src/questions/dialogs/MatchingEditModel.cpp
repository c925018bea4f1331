/*
 * Edits the pairs of a matching question in a working copy, m_data, while the pages show one pair
 * at a time. Page contents reach m_data through StoreCurrent and come back through LoadCurrent,
 * both using m_nCurPair as the slot, so a store has to happen before slots move or the index
 * changes. Init fills the list and pages, the button handlers keep m_list and the three arrays in
 * m_data in step, and OnOK collects what StoreCurrent leaves out. A small separate model holds two
 * image paths and accepts only files that exist.
 */
#include "questions/dialogs/MatchingEditModel.h"

#include <algorithm>

#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"

void MatchingEditModel::Exchange(EditorPage page, bool save)
{
    if (m_exchange)
        m_exchange(page, save);
}

void MatchingEditModel::Init()
{
    const int count = PairCount();
    m_list.Clear();
    for (int i = 0; i < count; ++i) {
        const size_t slot = static_cast<size_t>(i);
        m_list.Insert(i, {m_data.leftItems[slot].answerText, m_data.rightItems[slot].answerText,
                          std::to_string(m_data.rightItems[slot].points)},
                      false);
    }
    // The list starts on the pair the pages are filled from, slot 0; with no pairs the selection
    // stays -1 from Clear.
    if (count > 0)
        m_list.selected = 0;
    m_nCurPair = 0;
    const CAnswerData& right = m_data.rightItems[0];

    m_scoring.m_pDocument = m_pDoc;
    m_scoring.m_nNotifyId = questid::kModified;
    m_scoring.m_nRetryType = m_data.retryType;
    m_scoring.m_nRetries = m_data.retries;
    m_scoring.m_nEdition = m_data.edition;
    m_scoring.m_bRandomize = m_data.shuffle;
    m_scoring.m_bTrackScore = m_data.trackScore;
    m_scoring.m_nQuestionType = 4;
    m_scoring.m_bTypedAnswer = 1;
    m_scoring.m_bShowRetries = 0;
    m_scoring.m_answer = right;
    m_scoring.SetAnswerIndex(0);
    m_scoring.Init();

    CPmtFile* container = CourseContainerOf(m_pDoc);
    m_feedback.m_pDocument = m_pDoc;
    m_feedback.m_pView = m_pView;
    m_feedback.m_feedback1 = right.feedback1;
    m_feedback.m_feedback2 = right.feedback2;
    // Set after the assignments above, so it holds whatever container they bring along.
    m_feedback.m_feedback1.m_pContainer = container;
    m_feedback.m_feedback2.m_pContainer = container;
    m_jump.m_pDocument = m_pDoc;
    m_jump.m_pView = m_pView;
    m_jump.m_jump = right.jump;
    m_jump.m_jump.m_pContainer = container;

    m_report.m_pDocument = m_pDoc;
    m_report.Init();
    m_report.m_strName = m_data.questionName;

    m_style.m_pDocument = m_pDoc;
    m_style.m_bTypedAnswer = 0;
    m_style.m_bAllowHidden = 0;
    m_style.m_bAllowBlackLines = 1;
    m_style.m_bAllowSystemColor = 0;
    m_style.m_bUseCustomFont = m_data.useFont;
    m_style.m_crText = static_cast<COLORREF>(m_data.foreColor);
    m_style.m_font = m_data.font;
    m_style.m_bHidden = m_data.hidden;
    m_style.m_bBlackLinesOnly = m_data.blackLinesOnly;
    m_style.m_nBorder = m_data.borderType;
    m_style.m_bTransparentBkg = m_data.transparent;
    m_style.Init();

    UpdateButtons();
}

void MatchingEditModel::UpdateButtons()
{
    const int count = PairCount();
    m_bEditEnabled = count > 0;
    m_bDeleteEnabled = count > 0;
    // OnAddPair repeats this bound, MaxPairs being half of m_nMaxItems, so it holds even if the
    // button state is stale.
    m_bAddEnabled = count < MaxPairs();
}

void MatchingEditModel::StoreCurrent()
{
    // Runs before the index check, so the page members are brought up to date even when there is
    // no valid slot to store into.
    Exchange(EditorPage::Scoring, true);
    if (m_nCurPair < 0 || m_nCurPair >= kMaxMatchingPairs)
        return;
    CAnswerData& right = m_data.rightItems[static_cast<size_t>(m_nCurPair)];
    // Replaces the whole record, answer text included, so the two feedbacks have to be copied
    // after it and m_scoring.m_answer must carry the current text.
    right = m_scoring.m_answer;
    right.feedback1 = m_feedback.m_feedback1;
    right.feedback2 = m_feedback.m_feedback2;
    m_data.retryType = m_scoring.m_nRetryType;
    m_data.retries = m_scoring.m_nRetries;
    m_data.questionName = m_report.m_strName;
}

void MatchingEditModel::LoadCurrent()
{
    if (m_nCurPair < 0 || m_nCurPair >= kMaxMatchingPairs)
        return;
    const CAnswerData& right = m_data.rightItems[static_cast<size_t>(m_nCurPair)];
    m_scoring.m_answer = right;
    m_scoring.SetAnswerIndex(m_nCurPair);
    m_feedback.m_feedback1 = right.feedback1;
    m_feedback.m_feedback2 = right.feedback2;
    m_jump.m_jump = right.jump;
    Exchange(EditorPage::Scoring, false);
    // The list may be empty while slot 0 is still loaded, as after the last pair is deleted.
    if (m_nCurPair < m_list.Count())
        m_list.SetCell(m_nCurPair, 2, std::to_string(right.points));
}

void MatchingEditModel::MakeCurrent(int row)
{
    StoreCurrent();
    m_nCurPair = row;
    LoadCurrent();
}

void MatchingEditModel::OnSelectPair()
{
    const int row = m_list.selected;
    if (row < 0 || row >= m_list.Count()) {
        // With no row selected the edits are kept and m_nCurPair goes on naming the same pair.
        StoreCurrent();
        return;
    }
    MakeCurrent(row);
}

void MatchingEditModel::OnAddPair()
{
    const int count = PairCount();
    if (count >= MaxPairs())
        return;
    std::string question;
    std::string answer;
    if (!m_editPair || m_editPair(question, answer) != IDOK)
        return;
    // Stores under the old numbering, before the slots shift.
    StoreCurrent();
    int at = 0;
    if (count > 0)
        at = m_list.selected >= 0 && m_list.selected < count ? m_list.selected + 1 : count;
    // Runs from the top down so that no pair is overwritten before it is copied: with 3 pairs and
    // at = 1, slot 2 goes to 3 and then 1 to 2.
    for (int i = count; i > at; --i) {
        const size_t to = static_cast<size_t>(i);
        const size_t from = static_cast<size_t>(i - 1);
        m_data.leftItems[to] = m_data.leftItems[from];
        m_data.rightItems[to] = m_data.rightItems[from];
        m_data.correct[to] = m_data.correct[from];
    }
    // MakeCurrent below stores the pages once more. In an empty list both m_nCurPair and at are 0,
    // and without the step to 1 that store would put the old answer text over the new one.
    if (m_nCurPair >= at)
        ++m_nCurPair;
    m_data.pairCount = count + 1;
    const size_t slot = static_cast<size_t>(at);
    m_data.leftItems[slot].answerText = question;
    m_data.rightItems[slot].answerText = answer;
    m_data.correct[slot] = 0;
    m_list.Insert(at, {question, answer, std::to_string(m_data.rightItems[slot].points)}, true);
    MakeCurrent(at);
    UpdateButtons();
}

void MatchingEditModel::OnEditPair()
{
    const int row = m_list.selected;
    if (row < 0 || row >= m_list.Count() || row >= PairCount())
        return;
    MakeCurrent(row);
    const size_t slot = static_cast<size_t>(row);
    std::string question = m_data.leftItems[slot].answerText;
    std::string answer = m_data.rightItems[slot].answerText;
    if (!m_editPair || m_editPair(question, answer) != IDOK)
        return;
    m_data.leftItems[slot].answerText = question;
    m_data.rightItems[slot].answerText = answer;
    // The page's copy needs the new text too, or the next StoreCurrent would bring the old one
    // back.
    m_scoring.m_answer.answerText = answer;
    m_list.SetCell(row, 0, question);
    m_list.SetCell(row, 1, answer);
}

void MatchingEditModel::OnDeletePair()
{
    const int row = m_list.selected;
    const int count = PairCount();
    if (row < 0 || row >= m_list.Count() || row >= count)
        return;
    if (MLMessageBox(109001, "Do you really want to delete the selected item?", MB_YESNO) == IDNO)
        return;
    StoreCurrent();
    m_list.Erase(row);
    for (int i = row; i + 1 < count; ++i) {
        const size_t to = static_cast<size_t>(i);
        const size_t from = static_cast<size_t>(i + 1);
        m_data.leftItems[to] = m_data.leftItems[from];
        m_data.rightItems[to] = m_data.rightItems[from];
        m_data.correct[to] = m_data.correct[from];
    }
    const size_t last = static_cast<size_t>(count - 1);
    // The slot behind the new last pair gets a placeholder text on both sides; with 3 pairs that
    // is slot 2.
    const std::string unknown = MLGetString(3029, "?");
    m_data.leftItems[last].answerText = unknown;
    m_data.rightItems[last].answerText = unknown;
    m_data.correct[last] = 0;
    m_data.pairCount = count - 1;
    // The pages were stored; row 0 becomes current, as it is selected now.
    m_nCurPair = 0;
    if (m_data.pairCount > 0)
        m_list.selected = 0;
    // Loads without storing: the pages still hold the earlier pair, and MakeCurrent would write it
    // into slot 0.
    LoadCurrent();
    UpdateButtons();
}

bool MatchingEditModel::OnDeleteQuestion()
{
    if (MLConfirmBox(109002, "Confirm Question Deletion.", MB_OKCANCEL | MB_ICONQUESTION, "MatchQuestionDelete") !=
        IDOK)
        return false;
    m_bDeleteQuestion = 1;
    return true;
}

void MatchingEditModel::OnOK()
{
    for (const EditorPage page : {EditorPage::Scoring, EditorPage::Report, EditorPage::Style})
        Exchange(page, true);
    // Takes the scoring, feedback and report contents; the style fields and the shuffle and score
    // tracking flags have to be copied separately below.
    StoreCurrent();
    m_data.borderType = m_style.m_nBorder;
    m_data.transparent = m_style.m_bTransparentBkg;
    m_data.useFont = m_style.m_bUseCustomFont;
    m_data.foreColor = static_cast<int>(m_style.m_crText);
    m_data.font = m_style.m_font;
    m_data.hidden = m_style.m_bHidden;
    m_data.blackLinesOnly = m_style.m_bBlackLinesOnly;
    m_data.retryType = m_scoring.m_nRetryType;
    m_data.retries = m_scoring.m_nRetries;
    m_data.shuffle = m_scoring.m_bRandomize;
    m_data.trackScore = m_scoring.m_bTrackScore;
    m_data.questionName = m_report.m_strName;
}

void ImagePairModel::Browse(int which, const std::function<int(std::string& path)>& chooser)
{
    std::string path;
    if (!chooser || chooser(path) != IDOK)
        return;
    // A missing file leaves the earlier path in place.
    if (!FileExists(path)) {
        MLMessageBoxF(200003, MB_ICONERROR, "Error: %s does not exist.\nOperation Aborted.",
                      QuoteDiskName(path).c_str());
        return;
    }
    (which == 0 ? m_strDragable : m_strTarget) = path;
}
