// The text-to-HTML conversion of an HTML export: the tidy steps, a folder of text-box documents
// converted and the converted text put into the page in place of its editor element.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "objects/text/TerSave.h"
#include "objects/text/TerRead.h"
#include "objects/text/TextToHtml.h"
#include "platform/TestFolder.h"

namespace {

using corvanta::testing::TemporaryFolder;

TEST(TextToHtmlTest, TidyStepsKeepMarkupCharactersAsReferences)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"caf&#233;", "caf\xE9"},                 // one to three digits: the character
        {"&#60;script&#62;", "&#60;script&#62;"}, // markup characters stay references
        {"&#38;&#34;&#39;", "&#38;&#34;&#39;"},
        {"&#8364; &#x41; &#65", "&#8364; &#x41; &#65"}, // four digits, hex, no semicolon
        {"A&#66;C", "ABC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeTextReferences(c.in), c.out) << c.in;
    // Each six-character end tag gives way to six blanks, so the 14 characters of input stay 14
    // and the text after a tag keeps its offset.
    EXPECT_EQ(BlankKeyboardEndTags("a</kbd>b</kbd>"), "a      b      ");
    // The link goes on its own line right after the head tag, and each line gains a newline.
    // Without a head, as in the next case, the link comes first.
    EXPECT_EQ(AddStyleSheetLink({"<html>", "<head>", "</head>"}),
              "<html>\n<head>\n<LINK href='kestrin.css' rel='stylesheet' type='text/css'>\n</head>\n");
    EXPECT_EQ(AddStyleSheetLink({"<p>x</p>"}), "<LINK href='kestrin.css' rel='stylesheet' type='text/css'>\n<p>x</p>\n");
}

TEST(TextToHtmlTest, ConvertsEveryDocumentAndShowsTypedMarkupAsText)
{
    TemporaryFolder folder;
    // A plain-text document is read like any other; what the learner typed must stay text.
    folder.Write("page_0.ter", "Typed <script>alert(1)</script> & more\r\n");
    folder.Write("X_page_1.ter", "Styled\r\n");
    std::vector<int> progress;
    TextToHtmlCallbacks callbacks;
    // Packs both numbers into one: 12 is one of two files done, 22 is two of two. Progress is thus
    // expected once per file, after counting it.
    callbacks.progress = [&](int done, int total) { progress.push_back(done * 10 + total); };
    ASSERT_EQ(ConvertTextFilesToHtml(folder.Path(), callbacks), kTextToHtmlDone);
    EXPECT_EQ(progress, (std::vector<int>{12, 22}));
    EXPECT_FALSE(std::filesystem::exists(folder / "page_0.ter"));
    const std::string html = TemporaryFolder::Read(folder / "page_0.htm");
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("alert(1)"), std::string::npos);
    // Of the two documents, just the one whose name starts with X_ gets the style sheet link.
    EXPECT_EQ(html.find("kestrin.css"), std::string::npos);
    EXPECT_NE(TemporaryFolder::Read(folder / "X_page_1.htm").find("kestrin.css"), std::string::npos);

    // The second SRC points outside the folder, where the test writes no file. Its element must
    // still disappear from the page along with the first.
    const std::string page = folder.Write("page.htm", "<body>\r\n<DIV><KESTRIN_EDITOR SRC='page_0.htm'></KESTRIN_EDITOR>"
                                                      "<KESTRIN_EDITOR SRC='../secret.htm'></KESTRIN_EDITOR></DIV>\r\n");
    ASSERT_TRUE(InlineConvertedTextBoxes(page, folder.Path()));
    const std::string inlined = TemporaryFolder::Read(page);
    EXPECT_EQ(inlined.find("KESTRIN_EDITOR"), std::string::npos);
    EXPECT_NE(inlined.find("alert(1)"), std::string::npos);
    // The page's own start keeps its place and its CRLF, while the converted document must arrive
    // without its html tag, or the page would hold a second one.
    EXPECT_EQ(inlined.find("<body>\r\n<DIV>"), 0u);
    EXPECT_EQ(inlined.find("<html"), std::string::npos);
}

TEST(TextToHtmlTest, EmptyFolderFailsAndCancelStopsBetweenFiles)
{
    TemporaryFolder folder;
    EXPECT_EQ(ConvertTextFilesToHtml(folder.Path()), kTextToHtmlFailed);
    folder.Write("a.ter", "one\r\n");
    folder.Write("b.ter", "two\r\n");
    int asked = 0;
    TextToHtmlCallbacks callbacks;
    // The first question answers no and the second yes, so a.ter is converted and b.ter stays.
    // This relies on one question before each file, in name order.
    callbacks.cancelled = [&] { return ++asked > 1; };
    EXPECT_EQ(ConvertTextFilesToHtml(folder.Path(), callbacks), kTextToHtmlCancelled);
    EXPECT_TRUE(std::filesystem::exists(folder / "a.htm"));
    EXPECT_TRUE(std::filesystem::exists(folder / "b.ter"));
    std::vector<std::string> messages;
    folder.Write("c.ter", "three\r\n");
    // With b.ter gone, c.ter is the one source that matters here. A directory holding a file
    // occupies its output name, so the result cannot be written there.
    std::filesystem::remove(folder / "b.ter");
    std::filesystem::create_directory(folder / "c.htm");
    folder.Write("c.htm/keep", "x");
    // Drops the cancel callback too: its count has already passed one, so it would cancel this run
    // before the write could fail.
    callbacks = {};
    callbacks.report = [&](const std::string& m) { messages.push_back(m); };
    EXPECT_EQ(ConvertTextFilesToHtml(folder.Path(), callbacks), kTextToHtmlFailed);
    EXPECT_FALSE(messages.empty());
}

} // namespace
