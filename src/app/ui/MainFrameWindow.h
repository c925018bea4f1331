// The wx window of the main frame: a top-level frame with the menu bar and the accelerators,
// hosting the course view's window. It feeds size changes to the frame's logic, paints the
// margin bands, applies the size limits and shows the window full screen.
#pragma once

#include <wx/scrolwin.h>

#include <memory>

#include "app/MainFrame.h"

class wxDC;
class wxFrame;
namespace platform {
class WindowHostPanel;
class WxLoopDriver;
}

class CTranslatableMenu;

class MainFrameWindow : public CMainFrame {
public:
    MainFrameWindow();
    ~MainFrameWindow() override;

    void RemoveMenu() override;
    BOOL DeleteMenuItem(UINT command) override;
    void ShowMaximized() override;
    void MakeTopmost() override;
    void CloseFrame() override;
    void OnTitleChanged(const std::string& title) override;

    wxFrame* GetWxFrame() const { return m_pFrame; }
    // The wx frame tells its owner that it is going away.
    void FrameGone();
    // The wx frame's size or state changed.
    void FrameSized();
    // Paints the margin bands of the frame's client area on a device context of its size.
    void PaintMargins(wxDC& dc) const;

protected:
    FrameMetrics GetFrameMetrics() const override;
    BOOL GetWorkArea(RECT& area) const override;
    RECT GetDesktopRect() const override;
    COLORREF GetButtonFaceColor() const override;
    void ScreenToClient(POINT& point) const override;
    WINDOWPLACEMENT GetWindowPlacement() const override;
    void SetWindowPlacement(const WINDOWPLACEMENT& placement) override;
    void RecalcLayout() override;
    SIZE GetViewClientSize() const override;
    void SetViewScrollArea(SIZE total, BOOL bars) override;
    void ScrollViewBy(int dx, int dy, BOOL absolute) override;
    void OnNcPaint() override;
    void OnSizeLimitsChanged() override;
    void RunNewFeaturesDialog() override;

private:
    wxFrame* m_pFrame = nullptr;
    platform::WindowHostPanel* m_pPanel = nullptr;
    // The view's panel scrolls inside this window when the course is larger than the frame.
    wxScrolledWindow* m_pScroller = nullptr;
    SIZE m_sizeScroll{};
    BOOL m_bScrollBars = FALSE;
    std::unique_ptr<platform::WxLoopDriver> m_pDriver;
    // The menu bar as the translation walker sees it, made anew at each walk.
    std::unique_ptr<CTranslatableMenu> m_pMenuTexts;
    // Where the window stands when it is neither maximised, minimised nor full screen.
    RECT m_rectRestored{};
};
