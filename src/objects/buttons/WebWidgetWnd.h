// The web widget (host type 10, chunk "WEBWIDGET"): the author's own HTML and script for the
// HTML form of a page — text above <HTML>, text for <HEAD>, the body's onLoad and onUnload
// handlers and the HTML at the widget's place in the body. In the player it shows only a static
// caption; its code matters when a page is written as HTML. The chunk is the widget's whole
// state: the code parts are never copied into members, only read from the chunk when written.
#pragma once

#include <functional>
#include <string>

#include "course/HostedObject.h"
#include "platform/Window.h"
#include "storage/DataChunk.h"

class CFile;
class CPageView;

enum WebWidgetChunkKey : int {
    WIDGET_KEY_BODY = 207001,
    WIDGET_KEY_HEAD = 207002,
    WIDGET_KEY_NAME = 207003,
    WIDGET_KEY_ONLOAD = 207004,
    WIDGET_KEY_ONUNLOAD = 207005,
    WIDGET_KEY_GENERATE_DIV = 207006,
    WIDGET_KEY_TOP = 207007,
    WIDGET_KEY_DESCRIPTION = 207008,
    WIDGET_KEY_DISABLED = 207009,
};

constexpr UINT kWebWidgetControlId = 7001;

// Runs the "Web Widget Editor" sheet over a chunk (the dialog layer installs it). Returns IDOK
// or IDCANCEL; deleteRequested is set to 1 when the Settings page's Delete ended the sheet.
using WebWidgetSheetRunner = std::function<int(CDataChunk& chunk, platform::Window* parent, int& deleteRequested)>;
WebWidgetSheetRunner SetWebWidgetSheetRunner(WebWidgetSheetRunner runner);

class CWebWidgetWnd : public platform::Window, public CHostedObject {
public:
    explicit CWebWidgetWnd(platform::Window* host = nullptr);
    ~CWebWidgetWnd() override;

    // The static window "Web Widget Control" over the host's whole client area.
    BOOL Create(CPageObjectWindow& host, const RECT& creationRect) override;
    using platform::Window::Create;
    BOOL HasWindow() const override { return IsWindow() ? TRUE : FALSE; }
    CDataChunk* GetDataChunk() override { return &m_dcData; }
    // 1: disabled flag, name and description into the chunk; otherwise back from it, each only
    // when present.
    void UpdateDataChunk(int direction) override;
    void MoveObject(const RECT& rect) override { MoveWindow(rect, TRUE); }
    void ShowChildren(int showCommand) override { ShowWindow(showCommand); }
    // The host's tool tip is the widget's name.
    std::string GetDescription() const override { return m_strName; }

    // The exported page's parts, one line each.
    void WriteTopCode(CFile* file);
    void WriteHeadCode(CFile* file);
    void WriteOnLoadCode(CFile* file);
    void WriteOnUnloadCode(CFile* file);
    // The body code at the widget's place, wrapped in a positioned LAYER and DIV when the chunk
    // asks for them.
    void WriteBodyHtml(CFile* file, const std::string& id, int x, int y, int width, int height, int z);
    void WriteHtmlTop(CFile& file) override { WriteTopCode(&file); }
    void WriteHtmlHead(CFile& file) override { WriteHeadCode(&file); }
    void WriteHtmlOnLoad(CFile& file) override { WriteOnLoadCode(&file); }
    void WriteHtmlOnUnload(CFile& file) override { WriteOnUnloadCode(&file); }
    void WriteBodyHtml(CFile& file, const std::string& id, int x, int y, int width, int height, int z) override
    {
        WriteBodyHtml(&file, id, x, y, width, height, z);
    }
    // A widget has no support files of its own.
    void ExportFiles(const std::string& folder) override {}

    // The "Web Widget Editor" sheet on a copy of the chunk: OK stores the copy, Cancel leaves
    // the chunk as it was. Returns the sheet's result.
    int Edit();

    CDataChunk m_dcData;
    int m_bDeleteRequested = 0;
    int m_bDisabled = 0;
    std::string m_strName;
    std::string m_strDescription;
    platform::Window* m_pHost = nullptr;
    CPageView* m_pView = nullptr;

protected:
    void OnPaint(platform::Canvas& canvas) override;
    void OnContextMenu(platform::Window* window, POINT screenPoint) override { UpdateDataChunk(1); }

private:
    // FALSE when the widget must stay silent in exported pages.
    bool MayWrite() const;
    void WriteText(CFile* file, int key, bool skipEmpty);
};

// The caption of the widget's window.
std::string WebWidgetCaption();
