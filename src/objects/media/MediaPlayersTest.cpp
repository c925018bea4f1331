// The media window, the video object and the action players over the real media layer, with
// sinks that play in real time and show nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "course/Action.h"
#include "course/ActionExecutor.h"
#include "course/CourseTestSupport.h"
#include "objects/media/MciDevice.h"
#include "objects/media/MediaObjects.h"
#include "objects/media/VideoWindow.h"
#include "objects/media/Wave.h"
#include "platform/Choosers.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestPumping.h"
#include "platform/WindowHost.h"
#include "storage/DataChunk.h"

using corvanta::testing::PumpUntil;

namespace {

std::string Fixture(const char* name) { return std::string(CORVANTA_MEDIA_FIXTURES) + "/" + name; }

// Opens the file in the window and waits until its media is ready.
bool OpenAndWait(CMCIWnd& window, const std::string& file)
{
    return window.Home(file) == 0 && PumpUntil([&] { return window.IsMediaReady() != 0; });
}

// Counts the end notices a media window posts.
class NotifyWindow : public platform::Window {
public:
    int notices = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == platform::MM_MCINOTIFY) {
            ++notices;
            return 0;
        }
        return platform::Window::WindowProc(message, wParam, lParam);
    }
};

// A media window whose media part cannot be made.
class BrokenMciWnd : public CMCIWnd {
protected:
    BOOL CreateMciWindow() override { return FALSE; }
};

struct MediaPlayers : ::testing::Test {
    void SetUp() override
    {
        ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
        ::unsetenv("CORVANTA_VIDEO_SINK");
        ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 640, 480}, WS_VISIBLE));
    }
    void TearDown() override { platform::MessageLoop::Current().Pump(); }
    // A media window on the parent whose ends of playback go to the notify window.
    bool CreateWatched(CMCIWnd& window, NotifyWindow& notify, DWORD style)
    {
        window.m_pNotifyWnd = &notify;
        return notify.Create(nullptr, RECT{0, 0, 1, 1}, 0) && window.Create(style, RECT{0, 0, 100, 100}, &parent, 1);
    }
    platform::ScopedMessageRecorder messages;
    platform::Window parent;
};

} // namespace

TEST_F(MediaPlayers, WindowWithoutMediaPartAnswersMinusOne)
{
    BrokenMciWnd window;
    EXPECT_FALSE(window.Create(WS_CHILD, RECT{0, 0, 100, 100}, &parent, 1));
    EXPECT_TRUE(window.IsWindow());
    EXPECT_TRUE(platform::MessageLoop::Current().HasTimer(window.GetSafeHwnd(), 1));
    EXPECT_EQ(window.Home(Fixture("clip.avi")), -1);
    EXPECT_EQ(window.Play(), -1);
    EXPECT_EQ(window.GetMode(), -1);
    EXPECT_EQ(window.Step(1), -1);
    EXPECT_EQ(window.GetStyles(), 0u);
    EXPECT_FALSE(window.GetRepeat());
    EXPECT_EQ(window.GetFileName(), std::string(1, '\xFF'));
    const RECT source = window.GetSourceRect();
    EXPECT_EQ(source.right, 320);
    EXPECT_EQ(source.bottom, 240);
}

TEST_F(MediaPlayers, PlayIsPlayingAtOnceAndEachPlaybackNotifiesOnce)
{
    NotifyWindow notify;
    CMCIWnd window;
    ASSERT_TRUE(CreateWatched(window, notify, WS_CHILD | WS_VISIBLE));
    ASSERT_TRUE(OpenAndWait(window, Fixture("clip.avi")));
    EXPECT_EQ(window.m_nLengthFrames, 25);
    EXPECT_EQ(window.Play(), 0);
    EXPECT_EQ(window.GetMode(), platform::MCI_MODE_PLAY);
    EXPECT_TRUE(window.IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return notify.notices == 1; }));
    EXPECT_EQ(window.GetMode(), platform::MCI_MODE_STOP);
    platform::MessageLoop::Current().Advance(1000);
    EXPECT_EQ(notify.notices, 1);
    // Each playback is watched again.
    EXPECT_EQ(window.Play(), 0);
    ASSERT_TRUE(PumpUntil([&] { return notify.notices == 2; }));
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MediaPlayers, StepStaysInsideTheClipAndSeekNeedsTheLength)
{
    CMCIWnd fresh;
    ASSERT_TRUE(fresh.Create(WS_CHILD, RECT{0, 0, 100, 100}, &parent, 1));
    ASSERT_TRUE(OpenAndWait(fresh, Fixture("tone.wav")));
    EXPECT_EQ(fresh.m_nLengthFrames, 0) << "sound files are opened without a length query";
    EXPECT_EQ(fresh.Seek(0), -1);

    CMCIWnd window;
    ASSERT_TRUE(window.Create(WS_CHILD, RECT{0, 0, 100, 100}, &parent, 2));
    ASSERT_TRUE(OpenAndWait(window, Fixture("clip.avi")));
    window.SetTimeFormat(TRUE);
    EXPECT_EQ(window.Step(-3), 0);
    EXPECT_EQ(window.GetPosition(), 0);
    EXPECT_TRUE(window.IsAtStart());
    EXPECT_EQ(window.Step(5), 0);
    EXPECT_EQ(window.GetPosition(), 5);
    EXPECT_EQ(window.Step(100), 0);
    EXPECT_EQ(window.GetPosition(), 24);
    EXPECT_TRUE(window.IsAtEnd());
    EXPECT_EQ(window.Seek(25), -1);
    EXPECT_EQ(window.Seek(12), 0);
    EXPECT_EQ(window.GetPosition(), 12);
}

TEST_F(MediaPlayers, OpenFailuresSayWhichFileAndMpgClosesMediaFirst)
{
    const struct {
        const char* name;
        BOOL closeFirst;
    } cases[] = {{"clip.mpg", 1}, {"clip.mpeg", 0}, {"CLIP.MOV", 1}, {"song.Mp3", 1}, {"clip.avi", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        CMCIWnd window;
        ASSERT_TRUE(window.Create(WS_CHILD, RECT{0, 0, 100, 100}, &parent, 1));
        EXPECT_NE(window.Home(std::string("/no/such/folder/") + c.name), 0);
        EXPECT_EQ(window.m_bCloseMediaFirst, c.closeFirst);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, std::string("MCIWndOpen(/no/such/folder/") + c.name + ") Failed");
    }
}

TEST_F(MediaPlayers, HomeReturnsAtOnceAndTheMediaFollows)
{
    NotifyWindow notify;
    CMCIWnd window;
    ASSERT_TRUE(CreateWatched(window, notify, WS_CHILD | WS_VISIBLE));
    // An open abandoned on the way says nothing, now or later.
    CMCIWnd abandoned;
    ASSERT_TRUE(abandoned.Create(WS_CHILD, RECT{0, 0, 100, 100}, &parent, 2));
    ASSERT_EQ(abandoned.Home(Fixture("clip.avi")), 0);
    abandoned.CloseMedia();

    ASSERT_EQ(window.Home(Fixture("clip.avi")), 0);
    EXPECT_FALSE(window.IsMediaReady());
    EXPECT_EQ(window.GetMode(), platform::MCI_MODE_NOT_READY);
    EXPECT_EQ(window.GetFileName(), Fixture("clip.avi"));
    // Asked before the media is ready, the playback starts when it is, and ends once.
    EXPECT_EQ(window.Play(), 0);
    ASSERT_TRUE(PumpUntil([&] { return notify.notices == 1; }));
    EXPECT_EQ(window.m_nLengthFrames, 25);
    EXPECT_EQ(window.GetMode(), platform::MCI_MODE_STOP);
    // The window took the clip's size and its play bar's.
    const RECT sized = window.GetWindowRectInParent();
    EXPECT_EQ(sized.right - sized.left, 320);
    EXPECT_EQ(sized.bottom - sized.top, 240 + kPlaybarHeight);
    EXPECT_FALSE(abandoned.IsMediaReady());
    EXPECT_EQ(messages.Count(), 0u);

    // A place given while the media opens stands; a stop asked meanwhile cancels the play.
    ASSERT_EQ(window.Home(Fixture("clip.avi")), 0);
    window.MoveWindow(10, 20, 200, 150);
    window.Play();
    window.Stop();
    ASSERT_TRUE(PumpUntil([&] { return window.IsMediaReady() != 0; }));
    const RECT placed = window.GetWindowRectInParent();
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.right - placed.left, 200);
    EXPECT_EQ(placed.bottom - placed.top, 150);
    EXPECT_EQ(window.GetMode(), platform::MCI_MODE_STOP);
}

TEST_F(MediaPlayers, AMediaThatCannotPlaySaysSoWhenItsOpenEnds)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string text = folder.Write("notes.avi", "plain words, not a movie at all\n");
    NotifyWindow notify;
    CMCIWnd window;
    ASSERT_TRUE(CreateWatched(window, notify, WS_CHILD));
    ASSERT_EQ(window.Home(text), 0);
    EXPECT_EQ(window.Play(), 0);
    ASSERT_TRUE(PumpUntil([&] { return messages.Count() == 1; }));
    EXPECT_EQ(messages.Last().text, "MCIWndOpen(" + text + ") Failed");
    EXPECT_FALSE(window.IsMediaReady());
    // Whoever waits for the playback hears that it stopped.
    ASSERT_TRUE(PumpUntil([&] { return notify.notices == 1; }));
}

namespace {

// The view of the action tests: course media are found as the fixtures.
class MediaView : public corvanta::testing::RecordingCourseView {
public:
    MediaView() { window.Create(nullptr, RECT{0, 0, 640, 480}, WS_VISIBLE); }
    platform::Window* GetWindow() override { return &window; }
    int CacheMediaFile(const std::string& name, std::string* cachedPath) override
    {
        *cachedPath = Fixture(name.c_str());
        return 1;
    }
    platform::Window window;
};

} // namespace

TEST_F(MediaPlayers, VideoShowsItsFramesOnTheCanvas)
{
    platform::WindowHost host;
    platform::Window root;
    ASSERT_TRUE(root.Create(nullptr, RECT{0, 0, 400, 300}, WS_VISIBLE));
    host.SetRoot(&root);
    host.Resize(400, 300);
    MediaView view;
    CVideoWindow video;
    video.m_pView = &view;
    ASSERT_TRUE(video.Create(WS_VISIBLE, RECT{0, 0, 320, 266}, &root, 1));
    ASSERT_EQ(video.SetFile("clip.avi"), 0);
    ASSERT_TRUE(PumpUntil([&] { return video.IsMediaReady() != 0; }));
    host.PaintAll();
    // The test pattern's first bar (light grey) at the top left, the play bar below the picture.
    const COLORREF top = host.GetCanvas().GetPixel(30, 30);
    EXPECT_GT(GetRValue(top), 150);
    const COLORREF bar = host.GetCanvas().GetPixel(200, 250);
    EXPECT_EQ(bar, RGB(212, 208, 200));
}

namespace {

// A course whose media copies lie far down the disk, as those of a course with a long name do.
class DeepMediaView : public MediaView {
public:
    explicit DeepMediaView(std::string folder) : m_folder(std::move(folder)) {}
    int CacheMediaFile(const std::string& name, std::string* cachedPath) override
    {
        *cachedPath = m_folder + "/" + name;
        return 1;
    }
    std::string m_folder;
};

class ChosenFile : public platform::ChooserService {
public:
    std::string ChooseFolder(const platform::FolderChooserRequest&) override { return {}; }
    platform::MediaChooserAnswer ChooseMediaFile(const platform::MediaChooserRequest&) override
    {
        platform::MediaChooserAnswer answer;
        answer.result = IDOK;
        answer.path = path;
        return answer;
    }
    std::string path;
};

} // namespace

TEST_F(MediaPlayers, FilesFarDownTheDiskAreOpenedByTheirWholePath)
{
    // Each name within what the file system takes, the path well past 260 bytes.
    corvanta::testing::TemporaryFolder temp;
    const std::string folder = temp.MakeFolder(std::string(200, 'd') + "/" + std::string(200, 'e'));
    for (const char* name : {"clip.avi", "tone.wav"})
        std::filesystem::copy_file(Fixture(name), folder + "/" + name);
    const std::string clip = folder + "/clip.avi";

    DeepMediaView view(folder);
    CVideoWindow video;
    video.m_pView = &view;
    ASSERT_TRUE(video.Create(WS_VISIBLE, RECT{0, 0, 320, 266}, &parent, 1));
    EXPECT_EQ(video.SetFile("clip.avi"), 0);
    PumpUntil([&] { return video.IsMediaReady() != 0 || messages.Count() > 0; });
    EXPECT_TRUE(video.IsMediaReady());

    ChosenFile chooser;
    chooser.path = clip;
    platform::ChooserService* previous = platform::SetChooserService(&chooser);
    CMCIWnd chosen;
    ASSERT_TRUE(chosen.Create(WS_CHILD, RECT{0, 0, 100, 100}, &parent, 2));
    EXPECT_EQ(chosen.OpenWithDialog(), 1);
    platform::SetChooserService(previous);
    messages.Clear();
    PumpUntil([&] { return chosen.IsMediaReady() != 0 || messages.Count() > 0; });
    EXPECT_TRUE(chosen.IsMediaReady());
    EXPECT_EQ(chosen.GetFileName(), clip);

    messages.Clear();
    CWave wave;
    EXPECT_EQ(wave.OpenFile(folder + "/tone.wav"), 0);
    EXPECT_EQ(wave.GetDataSize(), 44100u);
    EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
}

TEST(VideoChunk, RoundTripKeepsDefaultsAndReadsAudioIds)
{
    CVideoWindow video;
    CDataChunk& chunk = *video.GetDataChunk();
    int value = -1;
    EXPECT_TRUE(chunk.GetInt(VIDEO_KEY_WIDTH, value));
    EXPECT_EQ(value, 320);
    EXPECT_TRUE(chunk.GetInt(VIDEO_KEY_SHOW_PLAYBAR, value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(static_cast<bool>(chunk.FindVariable(VIDEO_KEY_FILE))) << "an empty name writes no 25";

    // An audio object's chunk: a video takes its repeat, auto-play and play-bar values.
    CAudioWindow audio;
    audio.m_bAutoPlay = 1;
    audio.m_bShowPlaybar = 0;
    audio.m_strFile = "tone.wav";
    audio.UpdateDataChunk(1);
    CVideoWindow reader;
    *reader.GetDataChunk() = audio.m_chunk;
    reader.UpdateDataChunk(0);
    EXPECT_EQ(reader.m_bAutoPlay, 1);
    EXPECT_EQ(reader.m_bShowPlaybar, 0);
    EXPECT_EQ(reader.m_strFile, "tone.wav");
    // Written chunks keep their own ids: the audio's chunk has no video ids.
    EXPECT_FALSE(static_cast<bool>(audio.m_chunk.FindVariable(VIDEO_KEY_AUTOPLAY)));

    // Saving an object with an empty name leaves the stored name.
    reader.m_strFile.clear();
    reader.UpdateDataChunk(1);
    EXPECT_EQ(reader.GetDataChunk()->GetString(VIDEO_KEY_FILE), "tone.wav");
}


// The data word of WM_COPYDATA is in the block lParam points at; wParam is the sender. The
// program's own windows broadcast the word 1 with no sender, which a media object leaves alone;
// the word 0, from whatever sender, stops it and resets its frame.
TEST(VideoChunk, OnlyTheDataWordZeroResetsAMediaObjectsFrame)
{
    platform::Window parent;
    ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 640, 480}, WS_VISIBLE));
    constexpr DWORD kCaption = 0x00C00000;
    CVideoWindow video;
    ASSERT_TRUE(video.Create(WS_VISIBLE | kCaption, RECT{0, 0, 320, 240}, &parent, 1));
    CAudioWindow audio;
    ASSERT_TRUE(audio.Create(WS_VISIBLE | kCaption, RECT{0, 0, 320, 240}, &parent, 2));
    COPYDATASTRUCT one{1, 0, nullptr};
    COPYDATASTRUCT zero{0, 0, nullptr};
    for (platform::Window* window : {static_cast<platform::Window*>(&video), static_cast<platform::Window*>(&audio)})
        window->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&one));
    EXPECT_EQ(video.m_bFrameRemoved, 0);
    EXPECT_NE(video.GetStyle() & kCaption, 0u);
    EXPECT_NE(audio.GetStyle() & kCaption, 0u);
    const auto sender = reinterpret_cast<WPARAM>(parent.GetSafeHwnd());
    for (platform::Window* window : {static_cast<platform::Window*>(&video), static_cast<platform::Window*>(&audio)})
        window->SendMessage(WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&zero));
    EXPECT_EQ(video.m_bFrameRemoved, 1);
    EXPECT_EQ(video.GetStyle() & kCaption, 0u);
    EXPECT_EQ(audio.GetStyle() & kCaption, 0u);
    EXPECT_TRUE(video.IsWindowVisible());
}

TEST_F(MediaPlayers, ActionsPlayEveryKindOfMediaAndEndByThemselves)
{
    MediaActionPlayerFactory factory;
    ActionPlayerFactory* previous = SetActionPlayerFactory(&factory);
    MediaView view;
    const struct {
        int code;
        const char* file;
    } cases[] = {{4, "tone.wav"}, {4, "tune.mid"}, {4, "tone.mp3"}, {5, "clip.avi"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CAction action;
        action.m_nCode = c.code;
        action.m_pView = &view;
        action.m_pParentWnd = &view.window;
        // Wave files are read through the file class: from disk, with the full path.
        action.m_strMediaName = c.code == 4 && std::string(c.file) == "tone.wav" ? Fixture(c.file) : c.file;
        ASSERT_EQ(action.Execute(), 1);
        EXPECT_TRUE(action.m_bRunning);
        EXPECT_EQ(CAction::GetRunningCount(), 1);
        ASSERT_TRUE(PumpUntil([&] {
            action.OnTimer();
            return !action.m_bRunning;
        }));
        EXPECT_EQ(CAction::GetRunningCount(), 0);
    }
    EXPECT_EQ(messages.Count(), 0u) << (messages.Count() ? messages.Last().text : "");
    EXPECT_FALSE(CMciNotifyWnd::IsDeviceOpen());
    SetActionPlayerFactory(previous);
}

TEST_F(MediaPlayers, AVideoActionTakesItsClipsSizeCentredOnceTheClipIsKnown)
{
    MediaActionPlayerFactory factory;
    ActionPlayerFactory* previous = SetActionPlayerFactory(&factory);
    MediaView view;
    CAction action;
    action.m_nCode = 5;
    action.m_pView = &view;
    action.m_pParentWnd = &view.window;
    action.m_strMediaName = "clip640.avi";
    ASSERT_EQ(action.Execute(), 1);
    auto* video = dynamic_cast<CVideoWindow*>(action.m_players.Get()->videoWnd.get());
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return video->IsMediaReady() != 0; }));
    // The clip is 640 x 480 and the view 640 x 480.
    const RECT rect = video->GetWindowRectInParent();
    EXPECT_EQ(rect.right - rect.left, 640);
    EXPECT_EQ(rect.bottom - rect.top, 480);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    action.Stop();
    EXPECT_EQ(messages.Count(), 0u);
    SetActionPlayerFactory(previous);
}
