/*
 * Holds one process-wide metrics provider behind a mutex and asks it afresh on each query.
 */
#include "platform/Display.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {
std::mutex g_displayMutex;
DisplayMetricsProvider g_displayProvider;
} // namespace

std::optional<DisplayMetrics> GetDisplayMetrics()
{
    DisplayMetricsProvider provider;
    {
        std::lock_guard lock(g_displayMutex);
        // Copied so that the provider runs unlocked and may itself install another without
        // deadlock.
        provider = g_displayProvider;
    }
    return provider ? provider() : std::nullopt;
}

DisplayMetricsProvider SetDisplayMetricsProvider(DisplayMetricsProvider provider)
{
    std::lock_guard lock(g_displayMutex);
    return std::exchange(g_displayProvider, std::move(provider));
}

} // namespace platform
