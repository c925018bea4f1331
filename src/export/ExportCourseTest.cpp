// The course-wide road of the export: pages, books and tests read from a course file, content.xml,
// the package archive, the cv document and a course file written back.

#include "export/ExportBook.h"
#include "export/ExportContext.h"
#include "export/ExportEditor.h"
#include "export/ExportFixturePage.h"
#include "export/ExportPage.h"
#include "export/ExportTestSupport.h"
#include "export/ExportZip.h"
#include "export/PackageExport.h"
#include "export/PackageExportDlg.h"
#include "platform/MessageSink.h"
#include "platform/File.h"
#include "platform/TestFolder.h"
#include "platform/TestMemory.h"
#include "storage/ChunkFile.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

using corvanta::testing::TemporaryFolder;
using namespace corvanta::testing;
using namespace export_fixture;

// Writes the chunk into a memory file and reads the whole of it back, giving the bytes the chunk
// would take up in a course file. The chunk is passed by value, so the write works on a copy and
// the caller's chunk stays as it was.
std::vector<uint8_t> Image(CDataChunk chunk)
{
    CMemFile memory;
    chunk.Write(memory);
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetLength()));
    // The write leaves the position at the end of the memory file; without going back to the
    // start, the read would find no bytes and the vector would keep its zeros.
    memory.Seek(0, CFile::begin);
    memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Lays the images of the chunks end to end in the order given, with no count or separator between
// them. A page file is stored in this form, so the order here is the order in which the chunks are
// read back.
std::vector<uint8_t> Join(const std::vector<CDataChunk>& chunks)
{
    std::vector<uint8_t> out;
    for (const CDataChunk& c : chunks) {
        const auto bytes = Image(c);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// Builds a chunk array by parsing joined images, so a test's chunks pass through the same byte
// form as those of a file. The tests dereference the returned pointer inside a call, so the array
// lives only until the end of that statement.
std::unique_ptr<CDataChunkArray> ArrayOf(const std::vector<CDataChunk>& chunks)
{
    auto array = std::make_unique<CDataChunkArray>();
    const auto bytes = Join(chunks);
    array->LoadImage(bytes.data(), bytes.size(), "page");
    return array;
}

// Makes a chunk with nothing but its tag and its rectangle. The tag decides what kind of object a
// page reads it as, and left and top decide its place in the reading order.
CDataChunk Box(const char* tag, int left, int top, int width = 10, int height = 10)
{
    CDataChunk chunk;
    chunk.SetName(tag);
    SetRect(chunk, left, top, width, height);
    return chunk;
}

// A text box of 50 by 20 whose text sits in variable 1401 as a counted byte array. The text is
// converted with KitBytes after a closing CR LF has been added, so the stored length covers the
// converted bytes and not the characters passed in.
CDataChunk TextChunk(int left, int top, const std::string& text)
{
    CDataChunk chunk = Box("TERTEXT", left, top, 50, 20);
    const auto bytes = KitBytes(text + "\r\n");
    chunk.SetCharArray(1401, static_cast<uint32_t>(bytes.size()), bytes.data());
    return chunk;
}

// A choice question at a given place. The last argument goes into variable 13030 and decides where
// a book files the question: 1 puts it among the assessment questions, 0 among the survey
// questions. The default therefore gives a scored question.
CDataChunk Choice(const char* tag, int type, int left, int top, int trackScore = 1)
{
    CDataChunk chunk = ChoiceChunk(tag, type, "Q");
    chunk.RemoveVariable(12600);  // no feedback text: no text container
    SetRect(chunk, left, top, 10, 10);
    chunk.SetInt(13030, trackScore);
    return chunk;
}

// The chunk of one book: entries with the given chapter marks (-1: no mark variable).
CDataChunk BookChunk(int bookId, const std::string& name, const std::vector<int>& marks)
{
    CDataChunk book;
    book.SetName("NAV_CHK");
    // Each entry's values lie at a base number plus the entry's index, so entry 3 has its mark in
    // 100003, its chapter name in 130003 and its page name in 90003. The count in 50001 tells how
    // many entries there are and must match the rows written below.
    book.SetInt(50001, static_cast<int>(marks.size()));
    book.SetInt(50003, bookId);
    book.SetString(50004, name);
    for (size_t n = 0; n < marks.size(); ++n) {
        const int i = static_cast<int>(n);
        // A mark of -1 leaves the variable out altogether, which is a different input from a
        // stored 0. The chapter test uses both and expects neither to open a chapter.
        if (marks[n] >= 0) book.SetInt(100000 + i, marks[n]);
        book.SetString(130000 + i, "Chapter " + std::to_string(i));
        book.SetString(90000 + i, name + " page " + std::to_string(i));
        // These three numbers make up the name of the page's file. Entry 0 of book 1 has 1, 0x100
        // and 1, which gives 000000010000010000000001.PG. Adding the index to 0x100 keeps the
        // names within a book apart, and the book id keeps those of two books apart.
        book.SetInt(60000 + i, bookId);
        book.SetInt(120000 + i, 0x100 + i);
        book.SetInt(110000 + i, bookId);
    }
    return book;
}

// Gives each test a hidden editor, set as the one the export uses to convert the text of text
// boxes. The export holds a bare pointer to it while m_editor owns it, so it is set after the base
// set-up and taken back in TearDown.
class ExportCourseTest : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        m_editor = CreateHiddenEditor();
        SetExportEditor(m_editor.get());
    }
    void TearDown() override
    {
        // The pointer is taken back while the editor still exists. The fixture's members are
        // destroyed only after TearDown, so the export is never left with a pointer to a destroyed
        // editor.
        SetExportEditor(nullptr);
        ExportFixture::TearDown();
    }
    std::unique_ptr<CExportEditor> m_editor;
};

}  // namespace

// The name is made of eight-digit upper-case hexadecimal parts. With the last two parts of the
// guid zero it has 24 digits; with the fourth part 1 it grows to 40, and the zero third part is
// then written out too. Page files are looked up by this name, so a change of form would lose the
// pages of existing courses.
TEST_F(ExportCourseTest, PageFileNamesHaveThreeOrFiveParts)
{
    CGuid guid;
    guid.SetParts(0xA, 0xB, 0, 0);
    EXPECT_EQ(ExportPageFileName(0x10, guid), "000000100000000A0000000B.PG");
    guid.SetParts(0xA, 0xB, 0, 1);
    EXPECT_EQ(ExportPageFileName(0x10, guid), "000000100000000A0000000B0000000000000001.PG");
}

TEST_F(ExportCourseTest, PageSortsItsChunksAndWritesThemBackUnderTheirKinds)
{
    CDataChunk data;
    data.SetName("PAGEDATA");
    // The flag is deliberately neither 0 nor 1: reading turns 5 into 1, and the page written back
    // holds the 1.
    data.SetInt(201, 5);
    data.SetInt(202, 0x123456);
    CDataChunk unknown;
    unknown.SetName("WHATEVER");
    unknown.SetInt(1, 1);
    CCmsExportPage page;
    // The chunks come in mixed order with an unknown tag among them. The two questions, TF of type
    // 3 and MC of type 4, must land in different lists, and the unknown chunk is passed over
    // without making the read fail.
    ASSERT_EQ(page.ReadPageChunks(*ArrayOf({data, Choice("TF", 3, 0, 0), unknown,
                                           Choice("MC", 4, 0, 0), TextChunk(0, 0, "t")})),
              kExportOk);
    EXPECT_EQ(page.m_bUseBkgColor, 1);
    EXPECT_EQ(page.m_crBkgColor, 0x123456u);
    EXPECT_EQ(page.m_multipleMultipleChoice.size(), 1u);
    EXPECT_EQ(page.m_multipleChoice.size(), 1u);
    EXPECT_EQ(page.m_textBoxes.size(), 1u);

    const auto back = page.PageFileImage();
    CDataChunkArray again;
    ASSERT_TRUE(again.LoadImage(back.data(), back.size(), "back"));
    std::vector<std::string> tags;
    for (int n = 0; n < again.GetCount(); ++n) tags.push_back(again.GetAt(n)->GetName());
    // Writing back groups the chunks by kind and not by their order in the input, with the page
    // data first. No TF tag returns, because a question is written under the tag of the list it
    // was sorted into, and the unknown chunk is gone.
    EXPECT_EQ(tags, (std::vector<std::string>{"PAGEDATA", "MC", "MMC", "TERTEXT"}));
    int flag = 0;
    again.GetAt(0)->GetInt(201, flag);
    EXPECT_EQ(flag, 1);

    // A page with no chunks at all is valid. Without page data the background colour stays
    // switched off.
    CCmsExportPage fresh;
    CDataChunkArray none;
    EXPECT_EQ(fresh.ReadPageChunks(none), kExportOk);
    EXPECT_EQ(fresh.m_bUseBkgColor, 0);
}

TEST_F(ExportCourseTest, ReadingOrderRunsTopToBottomThenLeftToRight)
{
    struct Case {
        int imageLeft, textLeft;
        std::vector<int> types;
    };
    // Both boxes start at top 10, so only the left edges can decide. With the image at 50 and the
    // text at 20 the text comes first. On the tie at 20 the image comes first, which is also the
    // order in the input. The differing heights, 10 and 20, play no part.
    for (const Case& c : {Case{50, 20, {kExportTextBox, kExportImage}},
                          Case{20, 20, {kExportImage, kExportTextBox}},
                          Case{10, 40, {kExportImage, kExportTextBox}}}) {
        CCmsExportPage page;
        ASSERT_EQ(page.ReadPageChunks(*ArrayOf({Box("IMAGE", c.imageLeft, 10), TextChunk(c.textLeft, 10, "x")})),
                  kExportOk);
        std::vector<int> types;
        for (const auto* r : page.ReadingOrder()) types.push_back(r->m_nObjectType);
        EXPECT_EQ(types, c.types) << c.imageLeft << "/" << c.textLeft;
    }
}

TEST_F(ExportCourseTest, EarlierQuestionClaimsTheNearestTextBoxAndBookFilesQuestions)
{
    CCmsExportBook book;
    CCmsExportPage page;
    // The page is not read through a book here, so its owner is set by hand. The questions are
    // filed in that book, which is what the last checks look at.
    page.m_pOwnerBook = &book;
    page.m_strName = "Quiz & <more>";
    // The text box sits next to the second question; the first in reading order still wins.
    ASSERT_EQ(page.ReadPageChunks(*ArrayOf({Choice("MC", 0, 0, 0, 1), Choice("MC", 0, 300, 300, 0),
                                           TextChunk(310, 320, "Which one?"),
                                           TextChunk(2000, 2000, "Far away")})),
              kExportOk);
    CExportStringOutput out;
    ASSERT_EQ(page.WriteGrouping(out, "PARENT", 1, 1, 0), kExportOk);
    ASSERT_TRUE(ParsesAsXml(out.Text()));
    // The first question is at (0, 0) and the box at (310, 320) lies right beside the second one
    // at (300, 300). The first question still gets it, because questions choose in reading order
    // and a claimed box is no longer on offer to later ones.
    EXPECT_NE(page.m_multipleChoice[0]->m_strDescription.find("Which one?"), std::string::npos);
    // The second question then takes the only box left.
    EXPECT_NE(page.m_multipleChoice[1]->m_strDescription.find("Far away"), std::string::npos);
    // A claimed text goes into the question's own description field; the grouping written for the
    // page gets no description element from it.
    EXPECT_EQ(out.Text().find("<description>"), std::string::npos);
    EXPECT_EQ(ParsedText(out.Text(), "grouping_name"), "Quiz & <more>");
    ASSERT_EQ(book.m_assessmentQuestions.size(), 1u);
    ASSERT_EQ(book.m_surveyQuestions.size(), 1u);
    // The book holds a pointer to the very question the page owns, not to a copy. The page must
    // therefore live for as long as the book's question lists are used.
    EXPECT_EQ(book.m_assessmentQuestions[0], page.m_multipleChoice[0].get());
}

// A hostile page of thousands of text boxes: the first 2,000 in reading order are paired as on
// any page, the rest are written on their own.
TEST_F(ExportCourseTest, PairingStopsAtTheTextBoxesAPageCanShow)
{
    // These are 2,001 text boxes: 1,999 without text at tops 0 to 19,980, then one at 19,990 and
    // one at 20,000. The question at 20,030 is nearest to the last box, but that one is number
    // 2,001 and past the limit, so the question must take box 2,000, "Second to last".
    std::vector<CDataChunk> chunks;
    for (int i = 0; i < 1999; ++i) chunks.push_back(Box("TERTEXT", 0, 10 * i));
    chunks.push_back(TextChunk(0, 19990, "Second to last"));
    chunks.push_back(TextChunk(0, 20000, "Last"));
    chunks.push_back(Choice("MC", 0, 0, 20030));
    CCmsExportPage page;
    ASSERT_EQ(page.ReadPageChunks(*ArrayOf(chunks)), kExportOk);
    CExportStringOutput out;
    ASSERT_EQ(page.WriteGrouping(out, "P", 1, 1, 0), kExportOk);
    const std::string& description = page.m_multipleChoice[0]->m_strDescription;
    EXPECT_NE(description.find("Second to last"), std::string::npos) << description;
}

TEST_F(ExportCourseTest, HiddenPageInTopicModeHidesOnlyTheTopic)
{
    CCmsExportPage page;
    // The page has no name, so the grouping falls back to "New Grouping". The two display lines
    // are told apart by their indent alone: three tabs for the outer element, which is hidden with
    // 0, and five for the inner one, which stays at 1. A change of indent breaks these checks.
    page.m_bHidden = 1;
    CExportStringOutput out;
    ASSERT_EQ(page.WriteGrouping(out, "P", 3, 0, 2), kExportOk);
    ASSERT_TRUE(ParsesAsXml(out.Text()));
    EXPECT_NE(out.Text().find("\t\t\t<display><![CDATA[0]]></display>\r\n"), std::string::npos);
    EXPECT_NE(out.Text().find("\t\t\t\t\t<display><![CDATA[1]]></display>\r\n"), std::string::npos);
    EXPECT_NE(out.Text().find("New Grouping"), std::string::npos);
}

TEST_F(ExportCourseTest, BookDividesEntriesIntoChaptersAndWritesThemBack)
{
    struct Case {
        std::vector<int> marks;
        std::vector<size_t> sizes;
        std::vector<std::string> names;
    };
    // Only a mark of 1 opens a chapter here. In the first case entries 0 and 3 do, giving chapters
    // of 3 and 2 pages. In the second, entry 0 has mark 0, so the pages before the first marked
    // entry form a chapter without a name, and the 2 at entry 1 opens nothing. A book without
    // entries has no chapters and is still read without error.
    for (const Case& c : {Case{{1, 0, -1, 1, 0}, {3, 2}, {"Chapter 0", "Chapter 3"}},
                          Case{{0, 2, 1, 0}, {2, 2}, {"", "Chapter 2"}},
                          Case{{}, {}, {}}}) {
        CCmsExportContext context;
        CCmsExportBook book;
        // Reading a book adds one to the context's item count for each of its entries, which is
        // why the book needs its context here. The book read back below has none and is still
        // read.
        book.m_pContext = &context;
        ASSERT_EQ(book.ReadChunks(*ArrayOf({BookChunk(7, "Main", c.marks)})), kExportOk);
        EXPECT_EQ(context.m_nItemCount, static_cast<int>(c.marks.size()));
        std::vector<size_t> sizes;
        std::vector<std::string> names;
        for (const auto& chapter : book.m_chapters) {
            sizes.push_back(chapter->m_pages.size());
            names.push_back(chapter->m_strName);
        }
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(names, c.names);

        // The round trip is judged by the cv text of both books and not by their chunks, since the
        // chunk written back need not hold the same variables as the input, for example where a
        // mark was absent.
        CDataChunk back;
        ASSERT_EQ(book.WriteChunk(&back), kExportOk);
        CCmsExportBook again;
        ASSERT_EQ(again.ReadChunks(*ArrayOf({back})), kExportOk);
        CExportStringOutput first, second;
        book.WriteCvBook(first, 0);
        again.WriteCvBook(second, 0);
        EXPECT_EQ(first.Text(), second.Text());
        ASSERT_TRUE(ParsesAsXml(first.Text()));
    }
    // No chunk at all is an error, unlike a book chunk with no entries above. The book object can
    // still be written afterwards and gives a learning object with an empty list of children.
    CCmsExportBook empty;
    EXPECT_EQ(empty.ReadChunks(CDataChunkArray()), kExportCannotOpen);
    CExportStringOutput out;
    empty.WriteLearningObject(out, "P", 1, 1, 0);
    EXPECT_NE(out.Text().find("\t<children>\r\n\t</children>\r\n"), std::string::npos);
}

TEST_F(ExportCourseTest, TestWritesAssessmentAndSurveySections)
{
    CCmsExportContext context;
    std::vector<std::unique_ptr<CCmsExportQuestion>> questions;
    // Makes a book with blank questions and puts it into the context. The vector outside owns the
    // questions and the book lists hold bare pointers to them, so the vector must live through the
    // writing.
    auto book = [&](const std::string& name, int scored, int survey) {
        auto record = std::make_unique<CCmsExportBook>();
        record->m_strName = name;
        for (int k = 0; k < scored + survey; ++k) {
            questions.push_back(std::make_unique<CCmsExportQuestion>());
            (k < scored ? record->m_assessmentQuestions : record->m_surveyQuestions)
                .push_back(questions.back().get());
        }
        // The map entry has to be made before the move, because record is null afterwards. Moving
        // the pointer does not move the book itself, so the address in the map stays valid while
        // m_books owns the book.
        context.m_mapBooks.SetAt(name, record.get());
        context.m_books.push_back(std::move(record));
    };
    book("One", 3, 1);
    book("Two", 2, 0);
    book("Unused", 4, 4);

    CCmsExportTest test;
    test.m_pContext = &context;
    test.m_strTestName = "Final <é>";
    // Four sources for four outcomes. "One" asks for 5 of its 3 scored questions and is cut down
    // to 3; "Two" asks for 1 of 2 and gets 1. "Unused" is not included and gets no section.
    // "Missing" is included but has no book in the context, and it is passed over without failing
    // the test.
    for (auto [name, included, ask, order] :
         {std::tuple{"One", 1, 5, 1}, std::tuple{"Two", 1, 1, 0}, std::tuple{"Unused", 0, 0, 0},
          std::tuple{"Missing", 1, 0, 0}})
        test.m_sources.push_back({included, "X.NAV", name, 0, ask, order});

    // Setting the counter makes the ids predictable: the sections written below use the ids built
    // from (10, 1) and (10, 2).
    SetExportNumber(10, 1);
    int sequence = 2;
    CExportStringOutput out;
    ASSERT_EQ(test.WriteAssessment(out, "CUR", sequence, 3), kExportOk);
    const std::string& xml = out.Text();
    ASSERT_TRUE(ParsesAsXml(xml));
    // The caller's sequence number is moved on by the writing, here from 2 to 4, so whatever is
    // written next gets a free place.
    EXPECT_EQ(sequence, 4);
    // The name holds é as two bytes, C3 and A9. Course text is taken byte by byte, so they come
    // out as the two references 195 and 169. The parser hands the references back as plain text
    // because they stand inside a CDATA section.
    EXPECT_EQ(ParsedText(xml, "assessment_label"), "Final <&#195;&#169;> Assessment");
    EXPECT_NE(xml.find("<number_of_items><![CDATA[3]]>"), std::string::npos);
    EXPECT_NE(xml.find("<number_of_items><![CDATA[1]]>"), std::string::npos);
    EXPECT_NE(xml.find("<shuffle><![CDATA[1]]>"), std::string::npos);
    EXPECT_EQ(std::count_if(xml.begin(), xml.end(), [](char c) { return c == '\n'; }) > 0, true);
    // Two assessment sections, each with its own id; one survey section.
    const std::string first = MakeExportObjectId(10, 1), second = MakeExportObjectId(10, 2);
    EXPECT_NE(xml.find(first), std::string::npos);
    EXPECT_NE(xml.find(second), std::string::npos);
    EXPECT_EQ(xml.find("<section_label><![CDATA[Unused]]>"), std::string::npos);
    EXPECT_NE(xml.find("<survey_section>"), std::string::npos);

    // A test without any sources writes nothing, not even an empty assessment, and leaves the
    // sequence number at 7, so no gap arises in the numbering.
    CCmsExportTest none;
    none.m_pContext = &context;
    CExportStringOutput nothing;
    int s = 7;
    none.WriteAssessment(nothing, "CUR", s, 3);
    EXPECT_TRUE(nothing.Text().empty());
    EXPECT_EQ(s, 7);
}

TEST_F(ExportCourseTest, TestChunkRoundTripKeepsCertificatesAndSmartJumps)
{
    CCmsExportTest test;
    test.m_strTestName = "T";
    test.m_strBookName = "Book";
    CCmsExportCertificate certificate;
    certificate.minScore = 50;
    certificate.pageName = "Well done";
    test.m_certificates = {certificate, certificate};
    test.m_smartJumps = {certificate};
    // The first source is not included and the second is. Both go into the chunk, but the cv text
    // lists only the included one, which the checks for A.NAV and B.NAV show.
    test.m_sources = {{0, "A.NAV", "A", 3, 0, 0}, {1, "B.NAV", "B", 3, 2, 1}};
    CDataChunk chunk;
    chunk.SetName("TEST");
    test.WriteChunk(&chunk);
    EXPECT_EQ(chunk.GetString(223000), "Well done");
    CCmsExportTest again;
    again.ReadChunk(chunk);
    EXPECT_EQ(again.m_certificates.size(), 2u);
    EXPECT_EQ(again.m_smartJumps.size(), 1u);
    EXPECT_TRUE(again.m_certificates[0].pageGuid == certificate.pageGuid);
    CExportStringOutput out;
    again.WriteCvTest(out, 0);
    ASSERT_TRUE(ParsesAsXml(out.Text()));
    EXPECT_NE(out.Text().find("<minScore>50.000000</minScore>"), std::string::npos);
    EXPECT_EQ(out.Text().find("A.NAV"), std::string::npos);
    EXPECT_NE(out.Text().find("B.NAV"), std::string::npos);

    // Each list's variables are 1,000 wide: a damaged count reads no further, so that writing
    // back never stores a row over the next list's variables.
    chunk.SetInt(210013, 0x7FFFFFFF);
    chunk.SetInt(210003, 0x7FFFFFFF);
    chunk.SetInt(210014, 0x7FFFFFFF);
    CCmsExportTest huge;
    huge.ReadChunk(chunk);
    EXPECT_EQ(huge.m_sources.size(), 1000u);
    EXPECT_EQ(huge.m_certificates.size(), 1000u);
    EXPECT_EQ(huge.m_smartJumps.size(), 1000u);
    CDataChunk back;
    back.SetName("TEST");
    huge.WriteChunk(&back);
    CCmsExportTest hugeAgain;
    hugeAgain.ReadChunk(back);
    // The damaged counts leave 1,000 rows in each list, most of them with no data behind them. Row
    // 1,000 of a list at 211000 would already be variable 212000. The real values in rows 0 and 1
    // of the second reading show that no list was written over another.
    ASSERT_EQ(hugeAgain.m_sources.size(), 1000u);
    EXPECT_EQ(hugeAgain.m_sources[1].bookFileName, "B.NAV");
    EXPECT_EQ(hugeAgain.m_certificates[1].bookID, certificate.bookID);
    EXPECT_TRUE(hugeAgain.m_certificates[0].pageGuid == certificate.pageGuid);
}

// ---------------------------------------------------------------------------------------------
// Whole courses on disk

namespace {

// A course of 10 pages in two books, two tests (and a file that only looks like one), four
// media files and a document.
struct DiskCourse {
    // The folder holds the course file, so a DiskCourse must live for as long as a test works with
    // its path. Tests also put their archives here and count the folder's files to find leftovers.
    TemporaryFolder folder;
    std::string path;

    // Builds the course file from the settings, the book list, two books with their pages, the
    // media and the tests. Failures are recorded with EXPECT_TRUE because the ASSERT macros return
    // from the function, which a constructor does not allow.
    explicit DiskCourse(const std::string& name = "Safety.aqc", bool damagedPage = false)
    {
        path = folder / name;
        CPmtFile container;
        EXPECT_TRUE(MakeContainer(container, path, 64, 320, 512));
        CDataChunk settings;
        settings.SetName("CRS_CFG");
        // Text with markup and a two-byte é, to put the escaping to work. It is not what the
        // package uses as its description: that comes from the file name, "Safety".
        settings.SetString(20025, "Safety <first> & \xC3\xA9");
        // A password for the cv test to look for: the element must come out empty and the text
        // must not occur anywhere in the document.
        settings.SetString(20023, "secret-password");
        settings.SetInt(20039, 2);
        settings.SetString(21000, "keywords");
        // This text would end a CDATA section early if it were written as it stands, so each parse
        // of a document holding it also checks that the writer splits or escapes it.
        settings.SetString(21001, "]]>");
        EXPECT_TRUE(AddInternalFile(container, "CourseSettings.cfg", Image(settings)));
        CDataChunk list;
        list.SetName("NAVLST");
        // The count covers slots and not books. Slot 1 is left empty, so the count must be 3 for
        // MORE.NAV in slot 2 to be reached; the gap is passed over and two books are read.
        list.SetInt(241000, 3);
        list.SetString(242000, "MAIN.NAV");
        list.SetString(242002, "MORE.NAV");
        EXPECT_TRUE(AddInternalFile(container, "NAV.LST", Image(list)));
        AddBook(container, 1, "MAIN.NAV", "Main", {1, 0, 0, 1, 0, 0}, damagedPage);
        AddBook(container, 2, "MORE.NAV", "More", {1, 0, 0, 0}, false);
        for (const char* media : {"logo.gif", "intro.wav", "map.bmp", "tune.mid", "manual.pdf"})
            EXPECT_TRUE(AddInternalFile(container, media, {1, 2, 3}));
        for (const char* testFile : {"FINAL.TST", "QUIZ.TST"}) {
            CDataChunk test;
            test.SetName("TEST");
            test.SetString(210001, testFile);
            test.SetInt(210013, 1);
            test.SetInt(211000, 1);
            test.SetString(213000, "Main");
            EXPECT_TRUE(AddInternalFile(container, testFile, Image(test)));
        }
        // The name differs from FINAL.TST only in its letter case and the content is a single zero
        // byte. The reading test expects two tests all the same, and no failure.
        EXPECT_TRUE(AddInternalFile(container, "Final.tst", {0}));
        container.Close();
    }

    // Stores the book and then one page file for each entry. The page's file name is worked out by
    // reading the entry back from the book chunk, so the file is stored under the name the export
    // will look for.
    void AddBook(CPmtFile& container, int id, const std::string& file, const std::string& name,
                 const std::vector<int>& marks, bool damagedPage)
    {
        CDataChunk book = BookChunk(id, name, marks);
        EXPECT_TRUE(AddInternalFile(container, file, Image(book)));
        const char* media[] = {"logo.gif", "intro.wav", "map.bmp", "tune.mid"};
        for (size_t n = 0; n < marks.size(); ++n) {
            CCmsExportPage page;
            page.ReadPageEntry(book, static_cast<int>(n));
            std::vector<CDataChunk> chunks{TextChunk(10, 10, "Page text <script>"),
                                           Choice("MC", 0, 10, 100)};
            CDataChunk image = Box("IMAGE", 200, 10);
            // The pages take the four media files in turn, so the six pages of the first book use
            // the first two files twice. A file used again is counted once: ten pages still give
            // four media files.
            image.SetString(25, media[n % 4]);
            chunks.push_back(image);
            // Page 1 of each book gets a button that opens the same document. Two buttons with one
            // target must give one document in the count of items.
            if (n == 1) {
                CDataChunk button = Box("FCNBT", 400, 400);
                SetAction(button, 12, "manual.pdf", "", 0xA00);
                chunks.push_back(button);
            }
            auto bytes = Join(chunks);
            // Half the bytes are cut off the page that is entry 2, so its data breaks off in the
            // middle. The entry keeps its name, "Main page 2", and that is what the error message
            // must show.
            if (damagedPage && n == 2) bytes.resize(bytes.size() / 2);
            EXPECT_TRUE(AddInternalFile(container, page.m_strPageFileName, bytes));
        }
    }
};

// Counts the steps and asks for a cancel once cancelAt of them are done. With 1, the first
// question after the first step is answered yes; with -1 the export is never cancelled.
struct Progress : IExportProgress {
    int steps = 0;
    int cancelAt = -1;
    bool IsCancelled() const override { return cancelAt >= 0 && steps >= cancelAt; }
    void Step() override { ++steps; }
};

// Lists the names in the order in which the archive holds them, which the package test relies on,
// and on request reads each entry's bytes. An archive that cannot be opened gives an empty list,
// the same as one without entries.
std::vector<std::string> ZipEntries(const std::string& path, std::map<std::string, std::string>* contents = nullptr)
{
    std::vector<std::string> names;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return names;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[1024] = {};
        unz_file_info64 info{};
        // One byte less than the buffer is offered, because the library does not end a name with a
        // zero when it fills the whole space. The last byte stays zero from the initialisation and
        // ends the string.
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
        names.push_back(name);
        if (contents && unzOpenCurrentFile(zip) == UNZ_OK) {
            std::string bytes(static_cast<size_t>(info.uncompressed_size), '\0');
            if (!bytes.empty()) unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
            unzCloseCurrentFile(zip);
            (*contents)[name] = bytes;
        }
    }
    unzClose(zip);
    return names;
}

// Checks that the text is one well-formed document. The parser runs without its recovery option,
// so a broken document gives null. Network access is off, and its error output is silenced so that
// a failure shows only as the test's own message.
bool ParsesAsDocument(const std::string& text)
{
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "x.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return false;
    xmlFreeDoc(doc);
    return true;
}

}  // namespace

TEST_F(ExportCourseTest, CourseReadingCountsEveryProgressStep)
{
    DiskCourse course;
    CPmtFile container;
    ASSERT_TRUE(container.Open(course.path, FALSE) && container.LoadTables());
    CCmsExportContext context;
    // A load without a container fails before the context takes anything in: the same context then
    // loads the course. After one successful load a second is refused, as the last check shows, so
    // a context serves for one course.
    EXPECT_EQ(context.LoadFromCourseFile(nullptr), kExportNoContainer);
    ASSERT_EQ(context.LoadFromCourseFile(&container), kExportOk);
    EXPECT_EQ(context.m_books.size(), 2u);
    EXPECT_EQ(context.m_tests.size(), 2u);
    // The media and document maps are global and are filled while the pages are read. That is why
    // tests that load a course more than once empty them with ResetExportFileMaps in between;
    // otherwise files of the previous round would still be listed.
    EXPECT_EQ(g_mapMediaFiles.GetCount(), 4u);
    EXPECT_EQ(g_mapDocumentFiles.GetCount(), 1u);
    // 10 pages, 2 tests, 4 media files, 1 document.
    EXPECT_EQ(context.m_nItemCount, 17);
    EXPECT_EQ(context.m_htmlMetaTags, (std::vector<std::string>{"keywords", "]]>"}));
    EXPECT_EQ(context.LoadFromCourseFile(&container), kExportAlreadyLoaded);
    container.Close();
}

TEST_F(ExportCourseTest, ContentXmlFrameFollowsTheMappingType)
{
    DiskCourse course;
    // With mapping 1 the books together take one place in the sequence, so the first assessment
    // follows as number 2. With mapping 0 each book is a course of its own with its title; the two
    // books take places 1 and 2, and the first assessment becomes number 3.
    for (int mapping : {1, 0}) {
        ResetExportFileMaps();
        CPmtFile container;
        ASSERT_TRUE(container.Open(course.path, FALSE) && container.LoadTables());
        CCmsExportContext context;
        ASSERT_EQ(context.LoadFromCourseFile(&container), kExportOk);
        CExportStringOutput out;
        std::string curriculum;
        ASSERT_EQ(context.WriteContentXml(out, curriculum, mapping), kExportOk);
        const std::string& xml = out.Text();
        ASSERT_TRUE(ParsesAsDocument(xml)) << mapping;
        // Only the part of the id after its first 20 characters is compared. It must be the same
        // in both rounds, although the export numbers are not reset between them.
        EXPECT_EQ(curriculum.substr(20), "010500000001");
        EXPECT_EQ(ParsedText(xml, "cur_desc"), "Safety");
        // The document has to end with the closing tag itself, which is 9 characters long, with no
        // line break after it.
        EXPECT_EQ(xml.substr(xml.size() - 9), "</export>");
        if (mapping == 1) {
            EXPECT_NE(xml.find("\t\t\t\t<course_sequence><![CDATA[1]]>"), std::string::npos);
            EXPECT_NE(xml.find("<assessment>\r\n\t\t\t\t<cur_id>"), std::string::npos);
            EXPECT_NE(xml.find("<course_sequence><![CDATA[2]]></course_sequence>\r\n\t\t\t\t<display><![CDATA[1]]></display>\r\n\t\t\t\t<assessment_id>"), std::string::npos);
        } else {
            EXPECT_NE(xml.find("<course_title><![CDATA[Main]]>"), std::string::npos);
            EXPECT_NE(xml.find("<course_sequence><![CDATA[3]]></course_sequence>\r\n\t\t\t\t<display><![CDATA[1]]></display>\r\n\t\t\t\t<assessment_id>"), std::string::npos);
        }
        container.Close();
    }
}

TEST_F(ExportCourseTest, PackageHoldsItsEntriesInOrderAndEveryXmlParses)
{
    DiskCourse course;
    CPmtFile container;
    ASSERT_TRUE(container.Open(course.path, FALSE) && container.LoadTables());
    const std::string archive = PackageArchivePath(course.folder.Path(), course.path);
    EXPECT_EQ(archive, course.folder / "Safety.zip");
    std::vector<std::string> messages;
    PackageExportOptions options;
    options.report = [&](const std::string& m) { messages.push_back(m); };
    Progress progress;
    options.progress = &progress;
    ASSERT_EQ(ExportContentPackage(&container, archive, options), kExportOk);
    EXPECT_TRUE(messages.empty());
    EXPECT_GE(progress.steps, 17);
    std::map<std::string, std::string> contents;
    const auto names = ZipEntries(archive, &contents);
    // Nine entries: content.xml, four places for the four media files, media.xml, the container
    // element of the one document, externalcontent.xml and the manifest. The positions checked
    // below follow from this order, so another media file in the test course would shift them.
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names.front(), "content.xml");
    EXPECT_EQ(names[5], "media.xml");
    EXPECT_EQ(names[6].substr(0, 3), "ce{");
    EXPECT_EQ(names[7], "externalcontent.xml");
    // The manifest comes last, after the entries it lists, and it does not list itself.
    EXPECT_EQ(contents["manifest.mf"].find("manifest.mf"), std::string::npos);
    EXPECT_EQ(names.back(), "manifest.mf");
    for (const std::string& name : names) {
        EXPECT_TRUE(IsPlainEntryName(name)) << name;
        if (name.find(".xml") != std::string::npos || name == "manifest.mf") {
            EXPECT_TRUE(ParsesAsDocument(contents[name])) << name;
        }
    }
    EXPECT_NE(contents["externalcontent.xml"].find("<command><![CDATA[\\manual.PDF]]>"), std::string::npos);
    EXPECT_NE(contents["media.xml"].find("logo.gif"), std::string::npos);
    EXPECT_EQ(std::count(names.begin(), names.end(), "content.xml"), 1);
    // No temporary file is left beside the archive.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(course.folder.Path())) ++files;
    // The two files are the course and the finished archive.
    EXPECT_EQ(files, 2u);
    container.Close();
}

// A simulation the course launches goes into the package as one container whose elements are
// the files of its archive, each under its own path; an archive naming a file outside its own
// folder would carry that path to whoever unpacks the package, and is refused.
TEST_F(ExportCourseTest, SimulationArchiveBecomesOneContainerOfItsFiles)
{
    // The names cover both separators, since a name with backslashes leads out of the folder just
    // as one with slashes does once it is unpacked on Windows. The last one starts inside a proper
    // subfolder and climbs out only with its second "..", so looking at the start of the name is
    // not enough.
    const struct {
        std::vector<std::string> entries;
        const char* refused;  // null: the export succeeds
    } cases[] = {
        {{"index.htm", "img/a.gif", "img\\b.gif"}, nullptr},
        {{"index.htm", "../../evil.htm"}, "../../evil.htm"},
        {{"/etc/evil.htm"}, "/etc/evil.htm"},
        {{"C:\\evil.htm"}, "C:\\evil.htm"},
        {{"img\\..\\..\\evil.htm"}, "img\\..\\..\\evil.htm"},
    };
    for (const auto& c : cases) {
        ResetExportFileMaps();
        TemporaryFolder folder;
        {
            // The archive is built in a scope of its own and committed there, because its finished
            // bytes are read from the disk below. Each entry contains its own name as its content,
            // which later shows which file ended up in which element.
            CExportZip simulation;
            ASSERT_TRUE(simulation.Create(folder / "sim.zip"));
            for (const std::string& entry : c.entries)
                ASSERT_EQ(simulation.AddBytes(entry, entry.data(), entry.size()), "");
            ASSERT_TRUE(simulation.Commit());
        }
        const std::string path = folder / "Sim.aqc";
        {
            CPmtFile container;
            ASSERT_TRUE(MakeContainer(container, path, 64, 320, 512));
            CDataChunk settings;
            settings.SetName("CRS_CFG");
            ASSERT_TRUE(AddInternalFile(container, "CourseSettings.cfg", Image(settings)));
            CDataChunk list;
            list.SetName("NAVLST");
            list.SetInt(241000, 1);
            list.SetString(242000, "MAIN.NAV");
            ASSERT_TRUE(AddInternalFile(container, "NAV.LST", Image(list)));
            const CDataChunk book = BookChunk(1, "Main", {1});
            ASSERT_TRUE(AddInternalFile(container, "MAIN.NAV", Image(book)));
            CDataChunk button = Box("FCNBT", 10, 10);
            // Here the button's action is 29 with an archive as its target, where the document
            // button of the other course uses 12. The target must be stored in the container under
            // the same name, "SIM.ZIP", although the file on disk is spelled in lower case.
            SetAction(button, 29, "SIM.ZIP", "", 0xA00);
            CCmsExportPage page;
            page.ReadPageEntry(book, 0);
            ASSERT_TRUE(AddInternalFile(container, page.m_strPageFileName, Join({button})));
            ASSERT_TRUE(AddInternalFile(container, "SIM.ZIP", ReadWholeFile(folder / "sim.zip")));
            container.Close();
        }
        CPmtFile container;
        ASSERT_TRUE(container.Open(path, FALSE) && container.LoadTables());
        std::vector<std::string> messages;
        PackageExportOptions options;
        options.report = [&](const std::string& m) { messages.push_back(m); };
        const std::string archive = folder / "Sim.zip";
        const int status = ExportContentPackage(&container, archive, options);
        container.Close();
        // One bad name refuses the whole export and not just that file. No archive is left, and
        // the message repeats the name as the simulation has it, so that the user can find it.
        if (c.refused) {
            EXPECT_EQ(status, kExportCannotOpen) << c.refused;
            EXPECT_FALSE(std::filesystem::exists(archive)) << c.refused;
            EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
                return m.find(c.refused) != std::string::npos;
            })) << c.refused;
            continue;
        }
        ASSERT_EQ(status, kExportOk) << (messages.empty() ? "" : messages.front());
        std::map<std::string, std::string> contents;
        const auto names = ZipEntries(archive, &contents);
        const std::string xml = contents["externalcontent.xml"];
        ASSERT_TRUE(ParsesAsDocument(xml));
        const std::string id = ParsedText(xml, "container_id");
        for (size_t n = 0; n < c.entries.size(); ++n) {
            // Elements are numbered from 1 in the order of the simulation's entries, so index.htm
            // is {1} and the entry with the backslash is {3}. Each must hold the right bytes and
            // be listed in the manifest.
            const std::string entry = "ce{" + id + "}{" + std::to_string(n + 1) + "}.bin";
            EXPECT_EQ(contents[entry], c.entries[n]) << entry;
            EXPECT_NE(contents["manifest.mf"].find(entry), std::string::npos) << entry;
        }
        // Both spellings of the subfolder end up as the path \img, and "img\b.gif" is split into
        // that path and the element name b.gif.
        EXPECT_NE(xml.find("<path><![CDATA[\\img]]></path>"), std::string::npos) << xml;
        EXPECT_NE(xml.find("<element_name><![CDATA[b.gif]]></element_name>"), std::string::npos);
        EXPECT_NE(xml.find("<element_number><![CDATA[3]]></element_number>"), std::string::npos);
    }
}

TEST_F(ExportCourseTest, CancelOrWriteFailureLeavesNoArchiveAndAnOlderOneIntact)
{
    DiskCourse course;
    const std::string archive = course.folder / "OUT.zip";
    // Ten pages and two tests make 12 steps, so a cancel at 13 falls on the first media file. With
    // four media files and one document the items come to 17, so 18 is reached only in the work
    // that follows them.
    struct Case {
        int cancelAt;
        int failAfterEntries;
        int status;
    };
    // Cancel during content.xml (first steps are its pages), during media, during containers;
    // then an archive write that fails on its first and on its third entry.
    for (const Case& c : {Case{1, -1, kExportCancelled}, Case{13, -1, kExportCancelled},
                          Case{18, -1, kExportCancelled}, Case{-1, 0, kExportWriteFailed},
                          Case{-1, 2, kExportWriteFailed}}) {
        ResetExportFileMaps();
        // The older archive is written afresh in every round, so each case proves for itself that
        // a failed export leaves the file under the final name untouched.
        std::ofstream(archive) << "older";
        CPmtFile container;
        ASSERT_TRUE(container.Open(course.path, FALSE) && container.LoadTables());
        std::vector<std::string> messages;
        PackageExportOptions options;
        options.report = [&](const std::string& m) { messages.push_back(m); };
        Progress progress;
        progress.cancelAt = c.cancelAt;
        options.progress = &progress;
        // The switch belongs to the class and not to one archive: the given number of entries
        // succeeds and the next one fails. It must be set back to -1 right after the export, or
        // archives written by later tests would fail too.
        CExportZip::FailAfterEntries(c.failAfterEntries);
        EXPECT_EQ(ExportContentPackage(&container, archive, options), c.status) << c.cancelAt;
        CExportZip::FailAfterEntries(-1);
        std::ifstream in(archive);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "older");
        // A cancel is the user's own wish and brings no message, while a failed write must bring
        // one.
        EXPECT_EQ(messages.empty(), c.status == kExportCancelled);
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(course.folder.Path())) ++files;
        EXPECT_EQ(files, 2u);
        container.Close();
    }
}

TEST_F(ExportCourseTest, DamagedPageEndsTheReadingNamingThePage)
{
    // The course is sound except for one page cut in half. The message must name that page by its
    // title, which an author can look up, and the export stops without leaving an archive.
    DiskCourse course("Damaged.aqc", true);
    CPmtFile container;
    ASSERT_TRUE(container.Open(course.path, FALSE) && container.LoadTables());
    std::vector<std::string> messages;
    PackageExportOptions options;
    options.report = [&](const std::string& m) { messages.push_back(m); };
    const std::string archive = course.folder / "Damaged.zip";
    EXPECT_NE(ExportContentPackage(&container, archive, options), kExportOk);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().find("Main page 2"), std::string::npos) << messages.front();
    EXPECT_FALSE(std::filesystem::exists(archive));
    container.Close();
}

TEST_F(ExportCourseTest, MissingTemporaryFolderIsReported)
{
    DiskCourse course;
    CPmtFile container;
    ASSERT_TRUE(container.Open(course.path, FALSE) && container.LoadTables());
    // The course is opened before the variable is changed, so only the export itself meets the
    // missing folder. The guard object puts the old value back when the test ends, also when it
    // ends early.
    corvanta::testing::ScopedEnvironment temporary("TMPDIR", course.folder / "missing");
    std::vector<std::string> messages;
    PackageExportOptions options;
    options.report = [&](const std::string& m) { messages.push_back(m); };
    const std::string archive = course.folder / "Course.zip";
    EXPECT_EQ(ExportContentPackage(&container, archive, options), kExportWriteFailed);
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to create a temporary folder for the export."});
    EXPECT_FALSE(std::filesystem::exists(archive));
    container.Close();
}

TEST_F(ExportCourseTest, CourseWrittenBackReadsAsTheSameCvDocument)
{
    DiskCourse course;
    TemporaryFolder media;
    for (const char* name : {"logo.gif", "intro.wav", "map.bmp", "tune.mid", "manual.pdf"})
        media.Write(name, "abc");
    std::string first, second;
    const std::string copy = course.folder / "Copy.aqc";
    {
        CPmtFile container;
        ASSERT_TRUE(container.Open(course.path, FALSE) && container.LoadTables());
        CCmsExportContext context;
        ASSERT_EQ(context.LoadFromCourseFile(&container), kExportOk);
        CExportStringOutput cv;
        ASSERT_EQ(context.WriteCvXml(cv), kExportOk);
        first = cv.Text();
        // Saving onto the file the course was loaded from is refused. That file is still open and
        // remains the source of the pages for the save that follows.
        EXPECT_EQ(context.SaveAsCourseFile(course.path, media.Path()), kExportWriteFailed);
        // Compression is switched on only after the cv text was taken. The first text therefore
        // says 0 and the copy's says 1, the one difference allowed for at the end.
        context.m_bUsePageCompression = 1;
        ASSERT_EQ(context.SaveAsCourseFile(copy, media.Path()), kExportOk);
        context.m_bUsePageCompression = 0;
        container.Close();
    }
    ASSERT_TRUE(ParsesAsDocument(first));
    // The text boxes' texts are in the document, converted by the export's editor.
    EXPECT_NE(first.find("Page text"), std::string::npos);
    EXPECT_NE(first.find("<ftpPassword><![CDATA[]]></ftpPassword>"), std::string::npos);
    EXPECT_EQ(first.find("secret-password"), std::string::npos);
    // The ids in the cv text come from running numbers, and the lists of files from global maps.
    // Both must start afresh before the second reading, or the two texts would differ even for
    // equal courses.
    ResetExportFileMaps();
    ResetExportNumbers();
    {
        CPmtFile container;
        ASSERT_TRUE(container.Open(copy, FALSE) && container.LoadTables());
        // This is the file of the first book's first page: book id 1, then 0x100 and 1 from its
        // entry. In the copy written with compression, its stored bytes begin with an exclamation
        // mark.
        const auto page = ReadInternalFile(container, ExportPageFileName(1, CGuid().SetParts(0x100, 1, 0, 0)));
        ASSERT_FALSE(page.empty());
        EXPECT_EQ(page[0], '!');
        CCmsExportContext context;
        ASSERT_EQ(context.LoadFromCourseFile(&container), kExportOk);
        CExportStringOutput cv;
        context.WriteCvXml(cv);
        second = cv.Text();
        // The course itself holds the bytes 1, 2, 3 under this name, so finding "abc" proves that
        // the copy took the file from the media folder.
        EXPECT_EQ(ReadInternalFile(container, "logo.gif"), BytesOf("abc"));
        container.Close();
    }
    // The only difference: the written course keeps its compression setting.
    const std::string compressed = "<usePageCompression>1</usePageCompression>";
    const auto at = second.find(compressed);
    ASSERT_NE(at, std::string::npos);
    second.replace(at, compressed.size(), "<usePageCompression>0</usePageCompression>");
    EXPECT_EQ(first, second);
}

// Whatever a media file is called, a course written back takes it from the media folder when
// the folder holds a file of that name (only a name that would lead out of the folder is not
// looked for, and only a regular file is read: a device or a pipe of the name would give no
// bytes or hold the writer waiting for them), and without a folder from the course itself,
// whatever the name.
TEST_F(ExportCourseTest, CourseWrittenBackKeepsEveryMediaName)
{
    const struct {
        const char* name;
        bool inFolder;
    } cases[] = {
        {"plain.gif", true},       {"pictures\\map.bmp", true}, {"logo..gif", true},
        {"a]]>b.gif", true},       {"..\\up.gif", true},        {"../evil.gif", false},
        {"sub/inner.gif", false},  {"..", false},             {"device.wav", false},
    };
    TemporaryFolder folder;
    const std::string path = folder / "Names.aqc";
    {
        CPmtFile container;
        ASSERT_TRUE(MakeContainer(container, path, 64, 320, 512));
        CDataChunk settings;
        settings.SetName("CRS_CFG");
        ASSERT_TRUE(AddInternalFile(container, "CourseSettings.cfg", Image(settings)));
        CDataChunk list;
        list.SetName("NAVLST");
        list.SetInt(241000, 1);
        list.SetString(242000, "MAIN.NAV");
        ASSERT_TRUE(AddInternalFile(container, "NAV.LST", Image(list)));
        const CDataChunk book = BookChunk(1, "Main", {1});
        ASSERT_TRUE(AddInternalFile(container, "MAIN.NAV", Image(book)));
        std::vector<CDataChunk> images;
        int top = 0;
        for (const auto& c : cases) {
            CDataChunk image = Box("IMAGE", 10, top += 20);
            image.SetString(25, c.name);
            images.push_back(image);
            // The bytes stored in the course begin with "course" and those in the folder with
            // "folder", so the copy's content tells which source was used for each name.
            ASSERT_TRUE(AddInternalFile(container, c.name, BytesOf(std::string("course ") + c.name)));
        }
        CCmsExportPage page;
        page.ReadPageEntry(book, 0);
        ASSERT_TRUE(AddInternalFile(container, page.m_strPageFileName, Join(images)));
        container.Close();
    }
    // The media folder lies inside another, which holds what a name leading out would reach.
    TemporaryFolder outer;
    const std::string media = outer.MakeFolder("media");
    outer.Write("evil.gif", "outside");
    for (const auto& c : cases)
        if (c.inFolder) std::ofstream(media + "/" + c.name, std::ios::binary) << "folder " << c.name;
    // A link to a device stands under a name the course asks for. It exists and could be opened,
    // but it is no regular file, so it must be reported like a missing one.
    std::filesystem::create_symlink("/dev/null", media + "/device.wav");
    for (const bool fromFolder : {true, false}) {
        ResetExportFileMaps();
        const std::string copy = folder / "Copy.aqc";
        std::vector<std::string> messages;
        {
            CPmtFile container;
            ASSERT_TRUE(container.Open(path, FALSE) && container.LoadTables());
            CCmsExportContext context;
            context.m_report = [&](const std::string& m) { messages.push_back(m); };
            ASSERT_EQ(context.LoadFromCourseFile(&container), kExportOk);
            // The save succeeds even though some media files cannot be found: they are reported
            // one by one and do not fail the course. An empty folder name stands for "no folder",
            // and then the bytes come from the open course.
            EXPECT_EQ(context.SaveAsCourseFile(copy, fromFolder ? media : std::string()), kExportOk);
            container.Close();
        }
        CPmtFile container;
        ASSERT_TRUE(container.Open(copy, FALSE) && container.LoadTables());
        for (const auto& c : cases) {
            // A name not found in the given folder is not filled in from the course: nothing can
            // be read for it from the copy. For "../evil.gif" this also proves that the file
            // "outside" was not reached.
            const std::string expected = !fromFolder ? std::string("course ") + c.name
                                         : c.inFolder ? std::string("folder ") + c.name
                                                      : std::string();
            EXPECT_EQ(ReadInternalFile(container, c.name), BytesOf(expected)) << c.name << fromFolder;
        }
        container.Close();
        if (!fromFolder) {
            EXPECT_TRUE(messages.empty()) << messages.front();
            continue;
        }
        // Checked in both directions: each file that could not be taken is reported, and none that
        // was found is. The line breaks in the search keep ".." from matching inside another name.
        for (const auto& c : cases) {
            const bool reported = std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
                // The name, or the path in the folder it was looked for at.
                return m.find(std::string("\n") + c.name + "\n") != std::string::npos ||
                       m.find("/" + std::string(c.name) + "\n") != std::string::npos;
            });
            EXPECT_EQ(reported, !c.inFolder) << c.name;
        }
    }
}

namespace {

// A small course whose book list and books claim far more than they hold: the book list names
// the given books (a name may come again), each book claims the given number of pages, and
// with a page file all its entries name that one page.
std::string HostileCourse(const TemporaryFolder& folder, const std::vector<std::string>& listed,
                          int pagesPerBook, size_t pageTextBytes)
{
    const std::string path = folder / "Hostile.aqc";
    CPmtFile container;
    EXPECT_TRUE(MakeContainer(container, path, 64, 2048, 4096));
    CDataChunk settings;
    settings.SetName("CRS_CFG");
    EXPECT_TRUE(AddInternalFile(container, "CourseSettings.cfg", Image(settings)));
    CDataChunk list;
    list.SetName("NAVLST");
    list.SetInt(241000, static_cast<int>(listed.size()));
    for (size_t i = 0; i < listed.size(); ++i) list.SetString(242000 + static_cast<int>(i), listed[i]);
    EXPECT_TRUE(AddInternalFile(container, "NAV.LST", Image(list)));
    // One chunk serves all the listed books. It claims its pages through the count alone; unless a
    // page text is asked for, the entries have no rows and no page file exists, so a small file
    // can claim any number of pages.
    CDataChunk book;
    book.SetName("NAV_CHK");
    book.SetInt(50001, pagesPerBook);
    book.SetInt(50003, 1);
    if (pageTextBytes > 0) {
        for (int i = 0; i < pagesPerBook; ++i) {
            book.SetInt(60000 + i, 1);
            // The same numbers in each entry give the same file name, so one stored page is read
            // again for each of the entries.
            book.SetInt(120000 + i, 0x777);
            book.SetInt(110000 + i, 1);
        }
        CCmsExportPage page;
        page.ReadPageEntry(book, 0);
        EXPECT_TRUE(AddInternalFile(container, page.m_strPageFileName,
                                    Join({TextChunk(10, 10, std::string(pageTextBytes, 'x'))})));
    }
    // A name that is listed again is stored only once. The repetition must exist in the book list
    // and not in the container.
    std::vector<std::string> written;
    for (const std::string& name : listed)
        if (std::find(written.begin(), written.end(), name) == written.end()) {
            written.push_back(name);
            EXPECT_TRUE(AddInternalFile(container, name, Image(book)));
        }
    container.Close();
    return path;
}

}  // namespace

// However much a course's lists claim, the export model stays within its bounds: it reads a
// book named again once, holds at most 65,536 pages and reads at most its byte budget, and a
// course beyond them is refused with its message and no archive.
TEST_F(ExportCourseTest, HostileCourseIsExportedOrRefusedWithinBounds)
{
    struct Case {
        const char* what;
        std::vector<std::string> books;
        int pages;
        size_t pageText;
        const char* message;  // null: the export succeeds
    };
    // Read anew for each naming, this book would give 4,096 times 10,000 pages, far past the page
    // limit. Because it is read once, only 10,000 pages arise and the failure expected is that of
    // the missing page file.
    const std::vector<std::string> oneBookAgain(4096, "BIG.NAV");
    std::vector<std::string> eightBooks;
    // Eight different books cannot be folded into one: 8 times 10,000 is 80,000 pages, above the
    // 65,536 allowed, so here the page limit must refuse the course. In the case after it, 10,000
    // readings of 40,000 bytes make 400 MB against a budget of 192 MB, while 100 bytes each come
    // to 1 MB and pass.
    for (int b = 0; b < 8; ++b) eightBooks.push_back("B" + std::to_string(b) + ".NAV");
    const Case cases[] = {
        {"one book named 4,096 times, of 10,000 missing pages", oneBookAgain, 10000, 0, "Unable to read the page"},
        {"eight books of 10,000 missing pages", eightBooks, 10000, 0, "more than 65536 pages"},
        {"10,000 entries naming one page of 40 kB", {"BIG.NAV"}, 10000, 40000, "more than 192 MB"},
        {"10,000 entries naming one small page", {"BIG.NAV"}, 10000, 100, nullptr},
    };
    for (const Case& c : cases) {
        ResetExportFileMaps();
        TemporaryFolder folder;
        const std::string course = HostileCourse(folder, c.books, c.pages, c.pageText);
        const std::string archive = folder / "Hostile.zip";
        CPmtFile container;
        ASSERT_TRUE(container.Open(course, FALSE) && container.LoadTables()) << c.what;
        std::vector<std::string> messages;
        PackageExportOptions options;
        options.report = [&](const std::string& m) { messages.push_back(m); };
        // The result of this first call is dropped; it sets the mark from which the second call
        // measures, so that building the course file does not count towards the 500 MB allowed for
        // the export.
        PeakGrowth();
        const int status = ExportContentPackage(&container, archive, options);
        EXPECT_LT(PeakGrowth(), size_t{500} << 20) << c.what;
        container.Close();
        if (!c.message) {
            EXPECT_EQ(status, kExportOk) << c.what;
            EXPECT_TRUE(std::filesystem::exists(archive)) << c.what;
            continue;
        }
        EXPECT_NE(status, kExportOk) << c.what;
        EXPECT_FALSE(std::filesystem::exists(archive)) << c.what;
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                                [&](const std::string& m) { return m.find(c.message) != std::string::npos; }))
            << c.what << ": " << (messages.empty() ? std::string() : messages.front());
    }
}

// A test is written with every question of each book it names, once per naming: a damaged test
// that names one book a thousand times would write a content.xml a thousand times the course's
// size. Past the package's bound the course is refused with its message and no archive.
TEST_F(ExportCourseTest, ContentXmlPastItsBoundRefusesTheCourse)
{
    constexpr int kPages = 20;
    // The book has 20 entries that share one page with one question. Named once, it gives 20
    // questions in the test; named 1,000 times, 20,000. The course is otherwise the same, so only
    // the repetition can make the difference between the two outcomes.
    for (const int namings : {1, 1000}) {
        ResetExportFileMaps();
        TemporaryFolder folder;
        const std::string path = folder / "Repeated.aqc";
        {
            CPmtFile container;
            ASSERT_TRUE(MakeContainer(container, path, 64, 2048, 4096));
            CDataChunk settings;
            settings.SetName("CRS_CFG");
            ASSERT_TRUE(AddInternalFile(container, "CourseSettings.cfg", Image(settings)));
            CDataChunk list;
            list.SetName("NAVLST");
            list.SetInt(241000, 1);
            list.SetString(242000, "MAIN.NAV");
            ASSERT_TRUE(AddInternalFile(container, "NAV.LST", Image(list)));
            // Every entry of the book names one page that holds one scored question.
            CDataChunk book;
            book.SetName("NAV_CHK");
            book.SetInt(50001, kPages);
            book.SetInt(50003, 1);
            book.SetString(50004, "Main");
            book.SetInt(100000, 1);
            for (int i = 0; i < kPages; ++i) {
                book.SetInt(60000 + i, 1);
                book.SetInt(120000 + i, 0x777);
                book.SetInt(110000 + i, 1);
            }
            CCmsExportPage page;
            page.ReadPageEntry(book, 0);
            CDataChunk question = ChoiceChunk("MC", 0, "Capital");
            question.SetInt(13030, 1);
            ASSERT_TRUE(AddInternalFile(container, page.m_strPageFileName, Join({question})));
            ASSERT_TRUE(AddInternalFile(container, "MAIN.NAV", Image(book)));
            CDataChunk test;
            test.SetName("TEST");
            test.SetString(210001, "Final");
            test.SetInt(210013, namings);
            for (int i = 0; i < namings; ++i) {
                test.SetInt(211000 + i, 1);
                test.SetString(213000 + i, "Main");
            }
            ASSERT_TRUE(AddInternalFile(container, "FINAL.TST", Image(test)));
            container.Close();
        }
        CPmtFile container;
        ASSERT_TRUE(container.Open(path, FALSE) && container.LoadTables());
        std::vector<std::string> messages;
        PackageExportOptions options;
        options.report = [&](const std::string& m) { messages.push_back(m); };
        // The bound is lowered to 1 MB so that the test stays small and quick. The message gives
        // the bound as set here, so the expected text below depends on this value.
        options.maxXmlBytes = size_t{1} << 20;
        const std::string archive = folder / "Repeated.zip";
        const int status = ExportContentPackage(&container, archive, options);
        container.Close();
        if (namings == 1) {
            EXPECT_EQ(status, kExportOk);
            EXPECT_TRUE(std::filesystem::exists(archive));
            continue;
        }
        EXPECT_NE(status, kExportOk);
        EXPECT_FALSE(std::filesystem::exists(archive));
        // Exactly one message: the refusal must not be followed by a second, general one from the
        // steps that gave up after it.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0],
                  "The course is too large to export: its content.xml would be larger than 1 MB.");
    }
}

// A test's counts make its rows whether or not the chunk holds them: a test file of 160 bytes
// claims 3,000 rows. The rows count against the model's budget, so a course of many such files
// is refused like any other course past it.
TEST_F(ExportCourseTest, TestRowsCountAgainstTheModelsBudget)
{
    // Eight files with three lists each make 240 rows for a claim of 10 and 24,000 for a claim of
    // 1,000. Against the budget of 1 MB the second comes to more than the limit as soon as a row
    // counts for 44 bytes.
    for (const int claimed : {10, 1000}) {
        ResetExportFileMaps();
        TemporaryFolder folder;
        const std::string path = folder / "Tests.aqc";
        {
            CPmtFile container;
            ASSERT_TRUE(MakeContainer(container, path, 64, 2048, 4096));
            CDataChunk settings;
            settings.SetName("CRS_CFG");
            ASSERT_TRUE(AddInternalFile(container, "CourseSettings.cfg", Image(settings)));
            CDataChunk list;
            // The book list has neither a count nor names. A course without books is loaded all
            // the same, so the tests are the only thing that can use up the budget.
            list.SetName("NAVLST");
            ASSERT_TRUE(AddInternalFile(container, "NAV.LST", Image(list)));
            CDataChunk test;
            test.SetName("TEST");
            for (int id : {210013, 210003, 210014}) test.SetInt(id, claimed);
            for (int t = 0; t < 8; ++t)
                ASSERT_TRUE(AddInternalFile(container, "T" + std::to_string(t) + ".TST", Image(test)));
            container.Close();
        }
        CPmtFile container;
        ASSERT_TRUE(container.Open(path, FALSE) && container.LoadTables());
        std::vector<std::string> messages;
        CCmsExportContext context;
        context.m_report = [&](const std::string& m) { messages.push_back(m); };
        context.m_nMaxModelBytes = uint64_t{1} << 20;
        const int status = context.LoadFromCourseFile(&container);
        container.Close();
        if (claimed == 10) {
            EXPECT_EQ(status, kExportOk);
            EXPECT_EQ(context.m_tests.size(), 8u);
            continue;
        }
        // Passing the budget gives the same status as running out of memory, though no allocation
        // has failed. The message is what tells the user the real reason.
        EXPECT_EQ(status, kExportNoMemory);
        EXPECT_EQ(messages, std::vector<std::string>{
                                "The course is too large to export: its books, pages and tests "
                                "hold more than 1 MB."});
    }
}

// A choice question's counts make its answers and final actions whether or not the chunk holds
// them, and a book's entries can name one page again and again: the rows count against the
// model's budget like the page's bytes.
TEST_F(ExportCourseTest, QuestionRowsCountAgainstTheModelsBudget)
{
    constexpr int kEntries = 10, kQuestions = 20;
    // Ten entries read the one page, which has 20 questions with two counted lists each. A claim
    // of 3 makes 1,200 rows and a claim of 100 makes 40,000, while the bytes in the file stay the
    // same size, so only counting the rows can refuse the second course.
    for (const int claimed : {3, 100}) {
        ResetExportFileMaps();
        TemporaryFolder folder;
        const std::string path = folder / "Questions.aqc";
        {
            CPmtFile container;
            ASSERT_TRUE(MakeContainer(container, path, 64, 2048, 4096));
            CDataChunk settings;
            settings.SetName("CRS_CFG");
            ASSERT_TRUE(AddInternalFile(container, "CourseSettings.cfg", Image(settings)));
            CDataChunk list;
            list.SetName("NAVLST");
            list.SetInt(241000, 1);
            list.SetString(242000, "MAIN.NAV");
            ASSERT_TRUE(AddInternalFile(container, "NAV.LST", Image(list)));
            CDataChunk book;
            book.SetName("NAV_CHK");
            book.SetInt(50001, kEntries);
            book.SetInt(100000, 1);
            for (int i = 0; i < kEntries; ++i) {
                book.SetInt(60000 + i, 1);
                book.SetInt(120000 + i, 0x777);
                book.SetInt(110000 + i, 1);
            }
            CCmsExportPage page;
            page.ReadPageEntry(book, 0);
            CDataChunk question;
            // The question holds its two counts and no rows at all. The rows are made from the
            // counts, which is why their memory has to be charged separately from the bytes read.
            question.SetName("MC");
            question.SetInt(12003, claimed);
            question.SetInt(12008, claimed);
            ASSERT_TRUE(AddInternalFile(container, page.m_strPageFileName,
                                        Join(std::vector<CDataChunk>(kQuestions, question))));
            ASSERT_TRUE(AddInternalFile(container, "MAIN.NAV", Image(book)));
            container.Close();
        }
        CPmtFile container;
        ASSERT_TRUE(container.Open(path, FALSE) && container.LoadTables());
        std::vector<std::string> messages;
        CCmsExportContext context;
        context.m_report = [&](const std::string& m) { messages.push_back(m); };
        context.m_nMaxModelBytes = uint64_t{1} << 20;
        const int status = context.LoadFromCourseFile(&container);
        container.Close();
        if (claimed == 3) {
            EXPECT_EQ(status, kExportOk);
            continue;
        }
        EXPECT_EQ(status, kExportNoMemory);
        EXPECT_EQ(messages, std::vector<std::string>{
                                "The course is too large to export: its books, pages and tests "
                                "hold more than 1 MB."});
    }
}

// The course's title comes from its file's name, which the file system spells in UTF-8; in the
// package it is a course text like any other.
TEST_F(ExportCourseTest, TitleFromAUtf8FileNameIsWrittenInTheCoursesCodePage)
{
    // The literal is split before "bung" because a hexadecimal escape takes in all the digits that
    // follow it, and b is one: without the split, the escape would become \x9Cb and no longer fit
    // a character.
    DiskCourse course("Caf\xC3\xA9 \xC3\x9C" "bung.aqc");
    CPmtFile container;
    ASSERT_TRUE(container.Open(course.path, FALSE) && container.LoadTables());
    // The archive has a name of its own, so the title found in the package can only come from the
    // course file's name.
    const std::string archive = course.folder / "out.zip";
    ASSERT_EQ(ExportContentPackage(&container, archive, {}), kExportOk);
    container.Close();
    std::map<std::string, std::string> contents;
    ZipEntries(archive, &contents);
    // The two UTF-8 bytes of é become the one character 233, and those of Ü become 220. Without
    // the conversion each byte would be written as a character of its own, as happens to the test
    // name with its 195 and 169 further up.
    EXPECT_EQ(ParsedText(contents["content.xml"], "cur_desc"), "Caf&#233; &#220;bung");
    EXPECT_EQ(ParsedText(contents["media.xml"], "media_category_desc"), "Caf&#233; &#220;bung");
}

// The seeds of fuzz/exportcourse.cpp: the test course, one with a damaged page and a copy cut
// short.
TEST_F(ExportCourseTest, WritesHarnessSeeds)
{
    // This writes files for another program and checks nothing, so it is skipped unless the
    // variable names a folder to write to.
    const char* folder = std::getenv("CORVANTA_WRITE_SEEDS");
    if (!folder) GTEST_SKIP() << "CORVANTA_WRITE_SEEDS not set";
    std::filesystem::create_directories(folder);
    DiskCourse course("seed.aqc");
    DiskCourse damaged("damaged.aqc", true);
    const auto bytes = ReadWholeFile(course.path);
    WriteWholeFile(std::string(folder) + "/course", bytes);
    WriteWholeFile(std::string(folder) + "/damaged-page", ReadWholeFile(damaged.path));
    // The first third of the file keeps the start of the container and loses the rest, which gives
    // a seed that begins like a real course and breaks off.
    WriteWholeFile(std::string(folder) + "/cut-short",
                   std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 3)));
}

// The package dialog without a display: the worker runs on its own thread and ends the dialog
// through posted commands; the bar's range is the course's item count.
TEST_F(ExportCourseTest, PackageDialogEndsWithOkAfterAFinishedPackage)
{
    DiskCourse course;
    CPmtFile container;
    ASSERT_TRUE(container.Open(course.path, FALSE) && container.LoadTables());
    platform::ScopedMessageRecorder messages;
    CCmsPackageExportDlg dialog;
    // The dialog uses the caller's open container, and its worker reads from it, so the container
    // must stay open until DoModal has returned.
    dialog.m_pCourseFile = &container;
    dialog.m_strOutputFolder = course.folder.Path();
    EXPECT_EQ(dialog.ArchivePath(), course.folder / "Safety.zip");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The test course's stand-in picture is no real GIF: its size probe may say so.
    for (const std::string& text : messages.Texts())
        EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    EXPECT_GT(dialog.GetRangeUpper(), 0);
    // The bar must end exactly at its upper limit: the number of steps the export reports and the
    // count the range was made from have to agree.
    EXPECT_EQ(dialog.GetPosition(), dialog.GetRangeUpper());
    const auto names = ZipEntries(course.folder / "Safety.zip");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "manifest.mf");
    container.Close();
}

TEST_F(ExportCourseTest, PackageDialogCancelOrFailureEndsWithCancelAndLeavesNoArchive)
{
    DiskCourse course;
    const std::string archive = course.folder / "Safety.zip";
    {
        // Cancel reaches the dialog before the worker's first step.
        CPmtFile container;
        ASSERT_TRUE(container.Open(course.path, FALSE) && container.LoadTables());
        std::ofstream(archive) << "older";
        platform::ScopedMessageRecorder messages;
        CCmsPackageExportDlg dialog;
        dialog.m_pCourseFile = &container;
        dialog.m_strOutputFolder = course.folder.Path();
        // The window is created before DoModal so that there is something to post to. The command
        // then waits in the queue and is handled as soon as the dialog's message loop starts.
        ASSERT_TRUE(dialog.Create(nullptr, RECT{0, 0, 10, 10}, 0));
        dialog.PostMessage(WM_COMMAND, CCmsPackageExportDlg::kCancel);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(messages.Count(), 0u);
        std::ifstream in(archive);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "older");
        container.Close();
    }
    {
        // A write failure: its message is shown, on the dialog's thread, before the end.
        std::filesystem::remove(archive);
        CPmtFile container;
        ASSERT_TRUE(container.Open(course.path, FALSE) && container.LoadTables());
        platform::ScopedMessageRecorder messages;
        CCmsPackageExportDlg dialog;
        dialog.m_pCourseFile = &container;
        dialog.m_strOutputFolder = course.folder.Path();
        // The first entry is written and the second fails, so the failure comes while the worker
        // is already busy with the archive. The user gets one message, and the dialog ends as if
        // cancelled.
        CExportZip::FailAfterEntries(1);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        CExportZip::FailAfterEntries(-1);
        EXPECT_EQ(messages.Count(), 1u);
        EXPECT_FALSE(std::filesystem::exists(archive));
        container.Close();
    }
    {
        platform::ScopedMessageRecorder messages;
        CCmsPackageExportDlg dialog;
        // No course container: the status of a load without one.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Unable to load course: 16"});
    }
}

TEST_F(ExportCourseTest, AddDiskFileToZipFailsSilentlyForAMissingFile)
{
    TemporaryFolder folder;
    CExportZip zip;
    ASSERT_TRUE(zip.Create(folder / "a.zip"));
    std::vector<std::string> messages;
    auto report = [&](const std::string& m) { messages.push_back(m); };
    // A missing file gives 0 without a message, so a caller that needs the file must look at the
    // result. The archive remains usable: the next file is added, and the commit holds that one
    // alone.
    EXPECT_EQ(AddDiskFileToZip(folder / "missing.txt", "missing.txt", zip, report), 0);
    EXPECT_TRUE(messages.empty());
    // The stream is a temporary and is closed at the end of this statement, so the bytes are on
    // disk before the next line reads the file.
    std::ofstream(folder / "b.txt") << "bytes";
    EXPECT_EQ(AddDiskFileToZip(folder / "b.txt", "b.txt", zip, report), 1);
    ASSERT_TRUE(zip.Commit());
    EXPECT_EQ(ZipEntries(folder / "a.zip"), std::vector<std::string>{"b.txt"});
}
