/*
 * Lets the user choose a gradient, a solid colour or an image as background and enables only the
 * controls that belong to the chosen kind. DoDataExchange moves the radio choices, held as
 * zero-based indexes, and the image path between members and controls. The free colour stays
 * outside that exchange: it lives in m_color and is shown by PaintSwatch. The custom colours go
 * through the profile, so they outlast the dialog.
 */
#include "app/ui/EditBackgroundDlg.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

#include "app/ui/AppControls.h"
#include "platform/Choosers.h"
#include "storage/ProfileSetting.h"
#include "storage/ShellExecute.h"
#include "storage/ui/WindowFunctionsWx.h"

// The entries run from CustomColor0 to CustomColor15, with white as the default passed for one
// that is missing.
std::array<COLORREF, 16> CEditBackgroundDlg::ReadCustomColors()
{
    std::array<COLORREF, 16> colors{};
    for (unsigned i = 0; i < colors.size(); ++i)
        colors[i] = static_cast<COLORREF>(
            GetProfileInt("Settings", "CustomColor" + std::to_string(i), static_cast<int>(RGB(255, 255, 255))));
    return colors;
}

void CEditBackgroundDlg::WriteCustomColors(const std::array<COLORREF, 16>& colors)
{
    for (unsigned i = 0; i < colors.size(); ++i)
        WriteProfileInt("Settings", "CustomColor" + std::to_string(i), static_cast<int>(colors[i]));
}

void CEditBackgroundDlg::CreateControls()
{
    SetTitle(L"Edit Background");
    SetTemplateSize(260, 176);
    auto t = Template();
    t.Group(-1, "Background Type", 7, 7, 80, 58);
    t.Radio(IDC_GRADIENT, "Gradient Color", 13, 19, 70, 10, true);
    t.Radio(IDC_SOLID, "Solid Color", 13, 33, 70, 10, false);
    t.Radio(IDC_IMAGE, "Image", 13, 47, 70, 10, false);
    t.Group(-1, "Starting Color", 93, 7, 76, 108);
    const char* colours[] = {"Red", "Green", "Blue", "Yellow", "Purple", "Cyan", "Gray"};
    // The first radio takes the id that DDX_Radio is given, and the others skip ahead: Red is
    // 2350, Green 2361, Gray 2366. Plain consecutive ids would run into 2351 to 2354, which other
    // controls here use.
    for (int i = 0; i < 7; ++i)
        t.Radio(IDC_RED + (i == 0 ? 0 : 10 + i), colours[i], 99, 19 + 13 * i, 64, 10, i == 0);
    t.Group(-1, "Direction", 175, 7, 78, 66);
    const char* directions[] = {"Top to Bottom", "Bottom to Top", "Left to Right", "Right to Left"};
    // The same scheme with an offset of 20 gives 2351, then 2372 to 2374, clear of the colour ids.
    for (int i = 0; i < 4; ++i)
        t.Radio(IDC_TOP_TO_BOTTOM + (i == 0 ? 0 : 20 + i), directions[i], 181, 19 + 13 * i, 68, 10, i == 0);
    t.Button(IDC_SELECT_COLOR, "Select Color", 7, 72, 60, 14);
    auto* swatch = new wxPanel(this, WxControlId(IDC_SWATCH), t.Units(72, 72), t.UnitsSize(15, 14), wxBORDER_SUNKEN);
    KeepControlId(swatch, IDC_SWATCH);
    t.Button(IDC_SELECT_IMAGE, "Select Image", 7, 122, 60, 14);
    t.Edit(IDC_IMAGE_PATH, 7, 140, 246, 12);
    t.Button(IDOK, "OK", 145, 158, 50, 14);
    t.Button(IDCANCEL, "Cancel", 203, 158, 50, 14);
    for (int id : {IDC_GRADIENT, IDC_SOLID, IDC_IMAGE})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnTypeChanged(); }, WxControlId(id));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectColor(); }, WxControlId(IDC_SELECT_COLOR));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectImage(); }, WxControlId(IDC_SELECT_IMAGE));
}

void CEditBackgroundDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    // An index counts from the first radio of its set: type 0 is the gradient, starting colour 2
    // is Blue, direction 1 is Bottom to Top.
    DDX_Radio(dx, IDC_GRADIENT, m_nBackgroundType);
    DDX_Radio(dx, IDC_RED, m_nStartingColor);
    DDX_Radio(dx, IDC_TOP_TO_BOTTOM, m_nDirection);
    DDX_Text(dx, IDC_IMAGE_PATH, m_strImagePath);
}

BOOL CEditBackgroundDlg::OnInitDialog()
{
    // The members must be in the controls before OnTypeChanged reads them back, or the state the
    // controls were created with would replace defaults such as starting colour 2.
    UpdateData(FALSE);
    CAppDialog::OnInitDialog();
    OnTypeChanged();
    UpdateData(FALSE);
    return TRUE;
}

void CEditBackgroundDlg::OnTypeChanged()
{
    // The radio event carries no index, so the choice is read from the controls first. A value
    // other than 0, 1 or 2 would leave all three sets disabled.
    UpdateData(TRUE);
    const bool gradient = m_nBackgroundType == 0, solid = m_nBackgroundType == 1, image = m_nBackgroundType == 2;
    EnableWindowGroup(GetDlgItem(IDC_RED), gradient);
    EnableWindowGroup(GetDlgItem(IDC_TOP_TO_BOTTOM), gradient);
    for (int id : {IDC_SELECT_COLOR, IDC_SWATCH})
        if (wxWindow* control = GetDlgItem(id))
            control->Enable(solid);
    for (int id : {IDC_SELECT_IMAGE, IDC_IMAGE_PATH})
        if (wxWindow* control = GetDlgItem(id))
            control->Enable(image);
    PaintSwatch();
    Refresh();
}

void CEditBackgroundDlg::PaintSwatch()
{
    if (wxWindow* swatch = GetDlgItem(IDC_SWATCH)) {
        swatch->SetBackgroundColour(wxColour(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
        swatch->Refresh();
    }
}

void CEditBackgroundDlg::OnSelectColor()
{
    std::array<COLORREF, 16> custom = ReadCustomColors();
    COLORREF chosen = RGB(0, 0, 0);
    int result = IDCANCEL;
    // A set m_chooseColor stands in for the dialog and answers through the two pointers; its
    // result is judged like the dialog's.
    if (m_chooseColor) {
        result = m_chooseColor(&chosen, &custom);
    } else {
        CAppColorDialog dialog(RGB(0, 0, 0), 0, this, &custom);
        result = dialog.DoModal();
        chosen = dialog.GetColor();
        COLORREF picked = 0;
        // After OK, a colour handed over by TakePickedColor takes the place of the one from
        // GetColor.
        if (result == IDOK && dialog.TakePickedColor(picked))
            chosen = picked;
    }
    // Cancelling leaves the swatch, m_color and the stored custom colours as they were.
    if (result != IDOK)
        return;
    m_color = chosen;
    PaintSwatch();
    // All sixteen go back, the unchanged ones too.
    WriteCustomColors(custom);
}

void CEditBackgroundDlg::OnSelectImage()
{
    std::string path;
    int noFile = 0;
    // A cancelled browse or an empty path keeps the earlier image path.
    if (BrowseForMediaFile(1, path, &noFile, nullptr, this) != IDOK || path.empty())
        return;
    m_strImagePath = path;
    UpdateData(FALSE);
}

void CEditBackgroundDlg::OnOK()
{
    // If the exchange fails the dialog stays open; otherwise the members hold the final choices
    // before the base class closes it.
    if (!UpdateData(TRUE))
        return;
    CAppDialog::OnOK();
}
