// The state of the keyboard's modifier keys as GetKeyState reads it. The toolkit knows which keys
// are down; the wx side installs a reader at start-up, and tests set keys down by hand.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

namespace platform {

// The high bit (0x8000, a negative short) is set while the key is down.
short GetKeyState(int virtualKey);
// Marks a key down or up in the table that answers while no reader is installed.
void SetKeyDown(int virtualKey, bool down);
void ReleaseAllKeys();
// Installs a reader that answers whether a key is down; an empty one returns to the table.
void SetKeyStateReader(std::function<bool(int virtualKey)> reader);

// The modifier word handed to a page's hot-key test: 1 Shift, 2 Ctrl, 4 Alt.
UINT ModifierWord();

} // namespace platform
