/*
 * Runs the application object through start-up, its commands and shutdown, and checks what the
 * user would notice: messages, menu, splash, title and stored profile values. The fixture gives
 * each of its tests a fresh registry, folder and runtime directory, and starts its own application
 * object with a frame that counts window calls. Message boxes are recorded, so a test can read
 * their texts or queue an answer beforehand. Start-up also sets process-wide state, chiefly the
 * instance lock and the splash flag, so a second start needs ExitInstance and a closed lock handle
 * first. The later tests work without the fixture, on the splash window or on the single theApp(),
 * and undo such state by hand.
 */
#include "app/KestrinApp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/CourseWriting.h"
#include "app/MainFrame.h"
#include "app/SplashWnd.h"
#include "course/BookQuestionList.h"
#include "platform/Display.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/Window.h"
#include "platform/WindowTypes.h"
#include "storage/InstanceChecker.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// A frame that records the window operations start-up asks of it.
class RecordingFrame : public CMainFrame {
public:
    // The three counters replace the base behaviour instead of adding to it, so no real menu or
    // window is touched and a test can tell one call from two.
    void RemoveMenu() override { ++menuRemoved; }
    void ShowMaximized() override { ++shown; }
    void MakeTopmost() override { ++topmost; }
    // The largest size the window may take, as the window system is told it.
    void OnSizeLimitsChanged() override
    {
        // The maximum is preset to -1 before the frame's own handler runs. A handler that sets no
        // limit therefore leaves -1, which the page-size test reads as "not held to a page".
        MINMAXINFO info;
        info.ptMaxTrackSize = POINT{-1, -1};
        OnGetMinMaxInfo(info);
        largest = info.ptMaxTrackSize;
    }
    POINT largest{-1, -1};
    int menuRemoved = 0;
    int shown = 0;
    int topmost = 0;
};

class StartUpTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so ExitInstance still writes the recent-file
    // list into the temporary registry. Calling it again after a test already did so is harmless:
    // without a main window nothing is saved and the reset has nothing to release.
    ~StartUpTest() override
    {
        m_app.ExitInstance();
        // The lock of this run and the globals start-up sets go with the test.
        g_instanceMappingHandle.Close();
        // A queued course left behind would make the Open command of a later test skip its dialog.
        g_strOpenCourseFile.clear();
        g_strLastOpenFolder = m_lastOpenFolder;
        g_bReviewMode = 0;
        CSplashWnd::EnableSplashScreen(FALSE);
    }

    // The application owns the frame; m_pFrame is a plain pointer to it and dangles after
    // ExitInstance until the next Start makes another frame. The maker runs late in InitInstance,
    // so a start refused earlier leaves m_framesMade unchanged.
    BOOL Start(const std::vector<std::string>& args)
    {
        return m_app.InitInstance(args, [this] {
            ++m_framesMade;
            auto frame = std::make_unique<RecordingFrame>();
            m_pFrame = frame.get();
            return frame;
        });
    }
    // Writes a course of one book with two pages and returns its full path. The course title
    // differs from the file names used, so a test on the document title shows which of the two it
    // came from. EXPECT is used because ASSERT cannot return from a function with a result.
    std::string WriteCourse(const std::string& name)
    {
        CoursePlan plan;
        plan.title = "Start-up Course";
        plan.books.push_back({"A.NAV", 1, "A", {{"First"}, {"Second"}}});
        const std::string path = m_folder / name;
        EXPECT_TRUE(WriteCourseFile(path, plan));
        return path;
    }
    // Copies the texts of the recorded boxes in order, so that one comparison checks both their
    // wording and their number.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& request : m_messages.Requests())
            texts.push_back(request.text);
        return texts;
    }

    // The order of the members matters. m_runtime's initializer makes a folder inside m_folder, so
    // m_folder has to come first, and m_app is declared after the registry and the recorder so
    // that it is destroyed before them.
    corvanta::testing::TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    // Locks of other test runs, or of a player the user runs, stay out of sight.
    ScopedEnvironment m_runtime{"XDG_RUNTIME_DIR", m_folder.MakeFolder("run")};
    platform::ScopedMessageRecorder m_messages;
    // Taken before the test body runs, so the destructor can put the process-wide folder back
    // after an Open has changed it.
    std::string m_lastOpenFolder = g_strLastOpenFolder;
    CKestrinApp m_app;
    RecordingFrame* m_pFrame = nullptr;
    int m_framesMade = 0;
};

TEST_F(StartUpTest, SecondStartIsRefusedBeforeAnyWindow)
{
    // The lock is checked at the very start of InitInstance, before the settings are loaded or a
    // frame is made, so the message is the only trace of the refused start.
    CInstanceChecker firstInstance;
    ASSERT_TRUE(firstInstance.RegisterFirstInstance(7));

    EXPECT_FALSE(Start({}));
    EXPECT_EQ(m_framesMade, 0);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, "Application is already running.");
    EXPECT_EQ(m_messages.Last().style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

TEST_F(StartUpTest, FirstStartRegistersItselfForLaterCopies)
{
    ASSERT_TRUE(Start({}));
    // The checker inside InitInstance was a local and is gone by now, so this shows that the
    // registration outlives the object that made it.
    CInstanceChecker later;
    EXPECT_TRUE(later.OtherInstanceExists());
}

TEST_F(StartUpTest, MissingCommandLineCourseEndsStartUpWithItsPath)
{
    // No lock handle is closed between the rounds: InitInstance returns before it registers the
    // instance when the course cannot be opened. The frame does exist by then, so ExitInstance is
    // still needed.
    for (const std::string& path : {std::string("/missing.aqc"), m_folder / "missing.aqc"}) {
        SCOPED_TRACE(path);
        m_messages.Clear();
        EXPECT_FALSE(Start({path}));
        EXPECT_EQ(Texts(), std::vector<std::string>{"File Not Found.\n" + path});
        m_app.ExitInstance();
    }
}

TEST_F(StartUpTest, CommandLineCoursePlaysWithoutMenuAndSplash)
{
    const std::string path = WriteCourse("Tour.aqc");
    ASSERT_TRUE(Start({path}));
    EXPECT_TRUE(m_app.IsPlayerMode());
    EXPECT_EQ(m_app.m_bCommandLineCourse, 1);
    EXPECT_EQ(m_app.m_bAttachedCourse, 0);
    EXPECT_EQ(m_pFrame->menuRemoved, 1);
    EXPECT_FALSE(m_pFrame->m_bHasMenu);
    EXPECT_EQ(m_pFrame->shown, 1);
    EXPECT_FALSE(CSplashWnd::c_bShowSplashWnd);
    EXPECT_TRUE(m_pFrame->GetDocument().m_pmtFile.IsOpen());
    // The title is the file name without its extension, not the "Start-up Course" written into the
    // file.
    EXPECT_EQ(m_pFrame->GetDocument().GetTitle(), "Tour");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(StartUpTest, SplashIsWantedOnlyWithoutCourseAndWhileTheSettingAllowsIt)
{
    const std::string course = WriteCourse("Tour.aqc");
    // The first row shows that both conditions together allow the splash; the other two each take
    // one away. The setting is written before Start because start-up loads the settings before it
    // decides.
    struct Case {
        bool withCourse;
        int setting;
        BOOL splash;
    } cases[] = {{false, 1, TRUE}, {false, 0, FALSE}, {true, 1, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withCourse << " " << c.setting);
        WriteProfileInt("View", "SplashScreen", c.setting);
        ASSERT_TRUE(Start(c.withCourse ? std::vector<std::string>{course} : std::vector<std::string>{}));
        EXPECT_EQ(CSplashWnd::c_bShowSplashWnd, c.splash);
        m_app.ExitInstance();
        // Without this the next round would find the lock of this one and be refused as a second
        // copy.
        g_instanceMappingHandle.Close();
    }
}

TEST_F(StartUpTest, WithoutCourseTheDocumentIsEmptyAndTheMenuStays)
{
    ASSERT_TRUE(Start({}));
    EXPECT_FALSE(m_app.IsPlayerMode());
    EXPECT_EQ(m_pFrame->menuRemoved, 0);
    EXPECT_TRUE(m_pFrame->m_bHasMenu);
    EXPECT_FALSE(m_pFrame->GetDocument().m_pmtFile.IsOpen());
    EXPECT_EQ(m_pFrame->topmost, 0);
}

TEST_F(StartUpTest, AlwaysOnTopSettingPutsTheWindowOnTop)
{
    WriteProfileInt("Settings", "AlwaysOnTop", 1);
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(m_pFrame->topmost, 1);
}

TEST_F(StartUpTest, UserLocaleIsFilledOnlyWhileItHoldsX)
{
    // LC_ALL is the first variable looked at, so the machine's own LANG cannot interfere. The two
    // characters after the underscore of "de_CH.UTF-8" give "CH".
    ScopedEnvironment locale("LC_ALL", "de_CH.UTF-8");
    // "X" is the mark for a locale not yet filled in and is replaced by the country; "FR" is a
    // stored value and has to survive start-up.
    struct Case {
        const char* stored;
        const char* expected;
    } cases[] = {{"X", "CH"}, {"FR", "FR"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteProfileString("Settings", "UserLocale", c.stored);
        ASSERT_TRUE(Start({}));
        EXPECT_EQ(GetProfileString("Settings", "UserLocale", ""), c.expected);
        m_app.ExitInstance();
        g_instanceMappingHandle.Close();
    }
}

TEST_F(StartUpTest, ShowToolTipsKeyExistsAfterStartUpUnlessSwitchedOff)
{
    ASSERT_TRUE(Start({}));
    // The default of 5 is neither on nor off, so reading 1 proves that start-up stored the key.
    // With the usual default of 1 a missing key would look the same.
    EXPECT_EQ(GetProfileInt("Settings", "ShowToolTips", 5), 1);
    m_app.ExitInstance();
    g_instanceMappingHandle.Close();

    // A stored 0 does not equal 1, so start-up skips its write and the user's choice stays.
    WriteProfileInt("Settings", "ShowToolTips", 0);
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(GetProfileInt("Settings", "ShowToolTips", 5), 0);
}

TEST_F(StartUpTest, ClipboardFormatsAreRegisteredInTheirOrder)
{
    ASSERT_TRUE(Start({}));
    const UINT ids[] = {g_cfKestrinImage,     g_cfKestrinQuestion,    g_cfKestrinFunctBtn,
                        g_cfKestrinEditor,    g_cfKestrinBkgImage,    g_cfKestrinGradientBkg,
                        g_cfKestrinWebWidget, g_cfKestrinMultipleObjects};
    for (size_t i = 0; i < std::size(ids); ++i) {
        // Ids of registered formats begin at 0xC000, above the predefined clipboard formats.
        // Strictly rising values also prove that no two of the names share an id.
        EXPECT_GE(ids[i], 0xC000u);
        if (i > 0) {
            EXPECT_LT(ids[i - 1], ids[i]);
        }
    }
    // Registering a known name again gives back its id, which is why RegisterClipboardFormats may
    // run at every start in the process.
    EXPECT_EQ(RegisterClipboardFormat("CF_KESTRIN_MULTIPLE_OBJECTS"), g_cfKestrinMultipleObjects);
}

TEST_F(StartUpTest, RecentFilesSurviveARestart)
{
    const std::string path = WriteCourse("Tour.aqc");
    ASSERT_TRUE(Start({path}));
    // Saving happens here: ExitInstance takes the list from the document and writes it to the
    // profile. The next start reads it back and hands it to the new document. Unused entries are
    // stored as empty strings and skipped on loading, so exactly one path returns.
    m_app.ExitInstance();
    g_instanceMappingHandle.Close();

    ASSERT_TRUE(Start({}));
    EXPECT_EQ(m_pFrame->GetDocument().m_recentFiles, std::vector<std::string>{path});
}

TEST_F(StartUpTest, OpenTakesTheQueuedCourseWithoutDialogAndClearsItEvenOnFailure)
{
    int dialogs = 0;
    m_app.m_dialogs.chooseCourse = [&](const std::string&) {
        ++dialogs;
        return std::string();
    };
    ASSERT_TRUE(Start({}));
    // Only the dialog branch of OnFileOpen moves the start folder, so this value has to be
    // unchanged after both queued opens.
    const std::string folderBefore = g_strLastOpenFolder;

    // The queue is emptied before the file is opened. The command still answers TRUE, since that
    // means it was handled, not that the course opened.
    g_strOpenCourseFile = m_folder / "gone.aqc";
    ASSERT_TRUE(m_app.OnCmdMsg(ID_FILE_OPEN, nullptr));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(g_strOpenCourseFile.empty());
    EXPECT_EQ(Texts(), std::vector<std::string>{"File Not Found.\n" + (m_folder / "gone.aqc")});

    g_strOpenCourseFile = WriteCourse("Queued.aqc");
    m_app.OnFileOpen();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(m_pFrame->GetDocument().GetTitle(), "Queued");
    EXPECT_EQ(g_strLastOpenFolder, folderBefore);
    // Opening through Open never selects player mode.
    EXPECT_FALSE(m_app.IsPlayerMode());
    EXPECT_TRUE(m_pFrame->m_bHasMenu);
}

TEST_F(StartUpTest, OpenDialogStartsWhereTheLastOneEnded)
{
    const std::string path = WriteCourse("Chosen.aqc");
    std::vector<std::string> startFolders;
    // The first call gets the folder in force at start-up. The second gets the chosen path cut
    // after its last slash, so "/x/Chosen.aqc" would give "/x/", and the expected value needs the
    // trailing slash.
    m_app.m_dialogs.chooseCourse = [&](const std::string& folder) {
        startFolders.push_back(folder);
        return path;
    };
    ASSERT_TRUE(Start({}));
    m_app.OnFileOpen();
    m_app.OnFileOpen();
    ASSERT_EQ(startFolders.size(), 2u);
    EXPECT_EQ(startFolders[0], m_lastOpenFolder);
    EXPECT_EQ(startFolders[1], m_folder.Path() + "/");
    EXPECT_EQ(m_pFrame->GetDocument().GetTitle(), "Chosen");
}

TEST_F(StartUpTest, NewClosesTheCourseAndLeavesAnUntitledDocument)
{
    ASSERT_TRUE(Start({WriteCourse("Tour.aqc")}));
    platform::MessageLoop::Current().Advance(333);
    ASSERT_TRUE(m_app.OnCmdMsg(ID_FILE_NEW, nullptr));
    EXPECT_FALSE(m_pFrame->GetDocument().m_pmtFile.IsOpen());
    EXPECT_EQ(m_pFrame->GetDocument().GetTitle(), "Untitled");
    // Neither the closed course's title nor its page's caption stays in the window's.
    EXPECT_EQ(m_pFrame->GetWindowTitle(), "Untitled");
    // The view has to let go of its page as well, or it would go on showing a course whose
    // container is closed.
    EXPECT_EQ(m_pFrame->GetView().GetPage(), nullptr);
}

// A course's page size limits the window only while the course is open: neither File New nor an
// Open that fails after closing it leaves the window held to the closed course's page.
TEST_F(StartUpTest, TheWindowIsHeldToThePageSizeOnlyWhileItsCourseIsOpen)
{
    // The destructor restores the process-wide metrics even when an ASSERT leaves the test early.
    struct Display {
        DisplayMetrics saved = GetDisplayMetrics();
        ~Display() { SetDisplayMetrics(saved); }
    } display;
    DisplayMetrics larger = display.saved;
    larger.screenWidth = 1280;
    larger.screenHeight = 1024;
    SetDisplayMetrics(larger);
    ASSERT_TRUE(Start({}));
    const std::string course = WriteCourse("Tour.aqc");
    // One start serves both rounds, because each ends with the course closed and the next opens it
    // again in the same frame.
    for (const bool openFails : {false, true}) {
        SCOPED_TRACE(openFails);
        ASSERT_TRUE(m_app.OpenDocumentFile(course));
        platform::MessageLoop::Current().Advance(333);
        ASSERT_GT(m_pFrame->largest.x, 0); // the page with its frame
        if (openFails)
            EXPECT_FALSE(m_app.OpenDocumentFile(m_folder / "missing.aqc"));
        else
            ASSERT_TRUE(m_app.OnCmdMsg(ID_FILE_NEW, nullptr));
        EXPECT_FALSE(m_pFrame->GetDocument().m_pmtFile.IsOpen());
        // The recorded size changes only when the frame reports new limits, so -1 here proves that
        // closing the course reported them again and did not leave the page's size in force.
        EXPECT_EQ(m_pFrame->largest.x, -1);
        EXPECT_EQ(m_pFrame->largest.y, -1);
    }
}

TEST_F(StartUpTest, NewDuringAReviewClosesTheCourseOnlyWhenTheLearnerQuitsIt)
{
    ASSERT_TRUE(Start({}));
    ASSERT_TRUE(m_app.OpenDocumentFile(WriteCourse("Tour.aqc")));
    platform::MessageLoop::Current().Advance(333);
    CKestrinView& view = m_pFrame->GetView();
    // A finished test's review runs (the scores were reported when the test ended).
    view.m_bTestRunning = 1;
    view.m_bTestEnded = 1;
    g_bReviewMode = 1;
    // The queued answer replies to the question asked on closing. On Cancel, OnFileNew returns
    // before it resets anything, so the course, its page and the review all stay.
    m_messages.QueueAnswer(IDCANCEL);
    ASSERT_TRUE(m_app.OnCmdMsg(ID_FILE_NEW, nullptr));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Press OK to quit the review.\nCancel to continue review."});
    EXPECT_TRUE(m_pFrame->GetDocument().m_pmtFile.IsOpen());
    EXPECT_EQ(g_bReviewMode, 1);
    EXPECT_NE(view.GetPage(), nullptr);

    // The same command with OK goes through: the container closes and both the review flag and the
    // running test are cleared.
    m_messages.QueueAnswer(IDOK);
    ASSERT_TRUE(m_app.OnCmdMsg(ID_FILE_NEW, nullptr));
    EXPECT_FALSE(m_pFrame->GetDocument().m_pmtFile.IsOpen());
    EXPECT_EQ(g_bReviewMode, 0);
    EXPECT_EQ(view.m_bTestRunning, 0u);
}

TEST_F(StartUpTest, AboutCommandsShowTheirBoxes)
{
    int about = 0;
    std::vector<std::pair<std::string, std::string>> shellAbout;
    m_app.m_dialogs.showAbout = [&] { ++about; };
    m_app.m_dialogs.showShellAbout = [&](const std::string& title, const std::string& extra) {
        shellAbout.emplace_back(title, extra);
    };
    ASSERT_TRUE(Start({}));
    EXPECT_TRUE(m_app.OnCmdMsg(ID_APP_ABOUT, nullptr));
    EXPECT_TRUE(m_app.OnCmdMsg(ID_ABOUT_WINDOWS, nullptr));
    EXPECT_EQ(about, 1);
    EXPECT_EQ(shellAbout, (std::vector<std::pair<std::string, std::string>>{{"Windows", ""}}));
    // Without the windows the commands still run and show nothing.
    m_app.m_dialogs = ShellDialogs();
    // The dialogs are now empty functions, and calling one would throw std::bad_function_call. The
    // handlers test each before the call and still report the command as handled.
    EXPECT_TRUE(m_app.OnCmdMsg(ID_APP_ABOUT, nullptr));
    EXPECT_TRUE(m_app.OnCmdMsg(ID_ABOUT_WINDOWS, nullptr));
}

TEST_F(StartUpTest, EditorKitFailureIsReportedAndStartUpGoesOn)
{
    // A failed kit leads to a message but no return, so Start still succeeds. The function has to
    // be set before Start, which calls it once.
    m_app.m_startEditorKit = [] { return FALSE; };
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"TER Static Init Failed."});
}

TEST_F(StartUpTest, CommandLineCourseIsTheFirstArgumentThatIsNoOptionWithItsFullPath)
{
    corvanta::testing::ScopedCurrentFolder here(m_folder.Path());
    EXPECT_EQ(CKestrinApp::CommandLineCourse({}), "");
    // "--sync" is passed over because it begins with a dash, and "b.aqc" is never reached because
    // the first file name ends the search. The folder part "/c/." becomes "/c" even if no such
    // folder exists.
    EXPECT_EQ(CKestrinApp::CommandLineCourse({"--sync", "/c/./a.aqc", "b.aqc"}), "/c/a.aqc");
    // "sub" was never made: the missing part of the path is shortened by its text alone, so
    // "sub/.." falls away and leaves the current folder.
    EXPECT_EQ(CKestrinApp::CommandLineCourse({"sub/../b.aqc"}), m_folder / "b.aqc");

    EXPECT_FALSE(Start({"missing.aqc"}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"File Not Found.\n" + (m_folder / "missing.aqc")});
}

// "link/../tour.aqc" is the tour beside the folder the link points to, as the system opens it;
// the one beside the link is another course.
TEST_F(StartUpTest, CommandLineCourseThroughALinkToAFolderIsTheOneTheSystemOpens)
{
    // The link sits in the test folder and points to courses/inner, so "link/.." is courses.
    // Shortening the text first would give the test folder instead, where another Tour.aqc waits
    // to expose the mistake.
    m_folder.MakeFolder("courses/inner");
    const std::string tour = std::filesystem::canonical(WriteCourse("courses/Tour.aqc")).string();
    WriteCourse("Tour.aqc");
    std::filesystem::create_directory_symlink(m_folder / "courses/inner", m_folder / "link");
    corvanta::testing::ScopedCurrentFolder here(m_folder.Path());
    EXPECT_EQ(CKestrinApp::CommandLineCourse({"link/../Tour.aqc"}), tour);
    // Followed step by step: link is courses/inner, the first ".." gives courses, the second the
    // test folder, and "courses/." leads back to courses.
    EXPECT_EQ(CKestrinApp::CommandLineCourse({m_folder / "link/../../courses/./Tour.aqc"}), tour);

    ASSERT_TRUE(Start({"link/../Tour.aqc"}));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(m_pFrame->GetDocument().GetPathName(), tour);
}

TEST(SplashWnd, PressesCloseTheSplashWindowAndAreUsedUp)
{
    struct Case {
        UINT message;
        BOOL usedUp;
    } cases[] = {{WM_KEYDOWN, TRUE},      {WM_SYSKEYDOWN, TRUE},   {WM_LBUTTONDOWN, TRUE},
                 {WM_RBUTTONDOWN, TRUE},  {WM_MBUTTONDOWN, TRUE},  {0x00A1, TRUE},
                 {WM_MOUSEMOVE, FALSE},   {WM_KEYUP, FALSE},       {WM_LBUTTONUP, FALSE}};
    CKestrinApp app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Planted directly, without a picture or a timer, since only the message filter is tested.
        // A press that is used up must also clear this pointer.
        CSplashWnd::c_pSplashWnd = new CSplashWnd;
        EXPECT_EQ(app.PreTranslateMessage(c.message), c.usedUp);
        EXPECT_EQ(CSplashWnd::c_pSplashWnd == nullptr, c.usedUp == TRUE);
        // Removes the window left by the rows whose message passes through, so that each row
        // starts with a window of its own.
        CSplashWnd::HideSplashScreen();
    }
    // Without a splash window every press goes on to the program.
    EXPECT_FALSE(app.PreTranslateMessage(WM_KEYDOWN));
}

} // namespace

TEST(SplashWnd, ShowsThePictureForThreeSecondsOnlyWhenEnabled)
{
    // Counts itself up when made and down when destroyed, so alive tells whether the splash really
    // released its view and did not merely forget it.
    struct View : SplashView {
        explicit View(int& alive) : count(alive) { ++count; }
        ~View() override { --count; }
        int& count;
    };
    int alive = 0;
    size_t pictureSize = 0;
    bool refuse = false;
    // The maker captures locals of this test by reference, so the previous one has to be put back
    // before the test ends.
    SplashViewMaker previous = SetSplashViewMaker([&](void*, const platform::ResourceData& picture) {
        pictureSize = picture.size;
        return refuse ? nullptr : std::make_unique<View>(alive);
    });

    CSplashWnd::EnableSplashScreen(FALSE);
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::c_pSplashWnd, nullptr);

    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen(nullptr);
    ASSERT_NE(CSplashWnd::c_pSplashWnd, nullptr);
    EXPECT_GT(pictureSize, 0u); // the program's own picture
    // A second request while the splash is up must not make another view, so alive stays at 1.
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(alive, 1);
    // 2999 ms pass without effect and one more completes the three seconds, which fixes the limit
    // to the millisecond.
    platform::MessageLoop::Current().Advance(2999);
    EXPECT_EQ(alive, 1);
    platform::MessageLoop::Current().Advance(1);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(CSplashWnd::c_pSplashWnd, nullptr);

    // A window that cannot be made means no splash.
    refuse = true;
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::c_pSplashWnd, nullptr);
    CSplashWnd::EnableSplashScreen(FALSE);
    SetSplashViewMaker(std::move(previous));
}

namespace {

// Counts the messages it receives.
class CountingWindow : public platform::Window {
public:
    int received = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only this private message is counted; the rest goes to the base class, so messages sent
        // while the window is created do not spoil the count.
        if (message == WM_USER + 7) {
            ++received;
            return 0;
        }
        return platform::Window::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST(PumpPendingMessages, DeliversOnlyWhileThereIsAMainWindow)
{
    corvanta::testing::TemporaryRegistry registry;
    TemporaryFolder folder;
    ScopedEnvironment runtime{"XDG_RUNTIME_DIR", folder.MakeFolder("run")};
    platform::ScopedMessageRecorder messages;
    CountingWindow window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 10, 10}, WS_VISIBLE));
    platform::MessageLoop& loop = platform::MessageLoop::Current();

    platform::PostMessage(window.GetSafeHwnd(), WM_USER + 7, 0, 0);
    PumpPendingMessages();
    EXPECT_EQ(window.received, 0) << "no main window yet";
    // The held message was not lost: pumping the loop directly delivers it now and brings the
    // count to 1. The two posted after start-up then make the 3 expected below.
    loop.Pump();

    ASSERT_TRUE(theApp().InitInstance({}, [] { return std::make_unique<CMainFrame>(); }));
    // Clears what start-up itself has posted, so the later check for an empty queue concerns the
    // two messages posted next.
    loop.Pump();
    platform::PostMessage(window.GetSafeHwnd(), WM_USER + 7, 0, 0);
    platform::PostMessage(window.GetSafeHwnd(), WM_USER + 7, 0, 0);
    PumpPendingMessages();
    EXPECT_EQ(window.received, 3);
    EXPECT_FALSE(loop.HasPostedMessages());

    theApp().ExitInstance();
    g_instanceMappingHandle.Close();
    CSplashWnd::EnableSplashScreen(FALSE);
    platform::PostMessage(window.GetSafeHwnd(), WM_USER + 7, 0, 0);
    PumpPendingMessages();
    EXPECT_EQ(window.received, 3) << "the main window has gone";
    // Delivers the message that was held back while its window still exists, so that none stays
    // queued for later tests.
    loop.Pump();
}

TEST(MainFrameDocument, IsTheDocumentOfTheMainWindowsActiveView)
{
    corvanta::testing::TemporaryRegistry registry;
    TemporaryFolder folder;
    ScopedEnvironment runtime{"XDG_RUNTIME_DIR", folder.MakeFolder("run")};
    platform::ScopedMessageRecorder messages;
    // theApp() is shared by the whole process, so this holds only if earlier tests have ended it
    // with ExitInstance.
    EXPECT_EQ(GetMainFrameDocument(), nullptr) << "no main window yet";
    ASSERT_TRUE(theApp().InitInstance({}, [] { return std::make_unique<CMainFrame>(); }));
    EXPECT_EQ(GetMainFrameDocument(), &theApp().GetMainWnd()->GetDocument());
    theApp().ExitInstance();
    g_instanceMappingHandle.Close();
    CSplashWnd::EnableSplashScreen(FALSE);
    EXPECT_EQ(GetMainFrameDocument(), nullptr) << "the main window has gone";
}

// A frame that shows the full-screen area it would cover.
class DesktopFrame : public CMainFrame {
public:
    RECT Desktop() const { return GetDesktopRect(); }
};

// The frame, full-screen mode, pop-ups and button faces take the size of the display the program
// runs on, not the classic desktop's 1280 x 1024.
TEST(StartUp, TakesTheSizeOfTheDisplayItRunsOn)
{
    corvanta::testing::TemporaryRegistry registry;
    TemporaryFolder folder;
    ScopedEnvironment runtime{"XDG_RUNTIME_DIR", folder.MakeFolder("run")};
    platform::ScopedMessageRecorder messages;
    // Has to be installed before InitInstance, which takes the display's size before it makes the
    // frame.
    const platform::DisplayMetricsProvider previous = platform::SetDisplayMetricsProvider(
        [] { return std::optional<platform::DisplayMetrics>(platform::DisplayMetrics{1920, 1080, 16}); });
    ASSERT_TRUE(theApp().InitInstance({}, [] { return std::make_unique<DesktopFrame>(); }));
    // The cast is valid because the maker passed to InitInstance built a DesktopFrame.
    const RECT desktop = static_cast<DesktopFrame*>(theApp().GetMainWnd())->Desktop();
    EXPECT_EQ(desktop.right, 1920);
    EXPECT_EQ(desktop.bottom, 1080);
    EXPECT_EQ(GetDisplayMetrics().bitsPerPixel, 16);
    theApp().ExitInstance();
    g_instanceMappingHandle.Close();
    CSplashWnd::EnableSplashScreen(FALSE);
    // Both steps are needed: the first removes the source of the size, the second the 1920 x 1080
    // that start-up has already taken over into the process-wide metrics.
    platform::SetDisplayMetricsProvider(previous);
    SetDisplayMetrics(DisplayMetrics{});
}
