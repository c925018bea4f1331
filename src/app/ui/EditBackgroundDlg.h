// "Edit Background" (429): a page background of one of three kinds (colour gradient, solid
// colour, image) with its starting colour, direction, free colour and image file. No command
// opens it; the page background in use is edited through the gradient window's own dialog.
#pragma once

#include <array>
#include <string>

#include "app/ui/AppDialog.h"

class wxPanel;

class CEditBackgroundDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 429;
    enum ControlId : int {
        IDC_SWATCH = 2286,
        IDC_SELECT_COLOR = 2348,
        IDC_GRADIENT = 2349,
        IDC_SOLID = 2353,
        IDC_IMAGE = 2354,
        IDC_RED = 2350,
        IDC_TOP_TO_BOTTOM = 2351,
        IDC_SELECT_IMAGE = 1067,
        IDC_IMAGE_PATH = 2352,
    };

    explicit CEditBackgroundDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}

    int m_nBackgroundType = 0;
    int m_nStartingColor = 2;
    int m_nDirection = 1;
    std::string m_strImagePath;
    COLORREF m_color = RGB(128, 128, 128);

    void OnTypeChanged();
    void OnSelectColor();
    void OnSelectImage();
    // The chooser of "Select Color": IDOK with the colour; tests replace it.
    std::function<int(COLORREF* color, std::array<COLORREF, 16>* custom)> m_chooseColor;

    static std::array<COLORREF, 16> ReadCustomColors();
    static void WriteCustomColors(const std::array<COLORREF, 16>& colors);

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void PaintSwatch();
};
