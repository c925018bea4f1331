/*
 * Assembles a temporary book from a test configuration and gathers the question records it needs
 * from the course's books. BuildTest loads the configuration through an installed loader,
 * refreshes the question lists of the books, copies settings and jump pages, then adds pages from
 * each included book in the order chosen for it. Question lists must be collected before pages are
 * picked, because counts and draws are based on them. The number to ask counts questions, but what
 * is added are pages, so several questions on one page use up several places. A test without
 * usable books or questions yields a message and no book.
 */
#include "course/TestAssembly.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "storage/Counters.h"
#include "storage/MessageBox.h"

namespace {

TestConfigLoader& Loader()
{
    // A static inside the function is constructed at the first call, so a loader can be installed
    // even during the start-up of other static objects. It stays empty until then.
    static TestConfigLoader loader;
    return loader;
}

// Adds page entries to a test book; the book's table ends the test at its last entry.
class TestBookFiller {
public:
    TestBookFiller(CNavObjBase& testBook, const std::string& title) : m_book(testBook), m_title(title) {}

    void AddQuestionPage(CNavObjBase& source, const QuestionRecordValues& record, int i)
    {
        if (!HasRoom())
            return;
        // The page count is raised first so that the entry at index m_nEntries exists when it is
        // filled. The record supplies book and page; caption and master page come from the
        // source's entry i. Only the first entry is marked as a chapter start.
        m_book.SetPageCount(m_nEntries + 1);
        m_book.SetPageEntryFromQuestion(m_nEntries, record, source.GetPageCaption(i), m_title, m_nEntries == 0,
                                        0, 0, 0, 0, source.GetMasterPageBookId(i), source.GetMasterPageGuid(i));
        ++m_nEntries;
    }

    void AddBookPage(CNavObjBase& source, int i)
    {
        if (!HasRoom())
            return;
        m_book.SetPageCount(m_nEntries + 1);
        const CNavPageEntry& entry = source.GetEntry(i);
        m_book.SetPageEntry(m_nEntries, entry.m_nPageId, entry.m_pageGuid, source.GetPageCaption(i), m_title,
                            m_nEntries == 0, 0, 0, 0, 0, entry.m_nMasterBookId, entry.m_masterGuid);
        ++m_nEntries;
    }

private:
    // Pages beyond the limit are left out without a message, and the test keeps those already
    // added.
    bool HasRoom() const { return m_nEntries < kMaxPagesPerBook; }

    CNavObjBase& m_book;
    // A reference, so the caller's title must be set before the first page is added and must
    // outlive the filler.
    const std::string& m_title;
    int m_nEntries = 0;
};

void AddForwardPages(CNavObjBase& source, int toAsk, TestBookFiller& filler)
{
    const BookQuestionList& list = source.GetQuestionList();
    QuestionRecordValues last;
    bool haveLast = false;
    // q counts questions, and toAsk must not exceed the list size, which BuildTest ensures. With
    // records on pages A, A, B, C and toAsk 3, the pages A and B are added. Only neighbouring
    // records are compared, so a page that comes up again later in the list is added again.
    for (int q = 0; q < toAsk; ++q) {
        const QuestionRecordValues record = list.GetQuestionValues(q);
        // Further questions of the page just taken still use up their places.
        if (haveLast && CNavObjArray::IsSamePage(record, last))
            continue;
        last = record;
        haveLast = true;
        const int i = source.FindPageOf(record);
        // A record whose page is not found in the source adds nothing, but its place is used up.
        if (i >= 0)
            filler.AddQuestionPage(source, record, i);
    }
}

void AddRandomPages(CNavObjBase& source, int count, int toAsk, TestBookFiller& filler)
{
    const BookQuestionList& list = source.GetQuestionList();
    // ShuffledIndexes takes the highest index, not the number of records, hence count - 1.
    const std::vector<int32_t> drawn =
        DrawRandomQuestions(ShuffledIndexes(count - 1), toAsk, [&list](int a, int b) {
            return CNavObjArray::IsSamePage(list.GetQuestionValues(a), list.GetQuestionValues(b));
        });
    for (const int32_t j : drawn) {
        const QuestionRecordValues record = list.GetQuestionValues(j);
        const int i = source.FindPageOf(record);
        if (i >= 0)
            filler.AddQuestionPage(source, record, i);
    }
}

} // namespace

std::vector<int32_t> DrawRandomQuestions(const std::vector<int32_t>& order, int toAsk,
                                         const std::function<bool(int a, int b)>& samePage)
{
    const int count = static_cast<int>(order.size());
    // The clamp makes a negative toAsk draw nothing and one that is too large draw from the whole
    // list.
    const int places = std::clamp(toAsk, 0, count);
    // A mark per record that has left the draw: the draw walks its places once instead of
    // closing the list up over every record that leaves it.
    std::vector<bool> left(order.size(), false);
    std::vector<int32_t> drawn;
    int place = 0;
    for (int c = 0; c < places; ++c) {
        // Values outside the list are passed over before they can index the marks, and so are
        // records that have already left. A repeated value is caught by its mark: order 0, 0, 1
        // with toAsk 2 draws only record 0.
        while (place < places && (order[static_cast<size_t>(place)] < 0 ||
                                  order[static_cast<size_t>(place)] >= count ||
                                  left[static_cast<size_t>(order[static_cast<size_t>(place)])]))
            ++place;
        if (place == places)
            break;
        // With order 3, 0, 2, 1, toAsk 3 and records 2 and 3 on one page, record 3 is drawn and
        // record 2 leaves with it, using two places. Record 0 takes the third, so the result is 3,
        // 0. The walks in both directions stop at the first record of another page, so they rely
        // on a page's records being adjacent.
        const int32_t record = order[static_cast<size_t>(place++)];
        left[static_cast<size_t>(record)] = true;
        drawn.push_back(record);
        // The other questions of a drawn page leave the draw and use up places of their own.
        for (int j = record + 1; j < count && samePage(j, record); ++j) {
            left[static_cast<size_t>(j)] = true;
            ++c;
        }
        for (int j = record - 1; j >= 0 && samePage(j, record); --j) {
            left[static_cast<size_t>(j)] = true;
            ++c;
        }
    }
    return drawn;
}

TestConfigLoader SetTestConfigLoader(TestConfigLoader loader)
{
    return std::exchange(Loader(), std::move(loader));
}

BOOL LoadTestConfigContents(CPmtFile* container, const std::string& name, TestConfigContents& out)
{
    // Calling an empty std::function would throw, so a missing loader is reported like a
    // configuration that can't be read.
    return Loader() ? Loader()(container, name, out) : FALSE;
}

// ---- CNavObjBase ----

int CNavObjBase::CollectQuestions()
{
    m_pQuestionList->RemoveAll();
    // Entries naming one page file name one page (its name is made of the page's id and
    // GUID), so its records are the same for each: the file is read once, and a book of 256
    // entries of one large page does not read it 256 times.
    std::unordered_map<std::string, std::pair<int, int>> collected;
    for (int i = 0; i < m_nPageCount; ++i) {
        if (!IsValidPage(i))
            continue;
        const std::string file = GetPageFileName(i);
        if (const auto found = collected.find(file); found != collected.end()) {
            // The stored pair is a half-open range in this same list. It was fixed when the file
            // was read, so the records appended here don't lengthen the loop.
            for (int k = found->second.first; k < found->second.second; ++k)
                m_pQuestionList->AddQuestion(m_pQuestionList->GetQuestionValues(k));
            continue;
        }
        // Taken before the page adds its records, so that first and the size afterwards enclose
        // exactly the records of this page.
        const int first = m_pQuestionList->GetSize();
        CPage page(nullptr, this, GetPageGuid(i), file, m_pContainer, GetPageId(i));
        page.CollectQuestionRecords(nullptr);
        collected.emplace(file, std::make_pair(first, m_pQuestionList->GetSize()));
    }
    return 1;
}

int CNavObjBase::FindPageOf(const QuestionRecordValues& record) const
{
    return FindPage(record.bookId, record.pageGuid);
}

int CNavObjBase::SetPageEntryFromQuestion(int index, const QuestionRecordValues& record, const std::string& pageName,
                                          const std::string& chapterName, int chapterStart, int hidden,
                                          int finalPage, int autoName, int shift, int masterBookId,
                                          const CGuid& masterGuid)
{
    return SetPageEntry(index, record.bookId, record.pageGuid, pageName, chapterName, chapterStart, hidden,
                        finalPage, autoName, shift, masterBookId, masterGuid);
}

void CNavObjBase::KeepMissedQuestionPages()
{
    // Going from the last page to the first keeps the indexes still to be visited valid, since a
    // removal shifts only the pages behind it.
    for (int i = FindLastPage(0); i >= 0; --i) {
        if (m_pQuestionList->CountUnscoredOnPage(GetPageGuid(i)) == 0)
            RemovePage(i);
    }
}

int CNavObjBase::GetSmartJumpTarget(int& bookId, CGuid& pageGuid, std::string& pageName) const
{
    CNavBookInfo found;
    // The whole score decides which jump applies. When none does, the result is 0 and the output
    // arguments are left untouched.
    if (!m_pQuestionList->FindSmartJump(found, m_pQuestionList->GetWholeScore()))
        return 0;
    bookId = found.m_nBookId;
    pageGuid = found.m_pageGuid;
    pageName = found.m_strName;
    return 1;
}

// ---- CNavObjArray ----

int CNavObjArray::CollectQuestions()
{
    int total = 0;
    for (const auto& book : m_books) {
        // An empty slot ends the collection at once with 0, and the books after it keep the lists
        // they had.
        if (!book)
            return 0;
        book->CollectQuestions();
        total += book->GetQuestionList().GetSize();
    }
    // The result is 1 when no book has any question and 0 when at least one was found.
    return total == 0 ? 1 : 0;
}

void CNavObjArray::ClearQuestionLists()
{
    for (const auto& book : m_books)
        if (book)
            book->GetQuestionList().RemoveAll();
}

std::unique_ptr<CNavObjBase> CNavObjArray::BuildTest(const std::string& testFileName, CPmtFile* container,
                                                     std::string& title)
{
    TestConfigContents config;
    // If loading fails, the caller's title is still unchanged; failures further down leave the new
    // title in it.
    if (!LoadTestConfigContents(container, testFileName, config))
        return nullptr;
    auto testBook = std::make_unique<CNavObjBase>(container, -1);
    // This must run before the loop over the books, which reads the size of each source's question
    // list.
    CollectQuestions();

    testBook->MarkTemporary();
    testBook->m_anTestSettings[0] = config.restrictToUsers;
    testBook->m_anTestSettings[1] = config.allowReview;
    testBook->m_anTestSettings[2] = config.showScoreDialog;
    testBook->m_anTestSettings[3] = static_cast<int>(config.smartJumps.size());
    BookQuestionList& list = testBook->GetQuestionList();
    list.m_bTestCompleteMessage = config.testCompleteDialog;
    list.m_bQuestionsLeftDialog = config.questionsLeftDialog;
    // The limit is kept in seconds and set only when limitTime is 1: 1 hour and 30 minutes give
    // 5400. The casts make the products 64-bit, so large configured values don't overflow an int.
    if (config.limitTime == 1)
        list.m_timeLimit = static_cast<int64_t>(config.limitHours) * 3600 +
                           static_cast<int64_t>(config.limitMinutes) * 60 + config.limitSeconds;
    for (const CNavBookInfo& jump : config.smartJumps)
        list.AddSmartJump(jump);
    for (const CNavBookInfo& certificate : config.certificates)
        list.AddCertificate(certificate);

    title = config.title;
    testBook->SetName(testFileName);
    TestBookFiller filler(*testBook, title);
    int includedBooks = 0;
    int questionBooks = 0;
    bool deletedBookReported = false;
    for (const CTestBook& testEntry : config.books) {
        if (testEntry.IsIncluded() != 1)
            continue;
        CNavObjBase* source = FindBookByName(testEntry.GetBookName(), 0);
        if (!source) {
            // A damaged configuration may name a thousand books that are gone; one box says it.
            if (!deletedBookReported)
                MLMessageBox(kTestBookDeletedMessage, "A book in this test has been deleted from the course.",
                             MB_ICONERROR);
            deletedBookReported = true;
            continue;
        }
        // Counted only once the book was found. If every included book is gone, the box about
        // deleted books is therefore followed by the one saying that the test has no books.
        ++includedBooks;
        const int count = source->GetQuestionList().GetSize();
        if (count == 0)
            continue;
        ++questionBooks;
        int toAsk = testEntry.GetToBeAsked();
        // Zero or less means all questions, and more than the book has is cut to what it has. With
        // 12 questions, 0 and 20 both become 12, while 5 stays 5.
        if (toAsk <= 0 || toAsk > count)
            toAsk = count;
        switch (testEntry.GetOrder()) {
        case TEST_ORDER_FORWARD:
            AddForwardPages(*source, toAsk, filler);
            break;
        case TEST_ORDER_RANDOM:
            AddRandomPages(*source, count, toAsk, filler);
            break;
        // Here the whole book is taken page by page, including pages without questions, and toAsk
        // plays no part.
        case TEST_ORDER_USER_DRIVEN:
            for (int i = 0; i < source->GetPageCount(); ++i)
                filler.AddBookPage(*source, i);
            break;
        default:
            break;
        }
    }
    if (includedBooks == 0) {
        MLMessageBox(kTestHasNoBooksMessage, "This test does not have any books included in it.", MB_ICONERROR);
        // Returning null also destroys the partly filled test book, which belongs to this function
        // until it is returned at the end.
        return nullptr;
    }
    if (questionBooks == 0) {
        MLMessageBox(kTestHasNoQuestionsMessage,
                     "None of the books included in this\ntest have any questions in them.", MB_ICONERROR);
        return nullptr;
    }
    return testBook;
}
