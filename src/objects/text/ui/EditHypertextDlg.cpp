/*
 * Builds the hyperlink dialog's controls and ties the text field to m_strText through the data
 * exchange. Delete and Function act through handlers bound here.
 */
#include "objects/text/ui/EditHypertextDlg.h"

#include "course/Action.h"

CEditHypertextDlg::CEditHypertextDlg(wxWindow* parent) : CAppDialog(277, parent) {}

void CEditHypertextDlg::CreateControls()
{
    SetTitle(L"Edit Hypertext");
    SetTemplateSize(226, 53);
    auto t = Template();
    t.Edit(kTextEdit, 7, 7, 212, 14);
    t.Button(IDOK, "O&K", 7, 32, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 61, 32, 50, 14);
    t.Button(kDeleteButton, "&Delete", 115, 32, 50, 14);
    t.Button(kFunctionButton, "&Function", 169, 32, 50, 14);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Delete leaves by the cancel path, so callers must read m_bDelete to tell it from a
            // plain Cancel.
            m_bDelete = 1;
            OnCancel();
        },
        WxControlId(kDeleteButton));
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The dialog stays open after this; without an action the button does nothing.
            if (m_pAction)
                m_pAction->EditSettings();
        },
        WxControlId(kFunctionButton));
}

void CEditHypertextDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Text(dx, kTextEdit, m_strText);
}
