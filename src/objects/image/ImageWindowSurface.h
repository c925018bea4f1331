// The inside of the image window dialog ("Display an image", template 227): one picture in a
// window of the picture's size, limited to the screen, closed by a left click or after the
// action's time limit. The dialog layer puts this window tree into its dialog and sizes the
// dialog to PictureRect.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "platform/Window.h"

class CImage;
class CPmtFile;

constexpr UINT kImageWindowPictureId = 5000;
constexpr UINT_PTR kImageWindowTimer = 1;

// A picture rectangle limited to the screen, side by side; without a screen, the fallback.
RECT LimitToScreen(const RECT& picture, const std::optional<platform::DisplayMetrics>& screen, const RECT& fallback);

class ImageWindowSurface : public platform::Window {
public:
    ImageWindowSurface();
    ~ImageWindowSurface() override;

    // Makes the picture window and loads the picture; the surface (already created) is then
    // moved to the picture's rectangle limited to the screen. FALSE when the picture window
    // could not be made ("Cannot create image window.").
    BOOL MakePicture(const std::string& path, CPmtFile* container);
    // The rectangle the dialog takes: the loaded picture's, limited to the screen.
    RECT GetPictureRect() const { return m_rcPicture; }
    // -1 keeps the picture until it is closed; otherwise timer 1 closes it after the seconds
    // (0: at once).
    void StartTimeLimit(int seconds);
    CImage* GetImage() const { return m_pImage.get(); }
    void FreePicture();

    // Called when the picture is to close with OK: a left click, or the end of the time limit.
    std::function<void()> onClose;

protected:
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnTimer(UINT_PTR id) override;

private:
    std::unique_ptr<CImage> m_pImage;
    RECT m_rcPicture{};
};
