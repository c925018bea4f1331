#include "app/KestrinApp.h"

#include <unistd.h>

#include <cstdlib>
#include <map>

#include "app/MainFrame.h"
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

// Private formats take ids from the range the system gives registered formats.
constexpr UINT kFirstRegisteredFormat = 0xC000;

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
    static std::map<std::string, UINT> formats;
    auto [it, added] = formats.emplace(name, kFirstRegisteredFormat + static_cast<UINT>(formats.size()));
    return it->second;
}

CKestrinApp& theApp()
{
    static CKestrinApp app;
    return app;
}

bool CKestrinApp::ShowSplashIfWanted(const std::vector<std::string>& args)
{
    m_bSplashWanted = args.empty() && g_ViewSplashScreen != 0 && !ExecutableCarriesCourse();
    return m_bSplashWanted;
}

BOOL CKestrinApp::InitInstance(const std::vector<std::string>& args, const FrameMaker& makeFrame)
{
    m_pInstanceChecker = std::make_unique<CInstanceChecker>();
    const BOOL otherInstance = m_pInstanceChecker->OtherInstanceExists();
    if (otherInstance) {
        MLMessageBox(kAlreadyRunningMessage, "Application is already running.", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }

    g_cfKestrinImage = RegisterClipboardFormat("CF_KESTRIN_IMAGE");
    g_cfKestrinQuestion = RegisterClipboardFormat("CF_KESTRIN_QUESTION");
    g_cfKestrinFunctBtn = RegisterClipboardFormat("CF_KESTRIN_FUNCT_BTN");
    g_cfKestrinEditor = RegisterClipboardFormat("CF_KESTRIN_EDITOR");
    g_cfKestrinBkgImage = RegisterClipboardFormat("CF_KESTRIN_BKG_IMAGE");
    g_cfKestrinGradientBkg = RegisterClipboardFormat("CF_KESTRIN_GRADIENT_BKG");
    g_cfKestrinWebWidget = RegisterClipboardFormat("CF_KESTRIN_WEB_WIDGET");
    g_cfKestrinMultipleObjects = RegisterClipboardFormat("CF_KESTRIN_MULTIPLE_OBJECTS");

    LoadGlobalSettings();
    SeedRandom();
    if (g_SettingsUserLocale.GetValue() == "X")
        g_SettingsUserLocale = CountryFromLocale();

    g_bHasMmx = HasMmx() ? 1 : 0;
    ShowSplashIfWanted(args);

    CProfileInt showToolTips(1, "ShowToolTips", "Settings", 0);
    if (showToolTips == 1)
        showToolTips = 1;

    std::string programFolder;
    if (GetModuleExePath(programFolder))
        g_strLastOpenFolder = programFolder.substr(0, programFolder.find_last_of('/') + 1);

    m_pMainWnd = makeFrame();
    if (!args.empty()) {
        m_bCommandLineCourse = 1;
        if (!m_pMainWnd->OpenDocumentFile(args.front()))
            return FALSE;
        RemoveMainMenu();
    } else if (ExecutableCarriesCourse()) {
        m_bAttachedCourse = 1;
        std::string exe;
        GetModuleExePath(exe);
        m_pMainWnd->OpenDocumentFile(exe);
        RemoveMainMenu();
    } else {
        m_pMainWnd->OpenDocumentFile(std::string());
    }

    m_pMainWnd->ShowMaximized();
    m_pInstanceChecker->RegisterFirstInstance(0);
    if (g_SettingsAlwaysOnTop != 0)
        m_pMainWnd->MakeTopmost();
    return TRUE;
}

int CKestrinApp::ExitInstance()
{
    DestroyMainWnd();
    m_pInstanceChecker.reset();
    return 0;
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

void CKestrinApp::OnFileOpen()
{
    std::string path;
    if (g_strOpenCourseFile.empty()) {
        path = m_chooseCourse ? m_chooseCourse() : std::string();
    } else {
        path = g_strOpenCourseFile;
        g_strOpenCourseFile.clear();
    }
    if (path.empty() || !m_pMainWnd)
        return;
    g_strLastOpenFolder = path.substr(0, path.find_last_of('/') + 1);
    m_pMainWnd->OpenDocumentFile(path);
}

bool CKestrinApp::OnCmdMsg(UINT id, CCmdUI* ui)
{
    if (ui)
        return false;
    switch (id) {
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_FILE_NEW:
        if (m_pMainWnd)
            m_pMainWnd->OpenDocumentFile(std::string());
        return true;
    default:
        return false;
    }
}
