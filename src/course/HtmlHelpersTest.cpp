/*
 * Checks the markup builders against complete expected strings, blanks included, and searches the
 * output of the file writers for telling fragments. Written runs a writer on a file in memory and
 * returns what it wrote, so both kinds can be tested as text. Captions, font faces and movie paths
 * containing quotes, tags or script are passed in to see that they stay inside the attribute or
 * string they were meant for.
 */
#include "course/HtmlHelpers.h"

#include "course/HtmlTemplate.h"
#include "platform/File.h"
#include "storage/FontSpec.h"

#include <gtest/gtest.h>

namespace {

// Writing leaves the position at the end of the file, so it has to go back to the start before the
// read. An empty file skips the read.
std::string Written(const std::function<void(CFile*)>& write)
{
    CMemFile file;
    write(&file);
    std::string text(static_cast<size_t>(file.GetLength()), '\0');
    file.Seek(0, CFile::begin);
    if (!text.empty()) file.Read(text.data(), static_cast<UINT>(text.size()));
    return text;
}

TEST(HtmlHelpersTest, OpenersKeepTheirStoredForms)
{
    EXPECT_EQ(FormatHtmlDiv(2, 10, 20, 30, 40, 5, "box", TRUE, "", FALSE),
              "  <DIV ID='box' STYLE='position:absolute;left:10;top:20;width:30;height:40;z-index:5;visibility:hidden'>");
    const std::string plain = FormatHtmlDiv(0, 1, 2, 3, 4, 5, "", FALSE, "color:red", TRUE);
    // With no id, the blanks on both sides of its place remain, hence the two after DIV.
    EXPECT_EQ(plain, "<DIV  STYLE='position:absolute;left:1;top:2;width:3;height:4;z-index:5;color:red'>\r\n");
    // The position of the first bracket equals the number of blanks, which shows the cap on the
    // indent.
    EXPECT_EQ(FormatHtmlDiv(1000, 0, 0, 0, 0, 0, "", FALSE, "", FALSE).find('<'), 255u);
    EXPECT_EQ(FormatHtmlLayer(0, 0, 0, 0, "", "", -1, FALSE), "<LAYER  PAGEX=0 PAGEY=0 CLIP=0,0,0,0  >");
    // The last two clip numbers are edges: 1 + 3 is 4 and 2 + 4 is 6.
    EXPECT_EQ(FormatHtmlLayer(1, 2, 3, 4, "L", "#ffffff", 7, TRUE),
              "<LAYER ID=L PAGEX=0 PAGEY=0 CLIP=1,2,4,6 bgcolor='#ffffff' zIndex=7></LAYER>");
    EXPECT_EQ(FormatHtmlPercentDiv(0, 50, 25, 3, "p", FALSE, ""),
              "<DIV ID=p  STYLE=\"position:absolute;left:0;top:0;width:50.000000%;height:25.000000%;z-index:3\">");
    EXPECT_EQ(FormatHtmlFontStyle("c", 12, "#000000"),
              "<STYLE TYPE='text/css'>\nFONT.c { font-size:12pt;color:#000000; };\n</STYLE>");
}

TEST(HtmlHelpersTest, CourseTextIsShownAsText)
{
    EXPECT_EQ(FormatHtmlCenteredText("<script>'x'", "Arial", "k", 0, TRUE, TRUE),
              "<p align=center><FONT FACE='Arial' CLASS='k'><B><I>&lt;script&gt;&#39;x&#39;</I></B></FONT></p>");
    CFontSpec font;
    const std::string button = FormatHtmlButton("Go' onclick='x", "Next", FALSE, font, 80, 20,
                                                static_cast<COLORREF>(-1), "");
    // Unescaped, the quote in the caption would end VALUE and start a new attribute. The search is
    // case-sensitive, so the button's own onClick does not match.
    EXPECT_EQ(button.find("onclick='x"), std::string::npos);
    EXPECT_EQ(button.find("ID="), std::string::npos);
    font.SetFaceName("x';background:url(y)'");
    const std::string styled = FormatHtmlButton("Go", "Next", TRUE, font, 80, 20, static_cast<COLORREF>(-1), "");
    // Each special character becomes a backslash, its hex code and a blank. The blank ends the
    // code; without it the b and a of "background" would be read as further hex digits.
    EXPECT_NE(styled.find(";font:'x\\27 \\3B background\\3A url\\28 y\\29 \\27 ';"), std::string::npos) << styled;

    const std::string script = Written([](CFile* f) {
        WriteHtmlScriptButton(f, "A\"</SCRIPT><b>", 0, 0, 80, 20, "btn", "Arial", 10, 0, TRUE,
                              FALSE, static_cast<COLORREF>(-1), FALSE, "tip'");
    });
    // A browser ends a script at the first closing tag, even within a string, so the caption's tag
    // must not appear raw. The trailing b tag in the search keeps the writer's own closing tag
    // from matching.
    EXPECT_EQ(script.find("</SCRIPT><b>"), std::string::npos);
    EXPECT_NE(script.find("<SCRIPT Language='JavaScript'>\r\n"), std::string::npos);
    const std::string layered = Written([](CFile* f) {
        WriteHtmlLayerButton(f, "<i>", 10, 10, 80, 20, "b1", "Arial", 10, 0);
    });
    EXPECT_NE(layered.find("&lt;i&gt;"), std::string::npos);
    EXPECT_NE(layered.find("<A ID='b1T6' href='JavaScript:b1();'>"), std::string::npos);
    const std::string flash = Written([](CFile* f) { WriteHtmlFlashObject(f, "movies/intro'.swf", 320, 240, 0xFFFFFF, FALSE); });
    EXPECT_NE(flash.find("<PARAM NAME=movie   VALUE='movies/intro&#39;.swf'>"), std::string::npos);
    EXPECT_NE(flash.find("menu=false"), std::string::npos);
    // The movie's name stays inside its attribute, blanks and all.
    const std::string named =
        Written([](CFile* f) { WriteHtmlFlashObject(f, "movies/my movie onload=alert(1).swf", 320, 240, 0, FALSE); });
    // The id drops the folder and the extension, and its quotes keep the text after the blanks
    // from becoming attributes.
    EXPECT_NE(named.find("ID='my movie onload=alert(1)'"), std::string::npos) << named;
}

}  // namespace
