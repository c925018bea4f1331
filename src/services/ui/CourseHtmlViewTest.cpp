// The sample course exported as HTML and shown in the web view: the first page's text is in
// the document, the markup a learner typed into a text box stays text, the web widget's script
// runs, a picture's hotspot turns the page, and the page's picture is kept in the build tree's
// screenshot folder; and a course whose text box's font is named as markup shows that font and
// runs nothing of its name. Without a web view backend the tests skip.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/webview.h>

#include <filesystem>
#include <string>

#include "app/CourseWriting.h"
#include "export/CourseHtmlExport.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/EffectsAndBackgrounds.h"
#include "objects/image/ImageObjects.h"
#include "objects/media/MediaObjects.h"
#include "objects/text/TextBoxChunk.h"
#include "objects/text/TextObjects.h"
#include "platform/TestFolder.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "questions/QuestionObjects.h"

static ::testing::Environment* const g_wxCourseHtml =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;

// What the display shows in the rectangle (ScreenReadTest.cpp).
using corvanta::testing::ReadScreen;

namespace {

// The page's text as the browser shows it, once the page has loaded; "" when it did not.
std::string BodyText(wxWebView* view, const std::string& path)
{
    view->LoadURL(platform::WxFromUtf8("file://" + path));
    if (!RunEventsUntil([&] { return !view->IsBusy() && view->GetCurrentURL().EndsWith(L".htm"); }, 20000))
        return {};
    RunEventsUntil(nullptr, 300);
    wxString text;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (view->RunScript(L"document.body ? document.body.innerText : ''", &text) && !text.empty())
            break;
        RunEventsUntil(nullptr, 100);
    }
    return text.utf8_string();
}

std::string PageHolding(const std::string& folder, const std::string& words)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".htm")
            continue;
        const std::string text = corvanta::testing::TemporaryFolder::Read(entry.path().string());
        if (text.find("<body bgcolor=") != std::string::npos && text.find(words) != std::string::npos)
            return entry.path().string();
    }
    return {};
}

// Loads the page and waits until the view shows it; then the value of the script once it is
// not empty and differs from the given text (the last value read otherwise).
std::string ScriptValueOnPage(wxWebView* view, const std::string& path, const char* script, const std::string& unlike)
{
    view->LoadURL(platform::WxFromUtf8("file://" + path));
    const std::string name = std::filesystem::path(path).filename().string();
    if (!RunEventsUntil([&] { return !view->IsBusy() && view->GetCurrentURL().EndsWith(platform::WxFromUtf8(name)); },
                        20000))
        return {};
    wxString value;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (view->RunScript(platform::WxFromUtf8(script), &value) && !value.empty() && value.utf8_string() != unlike)
            break;
        RunEventsUntil(nullptr, 100);
    }
    return value.utf8_string();
}

} // namespace

TEST(CourseHtmlView, ExportedPagesShowTheirTextInTheWebView)
{
    if (!wxWebView::IsBackendAvailable(wxASCII_STR(wxWebViewBackendDefault)))
        GTEST_SKIP() << "no web view backend";
    RegisterImageObjects();
    RegisterTextObjects();
    RegisterQuestionObjects();
    RegisterButtonObjects();
    RegisterMediaObjects();
    RegisterEffectsAndBackgrounds();
    corvanta::testing::TemporaryFolder folder;
    const CourseHtmlResult result = ExportCourseHtml(CORVANTA_SAMPLE_COURSE, folder / "html", {});
    ASSERT_EQ(result.status, 0);

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Exported page", wxPoint(0, 0), wxSize(820, 640));
    wxWebView* view = wxWebView::New(frame, wxID_ANY);
    ASSERT_NE(view, nullptr);
    frame->Show();
    const std::string first = BodyText(view, folder / ("html/" + result.firstPage));
    EXPECT_NE(first.find("Welcome to the tour."), std::string::npos) << first;

    const std::string typed = PageHolding(folder / "html", "shows as text");
    ASSERT_FALSE(typed.empty());
    const std::string text = BodyText(view, typed);
    EXPECT_NE(text.find("<script>"), std::string::npos) << text;

    // The web widget's head script ran from its onload call and put the time into its body.
    const std::string widget = PageHolding(folder / "html", "<div id='clock'>");
    ASSERT_FALSE(widget.empty());
    const std::string clock = ScriptValueOnPage(
        view, widget, "document.getElementById('clock') ? document.getElementById('clock').innerText : ''", "--:--:--");
    EXPECT_FALSE(clock.empty());
    EXPECT_NE(clock, "--:--:--");
    // A click on the picture's door hotspot turns to the page its action names.
    const std::string picture = PageHolding(folder / "html", "<MAP NAME='IMG0M'>");
    ASSERT_FALSE(picture.empty());
    const std::string markup = corvanta::testing::TemporaryFolder::Read(picture);
    const std::string jump = "function IMG0H0() { GoToPage('";
    const size_t at = markup.find(jump);
    ASSERT_NE(at, std::string::npos);
    const std::string door = markup.substr(at + jump.size(), markup.find('\'', at + jump.size()) - at - jump.size());
    EXPECT_EQ(ScriptValueOnPage(view, picture, "document.getElementsByTagName('area').length", "0"), "2");
    view->RunScript(L"document.getElementsByTagName('area')[0].click()");
    EXPECT_TRUE(RunEventsUntil([&] { return !view->IsBusy() && view->GetCurrentURL().EndsWith(platform::WxFromUtf8(door)); },
                               20000))
        << view->GetCurrentURL().utf8_string();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    view->LoadURL(platform::WxFromUtf8("file://" + folder / ("html/" + result.firstPage)));
    RunEventsUntil([&] { return !view->IsBusy(); }, 20000);
    RunEventsUntil(nullptr, 500);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    const wxRect area(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
    EXPECT_TRUE(ReadScreen(area.Intersect(wxRect(wxGetDisplaySize())))
                    .SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/course-html-first-page.png"), wxBITMAP_TYPE_PNG));
    frame->Destroy();
    RunEventsUntil(nullptr, 100);
}

// A text box whose font is named as markup that runs script: the browser takes the whole name
// as the font's and runs nothing of it.
TEST(CourseHtmlView, AFontNamedAsMarkupRunsNothing)
{
    if (!wxWebView::IsBackendAvailable(wxASCII_STR(wxWebViewBackendDefault)))
        GTEST_SKIP() << "no web view backend";
    RegisterTextObjects();
    corvanta::testing::TemporaryFolder folder;
    CTerDocument doc("Arial", 240);
    doc.paragraphs.front().Append("Canary\x15", doc.AddFont(MakeTextFont("\"><svg onload=title=7>", 280)));
    PagePlan page{"Font canary"};
    page.objects.push_back(MakeTextBoxChunk(doc, RECT{10, 10, 400, 100}));
    CoursePlan plan;
    plan.books.push_back({"MAIN.NAV", 3, "Main", {page}});
    ASSERT_TRUE(WriteCourseFile(folder / "course.aqc", plan));
    CourseHtmlOptions options;
    options.copySupportFiles = false;
    const CourseHtmlResult result = ExportCourseHtml(folder / "course.aqc", folder / "html", options);
    ASSERT_EQ(result.status, 0);

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Exported page", wxPoint(0, 0), wxSize(820, 640));
    wxWebView* view = wxWebView::New(frame, wxID_ANY);
    ASSERT_NE(view, nullptr);
    frame->Show();
    const std::string family = ScriptValueOnPage(
        view, folder / ("html/" + result.firstPage),
        "(function() { var f = document.querySelector('font[style]'); return f ? getComputedStyle(f).fontFamily : ''; })()",
        "");
    EXPECT_NE(family.find("svg onload=title=7"), std::string::npos) << family;
    RunEventsUntil(nullptr, 300);
    wxString title;
    wxString pictures;
    view->RunScript(L"document.title", &title);
    view->RunScript(L"String(document.getElementsByTagName('svg').length)", &pictures);
    EXPECT_EQ(title.utf8_string(), "Font canary");
    EXPECT_EQ(pictures.utf8_string(), "0");
    frame->Destroy();
    RunEventsUntil(nullptr, 100);
}
