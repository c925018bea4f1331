// The processor's own facts and clocks: identification (CPUID), the cycle counter (the
// time-stamp counter on x86-64, the steady clock elsewhere) and a high-resolution performance
// counter over the steady clock. Timing code reads them through one replaceable clock so that
// tests can drive it by hand.
#pragma once

#include <cstdint>

namespace platform {

struct CpuidRegisters {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

// TRUE on processors that answer CPUID (every x86-64 processor does).
bool ProcessorHasCpuid();
// The registers of a CPUID leaf; all zero where there is no CPUID or the leaf is beyond the
// highest one the processor reports.
CpuidRegisters ReadCpuid(uint32_t leaf);

// Where the cycles, the performance counter and sleeping come from.
class ProcessorClock {
public:
    virtual ~ProcessorClock() = default;
    // The cycle counter. It only ever grows while the program runs.
    virtual uint64_t ReadCycles() = 0;
    // The performance counter and its ticks per second.
    virtual uint64_t ReadPerformanceCounter() = 0;
    virtual uint64_t PerformanceFrequency() = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
    // TRUE when the cycles come from a real cycle counter rather than the steady clock.
    virtual bool CountsProcessorCycles() = 0;
};

// The process-wide clock: the machine's own unless a test installed another.
ProcessorClock& GetProcessorClock();
// Installs a clock (not owned) and returns the previous one; nullptr restores the machine's.
ProcessorClock* SetProcessorClock(ProcessorClock* clock);

// A clock that moves only when told to, or by a fixed step at each reading of the cycles, so
// that waiting loops end. Sleeping moves it by the time slept.
class ManualProcessorClock : public ProcessorClock {
public:
    // cyclesPerMicrosecond: the simulated processor's clock in MHz.
    explicit ManualProcessorClock(uint64_t cyclesPerMicrosecond, uint64_t stepMicroseconds = 1)
        : m_mhz(cyclesPerMicrosecond), m_step(stepMicroseconds)
    {
    }
    uint64_t ReadCycles() override
    {
        m_micros += m_step;
        return m_micros * m_mhz;
    }
    uint64_t ReadPerformanceCounter() override
    {
        m_micros += m_step;
        return m_micros;
    }
    uint64_t PerformanceFrequency() override { return 1000000; }
    void Sleep(unsigned milliseconds) override
    {
        m_micros += uint64_t(milliseconds) * 1000;
        ++m_sleeps;
    }
    bool CountsProcessorCycles() override { return true; }

    void Advance(uint64_t microseconds) { m_micros += microseconds; }
    uint64_t Microseconds() const { return m_micros; }
    unsigned Sleeps() const { return m_sleeps; }
    void SetStep(uint64_t microseconds) { m_step = microseconds; }

private:
    uint64_t m_mhz;
    uint64_t m_step;
    uint64_t m_micros = 1000000;
    unsigned m_sleeps = 0;
};

// Installs a clock for the life of a scope (a test) and restores the previous one after.
class ScopedProcessorClock {
public:
    explicit ScopedProcessorClock(ProcessorClock& clock) : m_previous(SetProcessorClock(&clock)) {}
    ~ScopedProcessorClock() { SetProcessorClock(m_previous); }
    ScopedProcessorClock(const ScopedProcessorClock&) = delete;
    ScopedProcessorClock& operator=(const ScopedProcessorClock&) = delete;

private:
    ProcessorClock* m_previous;
};

} // namespace platform
