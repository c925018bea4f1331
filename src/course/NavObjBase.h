// One book of a course: its identity, its table of up to 256 page entries with chapter starts,
// hidden pages, page names and master-page references, and the chunk "NAV_CHK" through which it
// is read from its internal file (by default "MAIN.NAV"). The page entries are the only place
// where the course's page order, chapters and page names live.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "course/BookQuestionList.h"
#include "platform/WinTypes.h"
#include "storage/DataChunk.h"

namespace platform {
class PrinterDC;
}
struct TocPrintLayout;
#include "storage/Guid.h"

class CPmtFile;

constexpr int kMaxPagesPerBook = 256;

// Keys of the chunk "NAV_CHK": the book header, then bands of entry keys (band base + index).
enum NavChunkKey : int {
    NAV_CHUNK_ID = 50000,
    NAV_KEY_PAGE_COUNT = 50001,
    NAV_KEY_BOOK_ID = 50003,
    NAV_KEY_NAME = 50004,
    NAV_KEY_CHAPTER_NUMBERING = 50005,
    NAV_KEY_GUID_1 = 50006,
    NAV_KEY_GUID_2 = 50007,
    NAV_KEY_GUID_3 = 50008,
    NAV_KEY_GUID_4 = 50009,
    NAV_BAND_PAGE_ID = 60000,
    NAV_BAND_HIDDEN = 80000,
    NAV_BAND_PAGE_NAME = 90000,
    NAV_BAND_CHAPTER_START = 100000,
    NAV_BAND_PAGE_GUID_2 = 110000,
    NAV_BAND_PAGE_GUID_1 = 120000,
    NAV_BAND_CHAPTER_NAME = 130000,
    NAV_BAND_AUTO_NAME = 140000,
    NAV_BAND_PAGE_GUID_3 = 160000,
    NAV_BAND_PAGE_GUID_4 = 170000,
    NAV_BAND_HTML_NAME = 190000,
    NAV_BAND_MASTER_BOOK_ID = 250000,
    NAV_BAND_MASTER_GUID_1 = 260000,
    NAV_BAND_MASTER_GUID_2 = 270000,
    NAV_BAND_MASTER_GUID_3 = 280000,
    NAV_BAND_MASTER_GUID_4 = 290000,
    NAV_BAND_FINAL_PAGE = 310000,
};

// One page entry of a book.
class CNavPageEntry {
public:
    // Both GUIDs new, then reset (which clears the page GUID and keeps the master GUID).
    CNavPageEntry();
    // A free entry; the master GUID, the HTML name and the final-page flag stay as they are.
    void Reset();

    int m_nPageId = -1;          // id of the book that created the page; -1 = free entry
    CGuid m_pageGuid;
    int m_nMasterBookId = -1;    // -1 = no master page
    CGuid m_masterGuid;
    int m_bHidden = 0;
    int m_bChapterStart = 0;
    std::string m_strPageName;
    std::string m_strChapterName;
    int m_nAutoName = 0;
    int m_nTreeLink = 0;
    int m_nLegacyNumber = -1;
    std::string m_strHtmlName;
    int m_bFinalPage = 0;
};

// Messages of a book.
constexpr UINT kBookDamagedMessage = 167009;

class CNavObjBase {
public:
    CNavObjBase();
    CNavObjBase(CPmtFile* container, int bookId);
    ~CNavObjBase();
    CNavObjBase(const CNavObjBase&) = delete;
    CNavObjBase& operator=(const CNavObjBase&) = delete;

    void Reset(CPmtFile* container, int bookId);

    // 1: the book into its chunk; 0: its chunk into the book. Reading returns FALSE when the
    // chunk holds more entries than a book can, of which only the first 256 are read.
    BOOL ExchangeChunk(int direction);
    // Reads the book's internal file: 1 on success; 0 when it cannot be opened (reported
    // unless quiet) or a chunk fails its CRC check (always reported).
    int Load(int quiet);
    // Reads the book from the bytes of a book file: the last "NAV_CHK" image before the end of
    // the data, or before the first image that is not a valid chunk, counts. 0 when a chunk
    // fails its CRC check.
    int LoadFromBytes(std::span<const uint8_t> data);
    // The save hook; a course is never written while it plays.
    int Save(int flag) { return 1; }

    int GetBookId() const { return m_nBookId; }
    void SetBookId(int id) { m_nBookId = id; }
    std::string GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }
    int GetPageCount() const { return m_nPageCount; }
    void SetPageCount(int count) { m_nPageCount = count; }
    void SetModified(int flag) { m_bModified = flag; }
    int IsModified() const { return m_bModified; }
    void MarkTemporary() { m_bPersistent = 0; }
    int IsPersistent() const { return m_bPersistent; }
    int GetChapterNumbering() const { return m_bChapterNumbering; }
    void SetChapterNumbering(int flag) { m_bChapterNumbering = flag; }
    const CGuid& GetGuid() const { return m_guid; }
    // Developer aids over the book chunk.
    void ShowChunkHexDump() const { m_chunk.ShowHexDump(); }
    void ShowChunkList() const { m_chunk.ShowChunkList(); }
    CDataChunk& GetChunk() { return m_chunk; }

    // Validity, counts and the current page.
    int IsValidPage(int i) const;
    int CountVisiblePages() const;
    int VisiblePageNumber(int i) const;
    int CountChapters() const;
    int SetCurrentPage(int i);
    int GetCurrentPage() const { return m_nCurrentPage; }

    // Per-entry reads; an index that is not a valid page gives the stated default.
    int GetPageId(int i) const;
    CGuid GetPageGuid(int i) const;
    int IsHidden(int i) const;
    int IsChapterStart(int i) const;
    int GetPageFlags(int i) const;
    int IsAutoNamed(int i) const;
    int GetPageLinkValue(int i) const;
    int GetMasterPageBookId(int i) const;
    CGuid GetMasterPageGuid(int i) const;
    std::string GetStoredHtmlName(int i) const;

    // Per-entry writes; an index that is not a valid page is ignored.
    void SetPageName(int i, const std::string& text);
    void SetChapterName(int i, const std::string& text);
    void SetAutoNamed(int i, int value);
    void SetHidden(int i, int value);
    void SetChapterStart(int i, int value);
    void SetPageFlags(int i, int value);
    void SetPageLinkValue(int i, int value);
    void SetMasterPageBookId(int i, int bookId);
    void SetMasterPageGuid(int i, const CGuid& guid);
    void SetPageHtmlName(int i, const std::string& text);

    // Captions; an empty page name of a page that is not auto-named is stored as "Page %u".
    std::string GetPageCaption(int i);
    std::string GetChapterCaption(int i) const;
    int IsPageNameUnique(const std::string& text, int exceptIndex) const;
    int IsChapterNameUnique(const std::string& text, int exceptIndex) const;
    int IsChapterCaptionUnique(const std::string& text, int exceptIndex) const
    {
        return IsChapterNameUnique(text, exceptIndex);
    }
    int GetChapterPageCount(int i) const;
    int GetChapterEnd(int i) const;

    // Navigation; with skipHidden 1 hidden pages are passed over. Each gives an index or -1.
    int FindFirstPage(int skipHidden) const;
    int FindLastPage(int skipHidden) const;
    int FindNextPage(int skipHidden) const;
    int FindPrevPage(int skipHidden) const;
    int FindPage(int bookId, const CGuid& pageGuid) const;
    int FindInvalidEntry(int start) const;

    // File names.
    std::string GetPageFileName(int i) const;
    std::string GetPageHtmlName(int i) const;
    std::string GetCurrentPageHtmlName() const { return GetPageHtmlName(m_nCurrentPage); }
    std::string GetHtmlFileName() const;

    // Page numbers of the older jump-target form.
    int SetCurrentLegacyNumber(int n);
    CGuid GetPageGuidByNumber(int n) const;
    void ClearLegacyNumbers();

    // The book's part of the printed table of contents: its name, then its chapters and pages.
    void PrintPages(platform::PrinterDC& printer, TocPrintLayout& layout);

    // Editing.
    int AddPage(const std::string& pageName, const std::string& chapterName, int chapterStart,
                int hidden, int finalPage);
    int AddPageWithId(int pageId, const std::string& pageName, const std::string& chapterName,
                      int chapterStart, int hidden, int finalPage);
    int InsertPage(int index, const std::string& pageName, const std::string& chapterName,
                   int chapterStart, int hidden, int finalPage, int autoName);
    int SetPageEntry(int index, int pageId, const CGuid& pageGuid, const std::string& pageName,
                     const std::string& chapterName, int chapterStart, int hidden, int finalPage,
                     int autoName, int shift, int masterBookId, const CGuid& masterGuid);
    // Makes room at the index; FALSE, with nothing changed, when the book is full.
    BOOL MakeRoomAt(int index);
    void RemovePage(int i);
    void RemoveAllPages();
    // Closes the gaps left by entries that are not pages, keeping the order of the others;
    // returns the current page's index after the move.
    int CompactEntries();
    // Asks for the first (which != 1) or second password; 1 when it is empty or was given.
    int CheckPassword(int which) const;

    const CNavPageEntry& GetEntry(int i) const { return m_entries[static_cast<size_t>(i)]; }

    // The book's question list: adds one question of its pages (the page file's page id and
    // GUID, the question's object id, GUID, name, edition, category, maximum points and whether
    // it counts in the score); the list's answer: TRUE when the question GUID was listed already.
    BOOL AddQuestion(int pageId, const CGuid& pageGuid, int index, const CGuid& questionGuid,
                     const std::string& name, int edition, int category, int maxPoints,
                     int included);
    BookQuestionList& GetQuestionList() { return *m_pQuestionList; }
    const BookQuestionList& GetQuestionList() const { return *m_pQuestionList; }

    // Question lists and tests.
    // Rebuilds the question list from the book's page files; 1.
    int CollectQuestions();
    // The entry of the record's page (by the record's book id and page GUID), -1 when none.
    int FindPageOf(const QuestionRecordValues& record) const;
    // SetPageEntry with the page id and page GUID of a question record.
    int SetPageEntryFromQuestion(int index, const QuestionRecordValues& record, const std::string& pageName,
                                 const std::string& chapterName, int chapterStart, int hidden, int finalPage,
                                 int autoName, int shift, int masterBookId, const CGuid& masterGuid);
    // Keeps only the pages that still hold a question without points (the review of a test).
    void KeepMissedQuestionPages();
    // The smart jump the learner's score earns; 0 when there is none.
    int GetSmartJumpTarget(int& bookId, CGuid& pageGuid, std::string& pageName) const;
    // The settings a test book takes from its configuration.
    int GetRestrictToUsers() const { return m_anTestSettings[0]; }
    int GetAllowReview() const { return m_anTestSettings[1]; }
    int GetShowScore() const { return m_anTestSettings[2]; }
    int GetSmartJumpCount() const { return m_anTestSettings[3]; }

    // Set by the view and the book list before loading.
    std::string m_strFileName;
    CPmtFile* m_pContainer = nullptr;

    std::string m_strPassword1;
    std::string m_strPassword2;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    int m_nPageNumbering = 2;
    int m_nChapterNumberingStyle = 0;
    int m_nAutoAdvance = 0;
    int m_nPageLimit = 2000;
    int m_anTestSettings[4] = {0, 0, 0, 0};

private:
    int AddEntry(int pageId, const std::string& pageName, const std::string& chapterName,
                 int chapterStart, int hidden, int finalPage, UINT fullMessage);
    CNavPageEntry* ValidEntry(int i);
    const CNavPageEntry* ValidEntry(int i) const;

    CGuid m_guid;
    std::string m_strName;
    std::array<CNavPageEntry, kMaxPagesPerBook> m_entries;
    int m_nBookId = 0;
    int m_nCurrentPage = 0;
    int m_nPageCount = 0;
    int m_bModified = 0;
    int m_bChapterNumbering = 0;
    int m_bPersistent = 1;
    CDataChunk m_chunk;
    std::unique_ptr<BookQuestionList> m_pQuestionList = MakeBookQuestionList();
};
