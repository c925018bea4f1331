// The wx clipboard behind the platform's text clipboard (platform/TextClipboard.h), and the wx
// file dialogs behind its file dialog service (platform/FileDialogs.h). Installed once at
// start-up.
#pragma once

namespace platform {

void InstallWxTextClipboard();
void InstallWxFileDialogs();

} // namespace platform
