/*
 * Plays a tiny generated wave through the real sound output and watches that output's round count
 * and playing flag. The first test drives the sound object directly; the other two write a course
 * file, open it in a main frame and look at what its view started. Playback is asynchronous, so a
 * start is awaited by polling, while a stop is expected to show at once. The output is one shared
 * instance, so the fixture silences it after each test.
 */
#include "app/BkgSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "app/CourseWriting.h"
#include "app/MainFrame.h"
#include "platform/ByteOrder.h"
#include "platform/MessageSink.h"
#include "platform/Sound.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// A wave of a twentieth of a second: 8-bit mono at 8 kHz.
std::vector<uint8_t> ShortWave()
{
    // One byte per sample at 8000 samples a second, so 400 samples last 0.05 s and repeated rounds
    // come quickly.
    constexpr uint32_t kSamples = 400;
    std::vector<uint8_t> bytes;
    platform::ByteWriter w(bytes);
    w.WriteBytes("RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 36 header bytes and 400 samples give
    // 436, for a file of 444 bytes.
    w.Write32(36 + kSamples);
    w.WriteBytes("WAVEfmt ", 8);
    w.Write32(16);
    w.Write16(1);
    w.Write16(1);
    w.Write32(8000);
    // Bytes per second equal the sample rate, because one channel of 8 bits makes each frame one
    // byte.
    w.Write32(8000);
    w.Write16(1);
    w.Write16(8);
    w.WriteBytes("data", 4);
    w.Write32(kSamples);
    // Unsigned 8-bit audio is centred on 128, so 168 and 88 swing 40 to either side of silence.
    for (uint32_t i = 0; i < kSamples; ++i)
        w.Write8(static_cast<uint8_t>(i % 2 ? 168 : 88));
    return bytes;
}

// Polls every 10 ms, for about four seconds at most. The condition is asked once more at the end,
// so it must be repeatable and must still hold then.
bool WaitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 400 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

class BackgroundSoundTest : public ::testing::Test {
protected:
    void TearDown() override { platform::SoundOutput::Instance().Stop(); }

    ScopedEnvironment m_sink{"CORVANTA_AUDIO_SINK", "fakesink"};
    TemporaryFolder m_folder;
};

TEST_F(BackgroundSoundTest, LoopsUntilAnyBackgroundSoundGoes)
{
    const std::string file = m_folder / "loop.wav";
    const std::vector<uint8_t> wave = ShortWave();
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before it is played.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()),
                                                 static_cast<std::streamsize>(wave.size()));
    platform::SoundOutput& output = platform::SoundOutput::Instance();
    CBkgSound sound;
    sound.PlayFile(file, 1);
    EXPECT_TRUE(WaitFor([&] { return output.GetRoundCount() >= 2; }));

    // An empty name plays nothing and leaves the playing sound alone.
    CBkgSound silent;
    // Play returns on the empty name before it reaches the output, so the loop started above goes
    // on.
    silent.PlayFile("", 0);
    EXPECT_TRUE(output.IsPlaying());
    // Destroying any background sound stops the player, also a sound it did not start.
    {
        CBkgSound other;
    }
    EXPECT_FALSE(output.IsPlaying());
}

TEST_F(BackgroundSoundTest, CoursePlaysItsBackgroundAudioFromTheMediaCache)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder cacheHome;
    // Set before the course is opened, so the media is unpacked under this folder, which the path
    // check below relies on.
    ScopedEnvironment cacheVariable("XDG_CACHE_HOME", cacheHome.Path());
    CoursePlan plan;
    plan.books.push_back({"A.NAV", 1, "A", {{"one"}}});
    plan.media.push_back({"music.wav", ShortWave()});
    plan.backgroundAudio = "music.wav";
    plan.loopBackgroundAudio = 1;
    ASSERT_TRUE(WriteCourseFile(m_folder / "Safety.aqc", plan));
    platform::SoundOutput& output = platform::SoundOutput::Instance();
    {
        // The inner scope destroys the frame, and its view's sound with it, before the output is
        // checked.
        CMainFrame frame;
        ASSERT_TRUE(frame.OpenDocumentFile(m_folder / "Safety.aqc"));
        const CBkgSound& sound = frame.GetView().m_bkgSound;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The added slash keeps a sibling folder with a longer name from matching.
        EXPECT_EQ(sound.m_strFile.rfind(cacheHome.Path() + "/", 0), 0u) << sound.m_strFile;
        EXPECT_EQ(sound.m_bLoop, 1);
        EXPECT_TRUE(WaitFor([&] { return output.GetRoundCount() >= 2; }));
    }
    EXPECT_FALSE(output.IsPlaying());
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(BackgroundSoundTest, ClosingTheCourseStopsItsBackgroundAudio)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder cacheHome;
    ScopedEnvironment cacheVariable("XDG_CACHE_HOME", cacheHome.Path());
    CoursePlan plan;
    plan.books.push_back({"A.NAV", 1, "A", {{"one"}}});
    plan.media.push_back({"music.wav", ShortWave()});
    plan.backgroundAudio = "music.wav";
    plan.loopBackgroundAudio = 1;
    ASSERT_TRUE(WriteCourseFile(m_folder / "Music.aqc", plan));
    CoursePlan quiet;
    quiet.books.push_back({"B.NAV", 2, "B", {{"two"}}});
    ASSERT_TRUE(WriteCourseFile(m_folder / "Quiet.aqc", quiet));
    platform::SoundOutput& output = platform::SoundOutput::Instance();
    CMainFrame frame;
    ASSERT_TRUE(frame.OpenDocumentFile(m_folder / "Music.aqc"));
    // Proves that the music was running; otherwise the last check would also pass if it had never
    // started. The frame outlives both openings, so its destructor cannot be what stops the sound.
    ASSERT_TRUE(WaitFor([&] { return output.IsPlaying(); }));
    // The next course has no background audio of its own: the closed one's must not go on.
    ASSERT_TRUE(frame.OpenDocumentFile(m_folder / "Quiet.aqc"));
    EXPECT_FALSE(output.IsPlaying());
}

} // namespace
