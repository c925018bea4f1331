// One action: a code from the action catalogue and the settings that code needs (target page,
// media file, program, pop-up window, timing). Buttons, hotspots, hyperlinks, answers and pages
// each hold their action by value and store it inside their own data chunk.
#pragma once

#include <string>

#include "course/ActionPlayers.h"
#include "course/MemoryBuffer.h"
#include "platform/WinTypes.h"
#include "storage/Guid.h"

class CDataChunk;
class CFontSpec;
class CPmtFile;
class CFile;
class CourseView;
namespace platform {
class Window;
}

// Chunk keys of an action inside its owner's chunk.
enum ActionChunkKey : int {
    ACTION_KEY_MEDIA_NAME = 25,
    ACTION_KEY_DATA = 1401,
    ACTION_KEY_CODE = 14000,
    ACTION_KEY_START_TIME = 14001,
    ACTION_KEY_DURATION = 14002,
    ACTION_KEY_RESET_TIME = 14003,
    ACTION_KEY_JUMP_BOOK_ID = 14004,
    ACTION_KEY_JUMP_GUID_1 = 14005,
    ACTION_KEY_JUMP_GUID_2 = 14006,
    ACTION_KEY_JUMP_PAGE_NAME = 14008,
    ACTION_KEY_JUMP_SCOPE = 14009,
    ACTION_KEY_LINK_QUESTION_ID = 14010,
    ACTION_KEY_LINK_ANSWER_ID = 14011,
    ACTION_KEY_EXE_NAME = 14012,
    ACTION_KEY_JUMP_GUID_3 = 14013,
    ACTION_KEY_JUMP_GUID_4 = 14014,
    ACTION_KEY_GUID_1 = 14015,
    ACTION_KEY_GUID_2 = 14016,
    ACTION_KEY_GUID_3 = 14017,
    ACTION_KEY_GUID_4 = 14018,
    ACTION_KEY_SCRIPT = 14020,
    ACTION_KEY_WINDOW_HEIGHT = 14021,
    ACTION_KEY_WINDOW_WIDTH = 14022,
    ACTION_KEY_WIDGET_SHORTCUT = 14023,
    ACTION_KEY_MEDIA_EXTERNAL = 14024,
    ACTION_KEY_WINDOW_TOP = 14025,
    ACTION_KEY_WINDOW_LEFT = 14026,
    ACTION_KEY_CENTER_TEXT = 14027,
    ACTION_KEY_RESERVED_1 = 14030,
    ACTION_KEY_RESERVED_TEXT = 14031,
    ACTION_KEY_RESERVED_2 = 14032,
    ACTION_KEY_RESERVED_3 = 14033,
    ACTION_KEY_RESERVED_4 = 14034,
};

// Codes the model itself treats specially.
constexpr int ACTION_UNDEFINED = -1;
constexpr int ACTION_DO_NOTHING = -2;
constexpr int ACTION_POPUP_TEXT = 2;
constexpr int ACTION_EXTENDED_TEXT = 10;

// The running flag of one action. The program-wide count of running actions follows every
// change of it, copies and destruction included, so that the count always equals the number of
// actions whose flag is set.
class ActionRunningFlag {
public:
    ActionRunningFlag() = default;
    ActionRunningFlag(const ActionRunningFlag& other) { Set(other.m_on); }
    ActionRunningFlag& operator=(const ActionRunningFlag& other)
    {
        Set(other.m_on);
        return *this;
    }
    ActionRunningFlag& operator=(int on)
    {
        Set(on);
        return *this;
    }
    ~ActionRunningFlag() { Set(0); }
    operator int() const { return m_on; }

private:
    void Set(int on);

    int m_on = 0;
};

class CAction {
public:
    // A new identity and the catalogue defaults.
    CAction();
    // A running action is stopped first; the players it still holds go with it.
    ~CAction();
    // Copies are taken of actions at rest: every stored field (the same identity included),
    // the owner links and the run-time counters. A copy of a running action counts as running
    // until it is stopped or destroyed.
    CAction(const CAction& other) = default;
    CAction& operator=(const CAction& other) = default;

    // 1: the record into the chunk; 0: the chunk into the record. Nothing without a chunk.
    void ExchangeChunk(int direction, CDataChunk* chunk);

    // Runs the action: 1 when it was performed (or there was nothing to perform), 0 when it
    // failed or when the call stopped the action that was running.
    int Execute();
    // Stops a running action and releases what it holds; 0 without a view or for codes -1
    // and 10, else 1.
    int Stop();
    // One tick of the owner's timer: starts the action at its start time, stops it after its
    // duration or when its media ended, re-arms it at its reset time.
    void OnTimer();
    // Stops the action when its media window or wave player has finished.
    void CheckFinished();

    // The catalogue name of the code; "Go to first page" for a code the catalogue lacks.
    std::string GetFunctionName() const;
    int GetMediaKind() const;
    int GetTimingFlags(int mask) const;
    int HasResetTime() const { return GetTimingFlags(4) ? 1 : 0; }
    int CanStopAfterDuration() const { return GetTimingFlags(2) ? 1 : 0; }
    int IsPopupText() const
    {
        return m_nCode == ACTION_POPUP_TEXT || m_nCode == ACTION_EXTENDED_TEXT ? 1 : 0;
    }
    // The caption of the target page, through the view's book list; empty when not found.
    std::string GetTargetPageCaption() const;

    // The action editor. It shows nothing and answers IDCANCEL, so a caller applies no edit;
    // it takes whatever options its caller offers.
    template <typename... Options>
    int EditSettings(Options&&...)
    {
        return IDCANCEL;
    }
    // The function button's form: three numbers, ten page flags, the caption font, the face
    // colour, the hot key and its modifiers (the last four may be changed) and a last number.
    // Only an edition with authoring reaches an installed editor (SetActionSettingsEditor);
    // this one answers IDCANCEL like the others.
    int EditSettings(int first, int second, int third, int page1, int page2, int page3, int page4, int page5,
                     int page6, int page7, int page8, int page9, int page10, CFontSpec* font, COLORREF* faceColor,
                     WORD* hotKey, WORD* hotKeyFlags, int last);

    // The running flag and the program-wide count of running actions.
    void SetRunning(int on);
    static int GetRunningCount();
    void ResetTimer()
    {
        m_nTickGuard = 0;
        m_nTick = 0;
    }

    // Export writers of an action's script; the function and call writers write nothing.
    void WriteHtmlLink(CFile* file, const std::string& functionName) const;
    void WriteHtmlPlayStateScript(CFile* file, const std::string& playerName) const;
    void WriteHtmlFunction(CFile* file, const std::string& name, int value,
                           const std::string& text) const;
    void WriteHtmlCall(CFile* file, const std::string& name, const std::string& text) const;
    std::string GetHtmlText() const;

    // Stored fields.
    CGuid m_guid;
    int m_nCode = ACTION_DO_NOTHING;
    int m_nStartTime = -1;
    int m_nDuration = -1;
    int m_nResetTime = -1;
    std::string m_strWidgetShortcut;
    std::string m_strMediaName;
    std::string m_strExeName;
    int m_nJumpBookId = -1;
    int m_nJumpScope = 0;
    std::string m_strJumpPageName;
    CGuid m_jumpPageGuid;
    std::string m_strLinkQuestionId;
    std::string m_strLinkAnswerId;
    std::string m_strScript;
    int m_nWindowHeight = 150;
    int m_nWindowWidth = 250;
    int m_nWindowTop = 0;
    int m_nWindowLeft = 0;
    BYTE m_bCenterText = 1;
    int m_bMediaExternal = 0;
    int m_nReserved1 = 0;
    std::string m_strReserved;
    int m_nReserved2 = 1;
    int m_nReserved3 = 0;
    int m_nReserved4 = 0;
    CMemoryBuffer m_data;

    // What a button's editor changes besides the action itself: the button's own fields, handed
    // in and taken back by the button (never stored with the action).
    struct ButtonEdit {
        int nWidth = 0;
        int nHeight = 0;
        int bSizeChanged = 0;
        int nBorder = 0;
        int bVisible = 1;
        std::string strFaceImage;
        std::string strFocusImage;
        std::string strCaption;
        std::string strToolTip;
    };
    ButtonEdit m_edit;

    // Run-time fields, set by the owner after construction.
    int m_nTickGuard = 0;
    int m_nTick = 0;
    int m_nExecCount = 0;
    CourseView* m_pView = nullptr;
    platform::Window* m_pParentWnd = nullptr;
    CPmtFile* m_pContainer = nullptr;
    int m_bMediaCheck = 1;
    int m_bExecuted = 0;
    ActionRunningFlag m_bRunning;
    // The players and windows the running action holds (never copied).
    ActionPlayerSlot m_players;
};

// The editor behind CAction::EditSettings in an edition with authoring (the function-button
// property sheet); its arguments are those of EditSettings after the action.
struct ActionEditRequest {
    int first = 0, second = 0, third = 0;
    int pages[10] = {};
    CFontSpec* font = nullptr;
    COLORREF* faceColor = nullptr;
    WORD* hotKey = nullptr;
    WORD* hotKeyFlags = nullptr;
    int last = 0;
};
using ActionSettingsEditor = int (*)(CAction& action, ActionEditRequest& request);
void SetActionSettingsEditor(ActionSettingsEditor editor);
ActionSettingsEditor GetActionSettingsEditor();

// The number of actions whose running flag is set, program-wide.
extern int g_nRunningActions;
int GetRunningActionCount();
