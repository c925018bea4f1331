// Small window, sound, colour and printing functions that many dialogs and page objects share.
// These work on page windows (platform::Window) and canvases and need no display; the ones over
// wx controls and the display are in ui/WindowFunctionsWx.h.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/Canvas.h"
#include "platform/Window.h"
#include "platform/WinTypes.h"

// Child windows and groups; each does nothing for a null window.
void EnableChildWindows(platform::Window* parent, BOOL enable);
void InvalidateChildWindows(platform::Window* parent, BOOL erase);
void ShowChildWindows(platform::Window* parent, int show); // 1 shows, anything else hides
void SendMessageToChildren(platform::Window* parent, WORD message, WPARAM wParam, LPARAM lParam);
// The window and its following siblings up to (not including) the next one with WS_GROUP.
void EnableWindowGroup(platform::Window* first, BOOL enable);
void ShowWindowGroup(platform::Window* first, int show);

// The display's resolution and colour depth (as the wx layer reports them; FALSE and 0 without
// a display). A 16-bit display that keeps 32 levels per channel reports 15.
BOOL GetScreenSize(short* width, short* height);
BYTE GetColorDepth();

// Display colour levels: in a one-pixel bitmap of the display's kind, how many of the grey levels
// 255 .. 0 each channel keeps apart. FALSE (and 0s) when no pixel can be set.
BOOL CountColorLevels(short* red, short* green, short* blue);

// The 16 custom colours of the colour chooser, under Settings/CustomColor0..15 (white unset).
std::array<COLORREF, 16> LoadCustomColors();
void SaveCustomColors(const std::array<COLORREF, 16>& colors);
// The colour chooser's logic around its dialog: the dialog gets the initial colour, whether the
// custom part may open and the custom colours (which it may change); it returns the chosen
// colour, or nothing when cancelled. On OK all 16 custom colours are written back.
using ColorDialogFunction =
    std::function<std::optional<COLORREF>(COLORREF initial, BOOL allowCustom, std::array<COLORREF, 16>& custom)>;
COLORREF ChooseColorWithCustomUsing(COLORREF initial, BOOL allowCustom, const ColorDialogFunction& dialog);

// Sounds. The program's wave resources are "BEEP" and "CLICK".
BOOL HasWaveOutDevice();
BOOL PlayWaveResource(const char* name, int flags = 0); // plays to its end
BOOL PlayClickSound();
BOOL PlayBeepSound();
void PlayMessageBeep(UINT type);
BOOL ShowMciErrorText(DWORD error);
BOOL ShowMciErrorTextWithPrefix(const char* prefix, DWORD error);
// The media-control error text of an error number (at most 128 characters).
std::string GetMciErrorText(DWORD error);
// Does nothing: the speaker port cannot be reached from here.
void ToggleSpeaker();

// Text output.
void DrawTextLine(platform::Canvas* canvas, int* x, int* y, int lineHeight, const std::string& text);

// The layout record of table-of-contents printing (filled by that printing); device units.
struct TocPrintLayout {
    int32_t m_nChapterIndent = 0;
    int32_t m_nPageIndent = 0;
    int32_t m_nThirdIndent = 0;
    int32_t m_nY = 0;          // the current line's top
    int32_t m_nTopMargin = 0;  // also the bottom margin
    int32_t m_nLeftMargin = 0;
    int32_t m_nPageHeight = 0;
    int32_t m_nPageWidth = 0;
    int32_t m_nAspect = 0;
};
// Prints the text at (x, current y) with the selected font and moves down by its height,
// starting a new page first when the line would reach into the bottom margin.
void PrintTextLine(platform::Canvas* canvas, TocPrintLayout* layout, int x, const std::string& text);

// Keeps the screen saver from starting while printing (FALSE before, TRUE after).
void SuspendScreenSaver(BOOL restore);
// Runs a command line (program and arguments, no shell) and returns its output, or nothing when
// it cannot run; replaceable for tests.
using CommandRunner = std::function<std::optional<std::string>(const std::vector<std::string>& arguments)>;
CommandRunner SetScreenSaverCommandRunner(CommandRunner runner);
// The window that a suspension is tied to (its X window id); set by the main frame.
void SetScreenSaverWindowId(unsigned long windowId);
BOOL IsScreenSaverSuspended();

// Whether a key may be a hot key of a function button with these modifiers (bit 0 Shift,
// bit 1 Ctrl, bit 2 Alt), since the exported pages can map only these.
BOOL IsHotKeyChar(WORD key, WORD modifiers);

void ShowNotImplemented();
void IgnoreText(const std::string& text);
