/*
 * Builds three modal dialogs and leaves their results in public fields. For the two password
 * dialogs the caller first fills in what is expected, either a text or a check value chosen by
 * m_bByCrc; OnOK compares the typed text with it and closes the dialog only on success or, in the
 * entry dialog, when the user gives up. The closing dialog just collects an answer and two check
 * boxes.
 */
#include "app/ui/PasswordDialogs.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include "app/ui/AppControls.h"
#include "storage/MessageBox.h"

CEnterPasswordDlg::CEnterPasswordDlg(wxWindow* parent) : CAppDialog(207, parent) {}

void CEnterPasswordDlg::CreateControls()
{
    SetTitle(L"Enter Password");
    SetTemplateSize(186, 48);
    auto t = Template();
    t.Edit(kPasswordEdit, 7, 7, 172, 14, wxTE_PASSWORD);
    t.Button(IDOK, "O&K", 75, 27, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 129, 27, 50, 14);
}

void CEnterPasswordDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    // The typed text is not exchanged with a field; OnOK reads the control itself.
    dx.PrepareCtrl(kPasswordEdit);
}

void CEnterPasswordDlg::OnOK()
{
    // A letter the course's password cannot hold is refused, not read as "?".
    std::string typed;
    // Cleared before the text is read, so a refused letter or a wrong try never leaves an earlier
    // match standing.
    m_bMatched = 0;
    if (!ReadEveryLetter(GetDlgItem(kPasswordEdit), typed))
        return;
    PasswordExpectation expected;
    expected.byCrc = m_bByCrc;
    expected.expectedCrc = m_nExpectedCrc;
    expected.expectedText = m_strExpected;
    if (expected.Matches(typed)) {
        m_bMatched = 1;
        CAppDialog::OnOK();
        return;
    }
    // The typed text stays for another try; Cancel here gives up.
    if (MLMessageBox(137001, "incorrect", MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL)
        EndDialog(IDCANCEL);
}

CChangePasswordDlg::CChangePasswordDlg(wxWindow* parent) : CAppDialog(293, parent) {}

void CChangePasswordDlg::CreateControls()
{
    SetTitle(L"Change Password");
    SetTemplateSize(186, 112);
    auto t = Template();
    t.Text(wxID_ANY, "Current Password", 7, 7, 120, 8);
    t.Edit(kCurrentEdit, 7, 17, 172, 14, wxTE_PASSWORD);
    t.Text(wxID_ANY, "New Password", 7, 35, 120, 8);
    t.Edit(kNewEdit, 7, 45, 172, 14, wxTE_PASSWORD);
    t.Text(wxID_ANY, "Confirm Password", 7, 63, 120, 8);
    t.Edit(kConfirmEdit, 7, 73, 172, 14, wxTE_PASSWORD);
    t.Button(IDOK, "O&K", 75, 92, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 129, 92, 50, 14);
}

void CChangePasswordDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    // Each length check directly follows the exchange of its own field, since it tests the value
    // just read. When a check fails, UpdateData returns false and OnOK stops before comparing
    // anything.
    DDX_ExactText(dx, kNewEdit, m_strNew);
    DDV_MaxChars(dx, m_strNew, 32, kNewEdit);
    DDX_ExactText(dx, kConfirmEdit, m_strConfirm);
    DDV_MaxChars(dx, m_strConfirm, 32, kConfirmEdit);
    DDX_ExactText(dx, kCurrentEdit, m_strCurrent);
    DDV_MaxChars(dx, m_strCurrent, 32, kCurrentEdit);
}

void CChangePasswordDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_bMatched = 0;
    PasswordExpectation current;
    current.byCrc = m_bByCrc;
    current.expectedCrc = m_nPasswordCrc;
    current.expectedText = m_strExpected;
    uint32_t newCrc = 0;
    switch (CheckPasswordChange(current, m_strCurrent, m_strNew, m_strConfirm, newCrc)) {
    case PasswordChange::CurrentIsWrong:
        MLMessageBox(116001, "Old Password is incorrect.", MB_OK | MB_ICONINFORMATION);
        return;
    case PasswordChange::ConfirmDiffers:
        // m_bMatched says that the current password was right, not that it was changed: here it is
        // 1 while the dialog stays open for another try. Only the IDOK result means a new password
        // was accepted.
        m_bMatched = 1;
        MLMessageBox(116002, "New password is different from confirmation password.", MB_OK | MB_ICONSTOP);
        return;
    case PasswordChange::Accepted:
        break;
    }
    m_bMatched = 1;
    m_strNewPassword = m_strNew;
    // In text mode m_nPasswordCrc keeps its old value and the caller takes m_strNewPassword, which
    // is set in both modes.
    if (m_bByCrc == 1)
        m_nPasswordCrc = newCrc;
    EndDialog(IDOK);
}

CSaveBeforeCloseDlg::CSaveBeforeCloseDlg(wxWindow* parent) : CAppDialog(239, parent) {}

void CSaveBeforeCloseDlg::CreateControls()
{
    SetTitle(L"Do you want to Save Before Closing?");
    SetTemplateSize(200, 76);
    auto t = Template();
    new CAppButton(this, kGroup, "Closing Tasks", t.Units(7, 7), t.UnitsSize(186, 42));
    t.Check(kCompress, "Compress Course", 15, 19, 150, 10);
    t.Check(kPrepareScoring, "Prepare Question Scoring Tables", 15, 32, 170, 10);
    wxButton* yes = t.Button(IDYES, "Yes", 35, 55, 50, 14);
    t.Button(IDNO, "No", 89, 55, 50, 14);
    t.Button(IDCANCEL, "Cancel", 143, 55, 50, 14);
    yes->SetDefault();
    // Yes and No both close with IDOK, so the caller must look at m_bNo to tell them apart. Both
    // also read the check boxes first, and the dialog stays open if that fails.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (UpdateData(TRUE))
            EndDialog(IDOK);
    }, IDYES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_bNo = 1;
        if (UpdateData(TRUE))
            EndDialog(IDOK);
    }, IDNO);
}

void CSaveBeforeCloseDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Check(dx, kCompress, m_bCompress);
    DDX_Check(dx, kPrepareScoring, m_bPrepareScoring);
}
