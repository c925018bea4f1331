// CImage: the window that shows one picture. The page's images ("IMAGE" chunks) and its
// background picture ("BKGIMG") are image windows on the view; so are the previews of the hotspot
// and marker dialogs and the window of the "Display an image" action.
//
// An image holds at most one picture at a time: a decoded picture (the raster and vector
// decoders behind CImagePicture, chosen by the file's extension) or a movie (CAviWindow). It
// paints through one off-screen canvas and its transition, scales, centres or tiles the picture,
// steps GIF animations on its frame timer (2), blinks its markers and ticks its action on its
// 500 ms timer (3, by posting command 6000 to itself), runs the actions of its hotspots when they
// are clicked, lets the dialogs draw new hotspots and markers over it, and keeps all of its
// settings in its "IMAGE" chunk.
//
// The authoring side (the context menu, tracking, tooltips on hover, grid and tracker frame) is
// present and switched off by the edition flag.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "course/Action.h"
#include "course/HostedObject.h"
#include "course/HotspotArray.h"
#include "course/PageObject.h"
#include "course/PageTransition.h"
#include "course/PointArray.h"
#include "course/TrackedObject.h"
#include "objects/image/ImagePicture.h"
#include "objects/image/Marker.h"
#include "platform/Window.h"
#include "storage/DataChunk.h"

class CAviWindow;
class CourseView;
class CPageView;
class CPmtFile;
namespace platform {
class Canvas;
}

// Commands of the image window.
enum ImageCommand : UINT {
    ID_IMAGE_HOTSPOTS = 32797,
    ID_IMAGE_EDIT_EFFECTS = 32798,
    ID_IMAGE_SELECT = 32799,
    ID_IMAGE_DELETE = 32800,
    ID_IMAGE_MARKERS = 32801,
    ID_IMAGE_AUTO_RESIZE = 32802,
    ID_IMAGE_TECH_SUPPORT = 32915,
    ID_IMAGE_MEDIA_END = 953,
    ID_IMAGE_TICK = 6000,
    // Sent or posted to the parent when a drawn hotspot or marker is finished.
    ID_END_HOTSPOT_DEFINE = 937,
    ID_END_MARKER_DEFINE = 971,
    // The view's commands the authoring menu passes on.
    ID_VIEW_SELECT_BACKGROUND = 34172,
    ID_VIEW_DELETE_SELECTED = 34157,
    ID_VIEW_PASTE_OBJECT = 34149,
    ID_VIEW_PASTE_GLOBALLY = 34155,
    ID_VIEW_EXACT_POSITION = 34142,
    ID_IMAGE_TRANSITION = 32803,
    ID_IMAGE_CUT = 57635,
    ID_IMAGE_COPY = 57634,
};

// Timers of the image window (the effect engine uses 998 and 999 on the same window).
constexpr UINT_PTR kImageFrameTimer = 2;
constexpr UINT_PTR kImageTickTimer = 3;
constexpr UINT kImageTickMs = 500;

// Variables of the "IMAGE" chunk (markers, transition and effect have their own).
enum ImageChunkKey : int {
    IMAGE_KEY_X = 0,
    IMAGE_KEY_Y = 1,
    IMAGE_KEY_WIDTH = 2,
    IMAGE_KEY_HEIGHT = 3,
    IMAGE_KEY_WINDOW_STATE = 4,
    IMAGE_KEY_FILE = 25,
    IMAGE_KEY_BORDER = 10002,
    IMAGE_KEY_STRETCH_MODE = 10003,
    IMAGE_KEY_SCALE = 10004,
    IMAGE_KEY_CENTER = 10005,
    IMAGE_KEY_ASPECT = 10006,
    IMAGE_KEY_TILE = 10007,
    IMAGE_KEY_AUTOPLAY = 10008,
    IMAGE_KEY_AUTORESIZE = 10009,
    IMAGE_KEY_LOOP = 10010,
    IMAGE_KEY_ANIMATE = 10014,
    IMAGE_KEY_HOTSPOTS = 10100,
};
constexpr int kImageChunkId = 10000;

// The data word of WM_COPYDATA (its lParam points at it).
struct CopyDataStruct {
    UINT_PTR dwData = 0;
    DWORD cbData = 0;
    const void* lpData = nullptr;
};

// Where a picture is drawn in a window and which of its pixels are shown: the rectangle filled
// black first (empty for none), the picture's destination and source, and the origin and size the
// image records as drawn. Tiles are laid separately.
struct PicturePlacement {
    RECT blackFill{};
    RECT destination{};
    RECT source{};     // x, y from the picture's bottom row (the DIB's own counting), width, height
    POINT drawnOrigin{};
    SIZE drawnSize{};
    int stretchMode = 0; // 0: leave the canvas's mode
    bool tiled = false;
};

// The display settings that decide a placement.
struct PictureLayout {
    int border = 0;
    int lineArt = 0;
    BOOL scale = FALSE;
    BOOL centre = FALSE;
    BOOL keepAspect = FALSE;
    BOOL tile = FALSE;
    friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// Where a picture of width x height goes in the target rectangle (x0, y0, x1, y1). Tiles cover
// the part of the target inside the border, from the first tile that reaches into it.
PicturePlacement PlacePicture(int width, int height, const RECT& target, const PictureLayout& layout);
// The same for a drawing of which only `seen` can show: tiles cover only the part of it inside
// the border, from the first tile that reaches into it to the last, each where it is in the
// whole; what is placed otherwise is as above.
PicturePlacement PlacePicture(int width, int height, const RECT& target, const PictureLayout& layout,
                              const RECT& seen);
// The border of a stored layout as the drawing takes it: within a page's side either way.
int HoldBorder(int border);

class CImage;

// The dialogs of the image's authoring commands; the dialog layer installs them. Without them
// the commands are cancelled.
struct ImageDialogs {
    // The marker dialog over the picture and the image's markers: the preview's markers on OK.
    std::function<std::optional<std::vector<CMarker>>(CImage& image)> markers;
    // The hotspot dialog over the picture and the image's hotspots: TRUE on OK with the dialog's
    // hotspots copied into `result`.
    std::function<BOOL(CImage& image, CHotspotArray& result)> hotspots;
};
ImageDialogs SetImageDialogs(ImageDialogs dialogs);

class CImage : public platform::Window, public CPageObject, public CTrackedObject {
public:
    explicit CImage(platform::Window* parent = nullptr);
    ~CImage() override;

    // ---- the window
    // Keeps the id, parent and rectangle, makes the window (both scroll ranges 0-100 with the
    // scroll-bar flag) and binds the effect, the tracker record and the tooltip to it.
    BOOL Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id);
    // Shows or hides the window when the effect lets it show at once; else the effect shows it.
    BOOL ShowImage(int command);
    // Ends the window; the object and its picture stay for a later Create.
    void DestroyImageWindow();
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    void SetModified();

    // ---- the picture
    // Erases at the next paint and loads (reset 1); the entry of pages, previews and dialogs.
    BOOL LoadPicture(const std::string& path);
    // LoadPicture of the own file name, then the markers' windows again, laid out.
    BOOL ReloadPicture();
    // Loads by the upper-cased extension's first four characters; TRUE on success. A decoder of
    // the kind already held refuses the load; the same GIF name steps its frames.
    BOOL LoadFile(const std::string& path, BOOL reset);
    // A bitmap of the program's "MYBITMAP" resources as the picture.
    BOOL LoadResourcePicture(const std::string& name);
    void FreePicture() override;
    // Steps an animated GIF one frame forward or back (force: even when its loops are used up).
    void RestartAnimation(BOOL force, BOOL forward);
    // A copy of the other image's DIB becomes this image's picture; FALSE when it has none.
    BOOL CopyPictureFrom(CImage& other);
    const uint8_t* GetDib();
    DWORD GetDibSize();
    int HasPicture();
    RECT GetPictureRect() override;
    std::string GetFileName() const override { return m_strFileName; }
    // The picture to change: what the window expanded of it is dropped.
    CImagePicture& GetPicture()
    {
        PictureChanged();
        return m_picture;
    }
    CAviWindow* GetMovie() const { return m_pAvi.get(); }

    // ---- drawing
    // Paints the whole image into the canvas at its origin (the paint and printing use it).
    void Draw(platform::Canvas& dc) override;
    // Draws the picture's DIB into the rectangle; FALSE without one.
    BOOL DrawPicture(platform::Canvas& dc, int x0, int y0, int x1, int y1);
    BOOL DrawDib(platform::Canvas& dc, std::span<const uint8_t> dib, const uint8_t* bits, size_t bitsSize, int x0,
                 int y0, int x1, int y1);

    // ---- palettes (the screen has none: bookkeeping only)
    HPALETTE GetPalette(platform::Canvas* dc, BOOL rebuild);
    int RealizePalette(platform::Canvas& dc, int mode, int slot);
    void RealizePalette(platform::Canvas& canvas) override { RealizePalette(canvas, 2, 0); }
    void RestorePalette(platform::Canvas& dc, int slot);
    void OnPaletteChanged(platform::Window* window);
    BOOL OnQueryNewPalette();

    // ---- state and editing
    void UpdateDataChunk(int direction) override;
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void SetToolTipText(const std::string& text, BOOL activate);
    void SetTrackerFrame(BOOL flag, int style);
    void EditTransition();
    void OnEditEffects() {}
    // Lets the user choose another picture (the media chooser for pictures or videos).
    void OnSelect();

    // ---- movie controls (FALSE without a movie)
    BOOL PlayMovie();
    BOOL PauseMovie();
    BOOL SeekMovieToStart();
    BOOL StepMovieForward();
    BOOL StepMovieBack();
    BOOL MovieNoOp();
    // Pause, seek to start and step forward in turn; TRUE.
    BOOL RewindMovie();

    // ---- the hotspots' scripts in an exported page, under the image's HTML name
    void WriteHotspotHtmlActions(CFile* file, const std::string& name, const std::string& text) const;
    void WriteHotspotHtmlClickHandlers(CFile* file, const std::string& name, int value) const;
    void WriteHotspotHtmlElements(CFile* file) const;

    // ---- region capture, mapping and hotspots
    void BeginHotspotCapture(UINT command);
    void BeginMarkerCapture(UINT command, int kind);
    BOOL IsCapturing() const { return m_bHotspotCapture || m_bMarkerCapture; }
    // Both follow where the paint puts the picture, border, scaling, centring and tiles included.
    POINT WindowToPicture(POINT point) const;
    POINT PictureToWindow(POINT point) const;
    RECT PictureRectToWindow(const RECT& rect) const;
    RECT WindowRectToPicture(const RECT& rect) const;
    // The first hotspot (index order) holding the picture point; -1 for none.
    int HitTestHotspots(POINT picturePoint) const;
    // Runs the hotspot under a window point whose flags equal the click's; TRUE when one ran.
    BOOL RunHotspotAt(POINT windowPoint, UINT flags);
    CHotspotArray& GetHotspotArray() { return m_hotspots; }

    // ---- markers
    // Makes a window for every marker of the records (mapped to this window, disabled), and
    // appends them (append 1) or replaces the records at the same index (0).
    void CreateMarkerWindows(const std::vector<CMarker>& markers, BOOL append);
    void LayoutMarkers();
    void DeleteMarkerWindows();
    CMarkerArray& GetMarkers() { return m_markers; }
    // The records of the markers, as a dialog copies them.
    std::vector<CMarker> CopyMarkers() const;

    // ---- commands
    void OnDeleteImage();
    void OnMarkers();
    void OnHotSpots();
    void OnAutoResize();
    void OnTechSupport();
    void OnMediaEnd();
    void OnTick();
    // The authoring context menu at a screen point; reached only with the edition flag.
    void RunAuthoringMenu(POINT screenPoint);
    // Copies another image's display settings, sizes, file name, id and flags.
    void CopySettingsFrom(const CImage& other);
    // The picture's DIB as a JPEG file; FALSE without a picture or a name.
    BOOL SaveAsJpeg(const std::string& path, int quality);
    // The window rendered at a size into a 24-bit DIB, written as a JPEG of quality 50 ("Error
    // Writing DIB!" when that fails).
    BOOL SaveWindowAsJpeg(const std::string& path, int width, int height);
    // A packed DIB as a .BMP file behind its 14-byte file header.
    static BOOL SaveDibAsBmp(const std::string& path, std::span<const uint8_t> dib);

    // The program-wide auto-resize latch: at most one image resizes itself per run.
    static BOOL IsAutoResizeLatched();
    static void ClearAutoResizeLatch();

    // ---- CPageObject
    platform::Window* GetWindow() override { return IsWindow() ? this : nullptr; }
    using platform::Window::GetWindow;
    // The window's own moves, invalidation and conversions (the tracker record has its own).
    using platform::Window::ClientToScreen;
    using platform::Window::GetParent;
    using platform::Window::Invalidate;
    using platform::Window::MoveWindow;
    using platform::Window::ScreenToClient;
    BOOL CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent, UINT id) override;
    void SetFileName(const std::string& name) override { m_strFileName = name; }
    void ReloadContent() override { ReloadPicture(); }
    void ShowObject(int showCommand) override { ShowImage(showCommand); }
    void SetPaletteMode(int mode) override { m_nPaletteMode = mode; }
    void SetTransparentColor(COLORREF color) override { m_crBackground = color; }
    void SetGridDisplay(BOOL on) override { m_bGridDisplay = on; }
    const CHotspotArray* GetHotspots() const override { return &m_hotspots; }
    void RelinkAnswerActions(const std::string& oldId, const std::string& newId) override;
    void SetMasterObject(BOOL master) override;

    CTrackedObject* GetTrackedObject() override { return this; }
    // The picture chooser's eight options, as the background dialog edits them.
    PictureOptions GetPictureOptions() const override;
    void SetPictureOptions(const PictureOptions& options) override;

    // ---- CTrackedObject
    void SetSelectedMark(BYTE flag) override { m_bSelected = flag; }
    CDataChunk* GetObjectChunk() override { return &m_chunk; }

    // ---- members
    int m_bPageObject = 0;
    CPageView* m_pDocument = nullptr; // marks the course modified; null for previews
    CourseView* m_pView = nullptr;
    CPmtFile* m_pContainer = nullptr;
    BOOL m_bScrollBars = 0;
    BOOL m_bCreated = 0;
    UINT m_nWindowId = 0;
    int m_nPaletteMode = 0; // 1: the picture palette is realised in the background
    std::string m_strFileName;
    BOOL m_bShowHotspotOutlines = 0;
    BOOL m_bDeleteAllowed = 0;
    HPALETTE m_savedPalettes[2];
    std::unique_ptr<PageTransition> m_pTransition;
    BOOL m_bLoop = 0;
    CDataChunk m_chunk;
    CAction m_action;
    std::unique_ptr<PageObjectEffect> m_pEffect;
    BOOL m_bAnimate = 1;
    BOOL m_bSelectViaView = 0;
    BOOL m_bNoPicture = 0;
    BOOL m_bEraseRequest = 0;
    platform::Window* m_pParentWnd = nullptr;
    RECT m_rcCreate{};
    COLORREF m_crBackground = RGB(255, 255, 255);
    int m_nBorder = 0;
    int m_nLineArt = 0;
    BOOL m_bScale = 0;
    BOOL m_bCenter = 0;
    BOOL m_bKeepAspect = 0;
    BOOL m_bTile = 0;
    BOOL m_bAutoDisplay = 0;
    POINT m_ptDrawOrigin{};
    SIZE m_sizeDrawn{};
    int m_nWindowState = 5;
    BOOL m_bAutoResize = 1;
    BOOL m_bMenuEnabled = 1;
    BOOL m_bForwardMouse = 0;
    // What the image serves as (0-4); the media library, the slide show and button faces use 3.
    int m_nImageRole = 0;
    // A slide of the slide show: its group name, a backslash and its name; how long it stays up
    // in a timed show (ms); 1 when it begins a group.
    std::string m_strFullName;
    uint32_t m_dwDisplayTime = 0;
    BOOL m_bGroupStart = 0;
    BOOL m_bMasterPage = 0;
    int m_nGifLoopSave = 0;
    BOOL m_bReset = 0;
    int m_nPositionFlags = 0;
    UINT_PTR m_nGifTimer = 0;
    UINT_PTR m_nTickTimer = 0;
    int m_nTimerDepth = 0;
    RECT m_rcTarget{};
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::string m_strToolTip;
    BOOL m_bToolTipActive = 0;
    BOOL m_bMouseTracking = 0;
    BOOL m_bTrackerFrame = 0;
    int m_nTrackerStyle = 0;
    BOOL m_bGridDisplay = 0;

    // Capture state.
    BOOL m_bHotspotCapture = 0;
    int m_nCaptureKind = 0; // 0 rectangle, 1 polygon
    RECT m_rcRubber{-1, -1, -1, -1};
    CPointArray m_capturePolygon;
    POINT m_ptPolygonMouse{-1, -1};
    UINT m_nCaptureCommand = 0;
    BOOL m_bMarkerCapture = 0;
    RECT m_rcMarkerRubber{-1, -1, -1, -1};
    int m_nMarkerShape = 0; // 1 line, 3 ellipse, else a rectangle
    UINT m_nMarkerCommand = 0;
    platform::Cursor m_savedCursor = platform::Cursor::Arrow;
    int m_nTickCount = 0;
    int m_nSelectedHotspot = -1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnPaint(platform::Canvas& canvas) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseHover(UINT flags, POINT point) override;
    void OnMouseLeave() override;
    BOOL OnSetCursor(platform::Window* window, UINT hitTest, UINT message) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    PictureLayout Layout() const;
    // The window rectangle over which the paint draws the whole picture (the first tile for
    // tiles).
    RECT DrawnPictureRect() const;
    void ArmTickTimer();
    void KillFrameTimer();
    void ArmFrameTimer();
    BOOL LoadMovie(const std::string& path);
    std::string MovieDiskPath(const std::string& name) const;
    void DrawVectorPicture(platform::Canvas& canvas);
    void DrawCaptureOverlay(platform::Canvas& canvas);
    void DrawHotspotOutlines(platform::Canvas& canvas);
    void CheckAutoResize();
    void ForwardToParent(UINT message, UINT flags, POINT point, bool parentCoordinates);
    void EndCapture();
    void CapturePress(POINT point);
    void CaptureMove(POINT point);
    void CaptureRelease(POINT point);
    void EndPolygonCapture();
    void UpdatePointer(POINT point);

    CImagePicture m_picture;
    // Drops what earlier paints kept of the picture: it changes.
    void PictureChanged();

    // The picture's pixels as the last paint expanded them; reset whenever the picture changes.
    platform::DibCache m_dibCache;
    // What the off-screen picture shows: a picture drawn into it stays until the picture, its
    // layout or the window's size changes.
    struct OffscreenPicture {
        const uint8_t* dib = nullptr;
        size_t size = 0;
        RECT client{};
        PictureLayout layout;
        friend bool operator==(const OffscreenPicture&, const OffscreenPicture&) = default;
    };
    std::optional<OffscreenPicture> m_offscreenPicture;
    std::unique_ptr<CAviWindow> m_pAvi;
    CHotspotArray m_hotspots;
    CMarkerArray m_markers;
    // The off-screen picture: the part of the window at m_rcOffscreen (client coordinates) of a
    // window of m_sizeOffscreenWindow, on the ground colour a picture of the whole window would
    // show where nothing is drawn. Its edges inside the window are a margin that is never shown.
    std::unique_ptr<platform::Canvas> m_pOffscreen;
    RECT m_rcOffscreen{};
    SIZE m_sizeOffscreenWindow{};
    COLORREF m_crOffscreenGround = RGB(0, 0, 0);
    platform::Cursor m_pointer = platform::Cursor::Arrow;
    // Set while DestroyImageWindow ends the window: the picture outlives it.
    bool m_bKeepPicture = false;
};
