// Dialogs open on a thread. A message box or a modal dialog runs a nested loop of the toolkit in
// which the thread's timers and posted messages go on being delivered, while the code that opened
// it waits for its answer. What would take that code's window away from under it (the end of a
// test, a page turn, the course's close take its page) waits until no dialog is open. The message
// sink's boxes, the capture loops (ModalInput.h), the context menus (PopupMenu.h), the waits that
// run the toolkit's loop (a clipboard read, a script's answer, a print job) and, in the program,
// every modal dialog of the toolkit (ui/WxModalDialogs.h) keep the count.
#pragma once

#include "platform/WindowTypes.h"

namespace platform {

void EnterModalDialog();
void LeaveModalDialog();
// Above 0 while a dialog is open on the calling thread (one dialog may count more than once: the
// toolkit's own message box passes its modal hooks twice).
int GetModalDialogDepth();

// Marks a dialog open on the calling thread for its lifetime (dialogs nest).
class ModalDialogScope {
public:
    ModalDialogScope() { EnterModalDialog(); }
    ~ModalDialogScope() { LeaveModalDialog(); }
    ModalDialogScope(const ModalDialogScope&) = delete;
    ModalDialogScope& operator=(const ModalDialogScope&) = delete;
};

// Posts the message once no dialog is open on the calling thread: at once when none is, else when
// the last one closes (a message to a window that is gone by then is dropped). The same message
// to the same window waits only once. FALSE when it could not be posted at once.
BOOL PostWhenNoModalDialog(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform
