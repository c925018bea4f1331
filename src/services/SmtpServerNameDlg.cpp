/*
 * Runs the server-name dialog around one string. AskSmtpServerName puts the caller's name into the
 * dialog, opening it fills the combo box from SmtpServerChoices, and OK reads the edit field back.
 * The caller's string changes only on IDOK.
 */
#include "services/SmtpServerNameDlg.h"

#include "storage/SystemInfo.h"

BOOL CSmtpServerNameDlg::OnInitDialog()
{
    SetCaption("Enter SMTP Server Name");
    ShowItem(kDrop, false);
    SetItemText(kServerCombo, m_strServer);
    for (const std::string& server : SmtpServerChoices(m_strServer))
        AddLine(kServerCombo, server, false);
    return TRUE;
}

std::vector<std::string> SmtpServerChoices(const std::string& preset)
{
    std::vector<std::string> servers;
    const std::string account = GetAccountManagerSmtpServer();
    const std::string navigator = GetNavigatorSmtpServer();
    if (!preset.empty())
        servers.push_back(preset);
    if (!account.empty() && account != preset)
        servers.push_back(account);
    // With preset "a" and both mail clients naming "b", the list is "a", "b".
    if (!navigator.empty() && navigator != preset && navigator != account)
        servers.push_back(navigator);
    return servers;
}

void CSmtpServerNameDlg::OnCommandId(UINT id)
{
    // The command works although its button is hidden, so the list can still be opened through it.
    if (id == kDrop) {
        ShowDropDown(kServerCombo, true);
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
