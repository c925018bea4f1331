#include "platform/TraceSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kMonitorName = "DBMonitor";
// A datagram is one trace line; longer lines than this are not traces but accidents.
constexpr size_t kLargestLine = 64 * 1024;

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

std::string TraceMonitorSocketPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return (std::filesystem::path(runtime) / kMonitorName).string();
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec)
        temp = "/tmp";
    return (temp / kMonitorName).string();
}

TraceSender::~TraceSender()
{
    Disconnect();
}

bool TraceSender::Connect(const std::string& path)
{
    Disconnect();
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return false;
    // Lines go only to a monitor of this user: in a shared temp folder another user could
    // have put a socket of that name.
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
        return false;
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // The monitor answers at once; a monitor that stops reading must not stall the program
    // for long.
    timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    m_fd = fd;
    return true;
}

bool TraceSender::Send(const void* data, size_t size)
{
    if (m_fd < 0)
        return false;
    ssize_t sent;
    do {
        sent = ::send(m_fd, data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(size)) {
        Disconnect();
        return false;
    }
    return true;
}

void TraceSender::Disconnect()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

TraceReceiver::~TraceReceiver()
{
    Close();
}

bool TraceReceiver::Bind(const std::string& path, std::string* error)
{
    Close();
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return fail("socket path too long: " + path);
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(std::strerror(errno));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int bindError = errno;
        std::string why = std::strerror(bindError);
        struct stat info;
        TraceSender probe;
        // Only a socket that nobody listens on any more may be replaced.
        if (bindError != EADDRINUSE || ::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
            probe.Connect(path)) {
            ::close(fd);
            return fail(bindError == EADDRINUSE ? "another monitor is running at " + path : why);
        }
        ::unlink(path.c_str());
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            why = std::strerror(errno);
            ::close(fd);
            return fail(why);
        }
    }
    // Trace lines carry course and file names; they are for this user only.
    ::chmod(path.c_str(), 0600);
    m_fd = fd;
    m_path = path;
    return true;
}

bool TraceReceiver::Receive(std::string& line, int timeoutMs)
{
    if (m_fd < 0)
        return false;
    pollfd waiting{m_fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&waiting, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    std::string buffer(kLargestLine, '\0');
    ssize_t got = ::recv(m_fd, buffer.data(), buffer.size(), 0);
    if (got < 0)
        return false;
    buffer.resize(static_cast<size_t>(got));
    line = std::move(buffer);
    return true;
}

void TraceReceiver::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
    m_fd = -1;
    m_path.clear();
}

} // namespace platform
