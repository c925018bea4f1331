// COXBitmapButton: the owner-drawn push button of the program's dialogs (the About box, a question
// property page). Its window text holds the caption and, after a line break, the tool-tip text;
// the caption may come from the translation profile (section "ButtonText"). It draws a push-button
// frame, a face from its image list (normal, grey and disabled), its caption (embossed when
// disabled) and the focus marks, and it can keep an enabled state of its own while its window
// stays enabled. In background mode it shows the parent's pixels behind it instead of a frame.
//
// This is the button's state and drawing, without wxWidgets: the dialog control in
// app/ui/OXBitmapButton draws through it, feeds it the mouse and carries out what it asks of its
// window (COXBitmapButton::Host).
#pragma once

#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Dib.h"
#include "platform/GdiTypes.h"
#include "platform/Resources.h"
#include "platform/WinTypes.h"
#include "platform/WindowTypes.h"

namespace platform {
class Window;
}

// The states the drawing reads, as the owner-draw item state gives them.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;

// The hover check the button posts to itself when another window took the mouse.
constexpr UINT WM_OX_CHECK_HOVER = 0x80D5;

// The cursors background mode asks for; the program has neither, so none is set.
constexpr UINT kBitmapButtonCursor = 23460;
constexpr UINT kBitmapButtonDisabledCursor = 23461;

// A mask colour that leaves every pixel of a face opaque.
constexpr COLORREF kNoMaskColor = 0xFFFFFFFF;

class COXBitmapButton {
public:
    struct Layout {
        RECT button{};
        RECT image{};
        RECT caption{};
    };

    // What the button asks of the window it is drawn in.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void Repaint() = 0;
        // The window's rectangle in its parent's client area.
        virtual RECT GetRectInParent() const = 0;
        // Gives the window a new size, neither moving it nor changing its Z order.
        virtual void Resize(SIZE size) = 0;
        // Redraws a rectangle of the parent's client area, erasing it first.
        virtual void InvalidateParent(const RECT& rect) = 0;
        // The parent's pixels in a rectangle of its client area; false when none can be read.
        virtual bool ReadParentPixels(const RECT& rect, platform::PixelImage& pixels) = 0;
        // Hides the window and shows it again without activating it; the focus stays.
        virtual void Reshow() = 0;
        // The tool tip of the window; an empty text removes it.
        virtual void SetToolTipText(const std::string& text) = 0;
        // The mouse: whether the window holds it, and taking it and giving it back.
        virtual bool HoldsMouse() const = 0;
        virtual void TakeMouse() = 0;
        virtual void ReleaseMouseHold() = 0;
        virtual void TakeFocus() = 0;
        // The window's rectangle and the cursor's place, on the screen.
        virtual RECT GetRectOnScreen() const = 0;
        virtual POINT GetCursorOnScreen() const = 0;
        // Posts the hover check (WM_OX_CHECK_HOVER) to the window.
        virtual void PostHoverCheck() = 0;
        // The cursor the button shows (GetCursor) may have changed.
        virtual void RefreshCursor() = 0;
    };

    COXBitmapButton();
    void SetHost(Host* host) { m_pHost = host; }
    // The program's id of the button: the profile key of its caption.
    UINT m_nControlId = 0;

    // ---- window text: caption, line break, tool tip
    static std::string GetCaptionPart(const std::string& windowText);
    static std::string GetTipPart(const std::string& windowText);
    void SetCaptionPart(const std::string& caption);
    void SetTipPart(const std::string& tip);
    const std::string& GetWindowText() const { return m_strWindowText; }
    // The window's new text; with tool tips shown the tip follows it (or goes when empty).
    void SetWindowText(const std::string& text);
    // The caption from the profile: section "ButtonText", key "<language>-<control id>"; an empty
    // value changes nothing. TRUE when the caption was replaced.
    BOOL LoadCaptionFromProfile(UINT controlId);

    // ---- enabled state
    BOOL IsEnabled() const;
    // Returns the previous state.
    BOOL SetEnabled(BOOL enabled);
    void SetOwnEnabledState(BOOL own);
    BOOL GetOwnEnabledState() const { return m_bOwnEnabledState; }
    // The window's own state and style, as the control reports them.
    BOOL m_bWindowEnabled = TRUE;
    DWORD m_dwWindowStyle = WS_TABSTOP;
    BOOL IsOwnerDrawn() const { return (m_dwWindowStyle & 0xF) == BS_OWNERDRAW ? TRUE : FALSE; }

    // ---- faces: image 0 normal, 1 grey, 2 disabled (embossed)
    // A bitmap resource ("BITMAP") by name or number; pixels of the mask colour are left out of
    // every face. Its colour table becomes the palette. With fit, the button takes the face's
    // size. FALSE (and no faces) when there is no such bitmap.
    BOOL SetFaceFromBitmap(const platform::ResourceKey& name, BOOL fit, COLORREF mask = kNoMaskColor);
    // The first image of an icon resource ("ICON", the bytes of an icon file), which must have a
    // colour table (8 bits per pixel or fewer); its mask leaves pixels out.
    BOOL SetFaceFromIcon(const platform::ResourceKey& name, BOOL fit);
    // Makes the button owner-drawn with the named icon's face (an empty name loads none), then
    // takes the caption from the profile. The icon loader's result, TRUE without a name.
    BOOL SetFaceFromResource(const std::string& iconName);
    const std::vector<platform::PixelImage>& GetImages() const { return m_images; }
    // The palette of the face's colour table; null when the face has none.
    const platform::LogicalPalette* GetPalette() const { return m_palette.entries.empty() ? nullptr : &m_palette; }
    BOOL m_bPaletteBackground = TRUE;

    // ---- look
    BOOL SetFlatLook(BOOL flat);
    BOOL SetFrameWhenFlat(BOOL frame);
    BOOL GetFlatLook() const { return m_bFlat; }
    BOOL GetFrameWhenFlat() const { return m_bFrameWhenFlat; }
    void SetHAlign(DWORD align) { SetAlign((m_dwAlign & ~0x300u) | (align & 0x300u)); }
    void SetVAlign(DWORD align) { SetAlign((m_dwAlign & ~0xC00u) | (align & 0xC00u)); }
    DWORD GetHAlign() const { return m_dwAlign & 0x300u; }
    DWORD GetVAlign() const { return m_dwAlign & 0xC00u; }
    void SetCaptionColor(COLORREF color);
    COLORREF GetCaptionColor() const { return m_crCaption; }
    void SetCaptionFont(const LOGFONT& font);
    const LOGFONT& GetCaptionFont() const { return m_font; }

    // ---- tool tips (off until asked for)
    void ShowToolTips(BOOL show);
    BOOL HasToolTips() const { return m_bToolTips; }

    // ---- cursors over the enabled and the disabled button, by resource id ("CURSOR"); 0 clears.
    // FALSE, and nothing changed, when there is no such cursor.
    BOOL SetCursorId(UINT id);
    BOOL SetDisabledCursorId(UINT id);
    UINT GetCursorId() const { return m_nCursorId; }
    UINT GetDisabledCursorId() const { return m_nDisabledCursorId; }
    // The cursor for the button's state; null bytes: the window's own.
    platform::ResourceData GetCursor() const { return IsEnabled() ? m_hCursor : m_hDisabledCursor; }

    // ---- background mode: the parent's pixels behind the button instead of its frame
    void SetBackgroundMode(BOOL on);
    BOOL GetBackgroundMode() const { return m_bBackgroundMode; }
    // Copies the parent's pixels under the button as the background.
    void CaptureBackground();
    // Takes the background again: the window is hidden and shown.
    void RefreshBackground();
    // The erasing of the window: in background mode the background is captured once and TRUE
    // says the window is erased; FALSE leaves the erasing to the window.
    BOOL EraseBackground();
    // After the window moved or changed size.
    void OnMoved();
    BOOL IsBackgroundCaptured() const { return m_bBackgroundCaptured; }

    // ---- drawing
    // The button, image and caption rectangles of an item of the size in the state.
    Layout CalcLayout(platform::Canvas& canvas, SIZE item, UINT state) const;
    // The size that image and caption need.
    SIZE CalcFitSize(platform::Canvas& canvas) const;
    // Resizes the window to CalcFitSize and redraws the parent where it was and where it is.
    void FitToFace();
    // Draws the whole button into (0, 0, width, height) of the canvas; pushed and focus from the
    // state, disabled from IsEnabled.
    void DrawItem(platform::Canvas& canvas, SIZE item, UINT state);

    // ---- the mouse and the keys, as the window receives them; nothing happens while the
    // button is disabled
    // WM_MOUSEMOVE: the hover check at the cursor's place.
    void OnMouseMove(POINT screenPoint);
    // WM_LBUTTONDOWN and WM_LBUTTONUP, after the window's own press and release.
    void OnLButtonDown();
    void OnLButtonUp();
    // WM_OX_CHECK_HOVER: the hover check at the cursor's place.
    LRESULT OnCheckHoverMessage();
    // A flat button takes the mouse and the focus while the cursor is over it and gives the
    // mouse back when the cursor leaves.
    void CheckHover(POINT screenPoint);
    // When another window took the mouse from a flat button that it was over, the button
    // checks again by a posted message. The window calls it after a key's or the middle
    // button's release, a lost focus and a change of its enabled state, too.
    void CheckCapture();

    // ---- palettes: the face's palette is selected while the button draws
    // Selects the palette, when there is one, as a background palette unless
    // m_bPaletteBackground is off, and realises it; old receives the palette it replaced.
    void SelectButtonPalette(platform::Canvas& canvas, const platform::LogicalPalette*& old) const;
    void RestorePalette(platform::Canvas& canvas, const platform::LogicalPalette* old) const;

    // ---- moving: a move without a place in the Z order tells every window of the view, so that
    // the function buttons there start their action clocks.
    static void BroadcastMove(platform::Window* root, HWND sender);

    BOOL m_bFlat = FALSE;
    BOOL m_bFrameWhenFlat = TRUE;
    BOOL m_bMouseOver = FALSE;
    BOOL m_bMouseDown = FALSE;
    BOOL m_bCaptionFromProfile = FALSE;
    BOOL m_bOwnEnabledState = FALSE;
    BOOL m_bEnabled = FALSE;
    BOOL m_bHadTabStop = FALSE;
    BOOL m_bJustMoved = FALSE;
    BOOL m_bUserMovable = FALSE;

private:
    void DrawFrame(platform::Canvas& canvas, UINT state, const RECT& rect) const;
    void DrawImage(platform::Canvas& canvas, UINT state, const RECT& rect) const;
    void DrawCaption(platform::Canvas& canvas, UINT state, const RECT& rect, const std::string& caption) const;
    void DrawFocus(platform::Canvas& canvas, UINT state, const RECT& button, const RECT& image) const;
    SIZE CaptionSize(platform::Canvas& canvas) const;
    SIZE ImageSize() const;
    void SetAlign(DWORD align);
    void Repaint();
    void RefreshCursor();
    // Makes the three faces from the normal one; fit as SetFaceFromBitmap.
    void TakeFaces(platform::PixelImage normal, platform::PixelImage grey, BOOL fit);

    Host* m_pHost = nullptr;
    std::string m_strWindowText;
    COLORREF m_crCaption = 0;
    LOGFONT m_font;
    DWORD m_dwAlign = 0;
    std::vector<platform::PixelImage> m_images;
    platform::LogicalPalette m_palette;
    BOOL m_bToolTips = FALSE;
    BOOL m_bBackgroundMode = FALSE;
    platform::PixelImage m_background;
    BOOL m_bBackgroundCaptured = FALSE;
    UINT m_nCursorId = 0;
    platform::ResourceData m_hCursor;
    UINT m_nDisabledCursorId = 0;
    platform::ResourceData m_hDisabledCursor;
};
