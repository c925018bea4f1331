// The "Bookmark" dialog of bookmark files (318) over its model. Nothing in the player opens it.
#pragma once

#include <wx/dialog.h>

#include "scoring/BookMark.h"

class wxListCtrl;
class wxTextCtrl;

class CBookmarkFileDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 318;
    enum ControlId : int {
        IDC_FILE_NAME = 559,
        IDC_BROWSE = 786,
        IDC_LIST = 582,
        IDC_ADD = 1102,
        IDC_DELETE = 872,
        IDC_DELETE_ALL = 611,
        IDC_GOTO = 2123,
        IDC_HELP = 630,
        IDC_BOOK_NAME = 648,
        IDC_PAGE_NAME = 657,
        IDC_SAVE = 652,
        IDC_AUTO_SAVE = 662,
    };

    CBookmarkFileDlg(wxWindow* parent, CBookmarkFileModel& model);
    // IDOK after Goto (the model's current bookmark), IDCANCEL after Close.
    int DoModal();

private:
    void FillList();
    std::vector<int> SelectedRows() const;

    CBookmarkFileModel& m_model;
    wxListCtrl* m_pList = nullptr;
    wxTextCtrl* m_pBookName = nullptr;
    wxTextCtrl* m_pPageName = nullptr;
};
