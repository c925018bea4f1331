/*
 * Runs template texts through the real import and scan readers and checks the chunks, log lines
 * and error messages that come out. The fixture gives each test a fresh folder, a container and a
 * recording log. Import writes the text to a file and builds it into TEMP.PG, and Chunks reads a
 * page file back as names and raw bytes, which the tests compare with chunks they make themselves
 * or with expected names.
 */
#include "course/templates/TemplateBuilder.h"

#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "storage/ChunkFile.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

using corvanta::testing::TemporaryFolder;

namespace {

// Installs itself as the global log for its lifetime, so only one may exist at a time: destroying
// either of two would switch logging off for both.
class RecordingLog : public CTemplateLog {
public:
    RecordingLog() { g_templateLogList = this; }
    ~RecordingLog() override { g_templateLogList = nullptr; }
    void AddLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// The serialized form lets two chunks be compared byte by byte, values and order included.
std::vector<uint8_t> ChunkBytes(CDataChunk& chunk)
{
    CMemFile file;
    chunk.Write(file);
    return file.Bytes();
}

class TemplateBuilderTest : public ::testing::Test {
protected:
    // A fatal assertion, so that no test body runs without a container.
    void SetUp() override { ASSERT_TRUE(corvanta::testing::MakeContainer(m_container, m_folder / "course.aqc")); }

    int Import(const std::string& text, std::string& message)
    {
        // The same file name is used on each call, so a test that imports several texts replaces
        // the earlier one.
        return ImportTemplate(m_folder.Write("t.txf", text), "TEMP.PG", &m_container, message);
    }
    // The chunks of an internal page file, each as the bytes it writes.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> Chunks(const std::string& name)
    {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
        CDataChunkArray array;
        // A page file that does not load gives an empty list, which the scan test relies on to
        // show that no page was written.
        if (!array.LoadFile(name, &m_container, CAppFile::modeInternal))
            return chunks;
        for (int i = 0; i < array.GetCount(); ++i) {
            CDataChunk chunk;
            array.GetChunk(i, chunk);
            chunks.emplace_back(chunk.GetName(), ChunkBytes(chunk));
        }
        // Names and bytes have been copied into the result by now, so the loaded chunks can go.
        array.DeleteAll();
        return chunks;
    }

    // Members are destroyed in reverse order: the log is taken down first, and the container goes
    // before the folder that holds its file.
    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    CPmtFile m_container;
    RecordingLog m_log;
};

} // namespace

// The assignment inside the page has no effect on the file or the log: the six lines are just the
// opening and closing of three scopes, and the only chunk is the page's own.
TEST_F(TemplateBuilderTest, BlankTemplateLogsSixLinesAndWritesAnEmptyPage)
{
    std::string message;
    ASSERT_EQ(Import("OBJECT:COURSE\n{ OBJECT:BOOK\n    { OBJECT:PAGE\n      { ?PCH_5 = \"Blank\"; };\n    };\n};\n",
                     message),
              1)
        << message;
    EXPECT_EQ(m_log.lines, (std::vector<std::string>{"Create Course", "\tCreate Book", "\t\tCreate Page (TEMP.PG)",
                                                     "\t\tClose Page", "\tClose Book", "Close Course"}));
    const auto chunks = Chunks("TEMP.PG");
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].first, "PAGE");
    // A chunk with nothing but a name is the model for the page chunk, so any value stored in it
    // would show up as a difference in bytes.
    CDataChunk empty;
    empty.SetName("PAGE");
    EXPECT_EQ(chunks[0].second, ChunkBytes(empty));
}

// Two pages in one template: the first goes to the requested file and the second to TEMP2.PG. The
// first holds two object chunks and its PAGE chunk; the sub-object is not counted, since it lies
// inside its object.
TEST_F(TemplateBuilderTest, ObjectsSubObjectsAndPagesEachInTheirOwnFile)
{
    std::string message;
    ASSERT_EQ(Import("OBJECT:COURSE { COURSENAME = \"C\"; OBJECT:BOOK { NAME = \"B\";\n"
                     " OBJECT:PAGE { PAGE_NAME = \"P\"; TEMPLATE_NAME = \"T\";\n"
                     "  OBJECT:IMAGE { XPOS = 4; ?DOUBLE_9 = 2.5; ?BYTEARRAY_10 = \"\\x01\\xFF\"; };\n"
                     "  OBJECT:FCNBT { TEXT = \"Next\"; OBJECT:ACTJMP {   SUBCHUNK_ID = 3; FUNCTION = 258; }; };\n"
                     " };\n"
                     " OBJECT:PAGE { OBJECT:A_VERY_LONG_TYPE_NAME { }; };\n"
                     "}; };\n",
                     message),
              1)
        << message;
    const auto first = Chunks("TEMP.PG");
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].first, "IMAGE");
    EXPECT_EQ(first[1].first, "FCNBT");
    EXPECT_EQ(first[2].first, "PAGE");

    CDataChunkArray array;
    ASSERT_TRUE(array.LoadFile("TEMP.PG", &m_container, CAppFile::modeInternal));
    CDataChunk image;
    CDataChunk button;
    ASSERT_TRUE(array.GetChunk(0, image));
    ASSERT_TRUE(array.GetChunk(1, button));
    array.DeleteAll();
    // Starts at a value the template does not use, so that the 4 must come from the chunk.
    int x = -1;
    EXPECT_TRUE(image.GetInt(0, x));
    EXPECT_EQ(x, 4);
    // The 3 is the SUBCHUNK_ID from the text, which the sub-object scope used as its place in the
    // button's chunk.
    std::unique_ptr<CDataChunk> action = button.GetDataChunk(3);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetName(), "ACTJMP");
    int function = 0;
    EXPECT_TRUE(action->GetInt(14000, function));
    EXPECT_EQ(function, 258);
    // Course, book and page assignments are stored nowhere.
    const std::string bytes(reinterpret_cast<const char*>(ChunkBytes(image).data()), ChunkBytes(image).size());
    // "Next" is the button's text, so finding it here would mean that one object's data had leaked
    // into another's chunk.
    EXPECT_EQ(bytes.find("Next"), std::string::npos);

    const auto second = Chunks("TEMP2.PG");
    ASSERT_EQ(second.size(), 2u);
    // The chunk keeps the first 12 characters of the type name, while the log line checked below
    // has it in full.
    EXPECT_EQ(second[0].first, "A_VERY_LONG_");
    EXPECT_NE(std::find(m_log.lines.begin(), m_log.lines.end(), "\t\t\tCreate Object(A_VERY_LONG_TYPE_NAME);"),
              m_log.lines.end());
    // A key given by number has no constant name, which leaves the gap between the two commas.
    EXPECT_NE(std::find(m_log.lines.begin(), m_log.lines.end(), "\t\t\t   WriteData(10, , 01 FF )"), m_log.lines.end());
    EXPECT_NE(std::find(m_log.lines.begin(), m_log.lines.end(), "\t\t\t   WriteData(0, DC_APP_DB_XPOS, 4)"),
              m_log.lines.end());
}

// Goes from chunk to template text and back: DumpText writes the objects, the importer rebuilds
// them, and the bytes must match those of the chunks they came from.
TEST_F(TemplateBuilderTest, ChunksWrittenAsTemplateTextBuildBackByteForByte)
{
    CDataChunk action;
    action.SetName("ACTJMP");
    // Key 50 is the sub-chunk id and must equal the 5 under which the action is put into the
    // button below, because the importer places the sub-object by this value alone.
    action.SetInt(50, 5);
    action.SetInt(14000, 258);
    action.SetString(25, "click.wav");
    CDataChunk button;
    button.SetName("FCNBT");
    button.SetString(116, "Next");
    button.SetInt(0, 10);
    button.SetDouble(424242, 0.25);
    button.SetInt(8888, -7);
    button.SetDataChunk(5, &action);
    CDataChunk image;
    image.SetName("TERTEXT");
    image.SetInt(15001, 20);
    // Includes a null byte, a quote (0x22) and a backslash (0x5C), which would break the quoted
    // text if they were not escaped.
    const std::vector<uint8_t> blob{0, 1, 0x22, 0x5C, 0xFF, 'A'};
    image.SetCharArray(1401, static_cast<uint32_t>(blob.size()), blob.data());

    CMemFile text;
    // DumpText supplies only the objects, so the head opens the course, book and page blocks and
    // the tail closes the same three.
    const std::string head = "OBJECT:COURSE\n{\n  OBJECT:BOOK\n    {\n      OBJECT:PAGE\n      {\n";
    text.Write(head.data(), static_cast<UINT>(head.size()));
    ASSERT_TRUE(button.DumpText(text, 1, 1, 8, 0));
    ASSERT_TRUE(image.DumpText(text, 1, 1, 8, 0));
    const std::string tail = "      };\n  };\n};\n";
    text.Write(tail.data(), static_cast<UINT>(tail.size()));
    std::string message;
    ASSERT_EQ(Import(std::string(text.Bytes().begin(), text.Bytes().end()), message), 1) << message;

    const auto chunks = Chunks("TEMP.PG");
    // Two objects and the page's own chunk, which is not compared here.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].second, ChunkBytes(button));
    EXPECT_EQ(chunks[1].second, ChunkBytes(image));
}

// A course file too full for a page's objects: the build fails with its error instead of
// reporting the cut page as built.
TEST_F(TemplateBuilderTest, PageTheCourseFileCannotHoldFailsTheBuild)
{
    CPmtFile small;
    ASSERT_TRUE(corvanta::testing::MakeContainer(small, m_folder / "small.aqc", 16, 8, 512));
    std::string message;
    // The 20000 characters are meant to outgrow the small container, not to be invalid in
    // themselves.
    const std::string text = "OBJECT:COURSE { OBJECT:BOOK { OBJECT:PAGE {\n OBJECT:IMAGE { ?PCH_5 = \"" +
                             std::string(20000, 'x') + "\"; };\n}; }; };\n";
    EXPECT_EQ(ImportTemplate(m_folder.Write("big.txf", text), "TEMP.PG", &small, message), 0);
    EXPECT_NE(message.find("Cannot output data"), std::string::npos) << message;
    // The same text builds in the fixture's larger container, which shows that the failure came
    // from lack of room and not from the template.
    EXPECT_EQ(Import(text, message), 1) << message;
    small.Close();
}

TEST_F(TemplateBuilderTest, ErrorsAreReportedWithTheirLine)
{
    std::string message;
    std::string text = "OBJECT:COURSE\n{ OBJECT:BOOK\n{ OBJECT:PAGE\n{ OBJECT:IMAGE\n{\n";
    for (int i = 6; i < 12; ++i)
        text += "XPOS = 1;\n";
    EXPECT_EQ(Import(text + "XPOS = 1\n};\n", message), 0);
    EXPECT_EQ(message, "Error 7: line 13\n';' expected");
    EXPECT_EQ(Import("OBJECT:COURSE { OBJECT:BOOK { OBJECT:PAGE { OBJECT:IMAGE {\n?BYTEARRAY_1 = \"zz\";\n", message), 0);
    EXPECT_EQ(message, "Error 17: line 2\nByte array expected");
}

TEST_F(TemplateBuilderTest, ScanTakesTheFirstNameAndThumbnailAndWritesNothing)
{
    const std::string path = m_folder.Write("scan.txf", "OBJECT:COURSE { OBJECT:BOOK { OBJECT:PAGE {\n"
                                                        "TEMPLATE_NAME = \"First\";\n TEMPLATE_NAME = \"Second\";\n"
                                                        "TEMPLATE_THUMBNAIL = \"t.bmp\";\n"
                                                        "this is not read;\n");
    CTemplateScanParser scan;
    int line = 0;
    EXPECT_EQ(scan.LoadFile(path, line, std::string(), &m_container, true), 0);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(scan.m_strName, "First");
    EXPECT_EQ(scan.m_strThumbnail, "t.bmp");
    EXPECT_TRUE(Chunks("TEMP.PG").empty());
}
