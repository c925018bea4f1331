/*
 * Exercises the shared window, colour, sound, printing and screen-saver functions on platform
 * windows and canvases. State that belongs to the whole process, such as the metrics provider, the
 * registry, the message sink and the command runner, is replaced during a test and put back by a
 * scoped object or an explicit last call. Tables of cases drive the window-group and hot-key
 * tests. The screen-saver test is one sequence, in which each step depends on the suspension and
 * the call count left by the step before.
 */
#include "storage/WindowFunctions.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Display.h"
#include "platform/MessageSink.h"
#include "platform/Sound.h"
#include "platform/TestRegistry.h"
#include "storage/WaveResources.h"

using platform::Window;

namespace {

RECT Box(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

// A parent with five children, created top to bottom; the styles say which start a group.
struct Siblings {
    // Declared before the children so that it is destroyed after them, as members go in reverse
    // order.
    Window parent;
    Window child[5];
    // One style word per child, at most five, because the loop indexes child[] by position. The
    // default makes two groups: children 0 to 2, and children 3 and 4.
    explicit Siblings(std::initializer_list<DWORD> groupBits = {0, 0, 0, WS_GROUP, 0})
    {
        parent.Create(nullptr, Box(0, 0, 100, 100), WS_VISIBLE);
        int i = 0;
        for (DWORD bits : groupBits) {
            child[i].Create(&parent, Box(0, i * 10, 50, i * 10 + 10), WS_CHILD | WS_VISIBLE | bits);
            ++i;
        }
    }
    int CountEnabled()
    {
        int n = 0;
        for (auto& c : child)
            n += c.IsWindowEnabled() ? 1 : 0;
        return n;
    }
};

} // namespace

TEST(WindowGroups, EnableWindowGroupStopsBeforeTheNextGroupStart)
{
    struct Case {
        std::initializer_list<DWORD> styles;
        int first;
        // How many children the call must disable, counting the first one itself.
        int changed;
    };
    const Case cases[] = {
        {{WS_GROUP, 0, 0, WS_GROUP, 0}, 0, 3}, // third following sibling starts a group
        {{0, 0, 0, 0, 0}, 1, 4},               // runs to the last sibling
        {{0, WS_GROUP, WS_GROUP, 0, 0}, 1, 1}, // the first's own WS_GROUP does not stop it
        {{0, 0, 0, 0, 0}, 4, 1},
    };
    for (const Case& c : cases) {
        // Each case gets fresh windows, so no enabled state carries over from the row before.
        Siblings s(c.styles);
        EnableWindowGroup(&s.child[c.first], FALSE);
        // In the first row the walk starts at child 0 and stops before child 3, so two stay
        // enabled and 5 - 2 = 3 have changed.
        EXPECT_EQ(5 - s.CountEnabled(), c.changed) << "first " << c.first;
        // The same walk with TRUE must reach exactly the windows it disabled, or the count stays
        // below five.
        EnableWindowGroup(&s.child[c.first], TRUE);
        EXPECT_EQ(s.CountEnabled(), 5);
    }
    EnableWindowGroup(nullptr, FALSE); // nothing happens
}

TEST(WindowGroups, ShowAndEnableEveryChild)
{
    Siblings s;
    // Child 3 has WS_GROUP by default, so child 2 is the last one hidden and child 3 the first one
    // left alone.
    ShowWindowGroup(&s.child[0], SW_HIDE);
    EXPECT_FALSE(s.child[2].IsWindowVisible());
    EXPECT_TRUE(s.child[3].IsWindowVisible());
    ShowChildWindows(&s.parent, 1);
    for (auto& c : s.child)
        EXPECT_TRUE(c.IsWindowVisible());
    // A nonzero value other than 1 still hides, so the argument is not a plain true or false.
    ShowChildWindows(&s.parent, 2);
    for (auto& c : s.child)
        EXPECT_FALSE(c.IsWindowVisible());
    EnableChildWindows(&s.parent, FALSE);
    EXPECT_EQ(s.CountEnabled(), 0);
}

TEST(WindowGroups, MessageReachesEveryChildInOrder)
{
    struct Counter : Window {
        // Neither field has an initial value, so the loop below sets both before Create, which may
        // already send messages to WindowProc.
        std::vector<int>* order;
        int id;
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
        {
            // Records this one message only, so that others a window receives cannot disturb the
            // expected order.
            if (m == WM_PALETTECHANGED)
                order->push_back(id);
            return Window::WindowProc(m, w, l);
        }
    };
    std::vector<int> order;
    Window parent;
    parent.Create(nullptr, Box(0, 0, 10, 10));
    Counter kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i].order = &order;
        kids[i].id = i;
        kids[i].Create(&parent, Box(0, 0, 1, 1));
    }
    SendMessageToChildren(&parent, WM_PALETTECHANGED, 0, 0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(HotKeys, OnlyKeysTheExportedPagesCanMap)
{
    struct Case {
        WORD key;
        WORD modifiers;
        BOOL accepted;
    };
    const WORD shift = 1, ctrl = 2, alt = 4;
    // With Ctrl alone 'M' passes but 'A' and '1' do not; adding Shift lets in 'A' and the digit
    // '6' but not '7'. Alt refuses 'A' even together with Ctrl. Without modifiers the upper-case
    // code 'A' passes and the lower-case 'a' does not.
    const Case cases[] = {
        {'M', ctrl, TRUE},         {'A', ctrl, FALSE},        {'A', ctrl | shift, TRUE},
        {'A', alt, FALSE},         {'A', alt | ctrl, FALSE},  {'6', ctrl | shift, TRUE},
        {'7', ctrl | shift, FALSE}, {'-', ctrl | shift, TRUE}, {'\\', ctrl, TRUE},
        {13, ctrl, TRUE},          {'1', ctrl, FALSE},        {'A', 0, TRUE},
        {'9', shift, TRUE},        {'`', 0, TRUE},            {'/', 0, TRUE},
        {'a', 0, FALSE},           {' ', 0, FALSE},           {13, 0, TRUE},
        {'!', shift, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHotKeyChar(c.key, c.modifiers), c.accepted) << c.key << " with " << c.modifiers;
}

TEST(TextOutput, PrintTextLineStartsANewPageBeforeTheBottomMargin)
{
    platform::Canvas page(800, 1100);
    LOGFONT font;
    font.lfHeight = 40;
    TocPrintLayout layout;
    // 980 + 40 = 1020 would pass the limit of 1100 - 100 = 1000, so the line goes to a new page at
    // 100 and leaves the position at 140.
    layout.m_nY = 980;
    layout.m_nTopMargin = 100;
    layout.m_nPageHeight = 1100;
    // Must come before SelectFont: without a selected font the call neither prints nor moves the
    // position.
    PrintTextLine(&page, &layout, 10, "no font, no line");
    EXPECT_EQ(layout.m_nY, 980);
    page.SelectFont(font);
    PrintTextLine(&page, &layout, 10, "Chapter");
    EXPECT_EQ(page.GetPageCount(), 1);
    EXPECT_EQ(layout.m_nY, 140);
    layout.m_nY = 960; // 960 + 40 = 1000 still fits
    PrintTextLine(&page, &layout, 10, "Page");
    // Still 1 from the break before, so a line that ends exactly on the limit starts no page.
    EXPECT_EQ(page.GetPageCount(), 1);
    EXPECT_EQ(layout.m_nY, 1000);
}

TEST(TextOutput, DrawTextLineMovesDownByTheLineHeight)
{
    platform::Canvas canvas(100, 100);
    int x = 20, y = 10;
    DrawTextLine(&canvas, &x, &y, 15, "Web Browser Control");
    // Empty text moves down too: 10 + 15 + 15 = 40.
    DrawTextLine(&canvas, &x, &y, 15, "");
    EXPECT_EQ(y, 40);
    EXPECT_EQ(x, 20);
}

TEST(Display, SizeAndDepthComeFromTheDisplayOrFail)
{
    // Without a provider there is no display to ask. The old one is kept for the last line of the
    // test.
    auto previous = platform::SetDisplayMetricsProvider(nullptr);
    // Any value other than 0 would do; it shows that a failed call leaves the caller's variables
    // alone.
    short w = 7, h = 7;
    EXPECT_FALSE(GetScreenSize(&w, &h));
    EXPECT_EQ(w, 7); // nothing stored
    EXPECT_EQ(GetColorDepth(), 0);
    platform::SetDisplayMetricsProvider([] { return std::optional(platform::DisplayMetrics{1280, 1024, 24}); });
    EXPECT_TRUE(GetScreenSize(&w, &h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    EXPECT_EQ(GetColorDepth(), 24);
    platform::SetDisplayMetricsProvider(previous);
}

TEST(Display, CountsTheGreyLevelsOfTheCanvas)
{
    short r = 0, g = 0, b = 0;
    EXPECT_TRUE(CountColorLevels(&r, &g, &b));
    // 256 means that every grey from 255 to 0 came back distinct in this channel.
    EXPECT_EQ(r, 256);
    EXPECT_EQ(g, 256);
    EXPECT_EQ(b, 256);
}

TEST(CustomColours, CancelReturnsTheInitialColourAndWritesNothing)
{
    corvanta::testing::TemporaryRegistry registry;
    auto cancel = [](COLORREF, BOOL, std::array<COLORREF, 16>& custom) -> std::optional<COLORREF> {
        // The dialog changes a colour and then cancels, so the change must be dropped with the
        // array.
        custom[3] = RGB(1, 2, 3);
        return std::nullopt;
    };
    EXPECT_EQ(ChooseColorWithCustomUsing(RGB(9, 9, 9), TRUE, cancel), RGB(9, 9, 9));
    // Not even the key may appear, so loading the unset colours must not create it.
    EXPECT_FALSE(platform::RegistryStore::Instance().KeyExists(platform::RegistryStore::ProfileKey("Settings")));
}

TEST(CustomColours, OkWritesAllSixteenAndTheDialogSeesThemNextTime)
{
    corvanta::testing::TemporaryRegistry registry;
    BOOL sawAllow = FALSE;
    auto pick = [&](COLORREF initial, BOOL allow, std::array<COLORREF, 16>& custom) -> std::optional<COLORREF> {
        EXPECT_EQ(custom[0], RGB(255, 255, 255)); // unset colours are white
        sawAllow = allow;
        custom[5] = RGB(10, 20, 30);
        return RGB(200, 100, 0);
    };
    EXPECT_EQ(ChooseColorWithCustomUsing(RGB(0, 0, 0), FALSE, pick), RGB(200, 100, 0));
    EXPECT_FALSE(sawAllow);
    auto stored = LoadCustomColors();
    EXPECT_EQ(stored[5], RGB(10, 20, 30));
    EXPECT_EQ(stored[15], RGB(255, 255, 255));
    auto& store = platform::RegistryStore::Instance();
    // All 16 values are written though the dialog changed just one.
    EXPECT_EQ(store.ValueNames(platform::RegistryStore::ProfileKey("Settings")).size(), 16u);
    // The value is the COLORREF itself, red in the lowest byte: RGB(10, 20, 30) is 0x001E140A.
    EXPECT_EQ(store.GetValue(platform::RegistryStore::ProfileKey("Settings"), "CustomColor5")->AsDword(),
              RGB(10, 20, 30));
}

TEST(Sounds, ResourcesPlayAndAMissingOneIsReported)
{
    ::setenv("CORVANTA_AUDIO_SINK", "fakesink", 1);
    // Lower case on purpose: the resource is found whatever the case of this name.
    ASSERT_NE(FindWaveResource("beep").bytes, nullptr);
    ASSERT_NE(FindWaveResource("CLICK").bytes, nullptr);
    EXPECT_TRUE(platform::LooksLikeWave(FindWaveResource("BEEP").bytes, FindWaveResource("BEEP").size));
    platform::ScopedMessageRecorder recorder;
    EXPECT_TRUE(PlayBeepSound());
    EXPECT_TRUE(PlayClickSound());
    EXPECT_FALSE(PlayWaveResource("NOSUCH", 0));
    // Exactly one message, so the two sounds that played reported nothing.
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ(recorder.Last().id, 148007u);
    EXPECT_EQ(recorder.Last().text, "Cannot Find Resource: NOSUCH");
    PlayMessageBeep(MB_ICONEXCLAMATION);
    // Ends a sound that PlayMessageBeep may still have running when the test leaves.
    platform::SoundOutput::Instance().Stop();
}

TEST(Sounds, MediaErrorTextIsShownOnlyForAnError)
{
    platform::ScopedMessageRecorder recorder;
    // Error number 0 means no error: the result is FALSE and no box appears.
    EXPECT_FALSE(ShowMciErrorText(0));
    EXPECT_EQ(recorder.Count(), 0u);
    EXPECT_TRUE(ShowMciErrorTextWithPrefix("Intro.wav", 275));
    EXPECT_EQ(recorder.Last().text, "Intro.wav: The media file cannot be found.");
    // The mask keeps the button bits only, so an icon in the style does not matter.
    EXPECT_EQ(recorder.Last().style & MB_TYPEMASK, MB_OK);
}

TEST(ScreenSaver, RestoreWithoutAnActiveSuspensionChangesNothing)
{
    std::vector<std::vector<std::string>> calls;
    // Captured by reference, so later assignments change what the runner answers to the next
    // command.
    std::string status = "disabled\n";
    CommandRunner previous = SetScreenSaverCommandRunner([&](const std::vector<std::string>& args) {
        calls.push_back(args);
        return std::optional<std::string>(status);
    });
    SetScreenSaverWindowId(0x2a);
    // Nothing is suspended yet, so a restore runs no command at all.
    SuspendScreenSaver(TRUE);
    EXPECT_TRUE(calls.empty());
    SuspendScreenSaver(FALSE);
    ASSERT_EQ(calls.size(), 1u); // asked for the status only
    status = "enabled\n";
    SuspendScreenSaver(FALSE);
    // One call from before, plus a status query and the suspend command.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], (std::vector<std::string>{"xdg-screensaver", "suspend", "0x2a"}));
    EXPECT_TRUE(IsScreenSaverSuspended());
    SuspendScreenSaver(TRUE);
    // Resuming asks for no status; it relies on the suspension remembered from the call before.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3], (std::vector<std::string>{"xdg-screensaver", "resume", "0x2a"}));
    EXPECT_FALSE(IsScreenSaverSuspended());
    // A later run that finds the screen saver off leaves it off when it ends.
    status = "disabled\n";
    SuspendScreenSaver(FALSE);
    SuspendScreenSaver(TRUE);
    // Only the status query was added to the four calls: the restore had nothing to undo.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[4], (std::vector<std::string>{"xdg-screensaver", "status"}));
    EXPECT_FALSE(IsScreenSaverSuspended());
    SetScreenSaverWindowId(0);
    // The runner refers to local variables of this test, so it must be replaced before they go out
    // of scope.
    SetScreenSaverCommandRunner(previous);
}
