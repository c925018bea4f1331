// Two dialog bars of the view: the resizable bar that hosts a formatted-text editor in a raised
// frame, with its own docked and floating sizes, and the help bar whose one command opens the
// help file. Neither shows a window in this program: nothing makes the resizable bar, and the
// view's help bar is never created.
#pragma once

#include <functional>
#include <memory>

#include "platform/GdiTypes.h"
#include "platform/RectTracker.h"
#include "platform/Window.h"

// The layout query's mode bits.
constexpr DWORD LM_STRETCH = 0x01;
constexpr DWORD LM_HORZ = 0x02;
constexpr DWORD LM_MRUWIDTH = 0x04;
constexpr DWORD LM_HORZDOCK = 0x08;
constexpr DWORD LM_VERTDOCK = 0x10;
constexpr DWORD LM_LENGTHY = 0x20;
constexpr DWORD LM_COMMIT = 0x40;

constexpr int kDockStretchLength = 32767;

// The formatted-text editor lives in the text layer above this one, which installs how one is
// made and made read-only. Without it the bar hosts no editor.
struct DialogBarEditorKind {
    std::function<std::unique_ptr<platform::Window>(platform::Window* parent, const RECT& rect, UINT id)> create;
    std::function<void(platform::Window& editor, BOOL readOnly)> setReadOnly;
};
// Installs the kind; returns the one installed before.
DialogBarEditorKind SetDialogBarEditorKind(DialogBarEditorKind kind);

// A bar's window: the page layer's light window, sized from its template when created.
class CDialogBar : public platform::Window {
public:
    // The template's size becomes the default size.
    BOOL CreateBar(platform::Window* parent, SIZE templateSize, DWORD style, UINT id);

    SIZE m_sizeDefault{};
    DWORD m_dwBarStyle = 0;
    BOOL m_bAutoDelete = FALSE;
};

class CResizableDialogBar : public CDialogBar {
public:
    static constexpr UINT kEditorId = 7000;
    static constexpr UINT kTrackerStyle = platform::CRectTracker::dottedLine | platform::CRectTracker::resizeInside;

    CResizableDialogBar();
    ~CResizableDialogBar() override;

    // Keeps the parent and id, takes the template's size as the docked and floating sizes,
    // then makes the bar and its editor (visible, at 10, 10, 100, 100).
    BOOL Create(platform::Window* parent, SIZE templateSize, DWORD style, UINT id);
    // The bar moves; its frame follows its client area and the editor keeps a 10-pixel margin.
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    // The size the bar asks for: docked, stretched, floating, by the length given.
    SIZE CalcDynamicLayout(int length, DWORD mode);
    // Called from the view's window procedure through a pointer nothing sets.
    void OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam) {}

    enum class Background { Framework, Transparent, OwnColor };
    // What the bar's dialog background is painted with.
    Background GetBackground() const;

    platform::Window* GetEditor() const { return m_editor.get(); }
    RECT GetFrameRect() const { return m_tracker.m_rect; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::unique_ptr<platform::Window> m_editor;
    BOOL m_bDrawFrame = 1;
    BOOL m_bShowTracker = 0;
    BOOL m_bTransparent = 0;
    platform::Window* m_pParentWnd = nullptr;
    UINT m_nID = 0;
    platform::CRectTracker m_tracker;
    BOOL m_bSyncDocked = 0;
    SIZE m_sizeDocked{};
    SIZE m_sizeFloat{};
    BOOL m_bUseBkColor = 0;
    COLORREF m_crBk = RGB(128, 0, 0);

protected:
    BOOL OnEraseBkgnd(platform::Canvas& canvas) override;
    void OnPaint(platform::Canvas& canvas) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CHelpDialogBar : public CDialogBar {
public:
    static constexpr UINT ID_HELP = 936;

protected:
    // "Help" opens the help file at its contents.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
