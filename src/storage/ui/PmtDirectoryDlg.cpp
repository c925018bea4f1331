/*
 * Shows the rows of m_directory in a report list and passes the buttons on to it. Open has the
 * model read its rows, FillList copies them into the list, and the commands that need a row send
 * its index back to the model. SetContainer has to come before Open or ShowModal, because Open
 * takes the capacity text from the container. After the model's rows change, FillList must run
 * again so that the indexes kept in the list still fit.
 */
#include "storage/ui/PmtDirectoryDlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/WxText.h"
#include "storage/MessageBox.h"

namespace {

constexpr int kCopyId = 1076;
constexpr int kDeleteId = 112;
constexpr int kPrintId = 1078;
constexpr int kReplaceId = 1080;
constexpr int kSaveListingId = 1079;
constexpr int kSaveFileId = 1077;
constexpr int kListId = 857;
constexpr int kCapacityId = 2104;
constexpr int kUpdateId = 2327;
constexpr int kUpdateAllId = 2328;

wxString FromCp1252(const std::string& text)
{
    return platform::WxFromCourseText(text);
}

} // namespace

// Only builds the controls; columns and rows come with Open. The controls belong to this window,
// which destroys them, so the members are plain pointers.
CPmtDirectoryDlg::CPmtDirectoryDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"PMT Directory", wxDefaultPosition, wxSize(640, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // With single selection, the first selected item that SelectedRow finds is the only one.
    m_pList = new wxListCtrl(this, kListId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 4);
    auto* capacityRow = new wxBoxSizer(wxHORIZONTAL);
    capacityRow->Add(new wxStaticText(this, wxID_ANY, L"AQC Capacity:"), 0, wxALL, 4);
    m_pCapacity = new wxStaticText(this, kCapacityId, wxEmptyString);
    capacityRow->Add(m_pCapacity, 1, wxALL, 4);
    sizer->Add(capacityRow, 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_pCopy = new wxButton(this, kCopyId, L"Copy");
    m_pDelete = new wxButton(this, kDeleteId, L"Delete");
    m_pPrint = new wxButton(this, kPrintId, L"Print");
    m_pReplace = new wxButton(this, kReplaceId, L"Replace File");
    m_pSaveListing = new wxButton(this, kSaveListingId, L"Save Listing");
    m_pSaveFile = new wxButton(this, kSaveFileId, L"Save File");
    auto* update = new wxButton(this, kUpdateId, L"Update");
    auto* updateAll = new wxButton(this, kUpdateAllId, L"Update All");
    // Needs no handler of its own: wx closes a modal dialog on wxID_OK.
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    for (wxButton* button : {m_pCopy, m_pDelete, m_pPrint, m_pReplace, m_pSaveListing, m_pSaveFile, update, updateAll, ok})
        buttons->Add(button, 0, wxALL, 3);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);

    m_pCopy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopy(); });
    m_pDelete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    m_pPrint->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrint(); });
    m_pReplace->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReplace(); });
    m_pSaveListing->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveListing(); });
    m_pSaveFile->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveFile(); });
    update->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpdate(); });
    updateAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpdateAll(); });
    m_pList->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { OnColumnClick(event.GetColumn()); });
}

void CPmtDirectoryDlg::Open()
{
    // Copy, Save File and Print are not offered.
    m_pCopy->Hide();
    m_pSaveFile->Hide();
    m_pPrint->Hide();
    // ClearAll removes the columns along with the rows, so opening the window again does not
    // append them twice.
    m_pList->ClearAll();
    m_pList->AppendColumn(FromCp1252(MLGetString(3057, "FileName")));
    m_pList->AppendColumn(FromCp1252(MLGetString(3058, "File Size")));
    m_pList->AppendColumn(FromCp1252(MLGetString(3059, "Last Write")));
    // The model must be filled first, as FillList only copies the rows it finds there.
    m_directory.Fill();
    FillList();
    // Without a container the capacity label keeps its text, which is empty after construction.
    if (CPmtFile* container = m_directory.GetContainer())
        m_pCapacity->SetLabel(FromCp1252(PmtCapacityText(*container)));
    // The sizers give the room of the hidden buttons to the others only when laid out anew, and
    // the capacity text has changed as well.
    Layout();
}

int CPmtDirectoryDlg::ShowModal()
{
    Open();
    return wxDialog::ShowModal();
}

void CPmtDirectoryDlg::FillList()
{
    m_pList->DeleteAllItems();
    const auto& rows = m_directory.Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // InsertItem returns the position the item really got, which the calls below use.
        const long item = m_pList->InsertItem(static_cast<long>(i), FromCp1252(rows[i].name));
        m_pList->SetItem(item, 1, FromCp1252(rows[i].size));
        m_pList->SetItem(item, 2, FromCp1252(rows[i].time));
        // The item carries its row's index in the model; SelectedRow reads it back.
        m_pList->SetItemData(item, static_cast<long>(i));
    }
    // Columns fit their widest text. With no rows there is no text to measure, so the header sets
    // the width.
    for (int column = 0; column < 3; ++column)
        m_pList->SetColumnWidth(column, rows.empty() ? wxLIST_AUTOSIZE_USEHEADER : wxLIST_AUTOSIZE);
}

int CPmtDirectoryDlg::SelectedRow() const
{
    // Starting from -1 searches from the top of the list.
    const long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return item < 0 ? -1 : static_cast<int>(m_pList->GetItemData(item));
}

void CPmtDirectoryDlg::OnDelete()
{
    const int row = SelectedRow();
    // Refilling the list drops the selection, so each deletion needs a row selected afresh.
    if (row < 0)
        return;
    m_directory.Delete(row);
    // The list shows the model's rows in their order, which a deletion reads anew.
    FillList();
}

void CPmtDirectoryDlg::OnCopy()
{
    m_directory.Copy();
}

void CPmtDirectoryDlg::OnSaveFile()
{
    // Passes the selection on as it is: the model gets -1 when no row is selected, as in OnReplace
    // and OnUpdate.
    m_directory.SaveFile(SelectedRow());
}

void CPmtDirectoryDlg::OnPrint()
{
    m_directory.Print();
}

void CPmtDirectoryDlg::OnSaveListing()
{
    m_directory.SaveListing();
}

void CPmtDirectoryDlg::OnReplace()
{
    m_directory.Replace(SelectedRow());
}

void CPmtDirectoryDlg::OnUpdate()
{
    m_directory.Update(SelectedRow());
}

void CPmtDirectoryDlg::OnUpdateAll()
{
    m_directory.UpdateAll();
}

void CPmtDirectoryDlg::OnColumnClick(int column)
{
    // Sorting changes the order of the model's rows, so the list is refilled to renew the indexes
    // its items carry.
    m_directory.Sort(column);
    FillList();
}
