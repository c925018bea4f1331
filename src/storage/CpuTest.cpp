/*
 * Checks the stopwatch and clock measurement against a hand-driven 100 MHz clock, and the
 * identification text and FastCopy without it. The fixture also substitutes the registry and
 * records message boxes, so a test can read back what a CPU object stored or showed. Time moves
 * through Advance, through sleeps and by a small step when the clock is read, which is why several
 * checks allow a range.
 */
#include "storage/Cpu.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/MessageSink.h"
#include "platform/ProcessorClock.h"
#include "platform/RegistryStore.h"
#include "platform/TestRegistry.h"
#include "storage/ProgramSettings.h"

namespace {

// m_useClock holds on to m_clock, so m_clock is declared first: it is then built earlier and
// destroyed later.
class CpuTest : public ::testing::Test {
protected:
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    platform::ManualProcessorClock m_clock{100};
    platform::ScopedProcessorClock m_useClock{m_clock};
};

} // namespace

TEST_F(CpuTest, ConstructionMeasuresTheClockAndKeepsItInTheProfile)
{
    g_TechSupportCPUFrequency.Init(1, "CPUFrequency", "TechSupport", 7);
    CPU cpu;
    EXPECT_EQ(cpu.GetClock(), 100);
    auto stored = platform::RegistryStore::Instance().GetValue(platform::RegistryStore::ProfileKey("TechSupport"),
                                                               "CPUFrequency");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->AsDword(), 100u);
}

// 200 lies above the manual range of 1 to 150 and so selects the one-second count; 0 selects the
// short samples.
TEST_F(CpuTest, MeasureClockAboveTheManualRangeCountsOneSecond)
{
    const ClockInfo info = MeasureClock(200);
    EXPECT_EQ(info.microseconds, 1000000u);
    EXPECT_EQ(info.rawMHz, 100u);
    const ClockInfo counted = MeasureClock(0);
    EXPECT_LT(counted.microseconds, 1000000u);
    EXPECT_EQ(counted.normalisedMHz, 100u);
}

TEST_F(CpuTest, WaitSecondsOnAStopwatchNeverStartedReturnsAtOnce)
{
    CPU cpu;
    const uint64_t before = m_clock.Microseconds();
    EXPECT_EQ(cpu.WaitSeconds(5.0), 0u);
    EXPECT_EQ(m_clock.Microseconds(), before);
    EXPECT_EQ(m_clock.Sleeps(), 0u);
}

TEST_F(CpuTest, WaitSecondsSleepsWhileMoreThanATenthRemainsThenSpins)
{
    CPU cpu;
    cpu.SetClock(100);
    cpu.Start();
    // Of 50,000,000 cycles 20,000,000 remain. Each 90 ms sleep takes 9,000,000, leaving 11,000,000
    // and then 2,000,000, which is under the tenth of 10,000,000 and is spun. Hence two sleeps.
    m_clock.Advance(300000);
    const uint32_t remaining = cpu.WaitSeconds(0.5);
    EXPECT_EQ(m_clock.Sleeps(), 2u);
    EXPECT_GE(cpu.GetCycles(), 50000000u);
    EXPECT_LE(remaining, 20000000u);
    EXPECT_GT(remaining, 19990000u);
}

TEST_F(CpuTest, WaitSecondsResults)
{
    CPU cpu;
    cpu.SetClock(100);
    cpu.Start();
    m_clock.Advance(600000);
    EXPECT_EQ(cpu.WaitSeconds(0.5), 0u) << "the moment had passed";

    cpu.Start();
    m_clock.Advance(1);
    // 100 seconds at 100 MHz are 10,000,000,000 cycles, more than 32 bits hold.
    EXPECT_EQ(cpu.WaitSeconds(100.0), 4294967294u) << "a rest beyond 32 bits";

    // With no step, reading the clock no longer moves it, so the elapsed count stays 0.
    m_clock.SetStep(0);
    cpu.Start();
    EXPECT_EQ(cpu.WaitSeconds(0.5), 1000u) << "no cycle has passed since the start";
}

TEST_F(CpuTest, PausedStopwatchKeepsItsCount)
{
    CPU cpu;
    cpu.Start();
    m_clock.Advance(10);
    cpu.Pause();
    const uint64_t paused = cpu.GetCycles();
    m_clock.Advance(1000);
    EXPECT_EQ(cpu.GetCycles(), paused);
    cpu.Resume();
    m_clock.Advance(10);
    EXPECT_GT(cpu.Stop(), paused);
    EXPECT_EQ(cpu.GetState(), 0);
}

TEST_F(CpuTest, MillisecondsFollowTheClock)
{
    CPU cpu;
    cpu.SetClock(100);
    cpu.Start();
    m_clock.Advance(250000);
    cpu.Stop();
    // 25,000,000 cycles at 100,000 per millisecond; the division drops the few cycles the readings
    // add.
    EXPECT_EQ(cpu.GetMilliseconds(), 250u);
    cpu.SetClock(0);
    EXPECT_EQ(cpu.GetMilliseconds(), 0u);
}

TEST_F(CpuTest, EstimateClockReportsTheMeanAndItsDeviation)
{
    CPU cpu;
    double hz = 0;
    double deviation = 0;
    // The incoming deviation of 0 asks for perfect agreement, so the limit of one pass after the
    // seeding pass is what bounds the loop.
    EXPECT_EQ(cpu.EstimateClock(&hz, &deviation, 5, 1), FALSE);
    EXPECT_NEAR(hz, 100e6, 1e6);
    EXPECT_EQ(hz, cpu.GetFrequency());
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().id, 205001u);
    EXPECT_EQ(m_messages.Last().text.rfind("Estimated Processor Clock Frequency = ", 0), 0u);
    EXPECT_NE(m_messages.Last().text.find("dev.= \xB1 "), std::string::npos);
}

TEST_F(CpuTest, CopyIsStoppedAndDifferenceIsChecked)
{
    CPU a;
    a.Start();
    // The copy keeps the reading from Start, so the later Stop makes a the larger one and only b -
    // a throws.
    CPU b(a);
    EXPECT_EQ(b.GetState(), 0);
    m_clock.Advance(5);
    a.Stop();
    EXPECT_GT((a - b).GetLast(), 0u);
    EXPECT_THROW(b - a, CPU::CPU_exceptions);
}

TEST(CpuIdentificationTest, DescriptionHasItsThreeLines)
{
    const std::string text = GetCpuDescription();
    unsigned type, model, stepping, mmx, high, low;
    char vendor[13] = {};
    // %12c takes spaces too and writes no terminator, hence the zeroed 13-byte buffer. The count
    // of 7 cannot show that the final bracket was there, so it is checked separately.
    ASSERT_EQ(std::sscanf(text.c_str(), "Type(%u), Model(%u), Stepping(%u)\nVendor(%12c), MMX(%u)\nPSN(%8X-%8X)", &type,
                          &model, &stepping, vendor, &mmx, &high, &low),
              7)
        << text;
    EXPECT_EQ(text.back(), ')');
    std::string leaf;
    GetCpuidText(0, leaf);
    unsigned a, b, c, d;
    EXPECT_EQ(std::sscanf(leaf.c_str(), "EAX=%8X, EBX=%8X, ECX=%8X, EDX=%8X", &a, &b, &c, &d), 4) << leaf;
    // Four fields of 12 characters and three separators of 2 make 54, which holds only if zero
    // padding is kept.
    EXPECT_EQ(leaf.size(), 54u);
}

TEST(CpuIdentificationTest, FastCopyCopiesWholeBlocksAndTheRest)
{
    // Two full blocks and 77 bytes reach both the block loop and the final partial copy.
    std::vector<unsigned char> source(4096 * 2 + 77);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i * 7);
    for (int mmx : {0, 1}) {
        g_bHasMmx = mmx;
        std::vector<unsigned char> target(source.size());
        FastCopy(target.data(), source.data(), DWORD(source.size()));
        EXPECT_EQ(target, source);
    }
    // The flag is program-wide, so it is put back to its initial 0 for later tests.
    g_bHasMmx = 0;
}
