// The learner's bookmark dialog (357 "Bookmark") over its model: log in or register, see this
// course's bookmarks, add the current page, delete bookmarks, or go to one.
#pragma once

#include "app/ui/AppDialog.h"
#include "scoring/BookmarkLogin.h"

class CAppListCtrl;
class wxTextCtrl;

class CBookmarkLoginDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 357;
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

    wxTextCtrl* GetUserNameEdit() const;
    wxTextCtrl* GetPasswordEdit() const;
    CAppListCtrl* GetList() const;

    void OnLogin();
    void OnAdd();
    void OnDelete();

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    // GoTo.
    void OnOK() override;
    void OnCancel() override;

private:
    int SelectedRow() const;
    // The controls from the model: rows, enabled buttons and edits.
    void UpdateControls();

    CBookmarkLogin& m_model;
};

// Runs the dialog over the model; what ScoringDialogs::bookmarks takes.
int RunBookmarkDialog(CBookmarkLogin& model);
