// The way trace lines reach the monitor program: a Unix datagram socket named "DBMonitor" in
// the user's runtime folder (or the temp folder). One datagram carries one line with its NUL.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// $XDG_RUNTIME_DIR/DBMonitor, or DBMonitor in the temp folder when there is no runtime folder.
std::string TraceMonitorSocketPath();

// The sending end, kept by a trace client while a monitor answers.
class TraceSender {
public:
    TraceSender() = default;
    ~TraceSender();
    TraceSender(const TraceSender&) = delete;
    TraceSender& operator=(const TraceSender&) = delete;

    // Reaches the monitor's socket; false when no monitor is listening.
    bool Connect(const std::string& path);
    bool IsConnected() const { return m_fd >= 0; }
    // Sends one datagram; false (and disconnected) when the monitor went away.
    bool Send(const void* data, size_t size);
    void Disconnect();

private:
    int m_fd = -1;
};

// The monitor's end: binds the socket and receives lines.
class TraceReceiver {
public:
    TraceReceiver() = default;
    ~TraceReceiver();
    TraceReceiver(const TraceReceiver&) = delete;
    TraceReceiver& operator=(const TraceReceiver&) = delete;

    // Binds the path; a stale socket left by a monitor that died is replaced, but a monitor
    // that still listens there is not taken over.
    bool Bind(const std::string& path, std::string* error = nullptr);
    // Waits up to timeoutMs (negative: for ever) for one datagram and gives its bytes as they
    // came (a client's line ends in its NUL); false on timeout or error.
    bool Receive(std::string& line, int timeoutMs);
    void Close();

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace platform
