#include "platform/ui/WxModalInput.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include "platform/ModalInput.h"

namespace platform {

void InstallWxModalInputWaiter()
{
    SetModalInputWaiter([] {
        // Without the program's running loop, or with the program leaving, no more input comes:
        // the drag ends as if the capture was lost.
        if (!wxTheApp || !wxTheApp->IsMainLoopRunning())
            return false;
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (!loop || loop->IsYielding())
            return false;
        // Waits a little for the toolkit's next event; the panel queues its input for the loop.
        if (loop->DispatchTimeout(100) == 0)
            return false;
        wxTheApp->ProcessPendingEvents();
        return true;
    });
}

} // namespace platform
