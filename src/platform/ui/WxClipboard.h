// The wx clipboard behind the platform's clipboard hook (platform/Clipboard.h). Installed once at
// start-up.
#pragma once

namespace platform {

void InstallWxClipboard();

} // namespace platform
