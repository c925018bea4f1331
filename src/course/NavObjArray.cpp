/*
 * Keeps a course's books in order, finds and removes them, and fills the list from the course
 * container. LoadCourseBooks reads "NAV.LST" and passes it to LoadBookList, which sends each
 * distinct name through LoadBook; without a readable list it walks the container's directory, and
 * if no book results it makes "MAIN". Slots of the list can be empty, so the searches test each
 * pointer before using it. m_pCurrentBook is a plain pointer to one of the books, set to the first
 * that loads, and the searches for the next and previous book start from it. CheckCoursePages runs
 * the same loading on a list of its own and collects the messages as findings.
 */
#include "course/NavObjArray.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>

#include "course/Action.h"
#include "course/CourseFile.h"
#include "course/CourseView.h"
#include "platform/MessageSink.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"
#include "storage/Counters.h"
#include "storage/MessageBox.h"
#include "storage/PmtSubFile.h"
#include "storage/TraceClient.h"

namespace {

std::string Upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, which a plain char above 0x7F can
    // be, hence the cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool NamesMatch(const std::string& a, const std::string& b, int ignoreCase)
{
    return ignoreCase ? Upper(a) == Upper(b) : a == b;
}

void ReportTooManyBooks()
{
    MLMessageBoxF(kTooManyBooksMessage, MB_ICONERROR,
                  "This course names more books than a course can hold: only the first %d are read.",
                  kMaxCourseBooks);
}

} // namespace

int CNavObjArray::AddBook(std::unique_ptr<CNavObjBase> book)
{
    m_books.push_back(std::move(book));
    return GetSize() - 1;
}

void CNavObjArray::InsertBookAt(int index, std::unique_ptr<CNavObjBase> book)
{
    if (index < 0)
        return;
    if (index >= GetSize()) {
        // With 3 books and index 5, the resize makes slots 3 and 4 empty and the book lands at 5.
        // At index 3 the resize changes nothing and this is a plain append.
        m_books.resize(static_cast<size_t>(index));
        m_books.push_back(std::move(book));
        return;
    }
    m_books.insert(m_books.begin() + index, std::move(book));
}

// Any value of deleteBooks other than 1 moves the books into the result, and the erase then drops
// only emptied slots. With 1 the erase destroys the books and the result is empty. A bad index or
// count also gives an empty result and changes nothing.
std::vector<std::unique_ptr<CNavObjBase>> CNavObjArray::RemoveBooksAt(int index, int count,
                                                                     int deleteBooks)
{
    std::vector<std::unique_ptr<CNavObjBase>> removed;
    if (index < 0 || count <= 0 || index >= GetSize())
        return removed;
    auto first = m_books.begin() + index;
    // Compares with the room left instead of adding index and count, which could overflow for a
    // very large count.
    auto last = count >= GetSize() - index ? m_books.end() : first + count;
    if (deleteBooks != 1)
        removed.assign(std::make_move_iterator(first), std::make_move_iterator(last));
    m_books.erase(first, last);
    return removed;
}

CNavObjBase* CNavObjArray::SelectFirstBook()
{
    m_pCurrentBook = m_books.empty() ? nullptr : m_books.front().get();
    return m_pCurrentBook;
}

// Compares addresses, not names or ids. A null argument matches the first empty slot.
int CNavObjArray::FindBookIndex(const CNavObjBase* book) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_books[static_cast<size_t>(i)].get() == book)
            return i;
    return -1;
}

int CNavObjArray::FindBookIndexByName(const std::string& name) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_books[static_cast<size_t>(i)] && m_books[static_cast<size_t>(i)]->GetName() == name)
            return i;
    return -1;
}

int CNavObjArray::FindBookIndexByFileName(const std::string& fileName) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_books[static_cast<size_t>(i)] &&
            m_books[static_cast<size_t>(i)]->m_strFileName == fileName)
            return i;
    return -1;
}

CNavObjBase* CNavObjArray::FindBookByName(const std::string& name, int ignoreCase) const
{
    for (const auto& book : m_books)
        if (book && NamesMatch(book->GetName(), name, ignoreCase))
            return book.get();
    return nullptr;
}

CNavObjBase* CNavObjArray::FindBookById(int bookId) const
{
    for (const auto& book : m_books)
        if (book && book->GetBookId() == bookId)
            return book.get();
    return nullptr;
}

int CNavObjArray::HasBookNamed(const std::string& upperName) const
{
    for (const auto& book : m_books)
        if (book && Upper(book->GetName()) == upperName)
            return 1;
    return 0;
}

int CNavObjArray::HasBookId(int bookId) const
{
    return FindBookById(bookId) ? 1 : 0;
}

int CNavObjArray::NewBookId() const
{
    int id;
    // Draws again until no book in the list has the number, so the id is unique only among the
    // books present at the time of the call.
    do
        id = RandomNumber(-1);
    while (HasBookId(id));
    return id;
}

// An unknown book and an unknown page both give an empty caption, so callers cannot tell the two
// apart.
std::string CNavObjArray::GetPageCaption(int bookId, const CGuid& pageGuid) const
{
    CNavObjBase* book = FindBookById(bookId);
    if (!book)
        return std::string();
    int page = book->FindPage(bookId, pageGuid);
    return page == -1 ? std::string() : book->GetPageCaption(page);
}

CNavObjBase* CNavObjArray::FindNextBookWithPage(int skipHidden) const
{
    int current = FindBookIndex(m_pCurrentBook);
    // The pointer is tested as well as the index, because a null current book would be "found" at
    // an empty slot.
    if (current == -1 || !m_pCurrentBook)
        return nullptr;
    for (int i = current + 1; i < GetSize(); ++i) {
        CNavObjBase* book = m_books[static_cast<size_t>(i)].get();
        if (!book)
            return nullptr;
        // Books without a page that qualifies under skipHidden are passed over. The current book
        // itself is not tried, and there is no wrap to the start.
        if (book->FindFirstPage(skipHidden) != -1)
            return book;
    }
    return nullptr;
}

CNavObjBase* CNavObjArray::FindPrevBookWithPage(int skipHidden) const
{
    int current = FindBookIndex(m_pCurrentBook);
    if (current == -1 || !m_pCurrentBook)
        return nullptr;
    for (int i = current - 1; i >= 0; --i) {
        CNavObjBase* book = m_books[static_cast<size_t>(i)].get();
        if (!book)
            return nullptr;
        if (book->FindLastPage(skipHidden) != -1)
            return book;
    }
    return nullptr;
}

int CNavObjArray::RemoveBookByName(const std::string& name, int ignoreCase)
{
    CNavObjBase* book = FindBookByName(name, ignoreCase);
    if (!book)
        return 0;
    // Only the first match is removed, and it is destroyed, so pointers to it end here.
    RemoveBooksAt(FindBookIndex(book), 1, 1);
    return 1;
}

// Books are saved only when saveFirst is exactly 1, and all of them before the first is destroyed.
void CNavObjArray::DeleteAllBooks(int saveFirst)
{
    for (auto& book : m_books)
        if (book && saveFirst == 1)
            book->Save(0);
    m_books.clear();
}

void CNavObjArray::RemoveAllBooks()
{
    // Destroys the books without saving and also gives up the vector's own storage.
    std::vector<std::unique_ptr<CNavObjBase>>().swap(m_books);
}

std::string CNavObjArray::GetBookListText() const
{
    std::string text;
    for (int i = 0; i < GetSize(); ++i) {
        const CNavObjBase* book = m_books[static_cast<size_t>(i)].get();
        if (!book || !book->IsPersistent())
            continue;
        text += book->m_strFileName;
        // The test is on the position in the list, not on the last book written. If "A.NAV" is
        // followed by a last book that is not persistent, the text is "A.NAV~"; splitting at "~"
        // ignores the trailing delimiter.
        if (i != GetSize() - 1)
            text += "~";
    }
    return text;
}

// The book is returned but not added. If it became the current book, the caller must keep it
// alive; moving the unique_ptr into the list is fine, as the book's address does not change.
std::unique_ptr<CNavObjBase> CNavObjArray::LoadBook(const std::string& fileName,
                                                    CPmtFile* container)
{
    auto book = std::make_unique<CNavObjBase>(container, -1);
    book->m_strFileName = fileName;
    book->m_pContainer = container;
    // A book whose file is missing or damaged is reported (by the load) and left out, rather
    // than standing in the course as an empty book.
    if (!book->Load(0))
        return nullptr;
    // The book is not in the list yet, so it cannot match itself. A repeated id brings only a
    // warning and the book is still returned; FindBookById then finds the earlier one.
    if (HasBookId(book->GetBookId()))
        MLMessageBoxF(kDuplicateBookIdMessage, MB_ICONWARNING,
                      "Kestrin has disovered a problem with a book in this course.\n"
                      "The book titled \"%s\"\nhas an ID that has already been used.\n"
                      "To fix it, you must create a new book in your course,\n"
                      "and drag all pages from the bad book into the new one.\n",
                      QuoteCourseText(book->GetName()).c_str());
    if (!m_pCurrentBook)
        m_pCurrentBook = book.get();
    return book;
}

int CNavObjArray::LoadBookList(CPmtFile* container, std::span<const uint8_t> buffer,
                               const char* delimiters)
{
    int added = 0;
    // A name listed again adds nothing the first did not: it is loaded once, so that a small
    // list cannot make the player load one book thousands of times.
    std::unordered_set<std::string> listed;
    bool tooMany = false;
    // False once the list has named as many books as a course holds.
    auto loadOnce = [&](const std::string& name) {
        if (listed.count(name))
            return true;
        // Names are counted, whether or not their books load. The 1000th distinct name is still
        // tried and the 1001st ends the reading, while repeats of known names cost nothing.
        if (listed.size() >= static_cast<size_t>(kMaxCourseBooks)) {
            tooMany = true;
            return false;
        }
        listed.insert(name);
        if (auto book = LoadBook(name, container)) {
            AddBook(std::move(book));
            ++added;
        }
        return true;
    };
    CDataChunk chunk;
    if (chunk.AttachImageBuffer(buffer) && chunk.IsName("NAVLST")) {
        int count = 0;
        chunk.GetInt(NAVLST_KEY_COUNT, count);
        // Every name is one variable of the chunk, so the chunk cannot name more books than it
        // holds variables; a count beyond the names it holds is damage.
        const auto ids = chunk.GetVariableIds();
        const int variables = ids ? static_cast<int>(ids->size()) : 0;
        int named = 0;
        // Name k has the key NAVLST_BAND_FILE_NAME + k, so the third is under 242002. A missing
        // key is skipped, and later names are still read.
        for (int k = 0; k < count && k < variables; ++k) {
            std::string name;
            if (!chunk.GetString(NAVLST_BAND_FILE_NAME + k, name))
                continue;
            // Repeated names and books that fail to load count here too, so neither makes the list
            // look damaged. A count of 5 with only 3 names present does.
            ++named;
            if (!loadOnce(name))
                break;
        }
        // Tested first, because stopping at the limit also leaves fewer names read than the count
        // says.
        if (tooMany)
            ReportTooManyBooks();
        else if (named < count)
            MLMessageBox(kBookListDamagedMessage,
                         "The book list of this course is damaged: it names books it does not hold.",
                         MB_ICONERROR);
        // A book list in chunk form is never text: its names were all tried, and a missing or
        // damaged book has been reported by its load.
        return added;
    }

    // The older form: the file names as text, split as strtok splits.
    const char* begin = reinterpret_cast<const char*>(buffer.data());
    // Stops at the first zero byte, or at the end of the buffer when there is none.
    const std::string text(begin, strnlen(begin, buffer.size()));
    const std::string separators = delimiters ? delimiters : "";
    size_t pos = 0;
    // Skips runs of delimiters, so "A.NAV~~B.NAV~" gives two names and no empty one. With no
    // delimiters the whole text is one name.
    while ((pos = text.find_first_not_of(separators, pos)) != std::string::npos) {
        size_t end = text.find_first_of(separators, pos);
        std::string name = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // After the last name this is npos, and a search from there finds nothing, which ends the
        // loop.
        pos = end;
        if (!loadOnce(name))
            break;
    }
    if (tooMany)
        ReportTooManyBooks();
    return added;
}

// The action reads its target page through the view's book list.
std::string CAction::GetTargetPageCaption() const
{
    // An action without a view, or whose view has no book list, has an empty caption.
    CNavObjArray* books = m_pView ? m_pView->GetBookList() : nullptr;
    if (!books)
        return std::string();
    return books->GetPageCaption(m_nJumpBookId, m_jumpPageGuid);
}

int LoadCourseBooks(CNavObjArray& books, CPmtFile* container)
{
    int count = 0;
    std::vector<uint8_t> list;
    // A course with many bad books reports each kind of fault once, with a count.
    CMessageBatch batch;
    g_trace.Trace("Reading nav objects from COURSE.LST");
    // The whole list with zero bytes behind it, so that its text form always ends.
    // A list cut short is read up to its zeros.
    const InternalFileRead read = ReadInternalFile(container, "NAV.LST", 0, list, 5);
    // A list that was read is final, even if none of its books load: the directory is searched
    // only when the list could not be read.
    if (read == InternalFileRead::Ok || read == InternalFileRead::Cut) {
        count = books.LoadBookList(container, list, "~");
    } else if (container) {
        g_trace.Trace("Reading Nav Objects.");
        // Without a list every internal file whose name ends in ".NAV" (that very case) is a book.
        CPmtSubFile directory(container);
        int tried = 0;
        for (int32_t slot = directory.FindFirst(); slot != -1; slot = directory.FindNext(slot)) {
            const std::string name = directory.GetName();
            // The length is tested first, as size() - 4 would wrap round for a shorter name.
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".NAV") != 0)
                continue;
            // Counts the matching files tried, so those that fail to load use up the limit too.
            if (++tried > kMaxCourseBooks) {
                ReportTooManyBooks();
                break;
            }
            auto book = std::make_unique<CNavObjBase>(container, -1);
            book->m_strFileName = name;
            book->m_pContainer = container;
            if (!book->Load(0))
                continue;
            if (!books.m_pCurrentBook)
                books.m_pCurrentBook = book.get();
            books.AddBook(std::move(book));
            ++count;
        }
    }
    g_trace.Trace("First Book Test");
    // Also reached when books were listed or found but none loaded, so the caller always gets at
    // least one book.
    if (count == 0) {
        auto book = std::make_unique<CNavObjBase>(container, books.NewBookId());
        book->SetName(MLGetString(284021, "MAIN"));
        book->m_strFileName = "MAIN.NAV";
        book->m_pContainer = container;
        book->SetModified(1);
        book->Save(0);
        // The pointer has to be taken before the move below, which leaves the local one null.
        if (!books.m_pCurrentBook)
            books.m_pCurrentBook = book.get();
        books.AddBook(std::move(book));
        count = 1;
    }
    return count;
}

std::vector<std::string> CheckCoursePages(CPmtFile* container)
{
    std::vector<std::string> findings;
    // What the readers would have shown the learner becomes the findings.
    platform::ScopedMessageRecorder messages;
    CNavObjArray books;
    LoadCourseBooks(books, container);
    // Copied out now, because the recorder is cleared before each page is read.
    for (const std::string& text : messages.Texts())
        findings.push_back(text);
    for (int b = 0; b < books.GetCount(); ++b) {
        const CNavObjBase* book = books.GetBook(b);
        // An empty slot gives no pages, as the loop condition fails at once.
        for (int i = 0; book && i < book->GetPageCount(); ++i) {
            if (!book->IsValidPage(i))
                continue;
            messages.Clear();
            const std::string name = book->GetPageFileName(i);
            CDataChunkArray chunks;
            // Only a failed load makes a finding; messages from a page that still loads are
            // dropped.
            if (chunks.LoadFile(name, container, CAppFile::modeInternal))
                continue;
            const std::string page = FormatText("page %d (%s) of book %s%s", i + 1, name.c_str(),
                                                book->GetName().c_str(), book->IsHidden(i) ? ", hidden" : "");
            const std::vector<std::string> said = messages.Texts();
            // A failure that brought no message is still listed. Otherwise each message becomes a
            // finding of its own, with the page counted from 1.
            if (said.empty())
                findings.push_back(page + ": cannot be read");
            for (const std::string& text : said)
                findings.push_back(page + ": " + text);
        }
    }
    return findings;
}
