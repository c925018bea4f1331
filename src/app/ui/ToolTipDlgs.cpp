/*
 * Edits tool tip texts in two dialogs, one for the whole list and one for a single control. The
 * list dialog passes the selected row number to CToolTipManager and refills the list from m_lines
 * after a change, so list rows and manager indexes must stay the same. OK there applies the
 * manager's texts, while the single dialog writes its one text itself.
 */
#include "app/ui/ToolTipDlgs.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

void CToolTipManagerDlg::CreateControls()
{
    SetTitle(L"Tool Tip Manager");
    SetTemplateSize(320, 210);
    auto t = Template();
    auto* list = new wxListBox(this, WxControlId(IDC_LIST), t.Units(7, 7), t.UnitsSize(306, 140));
    KeepControlId(list, IDC_LIST);
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelect(); });
    t.Edit(IDC_TEXT, 7, 152, 306, 12);
    t.Button(IDC_EXPORT, "&Export", 7, 189, 44, 14);
    t.Button(IDC_IMPORT, "&Import", 55, 189, 44, 14);
    t.Button(IDC_DELETE, "&Delete", 103, 189, 44, 14)->Disable();
    t.Button(IDC_SAVE_ITEM, "&Save Item", 7, 170, 60, 14);
    t.Button(IDOK, "O&K", 205, 189, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 263, 189, 50, 14);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveItem(); }, WxControlId(IDC_SAVE_ITEM));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, WxControlId(IDC_DELETE));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); }, WxControlId(IDC_IMPORT));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); }, WxControlId(IDC_EXPORT));
}

BOOL CToolTipManagerDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // If loading fails, the dialog ends as cancelled before anything is listed.
    if (!m_manager.Load()) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    FillList(-1);
    return TRUE;
}

// Marks row select after the refill; -1 or a row past the end marks none. Setting the selection
// from code raises no wxEVT_LISTBOX, so OnSelect doesn't run and the edit field keeps its text.
void CToolTipManagerDlg::FillList(int select)
{
    auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_LIST));
    if (!list)
        return;
    list->Clear();
    for (const std::string& line : m_manager.m_lines)
        list->Append(WxText(line));
    if (select >= 0 && select < static_cast<int>(list->GetCount()))
        list->SetSelection(select);
}

// Returns -1 when no row is selected or the list is missing, and the callers hand that on to the
// manager.
int CToolTipManagerDlg::Selected() const
{
    auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_LIST));
    return list ? list->GetSelection() : -1;
}

void CToolTipManagerDlg::OnSelect()
{
    SetDlgItemText(IDC_TEXT, m_manager.Select(Selected()));
}

void CToolTipManagerDlg::OnSaveItem()
{
    const std::string text = GetDlgItemText(IDC_TEXT);
    // A text that fails the length check changes nothing, and the user can go on editing it.
    if (!CheckFieldLength(text, CToolTipManager::kMaxTipChars))
        return;
    const int index = m_manager.SaveItem(Selected(), text);
    // A negative index means there is no row to show, so the list is left alone.
    if (index >= 0)
        FillList(index);
}

void CToolTipManagerDlg::OnDelete()
{
    m_manager.Delete(Selected());
    FillList(-1);
}

void CToolTipManagerDlg::OnImport()
{
    if (m_manager.Import())
        FillList(-1);
}

void CToolTipManagerDlg::OnExport()
{
    m_manager.Export();
}

void CToolTipManagerDlg::OnOK()
{
    // The dialog closes either way; the result tells the caller whether Apply succeeded.
    EndDialog(m_manager.Apply() ? IDOK : IDCANCEL);
}

void CEditToolTipDlg::CreateControls()
{
    SetTitle(L"Edit Tool Tip");
    SetTemplateSize(220, 84);
    auto t = Template();
    t.Text(-1, "Control ID", 7, 7, 50, 8);
    t.Text(IDC_CONTROL_ID, "", 62, 7, 60, 8);
    t.Text(-1, "Button Text", 7, 20, 50, 8);
    t.Text(IDC_BUTTON_TEXT, "", 62, 20, 150, 8);
    t.Edit(IDC_TIP, 7, 36, 206, 12);
    t.Button(IDOK, "OK", 105, 62, 50, 14);
    t.Button(IDCANCEL, "Cancel", 163, 62, 50, 14);
}

BOOL CEditToolTipDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // The caller's caption replaces the title set in CreateControls.
    SetTitle(WxText(m_strCaption));
    SetDlgItemText(IDC_BUTTON_TEXT, m_strControlText);
    SetDlgItemText(IDC_CONTROL_ID, std::to_string(m_nControlId));
    SetDlgItemText(IDC_TIP, m_strTip);
    if (wxWindow* edit = GetDlgItem(IDC_TIP))
        edit->SetFocus();
    return FALSE;
}

void CEditToolTipDlg::OnOK()
{
    const std::string tip = GetDlgItemText(IDC_TIP);
    if (!CheckFieldLength(tip, CToolTipManager::kMaxTipChars))
        return;
    m_strTip = tip;
    // The text is written at once, under the control's id and section, and m_strTip also carries
    // it to the caller. Cancel does neither.
    WriteControlToolTip(m_nControlId, m_strTip, m_strSection);
    EndDialog(IDOK);
}
