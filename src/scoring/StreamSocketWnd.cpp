/*
 * Connects a stream socket on the caller's thread and lets a second thread poll it, so that
 * network activity arrives as window messages. Connect or Attach stores the socket, SelectEvents
 * starts Watch on its own thread, and what Watch posts passes through WindowProc and
 * OnSocketMessage to the parent. The two threads share m_bReadReported: Watch sets it after
 * finding a read or an accept, and Accept, Receive or ReceiveFrom clears it so that the next one
 * can be told. A newly attached socket is not watched until SelectEvents is called again.
 */
#include "scoring/StreamSocketWnd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "storage/MessageBox.h"

namespace {

// The process's windows; the system's socket support needs no start-up here, so the count is
// only kept.
std::atomic<int> g_nWindows{0};

} // namespace

CStreamSocketWnd::CStreamSocketWnd(platform::Window* parent)
{
    ++g_nWindows;
    Create(parent, RECT{0, 0, 0, 0}, WS_CHILD);
}

CStreamSocketWnd::~CStreamSocketWnd()
{
    // Watch posts to this window's handle, so its thread is joined before the window goes; a
    // std::thread destroyed while joinable would end the process.
    StopWatching();
    Close();
    --g_nWindows;
    DestroyWindow();
}

SOCKET CStreamSocketWnd::Connect(const std::string& hostText, const std::string& portText)
{
    size_t start = 0;
    while (start < hostText.size() && (hostText[start] == ' ' || hostText[start] == '\t'))
        ++start;
    const std::string host = hostText.substr(start);
    // Digits are read up to the first other character, so "25x" gives 25 and an empty text gives
    // 0, which is refused below. Stopping past 65535 keeps a long row of digits from overflowing
    // the int.
    int port = 0;
    for (char c : portText) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        port = port * 10 + (c - '0');
        if (port > 65535)
            break;
    }
    if (host.empty() || port <= 0 || port > 65535)
        return INVALID_SOCKET;
    sockaddr_storage address{};
    socklen_t length = 0;
    if (std::isdigit(static_cast<unsigned char>(host[0]))) {
        auto* in = reinterpret_cast<sockaddr_in*>(&address);
        in->sin_family = AF_INET;
        if (::inet_pton(AF_INET, host.c_str(), &in->sin_addr) != 1) {
            MLMessageBoxF(182007, MB_ICONSTOP, "Error: Connecting to %s.", QuoteCourseText(host).c_str());
            return INVALID_SOCKET;
        }
        in->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof(sockaddr_in);
    } else {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
            MLMessageBoxF(182007, MB_ICONSTOP, "Error: Connecting to %s.", QuoteCourseText(host).c_str());
            return INVALID_SOCKET;
        }
        // Only the first address found is used. getaddrinfo was given no service, so the port is
        // filled in below, in the field that belongs to the address family.
        std::memcpy(&address, found->ai_addr, found->ai_addrlen);
        length = found->ai_addrlen;
        ::freeaddrinfo(found);
        if (address.ss_family == AF_INET)
            reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(static_cast<uint16_t>(port));
        else
            reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = htons(static_cast<uint16_t>(port));
    }
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        MLMessageBox(182008, "Error opening stream socket", MB_ICONSTOP);
        return INVALID_SOCKET;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(fd);
        MLMessageBoxF(182009, MB_ICONSTOP, "Cannot connect to %s on port %s", QuoteCourseText(host).c_str(),
                      QuoteCourseText(portText).c_str());
        return INVALID_SOCKET;
    }
    // Attach closes the socket held before, and only now: a failed attempt leaves the earlier
    // socket and its watch in place.
    Attach(fd);
    return fd;
}

BOOL CStreamSocketWnd::SelectEvents(long mask)
{
    StopWatching();
    if (m_socket == INVALID_SOCKET || mask == 0)
        return FALSE;
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        return FALSE;
    // Cleared before the thread starts, so that data told under an earlier watch but still unread
    // is told again.
    m_bReadReported = false;
    m_watcher = std::thread(&CStreamSocketWnd::Watch, this, m_socket, mask, m_wakePipe[0]);
    return TRUE;
}

// Runs on the watcher thread until the wake pipe has a byte, the connection has ended or polling
// fails. The socket is passed by value, so the thread does not read m_socket, which the window's
// thread changes.
void CStreamSocketWnd::Watch(SOCKET socket, long mask, int wakeFd)
{
    const HWND window = GetSafeHwnd();
    bool writeReported = false;
    bool closeReported = false;
    if (mask & FD_CONNECT)
        platform::PostMessage(window, WM_SOCKET_NOTIFY, static_cast<WPARAM>(socket), WSAMAKESELECTREPLY(FD_CONNECT, 0));
    for (;;) {
        short events = 0;
        // As with the system's selection, a read event waits until the last one was read.
        if ((mask & (FD_READ | FD_ACCEPT | FD_CLOSE)) && !m_bReadReported && !closeReported)
            events |= POLLIN;
        // A write event is told once per watch; Send does not arm it again, a new SelectEvents
        // does.
        if ((mask & FD_WRITE) && !writeReported)
            events |= POLLOUT;
        // A socket is polled only for what may still be told: the system reports a hang-up or an
        // error whatever was asked, at every turn, and would have the same event told again and
        // again. Without anything to wait for on the socket, look again now and then.
        pollfd entries[2] = {{events ? socket : -1, events, 0}, {wakeFd, POLLIN, 0}};
        // poll skips an entry of -1; the 50 ms limit then lets the loop notice that a Receive has
        // cleared m_bReadReported.
        const int ready = ::poll(entries, 2, events ? -1 : 50);
        if (ready < 0 && errno != EINTR)
            return;
        if (entries[1].revents)
            return;
        if (entries[0].revents & POLLNVAL)
            return;
        bool told = false;
        if ((entries[0].revents & POLLOUT) && !writeReported) {
            writeReported = true;
            told = true;
            platform::PostMessage(window, WM_SOCKET_NOTIFY, static_cast<WPARAM>(socket), WSAMAKESELECTREPLY(FD_WRITE, 0));
        }
        if ((events & POLLIN) && (entries[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            told = true;
            char probe;
            // Peeking one byte tells the cases apart without taking data from the reader: 0 is the
            // peer's orderly end, 1 is data, and ENOTCONN comes from a listening socket with a
            // connection waiting. If the peer sends "hi" and closes, the peek gives 1 and leads to
            // FD_READ; once both bytes are read it gives 0 and leads to FD_CLOSE.
            const ssize_t peeked = ::recv(socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
            if (peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINVAL &&
                                errno != ENOTCONN)) {
                closeReported = true;
                if (mask & FD_CLOSE)
                    platform::PostMessage(window, WM_SOCKET_NOTIFY, static_cast<WPARAM>(socket),
                                          WSAMAKESELECTREPLY(FD_CLOSE, peeked == 0 ? 0 : errno));
            } else {
                // Set before the post: the parent may answer with Receive at once, and a flag set
                // after that would hold back the next read event.
                m_bReadReported = true;
                const long event = peeked < 0 ? FD_ACCEPT : FD_READ;
                if (mask & event)
                    platform::PostMessage(window, WM_SOCKET_NOTIFY, static_cast<WPARAM>(socket),
                                          WSAMAKESELECTREPLY(event, 0));
            }
        }
        // The close is the last event of a connection.
        if (closeReported)
            return;
        // Woken by a hang-up or an error with nothing to tell now (a read event not yet read, a
        // write that cannot come): wait as above rather than turn at once.
        if (!told && ready > 0) {
            pollfd wake{wakeFd, POLLIN, 0};
            if (::poll(&wake, 1, 50) > 0)
                return;
        }
    }
}

void CStreamSocketWnd::StopWatching()
{
    // The byte wakes either poll in Watch. The pipe is closed only after the join, as the thread
    // polls its read end until then.
    if (m_watcher.joinable()) {
        const char stop = 1;
        (void)!::write(m_wakePipe[1], &stop, 1);
        m_watcher.join();
    }
    for (int& fd : m_wakePipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

LRESULT CStreamSocketWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SOCKET_NOTIFY)
        return OnSocketMessage(wParam, lParam);
    return platform::Window::WindowProc(message, wParam, lParam);
}

LRESULT CStreamSocketWnd::OnSocketMessage(WPARAM wParam, LPARAM lParam)
{
    if (platform::Window* parent = GetParent())
        return parent->SendMessage(WM_SOCKET_NOTIFY, wParam, lParam);
    return 0;
}

SOCKET CStreamSocketWnd::Accept(sockaddr* address, socklen_t* length)
{
    if (m_socket == INVALID_SOCKET)
        return INVALID_SOCKET;
    // FD_ACCEPT shares this flag with FD_READ, so taking a connection lets the next one be told.
    // The accepted socket is not stored here; the caller owns it.
    m_bReadReported = false;
    return ::accept4(m_socket, address, length, SOCK_CLOEXEC);
}

int CStreamSocketWnd::Bind(const sockaddr* address, socklen_t length)
{
    return m_socket == INVALID_SOCKET ? 0 : ::bind(m_socket, address, length);
}

int CStreamSocketWnd::ConnectTo(const sockaddr* address, socklen_t length)
{
    return m_socket == INVALID_SOCKET ? 0 : ::connect(m_socket, address, length);
}

int CStreamSocketWnd::Listen(int backlog) { return m_socket == INVALID_SOCKET ? 0 : ::listen(m_socket, backlog); }

int CStreamSocketWnd::Send(const void* data, int size, int flags)
{
    if (m_socket == INVALID_SOCKET || size < 0)
        return 0;
    // MSG_NOSIGNAL makes a send on a broken connection return -1 instead of raising SIGPIPE, which
    // by default ends the process. The count returned may be less than size.
    return static_cast<int>(::send(m_socket, data, static_cast<size_t>(size), flags | MSG_NOSIGNAL));
}

int CStreamSocketWnd::SendTo(const void* data, int size, int flags, const sockaddr* to, socklen_t length)
{
    if (m_socket == INVALID_SOCKET || size < 0)
        return 0;
    return static_cast<int>(::sendto(m_socket, data, static_cast<size_t>(size), flags | MSG_NOSIGNAL, to, length));
}

int CStreamSocketWnd::SetSockOpt(int level, int name, const void* value, socklen_t length)
{
    return m_socket == INVALID_SOCKET ? 0 : ::setsockopt(m_socket, level, name, value, length);
}

int CStreamSocketWnd::ShutDown(int how) { return m_socket == INVALID_SOCKET ? 0 : ::shutdown(m_socket, how); }

int CStreamSocketWnd::Receive(void* data, int size, int flags)
{
    if (m_socket == INVALID_SOCKET || size < 0)
        return -1;
    // poll reports data for as long as some is left, so a short read loses nothing: with 5 bytes
    // waiting, a Receive of 2 brings another FD_READ for the other 3.
    const int received = static_cast<int>(::recv(m_socket, data, static_cast<size_t>(size), flags));
    // Reading re-arms the read event, as on the system's selection.
    m_bReadReported = false;
    return received;
}

int CStreamSocketWnd::ReceiveFrom(void* data, int size, int flags, sockaddr* from, socklen_t* length)
{
    if (m_socket == INVALID_SOCKET || size < 0)
        return -1;
    const int received = static_cast<int>(::recvfrom(m_socket, data, static_cast<size_t>(size), flags, from, length));
    m_bReadReported = false;
    return received;
}

int CStreamSocketWnd::Close()
{
    if (m_socket == INVALID_SOCKET)
        return 0;
    // The watch ends before the descriptor is closed, since its number may go to the next file
    // opened and the thread would then poll that one.
    StopWatching();
    const int result = ::close(m_socket);
    m_socket = INVALID_SOCKET;
    return result;
}

int CStreamSocketWnd::CloseSocket(SOCKET socket) { return socket == INVALID_SOCKET ? 0 : ::close(socket); }

void CStreamSocketWnd::Attach(SOCKET socket)
{
    Close();
    m_socket = socket;
}

SOCKET CStreamSocketWnd::Detach()
{
    // From here on the caller owns the socket and has to close it.
    StopWatching();
    const SOCKET socket = m_socket;
    m_socket = INVALID_SOCKET;
    return socket;
}

std::string CStreamSocketWnd::GetLocalHostName()
{
    // The last byte is kept out of the call and stays zero, so a name cut to fit is still
    // terminated.
    char name[256] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}
