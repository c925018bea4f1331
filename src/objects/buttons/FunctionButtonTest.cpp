/*
 * Tests the function button both on its own and as a page creates it from a chunk. Most tests
 * build a small chunk, let a CPage turn it into a button, then send messages or call methods and
 * check the button's state. Page turns are observed as commands posted to a recording window, so
 * the message queue has to be pumped before they can be read. Choosers, message boxes and files
 * are replaced by recorders or memory, which lets results be compared exactly.
 */
#include "objects/buttons/FunctionButton.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "course/CourseView.h"
#include "course/Page.h"
#include "objects/image/ImageTestFixture.h"
#include "platform/Choosers.h"
#include "platform/File.h"
#include "platform/MessageLoop.h"
#include "platform/SystemColors.h"
#include "platform/TestFolder.h"
#include "platform/WindowHost.h"

using namespace corvanta::testing;

namespace {

// Builds the least a page needs to create a button. The pairs are raw chunk keys: 0 to 3 are the
// place and size, 113 visibility, 115 the border, 120 the background, 121 and 122 the hot key and
// its flags. Keys 14000 and 14001 belong to the action and hold its code and start time. Keys left
// out are absent from the chunk, which is what the repair tests rely on.
CDataChunk ButtonChunk(const std::vector<std::pair<int, int>>& ints, const std::string& caption = "Go")
{
    CDataChunk chunk;
    chunk.SetName("FCNBT");
    for (const auto& [id, value] : ints)
        chunk.SetInt(id, value);
    chunk.SetString(FCNBT_KEY_CAPTION, caption);
    return chunk;
}

// A view whose window keeps the commands the actions post to it (the page turns).
class CommandRecordingView : public JumpRecordingView {
public:
    CommandRecordingView() { m_recorder.Create(nullptr, RECT{0, 0, 800, 600}, WS_VISIBLE); }
    platform::Window* GetWindow() override { return &m_recorder; }
    // Actions post their commands, so the queue is pumped before the list is handed out. The list
    // is not cleared between calls: a test sees all commands since the view was made.
    std::vector<UINT>& Commands()
    {
        platform::MessageLoop::Current().Pump();
        return m_recorder.commands;
    }

private:
    RecordingWindow m_recorder;
};

class FunctionButtonTest : public ::testing::Test {
protected:
    // The page can create "FCNBT" objects only while the button type is registered.
    void SetUp() override { RegisterButtonObjects(); }
    void TearDown() override
    {
        // Messages still waiting are delivered while the button type is registered, not after it
        // has been removed.
        platform::MessageLoop::Current().Pump();
        UnregisterButtonObjects();
    }
    CFunctionButton* Load(CPage& page, const CDataChunk& chunk)
    {
        // Gives null when the page creates nothing or an object of another type, so tests check
        // the result before using it.
        return dynamic_cast<CFunctionButton*>(page.CreateButtonFromChunk(chunk, 0));
    }
    RECT RectOf(CFunctionButton* button) { return button->GetWindowRectInParent(); }

    TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    CommandRecordingView m_view;
};

} // namespace

TEST_F(FunctionButtonTest, DefaultCaptionsComeFromTheCodeAndNotFromTheNavigationTexts)
{
    // The last three codes have no catalogue caption and must give an empty text, not a fallback.
    const std::pair<int, const char*> cases[] = {
        {258, "&Next"}, {256, "&First"}, {0, "&Jump"}, {25, "Toggle Fullscreen mode"}, {515, "&Close"},
        {7, ""},        {519, ""},       {-1, ""},
    };
    for (const auto& [code, caption] : cases) {
        CFunctionButton button(&m_view, nullptr, code, "");
        EXPECT_EQ(button.GetCaption(), caption) << code;
        ASSERT_TRUE(button.CreateObjectWindow(WS_CHILD, RECT{0, 0, 20, 20}, m_view.GetWindow(), 5));
        // No chunk is loaded here, so the placeholder title from the window's creation is replaced
        // by hand.
        button.SetWindowText(button.GetCaption());
        // The navigation text for 258 is "&NEXT". The window must still read "&Next" afterwards,
        // which shows that the two texts are kept apart.
        button.SetNavCaption();
        EXPECT_EQ(button.GetWindowText(), caption) << code;
    }
}

// Each row leaves out or distorts part of the stored data and gives the rectangle and hot key that
// must result. In the first row a size of 0 by 0 at 5, 6 turns into 100 by 100, hence the right
// and bottom edges 105 and 106.
TEST_F(FunctionButtonTest, StoredChunksLoadWithTheirRepairRules)
{
    CPage page(&m_view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
    struct Case {
        const char* name;
        CDataChunk chunk;
        RECT rect;
        WORD key;
        WORD flags;
    };
    const Case cases[] = {
        {"size 0 reads 100", ButtonChunk({{0, 5}, {1, 6}, {2, 0}, {3, 0}}), {5, 6, 105, 106}, 0, 0},
        {"no place keeps the creation window", ButtonChunk({}), {0, 0, 20, 20}, 0, 0},
        {"hot key without modifiers", ButtonChunk({{121, 'N'}}), {0, 0, 20, 20}, 'N', 0},
        {"hot key words are 16 bits", ButtonChunk({{121, 0x10046}, {122, 0x20004}}), {0, 0, 20, 20}, 'F', 4},
    };
    for (const Case& c : cases) {
        CFunctionButton* button = Load(page, c.chunk);
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(RectOf(button), c.rect) << c.name;
        EXPECT_EQ(button->m_wHotKey, c.key) << c.name;
        EXPECT_EQ(button->m_wHotKeyFlags, c.flags) << c.name;
        EXPECT_EQ(button->GetWindowText(), "Go") << c.name;
        EXPECT_FALSE(button->GetEditMode()) << "the page switches edit mode off";
    }
}

TEST_F(FunctionButtonTest, FacesOfButtonsLargerThanTheScreenAreHeldToTheScreen)
{
    CPage page(&m_view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
    struct Case {
        int width, height;
        SIZE face;
    };
    const DisplayMetrics& screen = GetDisplayMetrics();
    // One button fits the screen, one exceeds it both ways, and one is a single pixel too wide.
    // The last shows that the width is cut while the height of 40 stays.
    const Case cases[] = {
        {80, 30, {80, 30}},
        {30000, 32767, {screen.screenWidth, screen.screenHeight}},
        {screen.screenWidth + 1, 40, {screen.screenWidth, 40}},
    };
    for (const Case& c : cases) {
        // Border 4 is the setting without a frame; the face is then expected to start at the
        // button's own corner, 0, 0.
        CDataChunk chunk = ButtonChunk({{0, 10}, {1, 10}, {2, c.width}, {3, c.height}, {115, 4}});
        chunk.SetString(FCNBT_KEY_FACE, "FACE.BMP");
        CFunctionButton* button = Load(page, chunk);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(RectOf(button), (RECT{10, 10, 10 + c.width, 10 + c.height})) << "the button keeps its size";
        ASSERT_NE(button->GetFaceImage(), nullptr);
        EXPECT_EQ(button->GetFaceImage()->GetWindowRectInParent(), (RECT{0, 0, c.face.cx, c.face.cy})) << c.width;
    }
}

TEST_F(FunctionButtonTest, HotKeysMatchExactlyAndTheFirstButtonTakesTheKey)
{
    CPage page(&m_view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
    // Two buttons share the key 'N'. The one loaded first must win, so the order of these calls
    // matters.
    CFunctionButton* first = Load(page, ButtonChunk({{121, 'N'}}));
    CFunctionButton* second = Load(page, ButtonChunk({{121, 'N'}}));
    CFunctionButton* alt = Load(page, ButtonChunk({{121, 'X'}, {122, 4}}));
    CFunctionButton* extended = Load(page, ButtonChunk({{121, 'E'}, {122, 8}}));
    ASSERT_TRUE(first && second && alt && extended);
    EXPECT_EQ(page.HandleHotKey('N', 0), 1);
    EXPECT_EQ(page.m_pHotKeyButton, first);
    EXPECT_EQ(page.HandleHotKey('N', 1), 0) << "Shift+N is another key";
    // A key that finds no button also clears the button remembered from the key before.
    EXPECT_EQ(page.m_pHotKeyButton, nullptr);
    EXPECT_EQ(page.HandleHotKey('X', 0), 0);
    EXPECT_EQ(page.HandleHotKey('X', 4), 1);
    EXPECT_EQ(page.m_pHotKeyButton, alt);
    // Modifiers 0 to 7 cover all combinations of the three lower bits. The button asks for bit 8,
    // so an exact comparison fails for each of them.
    for (UINT modifiers = 0; modifiers < 8; ++modifiers)
        EXPECT_EQ(page.HandleHotKey('E', modifiers), 0) << "the extended-key bit never matches a key press";
    EXPECT_EQ(page.HandleHotKey(0, 0), 0) << "a button without a hot key takes no key";
}

TEST_F(FunctionButtonTest, ShowButtonKeepsHiddenButtonsHiddenAndShowsOnce)
{
    CPage page(&m_view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
    CFunctionButton* hidden = Load(page, ButtonChunk({{113, 0}}));
    ASSERT_NE(hidden, nullptr);
    // 7 is a marker value. If it survives, the hidden button returned before recording the
    // command.
    hidden->m_nShowState = 7;
    hidden->ShowButton(SW_SHOW);
    EXPECT_FALSE(hidden->IsWindowVisible());
    EXPECT_EQ(hidden->m_nShowState, 7);

    CFunctionButton* shown = Load(page, ButtonChunk({{113, 1}}));
    ASSERT_NE(shown, nullptr);
    // ShowWindow reports whether the window was visible before the call, so the first show returns
    // FALSE although it succeeds.
    EXPECT_EQ(shown->ShowButton(SW_SHOW), FALSE) << "it was hidden before";
    EXPECT_TRUE(shown->IsWindowVisible());
    // The second show does not reach the window: a window hidden behind its back stays hidden.
    shown->ShowWindow(SW_HIDE);
    EXPECT_EQ(shown->ShowButton(SW_SHOW), TRUE);
    EXPECT_FALSE(shown->IsWindowVisible());
    // The remembered state is still SW_SHOW, so this hide does reach the window, which answers
    // FALSE because it was hidden directly above. The next hide finds the state already 0 and
    // returns early.
    EXPECT_EQ(shown->ShowButton(SW_HIDE), FALSE);
    EXPECT_EQ(shown->ShowButton(SW_HIDE), 0) << "hidden twice: nothing to do";
}

TEST_F(FunctionButtonTest, CopyDataStartsTheTimerAndCodeZeroStopsTheAction)
{
    CPage page(&m_view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
    CFunctionButton* button = Load(page, ButtonChunk({{14000, 258}, {113, 0}}));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->m_nTimerId, 0u) << "the window's creation starts the action timer";
    // The timer is removed by hand and its id zeroed, so that a nonzero id after the message can
    // come only from OnCopyData.
    button->KillTimer(button->m_nTimerId);
    button->m_nTimerId = 0;

    COPYDATASTRUCT one{1, 0, nullptr};
    button->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&one));
    EXPECT_NE(button->m_nTimerId, 0u);
    // Values a reset would change: with code 1 both must survive, with code 0 both must return to
    // 0.
    button->m_action.m_nTick = 5;
    button->m_action.m_bRunning = 1;
    button->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&one));
    EXPECT_EQ(button->m_action.m_nTick, 5) << "code 1 leaves the action alone";
    EXPECT_EQ(static_cast<int>(button->m_action.m_bRunning), 1);

    // Shown through the window itself, since ShowButton would refuse: the chunk marks this button
    // as not visible.
    button->ShowWindow(SW_SHOW);
    COPYDATASTRUCT zero{0, 0, nullptr};
    button->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&zero));
    EXPECT_EQ(button->m_action.m_nTick, 0);
    EXPECT_EQ(static_cast<int>(button->m_action.m_bRunning), 0);
    EXPECT_FALSE(button->IsWindowVisible()) << "a button never shown is hidden again";
}

// Timer messages are sent directly, so the test does not wait for real seconds.
TEST_F(FunctionButtonTest, ActionTimerRunsTheActionAtItsStartTimeAndOtherTimersDoNot)
{
    CPage page(&m_view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
    CFunctionButton* button = Load(page, ButtonChunk({{14000, 258}, {14001, 2}}));
    ASSERT_NE(button, nullptr);
    // 77 is not the button's timer id. The ticks still pass through OnTimer, but the action's own
    // count must stay at 0.
    for (int i = 0; i < 5; ++i)
        button->SendMessage(WM_TIMER, 77, 0);
    EXPECT_TRUE(m_view.Commands().empty());
    EXPECT_EQ(button->m_action.m_nTick, 0);
    // The start time is 2 and four ticks are sent, so the action has the chance to run again after
    // its moment; exactly one command may appear.
    for (int i = 0; i < 4; ++i)
        button->SendMessage(WM_TIMER, button->m_nTimerId, 0);
    EXPECT_EQ(m_view.Commands().size(), 1u) << "runs once, at its start time";
}

TEST_F(FunctionButtonTest, ClickAndHotKeyRunTheAction)
{
    CPage page(&m_view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
    // The button covers 10, 10 to 70, 40, so the mouse position 20, 20 used below lies inside it.
    CFunctionButton* button = Load(page, ButtonChunk({{14000, 258}, {0, 10}, {1, 10}, {2, 60}, {3, 30}, {121, 'N'}}));
    ASSERT_NE(button, nullptr);
    button->ShowButton(SW_SHOW);
    platform::WindowHost host;
    host.SetRoot(m_view.GetWindow());
    host.Resize(800, 600);
    host.MouseButton(WM_LBUTTONDOWN, MK_LBUTTON, POINT{20, 20});
    host.MouseButton(WM_LBUTTONUP, 0, POINT{20, 20});
    ASSERT_EQ(m_view.Commands().size(), 1u);
    // The command number is taken from the click rather than written out; the hot key must then
    // lead to the same one.
    const UINT nextPage = m_view.Commands()[0];
    // The page takes the hot key and posts 34167; the view's handler runs the same action.
    ASSERT_EQ(page.HandleHotKey('N', 0), 1);
    page.m_pHotKeyButton->GetAction()->Execute();
    EXPECT_EQ(m_view.Commands(), (std::vector<UINT>{nextPage, 34167, nextPage}));
    host.SetRoot(nullptr);
}

TEST_F(FunctionButtonTest, SelectMediaChoosesByTheMediaKindAndClearEmptiesTheFile)
{
    // Installs itself as the chooser service when constructed and puts the previous one back when
    // destroyed, so a failed assertion that leaves the test early cannot leave it behind for other
    // tests.
    struct Chooser : platform::ChooserService {
        Chooser() : previous(platform::SetChooserService(this)) {}
        ~Chooser() override { platform::SetChooserService(previous); }
        std::string ChooseFolder(const platform::FolderChooserRequest&) override { return {}; }
        platform::MediaChooserAnswer ChooseMediaFile(const platform::MediaChooserRequest& request) override
        {
            requests.push_back(request);
            return answer;
        }
        std::vector<platform::MediaChooserRequest> requests;
        platform::MediaChooserAnswer answer;
        platform::ChooserService* previous;
    } chooser;
    platform::MediaChooserAnswer chosen;
    chosen.result = IDOK;
    chosen.path = "/media/new.wav";
    platform::MediaChooserAnswer cleared;
    // Only the flag is set here, not the result, which is how the chooser reports "Clear".
    cleared.noFileFlag = 1;
    struct Case {
        int code;
        platform::MediaChooserAnswer answer;
        int filters;
        int result;
        const char* file;
    };
    // Sound, picture and video codes in turn, each with a different outcome: a chosen file, a
    // cleared one and a cancel. The default answer in the last row is neither IDOK nor flagged, so
    // the old name must stay.
    const Case cases[] = {
        {4, chosen, platform::kMediaFilterSounds, IDOK, "/media/new.wav"},
        {8, cleared, platform::kMediaFilterPictures, IDOK, ""},
        {13, platform::MediaChooserAnswer{}, platform::kMediaFilterVideos, IDCANCEL, "old.avi"},
    };
    for (const Case& c : cases) {
        CFunctionButton button(&m_view, nullptr, c.code, "old.avi");
        chooser.requests.clear();
        chooser.answer = c.answer;
        EXPECT_EQ(button.SelectMedia(), c.result) << c.code;
        ASSERT_EQ(chooser.requests.size(), 1u) << c.code;
        EXPECT_EQ(chooser.requests[0].filterSets, c.filters) << c.code;
        EXPECT_EQ(chooser.requests[0].initialPath, "old.avi") << c.code;
        EXPECT_EQ(chooser.requests[0].noFileFlag, 1) << c.code;
        EXPECT_EQ(button.m_action.m_strMediaName, c.file) << c.code;
    }
    chooser.requests.clear();
    // Code 12 is a document, which is refused with a message; code 0 is a jump and has no media to
    // choose. Neither may reach the chooser.
    CFunctionButton document(&m_view, nullptr, 12, "a.doc");
    EXPECT_EQ(document.SelectMedia(), IDCANCEL);
    EXPECT_EQ(m_messages.Last().id, 151002u);
    CFunctionButton jump(&m_view, nullptr, 0, "");
    EXPECT_EQ(jump.SelectMedia(), IDCANCEL);
    EXPECT_TRUE(chooser.requests.empty()) << "documents and jumps open no chooser";
}

TEST_F(FunctionButtonTest, HotKeyScriptWritesTheKeyCodeLowerCasedWithoutShift)
{
    struct Case {
        WORD key;
        WORD flags;
        const char* expected;
    };
    // 'G' is 71: without Shift it is written as 103, with Shift as 71. The digit '5' stays 53 in
    // spite of the missing Shift, and key 0 writes no line. The exact comparison also requires
    // that code 258 adds no text of its own to this output.
    const Case cases[] = {
        {'G', 0, " AddHotKey(\"103\", \"Fn();\");\r\n"},
        {'G', 1, " AddHotKey(\"71\", \"Fn();\");\r\n"},
        {'5', 0, " AddHotKey(\"53\", \"Fn();\");\r\n"},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        CFunctionButton button(&m_view, nullptr, 258, "");
        button.m_wHotKey = c.key;
        button.m_wHotKeyFlags = c.flags;
        CMemFile file;
        button.WriteHotKeyScript(&file, "Fn", 0);
        EXPECT_EQ(std::string(file.Bytes().begin(), file.Bytes().end()), c.expected);
    }

    CFunctionButton button(&m_view, nullptr, 258, "");
    CMemFile none;
    // One picture has a directory and the other, set further down, has none. The rollover name
    // belongs to the F image and the normal face to the U image.
    button.m_strFaceImage = "C:\\pics\\Up.gif";
    button.WritePreloadScript(&none, "B1");
    EXPECT_TRUE(none.Bytes().empty()) << "no rollover picture, no preload";
    button.m_strFocusImage = "Over.gif";
    CMemFile file;
    button.WritePreloadScript(&file, "B1");
    const std::string text(file.Bytes().begin(), file.Bytes().end());
    EXPECT_NE(text.find("  B1F=new Image(); B1F.src='"), std::string::npos) << text;
    EXPECT_NE(text.find("B1U=new Image(); B1U.src='"), std::string::npos) << text;
    // Where the system keeps every character of a name, the names stay inside their strings.
    corvanta::testing::ScopedEnvironment locale("LC_ALL", "de_DE.UTF-8");
    button.m_strFocusImage = "Tom's \"Over\".gif";
    CMemFile quoted;
    button.WritePreloadScript(&quoted, "B1");
    const std::string script(quoted.Bytes().begin(), quoted.Bytes().end());
    // The name has been lower-cased, its space has become an underscore, and each quote now has a
    // backslash before it, so none of them ends the script string.
    EXPECT_NE(script.find("B1F.src='tom\\'s_\\\"over\\\".gif';"), std::string::npos) << script;
}

TEST_F(FunctionButtonTest, StoringTwiceGivesTheSameChunkAndALoadStoresItBack)
{
    CFunctionButton button(&m_view, nullptr, 258, "clip.wav");
    button.m_wHotKey = 'N';
    button.m_wHotKeyFlags = 2;
    button.m_strToolTip = "Onwards";
    button.m_nBorder = 3;
    button.m_crBkgColor = RGB(10, 20, 30);
    button.UpdateDataChunk(1);
    // Storing again must replace the variables rather than add to them, so the bytes are compared
    // and not just the values.
    const std::vector<uint8_t> first = button.m_dataChunk.GetHandle();
    button.UpdateDataChunk(1);
    EXPECT_EQ(button.m_dataChunk.GetHandle(), first);

    // Created with code -1 and no media, so whatever matches below must have come from the chunk.
    // Neither button has a window: loading and storing work without one, and the place then comes
    // from the members.
    CFunctionButton copy(&m_view, nullptr, -1, "");
    copy.m_dataChunk = button.m_dataChunk;
    copy.UpdateDataChunk(0);
    EXPECT_EQ(copy.m_wHotKey, 'N');
    EXPECT_EQ(copy.m_wHotKeyFlags, 2);
    EXPECT_EQ(copy.m_action.m_nCode, 258);
    EXPECT_EQ(copy.m_action.m_strMediaName, "clip.wav");
    // Border 3 must have reached the style bits as well as the member, which shows that the load
    // applies what it reads.
    EXPECT_EQ(copy.GetButtonStyle() & 0x3E0, static_cast<DWORD>(TBS_FRAME_BLACK));
    copy.UpdateDataChunk(1);
    EXPECT_EQ(copy.m_dataChunk.GetHandle(), first);
}

TEST_F(FunctionButtonTest, BorderSettingsAndFaceColourReachTheDrawing)
{
    // The five settings each give their own bit, and 9, which is no setting, falls back to the
    // normal frame's 0x40.
    const std::pair<int, DWORD> borders[] = {{0, 0x40}, {1, 0x200}, {2, 0x80}, {3, 0x100}, {4, 0x20}, {9, 0x40}};
    for (const auto& [border, bit] : borders) {
        CFunctionButton button(&m_view, nullptr, 258, "");
        button.m_nBorder = border;
        button.ApplyFaceStyle();
        EXPECT_EQ(button.GetButtonStyle() & 0x3E0, bit) << border;
        EXPECT_EQ(button.GetButtonStyle() & 0x4012, 0u) << "no face file, no face bits";
    }

    CPage page(&m_view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
    CFunctionButton* button =
        Load(page, ButtonChunk({{0, 10}, {1, 10}, {2, 80}, {3, 30}, {120, static_cast<int>(RGB(200, 0, 0))}}, ""));
    ASSERT_NE(button, nullptr);
    button->ShowButton(SW_SHOW);
    platform::Canvas canvas(800, 600);
    m_view.GetWindow()->PaintTree(canvas, RECT{0, 0, 800, 600});
    canvas.Flush();
    EXPECT_EQ(canvas.GetPixel(50, 25), RGB(200, 0, 0));
    // The button's first pixel belongs to the normal frame and shows the system's highlight, so
    // the stored background must not spread over the frame.
    EXPECT_EQ(canvas.GetPixel(10, 10), platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT));
}
