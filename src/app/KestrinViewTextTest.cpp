// The text commands the view forwards to the active text box, the box becoming active, and
// deleting or cutting the box.
#include <gtest/gtest.h>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/HostedObject.h"
#include "course/Page.h"
#include "course/PageObjectTypes.h"
#include "course/PageObjectWindow.h"
#include "course/SelectionTracker.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

using corvanta::testing::TemporaryFolder;

namespace {

// These ids repeat the view's command numbers because the view keeps its own in an unnamed
// namespace. The forwarded ones resolve through the view's table: 32950 to code 9, 32997 to 42,
// 34164 to 76 and 34070 to 72.
constexpr UINT ID_BOLD = 32950;
constexpr UINT ID_SEARCH_BACKWARD = 32997;
constexpr UINT ID_UNDO_TEXT = 34164;
constexpr UINT ID_DELETE_TEXT_BOX = 33009;
constexpr UINT ID_CUT_TEXT_BOX = 34070;
constexpr UINT ID_INSERT_HYPERTEXT = 33040;

// A text box of the test: it keeps the codes it was given and enables every code but 5,
// checking code 9 (Bold).
class TextBoxStandIn : public CHostedObject {
public:
    BOOL Create(CPageObjectWindow&, const RECT&) override { return TRUE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int) override {}
    // Two lines, so that the delete question can show that it quotes the text up to the line break
    // and no further.
    std::string GetPlainText() const override { return "First line\nsecond line"; }
    int DoEditCommand(int code) override
    {
        // The codes are kept in the order of arrival, so a test can compare a whole run of
        // commands at once.
        m_codes.push_back(code);
        return 1;
    }
    void GetCommandState(int code, CCmdUI& ui) override
    {
        // Code 5 is what command 33006 maps to. It gives the tests an item that is off because the
        // box says so, not because no box is active.
        ui.Enable(code != 5);
        ui.SetCheck(code == 9 ? 1 : 0);
    }
    // Counted apart from m_codes, so a hyperlink made by a direct call can be told from an edit
    // code passed to DoEditCommand.
    int InsertHyperlink() override { return ++m_hyperlinks; }

    CDataChunk m_chunk;
    std::vector<int> m_codes;
    int m_hyperlinks = 0;
};

class ViewTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, [](CPageObjectWindow&) {
            return std::make_unique<TextBoxStandIn>();
        });
        CoursePlan plan;
        plan.title = "Text Course";
        plan.books.push_back({"MAIN.NAV", 11, "Main", {{"P1"}, {"P2"}}});
        ASSERT_TRUE(WriteCourseFile(m_folder / "course.aqc", plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
        platform::MessageLoop::Current().Advance(333);
    }
    void TearDown() override { RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, nullptr); }

    CKestrinView& View() { return m_frame.GetView(); }
    // Dereferences without a check, so a test may call it only while the view shows a page.
    CPage& Page() { return *View().GetCurrentPage(); }
    CPageObjectWindow* AddTextBox()
    {
        CPageObjectWindow* host = Page().InsertTextBox(0);
        EXPECT_NE(host, nullptr);
        return host;
    }
    static TextBoxStandIn* Box(CPageObjectWindow* host)
    {
        return host ? dynamic_cast<TextBoxStandIn*>(host->GetHostedObject()) : nullptr;
    }
    // Posts the command instead of calling the view, so it takes the frame's normal route.
    // Deleting a box posts a further request to its host, which is why the loop is pumped a second
    // time before the test looks at the page.
    void Run(UINT command)
    {
        m_frame.PostCommand(command);
        platform::MessageLoop::Current().Pump();
        platform::MessageLoop::Current().Pump();
    }
    // Asks for the enabled and checked state without running the command, so no code is recorded
    // by the box.
    CCmdUI State(UINT command) { return m_frame.GetRouter().QueryState(command); }

    // The frame is declared last, so it is built after the registry, message recorder and folder
    // it works with and is destroyed before them.
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    CMainFrame m_frame;
};

// Adding a box to the page does not make it active; the commands stay off until the view is told
// of one.
TEST_F(ViewTextTest, WithoutAnActiveTextBoxTheCommandsAreOffAndDoNothing)
{
    ASSERT_NE(View().GetCurrentPage(), nullptr);
    AddTextBox();
    EXPECT_FALSE(State(ID_BOLD).m_bEnabled);
    EXPECT_FALSE(State(ID_DELETE_TEXT_BOX).m_bEnabled);
    // The -1 comes from the view itself; a box that took the command would have answered 1.
    EXPECT_EQ(View().DoTextCommand(9), -1);
    Run(ID_DELETE_TEXT_BOX);
    // The delete command returns before its question when no box is active, so the host stays and
    // no message is recorded.
    EXPECT_EQ(Page().m_hosts.size(), 1u);
    EXPECT_EQ(m_messages.Count(), 0u);
}

// Follows commands from id to code to box, and state queries back from the box to the item.
TEST_F(ViewTextTest, TheActiveBoxTakesEachCommandByItsCodeAndSaysItsState)
{
    CPageObjectWindow* host = AddTextBox();
    View().SetActiveEditor(host->GetHostedObject());
    EXPECT_EQ(View().GetActiveTextBox(), host->GetHostedObject());
    const CCmdUI bold = State(ID_BOLD);
    EXPECT_TRUE(bold.m_bEnabled);
    EXPECT_EQ(bold.m_nCheck, 1);
    EXPECT_FALSE(State(33006).m_bEnabled) << "Edit Section, code 5";
    Run(ID_BOLD);
    Run(ID_SEARCH_BACKWARD);
    Run(ID_UNDO_TEXT);
    // The three commands arrive translated and in order: 32950 as 9, 32997 as 42, 34164 as 76. The
    // state queries above add nothing to the list.
    EXPECT_EQ(Box(host)->m_codes, (std::vector<int>{9, 42, 76}));
    // Insert Hypertext takes its state from code 68 but makes a hyperlink of the selection;
    // code 68 itself would put a test text into the box.
    EXPECT_TRUE(State(ID_INSERT_HYPERTEXT).m_bEnabled);
    // Emptied so that the check below sees just what the hypertext command sends.
    Box(host)->m_codes.clear();
    Run(ID_INSERT_HYPERTEXT);
    EXPECT_TRUE(Box(host)->m_codes.empty());
    EXPECT_EQ(Box(host)->m_hyperlinks, 1);
    // Every forwarded command has its code; the codes the view never passes have none.
    EXPECT_EQ(CKestrinView::TextCommandCode(34165), 77);
    EXPECT_EQ(CKestrinView::TextCommandCode(34071), 72);
    EXPECT_EQ(CKestrinView::TextCommandCode(ID_CUT_TEXT_BOX), 72);
    // Deleting is handled by the view before it looks in the table, so its id has no code there.
    EXPECT_EQ(CKestrinView::TextCommandCode(ID_DELETE_TEXT_BOX), -1);
}

// Making a box active drops the object selection, and a box that no host of the page holds leaves
// the active one in place.
TEST_F(ViewTextTest, AFocusedBoxOfThePageClearsTheSelectionAndOneElsewhereIsNotTaken)
{
    CPageObjectWindow* host = AddTextBox();
    CPageObjectWindow* other = AddTextBox();
    ASSERT_NE(View().GetSelection(), nullptr);
    View().GetSelection()->Add(other);
    ASSERT_EQ(View().GetSelection()->GetSelectedCount(), 1);
    View().SetActiveEditor(host->GetHostedObject());
    EXPECT_EQ(View().GetSelection()->GetSelectedCount(), 0);

    // A box on the stack with no host. The view searches the page's hosts for it, finds none and
    // returns before it changes the active box.
    TextBoxStandIn stray;
    View().SetActiveEditor(&stray);
    EXPECT_EQ(View().GetActiveTextBox(), host->GetHostedObject()) << "a box no host of the page holds";
}

// Both ways of removing the box end in the same posted delete; they differ in whether the user is
// asked.
TEST_F(ViewTextTest, DeleteAsksFirstAndCutDoesNotAndTheViewForgetsTheBox)
{
    CPageObjectWindow* host = AddTextBox();
    View().SetActiveEditor(host->GetHostedObject());
    // Only the first question gets a queued Cancel. The second delete has no queued answer and
    // goes through on the recorder's default.
    m_messages.QueueAnswer(IDCANCEL);
    Run(ID_DELETE_TEXT_BOX);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, "Confirm Editor Deletion.\nFirst line");
    EXPECT_EQ(Page().m_hosts.size(), 1u) << "cancelled";
    Run(ID_DELETE_TEXT_BOX);
    EXPECT_TRUE(Page().m_hosts.empty());
    EXPECT_EQ(View().GetActiveTextBox(), nullptr);
    EXPECT_FALSE(State(ID_BOLD).m_bEnabled);

    // Cleared so that the count of zero below speaks for the cut alone.
    m_messages.Clear();
    host = AddTextBox();
    View().SetActiveEditor(host->GetHostedObject());
    Run(ID_CUT_TEXT_BOX);
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_TRUE(Page().m_hosts.empty());
    EXPECT_EQ(View().GetActiveTextBox(), nullptr);
}

// Deleting the page's objects destroys the active box without the delete command. The view must
// drop its pointer then, or the next state query would call into a destroyed object.
TEST_F(ViewTextTest, ABoxRebuiltWithItsPageIsNoLongerActive)
{
    CPageObjectWindow* host = AddTextBox();
    View().SetActiveEditor(host->GetHostedObject());
    Page().DeleteAllObjects();
    EXPECT_EQ(View().GetActiveTextBox(), nullptr);
    EXPECT_FALSE(State(ID_BOLD).m_bEnabled);
}

} // namespace
