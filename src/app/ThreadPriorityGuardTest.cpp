/*
 * Checks that the guard raises the calling thread's niceness by exactly one inside its scope and
 * gives the old value back afterwards; where lowering is refused, niceness must stay unchanged.
 */
#include "app/ThreadPriorityGuard.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

int ThreadNiceness()
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

TEST(ThreadPriorityGuard, LowersTheThreadOnlyForItsScope)
{
    const int before = ThreadNiceness();
    {
        CThreadPriorityGuard guard;
        if (guard.IsLowered())
            EXPECT_EQ(ThreadNiceness(), before + 1);
        else
            EXPECT_EQ(ThreadNiceness(), before);
    }
    EXPECT_EQ(ThreadNiceness(), before);
}

} // namespace
