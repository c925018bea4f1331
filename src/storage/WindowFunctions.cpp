/*
 * Gathers free helpers around windows and the desktop: one action run over child windows or a
 * control group, display facts, stored custom colours, sounds, text lines, the screen saver and
 * the rules for hot keys. Most stand alone and work through the platform layer, with problems
 * shown in message boxes. Two things last between calls: the custom colours in the registry store,
 * and the screen saver variables, which share one mutex. There a suspending call records the state
 * that a later restoring call undoes.
 */
#include "storage/WindowFunctions.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/Display.h"
#include "platform/RegistryStore.h"
#include "platform/Sound.h"
#include "storage/MessageBox.h"
#include "storage/WaveResources.h"

extern char** environ;

using platform::Window;

// ---------------------------------------------------------------- child windows and groups

namespace {

// The next sibling is looked up before the action runs and kept as a handle, and the current child
// is not touched afterwards, so an action may destroy the child it is given. A null parent means
// no calls.
template <typename Action>
void ForEachChild(Window* parent, Action action)
{
    if (!parent)
        return;
    for (Window* child = parent->GetWindow(GW_CHILD); child;) {
        HWND next = child->GetWindow(GW_HWNDNEXT) ? child->GetWindow(GW_HWNDNEXT)->GetSafeHwnd() : nullptr;
        action(child);
        child = Window::FromHandle(next);
    }
}

// The first window is handled whatever its style; the walk then stops before the next sibling with
// WS_GROUP, which begins another group. The next sibling is read after the action here, so the
// action must leave its window alive and in its place.
template <typename Action>
void ForEachInGroup(Window* first, Action action)
{
    if (!first)
        return;
    action(first);
    for (Window* w = first->GetWindow(GW_HWNDNEXT); w && !(w->GetStyle() & WS_GROUP); w = w->GetWindow(GW_HWNDNEXT))
        action(w);
}

} // namespace

void EnableChildWindows(Window* parent, BOOL enable)
{
    ForEachChild(parent, [&](Window* w) { w->EnableWindow(enable); });
}

void InvalidateChildWindows(Window* parent, BOOL erase)
{
    ForEachChild(parent, [&](Window* w) { w->Invalidate(erase); });
}

void ShowChildWindows(Window* parent, int show)
{
    // Only the value 1 shows the children; any other value, even another show command, hides them.
    ForEachChild(parent, [&](Window* w) { w->ShowWindow(show == 1 ? SW_SHOW : SW_HIDE); });
}

void SendMessageToChildren(Window* parent, WORD message, WPARAM wParam, LPARAM lParam)
{
    ForEachChild(parent, [&](Window* w) { w->SendMessage(message, wParam, lParam); });
}

void EnableWindowGroup(Window* first, BOOL enable)
{
    ForEachInGroup(first, [&](Window* w) { w->EnableWindow(enable); });
}

void ShowWindowGroup(Window* first, int show)
{
    // The command is passed on as it is, so here the full range of ShowWindow values works.
    ForEachInGroup(first, [&](Window* w) { w->ShowWindow(show); });
}

// ---------------------------------------------------------------- display and colours

BOOL GetScreenSize(short* width, short* height)
{
    auto display = platform::GetDisplayMetrics();
    if (!display)
        return FALSE;
    if (width)
        *width = static_cast<short>(display->width);
    if (height)
        *height = static_cast<short>(display->height);
    return TRUE;
}

BYTE GetColorDepth()
{
    auto display = platform::GetDisplayMetrics();
    if (!display || display->bitsPerPixel <= 0)
        return 0;
    // A 16-bit display may use only 5 bits for each colour. Then every channel has 32 levels and
    // the depth is reported as 15; with 6 bits for green there would be 64 green levels and the
    // answer stays 16.
    if (display->bitsPerPixel == 16) {
        short r = 0, g = 0, b = 0;
        if (CountColorLevels(&r, &g, &b) && r == 32 && g == 32 && b == 32)
            return 15;
    }
    return static_cast<BYTE>(display->bitsPerPixel);
}

// Writes 256 greys from white to black into one pixel and reads each back; a channel gains a level
// whenever its stored value drops. Counts start at 1 for the first grey, so 8 bits give 1 + 255 =
// 256 and 5 bits give 1 + 31 = 32.
BOOL CountColorLevels(short* red, short* green, short* blue)
{
    platform::Canvas pixel(1, 1);
    short counts[3] = {1, 1, 1};
    COLORREF previous = platform::CLR_INVALID;
    for (int level = 255; level >= 0; --level) {
        pixel.SetPixel(0, 0, RGB(level, level, level));
        COLORREF stored = pixel.GetPixel(0, 0);
        // One unreadable pixel voids the whole count: the callers get zeros and the result is
        // FALSE.
        if (stored == platform::CLR_INVALID) {
            counts[0] = counts[1] = counts[2] = 0;
            break;
        }
        if (previous != platform::CLR_INVALID) {
            counts[0] += GetRValue(stored) < GetRValue(previous);
            counts[1] += GetGValue(stored) < GetGValue(previous);
            counts[2] += GetBValue(stored) < GetBValue(previous);
        }
        previous = stored;
    }
    if (red)
        *red = counts[0];
    if (green)
        *green = counts[1];
    if (blue)
        *blue = counts[2];
    return counts[0] != 0;
}

namespace {
std::string CustomColorName(unsigned i) { return "CustomColor" + std::to_string(i); }
} // namespace

std::array<COLORREF, 16> LoadCustomColors()
{
    std::array<COLORREF, 16> colors;
    auto& store = platform::RegistryStore::Instance();
    std::string key = platform::RegistryStore::ProfileKey("Settings");
    for (unsigned i = 0; i < colors.size(); ++i) {
        auto value = store.GetValue(key, CustomColorName(i));
        // Each slot falls back to white by itself when its value is absent or not a DWORD.
        colors[i] = value && value->type == platform::RegType::Dword ? value->AsDword() : RGB(255, 255, 255);
    }
    return colors;
}

void SaveCustomColors(const std::array<COLORREF, 16>& colors)
{
    auto& store = platform::RegistryStore::Instance();
    // Stays in scope for the whole loop, so all sixteen writes fall within it.
    platform::DeferredSave batch(store);
    std::string key = platform::RegistryStore::ProfileKey("Settings");
    for (unsigned i = 0; i < colors.size(); ++i)
        store.SetValue(key, CustomColorName(i), platform::RegValue::FromDword(colors[i]));
}

COLORREF ChooseColorWithCustomUsing(COLORREF initial, BOOL allowCustom, const ColorDialogFunction& dialog)
{
    std::array<COLORREF, 16> custom = LoadCustomColors();
    std::optional<COLORREF> chosen = dialog ? dialog(initial, allowCustom, custom) : std::nullopt;
    // Without a choice, or without a dialog function, the initial colour comes back and the stored
    // custom colours stay as they were.
    if (!chosen)
        return initial;
    SaveCustomColors(custom);
    return *chosen;
}

// ---------------------------------------------------------------- sounds

namespace {
std::vector<uint8_t> WaveBytes(const platform::ResourceData& data)
{
    return std::vector<uint8_t>(data.bytes, data.bytes + data.size);
}
} // namespace

BOOL HasWaveOutDevice() { return platform::SoundOutput::Instance().HasDevice() ? TRUE : FALSE; }

BOOL PlayWaveResource(const char* name, int)
{
    // Tested before the lookup, so a machine without sound output gets no message about a missing
    // resource.
    if (!HasWaveOutDevice())
        return FALSE;
    // A null name becomes an empty one, because both the lookup and the message need a real
    // string.
    const char* shown = name ? name : "";
    platform::ResourceData wave = FindWaveResource(shown);
    if (!wave.bytes) {
        MLMessageBoxHelpF(148007, MB_ICONSTOP, 0, "Cannot Find Resource: %s", shown);
        return FALSE;
    }
    return platform::SoundOutput::Instance().PlayWave(WaveBytes(wave), SND_SYNC | SND_MEMORY | SND_NODEFAULT);
}

BOOL PlayClickSound() { return PlayWaveResource("CLICK", 0); }

// Unlike PlayWaveResource, a missing sound only gives FALSE here and no message appears.
BOOL PlayBeepSound()
{
    if (!HasWaveOutDevice())
        return FALSE;
    platform::ResourceData wave = FindWaveResource("BEEP");
    return wave.bytes ? platform::SoundOutput::Instance().PlayWave(WaveBytes(wave), SND_SYNC | SND_MEMORY) : FALSE;
}

// The system's message beeps are one sound here, played without waiting for it.
void PlayMessageBeep(UINT)
{
    if (!HasWaveOutDevice())
        return;
    platform::ResourceData wave = FindWaveResource("BEEP");
    if (wave.bytes)
        platform::SoundOutput::Instance().PlayWave(WaveBytes(wave), SND_ASYNC | SND_MEMORY | SND_NODEFAULT);
}

std::string GetMciErrorText(DWORD error)
{
    // Error numbers of the media-control layer (its base is 256).
    struct Text {
        DWORD error;
        const char* text;
    };
    static const Text texts[] = {
        {257, "The device number is not valid."},
        {259, "The media command is not recognised."},
        {263, "The media device is not installed or its name is not valid."},
        {266, "The media device cannot carry out this command."},
        {274, "The media file has a format that cannot be played."},
        {275, "The media file cannot be found."},
        {277, "The media device is not ready."},
    };
    std::string text;
    for (const Text& t : texts)
        if (t.error == error)
            text = t.text;
    // Numbers not in the table still give a readable text: 300 becomes "Media error 300."
    if (text.empty())
        text = FormatText("Media error %u.", static_cast<unsigned>(error));
    if (text.size() > 128)
        text.resize(128);
    return text;
}

BOOL ShowMciErrorText(DWORD error)
{
    // 0 means no error, so nothing is shown; TRUE tells the caller that a message was.
    if (error == 0)
        return FALSE;
    MLMessageBox(0, GetMciErrorText(error), MB_OK);
    return TRUE;
}

BOOL ShowMciErrorTextWithPrefix(const char* prefix, DWORD error)
{
    if (error == 0)
        return FALSE;
    MLMessageBox(0, std::string(prefix ? prefix : "") + ": " + GetMciErrorText(error), MB_OK);
    return TRUE;
}

void ToggleSpeaker() {}

// ---------------------------------------------------------------- text output

void DrawTextLine(platform::Canvas* canvas, int* x, int* y, int lineHeight, const std::string& text)
{
    if (!canvas || !x || !y)
        return;
    // The position moves down after drawing, so repeated calls stack their lines; x is only read.
    canvas->TextOut(*x, *y, text);
    *y += lineHeight;
}

void PrintTextLine(platform::Canvas* canvas, TocPrintLayout* layout, int x, const std::string& text)
{
    if (!canvas || !layout)
        return;
    const LOGFONT* font = canvas->GetFont();
    if (!font)
        return;
    // A negative height is a character height; either way the lines must go down the page.
    int h = std::abs(font->lfHeight);
    // The top margin is kept free at the bottom as well. With a page height of 1000, a margin of
    // 50 and a line height of 20, a line at 930 ends at 950 and still fits, while one at 931
    // starts a new page at 50.
    if (layout->m_nY + h > layout->m_nPageHeight - layout->m_nTopMargin) {
        canvas->EndPage();
        canvas->StartPage();
        layout->m_nY = layout->m_nTopMargin;
    }
    canvas->TextOut(x, layout->m_nY, text);
    layout->m_nY += h;
}

// ---------------------------------------------------------------- screen saver

namespace {

// Runs a program found through PATH, waits for it and returns what it wrote to standard output;
// its error output is thrown away. The result is empty only when the pipe or the start failed: the
// exit status is not passed on.
std::optional<std::string> RunCommand(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return std::nullopt;
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The pointers reach into the caller's strings, which outlive the spawn call, and the list
    // must end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[256];
    ssize_t n;
    // End of file comes only once every write end is closed, which is why the parent closed its
    // own copy above. The size is tested before each append, so the text can pass 4096 by up to
    // 255 bytes.
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0 && output.size() < 4096)
        output.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    // Collects the finished child, which would otherwise remain as a zombie process.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return output;
}

// Guards the runner, the window id and the active flag below.
std::mutex g_screenSaverMutex;
CommandRunner g_screenSaverRunner = RunCommand;
unsigned long g_screenSaverWindow = 0;
// Set when a suspension found the screen saver active, until it is restored: a later run that
// finds it off must not turn it back on.
BOOL g_bScreenSaverActive = FALSE;

} // namespace

CommandRunner SetScreenSaverCommandRunner(CommandRunner runner)
{
    std::lock_guard lock(g_screenSaverMutex);
    CommandRunner previous = g_screenSaverRunner;
    // An empty runner puts RunCommand back, so the stored one can always be called.
    g_screenSaverRunner = runner ? std::move(runner) : CommandRunner(RunCommand);
    return previous;
}

void SetScreenSaverWindowId(unsigned long windowId)
{
    std::lock_guard lock(g_screenSaverMutex);
    g_screenSaverWindow = windowId;
}

BOOL IsScreenSaverSuspended()
{
    std::lock_guard lock(g_screenSaverMutex);
    return g_bScreenSaverActive;
}

// xdg-screensaver ties a suspension to a window; without the main window's id the state is
// still recorded, but nothing can be switched.
void SuspendScreenSaver(BOOL restore)
{
    // Held while the commands run, so other callers wait for them, and a runner must not call
    // these functions itself: the mutex is not recursive.
    std::lock_guard lock(g_screenSaverMutex);
    char window[32];
    std::snprintf(window, sizeof window, "0x%lx", g_screenSaverWindow);
    if (!restore) {
        auto status = g_screenSaverRunner({"xdg-screensaver", "status"});
        // Compares only the start, so a line end after the word does no harm. If the command could
        // not start or reports another state, nothing is recorded and a later restore does
        // nothing.
        if (status && status->rfind("enabled", 0) == 0) {
            g_bScreenSaverActive = TRUE;
            if (g_screenSaverWindow)
                g_screenSaverRunner({"xdg-screensaver", "suspend", window});
        }
    } else if (g_bScreenSaverActive) {
        if (g_screenSaverWindow)
            g_screenSaverRunner({"xdg-screensaver", "resume", window});
        // Cleared with or without a window id, so a second restore has no effect.
        g_bScreenSaverActive = FALSE;
    }
}

// ---------------------------------------------------------------- keys

BOOL IsHotKeyChar(WORD key, WORD modifiers)
{
    const bool shift = modifiers & 1, ctrl = modifiers & 2, alt = modifiers & 4;
    const bool letter = key >= 'A' && key <= 'Z';
    auto oneOf = [key](const char* keys) {
        for (const char* k = keys; *k; ++k)
            if (key == static_cast<unsigned char>(*k))
                return true;
        return false;
    };
    if (alt)
        return FALSE;
    // Must come before the test for Ctrl alone, which has a narrower list: Ctrl+Shift+A is
    // accepted, Ctrl+A is not.
    if (ctrl && shift)
        return letter || key == '6' || key == '-';
    if (ctrl)
        return oneOf("GJKMQTUXYZ[]\\\r");
    // Reached with Shift or with no modifier. Letters count only as capitals, so 'A' passes and
    // 'a' does not.
    return letter || (key >= '0' && key <= '9') || oneOf("`-=[]\\;'\r,./");
}

void ShowNotImplemented() { MLMessageBox(148001, "Not Implemented", MB_ICONSTOP); }

void IgnoreText(const std::string&) {}
