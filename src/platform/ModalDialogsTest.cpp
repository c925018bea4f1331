/*
 * Checks that messages asked for during a dialog are held until the last dialog on the thread has
 * closed, whether the count is raised by a plain scope, a capture loop or a recorded message box.
 * Closing the last scope only posts what waited, so the tests pump the loop afterwards before
 * looking at what a window received. Pumping while a scope is still open shows that a message is
 * truly held back and not merely undelivered.
 */
#include "platform/ModalDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/ModalInput.h"
#include "platform/Window.h"

using namespace platform;

namespace {

class DialogWaitWindow : public Window {
public:
    std::vector<UINT> received;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Keeps only messages from WM_APP up, the range these tests post, so the whole list can be
        // compared.
        if (message >= WM_APP)
            received.push_back(message);
        return Window::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST(ModalDialogs, WhatWaitsForTheDialogsArrivesOnceTheLastHasClosed)
{
    DialogWaitWindow window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 10, 10}));
    auto gone = std::make_unique<DialogWaitWindow>();
    ASSERT_TRUE(gone->Create(nullptr, RECT{0, 0, 10, 10}));
    const HWND goneHandle = gone->GetSafeHwnd();
    MessageLoop& loop = MessageLoop::Current();
    {
        ModalDialogScope outer;
        {
            ModalDialogScope inner;
            EXPECT_EQ(GetModalDialogDepth(), 2);
            EXPECT_TRUE(PostWhenNoModalDialog(window.GetSafeHwnd(), WM_APP + 1, 0, 0));
            // The window still exists when this is asked for and is destroyed while the message
            // waits, so the handle is stale by the time the message is posted.
            EXPECT_TRUE(PostWhenNoModalDialog(goneHandle, WM_APP + 3, 0, 0));
        }
        // Asked again while it waits, it still comes once.
        EXPECT_TRUE(PostWhenNoModalDialog(window.GetSafeHwnd(), WM_APP + 1, 0, 0));
        EXPECT_TRUE(PostWhenNoModalDialog(window.GetSafeHwnd(), WM_APP + 2, 0, 0));
        gone.reset();
        // The inner scope has closed, taking the depth from 2 to 1, which must not release
        // anything.
        loop.Pump();
        EXPECT_TRUE(window.received.empty()) << "one dialog is still open";
    }
    EXPECT_EQ(GetModalDialogDepth(), 0);
    loop.Pump();
    // The order is that of the first requests: WM_APP + 1 comes once although it was asked for
    // twice, then WM_APP + 2.
    EXPECT_EQ(window.received, (std::vector<UINT>{WM_APP + 1, WM_APP + 2}));
    // With no dialog open it is an ordinary post.
    EXPECT_TRUE(PostWhenNoModalDialog(window.GetSafeHwnd(), WM_APP + 4, 0, 0));
    loop.Pump();
    EXPECT_EQ(window.received.back(), WM_APP + 4u);
    // An unmatched close leaves the count at nothing open.
    LeaveModalDialog();
    EXPECT_EQ(GetModalDialogDepth(), 0);
}

TEST(ModalDialogs, ACaptureLoopHoldsWhatWaitsAsADialogDoes)
{
    DialogWaitWindow window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 10, 10}));
    MessageLoop& loop = MessageLoop::Current();
    {
        ModalInputScope drag;
        EXPECT_EQ(GetModalDialogDepth(), 1);
        EXPECT_TRUE(PostWhenNoModalDialog(window.GetSafeHwnd(), WM_APP + 1, 0, 0));
        {
            // A box raised during the drag: closing it leaves the drag still running.
            ModalDialogScope box;
        }
        // The box took the depth to 2 and back to 1, so the message still waits for the drag to
        // end.
        loop.Pump();
        EXPECT_TRUE(window.received.empty()) << "the drag is still running";
    }
    EXPECT_EQ(GetModalDialogDepth(), 0);
    loop.Pump();
    EXPECT_EQ(window.received, (std::vector<UINT>{WM_APP + 1}));
}

TEST(ModalDialogs, RecordedBoxIsOpenWhileItsScriptRuns)
{
    ScopedMessageRecorder messages;
    // No depth is negative, so -1 would show that the script never ran.
    int depthInside = -1;
    // Runs inside the outer Show, after its answer IDNO has left the queue; the IDCANCEL queued
    // here is therefore next in line for the inner box.
    messages.QueueAnswer(IDNO, [&] {
        depthInside = GetModalDialogDepth();
        // A box raised meanwhile is recorded and answered in turn.
        messages.QueueAnswer(IDCANCEL);
        EXPECT_EQ(messages.Show({0, "Inner", MB_OKCANCEL}).result, IDCANCEL);
    });
    EXPECT_EQ(messages.Show({0, "Outer", MB_YESNO}).result, IDNO);
    // Read before the inner box is raised, so only the outer one counts.
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(GetModalDialogDepth(), 0);
    // The outer box comes first because its request is stored before its script runs.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Outer", "Inner"}));
}
