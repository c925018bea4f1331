// The developer dialogs reach the test bed menu and the view's technical-support commands.
#include "app/ui/DeveloperDialogsWx.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/TestBed.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "storage/ProgramSettings.h"
#include "storage/TranslationData.h"
#include "storage/ui/TranslationEditorDlg.h"

// Runs the developer dialogs both through the table of callbacks that the test bed menu uses and,
// for the translation editor, directly. The first two tests swap in a table with
// SetDeveloperDialogs, let InstallDeveloperDialogs fill it, read it back and put the earlier table
// in place again at the end. A callback that opens a modal dialog blocks its caller, so a helper
// queues the closing step before it runs the callback.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::Shot;

namespace {

// Runs a developer command, closing the modal dialog it opens; returns that dialog's title.
std::string TitleOfDialogOpenedBy(const std::function<void()>& command)
{
    std::string title;
    // Declared before it is assigned because the lambda queues itself again; it holds this
    // variable and the title by reference.
    std::function<void()> closeModal;
    closeModal = [&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog && dialog->IsModal()) {
                title = dialog->GetTitle().utf8_string();
                dialog->EndModal(wxID_OK);
                return;
            }
        }
        // No dialog is modal yet, so the search is queued once more.
        wxTheApp->CallAfter(closeModal);
    };
    // Queued first: the command returns only after its dialog closes, and the dialog's own event
    // loop runs this call.
    wxTheApp->CallAfter(closeModal);
    command();
    return title;
}

} // namespace

TEST(DeveloperDialogs, InstallFillsTheTestBedEntriesAndKeepsTheOthers)
{
    DeveloperDialogs before = SetDeveloperDialogs({});
    DeveloperDialogs mine;
    bool navigation = false;
    mine.navigationObject = [&](CNavObjBase*) { navigation = true; };
    SetDeveloperDialogs(mine);
    InstallDeveloperDialogs();
    const DeveloperDialogs& installed = GetDeveloperDialogs();
    for (const auto* entry : {&installed.dialogSelector, &installed.editMessageBoxTexts, &installed.editMenuTexts,
                              &installed.editSubMenuTexts, &installed.registryDebug, &installed.newFeatures})
        EXPECT_TRUE(static_cast<bool>(*entry));
    EXPECT_FALSE(static_cast<bool>(installed.mailCompose));
    ASSERT_TRUE(static_cast<bool>(installed.navigationObject));
    // Calling the entry proves that it is still the test's own callback, since only that one sets
    // the flag.
    installed.navigationObject(nullptr);
    EXPECT_TRUE(navigation);
    // The table outlives the test, so the earlier one goes back.
    SetDeveloperDialogs(std::move(before));
}

TEST(DeveloperDialogs, TestBedEntriesOpenTheirDialogs)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    DeveloperDialogs before = SetDeveloperDialogs({});
    InstallDeveloperDialogs();
    const DeveloperDialogs& installed = GetDeveloperDialogs();
    EXPECT_EQ(TitleOfDialogOpenedBy(installed.editMessageBoxTexts), "Translation Editor");
    EXPECT_EQ(TitleOfDialogOpenedBy(installed.editMenuTexts), "Translation Editor");
    EXPECT_EQ(TitleOfDialogOpenedBy(installed.dialogSelector), "MLViewAllDialogs");
    EXPECT_EQ(TitleOfDialogOpenedBy(installed.newFeatures), "New Features");
    EXPECT_EQ(TitleOfDialogOpenedBy(installed.registryDebug), "Debug Registry Settings");
    SetDeveloperDialogs(std::move(before));
}

TEST(DeveloperDialogs, TranslationEditorScreenshot)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    g_SettingsCurrentLanguage = 4;
    CTranslationData table;
    table.SetText(0, 2, 57601, "&Open...\tCtrl+O");
    table.SetText(0, 2, 57603, "&Save\tCtrl+S");
    // Added last but sorted first: the ids run 10, 57601, 57603, which puts 57601 in row 1.
    table.SetText(0, 2, 10, "Page %u of %u");
    table.SetText(4, 2, 57601, "&Abrir...\tCtrl+O");
    CTranslationEditorDlg dialog(nullptr, table, 2);
    dialog.Open();
    // The rows come in the table's key order: "&Open..." is the second.
    dialog.List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    dialog.OnListSelection();
    // The editor shows the tab as a backslash and a "t", two visible characters.
    EXPECT_EQ(dialog.Translation()->GetValue(), L"&Abrir...\\tCtrl+O");
    dialog.Show();
    const wxImage image = Shot(&dialog, "translation-editor");
    EXPECT_TRUE(image.IsOk());
    dialog.Hide();
    // The language is a global, so it must not stay at 4 for later tests.
    g_SettingsCurrentLanguage = 0;
}
