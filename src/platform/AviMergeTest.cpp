// The AVI merge over the media fixtures: a video-only AVI and a wave file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/AviMerge.h"
#include "platform/TestFolder.h"

namespace {

std::string Fixture(const char* name) { return std::string(CORVANTA_MEDIA_FIXTURES) + "/" + name; }

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The merged file is checked by searching its raw bytes, without a second AVI parser.
TEST(AviMerge, TheVideoAndTheSoundLandInOneAviFile)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string target = folder / "capconvert.avi";
    ASSERT_EQ(platform::MergeVideoAndWave(Fixture("clip.avi"), Fixture("tone.wav"), target),
              platform::AviMergeResult::Merged);
    const std::string bytes = ReadAll(target);
    // The RIFF header takes 12 bytes: "RIFF", a 4-byte size, then the form type at offset 8.
    // Stopping here keeps substr within the text.
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "AVI ");
    // One stream header of each kind; the video keeps its motion-JPEG frames as they were.
    EXPECT_NE(bytes.find("vids"), std::string::npos);
    EXPECT_NE(bytes.find("auds"), std::string::npos);
    EXPECT_NE(bytes.find("MJPG"), std::string::npos);
}

// Each case must give NotOpened, whether it is caught before the pipeline is built or by an error
// inside it.
TEST(AviMerge, WhatCannotBeOpenedStopsAndLeavesNoTarget)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string target = folder / "out.avi";
    // Exists and can be read, so it passes the first check and fails only in the demuxer or the
    // wave parser.
    const std::string notAvi = folder.Write("noise.avi", std::string(4096, 'x'));
    struct Case {
        std::string video;
        std::string wave;
        std::string target;
    };
    const Case cases[] = {
        {folder / "missing.avi", Fixture("tone.wav"), target},
        {Fixture("clip.avi"), folder / "missing.wav", target},
        {Fixture("clip.avi"), Fixture("tone.wav"), folder / "no/such/folder/out.avi"},
        {notAvi, Fixture("tone.wav"), target},
        // A wave file holds no video stream.
        {Fixture("tone.wav"), Fixture("tone.wav"), target},
        {Fixture("clip.avi"), notAvi, target},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::MergeVideoAndWave(c.video, c.wave, c.target), platform::AviMergeResult::NotOpened)
            << c.video << " " << c.wave;
        EXPECT_FALSE(std::filesystem::exists(c.target)) << c.video << " " << c.wave;
    }
}

// A wave file whose sound is GSM 6.10, which the AVI muxer does not take.
std::string GsmWave()
{
    // Lowest byte first: le(1625, 4) gives 59 06 00 00 in hex, as 1625 is 0x659.
    auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    // Twenty blocks of 65 bytes, 1300 bytes in all.
    const std::string data(65 * 20, '\x55');
    // The fields must agree with each other: 8000 samples a second in blocks of 320 make 25
    // blocks, and 25 times 65 bytes is the 1625 bytes a second given here. The 2 before the last
    // field is the size of that extra field.
    std::string fmt = le(0x31, 2) + le(1, 2) + le(8000, 4) + le(1625, 4) + le(65, 2) + le(0, 2) + le(2, 2) + le(320, 2);
    std::string body = "WAVE" + std::string("fmt ") + le(static_cast<uint32_t>(fmt.size()), 4) + fmt + "data" +
                       le(static_cast<uint32_t>(data.size()), 4) + data;
    // The RIFF size leaves out its own 8-byte header: 4 + 28 + 1308 = 1340 for a file of 1348
    // bytes.
    return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

TEST(AviMerge, AStreamTheMuxerRefusesFailsItsCopy)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string target = folder / "out.avi";
    // The video's codec renamed to one nobody knows.
    std::string video = ReadAll(Fixture("clip.avi"));
    // The new code has the same length, so sizes and offsets in the file stay valid. Searching
    // again from the same place ends, as the replaced text no longer matches.
    for (size_t at = video.find("MJPG"); at != std::string::npos; at = video.find("MJPG", at))
        video.replace(at, 4, "ZZZZ");
    const std::string unknownVideo = folder.Write("unknown.avi", video);
    // The demuxer still offers a video pad, so the refusal comes at linking and counts as a failed
    // copy.
    EXPECT_EQ(platform::MergeVideoAndWave(unknownVideo, Fixture("tone.wav"), target),
              platform::AviMergeResult::VideoCopyFailed);
    EXPECT_FALSE(std::filesystem::exists(target));
    const std::string gsm = folder.Write("gsm.wav", GsmWave());
    // The parser reads this header and sends its caps, so the later refusal is AudioCopyFailed and
    // not NotOpened.
    EXPECT_EQ(platform::MergeVideoAndWave(Fixture("clip.avi"), gsm, target), platform::AviMergeResult::AudioCopyFailed);
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
