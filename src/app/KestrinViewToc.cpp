// The view's ways off the linear page order: the learner's bookmarks, the table of contents
// (also the page chooser of the authoring pages) and the word index with its search; and the
// "Configure Tests" command.
#include <cstdlib>
#include <string>

#include "app/KestrinDoc.h"
#include "app/KestrinView.h"
#include "app/ScopeTrace.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "storage/MessageBox.h"

// Needs just a page. The item stays on during a test too, where the command offers to end the test
// instead of opening the bookmarks.
void CKestrinView::OnUpdateBookmarks(CCmdUI& ui) const
{
    ui.Enable(m_pPage != nullptr);
}

// Hands the bookmark dialog the present place as "book id:page GUID" and reads the chosen place
// back in the same form. Anything that does not lead to a page of this course, such as a text
// without a colon, a bad GUID or an unknown book, leaves the view where it is.
void CKestrinView::OnBookmarks()
{
    // Whatever the user answers, this call ends here. After ending the test the command has to be
    // given again to reach the bookmarks.
    if (m_bTestRunning) {
        if (QueryEndTest() == 1)
            EndTest(0);
        return;
    }
    CNavObjBase* book = m_books.m_pCurrentBook;
    if (!book || !m_pDocument)
        return;
    const int current = book->GetCurrentPage();
    if (current == -1)
        return;
    const std::string caption = book->GetPageCaption(current);
    // The id is written as an unsigned number, so a negative one has no minus sign: -1 becomes
    // "4294967295". The reading below casts back through the same type and gets -1 again.
    const std::string target =
        std::to_string(static_cast<uint32_t>(book->GetBookId())) + ":" + book->GetPageGuid(current).Format(FALSE);
    std::string chosen;
    const ViewServices& services = GetViewServices();
    if (!services.bookmarks ||
        services.bookmarks(m_pDocument->m_strCoursePath, book->GetName(), caption, target, chosen) != IDOK)
        return;
    const size_t colon = chosen.find(':');
    if (colon == std::string::npos)
        return;
    const int bookId = static_cast<int>(static_cast<uint32_t>(std::strtoul(chosen.substr(0, colon).c_str(), nullptr, 10)));
    CGuid pageGuid;
    if (!pageGuid.Parse(chosen.substr(colon + 1)))
        return;
    CNavObjBase* found = m_books.FindBookById(bookId);
    // The page is looked up by GUID, not by a stored index, so a bookmark still finds its page
    // after pages were moved within the book.
    const int index = found ? found->FindPage(bookId, pageGuid) : -1;
    if (index < 0 || !m_books.m_pCurrentBook)
        return;
    // The book being left is saved while it is still the current one. The current book must be
    // switched before GoToPage, since the index counts within the found book.
    m_books.m_pCurrentBook->Save(0);
    m_books.m_pCurrentBook = found;
    GoToPage(index, 1);
}

// Opens the contents tree in edit mode, then shows the chosen page. The state of the page shown is
// noted beforehand, because the tree may change the course while it is open and an unchanged
// choice should not reload the page.
void CKestrinView::OnEditToc()
{
    CScopeTrace trace("CKestrinView::OnEditToc()");
    CNavObjBase* before = m_books.m_pCurrentBook;
    const int beforePage = before ? before->GetCurrentPage() : -1;
    int pageId = -1;
    CGuid pageGuid;
    CGuid masterGuid;
    int masterBookId = -1;
    if (m_pPage && before) {
        // Saved before the tree opens, so that the tree works on the page's present content.
        m_pPage->Save(0);
        pageId = before->GetPageId(beforePage);
        pageGuid = before->GetPageGuid(beforePage);
        masterGuid = before->GetMasterPageGuid(beforePage);
        masterBookId = before->GetMasterPageBookId(beforePage);
    }
    const ViewServices& services = GetViewServices();
    TocDialogRequest request;
    request.m_pBook = before;
    request.m_pDocument = m_pDocument;
    request.m_pPmtFile = m_pPmtFile;
    request.m_pView = this;
    request.m_bEditMode = 1;
    if (!services.tableOfContents || services.tableOfContents(request) != IDOK || !request.m_pBook)
        return;
    CNavObjBase* chosen = request.m_pBook;
    const int index = request.m_nPage;
    // The tree may have dropped a book in edit mode; only a book of the course is shown.
    if (m_books.FindBookIndex(chosen) < 0 || !chosen->IsValidPage(index))
        return;
    // Book and index alone do not prove that the page is the same. If page 2 was deleted in the
    // tree, the next page now has index 2 but another GUID and must be loaded; a changed master
    // page needs a reload as well.
    if (chosen == before && index == beforePage && chosen->GetPageId(index) == pageId &&
        chosen->GetPageGuid(index) == pageGuid && chosen->GetMasterPageGuid(index) == masterGuid &&
        chosen->GetMasterPageBookId(index) == masterBookId)
        return;
    m_books.m_pCurrentBook = chosen;
    GoToPage(index, 1);
    OnNavigateHook();
}

// Chooses a page without going there. bookId and pageGuid carry the start page in and the choice
// out; on Cancel or an invalid page they and the name stay unchanged and the result is FALSE.
BOOL CKestrinView::OnViewToc(int& bookId, CGuid& pageGuid, std::string& name)
{
    CScopeTrace trace("CKestrinView::OnViewToc()");
    CNavObjBase* remembered = m_books.m_pCurrentBook;
    if (!remembered)
        return FALSE;
    // The current book is switched only while the dialog is open, so that it starts in the given
    // book. An unknown id leaves the current book as the start.
    if (CNavObjBase* given = m_books.FindBookById(bookId))
        m_books.m_pCurrentBook = given;
    CNavObjBase* start = m_books.m_pCurrentBook;
    TocDialogRequest request;
    request.m_pBook = start;
    request.m_pDocument = m_pDocument;
    request.m_pPmtFile = m_pPmtFile;
    request.m_pView = this;
    request.m_bEditMode = 0;
    request.m_nPage = start->FindPage(bookId, pageGuid);
    const ViewServices& services = GetViewServices();
    BOOL chosen = FALSE;
    if (services.tableOfContents && services.tableOfContents(request) == IDOK && request.m_pBook &&
        request.m_pBook->IsValidPage(request.m_nPage)) {
        // Jump targets store the id of the book that created the page.
        bookId = request.m_pBook->GetPageId(request.m_nPage);
        pageGuid = request.m_pBook->GetPageGuid(request.m_nPage);
        // The name is that of the book that holds the page, which need not be the book whose id
        // was returned above.
        name = request.m_pBook->GetName();
        chosen = TRUE;
    }
    // Reached after a choice and after Cancel alike; an early return above this line would leave
    // the view's current book switched while another page is shown.
    m_books.m_pCurrentBook = remembered;
    return chosen;
}

void CKestrinView::OnFind()
{
    CNavObjBase* book = m_books.m_pCurrentBook;
    if (!book)
        return;
    if (m_bTestRunning) {
        if (QueryEndTest() == 1)
            EndTest(0);
        return;
    }
    std::string indexFile = book->m_strFileName;
    // Swaps the last three letters and keeps the dot: "MAIN.NAV" becomes "MAIN.IDX". The size test
    // keeps the subtraction from wrapping round for a name shorter than three letters.
    indexFile = indexFile.substr(0, indexFile.size() >= 3 ? indexFile.size() - 3 : 0) + "IDX";
    const std::string exportPath = "\\" + book->GetHtmlFileName();
    const ViewServices& services = GetViewServices();
    int pageNumber = 0;
    std::string word;
    if (!services.wordIndex || services.wordIndex(indexFile, m_pPmtFile, exportPath, *book, pageNumber, word) != IDOK)
        return;
    // Hits count pages from 1, indexes from 0. A hit of 0 means no page, and 2 goes to index 1.
    if (pageNumber < 1 || !book->IsValidPage(pageNumber - 1))
        return;
    GoToPage(pageNumber - 1, 1);
    // The new page shows where the chosen word stands in its text boxes.
    if (CPage* page = m_pPage ? m_pPage->GetCoursePage() : nullptr)
        page->InsertIndexBookmarks(word);
}

// Builds the word index of the given book, or of the current one when book is null. Each failure
// shows its own message and ends the call, so neither the search nor the completion message
// follows a failed build.
void CKestrinView::BuildIndex(int openFind, int reportDone, CNavObjBase* book)
{
    if (!book)
        book = m_books.m_pCurrentBook;
    if (!book) {
        MLMessageBox(kNoNavObjectMessage, "No Nav Object", MB_ICONSTOP);
        return;
    }
    // A book whose first index is invalid has no pages, and so nothing to index.
    if (!book->IsValidPage(0)) {
        MLMessageBox(kNoPagesMessage, "No Pages", MB_ICONSTOP);
        return;
    }
    const ViewServices& services = GetViewServices();
    if (!services.buildIndex || !services.buildIndex(*this, *book)) {
        MLMessageBox(kCannotCreateIndexMessage, "Cannot create index.", MB_ICONSTOP);
        return;
    }
    if (openFind)
        OnFind();
    if (reportDone)
        MLMessageBox(kOperationCompletedMessage, "Operation Completed.", MB_ICONEXCLAMATION);
}

// The page is saved first so that unsaved edits are in the book when the index is built; the
// search then opens on the new index.
void CKestrinView::OnBuildIndex()
{
    if (m_pPage)
        m_pPage->Save(0);
    BuildIndex(1, 0, nullptr);
}

void CKestrinView::OnBuildAllIndexes()
{
    // Each build is told not to report, so that the user gets one completion message after the
    // loop instead of one for each book.
    for (int i = 0; i < m_books.GetCount(); ++i)
        BuildIndex(0, 0, m_books.GetBook(i));
    MLMessageBox(kOperationCompletedMessage, "Operation Completed.", MB_ICONEXCLAMATION);
}

void CKestrinView::OnConfigureTests()
{
    if (!m_books.m_pCurrentBook)
        return;
    // The question counts the editors show are those of the pages as they are now.
    m_books.CollectQuestions();
    const ViewServices& services = GetViewServices();
    // The course counts as changed only when the dialog ends with OK.
    if (services.configureTests && services.configureTests(m_pPmtFile, m_books, *this) == IDOK)
        SetModifiedFlag(1);
}
