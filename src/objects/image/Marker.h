// Markers: small annotations drawn over an image. A marker is a text in a chosen font on a filled
// or see-through rectangle, rounded rectangle or ellipse, or a line, optionally framed, blinking,
// or with an arrow or digit bitmap. The image keeps its markers in an array, stores each as a
// "MARKER" sub-chunk of its own chunk, and shows each in a child window of its own placed over the
// picture (CTextMarkerWindow); the array owns those windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/WinTypes.h"
#include "storage/FontSpec.h"

class CDataChunk;
class CFile;
class CTextMarkerWindow;

// Variables of the "MARKER" sub-chunk and of the image chunk's marker list.
enum MarkerChunkKey : int {
    MARKER_KEY_LEFT = 0,
    MARKER_KEY_TOP = 1,
    MARKER_KEY_RIGHT = 2,
    MARKER_KEY_BOTTOM = 3,
    MARKER_KEY_COUNT = 19001, // DC_TM_COUNT: the last index, -1 for none
    MARKER_KEY_TRANSPARENT = 19002,
    MARKER_KEY_BLINK = 19003,
    MARKER_KEY_BORDER = 19004,
    MARKER_KEY_BACKGROUND = 19005,
    MARKER_KEY_TEXT_COLOR = 19006,
    MARKER_KEY_DIRECTION = 19007,
    MARKER_KEY_SHAPE = 19008,
    MARKER_KEY_POINT_SIZE = 19009,
    MARKER_KEY_TEXT = 19010,
    MARKER_KEY_FONT = 19011,
    MARKER_KEY_BITMAP = 19012,
    MARKER_KEY_FONT_SCALE = 19013,
    MARKER_KEY_FIRST = 19200, // the sub-chunk of marker i is 19200 + i
};

enum MarkerShape : int {
    MARKER_SHAPE_NONE = 0,
    MARKER_SHAPE_LINE = 1,
    MARKER_SHAPE_RECTANGLE = 2,
    MARKER_SHAPE_ELLIPSE = 3,
};

// Line directions, clockwise from up: the drag from press to release.
enum MarkerDirection : int {
    MARKER_UP = 0,
    MARKER_UP_RIGHT = 1,
    MARKER_RIGHT = 2,
    MARKER_DOWN_RIGHT = 3,
    MARKER_DOWN = 4,
    MARKER_DOWN_LEFT = 5,
    MARKER_LEFT = 6,
    MARKER_UP_LEFT = 7,
};

// Bitmaps 1-8 are arrows (N, S, E, W, NE, SE, SW, NW), 9-18 the digits 0-9.
constexpr int kMarkerBitmapCount = 18;
// The code of a bitmap's resource names ("N", "SE", "7"); "" outside 1-18.
std::string MarkerBitmapCode(int bitmap);
// The resource type of the marker bitmaps: each a whole .BMP file, 32 x 32.
constexpr const char* kMarkerBitmapResourceType = "BITMAP";

// The "Markers" settings every new marker starts from.
constexpr const char* kMarkerSettingsSection = "Markers";

class CMarker {
public:
    // The defaults: border, background and font from the "Markers" settings.
    CMarker();
    virtual ~CMarker() = default;
    CMarker(const CMarker&) = default;
    CMarker& operator=(const CMarker&) = default;

    // 1: the record into the chunk (named "MARKER"); 0: from it. A missing number leaves its
    // field, a missing text reads as empty.
    void ExchangeChunk(int direction, CDataChunk& chunk);

    RECT m_rect{}; // picture pixels
    std::string m_strText;
    int m_nShape = MARKER_SHAPE_NONE;
    int m_nDirection = MARKER_UP;
    int m_bBlink = 0;
    int m_bTransparent = 0;
    int m_bBorder = 0;
    COLORREF m_crBackground = RGB(192, 192, 192);
    COLORREF m_crText = 0;
    CFontSpec m_font;
    int m_nPointSize = -1; // tenths of a point; -1 not chosen
    int m_nBitmap = 0;
    CTextMarkerWindow* m_pWindow = nullptr; // not stored; the marker array owns it
    RECT m_rcWindow{};                      // in the image window's client coordinates
    double m_dFontScale = 0;                // 0: the font keeps its own height
};

// The markers of one image, with the windows that show them and the array's blink phase.
class CMarkerArray {
public:
    CMarkerArray() = default;
    // Destroys every marker window still present.
    ~CMarkerArray();
    CMarkerArray(const CMarkerArray&) = delete;
    CMarkerArray& operator=(const CMarkerArray&) = delete;

    int GetSize() const { return static_cast<int>(m_markers.size()); }
    CMarker& operator[](int index) { return m_markers[static_cast<size_t>(index)]; }
    const CMarker& operator[](int index) const { return m_markers[static_cast<size_t>(index)]; }
    // Appends a record; the window (none for a record without one) becomes the array's.
    int Add(const CMarker& marker, std::unique_ptr<CTextMarkerWindow> window = nullptr);
    // Replaces the record at the index, and its window with the one given.
    void SetAt(int index, const CMarker& marker, std::unique_ptr<CTextMarkerWindow> window);
    // Removes a record and destroys its window.
    void RemoveAt(int index);
    void RemoveAll();

    // Shows every window; hides those of blinking markers; hides all.
    void ShowAll();
    void HideBlinking();
    void HideAll();

    // The blink phase: 1 shows every marker at the next blink tick, 0 hides the blinking ones.
    int m_nBlinkPhase = 1;

private:
    std::vector<CMarker> m_markers;
    std::vector<std::unique_ptr<CTextMarkerWindow>> m_windows;
};

// Writes the markers into the image chunk (19001 and the sub-chunks 19200 + i) and removes the
// sub-chunks of an earlier, longer list.
void WriteMarkers(const CMarkerArray& markers, CDataChunk& chunk);
// Reads the records of the image chunk's markers (defaults first, then each sub-chunk that is
// present), and removes the sub-chunks past the last index.
std::vector<CMarker> ReadMarkers(CDataChunk& chunk);

// The window that shows one marker over the image: a static control of the marker's text that
// paints the marker's shape, text and bitmap.
class CTextMarkerWindow : public platform::Window {
public:
    // The copy of its record, and the array of the image it belongs to (not owned).
    CTextMarkerWindow(const CMarker& marker, CMarkerArray* owner);
    ~CTextMarkerWindow() override;

    // The style gains WS_CHILD, WS_VISIBLE, SS_NOTIFY, and WS_BORDER when the marker is framed.
    virtual BOOL Create(const std::string& text, DWORD style, const RECT& rect, platform::Window* parent, UINT id);
    // Records the rectangle as the marker's window rectangle and moves there.
    virtual void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    virtual void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);

    CMarker& GetMarker() { return m_marker; }
    const CMarker& GetMarker() const { return m_marker; }
    CMarkerArray* GetOwnerArray() const { return m_pOwner; }

    // The picture rectangle's height the window stands for, for the font scale.
    LOGFONT ScaledFont() const;

    BOOL m_bShowTracker = FALSE;

protected:
    void OnPaint(platform::Canvas& canvas) override;

private:
    CMarker m_marker;
    CMarkerArray* m_pOwner;
};

// Draws one marker into its client rectangle, as its window paints it.
void PaintMarker(platform::Canvas& canvas, const CMarker& marker, const RECT& client, const LOGFONT& font,
                 BOOL showTracker);

// The marker bitmap of a resource, stretched over the rectangle through its mask: the mask with
// DSTINVERT, the mask again with NOTSRCERASE, then the picture with SRCPAINT. FALSE when either
// resource is missing or cannot be read.
BOOL DrawMarkerBitmap(platform::Canvas& canvas, int bitmap, const RECT& rect);

// The markers as dynamic HTML for an exported page: positioned DIVs with their shape, text and
// bitmap, named "MRK1..." after the image.
void WriteMarkersHtml(CFile* file, const CMarkerArray& markers, const std::string& imageName, int zIndex);
