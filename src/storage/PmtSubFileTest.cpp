/*
 * Checks internal files against real containers on disk, made anew in a temporary folder. The
 * tests cover how files take slots and pages, how reads, seeks and writes agree with the directory
 * entry, the read-ahead block, the use-count sweep and what is refused. Several CPmtSubFile
 * objects work on one container in turn, so what a second one reads shows what the first left
 * there. The last test limits the disk while files are added, then checks the container and opens
 * it again.
 */
#include "storage/PmtSubFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "platform/ByteOrder.h"
#include "platform/MessageSink.h"
#include "platform/TestFullDisk.h"
#include "storage/ContainerCheck.h"
#include "storage/ContainerTestSupport.h"

using corvanta::testing::AddInternalFile;
using corvanta::testing::BytesOf;
using corvanta::testing::MakeContainer;
using corvanta::testing::ReadInternalFile;
using platform::ReadLittleEndian32;

namespace {

class PmtSubFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(MakeContainer(m_container, m_folder / "c.aqc")); }

    // Gives the first eight bytes of a stored entry, read by an object of its own so that it shows
    // what the container holds and not what an open file remembers.
    std::string EntryTag(int32_t slot)
    {
        CPmtSubFile walker(&m_container);
        walker.ReadEntry(slot);
        return std::string(reinterpret_cast<const char*>(walker.GetEntry().data()), 8);
    }

    // Declared before the container and so destroyed after it: the folder goes only once the
    // container is done with its file.
    corvanta::testing::TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    CPmtFile m_container;
};

} // namespace

TEST_F(PmtSubFileTest, FilesTakeSlotsInOrderWithTheEndEntryBehindThem)
{
    CPmtSubFile first(&m_container);
    ASSERT_TRUE(first.Create("FIRST"));
    EXPECT_EQ(first.GetSlot(), 0);
    EXPECT_EQ(first.GetPage(), 14); // the highest free page; 15 holds the directory
    first.Close();
    EXPECT_EQ(EntryTag(0), "DIR0000-");
    EXPECT_EQ(EntryTag(1), "DIRLAST-");

    CPmtSubFile second(&m_container);
    ASSERT_TRUE(second.Create("SECOND"));
    EXPECT_EQ(second.GetSlot(), 1);
    second.Close();
    EXPECT_EQ(EntryTag(1), "DIR0001-");
    EXPECT_EQ(EntryTag(2), "DIRLAST-");

    // Deleting leaves SECOND in slot 1, and THIRD takes the freed slot 0. A reused slot needs no
    // new end, so the end entry is still in slot 2, and the names come in slot order, not in order
    // of making.
    ASSERT_TRUE(CPmtSubFile(&m_container).Delete("FIRST"));
    CPmtSubFile third(&m_container);
    ASSERT_TRUE(third.Create("THIRD"));
    EXPECT_EQ(third.GetSlot(), 0);
    third.Close();
    EXPECT_EQ(EntryTag(2), "DIRLAST-");
    EXPECT_EQ(m_container.GetFileNames(), (std::vector<std::string>{"THIRD", "SECOND"}));
}

TEST_F(PmtSubFileTest, AFileClosedWithoutWritingIsEmptyButOwnsOneFilledSector)
{
    CPmtSubFile file(&m_container);
    ASSERT_TRUE(file.Create("EMPTY"));
    const int32_t page = file.GetPage();
    // Create marks the file as changed, which is why closing it without a write still records the
    // entry and returns TRUE.
    EXPECT_TRUE(file.Close());
    ASSERT_TRUE(file.Open("EMPTY"));
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_NE(file.GetTime(), -1);
    EXPECT_EQ(m_container.CountPageSectors(page), 1u);
    char start[18] = {};
    // Read through the container, because the file's size of 0 hides the text from its own Read.
    m_container.ReadAt(page, start, 18, 0);
    EXPECT_EQ(std::string(start, 18), "NEW-DATA-NEW-DATA-");
}

TEST_F(PmtSubFileTest, ReadStopsAtTheSizeAndSeekMovesFreely)
{
    std::vector<uint8_t> data(100);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i);
    ASSERT_TRUE(AddInternalFile(m_container, "F", data));
    CPmtSubFile file(&m_container);
    ASSERT_TRUE(file.Open("F"));
    EXPECT_EQ(file.Seek(90, 0), 90);
    uint8_t out[100];
    EXPECT_EQ(file.Read(out, 100), 10u);
    EXPECT_EQ(out[0], 90);
    EXPECT_EQ(file.GetPosition(), 100);
    EXPECT_EQ(file.Read(out, 100), 0u);
    // Ten back from the end of 100 gives 90, and 5 on from there gives 95. A position before the
    // start is kept as it is, and the read that follows returns 0.
    EXPECT_EQ(file.Seek(-10, 2), 90);
    EXPECT_EQ(file.Seek(5, 1), 95);
    EXPECT_EQ(file.Seek(-200, 0), -200);
    EXPECT_EQ(file.Read(out, 10), 0u);
}

TEST_F(PmtSubFileTest, SmallReadsAreServedFromABlockReadAheadThatWritesRenew)
{
    CPmtFile big;
    ASSERT_TRUE(MakeContainer(big, m_folder / "big.aqc", 16, 512, 512));
    std::vector<uint8_t> data(100000);
    // The first term repeats every 256 bytes; the second grows by one every 512 bytes and tells
    // those stretches apart, so bytes taken from a wrong sector would show.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + (i >> 9));
    ASSERT_TRUE(AddInternalFile(big, "F", data));
    CPmtSubFile file(&big);
    ASSERT_TRUE(file.Open("F"));

    // 14,286 reads of 7 bytes reach the disk file a few times, not once each.
    const uint64_t before = big.GetDiskReads();
    std::vector<uint8_t> got;
    uint8_t piece[7];
    for (UINT n; (n = file.Read(piece, sizeof piece)) > 0;)
        got.insert(got.end(), piece, piece + n);
    EXPECT_EQ(got, data);
    // Blocks of 4096, 8192, 16384 and 32768 bytes and one for the rest cover the file, so five
    // requests reach the container. The limit leaves room for the disk reads it makes for each.
    EXPECT_LT(big.GetDiskReads() - before, 40u);

    // Writes through this file or another, and a cut, are seen by the next read.
    const auto readAt = [&](int32_t at, UINT count) {
        std::vector<uint8_t> out(count);
        file.Seek(at, 0);
        out.resize(file.Read(out.data(), count));
        return out;
    };
    // This jump back fills a block from byte 10 on, so the write at 20 lands inside bytes already
    // held, and the read at 18 shows whether they are renewed.
    EXPECT_EQ(readAt(10, 4), std::vector<uint8_t>(data.begin() + 10, data.begin() + 14));
    file.Seek(20, 0);
    ASSERT_EQ(file.Write("ABCD", 4), 4);
    EXPECT_EQ(readAt(18, 8), (std::vector<uint8_t>{data[18], data[19], 'A', 'B', 'C', 'D', data[24], data[25]}));
    {
        CPmtSubFile other(&big);
        ASSERT_TRUE(other.Open("F"));
        // The two objects do not know of each other; the container's change count is what tells
        // the first that its block is stale.
        ASSERT_EQ(other.Write("xy", 2), 2);
        other.Close();
    }
    EXPECT_EQ(readAt(0, 3), (std::vector<uint8_t>{'x', 'y', data[2]}));
    ASSERT_TRUE(file.SetLength(30));
    EXPECT_EQ(readAt(25, 10).size(), 5u);
}

TEST_F(PmtSubFileTest, NamesDifferingInCaseAreDifferentFiles)
{
    ASSERT_TRUE(AddInternalFile(m_container, "Intro.wav", BytesOf("lower")));
    ASSERT_TRUE(AddInternalFile(m_container, "INTRO.WAV", BytesOf("upper")));
    EXPECT_EQ(ReadInternalFile(m_container, "Intro.wav"), BytesOf("lower"));
    EXPECT_EQ(ReadInternalFile(m_container, "INTRO.WAV"), BytesOf("upper"));
    EXPECT_TRUE(ReadInternalFile(m_container, "intro.wav").empty());
}

TEST_F(PmtSubFileTest, CreatingAnExistingNameEmptiesItInPlace)
{
    ASSERT_TRUE(AddInternalFile(m_container, "F", std::vector<uint8_t>(2000, 'a')));
    CPmtSubFile before(&m_container);
    ASSERT_TRUE(before.Open("F"));
    const int32_t slot = before.GetSlot();
    const int32_t page = before.GetPage();
    before.Close();

    CPmtSubFile again(&m_container);
    ASSERT_TRUE(again.Create("F"));
    EXPECT_EQ(again.GetSlot(), slot);
    EXPECT_EQ(again.GetPage(), page);
    EXPECT_EQ(again.GetSize(), 0u);
    again.Close();
    EXPECT_TRUE(ReadInternalFile(m_container, "F").empty());
    // The chain for 2000 bytes is cut to the one sector that an empty file keeps.
    EXPECT_EQ(m_container.CountPageSectors(page), 1u);
}

TEST_F(PmtSubFileTest, OpeningWhileOpenFailsAndKeepsTheFirstFile)
{
    ASSERT_TRUE(AddInternalFile(m_container, "A", BytesOf("a")));
    ASSERT_TRUE(AddInternalFile(m_container, "B", BytesOf("b")));
    CPmtSubFile file(&m_container);
    ASSERT_TRUE(file.Open("A"));
    EXPECT_FALSE(file.Open("B"));
    EXPECT_EQ(m_messages.Last().id, 203003u);
    EXPECT_EQ(m_messages.Last().text, "Subfile already open");
    EXPECT_EQ(file.GetName(), "A");
}

TEST_F(PmtSubFileTest, WrittenBytesAndTimeReachTheEntryOnClose)
{
    CPmtSubFile file(&m_container);
    ASSERT_TRUE(file.Create("T"));
    ASSERT_EQ(file.Write("abcdef", 6), 6);
    // Set after the write, since Write puts in the current time itself. The entry's time field is
    // 32 bits wide, and this later time is stored as INT32_MAX.
    file.SetTime(int64_t(INT32_MAX) + 1000); // past 2038
    EXPECT_TRUE(file.Close());
    CPmtSubFile walker(&m_container);
    const int32_t slot = walker.FindFirst();
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(walker.GetName(), "T");
    EXPECT_EQ(walker.GetSize(), 6u);
    EXPECT_EQ(walker.GetTime(), INT32_MAX);
    EXPECT_EQ(walker.FindNext(slot), -1);
}

TEST_F(PmtSubFileTest, AnExistingNameBehindAFreedSlotIsEmptiedInPlaceAndANewNameTakesTheFreedSlot)
{
    // Once with the directory walked and once with it kept read (two look-ups in a row keep it).
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept directory" : "walked directory");
        CPmtFile container;
        ASSERT_TRUE(MakeContainer(container, m_folder / (kept ? "kept.aqc" : "walked.aqc")));
        ASSERT_TRUE(AddInternalFile(container, "A", std::vector<uint8_t>(10, 'a')));
        ASSERT_TRUE(AddInternalFile(container, "B", std::vector<uint8_t>(10, 'b')));
        ASSERT_TRUE(CPmtSubFile(&container).Delete("A"));
        if (kept) {
            EXPECT_FALSE(CPmtSubFile(&container).Open("X"));
            EXPECT_FALSE(CPmtSubFile(&container).Open("X"));
        }
        // B stands behind the freed slot 0 and must be found there; taking slot 0 at once would
        // leave two entries named B. C then gets slot 0, and D goes to slot 2, where the end was.
        CPmtSubFile again(&container);
        ASSERT_TRUE(again.Create("B"));
        EXPECT_EQ(again.GetSlot(), 1);
        EXPECT_EQ(again.GetSize(), 0u);
        again.Close();
        CPmtSubFile added(&container);
        ASSERT_TRUE(added.Create("C"));
        EXPECT_EQ(added.GetSlot(), 0);
        added.Close();
        CPmtSubFile last(&container);
        ASSERT_TRUE(last.Create("D"));
        EXPECT_EQ(last.GetSlot(), 2);
    }
}

TEST_F(PmtSubFileTest, UseCountSweepDeletesUnusedFilesButNeverSlotZero)
{
    for (const char* name : {"KEEP0", "USED", "UNUSED"})
        ASSERT_TRUE(AddInternalFile(m_container, name, BytesOf(name)));
    CPmtSubFile sweep(&m_container);
    // USED in slot 1 and UNUSED in slot 2 both go to 0, then AddUse brings USED to 1, so only
    // UNUSED is deleted. KEEP0 stays because the sweep starts at slot 1. The deleted slot still
    // counts as an entry, hence the 3.
    sweep.ClearUseCounts();
    EXPECT_TRUE(sweep.AddUse("USED"));
    EXPECT_FALSE(sweep.AddUse("NOPE"));
    sweep.DeleteUnused();
    EXPECT_EQ(m_container.GetFileNames(), (std::vector<std::string>{"KEEP0", "USED"}));
    EXPECT_EQ(sweep.CountEntries(), 3);
}

TEST_F(PmtSubFileTest, SelfTestAndDirectoryClearing)
{
    CPmtSubFile file(&m_container);
    EXPECT_TRUE(file.SelfTest());
    EXPECT_EQ(ReadInternalFile(m_container, "TEST1").size(), 257u);
    // Five entries are rounded up to one block of twenty, which takes in the entry of TEST1 in
    // slot 0.
    EXPECT_TRUE(file.ClearDirectory(5));
    EXPECT_EQ(file.FindFirst(), -1);
}

TEST_F(PmtSubFileTest, OverlongNamesAreRefused)
{
    CPmtSubFile file(&m_container);
    EXPECT_FALSE(file.Create(std::string(256, 'n')));
    EXPECT_TRUE(file.Create(std::string(255, 'n')));
}

TEST(PmtSubFileWithoutContainer, EveryOperationFails)
{
    CPmtSubFile file;
    EXPECT_FALSE(file.Open("A"));
    EXPECT_FALSE(file.Create("A"));
    EXPECT_EQ(file.FindFirst(), -1);
    EXPECT_FALSE(file.Delete("A"));
    EXPECT_FALSE(file.Close());
    char b;
    EXPECT_EQ(file.Read(&b, 1), 0u);
}

// A disk that fills while files are added, at another point for each budget: inside a file's
// data, in the first sector of a new file, in the sector the directory grows into. The add that
// meets the full disk fails; the container's tables name only sectors the disk file holds and
// its directory keeps an end, so it passes the check, and every file it had or took whole
// reads back as it was written.
TEST(PmtSubFileOnAFullDisk, ContainerStaysSoundWhereverTheDiskFills)
{
    platform::ScopedMessageRecorder messages;
    for (const uint64_t budget : {0u, 100u, 512u, 700u, 1024u, 1300u, 1800u, 2400u, 3000u, 4000u}) {
        SCOPED_TRACE(budget);
        corvanta::testing::TemporaryFolder folder;
        const std::string path = folder / "c.aqc";
        std::vector<std::string> added;
        {
            CPmtFile container;
            ASSERT_TRUE(MakeContainer(container, path));
            ASSERT_TRUE(AddInternalFile(container, "KEPT", BytesOf("kept bytes")));
            // The limit counts from the file's present size, so KEPT is stored before the disk can
            // fill.
            corvanta::testing::ScopedFullDisk full(std::filesystem::file_size(path) + budget);
            ASSERT_TRUE(full.IsSet());
            for (int i = 0; i < 12; ++i) {
                const std::string name = "F" + std::to_string(i);
                if (!AddInternalFile(container, name, std::vector<uint8_t>(700, uint8_t('a' + i))))
                    break;
                added.push_back(name);
            }
            // Closed while the limit still holds, so whatever closing writes meets the full disk
            // as well.
            container.Close();
        }
        // Twelve files of 700 bytes make 8400, more than the largest budget of 4000, so one add
        // must fail; otherwise the limit was not at work.
        ASSERT_LT(added.size(), 12u) << "the disk never filled";
        EXPECT_EQ(CheckCourseContainer(path), std::vector<std::string>{});
        CPmtFile reopened;
        ASSERT_TRUE(reopened.Open(path, FALSE) && reopened.LoadTables());
        EXPECT_EQ(ReadInternalFile(reopened, "KEPT"), BytesOf("kept bytes"));
        for (size_t i = 0; i < added.size(); ++i)
            EXPECT_EQ(ReadInternalFile(reopened, added[i]), std::vector<uint8_t>(700, uint8_t('a' + i)));
    }
}
