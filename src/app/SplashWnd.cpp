#include "app/SplashWnd.h"

#include "platform/WindowTypes.h"

BOOL CSplashWnd::c_bShowSplashWnd = FALSE;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

namespace {

// Presses on a window's frame and caption, which the platform reports apart from the client's.
constexpr UINT kNcLButtonDown = 0x00A1;
constexpr UINT kNcRButtonDown = 0x00A4;
constexpr UINT kNcMButtonDown = 0x00A7;

bool IsPress(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case kNcLButtonDown:
    case kNcRButtonDown:
    case kNcMButtonDown:
        return true;
    default:
        return false;
    }
}

} // namespace

void CSplashWnd::ShowSplashScreen(void*)
{
    // The picture is missing from the program's resources, which means no splash window.
}

BOOL CSplashWnd::PreTranslateAppMessage(UINT message)
{
    if (!c_pSplashWnd || !IsPress(message))
        return FALSE;
    HideSplashScreen();
    return TRUE;
}

void CSplashWnd::HideSplashScreen()
{
    delete c_pSplashWnd;
    c_pSplashWnd = nullptr;
}
