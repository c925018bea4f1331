/*
 * Shows a modal dialog for editing background settings and hands the result back to the caller.
 * The dialog edits its own m_model, built from the caller's data, and UpdateData moves values
 * between that model and the controls. The model decides which controls are usable for a
 * background type, and ApplyRules carries that decision over to the windows.
 * InstallBackgroundDialog registers the entry point, which writes the caller's data after the
 * dialog ends with IDOK.
 */
#include "objects/image/ui/BackgroundDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/ui/AppControls.h"
#include "storage/ui/WindowFunctionsWx.h"

namespace {

// Template units, like the positions in CreateControls. The Direction group ends at 207 + 97 = 304
// and the bottom buttons at 117 + 14 = 131, leaving a margin of 7 on both sides.
constexpr int kWidth = 311;
constexpr int kHeight = 138;
// The type buttons in the order of the type index.
constexpr int kTypeIds[3] = {IDC_BACKGROUND_GRADIENT, IDC_BACKGROUND_SOLID, IDC_BACKGROUND_IMAGE};

} // namespace

// Keeps no colour of its own: painting reads the dialog's model, so a model change shows up only
// after a Refresh.
class CBackgroundDlg::ColourSample : public wxWindow {
public:
    ColourSample(CBackgroundDlg* dialog, const wxPoint& pos, const wxSize& size)
        : wxWindow(dialog, WxControlId(IDC_BACKGROUND_SAMPLE), pos, size, wxBORDER_SIMPLE), m_dialog(dialog)
    {
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            // Must be created even when nothing is drawn, because on Windows an unvalidated paint
            // region keeps producing paint events.
            wxPaintDC dc(this);
            if (!m_dialog->m_model.ShowsSample())
                return;
            const wxSize client = GetClientSize();
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(WxColour(m_dialog->m_model.m_crSolid)));
            // Inset by one pixel on every side: a client width of 40 gives a rectangle 38 wide
            // starting at 1.
            dc.DrawRectangle(1, 1, client.x - 2, client.y - 2);
        });
    }

private:
    CBackgroundDlg* m_dialog;
};

CBackgroundDlg::CBackgroundDlg(wxWindow* parent, const BackgroundDialogData& data)
    : CAppDialog(IDD_BACKGROUND, parent), m_model(data)
{
    // Held as a callable so the model can ask for a colour without knowing the picker. An empty
    // optional means no colour was chosen.
    m_chooseColour = [](COLORREF initial) -> std::optional<COLORREF> {
        COLORREF colour = initial;
        if (!ChooseColorWithCustom(&colour, TRUE))
            return std::nullopt;
        return colour;
    };
}

CBackgroundDlg::~CBackgroundDlg() = default;

void CBackgroundDlg::CreateControls()
{
    SetTitle(L"Background");
    SetTemplateSize(kWidth, kHeight);
    auto t = Template();
    new CAppButton(this, IDC_BACKGROUND_TYPE_GROUP, "Background Type", t.Units(7, 4), t.UnitsSize(82, 50));
    const std::vector<std::string> types = BackgroundDialogModel::TypeNames();
    for (int i = 0; i < 3; ++i)
        t.Radio(kTypeIds[i], types[static_cast<size_t>(i)], 14, 16 + i * 12, 70, 10, i == 0);
    new CAppButton(this, IDC_BACKGROUND_COLOUR_GROUP, "Starting Color", t.Units(96, 4), t.UnitsSize(104, 104));
    const std::vector<std::string> colours = BackgroundDialogModel::ColourNames();
    // Ids are computed by offset, so the seven colour ids must stay consecutive and in the order
    // of ColourNames. The last row starts at 16 + 6 * 12 = 88.
    for (int i = 0; i < 7; ++i)
        t.Radio(IDC_BACKGROUND_RED + i, colours[static_cast<size_t>(i)], 103, 16 + i * 12, 50, 10, i == 0);
    t.Button(IDC_BACKGROUND_SELECT, "Select", 155, 16, 38, 14);
    // The parent window destroys its children, so this pointer must not be deleted here.
    m_pSample = new ColourSample(this, t.Units(155, 36), t.UnitsSize(38, 30));
    KeepControlId(m_pSample, IDC_BACKGROUND_SAMPLE);
    new CAppButton(this, IDC_BACKGROUND_DIRECTION_GROUP, "Direction", t.Units(207, 4), t.UnitsSize(97, 62));
    const std::vector<std::string> directions = BackgroundDialogModel::DirectionNames();
    for (int i = 0; i < 4; ++i)
        t.Radio(IDC_BACKGROUND_TOP_TO_BOTTOM + i, directions[static_cast<size_t>(i)], 214, 16 + i * 12, 84, 10,
                i == 0);
    new CAppButton(this, IDC_BACKGROUND_IMAGE_GROUP, "Image", t.Units(7, 60), t.UnitsSize(82, 48));
    t.Edit(IDC_BACKGROUND_PATH, 14, 72, 68, 12, wxTE_READONLY);
    t.Button(IDC_BACKGROUND_BROWSE, "Browse", 14, 88, 50, 14);
    wxButton* ok = t.Button(IDOK, "O&K", 207, 117, 47, 14);
    ok->SetDefault();
    t.Button(IDCANCEL, "&Cancel", 257, 117, 47, 14);
    wxButton* remove = t.Button(IDC_BACKGROUND_DELETE, "&Delete", 7, 117, 47, 14);
    // Hidden and off in this edition.
    remove->Hide();
    remove->Disable();

    // Binding comes last because GetDlgItem has to find controls that already exist.
    for (int id : kTypeIds)
        GetDlgItem(id)->Bind(wxEVT_RADIOBUTTON, &CBackgroundDlg::OnTypeClicked, this);
    GetDlgItem(IDC_BACKGROUND_SELECT)->Bind(wxEVT_BUTTON, &CBackgroundDlg::OnSelect, this);
    GetDlgItem(IDC_BACKGROUND_BROWSE)->Bind(wxEVT_BUTTON, &CBackgroundDlg::OnBrowse, this);
    remove->Bind(wxEVT_BUTTON, &CBackgroundDlg::OnDelete, this);
}

// Runs for both directions: UpdateData(TRUE) reads controls into the model, UpdateData(FALSE)
// writes the model out. Radio groups are identified by their first button and exchanged as an
// index.
void CBackgroundDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Radio(dx, IDC_BACKGROUND_RED, m_model.m_nColour);
    DDX_Radio(dx, IDC_BACKGROUND_TOP_TO_BOTTOM, m_model.m_nDirection);
    DDX_Radio(dx, IDC_BACKGROUND_GRADIENT, m_model.m_nType);
    DDX_Text(dx, IDC_BACKGROUND_PATH, m_model.m_strPath);
}

BOOL CBackgroundDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    UpdateData(FALSE);
    ApplyRules(m_model.m_nType);
    return TRUE;
}

void CBackgroundDlg::ApplyRules(int type)
{
    // The model takes the type and returns the flags, so the rules stay there and this method just
    // applies them.
    const BackgroundDialogModel::Enabling e = m_model.ApplyType(type);
    for (int i = 0; i < 7; ++i)
        GetDlgItem(IDC_BACKGROUND_RED + i)->Enable(e.colours);
    for (int i = 0; i < 4; ++i)
        GetDlgItem(IDC_BACKGROUND_TOP_TO_BOTTOM + i)->Enable(e.directions);
    GetDlgItem(IDC_BACKGROUND_SELECT)->Enable(e.select);
    GetDlgItem(IDC_BACKGROUND_IMAGE_GROUP)->Enable(e.pictureGroup);
    GetDlgItem(IDC_BACKGROUND_BROWSE)->Enable(e.pictureGroup);
    GetDlgItem(IDC_BACKGROUND_PATH)->Enable(e.pathField);
    GetDlgItem(IDOK)->Enable(e.ok);
    m_pSample->Refresh();
}

void CBackgroundDlg::OnTypeClicked(wxCommandEvent& event)
{
    // The picture rules read the other values from the controls first.
    UpdateData(TRUE);
    // The clicked button overrides the exchanged index; a click on IDC_BACKGROUND_IMAGE gives 2,
    // its position in kTypeIds.
    int type = m_model.m_nType;
    const int clicked = ControlIdOf(static_cast<wxWindow*>(event.GetEventObject()));
    for (int i = 0; i < 3; ++i)
        if (kTypeIds[i] == clicked)
            type = i;
    ApplyRules(type);
}

void CBackgroundDlg::OnSelect(wxCommandEvent&)
{
    if (m_model.Select(m_chooseColour))
        m_pSample->Refresh();
}

void CBackgroundDlg::OnBrowse(wxCommandEvent&)
{
    // Saves the current radio choices first; otherwise the UpdateData(FALSE) below would put back
    // older model values.
    UpdateData(TRUE);
    m_model.Browse(nullptr);
    UpdateData(FALSE);
    GetDlgItem(IDOK)->Enable(m_model.GetEnabling().ok);
}

void CBackgroundDlg::OnDelete(wxCommandEvent&)
{
    m_model.Delete();
    // Ending with IDOK makes the installed handler copy the model back, just as the OK button
    // does.
    EndDialog(IDOK);
}

void InstallBackgroundDialog()
{
    SetBackgroundDialog([](BackgroundDialogData& data, platform::Window*) {
        // The dialog gets data as a const reference, so any result other than IDOK leaves the
        // caller's values untouched and returns 0.
        CBackgroundDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, data);
        if (dialog.DoModal() != IDOK)
            return 0;
        data = dialog.GetResult();
        return 1;
    });
}
