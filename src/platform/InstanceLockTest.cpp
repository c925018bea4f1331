#include "platform/InstanceLock.h"

#include <gtest/gtest.h>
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

} // namespace
