// The message functions: every user message and almost every interface text that code builds
// goes through them. All share one caption, the product name until a course opens and then the
// course's title. Message numbers identify the call site and carry no behaviour.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/WinTypes.h"

class CMenu;

// The caption of every message box and confirmation box.
extern std::string g_strMessageCaption;

void SetMessageCaption(const std::string& caption);

// Shows the text as it is (a "%" in it is no format) and returns the button pressed, or 0 when
// no box could be shown.
int MLMessageBox(UINT id, const std::string& text, UINT style, UINT helpId = 0);

// A message with a caption of its own, as the editor kit captions its reports with the
// operation that failed.
int MLMessageBoxCaption(UINT id, const std::string& text, const std::string& caption, UINT style);

// printf-style; the text is formatted into a growing string, never cut.
int MLMessageBoxF(UINT id, UINT style, const char* format, ...) __attribute__((format(printf, 3, 4)));
int MLMessageBoxHelpF(UINT id, UINT style, UINT helpId, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// A message the user may switch off for good: a non-zero "Confirmations"/name in the profile
// answers at once without showing anything. An empty name behaves like a plain message box.
int MLConfirmBox(UINT id, const char* text, UINT style, const char* name);
int MLConfirmBoxF(UINT id, UINT style, const char* name, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The confirmation box itself: adds the warning icon to an icon-less OK, OK-Cancel,
// Yes-No-Cancel or Yes-No style, shows "Do not show this message again" when a name is given,
// and stores the check box's state under "Confirmations"/name when it closes.
int ConfirmMessageBox(const char* text, UINT style, const char* name);

// The text for a caption or label: the default text, whatever the number.
std::string MLGetString(UINT id, const char* defaultText);
std::string MLGetString(UINT id, std::string defaultText);

// Called with every popup menu before it is shown; menus are not translated.
void MLTranslateMenu(CMenu* menu);

// Formats printf-style into a string of any length.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatTextV(const char* format, va_list args);
