// Each of the 27 transition effects bringing a 1024 x 768 picture onto a window, tick by tick on
// the window timers. A tick draws every step due and shows the frame; the goal is that no tick
// costs more than a frame (16 ms). Reported per effect: the costliest tick, the steps it drew,
// and the ticks of the whole run. The runs go on the manual clock, so every run has the same
// ticks; each tick's cost is its cheapest over the runs, which keeps other programs' use of the
// machine out of the figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/image/Transition.h"
#include "objects/image/TransitionRun.h"
#include "platform/MessageLoop.h"
#include "platform/TestRegistry.h"
#include "platform/WindowHost.h"
#include "storage/ProgramSettings.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

void BM_Transition(benchmark::State& state)
{
    corvanta::testing::TemporaryRegistry registry;
    g_DebugViewEffects = 1;
    const int effect = static_cast<int>(state.range(0));
    platform::WindowHost host;
    host.Resize(kWidth, kHeight);
    platform::Window window;
    window.Create(nullptr, RECT{0, 0, kWidth, kHeight}, WS_VISIBLE);
    host.SetRoot(&window);
    platform::Canvas picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.SetPixel(x, y, RGB(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));

    std::vector<TransitionTickReport> run;
    std::vector<TransitionTickReport> cheapest;
    SetTransitionTickObserver([&](const TransitionTickReport& report) { run.push_back(report); });
    for (auto _ : state) {
        run.clear();
        CTransition transition;
        transition.m_nEffect = effect;
        transition.m_nDirection = 3;
        {
            std::unique_ptr<platform::WindowDC> dc = window.GetDC();
            transition.Run(&window, dc->GetCanvas(), picture, RECT{0, 0, kWidth, kHeight}, 1);
        }
        while (IsTransitionRunning(window))
            platform::MessageLoop::Current().Advance(kTransitionTickMs);
        if (cheapest.empty())
            cheapest = run;
        for (size_t i = 0; i < std::min(run.size(), cheapest.size()); ++i)
            cheapest[i].milliseconds = std::min(cheapest[i].milliseconds, run[i].milliseconds);
    }
    SetTransitionTickObserver(nullptr);
    double worst = 0.0;
    uint64_t worstSteps = 0;
    for (const TransitionTickReport& tick : cheapest) {
        if (tick.milliseconds > worst) {
            worst = tick.milliseconds;
            worstSteps = tick.steps;
        }
    }
    const size_t ticks = cheapest.size();
    state.counters["worst_tick_ms"] = worst;
    state.counters["steps_in_worst_tick"] = static_cast<double>(worstSteps);
    state.counters["ticks"] = static_cast<double>(ticks);
    state.SetLabel(CTransition::GetEffectName(effect));
    host.SetRoot(nullptr);
}

BENCHMARK(BM_Transition)->DenseRange(1, 27)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
