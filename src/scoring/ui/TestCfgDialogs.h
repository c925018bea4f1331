// The test configuration editors' windows over their models (scoring/TestCfgEditors.h): the
// Test Selection dialog (322), the configuration sheet with its Settings (362), Books (363),
// Multiple Certificates (366) and Smart Jump (369) pages, the Certificate (365) and Scoring (430)
// pages that no sheet adds, the score jump dialog (368) and the book list with its in-place
// editors. Reached only through "Configure Tests", which the
// edition flag switches off.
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
    // The model's rows from the list (check boxes).
    void TakeChecks();
    void EditCell(int row, int column);
    void ShowCellChoice(int row, int column);

private:
    void OnLeftDown(wxMouseEvent& event);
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

// Runs the sheet over its model with the four pages; what CTestSelection::m_runSheet takes.
int RunTestConfigSheet(CSheetTestCfg& sheet);
// What ScoringDialogs::testSelection takes.
int RunTestSelectionDialog(CPmtFile* container, CNavObjArray& books, CKestrinView& view);
