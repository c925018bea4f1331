/*
 * Checks that a posted button release is handed out at once and that the next request fails,
 * because the installed waiter finds no running main loop.
 */
#include "platform/ui/WxModalInput.h"

#include <gtest/gtest.h>

#include "platform/ModalInput.h"

// wx runs already, but its main loop does not: the gui tests share one start-up.
TEST(WxModalInput, QueuedInputComesFirstAndWithoutTheMainLoopTheDragEnds)
{
    platform::InstallWxModalInputWaiter();
    platform::MSG message{};
    bool queued = false;
    bool more = true;
    {
        platform::ModalInputScope scope;
        platform::PostModalInput(platform::MSG{nullptr, WM_LBUTTONUP, 0, 0});
        queued = platform::GetModalInput(&message);
        more = platform::GetModalInput(&message);
    }
    // The waiter and leftover input are global, so they go before later tests run.
    platform::SetModalInputWaiter(nullptr);
    platform::ClearModalInput();
    EXPECT_TRUE(queued);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_FALSE(more) << "no loop runs the toolkit's events: nothing more can come";
}
