/*
 * Feeds small template texts to the reader through a temporary folder and compares the returned
 * error number, the line where reading stopped and the calls made on the builder. RecordingParser
 * takes the builder's place: its scopes append a line of text for each opening, value and closing
 * to the event list it owns, so a test sees what was read and in which order blocks end. The value
 * grammar and its errors share one table. Closing order, page file names, scrambled input, files
 * that are not regular and the free text functions have tests of their own.
 */
#include "course/templates/TemplateParser.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>

#include "platform/TestFolder.h"
#include "storage/ScrambledFile.h"

using corvanta::testing::TemporaryFolder;

namespace {

// Records every scope and value as one line of text.
class RecordingScope : public CTemplateScope {
public:
    // The event list is held by reference and written to again by the destructor, so it must
    // outlive the scope.
    RecordingScope(std::vector<std::string>& events, std::string name) : m_events(events), m_name(std::move(name))
    {
        m_events.push_back("open " + m_name);
    }
    // The first word tells how the block ended: "drop" when Abandon ran before the deletion,
    // "close" otherwise.
    ~RecordingScope() override { m_events.push_back((m_abandoned ? "drop " : "close ") + m_name); }
    int WriteData(int32_t key, const char*, const uint8_t* bytes, uint32_t length) override
    {
        // The bytes go in raw and by length, so control bytes can be compared too.
        m_events.push_back("bytes " + std::to_string(key) + " " +
                           std::string(reinterpret_cast<const char*>(bytes), length));
        return 1;
    }
    int WriteData(int32_t key, const char*, double value) override
    {
        // std::to_string gives six decimals, so 1.5 is recorded as "1.500000".
        m_events.push_back("double " + std::to_string(key) + " " + std::to_string(value));
        return 1;
    }
    int WriteData(int32_t key, const char*, int value) override
    {
        m_events.push_back("int " + std::to_string(key) + " " + std::to_string(value));
        // Key 999 is the one value refused. The event is recorded first, then the zero makes the
        // load end with error 23 (kCannotOutputData).
        return key != 999;
    }
    int WriteData(int32_t key, const char*, const std::string& text) override
    {
        m_events.push_back("text " + std::to_string(key) + " " + text);
        return 1;
    }
    void Abandon() override { m_abandoned = true; }

private:
    std::vector<std::string>& m_events;
    std::string m_name;
    bool m_abandoned = false;
};

// Overrides the five create operations, so a load needs no course container. The reader owns and
// deletes the scopes returned here.
class RecordingParser : public CTemplateParser {
public:
    // The scopes record into this object, so they close before it goes.
    ~RecordingParser() override { Reset(); }
    CTemplateScope* CreateCourse() override { return new RecordingScope(events, "course"); }
    CTemplateScope* CreateBook(CTemplateScope*) override { return new RecordingScope(events, "book"); }
    CTemplateScope* CreatePage(CTemplateScope*) override
    {
        // The reader has set the name of the current page file by the time it asks for the page,
        // so the event shows which file each page block got.
        return new RecordingScope(events, "page " + m_strCurrentPageFile);
    }
    CTemplateScope* CreateObject(CTemplateScope*, const std::string& type) override
    {
        return type == "NOSCOPE" ? nullptr : new RecordingScope(events, "object " + type);
    }
    CTemplateScope* CreateSubObject(CTemplateScope*, const std::string& type) override
    {
        return new RecordingScope(events, "sub " + type);
    }
    // As a member of the derived class it is destroyed before the scopes held by the base class,
    // whose destructors would then write to a dead vector.
    std::vector<std::string> events;
};

// A page of a course around an assignment.
std::string InPage(const std::string& body)
{
    return "OBJECT:COURSE\n{ OBJECT:BOOK\n { OBJECT:PAGE\n  { OBJECT:IMAGE\n   {\n" + body + "\n   };\n  };\n };\n};\n";
}

// One load: the template text, the error number it must return and the line it must leave.
struct Case {
    const char* name;
    std::string text;
    int error;
    int line;
    std::string event; // one event the load must have recorded, when not empty
};

class TemplateParserTest : public ::testing::Test {
protected:
    // Passes no target container, since the recording scopes never touch one.
    int Load(const std::string& text, int& line, RecordingParser& parser)
    {
        const std::string path = m_folder.Write("t.txf", text);
        return parser.LoadFile(path, line, "TEMP.PG", nullptr);
    }
    TemporaryFolder m_folder;
};

} // namespace

TEST_F(TemplateParserTest, ReadsValuesAndStopsAtTheFirstError)
{
    const Case cases[] = {
        {"empty", "", 0, 1, ""},
        {"comments only", "// nothing\n   \r\n// more\n", 0, 4, ""},
        {"lower case", "object:course { ?int_5 = 3; };\n", 0, 2, "int 5 3"},
        {"bool lower case", InPage("?BOOL_7 = true;"), 15, 6, ""},
        {"int TRUE", InPage("?INT_7 = TRUE;"), 0, 11, "int 7 1"},
        {"hex", InPage("?INT_7 = 0x10;"), 0, 11, "int 7 16"},
        {"octal", InPage("?INT_7 = 010;"), 0, 11, "int 7 8"},
        {"junk after number", InPage("?INT_7 = 12ab;"), 14, 6, ""},
        {"quoted with space", InPage("?INT_7 = \" 5\";"), 0, 11, "int 7 5"},
        {"double", InPage("?DOUBLE_9 = 1.5;"), 0, 11, "double 9 1.500000"},
        {"bad double", InPage("?DOUBLE_9 = 1.5x;"), 16, 6, ""},
        {"bare word", InPage("?PCH_8 = Intro;"), 0, 11, "text 8 Intro"},
        {"escaped quote kept", InPage("?PCH_8 = \"a\\\"b\";"), 0, 11, "text 8 a\\\"b"},
        {"two pieces", InPage("?BYTEARRAY_3 = \"\\x41\\x42\" // first\n \"\\x43\";"), 0, 12, "bytes 3 ABC"},
        {"octal escape", InPage("?BYTEARRAY_3 = \"\\101\";"), 0, 11, "bytes 3 A"},
        {"hex pairs", InPage("?BYTEARRAY_3 = \"414\";"), 0, 11, std::string("bytes 3 A\x04", 10)},
        {"space in bytes", InPage("?BYTEARRAY_3 = \"41 42\";"), 17, 6, ""},
        {"bad hex escape", InPage("?BYTEARRAY_3 = \"\\xZZ\";"), 17, 6, ""},
        {"escapes under PCH", InPage("?PCH_1401 = \"\\x41\";"), 0, 11, "text 1401 \\x41"},
        {"subchunk value", InPage("?SUBCHUNK_50 = 1;"), 20, 6, ""},
        {"unknown type", InPage("?FOO_5 = 1;"), 19, 6, ""},
        {"unknown name", InPage("NOSUCHNAME = 1;"), 19, 6, ""},
        {"no scope", "OBJECT:COURSE{OBJECT:BOOK{OBJECT:PAGE{OBJECT:NOSCOPE{\n?INT_1 = 2;};};};};\n", 1, 2, ""},
        {"refused value", InPage("?INT_999 = 1;"), 23, 6, ""},
        {"missing semicolon", InPage("?INT_1 = 2\n?INT_2 = 3;"), 7, 7, ""},
        {"invalid value then semicolon", InPage("?INT_1 = x;"), 14, 6, ""},
        {"no OBJECT", "COURSE {};\n", 4, 1, ""},
        {"no colon", "OBJECT COURSE\n", 5, 1, ""},
        {"no equals", InPage("?INT_1 2;"), 6, 6, ""},
        {"no brace", "OBJECT:COURSE;\n", 8, 1, ""},
        {"not a course", "OBJECT:PAGE {};\n", 10, 1, ""},
        {"not a book", "OBJECT:COURSE { OBJECT:PAGE", 11, 1, ""},
        {"not a page", "OBJECT:BOOK { OBJECT:BOOK", 12, 1, ""},
        {"line break in string", InPage("?PCH_8 = \"a\nb\";"), 0, 12, "text 8 a\n\nb"},
        {"top-level book", "OBJECT:BOOK { OBJECT:PAGE { }; };\n", 0, 2, "close course"},
        {"unknown object type", InPage("};\nOBJECT:FOO { ?INT_1 = 2; "), 0, 12, "open object FOO"},
        {"nested too deep", InPage("OBJECT:ACTJMP { OBJECT:ACTJMP { }; };"), 22, 6, ""},
        {"sub-object", InPage("OBJECT:ACTJMP {   SUBCHUNK_ID = 3; };"), 0, 11, "int 50 3"},
        {"last line without line feed", "OBJECT:COURSE {\n};", 0, 3, "close course"},
        {"ends inside", "OBJECT:COURSE\n{ OBJECT:BOOK\n { OBJECT:PAGE\n  {\n  };\n", 25, 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parser for each row keeps the scopes and the state left by a failed load out of
        // the next one.
        RecordingParser parser;
        int line = 0;
        EXPECT_EQ(Load(c.text, line, parser), c.error);
        EXPECT_EQ(line, c.line);
        // A missing event would go unnoticed in a row without text here; such rows check the error
        // and line alone.
        if (!c.event.empty()) {
            EXPECT_NE(std::find(parser.events.begin(), parser.events.end(), c.event), parser.events.end())
                << ::testing::PrintToString(parser.events);
        }
    }
}

TEST_F(TemplateParserTest, EndingBeforeTheBookAndCourseCloseGives25OnTheLineAfter)
{
    const std::string text = "OBJECT:COURSE\n{\n  OBJECT:BOOK\n  {\n    OBJECT:PAGE\n    {\n"
                             "      ?PCH_5 = \"Blank\";\n    };\n\n";
    RecordingParser parser;
    int line = 0;
    EXPECT_EQ(Load(text, line, parser), CTemplateParser::kUnexpectedEndOfFile);
    EXPECT_EQ(line, 10);
}

TEST_F(TemplateParserTest, ClosingOrderAndPageFilesOfEveryPageBlock)
{
    RecordingParser parser;
    int line = 0;
    ASSERT_EQ(Load("OBJECT:COURSE { OBJECT:BOOK {\n"
                   "OBJECT:PAGE { OBJECT:FCNBT { OBJECT:ACTJMP { ?INT_1 = 1; }; }; };\n"
                   "OBJECT:PAGE { }; }; };\n",
                   line, parser),
              0);
    // Inner blocks close before outer ones, and the first page closes before the second opens. The
    // first page keeps the given name and the second gets a 2 before the extension.
    EXPECT_EQ(parser.events,
              (std::vector<std::string>{"open course", "open book", "open page TEMP.PG", "open object FCNBT",
                                        "open sub ACTJMP", "int 1 1", "close sub ACTJMP", "close object FCNBT",
                                        "close page TEMP.PG", "open page TEMP2.PG", "close page TEMP2.PG",
                                        "close book", "close course"}));
    EXPECT_EQ(CTemplateParser::PageFileName("TEMP.PG", 3), "TEMP3.PG");
    // Without an extension the number goes at the end.
    EXPECT_EQ(CTemplateParser::PageFileName("TEMP", 2), "TEMP2");
}

// The semicolon stands where the integer should be, which gives error 14 with five blocks open.
TEST_F(TemplateParserTest, ErrorLeavesScopesThatTheReaderClosesAndDropsTheOpenSubObject)
{
    RecordingParser parser;
    int line = 0;
    EXPECT_EQ(Load(InPage("OBJECT:ACTJMP { ?INT_1 = ;"), line, parser), CTemplateParser::kIntegerExpected);
    // The failed load closes nothing by itself, so the last event is still an opening.
    EXPECT_EQ(parser.events.back(), "open sub ACTJMP");
    parser.Reset();
    // The last five events are the closings, innermost first. The open sub-object is abandoned,
    // while the four blocks around it close normally.
    EXPECT_EQ(std::vector<std::string>(parser.events.end() - 5, parser.events.end()),
              (std::vector<std::string>{"drop sub ACTJMP", "close object IMAGE", "close page TEMP.PG", "close book",
                                        "close course"}));
}

TEST_F(TemplateParserTest, ScrambledAndReadOnlyTemplatesLoad)
{
    const std::string text = "OBJECT:COURSE\n{ OBJECT:BOOK\n    { OBJECT:PAGE\n      { ?PCH_5 = \"Blank\"; };\n    };\n};";
    const std::vector<uint8_t> image = MakeScrambledImage(kTemplateFileHeader, 0x5C, text);
    // The file is made read-only before loading, so a reader that asked for write access would
    // normally be refused.
    const std::string path = m_folder.Write("s.txf", std::string(image.begin(), image.end()));
    ::chmod(path.c_str(), 0444);
    RecordingParser parser;
    int line = 0;
    EXPECT_EQ(parser.LoadFile(path, line, "TEMP.PG", nullptr), 0);
    // The text has six lines and no final line feed. The reader counts the last line as ended all
    // the same, hence 7.
    EXPECT_EQ(line, 7);
    EXPECT_NE(std::find(parser.events.begin(), parser.events.end(), "text 5 Blank"), parser.events.end());
    // The parser is used again after a good load, and the missing file still gives its own error.
    EXPECT_EQ(parser.LoadFile(m_folder / "missing.txf", line, "TEMP.PG", nullptr),
              CTemplateParser::kCannotReadInputFile);
}

TEST_F(TemplateParserTest, OnlyARegularFileIsReadAsATemplate)
{
    // A pipe would hold the reader waiting for a writer, a device give bytes without end.
    const std::string pipe = m_folder / "pipe.txf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero")}) {
        RecordingParser parser;
        int line = 0;
        EXPECT_EQ(parser.LoadFile(path, line, "TEMP.PG", nullptr), CTemplateParser::kCannotReadInputFile) << path;
        // The refusal must come before the first block is opened, so the builder sees nothing.
        EXPECT_TRUE(parser.events.empty()) << path;
    }
}

TEST(TemplateText, ErrorTextsAndUnescaping)
{
    std::string text;
    GetTemplateErrorText(7, text);
    EXPECT_EQ(text, "';' expected");
    GetTemplateErrorText(25, text);
    EXPECT_EQ(text, "Unexpected end of file");
    // 26 is one past the last error number and falls through to the general text.
    GetTemplateErrorText(26, text);
    EXPECT_EQ(text, "Unknown error number (26)");

    // Octal 777 is 511, of which the low eight bits remain: 0xFF. A single hex digit counts as a
    // whole byte, so "4" gives 0x04, while an unknown escape or a lone backslash fails.
    const struct {
        const char* text;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"", true, ""},
        {"1F20", true, "\x1F\x20"},
        {"\\a\\b\\f\\n\\r\\t\\v\\\\\\?\\'\\\"", true, "\a\b\f\n\r\t\v\\?'\""},
        {"\\x4", true, "\x04"},
        {"\\x4g", false, ""},
        {"\\777", true, "\xFF"},
        {"\\q", false, ""},
        {"\\", false, ""},
        {"4", true, "\x04"},
    };
    for (const auto& c : cases) {
        // The vector starts filled to show that old content is replaced, also when the text is
        // empty or invalid.
        std::vector<uint8_t> bytes{1, 2};
        EXPECT_EQ(UnescapeTemplateString(c.text, bytes), c.ok) << c.text;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.text;
    }

    TemplateVariable variable{};
    // Type names are read without regard to case, and the key may be hexadecimal: 0x10 gives 16.
    // The question mark, the underscore and the digits are all required, as the three refusals
    // below show.
    EXPECT_TRUE(ParseTemplateVariableType("?double_0x10", variable));
    EXPECT_EQ(variable.key, 16);
    EXPECT_EQ(variable.type, TEMPLATE_TYPE_DOUBLE);
    EXPECT_FALSE(ParseTemplateVariableType("?INT_", variable));
    EXPECT_FALSE(ParseTemplateVariableType("INT_5", variable));
    EXPECT_FALSE(ParseTemplateVariableType("?INT5", variable));
}
