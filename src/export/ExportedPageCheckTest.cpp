/*
 * Writes small pages into a temporary folder, runs CheckExportedPages over it and compares the
 * findings with what each case expects. A case's markup goes into page.htm, beside two files that
 * its links may name. Findings quote the address they concern, so the word "lost" in a finding
 * ties it to the missing file.
 */
#include "export/ExportedPageCheck.h"

#include <gtest/gtest.h>

#include "platform/TestFolder.h"

namespace {

using corvanta::testing::TemporaryFolder;

// Each way a page names a file, naming a file the output lacks, must be found; addresses of
// the web, fragments and texts that only look like names must not.
TEST(ExportedPageCheck, EveryKindOfAddressNamesAFileOfTheOutput)
{
    // The doubled backslash leaves \x3C in the page, which UnescapedScriptString turns into "<".
    // After document.write( that string is parsed as markup; after "var s =" it matches neither
    // place and is ignored.
    const struct {
        const char* markup;
        bool found;
    } cases[] = {
        {"<img src='lost.png'>", true},
        {"<a href='lost.htm'>x</a>", true},
        {"<map><area href='lost%20page.htm'></map>", true},
        {"<object><param name='movie' value='lost.swf'></object>", true},
        {"<div style=\"background: url('lost.gif')\"></div>", true},
        {"<style>body { background: url(lost.gif) }</style>", true},
        {"<script>function f() { GoToPage('lost.htm'); }</script>", true},
        {"<script>document.write(\"\\x3Cimg src='lost.png'>\");</script>", true},
        {"<script>OutputVideo('v', 'lost.asx', 1, 1, 'True', 1, 'FALSE');</script>", true},
        {"<button onclick=\"GoToPage('lost.htm')\">x</button>", true},
        {"<a href='javascript:showIt(\"lost.htm\");'>x</a>", true},
        {"<a href='here.png'>x</a><a href='here.htm'>x</a>", false},
        {"<a href='https://example.com/lost.htm'>x</a><a href='#lost'>x</a>", false},
        {"<a href='javascript:void(0)'>x</a><area href='#'>", false},
        {"<script>var sCaption = 'lost.htm'; alert('lost.png'); var s = '\\x3Cimg src=lost.png>';</script>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        TemporaryFolder folder;
        // An empty file is enough: a link's target must exist but is not decoded as a picture.
        folder.Write("here.png", std::string());
        folder.Write("here.htm", "<html></html>");
        folder.Write("page.htm", std::string("<html><body>") + c.markup + "</body></html>");
        const std::vector<std::string> findings = corvanta::testing::CheckExportedPages(folder.Path());
        size_t lost = 0;
        for (const std::string& finding : findings)
            lost += finding.find("lost") != std::string::npos;
        EXPECT_EQ(lost > 0, c.found) << (findings.empty() ? std::string() : findings.front());
        // No finding may concern anything else. front() is evaluated only on failure, when
        // findings cannot be empty.
        EXPECT_EQ(findings.size(), c.found ? lost : 0u) << findings.front();
    }
}

} // namespace
