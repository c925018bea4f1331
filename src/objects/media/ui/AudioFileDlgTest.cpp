// The media file chooser on screen: what each kind of file enables, the picture preview, the
// sound preview that disables the chooser while it plays, and what OK, Cancel and Clear hand back
// through the chooser service.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/generic/filectrlg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "objects/media/MciDevice.h"
#include "objects/media/ui/AudioFileDlg.h"
#include "platform/DesktopHandlers.h"
#include "platform/Launcher.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxLoopDriver.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

using corvanta::testing::RunEventsUntil;

namespace {

std::string Fixture(const char* name) { return std::string(CORVANTA_MEDIA_FIXTURES) + "/" + name; }

// Hands the click straight to the button's handler chain, so the dialog's handler has finished
// when this returns. The enabled state is not consulted: a disabled button still gets its event.
void Press(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// A control that does not exist counts as disabled, so a false result alone does not prove that
// the control is there.
bool Enabled(wxWindow* dialog, int id) { return dialog->FindWindow(id) && dialog->FindWindow(id)->IsEnabled(); }

void Choose(CAudioFileDialog& dialog, const std::string& path)
{
    auto* files = dynamic_cast<wxGenericFileCtrl*>(dialog.FindWindow(IDC_CHOOSER_FILE_NAME));
    ASSERT_NE(files, nullptr);
    files->SetPath(platform::WxFromUtf8(path));
}

// The registry and the folder are members, so a fresh pair is built for each test. Members go in
// reverse order, the message recorder and the loop driver before the folder and the registry.
struct MediaChooserDialog : ::testing::Test {
    // The sink is named before a test body builds its dialog. It is a GStreamer element that
    // discards the sound but, with sync=true, keeps to the clock, so the tone takes its real
    // length and a test can look at the chooser while it plays.
    void SetUp() override
    {
        ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
        picture = folder.Write("pictures/picture.png");
        // Without overwrite_existing, copy_file throws when the target name is already taken.
        std::filesystem::copy_file(Fixture("picture.png"), picture, std::filesystem::copy_options::overwrite_existing);
        sound = folder.Write("sounds/tone.wav");
        std::filesystem::copy_file(Fixture("tone.wav"), sound, std::filesystem::copy_options::overwrite_existing);
    }
    corvanta::testing::TemporaryRegistry registry;
    corvanta::testing::TemporaryFolder folder;
    // The sound preview's end comes through the page window layer's queue, which wx drives.
    platform::WxLoopDriver driver;
    platform::ScopedMessageRecorder messages;
    std::string picture;
    std::string sound;
};

} // namespace

TEST_F(MediaChooserDialog, PictureIsPreviewedAndOkKeepsTheFolderAndTheOptions)
{
    // Set before the dialog is built, because the test expects the file list to open in this
    // folder.
    g_SettingsDirImage = folder / "pictures";
    CAudioFileDialog dialog(kChooseImage, "", nullptr);
    // Goes in as m_lineArt2, shows as a ticked line art box, and is expected back in m_lineArt
    // after OK.
    dialog.Model().m_lineArt2 = 1;
    // DoModal blocks, so the checks are queued first and run once its event loop turns. Capturing
    // by reference works because the dialog and the fixture outlive that loop.
    dialog.CallAfter([&] {
        EXPECT_EQ(dialog.GetTitle(), L"Select Image File");
        EXPECT_TRUE(Enabled(&dialog, IDC_CHOOSER_PLAY));
        EXPECT_TRUE(Enabled(&dialog, IDC_CHOOSER_ASPECT));
        EXPECT_FALSE(Enabled(&dialog, IDC_CHOOSER_RECORD));
        EXPECT_FALSE(Enabled(&dialog, IDC_CHOOSER_RUN_EXTERNALLY));
        EXPECT_FALSE(dialog.FindWindow(884)->IsShown()) << "Clear is offered only when asked for";
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dialog.FindWindow(IDC_CHOOSER_LINE_ART))->GetValue());
        // The chooser starts in the kind's folder.
        auto* files = dynamic_cast<wxGenericFileCtrl*>(dialog.FindWindow(IDC_CHOOSER_FILE_NAME));
        ASSERT_NE(files, nullptr);
        // The list may not have its folder at once, so events are run until it reports one.
        EXPECT_TRUE(RunEventsUntil([&] { return !files->GetDirectory().empty(); }, 10000));
        EXPECT_EQ(std::filesystem::path(files->GetDirectory().utf8_string()), std::filesystem::path(folder / "pictures"));
        Choose(dialog, picture);
        Press(&dialog, IDC_CHOOSER_PLAY);
        auto* preview = dynamic_cast<MediaPreviewPanel*>(dialog.FindWindow(5000));
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->HasImage());
        // SetValue sends no checkbox event, so the tile choice can reach the model only if OK
        // reads the box itself.
        dynamic_cast<wxCheckBox*>(dialog.FindWindow(IDC_CHOOSER_TILE))->SetValue(true);
        Press(&dialog, IDC_CHOOSER_OK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.Model().m_path, picture);
    EXPECT_EQ(dialog.Model().m_folder, folder / "pictures");
    EXPECT_EQ(dialog.Model().m_tile, 1);
    EXPECT_EQ(dialog.Model().m_lineArt, 1);
    EXPECT_EQ(dialog.Model().m_noAnimation, 1);
    // The folder is expected in two places after OK: first in the recent list of the profile, and
    // still in the setting for pictures.
    EXPECT_EQ(GetProfileString("AudioDirs", "Dir0", ""), folder / "pictures");
    EXPECT_EQ(g_SettingsDirImage.GetValue(), folder / "pictures");
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MediaChooserDialog, SoundPreviewHoldsTheChooserUntilItEnds)
{
    CAudioFileDialog dialog(kChooseAudio, sound, nullptr);
    // Both flags are checked again after DoModal, so the test fails if the queued checks never
    // ran.
    bool played = false;
    bool ended = false;
    dialog.CallAfter([&] {
        EXPECT_EQ(dialog.GetTitle(), L"Select Audio File");
        EXPECT_TRUE(Enabled(&dialog, IDC_CHOOSER_RECORD));
        EXPECT_FALSE(Enabled(&dialog, IDC_CHOOSER_STOP));
        Choose(dialog, sound);
        Press(&dialog, IDC_CHOOSER_PLAY);
        // Read right after Press, which returns only when the Play handler is done. The preview
        // must therefore be open by then, with no events run in between.
        played = dialog.IsPreviewPlaying();
        EXPECT_NE(g_wOpenMciDevice, 0);
        EXPECT_TRUE(Enabled(&dialog, IDC_CHOOSER_STOP));
        EXPECT_FALSE(Enabled(&dialog, IDC_CHOOSER_OK)) << "the chooser waits while the sound plays";
        // A second sound is refused while the first plays.
        Press(&dialog, IDC_CHOOSER_PLAY);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, "Device is Busy.");
        // The end of the sound gives the chooser back (a generous wait: the machine may be busy).
        ended = RunEventsUntil([&] { return !dialog.IsPreviewPlaying(); }, 120000);
        EXPECT_EQ(g_wOpenMciDevice, 0);
        EXPECT_TRUE(Enabled(&dialog, IDC_CHOOSER_OK));
        // Record starts the desktop's wave program without a file, or says there is none.
        {
            platform::ScopedLauncherRecorder launcher;
            // The busy message is already recorded, so the count starts at 1 here and one more
            // message makes 2.
            const size_t before = messages.Count();
            Press(&dialog, IDC_CHOOSER_RECORD);
            const auto started = launcher.Requests();
            // The outcome depends on the machine: with no program for wave files a message is
            // expected and no launch, otherwise exactly one launch and no new message.
            if (platform::DefaultProgramForContentType("audio/x-wav").empty()) {
                EXPECT_TRUE(started.empty());
                ASSERT_EQ(messages.Count(), before + 1);
                EXPECT_EQ(messages.Last().text, "No sound recorder is available.");
            } else {
                ASSERT_EQ(started.size(), 1u);
                EXPECT_TRUE(started[0].program);
                EXPECT_TRUE(started[0].arguments.empty());
                EXPECT_EQ(messages.Count(), before);
            }
        }
        Press(&dialog, IDC_CHOOSER_CANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(played);
    EXPECT_TRUE(ended);
    EXPECT_EQ(dialog.Model().m_clear, 0);
}

TEST_F(MediaChooserDialog, ServiceHandsBackClearAndCancelKeepsTheFile)
{
    InstallMediaChooser();
    // The chooser is found among the windows once it shows, then left by the button given.
    auto leaveBy = [](int button) {
        // The service builds the dialog itself and blocks, so the press is queued beforehand and
        // finds the chooser among the top-level windows. The button is captured by value because
        // leaveBy has returned by the time this runs.
        wxTheApp->CallAfter([button] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* chooser = dynamic_cast<CAudioFileDialog*>(window)) {
                    EXPECT_TRUE(chooser->FindWindow(884)->IsShown());
                    Press(chooser, button);
                }
        });
    };
    platform::MediaChooserRequest request;
    request.filterSets = platform::kMediaFilterSounds;
    request.initialPath = sound;
    // Asks for the Clear button, which the picture test, opening the dialog without this request,
    // expects to be hidden.
    request.noFileFlag = 1;
    leaveBy(888);
    platform::MediaChooserAnswer answer = platform::GetChooserService().ChooseMediaFile(request);
    EXPECT_EQ(answer.result, IDCANCEL);
    EXPECT_EQ(answer.noFileFlag, 0) << "Cancel keeps the caller's file";
    leaveBy(884);
    answer = platform::GetChooserService().ChooseMediaFile(request);
    // Clear and Cancel both answer IDCANCEL. The caller tells them apart by noFileFlag: 1 after
    // Clear, 0 after Cancel, even though the request went in with 1.
    EXPECT_EQ(answer.result, IDCANCEL);
    EXPECT_EQ(answer.noFileFlag, 1);
}
