// The authoring dialogs a page runs for the view's commands: the background dialog of the image
// layer and the slide-show composer of the media layer. Both live above the course model and
// install themselves here; without one a command finds its dialog cancelled.
#pragma once

#include <functional>
#include <string>

#include "course/PageObject.h"
#include "platform/WinTypes.h"

namespace platform {
class Window;
}

// Modes of the background dialog.
constexpr int kBackgroundGradientMode = 0;
constexpr int kBackgroundColourMode = 1;
constexpr int kBackgroundPictureMode = 2;

// What the background dialog shows and, on OK, what the author chose. The defaults are the
// dialog's own: a blue gradient from bottom to top.
struct BackgroundDialogData {
    int mode = kBackgroundGradientMode; // the type index: gradient, solid colour or picture
    COLORREF colour = RGB(200, 200, 200); // the solid colour
    int styleIndex = 2;   // the colour index of the gradient: 0 red, 1 green, 2 blue, 3 yellow,
                          // 4 purple, 5 cyan, 6 gray
    int secondValue = 1;  // the direction index: 0 top to bottom, 1 bottom to top, 2 left to
                          // right, 3 right to left
    std::string pictureFile;
    PictureOptions pictureOptions = kDefaultPictureOptions;
    BOOL solid = FALSE;           // "Solid Color" was chosen
    BOOL deleteRequested = FALSE; // the dialog's Delete closed it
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
