// The sample course exported as HTML and shown in the web view: the first page's text is in
// the document, the markup a learner typed into a text box stays text, and the page's picture
// is kept in the build tree's screenshot folder. Without a web view backend the test skips.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/webview.h>

#include <filesystem>
#include <string>

#include "export/CourseHtmlExport.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/EffectsAndBackgrounds.h"
#include "objects/image/ImageObjects.h"
#include "objects/media/MediaObjects.h"
#include "objects/text/TextObjects.h"
#include "platform/TestFolder.h"
#include "platform/ui/WxTestEnvironment.h"
#include "questions/QuestionObjects.h"

static ::testing::Environment* const g_wxCourseHtml =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;

// What the display shows in the rectangle (ScreenReadTest.cpp).
wxImage ReadScreen(const wxRect& rect);

namespace {

// The page's text as the browser shows it, once the page has loaded; "" when it did not.
std::string BodyText(wxWebView* view, const std::string& path)
{
    view->LoadURL(wxString::FromUTF8("file://" + path));
    if (!RunEventsUntil([&] { return !view->IsBusy() && view->GetCurrentURL().EndsWith(".htm"); }, 20000))
        return {};
    RunEventsUntil(nullptr, 300);
    wxString text;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (view->RunScript("document.body ? document.body.innerText : ''", &text) && !text.empty())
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

} // namespace

TEST(CourseHtmlView, ExportedPagesShowTheirTextInTheWebView)
{
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault))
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

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Exported page", wxPoint(0, 0), wxSize(820, 640));
    wxWebView* view = wxWebView::New(frame, wxID_ANY);
    ASSERT_NE(view, nullptr);
    frame->Show();
    const std::string first = BodyText(view, folder / ("html/" + result.firstPage));
    EXPECT_NE(first.find("Welcome to the tour."), std::string::npos) << first;

    const std::string typed = PageHolding(folder / "html", "shows as text");
    ASSERT_FALSE(typed.empty());
    const std::string text = BodyText(view, typed);
    EXPECT_NE(text.find("<script>"), std::string::npos) << text;

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    view->LoadURL(wxString::FromUTF8("file://" + folder / ("html/" + result.firstPage)));
    RunEventsUntil([&] { return !view->IsBusy(); }, 20000);
    RunEventsUntil(nullptr, 500);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    const wxRect area(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
    EXPECT_TRUE(ReadScreen(area.Intersect(wxRect(wxGetDisplaySize())))
                    .SaveFile(std::string(CORVANTA_SCREENSHOT_DIR) + "/course-html-first-page.png", wxBITMAP_TYPE_PNG));
    frame->Destroy();
    RunEventsUntil(nullptr, 100);
}
