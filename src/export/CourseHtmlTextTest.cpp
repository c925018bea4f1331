// A course whose texts are made to break out of the places the exported pages put them in (a
// text box's font name, a radio question's answers and retry message, score thresholds and a
// certificate's score that are no numbers), exported as HTML with the compact script output
// and read back as a browser reads it: the pages hold only the markup the exporter writes, the
// texts come back as the course holds them, and every number is one the scripts can read.
#include "export/CourseHtmlExport.h"

#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "objects/text/TextBoxChunk.h"
#include "objects/text/TextObjects.h"
#include "platform/File.h"
#include "platform/TestFolder.h"
#include "platform/TextEncoding.h"
#include "questions/QuestionData.h"
#include "questions/QuestionObjects.h"
#include "scoring/TestConfig.h"
#include "storage/HtmlOutputTestSupport.h"
#include "storage/ProgramSettings.h"

namespace {

using corvanta::testing::ScriptStringValues;
using corvanta::testing::StyleFontFamily;
using corvanta::testing::TemporaryFolder;

// The values each place must keep whole: markup, quotes, the ends of scripts, comments and
// CDATA, backslashes, line ends, control characters, Windows-1252 letters, the score library's
// long names, which the compact output renames in its own code.
const std::vector<std::string> kHostileCourseTexts = {
    "\"><svg onload=title=7>", "It's", "</script><!--<script>", "]]>", "back\\slash", "two\r\nlines",
    std::string("c0\x01\x1f", 4), "Caf\xE9 \x80", "Fish & chips", "A Randomizer", "ScorePoints", "ScoreIt(",
};
const std::string kHostileRetry = "Hint: think of the Randomizer // or ScoreIt(";
const std::string kHostileFace = "\"><svg onload=title=7>";

struct ReadBackPage {
    std::string text;
    // Each element's name with the names of its attributes that run script ("on...").
    std::vector<std::pair<std::string, std::string>> handlers;
    std::set<std::string> elements;
    std::vector<std::string> fontStyles;
};

void WalkPage(xmlNode* node, ReadBackPage& page)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        page.elements.insert(name);
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
            std::string attributeName = reinterpret_cast<const char*>(attribute->name);
            for (char& c : attributeName)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (attributeName.rfind("on", 0) == 0)
                page.handlers.emplace_back(name, attributeName);
            if (name == "font" && attributeName == "style") {
                xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
                page.fontStyles.emplace_back(value ? reinterpret_cast<const char*>(value) : "");
                xmlFree(value);
            }
        }
        WalkPage(node->children, page);
    }
}

std::vector<ReadBackPage> ReadExportedPages(const std::string& folder)
{
    std::vector<ReadBackPage> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".htm")
            continue;
        ReadBackPage page;
        page.text = TemporaryFolder::Read(entry.path().string());
        if (page.text.find("<body bgcolor='#") == std::string::npos) // not the table of contents
            continue;
        htmlDocPtr doc = htmlReadMemory(page.text.data(), static_cast<int>(page.text.size()), "page.htm", "utf-8",
                                        HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        EXPECT_NE(doc, nullptr);
        if (doc) {
            WalkPage(xmlDocGetRootElement(doc), page);
            xmlFreeDoc(doc);
        }
        pages.push_back(page);
    }
    return pages;
}

std::vector<uint8_t> TestChunkBytes(CDataChunk chunk)
{
    CMemFile memory;
    chunk.Write(memory);
    return memory.Bytes();
}

class CompactScriptOutput {
public:
    CompactScriptOutput() : m_saved(g_DebugStripJSWhiteSpace) { g_DebugStripJSWhiteSpace = 1; }
    ~CompactScriptOutput() { g_DebugStripJSWhiteSpace = m_saved; }

private:
    int m_saved;
};

} // namespace

TEST(CourseHtmlExport, CourseTextsStayTextAndReadBackAsStored)
{
    RegisterTextObjects();
    RegisterQuestionObjects();
    CompactScriptOutput compact;
    TemporaryFolder folder;

    CTerDocument doc("Arial", 240);
    doc.paragraphs.front().Append("Welcome\x15", doc.AddFont(MakeTextFont(kHostileFace, 280)));
    CChoiceQuestionData radio;
    radio.type = 5;
    radio.columns = 1;
    radio.answerCount = static_cast<int>(kHostileCourseTexts.size());
    for (size_t i = 0; i < kHostileCourseTexts.size(); ++i)
        radio.answers[i].answerText = kHostileCourseTexts[i];
    radio.answers[0].answerType = ANSWER_CORRECT;
    radio.answers[0].points = 1;
    radio.retries = 1;
    radio.retryMessage = kHostileRetry;
    radio.advancedCount = 2;
    radio.advanced[0].percentage = std::nan("");
    radio.advanced[1].percentage = HUGE_VAL;
    radio.ComputeMaxPoints();
    CDataChunk question;
    question.SetName("RADIO");
    radio.Exchange(1, &question);
    for (int32_t key : {0, 1, 2, 3})
        question.SetInt(key, key < 2 ? 20 : 500);

    PagePlan page{"Hostile"};
    page.objects = {MakeTextBoxChunk(doc, RECT{10, 10, 400, 100}), question};
    CoursePlan plan;
    plan.books.push_back({"MAIN.NAV", 3, "Main", {page}});
    CDataChunk test;
    test.SetName("TEST");
    test.SetInt(TST_CERTIFICATE_COUNT, 1);
    test.SetDouble(TST_BAND_CERT_SCORE, std::nan(""));
    plan.media.push_back({"FINAL.TST", TestChunkBytes(test)});
    const std::string course = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));

    CourseHtmlOptions options;
    options.copySupportFiles = false;
    const CourseHtmlResult result = ExportCourseHtml(course, folder / "out", options);
    UnregisterQuestionObjects();
    UnregisterTextObjects();
    ASSERT_EQ(result.status, 0);

    const std::vector<ReadBackPage> pages = ReadExportedPages(folder / "out");
    ASSERT_EQ(pages.size(), 1u);
    const ReadBackPage& read = pages.front();
    EXPECT_EQ(read.elements.count("svg"), 0u) << read.text;
    const std::set<std::string> handled = {"body", "form", "input"};
    for (const auto& [element, attribute] : read.handlers)
        EXPECT_TRUE(handled.count(element)) << element << " " << attribute;

    ASSERT_EQ(read.fontStyles.size(), 1u) << read.text;
    EXPECT_EQ(StyleFontFamily(read.fontStyles.front()), kHostileFace);

    std::vector<std::string> stored;
    for (const std::string& text : kHostileCourseTexts)
        stored.push_back(platform::Cp1252ToUtf8(text));
    EXPECT_EQ(ScriptStringValues(read.text, "strAnswerText", " ="), stored);
    const std::vector<std::string> messages = ScriptStringValues(read.text, "location.href,", " ,0123456789");
    ASSERT_EQ(messages.size(), kHostileCourseTexts.size());
    for (const std::string& message : messages)
        EXPECT_EQ(message, kHostileRetry);
    EXPECT_NE(read.text.find("_f7("), std::string::npos) << "the script's own names are renamed";
    EXPECT_NE(read.text.find("  if(dPct >= NaN)"), std::string::npos);
    EXPECT_NE(read.text.find("  if(dPct >= Infinity)"), std::string::npos);
    EXPECT_NE(TemporaryFolder::Read(folder / "out/CourseScores.js").find("var iCoursePassingPercent = NaN;"),
              std::string::npos);
}
