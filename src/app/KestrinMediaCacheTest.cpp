/*
 * Tests the view's media cache by playing media from small courses opened in a real frame, with
 * the user's cache folder moved into a temporary one. The first request for a medium opens the
 * cache, copies the file out of the course and lists it in the index; later requests return that
 * copy, and closing the course clears it all. The shared fixture runs its tests both with and
 * without the progress window, since the two copy along different paths. The remaining tests set
 * up their own surroundings for failures, long names, page turns during a copy and the choice of
 * folder.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/AppCommands.h"
#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "app/MainFrame.h"
#include "course/Page.h"
#include "course/PageTestSupport.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ProgramSettings.h"

using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The zero byte in the middle would expose a copy that treated the media as text and stopped
// there.
const std::vector<uint8_t> kClip = {'c', 'l', 'i', 'p', 0, 1, 2, 3};

// A course with one media file, opened in a frame, with the user's cache in a test folder.
class MediaCacheTest : public ::testing::TestWithParam<int> {
protected:
    // Parameter 0 copies through the progress dialog, 1 extracts the file directly. The old
    // setting is saved before any assertion can stop this method, because TearDown runs even then.
    void SetUp() override
    {
        m_previousNoProgress = g_SettingsNoCacheProgress.m_nValue;
        g_SettingsNoCacheProgress.m_nValue = GetParam();
        CoursePlan plan;
        plan.books.push_back({"A.NAV", 1, "A", {{"one"}}});
        plan.media.push_back({"Intro Clip.wav", kClip});
        ASSERT_TRUE(WriteCourseFile(m_course, plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_course));
    }
    void TearDown() override { g_SettingsNoCacheProgress.m_nValue = m_previousNoProgress; }
    CKestrinView& View() { return m_frame.GetView(); }

    int m_previousNoProgress = 0;
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_cacheHome;
    ScopedEnvironment m_cacheVariable{"XDG_CACHE_HOME", m_cacheHome.Path()};
    TemporaryFolder m_folder;
    std::string m_course = m_folder / "Safety.aqc";
    // Declared last, so the frame is built once the environment points at the test's cache, and is
    // destroyed while those folders still exist.
    CMainFrame m_frame;
};

TEST_P(MediaCacheTest, MediaIsCopiedOnceAndTheSamePathComesBack)
{
    std::string first;
    ASSERT_EQ(View().CacheMediaFile("Intro Clip.wav", &first), 1);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(first.rfind(m_cacheHome.Path() + "/", 0), 0u) << first;
    EXPECT_EQ(ReadBytes(first), std::string(kClip.begin(), kClip.end()));
    // The index lies beside the folder of the copies, not in it, so a medium's name cannot collide
    // with it.
    EXPECT_EQ(View().m_mediaCache.GetIndexPath(), View().m_strMediaCacheFolder + "/mmcache.idx");

    // A second request finds the copy: it is not made again.
    std::ofstream(first, std::ios::binary) << "played";
    std::string second;
    EXPECT_EQ(View().CacheMediaFile("Intro Clip.wav", &second), 1);
    EXPECT_EQ(second, first);
    EXPECT_EQ(ReadBytes(second), "played");
    // The entry is added only when the name was not listed before, so two requests leave one
    // entry.
    EXPECT_EQ(View().m_mediaCache.GetEntries().size(), 1u);
    EXPECT_TRUE(m_messages.Requests().empty());
}

TEST_P(MediaCacheTest, MediaTheCourseLacksGivesNoPathAndNoMessage)
{
    std::string path;
    // The request ends once the course turns out not to hold the name, before anything is copied
    // or listed, and this case is silent by design.
    EXPECT_EQ(View().CacheMediaFile("missing.wav", &path), 0);
    EXPECT_TRUE(m_messages.Requests().empty());
    EXPECT_TRUE(View().m_mediaCache.GetEntries().empty());
}

TEST_P(MediaCacheTest, ClosingTheCourseRemovesTheEmptiedCacheFolder)
{
    std::string path;
    ASSERT_EQ(View().CacheMediaFile("Intro Clip.wav", &path), 1);
    // Kept in a local because closing the cache clears the view's own field.
    const std::string folder = View().m_strMediaCacheFolder;
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    // Closing empties the cache, then removes the folder of the copies and after it the course's
    // folder, each only if empty. A leftover file would therefore keep the folder alive and fail
    // the next check.
    View().ResetCourse();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(View().m_bMediaCacheOpen, 0);
}

TEST_P(MediaCacheTest, IndexLeftDamagedIsMadeAnewAndTheMediaPlays)
{
    // A program that ended while rewriting the index, or a disk that filled as it was written,
    // leaves it cut short: the course's media must still play, this time and every time after.
    const std::string folder = ChooseMediaCacheFolder(m_course, false);
    // Yields the same folder that the view will use for this course and makes it, so the damage
    // can be prepared before the first request opens the cache.
    ASSERT_FALSE(folder.empty());
    const std::string index = folder + "/mmcache.idx";
    // One index is empty and one is cut short. The second is built with its length of 15, because
    // it contains zero bytes at which a plain C string would end.
    for (const std::string& damaged : {std::string(), std::string("mmC\0\1\0\0\0\1\0\0\0cut", 15)}) {
        std::ofstream(index, std::ios::binary | std::ios::trunc) << damaged;
        // A copy the lost index listed goes with it.
        std::filesystem::create_directories(folder + "/media");
        std::ofstream(folder + "/media/Earlier.wav") << "earlier";
        std::string path;
        // The damaged index fails to open, so it is removed together with the unlisted copies,
        // then created and opened again, all without a message.
        ASSERT_EQ(View().CacheMediaFile("Intro Clip.wav", &path), 1) << damaged.size();
        EXPECT_EQ(ReadBytes(path), std::string(kClip.begin(), kClip.end()));
        EXPECT_TRUE(m_messages.Requests().empty());
        EXPECT_EQ(View().m_mediaCache.GetEntries().size(), 1u);
        View().ResetCourse();
        // This also proves that Earlier.wav was removed: no index lists it any more, so closing
        // alone would have left it and its folder behind.
        EXPECT_FALSE(std::filesystem::exists(folder));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_course));
        // The check above found the folder gone; without it the next round could not write its
        // damaged index.
        std::filesystem::create_directories(folder);
    }
}

// Runs each test of the fixture twice: 0 with the progress window, 1 without.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutProgress, MediaCacheTest, ::testing::Values(0, 1));

TEST(KestrinMediaCache, CacheThatCannotBeMadeIsReportedAndGivesNoPath)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    // The user's cache folder is a plain file: nothing can be made below it.
    const std::string notAFolder = folder / "cache";
    // A plain file stands where a folder is needed, which stops the cache before any index is
    // tried. That leaves the general message as the only one.
    std::ofstream(notAFolder) << "x";
    ScopedEnvironment cacheVariable("XDG_CACHE_HOME", notAFolder);
    CoursePlan plan;
    plan.books.push_back({"A.NAV", 1, "A", {{"one"}}});
    plan.media.push_back({"clip.wav", kClip});
    ASSERT_TRUE(WriteCourseFile(folder / "Safety.aqc", plan));
    CMainFrame frame;
    ASSERT_TRUE(frame.OpenDocumentFile(folder / "Safety.aqc"));
    std::string path;
    EXPECT_EQ(frame.GetView().CacheMediaFile("clip.wav", &path), 0);
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "Error: Cannot create MultiMedia cache file.");
}

TEST(KestrinMediaCache, CourseOfALongNamePlaysItsMediaAndACopyThatCannotBeMadeIsReported)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder cacheHome;
    ScopedEnvironment cacheVariable("XDG_CACHE_HOME", cacheHome.Path());
    TemporaryFolder folder;
    // Sixty Japanese letters: a title of 180 bytes, and a copy path well past 255 bytes.
    std::string title;
    // Each letter takes three bytes, so 60 of them give 180; with ".aqc" the name has 184 bytes
    // and still fits the usual limit of 255 for one name.
    for (int i = 0; i < 60; ++i)
        title += "\xE6\x97\xA5";
    CoursePlan plan;
    plan.books.push_back({"A.NAV", 1, "A", {{"one"}}});
    plan.media.push_back({"Intro Clip.wav", kClip});
    // A name with nothing left once its folder is gone: no copy can ever be named for it.
    plan.media.push_back({"Unit1\\", kClip});
    const std::string course = folder / (title + ".aqc");
    ASSERT_TRUE(WriteCourseFile(course, plan));
    CMainFrame frame;
    ASSERT_TRUE(frame.OpenDocumentFile(course));
    CKestrinView& view = frame.GetView();

    std::string first;
    ASSERT_EQ(view.CacheMediaFile("Intro Clip.wav", &first), 1);
    // Confirms that the path is really long enough for the case to mean something.
    EXPECT_GT(first.size(), 255u);
    EXPECT_EQ(ReadBytes(first), std::string(kClip.begin(), kClip.end()));
    std::string second;
    EXPECT_EQ(view.CacheMediaFile("Intro Clip.wav", &second), 1);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(messages.Requests().empty());

    std::string none;
    // The course holds this medium but no file name can be made for it, so the request fails with
    // a message, unlike a medium the course lacks.
    EXPECT_EQ(view.CacheMediaFile("Unit1\\", &none), 0);
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "Cannot add file to multimedia cache.\nUnit1\\");

    const std::string cacheFolder = view.m_strMediaCacheFolder;
    view.ResetCourse();
    EXPECT_FALSE(std::filesystem::exists(cacheFolder)) << "the copies of the long course are cleared too";
}

// The learner turns the page again while the page being shown copies its media into the cache:
// the turn waits for the copy, where it took the page from under the object that asked for it.
TEST(KestrinMediaCache, APageTurnAskedForDuringAPagesCopyComesAfterIt)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder cacheHome;
    ScopedEnvironment cacheVariable("XDG_CACHE_HOME", cacheHome.Path());
    TemporaryFolder folder;
    const int previousNoProgress = g_SettingsNoCacheProgress.m_nValue;
    // The progress window has to be on: its message loop is what can deliver the posted page turn
    // in the middle of the copy.
    g_SettingsNoCacheProgress.m_nValue = 0;
    CMainFrame frame;
    // Reads the caption at the moment of the call, so it can be used both during the copy and at
    // the end.
    auto caption = [&frame] {
        CNavObjBase* book = frame.GetView().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    };
    std::vector<std::string> shownAfterCopy;
    // Runs while page "one" builds its object. It posts Next and then copies; the view receives
    // the command inside the dialog's loop, sees an open dialog and posts it again for later. The
    // caption noted after the copy must therefore still be "one".
    RegisterPageObjectCreator("IMAGE", [&](CPage&) {
        frame.GetView().PostMessage(WM_COMMAND, ID_GO_NEXT, 0);
        std::string path;
        EXPECT_EQ(frame.GetView().CacheMediaFile("clip.wav", &path), 1);
        shownAfterCopy.push_back(caption());
        return std::make_unique<corvanta::testing::TestPageObject>("IMAGE");
    });
    CDataChunk media;
    media.SetName("IMAGE");
    media.SetString(CHUNK_KEY_MEDIA_NAME, "PIC.GIF");
    CoursePlan plan;
    PagePlan withMedia{"one"};
    withMedia.objects.push_back(media);
    // Only the first page carries the object, so the creator runs once and the list of captions
    // has a single entry.
    plan.books.push_back({"A.NAV", 1, "A", {withMedia, {"two"}}});
    plan.media.push_back({"clip.wav", kClip});
    ASSERT_TRUE(WriteCourseFile(folder / "Turns.aqc", plan));
    ASSERT_TRUE(frame.OpenDocumentFile(folder / "Turns.aqc"));
    // The first page is shown by a timer of 333 milliseconds after opening, so the clock is moved
    // by exactly that much. Pumping then delivers the delayed page turn.
    platform::MessageLoop::Current().Advance(333);
    platform::MessageLoop::Current().Pump();
    // The creator refers to locals of this test, so it must not stay registered after they are
    // gone.
    RegisterPageObjectCreator("IMAGE", nullptr);
    g_SettingsNoCacheProgress.m_nValue = previousNoProgress;

    EXPECT_EQ(shownAfterCopy, std::vector<std::string>{"one"}) << "the page stays while its media are copied";
    EXPECT_EQ(caption(), "two") << "the turn comes once the copy has ended";
    EXPECT_TRUE(messages.Requests().empty());
}

TEST(KestrinMediaCache, CourseCacheIsAPrivateFolderOfTheUsersCache)
{
    TemporaryFolder cacheHome;
    TemporaryFolder courses;
    ScopedEnvironment environment("XDG_CACHE_HOME", cacheHome.Path());

    // No course is written here: the folder is derived from the path alone and made by the call.
    const std::string first = ChooseMediaCacheFolder(courses / "a/Tour.aqc", false);
    const std::string second = ChooseMediaCacheFolder(courses / "b/Tour.aqc", false);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.rfind(cacheHome.Path() + "/", 0), 0u) << first;
    EXPECT_NE(first, second); // two courses of one name never share their copies
    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    // The mask drops the file type bits; 0700 leaves access to the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The same path gives the same folder again, so a course finds its own cache each time it is
    // opened.
    EXPECT_EQ(ChooseMediaCacheFolder(courses / "a/Tour.aqc", false), first);
}

} // namespace
