// The timer service and the posted-message queue of one user-interface thread. Every window
// belongs to the loop of the thread that created it; its timers and the messages posted to it
// are delivered there, one at a time, through the window's WindowProc.
//
// Two ways of running:
// - Manual (the default, used by tests): the clock stands still until Advance(ms) moves it;
//   Advance fires every timer that falls due on the way, in time order, and pumps the posted
//   messages after each one. Pump() delivers the posted messages. Nothing happens by itself.
// - Driven (the program): a driver (the wx event loop, see ui/WxLoopDriver.h) is installed; the
//   clock is the steady clock, the driver is woken when a message is posted and asked to call
//   back when the next timer falls due.
//
// Timers behave as window timers do: a timer that falls due several times before its window
// can be served fires once; setting an existing (window, id) timer restarts it; a window's
// timers die with it. Posted messages to a window that is gone are dropped.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/WindowTypes.h"

namespace platform {

class Window;

// What the loop needs of the event loop that runs it in the program.
class LoopDriver {
public:
    virtual ~LoopDriver() = default;
    // Called from any thread when a message was posted; the driver then calls Pump() on the
    // loop's own thread soon.
    virtual void WakeUp() = 0;
    // Called on the loop's thread: call RunDueTimers() at the given time of Now() (or at once
    // when it has passed); dueMs < 0 cancels the wake-up.
    virtual void ScheduleTimers(int64_t dueMs) = 0;
};

class MessageLoop {
public:
    MessageLoop();
    ~MessageLoop();
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // The loop of the calling thread, made on first use.
    static MessageLoop& Current();

    // Milliseconds since the loop was made (manual clock: since made, plus every Advance).
    int64_t Now() const;
    // Manual clock only: moves the clock on by ms, firing timers in time order on the way and
    // pumping posted messages after each timer and at the end.
    void Advance(int64_t ms);

    // Installs the driver (not owned) and switches to the steady clock; nullptr returns to the
    // manual clock.
    void SetDriver(LoopDriver* driver);
    bool IsDriven() const { return m_driver != nullptr; }

    // Window timers. SetTimer returns the id (0 for a null window or interval).
    UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
    BOOL KillTimer(HWND hwnd, UINT_PTR id);
    void KillTimers(HWND hwnd);
    bool HasTimer(HWND hwnd, UINT_PTR id) const;

    // A one-shot call on this thread after delayMs, for the platform layer's own needs (mouse
    // hover). Returns a token for CancelCall.
    uint64_t CallLater(int64_t delayMs, std::function<void()> call);
    void CancelCall(uint64_t token);

    // Queues a message for the window; safe from any thread. FALSE when the loop is closing.
    BOOL Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Delivers a message from another thread and waits for its result (0 when the window is
    // gone by then). Called on the loop's own thread it is delivered at once.
    LRESULT SendFromOtherThread(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Delivers the posted messages, including those posted while pumping, until none is left.
    // Returns how many were delivered.
    size_t Pump();
    bool HasPostedMessages() const;
    // Driver's call: fires every due timer once, then reschedules.
    void RunDueTimers();

    // Keyboard focus and mouse capture are per thread, as on the Windows design.
    HWND m_hFocus = nullptr;
    HWND m_hCapture = nullptr;
    // The pointer shape last asked for by SetCursor.
    Cursor m_cursor = Cursor::Arrow;

    std::thread::id ThreadId() const { return m_thread; }

private:
    struct TimerEntry {
        UINT elapse = 0;
        int64_t due = 0;
        uint64_t serial = 0;         // tells a restarted timer from the old one
        std::function<void()> call;  // for CallLater entries (hwnd 0)
    };
    struct Posted {
        HWND hwnd = nullptr;
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        std::shared_ptr<struct SendState> send; // set for a message sent from another thread
    };
    using TimerKey = std::pair<uintptr_t, UINT_PTR>;

    bool FireNextDue(int64_t limit);
    void Reschedule();
    void Deliver(const Posted& message);

    std::thread::id m_thread;
    LoopDriver* m_driver = nullptr;
    int64_t m_manualNow = 0;
    int64_t m_steadyStart = 0;
    std::map<TimerKey, TimerEntry> m_timers;
    uint64_t m_nextSerial = 1;
    uint64_t m_nextCallToken = 1;

    mutable std::mutex m_queueMutex;
    std::deque<Posted> m_queue;
    bool m_closing = false;
};

// Posts to the loop of the window's thread; safe from any thread. FALSE when the window is gone.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Sends to the window; from another thread it waits until the window's thread delivered it.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Milliseconds of the calling thread's loop clock (manual in tests).
DWORD GetTickCount();
// Asks for a pointer shape; the host showing the window under the mouse applies it.
void SetCursor(Cursor cursor);

} // namespace platform
