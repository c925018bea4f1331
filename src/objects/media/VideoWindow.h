// The video and audio page objects: media windows placed on a page and stored in its file as a
// "VIDEO" chunk. The page makes a video for every such chunk; the action executor makes one of
// its own (with the action-player flag) to play a video or a sound the wave player cannot.
#pragma once

#include <string>

#include "course/PageObject.h"
#include "objects/media/MciWnd.h"
#include "storage/DataChunk.h"

class CourseView;
class CPmtFile;

// Chunk variables of the video object and of the audio object.
enum VideoChunkKey : int {
    VIDEO_KEY_X = 0,
    VIDEO_KEY_Y = 1,
    VIDEO_KEY_WIDTH = 2,
    VIDEO_KEY_HEIGHT = 3,
    VIDEO_KEY_FILE = 25,
    VIDEO_KEY_SHOW_PLAYBAR = 11003,
    VIDEO_KEY_AUTOPLAY = 11008,
    VIDEO_KEY_REPEAT = 11010,
    VIDEO_KEY_EXTERNAL = 11011,
    AUDIO_KEY_SHOW_PLAYBAR = 11503,
    AUDIO_KEY_AUTOPLAY = 11508,
    AUDIO_KEY_REPEAT = 11510,
};
constexpr int kVideoChunkId = 11000;

// Context-menu commands of the media objects.
enum MediaMenuCommand : UINT {
    ID_VIDEO_SELECT = 32929,
    ID_VIDEO_DELETE = 32930,
    ID_VIDEO_REPEAT = 32931,
    ID_VIDEO_AUTOPLAY = 32932,
    ID_VIDEO_PLAYBAR = 32933,
    ID_VIDEO_PLAY = 32934,
    ID_VIDEO_STOP = 32935,
    ID_VIDEO_PAUSE = 32936,
};

class CVideoWindow : public CMCIWnd, public CPageObject {
public:
    CVideoWindow();
    ~CVideoWindow() override;

    BOOL Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id) override;
    using CMCIWnd::Create;
    // Stores the name and loads the media; the open result.
    LONG SetFile(const std::string& name) override;
    // Finds the media (through the view's cache for course media) and opens it; 0 or the open
    // error.
    LONG LoadMedia();
    void UpdateDataChunk(int direction) override;

    // CPageObject.
    platform::Window* GetWindow() override { return this; }
    using CMCIWnd::GetWindow;
    BOOL CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent, UINT id) override;
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    std::string GetFileName() const override { return m_strFile; }
    void SetFileName(const std::string& name) override { m_strFile = name; }
    void ReloadContent() override { LoadMedia(); }
    void ShowObject(int showCommand) override { ShowWindow(showCommand); }
    void SetPaletteMode(int mode) override { m_nPaletteMode = mode; }
    void SetMasterObject(BOOL master) override;

    int m_nX = 20;
    int m_nY = 20;
    int m_nWidth = 320;
    int m_nHeight = 250;
    std::string m_strFile;
    BOOL m_bFrameRemoved = 0;
    BOOL m_bDeleted = 0;
    BOOL m_bAutoPlay = 0;
    BOOL m_bShowPlaybar = 1;
    BOOL m_bExternal = 0;
    BOOL m_bMasterObject = 0;
    // Set for the hidden window of an action: it keeps the size the action gives it.
    BOOL m_bActionPlayer = 0;
    int m_nPaletteMode = 0;
    platform::Window* m_pParentWnd = nullptr;
    CourseView* m_pView = nullptr;
    CPmtFile* m_pContainer = nullptr;
    CDataChunk m_chunk;

protected:
    int OnCreate() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnWindowPosChanging(RECT& next, UINT flags) override;
    // An action's window takes the clip's size, centred on its parent, once the clip is known.
    void OnMediaReady() override;

private:
    void RunMenuCommand(UINT command);
    void ResetFrame();
};

class CAudioWindow : public CMCIWnd {
public:
    CAudioWindow();
    ~CAudioWindow() override;

    BOOL Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id) override;
    using CMCIWnd::Create;
    // Opens the name as given, puts the window back in place and plays when auto-play is on.
    LONG SetFile(const std::string& name) override;
    LONG Reload();
    void UpdateDataChunk(int direction);

    int m_nX = 20;
    int m_nY = 20;
    int m_nWidth = 320;
    int m_nHeight = 250;
    std::string m_strFile;
    BOOL m_bDeleted = 0;
    BOOL m_bAutoPlay = 0;
    BOOL m_bShowPlaybar = 1;
    platform::Window* m_pParentWnd = nullptr;
    CDataChunk m_chunk;

protected:
    // The audio window keeps only its two button presses and the frame reset: no stop
    // notification, no position clamp, no other forwarding.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override {}
    void OnRButtonUp(UINT flags, POINT point) override {}
    void OnMouseMove(UINT flags, POINT point) override {}
    void OnTimer(UINT_PTR id) override;

private:
    void RunMenuCommand(UINT command);
};
