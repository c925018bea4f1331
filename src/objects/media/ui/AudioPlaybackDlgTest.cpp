// The "Audio Playback" dialog on the screen: it plays the wave at once, its buttons follow the
// player to the end, and OK ends it; the "Audio Settings" dialog lists the output devices.
#include "objects/media/ui/AudioPlaybackDlg.h"

#include <wx/choice.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxLoopDriver.h"
#include "platform/ui/WxTestEnvironment.h"

// Last: its macros would spoil the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;

namespace {

// What the display shows, read through a display connection of its own: the toolkit's screen
// context would keep showing the screen as it was at its first use, to later tests too.
void SaveScreenshot(wxWindow* window, const std::string& name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    window->Raise();
    window->Update();
    RunEventsUntil(nullptr, 300);
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize();
    wxImage image(size.x, size.y);
    if (Display* display = XOpenDisplay(nullptr)) {
        if (XImage* pixels = XGetImage(display, DefaultRootWindow(display), origin.x, origin.y,
                                       static_cast<unsigned>(size.x), static_cast<unsigned>(size.y), AllPlanes,
                                       ZPixmap)) {
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x) {
                    const unsigned long p = XGetPixel(pixels, x, y);
                    image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                }
            XDestroyImage(pixels);
        }
        XCloseDisplay(display);
    }
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    EXPECT_TRUE(image.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name), wxBITMAP_TYPE_PNG));
}

bool Enabled(wxWindow* dialog, int id) { return dialog->FindWindow(id) && dialog->FindWindow(id)->IsEnabled(); }

void Press(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

constexpr int kPlay = 976;
constexpr int kPause = 980;
constexpr int kStop = 977;

} // namespace

TEST(AudioPlaybackDialog, PlaysAtOnceFollowsThePlayerAndEndsWithOk)
{
    ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    // The player's end comes through the page window layer's queue, which wx drives.
    platform::WxLoopDriver driver;
    CAudioPlaybackDlg dialog(std::string(CORVANTA_MEDIA_FIXTURES) + "/tone.wav", nullptr, nullptr);
    bool playing = false;
    bool ended = false;
    wxTimer tester;
    tester.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!dialog.IsShownOnScreen())
            return;
        tester.Stop();
        EXPECT_EQ(dialog.GetTitle(), L"Audio Playback");
        // Play was pressed for the user as the dialog opened.
        playing = RunEventsUntil([&] { return Enabled(&dialog, kStop); }, 60000);
        EXPECT_FALSE(Enabled(&dialog, kPlay));
        SaveScreenshot(&dialog, "audio-playback-dialog.png");
        ended = RunEventsUntil([&] { return Enabled(&dialog, kPlay); }, 120000);
        EXPECT_FALSE(Enabled(&dialog, kStop));
        EXPECT_FALSE(Enabled(&dialog, kPause));
        Press(&dialog, IDOK);
    });
    tester.Start(100);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(ended);
    EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
}

TEST(AudioPlaybackDialog, SettingsListTheOutputDevices)
{
    corvanta::testing::TemporaryRegistry registry;
    CAudioSettingsDlg dialog(nullptr);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    dialog.Show();
    RunEventsUntil([&] { return dialog.IsShownOnScreen(); }, 10000);
    EXPECT_EQ(dialog.GetTitle(), L"Audio Settings");
    auto* devices = dynamic_cast<wxChoice*>(dialog.FindWindow(989));
    ASSERT_NE(devices, nullptr);
    // A device's name, or the one "No Devices" on a machine without sound.
    EXPECT_GE(devices->GetCount(), 1u);
    EXPECT_EQ(devices->GetSelection(), 0);
    SaveScreenshot(&dialog, "audio-settings-dialog.png");
    Press(&dialog, IDOK);
    EXPECT_EQ(dialog.GetResult(), IDOK);
}
