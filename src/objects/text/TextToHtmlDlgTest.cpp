// The "Converting Text to HTML..." dialog without a display: the worker converts the folder and
// ends the dialog; Cancel only asks it to stop between files; its messages are shown.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "objects/text/TextToHtmlDlg.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

namespace {

using corvanta::testing::TemporaryFolder;

TEST(TextToHtmlDlgTest, ConvertsTheFolderAndEndsWithOk)
{
    TemporaryFolder folder;
    folder.Write("a_0.ter", "one\r\n");
    folder.Write("a_1.ter", "two\r\n");
    CTextToHtmlDlg dialog;
    dialog.m_strFolder = folder.Path();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetResult(), kTextToHtmlDone);
    EXPECT_EQ(dialog.GetRangeUpper(), 2);
    EXPECT_EQ(dialog.GetPosition(), 2);
    EXPECT_TRUE(std::filesystem::exists(folder / "a_1.htm"));
    EXPECT_FALSE(std::filesystem::exists(folder / "a_0.ter"));
}

TEST(TextToHtmlDlgTest, NothingToConvertOrAFailureEndsWithCancelAndItsMessage)
{
    TemporaryFolder folder;
    platform::ScopedMessageRecorder messages;
    {
        CTextToHtmlDlg dialog;
        dialog.m_strFolder = folder.Path();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.GetResult(), kTextToHtmlFailed);
        EXPECT_EQ(messages.Count(), 0u);
    }
    // An ".htm" that cannot be written.
    folder.Write("b.ter", "two\r\n");
    std::filesystem::create_directory(folder / "b.htm");
    folder.Write("b.htm/keep", "x");
    CTextToHtmlDlg dialog;
    dialog.m_strFolder = folder.Path();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().text.find("Cannot save text to html file"), std::string::npos);
}

TEST(TextToHtmlDlgTest, CancelLeavesTheDialogUntilTheWorkerStopsBetweenFiles)
{
    TemporaryFolder folder;
    folder.Write("c.ter", "three\r\n");
    // A window that presses Escape as soon as it shows: the dialog stays until the worker ends it.
    static bool endedAtCancel = true;
    SetTextToHtmlDialogRunner([](CTextToHtmlDlg& dialog) {
        dialog.OnInitDialog();
        dialog.SendMessage(WM_COMMAND, CTextToHtmlDlg::kCancel);
        endedAtCancel = dialog.HasEnded();
        auto& loop = platform::MessageLoop::Current();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!dialog.HasEnded() && std::chrono::steady_clock::now() < limit)
            if (loop.Pump() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    CTextToHtmlDlg dialog;
    dialog.m_strFolder = folder.Path();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    SetTextToHtmlDialogRunner(nullptr);
    EXPECT_FALSE(endedAtCancel);
    EXPECT_EQ(dialog.GetResult(), kTextToHtmlCancelled);
    EXPECT_TRUE(std::filesystem::exists(folder / "c.ter"));
}

} // namespace
