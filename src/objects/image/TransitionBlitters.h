// The blitters behind the transition effects: each brings a new picture into a rectangle piece
// by piece (strips, blocks, bands, growing regions, a stretched picture). A blitter is written as
// the loop of its effect and suspends at the end of every step (co_await context.Wait()); the
// transition run (TransitionRun.h) resumes it on the ticks of a window timer, as many steps as are
// due by then, and tells it at each wait whether the step came late, so that it covers more
// distance per step (doubling, halving, larger blocks) instead of running long.
//
// Blitters draw into the run's frame only and read the new picture only; the old picture is never
// read. Coordinates are those of the destination rectangle; nothing lands outside it and no read
// leaves the picture.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>
#include <utility>

#include "platform/Canvas.h"
#include "platform/Region.h"
#include "platform/WinTypes.h"

// The drawing of one effect, step by step; made suspended, resumed by its run.
class BlitTask {
public:
    struct promise_type {
        int result = 1;
        BlitTask get_return_object()
        {
            return BlitTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(int value) { result = value; }
        void unhandled_exception() { result = 0; }
    };

    BlitTask() = default;
    explicit BlitTask(std::coroutine_handle<promise_type> handle) : m_handle(handle) {}
    BlitTask(BlitTask&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    BlitTask& operator=(BlitTask&& other) noexcept;
    ~BlitTask();

    // Runs to the next wait or to the end; false once the effect is done.
    bool Resume();
    bool Done() const { return !m_handle || m_handle.done(); }
    // 1 when done, 0 when a copy failed.
    int Result() const { return m_handle ? m_handle.promise().result : 1; }

private:
    std::coroutine_handle<promise_type> m_handle;
};

// What a blitter draws with and the step clock it paces itself by. The frame is a canvas of the
// rectangle's size that shows what the destination shows; the source holds the new picture at
// (0, 0). Copies that could only redraw what a later, larger copy covers are held back and
// dropped (a slide draws each shown frame once), and copies through regions are gathered and made
// once, so a tick costs what its frame costs.
class BlitContext {
public:
    BlitContext(platform::Canvas& frame, const platform::Canvas& source, const RECT& rect,
                double seconds);

    const RECT& Rect() const { return m_rect; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    double Duration() const { return m_total; }

    // The step clock: per-step time = duration / count (0.0 for a count of 0).
    void ResetStepTiming(uint32_t count);
    uint32_t StepCount() const { return m_count; }
    double PerStepTime() const { return m_perStep; }
    void SetPerStepTime(double seconds) { m_perStep = seconds; }

    struct WaitAwaiter {
        BlitContext* context;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) noexcept { context->BeginWait(); }
        uint32_t await_resume() const noexcept { return context->m_waitResult; }
    };
    // Ends a step: the blitter resumes when the per-step time has passed since the step began.
    // The result is 0 when the step was late, 1000 otherwise (a negative wait result of the
    // stopwatch stands for "not waited yet" and never reaches a blitter).
    WaitAwaiter Wait() { return WaitAwaiter{this}; }

    // Drawing. Blt copies the source part (srcX, srcY, width, height) to the destination point;
    // CopyPart copies a part to the same place of the rectangle. False when the copy failed.
    bool Blt(int x, int y, int width, int height, int srcX, int srcY);
    bool CopyPart(int srcX, int srcY, int width, int height)
    {
        return Blt(m_rect.left + srcX, m_rect.top + srcY, width, height, srcX, srcY);
    }
    // Nearest-pixel stretch (COLORONCOLOR) of the source part over the destination rectangle.
    bool StretchBlt(int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                    int srcHeight);
    // The whole picture through a clipping region (destination coordinates).
    void CopyThrough(const platform::Region& region);
    void FillRegion(const platform::Region& region, COLORREF color);
    // The whole picture at its place.
    void CopyAll();

    // Applies what is held back; the run calls it before it shows the frame.
    void Flush();
    // The part of the frame changed since the last call (frame coordinates), then cleared.
    RECT TakeDirty();
    // Steps ended so far (waits reached).
    uint64_t Steps() const { return m_steps; }

    // For the run: the step that is waiting ends at WaitEnd(); Continue resumes the clock there
    // with the wait's result.
    double WaitEnd() const { return m_waitEnd; }
    bool IsWaiting() const { return m_waiting; }
    void Continue(bool late);
    // The step clock's time (seconds since the run began) at which the current step began.
    double StepStart() const { return m_stepStart; }

private:
    struct Held {
        bool stretch = false;
        RECT target{}; // frame coordinates, clipped: what the copy writes
        int x = 0, y = 0, width = 0, height = 0;
        int srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
    };
    void BeginWait();
    void Hold(const Held& copy);
    void FlushHeld();
    void FlushRegion();
    void Execute(const Held& copy);
    void MarkDirty(const RECT& frameRect);
    uint32_t* FrameRow(int y);
    const uint32_t* SourceRow(int y) const;

    platform::Canvas& m_frame;
    const platform::Canvas& m_source;
    RECT m_rect;
    int m_width;
    int m_height;
    int m_sourceWidth;
    int m_sourceHeight;
    double m_total;
    uint32_t m_count = 0;
    double m_perStep = 0.0;
    double m_stepStart = 0.0;
    double m_waitEnd = 0.0;
    bool m_waiting = false;
    uint32_t m_waitResult = 1000;
    uint64_t m_steps = 0;
    bool m_hasHeld = false;
    Held m_held;
    bool m_hasRegion = false;
    platform::Region m_region;
    RECT m_dirty{};
    bool m_frameTouched = false;
};

// The dissolve generator of CrossFadeBlt: a linear congruential sequence of `bits` * 2 bits that
// visits each of its N = 4^bits values exactly once in N calls.
class DissolveGenerator {
public:
    explicit DissolveGenerator(int bits = 4);
    uint32_t Next();
    uint32_t Value() const { return m_value; }
    uint32_t Multiplier() const { return m_multiplier; }
    uint32_t Increment() const { return m_increment; }

private:
    uint32_t m_mask;
    uint32_t m_value;
    uint32_t m_multiplier;
    uint32_t m_increment;
};

// Blitters. Steps below 1 (the callers pass -1) mean 1.
BlitTask SlideBlt(BlitContext& c, int direction, int step);
BlitTask WipeBlt(BlitContext& c, int direction, int step);
BlitTask FXSkipHorizontal(BlitContext& c, int lineHeight);
BlitTask FXSkipVertical(BlitContext& c, int lineWidth);
BlitTask FXSkipRectangles(BlitContext& c);
BlitTask CrossFadeBlt(BlitContext& c);
BlitTask InterlaceEight(BlitContext& c);
BlitTask ExplodeBlt(BlitContext& c, int step);
BlitTask ImplodeBlt(BlitContext& c, int step);
BlitTask RadarBlt(BlitContext& c, int steps, int clockwise);
BlitTask ZoomOutBlt(BlitContext& c, int step);
BlitTask ZoomInBlt(BlitContext& c, int step);
BlitTask BandSlideBlt(BlitContext& c, int step);
BlitTask PagePeelBlt(BlitContext& c, int step);
BlitTask TwistingPagePeelBlt(BlitContext& c, int step);
BlitTask CircleBlt(BlitContext& c, int outward);
BlitTask BarsBlt(BlitContext& c, int vertical);
BlitTask SplitBlt(BlitContext& c, int vertical, int inward);
BlitTask CheckerboardBlt(BlitContext& c, int down);
// Kept for effects that no transition number selects.
BlitTask DiagonalBlocksBlt(BlitContext& c, int blockSize);
BlitTask CornerWipeBlt(BlitContext& c, int bandWidth);
BlitTask DiagonalSweepBlt(BlitContext& c, int blockSize);
BlitTask SquarePagePeelBlt(BlitContext& c, int step);
