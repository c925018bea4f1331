// The application object: start-up in its fixed order, player mode, the idle and periodic hooks,
// the splash filter and the application's commands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"

class CKestrinDoc;
class CMainFrame;

constexpr UINT kAlreadyRunningMessage = 0; // the framework's own box, without a number
constexpr UINT kEditorKitFailedMessage = 71002;

// Clipboard format ids registered at start-up under their names.
extern UINT g_cfKestrinImage, g_cfKestrinQuestion, g_cfKestrinFunctBtn, g_cfKestrinEditor,
    g_cfKestrinBkgImage, g_cfKestrinGradientBkg, g_cfKestrinWebWidget, g_cfKestrinMultipleObjects;
// A course the action that opens another course queued for the next Open.
extern std::string g_strOpenCourseFile;
// g_strLastOpenFolder (the folder the next Open starts in) lives with the program settings.
extern int g_nScreenPaletteSize;

// The id of a private clipboard format, the same for the same name during the run.
UINT RegisterClipboardFormat(const std::string& name);
// Registers the eight private formats into the globals above (again: the same ids).
void RegisterClipboardFormats();

// The windows the application's commands show. The wx side fills them in the program; a
// missing one answers as a cancelled dialog, so the logic runs without a display.
struct ShellDialogs {
    // The Open dialog starting in the folder; the chosen file, or empty when cancelled.
    std::function<std::string(const std::string& folder)> chooseCourse;
    // The About box.
    std::function<void()> showAbout;
    // The system's own About box with a title and extra text.
    std::function<void(const std::string& title, const std::string& extra)> showShellAbout;
    // The printer setup dialog.
    std::function<void()> showPrintSetup;
};

class CKestrinApp : public CommandTarget {
public:
    using FrameMaker = std::function<std::unique_ptr<CMainFrame>()>;

    // Start-up. args are the command-line arguments without the program name. FALSE ends
    // the program (the caller then runs ExitInstance).
    BOOL InitInstance(const std::vector<std::string>& args, const FrameMaker& makeFrame);
    int ExitInstance();
    // Opens a course (or, with an empty path, an empty document) in the one frame; FALSE when
    // there is no frame or the document refused the file.
    BOOL OpenDocumentFile(const std::string& path);

    BOOL IsPlayerMode() const { return m_bCommandLineCourse == 1 || m_bAttachedCourse == 1; }
    void RemoveMainMenu();
    // Decides whether the splash window may show and hands the decision to it.
    void ShowSplashIfWanted(const std::vector<std::string>& args);
    int GetSpecialMode() const { return 0; }
    int GetUserLevel() const { return 0; }
    BOOL IsPrivilegedUser() const { return GetUserLevel() >= 1 && GetUserLevel() <= 8; }

    // Every key and mouse press passes here first; TRUE when it was used up (it closed the
    // splash window).
    BOOL PreTranslateMessage(UINT message);
    // The message loop's idle time: the frame's idle hook. FALSE: no more idle time needed.
    BOOL OnIdle(long count);
    // Called by the frame's housekeeping timer; nothing is due in this program.
    void OnPeriodicHook() {}

    void OnFileNew();
    // The Open command: a queued course opens without a dialog; otherwise the Open dialog.
    void OnFileOpen();
    void OnAppAbout();
    void OnAboutWindows();

    bool OnCmdMsg(UINT id, CCmdUI* ui) override;

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    void DestroyMainWnd();

    // The course file named on the command line: the first argument that is no option.
    static std::string CommandLineCourse(const std::vector<std::string>& args);

    int m_bCommandLineCourse = 0;
    int m_bAttachedCourse = 0;
    ShellDialogs m_dialogs;
    // The editor kit's start, set by the layer that carries the kit; FALSE reports 71002.
    std::function<BOOL()> m_startEditorKit;

private:
    void LoadRecentFileList();
    void SaveRecentFileList();

    std::unique_ptr<CMainFrame> m_pMainWnd;
    std::vector<std::string> m_recentFiles;
};

// The one application object.
CKestrinApp& theApp();

// The document of the main window's active view; none while there is no such view.
CKestrinDoc* GetMainFrameDocument();

// Delivers the messages posted to the program's windows, those posted meanwhile included, until
// none is left; nothing happens while there is no main window.
void PumpPendingMessages();

// The media cache folder of a course: the course file's path without its extension, or the
// executable's when the course is appended to it.
std::string ChooseMediaCacheFolder(const std::string& documentPath, bool attachedCourse);
