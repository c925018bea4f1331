#include "scoring/InternetTransferDlg.h"

#include <ctime>

#include "scoring/FtpDownload.h"
#include "scoring/HttpDownload.h"
#include "scoring/InternetSession.h"
#include "storage/MessageBox.h"
#include "storage/NumberWords.h"

namespace {

constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT_PTR kCloseTimer = 2;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

CInternetTransferDlg::CInternetTransferDlg(void* parent) : CDialogLogic(IDD), m_pParentWindow(parent) {}

CInternetTransferDlg::~CInternetTransferDlg()
{
    m_pFtp.reset();
    m_pHttp.reset();
    if (m_pSession) {
        ReleaseTransferSession();
        m_pSession = nullptr;
    }
}

BOOL CInternetTransferDlg::OnInitDialog()
{
    if (!m_strCaption.empty())
        SetCaption(m_strCaption);
    else
        SetCaption("Internet File Transfer");
    SetItemText(kUrl, m_strURL);
    SetItemText(kLocalFile, m_strLocalFile);
    SetItemText(kUserName, m_strUserName);
    SetItemText(kPassword, m_strPassword);
    SetItemText(kProxy, m_strProxy);
    SetRange(kProgress, 0, 100);
    SetPos(kProgress, 0);
    SetTimer(kProgressTimer, 100);
    if (m_bAutomatic) {
        for (UINT id : {kUrl, kLocalFile, kUserName, kPassword, kProxy, kBytes, kRunningUrl, kTimeLeft}) {
            EnableItem(id, false);
            ShowItem(id, false);
        }
        for (UINT id : {static_cast<UINT>(IDOK), kUpload, kDownload})
            EnableItem(id, false);
        NotifyLayout();
        PostMessage(WM_COMMAND, m_bDownload ? kDownload : kUpload, 0);
    }
    return TRUE;
}

void CInternetTransferDlg::OnCommandId(UINT id)
{
    if (id == kDownload)
        OnDownload();
    else if (id == kUpload)
        OnUpload();
    else
        CDialogLogic::OnCommandId(id);
}

void CInternetTransferDlg::ReadEdits()
{
    m_strWorkURL = GetItemText(kUrl);
    m_strWorkLocalFile = GetItemText(kLocalFile);
    m_strWorkUserName = GetItemText(kUserName);
    m_strWorkPassword = GetItemText(kPassword);
    m_strWorkProxy = GetItemText(kProxy);
}

void CInternetTransferDlg::OnDownload()
{
    ReadEdits();
    m_bActive = TRUE;
    m_nService = -1;
    if (StartsWith(m_strWorkURL, "ftp://"))
        m_nService = 0;
    else if (StartsWith(m_strWorkURL, "http://") || StartsWith(m_strWorkURL, "https://"))
        m_nService = 1;
    SetItemText(kRunningUrl, DisplayAddress(m_strWorkURL));
    m_nStartTime = static_cast<long long>(std::time(nullptr));
    if (m_nService == 0 || m_nService == 1) {
        StartClient(m_nService == 0);
        return;
    }
    m_bActive = FALSE;
    MLMessageBox(177003, "Undefined Service Type.", MB_ICONSTOP);
    if (m_bAutomatic)
        EndDialog(IDCANCEL);
}

void CInternetTransferDlg::OnUpload()
{
    ReadEdits();
    m_bActive = FALSE;
    m_nStartTime = static_cast<long long>(std::time(nullptr));
    // An upload only ever goes over FTP: another address would send the file somewhere else.
    if (!StartsWith(m_strWorkURL, "ftp://")) {
        MLMessageBox(177003, "Undefined Service Type.", MB_ICONSTOP);
        if (m_bAutomatic)
            EndDialog(IDCANCEL);
        return;
    }
    SetItemText(kRunningUrl, DisplayAddress(m_strWorkURL));
    StartClient(true);
}

BOOL CInternetTransferDlg::EnsureSession()
{
    if (m_pSession)
        return TRUE;
    SetItemText(kBytes, "Connecting to network.");
    m_pSession = AcquireTransferSession("Corvanta", m_strWorkProxy);
    SetItemText(kBytes, std::string());
    if (!m_pSession) {
        MLMessageBox(177004, "Failed to create CInternetSession", MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

BOOL CInternetTransferDlg::StartClient(bool ftp)
{
    int started = 1;
    if (EnsureSession()) {
        if (ftp) {
            if (!m_pFtp)
                m_pFtp = std::make_unique<CFtpDownload>();
            m_pFtp->SetRequest(GetSafeHwnd(), m_strWorkLocalFile, m_pSession, WM_TRANSFER_DONE, m_strWorkUserName,
                               m_strWorkPassword);
            m_pFtp->m_bDownload = m_bActive ? TRUE : FALSE;
            m_pFtp->SetMaxBytesPerSecond(m_nMaxBytesPerSecond);
            started = m_pFtp->Start(m_strWorkURL);
        } else {
            m_pHttp = std::make_unique<CHttpDownload>();
            m_pHttp->SetRequest(GetSafeHwnd(), m_strWorkLocalFile, m_pSession, WM_TRANSFER_DONE, m_strWorkUserName,
                                m_strWorkPassword);
            m_pHttp->SetMaxBytesPerSecond(m_nMaxBytesPerSecond);
            started = m_pHttp->Start(m_strWorkURL);
        }
    }
    if (started == 0 && m_pSession) {
        m_nService = ftp ? 0 : 1;
        m_bActive = TRUE;
        return TRUE;
    }
    m_bActive = FALSE;
    if (ftp) {
        const std::string why = m_pFtp ? m_pFtp->GetFailureText() : std::string();
        MLMessageBox(177001, why.empty() ? "FTP File Request Failed." : "FTP File Request Failed.\n" + why, MB_ICONSTOP);
        m_pFtp.reset();
    } else {
        MLMessageBox(177002, "File Request Failed.", MB_ICONSTOP);
        m_pHttp.reset();
    }
    if (m_bAutomatic)
        EndDialog(IDCANCEL);
    return FALSE;
}

void CInternetTransferDlg::ShowProgress(int done, int total)
{
    SetItemText(kBytes, FormatText("%s of %s", FormatThousands(std::to_string(done)).c_str(),
                                   FormatThousands(std::to_string(total)).c_str()));
    SetPos(kProgress, PercentDone(done, total));
    const long long elapsed = static_cast<long long>(std::time(nullptr)) - m_nStartTime;
    SetItemText(kTimeLeft, FormatDuration(EstimateTimeLeft(total, done, static_cast<int32_t>(elapsed))));
}

void CInternetTransferDlg::OnTimer(UINT_PTR id)
{
    if (id == kCloseTimer) {
        KillTimer(kCloseTimer);
        EndDialog(IDOK);
        return;
    }
    if (id != kProgressTimer || m_nBusy > 0)
        return;
    ++m_nBusy;
    if (m_bActive) {
        if (m_nService == 0 && m_pFtp && m_pFtp->GetState() == CTransferClient::kTransferring)
            ShowProgress(m_pFtp->GetBytesDone(), m_pFtp->GetTotal());
        else if (m_nService == 1 && m_pHttp && m_pHttp->GetState() == CTransferClient::kTransferring)
            ShowProgress(m_pHttp->GetBytesDone(), m_pHttp->GetTotal());
    }
    --m_nBusy;
}

LRESULT CInternetTransferDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TRANSFER_DONE) {
        OnTransferDone();
        return 0;
    }
    return CDialogLogic::WindowProc(message, wParam, lParam);
}

void CInternetTransferDlg::OnTransferDone()
{
    if (m_nBusy > 0)
        return;
    ++m_nBusy;
    SetItemText(kRunningUrl, std::string());
    CTransferClient* client = m_nService == 1 ? static_cast<CTransferClient*>(m_pHttp.get()) : m_pFtp.get();
    if (!client)
        client = m_pHttp ? static_cast<CTransferClient*>(m_pHttp.get()) : m_pFtp.get();
    if (client) {
        client->Join();
        ShowProgress(client->GetBytesDone(), client->GetTotal());
        const bool failed = client->GetResult() != 0;
        const UINT failureId = client->GetFailureId();
        const std::string failure = client->GetFailureText();
        if (client == m_pHttp.get())
            m_pHttp.reset();
        else
            m_pFtp.reset();
        m_bActive = FALSE;
        if (failed && !failure.empty())
            MLMessageBox(failureId ? failureId : 177005,
                         failureId ? failure : "The file transfer failed:\n" + failure, MB_ICONSTOP);
    }
    --m_nBusy;
    if (m_bAutomatic)
        SetTimer(kCloseTimer, 500);
}

void CInternetTransferDlg::OnCancel()
{
    if (m_bActive) {
        if (m_pFtp)
            m_pFtp->Cancel();
        if (m_pHttp)
            m_pHttp->Cancel();
    }
    // The workers stop at their next check; nothing is killed.
    if (m_pFtp)
        m_pFtp->Join();
    if (m_pHttp)
        m_pHttp->Join();
    EndDialog(IDCANCEL);
}

void CInternetTransferDlg::OnDialogClosing()
{
    KillTimer(kProgressTimer);
    KillTimer(kCloseTimer);
    if (m_pFtp) {
        m_pFtp->Cancel();
        m_pFtp->Join();
    }
    if (m_pHttp) {
        m_pHttp->Cancel();
        m_pHttp->Join();
    }
}
