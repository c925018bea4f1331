// The TestBed dialog and the tree list control on the screen, with their screenshots.
#include <wx/frame.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/OXBitmapButton.h"
#include "app/ui/TestBedDlg.h"
#include "app/ui/TreeListCtrl.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/testing/ScreenCapture.h"

// Drives the TestBed dialog and the tree list with synthetic events and checks what they show and
// return. The global environment is registered during static initialisation, before the tests run.
// Dialog tests queue their steps with CallAfter and then enter DoModal, whose event loop runs
// them; one of those steps must close the dialog or the test would hang. The tree list test calls
// the control's handlers directly and compares the visible rows after each step.
static ::testing::Environment* const g_wxDeveloperControls =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;

using corvanta::testing::Shot;

namespace {

// Sends the button event straight to the control, from where it can travel up to the dialog. A
// failed assertion leaves only this helper, not the calling test, so a missing close button would
// still leave DoModal waiting.
void Press(wxWindow* dialog, int id)
{
    wxWindow* control = FindControl(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

class DeveloperControlsTest : public ::testing::Test {
protected:
    // SetActiveTarget hands back the previous log target, which the caller must delete. Logging to
    // stderr keeps wxWidgets messages from opening windows during a test.
    DeveloperControlsTest() { delete wxLog::SetActiveTarget(new wxLogStderr); }
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
};

TEST_F(DeveloperControlsTest, TestBedMergesOnOpeningAndOkCloses)
{
    CTestBedDlg dialog(nullptr);
    std::vector<TestBedMergeFiles> merges;
    // Replaces the real merge with one that records its files, so the test can count the calls and
    // inspect the paths without touching any video.
    dialog.m_merge = [&](const TestBedMergeFiles& files) {
        merges.push_back(files);
        return FALSE;
    };
    dialog.CallAfter([&] {
        EXPECT_EQ(dialog.GetTitle(), L"TestBed Dialog");
        // The casts give the list one element type, as CTestBedDlg's enumerators and the standard
        // ids differ.
        for (int id : {int(CTestBedDlg::IDC_CHECK_TEST), int(CTestBedDlg::IDC_TEST), int(IDOK), int(IDCANCEL)})
            EXPECT_NE(dynamic_cast<COXBitmapButtonWnd*>(FindControl(&dialog, id)), nullptr) << id;
        for (int id : {CTestBedDlg::IDC_ICON_BUTTON, CTestBedDlg::IDC_FLIP_STATUS, CTestBedDlg::IDC_RADIO_TEST})
            EXPECT_NE(FindControl(&dialog, id), nullptr) << id;
        Shot(&dialog, "testbed-dialog");
        Press(&dialog, CTestBedDlg::IDC_FLIP_STATUS);
        Press(&dialog, CTestBedDlg::IDC_ICON_BUTTON);
        // A result of 0 shows that neither of the two presses has ended the dialog; only the OK
        // that follows does.
        EXPECT_EQ(dialog.GetResult(), 0);
        Press(&dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_NE(merges[0].target.find("/capconvert.avi"), std::string::npos);
    EXPECT_EQ(merges[0].video.find("C:"), std::string::npos);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(DeveloperControlsTest, TestBedWithoutItsFilesOpensSilently)
{
    CTestBedDlg dialog(nullptr);
    // Runs the real merge on a video path that does not exist. The failure must raise no message,
    // and the dialog must still open and close normally.
    dialog.m_merge = [](const TestBedMergeFiles& files) {
        TestBedMergeFiles missing = files;
        missing.video += ".missing";
        return RunTestBedMerge(missing);
    };
    dialog.CallAfter([&] { Press(&dialog, IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(DeveloperControlsTest, TreeListOpensAndClosesFromTheKeyboardAndTheBox)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tree list", wxDefaultPosition, wxSize(360, 240));
    auto* list = new CTreeListCtrl(frame, 4000, wxDefaultPosition, wxDefaultSize);
    list->AppendColumn(L"Name", wxLIST_FORMAT_LEFT, 200);
    list->AppendColumn(L"Kind", wxLIST_FORMAT_LEFT, 120);
    // The last argument is the row's depth: Course and Glossary are at 0, the books at 1 and Page
    // 1 at 2. Rows follow their parent in insertion order.
    const int course = list->InsertRow("Course", 0, 0);
    list->InsertRow("Book 1", 0, 1);
    list->InsertRow("Page 1", 0, 2);
    list->InsertRow("Book 2", 0, 1);
    list->InsertRow("Glossary", 0, 0);
    list->SetRowText(course, 1, "course");
    frame->Show();
    RunEventsUntil([&] { return list->IsShownOnScreen(); });

    auto shown = [&] {
        std::vector<std::string> texts;
        for (int i = 0; i < list->GetItemCount(); ++i)
            texts.push_back(list->GetShownText(i));
        return texts;
    };
    auto key = [&](int code) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        list->OnKeyDown(event);
    };
    using Texts = std::vector<std::string>;
    // Only the two rows of depth 0 show at first, because parents start collapsed.
    EXPECT_EQ(shown(), (Texts{"Course", "Glossary"}));
    EXPECT_EQ(list->GetItemText(0, 1), L"course");
    EXPECT_EQ(list->GetShownStateImage(0), CTreeListRows::kStateCollapsed);

    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxKeyEvent star(wxEVT_CHAR);
    // Both codes are filled in by hand, since an event built in code carries no character of its
    // own.
    star.m_keyCode = '*';
    star.m_uniChar = '*';
    list->OnChar(star);
    // The star opens the whole branch, Book 1 included, and not just Course's direct children.
    EXPECT_EQ(shown(), (Texts{"Course", "Book 1", "Page 1", "Book 2", "Glossary"}));
    EXPECT_EQ(list->GetShownStateImage(1), CTreeListRows::kStateExpanded);
    Shot(frame, "tree-list");

    key(WXK_NUMPAD_SUBTRACT);
    EXPECT_EQ(shown(), (Texts{"Course", "Glossary"}));
    key(WXK_RIGHT);
    // Page 1 is back as well, so closing Course did not forget that Book 1 was open.
    EXPECT_EQ(shown(), (Texts{"Course", "Book 1", "Page 1", "Book 2", "Glossary"}));
    key(WXK_RIGHT); // open: to the first child
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);

    // A click on the Glossary row's box opens it (it has nothing below); one on its text only
    // selects it, as in any list.
    wxRect row;
    // With everything open, Glossary is row 4, after Course, Book 1, Page 1 and Book 2.
    ASSERT_TRUE(list->GetItemRect(4, row, wxLIST_RECT_BOUNDS));
    wxMouseEvent onText(wxEVT_LEFT_DOWN);
    // An offset of 80 pixels lands on the text; the 10 used further down lands on the box.
    onText.SetPosition(row.GetPosition() + wxPoint(80, row.height / 2));
    list->OnLeftDown(onText);
    EXPECT_EQ(list->GetShownStateImage(4), CTreeListRows::kStateCollapsed);
    wxMouseEvent onBox(wxEVT_LEFT_DOWN);
    onBox.SetPosition(row.GetPosition() + wxPoint(10, row.height / 2));
    list->OnLeftDown(onBox);
    EXPECT_EQ(list->GetShownStateImage(4), CTreeListRows::kStateExpanded);
    EXPECT_EQ(list->GetItemCount(), 5);
    // The same click as the items' own window gets it closes Course's rows again.
    ASSERT_TRUE(list->GetItemRect(0, row, wxLIST_RECT_BOUNDS));
    for (wxWindow* child : list->GetChildren())
        if (child->GetRect().Contains(row.GetPosition() + wxPoint(10, row.height / 2))) {
            wxMouseEvent inner(wxEVT_LEFT_DOWN);
            inner.SetEventObject(child);
            // The position is converted to the child's own coordinates: with the child at (0, 24),
            // a list point of (10, 34) becomes (10, 10).
            inner.SetPosition(row.GetPosition() + wxPoint(10, row.height / 2) - child->GetPosition());
            child->GetEventHandler()->ProcessEvent(inner);
        }
    EXPECT_EQ(shown(), (Texts{"Course", "Glossary"}));
    frame->Destroy();
    // Destroy defers deletion of a frame, so events run briefly to let it finish inside this test.
    RunEventsUntil(nullptr, 100);
}

} // namespace
