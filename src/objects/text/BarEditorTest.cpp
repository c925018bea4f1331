/*
 * Checks that a resizable bar hosts a CTer once the editor kind is installed, that WM_COPYDATA
 * locks it and that it follows the bar's size.
 */
#include <gtest/gtest.h>

#include "app/DialogBars.h"
#include "objects/text/BarEditor.h"
#include "objects/text/Ter.h"

namespace {

TEST(BarEditor, TheResizableBarHostsAFormattedTextEditorThatCopyDataLocks)
{
    // The setting is global, so the earlier kind is kept here and put back at the end.
    DialogBarEditorKind previous = SetDialogBarEditorKind({});
    InstallBarEditor();
    platform::Window page;
    page.Create(nullptr, RECT{0, 0, 400, 300});
    {
        CResizableDialogBar bar;
        ASSERT_TRUE(bar.Create(&page, SIZE{240, 160}, 0, 1));
        auto* editor = dynamic_cast<CTer*>(bar.GetEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->IsWindowVisible());
        EXPECT_EQ(editor->GetDlgCtrlID(), CResizableDialogBar::kEditorId);
        EXPECT_FALSE(editor->IsReadOnly());
        COPYDATASTRUCT data;
        bar.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        EXPECT_TRUE(editor->IsReadOnly());
        bar.MoveWindow(0, 0, 240, 160);
        // A bar 240 wide leaves 10 at the right.
        EXPECT_EQ(editor->GetWindowRectInParent().right, 230);
    }
    page.DestroyWindow();
    SetDialogBarEditorKind(std::move(previous));
}

} // namespace
