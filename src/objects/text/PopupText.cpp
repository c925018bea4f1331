/*
 * Provides the two kinds of pop-up text: a child window wrapping a text control, and a modal
 * dialog reached through an installed runner. The runner is process-wide state behind a mutex, and
 * extended text reports FALSE until one is set. The dialog's geometry is computed separately as
 * plain arithmetic, without touching a window.
 */
#include "objects/text/PopupText.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "course/CourseView.h"
#include "course/MemoryBuffer.h"

namespace {

std::mutex g_runnerMutex;
PopupTextDialogRunner g_runner;

} // namespace

CTerPopupText::~CTerPopupText()
{
    // The inner control's window goes before the one that contains it, while both objects are
    // still whole.
    m_ter.DestroyWindow();
    DestroyWindow();
}

int CTerPopupText::OnCreate()
{
    // The pop-up draws its own white background: it is a window over the page, not text on it.
    TerSetOptionFlags2(false, TER_OPTION_TRANSPARENT);
    const RECT client = GetClientRect();
    if (!m_ter.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, client, this, 1))
        return -1;
    return 0;
}

void CTerPopupText::OnSize(UINT type, int cx, int cy)
{
    // A size message may come before the control has been created.
    if (m_ter.IsWindow())
        m_ter.MoveWindow(0, 0, cx, cy, TRUE);
}

void CTerPopupText::LoadText(const CMemoryBuffer& document)
{
    m_ter.SetSaveFormat(SAVE_TER);
    m_ter.SetBorderStyle(1);
    m_ter.SetTextFromString(&document);
    m_ter.SetReadOnly(TRUE);
}

PopupTextLayout LayOutPopupText(int cx, int cy, int centered, int x, int y, std::optional<SIZE> screen,
                                std::optional<RECT> centerOn)
{
    PopupTextLayout layout;
    if (screen) {
        // The screen limit is applied last, so it wins over the minimum of 100 on a narrower
        // screen.
        cx = std::min(std::max(cx, 100), static_cast<int>(screen->cx));
        cy = std::min(std::max(cy, 20), static_cast<int>(screen->cy));
    }
    layout.cx = cx;
    layout.cy = cy;
    // For a 200 by 100 text area the dialog is 220 by 149, the text spans (7, 7) to (207, 107) and
    // the button sits at (132, 112).
    layout.dialog = SIZE{cx + 20, cy + 49};
    layout.textArea = RECT{7, 7, 7 + cx, 7 + cy};
    layout.okButton = POINT{cx - 68, cy + 12};
    layout.position = POINT{0, 0};
    if (centerOn) {
        const int midX = (centerOn->left + centerOn->right) / 2;
        const int midY = (centerOn->top + centerOn->bottom) / 2;
        layout.position = POINT{midX - layout.dialog.cx / 2, midY - layout.dialog.cy / 2};
    } else if (screen) {
        layout.position = POINT{(screen->cx - layout.dialog.cx) / 2, (screen->cy - layout.dialog.cy) / 2};
    }
    // An explicit place overrides either centring and is not limited to the screen. When centring
    // is asked for with neither rectangle nor screen, the position stays (0, 0).
    if (centered == 0)
        layout.position = POINT{x, y};
    return layout;
}

PopupTextDialogRunner SetPopupTextDialogRunner(PopupTextDialogRunner runner)
{
    std::lock_guard lock(g_runnerMutex);
    // Hands back the previous runner, so a caller can restore it later.
    return std::exchange(g_runner, std::move(runner));
}

std::unique_ptr<ActionPopupText> TextActionPlayerFactory::MakePopupText()
{
    return std::make_unique<CTerPopupText>();
}

BOOL TextActionPlayerFactory::RunExtendedText(const ExtendedTextSetup& setup, platform::Window* parent)
{
    PopupTextDialogRunner runner;
    {
        // The runner is copied under the lock and called outside it; otherwise a modal dialog
        // would hold the mutex while open, blocking any attempt to replace the runner.
        std::lock_guard lock(g_runnerMutex);
        runner = g_runner;
    }
    if (!runner)
        return FALSE;
    PopupTextRequest request;
    request.document = setup.document;
    request.cx = setup.width;
    request.cy = setup.height;
    request.centered = setup.center;
    request.x = setup.left;
    request.y = setup.top;
    request.centerWindow = setup.view ? setup.view->GetWindow() : nullptr;
    return runner(request, parent);
}
