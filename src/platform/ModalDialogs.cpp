/*
 * Counts the dialogs open on a thread and holds messages back until the count returns to zero.
 * PostWhenNoModalDialog posts directly at depth zero and otherwise adds to a waiting list, which
 * the outermost LeaveModalDialog posts in order. Count and list are thread-local, so entering,
 * leaving and waiting must happen on one thread.
 */
#include "platform/ModalDialogs.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/MessageLoop.h"

namespace platform {
namespace {

struct MessageAwaitingNoDialog {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    // Compares all four fields, so messages that differ only in a parameter both wait.
    bool operator==(const MessageAwaitingNoDialog&) const = default;
};

// Dialogs belong to the thread that opened them, and so does what waits for them to close.
thread_local int t_nModalDialogDepth = 0;
thread_local std::vector<MessageAwaitingNoDialog> t_messagesAwaitingNoDialog;

} // namespace

void EnterModalDialog()
{
    ++t_nModalDialogDepth;
}

void LeaveModalDialog()
{
    // Testing for zero first keeps an unmatched leave from making the count negative. Going from 2
    // to 1 releases nothing.
    if (t_nModalDialogDepth == 0 || --t_nModalDialogDepth > 0)
        return;
    // The list is emptied before anything is posted, so the loop runs over a copy that nothing
    // else can change.
    const std::vector<MessageAwaitingNoDialog> waiting = std::exchange(t_messagesAwaitingNoDialog, {});
    for (const MessageAwaitingNoDialog& w : waiting)
        PostMessage(w.hwnd, w.message, w.wParam, w.lParam);
}

int GetModalDialogDepth()
{
    return t_nModalDialogDepth;
}

BOOL PostWhenNoModalDialog(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (t_nModalDialogDepth == 0)
        return PostMessage(hwnd, message, wParam, lParam);
    const MessageAwaitingNoDialog w{hwnd, message, wParam, lParam};
    if (std::find(t_messagesAwaitingNoDialog.begin(), t_messagesAwaitingNoDialog.end(), w) == t_messagesAwaitingNoDialog.end())
        t_messagesAwaitingNoDialog.push_back(w);
    return TRUE;
}

} // namespace platform
