// What the course model asks of the course view. The view (the application shell's
// CKestrinView) implements this; the course model reaches the view only through it, so books,
// settings, actions and the return stack stay testable without a window.
#pragma once

#include <string>

#include "platform/BrowserControl.h"
#include "platform/WinTypes.h"

class CAction;
class CCourseSettings;
class CGuid;
class CNavObjArray;
class CPage;
class CPmtFile;
namespace platform {
class Window;
}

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

    // What running actions and pages ask of the view. Each answer has the neutral default of
    // a view that has nothing to offer.

    // The view's window: the parent of the page's objects and of the action's pop-ups, and
    // the window the executor posts the view's commands to.
    virtual platform::Window* GetWindow() { return nullptr; }
    // Posts WM_COMMAND with the command and no sender to the main window (open, close, exit).
    virtual BOOL PostMainWindowCommand(UINT command) { return FALSE; }
    // The application-wide course that the next Open command opens without its dialog.
    virtual void SetCourseToOpen(const std::string& path) {}
    // The open course's settings, or none.
    virtual CCourseSettings* GetCourseSettings() { return nullptr; }
    // The full path of the open course file; "" while there is none.
    virtual std::string GetDocumentPath() { return {}; }
    // The page the view shows, or none.
    virtual CPage* GetCurrentPage() { return nullptr; }
    // 1 while a test runs.
    virtual int IsTestRunning() { return 0; }
    // 1 when no test runs or the learner agreed to end it.
    virtual int QueryEndTest() { return 1; }
    // Ends the running test; 1 when none runs.
    virtual int EndTest(int flag) { return 1; }
    // Ends the running test once the message being handled is done. An action of a test page
    // asks for this: ending the test takes the page, and the action with it, away.
    virtual void EndTestLater(int flag) { EndTest(flag); }
    // Selects an answer of a question on the current page.
    virtual void SelectAnswer(const std::string& questionId, const std::string& answerId) {}
    // Copies a course media file into the media cache: 1 with the cached copy's path, 0 after
    // the view's own message.
    virtual int CacheMediaFile(const std::string& name, std::string* cachedPath) { return 0; }
    // Whether page objects open their media (and play them) as the page loads: a view that loads
    // pages only to write them out has no use for them.
    virtual BOOL OpensPageMedia() { return TRUE; }
    // The open course's web site: the host of its "course:" addresses, whose session the view
    // ends when the course closes. None without a course: such a browser keeps nothing.
    virtual platform::BrowserSite GetBrowserSite() { return {}; }
    // The "Document Information" dialog with the course's seven texts, modal.
    virtual BOOL ShowDocumentInformation() { return FALSE; }
    // The modal image window of "Display an image"; FALSE when it cannot be shown.
    virtual BOOL ShowImageWindow(const std::string& fileName, int duration, CPmtFile* container)
    {
        return FALSE;
    }

    // The media switch: 1 when the view is made; the media actions turn it off and on.
    int m_bMediaEnabled = 1;
    // The last action run other than the media switches; cleared when an action stops or goes.
    CAction* m_pCurrentAction = nullptr;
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
// Takes the size and colour depth of the display the program runs on, where the toolkit tells
// them; the frame metrics and, without a display, everything else stay.
void TakeRealDisplayMetrics();

// The Enter Password dialog of the shell: IDOK when the user gave the expected password.
// Without a dialog installed the answer is IDCANCEL.
using PasswordPrompt = int (*)(const std::string& expectedPassword);
PasswordPrompt SetPasswordPrompt(PasswordPrompt prompt);
int AskForPassword(const std::string& expectedPassword);
