// What the "Background" dialog (232) holds and does, apart from its window: the type, colour and
// direction choices, the solid colour with its "Select", the picture with its "Browse" and
// options, and the enabling rules of each type. The wx dialog (ui/BackgroundDlg.h) is a thin
// view over it; CPage::EditBackground and CGradientWnd::EditBackground reach it through the
// course model's background dialog seam.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "course/PageDialogs.h"
#include "platform/WinTypes.h"

namespace platform {
class Window;
}

constexpr UINT IDD_BACKGROUND = 232;
enum : int {
    IDC_BACKGROUND_RED = 1049, // the seven colours follow in order
    IDC_BACKGROUND_TOP_TO_BOTTOM = 1059, // the four directions follow
    IDC_BACKGROUND_GRADIENT = 1064,
    IDC_BACKGROUND_SOLID = 1063,
    IDC_BACKGROUND_IMAGE = 1065,
    IDC_BACKGROUND_PATH = 1043,
    IDC_BACKGROUND_SELECT = 1066,
    IDC_BACKGROUND_BROWSE = 1067,
    IDC_BACKGROUND_SAMPLE = 1068,
    IDC_BACKGROUND_TYPE_GROUP = 1132,
    IDC_BACKGROUND_COLOUR_GROUP = 1133,
    IDC_BACKGROUND_DIRECTION_GROUP = 1134,
    IDC_BACKGROUND_IMAGE_GROUP = 2355,
    IDC_BACKGROUND_DELETE = 112,
};

class BackgroundDialogModel {
public:
    struct Enabling {
        bool colours = true;
        bool directions = true;
        bool select = false;
        bool pictureGroup = false;
        bool pathField = false; // the path comes from "Browse" only
        bool ok = true;
    };

    // Opening: the values from the data; an index outside its group opens as the group's default
    // ("Blue", "Top to Bottom", "Gradient Color").
    explicit BackgroundDialogModel(const BackgroundDialogData& data);

    static std::vector<std::string> ColourNames();
    static std::vector<std::string> DirectionNames();
    static std::vector<std::string> TypeNames();

    // The rules of a type button (also applied at opening); the type becomes the given one.
    Enabling ApplyType(int type);
    Enabling GetEnabling() const { return m_enabling; }
    // Whether the colour sample shows (the solid type).
    bool ShowsSample() const { return m_nType == kBackgroundColourMode; }

    // "Select": the colour chooser (initial colour black); on OK the colour becomes the solid
    // colour. False when cancelled: colour and sample stay.
    using ColourChooser = std::function<std::optional<COLORREF>(COLORREF initial)>;
    bool Select(const ColourChooser& chooser);
    // "Browse": the picture chooser for the path and the eight options; OK stays off while the
    // path is empty.
    bool Browse(platform::Window* parent);
    // "&Delete" (never shown in this edition): asks for the background to go and closes with OK.
    void Delete() { m_bDeleteRequested = TRUE; }
    // OK: the dialog's answer.
    BackgroundDialogData Result() const;

    int m_nColour = 2;
    int m_nDirection = 1;
    int m_nType = kBackgroundGradientMode;
    std::string m_strPath;
    BOOL m_bDeleteRequested = FALSE;
    BOOL m_bSolid = FALSE;
    COLORREF m_crSolid = RGB(200, 200, 200);
    PictureOptions m_options = kDefaultPictureOptions;

private:
    Enabling m_enabling;
};
