// The settings dialogs of the streaming, Flash and web-browser objects on the screen, worked as
// an author works them, and the Web Browser dialog showing a page on disk with the picture
// beside it and closing with a page that closes itself; screenshots of each are kept.
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "objects/media/ui/MediaSettingsDlgs.h"
#include "objects/media/ui/MediaUi.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxLoopDriver.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"

// Last: its macros would spoil the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Drives the four dialogs through real wx windows and checks what their models end up holding. The
// three settings dialogs are created and shown without a modal loop, so a test sends events to the
// controls by hand and reads the result, title and model straight afterwards. The Web Browser
// dialog runs its own modal loop instead, so the checks there run from a wxTimer that fires inside
// that loop. Message boxes are answered by the fixture's recorder and choosers by subclasses, so
// nothing waits for a person. Screen checks read pixels back from the X display.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::TemporaryFolder;

namespace {

// What the display shows, read through a display connection of its own (the toolkit's screen
// context keeps showing the screen as it was at its first use).
wxImage ScreenArea(const wxRect& area)
{
    // A new wxImage is black, so when the display can't be opened the caller gets a black picture
    // of the right size rather than an invalid image.
    wxImage image(area.width, area.height);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    // The root window is read, not the dialog's own, so the picture holds what is really on screen
    // there, native child controls included.
    if (XImage* pixels = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                                   static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                                   ZPixmap)) {
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                // The shifts expect eight bits per channel with red highest: a pixel of 0x1E6EC8
                // becomes red 0x1E, green 0x6E and blue 0xC8.
                const unsigned long p = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

wxImage SaveScreenshot(wxWindow* window, const std::string& name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // Raised first because the grab takes whatever lies on top at that place. Refresh and Update
    // paint the window, and the 300 ms of events give the raise and the drawing time to reach the
    // screen before it is read.
    window->Raise();
    window->Refresh();
    window->Update();
    RunEventsUntil(nullptr, 300);
    const wxImage shot = ScreenArea(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    EXPECT_TRUE(shot.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name), wxBITMAP_TYPE_PNG));
    return shot;
}

// Reads a single pixel at a point in the window's client coordinates. Each call grabs the screen
// afresh, so it can be polled inside RunEventsUntil until a repaint arrives.
COLORREF ScreenPixel(wxWindow* window, wxPoint point)
{
    const wxImage pixel = ScreenArea(wxRect(window->ClientToScreen(point), wxSize(1, 1)));
    return RGB(pixel.GetRed(0, 0), pixel.GetGreen(0, 0), pixel.GetBlue(0, 0));
}

// The expectation records a failure but doesn't stop the test, so a null can still come back and
// the helpers below check for it.
wxWindow* Control(wxWindow* dialog, int id)
{
    wxWindow* control = FindControl(dialog, id);
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Sends the button's command event directly, without a mouse. The handlers run before this
// returns, so the dialog's result can be checked on the next line. A disabled button would get the
// event too; use Enabled to test that state.
void Click(wxWindow* dialog, int id)
{
    wxWindow* button = Control(dialog, id);
    if (!button)
        return;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

void ClickCheck(wxWindow* dialog, int id, bool checked)
{
    auto* box = dynamic_cast<wxCheckBox*>(Control(dialog, id));
    ASSERT_NE(box, nullptr);
    // SetValue changes the box without sending an event, so the handler that follows the box runs
    // only because of the event sent by hand below.
    box->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(checked ? 1 : 0);
    box->ProcessWindowEvent(event);
}

std::string Text(wxWindow* dialog, int id)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(Control(dialog, id));
    return edit ? edit->GetValue().utf8_string() : std::string();
}

void Type(wxWindow* dialog, int id, const std::string& text)
{
    if (auto* edit = dynamic_cast<wxTextCtrl*>(Control(dialog, id)))
        edit->SetValue(platform::WxFromUtf8(text));
}

bool Enabled(wxWindow* dialog, int id)
{
    wxWindow* control = Control(dialog, id);
    return control && control->IsEnabled();
}

// Shows a dialog without a modal loop of its own, as the test drives it.
template <class Dialog>
void Open(Dialog& dialog)
{
    // Nothing here starts a modal loop, so GetResult stays 0 while the dialog is open and turns
    // into IDOK or IDCANCEL once it has been ended.
    ASSERT_TRUE(dialog.CreateDialogWindow());
    dialog.Show();
    RunEventsUntil([&] { return dialog.IsShownOnScreen(); }, 10000);
}

// The Flash dialog with its choosers answered by the test.
class ScriptedFlashDlg : public CFlashMediaDlg {
public:
    using CFlashMediaDlg::CFlashMediaDlg;
    std::string file;
    COLORREF colour = RGB(200, 30, 40);
    std::vector<OpenFileRequest> asked;

protected:
    std::string ChooseFile(const OpenFileRequest& request) override
    {
        // The request is kept so that a test can check the start name and filter the dialog asked
        // with.
        asked.push_back(request);
        return file;
    }
    bool ChooseColour(COLORREF& chosen) override
    {
        chosen = colour;
        return true;
    }
};

class ScriptedBrowserConfigDlg : public CBrowserConfigDlg {
public:
    using CBrowserConfigDlg::CBrowserConfigDlg;
    std::string file;

protected:
    std::string ChooseFile(const OpenFileRequest&) override { return file; }
};

// Built anew for each test, so registry values, queued answers and recorded messages don't carry
// over from one test to the next.
struct SettingsDialogs : ::testing::Test {
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
};

} // namespace

TEST_F(SettingsDialogs, ServerMediaDialogShowsAndTakesTheSettings)
{
    ServerMediaSettings settings;
    settings.altMediaPath = "mms://media.example.com/intro.wmv";
    settings.controls = 2;
    settings.autoStart = 0;
    CServerMediaDlg dialog(settings, nullptr);
    Open(dialog);
    EXPECT_EQ(dialog.GetTitle(), L"Server Based Media Properties");
    EXPECT_EQ(Text(&dialog, IDC_SERVER_MEDIA_PATH), "mms://media.example.com/intro.wmv");
    EXPECT_TRUE(dynamic_cast<wxRadioButton*>(Control(&dialog, IDC_SERVER_FULL_CONTROLS))->GetValue());
    EXPECT_FALSE(dynamic_cast<wxCheckBox*>(Control(&dialog, IDC_SERVER_AUTO_START))->GetValue());
    SaveScreenshot(&dialog, "server-media-dialog.png");

    // Delete answered Cancel: the dialog stays.
    messages.QueueAnswer(IDCANCEL);
    // The handler asks for confirmation during the click, so the answer has to be queued before
    // it.
    Click(&dialog, IDC_SERVER_DELETE);
    EXPECT_EQ(dialog.GetResult(), 0);
    EXPECT_EQ(messages.Last().text, "Confirm deletion of streaming media.");

    Type(&dialog, IDC_SERVER_MEDIA_PATH, "mms://media.example.com/outro.wmv");
    // Selecting one radio button of a group clears the others. The model takes the choice at OK,
    // where no controls is stored as 0 and full controls, as opened above, as 2.
    dynamic_cast<wxRadioButton*>(Control(&dialog, IDC_SERVER_NO_CONTROLS))->SetValue(true);
    dynamic_cast<wxCheckBox*>(Control(&dialog, IDC_SERVER_AUTO_START))->SetValue(true);
    Click(&dialog, IDOK);
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_EQ(dialog.Model().m_settings.altMediaPath, "mms://media.example.com/outro.wmv");
    EXPECT_EQ(dialog.Model().m_settings.controls, 0);
    EXPECT_EQ(dialog.Model().m_settings.autoStart, 1);
    EXPECT_EQ(dialog.Model().m_settings.deleted, 0);

    // A confirmed Delete ends the dialog as cancelled with the flag set.
    CServerMediaDlg deleting(settings, nullptr);
    Open(deleting);
    // No answer is queued this time, and the recorder's default lets the deletion through. The
    // result is IDCANCEL just as for a plain cancel, so the deleted flag is what tells the two
    // apart.
    Click(&deleting, IDC_SERVER_DELETE);
    EXPECT_EQ(deleting.GetResult(), IDCANCEL);
    EXPECT_EQ(deleting.Model().m_settings.deleted, 1);
}

TEST_F(SettingsDialogs, FlashDialogFollowsTheServerBoxAndShowsTheColour)
{
    FlashMediaSettings settings;
    settings.swfPath = "/movies/old.swf";
    settings.altSwfPath = "http://media.example.com/intro.swf";
    settings.useAltPath = 1;
    ScriptedFlashDlg dialog(settings, nullptr);
    dialog.file = "/movies/new.swf";
    Open(dialog);
    EXPECT_EQ(dialog.GetTitle(), L"Flash Media Configuration");
    // Opened on the server location: the file name is emptied and its controls are off.
    EXPECT_EQ(Text(&dialog, IDC_FLASH_FILE), "");
    EXPECT_FALSE(Enabled(&dialog, IDC_FLASH_FILE));
    EXPECT_FALSE(Enabled(&dialog, IDC_FLASH_BROWSE));
    EXPECT_TRUE(Enabled(&dialog, IDC_FLASH_SERVER));
    EXPECT_EQ(Text(&dialog, IDC_FLASH_SERVER), "http://media.example.com/intro.swf");

    // Unticking the box swaps the two sides: the file controls come on, and the server address is
    // switched off and emptied. That is why altSwfPath is empty after OK.
    ClickCheck(&dialog, IDC_FLASH_USE_SERVER, false);
    EXPECT_TRUE(Enabled(&dialog, IDC_FLASH_FILE));
    EXPECT_TRUE(Enabled(&dialog, IDC_FLASH_BROWSE));
    EXPECT_FALSE(Enabled(&dialog, IDC_FLASH_SERVER));
    EXPECT_EQ(Text(&dialog, IDC_FLASH_SERVER), "");

    Click(&dialog, IDC_FLASH_BROWSE);
    // Fatal on a wrong count, since the next lines index the first request.
    ASSERT_EQ(dialog.asked.size(), 1u);
    EXPECT_EQ(dialog.asked[0].startName, "*.swf");
    EXPECT_EQ(dialog.asked[0].filter, "Flash Media Files (*.swf)|*.swf||");
    EXPECT_EQ(Text(&dialog, IDC_FLASH_FILE), "/movies/new.swf");

    Click(&dialog, IDC_FLASH_COLOR);
    wxWindow* swatch = Control(&dialog, IDC_FLASH_SWATCH);
    ASSERT_NE(swatch, nullptr);
    const wxPoint middle(swatch->GetClientSize().x / 2, swatch->GetClientSize().y / 2);
    // The swatch repaints some time after the choice, so its middle, clear of the border, is
    // polled for up to ten seconds.
    EXPECT_TRUE(RunEventsUntil([&] { return ScreenPixel(swatch, middle) == RGB(200, 30, 40); }, 10000));
    SaveScreenshot(&dialog, "flash-media-dialog.png");

    // Delete answered Cancel leaves the dialog open and nothing changed.
    messages.QueueAnswer(IDCANCEL);
    Click(&dialog, IDC_FLASH_DELETE);
    EXPECT_EQ(dialog.GetResult(), 0);
    EXPECT_EQ(dialog.Model().m_settings.deleted, 0);

    Click(&dialog, IDOK);
    EXPECT_EQ(dialog.GetResult(), IDOK);
    const FlashMediaSettings& taken = dialog.Model().m_settings;
    EXPECT_EQ(taken.swfPath, "/movies/new.swf");
    EXPECT_EQ(taken.altSwfPath, "");
    EXPECT_EQ(taken.useAltPath, 0);
    EXPECT_EQ(taken.bkgColor, RGB(200, 30, 40));
}

TEST_F(SettingsDialogs, BrowserConfigDialogChecksTheReloadTimeAndDeletes)
{
    BrowserConfigSettings settings;
    settings.url = "http://example.com/";
    settings.reloadTime = 30;
    settings.jumps = 0;
    ScriptedBrowserConfigDlg dialog(settings, nullptr);
    dialog.file = "/pages/tour.html";
    Open(dialog);
    EXPECT_EQ(dialog.GetTitle(), L"Configure Web Browser Window");
    EXPECT_EQ(Text(&dialog, IDC_BROWSER_URL), "http://example.com/");
    EXPECT_EQ(Text(&dialog, IDC_BROWSER_RELOAD), "30");
    EXPECT_FALSE(dynamic_cast<wxCheckBox*>(Control(&dialog, IDC_BROWSER_JUMPS))->GetValue());
    EXPECT_TRUE(dynamic_cast<wxCheckBox*>(Control(&dialog, IDC_BROWSER_BORDER))->GetValue());
    SaveScreenshot(&dialog, "browser-config-dialog.png");

    // One above the upper limit, one below the lower limit, and a word that is no number. The
    // first two draw the range message and the third the integer message, and the dialog stays
    // open after each, so the loop can go on with the same one.
    for (const char* reload : {"86401", "-2", "soon"}) {
        Type(&dialog, IDC_BROWSER_RELOAD, reload);
        Click(&dialog, IDOK);
        EXPECT_EQ(dialog.GetResult(), 0) << reload;
    }
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Please enter an integer between -1 and 86400.",
                                                          "Please enter an integer between -1 and 86400.",
                                                          "Please enter an integer."}));
    // Delete with a bad value keeps the dialog too.
    Click(&dialog, IDC_BROWSER_DELETE);
    EXPECT_EQ(dialog.GetResult(), 0);
    EXPECT_EQ(dialog.Model().m_settings.deleted, 0);

    // The lowest value the range allows, so Delete now gets past the check that held it back
    // above.
    Type(&dialog, IDC_BROWSER_RELOAD, "-1");
    Click(&dialog, IDC_BROWSER_BROWSE);
    EXPECT_EQ(Text(&dialog, IDC_BROWSER_URL), "/pages/tour.html");
    Click(&dialog, IDC_BROWSER_DELETE);
    // Unlike in the streaming and Flash dialogs, Delete here ends with IDOK, and the reload time
    // and address typed before it are taken along with the flag.
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_EQ(dialog.Model().m_settings.deleted, 1);
    EXPECT_EQ(dialog.Model().m_settings.reloadTime, -1);
    EXPECT_EQ(dialog.Model().m_settings.url, "/pages/tour.html");
}

TEST_F(SettingsDialogs, WebBrowserDialogShowsAPageOnDiskAndThePictureBesideIt)
{
    TemporaryFolder folder;
    folder.Write("preview/logo.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                                     "<rect width='40' height='40' fill='#1E6EC8'/></svg>");
    const std::string page = folder.Write(
        "preview/page.htm", "<html><body style='margin:0;background:#F4F4F4'><img src='logo.svg'>"
                            "<p>Preview of the page</p><iframe src='file:///etc/hostname'></iframe></body></html>");
    InstallMediaUi();
    platform::WxLoopDriver driver;
    bool checked = false;
    wxTimer tester;
    // RunWebBrowserDialog doesn't return until the dialog ends, so the checks have to run from a
    // timer inside its loop. The ticks before the dialog is on screen find nothing and return.
    tester.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CWebBrowser* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<CWebBrowser*>(window); shown && shown->IsShownOnScreen())
                dialog = shown;
        if (!dialog || checked)
            return;
        // Set, and the timer stopped, before the nested event loops below, which would otherwise
        // let another tick start the checks a second time.
        checked = true;
        tester.Stop();
        EXPECT_EQ(dialog->GetTitle().utf8_string(), page);
        // A page of 400 by 300 gives a window of 401 by 310.
        EXPECT_EQ(dialog->GetSize(), wxSize(401, 310));
        platform::BrowserControl* browser = dialog->Browser().GetBrowser();
        // Without a web view the dialog still has to be ended here, or the call that opened it
        // would not return.
        if (!browser) {
            ADD_FAILURE() << "no web view backend";
            dialog->EndDialog(IDCANCEL);
            return;
        }
        EXPECT_TRUE(RunEventsUntil(
            [&] { return !browser->IsLoading() && browser->GetPageText().find("Preview of the page") != std::string::npos; },
            60000));
        EXPECT_EQ(browser->GetCurrentUrl(), "course:///page.htm");
        // The page frames a file address on disk; rfind with position 0 gives 0 just for entries
        // that begin with "file:", so this checks that the allowed list holds none.
        for (const std::string& allowed : dialog->Browser().GetAllowed())
            EXPECT_NE(allowed.rfind("file:", 0), 0u) << allowed;
        // The picture beside the page came through the served folder.
        wxWindow* area = FindControl(dialog, WebBrowserDlgModel::kBrowserControlId);
        EXPECT_NE(area, nullptr);
        // With no body margin the 40 by 40 picture starts in the corner, so the point (20, 20)
        // falls inside it, and its fill #1E6EC8 is the colour waited for.
        if (area)
            RunEventsUntil([&] { return ScreenPixel(area, wxPoint(20, 20)) == RGB(0x1E, 0x6E, 0xC8); }, 10000);
        SaveScreenshot(dialog, "web-browser-dialog.png");
        dialog->EndDialog(IDCANCEL);
    });
    tester.Start(200);
    EXPECT_EQ(RunWebBrowserDialog(page, 400, 300, nullptr), IDCANCEL);
    // IDCANCEL alone would also come from a dialog that closed before the timer found it; the flag
    // shows that the checks were reached.
    EXPECT_TRUE(checked);
}

TEST_F(SettingsDialogs, WebBrowserDialogClosesWithAPageThatClosesItself)
{
    TemporaryFolder folder;
    // The page closes itself 50 ms after it has loaded, which leaves the dialog to end without any
    // call from the test.
    const std::string page = folder.Write(
        "preview/quit.htm", "<html><body><p>Leaving</p><script>"
                            "window.onload = function() { setTimeout(function() { window.close(); }, 50); };"
                            "</script></body></html>");
    InstallMediaUi();
    platform::WxLoopDriver driver;
    bool endedByTest = false;
    const auto started = std::chrono::steady_clock::now();
    wxTimer guard;
    // A fallback that keeps the test from hanging: after 60 seconds it ends the dialog itself.
    // Both ways out return IDCANCEL, so endedByTest records which one it was.
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
            return;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<CWebBrowser*>(window); shown && shown->IsShownOnScreen()) {
                endedByTest = true;
                shown->EndDialog(IDCANCEL);
            }
    });
    guard.Start(200);
    EXPECT_EQ(RunWebBrowserDialog(page, 400, 300, nullptr), IDCANCEL);
    EXPECT_FALSE(endedByTest) << "the page closed itself and the dialog stayed";
}
