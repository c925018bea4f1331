// The learner's bookmark dialog (357 "Bookmark") over its model: log in or register, see this
// course's bookmarks, add the current page, delete bookmarks, or go to one.
#pragma once

#include <wx/dialog.h>

#include "scoring/BookmarkLogin.h"

class wxButton;
class wxListCtrl;
class wxTextCtrl;

class CBookmarkLoginDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 357;
    enum ControlId : int {
        IDC_USER_NAME = 1000,
        IDC_PASSWORD = 957,
        IDC_LOGIN = 640,
        IDC_DELETE = 112,
        IDC_ADD = 6,
        IDC_CURRENT_PAGE = 1003,
        IDC_BOOKMARKS = 627,
    };

    CBookmarkLoginDlg(wxWindow* parent, CBookmarkLogin& model);
    ~CBookmarkLoginDlg() override;

    // IDOK when a bookmark was chosen (the model's m_chosen), IDCANCEL otherwise.
    int DoModal();

    wxTextCtrl* GetUserNameEdit() const { return m_pUserName; }
    wxTextCtrl* GetPasswordEdit() const { return m_pPassword; }
    wxListCtrl* GetList() const { return m_pList; }

    void OnLogin(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnGoTo(wxCommandEvent& event);

private:
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    int SelectedRow() const;
    // The controls from the model: rows, enabled buttons and edits.
    void UpdateControls();

    CBookmarkLogin& m_model;
    wxTextCtrl* m_pUserName = nullptr;
    wxTextCtrl* m_pPassword = nullptr;
    wxTextCtrl* m_pCurrentPage = nullptr;
    wxButton* m_pLogin = nullptr;
    wxButton* m_pAdd = nullptr;
    wxButton* m_pDelete = nullptr;
    wxButton* m_pGoTo = nullptr;
    wxListCtrl* m_pList = nullptr;
};

// Runs the dialog over the model; what ScoringDialogs::bookmarks takes.
int RunBookmarkDialog(CBookmarkLogin& model);
