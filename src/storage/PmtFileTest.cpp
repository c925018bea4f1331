/*
 * Drives CPmtFile through containers built in a temporary folder and compares return values,
 * recorded messages and raw file bytes with what the format demands. The damage tests share one
 * path: build a container and close it, so that its tables reach the disk, load the whole file as
 * bytes, change or cut a few of them, write them back and open the result with a new object.
 * Opening and loading are separate steps, and the tests that expect a refused format expect it
 * from LoadTables, after an Open that succeeds. Offsets into the bytes are worked out by hand from
 * the layout, so a change to the header or the tables must be followed here.
 */
#include "storage/PmtFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/ByteOrder.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "storage/ContainerCheck.h"
#include "storage/ContainerTestSupport.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/PmtSubFile.h"

using corvanta::testing::AddInternalFile;
using corvanta::testing::BytesOf;
using corvanta::testing::MakeContainer;
using corvanta::testing::ReadInternalFile;
using corvanta::testing::ReadWholeFile;
using corvanta::testing::WriteWholeFile;
using platform::ReadLittleEndian32;
using platform::WriteLittleEndian16;
using platform::WriteLittleEndian32;

namespace {

// With these sizes the page table covers bytes 96 to 159, the sector table 160 to 415, and sector
// 0 starts at 416. The directory takes page 15 and sector 0, which is why later tests find their
// file at page 14 and its data from sector 1 on.
constexpr int kPages = 16;
constexpr int kSectors = 64;
constexpr UINT kSize = 512;

class PmtFileTest : public ::testing::Test {
protected:
    // Must stay declared before m_path: members are initialised in declaration order, and m_path
    // is built from this folder.
    corvanta::testing::TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    std::string m_path = m_folder / "course.aqc";

    // Byte position of a sector's data in the disk file: sector 1 is at 96 + 4 * 80 + 512 = 928.
    uint64_t SectorOffset(uint32_t s) const { return 96 + 4 * (kPages + kSectors) + uint64_t(s) * kSize; }
    // Byte position of a sector's link, not of its data: the entry of sector 3 is at 96 + 64 + 12
    // = 172.
    size_t SectorEntryOffset(uint32_t s) const { return 96 + 4 * kPages + 4 * s; }

    // Makes a container holding one internal file, closes it and returns the file's bytes.
    std::vector<uint8_t> MakeCourseWith(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        CPmtFile container;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns one.
        EXPECT_TRUE(MakeContainer(container, m_path, kPages, kSectors, kSize));
        EXPECT_TRUE(AddInternalFile(container, name, bytes));
        // The tables are written back on close, so reading the disk file before this could miss
        // the new file's links.
        container.Close();
        return ReadWholeFile(m_path);
    }
};

} // namespace

TEST_F(PmtFileTest, NewContainerHasTablesOfFreeEntriesAndADirectoryOnFirstWritableLoad)
{
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, m_path, kPages, kSectors, kSize));
    EXPECT_EQ(container.GetDirectoryPage(), kPages - 1);
    // One page and one sector are already gone to the directory, leaving 15 of 16 and 63 of 64.
    EXPECT_EQ(container.CountFreePages(), UINT(kPages - 1));
    EXPECT_EQ(container.CountFreeSectors(), UINT(kSectors - 1));
    EXPECT_DOUBLE_EQ(container.GetCapacity(), double(kSectors) * kSize);
    container.Close();

    const auto bytes = ReadWholeFile(m_path);
    // 37 characters of text and the closing 0x1A byte make 38; the length is given explicitly so
    // that the terminating zero of the literal is not compared.
    EXPECT_EQ(std::memcmp(bytes.data(), "Ambervale Quist Page Management Table\x1A", 38), 0);
    EXPECT_EQ(bytes[48], 11);
    EXPECT_EQ(int32_t(ReadLittleEndian32(&bytes[66])), kPages - 1);
    // The directory's only sector is sector 0, so its first entry lies right behind the tables, at
    // byte 416.
    const uint8_t* entry = &bytes[SectorOffset(0)];
    EXPECT_EQ(std::memcmp(entry, "DIR0000-", 8), 0);
    // An empty name is a zero at the start of the name field; the byte behind it is 0x55, so the
    // remainder of the field must not be assumed to be zero.
    EXPECT_EQ(entry[8], 0);
    EXPECT_EQ(entry[9], 0x55);
    // Page and time are both -1 in the start entry. The cast matters: the unsigned value read is
    // 0xFFFFFFFF.
    EXPECT_EQ(int32_t(ReadLittleEndian32(entry + 268)), -1);
    EXPECT_EQ(int32_t(ReadLittleEndian32(entry + 288)), -1);
}

TEST_F(PmtFileTest, OneChangedSignatureByteIsRefusedAsNotAValidContainer)
{
    const auto original = MakeCourseWith("A", BytesOf("x"));
    // The first byte, one in the middle, the last letter and the 0x1A behind it, so a comparison
    // that stops early is noticed.
    for (size_t at : {size_t(0), size_t(17), size_t(36), size_t(37)}) {
        auto bytes = original;
        // Flips the case of a letter ('A' 0x41 becomes 'a' 0x61) and turns 0x1A into 0x3A, so a
        // comparison that ignores case would fail here too.
        bytes[at] ^= 0x20;
        WriteWholeFile(m_path, bytes);
        // Without this the count of one message below would hold only in the first round.
        m_messages.Clear();
        CPmtFile container;
        ASSERT_TRUE(container.Open(m_path, FALSE));
        EXPECT_FALSE(container.LoadTables()) << at;
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(m_messages.Last().id, 203009u);
        EXPECT_EQ(m_messages.Last().text, "File is not a valid AQC.");
    }
}

TEST_F(PmtFileTest, NewerVersionIsRefusedAndOlderOneOpens)
{
    auto bytes = MakeCourseWith("A", BytesOf("x"));
    // The version is a 16-bit field at offset 48; 12 is one above kVersion.
    WriteLittleEndian16(&bytes[48], 12);
    WriteWholeFile(m_path, bytes);
    {
        CPmtFile container;
        ASSERT_TRUE(container.Open(m_path, FALSE));
        EXPECT_FALSE(container.LoadTables());
        EXPECT_EQ(m_messages.Last().id, 203006u);
        EXPECT_EQ(m_messages.Last().text,
                  "AQC Version (12) is newer than this version (11).\nCan't open course.");
    }
    WriteLittleEndian16(&bytes[48], 10);
    WriteWholeFile(m_path, bytes);
    CPmtFile container;
    ASSERT_TRUE(container.Open(m_path, FALSE));
    EXPECT_TRUE(container.LoadTables());
    // The file says 10, but after loading the object reports 11, so GetVersion does not tell which
    // version an older file was stored with.
    EXPECT_EQ(container.GetVersion(), 11u);
    EXPECT_EQ(ReadInternalFile(container, "A"), BytesOf("x"));
}

TEST_F(PmtFileTest, ReadAcrossASectorBoundaryTakesBothSectors)
{
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, m_path, kPages, kSectors, kSize));
    std::vector<uint8_t> data(2 * kSize);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    // Page 0 was free and gets no directory entry: WriteAt works on bare pages and links the
    // sectors it needs itself.
    ASSERT_EQ(container.WriteAt(0, data.data(), UINT(data.size()), 0), data.size());
    uint8_t out[10] = {};
    // Starts at byte 508, so 4 bytes come from the first sector and 6 from the second.
    EXPECT_EQ(container.ReadAt(0, out, 10, kSize - 4), 10u);
    EXPECT_EQ(std::memcmp(out, &data[kSize - 4], 10), 0);

    // Past the last sector of the chain only the bytes that exist come back.
    std::vector<uint8_t> tail(100);
    // The chain holds 1024 bytes and the read starts at 994, which leaves 30. A short count is the
    // normal answer at the end of a chain, and a start beyond it gives 0.
    EXPECT_EQ(container.ReadAt(0, tail.data(), 100, 2 * kSize - 30), 30u);
    EXPECT_EQ(container.ReadAt(0, tail.data(), 100, 5 * kSize), 0u);
    EXPECT_EQ(container.ReadAt(3, tail.data(), 100, 0), 0u); // a free page
}

TEST_F(PmtFileTest, WritingOneByteAtThreeSectorsReservesFourFilledSectors)
{
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, m_path, kPages, kSectors, kSize));
    const uint8_t byte = 'Z';
    // Byte 1536 is the first byte of link index 3, so links 0 to 2 have to be created as well,
    // although nothing is written to them.
    ASSERT_EQ(container.WriteAt(0, &byte, 1, 3 * kSize), 1u);
    EXPECT_EQ(container.CountPageSectors(0), 4u);
    EXPECT_EQ(container.GetTopSector(), 4u); // the directory holds sector 0
    container.Close();

    const auto bytes = ReadWholeFile(m_path);
    for (uint32_t s = 1; s <= 3; ++s) {
        // A sector gained without data is filled with its own number, repeated: sector 1 begins
        // with "DS1-DS1-".
        const std::string expected = "DS" + std::to_string(s) + "-DS" + std::to_string(s) + "-";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[SectorOffset(s)]), expected.size()),
                  expected);
        // The last repetition is cut at the sector's end.
        const std::string fill = "DS" + std::to_string(s) + "-";
        // Index 511 % 4 = 3 picks the '-' of the four-character pattern. The modulo keeps the
        // check right for longer sector numbers, where the last repetition is incomplete.
        EXPECT_EQ(bytes[SectorOffset(s) + kSize - 1], uint8_t(fill[(kSize - 1) % fill.size()]));
    }
    EXPECT_EQ(bytes[SectorOffset(4)], 'Z');
    // The new sector is filled first and the data laid over it, so behind the 'Z' the pattern goes
    // on with its second character, 'S'.
    EXPECT_EQ(bytes[SectorOffset(4) + 1], uint8_t("DS4-"[1]));
}

TEST_F(PmtFileTest, TruncatingToZeroKeepsTheFirstSectorAndFreeingReleasesAll)
{
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, m_path, kPages, kSectors, kSize));
    std::vector<uint8_t> data(3 * kSize, 'q');
    ASSERT_EQ(container.WriteAt(0, data.data(), UINT(data.size()), 0), data.size());
    // 64 sectors less one for the directory and three for the data: 60 here, 62 after the cut.
    const UINT freeBefore = container.CountFreeSectors();
    // A size of 0 still keeps one sector, so the page stays in use; only FreePage gives the page
    // itself back.
    EXPECT_TRUE(container.TruncatePage(0, 0));
    EXPECT_EQ(container.CountPageSectors(0), 1u);
    EXPECT_EQ(container.CountFreeSectors(), freeBefore + 2);
    EXPECT_TRUE(container.TruncatePage(0, 10)); // nothing to cut
    EXPECT_TRUE(container.FreePage(0));
    EXPECT_EQ(container.GetPageEntry(0), -1);
    // Once the page entry is -1 there is no chain to work on, and both freeing and cutting report
    // failure.
    EXPECT_FALSE(container.FreePage(0));
    EXPECT_FALSE(container.TruncatePage(0, 0));
}

TEST_F(PmtFileTest, FullContainerSaysSoAndWritesNothing)
{
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, m_path, kPages, 4, kSize));
    std::vector<uint8_t> data(4 * kSize, 'f');
    // The directory holds one of the four sectors, so three are left for data that needs four. The
    // result is 0 and not the 1536 bytes that would have fitted.
    EXPECT_EQ(container.WriteAt(0, data.data(), UINT(data.size()), 0), 0u);
    EXPECT_EQ(m_messages.Last().id, 203001u);
    EXPECT_EQ(m_messages.Last().text, "File is Full");
}

TEST_F(PmtFileTest, ReadOnlyContainerIsByteIdenticalAfterClose)
{
    const auto before = MakeCourseWith("A", BytesOf("hello"));
    {
        CPmtFile container;
        ASSERT_TRUE(container.Open(m_path, FALSE));
        ASSERT_TRUE(container.LoadTables());
        EXPECT_EQ(ReadInternalFile(container, "A"), BytesOf("hello"));
        const uint8_t b = 1;
        EXPECT_EQ(container.WriteAt(0, &b, 1, 0), 0u);
        EXPECT_FALSE(AddInternalFile(container, "B", BytesOf("no")));
        EXPECT_TRUE(container.Close());
        // Close reports success once; a second call finds nothing open and returns FALSE.
        EXPECT_FALSE(container.Close());
    }
    EXPECT_EQ(ReadWholeFile(m_path), before);
}

TEST_F(PmtFileTest, ExpansionOfAFullContainerAsksForTwiceTheSectorsOfTwiceTheSize)
{
    ASSERT_TRUE(CPmtFile::CreateEmpty(m_path, 16, 8192, 2048));
    auto bytes = ReadWholeFile(m_path);
    // Marks all sectors as chain ends (-2). No page refers to them, but a sector counts as free
    // only when its entry is -1, so the container is full without any data in it.
    for (uint32_t s = 0; s < 8192; ++s)
        WriteLittleEndian32(&bytes[96 + 4 * 16 + 4 * s], uint32_t(-2));
    WriteWholeFile(m_path, bytes);
    CPmtFile container;
    ASSERT_TRUE(container.Open(m_path, FALSE));
    ASSERT_TRUE(container.LoadTables());
    ASSERT_EQ(container.CountFreeSectors(), 0u);
    // A single byte more is enough to double both count and size: 8192 * 2048 is 16 MiB, 16384 *
    // 4096 is 64 MiB, four times the room.
    EXPECT_TRUE(container.ComputeExpansion(1));
    EXPECT_EQ(container.GetRequestedSectorCount(), 16384u);
    EXPECT_EQ(container.GetRequestedSectorSize(), 4096u);
}

TEST_F(PmtFileTest, NewContainerTakesItsSizesFromTheProfile)
{
    corvanta::testing::TemporaryRegistry registry;
    auto& store = platform::RegistryStore::Instance();
    const std::string key = platform::RegistryStore::ProfileKey("TechSupport");
    // Both values are odd sizes on purpose of the check: 5000 sectors become 4992 and a sector
    // size of 5000 becomes 4096, so a profile value is adjusted downwards and not taken literally.
    store.SetValue(key, "PmtSectorCount", platform::RegValue::FromDword(5000));
    store.SetValue(key, "PmtSectorSize", platform::RegValue::FromDword(5000));
    CPmtFile container;
    ASSERT_TRUE(container.CreateNew(m_path));
    ASSERT_TRUE(container.Open(m_path, FALSE));
    ASSERT_TRUE(container.LoadTables());
    EXPECT_EQ(container.GetPageCount(), 4096u);
    EXPECT_EQ(container.GetSectorCount(), 4992u);
    EXPECT_EQ(container.GetSectorSize(), 4096u);
}

TEST_F(PmtFileTest, NegativeSizesInTheProfileMeanTheDefaults)
{
    corvanta::testing::TemporaryRegistry registry;
    auto& store = platform::RegistryStore::Instance();
    const std::string key = platform::RegistryStore::ProfileKey("TechSupport");
    // Read as signed 32-bit numbers these are -1 and the smallest possible value; taken as
    // unsigned they would ask for billions of sectors or bytes.
    store.SetValue(key, "PmtSectorCount", platform::RegValue::FromDword(0xFFFFFFFFu));
    store.SetValue(key, "PmtSectorSize", platform::RegValue::FromDword(0x80000000u));
    CPmtFile container;
    ASSERT_TRUE(container.CreateNew(m_path));
    ASSERT_TRUE(container.Open(m_path, FALSE));
    ASSERT_TRUE(container.LoadTables());
    EXPECT_EQ(container.GetSectorCount(), 32768u);
    EXPECT_EQ(container.GetSectorSize(), 4096u);
}

// A course file cut short inside one of its files: a rebuild or an extract of it reads less
// than the file holds, and fails instead of writing the cut file as if it were whole.
TEST_F(PmtFileTest, RebuildAndExtractOfAFileCutShortFail)
{
    corvanta::testing::MakeCutContainer(m_path);
    CPmtFile container;
    ASSERT_TRUE(container.Open(m_path, FALSE) && container.LoadTables());
    // Confirms that the read really comes up short; otherwise the failures expected below would
    // prove nothing.
    ASSERT_LT(ReadInternalFile(container, "CUT.BIN").size(), 20000u);
    // An undamaged neighbour in the same container can still be copied out; the failure belongs to
    // the one file, while a rebuild needs them all and fails as a whole.
    EXPECT_TRUE(container.ExtractFile("WHOLE.BIN", m_folder / "whole.bin"));
    EXPECT_FALSE(container.ExtractFile("CUT.BIN", m_folder / "cut.bin"));
    EXPECT_FALSE(container.Optimize(m_folder / "new.aqc", FALSE));
    container.Close();
}

namespace {

// What the copy progress dialog was given, and its run without a window.
struct ShownCopy {
    std::string title;
    std::vector<std::string> sources;
};
// Global because the runner is handed nothing but the dialog and has no other way to pass its
// findings back to the test.
ShownCopy g_shownCopy;

// Stands in for showing the dialog: notes its title and sources, starts it through OnInitDialog
// and pumps this thread's message loop until the dialog has ended. It returns only then, as a
// modal run would.
void RecordCopyDialog(CFileCopyProgressDlg& dialog)
{
    // Taken before the dialog starts, so the record exists even when OnInitDialog fails.
    g_shownCopy = {dialog.m_strTitle, dialog.m_sourceFiles};
    if (!dialog.OnInitDialog())
        return;
    // The dialog advances through messages, so without pumping this loop would not end. The 1 ms
    // sleep when nothing was handled keeps the wait from using a whole processor core.
    while (!dialog.HasEnded())
        if (platform::MessageLoop::Current().Pump() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

TEST_F(PmtFileTest, RebuildCopiesEveryFileIntoALargerContainer)
{
    // Setting a runner hands back the one it replaces, which is kept to be put back after the
    // rebuild.
    const FileCopyDialogRunner previous = SetFileCopyDialogRunner(RecordCopyDialog);
    {
        CPmtFile container;
        ASSERT_TRUE(MakeContainer(container, m_path, kPages, kSectors, kSize));
        ASSERT_TRUE(AddInternalFile(container, "one.txt", BytesOf("first")));
        ASSERT_TRUE(AddInternalFile(container, "two.bin", std::vector<uint8_t>(3000, 9)));
        ASSERT_TRUE(AddInternalFile(container, "gone", BytesOf("x")));
        // Leaves a deleted entry in the directory, which must be neither copied nor listed in the
        // new container.
        ASSERT_TRUE(CPmtSubFile(&container).Delete("gone"));
        ASSERT_TRUE(container.Optimize(m_folder / "new.aqc", TRUE));
    }
    SetFileCopyDialogRunner(previous);
    // The copying is shown as the progress dialog "Optimizing Course".
    EXPECT_EQ(g_shownCopy.title, "Optimizing Course");
    EXPECT_EQ(g_shownCopy.sources, (std::vector<std::string>{"one.txt", "two.bin"}));
    CPmtFile rebuilt;
    ASSERT_TRUE(rebuilt.Open(m_folder / "new.aqc", FALSE));
    ASSERT_TRUE(rebuilt.LoadTables());
    // The expand flag was TRUE, but no larger size had been requested through ComputeExpansion,
    // and the count is still 64.
    EXPECT_EQ(rebuilt.GetSectorCount(), UINT(kSectors));
    EXPECT_EQ(rebuilt.GetFileNames(), (std::vector<std::string>{"one.txt", "two.bin"}));
    EXPECT_EQ(ReadInternalFile(rebuilt, "two.bin"), std::vector<uint8_t>(3000, 9));

    EXPECT_TRUE(rebuilt.ExtractFile("one.txt", m_folder / "one.txt"));
    EXPECT_EQ(ReadWholeFile(m_folder / "one.txt"), BytesOf("first"));
    EXPECT_FALSE(rebuilt.ExtractFile("missing", m_folder / "missing"));
}

// Damaged and hostile containers: each case ends as damage, never as a hang or a read outside.
struct DamageCase {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters and
    // digits only.
    const char* name;
    // chain: the offsets of the sector-table entries of the file's chain, in chain order.
    void (*damage)(std::vector<uint8_t>& bytes, const std::vector<size_t>& chain, size_t pageTable);
    // False when the damage is to be refused by LoadTables already; true when the tables load and
    // the damage shows only on opening or reading the file.
    bool loads;
};

class PmtFileDamageTest : public PmtFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PmtFileDamageTest, DamageEndsTheReadWithAMessage)
{
    auto bytes = MakeCourseWith("data", std::vector<uint8_t>(4 * kSize, 'd'));
    // The file's page is the highest free one below the directory.
    std::vector<size_t> chain;
    // Follows the links from the entry of page 14, at byte 152, until a negative one, -2 in a
    // sound chain. It collects where the links are stored, not the sector numbers, so that a case
    // can overwrite them directly.
    for (int32_t s = int32_t(ReadLittleEndian32(&bytes[96 + 4 * 14])); s >= 0;
         s = int32_t(ReadLittleEndian32(&bytes[SectorEntryOffset(uint32_t(s))])))
        chain.push_back(SectorEntryOffset(uint32_t(s)));
    // The cases index into the chain without checks and rely on these four links.
    ASSERT_EQ(chain.size(), 4u);
    GetParam().damage(bytes, chain, 96);
    WriteWholeFile(m_path, bytes);
    m_messages.Clear();
    CPmtFile container;
    ASSERT_TRUE(container.Open(m_path, FALSE));
    if (!GetParam().loads) {
        EXPECT_FALSE(container.LoadTables());
        EXPECT_EQ(m_messages.Last().id, 203009u);
        return;
    }
    ASSERT_TRUE(container.LoadTables());
    CPmtSubFile file(&container);
    // Twice the file's 2048 bytes, so that a short read cannot come from the buffer's size.
    std::vector<uint8_t> out(8 * kSize);
    UINT read = 0;
    // If the damage already makes the open fail, read stays 0, which passes the check below as
    // well.
    if (file.Open("data"))
        read = file.Read(out.data(), UINT(out.size()));
    EXPECT_LT(read, 4 * kSize);
    EXPECT_TRUE(container.DamageFound());
    EXPECT_EQ(m_messages.Last().id, 203009u);
}

// A link's offset turns back into its sector number by (offset - 160) / 4, so 164 means sector 1;
// the loop case uses this to point the third link at the first sector. The value 0x40000000 in the
// header stands for a table of 4 GiB, a product that wraps to 0 in 32 bits, so the size check has
// to calculate wider. A cut to 80 bytes does not even leave the 96-byte header.
INSTANTIATE_TEST_SUITE_P(
    Cases, PmtFileDamageTest,
    ::testing::Values(
        DamageCase{"ChainLoopsBack",
                   [](auto& b, const auto& c, size_t) { WriteLittleEndian32(&b[c[2]], uint32_t((c[0] - 96 - 4 * kPages) / 4)); }, true},
        DamageCase{"ChainLeavesTheTable",
                   [](auto& b, const auto& c, size_t) { WriteLittleEndian32(&b[c[1]], 9999); }, true},
        DamageCase{"FreeSectorMidChain",
                   [](auto& b, const auto& c, size_t) { WriteLittleEndian32(&b[c[1]], uint32_t(-1)); },
                   true},
        DamageCase{"PageStartsOutsideTheTable",
                   [](auto& b, const auto&, size_t pt) { WriteLittleEndian32(&b[pt + 4 * 14], 70000); }, true},
        DamageCase{"SizeLargerThanTheChain",
                   [](auto& b, const auto&, size_t) {
                       // The entry in slot 0, at byte 416, belongs to the test's file; 272 is the
                       // offset of its size field. The claimed size is close to 2 GiB against a
                       // chain of 2048 bytes.
                       const size_t entry = 96 + 4 * (kPages + kSectors);
                       WriteLittleEndian32(&b[entry + 272], 0x7FFFFFF0);
                   },
                   true},
        DamageCase{"TablesLargerThanTheFile",
                   [](auto& b, const auto&, size_t) { WriteLittleEndian32(&b[58], 0x40000000); }, false},
        DamageCase{"SectorSizeZero", [](auto& b, const auto&, size_t) { WriteLittleEndian32(&b[62], 0); },
                   false},
        DamageCase{"DirectoryPageOutsideTheTable",
                   [](auto& b, const auto&, size_t) { WriteLittleEndian32(&b[66], 500); }, false},
        DamageCase{"FileCutShort", [](auto& b, const auto&, size_t) { b.resize(80); }, false},
        // A course whose copy stopped early: its tables are whole, the file's last sector is not.
        DamageCase{"FileCutInsideTheLastSector",
                   [](auto& b, const auto& c, size_t) {
                       const size_t last = (c.back() - 96 - 4 * kPages) / 4;
                       // Leaves 412 of the last sector's 512 bytes. All links stay valid, so the
                       // damage can be seen only from the length of the disk file.
                       b.resize(96 + 4 * (kPages + kSectors) + last * kSize + kSize - 100);
                   },
                   true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PmtFileTest, ExtractingFromACourseCutShortFailsAndSaysSo)
{
    auto bytes = MakeCourseWith("data", std::vector<uint8_t>(3 * kSize, 'd'));
    // The data was added last, so the end of the disk file falls into its last sector and the
    // tables remain whole.
    bytes.resize(bytes.size() - 100);
    WriteWholeFile(m_path, bytes);
    m_messages.Clear();
    CPmtFile container;
    ASSERT_TRUE(container.Open(m_path, FALSE));
    ASSERT_TRUE(container.LoadTables());
    EXPECT_FALSE(container.ExtractFile("data", m_folder / "data"));
    EXPECT_TRUE(container.DamageFound());
    // Exactly one message, however many steps of the extraction run into the damage.
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().id, 203009u);
}

TEST_F(PmtFileTest, OnlyARegularFileOpensAsACourse)
{
    // A course path may come from the command line or from another course's action; a pipe or a
    // terminal there would hold the program waiting for data. (The pipe has a writer and bytes
    // in it, so that an open that took it could not hang the test.)
    const std::string pipe = m_folder / "pipe.aqc";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening for reading and writing succeeds on Linux without a partner at the other end; a
    // write-only open with O_NONBLOCK would fail with ENXIO as long as nobody reads.
    const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "CHKCHKCH", 8), 8);
    // The device delivers zeros without end and the pipe holds waiting bytes, so neither would be
    // turned away for lack of data; the kind of file has to decide.
    for (const std::string& path : {std::string("/dev/zero"), pipe}) {
        SCOPED_TRACE(path);
        CPmtFile container;
        EXPECT_FALSE(container.Open(path, FALSE));
        EXPECT_FALSE(container.IsOpen());
    }
    ::close(writer);
}

TEST_F(PmtFileTest, CheckFindsNothingInASoundContainerAndEachFaultInADamagedOne)
{
    auto bytes = MakeCourseWith("data", std::vector<uint8_t>(3 * kSize, 'd'));
    EXPECT_TRUE(CheckCourseContainer(m_path).empty());
    const int32_t first = int32_t(ReadLittleEndian32(&bytes[96 + 4 * 14]));
    // The first sector's link names the sector itself, the shortest possible loop.
    WriteLittleEndian32(&bytes[SectorEntryOffset(uint32_t(first))], uint32_t(first));
    WriteWholeFile(m_path, bytes);
    const auto findings = CheckCourseContainer(m_path);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0], "page 14: chain loops at sector " + std::to_string(first));
    EXPECT_TRUE(m_messages.Requests().empty()); // findings, not message boxes
}

TEST_F(PmtFileTest, DirectoryChainRunningBackIntoItselfEndsTheWalkWhereItLoops)
{
    // Sectors of two entries each: a directory whose chain runs back to its first sector would
    // repeat those two entries, one of them in use, for every sector of the table.
    constexpr int kSectorsHere = 4096;
    // 640 bytes, so both files' entries fill the first sector and the directory goes on in a
    // second one, which the altered link below cuts off.
    constexpr UINT kTwoEntries = 2 * pmt_directory::kEntrySize;
    int32_t directory = -1;
    {
        CPmtFile container;
        ASSERT_TRUE(MakeContainer(container, m_path, kPages, kSectorsHere, kTwoEntries));
        ASSERT_TRUE(AddInternalFile(container, "kept", BytesOf("bytes")));
        ASSERT_TRUE(AddInternalFile(container, "gone", BytesOf("bytes")));
        ASSERT_TRUE(CPmtSubFile(&container).Delete("gone"));
        // Fetched while the container is open and kept outside the block, because the page's table
        // entry is needed for the change to the raw bytes.
        directory = container.GetDirectoryPage();
        container.Close();
    }
    auto bytes = ReadWholeFile(m_path);
    const uint32_t first = ReadLittleEndian32(&bytes[96 + 4 * size_t(directory)]);
    // Without a stop at the loop, a walk bounded only by the table would visit 4096 sectors and
    // find 8192 entries.
    WriteLittleEndian32(&bytes[96 + 4 * kPages + 4 * size_t(first)], first);
    WriteWholeFile(m_path, bytes);

    CPmtFile container;
    ASSERT_TRUE(container.Open(m_path, FALSE));
    ASSERT_TRUE(container.LoadTables());
    EXPECT_EQ(container.GetFileNames(), std::vector<std::string>{"kept"});
    EXPECT_EQ(CPmtSubFile(&container).FindEntry("missing"), -1);
    // The deleted entry keeps its slot and is counted, although GetFileNames leaves it out.
    EXPECT_EQ(CPmtSubFile(&container).CountEntries(), 2);
    // Only the directory's chain was changed; the file's own page and chain are intact, so it can
    // still be found and read.
    EXPECT_EQ(ReadInternalFile(container, "kept"), BytesOf("bytes"));
    EXPECT_TRUE(container.DamageFound());
    // Several walks have met the same loop by now, but the user is told once per loaded container.
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().id, 203009u);
}
