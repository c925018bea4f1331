// The trackers of page objects and the view's selection, driven by scripted drags: the capture
// loop reads the mouse messages queued before it starts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "course/SelectionTracker.h"
#include "course/TrackedObject.h"
#include "platform/CursorPos.h"
#include "platform/MessageLoop.h"
#include "platform/ModalInput.h"
#include "platform/TestRegistry.h"
#include "platform/Window.h"
#include "storage/ProgramSettings.h"

using platform::Window;

namespace {

// A window that is its own tracked host, so one object stands for both sides of the binding. The
// window is created before it is attached, and GetWindowRectInParent gives the tests the position
// that a drag really produced.
class StandIn : public Window, public CTrackedObject {
public:
    StandIn(Window* parent, const RECT& rect)
    {
        Create(parent, rect);
        AttachHostWindow(this, rect);
    }
    // The window goes first; the CTrackedObject base destructor then takes the record out of its
    // selection.
    ~StandIn() override { DestroyWindow(); }
    void SetSelectedMark(BYTE flag) override { m_mark = flag; }
    RECT InParent() const { return GetWindowRectInParent(); }
    BYTE m_mark = 0;
};

// Writes the grid step and the snap switch into the global settings. They stay set after the Grid
// object goes, so a test that depends on them makes its own.
struct Grid {
    Grid(int size, int snap)
    {
        g_GridGridSize.m_nValue = size;
        g_GridSnapToGrid.m_nValue = snap;
    }
};

class TrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages left over from an earlier test would otherwise be read by the next capture
        // loop.
        platform::ClearModalInput();
        m_view.Create(nullptr, RECT{0, 0, 640, 480});
    }
    void TearDown() override
    {
        platform::ClearModalInput();
        // A track refuses to start while another window holds the capture, so none may be left
        // behind.
        if (Window::GetCapture())
            Window::ReleaseCapture();
    }
    // Queues a drag in the window's client coordinates: moves through the points, released at
    // the last one.
    static void ScriptDrag(Window* window, const std::vector<POINT>& points)
    {
        // The list must not be empty. N points make N messages, N - 1 moves and the release, and
        // the group drag tests depend on that count. Writing i + 1 on the left avoids subtracting
        // from an unsigned size.
        for (size_t i = 0; i + 1 < points.size(); ++i)
            platform::PostModalMouse(window, WM_MOUSEMOVE, points[i], MK_LBUTTON);
        platform::PostModalMouse(window, WM_LBUTTONUP, points.back());
    }

    corvanta::testing::TemporaryRegistry m_registry;
    Window m_view;
};

TEST(GridSteps, SnapTruncatesAndTheNearestLineRoundsTiesUp)
{
    struct Case {
        int value, grid, snap, nearest;
    };
    // Snap cuts towards zero, so 7 and -7 give 5 and -5 with a grid of 5. The nearest line of 102
    // is 100 and that of 103 is 105, while 15 lies midway between 10 and 20 and goes up. A grid of
    // 0 leaves the value alone.
    for (const Case& c : std::vector<Case>{{7, 5, 5, 5}, {-7, 5, -5, -5}, {102, 5, 100, 100}, {103, 5, 100, 105},
                                           {3, 0, 3, 3}, {12, 10, 10, 10}, {15, 10, 10, 20}}) {
        EXPECT_EQ(Snap(c.value, c.grid), c.snap) << c.value << "/" << c.grid;
        EXPECT_EQ(NearestGridLine(c.value, c.grid), c.nearest) << c.value << "/" << c.grid;
    }
}

TEST_F(TrackerTest, LeftEdgeSnapsOnlyAfterAWholeStepMeasuredFromTheGridOffset)
{
    Grid grid(5, 1);
    struct Case {
        int startLeft, dragBy, expectedLeft;
    };
    // With a step of 5, a drag of 4 is less than a step and leaves 102 where it is. Seven to the
    // right reaches 109 and settles on 105, seven to the left lands on 95, and 103 goes to 110.
    for (const Case& c : std::vector<Case>{{102, 4, 102}, {102, 7, 105}, {102, -7, 95}, {103, 7, 110}}) {
        StandIn object(&m_view, RECT{c.startLeft, 50, c.startLeft + 100, 150});
        // With style 0 the press would hit the middle and move the object; the selected style
        // gives it handles.
        object.m_tracker.m_nStyle = CSelectionTracker::kStyleSelected;
        const POINT grab{1, 50}; // on the left handle
        ScriptDrag(&object, {POINT{grab.x + c.dragBy / 2, grab.y}, POINT{grab.x + c.dragBy, grab.y}});
        if (object.m_tracker.OnLButtonDown(&object, grab, TRUE, &m_view))
            object.ApplyTrackerRect();
        EXPECT_EQ(object.InParent().left, c.expectedLeft) << "from " << c.startLeft << " by " << c.dragBy;
        // The right edge stays put, which shows that the drag resized the object and did not move
        // it.
        EXPECT_EQ(object.InParent().right, c.startLeft + 100);
    }
}

TEST_F(TrackerTest, GridOffsetIsTheDistanceToTheNearestLine)
{
    Grid grid(5, 1);
    StandIn at102(&m_view, RECT{102, 50, 202, 150});
    StandIn at103(&m_view, RECT{103, 50, 203, 150});
    // The button is released where it was pressed, so nothing moves and only the offset taken at
    // the start is left to read.
    platform::PostModalMouse(&at102, WM_LBUTTONUP, POINT{50, 50});
    at102.m_tracker.OnLButtonDown(&at102, POINT{50, 50}, TRUE, &m_view);
    platform::PostModalMouse(&at103, WM_LBUTTONUP, POINT{50, 50});
    at103.m_tracker.OnLButtonDown(&at103, POINT{50, 50}, TRUE, &m_view);
    // The offset is signed: 102 lies 2 past the line at 100, and 103 lies 2 short of the line at
    // 105.
    EXPECT_EQ(at102.m_tracker.m_nGridOffsetX, 2);
    EXPECT_EQ(at103.m_tracker.m_nGridOffsetX, -2);
}

TEST_F(TrackerTest, WithoutSnappingAMoveFollowsTheMousePixelByPixel)
{
    Grid grid(5, 0);
    StandIn object(&m_view, RECT{102, 50, 202, 150});
    // From the press at (50, 50) the mouse goes 3 right and 1 down, so (102, 50) becomes (105, 51)
    // although 5 is the grid step.
    ScriptDrag(&object, {POINT{51, 50}, POINT{53, 51}});
    ASSERT_TRUE(object.m_tracker.OnLButtonDown(&object, POINT{50, 50}, TRUE, &m_view));
    object.ApplyTrackerRect();
    EXPECT_EQ(object.m_tracker.m_nGridOffsetX, 0);
    EXPECT_EQ(object.InParent().left, 105);
    EXPECT_EQ(object.InParent().top, 51);
    EXPECT_EQ(object.m_tracker.m_rect.right, 100);
}

TEST_F(TrackerTest, AMovedObjectStaysInsideThePage)
{
    Grid grid(5, 0);
    StandIn leftTop(&m_view, RECT{20, 20, 120, 120});
    // The mouse travels -150 and -110, which would put the corner at (-130, -90); it stops at 0 on
    // both axes.
    ScriptDrag(&leftTop, {POINT{50, 50}, POINT{-100, -60}});
    leftTop.m_tracker.OnLButtonDown(&leftTop, POINT{50, 50}, TRUE, &m_view);
    leftTop.ApplyTrackerRect();
    EXPECT_EQ(leftTop.InParent().left, 0);
    EXPECT_EQ(leftTop.InParent().top, 0);

    StandIn rightBottom(&m_view, RECT{500, 300, 600, 400});
    // A travel of 350 and 250 would pass the view's 640 by 480, so the far edges stop there and
    // the object keeps its size.
    ScriptDrag(&rightBottom, {POINT{50, 50}, POINT{400, 300}});
    rightBottom.m_tracker.OnLButtonDown(&rightBottom, POINT{50, 50}, TRUE, &m_view);
    rightBottom.ApplyTrackerRect();
    EXPECT_EQ(rightBottom.InParent().right, 640);
    EXPECT_EQ(rightBottom.InParent().bottom, 480);
}

TEST_F(TrackerTest, TopLeftDragWhoseLeftHoldsKeepsTheAnchor)
{
    Grid grid(5, 1);
    StandIn object(&m_view, RECT{100, 100, 200, 200});
    object.m_tracker.m_nStyle = CSelectionTracker::kStyleSelected;
    // The top moves a whole step, the left less than one.
    platform::PostModalMouse(&object, WM_MOUSEMOVE, POINT{3, 8});
    // From the press at (1, 1) the mouse went 2 right and 7 down. Escape ends the loop without a
    // release, restoring the rectangle while the anchor can still be examined.
    platform::PostModalKey(&object, WM_KEYDOWN, VK_ESCAPE);
    object.m_tracker.OnLButtonDown(&object, POINT{1, 1}, TRUE, &m_view);
    EXPECT_EQ(object.m_tracker.m_rectAnchor.top, 0);
    EXPECT_EQ(object.m_tracker.m_rectAnchor.left, 0);
    // Escape put the rectangle back.
    EXPECT_EQ(object.m_tracker.m_rect.top, 0);
}

TEST_F(TrackerTest, ATrackDoesNotStartWhileAnotherWindowHoldsTheCapture)
{
    Grid grid(5, 1);
    StandIn object(&m_view, RECT{100, 100, 200, 200});
    // No mouse message is queued, as the track must give up before it reads one.
    m_view.SetCapture();
    EXPECT_FALSE(object.m_tracker.OnLButtonDown(&object, POINT{50, 50}, TRUE, &m_view));
    Window::ReleaseCapture();
}

TEST_F(TrackerTest, HitTestOfStyleZeroIsTheMiddleInsideAndNothingOutside)
{
    StandIn object(&m_view, RECT{100, 100, 200, 200});
    EXPECT_EQ(object.m_tracker.HitTest(POINT{50, 50}), CObjectTracker::hitMiddle);
    EXPECT_EQ(object.m_tracker.HitTest(POINT{150, 50}), CObjectTracker::hitNothing);
    object.m_tracker.m_nStyle = CSelectionTracker::kStyleSelected;
    EXPECT_EQ(object.m_tracker.HitTest(POINT{0, 0}), CObjectTracker::hitTopLeft);
    // Right and bottom are exclusive, so (99, 99) is the last pixel of a 100 by 100 object.
    EXPECT_EQ(object.m_tracker.HitTest(POINT{99, 99}), CObjectTracker::hitBottomRight);
}

TEST_F(TrackerTest, CursorFeedbackIsOffInThePlayerAndForUntrackableObjects)
{
    StandIn object(&m_view, RECT{100, 100, 200, 200});
    Window control;
    control.Create(&object, RECT{10, 10, 40, 40});
    // The view sits at the screen's origin, so (150, 150) is (50, 50) in the object, clear of the
    // control. The later (120, 120) is (20, 20), inside the control's 10 to 40.
    platform::NoteCursorPos(POINT{150, 150});
    // The program's edition answers FALSE: the owner shows its default cursor.
    EXPECT_FALSE(object.CTrackedObject::OnSetCursor(&object, HTCLIENT, WM_MOUSEMOVE));
    EXPECT_TRUE(object.SetTrackerCursor(&object, HTCLIENT, true));
    EXPECT_EQ(platform::MessageLoop::Current().m_cursor, platform::Cursor::SizeAll);
    platform::NoteCursorPos(POINT{120, 120});
    EXPECT_FALSE(object.SetTrackerCursor(&object, HTCLIENT, true)) << "a control keeps its own cursor";
    object.m_bTrackable = 0;
    // Back at the point that succeeded above, so only the trackable flag can explain the refusal.
    platform::NoteCursorPos(POINT{150, 150});
    EXPECT_FALSE(object.SetTrackerCursor(&object, HTCLIENT, true));
}

class SelectionTest : public TrackerTest {
protected:
    void SetUp() override
    {
        TrackerTest::SetUp();
        // The sizes differ on purpose for the resize checks: 50 by 50, 60 by 50 and 30 by 40.
        for (RECT r : {RECT{100, 100, 150, 150}, RECT{200, 120, 260, 170}, RECT{300, 140, 330, 180}}) {
            m_objects.push_back(std::make_unique<StandIn>(&m_view, r));
            m_objects.back()->SetSelectionTracker(&m_selection);
        }
    }
    // Declared before the objects, so it is destroyed after them; each object still removes itself
    // from it when it goes.
    CSelectionTracker m_selection;
    std::vector<std::unique_ptr<StandIn>> m_objects;
};

TEST_F(SelectionTest, TheObjectSelectedLastIsPrimaryAndRemovalPassesItOn)
{
    m_selection.Add(m_objects[0].get());
    m_selection.Add(m_objects[1].get());
    // Style 8 marks a selected object and 10 the primary one. When the primary leaves, the object
    // selected before it changes from 8 to 10.
    EXPECT_EQ(m_objects[0]->m_tracker.m_nStyle, 8u);
    EXPECT_EQ(m_objects[1]->m_tracker.m_nStyle, 10u);
    m_selection.Remove(m_objects[1].get());
    EXPECT_EQ(m_objects[1]->m_tracker.m_nStyle, 0u);
    EXPECT_EQ(m_objects[0]->m_tracker.m_nStyle, 10u);
    m_selection.Toggle(m_objects[2].get());
    // The newest object stands at index 0, and the older ones move back.
    EXPECT_EQ(m_selection.IndexOf(m_objects[2].get()), 0);
    m_selection.ClearSelection();
    EXPECT_EQ(m_selection.GetSelectedCount(), 0);
    EXPECT_EQ(m_objects[0]->m_tracker.m_nStyle, 0u);
}

TEST_F(SelectionTest, AnObjectThatGoesLeavesTheSelection)
{
    m_selection.Add(m_objects[2].get());
    // Destroying the object is enough; the test makes no call to Remove.
    m_objects[2].reset();
    EXPECT_EQ(m_selection.GetSelectedCount(), 0);
}

TEST_F(SelectionTest, AlignLeftAlignsTheOlderObjectsToTheOneSelectedLast)
{
    EXPECT_FALSE(m_selection.UpdateAlignUI());
    m_selection.Add(m_objects[0].get());
    EXPECT_FALSE(m_selection.UpdateAlignUI()) << "one object selected";
    m_selection.Add(m_objects[1].get());
    m_selection.Add(m_objects[2].get());
    EXPECT_TRUE(m_selection.UpdateAlignUI());
    m_selection.Align(ID_ALIGN_LEFT);
    // 300 is the left edge of the object added last, which itself doesn't move.
    for (auto& object : m_objects)
        EXPECT_EQ(object->InParent().left, 300);
    // Both sizes also come from the object added last: 30 wide takes the right edge to 330, and
    // its height is 40.
    m_selection.Align(ID_RESIZE_BOTH);
    EXPECT_EQ(m_objects[0]->InParent().right, 330);
    EXPECT_EQ(m_objects[1]->InParent().bottom - m_objects[1]->InParent().top, 40);
}

TEST_F(SelectionTest, ArrowKeysMoveByTheGridAndShiftArrowsResizeDownToAFloor)
{
    Grid grid(5, 1);
    m_selection.Add(m_objects[0].get());
    m_selection.Add(m_objects[1].get());
    m_selection.OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(m_objects[0]->InParent().left, 105);
    EXPECT_EQ(m_objects[1]->InParent().left, 205);
    // Shift switches to resizing until its key goes up, so the next arrow key adds a step of 5 to
    // the height, 50 to 55, and leaves the position alone.
    m_selection.OnKeyDown(VK_SHIFT, 1, 0);
    m_selection.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(m_objects[0]->InParent().bottom - m_objects[0]->InParent().top, 55);
    EXPECT_EQ(m_objects[0]->InParent().left, 105) << "sizes change at the right and bottom";
    // Shrinking stops for a member of width 5 or less.
    for (int i = 0; i < 20; ++i)
        m_selection.OnKeyDown(VK_LEFT, 1, 0);
    // Twenty steps of 5 would take 100 from a width of 50; nine of them already reach the floor,
    // and the width must stay above 0.
    EXPECT_LE(m_objects[0]->InParent().right - m_objects[0]->InParent().left, 5);
    EXPECT_GT(m_objects[0]->InParent().right - m_objects[0]->InParent().left, 0);
    m_selection.OnKeyUp(VK_SHIFT, 1, 0);
    EXPECT_FALSE(m_selection.m_bResizeMode);
}

TEST_F(SelectionTest, AShortOrCancelledGroupDragMovesNothing)
{
    Grid grid(5, 1);
    m_selection.Add(m_objects[0].get());
    m_selection.Add(m_objects[1].get());
    StandIn& grabbed = *m_objects[1];
    // Five mouse messages, release included.
    ScriptDrag(&grabbed, {POINT{20, 20}, POINT{30, 20}, POINT{40, 20}, POINT{50, 20}, POINT{60, 20}});
    // The mouse travels 50 pixels, ten whole steps, and still nothing moves: the number of
    // messages decides here, not the distance.
    EXPECT_FALSE(m_selection.OnLButtonDown(&grabbed, POINT{10, 20}, TRUE, &m_view));
    EXPECT_EQ(grabbed.InParent().left, 200);

    for (UINT cancel : {UINT{WM_KEYDOWN}, UINT{WM_RBUTTONDOWN}}) {
        // Nine moves are well over the count that a short drag fails on, so it is the cancelling
        // message that keeps the objects in place.
        for (int x = 20; x <= 100; x += 10)
            platform::PostModalMouse(&grabbed, WM_MOUSEMOVE, POINT{x, 20}, MK_LBUTTON);
        if (cancel == WM_KEYDOWN)
            platform::PostModalKey(&grabbed, WM_KEYDOWN, VK_ESCAPE);
        else
            platform::PostModalMouse(&grabbed, WM_RBUTTONDOWN, POINT{100, 20});
        EXPECT_FALSE(m_selection.OnLButtonDown(&grabbed, POINT{10, 20}, TRUE, &m_view));
        EXPECT_EQ(grabbed.InParent().left, 200);
        EXPECT_EQ(m_objects[0]->InParent().left, 100);
    }
}

TEST_F(SelectionTest, AGroupDragMovesEverySelectedObjectByWholeSteps)
{
    Grid grid(5, 1);
    m_selection.Add(m_objects[0].get());
    m_selection.Add(m_objects[1].get());
    StandIn& grabbed = *m_objects[1];
    // Five moves and a release, one message more than the drag that was too short; the last point
    // is repeated to make up the number.
    ScriptDrag(&grabbed,
               {POINT{12, 20}, POINT{14, 20}, POINT{17, 20}, POINT{20, 21}, POINT{23, 22}, POINT{23, 22}});
    EXPECT_TRUE(m_selection.OnLButtonDown(&grabbed, POINT{10, 20}, TRUE, &m_view));
    // From 10 to 23 is 13 pixels, which gives two whole steps of 5, so both objects move by 10.
    // The 2 pixels down are less than a step and are dropped.
    EXPECT_EQ(grabbed.InParent().left, 210);
    EXPECT_EQ(m_objects[0]->InParent().left, 110);
    EXPECT_EQ(m_objects[0]->InParent().top, 100);
}

TEST_F(SelectionTest, ResizingOneObjectGivesWholeStepsAndNeverInverts)
{
    Grid grid(10, 1);
    StandIn& object = *m_objects[0]; // 50 x 50 at 100, 100
    m_selection.Add(&object);
    m_selection.Add(m_objects[1].get());
    // The right handle dragged 17 pixels: 67 wide rounds to 70.
    ScriptDrag(&object, {POINT{57, 25}, POINT{66, 25}});
    EXPECT_TRUE(m_selection.OnLButtonDown(&object, POINT{49, 25}, TRUE, &m_view));
    // Pulling a handle reduces the selection to the object being resized.
    EXPECT_EQ(m_selection.GetSelectedCount(), 1);
    EXPECT_EQ(object.InParent().right - object.InParent().left, 70);

    // The left edge dragged past the right one leaves one step.
    object.m_tracker.m_nStyle = CSelectionTracker::kStylePrimary;
    // The object is now 70 wide, so a pull of 120 from its left edge goes well past the right one.
    ScriptDrag(&object, {POINT{90, 25}, POINT{120, 25}});
    m_selection.OnLButtonDown(&object, POINT{0, 25}, TRUE, &m_view);
    EXPECT_EQ(object.InParent().right - object.InParent().left, 10);
}

TEST_F(SelectionTest, SelectIfInsideTakesOnlyObjectsWhollyInTheBand)
{
    // The first two objects end at 150 and 260, within the band's 270. The third reaches 330
    // across and 180 down, past both limits, so touching the band's area would not be enough.
    const RECT band{90, 90, 270, 175};
    for (auto& object : m_objects)
        object->SelectIfInside(band);
    EXPECT_EQ(m_selection.GetSelectedCount(), 2);
    EXPECT_EQ(m_selection.IndexOf(m_objects[2].get()), -1);
}

} // namespace
