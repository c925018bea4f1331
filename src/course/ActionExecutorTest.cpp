/*
 * Runs actions through Execute, Stop, OnTimer and CheckFinished against a recording view and fake
 * players, then reads back what reached them. Commands for the view are truly posted and arrive
 * when a test pumps the message loop, while jumps and main window commands are recorded by the
 * view. Message boxes are caught by a recorder, so a test can tell a silent end from a reported
 * failure. The count of running actions is shared by the whole program, so the fixture demands 0
 * before and after each test. The last two tests feed tables of placements to the pop-up clamp.
 */
#include "course/ActionExecutor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "course/Action.h"
#include "course/ActionPlayers.h"
#include "course/CourseSettings.h"
#include "course/CourseTestSupport.h"
#include "platform/Launcher.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/Window.h"

namespace {

using corvanta::testing::CommandWindow;
using corvanta::testing::RecordingCourseView;

class FakeView : public RecordingCourseView {
public:
    // The 640 x 480 window is real, since pop-ups and media windows are created in it and centred
    // on it.
    FakeView() { window.Create(nullptr, RECT{0, 0, 640, 480}, WS_VISIBLE); }

    platform::Window* GetWindow() override { return &window; }
    CCourseSettings* GetCourseSettings() override { return settings; }
    // Records the command at once, so tests of main window commands need no Pump.
    BOOL PostMainWindowCommand(UINT command) override
    {
        mainCommands.push_back(command);
        return TRUE;
    }
    void SetCourseToOpen(const std::string& path) override { courseToOpen = path; }
    int IsTestRunning() override { return testRunning; }
    int QueryEndTest() override { return endTestAnswer; }
    // Counts the tests ended, which shows that a declined question or a missing course file leaves
    // the test alone.
    int EndTest(int) override
    {
        ++endTests;
        return 1;
    }
    void SelectAnswer(const std::string& question, const std::string& answer) override
    {
        selected = question + "/" + answer;
    }

    CommandWindow window;
    // Null unless a test sets it, in which case the course size limits pop-ups too.
    CCourseSettings* settings = nullptr;
    std::vector<UINT> mainCommands;
    std::string courseToOpen;
    std::string selected;
    int testRunning = 0;
    // Agrees by default, so ending commands go through unless a test sets another answer.
    int endTestAnswer = 1;
    int endTests = 0;
};

// Opens any name and stays open until a test clears the flag, which is how a sound's end is played
// out.
class FakeWave : public ActionWavePlayer {
public:
    int OpenFile(const std::string& name) override
    {
        open = true;
        return 0;
    }
    int Play() override
    {
        ++plays;
        return 0;
    }
    BOOL IsOpen() const override { return open ? TRUE : FALSE; }
    bool open = false;
    int plays = 0;
};

class FakeMediaWindow : public ActionMediaWindow {
public:
    LONG SetFile(const std::string& name) override
    {
        file = name;
        return 0;
    }
    // Tells no size, which makes the executor fall back to 320 x 240.
    SIZE GetSourceSize() override { return SIZE{0, 0}; }
    LONG Play() override
    {
        playing = true;
        return 0;
    }
    LONG Stop() override
    {
        playing = false;
        return 0;
    }
    LONG Close() override { return 0; }
    // The playing value has to differ from kMediaModeStopped, or OnTimer would stop the action on
    // its next tick.
    LONG GetMode() override { return playing ? 526 : kMediaModeStopped; }
    BOOL IsPlaying() override { return playing ? TRUE : FALSE; }
    std::string file;
    bool playing = false;
};

// Ignores the text; the window behaviour comes from the base class, so tests can still check its
// parent and whether it is visible.
class FakePopup : public ActionPopupText {
public:
    void LoadText(const CMemoryBuffer&) override {}
};

// Installs itself as the factory on construction and puts the former one back on destruction.
// Declare it before the actions of a test, so that they and their players go first.
class FakePlayers : public ActionPlayerFactory {
public:
    FakePlayers() : m_previous(SetActionPlayerFactory(this)) {}
    ~FakePlayers() override { SetActionPlayerFactory(m_previous); }

    std::unique_ptr<ActionWavePlayer> MakeWavePlayer(CPmtFile*) override
    {
        auto wave = std::make_unique<FakeWave>();
        lastWave = wave.get();
        ++made;
        return wave;
    }
    std::unique_ptr<ActionMediaWindow> MakeMediaWindow(const MediaWindowSetup&) override
    {
        auto window = std::make_unique<FakeMediaWindow>();
        lastMedia = window.get();
        ++made;
        return window;
    }
    std::unique_ptr<ActionPopupText> MakePopupText() override
    {
        ++made;
        return std::make_unique<FakePopup>();
    }

    // A plain pointer to a player the action owns. It dangles once the action stops, so use it
    // while the action runs.
    FakeWave* lastWave = nullptr;
    FakeMediaWindow* lastMedia = nullptr;
    int made = 0;

private:
    ActionPlayerFactory* m_previous;
};

class ActionExecutorTest : public ::testing::Test {
protected:
    // An action left running by an earlier test would hold the clocks of idle actions here, so the
    // test is not even begun.
    void SetUp() override { ASSERT_EQ(CAction::GetRunningCount(), 0); }
    void TearDown() override { EXPECT_EQ(CAction::GetRunningCount(), 0); }

    // An action as a function button holds it: the view and the button's window.
    std::unique_ptr<CAction> MakeAction(int code)
    {
        auto action = std::make_unique<CAction>();
        action->m_nCode = code;
        action->m_pView = &view;
        action->m_pParentWnd = &view.window;
        return action;
    }

    // Delivers posted commands to the view's window; before this call its list stays empty.
    void Pump() { platform::MessageLoop::Current().Pump(); }

    platform::ScopedMessageRecorder messages;
    FakeView view;
};

TEST_F(ActionExecutorTest, NavigationPostsTheViewsCommandsWithoutSender)
{
    // The command numbers are written out rather than taken from the constants, so a changed
    // constant makes the test fail.
    const std::pair<int, UINT> cases[] = {
        {256, 32906}, {257, 32908}, {258, 32907}, {259, 32909}, {513, 32899}, {518, 33048},
        {15, 32938},  {16, 34041},  {17, 34042},  {18, 34043},
    };
    for (auto [code, command] : cases) {
        view.window.commands.clear();
        auto action = MakeAction(code);
        EXPECT_EQ(action->Execute(), 1) << code;
        EXPECT_TRUE(view.window.commands.empty()) << "posted, not sent";
        Pump();
        ASSERT_EQ(view.window.commands.size(), 1u) << code;
        EXPECT_EQ(view.window.commands[0].first, command);
        EXPECT_EQ(view.window.commands[0].second, 0) << "no sender";
        EXPECT_FALSE(action->m_bRunning);
        // A finished navigation action stays the view's current one until it is destroyed or
        // another takes its place.
        EXPECT_EQ(view.m_pCurrentAction, action.get());
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ActionExecutorTest, JumpsLeaveAPendingJumpWithTheView)
{
    auto jump = MakeAction(0);
    jump->m_strJumpPageName = "Intro";
    jump->m_nJumpBookId = 7;
    jump->m_jumpPageGuid.SetParts(1, 2, 3, 4);
    EXPECT_EQ(jump->Execute(), 1);

    auto jumpAndReturn = MakeAction(1);
    jumpAndReturn->m_nJumpBookId = 3;
    jumpAndReturn->m_nJumpScope = 2;
    EXPECT_EQ(jumpAndReturn->Execute(), 1);

    auto testStart = MakeAction(260);
    testStart->m_strJumpPageName = "Quiz";
    // Set to show that it is not used: a test start passes -1 as the book and 4 as the index.
    testStart->m_nJumpBookId = 9;
    EXPECT_EQ(testStart->Execute(), 1);

    ASSERT_EQ(view.jumps.size(), 3u);
    EXPECT_EQ(view.jumps[0].kind, 0);
    EXPECT_EQ(view.jumps[0].name, "Intro");
    EXPECT_EQ(view.jumps[0].bookId, 7);
    EXPECT_EQ(view.jumps[0].tag, 0);
    EXPECT_TRUE(view.jumps[0].pageGuid == jump->m_jumpPageGuid);
    EXPECT_EQ(view.jumps[1].kind, 1);
    EXPECT_EQ(view.jumps[1].bookId, 3);
    EXPECT_EQ(view.jumps[1].tag, 2);
    EXPECT_EQ(view.jumps[2].kind, 260);
    EXPECT_EQ(view.jumps[2].name, "Quiz");
    EXPECT_EQ(view.jumps[2].bookId, -1);
    EXPECT_EQ(view.jumps[2].tag, 4);
    // Each accepted jump is followed by one post.
    EXPECT_EQ(view.posts, 3);
}

TEST_F(ActionExecutorTest, TestStartWithinATestIsRefused)
{
    view.testRunning = 1;
    auto action = MakeAction(260);
    // The refusal counts as a success, so its own message is the single one shown.
    EXPECT_EQ(action->Execute(), 1);
    EXPECT_TRUE(view.jumps.empty());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 150002u);
    EXPECT_EQ(messages.Last().text, "Cannot start a test from within a test.");
}

TEST_F(ActionExecutorTest, MissingViewOrOwnerFailsAndLeavesNothingRunning)
{
    // The first round has no view and the second no owner window; either one makes the action fail
    // before its code runs.
    for (int withView = 0; withView < 2; ++withView) {
        messages.Clear();
        auto action = MakeAction(258);
        if (withView)
            action->m_pParentWnd = nullptr;
        else
            action->m_pView = nullptr;
        EXPECT_EQ(action->Execute(), 0);
        EXPECT_FALSE(action->m_bRunning);
        EXPECT_EQ(CAction::GetRunningCount(), 0);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().id, 150004u);
        EXPECT_EQ(messages.Last().text, "Cannot Perform Action");
    }
    // Pumped so that a command posted by mistake would show up in the list.
    Pump();
    EXPECT_TRUE(view.window.commands.empty());
}

TEST_F(ActionExecutorTest, UndefinedActionShowsBothMessages)
{
    auto action = MakeAction(-1);
    // -1 is the undefined code. Its own message comes first, then the general one that follows any
    // result of 0.
    EXPECT_EQ(action->Execute(), 0);
    auto requests = messages.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].text, "Undefined Action");
    EXPECT_EQ(requests[1].text, "Cannot Perform Action");
}

TEST_F(ActionExecutorTest, EndingCommandsAskToEndTheTestFirst)
{
    const std::pair<int, UINT> cases[] = {{512, 57665}, {515, 57602}, {517, 57601}};
    for (auto [code, command] : cases) {
        view.mainCommands.clear();
        // Declining still returns 1, yet no command reaches the main window.
        view.endTestAnswer = 0;
        auto refused = MakeAction(code);
        EXPECT_EQ(refused->Execute(), 1);
        EXPECT_TRUE(view.mainCommands.empty());
        view.endTestAnswer = 1;
        auto agreed = MakeAction(code);
        EXPECT_EQ(agreed->Execute(), 1);
        ASSERT_EQ(view.mainCommands.size(), 1u);
        EXPECT_EQ(view.mainCommands[0], command);
    }
    // Three codes, each agreed to once; the three refusals do not count.
    EXPECT_EQ(view.endTests, 3);
}

TEST_F(ActionExecutorTest, OpenSpecificCourseNeedsAnExistingCourseFile)
{
    auto missing = MakeAction(20);
    missing->m_strExeName = "/nonexistent/folder/Course.aqc";
    EXPECT_EQ(missing->Execute(), 1);
    // The file is looked for before the question about the test, so a missing one ends nothing.
    EXPECT_EQ(view.endTests, 0);

    // An existing file that is no course ends the test and opens nothing.
    auto notACourse = MakeAction(20);
    // The path must be that of a file which exists, so the check gets past FileExists and is
    // decided by the ending "TXT". The macro is joined to the name as a string literal.
    notACourse->m_strExeName = CORVANTA_SOURCE_DIR "/CMakeLists.txt";
    EXPECT_EQ(notACourse->Execute(), 1);
    EXPECT_EQ(view.endTests, 1);
    EXPECT_TRUE(view.mainCommands.empty());
    EXPECT_TRUE(view.courseToOpen.empty());
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ActionExecutorTest, LinkToAnAnswerSelectsItThroughTheView)
{
    auto action = MakeAction(516);
    action->m_strLinkQuestionId = "Q1";
    action->m_strLinkAnswerId = "A2";
    EXPECT_EQ(action->Execute(), 1);
    EXPECT_EQ(view.selected, "Q1/A2");
}

TEST_F(ActionExecutorTest, WebAddressOpensWithTheDesktop)
{
    platform::ScopedLauncherRecorder launcher;
    auto action = MakeAction(21);
    // No file has this name, so both file lookups fail and the address is passed on unchanged.
    action->m_strExeName = "http://www.example.com/";
    EXPECT_EQ(action->Execute(), 1);
    auto requests = launcher.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].program);
    EXPECT_EQ(requests[0].target, "http://www.example.com/");
}

TEST_F(ActionExecutorTest, AudioStartsOnTheFourthTickAndStopsAfterItsDuration)
{
    FakePlayers players;
    auto action = MakeAction(4);
    action->m_strMediaName = "Intro.wav";
    action->m_nStartTime = 3;
    action->m_nDuration = 5;
    int startedAt = -1;
    int stoppedAt = -1;
    for (int tick = 1; tick <= 12; ++tick) {
        // Read before the tick, because OnTimer raises the counter. The sound starts on call 4,
        // with the counter at 3, and the stop is noted as 3 + 5 = 8, on call 9.
        int counter = action->m_nTick;
        action->OnTimer();
        if (startedAt < 0 && action->m_bRunning)
            startedAt = tick;
        if (startedAt > 0 && stoppedAt < 0 && !action->m_bRunning)
            stoppedAt = counter;
    }
    EXPECT_EQ(startedAt, 4);
    EXPECT_EQ(stoppedAt, 8);
    // The loop goes on after the stop to show that the start time does not fire twice.
    EXPECT_EQ(players.made, 1) << "no second start without a reset";
    EXPECT_EQ(action->m_players.Get()->wave, nullptr);
}

TEST_F(ActionExecutorTest, StartAndDurationNearTheEndOfTheRangeAreNeverReached)
{
    // Code 4 compares the counter for equality and code 2 for at least the sum, so both branches
    // of OnTimer are tried. In a plain int the sum would overflow, and a wrapped -2 would stop the
    // pop-up on its first tick.
    FakePlayers players;
    // A sound and a pop-up, both able to stop after a duration, run by the learner.
    for (int code : {4, 2}) {
        auto action = MakeAction(code);
        action->m_strMediaName = "a.wav";
        action->m_nStartTime = INT_MAX;
        action->m_nDuration = INT_MAX;
        ASSERT_EQ(action->Execute(), 1) << code;
        for (int tick = 0; tick < 3; ++tick)
            action->OnTimer();
        EXPECT_TRUE(action->m_bRunning) << code;
        action->Stop();
    }
}

TEST_F(ActionExecutorTest, DueAudioWaitsForTheSequencerToClose)
{
    class BusySequencer : public FakePlayers {
    public:
        // Stands in for another action's MIDI file that still plays.
        BOOL IsSequencerOpen() override { return busy ? TRUE : FALSE; }
        bool busy = true;
    } players;
    auto action = MakeAction(4);
    action->m_strMediaName = "Intro.wav";
    action->m_nStartTime = 1;
    // The counter reaches 1 after the first call and is held there by the following three, so the
    // start stays due.
    for (int tick = 1; tick <= 4; ++tick)
        action->OnTimer();
    EXPECT_FALSE(action->m_bRunning) << "due since the second tick, but a MIDI file plays";
    players.busy = false;
    action->OnTimer();
    EXPECT_TRUE(action->m_bRunning) << "started on the first tick after the sequencer closed";
    action->Stop();
}

TEST_F(ActionExecutorTest, AudioStopsWhenTheSoundEnds)
{
    FakePlayers players;
    auto action = MakeAction(4);
    action->m_strMediaName = "Intro.WAV";
    EXPECT_EQ(action->Execute(), 1);
    EXPECT_TRUE(action->m_bRunning);
    EXPECT_EQ(CAction::GetRunningCount(), 1);
    // Plays the end of the sound. CheckFinished then stops the action and destroys this player, so
    // lastWave must not be used afterwards.
    players.lastWave->open = false;
    action->CheckFinished();
    EXPECT_FALSE(action->m_bRunning);
}

TEST_F(ActionExecutorTest, OtherActionsWaitWhileOneRuns)
{
    FakePlayers players;
    auto sound = MakeAction(4);
    sound->m_strMediaName = "a.wav";
    ASSERT_EQ(sound->Execute(), 1);
    auto later = MakeAction(258);
    later->m_nStartTime = 0;
    later->OnTimer();
    // Were the counter to move, the start time of 0 would be passed and the action would miss its
    // start. After the sound stops, the first tick runs it.
    EXPECT_EQ(later->m_nTick, 0) << "a waiting action does not count";
    sound->Stop();
    later->OnTimer();
    Pump();
    EXPECT_EQ(view.window.commands.size(), 1u);
}

TEST_F(ActionExecutorTest, MediaSwitchesTurnMediaOffAndOn)
{
    FakePlayers players;
    auto disable = MakeAction(27);
    EXPECT_EQ(disable->Execute(), 1);
    EXPECT_EQ(view.m_bMediaEnabled, 0);

    auto video = MakeAction(5);
    video->m_strMediaName = "clip.avi";
    EXPECT_EQ(video->Execute(), 1);
    // With media off no player is even asked for, and the video action ends at once with success.
    EXPECT_EQ(players.made, 0);
    EXPECT_FALSE(video->m_bRunning);

    auto toggle = MakeAction(26);
    toggle->Execute();
    EXPECT_EQ(view.m_bMediaEnabled, 1);
    // The second run switches again instead of stopping the action, because the first run left it
    // idle.
    toggle->Execute();
    EXPECT_EQ(view.m_bMediaEnabled, 0);
    auto enable = MakeAction(28);
    enable->Execute();
    EXPECT_EQ(view.m_bMediaEnabled, 1);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ActionExecutorTest, MediaSwitchStopsTheRunningVideo)
{
    FakePlayers players;
    auto video = MakeAction(5);
    video->m_strMediaName = "clip.avi";
    ASSERT_EQ(video->Execute(), 1);
    ASSERT_TRUE(video->m_bRunning);
    EXPECT_EQ(players.lastMedia->file, "clip.avi");
    EXPECT_TRUE(players.lastMedia->IsWindowVisible());
    // Centred on the view at the size the media does not tell.
    RECT rect = players.lastMedia->GetWindowRectInParent();
    // (640 - 320) / 2 = 160, from the view's width and the fallback width.
    EXPECT_EQ(rect.left, 160);
    EXPECT_EQ(rect.right - rect.left, 320);

    auto disable = MakeAction(27);
    // The switch finds the video as the view's current action and stops it, which also destroys
    // its window.
    disable->Execute();
    EXPECT_FALSE(video->m_bRunning);
    EXPECT_EQ(video->m_players.Get()->videoWnd, nullptr);
}

TEST_F(ActionExecutorTest, MediaWithoutPlayersReportsAndEnds)
{
    // No FakePlayers here, so the standing factory offers no player. One name takes the wave
    // branch and the other the media window branch.
    const char* names[] = {"a.wav", "b.mp3"};
    for (const char* name : names) {
        messages.Clear();
        auto action = MakeAction(4);
        action->m_strMediaName = name;
        EXPECT_EQ(action->Execute(), 0) << name;
        EXPECT_FALSE(action->m_bRunning);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().id, 150004u);
    }
    messages.Clear();
    auto video = MakeAction(5);
    // Video shows its own message and keeps the result at 1, unlike the sounds above.
    EXPECT_EQ(video->Execute(), 1);
    EXPECT_FALSE(video->m_bRunning);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "Cannot create or open video window.");
}

TEST_F(ActionExecutorTest, PopupStaysUntilRunAgain)
{
    FakePlayers players;
    auto popup = MakeAction(2);
    popup->m_nWindowWidth = 50;
    // Centring is off so that the window keeps its left edge at 0 and its right edge shows the
    // width, raised from 50 to the minimum of 100.
    popup->m_bCenterText = 0;
    EXPECT_EQ(popup->Execute(), 1);
    EXPECT_TRUE(popup->m_bRunning);
    ActionPopupText* window = popup->m_players.Get()->popupText.get();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), &view.window);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(popup->m_nWindowWidth, 100);
    EXPECT_EQ(window->GetWindowRectInParent().right, 100);

    // The second run stops the pop-up and returns 0, with no failure message.
    EXPECT_EQ(popup->Execute(), 0);
    EXPECT_FALSE(popup->m_bRunning);
    EXPECT_EQ(popup->m_players.Get()->popupText, nullptr);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ActionExecutorTest, PopupFitsTheCourseWindowUnlessTheCourseFillsTheScreen)
{
    FakePlayers players;
    CCourseSettings settings;
    view.settings = &settings;
    // The window of a full-screen course is no size of its own: only the screen limits.
    const std::pair<int, int> cases[] = {{SCREEN_FULL, 1000}, {SCREEN_800x600, 802}};
    for (auto [screenSize, width] : cases) {
        settings.m_nScreenSize = screenSize;
        auto popup = MakeAction(2);
        popup->m_nWindowWidth = 1000;
        popup->m_nWindowHeight = 200;
        ASSERT_EQ(popup->Execute(), 1);
        EXPECT_EQ(popup->m_nWindowWidth, width) << screenSize;
        EXPECT_EQ(popup->m_nWindowHeight, 200) << screenSize;
        popup->Stop();
    }
}

TEST_F(ActionExecutorTest, DestroyedActionLeavesNoCurrentActionBehind)
{
    FakePlayers players;
    {
        // Still running when the scope ends, so the destructor has to stop it and clear the view's
        // pointer.
        auto sound = MakeAction(4);
        sound->m_strMediaName = "a.wav";
        sound->Execute();
        EXPECT_EQ(view.m_pCurrentAction, sound.get());
    }
    EXPECT_EQ(view.m_pCurrentAction, nullptr);
}

TEST_F(ActionExecutorTest, CopyOfARunningActionHoldsNoPlayer)
{
    FakePlayers players;
    auto sound = MakeAction(4);
    sound->m_strMediaName = "a.wav";
    sound->Execute();
    {
        CAction copy(*sound);
        EXPECT_EQ(copy.m_players.Get()->wave, nullptr);
        // Cleared by hand so that the copy's destructor skips Stop, which would also clear the
        // view's current action.
        copy.m_bRunning = 0;
    }
    EXPECT_NE(sound->m_players.Get()->wave, nullptr);
    sound->Stop();
}

TEST_F(ActionExecutorTest, CopiesKeepTheRunningCountTrue)
{
    FakePlayers players;
    auto popup = MakeAction(2);
    ASSERT_EQ(popup->Execute(), 1);
    {
        CAction copy(*popup);
        // Copying a running action raises the count, and destroying the copy lowers it again, so
        // idle actions' clocks wait exactly as long as something runs.
        EXPECT_EQ(CAction::GetRunningCount(), 2) << "the copy runs as its source does";
    }
    EXPECT_EQ(CAction::GetRunningCount(), 1) << "the source still runs";
    *popup = CAction();
    // Assigning an idle action over a running one ends its running state as well.
    EXPECT_FALSE(popup->m_bRunning);
    EXPECT_EQ(CAction::GetRunningCount(), 0) << "no other action's clock stays blocked";
}

// One row of input and the expected size. The corner has no column of its own; each test checks it
// by its own rule.
struct ClampCase {
    const char* name;
    PopupWindowPlacement in;
    int centered;
    SIZE screen;
    SIZE course;
    int width;
    int height;
};

TEST(PopupWindowClamp, FitsScreenAndCourseWindow)
{
    // In "ends past the course", 100 + 600 fits the 1280 screen but passes 640, leaving 540, and
    // 400 + 300 passes 480, leaving 80. The unknown screen keeps 50 x 10, below the usual minimum.
    const ClampCase cases[] = {
        {"too narrow", {0, 0, 50, 10}, 0, {800, 600}, {800, 600}, 100, 20},
        {"ends past the screen", {700, 0, 400, 100}, 0, {800, 600}, {1024, 768}, 100, 100},
        {"ends past the course", {100, 400, 600, 300}, 0, {1280, 1024}, {640, 480}, 540, 80},
        {"centred and too large", {0, 0, 2000, 2000}, 1, {1024, 768}, {800, 600}, 800, 600},
        {"negative width reads as huge", {0, 0, -5, 100}, 1, {1024, 768}, {800, 600}, 800, 100},
        {"unknown screen", {700, 0, 50, 10}, 0, {0, 0}, {800, 600}, 50, 10},
    };
    for (const ClampCase& c : cases) {
        PopupWindowPlacement placement = c.in;
        ClampPopupWindow(placement, c.centered, c.screen, c.course);
        EXPECT_EQ(placement.width, c.width) << c.name;
        EXPECT_EQ(placement.height, c.height) << c.name;
        // These corners lie within the range, so the clamp must leave them alone and change the
        // size.
        EXPECT_EQ(placement.left, c.in.left) << c.name;
    }
}

TEST(PopupWindowClamp, FarPlacementStillMakesAWindow)
{
    // Left 2000 on an 800 wide screen gives 800 - 2000, which wraps and is held at 0. With no
    // known screen, INT_MAX is cut to 32767 and -7 is raised to 0.
    const ClampCase cases[] = {
        {"starts past the screen", {2000, 0, 200, 100}, 0, {800, 600}, {800, 600}, 0, 100},
        {"starts below the screen", {0, 5000, 200, 100}, 0, {800, 600}, {800, 600}, 200, 0},
        {"unknown screen, huge size", {0, 0, INT_MAX, -7}, 0, {0, 0}, {800, 600}, 32767, 0},
        {"centred at the end of the range", {INT_MAX, INT_MIN, 200, 100}, 1, {800, 600}, {800, 600}, 200, 100},
    };
    for (const ClampCase& c : cases) {
        PopupWindowPlacement placement = c.in;
        ClampPopupWindow(placement, c.centered, c.screen, c.course);
        EXPECT_EQ(placement.width, c.width) << c.name;
        EXPECT_EQ(placement.height, c.height) << c.name;
        // The corner has been clamped by now, so abs does not meet INT_MIN, for which it is
        // undefined.
        EXPECT_LE(std::abs(placement.left), 32767) << c.name;
        EXPECT_LE(std::abs(placement.top), 32767) << c.name;
    }
}

} // namespace
