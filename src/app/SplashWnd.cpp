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

SplashViewMaker& Maker()
{
    static SplashViewMaker maker;
    return maker;
}

} // namespace

SplashViewMaker SetSplashViewMaker(SplashViewMaker maker)
{
    SplashViewMaker previous = std::move(Maker());
    Maker() = std::move(maker);
    return previous;
}

CSplashWnd::~CSplashWnd()
{
    DestroyWindow();
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
}

void CSplashWnd::ShowSplashScreen(void* parent)
{
    if (!c_bShowSplashWnd || c_pSplashWnd)
        return;
    platform::ResourceData picture;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("PNG"),
                                                 platform::ResourceKey::Number(kPictureId), picture))
        return;
    if (!Maker())
        return;
    auto splash = std::make_unique<CSplashWnd>();
    if (!splash->Create(nullptr, RECT{0, 0, 0, 0}, 0))
        return;
    splash->m_view = Maker()(parent, picture);
    if (!splash->m_view)
        return;
    splash->SetTimer(kHideTimer, kShowMs);
    c_pSplashWnd = splash.release();
}

void CSplashWnd::OnTimer(UINT_PTR id)
{
    if (id == kHideTimer)
        HideSplashScreen();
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
    // The view's window goes with the object, and the main window repaints what it covered.
    CSplashWnd* splash = c_pSplashWnd;
    c_pSplashWnd = nullptr;
    delete splash;
}
