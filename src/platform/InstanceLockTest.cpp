#include "platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/TestFolder.h"

namespace {

// A runtime folder the environment names that can't be looked at (a name longer than the
// system allows) gives way to the user's own folder, as a missing one does.
TEST(InstanceLock, UnusableRuntimeFolderGivesWayToTheUsersOwn)
{
    for (const std::string& named : {"/" + std::string(300, 'n'), std::string("/nonexistent-corvanta-runtime")}) {
        corvanta::testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", named);
        EXPECT_EQ(platform::RuntimeDirectory().filename(), "corvanta-runtime-" + std::to_string(::getuid())) << named;
    }
}

// In a shared temp folder, the fallback when the user's own folder is taken, anyone can put
// something at a lock's name. A pipe there must neither hold the start-up for ever nor count as
// a running copy; only a file of the user's own is a lock.
TEST(InstanceLock, OnlyAFileOfTheUsersOwnIsALock)
{
    corvanta::testing::TemporaryFolder folder;
    corvanta::testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path());
    ASSERT_EQ(::mkfifo(platform::InstanceLockPath("pipe").c_str(), 0600), 0);
    fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(5);
        const int held = platform::OpenHeldInstanceLock("pipe");
        const int created = platform::CreateInstanceLock("pipe", 7);
        ::_exit(held < 0 && created < 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "the check waited on the pipe";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
