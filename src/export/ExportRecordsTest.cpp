// Every record kind over the fixture page: read, written back and read again, both XML forms
// equal to the expected files byte for byte, and every hostile value surviving as text.
#include "export/ExportEditor.h"
#include "export/ExportFixturePage.h"
#include "export/ExportRecordDriver.h"
#include "export/ExportTestSupport.h"

#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace {

using namespace corvanta::testing;
using export_fixture::FixturePage;

const std::filesystem::path kTestData = CORVANTA_EXPORT_TESTDATA;

// A file that cannot be opened leaves the stream failed, and the "(missing ...)" text then fails
// the comparison with the path in its message. An empty file still reads as "", because streaming
// the buffer does not change the state of `in`.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : "(missing " + path.string() + ")";
}

// Adds a real container on disk and an installed editor to the fixed clock and counters. The
// export code reaches both through globals that hold plain pointers to this object's members, so
// TearDown must withdraw them before the members are destroyed.
class ExportRecordsTest : public ExportFixture {
protected:
    void SetUp() override
    {
        // The base goes first: it also sets the text switch to 0, the mode for any test that does
        // not set it itself.
        ExportFixture::SetUp();
        // The process id keeps test processes running side by side from sharing one container
        // file.
        m_path = (std::filesystem::temp_directory_path() /
                  ("corvanta-records-" + std::to_string(::getpid()) + ".aqc"))
                     .string();
        // A failed assertion ends SetUp and gtest skips the test body but still runs TearDown,
        // which may therefore find no editor installed.
        ASSERT_TRUE(MakeContainer(m_container, m_path));
        for (const char* name : {"pictures\\map.bmp", "sounds\\click.wav", "buttons\\face.bmp",
                                 "sounds\\intro.wav", "movies\\intro.swf", "videos\\tour.MOV"})
            ASSERT_TRUE(AddInternalFile(m_container, name, {1}));
        g_pExportCourseFile = &m_container;
        m_editor = CreateHiddenEditor();
        SetExportEditor(m_editor.get());
    }
    void TearDown() override
    {
        // The editor is withdrawn while m_editor still owns it. The container is closed before its
        // file is removed, and the base clears g_pExportCourseFile while m_container still exists.
        SetExportEditor(nullptr);
        m_container.Close();
        std::filesystem::remove(m_path);
        ExportFixture::TearDown();
    }
    CPmtFile m_container;
    std::string m_path;
    std::unique_ptr<CExportEditor> m_editor;
};

// Set CORVANTA_WRITE_EXPECTED=folder to write the expected files afresh (then read them).
TEST_F(ExportRecordsTest, FixturePageGivesTheExpectedFilesAndSurvivesWritingBack)
{
    const char* writeTo = std::getenv("CORVANTA_WRITE_EXPECTED");
    for (int asHtml = 0; asHtml < 2; ++asHtml) {
        // Numbers and file maps restart with each pass, so ids do not depend on the pass before
        // and one .cv file can serve both.
        ResetExportNumbers();
        ResetExportFileMaps();
        g_bExportTextAsHtml = asHtml;
        for (const ExportFixtureEntry& entry : FixturePage()) {
            SCOPED_TRACE(entry.name + (asHtml ? " as html" : " as paragraphs"));
            const ExportRecordRun run = RunExportRecord(entry.tag, entry.chunk);
            EXPECT_EQ(run.readStatus, 0);
            EXPECT_EQ(run.writeStatus, 0);
            EXPECT_EQ(run.back.GetName(), entry.tag);
            EXPECT_EQ(run.backCv, run.cv);
            EXPECT_TRUE(ParsesAsXml(run.cv)) << run.cv;
            // An empty item passes too, since it is parsed as an empty root element.
            EXPECT_TRUE(ParsesAsXml(run.item)) << run.item;
            const std::string suffix = asHtml ? ".html" : "";
            if (writeTo) {
                std::filesystem::create_directories(writeTo);
                std::ofstream(std::filesystem::path(writeTo) / (entry.name + ".cv"),
                              std::ios::binary)
                    << run.cv;
                const auto plain = std::filesystem::path(writeTo) / (entry.name + ".item");
                // Pass 0 has already written the plain item, so the HTML pass adds a file only
                // when its text differs. An entry named "textbox" would get textbox.html.item
                // beside textbox.item; equal items share the plain file.
                if (!run.item.empty() && !(asHtml && ReadText(plain) == run.item))
                    std::ofstream(std::filesystem::path(writeTo) / (entry.name + suffix + ".item"),
                                  std::ios::binary)
                        << run.item;
                // Writing skips the comparison below, so the fresh files are checked only by a run
                // without the variable.
                continue;
            }
            EXPECT_EQ(run.cv, ReadText(kTestData / (entry.name + ".cv")));
            // Only the text box description differs between the two conversions.
            if (!run.item.empty()) {
                // Mirrors the writing branch: without an .html.item file the HTML pass must equal
                // the plain one. In pass 0 the suffix is empty and both paths are the same.
                const auto path = kTestData / (entry.name + suffix + ".item");
                EXPECT_EQ(run.item, ReadText(std::filesystem::exists(path)
                                                 ? path
                                                 : kTestData / (entry.name + ".item")));
            }
        }
    }
}

// Each hostile value of the fixture, after parsing, is the escaped text of the value.
TEST_F(ExportRecordsTest, HostileValuesParseBackAsTheirEscapedText)
{
    // Keyed by entry name, so names in the fixture must differ or a later run replaces an earlier
    // one.
    std::map<std::string, ExportRecordRun> runs;
    for (const ExportFixtureEntry& entry : FixturePage())
        runs[entry.name] = RunExportRecord(entry.tag, entry.chunk);
    const std::string escaped = XmlEscapeText(kHostileText);
    // Pins the form the cases rely on. Markup characters stay as they are, while a tab becomes
    // &#9; and byte 0xE9 becomes &#233;. Inside CDATA a parser does not resolve such references,
    // so they come back as literal text.
    EXPECT_EQ(escaped, "A]]>B&C<D&#233;&#1;&#9;E");
    // `record` is the fixture entry's name, `item` picks the content item instead of the cv
    // element, and `expected` is compared with the first element of that name.
    struct Case {
        const char* record;
        bool item;
        const char* element;
        std::string expected;
    };
    const Case cases[] = {
        {"choice-mc", false, "questionName", XmlEscapeText("Capital " + kHostileText)},
        {"choice-mc", true, "content_label", XmlEscapeText("Capital " + kHostileText)},
        {"choice-mc", true, "answer", "Paris"},
        {"choice-mc", false, "retryMessage", "Try again & again"},
        {"matching", true, "content_label", escaped},
        {"essay", true, "answer", "alpha"},
        {"webwidget", true, "content_label", XmlEscapeText("Widget " + kHostileText)},
        {"webwidget", true, "bodytag", "init();"},
        {"webwidget", false, "body",
         XmlEscapeText("<div>" + kHostileText + "</div><script>x()</script>")},
        {"browser", true, "url", XmlEscapeText("http://example.com/?q=" + kHostileText)},
        {"button", false, "text", XmlEscapeText("Listen " + kHostileText)},
        {"action", true, "url", "help]]>&desk"},
        {"textbox", false, "exeName", XmlEscapeText("http://example.com/?a=1&b=]]>\xE9")},
        {"image", false, "text", escaped},
        // Font texts stand bare: they parse back to the escaped text form.
        {"image", false, "font", XmlEscapeText(export_fixture::HostileFontText())},
        {"score", false, "font", XmlEscapeText(export_fixture::HostileFontText())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.element);
        // at() throws for a name the fixture lacks, so a misspelt case fails instead of testing an
        // empty run.
        const ExportRecordRun& run = runs.at(c.record);
        // The terminator "]]>" is written as "]]" closing one section and ">" opening the next,
        // and the parser joins them again. ParsedText returns only the first match, so a later
        // answer needs the raw search below.
        EXPECT_EQ(ParsedText(c.item ? run.item : run.cv, c.element), c.expected);
    }
    // The matching answers and the second choice answer carry the hostile text too.
    EXPECT_NE(runs.at("matching").item.find("<answer><![CDATA[A]]]]><![CDATA[>B&C<D&#233;&#1;&#9;E]]></answer>"),
              std::string::npos);
    // The question base's font line carries the escaped face; the 60 stored bytes leave the
    // colour at its default.
    CFontSpec questionFont;
    questionFont.FromString(export_fixture::HostileFontText());
    // The whole font text is parsed here but the record holds only its stored part, so the default
    // colour is put back before the expected line is built.
    questionFont.m_crColor = CFontSpec().m_crColor;
    EXPECT_EQ(ParsedText(runs.at("fib").cv, "font"), XmlEscapeText(questionFont.ToString()));
}

// The seeds of fuzz/exportrecords.cpp: each fixture chunk's image, named by its record.
TEST_F(ExportRecordsTest, WritesHarnessSeeds)
{
    const char* folder = std::getenv("CORVANTA_WRITE_SEEDS");
    if (!folder) GTEST_SKIP() << "CORVANTA_WRITE_SEEDS not set";
    std::filesystem::create_directories(folder);
    for (const ExportFixtureEntry& entry : FixturePage()) {
        // Held in a local so the bytes stay alive while write() uses the pointer into them.
        const auto image = entry.chunk.GetHandle();
        std::ofstream(std::filesystem::path(folder) / entry.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
    }
}

}  // namespace
