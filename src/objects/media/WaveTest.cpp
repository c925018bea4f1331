/*
 * Builds small WAVE files in memory, plays them through CWave and the playback dialog's model, and
 * checks return codes, message texts, the number of blocks written and the notice at the end.
 * MakeWave turns a WaveSpec into bytes, a hook may damage them, and the fixture writes them to a
 * temporary folder, from which a player opens them by path. The end of a sound reaches the Owner
 * window as a message, so a test must pump the loop to see it. The players share the one output in
 * g_hWaveOut: one must have ended or been reset before another can start, and the fixture checks
 * after each of its tests that the output is closed. The last two tests check plain calculations
 * and need neither a window nor an output.
 */
#include "objects/media/Wave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <optional>

#include "objects/media/AudioPlayback.h"
#include "platform/ByteOrder.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestPumping.h"

using corvanta::testing::PumpUntil;

namespace {

// The defaults give 1,000 bytes of 16-bit mono PCM, 62.5 ms at 8,000 samples a second. With no
// extension the format block is 16 bytes long, which puts the "data" chunk at byte 36 and the
// samples at byte 44. The damage cases write to those fixed offsets, so an extension added to the
// defaults would break them.
struct WaveSpec {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    uint32_t dataBytes = 1000;
    // Zero is a real value that is written as it stands; only a negative number asks for the
    // computed one.
    int align = -1; // -1: one whole sample a channel
    // The format's extension, written with its size after the 16 bytes of every format.
    std::optional<std::vector<uint8_t>> extra;
};

// The extension of an ADPCM format: samples per block, then for MS ADPCM the standard table.
std::vector<uint8_t> AdpcmExtra(uint16_t samplesPerBlock, bool coefficients)
{
    // With the table the result is 32 bytes (2 for the samples, 2 for the count, 28 for seven
    // pairs); without it, 2 bytes.
    std::vector<uint8_t> extra;
    platform::ByteWriter w(extra);
    w.Write16(samplesPerBlock);
    if (coefficients) {
        const int16_t table[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
        w.Write16(7);
        for (const auto& pair : table) {
            // The cast keeps the two's complement bits of a negative coefficient: -256 is written
            // as 0xFF00.
            w.Write16(static_cast<uint16_t>(pair[0]));
            w.Write16(static_cast<uint16_t>(pair[1]));
        }
    }
    return extra;
}

// A RIFF WAVE file; the hooks let a case damage it.
std::vector<uint8_t> MakeWave(const WaveSpec& spec, const std::function<void(std::vector<uint8_t>&)>& damage = {})
{
    std::vector<uint8_t> bytes;
    platform::ByteWriter w(bytes);
    // Samples under 8 bits would give 0 bytes here, so one byte a channel is the least: 16-bit
    // stereo gives 4, 4-bit mono gives 1. Without channels the result stays 0, which one of the
    // refused formats relies on.
    const int whole = spec.channels * std::max(spec.bits / 8, 1);
    const uint16_t align = static_cast<uint16_t>(spec.align >= 0 ? spec.align : whole);
    // An extension adds its own 2-byte size to the 16 bytes, hence 18. An extension that is
    // present but empty still makes an 18-byte block with a size of 0, which differs from having
    // none at all.
    const uint32_t formatBytes = spec.extra ? static_cast<uint32_t>(18 + spec.extra->size()) : 16;
    w.WriteBytes("RIFF", 4);
    w.Write32(20 + formatBytes + 8 + spec.dataBytes);
    w.WriteBytes("WAVEfmt ", 8);
    w.Write32(formatBytes);
    w.Write16(spec.tag);
    w.Write16(spec.channels);
    w.Write32(spec.rate);
    w.Write32(spec.rate * align);
    w.Write16(align);
    w.Write16(spec.bits);
    if (spec.extra) {
        w.Write16(static_cast<uint16_t>(spec.extra->size()));
        w.WriteBytes(spec.extra->data(), spec.extra->size());
    }
    w.WriteBytes("data", 4);
    w.Write32(spec.dataBytes);
    // A square wave: 16 bytes of 0xD0, then 16 of 0x30, and so on. Coded formats get the same
    // bytes, since only their framing matters here.
    for (uint32_t i = 0; i < spec.dataBytes; ++i)
        w.Write8(static_cast<uint8_t>((i / 16) % 2 ? 0x30 : 0xD0));
    // Runs last, on the finished file, so a hook can count offsets from either end and may also
    // cut the file short.
    if (damage)
        damage(bytes);
    return bytes;
}

// Parent of the players; counts the notices that a sound has ended. The count is never set back,
// so a test that plays several sounds must compare it with the value before each play.
class Owner : public platform::Window {
public:
    int notices = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == platform::MM_MCINOTIFY) {
            ++notices;
            return 0;
        }
        return platform::Window::WindowProc(message, wParam, lParam);
    }
};

// Sets up what each playing test needs: a sink that takes the sound at its real pace without a
// sound device, a recorder for the message texts, a folder for the files and the owner window.
struct WavePlayer : ::testing::Test {
    void SetUp() override
    {
        ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
        ASSERT_TRUE(owner.Create(nullptr, RECT{0, 0, 100, 100}, WS_VISIBLE));
    }
    void TearDown() override
    {
        // The players local to the test body are destroyed by now, but the owner still exists, so
        // messages left in the queue are delivered before the output is checked. An output left
        // open would make the next test's player fail.
        platform::MessageLoop::Current().Pump();
        EXPECT_EQ(g_hWaveOut, nullptr);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // The string is built from a range, not from a C string, because the bytes contain zeros.
        return folder.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    platform::ScopedMessageRecorder messages;
    corvanta::testing::TemporaryFolder folder;
    Owner owner;
};

} // namespace

TEST_F(WavePlayer, DamagedFilesEachGiveTheirMessage)
{
    // Offsets in the undamaged file: 0 "RIFF", 8 "WAVE", 12 "fmt ", 16 its size, 20 the format, 36
    // "data", 40 its size, 44 the samples. A cut to 30 bytes thus leaves 10 of the 16 format
    // bytes. A size of 300 is over kMaxWaveFormatSize (256), and 8 is under the 16 bytes every
    // format has. The results are the negative step that failed, so several messages share -4.
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        int result;
        const char* message;
    } cases[] = {
        {"no RIFF", [](auto& b) { b[0] = 'X'; }, -2, "WAVE format not found in file."},
        {"not WAVE", [](auto& b) { b[8] = 'A'; }, -2, "WAVE format not found in file."},
        {"too short for a header", [](auto& b) { b.resize(10); }, -2, "WAVE format not found in file."},
        {"no fmt", [](auto& b) { b[12] = 'x'; }, -3, "Format chunk not found."},
        {"oversized fmt", [](auto& b) { platform::WriteLittleEndian32(b.data() + 16, 300); }, -4,
         "Format size in file doesn't match ACM's."},
        {"fmt past the end", [](auto& b) { b.resize(30); }, -4, "Error reading format chunk."},
        {"fmt too small", [](auto& b) { platform::WriteLittleEndian32(b.data() + 16, 8); }, -4,
         "Error reading format chunk."},
        {"chunk size past the end before fmt",
         [](auto& b) { platform::WriteLittleEndian32(b.data() + 16, 0x7FFFFFF0); b[12] = 'j'; }, -3,
         "Format chunk not found."},
        {"no data", [](auto& b) { b[36] = 'D'; }, -5, "Data chunk not found."},
        {"empty data", [](auto& b) { b.resize(44); platform::WriteLittleEndian32(b.data() + 40, 0); }, -6,
         "The data chunk contains no data."},
        {"data size but no samples", [](auto& b) { b.resize(44); }, -6, "The data chunk contains no data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        const std::string path = Write("damaged.wav", MakeWave(WaveSpec{}, c.damage));
        // No window is created: opening and parsing a file work without one; only playing needs
        // the messages.
        CWave wave;
        EXPECT_EQ(wave.OpenFile(path), c.result);
        // Exactly one message a file: a second would mean that parsing went on after the step that
        // failed. The assertion also guards the call to Last below.
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, c.message);
    }
    messages.Clear();
    CWave missing;
    EXPECT_EQ(missing.OpenFile(folder / "none.wav"), -1);
    EXPECT_EQ(messages.Last().text, "Open for read failed.");

    // Names of a device and of a pipe are not read: a pipe without a writer, or a terminal,
    // would hold the program. (This pipe has a writer and a header in it, so that a reader
    // that took it could not hang the test.)
    const std::string pipe = folder / "pipe.wav";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opened for reading and writing, a pipe does not wait on Linux for another process at its far
    // end. The descriptor stays open until the dialog below has been tried as well.
    const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::vector<uint8_t> wave = MakeWave(WaveSpec{});
    // The 44 bytes are the whole header up to the samples, so a reader that did take the pipe
    // would find a valid format.
    ASSERT_EQ(::write(writer, wave.data(), 44), 44);
    for (const std::string& name : {std::string("/dev/zero"), pipe}) {
        SCOPED_TRACE(name);
        messages.Clear();
        CWave device;
        EXPECT_EQ(device.OpenFile(name), -1);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, "Open for read failed.");
    }
    // The playback dialog goes on after a file it cannot parse, and opens the samples on its own.
    messages.Clear();
    {
        AudioPlaybackModel dialog(pipe, nullptr);
        dialog.Initialise(&owner);
    }
    // The first message comes from the parse that failed, the second from the dialog's own attempt
    // to open the samples.
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Last().text, "Error opening temporary wave file for read.");
    ::close(writer);
}

TEST_F(WavePlayer, DataUnderOneBlockPlaysWithOneWriteAndTellsItsOwnerOnce)
{
    const std::string path = Write("short.wav", MakeWave(WaveSpec{}));
    CWave wave;
    ASSERT_TRUE(wave.Create(&owner, RECT{10, 10, 10, 10}, WS_CHILD, 1));
    ASSERT_EQ(wave.OpenFile(path), 0);
    EXPECT_EQ(wave.GetDataSize(), 1000u);
    ASSERT_EQ(wave.Play(), 0);
    EXPECT_TRUE(wave.IsOpen());
    // Play tries to write two blocks at the start; 1,000 bytes fit in the first.
    EXPECT_EQ(wave.GetWriteCount(), 1);
    EXPECT_EQ(wave.m_nWriteState, 0) << "the second write found nothing left";
    // The notice comes as a message, so it cannot arrive before the loop is pumped. By then the
    // player has closed the output, while its count of writes is kept.
    ASSERT_TRUE(PumpUntil([&] { return owner.notices == 1; }));
    EXPECT_FALSE(wave.IsOpen());
    EXPECT_EQ(wave.GetWriteCount(), 1);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(WavePlayer, LongerFilesAreWrittenBlockByBlock)
{
    WaveSpec spec;
    spec.rate = 44100;
    spec.channels = 2;
    spec.dataBytes = 70000; // 0.4 s in three blocks of at most 32,768 bytes
    const std::string path = Write("long.wav", MakeWave(spec));
    CWave wave;
    ASSERT_TRUE(wave.Create(&owner, RECT{10, 10, 10, 10}, WS_CHILD, 1));
    ASSERT_EQ(wave.OpenFile(path), 0);
    ASSERT_EQ(wave.Play(), 0);
    // Nothing has been pumped since Play, so no played block can have led to a further write yet.
    // The third block follows while PumpUntil runs: two full blocks are 65,536 bytes, which leaves
    // 4,464.
    EXPECT_EQ(wave.GetWriteCount(), 2) << "two blocks are written at the start";
    EXPECT_EQ(wave.m_nWriteState, 2);
    ASSERT_TRUE(PumpUntil([&] { return owner.notices == 1; }));
    EXPECT_EQ(wave.GetWriteCount(), 3);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(WavePlayer, CodedSoundsPlayThroughTheirDecoder)
{
    WaveSpec spec;
    spec.tag = 7; // mu-law
    spec.bits = 8;
    spec.dataBytes = 4000;
    const std::string path = Write("mulaw.wav", MakeWave(spec));
    CWave wave;
    ASSERT_TRUE(wave.Create(&owner, RECT{10, 10, 10, 10}, WS_CHILD, 1));
    ASSERT_EQ(wave.OpenFile(path), 0);
    ASSERT_EQ(wave.Play(), 0);
    ASSERT_TRUE(PumpUntil([&] { return owner.notices == 1; }));
    EXPECT_EQ(messages.Count(), 0u);

    // A format no decoder knows is said so, and the output refuses it.
    spec.tag = 0x7777;
    const std::string odd = Write("odd.wav", MakeWave(spec));
    CWave unknown;
    ASSERT_TRUE(unknown.Create(&owner, RECT{10, 10, 10, 10}, WS_CHILD, 2));
    // Opening succeeds although the format is unknown, because the chunks themselves are sound;
    // the message is only a notice, and Play is what fails. The first player is still alive here
    // but has closed its output, without which this one could not be created.
    EXPECT_EQ(unknown.OpenFile(odd), 0);
    EXPECT_EQ(messages.Last().text, "The details requested are not available.");
    EXPECT_EQ(unknown.Play(), -1);
    EXPECT_EQ(messages.Last().text, "Attempted to open unsupported wav-audio format.");
}

TEST_F(WavePlayer, AdpcmSoundsPlayBehindAHeaderOfTheirOwnFormat)
{
    // A data chunk that claims more than the file holds plays what the file holds.
    WaveSpec ms{.tag = 2, .rate = 22050, .bits = 4, .dataBytes = 2048, .align = 512, .extra = AdpcmExtra(1012, true)};
    WaveSpec ima{
        .tag = 0x11, .rate = 22050, .bits = 4, .dataBytes = 2048, .align = 512, .extra = AdpcmExtra(1017, false)};
    for (const WaveSpec& spec : {ms, ima}) {
        SCOPED_TRACE(spec.tag);
        // The size field of the data chunk is found from the end, as the two extensions differ in
        // length and move it. The claimed size also exceeds what a signed 32-bit number can hold.
        const std::string path = Write("adpcm.wav", MakeWave(spec, [](auto& b) {
            platform::WriteLittleEndian32(b.data() + b.size() - 2048 - 4, 0x90000000);
        }));
        CWave wave;
        ASSERT_TRUE(wave.Create(&owner, RECT{10, 10, 10, 10}, WS_CHILD, 1));
        ASSERT_EQ(wave.OpenFile(path), 0);
        EXPECT_EQ(wave.GetDataSize(), 2048u);
        const int notices = owner.notices;
        ASSERT_EQ(wave.Play(), 0);
        ASSERT_TRUE(PumpUntil([&] { return owner.notices == notices + 1; }));
        EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
    }
}

TEST_F(WavePlayer, FormatsThatDisagreeWithThemselvesNeverReachTheOutput)
{
    // Empty but present, so MakeWave writes an extension size of 0 instead of leaving the field
    // out.
    const std::vector<uint8_t> noExtension;
    // Each case differs from a playable format in what its name says; fields not named keep the
    // defaults of WaveSpec. The 8,192-byte case has a matching sample count, (8,192 - 7) * 2 + 2 =
    // 16,372, so its block size alone must get it refused.
    const struct {
        const char* name;
        WaveSpec spec;
    } cases[] = {
        // The block alignment of a codec's block that no codec makes, with a data chunk of at
        // least one such block: GStreamer's wave parser wrote through a null buffer on these.
        {"MS ADPCM blocks of 65,535 bytes", {.tag = 2, .bits = 4, .dataBytes = 65535, .align = 65535}},
        {"IMA ADPCM blocks of 65,535 bytes", {.tag = 0x11, .bits = 4, .dataBytes = 65535, .align = 65535}},
        {"MS ADPCM blocks of 8,192 bytes",
         {.tag = 2, .bits = 4, .dataBytes = 16384, .align = 8192, .extra = AdpcmExtra(16372, true)}},
        {"MS ADPCM samples a block that do not fill it",
         {.tag = 2, .bits = 4, .align = 512, .extra = AdpcmExtra(1000, true)}},
        {"MS ADPCM without its coefficients", {.tag = 2, .bits = 4, .align = 512, .extra = AdpcmExtra(1012, false)}},
        {"MS ADPCM without an extension", {.tag = 2, .bits = 4, .align = 512}},
        {"IMA ADPCM blocks of part words", {.tag = 0x11, .bits = 4, .align = 514, .extra = AdpcmExtra(1021, false)}},
        {"IMA ADPCM of 8 bits", {.tag = 0x11, .bits = 8, .align = 512, .extra = AdpcmExtra(1017, false)}},
        {"PCM blocks that split a sample", {.bits = 16, .align = 3}},
        {"PCM of three channels", {.channels = 3}},
        {"PCM without channels", {.channels = 0}},
        {"PCM without a rate", {.rate = 0}},
        {"mu-law of 16 bits", {.tag = 7, .bits = 16}},
        {"extensible without its extension", {.tag = 0xFFFE, .extra = noExtension}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        const std::string path = Write("hostile.wav", MakeWave(c.spec));
        CWave wave;
        ASSERT_TRUE(wave.Create(&owner, RECT{10, 10, 10, 10}, WS_CHILD, 1));
        // The file parses, so opening returns 0 and only reports the format. The refusal that
        // counts is that of Play, before an output is open or a block is written.
        ASSERT_EQ(wave.OpenFile(path), 0);
        EXPECT_EQ(messages.Last().text, "The details requested are not available.");
        EXPECT_EQ(wave.Play(), -1);
        EXPECT_EQ(messages.Last().text, "Attempted to open unsupported wav-audio format.");
        EXPECT_FALSE(wave.IsOpen());
        EXPECT_EQ(wave.GetWriteCount(), 0);
        platform::MessageLoop::Current().Pump();
    }
}

TEST_F(WavePlayer, OneOutputAtATime)
{
    WaveSpec spec;
    spec.dataBytes = 16000; // one second
    const std::string path = Write("second.wav", MakeWave(spec));
    CWave first;
    ASSERT_TRUE(first.Create(&owner, RECT{10, 10, 10, 10}, WS_CHILD, 1));
    ASSERT_EQ(first.OpenFile(path), 0);
    ASSERT_EQ(first.Play(), 0);
    CWave second;
    // The second player is refused when its window is created, before it has a file; the dialog is
    // refused in Initialise, with a message.
    EXPECT_FALSE(second.Create(&owner, RECT{10, 10, 10, 10}, WS_CHILD, 2));

    AudioPlaybackModel dialog(path, nullptr);
    EXPECT_FALSE(dialog.Initialise(&owner));
    EXPECT_EQ(messages.Last().text, "Device is Busy.");
    // Reset closes the output at once, with no pumping needed.
    first.Reset();
    EXPECT_FALSE(first.IsOpen());

    // With the output free the dialog opens, shows the format and plays to the end.
    messages.Clear();
    AudioPlaybackModel free(path, nullptr);
    ASSERT_TRUE(free.Initialise(&owner));
    EXPECT_EQ(free.GetSelectedFormat(), -1) << "8,000 samples a second are not listed";
    free.Play(0, 50);
    // Slider 0 is the loudest: its 65,535 is stored as 0xFFFE in the low word, the left channel.
    // Slider 50 gives 32,767 in the high word, so the whole is 0x7FFFFFFE.
    EXPECT_EQ(free.GetWave()->GetVolume(), 0xFFFEu + (32767u << 16));
    EXPECT_FALSE(free.m_bPlayEnabled);
    // Tick reports the stop a single time, so the condition itself must call it and catch that one
    // answer.
    ASSERT_TRUE(PumpUntil([&] { return free.Tick(0, 50).stoppedNow; }));
    EXPECT_TRUE(free.m_bPlayEnabled);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(WavePlayer, PlaybackDialogGivesPlayBackWhenAPlayFails)
{
    const std::string path = Write("text.wav", std::vector<uint8_t>(64, 'x'));
    AudioPlaybackModel dialog(path, nullptr);
    // A file that cannot be parsed does not keep the dialog from opening; the failure shows again
    // only in Play.
    ASSERT_TRUE(dialog.Initialise(&owner));
    EXPECT_EQ(messages.Last().text, "WAVE format not found in file.");
    dialog.Play(0, 0);
    EXPECT_FALSE(dialog.GetWave()->IsOpen());
    // No sound was started, so no end of one will be reported. The next Tick has to notice that
    // the output is closed and give the buttons back, or Play would stay disabled.
    const AudioPlaybackModel::Update update = dialog.Tick(0, 0);
    EXPECT_TRUE(update.stoppedNow);
    EXPECT_TRUE(dialog.m_bPlayEnabled);
    EXPECT_FALSE(dialog.m_bStopEnabled);
    EXPECT_FALSE(dialog.m_bPauseEnabled);
    EXPECT_FALSE(dialog.Tick(0, 0).stoppedNow) << "once";
}

TEST(WaveVolume, FullChannelsAreStoredAs65534)
{
    CWave wave;
    wave.SetVolume(0xFFFF, 0xFFFF, FALSE);
    EXPECT_EQ(wave.GetVolume(), 0xFFFEFFFEu);
    // No output is open, yet asking to apply the volume still stores it: left in the low word,
    // right in the high word.
    wave.SetVolume(0x1000, 0x2000, TRUE);
    EXPECT_EQ(wave.GetVolume(), 0x20001000u);
    // Sliders run against the volume, with 0 at full and 100 at silence.
    EXPECT_EQ(SliderFromVolume(0xFFFF), 0);
    EXPECT_EQ(SliderFromVolume(0), 100);
    EXPECT_EQ(VolumeFromSlider(0), 65535);
    EXPECT_EQ(VolumeFromSlider(100), 0);
}

TEST(AudioFormatList, FileFormatsPickTheirEntry)
{
    platform::WaveFormat format;
    format.channels = 1;
    format.bitsPerSample = 16;
    format.samplesPerSecond = 22050;
    const int entry = FindAudioFormatEntry(format);
    // The index ties together the entry's text and its format bit, so reordering the table breaks
    // this number and the 11 below.
    ASSERT_EQ(entry, 6);
    EXPECT_STREQ(kAudioFormatEntries[entry].text, "22.05  kHz, Mono,   16-bit");
    EXPECT_EQ(kAudioFormatEntries[entry].bit, platform::WAVE_FORMAT_2M16);
    format.samplesPerSecond = 44100;
    format.channels = 2;
    EXPECT_EQ(FindAudioFormatEntry(format), 11);
    format.bitsPerSample = 8;
    format.channels = 1;
    format.samplesPerSecond = 8000;
    EXPECT_EQ(FindAudioFormatEntry(format), -1);

    // The boxes are the union of the formats' properties: 22.05 kHz mono 16-bit and 44.1 kHz
    // stereo 8-bit together tick every box but 11 kHz, although neither format alone has both
    // channel counts or both sample sizes.
    const DeviceCapabilityBoxes boxes = CapabilityBoxesFor(platform::WAVE_FORMAT_2M16 | platform::WAVE_FORMAT_4S08);
    EXPECT_FALSE(boxes.rate11);
    EXPECT_TRUE(boxes.rate22 && boxes.rate44 && boxes.mono && boxes.stereo && boxes.bits8 && boxes.bits16);
    EXPECT_EQ(AudioDeviceNames({}), std::vector<std::string>{"No Devices"});
}
