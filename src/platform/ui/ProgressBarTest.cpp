#include "platform/ui/ProgressBar.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

#include <gtest/gtest.h>

#include "platform/ui/WxTestEnvironment.h"

static ::testing::Environment* const g_wxProgress =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

namespace platform {

TEST(ProgressBar, NeedsAStatusBarAndGivesThePaneItsTextBack)
{
    // The program's frame has no status bar: nothing to lay the bar over.
    CProgressBar none;
    EXPECT_FALSE(none.CreateInPane("Copying", 50, 100, FALSE, 0));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "status", wxPoint(0, 0), wxSize(400, 120));
    wxStatusBar* status = frame->CreateStatusBar(2);
    status->SetStatusText("Ready", 0);
    status->SetStatusText("Pages", 1);
    frame->Show();
    corvanta::testing::RunEventsUntil([&] { return frame->IsShownOnScreen(); });
    {
        CProgressBar bar(status, "Copying", 50, 10, FALSE, 1);
        ASSERT_TRUE(bar.GetParent() == status);
        EXPECT_EQ(bar.m_strSavedPaneText, "Pages");
        wxRect pane;
        status->GetFieldRect(1, pane);
        // After the message, within the pane.
        EXPECT_GT(bar.GetPosition().x, pane.GetLeft());
        EXPECT_LE(bar.GetPosition().x + bar.GetSize().x, pane.GetRight() + 1);
        bar.SetPos(5);
        EXPECT_EQ(bar.GetValue(), 5);
        EXPECT_EQ(status->GetStatusText(1), "Copying");
    }
    EXPECT_EQ(status->GetStatusText(1), "Pages");
    frame->Destroy();
}

} // namespace platform
