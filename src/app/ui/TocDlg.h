// The Table of Contents dialog (195), a page chooser around the table-of-contents tree, and
// the Navigation Object dialog (202), which lists a book's page files.
#pragma once

#include <memory>

#include "app/TocTreeCtrl.h"
#include "app/ui/AppDialog.h"

class CKestrinDoc;
class CKestrinView;
class CNavObjBase;
class CPmtFile;
class TocTreeView;
struct TocDialogRequest;

constexpr UINT kTocNoViewMessage = 171025;

class CTocDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 195;
    enum ControlId : int {
        IDC_TREE = 973,
        IDC_PRINT = 1079,
        IDC_RELOAD = 1078,
        IDC_CUT = 1075,
        IDC_COPY = 1076,
        IDC_PASTE = 1077,
        IDC_NEW_BOOK = 941,
        IDC_EXPAND_ALL = 964,
        IDC_HELP = 936,
        IDC_DELETE = 112,
        IDC_TECH_SUPPORT = 939,
        IDC_ADD = 110,
        IDC_EDIT = 114,
        IDC_EXPAND = 1073,
        IDC_DRAG_CUTS = 1098,
        IDC_COURSE_LABEL = 34080,
    };

    explicit CTocDlg(wxWindow* parent);
    ~CTocDlg() override;

    CTocTreeCtrl& GetTree() { return m_tree; }
    TocTreeView* GetTreeView() const;

    void OnHelp();
    void OnExpandAll();
    void OnTechSupport();
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnReload();
    void OnPrint();
    // OK, and a double click in the tree.
    void OnOK() override;
    // The tree's own menu hook takes a right-click, and it offers nothing: no help is opened.
    void OnContextMenuAt(wxWindow* clicked) override;

    CNavObjBase* m_pBook = nullptr;
    CKestrinDoc* m_pDocument = nullptr;
    CPmtFile* m_pPmtFile = nullptr;
    CKestrinView* m_pView = nullptr;
    int m_bEditMode = 0;
    int m_nPage = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    CTocTreeCtrl m_tree;
};

class CNavObjectDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 202;
    static constexpr int IDC_PAGES = 857;

    explicit CNavObjectDlg(wxWindow* parent);
    CNavObjBase* m_pBook = nullptr;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
};

// What ViewServices::tableOfContents takes (installed with the shell's dialogs).
int RunTocDialog(TocDialogRequest& request);
