/*
 * Builds a question's window inside its host and keeps one result record in step with the book's
 * score tracker. Creation runs from the template's size, through the children the derived class
 * adds, to the host's real area. Scoring hangs on m_pBook: until CacheBook has found a book there
 * is no tracker, so UpdateScore returns FALSE and SyncResultWith fills only the local result.
 * SyncResultWith registers the record that UpdateScore later finds and overwrites.
 */
#include "questions/QuestionPropertyPage.h"

#include "course/Action.h"
#include "course/BookQuestionList.h"
#include "course/CourseView.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "platform/Canvas.h"
#include "questions/QuestionData.h"
#include "scoring/ScoreTracker.h"
#include "storage/MessageBox.h"
#include "storage/WindowFunctions.h"

// Multiplying before dividing keeps the fraction until the end, where it is cut off: 7 units
// across give 21 / 2 = 10 pixels, 10 units down give 130 / 8 = 16.
int DialogUnitsToPixelsX(int units) { return units * 3 / 2; }
int DialogUnitsToPixelsY(int units) { return units * 13 / 8; }

CQuestionPropertyPage::CQuestionPropertyPage(CPageObjectWindow* host, UINT templateId, const char* chunkName)
    : m_pHost(host), m_nTemplateId(templateId)
{
    m_dataChunk.SetName(chunkName);
    if (host)
        m_pView = host->m_pView;
}

CQuestionPropertyPage::~CQuestionPropertyPage() { DestroyWindow(); }

BOOL CQuestionPropertyPage::Create(CPageObjectWindow& host, const RECT& creationRect)
{
    m_pHost = &host;
    if (!m_pView)
        m_pView = host.m_pView;
    const RECT client = host.IsWindow() ? host.GetClientRect() : creationRect;
    const RECT layout = TemplateRect();
    // The base TemplateRect is all zeros, which counts as no template: the window then starts at
    // the client size and the resizer stays unused.
    const bool hasTemplate = layout.right > layout.left && layout.bottom > layout.top;
    // The page shows through wherever the question's children leave it uncovered.
    if (!platform::Window::Create(&host, hasTemplate ? layout : client, WS_CHILD | WS_VISIBLE, 0, WS_EX_TRANSPARENT,
                                  "QUESTION"))
        return FALSE;
    OnInitDialog();
    if (hasTemplate) {
        m_resizer.SetParent(this);
        // Capturing must follow OnInitDialog, which makes the children, and precede MoveQuestion,
        // which uses the resizer only once it has captured.
        m_resizer.Capture();
    }
    MoveQuestion(client, TRUE);
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CQuestionPropertyPage::MoveQuestion(const RECT& rect, BOOL repaint)
{
    if (m_resizer.IsCaptured())
        m_resizer.OnMove(&rect, repaint);
    MoveWindow(rect, repaint);
}

void CQuestionPropertyPage::OnPaint(platform::Canvas& canvas)
{
    if (m_bTransparent)
        return;
    const RECT client = GetClientRect();
    canvas.FillSolidRect(client, RGB(240, 240, 240));
}

void CQuestionPropertyPage::CacheBook()
{
    // The first book found stays, so a later change of page does not redirect this question's
    // score.
    if (m_pBook || !m_pView)
        return;
    if (CPage* page = m_pView->GetCurrentPage())
        m_pBook = page->m_pBook;
}

CScoreTracker* CQuestionPropertyPage::GetTracker() const
{
    // The cast gives null when the book's list is not a score tracker, so callers must check the
    // result.
    return m_pBook ? dynamic_cast<CScoreTracker*>(&m_pBook->GetQuestionList()) : nullptr;
}

BOOL CQuestionPropertyPage::IsTestRunning() const { return m_pView && m_pView->IsTestRunning() ? TRUE : FALSE; }

BOOL CQuestionPropertyPage::UpdateScore()
{
    CScoreTracker* tracker = GetTracker();
    // Once the tracker is marked as reported, its records are no longer overwritten from here.
    if (!tracker || tracker->m_bReported)
        return FALSE;
    const CQuestionResult copy = m_result;
    const int index = tracker->FindQuestion(copy);
    if (index < 0)
        return FALSE;
    tracker->SetAt(index, copy);
    return TRUE;
}

void CQuestionPropertyPage::EnableQuestion(BOOL enable)
{
    if (!IsWindow())
        return;
    EnableWindow(enable);
    EnableChildWindows(this, enable);
}

BOOL CQuestionPropertyPage::CloseIfTestRunning()
{
    if (!IsTestRunning() || g_bReviewMode)
        return FALSE;
    EnableQuestion(FALSE);
    return TRUE;
}

int CQuestionPropertyPage::SyncResultWith(const CQuestionData& data, int typeCode)
{
    if (m_pHost) {
        m_result.m_pageGuid = m_pHost->m_pageGuid;
        m_result.m_nBookId = m_pHost->m_nPageId;
    }
    // The identifying fields must be set before FindQuestion, which searches by this result.
    m_result.m_nIndex = typeCode;
    m_result.m_questionGuid = data.guid;
    m_result.SetValue("");
    m_result.SetReportName("");
    CScoreTracker* tracker = GetTracker();
    int index = tracker ? tracker->FindQuestion(m_result) : -1;
    if (index >= 0)
        m_result = tracker->GetAt(index);
    // Set after the restore, because that assignment replaces the whole result; the question's
    // current settings thus win over stored ones. With 2 retries, 3 attempts are allowed.
    m_result.SetRetryMode(data.retryType);
    m_result.m_nAttemptsAllowed = data.retries + 1;
    m_result.m_bSeen = 1;
    m_result.m_nPossiblePoints = data.maxPoints;
    m_result.m_bIncluded = data.trackScore;
    if (!tracker)
        return 0;
    if (index < 0) {
        tracker->Add(m_result);
        return 0;
    }
    tracker->SetAt(index, m_result);
    // Coming back to a finished question during a test finds it locked again.
    if (m_result.IsDone() || m_result.GetAttemptsLeft() == 0)
        CloseIfTestRunning();
    return 1;
}

CPmtFile* CQuestionPropertyPage::GetContainer() const { return m_pHost ? m_pHost->m_pContainer : nullptr; }

void CQuestionPropertyPage::RunAction(CAction& action, BOOL jump)
{
    action.m_pView = m_pView;
    action.m_pParentWnd = this;
    if (!jump)
        action.m_pContainer = GetContainer();
    // With jump set, the container is handed over only after the run, so the action and this
    // window must both outlive Execute.
    action.Execute();
    if (jump)
        action.m_pContainer = GetContainer();
}

void CQuestionPropertyPage::StartFeedbackTimers()
{
    // The step timer's id stands for the pair, so a repeated call starts nothing twice.
    if (m_stepTimer)
        return;
    m_stepTimer = SetTimer(kQuestionStepTimer, kQuestionStepMs);
    m_tickTimer = SetTimer(kQuestionTickTimer, kQuestionTickMs);
}

void CQuestionPropertyPage::KillFeedbackTimers()
{
    if (m_stepTimer)
        KillTimer(kQuestionStepTimer);
    if (m_tickTimer)
        KillTimer(kQuestionTickTimer);
    // Clearing the ids lets StartFeedbackTimers arm the pair again and makes a second kill do
    // nothing.
    m_stepTimer = 0;
    m_tickTimer = 0;
}

void CQuestionPropertyPage::ShowRetryMessage(const std::string& message)
{
    if (!message.empty())
        MLMessageBox(static_cast<UINT>(-1), message, MB_OK);
}

void CQuestionPropertyPage::ApplyHostLook(int& transparent, int& border)
{
    transparent = 0;
    border = 0;
    m_dataChunk.GetInt(HOST_KEY_TRANSPARENT, transparent);
    m_dataChunk.GetInt(HOST_KEY_BORDER, border);
    if (m_pHost)
        m_pHost->SetTransparent(transparent, border);
}
