/*
 * Passes a request for a picture to the installed chooser, or to the platform's media chooser
 * while none is installed.
 */
#include "objects/image/PictureChooser.h"

#include <utility>

#include "platform/Choosers.h"

namespace {

// Built on first use, so it is ready even for a call made during static initialisation.
PictureChooser& Installed()
{
    static PictureChooser chooser;
    return chooser;
}

} // namespace

PictureChooser SetPictureChooser(PictureChooser chooser) { return std::exchange(Installed(), std::move(chooser)); }

bool ChoosePicture(PictureChoice& choice, platform::Window* parent)
{
    if (Installed())
        return Installed()(choice, parent);
    platform::MediaChooserRequest request;
    request.parent = parent;
    request.filterSets = platform::kMediaFilterPictures;
    request.initialPath = choice.path;
    const platform::MediaChooserAnswer answer = platform::GetChooserService().ChooseMediaFile(request);
    // A cancelled or empty answer leaves the choice untouched.
    if (answer.result != IDOK || answer.path.empty())
        return false;
    choice.path = answer.path;
    return true;
}
