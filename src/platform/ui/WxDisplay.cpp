/*
 * Registers, once per process, a callback that asks wx for the screen's size and depth whenever it
 * is called, and gives no metrics without an application object or a positive size.
 */
#include "platform/ui/WxDisplay.h"

#include <wx/app.h>
#include <wx/gdicmn.h>

#include "platform/Display.h"

namespace platform {

void InstallWxDisplayMetrics()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetDisplayMetricsProvider([]() -> std::optional<DisplayMetrics> {
        if (!wxTheApp)
            return std::nullopt;
        DisplayMetrics m;
        wxDisplaySize(&m.width, &m.height);
        m.bitsPerPixel = wxDisplayDepth();
        if (m.width <= 0 || m.height <= 0)
            return std::nullopt;
        return m;
    });
}

} // namespace platform
