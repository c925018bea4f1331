// The transition, effect and background dialogs on the screen, worked as an author works them
// (from a timer inside each dialog's own modal loop), and the sample course's gradient page as
// the player shows it.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "objects/image/EffectsAndBackgrounds.h"
#include "objects/image/Transition.h"
#include "objects/image/TransitionRun.h"
#include "objects/image/ui/BackgroundDlg.h"
#include "objects/image/ui/EffectDialogs.h"
#include "objects/image/ui/SheetEffects.h"
#include "objects/image/ui/TransitionDlg.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxLoopDriver.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/InstanceChecker.h"

// Last: its macros would spoil the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Registered during static initialisation, because googletest wants its environments before
// RUN_ALL_TESTS starts. The framework takes ownership of the object, so nothing here deletes it.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// What the display shows, read through a display connection of its own: the toolkit's screen
// context keeps showing the screen as it was at its first use.
wxImage ScreenArea(const wxRect& area)
{
    // A new wxImage of a given size starts out black. If the display cannot be opened or read, the
    // caller therefore still gets an image of the size asked for, with all pixels (0, 0, 0).
    wxImage image(area.width, area.height);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    // The rectangle has to lie inside the root window: X answers a request that reaches beyond it
    // with a BadMatch error instead of a clipped image.
    if (XImage* pixels = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                                   static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                                   ZPixmap)) {
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                // The pixel is taken as 0xRRGGBB, which fits a true-colour display with eight bits
                // a channel: 0x1EA05A splits into 30, 160 and 90.
                const unsigned long p = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

// What the dialog shows, as the screen has it: its client area (without a window manager a
// dialog has no frame of its own around it).
wxImage SaveScreenshot(wxWindow* window, const std::string& name)
{
    // SaveFile needs a handler for the format. wxImage keeps the handlers in one list for the
    // whole program and owns them, so the check stops each screenshot from adding another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    window->Refresh();
    window->Update();
    // There is no condition to meet here, only time: the loop gets 300 ms for pending paint work
    // before the pixels are read back from the display.
    RunEventsUntil(nullptr, 300);
    const wxImage shot = ScreenArea(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    // A failed write marks the test as failed but does not stop it; the caller still gets the
    // image.
    EXPECT_TRUE(shot.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name), wxBITMAP_TYPE_PNG));
    return shot;
}

// The point is in the window's client coordinates. The result goes through RGB so that it can be
// compared directly with a COLORREF; a failed read looks like black.
COLORREF ScreenPixel(wxWindow* window, wxPoint point)
{
    const wxImage pixel = ScreenArea(wxRect(window->ClientToScreen(point), wxSize(1, 1)));
    return RGB(pixel.GetRed(0, 0), pixel.GetGreen(0, 0), pixel.GetBlue(0, 0));
}

// Gives the first visible top-level window of the wanted class, or null while there is none, so a
// step can call it again and again until the dialog is up.
template <class Dialog>
Dialog* FindShownDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsShownOnScreen())
            return dialog;
    return nullptr;
}

// The author's hand: events as the controls send them when clicked.
void Click(wxWindow* control)
{
    // The event goes straight to the control's handlers, without the mouse. It would reach a
    // disabled control too, which is why the tests check IsEnabled separately.
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}

void ClickRadio(wxWindow* control)
{
    // SetValue changes the button without sending an event, so the event has to follow by hand.
    // The cast is unchecked: the control must exist and be a wxRadioButton.
    static_cast<wxRadioButton*>(control)->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, control->GetId());
    event.SetEventObject(control);
    event.SetInt(1);
    control->ProcessWindowEvent(event);
}

void ClickCheck(wxWindow* control, bool checked)
{
    static_cast<wxCheckBox*>(control)->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, control->GetId());
    event.SetEventObject(control);
    // The handler's IsChecked reads this number, so it has to agree with the state set on the box
    // above.
    event.SetInt(checked ? 1 : 0);
    control->ProcessWindowEvent(event);
}

void SelectItem(wxListBox* list, int position, bool doubleClick = false)
{
    // Selecting from code sends no event either; without the one below, the dialog would not learn
    // of the new row.
    list->SetSelection(position);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(position);
    list->ProcessWindowEvent(event);
    if (doubleClick) {
        // The same event is sent again under another type, so the double click arrives after the
        // selection it belongs to, as it does from a real mouse.
        event.SetEventType(wxEVT_LISTBOX_DCLICK);
        list->ProcessWindowEvent(event);
    }
}

// Works a modal dialog from inside its own event loop: each step is tried until it reports done
// (steps wait on conditions, never on time), then the next. A step still not done after half a
// minute fails the test and cancels the dialog, so that it cannot hold the test program.
class Author {
public:
    using Step = std::function<bool()>;
    explicit Author(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        // CallAfter only queues the call, and it runs once an event loop turns, which is the
        // dialog's modal loop. So the Author has to be made before the dialog is opened, and has
        // to outlive it because the queued call holds its address.
        wxTheApp->CallAfter([this] { Run(); });
    }
    // True only when the last step has reported done. After a timeout m_next stays on the step
    // that hung: with three steps and the second one stuck it is 1, not 3.
    bool Finished() const { return m_next == m_steps.size(); }

private:
    void Run()
    {
        // A step that returns false is called again from its beginning, so it must not click or
        // change anything before it knows that it can go through.
        for (; m_next < m_steps.size(); ++m_next)
            if (!RunEventsUntil(m_steps[m_next], 30000)) {
                ADD_FAILURE() << "step " << m_next << " never finished";
                // Ending the modal loops lets the blocked call in the test return, so the
                // expectations after it still run. The remaining steps are dropped.
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                        dialog->EndModal(wxID_CANCEL);
                return;
            }
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
};

// Hashes every third pixel of every third row, about a ninth of the picture: a 300 by 200 canvas
// gives 100 columns in 67 rows, 6700 pixels. The multiplication after each pixel makes their order
// count, and its overflow simply wraps, the type being unsigned. Use the sums only to compare two
// pictures.
uint64_t Checksum(platform::Canvas& canvas)
{
    uint64_t sum = 1469598103934665603ull;
    for (int y = 0; y < canvas.Height(); y += 3)
        for (int x = 0; x < canvas.Width(); x += 3)
            sum = (sum ^ canvas.GetPixel(x, y)) * 1099511628211ull;
    return sum;
}

class DialogSession {
public:
    DialogSession() { InstallEffectDialogs(); }
    // The seams are global, so they are emptied here; otherwise the next test would start with
    // these dialogs still installed. The body runs before the members go, so the message recorder
    // is still in place meanwhile.
    ~DialogSession()
    {
        SetTransitionEditor({});
        SetBackgroundDialog({});
    }

    // Public so that a test can check which messages came up while its dialog was open.
    platform::ScopedMessageRecorder m_messages;

private:
    corvanta::testing::TemporaryRegistry m_registry;
    // Window timers (transitions, effects, the test page's polling) run on the wx loop, as under
    // the program's frame.
    platform::WxLoopDriver m_driver;
};

// Edit blocks in the dialog's modal loop, so the steps run during that call although they are
// written above it. They share the local variables by reference, and the expectations after Edit
// see the finished record.
TEST(EffectDialogs, TransitionDialogListsTestsAndReturnsTheChoice)
{
    DialogSession session;
    CTransition transition;
    transition.m_nEffect = 1;
    transition.m_nDirection = 3;
    CTransitionDlg* dialog = nullptr;
    uint64_t first = 0, second = 0;
    Author author({
        [&] { return (dialog = FindShownDialog<CTransitionDlg>()) != nullptr; },
        [&] {
            // EXPECT is used inside the steps because an ASSERT leaves with a plain return, which
            // does not compile in a lambda that returns bool.
            EXPECT_EQ(dialog->GetTitle(), L"Edit Transition");
            EXPECT_EQ(dialog->GetEffectList()->GetCount(), 28u);
            // The rows stand in the order of the stored numbers: effect 1 selects row 1, and
            // direction 3 selects row 3 further down.
            EXPECT_EQ(dialog->GetEffectList()->GetSelection(), 1);
            EXPECT_EQ(dialog->GetDirectionList()->GetCount(), 8u);
            EXPECT_EQ(dialog->GetDirectionList()->GetSelection(), 3);
            EXPECT_TRUE(dialog->GetDirectionList()->IsEnabled());
            EXPECT_FALSE(dialog->GetDlgItem(IDC_TRANSITION_IMAGE_ONE)->IsShown());
            // Not "Slide" or "Wipe": no direction; a double click runs the test at once.
            SelectItem(dialog->GetEffectList(), 3, true);
            EXPECT_FALSE(dialog->GetDirectionList()->IsEnabled());
            return true;
        },
        [&] {
            platform::Window* preview = dialog->GetPreviewPanel()->GetRoot();
            // Both conditions are needed: a transition still running, or an area still waiting to
            // be painted, would put a half-finished picture into the checksum.
            if (IsTransitionRunning(*preview) || dialog->GetPreviewPanel()->HasInvalid())
                return false;
            first = Checksum(dialog->GetPreviewPanel()->GetCanvas());
            // Raised ahead of the next step's screenshot, which reads the screen and would show
            // whatever window lies on top.
            dialog->Raise();
            Click(dialog->GetDlgItem(IDC_TRANSITION_TEST));
            return true;
        },
        [&] {
            platform::Window* preview = dialog->GetPreviewPanel()->GetRoot();
            if (IsTransitionRunning(*preview) || dialog->GetPreviewPanel()->HasInvalid())
                return false;
            // The second test brings in the other sample.
            second = Checksum(dialog->GetPreviewPanel()->GetCanvas());
            SaveScreenshot(dialog, "transition-dialog.png");
            // Effect 2 and direction 6 differ from the 1 and 3 the record began with, so finding
            // them after OK proves that they were written back. Random is ticked last because it
            // switches both lists off; their choices must be returned all the same.
            SelectItem(dialog->GetEffectList(), 2);
            SelectItem(dialog->GetDirectionList(), 6);
            ClickCheck(dialog->GetDlgItem(IDC_TRANSITION_RANDOM), true);
            EXPECT_FALSE(dialog->GetEffectList()->IsEnabled());
            EXPECT_FALSE(dialog->GetDirectionList()->IsEnabled());
            EXPECT_FALSE(dialog->GetDlgItem(IDC_TRANSITION_TEST)->IsEnabled());
            Click(dialog->GetDlgItem(IDOK));
            return true;
        },
    });
    EXPECT_TRUE(transition.Edit(nullptr));
    EXPECT_TRUE(author.Finished());
    // Equal sums would mean that the second run never changed the picture.
    EXPECT_NE(first, second);
    EXPECT_EQ(transition.m_bRandom, 1);
    EXPECT_EQ(transition.m_nEffect, 2);
    EXPECT_EQ(transition.m_nDirection, 6);
}

// Row 9 is selected and then cancelled; the record must still hold 5, and Edit must return false.
TEST(EffectDialogs, TransitionDialogCancelledKeepsTheRecord)
{
    DialogSession session;
    CTransition transition;
    transition.m_nEffect = 5;
    Author author({[&] {
        CTransitionDlg* dialog = FindShownDialog<CTransitionDlg>();
        if (!dialog)
            return false;
        SelectItem(dialog->GetEffectList(), 9);
        Click(dialog->GetDlgItem(IDCANCEL));
        return true;
    }});
    EXPECT_FALSE(transition.Edit(nullptr));
    EXPECT_EQ(transition.m_nEffect, 5);
}

TEST(EffectDialogs, EffectSheetEditsTimingAndDirectionsAndTestsThem)
{
    DialogSession session;
    // Only the two times are set. The 50 expected in the fly pixels box below is therefore a
    // default, not a value from this test.
    CObjectEffect effect;
    effect.m_nHiddenTime = 100;
    effect.m_nDisplayTime = 700;
    CSheetEffects* sheet = nullptr;
    bool shown = false;
    Author author({
        [&] { return (sheet = FindShownDialog<CSheetEffects>()) != nullptr; },
        [&] {
            EXPECT_EQ(sheet->GetPageCount(), 3);
            auto* hidden = dynamic_cast<wxTextCtrl*>(sheet->m_timing.GetDlgItem(IDC_EFFECT_HIDDEN_TIME));
            auto* pixels = dynamic_cast<wxTextCtrl*>(sheet->m_timing.GetDlgItem(IDC_EFFECT_FLY_PIXELS));
            EXPECT_NE(hidden, nullptr);
            EXPECT_NE(pixels, nullptr);
            // A missing box has already failed the expectations above; leaving the step here
            // avoids using the null pointer.
            if (!hidden || !pixels)
                return true;
            EXPECT_EQ(hidden->GetValue(), L"100");
            EXPECT_EQ(pixels->GetValue(), L"50");
            SaveScreenshot(sheet, "effect-sheet-timing.png");
            pixels->SetValue(L"120");
            // By the time the page has changed, the text typed on the first page must have reached
            // the settings that the pages share.
            sheet->SetActivePage(1);
            EXPECT_EQ(sheet->m_settings.flyPixels, 120);
            // The direction buttons have consecutive ids, so the first id plus 1 is the second
            // button, which must come back as direction 1.
            ClickRadio(sheet->m_direction.GetDlgItem(IDC_EFFECT_IN_FIRST + 1));
            SaveScreenshot(sheet, "effect-sheet-direction.png");
            sheet->SetActivePage(2);
            EXPECT_EQ(sheet->m_settings.inDirection, 1);
            Click(sheet->m_test.GetDlgItem(IDC_EFFECT_TEST));
            // The button stays off while the sample runs, and the last step relies on that to tell
            // when the run has ended.
            EXPECT_FALSE(sheet->m_test.GetDlgItem(IDC_EFFECT_TEST)->IsEnabled());
            return true;
        },
        [&] {
            // The sample comes in after its hidden time.
            EffectPreviewImage* image = sheet->m_test.m_model.GetImage();
            if (!image || !image->IsWindowVisible())
                return false;
            shown = true;
            sheet->Raise();
            // This pause and the one inside SaveScreenshot add up to 400 ms, during which the
            // sample has to stay up for the picture to show it.
            RunEventsUntil(nullptr, 100);
            SaveScreenshot(sheet, "effect-sheet-test.png");
            return true;
        },
        [&] {
            // Hidden again, freed, and Test on once more.
            if (!sheet->m_test.GetDlgItem(IDC_EFFECT_TEST)->IsEnabled())
                return false;
            // Once the run is over the image may be gone altogether or remain without a picture;
            // the test accepts both.
            EffectPreviewImage* image = sheet->m_test.m_model.GetImage();
            EXPECT_TRUE(!image || !image->HasPicture());
            Click(sheet->FindWindow(wxID_OK));
            return true;
        },
    });
    EXPECT_EQ(RunEffectSheet(effect, nullptr), IDOK);
    EXPECT_TRUE(author.Finished());
    EXPECT_TRUE(shown);
    EXPECT_EQ(effect.m_nFlyPixels, 120);
    EXPECT_EQ(effect.m_nInDirection, 1);
    // The two times were not touched in the sheet, so they must come through OK unchanged.
    EXPECT_EQ(effect.m_nHiddenTime, 100);
    EXPECT_EQ(effect.m_nDisplayTime, 700);
}

TEST(EffectDialogs, BackgroundDialogChoosesASolidColour)
{
    DialogSession session;
    // Three different channel values, so that red and blue swapped anywhere on the way would show
    // up as another colour.
    constexpr COLORREF kChosen = RGB(30, 160, 90);
    CBackgroundDlg* dialog = nullptr;
    bool sampled = false;
    Author author({
        [&] { return (dialog = FindShownDialog<CBackgroundDlg>()) != nullptr; },
        [&] {
            EXPECT_EQ(dialog->GetTitle(), L"Background");
            // The dialog opens on default data, which means gradient, the third colour button and
            // the second direction button.
            EXPECT_TRUE(static_cast<wxRadioButton*>(dialog->GetDlgItem(IDC_BACKGROUND_GRADIENT))->GetValue());
            EXPECT_TRUE(static_cast<wxRadioButton*>(dialog->GetDlgItem(IDC_BACKGROUND_RED + 2))->GetValue());
            EXPECT_TRUE(
                static_cast<wxRadioButton*>(dialog->GetDlgItem(IDC_BACKGROUND_TOP_TO_BOTTOM + 1))->GetValue());
            EXPECT_FALSE(dialog->GetDlgItem(IDC_BACKGROUND_BROWSE)->IsEnabled());
            EXPECT_FALSE(dialog->GetDlgItem(IDC_BACKGROUND_SELECT)->IsEnabled());
            EXPECT_FALSE(dialog->GetDlgItem(IDC_BACKGROUND_DELETE)->IsShown());
            SaveScreenshot(dialog, "background-dialog.png");

            // "Image" without a path: OK stays off, and the path cannot be typed.
            ClickRadio(dialog->GetDlgItem(IDC_BACKGROUND_IMAGE));
            EXPECT_FALSE(dialog->GetDlgItem(IDOK)->IsEnabled());
            EXPECT_FALSE(dialog->GetDlgItem(IDC_BACKGROUND_PATH)->IsEnabled());
            EXPECT_TRUE(dialog->GetDlgItem(IDC_BACKGROUND_BROWSE)->IsEnabled());

            ClickRadio(dialog->GetDlgItem(IDC_BACKGROUND_SOLID));
            // A solid colour needs no path, so OK comes back on as soon as the type changes.
            EXPECT_TRUE(dialog->GetDlgItem(IDOK)->IsEnabled());
            EXPECT_TRUE(dialog->GetDlgItem(IDC_BACKGROUND_SELECT)->IsEnabled());
            EXPECT_FALSE(dialog->GetDlgItem(IDC_BACKGROUND_RED)->IsEnabled());
            // "Select" cancelled changes nothing; then a colour is chosen.
            dialog->m_chooseColour = [](COLORREF) -> std::optional<COLORREF> { return std::nullopt; };
            Click(dialog->GetDlgItem(IDC_BACKGROUND_SELECT));
            EXPECT_EQ(dialog->GetModel().m_crSolid, RGB(200, 200, 200));
            dialog->m_chooseColour = [&](COLORREF initial) -> std::optional<COLORREF> {
                // The chooser is handed black to start from, although the model holds the grey
                // checked above.
                EXPECT_EQ(initial, RGB(0, 0, 0));
                return kChosen;
            };
            Click(dialog->GetDlgItem(IDC_BACKGROUND_SELECT));
            dialog->Update();
            return true;
        },
        [&] {
            // The sample shows the colour on the screen.
            wxWindow* sample = dialog->GetDlgItem(IDC_BACKGROUND_SAMPLE);
            const wxSize size = sample->GetSize();
            // The sample's position is relative to the dialog, so the sum is a point in the
            // dialog's client area. A 60 by 24 sample at (20, 30) gives (50, 42), well inside its
            // edge.
            const wxPoint middle = sample->GetPosition() + wxPoint(size.x / 2, size.y / 2);
            dialog->Update();
            // Returning false has the step tried again, which allows for a repaint that has not
            // reached the screen yet.
            if (ScreenPixel(dialog, middle) != kChosen)
                return false;
            sampled = true;
            SaveScreenshot(dialog, "background-dialog-solid.png");
            Click(dialog->GetDlgItem(IDOK));
            return true;
        },
    });
    BackgroundDialogData data;
    // The result 1 stands for OK; the choice comes back in the same data that was passed in.
    EXPECT_EQ(RunBackgroundDialog(data, nullptr), 1);
    EXPECT_TRUE(author.Finished());
    EXPECT_TRUE(sampled);
    EXPECT_EQ(data.mode, kBackgroundColourMode);
    EXPECT_TRUE(data.solid);
    EXPECT_EQ(data.colour, kChosen);
    EXPECT_TRUE(session.m_messages.Texts().empty());
}

// The sample course played with the image layer's backgrounds.
class PlayerSession {
public:
    PlayerSession() : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run")) { RegisterEffectsAndBackgrounds(); }
    ~PlayerSession()
    {
        // The order matters: the program shuts down first, the loop then gets 50 ms to finish
        // closing windows, and the backgrounds are unregistered last, when no page is left to draw
        // them. The flag and the mapping handle are global and would otherwise carry over into the
        // next test.
        theApp().ExitInstance();
        RunEventsUntil(nullptr, 50);
        theApp().m_bCommandLineCourse = 0;
        g_instanceMappingHandle.Close();
        UnregisterEffectsAndBackgrounds();
    }
    BOOL Start(const std::vector<std::string>& args)
    {
        // The main window is made by this factory, and Window's unchecked cast to MainFrameWindow
        // depends on it.
        return theApp().InitInstance(args, [] { return std::make_unique<MainFrameWindow>(); });
    }
    MainFrameWindow& Window() { return *static_cast<MainFrameWindow*>(theApp().GetMainWnd()); }
    wxFrame* Frame() { return Window().GetWxFrame(); }
    CKestrinView& View() { return Window().GetView(); }
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        // Without a current book the caption is empty, so a wait for a real caption just goes on.
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    bool WaitForCaption(const std::string& caption)
    {
        // The caption alone is not enough: a page must exist as well. Gives up after 15 seconds
        // and returns false.
        return RunEventsUntil([&] { return View().GetPage() != nullptr && Caption() == caption; }, 15000);
    }
    platform::WindowHostPanel* Panel()
    {
        // The view's panel sits in the frame's scrolled area.
        for (wxWindow* child : Frame()->GetChildren()) {
            // Looks at the frame's children and one level below them; a panel nested deeper is not
            // found and gives null.
            if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(child))
                return panel;
            for (wxWindow* inner : child->GetChildren())
                if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(inner))
                    return panel;
        }
        return nullptr;
    }

private:
    corvanta::testing::TemporaryRegistry m_registry;
    // Has to stay above m_runtime, whose initialiser calls MakeFolder on it; members are built in
    // the order of declaration.
    TemporaryFolder m_folder;
    ScopedEnvironment m_runtime;
    platform::ScopedMessageRecorder m_messages;
};

// Compares only the area both pictures share: an 800 by 600 canvas against a 780 by 600 shot
// checks 780 columns. A pixel counts once however many of its channels differ, and no shared area
// gives 0.
int PixelsDifferingFromCanvas(const wxImage& shot, platform::Canvas& canvas)
{
    int differing = 0;
    for (int y = 0; y < canvas.Height() && y < shot.GetHeight(); ++y)
        for (int x = 0; x < canvas.Width() && x < shot.GetWidth(); ++x) {
            const COLORREF c = canvas.GetPixel(x, y);
            differing += shot.GetRed(x, y) != GetRValue(c) || shot.GetGreen(x, y) != GetGValue(c) ||
                         shot.GetBlue(x, y) != GetBValue(c);
        }
    return differing;
}

TEST(EffectDialogs, SampleGradientPageIsOnTheScreen)
{
    const char* const kGradientCaption = "A gradient - More, chapter 2, page 1";
    constexpr int kMoreBook = 2;
    PlayerSession session;
    ASSERT_TRUE(session.Start({CORVANTA_SAMPLE_COURSE}));
    // The first page has to be up before the other book is looked up and the jump is made.
    ASSERT_TRUE(session.WaitForCaption("Welcome - Tour, chapter 1, page 1")) << session.Caption();
    CNavObjBase* more = session.View().FindBook(kMoreBook);
    ASSERT_NE(more, nullptr);
    // The jump is first noted and then posted; the page changes only while the wait below runs the
    // event loop.
    ASSERT_TRUE(session.View().SetPendingJump(0, more->GetPageGuid(1), kGradientCaption, kMoreBook, 1));
    session.View().PostPendingJump();
    ASSERT_TRUE(session.WaitForCaption(kGradientCaption)) << session.Caption();

    platform::WindowHostPanel* panel = session.Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return session.Frame()->IsShownOnScreen() && !panel->HasInvalid(); }));
    // Windows of gui tests running beside this one may cover the frame for a moment.
    wxImage shot;
    // Each try raises the frame, waits 100 ms and reads the screen afresh until not one pixel
    // differs, for 10 seconds at most. The last shot stays in the outer variable, so it can be
    // saved whether or not it matched.
    const bool onScreen = RunEventsUntil([&] {
        session.Frame()->Raise();
        RunEventsUntil(nullptr, 100);
        shot = ScreenArea(wxRect(panel->ClientToScreen(wxPoint(0, 0)), panel->GetClientSize()));
        return PixelsDifferingFromCanvas(shot, panel->GetCanvas()) == 0;
    }, 10000);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    const std::string file = std::string(CORVANTA_SCREENSHOT_DIR) + "/gradient-page.png";
    // Saved before the comparison is reported, so that the file named in the failure messages
    // exists.
    ASSERT_TRUE(shot.SaveFile(platform::WxFromDiskName(file), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(onScreen) << "the screen differs from the page the view drew; see " << file;
    // A cyan ramp from top to bottom: no red, green and blue alike, lighter at one end.
    const int x = shot.GetWidth() / 2;
    // Both rows lie two pixels in from the edge: a shot 600 high is read at rows 2, 300 and 597,
    // its last row being 599.
    const int top = 2, bottom = shot.GetHeight() - 3;
    for (int y : {top, shot.GetHeight() / 2, bottom}) {
        EXPECT_EQ(shot.GetRed(x, y), 0) << y << "; see " << file;
        EXPECT_EQ(shot.GetGreen(x, y), shot.GetBlue(x, y)) << y << "; see " << file;
    }
    // A flat cyan fill would pass the checks in the loop; only the difference between the ends
    // shows a ramp. Which end is lighter is left open.
    EXPECT_NE(shot.GetBlue(x, top), shot.GetBlue(x, bottom)) << "see " << file;
}

} // namespace
