/*
 * Exercises a book's page table in two ways: through calls on its entries and through its saved
 * form. The storage cases fill one book, write it out with ExchangeChunk(1), hand the chunk or its
 * bytes to a second book and read them with ExchangeChunk(0) or LoadFromBytes. The other cases
 * build a small book with AddPages or SetPageEntry and compare captions, searches, file names and
 * shifted entries with values worked out by hand. A ScopedMessageRecorder has to exist before the
 * call whose message it is to catch. Each test builds its own books, but the password prompt
 * outlives them and must be put back.
 */
#include "course/NavObjBase.h"

#include <gtest/gtest.h>

#include "course/CourseView.h"
#include "platform/MessageSink.h"
#include "storage/DataChunk.h"

namespace {

// A book of n auto-named pages in numbering mode 2.
void AddPages(CNavObjBase& book, int n)
{
    for (int i = 0; i < n; ++i)
        book.AddPage("P" + std::to_string(i), "C" + std::to_string(i), 0, 0, 0);
}

std::vector<uint8_t> ImageOf(CDataChunk& chunk)
{
    // The CRC has to be brought up to date after the last change to the chunk and before its bytes
    // are copied, or a reader would refuse the image.
    chunk.UpdateCrc(TRUE);
    return chunk.GetHandle();
}

} // namespace

TEST(NavObjBaseTest, NewBookIsAnEmptyMainBook)
{
    CNavObjBase book(nullptr, 17);
    EXPECT_EQ(book.GetBookId(), 17);
    EXPECT_EQ(book.GetName(), "MAIN");
    EXPECT_EQ(book.m_strFileName, "MAIN.NAV");
    EXPECT_EQ(book.GetPageCount(), 0);
    EXPECT_EQ(book.IsPersistent(), 1);
    EXPECT_EQ(book.GetChunk().GetName(), "NAV_CHK");
    EXPECT_EQ(book.GetChunk().GetChunkId(), 50000);
    // Without an id argument the book picks its own, so only the range 0 to 32767 can be checked.
    CNavObjBase random;
    EXPECT_GE(random.GetBookId(), 0);
    EXPECT_LE(random.GetBookId(), 32767);
}

TEST(NavObjBaseTest, ChunkRoundTripKeepsEveryEntryField)
{
    CNavObjBase a(nullptr, 9);
    a.SetName("Safety");
    a.SetChapterNumbering(1);
    AddPages(a, 3);
    a.SetHidden(1, 1);
    a.SetChapterStart(2, 1);
    a.SetAutoNamed(0, 1);
    a.SetPageFlags(2, 1);
    a.SetPageHtmlName(1, "intro.htm");
    a.SetMasterPageBookId(2, 4);
    CGuid master(TRUE);
    a.SetMasterPageGuid(2, master);
    a.ExchangeChunk(1);

    // Book b starts with id 1, so reading 9 back proves that the id came from the chunk and not
    // from the constructor.
    CNavObjBase b(nullptr, 1);
    b.GetChunk() = a.GetChunk();
    EXPECT_TRUE(b.ExchangeChunk(0));
    EXPECT_EQ(b.GetBookId(), 9);
    EXPECT_EQ(b.GetName(), "Safety");
    EXPECT_EQ(b.GetChapterNumbering(), 1);
    EXPECT_EQ(b.GetPageCount(), 3);
    EXPECT_TRUE(b.GetGuid() == a.GetGuid());
    for (int i = 0; i < 3; ++i) {
        // AddPage stamps each entry with the id of its book, which is why the page ids equal 9.
        EXPECT_EQ(b.GetPageId(i), 9);
        EXPECT_TRUE(b.GetPageGuid(i) == a.GetPageGuid(i));
        EXPECT_EQ(b.GetEntry(i).m_strPageName, a.GetEntry(i).m_strPageName);
        EXPECT_EQ(b.GetEntry(i).m_strChapterName, a.GetEntry(i).m_strChapterName);
    }
    EXPECT_EQ(b.IsHidden(1), 1);
    EXPECT_EQ(b.IsChapterStart(2), 1);
    EXPECT_EQ(b.IsAutoNamed(0), 1);
    EXPECT_EQ(b.GetPageFlags(2), 1);
    EXPECT_EQ(b.GetStoredHtmlName(1), "intro.htm");
    EXPECT_EQ(b.GetMasterPageBookId(2), 4);
    EXPECT_TRUE(b.GetMasterPageGuid(2) == master);
}

// Pins the stored layout: for entry 0 the first GUID word lies under key 120000 and the second
// under 110000, the reverse of what the key order suggests. Swapping them would make existing
// books load with different page GUIDs.
TEST(NavObjBaseTest, PageGuidWordsOneAndTwoUseSwappedKeys)
{
    CNavObjBase a(nullptr, 1);
    a.AddPage("p", "c", 0, 0, 0);
    a.ExchangeChunk(1);
    uint32_t w1, w2, w3, w4;
    a.GetPageGuid(0).GetParts(&w1, &w2, &w3, &w4);
    int stored = 0;
    ASSERT_TRUE(a.GetChunk().GetInt(120000, stored));
    EXPECT_EQ(static_cast<uint32_t>(stored), w1);
    ASSERT_TRUE(a.GetChunk().GetInt(110000, stored));
    EXPECT_EQ(static_cast<uint32_t>(stored), w2);
}

TEST(NavObjBaseTest, WritingStopsAtTheFirstEntryThatIsNotAPage)
{
    CNavObjBase a(nullptr, 1);
    AddPages(a, 3);
    CNavObjBase gap(nullptr, 1);
    // With shift 0 SetPageEntry fills the slot but leaves the page count alone, so the count is
    // set by hand. Entries 1 and 2 then lie within the count without being pages.
    gap.SetPageEntry(0, 1, a.GetPageGuid(0), "a", "", 0, 0, 0, 0, 0, -1, CGuid(FALSE));
    gap.SetPageCount(3);
    gap.ExchangeChunk(1);
    int value = 0;
    EXPECT_TRUE(gap.GetChunk().GetInt(50001, value));
    EXPECT_EQ(value, 3);
    // Entry 0 has its key 60000, while 60001 is absent because the writer stopped at entry 1. The
    // count of 3 is stored all the same, and the reader keeps it.
    EXPECT_TRUE(gap.GetChunk().GetInt(60000, value));
    EXPECT_FALSE(gap.GetChunk().GetInt(60001, value));
    CNavObjBase b(nullptr, 1);
    b.GetChunk() = gap.GetChunk();
    b.ExchangeChunk(0);
    EXPECT_EQ(b.GetPageCount(), 3);
    EXPECT_EQ(b.IsValidPage(0), 1);
    EXPECT_EQ(b.IsValidPage(1), 0);
    EXPECT_EQ(b.IsValidPage(2), 0);
}

TEST(NavObjBaseTest, CountAbove256IsReadAsFarAsTheTableGoesAndReported)
{
    CNavObjBase a(nullptr, 1);
    AddPages(a, 2);
    a.ExchangeChunk(1);
    // Only the count is falsified; the two real entries stay in the chunk. The read returns false,
    // limits the count to 256 and still delivers entry 1.
    a.GetChunk().SetInt(50001, 100000);
    CNavObjBase b(nullptr, 1);
    b.GetChunk() = a.GetChunk();
    EXPECT_FALSE(b.ExchangeChunk(0));
    EXPECT_EQ(b.GetPageCount(), 256);
    EXPECT_EQ(b.IsValidPage(1), 1);

    // ImageOf renews the CRC over the changed count, so the load gets past the CRC check and
    // reports the count instead. It still returns 1, with a single message.
    std::vector<uint8_t> file = ImageOf(a.GetChunk());
    platform::ScopedMessageRecorder messages;
    CNavObjBase c(nullptr, 1);
    c.m_strFileName = "BIG.NAV";
    EXPECT_EQ(c.LoadFromBytes(file), 1);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, kBookDamagedMessage);
}

TEST(NavObjBaseTest, BookFileWalkTakesTheLastNavChunkAndStopsAtABadCrc)
{
    CNavObjBase first(nullptr, 11), second(nullptr, 22);
    AddPages(second, 2);
    first.ExchangeChunk(1);
    second.ExchangeChunk(1);
    CDataChunk other;
    other.SetName("OTHER");
    other.SetInt(1, 1);
    std::vector<uint8_t> file;
    for (CDataChunk* c : {&other, &first.GetChunk(), &second.GetChunk()}) {
        std::vector<uint8_t> image = ImageOf(*c);
        file.insert(file.end(), image.begin(), image.end());
    }
    // The walk must cope with zero bytes after the last chunk.
    file.insert(file.end(), 32, 0);
    CNavObjBase book(nullptr, 1);
    EXPECT_EQ(book.LoadFromBytes(file), 1);
    // Both book chunks are read in file order and the later one replaces the earlier, so id 22
    // wins over 11. The chunk named OTHER is passed over.
    EXPECT_EQ(book.GetBookId(), 22);
    EXPECT_EQ(book.GetPageCount(), 2);
    EXPECT_EQ(book.IsModified(), 0);

    // Damage a record byte of the second book chunk: the walk ends with the message.
    file[file.size() - 40] ^= 0xFF;
    // The last 32 bytes are the zero padding, so the byte 40 from the end is the eighth from the
    // end of the second book's image.
    platform::ScopedMessageRecorder messages;
    CNavObjBase damaged(nullptr, 1);
    EXPECT_EQ(damaged.LoadFromBytes(file), 0);
    // The first book chunk was already read when the bad one was met, so the book holds id 11
    // although the load returns 0.
    EXPECT_EQ(damaged.GetBookId(), 11);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 167006u);
    EXPECT_EQ(messages.Last().text, "Bad CRC on Nav chunk.");
}

TEST(NavObjBaseTest, CaptionsFollowTheNumberingMode)
{
    CNavObjBase book(nullptr, 1);
    AddPages(book, 5);
    // AddPage does not set the auto-name flag, so numbered captions have to be switched on for
    // each page.
    for (int i = 0; i < 5; ++i)
        book.SetAutoNamed(i, 1);
    book.SetHidden(2, 1);
    // With entry 2 hidden, 4 of 5 pages are visible. Entry 3 has one hidden entry before it, so it
    // becomes 3 - 1 + 1 = 3.
    const char* mode2[] = {"Page 1 of 4", "Page 2 of 4", "Page (hidden) of 4", "Page 3 of 4",
                           "Page 4 of 4"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(book.GetPageCaption(i), mode2[i]) << i;
    book.m_nPageNumbering = 1;
    EXPECT_EQ(book.GetPageCaption(3), "Page 3");
    book.m_nPageNumbering = 0;
    EXPECT_EQ(book.GetPageCaption(4), "Page Four");
    EXPECT_EQ(book.GetPageCaption(7), "");
}

TEST(NavObjBaseTest, EmptyPageNameBecomesPageAndItsIndex)
{
    CNavObjBase book(nullptr, 1);
    AddPages(book, 3);
    book.SetPageName(2, "");
    // SetPageName has marked the book modified. Clearing the mark here shows that GetPageCaption
    // fills in the missing name without setting it again.
    book.SetModified(0);
    EXPECT_EQ(book.GetPageCaption(2), "Page 3");
    EXPECT_EQ(book.GetEntry(2).m_strPageName, "Page 3");
    EXPECT_EQ(book.IsModified(), 0);
    EXPECT_EQ(book.GetPageCaption(0), "P0");
}

TEST(NavObjBaseTest, ChapterCaptionsNumberOnlyTheChapterStart)
{
    CNavObjBase book(nullptr, 1);
    AddPages(book, 5);
    // No entry starts a chapter yet, so the search back from page 0 finds nothing and gives the
    // question mark.
    EXPECT_EQ(book.GetChapterCaption(0), "?");
    book.SetChapterStart(0, 1);
    book.SetChapterStart(3, 1);
    book.SetChapterNumbering(1);
    book.m_nChapterNumberingStyle = 1;
    EXPECT_EQ(book.GetChapterCaption(3), "Chapter 2 - C3");
    EXPECT_EQ(book.GetChapterCaption(4), "C3");
    book.m_nChapterNumberingStyle = 0;
    EXPECT_EQ(book.GetChapterCaption(3), "Chapter Two - C3");
    book.SetChapterNumbering(0);
    // A negative index is treated as entry 0.
    EXPECT_EQ(book.GetChapterCaption(-5), "C0");
    EXPECT_EQ(book.CountChapters(), 2);
    // Page 1 belongs to the chapter of entries 0 to 2, three pages; page 4 to that of entries 3
    // and 4, two pages.
    EXPECT_EQ(book.GetChapterPageCount(1), 3);
    EXPECT_EQ(book.GetChapterPageCount(4), 2);
    EXPECT_EQ(book.GetChapterEnd(1), 2);
    EXPECT_EQ(book.GetChapterEnd(3), 4);
    // Entry 3 carries this name, so it counts as a clash unless entry 3 itself is the one
    // excepted.
    EXPECT_EQ(book.IsChapterNameUnique("C3", 0), 0);
    EXPECT_EQ(book.IsChapterNameUnique("C3", 3), 1);
    EXPECT_EQ(book.IsPageNameUnique("P1", 0), 0);
    EXPECT_EQ(book.IsPageNameUnique("P1", 1), 1);
}

TEST(NavObjBaseTest, NavigationSkipsHiddenPagesOnlyWhenAsked)
{
    CNavObjBase book(nullptr, 1);
    AddPages(book, 5);
    book.SetHidden(0, 1);
    book.SetHidden(3, 1);
    book.SetHidden(4, 1);
    EXPECT_EQ(book.FindFirstPage(1), 1);
    EXPECT_EQ(book.FindFirstPage(0), 0);
    EXPECT_EQ(book.FindLastPage(1), 2);
    EXPECT_EQ(book.FindLastPage(0), 4);
    ASSERT_EQ(book.SetCurrentPage(2), 1);
    // Pages 3 and 4 are hidden, so nothing visible follows page 2.
    EXPECT_EQ(book.FindNextPage(1), -1);
    EXPECT_EQ(book.FindNextPage(0), 3);
    EXPECT_EQ(book.FindPrevPage(1), 1);
    // A refused index leaves the current page where it was.
    EXPECT_EQ(book.SetCurrentPage(9), 0);
    EXPECT_EQ(book.SetCurrentPage(-1), 0);
    EXPECT_EQ(book.GetCurrentPage(), 2);
    EXPECT_EQ(book.CountVisiblePages(), 2);
    // The number is zero-based: index 2 less the one hidden page before it gives 1.
    EXPECT_EQ(book.VisiblePageNumber(2), 1);
    EXPECT_EQ(book.FindPage(1, book.GetPageGuid(3)), 3);
    EXPECT_EQ(book.FindPage(2, book.GetPageGuid(3)), -1);
    EXPECT_EQ(book.FindInvalidEntry(0), -1);
}

TEST(NavObjBaseTest, PageFileNamesHaveThreeOrFiveWords)
{
    CNavObjBase book(nullptr, 0x1A);
    CGuid shortGuid, longGuid;
    // Words three and four being zero selects the short name; a nonzero one selects the long name.
    shortGuid.SetParts(0x11223344, 0x55667788, 0, 0);
    longGuid.SetParts(0x11223344, 0x55667788, 0x99AABBCC, 1);
    book.SetPageEntry(0, 0x1A, shortGuid, "a", "", 0, 0, 0, 0, 1, -1, CGuid(FALSE));
    // Id -1 makes entry 1 no page. It still gets a .PG name, with the id printed as FFFFFFFF, but
    // no HTML name.
    book.SetPageEntry(1, -1, longGuid, "b", "", 0, 0, 0, 0, 1, -1, CGuid(FALSE));
    EXPECT_EQ(book.GetPageFileName(0), "0000001A1122334455667788.PG");
    EXPECT_EQ(book.GetPageFileName(1), "FFFFFFFF112233445566778899AABBCC00000001.PG");
    EXPECT_EQ(book.GetPageFileName(2), "");
    EXPECT_EQ(book.GetPageHtmlName(0), "0000001A1122334455667788.htm");
    EXPECT_EQ(book.GetPageHtmlName(1), "");
    book.SetPageHtmlName(0, "start.htm");
    EXPECT_EQ(book.GetPageHtmlName(0), "start.htm");
    const std::string html = book.GetHtmlFileName();
    EXPECT_EQ(html.size(), 40u);
    EXPECT_EQ(html.substr(36), ".htm");
    EXPECT_EQ(html.find('-'), std::string::npos);
}

TEST(NavObjBaseTest, AddPageRefusesThe257thPage)
{
    platform::ScopedMessageRecorder messages;
    CNavObjBase book(nullptr, 1);
    // 255 pages leave exactly one free slot, index 255, so the next add succeeds and the one after
    // it fails.
    AddPages(book, 255);
    EXPECT_EQ(book.AddPage("last", "", 0, 0, 0), 255);
    EXPECT_EQ(book.GetPageCount(), 256);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(book.AddPage("more", "", 0, 0, 0), -1);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 167002u);
    EXPECT_EQ(messages.Last().text, "Cannot add any more pages.");
    // Each way of adding a page reports the full table under its own message id.
    EXPECT_EQ(book.InsertPage(0, "x", "", 0, 0, 0, 0), -1);
    EXPECT_EQ(messages.Last().id, 167003u);
    EXPECT_EQ(book.AddPageWithId(3, "x", "", 0, 0, 0), -1);
    EXPECT_EQ(messages.Last().id, 167001u);
    // With shift 1 the entry needs a free slot too, and the refusal must leave the count at 256.
    EXPECT_EQ(book.SetPageEntry(0, 1, CGuid(TRUE), "", "", 0, 0, 0, 0, 1, -1, CGuid(FALSE)), -1);
    EXPECT_EQ(book.GetPageCount(), 256);
}

TEST(NavObjBaseTest, InsertAndRemoveShiftTheEntries)
{
    CNavObjBase book(nullptr, 1);
    AddPages(book, 3);
    const CGuid second = book.GetPageGuid(1);
    EXPECT_EQ(book.InsertPage(1, "new", "", 1, 0, 0, 1), 1);
    EXPECT_EQ(book.GetPageCount(), 4);
    EXPECT_EQ(book.GetEntry(1).m_strPageName, "new");
    EXPECT_TRUE(book.GetPageGuid(2) == second);
    book.RemovePage(1);
    EXPECT_EQ(book.GetPageCount(), 3);
    EXPECT_TRUE(book.GetPageGuid(1) == second);
    EXPECT_EQ(book.IsValidPage(3), 0);
    book.RemoveAllPages();
    EXPECT_EQ(book.GetPageCount(), 0);
    EXPECT_EQ(book.FindFirstPage(0), -1);
}

TEST(NavObjBaseTest, LegacyNumbersFallBackToTheFirstPage)
{
    CNavObjBase book(nullptr, 1);
    AddPages(book, 3);
    book.SetCurrentPage(2);
    // The number 1 is given to the current page, index 2. 9 is refused because it is not the index
    // of a page.
    EXPECT_NE(book.SetCurrentLegacyNumber(1), 0);
    EXPECT_EQ(book.SetCurrentLegacyNumber(9), 0);
    EXPECT_TRUE(book.GetPageGuidByNumber(1) == book.GetPageGuid(2));
    // 7 lies outside the three pages, so entry 0 answers, as it does once the numbers are cleared.
    EXPECT_TRUE(book.GetPageGuidByNumber(7) == book.GetPageGuid(0));
    book.ClearLegacyNumbers();
    EXPECT_TRUE(book.GetPageGuidByNumber(1) == book.GetPageGuid(0));
}

TEST(NavObjBaseTest, CompactingClosesGapsAndFollowsTheCurrentPage)
{
    CNavObjBase book(nullptr, 1);
    AddPages(book, 2);
    const CGuid keep = book.GetPageGuid(1);
    book.SetPageEntry(3, 1, keep, "late", "", 0, 0, 0, 0, 0, -1, CGuid(FALSE));
    book.SetPageCount(4);
    book.SetCurrentPage(3);
    // Entry 2 is a gap before the current page 3, so "late" moves to index 2 and the current page
    // goes with it.
    EXPECT_EQ(book.CompactEntries(), 2);
    EXPECT_EQ(book.GetPageCount(), 3);
    EXPECT_EQ(book.GetEntry(2).m_strPageName, "late");
}

TEST(NavObjBaseTest, PasswordsAskOnlyWhenSet)
{
    CNavObjBase book(nullptr, 1);
    EXPECT_EQ(book.CheckPassword(0), 1);
    book.m_strPassword2 = "secret";
    // With no prompt installed by the test, a set password is not confirmed.
    EXPECT_EQ(book.CheckPassword(1), 0);
    auto previous = SetPasswordPrompt([](const std::string& expected) {
        return expected == "secret" ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(book.CheckPassword(1), 1);
    // The prompt is shared by all books, so the earlier one goes back for the tests that follow.
    SetPasswordPrompt(previous);
}
