/*
 * Sends a mail on a worker thread so that the dialog keeps answering. The worker sleeps at
 * m_start, runs one dialogue per start and returns to the top of its loop; Abort brings it back
 * there through a handshake of three events before new fields are handed over or the dialog goes
 * away. Status lines and progress pass through a queue under m_statusMutex, and posted messages
 * make the dialog's own thread show them.
 */
#include "scoring/MailComposeDlg.h"

#include <sys/stat.h>

#include "app/DialogSupport.h"
#include "scoring/SmtpSocket.h"
#include "storage/MessageBox.h"

namespace {

constexpr UINT_PTR kCloseTimer = 1;

} // namespace

void MailEvent::Set()
{
    std::lock_guard lock(m_mutex);
    m_bSet = true;
    m_changed.notify_all();
}

// An event that was opened stays open: only m_bSet is cleared.
void MailEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_bSet = false;
}

// The first waiter through clears the flag, so one Set releases one wait. A Set that comes before
// the wait is kept, and the predicate guards against spurious wake-ups.
void MailEvent::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_bSet || m_bOpen; });
    m_bSet = false;
}

void MailEvent::Open()
{
    std::lock_guard lock(m_mutex);
    m_bOpen = true;
    m_changed.notify_all();
}

CMailComposeDlg::CMailComposeDlg(void* parent, BOOL automatic) : CDialogLogic(IDD), m_bAutomatic(automatic)
{
    m_worker = std::thread(&CMailComposeDlg::WorkerMain, this);
}

CMailComposeDlg::~CMailComposeDlg() { StopWorker(); }

void CMailComposeDlg::StopWorker()
{
    if (!m_worker.joinable())
        return;
    // This comes before Abort so that an idle worker leaves its loop on Abort's own start event
    // and opens the events Abort waits for. A busy worker finishes the handshake first and leaves
    // on the second start event below.
    m_bExit = 1;
    Abort();
    // A worker that was in the middle of a dialogue is back at its start event now.
    m_start.Set();
    m_worker.join();
    m_pSocket.reset();
}

void CMailComposeDlg::WorkerMain()
{
    for (;;) {
        if (m_bAbort) {
            // Holds back another Abort until this handshake is over.
            m_handshakeFree.Reset();
            m_bAbort = 0;
            m_acknowledge.Set();
            m_release.Wait();
            m_handshakeFree.Set();
            if (m_bErrorPending)
                PostMessage(WM_SHOW_ERROR, 0, 0);
        }
        m_start.Wait();
        if (m_bExit)
            break;
        {
            std::lock_guard lock(m_startMutex);
            m_start.Reset();
        }
        RunDialogue();
    }
    // Nobody will answer a handshake any more.
    m_bWorkerDone = true;
    m_handshakeFree.Open();
    m_acknowledge.Open();
}

void CMailComposeDlg::Abort()
{
    // After the worker has ended there is no dialogue left to stop.
    if (m_bWorkerDone)
        return;
    m_handshakeFree.Wait();
    m_acknowledge.Reset();
    m_release.Reset();
    m_bAbort = 1;
    m_start.Set();
    // From here the worker is parked at m_release. The start event that woke it has to be cleared
    // before it is released, or it would take a leftover start for a new mail and send the old
    // fields.
    m_acknowledge.Wait();
    m_start.Reset();
    m_release.Set();
}

void CMailComposeDlg::RunDialogue()
{
    if (m_bAbort)
        return;
    m_pSocket = std::make_unique<CSMTPSocket>();
    const MailDialogueResult result = RunMailDialogue(*m_pSocket, m_fields, *this, &m_bAbort, true);
    if (result.code != 0) {
        // The text needs the server's last reply, so it is built before the socket goes. It is
        // also complete before m_bErrorPending is set, which the dialog tests before reading it.
        m_strError = MailFailureText(result, m_fields.server, m_pSocket->GetReply());
        m_pSocket.reset();
        m_bErrorPending = 1;
        return;
    }
    m_pSocket.reset();
    // One dialog sends one mail: the next start event ends the worker instead of running another
    // dialogue.
    m_bExit = 1;
    PostMessage(WM_MAIL_SENT, 0, 0);
}

BOOL CMailComposeDlg::OnInitDialog()
{
    SetCaption("Send Mail");
    SetItemText(kTo, m_strTo);
    SetItemText(kFrom, m_strFrom);
    SetItemText(kServer, m_strServer);
    SetItemText(kAttachment, m_strAttachment);
    SetItemText(kSubject, m_strSubject);
    SetItemText(kMessage, m_strMessage);
    SetRange(kProgress, 0, 100);
    if (m_bAutomatic) {
        for (UINT id : {kTo, kFrom, kServer, kAttachment, kSubject, kMessage, kAttach, kSendNow})
            EnableItem(id, false);
        // Posted, not called, so that sending starts after the dialog has finished initializing.
        PostMessage(WM_COMMAND, kSendNow, 0);
    } else {
        EnableItem(kAbortSend, false);
    }
    return TRUE;
}

void CMailComposeDlg::OnCommandId(UINT id)
{
    switch (id) {
    case kSendNow: OnSendNow(); break;
    case kAbortSend: OnAbortSend(); break;
    case kAttach: OnAttach(); break;
    default: CDialogLogic::OnCommandId(id); break;
    }
}

void CMailComposeDlg::ReadFields()
{
    m_strTo = GetItemText(kTo);
    m_strFrom = GetItemText(kFrom);
    m_strServer = GetItemText(kServer);
    // A file's path is as long as its folders make it; only each name is held to 255 bytes.
    m_strAttachment = GetItemText(kAttachment);
    m_strSubject = GetItemText(kSubject);
    m_strMessage = GetItemText(kMessage);
}

void CMailComposeDlg::EnableForSending()
{
    EnableItem(kSendNow, true);
    EnableItem(kAttach, true);
    EnableItem(kAbortSend, true);
    EnableItem(IDOK, false);
}

void CMailComposeDlg::EnableForIdle()
{
    EnableItem(IDOK, true);
    EnableItem(kSendNow, false);
    EnableItem(kAttach, false);
    EnableItem(kAbortSend, false);
}

void CMailComposeDlg::OnSendNow()
{
    ClearLines(kStatusList);
    ReadFields();
    // Every refusal returns before the buttons change and before the worker is touched.
    if (!CheckFieldLength(m_strServer, kMostServerChars) || !CheckFieldLength(m_strSubject, kMostSubjectChars))
        return;
    const MailFields fields{m_strTo, m_strFrom, m_strServer, m_strSubject, m_strMessage, m_strAttachment};
    const std::string refused = RefusedMailField(fields);
    if (!refused.empty()) {
        MLMessageBoxF(231011, MB_ICONSTOP, "The mail was not sent: its %s holds a line break or a zero byte.",
                      refused.c_str());
        return;
    }
    EnableForSending();
    Abort();
    // The worker is waiting for the start event: it reads the fields only after it.
    m_fields = fields;
    std::lock_guard lock(m_startMutex);
    m_start.Set();
}

void CMailComposeDlg::OnAbortSend() { Abort(); }

void CMailComposeDlg::OnAttach()
{
    if (!m_chooseAttachment)
        return;
    const std::string path = m_chooseAttachment();
    if (!path.empty())
        SetItemText(kAttachment, path);
}

// The worker calls this during a dialogue, so it only queues the line and leaves the controls to
// TakeStatus.
void CMailComposeDlg::StatusLine(const std::string& line)
{
    {
        std::lock_guard lock(m_statusMutex);
        m_lines.push_back(line);
    }
    PostMessage(WM_MAIL_STATUS, 0, 0);
}

void CMailComposeDlg::Progress(int percent)
{
    {
        std::lock_guard lock(m_statusMutex);
        m_nPercent = percent;
    }
    PostMessage(WM_MAIL_STATUS, 0, 0);
}

// The swap keeps the lock short. One call takes all that is waiting: after three quick lines the
// first message shows all three, and the other two find an empty queue and -1, which means no new
// progress.
void CMailComposeDlg::TakeStatus()
{
    std::deque<std::string> lines;
    int percent;
    {
        std::lock_guard lock(m_statusMutex);
        lines.swap(m_lines);
        percent = m_nPercent;
        m_nPercent = -1;
    }
    for (const std::string& line : lines)
        AddLine(kStatusList, line, true);
    if (percent >= 0)
        SetPos(kProgress, percent);
}

LRESULT CMailComposeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MAIL_STATUS) {
        TakeStatus();
        return 0;
    }
    if (message == WM_SHOW_ERROR) {
        TakeStatus();
        // The exchange clears the flag, so a second message in the queue does not show the same
        // error again.
        if (m_bErrorPending.exchange(0))
            MLMessageBox(231019, m_strError, MB_ICONSTOP);
        EnableForIdle();
        SetPos(kProgress, 0);
        return 0;
    }
    if (message == WM_MAIL_SENT) {
        TakeStatus();
        if (m_bAutomatic)
            for (UINT id : {kTo, kFrom, kServer, kAttachment, kSubject, kMessage, kAttach, kSendNow})
                EnableItem(id, true);
        EnableForIdle();
        if (m_bAutomatic)
            OnOK();
        return 0;
    }
    return CDialogLogic::WindowProc(message, wParam, lParam);
}

void CMailComposeDlg::OnOK()
{
    // Closing waits a moment, as the box always did.
    m_nCloseResult = IDOK;
    SetTimer(kCloseTimer, 25);
}

void CMailComposeDlg::OnCancel()
{
    m_nCloseResult = IDCANCEL;
    SetTimer(kCloseTimer, 25);
}

void CMailComposeDlg::OnTimer(UINT_PTR id)
{
    if (id == kCloseTimer) {
        // Stopped first, because a timer keeps firing until it is killed.
        KillTimer(kCloseTimer);
        EndDialog(m_nCloseResult);
    }
}

void CMailComposeDlg::OnDialogClosing() { KillTimer(kCloseTimer); }
