// The score display of an exported page in the web view: a learner's name or a test's title
// shows as the text it is, whatever it holds, and never as markup of its own. Without a web
// view backend the test skips.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/webview.h>

#include <string>

#include "course/PageObjectWindow.h"
#include "course/PageTestSupport.h"
#include "platform/TestFolder.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "questions/QuestionObjects.h"
#include "questions/ScoreDisplay.h"

static ::testing::Environment* const g_wxScoreDisplay =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;

namespace {

class CapturedFile : public CMemFile {
public:
    std::string Text() const { return std::string(Bytes().begin(), Bytes().end()); }
};

// The display's HTML for the first login field and the test's title.
std::string DisplayHtml()
{
    corvanta::testing::TestPageView view;
    CNavObjBase book(nullptr, 6);
    CPage page(&view, &book, CGuid{TRUE}, "page.pg", nullptr, 6);
    CDataChunk chunk;
    chunk.SetName("SCORE");
    chunk.SetInt(202003, 1);
    chunk.SetInt(202017, 1);
    chunk.SetInt(2, 600);
    chunk.SetInt(3, 60);
    CPageObjectWindow* host = page.CreateQuestionFromChunk(chunk, 1);
    auto* display = host ? dynamic_cast<CDBScoreDisplay*>(host->GetHostedObject()) : nullptr;
    if (!display)
        return {};
    CapturedFile file;
    display->WriteDisplayHtml(&file, 10, 10, 600, 60, 1);
    return file.Text();
}

} // namespace

TEST(ScoreDisplayView, NameAndTitleShowAsTextAndNeverAsMarkup)
{
    if (!wxWebView::IsBackendAvailable(wxASCII_STR(wxWebViewBackendDefault)))
        GTEST_SKIP() << "no web view backend";
    RegisterQuestionObjects();
    const std::string display = DisplayHtml();
    UnregisterQuestionObjects();
    ASSERT_FALSE(display.empty());
    // The values the test frame holds at run time ("\x3C" is "<" inside the page's own script).
    const std::string page =
        "<html><head><title>kept</title><script>var SCORE = {"
        "strLogin0: '\\x3Cb>Ann\\x3C/b> & \"Bo\"', "
        "strTestTitle: '\\x3C/script>\\x3Cscript>document.title = \"taken\";\\x3C/script>'};</script></head>"
        "<body>" +
        display + "</body></html>";
    corvanta::testing::TemporaryFolder folder;
    const std::string path = folder.Write("score.htm", page);

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Score display", wxPoint(0, 0), wxSize(700, 200));
    wxWebView* view = wxWebView::New(frame, wxID_ANY);
    ASSERT_NE(view, nullptr);
    frame->Show();
    view->LoadURL(platform::WxFromUtf8("file://" + path));
    ASSERT_TRUE(RunEventsUntil([&] { return !view->IsBusy() && view->GetCurrentURL().EndsWith(L"score.htm"); }, 20000));
    wxString shown;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (view->RunScript(L"document.getElementsByTagName('b').length + '|' + document.title + '|' + "
                            "document.body.innerText",
                            &shown) &&
            shown.Contains(L"Ann"))
            break;
        RunEventsUntil(nullptr, 100);
    }
    const std::string text = shown.utf8_string();
    EXPECT_EQ(text.substr(0, 7), "0|kept|") << text;
    EXPECT_NE(text.find("<b>Ann</b> & \"Bo\", </script><script>document.title = \"taken\";</script>"), std::string::npos)
        << text;
    frame->Destroy();
    RunEventsUntil(nullptr, 100);
}
