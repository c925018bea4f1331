/*
 * Runs one mail batch behind a modal dialog. SendAll hands the sender and the message list to the
 * dialog, which starts the batch as it opens, polls its progress on a timer and closes once the
 * sender is no longer busy. SendAll then waits for the batch to end before it collects the
 * sender's errors and lets the caller have the list back.
 */
#include "services/MailSendManager.h"

#include "platform/MessageLoop.h"
#include "storage/MessageBox.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;

} // namespace

int CMailSendManager::SendAll(CMailSender* sender)
{
    if (m_messages.IsEmpty())
        return 1;
    // The modal dialog runs a message loop, which can lead back into SendAll while the first call
    // is still inside DoModal; the second call must not touch the list.
    if (m_bBusy) {
        m_errors.push_back("don't re-enter!");
        return 0;
    }
    m_bBusy = 1;
    if (!sender || sender->IsSending()) {
        m_bBusy = 0;
        m_errors.push_back("sender is busy");
        return 0;
    }
    CSendProgressDlg dialog(sender, &m_messages);
    const int result = dialog.DoModal();
    // A cancelled batch is still being wound up by the sender's worker, which works on the
    // list: the list is the caller's again only once the worker is done with it.
    sender->WaitForBatchEnd();
    for (const std::string& error : sender->GetErrors())
        m_errors.push_back(error);
    m_bBusy = 0;
    // IDOK says only that the batch has ended, not that it went well, so the errors decide too.
    return result == IDOK && m_errors.empty() ? 1 : 0;
}

CSendProgressDlg::CSendProgressDlg(CMailSender* sender, CMailMessageList* messages, void* parent)
    : CDialogLogic(IDD), m_pSender(sender), m_pMessages(messages)
{
}

BOOL CSendProgressDlg::OnInitDialog()
{
    m_pSender->SetWindow(GetSafeHwnd());
    m_dwLastChange = platform::GetTickCount();
    if (!SetTimer(kPollTimer, 200)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    SetRange(kPercentBar, 0, 100);
    SetPos(kPercentBar, 0);
    SetItemText(kPercentLabel, std::string());
    SetCaption("Send (" + m_pSender->GetName() + ")");
    SetRange(kMessageBar, 0, m_pMessages->GetCount());
    SetPos(kMessageBar, 0);
    SetItemText(kMessageLabel, std::string());
    if (!m_pSender->Send(m_pMessages)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    m_dwLastChange = platform::GetTickCount();
    return TRUE;
}

void CSendProgressDlg::OnTimer(UINT_PTR id)
{
    // A tick that arrives while an earlier one is still inside Poll is dropped.
    if (id != kPollTimer || m_nBusy)
        return;
    ++m_nBusy;
    m_pSender->Poll();
    int busy = 0;
    int percent = 0;
    m_pSender->GetProgress(&busy, &percent);
    if (busy) {
        if (percent != Control(kPercentBar).position)
            m_dwLastChange = platform::GetTickCount();
        SetPos(kPercentBar, percent);
        SetItemText(kPercentLabel, FormatText("%d %%", percent));
        const int count = m_pSender->GetMessageCount();
        SetPos(kMessageBar, count);
        SetItemText(kMessageLabel, FormatText("Message %d", count));
    } else {
        EndDialog(IDOK);
    }
    --m_nBusy;
}

void CSendProgressDlg::OnDialogClosing()
{
    m_pSender->Cancel();
    KillTimer(kPollTimer);
}
