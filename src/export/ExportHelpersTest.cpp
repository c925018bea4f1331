/*
 * Pins the escaping, id, path and line-output helpers to literal expected values, then does the
 * same for the file maps and the export context. The first group needs no course file; the later
 * tests build a small container on disk and reach it through g_pExportCourseFile. Running numbers
 * and the media map are process-wide state, so exact ids come out right only when the counters are
 * set first and the clock and address are fixed.
 */
#include "export/ExportContext.h"
#include "export/ExportFileMaps.h"
#include "export/ExportHelpers.h"
#include "export/ExportObject.h"
#include "export/ExportTestSupport.h"

#include "storage/ChunkFile.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

#include <gmock/gmock.h>

#include <filesystem>

#include <unistd.h>

namespace {

using namespace corvanta::testing;

using ExportHelpersTest = ExportFixture;

TEST_F(ExportHelpersTest, EscapesControlAndHighBytesOnly)
{
    // The markup rows show that escaping leaves "<", "&" and "]]>" alone, and 0x7F is the highest
    // byte copied as it is. The row with an embedded NUL passes its length, because a plain
    // literal would end at the NUL and test just "a".
    const struct {
        std::string in, out;
    } cases[] = {
        {"\xE9", "&#233;"},
        {"\t", "&#9;"},
        {std::string("\x01", 1), "&#1;"},
        {std::string("a\0b", 3), "a&#0;b"},
        {"a<b&c", "a<b&c"},
        {"]]>", "]]>"},
        {"", ""},
        {"\xFF\x7F", "&#255;\x7F"},
    };
    for (const auto& c : cases) EXPECT_EQ(XmlEscapeText(c.in), c.out) << c.in;
}

TEST_F(ExportHelpersTest, CdataAndBareValuesParseBackToTheEscapedText)
{
    // The comparison is with the escaped text, not the raw value, because a parser must hand the
    // platform its numeric references intact. For 0xE9 the CDATA form holds "&#233;" literally,
    // while the bare form holds "&amp;#233;", and both parse to "&#233;".
    const std::string hostile[] = {"]]>", "a]]>b]]>", "&", "<tag>", "\xE9", "\x01", "\t",
                                   "x]]]>y", "\"'", "]]", "]"};
    for (const std::string& value : hostile) {
        const std::string cdata = "<v>" + CdataText(value) + "</v>";
        EXPECT_EQ(ParsedText(cdata, "v"), XmlEscapeText(value)) << cdata;
        const std::string bare = "<v a=\"" + BareXmlText(value, true) + "\">" +
                                 BareXmlText(value) + "</v>";
        EXPECT_EQ(ParsedText(bare, "v"), XmlEscapeText(value)) << bare;
    }
    // The first section ends after "]]" and the second starts with ">", so neither one contains
    // the closing sequence as data.
    EXPECT_EQ(CdataText("a]]>b"), "<![CDATA[a]]]]><![CDATA[>b]]>");
    EXPECT_EQ(CdataText(""), "<![CDATA[]]>");
    EXPECT_EQ(BareXmlText("a&<>\"b"), "a&amp;&lt;&gt;\"b");
}

TEST_F(ExportHelpersTest, ObjectIdsCarryAddressTimeTypeAndNumber)
{
    const std::string id = MakeExportObjectId(8, 1);
    // The parts are address 001A2B3C4D5E, time 69414B40, "01", type 08 and number 00000001. Offset
    // 20 is therefore where the fixed "01" begins and offset 24 where the running number begins.
    EXPECT_EQ(id, "001A2B3C4D5E69414B40010800000001");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.substr(20), "010800000001");
    const std::string next = MakeExportObjectId(8, 2);
    EXPECT_EQ(id.substr(0, 24), next.substr(0, 24));
    EXPECT_EQ(next.substr(24), "00000002");
    // Type 12 prints as 0C, and the number keeps all 32 bits in its eight digits.
    EXPECT_EQ(MakeExportObjectId(12, 0xABCDEF12).substr(22), "0CABCDEF12");
}

TEST_F(ExportHelpersTest, RunningNumbersArePerTypeAndTakenThenAdvanced)
{
    // The value before the advance is returned, so a counter at 0 gives 0 first. Type 8 still
    // gives 0 after type 1 has moved on.
    EXPECT_EQ(TakeExportNumber(1), 0u);
    SetExportNumber(1, 1);
    EXPECT_EQ(TakeExportNumber(1), 1u);
    EXPECT_EQ(TakeExportNumber(1), 2u);
    EXPECT_EQ(TakeExportNumber(8), 0u);
    // Constructing an export object takes a number of type 1, so the counter is put back to 1 and
    // the two declarations below receive 1 and 2 in that order.
    SetExportNumber(1, 1);
    CCmsExportObject first;
    CCmsExportObject second;
    EXPECT_EQ(first.m_strContentId.substr(20), "010100000001");
    EXPECT_EQ(second.m_strContentId.substr(24), "00000002");
}

TEST_F(ExportHelpersTest, PathHelpers)
{
    // Without a separator both the part after it and the part up to it are the whole text. Only
    // the last "." cuts the title, so "Safety.final.aqc" gives "Safety.final".
    const struct {
        std::string in, after, upTo, title;
    } cases[] = {
        {"C:\\Courses\\Safety.aqc", "Safety.aqc", "C:\\Courses\\", "Safety"},
        {"C:\\Courses\\Safety", "Safety", "C:\\Courses\\", ""},
        {"Safety.final.aqc", "Safety.final.aqc", "Safety.final.aqc", "Safety.final"},
        {"abc", "abc", "abc", ""},
        {"a\\b\\", "", "a\\b\\", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextAfterLastChar(c.in, '\\'), c.after) << c.in;
        EXPECT_EQ(TextUpToLastChar(c.in, '\\'), c.upTo) << c.in;
        EXPECT_EQ(FileTitleFromPath(c.in, '\\'), c.title) << c.in;
    }
}

TEST_F(ExportHelpersTest, FormatUsesThePointWhateverTheLocale)
{
    EXPECT_EQ(ExportFormat("%.2f|%d|%s", 1.5, -3, "x"), "1.50|-3|x");
    // A result of 5000 characters must come back whole, so the formatter may not cut at a fixed
    // buffer size.
    EXPECT_EQ(ExportFormat("%s", std::string(5000, 'a').c_str()).size(), 5000u);
    EXPECT_EQ(ExportIndent(3), "\t\t\t");
    EXPECT_EQ(ExportIndent(-1), "");
}

TEST_F(ExportHelpersTest, LinesGoOutWithCrLfAndAFailedWriteSticks)
{
    CExportStringOutput out;
    EXPECT_EQ(out.Line(ExportIndent(2), "<a>\n"), 0);
    EXPECT_EQ(out.WriteString("\t</windowSize>"), 0);
    EXPECT_EQ(out.Text(), "\t\t<a>\r\n\t</windowSize>");

    CExportStringOutput limited;
    // "abc" uses three of the four bytes and "de" would make five, so that write fails. The empty
    // write after it needs no room and still returns 256, which shows that the failure sticks.
    limited.FailAfter(4);
    EXPECT_EQ(limited.WriteString("abc"), 0);
    EXPECT_EQ(limited.WriteString("de"), kExportWriteFailed);
    EXPECT_EQ(limited.WriteString(""), kExportWriteFailed);
    EXPECT_TRUE(limited.Failed());

    const auto path = std::filesystem::temp_directory_path() / "corvanta-export-lines.xml";
    CExportFileOutput file;
    ASSERT_TRUE(file.Open(path.string()));
    EXPECT_EQ(file.WriteString("<r>\n</r>"), 0);
    EXPECT_EQ(file.Close(), 0);
    const auto bytes = ReadWholeFile(path.string());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<r>\r\n</r>");
    std::filesystem::remove(path);
    CExportFileOutput closed;
    EXPECT_EQ(closed.WriteString("x"), kExportWriteFailed);
    // Writes to /dev/full fail for lack of space, but buffering can delay the error until the
    // flush, so the status is taken from Close. Where the device cannot be opened the check is
    // skipped.
    CExportFileOutput full;
    if (full.Open("/dev/full")) {
        full.WriteString(std::string(1 << 16, 'x'));
        EXPECT_EQ(full.Close(), kExportWriteFailed);
    }
}

TEST_F(ExportHelpersTest, MapsFollowTheEmulatedBucketOrder)
{
    // Table size 7: the hash of "a" is 97 (bucket 6), of "h" 104 (bucket 6), of "b" 98 (0).
    CExportMap<std::string> map(7);
    map.SetAt("a", "1");
    map.SetAt("b", "2");
    map.SetAt("h", "3");
    map.SetAt("a", "4");  // keeps its place
    const auto entries = map.Entries();
    // Bucket 0 comes first, then bucket 6, where the later key "h" stands before "a". Setting "a"
    // again changes its value but neither its position nor the count.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, "b");
    EXPECT_EQ(entries[1].first, "h");
    EXPECT_EQ(entries[2].first, "a");
    EXPECT_EQ(entries[2].second, "4");
    EXPECT_EQ(map.GetCount(), 3u);
    ASSERT_NE(map.Lookup("h"), nullptr);
    EXPECT_EQ(map.Lookup("H"), nullptr);
    // Bytes above 127 count as negative: "\xE9" is 0xFFFFFFE9.
    EXPECT_EQ(ExportHashKey("\xE9"), 0xFFFFFFE9u);
    // Each step multiplies the hash by 33 and adds the byte, so "ab" gives 3299.
    EXPECT_EQ(ExportHashKey("ab"), 97u * 33u + 98u);
    EXPECT_EQ(ExportHashKey(std::string(8, '\xFF')) % 53,
              [] {
                  // Each 0xFF byte counts as -1, and the sum wraps modulo 2^32 before the
                  // remainder by 53 is taken, hence the unsigned arithmetic.
                  uint32_t h = 0;
                  for (int i = 0; i < 8; ++i) h = h * 33u - 1u;
                  return h % 53;
              }());
}

class ExportCourseFixture : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        // The process id in the name keeps test processes that run at the same time from sharing
        // one container file.
        m_path = (std::filesystem::temp_directory_path() /
                  ("corvanta-export-" + std::to_string(::getpid()) + ".aqc"))
                     .string();
        ASSERT_TRUE(MakeContainer(m_container, m_path));
        ASSERT_TRUE(AddInternalFile(m_container, "PIC1.BMP", {1, 2, 3}));
        ASSERT_TRUE(AddInternalFile(m_container, "DOC.PDF", {4}));
        ASSERT_TRUE(AddInternalFile(m_container, "SIM.ZIP", {5}));
        g_pExportCourseFile = &m_container;
    }
    void TearDown() override
    {
        // The container is closed before its file is removed.
        m_container.Close();
        std::filesystem::remove(m_path);
        ExportFixture::TearDown();
    }
    CPmtFile m_container;
    std::string m_path;
};

TEST_F(ExportCourseFixture, RegisteringGivesOneIdPerInternalFile)
{
    // Media files draw numbers of type 8; documents and simulations share type 12, which is why
    // DOC.PDF gets 1 and SIM.ZIP gets 2.
    SetExportNumber(8, 1);
    SetExportNumber(12, 1);
    const std::string id = RegisterMediaFile("PIC1.BMP");
    EXPECT_EQ(id.substr(20), "010800000001");
    // A second registration returns the first id and adds no entry. Unknown and empty names give
    // an empty id and leave the map as it was.
    EXPECT_EQ(RegisterMediaFile("PIC1.BMP"), id);
    EXPECT_EQ(g_mapMediaFiles.GetCount(), 1u);
    EXPECT_EQ(RegisterMediaFile("MISSING.BMP"), "");
    EXPECT_EQ(RegisterMediaFile(""), "");
    EXPECT_EQ(g_mapMediaFiles.GetCount(), 1u);
    EXPECT_EQ(RegisterDocumentFile("DOC.PDF").substr(20), "010C00000001");
    EXPECT_EQ(RegisterSimulationFile("SIM.ZIP").substr(20), "010C00000002");
    // Without a course file even a name that is already registered gives an empty id.
    g_pExportCourseFile = nullptr;
    EXPECT_EQ(RegisterMediaFile("PIC1.BMP"), "");
}

class CountingProgress : public IExportProgress {
public:
    bool IsCancelled() const override { return cancelled; }
    void Step() override { ++steps; }
    bool cancelled = false;
    int steps = 0;
};

TEST_F(ExportCourseFixture, ContextOpensLoadsAndSteps)
{
    // The fixture's own handle is closed first, because the block below reopens the same file for
    // writing. That second handle is closed too before the context opens the path.
    m_container.Close();
    {
        CDataChunk chunk;
        chunk.SetName("CRS_CFG");
        chunk.SetInt(20001, 640);
        CMemFile memory;
        ASSERT_TRUE(chunk.Write(memory));
        CPmtFile writable;
        ASSERT_TRUE(writable.Open(m_path, TRUE) && writable.LoadTables());
        const auto image = memory.Bytes();
        ASSERT_TRUE(AddInternalFile(writable, "CourseSettings.cfg", image));
        writable.Close();
    }
    CCmsExportContext context;
    CDataChunkArray chunks;
    EXPECT_EQ(context.LoadChunkFile("CourseSettings.cfg", &chunks), kExportNoContainer);
    EXPECT_EQ(context.OpenCourseFile(m_path + ".missing"), kExportCannotOpen);
    // SetUp had pointed this at the fixture's container, so a failed open clears the pointer
    // instead of leaving the old one.
    EXPECT_EQ(g_pExportCourseFile, nullptr);
    ASSERT_EQ(context.OpenCourseFile(m_path), kExportOk);
    EXPECT_EQ(g_pExportCourseFile, context.m_pCourseFile);
    EXPECT_EQ(context.LoadChunkFile("CourseSettings.cfg", nullptr), kExportNoChunkArray);
    EXPECT_EQ(context.LoadChunkFile("Missing.cfg", &chunks), kExportCannotOpen);
    ASSERT_EQ(context.LoadChunkFile("CourseSettings.cfg", &chunks), kExportOk);
    CDataChunk found;
    ASSERT_TRUE(chunks.FindChunk("CRS_CFG", found));
    int width = 0;
    EXPECT_TRUE(found.GetInt(20001, width));
    EXPECT_EQ(width, 640);

    EXPECT_EQ(context.StepProgress(), kExportOk);
    CountingProgress progress;
    context.m_pDialog = &progress;
    EXPECT_EQ(context.StepProgress(), kExportOk);
    EXPECT_EQ(progress.steps, 1);
    progress.cancelled = true;
    // Cancelling is noticed before the step is made, so the count stays at 1.
    EXPECT_EQ(context.StepProgress(), kExportCancelled);
    EXPECT_EQ(progress.steps, 1);
}

}  // namespace
