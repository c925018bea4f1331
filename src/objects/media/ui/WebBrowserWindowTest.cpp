// The web-browser object with the real browser under a display: a page from a web server on
// this machine, a page of the course, and the addresses it refuses.
#include "objects/media/WebBrowserWindow.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/frame.h>

#include <gtest/gtest.h>

#include "course/CourseTestSupport.h"
#include "objects/media/ui/MediaUi.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxLoopDriver.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/FileHelpers.h"

// Registered while statics are initialised, so the environment is in place before the first test
// runs. GoogleTest owns the object and deletes it.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

namespace {

using corvanta::testing::RunEventsUntil;

// A free port on the loopback address.
int FreePort()
{
    // Port 0, left by the zeroed address, makes the kernel choose a free port at bind, and
    // getsockname reads back which one. The socket is closed before the return so that a server
    // can bind the same number.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    // The kernel gives the port in network byte order; callers put it as a plain number into
    // addresses and command lines.
    return ntohs(address.sin_port);
}

// python3's web server on the loopback address for the life of a test; it stops with the test.
class LoopbackServer {
public:
    LoopbackServer(const std::string& folder, int port)
    {
        // After the fork both processes run on from here: the parent keeps the child's id, the
        // child sees 0 and turns into python3.
        m_pid = ::fork();
        if (m_pid == 0) {
            // If execlp fails, the child must leave through _exit: returning would run the rest of
            // the test a second time in the copied process.
            const std::string portText = std::to_string(port);
            ::execlp("python3", "python3", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                     folder.c_str(), portText.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~LoopbackServer()
    {
        // Only a successful fork has a child to stop. Waiting for it after the signal leaves no
        // zombie and frees the port before the next test.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // Tells that the fork worked, not that the server is listening yet; that is why the test asks
    // for its page repeatedly.
    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

// The view: course files are the files of a folder.
class FolderView : public corvanta::testing::RecordingCourseView {
public:
    // Only a reference is kept, so the folder has to outlive the view. The fixture's folder does,
    // as the views are locals of the tests.
    explicit FolderView(const corvanta::testing::TemporaryFolder& folder) : m_folder(folder) {}
    int CacheMediaFile(const std::string& name, std::string* path) override
    {
        *path = m_folder / name;
        // The path is filled in either way; the result tells whether the file can be read, 1 for
        // yes and 0 for no.
        return ::access(path->c_str(), R_OK) == 0 ? 1 : 0;
    }

private:
    const corvanta::testing::TemporaryFolder& m_folder;
};

// Gives each test a shown frame of 480 by 360 with a panel hosting the root window. A test writes
// its files, makes a view, calls MakeBrowser, sets url and navigates, then waits with Shows.
struct BrowserPage : ::testing::Test {
    void SetUp() override
    {
        InstallMediaUi();
        frame = new wxFrame(nullptr, wxID_ANY, L"browser", wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
        frame->SetClientSize(480, 360);
        // The frame is the panel's parent and deletes it, so the fixture holds plain pointers to
        // both.
        panel = new platform::WindowHostPanel(frame);
        panel->SetSize(frame->GetClientSize());
        ASSERT_TRUE(root.Create(nullptr, RECT{0, 0, 480, 360}, WS_VISIBLE));
        panel->SetRoot(&root);
        frame->Show();
    }
    void TearDown() override
    {
        // The browser goes first, while the windows it lives in still exist.
        browser.reset();
        frame->Destroy();
        // wxWidgets puts off deleting a destroyed frame until events are handled, so the loop runs
        // briefly with no condition to wait for.
        RunEventsUntil(nullptr, 50);
    }
    // Loads the browser's URL and waits for the page's text.
    bool Shows(const std::string& text)
    {
        return RunEventsUntil(
            [&] {
                // A missing control or a page still loading counts as not yet. An empty text is
                // found at position 0 of whatever page is loaded, so Shows("") waits just for
                // loading to end.
                platform::BrowserControl* control = browser->GetBrowser();
                return control && !control->IsLoading() &&
                       control->GetPageText().find(text) != std::string::npos;
            },
            20000);
    }
    void MakeBrowser(CourseView* view)
    {
        browser = std::make_unique<CWebBrowserWindow>();
        browser->SetView(view);
        // The rectangle leaves a margin of 10 on each side of the 480 by 360 root.
        ASSERT_TRUE(browser->CreateInside(&root, RECT{10, 10, 470, 350}));
        ASSERT_NE(browser->GetBrowser(), nullptr) << "no web view backend";
    }

    // Counts the messages put up during a test, so a test can tell a silent refusal from one that
    // is reported.
    platform::ScopedMessageRecorder messages;
    corvanta::testing::TemporaryFolder folder;
    wxFrame* frame = nullptr;
    platform::WindowHostPanel* panel = nullptr;
    // Declared before the browser and so destroyed after it, as the browser is created inside this
    // window.
    platform::Window root;
    std::unique_ptr<CWebBrowserWindow> browser;
};

} // namespace

TEST_F(BrowserPage, ServedPageLoadsAndOtherSchemesAreRefused)
{
    // One frame comes from the same server and the other names a file of this machine, so a single
    // page tries both answers of the guard.
    folder.Write("index.html", "<html><body><p>Served page</p><iframe src='frame.html'></iframe>"
                               "<iframe src='file:///etc/hostname'></iframe></body></html>");
    folder.Write("frame.html", "<html><body>In a frame</body></html>");
    const int port = FreePort();
    LoopbackServer server(folder.Path(), port);
    ASSERT_TRUE(server.Started());
    FolderView view(folder);
    MakeBrowser(&view);
    browser->url = "http://127.0.0.1:" + std::to_string(port) + "/index.html";
    // The server may need a moment to listen: the page is asked for again until it comes.
    bool shown = false;
    // Each round navigates anew, because a request made before the server listens fails and is not
    // repeated by itself. The loop ends at the first round that shows the text.
    for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
        browser->Navigate();
        shown = Shows("Served page");
    }
    ASSERT_TRUE(shown);
    // Sub-frames are put to the guard too: the served frame went, the file of this machine never.
    const std::string frame = "http://127.0.0.1:" + std::to_string(port) + "/frame.html";
    // The frames may be asked for after the page's own text is there, so the list is polled
    // instead of read once.
    ASSERT_TRUE(RunEventsUntil(
        [&] {
            for (const std::string& allowed : browser->GetAllowed())
                if (allowed == frame)
                    return true;
            return false;
        },
        5000));
    for (const std::string& allowed : browser->GetAllowed())
        EXPECT_NE(allowed.rfind("file:", 0), 0u) << allowed;

    for (const char* url : {"javascript:document.write('scripted')", "file:///etc/hostname"}) {
        SCOPED_TRACE(url);
        browser->url = url;
        browser->Navigate();
        // Neither address has a text to wait for, so any finished page will do; the next line
        // checks that it is the blank one.
        ASSERT_TRUE(Shows(""));
        EXPECT_EQ(browser->GetBrowser()->GetCurrentUrl(), "about:blank");
    }
    // The refused frame and the two refused addresses raised no message.
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(BrowserPage, CoursePageRendersFromTheCourseFiles)
{
    // The image is named but never written to the folder: a missing picture must neither count as
    // a refusal nor raise a message.
    folder.Write("tour.html", "<html><body><h1>Course page</h1><img src='logo.png'></body></html>");
    FolderView view(folder);
    MakeBrowser(&view);
    browser->url = "tour.html";
    browser->hypertextJump = 0;
    browser->Navigate();
    ASSERT_TRUE(Shows("Course page"));
    // A bare file name is opened under the course scheme, with an empty host and the name as its
    // path.
    EXPECT_EQ(browser->GetBrowser()->GetCurrentUrl(), "course:///tour.html");
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(browser->GetRefused().empty()) << browser->GetRefused().front();
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(BrowserPage, ZoomAndSaveAsWorkOnTheShownPage)
{
    folder.Write("zoom.html", "<html><body><h1>Zoomed page</h1></body></html>");
    FolderView view(folder);
    MakeBrowser(&view);
    browser->url = "zoom.html";
    browser->Navigate();
    ASSERT_TRUE(Shows("Zoomed page"));
    // Level 4 is within the accepted range and 9 is outside it.
    EXPECT_TRUE(browser->SetZoomLevel(4));
    EXPECT_FALSE(browser->SetZoomLevel(9));

    platform::ScopedFileDialogRecorder dialogs;
    const std::string saved = folder / "saved.html";
    // The queued path answers the save dialog, so SaveDocumentAs runs through without a user.
    dialogs.QueueAnswer(saved);
    EXPECT_EQ(browser->SaveDocumentAs(), kBrowserCommandDone);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileToBuffer(saved, bytes));
    const std::string text(bytes.begin(), bytes.end());
    // Looking for the tags as well shows that the markup was saved and not just the visible text.
    EXPECT_NE(text.find("<h1>Zoomed page</h1>"), std::string::npos) << text;
    EXPECT_EQ(browser->ShowOptions(), kBrowserCommandNotAvailable);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(BrowserPage, WithJumpsOffFramesLoadAndThePageStaysOnItsUrl)
{
    folder.Write("tour.html", "<html><body><h1>Course page</h1><iframe src='frame.html'></iframe>"
                              "<iframe name='side' src='side.html'></iframe></body></html>");
    folder.Write("frame.html", "<html><body>In a frame</body></html>");
    folder.Write("side.html", "<html><body>Beside</body></html>");
    folder.Write("other.html", "<html><body>Elsewhere</body></html>");
    FolderView view(folder);
    MakeBrowser(&view);
    browser->url = "tour.html";
    browser->hypertextJump = 0;
    browser->Navigate();
    ASSERT_TRUE(Shows("Course page"));
    const auto allowed = [&](const std::string& url) {
        const std::vector<std::string>& list = browser->GetAllowed();
        return std::find(list.begin(), list.end(), url) != list.end();
    };
    ASSERT_TRUE(RunEventsUntil([&] { return allowed("course:///frame.html") && allowed("course:///side.html"); }, 5000));
    EXPECT_TRUE(browser->GetRefused().empty()) << browser->GetRefused().front();
    EXPECT_EQ(messages.Count(), 0u);

    // The page itself going elsewhere is refused once, and the page stays.
    ASSERT_TRUE(browser->GetBrowser()->RunScript("location.href = 'other.html'; 0", nullptr));
    // The script only asks for the move; the refusal arrives later through the event loop.
    ASSERT_TRUE(RunEventsUntil([&] { return !browser->GetRefused().empty(); }, 5000));
    EXPECT_EQ(browser->GetRefused().back(), "course:///other.html");
    ASSERT_TRUE(Shows("Course page"));
    EXPECT_EQ(browser->GetBrowser()->GetCurrentUrl(), "course:///tour.html");
    // Unlike the frames, which loaded without a word, the refused move raised exactly one message.
    EXPECT_EQ(messages.Count(), 1u);
}

TEST_F(BrowserPage, WithJumpsOffAPageTheServerSendsOnStillOpens)
{
    // The server answers the object's address with "moved": the page it names is shown, and
    // the page itself going elsewhere is still refused.
    folder.Write("new.html", "<html><body><p>Moved page</p></body></html>");
    // The target exists on the server, so only the guard can keep it from opening.
    folder.Write("other.html", "<html><body><p>Elsewhere</p></body></html>");
    folder.Write("server.py", "import http.server, sys\n"
                              "class Moving(http.server.SimpleHTTPRequestHandler):\n"
                              "    def do_GET(self):\n"
                              "        if self.path == '/old.html':\n"
                              "            self.send_response(302)\n"
                              "            self.send_header('Location', '/new.html')\n"
                              "            self.end_headers()\n"
                              "            return\n"
                              "        super().do_GET()\n"
                              "http.server.test(HandlerClass=Moving, port=int(sys.argv[1]), bind='127.0.0.1')\n");
    const int port = FreePort();
    const std::string script = folder / "server.py";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // SimpleHTTPRequestHandler serves the current directory, so the child moves into the
        // folder before it becomes the server.
        if (::chdir(folder.Path().c_str()) == 0)
            ::execlp("python3", "python3", script.c_str(), std::to_string(port).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // Its destructor stops the server even when an ASSERT leaves the test early. It is made only
    // after the pid is known to be above 0, since kill with -1 would signal every process it may.
    struct Stop {
        pid_t pid;
        ~Stop()
        {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    } stop{pid};
    FolderView view(folder);
    MakeBrowser(&view);
    browser->hypertextJump = 0;
    browser->url = "http://127.0.0.1:" + std::to_string(port) + "/old.html";
    // The server may need a moment to listen: the page is asked for again until it answers.
    const auto shown = [&] {
        platform::BrowserControl* control = browser->GetBrowser();
        return !control->IsLoading() && control->GetPageText().find("Moved page") != std::string::npos;
    };
    // A refusal ends the loop as well, so a redirect turned down by the guard fails the checks
    // below instead of being tried again.
    for (int attempt = 0; attempt < 20 && browser->GetRefused().empty() && !shown(); ++attempt) {
        browser->Navigate();
        RunEventsUntil(shown, 1000);
    }
    EXPECT_TRUE(shown());
    EXPECT_TRUE(browser->GetRefused().empty()) << browser->GetRefused().front();
    EXPECT_EQ(messages.Count(), 0u);

    // The automatic reload refreshes the page shown.
    browser->reloadTime = 20;
    // Taken before the reload, so that the two new entries can be told from those the attempts
    // above left behind.
    const size_t allowed = browser->GetAllowed().size();
    // Twenty ticks reach the reloadTime of 20 without waiting for it.
    for (int second = 0; second < 20; ++second)
        browser->TickReload();
    // The reload is put to the guard when it is asked and again when its page comes.
    ASSERT_TRUE(RunEventsUntil(
        [&] { return browser->GetAllowed().size() >= allowed + 2 || !browser->GetRefused().empty(); }, 5000));
    ASSERT_TRUE(RunEventsUntil(shown, 5000));
    EXPECT_TRUE(browser->GetRefused().empty()) << browser->GetRefused().front();
    EXPECT_EQ(messages.Count(), 0u);

    ASSERT_TRUE(browser->GetBrowser()->RunScript("location.href = 'other.html'; 0", nullptr));
    ASSERT_TRUE(RunEventsUntil([&] { return !browser->GetRefused().empty(); }, 5000));
    EXPECT_EQ(browser->GetRefused().back(), "http://127.0.0.1:" + std::to_string(port) + "/other.html");
    ASSERT_TRUE(Shows("Moved page"));
    EXPECT_EQ(messages.Count(), 1u);
}
