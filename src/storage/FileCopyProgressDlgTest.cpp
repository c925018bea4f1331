/*
 * Runs the copy dialog with no window attached and judges a batch by four things: DoModal's
 * result, the files left on disk, the message boxes recorded and the state the dialog reports. The
 * fixture supplies the folder, the registry and the message recorder that the cases share. DoModal
 * returns only when the dialog has ended, so pairs, check flags, registry values and the answers
 * to its question all have to be in place before the call. IDOK stands for a full copy; a skipped
 * pair, an abort and a failed check all give IDCANCEL, so those cases also look at files and
 * messages to tell them apart.
 */
#include "storage/FileCopyProgressDlg.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <array>

#include <filesystem>

#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/ModalDialogs.h"
#include "platform/RegistryStore.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

using corvanta::testing::TemporaryFolder;

namespace {

// The test framework builds a new fixture for every test, so files, recorded messages and queued
// answers start afresh each time.
class FileCopyProgressDlgTest : public ::testing::Test {
protected:
    // Three pairs; the second destination's folder does not exist, so it cannot be created.
    void AddThreePairs(CFileCopyProgressDlg& dialog)
    {
        // Each file is filled with the first letter of its name, so c.txt is 300000 times 'c' and
        // a mix-up between pairs would show in the contents.
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            m_temp.Write(std::string("in/") + name, std::string(300000, name[0]));
        m_temp.MakeFolder("out");
        dialog.AddFile(m_temp / "in/a.txt", m_temp / "out/a.txt");
        // The failing pair stands in the middle: a.txt shows what was done before it, c.txt
        // whether the run went on after it.
        dialog.AddFile(m_temp / "in/b.txt", m_temp / "missing/b.txt");
        dialog.AddFile(m_temp / "in/c.txt", m_temp / "out/c.txt");
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& request : m_messages.Requests())
            texts.push_back(request.text);
        return texts;
    }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_temp;
};

const std::string kAskB = "Destination file \n";

// Notes whether a dialog was open when each message reached it.
class DepthRecorder : public platform::Window {
public:
    std::vector<int> depths;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Other messages can reach the window too; counting only WM_APP keeps one entry per
        // message the test posted.
        if (message == WM_APP)
            depths.push_back(platform::GetModalDialogDepth());
        return platform::Window::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST_F(FileCopyProgressDlgTest, EveryPairCopiedEndsWithOk)
{
    m_temp.Write("in/one.bin", std::string(400000, 'x'));
    // Empty, and the last pair: the file position of 100 expected below must also be reached when
    // there are no bytes to count.
    m_temp.Write("in/two.bin", "");
    m_temp.MakeFolder("out");
    ::utimensat(AT_FDCWD, (m_temp / "in/one.bin").c_str(),
                std::array<timespec, 2>{timespec{0, UTIME_OMIT}, timespec{1000000000, 0}}.data(), 0);
    CFileCopyProgressDlg dialog;
    dialog.m_strTitle = "Please Wait";
    dialog.AddFile(m_temp / "in/one.bin", m_temp / "out/one.bin");
    dialog.AddFile(m_temp / "in/two.bin", m_temp / "out/two.bin");
    // Dropped by AddFile, so the batch stays at two pairs and can still end with IDOK.
    dialog.AddFile("", m_temp / "out/ignored.bin");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(TemporaryFolder::Read(m_temp / "out/one.bin"), std::string(400000, 'x'));
    EXPECT_TRUE(std::filesystem::exists(m_temp / "out/two.bin"));
    EXPECT_EQ(dialog.GetTotalPosition(), 100);
    EXPECT_EQ(dialog.GetFilePosition(), 100);
    EXPECT_FALSE(dialog.IsSingleRow());
    EXPECT_EQ(m_messages.Count(), 0u);
    // The source was given a modification time of 1000000000 seconds, its access time left alone
    // by UTIME_OMIT; a plain write of the copy would carry the current time instead.
    struct stat st {};
    ASSERT_EQ(::stat((m_temp / "out/one.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000) << "the copy keeps the source's last-write time";
}

TEST_F(FileCopyProgressDlgTest, UncreatableDestinationAsksAndYesSkipsIt)
{
    CFileCopyProgressDlg dialog;
    AddThreePairs(dialog);
    m_messages.QueueAnswer(IDYES);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "a skipped pair is no full copy";
    EXPECT_TRUE(std::filesystem::exists(m_temp / "out/a.txt"));
    EXPECT_EQ(TemporaryFolder::Read(m_temp / "out/c.txt"), std::string(300000, 'c'));
    const auto requests = m_messages.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, "Destination file \n" + (m_temp / "missing/b.txt") +
                                    "\n cannot be created.  Do you wish to continue? ");
    // The mask leaves only the button bits, so an icon or default button in the style does not
    // matter here.
    EXPECT_EQ(requests[0].style & MB_TYPEMASK, MB_YESNO);
    EXPECT_FALSE(requests[0].checkboxText.empty()) << "the user may switch the question off";
}

TEST_F(FileCopyProgressDlgTest, UncreatableDestinationAndNoEndsTheBatch)
{
    CFileCopyProgressDlg dialog;
    AddThreePairs(dialog);
    m_messages.QueueAnswer(IDNO);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(std::filesystem::exists(m_temp / "out/a.txt")) << "copied files stay";
    EXPECT_FALSE(std::filesystem::exists(m_temp / "out/c.txt"));
    const auto texts = Texts();
    // The question comes first and the abort message second, hence index 1 below.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "File error encountered process aborted");
    EXPECT_TRUE(dialog.IsCancelEnabled());
}

TEST_F(FileCopyProgressDlgTest, SwitchedOffQuestionGoesOnWithoutAsking)
{
    // With this value at 1 the failing pair is skipped as if the user had said yes, and the result
    // is still IDCANCEL because one pair is missing.
    platform::RegistryStore::Instance().SetValue(platform::RegistryStore::ProfileKey("Confirmations"),
                                                 "CopyFileContinueOnError", platform::RegValue::FromDword(1));
    CFileCopyProgressDlg dialog;
    AddThreePairs(dialog);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(std::filesystem::exists(m_temp / "out/c.txt"));
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(FileCopyProgressDlgTest, UnopenableSourceEndsTheRunWithItsMessage)
{
    m_temp.Write("in/a.txt", "a");
    m_temp.Write("in/c.txt", "c");
    m_temp.MakeFolder("out");
    CFileCopyProgressDlg dialog;
    dialog.AddFile(m_temp / "in/a.txt", m_temp / "out/a.txt");
    // in/b.txt is never written. The source check is off by default (-1), so the gap shows only
    // when this pair's turn comes, after a.txt was copied; unlike a failed destination, it ends
    // the run without a question.
    dialog.AddFile(m_temp / "in/b.txt", m_temp / "out/b.txt");
    dialog.AddFile(m_temp / "in/c.txt", m_temp / "out/c.txt");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(std::filesystem::exists(m_temp / "out/a.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_temp / "out/c.txt"));
    const auto requests = m_messages.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].id, 200002u);
    EXPECT_EQ(requests[0].text, "File error encountered process aborted");
    EXPECT_EQ(requests[1].text, "Source file \n" + (m_temp / "in/b.txt") + "\n cannot be opened.");
    EXPECT_EQ(requests[1].style & MB_ICONMASK, MB_ICONERROR);
}

TEST_F(FileCopyProgressDlgTest, OnePairHidesTheTotalRow)
{
    m_temp.Write("in/a.txt", "a");
    CFileCopyProgressDlg dialog;
    // A single pair may be given through these two fields, with both lists left empty.
    dialog.m_strSource = m_temp / "in/a.txt";
    dialog.m_strDestination = m_temp / "a-copy.txt";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.IsSingleRow());
    EXPECT_EQ(TemporaryFolder::Read(m_temp / "a-copy.txt"), "a");
}

TEST_F(FileCopyProgressDlgTest, ChecksBeforeCopying)
{
    struct Case {
        const char* name;
        int checkSources;
        int checkDestinations;
        bool unequal;
        UINT id;
        std::string text;
    } cases[] = {
        {"missing source", 0, 1, false, 200003, "Error: " + (m_temp / "in/none.txt") + " does not exist.\nOperation Aborted."},
        {"missing folder", 1, 0, false, 200004, "Error: Path " + (m_temp / "nowhere") + " does not exist.\nOperation Aborted."},
        {"unequal lists", -1, -1, true, 200001, "Output files must equal input files."},
    };
    m_temp.Write("in/a.txt", "a");
    for (const auto& c : cases) {
        // The recorder outlives each pass of the loop; without clearing, the count of one would
        // fail from the second case on.
        m_messages.Clear();
        CFileCopyProgressDlg dialog;
        dialog.m_nCheckSources = c.checkSources;
        dialog.m_nCheckDestinations = c.checkDestinations;
        // Both pairs are faulty, the first by its folder and the second by its source, so the flag
        // set to 0 decides which message appears.
        dialog.AddFile(m_temp / "in/a.txt", m_temp / "nowhere/a.txt");
        dialog.AddFile(m_temp / "in/none.txt", m_temp / "b.txt");
        // Three sources now face two destinations.
        if (c.unequal)
            dialog.m_sourceFiles.push_back(m_temp / "in/a.txt");
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
        ASSERT_EQ(m_messages.Count(), 1u) << c.name;
        EXPECT_EQ(m_messages.Last().id, c.id) << c.name;
        EXPECT_EQ(m_messages.Last().text, c.text) << c.name;
        EXPECT_FALSE(std::filesystem::exists(m_temp / "b.txt")) << c.name << ": nothing copied";
    }
}

TEST_F(FileCopyProgressDlgTest, DialogRunsAgainAndEndsCleanlyWithoutARun)
{
    m_temp.Write("in/a.txt", "a");
    {
        // Destroyed without DoModal: the destructor has to finish even though no run ever took
        // place.
        CFileCopyProgressDlg unused;
    }
    CFileCopyProgressDlg dialog;
    dialog.AddFile(m_temp / "in/a.txt", m_temp / "first.txt");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The pairs survive the first run; a new destination proves that the second run copied again
    // and did not just repeat the old result.
    dialog.m_destinationFiles[0] = m_temp / "second.txt";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(std::filesystem::exists(m_temp / "second.txt"));
}

// The copy's loop delivers what was posted before it (a page turn the learner asked for while the
// page's media were being copied): it must see a dialog open, so that what would take the caller's
// page from under it waits until the copy has ended.
TEST_F(FileCopyProgressDlgTest, WhatArrivesDuringTheCopyFindsADialogOpen)
{
    m_temp.Write("in/a.txt", std::string(300000, 'a'));
    DepthRecorder recorder;
    ASSERT_TRUE(recorder.Create(nullptr, RECT{0, 0, 10, 10}));
    // Posting only queues the message, so it stays undelivered until the loop inside DoModal picks
    // it up.
    ASSERT_TRUE(recorder.PostMessage(WM_APP));
    CFileCopyProgressDlg dialog;
    dialog.AddFile(m_temp / "in/a.txt", m_temp / "a.txt");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(recorder.depths.size(), 1u) << "the copy's loop delivers posted messages";
    EXPECT_GT(recorder.depths[0], 0);
    // The count is back at zero, so the dialog undid its own entry when it ended.
    EXPECT_EQ(platform::GetModalDialogDepth(), 0);
}
