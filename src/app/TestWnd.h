// The developer's test window: a captioned, resizable static child titled "TEST" that answers a
// right click with a message box. Nothing in the program makes one.
#pragma once

#include <vector>

#include "app/MainFrame.h"
#include "platform/GdiTypes.h"
#include "platform/Window.h"

class CTestWnd : public platform::Window {
public:
    static constexpr UINT kMenuResource = 229;
    static constexpr DWORD kCaption = 0x00C00000;    // WS_CAPTION
    static constexpr DWORD kSizingFrame = 0x00040000; // WS_THICKFRAME
    static constexpr DWORD kWindowEdge = 0x00000100; // WS_EX_WINDOWEDGE
    static constexpr COLORREF kTextColor = RGB(0, 128, 0);

    ~CTestWnd() override;

    // A "STATIC" window with the text "TEST"; its menu is the program's menu object, loaded
    // from menu 229 (which the program does not have, so the window shows no menu).
    BOOL Create(const RECT& rect, platform::Window* parent, UINT id);
    const std::vector<FrameMenuPopup>& GetMenu() const;

protected:
    void OnPaint(platform::Canvas& canvas) override;
    void OnRButtonDown(UINT flags, POINT point) override;

private:
    bool m_bHasMenu = false;
};

// The test windows' menu resources by id: the pop-up menus the test bed has (menu 377), none for
// another id.
std::vector<FrameMenuPopup> LoadTestWndMenu(UINT id);
