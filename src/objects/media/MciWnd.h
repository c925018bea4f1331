// CMCIWnd: the media window. It opens one media file at a time through the media layer, plays,
// pauses, stops, rewinds, seeks, steps and repeats it, draws its video frames and its own play
// bar, forwards mouse presses to its parent, and tells a notify window once per playback when
// playback has stopped (timer 1, every 250 ms, and at once when the media layer reports the end).
//
// It is the base of the video and audio page objects; the action executor plays videos and
// sounds through it (as its ActionMediaWindow).
#pragma once

#include <memory>
#include <string>

#include "course/ActionPlayers.h"
#include "platform/MediaEngine.h"

// Styles of the media window.
constexpr DWORD MCIWNDF_NOAUTOSIZEWINDOW = 0x0001;
constexpr DWORD MCIWNDF_NOPLAYBAR = 0x0002;
constexpr DWORD MCIWNDF_NOAUTOSIZEMOVIE = 0x0004;
constexpr DWORD MCIWNDF_NOMENU = 0x0008;
constexpr DWORD MCIWNDF_SHOWNAME = 0x0010;
constexpr DWORD MCIWNDF_SHOWPOS = 0x0020;
constexpr DWORD MCIWNDF_SHOWMODE = 0x0040;
constexpr DWORD MCIWNDF_NOTIFYALL = 0x1F00;
constexpr DWORD MCIWNDF_RECORD = 0x2000;
constexpr DWORD MCIWNDF_NOERRORDLG = 0x4000;
constexpr DWORD MCIWNDF_NOOPEN = 0x8000;
// The media-window styles live in the low word of the window style.
constexpr DWORD kMciWindowStyleMask = 0xFFFF;

// Message ids of the media window.
constexpr UINT kMciOpenFailedMessage = 37002;
constexpr UINT kMciHomeFailedMessage = 37001;

// Height of the play bar the window draws at its bottom.
constexpr int kPlaybarHeight = 26;

class CMCIWnd : public ActionMediaWindow {
public:
    CMCIWnd();
    ~CMCIWnd() override;

    // Makes the window (the style's low word holds the media-window styles) and arms timer 1.
    // TRUE when the media window could be made.
    virtual BOOL Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id);
    using platform::Window::Create;

    // Opens a file without waiting for it: 0 when the open began, or the error (after message
    // 37002) of a file that cannot be opened at all. The media is made ready on a worker; the
    // window then takes the media's size (unless its owner placed it meanwhile), rewinds, and
    // plays when Play was asked for in the meantime. A media that fails there gives message
    // 37002 then.
    LONG Home(const std::string& file);
    // Whether the media of the last Home is open and ready.
    BOOL IsMediaReady();
    // The executor's and the media library's way to open a file.
    LONG SetFile(const std::string& name) override { return Home(name); }

    int GetTimeFormat();
    LONG SetTimeFormat(BOOL frames);
    LONG GetLengthInFrames();
    RECT GetSourceRect();
    SIZE GetSourceSize() override;
    LONG GetPosition();
    BOOL IsAtStart();
    BOOL IsAtEnd();
    LONG GetMode() override;
    BOOL IsPlaying() override;
    LONG Play() override;
    LONG PlayReverse();
    LONG Record();
    LONG Stop() override;
    LONG Pause();
    LONG Resume();
    LONG Rewind();
    LONG SeekToEnd();
    LONG Seek(LONG position);
    LONG Step(LONG count);
    LONG Realize();
    LONG GetZoom();
    void SetZoom(int percent);
    void SetRepeat(BOOL repeat);
    BOOL GetRepeat();
    DWORD GetStyles();
    LONG ChangeStyles(DWORD mask, DWORD value);
    void ShowPlaybar(BOOL show);
    std::string GetFileName();
    LONG CloseMedia();
    // Lets the user choose a video and opens it; 1 when one was chosen.
    int OpenWithDialog();
    HWND DetachMciWindow();
    LONG Close() override;

    BOOL HasMciWindow() const { return m_hwndMCI != nullptr; }
    platform::MediaPlayer& GetPlayer() { return m_player; }

    BOOL m_bRealizeBackground = 1;
    BOOL m_bRepeat = 0;
    BOOL m_bStopNotified = 0;
    HWND m_hwndMCI = nullptr;
    platform::Window* m_pParent = nullptr;
    platform::Window* m_pNotifyWnd = nullptr;
    unsigned m_nTimerDepth = 0;
    LONG m_nLengthFrames = 0;
    BOOL m_bCloseMediaFirst = 0;
    // Play was asked for while the media opened.
    BOOL m_bPlayWhenOpen = 0;
    // The window was moved or sized while the media opened.
    BOOL m_bPlacedWhileOpening = 0;

protected:
    // Makes the media part of the window; FALSE when the media layer cannot work here.
    virtual BOOL CreateMciWindow();
    int OnCreate() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Notes a placement made while the media opens; a class that handles it calls this first.
    void OnWindowPosChanging(RECT& next, UINT flags) override;
    void OnPaint(platform::Canvas& canvas) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnRButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;

    // Sends a mouse message on to the parent, in this window's client coordinates.
    void ForwardToParent(UINT message, UINT flags, POINT point);
    // A press on the play bar: its button plays or stops, its track seeks. TRUE when it was
    // on the bar.
    BOOL HandlePlaybarPress(POINT point);
    RECT GetPlaybarRect() const;
    BOOL IsPlaybarShown() const;
    // The stop check of timer 1.
    void CheckStopped();
    // The media of the last Home is open, sized and rewound, and about to play if asked to.
    virtual void OnMediaReady() {}

    // The media-window styles (MCIWNDF_).
    DWORD m_dwMciStyles = 0;

private:
    void SizeToMedia();
    // The worker's open finished: what Home did after the open follows here.
    void OnMediaOpened();

    platform::MediaPlayer m_player;
    std::string m_strFileName;
    int m_nZoom = 100;
};

// TRUE when the last three characters of the name's extension, upper-cased, are one of the
// given three-letter texts.
BOOL ExtensionEndsWith(const std::string& name, std::initializer_list<const char*> endings);
