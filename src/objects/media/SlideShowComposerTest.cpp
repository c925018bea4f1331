/*
 * Drives a real SlideShowComposer and its tracker with scripted users: Answer queues what the
 * properties dialog returns, and m_messages queues the replies to questions and records the texts
 * shown. The two queues are separate, so a test may fill them in either order before it calls a
 * handler. Results are read from the composer's public lists and selections and, through
 * FullNames, from the tracker's own series, which shows whether the two agree. Other tests call
 * the models behind the dialogs directly.
 */
#include "objects/media/SlideShowComposer.h"

#include <deque>

#include <gtest/gtest.h>

#include "objects/image/ImageTestSupport.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

namespace {

using corvanta::testing::TemporaryFolder;

// Gives each test a fresh composer with its slide window already created, three picture files and
// an empty answer queue.
class SlideShowComposerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three small pictures of one colour each.
        for (int i = 0; i < 3; ++i) {
            corvanta::testing::PngSpec png;
            png.width = 8;
            png.height = 6;
            // 48 is 8 times 6 pixels, with three bytes pushed for each. The first byte is 0, 100
            // or 200, which makes the pictures differ.
            for (int p = 0; p < 48; ++p)
                png.rows.insert(png.rows.end(), {uint8_t(i * 100), 50, 200});
            m_files.push_back(m_folder / ("pic" + std::to_string(i) + ".png"));
            corvanta::testing::WriteWholeFile(m_files.back(), corvanta::testing::MakePng(png));
        }
        // Plays the user of the properties dialog. The model is recorded before it is changed, so
        // m_seen holds what the composer passed in. An empty queue cancels. Validate is not called
        // here, so its rules are covered by a test of their own.
        m_composer.m_dialogs.groupProperties = [this](SlideGroupModel& dialog) {
            m_seen.push_back(dialog);
            if (m_answers.empty())
                return IDCANCEL;
            const SlideGroupModel answer = m_answers.front();
            m_answers.pop_front();
            // Only a new group takes the name from the answer, matching IsGroupNameEnabled. That
            // is why the answers for slides can leave the group empty without wiping the name the
            // composer filled in.
            if (dialog.m_nMode == 0)
                dialog.groupName = answer.groupName;
            dialog.slideName = answer.slideName;
            dialog.fileName = answer.fileName;
            dialog.displayTime = answer.displayTime;
            return IDOK;
        };
        // A fatal failure in SetUp keeps the test body from running without a window.
        ASSERT_TRUE(m_composer.CreateSlideWindow(300, 200));
    }
    // Delivers messages still queued while the composer exists, since the fixture's members are
    // destroyed after TearDown.
    void TearDown() override { platform::MessageLoop::Current().Pump(); }

    // The file is an index from 0 to 2 into m_files. The default time of 100 is what a later
    // configure dialog is expected to show.
    void Answer(const std::string& group, const std::string& slide, int file, uint32_t time = 100)
    {
        SlideGroupModel answer;
        answer.groupName = group;
        answer.slideName = slide;
        answer.fileName = m_files[static_cast<size_t>(file)];
        answer.displayTime = time;
        m_answers.push_back(answer);
    }
    // Group A with slides A1 and A2, then group B with slide B1 after it.
    void AddGroupAOfTwoSlidesThenGroupB()
    {
        Answer("A", "A1", 0);
        m_composer.OnAddGroup();
        // With entry 0 selected OnAddSlide asks whether to go first; No puts A2 at position 1,
        // after A1.
        m_composer.m_nSlideSel = 0;
        m_messages.QueueAnswer(IDNO);
        Answer("", "A2", 1);
        m_composer.OnAddSlide();
        // Group A is entry 0, so OnAddGroup asks as well. After No there is no group behind A, the
        // start is -1 and B is appended. The helper ends with B selected and m_slides holding just
        // B1.
        m_messages.QueueAnswer(IDNO);
        Answer("B", "B1", 2);
        m_composer.OnAddGroup();
    }
    std::vector<std::string> FullNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_composer.Tracker().GetSlideCount(); ++i)
            names.push_back(m_composer.Tracker().GetSlide(i)->m_strFullName);
        return names;
    }
    CSlideTracker& Tracker() { return m_composer.Tracker(); }

    TemporaryFolder m_folder;
    std::vector<std::string> m_files;
    platform::ScopedMessageRecorder m_messages;
    std::deque<SlideGroupModel> m_answers;
    std::vector<SlideGroupModel> m_seen;
    // Declared last and so destroyed first, while the message recorder, the answer queue used by
    // the dialog callback and the picture files still exist.
    SlideShowComposer m_composer;
};

TEST_F(SlideShowComposerTest, TheFirstGroupShowsItsSlide)
{
    // With nothing selected a group can be added, but a slide cannot, as it would have no group to
    // join.
    EXPECT_TRUE(m_composer.IsEnabled(IDC_SLIDESHOW_ADD_GROUP));
    EXPECT_FALSE(m_composer.IsEnabled(IDC_SLIDESHOW_ADD_SLIDE));
    EXPECT_FALSE(m_composer.IsEnabled(IDC_SLIDESHOW_REMOVE_GROUP));
    EXPECT_EQ(Tracker().m_bButtonsShown, 0);

    Answer("Intro", "Welcome", 0);
    m_composer.RunCommand(IDC_SLIDESHOW_ADD_GROUP);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].Caption(), "Group Properties");
    // The composer must pass its own list, or the duplicate check would have nothing to compare
    // with.
    EXPECT_EQ(m_seen[0].groupList, &m_composer.m_groups);
    EXPECT_EQ(m_composer.m_groups, (std::vector<std::string>{"Intro"}));
    EXPECT_EQ(m_composer.m_slides, (std::vector<std::string>{"Welcome"}));
    EXPECT_EQ(m_composer.m_nGroupSel, 0);
    EXPECT_EQ(m_composer.m_nSlideSel, 0);
    const CImage* slide = Tracker().GetCurrentSlide();
    ASSERT_TRUE(slide);
    EXPECT_TRUE(slide->IsWindow());
    EXPECT_TRUE(const_cast<CImage*>(slide)->HasPicture());
    EXPECT_TRUE(m_messages.Texts().empty()); // no question for the first group

    for (int id : {IDC_SLIDESHOW_ADD_SLIDE, IDC_SLIDESHOW_CONFIGURE, IDC_SLIDESHOW_REMOVE_GROUP,
                   IDC_SLIDESHOW_REMOVE_SLIDE, IDC_SLIDESHOW_RUN})
        EXPECT_TRUE(m_composer.IsEnabled(id)) << id;
    EXPECT_FALSE(m_composer.IsEnabled(IDC_SLIDESHOW_STOP));
    // Starting the show swaps the buttons: Stop comes on and editing goes off until Stop is
    // pressed.
    m_composer.RunCommand(IDC_SLIDESHOW_RUN);
    EXPECT_TRUE(m_composer.IsEnabled(IDC_SLIDESHOW_STOP));
    EXPECT_FALSE(m_composer.IsEnabled(IDC_SLIDESHOW_ADD_GROUP));
    m_composer.RunCommand(IDC_SLIDESHOW_STOP);
    EXPECT_FALSE(m_composer.IsEnabled(IDC_SLIDESHOW_STOP));
}

TEST_F(SlideShowComposerTest, YesAndNoPlaceTheNewGroupAndSlide)
{
    Answer("A", "A1", 0);
    m_composer.OnAddGroup();
    // The first group is selected: Yes puts the new group before it.
    m_messages.QueueAnswer(IDYES);
    Answer("B", "B1", 1);
    m_composer.OnAddGroup();
    EXPECT_EQ(m_messages.Last().text, "Make item the first group?");
    EXPECT_EQ(m_messages.Last().id, 195002u);
    EXPECT_EQ(m_composer.m_groups, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(FullNames(), (std::vector<std::string>{"B\\B1", "A\\A1"}));

    // No puts it after.
    m_messages.QueueAnswer(IDNO);
    // B is now entry 0, so the question comes again. A starts at tracker index 1, which is where C
    // goes, both in the series and in the list.
    Answer("C", "C1", 2);
    m_composer.OnAddGroup();
    EXPECT_EQ(m_composer.m_groups, (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(FullNames(), (std::vector<std::string>{"B\\B1", "C\\C1", "A\\A1"}));
    EXPECT_EQ(m_composer.m_nGroupSel, 1);

    // Cancel adds nothing.
    m_composer.m_nGroupSel = 0;
    // The question follows an accepted dialog, so the answer for D is used up and still nothing is
    // inserted.
    m_messages.QueueAnswer(IDCANCEL);
    Answer("D", "D1", 2);
    m_composer.OnAddGroup();
    EXPECT_EQ(m_composer.m_groups.size(), 3u);

    // Slides: with the group's first slide selected Yes makes the new slide its first.
    m_composer.m_nGroupSel = 1;
    // Setting m_nGroupSel alone does not touch m_slides; this call refills it from the tracker.
    m_composer.OnGroupSelChange();
    EXPECT_EQ(m_composer.m_slides, (std::vector<std::string>{"C1"}));
    // Group C starts at tracker index 1. Yes puts C0 there and moves C1 to index 2, so the start
    // flag has to pass from C1 to C0 while the group's start stays at 1.
    m_messages.QueueAnswer(IDYES);
    Answer("", "C0", 0);
    m_composer.OnAddSlide();
    EXPECT_EQ(m_messages.Last().text, "Make item the first slide in group?");
    EXPECT_EQ(m_seen.back().Caption(), "New Slide Properties");
    EXPECT_EQ(m_seen.back().groupName, "C");
    EXPECT_EQ(m_composer.m_slides, (std::vector<std::string>{"C0", "C1"}));
    EXPECT_EQ(FullNames(), (std::vector<std::string>{"B\\B1", "C\\C0", "C\\C1", "A\\A1"}));
    EXPECT_EQ(Tracker().GetSlide(1)->m_bGroupStart, 1);
    EXPECT_EQ(Tracker().GetSlide(2)->m_bGroupStart, 0);
    EXPECT_EQ(m_composer.GetGroupStart(-1), 1);

    m_composer.m_nSlideSel = 0;
    // No gives position 1, so C0b lands at tracker index 1 + 1 = 2, between C0 and C1.
    m_messages.QueueAnswer(IDNO);
    Answer("", "C0b", 1);
    m_composer.OnAddSlide();
    EXPECT_EQ(m_composer.m_slides, (std::vector<std::string>{"C0", "C0b", "C1"}));
    EXPECT_EQ(FullNames(), (std::vector<std::string>{"B\\B1", "C\\C0", "C\\C0b", "C\\C1", "A\\A1"}));
    EXPECT_EQ(m_composer.m_nSlideSel, 1);

    // Configure: the slide's settings in, the changes out.
    m_composer.m_nSlideSel = 2;
    // Entry 2 of a group that starts at 1 is tracker slide 3. The dialog must first see the old
    // name C1 and its time of 100, before the answer replaces them.
    Answer("", "C2", 2, 0);
    m_composer.OnConfigureSlide();
    EXPECT_EQ(m_seen.back().Caption(), "Change Slide Configuration");
    EXPECT_EQ(m_seen.back().slideName, "C1");
    EXPECT_EQ(m_seen.back().displayTime, 100u);
    EXPECT_EQ(Tracker().GetSlide(3)->m_strFullName, "C\\C2");
    EXPECT_EQ(m_composer.m_slides[2], "C2");
}

TEST_F(SlideShowComposerTest, RemovingTheOnlySlideRemovesTheGroupEntry)
{
    Answer("A", "A1", 0);
    m_composer.OnAddGroup();
    m_messages.QueueAnswer(IDNO);
    Answer("B", "B1", 1);
    m_composer.OnAddGroup();
    ASSERT_EQ(m_composer.m_nGroupSel, 1);

    // No is consumed by the first call and leaves both slides in place.
    m_messages.QueueAnswer(IDNO);
    m_composer.OnRemoveSlide(); // only Yes removes
    EXPECT_EQ(Tracker().GetSlideCount(), 2);

    // B1 is the only slide of B, so removing it erases the entry for B too and leaves no group
    // selected.
    m_messages.QueueAnswer(IDYES);
    m_composer.OnRemoveSlide();
    EXPECT_EQ(m_messages.Last().text, "Are you sure you want to delete the slide?");
    EXPECT_EQ(m_composer.m_groups, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(m_composer.m_slides.empty());
    EXPECT_EQ(FullNames(), (std::vector<std::string>{"A\\A1"}));

    // No group is selected after the removal, so A has to be chosen before it can be removed.
    m_composer.m_nGroupSel = 0;
    m_composer.OnGroupSelChange();
    m_messages.QueueAnswer(IDYES);
    m_composer.OnRemoveGroup();
    EXPECT_TRUE(m_composer.m_groups.empty());
    EXPECT_EQ(Tracker().GetSlideCount(), 0);
    EXPECT_EQ(m_composer.m_nGroupSel, -1);
}

TEST_F(SlideShowComposerTest, GroupPropertiesChecksInOrder)
{
    const std::vector<std::string> groups{"Introduction"};
    const std::vector<std::string> slides{"Welcome"};
    struct Case {
        int mode;
        std::string group, slide, file;
        UINT message; // 0: accepted
    };
    const std::string good = m_files[0];
    // The first row fails several checks at once and expects the group name's message, which pins
    // the order. The later refused rows pass every check before the one they name.
    const Case cases[] = {
        {0, "", "", "", 195007},
        {0, "Safety\\Fire", "x", good, 195007}, // a slide is named by its group, "\\", its name
        {0, "Intro", "x", good, 195008}, // "Introduction" begins with it
        {0, "INTRODUCTION", "x", good, 195008}, // whatever the case
        {0, "Introductions", "x", good, 0},
        {0, "Next", "", good, 195009},
        {1, "Intro", "welcome", good, 195010},
        {2, "Intro", "welcome", good, 0}, // changing a slide keeps its name
        {0, "Next", "x", "", 195011},
        {0, "Next", "x", m_folder.Path(), 195012}, // a folder is no file
        {0, "Next", "x", m_folder / "missing.png", 195012},
        {0, "Next", "x", good, 0},
    };
    for (const Case& c : cases) {
        SlideGroupModel model;
        model.m_nMode = c.mode;
        // Mirrors the composer, which passes the group list only for a new group.
        model.groupList = c.mode == 0 ? &groups : nullptr;
        model.slideList = &slides;
        model.groupName = c.group;
        model.slideName = c.slide;
        model.fileName = c.file;
        // Cleared for each case, so that a count of 1 below proves Validate stopped at its first
        // failure.
        m_messages.Clear();
        EXPECT_EQ(model.Validate(), c.message == 0) << c.group << "/" << c.slide;
        if (c.message != 0) {
            ASSERT_EQ(m_messages.Count(), 1u);
            EXPECT_EQ(m_messages.Last().id, c.message) << c.group << "/" << c.slide;
        }
    }
    SlideGroupModel model;
    EXPECT_FALSE(model.IsOkEnabled());
    // IsOkEnabled asks only for text in the three fields; "x" does not have to be an existing
    // file.
    model.groupName = model.slideName = model.fileName = "x";
    EXPECT_TRUE(model.IsOkEnabled());
    EXPECT_TRUE(model.IsGroupNameEnabled());
    model.m_nMode = 1;
    EXPECT_FALSE(model.IsGroupNameEnabled());
}

TEST_F(SlideShowComposerTest, ChoosingAGroupIsRefusedAndTheJumpTestMovesTheTracker)
{
    AddGroupAOfTwoSlidesThenGroupB();

    ChooseSlideModel choose(Tracker());
    // Three slides and two groups make five nodes, with each group ahead of its slides.
    ASSERT_EQ(choose.nodes.size(), 5u);
    EXPECT_EQ(choose.nodes[0].path, "A");
    EXPECT_EQ(choose.nodes[0].image, 0);
    EXPECT_EQ(choose.nodes[2].path, "A\\A2");
    EXPECT_EQ(choose.nodes[3].path, "B");
    m_messages.Clear();
    // A path without a backslash names a group, which is refused with a message.
    EXPECT_FALSE(choose.Choose("A"));
    EXPECT_EQ(m_messages.Last().id, 198002u);
    EXPECT_TRUE(choose.Choose("A\\A2"));
    EXPECT_EQ(choose.groupName, "A");
    EXPECT_EQ(choose.slideName, "A2");

    // The tracker's moves reach the lists: the group and the slide entry follow.
    SlideJumpTestModel test(&Tracker());
    EXPECT_EQ(test.entries, (std::vector<std::string>{"A\\A1", "A\\A2", "B\\B1"}));
    m_messages.Clear();
    test.Press(IDC_JUMPTEST_JUMP, -1, 0);
    EXPECT_EQ(m_messages.Last().id, 197001u);
    EXPECT_EQ(m_messages.Last().text, "No Selection");
    // B was selected before. Entry 1 is A\A2, so the jump has to change the group entry to 0,
    // refill m_slides with A's slides and select entry 1.
    test.Press(IDC_JUMPTEST_JUMP, 1, 0);
    EXPECT_EQ(Tracker().m_nCurrent, 1);
    EXPECT_EQ(m_composer.m_nGroupSel, 0);
    EXPECT_EQ(m_composer.m_slides, (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(m_composer.m_nSlideSel, 1);
    test.Press(IDC_JUMPTEST_CALL, 2, 0);
    EXPECT_EQ(Tracker().m_nCurrent, 2);
    EXPECT_EQ(test.callFlag, 1);
    EXPECT_EQ(m_composer.m_nGroupSel, 1);
    // Selection 0 is there only to pass the selection check. The return goes to slide 1, from
    // which the call was made, and not to entry 0.
    test.Press(IDC_JUMPTEST_RETURN, 0, 0);
    EXPECT_EQ(Tracker().m_nCurrent, 1);
    test.Press(IDC_JUMPTEST_PREV, -1, 0);
    EXPECT_EQ(Tracker().m_nCurrent, 0);
    // From A1 the last slide of the group is A2 at index 1; B1 at index 2 is in another group.
    test.Press(IDC_JUMPTEST_LAST_IN_GROUP, -1, 0);
    EXPECT_EQ(Tracker().m_nCurrent, 1);
}

// Slides the show moves to from its window or the jump test are the ones the lists then show:
// removing the slide shown removes that slide and keeps its group's entry while the group has
// others.
TEST_F(SlideShowComposerTest, TheListsFollowTheShowIntoAnotherGroup)
{
    AddGroupAOfTwoSlidesThenGroupB();
    // The lists show group B at first, so the jump below has to cross into another group.
    ASSERT_EQ(m_composer.m_slides, (std::vector<std::string>{"B1"}));

    // No messages are pumped before the checks, so the lists must have followed by the time the
    // jump returns.
    ASSERT_TRUE(Tracker().JumpToSlide("A\\A1", TRUE));
    EXPECT_EQ(m_composer.m_nGroupSel, 0);
    EXPECT_EQ(m_composer.m_slides, (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(m_composer.m_nSlideSel, 0);
    // With A listed, the start is 0, entry 0 is A1, and two slides are listed, so the group entry
    // stays. Had the lists still shown B, the slide removed would have been B1 at index 2, along
    // with B's entry.
    m_messages.QueueAnswer(IDYES);
    m_composer.OnRemoveSlide();
    EXPECT_EQ(FullNames(), (std::vector<std::string>{"A\\A2", "B\\B1"}));
    EXPECT_EQ(m_composer.m_groups, (std::vector<std::string>{"A", "B"}));
}

// A group whose name begins another's is still the one selected when the show reaches it.
TEST_F(SlideShowComposerTest, AGroupIsFoundByItsWholeName)
{
    Answer("Intro", "N1", 0);
    m_composer.OnAddGroup();
    // Yes puts "Introduction" ahead of "Intro", the order in which a search by beginning would
    // stop at entry 0.
    m_messages.QueueAnswer(IDYES);
    Answer("Introduction", "I1", 1);
    m_composer.OnAddGroup();
    ASSERT_EQ(m_composer.m_groups, (std::vector<std::string>{"Introduction", "Intro"}));
    // Only a comparison of whole names gets to entry 1, and with it to the slide list that holds
    // N1.
    ASSERT_TRUE(Tracker().JumpToSlide("Intro\\N1", TRUE));
    EXPECT_EQ(m_composer.m_nGroupSel, 1);
    EXPECT_EQ(m_composer.m_slides, (std::vector<std::string>{"N1"}));
    EXPECT_EQ(m_composer.m_nSlideSel, 0);
}

} // namespace
