/*
 * Runs a typed-answer question from window creation to scoring and feedback. OnInitDialog builds
 * the answer box and the button, and UpdateDataChunk later loads the definition and applies its
 * look. Enter or the button arrives as IDOK, upon which OnOK looks for a matching answer, records
 * the attempt and, once the outcome is settled, leaves an index in m_nCurrentAnswer. The timers
 * take over from there: OnTimer runs that answer's two feedbacks and its jump one after another,
 * then sets the index back to -1. The essay and the fill-in share all this and differ in
 * definition and layout.
 */
#include "questions/TypedQuestion.h"

#include <algorithm>
#include <cstdio>

#include "course/Action.h"
#include "course/BookQuestionList.h"
#include "course/CourseView.h"
#include "course/Edition.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/image/TrackingButton.h"
#include "platform/MediaEngine.h"
#include "questions/TypedAnswer.h"
#include "storage/MessageBox.h"
#include "storage/TextLine.h"
#include "storage/WindowFunctions.h"

namespace {

constexpr UINT kEssayBoxId = 2322;
constexpr UINT kFillInBoxId = 827;
// The templates in dialog units: the answer box, then the OK button at its right.
constexpr RECT kEssayTemplate{0, 0, 141, 12};
// Both templates leave two units between box and button, 111 to 113 here and 105 to 107 in the
// fill-in. CEssayQuestion::MoveQuestion measures this gap from the windows, not from these
// constants.
constexpr RECT kEssayBox{0, 0, 111, 12};
constexpr RECT kEssayOk{113, 0, 141, 12};
constexpr RECT kFillInTemplate{0, 0, 135, 14};
constexpr RECT kFillInBox{0, 0, 105, 14};
constexpr RECT kFillInOk{107, 0, 135, 14};

RECT ToPixels(const RECT& units)
{
    // Edges are converted rather than widths, so edges that are equal in units, such as the
    // bottoms of box and button, stay equal in pixels.
    return RECT{DialogUnitsToPixelsX(units.left), DialogUnitsToPixelsY(units.top), DialogUnitsToPixelsX(units.right),
                DialogUnitsToPixelsY(units.bottom)};
}

TypedQuestionEditor& TypedEditor()
{
    // A function-local static is built on first use, so an editor can be installed even while
    // other static objects are still being initialized.
    static TypedQuestionEditor editor;
    return editor;
}

// A run count of zero means still to run, so clearing the count makes an action due again. One
// with a negative code is never due.
bool IsDue(const CAction& action) { return action.m_nExecCount == 0 && action.m_nCode >= 0; }

} // namespace

void SetTypedQuestionEditor(TypedQuestionEditor editor) { TypedEditor() = std::move(editor); }
const TypedQuestionEditor& GetTypedQuestionEditor() { return TypedEditor(); }

// ---- the answer box

BOOL CAnswerBox::CreateBox(platform::Window* parent, const RECT& rect, UINT id,
                           const platform::TextEntryOptions& options)
{
    m_options = options;
    if (!Create(parent, rect, WS_CHILD | WS_VISIBLE | WS_TABSTOP, id, 0, "EDIT"))
        return FALSE;
    AttachControl(platform::CreateTextEntry(*this, options));
    return TRUE;
}

void CAnswerBox::SetOptions(const platform::TextEntryOptions& options)
{
    m_options = options;
    if (Entry())
        Entry()->SetOptions(options);
}

void CAnswerBox::SyncPlacement()
{
    if (!IsWindow())
        return;
    const POINT origin = OffsetInRoot();
    const RECT client = GetClientRect();
    const bool visible = IsWindowVisible() != FALSE;
    // Comparing right and bottom is enough, as a client rectangle starts at 0, 0. The early return
    // keeps the call cheap enough to be made on every paint.
    if (origin.x == m_lastOrigin.x && origin.y == m_lastOrigin.y && client.right == m_lastClient.right &&
        client.bottom == m_lastClient.bottom && visible == m_lastVisible)
        return;
    m_lastOrigin = origin;
    m_lastClient = client;
    m_lastVisible = visible;
    UpdatePlacement();
}

void CAnswerBox::OnEnable(BOOL enable)
{
    if (Entry())
        Entry()->SetEnabled(enable != FALSE);
}

// ---- the twins

CTypedQuestion::CTypedQuestion(CPageObjectWindow* host, bool essay)
    : CQuestionPropertyPage(host, essay ? 416 : 133, essay ? "ESSAY" : "FIB"), m_bEssay(essay)
{
}

CTypedQuestion::~CTypedQuestion()
{
    UpdateScore();
    KillFeedbackTimers();
}

platform::TextEntryOptions CTypedQuestion::EntryOptions() const
{
    platform::TextEntryOptions options;
    const CFillInQuestionData& data = Data();
    options.multiLine = m_bEssay;
    options.password = data.maskedInput == 1;
    size_t limit = kMaxTypedAnswerLength;
    if (m_bEssay) {
        // The cast holds because m_bEssay is true only for CEssayQuestion, whose Data() returns a
        // CEssayQuestionData.
        const int charLimit = static_cast<const CEssayQuestionData&>(data).charLimit;
        // Zero or less sets no limit of its own: 200 gives 200, while 0 and 70000 both end at
        // 65535, the length at which OnOK cuts the text as well.
        if (charLimit > 0)
            limit = std::min<size_t>(limit, static_cast<size_t>(charLimit));
    }
    options.limit = limit;
    options.tabPosts = !m_bEssay && data.hideOk == 1;
    // Enter reaches the question as its OK command, through the queue.
    auto* self = const_cast<CTypedQuestion*>(this);
    // The callback keeps a plain pointer, so the entry must not outlive the question. Posting lets
    // the entry's callback return before OnOK moves the focus or starts feedback.
    options.onCommand = [self] {
        if (self->IsWindow())
            self->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    return options;
}

void CTypedQuestion::OnInitDialog()
{
    const RECT box = ToPixels(m_bEssay ? kEssayBox : kFillInBox);
    const RECT ok = ToPixels(m_bEssay ? kEssayOk : kFillInOk);
    m_answerBox.CreateBox(this, box, m_bEssay ? kEssayBoxId : kFillInBoxId, EntryOptions());
    m_pOkButton = std::make_unique<CTrackingButton>(FALSE, kQuestionButtonStyle);
    m_pOkButton->m_pView = m_pView;
    // The button carries the same IDOK that the entry posts, so both ways of answering meet in
    // OnCommand.
    m_pOkButton->Create("O&K", WS_CHILD | WS_VISIBLE | WS_TABSTOP, ok, this, IDOK);
}

int CTypedQuestion::RowFloor() const
{
    const platform::TextEntryControl* entry = m_answerBox.Entry();
    // Before the entry exists the floor is 0, and GrowForRow then leaves an ordinary rectangle as
    // it is.
    return entry ? entry->GetMinHeight() : 0;
}

RECT CTypedQuestion::GrowForRow(const RECT& rect, int needed) const
{
    if (rect.bottom - rect.top >= needed)
        return rect;
    RECT grown = rect;
    // Growth is shared between top and bottom: 100 to 110 with 20 needed becomes 95 to 115. In a
    // host 112 high it is then pushed up by 3, to 92 to 112.
    grown.top = (rect.top + rect.bottom - needed) / 2;
    grown.bottom = grown.top + needed;
    if (m_pHost && m_pHost->IsWindow()) {
        const LONG hostHeight = m_pHost->GetClientRect().bottom;
        if (grown.bottom > hostHeight) {
            grown.top -= grown.bottom - hostHeight;
            grown.bottom = hostHeight;
        }
        // The top edge is settled last and wins: 0 to 10 with 20 needed gives -5 to 15, which
        // becomes 0 to 20, or 0 to 15 in a host only 15 high.
        if (grown.top < 0) {
            grown.top = 0;
            grown.bottom = std::min<LONG>(needed, hostHeight);
        }
    }
    return grown;
}

RECT CTypedQuestion::TemplateRect() const { return ToPixels(m_bEssay ? kEssayTemplate : kFillInTemplate); }

void CTypedQuestion::ShowChildren(int showCommand)
{
    ShowWindow(showCommand);
    m_answerBox.SyncPlacement();
}

void CTypedQuestion::OnPaint(platform::Canvas& canvas)
{
    CQuestionPropertyPage::OnPaint(canvas);
    m_answerBox.SyncPlacement();
}

BOOL CTypedQuestion::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDOK) {
        OnOK();
        return TRUE;
    }
    return FALSE;
}

LRESULT CTypedQuestion::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == platform::MM_MCINOTIFY) {
        // Only the current answer can have actions under way. The first one found running is asked
        // whether it has finished, and the message counts as handled even when no answer is
        // current.
        if (m_nCurrentAnswer >= 0 && m_nCurrentAnswer < kMaxTypedAnswers) {
            CAnswerData& answer = Data().answers[static_cast<size_t>(m_nCurrentAnswer)];
            for (CAction* action : {&answer.feedback1, &answer.feedback2, &answer.jump}) {
                if (action->m_bRunning) {
                    action->CheckFinished();
                    break;
                }
            }
        }
        return 0;
    }
    return CQuestionPropertyPage::WindowProc(message, wParam, lParam);
}

void CTypedQuestion::OnClose()
{
    KillFeedbackTimers();
    CQuestionPropertyPage::OnClose();
}

int CTypedQuestion::CheckMediaSize()
{
    CPage* page = m_pView ? m_pView->GetCurrentPage() : nullptr;
    if (!page)
        return 1;
    for (const CAnswerData& answer : Data().answers) {
        for (const CAction* action : {&answer.feedback1, &answer.feedback2}) {
            // Only named media stored in the course are measured, and only those of the feedbacks.
            // The first one refused beeps and ends the check with 0; having no current page counts
            // as passed.
            if (action->GetMediaKind() > 0 && !action->m_bMediaExternal && !action->m_strMediaName.empty() &&
                page->CheckMediaSize(action->m_strMediaName) != 1) {
                PlayMessageBeep(MB_ICONERROR);
                return 0;
            }
        }
    }
    return 1;
}

void CTypedQuestion::ConvertLegacyJumps()
{
    if (!m_pBook)
        return;
    for (int i = 0; i < kMaxTypedAnswers; ++i) {
        CAnswerData& answer = Data().answers[static_cast<size_t>(i)];
        if (answer.answerText.empty())
            continue;
        // Each answer's old jump has its own chunk, numbered by answer index: that of answer 3 is
        // 9303. Answers without text or without such a chunk keep their jump unchanged.
        std::unique_ptr<CDataChunk> old = m_dataChunk.GetDataChunk(9300 + i);
        if (!old)
            continue;
        int pageNumber = 0;
        int scope = 3;
        old->GetInt(7, pageNumber);
        old->GetInt(8, scope);
        if (pageNumber == -1)
            continue;
        // The old form gave only a page number, so the question's own book becomes the target and
        // the number is exchanged for that page's GUID.
        answer.jump.m_nJumpBookId = m_pBook->GetBookId();
        answer.jump.m_strJumpPageName = m_pBook->GetName();
        answer.jump.m_nJumpScope = scope;
        answer.jump.m_jumpPageGuid = m_pBook->GetPageGuidByNumber(pageNumber);
    }
}

int CTypedQuestion::SyncResult() { return SyncResultWith(Data(), m_bEssay ? kEssayQuestionCode : kFillInQuestionCode); }

void CTypedQuestion::ResetQuestion()
{
    // As the choice questions: always, but while a finished test is reviewed.
    if (IsTestRunning() && g_bReviewMode)
        return;
    SyncResult();
    m_result.ResetAttempt();
    // The score is refreshed after the attempt is reset, so that it is taken from the cleared
    // result.
    UpdateScore();
    m_answerBox.SetText("");
    EnableQuestion(TRUE);
}

void CTypedQuestion::UpdateOkButton()
{
    if (!m_pOkButton || !m_answerBox.IsWindow())
        return;
    // The options depend on hideOk and the character limit, so they are built anew before the
    // layout is adjusted.
    m_answerBox.SetOptions(EntryOptions());
    const RECT box = m_answerBox.GetWindowRectInParent();
    const RECT ok = m_pOkButton->GetWindowRectInParent();
    if (Data().hideOk == 1) {
        // IsWindowVisible is false while a parent is hidden, so the style bit is tested too. Once
        // the button is hidden this branch is skipped, and the box is not widened again. In
        // template units, a box from 0 to 111 and a button ending at 141 become a box from 0 to
        // 141.
        if (m_pOkButton->IsWindowVisible() || (m_pOkButton->GetStyle() & WS_VISIBLE)) {
            m_pOkButton->ShowWindow(SW_HIDE);
            m_answerBox.MoveWindow(box.left, box.top, ok.right - box.left, box.bottom - box.top, TRUE);
        }
    } else if (!(m_pOkButton->GetStyle() & WS_VISIBLE)) {
        // The button must be shown before the layout runs: CEssayQuestion::MoveQuestion reads its
        // WS_VISIBLE style to decide whether the box leaves room for it.
        m_pOkButton->ShowWindow(SW_SHOW);
        const RECT client = GetClientRect();
        MoveQuestion(client, TRUE);
    }
}

void CTypedQuestion::ApplyLook()
{
    const CFillInQuestionData& data = Data();
    m_answerBox.SetOptions(EntryOptions());
    if (platform::TextEntryControl* entry = m_answerBox.Entry()) {
        if (data.useFont == 1)
            entry->SetFont(&data.font, static_cast<COLORREF>(data.foreColor));
        else
            entry->SetFont(nullptr, 0);
    }
    if (m_pOkButton) {
        if (data.useFont == 1) {
            // The colour is set on a copy, so the font stored in the definition keeps its own.
            CFontSpec font = data.font;
            font.m_crColor = static_cast<COLORREF>(data.foreColor);
            m_pOkButton->SetButtonFont(font, 0);
            m_pOkButton->SetTextColor(static_cast<COLORREF>(data.foreColor));
        } else {
            m_pOkButton->SetButtonFont(data.font, 1);
        }
        // A background of -1 means that none was chosen, and the button falls back to system
        // colours.
        if (data.backColor != -1)
            m_pOkButton->SetColors(static_cast<COLORREF>(data.backColor), static_cast<COLORREF>(data.backColor),
                                   static_cast<COLORREF>(-1), static_cast<COLORREF>(-1));
        else
            m_pOkButton->UseSystemColors(1, 1, 0, 0);
        m_pOkButton->Invalidate(TRUE);
        m_pOkButton->EnableWindow(kEditionFlag ? FALSE : TRUE);
    }
    // Disabling the box window reaches the native entry through CAnswerBox::OnEnable.
    m_answerBox.EnableWindow(kEditionFlag ? FALSE : TRUE);
}

void CTypedQuestion::UpdateDataChunk(int direction)
{
    CFillInQuestionData& data = Data();
    if (m_bEssay)
        static_cast<CEssayQuestionData&>(data).Exchange(direction, &m_dataChunk);
    else
        data.Exchange(direction, &m_dataChunk);
    CacheBook();
    // Direction 1 ends after the exchange, as does a question without a host. Otherwise the fresh
    // definition is now applied to host, controls and result, in that order.
    if (direction == 1 || !m_pHost)
        return;
    int border = 0;
    m_dataChunk.GetInt(13001, border);
    data.borderType = border;
    // Set whatever the exchange delivered, in step with the 1 passed to the host below.
    data.transparent = 1;
    m_pHost->SetTransparent(1, border);
    ApplyLook();
    SyncResult();
}

void CTypedQuestion::OnOK()
{
    if (kEditionFlag) {
        // With the edition flag set OK never grades: it opens the installed editor, or does
        // nothing when there is none.
        if (TypedEditor()) {
            int deleteQuestion = 0;
            if (TypedEditor()(Data(), m_bEssay, m_pView, &deleteQuestion) == IDOK) {
                if (m_pHost)
                    m_pHost->SetTransparent(Data().transparent, Data().borderType);
                ApplyLook();
            } else if (deleteQuestion && m_pHost) {
                // Deletion is left to the host, because this method is still running inside the
                // question to be deleted.
                m_bDeleteRequest = 1;
                m_pHost->PostDelete();
            }
        }
        return;
    }
    if (!m_bEssay && m_pView)
        if (platform::Window* view = m_pView->GetWindow())
            view->SetFocus();
    CFillInQuestionData& data = Data();
    const std::string typed = m_answerBox.GetText().substr(0, kMaxTypedAnswerLength);
    const std::string upper = UpperCase1252(typed);
    // A password question keeps no typed text in the learner's record.
    const std::string value = data.maskedInput == 1 ? std::string() : upper;
    // Takes the text in its typed case, since FindTypedAnswer upper-cases it itself; the
    // upper-case copy above serves the record only.
    const int match = FindTypedAnswer(data, typed, m_bEssay);
    // Without a match the type is -1, which leads past the accepting types to the wrong attempt
    // below.
    const int type = match > 0 ? data.answers[static_cast<size_t>(match)].answerType : -1;
    if (type == ANSWER_CORRECT || type == ANSWER_SURVEY || type == ANSWER_LINK) {
        const CAnswerData& answer = data.answers[static_cast<size_t>(match)];
        if (type == ANSWER_CORRECT) {
            m_result.ScoreAttempt(answer.points);
            m_result.SetValue(value);
            UpdateScore();
            CloseIfTestRunning();
        } else if (type == ANSWER_SURVEY) {
            m_result.UseAttempt();
            UpdateScore();
            // The index still names the answer given before. Its run counts are cleared so that
            // its actions can run again if it is chosen once more, which has to happen before the
            // index is overwritten.
            if (m_nCurrentAnswer >= 0 && m_nCurrentAnswer < kMaxTypedAnswers) {
                CAnswerData& before = data.answers[static_cast<size_t>(m_nCurrentAnswer)];
                before.feedback1.m_nExecCount = 0;
                before.feedback2.m_nExecCount = 0;
                before.jump.m_nExecCount = 0;
            }
        } else {
            m_result.UseAttempt();
            m_result.SetValue(value);
            UpdateScore();
            CloseIfTestRunning();
        }
        m_nCurrentAnswer = match;
        StartFeedbackTimers();
        return;
    }
    // No answer accepted the text, or one defined as incorrect did: a wrong attempt. On the last
    // attempt the incorrect answer that matched runs its actions, else the default answer 0.
    const int left = m_result.UseAttempt();
    m_result.SetValue(value);
    // With three attempts, the first two wrong ones leave 2 and 1 and show the retry message, if
    // there is one; the third leaves 0, finishes the question and starts feedback.
    if (left <= 0) {
        CloseIfTestRunning();
        m_result.SetDone();
        m_nCurrentAnswer = match > 0 ? match : 0;
        StartFeedbackTimers();
    } else if (!data.retryMessage.empty()) {
        ShowRetryMessage(data.retryMessage);
    }
    UpdateScore();
}

void CTypedQuestion::OnTimer(UINT_PTR id)
{
    // An action may let messages through while it runs, for instance from a message box, and
    // another tick can then arrive inside this one. The inner tick restores the depth and leaves,
    // so no second action starts on top of the first.
    if (++m_timerDepth > 1) {
        --m_timerDepth;
        return;
    }
    if (m_nCurrentAnswer >= 0 && m_nCurrentAnswer < kMaxTypedAnswers) {
        CAnswerData& answer = Data().answers[static_cast<size_t>(m_nCurrentAnswer)];
        if (id == kQuestionTickTimer) {
            if (CAction::GetRunningCount() > 0)
                answer.feedback1.OnTimer();
            // Counted again because the first feedback's tick may have ended the last running
            // action.
            if (CAction::GetRunningCount() > 0)
                answer.feedback2.OnTimer();
        } else if (id == kQuestionStepTimer && CAction::GetRunningCount() == 0) {
            // One action at most starts per step, and only when none is running. If feedback 1 and
            // the jump hold codes but feedback 2 has -1, the steps run feedback 1, then the jump,
            // and a later step finds nothing due and stops the timers.
            if (IsDue(answer.feedback1)) {
                RunAction(answer.feedback1, FALSE);
            } else if (IsDue(answer.feedback2)) {
                RunAction(answer.feedback2, FALSE);
            } else if (IsDue(answer.jump)) {
                RunAction(answer.jump, TRUE);
            } else {
                KillFeedbackTimers();
                // In a running test each action of an answer runs once.
                if (!IsTestRunning() || g_bReviewMode) {
                    answer.feedback1.m_nExecCount = 0;
                    answer.feedback2.m_nExecCount = 0;
                    answer.jump.m_nExecCount = 0;
                }
                m_nCurrentAnswer = -1;
            }
        }
    }
    --m_timerDepth;
}

std::string CTypedQuestion::GetScriptName() const
{
    int bookIndex = 0;
    int pageIndex = 0;
    if (m_pView && m_pBook) {
        // A book or page that is not found gives a negative index, which is raised to 0 so that
        // the name stays well formed.
        if (CNavObjArray* books = m_pView->GetBookList())
            bookIndex = std::max(0, books->FindBookIndex(m_pBook));
        if (m_pHost)
            pageIndex = std::max(0, m_pBook->FindPage(m_pHost->m_nPageId, m_pHost->m_pageGuid));
    }
    char suffix[16];
    // The masks fix the width at two and four hex digits, so six characters and the terminator fit
    // the buffer. Book 1 and page 18 give 010012; book 256 would wrap to 00.
    std::snprintf(suffix, sizeof suffix, "%02X%04X", static_cast<unsigned>(bookIndex) & 0xFF,
                  static_cast<unsigned>(pageIndex) & 0xFFFF);
    return Data().guid.Format(TRUE, FALSE, TRUE) + suffix;
}

void CTypedQuestion::WriteResetScript(CFile* file, const std::string& prefix)
{
    if (!file)
        return;
    CTextLine line;
    // The score is addressed by the script name, the page elements by the prefix: with prefix Q1
    // the lines call Q1Enable(1) and empty the element Q1T.
    line.SetText("   ResetQuestionScore('" + GetScriptName() + "');").WriteLine(file);
    line.SetText("   " + prefix + "Enable(1);").WriteLine(file);
    line.SetText("   objText = document.getElementById('" + prefix + "T');").WriteLine(file);
    line.SetText("   objText.value = '';").WriteLine(file);
}

// ---- the essay and the fill-in

CEssayQuestion::CEssayQuestion(CPageObjectWindow* host) : CTypedQuestion(host, true) {}

void CEssayQuestion::MoveQuestion(const RECT& rect, BOOL repaint)
{
    if (!m_pOkButton || !m_answerBox.IsWindow()) {
        MoveWindow(rect, repaint);
        return;
    }
    const RECT ok = m_pOkButton->GetWindowRectInParent();
    // The row needs the larger of the entry's height and the button's plus one. That extra pixel
    // is the one left under the button below: a button 20 high needs 21 and then starts at 0.
    MoveWindow(GrowForRow(rect, std::max<int>(RowFloor(), ok.bottom - ok.top + 1)), repaint);
    const RECT client = GetClientRect();
    const RECT box = m_answerBox.GetWindowRectInParent();
    const int okWidth = ok.right - ok.left;
    const int okHeight = ok.bottom - ok.top;
    // A box stretched across a hidden button overlaps it, which would make the gap negative, so it
    // stops at 0.
    const int gap = std::max(0, static_cast<int>(ok.left - box.right));
    const int okLeft = client.right - okWidth;
    m_pOkButton->MoveWindow(okLeft, client.bottom - okHeight - 1, okWidth, okHeight, repaint);
    // In a client 300 wide with a button of 60 and a gap of 4, the button starts at 240 and the
    // box ends at 236, or at 300 when the button is hidden.
    const int boxRight = (m_pOkButton->GetStyle() & WS_VISIBLE) ? okLeft - gap : client.right;
    m_answerBox.MoveWindow(0, 0, std::max(1, boxRight), client.bottom, repaint);
}

CFillInQuestion::CFillInQuestion(CPageObjectWindow* host) : CTypedQuestion(host, false) {}

void CFillInQuestion::MoveQuestion(const RECT& rect, BOOL repaint)
{
    // Only the entry's height sets the floor here, whereas the essay also counts the button's. The
    // base class then lays out the children.
    CTypedQuestion::MoveQuestion(GrowForRow(rect, RowFloor()), repaint);
}
