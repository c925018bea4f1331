// The application object: start-up in its fixed order, player mode, and the application's
// commands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"

class CMainFrame;

constexpr UINT kAlreadyRunningMessage = 0; // the framework's own box, without a number

// Clipboard format ids registered at start-up under their names.
extern UINT g_cfKestrinImage, g_cfKestrinQuestion, g_cfKestrinFunctBtn, g_cfKestrinEditor,
    g_cfKestrinBkgImage, g_cfKestrinGradientBkg, g_cfKestrinWebWidget, g_cfKestrinMultipleObjects;
// A course the action that opens another course queued for the next Open.
extern std::string g_strOpenCourseFile;
// g_strLastOpenFolder (the folder the next Open starts in) lives with the program settings.
extern int g_nScreenPaletteSize;

// The id of a private clipboard format, the same for the same name during the run.
UINT RegisterClipboardFormat(const std::string& name);

class CKestrinApp : public CommandTarget {
public:
    using FrameMaker = std::function<std::unique_ptr<CMainFrame>()>;

    // Start-up. args are the command-line arguments without the program name. FALSE ends
    // the program.
    BOOL InitInstance(const std::vector<std::string>& args, const FrameMaker& makeFrame);
    int ExitInstance();

    BOOL IsPlayerMode() const { return m_bCommandLineCourse == 1 || m_bAttachedCourse == 1; }
    void RemoveMainMenu();
    // Whether the splash window may show; the splash window itself arrives later.
    bool ShowSplashIfWanted(const std::vector<std::string>& args);
    // Housekeeping the main frame's 60-second timer asks for; there is none in the player.
    void OnPeriodicHook() {}
    int GetSpecialMode() const { return 0; }
    int GetUserLevel() const { return 0; }
    BOOL IsPrivilegedUser() const { return GetUserLevel() >= 1 && GetUserLevel() <= 8; }

    // The Open command: a queued course opens without a dialog; otherwise the frame's chooser.
    void OnFileOpen();
    std::function<std::string()> m_chooseCourse;

    bool OnCmdMsg(UINT id, CCmdUI* ui) override;

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    void DestroyMainWnd();

    int m_bCommandLineCourse = 0;
    int m_bAttachedCourse = 0;
    bool m_bSplashWanted = false;

private:
    std::unique_ptr<CMainFrame> m_pMainWnd;
    std::unique_ptr<class CInstanceChecker> m_pInstanceChecker;
};

// The one application object.
CKestrinApp& theApp();

// The media cache folder of a course: the course file's path without its extension, or the
// executable's when the course is appended to it.
std::string ChooseMediaCacheFolder(const std::string& documentPath, bool attachedCourse);
