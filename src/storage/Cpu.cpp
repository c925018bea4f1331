/*
 * Identifies the processor through CPUID and turns a cycle counter into clock speeds, elapsed
 * times and waits. MeasureClock picks one of three measurements from its argument and the
 * processor's features; a new CPU object runs it once and keeps the megahertz with which it later
 * converts cycles into time. The stopwatch reads its cycles through platform::GetProcessorClock(),
 * so a substituted clock drives it too. Identification results sit in the shared
 * g_cpuIdentification, which even a clock measurement overwrites, because it asks for the type and
 * features first.
 */
#include "storage/Cpu.h"

#include <sched.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ProcessorClock.h"
#include "platform/RegistryStore.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"

CpuIdentification g_cpuIdentification;
int g_bHasMmx = 0;

namespace {

// -1 until the first CPU object asks.
int g_nIsNT = -1;
// -1 until HasRdtsc first runs; after that its TRUE or FALSE answer is kept here.
int g_nHasRdtsc = -1;

// Cycles of one pass of the timing loop, by processor family.
constexpr uint32_t kLoopCycles[12] = {0, 0, 0, 115, 47, 43, 38, 38, 38, 38, 38, 38};
constexpr uint32_t kTimeStampCounterBit = 1u << 4;

// The steady clock stands in for the cycle counter where the processor has none we can read.
bool HasCycleCounter(uint32_t features)
{
    return (features & kTimeStampCounterBit) || !platform::ProcessorHasCpuid();
}

// Leaf 0 names the vendor; any other than "GenuineIntel" counts as a clone. Returns the
// highest leaf.
uint32_t ReadVendor()
{
    const auto leaf0 = platform::ReadCpuid(0);
    auto& id = g_cpuIdentification;
    // CPUID spreads the vendor text over EBX, EDX and ECX in that order, so EDX has to be copied
    // before ECX.
    std::memcpy(id.vendor, &leaf0.ebx, 4);
    std::memcpy(id.vendor + 4, &leaf0.edx, 4);
    std::memcpy(id.vendor + 8, &leaf0.ecx, 4);
    id.vendor[12] = '\0';
    if (std::memcmp(id.vendor, "GenuineIntel", 12) != 0)
        id.clone = TRUE;
    return leaf0.eax;
}

// Takes samples of at least 1000 performance-counter ticks until the last three agree or 20 are
// taken. The result divides the totals of all samples, including early ones that did not agree. A
// frequency below 10 returns zeros, because frequency / 10 is a divisor further down.
ClockInfo MeasureAgainstPerformanceCounter()
{
    auto& clock = platform::GetProcessorClock();
    const uint64_t frequency = clock.PerformanceFrequency();
    ClockInfo info;
    if (frequency < 10)
        return info;
    uint32_t totalCycles = 0;
    uint32_t totalMicroseconds = 0;
    std::vector<uint32_t> samples;
    for (;;) {
        uint64_t base = clock.ReadPerformanceCounter();
        uint64_t cycles = 0;
        uint64_t now = base;
        do {
            cycles = clock.ReadCycles();
            now = clock.ReadPerformanceCounter();
        } while (now - base < 50);
        base = now;
        const uint64_t firstCycles = cycles;
        do {
            cycles = clock.ReadCycles();
            now = clock.ReadPerformanceCounter();
        } while (now - base < 1000);
        const uint32_t sampleCycles = uint32_t(cycles - firstCycles);
        // Ticks * 1,000,000 / frequency, with a factor of 10 moved to the divisor to keep the
        // product within 32 bits: 1000 ticks at 1 MHz give 100,000,000 / 100,000 = 1000
        // microseconds.
        uint32_t sampleMicroseconds = uint32_t(uint32_t(now - base) * 100000u) / uint32_t(frequency / 10);
        if (sampleMicroseconds == 0)
            sampleMicroseconds = 1;
        totalCycles += sampleCycles;
        totalMicroseconds += sampleMicroseconds;
        if (sampleMicroseconds % frequency > frequency / 2)
            ++sampleMicroseconds;
        uint32_t mhz = sampleCycles / sampleMicroseconds;
        if (sampleCycles % sampleMicroseconds > sampleMicroseconds / 2)
            ++mhz;
        samples.push_back(mhz);

        const size_t n = samples.size();
        if (n < 3)
            continue;
        if (n >= 20)
            break;
        const int64_t sum = int64_t(samples[n - 1]) + samples[n - 2] + samples[n - 3];
        bool spread = false;
        // Comparing three times the sample with the sum tests, without fractions, whether it lies
        // more than 1 MHz from the mean. 100, 100, 101 pass (largest gap 2); 100, 100, 102 do not
        // (306 - 302 = 4).
        for (size_t i = n - 3; i < n; ++i)
            if (std::llabs(3 * int64_t(samples[i]) - sum) > 3)
                spread = true;
        if (!spread)
            break;
    }
    info.cycles = totalCycles;
    info.microseconds = totalMicroseconds ? totalMicroseconds : 1;
    info.rawMHz = info.cycles / info.microseconds;
    // The first decimal, after rounding the second, decides whether to round up.
    const uint64_t hundredths = uint64_t(info.cycles) * 100 / info.microseconds;
    const uint64_t tenths = (hundredths + 5) / 10;
    info.normalisedMHz = info.rawMHz + (tenths % 10 >= 6 ? 1 : 0);
    return info;
}

// The second boundaries come from the steady clock: there is no real-time-clock port to read.
ClockInfo MeasureAgainstSecondBoundaries()
{
    auto& clock = platform::GetProcessorClock();
    const uint64_t frequency = clock.PerformanceFrequency();
    ClockInfo info;
    if (frequency == 0)
        return info;
    auto waitForNextSecond = [&] {
        const uint64_t second = clock.ReadPerformanceCounter() / frequency;
        while (clock.ReadPerformanceCounter() / frequency == second) {
        }
    };
    // The first wait only aligns to a boundary; the cycles are counted over the whole second that
    // follows.
    waitForNextSecond();
    const uint64_t first = clock.ReadCycles();
    waitForNextSecond();
    const uint64_t cycles = clock.ReadCycles() - first;
    // Only this field is cut to 32 bits. The megahertz below come from the 64-bit count, so
    // 5,000,000,000 cycles still give 5000.
    info.cycles = uint32_t(cycles);
    info.microseconds = 1000000;
    info.rawMHz = uint32_t(cycles / 1000000);
    info.normalisedMHz = info.rawMHz + ((cycles / 100000) % 10 > 5 ? 1 : 0);
    return info;
}

// Divides a known cycle cost by the measured time of 4000 passes. Of ten runs the shortest counts,
// since an interruption can only lengthen a run. cyclesPerRun must cover the same 4000 passes, so
// the factor in MeasureClock and the loop bound here change together.
ClockInfo MeasureWithTimingLoop(uint32_t cyclesPerRun)
{
    auto& clock = platform::GetProcessorClock();
    const uint64_t frequency = clock.PerformanceFrequency();
    ClockInfo info;
    if (frequency < 10)
        return info;
    uint64_t fewest = UINT64_MAX;
    for (int run = 0; run < 10; ++run) {
        const uint64_t before = clock.ReadPerformanceCounter();
        // Being volatile, it must be loaded again on each pass, so the compiler cannot drop the
        // loop.
        volatile uint32_t value = 0x80000000u;
        uint32_t sink = 0;
        for (int pass = 0; pass < 4000; ++pass)
            sink += uint32_t(__builtin_ctz(value));
        (void)sink;
        const uint64_t ticks = clock.ReadPerformanceCounter() - before;
        if (ticks < fewest)
            fewest = ticks;
    }
    uint32_t microseconds = uint32_t(uint32_t(fewest) * 100000u) / uint32_t(frequency / 10);
    if (microseconds % frequency > frequency / 2)
        ++microseconds;
    if (microseconds == 0)
        microseconds = 1;
    info.cycles = cyclesPerRun;
    info.microseconds = microseconds;
    info.rawMHz = cyclesPerRun / microseconds;
    info.normalisedMHz = info.rawMHz + (cyclesPerRun % microseconds > microseconds / 2 ? 1 : 0);
    return info;
}

} // namespace

CPU::CPU()
{
    if (g_nIsNT == -1)
        g_nIsNT = IsWindowsNT();
    m_nClock = int32_t(MeasureClock(0).normalisedMHz);
    g_TechSupportCPUFrequency = m_nClock;
}

// Takes no measurement, so m_nClock stays 0 in the copy and GetMilliseconds returns 0 there until
// SetClock is called.
CPU::CPU(const CPU& other) : m_nLast(other.m_nLast), m_dDeviation(other.m_dDeviation), m_dFrequency(other.m_dFrequency)
{
}

CPU CPU::operator-(const CPU& other) const
{
    // Tested before subtracting, because the unsigned difference would wrap to a huge count.
    if (m_nLast < other.m_nLast)
        throw NegativeDifference;
    CPU result(*this);
    result.m_nLast = m_nLast - other.m_nLast;
    return result;
}

uint64_t CPU::GetLast() const
{
    if (int64_t(m_nLast) < 0)
        throw NegativeDifference;
    return m_nLast;
}

void CPU::ReadCounter()
{
    m_nLast = platform::GetProcessorClock().ReadCycles();
}

void CPU::Start()
{
    ReadCounter();
    m_nStart = m_nLast;
    m_nElapsed = 0;
    m_nState = 2;
}

// Call it on a running stopwatch: the span since m_nStart is added whatever the state is.
void CPU::Pause()
{
    ReadCounter();
    m_nElapsed += m_nLast - m_nStart;
    m_nState = 1;
}

void CPU::Resume()
{
    ReadCounter();
    // Moving the start to now leaves the paused span out, while m_nElapsed keeps what was counted
    // before it.
    m_nStart = m_nLast;
    m_nState = 2;
}

uint64_t CPU::Stop()
{
    ReadCounter();
    m_nElapsed += m_nLast - m_nStart;
    m_nState = 0;
    return m_nElapsed;
}

// Adds the running span without storing it, so it can be called repeatedly; while running it does
// refresh m_nLast.
uint64_t CPU::GetCycles()
{
    if (m_nState != 2)
        return m_nElapsed;
    ReadCounter();
    return m_nElapsed + (m_nLast - m_nStart);
}

uint64_t CPU::GetMillionCycles()
{
    return GetCycles() / 1000000;
}

uint32_t CPU::GetMilliseconds()
{
    if (m_nClock == 0)
        return 0;
    // Megahertz times 1000 is cycles per millisecond: at 100 MHz, 25,000,000 cycles / 100,000 =
    // 250.
    return uint32_t(GetCycles() / (uint64_t(uint32_t(m_nClock)) * 1000));
}

void CPU::ShowCycles(BOOL millions)
{
    const unsigned long long value = millions == 1 ? GetMillionCycles() : GetCycles();
    MLMessageBoxF(205002, MB_ICONINFORMATION, "%llu Million Cycles", value);
}

// Restarts the stopwatch, discarding its count, and spins without sleeping. A count of 0 ends the
// wait as well, so a counter that stands still cannot hold the caller forever.
uint64_t CPU::WaitCycles(uint32_t n)
{
    Start();
    for (;;) {
        const uint64_t cycles = GetCycles();
        if (cycles >= n || cycles == 0)
            break;
    }
    return Stop();
}

uint32_t CPU::WaitSeconds(double seconds)
{
    if (m_nState != 2)
        return 0;
    const uint64_t perSecond = uint64_t(uint32_t(m_nClock)) * 1000000;
    const double wanted = double(perSecond) * seconds;
    // Converting a double beyond the 64-bit range is undefined, hence the cap just below 2^64.
    // Negative and NaN waits fail the first test and give a target of 0.
    const uint64_t target = wanted > 0 ? (wanted >= 1.8e19 ? UINT64_MAX : uint64_t(wanted)) : 0;
    const uint64_t tenth = perSecond / 10;
    auto& clock = platform::GetProcessorClock();

    uint64_t elapsed = GetCycles();
    if (elapsed == 0)
        return 1000;
    const bool late = elapsed >= target;
    const uint64_t remaining = late ? 0 : target - elapsed;
    while (elapsed < target) {
        // Sleeps 90 ms only while more than 100 ms remain, leaving about 10 ms for a late wake-up;
        // the last stretch is spun for precision.
        if (target - elapsed > tenth)
            clock.Sleep(90);
        elapsed = GetCycles();
    }
    if (remaining > 0xFFFFFFFFull)
        return 4294967294u;
    return uint32_t(remaining);
}

// On entry *deviation is the mean deviation to reach, on success the one reached; a null pointer
// means a target of 0. One pass seeds the estimate and at least one more follows, even for
// maxPasses 0. When it returns TRUE, the outputs and members are left untouched.
BOOL CPU::EstimateClock(double* hz, double* deviation, int ms, unsigned maxPasses)
{
    auto& clock = platform::GetProcessorClock();
    const uint64_t frequency = clock.PerformanceFrequency();
    if (frequency == 0 || ms <= 0)
        return TRUE;
    const uint64_t ticks = frequency * uint64_t(ms) / 1000;
    bool negative = false;
    auto pass = [&]() -> double {
        const uint64_t end = clock.ReadPerformanceCounter() + ticks;
        const uint64_t first = clock.ReadCycles();
        while (clock.ReadPerformanceCounter() < end) {
        }
        const uint64_t last = clock.ReadCycles();
        if (last < first) {
            negative = true;
            return 0;
        }
        return double(last - first) * 1000.0 / ms;
    };

    const double target = deviation ? *deviation : 0.0;
    double estimate = pass();
    double sum = 0;
    double average = 0;
    unsigned passes = 0;
    do {
        const double value = pass();
        // Halving towards each new value weighs recent passes most. The deviation is taken from
        // the updated estimate: 100 then 104 gives an estimate of 102 and a deviation of 2.
        estimate = (value + estimate) / 2;
        sum += std::fabs(value - estimate);
        ++passes;
        average = sum / passes;
    } while (!negative && average > target && passes < maxPasses);
    // A counter that ran backwards gives no estimate at all.
    if (negative)
        return TRUE;

    if (deviation)
        *deviation = average;
    if (hz)
        *hz = estimate;
    m_dDeviation = average;
    m_dFrequency = estimate;
    MLMessageBoxF(205001, MB_ICONINFORMATION, "Estimated Processor Clock Frequency = %gHz, dev.= \xB1 %gHz.\n",
                  estimate, average);
    return FALSE;
}

BOOL EstimateCpuClock(double* hz, double* deviation, int ms, unsigned maxPasses)
{
    CPU cpu;
    return cpu.EstimateClock(hz, deviation, ms, maxPasses);
}

// For clocks from 1 to 150 the caller supplies the cycles per loop pass and the timing loop always
// runs. Otherwise a cycle counter is preferred: 0 uses the short samples, negative values and
// those above 150 a full second. Without one, 0 and below use the table, so family 5 counts 43 *
// 4000 = 172,000 cycles.
ClockInfo MeasureClock(int clocks)
{
    const uint32_t family = GetCpuType() & 0x7FFFu;
    const uint32_t features = GetCpuFeatures();
    uint32_t cyclesPerRun = 0;
    bool manual = false;
    if (clocks <= 0) {
        cyclesPerRun = family < 12 ? kLoopCycles[family] * 4000 : 0;
    } else if (clocks <= 150) {
        cyclesPerRun = uint32_t(clocks) * 4000;
        manual = true;
    }
    if (HasCycleCounter(features) && !manual)
        return clocks == 0 ? MeasureAgainstPerformanceCounter() : MeasureAgainstSecondBoundaries();
    if (family < 3)
        return {};
    return MeasureWithTimingLoop(cyclesPerRun);
}

uint32_t GetClockMHz(int clocks)
{
    // A DWORD in the registry wins, and clocks then has no effect.
    auto value = platform::RegistryStore::Instance().GetValue(
        "HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "~MHz");
    if (value && value->type == platform::RegType::Dword)
        return value->AsDword();
    return MeasureClock(clocks).normalisedMHz;
}

uint32_t GetRawClockMHz(int clocks)
{
    return MeasureClock(clocks).rawMHz;
}

// Counts the processors the calling thread may run on, which can be fewer than those installed; 0
// when the query fails.
int CountProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 0;
    return CPU_COUNT(&set);
}

BOOL HasMmx()
{
    if (!platform::ProcessorHasCpuid())
        return FALSE;
    return (platform::ReadCpuid(1).edx & (1u << 23)) ? TRUE : FALSE;
}

BOOL HasCpuid()
{
    return platform::ProcessorHasCpuid() ? TRUE : FALSE;
}

// This system reads the cycle counter directly, as the NT family of Windows did.
BOOL IsWindowsNT()
{
    return TRUE;
}

BOOL HasRdtsc()
{
    if (g_nHasRdtsc != -1)
        return g_nHasRdtsc;
    g_nHasRdtsc = FALSE;
    if (GetCpuFeatures() & kTimeStampCounterBit) {
        auto& clock = platform::GetProcessorClock();
        // The first reading is discarded; the counter must advance between the next two to count
        // as usable.
        clock.ReadCycles();
        const uint64_t second = clock.ReadCycles();
        const uint64_t third = clock.ReadCycles();
        g_nHasRdtsc = third > second ? TRUE : FALSE;
    }
    return g_nHasRdtsc;
}

// Returns the family in the low bits and the clone flag in bit 15, so callers that want the family
// must mask with 0x7FFF. The family is the 4-bit base field, at most 15.
WORD GetCpuType()
{
    auto& id = g_cpuIdentification;
    if (!platform::ProcessorHasCpuid()) {
        // No flags-register generations to test here: count as a processor after the 80386.
        id.family = 4;
        return WORD(id.family | (id.clone ? 0x8000u : 0));
    }
    id.highestLeaf = ReadVendor();
    const auto leaf1 = platform::ReadCpuid(1);
    // Keeps bits 0-9, 11-18 and 23-25. The flags read from id.features below, bits 17, 18 and 23,
    // must stay inside this mask.
    id.features = leaf1.edx & (0x3FFu | (0xFFu << 11) | (0x7u << 23));
    id.stepping = leaf1.eax & 0xF;
    id.model = (leaf1.eax >> 4) & 0xF;
    id.family = (leaf1.eax >> 8) & 0xF;
    if (id.highestLeaf >= 2) {
        const auto leaf2 = platform::ReadCpuid(2);
        id.leaf2[0] = leaf2.eax;
        id.leaf2[1] = leaf2.ebx;
        id.leaf2[2] = leaf2.ecx;
        id.leaf2[3] = leaf2.edx;
    }
    if (id.highestLeaf == 3) {
        const auto leaf3 = platform::ReadCpuid(3);
        id.serialHigh = leaf3.edx;
        id.serialLow = leaf3.ecx;
    }
    id.feature17 = (id.features >> 17) & 1;
    id.serialNumber = (id.features >> 18) & 1;
    if (!id.serialNumber)
        id.serialHigh = id.serialLow = 0;
    id.mmx = (id.features >> 23) & 1;
    return WORD(id.family | (id.clone ? 0x8000u : 0));
}

DWORD GetCpuSignature()
{
    // Times 256 puts the family in bits 8-11, where leaf 1 has it: family 4 becomes 0x400.
    if (!platform::ProcessorHasCpuid())
        return DWORD(GetCpuType()) * 256;
    ReadVendor();
    return platform::ReadCpuid(1).eax;
}

// Returns EDX unmasked, unlike the features field that GetCpuType stores.
DWORD GetCpuFeatures()
{
    if (!platform::ProcessorHasCpuid())
        return 0;
    ReadVendor();
    return platform::ReadCpuid(1).edx;
}

// Returns 0 without the feature bit; the steady-clock substitute accepted by HasCycleCounter is
// not used here.
uint64_t ReadTimeStampCounter()
{
    if (!(GetCpuFeatures() & kTimeStampCounterBit))
        return 0;
    return platform::GetProcessorClock().ReadCycles();
}

std::string GetCpuDescription()
{
    // Called for its side effect: it refreshes the fields printed below. The MMX figure comes from
    // g_bHasMmx instead.
    GetCpuType();
    const auto& id = g_cpuIdentification;
    return FormatText("Type(%u), Model(%u), Stepping(%u)\nVendor(%s), MMX(%u)\nPSN(%08X-%08X)", id.family, id.model,
                      id.stepping, id.vendor, unsigned(g_bHasMmx), id.serialHigh, id.serialLow);
}

void GetCpuidText(int leaf, std::string& out)
{
    const auto r = platform::ReadCpuid(uint32_t(leaf));
    out = FormatText("EAX=%08X, EBX=%08X, ECX=%08X, EDX=%08X", r.eax, r.ebx, r.ecx, r.edx);
}

// Both paths copy the same n bytes and rely on memcpy, so the ranges must not overlap.
void FastCopy(void* dst, const void* src, DWORD n)
{
    if (!g_bHasMmx) {
        std::memcpy(dst, src, n);
        return;
    }
    auto* out = static_cast<unsigned char*>(dst);
    const auto* in = static_cast<const unsigned char*>(src);
    const DWORD blocks = n / 4096;
    for (DWORD b = 0; b < blocks; ++b) {
        // Touch every line of the source block before copying it, so it is read in one sweep.
        volatile unsigned char touch = 0;
        // 128 reads 32 bytes apart span exactly one 4096-byte block.
        for (int line = 0; line < 128; ++line)
            touch = in[line * 32];
        (void)touch;
        std::memcpy(out, in, 4096);
        out += 4096;
        in += 4096;
    }
    std::memcpy(out, in, n % 4096);
}
