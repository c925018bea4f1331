// The splash window: a borderless picture over the main frame at start-up, gone after three
// seconds or at the first key or mouse press. The application decides whether it may show and
// hands it every key and mouse press first; the frame asks it to show itself. The picture (bitmap
// 108) is not among the program's resources yet, and without it there is no splash window, so
// the window itself never exists here; the decision and the press filter already run.
#pragma once

#include "platform/WinTypes.h"

class CSplashWnd {
public:
    // The application's decision (Settings, command line, appended course).
    static void EnableSplashScreen(BOOL enable) { c_bShowSplashWnd = enable; }
    // Creates and shows the window when it is enabled and none exists; without the picture
    // nothing is created.
    static void ShowSplashScreen(void* parent);
    // TRUE when the message was a key or mouse-button press that hid the splash window.
    static BOOL PreTranslateAppMessage(UINT message);
    static void HideSplashScreen();

    static BOOL c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;
};
