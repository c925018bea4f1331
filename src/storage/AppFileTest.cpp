/*
 * Runs CAppFile against real files, with disk, container and resource sources behind the same
 * calls. Fixture tests start from a new temporary folder holding an empty-handed course container,
 * c.aqc, and put their disk files beside it. Where a test needs another mode than the default, it
 * sets m_nMode before OpenInContainer, since the open picks its source by that field and may
 * change it. Results are mostly checked by reading the bytes back through separate helpers once
 * the file is closed. The failure cases rely on Linux: /proc/self/fd, /dev/full and named pipes.
 */
#include "storage/AppFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/ByteOrder.h"
#include "platform/MessageSink.h"
#include "storage/ChunkFile.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtSubFile.h"

using corvanta::testing::AddInternalFile;
using corvanta::testing::BytesOf;
using corvanta::testing::MakeContainer;
using corvanta::testing::ReadInternalFile;
using corvanta::testing::ReadWholeFile;
using corvanta::testing::WriteWholeFile;
using platform::ResourceKey;

namespace {

class AppFileTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a container that was
    // not made.
    void SetUp() override { ASSERT_TRUE(MakeContainer(m_container, m_folder / "c.aqc")); }

    // The path returned serves as a disk name and, in several tests, also as the internal name,
    // which lets both sources compete for one name.
    std::string Disk(const std::string& name, const std::string& content)
    {
        const std::string path = m_folder / name;
        WriteWholeFile(path, BytesOf(content));
        return path;
    }

    // Reads on from the current position, so only a file still at its start gives its whole
    // content. Cutting the text to the count Read returned makes a short read show as missing
    // bytes, not as trailing zeros.
    static std::string ReadAll(CAppFile& file)
    {
        std::string text(size_t(file.GetLength()), '\0');
        text.resize(file.Read(text.data(), UINT(text.size())));
        return text;
    }

    // Declared before the container because members are destroyed in reverse order: the container
    // goes first, then the folder its file lives in.
    corvanta::testing::TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    CPmtFile m_container;
};

// The descriptor this process holds open on the file, -1 when none.
int DescriptorOf(const std::string& path)
{
    // With an error code the listing does not throw when it cannot be opened; the loop then has no
    // entries and the result is -1.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        // The comparison is of text alone, so the path must be spelled as the kernel reports it:
        // absolute, with symbolic links resolved. An entry whose link cannot be read gives an
        // empty path and does not match.
        if (std::filesystem::read_symlink(entry.path(), unreadable) == path)
            return std::stoi(entry.path().filename().string());
    }
    return -1;
}

// From now on every read and write of the open file fails, as on a disk gone bad.
void FailWritesOf(const std::string& path)
{
    const int fd = DescriptorOf(path);
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on and its own
    // checks must catch it.
    ASSERT_GE(fd, 0);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // dup2 puts /dev/full under the same descriptor number, so the owner goes on using its number
    // unaware. Writes then fail for lack of space, and reads fail because the device was opened
    // for writing only.
    ASSERT_EQ(::dup2(full, fd), fd);
    ::close(full);
}

// The open file's descriptor is closed under its owner, whose own close then fails.
void CloseBehindTheFilesBack(const std::string& path)
{
    // Once closed, the number is free for the next open in the process. The caller must let the
    // owner close straight away, or that close could succeed on some other file.
    const int fd = DescriptorOf(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
}

// Writes one RIFF chunk: four id bytes, the data size in little-endian order, then the data. For
// {9, 8, 7} the size field says 3 and the chunk takes 12 bytes, the last one padding.
void AppendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& data)
{
    out.insert(out.end(), id, id + 4);
    uint8_t size[4];
    platform::WriteLittleEndian32(size, uint32_t(data.size()));
    out.insert(out.end(), size, size + 4);
    out.insert(out.end(), data.begin(), data.end());
    // RIFF chunks start at even offsets; the padding byte is not counted in the size field.
    if (data.size() & 1)
        out.push_back(0);
}

// Wraps finished chunks in a RIFF or LIST chunk. The form type is the first part of the data, so
// the size counts it: the 12-byte INFO body below gives a size of 16 and 24 bytes in all.
std::vector<uint8_t> Form(const char* riffOrList, const char* type, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> data(type, type + 4);
    data.insert(data.end(), body.begin(), body.end());
    std::vector<uint8_t> out;
    AppendChunk(out, riffOrList, data);
    return out;
}

} // namespace

TEST_F(AppFileTest, InternalOrDiskModeFallsBackToTheDiskFile)
{
    const std::string path = Disk("only-on-disk.txt", "disk bytes");
    CAppFile file;
    ASSERT_TRUE(file.OpenInContainer(&m_container, path, CFile::modeRead));
    // The open leaves the mode of the source it found, so a reopen of this object would no longer
    // look in the container first.
    EXPECT_EQ(file.m_nMode, CAppFile::modeDisk);
    EXPECT_FALSE(file.IsInternal());
    EXPECT_EQ(ReadAll(file), "disk bytes");

    // The disk file is still there under the same name, which shows that the container wins when
    // both hold it.
    ASSERT_TRUE(AddInternalFile(m_container, path, BytesOf("inside")));
    CAppFile inside;
    ASSERT_TRUE(inside.OpenInContainer(&m_container, path, CFile::modeRead));
    EXPECT_TRUE(inside.IsInternal());
    EXPECT_EQ(ReadAll(inside), "inside");
}

TEST_F(AppFileTest, CopyInModeBringsTheDiskFileIntoTheContainer)
{
    const std::string path = Disk("picture.gif", "GIF89a...");
    CAppFile file;
    file.m_nMode = CAppFile::modeCopyIn;
    ASSERT_TRUE(file.OpenInContainer(&m_container, path, CFile::modeRead));
    // After the copy the object is an ordinary internal file, placed at its start, so the read
    // below gives the whole content.
    EXPECT_EQ(file.m_nMode, CAppFile::modeInternal);
    EXPECT_TRUE(file.IsInternal());
    EXPECT_EQ(ReadAll(file), "GIF89a...");
    file.Close();
    EXPECT_EQ(ReadInternalFile(m_container, path), BytesOf("GIF89a..."));

    // Missing everywhere: no empty internal file is left to stand in for it.
    CAppFile missing;
    missing.m_nMode = CAppFile::modeCopyIn;
    EXPECT_FALSE(missing.OpenInContainer(&m_container, m_folder / "none.gif", CFile::modeRead));
    EXPECT_FALSE(CAppFile::ExistsInContainer(&m_container, m_folder / "none.gif"));
}

TEST_F(AppFileTest, InternalModeCreatesEmptiesAndWritesAtThePosition)
{
    ASSERT_TRUE(AddInternalFile(m_container, "LIST.TXT", BytesOf("old content")));
    CAppFile file;
    file.m_nMode = CAppFile::modeInternal;
    // modeCreate on an existing name empties it; the length of 0 below shows that nothing of the
    // old content stays.
    ASSERT_TRUE(file.OpenInContainer(&m_container, "LIST.TXT", CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.Write("abcdef", 6), 6u);
    // Writing two bytes at position 2 replaces "cd" and leaves the tail: "abcdef" becomes
    // "abXYef", with the position at 4 and the length unchanged.
    file.Seek(2, CFile::begin);
    EXPECT_EQ(file.Write("XY", 2), 2u);
    EXPECT_EQ(file.GetPosition(), 4u);
    file.Close();
    EXPECT_EQ(ReadInternalFile(m_container, "LIST.TXT"), BytesOf("abXYef"));

    CAppFile absent;
    absent.m_nMode = CAppFile::modeInternal;
    EXPECT_FALSE(absent.OpenInContainer(&m_container, "NOPE", CFile::modeRead));
    EXPECT_FALSE(absent.OpenInContainer(&m_container, "", CFile::modeRead));
}

TEST_F(AppFileTest, ResourcesReadAndSeekInsideTheirBytes)
{
    static const std::vector<uint8_t> bytes(60, 'r');
    platform::ResourceTable module;
    module.Add(ResourceKey::Text("WAVE"), ResourceKey::Number(7), bytes.data(), bytes.size());
    CAppFile file(ResourceKey::Number(7), ResourceKey::Text("WAVE"), CFile::modeRead, &module);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.m_strDescription, "[Resource type: 'WAVE', resource ID: 7]");
    EXPECT_EQ(file.GetLength(), 60u);
    // From 50 in 60 bytes a request for 100 yields the 10 that remain; a short count is no error.
    // Position 61 is beyond the end and is refused.
    EXPECT_EQ(file.Seek(50, CFile::begin), 50);
    char out[100];
    EXPECT_EQ(file.Read(out, 100), 10u);
    EXPECT_EQ(file.Seek(61, CFile::begin), -1);
    EXPECT_EQ(file.LastError(), 25);
    // A resource has no write time, which reads as -1.
    EXPECT_EQ(file.GetLastWriteTime(), -1);

    CFileException error;
    CAppFile writable;
    EXPECT_FALSE(writable.OpenResource(ResourceKey::Number(7), ResourceKey::Text("WAVE"),
                                       CFile::modeWrite, &error));
    // Asking to write is refused for a resource, and the reason reaches the caller through the
    // exception object.
    EXPECT_EQ(error.m_lOsError, 29);
    CAppFile missing(ResourceKey::Number(8), ResourceKey::Text("WAVE"), CFile::modeRead, &module);
    EXPECT_FALSE(missing.IsOpen());
}

TEST_F(AppFileTest, UnsetInternalTimeReadsAsTheFixedDateAndDiskFilesKeepTheirOwn)
{
    CPmtSubFile sub(&m_container);
    ASSERT_TRUE(sub.Create("T"));
    sub.SetTime(-1);
    sub.Write("x", 1);
    // Unset once more after the write, so the entry is closed with -1 whatever the write did to
    // the time.
    sub.SetTime(-1);
    sub.Close();
    CAppFile internal;
    internal.m_nMode = CAppFile::modeInternal;
    ASSERT_TRUE(internal.OpenInContainer(&m_container, "T", CFile::modeRead));
    // The stored -1 is not passed on: callers of the internal file get this fixed value instead.
    EXPECT_EQ(internal.GetLastWriteTime(), 0x3869A360);

    const std::string path = Disk("dated.txt", "x");
    CAppFile disk;
    ASSERT_TRUE(disk.Open(path.c_str(), CFile::modeRead));
    disk.SetLastWriteTime(1000000000);
    EXPECT_EQ(disk.GetLastWriteTime(), 1000000000);
}

// The bytes are "a\r\nb". The first call stops at the line feed and drops both end characters; the
// second meets the end of the file before a line feed, so it returns FALSE and clears the line,
// and "b" is lost to the caller.
TEST_F(AppFileTest, ReadLineDropsLineEndsAndAnUnfinishedLastLine)
{
    const std::string path = Disk("lines.txt", std::string("a\r\nb", 4));
    CAppFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    std::string line;
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "a");
    EXPECT_FALSE(file.ReadLine(line));
    EXPECT_EQ(line, "");
}

// The carriage return is added without looking at what precedes the line feed, so text that
// already has "\r\n" ends up with "\r\r\n". Callers should pass bare line feeds.
TEST_F(AppFileTest, WriteTextPutsACarriageReturnBeforeEveryLineFeed)
{
    struct Case {
        std::string text;
        std::string written;
    };
    for (const Case& c : {Case{"x\ny", "x\r\ny"}, Case{"x\r\ny", "x\r\r\ny"}, Case{"", ""}}) {
        const std::string path = m_folder / "out.txt";
        CAppFile file;
        // All cases share one path; modeCreate empties it each time, without which the last, empty
        // case would still find the previous bytes.
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        file.WriteText(c.text);
        file.Close();
        EXPECT_EQ(ReadWholeFile(path), BytesOf(c.written));
    }
}

// The file is laid out as the RIFF header at 0, "fmt " at 12, the LIST at 36 and "data" at 60. The
// search has to step over the LIST by its size to reach the chunk behind it.
TEST_F(AppFileTest, RiffSearchFindsDataBehindAList)
{
    std::vector<uint8_t> body;
    AppendChunk(body, "fmt ", std::vector<uint8_t>(16, 1));
    const auto list = Form("LIST", "INFO", {'I', 'N', 'A', 'M', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    body.insert(body.end(), list.begin(), list.end());
    AppendChunk(body, "data", {9, 8, 7});
    const auto wave = Form("RIFF", "WAVE", body);
    const std::string path = m_folder / "sound.wav";
    WriteWholeFile(path, wave);

    CAppFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    MMCKINFO riff;
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(file.FindRiffChunk(&riff, nullptr, MMIO_FINDRIFF), 0u);
    // The offset lies past the form type: 4 bytes of id, 4 of size and 4 of "WAVE".
    EXPECT_EQ(riff.dwDataOffset, 12u);
    MMCKINFO data;
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // Passing the RIFF chunk as parent makes this a search among its children. The size found is
    // 3, without the padding byte, and the file is left at the first sample.
    ASSERT_EQ(file.FindRiffChunk(&data, &riff, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(data.cksize, 3u);
    uint8_t sample = 0;
    file.Read(&sample, 1);
    EXPECT_EQ(sample, 9);
    MMCKINFO none;
    none.ckid = mmioFOURCC('n', 'o', 'n', 'e');
    EXPECT_EQ(file.FindRiffChunk(&none, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
}

TEST_F(AppFileTest, AviAndMpegFrameSizesComeFromTheirHeaders)
{
    std::vector<uint8_t> avih(56, 0);
    // Width and height are the 32-bit fields at bytes 32 and 36 of the avih data. With the RIFF,
    // LIST and avih headers in front, that data starts at byte 32 of the file, so the width sits
    // at 64.
    platform::WriteLittleEndian32(&avih[32], 320);
    platform::WriteLittleEndian32(&avih[36], 240);
    std::vector<uint8_t> header;
    AppendChunk(header, "avih", avih);
    const auto avi = Form("RIFF", "AVI ", Form("LIST", "hdrl", header));
    WriteWholeFile(m_folder / "clip.avi", avi);
    CAppFile file;
    ASSERT_TRUE(file.Open((m_folder / "clip.avi").c_str(), CFile::modeRead));
    RECT rect;
    ASSERT_TRUE(file.GetAviFrameSize(rect));
    EXPECT_EQ(rect, (RECT{0, 0, 320, 240}));

    std::vector<uint8_t> mpeg(1024, 0);
    mpeg[2] = 1;
    mpeg[3] = 0xBA;
    // A sequence header code, 00 00 01 B3, followed by two 12-bit numbers: 16 00 F0 splits into
    // 0x160 and 0x0F0, or 352 by 240. It sits at byte 100, so the search must go beyond the pack
    // start at the front.
    const uint8_t sequence[] = {0, 0, 1, 0xB3, 0x16, 0x00, 0xF0};
    std::memcpy(&mpeg[100], sequence, sizeof sequence);
    WriteWholeFile(m_folder / "clip.mpg", mpeg);
    CAppFile video;
    ASSERT_TRUE(video.Open((m_folder / "clip.mpg").c_str(), CFile::modeRead));
    ASSERT_TRUE(video.GetMpegFrameSize(rect));
    EXPECT_EQ(rect, (RECT{0, 0, 352, 240}));
}

TEST_F(AppFileTest, ImportCopyAndExistence)
{
    const std::string path = Disk("media.bin", std::string(20000, 'm'));
    CAppFile importer;
    ASSERT_TRUE(importer.ImportFile(&m_container, path, "MEDIA.BIN"));
    EXPECT_TRUE(importer.IsInternal());
    // The import wrote 20000 bytes but hands the file over at its start, ready to be read.
    EXPECT_EQ(importer.GetPosition(), 0u);
    importer.Close();
    EXPECT_TRUE(CAppFile::ExistsInContainer(&m_container, "MEDIA.BIN"));
    EXPECT_FALSE(CAppFile::ExistsInContainer(nullptr, "MEDIA.BIN"));

    // A missing disk file is fine when the container already holds the name.
    CAppFile again;
    EXPECT_TRUE(again.ImportFile(&m_container, m_folder / "gone.bin", "MEDIA.BIN"));
    // With neither a disk file nor an internal one the import fails, and the user message lands in
    // the recorder.
    EXPECT_FALSE(again.ImportFile(&m_container, m_folder / "gone.bin", "OTHER.BIN"));
    EXPECT_EQ(m_messages.Last().id, 156002u);
    EXPECT_EQ(m_messages.Last().text, "Media file not found.");

    const std::string out = m_folder / "copy.bin";
    EXPECT_TRUE(CAppFile::CopyAppFile(&m_container, "MEDIA.BIN", CAppFile::modeInternal, out,
                                      CAppFile::modeDisk));
    EXPECT_EQ(ReadWholeFile(out), BytesOf(std::string(20000, 'm')));
    EXPECT_FALSE(CAppFile::CopyAppFile(&m_container, "NONE", CAppFile::modeInternal, out,
                                       CAppFile::modeDisk));
    EXPECT_EQ(m_messages.Last().id, 199007u);
}

// An import that says it is done has the course's directory hold the file whole, even while
// the importer keeps it open: nothing left to record can fail after the success was reported.
TEST_F(AppFileTest, ImportIsRecordedWholeWhenItSaysSo)
{
    const std::string path = Disk("media.bin", std::string(20000, 'm'));
    CAppFile importer;
    ASSERT_TRUE(importer.ImportFile(&m_container, path, "MEDIA.BIN"));
    // A second object opens the name while the importer is still open, so the size comes from the
    // entry and not from the importer's own state.
    CPmtSubFile entry(&m_container);
    ASSERT_TRUE(entry.Open("MEDIA.BIN"));
    EXPECT_EQ(entry.GetSize(), 20000u);
    entry.Close();
    EXPECT_TRUE(importer.CloseChecked());
}

// The disk under the course fails once the bytes were written: the closing write of the
// file's entry fails, and so does the close that reports it. A file only read has nothing to
// record and closes well; a disk file whose close the system refuses is reported too.
TEST_F(AppFileTest, CloseReportsWhatWasWrittenButNotKept)
{
    ASSERT_TRUE(AddInternalFile(m_container, "READ.TXT", BytesOf("read")));
    CAppFile written;
    written.m_nMode = CAppFile::modeInternal;
    ASSERT_TRUE(written.OpenInContainer(&m_container, "NEW.TXT", CFile::modeCreate | CFile::modeReadWrite));
    ASSERT_EQ(written.Write("new text", 8), 8u);
    CAppFile read;
    read.m_nMode = CAppFile::modeInternal;
    ASSERT_TRUE(read.OpenInContainer(&m_container, "READ.TXT", CFile::modeRead));
    // Both files must be open by now, because opening reads through this descriptor too. The write
    // has also succeeded, which leaves the entry as the only thing that can still fail.
    FailWritesOf(m_folder / "c.aqc");
    EXPECT_FALSE(written.CloseChecked());
    // A failed close still closes; there is nothing to retry on this object.
    EXPECT_FALSE(written.IsOpen());
    EXPECT_TRUE(read.CloseChecked());

    CAppFile disk;
    ASSERT_TRUE(disk.Open((m_folder / "out.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
    ASSERT_EQ(disk.Write("bytes", 5), 5u);
    CloseBehindTheFilesBack(m_folder / "out.txt");
    EXPECT_FALSE(disk.CloseChecked());
    EXPECT_NE(disk.LastError(), 0);
}

// A disk file whose read fails part way (an input/output error, as every read at the start of
// this regular file gives) is not imported as if it had ended there.
TEST_F(AppFileTest, ImportOfAFileThatCannotBeReadFails)
{
    CAppFile importer;
    EXPECT_FALSE(importer.ImportFile(&m_container, "/proc/self/mem", "MEM.BIN"));
}

// A course file cut short inside the file copied: the copy fails instead of passing the cut
// file for the whole.
TEST_F(AppFileTest, CopyOfAFileCutShortFails)
{
    const std::string path = m_folder / "cut.aqc";
    corvanta::testing::MakeCutContainer(path);
    CPmtFile cut;
    ASSERT_TRUE(cut.Open(path, TRUE) && cut.LoadTables());
    const std::string out = m_folder / "copy.bin";
    // The undamaged file is copied first, which shows that the container can be read and ties the
    // next failure to the cut file alone.
    EXPECT_TRUE(CAppFile::CopyAppFile(&cut, "WHOLE.BIN", CAppFile::modeInternal, out, CAppFile::modeDisk));
    EXPECT_FALSE(CAppFile::CopyAppFile(&cut, "CUT.BIN", CAppFile::modeInternal, out, CAppFile::modeDisk));
    cut.Close();
}

TEST_F(AppFileTest, DiskNamesOfPipesAndDevicesAreNotOpenedForReading)
{
    // A course may name any file; one it lacks is looked for on disk, and there a pipe or a
    // terminal would hold the program waiting for data. (The pipe has a writer and bytes in it,
    // so that a reader that took it could not hang the test on the bytes already there.)
    const std::string pipe = m_folder / "pipe.PG";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Linux opens a pipe for both reading and writing at once, with no other end present; a
    // non-blocking open for writing alone would fail without a reader.
    const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "CHK", 3), 3);
    for (const std::string& name : {std::string("/dev/zero"), pipe}) {
        // These are the modes that can go to the disk. Copy-in must also leave no internal file
        // behind, hence the existence check.
        for (int mode : {CAppFile::modeDisk, CAppFile::modeInternalOrDisk, CAppFile::modeCopyIn}) {
            SCOPED_TRACE(name + " in mode " + std::to_string(mode));
            CAppFile file;
            file.m_nMode = mode;
            EXPECT_FALSE(file.OpenInContainer(&m_container, name, CFile::modeRead));
            EXPECT_FALSE(file.IsOpen());
            EXPECT_FALSE(CAppFile::ExistsInContainer(&m_container, name));
        }
        // Chunk loading takes the same kind of name, so it must refuse these too and leave its
        // array empty.
        CDataChunkArray chunks;
        EXPECT_FALSE(chunks.LoadFile(name, &m_container, CAppFile::modeInternalOrDisk));
        EXPECT_EQ(chunks.GetCount(), 0);
    }
    ::close(writer);

    // A regular file is read as before, and writing still creates files.
    const std::string path = Disk("plain.txt", "plain");
    CAppFile plain;
    ASSERT_TRUE(plain.OpenInContainer(&m_container, path, CFile::modeReadWrite));
    EXPECT_EQ(ReadAll(plain), "plain");
    CAppFile created;
    created.m_nMode = CAppFile::modeDisk;
    EXPECT_TRUE(created.OpenInContainer(&m_container, m_folder / "new.txt", CFile::modeCreate | CFile::modeWrite));
}

TEST_F(AppFileTest, InternalStatusReportsTheEntry)
{
    ASSERT_TRUE(AddInternalFile(m_container, "S", BytesOf("12345")));
    CAppFile file;
    file.m_nMode = CAppFile::modeInternal;
    ASSERT_TRUE(file.OpenInContainer(&m_container, "S", CFile::modeRead));
    CFileStatus status;
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(status.m_attribute, 0x20);
    // The full name of an internal file is its name in the container, with no folder, and no
    // creation time is given, so that reads as -1.
    EXPECT_EQ(status.m_szFullName, "S");
    EXPECT_EQ(status.m_ctime, -1);
}

// Needs no container, so it stands outside the fixture. No module is passed, which makes the open
// search the program's own resource table.
TEST(AppFileResources, ResourcesEmbeddedAtBuildTimeOpenFromTheProgramsOwnTable)
{
    CAppFile file(ResourceKey::Number(101), ResourceKey::Text("TEXT"), CFile::modeRead);
    ASSERT_TRUE(file.IsOpen());
    std::string text(size_t(file.GetLength()), '\0');
    EXPECT_EQ(file.Read(text.data(), UINT(text.size())), text.size());
    EXPECT_EQ(text, "Resource bytes compiled into the test program.\n");
    CFileStatus status;
    ASSERT_TRUE(file.GetStatus(status));
    // A resource has no path, so its description stands in as the full name.
    EXPECT_EQ(status.m_szFullName, "[Resource type: 'TEXT', resource ID: 101]");
}
