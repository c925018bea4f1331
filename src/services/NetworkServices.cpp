/*
 * Hands the layers below a mail server prompt, the score transports and a runner that opens a new
 * modal update dialog each time.
 */
#include "services/NetworkServices.h"

#include "app/MainFrame.h"
#include "scoring/ScoreReports.h"
#include "services/AutoUpdateDlg.h"
#include "services/SmtpServerNameDlg.h"

void InstallNetworkServices()
{
    SetSmtpServerPrompt(&AskSmtpServerName);
    InstallScoreTransports();
    SetAutoUpdateRunner([] {
        CAutoUpdateDlg dialog(nullptr);
        dialog.DoModal();
    });
}
