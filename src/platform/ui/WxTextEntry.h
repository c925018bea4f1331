// The typed-answer entry of the page's native-control slot: a wxTextCtrl over the view's panel.
#pragma once

namespace platform {
// Installs the wx entry as the factory of TextEntry.h.
void InstallWxTextEntry();
} // namespace platform
