// Courses whose text boxes are made to cost, and a text box's menu on a page that turns by
// itself, opened as a learner opens them: the course file written by the program's own writers,
// opened in the real frame and view with the real text box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/Page.h"
#include "course/PageObjectTypes.h"
#include "course/PageObjectWindow.h"
#include "objects/text/Editor.h"
#include "objects/text/TerLayout.h"
#include "objects/text/TextBoxChunk.h"
#include "objects/text/TextObjects.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/PopupMenu.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

namespace {

// The "&Copy" item of a text box's menu.
constexpr UINT kEditorMenuCopy = 32945;

class TextBoxCourseTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTextObjects(); }
    void TearDown() override { UnregisterTextObjects(); }

    // Opens a course whose first page holds the document in a text box (and, asked for, a
    // second page after it); the box's editor.
    CEditor* Open(const CTerDocument& doc, bool secondPage = false)
    {
        CoursePlan plan;
        plan.title = "Text";
        PagePlan page{"P1"};
        page.objects.push_back(MakeTextBoxChunk(doc, RECT{10, 10, 610, 460}));
        std::vector<PagePlan> pages{page};
        if (secondPage)
            pages.push_back(PagePlan{"P2"});
        plan.books.push_back({"MAIN.NAV", 11, "Main", pages});
        EXPECT_TRUE(WriteCourseFile(m_folder / "course.aqc", plan));
        EXPECT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
        platform::MessageLoop::Current().Advance(333);
        CPage* shown = m_frame.GetView().GetCurrentPage();
        if (!shown)
            return nullptr;
        for (auto& host : shown->m_hosts) {
            if (host->m_nType == PAGE_OBJECT_TEXT_BOX)
                return dynamic_cast<CEditor*>(host->GetHostedObject());
        }
        return nullptr;
    }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    corvanta::testing::TemporaryFolder m_folder;
    CMainFrame m_frame;
};

} // namespace

TEST_F(TextBoxCourseTest, AFontHeavyTextShowsInNoMoreFontsThanATextBoxShows)
{
    // A thousand faces, each showing one character at a size of its own, larger than the last;
    // the paragraph's mark in the default font.
    CTerDocument doc("Arial", 240);
    TerParagraph para;
    for (int i = 1; i <= 1000; ++i)
        para.Append("x", doc.AddFont(MakeTextFont("Face" + std::to_string(i), 240 + 4 * i)));
    para.Append("\x15", 0);
    doc.paragraphs = {para};

    CEditor* editor = Open(doc);
    ASSERT_NE(editor, nullptr);
    const CTerLayout& layout = editor->GetLayout();
    // The faces past the most a text box shows take its default font: the last line stands as
    // a line of the default font does, though its characters asked for three times its size.
    CTerDocument plain("Arial", 240);
    plain.paragraphs.front().Append("x\x15", 0);
    const RECT expected = CTerLayout(plain, {.width = layout.Options().width}).CaretRect(0);
    const RECT last = layout.CaretRect(1000);
    EXPECT_EQ(last.bottom - last.top, expected.bottom - expected.top);
    const RECT first = layout.CaretRect(0);
    EXPECT_GT(first.bottom - first.top, expected.bottom - expected.top);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(TextBoxCourseTest, APageThatTurnsItselfWhileATextBoxMenuIsOpenTurnsAfterTheCommand)
{
    CTerDocument doc("Arial", 240);
    doc.paragraphs.front().Append("Copy me\x15", 0);
    CEditor* editor = Open(doc, true);
    ASSERT_NE(editor, nullptr);
    CKestrinView& view = m_frame.GetView();
    auto caption = [&view] {
        CNavObjBase* book = view.m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    };
    // The learner right-clicks the text and the menu opens; the page's timed Next arrives
    // while it is open, then the learner chooses Copy.
    platform::ScopedPopupMenuRecorder menus;
    std::string shownWhileOpen;
    menus.QueueAnswer(kEditorMenuCopy, [&] {
        view.PostMessage(WM_COMMAND, ID_GO_NEXT, 0);
        platform::MessageLoop::Current().Pump();
        shownWhileOpen = caption();
    });
    editor->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(editor->GetSafeHwnd()), MAKELPARAM(20, 20));
    ASSERT_EQ(menus.Shown().size(), 1u);
    EXPECT_EQ(shownWhileOpen, "P1") << "the page stays while its menu is open";
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(caption(), "P2") << "the turn comes after the command";
}
