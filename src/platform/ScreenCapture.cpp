/*
 * Composes a picture of the screen from the program's own window hosts, which sit in a
 * mutex-guarded list from registration until they unregister. A capture runs pending messages,
 * lets each host paint, then copies the part of its canvas that falls inside the rectangle. Hosts
 * are visited in list order, so where two overlap the later one's pixels remain.
 */
#include "platform/ScreenCapture.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Display.h"
#include "platform/MessageLoop.h"
#include "platform/WindowHost.h"

namespace platform {

namespace {

std::mutex g_hostsMutex;
// In the order they were made: later hosts are drawn over earlier ones.
std::vector<WindowHost*> g_hosts;

// Returns a copy so that the lock is not held while hosts are measured or painted; the mutex is
// not recursive, so registering a host under it would deadlock. The copy does not keep hosts
// alive.
std::vector<WindowHost*> Hosts()
{
    std::lock_guard lock(g_hostsMutex);
    return g_hosts;
}

} // namespace

void RegisterCaptureHost(WindowHost* host)
{
    std::lock_guard lock(g_hostsMutex);
    g_hosts.push_back(host);
}

void UnregisterCaptureHost(WindowHost* host)
{
    std::lock_guard lock(g_hostsMutex);
    std::erase(g_hosts, host);
}

SIZE GetCaptureScreenSize()
{
    if (auto metrics = GetDisplayMetrics(); metrics && metrics->width > 0 && metrics->height > 0)
        return SIZE{metrics->width, metrics->height};
    SIZE size{};
    for (WindowHost* host : Hosts()) {
        POINT origin = host->GetScreenOrigin();
        size.cx = std::max<LONG>(size.cx, origin.x + host->GetCanvas().Width());
        size.cy = std::max<LONG>(size.cy, origin.y + host->GetCanvas().Height());
    }
    return size;
}

bool CaptureHostScreen(const RECT& rect, PixelImage& out)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;
    // Windows finish painting first.
    MessageLoop::Current().Pump();
    out = PixelImage(width, height, 0xFF000000);
    // The list is taken after the pump, as messages may make or remove hosts.
    for (WindowHost* host : Hosts()) {
        host->PaintInvalid();
        const Canvas& canvas = host->GetCanvas();
        canvas.Flush();
        POINT origin = host->GetScreenOrigin();
        RECT place{origin.x, origin.y, origin.x + canvas.Width(), origin.y + canvas.Height()};
        RECT part = IntersectRects(place, rect);
        if (IsRectEmpty(part))
            continue;
        const uint8_t* data = canvas.Data();
        for (int y = part.top; y < part.bottom; ++y) {
            // Stride counts bytes, so the row is found before the cast. With origin.y 50 and
            // rect.top 60, y = 60 reads canvas row 10 and writes output row 0.
            const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y - origin.y) * canvas.Stride());
            uint32_t* dst = out.Row(y - rect.top);
            for (int x = part.left; x < part.right; ++x)
                dst[x - rect.left] = 0xFF000000u | (src[x - origin.x] & 0xFFFFFF);
        }
    }
    return true;
}

} // namespace platform
