// The program as a user runs it: the real frame on the sample course, a copy of the program that
// carries its course, and the executable itself started twice and with a missing course.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "platform/InstanceLock.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/AFileSection.h"
#include "storage/AFileTestSupport.h"
#include "storage/InstanceChecker.h"

extern char** environ;

// Room for appended files, so that a copy of this test program can carry a course.
CORVANTA_DEFINE_AFILE_SECTION()

static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

const char* const kFirstCaption = "Welcome - Tour, chapter 1, page 1";
const char* const kSecondCaption = "Turning pages - Tour, chapter 1, page 2";
const char* const kThirdCaption = "Books and chapters - Tour, chapter 2, page 1";
constexpr COLORREF kSecondPageColour = RGB(255, 240, 214);

// Every start-up of a test runs in private folders, with messages recorded and answered.
class PlayerSession {
public:
    PlayerSession() : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run")) {}
    ~PlayerSession()
    {
        theApp().ExitInstance();
        RunEventsUntil(nullptr, 50);
        theApp().m_bCommandLineCourse = 0;
        theApp().m_bAttachedCourse = 0;
        g_instanceMappingHandle.Close();
    }

    BOOL Start(const std::vector<std::string>& args)
    {
        return theApp().InitInstance(args, [] { return std::make_unique<MainFrameWindow>(); });
    }
    MainFrameWindow& Window() { return *static_cast<MainFrameWindow*>(theApp().GetMainWnd()); }
    wxFrame* Frame() { return Window().GetWxFrame(); }
    CKestrinView& View() { return Window().GetView(); }
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    bool WaitForCaption(const std::string& caption)
    {
        return RunEventsUntil([&] { return View().GetPage() != nullptr && Caption() == caption; }, 15000);
    }
    platform::WindowHostPanel* Panel()
    {
        // The view's panel sits in the frame's scrolled area.
        for (wxWindow* child : Frame()->GetChildren()) {
            if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(child))
                return panel;
            for (wxWindow* inner : child->GetChildren())
                if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(inner))
                    return panel;
        }
        return nullptr;
    }
    // A key as the user presses it, through the display: the pointer is put over the page so
    // that the key goes to the program's window, and the frame's accelerators turn it into
    // the command, with or without a menu bar.
    void PressKey(int keyCode)
    {
        if (!Panel())
            return;
        Frame()->Raise();
        Panel()->SetFocus();
        wxUIActionSimulator user;
        const wxRect page = Panel()->GetScreenRect();
        user.MouseMove(page.GetLeft() + page.GetWidth() / 2, page.GetTop() + page.GetHeight() / 2);
        RunEventsUntil(nullptr, 50);
        user.Char(keyCode);
    }

private:
    corvanta::testing::TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    ScopedEnvironment m_runtime;
    platform::ScopedMessageRecorder m_messages;
};

// What is on the screen inside the window, below a strip with the window's title: without a
// window manager the display draws no title bar of its own.
constexpr int kTitleHeight = 24;

wxImage Screenshot(wxFrame* frame, wxWindow* client)
{
    const wxSize size = client->GetClientSize();
    const wxPoint origin = client->ClientToScreen(wxPoint(0, 0));
    wxBitmap bitmap(size.x, size.y + kTitleHeight, 24);
    wxMemoryDC memory(bitmap);
    memory.SetBackground(wxBrush(wxColour(0, 0, 128)));
    memory.Clear();
    memory.SetTextForeground(*wxWHITE);
    memory.DrawText(frame->GetTitle(), 6, 4);
    wxScreenDC screen;
    memory.Blit(0, kTitleHeight, size.x, size.y, &screen, origin.x, origin.y);
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// Pixels of the screen that differ from what the view's canvas holds.
int PixelsDifferingFromCanvas(const wxImage& shot, int top, platform::Canvas& canvas)
{
    int differing = 0;
    for (int y = 0; y < canvas.Height() && y + top < shot.GetHeight(); ++y)
        for (int x = 0; x < canvas.Width() && x < shot.GetWidth(); ++x) {
            const COLORREF c = canvas.GetPixel(x, y);
            if (shot.GetRed(x, y + top) != GetRValue(c) || shot.GetGreen(x, y + top) != GetGValue(c) ||
                shot.GetBlue(x, y + top) != GetBValue(c))
                ++differing;
        }
    return differing;
}

TEST(Player, TurnsPagesWithTheKeysAndShowsTitleAndCaption)
{
    PlayerSession session;
    ASSERT_TRUE(session.Start({CORVANTA_SAMPLE_COURSE}));
    // Player mode: no menu bar, the keys still work.
    EXPECT_TRUE(theApp().IsPlayerMode());
    EXPECT_EQ(session.Frame()->GetMenuBar(), nullptr);

    ASSERT_TRUE(session.WaitForCaption(kFirstCaption)) << session.Caption();
    session.PressKey(WXK_PAGEDOWN);
    ASSERT_TRUE(session.WaitForCaption(kSecondCaption)) << session.Caption();
    // The hidden page after it is passed over.
    session.PressKey(WXK_PAGEDOWN);
    ASSERT_TRUE(session.WaitForCaption(kThirdCaption)) << session.Caption();
    session.PressKey(WXK_PAGEUP);
    ASSERT_TRUE(session.WaitForCaption(kSecondCaption)) << session.Caption();

    // The title names the course file, the page and the course.
    EXPECT_EQ(session.Frame()->GetTitle().utf8_string(),
              std::string("tour - ") + kSecondCaption + " - Corvanta Tour");

    platform::WindowHostPanel* panel = session.Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return session.Frame()->IsShownOnScreen() && !panel->HasInvalid(); }));
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    const std::string file = std::string(CORVANTA_SCREENSHOT_DIR) + "/player-tour.png";
    // Windows of gui tests running beside this one may cover the frame for a moment.
    wxImage shot;
    const bool pageOnScreen = RunEventsUntil([&] {
        session.Frame()->Raise();
        RunEventsUntil(nullptr, 100);
        shot = Screenshot(session.Frame(), panel);
        return PixelsDifferingFromCanvas(shot, kTitleHeight, panel->GetCanvas()) == 0;
    }, 10000);
    ASSERT_TRUE(shot.SaveFile(platform::WxFromDiskName(file), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(pageOnScreen) << "the screen differs from the page the view drew; see " << file;
    // The page shown is the second one, in its own colour.
    const int x = shot.GetWidth() / 2, y = kTitleHeight + (shot.GetHeight() - kTitleHeight) / 2;
    EXPECT_EQ(RGB(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)), kSecondPageColour) << "see " << file;
}

// Run by the test below in a copy of this program that carries a course.
TEST(Player, DISABLED_StartsWithTheCourseItCarries)
{
    PlayerSession session;
    ASSERT_TRUE(session.Start({}));
    EXPECT_EQ(theApp().m_bAttachedCourse, 1);
    EXPECT_TRUE(theApp().IsPlayerMode());
    EXPECT_EQ(session.Frame()->GetMenuBar(), nullptr);
    ASSERT_TRUE(session.WaitForCaption("Carried - page 1")) << session.Caption();
    session.PressKey(WXK_PAGEDOWN);
    EXPECT_TRUE(session.WaitForCaption("Carried - page 2")) << session.Caption();
}

// Starts a program with the caller's environment, its output going to a file.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const std::string& errors)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The program's exit status, or -1 when it did not end in time (it is then killed).
int WaitForExit(pid_t pid, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Run by the test below in a copy of this program that carries only a text file.
TEST(Player, DISABLED_StartsWithEmptyDocumentAndMenuWithoutCarriedCourse)
{
    PlayerSession session;
    ASSERT_TRUE(session.Start({}));
    EXPECT_EQ(theApp().m_bAttachedCourse, 0);
    EXPECT_FALSE(theApp().IsPlayerMode());
    EXPECT_NE(session.Frame()->GetMenuBar(), nullptr);
    EXPECT_FALSE(session.View().GetDocument()->m_pmtFile.IsOpen());
}

TEST(Player, CopyOfTheProgramStartsWithTheFirstCourseItCarries)
{
    TemporaryFolder folder;
    CoursePlan plan;
    plan.title = "Carried Course";
    plan.books.push_back({"CARRIED.NAV", 1, "Carried", {{"Carried - page 1"}, {"Carried - page 2"}}});
    const std::string course = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));
    const std::string bytes = TemporaryFolder::Read(course);
    const corvanta::testing::AppendedFile readme{"readme.txt", {'h', 'i'}};
    const corvanta::testing::AppendedFile carried{"Course.aqc", std::vector<uint8_t>(bytes.begin(), bytes.end())};
    struct Case {
        std::vector<corvanta::testing::AppendedFile> files;
        const char* childTest;
    } cases[] = {{{readme, carried}, "Player.DISABLED_StartsWithTheCourseItCarries"},
                 {{readme}, "Player.DISABLED_StartsWithEmptyDocumentAndMenuWithoutCarriedCourse"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.childTest);
        const std::string copy = folder / "carrier";
        ASSERT_TRUE(corvanta::testing::MakeExecutableCarrying(
            std::filesystem::read_symlink("/proc/self/exe").string(), copy, c.files));
        const pid_t pid = StartProgram(copy, {"--gtest_also_run_disabled_tests", std::string("--gtest_filter=") + c.childTest},
                                       folder / "output.txt");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitForExit(pid, 120000), 0) << TemporaryFolder::Read(folder / "output.txt");
        // A filter that matched nothing would pass as well.
        EXPECT_NE(TemporaryFolder::Read(folder / "output.txt").find(std::string("[       OK ] ") + c.childTest),
                  std::string::npos);
    }
}

// Run by the test below in the copy that `coursetool bundle` wrote of this program.
TEST(Player, DISABLED_StartsWithTheBundledCourseInPlayerMode)
{
    PlayerSession session;
    ASSERT_TRUE(session.Start({}));
    EXPECT_EQ(theApp().m_bAttachedCourse, 1);
    EXPECT_TRUE(theApp().IsPlayerMode());
    EXPECT_EQ(session.Frame()->GetMenuBar(), nullptr);
    EXPECT_TRUE(session.View().GetDocument()->m_pmtFile.IsOpen());
}

TEST(Player, BundledCopyStartsWithItsCourse)
{
    TemporaryFolder folder;
    const std::string out = folder / "tour-player";
    const pid_t tool = StartProgram(CORVANTA_COURSETOOL,
                                    {"bundle", CORVANTA_SAMPLE_COURSE, out, "--player",
                                     std::filesystem::read_symlink("/proc/self/exe").string()},
                                    folder / "tool.txt");
    ASSERT_GT(tool, 0);
    ASSERT_EQ(WaitForExit(tool, 120000), 0) << TemporaryFolder::Read(folder / "tool.txt");
    const char* child = "Player.DISABLED_StartsWithTheBundledCourseInPlayerMode";
    const pid_t pid = StartProgram(out, {"--gtest_also_run_disabled_tests", std::string("--gtest_filter=") + child},
                                   folder / "output.txt");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid, 120000), 0) << TemporaryFolder::Read(folder / "output.txt");
    EXPECT_NE(TemporaryFolder::Read(folder / "output.txt").find(std::string("[       OK ] ") + child),
              std::string::npos);
}

// The executable itself, its messages on standard error.
class ProgramTest : public ::testing::Test {
protected:
    std::string Errors() const { return TemporaryFolder::Read(m_folder / "errors.txt"); }

    corvanta::testing::TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    ScopedEnvironment m_runtime{"XDG_RUNTIME_DIR", m_folder.MakeFolder("run")};
    ScopedEnvironment m_messages{"CORVANTA_MESSAGES", "stderr"};
};

TEST_F(ProgramTest, MissingCourseIsReportedWithItsPathAndEndsTheProgram)
{
    const pid_t pid = StartProgram(CORVANTA_EXECUTABLE, {"/missing.aqc"}, m_folder / "errors.txt");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid, 120000), 1);
    EXPECT_NE(Errors().find("File Not Found.\n/missing.aqc"), std::string::npos) << Errors();
}

TEST_F(ProgramTest, CourseNameReachesTheDocumentAsItsBytesInAnyLocale)
{
    // A file name is bytes: one from an old archive may not be valid in the user's encoding, and
    // with no locale set any byte above 127 is foreign. (Messages reach standard error as UTF-8:
    // the path shows its letters, whether its name is Latin-1 or UTF-8.)
    struct Case {
        const char* locale;
        const char* name;
        const char* shown;
    } cases[] = {{"C.UTF-8", "Kurs\xE4.aqc", "Kurs\xC3\xA4.aqc"},
                 {"C", "Kurs\xC3\xA4.aqc", "Kurs\xC3\xA4.aqc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedEnvironment locale{"LC_ALL", c.locale};
        const std::string course = m_folder / c.name;
        const pid_t pid = StartProgram(CORVANTA_EXECUTABLE, {course}, m_folder / "errors.txt");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitForExit(pid, 60000), 1) << Errors();
        EXPECT_NE(Errors().find("File Not Found.\n" + std::string(m_folder / c.shown)), std::string::npos)
            << Errors();
    }
}

TEST_F(ProgramTest, SecondStartIsRefusedWhileTheFirstRuns)
{
    const pid_t first = StartProgram(CORVANTA_EXECUTABLE, {CORVANTA_SAMPLE_COURSE}, m_folder / "first.txt");
    ASSERT_GT(first, 0);
    // The first copy registers itself once its window is up.
    bool running = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!running && std::chrono::steady_clock::now() < end && ::waitpid(first, nullptr, WNOHANG) == 0) {
        CInstanceChecker checker;
        checker.SetExecutablePath(CORVANTA_EXECUTABLE);
        running = checker.OtherInstanceExists() == TRUE;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (running) {
        const pid_t second = StartProgram(CORVANTA_EXECUTABLE, {}, m_folder / "errors.txt");
        ASSERT_GT(second, 0);
        EXPECT_EQ(WaitForExit(second, 120000), 1);
        EXPECT_NE(Errors().find("Application is already running."), std::string::npos) << Errors();
    }
    ::kill(first, SIGTERM);
    ::waitpid(first, nullptr, 0);
    EXPECT_TRUE(running) << TemporaryFolder::Read(m_folder / "first.txt");
}

} // namespace
