// The action executor: what each action code does, how a running action stops, and the action's
// own clock. Navigation never happens here directly: the view's commands are posted, or a jump
// is left pending with the view, so that it runs after the current message.
#include "course/ActionExecutor.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "course/Action.h"
#include "course/ActionPlayers.h"
#include "course/CourseSettings.h"
#include "course/CourseView.h"
#include "platform/Canvas.h"
#include "platform/Window.h"
#include "storage/Counters.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/ShellExecute.h"

namespace {

// Show mode of everything the executor opens outside the program: a normal window.
constexpr int kShowNormal = 5;

// Gives the last extension with its dot, in capitals, so "Intro.wav" becomes ".WAV" and callers
// compare with a single spelling.
std::string UpperExtension(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of("\\/");
    // In "media.v2\clip" the last separator follows the last dot, so the dot belongs to the folder
    // and the name has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        return {};
    std::string extension = name.substr(dot);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for accented letters.
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

// Gives the last count characters in capitals: "Course.aqc" with 3 gives "AQC". A name no longer
// than count is taken whole, which keeps the subtraction of sizes from wrapping.
std::string EndOfName(const std::string& name, size_t count)
{
    std::string upper = name.size() > count ? name.substr(name.size() - count) : name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The file name and extension of a path, after its last separator.
std::string FileNamePart(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of a path with its last separator; "" when it has none.
std::string FolderPart(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    // The cut falls before the separator, so "C:\courses\a.aqc" gives "C:\courses". OpenDocument
    // adds its own backslash when it joins the parts.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Takes a path or an address. Nothing is handed back, so a code that opens something this way
// leaves its result as it was.
void OpenOutside(const std::string& command)
{
    ShellExecuteFile(command.c_str(), kShowNormal);
}

// Needs the window at its final size. A 320 x 240 window in a 640 x 480 parent goes to 160, 120;
// one larger than its parent gets a corner above or left of it. Without a parent the window stays
// where it is.
void CenterOnParent(platform::Window& window)
{
    platform::Window* parent = window.GetParent();
    if (!parent)
        return;
    RECT area = parent->GetClientRect();
    RECT rect = window.GetWindowRectInParent();
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    int x = area.left + ((area.right - area.left) - width) / 2;
    int y = area.top + ((area.bottom - area.top) - height) / 2;
    window.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void ClampPopupWindow(PopupWindowPlacement& placement, int centered, SIZE screen, SIZE course)
{
    // Whatever a course stores, the window's rectangle must be formable: its corner is held
    // within a page's coordinates and its size to what a window can have, never below nothing.
    auto hold = [&] {
        constexpr int kLimit = platform::Canvas::kMaxSide;
        placement.left = std::clamp(placement.left, -kLimit, kLimit);
        placement.top = std::clamp(placement.top, -kLimit, kLimit);
        placement.width = std::clamp(placement.width, 0, kLimit);
        placement.height = std::clamp(placement.height, 0, kLimit);
    };
    // With no known screen the function ends here, before the minimum sizes apply: a 50 x 10
    // window stays 50 x 10 and is merely held in range.
    if (screen.cx == 0 && screen.cy == 0) {
        hold();
        return;
    }
    const unsigned screenWidth = static_cast<unsigned>(screen.cx);
    const unsigned screenHeight = static_cast<unsigned>(screen.cy);
    // A course size of 0 sets no limit.
    const unsigned courseWidth = course.cx ? static_cast<unsigned>(course.cx) : ~0u;
    const unsigned courseHeight = course.cy ? static_cast<unsigned>(course.cy) : ~0u;
    // A stored -5 turns into 4294967291 here. It passes the minimum below as a huge width, and a
    // centred window is then cut to the screen or the course.
    unsigned width = static_cast<unsigned>(placement.width);
    unsigned height = static_cast<unsigned>(placement.height);
    const unsigned left = static_cast<unsigned>(placement.left);
    const unsigned top = static_cast<unsigned>(placement.top);

    width = std::max(width, 100u);
    height = std::max(height, 20u);
    if (centered) {
        width = std::min({width, screenWidth, courseWidth});
        height = std::min({height, screenHeight, courseHeight});
    } else {
        // Left 700 and width 400 on an 800 wide screen end at 1100, so the width becomes 100. A
        // corner beyond the screen, say left 2000, makes the subtraction wrap; read back as an int
        // that is -1200, which the final hold turns into 0.
        if (left + width > screenWidth)
            width = screenWidth - left;
        // Works on the width that the screen test may have cut already, so the nearer edge
        // decides. Left 100 and width 600 in a 640 wide course give 540.
        if (left + width > courseWidth)
            width = courseWidth - left;
        if (top + height > screenHeight)
            height = screenHeight - top;
        if (top + height > courseHeight)
            height = courseHeight - top;
    }
    placement.width = static_cast<int>(width);
    placement.height = static_cast<int>(height);
    // Has to come after the arithmetic: it brings wrapped sizes back to 0 and moves a far corner
    // into range, while the tests above still saw the corner as it was stored.
    hold();
}

// Reaches the view through m_pView, so the view must outlive the action.
CAction::~CAction()
{
    // Stop clears the view's pointer for a running action. One that has already ended, such as a
    // page command, can still be the current action, hence the separate check that follows.
    if (m_bRunning)
        Stop();
    // The view must not keep an action that is gone as its current one.
    if (m_pView && m_pView->m_pCurrentAction == this)
        m_pView->m_pCurrentAction = nullptr;
    // Stop leaves an extended text action marked as running, so the mark is taken away here
    // whatever Stop did.
    SetRunning(0);
}

namespace {

// The parts of Execute that need the action's private steps; kept here so that Action.h
// carries no executor detail.
class Executor {
public:
    // The executor holds a reference to the action and serves a single Run; CAction::Execute makes
    // a new one for each call, so the result and the keep-running mark start fresh.
    explicit Executor(CAction& action) : m_action(action) {}

    int Run();

private:
    BOOL PostToView(UINT command);
    BOOL PostToMain(UINT command);
    void Jump(int kind, const std::string& name, int bookId, int index);
    // 1 when the action may go on after asking to end a running test.
    bool EndTest();

    void PopupText();
    void AudioWithControls();
    void AudioFile();
    void Video();
    void OpenDocument();
    void OpenSpecificCourse();
    // The hidden media window of codes 4 and 5, made and created; none when it cannot be.
    std::unique_ptr<ActionMediaWindow> MakeHiddenMediaWindow(bool* made);
    bool HoldsPlayer() const;

    CAction& m_action;
    // Set at the start of Run. The helpers use it without a check, because the switch is entered
    // with m_result at 1 and a missing view has set it to 0 before that.
    CourseView* m_view = nullptr;
    // 1 until a step fails. At 0 Run shows the "Cannot Perform Action" message, ends the action
    // and returns 0.
    int m_result = 1;
    // Set by a code that stays running after Execute (pop-up text, media players).
    bool m_keepRunning = false;
};

// Posts with an lParam of 0, meaning no sender. A view without a window, or a refused post, counts
// as a failure of the action.
BOOL Executor::PostToView(UINT command)
{
    platform::Window* window = m_view->GetWindow();
    if (!window || !window->PostMessage(WM_COMMAND, command, 0)) {
        m_result = 0;
        return FALSE;
    }
    return TRUE;
}

BOOL Executor::PostToMain(UINT command)
{
    if (!m_view->PostMainWindowCommand(command)) {
        m_result = 0;
        return FALSE;
    }
    return TRUE;
}

// The kind is the action's own code, and the target page's GUID goes along with the name. A
// refused jump leaves m_result at 1, so the learner sees no message.
void Executor::Jump(int kind, const std::string& name, int bookId, int index)
{
    // A jump refused because another is pending leaves that one to run.
    if (m_view->SetPendingJump(kind, m_action.m_jumpPageGuid, name, bookId, index))
        m_view->PostPendingJump();
}

// An answer other than 1 makes the caller drop its command while m_result stays 1, so declining is
// not reported as a failure. EndTestLater has to come before the caller's post, since that order
// puts the end of the test first.
bool Executor::EndTest()
{
    if (m_view->QueryEndTest() != 1)
        return false;
    // What the action posts next runs after the test has ended.
    m_view->EndTestLater(0);
    return true;
}

// Pop-up text is left out, as PopupText sets m_keepRunning itself. AudioFile asks this to learn
// whether a player was really kept.
bool Executor::HoldsPlayer() const
{
    const ActionPlayers* players = m_action.m_players.Get();
    return players->wave || players->midiWnd || players->videoWnd;
}

// Runs the action's code once, or stops the action when it is already running. Both a stop of this
// kind and a failure return 0, but the failure alone shows a message.
int Executor::Run()
{
    m_view = m_action.m_pView;
    // Set before anything can fail, so OnTimer does not start the action again until a reset
    // clears it.
    m_action.m_bExecuted = 1;
    if (!m_action.m_pView || !m_action.m_pParentWnd)
        m_result = 0;

    // Running a pop-up or a sound a second time ends it. This return skips the failure message
    // further down.
    if (m_action.m_bRunning) {
        m_action.Stop();
        return 0;
    }
    // Marked as running before the work begins, so the clocks of idle actions hold while the code
    // does its part.
    m_action.SetRunning(1);
    ++m_action.m_nExecCount;

    const int code = m_action.m_nCode;
    if (m_view) {
        // The media switches 26 to 28 do not become the current action, because they need to find
        // the sound or video that is. If the current action has code 4 or 5 it is stopped here,
        // whichever way the switch then turns.
        if (code < 26 || code > 28) {
            m_view->m_pCurrentAction = &m_action;
        } else if (CAction* current = m_view->m_pCurrentAction;
                   current && current != &m_action && (current->m_nCode == 4 || current->m_nCode == 5)) {
            current->Stop();
        }
    }

    if (m_result == 1) {
        switch (code) {
        case 256: PostToView(ID_GO_FIRST_PAGE); break;
        case 257: PostToView(ID_GO_PREVIOUS_PAGE); break;
        case 258: PostToView(ID_GO_NEXT_PAGE); break;
        case 259: PostToView(ID_GO_LAST_PAGE); break;
        case 0: Jump(0, m_action.m_strJumpPageName, m_action.m_nJumpBookId, 0); break;
        case 1:
            Jump(1, m_action.m_strJumpPageName, m_action.m_nJumpBookId, m_action.m_nJumpScope);
            break;
        case 260:
            // The refusal shows its own message and leaves m_result at 1, so the general failure
            // message does not follow.
            if (m_view->IsTestRunning())
                MLMessageBox(kTestWithinTestMessage, "Cannot start a test from within a test.",
                             MB_ICONSTOP);
            else
                Jump(260, m_action.m_strJumpPageName, -1, 4);
            break;
        case 14: Jump(14, std::string(), -1, 0); break;
        case 513: PostToView(ID_TABLE_OF_CONTENTS); break;
        case 518: PostToView(ID_BOOKMARKS); break;
        case 15: PostToView(ID_WORD_INDEX); break;
        case 16: PostToView(ID_PRINT_PAGE); break;
        case 17: PostToView(ID_PRINT_BOOK); break;
        case 18: PostToView(ID_PRINT_COURSE); break;
        case 512:
            if (EndTest())
                PostToMain(ID_APP_EXIT);
            break;
        case 515:
            if (EndTest())
                PostToMain(ID_FILE_CLOSE);
            break;
        case 517:
            if (EndTest())
                PostToMain(ID_FILE_OPEN);
            break;
        case 20: OpenSpecificCourse(); break;
        case 519:
            if (!m_view->ShowDocumentInformation())
                m_result = 0;
            break;
        case 516:
            // Ended before SelectAnswer, so that the action no longer counts as running while the
            // view selects the answer.
            m_action.SetRunning(0);
            m_view->SelectAnswer(m_action.m_strLinkQuestionId, m_action.m_strLinkAnswerId);
            break;
        case 24:
            ResetPageQuestions(m_view->GetCurrentPage());
            break;
        case 2: PopupText(); break;
        case 10: {
            ExtendedTextSetup setup;
            // Hands over the address of the action's own text, so the action must live until
            // RunExtendedText returns.
            setup.document = &m_action.m_data;
            setup.height = m_action.m_nWindowHeight;
            setup.width = m_action.m_nWindowWidth;
            setup.center = m_action.m_bCenterText;
            setup.top = m_action.m_nWindowTop;
            setup.left = m_action.m_nWindowLeft;
            setup.view = m_view;
            if (!GetActionPlayerFactory().RunExtendedText(setup, m_action.m_pParentWnd))
                m_result = 0;
            break;
        }
        case 8:
            if (!m_view->ShowImageWindow(m_action.m_strMediaName, m_action.m_nDuration,
                                         m_action.m_pContainer))
                m_result = 0;
            break;
        case 3: AudioWithControls(); break;
        case 4:
            // With media switched off the code does nothing and still succeeds: Execute returns 1
            // and the action does not stay running.
            if (m_view->m_bMediaEnabled)
                AudioFile();
            break;
        case 5:
            if (m_view->m_bMediaEnabled)
                Video();
            break;
        case 13: {
            std::string path;
            // An external file is opened at the path worked out from the course's place; any other
            // is first written to the cache. If caching fails, nothing opens and no message
            // appears.
            if (m_action.m_bMediaExternal)
                path = GetCourseMediaPath(m_view->GetDocumentPath(), m_action.m_strMediaName);
            else if (!m_view->CacheMediaFile(m_action.m_strMediaName, &path))
                break;
            OpenOutside(path);
            break;
        }
        case 12: {
            std::string path;
            if (m_view->CacheMediaFile(m_action.m_strMediaName, &path))
                OpenOutside(path);
            break;
        }
        case 6:
        case 21: OpenDocument(); break;
        case 26:
            // A sound or video that was the view's current action has been stopped before the
            // switch statement, so what remains is to change the flag and end this action.
            if (m_view->m_bMediaEnabled == 1) {
                m_view->m_bMediaEnabled = 0;
                m_action.Stop();
            } else {
                m_view->m_bMediaEnabled = 1;
            }
            break;
        case 27:
            m_view->m_bMediaEnabled = 0;
            m_action.Stop();
            break;
        case 28: m_view->m_bMediaEnabled = 1; break;
        case ACTION_UNDEFINED:
            MLMessageBox(kUndefinedActionMessage, "Undefined Action", MB_ICONSTOP);
            m_result = 0;
            break;
        // A code without a case does nothing and counts as a success.
        default:
            break;
        }
    }

    if (m_result == 0) {
        MLMessageBox(kCannotPerformActionMessage, "Cannot Perform Action", MB_ICONSTOP);
        m_action.SetRunning(0);
        return 0;
    }
    // A pop-up or a player that was kept leaves the action running; its clock, CheckFinished, a
    // second Execute or a media switch can end it later.
    if (!m_keepRunning)
        m_action.SetRunning(0);
    return 1;
}

void Executor::OpenSpecificCourse()
{
    const std::string& name = m_action.m_strExeName;
    // Tested before EndTest, so a missing file leaves a running test alone and shows no message.
    if (!FileExists(name))
        return;
    if (!EndTest())
        return;
    if (EndOfName(name, 3) == "AQC") {
        // The name is left with the view before the command is posted, so it is in place when the
        // command is handled.
        m_view->SetCourseToOpen(name);
        PostToMain(ID_FILE_OPEN);
    }
}

// Tries the stored path, then the same file name beside the course, then the text as it stands.
// With the course at "C:\courses\a.aqc", a missing "D:\docs\guide.pdf" is looked for as
// "C:\courses\guide.pdf".
void Executor::OpenDocument()
{
    const std::string& name = m_action.m_strExeName;
    if (FileExists(name)) {
        OpenOutside(name);
        return;
    }
    // A document that travels with the course is looked for beside the course file.
    std::string besideCourse = FolderPart(m_view->GetDocumentPath()) + "\\" + FileNamePart(name);
    if (FileExists(besideCourse)) {
        OpenOutside(besideCourse);
        return;
    }
    // Addresses and mail links.
    OpenOutside(name);
}

void Executor::PopupText()
{
    ActionPlayers* players = m_action.m_players.Get();
    std::unique_ptr<ActionPopupText> popup = GetActionPlayerFactory().MakePopupText();
    if (!popup)
        return;

    SIZE course{0, 0};
    // A full-screen course has no window size of its own (its size is -1 adjusted like the
    // others): only the screen limits its pop-ups.
    CCourseSettings* settings = m_view->GetCourseSettings();
    // When there are no settings, or the course fills the screen, the size stays 0 x 0, which
    // ClampPopupWindow reads as no limit.
    if (settings && settings->m_nScreenSize != SCREEN_FULL)
        course = settings->GetWindowSize(1, 0, -1);
    const DisplayMetrics& display = GetDisplayMetrics();
    PopupWindowPlacement placement{m_action.m_nWindowLeft, m_action.m_nWindowTop,
                                   m_action.m_nWindowWidth, m_action.m_nWindowHeight};
    ClampPopupWindow(placement, m_action.m_bCenterText, SIZE{display.screenWidth, display.screenHeight},
                     course);
    // The stored values are adjusted in place.
    m_action.m_nWindowWidth = placement.width;
    m_action.m_nWindowHeight = placement.height;

    RECT rect{placement.left, placement.top, placement.left + placement.width,
              placement.top + placement.height};
    platform::Window* viewWindow = m_view->GetWindow();
    // On failure the local pointer destroys the pop-up and m_keepRunning stays false, so the
    // action ends without a message.
    if (!viewWindow || !popup->Create(viewWindow, rect, kPopupTextStyle, NextControlId()))
        return;
    popup->LoadText(m_action.m_data);
    popup->BringWindowToTop();
    popup->ShowWindow(SW_SHOW);
    if (m_action.m_bCenterText == 1)
        CenterOnParent(*popup);
    // Ownership passes to the action's players, and Stop destroys the window through them. The
    // local pointer is empty from here on, so it must not be used after this line.
    players->popupText = std::move(popup);
    // The pop-up stays until the action is stopped.
    m_keepRunning = true;
}

// A WAV file goes to the program's own playback box and other files to the desktop. The action
// does not stay running afterwards in either case, and without a sound device it does nothing.
void Executor::AudioWithControls()
{
    ActionPlayerFactory& factory = GetActionPlayerFactory();
    if (!factory.HasWaveOutDevice())
        return;
    if (UpperExtension(m_action.m_strMediaName) == ".WAV") {
        if (!factory.RunAudioPlayback(m_action.m_strMediaName, m_action.m_pParentWnd,
                                      m_action.m_pContainer))
            m_result = 0;
        return;
    }
    std::string path;
    if (m_view->CacheMediaFile(m_action.m_strMediaName, &path))
        OpenOutside(path);
}

// Tells two failures apart: made is false when the factory has no media window to give, while a
// null result with made true means the window could not be created. AudioFile reports the first
// and passes over the second; Video treats them alike.
std::unique_ptr<ActionMediaWindow> Executor::MakeHiddenMediaWindow(bool* made)
{
    MediaWindowSetup setup;
    setup.external = m_action.m_bMediaExternal;
    setup.owner = m_action.m_pParentWnd;
    setup.view = m_view;
    setup.container = m_action.m_pContainer;
    std::unique_ptr<ActionMediaWindow> window = GetActionPlayerFactory().MakeMediaWindow(setup);
    *made = window != nullptr;
    platform::Window* viewWindow = m_view->GetWindow();
    if (!window || !viewWindow ||
        !window->Create(viewWindow, RECT{10, 10, 300, 300}, kHiddenMediaWindowStyle, NextControlId()))
        return nullptr;
    return window;
}

void Executor::AudioFile()
{
    ActionPlayerFactory& factory = GetActionPlayerFactory();
    ActionPlayers* players = m_action.m_players.Get();
    if (!factory.HasWaveOutDevice())
        return;
    const std::string extension = UpperExtension(m_action.m_strMediaName);
    if (extension == ".MID") {
        std::string file;
        if (!m_view->CacheMediaFile(m_action.m_strMediaName, &file)) {
            file = m_action.m_strMediaName;
            m_result = 0;
        }
        if (!players->midiWnd) {
            std::unique_ptr<ActionMidiPlayer> midi = factory.MakeMidiPlayer();
            if (!midi) {
                m_result = 0;
            } else if (midi->Create(m_action.m_pParentWnd, RECT{10, 10, 10, 10}, WS_CHILD,
                                    NextControlId(), 0, "STATIC", "AUDIO")) {
                midi->ShowWindow(SW_SHOW);
                midi->PlayFile(file);
                midi->Play();
                players->midiWnd = std::move(midi);
            }
        }
    } else if (extension == ".WAV") {
        if (!players->wave) {
            std::unique_ptr<ActionWavePlayer> wave = factory.MakeWavePlayer(m_action.m_pContainer);
            if (!wave) {
                m_result = 0;
                return;
            }
            if (wave->Create(m_action.m_pParentWnd, RECT{10, 10, 10, 10}, WS_CHILD, NextControlId(),
                             0, "STATIC", "AUDIO")) {
                wave->ShowWindow(SW_SHOW);
                // A player that cannot open its file goes without a word.
                if (wave->OpenFile(m_action.m_strMediaName) == 0) {
                    // Stored after a successful open; a player that fails to open is destroyed at
                    // the end of this block and the action ends quietly.
                    wave->Play();
                    players->wave = std::move(wave);
                }
            }
        }
    } else if (extension == ".MP3" || extension == ".ASF" || extension == ".WMA") {
        // CheckFinished returns at once while this is 0, so the action is not taken for finished
        // while its window is being set up. It goes back to 1 once that is over.
        m_action.m_bMediaCheck = 0;
        bool made = false;
        std::unique_ptr<ActionMediaWindow> window = MakeHiddenMediaWindow(&made);
        if (!made) {
            // Nothing can play the sound here: say so rather than wait for it.
            m_result = 0;
        } else if (window) {
            window->SetFile(m_action.m_strMediaName);
            window->Play();
            players->videoWnd = std::move(window);
        }
        m_action.m_bMediaCheck = 1;
    }
    // The action runs while a player holds the sound; the clock stops it when it has ended.
    m_keepRunning = m_result == 1 && HoldsPlayer();
}

void Executor::Video()
{
    ActionPlayers* players = m_action.m_players.Get();
    m_action.m_bMediaCheck = 0;
    bool made = false;
    std::unique_ptr<ActionMediaWindow> window = MakeHiddenMediaWindow(&made);
    if (!window) {
        // This message stands for the failure. m_result stays 1, so the general one does not
        // appear as well.
        MLMessageBox(kVideoWindowMessage, "Cannot create or open video window.", MB_ICONSTOP);
        m_action.m_bMediaCheck = 1;
        return;
    }
    window->SetFile(m_action.m_strMediaName);
    SIZE size = window->GetSourceSize();
    // A file that tells no picture size gets 320 x 240, since a window without an area could not
    // be seen.
    if (size.cx <= 0 || size.cy <= 0)
        size = SIZE{320, 240};
    window->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Comes after the resize, because the centring is worked out from the window's current size.
    CenterOnParent(*window);
    window->ShowWindow(SW_SHOW);
    window->Play();
    players->videoWnd = std::move(window);
    m_action.m_bMediaCheck = 1;
    m_keepRunning = true;
}

} // namespace

int CAction::Execute()
{
    return Executor(*this).Run();
}

// Returns 1 when the action was idle or has been stopped, and 0 for an extended text box, an
// undefined code or a missing view. A missing view still ends the running state.
int CAction::Stop()
{
    if (!m_bRunning)
        return 1;
    int result = 1;
    if (m_pView) {
        m_pView->m_pCurrentAction = nullptr;
        ActionPlayers* players = m_players.Get();
        // The window is stopped and closed before it is destroyed. Setting m_bMediaCheck to 1
        // undoes the 0 that CheckFinished sets before it calls Stop.
        auto stopVideo = [&] {
            if (players->videoWnd) {
                players->videoWnd->Stop();
                players->videoWnd->Close();
                players->videoWnd.reset();
            }
            m_bMediaCheck = 1;
        };
        auto stopSounds = [&] {
            players->wave.reset();
            players->midiWnd.reset();
            stopVideo();
        };
        switch (m_nCode) {
        case ACTION_POPUP_TEXT: players->popupText.reset(); break;
        case 4:
        case 27: stopSounds(); break;
        case 26:
            if (m_pView->m_bMediaEnabled == 1)
                stopSounds();
            break;
        case 5: stopVideo(); break;
        // Leaves before SetRunning(0), so the action goes on counting as running until Run ends it
        // once the box returns.
        case ACTION_EXTENDED_TEXT:
            // A modal extended text box cannot be stopped from outside.
            return 0;
        case ACTION_UNDEFINED: result = 0; break;
        default: break;
        }
    } else {
        result = 0;
    }
    SetRunning(0);
    return result;
}

// Each counted call is one tick: start, duration and reset are compared with m_nTick, which then
// goes up by one. With start 3 and duration 5 a sound starts on the fourth call, when the counter
// is 3, and stops when it is 8.
void CAction::OnTimer()
{
    // Raised on entry and lowered by the destructor below on each way out, so a tick that arrives
    // during Execute or Stop finds 2 and leaves.
    ++m_nTickGuard;
    struct GuardRelease {
        int& guard;
        ~GuardRelease() { --guard; }
    } release{m_nTickGuard};
    // No re-entrance; while other actions run, only a running action goes on counting.
    if (m_nTickGuard != 1 || (g_nRunningActions > 0 && !m_bRunning))
        return;
    const int flags = GetTimingFlags(7);
    if (!(flags & 1))
        return;

    ActionPlayers* players = m_players.Get();
    ActionPlayerFactory& factory = GetActionPlayerFactory();
    // A course may store any start time and duration: their sum is taken in a wider type, so
    // that one near the end of the range is merely never reached.
    if (m_nCode == 4 || m_nCode == 5) {
        // A player that has ended is noticed first, so the tests below see the action as stopped.
        if (m_bRunning) {
            if ((players->wave && !players->wave->IsOpen()) ||
                (players->midiWnd && !factory.IsSequencerOpen()) ||
                (players->videoWnd && players->videoWnd->GetMode() == kMediaModeStopped))
                Stop();
        }
        // Lowering the counter cancels the increment at the end: a sound due at 1 drops to 0,
        // returns to 1 and is due again on the next call.
        if (m_nStartTime >= 0 && m_nTick == m_nStartTime) {
            // Another sound still holds the sequencer: try again on the next tick.
            if (factory.IsSequencerOpen() || m_bRunning)
                --m_nTick;
            else if (!m_bExecuted)
                Execute();
        }
        if (m_bRunning && (flags & 2) && m_nDuration >= 0 &&
            m_nTick == static_cast<int64_t>(m_nStartTime) + m_nDuration)
            Stop();
    } else {
        if (m_nStartTime >= 0 && m_nTick == m_nStartTime && !m_bExecuted)
            Execute();
        // A negative start time means no start by the clock, so it counts as 0 here: with start -1
        // and duration 5 the action stops once the counter reaches 5.
        if (m_bRunning && (flags & 2) && m_nDuration >= 0 &&
            m_nTick >= static_cast<int64_t>(m_nDuration) + std::max(m_nStartTime, 0)) {
            Stop();
            // The increment below turns -1 into 0, so counting begins anew. m_bExecuted stays set,
            // so the start time does not fire again before a reset.
            m_nTick = -1;
        }
    }
    // Clearing m_bExecuted lets the start time fire again, with the counter back at 0 after the
    // increment. A negative reset time switches this off.
    if ((flags & 4) && m_nResetTime >= 0 && m_nTick == m_nResetTime) {
        m_nTick = -1;
        Stop();
        m_bExecuted = 0;
    }
    ++m_nTick;
}

// Watches the media window and the wave player; a MIDI file's end is found by OnTimer through the
// sequencer.
void CAction::CheckFinished()
{
    if (m_bMediaCheck != 1)
        return;
    ActionPlayers* players = m_players.Get();
    if (players->videoWnd && !players->videoWnd->IsPlaying()) {
        // Cleared before Stop so that a call arriving meanwhile returns at once. For codes 4 and 5
        // Stop sets it to 1 again.
        m_bMediaCheck = 0;
        Stop();
    }
    if (players->wave && !players->wave->IsOpen()) {
        m_bMediaCheck = 0;
        Stop();
    }
}
