#include "platform/ui/WxModalInput.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include "platform/ModalInput.h"

// wx runs already: the program's gui tests share one start-up (WxTestEnvironment).
TEST(WxModalInput, TheWaiterRunsTheToolkitsEventsUntilInputComes)
{
    platform::InstallWxModalInputWaiter();
    platform::MSG message{};
    {
        // Outside a running event loop no input can come.
        platform::ModalInputScope scope;
        if (!wxEventLoopBase::GetActive())
            EXPECT_FALSE(platform::GetModalInput(&message));
    }
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    bool got = false;
    {
        platform::ModalInputScope scope;
        // An event of the toolkit that queues input, as the panel does for a mouse message.
        wxTheApp->CallAfter([] { platform::PostModalInput(platform::MSG{nullptr, WM_LBUTTONUP, 0, 0}); });
        wxWakeUpIdle();
        got = platform::GetModalInput(&message);
    }
    platform::SetModalInputWaiter(nullptr);
    platform::ClearModalInput();
    ASSERT_TRUE(got);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_LBUTTONUP));
}
