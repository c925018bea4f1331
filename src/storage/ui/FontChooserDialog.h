// The font dialog behind CFontSpec::ChooseFont: wx's font dialog with the effects (underline,
// strike-out, colour), opened on the description's logical font and colour.
#pragma once

#include <wx/font.h>

#include "platform/GdiTypes.h"
#include "platform/WinTypes.h"

// The wx font that shows a logical font on the 96 pixels-per-inch screen.
wxFont FontFromLogFont(const LOGFONT& font);
// Takes face, size, weight and effects from the wx font; the fields wx has no word for
// (width, escapement, precisions, pitch and family, character set) stay as they were.
void LogFontFromFont(const wxFont& chosen, LOGFONT& font);

// Shows the dialog; true on OK after changing font and colour in place.
bool ChooseFontWithDialog(LOGFONT& font, COLORREF& color);

// Makes the wx dialog the program's font chooser.
void InstallWxFontChooser();
