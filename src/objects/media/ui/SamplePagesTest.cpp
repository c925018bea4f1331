// The sample course's media pages in the real frame: the video page shows the test pattern on the
// page canvas, the web page shows its course HTML; screenshots of both are kept.
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
    bool Start() { return theApp().InitInstance({CORVANTA_SAMPLE_COURSE}, [] { return std::make_unique<MainFrameWindow>(); }); }
    MainFrameWindow& Window() { return *static_cast<MainFrameWindow*>(theApp().GetMainWnd()); }
    CKestrinView& View() { return Window().GetView(); }
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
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
        shot.SaveFile(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name, wxBITMAP_TYPE_PNG);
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
    EXPECT_TRUE(session.SaveScreenshot("sample-video-page.png", POINT{700, 560}, RGB(24, 24, 32)));
    // The test pattern's first bar is light grey, its last black; the page around is dark.
    const COLORREF first = panel->GetCanvas().GetPixel(20 + 40, 20 + 100);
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
    CWebBrowserWindow* browser = nullptr;
    ASSERT_TRUE(RunEventsUntil([&] {
        CPage* page = session.View().GetCurrentPage();
        if (!page)
            return false;
        for (const auto& host : page->m_hosts)
            if (auto* object = dynamic_cast<CWebBrowserWindow*>(host->GetHostedObject()))
                browser = object;
        return browser && browser->GetBrowser() && !browser->GetBrowser()->IsLoading() &&
               browser->GetBrowser()->GetPageText().find("A web page of the course") != std::string::npos;
    }, 20000));
    EXPECT_EQ(browser->GetBrowser()->GetCurrentUrl(), "course:///tour.html");
    // The page's text above is what holds; the picture is kept for a look (under a virtual display
    // the browser's own drawing does not always reach a screen grab).
    session.SaveScreenshot("sample-web-page.png", POINT{700, 500}, RGB(244, 244, 244));
}
