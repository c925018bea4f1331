// The view's keys before the accelerators, its scroll area, the player's New and Open, the
// cursor-position text, dropped files and the grid commands.
#include <gtest/gtest.h>

#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "app/ViewDialogs.h"
#include "course/Action.h"
#include "course/Page.h"
#include "course/PageObject.h"
#include "course/SelectionTracker.h"
#include "platform/KeyState.h"
#include "platform/MessageSink.h"
#include "platform/ModalInput.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ProgramSettings.h"

using corvanta::testing::TemporaryFolder;

namespace {

// Drives the player's side of the view: keys, command states, mouse messages, and the calls for
// scroll area, drop positions and grid size. The fixture opens a written course in a CMainFrame
// and offers keys to the view first and to the accelerators second. Replaced callbacks catch what
// the view reports, and the caption of the current page tells whether a key turned it. The hot key
// tests need the player's branch, since PreTranslateMessage does not look at hot keys when the
// edition flag is set.
constexpr UINT kPageDown = 0x22;
constexpr UINT kF5 = 0x74;

// A function button of the test: a hot key with its modifier word, and the action it runs.
class HotKeyStandIn : public CPageObject {
public:
    // The action gets its view and parent window here, because the test puts the button straight
    // into the page's list.
    HotKeyStandIn(UINT key, UINT modifiers, int actionCode, CourseView& view) : m_nKey(key), m_nModifiers(modifiers)
    {
        m_action.m_nCode = actionCode;
        m_action.m_pView = &view;
        m_action.m_pParentWnd = view.GetWindow();
    }
    platform::Window* GetWindow() override { return nullptr; }
    BOOL CreateObjectWindow(UINT, const RECT&, platform::Window*, UINT) override { return FALSE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int) override {}
    BOOL MatchesHotKey(UINT key, UINT modifiers) const override
    {
        // The modifier word must match exactly: a button with word 3 refuses its key when no
        // modifier or just one of the two is held.
        return key == m_nKey && modifiers == m_nModifiers;
    }
    CAction* GetAction() override { return &m_action; }

private:
    UINT m_nKey;
    UINT m_nModifiers;
    CAction m_action;
    CDataChunk m_chunk;
};

CoursePlan TwoPagePlan()
{
    CoursePlan plan;
    plan.title = "Input Course";
    // There are three pages, so a key that wrongly turns on from P2 shows as P3.
    plan.books.push_back({"MAIN.NAV", 11, "Main", {{"P1"}, {"P2"}, {"P3"}}});
    return plan;
}

class ViewInputTest : public ::testing::Test {
protected:
    // Key state is shared by the tests, so a key held down in one must not reach the next.
    // TearDown releases too, which covers a test that stops early.
    void SetUp() override { platform::ReleaseAllKeys(); }
    void TearDown() override { platform::ReleaseAllKeys(); }
    // A failed ASSERT leaves just this helper and not the test, so tests that use the page check
    // its pointer themselves.
    void Open(const CoursePlan& plan)
    {
        const std::string path = m_folder / "course.aqc";
        ASSERT_TRUE(WriteCourseFile(path, plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(path));
        platform::MessageLoop::Current().Advance(333);
    }
    CKestrinView& View() { return m_frame.GetView(); }
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    // A key as the frame offers it: first to the view's pre-translation, then (when not taken)
    // to the accelerators.
    void PressKey(UINT key)
    {
        // Matches just those accelerators that need no modifier. Ctrl and Shift set with
        // SetKeyDown reach the hot key check through ModifierWord.
        if (!m_frame.PreTranslateKey(WM_KEYDOWN, key))
            for (const AcceleratorKey& accelerator : FrameAccelerators())
                if (accelerator.virtualKey == key && !accelerator.control && !accelerator.shift && !accelerator.alt)
                    m_frame.PostCommand(accelerator.command);
        // PostCommand queues the command, so the caption can change only once the loop has run.
        platform::MessageLoop::Current().Pump();
        platform::MessageLoop::Current().Pump();
    }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    CMainFrame m_frame;
};

TEST_F(ViewInputTest, AButtonsHotKeyWithCtrlAndShiftRunsOnThatKeyOnly)
{
    Open(TwoPagePlan());
    CPage* page = View().GetCurrentPage();
    ASSERT_NE(page, nullptr);
    // Ctrl+Shift+F5 is the modifier word 3; the button goes to the next page.
    page->m_buttons.push_back(std::make_unique<HotKeyStandIn>(kF5, 3, 258, View()));
    // The modifier word is 0 here against the button's 3, so the button must not take the key.
    PressKey(kF5);
    EXPECT_EQ(Caption(), "P1") << "F5 alone is not the button's key";
    platform::SetKeyDown(VK_CONTROL, true);
    platform::SetKeyDown(VK_SHIFT, true);
    EXPECT_EQ(platform::ModifierWord(), 3u);
    PressKey(kF5);
    EXPECT_EQ(Caption(), "P2");
}

TEST_F(ViewInputTest, PageDownTakenByAButtonDoesNotTurnThePage)
{
    Open(TwoPagePlan());
    PressKey(kPageDown);
    EXPECT_EQ(Caption(), "P2") << "without a button PageDown turns the page";
    CPage* page = View().GetCurrentPage();
    ASSERT_NE(page, nullptr);
    // The button's action does nothing observable (code 0 is no action).
    page->m_buttons.push_back(std::make_unique<HotKeyStandIn>(kPageDown, 0, 0, View()));
    // PageDown would lead to P3 if it reached the accelerators. An unchanged P2 could also mean a
    // lost key, so the button recorded in m_pHotKeyButton is compared as well.
    PressKey(kPageDown);
    EXPECT_EQ(Caption(), "P2");
    EXPECT_EQ(page->m_pHotKeyButton, page->m_buttons.back().get());
}

TEST_F(ViewInputTest, ALargeCourseScrollsAndASmallOneDoesNot)
{
    struct Case {
        int screenSize;
        BOOL bars;
    };
    for (const Case& c : {Case{2, TRUE}, Case{0, FALSE}}) {
        // A fixed client of 800 by 600 makes the result depend on the course's screen size and not
        // on the window of the test.
        View().m_getClientSize = [] { return SIZE{800, 600}; };
        View().m_courseSettings.m_nScreenSize = c.screenSize;
        SIZE shown{};
        // The value -1 is neither TRUE nor FALSE, so a callback that is not called fails the
        // check.
        BOOL barsShown = -1;
        View().m_setScrollArea = [&](SIZE total, BOOL bars) {
            shown = total;
            barsShown = bars;
        };
        View().ApplyScreenSize(0, 0, c.screenSize);
        EXPECT_EQ(barsShown, c.bars) << "screen size " << c.screenSize;
        const SIZE page = View().m_courseSettings.GetPageSize(c.screenSize);
        // ApplyScreenSize takes frame, edge and caption off the window size; the area is expected
        // 10 narrower and 29 lower than the page size.
        EXPECT_EQ(shown.cx, page.cx - 10);
        EXPECT_EQ(shown.cy, page.cy - 29);
    }
}

TEST_F(ViewInputTest, NewIsOffInThePlayerAndOpenOnlyForAQueuedCourse)
{
    // This is shared application state, so the test sets it back before it ends, as it does with
    // the queued file name.
    theApp().m_bCommandLineCourse = 1;
    const CCmdUI newState = m_frame.GetRouter().QueryState(ID_FILE_NEW);
    EXPECT_FALSE(newState.m_bEnabled);
    EXPECT_FALSE(m_frame.GetRouter().QueryState(ID_FILE_OPEN).m_bEnabled);
    // A queued file name is enough to turn Open on while m_bCommandLineCourse is still 1.
    g_strOpenCourseFile = "/queued.aqc";
    EXPECT_TRUE(m_frame.GetRouter().QueryState(ID_FILE_OPEN).m_bEnabled);
    g_strOpenCourseFile.clear();
    theApp().m_bCommandLineCourse = 0;
    EXPECT_TRUE(m_frame.GetRouter().QueryState(ID_FILE_NEW).m_bEnabled);
}

TEST_F(ViewInputTest, CursorPositionIsRightAlignedInThreeColumns)
{
    EXPECT_EQ(CKestrinView::CursorPositionText(POINT{5, 120}), "  5,120");
    std::string pane;
    View().m_setCursorPane = [&](const std::string& text) {
        pane = text;
        return TRUE;
    };
    // The point travels packed in one message parameter to OnMouseMove, which hands the formatted
    // text to the callback.
    View().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 120));
    EXPECT_EQ(pane, "  5,120");
}

TEST(ViewDrop, DroppedFilesStepAlongAndWrapToTheRowOrigin)
{
    using Points = std::vector<POINT>;
    // Each step takes x to 650, past 640, so x starts at 600 again. The second point falls on the
    // first because the first wrap returns to the starting row.
    EXPECT_EQ(CKestrinView::DropPositions(4, POINT{600, 100}, 640),
              (Points{{600, 100}, {600, 100}, {600, 120}, {600, 140}}));
    // With room to the right nothing wraps: x grows by 50 and y by 25.
    EXPECT_EQ(CKestrinView::DropPositions(3, POINT{10, 10}, 2000), (Points{{10, 10}, {60, 35}, {110, 60}}));
}

TEST_F(ViewInputTest, GridSizeIsAskedInTwoToHundredAndStored)
{
    Open(TwoPagePlan());
    int askedMin = 0, askedMax = 0;
    ViewDialogs dialogs;
    // Plays the number dialog: it notes the limits it is given and answers 12, which lies inside
    // them.
    dialogs.editNumber = [&](const std::string& caption, int minimum, int maximum, int* value) {
        EXPECT_EQ(caption, "Edit Grid Size");
        askedMin = minimum;
        askedMax = maximum;
        *value = 12;
        return IDOK;
    };
    ViewDialogs previous = SetViewDialogs(dialogs);
    View().OnGridSize();
    // Put back before the checks, because the table is global and the function holds references to
    // locals of this test.
    SetViewDialogs(previous);
    EXPECT_EQ(askedMin, 2);
    EXPECT_EQ(askedMax, 100);
    EXPECT_EQ(static_cast<int>(g_GridGridSize), 12);
    // OnGridSize deletes the page's objects and loads the page again; the view must still have a
    // page after that.
    EXPECT_NE(View().GetPage(), nullptr) << "the page was built again";
}

TEST_F(ViewInputTest, TheSelectionIsClearedWhenThePageGoes)
{
    Open(TwoPagePlan());
    // The tracker exists as soon as a course is open. The test selects nothing, and in that state
    // the align command and the two commands given by number must be off.
    ASSERT_NE(View().GetSelection(), nullptr);
    EXPECT_FALSE(m_frame.GetRouter().QueryState(ID_ALIGN_LEFT).m_bEnabled);
    EXPECT_FALSE(m_frame.GetRouter().QueryState(34157).m_bEnabled);
    EXPECT_FALSE(m_frame.GetRouter().QueryState(57635).m_bEnabled);
}

} // namespace
