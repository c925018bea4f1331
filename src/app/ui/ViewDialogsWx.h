// The small dialogs of the view's authoring commands: object placement, the number and text
// editors, the two master-page dialogs and the program options sheet with its pages.
// InstallViewDialogs hands them to the view (ViewDialogs.h).
#pragma once

#include <array>
#include <climits>
#include <string>

#include "app/TocTreeCtrl.h"
#include "app/ui/AppDialog.h"
#include "app/ui/AppPropertySheet.h"
#include "storage/Guid.h"

class CKestrinView;
class CNavObjBase;
class TocTreeView;

// "Object Placement" (403): left, top, width and height of one page object.
class CObjectPlacementDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 403;
    enum ControlId : int { IDC_LEFT = 2277, IDC_TOP = 2278, IDC_HEIGHT = 948, IDC_WIDTH = 951 };

    explicit CObjectPlacementDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nHeight = 0;
    int m_nWidth = 0;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// "Edit Number" (231): one integer within a range.
class CEditNumberDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 231;
    static constexpr int IDC_NUMBER = 895;

    explicit CEditNumberDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}
    int m_nValue = 0;
    int m_nMin = -1;
    int m_nMax = INT_MAX;
    int m_nResult = 0;
    std::string m_strCaption = "Edit Number";

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// "Edit Text" (193): one line of text.
class CEditTextDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 193;
    static constexpr int IDC_TEXT = 670;

    explicit CEditTextDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}
    std::string m_strText;
    std::string m_strCaption;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// "Select Master Page" (2235): the course's table of contents; one page is chosen.
class CSelectMasterPageDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 2235;
    enum ControlId : int { IDC_TREE = 973, IDC_EXPAND_ALL = 2260, IDC_COURSE_LABEL = 2261 };

    explicit CSelectMasterPageDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}
    ~CSelectMasterPageDlg() override;
    CKestrinView* m_pView = nullptr;
    int m_nBookId = -1;
    CGuid m_pageGuid{TRUE};
    CNavObjBase* m_pBook = nullptr;
    CTocTreeCtrl& GetTree() { return m_tree; }
    void OnOK() override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    CTocTreeCtrl m_tree;
};

// "Master Page" (2236): the master page of a page, switched on or off and browsed for.
class CMasterPageDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 2236;
    enum ControlId : int {
        IDC_BOOK_NAME = 2210,
        IDC_PAGE_NAME = 2209,
        IDC_USE_GLOBALLY = 2260,
        IDC_CLEAR = 2259,
        IDC_BROWSE = 2258,
        IDC_USE_MASTER = 2256,
    };

    explicit CMasterPageDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}
    CKestrinView* m_pView = nullptr;
    CNavObjBase* m_pMasterBook = nullptr;
    int m_nMasterBookId = -1;
    CGuid m_masterGuid{TRUE};
    int m_bUseMasterPage = 0;
    std::string m_strBookName;
    std::string m_strPageName;

    void OnBrowse();
    void OnUseMasterPage();
    void OnOK() override;
    // The Select Master Page dialog "&Browse" opens; IDOK or IDCANCEL. Tests replace it.
    std::function<int(CSelectMasterPageDlg& select)> m_runSelect;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    void ShowNames();
};

// "Folders" (424): the four folders of the program options.
class CPagePaths : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 424;
    enum ControlId : int {
        IDC_WIDGETS_LABEL = 2336,
        IDC_WIDGETS = 948,
        IDC_WIDGETS_BROWSE = 2334,
        IDC_PREVIEW = 2333,
        IDC_PREVIEW_BROWSE = 2327,
        IDC_RESOURCES = 947,
        IDC_RESOURCES_BROWSE = 2329,
        IDC_TEMPLATES = 946,
        IDC_TEMPLATES_BROWSE = 2328,
    };

    CPagePaths() : CAppPropertyPage(kTemplateId) {}
    std::string m_strHtmlPreviewDir;
    std::string m_strResourceDir;
    std::string m_strTemplateDir;
    std::string m_strWidgetDir;
    // The folder browser of one of the four texts.
    void Browse(std::string& folder);

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
};

// "General" (2237): program switches, each mirroring its setting; no command shows it.
class CPageAppOptionGeneral : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 2237;
    static constexpr int IDC_INDEX_NUMBERS = 2270;
    static constexpr int IDC_PRELOAD_CODE = 2273;
    static constexpr int IDC_INTERNAL_BROWSER = 2274;

    CPageAppOptionGeneral() : CAppPropertyPage(kTemplateId) {}
    std::array<int, 12> m_flags{};
    void OnOK() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
};

// "AutoSave" (396): when to save; the values stay in the page for its owner.
class CPageAppOptionAutosave : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 396;
    enum ControlId : int { IDC_BY_TIME = 2246, IDC_BY_CHANGES = 2247, IDC_MINUTES = 2248, IDC_CHANGES = 2249 };

    CPageAppOptionAutosave() : CAppPropertyPage(kTemplateId) {}
    int m_nChanges = 20;
    int m_nMinutes = 10;
    int m_bByChanges = 0;
    int m_bByTime = 0;
    void OnCheck(int id);

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
};

class CAppOptionsSheet : public CAppPropertySheet {
public:
    using CAppPropertySheet::CAppPropertySheet;
};

// The view's dialogs: Edit Number, Master Page, Program Options and Object Placement.
void InstallViewDialogs();
