#include "scoring/LoginForm.h"

#include "storage/MessageBox.h"

const int CLoginForm::kEditIds[kLoginFieldCount] = {945, 639, 645, 650, 656, 661, 665, 669};
const int CLoginForm::kLabelIds[kLoginFieldCount] = {557, 568, 579, 590, 597, 609, 622, 629};

CLoginForm::CLoginForm()
    : m_captions{"First Name", "Last Name", "Department", "ID Number",
                 "Field Five", "Field Six",  "Field Seven", "Field Eight"}
{
}

CLoginForm::OpenResult CLoginForm::Open()
{
    // With the course closed to its listed users nothing is accepted unchecked: a missing or
    // damaged configuration shows the default fields, and a form without fields lets nobody in.
    if (!LoadLoginConfig(m_pPmtFile) && !m_bRestrictToUsers)
        return kAcceptAtOnce;
    for (int i = 0; i < kLoginFieldCount; ++i) {
        m_captions[static_cast<size_t>(i)] = g_loginConfig.GetField(LOGIN_NAMES, i);
        m_masked[i] = IsLoginFieldPassword(g_loginConfig, i);
        m_shown[i] = IsLoginFieldShown(g_loginConfig, i);
    }
    if (GetHiddenCount() == kLoginFieldCount) {
        if (!m_bRestrictToUsers)
            return kAcceptAtOnce;
        MLMessageBox(kAccessDeniedMessage, "Access Denied.", MB_OK | MB_ICONSTOP);
        return kRefuseAtOnce;
    }
    m_bOkState = FALSE;
    return kShowForm;
}

int CLoginForm::GetRow(int field) const
{
    if (field < 0 || field >= kLoginFieldCount || !m_shown[field])
        return -1;
    int row = 0;
    for (int i = 0; i < field; ++i)
        row += m_shown[i] ? 1 : 0;
    return row;
}

int CLoginForm::GetHiddenCount() const
{
    int hidden = 0;
    for (bool shown : m_shown)
        hidden += shown ? 0 : 1;
    return hidden;
}

bool CLoginForm::OkRuleHolds() const
{
    for (int i = 0; i < kLoginFieldCount; ++i) {
        if (IsLoginFieldRequired(g_loginConfig, i) && m_values[static_cast<size_t>(i)].empty())
            return false;
    }
    return true;
}

BOOL CLoginForm::OnChangeField()
{
    const BOOL enable = OkRuleHolds() ? TRUE : FALSE;
    if (enable == m_bOkState)
        return FALSE;
    m_bOkState = enable;
    return TRUE;
}

BOOL CLoginForm::IsUserListed() const
{
    if (!m_bRestrictToUsers)
        return TRUE;
    return ::IsUserListed(m_pPmtFile, g_loginConfig, m_values);
}

CLoginForm::OkResult CLoginForm::OnOK()
{
    LoadLoginConfig(m_pPmtFile);
    if (IsUserListed()) {
        m_resultValues.assign(m_values.begin(), m_values.end());
        m_resultCaptions.assign(m_captions.begin(), m_captions.end());
        return kAccepted;
    }
    ++m_nRefusals;
    const int answer = MLMessageBox(kAccessDeniedMessage, "Access Denied.", MB_OKCANCEL | MB_ICONSTOP);
    if (answer == IDOK || m_nRefusals >= kMaxRefusals)
        return kCancelled;
    return kStayOpen;
}

int RunLoginForm(CLoginForm& form, const std::function<int(CLoginForm&)>& showForm)
{
    switch (form.Open()) {
    case CLoginForm::kAcceptAtOnce:
        return IDOK;
    case CLoginForm::kRefuseAtOnce:
        return IDCANCEL;
    case CLoginForm::kShowForm:
        break;
    }
    return showForm ? showForm(form) : IDCANCEL;
}
