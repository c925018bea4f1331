/*
 * Delivers posted messages, sends from other threads and timers to the windows of one thread. Post
 * and SendFromOtherThread append to a queue under a mutex, and Pump takes messages off in order
 * and runs them on the thread that calls it. Timers and delayed calls share one table that has no
 * lock, so they belong to the loop's own thread. With a driver the clock is the steady one and
 * Reschedule tells the driver when to come back; without one, time moves only through Advance.
 */
#include "platform/MessageLoop.h"

#include <chrono>
#include <limits>

#include "platform/Window.h"

namespace platform {

namespace detail {
// The loop a live window belongs to (Window.cpp keeps the table of live windows).
MessageLoop* LoopOfHandle(HWND hwnd);
}

// Shared by the waiting sender and the queued message, so it lives until both are done with it.
// The mutex guards `finished` and `result`.
struct SendState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    LRESULT result = 0;
};

namespace {

int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A handler that posts again for every message it gets would keep Pump going for ever; a test
// or a stuck program then returns from Pump after this many deliveries.
constexpr size_t kMaxDeliveriesPerPump = 1000000;

} // namespace

MessageLoop::MessageLoop() : m_thread(std::this_thread::get_id()), m_steadyStart(SteadyMs()) {}

MessageLoop::~MessageLoop()
{
    std::deque<Posted> left;
    {
        // Closing and emptying happen under one lock, so a message is either in `left` or refused
        // by Post; no sender can slip in and wait for ever.
        std::lock_guard lock(m_queueMutex);
        m_closing = true;
        left.swap(m_queue);
    }
    // Senders waiting on other threads are released with 0.
    for (auto& message : left) {
        if (message.send) {
            std::lock_guard lock(message.send->mutex);
            message.send->finished = true;
            message.send->done.notify_all();
        }
    }
}

MessageLoop& MessageLoop::Current()
{
    // Built on a thread's first call and destroyed when that thread ends.
    thread_local MessageLoop loop;
    return loop;
}

int64_t MessageLoop::Now() const
{
    return m_driver ? SteadyMs() - m_steadyStart : m_manualNow;
}

void MessageLoop::SetDriver(LoopDriver* driver)
{
    // With the manual clock at 500 and the steady one at 10,000 the start becomes 9500, so Now
    // still gives 500. On removal Now must be read before m_driver is cleared.
    if (driver && !m_driver) {
        // Keep the clock continuous when switching to the steady clock.
        m_steadyStart = SteadyMs() - m_manualNow;
    } else if (!driver && m_driver) {
        m_manualNow = Now();
    }
    m_driver = driver;
    Reschedule();
    // Messages posted while there was no driver woke nobody.
    if (m_driver && HasPostedMessages())
        m_driver->WakeUp();
}

void MessageLoop::Advance(int64_t ms)
{
    if (m_driver || ms < 0)
        return;
    // From 0, Advance(25) with a 10 ms timer fires at 10 and 20 and ends at 25. Pumping between
    // firings lets messages see the time at which they were caused.
    int64_t target = m_manualNow + ms;
    Pump();
    while (FireNextDue(target))
        Pump();
    m_manualNow = target;
    Pump();
}

// Fires the earliest timer due by `limit`, after moving the manual clock to its due time.
// Returns false when none is due.
bool MessageLoop::FireNextDue(int64_t limit)
{
    auto next = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.due <= limit && (next == m_timers.end() || it->second.due < next->second.due))
            next = it;
    }
    if (next == m_timers.end())
        return false;
    TimerKey key = next->first;
    TimerEntry& entry = next->second;
    if (!m_driver && entry.due > m_manualNow)
        m_manualNow = entry.due;
    int64_t now = Now();
    std::function<void()> call;
    // A delayed call leaves the table before it runs, and a timer gets its next due time before
    // its handler does, because either may change the table.
    if (entry.call) {
        call = std::move(entry.call);
        m_timers.erase(next);
    } else {
        // A timer that fell due several times fires once; the next tick counts from now when
        // behind, so the timer does not race to catch up.
        entry.due += entry.elapse;
        // Due at 100 with a period of 10 and the clock at 135, the next tick is at 145, not 110.
        if (entry.due <= now)
            entry.due = now + entry.elapse;
    }
    if (call) {
        call();
    } else if (Window* window = Window::FromHandle(HandleFromSerial(key.first))) {
        window->DeliverTimer(key.second);
    }
    return true;
}

void MessageLoop::RunDueTimers()
{
    int64_t now = Now();
    // Each timer due now fires once; those that a handler sets anew wait for the next round.
    std::vector<std::pair<TimerKey, uint64_t>> due;
    for (auto& [key, entry] : m_timers)
        if (entry.due <= now)
            due.emplace_back(key, entry.serial);
    for (auto& [key, serial] : due) {
        // Looked up again because an earlier handler may have killed the timer or set it anew,
        // which gives it another serial.
        auto it = m_timers.find(key);
        if (it == m_timers.end() || it->second.serial != serial || it->second.due > now)
            continue;
        if (it->second.call) {
            auto call = std::move(it->second.call);
            m_timers.erase(it);
            call();
        } else {
            // Counts from now and not from the old due time: due at 100, period 50, run at 107,
            // next at 157.
            it->second.due = now + it->second.elapse;
            if (Window* window = Window::FromHandle(HandleFromSerial(key.first)))
                window->DeliverTimer(key.second);
        }
    }
    Reschedule();
}

void MessageLoop::Reschedule()
{
    if (!m_driver)
        return;
    int64_t due = std::numeric_limits<int64_t>::max();
    for (auto& [key, entry] : m_timers)
        due = std::min(due, entry.due);
    // -1 tells the driver that no timer is waiting.
    m_driver->ScheduleTimers(m_timers.empty() ? -1 : due);
}

UINT_PTR MessageLoop::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs)
{
    if (!hwnd || !Window::FromHandle(hwnd))
        return 0;
    // A zero interval would spin; the Windows design raises it to the smallest it allows.
    UINT elapse = std::max<UINT>(elapseMs, 10);
    // Setting the same window and id again replaces the timer and restarts its period.
    TimerEntry& entry = m_timers[{SerialFromHandle(hwnd), id}];
    entry.elapse = elapse;
    entry.due = Now() + elapse;
    entry.serial = m_nextSerial++;
    entry.call = nullptr;
    Reschedule();
    return id;
}

BOOL MessageLoop::KillTimer(HWND hwnd, UINT_PTR id)
{
    // Ticks are not queued as messages, so none can arrive after this.
    BOOL killed = m_timers.erase({SerialFromHandle(hwnd), id}) > 0;
    if (killed)
        Reschedule();
    return killed;
}

void MessageLoop::KillTimers(HWND hwnd)
{
    uintptr_t serial = SerialFromHandle(hwnd);
    for (auto it = m_timers.begin(); it != m_timers.end();)
        it = it->first.first == serial ? m_timers.erase(it) : std::next(it);
    Reschedule();
}

bool MessageLoop::HasTimer(HWND hwnd, UINT_PTR id) const
{
    return m_timers.count({SerialFromHandle(hwnd), id}) > 0;
}

uint64_t MessageLoop::CallLater(int64_t delayMs, std::function<void()> call)
{
    uint64_t token = m_nextCallToken++;
    // Delayed calls sit under window serial 0 with the token as id, and run once.
    TimerEntry& entry = m_timers[{0, static_cast<UINT_PTR>(token)}];
    entry.elapse = 0;
    entry.due = Now() + std::max<int64_t>(0, delayMs);
    entry.serial = m_nextSerial++;
    entry.call = std::move(call);
    Reschedule();
    return token;
}

void MessageLoop::CancelCall(uint64_t token)
{
    // A call that has already run is gone from the table, so cancelling it late does nothing.
    if (token && m_timers.erase({0, static_cast<UINT_PTR>(token)}))
        Reschedule();
}

BOOL MessageLoop::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(m_queueMutex);
        if (m_closing)
            return FALSE;
        m_queue.push_back(Posted{hwnd, message, wParam, lParam, nullptr});
    }
    // Woken after the lock is released, as the driver may look at the queue at once.
    if (m_driver)
        m_driver->WakeUp();
    return TRUE;
}

LRESULT MessageLoop::SendFromOtherThread(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // On the loop's own thread the window is called directly, ahead of queued messages; waiting
    // here would block the very thread that must deliver.
    if (std::this_thread::get_id() == m_thread) {
        Window* window = Window::FromHandle(hwnd);
        return window ? window->WindowProc(message, wParam, lParam) : 0;
    }
    auto state = std::make_shared<SendState>();
    {
        std::lock_guard lock(m_queueMutex);
        if (m_closing)
            return 0;
        m_queue.push_back(Posted{hwnd, message, wParam, lParam, state});
    }
    if (m_driver)
        m_driver->WakeUp();
    std::unique_lock lock(state->mutex);
    // The condition covers an answer that came before the wait began, and spurious wake-ups.
    state->done.wait(lock, [&] { return state->finished; });
    return state->result;
}

bool MessageLoop::HasPostedMessages() const
{
    std::lock_guard lock(m_queueMutex);
    return !m_queue.empty();
}

void MessageLoop::Deliver(const Posted& message)
{
    // The window may have gone since the message was queued; a sender is still released, with 0.
    Window* window = Window::FromHandle(message.hwnd);
    LRESULT result = window ? window->WindowProc(message.message, message.wParam, message.lParam) : 0;
    if (message.send) {
        std::lock_guard lock(message.send->mutex);
        message.send->result = result;
        message.send->finished = true;
        message.send->done.notify_all();
    }
}

size_t MessageLoop::Pump()
{
    size_t delivered = 0;
    while (delivered < kMaxDeliveriesPerPump) {
        Posted message;
        {
            // Held just for taking one message, so handlers can post; what they post is delivered
            // in this same call.
            std::lock_guard lock(m_queueMutex);
            if (m_queue.empty())
                break;
            message = std::move(m_queue.front());
            m_queue.pop_front();
        }
        Deliver(message);
        ++delivered;
    }
    return delivered;
}

// ---------------------------------------------------------------- free functions

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageLoop* loop = detail::LoopOfHandle(hwnd);
    return loop ? loop->Post(hwnd, message, wParam, lParam) : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageLoop* loop = detail::LoopOfHandle(hwnd);
    return loop ? loop->SendFromOtherThread(hwnd, message, wParam, lParam) : 0;
}

// Follows the loop's clock, manual or steady, and wraps after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(MessageLoop::Current().Now()); }

void SetCursor(Cursor cursor) { MessageLoop::Current().m_cursor = cursor; }

} // namespace platform
