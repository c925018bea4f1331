// The function-button property sheet on the screen: the Function page with its catalogue tree
// and hot-key field, and one page per kind of setting, each a thin panel over its model
// (FunctBtnPages.h). EditFunctionButtonAction is the editor behind CAction::EditSettings: it fills
// the pages from the action and its button, runs the sheet and on OK copies the pages back.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/textctrl.h>

#include "app/ui/AppPropertySheet.h"
#include "course/Action.h"
#include "objects/buttons/FunctBtnPages.h"

class wxImageList;
class wxTreeCtrl;
class wxTreeEvent;
class wxListBox;
class CAppListCtrl;
class CTrackingButton;
class CSheetFunctBtn;
namespace platform {
class WindowHostPanel;
}

// A page of the function-button sheet: a panel over one page model.
class CFunctBtnPropertyPage : public CAppPropertyPage {
public:
    CFunctBtnPropertyPage(UINT templateId, const std::string& caption) : CAppPropertyPage(templateId, caption) {}
    virtual CFunctBtnPageModel& Model() = 0;
    CSheetFunctBtn* FunctionSheet() const;

protected:
    // Enables or disables every control of the page.
    void EnableAll(bool enable);
    void EnableControl(int id, bool enable);
    void ShowControl(int id, bool show);
};

// The hot-key field: takes one key combination and warns when the pages written for the web
// cannot map it (the warning comes once per key press, after the key was taken).
class CHotKeyEdit : public wxTextCtrl {
public:
    CHotKeyEdit(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);
    // A key press with its modifiers (Shift 1, Ctrl 2, Alt 4) as the control takes it.
    void HandleKey(WORD key, WORD modifiers);
    void SetHotKey(WORD key, WORD modifiers);
    WORD GetKey() const { return m_model.m_wKey; }
    WORD GetModifiers() const { return m_model.m_wModifiers; }

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnCommand1025();
    CHotKeyModel m_model;
};

class CPageFunctBtnFunction : public CFunctBtnPropertyPage {
public:
    CPageFunctBtnFunction();
    CFunctBtnPageModel& Model() override { return m_model; }
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    BOOL OnApply() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;
    void ReadSelection();
    CHotKeyEdit* GetHotKeyEdit() const { return m_pHotKeyEdit; }
    wxTreeCtrl* GetTree() const { return m_pTree; }
    // Selects the function's item in the tree as a click does.
    bool SelectFunction(int code);

    CFunctBtnFunctionModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void MirrorTree();
    void OnSelChangedFunctions(wxTreeEvent& event);
    void ReadHotKey();
    wxTreeCtrl* m_pTree = nullptr;
    CHotKeyEdit* m_pHotKeyEdit = nullptr;
    std::vector<std::pair<HTREEITEM, void*>> m_items;
    bool m_bFilling = false;
};

class CPageFunctBtnSize : public CFunctBtnPropertyPage {
public:
    CPageFunctBtnSize();
    ~CPageFunctBtnSize() override;
    CFunctBtnPageModel& Model() override { return m_model; }
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    BOOL Validate();
    void OnUseSystemColor();
    void OnSelectColor();
    void OnFont();
    CTrackingButton* GetSample() const { return m_pSample.get(); }

    CFunctBtnSizeModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    std::unique_ptr<CTrackingButton> m_pSample;
    platform::WindowHostPanel* m_pSamplePanel = nullptr;
};

class CPageFunctBtnText : public CFunctBtnPropertyPage {
public:
    CPageFunctBtnText();
    ~CPageFunctBtnText() override;
    CFunctBtnPageModel& Model() override { return m_model; }
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnOK() override;

    CFunctBtnTextModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    platform::WindowHostPanel* m_pEditorPanel = nullptr;
};

class CPageFunctBtnToc : public CFunctBtnPropertyPage {
public:
    CPageFunctBtnToc();
    CFunctBtnPageModel& Model() override { return m_model; }
    BOOL OnSetActive() override;
    void OnOK() override;
    void OnTableOfContents();

    CFunctBtnTocModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageFunctBtnMCLink : public CFunctBtnPropertyPage {
public:
    CPageFunctBtnMCLink();
    CFunctBtnPageModel& Model() override { return m_model; }
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    CFunctBtnMCLinkModel m_model;

protected:
    void CreateControls() override;

private:
    void ShowLists();
    wxListBox* m_pQuestions = nullptr;
    wxListBox* m_pAnswers = nullptr;
};

class CPageFunctBtnTest : public CFunctBtnPropertyPage {
public:
    CPageFunctBtnTest();
    CFunctBtnPageModel& Model() override { return m_model; }
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    int FillTests();
    CAppListCtrl* GetList() const { return m_pList; }

    CFunctBtnTestModel m_model;

protected:
    void CreateControls() override;

private:
    CAppListCtrl* m_pList = nullptr;
};

class CPageFunctBtnSelMedia : public CFunctBtnPropertyPage {
public:
    CPageFunctBtnSelMedia();
    CFunctBtnPageModel& Model() override { return m_model; }
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnOK() override;
    LRESULT OnWizardNext() override;
    void OnBrowseMedia();
    BOOL ImportMedia();

    CFunctBtnSelMediaModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageFunctBtnExe : public CFunctBtnPropertyPage {
public:
    CPageFunctBtnExe();
    CFunctBtnPageModel& Model() override { return m_model; }
    BOOL OnSetActive() override;
    void OnOK() override;
    void OnBrowseExternal();

    CFunctBtnExeModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageFunctBtnScript : public CFunctBtnPropertyPage {
public:
    CPageFunctBtnScript();
    CFunctBtnPageModel& Model() override { return m_model; }
    BOOL OnSetActive() override;
    void OnOK() override;

    CFunctBtnScriptModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageFunctBtnTiming : public CFunctBtnPropertyPage {
public:
    CPageFunctBtnTiming();
    CFunctBtnPageModel& Model() override { return m_model; }
    BOOL OnSetActive() override;
    void OnOK() override;
    BOOL OnApply() override;
    BOOL OnWizardFinish() override;

    CFunctBtnTimingModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageFunctBtnPosition : public CFunctBtnPropertyPage {
public:
    CPageFunctBtnPosition();
    CFunctBtnPageModel& Model() override { return m_model; }
    BOOL OnSetActive() override;
    void OnOK() override;
    void OnCenter();

    CFunctBtnPositionModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CSheetFunctBtn : public CAppPropertySheet {
public:
    CSheetFunctBtn(UINT captionId, wxWindow* parent, UINT firstPage = 0);
    CSheetFunctBtn(const std::string& caption, wxWindow* parent, UINT firstPage = 0);
    ~CSheetFunctBtn() override;

    void Init();
    // Adds the page on the next tab.
    void AddPage(CAppPropertyPage* page);
    // Registers an added page in its slot of the registry.
    void Register(FunctBtnPageSlot slot, CFunctBtnPropertyPage* page);
    void UpdateTabImages(int code);
    void ApplyStoredValues();
    // The help request for the active page.
    LRESULT ForwardHelp(WPARAM wParam, LPARAM lParam);
    // The image a tab shows (0 empty, 1 applies); -1 without a window.
    int GetTabImage(int tab) const;

    int GetFunction() const { return m_model.m_nFunction; }
    CFunctBtnSheetModel m_model;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::unique_ptr<wxImageList> m_imageList;
};

// The tab indicators: two 15 x 14 images, empty and a filled green circle, on black as the
// transparent colour.
std::unique_ptr<wxImageList> MakeTabIndicators();

// The pages of one edit, added to the sheet in tab order and registered.
struct FunctionButtonSheetPages {
    CPageFunctBtnFunction function;
    CPageFunctBtnSize face;
    CPageFunctBtnTiming timing;
    CPageFunctBtnToc jump;
    CPageFunctBtnMCLink answer;
    CPageFunctBtnTest test;
    CPageFunctBtnText text;
    CPageFunctBtnPosition popup;
    CPageFunctBtnSelMedia media;
    CPageFunctBtnExe external;
    CPageFunctBtnScript script;
};

// Runs a made sheet: DoModal in the program; tests work the sheet and answer for it.
using FunctionButtonSheetRunner = std::function<int(CSheetFunctBtn& sheet, FunctionButtonSheetPages& pages)>;

// Edits the action (and, through its button-edit fields, the button) with the sheet. IDOK after
// the pages were copied back, IDCANCEL with nothing changed.
int EditFunctionButtonAction(CAction& action, ActionEditRequest& request, wxWindow* parent,
                             const FunctionButtonSheetRunner& run = {});
// The pages filled from the action, and the action filled from the pages.
void FillFunctionButtonPages(FunctionButtonSheetPages& pages, const CAction& action, const ActionEditRequest& request);
void CopyFunctionButtonPages(FunctionButtonSheetPages& pages, CAction& action, ActionEditRequest& request);

// Installs the sheet as the action editor (SetActionSettingsEditor).
void InstallFunctionButtonSheet();
