// CFunctionButton: the page object the learner presses. It runs one action from the action
// catalogue when it is clicked, when its hot key is pressed or by the action's own timing, and
// keeps its caption, faces, border, colours, font, tool tip, hot key and action in one "FCNBT"
// chunk of the page file.
#pragma once

#include <string>
#include <vector>

#include "course/Action.h"
#include "course/PageObject.h"
#include "objects/image/TrackingButton.h"
#include "storage/DataChunk.h"

class CFile;
class CPageView;

// Variables of the "FCNBT" chunk besides the action's own.
enum FunctionButtonChunkKey : int {
    FCNBT_KEY_LEFT = 0,
    FCNBT_KEY_TOP = 1,
    FCNBT_KEY_WIDTH = 2,
    FCNBT_KEY_HEIGHT = 3,
    FCNBT_KEY_FACE = 26,
    FCNBT_KEY_ROLLOVER = 27,
    FCNBT_KEY_VISIBLE = 113,
    FCNBT_KEY_BORDER = 115,
    FCNBT_KEY_CAPTION = 116,
    FCNBT_KEY_TOOLTIP = 117,
    FCNBT_KEY_FONT = 118,
    FCNBT_KEY_BACKGROUND = 120,
    FCNBT_KEY_HOTKEY = 121,
    FCNBT_KEY_HOTKEY_FLAGS = 122,
};

constexpr int kFunctionButtonChunkId = 100;
// The action timer: one tick a second while the button's window lives.
constexpr UINT_PTR kFunctionButtonActionTimer = 1;

// The caption a new button of the catalogue code gets; empty for codes without one.
std::string DefaultFunctionButtonCaption(int code);
// The base style bit of a border setting (0 Normal, 1 Flat, 2 Sunken, 3 Outline, 4 None).
DWORD FunctionButtonBorderStyle(int border);

class CFunctionButton : public CTrackingButton, public CPageObject {
public:
    // The view and its open course (either may be null), the catalogue code (-1: none yet) and the
    // media file of the action.
    CFunctionButton(CPageView* view, CPmtFile* container, int code, const std::string& mediaFile);
    ~CFunctionButton() override;

    // 1: the button into its chunk; any other value: the chunk into the button, applied.
    void UpdateDataChunk(int direction) override;
    // Shows or hides as the page asks, keeping a button that is never shown hidden.
    BOOL ShowButton(int command);
    void OnClicked();
    BOOL MatchesHotKey(UINT key, UINT modifiers) const override;
    void UpdateToolTip() override;
    // Derives the base's frame and face bits from the border and the face files, and loads faces.
    void ApplyFaceStyle();
    void SetNavCaption() override;
    int EditProperties(int first, int second);
    int SelectMedia();
    void WriteHotKeyScript(CFile* file, const std::string& functionName, int value) const;
    void WritePreloadScript(CFile* file, const std::string& name) const;
    void EditPlacement();
    void ShowChunk();
    void StartActionTimer();
    void OnMciNotify(WPARAM wParam, LPARAM lParam);
    // The address of the action's executed flag, for a tracker-side reader.
    int* GetExecutedFlag() { return &m_action.m_bExecuted; }

    // ---- CPageObject
    platform::Window* GetWindow() override { return IsWindow() ? this : nullptr; }
    using platform::Window::GetWindow;
    BOOL CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent, UINT id) override;
    CDataChunk* GetDataChunk() override { return &m_dataChunk; }
    std::vector<std::string> GetMediaFilesToCheck() const override;
    void ShowObject(int showCommand) override { ShowButton(showCommand); }
    CAction* GetAction() override { return &m_action; }
    void RelinkAnswerActions(const std::string& oldId, const std::string& newId) override;
    std::string GetCaption() const override { return m_strText; }
    void SetCaption(const std::string& caption) override;
    SIZE GetSize() const override;
    void SetCheck(int state) override { CTrackingButton::SetCheck(state); }
    CTrackedObject* GetTrackedObject() override { return this; }
    void SetMasterObject(BOOL master) override;

    // ---- CTrackedObject
    void SetSelectedMark(BYTE flag) override
    {
        m_bTrackedFlag = flag;
        m_bSelected = flag;
    }
    CDataChunk* GetObjectChunk() override { return &m_dataChunk; }

    int m_nShowState = 0;
    CAction m_action;
    std::string m_strFaceImage;
    std::string m_strFocusImage;
    int m_nLeft = 100;
    int m_nTop = 100;
    int m_nWidth = 100;
    int m_nHeight = 100;
    int m_nBorder = 0;
    int m_bVisible = 1;
    int m_nTimerDepth = 0;
    std::string m_strText;
    COLORREF m_crBkgColor = CLR_NONE_COLOR;
    std::string m_strToolTip;
    std::string m_strFunction;
    CDataChunk m_dataChunk;
    CPageView* m_pPageView = nullptr;
    WORD m_wHotKey = 0;
    WORD m_wHotKeyFlags = 0;
    UINT_PTR m_nTimerId = 0;

    // -1 as a COLORREF: the system's button colours.
    static constexpr COLORREF CLR_NONE_COLOR = 0xFFFFFFFF;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate() override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;
    void OnContextMenu(platform::Window*, POINT) override {}
    BOOL OnReflectedClick() override
    {
        OnClicked();
        return TRUE;
    }
    LRESULT OnCopyData(platform::Window* sender, const COPYDATASTRUCT* data);
};

// Registers the function button as the page's "FCNBT" objects and the media layer's clip window
// as the buttons' media face.
void RegisterButtonObjects();
void UnregisterButtonObjects();
