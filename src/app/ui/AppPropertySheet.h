// The bases of the program's property pages and sheets. A page builds a panel from its template
// like a dialog (AppDialog.h), with tool tips on every control (static ones too, and no shared
// OK tip) and F1 opening the help file's contents; a sheet holds pages on tabs with OK, Cancel
// and (unless removed) Apply. A page object belongs to its caller and outlives its panel, which
// the sheet's window owns: the two forget each other when either goes.
#pragma once

#include <wx/panel.h>
#include <wx/bookctrl.h>
#include <wx/propdlg.h>

#include <string>
#include <vector>

#include "app/WizardSheet.h"
#include "app/ui/AppDialog.h"

class CAppPropertySheet;
class PropertyPagePanel;

class CAppPropertyPage {
public:
    // captionId 0 keeps the template's caption.
    CAppPropertyPage(UINT templateId, UINT captionId = 0);
    CAppPropertyPage(UINT templateId, const std::string& caption);
    virtual ~CAppPropertyPage();
    CAppPropertyPage(const CAppPropertyPage&) = delete;
    CAppPropertyPage& operator=(const CAppPropertyPage&) = delete;

    UINT GetTemplateId() const { return m_nTemplateId; }
    // Makes the page's window on the sheet's book and builds its template.
    BOOL CreatePage(wxWindow* book);
    bool IsInitialised() const { return m_bInitialised; }
    // The page's title on its tab.
    const std::string& GetCaption() const { return m_szCaption; }
    // Up to 80 characters become the page's title.
    void SetCaption(const std::string& caption);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // The page's panel while the sheet's window exists; null before and after.
    wxPanel* GetWindow() const;
    wxWindow* GetDlgItem(int id) const;
    CAppPropertySheet* GetSheet() const { return m_pSheet; }

    BOOL OnToolTipNeedText(int controlId, std::string& text) const;
    // The help file's contents.
    void OnHelpFinder();
    BOOL ToolTipsOn() const { return m_bToolTips; }

    // Framework steps the sheet runs.
    virtual BOOL OnInitDialog();
    virtual BOOL OnSetActive() { return TRUE; }
    // Reads the controls back; FALSE keeps the page in front.
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    virtual void OnOK() {}
    virtual void OnCancel() {}
    virtual BOOL OnApply()
    {
        OnOK();
        return TRUE;
    }
    // Wizard mode: 0 lets the sheet take one step, -1 keeps the page (WizardSheet.h); FALSE
    // from OnWizardFinish keeps the sheet open.
    virtual LRESULT OnWizardNext() { return 0; }
    virtual LRESULT OnWizardBack() { return 0; }
    virtual BOOL OnWizardFinish() { return TRUE; }

    // The page's tab index and whether it applies, as the function-button sheet keeps them.
    int m_nPageIndex = -1;
    BOOL m_bApplies = TRUE;

protected:
    virtual void CreateControls() {}
    virtual void DoDataExchange(CDataExchange& dx) {}
    DialogTemplateBuilder Template();
    // The template's size in dialog units; the sheet grows to the largest page.
    void SetTemplateSize(int widthUnits, int heightUnits);

    UINT m_nTemplateId;
    BOOL m_bToolTips;
    std::string m_szCaption;

private:
    friend class CAppPropertySheet;
    friend class PropertyPagePanel;
    void CreateToolTips();

    CAppPropertySheet* m_pSheet = nullptr;
    PropertyPagePanel* m_pPanel = nullptr;
    bool m_bInitialised = false;
};

// In wizard mode the pages follow each other without tabs, under the buttons Back, Next, Finish
// and Cancel; Finish ends the sheet with ID_WIZFINISH.
class CAppPropertySheet : public wxPropertySheetDialog, public CWizardSheetHost {
public:
    CAppPropertySheet(UINT captionId, wxWindow* parent, UINT firstPage = 0);
    CAppPropertySheet(const std::string& caption, wxWindow* parent, UINT firstPage = 0);
    ~CAppPropertySheet() override;

    // The pages are the caller's; the sheet shows them in the order added.
    void AddPage(CAppPropertyPage* page);
    int GetPageCount() const override { return static_cast<int>(m_pages.size()); }
    CAppPropertyPage* GetPage(int index) const;
    CAppPropertyPage* GetActivePage() const;
    int GetActiveIndex() const override { return m_nActive; }
    BOOL SetActivePage(int index) override;
    void SetTitle(const std::string& title, UINT style = 0);
    // PSH_NOAPPLYNOW: no Apply button.
    void RemoveApplyButton() { m_bApplyButton = false; }
    // PSH_WIZARD, before the window is made.
    void SetWizardMode() { m_bWizard = true; }
    bool IsWizard() const { return m_bWizard; }
    void SetWizardButtons(DWORD flags);
    void PostWizardButtons(DWORD flags) override;
    DWORD GetWizardButtons() const { return m_dwWizardButtons; }
    // The Back, Next and Finish buttons as a click runs them.
    void PressBack();
    void PressNext();
    void PressFinish();

    // Makes the window with its pages and runs OnInitDialog; FALSE when it could not.
    BOOL CreateSheetWindow();
    // IDOK or IDCANCEL; -1 when the window could not be made.
    virtual int DoModal();
    void EndDialog(int result);
    // The result EndDialog was given, 0 while the sheet runs.
    int GetResult() const { return m_nResult; }

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnApplyNow();
    wxBookCtrlBase* CreateBookCtrl() override;

private:
    void CreateWizardButtons();
    void MoveWizard(int step);
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void Activate(int index);

    std::string m_strCaption;
    wxWindow* m_pParent;
    UINT m_nFirstPage;
    std::vector<CAppPropertyPage*> m_pages;
    int m_nActive = -1;
    bool m_bApplyButton = true;
    bool m_bWizard = false;
    DWORD m_dwWizardButtons = 0;
    bool m_bWindowMade = false;
    bool m_bEnded = false;
    int m_nResult = 0;
};
