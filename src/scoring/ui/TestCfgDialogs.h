// The test configuration editors' windows over their models (scoring/TestCfgEditors.h): the
// Test Selection dialog (322), the configuration sheet with its Settings (362), Books (363),
// Multiple Certificates (366) and Smart Jump (369) pages, the Certificate (365) and Scoring (430)
// pages that no sheet adds, the score jump dialog (368), the book list with its in-place editors,
// and the one-dialog editor (321) with its test book dialog (323), which nothing opens. Reached
// only through "Configure Tests", which the edition flag switches off.
#pragma once

#include <wx/listctrl.h>

#include "app/ui/AppDialog.h"
#include "app/ui/AppPropertySheet.h"
#include "scoring/TestCfgEditors.h"

class CAppListCtrl;

// The book list: rows from the model, "To be Asked" edited in a digits-only edit and "Order"
// chosen from a drop-down list over the cell.
class CBookListCtrl : public wxListCtrl {
public:
    CBookListCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, CBookListModel& model);
    void SetColumns();
    void Refill();
    // A row for the model's last row, after one was added.
    void AppendLastRow();
    // The model's rows from the list (check boxes).
    void TakeChecks();
    void EditCell(int row, int column);
    void ShowCellChoice(int row, int column);

private:
    void OnLeftDown(wxMouseEvent& event);
    void InsertRow(long row);
    wxRect CellRect(int row, int column) const;
    void EndEdit(int row, int column, const std::string* text);

    CBookListModel& m_model;
};

class CSmartJumpDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 368;
    enum ControlId : int { IDC_SELECT = 2220, IDC_PAGE_LABEL = 2221, IDC_SCORE_LABEL = 2222, IDC_SCORE = 2223, IDC_CAPTION = 2224 };
    CSmartJumpDlg(wxWindow* parent, CSmartJumpModel& model);
    void OnSelectPage();
    void OnOK() override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    double TypedScore() const;
    void ShowValues();
    CSmartJumpModel& m_model;
};

class CPageTestCfgSettingsWnd : public CAppPropertyPage {
public:
    explicit CPageTestCfgSettingsWnd(CSheetTestCfg* sheet) : CAppPropertyPage(362), m_model(sheet) {}
    enum ControlId : int { IDC_TITLE = 2225, IDC_LIMIT_TIME = 2115 };
    BOOL OnInitDialog() override;
    void OnOK() override;
    CPageTestCfgSettings m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void EnableTimes();
};

class CPageTestCfgBooksWnd : public CAppPropertyPage {
public:
    explicit CPageTestCfgBooksWnd(CSheetTestCfg* sheet) : CAppPropertyPage(363), m_model(sheet) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    CPageTestCfgBooks m_model;

protected:
    void CreateControls() override;
};

class CPageTestCfgScoreListWnd : public CAppPropertyPage {
public:
    CPageTestCfgScoreListWnd(CSheetTestCfg* sheet, int certificates);
    BOOL OnInitDialog() override;
    void OnOK() override;
    CPageTestCfgScoreList m_model;

protected:
    void CreateControls() override;

private:
    void Refill();
    int SelectedRow() const;
    int m_nListId;
};

class CPageTestCfgCertificateWnd : public CAppPropertyPage {
public:
    enum ControlId : int { IDC_SELECT = 2105, IDC_PAGE_NAME = 2106, IDC_MIN_SCORE = 2107, IDC_SHOW = 1156 };
    explicit CPageTestCfgCertificateWnd(CSheetTestCfg* sheet) : CAppPropertyPage(365), m_model(sheet) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelect();
    CPageTestCfgCertificate m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageTestCfgScoringWnd : public CAppPropertyPage {
public:
    enum ControlId : int { IDC_PERCENT_BASED = 2263, IDC_POINT_BASED = 2264, IDC_PASS_FAIL = 2265, IDC_LETTER = 2266,
                           IDC_PASSING_SCORE = 2343 };
    CPageTestCfgScoringWnd() : CAppPropertyPage(430) {}
    BOOL OnInitDialog() override;
    CPageTestCfgScoring m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CTestCfgSelectionDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 322;
    enum ControlId : int { IDC_LIST = 584, IDC_NEW = 592, IDC_EDIT = 600, IDC_DELETE = 612 };
    CTestCfgSelectionDlg(wxWindow* parent, CTestSelection& model);
    void OnOK() override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void Refill();
    void SyncSelection();
    CTestSelection& m_model;
};

// "Test Configuration " (321).
class CTestCfgDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 321;
    enum ControlId : int {
        IDC_SELECT = 2105,
        IDC_PAGE_NAME = 2106,
        IDC_MIN_SCORE = 2107,
        IDC_BOOK_ADD = 1102,
        IDC_BOOK_DELETE = 612,
        IDC_BOOK_LIST = 561,
        IDC_TITLE = 658,
        IDC_RESTRICT = 1154,
        IDC_SHOW_SCORE = 1155,
        IDC_SHOW_CERTIFICATE = 1156,
        IDC_ALLOW_REVIEW = 1157,
        IDC_JUMP_LIST = 562,
        IDC_JUMP_ADD = 2219,
        IDC_JUMP_DELETE = 2220,
        IDC_JUMP_EDIT = 2221,
    };
    CTestCfgDlg(wxWindow* parent, CTestCfgModel& model);
    ~CTestCfgDlg() override;
    CBookListCtrl* GetBookList() const;
    CAppListCtrl* GetJumpList() const;
    void OnSelect();
    void OnAddBook();
    void OnDeleteBook();
    void OnOK() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    void FillJumps();
    int SelectedJump() const;
    void EnableBookDelete();
    CTestCfgModel& m_model;
};

// "Edit TstCfg Data" (323), on the toolkit's plain dialog: no tool tips, no help.
class CTstCfgDataDlg : public wxDialog {
public:
    static constexpr UINT kTemplateId = 323;
    enum ControlId : int { IDC_INCLUDE = 601, IDC_BOOK_FILE = 613, IDC_BOOK_NAME = 624, IDC_TOTAL = 631,
                           IDC_TO_BE_ASKED = 636, IDC_ORDER = 641 };
    CTstCfgDataDlg(wxWindow* parent, CTstCfgDataModel& model);
    // IDOK after OK, IDCANCEL otherwise.
    int DoModal();
    wxWindow* GetDlgItem(int id) const { return FindControl(this, id); }
    void OnOK();

private:
    void Exchange(BOOL saveAndValidate);
    CTstCfgDataModel& m_model;
};

// Runs the test book dialog over its model; what CTestCfgModel::m_runBookDialog takes.
int RunTestBookDialog(CTstCfgDataModel& model);

// Runs the sheet over its model with the four pages; what CTestSelection::m_runSheet takes.
int RunTestConfigSheet(CSheetTestCfg& sheet);
// What ScoringDialogs::testSelection takes.
int RunTestSelectionDialog(CPmtFile* container, CNavObjArray& books, CKestrinView& view);
