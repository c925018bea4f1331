/*
 * Runs real file copies in a temporary folder through the wx progress window and checks the
 * strings that MediaFilterWildcard builds. The fixture makes RunFileCopyProgressWindow the runner
 * of the copy dialog, and the message recorder answers and stores the boxes that would otherwise
 * wait for a user.
 */
#include "storage/ui/FileCopyProgressWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/ui/ChooserDialogs.h"

using corvanta::testing::TemporaryFolder;

namespace {

class FileCopyProgressWindowTest : public ::testing::Test {
protected:
    // The runner is program-wide, so the one found here is kept and TearDown puts it back for
    // tests outside this fixture.
    void SetUp() override { m_previous = SetFileCopyDialogRunner(RunFileCopyProgressWindow); }
    void TearDown() override { SetFileCopyDialogRunner(m_previous); }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_temp;
    FileCopyDialogRunner m_previous = nullptr;
};

} // namespace

TEST_F(FileCopyProgressWindowTest, CopiesInAWindowAndEndsWithOk)
{
    m_temp.Write("in/a.bin", std::string(500000, 'a'));
    m_temp.Write("in/b.bin", "b");
    CFileCopyProgressDlg dialog;
    dialog.m_strTitle = "Please Wait";
    dialog.AddFile(m_temp / "in/a.bin", m_temp / "a.bin");
    dialog.AddFile(m_temp / "in/b.bin", m_temp / "b.bin");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(TemporaryFolder::Read(m_temp / "a.bin"), std::string(500000, 'a'));
    EXPECT_EQ(dialog.GetTotalPosition(), 100);
}

TEST_F(FileCopyProgressWindowTest, QuestionAndErrorsComeOnTheWindowThread)
{
    m_temp.Write("in/a.bin", "a");
    CFileCopyProgressDlg dialog;
    // The target folder does not exist, which brings up a question; the queued IDYES answers it.
    dialog.AddFile(m_temp / "in/a.bin", m_temp / "missing/a.bin");
    dialog.AddFile(m_temp / "in/none.bin", m_temp / "b.bin");
    m_messages.QueueAnswer(IDYES);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto requests = m_messages.Requests();
    // ASSERT rather than EXPECT, since the lines below index into the list and a shorter one would
    // be read past its end.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].text, "File error encountered process aborted");
    EXPECT_EQ(requests[2].text, "Source file \n" + (m_temp / "in/none.bin") + "\n cannot be opened.");
}

TEST(MediaFilterWildcardTest, KindsListTheirFiltersThenAllFiles)
{
    EXPECT_EQ(MediaFilterWildcard(platform::kMediaFilterWaveSounds), "Wave sounds|*.wav;*.WAV|All files|*");
    const std::string both = MediaFilterWildcard(platform::kMediaFilterPictures | platform::kMediaFilterSounds);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(both.rfind("Pictures|", 0), 0u);
    EXPECT_NE(both.find("|Sounds|"), std::string::npos);
}
