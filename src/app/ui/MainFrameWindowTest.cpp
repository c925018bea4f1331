// The wx frame over the frame's logic.
#include "app/ui/MainFrameWindow.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>

#include <gtest/gtest.h>

#include <functional>

#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "course/PageTestSupport.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/ModalInput.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"

// The initialiser registers the wx environment while the program's statics are being built, before
// any test runs. Google Test takes ownership of the pointer and deletes it, so nothing here may
// free it.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

namespace {

// Members are built in this order and destroyed in reverse, so the temporary registry and the
// message recorder stand before the frame is made and stay until it has gone. Keep m_frame last.
class MainFrameWindowTest : public ::testing::Test {
protected:
    // Player mode is a flag of the one application object, shared by all the tests in the run, so
    // it is saved here and put back in TearDown even when a test has set it to 1.
    void SetUp() override { m_savedPlayerMode = theApp().m_bCommandLineCourse; }
    void TearDown() override { theApp().m_bCommandLineCourse = m_savedPlayerMode; }

    // Relies on the window that hosts the view being the frame's first child. A child window
    // created before it would make the geometry and scrolling tests measure the wrong window.
    wxWindow* ViewPanel() { return m_frame.GetWxFrame()->GetChildren().GetFirst()->GetData(); }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    int m_savedPlayerMode = 0;
    MainFrameWindow m_frame;
};

} // namespace

TEST_F(MainFrameWindowTest, MenuBarCarriesFileViewAndHelp)
{
    wxMenuBar* bar = m_frame.GetWxFrame()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), L"&File");
    // The count includes the disabled "Recent File" placeholder that stands at position 5 until
    // there are recent files to list.
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 8u);
    EXPECT_EQ(bar->GetMenuLabel(1), L"&View");
    EXPECT_EQ(bar->GetMenuLabel(2), L"&Help");
    m_frame.RemoveMenu();
    EXPECT_EQ(m_frame.GetWxFrame()->GetMenuBar(), nullptr);
}

TEST_F(MainFrameWindowTest, MaximisedPlayerWindowInsetsTheViewByTheMargins)
{
    theApp().m_bCommandLineCourse = 1;
    m_frame.GetWxFrame()->SetClientSize(640, 480);
    // The maximised state is handed straight to the frame's logic, so the result does not depend
    // on a window manager really maximising the window.
    m_frame.OnSize(SIZE_MAXIMIZED, 640, 480);
    const RECT border = m_frame.GetBorderSpace();
    // Without a margin above zero the comparisons below would also hold for a view that is not
    // inset at all.
    ASSERT_GT(border.bottom, 0);
    const wxRect view = ViewPanel()->GetRect();
    const wxSize client = m_frame.GetWxFrame()->GetClientSize();
    EXPECT_EQ(view.GetLeft(), border.left);
    EXPECT_EQ(view.GetTop(), border.top);
    EXPECT_EQ(view.GetWidth(), client.GetWidth() - border.left - border.right);
    EXPECT_EQ(view.GetHeight(), client.GetHeight() - border.top - border.bottom);
    // Same size, other state: once restored, the view must cover the whole client area again,
    // starting at 0,0.
    m_frame.OnSize(SIZE_RESTORED, 640, 480);
    EXPECT_EQ(ViewPanel()->GetRect(), wxRect(wxPoint(0, 0), client));
}

TEST_F(MainFrameWindowTest, PageFrameLimitsTheMaximumSize)
{
    theApp().m_bCommandLineCourse = 1;
    // Player mode and this course setting are both in place before SetPageFrame is called, since
    // the limit is worked out during that call.
    m_frame.GetView().GetCourseSettings()->m_bDisplayLarger = 1;
    m_frame.SetPageFrame(800, 600, TRUE);
    EXPECT_EQ(m_frame.GetWxFrame()->GetMaxSize(), wxSize(800, 600));
    m_frame.SetPageFrame(800, 600, FALSE);
    // wxDefaultSize is -1 by -1, which wx reads as no limit, so passing FALSE has to lift the
    // earlier 800 by 600 rather than leave it standing.
    EXPECT_EQ(m_frame.GetWxFrame()->GetMaxSize(), wxDefaultSize);
}

TEST_F(MainFrameWindowTest, FullScreenCommandTogglesTheWindow)
{
    m_frame.GetWxFrame()->Show();
    // The way in goes through the command router, as a menu choice would, while the way out below
    // is a direct call on the frame. Both must reach the wx window.
    ASSERT_TRUE(m_frame.GetRouter().Route(ID_VIEW_FULLSCREEN, false));
    EXPECT_TRUE(m_frame.GetWxFrame()->IsFullScreen());
    m_frame.EndFullScreen();
    EXPECT_FALSE(m_frame.GetWxFrame()->IsFullScreen());
}

TEST_F(MainFrameWindowTest, RecentFilesReplaceThePlaceholderWhenTheMenuOpens)
{
    wxMenu* file = m_frame.GetWxFrame()->GetMenuBar()->GetMenu(0);
    // The menu is refilled in the handler of the opening event, so a changed list shows up only
    // after this event has been sent. The event carries the File menu itself.
    auto open = [&] {
        wxMenuEvent event(wxEVT_MENU_OPEN, 0, file);
        m_frame.GetWxFrame()->ProcessWindowEvent(event);
    };
    m_frame.GetDocument().m_recentFiles = {"/a/one.aqc", "/b/two.aqc"};
    open();
    // Eight items less the placeholder plus two files makes nine. The files take over from
    // position 5, numbered from 1 with the digit as the mnemonic.
    EXPECT_EQ(file->GetMenuItemCount(), 9u);
    EXPECT_EQ(file->FindItemByPosition(5)->GetItemLabel(), L"&1 /a/one.aqc");
    EXPECT_EQ(file->FindItemByPosition(6)->GetItemLabel(), L"&2 /b/two.aqc");
    // An emptied list must take out both file items and bring the placeholder back, disabled, at
    // its old position.
    m_frame.GetDocument().m_recentFiles.clear();
    open();
    EXPECT_EQ(file->GetMenuItemCount(), 8u);
    EXPECT_EQ(file->FindItemByPosition(5)->GetItemLabel(), L"Recent File");
    EXPECT_FALSE(file->FindItemByPosition(5)->IsEnabled());
}

// The title bar shows the letters of the course file's name, those the program's own texts
// cannot hold too, with the course's own title beside it.
TEST_F(MainFrameWindowTest, TitleBarShowsTheLettersOfTheCourseFileName)
{
    corvanta::testing::TemporaryFolder folder;
    // Both names go through the same frame in turn, so the second pass also shows that a new
    // document replaces the title of the one before. The names are written as UTF-8 bytes, and
    // WxFromUtf8 makes the expected text from the same bytes.
    for (const char* name : {"\xD0\xA2\xD1\x83\xD1\x80", "Caf\xC3\xA9"}) { // Тур, Café
        SCOPED_TRACE(name);
        const std::string path = folder / (std::string(name) + ".aqc");
        CoursePlan plan;
        plan.title = "Safety";
        plan.books.push_back({"A.NAV", 1, "A", {{"Welcome"}}});
        ASSERT_TRUE(WriteCourseFile(path, plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(path));
        // The title is read after the message loop has been advanced, not straight after the file
        // is opened.
        platform::MessageLoop::Current().Advance(333);
        EXPECT_EQ(m_frame.GetWxFrame()->GetTitle(), platform::WxFromUtf8(std::string(name) + " - Safety"));
    }
}

TEST_F(MainFrameWindowTest, ViewDeletesMenuItemsOnlyWhileTheMenuStands)
{
    CKestrinView& view = m_frame.GetView();
    // The frame gives the view this callback. It answers whether an item was really deleted, so a
    // command that the menu lacks gives false and changes nothing.
    ASSERT_TRUE(view.m_deleteMainMenuItem);
    EXPECT_FALSE(view.m_deleteMainMenuItem(ID_BACKGROUND_IMAGE)); // not in this menu
    EXPECT_TRUE(view.m_deleteMainMenuItem(ID_VIEW_TOOLBARS));
    EXPECT_EQ(m_frame.GetWxFrame()->GetMenuBar()->GetMenu(1)->GetMenuItemCount(), 1u);
    // The logic's own flag is cleared along with the wx menu bar. The callback stays set in the
    // view after that, so it must answer false instead of reaching for a menu that is gone.
    m_frame.m_bHasMenu = false;
    m_frame.RemoveMenu();
    EXPECT_FALSE(view.m_deleteMainMenuItem(ID_VIEW_STATUS_BAR));
}

namespace {

// What the frame paints over a client area of red.
wxImage PaintedMargins(const MainFrameWindow& frame, wxSize size)
{
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    memory.SetBackground(*wxRED_BRUSH);
    memory.Clear();
    frame.PaintMargins(memory);
    // The bitmap is taken out of the device context before it is read, because wx does not allow
    // for every platform that a bitmap still selected into a context can be converted.
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// Colours are compared as text, so a failed check prints both of them in readable form.
wxString PixelText(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).GetAsString();
}

} // namespace

// The screen is not read here: wx keeps the first picture it takes of the screen for the whole
// run, and the player's screenshot comes later.
TEST_F(MainFrameWindowTest, MarginBandsArePaintedButtonFaceThenBlackInFullScreen)
{
    theApp().m_bCommandLineCourse = 1;
    wxFrame* frame = m_frame.GetWxFrame();
    frame->SetClientSize(640, 480);
    m_frame.OnSize(SIZE_MAXIMIZED, 640, 480);
    // A left margin of 3 makes columns 0 to 2 the band and column 3 the first one of the view. The
    // points below rest on these numbers.
    ASSERT_EQ(m_frame.GetBorderSpace().left, 3);
    const wxSize client = frame->GetClientSize();
    const wxString face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).GetAsString();
    const wxImage painted = PaintedMargins(m_frame, client);
    const int midX = client.x / 2, midY = client.y / 2;
    // The points lie on the middle lines, away from the corners where two bands meet: both edges
    // of the left band, then the outermost pixel at the right, top and bottom.
    const wxPoint bandPoints[] = {{0, midY}, {2, midY}, {client.x - 1, midY}, {midX, 0}, {midX, client.y - 1}};
    for (const wxPoint& point : bandPoints)
        EXPECT_EQ(PixelText(painted, point.x, point.y), face) << point.x << "," << point.y;
    EXPECT_EQ(PixelText(painted, 3, midY), wxRED->GetAsString()); // the view's place

    m_frame.OnFullScreen();
    // The size message is sent again so that the margins are worked out for full screen. The
    // picture is then made at the client size of that moment, which may differ from the earlier
    // one.
    m_frame.OnSize(SIZE_MAXIMIZED, client.x, client.y);
    EXPECT_EQ(PixelText(PaintedMargins(m_frame, frame->GetClientSize()), 0, midY), wxBLACK->GetAsString());
    m_frame.EndFullScreen();
}

namespace {

// The first book's course record: started at the login, reported when the course closes.
struct CourseRecord : BookScoreTracker {
    void SetLogin(const std::vector<std::string>&, const std::vector<std::string>&, const std::string&,
                  const std::string&) override
    {
    }
    void SetScoringMethod(int) override {}
    void StartTest() override { startTime = 1; }
    int IsStarted() const override { return startTime != 0; }
    int64_t GetStartTime() const override { return startTime; }
    int64_t GetTimeLimit() const override { return 0; }
    void ReportScores(const CReportOptions&) override { ++reports; }

    int64_t startTime = 0;
    int reports = 0;
};

} // namespace

TEST(MainFrameWindowClosing, ClosingTheWindowSendsTheCourseReport)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    corvanta::testing::TemporaryFolder folder;
    CourseRecord record;
    ViewServices services;
    // The same record is handed out for whatever book asks, so the start and the report are
    // counted in one place.
    services.scoreTracker = [&record](CNavObjBase&) -> BookScoreTracker* { return &record; };
    // Answers the login with IDOK at once and leaves the name lists as they are, so no dialog
    // waits for input.
    services.courseLogin = [](CPmtFile*, const std::string&, int, std::vector<std::string>&,
                              std::vector<std::string>&) {
        return IDOK;
    };
    // The services are shared by all views, and the new ones hold a reference to the local record.
    // The previous set is kept and put back at the end, before that record goes out of scope.
    ViewServices previous = SetViewServices(std::move(services));
    CoursePlan plan;
    plan.trackCourse = 1;
    plan.books.push_back({"MAIN.NAV", 1, "Main", {{"Only"}}});
    const std::string path = folder / "tracked.aqc";
    ASSERT_TRUE(WriteCourseFile(path, plan));
    {
        // The inner block destroys the frame while the record and the services still stand. The
        // count is checked before and after it, so a second report sent from the destructor would
        // show as 2.
        MainFrameWindow frame;
        ASSERT_TRUE(frame.OpenDocumentFile(path));
        ASSERT_EQ(record.startTime, 1);
        frame.CloseFrame();
        EXPECT_EQ(record.reports, 1);
    }
    EXPECT_EQ(record.reports, 1);
    SetViewServices(std::move(previous));
}

// Closing the window from its title bar while the size indicator places a picture: the page and
// the picture stay until the picture is placed, and the window closes after.
TEST_F(MainFrameWindowTest, AWindowClosedWhileAPictureIsPlacedClosesAfter)
{
    corvanta::testing::TemporaryFolder folder;
    CoursePlan plan;
    plan.books.push_back({"MAIN.NAV", 1, "Main", {{"One"}, {"Two"}}});
    const std::string path = folder / "placing.aqc";
    ASSERT_TRUE(WriteCourseFile(path, plan));
    ASSERT_TRUE(m_frame.OpenDocumentFile(path));
    CKestrinView& view = m_frame.GetView();
    view.OnGoFirst();
    CPage* page = view.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    corvanta::testing::TestKinds kinds({"IMAGE"});
    int waits = 0;
    bool viewStayed = false;
    // The waiter is called while InsertImage waits for the mouse. Its first call closes the
    // window, notes whether view and page are still there, then posts a press and a release at
    // 40,30 to finish the placing. Later calls return false, as there is no more input to give.
    platform::ModalInputWaiter previous = platform::SetModalInputWaiter([&] {
        if (waits++ > 0)
            return false;
        m_frame.GetWxFrame()->Close();
        viewStayed = view.IsWindow() && view.GetCurrentPage() == page;
        platform::PostModalMouse(&view, WM_LBUTTONDOWN, POINT{40, 30}, MK_LBUTTON);
        platform::PostModalMouse(&view, WM_LBUTTONUP, POINT{40, 30});
        return true;
    });
    CPageObject* image = page->InsertImage(1, folder / "picture.bmp", 1, 2);
    // The waiter holds references to locals of this test, so the previous one is put back as soon
    // as the placing is over.
    platform::SetModalInputWaiter(std::move(previous));
    EXPECT_TRUE(viewStayed) << "the close waits for the placing";
    ASSERT_NE(image, nullptr);
    EXPECT_NE(m_frame.GetWxFrame(), nullptr);

    // The close was put off, not dropped: the wx frame is still there after InsertImage returns,
    // and pumping the loop carries the close out.
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(m_frame.GetWxFrame(), nullptr) << "the close comes once the picture is placed";
}

// The close box pressed twice before the toolkit deletes the window: the second close finds the
// window already closed and does nothing more.
TEST_F(MainFrameWindowTest, AWindowClosedTwiceClosesOnce)
{
    corvanta::testing::TemporaryFolder folder;
    CoursePlan plan;
    plan.books.push_back({"MAIN.NAV", 1, "Main", {{"One"}}});
    const std::string path = folder / "twice.aqc";
    ASSERT_TRUE(WriteCourseFile(path, plan));
    ASSERT_TRUE(m_frame.OpenDocumentFile(path));
    // The plain pointer is kept because the owner's own goes null at the first close. The wx
    // object itself lives on until idle time, so calling it a second time is still valid.
    wxFrame* window = m_frame.GetWxFrame();
    ASSERT_NE(window, nullptr);
    window->Close();
    ASSERT_EQ(m_frame.GetWxFrame(), nullptr);
    EXPECT_FALSE(window->IsShown()) << "the closed window leaves the screen at once";
    window->Close();
    EXPECT_EQ(m_frame.GetWxFrame(), nullptr);
    // Idle processing is where wx deletes closed top-level windows, so the deletion happens here
    // and not in some later test.
    wxTheApp->ProcessIdle();
}

namespace {

struct PageRoad {
    const char* name;
    std::function<void(CKestrinView&)> take;
    const char* caption;
};

// Gives an empty text when no book is current, which matches none of the captions expected below.
std::string CurrentCaption(CKestrinView& view)
{
    CNavObjBase* book = view.m_books.m_pCurrentBook;
    return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
}

} // namespace

// A window smaller than the page: the learner scrolls down and to the right, turns the page by
// any road, and sees the new page from its top left.
TEST_F(MainFrameWindowTest, EveryPageTurnShowsTheNewPageFromItsTopLeft)
{
    corvanta::testing::TemporaryFolder folder;
    CoursePlan plan;
    plan.books.push_back({"MAIN.NAV", 1, "Main", {{"One"}, {"Two"}, {"Three"}}});
    plan.books.push_back({"MORE.NAV", 2, "More", {{"Four"}}});
    const std::string path = folder / "large.aqc";
    ASSERT_TRUE(WriteCourseFile(path, plan));
    wxFrame* frame = m_frame.GetWxFrame();
    // The window is made smaller than the page before the course is opened. Without scroll bars
    // the view could not leave 0,0 and the test would prove nothing.
    frame->SetClientSize(400, 300);
    m_frame.OnSize(SIZE_RESTORED, 400, 300);
    frame->Show();
    ASSERT_TRUE(m_frame.OpenDocumentFile(path));
    CKestrinView& view = m_frame.GetView();
    ASSERT_TRUE(view.HasScrollBars());
    view.OnGoFirst();
    ASSERT_EQ(CurrentCaption(view), "One");
    auto* scroller = dynamic_cast<wxScrolledWindow*>(ViewPanel());
    ASSERT_NE(scroller, nullptr);

    // The order matters, since each road starts on the page where the one before ended: One, Two,
    // Three, Four, Three, One, Four, One, Two. The jump to Four also leaves the return that the
    // next road takes back to One.
    const std::vector<PageRoad> roads = {
        {"Next", [](CKestrinView& v) { v.OnGoNext(); }, "Two"},
        {"Last", [](CKestrinView& v) { v.OnGoLast(); }, "Three"},
        {"Next into the next book", [](CKestrinView& v) { v.OnGoNext(); }, "Four"},
        {"Previous into the book before", [](CKestrinView& v) { v.OnGoPrevious(); }, "Three"},
        {"First", [](CKestrinView& v) { v.OnGoFirst(); }, "One"},
        {"jump with return",
         [](CKestrinView& v) {
             CNavObjBase* more = v.m_books.FindBookById(2);
             ASSERT_TRUE(v.SetPendingJump(1, more->GetPageGuid(0), "Four", 2, 1));
             v.DoPendingJump();
         },
         "Four"},
        {"return through the stack",
         [](CKestrinView& v) {
             // The return is a jump posted to the view; it is run here rather than waited for.
             v.OnGoNext();
             v.DoPendingJump();
         },
         "One"},
        {"contents",
         [](CKestrinView& v) {
             // The bar's first selection is the one it makes when it is filled.
             v.OnTocSelect(v.m_books.FindBookById(1), 1, 1);
             v.OnTocSelect(v.m_books.FindBookById(1), 1, 1);
         },
         "Two"},
    };
    for (const PageRoad& road : roads) {
        SCOPED_TRACE(road.name);
        // The scroll is relative. It lands on exactly 30,50 because the previous road left the
        // view at 0,0, so a road that failed to reset it would upset this check as well.
        view.m_scrollBy(30, 50, FALSE);
        ASSERT_EQ(scroller->GetViewStart(), wxPoint(30, 50));
        road.take(view);
        EXPECT_EQ(CurrentCaption(view), road.caption);
        EXPECT_EQ(scroller->GetViewStart(), wxPoint(0, 0));
    }
    frame->Hide();
}
