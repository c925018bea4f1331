// The sample course's button page as the learner sees it: the player shows the buttons, a click
// on Next turns the page, and back there the key N does the same.
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "course/Page.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/ImageObjects.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/InstanceChecker.h"

// The initializer runs before main, which is early enough for the environment to be set up ahead
// of the first test. Google Test takes ownership of the object and deletes it.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::ClientScreenshot;
using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// The captions tell the test which page is showing: a click or key has worked once the caption
// changes from one to the other.
const char* const kButtonsCaption = "Buttons - Buttons, chapter 1, page 1";
const char* const kTurnedCaption = "Turned by a button - Buttons, chapter 1, page 2";
constexpr int kButtonBook = 7;

// Holds one run of the player from registration to shutdown. The destructor does the clean-up, so
// it also happens when an ASSERT leaves the test early.
class PlayerSession {
public:
    // m_runtime is built from a folder inside m_folder, so m_folder has to stay declared before
    // it: members are initialized in the order of their declaration, whatever this list says.
    PlayerSession() : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run"))
    {
        RegisterImageObjects();
        RegisterButtonObjects();
    }
    ~PlayerSession()
    {
        // The application goes first and gets 50 ms of events to finish its closing, while the
        // object types are still registered. The command line flag and the instance mapping are
        // global and would otherwise carry over into a later start in the same process.
        theApp().ExitInstance();
        RunEventsUntil(nullptr, 50);
        theApp().m_bCommandLineCourse = 0;
        g_instanceMappingHandle.Close();
        UnregisterButtonObjects();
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
        // Empty while no book is open, so it can be polled from the moment the program starts.
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    bool WaitForCaption(const std::string& caption)
    {
        // The caption comes from the book and not from the page, so the wait also asks for a page
        // to exist. It gives up after 15 seconds and returns false.
        return RunEventsUntil([&] { return View().GetPage() != nullptr && Caption() == caption; }, 15000);
    }
    CPage* Page() { return View().GetPage() ? View().GetPage()->GetCoursePage() : nullptr; }
    CFunctionButton* ButtonCaptioned(const std::string& caption)
    {
        // The first button with the caption decides: if it is of another class the cast gives
        // null, the same answer as for no page or no match.
        if (CPage* page = Page())
            for (auto& object : page->m_buttons)
                if (object->GetCaption() == caption)
                    return dynamic_cast<CFunctionButton*>(object.get());
        return nullptr;
    }
    platform::WindowHostPanel* Panel()
    {
        // Searches the frame's children and their children, no deeper, and returns the first panel
        // met.
        for (wxWindow* child : Frame()->GetChildren()) {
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
    TemporaryFolder m_folder;
    ScopedEnvironment m_runtime;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

TEST(ButtonPage, NextTurnsThePageByClickAndByItsHotKey)
{
    PlayerSession session;
    ASSERT_TRUE(session.Start({CORVANTA_SAMPLE_COURSE}));
    ASSERT_TRUE(session.WaitForCaption("Welcome - Tour, chapter 1, page 1")) << session.Caption();
    CNavObjBase* book = session.View().FindBook(kButtonBook);
    ASSERT_NE(book, nullptr);
    // The jump is first recorded and then posted, and the page turns while events run, hence the
    // wait after it. The target is given by the GUID of the book's page at index 0.
    ASSERT_TRUE(session.View().SetPendingJump(0, book->GetPageGuid(0), kButtonsCaption, kButtonBook, 0));
    session.View().PostPendingJump();
    ASSERT_TRUE(session.WaitForCaption(kButtonsCaption)) << session.Caption();
    ASSERT_NE(session.Page(), nullptr);
    EXPECT_EQ(session.Page()->m_buttons.size(), 9u);

    platform::WindowHostPanel* panel = session.Panel();
    ASSERT_NE(panel, nullptr);
    // Both the picture and the click need a window that is on screen with nothing left to paint.
    ASSERT_TRUE(RunEventsUntil([&] { return session.Frame()->IsShownOnScreen() && !panel->HasInvalid(); }));
    // The page as the learner sees it, kept for a look.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    // Raising is a request to the window system, so events run for 300 ms before the picture is
    // taken.
    session.Frame()->Raise();
    RunEventsUntil(nullptr, 300);
    const std::string file = std::string(CORVANTA_SCREENSHOT_DIR) + "/button-page.png";
    EXPECT_TRUE(ClientScreenshot(panel).SaveFile(platform::WxFromDiskName(file), wxBITMAP_TYPE_PNG));

    // The stored caption keeps its ampersand and is compared with it. The button belongs to the
    // page, so the pointer is not used once the page has turned.
    CFunctionButton* next = session.ButtonCaptioned("&Next");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsWindowVisible());
    const RECT r = next->GetWindowRectInParent();
    // The simulator wants screen coordinates, but the rectangle is relative to the parent. A
    // button from x 40 to 200 is hit at 120, which the panel then converts.
    const wxPoint middle = panel->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    wxUIActionSimulator user;
    user.MouseMove(middle);
    // Lets the program handle the pointer's arrival before the button press follows.
    RunEventsUntil(nullptr, 100);
    user.MouseClick();
    ASSERT_TRUE(session.WaitForCaption(kTurnedCaption)) << session.Caption();

    // Back with the Previous button's key, then on with the key N.
    session.Frame()->Raise();
    // Keys go to the window with the focus, so the panel needs it before the first one is sent.
    panel->SetFocus();
    RunEventsUntil(nullptr, 100);
    user.Char('p');
    ASSERT_TRUE(session.WaitForCaption(kButtonsCaption)) << session.Caption();
    RunEventsUntil(nullptr, 100);
    user.Char('n');
    EXPECT_TRUE(session.WaitForCaption(kTurnedCaption)) << session.Caption();
}
