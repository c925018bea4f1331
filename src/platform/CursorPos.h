// Where the mouse is, in screen coordinates, as GetCursorPos answers. The window host notes every
// mouse message it receives; moving the pointer (SetCursorPos) asks the installed mover, which the
// wx side sets to warp the real pointer, and notes the new place either way.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

namespace platform {

void GetCursorPos(POINT* point);
void SetCursorPos(int x, int y);
void NoteCursorPos(POINT screenPoint);
void SetCursorMover(std::function<void(POINT screenPoint)> mover);

} // namespace platform
