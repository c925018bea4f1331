// The formatted text as HTML, read back as a browser reads it: whatever a document's font is
// called, the page holds only the elements and attributes the writer writes, and each run's
// style names the face the document holds.
#include "objects/text/TerHtml.h"

#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <set>
#include <string>
#include <vector>

#include "objects/text/TerDocument.h"
#include "platform/TextEncoding.h"
#include "storage/HtmlOutputTestSupport.h"

namespace {

using corvanta::testing::StyleFontFamily;

// Names are kept as sets because the test asks only which ones occur; the styles stay in document
// order so that each can be compared with the face at the same index.
struct ParsedPage {
    std::set<std::string> elements;
    std::set<std::string> attributes;
    std::vector<std::string> styles; // of the font elements, in order
};

// Goes through siblings in a loop and through children by recursion; text and comment nodes are
// passed over.
void Walk(xmlNode* node, ParsedPage& page)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        page.elements.insert(name);
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
            page.attributes.insert(reinterpret_cast<const char*>(attribute->name));
            if (name == "font" && std::string(reinterpret_cast<const char*>(attribute->name)) == "style") {
                // The call joins the attribute's text with its entities resolved and returns a
                // copy, which must be freed. A null value is stored as an empty string, so the
                // list still has one entry per style attribute.
                xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
                page.styles.emplace_back(value ? reinterpret_cast<const char*>(value) : "");
                xmlFree(value);
            }
        }
        Walk(node->children, page);
    }
}

// When libxml2 gives no tree the page stays empty, which the test then notices by its count of
// styles.
ParsedPage Parse(const std::string& html)
{
    ParsedPage page;
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), "text.htm", "us-ascii",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (doc) {
        Walk(xmlDocGetRootElement(doc), page);
        xmlFreeDoc(doc);
    }
    return page;
}

} // namespace

TEST(TerHtmlTest, FontNamesStayInsideTheirStyle)
{
    // Most of these names hold marks that would end the CSS string, the attribute or the element
    // if written raw; the plain one shows that an ordinary name comes through as well.
    const std::vector<std::string> faces = {
        "\"><svg onload=title=7>", "Bob's ';x:url(y)", "</font><script>", "a\\\\b\\'", "]]><!--",
        "Tab\tLine\nEnd\x01", "Caf\xE9 &amp; \x80", "Arial",
    };
    CTerDocument doc("Arial", 240);
    // Leaves exactly one paragraph for each face, in the order of the list.
    doc.paragraphs.clear();
    for (const std::string& face : faces) {
        TerParagraph para;
        para.Append("Text\x15", doc.AddFont(MakeTextFont(face, 240)));
        doc.paragraphs.push_back(para);
    }
    for (bool fragment : {false, true}) {
        TerHtmlOptions options;
        options.fragment = fragment;
        options.title = "Fonts";
        const std::string html = TerToHtml(doc, options);
        const ParsedPage page = Parse(html);
        // The full page's elements are allowed in both passes, since the parser adds html and body
        // around a fragment by itself.
        const std::set<std::string> written = {"html", "head", "meta", "title", "body", "p", "font"};
        for (const std::string& element : page.elements)
            EXPECT_TRUE(written.count(element)) << element << " in " << html;
        for (const std::string& attribute : page.attributes)
            EXPECT_TRUE(attribute == "style" || attribute == "http-equiv" || attribute == "content")
                << attribute << " in " << html;
        // Asserted, not just expected, because the loop below indexes the styles by face.
        ASSERT_EQ(page.styles.size(), faces.size()) << html;
        for (size_t i = 0; i < faces.size(); ++i)
            EXPECT_EQ(StyleFontFamily(page.styles[i]), platform::Cp1252ToUtf8(faces[i])) << page.styles[i];
    }
}
