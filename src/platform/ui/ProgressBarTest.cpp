/*
 * Runs the progress bar over the status bar of a real frame and checks its place, the pane's text
 * and the colours that reach the screen. Moves and repaints arrive through the event loop, so
 * those checks run events until the expected state appears. The bars made with new are children of
 * the status bar and go with the frame, so no test deletes them itself.
 */
#include "platform/ui/ProgressBar.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

#include <gtest/gtest.h>

#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/testing/ScreenCapture.h"

// The variable only serves to have the registration run before main; googletest takes ownership of
// the environment.
static ::testing::Environment* const g_wxProgress =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

namespace platform {

TEST(ProgressBar, NeedsAStatusBarAndGivesThePaneItsTextBack)
{
    // The program's frame has no status bar: nothing to lay the bar over.
    CProgressBar none;
    // Tried before the frame below exists, because wx could take that frame for the main window
    // and find its status bar.
    EXPECT_FALSE(none.CreateInPane("Copying", 50, 100, FALSE, 0));

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"status", wxPoint(0, 0), wxSize(400, 120));
    wxStatusBar* status = frame->CreateStatusBar(2);
    status->SetStatusText(L"Ready", 0);
    status->SetStatusText(L"Pages", 1);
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
        // GetRight() is the last pixel inside the pane, so the bar's exclusive right edge may be
        // one more.
        EXPECT_LE(bar.GetPosition().x + bar.GetSize().x, pane.GetRight() + 1);
        bar.SetPos(5);
        EXPECT_EQ(bar.GetValue(), 5);
        EXPECT_EQ(status->GetStatusText(1), L"Copying");
    }
    // The bar's destructor at the closing brace has put the saved text back.
    EXPECT_EQ(status->GetStatusText(1), L"Pages");

    // The frame goes with a bar still over its pane: the status bar takes the bar with it, after
    // its panes.
    new CProgressBar(status, "Copying", 50, 10, FALSE, 1);
    // Deleted directly, so that the status bar and its bar are torn down here and not in a later
    // idle event.
    delete frame;
}

TEST(ProgressBar, FollowsItsPaneAndTakesItsColours)
{
    CProgressBar none;
    EXPECT_EQ(none.SetBarColor(RGB(0, 0, 128)), CLR_DEFAULT) << "no window, no colour";

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"status", wxPoint(0, 0), wxSize(400, 120));
    wxStatusBar* status = frame->CreateStatusBar(2);
    frame->Show();
    corvanta::testing::RunEventsUntil([&] { return frame->IsShownOnScreen(); });
    // With no message and the full width the bar must fill the pane, so its edges can be compared
    // exactly.
    auto* bar = new CProgressBar(status, "", 100, 10, TRUE, 1);
    const auto placedInPane = [&] {
        wxRect pane;
        status->GetFieldRect(1, pane);
        const wxRect r = bar->GetRect();
        return r.GetLeft() == pane.GetLeft() && r.GetRight() == pane.GetRight();
    };
    EXPECT_TRUE(placedInPane());
    const wxRect before = bar->GetRect();
    frame->SetSize(640, 120);
    // Asking for a changed rectangle too keeps the bar's old place from passing before the resize
    // is handled.
    EXPECT_TRUE(corvanta::testing::RunEventsUntil([&] { return bar->GetRect() != before && placedInPane(); }))
        << "the bar stays where the narrower pane was";

    EXPECT_EQ(bar->SetBarColor(RGB(0, 0, 128)), CLR_DEFAULT);
    // Each call returns the colour set by the one before it.
    EXPECT_EQ(bar->SetBarColor(RGB(200, 0, 0)), RGB(0, 0, 128));
    EXPECT_EQ(bar->SetBkColor(RGB(0, 160, 0)), CLR_DEFAULT);
    bar->SetPos(5);
    // The left half shows the bar's colour, the right half the background's.
    const auto shows = [&](int x, COLORREF colour) {
        const wxImage column = corvanta::testing::ReadScreen(
            wxRect(bar->ClientToScreen(wxPoint(x, 0)), wxSize(1, bar->GetSize().y)));
        // One matching pixel in the column is enough, so the test does not depend on how much of
        // the bar's height the theme fills.
        for (int y = 0; y < column.GetHeight(); ++y)
            if (RGB(column.GetRed(0, y), column.GetGreen(0, y), column.GetBlue(0, y)) == colour)
                return true;
        return false;
    };
    const int width = bar->GetSize().x;
    // At 5 of 10 the fill ends in the middle, so the probes at a quarter and three quarters lie
    // well inside each half; for a width of 200 they are at 50 and 150.
    EXPECT_TRUE(corvanta::testing::RunEventsUntil(
        [&] { return shows(width / 4, RGB(200, 0, 0)) && shows(width * 3 / 4, RGB(0, 160, 0)); }));

    frame->Destroy();
}

} // namespace platform
