// The tool-tip dialogs and the Edit Background dialog on the screen, with their screenshots.
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/ui/EditBackgroundDlg.h"
#include "app/ui/ToolTipDlgs.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

static ::testing::Environment* const g_wxAuthoringDialogs =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;

using corvanta::testing::ReadScreen;
// The window's client area as the display shows it, also kept as NAME.png among the screenshots.
using corvanta::testing::Shot;

namespace {

// Sends the click straight to the control's handlers without a mouse. The event carries the
// control's own wx id, which may differ from the program id used to find it.
void Press(wxWindow* dialog, int id)
{
    wxWindow* control = FindControl(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

class AuthoringDialogsTest : public ::testing::Test {
protected:
    // SetActiveTarget returns the previous log target, which the caller must delete. Logging to
    // standard error keeps a wx message from opening a window that waits for an answer.
    AuthoringDialogsTest() { delete wxLog::SetActiveTarget(new wxLogStderr); }
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
};

// Loads a tip stored under one language and saves it under another, then does the same kind of
// save through the single-tip dialog.
TEST_F(AuthoringDialogsTest, ToolTipManagerSavesAnItemUnderTheLanguage)
{
    g_szLanguage = "English";
    // The only stored tip is German while the language is English, so the list must show one
    // entry.
    WriteProfileString("ToolTips", "Deutsch-1", "Behalten");
    CToolTipManagerDlg dialog(nullptr);
    // Queued before DoModal and run by its event loop, when the controls exist; the last Press
    // ends that loop.
    dialog.CallAfter([&] {
        auto* list = dynamic_cast<wxListBox*>(FindControl(&dialog, CToolTipManagerDlg::IDC_LIST));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 1u);
        Shot(&dialog, "tool-tip-manager");
        list->SetSelection(0);
        // SetSelection from code sends no event, so the handler is called directly.
        dialog.OnSelect();
        EXPECT_EQ(dialog.GetDlgItemText(CToolTipManagerDlg::IDC_TEXT), "Behalten");
        dynamic_cast<wxTextCtrl*>(FindControl(&dialog, CToolTipManagerDlg::IDC_TEXT))->ChangeValue(L"Keeps");
        Press(&dialog, CToolTipManagerDlg::IDC_SAVE_ITEM);
        Press(&dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(GetProfileString("ToolTips", "English-1", ""), "Keeps");
    // The save made a new English-1 entry and left the German one it started from unchanged.
    EXPECT_EQ(GetProfileString("ToolTips", "Deutsch-1", ""), "Behalten");

    CEditToolTipDlg edit(nullptr);
    // The members are set before DoModal, whose initialisation shows them. The id also forms the
    // key: English and 1020 give "English-1020".
    edit.m_nControlId = 1020;
    edit.m_strControlText = "Name:";
    edit.m_strTip = "old";
    edit.CallAfter([&] {
        EXPECT_EQ(edit.GetDlgItemText(CEditToolTipDlg::IDC_CONTROL_ID), "1020");
        Shot(&edit, "edit-tool-tip");
        dynamic_cast<wxTextCtrl*>(FindControl(&edit, CEditToolTipDlg::IDC_TIP))->ChangeValue(L"new tip");
        Press(&edit, IDOK);
    });
    EXPECT_EQ(edit.DoModal(), IDOK);
    EXPECT_EQ(GetProfileString("ToolTips", "English-1020", ""), "new tip");
}

// Follows the dialog from its gradient start through solid and image and back to solid, checking
// at each stage which controls are usable.
TEST_F(AuthoringDialogsTest, EditBackgroundStartsWithBlueBottomToTopGradient)
{
    CEditBackgroundDlg dialog(nullptr);
    int writes = 0;
    // Stands in for the colour chooser. It writes its colours on both calls but answers Cancel the
    // first time, so the test can tell whether a cancelled choice is stored.
    dialog.m_chooseColor = [&](COLORREF* color, std::array<COLORREF, 16>* custom) {
        *color = RGB(10, 20, 30);
        (*custom)[3] = RGB(1, 2, 3);
        ++writes;
        return writes == 1 ? IDCANCEL : IDOK;
    };
    dialog.CallAfter([&] {
        auto radio = [&](int id) { return dynamic_cast<wxRadioButton*>(FindControl(&dialog, id)); };
        EXPECT_TRUE(radio(CEditBackgroundDlg::IDC_GRADIENT)->GetValue());
        // With the gradient chosen, the controls of the solid and image types must be off.
        EXPECT_FALSE(FindControl(&dialog, CEditBackgroundDlg::IDC_SELECT_COLOR)->IsEnabled());
        EXPECT_FALSE(FindControl(&dialog, CEditBackgroundDlg::IDC_IMAGE_PATH)->IsEnabled());
        EXPECT_TRUE(FindControl(&dialog, CEditBackgroundDlg::IDC_RED)->IsEnabled());
        Shot(&dialog, "edit-background");
        radio(CEditBackgroundDlg::IDC_SOLID)->SetValue(true);
        // SetValue on a radio button sends no event, so the handler that updates the enabled
        // controls is called by hand.
        dialog.OnTypeChanged();
        EXPECT_TRUE(FindControl(&dialog, CEditBackgroundDlg::IDC_SELECT_COLOR)->IsEnabled());
        EXPECT_FALSE(FindControl(&dialog, CEditBackgroundDlg::IDC_RED)->IsEnabled());
        EXPECT_FALSE(FindControl(&dialog, CEditBackgroundDlg::IDC_TOP_TO_BOTTOM)->IsEnabled());
        // The direction group ends with its radio buttons: the buttons below it stay usable.
        for (int id : {IDOK, IDCANCEL})
            EXPECT_TRUE(FindControl(&dialog, id)->IsEnabled()) << id;
        radio(CEditBackgroundDlg::IDC_IMAGE)->SetValue(true);
        dialog.OnTypeChanged();
        for (int id : {int(CEditBackgroundDlg::IDC_IMAGE_PATH), IDOK, IDCANCEL})
            EXPECT_TRUE(FindControl(&dialog, id)->IsEnabled()) << id;
        radio(CEditBackgroundDlg::IDC_SOLID)->SetValue(true);
        dialog.OnTypeChanged();
        // Cancelling the chooser writes nothing; choosing writes all sixteen.
        dialog.OnSelectColor();
        // The fallback -1 coming back shows that no entry was written.
        EXPECT_EQ(GetProfileInt("Settings", "CustomColor3", -1), -1);
        dialog.OnSelectColor();
        // RGB puts red in the lowest byte, so the stored number is 1 + 2 * 256 + 3 * 65536 =
        // 197121.
        EXPECT_EQ(GetProfileInt("Settings", "CustomColor3", -1), static_cast<int>(RGB(1, 2, 3)));
        // The chooser changed only slot 3; slot 15 is stored too, with the white it already held.
        EXPECT_EQ(GetProfileInt("Settings", "CustomColor15", -1), static_cast<int>(RGB(255, 255, 255)));
        Press(&dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Solid was the last type chosen. The gradient's colour and direction were not touched, so
    // they still have the values the dialog opened with, while the colour comes from the accepted
    // choice.
    EXPECT_EQ(dialog.m_nBackgroundType, 1);
    EXPECT_EQ(dialog.m_nStartingColor, 2);
    EXPECT_EQ(dialog.m_nDirection, 1);
    EXPECT_EQ(dialog.m_color, RGB(10, 20, 30));
}

} // namespace
