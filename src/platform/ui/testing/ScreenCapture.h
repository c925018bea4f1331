// Pictures of the screen for the gui tests: what the display shows, read through a display
// connection of the tests' own, and the screenshots kept for a look after a run.
#pragma once

#include <string>

#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;

namespace corvanta::testing {

// The pixels of the screen in the rectangle (screen coordinates).
wxImage ReadScreen(const wxRect& rect);
// The window's client area as the screen shows it.
wxImage ClientScreenshot(wxWindow* window);
// The window's client area once it is on the screen and painted, also saved as NAME.png in the
// build's screenshot folder.
wxImage Shot(wxWindow* window, const std::string& name);

} // namespace corvanta::testing
