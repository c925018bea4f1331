#include "course/CourseView.h"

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

PasswordPrompt SetPasswordPrompt(PasswordPrompt prompt)
{
    PasswordPrompt previous = g_passwordPrompt;
    g_passwordPrompt = prompt;
    return previous;
}

int AskForPassword(const std::string& expectedPassword)
{
    return g_passwordPrompt ? g_passwordPrompt(expectedPassword) : IDCANCEL;
}
