// The sample course's media pages in the real frame: the video page shows the test pattern on the
// page canvas, the web page shows its course HTML; screenshots of both are kept. Two courses'
// web pages, one after the other in the same frame, keep their web storage apart.
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "app/ui/MainFrameWindow.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/media/MediaObjects.h"
#include "objects/media/VideoWindow.h"
#include "objects/media/WebBrowserWindow.h"
#include "objects/media/ui/MediaUi.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/InstanceChecker.h"

using corvanta::testing::RunEventsUntil;

namespace {

// The media cache goes into a private folder, but GStreamer keeps reading its plugin registry
// where it was: a registry built afresh inside this process would load plugins beside the web
// view's libraries that must not share a process with them.
std::string KeepGStreamerRegistry()
{
    if (const char* registry = std::getenv("GST_REGISTRY_1_0"))
        return registry;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string folder = cache && *cache ? cache : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.cache";
    return folder + "/gstreamer-1.0/registry.x86_64.bin";
}

class SampleSession {
public:
    SampleSession()
        : m_registryPath("GST_REGISTRY_1_0", KeepGStreamerRegistry()), m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run")), m_cache("XDG_CACHE_HOME", m_folder.MakeFolder("cache"))
    {
        ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
        InstallMediaUi();
        SetActionPlayerFactory(&m_players);
    }
    ~SampleSession()
    {
        theApp().ExitInstance();
        // The frame goes at wx's next idle time: the next test's frame must not find it on screen.
        RunEventsUntil(
            [] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (window->IsShown())
                        return false;
                return true;
            },
            10000);
        theApp().m_bCommandLineCourse = 0;
        theApp().m_bAttachedCourse = 0;
        g_instanceMappingHandle.Close();
        SetActionPlayerFactory(nullptr);
    }
    bool Start(const std::string& course = CORVANTA_SAMPLE_COURSE)
    {
        return theApp().InitInstance({course}, [] { return std::make_unique<MainFrameWindow>(); });
    }
    const corvanta::testing::TemporaryFolder& Folder() const { return m_folder; }
    MainFrameWindow& Window() { return *static_cast<MainFrameWindow*>(theApp().GetMainWnd()); }
    CKestrinView& View() { return Window().GetView(); }
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    // The web browser of the current page once its page has loaded and shows the text.
    CWebBrowserWindow* BrowserShowing(const std::string& text)
    {
        CWebBrowserWindow* browser = nullptr;
        RunEventsUntil(
            [&] {
                CPage* page = View().GetCurrentPage();
                browser = nullptr;
                if (page)
                    for (const auto& host : page->m_hosts)
                        if (auto* object = dynamic_cast<CWebBrowserWindow*>(host->GetHostedObject()))
                            browser = object;
                return browser && browser->GetBrowser() && !browser->GetBrowser()->IsLoading() &&
                       browser->GetBrowser()->GetPageText().find(text) != std::string::npos;
            },
            20000);
        return browser;
    }
    // Turns pages forward until the one with the caption shows.
    bool GoTo(const std::string& caption)
    {
        if (!RunEventsUntil([&] { return View().GetPage() != nullptr; }, 15000))
            return false;
        for (int step = 0; step < 20 && Caption() != caption; ++step) {
            View().OnGoNext();
            RunEventsUntil([&] { return View().GetPage() != nullptr; }, 5000);
        }
        return Caption() == caption;
    }
    platform::WindowHostPanel* Panel()
    {
        // The view's panel sits in the frame's scrolled area.
        for (wxWindow* child : Window().GetWxFrame()->GetChildren()) {
            if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(child))
                return panel;
            for (wxWindow* inner : child->GetChildren())
                if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(inner))
                    return panel;
        }
        return nullptr;
    }
    // What the screen shows of the view: the canvas, with native controls over it.
    wxImage Grab()
    {
        platform::WindowHostPanel* panel = Panel();
        const wxSize size = panel->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        const wxPoint origin = panel->ClientToScreen(wxPoint(0, 0));
        memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
        memory.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
    // Waits until the screen shows the colour at the point (the page is on screen), then keeps
    // the picture; returns whether it came.
    bool SaveScreenshot(const std::string& name, POINT probe, COLORREF colour)
    {
        if (!Panel())
            return false;
        wxImage shot;
        const bool shown = RunEventsUntil(
            [&] {
                Window().GetWxFrame()->Raise();
                RunEventsUntil(nullptr, 200);
                shot = Grab();
                return probe.x < shot.GetWidth() && probe.y < shot.GetHeight() &&
                       RGB(shot.GetRed(probe.x, probe.y), shot.GetGreen(probe.x, probe.y),
                           shot.GetBlue(probe.x, probe.y)) == colour;
            },
            10000);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
        shot.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name), wxBITMAP_TYPE_PNG);
        return shown;
    }

private:
    corvanta::testing::ScopedEnvironment m_registryPath;
    corvanta::testing::TemporaryRegistry m_registry;
    corvanta::testing::TemporaryFolder m_folder;
    corvanta::testing::ScopedEnvironment m_runtime;
    corvanta::testing::ScopedEnvironment m_cache;
    platform::ScopedMessageRecorder m_messages;
    MediaActionPlayerFactory m_players;
};

} // namespace

TEST(SamplePages, VideoPageShowsTheTestPatternOnTheCanvas)
{
    SampleSession session;
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.GoTo("Video - Media, chapter 1, page 2")) << session.Caption();
    platform::WindowHostPanel* panel = session.Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return !panel->HasInvalid(); }, 10000));
    // The video opens on a worker and its first frame follows the page; on a busy machine it can
    // come seconds after the page is painted.
    const POINT firstBar{20 + 40, 20 + 100};
    RunEventsUntil([&] { return GetRValue(panel->GetCanvas().GetPixel(firstBar.x, firstBar.y)) > 150; }, 20000);
    EXPECT_TRUE(session.SaveScreenshot("sample-video-page.png", POINT{700, 560}, RGB(24, 24, 32)));
    // The test pattern's first bar is light grey, its last black; the page around is dark.
    const COLORREF first = panel->GetCanvas().GetPixel(firstBar.x, firstBar.y);
    EXPECT_GT(GetRValue(first), 150);
    EXPECT_GT(GetGValue(first), 150);
    const COLORREF yellow = panel->GetCanvas().GetPixel(20 + 140, 20 + 100);
    EXPECT_GT(GetRValue(yellow), 150);
    EXPECT_LT(GetBValue(yellow), 80) << "the second bar is yellow";
}

TEST(SamplePages, WebPageShowsTheCourseHtml)
{
    SampleSession session;
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.GoTo("Web page - Media, chapter 1, page 3")) << session.Caption();
    CWebBrowserWindow* browser = session.BrowserShowing("A web page of the course");
    ASSERT_NE(browser, nullptr);
    std::string host;
    std::string path;
    ASSERT_TRUE(platform::SplitCourseAddress(browser->GetBrowser()->GetCurrentUrl(), host, path));
    EXPECT_EQ(host.size(), 32u) << "the course's own site";
    EXPECT_EQ(browser->GetBrowser()->GetCurrentUrl(), "course://" + host + "/tour.html");
    // The page's text above is what holds; the picture is kept for a look (under a virtual display
    // the browser's own drawing does not always reach a screen grab).
    session.SaveScreenshot("sample-web-page.png", POINT{700, 500}, RGB(244, 244, 244));
}

namespace {

// A page whose web page of the course runs the script.
PagePlan WebPage(const std::string& caption, const std::string& file)
{
    CDataChunk browser;
    browser.SetName("EXPLORER");
    browser.SetInt(0, 20);
    browser.SetInt(1, 20);
    browser.SetInt(2, 400);
    browser.SetInt(3, 200);
    browser.SetInt(BROWSER_KEY_JUMPS, 1);
    browser.SetString(BROWSER_KEY_URL, file);
    PagePlan page{caption};
    page.objects.push_back(browser);
    return page;
}

// A course of web pages, each running its script.
std::string WriteWebCourse(const corvanta::testing::TemporaryFolder& folder, const std::string& name,
                           const std::vector<std::string>& scripts)
{
    CoursePlan plan;
    plan.books.push_back({"MAIN.NAV", 1, "Main", {}});
    for (size_t i = 0; i < scripts.size(); ++i) {
        const std::string file = "page" + std::to_string(i + 1) + ".html";
        plan.books[0].pages.push_back(WebPage("Web " + std::to_string(i + 1), file));
        const std::string html = "<html><body><p>loading</p><script>" + scripts[i] + "</script></body></html>";
        plan.media.push_back({file, std::vector<uint8_t>(html.begin(), html.end())});
    }
    const std::string path = folder / name;
    EXPECT_TRUE(WriteCourseFile(path, plan));
    return path;
}

} // namespace

TEST(SamplePages, TwoCoursesKeepTheirWebStorageApart)
{
    SampleSession session;
    // The first course stores a value and shows it after a reload, and its next page finds it;
    // the second course looks for it.
    const std::string first = WriteWebCourse(
        session.Folder(), "first.aqc",
        {"var v = localStorage.getItem('k');"
         "if (!v) { localStorage.setItem('k', 'first-secret'); location.reload(); }"
         "else document.body.innerText = 'seen:' + v;",
         "document.body.innerText = 'again:' + (localStorage.getItem('k') || 'none');"});
    const std::string second = WriteWebCourse(
        session.Folder(), "second.aqc", {"document.body.innerText = 'seen:' + (localStorage.getItem('k') || 'none');"});
    ASSERT_TRUE(session.Start(first));
    CWebBrowserWindow* browser = session.BrowserShowing("seen:first-secret");
    ASSERT_NE(browser, nullptr) << "the course's own storage keeps what it stored";
    std::string firstHost;
    std::string path;
    ASSERT_TRUE(platform::SplitCourseAddress(browser->GetBrowser()->GetCurrentUrl(), firstHost, path));
    session.View().OnGoNext();
    ASSERT_NE(session.BrowserShowing("again:first-secret"), nullptr) << "the course's pages share its storage";
    const std::string firstCache = session.View().m_strMediaCacheFolder;

    ASSERT_TRUE(theApp().OpenDocumentFile(second));
    browser = session.BrowserShowing("seen:");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetBrowser()->GetPageText(), "seen:none");
    std::string secondHost;
    ASSERT_TRUE(platform::SplitCourseAddress(browser->GetBrowser()->GetCurrentUrl(), secondHost, path));
    EXPECT_NE(secondHost, firstHost);
    EXPECT_FALSE(std::filesystem::exists(firstCache)) << "nothing of the first course is left in its cache";
}
