/*
 * Checks the file helpers against a real disk: a fixture gives the file tests a temporary folder
 * and a recorder that collects messages and hands out queued answers. Names are mostly passed with
 * backslashes or the wrong case, while results are compared with the spelling on disk. Failures
 * are checked from three sides: the return value, the messages recorded, and what is left in the
 * folder. The media lookup has its own fixture with a small course tree and a changed current
 * folder, and runs over a table of names. Several tests rely on Linux or POSIX facilities such as
 * pipes, /proc and /dev/full.
 */
#include "storage/FileHelpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

using corvanta::testing::ScopedCurrentFolder;
using corvanta::testing::TemporaryFolder;

namespace {

class FileHelpers : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so files and message counts start afresh and
    // no test depends on another.
    TemporaryFolder folder;
    platform::ScopedMessageRecorder messages;
};

TEST_F(FileHelpers, QueriesFindFilesIgnoringCase)
{
    folder.Write("Data/Table.dat", "12345");
    folder.Write("Data/b.txt");
    folder.MakeFolder("Data/Sub");
    // The folder on disk is "Data", so each query through this path has to match a folder as well
    // as a file regardless of case.
    const std::string data = folder.Path() + "\\DATA";

    EXPECT_TRUE(FileExists(data + "\\TABLE.DAT"));
    EXPECT_TRUE(FileExists(data + "\\*.*"));
    EXPECT_TRUE(FileExists(data + "\\."));
    EXPECT_TRUE(FileExists(folder.Path() + "\\data\\sub\\*.*")) << "an empty folder has its dots";
    EXPECT_FALSE(FileExists(data + "\\*.pg"));
    EXPECT_FALSE(FileExists(""));

    EXPECT_EQ(GetFileSizeByName(data + "\\table.DAT"), 5);
    EXPECT_EQ(GetFileSizeByName(data + "\\none"), -1);
    std::time_t created = 0;
    EXPECT_TRUE(GetFileCreationTime(data + "\\*.dat", &created));
    EXPECT_GT(created, 0);
    EXPECT_FALSE(GetFileCreationTime(data + "\\none", &created));

    auto found = FindFiles(data + "\\*");
    ASSERT_TRUE(found);
    const std::string disk = folder.Path() + "/Data/";
    // The name order compares bytes: capitals sort before small letters, which puts "Table.dat"
    // ahead of "b.txt". The two dot entries come first for the same reason.
    EXPECT_EQ(*found, (std::vector<std::string>{disk + ".", disk + "..", disk + "Sub", disk + "Table.dat",
                                                disk + "b.txt"}));
    EXPECT_FALSE(FindFiles(data + "\\*.none"));

    // The entry already in the list has to survive, since the function appends. "Sub" and the dot
    // entries are missing from the result because they are folders.
    std::vector<std::string> files{"kept"};
    ListDirectoryFiles(data + "\\*.*", &files);
    EXPECT_EQ(files, (std::vector<std::string>{"kept", disk + "Table.dat", disk + "b.txt"}));
}

TEST_F(FileHelpers, SameFileThroughDifferentNames)
{
    std::string path = folder.Write("Media/clip.avi");
    // The link has a different name and folder from its target, so comparing path text could not
    // give TRUE here.
    std::filesystem::create_symlink(path, folder / "link.avi");
    folder.Write("other.avi");
    EXPECT_TRUE(IsSameFile(path, folder.Path() + "\\MEDIA\\Clip.AVI"));
    EXPECT_TRUE(IsSameFile(folder / "link.avi", path));
    EXPECT_FALSE(IsSameFile(folder / "other.avi", path));
    // A missing name is the same file as nothing, even when the other name exists.
    EXPECT_FALSE(IsSameFile(folder / "none.avi", path));
}

TEST_F(FileHelpers, ReadsWholeFiles)
{
    // The buffer starts with three bytes so that reading the empty file proves the old contents
    // are dropped, not merely that nothing was added.
    std::vector<BYTE> buffer{1, 2, 3};
    EXPECT_TRUE(ReadFileToBuffer(folder.Write("empty.dat"), buffer));
    EXPECT_TRUE(buffer.empty());
    // The length is passed explicitly because a plain literal would end at the zero byte; the read
    // must carry that byte through as data.
    EXPECT_TRUE(ReadFileToBuffer(folder.Write("x.dat", std::string("a\0b", 3)), buffer));
    EXPECT_EQ(buffer, (std::vector<BYTE>{'a', 0, 'b'}));
    EXPECT_FALSE(ReadFileToBuffer(folder / "missing.dat", buffer));
    EXPECT_EQ(messages.Count(), 0u) << "a missing file is no message";
    // On Linux a folder can be opened for reading but not read, so this reaches the reported
    // failure, unlike the missing file above. The count rises from 0 to 1.
    EXPECT_FALSE(ReadFileToBuffer(folder.MakeFolder("dir"), buffer));
    EXPECT_EQ(messages.Count(), 1u);
}

TEST_F(FileHelpers, WholeFileReadsTakeNoPipeOrDevice)
{
    // A pipe nobody writes to would hold an open for reading; a device has no end to read to.
    const std::string pipe = folder / "pipe.txt";
    // No process ever opens the writing end, so a helper that opened the pipe in the blocking way
    // would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& name : {std::string("/dev/null"), pipe}) {
        SCOPED_TRACE(name);
        std::vector<BYTE> buffer;
        EXPECT_FALSE(ReadFileToBuffer(name, buffer));
        std::vector<std::string> lines;
        EXPECT_FALSE(ReadTextFileLines(name, &lines));
        std::string text;
        EXPECT_FALSE(ReadTextFile(name, text));
    }
    // A link to a regular file is read as the file.
    const std::string target = folder.Write("target.txt", "line");
    const std::string link = folder / "link.txt";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextFileLines(link, &lines));
    EXPECT_EQ(lines, std::vector<std::string>{"line"});
}

TEST_F(FileHelpers, SeeksAnOpenDescriptor)
{
    std::FILE* file = std::fopen(folder.Write("seek.bin", "0123456789").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const int fd = ::fileno(file);
    // The positions build on one another in the ten-byte file: 4 from the start, then 4 + 2 = 6,
    // then 10 - 1 = 9. A target before the start and an invalid descriptor both give -1.
    EXPECT_EQ(SeekFileDescriptor(fd, 4, 0), 4);
    EXPECT_EQ(SeekFileDescriptor(fd, 2, 1), 6);
    EXPECT_EQ(SeekFileDescriptor(fd, -1, 2), 9);
    EXPECT_EQ(SeekFileDescriptor(fd, -20, 0), -1);
    EXPECT_EQ(SeekFileDescriptor(-1, 0, 0), -1);
    // The descriptor belongs to the stream, so closing the stream closes both; a separate close
    // would release it twice.
    std::fclose(file);
}

TEST_F(FileHelpers, SafeRewriteLeavesOnlyTheNewFile)
{
    const std::string target = folder.Write("Data/TABLE.DAT", "old contents");
    // Files that only share the names an earlier scheme wrote beside the target are not ours.
    folder.Write("Data/TABLE.~k2", "someone's own");
    // The target is named in small letters but exists in capitals. The rewrite must land on the
    // existing file and keep its spelling; a second "table.dat" would show in the list of names
    // below.
    ASSERT_TRUE(WriteBufferToFile(folder.Path() + "\\data\\table.dat", "new", 3));
    EXPECT_EQ(TemporaryFolder::Read(target), "new");
    EXPECT_EQ(folder.Names("Data"), (std::vector<std::string>{"TABLE.DAT", "TABLE.~k2"}));
    EXPECT_EQ(TemporaryFolder::Read(folder / "Data/TABLE.~k2"), "someone's own");

    // Zero length is a valid rewrite, and a target that does not exist yet is created.
    ASSERT_TRUE(WriteBufferToFile(folder / "Data/NEW.BIN", "", 0));
    EXPECT_TRUE(std::filesystem::exists(folder / "Data/NEW.BIN"));
    EXPECT_EQ(messages.Count(), 0u);
}

// Every name the file system allows is rewritten, and only it: the longest names, and names
// that an earlier scheme took for its own temporary files.
TEST_F(FileHelpers, SafeRewriteOfAnyNameTouchesNothingBeside)
{
    // 251 characters plus a four-character ending make 255, the usual limit for one name on Linux
    // file systems. Adding anything to such a name to form a temporary one would make it too long.
    const std::string longest(251, 't');
    const std::string names[] = {"TABLE.~k1", "TABLE.~k2", std::string(255, 't'), longest + "t.c", longest + ".dat"};
    const std::string others[] = {"TABLE.~k1", "TABLE.~k2", longest + ".~k1", longest + ".~k2"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Each name gets its own folder, so files left by one pass cannot change the list of names
        // in the next.
        TemporaryFolder data;
        for (const std::string& other : others)
            data.Write(other, "someone's own");
        // Written after the neighbours on purpose: when the target is itself one of them, as
        // "TABLE.~k1" is, it then holds the old contents, and the loop below leaves it out.
        const std::string target = data.Write(name, "old contents");
        const std::vector<std::string> before = data.Names();
        ASSERT_TRUE(WriteBufferToFile(target, "new", 3));
        EXPECT_EQ(TemporaryFolder::Read(target), "new");
        EXPECT_EQ(data.Names(), before);
        for (const std::string& other : others)
            if (other != name) {
                EXPECT_EQ(TemporaryFolder::Read(data / other), "someone's own") << other;
            }
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(FileHelpers, SafeRewriteThatCannotStartIsReported)
{
    EXPECT_FALSE(WriteBufferToFile(folder / "Data/missing/TABLE.DAT", "new", 3));
    ASSERT_EQ(messages.Count(), 1u);
    // The message names the temporary file, whose own name the test does not know, so only the
    // text before and after it is compared.
    const std::string prefix = "Cannot create " + folder.Path() + "/Data/missing/";
    const std::string suffix = " in WriteBufferToFile.";
    const std::string& text = messages.Last().text;
    EXPECT_EQ(text.substr(0, prefix.size()), prefix) << text;
    // Taking the smaller size keeps the subtraction from wrapping below zero: a text shorter than
    // the suffix is compared from position 0 and fails normally instead of making substr throw.
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), suffix.size())), suffix) << text;
    // A rewrite does not create missing folders, not even the first one of the path.
    EXPECT_FALSE(std::filesystem::exists(folder / "Data"));
}

// A read-only file is kept as the system's own save would keep it, and the message names it.
TEST_F(FileHelpers, SafeRewriteOfAReadOnlyFileIsRefusedAndSaysSo)
{
    const std::string target = folder.Write("Data/TABLE.DAT", "old contents");
    // On POSIX systems a rename needs write permission on the folder, not on the file it replaces.
    // The rename alone would therefore succeed, and the refusal has to come from looking at the
    // old file.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    const std::vector<std::string> before = folder.Names("Data");
    EXPECT_FALSE(WriteBufferToFile(folder / "Data/TABLE.DAT", "new", 3));
    EXPECT_EQ(TemporaryFolder::Read(target), "old contents");
    EXPECT_EQ(folder.Names("Data"), before);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "Cannot create " + target + " in WriteBufferToFile.");
}

TEST_F(FileHelpers, SafeRewriteThatCannotTakeTheNameKeepsTheOldAndLeavesNothing)
{
    // A folder in the file's place: the new contents cannot take its name.
    const std::string target = folder.Write("Data/TABLE.DAT/blocker", "old contents");
    const std::vector<std::string> before = folder.Names("Data");
    EXPECT_FALSE(WriteBufferToFile(folder / "Data/TABLE.DAT", "new", 3));
    EXPECT_EQ(TemporaryFolder::Read(target), "old contents");
    EXPECT_EQ(folder.Names("Data"), before);
    ASSERT_EQ(messages.Count(), 1u);
    // The 14 characters are the length of "Cannot rename " with its closing space. The temporary
    // name follows, so the rest is searched for from " to " onwards.
    EXPECT_EQ(messages.Last().text.substr(0, 14), "Cannot rename ");
    EXPECT_NE(messages.Last().text.find(" to " + folder.Path() + "/Data/TABLE.DAT in WriteBufferToFile."),
              std::string::npos);
}

// A message quotes a name of the disk by its letters, in UTF-8 on the disk or in Latin-1 alike.
TEST_F(FileHelpers, MessagesShowTheLettersOfTheNamesTheyQuote)
{
    // Both spellings are the same word: C3 BC is the u with two dots in UTF-8, FC is that letter
    // in Latin-1. The message is expected to hold the single byte FC either way.
    for (const std::string& letters : {std::string("f\xC3\xBCr"), std::string("f\xFCr")}) {
        SCOPED_TRACE(letters);
        // The recorder lives through both passes; without clearing it the second pass would count
        // four texts instead of two.
        messages.Clear();
        const std::string folderName = "Kurse " + letters;
        std::vector<BYTE> buffer;
        EXPECT_FALSE(ReadFileToBuffer(folder.MakeFolder(folderName), buffer));
        folder.Write(folderName + "/TABLE.DAT/blocker", "old contents");
        EXPECT_FALSE(WriteBufferToFile(folder / (folderName + "/TABLE.DAT"), "new", 3));
        const std::string shown = folder.Path() + "/Kurse f\xFCr";
        const std::vector<std::string> texts = messages.Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], "Cannot read all data from file: " + shown + ".");
        EXPECT_NE(texts[1].find(" to " + shown + "/TABLE.DAT in WriteBufferToFile."), std::string::npos) << texts[1];
    }
}

TEST_F(FileHelpers, ReadsLinesOfAnyLength)
{
    const std::string longLine(3000, 'x');
    // Mixes both line ends, a line of 3000 characters, an empty line and a last line without an
    // end. The empty line must come back as an empty string, not vanish.
    folder.Write("lines.txt", "one\r\ntwo\n" + longLine + "\n\nlast without end");
    std::vector<std::string> lines{"kept"};
    ASSERT_TRUE(ReadTextFileLines(folder.Path() + "\\LINES.TXT", &lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "one", "two", longLine, "", "last without end"}));
    EXPECT_FALSE(ReadTextFileLines("", &lines));
    EXPECT_FALSE(ReadTextFileLines(folder / "none.txt", &lines));

    // The text starts non-empty to show that reading appends. The result also ends without a
    // newline, because none is added to an unfinished last line.
    std::string text = ">";
    ASSERT_TRUE(ReadTextFile(folder / "lines.txt", text));
    EXPECT_EQ(text, ">one\ntwo\n" + longLine + "\n\nlast without end");
}

TEST_F(FileHelpers, CopiesFileIntoOpenOutput)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // 1300 bytes is not a whole number of 512- or 1024-byte blocks, so a copy in such blocks must
    // also pass on a short last one.
    const std::string content(1300, 'z');
    EXPECT_TRUE(CopyFileIntoFile(out, folder.Write("in.bin", content)));
    EXPECT_EQ(std::ftell(out), 1300);
    EXPECT_FALSE(CopyFileIntoFile(out, folder / "none.bin"));
    EXPECT_FALSE(CopyFileIntoFile(nullptr, folder / "in.bin"));
    std::fclose(out);
}

// A read that fails part way (an input/output error, as every read at the start of this
// regular file gives) is no end of the file, and a copy whose output takes none of the bytes
// is no copy: each says it failed instead of handing on what it got.
TEST_F(FileHelpers, ReadOrWriteErrorIsNoEndOfTheFile)
{
    const std::string failing = "/proc/self/mem";
    std::vector<std::string> lines;
    EXPECT_FALSE(ReadTextFileLines(failing, &lines));
    std::string text;
    EXPECT_FALSE(ReadTextFile(failing, text));
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(CopyFileIntoFile(out, failing));
    std::fclose(out);
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // The five bytes fit into the stream's buffer, where a write appears to succeed; the device
    // refuses them only when the buffer is flushed. The copy may not report success on the
    // strength of the buffered write.
    EXPECT_FALSE(CopyFileIntoFile(full, folder.Write("in.bin", "bytes")));
    std::fclose(full);
}

TEST_F(FileHelpers, CreatesEveryMissingFolder)
{
    folder.MakeFolder("A");
    // "A" exists and is asked for as "a", so B and C must be created inside it and not in a new
    // folder "a".
    ASSERT_TRUE(CreateDirectoryPath(folder.Path() + "\\a\\B\\C", FALSE));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "A/B/C"));
    EXPECT_TRUE(CreateDirectoryPath(folder.Path() + "\\A\\B\\C", TRUE)) << "exists: no question";
    EXPECT_EQ(messages.Count(), 0u);

    // The answer is queued before the call because the question is asked and answered inside it.
    // After a refusal even the first missing folder, X, must not exist.
    messages.QueueAnswer(IDNO);
    EXPECT_FALSE(CreateDirectoryPath(folder / "X/Y", TRUE));
    EXPECT_EQ(messages.Last().id, 148010u);
    EXPECT_EQ(messages.Last().text, "Confirm make directory:" + folder.Path() + "/X/Y");
    EXPECT_FALSE(std::filesystem::exists(folder / "X"));
    messages.QueueAnswer(IDYES);
    EXPECT_TRUE(CreateDirectoryPath(folder / "X/Y", TRUE));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "X/Y"));

    folder.Write("file");
    // A plain file in the middle of the path cannot hold a folder, so the whole request fails.
    EXPECT_FALSE(CreateDirectoryPath(folder / "file/sub", FALSE));
    EXPECT_TRUE(MakeSingleDirectory(folder / "single"));
    // The second call finds the folder already there and still succeeds. A file of that name, or a
    // missing parent, does not count.
    EXPECT_TRUE(MakeSingleDirectory(folder / "single"));
    EXPECT_FALSE(MakeSingleDirectory(folder / "file"));
    EXPECT_FALSE(MakeSingleDirectory(folder / "none/sub"));
}

// A course in root/course, with its media; root/etc/passwd stands for anything outside the
// places a course may reach. The current folder is an empty root/work.
class CourseMedia : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("course/Course.aqc");
        folder.Write("course/media/intro.wav");
        folder.Write("course/media/clip.avi");
        folder.Write("course/top.gif");
        folder.Write("etc/passwd", "secret");
        // Declared after the temporary folder, this member is destroyed before it, so the current
        // folder is released while the tree still exists.
        here = std::make_unique<ScopedCurrentFolder>(folder.MakeFolder("work"));
    }
    std::string Root(const std::string& text) const
    {
        // An empty text is allowed: reading position 0 of an empty string gives a zero character,
        // so it is returned unchanged. The table's last expected value needs this.
        return text[0] == '@' ? folder.Path() + text.substr(1) : text;
    }
    TemporaryFolder folder;
    std::unique_ptr<ScopedCurrentFolder> here;
};

struct MediaCase {
    const char* name;      // "@" stands for the test's root folder
    const char* expected;
    friend std::ostream& operator<<(std::ostream& out, const MediaCase& c) { return out << c.name; }
};

// Adds the table parameter to the shared course tree, while plain tests can go on using
// CourseMedia without one.
class CourseMediaLookup : public CourseMedia, public ::testing::WithParamInterface<MediaCase> {};

TEST_P(CourseMediaLookup, FindsMediaOnlyInAllowedFolders)
{
    std::string found = GetCourseMediaPath(folder / "course/Course.aqc", Root(GetParam().name));
    EXPECT_EQ(found, Root(GetParam().expected));
    // Checks by content as well as by name: however the result is spelled, opening it from the
    // current folder must not reach the file outside.
    EXPECT_NE(TemporaryFolder::Read(found), "secret");
}

// "D:\old\clip.avi" is foreign, so its file name alone is found in the course's media folder.
// "..\course\top.gif" climbs out of root/work but ends in the course folder, so it is kept. The
// "etc" names shrink to "passwd", and the pattern to a bare "*" that is not expanded. "..\" has no
// file name, which leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, CourseMediaLookup,
    ::testing::Values(MediaCase{"MEDIA\\Intro.WAV", "@/course/media/intro.wav"},
                      MediaCase{"D:\\old\\clip.avi", "@/course/media/clip.avi"},
                      MediaCase{"TOP.GIF", "@/course/top.gif"},
                      MediaCase{"@/course/media/clip.avi", "@/course/media/clip.avi"},
                      MediaCase{"..\\course\\top.gif", "../course/top.gif"},
                      MediaCase{"missing.wav", "missing.wav"},
                      MediaCase{"..\\..\\etc\\passwd", "passwd"},
                      MediaCase{"..\\etc\\passwd", "passwd"},
                      MediaCase{"@/etc/passwd", "passwd"},
                      MediaCase{"C:\\etc\\passwd", "passwd"},
                      MediaCase{"..\\etc\\*", "*"},
                      MediaCase{"..\\", ""}));

TEST_F(CourseMedia, NameAsWrittenComesFirst)
{
    // The same file name now exists below the current folder and in the course's media folder. The
    // first wins, and the result stays relative but takes the disk's spelling.
    folder.Write("work/MEDIA/intro.wav");
    EXPECT_EQ(GetCourseMediaPath(folder / "course/Course.aqc", "media\\INTRO.wav"), "MEDIA/intro.wav");
}

TEST(FileHelpersNames, VideoNamesByLastThreeLetters)
{
    // "MPG" alone shows that no dot is needed; "vi" and the empty name below are shorter than
    // three characters and must simply give FALSE.
    for (const char* name : {"a.avi", "B.MOV", "c.mpg", "d.flc", "e.FLI", "MPG"})
        EXPECT_TRUE(IsVideoFileName(name)) << name;
    for (const char* name : {"a.wav", "b.mp4", "vi", ""})
        EXPECT_FALSE(IsVideoFileName(name)) << name;
}

} // namespace
