// What the "Marker Dialog" (187) and its two pages decide apart from their windows: the markers
// copied onto the preview image, a new marker placed where the user drew it ("End Define"), the
// records handed back on OK, the text page's font and colour choices with the "Markers"
// settings they write, and the font button's caption.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "objects/image/Marker.h"
#include "platform/WinTypes.h"

class CImage;
class CPmtFile;

// Control ids of template 187 and of the pages 194 (text) and 283 (shapes).
enum MarkerDialogControl : int {
    IDC_MARKER_ADD = 958,
    IDC_MARKER_SYMBOLS = 962,
    IDC_MARKER_HELP = 936,
    IDC_MARKER_TABS = 829,
    IDC_MARKER_TEST = 964,
    IDC_MARKER_END_DEFINE = 971,
    IDC_MARKER_TEXT = 670,
    IDC_MARKER_FONT = 960,
    IDC_MARKER_BACKGROUND = 961,
    IDC_MARKER_TRANSPARENT = 969,
    IDC_MARKER_BLINK = 970,
    IDC_MARKER_SHAPE_NONE = 968,
    IDC_MARKER_SHAPE_LINE = 967,
    IDC_MARKER_SHAPE_RECTANGLE = 966,
    IDC_MARKER_SHAPE_ELLIPSE = 965,
    IDC_MARKER_BITMAP_NONE = 1126,
    IDC_MARKER_BITMAP_UP = 1118, // then Down, Right, Left, UR, LR, LL, UL up to 1125
};
constexpr UINT kMarkerPreviewId = 5000;
constexpr UINT kMarkerWindowId = 8000;
constexpr RECT kMarkerPreviewRect{20, 20, 542, 355};

// The shape of each shape button, in the buttons' order (None, Line, Rectangle, Ellipse).
constexpr int kMarkerShapeButtons[4] = {IDC_MARKER_SHAPE_NONE, IDC_MARKER_SHAPE_LINE, IDC_MARKER_SHAPE_RECTANGLE,
                                        IDC_MARKER_SHAPE_ELLIPSE};

class MarkerDialogModel {
public:
    explicit MarkerDialogModel(CImage& preview) : m_preview(preview) {}

    // The preview: the whole picture scaled with its proportions; no menu, no palette.
    static void SetUpPreview(CImage& preview, CPmtFile* container, const std::string& fileName);

    // Copies the image's markers onto the preview, each with its frame shown; markers too small
    // to be seen are widened to 2-100 and message 51001 says so. TRUE when any was.
    BOOL Open(const std::vector<CMarker>* markers);
    // "&Add ": the preview draws a marker of the template's shape.
    void Add();
    // "End Define": a new marker where the user drew it.
    void EndDefine();
    // "O&K": every marker's picture rectangle and font scale from its place on the preview.
    std::vector<CMarker> TakeMarkers();

    // The text page's choices.
    void FontChosen(const LOGFONT& font, COLORREF colour, int pointSize);
    void BackgroundChosen(COLORREF colour);
    // "&Font"'s caption: face, "Bold ", "Italic ", and the size in points when it is known.
    static std::string FontButtonText(const CMarker& marker);
    // The colour dialog's 16 custom colours, kept in "Settings" as "CustomColor0" to 15.
    static std::array<COLORREF, 16> LoadCustomColours();
    static void SaveCustomColours(const std::array<COLORREF, 16>& colours);
    // "&Symbols": a character map from PATH, or a message that there is none.
    static void StartCharacterMap();

    // The text page's record, the template of every new marker, and the shapes page's bitmap
    // choice (-1: no button chosen).
    CMarker m_template;
    int m_nBitmapChoice = -1;

private:
    CImage& m_preview;
};
