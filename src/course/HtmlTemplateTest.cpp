/*
 * Checks section expansion on templates built in memory and loading on real files in a temporary
 * folder. A message recorder in each test catches the reports, so that their number and text can
 * be compared.
 */
#include "course/HtmlTemplate.h"

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

namespace {

CHtmlTemplate Template(std::vector<std::string> lines)
{
    CHtmlTemplate t;
    t.m_lines = std::move(lines);
    return t;
}

TEST(HtmlTemplateTest, SectionsIncludeOthersAndFillTheirParameters)
{
    platform::ScopedMessageRecorder messages;
    // Head includes Inner and itself, while Inner and Loop include each other, so both a direct
    // and an indirect cycle are covered.
    const CHtmlTemplate t = Template({
        "<%%Section Head%%>",
        "var sTitle = '<%'!=TITLE%>';",
        "<%%IncludeSection Inner%%>",
        "<%%IncludeSection Head%%>",
        "<x><%'!=TITLE and TITLE%> 100%></x>",
        "<%%End Section%%>",
        "<%%Section Inner%%>",
        "inner <%'!=TITLE%>",
        "<%%IncludeSection Loop%%>",
        "<%%End Section%%>",
        "<%%Section Loop%%>",
        "<%%IncludeSection Inner%%>",
        "loop",
        "<%%End Section%%>",
    });
    // "BAD" has no "=" and "A=B=C" has two, so only TITLE is filled in. Inner's block shows the
    // bare name because its markers were stripped before Head's parameters were applied.
    EXPECT_EQ(t.GetSection("Head", {"TITLE=Safety First", "BAD", "A=B=C"}),
              "var sTitle = 'Safety First';\r\ninner TITLE\r\nloop\r\n<x>Safety First and Safety First 100</x>\r\n");
    // A cycle of includes ends; the missing section is reported.
    EXPECT_EQ(t.GetSection("Loop"), "inner TITLE\r\nloop\r\n");
    // An include skipped because of a cycle is not reported.
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(t.GetSection("Nowhere"), "");
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Section not found: Nowhere");
    // A block without its end keeps its text.
    EXPECT_EQ(Template({"<%%Section S%%>", "a <%'!=X"}).GetSection("S", {"X=y"}), "a y\r\n");
}

TEST(HtmlTemplateTest, LoadReadsTheFileEveryTimeAndReportsAMissingOne)
{
    platform::ScopedMessageRecorder messages;
    corvanta::testing::TemporaryFolder folder;
    const std::string path = folder.Write("Resources.htm", "<%%Section A%%>\nfirst\n<%%End Section%%>\n");
    CHtmlTemplate t;
    t.Load(path);
    EXPECT_TRUE(t.IsLoaded());
    EXPECT_EQ(t.GetSection("A"), "first\r\n");
    // This version has no end line, so the section runs to the end of the file.
    folder.Write("Resources.htm", "<%%Section A%%>\nsecond\n");
    t.Load(path);
    EXPECT_EQ(t.GetSection("A"), "second\r\n");
    t.Load(folder / "missing.htm");
    EXPECT_FALSE(t.IsLoaded());
    // An ASSERT, because the next line indexes the first message and must not run without one.
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Texts()[0].find("Cannot open html template file"), std::string::npos);
}

}  // namespace
