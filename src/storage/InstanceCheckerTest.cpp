/*
 * Runs the instance check within one process and across forked ones, with the lock kept in a
 * temporary folder that XDG_RUNTIME_DIR names. StartUp plays a program start and returns 0, 3 or
 * 4, which a child passes back as its exit status or through a pipe. Because a lock taken in the
 * test process sits in a global handle, TearDown has to let it go between tests.
 */
#include "storage/InstanceChecker.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/InstanceLock.h"
#include "storage/MessageBox.h"

namespace {

// A private runtime folder, so that the test never meets a running program's lock.
class InstanceCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/corvanta-runtime-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        m_hadPrevious = previous != nullptr;
        // The value is copied before setenv runs, since setenv may make the pointer from getenv
        // invalid.
        if (previous)
            m_previous = previous;
        ::setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        // A StartUp in the test process leaves its lock in this global, where it would still be
        // held when the next test begins.
        g_instanceMappingHandle.Close();
        if (m_hadPrevious)
            ::setenv("XDG_RUNTIME_DIR", m_previous.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(m_folder);
    }

    // What start-up does with the check: refuse with the message and end.
    static int StartUp()
    {
        CInstanceChecker checker;
        checker.SetExecutablePath("/opt/corvanta/corvanta");
        if (checker.OtherInstanceExists()) {
            MLMessageBox(0, "Application is already running.", MB_ICONEXCLAMATION);
            return 3;
        }
        return checker.RegisterFirstInstance(77) ? 0 : 4;
    }

    std::filesystem::path m_folder;
    std::string m_previous;
    bool m_hadPrevious = false;
};

} // namespace

TEST_F(InstanceCheckerTest, MappingNameIsTheExecutableFileTitle)
{
    CInstanceChecker checker;
    checker.SetExecutablePath("/home/user/bin/Player.exe");
    EXPECT_EQ(checker.GetMappingName(), "CInstanceChecker_MMF_Player");
    checker.SetExecutablePath("C:\\Program Files\\Corvanta\\Player.exe");
    EXPECT_EQ(checker.GetMappingName(), "CInstanceChecker_MMF_Player");
}

TEST_F(InstanceCheckerTest, SecondProcessIsRefusedWhileTheFirstRuns)
{
    ASSERT_EQ(StartUp(), 0);
    // The child gets a copy of the stdio buffers; emptying them first keeps pending output from
    // being written by both processes.
    fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(StartUp());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 3 is the refusal from StartUp; 4 would mean that the lock was not found held but could not
    // be taken either.
    EXPECT_EQ(WEXITSTATUS(status), 3);

    CInstanceChecker other;
    // Folder and extension do not count: the title is "corvanta" here too, so the lock of
    // /opt/corvanta/corvanta is found.
    other.SetExecutablePath("/elsewhere/corvanta.bin");
    EXPECT_TRUE(other.OtherInstanceExists());
    EXPECT_EQ(other.ActivateOtherInstance(), 77u);
    other.SetExecutablePath("/opt/corvanta/player");
    EXPECT_FALSE(other.OtherInstanceExists()) << "another file title is another program";
}

TEST_F(InstanceCheckerTest, LockOfAnEndedProcessDoesNotBlock)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        const int result = StartUp();
        char byte = char(result);
        (void)!::write(pipeFds[1], &byte, 1);
        // Ends without releasing anything: the system drops the lock.
        ::_exit(0);
    }
    // 9 is no result of StartUp, so a byte that was never read cannot pass for success.
    char byte = 9;
    ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
    EXPECT_EQ(byte, 0);
    ::waitpid(child, nullptr, 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    // The file outlives its holder, so its mere presence must not count as a running instance.
    EXPECT_TRUE(std::filesystem::exists(platform::InstanceLockPath("CInstanceChecker_MMF_corvanta")));
    EXPECT_EQ(StartUp(), 0) << "a new start succeeds after the first ended";
}
