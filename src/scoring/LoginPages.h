// What the two pages that edit a course's login do, without their windows: "Field Names"
// (313) sets the eight field names and their Required, Show and Password flags in
// "login_config.txt"; "Edit Users" (279) browses and edits the user list "login.txt" record by
// record and imports or exports it as plain text. Both are authoring pages that no command opens.
#pragma once

#include <string>

#include "platform/WinTypes.h"
#include "scoring/LoginList.h"

class CPmtFile;

constexpr UINT kCannotSaveUsersMessage = 213001;

// Loads the configuration into g_loginConfig for a page: a course without a four-line
// configuration gets the pages' defaults, written into it when it can take them.
void LoadPageLoginConfig(CPmtFile* container);
// The number of fields whose Show flag is set (the test selection dialog counts them).
int CountShownLoginFields(CPmtFile* container);
// TRUE when the value can stand in a quoted field of the login files.
bool IsStorableLoginValue(const std::string& value);

class CLoginConfigPageModel {
public:
    void LoadFromConfig();
    // Writes the page into the configuration and the course. FALSE, after a message, for a name
    // holding a double quote; FALSE when the course cannot take the file.
    BOOL SaveToConfig();
    // Checking Required shows the field too; hiding a field makes it optional.
    void OnRequiredClicked(int field, bool checked);
    void OnShowClicked(int field, bool checked);
    void OnNameChanged(int field, const std::string& name);

    CPmtFile* m_pPmtFile = nullptr;
    LoginValues m_names;
    bool m_required[kLoginFieldCount] = {};
    bool m_show[kLoginFieldCount] = {};
    bool m_password[kLoginFieldCount] = {};
    bool m_bModified = false;
};

class CLoginUsersPageModel {
public:
    void OnInitDialog();
    void LoadCaptions();
    // Shows record n (kept within the list); the index shown.
    int ShowRecord(int n);

    void OnFirst() { ShowRecord(0); }
    void OnPrevious() { ShowRecord(m_nCurrent - 1); }
    void OnNext() { ShowRecord(m_nCurrent + 1); }
    void OnLast() { ShowRecord(static_cast<int>(m_users.size()) - 1); }
    void OnAdd();
    void OnEdit();
    // Stores the edited record; a password field is kept as its digest. FALSE, after a
    // message, for a value holding a double quote (editing goes on).
    BOOL OnSaveRecord();
    void OnCancelEdit();
    // Asks first; TRUE when the record was removed.
    BOOL OnDelete();
    BOOL OnImport(const std::string& path);
    BOOL OnExport(const std::string& path);
    // OK: an edit in progress is cancelled and the list written into the course (213001 when
    // that fails).
    BOOL OnOK();

    bool CanMoveBack() const { return !m_bEditing && m_nCurrent > 0; }
    bool CanMoveOn() const { return !m_bEditing && m_nCurrent < static_cast<int>(m_users.size()) - 1; }
    bool CanAddOrTransfer() const { return !m_bEditing; }
    bool CanDeleteOrEdit() const { return !m_bEditing && !m_users.empty(); }
    bool IsEditing() const { return m_bEditing; }
    bool IsMasked(int field) const { return IsLoginFieldPassword(g_loginConfig, field); }

    CPmtFile* m_pPmtFile = nullptr;
    CLoginList m_users;
    int m_nCurrent = 0;
    int m_nSaved = 0;
    bool m_bEditing = false;
    bool m_bChanged = false;
    bool m_bAdded = false;
    LoginValues m_values;
    LoginValues m_captions;
    std::string m_strRecordText;

private:
    LoginValues m_shownValues; // the record's values as shown, before any edit
};
