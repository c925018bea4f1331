// The sample course's matching question as the learner answers it: every pair clicked with the
// pointer, two of them wrong, and the evaluated lines kept as a screenshot; and the score
// display's settings dialog, opened over a display's settings for its screenshot.
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/image/ImageObjects.h"
#include "objects/image/TrackingButton.h"
#include "objects/text/TextObjects.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "questions/MatchingQuestion.h"
#include "questions/QuestionObjects.h"
#include "questions/ui/QuestionsUi.h"
#include "questions/ui/ScoreDisplayConfigDlg.h"
#include "storage/InstanceChecker.h"

// Last: the X headers define names the others use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Runs the application inside the test process, clicks its windows with a simulated pointer, and
// checks the question's own state before saving the screen as a PNG. MatchingSession starts the
// program, jumps to a page and finds the windows to click. Between steps the tests pump the event
// loop, since painting, posted jumps and pointer events are handled there. The settings dialog's
// test needs no session and opens its dialog directly.
static ::testing::Environment* const g_wxMatching =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

constexpr int kQuestionBook = 8;
// Counted from zero, so page 8 is the one whose caption says "page 9".
constexpr int kMatchingPage = 8;
const char* const kMatchingCaption = "Matching - Questions, page 9";

// The screen as the display shows it now, read through a display connection of its own (the
// toolkit's screen context keeps showing the screen as it was at its first use).
bool SaveScreen(const std::string& name)
{
    // The handler list takes ownership of the new handler, and the check keeps a second screenshot
    // from adding another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    wxImage image(attributes.width, attributes.height);
    if (XImage* pixels = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long p = XGetPixel(pixels, x, y);
                // Takes red from bits 16 to 23, green from 8 to 15 and blue from the lowest eight:
                // 0x336699 becomes 0x33, 0x66, 0x99. This presumes a screen with that pixel
                // layout.
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name), wxBITMAP_TYPE_PNG);
}

// One run of the application, from registering the object types to taking them down again. Start
// must succeed before Window, Frame or View is used, as they dereference the main window
// unchecked.
class MatchingSession {
public:
    MatchingSession() : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run"))
    {
        RegisterImageObjects();
        RegisterTextObjects();
        InstallQuestionsUi();
    }
    ~MatchingSession()
    {
        // The application goes down first and the loop runs briefly to let pending work finish,
        // while the object types are still registered. They are then removed in the reverse of the
        // order they were added. The flag and the instance handle are process-wide, so they are
        // reset for the next test.
        theApp().ExitInstance();
        RunEventsUntil(nullptr, 50);
        theApp().m_bCommandLineCourse = 0;
        g_instanceMappingHandle.Close();
        UnregisterQuestionObjects();
        UnregisterTextObjects();
        UnregisterImageObjects();
    }
    BOOL Start(const std::vector<std::string>& args)
    {
        return theApp().InitInstance(args, [] { return std::make_unique<MainFrameWindow>(); });
    }
    MainFrameWindow& Window() { return *static_cast<MainFrameWindow*>(theApp().GetMainWnd()); }
    wxFrame* Frame() { return Window().GetWxFrame(); }
    CKestrinView& View() { return Window().GetView(); }
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    bool GoTo(int page, const std::string& caption)
    {
        CNavObjBase* book = View().FindBook(kQuestionBook);
        // False means that the book was not found, the jump was refused or the caption did not
        // appear within 15 seconds. The jump is posted, so the page changes later, from the event
        // loop.
        if (!book || !View().SetPendingJump(0, book->GetPageGuid(page), caption, kQuestionBook, 0))
            return false;
        View().PostPendingJump();
        return RunEventsUntil([&] { return View().GetPage() != nullptr && Caption() == caption; }, 15000);
    }
    platform::WindowHostPanel* Panel()
    {
        // Looks two levels deep, at the frame's children and at their children, and gives null
        // when neither has a panel.
        for (wxWindow* child : Frame()->GetChildren()) {
            if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(child))
                return panel;
            for (wxWindow* inner : child->GetChildren())
                if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(inner))
                    return panel;
        }
        return nullptr;
    }
    CMatchingQuestion* FindMatching()
    {
        CPage* page = View().GetPage() ? View().GetPage()->GetCoursePage() : nullptr;
        if (!page)
            return nullptr;
        for (const auto& host : page->m_hosts)
            if (auto* question = host ? dynamic_cast<CMatchingQuestion*>(host->GetHostedObject()) : nullptr)
                return question;
        return nullptr;
    }
    wxPoint ScreenCentre(platform::Window& window)
    {
        // The offset is relative to the panel, so an origin of (40, 100) with a 120 by 30 client
        // area gives (100, 115) there, which is then converted to screen coordinates.
        const POINT origin = window.OffsetInRoot();
        const RECT client = window.GetClientRect();
        return Panel()->ClientToScreen(wxPoint(origin.x + client.right / 2, origin.y + client.bottom / 2));
    }
    void Click(platform::Window& window)
    {
        wxUIActionSimulator user;
        user.MouseMove(ScreenCentre(window));
        // Lets the window see the pointer arrive before the button goes down; the longer wait
        // after the click lets its handlers run.
        RunEventsUntil(nullptr, 100);
        user.MouseClick();
        RunEventsUntil(nullptr, 150);
    }

private:
    // Order matters: m_runtime is initialised from m_folder, so the folder must be declared before
    // it. Members are destroyed after the destructor's body, so the registry and the folder are
    // still there while the application exits.
    corvanta::testing::TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    ScopedEnvironment m_runtime;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

TEST(MatchingPage, PairsClickedWithThePointerAreEvaluatedWithTheirLines)
{
    MatchingSession session;
    ASSERT_TRUE(session.Start({CORVANTA_SAMPLE_COURSE}));
    ASSERT_TRUE(RunEventsUntil([&] { return session.View().GetPage() != nullptr; }, 15000));
    ASSERT_TRUE(session.GoTo(kMatchingPage, kMatchingCaption)) << session.Caption();
    ASSERT_TRUE(RunEventsUntil([&] { return session.Frame()->IsShownOnScreen(); }));
    // The simulated pointer hits whatever window lies under it, so the frame has to be on top.
    session.Frame()->Raise();
    RunEventsUntil(nullptr, 300);

    CMatchingQuestion* matching = session.FindMatching();
    ASSERT_NE(matching, nullptr);
    ASSERT_EQ(matching->m_data.pairCount, 4);
    // France and Italy swap their capitals; Spain and Germany get their own.
    const int partners[4] = {1, 0, 2, 3};
    for (int item = 0; item < 4; ++item) {
        // Buttons are looked up by item and not by place, so the loop does not depend on the order
        // in which the question lays them out.
        session.Click(*matching->GetLeftButton(matching->FindLeftPosition(item)));
        EXPECT_EQ(matching->GetSelectedLeft(), matching->FindLeftPosition(item)) << item;
        session.Click(*matching->GetRightButton(matching->FindRightPosition(partners[item])));
        EXPECT_EQ(matching->GetPartner(item), partners[item]) << item;
    }
    // The fourth pair completes the question and it is evaluated without a further click. Two of
    // the four pairs are right, which gives 2 points, and the left button no longer takes input.
    EXPECT_EQ(matching->IsAllPaired(), 1);
    EXPECT_EQ(matching->GetResult().m_nEarnedPoints, 2);
    EXPECT_EQ(matching->GetLines().IsNeutral(), 0);
    EXPECT_FALSE(matching->GetLeftButton(0)->IsWindowEnabled());
    // Gives the evaluated lines time to be painted before the screen is read.
    RunEventsUntil(nullptr, 400);
    EXPECT_TRUE(SaveScreen("matching-evaluated.png"));
}

TEST(MatchingPage, TheScoreDisplaySettingsDialogShowsADisplaysSettings)
{
    ScoreDisplaySettings settings;
    settings.loginField[0] = 1;
    settings.title = 1;
    settings.pctCorect = 1;
    settings.testCountDown = 1;
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Score display");
    frame->Show();
    {
        CScoreDisplayConfigDlg dialog(frame);
        // The settings go in before the window is created, so that the controls start out showing
        // them.
        dialog.m_settings = settings;
        ASSERT_TRUE(dialog.CreateDialogWindow());
        dialog.Show();
        RunEventsUntil([&] { return dialog.IsShownOnScreen(); }, 5000);
        RunEventsUntil(nullptr, 300);
        auto checked = [&](int id) {
            // A control that is missing or of another class reads as unchecked.
            auto* box = dynamic_cast<wxCheckBox*>(dialog.GetDlgItem(id));
            return box && box->GetValue();
        };
        EXPECT_EQ(dialog.GetTitle(), L"Score Display Window Configuration");
        EXPECT_TRUE(checked(2103));
        EXPECT_FALSE(checked(2104));
        EXPECT_TRUE(checked(708));
        EXPECT_TRUE(checked(2120));
        EXPECT_TRUE(checked(2121));
        EXPECT_TRUE(checked(2264));
        EXPECT_TRUE(SaveScreen("score-display-config.png"));
        // Setting a check box from code raises no command event; UpdateData(TRUE) is what carries
        // the value into m_settings.
        dynamic_cast<wxCheckBox*>(dialog.GetDlgItem(2111))->SetValue(true);
        ASSERT_TRUE(dialog.UpdateData(TRUE));
        EXPECT_EQ(dialog.m_settings.filename, 1);
        dialog.Hide();
    }
    // The dialog is a child of the frame and has left its scope by now. Destroy may put off the
    // deletion, so the loop runs once more to carry it out.
    frame->Destroy();
    RunEventsUntil(nullptr, 50);
}
