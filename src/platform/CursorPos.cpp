/*
 * Keeps the last noted pointer position and the mover in function-local statics, with no locking.
 */
#include "platform/CursorPos.h"

namespace platform {

namespace {

POINT& Position()
{
    static POINT position{};
    return position;
}

std::function<void(POINT)>& Mover()
{
    static std::function<void(POINT)> mover;
    return mover;
}

} // namespace

void GetCursorPos(POINT* point)
{
    if (point)
        *point = Position();
}

void SetCursorPos(int x, int y)
{
    // Stored first, so a mover that calls GetCursorPos already reads the new position.
    Position() = POINT{x, y};
    if (Mover())
        Mover()(POINT{x, y});
}

void NoteCursorPos(POINT screenPoint) { Position() = screenPoint; }

void SetCursorMover(std::function<void(POINT)> mover) { Mover() = std::move(mover); }

} // namespace platform
