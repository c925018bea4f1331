// The view's setting toggles, reader mode and the commands of this version that only say so.
#include <gtest/gtest.h>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ProgramSettings.h"

using corvanta::testing::TemporaryFolder;

namespace {

constexpr UINT ID_VIEW_TRANSITIONS = 33037;
constexpr UINT ID_VIEW_TOOL_TIPS = 32794;
constexpr UINT ID_READER_MODE = 32796;
constexpr UINT ID_TOOL_TIP_MANAGER = 32784;

// Opens a course of one book with two pages and lets the first page appear, since reader mode is
// disabled without one.
class ViewSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoursePlan plan;
        plan.title = "Settings Course";
        plan.books.push_back({"MAIN.NAV", 11, "Main", {{"P1"}, {"P2"}}});
        ASSERT_TRUE(WriteCourseFile(m_folder / "course.aqc", plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
        platform::MessageLoop::Current().Advance(333);
    }
    // PostCommand only queues the command; the pump delivers it, so its effect can be checked on
    // return.
    void Run(UINT command)
    {
        m_frame.PostCommand(command);
        platform::MessageLoop::Current().Pump();
    }
    CCmdUI State(UINT command) { return m_frame.GetRouter().QueryState(command); }
    CKestrinView& View() { return m_frame.GetView(); }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    CMainFrame m_frame;
};

// Each command runs twice, so the setting, a global that outlives the test, ends as it began.
TEST_F(ViewSettingsTest, TogglesFlipTheirSettingAndTheCheckFollows)
{
    struct Case {
        UINT command;
        CProfileInt* setting;
    };
    for (const Case& c : {Case{ID_VIEW_TRANSITIONS, &g_DebugViewEffects}, Case{ID_VIEW_TOOL_TIPS, &g_ViewToolTips}}) {
        // Any value but 0 counts as on and is brought to 1, so that 1 - before is the expected
        // state after one run.
        const int before = *c.setting != 0 ? 1 : 0;
        EXPECT_EQ(State(c.command).m_nCheck, before) << c.command;
        Run(c.command);
        EXPECT_EQ(*c.setting != 0 ? 1 : 0, 1 - before) << c.command;
        EXPECT_EQ(State(c.command).m_nCheck, 1 - before) << c.command;
        Run(c.command);
        EXPECT_EQ(*c.setting != 0 ? 1 : 0, before) << c.command;
    }
}

TEST_F(ViewSettingsTest, ReaderModeChangesNothingInThePlayer)
{
    EXPECT_TRUE(State(ID_READER_MODE).m_bEnabled);
    EXPECT_EQ(State(ID_READER_MODE).m_nCheck, 1);
    // The page is compared by address: the command must not even build the same page anew.
    CPage* page = View().GetCurrentPage();
    Run(ID_READER_MODE);
    EXPECT_EQ(View().GetCurrentPage(), page);
    EXPECT_EQ(m_messages.Count(), 0u);

    View().DeletePage();
    EXPECT_FALSE(State(ID_READER_MODE).m_bEnabled);
    // Called directly, because the command is disabled now and would not get through the menu.
    View().OnReaderMode();
    EXPECT_EQ(platform::Window::GetFocus(), &View()) << "without a page it only takes the focus";
}

// The command is still routed, but all it does is show one message.
TEST_F(ViewSettingsTest, TheToolTipManagerIsNotInThisVersion)
{
    Run(ID_TOOL_TIP_MANAGER);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, "Function Not in this Version.");
}

} // namespace
