// The hosted media objects (web browser, streaming media, Flash), the MIDI device classes and
// the media file-I/O slots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "course/CourseTestSupport.h"
#include "objects/media/FlashWindow.h"
#include "objects/media/MciDevice.h"
#include "objects/media/MciIo.h"
#include "objects/media/StreamingMediaWindow.h"
#include "objects/media/WebBrowserWindow.h"
#include "platform/File.h"
#include "platform/FileDialogs.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestPumping.h"

namespace {

std::string Fixture(const char* name) { return std::string(CORVANTA_MEDIA_FIXTURES) + "/" + name; }

std::string ReadText(const std::string& path)
{
    // Binary mode keeps line ends and UTF-8 bytes as they are on disk. A file that cannot be
    // opened gives an empty text, so the comparison in the test fails rather than the read.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A browser engine that keeps what it is asked; one that offers nothing beyond pages answers
// false to zoom, print and scripts.
class FakeBrowser : public platform::BrowserControl {
public:
    explicit FakeBrowser(bool offers) : m_bOffers(offers) {}
    void SetPlacement(const RECT&, bool) override {}
    void Navigate(const std::string& url) override { m_strUrl = url; }
    void Reload() override { ++reloads; }
    std::string GetCurrentUrl() const override { return m_strUrl; }
    bool IsLoading() const override { return false; }
    std::string GetPageText() const override { return {}; }
    bool SetZoom(int level) override
    {
        // Levels 0 to 4 are taken. A refused level returns before the assignment, so zoom keeps
        // the last accepted value.
        if (!m_bOffers || level < 0 || level > 4)
            return false;
        zoom = level;
        return true;
    }
    bool Print() override
    {
        if (!m_bOffers)
            return false;
        ++prints;
        return true;
    }
    bool RunScript(const std::string& script, std::string* result) override
    {
        if (!m_bOffers)
            return false;
        // Scripts are kept in the order they were run, and only those an offering engine accepted.
        scripts.push_back(script);
        // The caller may pass null when it wants no result. The answer holds a two-byte UTF-8
        // letter, so a save that converted the text would not match byte for byte.
        if (result)
            *result = "<!DOCTYPE html>\n<html><body>Caf\xC3\xA9</body></html>";
        return true;
    }

    // Starts outside the accepted range of 0 to 4, so a zoom that was never set cannot pass for
    // level 0.
    int zoom = -1;
    int prints = 0;
    int reloads = 0;
    std::vector<std::string> scripts;

private:
    bool m_bOffers;
    std::string m_strUrl;
};

// Installs a fake engine for the browsers made while it lives.
class FakeBrowserFactory {
public:
    // The installed function captures this object's address, so the factory must stay where it is
    // and live as long as the function is installed; the destructor takes it out again.
    explicit FakeBrowserFactory(bool offers)
    {
        platform::SetBrowserControlFactory(
            [this, offers](platform::NativeControlSlot&, platform::BrowserEvents, platform::BrowserSite) {
                auto browser = std::make_unique<FakeBrowser>(offers);
                // Ownership goes to the caller with the returned pointer. This plain pointer only
                // watches the latest engine made, and must not be used once the browser has let go
                // of it.
                made = browser.get();
                return browser;
            });
    }
    ~FakeBrowserFactory() { platform::SetBrowserControlFactory(nullptr); }
    FakeBrowser* made = nullptr;
};

} // namespace

TEST(WebBrowserCommands, CarryOutWhatTheEngineOffersOnALoadedDocument)
{
    platform::ScopedMessageRecorder messages;
    platform::ScopedFileDialogRecorder dialogs;
    corvanta::testing::TemporaryFolder folder;
    platform::Window root;
    ASSERT_TRUE(root.Create(nullptr, RECT{0, 0, 400, 300}, WS_VISIBLE));
    {
        // Without an engine there is no document.
        CWebBrowserWindow browser;
        // This browser is made before the factory is installed, so its commands report a failure,
        // not that they are unavailable.
        ASSERT_TRUE(browser.CreateInside(&root, RECT{0, 0, 300, 100}));
        EXPECT_FALSE(browser.SetZoomLevel(2));
        EXPECT_EQ(browser.PrintDocument(), kBrowserCommandFailed);
    }
    // Declared before the browser, so it is destroyed after it: the engine factory stays installed
    // for the browser's whole life.
    FakeBrowserFactory factory(true);
    CWebBrowserWindow browser;
    ASSERT_TRUE(browser.CreateInside(&root, RECT{0, 0, 300, 100}));
    ASSERT_NE(factory.made, nullptr);
    // The reference is good only while the browser keeps its engine, which here is to the end of
    // the test.
    FakeBrowser& engine = *factory.made;
    EXPECT_EQ(browser.SaveDocumentAs(), kBrowserCommandFailed) << "nothing loaded yet";
    browser.Navigate();

    EXPECT_TRUE(browser.SetZoomLevel(4));
    EXPECT_EQ(engine.zoom, 4);
    // Level 5 is one past the top of the range, and the refusal has to come back through the
    // window to the caller.
    EXPECT_FALSE(browser.SetZoomLevel(5));
    EXPECT_EQ(browser.PrintDocument(), kBrowserCommandDone);
    EXPECT_EQ(engine.prints, 1);
    EXPECT_EQ(browser.ExecCommand(nullptr, OLECMDID_REFRESH), kBrowserCommandDone);
    EXPECT_EQ(engine.reloads, 1);
    EXPECT_EQ(browser.ExecCommand(nullptr, OLECMDID_STOP), kBrowserCommandDone);
    // A command number the browser does not carry out is told apart from one that was tried and
    // failed.
    EXPECT_EQ(browser.ExecCommand(nullptr, 17), kBrowserCommandNotAvailable);
    EXPECT_EQ(browser.ShowOptions(), kBrowserCommandNotAvailable);

    // Save As writes the page's source, as the page has it, into the file chosen.
    EXPECT_EQ(browser.SaveDocumentAs(), kBrowserCommandCancelled);
    const std::string saved = folder / "page.html";
    // The call before this one had no answer queued, which counts as the user cancelling; the
    // queued path is taken by the next call.
    dialogs.QueueAnswer(saved);
    EXPECT_EQ(browser.SaveDocumentAs(), kBrowserCommandDone);
    ASSERT_FALSE(dialogs.Requests().empty());
    // The request must be for a save dialog, not an open one.
    EXPECT_TRUE(dialogs.Requests().back().save);
    EXPECT_EQ(ReadText(saved), "<!DOCTYPE html>\n<html><body>Caf\xC3\xA9</body></html>");
    // None of the commands above, refused or cancelled ones included, may have put up a message
    // box.
    EXPECT_EQ(messages.Count(), 0u);
}

TEST(WebBrowserCommands, AnEngineWithoutThemReportsThemNotAvailable)
{
    platform::ScopedFileDialogRecorder dialogs;
    platform::Window root;
    ASSERT_TRUE(root.Create(nullptr, RECT{0, 0, 400, 300}, WS_VISIBLE));
    // The engine exists and loads pages but refuses the rest, so the answers below differ from
    // those of a browser without any engine.
    FakeBrowserFactory factory(false);
    CWebBrowserWindow browser;
    ASSERT_TRUE(browser.CreateInside(&root, RECT{0, 0, 300, 100}));
    browser.Navigate();
    // SetZoomLevel can only say false; the print and save commands can also say why.
    EXPECT_FALSE(browser.SetZoomLevel(2));
    EXPECT_EQ(browser.PrintDocument(), kBrowserCommandNotAvailable);
    EXPECT_EQ(browser.SaveDocumentAs(), kBrowserCommandNotAvailable);
    EXPECT_TRUE(dialogs.Requests().empty()) << "no file is asked for that cannot be written";
}

TEST(WebBrowserCommands, EventNameHandlersShowTheirNames)
{
    platform::ScopedMessageRecorder messages;
    CWebBrowserWindow browser;
    // The loop takes in EventRange, the last value: events 0 to 14 give the 15 messages counted
    // below.
    for (int event = 0; event <= static_cast<int>(BrowserEventName::EventRange); ++event)
        browser.ShowEventName(static_cast<BrowserEventName>(event));
    const auto& shown = messages.Requests();
    ASSERT_EQ(shown.size(), 15u);
    // Message ids follow the order of the enumeration, from 174006 for event 0 to 174020 for event
    // 14, so a value put in the middle would shift those after it.
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].id, 174006u + i);
    // The texts are compared letter for letter, odd spellings included; tidying one in the
    // browser's code breaks the test.
    EXPECT_EQ(shown[0].text, "Event: OnDownloadBeginExplorer");
    EXPECT_EQ(shown[3].text, "Event: ONFrameNewWindowExplorer");
    EXPECT_EQ(shown[7].text, "Event: OnPropertyChangeExpolorer");
    EXPECT_EQ(shown[11].text, "Event");
    EXPECT_EQ(shown[13].text, "Event: OnWindowResizeExplorer");
    EXPECT_EQ(shown[14].text, "OnEventRange");
    // The stop icon is picked out of the style with a mask, since the style may carry button flags
    // as well. The last event has the icon and the first does not.
    EXPECT_EQ(shown[14].style & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(shown[0].style & MB_ICONSTOP, 0u);
}

TEST(WebBrowserGuard, JumpsOffKeepTheBrowserOnItsOwnPage)
{
    platform::ScopedMessageRecorder messages;
    CWebBrowserWindow browser;
    browser.url = "http://www.example.com/course";
    // With 0 the main frame is held to the address in url; the default is 1.
    browser.hypertextJump = 0;
    // The allowed and message columns are separate because there are two kinds of refusal: leaving
    // the page for another web address shows a message, while a forbidden scheme is refused
    // silently. The first rows also show that letter case and one closing slash make no
    // difference, but a second slash does.
    const struct {
        const char* target;
        bool mainFrame;
        BOOL allowed;
        bool message;
    } cases[] = {
        {"http://www.example.com/course", true, TRUE, false},
        {"HTTP://WWW.EXAMPLE.COM/COURSE", true, TRUE, false},
        {"http://www.example.com/course/", true, TRUE, false},
        {"http://www.example.com/course//", true, FALSE, true},
        {"http://www.example.com/course/more.html", true, FALSE, true},
        {"http://elsewhere.example.org/", true, FALSE, true},
        // Frames are not held to the page, but to the schemes.
        {"http://elsewhere.example.org/frame.html", false, TRUE, false},
        {"javascript:alert(1)", true, FALSE, false},
        {"file:///etc/passwd", true, FALSE, false},
        {"file:///etc/passwd", false, FALSE, false},
        {"ftp://example.com/x", false, FALSE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Cleared for each row, so the count and the last message belong to this address alone.
        messages.Clear();
        EXPECT_EQ(browser.OnBeforeNavigate(c.target, c.mainFrame), c.allowed);
        EXPECT_EQ(messages.Count(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(messages.Last().text, "Navigating off of this web page is not permitted");
        }
    }
    // With jumps on every web address goes, but never another scheme.
    browser.hypertextJump = 1;
    // The jump setting lifts the rule about the page, not the one about schemes, which holds for
    // the main frame and for frames alike.
    EXPECT_TRUE(browser.OnBeforeNavigate("https://elsewhere.example.org/", true));
    EXPECT_FALSE(browser.OnBeforeNavigate("javascript:void(0)", true));
    EXPECT_FALSE(browser.OnBeforeNavigate("data:text/html,hi", false));
}

TEST(WebBrowserGuard, JumpsOffLetTheOwnPageInAsTheBrowserWritesIt)
{
    // The browser asks for an address with its blanks and other letters written as %XX; the
    // page the author named still opens, and another page is still refused.
    platform::ScopedMessageRecorder messages;
    CWebBrowserWindow browser;
    browser.hypertextJump = 0;
    // Each row pairs the author's spelling with the browser's. The hex digits match in either
    // case, a lone "%" matches its written form "%25", and a text already escaped matches itself.
    // An unfinished escape such as "%2" is not dropped, so "a%2" is a different page from "a".
    const struct {
        const char* url;
        const char* target;
        BOOL allowed;
    } cases[] = {
        {"http://www.example.com/my page.html", "http://www.example.com/my%20page.html", TRUE},
        {"http://www.example.com/caf\xC3\xA9.html", "http://www.example.com/caf%C3%A9.html", TRUE},
        {"http://www.example.com/caf\xC3\xA9.html", "http://www.example.com/caf%c3%a9.html", TRUE},
        {"http://www.example.com/my%20page.html", "http://www.example.com/my%20page.html", TRUE},
        {"http://www.example.com/100%", "http://www.example.com/100%25", TRUE},
        {"http://www.example.com/my page.html", "http://www.example.com/my%20other.html", FALSE},
        {"http://www.example.com/a", "http://www.example.com/a%2", FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        messages.Clear();
        // One browser serves all the rows, so the author's address is replaced before each check.
        browser.url = c.url;
        EXPECT_EQ(browser.OnBeforeNavigate(c.target, true), c.allowed);
        // These targets are all web addresses for the main frame, so each refusal brings its
        // message.
        EXPECT_EQ(messages.Count(), c.allowed ? 0u : 1u);
    }
}

TEST(WebBrowserGuard, StoredUrlsBecomeWebOrCourseAddresses)
{
    // A bare or Windows path is cut to its file name, so "..\..\etc\passwd" can only mean a file
    // named passwd in the course. An empty address becomes the blank page, while a scheme that is
    // not allowed gives an empty result.
    const struct {
        const char* url;
        const char* resolved;
    } cases[] = {
        {"http://example.com/a.html", "http://example.com/a.html"},
        {"https://example.com/", "https://example.com/"},
        {"", "about:blank"},
        {"about:blank", "about:blank"},
        {"tour.html", "course:///tour.html"},
        {"C:\\Courses\\web\\tour.html", "course:///tour.html"},
        {"..\\..\\etc\\passwd", "course:///passwd"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveBrowserUrl(c.url), c.resolved) << c.url;
    // In a course's site every file of the course is an address of that site.
    const struct {
        // The second argument is the course's site. It replaces whatever site the stored address
        // names, so "feedbeef" becomes "0123abcd", while the query and fragment after the file
        // name are kept. Web addresses pass unchanged.
        const char* url;
        const char* resolved;
    } sited[] = {
        {"tour.html", "course://0123abcd/tour.html"},
        {"course:///tour.html", "course://0123abcd/tour.html"},
        {"course://feedbeef/tour.html?x#y", "course://0123abcd/tour.html?x#y"},
        {"COURSE:tour.html", "course://0123abcd/tour.html"},
        {"https://example.com/", "https://example.com/"},
    };
    for (const auto& c : sited)
        EXPECT_EQ(ResolveBrowserUrl(c.url, "0123abcd"), c.resolved) << c.url;
}

TEST(WebBrowserGuard, FramesStayOutOfOtherCoursesSites)
{
    // A course view made only to answer with a fixed site, from which the browser learns which
    // course addresses are its own.
    struct SiteView : corvanta::testing::RecordingCourseView {
        platform::BrowserSite GetBrowserSite() override { return {"0123abcd"}; }
    } view;
    platform::Window root;
    ASSERT_TRUE(root.Create(nullptr, RECT{0, 0, 100, 100}, WS_VISIBLE));
    CWebBrowserWindow browser;
    // The view is a local declared before the browser, so it outlives the browser that is given
    // it.
    browser.SetView(&view);
    ASSERT_TRUE(browser.CreateInside(&root, RECT{0, 0, 50, 50}));
    // Both kinds of frame get the same answers here. An address without a site is accepted as the
    // course's own, and the mixed-case spelling of another course's site is refused like the plain
    // one.
    for (const bool mainFrame : {true, false}) {
        EXPECT_TRUE(browser.OnBeforeNavigate("course://0123abcd/page.html", mainFrame));
        EXPECT_TRUE(browser.OnBeforeNavigate("course:///page.html", mainFrame));
        EXPECT_FALSE(browser.OnBeforeNavigate("course://feedbeef/page.html", mainFrame));
        EXPECT_FALSE(browser.OnBeforeNavigate("Course://FeedBeef/page.html", mainFrame));
    }
}

TEST(WebBrowserReload, ShortPeriodsAreRaisedToTwentySeconds)
{
    CWebBrowserWindow browser;
    browser.reloadTime = 5;
    // Each tick stands for one second. With the period raised from 5 to 20, refreshes fall due at
    // 20, 40 and 60, which makes 3; at the period asked for there would be 12.
    for (int second = 0; second < 60; ++second)
        browser.TickReload();
    EXPECT_EQ(browser.GetRefreshCount(), 3);
    // Saving writes the raised period, so the chunk holds 20 and not the 5 that was set.
    browser.UpdateDataChunk(1);
    int stored = 0;
    EXPECT_TRUE(browser.GetDataChunk()->GetInt(BROWSER_KEY_RELOAD_TIME, stored));
    EXPECT_EQ(stored, 20);
    // Zero and negative periods mean no reloading. They must not be raised to 20 like the short
    // ones, so 100 ticks bring no refresh.
    for (int period : {0, -1}) {
        CWebBrowserWindow still;
        still.reloadTime = period;
        for (int second = 0; second < 100; ++second)
            still.TickReload();
        EXPECT_EQ(still.GetRefreshCount(), 0);
    }
}

TEST(HostedMediaChunks, RoundTripsKeepTheDefaults)
{
    // The browser: an empty URL writes no 16003; a long one is cut to 259 characters.
    CWebBrowserWindow browser;
    // A new browser starts on "about:blank", so the address has to be cleared to reach the empty
    // case.
    browser.url.clear();
    browser.UpdateDataChunk(1);
    CDataChunk& chunk = *browser.GetDataChunk();
    EXPECT_FALSE(static_cast<bool>(chunk.FindVariable(BROWSER_KEY_URL)));
    int value = 0;
    // The two switches are written even though they were never changed, both with their default of
    // 1.
    EXPECT_TRUE(chunk.GetInt(BROWSER_KEY_JUMPS, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(chunk.GetInt(BROWSER_KEY_BORDER, value));
    EXPECT_EQ(value, 1);
    // The long text goes straight into the chunk, past the browser's own saving, so the cut seen
    // below is made while loading.
    chunk.SetString(BROWSER_KEY_URL, std::string(400, 'u'));
    CWebBrowserWindow reader;
    *reader.GetDataChunk() = chunk;
    // Any direction other than 1 should load; 0 is what these tests use.
    reader.UpdateDataChunk(0);
    EXPECT_EQ(reader.url.size(), 259u);
    EXPECT_EQ(CWebBrowserWindow().url, "about:blank");

    // Streaming media: both texts always written.
    CStreamingMediaWindow streaming;
    streaming.UpdateDataChunk(1);
    // FindVariable tells a stored empty text from one that was never written, which comparing the
    // text with "" could not do.
    EXPECT_TRUE(static_cast<bool>(streaming.m_chunk.FindVariable(STREAMING_KEY_MEDIA_PATH)));
    EXPECT_TRUE(static_cast<bool>(streaming.m_chunk.FindVariable(STREAMING_KEY_ALT_PATH)));
    CStreamingMediaWindow streamingReader;
    // Set away from the stored value first, so that the 1 found afterwards shows the load really
    // replaced the field.
    streamingReader.m_nControls = 2;
    streamingReader.m_chunk = streaming.m_chunk;
    streamingReader.UpdateDataChunk(0);
    EXPECT_EQ(streamingReader.m_nControls, 1);
    EXPECT_EQ(streamingReader.m_bUseAltPath, 1);
    EXPECT_EQ(streamingReader.m_bAutoStart, 1);

    // Flash: use the file, white background, two empty texts.
    CFlashWindow flash;
    flash.UpdateDataChunk(1);
    EXPECT_TRUE(flash.m_chunk.GetInt(FLASH_KEY_USE_ALT_PATH, value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(flash.m_chunk.GetInt(FLASH_KEY_BKG_COLOR, value));
    // White, 0xFFFFFF, stored as a plain int.
    EXPECT_EQ(value, 16777215);
    // The text alone would also suit an absent key, so the next check looks for the variable
    // itself, on the other path.
    EXPECT_EQ(flash.m_chunk.GetString(FLASH_KEY_SWF_PATH), "");
    EXPECT_TRUE(static_cast<bool>(flash.m_chunk.FindVariable(FLASH_KEY_ALT_SWF_PATH)));
}

TEST(HostedMediaExport, StreamingPlayListAndFlashNames)
{
    corvanta::testing::TemporaryFolder folder;
    CStreamingMediaWindow local;
    local.m_bUseAltPath = 0;
    // The blanks at the end must go before the extension is changed, or the list's name would not
    // come out as "clip.asx".
    local.m_strMediaPath = "C:\\media\\clip.wmv  ";
    EXPECT_EQ(local.GetHtmlSource(), "clip.asx");
    local.m_strMediaPath = "C:\\media\\clip.wmv";
    // The function gets only the folder and names the list after the media file. The entry inside
    // gives the bare file name, because the author's directory means nothing beside the exported
    // page.
    local.WriteAsxFile(folder.Path());
    const std::string asx = ReadText(folder / "clip.asx");
    EXPECT_NE(asx.find("<Ref href = \"clip.wmv\" />"), std::string::npos);

    CStreamingMediaWindow server;
    // No switch is set here: a new object already uses the alternate path.
    server.m_strAltMediaPath = "mms://media.example.com/show/talk.wmv ";
    EXPECT_EQ(server.GetHtmlSource(), "mms://media.example.com/show/talk.wmv");
    // The reference is the last part of the address with its closing blank still there, while
    // GetHtmlSource above trims it.
    EXPECT_EQ(server.GetAsxReference(), "talk.wmv ");

    server.m_nControls = 0;
    // Written raw, the quote in this path would end the attribute early and turn the rest into an
    // attribute of its own.
    server.m_strAltMediaPath = "x.wmv' onload='evil";
    CFile page;
    ASSERT_TRUE(page.Open((folder / "page.html").c_str(), CFile::modeCreate | CFile::modeWrite));
    server.WriteHtml(&page, "clip", 10, 20, 320, 240);
    // Closed before it is read back, so that all the text has reached the disk.
    page.Close();
    const std::string html = ReadText(folder / "page.html");
    // Zero controls has to show in two places: in the attribute, and as the last argument of the
    // script call checked next.
    EXPECT_NE(html.find("controller='FALSE'"), std::string::npos);
    EXPECT_NE(html.find(", 0, 'FALSE');"), std::string::npos);
    EXPECT_EQ(html.find("' onload='"), std::string::npos) << "the source stays inside its quotes";

    CFlashWindow flash;
    flash.swfPath = "C:\\Movies\\Intro Movie.SWF";
    // The directory goes, the letters become small and the blank becomes an underscore, so the
    // name suits a web server.
    EXPECT_EQ(flash.GetHtmlMovieName(), "intro_movie.swf");
    flash.useAltPath = 1;
    // An alternate address keeps its path and letter case; only the blanks at its end are removed.
    flash.altSwfPath = "http://example.com/a.swf  ";
    EXPECT_EQ(flash.GetHtmlMovieName(), "http://example.com/a.swf");
}

// An exported page's frames and embedded objects open only what the player's browser would:
// the web and the course's own files, named so that nothing in a name can read as a scheme.
TEST(HostedMediaExport, FramesAndEmbeddedObjectsGoOnlyWhereTheBrowserWould)
{
    // The written column is the text as it stands in the markup, so "&" appears as "&amp;". Where
    // a scheme is hidden behind a tab or a blank, the stored text counts as a file name and its
    // colon is written as "%3A", which leaves no scheme to read.
    const struct {
        const char* stored;
        const char* written; // "" when no address may be written
    } cases[] = {
        {"https://example.com/a?b=1&c=2", "https://example.com/a?b=1&amp;c=2"},
        {"tour.html", "tour.html"},
        {"C:\\Courses\\web\\tour.html", "tour.html"},
        {"course://feedbeef/tour.html#top", "tour.html#top"},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"data:text/html,<script>alert(1)</script>", ""},
        {"vbscript:msgbox(1)", ""},
        {"file:///etc/passwd", ""},
        {"java\tscript:alert(1)", "java%09script%3Aalert(1)"},
        {" javascript:alert(1)", "%20javascript%3Aalert(1)"},
        // The page is UTF-8: a course name's letters are named by their UTF-8 bytes.
        {"Caf\xE9 & co.htm", "Caf%C3%A9%20&amp;%20co.htm"},
    };
    // Runs any of the three writers against a file in memory and returns its bytes, so that one
    // set of rows can serve all of them without touching the disk.
    const auto written = [](auto write) {
        CMemFile page;
        write(&page);
        return std::string(page.Bytes().begin(), page.Bytes().end());
    };
    for (const auto& c : cases) {
        // The browser's frame needs some address, so a refused one becomes the blank page. The
        // Flash and streaming objects below are left out altogether.
        const std::string address = *c.written ? c.written : "about:blank";
        CWebBrowserWindow browser;
        browser.url = c.stored;
        const std::string frame = written([&](CFile* page) { browser.WriteHtml(page, 1, 2, 30, 40, 5); });
        // The address is checked in both tags, which quote it differently: single quotes in the
        // IFRAME, double in the LAYER.
        EXPECT_NE(frame.find("<IFRAME SRC='" + address + "'"), std::string::npos) << c.stored << "\n" << frame;
        EXPECT_NE(frame.find("<LAYER SRC=\"" + address + "\""), std::string::npos) << c.stored;

        CFlashWindow flash;
        // With the alternate path the stored text is used as an address; otherwise it would first
        // be made into a file name.
        flash.useAltPath = 1;
        flash.altSwfPath = c.stored;
        const std::string movie = written([&](CFile* page) { flash.WriteHtml(page, "F0", 1, 2, 30, 40); });
        // Two truth values are compared, so the row is checked both ways: an allowed address must
        // appear, and for a refused one not even an EMBED with an empty source may be written.
        EXPECT_EQ(movie.find("EMBED src='" + std::string(c.written) + "'") != std::string::npos, *c.written != 0)
            << c.stored << "\n" << movie;
        EXPECT_EQ(movie.find("<OBJECT") != std::string::npos, *c.written != 0) << c.stored;

        CStreamingMediaWindow stream;
        stream.m_bUseAltPath = 1;
        stream.m_strAltMediaPath = c.stored;
        const std::string player = written([&](CFile* page) { stream.WriteHtml(page, "S0", 1, 2, 30, 40); });
        EXPECT_EQ(player.find("OutputVideo") != std::string::npos, *c.written != 0) << c.stored << "\n" << player;
        // Holds for the allowed rows too, since a colon in a file name is escaped and no real
        // address here contains this text.
        EXPECT_EQ(player.find("script:"), std::string::npos) << c.stored;
    }
}

TEST(MidiDevices, SequencerOpensOneFileAtATimeAndEndsClosed)
{
    ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
    platform::ScopedMessageRecorder messages;
    CMciSequencer never;
    EXPECT_EQ(never.Close(), 0u) << "a sequencer never opened sends nothing";

    {
        CMciNotifyWnd midi;
        // The window must exist for the notices of a finished open or a finished tune to reach it.
        ASSERT_TRUE(midi.Create(nullptr, RECT{10, 10, 10, 10}, WS_CHILD));
        EXPECT_EQ(midi.PlayFile(Fixture("tune.mid")), 1);
        // Kept so that the second file can be shown to have a device of its own.
        const UINT first = midi.GetSequencer().GetDeviceId();
        EXPECT_TRUE(CMciNotifyWnd::IsDeviceOpen());
        // The synthesiser gets ready on a worker: the call returned without waiting for it.
        EXPECT_TRUE(midi.GetSequencer().IsOpening());
        EXPECT_EQ(midi.GetSequencer().GetMode(), static_cast<DWORD>(platform::MCI_MODE_NOT_READY));
        // The executor's second play while it opens makes no second playback.
        EXPECT_EQ(midi.Play(), 0u);
        // A second file closes the first device before opening its own.
        EXPECT_EQ(midi.PlayFile(Fixture("tune.mid")), 1);
        EXPECT_NE(midi.GetSequencer().GetDeviceId(), first);
        // The synthesiser loads its sound font first, which is slow on a loaded machine.
        ASSERT_TRUE(corvanta::testing::PumpUntil([&] {
            // The wait also ends when the device has closed, so an open that fails does not hold
            // the test until the time runs out; the check after the notice below then reports it.
            return midi.GetSequencer().GetMode() == static_cast<DWORD>(platform::MCI_MODE_PLAY) ||
                   !CMciNotifyWnd::IsDeviceOpen();
        }));
        // A superseded play leaves the device as it is.
        midi.SendMessage(platform::MM_MCINOTIFY, platform::MCI_NOTIFY_SUPERSEDED, 0);
        EXPECT_TRUE(CMciNotifyWnd::IsDeviceOpen());
        EXPECT_TRUE(corvanta::testing::PumpUntil([] { return !CMciNotifyWnd::IsDeviceOpen(); }))
            << "the end closes the sequencer";
        EXPECT_EQ(messages.Count(), 0u);
        // A missing file is noticed at once, so the call itself returns 0 and the message is
        // already there.
        EXPECT_EQ(midi.PlayFile(Fixture("missing.mid")), 0);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().caption, "MCI Error");
        EXPECT_EQ(messages.Last().text, "The media file cannot be found.");

        // A file that is no MIDI says so when its open ends, and the sequencer closes, so that
        // an action waiting for it ends too.
        corvanta::testing::TemporaryFolder folder;
        // Here the call returns 1, because the contents are looked at only during the open, after
        // the call has come back. The failure shows up later as a message and a closed device.
        EXPECT_EQ(midi.PlayFile(folder.Write("notes.mid", "plain words, not a tune at all\n")), 1);
        EXPECT_TRUE(CMciNotifyWnd::IsDeviceOpen());
        ASSERT_TRUE(corvanta::testing::PumpUntil([] { return !CMciNotifyWnd::IsDeviceOpen(); }));
        // The count runs on from the missing file above: one message for each of the two failures.
        ASSERT_EQ(messages.Count(), 2u);
        EXPECT_EQ(messages.Last().caption, "MCI Error");
    }
    {
        // Without a window to hear that the open has finished, the open is waited for.
        CMciNotifyWnd unmade;
        EXPECT_EQ(unmade.PlayFile(Fixture("tune.mid")), 1);
        EXPECT_FALSE(unmade.GetSequencer().IsOpening());
        EXPECT_EQ(unmade.GetSequencer().GetMode(), static_cast<DWORD>(platform::MCI_MODE_PLAY));
        // Nothing pumps messages for this object, so the tune is ended by hand, which also clears
        // the global id checked after the block.
        unmade.StopAndClose();
    }
    EXPECT_EQ(g_wOpenMciDevice, 0);
}

// A kiosk plays a tune again and again for hours: past the 65,535th device of the session the
// ids go round, and never to 0 (no device) nor to the id of a device still open.
TEST(MidiDevices, DeviceIdsGoRoundWithoutNoneOrAnOpenDevicesId)
{
    ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
    platform::ScopedMessageRecorder messages;
    CMciDevice held;
    // Stays open through the whole run, so that its id is one the numbering has to pass over.
    ASSERT_EQ(held.Open("sequencer", FALSE), 0u);
    CMciDevice device;
    // The loop runs 65,537 times, more than the 65,535 ids from 1 to 0xFFFF, so the numbering must
    // go round and meet both 0 and the held id on its way.
    for (int i = 0; i <= 0x10000; ++i) {
        ASSERT_EQ(device.Open("sequencer", FALSE), 0u);
        // ASSERT, not EXPECT: if the numbering broke, one failure is enough and not thousands.
        ASSERT_GT(device.GetDeviceId(), 0u) << i;
        ASSERT_LE(device.GetDeviceId(), 0xFFFFu) << i;
        ASSERT_NE(device.GetDeviceId(), held.GetDeviceId()) << i;
        device.Close();
    }
    // The next id is the one that would be 0 in 16 bits if ids only grew.
    while ((device.GetDeviceId() + 1) % 0x10000 != 0) {
        // Opening and closing moves the numbering on one step at a time until the last id is
        // 0xFFFF. The loop relies on GetDeviceId still giving the last id after Close.
        ASSERT_EQ(device.Open("sequencer", FALSE), 0u);
        device.Close();
    }
    CMciSequencer sequencer;
    ASSERT_EQ(sequencer.Open(Fixture("tune.mid"), FALSE), 0u);
    EXPECT_TRUE(CMciNotifyWnd::IsDeviceOpen());
    // The sequencer's id is compared with the global one just as the numbering starts again, where
    // an id cut to 16 bits would otherwise read as 0.
    EXPECT_EQ(g_wOpenMciDevice, sequencer.GetDeviceId());
    EXPECT_EQ(sequencer.Close(), 0u);
    // The held device is still open at this point, yet the global is 0: it follows the sequencer
    // and not every device.
    EXPECT_EQ(g_wOpenMciDevice, 0);
    held.Close();
    EXPECT_EQ(messages.Count(), 0u);
}

TEST(MciIoSlots, SlotsServeCourseFilesByTheirPrefixedNames)
{
    platform::ScopedMessageRecorder messages;
    corvanta::testing::TemporaryFolder folder;
    // Twelve bytes in three groups of four, so that the read of 4 and the seek to 8 below both
    // land on the start of a group.
    const std::string file = folder.Write("intro.avi", "RIFF0000AVI ");
    // The procedures must be in place before a buffer is opened, since opening takes a slot that
    // has one.
    InstallMciIoProcs();
    MCIIOBuffer buffer;
    ASSERT_EQ(buffer.Open(nullptr), 0);
    // The prefix carries the slot number, here 0, and the part after the plus sign is the file's
    // name.
    EXPECT_EQ(buffer.GetFileName("intro.avi"), "000.000+intro.avi");
    // A second open keeps the slot it has and returns its number again, with a message.
    EXPECT_EQ(buffer.Open(nullptr), 0);
    EXPECT_EQ(messages.Last().text, "MCI IO Buffer is already open.");

    MMIOINFO info;
    // The procedure is called directly here, as the multimedia system would do it, with a full
    // path after the prefix.
    const std::string name = "000.000+" + file;
    // The name travels as a bare address inside an LPARAM, so the string must outlive the call.
    EXPECT_EQ(MciIoProc(0, &info, MMIOM_OPEN, reinterpret_cast<LPARAM>(name.c_str()), 0), 0);
    char bytes[8] = {};
    EXPECT_EQ(MciIoProc(0, &info, MMIOM_READ, reinterpret_cast<LPARAM>(bytes), 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "RIFF");
    // The offset has to move on by the 4 bytes read, because the caller of such a procedure goes
    // by this field.
    EXPECT_EQ(info.lDiskOffset, 4);
    // An origin of 0 counts from the start of the file, and the result is the new position.
    EXPECT_EQ(MciIoProc(0, &info, MMIOM_SEEK, 8, 0), 8);
    EXPECT_EQ(MciIoProc(0, &info, MMIOM_RENAME, 0, 0), MMIOERR_FILENOTFOUND);
    // Course files are served for reading only, so a write fails even while the file is open.
    EXPECT_EQ(MciIoProc(0, &info, MMIOM_WRITE, reinterpret_cast<LPARAM>(bytes), 4), -1);
    EXPECT_EQ(MciIoProc(0, &info, MMIOM_CLOSE, 0, 0), 0);
    // Without a plus sign there is no file name to open, though the slot number is good.
    const std::string plain = "000.000";
    EXPECT_EQ(MciIoProc(0, &info, MMIOM_OPEN, reinterpret_cast<LPARAM>(plain.c_str()), 0), -1);
    EXPECT_EQ(MciIoProc(5, &info, MMIOM_OPEN, reinterpret_cast<LPARAM>(name.c_str()), 0), -1) << "slot not in use";

    // Every slot with a procedure taken, the next open finds none.
    std::vector<std::unique_ptr<MCIIOBuffer>> more;
    // Counting starts at 1 because the first buffer still holds slot 0. Each open takes the lowest
    // slot left, so the result equals the loop's counter.
    for (int i = 1; i < kMciIoInstalledSlots; ++i) {
        more.push_back(std::make_unique<MCIIOBuffer>());
        EXPECT_EQ(more.back()->Open(nullptr), i);
    }
    MCIIOBuffer last;
    EXPECT_EQ(last.Open(nullptr), -1);
    // The buffers give up their slots before the procedures are removed.
    more.clear();
    buffer.Close();
    RemoveMciIoProcs();
}

TEST(WebBrowserDialog, TakesThePageSizeAndRunsOnlyWhenInstalled)
{
    // From a width of 640 the dialog comes out 1 wider and the browser's right edge 6 short of it.
    // The zero height counts as 480, giving a dialog 10 higher, 490, and a browser bottom 16 less,
    // 464.
    const WebBrowserDialogLayout layout = LayOutWebBrowserDialog(640, 0);
    EXPECT_EQ(layout.dialog.cx, 641);
    EXPECT_EQ(layout.dialog.cy, 490) << "a page without a height is 480 high";
    EXPECT_EQ(layout.browser.right, 634);
    EXPECT_EQ(layout.browser.bottom, 464);
    // No dialog has been installed in this test, so the call returns as if cancelled and shows
    // nothing.
    EXPECT_EQ(RunWebBrowserDialog("page.html", 640, 480, nullptr), IDCANCEL);
}
