/*
 * Two property pages, each a thin window over a model that holds its data: one edits the name and
 * the three flags of every login field, the other steps through user records and edits them.
 * CreateControls lays out the controls in dialog units, and DoDataExchange is the one path between
 * controls and model, in both directions. Handlers change the model first and then call
 * UpdateData(FALSE), so the screen is redrawn from the model. On the users page UpdateButtons must
 * follow each such change, because what is enabled depends on the model's state.
 */
#include "scoring/ui/LoginPages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include "platform/ui/WxDiskNames.h"
#include "scoring/LoginForm.h"
#include "scoring/ui/LoginDlg.h"

// The three tables are indexed by field, like CLoginForm::kEditIds, so entry i of each belongs to
// row i of the page. A reordered entry would tie a check box to another field's flag.
const int CPageLoginCfg::kRequiredIds[kLoginFieldCount] = {696, 702, 707, 713, 718, 722, 727, 733};
const int CPageLoginCfg::kShowIds[kLoginFieldCount] = {700, 704, 710, 715, 720, 724, 730, 736};
const int CPageLoginCfg::kPasswordIds[kLoginFieldCount] = {740, 744, 749, 754, 758, 763, 766, 770};

namespace {

constexpr int kMaxValue = 80;

// The check box exchange works on an int, so the bool passes through a local one. When the page is
// filled the local carries the flag out; when it is read, any nonzero value comes back as true.
int DdxFlag(CDataExchange& dx, int id, bool& flag)
{
    int value = flag ? 1 : 0;
    DDX_Check(dx, id, value);
    flag = value != 0;
    return value;
}

} // namespace

// ---- Field Names ----

void CPageLoginCfg::CreateControls()
{
    SetCaption("Field Names");
    SetTemplateSize(250, 150);
    auto t = Template();
    t.Text(wxID_ANY, "Field Name", 7, 6, 125, 8);
    t.Text(wxID_ANY, "Required", 140, 6, 38, 8);
    t.Text(wxID_ANY, "Show", 182, 6, 30, 8);
    t.Text(wxID_ANY, "Password", 212, 6, 36, 8);
    for (int i = 0; i < kLoginFieldCount; ++i) {
        // Rows stand 16 units apart: field 0 has its top at 18 and field 7 at 130, so the last
        // edit ends at 142 of the page's 150. The boxes sit one unit lower to line up with the
        // taller edits.
        const int top = 18 + i * 16;
        t.Edit(CLoginForm::kEditIds[i], 7, top, 125, 12);
        t.Check(kRequiredIds[i], "", 150, top + 1, 12, 10);
        t.Check(kShowIds[i], "", 187, top + 1, 12, 10);
        t.Check(kPasswordIds[i], "", 225, top + 1, 12, 10);
    }
}

void CPageLoginCfg::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    for (int i = 0; i < kLoginFieldCount; ++i) {
        // The exchange runs before the length check, since the check looks at the string the
        // exchange has just filled.
        DDX_Text(dx, CLoginForm::kEditIds[i], m_model.m_names[static_cast<size_t>(i)]);
        DDV_MaxChars(dx, m_model.m_names[static_cast<size_t>(i)], kMaxValue, CLoginForm::kEditIds[i]);
        DdxFlag(dx, kRequiredIds[i], m_model.m_required[i]);
        DdxFlag(dx, kShowIds[i], m_model.m_show[i]);
        DdxFlag(dx, kPasswordIds[i], m_model.m_password[i]);
    }
}

BOOL CPageLoginCfg::OnInitDialog()
{
    LoadFromConfig();
    CAppPropertyPage::OnInitDialog();
    wxWindow* page = GetWindow();
    // Binding comes after LoadFromConfig, so the text events of that first fill reach no handler.
    // Each lambda copies i and so keeps the number of its own row after the loop has ended.
    for (int i = 0; i < kLoginFieldCount; ++i) {
        // Checking Required shows the field too; hiding it makes it optional.
        page->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& event) {
            m_model.OnRequiredClicked(i, event.IsChecked());
            UpdateData(FALSE);
        }, kRequiredIds[i]);
        page->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& event) {
            m_model.OnShowClicked(i, event.IsChecked());
            UpdateData(FALSE);
        }, kShowIds[i]);
        page->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_model.m_bModified = true; }, CLoginForm::kEditIds[i]);
    }
    return TRUE;
}

// May be called before the page has a window; then only the model is loaded.
void CPageLoginCfg::LoadFromConfig()
{
    m_model.LoadFromConfig();
    if (GetWindow())
        UpdateData(FALSE);
}

// With a window, the controls are read into the model first, and a refused exchange returns FALSE
// before anything is saved. Without one, the model is saved as it stands.
BOOL CPageLoginCfg::SaveToConfig()
{
    if (GetWindow() && !UpdateData(TRUE))
        return FALSE;
    return m_model.SaveToConfig();
}

// The base class is asked first, and SaveToConfig runs only if it agrees. Leaving the page
// therefore writes the configuration, not just pressing OK.
BOOL CPageLoginCfg::OnKillActive()
{
    return CAppPropertyPage::OnKillActive() && SaveToConfig();
}

void CPageLoginCfg::OnOK()
{
    SaveToConfig();
}

// ---- Edit Users ----

void CPageLoginUsers::CreateControls()
{
    SetCaption("Edit Users");
    SetTemplateSize(256, 170);
    auto t = Template();
    t.Group(wxID_ANY, "User Data", 4, 2, 190, 150);
    for (int i = 0; i < kLoginFieldCount; ++i) {
        // The labels start empty and get their text from m_captions through DoDataExchange.
        t.Text(CLoginForm::kLabelIds[i], "", 10, 12 + i * 17, 70, 8);
        t.Edit(CLoginForm::kEditIds[i], 82, 11 + i * 17, 105, 12);
    }
    t.Text(IDC_RECORD_TEXT, "", 10, 156, 120, 8);
    // The buttons stack in the order of this table, 15 units apart. Export, the eleventh, starts
    // at 154 and ends at 167, inside the page's 170; Test would start at 169 and run past the
    // edge, but it is hidden. A new entry placed before Export would push Export out of the page.
    const std::pair<int, const char*> buttons[] = {
        {IDC_FIRST, "First"}, {IDC_PREVIOUS, "Previous"}, {IDC_NEXT, "Next"},    {IDC_LAST, "Last"},
        {IDC_ADD, "Add"},     {IDC_DELETE, "Delete"},     {IDC_EDIT, "Edit"},    {IDC_CANCEL_EDIT, "Cancel Edit"},
        {IDC_SAVE, "Save"},   {IDC_IMPORT, "Import"},     {IDC_EXPORT, "Export"}, {IDC_TEST, "Test"},
    };
    int row = 0;
    for (const auto& [id, caption] : buttons) {
        wxWindow* button = t.Button(id, caption, 200, 4 + row++ * 15, 50, 13);
        if (id == IDC_TEST) {
            button->Hide();
            button->Disable();
        }
    }
}

void CPageLoginUsers::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    for (int i = 0; i < kLoginFieldCount; ++i) {
        const auto index = static_cast<size_t>(i);
        DDX_Text(dx, CLoginForm::kEditIds[i], m_model.m_values[index]);
        DDV_MaxChars(dx, m_model.m_values[index], kMaxValue, CLoginForm::kEditIds[i]);
        DDX_Text(dx, CLoginForm::kLabelIds[i], m_model.m_captions[index]);
    }
    DDX_Text(dx, IDC_RECORD_TEXT, m_model.m_strRecordText);
}

BOOL CPageLoginUsers::OnInitDialog()
{
    m_model.OnInitDialog();
    CAppPropertyPage::OnInitDialog();
    wxWindow* page = GetWindow();
    // All the buttons lead to Command, so the redraw after a command is written once. The id is
    // copied into each lambda because the loop variable is gone when the button is pressed.
    for (int id : {IDC_FIRST, IDC_PREVIOUS, IDC_NEXT, IDC_LAST, IDC_ADD, IDC_DELETE, IDC_EDIT, IDC_CANCEL_EDIT,
                   IDC_SAVE, IDC_IMPORT, IDC_EXPORT, IDC_TEST})
        page->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { Command(id); }, id);
    for (int i = 0; i < kLoginFieldCount; ++i)
        page->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_model.m_bChanged = true; }, CLoginForm::kEditIds[i]);
    UpdateButtons();
    return TRUE;
}

// Returns the model's answer rather than the index asked for. Without a window the model still
// moves, and nothing is redrawn.
int CPageLoginUsers::ShowRecord(int index)
{
    const int shown = m_model.ShowRecord(index);
    if (GetWindow()) {
        UpdateData(FALSE);
        UpdateButtons();
    }
    return shown;
}

// The captions are loaded again at each activation, not only when the page is first made, so the
// labels follow changes made in between.
BOOL CPageLoginUsers::OnSetActive()
{
    m_model.LoadCaptions();
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPageLoginUsers::OnKillActive()
{
    return CAppPropertyPage::OnKillActive();
}

void CPageLoginUsers::OnOK()
{
    UpdateData(TRUE);
    m_model.OnOK();
    if (GetWindow())
        UpdateData(FALSE);
}

// The model's predicates decide what can be pressed, and the edits accept typing only while a
// record is being edited. Focus is set last, because a disabled edit could not take it; while
// editing, each call puts the focus back on the first field.
void CPageLoginUsers::UpdateButtons()
{
    auto enable = [this](int id, bool on) {
        if (wxWindow* control = GetDlgItem(id))
            control->Enable(on);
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
    for (int i = 0; i < kLoginFieldCount; ++i)
        enable(CLoginForm::kEditIds[i], m_model.IsEditing());
    if (m_model.IsEditing())
        if (wxWindow* first = GetDlgItem(CLoginForm::kEditIds[0]))
            first->SetFocus();
}

// Runs one button's action on the model and then redraws the page. Only Add and Save read the
// edits first; the other commands work from what the model already holds.
void CPageLoginUsers::Command(int id)
{
    switch (id) {
    case IDC_FIRST: m_model.OnFirst(); break;
    case IDC_PREVIOUS: m_model.OnPrevious(); break;
    case IDC_NEXT: m_model.OnNext(); break;
    case IDC_LAST: m_model.OnLast(); break;
    case IDC_ADD: UpdateData(TRUE); m_model.OnAdd(); break;
    case IDC_EDIT: m_model.OnEdit(); break;
    case IDC_SAVE: UpdateData(TRUE); m_model.OnSaveRecord(); break;
    // The edits are not read here, so what was typed is dropped when the redraw below writes the
    // model's values over it.
    case IDC_CANCEL_EDIT: m_model.OnCancelEdit(); break;
    case IDC_DELETE: m_model.OnDelete(); break;
    case IDC_IMPORT:
    case IDC_EXPORT: {
        const bool import = id == IDC_IMPORT;
        wxFileDialog chooser(GetWindow(), import ? L"Import" : L"Export", wxEmptyString, L"login.txt", L"Text|*.txt|All|*.*",
                             import ? wxFD_OPEN : wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        // Cancelling the chooser leaves the model untouched.
        if (chooser.ShowModal() == wxID_OK) {
            const std::vector<std::string> chosen = platform::ChosenDiskPaths(chooser);
            const std::string path = chosen.empty() ? std::string() : chosen.front();
            if (import)
                m_model.OnImport(path);
            else
                m_model.OnExport(path);
        }
        break;
    }
    case IDC_TEST: {
        // The login dialog as constructed: no title, no restriction, no course.
        CLoginForm form;
        RunLoginDialog(form);
        break;
    }
    default:
        break;
    }
    UpdateData(FALSE);
    UpdateButtons();
}
