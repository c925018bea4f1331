/*
 * Keeps one set of display metrics and one password callback for the whole program, each with a
 * working default until a caller replaces it.
 */
#include "course/CourseView.h"

#include "platform/Display.h"

namespace {

DisplayMetrics g_displayMetrics;
PasswordPrompt g_passwordPrompt = nullptr;

} // namespace

const DisplayMetrics& GetDisplayMetrics()
{
    return g_displayMetrics;
}

void SetDisplayMetrics(const DisplayMetrics& metrics)
{
    g_displayMetrics = metrics;
}

void TakeRealDisplayMetrics()
{
    if (const std::optional<platform::DisplayMetrics> display = platform::GetDisplayMetrics()) {
        g_displayMetrics.screenWidth = display->width;
        g_displayMetrics.screenHeight = display->height;
        // A reported depth of 0 leaves the earlier depth in place, while the size is still taken.
        if (display->bitsPerPixel > 0)
            g_displayMetrics.bitsPerPixel = display->bitsPerPixel;
    }
}

PasswordPrompt SetPasswordPrompt(PasswordPrompt prompt)
{
    // Handing back the old prompt lets a caller put it back later.
    PasswordPrompt previous = g_passwordPrompt;
    g_passwordPrompt = prompt;
    return previous;
}

int AskForPassword(const std::string& expectedPassword)
{
    return g_passwordPrompt ? g_passwordPrompt(expectedPassword) : IDCANCEL;
}
