#include "platform/ui/WxLoopDriver.h"

#include <algorithm>

namespace platform {

WxLoopDriver::WxLoopDriver(MessageLoop& loop)
    : m_loop(loop), m_timer(this), m_wakePending(std::make_shared<std::atomic<bool>>(false))
{
    Bind(wxEVT_TIMER, &WxLoopDriver::OnTimer, this);
    m_loop.SetDriver(this);
}

WxLoopDriver::~WxLoopDriver()
{
    m_loop.SetDriver(nullptr);
    m_timer.Stop();
}

// Many posts in a row need one wake-up: the pump delivers everything queued by then.
void WxLoopDriver::WakeUp()
{
    if (m_wakePending->exchange(true))
        return;
    CallAfter([this] {
        m_wakePending->store(false);
        m_loop.Pump();
    });
}

void WxLoopDriver::ScheduleTimers(int64_t dueMs)
{
    if (dueMs < 0) {
        m_timer.Stop();
        return;
    }
    int64_t wait = std::max<int64_t>(1, dueMs - m_loop.Now());
    m_timer.StartOnce(static_cast<int>(std::min<int64_t>(wait, 0x7FFFFFFF)));
}

void WxLoopDriver::OnTimer(wxTimerEvent&)
{
    // Posted messages go before timer ticks, as on the Windows design.
    m_loop.Pump();
    m_loop.RunDueTimers();
}

} // namespace platform
