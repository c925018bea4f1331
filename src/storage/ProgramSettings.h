// The program's settings: one global object per setting, named g_ followed by its profile
// section and its key without blanks (Settings/AlwaysOnTop is g_SettingsAlwaysOnTop). Read a
// setting by converting the object to its value; assign to change it, which writes the profile
// at once. LoadGlobalSettings binds and reads them all once at start-up; at program end every
// setting but the five media-chooser folders and Markers/DefaultFont writes itself back.
// Passwords among them live only in the registry file, which only the user can read; nothing
// here traces or logs a value.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "storage/ProfileSetting.h"

// The settings, in the order LoadGlobalSettings binds them.
extern CProfileString g_EditorDefaultFont;
extern CProfileInt g_EditorDefaultFontSize;
extern CProfileInt g_MarkersItalic;
extern CProfileInt g_TechSupportTerNoOle;
extern CProfileInt g_TechSupportWriterEditorBorder;
extern CProfileInt g_TechSupportUseRecycleBin;
extern CProfileInt g_TechSupportTerNoPrinters;
extern CProfileInt g_TechSupportViewTechOptions;
extern CProfileInt g_TechSupportAutomaticallyPlay;
extern CProfileInt g_TechSupportCPUFrequency;
extern CProfileInt g_TechSupportDiskSpaceCheck;
extern CProfileInt g_MarkersHeight;
extern CProfileString g_SettingsDirAudio;
extern CProfileString g_SettingsDirImage;
extern CProfileString g_SettingsDirVideo;
extern CProfileString g_SettingsDirApp;
extern CProfileString g_SettingsDirDoc;
extern CProfileString g_MarkersDefaultFont;
extern CProfileInt g_MarkersHasBorder;
extern CProfileInt g_MarkersBkgColor;
extern CProfileInt g_MarkersWeight;
extern CProfileInt g_ScoringDefaultIncorrectScore;
extern CProfileInt g_ScoringDefaultCorrectScore;
extern CProfileInt g_GridWriterShowGrid;
extern CProfileInt g_ViewSplashScreen;
extern CProfileInt g_GridSnapToGrid;
extern CProfileInt g_GridGridSize;
extern CProfileInt g_EffectsFadeGranularity;
extern CProfileInt g_DebugSlowMotionDelay;
extern CProfileInt g_DebugStripJSWhiteSpace;
extern CProfileInt g_SettingsAlwaysOnTop;
extern CProfileInt g_SettingsFunctionButtonMemory;
extern CProfileInt g_SettingsAskNumbersInEnglishIndex;
extern CProfileInt g_SettingsUseInternalBrowser;
extern CProfileInt g_TechSupportDisableWebWidgets;
extern CProfileInt g_TechSupportSkipHtmlPreviewPage;
extern CProfileInt g_SettingsViewPopupTextToolbar;
extern CProfileInt g_TechSupportTransparentScoreDisplay;
extern CProfileInt g_DebugTOC;
extern CProfileInt g_DebugSpellOCXRegistration;
extern CProfileInt g_DebugViewEffects;
extern CProfileInt g_SettingsInitialRun;
extern CProfileInt g_SettingsCurrentLanguage;
extern CProfileInt g_TechSupportTechFlags;
extern CProfileInt g_SettingsImageMediaAdvisor;
extern CProfileInt g_SettingsAudioMediaAdvisor;
extern CProfileInt g_SettingsUseStartupSound;
extern CProfileInt g_SettingsUseProtectHtmlTheft;
extern CProfileInt g_SettingsUseProtectHtmlTextTheft;
extern CProfileInt g_SettingsNoCacheProgress;
extern CProfileInt g_SettingsUseLowerCaseHtmlFileNames;
extern CProfileInt g_SettingsGenerateHtmlImagePreloadCode;
extern CProfileInt g_ViewToolTips;
extern CProfileInt g_DebugCopyFileDialogThread;
extern CProfileInt g_SettingsPmtOptimizeThreshold;
extern CProfileString g_ProgramsNotesApplication;
extern CProfileString g_SettingsUserLocale;
extern CProfileString g_CDBrowserAnimationPath;
extern CProfileString g_CDBrowserPicturePath;
extern CProfileString g_CDBrowserSoundPath;
extern CProfileString g_CDBrowserVideoPath;
extern CProfileString g_SettingsEffectsSample1;
extern CProfileString g_SettingsEffectsSample2;
extern CProfileInt g_SettingsPageAddAskName;
extern CProfileString g_SettingsTemplateDirectory;
extern CProfileString g_SettingsResourceDirectory;
extern CProfileString g_SettingsTranslationFile;
extern CProfileString g_SettingsWidgetDirectory;
extern CProfileString g_SettingsHtmlPreviewDirectory;
extern CProfileString g_SettingsCourseWizardDirectory;
extern CProfileInt g_DistribWizExe;
extern CProfileInt g_DistribWizHtml;
extern CProfileInt g_DistribWizFtp;
extern CProfileInt g_DistribWizEmail;
extern CProfileString g_DistribWizWebExeDest;
extern CProfileInt g_DistribWizWebExe;
extern CProfileInt g_DistribWizWebHtml;
extern CProfileString g_DistribWizExeDest;
extern CProfileString g_DistribWizFtpAddress;
extern CProfileString g_DistribWizFtpUser;
extern CProfileString g_DistribWizFtpPassword;
extern CProfileString g_DistribWizEmailAddress;
extern CProfileString g_DistribWizSMTPServer;
extern CProfileString g_DistribWizUserName;
extern CProfileString g_DistribWizPassword;
extern CProfileString g_ScoringSMTPServer;
extern CProfileString g_ScoringFtpProxy;
// The password of an anonymous FTP login (by custom an e-mail address).
extern CProfileString g_ScoringFtpAnonymousPassword;
// Where the update check fetches "update.ini".
extern CProfileString g_UpdateAddress;
extern CProfileInt g_DistribWizTessalineRemoveHTMLFormatting;
extern CProfileInt g_DistribWizTessalineMappingType;
extern CProfileString g_DistribWizOrvURL;
extern CProfileString g_DistribWizOrvUsername;
extern CProfileString g_DistribWizOrvPassword;

// Every bound setting, integers and strings in binding order; owns none of them.
extern CProfileGroup g_settingsGroup;

// The interface language's name ("English" until a known Settings/Current Language says
// otherwise); the prefix of the tool-tip and static-text profile keys ("%s-%u").
extern std::string g_szLanguage;

// Class name of the applet that exported HTML buttons use; set by LoadGlobalSettings.
extern std::string g_strButtonApplet;

// Folder in which the next File Open dialog starts: the program's folder until one is used.
extern std::string g_strLastOpenFolder;

// The open course's title made into an HTML name by the page preview.
extern std::string g_strCourseHtmlName;

// Files that an imported software simulation adds to the zip and package exports.
extern std::vector<std::string> g_extraPackageFiles;

// Names of the simulation files already imported.
extern std::set<std::string> g_importedSimulations;

// The TechSupport/TechFlags value that announces regenerated feedback GUIDs at start.
constexpr int kTechSupportNumber = 27182;

// Binds every setting to its section, key, default and flags, reads it from the profile and
// adds it to g_settingsGroup, with the corrections of start-up: Grid/GridSize at least 1,
// Debug/StripJSWhiteSpace on, the language name, and the template and course-wizard folders
// reset to their defaults when missing. Shows a message for an unknown language and for the
// tech-support number.
void LoadGlobalSettings();
