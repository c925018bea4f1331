// The Tool Tip Manager's list over the profile, its tip files and the Edit Tool Tip write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ToolTipManager.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestFullDisk.h"
#include "platform/TestRegistry.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

namespace {

using Lines = std::vector<std::string>;

class ToolTipManagerTest : public ::testing::Test {
protected:
    void SetUp() override { g_szLanguage = "English"; }
    // Opens in binary mode so that a "\r\n" in the file reaches the comparison as two characters
    // on Windows too.
    std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    corvanta::testing::TemporaryRegistry m_registry;
    corvanta::testing::TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
};

TEST_F(ToolTipManagerTest, ListsTheProfilesTipsSortedAndOfAnyLength)
{
    WriteProfileString("ToolTips", "English-3461020", "Keeps the name");
    // 300 characters are well over kMaxTipChars (79); loading must not cut them.
    WriteProfileString("ToolTips", "English-1", std::string(300, 'x'));
    CToolTipManager manager;
    ASSERT_TRUE(manager.Load());
    ASSERT_EQ(manager.m_lines.size(), 2u);
    EXPECT_EQ(manager.m_lines[0], "English-1:\t" + std::string(300, 'x'));
    EXPECT_EQ(manager.m_lines[1], "English-3461020:\tKeeps the name");
    EXPECT_EQ(manager.Select(1), "Keeps the name");
}

TEST_F(ToolTipManagerTest, SaveItemKeepsTheKeyUnderTheCurrentLanguage)
{
    CToolTipManager manager;
    manager.AddLine("Deutsch-3461020:\tBehält den Namen");
    // Takes index 1, because the upper-case D of the other line sorts before the lower-case b.
    manager.AddLine("broken line");
    // m_nEditing is still -1 here: naming a line in the call is not enough, Select must have come
    // first.
    EXPECT_EQ(manager.SaveItem(0, "ignored"), -1) << "nothing selected for editing";
    manager.Select(1);
    // The line has no "name:<tab>" part to take a key from, so saving reports a message and
    // changes nothing.
    EXPECT_EQ(manager.SaveItem(1, "x"), -1);
    EXPECT_EQ(m_messages.Last().id, 146001u);
    manager.Select(0);
    // Only the language part of the name changes, the number stays; the count of 2 below shows
    // that the new line replaces the German one.
    const int index = manager.SaveItem(0, "Keeps the name");
    ASSERT_GE(index, 0);
    EXPECT_EQ(manager.m_lines[static_cast<size_t>(index)], "English-3461020:\tKeeps the name");
    EXPECT_EQ(manager.m_lines.size(), 2u);
}

TEST_F(ToolTipManagerTest, ExportThenImportGivesTheSameListAndOkWritesIt)
{
    // No manager in this test loads this value, so finding it after Apply shows that writing the
    // list does not clear the section first.
    WriteProfileString("ToolTips", "English-7", "kept");
    CToolTipManager manager;
    manager.AddLine("English-1:\tOK button");
    // The second colon checks that the import splits at the first one only: name "English-2", text
    // "Cancel: leaves".
    manager.AddLine("English-2:\tCancel: leaves");
    const std::string file = m_folder / "tips.tip";
    ASSERT_TRUE(manager.ExportFile(file));
    EXPECT_EQ(Read(file), "English-1:OK button\r\nEnglish-2:Cancel: leaves\r\n");
    // Onto a disk that fills at any point the earlier file of the name stays as it was.
    const std::string earlier = m_folder.Write("earlier.tip", "English-9:the earlier tips\r\n");
    // The export is 47 bytes long (21 and 26 for its lines), so the disk fills before the first
    // byte, after one byte, and inside the second line.
    for (const uint64_t limit : {uint64_t{0}, uint64_t{1}, uint64_t{30}}) {
        SCOPED_TRACE(limit);
        // Compared again after the failed export, so that a leftover temporary file would show.
        const std::vector<std::string> before = m_folder.Names();
        BOOL written = TRUE;
        {
            corvanta::testing::ScopedFullDisk full(limit);
            ASSERT_TRUE(full.IsSet());
            written = manager.ExportFile(earlier);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(Read(earlier), "English-9:the earlier tips\r\n");
        EXPECT_EQ(m_folder.Names(), before);
    }

    CToolTipManager other;
    {
        // The temporary stream closes at the end of the statement, so both added lines are in the
        // file before the import reads it.
        std::ofstream(file, std::ios::binary | std::ios::app) << "no colon here\r\nEnglish-1:twice\r\n";
    }
    platform::ScopedFileDialogRecorder files;
    files.QueueAnswer(file);
    m_messages.QueueAnswer(IDOK);
    ASSERT_TRUE(other.Import());
    EXPECT_EQ(other.m_lines, (Lines{"English-1:\tOK button", "English-1:\ttwice", "English-2:\tCancel: leaves"}))
        << "a line without a name is skipped";
    ASSERT_TRUE(other.Apply());
    EXPECT_EQ(GetProfileString("ToolTips", "English-2", ""), "Cancel: leaves");
    // Two lines carry the name English-1 and share one registry value; the later one in the list
    // wins.
    EXPECT_EQ(GetProfileString("ToolTips", "English-1", ""), "twice");
    EXPECT_EQ(GetProfileString("ToolTips", "English-7", ""), "kept") << "others stay";
}

TEST_F(ToolTipManagerTest, DeleteLeavesTheRegistryValueAndExportWantsLines)
{
    WriteProfileString("ToolTips", "English-5", "stays");
    CToolTipManager manager;
    ASSERT_TRUE(manager.Load());
    manager.Delete(0);
    EXPECT_EQ(m_messages.Last().text, "Function is incomplete.");
    EXPECT_TRUE(manager.m_lines.empty());
    // Applying an empty list succeeds and removes nothing.
    ASSERT_TRUE(manager.Apply());
    EXPECT_EQ(GetProfileString("ToolTips", "English-5", ""), "stays");
    EXPECT_FALSE(manager.Export());
    EXPECT_EQ(m_messages.Last().text, "List box is empty.");
    // Cancelling the import's question changes nothing.
    m_messages.QueueAnswer(IDCANCEL);
    manager.AddLine("English-9:\tnine");
    EXPECT_FALSE(manager.Import());
    EXPECT_EQ(manager.m_lines.size(), 1u);
}

TEST_F(ToolTipManagerTest, EditToolTipWritesAtMost79CharactersUnderTheLanguage)
{
    // Control id 1020 under the language English gives the value name "English-1020"; 79 of the
    // 100 characters are kept.
    ASSERT_TRUE(WriteControlToolTip(1020, std::string(100, 'y')));
    EXPECT_EQ(GetProfileString("ToolTips", "English-1020", ""), std::string(79, 'y'));
}

} // namespace
