/*
 * Trims a copy of the pane: the message and its gaps come off the left, the unused width share off
 * the right, a margin off top and bottom.
 */
#include "platform/ProgressPane.h"

#include <algorithm>

namespace platform {

RECT PlaceProgressInPane(const RECT& pane, int messageWidth, int spaceWidth, bool hasMessage, int widthPercent)
{
    RECT r = pane;
    const int gap = 2 * spaceWidth;
    if (hasMessage)
        r.left += messageWidth + 2 * gap;
    // At 25 percent, 200 free pixels lose 150; std::max gives zero width when the message overruns
    // the pane.
    r.right = std::max<LONG>(r.left, r.right - (r.right - r.left) * (100 - widthPercent) / 100);
    const LONG d = (r.bottom - r.top) / 10;
    r.top += d;
    r.bottom -= d;
    return r;
}

} // namespace platform
