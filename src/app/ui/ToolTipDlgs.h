// The Tool Tip Manager (177) over CToolTipManager, and the Edit Tool Tip dialog (176) of one
// control. No command opens them; they keep the tip texts maintainable.
#pragma once

#include <string>

#include "app/ToolTipManager.h"
#include "app/ui/AppDialog.h"

// Owns its manager, so the texts live as long as the dialog object and stay reachable through
// Manager after it closes. They are loaded when the dialog opens, not when it is constructed.
class CToolTipManagerDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 177;
    enum ControlId : int {
        IDC_LIST = 894,
        IDC_TEXT = 896,
        IDC_EXPORT = 116,
        IDC_IMPORT = 118,
        IDC_DELETE = 112,
        IDC_SAVE_ITEM = 179,
    };

    explicit CToolTipManagerDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}
    CToolTipManager& Manager() { return m_manager; }
    void OnSelect();
    void OnSaveItem();
    void OnDelete();
    void OnImport();
    void OnExport();
    void OnOK() override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void FillList(int select);
    int Selected() const;

    CToolTipManager m_manager;
};

// The caller sets the fields before the dialog runs, because OnInitDialog copies them into the
// controls. After OK, m_strTip holds the new text; after Cancel it is unchanged.
class CEditToolTipDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 176;
    enum ControlId : int { IDC_CONTROL_ID = 891, IDC_BUTTON_TEXT = 893, IDC_TIP = 895 };

    explicit CEditToolTipDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}
    UINT m_nControlId = 0;
    std::string m_strTip;
    std::string m_strControlText;
    // Passed to WriteControlToolTip with the control's id when OK is pressed.
    std::string m_strSection = "ToolTips";
    std::string m_strCaption = "Edit Tool Tip";
    void OnOK() override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
};
