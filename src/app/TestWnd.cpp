#include "app/TestWnd.h"

#include "app/TestBed.h"
#include "platform/Canvas.h"
#include "storage/MessageBox.h"

namespace {

// The one menu object the test windows share, for as long as the program runs.
std::vector<FrameMenuPopup>& TestWndMenu()
{
    static std::vector<FrameMenuPopup> menu;
    return menu;
}

} // namespace

std::vector<FrameMenuPopup> LoadTestWndMenu(UINT id)
{
    if (id == kTestBedMenuId)
        return {TestBedMenu()};
    return {};
}

CTestWnd::~CTestWnd()
{
    DestroyWindow();
}

BOOL CTestWnd::Create(const RECT& rect, platform::Window* parent, UINT id)
{
    const BOOL created = platform::Window::Create(parent, rect, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kCaption | kSizingFrame,
                                                  id, kWindowEdge, "STATIC", "TEST");
    TestWndMenu() = LoadTestWndMenu(kMenuResource);
    m_bHasMenu = true;
    return created;
}

const std::vector<FrameMenuPopup>& CTestWnd::GetMenu() const
{
    static const std::vector<FrameMenuPopup> none;
    return m_bHasMenu ? TestWndMenu() : none;
}

void CTestWnd::OnPaint(platform::Canvas& canvas)
{
    // The static's own colours: green text on whatever lies below.
    canvas.SetTextColor(kTextColor);
    canvas.SetBkMode(TRANSPARENT);
    canvas.TextOut(2, 2, GetWindowText());
}

void CTestWnd::OnRButtonDown(UINT flags, POINT point)
{
    MLMessageBox(0, "barf", MB_OK);
}
