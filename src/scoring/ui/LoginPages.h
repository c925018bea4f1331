// The two pages that edit a course's login: "Field Names" (313) and "Edit Users" (279). No sheet
// of the program adds them and no command opens them; they are pages for a sheet of the
// authoring side, over their models.
#pragma once

#include "app/ui/AppPropertySheet.h"
#include "scoring/LoginPages.h"

class CPageLoginCfg : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 313;
    static const int kRequiredIds[kLoginFieldCount];
    static const int kShowIds[kLoginFieldCount];
    static const int kPasswordIds[kLoginFieldCount];

    CPageLoginCfg() : CAppPropertyPage(kTemplateId) {}
    void LoadFromConfig();
    // Writes the page into the configuration and the course.
    BOOL SaveToConfig();

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;

    CLoginConfigPageModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageLoginUsers : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 279;
    enum ControlId : int {
        IDC_FIRST = 673,
        IDC_PREVIOUS = 678,
        IDC_NEXT = 683,
        IDC_LAST = 687,
        IDC_ADD = 6,
        IDC_DELETE = 112,
        IDC_EDIT = 114,
        IDC_CANCEL_EDIT = 717,
        IDC_SAVE = 179,
        IDC_IMPORT = 118,
        IDC_EXPORT = 116,
        IDC_TEST = 875,
        IDC_RECORD_TEXT = 699,
    };

    CPageLoginUsers() : CAppPropertyPage(kTemplateId) {}
    int ShowRecord(int index);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;

    CLoginUsersPageModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void Command(int id);
    void UpdateButtons();
};
