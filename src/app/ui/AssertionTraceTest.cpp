/*
 * Checks the assertion route from end to end: a receiver is bound in a temporary runtime folder,
 * an assertion is made to fail, and the line that arrives is examined.
 */
#include "app/ui/AssertionTrace.h"

#include <wx/debug.h>
#include <wx/window.h>

#include <gtest/gtest.h>

#include "platform/TestFolder.h"
#include "platform/TraceSocket.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/TraceClient.h"

static ::testing::Environment* const g_wxAssertionTrace =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

// In the program a failed wx assertion becomes a line for the trace monitor and the course goes
// on: no window waits for an answer.
TEST(AssertionTrace, AFailedAssertionGoesToTheTraceMonitor)
{
    corvanta::testing::TemporaryFolder folder;
    // Must precede TraceMonitorSocketPath, so that the socket is looked for in the temporary
    // folder.
    corvanta::testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path());
    platform::TraceReceiver monitor;
    ASSERT_TRUE(monitor.Bind(platform::TraceMonitorSocketPath()));
    // Drops any earlier connection, so the next trace goes to the receiver just bound.
    g_trace.ResetConnection();

    // The test environment's own handler is put back right after the probe, so later assertions
    // still fail tests.
    const wxAssertHandler_t tests = wxTheAssertHandler;
    RouteWxAssertionsToTrace();
    wxFAIL_MSG("the probe's message");
    wxSetAssertHandler(tests);

    std::string line;
    ASSERT_TRUE(monitor.Receive(line, 2000));
    EXPECT_EQ(line.rfind("wx assertion failed: ", 0), 0u) << line;
    EXPECT_NE(line.find("AssertionTraceTest.cpp"), std::string::npos) << line;
    EXPECT_NE(line.find("the probe's message"), std::string::npos) << line;
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_FALSE(window->IsShown());
    monitor.Close();
    g_trace.ResetConnection();
}
