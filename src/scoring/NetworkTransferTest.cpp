// The transfer clients, the transfer dialog and the SMTP client against servers on loopback.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/Window.h"
#include "scoring/FtpDownload.h"
#include "scoring/HttpDownload.h"
#include "scoring/InternetSession.h"
#include "scoring/InternetTransferDlg.h"
#include "scoring/NetworkTestSupport.h"
#include "scoring/ScoreMailDlg.h"
#include "scoring/SmtpSocket.h"

using corvanta::testing::LoopbackPeer;
using corvanta::testing::ReadTextFile;
using corvanta::testing::TemporaryFolder;

namespace {

// Receives the clients' end messages and counts its timer's ticks.
class NotifyWindow : public platform::Window {
public:
    // A real window is needed because the clients report their end by a message to its handle.
    NotifyWindow() { Create(nullptr, RECT{0, 0, 1, 1}, 0); }
    ~NotifyWindow() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // 0x464 is the message number the tests hand to SetRequest; lParam brings the result, 0
        // for success and 1 after a cancel.
        if (message == 0x464) {
            ++m_nEnds;
            m_nLastResult = static_cast<int>(lParam);
            return 0;
        }
        return platform::Window::WindowProc(message, wParam, lParam);
    }
    void OnTimer(UINT_PTR) override { ++m_nTicks; }
    int m_nEnds = 0;
    // Starts at -1, which no test expects, so a transfer that never reported its end fails the
    // comparison.
    int m_nLastResult = -1;
    int m_nTicks = 0;
};

// Pumps the loop until the window heard of the end (or a minute passed).
void WaitForEnd(NotifyWindow& window)
{
    // Running out of time is no failure here; the caller notices it by m_nLastResult still being
    // -1.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (window.m_nEnds == 0 && std::chrono::steady_clock::now() < deadline) {
        platform::MessageLoop::Current().Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The folder is declared before the session and so outlives it. Within the tests the peer, the
// window and the client are declared in that order, so that the client is destroyed first, while
// the others still exist.
class Transfers : public ::testing::Test {
protected:
    TemporaryFolder m_folder;
    CInternetSession m_session{"Corvanta"};
};

} // namespace

// Without a length from the server the total stays -1, yet the byte count and the saved file must
// be complete.
TEST_F(Transfers, HttpWithoutLengthCountsItsBytesAgainstAnUnknownTotal)
{
    const std::string root = m_folder.MakeFolder("www");
    m_folder.Write("www/page.txt", std::string(40000, 'x'));
    LoopbackPeer peer({"http", root, m_folder / "post.log"});
    ASSERT_GT(peer.Port(), 0);
    NotifyWindow window;
    CHttpDownload client;
    client.SetRequest(window.GetSafeHwnd(), m_folder / "page.txt", &m_session, 0x464, "", "");
    ASSERT_EQ(client.Start("http://" + peer.Address() + "/nolength/page.txt"), 0);
    WaitForEnd(window);
    EXPECT_EQ(window.m_nLastResult, 0);
    EXPECT_EQ(client.GetTotal(), -1);
    EXPECT_EQ(client.GetBytesDone(), 40000);
    EXPECT_EQ(ReadTextFile(m_folder / "page.txt"), std::string(40000, 'x'));
}

// An error status must reach the user as one message, and the local file must not be overwritten
// by the error page or emptied beforehand.
TEST_F(Transfers, HttpRefusedStatusLeavesTheOldFileAndIsShown)
{
    const std::string root = m_folder.MakeFolder("www");
    m_folder.Write("keep.txt", "the old contents");
    LoopbackPeer peer({"http", root, m_folder / "post.log"});
    ASSERT_GT(peer.Port(), 0);
    struct Case {
        std::string path;
        std::string shown;
    };
    const Case cases[] = {
        {"/missing.txt", "Http Error: Requested URL not found."},
        {"/status/303", "Redirected"},
        {"/status/406", "Http Request Error: 406"},
        {"/status/503", "Http Error 503: Server Capacity Reached."},
    };
    // What the peer logs aside, the folder's names stay as they were.
    auto names = [this] {
        std::vector<std::string> listed = m_folder.Names();
        // The log appears whenever the peer first writes it, which would make the two listings
        // differ for no fault of the dialog.
        listed.erase(std::remove(listed.begin(), listed.end(), "post.log"), listed.end());
        return listed;
    };
    const std::vector<std::string> before = names();
    for (const Case& c : cases) {
        // A new recorder for each case, so that the count of 1 below covers this attempt alone.
        platform::ScopedMessageRecorder messages;
        CInternetTransferDlg dialog;
        // An automatic dialog starts and closes by itself; DoModal would otherwise wait for a
        // user.
        dialog.m_bAutomatic = TRUE;
        dialog.m_bDownload = TRUE;
        dialog.m_strURL = "http://" + peer.Address() + c.path;
        dialog.m_strLocalFile = m_folder / "keep.txt";
        dialog.DoModal();
        ASSERT_EQ(messages.Count(), 1u) << c.path;
        EXPECT_EQ(messages.Last().text, c.shown);
        EXPECT_EQ(ReadTextFile(m_folder / "keep.txt"), "the old contents") << c.path;
    }
    // Nothing beside the file is left from the attempts.
    EXPECT_EQ(names(), before);
}

// The old target must stay in place until the whole new file is on the server, so the order of the
// commands in the peer's log is tested as well as the final contents.
TEST_F(Transfers, FtpUploadGoesUnderTheTemporaryNameAndReplacesTheTargetLast)
{
    const std::string root = m_folder.MakeFolder("ftp");
    m_folder.MakeFolder("ftp/dir");
    m_folder.Write("ftp/dir/score.txt", "previous score");
    m_folder.Write("score.txt", "new score line\n");
    // The last two arguments are the user name and password this peer accepts.
    LoopbackPeer peer({"ftp", root, m_folder / "ftp.log", "teacher", "s3cret"});
    ASSERT_GT(peer.Port(), 0);
    NotifyWindow window;
    CFtpDownload client;
    client.SetRequest(window.GetSafeHwnd(), m_folder / "score.txt", &m_session, 0x464, "teacher", "s3cret");
    client.m_bDownload = FALSE;
    ASSERT_EQ(client.Start("ftp://" + peer.Address() + "/dir/score.txt"), 0);
    WaitForEnd(window);
    EXPECT_EQ(window.m_nLastResult, 0) << client.GetFailureText();
    EXPECT_EQ(ReadTextFile(root + "/dir/score.txt"), "new score line\n");
    EXPECT_FALSE(std::filesystem::exists(root + "/dir/score.tmp"));
    const std::string log = ReadTextFile(m_folder / "ftp.log");
    // The line end is part of the search, so that a longer name starting the same way does not
    // match.
    const size_t stor = log.find("STOR score.tmp\n");
    const size_t dele = log.find("DELE score.txt\n");
    const size_t rnfr = log.find("RNFR score.tmp\n");
    const size_t rnto = log.find("RNTO score.txt\n");
    ASSERT_NE(stor, std::string::npos) << log;
    ASSERT_NE(dele, std::string::npos) << log;
    EXPECT_LT(stor, dele);
    EXPECT_LT(dele, rnfr);
    // A missing RNFR fails here: npos is the largest size_t and less than nothing.
    EXPECT_LT(rnfr, rnto);
    // Passive mode: the client opens the data connection.
    EXPECT_TRUE(log.find("EPSV") != std::string::npos || log.find("PASV") != std::string::npos) << log;
    EXPECT_EQ(log.find("PORT"), std::string::npos);
}

// A cancel in the middle of the data must come before the deletion and renaming, so the earlier
// score survives on the server.
TEST_F(Transfers, CancelledFtpUploadLeavesTheTargetUntouched)
{
    const std::string root = m_folder.MakeFolder("ftp");
    m_folder.MakeFolder("ftp/dir");
    m_folder.Write("ftp/dir/score.txt", "previous score");
    m_folder.Write("score.txt", std::string(2 * 1024 * 1024, 's'));
    LoopbackPeer peer({"ftp", root, m_folder / "ftp.log", "teacher", "s3cret"});
    ASSERT_GT(peer.Port(), 0);
    NotifyWindow window;
    CFtpDownload client;
    client.SetRequest(window.GetSafeHwnd(), m_folder / "score.txt", &m_session, 0x464, "teacher", "s3cret");
    client.m_bDownload = FALSE;
    // 2 MiB at 64 KiB a second would take about 32 seconds, which leaves ample time to cancel in
    // mid-transfer.
    client.SetMaxBytesPerSecond(64 * 1024);
    ASSERT_EQ(client.Start("ftp://" + peer.Address() + "/dir/score.txt"), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for the first bytes, so that the cancel meets a running upload and not one still
    // logging in. The count rises without the message loop being pumped.
    while (client.GetBytesDone() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    client.Cancel();
    // The end message is delivered only by pumping, so the result can't be read right after
    // Cancel.
    WaitForEnd(window);
    EXPECT_EQ(window.m_nLastResult, 1);
    EXPECT_EQ(ReadTextFile(root + "/dir/score.txt"), "previous score");
    EXPECT_EQ(ReadTextFile(m_folder / "ftp.log").find("RNTO"), std::string::npos);
}

// The local file is the source of this upload and must survive the refused login.
TEST_F(Transfers, WrongFtpPasswordIsShownAndTheScoreFileStays)
{
    const std::string root = m_folder.MakeFolder("ftp");
    m_folder.Write("score.txt", "kept");
    LoopbackPeer peer({"ftp", root, m_folder / "ftp.log", "teacher", "s3cret"});
    ASSERT_GT(peer.Port(), 0);
    platform::ScopedMessageRecorder messages;
    CInternetTransferDlg dialog;
    dialog.m_bAutomatic = TRUE;
    dialog.m_bDownload = FALSE;
    dialog.m_strURL = "ftp://" + peer.Address() + "/score.txt";
    dialog.m_strLocalFile = m_folder / "score.txt";
    dialog.m_strUserName = "teacher";
    dialog.m_strPassword = "wrong-pass";
    // The dialog returns IDOK although the login failed; only the recorded message tells of the
    // failure.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().text.find("refused the user name or password"), std::string::npos)
        << messages.Last().text;
    // The password that was tried must not appear in the text shown to the user.
    EXPECT_EQ(messages.Last().text.find("wrong-pass"), std::string::npos);
    EXPECT_EQ(ReadTextFile(m_folder / "score.txt"), "kept");
}

// Uploads go by FTP alone. No peer is started: the exact text shows that the scheme was the
// reason, not a failed connection.
TEST_F(Transfers, UploadToAnotherSchemeIsRefused)
{
    m_folder.Write("score.txt", "kept");
    for (const char* url : {"http://127.0.0.1:9/score.txt", "https://127.0.0.1:9/score.txt"}) {
        platform::ScopedMessageRecorder messages;
        CInternetTransferDlg dialog;
        dialog.m_bAutomatic = TRUE;
        dialog.m_bDownload = FALSE;
        dialog.m_strURL = url;
        dialog.m_strLocalFile = m_folder / "score.txt";
        dialog.DoModal();
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, "Undefined Service Type.");
    }
}

TEST(TransferAddresses, ShownAddressesCarryNoSecrets)
{
    // The user name and password before the host are dropped altogether, not masked.
    EXPECT_EQ(DisplayAddress("ftp://bob:pw@host/dir/x"), "ftp://host/dir/x");
    // Only the value of the password parameter is masked; its neighbours stay readable. The mask
    // has eight stars whatever the length, so "x%20y" and the "1" below look alike, and the
    // parameter's name matches in either case.
    EXPECT_EQ(DisplayAddress("https://h/p?UserName=a&Password=x%20y&TaskID=t"),
              "https://h/p?UserName=a&Password=********&TaskID=t");
    EXPECT_EQ(DisplayAddress("http://h/p?password=1"), "http://h/p?password=********");
    // The empty entry must be skipped, as an empty text would match at every position.
    EXPECT_EQ(HideSecrets("530 user bob, pass pw", {"bob", "pw", ""}), "530 user ********, pass ********");
    TransferUrl url;
    // The brackets keep the colons of an IPv6 address apart from the one before the port, and they
    // stay part of the host.
    ASSERT_TRUE(SplitTransferUrl("ftp://u:p@[::1]:2121/a/b.txt", url));
    EXPECT_EQ(url.host, "[::1]");
    EXPECT_EQ(url.port, 2121);
    EXPECT_EQ(url.object, "/a/b.txt");
    EXPECT_EQ(url.user, "u");
    // A port ends at 65535.
    EXPECT_FALSE(SplitTransferUrl("http://host:99999/", url));
    EXPECT_FALSE(SplitTransferUrl("no address", url));
    // A line break in the address could add lines of its own to the request.
    EXPECT_FALSE(SplitTransferUrl("http://host/a\r\nb", url));
    // An extension is replaced and a missing one added, so both names lead to the same temporary
    // file.
    EXPECT_EQ(CFtpDownload::TemporaryName("score.txt"), "score.tmp");
    EXPECT_EQ(CFtpDownload::TemporaryName("score"), "score.tmp");
}
