/*
 * Builds the dialog's controls, passes button presses to the CBookmarkFileModel and shows the
 * model's bookmarks again after each change. List row i stands for m_bookmarks[i], so FillList has
 * to follow whatever changes that vector; otherwise the selected rows would name the wrong
 * bookmarks. The model is held by reference and must outlive the dialog.
 */
#include "scoring/ui/BookmarkFileDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "platform/WinTypes.h"
#include "scoring/ui/ScoringWx.h"

CBookmarkFileDlg::CBookmarkFileDlg(wxWindow* parent, CBookmarkFileModel& model)
    : wxDialog(parent, wxID_ANY, L"Bookmark"), m_model(model)
{
    auto place = [this](int x, int y, int width, int height) { return DialogUnits(this, x, y, width, height); };
    auto button = [this, &place](int id, const char* caption, int x, int y, bool shown = true) {
        const wxRect at = place(x, y, 50, 14);
        auto* made = new wxButton(this, id, ToWx(caption), at.GetPosition(), at.GetSize());
        // A hidden control still exists under its id and can be found by it, but takes neither
        // mouse nor keys.
        if (!shown) {
            made->Hide();
            made->Disable();
        }
        return made;
    };
    // wx moves the Tab key through controls in the order they are created, so the order of these
    // blocks matters to the user.
    wxRect at = place(7, 7, 220, 12);
    auto* fileName = new wxTextCtrl(this, IDC_FILE_NAME, ToWx(model.m_strFileName), at.GetPosition(), at.GetSize());
    fileName->Hide();
    fileName->Disable();
    button(IDC_BROWSE, "...", 232, 6, false);
    at = place(7, 24, 220, 130);
    // Without wxLC_SINGLE_SEL several rows can be selected at once: Delete takes them all, Goto
    // needs exactly one.
    m_pList = new wxListCtrl(this, IDC_LIST, at.GetPosition(), at.GetSize(), wxLC_REPORT);
    // Two columns, each half the list's width less a scroll bar's.
    const int column = (m_pList->GetClientSize().GetWidth() - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X)) / 2;
    m_pList->AppendColumn(L"Book", wxLIST_FORMAT_LEFT, column);
    m_pList->AppendColumn(L"Page", wxLIST_FORMAT_LEFT, column);
    button(IDC_DELETE, "Delete", 235, 24);
    button(IDC_DELETE_ALL, "Delete All", 235, 42);
    button(IDC_GOTO, "Goto", 235, 60);
    button(IDC_HELP, "Help", 235, 78, false);
    at = place(7, 160, 278, 74);
    // The labels' own numbers (34080 ...) lie above the ids wx allows; nothing refers to them.
    new wxStaticBox(this, wxID_ANY, L"New Bookmark", at.GetPosition(), at.GetSize());
    at = place(14, 172, 200, 8);
    new wxStaticText(this, wxID_ANY, L"Select the book name below:", at.GetPosition(), at.GetSize());
    at = place(14, 182, 200, 12);
    m_pBookName = new wxTextCtrl(this, IDC_BOOK_NAME, L"", at.GetPosition(), at.GetSize(), wxTE_READONLY);
    at = place(14, 198, 200, 8);
    new wxStaticText(this, wxID_ANY, L"Select the book page below:", at.GetPosition(), at.GetSize());
    at = place(14, 208, 200, 12);
    m_pPageName = new wxTextCtrl(this, IDC_PAGE_NAME, L"", at.GetPosition(), at.GetSize());
    button(IDC_ADD, "Add", 225, 207);
    button(IDC_SAVE, "Save", 225, 172, false);
    at = place(14, 222, 120, 10);
    auto* autoSave = new wxCheckBox(this, IDC_AUTO_SAVE, L"Auto Save On Close", at.GetPosition(), at.GetSize());
    autoSave->Hide();
    autoSave->Disable();
    button(wxID_CANCEL, "&Close", 235, 240);
    // The size is that of the client area, with the frame added outside it. The box ends at 7 +
    // 278 = 285 of 292 units, which leaves the same margin of 7 on the right as on the left.
    SetClientSize(place(0, 0, 292, 260).GetSize());

    // The model prepares itself first, as the texts and rows below are read from it.
    m_model.OnInitDialog();
    m_pBookName->SetValue(ToWx(m_model.m_strNewBook));
    m_pPageName->ChangeValue(ToWx(m_model.m_strNewPage));
    FillList();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The page name is copied to the model before OnAdd, as no handler does so while the user
        // types. The book name is read-only and needs no copy.
        m_model.m_strNewPage = FromWx(m_pPageName->GetValue());
        m_model.OnAdd();
        m_pPageName->Enable(m_model.m_bAddEnabled);
        FindWindow(IDC_ADD)->Enable(m_model.m_bAddEnabled);
        FillList();
    }, IDC_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The argument holds row numbers of the list as last filled, so they are collected before
        // the model removes anything.
        m_model.OnDelete(SelectedRows());
        FillList();
    }, IDC_DELETE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnDeleteAll();
        FillList();
    }, IDC_DELETE_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::vector<int> rows = SelectedRows();
        // With no row or several rows selected nothing happens, and any answer but IDOK leaves the
        // dialog open.
        if (rows.size() == 1 && m_model.OnGoto(rows[0]) == IDOK)
            EndModal(wxID_OK);
    }, IDC_GOTO);
    // wxDialog turns Escape and the title bar's close box into a press of the wxID_CANCEL button,
    // so they run OnClose as well.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnClose();
        EndModal(wxID_CANCEL);
    }, wxID_CANCEL);
    // wx sends these update events when idle, so the buttons follow the model and the selection
    // without being set after each change. Both delete buttons ask the same question, which does
    // not depend on the selection; Goto passes the number of selected rows.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_model.CanDelete()); }, IDC_DELETE);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_model.CanDelete()); }, IDC_DELETE_ALL);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& event) { event.Enable(m_model.CanGoto(static_cast<int>(SelectedRows().size()))); },
         IDC_GOTO);
    CentreOnParent();
}

int CBookmarkFileDlg::DoModal()
{
    // Translates wx's ids to the Windows ones; whatever is not wxID_OK counts as a cancel.
    return ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

void CBookmarkFileDlg::FillList()
{
    // Emptying the list drops the selection too, so after an add or a delete the user has to
    // select again.
    m_pList->DeleteAllItems();
    for (size_t i = 0; i < m_model.m_bookmarks.size(); ++i) {
        const long row = m_pList->InsertItem(static_cast<long>(i), ToWx(m_model.m_bookmarks[i]->m_strBookName));
        m_pList->SetItem(row, 1, ToWx(m_model.m_bookmarks[i]->m_strPageName));
    }
}

std::vector<int> CBookmarkFileDlg::SelectedRows() const
{
    std::vector<int> rows;
    // The search starts before the first row at -1 and goes on after each hit until it returns -1.
    // With rows 1 and 3 selected the calls give 1, 3 and -1, so the result is {1, 3}, in ascending
    // order.
    for (long row = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_pList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(static_cast<int>(row));
    return rows;
}
