// Small authoring dialogs: the generic list page of a wizard, the hotspot dump, Restore Course,
// Question Selection and Toolbars. What they decide lives in app/PropertyPageRules.h.
#pragma once

#include <string>
#include <vector>

#include "app/PropertyPageRules.h"
#include "app/ui/AppDialog.h"
#include "app/ui/AppPropertySheet.h"

class CHotspotArray;
class CPage;

// "Generic List Page" (288): a prompt and a list of named choices; reports the chosen entry's id.
class CPageGenericList : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 288;
    enum ControlId : int { IDC_LIST = 857, IDC_HELPER_TEXT = 993 };

    CPageGenericList() : CAppPropertyPage(kTemplateId, std::string("Generic List Page")) {}

    // In: the id to preselect; out: the chosen entry's id, -1 for none.
    int m_nSelectedId = -1;
    // The wizard whose buttons the page sets; without one, the wizard the page is on.
    CAppPropertySheet* m_pWizard = nullptr;
    const char* m_pszPrompt = nullptr;
    const GenericListEntry* m_pEntries = nullptr;
    // 0: on the last page the Finish button reads "&Next >" (more steps follow elsewhere).
    int m_bKeepFinishText = 1;
    // The list position of the preselected entry.
    int m_nSelectedIndex = -1;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnOK() override;
    BOOL OnApply() override;
    LRESULT OnWizardBack() override { return 0; }
    LRESULT OnWizardNext() override { return 0; }
    BOOL OnWizardFinish() override;

protected:
    void CreateControls() override;

private:
    void TakeSelection();
    std::vector<GenericListEntry> m_rows;
};

// "Dump Hotspot" (209): every hotspot of an image with its points.
class CDumpHotspotDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 209;
    static constexpr int IDC_LIST = 857;

    explicit CDumpHotspotDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}
    // Set by the opener; none lists nothing.
    const CHotspotArray* m_pHotspots = nullptr;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
};

// "Restore Course" (401): from which copy a course that was not saved properly comes back.
class CRestoreCourseDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 401;
    enum ControlId : int { IDC_FROM_SAVE = 2268, IDC_FROM_WORK_FILE = 2269 };

    explicit CRestoreCourseDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}
    // 0 the last good save (AQC), 1 the previous work file (AQW).
    int m_nRestoreFrom = 0;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// "Question Selection" (238): the page's objects; the chosen one's id text is handed back.
class CQuestionSelectionDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 238;
    enum ControlId : int { IDC_ADD = 6, IDC_HELP = 936, IDC_LIST = 1128 };

    explicit CQuestionSelectionDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}
    // Set by the opener; without a page the dialog closes at once as cancelled.
    CPage* m_pPage = nullptr;
    std::string m_strSelected;

    void OnOK() override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
};

// "Toolbars" (251): one switch per tool bar.
class CToolbarsDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 251;
    enum ControlId : int {
        IDC_MAIN = 1177,
        IDC_QUESTIONS = 1179,
        IDC_INSERT = 1180,
        IDC_TEXT = 1181,
        IDC_FILE = 1182,
        IDC_ALIGNMENT = 1183,
        IDC_NAVIGATION = 1184,
    };

    explicit CToolbarsDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}
    int m_bMain = 0;
    int m_bQuestions = 0;
    int m_bInsert = 0;
    int m_bText = 0;
    int m_bAlignment = 0;
    int m_bFile = 0;
    int m_bNavigation = 0;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};
