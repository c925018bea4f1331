/*
 * Runs the writer on small ELF files built in memory and stored in a temporary folder, then reads
 * the result back through CAFileReader and AFileDirectory, so both sides are checked against the
 * same bytes. MakeElf supplies an executable with an empty three-slot directory, and the fixture
 * writes a fresh one before each test. The writer is reset before the readers open the executable.
 * Failures are provoked with a source that runs short, an executable cut behind the writer's back
 * and a limit on file size.
 */
#include "storage/ExeHeader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "platform/ByteOrder.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

using corvanta::testing::TemporaryFolder;

namespace {

// Stores the low byte first, so 0x0102 becomes 02 01. The string must already reach past the
// position, because nothing here makes it grow.
void Put16(std::string& s, size_t at, uint16_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put64(std::string& s, size_t at, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A small 64-bit ELF file: a header, the section names, a directory section with room for three
// entries, and the section headers last, so appended data follows them.
std::string MakeElf(const std::string& sectionName = ".afile3", const std::string& state = "EMPTY")
{
    // The explicit lengths keep the embedded zeros. The names table then has .shstrtab at offset 1
    // and the directory's name at offset 11, the two values put into the section headers below.
    const std::string names = std::string("\0.shstrtab\0", 11) + sectionName + std::string("\0", 1);
    const size_t namesAt = 64;
    // With the default name the names take 19 bytes, so the directory starts at 83, the headers at
    // 887, and the file is 1079 bytes long.
    const size_t dirAt = namesAt + names.size();
    const size_t dirSize = 12 + 264 * 3;
    const size_t headersAt = dirAt + dirSize;
    // Zero filling supplies the unused first section header and a directory count of 0.
    std::string elf(headersAt + 3 * 64, '\0');
    // After the magic come the class byte for 64-bit, the little-endian mark and the ELF version.
    std::memcpy(elf.data(), "\x7F" "ELF\x02\x01\x01", 7);
    // The header fields that ReadSectionHeaders uses: table position, header size, number of
    // headers, and the index of the section holding the names.
    Put64(elf, 40, headersAt);
    Put16(elf, 58, 64);
    Put16(elf, 60, 3);
    Put16(elf, 62, 1);
    elf.replace(namesAt, names.size(), names);
    elf.replace(dirAt, state.size(), state);
    // Header 1 describes the names, and header 2, 128 bytes into the table, describes the
    // directory.
    Put32(elf, headersAt + 64, 1);
    Put64(elf, headersAt + 64 + 24, namesAt);
    Put64(elf, headersAt + 64 + 32, names.size());
    Put32(elf, headersAt + 128, 11);
    Put64(elf, headersAt + 128 + 24, dirAt);
    Put64(elf, headersAt + 128 + 32, dirSize);
    return elf;
}

// A source that claims more bytes than it gives.
class ShortFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    // AddAFileData works out its size from this length, so its last read comes up ten bytes short.
    uint64_t GetLength() const override { return CMemFile::GetLength() + 10; }
};

class ExeHeaderTest : public ::testing::Test {
protected:
    void SetUp() override { m_exe = m_folder.Write("program", MakeElf()); }

    UINT Add(CExeHeader& writer, const std::string& name, const std::string& bytes)
    {
        return writer.AddAFile(m_folder.Write(name, bytes));
    }
    // Reads through the separate reader class, not the writer's own list. The marker keeps a
    // failed read apart from an empty file.
    std::string Appended(const std::string& name)
    {
        CAFileReader reader(m_exe);
        std::vector<uint8_t> bytes;
        return reader.ReadAll(name, bytes) ? std::string(bytes.begin(), bytes.end()) : "<missing>";
    }

    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    std::string m_exe;
};

} // namespace

TEST_F(ExeHeaderTest, LoadTellsWhatIsWrongWithTheFile)
{
    std::string noSections = MakeElf();
    Put16(noSections, 60, 0);
    // The cases get one step further each time: 40 bytes are fewer than the header needs, 100 are
    // enough but lack the magic, then the section table, the section name and the state word are
    // wrong. The last one is marked FILLED with a count of 0 and loads without files.
    const struct {
        std::string bytes;
        UINT expected;
    } cases[] = {
        {std::string(40, 'x'), CExeHeader::kTooShort},
        {std::string(100, 'x'), CExeHeader::kNoMagic},
        {noSections, CExeHeader::kNoSections},
        {MakeElf(".other"), CExeHeader::kNoSection},
        {MakeElf(".afile3", "FULL"), CExeHeader::kNoSection},
        {MakeElf(".afile3", "FILLED"), CExeHeader::kOk},
    };
    for (const auto& c : cases) {
        CExeHeader writer;
        EXPECT_EQ(writer.Load(m_folder.Write("case", c.bytes)), c.expected) << c.bytes.size();
        EXPECT_EQ(writer.GetState(), c.expected == 0 ? CExeHeader::kNoFiles : CExeHeader::kNothingLoaded);
    }
    CExeHeader writer;
    EXPECT_EQ(writer.Load(m_folder / "missing"), CExeHeader::kCannotOpen);
    EXPECT_EQ(writer.AddAFile(m_exe), CExeHeader::kNoDirectory);
    // Exactly one text is recorded, so the failed loads above showed no message; only adding
    // without a loaded executable does.
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"CExeHeader::AddAFile() m_ADirHeader is NULL."});
}

TEST_F(ExeHeaderTest, AddingTwoFilesPutsThemAtTheOldEnd)
{
    const uint64_t end = MakeElf().size();
    CExeHeader writer;
    ASSERT_EQ(writer.Load(m_exe), 0u);
    // Before anything is added the data start is already the end of the file, and it stays there
    // after both additions.
    EXPECT_EQ(writer.GetDataStart(), end);
    EXPECT_EQ(writer.GetSectionCount(), 3u);
    ASSERT_NE(writer.FindSection(".afile3"), nullptr);
    ASSERT_EQ(Add(writer, "first.txt", "12345"), 0u);
    ASSERT_EQ(Add(writer, "sub/second.aqc", "abc"), 0u);
    EXPECT_EQ(writer.GetState(), CExeHeader::kFilesPresent);
    ASSERT_EQ(writer.GetCount(), 2u);
    // The folder part of the path is not recorded.
    EXPECT_STREQ(writer.GetEntries()[1].name, "second.aqc");
    EXPECT_EQ(writer.GetEntries()[0].offset, end);
    // The first file is 5 bytes long and the second follows without padding.
    EXPECT_EQ(writer.GetEntries()[1].offset, end + 5);
    EXPECT_EQ(writer.GetDataStart(), end);
    // Closes the executable and gives up the lock before the readers open it.
    writer.Reset();

    // What the program reads back.
    AFileDirectory directory;
    ASSERT_TRUE(directory.Load(m_exe));
    EXPECT_TRUE(directory.IsFilled());
    EXPECT_EQ(directory.GetCount(), 2u);
    EXPECT_EQ(Appended("first.txt"), "12345");
    EXPECT_EQ(Appended("second.aqc"), "abc");
}

TEST_F(ExeHeaderTest, AppendsAreRefusedWithoutChangingTheExecutable)
{
    CExeHeader writer;
    ASSERT_EQ(writer.Load(m_exe), 0u);
    ASSERT_EQ(Add(writer, "a", "1"), 0u);
    const std::string before = TemporaryFolder::Read(m_exe);
    EXPECT_EQ(Add(writer, "a", "2"), CExeHeader::kNameRefused);
    CMemFile bytes(std::vector<uint8_t>{'2'});
    // One byte more than the longest name allowed.
    EXPECT_EQ(writer.AddAFileData(std::string(256, 'n'), bytes), CExeHeader::kNameRefused);
    EXPECT_EQ(writer.AddAFileData("", bytes), CExeHeader::kNameRefused);
    // The size is taken as 70010, so the first block of 65536 is copied and the second read asks
    // for 4474 bytes but gets 4464. The failure thus comes after data was written, and the
    // comparison below shows that it was cut off again.
    ShortFile failing(std::vector<uint8_t>(70000, 'x'));
    EXPECT_EQ(writer.AddAFileData("failing", failing), CExeHeader::kCopyFailed);
    EXPECT_EQ(TemporaryFolder::Read(m_exe), before);
    EXPECT_EQ(writer.GetCount(), 1u);
    // The refused calls used up no slot: two more files fit, and only the fourth meets a full
    // directory.
    ASSERT_EQ(Add(writer, "b", "2"), 0u);
    ASSERT_EQ(Add(writer, "c", "3"), 0u);
    EXPECT_EQ(Add(writer, "d", "4"), CExeHeader::kNoRoom);

    // A second writer waits for nobody: the executable is locked while the first has it.
    CExeHeader second;
    EXPECT_EQ(second.Load(m_exe), CExeHeader::kCannotOpen);
    writer.Reset();
    EXPECT_EQ(second.Load(m_exe), 0u);
}

TEST_F(ExeHeaderTest, RemovingAFileClosesTheGap)
{
    const uint64_t end = MakeElf().size();
    // Longer than one 65536-byte block, so the gap is tried both smaller and larger than the copy
    // buffer. In both passes the data moved is the 5 bytes of the third file.
    const std::string big(70000, 'B');
    for (const std::string& first : {std::string(100, 'A'), big}) {
        SCOPED_TRACE(first.size());
        // Each pass starts from a new executable; the previous writer is gone by then and its lock
        // with it.
        m_exe = m_folder.Write("program", MakeElf());
        CExeHeader writer;
        ASSERT_EQ(writer.Load(m_exe), 0u);
        ASSERT_EQ(Add(writer, "one", "first file"), 0u);
        ASSERT_EQ(Add(writer, "two", first), 0u);
        ASSERT_EQ(Add(writer, "three", "third"), 0u);
        // Removing a name that is not there succeeds and changes nothing.
        EXPECT_EQ(writer.RemoveAFile("none"), 0u);
        ASSERT_EQ(writer.RemoveAFile("two"), 0u);
        ASSERT_EQ(writer.GetCount(), 2u);
        EXPECT_STREQ(writer.GetEntries()[1].name, "three");
        // The third file now follows directly after the 10 bytes of the first.
        EXPECT_EQ(writer.GetEntries()[1].offset, end + 10);
        EXPECT_EQ(writer.GetEntries()[1].size, 5u);
        ASSERT_EQ(writer.RemoveAFile("one"), 0u);
        // Taking out the first file brings the remaining one down to the original end, leaving 5
        // bytes after the program.
        EXPECT_EQ(writer.GetEntries()[0].offset, end);
        EXPECT_EQ(TemporaryFolder::Read(m_exe).size(), end + 5);
        writer.Reset();
        EXPECT_EQ(Appended("three"), "third");
        EXPECT_EQ(Appended("one"), "<missing>");
    }
    // Goes on with the executable of the last pass, so the remaining entry is read back from disk.
    // Removing it must restore the original length.
    CExeHeader writer;
    ASSERT_EQ(writer.Load(m_exe), 0u);
    ASSERT_EQ(writer.RemoveAFile("three"), 0u);
    EXPECT_EQ(writer.GetState(), CExeHeader::kNoFiles);
    EXPECT_EQ(TemporaryFolder::Read(m_exe).size(), end);
}

TEST_F(ExeHeaderTest, ExtractingCopiesTheFileOut)
{
    CExeHeader writer;
    ASSERT_EQ(writer.Load(m_exe), 0u);
    // With nothing appended the answer is kCannotOpen; an unknown name among existing files,
    // tested below, gives kCopyFailed.
    EXPECT_EQ(writer.ExtractAFileTo("x", m_folder / "out"), CExeHeader::kCannotOpen);
    // 70000 bytes take two blocks, so the loop's offsets are tested as well.
    ASSERT_EQ(Add(writer, "course.aqc", std::string(70000, 'c')), 0u);
    ASSERT_EQ(writer.ExtractAFileTo("course.aqc", m_folder / "out"), 0u);
    EXPECT_EQ(TemporaryFolder::Read(m_folder / "out"), std::string(70000, 'c'));
    EXPECT_EQ(writer.ExtractAFileTo("other.aqc", m_folder / "none"), CExeHeader::kCopyFailed);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "none"));

    platform::ScopedFileDialogRecorder dialogs;
    // The queued path stands in for the user's choice, and the recorded request shows that the
    // file's own name was proposed.
    dialogs.QueueAnswer(m_folder / "chosen");
    ASSERT_EQ(writer.ExtractAFile("course.aqc"), 0u);
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].save);
    EXPECT_EQ(dialogs.Requests()[0].initialPath, "course.aqc");
    EXPECT_EQ(dialogs.Requests()[0].filter, "All Files (*.*)|*.*||");
    EXPECT_EQ(TemporaryFolder::Read(m_folder / "chosen").size(), 70000u);
}

// The executable open for writing is the one file a copy may never go to, under whatever name:
// the writer's hold on it is only advisory. The program and what it carries stay whole.
TEST_F(ExeHeaderTest, ExtractingOntoTheExecutableItselfIsRefused)
{
    CExeHeader writer;
    ASSERT_EQ(writer.Load(m_exe), 0u);
    ASSERT_EQ(Add(writer, "course.aqc", std::string(70000, 'c')), 0u);
    std::filesystem::create_hard_link(m_exe, m_folder / "hard link");
    std::filesystem::create_symlink(m_exe, m_folder / "symbolic link");
    const std::string before = TemporaryFolder::Read(m_exe);
    // The folder listing, compared after each attempt, would reveal a temporary file left behind.
    const std::vector<std::string> names = m_folder.Names();
    // The same file under its own path, a hard link and a symbolic link; comparing path texts
    // would catch only the first.
    for (const std::string& destination : {m_exe, m_folder / "hard link", m_folder / "symbolic link"}) {
        SCOPED_TRACE(destination);
        EXPECT_EQ(writer.ExtractAFileTo("course.aqc", destination), CExeHeader::kCopyFailed);
        EXPECT_EQ(TemporaryFolder::Read(m_exe), before);
        EXPECT_EQ(m_folder.Names(), names);
    }
    writer.Reset();
    EXPECT_EQ(Appended("course.aqc"), std::string(70000, 'c'));
    CAFileReader reader(m_exe);
    ASSERT_TRUE(reader.Open("course.aqc"));
    // The reader's copying has to refuse the executable in the same way.
    EXPECT_FALSE(reader.CopyOut(m_exe));
    EXPECT_FALSE(reader.CopyOut(m_folder / "hard link"));
    EXPECT_EQ(TemporaryFolder::Read(m_exe), before);
    EXPECT_EQ(m_folder.Names(), names);
}

// A copy that fails part way (the executable was cut short behind the writer's back) leaves a
// file already at the destination as it was, and nothing beside it.
TEST_F(ExeHeaderTest, FailedExtractionLeavesTheDestinationAsItWas)
{
    CExeHeader writer;
    ASSERT_EQ(writer.Load(m_exe), 0u);
    // 200000 bytes are three full blocks and 3392 bytes. After 1000 bytes are cut away the last
    // read gets only 2392, so the copy fails with three blocks already written.
    ASSERT_EQ(Add(writer, "course.aqc", std::string(200000, 'c')), 0u);
    const std::string destination = m_folder.Write("course copy.aqc", "an earlier copy");
    const std::vector<std::string> names = m_folder.Names();
    std::filesystem::resize_file(m_exe, std::filesystem::file_size(m_exe) - 1000);
    EXPECT_EQ(writer.ExtractAFileTo("course.aqc", destination), CExeHeader::kCopyFailed);
    EXPECT_EQ(TemporaryFolder::Read(destination), "an earlier copy");
    EXPECT_EQ(m_folder.Names(), names);
    writer.Reset();
    CAFileReader reader(m_exe);
    // Opening still succeeds because the directory is intact; the missing bytes show only while
    // copying.
    ASSERT_TRUE(reader.Open("course.aqc"));
    EXPECT_FALSE(reader.CopyOut(destination));
    EXPECT_EQ(TemporaryFolder::Read(destination), "an earlier copy");
    EXPECT_EQ(m_folder.Names(), names);
}

// A removal whose directory cannot be written back says so (here the disk takes no byte past
// the start of the directory).
TEST_F(ExeHeaderTest, RemovalThatCannotWriteTheDirectoryFails)
{
    CExeHeader writer;
    ASSERT_EQ(writer.Load(m_exe), 0u);
    ASSERT_EQ(Add(writer, "one", "first"), 0u);
    // The file removed is the last one, so no data has to move and the directory write is the step
    // that meets the limit.
    ASSERT_EQ(Add(writer, "two", "second"), 0u);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // writer can report.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = previous;
    // The directory starts at byte 83, so a limit of 40 stops it from being written.
    full.rlim_cur = 40;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    // The result is kept and checked only after the limit and the signal handler are back, so they
    // do not affect the test's own output.
    const UINT removed = writer.RemoveAFile("two");
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(removed, CExeHeader::kCopyFailed);
}
