/*
 * Keeps one dialog of each kind in a function-local static, built on first use, so that a Set call
 * made during another file's static initialization still finds its slot; the Run calls invoke
 * whatever is installed.
 */
#include "course/PageDialogs.h"

#include <utility>

namespace {

BackgroundDialog& InstalledBackgroundDialog()
{
    static BackgroundDialog dialog;
    return dialog;
}

SlideShowDialog& InstalledSlideShowDialog()
{
    static SlideShowDialog dialog;
    return dialog;
}

} // namespace

BackgroundDialog SetBackgroundDialog(BackgroundDialog dialog)
{
    return std::exchange(InstalledBackgroundDialog(), std::move(dialog));
}

SlideShowDialog SetSlideShowDialog(SlideShowDialog dialog)
{
    return std::exchange(InstalledSlideShowDialog(), std::move(dialog));
}

int RunBackgroundDialog(BackgroundDialogData& data, platform::Window* parent)
{
    const BackgroundDialog& dialog = InstalledBackgroundDialog();
    // With no dialog installed, data stays untouched.
    return dialog ? dialog(data, parent) : 0;
}

void RunSlideShowDialog(platform::Window* parent)
{
    if (const SlideShowDialog& dialog = InstalledSlideShowDialog())
        dialog(parent);
}
