/*
 * Supplies cycle counts, a microsecond counter, sleeping and CPUID queries. Callers reach the
 * clock through GetProcessorClock, which gives the machine's own unless another is installed.
 */
#include "platform/ProcessorClock.h"

#include <atomic>
#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define CORVANTA_X86 1
#endif

namespace platform {
namespace {

uint64_t SteadyMicroseconds()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

class MachineClock : public ProcessorClock {
public:
    uint64_t ReadCycles() override
    {
#ifdef CORVANTA_X86
        // CPUID first so that the counter is not read ahead of the code before it.
        unsigned a, b, c, d;
        __cpuid(0, a, b, c, d);
        (void)a, (void)b, (void)c, (void)d;
        return __rdtsc();
#else
        using namespace std::chrono;
        return uint64_t(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
#endif
    }
    uint64_t ReadPerformanceCounter() override { return SteadyMicroseconds(); }
    // Matches the microseconds of the counter: a difference of 2500 is 2.5 milliseconds.
    uint64_t PerformanceFrequency() override { return 1000000; }
    void Sleep(unsigned milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    // False means ReadCycles returns nanoseconds of the steady clock instead.
    bool CountsProcessorCycles() override
    {
#ifdef CORVANTA_X86
        return true;
#else
        return false;
#endif
    }
};

MachineClock g_machineClock;
// Null selects the machine clock.
std::atomic<ProcessorClock*> g_clock{nullptr};

} // namespace

bool ProcessorHasCpuid()
{
#ifdef CORVANTA_X86
    return __get_cpuid_max(0, nullptr) != 0;
#else
    return false;
#endif
}

CpuidRegisters ReadCpuid(uint32_t leaf)
{
    CpuidRegisters r;
#ifdef CORVANTA_X86
    unsigned a = 0, b = 0, c = 0, d = 0;
    // A leaf above the processor's highest fails here, and the registers keep their initial state.
    if (__get_cpuid_count(leaf, 0, &a, &b, &c, &d))
        r = {a, b, c, d};
#else
    (void)leaf;
#endif
    return r;
}

ProcessorClock& GetProcessorClock()
{
    ProcessorClock* clock = g_clock.load();
    return clock ? *clock : g_machineClock;
}

// Returns the earlier pointer, null for the machine clock, so passing it back restores that state.
// Ownership stays with the caller, whose clock must outlive its use.
ProcessorClock* SetProcessorClock(ProcessorClock* clock)
{
    return g_clock.exchange(clock);
}

} // namespace platform
