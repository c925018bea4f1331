#include "storage/ChunkFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/MessageSink.h"
#include "storage/AppFile.h"
#include "storage/ChunkFileTestSupport.h"
#include "storage/ContainerTestSupport.h"
#include "platform/TestMemory.h"

using corvanta::testing::AddInternalFile;
using corvanta::testing::CompressChunkFile;
using corvanta::testing::CompressedZeros;
using corvanta::testing::MakeChunk;
using corvanta::testing::MakeContainer;
using corvanta::testing::PlainChunkFile;
using corvanta::testing::WriteWholeFile;

namespace {

class ChunkFileTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(MakeContainer(m_container, m_folder / "c.aqc", 16, 128, 512)); }

    // The page file's bytes in the form the test's parameter asks for.
    std::vector<uint8_t> PageFile(std::vector<uint8_t> plain) const
    {
        return GetParam() ? CompressChunkFile(plain) : plain;
    }

    std::vector<uint8_t> TwoChunks()
    {
        std::vector<CDataChunk> chunks{MakeChunk("PAGEDATA", 3), MakeChunk("IMAGE", 5)};
        return PlainChunkFile(chunks);
    }

    corvanta::testing::TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    CPmtFile m_container;
};

} // namespace

TEST_P(ChunkFileTest, ChunksLoadInFileOrderFromTheContainer)
{
    ASSERT_TRUE(AddInternalFile(m_container, "P.PG", PageFile(TwoChunks())));
    CDataChunkArray array;
    ASSERT_TRUE(array.LoadFile("P.PG", &m_container, CAppFile::modeInternal));
    ASSERT_EQ(array.GetCount(), 2);
    EXPECT_EQ(array.GetUpperBound(), 1);
    EXPECT_EQ(array.GetAt(0)->GetName(), "PAGEDATA");
    CDataChunk image;
    ASSERT_TRUE(array.FindChunk("IMAGE", image));
    EXPECT_EQ(image.GetString(5004), "IMAGE text 4");
    CDataChunk chunk;
    EXPECT_FALSE(array.GetChunk(-1, chunk));
    EXPECT_FALSE(array.GetChunk(2, chunk));
    EXPECT_TRUE(array.GetChunk(1, chunk));
    EXPECT_FALSE(array.FindChunk("image", chunk));
    array.DeleteAll();
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_TRUE(m_messages.Requests().empty());
}

TEST_P(ChunkFileTest, DamagedSecondChunkKeepsTheFirst)
{
    auto plain = TwoChunks();
    plain[plain.size() - 20] ^= 0x40; // a record byte of the second chunk
    ASSERT_TRUE(AddInternalFile(m_container, "P.PG", PageFile(plain)));
    CDataChunkArray array;
    EXPECT_FALSE(array.LoadFile("P.PG", &m_container, CAppFile::modeInternal));
    ASSERT_EQ(array.GetCount(), 1);
    EXPECT_EQ(array.GetAt(0)->GetName(), "PAGEDATA");
    EXPECT_EQ(m_messages.Last().text, "Bad CRC on page chunk: IMAGE.");
}

TEST_P(ChunkFileTest, BytesAfterTheLastChunkAreIgnored)
{
    auto plain = TwoChunks();
    for (char c : std::string("trailing junk"))
        plain.push_back(uint8_t(c));
    const std::string path = m_folder / "settings.cfg";
    WriteWholeFile(path, PageFile(plain));
    CDataChunkArray array;
    EXPECT_TRUE(array.LoadFile(path, nullptr, CAppFile::modeInternalOrDisk));
    EXPECT_EQ(array.GetCount(), 2);
}

TEST_P(ChunkFileTest, AChunkRunningPastTheDataIsDamage)
{
    auto plain = TwoChunks();
    plain.resize(plain.size() - 10);
    WriteWholeFile(m_folder / "cut.pg", PageFile(plain));
    CDataChunkArray array;
    EXPECT_FALSE(array.LoadFile(m_folder / "cut.pg", nullptr, CAppFile::modeDisk));
    EXPECT_EQ(array.GetCount(), 1);
    EXPECT_EQ(m_messages.Last().text, "The data file " + (m_folder / "cut.pg") + " is damaged.");
}

INSTANTIATE_TEST_SUITE_P(Forms, ChunkFileTest, ::testing::Values(false, true),
                         [](const auto& form) { return form.param ? "Compressed" : "Plain"; });

TEST(ChunkFile, EmptyFileLoadsAsNoChunks)
{
    corvanta::testing::TemporaryFolder folder;
    WriteWholeFile(folder / "empty", {});
    CDataChunkArray array;
    EXPECT_TRUE(array.LoadFile(folder / "empty", nullptr, CAppFile::modeDisk));
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_FALSE(array.LoadFile(folder / "missing", nullptr, CAppFile::modeDisk));
}

// Compressed bodies whose sizes or stream lie: each reports the file as damaged.
TEST(ChunkFile, DamagedCompressedBodiesAreReported)
{
    std::vector<CDataChunk> chunks{MakeChunk("PAGEDATA", 40)};
    const auto good = CompressChunkFile(PlainChunkFile(chunks));
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"TooShortForSizes", [](auto& b) { b.resize(6); }},
        {"PackedSizeBeyondTheFile", [](auto& b) { platform::WriteLittleEndian32(&b[5], 0x7FFFFFFF); }},
        {"UnpackedSizeTooLarge", [](auto& b) { platform::WriteLittleEndian32(&b[1], 0xFFFFFFF0); }},
        {"UnpackedSizeTooSmall", [](auto& b) { platform::WriteLittleEndian32(&b[1], 10); }},
        {"UnpackedSizeOneMore",
         [](auto& b) { platform::WriteLittleEndian32(&b[1], platform::ReadLittleEndian32(&b[1]) + 1); }},
        {"StreamDoesNotInflate", [](auto& b) { b[12] ^= 0xFF; b[13] ^= 0xFF; }},
        {"StreamCutShort", [](auto& b) { b.resize(b.size() / 2); platform::WriteLittleEndian32(&b[5], uint32_t(b.size() - 9)); }},
    };
    corvanta::testing::TemporaryFolder folder;
    for (const Case& c : cases) {
        platform::ScopedMessageRecorder messages;
        auto bytes = good;
        c.damage(bytes);
        WriteWholeFile(folder / "p.pg", bytes);
        CDataChunkArray array;
        EXPECT_FALSE(array.LoadFile(folder / "p.pg", nullptr, CAppFile::modeDisk)) << c.name;
        EXPECT_FALSE(messages.Requests().empty()) << c.name;
    }
}

// A header may claim any unpacked size the packed bytes could in principle hold; what is kept
// for it must follow what the stream really gives, not the claim.
TEST(ChunkFile, AnUnpackedSizeThatLiesCostsNoMoreThanTheStream)
{
    std::vector<CDataChunk> chunks{MakeChunk("PAGEDATA", 40)};
    auto bytes = CompressChunkFile(PlainChunkFile(chunks));
    const uint32_t claimed = 64u << 20;
    bytes.resize(9 + claimed / 1000, 0);
    platform::WriteLittleEndian32(&bytes[1], claimed);
    platform::WriteLittleEndian32(&bytes[5], static_cast<uint32_t>(bytes.size() - 9));
    std::vector<uint8_t> plain;
    EXPECT_FALSE(CDataChunkArray::Inflate(bytes.data(), bytes.size(), plain));
    EXPECT_LT(plain.capacity(), size_t{1} << 20);
    // The honest page still inflates whole.
    const auto good = CompressChunkFile(PlainChunkFile(chunks));
    EXPECT_TRUE(CDataChunkArray::Inflate(good.data(), good.size(), plain));
    EXPECT_EQ(plain, PlainChunkFile(chunks));
}

// A page of four gigabytes packed into four megabytes, its header telling the truth, is damage:
// it is refused before anything is unpacked, and reading it costs the file, not the page. A
// plain file larger than any page is refused before it is read.
TEST(ChunkFile, AFileLargerThanAnyPageIsRefusedBeforeItIsUnpacked)
{
    const std::vector<uint8_t> bytes = CompressedZeros(15503876);
    ASSERT_EQ(platform::ReadLittleEndian32(&bytes[1]), 4000000009u);
    corvanta::testing::TemporaryFolder folder;
    WriteWholeFile(folder / "huge.pg", bytes);
    WriteWholeFile(folder / "plain.pg", {});
    std::filesystem::resize_file(folder / "plain.pg", CDataChunkArray::kMostChunkFileBytes + 1); // a hole
    for (const char* name : {"huge.pg", "plain.pg"}) {
        SCOPED_TRACE(name);
        platform::ScopedMessageRecorder messages;
        corvanta::testing::PeakGrowth();
        CDataChunkArray array;
        EXPECT_FALSE(array.LoadFile(folder / name, nullptr, CAppFile::modeDisk));
        EXPECT_LT(corvanta::testing::PeakGrowth(), bytes.size() + (8u << 20)) << "bytes taken at the peak";
        EXPECT_EQ(array.GetCount(), 0);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The data file " + (folder / name) + " is damaged."});
    }
}

// A page whose stream really fills its claim is unpacked into one buffer of that size: growing
// by doubling held the half-size buffer and the whole one at once, and copied the page over.
TEST(ChunkFile, AnHonestPageIsUnpackedWithoutCopiesOfItself)
{
    const std::vector<uint8_t> bytes = CompressedZeros((32u << 20) / 258);
    const uint32_t length = platform::ReadLittleEndian32(&bytes[1]);
    std::vector<uint8_t> plain;
    corvanta::testing::PeakGrowth();
    ASSERT_TRUE(CDataChunkArray::Inflate(bytes.data(), bytes.size(), plain));
    EXPECT_LT(corvanta::testing::PeakGrowth(), length + length / 8) << "bytes taken at the peak";
    ASSERT_EQ(plain.size(), length);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), 0), std::ptrdiff_t(length));
}

// Each chunk costs an object and a buffer whatever its bytes: a small file of more chunks than
// a page ever holds is damage, the chunks before the bound kept.
TEST(ChunkFile, MoreChunksThanAFileMayHoldAreDamage)
{
    CDataChunk empty;
    empty.SetName("X");
    const std::vector<uint8_t> one = empty.GetHandle();
    for (const int count : {CDataChunkArray::kMostChunksPerFile, CDataChunkArray::kMostChunksPerFile + 1}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> plain;
        for (int i = 0; i < count; ++i)
            plain.insert(plain.end(), one.begin(), one.end());
        const std::vector<uint8_t> bytes = CompressChunkFile(plain);
        platform::ScopedMessageRecorder messages;
        std::vector<uint8_t> unpacked;
        ASSERT_TRUE(CDataChunkArray::Inflate(bytes.data(), bytes.size(), unpacked));
        CDataChunkArray array;
        const bool whole = count <= CDataChunkArray::kMostChunksPerFile;
        EXPECT_EQ(array.LoadImage(unpacked.data(), unpacked.size(), "many.pg"), whole ? TRUE : FALSE);
        EXPECT_EQ(array.GetCount(), CDataChunkArray::kMostChunksPerFile);
        EXPECT_EQ(messages.Count(), whole ? 0u : 1u);
    }
}

// A chunk's stored capacity is room to grow into, up to a megabyte beyond its bytes; a file of
// many small chunks each asking for that much gets the room of a few, and loads whole.
TEST(ChunkFile, TheRoomChunksAskForIsBoundedForTheWholeFile)
{
    std::vector<uint8_t> plain;
    for (int i = 0; i < 100; ++i) {
        std::vector<CDataChunk> one{MakeChunk("IMAGE", 3)};
        std::vector<uint8_t> image = PlainChunkFile(one);
        platform::WriteLittleEndian32(&image[32], platform::ReadLittleEndian32(&image[28]) + (1u << 20));
        plain.insert(plain.end(), image.begin(), image.end());
    }
    const std::vector<uint8_t> bytes = CompressChunkFile(plain);
    platform::ScopedMessageRecorder messages;
    std::vector<uint8_t> unpacked;
    ASSERT_TRUE(CDataChunkArray::Inflate(bytes.data(), bytes.size(), unpacked));
    corvanta::testing::PeakGrowth();
    CDataChunkArray array;
    EXPECT_TRUE(array.LoadImage(unpacked.data(), unpacked.size(), "roomy.pg"));
    EXPECT_LT(corvanta::testing::PeakGrowth(), CDataChunkArray::kMostStoredRoom + (4u << 20)) << "bytes taken at the peak";
    ASSERT_EQ(array.GetCount(), 100);
    uint64_t room = 0;
    for (int i = 0; i < array.GetCount(); ++i)
        room += array.GetAt(i)->GetCapacity() - array.GetAt(i)->GetUsedSize();
    EXPECT_LE(room, CDataChunkArray::kMostStoredRoom);
    EXPECT_EQ(array.GetAt(99)->GetString(5002), "IMAGE text 2");
    EXPECT_EQ(messages.Count(), 0u);
}

TEST(ChunkFileOnDisk, AFileThatMayBeReadButNotWrittenLoads)
{
    // A running program may be read but not written, even by the superuser: a page beside a
    // course on a disk the learner cannot write to is the same case.
    platform::ScopedMessageRecorder messages;
    for (int mode : {CAppFile::modeDisk, CAppFile::modeInternalOrDisk}) {
        SCOPED_TRACE(mode);
        CDataChunkArray array;
        EXPECT_TRUE(array.LoadFile("/proc/self/exe", nullptr, mode));
        EXPECT_EQ(array.GetCount(), 0);
    }
    EXPECT_EQ(messages.Count(), 0u);
}
