/*
 * Plays a transition as a series of steps driven by a window timer. StartTransitionRun ends the
 * window's earlier run, and Begin then copies both pictures, draws the steps due at once and
 * installs a timer and a paint overlay. On each tick StepUntil resumes the blitter task up to the
 * current time, and Show copies the changed part of the frame to the window. Finish completes the
 * picture and detaches the run. The map of runs holds weak references, so it is the timer's
 * callback that keeps a run alive.
 */
#include "objects/image/TransitionRun.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "platform/MessageLoop.h"

namespace {

// A step plan gone wrong (a step time of 0 with steps left) must not hold up the window: past
// this many steps in one tick the run ends with its complete picture.
constexpr uint64_t kMaxStepsPerTick = 4'000'000;

// The runs going on, by window; the user-interface thread only.
std::map<HWND, std::weak_ptr<TransitionRun>>& Runs()
{
    static std::map<HWND, std::weak_ptr<TransitionRun>> runs;
    return runs;
}

TransitionTickObserver& Observer()
{
    static TransitionTickObserver observer;
    return observer;
}

// Looks up the live run and drops an entry whose run is gone or finished. The strong reference it
// returns keeps the run alive while the caller uses it.
std::shared_ptr<TransitionRun> FindRun(HWND hwnd)
{
    auto& runs = Runs();
    auto it = runs.find(hwnd);
    if (it == runs.end())
        return nullptr;
    std::shared_ptr<TransitionRun> run = it->second.lock();
    if (!run || run->IsFinished()) {
        runs.erase(it);
        return nullptr;
    }
    return run;
}

int64_t LoopNow() { return platform::MessageLoop::Current().Now(); }

} // namespace

TransitionTickObserver SetTransitionTickObserver(TransitionTickObserver observer)
{
    return std::exchange(Observer(), std::move(observer));
}

bool IsTransitionRunning(const platform::Window& window)
{
    return window.GetSafeHwnd() && FindRun(window.GetSafeHwnd()) != nullptr;
}

void EndTransitionRun(platform::Window& window)
{
    if (!window.GetSafeHwnd())
        return;
    // The local reference matters: Finish kills the timer, whose callback may hold the only other
    // one.
    if (std::shared_ptr<TransitionRun> run = FindRun(window.GetSafeHwnd()))
        run->Finish();
}

std::shared_ptr<TransitionRun> StartTransitionRun(platform::Window& window, platform::Canvas& destination,
                                                  const platform::Canvas& source, const RECT& rect,
                                                  double seconds, const BlitterFactory& blitter, int* result)
{
    if (result)
        *result = 1;
    // Must come before the new run begins. Both runs would use the same timer id on this window,
    // so finishing the old one later would kill the new one's timer.
    EndTransitionRun(window);
    auto run = std::make_shared<TransitionRun>(window, rect, seconds);
    if (!run->Begin(destination, source, blitter)) {
        if (result)
            *result = run->GetResult();
        return nullptr;
    }
    if (result)
        *result = run->GetResult();
    return run;
}

TransitionRun::TransitionRun(platform::Window& window, const RECT& rect, double seconds)
    : m_hWnd(window.GetSafeHwnd()),
      m_rect(rect),
      m_nWidth(std::max(0, static_cast<int>(rect.right - rect.left))),
      m_nHeight(std::max(0, static_cast<int>(rect.bottom - rect.top))),
      m_dSeconds(seconds)
{
}

TransitionRun::~TransitionRun() = default;

bool TransitionRun::Begin(platform::Canvas& destination, const platform::Canvas& source,
                          const BlitterFactory& blitter)
{
    const int pictureWidth = std::min(m_nWidth, source.Width());
    const int pictureHeight = std::min(m_nHeight, source.Height());
    if (m_nWidth <= 0 || m_nHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0 || !blitter) {
        // Set directly instead of through Finish, which needs the context that does not exist yet.
        m_bFinished = true;
        return false;
    }
    // The frame starts as what the window shows; the run keeps its own copy of the new picture,
    // since the caller's goes when Run returns.
    m_pFrame = std::make_unique<platform::Canvas>(m_nWidth, m_nHeight);
    // The frame has its origin at the rectangle's corner, so window position (left, top) becomes
    // (0, 0) here and Show adds the offset back.
    m_pFrame->BitBlt(0, 0, m_nWidth, m_nHeight, destination, m_rect.left, m_rect.top);
    m_pSource = std::make_unique<platform::Canvas>(pictureWidth, pictureHeight);
    m_pSource->BitBlt(0, 0, pictureWidth, pictureHeight, source, 0, 0);
    m_pSource->Flush();
    m_pContext = std::make_unique<BlitContext>(*m_pFrame, *m_pSource, m_rect, m_dSeconds);
    m_task = blitter(*m_pContext);
    m_nStartMs = LoopNow();

    // A duration of zero or less skips the blitter altogether, so the result keeps its initial 1.
    // Otherwise the steps due at time 0 run now.
    const bool ended = m_dSeconds <= 0.0 || StepUntil(m_nStartMs);
    if (ended) {
        Finish(&destination);
        return false;
    }
    Show(&destination);

    platform::Window* window = platform::Window::FromHandle(m_hWnd);
    if (!window) {
        Finish(&destination);
        return false;
    }
    Runs()[m_hWnd] = weak_from_this();
    std::shared_ptr<TransitionRun> self = shared_from_this();
    // The callback owns the run, so it goes on even if the caller drops the returned pointer. The
    // overlay below takes a weak reference, so it does not prolong the run's life.
    m_bTimer = window->SetTimer(kTransitionTimerId, kTransitionTickMs, [self] { self->Tick(); }) != 0;
    std::weak_ptr<TransitionRun> weak = self;
    m_nOverlay = window->AddPaintOverlay([weak](platform::Canvas& canvas) {
        std::shared_ptr<TransitionRun> run = weak.lock();
        if (!run || run->m_bFinished)
            return;
        run->m_pContext->Flush();
        canvas.BitBlt(run->m_rect.left, run->m_rect.top, run->m_nWidth, run->m_nHeight, *run->m_pFrame, 0, 0);
    });
    // Without a timer nothing would advance the run, so it completes here; Finish also removes the
    // overlay just added.
    if (!m_bTimer) {
        Finish(&destination);
        return false;
    }
    return true;
}

bool TransitionRun::StepUntil(int64_t nowMs)
{
    // Seconds since the start, the scale on which the context gives its wait ends: a start at 1000
    // ms and a tick at 1352 ms give 0.352.
    const double now = (nowMs - m_nStartMs) / 1000.0;
    bool lateSeen = false;
    uint64_t steps = 0;
    while (!m_task.Done()) {
        if (m_pContext->IsWaiting()) {
            if (m_pContext->WaitEnd() > now)
                return false;
            // One late step per tick: the blitter's answer (a larger step) covers the rest.
            const bool late = !lateSeen && now - m_pContext->WaitEnd() > kTransitionLateSeconds;
            lateSeen = lateSeen || late;
            m_pContext->Continue(late);
        }
        m_task.Resume();
        // Reports the run as ended although the task is not done; the result stays 1 and Finish
        // supplies the rest of the picture.
        if (++steps > kMaxStepsPerTick)
            return true;
    }
    m_nResult = m_task.Result();
    return true;
}

void TransitionRun::Tick()
{
    if (m_bFinished)
        return;
    const bool observed = static_cast<bool>(Observer());
    const auto began = observed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    const uint64_t stepsBefore = m_pContext->Steps();

    const int64_t now = LoopNow();
    // Once the duration has passed, the remaining steps are skipped and Finish copies everything.
    // With 0.7 seconds and ticks exactly 16 ms apart, that is the tick at 704 ms.
    const bool overdue = now - m_nStartMs >= static_cast<int64_t>(m_dSeconds * 1000.0);
    if (overdue || StepUntil(now))
        Finish();
    else
        Show(nullptr);

    if (observed) {
        TransitionTickReport report;
        report.steps = m_pContext ? m_pContext->Steps() - stepsBefore : 0;
        report.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        report.finished = m_bFinished;
        // Calling an empty std::function throws, so the observer is checked again at the moment of
        // the call.
        if (Observer())
            Observer()(report);
    }
}

void TransitionRun::Show(platform::Canvas* canvas)
{
    m_pContext->Flush();
    // Taken in frame coordinates. For a run at left 5, a dirty area starting at column 10 is drawn
    // at window column 15.
    const RECT dirty = m_pContext->TakeDirty();
    if (dirty.right <= dirty.left || dirty.bottom <= dirty.top)
        return;
    auto draw = [&](platform::Canvas& target) {
        target.BitBlt(m_rect.left + dirty.left, m_rect.top + dirty.top, dirty.right - dirty.left,
                      dirty.bottom - dirty.top, *m_pFrame, dirty.left, dirty.top);
    };
    if (canvas) {
        draw(*canvas);
        return;
    }
    if (platform::Window* window = platform::Window::FromHandle(m_hWnd)) {
        std::unique_ptr<platform::WindowDC> dc = window->GetDC();
        draw(dc->GetCanvas());
    }
}

void TransitionRun::Finish(platform::Canvas* canvas)
{
    if (m_bFinished)
        return;
    // Whatever the steps missed (corner pixels, a plan with no steps), the run ends complete.
    m_pContext->CopyAll();
    Show(canvas);
    // Set before Detach, so that a tick or an overlay call arriving from then on returns without
    // drawing.
    m_bFinished = true;
    Detach();
}

void TransitionRun::Detach()
{
    auto& runs = Runs();
    auto it = runs.find(m_hWnd);
    // Removes only this run's entry or a dead one; an entry that already belongs to another live
    // run on the window stays.
    if (it != runs.end() && (it->second.expired() || it->second.lock().get() == this))
        runs.erase(it);
    platform::Window* window = platform::Window::FromHandle(m_hWnd);
    if (!window)
        return;
    if (m_nOverlay)
        window->RemovePaintOverlay(std::exchange(m_nOverlay, 0));
    // Last: the timer's call may hold the last reference to this run.
    if (std::exchange(m_bTimer, false))
        window->KillTimer(kTransitionTimerId);
}
