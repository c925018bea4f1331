#include "scoring/ui/LoginPages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "scoring/LoginForm.h"
#include "scoring/ui/LoginDlg.h"
#include "scoring/ui/ScoringWx.h"

const int CPageLoginCfg::kRequiredIds[kLoginFieldCount] = {696, 702, 707, 713, 718, 722, 727, 733};
const int CPageLoginCfg::kShowIds[kLoginFieldCount] = {700, 704, 710, 715, 720, 724, 730, 736};
const int CPageLoginCfg::kPasswordIds[kLoginFieldCount] = {740, 744, 749, 754, 758, 763, 766, 770};

namespace {

constexpr int kRowTop = 20;
constexpr int kRowStep = 16;

} // namespace

// ---- Field Names ----

CPageLoginCfg::CPageLoginCfg(wxWindow* parent, CPmtFile* container) : wxPanel(parent, wxID_ANY)
{
    m_model.m_pPmtFile = container;
    auto place = [this](int x, int y, int width, int height) { return DialogUnits(this, x, y, width, height); };
    const char* headers[] = {"Field Name", "Required", "Show", "Password"};
    const int columns[] = {7, 140, 180, 215};
    for (int c = 0; c < 4; ++c) {
        const wxRect at = place(columns[c], 6, 60, 8);
        new wxStaticText(this, wxID_ANY, headers[c], at.GetPosition(), at.GetSize());
    }
    for (int i = 0; i < kLoginFieldCount; ++i) {
        const auto index = static_cast<size_t>(i);
        const int top = kRowTop + i * kRowStep;
        wxRect at = place(7, top, 125, 12);
        m_names[index] = new wxTextCtrl(this, CLoginForm::kEditIds[i], "", at.GetPosition(), at.GetSize());
        m_names[index]->SetMaxLength(80);
        auto check = [this, &place, top](int id, int x) {
            const wxRect box = place(x, top + 2, 12, 10);
            return new wxCheckBox(this, id, "", box.GetPosition(), box.GetSize());
        };
        m_required[index] = check(kRequiredIds[i], 150);
        m_show[index] = check(kShowIds[i], 187);
        m_password[index] = check(kPasswordIds[i], 225);
        m_required[index]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& event) {
            m_model.OnRequiredClicked(i, event.IsChecked());
            WriteControls();
        });
        m_show[index]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& event) {
            m_model.OnShowClicked(i, event.IsChecked());
            WriteControls();
        });
        m_names[index]->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) {
            m_model.OnNameChanged(i, FromWx(m_names[static_cast<size_t>(i)]->GetValue()));
        });
    }
    LoadFromConfig();
}

void CPageLoginCfg::LoadFromConfig()
{
    m_model.LoadFromConfig();
    WriteControls();
}

BOOL CPageLoginCfg::SaveToConfig()
{
    ReadControls();
    return m_model.SaveToConfig();
}

void CPageLoginCfg::WriteControls()
{
    for (size_t i = 0; i < kLoginFieldCount; ++i) {
        if (FromWx(m_names[i]->GetValue()) != m_model.m_names[i])
            m_names[i]->ChangeValue(ToWx(m_model.m_names[i]));
        m_required[i]->SetValue(m_model.m_required[i]);
        m_show[i]->SetValue(m_model.m_show[i]);
        m_password[i]->SetValue(m_model.m_password[i]);
    }
}

void CPageLoginCfg::ReadControls()
{
    for (size_t i = 0; i < kLoginFieldCount; ++i) {
        m_model.m_names[i] = FromWx(m_names[i]->GetValue());
        m_model.m_required[i] = m_required[i]->GetValue();
        m_model.m_show[i] = m_show[i]->GetValue();
        m_model.m_password[i] = m_password[i]->GetValue();
    }
}

// ---- Edit Users ----

CPageLoginUsers::CPageLoginUsers(wxWindow* parent, CPmtFile* container) : wxPanel(parent, wxID_ANY)
{
    m_model.m_pPmtFile = container;
    auto place = [this](int x, int y, int width, int height) { return DialogUnits(this, x, y, width, height); };
    wxRect at = place(4, 2, 190, 150);
    new wxStaticBox(this, wxID_ANY, "User Data", at.GetPosition(), at.GetSize());
    for (int i = 0; i < kLoginFieldCount; ++i) {
        const auto index = static_cast<size_t>(i);
        at = place(10, 12 + i * 17, 70, 8);
        m_labels[index] = new wxStaticText(this, CLoginForm::kLabelIds[i], "", at.GetPosition(), at.GetSize());
        at = place(82, 11 + i * 17, 105, 12);
        m_edits[index] = new wxTextCtrl(this, CLoginForm::kEditIds[i], "", at.GetPosition(), at.GetSize());
        m_edits[index]->SetMaxLength(80);
        m_edits[index]->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_model.m_bChanged = true; });
    }
    at = place(10, 156, 120, 8);
    m_pRecordText = new wxStaticText(this, IDC_RECORD_TEXT, "", at.GetPosition(), at.GetSize());
    const std::pair<int, const char*> buttons[] = {
        {IDC_FIRST, "First"}, {IDC_PREVIOUS, "Previous"}, {IDC_NEXT, "Next"},  {IDC_LAST, "Last"},
        {IDC_ADD, "Add"},     {IDC_DELETE, "Delete"},     {IDC_EDIT, "Edit"},  {IDC_CANCEL_EDIT, "Cancel Edit"},
        {IDC_SAVE, "Save"},   {IDC_IMPORT, "Import"},     {IDC_EXPORT, "Export"}, {IDC_TEST, "Test"},
    };
    int row = 0;
    for (const auto& [id, caption] : buttons) {
        at = place(200, 4 + row++ * 15, 50, 13);
        auto* button = new wxButton(this, id, caption, at.GetPosition(), at.GetSize());
        button->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { Command(id); });
        if (id == IDC_TEST) {
            button->Hide();
            button->Disable();
        }
    }
    m_model.OnInitDialog();
    WriteControls();
}

int CPageLoginUsers::ShowRecord(int index)
{
    const int shown = m_model.ShowRecord(index);
    WriteControls();
    return shown;
}

BOOL CPageLoginUsers::OnOK()
{
    ReadControls();
    const BOOL saved = m_model.OnOK();
    WriteControls();
    return saved;
}

void CPageLoginUsers::WriteControls()
{
    for (size_t i = 0; i < kLoginFieldCount; ++i) {
        m_labels[i]->SetLabel(ToWx(m_model.m_captions[i]));
        m_edits[i]->ChangeValue(ToWx(m_model.m_values[i]));
        m_edits[i]->Enable(m_model.IsEditing());
    }
    m_pRecordText->SetLabel(ToWx(m_model.m_strRecordText));
    auto enable = [this](int id, bool on) {
        if (wxWindow* button = FindWindow(id))
            button->Enable(on);
    };
    enable(IDC_FIRST, m_model.CanMoveBack());
    enable(IDC_PREVIOUS, m_model.CanMoveBack());
    enable(IDC_NEXT, m_model.CanMoveOn());
    enable(IDC_LAST, m_model.CanMoveOn());
    enable(IDC_ADD, m_model.CanAddOrTransfer());
    enable(IDC_IMPORT, m_model.CanAddOrTransfer());
    enable(IDC_EXPORT, m_model.CanAddOrTransfer());
    enable(IDC_DELETE, m_model.CanDeleteOrEdit());
    enable(IDC_EDIT, m_model.CanDeleteOrEdit());
    enable(IDC_SAVE, m_model.IsEditing());
    enable(IDC_CANCEL_EDIT, m_model.IsEditing());
    if (m_model.IsEditing())
        m_edits[0]->SetFocus();
}

void CPageLoginUsers::ReadControls()
{
    for (size_t i = 0; i < kLoginFieldCount; ++i)
        m_model.m_values[i] = FromWx(m_edits[i]->GetValue());
}

void CPageLoginUsers::Command(int id)
{
    switch (id) {
    case IDC_FIRST: m_model.OnFirst(); break;
    case IDC_PREVIOUS: m_model.OnPrevious(); break;
    case IDC_NEXT: m_model.OnNext(); break;
    case IDC_LAST: m_model.OnLast(); break;
    case IDC_ADD: ReadControls(); m_model.OnAdd(); break;
    case IDC_EDIT: m_model.OnEdit(); break;
    case IDC_SAVE: ReadControls(); m_model.OnSaveRecord(); break;
    case IDC_CANCEL_EDIT: m_model.OnCancelEdit(); break;
    case IDC_DELETE: m_model.OnDelete(); break;
    case IDC_IMPORT:
    case IDC_EXPORT: {
        const bool import = id == IDC_IMPORT;
        wxFileDialog chooser(this, import ? "Import" : "Export", wxEmptyString, "login.txt", "Text|*.txt|All|*.*",
                             import ? wxFD_OPEN : wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (chooser.ShowModal() == wxID_OK) {
            const std::string path = chooser.GetPath().utf8_string();
            if (import)
                m_model.OnImport(path);
            else
                m_model.OnExport(path);
        }
        break;
    }
    case IDC_TEST: {
        CLoginForm form;
        if (form.Open() == CLoginForm::kShowForm)
            RunLoginDialog(form);
        break;
    }
    default:
        break;
    }
    WriteControls();
}
