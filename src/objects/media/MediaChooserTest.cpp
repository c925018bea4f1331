/*
 * Exercises the chooser's decisions without opening its window: the starting name, the filters
 * with their preview kinds and control states, the folder history, and what OK, Cancel and Clear
 * leave behind. The history and way-out tests drive a MediaChooserModel, then read back the global
 * settings and the stored history that OnOk writes. The other two call the free functions
 * directly. Every test begins with the five folder settings empty, so a test that needs a folder
 * sets it itself.
 */
#include "objects/media/MediaChooser.h"

#include <gtest/gtest.h>

#include "platform/TestRegistry.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

namespace {

// The folder settings are program-wide objects, so a folder written by one test, such as the
// history test's last one, could otherwise steer the starting names in another. The registry
// member is constructed before SetUp runs and destroyed after the test, so the assignments happen
// while it exists.
struct MediaChooser : ::testing::Test {
    void SetUp() override
    {
        for (CProfileString* setting :
             {&g_SettingsDirAudio, &g_SettingsDirImage, &g_SettingsDirVideo, &g_SettingsDirApp, &g_SettingsDirDoc})
            *setting = "";
    }
    corvanta::testing::TemporaryRegistry registry;
};

} // namespace

// A given name with a fitting extension is kept, as cat.gif is although an image folder is set.
// One that does not fit gives way to the folder plus the kind's wildcards, but stays when no
// folder is set, as old.txt does. The folder is joined with exactly one backslash, whether it ends
// in none, one or two. The wave kind takes its folder from the audio setting and replaces even
// x.wav; a combination keeps the given name.
TEST_F(MediaChooser, InitialNamesFollowTheKindAndItsFolder)
{
    const struct {
        const char* given;
        int kinds;
        const char* imageFolder;
        const char* audioFolder;
        const char* expected;
    } cases[] = {
        {"", kChooseImage, "", "", "\\*.jpg;*.gif;*.png;*.bmp;*.pcx;*.wmf;*.emf;*.plt;*.tif"},
        {"C:\\sounds\\old.txt", kChooseAudio, "", "", "C:\\sounds\\old.txt"},
        {"C:\\pictures\\cat.gif", kChooseImage, "D:\\art", "", "C:\\pictures\\cat.gif"},
        {"C:\\pictures\\notes.txt", kChooseImage, "D:\\art\\\\", "", "D:\\art\\*.jpg;*.gif;*.png;*.bmp;*.pcx;*.wmf;*.emf;*.plt;*.tif"},
        {"", kChooseAudio, "", "E:\\snd\\", "E:\\snd\\*.wav;*.mid;*.asf;*.mp3;*.wma"},
        {"x.wav", kChooseWave, "", "E:\\snd", "E:\\snd\\*.wav"},
        {"intro.mov", kChooseVideo, "", "", "intro.mov"},
        {"C:\\a\\b", kChooseImage | kChooseVideo, "D:\\art", "", "C:\\a\\b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Both folders are written for each row, so no row inherits a folder from the one before
        // it.
        g_SettingsDirImage = c.imageFolder;
        g_SettingsDirAudio = c.audioFolder;
        EXPECT_EQ(MakeInitialFileName(c.given, c.kinds), c.expected);
    }
}

TEST_F(MediaChooser, ImagesAndVideosGetTwoFiltersWithTheirPreviews)
{
    const int kinds = kChooseImage | kChooseVideo;
    EXPECT_EQ(MediaChooserTitle(kinds), "Select Media File");
    EXPECT_EQ(MediaChooserTitle(kChooseVideo), "Select Video File");
    const std::vector<MediaChooserFilter> filters = MediaChooserFilters(kinds);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[1].wildcards, "*.avi;*.asf;*.wmv;*.mpg");
    // Filter indexes are 1-based and walk the set bits upwards: with 2 + 4, index 1 gives 2 and
    // index 2 gives 4.
    EXPECT_EQ(MediaChooserPreviewKind(kinds, 1), kChooseImage);
    EXPECT_EQ(MediaChooserPreviewKind(kinds, 2), kChooseVideo);
    EXPECT_EQ(MediaChooserFilterText(kChooseWave), "WAV Files (*.wav)|*.wav|");

    // The document kind's filters after the first have kind 0 and leave the controls alone.
    EXPECT_EQ(MediaChooserFilters(kChooseDocument).size(), 5u);
    // The document kind is a single bit with five filters, so index 3 lies past the set bits and
    // yields 0.
    EXPECT_EQ(MediaChooserPreviewKind(kChooseDocument, 3), 0);
    bool uncheck = false;
    // For preview kind 0, Play is reported as -1, meaning its state must not be touched, while OK
    // is still enabled.
    std::map<int, int> states = MediaChooserControlStates(0, TRUE, &uncheck);
    EXPECT_EQ(states[IDC_CHOOSER_PLAY], -1);
    EXPECT_EQ(states[IDC_CHOOSER_OK], 1);
    // A playing wave leaves only Stop usable.
    states = MediaChooserControlStates(kChooseAudio, FALSE, &uncheck);
    EXPECT_EQ(states[IDC_CHOOSER_STOP], 1);
    EXPECT_EQ(states[IDC_CHOOSER_PLAY], 0);
    EXPECT_EQ(states[IDC_CHOOSER_FILE_NAME], 0);
    // Documents cannot be auditioned: the control is disabled and its check mark is to be removed
    // as well, which the map cannot express and the flag reports.
    states = MediaChooserControlStates(kChooseDocument, TRUE, &uncheck);
    EXPECT_TRUE(uncheck);
    EXPECT_EQ(states[IDC_CHOOSER_AUDITION], 0);
}

// Ten folders go through OnOk, each time with the history as it stands at that moment. In the last
// round the list holds set8 down to set0; set9 goes to the front, the first eight follow, and set0
// drops out. That leaves nine entries, set9 to set1.
TEST_F(MediaChooser, FolderHistoryKeepsEachFolderOnceNewestFirst)
{
    std::vector<std::string> listed;
    for (int i = 0; i < 10; ++i) {
        const std::string folder = "C:\\media\\set" + std::to_string(i);
        MediaChooserModel chooser(kChooseAudio);
        chooser.OnOk(folder + "\\tone.wav", folder, LoadMediaFolderHistory(), FALSE);
        EXPECT_EQ(chooser.m_folder, folder);
        EXPECT_EQ(chooser.m_path, folder + "\\tone.wav");
    }
    listed = LoadMediaFolderHistory();
    ASSERT_EQ(listed.size(), 9u) << "the newest and eight older ones";
    EXPECT_EQ(listed.front(), "C:\\media\\set9");
    EXPECT_EQ(listed.back(), "C:\\media\\set1");
    EXPECT_EQ(g_SettingsDirAudio.GetValue(), "C:\\media\\set9");

    // A folder chosen again, or one whose text begins a listed entry, is not stored again.
    EXPECT_EQ(RememberMediaFolder("C:\\media\\set4\\b.wav", listed), "C:\\media\\set4");
    // The comparison ignores case and looks for a listed entry that begins with the folder, so
    // "c:\MEDIA\set" is covered by "C:\media\set9". The folder is still returned as it was typed,
    // because the caller needs it even when nothing is stored.
    EXPECT_EQ(RememberMediaFolder("c:\\MEDIA\\set\\x.wav", listed), "c:\\MEDIA\\set");
    EXPECT_EQ(LoadMediaFolderHistory(), listed);
    EXPECT_EQ(RememberMediaFolder("nofolder.wav", listed), "");
}

// Cancel must leave m_clear at whatever the caller put there, so it is tried with 0 and with 2;
// Clear then overwrites the 2 with 1.
TEST_F(MediaChooser, CancelKeepsTheFileAndOnlyClearClears)
{
    MediaChooserModel chooser(kChooseAudio);
    chooser.m_clear = 0;
    chooser.m_path = "C:\\sounds\\kept.wav";
    chooser.OnCancel();
    EXPECT_EQ(chooser.m_clear, 0);
    EXPECT_EQ(chooser.m_path, "C:\\sounds\\kept.wav");
    chooser.m_clear = 2; // Clear offered
    chooser.OnCancel();
    EXPECT_EQ(chooser.m_clear, 2);
    chooser.OnClear();
    EXPECT_EQ(chooser.m_clear, 1);
    // Combinations change no folder setting; Line Art writes both members.
    MediaChooserModel both(kChooseImage | kChooseVideo);
    both.m_lineArt = 1;
    both.OnOk("C:\\art\\a.png", "C:\\art", {}, TRUE);
    // The image folder is still the empty text from SetUp although a file in C:\art was accepted,
    // because two kind bits are set.
    EXPECT_EQ(g_SettingsDirImage.GetValue(), "");
    EXPECT_EQ(both.m_lineArt2, 1);
    EXPECT_EQ(static_cast<int>(g_TechSupportAutomaticallyPlay), 1);
}
