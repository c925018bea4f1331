// The wx clipboard behind the platform's clipboard hooks (platform/Clipboard.h): pictures and page
// objects. Installed once at
// start-up.
#pragma once

namespace platform {

void InstallWxClipboard();

} // namespace platform
