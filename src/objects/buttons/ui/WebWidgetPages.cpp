/*
 * Builds the pages that edit the parts of one shared chunk, and the sheet that carries them.
 * Showing a page goes from chunk to m_values to controls, and storing goes back the same way. A
 * load or an import changes the chunk underneath the pages, so the settings page then makes the
 * pages already shown read it again. InstallWebWidgetUi registers a function that runs the sheet,
 * so the caller needs only a chunk and gets back a result and a delete flag.
 */
#include "objects/buttons/ui/WebWidgetPages.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "app/KestrinApp.h"
#include "objects/buttons/WebWidgetWnd.h"
#include "storage/DataChunk.h"
#include "storage/MessageBox.h"

namespace {

constexpr long kCodeBox = wxTE_MULTILINE | wxHSCROLL | wxTE_DONTWRAP;
constexpr int kStatic = -1;

// An id that is not on the page is passed over without effect.
void ShowControl(CAppPropertyPage& page, int id, bool show)
{
    if (wxWindow* control = page.GetDlgItem(id))
        control->Show(show);
}

} // namespace

// ---- Settings ----

void CPageWebWidgetSettings::CreateControls()
{
    SetTemplateSize(250, 170);
    auto t = Template();
    t.Text(kStatic, "Widget Name", 7, 7, 100, 8);
    t.Edit(IDC_NAME, 7, 17, 236, 13);
    t.Text(kStatic, "Description", 7, 36, 100, 8);
    // One line: GTK limits the length of single-line boxes only.
    t.Edit(IDC_DESCRIPTION, 7, 46, 236, 13);
    // Hidden from the moment it is created; OnInitDialog decides whether it appears.
    t.Check(IDC_DISABLE, "Disable", 7, 112, 100, 10)->Hide();
    t.Button(IDC_LOAD, "&Load from file", 7, 130, 70, 14);
    t.Button(IDC_SAVE, "&Save To File", 82, 130, 70, 14);
    t.Button(IDC_DELETE, "&Delete", 157, 130, 40, 14);
    t.Button(IDC_IMPORT, "&Import", 202, 130, 40, 14);
}

void CPageWebWidgetSettings::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_NAME, m_values.name);
    DDX_Text(dx, IDC_DESCRIPTION, m_values.description);
    // This has to follow the description's DDX_Text, because it checks the value that line has
    // just taken from the box.
    DDV_MaxChars(dx, m_values.description, kWidgetDescriptionLimit, IDC_DESCRIPTION);
    DDX_Check(dx, IDC_DISABLE, m_values.disabled);
}

void CPageWebWidgetSettings::ExchangeChunk(int direction)
{
    if (!m_pChunk)
        return;
    if (direction == 1) {
        // Without a window there are no controls to read, so m_values is stored as it stands. The
        // read below has the same test before it shows anything.
        if (GetWindow())
            UpdateData(TRUE);
        m_values.ExchangeChunk(*m_pChunk, 1);
        return;
    }
    m_values.ExchangeChunk(*m_pChunk, 0);
    if (GetWindow())
        UpdateData(FALSE);
}

BOOL CPageWebWidgetSettings::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    ExchangeChunk(0);
    // The import has no place on the page yet, and the disable switch only in the special mode.
    ShowControl(*this, IDC_IMPORT, false);
    ShowControl(*this, IDC_DISABLE, theApp().GetSpecialMode() == 1);
    wxPanel* page = GetWindow();
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoadWidget(); }, WxControlId(IDC_LOAD));
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveWidget(); }, WxControlId(IDC_SAVE));
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteWidget(); }, WxControlId(IDC_DELETE));
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImportHtml(); }, WxControlId(IDC_IMPORT));
    return TRUE;
}

BOOL CPageWebWidgetSettings::OnKillActive()
{
    // ExchangeChunk(1) does not look at the result of its own UpdateData, so the check is made
    // here, before anything reaches the chunk. Returning FALSE refuses to leave the page.
    if (!UpdateData(TRUE))
        return FALSE;
    ExchangeChunk(1);
    return CAppPropertyPage::OnKillActive();
}

void CPageWebWidgetSettings::OnOK()
{
    if (GetWindow())
        UpdateData(TRUE);
    ExchangeChunk(1);
    CAppPropertyPage::OnOK();
}

void CPageWebWidgetSettings::ShowNewChunk()
{
    // Reading fills in only what the chunk holds. Without this reset, a loaded widget that has no
    // description would show the previous widget's, and storing the page would then write it into
    // the new one.
    m_values = WebWidgetSettingsValues{};
    ExchangeChunk(0);
    // The cast picks out the code pages and skips this one, which is not a CWebWidgetChunkPage and
    // was refreshed above. A page not initialised yet needs nothing here, since it reads the chunk
    // itself when it is first shown.
    if (CAppPropertySheet* sheet = GetSheet())
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (auto* page = dynamic_cast<CWebWidgetChunkPage*>(sheet->GetPage(i)); page && page->IsInitialised())
                page->ShowNewChunk();
}

void CPageWebWidgetSettings::OnLoadWidget()
{
    // When the load does not end in IDOK the pages are not refreshed, so edits still in the boxes
    // stay.
    if (!m_pChunk || LoadWidgetCommand(*m_pChunk) != IDOK)
        return;
    ShowNewChunk();
}

void CPageWebWidgetSettings::OnSaveWidget()
{
    if (!m_pChunk)
        return;
    // Only this page has to be stored now. To press this button the user must have left the code
    // pages, and each of them wrote its part to the chunk in OnKillActive.
    ExchangeChunk(1);
    SaveWidgetCommand(*m_pChunk);
}

void CPageWebWidgetSettings::OnDeleteWidget()
{
    // Set before the sheet is told to close, because DeleteRequested reads it once DoModal has
    // returned.
    m_bDelete = 1;
    // The sheet ends as if OK had been pressed; the widget asks for confirmation afterwards.
    if (CAppPropertySheet* sheet = GetSheet()) {
        // The click is queued, not handled at once, so this button's handler returns before the
        // sheet begins to close. wxQueueEvent takes ownership of the event, so it must not be
        // deleted here.
        auto* click = new wxCommandEvent(wxEVT_BUTTON, wxID_OK);
        click->SetEventObject(sheet);
        wxQueueEvent(sheet, click);
    }
}

void CPageWebWidgetSettings::OnImportHtml()
{
    if (!m_pChunk)
        return;
    // The import receives the name and description from m_values, so text just typed has to be
    // fetched from the boxes first.
    if (GetWindow())
        UpdateData(TRUE);
    if (ImportWidgetHtmlCommand(*m_pChunk, m_values.name, m_values.description) == IDOK)
        ShowNewChunk();
}

// ---- Top ----

void CPageWebWidgetTop::CreateControls()
{
    SetTemplateSize(250, 170);
    auto t = Template();
    // The box stands above the outline of the page because this code belongs before the <HTML>
    // tag.
    t.Edit(IDC_TOP, 7, 7, 236, 90, kCodeBox);
    t.Text(kStatic, "<HTML>\n      <HEAD>\n      </HEAD>\n      <BODY>\n      </BODY>\n</HTML>", 7, 102, 236, 60);
}

void CPageWebWidgetTop::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_TOP, m_values.top);
}

BOOL CPageWebWidgetTop::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // This page reads the chunk once, when it is created. It has no OnSetActive of its own, so a
    // later change to the chunk reaches it only through ShowNewChunk.
    ShowChunk();
    return TRUE;
}


// ---- Head ----

void CPageWebWidgetHead::CreateControls()
{
    SetTemplateSize(250, 170);
    auto t = Template();
    t.Text(kStatic, "<HTML>\n    <HEAD>", 7, 4, 236, 18);
    t.Edit(IDC_HEAD, 7, 24, 236, 90, kCodeBox);
    t.Text(kStatic, "      </HEAD>\n      <BODY>\n          Text\n      </BODY>\n</HTML>", 7, 118, 236, 48);
}

void CPageWebWidgetHead::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_HEAD, m_values.head);
}

BOOL CPageWebWidgetHead::OnSetActive()
{
    // Runs each time the page comes to the front. The boxes were stored when the page was left, so
    // the same text returns unless the chunk has changed in between.
    ShowChunk();
    return CAppPropertyPage::OnSetActive();
}


// ---- Load ----

void CPageWebWidgetLoad::CreateControls()
{
    SetTemplateSize(250, 170);
    auto t = Template();
    t.Text(kStatic, "<HTML>\n  <HEAD>\n  </HEAD>\n  <BODY", 7, 4, 120, 34);
    t.Text(kStatic, "       onLoad=", 7, 42, 60, 8);
    // The quotes are static text around the box, so the user types the handler without them.
    t.Text(kStatic, "\"", 66, 54, 5, 8);
    t.Edit(IDC_ONLOAD, 72, 52, 160, 24, kCodeBox);
    t.Text(kStatic, "\"", 234, 54, 5, 8);
    t.Text(kStatic, "       onUnLoad=", 7, 82, 60, 8);
    t.Text(kStatic, "\"", 66, 94, 5, 8);
    t.Edit(IDC_ONUNLOAD, 72, 92, 160, 24, kCodeBox);
    t.Text(kStatic, "\"", 234, 94, 5, 8);
    t.Text(kStatic, "   >\n   </BODY>\n</HTML>", 7, 122, 120, 26);
}

void CPageWebWidgetLoad::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_ONLOAD, m_values.onLoad);
    DDX_Text(dx, IDC_ONUNLOAD, m_values.onUnload);
}

BOOL CPageWebWidgetLoad::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    ShowChunk();
    return TRUE;
}

BOOL CPageWebWidgetLoad::OnSetActive()
{
    // The first showing has already read the chunk in OnInitDialog; this call keeps later visits
    // in step with it.
    ShowChunk();
    return CAppPropertyPage::OnSetActive();
}


// ---- Body ----

void CPageWebWidgetBody::CreateControls()
{
    SetTemplateSize(250, 170);
    auto t = Template();
    t.Check(IDC_GENERATE_DIV, "&Generate <DIV>  </DIV> tags for placement.", 7, 4, 236, 10);
    t.Text(kStatic, "<HTML>\n  <BODY>", 7, 18, 236, 18);
    t.Edit(IDC_BODY, 7, 38, 236, 100, kCodeBox);
    t.Text(kStatic, "    </BODY>\n</HTML>", 7, 142, 236, 18);
}

void CPageWebWidgetBody::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, IDC_GENERATE_DIV, m_values.generateDivTags);
    DDX_Text(dx, IDC_BODY, m_values.body);
}

BOOL CPageWebWidgetBody::OnSetActive()
{
    ShowChunk();
    return CAppPropertyPage::OnSetActive();
}


// ---- the sheet ----

CWebWidgetSheet::CWebWidgetSheet(CDataChunk& chunk, wxWindow* parent)
    : m_sheet(MLGetString(3097, "Web Widget Editor"), parent, 0)
{
    // The list sets the order in which the pages are added. The casts are needed because a braced
    // list must have one element type and the pages are of different classes. The sheet is given
    // pointers to members of this object; m_sheet is declared after them, so it is destroyed
    // before they are.
    for (CAppPropertyPage* page : {static_cast<CAppPropertyPage*>(&m_settings), static_cast<CAppPropertyPage*>(&m_top),
                                   static_cast<CAppPropertyPage*>(&m_head), static_cast<CAppPropertyPage*>(&m_load),
                                   static_cast<CAppPropertyPage*>(&m_body)})
        m_sheet.AddPage(page);
    // The pages only borrow the chunk, so it must outlive this object. While the pointer is null
    // their ExchangeChunk does nothing, which is why it is set before the sheet can run.
    m_settings.m_pChunk = &chunk;
    m_top.m_pChunk = &chunk;
    m_head.m_pChunk = &chunk;
    m_load.m_pChunk = &chunk;
    m_body.m_pChunk = &chunk;
    m_sheet.SetTitle(MLGetString(3097, "Web Widget Editor"));
}

void InstallWebWidgetUi()
{
    SetWebWidgetSheetRunner([](CDataChunk& chunk, platform::Window*, int& deleteRequested) {
        // The window passed in is not used: the parent is the wx top window, or none when there is
        // no application object.
        CWebWidgetSheet sheet(chunk, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        const int result = sheet.DoModal();
        // Read while the sheet still exists, as the flag lives in its settings page. A delete also
        // arrives with IDOK, so the caller has to look at both; any result other than IDOK is
        // reported as IDCANCEL.
        deleteRequested = sheet.DeleteRequested();
        return result == IDOK ? IDOK : IDCANCEL;
    });
}
