// The system's colours by their Windows index, for the controls that draw themselves. The
// values are the classic desktop's until the wx side reads the real theme at start-up.
#pragma once

#include "platform/WinTypes.h"

namespace platform {

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;

COLORREF GetSysColor(int index);
// Replaces one colour (the theme's, read by the wx side); returns the previous one.
COLORREF SetSysColor(int index, COLORREF color);

} // namespace platform
