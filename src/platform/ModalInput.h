// The input of a capture loop. A tracker's drag, the group drag and the size indicator run their
// own loop inside a mouse message, as on the Windows design: they take the mouse and key messages
// one by one until the button is released. While such a loop runs, the window host queues its
// input here instead of dispatching it; the loop reads the queue, and when it is empty it lets the
// installed waiter run the toolkit's events (which queue more input). Tests queue a scripted drag
// before the loop starts; with nothing left and no waiter the loop ends as if the capture was
// lost.
#pragma once

#include <functional>

#include "platform/WindowTypes.h"

namespace platform {

class Window;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Marks a capture loop running for its lifetime (loops may nest). It counts as an open dialog
// (ModalDialogs.h): page turns, a test's end and the course's close wait until it has ended.
class ModalInputScope {
public:
    ModalInputScope();
    ~ModalInputScope();
    ModalInputScope(const ModalInputScope&) = delete;
    ModalInputScope& operator=(const ModalInputScope&) = delete;
};

bool IsModalInputActive();
// Queues an input message: mouse messages carry client coordinates of hwnd in lParam and MK_
// flags in wParam; keys carry the virtual key.
void PostModalInput(const MSG& message);
// Queues a mouse message for a window at a point of its client area.
void PostModalMouse(Window* window, UINT message, POINT point, UINT flags = 0);
void PostModalKey(Window* window, UINT message, UINT key);
void ClearModalInput();
// The next queued message; waits through the waiter while the queue is empty. false when no more
// input can come (the loop then ends as if the capture was lost).
bool GetModalInput(MSG* message);
// Hands a message the loop does not consume to its window.
void DispatchModalInput(const MSG& message);

// Runs the toolkit's events once; false when nothing more can come.
using ModalInputWaiter = std::function<bool()>;
ModalInputWaiter SetModalInputWaiter(ModalInputWaiter waiter);

} // namespace platform
