/*
 * Takes text box records from a built chunk through reading, writing back, the two XML forms and
 * the HTML conversion, and checks the text that comes out. Apart from the paragraph rules, which
 * are checked on a free function, a test fills a chunk, passes it to ReadChunk and then looks at
 * the fields or calls the method under test. The fixture sets export numbers and registers an
 * editor before a test body runs. Results are parsed with libxml2 where escaping matters, so that
 * a reader decides whether it holds.
 */
#include "export/ExportEditor.h"
#include "export/ExportTestSupport.h"
#include "export/ExportTextBox.h"

#include "objects/text/TerRead.h"
#include "objects/text/TerSave.h"
#include "storage/DataChunk.h"

#include <libxml/HTMLparser.h>

namespace {

// Plain text read by the kit and saved in its own format, as a text box stores its document.
std::vector<uint8_t> KitBytes(const std::string& plain)
{
    CTerDocument doc;
    TerOptions options;
    options.suppressMessages = true;
    const std::vector<uint8_t> source(plain.begin(), plain.end());
    TerRead(doc, source, options);
    std::vector<uint8_t> out;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
    // compile in a function that returns bytes.
    EXPECT_TRUE(TerSave(doc, 0, out, options));
    return out;
}

class ExportTextBoxTest : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        SetExportNumber(1, 1);
        SetExportNumber(12, 1);
        m_editor = CreateHiddenEditor();
        SetExportEditor(m_editor.get());
    }
    void TearDown() override
    {
        // Registration takes a raw pointer, so it is cleared while the editor still lives;
        // m_editor is destroyed with the fixture object, after TearDown.
        SetExportEditor(nullptr);
        ExportFixture::TearDown();
    }
    std::unique_ptr<CExportEditor> m_editor;
};

CDataChunk TextBoxChunk(const std::string& plain)
{
    CDataChunk chunk;
    chunk.SetName("TERTEXT");
    chunk.SetInt(0, 10);
    chunk.SetInt(1, 20);
    chunk.SetInt(2, 300);
    chunk.SetInt(3, 120);
    // 255 * 65536 + 238 * 256 + 221 = 16772829, the decimal number expected as bkgColor in the cv
    // form.
    chunk.SetInt(15004, static_cast<int>(0xFFEEDDu));
    const auto bytes = KitBytes(plain);
    chunk.SetCharArray(1401, static_cast<uint32_t>(bytes.size()), bytes.data());
    chunk.SetInt(205007, 35);
    chunk.SetInt(205006, 80);
    // Two links are counted, at ids 15500 and 15501, but only the second is stored below, so a
    // reader has to step over a missing slot and not stop at it.
    chunk.SetInt(15006, 2);
    CDataChunk link;
    link.SetName("ACTHYPERTXT");
    link.SetInt(14000, 21);
    // "]]>" would end a CDATA section and "&" would begin an entity, so this address breaks the
    // XML unless the writer deals with both.
    link.SetString(14012, "mailto:help]]>&desk");
    chunk.SetDataChunk(15501, &link);
    return chunk;
}

TEST_F(ExportTextBoxTest, ReadsWritesBackAndWritesBothFormsThatParse)
{
    CCmsExportTextBox box;
    // Comparing everything from position 20 also fixes the length: 20 characters and these 12 make
    // an id of 32.
    EXPECT_EQ(box.m_strContentId.substr(20), "010100000001");
    ASSERT_EQ(box.ReadChunk(TextBoxChunk("First <b>&\xE9\r\nSecond]]>\r\n")), 0);
    ASSERT_EQ(box.m_hyperlinks.size(), 1u);  // 15500 missing, 15501 present
    ASSERT_TRUE(box.m_pEffect);
    EXPECT_EQ(box.m_pEffect->m_nSlideTime, 35);
    EXPECT_EQ(box.m_pEffect->m_nFlyPixels, 80);

    CExportStringOutput cv;
    ASSERT_EQ(box.WriteCvTextBox(cv, 1), 0);
    ASSERT_TRUE(ParsesAsXml(cv.Text())) << cv.Text();
    EXPECT_EQ(cv.Text().substr(0, 14), "\t<cvTextBox>\r\n");
    EXPECT_NE(cv.Text().find("\t\t<bkgColor>16772829</bkgColor>\r\n"), std::string::npos);
    // The chunk holds no hidden time, so the effect is expected to write its default of -1.
    EXPECT_NE(cv.Text().find("\t\t<effect>\r\n\t\t\t<hiddenTime>-1</hiddenTime>"), std::string::npos);
    EXPECT_NE(cv.Text().find("\t\t<hyperlink>\r\n\t\t\t<function>21</function>"),
              std::string::npos);
    // The byte 0xE9 is 233, which is why it is looked for as &#233;. The typed ">" after "]]" has
    // to be still escaped once the element's text is taken out of the XML.
    const std::string html = ParsedText(cv.Text(), "html");
    EXPECT_NE(html.find("&#233;"), std::string::npos) << html;
    EXPECT_NE(html.find("Second]]&gt;"), std::string::npos) << html;

    CDataChunk back;
    back.SetName("TERTEXT");
    ASSERT_EQ(box.WriteChunk(&back), 0);
    int stored = 0;
    EXPECT_TRUE(back.GetInt(205007, stored));
    EXPECT_EQ(stored, 35);
    // A second box is filled from the chunk just written. A value lost by WriteChunk or ReadChunk
    // then shows as a difference between the two cv texts, as far as the cv form carries that
    // value.
    CCmsExportTextBox again;
    ASSERT_EQ(again.ReadChunk(back), 0);
    CExportStringOutput cvAgain;
    ASSERT_EQ(again.WriteCvTextBox(cvAgain, 1), 0);
    // The hyperlink's fresh GUID is kept by writing back, so both forms agree entirely.
    EXPECT_EQ(cvAgain.Text(), cv.Text());

    // With the flag off, the description is expected to hold bare paragraphs. The expected text is
    // itself passed through XmlEscapeText, because one layer of escaping must remain after the
    // parser has removed its own.
    g_bExportTextAsHtml = 0;
    CExportStringOutput description;
    ASSERT_EQ(box.WriteDescription(description, "GROUP]]>", 3, 2), 0);
    ASSERT_TRUE(ParsesAsXml(description.Text())) << description.Text();
    EXPECT_EQ(ParsedText(description.Text(), "desc"),
              XmlEscapeText("<p>First &lt;b&gt;&amp;\xE9</p><p>Second]]&gt;</p>"));
    EXPECT_EQ(ParsedText(description.Text(), "grouping_id"), "GROUP]]>");
    EXPECT_EQ(ParsedText(description.Text(), "content_sequence"), "3");
    // 17 and 18 are the lengths of the opening and closing tags with two tabs for indent 2 and the
    // CR LF, so nothing may stand before or after the element.
    EXPECT_EQ(description.Text().substr(0, 17), "\t\t<description>\r\n");
    EXPECT_EQ(description.Text().substr(description.Text().size() - 18), "\t\t</description>\r\n");
}

TEST_F(ExportTextBoxTest, ParagraphRules)
{
    // CR LF ends a paragraph and does not separate two: a final one opens no further paragraph,
    // while two in a row give an empty one. A lone CR is no break, and empty input gives no
    // paragraph at all.
    const struct {
        std::string plain, html;
    } cases[] = {
        {"A\r\nB", "<p>A</p><p>B</p>"},
        {"A\r\nB\r\n", "<p>A</p><p>B</p>"},
        {"A\r\n\r\n", "<p>A</p><p></p>"},
        {"", ""},
        {"A\rB", "<p>A\rB</p>"},
        // The text is plain: what looks like markup or an entity is shown as typed.
        {"Press <Enter> & go\r\n\"a\" 'b'", "<p>Press &lt;Enter&gt; &amp; go</p><p>\"a\" 'b'</p>"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainTextToParagraphs(c.plain), c.html) << c.plain;
}

TEST_F(ExportTextBoxTest, ABoxWithoutTextNeverTakesThePreviousDocument)
{
    // The full box is converted first, so that text left behind in anything the boxes share would
    // turn up in the empty one.
    CCmsExportTextBox full;
    full.ReadChunk(TextBoxChunk("Earlier text"));
    full.RichTextToHtml();
    EXPECT_NE(full.m_strHtml.find("Earlier"), std::string::npos);
    CDataChunk bare;
    bare.SetName("TERTEXT");
    CCmsExportTextBox empty;
    ASSERT_EQ(empty.ReadChunk(bare), 0);
    EXPECT_EQ(empty.m_nLeft, 100);
    EXPECT_EQ(empty.m_nWidth, 200);
    EXPECT_EQ(empty.m_pEffect->m_nHiddenTime, -1);
    empty.RichTextToHtml();
    EXPECT_EQ(empty.m_strHtml, "");
    empty.SplitHtmlParagraphs();
    EXPECT_EQ(empty.m_strHtml, "");
    CDataChunk back;
    empty.WriteChunk(&back);
    // Starts at 9 so that the 0 below can only come from the call. The call must also succeed,
    // which means an empty document is stored as an empty array and not left out.
    DWORD length = 9;
    const BYTE* data = nullptr;
    EXPECT_TRUE(back.GetCharArray(1401, length, data));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(empty.WriteChunk(nullptr), kExportNoChunk);
}

TEST_F(ExportTextBoxTest, TypedMarkupStaysTextInTheHtmlFragment)
{
    CCmsExportTextBox box;
    box.ReadChunk(TextBoxChunk("<script>alert(1)</script>\r\nBold"));
    box.RichTextToHtml();
    EXPECT_EQ(box.m_strHtml.find('\n'), std::string::npos);
    htmlDocPtr doc = htmlReadMemory(box.m_strHtml.data(), static_cast<int>(box.m_strHtml.size()),
                                    nullptr, "windows-1252",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    ASSERT_NE(doc, nullptr);
    xmlChar* text = xmlNodeGetContent(xmlDocGetRootElement(doc));
    // The tags survive as text only if they were escaped; a real script element would leave just
    // alert(1) in the content.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(text)).find("<script>alert(1)</script>"),
              std::string::npos);
    // xmlNodeGetContent returns a string of its own, which is released apart from the document.
    xmlFree(text);
    xmlFreeDoc(doc);
}

TEST_F(ExportTextBoxTest, HugeHyperlinkCountIsClamped)
{
    CDataChunk chunk;
    // The largest signed 32-bit count, with no link stored: missing slots must add no entries.
    chunk.SetInt(15006, 0x7FFFFFFF);
    CCmsExportTextBox box;
    EXPECT_EQ(box.ReadChunk(chunk), 0);
    EXPECT_TRUE(box.m_hyperlinks.empty());
}

TEST_F(ExportTextBoxTest, KeepsEveryHyperlinkTheBoxItselfKeeps)
{
    CDataChunk chunk;
    // Index 1100 lies beyond kExportMaxChunkCount (1024) but below the count of 1200, so
    // hyperlinks need a higher limit than that constant. The link sits at id 15500 + 1100 = 16600,
    // and the other 1199 slots leave no entries.
    chunk.SetInt(15006, 1200);
    CDataChunk link;
    link.SetName("ACTHYPERTXT");
    link.SetInt(14000, 21);
    chunk.SetDataChunk(15500 + 1100, &link);
    CCmsExportTextBox box;
    EXPECT_EQ(box.ReadChunk(chunk), 0);
    EXPECT_EQ(box.m_hyperlinks.size(), 1u);
}

}  // namespace

namespace {

// Bold, a coloured run, a centred paragraph, a table and typed markup, read from RTF: the
// fragment parses as HTML and carries each of them, the markup as text.
TEST_F(ExportTextBoxTest, HtmlFragmentCarriesFormattingAndTables)
{
    // The colour table's first entry is empty, so \cf1 picks red, expected as #FF0000 below. \fs24
    // counts half points and means 12 pt.
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f0\\fs24 Plain \\b Bold\\b0  \\cf1 Red\\cf0\\par"
        "\\pard\\qc Centred\\par\\pard"
        "\\trowd\\cellx2000\\cellx4000 One\\cell Two\\cell\\row\\pard"
        "<script>alert(1)</script>\\par}";
    CDataChunk chunk;
    chunk.SetName("TERTEXT");
    const auto bytes = KitBytes(rtf);
    chunk.SetCharArray(1401, static_cast<uint32_t>(bytes.size()), bytes.data());
    CCmsExportTextBox box;
    ASSERT_EQ(box.ReadChunk(chunk), 0);
    ASSERT_EQ(box.RichTextToHtml(), 0);
    const std::string& html = box.m_strHtml;
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr,
                                    "windows-1252",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    ASSERT_NE(doc, nullptr) << html;
    xmlChar* text = xmlNodeGetContent(xmlDocGetRootElement(doc));
    const std::string content = reinterpret_cast<const char*>(text);
    xmlFree(text);
    xmlFreeDoc(doc);
    for (const char* part : {"Bold", "Red", "Centred", "One", "Two", "<script>alert(1)</script>"})
        EXPECT_NE(content.find(part), std::string::npos) << part << " in " << html;
    // Tags are looked for in the raw fragment, since the parsed content has lost them. The typed
    // script tag must be the other way round: present in the content, absent here.
    EXPECT_NE(html.find("<b>"), std::string::npos) << html;
    EXPECT_NE(html.find("#FF0000"), std::string::npos) << html;
    EXPECT_NE(html.find("center"), std::string::npos) << html;
    EXPECT_NE(html.find("<table"), std::string::npos) << html;
    EXPECT_EQ(html.find("<script>"), std::string::npos) << html;
}

}  // namespace
