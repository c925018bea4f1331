// A hidden child window that owns one stream socket and hands the socket's network events on to
// its parent as message 0x404 (wParam the socket, lParam the event in the low word and the
// error in the high word). A poll thread watches the socket in place of the system's event
// selection; the events reach the window through its message queue, on the window's thread.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Window.h"

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;
constexpr LPARAM WSAMAKESELECTREPLY(long event, int error)
{
    return static_cast<LPARAM>((static_cast<unsigned>(error) << 16) | (static_cast<unsigned>(event) & 0xFFFF));
}

class CStreamSocketWnd : public platform::Window {
public:
    static constexpr UINT WM_SOCKET_NOTIFY = 0x404;

    explicit CStreamSocketWnd(platform::Window* parent);
    ~CStreamSocketWnd() override;

    // Connects to the host (a name or a dotted address) at the port (decimal text); the
    // connected socket, or INVALID_SOCKET after a message.
    SOCKET Connect(const std::string& host, const std::string& port);
    // Reports the socket's events in the mask (FD_READ, ...) to this window; nothing for no
    // socket.
    BOOL SelectEvents(long mask);

    SOCKET GetSocket() const { return m_socket; }

    // Thin operations on the held socket; without one they return the value in brackets.
    SOCKET Accept(sockaddr* address, socklen_t* length);       // (INVALID_SOCKET)
    int Bind(const sockaddr* address, socklen_t length);       // (0)
    int ConnectTo(const sockaddr* address, socklen_t length);  // (0)
    int Listen(int backlog);                                   // (0)
    int Send(const void* data, int size, int flags = 0);       // (0)
    int SendTo(const void* data, int size, int flags, const sockaddr* to, socklen_t length); // (0)
    int SetSockOpt(int level, int name, const void* value, socklen_t length); // (0)
    int ShutDown(int how);                                     // (0)
    int Receive(void* data, int size, int flags = 0);          // (-1)
    int ReceiveFrom(void* data, int size, int flags, sockaddr* from, socklen_t* length); // (-1)
    int Close();
    static int CloseSocket(SOCKET socket);
    // Takes a new socket, closing the one held.
    void Attach(SOCKET socket);
    // Gives the socket up without closing it.
    SOCKET Detach();
    static std::string GetLocalHostName();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Message 0x404: sent on to the parent as it came.
    LRESULT OnSocketMessage(WPARAM wParam, LPARAM lParam);

private:
    void StopWatching();
    void Watch(SOCKET socket, long mask, int wakeFd);

    SOCKET m_socket = INVALID_SOCKET;
    std::thread m_watcher;
    int m_wakePipe[2] = {-1, -1};
    std::mutex m_readMutex;
    std::atomic<bool> m_bReadReported{false};
};
