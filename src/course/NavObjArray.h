// The open course as an ordered list of books, and the course's book-list file "NAV.LST": one
// chunk "NAVLST" naming the books' files, or in older courses the same names as "~"-delimited
// text. The list owns its books.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "course/NavObjBase.h"
#include "platform/WinTypes.h"
#include "storage/DataChunk.h"

class CPmtFile;
class CourseView;

// Keys of the chunk "NAVLST".
constexpr int NAVLST_KEY_COUNT = 241000;
constexpr int NAVLST_BAND_FILE_NAME = 242000;

constexpr UINT kDuplicateBookIdMessage = 166007;
constexpr UINT kBookListDamagedMessage = 166009;
constexpr UINT kTooManyBooksMessage = 166010;

// The most book files a course's list, or its directory without a list, is read for. Book ids
// are drawn from 32,768 numbers, so a course of even a few hundred books already shares ids;
// a list that names more is damaged or hostile, and every name tried makes a book of 256
// entries before its file is looked for.
constexpr int kMaxCourseBooks = 1000;

class CNavObjArray {
public:
    CNavObjArray() = default;
    ~CNavObjArray() = default;
    CNavObjArray(const CNavObjArray&) = delete;
    CNavObjArray& operator=(const CNavObjArray&) = delete;

    int GetSize() const { return static_cast<int>(m_books.size()); }
    int GetCount() const { return GetSize(); }
    // The book at an index; callers pass 0 <= i < count.
    CNavObjBase* GetBook(int i) const { return m_books[static_cast<size_t>(i)].get(); }
    // Appends a book the list then owns; returns its index.
    int AddBook(std::unique_ptr<CNavObjBase> book);
    // Inserts a book, shifting later books up; past the end the gap is filled with none.
    void InsertBookAt(int index, std::unique_ptr<CNavObjBase> book);
    // Removes count books from the index; deleteBooks 0 hands them back to the caller instead.
    std::vector<std::unique_ptr<CNavObjBase>> RemoveBooksAt(int index, int count, int deleteBooks);
    CNavObjBase* SelectFirstBook();

    int FindBookIndex(const CNavObjBase* book) const;
    int FindBookIndexByName(const std::string& name) const;
    int FindBookIndexByFileName(const std::string& fileName) const;
    CNavObjBase* FindBookByName(const std::string& name, int ignoreCase) const;
    CNavObjBase* FindBookById(int bookId) const;
    // 1 when some book's upper-cased name equals the (upper-case) text.
    int HasBookNamed(const std::string& upperName) const;
    int HasBookId(int bookId) const;
    int NewBookId() const;
    std::string GetPageCaption(int bookId, const CGuid& pageGuid) const;

    CNavObjBase* FindNextBookWithPage(int skipHidden) const;
    CNavObjBase* FindPrevBookWithPage(int skipHidden) const;

    int RemoveBookByName(const std::string& name, int ignoreCase);
    void DeleteAllBooks(int saveFirst);
    void RemoveAllBooks();

    // Reads "NAV.LST" from its bytes (the chunk form, else the text form split at any of the
    // delimiters) and adds every book that loads; returns the number added.
    int LoadBookList(CPmtFile* container, std::span<const uint8_t> buffer, const char* delimiters);
    // Loads one book; none when its file is missing or damaged (each reported).
    std::unique_ptr<CNavObjBase> LoadBook(const std::string& fileName, CPmtFile* container);
    // The save hook; a course is never written while it plays.
    int SaveBookList(CPmtFile* container) { return 1; }
    // The persistent books' file names, each followed by "~" except the list's last book.
    std::string GetBookListText() const;

    // Question lists and tests.
    // Rebuilds every book's question list: 1 when no book holds a question, else 0 (0 at once
    // for a missing book).
    int CollectQuestions();
    void ClearQuestionLists();
    static int IsSamePage(const QuestionRecordValues& a, const QuestionRecordValues& b)
    {
        return a.pageGuid == b.pageGuid ? 1 : 0;
    }
    // The temporary book that plays the named test configuration, or none (after a message,
    // unless the configuration could not be loaded). The caller owns it.
    // The printed table of contents of every book under the title: the print dialog, then the
    // printout (nothing for a course without books); on a printer of the caller's, FALSE when
    // it could not be printed.
    void PrintTableOfContents(const std::string& title);
    BOOL PrintTableOfContentsOn(platform::PrinterDC& printer, const std::string& title);

    std::unique_ptr<CNavObjBase> BuildTest(const std::string& testFileName, CPmtFile* container,
                                           std::string& title);

    CNavObjBase* m_pCurrentBook = nullptr; // the book the view shows; not owned
    CourseView* m_pOwnerView = nullptr;
    CDataChunk m_chunk;                    // reserved for the list's own image

private:
    std::vector<std::unique_ptr<CNavObjBase>> m_books;
};

// Fills the list with the books of an opened course: the books "NAV.LST" names; without that
// file every internal file whose name ends in ".NAV"; with no book at all a new book "MAIN".
// Returns the number of books.
int LoadCourseBooks(CNavObjArray& books, CPmtFile* container);

// Reads every page the course's books list, hidden pages too, as the player and the exports read
// them, and gives for each that does not read whole what its reading said, naming the page; the
// books' own findings come first. None when every page reads whole.
std::vector<std::string> CheckCoursePages(CPmtFile* container);
