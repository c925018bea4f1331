/*
 * Builds four developer windows and fills each one in its constructor with text that helper
 * functions prepare. The hex dump and chunk dialogs turn the caller's data into rows during
 * construction and keep no reference to it. The registry dialog stays tied to its settings group:
 * each row carries a number that leads back to a setting, and selecting, modifying and refilling
 * all go through that number. InstallDiagnosticDialogs has to run before the storage hooks can
 * open the first two windows; the Run functions open the other two directly.
 */
#include "storage/ui/DiagnosticDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "platform/ui/WxText.h"
#include "storage/DataChunk.h"
#include "storage/DiagnosticHooks.h"
#include "storage/DiagnosticText.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"

namespace {

constexpr int kListId = 857;
constexpr int kEditId = 895;
constexpr int kModifyId = 604;
constexpr int kModifiedId = 997;
constexpr int kTreeId = 973;

wxString FromCp1252(const std::string& text)
{
    return platform::WxFromCourseText(text);
}

std::string ToCp1252(const wxString& text)
{
    return platform::CourseTextFromWx(text);
}

// The dialog owns the button as its child, but the row belongs to nobody until the caller adds it
// to a sizer. The stretch spacer pushes OK to the right edge.
wxBoxSizer* OkRow(wxDialog* dialog)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    auto* ok = new wxButton(dialog, wxID_OK, L"OK");
    ok->SetDefault();
    row->Add(ok, 0, wxALL, 4);
    return row;
}

} // namespace

CHexDumpDlg::CHexDumpDlg(wxWindow* parent, const uint8_t* data, size_t count, const std::string& caption)
    : wxDialog(parent, wxID_ANY, FromCp1252(caption), wxDefaultPosition, wxSize(760, 360),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pList = new wxListBox(this, kListId, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_HSCROLL);
    // A fixed-pitch font keeps the columns of the dump aligned from row to row.
    m_pList->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 4);
    sizer->Add(OkRow(this), 0, wxEXPAND);
    SetSizer(sizer);
    // The sizer is already in place here, so an early return still leaves a complete window with
    // an empty list and an OK button. A null pointer is tested first, so null with a count of 0
    // gives only the pointer message.
    if (!data) {
        MLMessageBox(186001, "Data pointer is NULL.", MB_ICONSTOP | MB_OK);
        return;
    }
    if (count == 0) {
        MLMessageBox(186002, "Count is ZERO.", MB_ICONSTOP | MB_OK);
        return;
    }
    for (const std::string& line : HexDumpLines(data, count)) {
        // The list box has no tab stops of its own: tabs become spaces.
        std::string shown = line;
        for (char& c : shown)
            if (c == '\t')
                c = ' ';
        m_pList->Append(FromCp1252(shown));
    }
}

CChunkListDlg::CChunkListDlg(wxWindow* parent, const CDataChunk& chunk)
    : wxDialog(parent, wxID_ANY, L"Chunk List", wxDefaultPosition, wxSize(640, 360),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pList = new wxListBox(this, kListId, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_HSCROLL);
    // The column titles are an ordinary row 0, so the first chunk entry is row 1. This list is not
    // sorted, which keeps the titles on top.
    m_pList->Append(L"ID\tName\tVersion\tValue");
    for (const std::string& line : ChunkListLines(chunk))
        m_pList->Append(FromCp1252(line));
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 4);
    m_pModified = new wxCheckBox(this, kModifiedId, L"Modified");
    // The box copies the chunk's flag once and is then disabled, so it can be read but not used to
    // change the chunk.
    m_pModified->SetValue(chunk.IsModified() != FALSE);
    m_pModified->Disable();
    sizer->Add(m_pModified, 0, wxALL, 4);
    sizer->Add(OkRow(this), 0, wxEXPAND);
    SetSizer(sizer);
}

CRegistryDebugDlg::CRegistryDebugDlg(wxWindow* parent, CProfileGroup& group)
    : wxDialog(parent, wxID_ANY, L"Debug Registry Settings", wxDefaultPosition, wxSize(690, 400),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_group(group)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pList = new wxListBox(this, kListId, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SORT | wxLB_HSCROLL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_pEdit = new wxTextCtrl(this, kEditId, wxEmptyString);
    row->Add(m_pEdit, 1, wxALL, 4);
    auto* modify = new wxButton(this, kModifyId, L"Modify");
    row->Add(modify, 0, wxALL, 4);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    row->Add(ok, 0, wxALL, 4);
    sizer->Add(row, 0, wxEXPAND);
    SetSizer(sizer);
    m_pList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectionChange(); });
    modify->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnModify(); });
    // Comes last because it writes to m_pList, which must exist by now.
    FillList();
}

// Rebuilds every row from the group's current values. Clearing the list also drops the selection,
// so a caller that still needs the selected setting must read it beforehand, as OnModify does.
void CRegistryDebugDlg::FillList()
{
    m_pList->Clear();
    for (const RegistryDebugLine& line : RegistryDebugLines(m_group)) {
        // The list sorts itself, so Append returns the row where the text landed, not the order of
        // insertion. With lines B and then A, both calls return 0, and B moves to row 1 together
        // with its data.
        const int at = m_pList->Append(FromCp1252(line.text));
        // The number itself is kept in the pointer slot. It is no address, so nothing is allocated
        // or freed for it, and SelectedData reverses the cast.
        m_pList->SetClientData(static_cast<unsigned>(at), reinterpret_cast<void*>(static_cast<intptr_t>(line.data)));
    }
}

// Returns the number stored with the selected row, or -1 without a selection. Both callers act
// only on values of 0 and above.
int CRegistryDebugDlg::SelectedData() const
{
    const int selection = m_pList->GetSelection();
    if (selection == wxNOT_FOUND)
        return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(m_pList->GetClientData(static_cast<unsigned>(selection))));
}

void CRegistryDebugDlg::OnSelectionChange()
{
    const int data = SelectedData();
    // ChangeValue fills the edit without sending a text event, unlike SetValue.
    if (data >= 0)
        m_pEdit->ChangeValue(FromCp1252(RegistryDebugValue(m_group, data)));
}

void CRegistryDebugDlg::OnModify()
{
    const int data = SelectedData();
    if (data < 0)
        return;
    // The setting is changed before the refill, because the row text contains the value: "[Editor]
    // Size = 12" must come back as "[Editor] Size = 30". The edit is emptied afterwards since no
    // row is selected any more.
    ModifyRegistrySetting(m_group, data, ToCp1252(m_pEdit->GetValue()));
    FillList();
    m_pEdit->ChangeValue(wxEmptyString);
}

CNewFeaturesDlg::CNewFeaturesDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"New Features", wxDefaultPosition, wxSize(420, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pTree = new wxTreeCtrl(this, kTreeId, wxDefaultPosition, wxDefaultSize,
                             wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_DEFAULT_STYLE);
    const wxTreeItemId root = m_pTree->AddRoot(L"root");
    // Each path is walked down from the root, reusing a child with the same text where there is
    // one, so paths with a common beginning share their branch.
    for (const std::string& path : NewFeaturePaths()) {
        wxTreeItemId node = root;
        size_t start = 0;
        while (start <= path.size()) {
            // Without a further backslash, find gives npos and min cuts it to the path's length.
            // For "A\B" the first part ends at 1, the second starts at 2 and ends at 3, and start
            // becomes 4, past the size of 3, which ends the loop.
            const size_t end = std::min(path.find('\\', start), path.size());
            const wxString part = FromCp1252(path.substr(start, end - start));
            wxTreeItemIdValue cookie;
            wxTreeItemId child = m_pTree->GetFirstChild(node, cookie);
            while (child.IsOk() && m_pTree->GetItemText(child) != part)
                child = m_pTree->GetNextChild(node, cookie);
            node = child.IsOk() ? child : m_pTree->AppendItem(node, part);
            start = end + 1;
        }
    }
    m_pTree->ExpandAll();
    sizer->Add(m_pTree, 1, wxEXPAND | wxALL, 4);
    sizer->Add(OkRow(this), 0, wxEXPAND);
    SetSizer(sizer);
}

void InstallDiagnosticDialogs()
{
    // Both handlers block until the window is closed and have no parent window to pass. An empty
    // title is replaced here, because the constructor's default caption applies only when the
    // argument is left out.
    SetHexDumpHandler([](const std::string& title, const uint8_t* data, size_t count) {
        CHexDumpDlg dialog(nullptr, data, count, title.empty() ? std::string("Hex Dump") : title);
        dialog.ShowModal();
    });
    SetChunkListHandler([](const CDataChunk& chunk) {
        CChunkListDlg dialog(nullptr, chunk);
        dialog.ShowModal();
    });
}

void RunRegistryDebugDialog(wxWindow* parent)
{
    // Works on the program's own settings group by reference, so a change made with Modify acts on
    // that group and not on a copy.
    CRegistryDebugDlg dialog(parent, g_settingsGroup);
    dialog.ShowModal();
}

void RunNewFeaturesDialog(wxWindow* parent)
{
    CNewFeaturesDlg dialog(parent);
    dialog.ShowModal();
}
