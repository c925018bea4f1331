/*
 * Answers whether a virtual key is down, from an installed reader or else from a 256-entry table.
 * A non-empty reader takes over completely: changes made with SetKeyDown stay unseen until an
 * empty reader is installed. The modifier word asks through the same query, so it follows
 * whichever source is active.
 */
#include "platform/KeyState.h"

#include <array>

#include "platform/WindowTypes.h"

namespace platform {

namespace {

std::array<bool, 256>& KeyTable()
{
    static std::array<bool, 256> keys{};
    return keys;
}

std::function<bool(int)>& Reader()
{
    static std::function<bool(int)> reader;
    return reader;
}

} // namespace

short GetKeyState(int virtualKey)
{
    bool down = false;
    if (Reader())
        down = Reader()(virtualKey);
    else if (virtualKey >= 0 && virtualKey < 256)
        down = KeyTable()[static_cast<size_t>(virtualKey)];
    return down ? static_cast<short>(0x8000) : short{0};
}

void SetKeyDown(int virtualKey, bool down)
{
    // Codes outside 0 to 255 are ignored here and read as up.
    if (virtualKey >= 0 && virtualKey < 256)
        KeyTable()[static_cast<size_t>(virtualKey)] = down;
}

void ReleaseAllKeys() { KeyTable().fill(false); }

void SetKeyStateReader(std::function<bool(int)> reader) { Reader() = std::move(reader); }

UINT ModifierWord()
{
    UINT modifiers = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        modifiers |= 1;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        modifiers |= 2;
    if (GetKeyState(VK_MENU) & 0x8000)
        modifiers |= 4;
    return modifiers;
}

} // namespace platform
