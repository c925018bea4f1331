/*
 * Turns a course plan into a container file: settings first, then each book's navigation chunk
 * with its page files, then the media and the book list. Small helpers bring a chunk's checksum up
 * to date, take its bytes and store them as a named internal file. Failures are gathered in one
 * flag, so later parts are still attempted and the container is still closed; only a container
 * that cannot be created, opened or loaded ends the work at once.
 */
#include "app/CourseWriting.h"

#include "course/CourseSettings.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "storage/DataChunk.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

namespace {

// Keys of the page data chunk.
constexpr int kPageDataCaption = 203;
constexpr int kPageDataPageId = 206;
constexpr int kPageDataGuid = 207;

// Empty content succeeds without a write, leaving a created file with no data. A short write
// counts as failure, but the file is closed first in either case.
bool WriteInternalFile(CPmtFile& container, const std::string& name, const std::vector<uint8_t>& bytes)
{
    CPmtSubFile file(&container);
    if (!file.Create(name))
        return false;
    const bool ok = bytes.empty() ||
                    file.Write(bytes.data(), static_cast<UINT>(bytes.size())) == static_cast<int>(bytes.size());
    file.Close();
    return ok;
}

// The checksum is updated before the bytes are taken, so a chunk changed afterwards has to go
// through here again.
std::vector<uint8_t> ChunkBytes(CDataChunk& chunk)
{
    chunk.UpdateCrc(TRUE);
    return chunk.GetHandle();
}

// Taking the chunk by value gives ChunkBytes the modifiable object it needs, since the plan's
// objects are const.
void AppendChunkBytes(std::vector<uint8_t>& bytes, CDataChunk chunk)
{
    const std::vector<uint8_t> more = ChunkBytes(chunk);
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// Page i of the book is paired with plan.pages[i], so the book's pages must have been added in
// plan order and may not outnumber the plan's. The first file that fails ends the loop.
bool WritePages(CPmtFile& container, const CNavObjBase& book, const BookPlan& plan)
{
    for (int i = 0; i < book.GetPageCount(); ++i) {
        CDataChunk page;
        page.SetName("PAGEDATA");
        const PagePlan& pagePlan = plan.pages[static_cast<size_t>(i)];
        page.SetString(kPageDataCaption, pagePlan.caption);
        // The plan's field is 64 bits wide, so -1 cannot clash with a 32-bit colour. When it is
        // negative neither key is written.
        if (pagePlan.background >= 0) {
            page.SetInt(PAGEDATA_BACKGROUND_FLAG, 1);
            page.SetInt(PAGEDATA_BACKGROUND_COLOR, static_cast<int>(pagePlan.background));
        }
        page.SetInt(kPageDataPageId, book.GetPageId(i));
        uint32_t words[4] = {};
        book.GetPageGuid(i).GetParts(&words[0], &words[1], &words[2], &words[3]);
        // The GUID takes four consecutive keys, 207 to 210, one 32-bit part in each.
        for (int k = 0; k < 4; ++k)
            page.SetInt(kPageDataGuid + k, static_cast<int>(words[k]));
        std::vector<uint8_t> bytes = ChunkBytes(page);
        // The objects follow the page data in the same file, in plan order, each with its own
        // checksum.
        for (const CDataChunk& object : pagePlan.objects)
            AppendChunkBytes(bytes, object);
        if (!WriteInternalFile(container, book.GetPageFileName(i), bytes))
            return false;
    }
    return true;
}

} // namespace

bool WriteCourseFile(const std::string& path, const CoursePlan& plan)
{
    CPmtFile container;
    if (!container.CreateNew(path) || !container.Open(path, TRUE) || !container.LoadTables())
        return false;
    bool ok = true;

    CCourseSettings settings;
    // Defaults go in first, so the conditional copies below leave them standing where the plan
    // holds an empty string or -1.
    settings.SetDefaults();
    settings.m_strTitleBarText = plan.title;
    settings.m_strBkgAudio = plan.backgroundAudio;
    settings.m_bLoopBkgAudio = plan.loopBackgroundAudio;
    settings.m_bTrackCourse = plan.trackCourse;
    settings.m_bUseWriterPassword = plan.useWriterPassword;
    settings.m_bTrackTest = plan.trackTest;
    settings.m_bRestrictAccess = plan.restrictAccess;
    settings.m_bEncryptData = plan.encryptData;
    settings.m_bIncludeKeyLines = plan.includeKeyLines;
    settings.m_bIncludeExtendedInfo = plan.extendedInfo;
    settings.m_strScoreDirectory = plan.scoreDirectory;
    if (!plan.managerAddress.empty())
        settings.m_strManagerAddress = plan.managerAddress;
    if (!plan.cgiAddress.empty())
        settings.m_strCgiAddress = plan.cgiAddress;
    settings.m_nScoringMethod = plan.scoringMethod;
    settings.m_dwWriterPasswordCrc = plan.writerPasswordCrc;
    if (plan.screenSize >= 0)
        settings.m_nScreenSize = plan.screenSize;
    if (plan.windowWidth >= 0)
        settings.m_nWindowWidth = plan.windowWidth;
    if (plan.windowHeight >= 0)
        settings.m_nWindowHeight = plan.windowHeight;
    settings.m_astrMetaTags = plan.metaTags;
    // Moves the fields into the chunk, so it must come after the last assignment and before the
    // bytes are taken.
    settings.ExchangeChunk(1);
    settings.GetChunk().SetName("CRS_CFG");
    if (plan.withSettings)
        ok &= WriteInternalFile(container, "CourseSettings.cfg", ChunkBytes(settings.GetChunk()));

    CDataChunk list;
    list.SetName("NAVLST");
    for (size_t b = 0; b < plan.books.size(); ++b) {
        const BookPlan& bookPlan = plan.books[b];
        CNavObjBase book(&container, bookPlan.bookId);
        book.SetName(bookPlan.name);
        for (const PagePlan& page : bookPlan.pages) {
            const int index = book.AddPage(page.caption, page.chapter, page.chapterStart, page.hidden, 0);
            // AddPage has already made the entry, so the id and master page GUID are read back and
            // passed in again while the plan's GUID replaces the page's own.
            if (index >= 0 && !(page.guid == CGuid()))
                book.SetPageEntry(index, book.GetPageId(index), page.guid, page.caption, page.chapter,
                                  page.chapterStart, page.hidden, 0, 0, 0, -1, book.GetMasterPageGuid(index));
        }
        // Master pages need a second pass: page 0 may name page 3 as its master, whose GUID is
        // settled only once all pages are added. A negative or invalid index leaves the page
        // without one.
        for (size_t p = 0; p < bookPlan.pages.size(); ++p) {
            const int master = bookPlan.pages[p].masterPage;
            if (master < 0 || !book.IsValidPage(master))
                continue;
            book.SetMasterPageBookId(static_cast<int>(p), book.GetBookId());
            book.SetMasterPageGuid(static_cast<int>(p), book.GetPageGuid(master));
        }
        // Both passes must be finished here, as the book's chunk is filled from its entries now.
        book.ExchangeChunk(1);
        ok &= WriteInternalFile(container, bookPlan.fileName, ChunkBytes(book.GetChunk()));
        ok &= WritePages(container, book, bookPlan);
    }
    std::vector<std::string> listed = plan.bookListNames;
    if (listed.empty())
        for (const BookPlan& bookPlan : plan.books)
            listed.push_back(bookPlan.fileName);
    std::vector<uint8_t> listFile;
    if (plan.bookListAsText) {
        // The separator follows each name, the last included: A.NAV and B.NAV give "A.NAV~B.NAV~".
        for (const std::string& name : listed) {
            listFile.insert(listFile.end(), name.begin(), name.end());
            listFile.push_back('~');
        }
    } else {
        // Names take consecutive keys from the base key on, so two names use offsets 0 and 1 and
        // the count key holds 2.
        for (size_t k = 0; k < listed.size(); ++k)
            list.SetString(NAVLST_BAND_FILE_NAME + static_cast<int>(k), listed[k]);
        list.SetInt(NAVLST_KEY_COUNT, static_cast<int>(listed.size()));
        listFile = ChunkBytes(list);
    }
    for (const auto& [name, bytes] : plan.media)
        ok &= WriteInternalFile(container, name, bytes);
    if (plan.withBookList)
        ok &= WriteInternalFile(container, "NAV.LST", listFile);
    // The container is closed even after an earlier failure, and a failing close makes the whole
    // result false.
    ok &= container.Close() != FALSE;
    return ok;
}
