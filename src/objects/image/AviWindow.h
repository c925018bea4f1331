// CAviWindow: the movie player of the image window (".AVI", ".MPG", ".MOV"). It is not a window
// of its own: it plays through the program's one media engine (platform/MediaEngine.h) with
// frames as its unit, and the host window paints the newest frame on its own canvas, under its
// markers and through its transition. The host window gets the engine's notices and hands them
// back here (OnNotice).
//
// Placement, as decided when the movie is opened: with the stretch flag the movie fills the host
// window; without it a movie larger than the frame (the host's rectangle unless a frame rectangle
// is set) stands at its own size from the top-left corner and is cut at the window's edges, and a
// smaller one is centred in the frame.
#pragma once

#include <string>

#include "platform/MediaEngine.h"
#include "platform/WinTypes.h"

class CPmtFile;
namespace platform {
class Canvas;
class Window;
}

// The message the engine posts to the host window for this player; the host passes it to
// OnNotice.
constexpr UINT kAviNoticeMessage = WM_APP + 0x3A20;

class CAviWindow {
public:
    explicit CAviWindow(CPmtFile* container);
    CAviWindow();
    ~CAviWindow();
    CAviWindow(const CAviWindow&) = delete;
    CAviWindow& operator=(const CAviWindow&) = delete;

    // Opens and shows the movie in the host window; a movie already open is closed first. On
    // failure the engine's text is shown captioned "AVI Window: Error Opening Device!".
    BOOL Open(platform::Window* host, const std::string& path);
    void Close();
    // Close, then everything back to rest with the stretch flag set.
    void Reset();

    BOOL Play(BOOL loop, int paletteMode);
    void Realize();
    BOOL Pause();
    BOOL SeekToStart(int paletteMode);
    BOOL SeekToEnd();
    BOOL StepForward();
    BOOL StepBack();
    BOOL NoOp() { return FALSE; }

    // The frame rectangle that centring uses (left -1: the host window's); returns the previous.
    RECT SetFrameRect(const RECT& rect);
    // Length and position in frames; 0 without a device.
    long GetLength();
    long GetPosition();
    // The movie's own size.
    BOOL GetSourceSize(SIZE* size);
    BOOL GetSourceRect(RECT* rect);
    std::string GetErrorText() const;
    // The text of an error, alone or after a prefix and ": ", in a message box.
    void ShowError(DWORD code) const;
    void ShowError(const std::string& prefix, DWORD code) const;
    // Asks the host to paint the current frame again.
    void Repaint();
    // Centres the display in the frame by the movie's own size.
    void CentreDisplay();

    // Where the frame goes in the host's client area, as decided at the last open.
    RECT GetDestination() const;
    // Paints the newest frame at its destination; FALSE when there is none yet.
    BOOL DrawFrame(platform::Canvas& canvas, const RECT& client);
    // A notice of the engine reached the host: a new frame asks for a paint.
    void OnNotice(WPARAM wParam, LPARAM lParam);

    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsPlaying() const { return m_bPlaying; }
    const platform::MediaPlayer& GetPlayer() const { return m_player; }

    BOOL m_bOpen = 0;
    BOOL m_bPlaying = 0;
    HWND m_hHost = nullptr;
    BOOL m_bStretch = 0;
    RECT m_rcFrame{-1, -1, -1, -1};
    CPmtFile* m_pContainer = nullptr;
    UINT m_nDeviceId = 0;
    BOOL m_bPositionError = 0;
    DWORD m_dwLastError = 0;
    int m_nPaletteMode = 0;

private:
    // Keeps the code; the device is closed (and with closeOpen the open flag cleared).
    BOOL Fail(DWORD code, bool closeDevice, bool clearOpen);
    void PlaceDisplay(platform::Window* host);

    platform::MediaPlayer m_player;
    BOOL m_bFillHost = 0;
    RECT m_rcDestination{};
};

// The text of a media error number; "There is no error or the error is undefined." for 0 and
// numbers it does not know.
std::string MciErrorText(DWORD code);
