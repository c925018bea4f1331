// The picture chooser the image layer's dialogs open ("Browse" of the background dialog, the
// transition dialog's sample pictures): a file, and the picture's eight display options. The
// media layer installs its chooser of eight options; until then the platform's media chooser
// picks the file and the options stay as they were.
#pragma once

#include <functional>
#include <string>

#include "course/PageObject.h"

namespace platform {
class Window;
}

struct PictureChoice {
    std::string path;                           // the initial file, then the chosen one
    PictureOptions options = kDefaultPictureOptions;
    UINT dialogTemplate = 0;                    // the chooser's template (164: no options)
};

using PictureChooser = std::function<bool(PictureChoice& choice, platform::Window* parent)>;
// Installs the chooser and returns the one it replaces; an empty one restores the default.
PictureChooser SetPictureChooser(PictureChooser chooser);
// True on OK with the choice filled in.
bool ChoosePicture(PictureChoice& choice, platform::Window* parent);
