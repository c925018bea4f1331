/*
 * Runs the slide tracker as a real child window inside a parent that records the slide changes it
 * is told of. Many of the tests build the same five slides in two groups, then step, jump, call,
 * remove or edit them and read back the current index or full name. A full name is normally the
 * group, a backslash and the slide's own name, so a slide added without a group shows which group
 * it joined. The later tests drive the window itself through the message loop, command messages,
 * the context menu and the file dialog, with recorders supplying the answers a user would give.
 */
#include "objects/media/SlideTracker.h"

#include <climits>
#include <gtest/gtest.h>

#include "platform/FileDialogs.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/PopupMenu.h"

namespace {

// Stands for the dialog: keeps every slide change the tracker reports.
class SlideParent : public platform::Window {
public:
    // Slide indexes in the order they were reported. Tests clear the list before a step whose own
    // reports they want to count.
    std::vector<int> changes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The index travels in wParam. Returning here keeps the message from the base class, which
        // gets everything else.
        if (message == kSlideChangedMessage) {
            changes.push_back(static_cast<int>(wParam));
            return 0;
        }
        return platform::Window::WindowProc(message, wParam, lParam);
    }
};

class SlideTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parent must exist first, since the tracker is created as its child. A failed
        // assertion in SetUp also keeps the test body from running. The tracker's rectangle is 300
        // wide and 240 high, which the slide window test relies on.
        ASSERT_TRUE(m_parent.Create(nullptr, RECT{0, 0, 400, 300}, WS_VISIBLE));
        ASSERT_TRUE(m_tracker.Create(&m_parent, RECT{10, 10, 310, 250}, WS_CHILD | WS_VISIBLE, 779));
    }
    // Messages still queued are dispatched here, while the parent and the tracker are alive; both
    // are destroyed only after TearDown.
    void TearDown() override { platform::MessageLoop::Current().Pump(); }

    // Adds a slide at the end: a new group when the group is named, else it continues the last.
    void Add(const std::string& slide, const std::string& group = {}, uint32_t time = 1000)
    {
        // AddSlide takes the group by a non-const pointer and may fill it in, so it gets a local
        // copy. ASSERT_TRUE leaves only this helper: a failed add marks the test as failed, but
        // the calling test goes on.
        std::string groupName = group;
        ASSERT_TRUE(m_tracker.AddSlide(-1, slide + ".png", &slide, &groupName, time, TRUE));
    }
    // A1 A2 A3 | B1 B2, at indexes 0 to 4.
    void MakeTwoGroups()
    {
        Add("A1", "A");
        Add("A2");
        Add("A3");
        Add("B1", "B");
        Add("B2");
    }
    std::string CurrentName() const
    {
        // With no current slide the text "(none)" makes a comparison fail readably instead of
        // following a null pointer.
        const CImage* slide = m_tracker.GetCurrentSlide();
        return slide ? slide->m_strFullName : std::string("(none)");
    }

    // Pictures that fail to load report it; the tests look at the slides, not the pictures.
    platform::ScopedMessageRecorder m_messages;
    // Members are destroyed in reverse order, so the tracker goes before its parent and the
    // message recorder outlives both. Keep this order.
    SlideParent m_parent;
    CSlideTracker m_tracker{FALSE};
};

TEST_F(SlideTrackerTest, SlidesTakeTheirGroupsAndNames)
{
    MakeTwoGroups();
    ASSERT_EQ(m_tracker.GetSlideCount(), 5);
    // Only A1 and B1 were added with a group name; the others took theirs from the slide before.
    const char* names[] = {"A\\A1", "A\\A2", "A\\A3", "B\\B1", "B\\B2"};
    const BOOL starts[] = {1, 0, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m_tracker.GetSlide(i)->m_strFullName, names[i]);
        EXPECT_EQ(m_tracker.GetSlide(i)->m_bGroupStart, starts[i]);
        EXPECT_EQ(m_tracker.GetSlide(i)->m_nImageRole, 3);
    }
    EXPECT_EQ(m_tracker.m_nCurrent, 4); // adding shows the new slide
    EXPECT_EQ(m_tracker.FindSlide("B\\B1"), 3);
    EXPECT_EQ(m_tracker.FindSlide("b\\B1"), -1); // names are compared exactly
    EXPECT_EQ(m_tracker.FindGroupStart("B"), 3);
    EXPECT_EQ(m_tracker.FindGroupStart("C"), -1);
    EXPECT_EQ(m_tracker.GetGroupNameOf(2), "A");
    EXPECT_EQ(m_tracker.GetGroupNameOf(4), "B");
    // One past the last slide gives an empty name.
    EXPECT_EQ(m_tracker.GetGroupNameOf(5), "");
    // Index 2 is last because index 3 begins a group, and index 4 because nothing follows it.
    EXPECT_TRUE(m_tracker.IsLastInGroup(2));
    EXPECT_FALSE(m_tracker.IsLastInGroup(3));
    EXPECT_TRUE(m_tracker.IsLastInGroup(4));

    std::string group, slide, file;
    uint32_t time = 0;
    // The group and the slide name come back separately, though the slide holds them joined as
    // A\A2.
    m_tracker.GetSlideInfo(1, &file, &slide, &group, &time);
    EXPECT_EQ(file, "A2.png");
    EXPECT_EQ(slide, "A2");
    EXPECT_EQ(group, "A");
    EXPECT_EQ(time, 1000u);
    EXPECT_FALSE(m_tracker.GetSlide(5));

    std::vector<std::string> list{"keep"};
    // The names are appended without their group, from the group's start up to the next one, and
    // what the list already held stays in front.
    EXPECT_TRUE(m_tracker.FillGroupList(list, 0));
    EXPECT_EQ(list, (std::vector<std::string>{"keep", "A1", "A2", "A3"}));
    EXPECT_FALSE(m_tracker.FillGroupList(list, 1)); // no group begins there
    EXPECT_EQ(m_parent.changes.back(), 4);
}

TEST_F(SlideTrackerTest, StepsAndSkipsStayInsideTheGroup)
{
    MakeTwoGroups();
    ASSERT_TRUE(m_tracker.ShowSlide(2)); // A3
    // A3 ends its group, so the step is refused and the current slide stays, although B1 follows
    // in the series.
    EXPECT_FALSE(m_tracker.JumpToNext());
    EXPECT_EQ(CurrentName(), "A\\A3");

    ASSERT_TRUE(m_tracker.ShowSlide(0));
    EXPECT_FALSE(m_tracker.SkipSlides(2)); // B1 begins a group
    EXPECT_EQ(CurrentName(), "A\\A1");
    EXPECT_TRUE(m_tracker.SkipSlides(3)); // only the target counts: B2
    EXPECT_EQ(CurrentName(), "B\\B2");
    // A count typed into the jump test reaches no slide, however large.
    for (int count : {INT_MAX, INT_MIN, INT_MAX - 3})
        EXPECT_FALSE(m_tracker.SkipSlides(count)) << count;
    // Index 4 is current during the loop above, so even the smallest of the large counts overflows
    // a plain int sum: 4 + (INT_MAX - 3) is INT_MAX + 1. INT_MIN instead gives a target far below
    // zero.
    EXPECT_EQ(CurrentName(), "B\\B2");

    m_tracker.ShowSlide(3);
    // Index 3 is B1, the start of its group, so there is no step back to A3.
    EXPECT_FALSE(m_tracker.JumpToPrev());
    m_tracker.ShowSlide(4);
    // Already on the group's last slide, so this leaves the index at 4.
    m_tracker.LastInGroup();
    EXPECT_EQ(m_tracker.m_nCurrent, 4);
    m_tracker.FirstInGroup();
    EXPECT_EQ(CurrentName(), "B\\B1");

    m_tracker.ShowSlide(0);
    m_tracker.LastInGroup();
    EXPECT_EQ(CurrentName(), "A\\A3");
    EXPECT_TRUE(m_tracker.JumpToPrev());
    EXPECT_EQ(CurrentName(), "A\\A2");
    // An index outside 0 to 4 is refused on either side, and the slide on show stays.
    EXPECT_FALSE(m_tracker.ShowSlide(5));
    EXPECT_FALSE(m_tracker.ShowSlide(-1));
    EXPECT_EQ(CurrentName(), "A\\A2");
}

TEST_F(SlideTrackerTest, CallsReturnTheWayTheyCame)
{
    MakeTwoGroups();
    m_tracker.ShowSlide(1); // A2
    // The call pushes the caller's index, here 1, and then shows the target.
    EXPECT_TRUE(m_tracker.CallSlide("B\\B1"));
    EXPECT_EQ(CurrentName(), "B\\B1");
    EXPECT_EQ(m_tracker.TopCall(), 1);
    // The count says how many entries to pop before the new top is shown. With 0 nothing is
    // popped, so A2 is shown and its entry remains.
    EXPECT_TRUE(m_tracker.ReturnFromCall(0));
    EXPECT_EQ(CurrentName(), "A\\A2");
    EXPECT_EQ(m_tracker.GetCallDepth(), 1); // the top entry stays
    EXPECT_FALSE(m_tracker.ReturnFromCall(2)); // more than the stack holds
    EXPECT_FALSE(m_tracker.ReturnFromCall(-1));
    m_tracker.ShowSlide(4);
    // The only entry is popped, which leaves no top to show, so index 4 stays current.
    EXPECT_TRUE(m_tracker.ReturnFromCall(1));
    EXPECT_EQ(m_tracker.GetCallDepth(), 0);
    EXPECT_EQ(CurrentName(), "B\\B2"); // an empty stack shows nothing

    // A call to a name no slide has still records the caller.
    EXPECT_TRUE(m_tracker.CallSlide("C\\C1"));
    EXPECT_EQ(m_tracker.GetCallDepth(), 1);
    EXPECT_EQ(CurrentName(), "B\\B2");
    EXPECT_FALSE(m_tracker.JumpToSlide("C\\C1", TRUE));
    EXPECT_EQ(m_tracker.GetCallDepth(), 1); // a failed jump changes nothing
    // The TRUE flag empties the call stack, but only once the target has been found, as the failed
    // jump before shows.
    EXPECT_TRUE(m_tracker.JumpToSlide("A\\A1", TRUE));
    EXPECT_EQ(m_tracker.GetCallDepth(), 0);

    // From A1 this pushes 0, and the next call, made from A3, pushes 2. Popping one entry then
    // removes the 2 and leaves 0 on top.
    m_tracker.CallSlide("A\\A3");
    m_tracker.CallSlide("B\\B1");
    EXPECT_TRUE(m_tracker.PopAndJump(1, "B\\B2"));
    EXPECT_EQ(m_tracker.GetCallDepth(), 1);
    EXPECT_EQ(m_tracker.TopCall(), 0);
    // A negative count pops nothing.
    m_tracker.PopCalls(-3);
    EXPECT_EQ(m_tracker.GetCallDepth(), 1);
    m_tracker.ClearCallStack();
    // An empty stack reports -1, which is no valid slide index.
    EXPECT_EQ(m_tracker.TopCall(), -1);
}

TEST_F(SlideTrackerTest, CallsFromAnyIndexReturnThereAndTheStackIsBounded)
{
    std::string empty;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "S" + std::to_string(i);
        // Only the first slide names the group; the other 299 continue it, so their full names run
        // from G\S1 to G\S299.
        std::string group = i == 0 ? "G" : "";
        ASSERT_TRUE(m_tracker.AddSlide(-1, name + ".png", &name, &group, 10, TRUE));
    }
    // The values lie on both sides of what one byte holds: 256 kept in a byte would come back as
    // 0.
    for (const int from : {255, 256, 299}) {
        m_tracker.ClearCallStack();
        m_tracker.ShowSlide(from);
        m_tracker.CallSlide("G\\S3");
        EXPECT_EQ(m_tracker.m_nCurrent, 3);
        m_tracker.CallSlide("G\\S4");
        // The stack holds the starting index and then 3, the caller of S4. Popping one drops the 3
        // and returns to the starting index.
        EXPECT_TRUE(m_tracker.ReturnFromCall(1));
        EXPECT_EQ(m_tracker.m_nCurrent, from);
    }
    // More pushes than the stack accepts: its depth must stop at the limit, not go on to 1100.
    for (int i = 0; i < 1100; ++i)
        m_tracker.PushCall(i % 300);
    EXPECT_EQ(m_tracker.GetCallDepth(), kMaxCallEntries);
}

TEST_F(SlideTrackerTest, RemovingMovesTheGroupStart)
{
    // The slide to remove from the five, and the full names and group starts expected of the four
    // that are left.
    struct Case {
        int index;
        std::vector<std::string> names;
        std::vector<BOOL> starts;
    };
    // Removing index 0 or 3 takes away a group's first slide, so the next slide of that group must
    // become its start. Removing index 4 takes a group's last slide and moves no start.
    const Case cases[] = {
        {0, {"A\\A2", "A\\A3", "B\\B1", "B\\B2"}, {1, 0, 1, 0}},
        {3, {"A\\A1", "A\\A2", "A\\A3", "B\\B2"}, {1, 0, 0, 1}},
        {4, {"A\\A1", "A\\A2", "A\\A3", "B\\B1"}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so each begins by emptying the tracker.
        while (m_tracker.GetSlideCount() > 0)
            m_tracker.DeleteSlideAt(0);
        MakeTwoGroups();
        m_tracker.ShowSlide(2);
        EXPECT_TRUE(m_tracker.RemoveSlide(c.index));
        ASSERT_EQ(m_tracker.GetSlideCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m_tracker.GetSlide(i)->m_strFullName, c.names[static_cast<size_t>(i)]) << c.index;
            EXPECT_EQ(m_tracker.GetSlide(i)->m_bGroupStart, c.starts[static_cast<size_t>(i)]) << c.index;
        }
        // The same number may now mean another slide: after index 0 is removed, index 2 is B1
        // where it was A3.
        EXPECT_EQ(m_tracker.m_nCurrent, 2); // the number is kept
    }
    EXPECT_FALSE(m_tracker.RemoveSlide(4));
}

TEST_F(SlideTrackerTest, RemovingAGroupTakesItsEntriesAndClearsTheStack)
{
    MakeTwoGroups();
    // Adding left index 4 current, so the stack now holds 4, an index that no longer exists once
    // the group is gone.
    m_tracker.CallSlide("A\\A1");
    // The first entry does not match the slide name A1, yet it must go with the rest of the
    // group's entries.
    std::vector<std::string> list{"a1 entry", "A2", "A3", "other"};
    EXPECT_TRUE(m_tracker.RemoveGroup(list, 0));
    EXPECT_EQ(list, (std::vector<std::string>{"other"}));
    ASSERT_EQ(m_tracker.GetSlideCount(), 2);
    EXPECT_EQ(m_tracker.GetSlide(0)->m_strFullName, "B\\B1");
    EXPECT_EQ(m_tracker.GetCallDepth(), 0);
    // Two slides are left, so index 2 is past the end.
    EXPECT_FALSE(m_tracker.RemoveGroup(list, 2));
}

TEST_F(SlideTrackerTest, AddingWithoutAGroupContinuesThePreviousOne)
{
    // At index 0 there is no slide before: no group name, a backslash and the slide name.
    std::string name = "Intro";
    std::string group;
    ASSERT_TRUE(m_tracker.AddSlide(0, "intro.png", &name, &group, 500, TRUE));
    EXPECT_EQ(m_tracker.GetSlide(0)->m_strFullName, "\\Intro");
    EXPECT_EQ(m_tracker.GetSlide(0)->m_bGroupStart, 0);

    MakeTwoGroups();
    std::string after = "A1b";
    // Passed in empty and filled by AddSlide with the group the slide joined.
    std::string continued;
    ASSERT_TRUE(m_tracker.AddSlide(2, "a1b.png", &after, &continued, 500, TRUE));
    EXPECT_EQ(continued, "A"); // the group of the slide before it
    EXPECT_EQ(m_tracker.GetSlide(2)->m_strFullName, "A\\A1b");
    EXPECT_EQ(m_tracker.m_nCurrent, 2);

    // A slide without a name has an empty full name; no group-name string leaves it alone.
    ASSERT_TRUE(m_tracker.AddSlide(-1, "x.png", nullptr, nullptr, 500, TRUE));
    EXPECT_EQ(m_tracker.GetSlide(m_tracker.GetLastIndex())->m_strFullName, "");
    // An empty full name has no names to give, which is reported as FALSE; null is passed for both
    // outputs.
    EXPECT_FALSE(m_tracker.GetSlideNames(m_tracker.GetLastIndex(), nullptr, nullptr));

    // Without the insert flag the slide there is replaced (and freed: the leak check sees it).
    const int count = m_tracker.GetSlideCount();
    std::string replacement = "New";
    std::string newGroup = "N";
    // Index 1 held A\A1. The count staying the same shows that nothing was inserted.
    ASSERT_TRUE(m_tracker.AddSlide(1, "new.png", &replacement, &newGroup, 500, FALSE));
    EXPECT_EQ(m_tracker.GetSlideCount(), count);
    EXPECT_EQ(m_tracker.GetSlide(1)->m_strFullName, "N\\New");
}

TEST_F(SlideTrackerTest, ChangingASlideKeepsWhatIsNotGiven)
{
    MakeTwoGroups();
    const std::string file = "other.png";
    const std::string slide = "Renamed";
    const std::string group = "A";
    const uint32_t time = 0;
    m_tracker.SetSlideInfo(1, &file, &slide, &group, &time);
    EXPECT_EQ(m_tracker.GetSlide(1)->m_strFileName, "other.png");
    EXPECT_EQ(m_tracker.GetSlide(1)->m_strFullName, "A\\Renamed");
    // Zero is stored as a real time; leaving the time alone takes a null pointer.
    EXPECT_EQ(m_tracker.GetSlideTime(1), 0u);
    // The full name is built anew from what is passed: a slide name without a group drops the
    // group, while the file and time given as null are kept.
    m_tracker.SetSlideInfo(1, nullptr, &slide, nullptr, nullptr);
    EXPECT_EQ(m_tracker.GetSlide(1)->m_strFullName, "Renamed");
    EXPECT_EQ(m_tracker.GetSlide(1)->m_strFileName, "other.png");
    m_tracker.ClearGroupStart(3);
    EXPECT_EQ(m_tracker.GetSlide(3)->m_bGroupStart, 0);
    m_tracker.SetSlideTime(0, 77);
    EXPECT_EQ(m_tracker.GetSlideTime(0), 77u);
    // The copy is put right after its original, so the slides behind it move up by one.
    m_tracker.DuplicateSlide(0);
    EXPECT_EQ(m_tracker.GetSlide(1)->m_strFullName, "A\\A1");
    EXPECT_EQ(m_tracker.GetSlideCount(), 6);
}

// ---------------------------------------------------------------- the window

TEST_F(SlideTrackerTest, TimedShowStopsAtTheGroupEndOrAZeroTime)
{
    struct Case {
        std::vector<std::pair<std::string, uint32_t>> slides; // a named group starts with '|'
        std::string stopsOn;
    };
    // The first show ends because no slide follows A3, the second because B1 begins another group,
    // and the third because A2 has a time of zero.
    const Case cases[] = {
        {{{"|A1", 100}, {"A2", 100}, {"A3", 100}}, "A\\A3"},
        {{{"|A1", 100}, {"A2", 100}, {"|B1", 100}}, "A\\A2"},
        {{{"|A1", 100}, {"A2", 0}, {"A3", 100}}, "A\\A2"},
    };
    for (const Case& c : cases) {
        while (m_tracker.GetSlideCount() > 0)
            m_tracker.DeleteSlideAt(0);
        for (const auto& [name, time] : c.slides) {
            // The bar is dropped and the letter after it becomes the group: "|B1" adds slide B1 to
            // group B.
            if (name[0] == '|')
                Add(name.substr(1), name.substr(1, 1), time);
            else
                Add(name, {}, time);
        }
        m_tracker.ShowSlide(0);
        m_tracker.StartShow();
        EXPECT_TRUE(m_tracker.m_bRunning);
        // Three slides at 100 each need 300 at the most, so 1000 lies well beyond the end of every
        // case.
        platform::MessageLoop::Current().Advance(1000);
        EXPECT_FALSE(m_tracker.m_bRunning) << c.stopsOn;
        EXPECT_EQ(CurrentName(), c.stopsOn);
    }
}

TEST_F(SlideTrackerTest, WindowStepsKeepTheCurrentSlideInTheSeries)
{
    m_tracker.StartShow(); // nothing to show: not started
    EXPECT_FALSE(m_tracker.m_bRunning);
    m_tracker.ShowNext(); // no slides: nothing
    EXPECT_TRUE(m_parent.changes.empty());

    MakeTwoGroups();
    m_tracker.ShowFirst();
    m_tracker.ShowPrevious();
    EXPECT_EQ(m_tracker.m_nCurrent, 0);
    m_tracker.ShowLast();
    EXPECT_EQ(m_tracker.m_nCurrent, 4);
    // Leaves only the reports of the steps that follow.
    m_parent.changes.clear();
    m_tracker.SendMessage(WM_COMMAND, IDC_SLIDE_NEXT, 0);
    EXPECT_EQ(m_tracker.m_nCurrent, 4);
    // Next on the last slide moves nowhere but still reports the index.
    EXPECT_EQ(m_parent.changes, (std::vector<int>{4}));
    m_tracker.SendMessage(WM_COMMAND, ID_SLIDE_PREV, 0);
    EXPECT_EQ(m_tracker.m_nCurrent, 3);
    EXPECT_EQ(m_parent.changes.size(), 1u); // only Next tells the parent

    // The slide's window covers the client area inside the frame.
    const CImage* slide = m_tracker.GetCurrentSlide();
    ASSERT_TRUE(slide->IsWindow());
    EXPECT_EQ(slide->GetDlgCtrlID(), kSlideWindowId);
    // The tracker is 300 wide and its frame takes one pixel on each side, so the slide runs from 1
    // to 299.
    const RECT rect = slide->GetWindowRectInParent();
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.right, 299);
}

TEST_F(SlideTrackerTest, ContextMenuGraysByPosition)
{
    // The menu is built anew for each question, so the answer reflects the tracker's state at that
    // moment. An id the menu lacks fails the test, so that a missing item does not pass for a
    // grayed one.
    auto enabled = [this](UINT id) {
        for (const platform::PopupMenuItem& item : m_tracker.BuildContextMenu())
            if (item.id == id)
                return item.enabled;
        ADD_FAILURE() << id;
        return false;
    };
    EXPECT_FALSE(enabled(ID_SLIDE_REMOVE_IMAGES)); // nothing to remove
    MakeTwoGroups();
    m_tracker.ShowFirst();
    EXPECT_FALSE(enabled(ID_SLIDE_FIRST));
    EXPECT_FALSE(enabled(ID_SLIDE_PREV));
    EXPECT_TRUE(enabled(ID_SLIDE_REMOVE_IMAGES)); // the first slide may be removed too
    EXPECT_TRUE(enabled(ID_SLIDE_NEXT));
    EXPECT_TRUE(enabled(ID_SLIDE_START));
    EXPECT_FALSE(enabled(ID_SLIDE_STOP));
    EXPECT_TRUE(enabled(ID_SLIDE_ADD_IMAGES));
    m_tracker.StartShow();
    EXPECT_FALSE(enabled(ID_SLIDE_START));
    EXPECT_TRUE(enabled(ID_SLIDE_STOP));
    m_tracker.StopShow();
    m_tracker.ShowLast();
    // On the last slide there is nothing to advance to, so Start is gray as well, and Stop is gray
    // because no show runs.
    for (UINT id : {ID_SLIDE_NEXT, ID_SLIDE_LAST, ID_SLIDE_START, ID_SLIDE_STOP})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(ID_SLIDE_FIRST));

    // The text of the buttons item follows the flag; a chosen item runs.
    platform::ScopedPopupMenuRecorder menus;
    // Queued before the click, because the menu takes its answer while the click is being handled.
    menus.QueueAnswer(ID_SLIDE_TOGGLE_BUTTONS);
    m_tracker.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(menus.Shown().size(), 1u);
    // The recorded text is from when the menu opened, with the buttons still shown. Only a menu
    // built after the choice reads "Show Buttons".
    EXPECT_EQ(menus.Shown()[0].back().text, "Hide Buttons");
    EXPECT_EQ(m_tracker.m_bButtonsShown, 0);
    EXPECT_EQ(m_tracker.BuildContextMenu().back().text, "Show Buttons");
}

TEST_F(SlideTrackerTest, AddedPicturesJoinNoGroupAndRemovalsKeepTheCurrentInRange)
{
    platform::ScopedFileDialogRecorder files;
    files.QueueAnswers({"/p/one.png", "/p/two.jpg", "/p/three.gif"});
    m_tracker.SendMessage(WM_COMMAND, ID_SLIDE_ADD_IMAGES, 0);
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_TRUE(files.Requests()[0].multiSelect);
    // 18 is the length of the expected text, so only the beginning of the filter is compared.
    EXPECT_EQ(files.Requests()[0].filter.substr(0, 18), "JPEG Files (*.jpg)");
    ASSERT_EQ(m_tracker.GetSlideCount(), 3);
    EXPECT_EQ(m_tracker.GetSlide(2)->m_strFileName, "/p/three.gif");
    EXPECT_EQ(m_tracker.GetSlide(2)->m_strFullName, "");
    EXPECT_EQ(m_tracker.GetSlideTime(2), 1000u);
    EXPECT_EQ(m_tracker.GetSlide(0)->m_bGroupStart, 0);
    // Adding through the dialog ends on the first picture, whereas the AddSlide calls above ended
    // on the new slide.
    EXPECT_EQ(m_tracker.m_nCurrent, 0);

    m_tracker.ShowLast();
    // The higher index comes first, so removing it does not shift the other. The current slide,
    // index 2, is among those removed, and the index falls back to 0.
    m_tracker.RemoveSlides({2, 1});
    EXPECT_EQ(m_tracker.m_nCurrent, 0);
    EXPECT_EQ(m_tracker.GetSlideCount(), 1);
    m_tracker.RemoveSlides({0});
    // The index rests at 0 even with no slides, so it does not by itself prove that a slide
    // exists.
    EXPECT_EQ(m_tracker.m_nCurrent, 0);
    EXPECT_EQ(m_tracker.GetSlideCount(), 0);
}

} // namespace
