#include "platform/ui/WxPopupMenu.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

// wx runs already: the program's gui tests share one start-up (WxTestEnvironment), whose failed
// assertions fail the test.

namespace {

TEST(WxPopupMenu, CommandsPastTheToolkitsIdsMakeAMenuAndComeBack)
{
    // A text box's Copy and the test bed's entries stand above the ids wx takes.
    const std::vector<platform::PopupMenuItem> items = {
        {32945, "&Copy"}, {0, ""}, {34100, "Dialog Selector", true, true}, {57637, "Paste", false, false}, {5, "Low"}};
    wxMenu menu;
    platform::FillWxPopupMenu(menu, items);
    ASSERT_EQ(menu.GetMenuItemCount(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const wxMenuItem* item = menu.FindItemByPosition(i);
        if (items[i].id == 0) {
            EXPECT_TRUE(item->IsSeparator());
            continue;
        }
        EXPECT_LT(item->GetId(), 0x7FFF);
        EXPECT_EQ(platform::CommandOfWxChoice(items, item->GetId()), items[i].id);
        EXPECT_EQ(item->IsEnabled(), items[i].enabled);
        EXPECT_EQ(item->IsCheckable() && item->IsChecked(), items[i].checked);
    }
    EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabel(), L"&Copy");
    // Dismissed, or an id no item has: no command.
    EXPECT_EQ(platform::CommandOfWxChoice(items, wxID_NONE), 0u);
    EXPECT_EQ(platform::CommandOfWxChoice(items, 0), 0u);
    EXPECT_EQ(platform::CommandOfWxChoice(items, 99), 0u);
}

TEST(WxPopupMenu, AMenuOpensFromTheModalDialogThatRuns)
{
    // Every other window is disabled while a dialog runs: a menu of theirs would take no choice.
    wxFrame frame(nullptr, wxID_ANY, L"Course");
    frame.Show();
    wxDialog dialog(&frame, wxID_ANY, L"About");
    wxWindow* owner = nullptr;
    dialog.CallAfter([&] {
        owner = platform::PopupMenuOwner();
        dialog.EndModal(wxID_OK);
    });
    dialog.ShowModal();
    EXPECT_EQ(owner, &dialog);
    EXPECT_NE(platform::PopupMenuOwner(), &dialog) << "the dialog has ended";
}

} // namespace
