// A book's page entries: which are pages, captions and chapters, stepping from page to page,
// the names of the pages' files, and adding, inserting, moving and removing entries.
#include <algorithm>

#include "course/CourseView.h"
#include "course/NavObjBase.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/NumberWords.h"

// Null for an index that is no page, which lets the getters fall back to a default and the setters
// do nothing. The pointer refers to a slot of m_entries, not to a page: after entries are shifted
// the same slot can hold another page.
CNavPageEntry* CNavObjBase::ValidEntry(int i)
{
    return IsValidPage(i) ? &m_entries[static_cast<size_t>(i)] : nullptr;
}

const CNavPageEntry* CNavObjBase::ValidEntry(int i) const
{
    return IsValidPage(i) ? &m_entries[static_cast<size_t>(i)] : nullptr;
}

// An index below m_nPageCount is not enough: a slot whose m_nPageId is -1 is a gap and no page.
// The check against kMaxPagesPerBook keeps the index inside the table whatever the count says.
int CNavObjBase::IsValidPage(int i) const
{
    if (i < 0 || i > m_nPageCount - 1 || i >= kMaxPagesPerBook)
        return 0;
    return m_entries[static_cast<size_t>(i)].m_nPageId != -1 ? 1 : 0;
}

int CNavObjBase::CountVisiblePages() const
{
    int count = 0;
    for (int i = 0; i < m_nPageCount; ++i)
        if (!m_entries[static_cast<size_t>(i)].m_bHidden)
            ++count;
    return count;
}

// Zero-based position among the visible pages. The hidden entries up to and including i are
// subtracted, so with only entry 2 hidden, index 3 gives 2. For a hidden page the result is that
// of the entry before it: index 2 gives 1, the same as index 1.
int CNavObjBase::VisiblePageNumber(int i) const
{
    int hidden = 0;
    for (int j = 0; j <= i && j < m_nPageCount; ++j)
        if (m_entries[static_cast<size_t>(j)].m_bHidden == 1)
            ++hidden;
    return i - hidden;
}

// Pages before the first chapter start add nothing, so a book without a start has 0 chapters.
int CNavObjBase::CountChapters() const
{
    int count = 0;
    for (int j = 0; j < m_nPageCount; ++j)
        if (IsChapterStart(j) == 1)
            ++count;
    return count;
}

// A refused index returns 0 and keeps the current page, so callers can try an index without saving
// the old one.
int CNavObjBase::SetCurrentPage(int i)
{
    if (i == -1 || !IsValidPage(i))
        return 0;
    m_nCurrentPage = i;
    return 1;
}

int CNavObjBase::GetPageId(int i) const
{
    const CNavPageEntry* e = ValidEntry(i);
    return e ? e->m_nPageId : -1;
}

CGuid CNavObjBase::GetPageGuid(int i) const
{
    const CNavPageEntry* e = ValidEntry(i);
    return e ? e->m_pageGuid : CGuid(FALSE);
}

int CNavObjBase::IsHidden(int i) const
{
    const CNavPageEntry* e = ValidEntry(i);
    return e ? e->m_bHidden : 0;
}

// Negative indexes are taken as entry 0. A loop that walks backwards must therefore check its
// index itself, because this call would go on answering for entry 0.
int CNavObjBase::IsChapterStart(int i) const
{
    const CNavPageEntry* e = ValidEntry(std::max(i, 0));
    return e ? e->m_bChapterStart : 0;
}

// Returns the final-page flag, with negative indexes taken as entry 0 as in IsChapterStart.
int CNavObjBase::GetPageFlags(int i) const
{
    const CNavPageEntry* e = ValidEntry(std::max(i, 0));
    return e ? e->m_bFinalPage : 0;
}

// Only the lowest bit counts: a stored 3 gives 1, a stored 2 gives 0.
int CNavObjBase::IsAutoNamed(int i) const
{
    const CNavPageEntry* e = ValidEntry(i);
    return e ? (e->m_nAutoName & 1) : 0;
}

int CNavObjBase::GetPageLinkValue(int i) const
{
    const CNavPageEntry* e = ValidEntry(i);
    return e ? e->m_nTreeLink : 0;
}

int CNavObjBase::GetMasterPageBookId(int i) const
{
    const CNavPageEntry* e = ValidEntry(i);
    return e ? e->m_nMasterBookId : -1;
}

CGuid CNavObjBase::GetMasterPageGuid(int i) const
{
    const CNavPageEntry* e = ValidEntry(i);
    return e ? e->m_masterGuid : CGuid(FALSE);
}

std::string CNavObjBase::GetStoredHtmlName(int i) const
{
    const CNavPageEntry* e = ValidEntry(i);
    return e ? e->m_strHtmlName : std::string();
}

// Marks the book modified even when the text is the same, unlike the flag setters that go through
// StoreFlag.
void CNavObjBase::SetPageName(int i, const std::string& text)
{
    if (CNavPageEntry* e = ValidEntry(i)) {
        e->m_strPageName = text;
        m_bModified = 1;
    }
}

void CNavObjBase::SetChapterName(int i, const std::string& text)
{
    if (CNavPageEntry* e = ValidEntry(i)) {
        e->m_strChapterName = text;
        m_bModified = 1;
    }
}

namespace {

// A flag change marks the book modified only when the value really changes.
void StoreFlag(int& field, int value, int& modified)
{
    // The comparison has to come before the store. The mark is only ever set here, so an earlier
    // change is not forgotten.
    if (field != value)
        modified = 1;
    field = value;
}

} // namespace

void CNavObjBase::SetAutoNamed(int i, int value)
{
    if (CNavPageEntry* e = ValidEntry(i))
        StoreFlag(e->m_nAutoName, value, m_bModified);
}

void CNavObjBase::SetHidden(int i, int value)
{
    if (CNavPageEntry* e = ValidEntry(i))
        StoreFlag(e->m_bHidden, value, m_bModified);
}

void CNavObjBase::SetChapterStart(int i, int value)
{
    if (CNavPageEntry* e = ValidEntry(i))
        StoreFlag(e->m_bChapterStart, value, m_bModified);
}

void CNavObjBase::SetPageFlags(int i, int value)
{
    if (CNavPageEntry* e = ValidEntry(i))
        StoreFlag(e->m_bFinalPage, value, m_bModified);
}

// This setter and the three after it store their value without touching m_bModified.
void CNavObjBase::SetPageLinkValue(int i, int value)
{
    if (CNavPageEntry* e = ValidEntry(i))
        e->m_nTreeLink = value;
}

void CNavObjBase::SetMasterPageBookId(int i, int bookId)
{
    if (CNavPageEntry* e = ValidEntry(i))
        e->m_nMasterBookId = bookId;
}

void CNavObjBase::SetMasterPageGuid(int i, const CGuid& guid)
{
    if (CNavPageEntry* e = ValidEntry(i))
        e->m_masterGuid = guid;
}

void CNavObjBase::SetPageHtmlName(int i, const std::string& text)
{
    if (CNavPageEntry* e = ValidEntry(i))
        e->m_strHtmlName = text;
}

// An auto-named page gets its caption from its position, and its stored name is ignored; any other
// page shows its stored name. The method is not const because it may fill in an empty name.
std::string CNavObjBase::GetPageCaption(int i)
{
    CNavPageEntry* e = ValidEntry(i);
    if (!e)
        return std::string();
    if (e->m_nAutoName == 1) {
        // VisiblePageNumber is zero-based, hence the 1 added.
        const unsigned n = static_cast<unsigned>(VisiblePageNumber(i) + 1);
        const unsigned visible = static_cast<unsigned>(CountVisiblePages());
        switch (m_nPageNumbering) {
        case 1:
            return FormatText("Page %u", n);
        case 2:
            // A hidden page has no number of its own; n would repeat that of the visible page
            // before it.
            if (e->m_bHidden)
                return FormatText("Page (hidden) of %u", visible);
            return FormatText("Page %u of %u", n, visible);
        default:
            return FormatText("Page %s", NumberToWordsText(static_cast<int>(n)).c_str());
        }
    }
    // The made-up name is stored, so it stays with the entry when the page later moves. It uses
    // the plain index and counts hidden pages: entry 2 becomes "Page 3". The book is not marked
    // modified.
    if (e->m_strPageName.empty())
        e->m_strPageName = FormatText("Page %u", static_cast<unsigned>(i + 1));
    return e->m_strPageName;
}

// A chapter start gives its own name, with a number in front if chapter numbering is on. A later
// page of the chapter gives the bare name of the start before it.
std::string CNavObjBase::GetChapterCaption(int i) const
{
    i = std::max(i, 0);
    const CNavPageEntry* e = ValidEntry(i);
    if (!e)
        return std::string();
    if (e->m_bChapterStart) {
        if (!m_bChapterNumbering)
            return e->m_strChapterName;
        // The chapter number is the count of starts from entry 0 to i, hidden ones included. With
        // starts at 0 and 3, entry 3 is chapter 2.
        unsigned chapter = 0;
        for (int j = 0; j <= i; ++j)
            if (IsChapterStart(j))
                ++chapter;
        std::string prefix = m_nChapterNumberingStyle == 1
                                 ? FormatText("Chapter %u - ", chapter)
                                 : FormatText("Chapter %s - ",
                                              NumberToWordsText(static_cast<int>(chapter)).c_str());
        return prefix + e->m_strChapterName;
    }
    for (int j = i; j >= 0; --j)
        if (IsChapterStart(j))
            return m_entries[static_cast<size_t>(j)].m_strChapterName;
    // No chapter has started at or before this page.
    return "?";
}

// Compares stored names, not captions, so the numbered text of auto-named pages plays no part.
// exceptIndex is left out so that a page does not clash with itself; -1 leaves out none.
int CNavObjBase::IsPageNameUnique(const std::string& text, int exceptIndex) const
{
    for (int j = 0; j < m_nPageCount; ++j)
        if (j != exceptIndex && m_entries[static_cast<size_t>(j)].m_strPageName == text)
            return 0;
    return 1;
}

// Compares with the caption of each chapter start, which includes the "Chapter" prefix while
// chapter numbering is on.
int CNavObjBase::IsChapterNameUnique(const std::string& text, int exceptIndex) const
{
    for (int j = 0; j < m_nPageCount; ++j)
        if (j != exceptIndex && IsChapterStart(j) && GetChapterCaption(j) == text)
            return 0;
    return 1;
}

int CNavObjBase::GetChapterPageCount(int i) const
{
    if (!IsValidPage(i))
        return 0;
    // The test for i >= 0 ends the walk when no start is found; IsChapterStart alone would keep
    // answering for entry 0.
    while (i >= 0 && !IsChapterStart(i))
        --i;
    // A page before the first chapter start counts from entry 0.
    int count = 1;
    // Counting begins after the chapter's first entry, which count already includes, and ends at
    // the next start, a gap or the end of the book. With starts at 0 and 3, page 1 leads to entry
    // 0 and a count of 3.
    for (int j = std::max(i, 0) + 1; IsValidPage(j); ++j) {
        if (IsChapterStart(j))
            break;
        ++count;
    }
    return count;
}

// Index of the last entry before the next chapter start, or of the book's last entry. An invalid
// page gives 0, which is also a real index, so callers must check the page first.
int CNavObjBase::GetChapterEnd(int i) const
{
    if (!IsValidPage(i))
        return 0;
    while (i + 1 < m_nPageCount && !IsChapterStart(i + 1))
        ++i;
    return i;
}

namespace {

// A gap never stops a search. A hidden page is passed over only when skipHidden is exactly 1.
bool Stops(const CNavObjBase& book, int j, int skipHidden)
{
    return book.IsValidPage(j) && !(skipHidden == 1 && book.IsHidden(j));
}

} // namespace

int CNavObjBase::FindFirstPage(int skipHidden) const
{
    for (int j = 0; j < m_nPageCount; ++j)
        if (Stops(*this, j, skipHidden))
            return j;
    return -1;
}

// MakeRoomAt, RemovePage and RemoveAllPages call this with 0 to find the last slot that holds a
// page.
int CNavObjBase::FindLastPage(int skipHidden) const
{
    for (int j = std::min(m_nPageCount, kMaxPagesPerBook) - 1; j >= 0; --j)
        if (Stops(*this, j, skipHidden))
            return j;
    return -1;
}

// Only looks ahead; moving there is left to SetCurrentPage.
int CNavObjBase::FindNextPage(int skipHidden) const
{
    for (int j = m_nCurrentPage + 1; j < m_nPageCount; ++j)
        if (Stops(*this, j, skipHidden))
            return j;
    return -1;
}

int CNavObjBase::FindPrevPage(int skipHidden) const
{
    // Removing pages does not adjust m_nCurrentPage, so it can lie past the end. The search then
    // starts at the last entry.
    for (int j = std::min(m_nCurrentPage, m_nPageCount) - 1; j >= 0; --j)
        if (Stops(*this, j, skipHidden))
            return j;
    return -1;
}

// The book id is compared with this book's own, not with the ids stored in the entries.
int CNavObjBase::FindPage(int bookId, const CGuid& pageGuid) const
{
    if (bookId != m_nBookId)
        return -1;
    for (int j = 0; j < m_nPageCount; ++j)
        if (m_entries[static_cast<size_t>(j)].m_pageGuid == pageGuid)
            return j;
    return -1;
}

// Finds the first gap at or after start, or -1 when the entries up to the count are all pages.
int CNavObjBase::FindInvalidEntry(int start) const
{
    for (int j = std::max(start, 0); j < m_nPageCount; ++j)
        if (!IsValidPage(j))
            return j;
    return -1;
}

// Checks the range only, so a gap within the count also gets a name.
std::string CNavObjBase::GetPageFileName(int i) const
{
    if (i >= m_nPageCount || i < 0)
        return std::string();
    const CNavPageEntry& e = m_entries[static_cast<size_t>(i)];
    uint32_t w1, w2, w3, w4;
    e.m_pageGuid.GetParts(&w1, &w2, &w3, &w4);
    // As unsigned, an id of -1 prints as FFFFFFFF and keeps the eight-digit width.
    const unsigned id = static_cast<unsigned>(e.m_nPageId);
    // The last two GUID words are written only if one of them is nonzero, so the name has 24 or 40
    // hex digits before ".PG".
    if (w3 != 0 || w4 != 0)
        return FormatText("%08X%08X%08X%08X%08X.PG", id, w1, w2, w3, w4);
    return FormatText("%08X%08X%08X.PG", id, w1, w2);
}

std::string CNavObjBase::GetPageHtmlName(int i) const
{
    if (!IsValidPage(i))
        return std::string();
    const std::string& stored = m_entries[static_cast<size_t>(i)].m_strHtmlName;
    if (!stored.empty())
        return stored;
    std::string name = GetPageFileName(i);
    // Drops "PG", keeps the dot and adds "htm". The name cannot be empty here, because a valid
    // page always lies within the range GetPageFileName accepts.
    return name.substr(0, name.size() - 2) + "htm";
}

std::string CNavObjBase::GetHtmlFileName() const
{
    std::string name = m_guid.Format(0, 0, 1) + ".htm";
    MakeHtmlName(name, FALSE, FALSE, FALSE);
    return name;
}

// Gives the number n to the current page. n must itself be the index of a page in this book, and
// the current page must be valid.
int CNavObjBase::SetCurrentLegacyNumber(int n)
{
    if (!IsValidPage(n) || !IsValidPage(m_nCurrentPage))
        return 0;
    m_entries[static_cast<size_t>(m_nCurrentPage)].m_nLegacyNumber = n;
    return 1;
}

// The first entry carrying n wins. An n that is out of range or carried by no entry falls back to
// entry 0, a slot that exists even in an empty book.
CGuid CNavObjBase::GetPageGuidByNumber(int n) const
{
    if (n >= 0 && n < m_nPageCount)
        for (int j = 0; j < m_nPageCount; ++j)
            if (m_entries[static_cast<size_t>(j)].m_nLegacyNumber == n)
                return m_entries[static_cast<size_t>(j)].m_pageGuid;
    return m_entries[0].m_pageGuid;
}

void CNavObjBase::ClearLegacyNumbers()
{
    // -1 can never match, since GetPageGuidByNumber looks only for numbers from 0 up.
    for (int j = 0; j < m_nPageCount; ++j)
        m_entries[static_cast<size_t>(j)].m_nLegacyNumber = -1;
}

// Appends at the slot just past the count. Fields not set here, such as the auto-name flag and the
// HTML name, keep what the slot holds, so freed slots need their Reset. fullMessage tells the
// callers apart when the table is full.
int CNavObjBase::AddEntry(int pageId, const std::string& pageName, const std::string& chapterName,
                          int chapterStart, int hidden, int finalPage, UINT fullMessage)
{
    if (m_nPageCount > kMaxPagesPerBook - 1) {
        MLMessageBox(fullMessage, "Cannot add any more pages.", MB_ICONERROR);
        return -1;
    }
    CNavPageEntry& e = m_entries[static_cast<size_t>(m_nPageCount)];
    e.m_nPageId = pageId;
    e.m_pageGuid.Create();
    e.m_strPageName = pageName;
    e.m_strChapterName = chapterName;
    e.m_bChapterStart = chapterStart;
    e.m_bHidden = hidden;
    e.m_bFinalPage = finalPage;
    m_bModified = 1;
    // Returns the old count, which is the new page's index.
    return m_nPageCount++;
}

int CNavObjBase::AddPage(const std::string& pageName, const std::string& chapterName,
                         int chapterStart, int hidden, int finalPage)
{
    return AddEntry(m_nBookId, pageName, chapterName, chapterStart, hidden, finalPage, 167002);
}

int CNavObjBase::AddPageWithId(int pageId, const std::string& pageName,
                               const std::string& chapterName, int chapterStart, int hidden,
                               int finalPage)
{
    return AddEntry(pageId, pageName, chapterName, chapterStart, hidden, finalPage, 167001);
}

int CNavObjBase::InsertPage(int index, const std::string& pageName, const std::string& chapterName,
                            int chapterStart, int hidden, int finalPage, int autoName)
{
    // Checked here as well as in MakeRoomAt, because MakeRoomAt refuses without a message.
    if (m_nPageCount > kMaxPagesPerBook - 1) {
        MLMessageBox(167003, "Cannot add any more pages.", MB_ICONERROR);
        return -1;
    }
    if (!MakeRoomAt(index))
        return -1;
    // Filled only after MakeRoomAt, whose Reset would wipe the values. MakeRoomAt has also raised
    // the count already.
    CNavPageEntry& e = m_entries[static_cast<size_t>(index)];
    e.m_nPageId = m_nBookId;
    e.m_pageGuid.Create();
    e.m_strPageName = pageName;
    e.m_strChapterName = chapterName;
    e.m_bChapterStart = chapterStart;
    e.m_bHidden = hidden;
    e.m_bFinalPage = finalPage;
    e.m_nAutoName = autoName;
    m_bModified = 1;
    return index;
}

// With shift 1 the entry is inserted and the count grows by one. Otherwise the slot is overwritten
// in place: the count stays, so a caller writing past it must call SetPageCount, and fields not
// passed in keep their old values.
int CNavObjBase::SetPageEntry(int index, int pageId, const CGuid& pageGuid,
                              const std::string& pageName, const std::string& chapterName,
                              int chapterStart, int hidden, int finalPage, int autoName, int shift,
                              int masterBookId, const CGuid& masterGuid)
{
    if (index < 0 || index >= kMaxPagesPerBook)
        return -1;
    if (shift == 1 && !MakeRoomAt(index))
        return -1;
    CNavPageEntry& e = m_entries[static_cast<size_t>(index)];
    e.m_nPageId = pageId;
    e.m_pageGuid = pageGuid;
    e.m_strPageName = pageName;
    e.m_strChapterName = chapterName;
    e.m_bChapterStart = chapterStart;
    e.m_bHidden = hidden;
    e.m_bFinalPage = finalPage;
    e.m_nAutoName = autoName;
    e.m_nMasterBookId = masterBookId;
    e.m_masterGuid = masterGuid;
    return index;
}

BOOL CNavObjBase::MakeRoomAt(int index)
{
    // The table cannot grow past its 256 entries; callers that shift check this answer.
    if (index < 0 || index >= kMaxPagesPerBook || m_nPageCount >= kMaxPagesPerBook)
        return FALSE;
    const int last = FindLastPage(0);
    // Copies from the end down so that no entry is overwritten before it has moved. Making room at
    // 1 among three pages moves 2 to 3, then 1 to 2. The full-table check above keeps j + 1 within
    // the table.
    for (int j = last; j >= index; --j)
        m_entries[static_cast<size_t>(j + 1)] = m_entries[static_cast<size_t>(j)];
    m_entries[static_cast<size_t>(index)].Reset();
    ++m_nPageCount;
    m_bModified = 1;
    return TRUE;
}

void CNavObjBase::RemovePage(int i)
{
    if (i < 0 || i >= m_nPageCount || i >= kMaxPagesPerBook)
        return;
    const int last = FindLastPage(0);
    // Entries behind i move down one and the freed last slot is reset, or the last page would
    // remain there twice. When no page lies at or after i there is nothing to move.
    if (last >= i) {
        for (int j = i; j < last; ++j)
            m_entries[static_cast<size_t>(j)] = m_entries[static_cast<size_t>(j + 1)];
        m_entries[static_cast<size_t>(last)].Reset();
    } else {
        m_entries[static_cast<size_t>(i)].Reset();
    }
    --m_nPageCount;
    m_bModified = 1;
}

void CNavObjBase::RemoveAllPages()
{
    // Must run before the count is zeroed, because FindLastPage searches only below the count.
    for (int j = FindLastPage(0); j >= 0; --j)
        m_entries[static_cast<size_t>(j)].Reset();
    m_nPageCount = 0;
}

// Moves the pages down over the gaps, keeping their order, and returns the new index of the
// current page. IsValidPage and the comparison below rely on m_nPageCount and m_nCurrentPage, so
// both keep their old values until the loops are done.
int CNavObjBase::CompactEntries()
{
    int to = 0;
    int current = m_nCurrentPage;
    const int count = std::min(m_nPageCount, kMaxPagesPerBook);
    for (int from = 0; from < count; ++from) {
        if (!IsValidPage(from)) {
            // Each gap before the current page moves that page down by one: with a gap at 2,
            // current page 3 becomes 2.
            if (from < m_nCurrentPage)
                --current;
            continue;
        }
        if (to != from)
            m_entries[static_cast<size_t>(to)] = m_entries[static_cast<size_t>(from)];
        ++to;
    }
    // The slots behind the last kept page still hold old copies or gaps.
    for (int j = to; j < count; ++j)
        m_entries[static_cast<size_t>(j)].Reset();
    if (to != m_nPageCount)
        m_bModified = 1;
    m_nPageCount = to;
    // The clamp matters when the current entry was itself a gap at the end; an empty book gives 0.
    m_nCurrentPage = std::clamp(current, 0, std::max(to - 1, 0));
    return m_nCurrentPage;
}

// 1 selects the second password and any other value the first. An empty password passes without a
// prompt.
int CNavObjBase::CheckPassword(int which) const
{
    const std::string& password = which != 1 ? m_strPassword1 : m_strPassword2;
    if (password.empty())
        return 1;
    return AskForPassword(password) == IDOK ? 1 : 0;
}
