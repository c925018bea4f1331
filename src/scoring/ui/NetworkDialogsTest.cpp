// The windows of the transfer, mail, update and server-name dialogs, run as the program runs
// them, against servers on loopback.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/dialog.h>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/ui/WxTestEnvironment.h"
#include "scoring/InternetTransferDlg.h"
#include "scoring/NetworkTestSupport.h"
#include "scoring/ScoreMailDlg.h"
#include "scoring/SmtpSocket.h"
#include "scoring/ui/NetworkDialogs.h"

// Registered during static initialisation, so that its set-up runs before the first test.
// GoogleTest owns the object and deletes it.
static ::testing::Environment* const g_wxNetworkDialogs =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::LoopbackPeer;
using corvanta::testing::ReadTextFile;
using corvanta::testing::TemporaryFolder;

namespace {

// The runners are global, so each test installs them and the destructor takes them out again,
// leaving later tests in the same program without windows. The id 181 is the full mail form's.
class NetworkWindows : public ::testing::Test {
protected:
    NetworkWindows() { InstallNetworkDialogs(); }
    ~NetworkWindows() override
    {
        SetDialogRunner(CInternetTransferDlg::IDD, nullptr);
        SetDialogRunner(CScoreMailDlg::IDD, nullptr);
        SetDialogRunner(181, nullptr);
    }
    TemporaryFolder m_folder;
};

} // namespace

// Nothing presses a button here: DoModal can return IDOK only if the dialog sends and closes on
// its own.
TEST_F(NetworkWindows, ScoreMailWindowSendsAndClosesByItself)
{
    LoopbackPeer peer({"smtp", m_folder / "smtp.log"});
    // Without a listening port the test stops here instead of running a modal dialog against no
    // server.
    ASSERT_GT(peer.Port(), 0);
    platform::ScopedMessageRecorder messages;
    CScoreMailDlg dialog;
    dialog.m_strTo = "teacher@school.test";
    dialog.m_strFrom = "teacher@school.test";
    dialog.m_strServer = peer.Address();
    dialog.m_strSubject = "Ambervale Quist Score Report";
    dialog.m_strMessage = "Report";
    dialog.m_strAttachment = m_folder.Write("SCORE.TXT", "x");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(messages.Count(), 0u);
    // The attachment was given as a full path; the message must carry its bare file name.
    EXPECT_NE(ReadTextFile(m_folder / "smtp.log").find("filename=\"SCORE.TXT\""), std::string::npos);
    EXPECT_FALSE(dialog.Control(CScoreMailDlg::kStatusList).lines.empty());
}

TEST_F(NetworkWindows, AutomaticTransferWindowDownloadsAndCloses)
{
    const std::string root = m_folder.MakeFolder("www");
    m_folder.Write("www/file.bin", std::string(100000, 'f'));
    LoopbackPeer peer({"http", root, m_folder / "post.log"});
    ASSERT_GT(peer.Port(), 0);
    platform::ScopedMessageRecorder messages;
    CInternetTransferDlg dialog;
    dialog.m_bAutomatic = TRUE;
    dialog.m_bDownload = TRUE;
    dialog.m_strURL = "http://" + peer.Address() + "/file.bin";
    dialog.m_strLocalFile = m_folder / "file.bin";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(ReadTextFile(m_folder / "file.bin"), std::string(100000, 'f'));
    // The window is gone by now, but the logic still holds each control's last text, here the byte
    // count with its thousands separated.
    EXPECT_EQ(dialog.Control(CInternetTransferDlg::kBytes).text, "100,000 of 100,000");
}
