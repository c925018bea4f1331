// Templates built into the open course: one new page of the current book per page block.
#include "app/ViewTemplateImport.h"

#include <gtest/gtest.h>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

using corvanta::testing::TemporaryFolder;

namespace {

// Opens a one-book course in a real main frame and points the view at a writable container, so
// each test runs the import through the same view code as the program. Members are destroyed in
// reverse order: the registry, the message recorder and the folder outlive the frame, but
// m_writable goes before it.
class ViewTemplateImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoursePlan plan;
        plan.title = "Template Course";
        plan.books.push_back({"MAIN.NAV", 11, "Main", {{"P1"}}});
        ASSERT_TRUE(WriteCourseFile(m_folder / "course.aqc", plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
        platform::MessageLoop::Current().Advance(333);
        // The player opens its course read-only; the pages are built into a copy that can be written.
        ASSERT_TRUE(corvanta::testing::MakeContainer(m_writable, m_folder / "writable.aqc"));
        // The view's own container is remembered because m_writable is destroyed before the frame;
        // TearDown has to put the old pointer back or the view would be left with a dangling one.
        m_pOpened = View().m_pPmtFile;
        View().m_pPmtFile = &m_writable;
    }
    void TearDown() override
    {
        // The page goes first, while the container it was loaded from is still the view's.
        View().DeletePage();
        View().m_pPmtFile = m_pOpened;
    }

    CKestrinView& View() { return m_frame.GetView(); }
    // Dereferences the current book, so it must not be called after a test has set that pointer to
    // null.
    CNavObjBase& Book() { return *View().m_books.m_pCurrentBook; }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    CMainFrame m_frame;
    CPmtFile m_writable;
    CPmtFile* m_pOpened = nullptr;
};

TEST_F(ViewTemplateImportTest, EveryPageBlockBecomesAShownPageOfTheBook)
{
    const std::string path = m_folder.Write("two.TXF",
                                            "OBJECT:COURSE { OBJECT:BOOK {\n"
                                            "  OBJECT:PAGE { TEMPLATE_NAME = \"One\"; };\n"
                                            "  OBJECT:PAGE { TEMPLATE_NAME = \"Two\"; };\n"
                                            "}; };\n");
    // Counts are compared with this starting value. With one page at the start, the two new pages
    // take the indexes 1 and 2, and pages + 1 is the last of them.
    const int pages = Book().GetPageCount();
    std::string message;
    ASSERT_EQ(ImportTemplateIntoView(View(), path, message), 1) << message;
    ASSERT_EQ(Book().GetPageCount(), pages + 2);
    EXPECT_EQ(Book().GetCurrentPage(), pages + 1) << "the last page built is shown";
    ASSERT_NE(View().GetCurrentPage(), nullptr);
    // Covers the step in PageBuilt that writes the loaded page's id into the book's entry.
    EXPECT_EQ(Book().GetPageId(pages + 1), View().GetCurrentPage()->m_nPageId);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{});
    EXPECT_FALSE(corvanta::testing::ReadInternalFile(m_writable, Book().GetPageFileName(pages + 1)).empty())
        << "the page file the view loads is the one the template built";
}

TEST_F(ViewTemplateImportTest, AnErrorKeepsThePagesBuiltSoFarAndSaysWhere)
{
    const std::string path = m_folder.Write("bad.TXF",
                                            "OBJECT:COURSE { OBJECT:BOOK {\n"
                                            "  OBJECT:PAGE { TEMPLATE_NAME = \"One\"; };\n"
                                            "  OBJECT:PAGE { TEMPLATE_NAME = \"Two\" };\n"
                                            "}; };\n");
    const int pages = Book().GetPageCount();
    std::string message;
    EXPECT_EQ(ImportTemplateIntoView(View(), path, message), 0);
    EXPECT_EQ(message, "Error 7: line 3\n';' expected");
    // A lower bound, because the failing block may or may not have added its page by the time the
    // error is met.
    EXPECT_GE(Book().GetPageCount(), pages + 1);

    // Without a current book no page can be added: the page block's first value fails.
    View().m_books.m_pCurrentBook = nullptr;
    EXPECT_EQ(ImportTemplateIntoView(View(), path, message), 0);
    EXPECT_EQ(message, "Error 1: line 2\nUnknown error");
}

// Media the template's pages name are copied in from beside the template; a name longer than
// a file name can be is no file there.
TEST_F(ViewTemplateImportTest, PageMediaBesideTheTemplateAreCopiedInAndOverlongNamesPassed)
{
    m_folder.Write("PIC.GIF", "GIF89a");
    // 304 characters with the extension, more than the 255 that common file systems allow for one
    // name.
    const std::string overlong = std::string(300, 'n') + ".GIF";
    // The overlong name comes first, so finding PIC.GIF in the container also proves that the
    // import went on after it.
    const std::string path = m_folder.Write("media.TXF", "OBJECT:COURSE { OBJECT:BOOK { OBJECT:PAGE {\n"
                                                         "  OBJECT:IMAGE { ?PCH_25 = \"" + overlong + "\"; };\n"
                                                         "  OBJECT:IMAGE { ?PCH_25 = \"PIC.GIF\"; };\n"
                                                         "}; }; };\n");
    std::string message;
    ASSERT_EQ(ImportTemplateIntoView(View(), path, message), 1) << message;
    const std::vector<uint8_t> copied = corvanta::testing::ReadInternalFile(m_writable, "PIC.GIF");
    EXPECT_EQ(std::string(copied.begin(), copied.end()), "GIF89a");
}

} // namespace
