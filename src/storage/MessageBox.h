// The message functions: every user message and almost every interface text that code builds
// goes through them. All share one caption, the product name until a course opens and then the
// course's title. Message numbers identify the call site and carry no behaviour.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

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

// Course text as a message quotes it: control characters written out ("\n", "\x1B"), so
// that a course cannot draw its own lines inside the box, and cut at 200 characters with "...".
std::string QuoteCourseText(const std::string& text);

// A name of the disk as a message quotes it: its letters in the program's own text, as the
// window title shows a course's name (UTF-8 bytes as the letters they spell, any other byte as
// its Windows-1252 letter), with control characters written out. Not cut: the end of a path is
// what tells one file from another.
std::string QuoteDiskName(const std::string& name);

// A count with thousands separators: "19,998".
std::string FormatCount(unsigned long long count);

// Gathers the plain messages (an OK button only) raised on this thread while a loop walks course
// data, so that a course with thousands of bad entries cannot flood the user: when the outermost
// batch ends, each message number is shown once, with its first text and, when it came again,
// "\x85 and N more" on a line of its own. Questions still go to the user at once.
class CMessageBatch {
public:
    CMessageBatch();
    ~CMessageBatch();
    CMessageBatch(const CMessageBatch&) = delete;
    CMessageBatch& operator=(const CMessageBatch&) = delete;

    // Shows what was gathered so far (only the outermost batch shows anything).
    void Flush();

    // Takes a message while a batch is open on this thread; false when it must be shown now.
    // A message with a caption of its own keeps it.
    static bool Gather(UINT id, const std::string& text, UINT style, const std::string* caption = nullptr);

private:
    struct Gathered {
        UINT id = 0;
        std::string text;
        UINT style = 0;
        unsigned long long repeats = 0;
        bool ownCaption = false;
        std::string caption;

        // Messages without a number are told apart by their text.
        bool SameAs(const Gathered& other) const
        {
            return id == other.id && (id != 0 || text == other.text) && ownCaption == other.ownCaption &&
                   caption == other.caption;
        }
    };
    CMessageBatch* m_pOuter = nullptr;
    std::vector<Gathered> m_gathered;
};

// Formats printf-style into a string of any length.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatTextV(const char* format, va_list args);
