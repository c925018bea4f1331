/*
 * Runs the questions answered by pressing buttons: single choice, true/false, ordering, several
 * correct answers, and radio buttons with an optional OK. A click arrives as a button position, is
 * translated through m_answerOrder to an answer index, and is scored into m_result. Scoring only
 * records the answer in m_pendingAnswer and sets m_bFinalDue; the step timer then runs the
 * answer's feedback and jump one at a time, followed by the actions chosen by score. When these
 * are done outside a test, the question is cleared and opened for another try. Positions and
 * answer indexes differ once the order is shuffled, so each array must be indexed with the right
 * one.
 */
#include "questions/ChoiceQuestion.h"

#include <algorithm>

#include "course/Action.h"
#include "course/BookQuestionList.h"
#include "course/CourseView.h"
#include "course/Edition.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "course/PageView.h"
#include "objects/image/TrackingButton.h"
#include "platform/MediaEngine.h"
#include "storage/Counters.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"
#include "storage/WindowFunctions.h"

namespace {

// Control ids by button position. They are not consecutive, so OnCommand finds the position by
// searching m_buttonIds rather than by subtraction.
constexpr int kChoiceButtonIds[kMaxChoiceAnswers] = {553, 585, 649, 625, 563, 594, 654, 634, 575, 606, 660, 638,
                                                     617, 643, 664, 667, 671, 676, 681, 685, 689, 692, 695, 698};
constexpr COLORREF kHighlight = RGB(128, 255, 128);
constexpr COLORREF kKeep = static_cast<COLORREF>(-1);

ChoiceQuestionEditor& ChoiceEditor()
{
    // A local static is built on the first call, so an editor can be installed even while other
    // files' globals are still being initialised.
    static ChoiceQuestionEditor editor;
    return editor;
}

const char* ChunkNameOf(int subtype)
{
    // Subtype 0 and unknown subtypes share the "MC" name.
    switch (subtype) {
    case 1: return "TF";
    case 2: return "ORDER";
    case 3: return "MMC";
    default: return "MC";
    }
}

// An action is due when it has not run yet and has something to do.
bool IsDue(const CAction& action) { return action.m_nExecCount == 0 && action.m_nCode >= 0; }

} // namespace

void SetChoiceQuestionEditor(ChoiceQuestionEditor editor) { ChoiceEditor() = std::move(editor); }
const ChoiceQuestionEditor& GetChoiceQuestionEditor() { return ChoiceEditor(); }

long long SumOneToN(int n)
{
    if (n < 1)
        return 0;
    // Widened before multiplying, because the product outgrows an int long before n does: 65536 *
    // 65537 is already past 32 bits. For n = 4 the result is 4 * 5 / 2 = 10.
    return static_cast<long long>(n) * (static_cast<long long>(n) + 1) / 2;
}

// ---- the shared button question

CButtonQuestion::CButtonQuestion(CPageObjectWindow* host, UINT templateId, const char* chunkName, int firstRadioId)
    : CQuestionPropertyPage(host, templateId, chunkName)
{
    // A nonzero first id makes this a radio question, whose buttons have consecutive ids: with
    // 2297, position 3 gets 2300. The order starts as the identity, so position and answer agree
    // until ShuffleAnswerOrder draws another.
    m_bRadio = firstRadioId != 0;
    for (int i = 0; i < kMaxChoiceAnswers; ++i) {
        m_answerOrder[static_cast<size_t>(i)] = i;
        m_buttonIds[static_cast<size_t>(i)] = m_bRadio ? firstRadioId + i : kChoiceButtonIds[i];
    }
    m_data.transparent = 1;
    m_grid.m_pWnd = this;
}

CButtonQuestion::~CButtonQuestion() = default;

// Creates a button for every possible answer, not only the used ones, so a later change of the
// answer count needs only a new layout; the grid hides the surplus.
void CButtonQuestion::OnInitDialog()
{
    // The template's buttons, in their tab order; the grid places them.
    for (int i = 0; i < kMaxChoiceAnswers; ++i) {
        auto button = std::make_unique<CTrackingButton>(FALSE, kQuestionButtonStyle);
        button->m_pView = m_pView;
        button->Create(m_data.answers[static_cast<size_t>(i)].answerText, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                       RECT{0, 0, 60, 14}, this, static_cast<UINT>(m_buttonIds[static_cast<size_t>(i)]));
        m_buttons[static_cast<size_t>(i)] = std::move(button);
    }
    // Created bottom-up, so the first answer is on top of the z-order as the grid expects.
    for (int i = kMaxChoiceAnswers - 1; i >= 0; --i)
        m_buttons[static_cast<size_t>(i)]->BringWindowToTop();
}

// Gives null for a position out of range and also before OnInitDialog has created the buttons, so
// callers check the result.
CTrackingButton* CButtonQuestion::GetButton(int position) const
{
    if (position < 0 || position >= kMaxChoiceAnswers)
        return nullptr;
    return m_buttons[static_cast<size_t>(position)].get();
}

void CButtonQuestion::LayOut()
{
    // Only a radio question can reserve room for OK; the others force it hidden whatever the
    // definition says. The buttons are collected afresh each time, which also resets the grid's
    // recorded rectangles.
    m_grid.m_bHideOk = m_bRadio ? m_data.hideOk : 1;
    m_grid.CollectButtons();
    m_grid.Arrange(m_data.UsedAnswers(), m_data.columns);
}

void CButtonQuestion::MoveQuestion(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect, repaint);
    LayOut();
}

BOOL CButtonQuestion::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    // OK has no position of its own and is passed on as -1, which CRadioQuestion::OnButton tells
    // apart from the answers.
    if (id == IDOK && m_bRadio) {
        OnButton(-1);
        return TRUE;
    }
    for (int i = 0; i < kMaxChoiceAnswers; ++i) {
        if (m_buttonIds[static_cast<size_t>(i)] == id) {
            OnButton(i);
            return TRUE;
        }
    }
    return FALSE;
}

// Selector 1 gives the bare id, the form SelectAnswer and IsAnswerEnabled compare with; other
// selectors give the text, a tab and the id.
std::string CButtonQuestion::GetAnswerLabel(int answer, int selector) const
{
    if (answer < 0 || answer >= kMaxChoiceAnswers)
        return {};
    const CAnswerData& a = m_data.answers[static_cast<size_t>(answer)];
    return selector == 1 ? a.GetIdString() : a.answerText + "\t" + a.GetIdString();
}

// The inverse of m_answerOrder: with the order {2, 0, 1}, answer 0 is found at position 1. An
// answer that is not among the used positions gives 0.
int CButtonQuestion::FindAnswerPosition(int answer) const
{
    for (int i = 0; i < m_data.UsedAnswers(); ++i) {
        if (m_answerOrder[static_cast<size_t>(i)] == answer)
            return i;
    }
    return 0;
}

// Answers by id as if the learner had clicked: the id gives the answer index, that gives its
// present position, and OnButton does the rest. A disabled button only beeps, so an answer that
// cannot be clicked cannot be chosen this way either.
void CButtonQuestion::SelectAnswer(const std::string& answerId)
{
    for (int i = 0; i < m_data.UsedAnswers(); ++i) {
        if (GetAnswerLabel(i, 1) != answerId)
            continue;
        const int position = FindAnswerPosition(i);
        CTrackingButton* button = GetButton(position);
        if (!button)
            return;
        if (button->IsWindowEnabled())
            OnButton(position);
        else
            PlayMessageBeep(MB_OK);
        return;
    }
    MLMessageBox(95002, "Cannot find associated answer.", MB_ICONHAND);
}

// An unknown id raises a message box as well as returning FALSE, so this is not a silent test for
// whether an answer exists.
BOOL CButtonQuestion::IsAnswerEnabled(const std::string& answerId) const
{
    for (int i = 0; i < m_data.UsedAnswers(); ++i) {
        if (GetAnswerLabel(i, 1) != answerId)
            continue;
        const CTrackingButton* button = GetButton(FindAnswerPosition(i));
        return button && button->IsWindowEnabled() ? TRUE : FALSE;
    }
    MLMessageBox(95003, "Cannot find associated answer.", MB_ICONHAND);
    return FALSE;
}

// Returns 0 at the first feedback medium the page does not accept, otherwise 1, also when there is
// no current page. It looks at all answer slots, including those beyond the used count, and skips
// external or unnamed media.
int CButtonQuestion::CheckMediaSize()
{
    CPage* page = m_pView ? m_pView->GetCurrentPage() : nullptr;
    if (!page)
        return 1;
    for (const CAnswerData& answer : m_data.answers) {
        for (const CAction* action : {&answer.feedback1, &answer.feedback2}) {
            if (action->GetMediaKind() > 0 && !action->m_bMediaExternal && !action->m_strMediaName.empty() &&
                page->CheckMediaSize(action->m_strMediaName) != 1) {
                PlayMessageBeep(MB_ICONHAND);
                return 0;
            }
        }
    }
    return 1;
}

// Turns jumps stored by page number into jumps by page GUID within the current book. Each used
// answer has its own chunk, 9300 plus its index, so answer 2 reads chunk 9302. An answer without a
// chunk, or with page number -1, keeps the jump it has.
void CButtonQuestion::ConvertLegacyJumps()
{
    if (!m_pBook)
        return;
    for (int i = 0; i < m_data.UsedAnswers(); ++i) {
        std::unique_ptr<CDataChunk> old = m_dataChunk.GetDataChunk(9300 + i);
        if (!old)
            continue;
        int pageNumber = 0;
        int scope = 3;
        old->GetInt(7, pageNumber);
        old->GetInt(8, scope);
        if (pageNumber == -1)
            continue;
        CAction& jump = m_data.answers[static_cast<size_t>(i)].jump;
        jump.m_nJumpBookId = m_pBook->GetBookId();
        jump.m_strJumpPageName = m_pBook->GetName();
        jump.m_nJumpScope = scope;
        jump.m_jumpPageGuid = m_pBook->GetPageGuidByNumber(pageNumber);
    }
}

// Draws without replacement: for count 3 and picks 2, 0, 0 the remaining lists are {0, 1, 2}, {0,
// 1} and {1}, giving the order 2, 0, 1. Positions from count on keep their own index, so the array
// stays a permutation of all answers. The buttons show the new order only after SetButtonTexts.
void CButtonQuestion::ShuffleAnswerOrder(int count)
{
    count = std::clamp(count, 0, kMaxChoiceAnswers);
    if (!m_data.randomized || kEditionFlag) {
        for (int i = 0; i < kMaxChoiceAnswers; ++i)
            m_answerOrder[static_cast<size_t>(i)] = i;
        return;
    }
    // A random permutation of the first count answers; the draw of the original order gives
    // the same orders, without its unbounded redraws.
    std::vector<int> left;
    for (int i = 0; i < count; ++i)
        left.push_back(i);
    for (int i = 0; i < kMaxChoiceAnswers; ++i) {
        if (i < count) {
            const int pick = RandomNumber(static_cast<int32_t>(left.size()));
            m_answerOrder[static_cast<size_t>(i)] = left[static_cast<size_t>(pick)];
            left.erase(left.begin() + pick);
        } else {
            m_answerOrder[static_cast<size_t>(i)] = i;
        }
    }
}

// Has to follow every change of m_answerOrder or of the answer texts; otherwise a button would
// show one answer and score another.
void CButtonQuestion::SetButtonTexts()
{
    for (int i = 0; i < kMaxChoiceAnswers; ++i) {
        if (CTrackingButton* button = GetButton(i)) {
            const int answer = m_answerOrder[static_cast<size_t>(i)];
            button->SetWindowText(m_data.answers[static_cast<size_t>(answer)].answerText);
        }
    }
    Invalidate(TRUE);
}

void CButtonQuestion::ApplyButtonColors()
{
    for (auto& button : m_buttons) {
        if (!button)
            continue;
        // A background of -1 stands for the system colours and must not reach SetColors as a
        // colour.
        if (m_data.backColor != -1)
            button->SetColors(static_cast<COLORREF>(m_data.backColor), static_cast<COLORREF>(m_data.backColor), kKeep,
                              kKeep);
        else
            button->UseSystemColors(1, 1, 0, 0);
        button->Invalidate(TRUE);
    }
}

// The reset flag matters only when the question has no font of its own: it then passes the button
// font through with the other flag value. Without it such buttons are left untouched.
void CButtonQuestion::ApplyButtonFont(BOOL reset)
{
    for (auto& button : m_buttons) {
        if (!button)
            continue;
        if (m_data.useFont == 1) {
            button->SetButtonFont(m_data.font, 0);
            button->SetTextColor(static_cast<COLORREF>(m_data.foreColor));
        } else if (reset) {
            button->SetButtonFont(m_data.font, 1);
        }
    }
}

void CButtonQuestion::EnableAllButtons(BOOL enable)
{
    for (int i = 0; i < m_data.UsedAnswers(); ++i) {
        if (CTrackingButton* button = GetButton(i))
            button->EnableWindow(enable);
    }
}

// Works only for types 0 and 1 with a finished result. A radio question has type 5, so the calls
// made for it from AnswerSingle change nothing. The result holds an answer index, which is
// translated to a position before the button is coloured.
void CButtonQuestion::HighlightChosenAnswer(BOOL on)
{
    if (m_data.revealUserAnswer != 1 || (m_data.type != 0 && m_data.type != 1) ||
        !m_result.IsDone())
        return;
    const int chosen = m_result.GetChosenAnswer();
    if (chosen < 0)
        return;
    CTrackingButton* button = GetButton(FindAnswerPosition(chosen));
    if (!button)
        return;
    if (on)
        button->SetColors(kHighlight, kHighlight, kKeep, kKeep);
    else
        button->UseSystemColors(1, 1, 1, 1);
    button->Invalidate(TRUE);
    Invalidate(TRUE);
}

// Makes every action of the question due again by clearing its run count, drops the pending answer
// and stops the timers. It leaves m_bFinalDue and m_advancedRow alone, so callers that reopen the
// question clear the final flag themselves.
void CButtonQuestion::StopFeedback()
{
    m_pendingAnswer = -1;
    for (CAnswerData& answer : m_data.answers) {
        answer.feedback1.m_nExecCount = 0;
        answer.feedback2.m_nExecCount = 0;
        answer.jump.m_nExecCount = 0;
    }
    for (CAdvancedActionData& row : m_data.advanced) {
        row.feedback1.m_nExecCount = 0;
        row.feedback2.m_nExecCount = 0;
        row.jump.m_nExecCount = 0;
    }
    KillFeedbackTimers();
}

// Starts at most one action per call and returns 1 while there is more to do or to wait for, 0
// when finished. Callers store the result in m_bFinalDue, which makes the step timer come back
// until it is 0.
int CButtonQuestion::RunAdvancedActions()
{
    if (m_bFinalDue != 1 || m_data.advancedCount <= 0)
        return 0;
    // With no possible points the score counts as 0 percent, which avoids a division by zero and
    // still lets a row with threshold 0 match.
    const double percent = m_result.m_nPossiblePoints != 0
                               ? 100.0 * m_result.m_nEarnedPoints / m_result.m_nPossiblePoints
                               : 0.0;
    // The row is chosen once and kept in m_advancedRow over the following calls, so its three
    // actions stay together. The highest threshold not above the score wins, and the later row
    // wins a tie: with rows at 0, 50 and 80 and 3 of 4 points, 75 percent picks the row at 50.
    if (m_advancedRow < 0) {
        double best = -1.0;
        for (int i = 0; i < std::min(m_data.advancedCount, kMaxAdvancedRows); ++i) {
            const double least = m_data.advanced[static_cast<size_t>(i)].percentage;
            if (least >= 0.0 && least <= percent && least >= best) {
                best = least;
                m_advancedRow = i;
            }
        }
        if (m_advancedRow < 0)
            return 0;
    }
    CAdvancedActionData& row = m_data.advanced[static_cast<size_t>(m_advancedRow)];
    if (IsDue(row.feedback1)) {
        RunAction(row.feedback1, FALSE);
        return 1;
    }
    if (IsDue(row.feedback2)) {
        RunAction(row.feedback2, FALSE);
        return 1;
    }
    if (IsDue(row.jump)) {
        RunAction(row.jump, TRUE);
        return 1;
    }
    // Everything in the row has been started, but the last action may still be playing; the row is
    // given up only when nothing runs.
    if (CAction::GetRunningCount() > 0)
        return 1;
    m_advancedRow = -1;
    return 0;
}

void CButtonQuestion::OnTimer(UINT_PTR id)
{
    // A tick that arrives while an earlier one is still inside an action does nothing.
    if (++m_timerDepth > 1) {
        --m_timerDepth;
        return;
    }
    // The tick timer only drives actions already running; starting the next one is left to the
    // step timer below. The running count is read again before each call because the call before
    // it can change it.
    if (id == kQuestionTickTimer) {
        if (m_pendingAnswer >= 0 && m_pendingAnswer < kMaxChoiceAnswers) {
            CAnswerData& answer = m_data.answers[static_cast<size_t>(m_pendingAnswer)];
            if (CAction::GetRunningCount() > 0)
                answer.feedback1.OnTimer();
            if (CAction::GetRunningCount() > 0)
                answer.feedback2.OnTimer();
        }
        if (m_advancedRow >= 0) {
            CAdvancedActionData& row = m_data.advanced[static_cast<size_t>(m_advancedRow)];
            if (CAction::GetRunningCount() > 0)
                row.feedback1.OnTimer();
            if (CAction::GetRunningCount() > 0)
                row.feedback2.OnTimer();
        }
    } else if (id == kQuestionStepTimer) {
        // A pending answer goes before the final actions. One action starts per step and only when
        // none is running, in the order feedback 1, feedback 2, jump. When none is due any more,
        // OnAnswerActionsDone is called, and again at each later step for as long as the answer
        // stays pending.
        if (m_pendingAnswer >= 0 && m_pendingAnswer < kMaxChoiceAnswers) {
            if (CAction::GetRunningCount() == 0) {
                CAnswerData& answer = m_data.answers[static_cast<size_t>(m_pendingAnswer)];
                if (IsDue(answer.feedback1))
                    RunAction(answer.feedback1, FALSE);
                else if (IsDue(answer.feedback2))
                    RunAction(answer.feedback2, FALSE);
                else if (IsDue(answer.jump))
                    RunAction(answer.jump, TRUE);
                else
                    OnAnswerActionsDone();
            }
        } else if (m_bFinalDue == 1) {
            m_bFinalDue = RunAdvancedActions();
            if (m_bFinalDue == 0) {
                if (!IsTestRunning() || g_bReviewMode)
                    StopFeedback();
                m_pendingAnswer = -1;
                OnFinalActionsDone();
            }
        }
    }
    --m_timerDepth;
}

LRESULT CButtonQuestion::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The notification is consumed here and does not reach the base class.
    if (message == platform::MM_MCINOTIFY) {
        CheckPendingMediaFinished();
        return 0;
    }
    return CQuestionPropertyPage::WindowProc(message, wParam, lParam);
}

// Checks only the first running action of the pending answer, in the order they are started; a
// notification without a pending answer is ignored.
void CButtonQuestion::CheckPendingMediaFinished()
{
    if (m_pendingAnswer < 0 || m_pendingAnswer >= kMaxChoiceAnswers)
        return;
    CAnswerData& answer = m_data.answers[static_cast<size_t>(m_pendingAnswer)];
    for (CAction* action : {&answer.feedback1, &answer.feedback2, &answer.jump}) {
        if (action->m_bRunning) {
            action->CheckFinished();
            return;
        }
    }
}

int CButtonQuestion::SyncResult() { return SyncResultWith(m_data, kChoiceQuestionCode); }

void CButtonQuestion::AnswerSingle(int answer)
{
    const CAnswerData& a = m_data.answers[static_cast<size_t>(answer)];
    const std::string text = RemoveDoubleQuotes(a.answerText);
    // An answer whose actions are still to run blocks further presses, so one answer cannot be
    // scored twice.
    if (m_pendingAnswer != -1)
        return;
    switch (a.answerType) {
    case ANSWER_INCORRECT: {
        const int left = m_result.UseAttempt();
        m_result.SetChosenAnswer(answer);
        m_result.SetValue(text);
        UpdateScore();
        // While attempts are left, a wrong answer only shows the retry message and stays
        // unpending, so its feedback runs only after the last attempt. The highlight needs the
        // chosen answer, which is therefore set first.
        if (left <= 0) {
            if (CloseIfTestRunning())
                HighlightChosenAnswer(TRUE);
            if (!IsTestRunning())
                ShowRetryMessage(m_data.retryMessage);
            m_pendingAnswer = answer;
            m_bFinalDue = 1;
            m_advancedRow = -1;
        } else {
            ShowRetryMessage(m_data.retryMessage);
        }
        break;
    }
    case ANSWER_CORRECT:
        m_result.ScoreAttempt(a.points);
        m_result.SetChosenAnswer(answer);
        m_result.SetValue(text);
        UpdateScore();
        if (CloseIfTestRunning())
            HighlightChosenAnswer(TRUE);
        m_pendingAnswer = answer;
        m_bFinalDue = 1;
        m_advancedRow = -1;
        break;
    case ANSWER_SURVEY:
        m_result.UseAttempt();
        m_result.SetChosenAnswer(answer);
        m_result.SetValue(text);
        UpdateScore();
        if (CloseIfTestRunning())
            HighlightChosenAnswer(TRUE);
        m_pendingAnswer = answer;
        m_bFinalDue = 1;
        m_advancedRow = -1;
        break;
    // A link uses an attempt but records no chosen answer and leaves m_bFinalDue unset, so its own
    // actions run without the score-based ones after them.
    case ANSWER_LINK:
        m_result.UseAttempt();
        UpdateScore();
        m_pendingAnswer = answer;
        break;
    default: break;
    }
}

// Does nothing until an editor has been installed. The edited data is in m_data when the editor
// returns IDOK; a request to delete the question is looked at only for any other result.
void CButtonQuestion::EditAnswer(int answer)
{
    if (!ChoiceEditor())
        return;
    int deleteQuestion = 0;
    if (ChoiceEditor()(m_data, answer, m_pView, &deleteQuestion) == IDOK) {
        // The host stores its own transparency and border over the definition's when the page
        // is saved: it takes the edited ones now, or the edit would be lost.
        if (m_pHost)
            m_pHost->SetTransparent(m_data.transparent, m_data.borderType);
        // The edit may have changed texts, fonts, answer count, columns and colours, so all of
        // them are applied again before the page is marked as modified.
        SetButtonTexts();
        ApplyButtonFont(TRUE);
        LayOut();
        ApplyButtonColors();
        if (m_pHost) {
            m_pHost->Invalidate(TRUE);
            if (m_pHost->m_pView)
                m_pHost->m_pView->SetModifiedFlag(1);
        }
    } else if (deleteQuestion && m_pHost) {
        m_pHost->PostDelete();
    }
}

// Opens the question for another try. Setting m_bReopened keeps UpdateScoreOnLeaving from passing
// on the attempt that was just reset in place of the one already scored.
void CButtonQuestion::ReopenAfterActions(BOOL shuffle)
{
    if (shuffle) {
        ShuffleAnswerOrder(m_data.UsedAnswers());
        SetButtonTexts();
    }
    EnableAllButtons(TRUE);
    m_bFinalDue = 0;
    StopFeedback();
    m_result.ResetAttempt();
    m_bReopened = 1;
}

void CButtonQuestion::UpdateScoreOnLeaving()
{
    if (!m_bReopened)
        UpdateScore();
}

// Direction 1 only exchanges the data; any other direction also rebuilds the window from it,
// provided there is a host.
void CButtonQuestion::UpdateDataChunk(int direction)
{
    if (direction == 1) {
        m_data.Exchange(1, &m_dataChunk);
        CacheBook();
        return;
    }
    m_data.Exchange(0, &m_dataChunk);
    CacheBook();
    if (!m_pHost)
        return;
    ApplyHostLook(m_data.transparent, m_data.borderType);
    ApplyButtonFont(TRUE);
    LayOut();
    SetButtonTexts();
    if (m_bRadio) {
        for (auto& button : m_buttons)
            if (button)
                button->ModifyButtonStyle(TBS_RADIO_SELECTED, TBS_RADIO_GLYPH);
        if (m_pOkButton)
            m_pOkButton->ShowWindow(m_data.hideOk == 1 ? SW_HIDE : SW_SHOW);
    }
    // The order is drawn after the first SetButtonTexts, so the texts are set a second time below
    // to match it.
    ShuffleAnswerOrder(m_data.UsedAnswers());
    EnableAllButtons(TRUE);
    m_bFinalDue = 0;
    StopFeedback();
    m_result.ResetAttempt();
    SetButtonTexts();
    ApplyButtonColors();
    if (kEditionFlag)
        EnableQuestion(FALSE);
    // Comes after ResetAttempt, and the highlight after both, because the highlight reads whether
    // the result is done and which answer was chosen.
    SyncResult();
    if (m_result.IsDone() && IsTestRunning() && !g_bReviewMode)
        HighlightChosenAnswer(TRUE);
}

// ---- the multiple-choice family

CChoiceQuestion::CChoiceQuestion(CPageObjectWindow* host, int subtype)
    : CButtonQuestion(host, 138, ChunkNameOf(subtype), 0)
{
    // The subtype sets the defaults for a new question. The maximum is computed last because it
    // has to see the answer types and points filled in by the case.
    m_data.type = subtype;
    switch (subtype) {
    case 0:
        m_data.columns = 1;
        m_data.answerCount = 4;
        break;
    case 1:
        m_data.columns = 1;
        m_data.answerCount = 2;
        m_data.answers[0].answerText = "True";
        m_data.answers[1].answerText = "False";
        break;
    case 2:
        m_data.columns = 1;
        m_data.answerCount = 4;
        for (int i = 0; i < 4; ++i) {
            m_data.answers[static_cast<size_t>(i)].answerType = ANSWER_CORRECT;
            m_data.answers[static_cast<size_t>(i)].points = 1;
            m_data.answers[static_cast<size_t>(i)].answerText = "Ordered Answer #" + std::to_string(i + 1);
        }
        break;
    case 3:
        m_data.columns = 1;
        m_data.answerCount = 4;
        m_data.retryType = 1;
        for (int i = 0; i < 4; ++i)
            m_data.answers[static_cast<size_t>(i)].answerText = "MMC Answer #" + std::to_string(i + 1);
        break;
    default: break;
    }
    m_data.ComputeMaxPoints();
}

CChoiceQuestion::~CChoiceQuestion()
{
    // The tracker keeps the learner's last state.
    UpdateScoreOnLeaving();
}

// For the ordering type this also advances m_nPressed when the press is right, so it must be
// called exactly once per press. The expected answer is the one whose index equals m_nPressed:
// after answers 0 and 1 only answer 2 is accepted.
int CChoiceQuestion::IsCorrectPress(int answer)
{
    if (m_data.type == 2) {
        if (answer != m_nPressed)
            return 0;
        ++m_nPressed;
        return 1;
    }
    return m_data.answers[static_cast<size_t>(answer)].answerType == ANSWER_CORRECT ? 1 : 0;
}

int CChoiceQuestion::CountCorrectAnswers()
{
    int count = 0;
    for (int i = 0; i < m_data.UsedAnswers(); ++i)
        count += m_data.answers[static_cast<size_t>(i)].answerType == ANSWER_CORRECT ? 1 : 0;
    return count;
}

// The letter comes from the answer index, not the button position, so a shuffled question records
// the same letters: answers 2 and then 0 add "CA".
void CChoiceQuestion::AppendAnswerLetter(int answer)
{
    m_result.SetValue(m_result.GetValue() + static_cast<char>('A' + answer));
}

// Makes only the pending answer's actions due again; unlike StopFeedback it leaves the other
// answers, the score rows and the timers alone.
void CChoiceQuestion::ClearPendingAnswer()
{
    if (m_pendingAnswer >= 0 && m_pendingAnswer < kMaxChoiceAnswers) {
        CAnswerData& a = m_data.answers[static_cast<size_t>(m_pendingAnswer)];
        a.feedback1.m_nExecCount = 0;
        a.feedback2.m_nExecCount = 0;
        a.jump.m_nExecCount = 0;
    }
    m_pendingAnswer = -1;
}

void CChoiceQuestion::DisableIfTestRunning()
{
    if (CloseIfTestRunning())
        HighlightChosenAnswer(TRUE);
}

void CChoiceQuestion::OnAnswer(int index, int byPosition)
{
    if (index < 0 || index >= kMaxChoiceAnswers)
        return;
    if (m_pView)
        if (platform::Window* view = m_pView->GetWindow())
            view->SetFocus();
    // From here on answer is an index into the definition. The button is found separately below,
    // from the position.
    const int answer = byPosition ? m_answerOrder[static_cast<size_t>(index)] : index;
    if (answer < 0 || answer >= kMaxChoiceAnswers)
        return;
    if (kEditionFlag) {
        EditAnswer(answer);
        return;
    }
    StartFeedbackTimers();
    CTrackingButton* pressed = GetButton(byPosition ? index : FindAnswerPosition(answer));
    const CAnswerData& a = m_data.answers[static_cast<size_t>(answer)];
    switch (m_data.type) {
    case 0:
    case 1: AnswerSingle(answer); break;
    case 2: {
        if (CAction::GetRunningCount() > 0) {
            MLMessageBox(95007, "Please wait", MB_ICONEXCLAMATION);
            return;
        }
        if (IsCorrectPress(answer)) {
            if (pressed)
                pressed->EnableWindow(FALSE);
            m_points += a.points;
            AppendAnswerLetter(answer);
            // The last answer in the right order concludes the question. Points gathered press by
            // press are scored only here, and this answer's feedback runs before the final
            // actions.
            if (m_nPressed == m_data.UsedAnswers()) {
                m_result.ScoreAttempt(m_points);
                UpdateScore();
                ClearPendingAnswer();
                m_pendingAnswer = answer;
                m_bFinalDue = 1;
                m_advancedRow = -1;
            }
            break;
        }
        // Outside a test the attempts are taken as 2 here and again after UseAttempt, so a wrong
        // order can be retried without end. In a test the last attempt ends the question with the
        // points gathered so far.
        int left = IsTestRunning() ? m_result.GetAttemptsLeft() : 2;
        if (left <= 1) {
            AppendAnswerLetter(answer);
            m_result.ScoreAttempt(m_points);
            UpdateScore();
            DisableIfTestRunning();
            if (pressed)
                pressed->EnableWindow(FALSE);
            m_bFinalDue = 1;
            m_advancedRow = -1;
            break;
        }
        left = m_result.UseAttempt();
        if (!IsTestRunning())
            left = 2;
        if (left > 0) {
            // The pending answer is the one that was expected, not the one pressed: after answer
            // 0, pressing answer 3 runs the feedback of answer 1.
            m_pendingAnswer = std::clamp(m_nPressed, 0, kMaxChoiceAnswers - 1);
            // Disabled while the message is up so no press gets in between. Enabling all of them
            // afterwards also brings back the buttons already pressed correctly, as the order
            // starts again from the first answer.
            EnableAllButtons(FALSE);
            ShowRetryMessage(m_data.retryMessage);
            EnableAllButtons(TRUE);
            m_nPressed = 0;
            m_points = 0;
        } else {
            UpdateScore();
            DisableIfTestRunning();
        }
        break;
    }
    case 3: {
        // Outside a test a concluded question waits for its actions and opens again: a press
        // before that would count past the correct answers and keep it from ever opening.
        if (m_bFinalDue == 1 && !IsTestRunning())
            return;
        if (m_needed == -1)
            m_needed = CountCorrectAnswers();
        // At most five presses in a row are turned away while an action runs; the sixth goes
        // through and starts the count again.
        if (CAction::GetRunningCount() > 0 && m_nWaitMessages < 5) {
            ++m_nWaitMessages;
            MLMessageBox(95008, "Please wait", MB_ICONEXCLAMATION);
            return;
        }
        m_nWaitMessages = 0;
        ClearPendingAnswer();
        m_pendingAnswer = answer;
        if (a.answerType == ANSWER_CORRECT) {
            if (pressed)
                pressed->EnableWindow(FALSE);
            ++m_nPressed;
            m_points += a.points;
            AppendAnswerLetter(answer);
            if (m_nPressed == m_needed) {
                DisableIfTestRunning();
                // The letters are saved and put back around the reset, so the recorded value still
                // lists the presses.
                const std::string value = m_result.GetValue();
                m_result.ResetAttempt();
                m_result.SetValue(value);
                // Counted as a first attempt: the gathered points are earned in full.
                m_result.ScoreAttempt(m_points);
                UpdateScore();
                m_bFinalDue = 1;
                m_advancedRow = -1;
            }
            break;
        }
        const int left = m_result.UseAttempt();
        // Once the attempts are used up, a wrong press counts towards the number needed: with two
        // correct answers, one right and one wrong press conclude the question with the points of
        // the right one.
        if (left <= 0) {
            if (pressed)
                pressed->EnableWindow(FALSE);
            ++m_nPressed;
            AppendAnswerLetter(answer);
            if (m_nPressed == m_needed) {
                DisableIfTestRunning();
                const std::string value = m_result.GetValue();
                m_result.ResetAttempt();
                m_result.SetValue(value);
                UpdateScore();
                m_bFinalDue = 1;
                m_advancedRow = -1;
            }
        } else {
            ShowRetryMessage(m_data.retryMessage);
        }
        // A wrong press that concludes the question scores its gathered points here, after the
        // reset above.
        if (m_nPressed == m_needed) {
            DisableIfTestRunning();
            m_result.ScoreAttempt(m_points);
            m_bFinalDue = 1;
            m_advancedRow = -1;
        }
        UpdateScore();
        break;
    }
    default: break;
    }
}

void CChoiceQuestion::OnAnswerActionsDone()
{
    // With more correct answers still to find, the question stays open and only the pending answer
    // is dropped.
    if (m_data.type == 3 && m_nPressed != m_needed) {
        m_pendingAnswer = -1;
        return;
    }
    // While this is 1 the answer stays pending, which brings the step timer back here until the
    // final actions are finished.
    m_bFinalDue = RunAdvancedActions();
    if (m_bFinalDue != 0)
        return;
    if (!IsTestRunning() || g_bReviewMode)
        StopFeedback();
    m_pendingAnswer = -1;
    if (!IsTestRunning())
        ResetAnswerState(FALSE);
}

// Called by the step timer when the final actions end with no answer pending; only the ordering
// type is reopened from here.
void CChoiceQuestion::OnFinalActionsDone()
{
    if (!IsTestRunning() && m_data.type == 2)
        ResetAnswerState(FALSE);
}

// Clears the progress of types 2 and 3 before reopening. The number of correct answers in m_needed
// is kept, as it depends on the definition and not on the attempt.
void CChoiceQuestion::ResetAnswerState(BOOL shuffle)
{
    m_nPressed = 0;
    m_points = 0;
    ReopenAfterActions(shuffle && m_data.randomized == 1);
}

void CChoiceQuestion::ResetQuestion()
{
    if (IsTestRunning() && g_bReviewMode)
        return;
    SyncResult();
    // Has to come before ResetAttempt: the highlight is taken off only while the result is still
    // done and knows its chosen answer.
    HighlightChosenAnswer(FALSE);
    m_result.ResetAttempt();
    UpdateScore();
    ResetAnswerState(FALSE);
    EnableQuestion(TRUE);
}

// ---- the radio question

CRadioQuestion::CRadioQuestion(CPageObjectWindow* host) : CButtonQuestion(host, 415, "RADIO", 2297)
{
    m_data.type = 5;
    m_data.columns = 1;
    m_data.answerCount = 4;
    m_data.hideOk = 1;
    m_data.ComputeMaxPoints();
}

CRadioQuestion::~CRadioQuestion()
{
    if (!kEditionFlag)
        UpdateScoreOnLeaving();
}

void CRadioQuestion::OnInitDialog()
{
    CButtonQuestion::OnInitDialog();
    m_pOkButton = std::make_unique<CTrackingButton>(FALSE, kQuestionButtonStyle);
    m_pOkButton->m_pView = m_pView;
    // The id IDOK is what CButtonGrid recognises as the OK button and what OnCommand turns into
    // position -1. It is created after the base class has made the answer buttons, and hidden
    // until the definition asks for it.
    m_pOkButton->Create("OK", WS_CHILD | WS_TABSTOP, RECT{0, 0, 40, 14}, this, IDOK);
    if (m_pHost)
        m_pHost->SetTransparent(1, 0);
    m_pOkButton->ShowWindow(m_data.hideOk == 1 ? SW_HIDE : SW_SHOW);
    for (auto& button : m_buttons)
        button->ModifyButtonStyle(0, TBS_RADIO_GLYPH);
}

void CRadioQuestion::OnButton(int position)
{
    if (position < 0)
        OnOK();
    else
        OnRadioClicked(position, 1);
}

void CRadioQuestion::ClearSelection()
{
    for (auto& button : m_buttons)
        if (button)
            button->ModifyButtonStyle(TBS_RADIO_SELECTED, 0);
}

void CRadioQuestion::OnRadioClicked(int position, int byPosition)
{
    if (position < 0 || position >= kMaxChoiceAnswers)
        return;
    // The mark moves only while the question is open, so a finished result keeps showing the
    // answer that was given.
    if (!kEditionFlag && !m_result.IsDone()) {
        ClearSelection();
        if (CTrackingButton* button = GetButton(position))
            button->ModifyButtonStyle(0, TBS_RADIO_SELECTED);
    }
    // Without an OK button the click is the answer. With one, the click is only remembered, and a
    // later click replaces it until OnOK submits it.
    if (m_data.hideOk == 1) {
        OnAnswer(position, byPosition);
    } else {
        m_nOkPosition = position;
        m_nOkFlag = byPosition;
    }
}

void CRadioQuestion::OnOK()
{
    if (m_nOkPosition >= 0 && m_nOkPosition < kMaxChoiceAnswers)
        OnAnswer(m_nOkPosition, m_nOkFlag);
    else
        MLMessageBox(89011, "Please select an answer.", MB_OK);
}

void CRadioQuestion::OnAnswer(int index, int byPosition)
{
    if (index < 0 || index >= kMaxChoiceAnswers)
        return;
    const int answer = byPosition ? m_answerOrder[static_cast<size_t>(index)] : index;
    if (answer < 0 || answer >= kMaxChoiceAnswers)
        return;
    if (kEditionFlag) {
        EditAnswer(answer);
        return;
    }
    StartFeedbackTimers();
    AnswerSingle(answer);
}

// Leaves m_result alone, unlike ReopenAfterActions; both callers reset the attempt themselves
// before calling.
void CRadioQuestion::ResetButtons(BOOL shuffle)
{
    if (shuffle && m_data.randomized == 1) {
        ShuffleAnswerOrder(m_data.UsedAnswers());
        SetButtonTexts();
    }
    EnableAllButtons(TRUE);
    m_bFinalDue = 0;
    StopFeedback();
}

void CRadioQuestion::OnAnswerActionsDone()
{
    m_bFinalDue = RunAdvancedActions();
    if (m_bFinalDue != 0)
        return;
    if (!IsTestRunning() || g_bReviewMode)
        StopFeedback();
    m_pendingAnswer = -1;
    if (!IsTestRunning()) {
        // Reopened for another answer; the tracker keeps this one.
        SyncResult();
        m_result.ResetAttempt();
        m_bReopened = 1;
        ClearSelection();
        ResetButtons(FALSE);
        // Forgets the earlier choice, so OK asks for a selection rather than submitting the old
        // one again.
        m_nOkPosition = -1;
        EnableQuestion(TRUE);
    }
}

void CRadioQuestion::CheckPendingMediaFinished()
{
    // The radio question looks at its answer's first feedback only, while it is the one action
    // running.
    if (m_pendingAnswer < 0 || m_pendingAnswer >= kMaxChoiceAnswers || CAction::GetRunningCount() != 1)
        return;
    m_data.answers[static_cast<size_t>(m_pendingAnswer)].feedback1.CheckFinished();
}

// Refused during a test's review, which keeps the answer under review in place. UpdateScore comes
// after the reset here, so the cleared attempt is what gets reported.
void CRadioQuestion::ResetQuestion()
{
    if (IsTestRunning() && g_bReviewMode)
        return;
    SyncResult();
    m_result.ResetAttempt();
    UpdateScore();
    ClearSelection();
    ResetButtons(FALSE);
    m_nOkPosition = -1;
    EnableQuestion(TRUE);
}
