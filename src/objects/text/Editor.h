// CEditor: the formatted-text page object (host type 12, chunk "TERTEXT"). A CTer window that
// keeps its settings, document and hyperlink actions in its chunk, shows its text read-only in
// the player, runs a clicked hyperlink's action and gives it its ticks, answers the view's text
// commands by their operation codes, and offers what the page asks of a text box (plain text,
// index bookmarks, files).
//
// It lives in a host window (CPageObjectWindow) as a CHostedObject; the bare editor that the page
// can put straight on the view (Editor::InsertEditor) is CEditorPageObject below.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "course/HostedObject.h"
#include "course/PageObject.h"
#include "objects/text/HyperTextList.h"
#include "objects/text/Ter.h"
#include "storage/DataChunk.h"

class CAction;
class CCmdUI;
class CPageObjectWindow;
class CPageView;
class CPmtFile;

// Chunk keys of the text box.
enum EditorChunkKey : int {
    EDITOR_KEY_TOOL_BAR = 15001,
    EDITOR_KEY_STATUS_RIBBON = 15002,
    EDITOR_KEY_RULER = 15003,
    EDITOR_KEY_BACKGROUND = 15004,
    EDITOR_KEY_TRANSPARENT = 15005,
    EDITOR_KEY_GRIDLINES = 15008,
    EDITOR_KEY_DOCUMENT = 1401,
};

// Messages of the text box.
constexpr UINT kEditorHyperlinkNeedsSelection = 77003;
constexpr UINT kEditorInsertHyperlinkTest = 77002;
constexpr UINT kEditorCannotImport = 77007;
// The multimedia notice a media player posts to its owner window.
constexpr UINT MM_MCINOTIFY = 0x3B9;

class CEditor : public CTer, public CHostedObject {
public:
    static constexpr DWORD kCreateStyle = 0x44002401; // WS_CHILD, WS_CLIPSIBLINGS and the kit's 0x2401
    static constexpr UINT_PTR kLinkTimer = 1;
    static constexpr UINT kLinkTimerMs = 1000;

    explicit CEditor(CPmtFile* container);
    ~CEditor() override;

    // CTer
    using CTer::Create;
    BOOL Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id) override;

    // 1: settings, document (unless withoutDocument) and hyperlinks into the chunk; 0: back.
    void UpdateDataChunk(int direction, int withoutDocument);
    void ReadWriteModeChanged();
    int SaveTerFile(const char* path);
    int LoadTerFile(const std::string& path);
    int SaveToCourseFile(const std::string& name, UINT mode);
    int LoadFromCourseFile(const std::string& name);
    int ReloadFromCourseFile() { return LoadFromCourseFile(m_strLoadedFile); }
    int ImportFile(const std::string& path);
    int InsertFile(const std::string& path, int line, int column, int repaint);
    int InsertTextFile(const std::string& path, int repaint);
    int SetBackgroundColor(COLORREF color);
    void PageHook() {}
    void EditEffects();
    void EditPositionAndSize();
    // A hidden kit window of the default font at the place, kept by the text box (no caller).
    HWND CreateHiddenWindow(POINT position, SIZE size, platform::Window* parent);

    // The view's text commands (operation codes 0 to 77 and 34157).
    int DoEditCommand(int opcode) override;
    void GetCommandState(int opcode, CCmdUI& ui) override;

    // Hyperlinks.
    int OnHyperlinkClick(const TerHyperlinkEvent* record);
    // Turns the selected text into a hyperlink with a new action (the action editor decides).
    int InsertHyperlink() override;
    // Makes the text from start to end a hyperlink of the action: appends the action, styles the
    // text and puts the action's hidden code before it. Returns 1.
    int MakeHyperlink(std::unique_ptr<CAction> action, int start, int end);

    // CHostedObject
    BOOL Create(CPageObjectWindow& host, const RECT& creationRect) override;
    BOOL CreateDeferredWindow(CPageObjectWindow& host, const RECT& rect) override;
    BOOL HasWindow() const override { return IsWindow() ? TRUE : FALSE; }
    CDataChunk* GetDataChunk() override { return &m_dataChunk; }
    void UpdateDataChunk(int direction) override { UpdateDataChunk(direction, 0); }
    void ShowChildren(int showCommand) override { ShowWindow(showCommand == SW_HIDE ? SW_HIDE : SW_SHOW); }
    int CheckSpelling() override { return 0; }
    void InsertIndexBookmarks(const std::string& word, COLORREF textColour, int background) override;
    std::string GetPlainText() const override;
    void RelinkAnswerActions(const std::string& oldId, const std::string& newId) override;

    CPageObjectWindow* m_pHost = nullptr;
    platform::Window* m_pHostWnd = nullptr;
    CHyperTextList m_hyperlinks;
    CAction* m_pLinkAction = nullptr;
    std::string m_strLoadedFile;
    std::string m_strSpare;
    CPageView* m_pView = nullptr;
    CPmtFile* m_pPmtFile = nullptr;
    std::string m_szObjectType = "TERTEXT";
    CDataChunk m_dataChunk;
    int m_x = 10, m_y = 10, m_cx = 320, m_cy = 240;
    int m_bToolBar = 0;
    int m_bStatusRibbon = 0;
    int m_bRuler = 0;
    COLORREF m_crBackground = RGB(255, 255, 255);
    int m_bTransparent = 0;
    UINT_PTR m_nLinkTimer = 0;
    UINT_PTR m_nModifiedTimer = 0;
    int m_nTimerDepth = 0;
    int m_bFloating = 1;
    int m_bMasterObject = 0;
    int m_bShowGridlines = 1;
    int m_nNextBookmark = 0;
    int m_nBookmarkCount = 0;
    std::string m_szBookmark; // at most 79 characters
    int m_bCopyAsNew = 0;
    DWORD m_dwCreateStyle = kCreateStyle;
    int m_bOnView = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnSetFocus(platform::Window* oldWindow) override;
    void OnContextMenu(platform::Window* window, POINT screenPoint) override;

private:
    int OnEvent(UINT event, WPARAM wParam, LPARAM lParam);
    void CopyWholeBox();
    void ChooseBackground();
    void NextBookmark();

    std::vector<std::unique_ptr<CTer>> m_hiddenWindows;
};

// The bare text editor as a page object: an editor straight on the view, made by the page for a
// dropped or chosen formatted or plain text file.
class CEditorPageObject : public CPageObject {
public:
    explicit CEditorPageObject(CPmtFile* container, CPageView* view);

    CEditor& GetEditor() { return *m_editor; }
    platform::Window* GetWindow() override { return m_editor->IsWindow() ? m_editor.get() : nullptr; }
    BOOL CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent, UINT id) override;
    CDataChunk* GetDataChunk() override { return &m_editor->m_dataChunk; }
    void UpdateDataChunk(int direction) override { m_editor->UpdateDataChunk(direction, 0); }
    void ShowObject(int showCommand) override { m_editor->ShowWindow(showCommand); }
    void RelinkAnswerActions(const std::string& oldId, const std::string& newId) override
    {
        m_editor->RelinkAnswerActions(oldId, newId);
    }
    void SetTransparentFlag(int value) override { m_editor->m_bTransparent = value; }
    int InsertFile(const std::string& name, int line, int column, int repaint) override
    {
        return m_editor->InsertFile(name, line, column, repaint);
    }
    int InsertTextFile(const std::string& name, int repaint) override { return m_editor->InsertTextFile(name, repaint); }
    std::string GetText() const override { return m_editor->GetPlainText(); }
    void SetMasterObject(BOOL master) override;

private:
    std::unique_ptr<CEditor> m_editor;
};
