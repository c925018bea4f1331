// Runs the calling thread's message loop (timers and posted messages of the page windows) on the
// wx event loop: posted messages are delivered from wx's queue, timers by one wx timer that is
// set for the next one due. Make one on the user-interface thread once wx is running, and keep
// it while windows live.
#pragma once

#include <wx/timer.h>

#include <atomic>
#include <memory>

#include "platform/MessageLoop.h"

namespace platform {

class WxLoopDriver : public LoopDriver, public wxEvtHandler {
public:
    explicit WxLoopDriver(MessageLoop& loop = MessageLoop::Current());
    ~WxLoopDriver() override;
    WxLoopDriver(const WxLoopDriver&) = delete;
    WxLoopDriver& operator=(const WxLoopDriver&) = delete;

    void WakeUp() override;
    void ScheduleTimers(int64_t dueMs) override;

private:
    void OnTimer(wxTimerEvent& event);

    MessageLoop& m_loop;
    wxTimer m_timer;
    std::shared_ptr<std::atomic<bool>> m_wakePending;
};

} // namespace platform
