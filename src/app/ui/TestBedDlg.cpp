/*
 * Lays out a dialog of plain and owner-drawn buttons and runs a file merge once the controls
 * exist.
 */
#include "app/ui/TestBedDlg.h"

#include <wx/button.h>

#include "app/ui/OXBitmapButton.h"

CTestBedDlg::CTestBedDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}

void CTestBedDlg::CreateControls()
{
    SetTitle(L"TestBed Dialog");
    SetTemplateSize(226, 116);
    auto t = Template();
    t.Text(-1, "Icon Button", 7, 9, 50, 8);
    m_pIconButton = t.Button(IDC_ICON_BUTTON, "Test", 62, 7, 50, 14);
    t.Text(-1, "Bitmap Button", 7, 29, 50, 8);
    // SubclassBitmapButton is given the plain button just made and its id, and returns the
    // owner-drawn window that the member keeps; the icon button above stays a plain wxButton.
    m_pTest = SubclassBitmapButton(t.Button(IDC_TEST, "Test", 62, 27, 50, 14), IDC_TEST);
    m_pCheckTest = SubclassBitmapButton(t.Button(IDC_CHECK_TEST, "Check Test", 62, 47, 50, 14), IDC_CHECK_TEST);
    t.Button(IDC_FLIP_STATUS, "Flip Status", 120, 47, 50, 14);
    t.Radio(IDC_RADIO_TEST, "Radio Test", 62, 69, 60, 10, true);
    m_pOk = SubclassBitmapButton(t.Button(IDOK, "O&K", 114, 95, 50, 14), IDOK);
    m_pCancel = SubclassBitmapButton(t.Button(IDCANCEL, "&Cancel", 169, 95, 50, 14), IDCANCEL);
    // "Test" and "Flip Status" are there to be pressed; they do nothing.
    for (int id : {IDC_ICON_BUTTON, IDC_FLIP_STATUS})
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, WxControlId(id));
}

BOOL CTestBedDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // An empty m_merge skips the merge, and the dialog opens whatever the merge returns.
    if (m_merge)
        m_merge(GetTestBedMergeFiles());
    return TRUE;
}
