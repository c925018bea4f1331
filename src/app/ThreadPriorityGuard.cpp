#include "app/ThreadPriorityGuard.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A thread's niceness may go up freely but come down only within RLIMIT_NICE (or with the
// privilege to change priorities); a thread that could not come back stays as it is.
bool CanReturnTo(int niceness)
{
    if (::geteuid() == 0)
        return true;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NICE, &limit) != 0)
        return false;
    const long floor = limit.rlim_cur == RLIM_INFINITY ? -20 : 20 - static_cast<long>(limit.rlim_cur);
    return niceness >= floor;
}

} // namespace

CThreadPriorityGuard::CThreadPriorityGuard() : m_nThread(static_cast<int>(::syscall(SYS_gettid)))
{
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(m_nThread));
    if (niceness == -1 && errno != 0)
        return;
    if (niceness >= 19 || !CanReturnTo(niceness))
        return;
    m_nRemembered = niceness;
    m_bLowered = ::setpriority(PRIO_PROCESS, static_cast<id_t>(m_nThread), niceness + 1) == 0;
}

CThreadPriorityGuard::~CThreadPriorityGuard()
{
    if (m_bLowered)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(m_nThread), m_nRemembered);
}
