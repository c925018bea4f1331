/*
 * Tests the shared SoundOutput against GStreamer's fakesink, so no audio hardware is needed.
 * MakeWave builds a sound wave file in memory, and the tests for damaged files overwrite header
 * fields at fixed offsets in it. Asynchronous sounds are followed by polling with WaitFor, and the
 * fixture stops whatever still plays after each test, because the output object is the same for
 * all of them.
 */
#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/ByteOrder.h"
#include "platform/MediaEngine.h"

using namespace platform;

namespace {

// A short 8-bit mono wave of the given number of samples.
std::vector<uint8_t> MakeWave(uint32_t samples)
{
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    w.WriteBytes("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 800 samples make a file of 844 bytes and a size
    // of 836. The layout puts the format tag at offset 20, the block align at 32, the bits per
    // sample at 34, the data size at 40 and the samples at 44.
    w.Write32(36 + samples);
    w.WriteBytes("WAVEfmt ", 8);
    w.Write32(16);
    w.Write16(1);    // PCM
    w.Write16(1);    // mono
    w.Write32(8000); // samples per second
    w.Write32(8000); // bytes per second
    w.Write16(1);    // block align
    w.Write16(8);    // bits per sample
    w.WriteBytes("data", 4);
    w.Write32(samples);
    // A square wave: eight samples of 88, then eight of 168, which is 500 Hz at 8000 samples per
    // second.
    for (uint32_t i = 0; i < samples; ++i)
        w.Write8(static_cast<uint8_t>(128 + ((i / 8) % 2 ? 40 : -40)));
    return bytes;
}

struct FakeSink : ::testing::Test {
    void SetUp() override { ::setenv("CORVANTA_AUDIO_SINK", "fakesink", 1); }
    // Runs after a failed ASSERT too, so a loop cannot play on into the next test.
    void TearDown() override { SoundOutput::Instance().Stop(); }
};

// Polls for at least 4 seconds (400 waits of 10 ms) before giving up, and asks once more at the
// end so that a change during the last wait counts.
bool WaitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 400 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

} // namespace

TEST_F(FakeSink, WaveFromMemoryPlaysToItsEnd)
{
    SoundOutput& out = SoundOutput::Instance();
    ASSERT_TRUE(out.HasDevice());
    EXPECT_TRUE(out.PlayWave(MakeWave(800), SND_SYNC | SND_MEMORY));
    EXPECT_FALSE(out.IsPlaying());
    EXPECT_TRUE(out.PlayWave(MakeWave(800), SND_ASYNC | SND_MEMORY));
    EXPECT_TRUE(WaitFor([&] { return !out.IsPlaying(); }));
}

TEST_F(FakeSink, LoopedSoundStartsAgainUntilStopped)
{
    SoundOutput& out = SoundOutput::Instance();
    ASSERT_TRUE(out.PlayWave(MakeWave(200), SND_ASYNC | SND_LOOP | SND_MEMORY));
    EXPECT_TRUE(WaitFor([&] { return out.GetRoundCount() >= 3; }));
    EXPECT_TRUE(out.IsPlaying());
    EXPECT_FALSE(out.PlayWave(MakeWave(200), SND_ASYNC | SND_NOSTOP | SND_MEMORY));
    out.Stop();
    EXPECT_FALSE(out.IsPlaying());
}

TEST_F(FakeSink, ALoopOfNextToNoSoundKeepsThePaceOfRepeats)
{
    SoundOutput& out = SoundOutput::Instance();
    const auto started = std::chrono::steady_clock::now();
    // One sample lasts an eighth of a millisecond, so nearly the whole round is the enforced wait.
    ASSERT_TRUE(out.PlayWave(MakeWave(1), SND_ASYNC | SND_LOOP | SND_MEMORY));
    EXPECT_TRUE(WaitFor([&] { return out.GetRoundCount() >= 3; }));
    // The third round cannot start before two least rounds have passed.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2 * kLeastRepeatRoundMs));
    EXPECT_TRUE(out.IsPlaying());
    out.Stop();
}

TEST_F(FakeSink, DamagedWavesAreRefusedWithoutHanging)
{
    SoundOutput& out = SoundOutput::Instance();
    EXPECT_FALSE(out.PlayWave({'R', 'I', 'F', 'F'}, SND_SYNC | SND_MEMORY));
    std::vector<uint8_t> noData = MakeWave(0);
    noData.resize(20); // the format chunk is cut off
    EXPECT_FALSE(out.PlayWave(noData, SND_SYNC | SND_MEMORY));
    std::vector<uint8_t> garbage = MakeWave(100);
    // The RIFF and WAVE marks in the first 12 bytes stay intact; everything behind them is
    // overwritten.
    for (size_t i = 12; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 37);
    EXPECT_FALSE(out.PlayWave(garbage, SND_SYNC | SND_MEMORY));
    EXPECT_FALSE(out.PlayWaveFile("/nonexistent/corvanta.wav", SND_SYNC));

    // MS ADPCM in blocks of 65,535 bytes, with a data chunk that claims far more than there is:
    // GStreamer's wave parser wrote through a null buffer on such a file.
    std::vector<uint8_t> adpcm = MakeWave(256);
    WriteLittleEndian16(adpcm.data() + 20, 2);
    WriteLittleEndian16(adpcm.data() + 32, 0xFFFF);
    WriteLittleEndian16(adpcm.data() + 34, 32);
    WriteLittleEndian32(adpcm.data() + 40, 0x90000000);
    EXPECT_FALSE(out.PlayWave(adpcm, SND_ASYNC | SND_MEMORY));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(out.IsPlaying());
}

TEST_F(FakeSink, AWaveThatClaimsMoreThanItHoldsPlaysWhatItHolds)
{
    SoundOutput& out = SoundOutput::Instance();
    std::vector<uint8_t> longer = MakeWave(800);
    // The data chunk now claims 2,415,919,104 bytes where 800 are held.
    WriteLittleEndian32(longer.data() + 40, 0x90000000);
    WriteLittleEndian32(longer.data() + 4, 0xFFFFFFF0);
    EXPECT_TRUE(out.PlayWave(longer, SND_SYNC | SND_MEMORY));
    const std::vector<uint8_t> rewritten = RewriteWaveFile(longer.data(), longer.size());
    // The rewritten header is two bytes longer than MakeWave's, so the data size moves from offset
    // 40 to 42 and the samples from 44 to 46.
    ASSERT_EQ(rewritten.size(), 46u + 800);
    EXPECT_EQ(ReadLittleEndian32(rewritten.data() + 42), 800u);
    EXPECT_TRUE(std::equal(rewritten.begin() + 46, rewritten.end(), longer.begin() + 44));
}
