// Test support for transitions: a window on a host canvas that shows an old picture, a new
// picture whose every pixel tells where it came from, and a harness that steps one blitter by
// hand.
#pragma once

#include <memory>

#include "objects/image/Transition.h"
#include "objects/image/TransitionBlitters.h"
#include "objects/image/TransitionRun.h"
#include "platform/Canvas.h"
#include "platform/MessageLoop.h"
#include "platform/TestRegistry.h"
#include "platform/Window.h"
#include "platform/WindowHost.h"
#include "storage/ProgramSettings.h"

namespace corvanta::testing {

constexpr COLORREF kOldPicture = RGB(0, 0, 0);

// The new picture: red and green tell the source column and row, blue is never 0.
inline COLORREF NewPixel(int x, int y) { return RGB(x & 0xFF, y & 0xFF, 200); }

inline void PaintNewPicture(platform::Canvas& canvas)
{
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.SetPixel(x, y, NewPixel(x, y));
}

// A root window that paints the old picture, on a host; "ViewEffects" on.
class TransitionStage {
public:
    TransitionStage(int width, int height, RECT rect)
        : m_source(rect.right - rect.left, rect.bottom - rect.top), m_rect(rect)
    {
        m_savedViewEffects = static_cast<int>(g_DebugViewEffects);
        g_DebugViewEffects = 1;
        m_host.Resize(width, height);
        m_window.Create(nullptr, RECT{0, 0, width, height}, WS_VISIBLE);
        m_host.SetRoot(&m_window);
        m_host.PaintAll();
        PaintNewPicture(m_source);
    }
    TransitionStage(int width, int height) : TransitionStage(width, height, RECT{0, 0, width, height}) {}
    ~TransitionStage()
    {
        m_host.SetRoot(nullptr);
        g_DebugViewEffects = m_savedViewEffects;
    }

    int Run(CTransition& transition, int force = 0)
    {
        std::unique_ptr<platform::WindowDC> dc = m_window.GetDC();
        return transition.Run(&m_window, dc->GetCanvas(), m_source, m_rect, force);
    }
    void Advance(int64_t ms) { platform::MessageLoop::Current().Advance(ms); }
    COLORREF At(int x, int y) { return m_host.GetCanvas().GetPixel(x, y); }
    // Whether the window pixel shows the new picture's pixel for its place.
    bool IsNew(int x, int y) { return At(x, y) == NewPixel(x - m_rect.left, y - m_rect.top); }
    int CountNew()
    {
        int count = 0;
        for (LONG y = m_rect.top; y < m_rect.bottom; ++y)
            for (LONG x = m_rect.left; x < m_rect.right; ++x)
                count += IsNew(x, y) ? 1 : 0;
        return count;
    }
    int Area() const { return (m_rect.right - m_rect.left) * (m_rect.bottom - m_rect.top); }
    bool Complete() { return CountNew() == Area(); }
    bool Running() { return IsTransitionRunning(m_window); }

    class OldPictureWindow : public platform::Window {
    protected:
        void OnPaint(platform::Canvas& canvas) override { canvas.FillSolidRect(GetClientRect(), kOldPicture); }
    };

    TemporaryRegistry m_registry;
    platform::WindowHost m_host;
    OldPictureWindow m_window;
    platform::Canvas m_source;
    RECT m_rect;
    int m_savedViewEffects = 1;
};

// One blitter stepped by hand on a frame of the old picture.
class BlitterHarness {
public:
    BlitterHarness(int width, int height, double seconds = 0.7)
        : m_frame(width, height), m_source(width, height),
          m_context(m_frame, m_source, RECT{0, 0, width, height}, seconds)
    {
        PaintNewPicture(m_source);
        m_source.Flush();
    }
    template <typename Make> void Start(Make make) { m_task = make(m_context); }
    // Ends the waiting step (late or on time) and runs the next; false once the blitter ended.
    bool Step(bool late = false)
    {
        if (m_context.IsWaiting())
            m_context.Continue(late);
        const bool more = m_task.Resume();
        m_context.Flush();
        return more;
    }
    // Steps until the end; the number of steps taken.
    int RunToEnd()
    {
        int steps = 0;
        while (Step())
            ++steps;
        return steps;
    }
    COLORREF At(int x, int y) const { return m_frame.GetPixel(x, y); }
    bool IsNew(int x, int y) const { return At(x, y) == NewPixel(x, y); }
    int CountNew() const
    {
        int count = 0;
        for (int y = 0; y < m_frame.Height(); ++y)
            for (int x = 0; x < m_frame.Width(); ++x)
                count += IsNew(x, y) ? 1 : 0;
        return count;
    }

    platform::Canvas m_frame;
    platform::Canvas m_source;
    BlitContext m_context;
    BlitTask m_task;
};

} // namespace corvanta::testing
