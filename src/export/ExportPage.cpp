/*
 * Turns the chunks of one page file into lists of records, and those lists back into chunks, into
 * a cvPage element, or into a grouping or topic element. ReadPageEntry comes first, as it yields
 * the name of the file whose chunks ReadPageChunks takes. The page owns its records, while
 * ReadingOrder and WriteGrouping work on plain pointers to them. WriteGrouping also gives
 * questions the text of nearby text boxes and lists them in the owner book, so it changes both
 * page and book, unlike the const writers.
 */
#include "export/ExportPage.h"

#include "export/ExportBook.h"
#include "export/ExportContext.h"
#include "export/ExportHelpers.h"
#include "platform/File.h"
#include "storage/ChunkFile.h"
#include "storage/DataChunk.h"

#include <algorithm>
#include <new>
#include <unordered_set>

namespace {

// Entry ids of a page in its book's NAV_CHK chunk, each + the page's index.
constexpr int kGuid1 = 120000, kGuid2 = 110000, kGuid3 = 160000, kGuid4 = 170000;
// An index of 10000 or more would run into another group: kHidden + 10000 is kName, and kGuid2 +
// 10000 is kGuid1 of page 0. A new id needs a base whose range is free for as many pages.
constexpr int kBookId = 60000, kHidden = 80000, kFinal = 310000, kAutoNaming = 140000;
constexpr int kName = 90000, kAltHtml = 190000, kMasterBook = 250000;
constexpr int kMaster1 = 260000, kMaster2 = 270000, kMaster3 = 280000, kMaster4 = 290000;
// These two belong to the page file's PAGEDATA chunk, not to NAV_CHK, and are used without an
// index.
constexpr int kPageBkgFlag = 201, kPageBkgColor = 202;

// The bases name the four parts in order, so one function serves the page's own guid and the
// master page's. The parts start at zero, so one that GetInt does not set counts as zero.
// ExportPageFileName depends on that: zero third and fourth parts select the short name.
CGuid ReadGuid(const CDataChunk& chunk, int a, int b, int c, int d, int i)
{
    int p[4] = {};
    chunk.GetInt(a + i, p[0]);
    chunk.GetInt(b + i, p[1]);
    chunk.GetInt(c + i, p[2]);
    chunk.GetInt(d + i, p[3]);
    CGuid guid;
    guid.SetParts(static_cast<uint32_t>(p[0]), static_cast<uint32_t>(p[1]),
                  static_cast<uint32_t>(p[2]), static_cast<uint32_t>(p[3]));
    return guid;
}

// Takes the bases in the same order as ReadGuid. A different order in either would swap parts, and
// with them the page file name built from the guid.
void WriteGuid(CDataChunk& chunk, const CGuid& guid, int a, int b, int c, int d, int i)
{
    int32_t p[4] = {};
    guid.GetParts(&p[0], &p[1], &p[2], &p[3]);
    chunk.SetInt(a + i, p[0]);
    chunk.SetInt(b + i, p[1]);
    chunk.SetInt(c + i, p[2]);
    chunk.SetInt(d + i, p[3]);
}

// The record joins the list after ReadChunk succeeds, so a failed one is freed here, and on
// kExportOk list.back() is the record just read. ReadPageChunks relies on this when it charges
// rows.
template <typename Record>
int ReadInto(CExportList<Record>& list, const CDataChunk& chunk)
{
    std::unique_ptr<Record> record(new (std::nothrow) Record());
    if (!record) return kExportNoMemory;
    const int status = record->ReadChunk(chunk);
    if (status != kExportOk) return status;
    list.push_back(std::move(record));
    return kExportOk;
}

// One chunk per record, named with the tag; the first failed write ends the page.
template <typename Record>
int WriteList(const CExportList<Record>& list, const char* tag, CFile* file)
{
    for (const auto& record : list) {
        CDataChunk chunk;
        chunk.SetName(tag);
        record->WriteChunk(&chunk);
        if (!chunk.Write(*file)) return kExportWriteFailed;
    }
    return kExportOk;
}

// Stops at the first element that fails; those before it are already in the output. An empty list
// writes nothing and succeeds.
template <typename Record>
int WriteCvList(const CExportList<Record>& list, CExportOutput& out, int indent)
{
    for (const auto& record : list) {
        const int status = record->WriteCvElement(out, indent);
        if (status != kExportOk) return status;
    }
    return kExportOk;
}

// Squares as unsigned because signed overflow is undefined. A negative difference still comes out
// right: -3 is 0xFFFFFFFD, whose square modulo 2^32 is 9. Large ones wrap: a difference of 65536
// squares to 0.
uint32_t Corner(int32_t x, int32_t y) { return static_cast<uint32_t>(x) * static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * static_cast<uint32_t>(y); }

// The smallest squared distance between a corner of one rectangle and a corner of the other,
// in wrapping 32-bit arithmetic as the stored rectangles were always compared.
uint32_t CornerDistance(const CCmsExportObject& a, const CCmsExportObject& b)
{
    // The edges are added as unsigned so that left + width wraps instead of overflowing. The
    // corners come as top left, bottom left, top right, bottom right.
    auto corners = [](const CCmsExportObject& o, int32_t (&x)[4], int32_t (&y)[4]) {
        const uint32_t l = static_cast<uint32_t>(o.m_nLeft), t = static_cast<uint32_t>(o.m_nTop);
        const uint32_t r = l + static_cast<uint32_t>(o.m_nWidth);
        const uint32_t bt = t + static_cast<uint32_t>(o.m_nHeight);
        const uint32_t xs[4] = {l, l, r, r}, ys[4] = {t, bt, t, bt};
        for (int k = 0; k < 4; ++k) {
            x[k] = static_cast<int32_t>(xs[k]);
            y[k] = static_cast<int32_t>(ys[k]);
        }
    };
    int32_t ax[4], ay[4], bx[4], by[4];
    corners(a, ax, ay);
    corners(b, bx, by);
    // Example: a box at 10,10 of 100 by 20 and a question at 10,40. The box's corner 10,30 and the
    // question's corner 10,40 differ by 0 and 10, which gives 100. Since corners alone count, a
    // small rectangle in the middle of a large one is not at distance 0.
    uint32_t best = UINT32_MAX;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const int32_t dx = static_cast<int32_t>(static_cast<uint32_t>(ax[i]) - static_cast<uint32_t>(bx[j]));
            const int32_t dy = static_cast<int32_t>(static_cast<uint32_t>(ay[i]) - static_cast<uint32_t>(by[j]));
            const uint32_t d = Corner(dx, dy);
            if (d < best) best = d;
        }
    return best;
}

// Depends on the question kinds keeping the unbroken range 9 to 12. WriteGrouping casts a record
// to CCmsExportQuestion on this answer, so another kind numbered inside the range would be cast to
// a class it is not.
bool IsQuestion(int type) { return type >= kExportChoiceQuestion && type <= kExportMatching; }

// Pairing tries every unclaimed text box for every question. Pages are designed with tens of
// objects and the player shows at most 2,000 of a page; on a damaged or hostile page of many
// thousands, the text boxes past these in reading order are written on their own, unpaired, so
// that the pairing stays bounded.
constexpr size_t kMaxPairedTextBoxes = 2000;

}  // namespace

// Book 1 with the parts 0x100, 1, 0, 0 gives 000000010000010000000001.PG, 24 digits. If the third
// or fourth part is not zero, all four are written and the name has 40 digits. The course holds
// the page under this name, so another format would no longer find existing pages.
std::string ExportPageFileName(int32_t bookId, const CGuid& guid)
{
    uint32_t p[4] = {};
    guid.GetParts(&p[0], &p[1], &p[2], &p[3]);
    if (p[2] == 0 && p[3] == 0)
        return ExportFormat("%08X%08X%08X.PG", static_cast<uint32_t>(bookId), p[0], p[1]);
    return ExportFormat("%08X%08X%08X%08X%08X.PG", static_cast<uint32_t>(bookId), p[0], p[1], p[2],
                        p[3]);
}

CCmsExportPage::CCmsExportPage() = default;

// The book is referred to, not owned, so the pointer is just cleared. The records go with the
// lists and pointers that hold them.
CCmsExportPage::~CCmsExportPage() { m_pOwnerBook = nullptr; }

int CCmsExportPage::ReadPageEntry(const CDataChunk& book, int i)
{
    m_guid = ReadGuid(book, kGuid1, kGuid2, kGuid3, kGuid4, i);
    book.GetInt(kBookId + i, m_nBookId);
    book.GetInt(kHidden + i, m_bHidden);
    book.GetInt(kFinal + i, m_bFinalPage);
    book.GetInt(kAutoNaming + i, m_nAutoPageNaming);
    book.GetString(kName + i, m_strName);
    book.GetString(kAltHtml + i, m_strAltHtmlFileName);
    book.GetInt(kMasterBook + i, m_nMasterPageBookId);
    m_masterPageGuid = ReadGuid(book, kMaster1, kMaster2, kMaster3, kMaster4, i);
    // The name is derived, not stored, so this has to follow the reading of both the book id and
    // the guid.
    m_strPageFileName = ExportPageFileName(m_nBookId, m_guid);
    return kExportOk;
}

// Writes the ids that ReadPageEntry reads. The page file name is left out because the next read
// rebuilds it. A field added to one method has to be added to the other.
int CCmsExportPage::WritePageEntry(CDataChunk& book, int i) const
{
    WriteGuid(book, m_guid, kGuid1, kGuid2, kGuid3, kGuid4, i);
    book.SetInt(kBookId + i, m_nBookId);
    book.SetInt(kHidden + i, m_bHidden);
    book.SetInt(kFinal + i, m_bFinalPage);
    book.SetInt(kAutoNaming + i, m_nAutoPageNaming);
    book.SetString(kName + i, m_strName);
    book.SetString(kAltHtml + i, m_strAltHtmlFileName);
    book.SetInt(kMasterBook + i, m_nMasterPageBookId);
    WriteGuid(book, m_masterPageGuid, kMaster1, kMaster2, kMaster3, kMaster4, i);
    return kExportOk;
}

// A question chunk of a few bytes can claim a hundred answers and a hundred final actions,
// and a book's entries can name its page thousands of times: the rows count like its bytes.
int CCmsExportPage::ChargeRows(size_t bytes) const
{
    // A page with no owner book, or whose book has no context, has nothing to charge against, and
    // its rows pass uncounted. A refused charge is reported as lack of memory, which ends the
    // reading of the page.
    CCmsExportContext* context = m_pOwnerBook ? m_pOwnerBook->m_pContext : nullptr;
    return !context || context->ChargeModelBytes(bytes) ? kExportOk : kExportNoMemory;
}

// Picks the record class by chunk name. Null entries and unknown names are passed over without an
// error. The first failure ends the loop, and the records read up to then stay in the page.
// Nothing is cleared beforehand, so a second call would add to the lists.
int CCmsExportPage::ReadPageChunks(const CDataChunkArray& chunks)
{
    for (int n = 0; n < chunks.GetCount(); ++n) {
        const CDataChunk* chunk = chunks.GetAt(n);
        if (!chunk) continue;
        int status = kExportOk;
        if (chunk->IsName("PAGEDATA")) {
            int color = 0, flag = 0;
            // Each value replaces the member just when the chunk has it. The flag is reduced to 0
            // or 1, so a stored 5 becomes 1 and is written back as 1.
            if (chunk->GetInt(kPageBkgColor, color)) m_crBkgColor = static_cast<uint32_t>(color);
            if (chunk->GetInt(kPageBkgFlag, flag)) m_bUseBkgColor = flag != 0 ? 1 : 0;
        } else if (chunk->IsName("IMAGE")) {
            status = ReadInto(m_images, *chunk);
        } else if (chunk->IsName("BKGIMG")) {
            // A page keeps one background image: a second BKGIMG chunk destroys the first record,
            // together with what it owns. Nothing may therefore hold on to a pointer to this
            // record while chunks are still being read. The gradient below is replaced in the same
            // way.
            m_pBkgImage.reset(new (std::nothrow) CCmsExportImage());
            status = m_pBkgImage ? m_pBkgImage->ReadChunk(*chunk) : kExportNoMemory;
        } else if (chunk->IsName("GRADIENT")) {
            m_pGradient.reset(new (std::nothrow) CCmsExportGradient());
            status = m_pGradient ? m_pGradient->ReadChunk(*chunk) : kExportNoMemory;
        } else if (chunk->IsName("VIDEO")) {
            status = ReadInto(m_videos, *chunk);
        } else if (chunk->IsName("FCNBT")) {
            status = ReadInto(m_buttons, *chunk);
        } else if (chunk->IsName("EXPLORER")) {
            status = ReadInto(m_browsers, *chunk);
        } else if (chunk->IsName("WEBMEDIA")) {
            status = ReadInto(m_webMedia, *chunk);
        } else if (chunk->IsName("FLASH")) {
            status = ReadInto(m_flash, *chunk);
        } else if (chunk->IsName("SCORE")) {
            status = ReadInto(m_scoreDisplays, *chunk);
        } else if (chunk->IsName("WEBWIDGET")) {
            status = ReadInto(m_webWidgets, *chunk);
        } else if (chunk->IsName("MC") || chunk->IsName("RADIO") || chunk->IsName("MMC") ||
                   chunk->IsName("ORDER") || chunk->IsName("TF")) {
            // ReadInto does not fit here, because the list is known only once the record has been
            // read. The rows are also charged before the question is kept, so a refused one is
            // freed on return.
            std::unique_ptr<CCmsExportChoiceQuestion> question(new (std::nothrow)
                                                                   CCmsExportChoiceQuestion());
            if (!question) return kExportNoMemory;
            status = question->ReadChunk(*chunk);
            if (status == kExportOk) status = ChargeRows(question->RowBytes());
            if (status == kExportOk) {
                // The list follows m_nType, not the chunk's name, and WritePageChunks names chunks
                // by list. A question read from an MC chunk with type 2 is thus written back as
                // ORDER. Type 4 and unknown values count as multiple choice.
                switch (question->m_nType) {
                case 1: m_trueFalse.push_back(std::move(question)); break;
                case 2: m_ordering.push_back(std::move(question)); break;
                case 3: m_multipleMultipleChoice.push_back(std::move(question)); break;
                case 5: m_radio.push_back(std::move(question)); break;
                default: m_multipleChoice.push_back(std::move(question)); break;
                }
            }
        } else if (chunk->IsName("FIB")) {
            status = ReadInto(m_fillInBlanks, *chunk);
            // The status test has to come first: after a failed read, back() would be an older
            // question, or the list could be empty. The same holds for the essay and matching
            // questions below.
            if (status == kExportOk) status = ChargeRows(m_fillInBlanks.back()->RowBytes());
        } else if (chunk->IsName("ESSAY")) {
            status = ReadInto(m_essays, *chunk);
            if (status == kExportOk) status = ChargeRows(m_essays.back()->RowBytes());
        } else if (chunk->IsName("MATCH")) {
            status = ReadInto(m_matching, *chunk);
            if (status == kExportOk) status = ChargeRows(m_matching.back()->RowBytes());
        } else if (chunk->IsName("TERTEXT")) {
            status = ReadInto(m_textBoxes, *chunk);
        }
        if (status != kExportOk) return status;
    }
    return kExportOk;
}

int CCmsExportPage::WritePageChunks(CFile* file, bool /*checked*/) const
{
    // Both forms write through the file object's own write; the flag stays for the callers.
    if (!file) return kExportNoChunk;
    {
        // PAGEDATA is written for every page, even one without objects, so the background colour
        // and its flag are kept.
        CDataChunk data;
        data.SetName("PAGEDATA");
        data.SetInt(kPageBkgColor, static_cast<int>(m_crBkgColor));
        data.SetInt(kPageBkgFlag, m_bUseBkgColor);
        if (!data.Write(*file)) return kExportWriteFailed;
    }
    // From here on a failure skips all later steps and is returned at the end; what was written
    // before it stays in the file. Chunks come out grouped by kind, not in the order they were
    // read, but the order within each list is kept.
    int status = WriteList(m_images, "IMAGE", file);
    if (status == kExportOk && m_pBkgImage) {
        CDataChunk chunk;
        chunk.SetName("BKGIMG");
        m_pBkgImage->WriteChunk(&chunk);
        if (!chunk.Write(*file)) status = kExportWriteFailed;
    }
    if (status == kExportOk && m_pGradient) {
        CDataChunk chunk;
        chunk.SetName("GRADIENT");
        m_pGradient->WriteChunk(&chunk);
        if (!chunk.Write(*file)) status = kExportWriteFailed;
    }
    if (status == kExportOk) status = WriteList(m_videos, "VIDEO", file);
    if (status == kExportOk) status = WriteList(m_buttons, "FCNBT", file);
    if (status == kExportOk) status = WriteList(m_browsers, "EXPLORER", file);
    if (status == kExportOk) status = WriteList(m_webMedia, "WEBMEDIA", file);
    if (status == kExportOk) status = WriteList(m_flash, "FLASH", file);
    if (status == kExportOk) status = WriteList(m_scoreDisplays, "SCORE", file);
    if (status == kExportOk) status = WriteList(m_webWidgets, "WEBWIDGET", file);
    // This list also holds the questions whose type had no list of its own, so they return under
    // the MC tag.
    if (status == kExportOk) status = WriteList(m_multipleChoice, "MC", file);
    if (status == kExportOk) status = WriteList(m_trueFalse, "TF", file);
    if (status == kExportOk) status = WriteList(m_ordering, "ORDER", file);
    if (status == kExportOk) status = WriteList(m_multipleMultipleChoice, "MMC", file);
    if (status == kExportOk) status = WriteList(m_radio, "RADIO", file);
    if (status == kExportOk) status = WriteList(m_fillInBlanks, "FIB", file);
    if (status == kExportOk) status = WriteList(m_essays, "ESSAY", file);
    if (status == kExportOk) status = WriteList(m_matching, "MATCH", file);
    if (status == kExportOk) status = WriteList(m_textBoxes, "TERTEXT", file);
    return status;
}

// Builds the whole page file in memory. A failed write gives an empty vector, so a caller has to
// take empty as failure.
std::vector<uint8_t> CCmsExportPage::PageFileImage() const
{
    CMemFile memory;
    if (WritePageFileChecked(&memory) != kExportOk) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetLength()));
    // Writing leaves the position at the end of the memory file; without this seek the read below
    // would get nothing.
    memory.Seek(0, CFile::begin);
    if (!bytes.empty()) memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Write results are not tested line by line here; they gather in lines, and Status() at the end
// gives the outcome. A caller must check it, as a failure can leave an unfinished element in the
// output.
int CCmsExportPage::WriteCvPage(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvPage>\n");
    lines("\t<name>" + CdataText(m_strName) + "</name>\n");
    lines(ExportFormat("\t<bookID>%d</bookID>\n", m_nBookId));
    lines(ExportFormat("\t<hidden>%u</hidden>\n", static_cast<unsigned>(m_bHidden)));
    // Only 1 counts as a final page, so a stored 2 is written as 0. The hidden flag above is not
    // reduced in this way and is written as the unsigned value it holds.
    lines(ExportFormat("\t<finalPage>%u</finalPage>\n", m_bFinalPage == 1 ? 1u : 0u));
    lines(ExportFormat("\t<autoPageNaming>%d</autoPageNaming>\n", m_nAutoPageNaming));
    lines("\t<altHtmlFileName>" + CdataText(m_strAltHtmlFileName) + "</altHtmlFileName>\n");
    lines("\t<guid>" + m_guid.Format() + "</guid>\n");
    lines(ExportFormat("\t<masterPageBookId>%d</masterPageBookId>\n", m_nMasterPageBookId));
    lines("\t<masterPageGuid>" + m_masterPageGuid.Format() + "</masterPageGuid>\n");
    lines(ExportFormat("\t<bkgColor>%u</bkgColor>\n", m_crBkgColor));
    lines(ExportFormat("\t<useBkgColor>%u</useBkgColor>\n", static_cast<unsigned>(m_bUseBkgColor)));
    // Background and ordinary images share one class, whose WriteCvFields is given no element
    // name. The enclosing element is therefore written here, bkgImage or cvImage, with the fields
    // two levels in. The gradient gets no such wrapper.
    if (m_pBkgImage) {
        lines("\t<bkgImage>\n");
        lines.Nested([&] { return m_pBkgImage->WriteCvFields(out, indent + 2); });
        lines("\t</bkgImage>\n");
    }
    if (m_pGradient) lines.Nested([&] { return m_pGradient->WriteCvGradient(out, indent + 1); });
    for (const auto& image : m_images) {
        lines("\t<cvImage>\n");
        lines.Nested([&] { return image->WriteCvFields(out, indent + 2); });
        lines("\t</cvImage>\n");
    }
    // One level in, for the children of cvPage. The lists follow in the same order as in
    // WritePageChunks.
    const int n = indent + 1;
    lines.Nested([&] { return WriteCvList(m_videos, out, n); });
    lines.Nested([&] { return WriteCvList(m_buttons, out, n); });
    lines.Nested([&] { return WriteCvList(m_browsers, out, n); });
    lines.Nested([&] { return WriteCvList(m_webMedia, out, n); });
    lines.Nested([&] { return WriteCvList(m_flash, out, n); });
    lines.Nested([&] { return WriteCvList(m_scoreDisplays, out, n); });
    lines.Nested([&] { return WriteCvList(m_webWidgets, out, n); });
    lines.Nested([&] { return WriteCvList(m_multipleChoice, out, n); });
    lines.Nested([&] { return WriteCvList(m_trueFalse, out, n); });
    lines.Nested([&] { return WriteCvList(m_ordering, out, n); });
    lines.Nested([&] { return WriteCvList(m_multipleMultipleChoice, out, n); });
    lines.Nested([&] { return WriteCvList(m_radio, out, n); });
    lines.Nested([&] { return WriteCvList(m_fillInBlanks, out, n); });
    lines.Nested([&] { return WriteCvList(m_essays, out, n); });
    lines.Nested([&] { return WriteCvList(m_matching, out, n); });
    for (const auto& text : m_textBoxes)
        lines.Nested([&] { return text->WriteCvTextBox(out, n); });
    lines("</cvPage>\n");
    return lines.Status();
}

// Gathers plain pointers to the page's records, valid as long as the lists keep them. Web media,
// score displays, the background image and the gradient are not added, so WriteGrouping writes no
// item for them.
std::vector<CCmsExportObject*> CCmsExportPage::ReadingOrder() const
{
    std::vector<CCmsExportObject*> order;
    auto add = [&order](const auto& list) {
        for (const auto& record : list) order.push_back(record.get());
    };
    add(m_textBoxes);
    add(m_images);
    add(m_videos);
    add(m_buttons);
    add(m_browsers);
    add(m_flash);
    add(m_webWidgets);
    add(m_multipleChoice);
    add(m_trueFalse);
    add(m_ordering);
    add(m_multipleMultipleChoice);
    add(m_radio);
    add(m_fillInBlanks);
    add(m_essays);
    add(m_matching);
    // Each record goes before the first one at its top and left or further on: top to bottom,
    // left to right, and the later of two at the same place first.
    std::reverse(order.begin(), order.end());
    // The sort has to be stable, or the reversal above would be lost for equal positions. Example:
    // a text box and an image both at 10,10 are added in that order, reversed to image, text box,
    // and stay so. At one place, text boxes therefore come after the other kinds.
    std::stable_sort(order.begin(), order.end(), [](const CCmsExportObject* a, const CCmsExportObject* b) {
        return a->m_nTop != b->m_nTop ? a->m_nTop < b->m_nTop : a->m_nLeft < b->m_nLeft;
    });
    return order;
}

// With mappingType 1 the page becomes a grouping inside the topic parentId; with any other value
// it becomes a topic of its own under parentId, holding one grouping. The items are written alike
// in both. Call it once per page: each call takes new ids and adds the page's questions to the
// owner book again.
int CCmsExportPage::WriteGrouping(CExportOutput& out, const std::string& parentId, int sequence,
                                  int mappingType, int indent)
{
    const std::string grouping = MakeExportObjectId(11, TakeExportNumber(11));
    const std::string name = CdataText(m_strName);
    CExportLines lines(out, indent);
    const bool groupingMode = mappingType == 1;
    if (groupingMode) {
        lines("<grouping>\n");
        lines("\t<topic_id><![CDATA[" + parentId + "]]></topic_id>\n");
        lines("\t<object_id><![CDATA[" + grouping + "]]></object_id>\n");
        lines("\t<object_type_id><![CDATA[11]]></object_type_id>\n");
        lines(ExportFormat("\t<grouping_sequence><![CDATA[%d]]></grouping_sequence>\n", sequence));
        // The stored flag says hidden and the element says shown, so 0 gives 1 and any other value
        // gives 0.
        lines(ExportFormat("\t<display><![CDATA[%d]]></display>\n", m_bHidden == 0 ? 1 : 0));
        lines("\t<grouping_id><![CDATA[" + grouping + "]]></grouping_id>\n");
        lines("\t<grouping_name>" + name + "</grouping_name>\n");
        lines("\t<status_id><![CDATA[1]]></status_id>\n");
        lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
        lines("\t<children>\n");
    } else {
        // Taken in this branch alone, so pages written as groupings use up no type 2 numbers.
        const std::string topic = MakeExportObjectId(2, TakeExportNumber(2));
        lines("<topic>\n");
        lines("\t<lo_id><![CDATA[" + parentId + "]]></lo_id>\n");
        lines("\t<topic_id><![CDATA[" + topic + "]]></topic_id>\n");
        lines("\t<object_type_id><![CDATA[2]]></object_type_id>\n");
        lines(ExportFormat("\t<topic_sequence><![CDATA[%d]]></topic_sequence>\n", sequence));
        lines(ExportFormat("\t<display><![CDATA[%d]]></display>\n", m_bHidden == 0 ? 1 : 0));
        lines("\t<topic_id><![CDATA[" + topic + "]]></topic_id>\n");
        lines("\t<topic_name>" + name + "</topic_name>\n");
        lines("\t<status_id><![CDATA[1]]></status_id>\n");
        lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
        lines("\t<children>\n");
        // The page's name, sequence and hidden state are on the topic. The single grouping inside
        // it has a fixed name, sequence 1 and is displayed; it is there to hold the items.
        lines("\t\t<grouping>\n");
        lines("\t\t\t<topic_id><![CDATA[" + topic + "]]></topic_id>\n");
        lines("\t\t\t<object_id><![CDATA[" + grouping + "]]></object_id>\n");
        lines("\t\t\t<object_type_id><![CDATA[11]]></object_type_id>\n");
        lines("\t\t\t<grouping_sequence><![CDATA[1]]></grouping_sequence>\n");
        lines("\t\t\t<display><![CDATA[1]]></display>\n");
        lines("\t\t\t<grouping_id><![CDATA[" + grouping + "]]></grouping_id>\n");
        lines("\t\t\t<grouping_name><![CDATA[New Grouping]]></grouping_name>\n");
        lines("\t\t\t<status_id><![CDATA[1]]></status_id>\n");
        lines("\t\t\t<lock_flag><![CDATA[0]]></lock_flag>\n");
        lines("\t\t\t<children>\n");
    }
    // Stops before the pairing, which would otherwise change questions and text boxes for an
    // output that has already failed.
    if (lines.Status() != kExportOk) return lines.Status();

    std::vector<CCmsExportObject*> order = ReadingOrder();
    std::vector<CCmsExportTextBox*> unclaimed;
    std::vector<CCmsExportQuestion*> questions;
    for (CCmsExportObject* record : order) {
        // Once the limit is reached, a text box falls through to the next test, is no question,
        // and so remains in order alone, to be written as its own item.
        if (record->m_nObjectType == kExportTextBox && unclaimed.size() < kMaxPairedTextBoxes)
            unclaimed.push_back(static_cast<CCmsExportTextBox*>(record));
        else if (IsQuestion(record->m_nObjectType))
            questions.push_back(static_cast<CCmsExportQuestion*>(record));
    }
    std::unordered_set<const CCmsExportObject*> claimed;
    // Questions choose in reading order, and each takes the nearest box still free, however far
    // away it is. An earlier question can thus take a box that lies nearer to a later one. When
    // the boxes run out, the remaining questions keep the description they have.
    for (CCmsExportQuestion* question : questions) {
        if (unclaimed.empty()) break;
        uint32_t best = UINT32_MAX;
        size_t bestIndex = unclaimed.size();
        for (size_t k = 0; k < unclaimed.size(); ++k) {
            const uint32_t d = CornerDistance(*unclaimed[k], *question);
            // The strict comparison leaves a tie with the box that comes first in reading order.
            if (d < best) {
                best = d;
                bestIndex = k;
            }
        }
        if (bestIndex == unclaimed.size()) continue;
        CCmsExportTextBox* text = unclaimed[bestIndex];
        // The conversion has to run before m_strHtml is copied below, since it prepares the text
        // in the form that the export setting asks for.
        const int converted =
            g_bExportTextAsHtml == 1 ? text->RichTextToHtml() : text->SplitHtmlParagraphs();
        // A failed conversion ends the pairing but not the page. This box is not yet claimed, so
        // it is still written as an item, and the questions after this one go without a paired
        // text.
        if (converted != kExportOk) break;
        question->m_strDescription = text->m_strHtml;
        // Erasing keeps the rest in reading order, on which the handling of ties depends, and lets
        // no second question take the same box.
        unclaimed.erase(unclaimed.begin() + static_cast<std::ptrdiff_t>(bestIndex));
        claimed.insert(text);
    }
    // A claimed text now appears as its question's description and would otherwise be written
    // twice. The set keeps each lookup short on pages with many records. The boxes themselves stay
    // in the page's list.
    std::erase_if(order, [&claimed](const CCmsExportObject* record) { return claimed.count(record) != 0; });

    // Fits the topic form, whose items lie four levels in. The grouping form uses the same depth,
    // which affects white space alone.
    const int itemIndent = indent + 4;
    // Sequence number of the next item, counted from 1 without gaps for the kinds that pass c++.
    // With three text boxes and no other records they get 1, 2 and 3.
    int c = 1;
    for (CCmsExportObject* record : order) {
        int status = kExportOk;
        switch (record->m_nObjectType) {
        case kExportTextBox:
            status = static_cast<CCmsExportTextBox*>(record)->WriteDescription(out, grouping, c++, itemIndent);
            break;
        case kExportImage:
            status = static_cast<CCmsExportImage*>(record)->WritePlatformElement(out, grouping, c++, itemIndent);
            break;
        case kExportVideo:
            status = static_cast<CCmsExportVideo*>(record)->WritePlatformElement(out, grouping, c++, itemIndent);
            break;
        case kExportButton:
            // Gets the counter itself, not its value, so the button can advance it by as many
            // items as it writes. Adding c++ here would count twice.
            status = static_cast<CCmsExportButton*>(record)->WritePlatformElement(out, grouping, &c, itemIndent);
            break;
        case kExportBrowser:
            status = static_cast<CCmsExportBrowser*>(record)->WritePlatformElement(out, grouping, c++, itemIndent);
            break;
        case kExportFlash:
            status = static_cast<CCmsExportFlash*>(record)->WritePlatformElement(out, grouping, c++, itemIndent);
            break;
        case kExportWebWidget:
            status = static_cast<CCmsExportWebWidget*>(record)->WritePlatformElement(out, grouping, c++, itemIndent);
            break;
        case kExportChoiceQuestion:
            status = static_cast<CCmsExportChoiceQuestion*>(record)->WritePlatformElement(out, grouping, c++, itemIndent);
            break;
        case kExportFib:
            status = static_cast<CCmsExportFib*>(record)->WritePlatformElement(out, grouping, c++, itemIndent);
            break;
        case kExportEssay:
            status = static_cast<CCmsExportEssay*>(record)->WritePlatformElement(out, grouping, c++, itemIndent);
            break;
        case kExportMatching:
            status = static_cast<CCmsExportMatching*>(record)->WritePlatformElement(out, grouping, c++, itemIndent);
            break;
        // A kind without a case writes nothing and uses no sequence number.
        default:
            break;
        }
        // Returns with the enclosing elements still open, so the output is of no use after a
        // failure. Questions listed in the book before it stay there.
        if (status != kExportOk) return status;
        // Reached only by questions whose element was written. The book receives pointers to
        // records this page owns, so the page has to outlive the book's use of both lists. Exactly
        // 1 in m_bTrackScore makes an assessment question; any other value makes a survey
        // question.
        if (IsQuestion(record->m_nObjectType) && m_pOwnerBook) {
            auto* question = static_cast<CCmsExportQuestion*>(record);
            if (question->m_bTrackScore == 1)
                m_pOwnerBook->m_assessmentQuestions.push_back(question);
            else
                m_pOwnerBook->m_surveyQuestions.push_back(question);
        }
    }
    // Has to close exactly what the matching branch at the top opened: two elements for a
    // grouping, four for a topic.
    if (groupingMode) {
        lines("\t</children>\n");
        lines("</grouping>\n");
    } else {
        lines("\t\t\t</children>\n");
        lines("\t\t</grouping>\n");
        lines("\t</children>\n");
        lines("</topic>\n");
    }
    return lines.Status();
}
