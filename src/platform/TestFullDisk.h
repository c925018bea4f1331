// Test support: a disk that is full once a file reaches a given size. No file of the process
// may grow past the limit (RLIMIT_FSIZE), and the signal the system sends at the limit is
// ignored, so a write that would pass it fails with an error, as a write onto a full disk does;
// writes inside a file's present size still succeed, as they do on a full disk. Stepping the
// limit through a writer's output makes each of its writes the one that fails in turn.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace corvanta::testing {

class ScopedFullDisk {
public:
    explicit ScopedFullDisk(uint64_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = m_previous;
        full.rlim_cur = static_cast<rlim_t>(bytes);
        m_bSet = ::setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    ~ScopedFullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    ScopedFullDisk(const ScopedFullDisk&) = delete;
    ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;

    // False when the limit could not be set (the test then proves nothing).
    bool IsSet() const { return m_bSet; }

private:
    rlimit m_previous{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_bSet = false;
};

} // namespace corvanta::testing
