// A book: construction, the "NAV_CHK" chunk and reading the book's file.
#include "course/NavObjBase.h"

#include <algorithm>

#include "course/ChunkFields.h"
#include "course/CourseFile.h"
#include "platform/ByteOrder.h"
#include "storage/Counters.h"
#include "storage/MessageBox.h"

CNavPageEntry::CNavPageEntry() : m_pageGuid(TRUE), m_masterGuid(TRUE)
{
    Reset();
}

void CNavPageEntry::Reset()
{
    m_nPageId = -1;
    m_pageGuid = CGuid(FALSE);
    m_nAutoName = 0;
    m_bHidden = 0;
    m_bChapterStart = 0;
    m_strPageName.clear();
    m_strChapterName.clear();
    m_nTreeLink = 0;
    m_nLegacyNumber = -1;
    m_nMasterBookId = -1;
}

CNavObjBase::CNavObjBase() : m_guid(TRUE)
{
    Reset(nullptr, -1);
}

CNavObjBase::CNavObjBase(CPmtFile* container, int bookId) : m_guid(TRUE)
{
    Reset(container, bookId);
}

CNavObjBase::~CNavObjBase()
{
    // Save is a hook that returns 1 and writes nothing, so changes still in memory are gone with
    // the book.
    Save(0);
}

// Brings the book to its empty starting state for both constructors. The GUID and the question
// list are not touched, so a book reset later keeps both.
void CNavObjBase::Reset(CPmtFile* container, int bookId)
{
    m_nPageNumbering = 2;
    m_nChapterNumberingStyle = 0;
    m_nReserved1 = m_nReserved2 = 0;
    m_nAutoAdvance = 0;
    m_nPageLimit = 2000;
    std::fill(std::begin(m_anTestSettings), std::end(m_anTestSettings), 0);
    m_nCurrentPage = 0;
    m_nPageCount = 0;
    // -1 asks for a random id, which is what the default constructor does, so it cannot be given
    // as a fixed id.
    m_nBookId = bookId == -1 ? RandomNumber(-1) : bookId;
    m_strPassword1.clear();
    m_strPassword2.clear();
    m_bChapterNumbering = 0;
    m_bPersistent = 1;
    m_bModified = 0;
    m_pContainer = container;
    for (auto& entry : m_entries)
        entry.Reset();
    // The name is looked up under a string id. The file name is put together from the literal, so
    // it stays MAIN.NAV whatever the lookup gives.
    m_strName = MLGetString(284021, "MAIN");
    m_strFileName = std::string("MAIN") + ".NAV";
    m_chunk.SetChunkId(NAV_CHUNK_ID);
    // Has to come last: it copies the fields set above into the chunk.
    ExchangeChunk(1);
}

// Any direction other than 1 reads. Writing does not renew the CRC here, so a caller who wants a
// valid image calls UpdateCrc afterwards.
BOOL CNavObjBase::ExchangeChunk(int direction)
{
    CDataChunk& c = m_chunk;
    if (direction == 1) {
        c.SetName("NAV_CHK");
        c.SetInt(NAV_KEY_PAGE_COUNT, m_nPageCount);
        c.SetInt(NAV_KEY_BOOK_ID, m_nBookId);
        c.SetString(NAV_KEY_NAME, m_strName);
        c.SetInt(NAV_KEY_CHAPTER_NUMBERING, m_bChapterNumbering);
        // The walk stops at the first entry that is not a page, whatever the count says.
        for (int i = 0; i < kMaxPagesPerBook && IsValidPage(i); ++i) {
            const CNavPageEntry& e = m_entries[static_cast<size_t>(i)];
            // Each field has its own band of keys, and entry i uses base + i: entry 3 has its page
            // id under 60003 and its hidden flag under 80003. The bands lie at least 10000 apart,
            // so 256 entries cannot run into the next one.
            c.SetInt(NAV_BAND_PAGE_ID + i, e.m_nPageId);
            c.SetInt(NAV_BAND_HIDDEN + i, e.m_bHidden);
            c.SetInt(NAV_BAND_FINAL_PAGE + i, e.m_bFinalPage);
            c.SetInt(NAV_BAND_CHAPTER_START + i, e.m_bChapterStart);
            c.SetInt(NAV_BAND_AUTO_NAME + i, e.m_nAutoName);
            c.SetString(NAV_BAND_PAGE_NAME + i, e.m_strPageName);
            c.SetString(NAV_BAND_CHAPTER_NAME + i, e.m_strChapterName);
            c.SetString(NAV_BAND_HTML_NAME + i, e.m_strHtmlName);
            // The page GUID's first word is stored under the second band and the other way
            // round; the master GUID's words are in natural order.
            WriteGuidWords(c, e.m_pageGuid, NAV_BAND_PAGE_GUID_1 + i, NAV_BAND_PAGE_GUID_2 + i,
                         NAV_BAND_PAGE_GUID_3 + i, NAV_BAND_PAGE_GUID_4 + i);
            c.SetInt(NAV_BAND_MASTER_BOOK_ID + i, e.m_nMasterBookId);
            WriteGuidWords(c, e.m_masterGuid, NAV_BAND_MASTER_GUID_1 + i,
                         NAV_BAND_MASTER_GUID_2 + i, NAV_BAND_MASTER_GUID_3 + i,
                         NAV_BAND_MASTER_GUID_4 + i);
        }
        WriteGuidWords(c, m_guid, NAV_KEY_GUID_1, NAV_KEY_GUID_2, NAV_KEY_GUID_3, NAV_KEY_GUID_4);
        return TRUE;
    }

    BOOL whole = TRUE;
    // Set to 0 before the read so that the count of the book held until now is not carried over.
    m_nPageCount = 0;
    c.GetInt(NAV_KEY_PAGE_COUNT, m_nPageCount);
    // The table holds 256 entries; a count outside it is damage, read as far as the table goes.
    if (m_nPageCount < 0 || m_nPageCount > kMaxPagesPerBook) {
        // A count of 300 becomes 256 and one of -5 becomes 0; both make the result FALSE, but the
        // rest of the chunk is still read.
        m_nPageCount = std::clamp(m_nPageCount, 0, kMaxPagesPerBook);
        whole = FALSE;
    }
    m_nBookId = 0;
    c.GetInt(NAV_KEY_BOOK_ID, m_nBookId);
    m_strName = c.GetString(NAV_KEY_NAME);
    ReadIntIfPresent(c, NAV_KEY_CHAPTER_NUMBERING, m_bChapterNumbering);
    // Goes by the clamped count, which keeps the index inside the table whatever the chunk held.
    for (int i = 0; i < m_nPageCount; ++i) {
        CNavPageEntry& e = m_entries[static_cast<size_t>(i)];
        ReadIntIfPresent(c, NAV_BAND_PAGE_ID + i, e.m_nPageId);
        ReadIntIfPresent(c, NAV_BAND_HIDDEN + i, e.m_bHidden);
        ReadIntIfPresent(c, NAV_BAND_FINAL_PAGE + i, e.m_bFinalPage);
        ReadIntIfPresent(c, NAV_BAND_CHAPTER_START + i, e.m_bChapterStart);
        ReadIntIfPresent(c, NAV_BAND_AUTO_NAME + i, e.m_nAutoName);
        e.m_strPageName = c.GetString(NAV_BAND_PAGE_NAME + i);
        e.m_strChapterName = c.GetString(NAV_BAND_CHAPTER_NAME + i);
        e.m_strHtmlName = c.GetString(NAV_BAND_HTML_NAME + i);
        ReadGuidWords(c, e.m_pageGuid, NAV_BAND_PAGE_GUID_1 + i, NAV_BAND_PAGE_GUID_2 + i,
                     NAV_BAND_PAGE_GUID_3 + i, NAV_BAND_PAGE_GUID_4 + i);
        ReadIntIfPresent(c, NAV_BAND_MASTER_BOOK_ID + i, e.m_nMasterBookId);
        ReadGuidWords(c, e.m_masterGuid, NAV_BAND_MASTER_GUID_1 + i, NAV_BAND_MASTER_GUID_2 + i,
                     NAV_BAND_MASTER_GUID_3 + i, NAV_BAND_MASTER_GUID_4 + i);
    }
    ReadGuidWords(c, m_guid, NAV_KEY_GUID_1, NAV_KEY_GUID_2, NAV_KEY_GUID_3, NAV_KEY_GUID_4);
    // Frees the entries past the count. When a book of 3 pages is read over one of 10, entries 3
    // to 9 would otherwise still hold the old pages.
    for (int i = m_nPageCount; i < kMaxPagesPerBook; ++i)
        m_entries[static_cast<size_t>(i)].Reset();
    return whole;
}

int CNavObjBase::LoadFromBytes(std::span<const uint8_t> data)
{
    // Starts as success, so empty data or data that begins with no valid chunk gives 1 and leaves
    // the pages as they were.
    int result = 1;
    BOOL whole = TRUE;
    size_t offset = 0;
    while (offset < data.size()) {
        CDataChunk image;
        size_t imageSize = 0;
        // An image that is not a valid chunk, or that runs past the data, ends the walk.
        if (!image.AttachImageBuffer(data.subspan(offset), &imageSize) || imageSize == 0)
            break;
        // Checked before the name, so a damaged chunk of any kind fails the load. A "NAV_CHK" read
        // earlier from the same data stays in the book.
        if (!image.CheckCrc(0, 1)) {
            MLMessageBox(167006, "Bad CRC on Nav chunk.", MB_ICONERROR);
            result = 0;
            break;
        }
        if (image.IsName("NAV_CHK")) {
            // ExchangeChunk reads from m_chunk, so the image has to be put there first. Where
            // several such chunks follow each other, whole tells of the latest only.
            m_chunk = image;
            whole = ExchangeChunk(0);
        }
        // Moves to the next image by the size AttachImageBuffer reported. A size of 0 ends the
        // walk above because the offset would otherwise stay in place forever.
        offset += imageSize;
    }
    // Reported once, after the walk, and without changing the result: a book with too high a count
    // still loads with 1 and its first 256 entries.
    if (!whole)
        MLMessageBoxF(kBookDamagedMessage, MB_ICONERROR,
                      "The book file %s is damaged: it holds more pages than a book can.",
                      QuoteCourseText(m_strFileName).c_str());
    // The fields now come from the file, not from an edit. The flag is cleared after a failed CRC
    // check as well.
    m_bModified = 0;
    return result;
}

// The container and the file name have to be set beforehand. Both early returns leave the book as
// it was, and quiet silences only those two; the messages of LoadFromBytes still appear.
int CNavObjBase::Load(int quiet)
{
    std::vector<uint8_t> data;
    switch (ReadInternalFile(m_pContainer, m_strFileName, 2, data)) {
    case InternalFileRead::CannotOpen:
        if (!quiet)
            MLMessageBoxF(167008, MB_ICONERROR, "Cannot open nav object file: %s",
                          QuoteCourseText(m_strFileName).c_str());
        return 0;
    case InternalFileRead::NoStatus:
        if (!quiet)
            MLMessageBox(167004, "Cannot get nav object's file status", MB_ICONERROR);
        return 0;
    case InternalFileRead::Cut:  // read up to its zeros; the container has said it is damaged
    case InternalFileRead::Ok:
        break;
    }
    return LoadFromBytes(data);
}

BOOL CNavObjBase::AddQuestion(int pageId, const CGuid& pageGuid, int index,
                              const CGuid& questionGuid, const std::string& name, int edition,
                              int category, int maxPoints, int included)
{
    QuestionRecordValues record;
    // The record's book id is the id stored with the page, that of the book that created it, and
    // may differ from m_nBookId. FindPageOf looks for the page by this id and the page GUID.
    record.bookId = pageId;
    record.pageGuid = pageGuid;
    record.index = index;
    record.questionGuid = questionGuid;
    record.reportName = name;
    record.edition = edition;
    record.category = category;
    record.possiblePoints = maxPoints;
    record.included = included;
    return m_pQuestionList->AddQuestion(record);
}
