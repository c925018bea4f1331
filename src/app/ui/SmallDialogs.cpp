/*
 * Builds and runs a list page for sheets and wizards and four small dialogs: hotspot dump, course
 * restore, question selection and toolbar choice. Each creates its controls in CreateControls from
 * template units, fills them in OnInitDialog or through DoDataExchange, and leaves its result in
 * public members for the caller to read after DoModal. The lists keep an id or index as item data
 * with each row, so a selected row can be turned back into the entry it stands for.
 */
#include "app/ui/SmallDialogs.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <cstdint>

#include "app/HelpFile.h"
#include "app/WizardSheet.h"
#include "course/Page.h"

namespace {

// The list's item data carries an id or an index.
void* AsItemData(int value)
{
    // The number itself is stored in the pointer, which is never dereferenced and needs no
    // freeing. Going through intptr_t matches the pointer's width and brings negative values back
    // unchanged: -1 returns as -1.
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

int FromItemData(void* data)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(data));
}

} // namespace

// ---- Generic list page ----

void CPageGenericList::CreateControls()
{
    SetTemplateSize(250, 150);
    auto t = Template();
    t.Text(IDC_HELPER_TEXT, "Helper Text", 7, 7, 236, 24);
    // The page's window is the list's wx parent and deletes it, so no pointer is kept; later code
    // finds the list again by its id.
    auto* list = new wxListBox(GetWindow(), WxControlId(IDC_LIST), t.Units(7, 35), t.UnitsSize(236, 108), 0, nullptr, wxLB_SINGLE);
    KeepControlId(list, IDC_LIST);
}

BOOL CPageGenericList::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    if (m_pszPrompt)
        if (wxWindow* prompt = GetDlgItem(IDC_HELPER_TEXT))
            prompt->SetLabel(WxText(m_pszPrompt));
    m_rows = ListGenericEntries(m_pEntries);
    auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_LIST));
    if (!list)
        return TRUE;
    // Rows are appended in the order of m_rows and the list is not sorted, so a position in m_rows
    // is also a row number in the list. An entry without text gets an empty row, which keeps the
    // two in step.
    for (const GenericListEntry& row : m_rows)
        list->Append(WxText(row.text ? row.text : ""), AsItemData(row.id));
    // With ids 10 and 20 and m_nSelectedId 20, row 1 is selected and m_nSelectedIndex becomes 1.
    // With an unknown id such as 99, row 0 is highlighted but m_nSelectedIndex stays as it was,
    // which lets a caller tell a match from the fallback. An empty list gets no selection.
    const int preselected = FindGenericEntryRow(m_rows, m_nSelectedId);
    if (preselected >= 0) {
        list->SetSelection(preselected);
        m_nSelectedIndex = preselected;
    } else if (!m_rows.empty()) {
        list->SetSelection(0);
    }
    return TRUE;
}

BOOL CPageGenericList::OnSetActive()
{
    // Without a wizard (a page on tabs) there are no wizard buttons to set.
    CAppPropertySheet* sheet = m_pWizard;
    // A wizard given in m_pWizard wins; otherwise the page's own sheet is used, provided it runs
    // as a wizard.
    if (!sheet && GetSheet() && GetSheet()->IsWizard())
        sheet = GetSheet();
    if (sheet) {
        const int count = sheet->GetPageCount();
        const int index = sheet->GetActiveIndex();
        sheet->SetWizardButtons(GenericListWizardButtons(index, count));
        // Applies on the last page only, for example index 1 of 2 pages, and only while
        // m_bKeepFinishText is 0. The label alone changes: the button keeps its id and still
        // finishes the wizard.
        if (index == count - 1 && !m_bKeepFinishText)
            if (wxWindow* finish = FindControl(sheet, static_cast<int>(ID_WIZFINISH)))
                finish->SetLabel(WxText("&Next >"));
    }
    return CAppPropertyPage::OnSetActive();
}

// Stores the id kept with the selected row, or -1 when no row is selected. If the list does not
// exist, the old id stays. m_nSelectedIndex is not touched here and keeps the row found when the
// page opened.
void CPageGenericList::TakeSelection()
{
    auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_LIST));
    if (!list)
        return;
    const int row = list->GetSelection();
    m_nSelectedId = row == wxNOT_FOUND ? -1 : FromItemData(list->GetClientData(static_cast<unsigned>(row)));
}

// OK, Apply and Finish all end in TakeSelection, so the id is read the same way however the page
// is accepted. None of them refuses, even with nothing selected.
void CPageGenericList::OnOK()
{
    TakeSelection();
}

BOOL CPageGenericList::OnApply()
{
    OnOK();
    return TRUE;
}

BOOL CPageGenericList::OnWizardFinish()
{
    TakeSelection();
    return TRUE;
}

// ---- Dump Hotspot ----

void CDumpHotspotDlg::CreateControls()
{
    SetTitle(L"Dump Hotspot");
    SetTemplateSize(300, 180);
    auto t = Template();
    auto* list = new wxListBox(this, WxControlId(IDC_LIST), t.Units(7, 7), t.UnitsSize(286, 146), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    KeepControlId(list, IDC_LIST);
    t.Button(IDOK, "OK", 125, 159, 50, 14);
}

BOOL CDumpHotspotDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // One row per line of text; this list is only for reading, so no item data is attached.
    if (auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_LIST)))
        for (const std::string& line : DumpHotspotLines(m_pHotspots))
            list->Append(WxText(line));
    return TRUE;
}

// ---- Restore Course ----

void CRestoreCourseDlg::CreateControls()
{
    SetTitle(L"Restore Course");
    SetTemplateSize(230, 110);
    auto t = Template();
    t.Text(-1,
           "This course was not saved properly last time it was used.  Would  you like to restore it from your "
           "last good save or your previous working copy?",
           7, 7, 216, 32);
    t.Radio(IDC_FROM_SAVE, "From the last good save. (AQC File)", 15, 45, 200, 10, true);
    t.Radio(IDC_FROM_WORK_FILE, "From the previous work file. (AQW File - Not suggested )", 15, 60, 200, 10, false);
    t.Button(IDOK, "O&K", 115, 89, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 173, 89, 50, 14);
}

void CRestoreCourseDlg::DoDataExchange(CDataExchange& dx)
{
    // DDX_Radio is given the first button of the group and exchanges a position, not an id: 0 is
    // the last good save and 1 the previous work file. Changing the order of the buttons changes
    // what these numbers mean.
    DDX_Radio(dx, IDC_FROM_SAVE, m_nRestoreFrom);
}

// ---- Question Selection ----

void CQuestionSelectionDlg::CreateControls()
{
    SetTitle(L"Question Selection");
    SetTemplateSize(250, 150);
    auto t = Template();
    t.Text(-1, "Select the question that this hypertext will reference", 7, 7, 236, 8);
    // Lines are wider than the list: it scrolls sideways.
    auto* list = new wxListBox(this, WxControlId(IDC_LIST), t.Units(7, 19), t.UnitsSize(180, 124), 0, nullptr,
                               wxLB_SINGLE | wxLB_HSCROLL);
    KeepControlId(list, IDC_LIST);
    // A double-click calls OnOK directly, so it accepts the row exactly as the OK button does.
    list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
    t.Button(IDOK, "OK", 193, 19, 50, 14);
    t.Button(IDCANCEL, "Cancel", 193, 37, 50, 14);
    t.Button(IDC_ADD, "Add", 193, 55, 50, 14);
    t.Button(IDC_HELP, "Help", 193, 73, 50, 14);
    // "Add" does nothing.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, WxControlId(IDC_ADD));
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { OpenHelpFile(HELP_FINDER); }, WxControlId(IDC_HELP));
}

BOOL CQuestionSelectionDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // Without a page there is nothing to list, so the dialog ends as cancelled before it is
    // filled.
    if (!m_pPage) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    // Not every object on the page gets a row, so a row number does not identify an object. The
    // index from the listing is therefore stored with each row for OnOK to use.
    if (auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_LIST)))
        for (const PageObjectLine& line : ListPageObjectLines(*m_pPage))
            list->Append(WxText(line.text), AsItemData(line.index));
    return TRUE;
}

void CQuestionSelectionDlg::OnOK()
{
    // Cleared first so that an earlier choice cannot survive. With no row selected the dialog
    // still ends with IDOK, and the caller sees an empty string.
    m_strSelected.clear();
    auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_LIST));
    if (list && m_pPage) {
        const int row = list->GetSelection();
        if (row != wxNOT_FOUND)
            m_strSelected = GetPageObjectIdAt(m_pPage, FromItemData(list->GetClientData(static_cast<unsigned>(row))));
    }
    EndDialog(IDOK);
}

// ---- Toolbars ----

void CToolbarsDlg::CreateControls()
{
    SetTitle(L"Toolbars");
    SetTemplateSize(150, 110);
    auto t = Template();
    t.Check(IDC_MAIN, "Main", 7, 7, 80, 10);
    t.Check(IDC_QUESTIONS, "Questions", 7, 20, 80, 10);
    t.Check(IDC_INSERT, "Insert", 7, 33, 80, 10);
    t.Check(IDC_TEXT, "Text", 7, 46, 80, 10);
    t.Check(IDC_ALIGNMENT, "Alignment", 7, 59, 80, 10);
    t.Check(IDC_FILE, "File", 7, 72, 80, 10);
    t.Check(IDC_NAVIGATION, "Navigation", 7, 85, 80, 10);
    t.Button(IDOK, "OK", 93, 7, 50, 14);
    t.Button(IDCANCEL, "Cancel", 93, 25, 50, 14);
}

// The same list of pairs serves both directions: a member set to 1 before opening shows as a tick,
// and after OK the members hold the boxes' states as 0 or 1. A new check box needs its line here
// as well as in CreateControls.
void CToolbarsDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, IDC_MAIN, m_bMain);
    DDX_Check(dx, IDC_QUESTIONS, m_bQuestions);
    DDX_Check(dx, IDC_INSERT, m_bInsert);
    DDX_Check(dx, IDC_TEXT, m_bText);
    DDX_Check(dx, IDC_ALIGNMENT, m_bAlignment);
    DDX_Check(dx, IDC_FILE, m_bFile);
    DDX_Check(dx, IDC_NAVIGATION, m_bNavigation);
}
