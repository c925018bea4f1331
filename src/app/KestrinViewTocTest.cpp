// The view's bookmark, table-of-contents and word index commands over scripted dialogs.
#include <gtest/gtest.h>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/Page.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

namespace {

using corvanta::testing::TemporaryFolder;

// Opens a course of two books in a real frame, with the view's dialogs replaced by lambdas. The
// lambdas note what the view passed in and answer from the fixture's members, so a test sets those
// members, runs a command and then looks at the page caption.
class TocCommandsTest : public ::testing::Test {
protected:
    TocCommandsTest()
    {
        ViewServices services;
        services.bookmarks = [this](const std::string& course, const std::string& book, const std::string& caption,
                                    const std::string& target, std::string& chosen) {
            // The arguments are joined with bars so that one string comparison checks course,
            // book, caption and target together.
            m_bookmarkCalls.push_back(course + "|" + book + "|" + caption + "|" + target);
            chosen = m_chosenBookmark;
            return IDOK;
        };
        services.tableOfContents = [this](TocDialogRequest& request) {
            ++m_tocCalls;
            // The mode and start page are noted before m_nPage is overwritten with the answer
            // below.
            m_tocEditMode = request.m_bEditMode;
            m_tocStartPage = request.m_nPage;
            // With no book name set, the request keeps the book that the view filled in.
            if (!m_tocBook.empty())
                request.m_pBook = View().m_books.FindBookByName(m_tocBook, 0);
            request.m_nPage = m_tocPage;
            return m_tocAnswer;
        };
        services.wordIndex = [this](const std::string& indexFile, CPmtFile*, const std::string& exportPath,
                                    CNavObjBase&, int& page, std::string& word) {
            m_indexFile = indexFile;
            m_exportPath = exportPath;
            // Handed over as a page number counted from 1, as the view expects it.
            page = m_indexHit;
            word = "word";
            return IDOK;
        };
        // The earlier services are kept for the destructor. No buildIndex is set here, which the
        // index test relies on.
        m_previous = SetViewServices(std::move(services));
        CoursePlan plan;
        plan.books.push_back({"MAIN.NAV", 1, "Main", {{"M1"}, {"M2"}}});
        plan.books.push_back({"TWO.NAV", 2, "Two", {{"T1"}, {"T2"}}});
        m_path = m_folder / "course.aqc";
        EXPECT_TRUE(WriteCourseFile(m_path, plan));
        EXPECT_TRUE(m_frame.OpenDocumentFile(m_path));
        platform::MessageLoop::Current().Advance(333);
    }
    // The lambdas hold a pointer to this fixture, so they must be taken out before its members are
    // destroyed.
    ~TocCommandsTest() override { SetViewServices(std::move(m_previous)); }

    CKestrinView& View() { return m_frame.GetView(); }
    // Tells the tests where the view stands: the caption of the current book's current page, or an
    // empty string without a book.
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    ViewServices m_previous;
    std::string m_path;
    std::vector<std::string> m_bookmarkCalls;
    std::string m_chosenBookmark;
    int m_tocCalls = 0;
    int m_tocEditMode = -1;
    // Starts at a value that is neither a page index nor the -1 of a failed search, so it shows
    // whether the chooser was opened.
    int m_tocStartPage = -2;
    std::string m_tocBook;
    int m_tocPage = 0;
    int m_tocAnswer = IDOK;
    std::string m_indexFile;
    std::string m_exportPath;
    int m_indexHit = 0;
    // Declared last, so the frame closes the course before the folder with its file is removed.
    CMainFrame m_frame;
};

// Sends the view three kinds of chosen text: one without a colon, one with an unknown book id and
// one that names a page of the other book.
TEST_F(TocCommandsTest, BookmarkGoesToThePageItNamesAndATextWithoutAColonDoesNothing)
{
    ASSERT_EQ(Caption(), "M1");
    CNavObjBase* two = View().m_books.FindBookByName("Two", 0);
    ASSERT_NE(two, nullptr);
    const std::string t2 = "2:" + two->GetPageGuid(1).Format(FALSE);

    // The right id and GUID run together without the colon, so the missing separator alone makes
    // the view reject it.
    m_chosenBookmark = "2" + two->GetPageGuid(1).Format(FALSE);
    View().OnCmdMsg(ID_VIEW_BOOKMARKS, nullptr);
    ASSERT_EQ(m_bookmarkCalls.size(), 1u);
    EXPECT_EQ(m_bookmarkCalls[0],
              m_path + "|Main|M1|1:" + View().m_books.m_pCurrentBook->GetPageGuid(0).Format(FALSE));
    EXPECT_EQ(Caption(), "M1");

    // A book or page that is gone moves nothing either.
    m_chosenBookmark = "9:" + two->GetPageGuid(1).Format(FALSE);
    View().OnBookmarks();
    EXPECT_EQ(Caption(), "M1");

    // "2:" and the second page's GUID lead from the book Main to T2, so the current book changes
    // along with the page.
    m_chosenBookmark = t2;
    View().OnBookmarks();
    EXPECT_EQ(Caption(), "T2");
}

// The page object's address serves as the evidence: it has to be the same before and after the
// choice.
TEST_F(TocCommandsTest, ChoosingThePageShownDoesNotReloadIt)
{
    ViewPage* shown = View().GetPage();
    ASSERT_NE(shown, nullptr);
    m_tocBook = "Main";
    m_tocPage = 0;
    View().OnCmdMsg(ID_EDIT_TOC, nullptr);
    EXPECT_EQ(m_tocCalls, 1);
    EXPECT_EQ(m_tocEditMode, 1);
    EXPECT_EQ(View().GetPage(), shown);

    // The dialog changes the request to the other book and still answers Cancel; the view must not
    // follow the changed request.
    m_tocAnswer = IDCANCEL;
    m_tocBook = "Two";
    View().OnEditToc();
    EXPECT_EQ(Caption(), "M1");

    // With OK the same book and index 1 lead to T2.
    m_tocAnswer = IDOK;
    m_tocPage = 1;
    View().OnEditToc();
    EXPECT_EQ(Caption(), "T2");
}

// The chooser is given T2 and answers with T1, so the start page and the result cannot be mistaken
// for each other.
TEST_F(TocCommandsTest, PageChooserGivesTheChosenPageAndKeepsTheCurrentBook)
{
    CNavObjBase* two = View().m_books.FindBookByName("Two", 0);
    int bookId = 2;
    CGuid guid = two->GetPageGuid(1);
    std::string name;
    m_tocBook = "Two";
    m_tocPage = 0;
    ASSERT_TRUE(View().OnViewToc(bookId, guid, name));
    EXPECT_EQ(m_tocEditMode, 0);
    // The view turned book id 2 and the GUID of T2 into index 1 of that book before it opened the
    // dialog.
    EXPECT_EQ(m_tocStartPage, 1);
    EXPECT_EQ(bookId, 2);
    EXPECT_EQ(guid, two->GetPageGuid(0));
    EXPECT_EQ(name, "Two");
    // The chooser worked in Two, yet the view is back in the book it was showing.
    EXPECT_EQ(View().m_books.m_pCurrentBook->GetName(), "Main");

    m_tocAnswer = IDCANCEL;
    EXPECT_FALSE(View().OnViewToc(bookId, guid, name));
}

// Runs the search with hits below, inside and beyond the range of a two-page book.
TEST_F(TocCommandsTest, FindGoesToTheHitAndBuildIndexNeedsTheIndexTable)
{
    // 0 is below the first page number, so the view stays on M1 although the dialog answered OK.
    m_indexHit = 0;
    View().OnCmdMsg(ID_FIND, nullptr);
    EXPECT_EQ(m_indexFile, "MAIN.IDX");
    EXPECT_EQ(Caption(), "M1");
    // Hit 2 is index 1, the page M2. Hit 3 below would be index 2, which a book of two pages does
    // not have, so nothing moves.
    m_indexHit = 2;
    View().OnFind();
    EXPECT_EQ(Caption(), "M2");
    m_indexHit = 3;
    View().OnFind();
    EXPECT_EQ(Caption(), "M2");

    // Without the word index no table can be made.
    View().BuildIndex(0, 1, nullptr);
    ASSERT_FALSE(m_messages.Requests().empty());
    // The build was asked to report its end, but the failure message is the last one shown.
    EXPECT_EQ(m_messages.Requests().back().id, kCannotCreateIndexMessage);
}

// With the same page open, the index command is off and the bookmarks are on: the first depends on
// the edition flag, the second on the page alone.
TEST_F(TocCommandsTest, AuthoringCommandsFollowTheEditionFlag)
{
    CCmdUI build(ID_BUILD_INDEX);
    View().OnCmdMsg(ID_BUILD_INDEX, &build);
    EXPECT_FALSE(build.m_bEnabled);
    CCmdUI bookmarks(ID_VIEW_BOOKMARKS);
    View().OnCmdMsg(ID_VIEW_BOOKMARKS, &bookmarks);
    EXPECT_TRUE(bookmarks.m_bEnabled);
}

} // namespace
