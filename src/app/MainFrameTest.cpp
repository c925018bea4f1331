/*
 * Checks the main frame's sizing, margins, full-screen mode, navigation, timer, menus, recent
 * files, title and palette handling, plus the signed integer reader. A frame subclass replaces
 * screen metrics, work area and painting with values and counters that a test sets and reads, so
 * the expected rectangles are exact numbers. The fixture builds a new frame for each test,
 * together with a temporary registry and a message recorder. Player mode lives in the application
 * object, outside the fixture, so a scope object saves and restores it. Tests drive the frame
 * through its handlers or its command router, then compare its state and the recorded calls.
 */
#include "app/MainFrame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/CourseWriting.h"
#include "app/HelpFile.h"
#include "app/KestrinApp.h"
#include "platform/Launcher.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/TraceSocket.h"

namespace {

// A frame whose window operations are recorded; player mode and the active view as the test
// sets them.
class TestFrame : public CMainFrame {
public:
    // Reports no view on demand but leaves the real one in place, so one test can drive the same
    // frame with and without an active view.
    CKestrinView* GetActiveView() override
    {
        return m_bNoView ? nullptr : CMainFrame::GetActiveView();
    }
    // Puts the window somewhere without counting it as the frame's doing.
    void Place(const WINDOWPLACEMENT& placement) { CMainFrame::SetWindowPlacement(placement); }

    // Tests that leave this alone take their expected numbers from its defaults, such as a
    // 19-pixel caption and a 1280 by 1005 full-screen client. Changing a default shifts those
    // numbers.
    FrameMetrics m_metrics;
    RECT m_workArea{0, 0, 1280, 994};
    bool m_bWorkArea = true;
    bool m_bNoView = false;
    int m_nLayouts = 0;
    int m_nPaints = 0;
    int m_nHookRuns = 0;
    std::vector<WINDOWPLACEMENT> m_placements;
    std::vector<BOOL> m_sizingBorders;
    std::function<void()> m_onHook;

protected:
    FrameMetrics GetFrameMetrics() const override { return m_metrics; }
    // The rectangle is filled in even when the result is FALSE, so a test can tell whether the
    // frame honours the result or just uses the rectangle.
    BOOL GetWorkArea(RECT& area) const override
    {
        area = m_workArea;
        return m_bWorkArea ? TRUE : FALSE;
    }
    COLORREF GetButtonFaceColor() const override { return RGB(212, 208, 200); }
    // Records the placement, then passes it on so that the base class keeps its own state current.
    // Place() names the base version and so bypasses this record; the list therefore holds just
    // the placements the frame itself asked for.
    void SetWindowPlacement(const WINDOWPLACEMENT& placement) override
    {
        m_placements.push_back(placement);
        CMainFrame::SetWindowPlacement(placement);
    }
    // This override and the two after it do not call the base class: they only record, so a test
    // can count requests without any real border change, layout or painting.
    void SetSizingBorder(BOOL sizing) override { m_sizingBorders.push_back(sizing); }
    void RecalcLayout() override { ++m_nLayouts; }
    void OnNcPaint() override { ++m_nPaints; }
    void RunPeriodicHook() override
    {
        // Counted before the callback runs, so a nested run started from the callback would show
        // up as a second count.
        ++m_nHookRuns;
        if (m_onHook)
            m_onHook();
    }
};

// Player mode lasts for the test only.
class PlayerModeScope {
public:
    // The initialiser list reads the old value before the body overwrites it. Declared inside a
    // loop, the scope ends with each pass, so every case starts from the value that was there
    // before.
    explicit PlayerModeScope(int on) : m_saved(theApp().m_bCommandLineCourse)
    {
        theApp().m_bCommandLineCourse = on;
    }
    ~PlayerModeScope() { theApp().m_bCommandLineCourse = m_saved; }

private:
    int m_saved;
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetDisplayMatchesCourse(int on) { m_frame.GetView().GetCourseSettings()->m_bDisplayLarger = on; }

    // Members are built in this order and destroyed in reverse, so the registry and the message
    // recorder are in place before the frame is constructed and remain until it is gone.
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TestFrame m_frame;
};

// Compares all four edges exactly, so a rectangle of the right size in the wrong place does not
// match. A failed check reports only false, which is why the table-driven tests add a case name.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_F(MainFrameTest, PageFrameSizeIsClampedToTheLargestPage)
{
    struct Case {
        int width, height;
        int expectedWidth, expectedHeight;
    };
    // The first case exceeds both limits and comes back as 1282 by 1037. The last one asks for
    // exactly that size, showing that the limit itself is allowed.
    const Case cases[] = {{1300, 1100, 1282, 1037}, {800, 600, 800, 600}, {1282, 1037, 1282, 1037}};
    for (const Case& c : cases) {
        m_frame.SetPageFrame(c.width, c.height, TRUE);
        EXPECT_EQ(m_frame.GetPageFrameSize().cx, c.expectedWidth) << c.width;
        EXPECT_EQ(m_frame.GetPageFrameSize().cy, c.expectedHeight) << c.height;
        EXPECT_TRUE(m_frame.IsPageFrame());
    }
    m_frame.SetPageFrame(640, 480, FALSE);
    EXPECT_FALSE(m_frame.IsPageFrame());
}

TEST_F(MainFrameTest, MarginsFollowTheWindowStateAndTheMode)
{
    struct Case {
        const char* name;
        int playerMode;
        int displayMatches;
        int frameWidth, captionHeight;
        RECT expected;
    };
    // The expected margins are in the order left, top, right, bottom. With the same metrics,
    // authoring mode keeps only the left and right ones, and a display that matches the course
    // removes all four even in player mode.
    const Case cases[] = {
        {"player, classic metrics", 1, 0, 4, 19, {3, 3, 3, 3}},
        {"player, thick frame and tall caption", 1, 0, 8, 24, {0, 0, 0, 3}},
        {"authoring", 0, 0, 4, 19, {3, 0, 3, 0}},
        {"display matches the course", 1, 1, 4, 19, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlayerModeScope player(c.playerMode);
        SetDisplayMatchesCourse(c.displayMatches);
        m_frame.m_metrics.frameWidth = c.frameWidth;
        m_frame.m_metrics.captionHeight = c.captionHeight;
        m_frame.OnSize(SIZE_MAXIMIZED, 1280, 1000);
        EXPECT_TRUE(SameRect(m_frame.GetBorderSpace(), c.expected)) << c.name;
    }
}

TEST_F(MainFrameTest, RestoringClearsTheMarginsAndRepaints)
{
    PlayerModeScope player(1);
    m_frame.OnSize(SIZE_MAXIMIZED, 1280, 1000);
    ASSERT_TRUE(SameRect(m_frame.GetBorderSpace(), RECT{3, 3, 3, 3}));
    // The first OnSize may already have painted, so the count is taken here and the test checks
    // for one more paint rather than for a fixed total.
    const int paints = m_frame.m_nPaints;
    m_frame.OnSize(SIZE_RESTORED, 800, 600);
    EXPECT_TRUE(SameRect(m_frame.GetBorderSpace(), RECT{0, 0, 0, 0}));
    EXPECT_EQ(m_frame.m_nPaints, paints + 1);
    EXPECT_TRUE(m_frame.GetMarginBands(RECT{0, 0, 800, 600}).empty());
}

TEST_F(MainFrameTest, MaximisedWithoutViewKeepsMarginsButLaysOut)
{
    PlayerModeScope player(1);
    m_frame.OnSize(SIZE_MAXIMIZED, 1280, 1000);
    // The margins were set to 3 while there was a view. Maximising again without one must leave
    // them as they are, yet still ask for one more layout.
    m_frame.m_bNoView = true;
    const int layouts = m_frame.m_nLayouts;
    m_frame.OnSize(SIZE_MAXIMIZED, 1280, 1000);
    EXPECT_TRUE(SameRect(m_frame.GetBorderSpace(), RECT{3, 3, 3, 3}));
    EXPECT_EQ(m_frame.m_nLayouts, layouts + 1);
    // Minimising changes nothing and lays nothing out.
    m_frame.OnSize(SIZE_MINIMIZED, 0, 0);
    EXPECT_EQ(m_frame.m_nLayouts, layouts + 1);
}

TEST_F(MainFrameTest, MarginBandsAreButtonFaceAndBlackInFullScreen)
{
    PlayerModeScope player(1);
    m_frame.OnSize(SIZE_MAXIMIZED, 1280, 1000);
    // The side bands run the full height, while the top and bottom bands span only x from 3 to
    // 1277. The four corners thus belong to the side bands and no pixel is covered twice.
    const std::vector<RECT> bands = m_frame.GetMarginBands(RECT{0, 0, 1280, 1000});
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_TRUE(SameRect(bands[0], RECT{0, 0, 3, 1000}));       // left
    EXPECT_TRUE(SameRect(bands[1], RECT{1277, 0, 1280, 1000})); // right
    EXPECT_TRUE(SameRect(bands[2], RECT{3, 0, 1277, 3}));       // top
    EXPECT_TRUE(SameRect(bands[3], RECT{3, 997, 1277, 1000}));  // bottom
    EXPECT_EQ(m_frame.GetMarginColor(), RGB(212, 208, 200));
    m_frame.OnFullScreen();
    EXPECT_EQ(m_frame.GetMarginColor(), RGB(0, 0, 0));
    m_frame.EndFullScreen();
    EXPECT_EQ(m_frame.GetMarginColor(), RGB(212, 208, 200));
}

TEST_F(MainFrameTest, MaximisedSizeIsThePageWhenTheDisplayMatches)
{
    struct Case {
        int playerMode;
        POINT maxPosition, maxSize;
    };
    // Full-screen client 1280 x 1005, caption 19, menu 19, page 800 x 600.
    for (const Case& c : {Case{1, {240, 212}, {800, 600}}, Case{0, {240, 221}, {800, 619}}}) {
        PlayerModeScope player(c.playerMode);
        SetDisplayMatchesCourse(1);
        m_frame.SetPageFrame(800, 600, TRUE);
        MINMAXINFO info;
        m_frame.OnGetMinMaxInfo(info);
        EXPECT_EQ(info.ptMaxPosition.x, c.maxPosition.x);
        EXPECT_EQ(info.ptMaxPosition.y, c.maxPosition.y);
        EXPECT_EQ(info.ptMaxSize.x, c.maxSize.x);
        EXPECT_EQ(info.ptMaxSize.y, c.maxSize.y);
        EXPECT_EQ(info.ptMaxTrackSize.x, c.maxSize.x);
        EXPECT_EQ(info.ptMaxTrackSize.y, c.maxSize.y);
    }
}

TEST_F(MainFrameTest, SizeLimitsStayDefaultOutsidePageFrameOrWithoutMatch)
{
    // Values unlike anything the frame would compute, so a limit that was written by mistake
    // differs from them.
    const MINMAXINFO defaults{{1290, 1010}, {-5, -5}, {100, 100}, {2000, 2000}};
    auto unchanged = [](const MINMAXINFO& a, const MINMAXINFO& b) {
        return a.ptMaxSize.x == b.ptMaxSize.x && a.ptMaxSize.y == b.ptMaxSize.y &&
               a.ptMaxPosition.x == b.ptMaxPosition.x && a.ptMaxTrackSize.x == b.ptMaxTrackSize.x;
    };
    MINMAXINFO info = defaults;
    m_frame.OnGetMinMaxInfo(info);
    EXPECT_TRUE(unchanged(info, defaults));
    m_frame.SetPageFrame(800, 600, TRUE);
    SetDisplayMatchesCourse(0);
    m_frame.OnGetMinMaxInfo(info);
    EXPECT_TRUE(unchanged(info, defaults));
    // A page wider than the screen leaves the maximised position as it was.
    SetDisplayMatchesCourse(1);
    // The 800 by 600 page no longer fits: centring it would give (640 - 800) / 2 = -80. The
    // position passed in, -5, must survive instead.
    m_frame.m_metrics.fullScreenClientWidth = 640;
    m_frame.m_metrics.fullScreenClientHeight = 400;
    m_frame.OnGetMinMaxInfo(info);
    EXPECT_EQ(info.ptMaxPosition.x, -5);
    EXPECT_EQ(info.ptMaxPosition.y, -5);
}

TEST_F(MainFrameTest, FullScreenCoversTheScreenAndRestoresThePlacement)
{
    WINDOWPLACEMENT before;
    before.showCmd = SW_SHOWMAXIMIZED;
    before.rcNormalPosition = RECT{10, 20, 810, 620};
    // Sets the state to return to. Because it is not recorded, the first entry in the placement
    // list below is the one made on entering full screen.
    m_frame.Place(before);

    CCmdUI off(ID_VIEW_FULLSCREEN);
    m_frame.OnCmdMsg(ID_VIEW_FULLSCREEN, &off);
    EXPECT_TRUE(off.m_bEnabled);
    EXPECT_EQ(off.m_nCheck, 0);

    // Work area 1280 x 994 on a 1280 x 1024 screen; caption 19, menu 19, thin frame 3, border 1.
    ASSERT_TRUE(m_frame.GetRouter().Route(ID_VIEW_FULLSCREEN, false));
    EXPECT_TRUE(m_frame.IsFullScreen());
    // The window is pushed past the screen edges until only its client area shows. The left is -3
    // for the thin frame, the top is -(19 + 19 + 3) = -41 for caption, menu and frame, the right
    // is 1280 + 3 and the bottom is 1024 + 3 + 1. The height comes from the screen, not from the
    // 994 rows of the work area.
    EXPECT_TRUE(SameRect(m_frame.GetFullScreenRect(), RECT{-3, -41, 1283, 1028}));
    ASSERT_EQ(m_frame.m_placements.size(), 1u);
    EXPECT_EQ(m_frame.m_placements[0].showCmd, SW_SHOWNORMAL);
    EXPECT_TRUE(SameRect(m_frame.m_placements[0].rcNormalPosition, m_frame.GetFullScreenRect()));
    ASSERT_EQ(m_frame.m_sizingBorders.size(), 1u);
    EXPECT_FALSE(m_frame.m_sizingBorders[0]);

    MINMAXINFO info;
    m_frame.OnGetMinMaxInfo(info);
    // The size limits must admit the oversized window: 1283 + 3 = 1286 wide and 1028 + 41 = 1069
    // high.
    EXPECT_EQ(info.ptMaxSize.x, 1286);
    EXPECT_EQ(info.ptMaxTrackSize.y, 1069);

    CCmdUI on(ID_VIEW_FULLSCREEN);
    m_frame.OnCmdMsg(ID_VIEW_FULLSCREEN, &on);
    EXPECT_EQ(on.m_nCheck, 1);

    m_frame.EndFullScreen();
    EXPECT_FALSE(m_frame.IsFullScreen());
    EXPECT_TRUE(m_frame.m_sizingBorders.back());
    // Leaving full screen sets the saved placement twice, so the total is one on entry plus two on
    // exit, and both of the later ones must equal the placement from before.
    ASSERT_EQ(m_frame.m_placements.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(m_frame.m_placements[i].showCmd, SW_SHOWMAXIMIZED);
        EXPECT_TRUE(SameRect(m_frame.m_placements[i].rcNormalPosition, before.rcNormalPosition));
    }
    m_frame.EndFullScreen(); // already off: nothing happens
    EXPECT_EQ(m_frame.m_placements.size(), 3u);
}

TEST_F(MainFrameTest, NavigationBarSelectionReachesTheViewOnlyWhenFollowed)
{
    // A bar whose visibility and follow setting the test controls. It counts the selections that
    // get through.
    struct FakeBar : NavigationBarLink {
        bool IsWindowVisible() const override { return visible; }
        bool FollowsSelection() const override { return follows; }
        void SelectPage() override { ++selections; }
        CNavObjBase* GetSelectedBook() const override { return nullptr; }
        int GetSelectedPageIndex() const override { return 0; }
        bool visible = false;
        bool follows = true;
        int selections = 0;
    } bar;
    m_frame.m_bNoView = true;
    m_frame.NavigateToTocSelection("", 1); // no bar at all
    m_frame.SetNavigationBar(&bar);
    m_frame.NavigateToTocSelection("", 1);
    EXPECT_EQ(bar.selections, 0);
    bar.visible = true;
    bar.follows = false;
    m_frame.NavigateToTocSelection("", 1);
    EXPECT_EQ(bar.selections, 0);
    // Only now do all three conditions hold: a bar is attached, it is visible and it follows the
    // selection. The earlier calls each lacked one of them.
    bar.follows = true;
    m_frame.NavigateToTocSelection("", 1);
    EXPECT_EQ(bar.selections, 1);
    // The bar is a local object and goes away before the fixture's frame does, so the frame must
    // let go of its pointer first.
    m_frame.SetNavigationBar(nullptr);
}

TEST_F(MainFrameTest, FullScreenRectStartsAtTheNegatedWorkAreaOrigin)
{
    // An origin of 60 moves the whole rectangle left: -60 - 3 = -63 and 1283 - 60 = 1223. The
    // width stays 1286.
    m_frame.m_workArea = RECT{60, 0, 1280, 1024};
    m_frame.OnFullScreen();
    EXPECT_TRUE(SameRect(m_frame.GetFullScreenRect(), RECT{-63, -41, 1223, 1028}));
    m_frame.EndFullScreen();
    // The work area still begins at 60, but the query now fails, so the frame falls back to an
    // origin of 0 and the left edge returns to -3.
    m_frame.m_bWorkArea = false;
    m_frame.OnFullScreen();
    EXPECT_TRUE(SameRect(m_frame.GetFullScreenRect(), RECT{-3, -41, 1283, 1028}));
    m_frame.EndFullScreen();
}

TEST_F(MainFrameTest, FullScreenSizeIsKnownOnlyForTheFullScreenWindow)
{
    // The 7s are markers that show whether the call wrote to the size.
    SIZE size{7, 7};
    EXPECT_FALSE(m_frame.GetFullScreenSize(&m_frame, size));
    EXPECT_EQ(size.cx, 7);
    m_frame.OnFullScreen();
    EXPECT_TRUE(m_frame.GetFullScreenSize(&m_frame, size));
    EXPECT_EQ(size.cx, 1286);
    EXPECT_EQ(size.cy, 1069);
    SIZE other{7, 7};
    // With a null window the call still returns TRUE in full screen but leaves the size untouched,
    // so TRUE alone does not mean that the size was filled in.
    EXPECT_TRUE(m_frame.GetFullScreenSize(nullptr, other));
    EXPECT_EQ(other.cx, 7);
    m_frame.EndFullScreen();
}

TEST_F(MainFrameTest, TimerTicksInsideTheHookRunNoHook)
{
    ASSERT_NE(m_frame.m_nTimerId, 0u);
    // The hook itself delivers two more ticks, as can happen when it runs a message loop. If those
    // ran the hook again, it would recurse without end. One run is expected, and the depth must be
    // back at 0 afterwards so that later ticks work.
    m_frame.m_onHook = [this] {
        m_frame.OnTimer(m_frame.m_nTimerId);
        m_frame.OnTimer(m_frame.m_nTimerId);
    };
    m_frame.OnTimer(m_frame.m_nTimerId);
    EXPECT_EQ(m_frame.m_nHookRuns, 1);
    EXPECT_EQ(m_frame.m_nTimerDepth, 0);
    m_frame.m_onHook = nullptr;
    m_frame.OnTimer(m_frame.m_nTimerId + 1); // not the frame's timer
    EXPECT_EQ(m_frame.m_nHookRuns, 1);
}

TEST_F(MainFrameTest, HousekeepingTimerFiresEveryMinute)
{
    platform::MessageLoop& loop = platform::MessageLoop::Current();
    // One millisecond short of a minute gives no run, and the next one gives the first, which pins
    // the period at exactly 60000.
    loop.Advance(59999);
    EXPECT_EQ(m_frame.m_nHookRuns, 0);
    loop.Advance(1);
    EXPECT_EQ(m_frame.m_nHookRuns, 1);
    loop.Advance(60000);
    EXPECT_EQ(m_frame.m_nHookRuns, 2);
}

TEST_F(MainFrameTest, ToolTipIsTheTextAfterTheFirstLineBreak)
{
    std::string tip;
    EXPECT_TRUE(m_frame.OnToolTipText(ID_VIEW_FULLSCREEN, tip));
    EXPECT_EQ(tip, "Full Screen Toggle");
    // The tip still holds the previous text here, so the empty result shows that a command without
    // a tip overwrites it while still returning TRUE. An unknown command returns FALSE.
    EXPECT_TRUE(m_frame.OnToolTipText(ID_NEW_FEATURES, tip));
    EXPECT_EQ(tip, "");
    EXPECT_FALSE(m_frame.OnToolTipText(12345, tip));
    EXPECT_TRUE(m_frame.OnToolTipText(0, tip));
    EXPECT_EQ(tip, "");
}

TEST_F(MainFrameTest, MenuAndAcceleratorsMatchTheFrameTemplate)
{
    const std::vector<FrameMenuPopup>& menu = FrameMenu();
    ASSERT_EQ(menu.size(), 3u);
    // Flattens the menu into one string, so order, separators and greying are compared together. A
    // command of 0 becomes "-" and a greyed item gets a "g", as in "57616g".
    std::string layout;
    for (const FrameMenuPopup& popup : menu) {
        layout += popup.text + ":";
        for (const FrameMenuItem& item : popup.items)
            layout += (item.command ? std::to_string(item.command) + (item.greyed ? "g" : "") : "-") + " ";
    }
    EXPECT_EQ(layout, "&File:57600 57601 - 57606 - 57616g - 57665 &View:33052 59393 "
                      "&Help:57667 - 57664 34174 34173 ");

    const std::vector<AcceleratorKey>& keys = FrameAccelerators();
    ASSERT_EQ(keys.size(), 23u);
    const UINT commands[] = {34186, 57600, 57601, 57607, 57603, 34187, 57643, 57635,
                             32768, 57670, 57669, 32796, 34048, 34044, 57681, 33044,
                             34056, 57634, 57637, 32907, 32908, 34165, 34164};
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i].command, commands[i]) << i;
}

TEST_F(MainFrameTest, HelpOpensTheHelpFileOrSaysItIsMissing)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string help = (folder / "corvanta.html");
    // The path is shared beyond this test, so the previous one is kept and put back at the end.
    const std::string previous = SetHelpFilePath(help);
    platform::ScopedLauncherRecorder launcher;

    EXPECT_TRUE(m_frame.GetRouter().Route(ID_APP_HELP, false));
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "Cannot find the help file " + help + ".");
    EXPECT_TRUE(launcher.Requests().empty());

    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the command looks for it.
    std::ofstream(help) << "<html></html>";
    EXPECT_TRUE(m_frame.GetRouter().Route(ID_APP_HELP, false));
    EXPECT_TRUE(m_frame.GetRouter().Route(ID_HELP_FINDER, false));
    ASSERT_EQ(launcher.Requests().size(), 2u);
    EXPECT_EQ(launcher.Requests()[0].target, help);
    EXPECT_EQ(m_messages.Requests().size(), 1u);
    SetHelpFilePath(previous);
}

TEST_F(MainFrameTest, RecentFilesShowTheLettersOfTheirNames)
{
    // The same name twice, once with its last letter as the UTF-8 pair C3 A9 and once as the
    // single byte E9. Both must appear in the menu with the single byte.
    m_frame.GetDocument().m_recentFiles = {"/courses/Caf\xC3\xA9.aqc", "/courses/Caf\xE9.aqc"};
    EXPECT_EQ(m_frame.GetRecentFileMenuTexts(),
              (std::vector<std::string>{"&1 /courses/Caf\xE9.aqc", "&2 /courses/Caf\xE9.aqc"}));
}

TEST_F(MainFrameTest, RecentFilesFillTheFileMenuAndOneThatIsGoneLeaves)
{
    CCmdUI empty(ID_FILE_MRU_FILE1);
    m_frame.OnCmdMsg(ID_FILE_MRU_FILE1, &empty);
    EXPECT_FALSE(empty.m_bEnabled);
    EXPECT_TRUE(m_frame.GetRecentFileMenuTexts().empty());

    m_frame.GetDocument().m_recentFiles = {"/courses/R&D.aqc", "/courses/gone.aqc"};
    const std::vector<std::string> texts = m_frame.GetRecentFileMenuTexts();
    ASSERT_EQ(texts.size(), 2u);
    // A lone ampersand in a menu text marks the access key, so the one in the name is doubled to
    // be shown literally. The one before the digit stays single.
    EXPECT_EQ(texts[0], "&1 /courses/R&&D.aqc");
    EXPECT_EQ(texts[1], "&2 /courses/gone.aqc");
    CCmdUI second(ID_FILE_MRU_FILE1 + 1);
    m_frame.OnCmdMsg(ID_FILE_MRU_FILE1 + 1, &second);
    EXPECT_TRUE(second.m_bEnabled);
    CCmdUI third(ID_FILE_MRU_FILE1 + 2);
    m_frame.OnCmdMsg(ID_FILE_MRU_FILE1 + 2, &third);
    EXPECT_FALSE(third.m_bEnabled);

    // The second entry names a file that does not exist. Choosing it reports the loss and drops
    // only that entry from the list.
    EXPECT_TRUE(m_frame.GetRouter().Route(ID_FILE_MRU_FILE1 + 1, false));
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "File Not Found.\n/courses/gone.aqc");
    EXPECT_EQ(m_frame.GetDocument().m_recentFiles, std::vector<std::string>{"/courses/R&D.aqc"});
}

TEST(ReadSignedInteger, ReadsDecimalAndHexAndMovesPastTheBlanks)
{
    struct Case {
        const char* text;
        int value;
        size_t consumed;
    };
    // The consumed count includes blanks on both sides: "  42  7" takes 2 + 2 + 2 = 6 characters
    // and stops at the 7. Without digits, "abc" consumes nothing, but "0x" consumes its prefix.
    // Values wrap at 32 bits, so 4294967297, which is 2^32 + 1, reads as 1.
    const Case cases[] = {
        {"", 0, 0},          {"  42  7", 42, 6},      {"-15", -15, 3},   {"0x1F,", 31, 4},
        {" -0XfF ", -255, 7}, {"abc", 0, 0},          {"0x", 0, 2},      {"4294967297", 1, 10},
        {"-2147483648", static_cast<int>(0x80000000u), 11},
    };
    for (const Case& c : cases) {
        // The reader moves this pointer forward, so the start is kept in the case and the
        // difference gives the characters consumed.
        const char* text = c.text;
        EXPECT_EQ(ReadSignedInteger(text), c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(text - c.text), c.consumed) << c.text;
    }
}

TEST_F(MainFrameTest, OpeningACourseSetsThePageFrameFromTheCourseWindow)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string path = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(path, CoursePlan{}));
    ASSERT_TRUE(m_frame.OpenDocumentFile(path));
    EXPECT_TRUE(m_frame.IsPageFrame());
    // 800 x 600 with the frame the course settings add for the classic metrics.
    EXPECT_EQ(m_frame.GetPageFrameSize().cx, 802);
    EXPECT_EQ(m_frame.GetPageFrameSize().cy, 602);
}

TEST_F(MainFrameTest, ALongPageCaptionOrCourseTitleIsCutInTheWindowTitle)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string path = folder / "course.aqc";
    CoursePlan plan;
    plan.title = "Safety";
    // 100,000 letters of two bytes each in UTF-8, which the window takes the title in.
    plan.books.push_back({"A.NAV", 1, "A", {{std::string(100000, '\xE9')}}});
    ASSERT_TRUE(WriteCourseFile(path, plan));
    ASSERT_TRUE(m_frame.OpenDocumentFile(path));
    platform::MessageLoop::Current().Advance(333);
    const std::string title = m_frame.GetWindowTitle();
    std::string letters;
    // The prefix "course - " takes 9 characters of the allowance and the letters fill the rest.
    // The three dots come on top of the limit.
    for (size_t i = 0; i < CMainFrame::kMostTitleCharacters - 9; ++i)
        letters += "\xC3\xA9";
    // Compares inside EXPECT_TRUE so that a failure prints the byte count instead of two very long
    // strings.
    EXPECT_TRUE(title == "course - " + letters + "...") << "a title of " << title.size() << " bytes";
    m_frame.SetCourseTitle(std::string(100000, 'x'));
    const std::string cut = m_frame.GetWindowTitle();
    size_t shown = 0;
    for (const char c : cut)
        shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_EQ(shown, CMainFrame::kMostTitleCharacters + 3) << cut;
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
}

TEST_F(MainFrameTest, PaletteMessagesGoOnToTheView)
{
    corvanta::testing::TemporaryFolder folder;
    // Set before the socket path is asked for, so that the path can follow the temporary folder.
    // Being declared after the folder, it is undone before the folder is removed.
    corvanta::testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path());
    platform::TraceReceiver monitor;
    ASSERT_TRUE(monitor.Bind(platform::TraceMonitorSocketPath()));
    m_frame.OnQueryNewPalette();
    m_frame.OnPaletteChanged();
    std::vector<std::string> lines;
    std::string line;
    // Reads until nothing arrives within the wait, and cuts each message at its first zero byte. A
    // message without one is kept whole, because find then returns npos.
    while (monitor.Receive(line, 200))
        lines.push_back(line.substr(0, line.find('\0')));
    EXPECT_EQ(lines, (std::vector<std::string>{"CKestrinView::OnQueryNewPalette(): Entered",
                                                "CKestrinView::OnQueryNewPalette(): Exited",
                                                "CKestrinView::OnPaletteChanged(): Entered",
                                                "CKestrinView::OnPaletteChanged(): Exited"}));
    // Without a view there is nobody to pass the message to, so no further trace line may arrive.
    m_frame.m_bNoView = true;
    m_frame.OnPaletteChanged();
    EXPECT_FALSE(monitor.Receive(line, 50));
    monitor.Close();
}
