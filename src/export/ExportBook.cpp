/*
 * Rebuilds books, chapters and tests from their stored chunks and writes them back as chunks, as
 * cv XML or as the nested objects of a course import. A book's chunk is a flat list of page
 * entries, which reading groups into chapters and writing flattens again. Object ids are drawn
 * from shared counters while the XML is being written, each parent handing its id down to its
 * children, so the order of the calls decides the ids. A test refers to books by name and finds
 * them through the export context, so they have to be loaded before its assessment is written. XML
 * goes out through CExportLines, whose status each writer returns.
 */
#include "export/ExportBook.h"

#include "export/ExportContext.h"
#include "export/ExportHelpers.h"
#include "export/ExportQuestion.h"
#include "storage/ChunkFile.h"
#include "storage/DataChunk.h"

#include <algorithm>
#include <new>

namespace {

// Ids of the book's single values in its chunk. kBookGuid is the first of four in a row, 50006 to
// 50009.
constexpr int kPageCount = 50001, kBookIdVar = 50003, kBookName = 50004, kChapterNaming = 50005;
constexpr int kBookGuid = 50006;
// Bases to which the index of a page entry is added: entry 3 has its mark at 100003 and its name
// at 130003. With at most 10,000 entries read, marks end at 109999, well below the names.
constexpr int kChapterMark = 100000, kChapterName = 130000;

// A page count from a damaged book cannot make the reader walk more entries than a book file
// can hold.
constexpr int kMaxPageEntries = 10000;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Chapter

int CCmsExportChapter::WriteCvChapter(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvChapter>\n");
    lines("\t<name>" + CdataText(m_strName) + "</name>\n");
    // Nested takes over the page's status, so a failed page shows up in lines.Status() at the end.
    for (const auto& page : m_pages) lines.Nested([&] { return page->WriteCvPage(out, indent + 1); });
    lines("</cvChapter>\n");
    return lines.Status();
}

// Writes a chapter and its pages one level below the object its book became. Mapping type 1 makes
// the chapter a topic (type 2) inside a learning object; any other value makes it a learning
// object (type 3) inside a course. The tag names must follow the same choice as
// WriteLearningObject's, because parentId is the id that method created. The name and the id are
// escaped or wrapped here, so callers pass them raw.
int CCmsExportChapter::WriteTopic(CExportOutput& out, const std::string& parentId, int sequence,
                                  int mappingType, int indent)
{
    const bool topic = mappingType == 1;
    const int type = topic ? 2 : 3;
    // Takes a new number on each call, so writing the same chapter twice gives two objects with
    // different ids.
    const std::string id = MakeExportObjectId(type, TakeExportNumber(type));
    const std::string element = topic ? "topic" : "learning_object";
    const std::string parentTag = topic ? "lo_id" : "course_id";
    const std::string ownTag = topic ? "topic_id" : "lo_id";
    const std::string seqTag = topic ? "topic_sequence" : "lo_sequence";
    const std::string nameTag = topic ? "topic_name" : "lo_desc";
    CExportLines lines(out, indent);
    lines("<" + element + ">\n");
    lines("\t<" + parentTag + "><![CDATA[" + parentId + "]]></" + parentTag + ">\n");
    lines("\t<" + ownTag + "><![CDATA[" + id + "]]></" + ownTag + ">\n");
    lines(ExportFormat("\t<object_type_id><![CDATA[%d]]></object_type_id>\n", type));
    lines(ExportFormat("\t<%s><![CDATA[%d]]></%s>\n", seqTag.c_str(), sequence, seqTag.c_str()));
    lines("\t<display><![CDATA[1]]></display>\n");
    lines("\t<" + ownTag + "><![CDATA[" + id + "]]></" + ownTag + ">\n");
    lines("\t<" + nameTag + ">" + CdataText(m_strName) + "</" + nameTag + ">\n");
    lines("\t<status_id><![CDATA[1]]></status_id>\n");
    lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
    lines("\t<children>\n");
    int j = 0;
    // Pages are numbered from 1, and the chapter's fresh id is passed down as their parent.
    for (const auto& page : m_pages) {
        // A page that fails is left incomplete; a failed write makes every later line fail.
        lines.Nested([&] {
            const int status = page->WriteGrouping(out, id, ++j, mappingType, indent + 1);
            return out.Failed() ? status : kExportOk;
        });
        // Progress moves one step per page, and this is where a cancel is noticed. It returns at
        // once, before the closing tags, so the element stays open in the output. Without a
        // context there is no progress and no way to cancel.
        if (m_pContext) {
            const int step = m_pContext->StepProgress();
            if (step == kExportCancelled) return step;
        }
    }
    lines("\t</children>\n");
    lines("</" + element + ">\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// Book

int CCmsExportBook::PageCount() const
{
    int count = 0;
    for (const auto& chapter : m_chapters) count += static_cast<int>(chapter->m_pages.size());
    return count;
}

// Turns the flat page list into chapters. A mark of 1 starts a chapter at that entry, other
// entries join the current one, and pages before the first mark go into an implicit chapter. Marks
// 0, 1, 0, 1 give an implicit chapter with entry 0, one with entries 1 and 2, and one with entry
// 3. The context must be set beforehand, since chapters copy the pointer here. If memory runs out,
// the chapters and pages read so far remain in the book.
int CCmsExportBook::ReadChunks(const CDataChunkArray& chunks)
{
    CDataChunk chunk;
    if (!chunks.FindChunk("NAV_CHK", chunk)) return kExportCannotOpen;
    int count = 0;
    chunk.GetInt(kPageCount, count);
    // An absent or negative count gives an empty book, and 50,000 would be cut to 10,000.
    count = std::clamp(count, 0, kMaxPageEntries);
    chunk.GetInt(kBookIdVar, m_nBookId);
    chunk.GetString(kBookName, m_strName);
    chunk.GetInt(kChapterNaming, m_nAutoChapterNaming);
    int32_t p[4] = {};
    // Loading the present parts first means an id missing from the chunk leaves that part
    // unchanged.
    m_guid.GetParts(&p[0], &p[1], &p[2], &p[3]);
    for (int k = 0; k < 4; ++k) chunk.GetInt(kBookGuid + k, p[k]);
    m_guid.SetParts(static_cast<uint32_t>(p[0]), static_cast<uint32_t>(p[1]),
                    static_cast<uint32_t>(p[2]), static_cast<uint32_t>(p[3]));

    CCmsExportChapter* current = nullptr;
    for (int i = 0; i < count; ++i) {
        // Reset for each entry, so a missing mark counts as 0 and does not repeat the previous
        // one.
        int mark = 0;
        chunk.GetInt(kChapterMark + i, mark);
        // The second condition guarantees a chapter before the first page is stored, even if entry
        // 0 has no mark.
        if (mark == 1 || !current) {
            // The nothrow form returns null instead of throwing, so running out of memory becomes
            // a status for the caller.
            std::unique_ptr<CCmsExportChapter> chapter(new (std::nothrow) CCmsExportChapter());
            if (!chapter) return kExportNoMemory;
            // Only a marked entry supplies a name. An implicit chapter keeps its default name and
            // the flag, which tells WriteChunk not to write a mark for it.
            if (mark == 1)
                chunk.GetString(kChapterName + i, chapter->m_strName);
            else
                chapter->m_bImplicit = true;
            chapter->m_pContext = m_pContext;
            // The raw pointer stays valid when m_chapters grows, because the vector moves the
            // unique_ptrs and not the chapters themselves.
            current = chapter.get();
            m_chapters.push_back(std::move(chapter));
        }
        // Asks the context for room before the page is allocated; a refusal ends the read with the
        // same status as failed memory.
        if (m_pContext && !m_pContext->TakePageRecord()) return kExportNoMemory;
        std::unique_ptr<CCmsExportPage> page(new (std::nothrow) CCmsExportPage());
        if (!page) return kExportNoMemory;
        // The page keeps the address of this book, so the book must not be moved or destroyed
        // while its pages are in use.
        page->m_pOwnerBook = this;
        page->ReadPageEntry(chunk, i);
        current->m_pages.push_back(std::move(page));
        if (m_pContext) ++m_pContext->m_nItemCount;
    }
    return kExportOk;
}

// The reverse of ReadChunks: numbers the pages through all chapters and writes one entry for each.
// A chapter without pages has no entry, so it leaves no trace in the chunk.
int CCmsExportBook::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    chunk->SetName("NAV_CHK");
    chunk->SetInt(kBookIdVar, m_nBookId);
    chunk->SetString(kBookName, m_strName);
    chunk->SetInt(kChapterNaming, m_nAutoChapterNaming);
    int32_t p[4] = {};
    m_guid.GetParts(&p[0], &p[1], &p[2], &p[3]);
    for (int k = 0; k < 4; ++k) chunk->SetInt(kBookGuid + k, p[k]);
    int n = 0;
    for (const auto& chapter : m_chapters) {
        for (size_t j = 0; j < chapter->m_pages.size(); ++j, ++n) {
            // The mark goes on the first page of a named chapter only. An implicit chapter of one
            // page followed by a named one of two gives 0, 1, 0, which ReadChunks groups the same
            // way.
            chunk->SetInt(kChapterMark + n, j == 0 && !chapter->m_bImplicit ? 1 : 0);
            // The name is repeated on every page of the chapter, though ReadChunks takes it from
            // the marked entry alone.
            chunk->SetString(kChapterName + n, chapter->m_strName);
            chapter->m_pages[j]->WritePageEntry(*chunk, n);
        }
    }
    // Written last because n is the total only after the loops have run.
    chunk->SetInt(kPageCount, n);
    return kExportOk;
}

// Prints the file name as the caller set it; ReadChunks does not fill m_strFileName.
int CCmsExportBook::WriteCvBook(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvBook>\n");
    lines("\t<name>" + CdataText(m_strName) + "</name>\n");
    lines("\t<fileName>" + CdataText(m_strFileName) + "</fileName>\n");
    lines(ExportFormat("\t<bookID>%d</bookID>\n", m_nBookId));
    lines(ExportFormat("\t<autoChapterNaming>%d</autoChapterNaming>\n", m_nAutoChapterNaming));
    lines("\t<guid>" + m_guid.Format() + "</guid>\n");
    for (const auto& chapter : m_chapters)
        lines.Nested([&] { return chapter->WriteCvChapter(out, indent + 1); });
    lines("</cvBook>\n");
    return lines.Status();
}

// Writes the book as the outer object and its chapters as children. Mapping type 1 gives a
// learning_object (type 3) holding topics; any other value gives a course (type 4) holding
// learning objects. Type 3 numbers are thus drawn here in the first case and by WriteTopic in the
// second. parentId is the id of the course or curriculum above and is written without escaping, so
// it must not contain ]]>.
int CCmsExportBook::WriteLearningObject(CExportOutput& out, const std::string& parentId,
                                        int sequence, int mappingType, int indent)
{
    const bool lo = mappingType == 1;
    const int type = lo ? 3 : 4;
    const std::string id = MakeExportObjectId(type, TakeExportNumber(type));
    const std::string element = lo ? "learning_object" : "course";
    const std::string parentTag = lo ? "course_id" : "cur_id";
    const std::string ownTag = lo ? "lo_id" : "course_id";
    const std::string seqTag = lo ? "lo_sequence" : "course_sequence";
    const std::string nameTag = lo ? "lo_desc" : "course_title";
    CExportLines lines(out, indent);
    lines("<" + element + ">\n");
    lines("\t<" + parentTag + "><![CDATA[" + parentId + "]]></" + parentTag + ">\n");
    // The same id is written again after the display line, so both places must keep using this one
    // variable.
    lines("\t<" + ownTag + "><![CDATA[" + id + "]]></" + ownTag + ">\n");
    lines(ExportFormat("\t<object_type_id><![CDATA[%d]]></object_type_id>\n", type));
    lines(ExportFormat("\t<%s><![CDATA[%d]]></%s>\n", seqTag.c_str(), sequence, seqTag.c_str()));
    lines("\t<display><![CDATA[1]]></display>\n");
    lines("\t<" + ownTag + "><![CDATA[" + id + "]]></" + ownTag + ">\n");
    lines("\t<" + nameTag + ">" + CdataText(m_strName) + "</" + nameTag + ">\n");
    lines("\t<status_id><![CDATA[1]]></status_id>\n");
    lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
    lines("\t<children>\n");
    int j = 0;
    // The same mapping type goes down to the chapters, so that their parent tag matches the id tag
    // written above. Chapters are numbered from 1 and sit two levels deeper, inside the children
    // element.
    for (const auto& chapter : m_chapters)
        lines.Nested([&] { return chapter->WriteTopic(out, id, ++j, mappingType, indent + 2); });
    lines("\t</children>\n");
    lines("</" + element + ">\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// Test

namespace {

// Each list of a test stands in a band of 1,000 variables (211000 + i, 212000 + i, ...): a
// count past it would read, and write back over, the next list's band.
constexpr int kMaxTestRows = 1000;

// An absent or negative count becomes 0 and 5,000 becomes 1,000, so the loops that use it stay
// within one band.
int ClampedCount(const CDataChunk& chunk, int id)
{
    int count = 0;
    chunk.GetInt(id, count);
    return std::clamp(count, 0, kMaxTestRows);
}

// Reads row i of a list stored as parallel columns, each column having its own base id. The bases
// are parameters because certificates and smart jumps share this layout but not the ids. Row 2 of
// the certificates has its score at 217002 and its book at 218002. Values missing from the chunk
// keep what c already held.
void ReadCertificate(const CDataChunk& chunk, int i, int score, int book, int name, int g1,
                     int g2, int g3, int g4, CCmsExportCertificate& c)
{
    chunk.GetDouble(score + i, c.minScore);
    chunk.GetInt(book + i, c.bookID);
    chunk.GetString(name + i, c.pageName);
    int32_t p[4] = {};
    c.pageGuid.GetParts(&p[0], &p[1], &p[2], &p[3]);
    chunk.GetInt(g1 + i, p[0]);
    chunk.GetInt(g2 + i, p[1]);
    chunk.GetInt(g3 + i, p[2]);
    chunk.GetInt(g4 + i, p[3]);
    c.pageGuid.SetParts(static_cast<uint32_t>(p[0]), static_cast<uint32_t>(p[1]),
                        static_cast<uint32_t>(p[2]), static_cast<uint32_t>(p[3]));
}

// Takes the bases in the same order as ReadCertificate. They are all plain ints, so swapping two
// would compile and put values into the wrong column.
void WriteCertificate(CDataChunk& chunk, int i, int score, int book, int name, int g1, int g2,
                      int g3, int g4, const CCmsExportCertificate& c)
{
    chunk.SetDouble(score + i, c.minScore);
    chunk.SetInt(book + i, c.bookID);
    chunk.SetString(name + i, c.pageName);
    int32_t p[4] = {};
    c.pageGuid.GetParts(&p[0], &p[1], &p[2], &p[3]);
    chunk.SetInt(g1 + i, p[0]);
    chunk.SetInt(g2 + i, p[1]);
    chunk.SetInt(g3 + i, p[2]);
    chunk.SetInt(g4 + i, p[3]);
}

// Serves both lists, which differ only in the tag. %f prints six decimals, so a score of 80
// appears as 80.000000.
void WriteCvCertificate(CExportLines& lines, const char* tag, const CCmsExportCertificate& c)
{
    lines(ExportFormat("\t<%s>\n", tag));
    lines(ExportFormat("\t\t<minScore>%f</minScore>\n", c.minScore));
    lines(ExportFormat("\t\t<bookID>%d</bookID>\n", c.bookID));
    lines("\t\t<pageGuid>" + c.pageGuid.Format() + "</pageGuid>\n");
    lines("\t\t<pageName>" + CdataText(c.pageName) + "</pageName>\n");
    lines(ExportFormat("\t</%s>\n", tag));
}

}  // namespace

// The lists are emptied first, so reading again replaces their rows instead of adding to them.
// Single values behave differently: one that is absent from the chunk keeps what the member held
// before.
int CCmsExportTest::ReadChunk(const CDataChunk& chunk)
{
    m_sources.clear();
    m_certificates.clear();
    m_smartJumps.clear();
    chunk.GetString(210001, m_strTestName);
    chunk.GetInt(210002, m_bRestrictUsers);
    chunk.GetInt(210005, m_bShowScoreDialog);
    chunk.GetInt(210006, m_bReview);
    chunk.GetInt(210004, m_bViewQuestionsLeft);
    chunk.GetInt(210007, m_bViewTestComplete);
    chunk.GetString(223000, m_strBookName);
    chunk.GetInt(210015, m_bExportUsers);
    chunk.GetInt(210016, m_bUseTimeLimit);
    chunk.GetInt(210017, m_nTimeLimitSeconds);
    chunk.GetInt(210018, m_nTimeLimitMinutes);
    chunk.GetInt(210019, m_nTimeLimitHours);
    const int sources = ClampedCount(chunk, 210013);
    // Each row is spread over six bands: source 2 has its included flag at 211002 and its
    // questions to ask at 215002. Sources that are not included are kept as well, so that
    // WriteChunk can store them again.
    for (int i = 0; i < sources; ++i) {
        CCmsExportTestBook s;
        chunk.GetInt(211000 + i, s.included);
        chunk.GetString(212000 + i, s.bookFileName);
        chunk.GetString(213000 + i, s.bookName);
        chunk.GetInt(214000 + i, s.totalQuestions);
        chunk.GetInt(215000 + i, s.questionsToAsk);
        chunk.GetInt(216000 + i, s.order);
        m_sources.push_back(s);
    }
    const int certificates = ClampedCount(chunk, 210003);
    for (int i = 0; i < certificates; ++i) {
        CCmsExportCertificate c;
        ReadCertificate(chunk, i, 217000, 218000, 223000, 219000, 220000, 221000, 222000, c);
        m_certificates.push_back(c);
    }
    const int jumps = ClampedCount(chunk, 210014);
    // Smart jumps use the certificate type, but their bands lie in another order, with the score
    // in the highest one, 231000.
    for (int i = 0; i < jumps; ++i) {
        CCmsExportCertificate c;
        ReadCertificate(chunk, i, 231000, 226000, 224000, 227000, 228000, 229000, 230000, c);
        m_smartJumps.push_back(c);
    }
    return kExportOk;
}

// Uses the same ids as ReadChunk, so an id changed in one must be changed in the other. Null is
// refused before anything is written.
int CCmsExportTest::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    chunk->SetString(210001, m_strTestName);
    chunk->SetInt(210002, m_bRestrictUsers);
    chunk->SetInt(210005, m_bShowScoreDialog);
    chunk->SetInt(210006, m_bReview);
    chunk->SetInt(210004, m_bViewQuestionsLeft);
    chunk->SetInt(210007, m_bViewTestComplete);
    chunk->SetString(223000, m_strBookName);
    chunk->SetInt(210015, m_bExportUsers);
    chunk->SetInt(210016, m_bUseTimeLimit);
    chunk->SetInt(210017, m_nTimeLimitSeconds);
    chunk->SetInt(210018, m_nTimeLimitMinutes);
    chunk->SetInt(210019, m_nTimeLimitHours);
    chunk->SetInt(210013, static_cast<int>(m_sources.size()));
    for (size_t n = 0; n < m_sources.size(); ++n) {
        // The chunk's ids are ints, so the index is converted once before it is added to the
        // bases.
        const int i = static_cast<int>(n);
        const CCmsExportTestBook& s = m_sources[n];
        chunk->SetInt(211000 + i, s.included);
        chunk->SetString(212000 + i, s.bookFileName);
        chunk->SetString(213000 + i, s.bookName);
        chunk->SetInt(214000 + i, s.totalQuestions);
        chunk->SetInt(215000 + i, s.questionsToAsk);
        chunk->SetInt(216000 + i, s.order);
    }
    chunk->SetInt(210003, static_cast<int>(m_certificates.size()));
    // The base ids must stay in step with the ReadCertificate call in ReadChunk, argument by
    // argument.
    for (size_t n = 0; n < m_certificates.size(); ++n)
        WriteCertificate(*chunk, static_cast<int>(n), 217000, 218000, 223000, 219000, 220000,
                         221000, 222000, m_certificates[n]);
    chunk->SetInt(210014, static_cast<int>(m_smartJumps.size()));
    for (size_t n = 0; n < m_smartJumps.size(); ++n)
        WriteCertificate(*chunk, static_cast<int>(n), 231000, 226000, 224000, 227000, 228000,
                         229000, 230000, m_smartJumps[n]);
    return kExportOk;
}

// Writes the test's settings, then its sources, certificates and smart jumps, each list in stored
// order. The file name is printed as set from outside, since ReadChunk does not fill it.
int CCmsExportTest::WriteCvTest(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvTest>\n");
    lines("\t<testName>" + CdataText(m_strTestName) + "</testName>\n");
    lines("\t<fileName>" + CdataText(m_strFileName) + "</fileName>\n");
    lines(ExportFormat("\t<restrictUsers>%u</restrictUsers>\n", static_cast<unsigned>(m_bRestrictUsers)));
    lines(ExportFormat("\t<showScoreDialog>%u</showScoreDialog>\n", static_cast<unsigned>(m_bShowScoreDialog)));
    lines(ExportFormat("\t<review>%u</review>\n", static_cast<unsigned>(m_bReview)));
    lines(ExportFormat("\t<viewQuestionsLeft>%u</viewQuestionsLeft>\n", static_cast<unsigned>(m_bViewQuestionsLeft)));
    lines(ExportFormat("\t<viewTestComplete>%u</viewTestComplete>\n", static_cast<unsigned>(m_bViewTestComplete)));
    lines("\t<bookName>" + CdataText(m_strBookName) + "</bookName>\n");
    lines(ExportFormat("\t<exportUsers>%u</exportUsers>\n", static_cast<unsigned>(m_bExportUsers)));
    lines(ExportFormat("\t<useTimeLimit>%u</useTimeLimit>\n", static_cast<unsigned>(m_bUseTimeLimit)));
    lines(ExportFormat("\t<timeLimitSeconds>%u</timeLimitSeconds>\n", static_cast<unsigned>(m_nTimeLimitSeconds)));
    lines(ExportFormat("\t<timeLimitMinutes>%u</timeLimitMinutes>\n", static_cast<unsigned>(m_nTimeLimitMinutes)));
    lines(ExportFormat("\t<timeLimitHours>%u</timeLimitHours>\n", static_cast<unsigned>(m_nTimeLimitHours)));
    for (const CCmsExportTestBook& s : m_sources) {
        // A source that is switched off appears in the chunk but not in the cv.
        if (s.included == 0) continue;
        lines("\t<questionSrc>\n");
        lines(ExportFormat("\t\t<included>%u</included>\n", static_cast<unsigned>(s.included)));
        lines("\t\t<bookName>" + CdataText(s.bookName) + "</bookName>\n");
        lines("\t\t<bookFileName>" + CdataText(s.bookFileName) + "</bookFileName>\n");
        lines(ExportFormat("\t\t<totalQuestions>%d</totalQuestions>\n", s.totalQuestions));
        lines(ExportFormat("\t\t<questionsToAsk>%d</questionsToAsk>\n", s.questionsToAsk));
        lines(ExportFormat("\t\t<order>%d</order>\n", s.order));
        lines("\t</questionSrc>\n");
    }
    for (const auto& c : m_certificates) WriteCvCertificate(lines, "certificate", c);
    for (const auto& c : m_smartJumps) WriteCvCertificate(lines, "smartJump", c);
    lines("</cvTest>\n");
    return lines.Status();
}

// Writes up to two objects for the test: an assessment if an included book has assessment
// questions, and a survey if one has survey questions. Each such book becomes a section that
// refers to its questions by content id, so those ids must be assigned before this call. With
// neither kind, nothing is written, sequence is unchanged and the status is 0. sequence belongs to
// the caller and goes up by one per object: starting at 4 with both, the assessment gets 4, the
// survey 5 and the caller sees 6.
int CCmsExportTest::WriteAssessment(CExportOutput& out, const std::string& curriculumId,
                                    int& sequence, int indent) const
{
    // Pairs each source with its loaded book, so both passes below share one lookup. Neither
    // pointer is owned: one points into m_sources, the other to a book obtained from the context.
    std::vector<std::pair<const CCmsExportTestBook*, CCmsExportBook*>> books;
    bool assessment = false, survey = false;
    for (const CCmsExportTestBook& s : m_sources) {
        // Without a context no book can be found, so the test ends up with no objects.
        if (s.included == 0 || !m_pContext) continue;
        CCmsExportBook* book = m_pContext->FindBook(s.bookName);
        // A name that matches no loaded book is skipped without an error. A book named by two
        // sources is entered twice and gets a section for each.
        if (!book) continue;
        books.emplace_back(&s, book);
        // A book can hold both kinds of question and then appears in both objects.
        assessment |= !book->m_assessmentQuestions.empty();
        survey |= !book->m_surveyQuestions.empty();
    }
    CExportLines lines(out, indent);
    // The label's suffix stands inside the same section as the escaped name.
    auto label = [this](const char* suffix) {
        return CdataText(m_strTestName + suffix);
    };
    // Both numbers are taken even if no assessment follows, so each call advances these counters
    // at least once. Moving this into the block below would change the ids of later objects.
    const std::string assessmentId = MakeExportObjectId(6, TakeExportNumber(6));
    std::string sectionId = MakeExportObjectId(10, TakeExportNumber(10));
    if (assessment) {
        lines("<assessment>\n");
        lines("\t<cur_id><![CDATA[" + curriculumId + "]]></cur_id>\n");
        lines("\t<course_id><![CDATA[" + assessmentId + "]]></course_id>\n");
        lines("\t<object_type_id><![CDATA[6]]></object_type_id>\n");
        lines(ExportFormat("\t<course_sequence><![CDATA[%d]]></course_sequence>\n", sequence++));
        lines("\t<display><![CDATA[1]]></display>\n");
        lines("\t<assessment_id><![CDATA[" + assessmentId + "]]></assessment_id>\n");
        lines("\t<assessment_label>" + label(" Assessment") + "</assessment_label>\n");
        lines("\t<status_id><![CDATA[1]]></status_id>\n");
        lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
        lines("\t<children>\n");
        // Counts the sections actually written. Books without assessment questions do not raise
        // it, so the sequence runs 1, 2, 3 without gaps.
        int q = 0;
        // A full output ends the loops: a damaged test can name one book a thousand times.
        for (const auto& [source, book] : books) {
            if (lines.Status() != 0) break;
            const auto& questions = book->m_assessmentQuestions;
            if (questions.empty()) continue;
            // Each section is its own object on the platform, so each takes its own id.
            if (q > 0) sectionId = MakeExportObjectId(10, TakeExportNumber(10));
            ++q;
            const int total = static_cast<int>(questions.size());
            // Zero means all questions, and so does a number not below the total. With 10
            // questions, asking for 3 gives 3, while 0 or 25 gives 10.
            const int items = source->questionsToAsk != 0 && source->questionsToAsk < total
                                  ? source->questionsToAsk
                                  : total;
            lines("\t\t<section>\n");
            lines("\t\t\t<assessment_id><![CDATA[" + assessmentId + "]]></assessment_id>\n");
            lines("\t\t\t<section_id><![CDATA[" + sectionId + "]]></section_id>\n");
            lines(ExportFormat("\t\t\t<sequence><![CDATA[%d]]></sequence>\n", q));
            lines("\t\t\t<display><![CDATA[1]]></display>\n");
            lines("\t\t\t<section_id><![CDATA[" + sectionId + "]]></section_id>\n");
            lines("\t\t\t<section_label>" + CdataText(book->m_strName) + "</section_label>\n");
            lines("\t\t\t<status_id><![CDATA[1]]></status_id>\n");
            lines("\t\t\t<lock_flag><![CDATA[0]]></lock_flag>\n");
            // Only an order of exactly 1 turns shuffling on.
            lines(ExportFormat("\t\t\t<shuffle><![CDATA[%d]]></shuffle>\n", source->order == 1 ? 1 : 0));
            lines(ExportFormat("\t\t\t<number_of_items><![CDATA[%d]]></number_of_items>\n", items));
            lines("\t\t\t<children>\n");
            int p = 0;
            // Lists every question of the book even when fewer are to be asked; the smaller number
            // appears only in number_of_items.
            for (const CCmsExportQuestion* question : questions) {
                if (lines.Status() != 0) break;
                lines("\t\t\t\t<content>\n");
                lines("\t\t\t\t\t<section_id><![CDATA[" + sectionId + "]]></section_id>\n");
                lines("\t\t\t\t\t<content_id><![CDATA[" + question->m_strContentId + "]]></content_id>\n");
                // Questions count from 0, whereas sections count from 1.
                lines(ExportFormat("\t\t\t\t\t<sequence><![CDATA[%d]]></sequence>\n", p++));
                lines("\t\t\t\t\t<mandatory><![CDATA[0]]></mandatory>\n");
                lines("\t\t\t\t\t<item_weight><![CDATA[1]]></item_weight>\n");
                lines("\t\t\t\t</content>\n");
            }
            lines("\t\t\t</children>\n");
            lines("\t\t</section>\n");
        }
        lines("\t</children>\n");
        lines("</assessment>\n");
    }
    // As with the assessment, one number of each kind is used up whether or not a survey is
    // written.
    const std::string surveyId = MakeExportObjectId(13, TakeExportNumber(13));
    std::string surveySection = MakeExportObjectId(14, TakeExportNumber(14));
    if (survey) {
        lines("<survey>\n");
        lines("\t<cur_id><![CDATA[" + curriculumId + "]]></cur_id>\n");
        lines("\t<course_id><![CDATA[" + surveyId + "]]></course_id>\n");
        lines("\t<object_type_id><![CDATA[13]]></object_type_id>\n");
        lines(ExportFormat("\t<course_sequence><![CDATA[%d]]></course_sequence>\n", sequence++));
        lines("\t<display><![CDATA[1]]></display>\n");
        lines("\t<survey_id><![CDATA[" + surveyId + "]]></survey_id>\n");
        lines("\t<survey_label>" + label(" Survey") + "</survey_label>\n");
        lines("\t<status_id><![CDATA[1]]></status_id>\n");
        lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
        lines("\t<children>\n");
        int q = 0;
        // Goes through the same pairs again, this time for survey questions. Survey sections have
        // no shuffle or item count, so the source's order and questionsToAsk play no part here.
        for (const auto& [source, book] : books) {
            if (lines.Status() != 0) break;
            const auto& questions = book->m_surveyQuestions;
            if (questions.empty()) continue;
            // The first section uses the id taken above; each further one draws its own, so three
            // sections use three numbers.
            if (q > 0) surveySection = MakeExportObjectId(14, TakeExportNumber(14));
            ++q;
            lines("\t\t<survey_section>\n");
            lines("\t\t\t<survey_id><![CDATA[" + surveyId + "]]></survey_id>\n");
            lines("\t\t\t<section_id><![CDATA[" + surveySection + "]]></section_id>\n");
            lines(ExportFormat("\t\t\t<sequence><![CDATA[%d]]></sequence>\n", q));
            lines("\t\t\t<display><![CDATA[1]]></display>\n");
            lines("\t\t\t<section_id><![CDATA[" + surveySection + "]]></section_id>\n");
            lines("\t\t\t<section_label>" + CdataText(book->m_strName) + "</section_label>\n");
            lines("\t\t\t<status_id><![CDATA[1]]></status_id>\n");
            lines("\t\t\t<lock_flag><![CDATA[0]]></lock_flag>\n");
            lines("\t\t\t<children>\n");
            int p = 0;
            for (const CCmsExportQuestion* question : questions) {
                // Leaves the question loop as soon as a write has failed; the check at the top of
                // the outer loop then ends that one too.
                if (lines.Status() != 0) break;
                lines("\t\t\t\t<content>\n");
                lines("\t\t\t\t\t<section_id><![CDATA[" + surveySection + "]]></section_id>\n");
                lines("\t\t\t\t\t<content_id><![CDATA[" + question->m_strContentId + "]]></content_id>\n");
                lines(ExportFormat("\t\t\t\t\t<sequence><![CDATA[%d]]></sequence>\n", p++));
                lines("\t\t\t\t</content>\n");
            }
            lines("\t\t\t</children>\n");
            lines("\t\t</survey_section>\n");
        }
        lines("\t</children>\n");
        lines("</survey>\n");
    }
    return lines.Status();
}
