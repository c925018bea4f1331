// Running actions (CAction::Execute, Stop, OnTimer, CheckFinished in ActionExecutor.cpp): the
// commands the executor posts, its messages and the pop-up window clamps.
#pragma once

#include "platform/WinTypes.h"

class CPage;

// Commands of the course view, posted with no sender so that their update handlers decide.
constexpr UINT ID_GO_FIRST_PAGE = 32906;
constexpr UINT ID_GO_NEXT_PAGE = 32907;
constexpr UINT ID_GO_PREVIOUS_PAGE = 32908;
constexpr UINT ID_GO_LAST_PAGE = 32909;
constexpr UINT ID_TABLE_OF_CONTENTS = 32899;
constexpr UINT ID_BOOKMARKS = 33048;
constexpr UINT ID_WORD_INDEX = 32938;
constexpr UINT ID_PRINT_PAGE = 34041;
constexpr UINT ID_PRINT_BOOK = 34042;
constexpr UINT ID_PRINT_COURSE = 34043;
// Commands of the main window.
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_APP_EXIT = 57665;

// Messages of the executor.
constexpr UINT kUndefinedActionMessage = 150001;
constexpr UINT kTestWithinTestMessage = 150002;
constexpr UINT kVideoWindowMessage = 150003;
constexpr UINT kCannotPerformActionMessage = 150004;

// The pop-up window style: a child of the view with the editor kit's own window bits.
constexpr DWORD kPopupTextStyle = 0x44002601;
// The hidden media window of an action: a child with a sizing frame, not visible.
constexpr DWORD kHiddenMediaWindowStyle = 0x44040000;

// A pop-up window's place and size, as the action stores them.
struct PopupWindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Fits a pop-up window onto the screen and into the course window: at least 100 x 20; a
// centred window at most the screen's and the course's size, any other one narrowed and
// lowered so that it ends on both. Sizes compare unsigned, as the stored values are read.
// A screen size of 0 leaves the sizes as they are; a course size of 0 sets no limit. Either
// way the corner is held within a page's coordinates and the sizes within 0 and a canvas's
// largest side, so that the window's rectangle can be formed.
void ClampPopupWindow(PopupWindowPlacement& placement, int centered, SIZE screen, SIZE course);

// "Reset questions as unanswered" on the view's current page (none: nothing).
void ResetPageQuestions(CPage* page);
