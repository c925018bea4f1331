/*
 * Checks the text and HTML forms of a document against exact expected output. One test builds a
 * small document field by field, writes it to bytes, reads it back with TerRead and compares the
 * dump with a literal. The other two render the shared rich document and compare the result with
 * files in testdata. When CORVANTA_WRITE_EXPECTED names a directory, those two also write their
 * output there before comparing, so it is kept even when the comparison fails.
 */
#include "objects/text/TerDump.h"

#include <gtest/gtest.h>

#include <fstream>

#include "objects/text/TerHtml.h"
#include "objects/text/TerTestSupport.h"

using corvanta::testing::MakeRichDocument;
using corvanta::testing::TerFixture;

namespace {

std::string ReadTestData(const std::string& name)
{
    // A file that cannot be opened reads as an empty string, so the caller's comparison fails.
    // Binary mode keeps the line ends as stored.
    std::ifstream in(std::string(CORVANTA_SOURCE_DIR) + "/src/objects/text/testdata/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(TerDumpTest, FixturePrintsTheExpectedLines)
{
    TerFixture fixture;
    fixture.version = 40;
    fixture.crLf = false;
    // The fixture's own font holds id 0, so the two fonts pushed here become 1 and 2, the numbers
    // used in the formats below.
    TerFontEntry bold = MakeTextFont("Times New Roman", 280);
    bold.format.SetStyle(TER_BOLD | TER_ULINE);
    // The low byte is red: 0x0000FF prints as #FF0000.
    bold.format.SetTextColor(0x0000FF);
    fixture.fonts.push_back(bold);
    TerFontEntry code = MakeTextFont("Arial", 240);
    code.format.SetStyle(TER_HIDDEN | TER_PROTECT);
    fixture.fonts.push_back(code);
    TerParaFormat centred = MakeDefaultParaFormat();
    centred.SetFlags(TER_PARA_CENTER);
    centred.SetSpaceAfter(120);
    centred.SetTabId(1);
    fixture.paras.push_back(centred);
    TerTabSet tabs;
    tabs.SetCount(2);
    tabs.SetStop(0, 720, 0, 0);
    tabs.SetStop(1, 2880, 1, 1);
    fixture.tabs.push_back(tabs);
    corvanta::testing::FixtureLine first;
    // Ten bytes need ten formats: four for "Bold", six for the tab, "caf", 0xE9 and the closing
    // mark 0x15. The dump starts a new run where the format changes from 1 to 0.
    first.text = "Bold\tcaf\xE9\x15";
    first.formats = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    first.para = 1;
    corvanta::testing::FixtureLine second;
    second.text = " {x} \"q\"\x15";
    second.formats = {2, 2, 2, 2, 2, 0, 0, 0, 0};
    // The tag sits on the second character, '{'. The dump lists tags for that run and leaves them
    // out for the untagged run after it.
    second.tags = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    fixture.lines = {first, second};
    TerTag tag;
    tag.record.SetInt(0, 1);
    tag.record.SetInt(8, TER_TAG_BOOKMARK);
    tag.name = "here";
    // Tag id 0 means no tag, so an empty entry fills slot 0 and the bookmark becomes 1.
    fixture.tags = {TerTag{}, tag};
    fixture.info[0] = "Dumped";

    CTerDocument doc;
    TerOptions options;
    options.suppressMessages = true;
    ASSERT_TRUE(TerRead(doc, fixture.Write(), options));
    const std::string expected =
        "version 40\n"
        "page 12240 x 15840 twips, paper size 1, portrait\n"
        "lines CR\n"
        "paragraph 0: format 1, centre, indent 0 0 0, space 0 120, line 0, tabs 1 [720 left, 2880 right dots], "
        "bullet none, cell 0, frame 0\n"
        "  run font 1 \"Times New Roman\" 280 twips, bold underline, colour #FF0000 on #FFFFFF, text \"Bold\"\n"
        "  run font 0 \"Arial\" 240 twips, plain, colour auto on #FFFFFF, text \"\\x09caf\\xE9\\x15\"\n"
        "paragraph 1: format 0, left, indent 0 0 0, space 0 0, line 0, tabs none, bullet none, cell 0, frame 0\n"
        "  run font 2 \"Arial\" 240 twips, plain, colour auto on #FFFFFF, hidden, protected, text \" {x} \", "
        "tags 0 1 0 0 0\n"
        "  run font 0 \"Arial\" 240 twips, plain, colour auto on #FFFFFF, text \"\\x22q\\x22\\x15\"\n"
        "section 0: in use 0, margins 1 1 1 1, columns 1, orientation 1, flags 0x0\n"
        "tag 1: kind 1, name \"here\", text \"\", value 0, next 0\n"
        "info title \"Dumped\"\n";
    EXPECT_EQ(TerDumpText(doc), expected);
}

TEST(TerDumpTest, RichDocumentHtmlMatchesTheExpectedFile)
{
    const CTerDocument doc = MakeRichDocument();
    TerHtmlOptions options;
    options.title = "Rich";
    const std::string html = TerToHtml(doc, options);
    if (const char* out = std::getenv("CORVANTA_WRITE_EXPECTED"))
        std::ofstream(std::string(out) + "/rich.html", std::ios::binary) << html;
    EXPECT_EQ(html, ReadTestData("rich.html"));

    // The export takes the body only, on one line.
    options.fragment = true;
    const std::string fragment = TerToHtml(doc, options);
    EXPECT_EQ(fragment.find('\n'), std::string::npos);
    EXPECT_EQ(fragment.find("<html"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(fragment.rfind("<p ", 0), 0u);
    // Pictures travel inside the page as PNG data (the base64 of PNG's signature).
    EXPECT_NE(fragment.find("<img src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
}

TEST(TerDumpTest, RichDocumentDumpMatchesTheExpectedFile)
{
    const std::string dump = TerDumpText(MakeRichDocument());
    if (const char* out = std::getenv("CORVANTA_WRITE_EXPECTED"))
        std::ofstream(std::string(out) + "/rich.dump", std::ios::binary) << dump;
    EXPECT_EQ(dump, ReadTestData("rich.dump"));
}
