/*
 * Tests the library's pages and its dialog model on real files in a temporary folder, without
 * showing the dialogs. The fixture lays out sound and picture folders and makes a host window; a
 * test then sets a page's root, creates the page in the host and plays the user's part by calling
 * the tree notifications itself. TreeLines turns a tree into text for comparing, and FindItem gets
 * the item to select. Sound output, the directories dialog and the folder chooser are replaced by
 * lambdas or a fake that record calls or give fixed answers.
 */
#include "objects/media/MediaLibrary.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "objects/image/Image.h"
#include "objects/image/ImageTestSupport.h"
#include "objects/media/MciWnd.h"
#include "platform/Choosers.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ContainerTestSupport.h"
#include "storage/ProgramSettings.h"

namespace {

using corvanta::testing::TemporaryFolder;

// Lists the tree top down, folders' children indented by two spaces.
std::vector<std::string> TreeLines(const CAppTreeCtrl& tree, HTREEITEM parent = 0, const std::string& indent = "")
{
    std::vector<std::string> lines;
    // A parent of 0 stands for the top level, so the walk starts at the root item instead of a
    // first child.
    for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
         item = tree.GetNextSiblingItem(item)) {
        lines.push_back(indent + tree.GetItemText(item));
        // Children follow their folder directly, so an opened "more" gives "more" and then "
        // e.wav". A folder not yet filled gives just its own line.
        for (const std::string& line : TreeLines(tree, item, indent + "  "))
            lines.push_back(line);
    }
    return lines;
}

// Searches one level only and returns 0 when the text is not there. To find an entry inside a
// folder, pass that folder as the parent, after it has been expanded.
HTREEITEM FindItem(const CAppTreeCtrl& tree, const std::string& text, HTREEITEM parent = 0)
{
    for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
         item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == text)
            return item;
    return 0;
}

class MediaLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // There is no folder for videos here; the video test makes its own.
        for (const char* folder : {"lib/sounds/more", "lib/sounds/.hidden", "lib/pics"})
            std::filesystem::create_directories(m_folder / folder);
        // Each file holds the single byte x, so the listings can depend on names alone. The set
        // mixes upper and lower case, an unwanted kind, hidden names and a file one level down.
        for (const char* file : {"lib/sounds/a.wav", "lib/sounds/B.WAV", "lib/sounds/c.mid", "lib/sounds/d.txt",
                                 "lib/sounds/.secret.wav", "lib/sounds/more/e.wav", "lib/pics/x.JPEG",
                                 "lib/pics/y.jpg"})
            corvanta::testing::WriteWholeFile(m_folder / file, {'x'});
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with a host
        // that was not made.
        ASSERT_TRUE(m_host.Create(nullptr, RECT{0, 0, 600, 400}, WS_VISIBLE));
    }
    // Runs after the test's own pages are destroyed but while the host window still exists, so
    // messages left in the queue do not carry over into the next test.
    void TearDown() override { platform::MessageLoop::Current().Pump(); }

    // Members are destroyed in reverse order: the window goes first, then the recorder, and the
    // folder last.
    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    platform::Window m_host;
};

TEST_F(MediaLibraryTest, RootsSplitIntoDriveAndFolder)
{
    CSoundPage page;
    // With or without the closing "/", the same two parts must come out: "/" and "srv/Media/".
    for (const char* path : {"/srv/Media", "/srv/Media/"}) {
        page.SetRootPath(path);
        EXPECT_EQ(page.m_strDrive, "/") << path;
        EXPECT_EQ(page.m_strDir, "srv/Media/") << path;
        EXPECT_EQ(page.GetRootPath(), "/srv/Media/") << path;
    }
    page.SetRootPath("");
    EXPECT_EQ(page.GetRootPath(), "");
    EXPECT_EQ(page.FillTree(""), 0); // an empty root lists nothing
}

TEST_F(MediaLibraryTest, TreesListFoldersAndWantedFilesOnly)
{
    CSoundPage sounds;
    std::vector<std::string> played;
    int stops = 0;
    // Both hooks are replaced before the page is used, so nothing is really played and the test
    // can count the calls.
    sounds.m_playSound = [&](const std::string& path) { played.push_back(path); };
    sounds.m_stopSound = [&] { ++stops; };
    sounds.SetRootPath(m_folder / "lib/sounds");
    ASSERT_TRUE(sounds.CreatePage(&m_host, RECT{0, 0, 200, 300}, RECT{210, 0, 500, 300}));
    // Upper or lower case extensions; hidden entries and other kinds never.
    EXPECT_EQ(TreeLines(sounds.Tree()), (std::vector<std::string>{"B.WAV", "a.wav", "c.mid", "more"}));

    const HTREEITEM more = FindItem(sounds.Tree(), "more");
    ASSERT_TRUE(more);
    EXPECT_EQ(sounds.Tree().GetItemData(more), kLibraryFolderItem);
    sounds.OnItemExpanding(more);
    sounds.OnItemExpanding(more); // opened again: still one entry
    EXPECT_EQ(TreeLines(sounds.Tree()), (std::vector<std::string>{"B.WAV", "a.wav", "c.mid", "more", "  e.wav"}));
    sounds.OnItemExpanded(more, TRUE);
    // Both start at -1, which is no image number, so a call that sets nothing cannot pass the
    // check.
    int image = -1, selected = -1;
    sounds.Tree().GetItemImage(more, image, selected);
    EXPECT_EQ(image, 1);

    // A folder: selecting keeps no sound; double-clicking stops and plays nothing.
    sounds.Tree().SelectItem(more);
    // GetSelectedPath reads the tree's caret while m_strSoundPath is set by the page's reaction to
    // a selection, so the test moves the caret and also notifies the page.
    sounds.OnSelChanged(more);
    EXPECT_EQ(sounds.m_strSoundPath, "");
    sounds.OnActivateItem();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(played.empty());
    // A selected folder's path ends without a "/", unlike the root path.
    EXPECT_EQ(sounds.GetSelectedPath(), m_folder / "lib/sounds/more");

    const HTREEITEM e = FindItem(sounds.Tree(), "e.wav", more);
    sounds.Tree().SelectItem(e);
    sounds.OnSelChanged(e);
    EXPECT_EQ(sounds.m_strSoundPath, m_folder / "lib/sounds/more/e.wav");
    EXPECT_EQ(sounds.OnLibraryMessage(kLibraryPause), 1); // ignored
    EXPECT_TRUE(played.empty());
    sounds.OnLibraryMessage(kLibraryPlay);
    EXPECT_EQ(played, (std::vector<std::string>{m_folder / "lib/sounds/more/e.wav"}));
    sounds.OnLibraryMessage(kLibraryStop);
    // The count runs through the whole test: one stop from the folder, and two more by the time
    // "e.wav" has been selected, played and stopped.
    EXPECT_EQ(stops, 3);

    sounds.RefillTree();
    // Only the four top entries are left. The "e.wav" line is gone, because a refill lists the
    // root alone and "more" must be expanded again.
    EXPECT_EQ(TreeLines(sounds.Tree()).size(), 4u);

    CPicturePage pictures;
    pictures.SetRootPath(m_folder / "lib/pics");
    ASSERT_TRUE(pictures.CreatePage(&m_host, RECT{0, 0, 200, 300}, RECT{210, 0, 500, 300}));
    EXPECT_EQ(TreeLines(pictures.Tree()), (std::vector<std::string>{"y.jpg"})); // ".JPEG" is not ".JPG"
    ASSERT_TRUE(pictures.GetPreview());
    EXPECT_EQ(pictures.GetPreview()->m_nImageRole, 3);
    EXPECT_EQ(pictures.GetPreview()->GetDlgCtrlID(), 5001u);
}

TEST_F(MediaLibraryTest, PicturePreviewShowsTheChosenFile)
{
    corvanta::testing::PngSpec png;
    png.width = 4;
    png.height = 3;
    // 36 bytes are 3 rows of 4 pixels at 3 bytes each; a change of width or height must change
    // this number too.
    png.rows.assign(36, 90);
    // The fixture's one-byte files cannot be decoded, so a real picture is needed. It must be on
    // the disk before CreatePage, which fills the tree.
    corvanta::testing::WriteWholeFile(m_folder / "lib/pics/z.png", corvanta::testing::MakePng(png));
    CPicturePage pictures;
    pictures.SetRootPath(m_folder / "lib/pics");
    ASSERT_TRUE(pictures.CreatePage(&m_host, RECT{0, 0, 200, 300}, RECT{210, 0, 500, 300}));
    const HTREEITEM z = FindItem(pictures.Tree(), "z.png");
    ASSERT_TRUE(z);
    pictures.Tree().SelectItem(z);
    pictures.OnSelChanged(z);
    EXPECT_TRUE(pictures.GetPreview()->HasPicture());
    EXPECT_EQ(pictures.GetPreview()->m_strFileName, m_folder / "lib/pics/z.png");
}

TEST_F(MediaLibraryTest, DialogButtonsFollowTheTab)
{
    // Has to come before the first use of a setting, so that the paths stored below go to a
    // temporary registry.
    corvanta::testing::TemporaryRegistry registry;
    // Cleared before the model is made, so that page 0 starts with an empty root, the one root
    // MustAskDirectories looks at.
    g_CDBrowserAnimationPath = std::string();
    MediaLibraryModel library;
    EXPECT_TRUE(library.MustAskDirectories());
    struct Case {
        int tab;
        bool play, pause;
    };
    // Tabs 0 and 1, animations and pictures, have nothing to play. Sounds (2) can be played and
    // stopped but not paused or stepped, and videos (3) can do all of it.
    for (const Case& c : {Case{0, false, false}, Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        library.SetActiveTab(c.tab);
        EXPECT_EQ(library.IsButtonEnabled(IDC_LIBRARY_PLAY), c.play) << c.tab;
        EXPECT_EQ(library.IsButtonEnabled(IDC_LIBRARY_STOP), c.play) << c.tab;
        for (int id : {IDC_LIBRARY_PAUSE, IDC_LIBRARY_SEEK_FORWARD, IDC_LIBRARY_SEEK_BACK})
            EXPECT_EQ(library.IsButtonEnabled(id), c.pause) << c.tab << " " << id;
    }

    // Cancel in the directories dialog changes nothing.
    library.ChooseDirectories([](MediaDirectoriesModel& folders) {
        // The lambda edits the folders before it cancels, which shows that the dialog's model is
        // separate from the pages until IDOK comes back.
        folders.m_strSoundDir = "/elsewhere";
        return IDCANCEL;
    });
    EXPECT_EQ(library.Page(2).GetRootPath(), g_CDBrowserSoundPath.GetValue());
    EXPECT_TRUE(g_CDBrowserAnimationPath.GetValue().empty());

    // OK stores every root with its trailing "/".
    const std::string sounds = m_folder / "lib/sounds";
    library.ChooseDirectories([&](MediaDirectoriesModel& folders) {
        // Given without a closing "/", yet stored as "lib/" below.
        folders.m_strAnimationDir = m_folder / "lib";
        folders.m_strSoundDir = sounds;
        return IDOK;
    });
    EXPECT_EQ(g_CDBrowserAnimationPath.GetValue(), m_folder / "lib/");
    EXPECT_EQ(g_CDBrowserSoundPath.GetValue(), sounds + "/");
    EXPECT_FALSE(library.MustAskDirectories());

    // OK gives a path only for a chosen file.
    library.SetActiveTab(2);
    library.OnOK();
    EXPECT_EQ(library.m_strSelectedPath, ""); // the page was never shown
    CBrowsePageBase& page = library.Page(2);
    ASSERT_TRUE(page.CreatePage(&m_host, RECT{0, 0, 200, 300}, RECT{210, 0, 500, 300}));
    // The caret alone is moved, with no OnSelChanged, as OnOK goes by the tree's caret item.
    page.Tree().SelectItem(FindItem(page.Tree(), "more"));
    library.OnOK();
    EXPECT_EQ(library.m_strSelectedPath, "");
    page.Tree().SelectItem(FindItem(page.Tree(), "a.wav"));
    library.OnOK();
    EXPECT_EQ(library.m_strSelectedPath, sounds + "/a.wav");
}

TEST_F(MediaLibraryTest, VideoPageKeepsItsClipWhenAFolderIsChosen)
{
    std::filesystem::create_directories(m_folder / "lib/videos/more");
    CVideoPage videos;
    videos.SetRootPath(m_folder / "lib/videos");
    ASSERT_TRUE(videos.CreatePage(&m_host, RECT{0, 0, 200, 300}, RECT{210, 0, 500, 300}));
    ASSERT_TRUE(videos.GetPreview());
    EXPECT_EQ(videos.GetPreview()->GetDlgCtrlID(), 5003u);
    // The size is taken before the folder is chosen, and only the width is compared afterwards.
    const RECT before = videos.GetPreview()->GetWindowRectInParent();
    const HTREEITEM more = FindItem(videos.Tree(), "more");
    videos.Tree().SelectItem(more);
    videos.OnSelChanged(more); // a folder: the window stays as it was
    const RECT after = videos.GetPreview()->GetWindowRectInParent();
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    // Every message is answered, with nothing loaded too.
    for (UINT message : {kLibraryPlay, kLibraryPause, kLibraryStepForward, kLibraryStepBack, kLibraryStop})
        EXPECT_EQ(videos.OnLibraryMessage(message), 1);
    CAnimationPage animations;
    // This page was never created and has no handler of its own, so the answer of 1 comes from the
    // base class.
    EXPECT_EQ(animations.OnLibraryMessage(kLibraryPlay), 1); // ignored
}

// The folder chooser answers with a folder.
class FixedFolderChooser : public platform::ChooserService {
public:
    std::string ChooseFolder(const platform::FolderChooserRequest& request) override
    {
        // Keeps the folder the dialog was asked to start in, so the test can check that the old
        // value was offered.
        requests.push_back(request.initialPath);
        return answer;
    }
    platform::MediaChooserAnswer ChooseMediaFile(const platform::MediaChooserRequest&) override { return {}; }
    std::string answer;
    std::vector<std::string> requests;
};

TEST_F(MediaLibraryTest, DirectoryButtonsUseTheFolderChooser)
{
    FixedFolderChooser chooser;
    // The service is shared by the whole program while the chooser lives in this function, so the
    // previous one must be put back before returning. The checks between are EXPECT, since a
    // failing ASSERT would return early and leave a dangling pointer behind.
    platform::ChooserService* previous = platform::SetChooserService(&chooser);
    MediaDirectoriesModel folders;
    folders.m_strPictureDir = "/old/";
    chooser.answer = "/new/pictures";
    folders.BrowseForDirectory(IDC_DIRS_BROWSE_PICTURE);
    // The chosen folder is kept just as it was given; no closing "/" is added at this stage.
    EXPECT_EQ(folders.m_strPictureDir, "/new/pictures");
    EXPECT_EQ(chooser.requests, (std::vector<std::string>{"/old/"}));
    chooser.answer.clear(); // cancelled: kept
    folders.BrowseForDirectory(IDC_DIRS_BROWSE_PICTURE);
    EXPECT_EQ(folders.m_strPictureDir, "/new/pictures");
    platform::SetChooserService(previous);
}

} // namespace
