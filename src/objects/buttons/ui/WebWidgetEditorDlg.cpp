/*
 * Runs one form over a whole web widget. Values travel in two hops: UpdateData moves them between
 * the boxes and m_values, and ExchangeChunk moves them between m_values and the dialog's own
 * chunk. Opening and loading go from chunk to boxes, saving and OK go from boxes to chunk, and
 * each hop relies on the one before it having run.
 */
#include "objects/buttons/ui/WebWidgetEditorDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>

namespace {

constexpr long kCodeBox = wxTE_MULTILINE | wxHSCROLL | wxTE_DONTWRAP;
constexpr int kStatic = -1;

} // namespace

CWebWidgetEditorDlg::CWebWidgetEditorDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent)
{
    m_dcData.SetName("WEBWIDGET");
}

void CWebWidgetEditorDlg::CreateControls()
{
    SetTitle(L"Web Widget Editor");
    SetTemplateSize(300, 282);
    auto t = Template();
    t.Text(kStatic, "Name", 7, 9, 30, 8);
    t.Edit(IDC_NAME, 40, 7, 253, 13);
    t.Group(IDC_GROUP, "Html Code Editor - Edit as appropriate ", 7, 24, 286, 230);
    // The static texts spell out the page around the boxes, so the user types only what goes
    // inside the tags or between the quotes.
    t.Text(kStatic, "<HTML>\n  <HEAD>", 14, 34, 100, 16);
    t.Edit(IDC_HEAD, 14, 52, 272, 44, kCodeBox);
    t.Text(kStatic, "  </HEAD>\n  <BODY", 14, 98, 100, 16);
    t.Text(kStatic, "onLoad=\"", 14, 118, 40, 8);
    t.Edit(IDC_ONLOAD, 56, 116, 222, 13);
    t.Text(kStatic, "\"", 280, 118, 5, 8);
    t.Text(kStatic, "onUnLoad=\"", 14, 134, 40, 8);
    t.Edit(IDC_ONUNLOAD, 56, 132, 222, 13);
    t.Text(kStatic, "\"", 280, 134, 5, 8);
    t.Text(kStatic, "  >", 14, 148, 40, 8);
    t.Check(IDC_GENERATE_DIV, "Generate <DIV>  </DIV> tags for placement.", 14, 158, 272, 10);
    t.Edit(IDC_BODY, 14, 170, 272, 58, kCodeBox);
    t.Text(kStatic, "  </BODY>\n</HTML>", 14, 230, 100, 16);
    t.Button(IDC_LOAD, "&Load", 7, 261, 50, 14);
    t.Button(IDC_SAVE_AS, "&Save As", 62, 261, 50, 14);
    t.Button(IDOK, "O&K", 188, 261, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 243, 261, 50, 14);
}

void CWebWidgetEditorDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_HEAD, m_values.head);
    DDX_Text(dx, IDC_BODY, m_values.body);
    DDX_Text(dx, IDC_NAME, m_values.name);
    DDX_Text(dx, IDC_ONLOAD, m_values.onLoad);
    DDX_Text(dx, IDC_ONUNLOAD, m_values.onUnload);
    DDX_Check(dx, IDC_GENERATE_DIV, m_values.generateDivTags);
}

void CWebWidgetEditorDlg::ExchangeChunk(int direction)
{
    // Any direction but 1 becomes 0, so a stray value such as 2 reads and cannot overwrite the
    // chunk.
    m_values.ExchangeChunk(m_dcData, direction == 1 ? 1 : 0);
}

BOOL CWebWidgetEditorDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // The chunk is read before UpdateData(FALSE); the other way round the boxes would show what
    // m_values held before.
    ExchangeChunk(0);
    UpdateData(FALSE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoad(); }, WxControlId(IDC_LOAD));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveAs(); }, WxControlId(IDC_SAVE_AS));
    return TRUE;
}

void CWebWidgetEditorDlg::OnOK()
{
    // If the boxes cannot be taken over, the dialog stays open and the chunk is left as it was.
    if (!UpdateData(TRUE))
        return;
    ExchangeChunk(1);
    EndDialog(IDOK);
}

void CWebWidgetEditorDlg::OnSaveAs()
{
    if (!UpdateData(TRUE))
        return;
    // SaveWidgetCommand is given only the chunk, so the typed values have to be in it first. Its
    // result is not looked at: the dialog stays open and the chunk keeps the values either way.
    ExchangeChunk(1);
    SaveWidgetCommand(m_dcData);
}

void CWebWidgetEditorDlg::OnLoad()
{
    // Any answer but IDOK leaves the boxes and m_values as they are, including text not saved yet.
    if (LoadWidgetCommand(m_dcData) != IDOK)
        return;
    // The loaded widget is the one shown: a part its file does not hold is empty, not the
    // earlier widget's (the top code, which no box shows, would otherwise go into it on OK).
    m_values = WebWidgetEditorValues{};
    ExchangeChunk(0);
    UpdateData(FALSE);
}

void CWebWidgetEditorDlg::OnDelete()
{
    // Deleting takes the OK path, so the dialog ends with IDOK here too; m_bDelete is what tells
    // the two apart.
    m_bDelete = 1;
    OnOK();
}
