// The streaming media page object (host type 9, chunk "WEBMEDIA"): a media file on a streaming
// server, or a local one, that only the exported page plays. On the course page it is a grey
// placeholder that says so. Its settings dialog and its export writers are reached by no command.
#pragma once

#include <string>

#include "course/HostedObject.h"
#include "platform/Window.h"
#include "storage/DataChunk.h"

class CFile;

enum StreamingChunkKey : int {
    STREAMING_KEY_MEDIA_PATH = 25,
    STREAMING_KEY_USE_ALT_PATH = 206001,
    STREAMING_KEY_ALT_PATH = 206003,
    STREAMING_KEY_CONTROLS = 206004,
    STREAMING_KEY_AUTOSTART = 206005,
};

// What the "Server Based Media Properties" dialog edits; the dialog itself is installed by the
// dialog layer. Returns IDOK, IDCANCEL, or IDCANCEL with deleted set.
struct ServerMediaSettings {
    std::string altMediaPath;
    int controls = 1;
    int autoStart = 1;
    int deleted = 0;
};
using ServerMediaDialog = int (*)(ServerMediaSettings& settings, platform::Window* parent);
ServerMediaDialog SetServerMediaDialog(ServerMediaDialog dialog);

class CStreamingMediaWindow : public platform::Window, public CHostedObject {
public:
    explicit CStreamingMediaWindow(platform::Window* host = nullptr);
    ~CStreamingMediaWindow() override;

    // CHostedObject.
    BOOL Create(CPageObjectWindow& host, const RECT& creationRect) override;
    using platform::Window::Create;
    BOOL HasWindow() const override { return IsWindow() ? TRUE : FALSE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int direction) override;
    void MoveObject(const RECT& rect) override { MoveWindow(rect, TRUE); }
    void ShowChildren(int showCommand) override { ShowWindow(showCommand); }

    void Configure();
    void WriteHtml(CFile* file, const std::string& name, int x, int y, int width, int height);
    void WriteAsxFile(const std::string& folder);
    // The text of the play list WriteAsxFile writes.
    std::string AsxPlayList() const;
    void WritePluginScript(CFile* file);
    // The exported page's media source: the server address, or the play list beside the page.
    std::string GetHtmlSource() const;
    // The play list's file name and the media it refers to.
    std::string GetAsxName() const;
    std::string GetAsxReference() const;

    CDataChunk m_chunk;
    BOOL m_bDeleted = 0;
    platform::Window* m_pHost = nullptr;
    BOOL m_bUseAltPath = 1;
    std::string m_strMediaPath;
    std::string m_strAltMediaPath;
    int m_nControls = 1;
    BOOL m_bAutoStart = 1;

protected:
    void OnPaint(platform::Canvas& canvas) override;
    void OnContextMenu(platform::Window* window, POINT screenPoint) override { UpdateDataChunk(1); }
};

// Two 16-bit identifiers, both 0xFFFF when unset (reached by no caller).
struct CMediaIdPair {
    uint16_t first = 0xFFFF;
    uint16_t second = 0xFFFF;
    bool IsValid() const { return first != 0xFFFF && second != 0xFFFF; }
    std::string ToString() const;
};
