// Small helpers of the scoring layer's windows: texts between the program's Windows-1252 bytes
// and wx, and places given in dialog units.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

#include <string>

#include "platform/TextEncoding.h"

inline wxString ToWx(const std::string& bytes)
{
    return wxString::FromUTF8(platform::Cp1252ToUtf8(bytes));
}

inline std::string FromWx(const wxString& text)
{
    return platform::Utf8ToCp1252(text.utf8_string());
}

// A rectangle of the window's dialog units in pixels.
inline wxRect DialogUnits(wxWindow* window, int x, int y, int width, int height)
{
    const wxPoint origin = window->ConvertDialogToPixels(wxPoint(x, y));
    const wxSize size = window->ConvertDialogToPixels(wxSize(width, height));
    return wxRect(origin, size);
}
