/*
 * Lets an author draw hotspots on a preview of a picture and set what triggers them.
 * HotspotDialogModel holds the state: the controls pass each action to it, and after a change of
 * list, selection or drawing mode RefreshControls writes that state back to them. CreateControls
 * makes the preview and the controls first, then OnInitDialog builds the model over the preview's
 * image. Drawing starts with one of the Add buttons and ends with the End Define command, which
 * may come from the preview.
 */
#include "objects/image/ui/HotspotDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/statbox.h>

#include "app/HelpFile.h"
#include "app/ui/SmallDialogs.h"
#include "course/HotspotArray.h"

namespace {

// The trigger check boxes, in the model's order: left, right, double click, middle, Ctrl, Shift.
constexpr int kCheckIds[6] = {IDC_HOTSPOT_LEFT,   IDC_HOTSPOT_RIGHT, IDC_HOTSPOT_DOUBLE,
                              IDC_HOTSPOT_MIDDLE, IDC_HOTSPOT_CTRL,  IDC_HOTSPOT_SHIFT};
// Runs parallel to kCheckIds and to the entries of HotspotChecks: index 4 is Ctrl in all three, so
// a reordering has to be made in each.
constexpr const char* kCheckTexts[6] = {"Left Button",   "Right Button", "Double Click",
                                        "Middle Button", "Ctrl Key",     "Shift Key"};

} // namespace

CHotspotDlg::CHotspotDlg(wxWindow* parent) : CAppDialog(186, parent) {}

CHotspotDlg::~CHotspotDlg()
{
    // The model was built over the preview's image and so goes first. The picture is then freed
    // while its image still exists. The preview is null if the controls were never made.
    m_pModel.reset();
    if (m_pPreview)
        m_pPreview->Image().FreePicture();
    m_pPreview.reset();
}

void CHotspotDlg::CreateControls()
{
    SetTitle(L"Hotspot Dialog");
    SetClientSize(wxSize(795, 470));
    m_pPreview = std::make_unique<ImagePreview>(this, kHotspotPreviewRect, kHotspotPreviewId,
                                                [this](UINT id) { OnPreviewCommand(id); });
    auto button = [this](int id, const char* text, int x, int y, int width, int height) {
        auto* b = new wxButton(this, id, WxText(text), wxPoint(x, y), wxSize(width, height));
        // The id is captured by value because this handler outlives the helper's call.
        b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
            switch (id) {
            case IDC_HOTSPOT_ADD_REGION:
            case IDC_HOTSPOT_ADD_RECTANGLE:
                // One branch serves both Add buttons; the flag is true for a region and false for
                // a rectangle.
                m_pModel->BeginAdd(id == IDC_HOTSPOT_ADD_REGION);
                RefreshControls();
                break;
            case IDC_HOTSPOT_DELETE:
                m_pModel->Delete();
                RefreshControls();
                break;
            case IDC_HOTSPOT_FUNCTION:
                m_pModel->EditFunction(m_pView, &m_pPreview->Root(), m_pContainer);
                break;
            case IDC_HOTSPOT_HELP: OpenHelpFile(HELP_FINDER); break;
            case IDC_HOTSPOT_END_DEFINE: OnPreviewCommand(IDC_HOTSPOT_END_DEFINE); break;
            case IDC_HOTSPOT_DEBUG: {
                CDumpHotspotDlg dump(this);
                // The dump dialog gets a pointer to the hotspots, not a copy; DoModal returns
                // before this dialog can go away.
                dump.m_pHotspots = &GetHotspots();
                dump.DoModal();
                break;
            }
            default: break;
            }
        });
        return b;
    };
    new wxStaticBox(this, IDC_HOTSPOT_NEW_GROUP, WxText("New Hotspots"), wxPoint(610, 14), wxSize(175, 82));
    button(IDC_HOTSPOT_ADD_REGION, "Add Hotspot Region", 620, 36, 155, 24);
    button(IDC_HOTSPOT_ADD_RECTANGLE, "Add Hotspot Rectangle", 620, 64, 155, 24);
    m_pList = new wxListBox(this, IDC_HOTSPOT_LIST, wxPoint(610, 104), wxSize(175, 110));
    m_pList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        m_pModel->SelectionChanged(event.GetSelection());
        RefreshControls();
    });
    new wxStaticBox(this, IDC_HOTSPOT_SELECTED_GROUP, WxText("Currently Selected Hotspot"), wxPoint(610, 222),
                    wxSize(175, 176));
    for (size_t i = 0; i < 6; ++i) {
        // Rows are 20 pixels apart: the sixth box starts at 344 and ends at 364, just above the
        // buttons at 366.
        auto* check = new wxCheckBox(this, kCheckIds[i], WxText(kCheckTexts[i]),
                                     wxPoint(622, 244 + static_cast<int>(i) * 20), wxSize(150, 20));
        // Any click sends the state of all six boxes, so the model does not need to know which one
        // changed.
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_pModel->ChecksChanged(ReadChecks()); });
    }
    button(IDC_HOTSPOT_FUNCTION, "Function", 620, 366, 75, 24);
    button(IDC_HOTSPOT_DELETE, "Delete", 700, 366, 75, 24);
    // The position and size given to Button are placeholders, replaced at once by SetSize.
    Template().Button(IDOK, "O&K", 0, 0, 10, 10)->SetSize(wxRect(610, 408, 85, 26));
    Template().Button(IDCANCEL, "&Cancel", 0, 0, 10, 10)->SetSize(wxRect(700, 408, 85, 26));
    button(IDC_HOTSPOT_HELP, "&Help", 610, 438, 85, 26);
    button(IDC_HOTSPOT_END_DEFINE, "End Define", 700, 438, 85, 26)->Hide();
    wxButton* debug = button(IDC_HOTSPOT_DEBUG, "Debug Hotspots", 700, 438, 85, 26);
    debug->Hide();
    debug->Disable();
}

BOOL CHotspotDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    CImage& preview = m_pPreview->Image();
    // The model needs the preview's image, and the picture is set up before Open takes the
    // hotspots from the source. RefreshControls comes last, when there is something to show.
    m_pModel = std::make_unique<HotspotDialogModel>(preview);
    HotspotDialogModel::SetUpPreview(preview, m_pContainer, m_strFileName);
    m_pModel->Open(m_pSource);
    RefreshControls();
    return TRUE;
}

HotspotChecks CHotspotDlg::ReadChecks() const
{
    HotspotChecks checks{};
    // A box that cannot be found counts as not ticked.
    for (size_t i = 0; i < 6; ++i)
        if (auto* check = dynamic_cast<wxCheckBox*>(GetDlgItem(kCheckIds[i])))
            checks[i] = check->GetValue() ? 1 : 0;
    return checks;
}

void CHotspotDlg::OnPreviewCommand(UINT id)
{
    // Other commands are ignored, and so is one that arrives before OnInitDialog has built the
    // model.
    if (id != IDC_HOTSPOT_END_DEFINE || !m_pModel)
        return;
    m_pModel->EndDefine();
    RefreshControls();
}

void CHotspotDlg::RefreshControls()
{
    if (!m_pModel || !m_pList)
        return;
    wxArrayString entries;
    for (const std::string& entry : m_pModel->Entries())
        entries.Add(WxText(entry));
    // Set replaces the rows and drops the selection, so it is put back afterwards; a negative
    // number means none. Selecting from code sends no event, so this does not run the list's
    // handler again.
    m_pList->Set(entries);
    if (m_pModel->Selection() >= 0)
        m_pList->SetSelection(m_pModel->Selection());
    const HotspotChecks& checks = m_pModel->Checks();
    const bool drawing = !m_pModel->ControlsEnabled();
    const bool selected = m_pModel->SelectionControlsEnabled();
    for (size_t i = 0; i < 6; ++i)
        if (auto* check = dynamic_cast<wxCheckBox*>(GetDlgItem(kCheckIds[i]))) {
            check->SetValue(checks[i] != 0);
            // With a hotspot selected but another being drawn, the box stays off: both conditions
            // must hold.
            check->Enable(selected && !drawing);
        }
    for (int id : std::initializer_list<int>{IDC_HOTSPOT_DELETE, IDC_HOTSPOT_FUNCTION})
        if (wxWindow* control = GetDlgItem(id))
            control->Enable(selected && !drawing);
    // OK and Cancel go off as well, so neither button can close the dialog in the middle of a
    // drawing.
    for (int id : std::initializer_list<int>{IDOK, IDCANCEL, IDC_HOTSPOT_HELP, IDC_HOTSPOT_ADD_REGION,
                                             IDC_HOTSPOT_ADD_RECTANGLE})
        if (wxWindow* control = GetDlgItem(id))
            control->Enable(!drawing);
}
