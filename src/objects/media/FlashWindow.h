// The Flash page object (host type 13, chunk "FLASH"). No Flash player exists here: the object
// keeps its settings, paints a grey notice, and writes the movie's tags into exported pages.
// Its configuration dialog and its web-page writer are reached by no command.
#pragma once

#include <string>

#include "course/HostedObject.h"
#include "platform/Window.h"
#include "storage/DataChunk.h"

class CFile;
class CPmtFile;

enum FlashChunkKey : int {
    FLASH_KEY_USE_ALT_PATH = 300001,
    FLASH_KEY_SWF_PATH = 300002,
    FLASH_KEY_ALT_SWF_PATH = 300003,
    FLASH_KEY_BKG_COLOR = 300004,
};

// What the "Flash Media Configuration" dialog edits; the dialog is installed by the dialog
// layer. Returns IDOK or IDCANCEL (with deleted set when its Delete was confirmed).
struct FlashMediaSettings {
    std::string swfPath;
    std::string altSwfPath;
    int useAltPath = 0;
    COLORREF bkgColor = 0xFFFFFF;
    int deleted = 0;
};
using FlashMediaDialog = int (*)(FlashMediaSettings& settings, platform::Window* parent);
FlashMediaDialog SetFlashMediaDialog(FlashMediaDialog dialog);
// Copies a movie into the course file (the copy progress dialog in the program); TRUE on success.
using FlashMovieCopier = BOOL (*)(CPmtFile* container, const std::string& path);
FlashMovieCopier SetFlashMovieCopier(FlashMovieCopier copier);

class CFlashWindow : public platform::Window, public CHostedObject {
public:
    explicit CFlashWindow(platform::Window* host = nullptr);
    ~CFlashWindow() override;

    BOOL Create(CPageObjectWindow& host, const RECT& creationRect) override;
    using platform::Window::Create;
    BOOL HasWindow() const override { return IsWindow() ? TRUE : FALSE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int direction) override;
    void MoveObject(const RECT& rect) override { MoveWindow(rect, TRUE); }
    void ShowChildren(int showCommand) override { ShowWindow(showCommand); }

    void Configure();
    void WriteHtml(CFile* file, const std::string& name, int left, int top, int width, int height);
    // The movie name the exported page refers to.
    std::string GetHtmlMovieName() const;
    // Two routines that nothing calls and that do nothing.
    void SetMovieName(const std::string&) {}
    void SetMovieOption(const std::string&, int) {}

    CDataChunk m_chunk;
    CPmtFile* m_pContainer = nullptr;
    int m_bDeleted = 0;
    int useAltPath = 0;
    std::string swfPath;
    std::string altSwfPath;
    COLORREF bkgColor = 0xFFFFFF;

protected:
    void OnPaint(platform::Canvas& canvas) override;
    void OnContextMenu(platform::Window* window, POINT screenPoint) override { UpdateDataChunk(1); }
};

// The OBJECT element of the Flash control with an EMBED element inside, one line each.
void WriteHtmlFlashObject(CFile* file, const std::string& movie, int width, int height, COLORREF background,
                          BOOL menu);
