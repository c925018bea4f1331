/*
 * Keeps one process-wide table of colours, filled with defaults on first use and guarded by its
 * own mutex, which GetSysColor and SetSysColor both take for each access.
 */
#include "platform/SystemColors.h"

#include <array>
#include <mutex>

namespace platform {

namespace {

constexpr size_t kColors = 31;

struct ColorTable {
    std::mutex mutex;
    std::array<COLORREF, kColors> colors{};
    ColorTable()
    {
        // The fill comes first, as it would wipe out the named colours; indexes without a name
        // stay light grey.
        colors.fill(RGB(192, 192, 192));
        colors[COLOR_WINDOW] = RGB(255, 255, 255);
        colors[COLOR_WINDOWTEXT] = RGB(0, 0, 0);
        colors[COLOR_HIGHLIGHT] = RGB(0, 0, 128);
        colors[COLOR_HIGHLIGHTTEXT] = RGB(255, 255, 255);
        colors[COLOR_BTNFACE] = RGB(192, 192, 192);
        colors[COLOR_BTNSHADOW] = RGB(128, 128, 128);
        colors[COLOR_GRAYTEXT] = RGB(128, 128, 128);
        colors[COLOR_BTNTEXT] = RGB(0, 0, 0);
        colors[COLOR_BTNHIGHLIGHT] = RGB(255, 255, 255);
        colors[COLOR_3DDKSHADOW] = RGB(0, 0, 0);
        colors[COLOR_3DLIGHT] = RGB(223, 223, 223);
    }
};

ColorTable& Table()
{
    static ColorTable table;
    return table;
}

} // namespace

COLORREF GetSysColor(int index)
{
    // Valid indexes run from 0 to 30; -1 or 31 gives 0, the same value as black.
    if (index < 0 || static_cast<size_t>(index) >= kColors)
        return 0;
    std::lock_guard lock(Table().mutex);
    return Table().colors[static_cast<size_t>(index)];
}

COLORREF SetSysColor(int index, COLORREF color)
{
    // A bad index changes nothing, and its 0 looks like a previous black.
    if (index < 0 || static_cast<size_t>(index) >= kColors)
        return 0;
    std::lock_guard lock(Table().mutex);
    COLORREF previous = Table().colors[static_cast<size_t>(index)];
    Table().colors[static_cast<size_t>(index)] = color;
    return previous;
}

} // namespace platform
