// What the course model asks of the course view. The view (the application shell's
// CKestrinView) implements this; the course model reaches the view only through it, so books,
// settings, actions and the return stack stay testable without a window.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class CGuid;
class CNavObjArray;

class CourseView {
public:
    virtual ~CourseView() = default;

    // Stores a jump that runs after the current message; FALSE (and the waiting jump kept)
    // when another jump is already pending.
    virtual BOOL SetPendingJump(int kind, const CGuid& pageGuid, const std::string& targetName,
                                int bookId, int tag) = 0;
    // Posts the view's private command that performs the pending jump.
    virtual void PostPendingJump() = 0;
    // Sizes the main frame and the scroll area for the course's page.
    virtual void ApplyScreenSize(int width, int height, int code) = 0;
    // The open course's book list, or none.
    virtual CNavObjArray* GetBookList() = 0;
};

// The facts about the screen and the window frame that sizing the course window needs. The
// defaults are the classic desktop metrics, under which the outer window is the page plus a
// one-pixel border on each side; the shell replaces them with the real display's values.
struct DisplayMetrics {
    int screenWidth = 1280;
    int screenHeight = 1024;
    int bitsPerPixel = 24;
    int captionHeight = 19; // SM_CYCAPTION
    int frameWidth = 4;     // SM_CXFRAME
    int frameHeight = 4;    // SM_CYFRAME
    int edgeWidth = 2;      // SM_CXEDGE
    int edgeHeight = 2;     // SM_CYEDGE
};

const DisplayMetrics& GetDisplayMetrics();
void SetDisplayMetrics(const DisplayMetrics& metrics);

// The Enter Password dialog of the shell: IDOK when the user gave the expected password.
// Without a dialog installed the answer is IDCANCEL.
using PasswordPrompt = int (*)(const std::string& expectedPassword);
PasswordPrompt SetPasswordPrompt(PasswordPrompt prompt);
int AskForPassword(const std::string& expectedPassword);
