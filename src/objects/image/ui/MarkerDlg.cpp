/*
 * Lets the author set up a marker on two tab pages and place it on a preview of the picture. Both
 * pages point at one template record in the model. The text page stores its text and checks there
 * as they change; the shapes page keeps its radio choices in its own members, and the dialog
 * passes them on. Add starts a definition, the preview's end command leads to OnEndDefine, which
 * gathers both pages and has the model place the marker, and OK takes the finished list.
 */
#include "objects/image/ui/MarkerDlg.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "app/HelpFile.h"
#include "app/ui/AppControls.h"
#include "storage/FontSpec.h"

namespace {

// The position in the table is the radio index and so the value of m_nBitmap: "Right" is 3.
// Reordering the texts would change what a choice means.
constexpr const char* kBitmapTexts[9] = {"None", "Up", "Down", "Right", "Left", "UR", "LR", "LL", "UL"};
// Runs parallel to kMarkerShapeButtons: entry i labels button i.
constexpr const char* kShapeTexts[4] = {"None", "Line", "Rectangle", "Ellipse"};

} // namespace

// ---------------------------------------------------------------- the text page

CPageMarkerText::CPageMarkerText() : CAppPropertyPage(194, std::string("&Text")) {}

void CPageMarkerText::CreateControls()
{
    SetTemplateSize(160, 150);
    auto t = Template();
    t.Edit(IDC_MARKER_TEXT, 7, 7, 146, 14);
    t.Text(wxID_ANY, "Select Font:", 7, 30, 60, 8);
    t.Button(IDC_MARKER_FONT, "&Font", 7, 41, 146, 14);
    t.Text(wxID_ANY, "Background Color:", 7, 64, 80, 8);
    t.Button(IDC_MARKER_BACKGROUND, "&Background", 7, 75, 70, 14);
    t.Check(IDC_MARKER_TRANSPARENT, "Transparent", 7, 98, 70, 10);
    t.Check(IDC_MARKER_BLINK, "Blink", 85, 98, 60, 10);
    wxWindow* panel = GetWindow();
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFont(); }, IDC_MARKER_FONT);
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBackground(); }, IDC_MARKER_BACKGROUND);
    // Each change stores the whole page, not just the control that raised the event, so the record
    // follows the controls.
    for (int id : {IDC_MARKER_TRANSPARENT, IDC_MARKER_BLINK})
        panel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateData(TRUE); }, id);
    panel->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateData(TRUE); }, IDC_MARKER_TEXT);
}

// Serves both directions: UpdateData(TRUE) stores the controls in the record, UpdateData(FALSE)
// fills them from it. A page without a record exchanges nothing of its own.
void CPageMarkerText::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    if (!m_pMarker)
        return;
    DDX_Text(dx, IDC_MARKER_TEXT, m_pMarker->m_strText);
    // The length check works on the text just exchanged, so it has to follow its DDX_Text.
    DDV_MaxChars(dx, m_pMarker->m_strText, 255, IDC_MARKER_TEXT);
    DDX_Check(dx, IDC_MARKER_TRANSPARENT, m_pMarker->m_bTransparent);
    DDX_Check(dx, IDC_MARKER_BLINK, m_pMarker->m_bBlink);
}

BOOL CPageMarkerText::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    UpdateData(FALSE);
    UpdateFontButton();
    return TRUE;
}

void CPageMarkerText::UpdateFontButton()
{
    if (!m_pMarker)
        return;
    if (auto* button = dynamic_cast<wxButton*>(GetDlgItem(IDC_MARKER_FONT)))
        button->SetLabel(WxText(MarkerDialogModel::FontButtonText(*m_pMarker)));
    // The text shows in the marker's own font.
    if (wxWindow* edit = GetDlgItem(IDC_MARKER_TEXT)) {
        edit->SetFont(WxFontFromLogFont(m_pMarker->m_font.GetLogFont()));
        edit->SetForegroundColour(WxColour(m_pMarker->m_crText));
    }
}

void CPageMarkerText::OnFont()
{
    if (!m_pMarker || !m_pModel)
        return;
    // SetFontChooser returns the chooser it replaces. Reading the current one therefore means
    // swapping in an empty one and putting the old one straight back.
    const FontChooser chooser = SetFontChooser({});
    SetFontChooser(chooser);
    if (!chooser)
        return;
    // The chooser edits these local copies, so cancelling leaves the record's font and colour
    // untouched.
    LOGFONT font = m_pMarker->m_font.GetLogFont();
    COLORREF colour = m_pMarker->m_crText;
    if (!chooser(font, colour))
        return;
    CFontSpec chosen;
    chosen.SetLogFont(font);
    // The size is passed in tenths of a point: a 12 point font goes in as 120.
    m_pModel->FontChosen(font, colour, chosen.GetPointSize() * 10);
    UpdateFontButton();
}

void CPageMarkerText::OnBackground()
{
    if (!m_pMarker || !m_pModel)
        return;
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(WxColour(m_pMarker->m_crBackground));
    // The sixteen custom colours are loaded for the dialog and saved again only after OK, so a
    // cancelled choice does not change the stored set.
    std::array<COLORREF, 16> custom = MarkerDialogModel::LoadCustomColours();
    for (int i = 0; i < 16; ++i)
        data.SetCustomColour(i, WxColour(custom[static_cast<size_t>(i)]));
    wxColourDialog dialog(GetWindow(), &data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxColourData& result = dialog.GetColourData();
    for (int i = 0; i < 16; ++i)
        custom[static_cast<size_t>(i)] = ColorOf(result.GetCustomColour(i));
    m_pModel->BackgroundChosen(ColorOf(result.GetColour()));
    MarkerDialogModel::SaveCustomColours(custom);
}

// ---------------------------------------------------------------- the shapes page

CPageMarkerGpx::CPageMarkerGpx() : CAppPropertyPage(283, std::string("Shapes")) {}

void CPageMarkerGpx::CreateControls()
{
    SetTemplateSize(160, 150);
    auto t = Template();
    t.Group(wxID_ANY, "Outline", 7, 4, 146, 40);
    // Lays the buttons out in two columns, row by row: i = 3 lands at x = 14 + 70 = 84 and y = 15
    // + 12 = 27.
    for (int i = 0; i < 4; ++i)
        t.Radio(kMarkerShapeButtons[i], kShapeTexts[i], 14 + (i % 2) * 70, 15 + (i / 2) * 12, 65, 10, i == 0);
    t.Group(wxID_ANY, "Simple Bitmap", 7, 48, 146, 80);
    t.Radio(IDC_MARKER_BITMAP_NONE, kBitmapTexts[0], 14, 59, 65, 10, true);
    // "None" has a row to itself, so the grid starts again at i - 1: "UR", i = 5, lands at x = 14
    // and y = 71 + 24 = 95. The ids must be consecutive from IDC_MARKER_BITMAP_UP.
    for (int i = 1; i < 9; ++i)
        t.Radio(IDC_MARKER_BITMAP_UP + i - 1, kBitmapTexts[i], 14 + ((i - 1) % 2) * 70, 71 + ((i - 1) / 2) * 12,
                65, 10, false);
    t.Button(IDC_MARKER_BACKGROUND, "Fill Color", 7, 132, 60, 14)->Hide();
    // Only the shape is written through to the record on a click. The bitmap choice waits in
    // m_nBitmap until OnEndDefine passes it to the model.
    for (int id : kMarkerShapeButtons)
        GetWindow()->Bind(wxEVT_RADIOBUTTON,
                          [this](wxCommandEvent&) {
                              UpdateData(TRUE);
                              if (m_pMarker)
                                  m_pMarker->m_nShape = m_nShape;
                          },
                          id);
}

void CPageMarkerGpx::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    // DDX_Radio exchanges the zero-based index of the checked button within the group that starts
    // at the given id, or -1 when none is checked.
    DDX_Radio(dx, IDC_MARKER_SHAPE_NONE, m_nShape);
    DDX_Radio(dx, IDC_MARKER_BITMAP_NONE, m_nBitmap);
}

BOOL CPageMarkerGpx::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // The shape starts from the record; m_nBitmap keeps its initial -1, so no bitmap button is
    // preselected.
    if (m_pMarker)
        m_nShape = m_pMarker->m_nShape;
    UpdateData(FALSE);
    return TRUE;
}

// ---------------------------------------------------------------- the dialog

CMarkerDlg::CMarkerDlg(wxWindow* parent) : CAppDialog(187, parent) {}

CMarkerDlg::~CMarkerDlg()
{
    // The model was built on the preview's image, so it goes before the image does. The preview is
    // null if the controls were never created.
    m_pModel.reset();
    if (m_pPreview)
        m_pPreview->Image().FreePicture();
    m_pPreview.reset();
}

void CMarkerDlg::CreateControls()
{
    SetTitle(L"Marker Dialog");
    SetClientSize(wxSize(830, 375));
    m_pPreview = std::make_unique<ImagePreview>(this, kMarkerPreviewRect, kMarkerPreviewId, [this](UINT id) {
        if (id == IDC_MARKER_END_DEFINE)
            OnEndDefine();
    });
    m_pModel = std::make_unique<MarkerDialogModel>(m_pPreview->Image());
    m_pTabs = new wxNotebook(this, IDC_MARKER_TABS, wxPoint(555, 20), wxSize(265, 300));
    auto button = [this](int id, const char* text, int x, int y) {
        return new wxButton(this, id, WxText(text), wxPoint(x, y), wxSize(85, 26));
    };
    button(IDOK, "O&K", 555, 335);
    button(IDCANCEL, "&Cancel", 645, 335);
    button(IDC_MARKER_ADD, "&Add ", 735, 335)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // The shape is fetched before Add, because the preview needs it while the author is
            // still dragging.
            m_shapesPage.UpdateData(TRUE);
            m_pModel->m_template.m_nShape = m_shapesPage.m_nShape;
            m_pModel->Add();
        });
    button(IDC_MARKER_SYMBOLS, "&Symbols", 20, 340)
        ->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { MarkerDialogModel::StartCharacterMap(); });
    button(IDC_MARKER_HELP, "&Help", 110, 340)->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { OpenHelpFile(HELP_FINDER); });
    wxButton* test = button(IDC_MARKER_TEST, "Test", 200, 340);
    test->Hide();
    test->Disable();
    button(IDC_MARKER_END_DEFINE, "End Define", 290, 340)->Hide();
}

BOOL CMarkerDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // The pages need their record before they are created and initialised: their OnInitDialog
    // fills the controls from it.
    m_textPage.m_pMarker = &m_pModel->m_template;
    m_textPage.m_pModel = m_pModel.get();
    m_shapesPage.m_pMarker = &m_pModel->m_template;
    for (CAppPropertyPage* page : std::initializer_list<CAppPropertyPage*>{&m_textPage, &m_shapesPage}) {
        // The page window has to exist as a child of the notebook before AddPage can take it.
        page->CreatePage(m_pTabs);
        page->OnInitDialog();
        m_pTabs->AddPage(page->GetWindow(), WxText(page->GetCaption()));
    }
    m_pTabs->SetSelection(0);
    MarkerDialogModel::SetUpPreview(m_pPreview->Image(), m_pContainer, m_strFileName);
    m_pModel->Open(m_pMarkers);
    return TRUE;
}

void CMarkerDlg::OnEndDefine()
{
    // The text and checks go into the template, while the bitmap index is handed over separately.
    // All of it must be in place before EndDefine makes the marker.
    m_textPage.UpdateData(TRUE);
    m_shapesPage.UpdateData(TRUE);
    m_pModel->m_nBitmapChoice = m_shapesPage.m_nBitmap;
    m_pModel->EndDefine();
}

void CMarkerDlg::OnOK()
{
    // Only OK fills the result, so after a cancel GetMarkers returns an empty list.
    m_result = m_pModel->TakeMarkers();
    EndDialog(IDOK);
}
