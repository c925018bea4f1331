#include "platform/ui/testing/ScreenCapture.h"

#include <filesystem>

#include <wx/window.h>

#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corvanta::testing {

// The toolkit's screen context keeps showing the screen as it was at its first use, so a
// second picture through it would show the first: each read opens a connection of its own.
wxImage ReadScreen(const wxRect& rect)
{
    wxImage image(rect.width, rect.height);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    if (XImage* pixels = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y,
                                   static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), AllPlanes,
                                   ZPixmap)) {
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long p = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

wxImage ClientScreenshot(wxWindow* window)
{
    return ReadScreen(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
}

wxImage Shot(wxWindow* window, const std::string& name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    RunEventsUntil([&] { return window->IsShownOnScreen(); });
    window->Raise();
    window->Refresh();
    window->Update();
    RunEventsUntil(nullptr, 300);
    const wxImage image = ClientScreenshot(window);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    image.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
    return image;
}

} // namespace corvanta::testing
