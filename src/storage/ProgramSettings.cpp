/*
 * Defines the program's global settings, binds each one to its place in the profile from a single
 * table, and arranges that the writes at program end go out as one save. LoadGlobalSettings walks
 * the table: Init loads a setting, the group links it, and AfterBinding corrects the few values
 * that start-up does not take as stored. At exit the objects here are destroyed in reverse order
 * of definition: the bracket opens a deferred save, the settings write themselves back, and the
 * lifetime object closes the save. The order of the definitions is therefore part of the
 * behaviour.
 */
#include "storage/ProgramSettings.h"

#include <variant>

#include "platform/DiskPath.h"
#include "platform/RegistryStore.h"
#include "platform/SystemFolders.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"

namespace {

// The settings write themselves back when they are destroyed at program end, through the
// process-wide registry store. Touching the store's statics before the settings are
// constructed makes the store outlive them; the exit writes are then gathered into one save,
// opened by the object defined after the settings and closed by this one.
bool g_exitSaveDeferred = false;

// First object with a constructor in this file, hence the last one destroyed. The store's statics
// are built while its constructor runs, so they are complete before it is and are still alive when
// its destructor uses them.
struct RegistryStoreLifetime {
    RegistryStoreLifetime() { platform::RegistryStore::ResetInstance(); }
    ~RegistryStoreLifetime()
    {
        // The flag is a plain bool without a destructor, so it can still be read this late. It
        // keeps the calls paired: EndDeferredSave runs only if the bracket below really called
        // BeginDeferredSave.
        if (g_exitSaveDeferred)
            platform::RegistryStore::Instance().EndDeferredSave();
    }
} g_registryStoreLifetime;

} // namespace

// The settings must stay between g_registryStoreLifetime above and g_exitSaveBracket below. A
// setting defined after the bracket would be destroyed, and would write itself, before the
// deferred save is open. Until LoadGlobalSettings has run, none of them is bound to a section and
// key.
CProfileString g_EditorDefaultFont;
CProfileInt g_EditorDefaultFontSize;
CProfileInt g_MarkersItalic;
CProfileInt g_TechSupportTerNoOle;
CProfileInt g_TechSupportWriterEditorBorder;
CProfileInt g_TechSupportUseRecycleBin;
CProfileInt g_TechSupportTerNoPrinters;
CProfileInt g_TechSupportViewTechOptions;
CProfileInt g_TechSupportAutomaticallyPlay;
CProfileInt g_TechSupportCPUFrequency;
CProfileInt g_TechSupportDiskSpaceCheck;
CProfileInt g_MarkersHeight;
CProfileString g_SettingsDirAudio;
CProfileString g_SettingsDirImage;
CProfileString g_SettingsDirVideo;
CProfileString g_SettingsDirApp;
CProfileString g_SettingsDirDoc;
CProfileString g_MarkersDefaultFont;
CProfileInt g_MarkersHasBorder;
CProfileInt g_MarkersBkgColor;
CProfileInt g_MarkersWeight;
CProfileInt g_ScoringDefaultIncorrectScore;
CProfileInt g_ScoringDefaultCorrectScore;
CProfileInt g_GridWriterShowGrid;
CProfileInt g_ViewSplashScreen;
CProfileInt g_GridSnapToGrid;
CProfileInt g_GridGridSize;
CProfileInt g_EffectsFadeGranularity;
CProfileInt g_DebugSlowMotionDelay;
CProfileInt g_DebugStripJSWhiteSpace;
CProfileInt g_SettingsAlwaysOnTop;
CProfileInt g_SettingsFunctionButtonMemory;
CProfileInt g_SettingsAskNumbersInEnglishIndex;
CProfileInt g_SettingsUseInternalBrowser;
CProfileInt g_TechSupportDisableWebWidgets;
CProfileInt g_TechSupportSkipHtmlPreviewPage;
CProfileInt g_SettingsViewPopupTextToolbar;
CProfileInt g_TechSupportTransparentScoreDisplay;
CProfileInt g_DebugTOC;
CProfileInt g_DebugSpellOCXRegistration;
CProfileInt g_DebugViewEffects;
CProfileInt g_SettingsInitialRun;
CProfileInt g_SettingsCurrentLanguage;
CProfileInt g_TechSupportTechFlags;
CProfileInt g_SettingsImageMediaAdvisor;
CProfileInt g_SettingsAudioMediaAdvisor;
CProfileInt g_SettingsUseStartupSound;
CProfileInt g_SettingsUseProtectHtmlTheft;
CProfileInt g_SettingsUseProtectHtmlTextTheft;
CProfileInt g_SettingsNoCacheProgress;
CProfileInt g_SettingsUseLowerCaseHtmlFileNames;
CProfileInt g_SettingsGenerateHtmlImagePreloadCode;
CProfileInt g_ViewToolTips;
CProfileInt g_DebugCopyFileDialogThread;
CProfileInt g_SettingsPmtOptimizeThreshold;
CProfileString g_ProgramsNotesApplication;
CProfileString g_SettingsUserLocale;
CProfileString g_CDBrowserAnimationPath;
CProfileString g_CDBrowserPicturePath;
CProfileString g_CDBrowserSoundPath;
CProfileString g_CDBrowserVideoPath;
CProfileString g_SettingsEffectsSample1;
CProfileString g_SettingsEffectsSample2;
CProfileInt g_SettingsPageAddAskName;
CProfileString g_SettingsTemplateDirectory;
CProfileString g_SettingsResourceDirectory;
CProfileString g_SettingsTranslationFile;
CProfileString g_SettingsWidgetDirectory;
CProfileString g_SettingsHtmlPreviewDirectory;
CProfileString g_SettingsCourseWizardDirectory;
CProfileInt g_DistribWizExe;
CProfileInt g_DistribWizHtml;
CProfileInt g_DistribWizFtp;
CProfileInt g_DistribWizEmail;
CProfileString g_DistribWizWebExeDest;
CProfileInt g_DistribWizWebExe;
CProfileInt g_DistribWizWebHtml;
CProfileString g_DistribWizExeDest;
CProfileString g_DistribWizFtpAddress;
CProfileString g_DistribWizFtpUser;
CProfileString g_DistribWizFtpPassword;
CProfileString g_DistribWizEmailAddress;
CProfileString g_DistribWizSMTPServer;
CProfileString g_DistribWizUserName;
CProfileString g_DistribWizPassword;
CProfileString g_ScoringSMTPServer;
CProfileString g_ScoringFtpProxy;
CProfileString g_ScoringFtpAnonymousPassword;
CProfileString g_UpdateAddress;
CProfileInt g_DistribWizTessalineRemoveHTMLFormatting;
CProfileInt g_DistribWizTessalineMappingType;
CProfileString g_DistribWizOrvURL;
CProfileString g_DistribWizOrvUsername;
CProfileString g_DistribWizOrvPassword;

// Defined after the settings and before the bracket: the bracket's destructor can still walk its
// lists, and the settings those lists point to are alive as long as the group is.
CProfileGroup g_settingsGroup;
// AfterBinding replaces this name only for a language number that LanguageName knows, so the
// initial value serves as the fallback for the others.
std::string g_szLanguage = "English";
std::string g_strButtonApplet;
// Filled before main starts. The folder ends with its separator, so a file name can be appended
// directly.
std::string g_strLastOpenFolder = GetProgramDirectory();
std::string g_strCourseHtmlName;
std::vector<std::string> g_extraPackageFiles;
std::set<std::string> g_importedSimulations;

namespace {

// Tells whether any bound setting is going to write at exit, which decides if a deferred save is
// worth opening. It looks only at the group's lists, so a setting that was never added does not
// count.
bool AnySettingWritesAtExit()
{
    // Both tests are needed: a setting bound with an empty key has no place in the profile to
    // write to, whatever its flags say. After a normal LoadGlobalSettings the first integer
    // already has both the flag and a key, and the walk ends there.
    for (const CProfileInt* s = g_settingsGroup.m_pFirstInt; s; s = s->m_pNext)
        if ((s->m_nFlags & PROFILE_WRITE_ON_EXIT) && !s->m_strKey.empty())
            return true;
    for (const CProfileString* s = g_settingsGroup.m_pFirstString; s; s = s->m_pNext)
        if ((s->m_nFlags & PROFILE_WRITE_ON_EXIT) && !s->m_strKey.empty())
            return true;
    // Reached when LoadGlobalSettings never ran, when the lists were emptied, or when no listed
    // setting has both the flag and a key. The exit then leaves the deferred save alone.
    return false;
}

// Does its work only in the destructor. As the last object defined in this file it is destroyed
// first, before the group and the settings, which puts the opening of the save ahead of every
// write the settings make from their destructors.
struct ExitSaveBracket {
    ~ExitSaveBracket()
    {
        if (AnySettingWritesAtExit()) {
            // From here on the writes of the settings are gathered, until ~RegistryStoreLifetime
            // ends the deferral.
            platform::RegistryStore::Instance().BeginDeferredSave();
            g_exitSaveDeferred = true;
        }
    }
} g_exitSaveBracket;

// One line of the binding table. The pointer type of the first argument selects the constructor,
// so target and defaultValue hold matching kinds: CProfileInt* with int, or CProfileString* with
// std::string. The loop in LoadGlobalSettings relies on this pairing, because std::get throws when
// a variant holds the other alternative.
struct SettingRow {
    SettingRow(CProfileInt* setting, const char* section, const char* key, int value, int flags)
        : target(setting), section(section), key(key), defaultValue(value), flags(flags)
    {
    }
    // Takes the default by value and moves it into the row, so that a literal such as "Arial" and
    // a path joined on the spot both work.
    SettingRow(CProfileString* setting, const char* section, const char* key, std::string value,
               int flags)
        : target(setting), section(section), key(key), defaultValue(std::move(value)), flags(flags)
    {
    }
    std::variant<CProfileInt*, CProfileString*> target;
    // Section and key are kept as bare pointers. String literals satisfy this, as they live as
    // long as the program; a temporary string's c_str() would dangle.
    const char* section;
    const char* key;
    // Owns its text, since many string defaults are joined from folder names and would otherwise
    // vanish with the temporary.
    std::variant<int, std::string> defaultValue;
    int flags;
};

// Maps the number stored under Settings/Current Language to the name used in g_szLanguage: 2 gives
// "Japanese". A new language needs its case here, or start-up reports its number as unknown.
const char* LanguageName(int language)
{
    switch (language) {
    case 0: return "English";
    case 1: return "Chinese";
    case 2: return "Japanese";
    case 3: return "Korean";
    case 4: return "Spanish";
    // Null marks an unknown number, negative ones included; the caller must test for it before
    // making a string of the result.
    default: return nullptr;
    }
}

// Runs right after a setting is bound, for the settings that start-up corrects.
void AfterBinding(const void* setting)
{
    // Settings are recognised by address, so a call runs at most one branch and most settings pass
    // through untouched. The branch for TransparentScoreDisplay changes a different setting,
    // StripJSWhiteSpace, and so depends on the table order: StripJSWhiteSpace has its row earlier
    // and is already bound. Were its row to come later, its own Init would read the stored value
    // after the correction.
    if (setting == &g_GridGridSize) {
        // A stored 0 or -3 becomes 1, and the assignment also puts the 1 into the profile. Values
        // from 1 upwards are kept, with no upper limit.
        if (g_GridGridSize < 1)
            g_GridGridSize = 1;
    } else if (setting == &g_TechSupportTransparentScoreDisplay) {
        // Compact output is always on after start; a stored 0 lasts until the next start.
        g_DebugStripJSWhiteSpace = 1;
    } else if (setting == &g_SettingsCurrentLanguage) {
        // For an unknown number such as 5 only the message appears: g_szLanguage keeps the name it
        // had and the stored number is not changed, so the message returns at the next start.
        if (const char* name = LanguageName(g_SettingsCurrentLanguage))
            g_szLanguage = name;
        else
            MLMessageBox(0, "Language set to unknown language in vars", MB_OK);
    } else if (setting == &g_TechSupportTechFlags) {
        // This branch only informs the user. It leaves the number in the setting, so the message
        // is shown at each start for as long as that value stays stored.
        if (g_TechSupportTechFlags == kTechSupportNumber)
            MLMessageBox(0,
                         "Guid's on Feedback actions will be regenerated.\n"
                         "Step through each page of the course, and save.",
                         MB_OK | MB_ICONINFORMATION);
    } else if (setting == &g_SettingsTemplateDirectory) {
        // A stored folder that is gone gives way to the default, and the assignment replaces the
        // stored path too. Only this folder and the course-wizard folder are checked; the
        // resource, widget and preview folders are taken as stored.
        if (!platform::DiskPathExists(g_SettingsTemplateDirectory.GetValue()))
            g_SettingsTemplateDirectory = g_SettingsTemplateDirectory.m_strDefault;
    } else if (setting == &g_SettingsCourseWizardDirectory) {
        if (!platform::DiskPathExists(g_SettingsCourseWizardDirectory.GetValue()))
            g_SettingsCourseWizardDirectory = g_SettingsCourseWizardDirectory.m_strDefault;
    }
}

} // namespace

// Builds the table anew on each call, because the folder defaults are only known at run time, and
// reads every setting again from the profile. A repeated call does not put g_szLanguage back to
// "English" first, so with an unknown language number the name from the earlier call remains.
void LoadGlobalSettings()
{
    g_strButtonApplet = "cvbutton24.class";
    // The listed settings are global objects, so the group must not take charge of deleting them.
    g_settingsGroup.m_bOwnsItems = FALSE;
    // The group lists what this call binds, should it ever run twice.
    g_settingsGroup.m_pFirstInt = g_settingsGroup.m_pLastInt = nullptr;
    g_settingsGroup.m_pFirstString = g_settingsGroup.m_pLastString = nullptr;

    // Folders that the Windows design puts on drive C: live under the program's data folder
    // (the Windows folder of the platform layer); the program's own folders sit beside the
    // executable.
    const std::string drive = platform::WindowsDirectory();
    const std::string programFolder = GetProgramDirectory(); // with its separator
    std::string program = programFolder;
    // GetDirectoryOnly changes its argument in place, hence the separate copy. It leaves the
    // folder without the closing separator: with "/opt/app/" in programFolder, program becomes
    // "/opt/app". Rows therefore add "TEMPLATE" to programFolder but "/Resources" to program, and
    // both give a single slash.
    GetDirectoryOnly(program);
    // The drive folder comes without a closing separator, so one is added on each side of MEDIA;
    // the rows then append just the last folder name, as in ".../MEDIA/SOUND".
    const std::string mediaFolder = drive + "/MEDIA/";
    // Placeholders that reach no outside machine until the user sets them.
    const std::string localMail = "user@localhost";

    // Each row gives the setting, section, key, default and flags. Flags 7 include the write at
    // exit; the six rows with 3 (the five Dir folders and Markers/DefaultFont) lack it and reach
    // the profile only when they are assigned. The row order becomes the order of the group's
    // lists and also the order of the corrections, so rows should not be moved without checking
    // AfterBinding. A new setting needs a row here as well as its definition above and its
    // declaration in the header.
    const SettingRow rows[] = {
        {&g_EditorDefaultFont, "Editor", "DefaultFont", "Arial", 7},
        {&g_EditorDefaultFontSize, "Editor", "DefaultFontSize", 12, 7},
        {&g_MarkersItalic, "Markers", "Italic", 0, 7},
        {&g_TechSupportTerNoOle, "TechSupport", "TerNoOle", 1, 7},
        {&g_TechSupportWriterEditorBorder, "TechSupport", "WriterEditorBorder", 2, 7},
        {&g_TechSupportUseRecycleBin, "TechSupport", "UseRecycleBin", 1, 7},
        {&g_TechSupportTerNoPrinters, "TechSupport", "TerNoPrinters", 1, 7},
        // Technical options (the registry debug dialog, the hex dump of damaged chunks, the TOC
        // dialog's technical controls) stay off until a developer turns them on.
        {&g_TechSupportViewTechOptions, "TechSupport", "ViewTechOptions", 0, 7},
        {&g_TechSupportAutomaticallyPlay, "TechSupport", "AutomaticallyPlay", 0, 7},
        {&g_TechSupportCPUFrequency, "TechSupport", "CPUFrequency", 100, 7},
        {&g_TechSupportDiskSpaceCheck, "TechSupport", "DiskSpaceCheck", 1, 7},
        {&g_MarkersHeight, "Markers", "Height", -20, 7},
        {&g_SettingsDirAudio, "Settings", "DirAudio", drive, 3},
        {&g_SettingsDirImage, "Settings", "DirImage", drive, 3},
        {&g_SettingsDirVideo, "Settings", "DirVideo", drive, 3},
        {&g_SettingsDirApp, "Settings", "DirApp", drive, 3},
        {&g_SettingsDirDoc, "Settings", "DirDoc", drive, 3},
        {&g_MarkersDefaultFont, "Markers", "DefaultFont", "Arial", 3},
        {&g_MarkersHasBorder, "Markers", "HasBorder", 0, 7},
        {&g_MarkersBkgColor, "Markers", "BkgColor", 12632256, 7},
        {&g_MarkersWeight, "Markers", "Weight", 400, 7},
        {&g_ScoringDefaultIncorrectScore, "Scoring", "DefaultIncorrectScore", 0, 7},
        {&g_ScoringDefaultCorrectScore, "Scoring", "DefaultCorrectScore", 1, 7},
        {&g_GridWriterShowGrid, "Grid", "WriterShowGrid", 0, 7},
        {&g_ViewSplashScreen, "View", "SplashScreen", 1, 7},
        {&g_GridSnapToGrid, "Grid", "SnapToGrid", 1, 7},
        {&g_GridGridSize, "Grid", "GridSize", 5, 7},
        {&g_EffectsFadeGranularity, "Effects", "FadeGranularity", 1, 7},
        {&g_DebugSlowMotionDelay, "Debug", "SlowMotionDelay", 200, 7},
        {&g_DebugStripJSWhiteSpace, "Debug", "StripJSWhiteSpace", 0, 7},
        {&g_SettingsAlwaysOnTop, "Settings", "AlwaysOnTop", 0, 7},
        {&g_SettingsFunctionButtonMemory, "Settings", "FunctionButtonMemory", 0, 7},
        {&g_SettingsAskNumbersInEnglishIndex, "Settings", "AskNumbersInEnglishIndex", 0, 7},
        {&g_SettingsUseInternalBrowser, "Settings", "UseInternalBrowser", 1, 7},
        {&g_TechSupportDisableWebWidgets, "TechSupport", "DisableWebWidgets", 0, 7},
        {&g_TechSupportSkipHtmlPreviewPage, "TechSupport", "SkipHtmlPreviewPage", 0, 7},
        {&g_SettingsViewPopupTextToolbar, "Settings", "ViewPopupTextToolbar", 1, 7},
        {&g_TechSupportTransparentScoreDisplay, "TechSupport", "TransparentScoreDisplay", 0, 7},
        {&g_DebugTOC, "Debug", "TOC", 0, 7},
        {&g_DebugSpellOCXRegistration, "Debug", "SpellOCXRegistration", 0, 7},
        {&g_DebugViewEffects, "Debug", "ViewEffects", 1, 7},
        {&g_SettingsInitialRun, "Settings", "Initial Run", 1, 7},
        {&g_SettingsCurrentLanguage, "Settings", "Current Language", 0, 7},
        {&g_TechSupportTechFlags, "TechSupport", "TechFlags", 0, 7},
        {&g_SettingsImageMediaAdvisor, "Settings", "ImageMediaAdvisor", 1, 7},
        {&g_SettingsAudioMediaAdvisor, "Settings", "AudioMediaAdvisor", 1, 7},
        {&g_SettingsUseStartupSound, "Settings", "UseStartupSound", 1, 7},
        {&g_SettingsUseProtectHtmlTheft, "Settings", "UseProtectHtmlTheft", 0, 7},
        {&g_SettingsUseProtectHtmlTextTheft, "Settings", "UseProtectHtmlTextTheft", 0, 7},
        {&g_SettingsNoCacheProgress, "Settings", "NoCacheProgress", 0, 7},
        {&g_SettingsUseLowerCaseHtmlFileNames, "Settings", "UseLowerCaseHtmlFileNames", 0, 7},
        {&g_SettingsGenerateHtmlImagePreloadCode, "Settings", "GenerateHtmlImagePreloadCode", 0, 7},
        {&g_ViewToolTips, "View", "ToolTips", 0, 7},
        {&g_DebugCopyFileDialogThread, "Debug", "CopyFileDialogThread", 0, 7},
        {&g_SettingsPmtOptimizeThreshold, "Settings", "PmtOptimizeThreshold", 100000, 7},
        {&g_ProgramsNotesApplication, "Programs", "NotesApplication", "Notepad.exe", 7},
        {&g_SettingsUserLocale, "Settings", "UserLocale", "X", 7},
        {&g_CDBrowserAnimationPath, "CDBrowser", "AnimationPath", mediaFolder + "ANIMATION", 7},
        {&g_CDBrowserPicturePath, "CDBrowser", "PicturePath", mediaFolder + "PICT", 7},
        {&g_CDBrowserSoundPath, "CDBrowser", "SoundPath", mediaFolder + "SOUND", 7},
        {&g_CDBrowserVideoPath, "CDBrowser", "VideoPath", mediaFolder + "VIDEO", 7},
        {&g_SettingsEffectsSample1, "Settings", "EffectsSample1", "", 7},
        {&g_SettingsEffectsSample2, "Settings", "EffectsSample2", "", 7},
        {&g_SettingsPageAddAskName, "Settings", "PageAddAskName", 0, 7},
        {&g_SettingsTemplateDirectory, "Settings", "TemplateDirectory", programFolder + "TEMPLATE", 7},
        {&g_SettingsResourceDirectory, "Settings", "ResourceDirectory", program + "/Resources", 7},
        {&g_SettingsTranslationFile, "Settings", "TranslationFile", program + "/Resources/Translation.dat", 7},
        {&g_SettingsWidgetDirectory, "Settings", "WidgetDirectory", program + "/Widgets", 7},
        {&g_SettingsHtmlPreviewDirectory, "Settings", "HtmlPreviewDirectory", program + "/HtmlPreview", 7},
        {&g_SettingsCourseWizardDirectory, "Settings", "CourseWizardDirectory", programFolder + "CourseWizard", 7},
        {&g_DistribWizExe, "DistribWiz", "Exe", 0, 7},
        {&g_DistribWizHtml, "DistribWiz", "Html", 0, 7},
        {&g_DistribWizFtp, "DistribWiz", "Ftp", 0, 7},
        {&g_DistribWizEmail, "DistribWiz", "Email", 0, 7},
        {&g_DistribWizWebExeDest, "DistribWiz", "WebExeDest", drive + "/", 7},
        {&g_DistribWizWebExe, "DistribWiz", "WebExe", 0, 7},
        {&g_DistribWizWebHtml, "DistribWiz", "WebHtml", 0, 7},
        {&g_DistribWizExeDest, "DistribWiz", "ExeDest", drive + "/", 7},
        {&g_DistribWizFtpAddress, "DistribWiz", "FtpAddress", "ftp://localhost/courses", 7},
        {&g_DistribWizFtpUser, "DistribWiz", "FtpUser", "anonymous", 7},
        {&g_DistribWizFtpPassword, "DistribWiz", "FtpPassword", localMail, 7},
        {&g_DistribWizEmailAddress, "DistribWiz", "EmailAddress", localMail, 7},
        {&g_DistribWizSMTPServer, "DistribWiz", "SMTPServer", "localhost", 7},
        {&g_DistribWizUserName, "DistribWiz", "UserName", "username", 7},
        {&g_DistribWizPassword, "DistribWiz", "Password", "tulipbox", 7},
        {&g_ScoringSMTPServer, "Scoring", "SMTPServer", "", 7},
        {&g_ScoringFtpProxy, "Scoring", "FtpProxy", "", 7},
        {&g_ScoringFtpAnonymousPassword, "Scoring", "FtpAnonymousPassword", "learner@hallowmere.example", 7},
        {&g_UpdateAddress, "Update", "UpdateAddress", "https://www.hallowmere.example/update.ini", 7},
        {&g_DistribWizTessalineRemoveHTMLFormatting, "DistribWiz", "TessalineRemoveHTMLFormatting", 0, 7},
        {&g_DistribWizTessalineMappingType, "DistribWiz", "TessalineMappingType", 1, 7},
        {&g_DistribWizOrvURL, "DistribWiz", "OrvURL", "", 7},
        {&g_DistribWizOrvUsername, "DistribWiz", "OrvUsername", "", 7},
        {&g_DistribWizOrvPassword, "DistribWiz", "OrvPassword", "", 7},
    };

    // The order of the three steps matters: Init must come first, because AfterBinding judges the
    // value that Init has read from the profile.
    for (const SettingRow& row : rows) {
        // get_if gives a pointer to the stored pointer, or null when the row is for a string
        // setting, which is why the calls below dereference twice.
        if (auto* integer = std::get_if<CProfileInt*>(&row.target)) {
            (*integer)->Init(std::get<int>(row.defaultValue), row.key, row.section, row.flags);
            g_settingsGroup.AddInt(*integer);
            // The pointer becomes a plain address here, which is what AfterBinding compares with
            // the addresses of the globals.
            AfterBinding(*integer);
        } else {
            // Cannot throw: a row that holds no CProfileInt* was built by the string constructor,
            // and its default is then a std::string as well.
            CProfileString* text = std::get<CProfileString*>(row.target);
            text->Init(std::get<std::string>(row.defaultValue), row.key, row.section, row.flags);
            g_settingsGroup.AddString(text);
            AfterBinding(text);
        }
    }
}
