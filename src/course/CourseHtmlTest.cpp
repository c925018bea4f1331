/*
 * Runs the HTML writers on memory files and compares the text they leave: click handlers for
 * several flags, names of hotspots, links of actions by their times, and meta tags. One helper
 * turns a file's bytes into a string and another cuts out the handler line that carries button,
 * event and keys. Most checks look for fragments, so the lines around them may change freely.
 */
#include <gtest/gtest.h>

#include "course/Action.h"
#include "course/CourseSettings.h"
#include "course/HotspotArray.h"
#include "course/PointArray.h"
#include "platform/File.h"
#include "platform/TestRegistry.h"

namespace {

std::string Written(const CMemFile& file)
{
    return std::string(file.Bytes().begin(), file.Bytes().end());
}

// The third line of a hotspot's click handler.
std::string ClickCall(uint32_t flags)
{
    CPointArray hotspot;
    hotspot.m_dwFlags = flags;
    CMemFile file;
    hotspot.WriteHtmlClickHandler(&file, "imgH0", 0);
    std::string text = Written(file);
    size_t start = text.find("\tbResult");
    // The line break is searched from the start of this line, since earlier lines have breaks of
    // their own. A carriage return before it stays in the result, and the caller removes it.
    return text.substr(start, text.find('\n', start) - start);
}

} // namespace

TEST(CourseHtmlTest, ClickHandlerCarriesButtonEventAndKeys)
{
    struct Case {
        uint32_t flags;
        const char* call;
    };
    // The cases cover each button once, both events, and Shift and Ctrl one at a time; the last
    // has no flags and must come out as a plain left click.
    const Case cases[] = {
        {0x01 | 0x20, "\tbResult = HotspotClick(e, 0, 'dblclick', false, false);"},
        {0x10 | 0x04, "\tbResult = HotspotClick(e, 1, 'click', true, false);"},
        {0x02 | 0x08, "\tbResult = HotspotClick(e, 2, 'click', false, true);"},
        {0, "\tbResult = HotspotClick(e, 0, 'click', false, false);"},
    };
    for (const Case& c : cases) {
        std::string call = ClickCall(c.flags);
        if (!call.empty() && call.back() == '\r')
            call.pop_back();
        EXPECT_EQ(call, c.call) << c.flags;
    }
}

TEST(CourseHtmlTest, ClickHandlerLinesAndHotspotNames)
{
    CHotspotArray hotspots;
    CPointArray h;
    hotspots.Add(h);
    // The same hotspot goes in twice and still gives two functions, because names come from the
    // position and not from the content.
    hotspots.Add(h);
    CMemFile file;
    hotspots.WriteHtmlClickHandlers(&file, "pic", 0);
    const std::string text = Written(file);
    EXPECT_NE(text.find("function picH0_Click(e) {"), std::string::npos);
    EXPECT_NE(text.find("function picH1_Click(e) {"), std::string::npos);
    EXPECT_NE(text.find("\tif (bResult == false) return false;"), std::string::npos);
    EXPECT_NE(text.find("\tpicH1();"), std::string::npos);
    CMemFile none;
    hotspots.WriteHtmlActions(&none, "pic", "");
    hotspots.WriteHtmlElements(&none);
    EXPECT_TRUE(none.Bytes().empty());
}

TEST(CourseHtmlTest, ActionLinkDependsOnItsTimes)
{
    CAction action;
    CMemFile immediate, armed, never;
    // Duration and reset time are still -1 here, so a start of 0 gives the direct call. The steps
    // below change the same action, each building on the one before.
    action.m_nStartTime = 0;
    action.WriteHtmlLink(&immediate, "act1");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(Written(immediate).rfind("              Javascript:act1();\r\n", 0), 0u);
    action.m_nDuration = 5;
    action.WriteHtmlLink(&armed, "act1");
    EXPECT_EQ(Written(armed).rfind("              Javascript:act1Init();\r\n", 0), 0u);
    action.m_nStartTime = -1;
    action.WriteHtmlLink(&never, "act1");
    EXPECT_TRUE(never.Bytes().empty());
    EXPECT_EQ(action.GetHtmlText(), "Not Implemented");
}

TEST(CourseHtmlTest, MetaTagsWithThreeFieldsAreWritten)
{
    corvanta::testing::TemporaryRegistry registry;
    CCourseSettings settings;
    const std::string sep(1, kMetaTagSeparator);
    // The second tag has a single separator and must leave no trace; the last two hold characters
    // that are replaced or escaped.
    settings.m_astrMetaTags = {"HTTP-EQUIV" + sep + "Content-Type" + sep +
                                   "text/html; charset=iso8859-1",
                               "name" + sep + "only two", "Name" + sep + "a<b" + sep + "it's",
                               "x onload" + sep + "say \"hi\"" + sep + "Tom & \"Jerry\""};
    CMemFile file;
    settings.WriteHtmlMetaTags(&file);
    const std::string text = Written(file);
    EXPECT_NE(text.find("<meta HTTP-EQUIV=\"Content-Type\" "
                        "content=\"text/html; charset=iso8859-1\">"),
              std::string::npos);
    EXPECT_EQ(text.find("only two"), std::string::npos);
    EXPECT_NE(text.find("<meta Name=\"a_b\" content=\"it&#39;s\">"), std::string::npos);
    // Quotes stay inside their attribute, and the first field is one attribute's name.
    EXPECT_NE(text.find("<meta x_onload=\"say &quot;hi&quot;\" content=\"Tom &amp; &quot;Jerry&quot;\">"),
              std::string::npos)
        << text;
}
