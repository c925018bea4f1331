#include "platform/ui/WxModalDialogs.h"

#include <vector>

#include <wx/defs.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "platform/ModalDialogs.h"

namespace platform {
namespace {

class ModalDialogCount : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        EnterModalDialog();
        wxWindow* focus = wxWindow::FindFocus();
        wxWindow* under = focus ? wxGetTopLevelParent(focus) : nullptr;
        if (!under && dialog && dialog->GetParent())
            under = wxGetTopLevelParent(dialog->GetParent());
        m_under.emplace_back(under != dialog ? under : nullptr);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override
    {
        LeaveModalDialog();
        if (m_under.empty())
            return;
        wxWindow* under = m_under.back().get();
        m_under.pop_back();
        // The keys go back to the window the dialog was shown over. Without a window manager the
        // system gives them to no window when the dialog goes, and some managers give them to the
        // program's main window: a dialog that showed a box (its Login asking "Are you a new
        // user?") no longer took Escape or Return until the learner clicked or tabbed into it.
        if (auto* window = dynamic_cast<wxTopLevelWindow*>(under);
            window && window->IsShown() && !window->IsBeingDeleted())
            window->Raise();
    }

private:
    // The window each open dialog was shown over, innermost last; one deleted meanwhile is none.
    std::vector<wxWeakRef<wxWindow>> m_under;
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
