// Test support for gui tests: starts wx once for the test program (under Xvfb in CI) and runs its
// event loop until a condition holds. Include it in one test file of a gui test program. A failed
// wx assertion fails the running test (the toolkit's own box would wait for an answer instead).
#pragma once

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace corvanta::testing {

class WxTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "corvanta-gui-test";
        static char* argv[] = {name, nullptr};
        // Two test files of one program may both bring this environment; wx starts once, and
        // the one that started it ends it.
        if (wxTheApp)
            return;
        wxSetAssertHandler(FailOnAssertion);
        wxApp::SetInstance(new wxApp());
        m_started = wxEntryStart(argc, argv);
        ASSERT_TRUE(m_started) << "wx could not start (no display?)";
        ASSERT_TRUE(wxTheApp->CallOnInit());
    }
    void TearDown() override
    {
        // Without a display wx never started: there is nothing to end, and a clear failure
        // from SetUp is all the run should report.
        if (!m_started || !wxTheApp)
            return;
        wxTheApp->OnExit();
        wxEntryCleanup();
    }

    static void FailOnAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                                const wxString& message)
    {
        ADD_FAILURE_AT(file.utf8_string().c_str(), line)
            << "wx assertion \"" << condition.utf8_string() << "\" failed in " << function.utf8_string()
            << "(): " << message.utf8_string();
    }

private:
    bool m_started = false;
};

// Lets wx handle its events until the condition holds or the time is up; returns the condition.
inline bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        if (done && done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done ? done() : true;
}

} // namespace corvanta::testing
