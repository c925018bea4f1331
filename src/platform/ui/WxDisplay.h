// Supplies the display's metrics from wx to the toolkit-free code (platform/Display.h). Called
// by every WindowHostPanel; call it once at start-up when the program has none yet.
#pragma once

namespace platform {

void InstallWxDisplayMetrics();

} // namespace platform
