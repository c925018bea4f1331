// The splash window: a borderless picture over the main frame at start-up, gone after three
// seconds or at the first key or mouse press. The application decides whether it may show and
// hands it every key and mouse press first; the frame asks it to show itself. The picture is
// the program's resource "PNG" 108; without it, or without a display to show it on, there is no
// splash window.
#pragma once

#include <functional>
#include <memory>

#include "platform/Resources.h"
#include "platform/Window.h"
#include "platform/WinTypes.h"

// The window that shows the picture on the screen; the wx side makes it.
class SplashView {
public:
    virtual ~SplashView() = default;
};
using SplashViewMaker = std::function<std::unique_ptr<SplashView>(void* parent, const platform::ResourceData& picture)>;
// Installs what makes the shown window; returns the previous maker.
SplashViewMaker SetSplashViewMaker(SplashViewMaker maker);

// Its own window only carries the three-second timer.
class CSplashWnd : public platform::Window {
public:
    static constexpr UINT_PTR kHideTimer = 1;
    static constexpr UINT kShowMs = 3000;
    static constexpr uint32_t kPictureId = 108;

    CSplashWnd() = default;
    ~CSplashWnd() override;

    // The application's decision (Settings, command line, appended course).
    static void EnableSplashScreen(BOOL enable) { c_bShowSplashWnd = enable; }
    // Creates and shows the window when it is enabled and none exists.
    static void ShowSplashScreen(void* parent);
    // TRUE when the message was a key or mouse-button press that hid the splash window.
    static BOOL PreTranslateAppMessage(UINT message);
    static void HideSplashScreen();

    static BOOL c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;

protected:
    void OnTimer(UINT_PTR id) override;

private:
    std::unique_ptr<SplashView> m_view;
};
