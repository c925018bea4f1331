#include "services/SmtpServerNameDlg.h"

#include "storage/SystemInfo.h"

BOOL CSmtpServerNameDlg::OnInitDialog()
{
    SetCaption("Enter SMTP Server Name");
    ShowItem(kDrop, false);
    SetItemText(kServerCombo, m_strServer);
    const std::string account = GetAccountManagerSmtpServer();
    const std::string navigator = GetNavigatorSmtpServer();
    if (!m_strServer.empty())
        AddLine(kServerCombo, m_strServer, false);
    if (!account.empty() && account != m_strServer)
        AddLine(kServerCombo, account, false);
    if (!navigator.empty() && navigator != m_strServer && navigator != account)
        AddLine(kServerCombo, navigator, false);
    return TRUE;
}

void CSmtpServerNameDlg::OnCommandId(UINT id)
{
    if (id == kDrop) {
        m_bDropped = true;
        return;
    }
    CDialogLogic::OnCommandId(id);
}

void CSmtpServerNameDlg::OnOK()
{
    m_strServer = GetItemText(kServerCombo);
    CDialogLogic::OnOK();
}

int AskSmtpServerName(std::string& server)
{
    CSmtpServerNameDlg dialog(nullptr);
    dialog.m_strServer = server;
    const int result = dialog.DoModal();
    if (result == IDOK)
        server = dialog.m_strServer;
    return result;
}
