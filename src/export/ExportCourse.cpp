// Reading a saved course into the export model, and the course-wide documents written from it:
// content.xml, the manifest, the cv document and a new course file.

#include "export/ExportBook.h"
#include "export/ExportContext.h"
#include "export/ExportHelpers.h"
#include "platform/File.h"
#include "platform/ReplacementFile.h"
#include "platform/TextEncoding.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"
#include "storage/DataChunk.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <new>
#include <unordered_set>

namespace {

// Limits on counts that a course file claims. The readers clamp to them instead of refusing the
// course, so a book list claiming 10000 entries is read up to entry 4096, and a negative count
// reads as none.
constexpr int kMaxMetaTags = 1024;
constexpr int kMaxBooks = 4096;

// The time of the package's file information: "%a %b %d %H:%M:%S %Z %Y", local time.
std::string PackageTime()
{
    const time_t now = ExportNow();
    tm local{};
    localtime_r(&now, &local);
    char text[128] = {};
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Z %Y", &local);
    return text;
}

struct IntSetting {
    int id;
    int32_t CCmsExportContext::*member;
};
struct UintSetting {
    int id;
    uint32_t CCmsExportContext::*member;
};
struct TextSetting {
    int id;
    std::string CCmsExportContext::*member;
};

// The settings in the order they are read; ids as the course-settings chunk stores them.
template <typename Visit>
void VisitSettings(CCmsExportContext& c, Visit&& visit)
{
    using C = CCmsExportContext;
    // Reading and saving both go through this one list, so a setting added here is read and
    // written under the same id. The type of the member's pointer picks the visitor's overload:
    // int32_t, uint32_t or std::string. The guid and the meta tags are not in the list because
    // each takes several ids; ReadCourseSettings and WriteCourseSettings handle them beside it.
    visit(20001, &c.m_nWindowWidth);
    visit(20002, &c.m_nWindowHeight);
    visit(20003, &c.m_nScreenSize);
    visit(20054, &c.m_bUseIEPageTransitions);
    visit(20030, &c.m_crBkgColor);
    visit(20031, &c.m_bUsePageCompression);
    visit(20043, &c.m_bNewWindowOnJump);
    visit(20010, &c.m_bUseWriterPassword);
    visit(20011, &c.m_nWriterPasswordCrc);
    visit(20012, &c.m_bUseReaderPassword);
    visit(20013, &c.m_nReaderPasswordCrc);
    visit(20032, &c.m_nReaderPasswordCrc16);
    visit(20017, &c.m_bTrackTest);
    visit(20015, &c.m_bIncludeKeyLines);
    visit(20016, &c.m_bIncludeExtendedInfo);
    visit(20050, &c.m_nScoringMethod);
    visit(20051, &c.m_bRestrictAccess);
    visit(20052, &c.m_bPathloreSupport);
    visit(20014, &c.m_bEncryptData);
    visit(20025, &c.m_strTitleBarText);
    visit(20018, &c.m_strScoreDirectory);
    visit(20019, &c.m_bTrackEmail);
    visit(20021, &c.m_strEmailRecipient);
    visit(20033, &c.m_bTrackCgi);
    visit(20034, &c.m_strCgiAddress);
    visit(20020, &c.m_bTrackFtp);
    visit(20022, &c.m_strFtpAddress);
    visit(20023, &c.m_strFtpPassword);
    visit(20024, &c.m_strFtpUser);
    visit(20041, &c.m_strManagerAddress);
    visit(20044, &c.m_strBkgAudio);
    visit(20045, &c.m_nLoopBkgAudio);
    visit(20046, &c.m_bTrackCourse);
    visit(21101, &c.m_strAuthorTitle);
    visit(21102, &c.m_strAuthorSubject);
    visit(21103, &c.m_strAuthorName);
    visit(21104, &c.m_strAuthorManager);
    visit(21105, &c.m_strAuthorCompany);
    visit(21106, &c.m_strAuthorCategory);
    visit(21107, &c.m_strAuthorComments);
    visit(21109, &c.m_strUserFunctions);
    visit(21108, &c.m_nUserFunctionsSrc);
    visit(21110, &c.m_nDesignTime);
    visit(21111, &c.m_strAqcVersion);
    (void)sizeof(C);
}

// Visitor that fills the context from a settings chunk. It holds the chunk by reference, so the
// chunk has to outlive the visit.
struct SettingReader {
    const CDataChunk& chunk;
    void operator()(int id, int32_t* value) const { chunk.GetInt(id, *value); }
    void operator()(int id, uint32_t* value) const
    {
        // The chunk's integers are signed, so an unsigned setting passes through an int and keeps
        // its bits: a stored -1 becomes 4294967295. The member is assigned just when GetInt
        // succeeds, so a setting that the chunk lacks keeps the value it had.
        int v = 0;
        if (chunk.GetInt(id, v)) *value = static_cast<uint32_t>(v);
    }
    void operator()(int id, std::string* value) const { chunk.GetString(id, *value); }
};

// Counterpart of SettingReader for saving. The unsigned overload casts back to int, so a value
// above 2147483647 is stored as a negative number and comes back unchanged through the reader's
// cast.
struct SettingWriter {
    CDataChunk& chunk;
    void operator()(int id, int32_t* value) const { chunk.SetInt(id, *value); }
    void operator()(int id, uint32_t* value) const { chunk.SetInt(id, static_cast<int>(*value)); }
    void operator()(int id, std::string* value) const { chunk.SetString(id, *value); }
};

// The course file's name is the file system's UTF-8; as a course text it is in the course's
// code page, as every other text of the package.
std::string CourseTitle(const std::string& courseFile)
{
    return platform::Utf8ToCp1252(FileTitleFromPath(courseFile, '/'));
}

// Writes one internal file of a container from whole bytes; false when it can't be stored.
bool StoreInternalFile(CPmtFile& container, const std::string& name,
                       const std::vector<uint8_t>& bytes)
{
    // A file of no bytes is created without a Write call. The container's tables are written after
    // each stored file, and just when both the write and the close succeeded.
    CPmtSubFile file(&container);
    if (!file.Create(name)) return false;
    bool ok = bytes.empty() || file.Write(bytes.data(), static_cast<UINT>(bytes.size())) ==
                                   static_cast<int>(bytes.size());
    // Close stands before ok in the condition so that it runs even when the write failed.
    ok = file.Close() && ok;
    return ok && container.WriteTables();
}

// The whole of a disk file; false when it cannot be opened or read. The course names the file:
// only a regular file is read, as a pipe or a device of the name would give no end of bytes or
// hold the writer waiting for them.
bool ReadDiskFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::modeRegularOnly)) return false;
    std::vector<uint8_t> buffer(128000);
    UINT got = 0;
    // The last piece is usually shorter than the buffer, so just the got bytes at its front are
    // appended. A zero from Read ends the loop, and LastError then tells the end of the file from
    // a read error; on a false result, bytes may hold the part read before it.
    while ((got = file.Read(buffer.data(), static_cast<UINT>(buffer.size()))) > 0)
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    return file.LastError() == 0;
}

// Turns a chunk into the bytes of an internal file by writing it to a memory file and reading that
// back. The result is empty when the chunk can't be written.
std::vector<uint8_t> ChunkImage(CDataChunk& chunk)
{
    CMemFile memory;
    if (!chunk.Write(memory)) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetLength()));
    // Writing leaves the position at the end, so without this seek the read below would find
    // nothing.
    memory.Seek(0, CFile::begin);
    if (!bytes.empty()) memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

}  // namespace

void CCmsExportContext::Report(const std::string& text) const
{
    // Without a receiver the text is dropped; callers still learn of a failure from the status
    // that the reporting method returns.
    if (m_report) m_report(text);
}

CCmsExportBook* CCmsExportContext::FindBook(const std::string& name) const
{
    // Lookup gives a pointer to the map's entry, which is itself a pointer to the book. The book
    // belongs to m_books, so the caller must not delete it.
    const auto* found = m_mapBooks.Lookup(name);
    return found ? *found : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reading

int CCmsExportContext::LoadFromCourseFile(CPmtFile* container)
{
    // These counters go back to 1 before the checks below, so even a call that is then refused
    // resets them.
    SetExportNumber(8, 1);
    SetExportNumber(12, 1);
    SetExportNumber(1, 1);
    if (!container) return kExportNoContainer;
    // A context takes one course at a time. The container stays set when a later step fails, so a
    // second load into the same context ends here.
    if (m_pCourseFile) return kExportAlreadyLoaded;
    m_pCourseFile = container;
    // The container stays the caller's: with this flag at 0, ReleaseCourseFile forgets the pointer
    // without closing or deleting it. The caller has to keep it open while the context reads from
    // it, which includes a later save that takes its media from the course.
    m_bOwnsCourseFile = 0;
    g_pExportCourseFile = container;
    m_strCourseFile = container->GetFilePath();
    // The order matters: the book list makes the books, chapters and page records that ReadPages
    // then walks. The first status other than kExportOk skips the remaining steps and is returned,
    // leaving the model partly filled.
    int status = ReadCourseSettings();
    if (status == kExportOk) status = ReadNavList();
    if (status == kExportOk) status = ReadPages();
    if (status == kExportOk) status = ReadTests();
    if (status != kExportOk) return status;
    // ReadTests has already added one for each test, so the files are added to the count instead
    // of replacing it. Two tests with 5 media files, 3 documents, no simulations and 1 text
    // container give 11.
    m_nItemCount += static_cast<int>(g_mapMediaFiles.GetCount() + g_mapDocumentFiles.GetCount() +
                                     g_mapSimulationFiles.GetCount() +
                                     g_mapTextContainers.GetCount());
    return kExportOk;
}

int CCmsExportContext::LoadFromFileName(const std::string& path)
{
    if (m_pCourseFile) return kExportAlreadyLoaded;
    // Checked ahead of the opening so that a missing file gets a status of its own, apart from a
    // file that exists but can't be opened as a course.
    if (!FileExists(path)) return kExportNoCourseFile;
    // Unlike LoadFromCourseFile, this makes a container that the context owns, so the destructor
    // closes and deletes it.
    int status = OpenCourseFile(path);
    if (status != kExportOk) return status;
    m_strCourseFile = path;
    status = ReadCourseSettings();
    if (status == kExportOk) status = ReadNavList();
    if (status == kExportOk) status = ReadPages();
    if (status == kExportOk) status = ReadTests();
    return status;
}

int CCmsExportContext::ReadCourseSettings()
{
    CDataChunkArray chunks;
    const int status = LoadChunkFile("CourseSettings.cfg", &chunks);
    CDataChunk chunk;
    // ChargeModelBytes has already reported this refusal, so it is passed on before the message
    // about missing settings could be added to it.
    if (status == kExportNoMemory) return status;
    if (status != kExportOk || !chunks.FindChunk("CRS_CFG", chunk)) {
        Report("The course has no settings (CourseSettings.cfg).");
        return kExportSettingsMissing;
    }
    VisitSettings(*this, SettingReader{chunk});
    m_htmlMetaTags.clear();
    int count = 0;
    // The number of meta tags is at id 20039 and tag i at 21000 + i, so a count of 3 reads ids
    // 21000, 21001 and 21002. The list is cleared first, so a repeated reading doesn't add the
    // tags twice.
    chunk.GetInt(20039, count);
    count = std::clamp(count, 0, kMaxMetaTags);
    for (int i = 0; i < count; ++i) m_htmlMetaTags.push_back(chunk.GetString(21000 + i));
    int32_t p[4] = {};
    // The parts start from the guid that the context already has; ids 20026 to 20029 are then read
    // over them, one for each 32-bit part.
    m_guid.GetParts(&p[0], &p[1], &p[2], &p[3]);
    for (int k = 0; k < 4; ++k) chunk.GetInt(20026 + k, p[k]);
    m_guid.SetParts(static_cast<uint32_t>(p[0]), static_cast<uint32_t>(p[1]),
                    static_cast<uint32_t>(p[2]), static_cast<uint32_t>(p[3]));
    return status;
}

int CCmsExportContext::ReadNavList()
{
    CDataChunkArray list;
    const int status = LoadChunkFile("NAV.LST", &list);
    CDataChunk chunk;
    if (status == kExportNoMemory) return status;
    if (status != kExportOk || !list.FindChunk("NAVLST", chunk)) {
        Report("The course has no book list (NAV.LST).");
        return kExportSettingsMissing;
    }
    int count = 0;
    chunk.GetInt(241000, count);
    count = std::clamp(count, 0, kMaxBooks);
    // A book file named again is the same book: it is read once, as the player reads it.
    std::unordered_set<std::string> read;
    // Entry i of the list is at id 242000 + i. An entry without a text or with a name already read
    // is skipped, so m_books can end up shorter than count: a list of A, B, A gives two books.
    for (int i = 0; i < count; ++i) {
        std::string name;
        if (!chunk.GetString(242000 + i, name) || !read.insert(name).second) continue;
        CDataChunkArray bookChunks;
        const int loaded = LoadChunkFile(name, &bookChunks);
        // A listed book that can't be loaded ends the reading, unlike a skipped entry. The refusal
        // for size has had its message already, so just the other failures are reported here.
        if (loaded != kExportOk) {
            if (loaded != kExportNoMemory) Report("Unable to read the book file: " + name);
            return loaded;
        }
        std::unique_ptr<CCmsExportBook> book(new (std::nothrow) CCmsExportBook());
        if (!book) return kExportNoMemory;
        book->m_pContext = this;
        book->m_strFileName = name;
        // Just the lack of memory ends the reading here. A book file without a NAV_CHK chunk gives
        // another status, and its book still joins the model.
        if (book->ReadChunks(bookChunks) == kExportNoMemory) return kExportNoMemory;
        // The name is not set in this method, so the entry has to wait until ReadChunks has run.
        // The map keeps a bare pointer, which stays valid because moving the unique_ptr into
        // m_books doesn't move the book itself.
        m_mapBooks.SetAt(book->m_strName, book.get());
        m_books.push_back(std::move(book));
    }
    return status;
}

int CCmsExportContext::ReadPages()
{
    for (const auto& book : m_books)
        for (const auto& chapter : book->m_chapters)
            for (const auto& page : chapter->m_pages) {
                // The array is made anew for each page, so one page's chunks are freed before the
                // next page is loaded. Their bytes stay charged to the model's count.
                CDataChunkArray chunks;
                // A page whose file is missing or damaged ends the reading: an export
                // without it would quietly lose the page.
                int status = LoadChunkFile(page->m_strPageFileName, &chunks);
                if (status == kExportOk) status = page->ReadPageChunks(chunks);
                if (status != kExportOk) {
                    if (status != kExportNoMemory)
                        Report("Unable to read the page \"" + page->m_strName + "\" (" +
                               page->m_strPageFileName + ").");
                    return status;
                }
            }
    return kExportOk;
}

int CCmsExportContext::ReadTests()
{
    // The walk over the container's entries below needs the pointer, and it comes before the first
    // LoadChunkFile, which would otherwise make this check.
    if (!m_pCourseFile) return kExportNoContainer;
    std::vector<std::string> names;
    {
        // The tests have no list of their own, so they are found by walking the container's
        // entries until the slot is negative. The names are gathered first and the walker's block
        // ends before the first test file is loaded, so no walk is under way while LoadChunkFile
        // reads from the same container.
        CPmtSubFile walker(m_pCourseFile);
        for (int32_t slot = walker.FindFirst(); slot >= 0; slot = walker.FindNext(slot))
            names.push_back(walker.GetEntryName());
    }
    for (const std::string& name : names) {
        // The size test keeps size() - 4 from wrapping around on a shorter name, which would make
        // compare throw. The comparison is case-sensitive: "A.TST" is read as a test and "A.tst"
        // is passed over.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".TST") != 0) continue;
        CDataChunkArray chunks;
        const int status = LoadChunkFile(name, &chunks);
        CDataChunk chunk;
        if (status == kExportNoMemory) return status;
        // A test file has to hold exactly one chunk and that chunk has to be named TEST; a second
        // chunk counts as damage just as a missing one does.
        if (status != kExportOk || chunks.GetCount() != 1 || !chunks.GetChunk(0, chunk) ||
            !chunk.IsName("TEST")) {
            Report("The test file " + name + " is damaged.");
            return kExportSettingsMissing;
        }
        std::unique_ptr<CCmsExportTest> test(new (std::nothrow) CCmsExportTest());
        if (!test) return kExportNoMemory;
        test->m_pContext = this;
        test->m_strFileName = name;
        test->ReadChunk(chunk);
        // A count alone makes its rows: a test file of a few bytes can claim 3,000 of them.
        if (!ChargeModelBytes(test->m_sources.size() * sizeof(CCmsExportTestBook) +
                              (test->m_certificates.size() + test->m_smartJumps.size()) *
                                  sizeof(CCmsExportCertificate)))
            return kExportNoMemory;
        m_tests.push_back(std::move(test));
        // One item for each test, matching the one step that WriteContentXml takes after writing
        // it.
        ++m_nItemCount;
    }
    return kExportOk;
}

// ---------------------------------------------------------------------------------------------
// content.xml and manifest.mf

int CCmsExportContext::WriteContentXml(CExportOutput& out, std::string& curriculumId,
                                       int mappingType)
{
    // These counters go back to 1 so that the ids handed out below don't carry on from an earlier
    // writing. Type 4, for one, is taken for the course element.
    for (int type : {2, 3, 4, 6, 10, 11, 13, 14}) SetExportNumber(type, 1);
    // The id is handed back to the caller, and WriteManifest needs the same one; the content
    // therefore has to be written before the manifest.
    curriculumId = MakeExportObjectId(5, 1);
    const std::string title = CdataText(CourseTitle(m_strCourseFile));
    // No line is checked on its own; the outcome is asked for once, from lines.Status() at the
    // end. Calls that return a status of their own are passed to Nested as lambdas.
    CExportLines lines(out, 0);
    lines("<export>\n");
    lines("\t<file_information>\n");
    lines("\t\t<version><![CDATA[2.1.0]]></version>\n");
    lines("\t\t<type><![CDATA[curriculum]]></type>\n");
    lines("\t\t<time>" + CdataText(PackageTime()) + "</time>\n");
    lines("\t\t<id><![CDATA[" + curriculumId + "]]></id>\n");
    lines("\t\t<num_exports><![CDATA[0]]></num_exports>\n");
    lines("\t</file_information>\n");
    lines("\t<curriculum>\n");
    lines("\t\t<cur_id><![CDATA[" + curriculumId + "]]></cur_id>\n");
    lines("\t\t<cur_desc>" + title + "</cur_desc>\n");
    lines("\t\t<status_id><![CDATA[1]]></status_id>\n");
    lines("\t\t<lock_flag><![CDATA[0]]></lock_flag>\n");
    lines("\t\t<children>\n");
    int sequence = 1;
    // Mapping type 1 puts one course element between the curriculum and the books. The books then
    // take the course's id as their parent and are written two levels deeper, at indent 5 instead
    // of 3. With the other types the books are direct children of the curriculum.
    if (mappingType == 1) {
        const std::string courseId = MakeExportObjectId(4, TakeExportNumber(4));
        lines("\t\t\t<course>\n");
        lines("\t\t\t\t<cur_id><![CDATA[" + curriculumId + "]]></cur_id>\n");
        lines("\t\t\t\t<course_id><![CDATA[" + courseId + "]]></course_id>\n");
        lines("\t\t\t\t<object_type_id><![CDATA[4]]></object_type_id>\n");
        lines("\t\t\t\t<course_sequence><![CDATA[1]]></course_sequence>\n");
        lines("\t\t\t\t<display><![CDATA[1]]></display>\n");
        lines("\t\t\t\t<course_id><![CDATA[" + courseId + "]]></course_id>\n");
        lines("\t\t\t\t<course_title>" + title + "</course_title>\n");
        lines("\t\t\t\t<status_id><![CDATA[1]]></status_id>\n");
        lines("\t\t\t\t<lock_flag><![CDATA[0]]></lock_flag>\n");
        lines("\t\t\t\t<children>\n");
        int j = 0;
        for (const auto& book : m_books)
            lines.Nested([&] { return book->WriteLearningObject(out, courseId, ++j, 1, 5); });
        lines("\t\t\t\t</children>\n");
        lines("\t\t\t</course>\n");
        // The single course took sequence 1, so the first test comes after it.
        sequence = 2;
    } else {
        int j = 0;
        for (const auto& book : m_books)
            lines.Nested([&] { return book->WriteLearningObject(out, curriculumId, ++j, mappingType, 3); });
        // The books took the sequences from 1 to their number, so the tests go on from there: with
        // 3 books the first test starts at 4.
        sequence = static_cast<int>(m_books.size()) + 1;
    }
    for (const auto& test : m_tests) {
        // WriteAssessment takes sequence by reference, so the number it leaves behind is the one
        // the next test starts from.
        lines.Nested([&] { return test->WriteAssessment(out, curriculumId, sequence, 3); });
        lines.Nested([&] { return StepProgress(); });
    }
    lines("\t\t</children>\n");
    lines("\t</curriculum>\n");
    // The closing tag is written directly to out and has no line break after it.
    lines.Nested([&] { return out.WriteString("</export>"); });
    return lines.Status();
}

int CCmsExportContext::WriteManifest(CExportOutput& out, const std::string& curriculumId,
                                     const std::vector<std::string>& files)
{
    CExportLines lines(out, 0);
    lines("<manifest>\n");
    lines("\t<file_information>\n");
    lines("\t\t<version><![CDATA[2.1.0]]></version>\n");
    lines("\t\t<type><![CDATA[curriculum]]></type>\n");
    lines("\t\t<time>" + CdataText(PackageTime()) + "</time>\n");
    lines("\t\t<id><![CDATA[" + curriculumId + "]]></id>\n");
    lines("\t\t<num_exports><![CDATA[0]]></num_exports>\n");
    lines("\t</file_information>\n");
    lines("\t<files>\n");
    // The names are listed in the order given. WriteMediaXml and WriteExternalContentXml are
    // handed such a list to change, so the manifest has to be written after them to name their
    // files.
    for (const std::string& name : files) {
        lines("\t\t<file>\n");
        lines("\t\t\t<name>" + CdataText(name) + "</name>\n");
        lines("\t\t</file>\n");
    }
    lines("\t</files>\n");
    lines("</manifest>\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// The cv document

int CCmsExportContext::WriteCvXml(CExportOutput& out)
{
    CExportLines lines(out, 0);
    lines("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    lines("<cvCourse xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xsi:noNamespaceSchemaLocation=\"corvanta.xsd\">\n");
    // The settings, books and tests are siblings below the root, so each of their writers gets
    // indent 1 and writes to the same out.
    lines.Nested([&] { return WriteCvSettings(out, 1); });
    for (const auto& book : m_books) lines.Nested([&] { return book->WriteCvBook(out, 1); });
    for (const auto& test : m_tests) lines.Nested([&] { return test->WriteCvTest(out, 1); });
    lines.Nested([&] { return out.WriteString("</cvCourse>"); });
    return lines.Status();
}

int CCmsExportContext::WriteCvSettings(CExportOutput& out, int indent)
{
    CExportLines lines(out, indent);
    // Three small writers, one for each kind of value. The unsigned one prints with %u, so a color
    // or checksum above 2147483647 doesn't come out negative; texts go through CdataText, while
    // the tags are literals from this method and are written as they stand.
    auto u = [&](const char* tag, uint32_t v) { lines(ExportFormat("\t<%s>%u</%s>\n", tag, v, tag)); };
    auto d = [&](const char* tag, int32_t v) { lines(ExportFormat("\t<%s>%d</%s>\n", tag, v, tag)); };
    auto t = [&](const char* tag, const std::string& v) {
        lines(std::string("\t<") + tag + ">" + CdataText(v) + "</" + tag + ">\n");
    };
    lines("<settings>\n");
    u("windowWidth", m_nWindowWidth);
    u("windowHeight", m_nWindowHeight);
    u("screenSize", m_nScreenSize);
    d("useIEPageTransitions", m_bUseIEPageTransitions);
    u("bkgColor", m_crBkgColor);
    d("usePageCompression", m_bUsePageCompression);
    d("newWindowOnJump", m_bNewWindowOnJump);
    d("useWriterPassword", m_bUseWriterPassword);
    u("writerPasswordCRC", m_nWriterPasswordCrc);
    d("useReaderPassword", m_bUseReaderPassword);
    u("readerPasswordCRC", m_nReaderPasswordCrc);
    u("readerPasswordCRC16", m_nReaderPasswordCrc16);
    d("trackTest", m_bTrackTest);
    d("includeKeyLines", m_bIncludeKeyLines);
    d("includeExtendedInfo", m_bIncludeExtendedInfo);
    d("scoringMethod", m_nScoringMethod);
    d("restrictAccess", m_bRestrictAccess);
    d("pathloreSupport", m_bPathloreSupport);
    d("encryptData", m_bEncryptData);
    t("titleBarText", m_strTitleBarText);
    t("scoreDirectory", m_strScoreDirectory);
    d("trackEmail", m_bTrackEmail);
    t("emailRecipient", m_strEmailRecipient);
    d("trackCGI", m_bTrackCgi);
    t("cgiAddress", m_strCgiAddress);
    d("trackFtp", m_bTrackFtp);
    t("ftpAddress", m_strFtpAddress);
    // The password never leaves the course in the clear.
    t("ftpPassword", "");
    t("ftpUser", m_strFtpUser);
    t("managerAddress", m_strManagerAddress);
    t("bkgAudio", m_strBkgAudio);
    // Just the value 1 is written as 1; 2 or -1 becomes 0 here, whereas WriteCourseSettings stores
    // the number unchanged.
    d("loopBkgAudio", m_nLoopBkgAudio == 1 ? 1 : 0);
    d("trackCourse", m_bTrackCourse);
    t("authorTitle", m_strAuthorTitle);
    t("authorSubject", m_strAuthorSubject);
    t("authorName", m_strAuthorName);
    t("authorManager", m_strAuthorManager);
    t("authorCompany", m_strAuthorCompany);
    t("authorCategory", m_strAuthorCategory);
    t("authorComments", m_strAuthorComments);
    t("userFunctions", m_strUserFunctions);
    d("userFunctionsSrc", m_nUserFunctionsSrc);
    lines("\t<guid>" + m_guid.Format() + "</guid>\n");
    d("designTime", m_nDesignTime);
    lines("\t<aqcVersion>" + BareXmlText(m_strAqcVersion) + "</aqcVersion>\n");
    // Each tag becomes an element of its own with the same name, in list order, and no count is
    // written.
    for (const std::string& tag : m_htmlMetaTags) t("htmlMetaTag", tag);
    lines("</settings>\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// A new course file

int CCmsExportContext::SaveAsCourseFile(const std::string& path, const std::string& mediaFolder)
{
    // The new file is written beside its target and renamed at the end, so a failed save
    // leaves no half course; the course being read is never the target.
    std::error_code error;
    // equivalent compares the files themselves and not the spelling of their paths, so a relative
    // path or a link to the open course is caught too. It needs files that exist, hence the exists
    // test before it; the error_code forms report a failure without throwing.
    if (!m_strCourseFile.empty() && std::filesystem::exists(path, error) &&
        std::filesystem::equivalent(path, m_strCourseFile, error)) {
        Report("A course cannot be saved over itself: " + path);
        return kExportWriteFailed;
    }
    // The temporary file is closed before CreateEmpty is given its path, so the container is built
    // there without this handle still open on it.
    platform::ReplacementFile temp(path);
    if (!temp.IsCreated() || !temp.Close() || !CPmtFile::CreateEmpty(temp.Path(), 4096, 32768, 4096)) {
        Report("Unable to create the course file: " + path);
        return kExportWriteFailed;
    }
    // A container of the save's own: the caller's stays open for reading media and pages.
    CPmtFile target;
    if (!target.Open(temp.Path(), TRUE) || !target.LoadTables()) {
        Report("Unable to create the course file: " + path);
        return kExportWriteFailed;
    }
    // The five writers below find their destination through this member and refuse to run while it
    // is null. It points to a local object, so it has to be reset before this method returns; for
    // that reason no step between here and the reset returns early.
    m_pSaveTarget = &target;
    int status = WriteCourseSettings();
    if (status == kExportOk) status = WriteNavList();
    if (status == kExportOk) status = WritePages();
    if (status == kExportOk) status = WriteTests();
    if (status == kExportOk) status = CopyMediaToCourseFile(mediaFolder);
    // A cancelled save leaves the older file at the path as it was.
    if (status == kExportOk && m_pDialog && m_pDialog->IsCancelled()) status = kExportCancelled;
    m_pSaveTarget = nullptr;
    if (status == kExportOk) {
        // The tables are written last, once the files are in, and the container is closed before
        // Commit puts the new file in the place of the old one.
        target.Flush();
        if (!target.WriteTables() || !target.Close()) status = kExportWriteFailed;
    } else {
        target.Close();
    }
    if (status == kExportOk && !temp.Commit()) status = kExportWriteFailed;
    // The general message names the target path and follows a more precise one where a step gave
    // it, such as the name of the page. A cancelled save ends without this message.
    if (status == kExportWriteFailed) Report("Unable to write the course file: " + path);
    return status;
}

int CCmsExportContext::WriteCourseSettings()
{
    if (!m_pSaveTarget) return kExportNoContainer;
    CDataChunk chunk;
    chunk.SetName("CRS_CFG");
    // Uses the same list as ReadCourseSettings, so the ids match by construction.
    VisitSettings(*this, SettingWriter{chunk});
    chunk.SetInt(20039, static_cast<int>(m_htmlMetaTags.size()));
    for (size_t i = 0; i < m_htmlMetaTags.size(); ++i)
        chunk.SetString(21000 + static_cast<int>(i), m_htmlMetaTags[i]);
    int32_t p[4] = {};
    m_guid.GetParts(&p[0], &p[1], &p[2], &p[3]);
    // The guid is split into its four parts, stored at ids 20026 to 20029 as ReadCourseSettings
    // expects them.
    for (int k = 0; k < 4; ++k) chunk.SetInt(20026 + k, p[k]);
    return StoreInternalFile(*m_pSaveTarget, "CourseSettings.cfg", ChunkImage(chunk))
               ? kExportOk
               : kExportWriteFailed;
}

int CCmsExportContext::WriteNavList()
{
    if (!m_pSaveTarget || !m_pSaveTarget->IsOpen()) return kExportNoContainer;
    CDataChunk list;
    list.SetName("NAVLST");
    // Entries are numbered by position in m_books, which leaves no gaps: a course whose list read
    // A, B, A is saved with A at 242000, B at 242001 and a count of 2. Each book's own file is
    // stored on the way, and the list that names them comes last.
    for (size_t i = 0; i < m_books.size(); ++i) {
        const CCmsExportBook& book = *m_books[i];
        list.SetString(242000 + static_cast<int>(i), book.m_strFileName);
        CDataChunk chunk;
        book.WriteChunk(&chunk);
        if (!StoreInternalFile(*m_pSaveTarget, book.m_strFileName, ChunkImage(chunk)))
            return kExportWriteFailed;
    }
    list.SetInt(241000, static_cast<int>(m_books.size()));
    return StoreInternalFile(*m_pSaveTarget, "NAV.LST", ChunkImage(list)) ? kExportOk
                                                                          : kExportWriteFailed;
}

int CCmsExportContext::WritePages()
{
    if (!m_pSaveTarget) return kExportNoContainer;
    for (const auto& book : m_books)
        for (const auto& chapter : book->m_chapters)
            for (const auto& page : chapter->m_pages) {
                // An empty image means that the page could not be turned into bytes, and it ends
                // the save rather than storing an empty page.
                std::vector<uint8_t> image = page->PageFileImage();
                if (image.empty()) return kExportWriteFailed;
                // Just the value 1 turns compression on; otherwise the image is stored as it is.
                if (m_bUsePageCompression == 1) {
                    // compressBound gives the most that compress can need for this size, so the
                    // buffer has room even for data that doesn't shrink. The first 9 bytes are
                    // kept for the header. compress then sets packed to the length really used, so
                    // the header and the final resize have to come after it.
                    uLongf packed = compressBound(static_cast<uLong>(image.size()));
                    std::vector<uint8_t> bytes(9 + packed);
                    if (compress(bytes.data() + 9, &packed, image.data(),
                                 static_cast<uLong>(image.size())) != Z_OK)
                        return kExportWriteFailed;
                    // The header is '!', then the plain size in bytes 1 to 4 and the packed size
                    // in bytes 5 to 8, lowest byte first whatever the machine's own order. A page
                    // of 1000 bytes (0x3E8) has E8 03 00 00 in bytes 1 to 4, and the compressed
                    // data starts at byte 9.
                    bytes[0] = '!';
                    const uint32_t lengths[2] = {static_cast<uint32_t>(image.size()),
                                                 static_cast<uint32_t>(packed)};
                    for (int k = 0; k < 2; ++k)
                        for (int b = 0; b < 4; ++b)
                            bytes[static_cast<size_t>(1 + 4 * k + b)] =
                                static_cast<uint8_t>(lengths[k] >> (8 * b));
                    // Cuts off the part of the buffer that compress did not need.
                    bytes.resize(9 + packed);
                    image.swap(bytes);
                }
                if (!StoreInternalFile(*m_pSaveTarget, page->m_strPageFileName, image)) {
                    Report("Unable to write the page \"" + page->m_strName + "\".");
                    return kExportWriteFailed;
                }
            }
    return kExportOk;
}

int CCmsExportContext::WriteTests()
{
    if (!m_pSaveTarget) return kExportNoContainer;
    for (const auto& test : m_tests) {
        CDataChunk chunk;
        // ReadTests accepts a test file just when it holds a single chunk of this name.
        chunk.SetName("TEST");
        test->WriteChunk(&chunk);
        if (!StoreInternalFile(*m_pSaveTarget, test->m_strFileName, ChunkImage(chunk)))
            return kExportWriteFailed;
    }
    return kExportOk;
}

int CCmsExportContext::CopyMediaToCourseFile(const std::string& mediaFolder)
{
    if (!m_pSaveTarget) return kExportNoContainer;
    // Documents and simulations are files of the course like its media: a course written
    // back without them would lose what its buttons open.
    std::vector<std::string> names;
    // The three maps are joined into one list of names, so the same rules for reading, reporting
    // and storing hold for the three kinds of file.
    for (const auto& entry : g_mapMediaFiles.Entries()) names.push_back(entry.first);
    for (const auto& entry : g_mapDocumentFiles.Entries()) names.push_back(entry.first);
    for (const auto& entry : g_mapSimulationFiles.Entries()) names.push_back(entry.first);
    for (const std::string& name : names) {
        std::vector<uint8_t> bytes;
        // An empty folder means that the files come from the course being read, which therefore
        // has to be open still; otherwise each name fails here and is reported.
        if (mediaFolder.empty()) {
            if (!ReadCourseFileBytes(name, bytes)) {
                Report("Source file \n" + name + "\n cannot be opened.");
                continue;
            }
        } else {
            // A name is looked for only as a file of the media folder itself: a registered
            // name never reaches outside it.
            if (!IsFolderFileName(name)) {
                Report("Source file \n" + name + "\n cannot be opened.");
                continue;
            }
            std::string folder = mediaFolder;
            // The folder is not empty in this branch, so back() is valid. "media" and "media/"
            // both give "media/a.png" for the name a.png.
            if (folder.back() != '/') folder += '/';
            const std::string source = folder + name;
            if (!ReadDiskFileBytes(source, bytes)) {
                Report("Source file \n" + QuoteDiskName(source) + "\n cannot be opened.");
                continue;
            }
        }
        // A file the course names but that cannot be read is reported and left out; one that
        // was read but cannot be stored would leave the new course cut, so the save fails.
        if (!StoreInternalFile(*m_pSaveTarget, name, bytes)) {
            Report("Destination file \n" + name + "\n cannot be created.");
            return kExportWriteFailed;
        }
    }
    return kExportOk;
}

bool CCmsExportContext::ReadCourseFileBytes(const std::string& name, std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    CAppFile file;
    // The name is looked up as an entry of the open container, not as a file on disk.
    file.m_nMode = CAppFile::modeInternal;
    if (!m_pCourseFile || !file.OpenInContainer(m_pCourseFile, name, CFile::modeRead | CFile::shareDenyNone))
        return false;
    std::vector<uint8_t> buffer(128000);
    for (;;) {
        const UINT got = file.Read(buffer.data(), static_cast<UINT>(buffer.size()));
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    }
    // A read that stops early also ends the loop with zero bytes, so the total is compared with
    // the entry's length. An empty entry counts as whole, as 0 equals 0. The length has to be
    // asked for before Close, and on a false result bytes may hold part of the file.
    const bool whole = bytes.size() == file.GetLength();
    file.Close();
    return whole;
}
