#include "scoring/ui/BookmarkLoginDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "app/ui/AppControls.h"

CBookmarkLoginDlg::CBookmarkLoginDlg(wxWindow* parent, CBookmarkLogin& model)
    : CAppDialog(kTemplateId, parent), m_model(model)
{
}

CBookmarkLoginDlg::~CBookmarkLoginDlg()
{
    m_model.OnClose();
}

wxTextCtrl* CBookmarkLoginDlg::GetUserNameEdit() const
{
    return dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_USER_NAME));
}

wxTextCtrl* CBookmarkLoginDlg::GetPasswordEdit() const
{
    return dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_PASSWORD));
}

CAppListCtrl* CBookmarkLoginDlg::GetList() const
{
    return dynamic_cast<CAppListCtrl*>(GetDlgItem(IDC_BOOKMARKS));
}

void CBookmarkLoginDlg::CreateControls()
{
    SetTitle(L"Bookmark");
    SetTemplateSize(261, 183);
    auto t = Template();
    t.Text(34080, "User Name", 7, 7, 120, 8);
    t.Text(34081, "Password", 134, 7, 70, 8);
    t.Edit(IDC_USER_NAME, 7, 17, 120, 12);
    t.Edit(IDC_PASSWORD, 134, 17, 70, 12, wxTE_PASSWORD);
    t.Button(IDC_LOGIN, "Login", 210, 16, 44, 14);
    t.Text(34082, "Current Page", 7, 36, 196, 8);
    t.Edit(IDC_CURRENT_PAGE, 7, 46, 196, 12, wxTE_READONLY);
    t.Button(IDC_ADD, "&Add", 210, 45, 44, 14);
    t.Text(34083, "Course                                          Book                                 Page", 7,
           64, 247, 8);
    auto* list =
        new CAppListCtrl(this, IDC_BOOKMARKS, t.Units(7, 74), t.UnitsSize(247, 82), wxLC_REPORT | wxLC_SINGLE_SEL);
    // The list takes Return for itself: on a chosen row it is GoTo, as the default button is.
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        if (m_model.m_bGoToEnabled)
            OnOK();
    });
    t.Button(IDOK, "&GoTo", 7, 162, 50, 14);
    t.Button(IDC_DELETE, "&Delete", 105, 162, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 204, 162, 50, 14);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLogin(); }, IDC_LOGIN);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IDC_DELETE);
}

void CBookmarkLoginDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    // The file keeps names and passwords in the program's letters: one it cannot hold is refused,
    // never made another learner's or another password by a "?".
    DDX_ExactText(dx, IDC_USER_NAME, m_model.m_strUserName);
    DDV_MaxChars(dx, m_model.m_strUserName, 255, IDC_USER_NAME);
    DDX_ExactText(dx, IDC_PASSWORD, m_model.m_strPassword);
    DDV_MaxChars(dx, m_model.m_strPassword, 128, IDC_PASSWORD);
    DDX_Text(dx, IDC_CURRENT_PAGE, m_model.m_strCurrentCaption);
}

BOOL CBookmarkLoginDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    m_model.OnInitDialog();
    GetList()->SetColumns("Book|Page", '|');
    UpdateControls();
    return TRUE;
}

int CBookmarkLoginDlg::SelectedRow() const
{
    return static_cast<int>(GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CBookmarkLoginDlg::UpdateControls()
{
    // A control that is disabled loses the focus, and with it the dialog its keys: Escape and
    // Return on a chosen row. The focus goes on to the list once the learner is in, back to the
    // user name before.
    wxWindow* focus = wxWindow::FindFocus();
    CAppListCtrl* list = GetList();
    list->DeleteAllItems();
    for (const CBookmarkLogin::Row& row : m_model.m_rows)
        list->AddRow(row.book + "|" + row.page, '|', row.entry);
    list->AutoSizeColumns();
    for (int id : {IDC_USER_NAME, IDC_PASSWORD, IDC_LOGIN})
        GetDlgItem(id)->Enable(m_model.m_bLoginEnabled);
    GetDlgItem(IDOK)->Enable(m_model.m_bGoToEnabled);
    GetDlgItem(IDC_DELETE)->Enable(m_model.m_bDeleteEnabled);
    GetDlgItem(IDC_ADD)->Enable(m_model.m_bAddEnabled);
    GetDlgItem(IDC_CURRENT_PAGE)->Enable(m_model.m_bCaptionEnabled);
    // Return logs in until the learner is in; from then on it goes to the chosen bookmark.
    if (auto* button = dynamic_cast<wxButton*>(GetDlgItem(m_model.m_bLoggedIn ? IDOK : IDC_LOGIN)))
        button->SetDefault();
    if (!focus || !focus->IsEnabled())
        (m_model.m_bLoggedIn ? static_cast<wxWindow*>(list) : GetUserNameEdit())->SetFocus();
}

void CBookmarkLoginDlg::OnLogin()
{
    if (!UpdateData(TRUE))
        return;
    m_model.OnLogin();
    UpdateControls();
}

void CBookmarkLoginDlg::OnAdd()
{
    m_model.OnAdd();
    UpdateControls();
}

void CBookmarkLoginDlg::OnDelete()
{
    m_model.OnDelete(SelectedRow());
    UpdateControls();
}

void CBookmarkLoginDlg::OnOK()
{
    EndDialog(m_model.OnGoTo(SelectedRow()));
}

void CBookmarkLoginDlg::OnCancel()
{
    CAppDialog::OnCancel();
}

int RunBookmarkDialog(CBookmarkLogin& model)
{
    CBookmarkLoginDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, model);
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}
