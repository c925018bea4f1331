// Command ids of the application shell and the router that carries a command to the view, the
// document, the frame and the application in turn.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_ABOUT_WINDOWS = 34174;
constexpr UINT ID_COURSE_PROPERTIES = 32772;
constexpr UINT ID_GO_FIRST = 32906;
constexpr UINT ID_GO_NEXT = 32907;
constexpr UINT ID_GO_PREVIOUS = 32908;
constexpr UINT ID_GO_LAST = 32909;
constexpr UINT ID_FIX_ZORDER = 32923;
constexpr UINT ID_BACKGROUND_IMAGE = 32924;
constexpr UINT ID_BACKGROUND_COLOR = 33016;
constexpr UINT ID_PRINT_WINDOW = 34138;
constexpr UINT ID_PENDING_JUMP = 1091;
constexpr UINT ID_EDIT_TOC = 32899;
constexpr UINT ID_VIEW_BOOKMARKS = 33048;
constexpr UINT ID_FIND = 32938;
constexpr UINT ID_PRINT_PAGE = 34041;
constexpr UINT ID_PRINT_BOOK = 34042;
constexpr UINT ID_PRINT_COURSE = 34043;
constexpr UINT ID_BUILD_INDEX = 32937;
constexpr UINT ID_BUILD_ALL_INDEXES = 34143;
constexpr UINT ID_CONFIGURE_TESTS = 33050;
// Import: "Power Point Slide Series", "Text (*.RTF)" (both empty) and "E-Course (*.AQC)".
constexpr UINT ID_IMPORT_SLIDES = 33051;
constexpr UINT ID_IMPORT_RTF = 34039;
constexpr UINT ID_IMPORT_COURSE = 34040;

// What an update handler says about a command: enabled, checked, and its menu text.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    void Enable(BOOL enable = TRUE) { m_bEnabled = enable != FALSE; }
    void SetCheck(int check = 1) { m_nCheck = check; }
    void SetText(const std::string& text)
    {
        m_strText = text;
        m_bTextSet = true;
    }

    UINT m_nID;
    bool m_bEnabled = true;
    int m_nCheck = 0;
    bool m_bTextSet = false;
    std::string m_strText;
};

// One link of the command chain. With ui set, the call asks for the command's state and
// answers whether this target has an update handler for it; without ui it runs the command
// and answers whether this target handles it.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual bool OnCmdMsg(UINT id, CCmdUI* ui) = 0;
};

class CommandRouter {
public:
    // Targets are asked in the order they were added: view, document, frame, application.
    void AddTarget(CommandTarget* target) { m_targets.push_back(target); }
    void RemoveTarget(CommandTarget* target);

    // The command's state from the first target with an update handler; enabled when none.
    CCmdUI QueryState(UINT id) const;
    // Runs the command in the first target that handles it. A command without a sender (menu,
    // accelerator, a post without sender) is dropped while its update handler disables it;
    // one with a sender runs as posted. True when some target ran it.
    bool Route(UINT id, bool hasSender);

private:
    std::vector<CommandTarget*> m_targets;
};
