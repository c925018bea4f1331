// The password dialogs: Enter Password (template 207), which accepts only the expected password
// (by text for a book, by check value for the course's writer password), and Change Password
// (template 293), which no command of the player reaches.
#pragma once

#include "app/PasswordCheck.h"
#include "app/ui/AppDialog.h"

class CEnterPasswordDlg : public CAppDialog {
public:
    static constexpr int kPasswordEdit = 895;

    explicit CEnterPasswordDlg(wxWindow* parent = nullptr);

    std::string m_strExpected;
    uint32_t m_nExpectedCrc = 0;
    BOOL m_bByCrc = 0;
    BOOL m_bMatched = 0;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
};

class CChangePasswordDlg : public CAppDialog {
public:
    static constexpr int kCurrentEdit = 1006;
    static constexpr int kNewEdit = 1008;
    static constexpr int kConfirmEdit = 1010;

    explicit CChangePasswordDlg(wxWindow* parent = nullptr);

    std::string m_strExpected;
    std::string m_strNewPassword;
    uint32_t m_nPasswordCrc = 0;
    BOOL m_bByCrc = 0;
    BOOL m_bMatched = 0;
    std::string m_strNew;
    std::string m_strConfirm;
    std::string m_strCurrent;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
};

// "Do you want to Save Before Closing?" (template 239): Yes, No or Cancel, with two closing
// tasks. No command of the player reaches it.
class CSaveBeforeCloseDlg : public CAppDialog {
public:
    static constexpr int kGroup = 1132;
    static constexpr int kCompress = 1136;
    static constexpr int kPrepareScoring = 1137;

    explicit CSaveBeforeCloseDlg(wxWindow* parent = nullptr);

    int m_bNo = 0;
    int m_bCompress = 0;
    int m_bPrepareScoring = 0;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};
