// The stream socket window and the mail compose dialog's handshake, against peers on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "scoring/MailComposeDlg.h"
#include "scoring/NetworkTestSupport.h"
#include "scoring/SmtpSocket.h"
#include "scoring/StreamSocketWnd.h"

using corvanta::testing::LoopbackPeer;
using corvanta::testing::ReadTextFile;
using corvanta::testing::TemporaryFolder;

namespace {

class ParentWindow : public platform::Window {
public:
    ParentWindow() { Create(nullptr, RECT{0, 0, 10, 10}, 0); }
    ~ParentWindow() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CStreamSocketWnd::WM_SOCKET_NOTIFY) {
            m_events.push_back(static_cast<long>(lParam & 0xFFFF));
            m_nSocket = static_cast<int>(wParam);
            return 0;
        }
        return platform::Window::WindowProc(message, wParam, lParam);
    }
    std::vector<long> m_events;
    int m_nSocket = -1;
};

// A listening socket on a free loopback port.
struct Listener {
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
    int fd;
    int port;
};

template <typename Done>
void PumpUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        platform::MessageLoop::Current().Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Posts a command to a dialog after a delay, from the dialog's own loop.
// Clicks Abort and then Cancel on the compose dialog once its worker holds an error (or after a
// minute, so that a fault ends the test instead of hanging it).
class AbortWhenFailed : public platform::Window {
public:
    explicit AbortWhenFailed(CMailComposeDlg& dialog) : m_dialog(dialog)
    {
        Create(nullptr, RECT{0, 0, 1, 1}, 0);
        SetTimer(1, 20);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    }
    ~AbortWhenFailed() override { DestroyWindow(); }
    // Aborts once the worker has failed, then cancels once the abort has shown the error: the
    // worker posts the error only after the abort's handshake, so a cancel posted beside the
    // abort could end the dialog before the error arrives.
    void OnTimer(UINT_PTR id) override
    {
        const bool late = std::chrono::steady_clock::now() >= m_deadline;
        if (!m_bAborted) {
            if (!m_dialog.IsErrorPending() && !late)
                return;
            m_bAborted = true;
            platform::PostMessage(m_dialog.GetSafeHwnd(), WM_COMMAND, CMailComposeDlg::kAbortSend, 0);
            return;
        }
        if (m_dialog.IsErrorPending() && !late)
            return;
        KillTimer(id);
        platform::PostMessage(m_dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    }

private:
    CMailComposeDlg& m_dialog;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_bAborted = false;
};

} // namespace

TEST(StreamSocketWindow, PeerDataReachesTheParentAsReadEvents)
{
    Listener listener;
    ParentWindow parent;
    platform::ScopedMessageRecorder messages;
    CStreamSocketWnd window(&parent);
    const SOCKET socket = window.Connect("  127.0.0.1", std::to_string(listener.port));
    ASSERT_NE(socket, INVALID_SOCKET);
    const int peer = ::accept(listener.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(window.SelectEvents(FD_READ | FD_CLOSE));
    ASSERT_EQ(::write(peer, "hello", 5), 5);
    PumpUntil([&] { return !parent.m_events.empty(); });
    ASSERT_EQ(parent.m_events.size(), 1u);
    EXPECT_EQ(parent.m_events[0], FD_READ);
    EXPECT_EQ(parent.m_nSocket, socket);
    char buffer[16] = {};
    EXPECT_EQ(window.Receive(buffer, sizeof buffer), 5);
    ::close(peer);
    PumpUntil([&] { return parent.m_events.size() >= 2; });
    ASSERT_EQ(parent.m_events.size(), 2u);
    EXPECT_EQ(parent.m_events[1], FD_CLOSE);
    EXPECT_EQ(messages.Count(), 0u);
}

// A connection that ends is told once: a reset by the peer gives one close event, and a peer
// that writes and closes after this side has shut its own gives one read event, then, once
// read, one close event; neither keeps repeating while the parent has not yet acted on it.
TEST(StreamSocketWindow, AnEndedConnectionIsToldOnce)
{
    for (const bool reset : {true, false}) {
        Listener listener;
        ParentWindow parent;
        platform::ScopedMessageRecorder messages;
        CStreamSocketWnd window(&parent);
        ASSERT_NE(window.Connect("127.0.0.1", std::to_string(listener.port)), INVALID_SOCKET);
        const int peer = ::accept(listener.fd, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(window.SelectEvents(FD_READ | FD_CLOSE));
        if (reset) {
            const linger abort{1, 0};
            ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        } else {
            EXPECT_EQ(window.ShutDown(SHUT_WR), 0);
            ASSERT_EQ(::write(peer, "hi", 2), 2);
        }
        ::close(peer);
        // Whatever repeats would pile up while the events wait for the parent.
        const auto settle = [&](size_t told) {
            PumpUntil([&] { return parent.m_events.size() >= told; });
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            platform::MessageLoop::Current().Pump();
        };
        settle(1);
        if (!reset) {
            ASSERT_EQ(parent.m_events, std::vector<long>(1, FD_READ));
            char buffer[8];
            EXPECT_EQ(window.Receive(buffer, sizeof buffer), 2);
            settle(2);
        }
        window.Close();
        platform::MessageLoop::Current().Pump();
        const std::vector<long> told = reset ? std::vector<long>{FD_CLOSE} : std::vector<long>{FD_READ, FD_CLOSE};
        EXPECT_EQ(parent.m_events, told) << (reset ? "reset" : "shut down");
    }
}

TEST(StreamSocketWindow, FailuresAreMessagesAndNoSocket)
{
    int closedPort;
    {
        Listener gone;
        closedPort = gone.port;
    }
    ParentWindow parent;
    platform::ScopedMessageRecorder messages;
    CStreamSocketWnd window(&parent);
    EXPECT_EQ(window.Connect("127.0.0.1", std::to_string(closedPort)), INVALID_SOCKET);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "Cannot connect to 127.0.0.1 on port " + std::to_string(closedPort));
    EXPECT_EQ(window.Connect("", "25"), INVALID_SOCKET);
    EXPECT_EQ(window.Connect("host", "0"), INVALID_SOCKET);
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_FALSE(window.SelectEvents(FD_READ));
    EXPECT_EQ(window.Send("x", 1), 0);
    EXPECT_EQ(window.Receive(nullptr, 0), -1);
}

TEST(MailCompose, SentMessageClosesAnAutomaticDialog)
{
    TemporaryFolder folder;
    LoopbackPeer peer({"smtp", folder / "smtp.log"});
    ASSERT_GT(peer.Port(), 0);
    platform::ScopedMessageRecorder messages;
    CMailComposeDlg dialog(nullptr, TRUE);
    dialog.m_strTo = "a@school.test";
    dialog.m_strFrom = "b@school.test";
    dialog.m_strServer = peer.Address();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_NE(ReadTextFile(folder / "smtp.log").find("Write your message here!\r\n"), std::string::npos);
}

TEST(MailCompose, AnAttachmentFarDownTheDiskIsSent)
{
    TemporaryFolder folder;
    const std::string attachment = folder.Write(std::string(200, 'd') + "/" + std::string(200, 'e') + "/NOTES.TXT", "notes");
    LoopbackPeer peer({"smtp", folder / "smtp.log"});
    ASSERT_GT(peer.Port(), 0);
    platform::ScopedMessageRecorder messages;
    CMailComposeDlg dialog(nullptr, TRUE);
    dialog.m_strTo = "a@school.test";
    dialog.m_strFrom = "b@school.test";
    dialog.m_strServer = peer.Address();
    dialog.m_strAttachment = attachment;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
    EXPECT_NE(ReadTextFile(folder / "smtp.log").find("filename=\"NOTES.TXT\""), std::string::npos);
}

TEST(MailCompose, RefusedGreetingIsShownAtTheNextAbort)
{
    TemporaryFolder folder;
    LoopbackPeer peer({"smtp-script", folder / "smtp.log", "554 go away"});
    ASSERT_GT(peer.Port(), 0);
    platform::ScopedMessageRecorder messages;
    CMailComposeDlg dialog(nullptr, TRUE);
    dialog.m_strTo = "a@school.test";
    dialog.m_strServer = peer.Address();
    dialog.Create(nullptr, RECT{0, 0, 0, 0}, 0, CMailComposeDlg::IDD);
    AbortWhenFailed script(dialog);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "Unknown Error Connection Terminated\n554 go away");
    // Nothing was sent after the greeting.
    EXPECT_EQ(ReadTextFile(folder / "smtp.log"), "");
}
