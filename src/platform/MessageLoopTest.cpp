/*
 * Drives the calling thread's loop under its manual clock, so exact firing times can be checked
 * without real waiting. Windows record what reaches their WindowProc, a test moves time with
 * Advance or delivers posts with Pump, and then compares the record. The loop is per thread and
 * outlives a single test, so tests that read the clock measure differences from a starting value
 * instead of expecting it to begin at zero.
 */
#include "platform/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/Window.h"

using namespace platform;

namespace {

// Records what arrives, in order.
class RecordingWindow : public Window {
public:
    struct Entry {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int64_t at;
    };
    std::vector<Entry> entries;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only timers and messages from WM_USER up are kept, so other traffic reaching the window
        // cannot disturb the counts and indexes the tests rely on. The time is the loop's clock at
        // delivery.
        if (message == WM_TIMER || message >= WM_USER)
            entries.push_back({message, wParam, lParam, MessageLoop::Current().Now()});
        // The result depends on the argument, so a sender can tell an answer carried back from a
        // plain 0: 21 gives 42.
        if (message == WM_USER + 7)
            return static_cast<LRESULT>(wParam) * 2;
        return Window::WindowProc(message, wParam, lParam);
    }
    size_t Count(UINT message) const
    {
        size_t n = 0;
        for (auto& e : entries)
            n += e.message == message;
        return n;
    }
};

RECT Box(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

} // namespace

TEST(MessageLoop, TimerOf333MsFiresThreeTimesIn1000Ms)
{
    RecordingWindow w;
    ASSERT_TRUE(w.Create(nullptr, Box(0, 0, 10, 10)));
    MessageLoop& loop = MessageLoop::Current();
    int64_t start = loop.Now();
    EXPECT_EQ(w.SetTimer(5, 333), 5u);
    loop.Advance(1000);
    // Due at 333, 666 and 999 ms after the start; a fourth would be due at 1332, past the 1000.
    // The assertion stops the test here, because the indexes below need three entries.
    ASSERT_EQ(w.Count(WM_TIMER), 3u);
    EXPECT_EQ(w.entries[0].wParam, 5u);
    EXPECT_EQ(w.entries[0].at - start, 333);
    EXPECT_EQ(w.entries[2].at - start, 999);
    // The clock ends at the full 1000 asked for, not at the last firing at 999.
    EXPECT_EQ(loop.Now() - start, 1000);
    w.KillTimer(5);
    loop.Advance(1000);
    EXPECT_EQ(w.Count(WM_TIMER), 3u);
}

TEST(MessageLoop, TimersOfSeveralWindowsFireInTimeOrder)
{
    RecordingWindow a, b;
    a.Create(nullptr, Box(0, 0, 1, 1));
    b.Create(nullptr, Box(0, 0, 1, 1));
    a.SetTimer(1, 300);
    b.SetTimer(2, 200);
    MessageLoop::Current().Advance(600);
    // b at 200, 400 and 600; a at 300 and 600.
    EXPECT_EQ(a.Count(WM_TIMER), 2u);
    EXPECT_EQ(b.Count(WM_TIMER), 3u);
    // Compares the first firings only, 200 against 300. At 600 both timers are due together, and
    // their order there is not checked.
    EXPECT_LT(b.entries[0].at, a.entries[0].at);
}

TEST(MessageLoop, SettingATimerAgainRestartsIt)
{
    RecordingWindow w;
    w.Create(nullptr, Box(0, 0, 1, 1));
    MessageLoop& loop = MessageLoop::Current();
    w.SetTimer(1, 500);
    loop.Advance(400);
    // Restarting at 400 moves the due time from 500 to 900, so nothing has fired by 800 and the
    // last 100 ms bring the one firing.
    w.SetTimer(1, 500);
    loop.Advance(400);
    EXPECT_EQ(w.Count(WM_TIMER), 0u);
    loop.Advance(100);
    EXPECT_EQ(w.Count(WM_TIMER), 1u);
}

TEST(MessageLoop, DestroyedWindowLosesTimersAndPostedMessages)
{
    auto w = std::make_unique<RecordingWindow>();
    w->Create(nullptr, Box(0, 0, 1, 1));
    HWND h = w->GetSafeHwnd();
    w->SetTimer(1, 100);
    EXPECT_TRUE(w->PostMessage(WM_USER + 1));
    MessageLoop& loop = MessageLoop::Current();
    EXPECT_TRUE(loop.HasTimer(h, 1));
    // The window goes while a timer and a queued message still refer to it. Its handle was copied
    // to h earlier, because the object can no longer be asked.
    w.reset();
    EXPECT_FALSE(loop.HasTimer(h, 1));
    EXPECT_EQ(Window::FromHandle(h), nullptr);
    EXPECT_FALSE(platform::PostMessage(h, WM_USER + 2, 0, 0));
    loop.Pump(); // the message queued before is dropped, nothing crashes
    // Goes past the 100 ms at which the timer would have fired.
    loop.Advance(500);
}

TEST(MessageLoop, MessagesPostedFromAnotherThreadArriveInOrderOnThePump)
{
    RecordingWindow w;
    w.Create(nullptr, Box(0, 0, 1, 1));
    HWND h = w.GetSafeHwnd();
    std::thread worker([h] {
        for (int i = 0; i < 100; ++i)
            platform::PostMessage(h, WM_USER + 1, static_cast<WPARAM>(i), -i);
    });
    // Joining before the pump puts all 100 messages in the queue first, which makes the count
    // returned by a single Pump exact.
    worker.join();
    EXPECT_TRUE(w.entries.empty()); // nothing arrives before the pump
    EXPECT_EQ(MessageLoop::Current().Pump(), 100u);
    ASSERT_EQ(w.entries.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(w.entries[i].wParam, static_cast<WPARAM>(i));
        EXPECT_EQ(w.entries[i].lParam, -i);
    }
}

TEST(MessageLoop, MessageSentFromAnotherThreadWaitsForItsResult)
{
    RecordingWindow w;
    w.Create(nullptr, Box(0, 0, 1, 1));
    HWND h = w.GetSafeHwnd();
    LRESULT result = 0;
    std::thread worker([&] { result = platform::SendMessage(h, WM_USER + 7, 21, 0); });
    MessageLoop& loop = MessageLoop::Current();
    // The worker is blocked inside SendMessage until this thread delivers the message, so the
    // pumping must come before the join; joining first would leave each thread waiting for the
    // other.
    while (w.Count(WM_USER + 7) == 0)
        loop.Pump();
    worker.join();
    // The worker writes result, and it is read only after the join, so it needs no lock.
    EXPECT_EQ(result, 42);
    EXPECT_EQ(w.SendMessage(WM_USER + 7, 5), 10); // on the same thread at once
}

TEST(MessageLoop, MessagesPostedWhilePumpingArriveInTheSamePump)
{
    class Reposter : public RecordingWindow {
    public:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Each delivery with a value below 3 posts the next one, so the single post of 0 leads
            // to 1, 2 and 3: four deliveries in one Pump.
            if (message == WM_USER + 1 && wParam < 3)
                PostMessage(WM_USER + 1, wParam + 1);
            return RecordingWindow::WindowProc(message, wParam, lParam);
        }
    } w;
    w.Create(nullptr, Box(0, 0, 1, 1));
    w.PostMessage(WM_USER + 1, 0);
    EXPECT_EQ(MessageLoop::Current().Pump(), 4u);
}

TEST(MessageLoop, TickCountFollowsTheManualClock)
{
    DWORD before = GetTickCount();
    MessageLoop::Current().Advance(250);
    // Subtracting unsigned tick counts gives the right distance even if the counter wraps between
    // the two readings.
    EXPECT_EQ(GetTickCount() - before, 250u);
}

TEST(MessageLoop, CancelledCallNeverRuns)
{
    MessageLoop& loop = MessageLoop::Current();
    int runs = 0;
    uint64_t a = loop.CallLater(10, [&] { ++runs; });
    loop.CallLater(20, [&] { runs += 10; });
    loop.CancelCall(a);
    // Passes both due times while runs, captured by reference, is still alive. The different steps
    // show who ran: 10 means only the second call, 11 would mean both.
    loop.Advance(50);
    EXPECT_EQ(runs, 10);
}
