#include "scoring/ui/LoginDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>

namespace {

// The template's rows, in dialog units: each label above its edit.
constexpr int kLabelTops[kLoginFieldCount] = {26, 56, 88, 119, 149, 179, 211, 242};
constexpr int kEditTops[kLoginFieldCount] = {36, 66, 98, 129, 159, 189, 221, 252};
constexpr const char* kLabelTexts[kLoginFieldCount] = {"Field One",  "Field Two", "Field Three", "Field Four",
                                                        "Field Five", "Field Six", "Field Seven", "Field Eight"};
constexpr int kWidth = 192;
constexpr int kHeight = 295;
constexpr int kButtonsTop = 274;
constexpr int kMaxValue = 80;

} // namespace

CLoginDlg::CLoginDlg(wxWindow* parent, CLoginForm& form) : CAppDialog(kTemplateId, parent), m_form(form) {}

CLoginDlg::~CLoginDlg() = default;

wxTextCtrl* CLoginDlg::GetEdit(int field) const
{
    return dynamic_cast<wxTextCtrl*>(GetDlgItem(CLoginForm::kEditIds[field]));
}

wxButton* CLoginDlg::GetOkButton() const
{
    return dynamic_cast<wxButton*>(GetDlgItem(IDOK));
}

void CLoginDlg::CreateControls()
{
    // The fields' masks are fixed when their edits are made, so the configuration is read first.
    m_opened = m_form.Open();
    SetTitle(L"Login");
    SetTemplateSize(kWidth, kHeight);
    auto t = Template();
    t.Text(kTitleId, "Document Name", 7, 7, kWidth - 14, 12, wxALIGN_CENTRE_HORIZONTAL);
    for (int i = 0; i < kLoginFieldCount; ++i) {
        t.Text(CLoginForm::kLabelIds[i], kLabelTexts[i], 7, kLabelTops[i], kWidth - 14, 8);
        wxTextCtrl* edit = t.Edit(CLoginForm::kEditIds[i], 7, kEditTops[i], kWidth - 14, 12,
                                  m_form.IsMasked(i) ? wxTE_PASSWORD : 0);
        edit->Bind(wxEVT_TEXT, &CLoginDlg::OnChangeField, this);
    }
    t.Button(IDOK, "OK", kWidth / 2 - 56, kButtonsTop, 50, 14);
    t.Button(IDCANCEL, "Cancel", kWidth / 2 + 6, kButtonsTop, 50, 14);
}

void CLoginDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    for (int i = 0; i < kLoginFieldCount; ++i) {
        const auto index = static_cast<size_t>(i);
        // The learner's names and password go to the score file in the program's letters: one it
        // cannot hold is refused, never made another learner's by a "?".
        DDX_ExactText(dx, CLoginForm::kEditIds[i], m_form.m_values[index]);
        DDV_MaxChars(dx, m_form.m_values[index], kMaxValue, CLoginForm::kEditIds[i]);
        DDX_Text(dx, CLoginForm::kLabelIds[i], m_form.m_captions[index]);
    }
}

BOOL CLoginDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    SetDlgItemText(kTitleId, m_form.m_strTitle);
    // Nothing to ask, or nobody to admit: the dialog ends before it shows.
    if (m_opened != CLoginForm::kShowForm) {
        EndDialog(m_opened == CLoginForm::kAcceptAtOnce ? IDOK : IDCANCEL);
        return TRUE;
    }
    // Each hidden field closes up the rows below it by one step, the distance of the first two
    // edits; the buttons follow and the dialog gets shorter.
    const int step = GetEdit(1)->GetPosition().y - GetEdit(0)->GetPosition().y;
    int hidden = 0;
    for (int i = 0; i < kLoginFieldCount; ++i) {
        wxWindow* label = GetDlgItem(CLoginForm::kLabelIds[i]);
        wxWindow* edit = GetEdit(i);
        if (!m_form.IsShown(i)) {
            label->Hide();
            edit->Hide();
            ++hidden;
            continue;
        }
        label->Move(label->GetPosition().x, label->GetPosition().y - step * hidden);
        edit->Move(edit->GetPosition().x, edit->GetPosition().y - step * hidden);
    }
    for (int id : {IDOK, IDCANCEL}) {
        wxWindow* button = GetDlgItem(id);
        button->Move(button->GetPosition().x, button->GetPosition().y - step * hidden);
    }
    const wxSize size = GetClientSize();
    SetClientSize(size.x, size.y - step * hidden);
    // The OK button starts disabled whatever the configuration says.
    m_form.m_bOkState = FALSE;
    GetOkButton()->Enable(false);
    return TRUE;
}

void CLoginDlg::OnChangeField(wxCommandEvent& event)
{
    for (int i = 0; i < kLoginFieldCount; ++i)
        m_form.m_values[static_cast<size_t>(i)] = GetDlgItemText(CLoginForm::kEditIds[i]);
    if (m_form.OnChangeField())
        GetOkButton()->Enable(m_form.m_bOkState != FALSE);
    event.Skip();
}

void CLoginDlg::OnOK()
{
    if (!GetOkButton()->IsEnabled() || !UpdateData(TRUE))
        return;
    switch (m_form.OnOK()) {
    case CLoginForm::kAccepted:
        EndDialog(IDOK);
        break;
    case CLoginForm::kCancelled:
        EndDialog(IDCANCEL);
        break;
    case CLoginForm::kStayOpen:
        break;
    }
}

BOOL CLoginDlg::SaveConfig(const std::string& fileName)
{
    return g_loginConfig.Save(m_form.m_pPmtFile, fileName);
}

int RunLoginDialog(CLoginForm& form)
{
    CLoginDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, form);
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}
