#include "scoring/ui/LoginDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/WinTypes.h"
#include "scoring/ui/ScoringWx.h"

namespace {

// The template's rows, in dialog units: each label above its edit.
constexpr int kLabelTops[kLoginFieldCount] = {26, 56, 88, 119, 149, 179, 211, 242};
constexpr int kEditTops[kLoginFieldCount] = {36, 66, 98, 129, 159, 189, 221, 252};
constexpr int kWidth = 192;
constexpr int kHeight = 295;
constexpr int kButtonsTop = 274;
constexpr int kMaxValue = 80;

} // namespace

CLoginDlg::CLoginDlg(wxWindow* parent, CLoginForm& form)
    : wxDialog(parent, wxID_ANY, "Login", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE), m_form(form)
{
    const wxRect title = DialogUnits(this, 7, 7, kWidth - 14, 12);
    m_pTitle = new wxStaticText(this, kTitleId, ToWx(form.m_strTitle.empty() ? "Document Name" : form.m_strTitle),
                                title.GetPosition(), title.GetSize(), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    // A hidden field closes up the rows below it by one step: the distance of the first two.
    const int step = kEditTops[1] - kEditTops[0];
    int hidden = 0;
    for (int i = 0; i < kLoginFieldCount; ++i) {
        const auto index = static_cast<size_t>(i);
        const int shift = step * hidden;
        const wxRect label = DialogUnits(this, 7, kLabelTops[i] - shift, kWidth - 14, 8);
        const wxRect edit = DialogUnits(this, 7, kEditTops[i] - shift, kWidth - 14, 12);
        m_labels[index] = new wxStaticText(this, CLoginForm::kLabelIds[i], ToWx(form.m_captions[index]),
                                           label.GetPosition(), label.GetSize());
        m_edits[index] = new wxTextCtrl(this, CLoginForm::kEditIds[i], ToWx(form.m_values[index]), edit.GetPosition(),
                                        edit.GetSize(), form.IsMasked(i) ? wxTE_PASSWORD : 0);
        m_edits[index]->SetMaxLength(kMaxValue);
        if (!form.IsShown(i)) {
            m_labels[index]->Hide();
            m_edits[index]->Hide();
            ++hidden;
        }
        m_edits[index]->Bind(wxEVT_TEXT, &CLoginDlg::OnChangeField, this);
    }
    const int shift = step * hidden;
    const wxRect ok = DialogUnits(this, kWidth / 2 - 56, kButtonsTop - shift, 50, 14);
    const wxRect cancel = DialogUnits(this, kWidth / 2 + 6, kButtonsTop - shift, 50, 14);
    m_pOk = new wxButton(this, wxID_OK, "OK", ok.GetPosition(), ok.GetSize());
    m_pCancel = new wxButton(this, wxID_CANCEL, "Cancel", cancel.GetPosition(), cancel.GetSize());
    m_pOk->SetDefault();
    m_pOk->Bind(wxEVT_BUTTON, &CLoginDlg::OnOkButton, this);
    // The OK button starts disabled whatever the configuration says.
    m_pOk->Enable(false);
    m_form.m_bOkState = FALSE;
    SetClientSize(DialogUnits(this, 0, 0, kWidth, kHeight - shift).GetSize());
    CentreOnParent();
}

CLoginDlg::~CLoginDlg() = default;

int CLoginDlg::DoModal()
{
    return ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

BOOL CLoginDlg::SaveConfig(const std::string& fileName)
{
    return g_loginConfig.Save(m_form.m_pPmtFile, fileName);
}

void CLoginDlg::ReadControls()
{
    for (int i = 0; i < kLoginFieldCount; ++i)
        m_form.m_values[static_cast<size_t>(i)] = FromWx(m_edits[static_cast<size_t>(i)]->GetValue());
}

void CLoginDlg::OnChangeField(wxCommandEvent& event)
{
    ReadControls();
    if (m_form.OnChangeField())
        m_pOk->Enable(m_form.m_bOkState != FALSE);
    event.Skip();
}

void CLoginDlg::OnOkButton(wxCommandEvent&)
{
    if (!m_pOk->IsEnabled())
        return;
    ReadControls();
    switch (m_form.OnOK()) {
    case CLoginForm::kAccepted:
        EndModal(wxID_OK);
        break;
    case CLoginForm::kCancelled:
        EndModal(wxID_CANCEL);
        break;
    case CLoginForm::kStayOpen:
        break;
    }
}

int RunLoginDialog(CLoginForm& form)
{
    CLoginDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, form);
    return dialog.DoModal();
}
