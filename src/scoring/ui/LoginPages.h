// The two pages that edit a course's login: "Field Names" (313) and "Edit Users" (279). No sheet
// of the program adds them and no command opens them; they are pages for a sheet of the
// authoring side, over their models.
#pragma once

#include <wx/panel.h>

#include <array>

#include "scoring/LoginPages.h"

class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CPageLoginCfg : public wxPanel {
public:
    static constexpr int kTemplateId = 313;
    static const int kRequiredIds[kLoginFieldCount];
    static const int kShowIds[kLoginFieldCount];
    static const int kPasswordIds[kLoginFieldCount];

    CPageLoginCfg(wxWindow* parent, CPmtFile* container);
    void LoadFromConfig();
    // OK and leaving the page both save; FALSE when the course did not take it.
    BOOL SaveToConfig();

    CLoginConfigPageModel m_model;

private:
    void WriteControls();
    void ReadControls();

    std::array<wxTextCtrl*, kLoginFieldCount> m_names{};
    std::array<wxCheckBox*, kLoginFieldCount> m_required{};
    std::array<wxCheckBox*, kLoginFieldCount> m_show{};
    std::array<wxCheckBox*, kLoginFieldCount> m_password{};
};

class CPageLoginUsers : public wxPanel {
public:
    static constexpr int kTemplateId = 279;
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

    CPageLoginUsers(wxWindow* parent, CPmtFile* container);
    int ShowRecord(int index);
    // OK of the sheet: the list written into the course.
    BOOL OnOK();

    CLoginUsersPageModel m_model;

private:
    void WriteControls();
    void ReadControls();
    void Command(int id);

    std::array<wxStaticText*, kLoginFieldCount> m_labels{};
    std::array<wxTextCtrl*, kLoginFieldCount> m_edits{};
    wxStaticText* m_pRecordText = nullptr;
};
