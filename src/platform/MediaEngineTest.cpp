/*
 * Exercises MediaPlayer and WaveOutput against GStreamer sinks named in an environment variable,
 * so that playing needs no sound device. Both report by posting messages: NoticeWindow stores what
 * arrives, PumpUntil delivers it on the test's own thread, and the tests judge by that list
 * together with the state the object reports. The player tests share a fixture that owns window
 * and player, while the WaveOutput tests that play make a window of their own, open, write blocks,
 * call EndOfData and wait for the end. The remaining tests check format rules and header bytes
 * without playing anything.
 */
#include "platform/MediaEngine.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/TestFolder.h"
#include "platform/Window.h"

using namespace platform;

namespace {

// The player is given this number through SetNoticeWindow; WaveOutput is given a window alone and
// reports with MM_WOM_DONE.
constexpr UINT kNotice = WM_APP + 1;

std::string Fixture(const char* name) { return std::string(CORVANTA_MEDIA_FIXTURES) + "/" + name; }

// Keeps the notices a player posts.
class NoticeWindow : public Window {
public:
    // Each pair is wParam, then lParam. The message number is not kept, so one window serves one
    // source: a player's notices are told apart by wParam, with the serial in lParam, and an
    // output's by lParam, where 0 returns a block and 1 means played to the end.
    std::vector<std::pair<WPARAM, LPARAM>> notices;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kNotice || message == MM_WOM_DONE) {
            notices.emplace_back(wParam, lParam);
            return 0;
        }
        return Window::WindowProc(message, wParam, lParam);
    }
    // Counts over the whole list, so a test that plays twice without clearing it must expect 2
    // after the second end.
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
        // Pumping comes before the check because notices reach the window only when this thread
        // delivers them. With 12,000 rounds and a sleep of 10 ms in each, giving up takes at least
        // two minutes.
        MessageLoop::Current().Pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Catches a condition that came true during the last sleep and needs no further delivery.
    return done();
}

// Members are destroyed in reverse order, so the player goes before the window it posts to.
struct MediaEngine : ::testing::Test {
    void SetUp() override
    {
        ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
        ::unsetenv("CORVANTA_VIDEO_SINK");
        // The window has to exist before its handle is passed on. A failed ASSERT in SetUp also
        // keeps the test body from running.
        ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 10, 10}, 0));
        player.SetNoticeWindow(window.GetSafeHwnd(), kNotice);
    }
    void TearDown() override
    {
        // The player is closed while its window still exists. The loop belongs to the thread and
        // outlives the test, so pumping afterwards keeps old notices from staying queued into the
        // next test.
        player.Close();
        MessageLoop::Current().Pump();
    }
    NoticeWindow window;
    MediaPlayer player;
};

} // namespace

// A path that leads to no file has a fixed error code, while a file with unusable content need
// only give some error. After the refusals the player reads as stopped yet has no device, which is
// why Play answers with an invalid device and not with success.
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

// A course's media is a file: one that is a streaming playlist (a video file by its name) is
// refused, and the player does not fetch what the playlist names from the network.
TEST_F(MediaEngine, PlaylistsNamingTheNetworkAreRefusedWithoutAConnection)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    // The address was bound with port 0, so the system chose a free port and this call finds out
    // which. Test runs side by side therefore do not fight over one number.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/media";
    // Atomic because the server thread counts while the test thread owns the variable.
    std::atomic<int> connections{0};
    // Every connection is closed at once, so that a player that does connect fails quickly.
    std::thread server([&] {
        // accept blocks until a client comes and fails once the listener is shut down below; that
        // failure is this thread's way out.
        for (;;) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0)
                return;
            ++connections;
            ::close(client);
        }
    });

    corvanta::testing::TemporaryFolder folder;
    // The names promise video files while the contents are an HLS and a DASH playlist. Both point
    // at the local listener, so following either one would show up as a connection.
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"hls.avi", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-VERSION:3\n#EXTINF:10.0,\n" + url +
                        "/segment.ts\n#EXT-X-ENDLIST\n"},
        {"dash.mpg", "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
                     "mediaPresentationDuration=\"PT10S\" minBufferTime=\"PT1S\" "
                     "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\"><Period><AdaptationSet "
                     "mimeType=\"video/mp4\"><Representation id=\"1\" bandwidth=\"1000\" codecs=\"avc1.42E01E\" "
                     "width=\"320\" height=\"240\"><BaseURL>" +
                         url + "/video.mp4</BaseURL><SegmentBase indexRange=\"0-99\"/></Representation>"
                               "</AdaptationSet></Period></MPD>\n"},
    };
    for (const Case& c : cases) {
        // EXPECT and not ASSERT: an early return from here would skip the join, and destroying a
        // std::thread that is still joinable ends the whole program.
        EXPECT_NE(player.Open(folder.Write(c.name, c.content)), 0u) << c.name;
        player.Close();
    }
    ::shutdown(listener, SHUT_RDWR);
    ::close(listener);
    // Shutting the listener down has woken the blocked accept, so the join comes back. The count
    // is read after it, when nothing can add to it any more.
    server.join();
    EXPECT_EQ(connections.load(), 0);
}

TEST_F(MediaEngine, VideoOpensWithItsSizeLengthAndFirstFrame)
{
    ASSERT_EQ(player.Open(Fixture("clip.avi")), 0u);
    SIZE size{};
    ASSERT_TRUE(player.GetNaturalSize(&size));
    EXPECT_EQ(size.cx, 320);
    EXPECT_EQ(size.cy, 240);
    // Milliseconds are in force until another format is set. The clip's 1000 ms and 25 frames make
    // 40 ms a frame, a figure the seek test relies on too.
    EXPECT_NEAR(player.GetLength(), 1000, 1);
    player.SetTimeFormat(MCI_FORMAT_FRAMES);
    EXPECT_EQ(player.GetLength(), 25);
    // Nothing has been played or pumped so far, so opening alone must have supplied this frame.
    std::shared_ptr<const PixelImage> frame = player.GetFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Width(), 320);
    // The test pattern's first bar is light grey, opaque.
    EXPECT_EQ(frame->Row(10)[5] >> 24, 0xFFu);
    // A pixel is a 32-bit value with its alpha in the top byte. The low byte is one colour
    // channel, which for a light grey lies in the upper half of its range.
    EXPECT_GT(frame->Row(10)[5] & 0xFF, 0x80u);
}

// Three outcomes are told apart: a missing file is refused by BeginOpen itself, a good file
// becomes open in FinishOpen, and a file of unusable content starts without error and fails only
// in FinishOpen.
TEST_F(MediaEngine, AnOpenBegunRunsOnAWorkerAndIsTakenOnItsNotice)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string text = folder.Write("notes.avi", "plain words, not a movie at all\n");
    EXPECT_EQ(player.BeginOpen(folder / "missing.avi"), MCIERR_FILE_NOT_FOUND);
    EXPECT_FALSE(player.IsOpening());
    // The notice of the player's open now (another's, abandoned, may come too: it has its own
    // serial).
    auto opened = [&] {
        // Earlier notices stay in the list, so kind and serial must both match. The serial is read
        // again on every round, which lets the same lambda serve the later open as well.
        return PumpUntil([&] {
            for (const auto& notice : window.notices)
                if (notice.first == kMediaNoticeOpened && notice.second == static_cast<LPARAM>(player.GetSerial()))
                    return true;
            return false;
        });
    };

    ASSERT_EQ(player.BeginOpen(Fixture("clip.avi")), 0u);
    // A late notice of this first open would carry the old serial, and the wait below would pass
    // over it.
    const uint64_t abandoned = player.GetSerial();
    player.Close();

    ASSERT_EQ(player.BeginOpen(Fixture("clip.avi")), 0u);
    EXPECT_NE(player.GetSerial(), abandoned);
    // These checks count on the worker's result not being taken before FinishOpen, so they hold
    // even when the worker is done by now.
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

    // The clip is still open at this point. The failed open must not leave it standing, hence
    // IsOpen is expected to be false afterwards.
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
    // The mode can read as stopped before the notice has been delivered, so the two are awaited
    // one after the other.
    ASSERT_TRUE(PumpUntil([&] { return window.Count(kMediaNoticeEnded) == 1; }));
    EXPECT_EQ(window.notices.back().second, static_cast<LPARAM>(player.GetSerial()));
    // A second, unwanted notice could come a little late; it gets 100 ms to arrive before the
    // count is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    MessageLoop::Current().Pump();
    EXPECT_EQ(window.Count(kMediaNoticeEnded), 1);
    // Frames arrived while playing.
    EXPECT_GE(window.Count(kMediaNoticeFrame), 1);

    // A second play starts again from the start and ends with its own notice.
    ASSERT_EQ(player.Play(), 0u);
    EXPECT_EQ(player.GetMode(), MCI_MODE_PLAY);
    // The list was not cleared after the first play, so its notice and the new one make 2.
    ASSERT_TRUE(PumpUntil([&] { return window.Count(kMediaNoticeEnded) == 2; }));
}

TEST_F(MediaEngine, RepeatStartsOverUntilStopped)
{
    ASSERT_EQ(player.Open(Fixture("clip.avi")), 0u);
    player.SetRepeat(true);
    ASSERT_EQ(player.Play(), 0u);
    // Starting over is seen in the repeat count alone: the mode stays at play and no ended notice
    // is posted between rounds.
    ASSERT_TRUE(PumpUntil([&] { return player.GetRepeatCount() >= 1; }));
    EXPECT_EQ(player.GetMode(), MCI_MODE_PLAY);
    EXPECT_EQ(window.Count(kMediaNoticeEnded), 0);
    player.Stop();
    EXPECT_EQ(player.GetMode(), MCI_MODE_STOP);
}

TEST_F(MediaEngine, RepeatsOfAMediaOfNoLengthKeepTheirPace)
{
    // A wave whose data chunk holds nothing: every round ends as soon as it starts.
    corvanta::testing::TemporaryFolder folder;
    // The header announces 0 bytes of data and none follow, so the file is well formed but has
    // nothing to play.
    const std::vector<uint8_t> header = MakeWaveHeader(WaveFormat{}, 0);
    const std::string file = folder.Write("empty.wav", std::string(header.begin(), header.end()));
    ASSERT_EQ(player.Open(file), 0u);
    player.SetRepeat(true);
    // Taken before Play, so a slow machine can only lengthen the measured span and the lower bound
    // below still holds.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(player.Play(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return player.GetRepeatCount() >= 3; }));
    // The third round cannot start before two least rounds have passed.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2 * kLeastRepeatRoundMs));
    EXPECT_EQ(player.GetMode(), MCI_MODE_PLAY);
    player.Stop();
}

// Step clamps while Seek refuses. With 25 frames the positions run from 0 to 24: a step of -5 from
// the start stays at 0, 3 leads to 3, and 100 more stops at 24 and not at 103. Seek(30) gives an
// error, and Seek(10) lands on frame 10, which is 10 * 40 = 400 ms.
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
        // Each sound must end with exactly one notice of its own, so the count has to begin at 0
        // again.
        window.notices.clear();
        // From the second name on this opens over the previous sound without a Close between them.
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
    // One channel of 16-bit samples makes 2 bytes a sample and 16,000 bytes a second, so a block
    // of 1600 bytes lasts 0.1 s and the two written below 0.2 s.
    format.samplesPerSecond = 8000;
    format.bytesPerSecond = 16000;
    format.bitsPerSample = 16;
    format.blockAlign = 2;
    WaveOutput out;
    ASSERT_EQ(out.Open(format, {}, 1600, window.GetSafeHwnd()), MMSYSERR_NOERROR);
    // An output that is already open refuses a second Open and stays usable, as the writes that
    // follow show.
    EXPECT_EQ(out.Open(format, {}, 1600, window.GetSafeHwnd()), MMSYSERR_ALLOCATED);
    std::vector<uint8_t> block(1600);
    // Sets the high byte of each sample and leaves the low one 0. The sign flips every 32 bytes,
    // or 16 samples, giving a square wave between -8192 (0xE000) and 8192 (0x2000) at 8000 / 32 =
    // 250 Hz.
    for (size_t i = 0; i < block.size(); i += 2)
        block[i + 1] = (i / 32) % 2 ? 0x20 : 0xE0;
    ASSERT_EQ(out.Write(block.data(), block.size()), MMSYSERR_NOERROR);
    ASSERT_EQ(out.Write(block.data(), block.size()), MMSYSERR_NOERROR);
    // Tells the output that no more blocks will come, so that running dry counts as the end.
    out.EndOfData();
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& notice : window.notices)
            if (notice.second == 1)
                return true;
        return false;
    }));
    DWORD played = 0;
    EXPECT_EQ(out.GetPosition(&played), MMSYSERR_NOERROR);
    // The position counts bytes and cannot pass the 2 * 1600 that were written.
    EXPECT_LE(played, 3200u);
    EXPECT_EQ(out.GetWriteCount(), 2);
    EXPECT_EQ(out.Close(), MMSYSERR_NOERROR);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(out.Write(block.data(), block.size()), MMSYSERR_INVALHANDLE);
}

TEST(WaveOutputTest, AVolumeSetWhilePlayingIsHeardAtOnceOnEachChannel)
{
    // What reaches the sink is kept in a file, written as it plays.
    corvanta::testing::TemporaryFolder folder;
    const std::string heard = folder / "heard.raw";
    corvanta::testing::ScopedEnvironment sink("CORVANTA_AUDIO_SINK", "filesink sync=true location=" + heard);
    NoticeWindow window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 10, 10}, 0));
    WaveFormat format;
    // Two channels of 16 bits make 4 bytes a frame and 44,100 * 4 = 176,400 bytes a second.
    format.channels = 2;
    format.samplesPerSecond = 44100;
    format.bytesPerSecond = 176400;
    format.bitsPerSample = 16;
    format.blockAlign = 4;
    // Blocks of the wave player's size, handed over as the output asks for them.
    constexpr size_t kBlock = 32768;
    // 12 blocks of 32,768 bytes are 393,216 bytes, about 2.2 s of sound: enough for a quarter
    // second before the change and a good stretch after it.
    constexpr int kBlocks = 12;
    std::vector<uint8_t> block(kBlock);
    // Every sample has the same value, so any position in the recording can be judged alone,
    // without knowing which block it came from.
    for (size_t i = 0; i < block.size(); i += 2)
        WriteLittleEndian16(block.data() + i, 0x4000);
    WaveOutput out;
    ASSERT_EQ(out.Open(format, kBlock * kBlocks, kBlock, window.GetSafeHwnd()), MMSYSERR_NOERROR);
    int written = 0;
    // A block counts as written only when Write accepts it, and the last accepted one is followed
    // by EndOfData exactly once. Calls after that do nothing.
    auto writeNext = [&] {
        if (written < kBlocks && out.Write(block.data(), block.size()) == MMSYSERR_NOERROR && ++written == kBlocks)
            out.EndOfData();
    };
    // Two blocks go in up front, so that one is still waiting while the notice for the other is
    // being handled.
    writeNext();
    writeNext();
    size_t seen = 0;
    DWORD setAt = 0;
    // Hands over one block for each returned one and reports true at the first notice that is not
    // 0. `seen` lives outside the lambda, so no notice is answered twice; at the end notice it
    // does not move on, and later calls find that notice again.
    auto ended = [&] {
        for (; seen < window.notices.size(); ++seen) {
            if (window.notices[seen].second != 0)
                return true;
            writeNext();
        }
        return false;
    };
    // Waits for 176,400 / 4 = 44,100 bytes to be played. ended() stands first because it also
    // feeds the output; were it skipped, the blocks would run out.
    ASSERT_TRUE(PumpUntil([&] {
        DWORD played = 0;
        out.GetPosition(&played);
        return ended() || played >= format.bytesPerSecond / 4;
    }));
    // The high word is the right channel and the low word the left.
    out.SetVolume(0xFFFFu << 16); // the left channel silent, the right at full volume
    // Read after the volume was set, so the change cannot be later than this byte position.
    ASSERT_EQ(out.GetPosition(&setAt), MMSYSERR_NOERROR);
    // However late a busy machine lets the slider move, half a second must be left to hear.
    ASSERT_LT(setAt + format.bytesPerSecond / 2, kBlock * kBlocks) << "the sound ended before the volume was set";
    ASSERT_TRUE(PumpUntil(ended));
    EXPECT_EQ(written, kBlocks);
    out.Close();

    const std::string bytes = corvanta::testing::TemporaryFolder::Read(heard);
    // Nothing may be lost or added; otherwise positions in the file would not match positions in
    // the sound.
    ASSERT_EQ(bytes.size(), kBlock * kBlocks);
    const auto* samples = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(ReadLittleEndian16(samples), 0x4000) << "loud before the volume was set";
    // What was already handed over but not yet heard plays at the new volume within 0.3 s.
    const size_t from = (setAt + format.bytesPerSecond * 3 / 10) / 4 * 4;
    size_t loudLeft = 0;
    size_t quietRight = 0;
    for (size_t at = from; at + 4 <= bytes.size(); at += 4) {
        // Adds 1 for each left sample that is not silent; the line below does so for each right
        // one that is not at its full value.
        loudLeft += ReadLittleEndian16(samples + at) != 0;
        quietRight += ReadLittleEndian16(samples + at + 2) != 0x4000;
    }
    EXPECT_EQ(loudLeft, 0u) << "from byte " << from << " of " << bytes.size();
    EXPECT_EQ(quietRight, 0u);
}

// Coded waves (mu-law, A-law, ADPCM) take the balance as plain PCM does: each channel its own
// slider, a silent left leaves the left silent.
TEST(WaveOutputTest, CodedWavesTakeEachChannelsOwnVolume)
{
    // IMA ADPCM blocks of 512 bytes for two channels: each channel's first sample (0x2000) and
    // step index in a header of 4 bytes, then 504 coded samples of zero change.
    std::vector<uint8_t> ima(512 * 8, 0);
    // Each channel has its own 4-byte header, at offsets 0 and 4 of the block. The step index
    // stays 0, and at the smallest step a code of 0 adds nothing, so the decoded sound holds
    // 0x2000 throughout.
    for (size_t block = 0; block < ima.size(); block += 512)
        for (size_t channel = 0; channel < 2; ++channel)
            WriteLittleEndian16(ima.data() + block + 4 * channel, 0x2000);
    // The two 8-bit kinds take 2 bytes a frame, so 16,000 bytes are one second. An IMA block has
    // 512 - 8 = 504 bytes of codes, 252 for each channel at two samples a byte, plus the header's
    // sample: 505, or 0x01F9, as its extra bytes say.
    const struct {
        const char* name;
        uint16_t tag;
        uint16_t blockAlign;
        uint16_t bits;
        std::vector<uint8_t> extra;
        std::vector<uint8_t> data;
    } cases[] = {
        {"mu-law", 7, 2, 8, {}, std::vector<uint8_t>(16000, 0x90)},
        {"A-law", 6, 2, 8, {}, std::vector<uint8_t>(16000, 0xA5)},
        {"IMA ADPCM", 0x11, 512, 4, {0xF9, 0x01}, ima}, // 505 samples a block
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        corvanta::testing::TemporaryFolder folder;
        const std::string heard = folder / "heard.raw";
        // Samples as they reach the sink, without the noise a conversion adds to hide its steps.
        corvanta::testing::ScopedEnvironment sink(
            "CORVANTA_AUDIO_SINK",
            "audioconvert dithering=none ! audio/x-raw,format=S16LE,channels=2 ! filesink location=" + heard);
        NoticeWindow window;
        ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 10, 10}, 0));
        WaveFormat format;
        format.tag = c.tag;
        format.channels = 2;
        format.samplesPerSecond = 8000;
        format.blockAlign = c.blockAlign;
        format.bitsPerSample = c.bits;
        // The IMA rate follows from its blocks: 8000 * 512 / 505 = 8110 bytes a second, rounded
        // down.
        format.bytesPerSecond = c.tag == 0x11 ? 8000u * 512 / 505 : 16000u;
        format.extra = c.extra;
        ASSERT_TRUE(WaveOutput::CanPlayFormat(format));
        WaveOutput out;
        // Set before Open on purpose: a volume chosen while closed must already apply to the first
        // sample, which is why the check below starts at byte 0.
        out.SetVolume(0xFFFFu << 16); // the left channel silent, the right at full volume
        ASSERT_EQ(out.Open(format, static_cast<uint32_t>(c.data.size()), c.data.size(), window.GetSafeHwnd()),
                  MMSYSERR_NOERROR);
        ASSERT_EQ(out.Write(c.data.data(), c.data.size()), MMSYSERR_NOERROR);
        out.EndOfData();
        ASSERT_TRUE(PumpUntil([&] {
            for (const auto& notice : window.notices)
                if (notice.second != 0)
                    return true;
            return false;
        }));
        out.Close();

        const std::string bytes = corvanta::testing::TemporaryFolder::Read(heard);
        // An empty recording would pass both counts below, so a least amount of sound is asked for
        // first.
        ASSERT_GE(bytes.size(), 4000u);
        const auto* samples = reinterpret_cast<const uint8_t*>(bytes.data());
        size_t loudLeft = 0, quietRight = 0;
        for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
            loudLeft += ReadLittleEndian16(samples + at) != 0;
            // The decoded value differs from one coding to the next, so the right channel is only
            // required not to be silent.
            quietRight += ReadLittleEndian16(samples + at + 2) == 0;
        }
        EXPECT_EQ(loudLeft, 0u);
        EXPECT_EQ(quietRight, 0u);
    }
}

TEST(WaveOutputTest, FormatsAgreeWithThemselvesOrAreRefused)
{
    auto format = [](uint16_t tag, uint16_t channels, uint16_t align, uint16_t bits, std::vector<uint8_t> extra = {}) {
        WaveFormat f;
        f.tag = tag;
        f.channels = channels;
        f.samplesPerSecond = 22050;
        // Right for kinds whose block is one frame; for the block-coded kinds it is merely a
        // filled-in figure.
        f.bytesPerSecond = 22050u * align;
        f.blockAlign = align;
        f.bitsPerSample = bits;
        f.extra = std::move(extra);
        return f;
    };
    // Samples per block, then the number of coefficient pairs and the pairs.
    auto adpcm = [](uint16_t samples, int pairs = -1) {
        std::vector<uint8_t> extra{uint8_t(samples & 0xFF), uint8_t(samples >> 8)};
        if (pairs >= 0) {
            extra.push_back(uint8_t(pairs));
            extra.push_back(0);
            extra.resize(extra.size() + 4 * size_t(pairs));
        }
        return extra;
    };
    // Shortens an extension below what it announces: cut to 20 bytes, the table of seven pairs has
    // room for four.
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    auto withExtra = [](WaveFormat f, std::vector<uint8_t> extra) {
        f.extra = std::move(extra);
        return f;
    };
    auto withRate = [](WaveFormat f, uint32_t rate) {
        f.samplesPerSecond = rate;
        return f;
    };
    // 2 bytes of valid bits, 4 of channel mask and 16 of GUID, which therefore begins at offset 6.
    std::vector<uint8_t> extensible(22);
    extensible[0] = 16; // valid bits
    const uint8_t pcmGuid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    std::copy(std::begin(pcmGuid), std::end(pcmGuid), extensible.begin() + 6);
    std::vector<uint8_t> foreignGuid = extensible;
    // Changes the GUID's last byte alone, so a comparison of its leading format number would not
    // be enough.
    foreignGuid[21] = 0x72;
    // MS ADPCM blocks start with 7 bytes a channel, which hold two samples, and then pack two
    // samples a byte: 512 mono gives (512 - 7) * 2 + 2 = 1012, and 2048 stereo (2048 - 14) + 2 =
    // 2036. The row with 1013 breaks this sum, while the one of 8192 bytes keeps it (16,372) and
    // is refused for its size.
    const struct {
        const char* name;
        WaveFormat format;
        // IMA ADPCM has 4 header bytes and one sample a channel: 512 mono gives (512 - 4) * 2 + 1
        // = 1017. Stereo codes come in 4 bytes for each channel in turn, so 2044 - 8 = 2036 bytes
        // do not divide by 8 and are refused although the count of 2037 fits.
        bool plausible;
    } cases[] = {
        {"PCM 16-bit stereo", format(1, 2, 4, 16), true},
        {"PCM 8-bit mono", format(1, 1, 1, 8), true},
        {"PCM 24-bit", format(1, 2, 6, 24), true},
        {"PCM block too large", format(1, 1, 4, 16), false},
        {"PCM of 12 bits", format(1, 1, 2, 12), false},
        {"PCM of 3 channels", format(1, 3, 6, 16), false},
        {"float 32-bit", format(3, 2, 8, 32), true},
        {"float 16-bit", format(3, 1, 2, 16), false},
        {"mu-law", format(7, 1, 1, 8), true},
        {"a-law stereo block of 1", format(6, 2, 1, 8), false},
        {"MS ADPCM 512 mono", format(2, 1, 512, 4, adpcm(1012, 7)), true},
        {"MS ADPCM 2048 stereo", format(2, 2, 2048, 4, adpcm(2036, 7)), true},
        {"MS ADPCM 4096 stereo", format(2, 2, 4096, 4, adpcm(4084, 7)), true},
        {"MS ADPCM 65535", format(2, 1, 65535, 4, adpcm(65535, 7)), false},
        {"MS ADPCM 8192", format(2, 1, 8192, 4, adpcm(16372, 7)), false},
        {"MS ADPCM wrong samples", format(2, 1, 512, 4, adpcm(1013, 7)), false},
        {"MS ADPCM short table", format(2, 1, 512, 4, adpcm(1012, 6)), false},
        {"MS ADPCM table cut off", withExtra(format(2, 1, 512, 4), cut(adpcm(1012, 7), 20)), false},
        {"MS ADPCM block under its header", format(2, 2, 13, 4, adpcm(0, 7)), false},
        {"IMA ADPCM 512 mono", format(0x11, 1, 512, 4, adpcm(1017)), true},
        {"IMA ADPCM 2048 stereo", format(0x11, 2, 2048, 4, adpcm(2041)), true},
        {"IMA ADPCM 65535", format(0x11, 1, 65535, 4, adpcm(65535)), false},
        {"IMA ADPCM part words", format(0x11, 2, 2044, 4, adpcm(2037)), false},
        {"IMA ADPCM no extension", format(0x11, 1, 512, 4), false},
        {"IMA ADPCM header only", format(0x11, 1, 4, 4, adpcm(1)), false},
        {"GSM", format(0x31, 1, 65, 0, adpcm(320)), true},
        {"GSM stereo", format(0x31, 2, 65, 0, adpcm(320)), false},
        {"MP3", format(0x55, 2, 1, 0), true},
        {"MP3 huge frames", format(0x55, 2, 65535, 0), false},
        {"extensible PCM", format(0xFFFE, 2, 4, 16, extensible), true},
        {"extensible of another kind", format(0xFFFE, 2, 4, 16, foreignGuid), false},
        {"extensible cut off", format(0xFFFE, 2, 4, 16, cut(extensible, 20)), false},
        {"no rate", withRate(format(1, 1, 2, 16), 0), false},
        {"rate beyond any device", withRate(format(1, 1, 2, 16), 1000000), false},
        {"unknown kind", format(0x7777, 1, 1, 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlausibleWaveFormat(c.format), c.plausible);
        // An implausible format must be stopped at every entry, Open included. Plausible ones go
        // no further here, because playing them also takes a decoder.
        if (!c.plausible) {
            EXPECT_FALSE(WaveOutput::CanPlayFormat(c.format));
            WaveOutput out;
            EXPECT_EQ(out.Open(c.format, 4096, 4096, nullptr), WAVERR_BADFORMAT);
            EXPECT_FALSE(out.IsOpen());
        }
    }
}

TEST(WaveOutputTest, CodedFormatsGetAHeaderWrittenFromTheirFormat)
{
    WaveFormat format;
    format.tag = 0x11;
    format.samplesPerSecond = 22050;
    format.bytesPerSecond = 11100;
    format.blockAlign = 512;
    format.bitsPerSample = 4;
    format.extra = {0xF9, 0x03, 0xAB}; // an odd extension is padded to whole words
    const std::vector<uint8_t> header = MakeWaveHeader(format, 2049);
    // RIFF and WAVE take 12 bytes, the format chunk 8 + 22 and the data chunk's own header 8: 50
    // bytes before the sound.
    ASSERT_EQ(header.size(), 12u + 8 + 22 + 8);
    EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "RIFF");
    // The outer size includes padding: 2049 bytes of sound count as 2050 here, while the data
    // chunk's own size field stays at 2049.
    EXPECT_EQ(ReadLittleEndian32(header.data() + 4), 4u + 8 + 22 + 8 + 2050);
    EXPECT_EQ(std::string(header.begin() + 8, header.begin() + 16), "WAVEfmt ");
    // 18 fixed bytes and 3 of extension. The size field leaves out the pad byte, though 22 bytes
    // are written.
    EXPECT_EQ(ReadLittleEndian32(header.data() + 16), 21u);
    EXPECT_EQ(ReadLittleEndian16(header.data() + 20), 0x11);
    EXPECT_EQ(ReadLittleEndian16(header.data() + 22), 1);
    EXPECT_EQ(ReadLittleEndian32(header.data() + 24), 22050u);
    EXPECT_EQ(ReadLittleEndian32(header.data() + 28), 11100u);
    EXPECT_EQ(ReadLittleEndian16(header.data() + 32), 512);
    EXPECT_EQ(ReadLittleEndian16(header.data() + 34), 4);
    EXPECT_EQ(ReadLittleEndian16(header.data() + 36), 3);
    // The extension starts at 38, after its own length, so its third byte is at 40.
    EXPECT_EQ(header[40], 0xAB);
    EXPECT_EQ(header[41], 0) << "the pad byte";
    EXPECT_EQ(std::string(header.begin() + 42, header.begin() + 46), "data");
    EXPECT_EQ(ReadLittleEndian32(header.data() + 46), 2049u);
}

TEST(WaveOutputTest, AdpcmPlaysToItsEndBehindItsWrittenHeader)
{
    ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
    WaveFormat ms;
    ms.tag = 2;
    ms.samplesPerSecond = 22050;
    ms.bytesPerSecond = 11155;
    ms.blockAlign = 512;
    ms.bitsPerSample = 4;
    ms.extra = {0xF4, 0x03, 7, 0}; // 1,012 samples a block, the seven standard pairs
    // Written low byte first: -256 is 0xFF00 and becomes 0x00, 0xFF. The 14 values fill the 28
    // bytes of the seven pairs.
    for (const int16_t v : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232}) {
        ms.extra.push_back(static_cast<uint8_t>(v & 0xFF));
        ms.extra.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    // Rate, block size and bits are shared by both kinds; the byte rate differs with the samples a
    // block: 22,050 * 512 / 1012 = 11,155 against 22,050 * 512 / 1017 = 11,100.
    WaveFormat ima = ms;
    ima.tag = 0x11;
    ima.bytesPerSecond = 11100;
    ima.extra = {0xF9, 0x03}; // 1,017 samples a block
    for (const WaveFormat& format : {ms, ima}) {
        SCOPED_TRACE(format.tag);
        ASSERT_TRUE(IsPlausibleWaveFormat(format));
        NoticeWindow window;
        ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 10, 10}, 0));
        WaveOutput out;
        ASSERT_EQ(out.Open(format, 2048, 2048, window.GetSafeHwnd()), MMSYSERR_NOERROR);
        // Four whole blocks of 512 bytes, under 0.2 s of sound in either coding.
        const std::vector<uint8_t> blocks(2048, 0);
        ASSERT_EQ(out.Write(blocks.data(), blocks.size()), MMSYSERR_NOERROR);
        out.EndOfData();
        // Keeps the first lParam that is not 0, so returned blocks are passed over and a failure
        // would be seen as a value other than 1.
        LPARAM how = 0;
        ASSERT_TRUE(PumpUntil([&] {
            for (const auto& notice : window.notices)
                how = how ? how : notice.second;
            return how != 0;
        }));
        EXPECT_EQ(how, 1) << "played to its end, not failed";
    }
}

// A default WaveFormat counts as playable PCM. The other two differ from it in the tag alone, so
// the tag decides the answer.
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
