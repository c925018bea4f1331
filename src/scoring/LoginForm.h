// What the login dialog (dialog 137 "Login") does, without its window: up to eight labelled
// fields whose names, visibility, required state and masking come from the course's login
// configuration; the rule that enables OK; and the check of the entry against the course's
// user list. The dialog is a thin window over it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "scoring/LoginList.h"

class CPmtFile;

constexpr UINT kAccessDeniedMessage = 210001;

class CLoginForm {
public:
    // Control ids of the eight edits and their labels, in field order.
    static const int kEditIds[kLoginFieldCount];
    static const int kLabelIds[kLoginFieldCount];
    // A learner who is refused this many times is sent away.
    static constexpr int kMaxRefusals = 5;

    enum OpenResult {
        kShowForm,     // the dialog shows the form
        kAcceptAtOnce, // nothing to ask: the dialog ends as OK without result lists
        kRefuseAtOnce, // nobody can log in: the dialog ends as cancelled
    };
    enum OkResult { kAccepted, kStayOpen, kCancelled };

    CLoginForm();

    // Loads the configuration and decides the form: captions, masks and hidden rows.
    OpenResult Open();
    bool IsMasked(int field) const { return m_masked[field]; }
    bool IsShown(int field) const { return m_shown[field]; }
    // The row a shown field takes once the hidden rows above it closed up; -1 when hidden.
    int GetRow(int field) const;
    int GetHiddenCount() const;

    // The OK rule after any change of a field: TRUE when the OK button's state changes, then
    // to m_bOkState.
    BOOL OnChangeField();
    // OK pressed: the entry checked; accepted with the result lists filled, or refused with
    // "Access Denied." (OK of the message, or the last allowed refusal, ends the dialog).
    OkResult OnOK();
    BOOL IsUserListed() const;

    // Set by the caller before the dialog runs.
    std::string m_strTitle;
    BOOL m_bRestrictToUsers = FALSE;
    CPmtFile* m_pPmtFile = nullptr;

    // What the learner typed and the fields' names, in field order.
    LoginValues m_values;
    LoginValues m_captions;
    BOOL m_bOkState = FALSE;
    int m_nRefusals = 0;

    // Filled when the learner was accepted: the eight values and the eight captions.
    std::vector<std::string> m_resultValues;
    std::vector<std::string> m_resultCaptions;

private:
    bool OkRuleHolds() const;

    bool m_masked[kLoginFieldCount] = {};
    bool m_shown[kLoginFieldCount] = {};
};

// Runs a login: the form opened, then shown by showForm (the dialog) when it has to be; the
// dialog's answer, IDOK or IDCANCEL.
int RunLoginForm(CLoginForm& form, const std::function<int(CLoginForm&)>& showForm);
