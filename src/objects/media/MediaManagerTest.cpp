/*
 * Runs the media manager's model against a real container in a temporary folder, from listing and
 * sorting to preview copies and the search for pages that use a file. The fixture builds a fresh
 * container for each test, and the model works on it through pointers, together with the books and
 * a view that counts changes. Answers to messages and file dialogs are queued before the call that
 * uses them, and the recorders then show what was asked. Row numbers mean places in the order left
 * by the last fill or sort, so tests that work on rows call Fill first.
 */
#include "objects/media/MediaManager.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/PageTestSupport.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFullDisk.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

namespace {

using namespace corvanta::testing;

class ModifiedView : public TestPageView {
public:
    // The argument is added up, so two calls with 1 give 2 and a test can tell one marking from
    // several.
    void SetModifiedFlag(int modified) override { m_nModified += modified; }
    int m_nModified = 0;
};

class MediaManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeContainer(m_container, m_folder / "course.aqc", 32, 512, 512));
        // Internal names are paths on disk; sizes 10, 9 and 100.
        Add("/media/Music/Song.MIDI", 10);
        // The media files go in as Song, b, A, which matches none of the sorted orders expected
        // below, so a sort that did nothing would be noticed.
        Add("/media/pics/b.png", 9);
        Add("/media/pics/A.gif", 100);
        Add("/media/readme.txt", 5);
        Add("/media/photo.jpeg", 5);
        Add("page.pg", 5);
    }
    // Stores a file filled with 'x'. Replacements in the tests use other letters, so the content
    // shows whether a file was left alone.
    void Add(const std::string& name, size_t size)
    {
        // A failed ASSERT returns from this helper only; the calling function runs on, although
        // the test counts as failed.
        ASSERT_TRUE(AddInternalFile(m_container, name, std::vector<uint8_t>(size, 'x')));
    }
    // The internal names in the model's present row order, so one comparison checks both which
    // files are listed and how they are sorted.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const MediaManagerRow& row : m_model.Rows())
            paths.push_back(row.path);
        return paths;
    }

    // Members are destroyed from the last to the first: the model goes before the container, books
    // and view it points to, and the container before the folder that holds its file.
    TemporaryFolder m_folder;
    CPmtFile m_container;
    ModifiedView m_view;
    CNavObjArray m_books;
    platform::ScopedMessageRecorder m_messages;
    MediaManagerModel m_model{&m_container, &m_books, &m_view};
};

TEST(MediaManagerKinds, ByExtension)
{
    // In "a.b/c" the dot lies in a folder's name and gives no kind. ".jpeg" and ".tiff" are not
    // media, although ".JPG" is an image.
    const std::pair<const char*, int> cases[] = {
        {"a.MIDI", 1}, {"a.mid", 1}, {"a.txt", -1}, {"a.jpeg", -1}, {"a.JPG", 2}, {"x/y.swf", 3},
        {"a.mpeg", 0}, {"a.avi", 0}, {"a.tiff", -1}, {"a", -1}, {"a.b/c", -1}, {"a.wma", 1},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(MediaManagerKind(name), kind) << name;
}

TEST_F(MediaManagerTest, ListsMediaAndSorts)
{
    // Compared byte by byte, "Song.MIDI" would come before "b.png", as capitals sort first; the
    // expected order therefore shows that case is ignored.
    m_model.Fill();
    // In the order of the first column; ".txt", ".jpeg" and the page are no media.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/media/pics/A.gif", "/media/pics/b.png", "/media/Music/Song.MIDI"}));
    // This refers to an element of the model's own list, so it must not be used after the next
    // sort or fill.
    const MediaManagerRow& song = m_model.Rows()[2];
    EXPECT_EQ(song.name, "Song.MIDI");
    EXPECT_EQ(song.size, "10");
    EXPECT_EQ(song.type, ".MIDI");
    // A row starts with entry -1, so this shows that Fill set it.
    EXPECT_GE(song.entry, 0);

    m_model.SortBy(1); // sizes as numbers: 9 before 10
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/media/pics/b.png", "/media/Music/Song.MIDI", "/media/pics/A.gif"}));
    m_model.SortBy(3); // paths without regard to case
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/media/Music/Song.MIDI", "/media/pics/A.gif", "/media/pics/b.png"}));
    // After the sort by path, row 0 is the MIDI file (audio, 1) and row 1 the GIF (image, 2). Row
    // 9 lies past the three rows and gives -1.
    EXPECT_EQ(m_model.PreviewKind(0), 1);
    EXPECT_EQ(m_model.PreviewKind(1), 2);
    EXPECT_EQ(m_model.PreviewKind(9), -1);
}

TEST_F(MediaManagerTest, ListingMatchesTheFormat)
{
    m_model.Fill();
    // Row 1 is "   1", two blanks, "100" padded to nine places, three blanks and the path.
    // Numbering starts at 1, not at the row index 0.
    EXPECT_EQ(m_model.FormatListing(), "   1        100   /media/pics/A.gif\r\n"
                                       "   2          9   /media/pics/b.png\r\n"
                                       "   3         10   /media/Music/Song.MIDI\r\n");
    platform::ScopedFileDialogRecorder files;
    // The answer has no extension, yet the listing is read back from "list.txt": saving adds the
    // ".txt".
    files.QueueAnswer(m_folder / "list");
    m_model.SaveListing();
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_TRUE(files.Requests()[0].save);
    EXPECT_EQ(files.Requests()[0].initialPath, "filelist.txt");
    const std::vector<uint8_t> written = ReadWholeFile(m_folder / "list.txt");
    EXPECT_EQ(std::string(written.begin(), written.end()), m_model.FormatListing());
    // A disk that takes none of the bytes (the name leads to a device that is always full).
    std::filesystem::create_symlink("/dev/full", m_folder / "full.txt");
    EXPECT_FALSE(m_model.WriteListing(m_folder / "full.txt"));
    // A listing that was not written is reported, by the letters of its name, whether the file
    // could not be made or did not take the bytes.
    const struct {
        // The folder of the second case does not exist, so there the file cannot be made, while
        // the first fails on writing. The name goes in with the UTF-8 bytes C3 A9 and is shown
        // with the single byte E9, the same letter in Latin-1.
        std::string chosen, shown;
    } failures[] = {{m_folder / "full.txt", m_folder / "full.txt"},
                    {m_folder / "Caf\xC3\xA9/list.txt", m_folder / "Caf\xE9/list.txt"}};
    for (const auto& failure : failures) {
        m_messages.Clear();
        files.QueueAnswer(failure.chosen);
        m_model.SaveListing();
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Cannot write " + failure.shown + "."});
    }
}

TEST_F(MediaManagerTest, ListingThatDoesNotFitKeepsTheEarlierOne)
{
    m_model.Fill();
    const std::string path = m_folder / "filelist.txt";
    {
        // The inner block closes the stream, so the earlier text is on disk before the next write
        // starts.
        std::ofstream earlier(path, std::ios::binary);
        earlier << "earlier listing";
    }
    {
        corvanta::testing::ScopedFullDisk full(20);
        // Without the simulated full disk, the write below could not fail for the reason under
        // test.
        ASSERT_TRUE(full.IsSet());
        EXPECT_FALSE(m_model.WriteListing(path));
    }
    const std::vector<uint8_t> kept = ReadWholeFile(path);
    // The earlier text must survive whole, so WriteListing may not empty the target before the new
    // listing is known to be written.
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier listing");
    EXPECT_TRUE(m_model.WriteListing(path));
    const std::vector<uint8_t> written = ReadWholeFile(path);
    EXPECT_EQ(std::string(written.begin(), written.end()), m_model.FormatListing());
}

TEST_F(MediaManagerTest, DeletingAsksForEachRow)
{
    m_model.Fill();
    // Answers are used in the order of the rows: Cancel keeps row 0 (A.gif), OK deletes row 1
    // (b.png). Only the deletion marks the course as modified.
    m_messages.QueueAnswer(IDCANCEL);
    m_messages.QueueAnswer(IDOK);
    m_model.Delete({0, 1});
    ASSERT_EQ(m_messages.Count(), 2u);
    EXPECT_EQ(m_messages.Requests()[0].text, "Confirm Deletion of /media/pics/A.gif");
    EXPECT_EQ(m_messages.Requests()[0].id, 184004u);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/media/pics/A.gif", "/media/Music/Song.MIDI"}));
    EXPECT_EQ(m_view.m_nModified, 1);
    // An empty selection asks nothing, so the count stays at 2.
    m_model.Delete({});
    EXPECT_EQ(m_messages.Count(), 2u);
}

TEST_F(MediaManagerTest, ReplaceTakesOnlyAFileOfTheSameType)
{
    m_model.Fill();
    const std::string other = m_folder / "new.Gif";
    WriteWholeFile(other, std::vector<uint8_t>(42, 'n'));
    const std::string wrong = m_folder / "new.png";
    WriteWholeFile(wrong, std::vector<uint8_t>(7, 'w'));

    platform::ScopedFileDialogRecorder files;
    files.QueueAnswer(wrong);
    m_model.Replace(0);
    EXPECT_EQ(m_messages.Last().id, 184006u);
    // The row's extension, in capitals, becomes the pattern the dialog starts with.
    EXPECT_EQ(files.Requests()[0].initialPath, "*.GIF");
    EXPECT_EQ(ReadInternalFile(m_container, "/media/pics/A.gif").size(), 100u);

    files.QueueAnswer(other); // differs only in case: accepted
    m_model.Replace(0);
    EXPECT_EQ(ReadInternalFile(m_container, "/media/pics/A.gif"), std::vector<uint8_t>(42, 'n'));
    // Of the two calls only the accepted one marks the course; the refused file leaves no mark.
    EXPECT_EQ(m_view.m_nModified, 1);
}

TEST_F(MediaManagerTest, UpdateCopiesOnlyConfirmedDiskFiles)
{
    // The course names a disk file: nothing is read until the user says so.
    const std::string disk = m_folder / "clip.wav";
    WriteWholeFile(disk, std::vector<uint8_t>(33, 'd'));
    // The course holds 3 bytes under this name and the disk 33, so the size tells whether the copy
    // took place.
    Add(disk, 3);
    Add("relative/sound.wav", 4); // not an absolute path: never read
    m_model.Fill();
    std::vector<int> all;
    for (int i = 0; i < static_cast<int>(m_model.Rows().size()); ++i)
        all.push_back(i);

    m_messages.QueueAnswer(IDNO);
    m_model.Update(all);
    // The one message is the question about clip.wav; after the No, no completion message follows.
    ASSERT_EQ(m_messages.Count(), 1u); // the missing /media files and the relative name are left out
    EXPECT_NE(m_messages.Last().text.find(disk), std::string::npos);
    EXPECT_EQ(ReadInternalFile(m_container, disk).size(), 3u);

    m_messages.Clear();
    m_messages.QueueAnswer(IDYES);
    m_model.UpdateAll();
    EXPECT_EQ(ReadInternalFile(m_container, disk), std::vector<uint8_t>(33, 'd'));
    EXPECT_EQ(m_messages.Last().text, "Update Complete");
    EXPECT_EQ(m_messages.Last().id, 184005u);
}

// A replacement or an update takes the room of the file it replaces, but only once it is known
// to fit there: one that does not leaves the author the file they had.
TEST_F(MediaManagerTest, ReplacementThatDoesNotFitKeepsTheFile)
{
    // 512 bytes fill exactly one sector, so the 513 bytes put on disk later need a second one.
    const std::string disk = m_folder / "clip.wav";
    Add(disk, 512);
    // The rest of the room goes to one more file (its entry may take a sector of its own).
    ASSERT_TRUE(AddInternalFile(m_container, "rest.bin", {}));
    // The empty file is already stored when the free sectors are counted. The + 1 is the sector it
    // holds itself, which is used again when the same name is stored with content; the next check
    // confirms that nothing is left free.
    const std::vector<uint8_t> rest((m_container.CountFreeSectors() + 1) * size_t{512}, 'r');
    ASSERT_TRUE(AddInternalFile(m_container, "rest.bin", rest));
    ASSERT_EQ(m_container.CountFreeSectors(), 0u);
    m_model.Fill();
    ASSERT_EQ(m_model.Rows()[0].path, "/media/pics/A.gif");
    // A.gif has 100 bytes in one sector. With none free, replacing it offers one sector, and 513
    // bytes need two.
    const std::string larger = m_folder / "larger.gif";
    WriteWholeFile(larger, std::vector<uint8_t>(513, 'l'));
    WriteWholeFile(disk, std::vector<uint8_t>(513, 'd'));

    platform::ScopedFileDialogRecorder files;
    files.QueueAnswer(larger);
    m_model.Replace(0);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"File is Full"});
    EXPECT_EQ(ReadInternalFile(m_container, "/media/pics/A.gif"), std::vector<uint8_t>(100, 'x'));
    m_messages.Clear();
    m_messages.QueueAnswer(IDYES);
    m_model.UpdateAll();
    EXPECT_EQ(m_messages.Count(), 3u); // the question, the refusal and the end
    EXPECT_EQ(m_messages.Requests()[1].text, "File is Full");
    EXPECT_EQ(ReadInternalFile(m_container, disk), std::vector<uint8_t>(512, 'x'));
    EXPECT_EQ(ReadInternalFile(m_container, "rest.bin"), rest);

    // One that fits in the room the old file leaves replaces it.
    m_messages.Clear();
    const std::string same = m_folder / "same.gif";
    // 512 bytes fit the single sector that A.gif gives back, even though the container is full.
    WriteWholeFile(same, std::vector<uint8_t>(512, 's'));
    files.QueueAnswer(same);
    m_model.Replace(0);
    EXPECT_TRUE(m_messages.Texts().empty());
    EXPECT_EQ(ReadInternalFile(m_container, "/media/pics/A.gif"), std::vector<uint8_t>(512, 's'));
}

TEST_F(MediaManagerTest, PreviewCopiesLiveInAPrivateFolderAndGoWithThePreview)
{
    // Declared outside the block so that the path can still be checked after the copy is
    // destroyed.
    std::string path;
    {
        PreviewTemporary copy(&m_container, "/media/Music/Song.MIDI");
        path = copy.Path();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.substr(path.size() - 5), ".MIDI");
        EXPECT_EQ(ReadWholeFile(path), std::vector<uint8_t>(10, 'x'));
        struct stat folder {};
        ASSERT_EQ(::stat(std::filesystem::path(path).parent_path().c_str(), &folder), 0);
        // The mask drops the file type bits; 0700 leaves access to the owner alone.
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).parent_path()));
    // An internal file that does not exist gives an empty path, which callers must check before
    // using the copy.
    PreviewTemporary missing(&m_container, "/no/such.wav");
    EXPECT_TRUE(missing.Path().empty());
}

TEST_F(MediaManagerTest, DetailsListEachPageOnce)
{
    auto book = std::make_unique<CNavObjBase>(&m_container, 1);
    book->SetName("Book One");
    const int first = book->AddPage("Intro", "", 0, 0, 0);
    const int second = book->AddPage("Other", "", 0, 0, 0);
    const int third = book->AddPage("Third", "", 0, 0, 0);
    const std::string song = "/media/Music/Song.MIDI";
    // The page must be added first, because its file name comes from the index AddPage returned.
    // The two chunks name the same file, yet the page is expected once.
    ASSERT_TRUE(AddInternalFile(m_container, book->GetPageFileName(first),
                                ChunkFileBytes({MakeChunk("IMAGE", {}, song.c_str()),
                                                MakeChunk("IMAGE", {}, song.c_str())})));
    ASSERT_TRUE(AddInternalFile(m_container, book->GetPageFileName(second),
                                ChunkFileBytes({MakeChunk("IMAGE", {}, "/media/pics/b.png")})));
    // Here the first chunk writes the name in another case and the second exactly; the page still
    // counts once.
    ASSERT_TRUE(AddInternalFile(m_container, book->GetPageFileName(third),
                                ChunkFileBytes({MakeChunk("IMAGE", {}, "/media/music/song.midi"),
                                                MakeChunk("IMAGE", {}, song.c_str())})));
    // Ownership moves to the list and the local pointer is empty afterwards, so the page files
    // have to be stored before this.
    m_books.AddBook(std::move(book));
    // Fill was not called: the search goes through the books and their pages, not the rows.
    const auto pages = m_model.FindPagesUsing(song);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], (std::pair<std::string, std::string>{"Book One", "Intro"}));
    EXPECT_EQ(pages[1].second, "Third");
}

} // namespace
