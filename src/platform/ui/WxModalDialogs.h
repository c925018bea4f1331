// Every modal dialog of the toolkit counts as a dialog open (platform/ModalDialogs.h) while it is
// shown: message boxes, the program's own dialogs and the toolkit's file and print dialogs alike.
// When one closes, the window it was shown over takes the keys again. Installed once at start-up.
#pragma once

namespace platform {

void InstallWxModalDialogCount();

} // namespace platform
