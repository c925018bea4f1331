/*
 * Sends one mail on a worker thread while the dialog's own thread keeps handling messages.
 * OnInitDialog posts the send command, OnSendNow checks the fields and starts the worker, and the
 * worker reports back by posting messages. Status lines and percentage cross under m_statusMutex;
 * the result crosses by joining the thread. Sent or refused, a mail ends in a short timer that
 * closes the dialog, and cancelling or closing stops the worker first.
 */
#include "scoring/ScoreMailDlg.h"

#include "scoring/SmtpSocket.h"
#include "storage/MessageBox.h"

namespace {

constexpr UINT_PTR kCloseTimer = 1;

} // namespace

CScoreMailDlg::CScoreMailDlg(void* parent) : CDialogLogic(IDD) {}

CScoreMailDlg::~CScoreMailDlg() { StopWorker(); }

BOOL CScoreMailDlg::OnInitDialog()
{
    SetCaption("Send Mail");
    ShowItem(kStatusList, false);
    ShowItem(kSendNow, false);
    EnableItem(kSendNow, false);
    ShowItem(IDOK, false);
    EnableItem(IDOK, false);
    SetRange(kProgress, 0, 100);
    // Posted rather than called, so OnInitDialog returns before sending starts.
    PostMessage(WM_COMMAND, kSendNow, 0);
    return TRUE;
}

void CScoreMailDlg::OnCommandId(UINT id)
{
    if (id == kSendNow)
        OnSendNow();
    else
        CDialogLogic::OnCommandId(id);
}

void CScoreMailDlg::OnSendNow()
{
    // Assigning a new thread to m_worker while the old one is still joinable would end the
    // program, so m_bSending is cleared only after a join.
    if (m_bSending)
        return;
    ClearLines(kStatusList);
    m_strError.clear();
    m_bErrorPending = FALSE;
    const MailFields fields{m_strTo, m_strFrom, m_strServer, m_strSubject, m_strMessage, m_strAttachment};
    const std::string refused = RefusedMailField(fields);
    if (!refused.empty()) {
        m_nResultCode = SMTP_BAD_FORWARD_PATH;
        m_strError = FormatText("The mail was not sent: its %s holds a line break or a zero byte.", refused.c_str());
        m_bErrorPending = TRUE;
        MLMessageBox(231011, m_strError, MB_ICONSTOP);
        SetTimer(kCloseTimer, 25);
        return;
    }
    m_bSending = true;
    m_bAbort = 0;
    m_pSocket = std::make_unique<CSMTPSocket>();
    // The worker has its own copy of the fields. It writes m_result and m_strReply without a lock,
    // so they may be read only after the join.
    m_worker = std::thread([this, fields] {
        m_result = RunMailDialogue(*m_pSocket, fields, *this, &m_bAbort, false);
        m_strReply = m_pSocket->GetReply();
        PostMessage(WM_MAIL_DONE, 0, 0);
    });
}

void CScoreMailDlg::StatusLine(const std::string& line)
{
    {
        std::lock_guard lock(m_statusMutex);
        m_lines.push_back(line);
    }
    PostMessage(WM_MAIL_STATUS, 0, 0);
}

void CScoreMailDlg::Progress(int percent)
{
    {
        std::lock_guard lock(m_statusMutex);
        m_nPercent = percent;
    }
    PostMessage(WM_MAIL_STATUS, 0, 0);
}

void CScoreMailDlg::TakeStatus()
{
    std::deque<std::string> lines;
    int percent;
    {
        std::lock_guard lock(m_statusMutex);
        // Swapping keeps the lock short: the list is filled after it is released, without holding
        // up the worker. A percentage of -1 means nothing new.
        lines.swap(m_lines);
        percent = m_nPercent;
        m_nPercent = -1;
    }
    for (const std::string& line : lines)
        AddLine(kStatusList, line, true);
    if (percent >= 0)
        SetPos(kProgress, percent);
}

void CScoreMailDlg::OnMailDone()
{
    // StopWorker may have joined the thread and dropped the socket before this posted message
    // arrives, hence both checks.
    if (m_worker.joinable())
        m_worker.join();
    TakeStatus();
    m_bSending = false;
    m_nResultCode = m_result.code;
    if (m_pSocket) {
        m_pSocket->ShutDown();
        m_pSocket.reset();
    }
    // An interrupted send closes without an error box.
    if (m_result.code != 0 && m_result.code != SMTP_INTERRUPTED) {
        m_strError = MailFailureText(m_result, m_strServer, m_strReply);
        m_bErrorPending = TRUE;
        MLMessageBox(231012, "The mail was not sent.\n" + m_strError, MB_ICONSTOP);
    }
    // The box closes a moment later, as it always did.
    SetTimer(kCloseTimer, 25);
}

LRESULT CScoreMailDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MAIL_STATUS) {
        TakeStatus();
        return 0;
    }
    if (message == WM_MAIL_DONE) {
        OnMailDone();
        return 0;
    }
    return CDialogLogic::WindowProc(message, wParam, lParam);
}

void CScoreMailDlg::OnTimer(UINT_PTR id)
{
    if (id == kCloseTimer) {
        KillTimer(kCloseTimer);
        EndDialog(IDOK);
    }
}

void CScoreMailDlg::StopWorker()
{
    // The flag must be set before the join, which waits until the dialogue returns; the socket is
    // released only then, as the worker uses it.
    m_bAbort = 1;
    if (m_worker.joinable())
        m_worker.join();
    m_pSocket.reset();
    m_bSending = false;
}

void CScoreMailDlg::OnCancel()
{
    StopWorker();
    CDialogLogic::OnCancel();
}

void CScoreMailDlg::OnDialogClosing()
{
    KillTimer(kCloseTimer);
    StopWorker();
}
