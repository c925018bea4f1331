#include "app/ScopeTrace.h"

#include <gtest/gtest.h>

#include "platform/TestFolder.h"
#include "platform/TraceSocket.h"

using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

std::string NextLine(platform::TraceReceiver& monitor)
{
    std::string line;
    return monitor.Receive(line, 2000) ? line : std::string("<nothing>");
}

} // namespace

TEST(ScopeTrace, HandlerEntryAndExitReachTheMonitorAsTheyAreNamed)
{
    TemporaryFolder folder;
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path());
    platform::TraceReceiver monitor;
    ASSERT_TRUE(monitor.Bind(platform::TraceMonitorSocketPath()));
    {
        CScopeTrace trace("CMainFrm::GetFullScreenSize()");
        EXPECT_EQ(NextLine(monitor), std::string("CMainFrm::GetFullScreenSize(): Entered") + '\0');
    }
    EXPECT_EQ(NextLine(monitor), std::string("CMainFrm::GetFullScreenSize(): Exited") + '\0');
    // A name is text, never a format.
    {
        CScopeTrace trace("C100%s::On%n()");
    }
    EXPECT_EQ(NextLine(monitor), std::string("C100%s::On%n(): Entered") + '\0');
    EXPECT_EQ(NextLine(monitor), std::string("C100%s::On%n(): Exited") + '\0');
    monitor.Close();
}
