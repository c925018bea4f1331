// The "Enter SMTP Server Name" dialog (274): offers the SMTP servers the mail clients of the
// machine name, and takes the one the learner picks or types.
#pragma once

#include <string>
#include <vector>

#include "scoring/DialogLogic.h"

class CSmtpServerNameDlg : public CDialogLogic {
public:
    static constexpr UINT IDD = 274;
    static constexpr UINT kServerCombo = 2190;
    static constexpr UINT kDrop = 2215;

    explicit CSmtpServerNameDlg(void* parent = nullptr) : CDialogLogic(IDD) {}

    // Before DoModal: the preset name; after IDOK: the text of the combo box's edit field.
    std::string m_strServer;

    BOOL OnInitDialog() override;
    void OnCommandId(UINT id) override;
    void OnOK() override;
};

// The servers offered beside a preset name: the preset itself when it is not empty, then the
// servers of the two mail clients of the machine, each once (names compared exactly).
std::vector<std::string> SmtpServerChoices(const std::string& preset);

// Asks for the score mail's server through the dialog; installed into the score reports by
// InstallNetworkServices.
int AskSmtpServerName(std::string& server);
