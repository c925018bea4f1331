/*
 * Decides what the question editors' tab pages do: which controls are enabled or shown, what a
 * click changes, and how the score-dependent action rows are stored. On the scoring and style
 * pages the constructor and Init record control states from the page's flags, so the owner has to
 * set those flags before calling Init. An action to be edited first receives the page's view and
 * then goes to the m_editAction callback. The Advanced page keeps its rows in a fixed array with
 * m_nRows as a separate count, and edits a copy that reaches the array when the editor is not
 * cancelled.
 */
#include "questions/dialogs/QuestionPages.h"

#include <cstdio>

#include "app/KestrinDoc.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"

using namespace questid;

namespace {

// One list serves two rules, disabling for question type 3 and hiding when retries are not
// offered, so an id added here follows both.
constexpr int kRetryFormulaIds[] = {kNoCredit, kFullCredit, kHalfLess, kThirdLess, kQuarterLess, kFifthLess};

// The context an edited action needs: the view, and the course file it plays its media from.
void GiveActionContext(CAction& action, CourseView* view, CKestrinDoc* document, bool withContainer)
{
    action.m_pView = view;
    action.m_pParentWnd = nullptr;
    // The Jump page passes false, which leaves the action's m_pContainer as it was. With true and
    // no document the container becomes null.
    if (withContainer)
        action.m_pContainer = CourseContainerOf(document);
}

} // namespace

bool ControlStates::IsEnabled(int id) const
{
    // Uses find instead of operator[], so asking about a control does not add it to the map and
    // Ids() keeps listing just the controls that were set.
    const auto it = m_states.find(id);
    return it == m_states.end() || it->second.enabled;
}

bool ControlStates::IsShown(int id) const
{
    const auto it = m_states.find(id);
    return it == m_states.end() || it->second.shown;
}

std::vector<int> ControlStates::Ids() const
{
    std::vector<int> ids;
    for (const auto& entry : m_states)
        ids.push_back(entry.first);
    return ids;
}

int EditQuestionAction(CAction& action, ActionEditUse use, double* percentage)
{
    // Feedback and Advanced pass the same arguments except the last, where Advanced hands over the
    // percentage for the editor to change.
    switch (use) {
    case ActionEditUse::Feedback:
        return action.EditSettings(2, 0, 0, 0, 0, 1, 3, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0);
    case ActionEditUse::Jump: return action.EditSettings(1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    case ActionEditUse::Advanced:
        return action.EditSettings(2, 0, 0, 0, 0, 1, 3, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, percentage);
    }
    // A value outside the enumeration counts as a cancel, so New and Edit on the Advanced page
    // then leave their rows alone.
    return IDCANCEL;
}

// The result points into the document itself, so an action given this container must not use it
// after the document is gone.
CPmtFile* CourseContainerOf(CKestrinDoc* document) { return document ? &document->m_pmtFile : nullptr; }

// ---- Feedback

void QuestFeedbackPage::Refresh(int fromControls)
{
    if (fromControls)
        return;
    m_strFeedback1 = m_feedback1.GetFunctionName();
    m_strFeedback2 = m_feedback2.GetFunctionName();
}

void QuestFeedbackPage::Configure(int which)
{
    // Any value other than 2 selects the first action.
    CAction& action = which == 2 ? m_feedback2 : m_feedback1;
    GiveActionContext(action, m_pView, m_pDocument, true);
    if (m_editAction)
        m_editAction(action, ActionEditUse::Feedback, nullptr);
    (which == 2 ? m_strFeedback2 : m_strFeedback1) = action.GetFunctionName();
    Refresh(0);
}

// ---- Jump

void QuestJumpPage::Refresh(int fromControls)
{
    if (fromControls)
        return;
    m_strJump = m_jump.GetFunctionName();
}

void QuestJumpPage::Configure()
{
    GiveActionContext(m_jump, m_pView, m_pDocument, false);
    if (m_editAction)
        m_editAction(m_jump, ActionEditUse::Jump, nullptr);
    m_strJump = m_jump.GetFunctionName();
    Refresh(0);
}

// ---- Report

QuestReportPage::QuestReportPage()
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Unknown Type, Page: %i,  #: %i", m_nPage, m_nNumber);
    m_szPlaceholder = buffer;
    for (const int id : {kCategory, kCategoryLabel, kEditCategories}) {
        m_controls.Show(id, false);
        m_controls.Enable(id, false);
    }
}

void QuestReportPage::Init()
{
    // Cleared first so that a repeated Init does not list the groups twice; position i then
    // matches report group i.
    m_categories.clear();
    if (m_pDocument)
        for (int i = 0; i < m_pDocument->GetReportGroupCount(); ++i)
            m_categories.push_back(m_pDocument->GetReportGroup(i));
    m_strName = m_szPlaceholder;
}

void QuestReportPage::EditCategories()
{
    MLMessageBox(101001, "PageQuestReport: Function Not Implemented.", MB_ICONERROR);
}

// ---- Scoring

QuestScoringPage::QuestScoringPage()
{
    for (const int id : {kLink, kSurvey}) {
        m_controls.Show(id, false);
        m_controls.Enable(id, false);
    }
    m_controls.Show(kCharLimit, false);
    m_controls.Show(kCharLimitLabel, false);
}

void QuestScoringPage::Init()
{
    EnableControls();
    if (!m_bShowRetries) {
        for (const int id : {kRetryFormulaGroup, kRetriesGroup, kRetries})
            m_controls.Show(id, false);
        for (const int id : kRetryFormulaIds)
            m_controls.Show(id, false);
    }
    // Must follow EnableControls, because question type 5 enables Hide OK there and the lock has
    // to win.
    if (m_bLockHideOk)
        m_controls.Enable(kHideOk, false);
}

// Apart from type 5, the cases just disable controls and nothing is reset beforehand. Going from
// type 2 to type 3 on the same page therefore keeps the controls that type 2 disabled.
void QuestScoringPage::EnableControls()
{
    switch (m_nQuestionType) {
    case -1:
        if (m_bTypedAnswer) {
            for (const int id : {kIncorrect, kCorrect, kLink, kRandomize})
                m_controls.Enable(id, false);
            // A typed answer is forced to the correct type here without touching its points,
            // unlike ChooseAnswerType.
            m_answer.answerType = ANSWER_CORRECT;
        }
        break;
    case 2:
        for (const int id : {kIncorrect, kCorrect, kLink, kHideOk})
            m_controls.Enable(id, false);
        break;
    case 3:
        for (const int id : kRetryFormulaIds)
            m_controls.Enable(id, false);
        break;
    case 4:
    case 6:
        for (const int id : {kIncorrect, kCorrect, kHideOk})
            m_controls.Enable(id, false);
        break;
    case 5: m_controls.Enable(kHideOk, true); break;
    default:
        // 0, 1 and anything above 6.
        if (m_nQuestionType == 0 || m_nQuestionType == 1 || m_nQuestionType > 6)
            m_controls.Enable(kHideOk, false);
        break;
    }
}

void QuestScoringPage::ChooseAnswerType(int type)
{
    m_answer.answerType = type;
    switch (type) {
    case 0: m_answer.points = g_ScoringDefaultIncorrectScore; break;
    case 1: m_answer.points = g_ScoringDefaultCorrectScore; break;
    default: m_answer.points = 0; break;
    }
    Notify();
}

void QuestScoringPage::OnPointsLostFocus()
{
    if (!m_bPointsChanged)
        return;
    // Cleared before notifying, so losing focus again without further typing sends no second
    // notification.
    m_bPointsChanged = 0;
    Notify();
}

void QuestScoringPage::Notify()
{
    if (m_notify)
        m_notify(m_nNotifyId);
}

// ---- Style

QuestWindowPage::QuestWindowPage()
{
    for (const int id : {kParseWildcard, kTransparent, kDockable, kTitleBar, kWindowText}) {
        m_controls.Show(id, false);
        m_controls.Enable(id, false);
    }
}

void QuestWindowPage::Init()
{
    if (!m_bUseCustomFont)
        m_crText = 0;
    // Password and Hidden exclude each other: a typed answer can be masked, while Hidden needs an
    // answer that is not typed and the owner's permission.
    m_controls.Enable(kPassword, m_bTypedAnswer != 0);
    m_controls.Enable(kHidden, m_bTypedAnswer == 0 && m_bAllowHidden != 0);
    if (!m_bAllowParsing)
        for (const int id : {kParseNormal, kParseWildcard, kParseRegex})
            m_controls.Enable(id, false);
    m_controls.Enable(kRevealAnswer, m_bAllowReveal != 0);
    m_controls.Enable(kBlackLines, m_bAllowBlackLines != 0);
    EnableFontControls();
    // A background of all one bits marks the system colour, so the check box state is derived from
    // it and the colour picker is disabled.
    if (m_crBack == static_cast<COLORREF>(-1)) {
        m_bUseSystemColor = 1;
        m_controls.Enable(kSelectColor, false);
    }
    if (!m_bAllowSystemColor) {
        m_controls.Enable(kUseSystemColor, false);
        m_bUseSystemColor = 1;
    }
}

void QuestWindowPage::EnableFontControls()
{
    m_controls.Enable(kBrowseFont, m_bUseCustomFont != 0);
    m_controls.Enable(kFontSample, m_bUseCustomFont != 0);
}

void QuestWindowPage::OnUseCustomFont() { EnableFontControls(); }

void QuestWindowPage::ChooseFont(const LOGFONT& font, COLORREF textColor)
{
    // Assigns just the LOGFONT part of m_font. The colour is kept separately in m_crText, which
    // Init resets to 0 when the custom font is off.
    static_cast<LOGFONT&>(m_font) = font;
    m_crText = textColor;
}

void QuestWindowPage::ChooseBackColor(COLORREF color) { m_crBack = color; }

// Ticking the box discards the chosen colour. Clearing it leaves the system marker in m_crBack
// until ChooseBackColor supplies a colour, so an Init in between ticks the box again.
void QuestWindowPage::OnUseSystemColor()
{
    if (m_bUseSystemColor) {
        m_crBack = static_cast<COLORREF>(-1);
        m_controls.Enable(kSelectColor, false);
    } else {
        m_controls.Enable(kSelectColor, true);
    }
}

// ---- Advanced

QuestAdvancedPage::QuestAdvancedPage() = default;

void QuestAdvancedPage::Init() { m_nShownAction = 0; }

CAction& QuestAdvancedPage::Slot(CAdvancedActionData& row, int kind)
{
    switch (kind) {
    case 1: return row.feedback2;
    case 2: return row.jump;
    default: return row.feedback1;
    }
}

void QuestAdvancedPage::GiveContext(CAction& action) const { GiveActionContext(action, m_pView, m_pDocument, true); }

std::vector<std::array<std::string, 2>> QuestAdvancedPage::ListLines() const
{
    std::vector<std::array<std::string, 2>> lines;
    // The shown action is -1 until Init or ShowAction runs; it is treated as the first feedback
    // action.
    const int kind = m_nShownAction < 0 ? 0 : m_nShownAction;
    // Line i stands for row i, which is why Edit and Delete can use the selected line directly as
    // an index.
    for (int i = 0; i < m_nRows && i < kMaxAdvancedRows; ++i) {
        const CAdvancedActionData& row = m_rows[static_cast<size_t>(i)];
        const CAction& action = kind == 1 ? row.feedback2 : kind == 2 ? row.jump : row.feedback1;
        // Large enough for "%f" of any finite double, which needs at most 317 characters. A
        // percentage of 62.5 is listed as "62.500000".
        char percentage[512];
        std::snprintf(percentage, sizeof percentage, "%f", row.percentage);
        lines.push_back({percentage, action.GetFunctionName()});
    }
    return lines;
}

void QuestAdvancedPage::New()
{
    if (m_nRows >= kMaxAdvancedRows) {
        MLMessageBox(89010, "Sorry. Only 24 different advanced actions allowed.", MB_OK);
        return;
    }
    CAction action;
    GiveContext(action);
    // Copied after the context is set but before editing, so the two slots not being edited still
    // get the view and container.
    const CAction empty = action;
    double percentage = 0.0;
    if (!m_editAction || m_editAction(action, ActionEditUse::Advanced, &percentage) == IDCANCEL)
        return;
    CAdvancedActionData& row = m_rows[static_cast<size_t>(m_nRows)];
    row.percentage = percentage;
    row.feedback1 = empty;
    row.feedback2 = empty;
    row.jump = empty;
    Slot(row, m_nShownAction < 0 ? 0 : m_nShownAction) = action;
    // Counted before sorting, since SortRows looks no further than m_nRows and would miss the new
    // row.
    ++m_nRows;
    SortRows();
}

void QuestAdvancedPage::Edit(int selected)
{
    if (selected < 0 || selected >= m_nRows)
        return;
    CAdvancedActionData& row = m_rows[static_cast<size_t>(selected)];
    const int kind = m_nShownAction < 0 ? 0 : m_nShownAction;
    // Works on a copy so that cancelling leaves both the action and the percentage of the row
    // unchanged. The row's other two actions are not touched.
    CAction action = Slot(row, kind);
    GiveContext(action);
    double percentage = row.percentage;
    if (!m_editAction || m_editAction(action, ActionEditUse::Advanced, &percentage) == IDCANCEL)
        return;
    row.percentage = percentage;
    Slot(row, kind) = action;
    // A changed percentage can move the row, so an index held from before the edit may now name a
    // different one.
    SortRows();
}

void QuestAdvancedPage::Delete(int selected)
{
    if (selected < 0 || selected >= m_nRows)
        return;
    // Closes the gap by moving later rows down one: with 4 rows, deleting row 1 moves rows 2 and 3
    // to 1 and 2. The order survives, so no sort is needed. The old last entry stays in the array
    // beyond the count until New overwrites it.
    for (int i = selected; i + 1 < m_nRows; ++i)
        m_rows[static_cast<size_t>(i)] = m_rows[static_cast<size_t>(i + 1)];
    --m_nRows;
}

// Bubble sort, highest percentage first, repeated until a pass makes no exchange: 50, 80, 100
// becomes 80, 100, 50 and then 100, 80, 50. It needs m_nRows to be no larger than
// kMaxAdvancedRows.
void QuestAdvancedPage::SortRows()
{
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int i = 1; i < m_nRows; ++i) {
            auto& before = m_rows[static_cast<size_t>(i - 1)];
            auto& row = m_rows[static_cast<size_t>(i)];
            // The strict comparison keeps rows of equal percentage in their existing order; with
            // >= they would be exchanged on each pass and the loop would not end.
            if (row.percentage > before.percentage) {
                std::swap(before, row);
                exchanged = true;
            }
        }
    }
}
