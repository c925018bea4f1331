// Where a progress bar over a status-bar pane goes: after the pane's message, taking the given
// share of what is left, a tenth of the pane's height in from its top and bottom.
#pragma once

#include "platform/WinTypes.h"

namespace platform {

// messageWidth: the message's extent in the bar's font (0 without a message); spaceWidth: one
// space's width.
RECT PlaceProgressInPane(const RECT& pane, int messageWidth, int spaceWidth, bool hasMessage, int widthPercent);

} // namespace platform
