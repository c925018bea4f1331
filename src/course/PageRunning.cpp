// The page's z-order bands and the showing of its objects, as the load leaves them.
#include "course/Edition.h"
#include "course/Page.h"
#include "course/PageView.h"
#include "platform/Canvas.h"
#include "platform/Window.h"
#include "platform/WindowTypes.h"

namespace {

// Limits SetWindowPos to the stacking order. The zeros passed for position and size are ignored,
// and no window is activated.
constexpr UINT kPlaceOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

// Does nothing for an absent object or one that has no window, so callers can pass optional
// members unchecked.
void PlaceObject(CPageObject* object, HWND insertAfter)
{
    if (!object)
        return;
    if (platform::Window* window = object->GetWindow())
        window->SetWindowPos(insertAfter, 0, 0, 0, 0, kPlaceOnly);
}

}  // namespace

void CPage::FixZOrder()
{
    // From the bottom: gradient, background picture, images, buttons, hosted objects, text
    // boxes; within a band later list entries lie above earlier ones.
    PlaceObject(m_pBackground.get(), HWND_BOTTOM);
    // Sent to the bottom after the background, so it ends up beneath it; swapping the two calls
    // would hide the background picture.
    PlaceObject(m_pGradient.get(), HWND_BOTTOM);
    // Each image goes above the non-topmost windows already placed, which is what puts a later
    // image over an earlier one.
    for (auto& image : m_images)
        PlaceObject(image.get(), HWND_NOTOPMOST);
    for (auto& button : m_buttons) {
        if (platform::Window* window = button->GetWindow())
            window->BringWindowToTop();
    }
    for (auto& host : m_hosts) {
        if (host->m_nType != PAGE_OBJECT_TEXT_BOX)
            host->SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, kPlaceOnly);
    }
    // A second pass over the same list, so that text boxes end above the other hosted objects
    // wherever they stand in m_hosts.
    for (auto& host : m_hosts) {
        if (host->m_nType == PAGE_OBJECT_TEXT_BOX)
            host->SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, kPlaceOnly);
    }
}

// The background and gradient lose their grid before they are shown. DrawGradient comes last so
// that the page's ground is drawn once the objects have their new state.
void CPage::ShowObjects(int showCommand)
{
    for (auto& image : m_images)
        image->ShowObject(showCommand);
    for (auto& video : m_videos)
        video->ShowObject(showCommand);
    if (m_pBackground && m_pBackground->GetWindow()) {
        m_pBackground->SetGridDisplay(FALSE);
        m_pBackground->ShowObject(showCommand);
    }
    if (m_pGradient) {
        m_pGradient->SetGridDisplay(FALSE);
        m_pGradient->ShowObject(showCommand);
    }
    for (auto& button : m_buttons)
        button->ShowObject(showCommand);
    // Without the edition flag the text boxes are left alone here, and ShowTextBoxes shows them as
    // a separate step.
    if (kEditionFlag) {
        for (auto& host : m_hosts) {
            if (host->m_nType == PAGE_OBJECT_TEXT_BOX)
                host->ShowWindow(showCommand);
        }
    }
    DrawGradient();
}

void CPage::ShowTextBoxes()
{
    for (auto& host : m_hosts) {
        if (host->m_nType == PAGE_OBJECT_TEXT_BOX)
            host->ShowWindow(SW_SHOW);
    }
}

void CPage::AssignPaletteModes()
{
    // Only one window realises its palette in the foreground: the first present of these.
    CPageObject* candidates[] = {
        m_images.empty() ? nullptr : m_images.front().get(),
        m_videos.empty() ? nullptr : m_videos.front().get(),
        m_pBackground.get(),
        m_pGradient.get(),
    };
    bool first = true;
    for (CPageObject* object : candidates) {
        if (!object)
            continue;
        // With no image but a video and a gradient, the video gets 0 and the gradient 1. Images
        // and videos after the first of their list are not touched.
        object->SetPaletteMode(first ? 0 : 1);
        first = false;
    }
}

void CPage::RealizePalettes()
{
    platform::Window* view = GetViewWindow();
    if (!view)
        return;
    std::unique_ptr<platform::WindowDC> dc = view->GetDC();
    platform::Canvas& canvas = dc->GetCanvas();
    for (auto& image : m_images)
        image->RealizePalette(canvas);
    for (auto& video : m_videos)
        video->RealizePalette(canvas);
    if (m_pBackground)
        m_pBackground->RealizePalette(canvas);
    if (m_pGradient) {
        // The gradient's palette is made just before it is realised; the other objects are only
        // asked to realise theirs.
        m_pGradient->CreatePalette(1);
        m_pGradient->RealizePalette(canvas);
    }
}

// Draws one ground only: the background picture, else the gradient, else a plain colour. Returns 0
// only without a parent view; a view that has no window yet still gives 1.
int CPage::DrawGradient()
{
    if (!m_pParent)
        return 0;
    platform::Window* view = GetViewWindow();
    if (!view)
        return 1;
    const RECT client = view->GetClientRect();
    std::unique_ptr<platform::WindowDC> dc = view->GetDC();
    platform::Canvas& canvas = dc->GetCanvas();
    if (m_pBackground) {
        m_pBackground->Draw(canvas);
    } else if (m_pGradient) {
        // Needs m_pTransition to be set, as it is dereferenced without a check; the colour path
        // outside authoring needs it too.
        m_pGradient->SetTransition(*m_pTransition);
        m_pGradient->Draw(canvas);
    } else {
        PaintBackgroundColour(canvas, client,
                              m_bBackgroundColor == 1 ? m_crBackground : GetCourseBackgroundColor());
    }
    return 1;
}

void CPage::PaintBackgroundColour(platform::Canvas& view, const RECT& rect, COLORREF colour)
{
    if (kEditionFlag) {
        // Authors see the colour at once.
        view.FillSolidRect(rect, colour);
        return;
    }
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return;
    // The whole new background is made first, then brought in through the page transition.
    platform::Canvas memory(width, height);
    // The memory canvas starts at 0,0 whatever the place of rect on the view. A rect of {10, 20,
    // 110, 70} gives a canvas of 100 by 50, and rect itself tells the transition where it belongs.
    memory.FillSolidRect(RECT{0, 0, width, height}, colour);
    m_pTransition->Run(GetViewWindow(), view, memory, rect, 0);
}
