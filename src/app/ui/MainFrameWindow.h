// The wx window of the main frame: a top-level frame with the menu bar and the accelerators,
// hosting the course view's window.
#pragma once

#include <memory>

#include "app/MainFrame.h"

class wxFrame;
namespace platform {
class WindowHostPanel;
class WxLoopDriver;
}

class MainFrameWindow : public CMainFrame {
public:
    MainFrameWindow();
    ~MainFrameWindow() override;

    void RemoveMenu() override;
    void ShowMaximized() override;
    void MakeTopmost() override;
    void CloseFrame() override;
    void OnTitleChanged(const std::string& title) override;

    wxFrame* GetWxFrame() const { return m_pFrame; }
    // The wx frame tells its owner that it is going away.
    void FrameGone();

private:
    wxFrame* m_pFrame = nullptr;
    platform::WindowHostPanel* m_pPanel = nullptr;
    std::unique_ptr<platform::WxLoopDriver> m_pDriver;
};
