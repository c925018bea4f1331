/*
 * Checks the wx window functions against real controls. Each test builds its controls on the panel
 * of a fresh, never shown frame, calls the functions and reads the state back from the controls.
 * The toolkit is set up once by a global environment, which has to be registered before the tests
 * run.
 */
#include "storage/ui/WindowFunctionsWx.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

#include <gtest/gtest.h>

#include "platform/ui/WxDisplay.h"
#include "platform/ui/WxTestEnvironment.h"

// Registered during static initialisation, so it is in place before the test run starts; the
// framework takes ownership of the object.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

namespace {

struct Dialog {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, L"test");
    wxPanel* panel = new wxPanel(frame);
    // Destroy only schedules the deletion of a frame, so events are run afterwards to let it
    // happen before the next test. The panel and its controls go with the frame.
    ~Dialog() { frame->Destroy(); corvanta::testing::RunEventsUntil(nullptr, 20); }
};

} // namespace

TEST(WxWindowGroups, EnableWindowGroupStopsAtTheNextRadioGroup)
{
    Dialog d;
    wxRadioButton* radios[5];
    // Buttons 0 and 3 carry the group mark, which gives the groups 0 to 2 and 3 to 4.
    for (int i = 0; i < 5; ++i)
        radios[i] = new wxRadioButton(d.panel, wxID_ANY, L"r", wxDefaultPosition, wxDefaultSize,
                                      i == 0 || i == 3 ? wxRB_GROUP : 0);
    // The last group ends with its radio buttons, not with the panel.
    auto* after = new wxButton(d.panel, wxID_ANY, L"OK");
    EnableWindowGroup(radios[0], FALSE);
    int disabled = 0;
    for (auto* r : radios)
        disabled += r->IsEnabled() ? 0 : 1;
    // Exactly buttons 0, 1 and 2 are disabled; button 3 starts the next group and stays enabled.
    EXPECT_EQ(disabled, 3);
    EXPECT_TRUE(radios[3]->IsEnabled());
    EnableChildWindows(d.panel, FALSE);
    EXPECT_FALSE(radios[4]->IsEnabled());
    // Hides buttons 3 and 4 only. IsShown reads each control's own flag, so the frame need not be
    // visible.
    ShowWindowGroup(radios[3], SW_HIDE);
    EXPECT_FALSE(radios[4]->IsShown());
    EXPECT_TRUE(radios[2]->IsShown());
    EXPECT_TRUE(after->IsShown());
}

TEST(WxListViews, SelectionWalkReturnsEachSelectedItemThenEnds)
{
    Dialog d;
    auto* list = new wxListCtrl(d.panel, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxLC_REPORT);
    list->InsertColumn(0, L"Name");
    for (int i = 0; i < 8; ++i)
        list->InsertItem(i, L"item");
    EXPECT_EQ(GetFirstSelectedPosition(list), 0);
    SelectListItem(list, 2);
    SelectListItem(list, 5);
    int position = GetFirstSelectedPosition(list);
    // Item 2 is the first selected, and positions count from one.
    EXPECT_EQ(position, 3);
    EXPECT_EQ(GetNextSelectedItem(list, &position), 2);
    EXPECT_EQ(GetNextSelectedItem(list, &position), 5);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(GetFirstSelectedPosition(nullptr), 0);
}

TEST(WxListViews, AutoSizeKeepsEveryColumnAtLeast25Pixels)
{
    Dialog d;
    auto* list = new wxListCtrl(d.panel, wxID_ANY, wxDefaultPosition, wxSize(400, 200), wxLC_REPORT);
    // With an empty header and an empty cell, column 0 depends on the minimum width; in column 1
    // the header is far wider than its cell.
    list->InsertColumn(0, L"");
    list->InsertColumn(1, L"A much longer column header");
    long row = list->InsertItem(0, L"");
    list->SetItem(row, 1, L"x");
    AutoSizeListColumns(list, 1);
    EXPECT_GE(list->GetColumnWidth(0), 25);
    EXPECT_GE(list->GetColumnWidth(1), list->GetTextExtent(L"A much longer column header").x);
}

TEST(WxListViews, ExtendedStylesReplaceEachOther)
{
    Dialog d;
    auto* list = new wxListCtrl(d.panel, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxLC_REPORT);
    SetListExtendedStyle(list, LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    // This call reports what the one before had set, and drops both styles because neither is
    // passed again.
    DWORD before = SetListExtendedStyle(list, LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(before & LVS_EX_GRIDLINES);
    EXPECT_TRUE(before & LVS_EX_CHECKBOXES);
    EXPECT_FALSE(list->HasCheckBoxes());
    EXPECT_EQ(SetListExtendedStyle(nullptr, 0), 0u);
}

TEST(WxDisplay, ScreenSizeAndDepthAreRead)
{
    // The metrics are installed first, as the size and depth read below are meant to come from the
    // wx display.
    platform::InstallWxDisplayMetrics();
    short w = 0, h = 0;
    ASSERT_TRUE(GetScreenSize(&w, &h));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_GE(GetColorDepth(), 15);
    Dialog d;
    d.frame->SetSize(200, 100);
    CentreWindowOnScreen(d.frame);
    // The frame is 200 wide, so its left edge lies 100 left of the screen's middle.
    EXPECT_EQ(d.frame->GetPosition().x, w / 2 - 100);
}
