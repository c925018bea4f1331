/*
 * Compares the generated markup with exact expected text, either from returned strings or from an
 * in-memory file that the writers fill. Results that depend on global state are pinned first: the
 * name tests fix the locale, and tests that expect CR LF line ends hold g_DebugStripJSWhiteSpace
 * at 0 for their scope. Hostile-looking texts are run through each escaper to show that no
 * character that could end the surrounding string or attribute remains.
 */
#include "storage/HtmlOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/File.h"
#include "platform/TestFolder.h"
#include "storage/ProgramSettings.h"
#include "storage/TextLine.h"

namespace {

// An output file in memory; its text is what was written.
class CapturedFile : public CMemFile {
public:
    // Built from a byte range, so a NUL in the output would not cut the text short.
    std::string Text() const { return std::string(Bytes().begin(), Bytes().end()); }
};

// The global settings are unbound in these tests: assigning them writes nothing.
class ScopedSetting {
public:
    // The old value is read into m_saved before the body assigns the new one. Only a reference to
    // the setting is kept, so the setting must outlive this object.
    ScopedSetting(CProfileInt& setting, int value) : m_setting(setting), m_saved(setting)
    {
        m_setting = value;
    }
    // Restores the value at the end of the scope, even when a failed assertion leaves the test
    // early, so later tests do not inherit it.
    ~ScopedSetting() { m_setting = m_saved; }

private:
    CProfileInt& m_setting;
    int m_saved;
};

struct NameCase {
    const char* input;
    BOOL keepPathChars;
    BOOL keepSpaces;
    BOOL keepDashes;
    const char* output;
};

// Names are cleaned of every other character only on an English system.
class MakeHtmlNameTest : public ::testing::TestWithParam<NameCase> {
protected:
    // LC_ALL is the first variable that the language check reads, so "C" here overrides whatever
    // LC_MESSAGES or LANG the machine has. As a fixture member it is set before the test body
    // runs.
    corvanta::testing::ScopedEnvironment m_locale{"LC_ALL", "C"};
};

} // namespace

TEST_P(MakeHtmlNameTest, GivesAWebSafeLowerCaseName)
{
    std::string name = GetParam().input;
    MakeHtmlName(name, GetParam().keepPathChars, GetParam().keepSpaces, GetParam().keepDashes);
    EXPECT_EQ(name, GetParam().output);
}

// In the first name, 19 characters long, the point at index 15 is four from the end and stays,
// while the one at index 9 becomes "_". The fifth row shows that keepPathChars keeps backslashes
// but that the colon is replaced all the same.
INSTANTIATE_TEST_SUITE_P(
    Names, MakeHtmlNameTest,
    ::testing::Values(NameCase{"My Page-1.Final.htm", FALSE, FALSE, FALSE, "my_page_1_final.htm"},
                      NameCase{"My Page-1.Final.htm", FALSE, TRUE, TRUE, "my page-1_final.htm"},
                      NameCase{"a.b", FALSE, FALSE, FALSE, "a_b"},
                      NameCase{"C:\\Media\\Intro.WAV", FALSE, FALSE, FALSE, "c__media_intro.wav"},
                      NameCase{"C:\\Media\\Intro.WAV", TRUE, FALSE, FALSE, "c_\\media\\intro.wav"},
                      NameCase{"x\"><script>.gif", FALSE, FALSE, FALSE, "x___script_.gif"},
                      NameCase{"caf\xe9.png", FALSE, FALSE, FALSE, "caf_.png"},
                      NameCase{"", FALSE, FALSE, FALSE, ""}));

TEST(HtmlOutputTest, ColoursAndPointSizes)
{
    EXPECT_EQ(ColorToHtml(RGB(0x12, 0x34, 0x56)), "#123456");
    EXPECT_EQ(ColorToHtml(RGB(255, 0, 10)), "#FF000A");
    // Pairs of pixels and points. 10 and 2 pixels are 7.5 and 1.5 points and round up to 8 and 2;
    // the negative rows show that the sign is dropped.
    const int cases[][2] = {{-16, 12}, {10, 8}, {0, 0}, {-20, 15}, {96, 72}, {2, 2}, {-2, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(PixelsToPoints(c[0]), c[1]) << c[0];
}

TEST(HtmlOutputTest, ImageTagCarriesSizeMapAndName)
{
    // The position 5, 6 leaves no trace in the tag. The two blanks before ALT are expected: one
    // comes from the format, one from the attribute text.
    EXPECT_EQ(WriteImageTag(2, "Logo Big.GIF", 5, 6, 100, 50, "map1", "img1", "Company logo"),
              "  <IMG SRC=\"logo_big.gif\"  ALT='Company logo' WIDTH=100 HEIGHT=50 BORDER='0'"
              " USEMAP='#map1' oncontextmenu='return false;' NAME='img1'>\r\n");
    // Without alternative text, map and name, a single blank separates the source from WIDTH, and
    // nothing follows HEIGHT.
    EXPECT_EQ(WriteImageTagNoBorder(0, "a.gif", 3, 4, "", "", ""),
              "<IMG SRC=\"a.gif\" WIDTH=3 HEIGHT=4>\r\n");
}

TEST(HtmlOutputTest, IndentStopsAt255Blanks)
{
    const std::string tag = WriteImageTag(300, "a.gif", 0, 0, 1, 1, "", "", "");
    EXPECT_EQ(tag.find("<IMG"), 255u);
    // Together with the check above, this shows that all 255 characters before the tag are blanks.
    EXPECT_EQ(tag.find_first_not_of(' '), 255u);
    EXPECT_EQ(WriteImageTag(-4, "a.gif", 0, 0, 1, 1, "", "", "").find("<IMG"), 0u);
}

TEST(HtmlOutputTest, CallerTextInMarkupStaysInertText)
{
    // Map, name and alternative text each carry a quote that could close an attribute. The checks
    // below look for the entity form of each.
    const std::string tag = WriteImageTag(0, "a.gif", 0, 0, 1, 1, "m'x", "n\"y", "\"><script>alert('x')</script>");
    EXPECT_EQ(tag.find("<script"), std::string::npos);
    EXPECT_NE(tag.find("ALT='&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;' "), std::string::npos);
    EXPECT_NE(tag.find("USEMAP='#m&#39;x'"), std::string::npos);
    EXPECT_NE(tag.find("NAME='n&quot;y'"), std::string::npos);

    CapturedFile out;
    WriteLayerTag(&out, 0, 0, 1, 1, "a onmouseover=x");
    // The "=" is written "&#61;" and the blank "&#32;", so the text stays part of the name and
    // forms no attribute of its own.
    EXPECT_EQ(out.Text().find("onmouseover="), std::string::npos);

    ScopedSetting crlf(g_DebugStripJSWhiteSpace, 0);
    CapturedFile script;
    WriteFormButton(&script, "Go\"</script><b>", 1, 2, 3, 4, 0, "f");
    // The quote gets a backslash and the angle brackets become "\x3C" and "\x3E", so the label
    // closes neither the string literal nor the script block.
    EXPECT_NE(script.Text().find("OutputFormButton(\"Go\\\"\\x3C/script\\x3E\\x3Cb\\x3E\",1,2,3,4,0,\"f()\");"),
              std::string::npos)
        << script.Text();
    EXPECT_EQ(EscapeScriptText("a\\b'c\r\n"), "a\\\\b\\'c\\r\\n");
}

// Each escaper's output, put where it belongs, holds nothing that ends that place: a script
// string, a script string in an event-handler attribute, a CSS string in a style attribute.
TEST(HtmlOutputTest, CourseTextStaysInsideTheStringItIsWrittenInto)
{
    // Each row holds the text, its script form and its CSS form. The row with the NUL is built
    // with an explicit length, since a plain literal would end at that byte; its script form keeps
    // the NUL as "\x00", its CSS form drops it. The last row shows that bytes of 128 and above
    // pass both escapers unchanged.
    const struct {
        std::string text;
        std::string script;
        std::string css;
    } cases[] = {
        {"\"><svg onload=title=7>", "\\\"\\x3E\\x3Csvg onload=title=7\\x3E", "\\22 \\3E \\3C svg onload\\3D title\\3D 7\\3E "},
        {"It's", "It\\'s", "It\\27 s"},
        {"</script><!--<script>", "\\x3C/script\\x3E\\x3C!--\\x3Cscript\\x3E",
         "\\3C \\2F script\\3E \\3C \\21 --\\3C script\\3E "},
        {"a\\b\r\n\t", "a\\\\b\\r\\n\\x09", "a\\5C b\\D \\A \\9 "},
        {std::string("\x01\0\x1f", 3), "\\x01\\x00\\x1F", "\\1 \\1F "},
        {"]]>&;}", "]]\\x3E&;}", "\\5D \\5D \\3E \\26 \\3B \\7D "},
        {"Caf\xE9 Sans-1_x", "Caf\xE9 Sans-1_x", "Caf\xE9 Sans-1_x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeScriptText(c.text), c.script) << c.text;
        EXPECT_EQ(EscapeCssString(c.text), c.css) << c.text;
        const std::string attribute = EscapeScriptAttribute(c.text);
        // Neither kind of quote nor an angle bracket may remain, so the value fits an attribute in
        // either quote.
        EXPECT_EQ(attribute.find_first_of("<>\"'"), std::string::npos) << attribute;
        // Confirms the order of the two passes: the expected script form, escaped for HTML
        // afterwards.
        EXPECT_EQ(attribute, EscapeHtmlText(c.script));
    }
}

TEST(HtmlOutputTest, NumbersInScriptsAreScriptNumbers)
{
    // 1e20 has to appear in full digits, without an exponent. The infinities come from HUGE_VAL.
    const struct {
        double value;
        std::string script;
    } cases[] = {
        {50.0, "50.000000"},
        {-0.25, "-0.250000"},
        {std::nan(""), "NaN"},
        {HUGE_VAL, "Infinity"},
        {-HUGE_VAL, "-Infinity"},
        {1e20, "100000000000000000000.000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatScriptNumber(c.value), c.script);
    // The largest double has 309 digits before the point; the 7 is the point and six decimals.
    EXPECT_EQ(FormatScriptNumber(1.7976931348623157e308).size(), 309u + 7u);
}

TEST(HtmlOutputTest, XmlTextHoldsOnlyCharactersXmlAllows)
{
    // The lengths given with the NUL row keep the text from ending at that byte. In the "Caf" row,
    // 0x7F and a lone 0xE9 pass unchanged: only bytes below 0x20 are replaced, and the encoding is
    // not checked.
    const struct {
        std::string text;
        std::string xml;
    } cases[] = {
        {"Safe\x01ty\x1b", "Safe?ty?"},
        {std::string("a\0b\x1f", 4), "a?b?"},
        {"a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
        {"<&\"'>", "&lt;&amp;&quot;&#39;&gt;"},
        {"Caf\xC3\xA9 \x7F\xE9", "Caf\xC3\xA9 \x7F\xE9"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeXmlText(c.text), c.xml) << c.text;
}

TEST(HtmlOutputTest, UrlPathNamesTheBytesAsARelativeAddress)
{
    // In the second and third rows the colon becomes "%3A", so a browser cannot take the part
    // before it for a scheme. The fifth row mixes a lone 0xE9 with a two-byte character: each byte
    // is encoded by itself, whatever the encoding.
    const struct {
        std::string path;
        std::string address;
    } cases[] = {
        {"pics/Tour-1_a.b~c.htm", "pics/Tour-1_a.b~c.htm"},
        {"javascript:alert(1)", "javascript%3Aalert(1)"},
        {"java\tscript:x", "java%09script%3Ax"},
        {" a b#c?d%e", "%20a%20b%23c%3Fd%25e"},
        {"caf\xE9\xC3\xA9", "caf%E9%C3%A9"},
        {std::string("a\0\"<>\\", 6), "a%00%22%3C%3E%5C"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeUrlPath(c.path), c.address) << c.path;
}

TEST(HtmlOutputTest, LayerTagSpansTheRectangle)
{
    ScopedSetting crlf(g_DebugStripJSWhiteSpace, 0);
    CapturedFile named;
    WriteLayerTag(&named, 10, 20, 100, 50, "L1");
    // The last two CLIP numbers are edges: 10 + 100 = 110 and 20 + 50 = 70.
    EXPECT_EQ(named.Text(), "<LAYER NAME=L1 PAGEX=0 PAGEY=0 CLIP=10,20,110,70>\r\n");
    CapturedFile anonymous;
    WriteLayerTag(&anonymous, 0, 0, 5, 5, "");
    EXPECT_EQ(anonymous.Text(), "<LAYER PAGEX=0 PAGEY=0 CLIP=0,0,5,5>\r\n");
}

TEST(HtmlOutputTest, ScriptBlocksHeadsAndSeparators)
{
    ScopedSetting crlf(g_DebugStripJSWhiteSpace, 0);
    CapturedFile out;
    WriteScriptBegin(&out);
    WriteScriptEnd(&out);
    // The end of a block starts with an empty line and leaves another after the closing tag.
    EXPECT_EQ(out.Text(), "<SCRIPT Language=\"JAVASCRIPT\">\r\n<!--// Hide from old browsers\r\n"
                          "\r\n//-->\r\n</SCRIPT>\r\n\r\n");

    CapturedFile head;
    WriteNoCacheHead(&head, TRUE);
    EXPECT_EQ(head.Text(), "<HEAD>\r\n<META HTTP-EQUIV='pragma' Content='no-cache'>\r\n"
                           "<META HTTP-EQUIV=\"Expires\" CONTENT=\"-1\">\r\n</HEAD>\r\n");

    CapturedFile separators;
    // A fresh line with no replacements registered, so the separators come out unchanged.
    CTextLine line;
    WriteScriptSeparator(&separators, &line, FALSE);
    const std::string separator = "//---------------------------------------------------//";
    EXPECT_EQ(separator.size(), 55u);
    EXPECT_EQ(separators.Text(), separator + "\r\n" + separator + "\r\n");
}

TEST(HtmlOutputTest, AppletButtonAndFormField)
{
    ScopedSetting crlf(g_DebugStripJSWhiteSpace, 0);
    // The applet's class is a global string, which ScopedSetting cannot hold, so it is saved by
    // hand and put back right after the write, before anything is checked.
    const std::string saved = g_strButtonApplet;
    g_strButtonApplet = "cvbutton24.class";
    CapturedFile out;
    WriteAppletButton(&out, "Next", 80, 20, "Btn1", "Arial", 10, 0, 13026246);
    g_strButtonApplet = saved;
    // Colours are written as plain decimal numbers, not as "#RRGGBB", and EVAL is the button's
    // name with "()" added.
    EXPECT_EQ(out.Text(), "<Applet Code='cvbutton24.class' width='80' height='20' NAME='Btn1' MAYSCRIPT>\r\n"
                          "<PARAM name='EVAL'      value='Btn1()'>\r\n"
                          "<PARAM name='TEXT'      value=\"Next\">\r\n"
                          "<PARAM name='WIDTH'     value='80'>\r\n"
                          "<PARAM name='HEIGHT'    value='20'>\r\n"
                          "<PARAM name='FONTSIZE'  value='10'>\r\n"
                          "<PARAM name='FACE'      value='Arial'>\r\n"
                          "<PARAM name='TEXTCOLOR' value='0'>\r\n"
                          "<PARAM name='BKGCOLOR'  value='13026246'>\r\n"
                          "</APPLET>\r\n");

    CapturedFile form;
    WriteTextFormField(&form, "F", "Answer", 100, 20);
    EXPECT_EQ(form.Text(), " <FORM NAME='F' METHOD='POST'>\r\n"
                           "    <INPUT TYPE='TEXT' NAME='Answer' style='width=100;HEIGHT=20'>\r\n"
                           "  </FORM>\r\n");
}

TEST(HtmlOutputTest, MediaPlayerObjectEndsWithTwoLineEnds)
{
    ScopedSetting crlf(g_DebugStripJSWhiteSpace, 0);
    CapturedFile out;
    WriteMediaPlayerObject(&out, "snd", "intro.wav", "ignored", "true");
    // A search backwards from position 0 can match only at the start, so this tests how the text
    // begins.
    EXPECT_EQ(out.Text().rfind("<OBJECT ID='sndO'\r\n", 0), 0u);
    EXPECT_NE(out.Text().find("         SRC ='intro.wav'\r\n"), std::string::npos);
    // The address is joined from two literals in the writer; finding it whole shows that no line
    // end falls between them.
    EXPECT_NE(out.Text().find("/activex/controls/mplayer/en/nsmp2inf.cab#Version=5,1,52,701'\r\n"),
              std::string::npos);
    EXPECT_EQ(out.Text().find("ignored"), std::string::npos);
    const std::string end = "VALUE='1'>\r\n</OBJECT>\r\n\r\n";
    // Compares just the tail: the last PARAM, the closing tag and then one empty line.
    EXPECT_EQ(out.Text().substr(out.Text().size() - end.size()), end);
}

TEST(HtmlOutputTest, ScriptRenamesOnlyWhileCompactOutputIsOn)
{
    {
        // The inner scope ends before the setting is turned on below, so each of the two objects
        // saves and restores the value in turn.
        ScopedSetting off(g_DebugStripJSWhiteSpace, 0);
        CTextLine line;
        AddScriptRenames(&line);
        // With a null file nothing is output, but the line still goes through its replacements,
        // and m_strLine shows the result.
        line.SetText("ScoreMaxTries[i]=GetTriesLeft(i);").Write(nullptr);
        EXPECT_EQ(line.m_strLine, "ScoreMaxTries[i]=GetTriesLeft(i);");
    }
    ScopedSetting on(g_DebugStripJSWhiteSpace, 1);
    CTextLine line;
    // Goes through the second name of AddScriptRenames, so the forwarding is covered as well.
    WriteScoreArrays(&line);
    const std::string text =
        "ScoreMaxTries ScoreTriesUsed ScoreAnswerId ScoreAnswered ScorePoints ScoreSeen ScoreIncluded "
        "ScoreRetryFormula ScoreUrl ScoreReportName LastQuestionInBook FirstQuestionInBook "
        "BookQuestionOrder QuestionsToAsk Randomizer LoginFieldNames LoginPassword AltJumpUrl "
        "AltJumpScore iCurrentQuestion iBookIdx iRandomIdx iQuestionsAnswered strLogin strGuid "
        "iTriesLeft GetTriesLeft( LogAttempt( AnsweredCorrectly( RegisterScore( GetQuestionsAnswered( "
        "GetNextBookFirstPage( GetPrevBookLastPage( ScoreIt( GetFirstPage( GetNextPage( GetPrevPage( "
        "ConvertQuotes(";
    line.SetText(text).Write(nullptr);
    // Every long name became a distinct short one; functions keep their parenthesis.
    std::set<std::string> shortNames;
    size_t start = 0;
    const std::string& result = line.m_strLine;
    size_t words = 0;
    // Splits the result at the blanks. The last word has no blank after it, so its end is set to
    // the length of the text, and the next start then lies beyond it and ends the loop.
    while (start < result.size()) {
        size_t end = result.find(' ', start);
        if (end == std::string::npos)
            end = result.size();
        const std::string word = result.substr(start, end - start);
        EXPECT_EQ(word.rfind("_", 0), 0u) << word;
        shortNames.insert(word);
        ++words;
        start = end + 1;
    }
    EXPECT_EQ(words, 38u);
    // The 38 words are 26 variables and 12 functions. Two long names sharing a short form would
    // make the set smaller than the word count.
    EXPECT_EQ(shortNames.size(), 38u);
    // The last name comes out as "_f11(" with its parenthesis, so it was not mistaken for the
    // shorter "_f1(".
    EXPECT_EQ(result.substr(result.size() - 5), "_f11(");
}
