// The image window's commands: placing a new picture, choosing another, deleting the image, its
// markers and hotspots, automatic resizing, the chunk view, the media end, the authoring menu and
// saving.
#include <gtest/gtest.h>

#include <vector>

#include "course/Page.h"
#include "objects/image/ImageObjects.h"
#include "objects/image/ImageTestFixture.h"
#include "platform/Choosers.h"
#include "platform/PopupMenu.h"
#include "storage/AppFile.h"
#include "storage/DiagnosticHooks.h"
#include "storage/PmtFile.h"

using namespace corvanta::testing;

namespace {

// The media chooser answers from a script and keeps what it was asked.
class ScriptedChooser : public platform::ChooserService {
public:
    // Installs itself as the chooser service and keeps the one it replaced. The two public members
    // are declared before m_previous, so they are already constructed when the service becomes
    // reachable.
    ScriptedChooser() : m_previous(platform::SetChooserService(this)) {}
    // Puts the previous service back, so the script lasts as long as its scope. Nested instances
    // must end in reverse order.
    ~ScriptedChooser() override { platform::SetChooserService(m_previous); }
    std::string ChooseFolder(const platform::FolderChooserRequest&) override { return {}; }
    platform::MediaChooserAnswer ChooseMediaFile(const platform::MediaChooserRequest& request) override
    {
        // The request is stored by value, so a test can inspect it after the image has changed its
        // fields.
        requests.push_back(request);
        return answer;
    }
    std::vector<platform::MediaChooserRequest> requests;
    // Tests change this between calls. Left untouched it acts as a cancel, which the first test
    // below relies on.
    platform::MediaChooserAnswer answer;

private:
    platform::ChooserService* m_previous;
};

using ImageCommands = ImageWindowTest;

} // namespace

// Both calls are cancelled, so the test looks at what the image asked for and checks that the name
// survives.
TEST_F(ImageCommands, SelectChoosesPicturesOrVideosByTheCurrentName)
{
    ScriptedChooser chooser;
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 50, 50});
    // The lower-case extension shows that the match ignores case.
    image->m_strFileName = "C:\\clips\\intro.avi";
    image->m_bLoop = 1;
    image->OnSelect();
    image->m_strFileName = "picture.png";
    image->OnSelect();
    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[0].filterSets, platform::kMediaFilterVideos);
    EXPECT_EQ(chooser.requests[0].options.playContinuously, 1);
    EXPECT_EQ(chooser.requests[1].filterSets, platform::kMediaFilterPictures);
    EXPECT_EQ(chooser.requests[1].initialPath, "picture.png");
    EXPECT_EQ(image->GetFileName(), "picture.png") << "Cancel changes nothing";
}

// The first round takes the path through disk, container and load. The second takes the fallback
// to the previous name.
TEST_F(ImageCommands, ADiskPictureIsCopiedIntoTheCourseAndShown)
{
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, m_folder / "course.aqc", 64, 1024));
    JumpRecordingView view;
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 50, 50});
    image->m_pContainer = &container;
    image->m_pDocument = &view;
    ScriptedChooser chooser;
    chooser.answer.result = IDOK;
    chooser.answer.path = WritePattern("chosen.png", 20, 10);
    // These two options start a round trip: they are set in the answer and read back from the
    // image's fields below.
    chooser.answer.options.stretchToFit = 1;
    chooser.answer.options.maintainAspectRatio = 1;
    image->OnSelect();
    EXPECT_EQ(image->GetFileName(), chooser.answer.path);
    // The picture is found in the container under its full disk path, the same name the image
    // keeps.
    EXPECT_TRUE(CAppFile::ExistsInContainer(&container, chooser.answer.path));
    EXPECT_TRUE(image->HasPicture());
    EXPECT_EQ(image->m_bScale, 1);
    EXPECT_EQ(image->m_bKeepAspect, 1);
    EXPECT_EQ(view.m_nModified, 1);

    // A name that is not on disk keeps the previous picture's name when the course holds it.
    chooser.answer.path = m_folder / "gone.png";
    image->OnSelect();
    EXPECT_EQ(image->GetFileName(), m_folder / "chosen.png");
    // The fallback is silent: the message about a file that was not found belongs to the branch
    // where the container has no previous picture either.
    EXPECT_EQ(m_messages.Count(), 0u);
    // The picture is released while the container is still open, because the image holds a pointer
    // to that container.
    image->FreePicture();
    container.Close();
}

TEST_F(ImageCommands, AChosenNameFoundNowhereIsReportedAndClearEmptiesTheImage)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 50, 50});
    // A picture is loaded first so that the later check can show it was dropped, and not merely
    // that none was ever there.
    ASSERT_TRUE(image->LoadPicture(WritePattern("was.png", 10, 10)));
    ScriptedChooser chooser;
    chooser.answer.result = IDOK;
    chooser.answer.path = m_folder / "nowhere.png";
    image->OnSelect();
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, "Unable to find file: " + m_folder / "nowhere.png");
    // The old picture is already freed when the search for the new file fails, so the image ends
    // up empty.
    EXPECT_FALSE(image->HasPicture());

    ASSERT_TRUE(image->LoadPicture(m_folder / "was.png"));
    // Resetting the answer removes the IDOK and the path of the first round. The flag alone then
    // selects the Clear branch, which empties the name as well as the picture.
    chooser.answer = {};
    chooser.answer.noFileFlag = 1;
    image->OnSelect();
    EXPECT_FALSE(image->HasPicture());
    EXPECT_EQ(image->GetFileName(), "");
}

// Follows a deletion through its two halves: the image asks and posts, then the page removes what
// was marked.
TEST_F(ImageCommands, DeleteAsksFirstAndThePageDeletesTheMarkedImage)
{
    // The image classes are registered before the page inserts one and unregistered at the end,
    // after the page has deleted it.
    RegisterImageObjects();
    TestPageView view;
    CPage page(&view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
    CPageObject* object = page.InsertImage(0, "a.png", 1, 2);
    ASSERT_NE(object, nullptr);
    auto* image = dynamic_cast<CImage*>(object);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_bPageObject, 1);
    RecordingWindow parent;
    ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 10, 10}, WS_VISIBLE));
    // The parent is replaced by a recording window, so the posted command is captured and the
    // page's deletion can be called by hand below.
    image->m_pParentWnd = &parent;

    m_messages.QueueAnswer(IDCANCEL);
    image->SendMessage(WM_COMMAND, ID_IMAGE_DELETE, 0);
    // The command is posted, not sent, so the queue must be pumped before looking. Without this
    // the empty list would prove nothing about the cancel.
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(image->m_bSelected, 0);
    EXPECT_TRUE(parent.commands.empty());
    EXPECT_EQ(m_messages.Last().text, "Confirm Deletion from Book");
    EXPECT_TRUE(m_messages.Last().confirmation);

    m_messages.QueueAnswer(IDOK);
    image->SendMessage(WM_COMMAND, ID_IMAGE_DELETE, 0);
    platform::MessageLoop::Current().Pump();
    ASSERT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(parent.commands[0], static_cast<UINT>(ID_IMAGE_DELETE));
    // The window handle in the parameter identifies the image, and it is compared while the image
    // still exists.
    EXPECT_EQ(parent.commandParams[0], reinterpret_cast<LPARAM>(image->GetSafeHwnd()));
    // Works on the mark that the confirmed command left on the image. The image pointer must not
    // be used after this line.
    EXPECT_EQ(page.DeleteSelectedObject(), 1);
    EXPECT_TRUE(page.m_images.empty());
    UnregisterImageObjects();
}

TEST_F(ImageCommands, AnInsertedPictureIsPlacedAtItsOwnSize)
{
    // The view records the size the indicator is asked to track and places it at (10, 20).
    class PlacingView : public TestPageView {
    public:
        // Keeps the size it was given and moves the rectangle to a fixed place. A 37 by 23 request
        // becomes {10, 20, 47, 43}; the right side is worked out in full from the old values
        // before the rectangle is overwritten.
        BOOL TrackObjectSize(RECT* rect) override
        {
            tracked.push_back(SIZE{rect->right - rect->left, rect->bottom - rect->top});
            *rect = RECT{10, 20, 10 + rect->right - rect->left, 20 + rect->bottom - rect->top};
            return TRUE;
        }
        std::vector<SIZE> tracked;
    };
    struct Case {
        std::string file;
        SIZE expected;
    };
    // One picture is wider than tall and the other much taller than wide, so swapped sides or a
    // fixed default size would show up.
    const Case cases[] = {
        {WritePattern("wide.png", 37, 23), SIZE{37, 23}},
        {WritePattern("tall.png", 12, 250), SIZE{12, 250}},
    };
    RegisterImageObjects();
    for (const Case& c : cases) {
        // View and page are new for each case, so the count of tracked sizes starts at zero and
        // must come to exactly one.
        PlacingView view;
        CPage page(&view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
        CPageObject* object = page.InsertImage(1, c.file, 1, 2);
        ASSERT_NE(object, nullptr) << c.file;
        ASSERT_EQ(view.tracked.size(), 1u) << c.file;
        EXPECT_EQ(view.tracked[0].cx, c.expected.cx) << c.file;
        EXPECT_EQ(view.tracked[0].cy, c.expected.cy) << c.file;
        // The rectangle is in the parent's coordinates, so it can be compared directly with the
        // place the view chose.
        const RECT placed = object->GetWindow()->GetWindowRectInParent();
        EXPECT_EQ(placed.left, 10) << c.file;
        EXPECT_EQ(placed.top, 20) << c.file;
        EXPECT_EQ(placed.right - placed.left, c.expected.cx) << c.file;
        EXPECT_EQ(placed.bottom - placed.top, c.expected.cy) << c.file;
    }
    UnregisterImageObjects();
}

// Runs both dialogs twice, first refused and then accepted, with the same handlers installed
// throughout.
TEST_F(ImageCommands, MarkerAndHotspotDialogsReplaceOnlyOnOk)
{
    JumpRecordingView view;
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    image->m_pDocument = &view;
    CMarker old;
    old.m_strText = "old";
    image->CreateMarkerWindows({old}, TRUE);
    // The handlers capture these two answers by reference, so changing them later turns the
    // refusal into an acceptance without installing anything again.
    std::optional<std::vector<CMarker>> markerAnswer;
    BOOL hotspotAnswer = FALSE;
    ImageDialogs dialogs;
    dialogs.markers = [&](CImage& shown) {
        // The handler must still see the one old marker in both rounds, since the image removes
        // its markers after the dialog has answered.
        EXPECT_EQ(shown.CopyMarkers().size(), 1u);
        return markerAnswer;
    };
    dialogs.hotspots = [&](CImage&, CHotspotArray& result) {
        CPointArray hotspot;
        hotspot.Add(POINT{1, 1});
        // A hotspot is added even when the answer is FALSE, which proves that the image discards
        // the result of a refused dialog.
        result.Add(hotspot);
        return hotspotAnswer;
    };
    const ImageDialogs previous = SetImageDialogs(dialogs);

    image->SendMessage(WM_COMMAND, ID_IMAGE_MARKERS, 0);
    image->SendMessage(WM_COMMAND, ID_IMAGE_HOTSPOTS, 0);
    EXPECT_EQ(image->GetMarkers()[0].m_strText, "old");
    EXPECT_EQ(image->GetHotspotArray().GetSize(), 0);
    EXPECT_EQ(view.m_nModified, 0);

    CMarker fresh;
    fresh.m_strText = "new";
    fresh.m_rect = RECT{10, 10, 40, 30};
    // The same marker is given twice, and both copies are expected to become markers with no
    // merging of duplicates.
    markerAnswer = std::vector<CMarker>{fresh, fresh};
    hotspotAnswer = TRUE;
    // This second round also depends on the image having put the dialogs back after reading them
    // in the first.
    image->SendMessage(WM_COMMAND, ID_IMAGE_MARKERS, 0);
    image->SendMessage(WM_COMMAND, ID_IMAGE_HOTSPOTS, 0);
    ASSERT_EQ(image->GetMarkers().GetSize(), 2);
    EXPECT_EQ(image->GetMarkers()[1].m_strText, "new");
    ASSERT_NE(image->GetMarkers()[1].m_pWindow, nullptr);
    // One hotspot, not two: the array is replaced by the accepted result, and the refused one left
    // no trace.
    EXPECT_EQ(image->GetHotspotArray().GetSize(), 1);
    EXPECT_EQ(view.m_nModified, 1);
    // The handlers refer to local variables of this test, so they must be uninstalled before it
    // ends.
    SetImageDialogs(previous);
}

TEST_F(ImageCommands, AutoResizeTechSupportAndTheMediaEnd)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    // The name is set directly on the field. It can reach the chunk handler below only if the
    // image updates its chunk before showing it.
    image->m_strFileName = "shown.png";
    image->SendMessage(WM_COMMAND, ID_IMAGE_AUTO_RESIZE, 0);
    // The first command switches resizing off, so a new image starts with it on.
    EXPECT_EQ(image->m_bAutoResize, 0);
    image->SendMessage(WM_COMMAND, ID_IMAGE_AUTO_RESIZE, 0);
    EXPECT_EQ(image->m_bAutoResize, 1);

    std::string shownFile;
    const ChunkListHandler previous =
        SetChunkListHandler([&](const CDataChunk& chunk) { shownFile = chunk.GetString(IMAGE_KEY_FILE); });
    image->SendMessage(WM_COMMAND, ID_IMAGE_TECH_SUPPORT, 0);
    // The handler writes to a local string by reference, so the previous one is restored as soon
    // as the command has run.
    SetChunkListHandler(previous);
    EXPECT_EQ(shownFile, "shown.png") << "the image writes its chunk first";

    // The end of a media window's playback stops the image's action (none runs here).
    image->SendMessage(WM_COMMAND, ID_IMAGE_MEDIA_END, 0);
    EXPECT_EQ(CAction::GetRunningCount(), 0);
}

TEST_F(ImageCommands, TheAuthoringMenuOffersWhatTheImageAllows)
{
    platform::ScopedPopupMenuRecorder menus;
    // Turns one recorded menu into its list of ids. The index counts menus in the order they were
    // shown: 0 for the preview, 1 for the placed image and 2 for the master page.
    auto ids = [&menus](size_t index) {
        std::vector<UINT> all;
        for (const platform::PopupMenuItem& item : menus.Shown()[index])
            all.push_back(item.id);
        return all;
    };
    auto has = [](const std::vector<UINT>& all, UINT id) { return std::find(all.begin(), all.end(), id) != all.end(); };

    std::unique_ptr<CImage> preview = MakeImage(RECT{0, 0, 50, 50}, 0);
    preview->RunAuthoringMenu(POINT{5, 5});
    std::unique_ptr<CImage> placed = MakeImage(RECT{0, 0, 50, 50}, 1);
    placed->m_bAutoResize = 1;
    placed->RunAuthoringMenu(POINT{5, 5});
    placed->m_bMasterPage = 1;
    placed->RunAuthoringMenu(POINT{5, 5});
    placed->m_bMasterPage = 0;
    placed->m_bMenuEnabled = 0;
    placed->RunAuthoringMenu(POINT{5, 5});

    // Four calls were made but three menus recorded, since the last call returned before tracking
    // anything.
    ASSERT_EQ(menus.Shown().size(), 3u) << "a disabled menu is not shown";
    const std::vector<UINT> small = ids(0), full = ids(1);
    EXPECT_FALSE(has(small, ID_IMAGE_MARKERS));
    EXPECT_FALSE(has(small, ID_IMAGE_HOTSPOTS));
    EXPECT_FALSE(has(small, ID_IMAGE_AUTO_RESIZE));
    // Deletion is missing as well, so the preview image does not have m_bDeleteAllowed set.
    EXPECT_FALSE(has(small, ID_IMAGE_DELETE));
    EXPECT_TRUE(has(full, ID_IMAGE_MARKERS));
    EXPECT_TRUE(has(full, ID_IMAGE_DELETE));
    EXPECT_FALSE(has(full, ID_IMAGE_EDIT_EFFECTS));
    for (const platform::PopupMenuItem& item : menus.Shown()[1]) {
        if (item.id == ID_IMAGE_AUTO_RESIZE) {
            EXPECT_TRUE(item.checked);
        }
    }
    ASSERT_EQ(menus.Shown()[2].size(), 1u);
    EXPECT_EQ(menus.Shown()[2][0].text, "This is a Master Page Element, and cannot be edited here");

    // The queued id is what the menu service will return as the user's choice, so the image runs
    // the command itself and the flag goes from 1 to 0.
    menus.QueueAnswer(ID_IMAGE_AUTO_RESIZE);
    // The menu was disabled above and has to be enabled again, or the call would return before
    // reading the queued answer.
    placed->m_bMenuEnabled = 1;
    placed->RunAuthoringMenu(POINT{5, 5});
    EXPECT_EQ(placed->m_bAutoResize, 0) << "the chosen command runs";
}

// Covers the three ways of saving: the loaded picture as JPEG, a DIB as BMP and the painted window
// as JPEG.
TEST_F(ImageCommands, PicturesAreSavedAsJpegAndBmp)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 40, 30});
    EXPECT_FALSE(image->SaveAsJpeg(m_folder / "none.jpg", 75)) << "no picture";
    ASSERT_TRUE(image->LoadPicture(WritePattern("save.png", 40, 30)));
    EXPECT_FALSE(image->SaveAsJpeg("", 75));
    ASSERT_TRUE(image->SaveAsJpeg(m_folder / "saved.jpg", 75));
    // The saved file is read back by a second image. JPEG is lossy, so the test compares the width
    // and not the pixels.
    CImage reread(&m_root);
    ASSERT_TRUE(reread.LoadPicture(m_folder / "saved.jpg"));
    EXPECT_EQ(reread.GetPictureRect().right, 40);

    ASSERT_TRUE(CImage::SaveDibAsBmp(m_folder / "saved.bmp", std::span<const uint8_t>(image->GetDib(), image->GetDibSize())));
    const std::string bytes = TemporaryFolder::Read(m_folder / "saved.bmp");
    // A BMP file starts with a 14-byte file header whose first two bytes are "BM", so a useful
    // file must be longer than that.
    ASSERT_GT(bytes.size(), 14u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");

    ASSERT_TRUE(image->SaveWindowAsJpeg(m_folder / "window.jpg", 40, 30));
    EXPECT_EQ(m_messages.Count(), 0u);
    // Size and window are valid here, so the call gets past its silent checks and fails at
    // writing, which is the case that shows a message.
    EXPECT_FALSE(image->SaveWindowAsJpeg(m_folder / "missing-folder/window.jpg", 40, 30));
    EXPECT_EQ(m_messages.Last().text, "Error Writing DIB!");
}

// Compares two ways of losing the window: DestroyImageWindow leaves picture and markers on the
// object, while WM_CLOSE frees the picture.
TEST_F(ImageCommands, ADestroyedWindowKeepsItsPictureForTheNextOne)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 40, 30});
    CMarker marker;
    marker.m_rect = RECT{2, 2, 20, 10};
    image->CreateMarkerWindows({marker}, TRUE);
    ASSERT_TRUE(image->LoadPicture(WritePattern("kept.png", 40, 30)));
    image->DestroyImageWindow();
    EXPECT_FALSE(image->IsWindow());
    EXPECT_TRUE(image->HasPicture());
    // The same object gets a new window. ReloadPicture has to follow, as the checks below expect
    // the kept marker to have a live window again.
    ASSERT_TRUE(image->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 40, 30}, &m_root, 7));
    image->ReloadPicture();
    ASSERT_NE(image->GetMarkers()[0].m_pWindow, nullptr);
    EXPECT_TRUE(image->GetMarkers()[0].m_pWindow->IsWindow());
    image->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(image->HasPicture()) << "closing the window frees the picture";
}
