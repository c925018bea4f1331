/*
 * Checks the media cache against real files in a temporary folder, looking both at what a cache
 * object reports and at the raw bytes of the index. The cache tests share a fixture that supplies
 * the folder, the index path and a recorder that answers message boxes. The usual path is to set
 * the cache folder, open the index (creating it first when that fails), add files, and close with
 * or without clearing. Damaged or misleading indexes are written byte by byte and then opened, and
 * child processes stand in for other programs. The last two tests need no index: they check how a
 * course path becomes a private folder.
 */
#include "storage/MultimediaCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/ByteOrder.h"
#include "platform/Digest.h"
#include "platform/MessageSink.h"
#include "platform/SharedFile.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ProfileSetting.h"

namespace fs = std::filesystem;
using corvanta::testing::TemporaryFolder;

namespace {

// The index and the copies share one folder, so IndexBytes and OpenCountInFile read what is on
// disk, independently of what a cache object holds in memory. Tests compare the two to tell a
// change that was written from one that was only kept in the object.
class MultimediaCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = m_temp.MakeFolder("cache");
        m_index = m_folder + "/mmcache.idx";
    }

    // A cache object set up as the view sets it up: folder, index created when missing, open.
    bool OpenCache(CMultimediaCache& cache)
    {
        // The folder has to be set before Open, because entries are checked against it as the
        // index is read and those that lie outside it are dropped.
        cache.SetCacheDirectory(m_folder);
        cache.SetLockRetryDelay(0);
        // Create does not replace an existing file and leaves the object closed, so it is followed
        // by a second Open. With a damaged index in place both Open and Create refuse, and the
        // helper returns false.
        if (cache.Open(m_index))
            return true;
        return cache.Create(m_index) && cache.Open(m_index);
    }

    std::string IndexBytes() const { return TemporaryFolder::Read(m_index); }
    uint32_t OpenCountInFile() const
    {
        const std::string bytes = IndexBytes();
        // The open count is the third little-endian number of the header, at bytes 8 to 11. A file
        // shorter than the 12-byte header gives 0xDEAD, which no test expects, so a missing or cut
        // index shows up as a failed comparison and not as a count of 0.
        return bytes.size() >= 12 ? platform::ReadLittleEndian32(reinterpret_cast<const uint8_t*>(bytes.data()) + 8)
                                  : 0xDEAD;
    }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_temp;
    std::string m_folder;
    std::string m_index;
};

} // namespace

TEST_F(MultimediaCacheTest, CreateWritesAnEmptyHeaderOnce)
{
    CMultimediaCache cache;
    ASSERT_TRUE(cache.Create(m_index));
    // The length is passed because the text holds zero bytes; without it the string would end
    // after "mmC" and have 3 bytes instead of 12.
    EXPECT_EQ(IndexBytes(), std::string("mmC\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_FALSE(cache.Create(m_index)) << "a file of that path exists";
    ASSERT_TRUE(cache.Open(m_index));
    EXPECT_EQ(OpenCountInFile(), 1u);
    EXPECT_FALSE(cache.Open(m_index)) << "already open";
    EXPECT_FALSE(cache.Create(m_temp / "other.idx")) << "an index is open";
    EXPECT_EQ(cache.GetIndexPath(), m_index);
}

// A refused Open must leave the file exactly as it was. Three of the cases carry an open count of
// 3 at byte 8, so comparing all the bytes also shows that the count was not raised to 4 before the
// check failed.
TEST_F(MultimediaCacheTest, DamagedIndexIsRefusedAndKeepsItsOpenCount)
{
    struct Case {
        const char* name;
        // The size must be exactly 12 + 520 x count. The third case claims one entry, which needs
        // 532 bytes, but has 12; the fourth claims none and has 15. Either way the count and the
        // length disagree and the index is refused.
        std::string bytes;
    } cases[] = {
        {"bad signature", std::string("mmX\0\0\0\0\0\3\0\0\0", 12)},
        {"short header", std::string("mmC\0\0\0", 6)},
        {"length not 12 + 520 x count", std::string("mmC\0\1\0\0\0\3\0\0\0", 12)},
        {"stray bytes after the header", std::string("mmC\0\0\0\0\0\3\0\0\0xyz", 15)},
    };
    for (const auto& c : cases) {
        m_temp.Write("cache/mmcache.idx", c.bytes);
        CMultimediaCache cache;
        cache.SetLockRetryDelay(0);
        EXPECT_FALSE(cache.Open(m_index)) << c.name;
        EXPECT_FALSE(cache.IsOpen()) << c.name;
        EXPECT_EQ(IndexBytes(), c.bytes) << c.name;
    }
}

TEST_F(MultimediaCacheTest, OnlyADamagedIndexThatNoProgramUsesIsRemoved)
{
    // The second index claims one entry in only 15 bytes and also says that one program has it
    // open. It is still removed, so the stored open count alone does not make an index count as in
    // use.
    const std::string damaged[] = {std::string(), std::string("mmC\0\1\0\0\0\1\0\0\0cut", 15),
                                   std::string("mmX\0\0\0\0\0\0\0\0\0", 12)};
    for (const std::string& bytes : damaged) {
        m_temp.Write("cache/mmcache.idx", bytes);
        CMultimediaCache cache;
        EXPECT_TRUE(cache.RemoveDamagedIndex(m_index)) << bytes.size();
        EXPECT_FALSE(fs::exists(m_index));
        EXPECT_TRUE(OpenCache(cache));
    }

    // A sound index stays; so does a damaged one that a program has open or is rewriting.
    CMultimediaCache other;
    {
        CMultimediaCache user;
        ASSERT_TRUE(OpenCache(user));
        EXPECT_FALSE(other.RemoveDamagedIndex(m_index));
        EXPECT_FALSE(user.RemoveDamagedIndex(m_index));
        // The index is now damaged, but the user object still has it open. Being in use is enough
        // to keep it, even though its content no longer reads as an index.
        m_temp.Write("cache/mmcache.idx", "mmC");
        EXPECT_FALSE(other.RemoveDamagedIndex(m_index));
    }
    {
        platform::SharedFile writer;
        ASSERT_TRUE(writer.Open(m_index));
        // Here nothing has opened the file as a cache; a lock over the whole index is all that
        // marks it as being rewritten, and it must hold off the removal too.
        ASSERT_TRUE(writer.TryLock(0, 4294967295u));
        EXPECT_FALSE(other.RemoveDamagedIndex(m_index));
    }
    EXPECT_TRUE(fs::exists(m_index));
    // Refusals are silent: even the attempt made against a held lock must not put a question to
    // the user.
    EXPECT_TRUE(m_messages.Requests().empty());
}

TEST_F(MultimediaCacheTest, TwoProcessesShareOneCacheAndTheLastClears)
{
    const std::string media = m_temp.Write("media/Intro Movie.avi", std::string(100000, 'v'));
    CMultimediaCache first;
    ASSERT_TRUE(OpenCache(first));
    std::string copy;
    ASSERT_TRUE(first.AddFile(media, copy, TRUE));
    EXPECT_EQ(copy, m_folder + "/Intro_Movie.avi");
    EXPECT_EQ(TemporaryFolder::Read(copy), std::string(100000, 'v'));

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The child gets a copy of any output still buffered, so it is flushed before the fork to keep
    // it from being printed twice.
    fflush(nullptr);
    const pid_t child = ::fork();
    // The child leaves through _exit, so the destructors of the inherited cache object and of the
    // fixture do not run there. Otherwise the child would tear down state that the parent is still
    // using.
    if (child == 0) {
        // One number carries both findings to the parent: the open count, plus 100 when the copy
        // is not listed. So 2 is right, 102 means both users were counted but the entry was not
        // seen, and 0 means the index did not open.
        uint32_t result = 0;
        {
            CMultimediaCache second;
            if (OpenCache(second)) {
                result = second.GetOpenCount();
                if (!second.Contains(media))
                    result += 100;
                // This asks for clearing, but the count only falls from 2 to 1, so the copies and
                // the index must stay until the parent closes as well.
                second.Close(TRUE);
            }
        }
        (void)!::write(pipeFds[1], &result, sizeof(result));
        ::_exit(0);
    }
    uint32_t seen = 0;
    ASSERT_EQ(::read(pipeFds[0], &seen, sizeof(seen)), ssize_t(sizeof(seen)));
    ::waitpid(child, nullptr, 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    EXPECT_EQ(seen, 2u) << "the second program saw both users and the listed copy";
    EXPECT_EQ(OpenCountInFile(), 1u);
    EXPECT_TRUE(fs::exists(copy)) << "the first close keeps the copies";

    EXPECT_TRUE(first.Close(TRUE));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(m_index));
    EXPECT_FALSE(first.IsOpen());
}

TEST_F(MultimediaCacheTest, UsersThatEndedWithoutClosingNoLongerCount)
{
    // A program that dies (a crash, a kill at logout) never lowers the count. Its copies may be
    // of an earlier version of the course, and without this they would be played and kept for
    // good, as the count never came back to 0.
    fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        CMultimediaCache gone;
        std::string copy;
        // The child ends by _exit while the object is still open, so neither Close nor the
        // destructor runs and the index is left with a count of 1 and one listed copy.
        const bool ok = OpenCache(gone) && gone.AddFile(m_temp.Write("old/Intro.avi", "old"), copy, TRUE);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string leftOver = m_folder + "/Intro.avi";
    ASSERT_TRUE(fs::exists(leftOver));
    ASSERT_EQ(OpenCountInFile(), 1u);

    CMultimediaCache cache;
    ASSERT_TRUE(OpenCache(cache));
    // The left-over count of 1 is not added to: the new user makes it 1, not 2. With 2, the Close
    // below would only bring it down to 1 and the cache would not be cleared.
    EXPECT_EQ(cache.GetOpenCount(), 1u);
    EXPECT_EQ(OpenCountInFile(), 1u);
    EXPECT_FALSE(cache.Contains(m_temp / "old/Intro.avi"));
    EXPECT_FALSE(fs::exists(leftOver)) << "the copy of the program that ended is gone";
    EXPECT_TRUE(cache.Close(TRUE));
    EXPECT_FALSE(fs::exists(m_index)) << "the only user clears the cache";
}

TEST_F(MultimediaCacheTest, CloseWithoutClearKeepsEverything)
{
    CMultimediaCache cache;
    ASSERT_TRUE(OpenCache(cache));
    std::string copy;
    ASSERT_TRUE(cache.AddFile(m_temp.Write("a.wav", "x"), copy, TRUE));
    EXPECT_TRUE(cache.Close(FALSE));
    EXPECT_TRUE(fs::exists(copy));
    // The count goes down to 0 although nothing is deleted, so the index stays behind as a sound
    // file with no users.
    EXPECT_EQ(OpenCountInFile(), 0u);
    EXPECT_FALSE(cache.Close(FALSE)) << "not open";
}

TEST_F(MultimediaCacheTest, AddingAListedSourceOnlyCountsAHit)
{
    CMultimediaCache cache;
    ASSERT_TRUE(OpenCache(cache));
    std::string first;
    ASSERT_TRUE(cache.AddFile("MEDIA\\voice.wav", first, FALSE));
    const std::string before = IndexBytes();
    // The first add is written at once: a header of 12 bytes and one entry of 520.
    ASSERT_EQ(before.size(), 12u + 520u);
    std::string again;
    ASSERT_TRUE(cache.AddFile("MEDIA\\voice.wav", again, FALSE));
    EXPECT_EQ(again, first);
    EXPECT_EQ(cache.GetEntries()[0].hits, 2u);
    // The second hit exists only in memory. The file keeps its old bytes, so a repeated play costs
    // no rewrite of the index, and GetEntries can run ahead of what is on disk.
    EXPECT_EQ(IndexBytes(), before);
    EXPECT_TRUE(cache.Contains("MEDIA\\voice.wav"));
    EXPECT_FALSE(cache.Contains("MEDIA\\other.wav"));
}

TEST_F(MultimediaCacheTest, NamesFromCoursesStayInTheCacheFolder)
{
    struct Case {
        const char* source;
        const char* name; // nullptr: refused
    } cases[] = {
        {"..\\..\\x.wav", "x.wav"},
        {"../../etc/passwd", "passwd"},
        {"D:\\My Media\\a b.wav", "a_b.wav"},
        {"C:\\Media\\Intro Movie.avi", "Intro_Movie.avi"},
        {"C:clip.avi", "clip.avi"},
        {"dir\\a:b.wav", "ab.wav"},
        {"clip:1:2.wav", "clip1:2.wav"},
        {"mmcache.idx", nullptr},
        {"media\\MMCACHE.IDX", nullptr},
        {"..", nullptr},
        {"media\\", nullptr},
        {"", nullptr},
    };
    CMultimediaCache cache;
    cache.SetCacheDirectory(m_folder);
    for (const auto& c : cases) {
        // The name starts out filled so that a refused source shows that the old value is cleared,
        // not merely left alone.
        std::string name = "old";
        const BOOL made = cache.MakeCacheFileName(c.source, name);
        if (c.name) {
            EXPECT_TRUE(made) << c.source;
            EXPECT_EQ(name, m_folder + "/" + c.name) << c.source;
        } else {
            EXPECT_FALSE(made) << c.source;
            EXPECT_EQ(name, "") << c.source;
        }
    }
    std::string tooLong;
    EXPECT_FALSE(cache.MakeCacheFileName(std::string(300, 'a') + ".wav", tooLong));
}

TEST_F(MultimediaCacheTest, HostileSourceIsCopiedInsideTheFolder)
{
    CMultimediaCache cache;
    ASSERT_TRUE(OpenCache(cache));
    m_temp.Write("x.wav", "sound");
    const std::string cwd = fs::current_path().string();
    // The source is relative, so it is looked up from the current folder: from inside the cache
    // folder, "..\x.wav" leads to the file written just above it.
    fs::current_path(m_folder);
    std::string copy;
    const BOOL added = cache.AddFile("..\\x.wav", copy, TRUE);
    // The current folder is restored before the result is asserted, because a failed ASSERT leaves
    // the function at once and would strand later tests in this folder.
    fs::current_path(cwd);
    ASSERT_TRUE(added);
    EXPECT_EQ(copy, m_folder + "/x.wav");
    EXPECT_EQ(TemporaryFolder::Read(copy), "sound");
    std::string outside = m_temp / "elsewhere.wav";
    ASSERT_TRUE(cache.AddFile("y.wav", outside, FALSE));
    EXPECT_EQ(outside, m_folder + "/y.wav") << "a cache path outside the folder is not taken";
}

TEST_F(MultimediaCacheTest, TwoMediaOfOneNameNeverShareACopy)
{
    CMultimediaCache cache;
    ASSERT_TRUE(OpenCache(cache));
    std::string a;
    std::string b;
    ASSERT_TRUE(cache.AddFile("Unit1\\intro.wav", a, FALSE));
    std::string planned;
    // Asking for a name records nothing. The view can plan a path, copy to it and then pass it to
    // AddFile, which must keep it and not make another one with a new prefix.
    ASSERT_TRUE(cache.MakeCacheFileName("Unit2\\intro.wav", planned));
    EXPECT_NE(planned, a);
    b = planned;
    ASSERT_TRUE(cache.AddFile("Unit2\\intro.wav", b, FALSE));
    EXPECT_EQ(b, planned) << "the name the view copied to is the name recorded";
    // Skips the slash and the eight hex digits of the prefix; what follows is the plain file name.
    EXPECT_EQ(b.substr(m_folder.size() + 1 + 8), "intro.wav");
    std::string lookup;
    ASSERT_TRUE(cache.MakeCacheFileName("Unit1\\intro.wav", lookup));
    EXPECT_EQ(lookup, a);
    ASSERT_TRUE(cache.MakeCacheFileName("Unit2\\intro.wav", lookup));
    EXPECT_EQ(lookup, b);
}

TEST_F(MultimediaCacheTest, CopiesFarDownTheDiskKeepEachNameWithinTheLimit)
{
    // The file system holds each name to 255 bytes, never the whole path: a course of a long
    // title has its copies in a folder whose path alone is longer than that.
    const std::string folder = m_temp.MakeFolder(std::string(200, 'f') + "/" + std::string(200, 'g'));
    const std::string index = folder + "/mmcache.idx";
    std::string letters;
    while (letters.size() < 246)
        letters += "\xD0\xB4";
    const std::string longName = letters + ".wav"; // 250 bytes
    const std::string media = m_temp.Write("media.wav", "sound");
    std::string copy;
    std::string second;
    {
        CMultimediaCache cache;
        cache.SetCacheDirectory(folder);
        cache.SetLockRetryDelay(0);
        ASSERT_TRUE(cache.Create(index));
        ASSERT_TRUE(cache.Open(index));
        ASSERT_TRUE(cache.AddFile(media, copy, TRUE));
        EXPECT_EQ(copy, folder + "/media.wav");
        EXPECT_EQ(TemporaryFolder::Read(copy), "sound");
        std::string first;
        ASSERT_TRUE(cache.AddFile("A\\" + longName, first, FALSE));
        EXPECT_EQ(first, folder + "/" + longName);
        // The plain name is already taken by the first source, so eight digits go in front: 8 +
        // 250 = 258 bytes, three over the limit. Taking off exactly three would split a two-byte
        // letter, so four have to go, which gives 254.
        ASSERT_TRUE(cache.MakeCacheFileName("B\\" + longName, second));
        const std::string name = second.substr(folder.size() + 1);
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(name.substr(name.size() - 4), ".wav") << "the extension stays";
        // In UTF-8 a byte of the form 10xxxxxx continues a letter. The byte right after the eight
        // digits must not be one, or the name would start in the middle of a letter.
        EXPECT_NE(static_cast<unsigned char>(name[8]) & 0xC0, 0x80u) << "no letter is cut in two";
        ASSERT_TRUE(cache.AddFile("B\\" + longName, second, FALSE));
        EXPECT_TRUE(cache.Close(FALSE));
    }
    const std::string bytes = TemporaryFolder::Read(index);
    ASSERT_EQ(bytes.size(), 12u + 3 * 520u);
    // Byte 12 + 264 is where the first entry's cache path begins. The bare name stored there is
    // joined to the cache folder again on reading, so the reopened cache reports full paths.
    EXPECT_EQ(std::string(bytes.c_str() + 12 + 264), "media.wav") << "the index holds the name where the path is too long";
    CMultimediaCache again;
    again.SetCacheDirectory(folder);
    again.SetLockRetryDelay(0);
    ASSERT_TRUE(again.Open(index));
    ASSERT_EQ(again.GetEntries().size(), 3u);
    EXPECT_EQ(again.GetEntries()[0].cachePath, copy);
    EXPECT_EQ(again.GetEntries()[2].cachePath, second);
    EXPECT_TRUE(again.IsCachedCopy(copy));
    EXPECT_TRUE(again.Close(TRUE));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(index));
}

TEST_F(MultimediaCacheTest, ClearingDeletesOnlyFilesInsideTheFolder)
{
    const std::string precious = m_temp.Write("precious.txt", "keep me");
    std::string bytes("mmC\0\1\0\0\0\0\0\0\0", 12);
    std::string entry(520, '\0');
    // Builds one entry by hand: a hit count of 1 in the first four bytes, the source at byte 8 and
    // the cache path at byte 264. The path names a file outside the folder, which clearing would
    // delete if the entry were believed.
    entry[0] = 1;
    entry.replace(8, 5, "x.wav");
    entry.replace(264, precious.size(), precious);
    m_temp.Write("cache/mmcache.idx", bytes + entry);
    CMultimediaCache cache;
    ASSERT_TRUE(OpenCache(cache));
    EXPECT_TRUE(cache.GetEntries().empty()) << "an entry outside the folder is dropped on reading";
    EXPECT_TRUE(cache.Close(TRUE));
    EXPECT_EQ(TemporaryFolder::Read(precious), "keep me");
    EXPECT_FALSE(fs::exists(m_index));
}

namespace {

// Lays out one index entry: hits at 0, date at 4 (left 0), source at 8 and cache path at 264, each
// text in a field of 256 bytes. Text of 256 bytes or more fills its field without a closing zero,
// which is how a test makes an unterminated path. Each replace puts in as many bytes as it takes
// out, so the entry stays 520 bytes long.
std::string IndexEntry(const std::string& source, const std::string& cachePath, uint32_t hits = 1)
{
    std::string entry(520, '\0');
    platform::WriteLittleEndian32(reinterpret_cast<uint8_t*>(entry.data()), hits);
    entry.replace(8, std::min<size_t>(source.size(), 256), source.substr(0, 256));
    entry.replace(264, std::min<size_t>(cachePath.size(), 256), cachePath.substr(0, 256));
    return entry;
}

// The entry count is written as given and not derived from any entries, so the caller must append
// exactly that many for the index to pass the length check.
std::string IndexHeader(uint32_t entries, uint32_t users)
{
    std::string header("mmC\0", 4);
    header.resize(12, '\0');
    platform::WriteLittleEndian32(reinterpret_cast<uint8_t*>(header.data()) + 4, entries);
    platform::WriteLittleEndian32(reinterpret_cast<uint8_t*>(header.data()) + 8, users);
    return header;
}

} // namespace

TEST_F(MultimediaCacheTest, EntriesThatLeaveTheFolderAreDroppedOnReading)
{
    const std::string decoy = m_temp.Write("decoy.txt", "keep me");
    m_temp.MakeFolder("cache/sub");
    fs::create_symlink(decoy, m_folder + "/link.wav");
    const std::string kept = m_temp.Write("cache/kept.wav", "copy");
    // Each entry breaks one rule except the first that uses "kept.wav" and its copy. The last two
    // repeat a cache path or a source that is already listed, so the order matters: the first of a
    // pair is kept and the later one dropped.
    struct Case {
        const char* source;
        std::string cachePath;
    } cases[] = {
        {"up.wav", m_folder + "/../decoy.txt"},
        {"absolute.wav", decoy},
        {"link.wav", m_folder + "/link.wav"},
        {"folder.wav", m_folder + "/sub"},
        {"deeper.wav", m_folder + "/sub/x.wav"},
        {"index.wav", m_index},
        {"INDEX.wav", m_folder + "/MMCACHE.IDX"},
        {"", m_folder + "/nameless.wav"},
        {"unterminated.wav", m_folder + "/" + std::string(300, 'u')},
        {"kept.wav", kept},
        {"again.wav", kept},
        {"kept.wav", m_folder + "/second.wav"},
    };
    std::string bytes = IndexHeader(std::size(cases), 0);
    for (const auto& c : cases)
        bytes += IndexEntry(c.source, c.cachePath);
    m_temp.Write("cache/mmcache.idx", bytes);
    CMultimediaCache cache;
    ASSERT_TRUE(OpenCache(cache));
    ASSERT_EQ(cache.GetEntries().size(), 1u);
    EXPECT_EQ(cache.GetEntries()[0].source, "kept.wav");
    EXPECT_EQ(cache.GetEntries()[0].cachePath, kept);
    EXPECT_FALSE(cache.IsCachedCopy(m_folder + "/link.wav")) << "a link is never handed to a player";
    EXPECT_TRUE(cache.IsCachedCopy(kept));
    std::string added;
    ASSERT_TRUE(cache.AddFile("new.wav", added, FALSE));
    // The entry count on disk is now 2, the kept entry and the new one. Without the filtering it
    // would be 13, the 12 written above plus one.
    EXPECT_EQ(platform::ReadLittleEndian32(reinterpret_cast<const uint8_t*>(IndexBytes().data()) + 4), 2u)
        << "the next rewrite leaves the dropped entries out";
    EXPECT_TRUE(cache.Close(TRUE));
    EXPECT_EQ(TemporaryFolder::Read(decoy), "keep me");
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(fs::is_symlink(m_folder + "/link.wav")) << "only listed plain copies are deleted";
}

TEST_F(MultimediaCacheTest, OpenCountOutOfRangeStartsAgain)
{
    m_temp.Write("cache/mmcache.idx", IndexHeader(0, 1000));
    CMultimediaCache cache;
    ASSERT_TRUE(OpenCache(cache));
    // The count starts again at 1 instead of going on to 1001. Otherwise closing would leave 1000
    // users that do not exist, and the cache would not be cleared.
    EXPECT_EQ(OpenCountInFile(), 1u);
    EXPECT_TRUE(cache.Close(TRUE));
    EXPECT_FALSE(fs::exists(m_index)) << "the only user clears the cache";
}

TEST_F(MultimediaCacheTest, DamagedHeaderAtCloseLowersTheCountItHeld)
{
    const std::string media = m_temp.Write("media/a.wav", "sound");
    CMultimediaCache first;
    CMultimediaCache second;
    ASSERT_TRUE(OpenCache(first));
    ASSERT_TRUE(OpenCache(second));
    std::string copy;
    ASSERT_TRUE(first.AddFile(media, copy, TRUE));
    // Something damaged the index while both programs had it open.
    {
        platform::SharedFile index;
        ASSERT_TRUE(index.Open(m_index));
        ASSERT_TRUE(index.WriteAt(0, "XXXX", 4));
    }
    // The signature is gone, so the header cannot be taken from the file. Two users were counted,
    // so this close must leave 1 and write a whole header back; treating the damage as "no users"
    // would delete a copy that the second object still needs.
    EXPECT_TRUE(first.Close(TRUE));
    EXPECT_TRUE(fs::exists(copy)) << "another program still plays the course";
    EXPECT_EQ(IndexBytes().substr(0, 4), std::string("mmC\0", 4)) << "the header is written back";
    EXPECT_EQ(OpenCountInFile(), 1u);
    EXPECT_TRUE(second.Close(TRUE));
    EXPECT_FALSE(fs::exists(copy)) << "the last user clears the copies";
    EXPECT_FALSE(fs::exists(m_index));
}

TEST_F(MultimediaCacheTest, RefusedLockAsksAndCancelFails)
{
    CMultimediaCache cache;
    ASSERT_TRUE(OpenCache(cache));
    platform::SharedFile other;
    ASSERT_TRUE(other.Open(m_index));
    ASSERT_TRUE(other.TryLock(0, 4294967295u));
    // One answer is used up per message box: Retry starts another round of tries against the held
    // lock, and Cancel makes Lock return FALSE. That is why exactly two messages are expected.
    m_messages.QueueAnswer(IDRETRY);
    m_messages.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(cache.Lock());
    ASSERT_EQ(m_messages.Count(), 2u);
    EXPECT_EQ(m_messages.Last().id, 202002u);
    EXPECT_EQ(m_messages.Last().text, "Cannot Lock Cache File");
    EXPECT_EQ(m_messages.Last().style & MB_TYPEMASK, MB_RETRYCANCEL);
    EXPECT_TRUE(cache.Unlock()) << "nothing to unlock";
    other.Unlock(0, 4294967295u);
    EXPECT_TRUE(cache.Lock());
    // Two calls to Lock give a depth of 2, so the first Unlock only brings it to 1 and the file
    // stays locked until the second. The probe through the other object is refused although it
    // runs in the same process, so the lock keeps apart two openings of the file, not just two
    // programs.
    EXPECT_TRUE(cache.Lock());
    EXPECT_FALSE(other.TryLock(0, 10)) << "held by the cache";
    EXPECT_TRUE(cache.Unlock());
    EXPECT_FALSE(other.TryLock(0, 10)) << "still held at depth 1";
    EXPECT_TRUE(cache.Unlock());
    EXPECT_TRUE(other.TryLock(0, 10));
}

TEST_F(MultimediaCacheTest, PurgeDropsTheLeastUsedFirst)
{
    CMultimediaCache cache;
    ASSERT_TRUE(OpenCache(cache));
    // The day is fixed before any file is added, because entries are dated as they are added and
    // the later age check compares against that date.
    cache.SetToday(CMultimediaCache::PackDate(2026, 12, 1));
    std::string a, b, c, gone;
    ASSERT_TRUE(cache.AddFile(m_temp.Write("a.wav", std::string(1000, 'a')), a, TRUE));
    ASSERT_TRUE(cache.AddFile(m_temp.Write("b.wav", std::string(1000, 'b')), b, TRUE));
    ASSERT_TRUE(cache.AddFile(m_temp.Write("c.wav", std::string(1000, 'c')), c, TRUE));
    ASSERT_TRUE(cache.AddFile("missing.wav", gone, FALSE));
    for (int i = 0; i < 3; ++i)
        cache.AddFile(m_temp / "a.wav", a, FALSE);
    cache.AddFile(m_temp / "c.wav", c, FALSE);
    // The target is 2500 - 600 = 1900 bytes, with 3000 in the folder. The entry without a file
    // goes and frees nothing. Then b.wav with 1 hit goes (2000 left, still too much), then c.wav
    // with 2 (1000 left), and a.wav with 4 hits stays.
    cache.Purge(2500, 600, 30);
    ASSERT_EQ(cache.GetEntries().size(), 1u) << "the missing copy and the two least used are gone";
    EXPECT_EQ(cache.GetEntries()[0].cachePath, a);
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fs::exists(c));
    EXPECT_TRUE(fs::exists(a));

    cache.SetToday(CMultimediaCache::PackDate(2027, 2, 1));
    // From 1 December to 1 February is 62 days, over the limit of 30 and across a year's end. The
    // hits drop to 0, but 1000 bytes are well under 5000, so age alone deletes nothing.
    cache.Purge(5000, 0, 30);
    EXPECT_EQ(cache.GetEntries().size(), 1u) << "below the limit nothing is deleted";
    EXPECT_EQ(cache.GetEntries()[0].hits, 0u) << "an old entry counts as unused";
}

TEST_F(MultimediaCacheTest, CounterLivesInTheProfile)
{
    // The value must be stored before the cache object is made, since the counter is already 41
    // right after construction.
    WriteProfileInt("Config", "FileCounter", 41);
    {
        CMultimediaCache cache;
        EXPECT_EQ(cache.GetCounter(), 41u);
        ASSERT_TRUE(OpenCache(cache));
        std::string path;
        cache.AddFile("a.wav", path, FALSE);
        std::string name;
        cache.MakeCounterName(name);
        // After one added file the counter is 42, which is 2A in hex, padded to eight digits.
        // Making the name does not move the counter, so the profile holds 42 once the object is
        // gone.
        EXPECT_EQ(name, "0000002A.cch");
    }
    EXPECT_EQ(GetProfileInt("Config", "FileCounter", 0), 42);
}

TEST(MediaCacheFolderTest, CourseWithTheLongestFileNameGetsAFolder)
{
    TemporaryFolder temp;
    // Sends the cache root into the temporary folder, so the test does not touch the user's real
    // cache. Being declared after that folder, the setting is undone before the folder object is
    // destroyed.
    corvanta::testing::ScopedEnvironment cacheHome("XDG_CACHE_HOME", temp.Path());
    // A file name of 250 bytes, the title in two-byte letters: the folder's own name, title and
    // digest, must still be one the file system takes.
    std::string title;
    while (title.size() < 246)
        title += "\xC3\xA9";
    const std::string folder = MakeMediaCacheFolder("/c/" + title + ".aqc");
    ASSERT_FALSE(folder.empty());
    const std::string name = folder.substr(folder.find_last_of('/') + 1);
    EXPECT_LE(name.size(), 255u);
    // The last 33 bytes are a dash and 32 hex digits, and they must survive whole. That leaves 255
    // - 33 = 222 bytes for the title, so the shortening has to come out of its 246 bytes.
    EXPECT_EQ(name.substr(name.size() - 33), "-" + platform::Sha256Hex("/c/" + title + ".aqc").substr(0, 32));
    EXPECT_EQ(name.compare(0, 2, "\xC3\xA9"), 0) << "the title is kept as far as it fits";
    // Looks at the last byte of the title, just before the dash. A byte of the form 11xxxxxx
    // starts a letter, so finding one there would mean that its second byte was cut off.
    EXPECT_NE(static_cast<unsigned char>(name[name.size() - 34]) & 0xC0, 0xC0u) << "no letter is cut in two";
    struct stat st {};
    EXPECT_EQ(::stat(folder.c_str(), &st), 0);
}

TEST(MediaCacheFolderTest, OneFolderPerCourseReadableByTheUserAlone)
{
    TemporaryFolder temp;
    corvanta::testing::ScopedEnvironment cacheHome("XDG_CACHE_HOME", temp.Path());
    const std::string a = MakeMediaCacheFolder("/courses/one/Safety.aqc");
    const std::string b = MakeMediaCacheFolder("/courses/two/Safety.aqc");
    ASSERT_FALSE(a.empty());
    // Both courses have the same title, so only the digest of the full path keeps their copies
    // apart. The next check asks again for a folder that is already there and must get the same
    // path back.
    EXPECT_NE(a, b);
    EXPECT_EQ(a, MakeMediaCacheFolder("/courses/one/Safety.aqc"));
    EXPECT_EQ(a, temp.Path() + "/corvanta/Safety-" + platform::Sha256Hex("/courses/one/Safety.aqc").substr(0, 32))
        << "named by 128 bits of a digest of the course's path";
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    // Only the permission bits are compared. The shared parent folder is held to the same 0700, so
    // other users cannot even list the course titles in it.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((temp.Path() + "/corvanta").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
