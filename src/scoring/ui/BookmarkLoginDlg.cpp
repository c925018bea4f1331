#include "scoring/ui/BookmarkLoginDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "platform/WinTypes.h"
#include "scoring/ui/ScoringWx.h"

namespace {

constexpr int kWidth = 261;
constexpr int kHeight = 183;

} // namespace

CBookmarkLoginDlg::CBookmarkLoginDlg(wxWindow* parent, CBookmarkLogin& model)
    : wxDialog(parent, wxID_ANY, "Bookmark", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_model(model)
{
    auto place = [this](int x, int y, int width, int height) { return DialogUnits(this, x, y, width, height); };
    // The labels' own numbers (34080 ...) lie above the ids wx allows; nothing refers to them.
    auto text = [this](int, const char* caption, wxRect at) {
        new wxStaticText(this, wxID_ANY, caption, at.GetPosition(), at.GetSize());
    };
    text(34080, "User Name", place(7, 7, 120, 8));
    text(34081, "Password", place(134, 7, 70, 8));
    wxRect at = place(7, 17, 120, 12);
    m_pUserName = new wxTextCtrl(this, IDC_USER_NAME, "", at.GetPosition(), at.GetSize());
    m_pUserName->SetMaxLength(255);
    at = place(134, 17, 70, 12);
    m_pPassword = new wxTextCtrl(this, IDC_PASSWORD, "", at.GetPosition(), at.GetSize(), wxTE_PASSWORD);
    m_pPassword->SetMaxLength(128);
    at = place(210, 16, 44, 14);
    m_pLogin = new wxButton(this, IDC_LOGIN, "Login", at.GetPosition(), at.GetSize());
    text(34082, "Current Page", place(7, 36, 196, 8));
    at = place(7, 46, 196, 12);
    m_pCurrentPage = new wxTextCtrl(this, IDC_CURRENT_PAGE, ToWx(model.m_strCurrentCaption), at.GetPosition(),
                                    at.GetSize(), wxTE_READONLY);
    at = place(210, 45, 44, 14);
    m_pAdd = new wxButton(this, IDC_ADD, "&Add", at.GetPosition(), at.GetSize());
    text(34083, "Course                                          Book                                 Page",
         place(7, 64, 247, 8));
    at = place(7, 74, 247, 82);
    m_pList = new wxListCtrl(this, IDC_BOOKMARKS, at.GetPosition(), at.GetSize(), wxLC_REPORT | wxLC_SINGLE_SEL);
    m_pList->AppendColumn("Book");
    m_pList->AppendColumn("Page");
    at = place(7, 162, 50, 14);
    m_pGoTo = new wxButton(this, wxID_OK, "&GoTo", at.GetPosition(), at.GetSize());
    at = place(105, 162, 50, 14);
    m_pDelete = new wxButton(this, IDC_DELETE, "&Delete", at.GetPosition(), at.GetSize());
    at = place(204, 162, 50, 14);
    new wxButton(this, wxID_CANCEL, "&Cancel", at.GetPosition(), at.GetSize());
    SetClientSize(place(0, 0, kWidth, kHeight).GetSize());

    m_pLogin->Bind(wxEVT_BUTTON, &CBookmarkLoginDlg::OnLogin, this);
    m_pAdd->Bind(wxEVT_BUTTON, &CBookmarkLoginDlg::OnAdd, this);
    m_pDelete->Bind(wxEVT_BUTTON, &CBookmarkLoginDlg::OnDelete, this);
    m_pGoTo->Bind(wxEVT_BUTTON, &CBookmarkLoginDlg::OnGoTo, this);
    Bind(wxEVT_BUTTON, &CBookmarkLoginDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CBookmarkLoginDlg::OnClose, this);

    m_model.OnInitDialog();
    UpdateControls();
    CentreOnParent();
}

CBookmarkLoginDlg::~CBookmarkLoginDlg()
{
    m_model.OnClose();
}

int CBookmarkLoginDlg::DoModal()
{
    return ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

int CBookmarkLoginDlg::SelectedRow() const
{
    return static_cast<int>(m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CBookmarkLoginDlg::UpdateControls()
{
    m_pList->DeleteAllItems();
    for (size_t i = 0; i < m_model.m_rows.size(); ++i) {
        const long row = m_pList->InsertItem(static_cast<long>(i), ToWx(m_model.m_rows[i].book));
        m_pList->SetItem(row, 1, ToWx(m_model.m_rows[i].page));
        m_pList->SetItemData(row, m_model.m_rows[i].entry);
    }
    // The columns fit their contents, each at least as wide as its header.
    for (int column = 0; column < 2; ++column) {
        m_pList->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        const int header = m_pList->GetColumnWidth(column);
        m_pList->SetColumnWidth(column, wxLIST_AUTOSIZE);
        m_pList->SetColumnWidth(column, std::max({m_pList->GetColumnWidth(column), header, 25}));
    }
    m_pUserName->Enable(m_model.m_bLoginEnabled);
    m_pPassword->Enable(m_model.m_bLoginEnabled);
    m_pLogin->Enable(m_model.m_bLoginEnabled);
    m_pGoTo->Enable(m_model.m_bGoToEnabled);
    m_pDelete->Enable(m_model.m_bDeleteEnabled);
    m_pAdd->Enable(m_model.m_bAddEnabled);
    m_pCurrentPage->Enable(m_model.m_bCaptionEnabled);
    // Return logs in until the learner is in; from then on it goes to the chosen bookmark.
    (m_model.m_bLoggedIn ? m_pGoTo : m_pLogin)->SetDefault();
}

void CBookmarkLoginDlg::OnLogin(wxCommandEvent&)
{
    m_model.m_strUserName = FromWx(m_pUserName->GetValue());
    m_model.m_strPassword = FromWx(m_pPassword->GetValue());
    m_model.OnLogin();
    UpdateControls();
}

void CBookmarkLoginDlg::OnAdd(wxCommandEvent&)
{
    m_model.OnAdd();
    UpdateControls();
}

void CBookmarkLoginDlg::OnDelete(wxCommandEvent&)
{
    m_model.OnDelete(SelectedRow());
    UpdateControls();
}

void CBookmarkLoginDlg::OnGoTo(wxCommandEvent&)
{
    EndModal(m_model.OnGoTo(SelectedRow()) == IDOK ? wxID_OK : wxID_CANCEL);
}

void CBookmarkLoginDlg::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

void CBookmarkLoginDlg::OnClose(wxCloseEvent&)
{
    EndModal(wxID_CANCEL);
}

int RunBookmarkDialog(CBookmarkLogin& model)
{
    CBookmarkLoginDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, model);
    return dialog.DoModal();
}
