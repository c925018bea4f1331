// Processor identification, the processor clock and the cycle stopwatch. Transitions time their
// frames with one program-wide CPU object; creating one measures the clock, so that cycles can
// be turned into seconds, and keeps the result in TechSupport/CPUFrequency.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

struct ClockInfo {
    uint32_t cycles = 0;       // cycles measured
    uint32_t microseconds = 0; // time measured
    uint32_t rawMHz = 0;       // truncated
    uint32_t normalisedMHz = 0;
};

// What the last identification found; each identification overwrites it.
struct CpuIdentification {
    char vendor[13] = "------------";
    uint32_t highestLeaf = 0;
    uint32_t family = 0;
    uint32_t model = 0;
    uint32_t stepping = 0;
    uint32_t features = 0;
    uint32_t leaf2[4] = {};
    uint32_t serialHigh = 0; // EDX of leaf 3
    uint32_t serialLow = 0;  // ECX of leaf 3
    BOOL clone = FALSE;
    BOOL serialNumber = FALSE;
    BOOL mmx = FALSE;
    BOOL feature17 = FALSE;
};
extern CpuIdentification g_cpuIdentification;

// 1 when the processor has MMX; start-up sets it from HasMmx.
extern int g_bHasMmx;

class CPU {
public:
    enum CPU_exceptions { NegativeDifference = 1 };

    // Measures the clock (MeasureClock(0)) and stores it in TechSupport/CPUFrequency.
    CPU();
    // Copies the last reading and the estimate; the copy is stopped.
    CPU(const CPU& other);
    CPU& operator=(const CPU&) = delete;
    virtual ~CPU() = default;

    // Throws NegativeDifference when this last reading is below the other's.
    CPU operator-(const CPU& other) const;
    // Throws NegativeDifference when the last reading is negative as a signed number.
    uint64_t GetLast() const;

    // Statistical estimate against the performance counter: FALSE on success, TRUE when
    // there is no performance counter.
    BOOL EstimateClock(double* hz, double* deviation, int ms, unsigned maxPasses);

    void Start();
    void Pause();
    void Resume();
    uint64_t Stop();
    uint64_t GetCycles();
    uint64_t GetMillionCycles();
    uint32_t GetMilliseconds();
    void ShowCycles(BOOL millions);
    uint64_t WaitCycles(uint32_t n);
    // Waits until `seconds` have passed since Start; returns the cycles that remained at the
    // call (0 when the moment had passed or the stopwatch is not running, 1000 when no cycle
    // had elapsed yet, 4294967294 when the rest does not fit in 32 bits).
    uint32_t WaitSeconds(double seconds);

    int32_t GetClock() const { return m_nClock; }
    // Tests use a known clock in place of the measured one.
    void SetClock(int32_t mhz) { m_nClock = mhz; }
    int32_t GetState() const { return m_nState; }
    double GetFrequency() const { return m_dFrequency; }
    double GetDeviation() const { return m_dDeviation; }

private:
    void ReadCounter();

    int32_t m_nClock = 0;
    int32_t m_nState = 0; // 0 stopped, 1 paused, 2 running
    uint64_t m_nStart = 0;
    uint64_t m_nElapsed = 0;
    uint64_t m_nLast = 0;
    double m_dDeviation = 0;
    double m_dFrequency = 0;
};

// The operations of the cycle stopwatch by their other name.
using CCycleStopwatch = CPU;

// Same as CPU::EstimateClock on a fresh object.
BOOL EstimateCpuClock(double* hz, double* deviation, int ms, unsigned maxPasses);

ClockInfo MeasureClock(int clocks);
uint32_t GetClockMHz(int clocks);
uint32_t GetRawClockMHz(int clocks);
int CountProcessors();

BOOL HasMmx();
BOOL HasCpuid();
BOOL IsWindowsNT();
BOOL HasRdtsc();
WORD GetCpuType();
DWORD GetCpuSignature();
DWORD GetCpuFeatures();
uint64_t ReadTimeStampCounter();
std::string GetCpuDescription();
void GetCpuidText(int leaf, std::string& out);
void FastCopy(void* dst, const void* src, DWORD n);
