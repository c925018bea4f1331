// Reads the screen through a display connection of its own: the toolkit's screen context keeps
// showing the screen as it was at its first use, so a second picture would show the first.
#include <filesystem>
#include <string>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/window.h>

#include "platform/ui/WxTestEnvironment.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

wxImage Shot(wxWindow* window, const std::string& name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    corvanta::testing::RunEventsUntil([&] { return window->IsShownOnScreen(); });
    window->Raise();
    window->Refresh();
    window->Update();
    corvanta::testing::RunEventsUntil(nullptr, 300);
    const wxImage image = ReadScreen(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    image.SaveFile(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    return image;
}
