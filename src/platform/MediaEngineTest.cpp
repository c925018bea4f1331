#include "platform/MediaEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/Canvas.h"
#include "platform/TestFolder.h"
#include "platform/Window.h"

using namespace platform;

namespace {

constexpr UINT kNotice = WM_APP + 1;

std::string Fixture(const char* name) { return std::string(CORVANTA_MEDIA_FIXTURES) + "/" + name; }

// Keeps the notices a player posts.
class NoticeWindow : public Window {
public:
    std::vector<std::pair<WPARAM, LPARAM>> notices;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kNotice || message == MM_WOM_DONE) {
            notices.emplace_back(wParam, lParam);
            return 0;
        }
        return Window::WindowProc(message, wParam, lParam);
    }
    int Count(WPARAM kind) const
    {
        int n = 0;
        for (const auto& notice : notices)
            n += notice.first == kind;
        return n;
    }
};

// Pumps posted messages in real time until the condition holds (10 s at most).
bool PumpUntil(const std::function<bool()>& done)
{
    // A generous limit: a loaded machine can take long to start a pipeline.
    for (int i = 0; i < 12000; ++i) {
        MessageLoop::Current().Pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

struct MediaEngine : ::testing::Test {
    void SetUp() override
    {
        ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
        ::unsetenv("CORVANTA_VIDEO_SINK");
        ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 10, 10}, 0));
        player.SetNoticeWindow(window.GetSafeHwnd(), kNotice);
    }
    void TearDown() override
    {
        player.Close();
        MessageLoop::Current().Pump();
    }
    NoticeWindow window;
    MediaPlayer player;
};

} // namespace

TEST_F(MediaEngine, FilesThatCannotPlayGiveTheirError)
{
    corvanta::testing::TemporaryFolder folder;
    EXPECT_EQ(player.Open(folder / "missing.avi"), MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(player.Open(folder.Path()), MCIERR_FILE_NOT_FOUND); // a folder is no media
    const std::string text = folder.Write("notes.avi", "plain words, not a movie at all\n");
    EXPECT_NE(player.Open(text), 0u);
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.GetMode(), MCI_MODE_STOP);
    EXPECT_EQ(player.Play(), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(MediaEngine, VideoOpensWithItsSizeLengthAndFirstFrame)
{
    ASSERT_EQ(player.Open(Fixture("clip.avi")), 0u);
    SIZE size{};
    ASSERT_TRUE(player.GetNaturalSize(&size));
    EXPECT_EQ(size.cx, 320);
    EXPECT_EQ(size.cy, 240);
    EXPECT_NEAR(player.GetLength(), 1000, 1);
    player.SetTimeFormat(MCI_FORMAT_FRAMES);
    EXPECT_EQ(player.GetLength(), 25);
    std::shared_ptr<const PixelImage> frame = player.GetFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Width(), 320);
    // The test pattern's first bar is light grey, opaque.
    EXPECT_EQ(frame->Row(10)[5] >> 24, 0xFFu);
    EXPECT_GT(frame->Row(10)[5] & 0xFF, 0x80u);
}

TEST_F(MediaEngine, AnOpenBegunRunsOnAWorkerAndIsTakenOnItsNotice)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string text = folder.Write("notes.avi", "plain words, not a movie at all\n");
    EXPECT_EQ(player.BeginOpen(folder / "missing.avi"), MCIERR_FILE_NOT_FOUND);
    EXPECT_FALSE(player.IsOpening());
    // The notice of the player's open now (another's, abandoned, may come too: it has its own
    // serial).
    auto opened = [&] {
        return PumpUntil([&] {
            for (const auto& notice : window.notices)
                if (notice.first == kMediaNoticeOpened && notice.second == static_cast<LPARAM>(player.GetSerial()))
                    return true;
            return false;
        });
    };

    ASSERT_EQ(player.BeginOpen(Fixture("clip.avi")), 0u);
    const uint64_t abandoned = player.GetSerial();
    player.Close();

    ASSERT_EQ(player.BeginOpen(Fixture("clip.avi")), 0u);
    EXPECT_NE(player.GetSerial(), abandoned);
    EXPECT_TRUE(player.IsOpening());
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.GetMode(), MCI_MODE_NOT_READY);
    EXPECT_EQ(player.Play(), MCIERR_INVALID_DEVICE_ID);
    ASSERT_TRUE(opened());
    ASSERT_EQ(player.FinishOpen(), 0u);
    EXPECT_TRUE(player.IsOpen());
    EXPECT_EQ(player.GetPath(), Fixture("clip.avi"));
    SIZE size{};
    ASSERT_TRUE(player.GetNaturalSize(&size));
    EXPECT_EQ(size.cx, 320);
    EXPECT_TRUE(player.GetFrame());
    EXPECT_EQ(player.GetMode(), MCI_MODE_STOP);

    ASSERT_EQ(player.BeginOpen(text), 0u);
    ASSERT_TRUE(opened());
    EXPECT_NE(player.FinishOpen(), 0u);
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.IsOpening());
    EXPECT_FALSE(player.GetErrorText().empty());
}

TEST_F(MediaEngine, PlayReadsPlayingAtOnceAndEndsWithOneNotice)
{
    ASSERT_EQ(player.Open(Fixture("clip.avi")), 0u);
    EXPECT_EQ(player.GetMode(), MCI_MODE_STOP);
    ASSERT_EQ(player.Play(), 0u);
    EXPECT_EQ(player.GetMode(), MCI_MODE_PLAY);
    ASSERT_TRUE(PumpUntil([&] { return player.GetMode() == MCI_MODE_STOP; }));
    ASSERT_TRUE(PumpUntil([&] { return window.Count(kMediaNoticeEnded) == 1; }));
    EXPECT_EQ(window.notices.back().second, static_cast<LPARAM>(player.GetSerial()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    MessageLoop::Current().Pump();
    EXPECT_EQ(window.Count(kMediaNoticeEnded), 1);
    // Frames arrived while playing.
    EXPECT_GE(window.Count(kMediaNoticeFrame), 1);

    // A second play starts again from the start and ends with its own notice.
    ASSERT_EQ(player.Play(), 0u);
    EXPECT_EQ(player.GetMode(), MCI_MODE_PLAY);
    ASSERT_TRUE(PumpUntil([&] { return window.Count(kMediaNoticeEnded) == 2; }));
}

TEST_F(MediaEngine, RepeatStartsOverUntilStopped)
{
    ASSERT_EQ(player.Open(Fixture("clip.avi")), 0u);
    player.SetRepeat(true);
    ASSERT_EQ(player.Play(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return player.GetRepeatCount() >= 1; }));
    EXPECT_EQ(player.GetMode(), MCI_MODE_PLAY);
    EXPECT_EQ(window.Count(kMediaNoticeEnded), 0);
    player.Stop();
    EXPECT_EQ(player.GetMode(), MCI_MODE_STOP);
}

TEST_F(MediaEngine, StepAndSeekStayInsideTheMedia)
{
    ASSERT_EQ(player.Open(Fixture("clip.avi")), 0u);
    player.SetTimeFormat(MCI_FORMAT_FRAMES);
    EXPECT_EQ(player.Step(-5), 0u);
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(player.Step(3), 0u);
    EXPECT_EQ(player.GetPosition(), 3);
    EXPECT_EQ(player.Step(100), 0u);
    EXPECT_EQ(player.GetPosition(), 24);
    EXPECT_EQ(player.Seek(30), MCIERR_OUTOFRANGE);
    EXPECT_EQ(player.Seek(10), 0u);
    EXPECT_EQ(player.GetPosition(), 10);
    player.SetTimeFormat(MCI_FORMAT_MILLISECONDS);
    EXPECT_NEAR(player.GetPosition(), 400, 1);
}

TEST_F(MediaEngine, SoundsOfEveryKindPlayToTheirEnd)
{
    for (const char* name : {"tone.wav", "tone.mp3", "tune.mid"}) {
        SCOPED_TRACE(name);
        window.notices.clear();
        ASSERT_EQ(player.Open(Fixture(name)), 0u);
        EXPECT_FALSE(player.HasVideo());
        SIZE size{};
        EXPECT_FALSE(player.GetNaturalSize(&size));
        ASSERT_EQ(player.Play(), 0u);
        EXPECT_EQ(player.GetMode(), MCI_MODE_PLAY);
        ASSERT_TRUE(PumpUntil([&] { return window.Count(kMediaNoticeEnded) == 1; }));
        EXPECT_EQ(player.GetMode(), MCI_MODE_STOP);
    }
}

TEST(WaveOutputTest, BlocksPlayAndTheEndIsPosted)
{
    ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
    NoticeWindow window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 10, 10}, 0));
    WaveFormat format;
    format.samplesPerSecond = 8000;
    format.bytesPerSecond = 16000;
    format.bitsPerSample = 16;
    format.blockAlign = 2;
    WaveOutput out;
    ASSERT_EQ(out.Open(format, {}, 1600, window.GetSafeHwnd()), MMSYSERR_NOERROR);
    EXPECT_EQ(out.Open(format, {}, 1600, window.GetSafeHwnd()), MMSYSERR_ALLOCATED);
    std::vector<uint8_t> block(1600);
    for (size_t i = 0; i < block.size(); i += 2)
        block[i + 1] = (i / 32) % 2 ? 0x20 : 0xE0;
    ASSERT_EQ(out.Write(block.data(), block.size()), MMSYSERR_NOERROR);
    ASSERT_EQ(out.Write(block.data(), block.size()), MMSYSERR_NOERROR);
    out.EndOfData();
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& notice : window.notices)
            if (notice.second == 1)
                return true;
        return false;
    }));
    DWORD played = 0;
    EXPECT_EQ(out.GetPosition(&played), MMSYSERR_NOERROR);
    EXPECT_LE(played, 3200u);
    EXPECT_EQ(out.GetWriteCount(), 2);
    EXPECT_EQ(out.Close(), MMSYSERR_NOERROR);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(out.Write(block.data(), block.size()), MMSYSERR_INVALHANDLE);
}

TEST(WaveOutputTest, CodedFormatsNeedADecoder)
{
    WaveFormat pcm;
    EXPECT_TRUE(WaveOutput::CanPlayFormat(pcm));
    WaveFormat mulaw;
    mulaw.tag = 7;
    EXPECT_TRUE(WaveOutput::CanPlayFormat(mulaw));
    WaveFormat unknown;
    unknown.tag = 0x7777;
    EXPECT_FALSE(WaveOutput::CanPlayFormat(unknown));
}
