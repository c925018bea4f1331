// The test bed's merge and what it says, over the media fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/TestBedMerge.h"
#include "platform/MessageSink.h"
#include "platform/SystemFolders.h"
#include "platform/TestFolder.h"

namespace {

std::string Fixture(const char* name) { return std::string(CORVANTA_MEDIA_FIXTURES) + "/" + name; }

TEST(TestBedMerge, TheDevelopersDriveCFilesLieInTheUsersDataFolder)
{
    const TestBedMergeFiles files = GetTestBedMergeFiles();
    const std::string folder = platform::WindowsDirectory() + "/";
    EXPECT_EQ(files.video, folder + "capture-uncompressed.avi");
    EXPECT_EQ(files.wave, folder + "stunned.wav");
    EXPECT_EQ(files.target, folder + "capconvert.avi");
}

TEST(TestBedMerge, OnlyAFailedCopySaysSo)
{
    corvanta::testing::TemporaryFolder folder;
    std::ifstream in(Fixture("clip.avi"), std::ios::binary);
    std::string video((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = video.find("MJPG"); at != std::string::npos; at = video.find("MJPG", at))
        video.replace(at, 4, "ZZZZ");
    const std::string unknownVideo = folder.Write("unknown.avi", video);
    const std::string target = folder / "capconvert.avi";
    struct Case {
        std::string video;
        std::string wave;
        int result;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {Fixture("clip.avi"), Fixture("tone.wav"), TRUE, {}},
        {unknownVideo, Fixture("tone.wav"), FALSE, {"AVI stream copy failed."}},
        {folder / "capture-uncompressed.avi", Fixture("tone.wav"), FALSE, {}},
        {Fixture("clip.avi"), folder / "stunned.wav", FALSE, {}},
    };
    for (const Case& c : cases) {
        platform::ScopedMessageRecorder messages;
        EXPECT_EQ(RunTestBedMerge(TestBedMergeFiles{c.video, c.wave, target}), c.result) << c.video;
        EXPECT_EQ(messages.Texts(), c.messages) << c.video;
        EXPECT_EQ(std::filesystem::exists(target), c.result == TRUE) << c.video;
        std::filesystem::remove(target);
    }
}

} // namespace
