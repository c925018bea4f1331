/*
 * Checks what LoadGlobalSettings reads, corrects and writes, and what the settings leave in the
 * profile when the program ends. Each test runs with a temporary registry and data folder, puts
 * values straight into the profile, calls LoadGlobalSettings and compares both the global objects
 * and the stored values. Because those objects are shared by all tests in the process, TearDown
 * has to unbind them again. The exit writes can only be seen after a real program end, so that
 * test lets a child process exit and then reads its registry file.
 */
#include "storage/ProgramSettings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/MessageSink.h"
#include "platform/RegistryStore.h"
#include "platform/Sound.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

using platform::RegistryStore;

namespace {

// Must name every section used in the table of LoadGlobalSettings; values in a section left out
// here would be missed by StoredValueCount.
const char* const kSections[] = {"Editor", "Markers", "TechSupport", "Settings", "Scoring", "Grid",
                                 "View", "Effects", "Debug", "Programs", "CDBrowser", "DistribWiz", "Update"};

// Adds up the values present under the known sections. It counts what is really stored, so a
// setting that merely returns its default adds nothing.
size_t StoredValueCount(RegistryStore& store)
{
    size_t count = 0;
    for (const char* section : kSections)
        count += store.ValueNames(RegistryStore::ProfileKey(section)).size();
    return count;
}

// Gives each test an empty profile and a private data folder, and records message boxes so that
// tests can examine them.
class ProgramSettingsTest : public ::testing::Test {
protected:
    corvanta::testing::TemporaryRegistry m_registry;
    corvanta::testing::TemporaryFolder m_data;
    // Must follow m_data, since members are built in the order of declaration and this one takes
    // its path from there.
    corvanta::testing::ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_data.Path()};
    platform::ScopedMessageRecorder m_messages;

    // The global settings outlive the test: unbind them, back at their defaults, so that
    // nothing writes at process end and later tests see no stored values.
    void TearDown() override
    {
        // The next link is fetched before Init, so the walk does not depend on what Init does to
        // the object.
        for (CProfileInt *s = g_settingsGroup.m_pFirstInt, *next = nullptr; s; s = next) {
            next = s->m_pNext;
            // An empty key with flags 0 fails both conditions for a write at exit. Passing the
            // setting's own default keeps that default and drops the value the test left.
            s->Init(s->m_nDefault, "", "Settings", 0);
        }
        for (CProfileString *s = g_settingsGroup.m_pFirstString, *next = nullptr; s; s = next) {
            next = s->m_pNext;
            s->Init(s->m_strDefault, "", "Settings", 0);
        }
        // With both lists empty, AnySettingWritesAtExit finds nothing at the end of the test
        // process and no deferred save is opened.
        g_settingsGroup.m_pFirstInt = g_settingsGroup.m_pLastInt = nullptr;
        g_settingsGroup.m_pFirstString = g_settingsGroup.m_pLastString = nullptr;
        // Needed because LoadGlobalSettings changes the name only for known languages and would
        // carry the last test's language along.
        g_szLanguage = "English";
    }

    static void Store(const char* section, const char* key, int value) { WriteProfileInt(section, key, value); }
};

// Works for both kinds of setting, as each links to its own type through m_pNext. A null first
// element counts as 0.
template <class Setting>
size_t CountList(Setting* first)
{
    size_t n = 0;
    for (; first; first = first->m_pNext)
        ++n;
    return n;
}

} // namespace

TEST_F(ProgramSettingsTest, EmptyProfileGivesEveryDefault)
{
    LoadGlobalSettings();
    // Together 57 + 37 = 94 rows of the table. A setting added there must raise one of these
    // numbers.
    EXPECT_EQ(CountList(g_settingsGroup.m_pFirstInt), 57u);
    EXPECT_EQ(CountList(g_settingsGroup.m_pFirstString), 37u);
    EXPECT_FALSE(g_settingsGroup.m_bOwnsItems);
    EXPECT_EQ(g_strButtonApplet, "cvbutton24.class");
    EXPECT_EQ(g_szLanguage, "English");
    EXPECT_TRUE(m_messages.Requests().empty());

    for (CProfileInt* s = g_settingsGroup.m_pFirstInt; s; s = s->m_pNext) {
        // The one integer whose value differs from its default on an empty profile: the default is
        // 0, but start-up sets it to 1.
        if (s != &g_DebugStripJSWhiteSpace) {
            EXPECT_EQ(s->GetValue(), s->m_nDefault) << s->m_strKey;
        }
    }
    for (CProfileString* s = g_settingsGroup.m_pFirstString; s; s = s->m_pNext)
        EXPECT_EQ(s->GetValue(), s->m_strDefault) << s->m_strKey;

    // Holds a reference, so the check reads the global itself. The loop above compares each
    // setting only with its own recorded default and would accept a wrong number in the table;
    // these rows pin some of the numbers.
    struct IntDefault {
        CProfileInt& setting;
        int value;
    };
    const IntDefault ints[] = {{g_EditorDefaultFontSize, 12}, {g_MarkersHeight, -20},
                               {g_MarkersBkgColor, 12632256}, {g_GridGridSize, 5},
                               {g_SettingsPmtOptimizeThreshold, 100000}, {g_DebugStripJSWhiteSpace, 1},
                               {g_DistribWizTessalineMappingType, 1}, {g_TechSupportCPUFrequency, 100}};
    for (const auto& row : ints)
        EXPECT_EQ(row.setting, row.value) << row.setting.m_strKey;
    EXPECT_EQ(g_EditorDefaultFont.GetValue(), "Arial");
    EXPECT_EQ(g_SettingsUserLocale.GetValue(), "X");
    EXPECT_EQ(g_DistribWizPassword.GetValue(), "tulipbox");
    EXPECT_EQ(g_SettingsInitialRun.m_strKey, "Initial Run");
    EXPECT_EQ(g_SettingsCurrentLanguage.m_strKey, "Current Language");

    // Folders of drive C: are folders of the program's data folder.
    EXPECT_EQ(g_SettingsDirAudio.GetValue(), m_data.Path() + "/corvanta");
    EXPECT_EQ(g_CDBrowserSoundPath.GetValue(), m_data.Path() + "/corvanta/MEDIA/SOUND");

    // Defaults name no outside machine.
    EXPECT_EQ(g_DistribWizSMTPServer.GetValue(), "localhost");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this prefix.
    EXPECT_EQ(g_DistribWizFtpAddress.GetValue().rfind("ftp://localhost/", 0), 0u);

    // Only the start-up correction of Debug/StripJSWhiteSpace reached the profile.
    EXPECT_EQ(StoredValueCount(RegistryStore::Instance()), 1u);
    EXPECT_EQ(GetProfileInt("Debug", "StripJSWhiteSpace", 0), 1);
}

TEST_F(ProgramSettingsTest, ExactlyTheChooserFoldersAndMarkerFontSkipTheExitWrite)
{
    LoadGlobalSettings();
    std::set<std::string> readAndChangeOnly;
    // Every integer is expected to have flags 7; one that had not would enter the set and fail the
    // comparison at the end.
    for (CProfileInt* s = g_settingsGroup.m_pFirstInt; s; s = s->m_pNext)
        if (s->m_nFlags != 7)
            readAndChangeOnly.insert(s->m_strSection + "/" + s->m_strKey);
    for (CProfileString* s = g_settingsGroup.m_pFirstString; s; s = s->m_pNext)
        if (s->m_nFlags != 7) {
            EXPECT_EQ(s->m_nFlags, 3u);
            readAndChangeOnly.insert(s->m_strSection + "/" + s->m_strKey);
        }
    EXPECT_EQ(readAndChangeOnly,
              (std::set<std::string>{"Settings/DirAudio", "Settings/DirImage", "Settings/DirVideo",
                                     "Settings/DirApp", "Settings/DirDoc", "Markers/DefaultFont"}));
}

TEST_F(ProgramSettingsTest, ProgramEndWritesEverySettingWithTheExitFlag)
{
    // Taken before the child starts, so that parent and child mean the same file.
    const auto file = m_registry.File();
    // The child leaves through the program's exit: a sound an earlier test left playing would
    // wait there for its streaming thread, which the fork did not take along.
    platform::SoundOutput::Instance().Stop();
    // The child's std::exit runs the destructors of the global objects, which do the writing under
    // test, but not those of the fixture. The parent's own settings stay unbound throughout.
    EXPECT_EXIT(
        {
            LoadGlobalSettings();
            g_SettingsDirAudio = "/media/sounds"; // a read-and-change setting written by its change
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // A separate store opened on the file sees what the child saved, not what the parent's
    // process-wide store holds.
    RegistryStore written(file);
    // Of the 94 settings six lack the exit flag, which leaves 88; the one more is DirAudio,
    // written by its assignment in the child.
    EXPECT_EQ(StoredValueCount(written), 88u + 1u);
    EXPECT_TRUE(written.GetValue(RegistryStore::ProfileKey("DistribWiz"), "OrvPassword").has_value());
    // DirImage also lacks the exit flag and was never assigned, so nothing of it may be stored.
    EXPECT_FALSE(written.GetValue(RegistryStore::ProfileKey("Settings"), "DirImage").has_value());
    // The registry file, passwords and all, is the user's alone.
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask removes the file-type bits and leaves the permissions: read and write for the
    // owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ProgramSettingsTest, GridSizeBelowOneReadsAsOneAndIsWrittenBack)
{
    // The second pass also shows that LoadGlobalSettings can be called again and picks up the
    // newly stored value.
    for (int stored : {0, -3}) {
        Store("Grid", "GridSize", stored);
        LoadGlobalSettings();
        EXPECT_EQ(g_GridGridSize, 1);
        // The fallback of 99 would show up if the corrected value had not reached the profile.
        EXPECT_EQ(GetProfileInt("Grid", "GridSize", 99), 1);
    }
}

TEST_F(ProgramSettingsTest, CompactScriptOutputIsSwitchedOnAtEveryStart)
{
    Store("Debug", "StripJSWhiteSpace", 0);
    LoadGlobalSettings();
    EXPECT_EQ(g_DebugStripJSWhiteSpace, 1);
    EXPECT_EQ(GetProfileInt("Debug", "StripJSWhiteSpace", 0), 1);
}

TEST_F(ProgramSettingsTest, LanguageNameFollowsTheStoredLanguage)
{
    struct Case {
        int stored;
        const char* name;
        bool message;
    };
    const Case cases[] = {{0, "English", false}, {1, "Chinese", false}, {2, "Japanese", false},
                          {3, "Korean", false},  {4, "Spanish", false}, {5, "English", true},
                          {-1, "English", true}};
    for (const Case& c : cases) {
        // Without this reset, case 5 would still find "Spanish" from the case before it, as an
        // unknown number leaves the name alone.
        g_szLanguage = "English";
        m_messages.Clear();
        Store("Settings", "Current Language", c.stored);
        LoadGlobalSettings();
        EXPECT_EQ(g_szLanguage, c.name) << c.stored;
        EXPECT_EQ(g_SettingsCurrentLanguage, c.stored);
        // The unknown numbers 5 and -1 stay stored as they are; only the name falls back.
        EXPECT_EQ(GetProfileInt("Settings", "Current Language", 99), c.stored);
        // An ASSERT, because the checks below call Last(), which needs a recorded message.
        ASSERT_EQ(m_messages.Count(), c.message ? 1u : 0u) << c.stored;
        if (c.message) {
            EXPECT_EQ(m_messages.Last().text, "Language set to unknown language in vars");
            EXPECT_EQ(m_messages.Last().style, MB_OK);
        }
    }
}

TEST_F(ProgramSettingsTest, TechSupportNumberAnnouncesRegeneratedGuids)
{
    Store("TechSupport", "TechFlags", kTechSupportNumber);
    LoadGlobalSettings();
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text,
              "Guid's on Feedback actions will be regenerated.\nStep through each page of the course, and save.");
    EXPECT_EQ(m_messages.Last().style, MB_OK | MB_ICONINFORMATION);
}

TEST_F(ProgramSettingsTest, MissingTemplateFolderIsResetButMissingResourceFolderStays)
{
    const std::string gone = "/nonexistent-corvanta-folder/TEMPLATE";
    // A folder that does exist, to show that a valid stored path survives the check that resets a
    // missing one.
    const std::string kept = std::filesystem::temp_directory_path().string();
    WriteProfileString("Settings", "TemplateDirectory", gone);
    WriteProfileString("Settings", "CourseWizardDirectory", kept);
    // The same missing path, but for a setting without an existence check, so it must come through
    // unchanged.
    WriteProfileString("Settings", "ResourceDirectory", gone);
    LoadGlobalSettings();
    EXPECT_EQ(g_SettingsTemplateDirectory.GetValue(), g_SettingsTemplateDirectory.m_strDefault);
    // The default must also have replaced the missing path in the profile, not just in the object.
    EXPECT_EQ(GetProfileString("Settings", "TemplateDirectory", ""), g_SettingsTemplateDirectory.m_strDefault);
    EXPECT_EQ(g_SettingsCourseWizardDirectory.GetValue(), kept);
    EXPECT_EQ(g_SettingsResourceDirectory.GetValue(), gone);

    // The program's folders sit beside the executable.
    const std::string program = g_strLastOpenFolder;
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(g_SettingsTemplateDirectory.m_strDefault, program + "TEMPLATE");
    EXPECT_EQ(g_SettingsCourseWizardDirectory.m_strDefault, program + "CourseWizard");
    // This default is built from the folder without its separator plus
    // "/Resources/Translation.dat", and has to come to the same path as the folder with its
    // separator plus the rest.
    EXPECT_EQ(g_SettingsTranslationFile.m_strDefault, program + "Resources/Translation.dat");
}
