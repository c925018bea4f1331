// Small helpers of the scoring layer's windows: texts between the program's Windows-1252 bytes
// and wx, and places given in dialog units.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

#include <string>

#include "platform/ui/WxText.h"

inline wxString ToWx(const std::string& bytes)
{
    return platform::WxFromCourseText(bytes);
}

inline std::string FromWx(const wxString& text)
{
    return platform::CourseTextFromWx(text);
}

// A rectangle of the window's dialog units in pixels.
inline wxRect DialogUnits(wxWindow* window, int x, int y, int width, int height)
{
    const wxPoint origin = window->ConvertDialogToPixels(wxPoint(x, y));
    const wxSize size = window->ConvertDialogToPixels(wxSize(width, height));
    return wxRect(origin, size);
}
