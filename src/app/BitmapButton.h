// COXBitmapButton: the owner-drawn push button of the program's dialogs (the About box, a question
// property page). Its window text holds the caption and, after a line break, the tool-tip text;
// the caption may come from the translation profile (section "ButtonText"). It draws a push-button
// frame, an optional image, its caption (embossed when disabled) and the focus marks, and it can
// keep an enabled state of its own while its window stays enabled.
//
// This is the button's state and drawing, without wxWidgets: the dialog control in
// app/ui/OXBitmapButton draws through it and feeds it the mouse.
#pragma once

#include <string>

#include "platform/GdiTypes.h"
#include "platform/WinTypes.h"
#include "platform/WindowTypes.h"

namespace platform {
class Canvas;
class Window;
}

// The states the drawing reads, as the owner-draw item state gives them.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;

// The hover check the button posts to itself when another window took the mouse.
constexpr UINT WM_OX_CHECK_HOVER = 0x80D5;

class COXBitmapButton {
public:
    struct Layout {
        RECT button{};
        RECT image{};
        RECT caption{};
    };

    COXBitmapButton();

    // ---- window text: caption, line break, tool tip
    static std::string GetCaptionPart(const std::string& windowText);
    static std::string GetTipPart(const std::string& windowText);
    void SetCaptionPart(const std::string& caption);
    void SetTipPart(const std::string& tip);
    const std::string& GetWindowText() const { return m_strWindowText; }
    void SetWindowText(const std::string& text) { m_strWindowText = text; }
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

    // ---- look
    BOOL SetFlatLook(BOOL flat);
    BOOL SetFrameWhenFlat(BOOL frame);
    void SetHAlign(DWORD align) { m_dwAlign = (m_dwAlign & ~0x300u) | (align & 0x300u); }
    void SetVAlign(DWORD align) { m_dwAlign = (m_dwAlign & ~0xC00u) | (align & 0xC00u); }
    DWORD GetAlign() const { return m_dwAlign; }
    void SetCaptionColor(COLORREF color) { m_crCaption = color; }
    COLORREF GetCaptionColor() const { return m_crCaption; }
    void SetCaptionFont(const LOGFONT& font) { m_font = font; }
    const LOGFONT& GetCaptionFont() const { return m_font; }
    void SetImageSize(SIZE size) { m_sizeImage = size; }

    // ---- drawing
    // The button, image and caption rectangles of an item of the size in the state.
    Layout CalcLayout(platform::Canvas& canvas, SIZE item, UINT state) const;
    // The size that image and caption need.
    SIZE CalcFitSize(platform::Canvas& canvas) const;
    // Draws the whole button into (0, 0, width, height) of the canvas; pushed and focus from the
    // state, disabled from IsEnabled.
    void DrawItem(platform::Canvas& canvas, SIZE item, UINT state);

    // ---- moving: a move without a place in the Z order tells every window of the view, so that
    // the function buttons there start their action clocks.
    static void BroadcastMove(platform::Window* root, HWND sender);

    BOOL m_bFlat = FALSE;
    BOOL m_bFrameWhenFlat = TRUE;
    BOOL m_bMouseOver = FALSE;
    BOOL m_bMouseDown = FALSE;
    BOOL m_bBackgroundMode = FALSE;
    BOOL m_bCaptionFromProfile = FALSE;
    BOOL m_bOwnEnabledState = FALSE;
    BOOL m_bEnabled = FALSE;
    BOOL m_bHadTabStop = FALSE;
    BOOL m_bJustMoved = FALSE;
    BOOL m_bUserMovable = FALSE;

private:
    void DrawFrame(platform::Canvas& canvas, UINT state, const RECT& rect) const;
    void DrawCaption(platform::Canvas& canvas, UINT state, const RECT& rect, const std::string& caption) const;
    void DrawFocus(platform::Canvas& canvas, UINT state, const RECT& button, const RECT& image) const;
    SIZE CaptionSize(platform::Canvas& canvas) const;

    std::string m_strWindowText;
    COLORREF m_crCaption = 0;
    LOGFONT m_font;
    DWORD m_dwAlign = 0;
    SIZE m_sizeImage{0, 0};
};
