#include "platform/ModalInput.h"

#include <deque>

#include "platform/ModalDialogs.h"
#include "platform/Window.h"

namespace platform {

namespace {

struct ModalState {
    int depth = 0;
    std::deque<MSG> queue;
    ModalInputWaiter waiter;
};

ModalState& State()
{
    static ModalState state;
    return state;
}

} // namespace

// A capture loop serves timers and posted messages as a dialog's loop does, and its caller
// holds the page and the object being dragged or placed just the same: what would take them
// away waits for the loop to end as it waits for a dialog to close.
ModalInputScope::ModalInputScope()
{
    ++State().depth;
    EnterModalDialog();
}

ModalInputScope::~ModalInputScope()
{
    --State().depth;
    LeaveModalDialog();
}

bool IsModalInputActive() { return State().depth > 0; }

void PostModalInput(const MSG& message) { State().queue.push_back(message); }

void PostModalMouse(Window* window, UINT message, POINT point, UINT flags)
{
    PostModalInput(MSG{window ? window->GetSafeHwnd() : nullptr, message, flags, MAKELPARAM(point.x, point.y)});
}

void PostModalKey(Window* window, UINT message, UINT key)
{
    PostModalInput(MSG{window ? window->GetSafeHwnd() : nullptr, message, key, MAKELPARAM(1, 0)});
}

void ClearModalInput() { State().queue.clear(); }

bool GetModalInput(MSG* message)
{
    ModalState& state = State();
    // A waiter that keeps answering true without queueing input would spin forever; it is the
    // waiter's own business to block until the toolkit has an event.
    while (state.queue.empty()) {
        if (!state.waiter || !state.waiter())
            return false;
    }
    *message = state.queue.front();
    state.queue.pop_front();
    return true;
}

void DispatchModalInput(const MSG& message)
{
    if (Window* window = Window::FromHandle(message.hwnd))
        window->WindowProc(message.message, message.wParam, message.lParam);
}

ModalInputWaiter SetModalInputWaiter(ModalInputWaiter waiter)
{
    ModalInputWaiter previous = std::move(State().waiter);
    State().waiter = std::move(waiter);
    return previous;
}

} // namespace platform
