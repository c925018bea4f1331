// The screen as the program can read it: the canvases of its own window hosts, each at its place
// on the screen. Other programs' windows are not ours to read; where no host shows, the screen
// reads black.
#pragma once

#include "platform/WinTypes.h"

namespace platform {

class PixelImage;
class WindowHost;

// The screen's size: the display's, or without one the smallest screen that holds every host.
SIZE GetCaptureScreenSize();
// Brings every host's canvas up to date and copies the rectangle (screen coordinates, inside the
// screen) into opaque pixels. False for an empty rectangle.
bool CaptureHostScreen(const RECT& rect, PixelImage& out);

// Called by every host when it is made and when it goes.
void RegisterCaptureHost(WindowHost* host);
void UnregisterCaptureHost(WindowHost* host);

} // namespace platform
