// The authoring dialogs a page runs for the view's commands: the background dialog of the image
// layer and the slide-show composer of the media layer. Both live above the course model and
// install themselves here; without one a command finds its dialog cancelled.
#pragma once

#include <functional>
#include <string>

#include "platform/WinTypes.h"

namespace platform {
class Window;
}

// Modes of the background dialog.
constexpr int kBackgroundGradientMode = 0;
constexpr int kBackgroundColourMode = 1;
constexpr int kBackgroundPictureMode = 2;

// What the background dialog shows and, on OK, what the author chose.
struct BackgroundDialogData {
    int mode = kBackgroundGradientMode;
    COLORREF colour = 0;
    int styleIndex = 0;         // the gradient's place in the dialog's list of styles
    int secondValue = 0;
    std::string pictureFile;
    int pictureOptions = 0;     // the picture's display options
};

// Runs the dialog modally over the parent; 1 on OK.
using BackgroundDialog = std::function<int(BackgroundDialogData& data, platform::Window* parent)>;
// Runs "Compose Slide Show" modally over the parent.
using SlideShowDialog = std::function<void(platform::Window* parent)>;

// Each returns the dialog it replaces; an empty one removes it.
BackgroundDialog SetBackgroundDialog(BackgroundDialog dialog);
SlideShowDialog SetSlideShowDialog(SlideShowDialog dialog);

// 0 without a dialog installed.
int RunBackgroundDialog(BackgroundDialogData& data, platform::Window* parent);
void RunSlideShowDialog(platform::Window* parent);
