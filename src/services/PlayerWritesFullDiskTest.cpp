// The player's own writes onto a disk that fills: each writer fails when the disk takes no more
// at any of several points of its file, says so (a false result, and a message where the
// writer gives one), and leaves the file it was replacing byte for byte, with nothing beside it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/KestrinDoc.h"
#include "platform/MessageSink.h"
#include "platform/RegistryStore.h"
#include "platform/ReplacementFile.h"
#include "platform/TestFolder.h"
#include "platform/TestFullDisk.h"
#include "scoring/BookMark.h"
#include "scoring/LoginList.h"
#include "scoring/ScoreFile.h"
#include "scoring/ScoreTracker.h"
#include "storage/PrivateProfile.h"

namespace {

using corvanta::testing::TemporaryFolder;

// Text long enough to take several blocks, so that the disk can fill inside it.
std::string LongText(const std::string& word)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += word + std::to_string(i) + " ";
    return text;
}

struct PlayerWriter {
    const char* name;
    // Writes the writer's file at target; the writer's own result.
    std::function<bool(const std::string& target)> write;
    // The message the writer shows when it fails; 0 when its caller reports the failure.
    UINT message;
};

const std::vector<PlayerWriter>& PlayerWriters()
{
    static const std::vector<PlayerWriter> writers = {
        {"score file",
         [](const std::string& target) {
             CScoreTracker tracker;
             tracker.m_loginCaptions = {"First Name", "Last Name"};
             tracker.m_loginValues = {LongText("Ada"), "Lovelace"};
             tracker.m_strScoreFile = tracker.m_strFallbackFile = target;
             CReportOptions options;
             return tracker.WriteScoreFile(options) == TRUE;
         },
         kCannotWriteScoreFileMessage},
        {"bookmarks",
         [](const std::string& target) {
             CBookmarkFileModel model;
             model.m_strFileName = target;
             for (int i = 0; i < 200; ++i) {
                 auto bookmark = std::make_unique<CBookMark>();
                 bookmark->m_strBookName = "Book " + std::to_string(i);
                 bookmark->m_strPageName = LongText("page").substr(0, 100);
                 model.AddBookmark(std::move(bookmark));
             }
             return model.SaveBookmarks() == TRUE;
         },
         0},
        {"bookmark users and settings file",
         [](const std::string& target) {
             CPrivateProfile profile;
             profile.WriteString("Main", "Count", "1");
             profile.WriteString("Ada", "Notes", LongText("note"));
             return profile.Save(target, 0600) == TRUE;
         },
         0},
        {"settings (registry store)",
         [](const std::string& target) {
             platform::RegistryStore store(target);
             return store.SetValue(platform::RegistryStore::ProfileKey("Settings"), "Recent",
                                   platform::RegValue::FromString(LongText("course")));
         },
         0},
        {"login list",
         [](const std::string& target) {
             CLoginList list;
             for (int i = 0; i < 1000; ++i)
                 list.push_back("learner" + std::to_string(i) + "\tpassword");
             return list.ExportText(target) == TRUE;
         },
         0},
        {"course copy",
         [](const std::string& target) {
             // The course copied lies beside; the first, whole write makes it.
             const std::string source = target.substr(0, target.rfind('/')) + "/course.aqc";
             if (TemporaryFolder::Read(source).empty()) {
                 const std::string course = LongText("chunk");
                 platform::ReplaceFileContents(source, course.data(), course.size());
             }
             return ReplaceFileWithCopy(source, target) == TRUE;
         },
         0},
    };
    return writers;
}

TEST(PlayerWritesFullDisk, FailedWritesAreReportedAndLeaveTheEarlierFile)
{
    for (const PlayerWriter& writer : PlayerWriters()) {
        SCOPED_TRACE(writer.name);
        TemporaryFolder folder;
        // The whole file, written where the disk has room, gives the points to fail at.
        const std::string whole = folder / "whole";
        ASSERT_TRUE(writer.write(whole));
        const uint64_t size = TemporaryFolder::Read(whole).size();
        ASSERT_GT(size, 4096u);
        const std::string target = folder.Write("target", "the earlier file");
        for (const uint64_t limit : {uint64_t{0}, uint64_t{1}, size / 2, size - 1}) {
            SCOPED_TRACE(limit);
            const std::vector<std::string> before = folder.Names();
            platform::ScopedMessageRecorder messages;
            bool written = true;
            {
                corvanta::testing::ScopedFullDisk full(limit);
                ASSERT_TRUE(full.IsSet());
                written = writer.write(target);
            }
            EXPECT_FALSE(written);
            if (writer.message) {
                EXPECT_EQ(messages.Last().id, writer.message);
            }
            EXPECT_EQ(TemporaryFolder::Read(target), "the earlier file");
            EXPECT_EQ(folder.Names(), before);
        }
    }
}

} // namespace
