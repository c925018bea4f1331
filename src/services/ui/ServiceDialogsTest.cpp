// The windows of the update and server-name dialogs, run as the program runs them.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include "app/ui/AppDialog.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/ui/WxTestEnvironment.h"
#include "scoring/NetworkTestSupport.h"
#include "services/AutoUpdateDlg.h"
#include "services/SmtpServerNameDlg.h"
#include "services/ui/ServiceDialogs.h"

// The initializer runs before main, so the environment is registered before any test starts.
// GoogleTest owns the object and deletes it; the variable exists only to make the call happen.
static ::testing::Environment* const g_wxServiceDialogs =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::LoopbackPeer;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// Returns null while no modal dialog is up, which WhenShown takes as the sign to try again.
wxDialog* ShownDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Sends the click straight to the button's handler, so the handlers have run on return and the
// button need not be visible. A failed ASSERT leaves only this function, not the caller.
void Press(wxDialog* dialog, int id)
{
    auto* button = dynamic_cast<wxButton*>(FindControl(dialog, id));
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Does the step once the modal window shows.
void WhenShown(std::function<void(wxDialog*)> step)
{
    // Call this before DoModal, which blocks: the queued step then runs inside the modal event
    // loop. The step is captured by value, so it survives each requeue.
    wxTheApp->CallAfter([step] {
        if (wxDialog* dialog = ShownDialog())
            step(dialog);
        else
            WhenShown(step);
    });
}

} // namespace

TEST(ServiceWindows, ServerNameDropOpensTheList)
{
    InstallServiceDialogs();
    CSmtpServerNameDlg dialog;
    dialog.m_strServer = "preset.school.test";
    bool opened = false;
    WhenShown([&opened](wxDialog* shown) {
        auto* combo = dynamic_cast<wxComboBox*>(FindControl(shown, CSmtpServerNameDlg::kServerCombo));
        ASSERT_NE(combo, nullptr);
        // Capturing the local by reference is sound because DoModal does not return until the
        // dialog has closed. Skip lets other handlers see the event too.
        combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [&opened](wxCommandEvent& event) {
            opened = true;
            event.Skip();
        });
        Press(shown, CSmtpServerNameDlg::kDrop);
        // The drop-down event may come after Press returns, so events are pumped until the flag is
        // set. The list is then dismissed before OK is pressed.
        corvanta::testing::RunEventsUntil([&opened] { return opened; });
        combo->Dismiss();
        Press(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(opened);
    EXPECT_EQ(dialog.m_strServer, "preset.school.test");
    // Clears the runner so that it does not stay set for later tests.
    SetDialogRunner(CSmtpServerNameDlg::IDD, nullptr);
}

TEST(ServiceWindows, ServerNameWindowReturnsWhatWasTyped)
{
    InstallServiceDialogs();
    CSmtpServerNameDlg dialog;
    dialog.m_strServer = "preset.school.test";
    WhenShown([](wxDialog* shown) {
        auto* combo = dynamic_cast<wxComboBox*>(FindControl(shown, CSmtpServerNameDlg::kServerCombo));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetValue(), L"preset.school.test");
        // The window builds the combo box with an empty list, so this one entry was added
        // afterwards, from the preset name.
        EXPECT_EQ(combo->GetCount(), 1u);
        EXPECT_FALSE(FindControl(shown, CSmtpServerNameDlg::kDrop)->IsShown());
        // This name is not in the list, so the test shows that free text reaches m_strServer on
        // OK.
        combo->SetValue(L"typed.school.test");
        Press(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strServer, "typed.school.test");
    SetDialogRunner(CSmtpServerNameDlg::IDD, nullptr);
}

TEST(ServiceWindows, UpdateWindowChecksAndClosesWhenUpToDate)
{
    TemporaryFolder folder;
    // Points the data folder into the temporary one before the dialog exists. Being declared after
    // the folder, it is destroyed first.
    ScopedEnvironment data("XDG_DATA_HOME", folder.MakeFolder("data"));
    const std::string root = folder.MakeFolder("www");
    folder.Write("www/update.ini", "[CORVANTA_8]\nversion=8.2.1.5\nupdatefrom=8.X.X.X\n");
    LoopbackPeer peer({"http", root, folder / "post.log"});
    ASSERT_GT(peer.Port(), 0);
    InstallServiceDialogs();
    // Must be alive before DoModal, since the message arrives while the dialog runs.
    platform::ScopedMessageRecorder messages;
    CAutoUpdateDlg dialog;
    dialog.m_strDescriptionAddress = "http://" + peer.Address() + "/update.ini";
    dialog.m_strInstalledVersion = "8.2.1.5";
    WhenShown([](wxDialog* shown) {
        EXPECT_FALSE(FindControl(shown, CAutoUpdateDlg::kDownload)->IsEnabled());
        EXPECT_FALSE(FindControl(shown, CAutoUpdateDlg::kInstall)->IsEnabled());
        Press(shown, CAutoUpdateDlg::kCheck);
    });
    // The test presses only Check, so IDOK here means the dialog closed itself after the
    // up-to-date message.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "Your software is up to date.");
    SetDialogRunner(CAutoUpdateDlg::IDD, nullptr);
}
