// CTrackingButton: the one owner-drawn push button of course pages. Function buttons derive from
// it, and the questions use it for their answer, check and navigation buttons. It paints its own
// face on the page canvas (fill, frame, caption lines, radio glyph) and may carry faces of three
// kinds: two picture windows (normal and rollover, swapped while the mouse is over it), a pair of
// bitmaps drawn in place, or a media clip. It is a tracked page object, so that the authoring side
// can select, move and resize it like an image.
//
// It lives beside the image window because its picture faces are image windows; the media face
// comes from the media layer through SetMediaFaceFactory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "course/TrackedObject.h"
#include "platform/Window.h"
#include "storage/FontSpec.h"

class CImage;
class CPmtFile;
class CourseView;

// Style bits of the tracking button. Some bits mean one thing when drawing and another when a
// face is greyed (the reference colour of GreyDibPalette).
enum TrackingButtonStyle : DWORD {
    TBS_AUTOSIZE = 0x1,
    TBS_BITMAP_FACE = 0x2,
    TBS_FACE_LEFT = 0x4,
    TBS_FACE_ABOVE = 0x8,
    TBS_FACE_TOPLEFT = 0x10,
    TBS_NO_BORDER = 0x20,
    TBS_FRAME = 0x40,
    TBS_FRAME_INVERTED = 0x80,
    TBS_FRAME_BLACK = 0x100,
    TBS_FRAME_FLAT = 0x200,
    TBS_DISABLED_BITMAP_PLAIN = 0x400,
    TBS_SOUND_DOWN = 0x1000,
    TBS_SOUND_UP = 0x2000,
    TBS_PICTURE_FACES = 0x4000,
    TBS_MEDIA_FACE = 0x8000,
    TBS_GREY_BLACK_WHITE = 0x10000,
    TBS_GREY_FOUR_LEVELS = 0x20000,
    TBS_GREY_KEEP_REFERENCE = 0x40000,
    TBS_GREY_REF_BLACK = 0x80000,
    TBS_GREY_REF_GREY = 0x100000,
    TBS_RADIO_GLYPH = 0x200000, // greying: reference 0xC0C0C0
    TBS_RADIO_SELECTED = 0x400000, // greying: reference 0xFFFFFF
    TBS_DBLCLK_EDIT = 0x800000,
};

// The timer of the blink frame.
constexpr UINT_PTR kTrackingButtonBlinkTimer = 5;
// The glyph bitmaps of radio answers: selected, unselected and the disc mask.
constexpr UINT kRadioGlyphSelected = 420;
constexpr UINT kRadioGlyphUnselected = 421;
constexpr UINT kRadioGlyphMask = 422;

// Greys the colour table of a packed DIB of at most 8 bits per pixel: each entry becomes its grey
// (77 R + 153 G + 25 B) / 255, pushed to black and white or four levels by the style's bits;
// with keepReference an entry whose grey equals the reference colour keeps its colour. Only the
// entries the block holds are touched. FALSE for deeper or damaged DIBs, which stay as they were.
BOOL GreyDibPalette(std::span<uint8_t> dib, COLORREF reference, BOOL keepReference, DWORD style);
// The reference colour the style's greying bits choose (the highest bit wins); 0 without one.
COLORREF GreyReferenceColor(DWORD style);

// A bitmap face: a packed DIB (header, colour table, bits) as the bitmap loaders make it.
struct ButtonBitmap {
    std::vector<uint8_t> dib;
    bool IsEmpty() const { return dib.empty(); }
    SIZE GetSize() const;
};

// Reads a BMP file held in memory into a packed DIB, checking the file type, every count and
// offset against the data. With mapColors, every colour-table entry equal to `from` becomes
// `to`. FALSE for a short or damaged file.
BOOL ReadBitmapBytes(std::span<const uint8_t> file, ButtonBitmap& bitmap, COLORREF from, COLORREF to,
                     BOOL mapColors);

// The media face: a clip played in a window on the button. The media layer provides it.
class CButtonMediaFace : public platform::Window {
public:
    virtual BOOL CreateFace(const RECT& rect, platform::Window* parent, UINT id) = 0;
    // Opens a file of the course the view shows (or a disk file without a view).
    virtual BOOL OpenFace(const std::string& file, CourseView* view) = 0;
    virtual void SetRepeat(BOOL repeat) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
};
using MediaFaceFactory = std::function<std::unique_ptr<CButtonMediaFace>()>;
// Installs the maker of media faces; without one a media face is simply missing.
void SetMediaFaceFactory(MediaFaceFactory factory);

class CTrackingButton : public platform::Window, public CTrackedObject {
public:
    CTrackingButton(BOOL editMode, DWORD style);
    ~CTrackingButton() override;

    // Both bases know these; the window's count.
    using platform::Window::ClientToScreen;
    using platform::Window::GetParent;
    using platform::Window::GetWindow;
    using platform::Window::Invalidate;
    using platform::Window::ScreenToClient;

    // ---- the tracked-object hooks
    void SetSelectedMark(BYTE flag) override { m_bTrackedFlag = flag; }

    // ---- creation and set-up
    // Makes the button window; while the master page loads its objects the button becomes a
    // master object (edit mode off and locked), else the tracked-object record binds to it.
    virtual BOOL Create(const std::string& caption, DWORD style, const RECT& rect, platform::Window* parent,
                        UINT id);
    void ModifyButtonStyle(DWORD remove, DWORD add);
    DWORD GetButtonStyle() const { return m_dwStyle; }
    void UseSystemColors(BOOL face, BOOL faceDisabled, BOOL text, BOOL blink);
    // Each colour that is not -1 (CLR_INVALID as a COLORREF) is taken; nothing is repainted.
    void SetColors(COLORREF face, COLORREF faceDisabled, COLORREF text, COLORREF blink);
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_font.m_crColor; }
    void SetButtonFont(const CFontSpec& font, BOOL useDefault);
    void SetLogFont(const LOGFONT& font, BOOL useDefault);
    const CFontSpec& GetButtonFont() const { return m_font; }
    BOOL ScaleFont(int divisor, int multiplier);
    // Edit mode, unless the button belongs to the master page.
    void SetCheck(BOOL check);
    BOOL GetEditMode() const { return m_bEditMode; }
    BOOL LoadFaces(const std::string& face, const std::string& rollover, int width, int height);
    BOOL CopyFacesFrom(CImage* source, int width, int height);
    BOOL CopyDisabledFaceFrom(CImage* source, int width, int height);
    void SetToolTipText(const std::string* text, const std::string* authorText, BOOL activate);
    void SetToolTip(UINT stringId, BOOL activate);
    void ActivateToolTip(BOOL activate);
    void EnsureToolTip();
    virtual BOOL SetNavCaptionText(const std::string& caption) { return TRUE; }
    void SetImageSize(SIZE size) { m_sizeImage = size; }
    CImage* GetFaceImage() const { return m_pFace.get(); }
    CImage* GetRolloverImage() const { return m_pFaceRollover.get(); }
    CImage* GetDisabledImage() const { return m_pFaceDisabled.get(); }
    CButtonMediaFace* GetMediaFace() const { return m_pMediaFace.get(); }
    void SetBlinkInterval(UINT ms) { m_nBlinkInterval = ms; }

    // ---- the push-button state
    // BST_PUSHED while the mouse holds it down over the button, BST_FOCUS with the focus.
    UINT GetState() const;
    void SetState(BOOL pushed);

    // ---- geometry (each also resets the tracker rectangle)
    void MoveToRect(RECT rect, BOOL repaint);
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    void MoveFaceImages(RECT rect);
    void InvalidateAll();
    void SetFaceTrackerFrame(BOOL flag, int trackerStyle);
    void MoveOwnerWindow(const RECT& rect, BOOL repaint) override;

    // ---- bitmap faces
    BOOL LoadBitmaps(const std::string& path, int width, int height, COLORREF transparent, BOOL mapColors);
    BOOL LoadBitmapResource(UINT id, int width, int height, COLORREF transparent, BOOL mapColors);
    BOOL ReadBitmapFile(const std::string& path, ButtonBitmap* bitmap, COLORREF from, COLORREF to, BOOL mapColors);
    BOOL LoadGreyBitmapFile(const std::string& path, COLORREF reference, ButtonBitmap* bitmap);
    BOOL LoadGreyBitmapResource(UINT id, COLORREF reference, ButtonBitmap* bitmap);
    BOOL CopyBitmapsFrom(const CTrackingButton& other, int width, int height);
    // Marks, in an 8-bit DIB, the entry of every black pixel from the third column on silver and
    // the entry two columns left of it grey.
    static void ShadeBlackEntries(std::span<uint8_t> dib);
    // The greyed copy of the face picture for the disabled state.
    BOOL GreyDisabledFace();

    // ---- blink and sound
    void StartBlink();
    void StopBlink();
    void PlayClickSound();

    // ---- drawing
    // The owner drawing of the whole button onto a canvas whose origin is its client origin.
    virtual void DrawItem(platform::Canvas& canvas);

    CPmtFile* m_pPmtFile = nullptr;
    BOOL m_bMasterObject = 0;
    BOOL m_bTrackedFlag = 0;
    UINT_PTR m_nBlinkTimer = 0;
    CourseView* m_pView = nullptr;
    CFontSpec m_font;
    int m_nGlyphCell = 20;
    BOOL m_bEditMode = 0;
    BOOL m_bFontSet = 0;
    COLORREF m_crFace = 0;
    COLORREF m_crFaceDisabled = 0;
    COLORREF m_crBlink = 255;
    DWORD m_dwStyle = 0;
    UINT m_nBlinkInterval = 1000;
    int m_nBlinkPenWidth = 2;
    BOOL m_bBlinkOn = 0;
    ButtonBitmap m_bmpFace;
    ButtonBitmap m_bmpFaceDisabled;
    std::string m_strClickSound = "BEEP";
    SIZE m_sizeImage{0, 0};
    BOOL m_bTracking = 0;
    BOOL m_bToolTipCreated = 0;
    BOOL m_bToolTipActive = 0;
    BOOL m_bToolTipHasTool = 0;
    std::string m_strToolTip;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(platform::Canvas&) override { return TRUE; }
    void OnPaint(platform::Canvas& canvas) override;
    void OnSetFocus(platform::Window*) override { Invalidate(FALSE); }
    void OnKillFocus(platform::Window*) override { Invalidate(FALSE); }
    // Greyed or restored, the button draws its new state at once, as a push button does.
    void OnEnable(BOOL) override { Invalidate(FALSE); }
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseHover(UINT flags, POINT point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeatCount, UINT flags) override;
    void OnCaptureChanged(platform::Window* window) override;
    BOOL OnSetCursor(platform::Window* window, UINT hitTest, UINT message) override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;

    // The click of the button (BN_CLICKED). A derived button that handles its own click returns
    // TRUE; otherwise the parent gets WM_COMMAND with the control id and BN_CLICKED.
    virtual BOOL OnReflectedClick() { return FALSE; }
    void NotifyClicked();
    void DeleteFaces();

private:
    void PrepareFace(CImage& image);
    void DrawRadioGlyph(platform::Canvas& canvas, const RECT& item, int& glyphLeft, int& glyphWidth);
    void DrawFaces(platform::Canvas& canvas, POINT center, SIZE half, const RECT& full, const RECT& item,
                   BOOL pushed, BOOL disabled);
    void DrawCaption(platform::Canvas& canvas, const std::string& caption, BOOL disabled);
    void AutoSize(platform::Canvas& canvas);
    LOGFONT DrawingFont();

    std::unique_ptr<CImage> m_pFace;
    std::unique_ptr<CImage> m_pFaceDisabled;
    std::unique_ptr<CImage> m_pFaceRollover;
    std::unique_ptr<CButtonMediaFace> m_pMediaFace;
    BOOL m_bPushed = 0;
    BOOL m_bMouseDown = 0;
};
