/*
 * Runs the page splitter over a table of small pages and compares the five parts and the message
 * boxes with what each row expects. The table goes through SplitWidgetHtmlText, so splitting is
 * checked without a file on disk. A message recorder stands in for the boxes and keeps their text
 * and style in the order shown. A second test goes through SplitWidgetHtml with a missing file and
 * then a real one, to check the return value and what happens to the caller's strings.
 */
#include "objects/buttons/WidgetHtml.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

using corvanta::testing::TemporaryFolder;

namespace {

// One row of the table. The name appears in failure output only, and the page is a plain C string
// whose lines end in \n, as the splitter must cope with them.
struct SplitCase {
    const char* name;
    const char* page;
    WidgetHtmlParts parts;
    std::vector<std::string> messages;
};

// Texts are compared whole, line breaks included. The wording is not uniform: these say "can't
// find" while the <HEAD> messages in the table say "cannot find", so one text cannot be made from
// another by swapping the tag.
const char* const kHtmlNoEnd = "Error in <HTML>!\nFound the start of the section but\ncan't find end of the section";
const char* const kHtmlNoStart = "Error in <HTML>!\nFound the end of the section but\ncan't find start of the section";
const char* const kBodyNoEnd = "Error in <BODY>!\nFound the start of the section but\ncan't find end of the section";

// Parts are listed as top, head, onLoad, onUnload, body, and a bare {} means all five are empty.
// Line ends change on the way: "<head>\n<script>" in a page gives a head that begins
// "\r\n<script>". A damaged section need not spoil the others:
// "<HTML><HEAD>h</HEAD><BODY>b</HTML>" still yields the head "h", with an empty body.
const SplitCase kCases[] = {
    {"one-line page",
     "<html><head><title>T</title></head><body onload=\"init()\" onunload=\"done()\">X</body></html>",
     {"", "<title>T</title>", "init()", "done()", "X"},
     {}},
    {"text before the frame becomes top",
     "<%@ Language=VBScript %>\n<HTML><HEAD>h</HEAD><BODY>b</BODY></HTML>",
     {"<%@ Language=VBScript %>\r\n", "h", "", "", "b"},
     {}},
    {"lines are joined with CR LF and the whole trimmed",
     "  \n<html>\n<head>\n<script>var a;</script>\n</head>\n<body>\nline\n</body>\n</html>\n\n",
     {"", "\r\n<script>var a;</script>\r\n", "", "", "\r\nline\r\n"},
     {}},
    {"only onLoad", "<HTML><BODY ONLOAD=\"go()\">b</BODY></HTML>", {"", "", "go()", "", "b"}, {}},
    {"only onUnload", "<HTML><BODY onUnload = \"stop()\">b</BODY></HTML>", {"", "", "", "stop()", "b"}, {}},
    {"onUnload first and an onLoad without its own equals sign",
     "<HTML><BODY onunload=\"done()\" onload>b</BODY></HTML>",
     {"", "", "", "done()", "b"},
     {"Error in OnLoad\nCan't find '='"}},
    {"onLoad's equals sign is not taken from onUnload after it",
     "<HTML><BODY onload onunload=\"done()\">b</BODY></HTML>",
     {"", "", "", "done()", "b"},
     {"Error in OnLoad\nCan't find '='"}},
    {"a quote after a backslash stays in the value",
     "<HTML><BODY onload=\"say(\\\"hi\\\")\">b</BODY></HTML>",
     {"", "", "say(\\\"hi\\\")", "", "b"},
     {}},
    {"handler without a string", "<HTML><BODY onload=init()>b</BODY></HTML>", {"", "", "", "", "b"},
     {"Error in OnLoad\nCan't find the string"}},
    {"handler string without its end", "<HTML><BODY onunload=\"x>b</BODY></HTML>", {"", "", "", "", "b"},
     {"Error in OnUnLoad string\ncannot find end double quote"}},
    {"no frame empties everything silently", "just text <b>here</b>", {}, {}},
    {"frame start without end", "<HTML><BODY>b</BODY>", {}, {kHtmlNoEnd}},
    {"frame end without start", "<BODY>b</BODY></HTML>", {}, {kHtmlNoStart}},
    {"attributes on HTML count as no start tag", "<html lang=en><body>b</body></html>", {}, {kHtmlNoStart}},
    {"head start without end", "<HTML><HEAD>h<BODY>b</BODY></HTML>", {"", "", "", "", "b"},
     {"Error in <HEAD>!\nFound the start of the section but\ncannot find end of the section"}},
    {"head end without start", "<HTML></HEAD><BODY>b</BODY></HTML>", {"", "", "", "", "b"},
     {"Error in <HEAD>!\nFound the end of the section but\ncannot find start of the section"}},
    {"body start without end is reported for both searches", "<HTML><HEAD>h</HEAD><BODY>b</HTML>",
     {"", "h", "", "", ""}, {kBodyNoEnd, kBodyNoEnd}},
    {"body tag with attributes and no end", "<HTML><BODY bgcolor=red>b</HTML>", {}, {kBodyNoEnd}},
    {"body end without start", "<HTML>b</BODY></HTML>", {},
     {"Error in <Body>!\nFound the end of the section but\ncan't find start of the section"}},
    {"body tag never closed", "<HTML><BODY onload=\"a\"</BODY></HTML>", {},
     {"Error in <Body ... >!\nBody tag is open but\ncannot find end '>'"}},
    {"sections the wrong way round give empty parts", "<HTML></BODY><BODY></HEAD><HEAD></HTML>", {}, {}},
};

} // namespace

TEST(WidgetHtml, SplitsPagesIntoTheFiveParts)
{
    for (const SplitCase& c : kCases) {
        // Made anew for each row, so messages of one page are not counted for the next.
        platform::ScopedMessageRecorder messages;
        const WidgetHtmlParts parts = SplitWidgetHtmlText(c.page);
        EXPECT_EQ(parts.top, c.parts.top) << c.name;
        EXPECT_EQ(parts.head, c.parts.head) << c.name;
        EXPECT_EQ(parts.onLoad, c.parts.onLoad) << c.name;
        EXPECT_EQ(parts.onUnload, c.parts.onUnload) << c.name;
        EXPECT_EQ(parts.body, c.parts.body) << c.name;
        std::vector<std::string> shown;
        for (const auto& request : messages.Requests()) {
            shown.push_back(request.text);
            EXPECT_EQ(request.style, static_cast<UINT>(MB_OK)) << c.name;
        }
        // Comparing the vectors checks number and order too: the <BODY> without an end must give
        // the same text twice.
        EXPECT_EQ(shown, c.messages) << c.name;
    }
}

TEST(WidgetHtml, FileThatCannotBeReadLeavesTheOutputsAlone)
{
    TemporaryFolder folder;
    // Five different letters, so that one comparison with "thlub" shows a change to any of the
    // outputs.
    std::string top = "t", head = "h", onLoad = "l", onUnload = "u", body = "b";
    EXPECT_FALSE(SplitWidgetHtml(folder / "missing.htm", top, head, onLoad, onUnload, body));
    EXPECT_EQ(top + head + onLoad + onUnload + body, "thlub");

    const std::string page = folder.Write("page.asp", "<%@ x %>\r\n<HTML><HEAD>h</HEAD><BODY>b</BODY></HTML>\r\n");
    EXPECT_TRUE(SplitWidgetHtml(page, top, head, onLoad, onUnload, body));
    // The line break before <HTML> belongs to the top part, while the one after </HTML> turns up
    // in none of the parts.
    EXPECT_EQ(top, "<%@ x %>\r\n");
    EXPECT_EQ(head, "h");
    EXPECT_EQ(onLoad, "");
    EXPECT_EQ(body, "b");
}
