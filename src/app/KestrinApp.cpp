#include "app/KestrinApp.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/MainFrame.h"
#include "app/PaletteBitmap.h"
#include "app/SplashWnd.h"
#include "platform/Clipboard.h"
#include "platform/MessageLoop.h"
#include "storage/AFileReader.h"
#include "storage/Counters.h"
#include "storage/Cpu.h"
#include "storage/InstanceChecker.h"
#include "storage/MessageBox.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

UINT g_cfKestrinImage = 0, g_cfKestrinQuestion = 0, g_cfKestrinFunctBtn = 0, g_cfKestrinEditor = 0,
     g_cfKestrinBkgImage = 0, g_cfKestrinGradientBkg = 0, g_cfKestrinWebWidget = 0,
     g_cfKestrinMultipleObjects = 0;
std::string g_strOpenCourseFile;
int g_nScreenPaletteSize = 0;

namespace {

// The framework's list of recently opened files.
constexpr const char* kRecentFileSection = "Recent File List";
constexpr int kRecentFileCount = 4;

// The territory of the user's locale ("de_CH.UTF-8" gives "CH"): the country this system
// names, at most 25 characters like the locale item it stands for.
std::string CountryFromLocale()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        std::string locale(value);
        const size_t underscore = locale.find('_');
        if (underscore == std::string::npos)
            continue;
        std::string country = locale.substr(underscore + 1, 2);
        if (country.size() == 2)
            return country.substr(0, 25);
    }
    return "US";
}

} // namespace

UINT RegisterClipboardFormat(const std::string& name)
{
    return platform::RegisterClipboardFormat(name);
}

void RegisterClipboardFormats()
{
    // The view's copy and paste find the formats under these ids for the rest of the run.
    g_cfKestrinImage = RegisterClipboardFormat("CF_KESTRIN_IMAGE");
    g_cfKestrinQuestion = RegisterClipboardFormat("CF_KESTRIN_QUESTION");
    g_cfKestrinFunctBtn = RegisterClipboardFormat("CF_KESTRIN_FUNCT_BTN");
    g_cfKestrinEditor = RegisterClipboardFormat("CF_KESTRIN_EDITOR");
    g_cfKestrinBkgImage = RegisterClipboardFormat("CF_KESTRIN_BKG_IMAGE");
    g_cfKestrinGradientBkg = RegisterClipboardFormat("CF_KESTRIN_GRADIENT_BKG");
    g_cfKestrinWebWidget = RegisterClipboardFormat("CF_KESTRIN_WEB_WIDGET");
    g_cfKestrinMultipleObjects = RegisterClipboardFormat("CF_KESTRIN_MULTIPLE_OBJECTS");
}

CKestrinApp& theApp()
{
    static CKestrinApp app;
    return app;
}

CKestrinDoc* GetMainFrameDocument()
{
    CMainFrame* frame = theApp().GetMainWnd();
    CKestrinView* view = frame ? frame->GetActiveView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

void PumpPendingMessages()
{
    if (!theApp().GetMainWnd())
        return;
    platform::MessageLoop::Current().Pump();
}

std::string CKestrinApp::CommandLineCourse(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        if (arg.empty() || arg[0] == '-')
            continue;
        // Documents are known by their full path, in the recent-file list as in messages. The
        // folders are resolved as the system resolves them: ".." after a link to a folder goes
        // up from where the link points, not back past the link's name. The file's own name is
        // kept, a link too, so the course is known by the name it was opened with.
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(arg, ec);
        if (ec)
            return arg;
        const std::filesystem::path name = full.filename();
        const bool plainName = !name.empty() && name != "." && name != "..";
        const std::filesystem::path resolved =
            std::filesystem::weakly_canonical(plainName ? full.parent_path() : full, ec);
        if (ec)
            return full.string();
        return (plainName ? resolved / name : resolved).string();
    }
    return std::string();
}

void CKestrinApp::ShowSplashIfWanted(const std::vector<std::string>& args)
{
    const bool wanted = CommandLineCourse(args).empty() && g_ViewSplashScreen != 0 && !ExecutableCarriesCourse();
    CSplashWnd::EnableSplashScreen(wanted ? TRUE : FALSE);
}

void CKestrinApp::LoadRecentFileList()
{
    m_recentFiles.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        std::string path = GetProfileString(kRecentFileSection, "File" + std::to_string(i), std::string());
        if (!path.empty())
            m_recentFiles.push_back(path);
    }
}

void CKestrinApp::SaveRecentFileList()
{
    if (m_pMainWnd)
        m_recentFiles = m_pMainWnd->GetDocument().m_recentFiles;
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const size_t index = static_cast<size_t>(i - 1);
        WriteProfileString(kRecentFileSection, "File" + std::to_string(i),
                           index < m_recentFiles.size() ? m_recentFiles[index] : std::string());
    }
}

BOOL CKestrinApp::InitInstance(const std::vector<std::string>& args, const FrameMaker& makeFrame)
{
    CInstanceChecker instanceChecker;
    if (instanceChecker.OtherInstanceExists()) {
        MLMessageBox(kAlreadyRunningMessage, "Application is already running.", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }

    RegisterClipboardFormats();

    // The profile lives under the registry root of the settings layer ("CorVanta8").
    LoadRecentFileList();
    LoadGlobalSettings();
    SeedRandom();

    const std::string country = CountryFromLocale();
    if (g_SettingsUserLocale.GetValue() == "X")
        g_SettingsUserLocale = country;

    // Nothing draws the skin yet; a missing piece stops the loading and nothing more.
    LoadSkinBitmaps();
    g_bHasMmx = HasMmx() ? 1 : 0;
    ShowSplashIfWanted(args);

    // The key is written so that it exists for the tool-tip options.
    if (GetProfileInt("Settings", "ShowToolTips", 1) == 1)
        WriteProfileInt("Settings", "ShowToolTips", 1);

    if (m_startEditorKit && !m_startEditorKit())
        MLMessageBox(kEditorKitFailedMessage, "TER Static Init Failed.", MB_OK | MB_ICONSTOP);

    // The course window, full-screen mode, pop-ups and button faces are sized against the
    // display the program runs on, where the toolkit tells it.
    TakeRealDisplayMetrics();

    // The single-document shell: one frame with its document and view for the whole run.
    m_pMainWnd = makeFrame();
    m_pMainWnd->GetDocument().m_recentFiles = m_recentFiles;

    const std::string course = CommandLineCourse(args);
    if (!course.empty()) {
        m_bCommandLineCourse = 1;
        // A course the user named and that cannot be opened ends the program, after the
        // document's own message.
        if (!OpenDocumentFile(course))
            return FALSE;
        RemoveMainMenu();
    } else if (ExecutableCarriesCourse()) {
        m_bAttachedCourse = 1;
        // The document knows the executable's own path as the course appended to it.
        std::string exe;
        GetModuleExePath(exe);
        OpenDocumentFile(exe);
        RemoveMainMenu();
    } else {
        OpenDocumentFile(std::string());
    }

    // The display has no palette on this system.
    g_nScreenPaletteSize = 0;
    m_pMainWnd->ShowMaximized();

    if (!instanceChecker.OtherInstanceExists())
        instanceChecker.RegisterFirstInstance(0);
    if (g_SettingsAlwaysOnTop != 0)
        m_pMainWnd->MakeTopmost();
    return TRUE;
}

int CKestrinApp::ExitInstance()
{
    if (m_pMainWnd)
        SaveRecentFileList();
    DestroyMainWnd();
    return 0;
}

BOOL CKestrinApp::OpenDocumentFile(const std::string& path)
{
    return m_pMainWnd ? m_pMainWnd->OpenDocumentFile(path) : FALSE;
}

void CKestrinApp::DestroyMainWnd()
{
    m_pMainWnd.reset();
}

void CKestrinApp::RemoveMainMenu()
{
    if (m_pMainWnd) {
        m_pMainWnd->m_bHasMenu = false;
        m_pMainWnd->RemoveMenu();
    }
}

BOOL CKestrinApp::PreTranslateMessage(UINT message)
{
    return CSplashWnd::PreTranslateAppMessage(message);
}

BOOL CKestrinApp::OnIdle(long)
{
    if (m_pMainWnd)
        m_pMainWnd->OnIdleHook();
    return FALSE;
}

void CKestrinApp::OnFileNew()
{
    if (!m_pMainWnd)
        return;
    // A new document closes the course: the view must not read the old container again under
    // the title "Untitled".
    CKestrinDoc& document = m_pMainWnd->GetDocument();
    CKestrinView& view = m_pMainWnd->GetView();
    if (!document.CanCloseForAnotherCourse())
        return;
    if (document.m_pmtFile.IsOpen()) {
        view.ResetCourse();
        document.OnCloseDocument();
        view.InitCourseState();
        view.m_courseSettings.SetDefaults();
    }
    document.SetPathName(std::string(), FALSE);
    OpenDocumentFile(std::string());
}

void CKestrinApp::OnFileOpen()
{
    std::string path;
    if (g_strOpenCourseFile.empty()) {
        path = m_dialogs.chooseCourse ? m_dialogs.chooseCourse(g_strLastOpenFolder) : std::string();
        // The next Open starts where this one ended.
        if (!path.empty())
            g_strLastOpenFolder = path.substr(0, path.find_last_of('/') + 1);
    } else {
        // Cleared before opening, so that a course that fails to open is not tried again.
        path = g_strOpenCourseFile;
        g_strOpenCourseFile.clear();
    }
    if (!path.empty())
        OpenDocumentFile(path);
}

void CKestrinApp::OnAppAbout()
{
    if (m_dialogs.showAbout)
        m_dialogs.showAbout();
}

void CKestrinApp::OnAboutWindows()
{
    if (m_dialogs.showShellAbout)
        m_dialogs.showShellAbout("Windows", std::string());
}

bool CKestrinApp::OnCmdMsg(UINT id, CCmdUI* ui)
{
    if (ui) {
        // A played course stays until the program ends: New is off, and Open runs only for the
        // course an action queued.
        if (!IsPlayerMode())
            return false;
        if (id == ID_FILE_NEW) {
            ui->Enable(FALSE);
            return true;
        }
        if (id == ID_FILE_OPEN) {
            ui->Enable(!g_strOpenCourseFile.empty());
            return true;
        }
        return false;
    }
    switch (id) {
    case ID_FILE_NEW:
        OnFileNew();
        return true;
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_FILE_PRINT_SETUP:
        if (m_dialogs.showPrintSetup)
            m_dialogs.showPrintSetup();
        return true;
    case ID_APP_ABOUT:
        OnAppAbout();
        return true;
    case ID_ABOUT_WINDOWS:
        OnAboutWindows();
        return true;
    default:
        return false;
    }
}
