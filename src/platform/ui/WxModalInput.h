// The capture loops' waiter on wx: while a tracker drags, the loop runs the toolkit's events one
// at a time, so the panel's mouse and key events reach the loop's queue. Installed once at
// start-up.
#pragma once

namespace platform {

void InstallWxModalInputWaiter();

} // namespace platform
