// The view's course import and page media import over scripted dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AttributeDialogs.h"
#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/NavObjBase.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/AppFile.h"
#include "storage/PmtFile.h"

namespace {

using corvanta::testing::TemporaryFolder;

// Runs the course import against course files written to a temporary folder, with scripted file
// and attribute dialogs and recorded messages. The fixture opens a course with one book, Main with
// id 1, and points the view at a second, writable handle of the same file. Other writes the course
// to be imported; a test queues its path, calls OnImportCourse and then compares books, file names
// and message ids.
class ImportCourseTest : public ::testing::Test {
protected:
    ImportCourseTest()
    {
        CoursePlan plan;
        plan.books.push_back({"MAIN.NAV", 1, "Main", {{"M1"}, {"M2"}}});
        m_path = m_folder / "course.aqc";
        EXPECT_TRUE(WriteCourseFile(m_path, plan));
        EXPECT_TRUE(m_frame.OpenDocumentFile(m_path));
        platform::MessageLoop::Current().Advance(333);
        // The import writes into the course: the view works on a writable handle of it.
        EXPECT_TRUE(m_writable.Open(m_path, TRUE) && m_writable.LoadTables());
        View().m_pPmtFile = &m_writable;
    }
    ~ImportCourseTest() override
    {
        // The dialog hook outlives a test body, and one test's hook captures a local vector by
        // reference, so it is taken out here.
        SetBookAttributesDialog(nullptr);
        m_writable.Close();
    }

    CKestrinView& View() { return m_frame.GetView(); }
    // The book file is named MAIN.NAV, as in the fixture's own course, so a successful import has
    // to rename it.
    std::string Other(const std::string& name, const std::string& bookName, int bookId, int writerPassword = 0)
    {
        CoursePlan plan;
        plan.books.push_back({"MAIN.NAV", bookId, bookName, {{"O1"}}});
        plan.useWriterPassword = writerPassword;
        plan.media.push_back({"logo.gif", {'G', 'I', 'F'}});
        const std::string path = m_folder / name;
        EXPECT_TRUE(WriteCourseFile(path, plan));
        return path;
    }
    std::vector<std::string> Names() { return m_writable.GetFileNames(); }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    platform::ScopedFileDialogRecorder m_files;
    TemporaryFolder m_folder;
    std::string m_path;
    CMainFrame m_frame;
    CPmtFile m_writable;
};

TEST_F(ImportCourseTest, MainBookComesUnderANewNameAndSecondImportIsRefused)
{
    const std::string other = Other("other.aqc", "Other", 7);
    const auto before = Names();
    m_files.QueueAnswer(other);
    View().OnImportCourse();
    // ASSERT, because the pointer from GetBook(1) is used right after.
    ASSERT_EQ(View().m_books.GetSize(), 2);
    CNavObjBase* imported = View().m_books.GetBook(1);
    EXPECT_EQ(imported->GetName(), "Other");
    EXPECT_EQ(imported->GetBookId(), 7);
    EXPECT_NE(imported->m_strFileName, "MAIN.NAV");
    // Eight hex digits and the four characters of ".NAV" make 12.
    EXPECT_TRUE(imported->m_strFileName.size() == 12 && imported->m_strFileName.substr(8) == ".NAV")
        << imported->m_strFileName;
    const auto after = Names();
    EXPECT_TRUE(CAppFile::ExistsInContainer(&m_writable, "logo.gif"));
    // The other course's settings and book list stay behind.
    EXPECT_EQ(after.size(), before.size() + 3) << "a book, a page and a media file";
    EXPECT_EQ(m_messages.Requests().front().id, 73040u);

    // Again: its pages are already here.
    m_messages.Clear();
    m_files.QueueAnswer(other);
    View().OnImportCourse();
    EXPECT_EQ(View().m_books.GetSize(), 2);
    EXPECT_EQ(Names().size(), after.size());
    // The first message is the opening note 73040, the second the refusal. The page check stops
    // the import before book ids are compared.
    ASSERT_EQ(m_messages.Count(), 2u);
    EXPECT_EQ(m_messages.Requests()[1].id, 73042u);
}

TEST_F(ImportCourseTest, RefusalsComeBeforeAnyCopy)
{
    const auto before = Names();
    // A writer password on the other course.
    m_files.QueueAnswer(Other("locked.aqc", "Locked", 8, 1));
    View().OnImportCourse();
    EXPECT_EQ(m_messages.Last().id, 73041u);
    // A book id the course already has (other pages, so the page check passes).
    m_files.QueueAnswer(Other("same-id.aqc", "Same", 1));
    View().OnImportCourse();
    EXPECT_EQ(m_messages.Last().id, 73043u);
    // Both refusals return before the copy runs, so no queued name may have reached the course.
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(View().m_books.GetSize(), 1);
    // Cancel in the file dialog does nothing more.
    m_messages.Clear();
    // No answer is queued this time, so no file is chosen; the one message is the note shown ahead
    // of the dialog.
    View().OnImportCourse();
    EXPECT_EQ(m_messages.Count(), 1u);
}

TEST_F(ImportCourseTest, BookNameConflictAsksForANewNameAndCancelKeepsTheName)
{
    // "Main" is taken, so the first question comes; the answer "Main" is still taken and brings a
    // second one; "Renamed" is free and ends the loop. Both questions therefore show "Main".
    std::vector<std::string> answers{"Main", "Renamed"};
    SetBookAttributesDialog([&](CBookAttributes& attributes) {
        EXPECT_EQ(attributes.m_strBookName, "Main");
        attributes.m_strBookName = answers.front();
        answers.erase(answers.begin());
        return IDOK;
    });
    m_files.QueueAnswer(Other("named.aqc", "Main", 9));
    View().OnImportCourse();
    ASSERT_EQ(View().m_books.GetSize(), 2);
    EXPECT_EQ(View().m_books.GetBook(1)->GetName(), "Renamed");
    // An empty list shows that both answers were used.
    EXPECT_TRUE(answers.empty());

    // Cancel leaves two books named Main. The id is 10 because 1 and 9 are already in the course
    // and would be refused before a name is asked for.
    SetBookAttributesDialog([](CBookAttributes&) { return IDCANCEL; });
    m_files.QueueAnswer(Other("named2.aqc", "Main", 10));
    View().OnImportCourse();
    ASSERT_EQ(View().m_books.GetSize(), 3);
    EXPECT_EQ(View().m_books.GetBook(2)->GetName(), "Main");
}

}  // namespace
