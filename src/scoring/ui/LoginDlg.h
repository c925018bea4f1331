// The login dialog (137 "Login"): up to eight labelled fields over the login form of the
// course, the OK button that the form's rule enables, and the check of the entry on OK.
#pragma once

#include "app/ui/AppDialog.h"
#include "scoring/LoginForm.h"

class wxButton;
class wxTextCtrl;

class CLoginDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 137;
    static constexpr int kTitleId = 1150;

    // The form carries what the caller sets (title, restrict switch, course) and, after IDOK,
    // the result lists; the dialog opens it itself.
    CLoginDlg(wxWindow* parent, CLoginForm& form);
    ~CLoginDlg() override;

    // Writes g_loginConfig into the course's named file; reached by no caller.
    BOOL SaveConfig(const std::string& fileName);

    wxTextCtrl* GetEdit(int field) const;
    wxButton* GetOkButton() const;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnChangeField(wxCommandEvent& event);

    CLoginForm& m_form;
    CLoginForm::OpenResult m_opened = CLoginForm::kShowForm;
};

// Runs the dialog over the form; what ScoringDialogs::login takes.
int RunLoginDialog(CLoginForm& form);
