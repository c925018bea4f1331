#include "platform/ui/WxModalDialogs.h"

#include <wx/defs.h>
#include <wx/modalhook.h>

#include "platform/ModalDialogs.h"

namespace platform {
namespace {

class ModalDialogCount : public wxModalDialogHook {
protected:
    int Enter(wxDialog*) override
    {
        EnterModalDialog();
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { LeaveModalDialog(); }
};

} // namespace

void InstallWxModalDialogCount()
{
    static ModalDialogCount count;
    static bool registered = false;
    if (!registered)
        count.Register();
    registered = true;
}

} // namespace platform
