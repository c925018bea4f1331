// What the program knows of the display (size and colour depth), for code that runs without the
// toolkit. The wx layer supplies it (ui/WxDisplay.h); without a display nothing is known.
#pragma once

#include <functional>
#include <optional>

namespace platform {

struct DisplayMetrics {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

using DisplayMetricsProvider = std::function<std::optional<DisplayMetrics>()>;

// The display's metrics now, or nothing when there is no display.
std::optional<DisplayMetrics> GetDisplayMetrics();
// Installs the provider and returns the previous one (tests install their own).
DisplayMetricsProvider SetDisplayMetricsProvider(DisplayMetricsProvider provider);

} // namespace platform
