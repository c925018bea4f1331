// A transition running on a window: the effect's steps are drawn on the ticks of a timer of the
// window (about 60 a second), not inside one blocking paint, since a paint reaches the screen
// only when it returns.
//
// A run plans the effect's steps over its duration, draws what is due at once, then on each tick
// draws every step now due and shows the frame it reached. A repaint of the window during the
// run shows that frame (over the window's own painting, under its children). A new run on the
// window, or the end of the record that started it, ends a run with its complete picture; a
// destroyed window drops it. Every run not dropped ends with the complete new picture, within one
// tick of its duration. Several windows may run transitions at once, each with its own steps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "objects/image/TransitionBlitters.h"
#include "platform/Canvas.h"
#include "platform/Window.h"

// The timer of the window a transition runs on, and its period.
constexpr UINT_PTR kTransitionTimerId = 26000;
constexpr UINT kTransitionTickMs = 16;
// A step is late, and the blitter adapts, when a tick finds it more than a tick behind (half a
// tick more is allowed for the timer's own unevenness).
constexpr double kTransitionLateSeconds = 0.024;

class TransitionRun;

// Makes the effect's blitter over the run's context.
using BlitterFactory = std::function<BlitTask(BlitContext&)>;

// Starts a run on the window: `destination` is a canvas of the window (its device context or the
// canvas it paints on) that shows the old picture in `rect` (window client coordinates); `source`
// holds the complete new picture at (0, 0). The run keeps copies of both. Returns the run, or
// null when it ended at once (its steps were all due, or there was nothing to draw); `result`
// receives the blitter's result when it is known by then, else 1.
std::shared_ptr<TransitionRun> StartTransitionRun(platform::Window& window, platform::Canvas& destination,
                                                  const platform::Canvas& source, const RECT& rect,
                                                  double seconds, const BlitterFactory& blitter,
                                                  int* result = nullptr);
// Whether a run is going on the window.
bool IsTransitionRunning(const platform::Window& window);
// Ends the window's run with its complete picture; nothing when none runs.
void EndTransitionRun(platform::Window& window);

class TransitionRun : public std::enable_shared_from_this<TransitionRun> {
public:
    TransitionRun(platform::Window& window, const RECT& rect, double seconds);
    ~TransitionRun();
    TransitionRun(const TransitionRun&) = delete;
    TransitionRun& operator=(const TransitionRun&) = delete;

    // Draws the complete picture, shows it and stops (on the given canvas of the window, or on
    // the window's own device context).
    void Finish(platform::Canvas* canvas = nullptr);
    bool IsFinished() const { return m_bFinished; }
    // The blitter's result once it ended, else 1.
    int GetResult() const { return m_nResult; }
    // Steps the blitter ended so far.
    uint64_t GetSteps() const { return m_pContext ? m_pContext->Steps() : 0; }

private:
    friend std::shared_ptr<TransitionRun> StartTransitionRun(platform::Window&, platform::Canvas&,
                                                             const platform::Canvas&, const RECT&, double,
                                                             const BlitterFactory&, int*);
    bool Begin(platform::Canvas& destination, const platform::Canvas& source, const BlitterFactory& blitter);
    void Tick();
    // Runs the steps due by the time; true when the blitter ended.
    bool StepUntil(int64_t nowMs);
    void Show(platform::Canvas* canvas);
    void Detach();

    HWND m_hWnd;
    RECT m_rect;
    int m_nWidth;
    int m_nHeight;
    double m_dSeconds;
    int64_t m_nStartMs = 0;
    std::unique_ptr<platform::Canvas> m_pSource;
    std::unique_ptr<platform::Canvas> m_pFrame;
    // Declared before the task: the blitter refers to its context until the task is gone.
    std::unique_ptr<BlitContext> m_pContext;
    BlitTask m_task;
    uint64_t m_nOverlay = 0;
    bool m_bTimer = false;
    bool m_bFinished = false;
    int m_nResult = 1;
};

// What a benchmark learns of every tick: steps ended during it, the time it took, whether the run
// ended with it. Measuring costs nothing while no observer is installed.
struct TransitionTickReport {
    uint64_t steps = 0;
    double milliseconds = 0.0;
    bool finished = false;
};
using TransitionTickObserver = std::function<void(const TransitionTickReport&)>;
// Installs the observer and returns the one it replaces.
TransitionTickObserver SetTransitionTickObserver(TransitionTickObserver observer);
