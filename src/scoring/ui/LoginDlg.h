// The login dialog (137 "Login"): up to eight labelled fields over the login form of the
// course, the OK button that the form's rule enables, and the check of the entry on OK.
#pragma once

#include <wx/dialog.h>

#include <array>

#include "scoring/LoginForm.h"

class wxButton;
class wxStaticText;
class wxTextCtrl;

class CLoginDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 137;
    static constexpr int kTitleId = 1150;

    // The form is opened already (CLoginForm::Open gave kShowForm).
    CLoginDlg(wxWindow* parent, CLoginForm& form);
    ~CLoginDlg() override;

    // IDOK when the learner was accepted, IDCANCEL otherwise.
    int DoModal();
    // Writes g_loginConfig into the course's "login_config.txt"; reached by no caller.
    BOOL SaveConfig(const std::string& fileName);

    wxTextCtrl* GetEdit(int field) const { return m_edits[static_cast<size_t>(field)]; }
    wxButton* GetOkButton() const { return m_pOk; }

private:
    void OnChangeField(wxCommandEvent& event);
    void OnOkButton(wxCommandEvent& event);
    void ReadControls();

    CLoginForm& m_form;
    wxStaticText* m_pTitle = nullptr;
    std::array<wxStaticText*, kLoginFieldCount> m_labels{};
    std::array<wxTextCtrl*, kLoginFieldCount> m_edits{};
    wxButton* m_pOk = nullptr;
    wxButton* m_pCancel = nullptr;
};

// Runs the dialog over the form; what ScoringDialogs::login takes.
int RunLoginDialog(CLoginForm& form);
