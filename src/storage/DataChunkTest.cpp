/*
 * Pins down how CDataChunk stores typed values and how its bytes look once written. Setters append
 * records to one buffer or replace them there, getters walk those records by id, Write puts a
 * 64-byte header in front, and AttachImageBuffer turns such an image back into a chunk. The tests
 * build a chunk, often pass it through an image, damage some bytes, and compare getters, messages
 * and checksums. Later tests check that lookups in large chunks agree with a plain walk and that
 * whole images keep fixed checksums. A chunk needs a name before it can be written.
 */
#include "storage/DataChunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "platform/MessageSink.h"
#include "storage/Crc.h"
#include "storage/DiagnosticHooks.h"
#include "storage/ProgramSettings.h"

using platform::ReadLittleEndian32;
using platform::WriteLittleEndian32;

namespace {

class DataChunkTest : public ::testing::Test {
protected:
    // Collects the messages the storage code shows, so that a test can check their text, style and
    // count. The fixture is built anew for each test, so the count starts at zero.
    platform::ScopedMessageRecorder m_messages;

    // The name is set first because Write, GetHandle and SetDataChunk refuse a chunk that is still
    // called UNDEF.
    static CDataChunk Named(const char* name)
    {
        CDataChunk chunk;
        chunk.SetName(name);
        return chunk;
    }

    // Takes a non-const chunk because Write brings the stored CRC up to date on the way. The check
    // is an EXPECT since the ASSERT macros return without a value and do not compile in a function
    // that returns one.
    static std::vector<uint8_t> ImageOf(CDataChunk& chunk)
    {
        CMemFile file;
        EXPECT_TRUE(chunk.Write(file));
        return file.Detach();
    }
};

// A file whose disk is full after a number of bytes.
class FullFile : public CMemFile {
public:
    explicit FullFile(size_t room) : m_room(room) {}
    // Takes what still fits and returns that shorter count, as a full disk does. With room for 10,
    // a write of 64 bytes stores 10 and returns 10; the next one returns 0 without reaching
    // CMemFile.
    UINT Write(const void* buffer, UINT count) override
    {
        UINT n = static_cast<UINT>(std::min<size_t>(count, m_room));
        m_room -= n;
        return n ? CMemFile::Write(buffer, n) : 0;
    }

private:
    size_t m_room;
};

} // namespace

TEST_F(DataChunkTest, NewChunkIsUnnamedAndEmpty)
{
    CDataChunk chunk;
    EXPECT_EQ(chunk.GetName(), "UNDEF");
    EXPECT_TRUE(chunk.IsName("UNDEF"));
    EXPECT_TRUE(chunk.IsValid());
    EXPECT_EQ(chunk.GetChunkId(), -1);
    EXPECT_EQ(chunk.GetUsedSize(), 0u);
    EXPECT_EQ(chunk.GetCapacity(), 0u);
    // A CRC run over no bytes gives back its seed, 0xFFFFFFFF, so this initial value is already
    // right for an empty chunk, as UpdateCrc confirms below.
    EXPECT_EQ(chunk.GetStoredCrc(), 0xFFFFFFFFu);
    EXPECT_FALSE(chunk.IsModified());
    EXPECT_EQ(chunk.GetImageSize(), 64u);

    int value = 77;
    // On a miss the two-argument form leaves the caller's value alone, while the form with a
    // default writes that default and still returns false.
    EXPECT_FALSE(chunk.GetInt(5, value));
    EXPECT_EQ(value, 77);
    EXPECT_FALSE(chunk.GetInt(5, 12, value));
    EXPECT_EQ(value, 12);
    // The list is optional. An empty list means that there are no variables; no list at all means
    // that the records could not be walked.
    auto ids = chunk.GetVariableIds();
    ASSERT_TRUE(ids);
    EXPECT_TRUE(ids->empty());
    EXPECT_EQ(chunk.UpdateCrc(), 0xFFFFFFFFu);
}

TEST_F(DataChunkTest, NameKeepsTwelveCharactersAndCutsLongerOnes)
{
    CDataChunk chunk;
    // Twelve characters fill the header's name field (bytes 4 to 15) and leave no room for a NUL,
    // so the length has to be bounded by the field and not by a terminator.
    chunk.SetName("WEBWIDGETABC");
    EXPECT_EQ(chunk.GetName(), "WEBWIDGETABC");
    chunk.SetName(std::string("ACTHYPERTXT_LONGER"));
    EXPECT_EQ(chunk.GetName(), "ACTHYPERTXT_");
    chunk.SetName("IMAGE");
    // The comparison is case-sensitive and covers the whole name, so a chunk's name does not match
    // a longer one that begins with it.
    EXPECT_TRUE(chunk.IsName("IMAGE"));
    EXPECT_FALSE(chunk.IsName("image"));
    EXPECT_FALSE(chunk.IsName("IMAGES"));
}

TEST_F(DataChunkTest, TypedValuesRoundTrip)
{
    CDataChunk chunk = Named("TEST");
    EXPECT_TRUE(chunk.SetInt(241000, -5));
    EXPECT_TRUE(chunk.SetDouble(200003, 1.25));
    EXPECT_TRUE(chunk.SetString(25, "Intro.WAV"));
    const uint8_t bytes[] = {0, 1, 2, 0xFF};
    EXPECT_TRUE(chunk.SetCharArray(1401, sizeof bytes, bytes));

    int i = 0;
    double d = 0;
    EXPECT_TRUE(chunk.GetInt(241000, i));
    EXPECT_EQ(i, -5);
    EXPECT_TRUE(chunk.GetDouble(200003, d));
    EXPECT_EQ(d, 1.25);
    EXPECT_EQ(chunk.GetString(25), "Intro.WAV");
    DWORD length = 0;
    const BYTE* data = nullptr;
    EXPECT_TRUE(chunk.GetCharArray(1401, length, data));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(std::memcmp(data, bytes, 4), 0);
    // The pointer leads into the chunk's own buffer. The integer, double and string records in
    // front take 32, 36 and 48 bytes, so the value starts at 116 plus the 28-byte record head, at
    // 144. Anything that moves the buffer ends the pointer's use.
    EXPECT_EQ(data, chunk.GetBuffer() + 32 + 36 + 48 + kVariableHeadSize);

    std::string text = "unchanged";
    // A missed GetString keeps the caller's text, but a missed GetCharArray clears both the length
    // and the pointer.
    EXPECT_FALSE(chunk.GetString(99, text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(chunk.GetString(99), "");
    EXPECT_FALSE(chunk.GetCharArray(99, length, data));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(data, nullptr);
    // Ids come in the order in which the records were added, not sorted. Positions count from 0,
    // so with four records position 4 is already past the end.
    EXPECT_EQ(*chunk.GetVariableIds(), (std::vector<uint32_t>{241000, 200003, 25, 1401}));
    EXPECT_EQ(chunk.GetVariableAt(2).Id(), 25);
    EXPECT_FALSE(chunk.GetVariableAt(4));
}

TEST_F(DataChunkTest, VariableOfAnotherTypeIsLeftAlone)
{
    CDataChunk chunk = Named("TEST");
    ASSERT_TRUE(chunk.SetString(7, "text"));
    const uint32_t used = chunk.GetUsedSize();
    // A setter of another type fails before it touches the record, so the used size and the text
    // stay as they were.
    EXPECT_FALSE(chunk.SetInt(7, 1));
    EXPECT_FALSE(chunk.SetDouble(7, 1.0));
    CDataChunk sub = Named("SUB");
    EXPECT_FALSE(chunk.SetDataChunk(7, &sub));
    int value = 3;
    EXPECT_FALSE(chunk.GetInt(7, value));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(chunk.GetUsedSize(), used);
    EXPECT_EQ(chunk.GetString(7), "text");
}

struct RecordSizeCase {
    int type;
    // Chooses the value's size for character arrays only; integers and doubles bring their own 4
    // and 8 bytes.
    uint32_t length;
    uint32_t recordSize;
};

class RecordSizeTest : public DataChunkTest, public ::testing::WithParamInterface<RecordSizeCase> {};

TEST_P(RecordSizeTest, RecordTakesItsSize)
{
    const RecordSizeCase& c = GetParam();
    CDataChunk chunk = Named("TEST");
    std::vector<uint8_t> value(c.length + 1, 'x');   // never empty: no bytes at all is refused
    if (c.type == DC_DATA_INT)
        ASSERT_TRUE(chunk.SetInt(1, 9));
    else if (c.type == DC_DATA_DOUBLE)
        ASSERT_TRUE(chunk.SetDouble(1, 9.0));
    else
        ASSERT_TRUE(chunk.SetCharArray(1, c.length, value.data()));
    EXPECT_EQ(chunk.GetUsedSize(), c.recordSize);
    DataVariable variable = chunk.GetVariableAt(0);
    ASSERT_TRUE(variable);
    EXPECT_EQ(variable.RecordSize(), c.recordSize);
    EXPECT_EQ(variable.DataSize(), c.type == DC_DATA_INT ? 4u : c.type == DC_DATA_DOUBLE ? 8u : c.length);
    EXPECT_EQ(variable.Version(), 0u);
    EXPECT_EQ(ReadLittleEndian32(variable.Record() + 24), 0x3E2D2D2Du);
    EXPECT_EQ(variable.Tag(), c.type == DC_DATA_INT ? "INT" : c.type == DC_DATA_DOUBLE ? "DBL" : "STR");
    // What lies behind the value up to the record's end is zero.
    for (uint32_t i = kVariableHeadSize + variable.DataSize(); i < c.recordSize; ++i)
        EXPECT_EQ(variable.Record()[i], 0) << i;
}

// An integer takes the 28-byte head plus 4 and a double the head plus 8, both without padding.
// Character arrays are padded to a multiple of 16 with some bytes to spare: 12 characters need 40
// and take 48, but 16 need 44 and already take 64.
INSTANTIATE_TEST_SUITE_P(Sizes, RecordSizeTest,
                         ::testing::Values(RecordSizeCase{DC_DATA_PCH, 5, 48}, RecordSizeCase{DC_DATA_PCH, 16, 64},
                                           RecordSizeCase{DC_DATA_PCH, 0, 48}, RecordSizeCase{DC_DATA_PCH, 11, 48},
                                           RecordSizeCase{DC_DATA_PCH, 12, 48}, RecordSizeCase{DC_DATA_INT, 4, 32},
                                           RecordSizeCase{DC_DATA_DOUBLE, 8, 36}));

TEST_F(DataChunkTest, EqualValueLeavesModifiedAndDifferentValueSetsIt)
{
    CDataChunk chunk = Named("TEST");
    chunk.SetCharArray(1, 5, "abcde");
    chunk.SetInt(2, 10);
    // Starts from a cleared flag, so that what follows shows which setter raises it. Storing the
    // bytes that are already there succeeds but does not count as a change.
    chunk.SetModified(FALSE);
    const uint32_t used = chunk.GetUsedSize();

    EXPECT_TRUE(chunk.SetCharArray(1, 5, "abcde"));
    EXPECT_TRUE(chunk.SetInt(2, 10));
    EXPECT_FALSE(chunk.IsModified());

    EXPECT_TRUE(chunk.SetCharArray(1, 5, "abcdX"));
    EXPECT_TRUE(chunk.IsModified());
    EXPECT_EQ(chunk.GetUsedSize(), used);   // replaced in place
    chunk.SetModified(FALSE);
    EXPECT_TRUE(chunk.SetInt(2, 11));
    EXPECT_TRUE(chunk.IsModified());
    EXPECT_EQ(*chunk.GetVariableIds(), (std::vector<uint32_t>{1, 2}));

    // Another length moves the variable to the end.
    EXPECT_TRUE(chunk.SetString(1, "a longer text"));
    EXPECT_EQ(*chunk.GetVariableIds(), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(chunk.GetString(1), "a longer text");
}

TEST_F(DataChunkTest, GrowthIsAtLeast512Bytes)
{
    CDataChunk chunk = Named("TEST");
    ASSERT_TRUE(chunk.SetInt(1, 1));
    EXPECT_EQ(chunk.GetCapacity(), 512u);
    std::vector<uint8_t> big(1000, 1);
    ASSERT_TRUE(chunk.SetCharArray(2, 1000, big.data()));
    // The second record brings the need to 32 + 1040 = 1072 bytes, more than the 512 there are.
    // The capacity grows by the larger of 512 and the record's size, so it ends at 1552 and not at
    // the 1072 needed.
    EXPECT_EQ(chunk.GetCapacity(), 512u + 1040u);
    EXPECT_EQ(chunk.GetUsedSize(), 32u + 1040u);
}

TEST_F(DataChunkTest, RemovingAVariableClosesTheGapAndUpdatesTheCrc)
{
    CDataChunk chunk = Named("TEST");
    chunk.SetInt(1, 1);
    chunk.SetString(2, "middle");
    chunk.SetInt(3, 3);
    chunk.SetModified(FALSE);
    EXPECT_FALSE(chunk.RemoveVariable(9));
    EXPECT_FALSE(chunk.IsModified());
    EXPECT_TRUE(chunk.RemoveVariable(2));
    EXPECT_TRUE(chunk.IsModified());
    // The records took 32 + 48 + 32 bytes; without the 48 of the text, 64 remain and the third
    // record has moved down to offset 32.
    EXPECT_EQ(chunk.GetUsedSize(), 64u);
    EXPECT_EQ(*chunk.GetVariableIds(), (std::vector<uint32_t>{1, 3}));
    // Removal brings the stored CRC up to date at once, unlike the setters, which leave that to
    // the write. The bytes freed at the end are zeroed too.
    EXPECT_EQ(chunk.GetStoredCrc(), Crc32(chunk.GetBuffer(), 64, 0xFFFFFFFFu));
    for (uint32_t i = chunk.GetUsedSize(); i < chunk.GetCapacity(); ++i)
        ASSERT_EQ(chunk.GetBuffer()[i], 0) << i;
    int value = 0;
    EXPECT_TRUE(chunk.GetInt(3, value));
    EXPECT_EQ(value, 3);
}

// A value taken from the chunk itself (another variable's, or the variable's own) is the value
// stored, whatever the setter moves or grows on the way.
TEST_F(DataChunkTest, ValueTakenFromTheSameChunkIsStoredAsItWas)
{
    struct Case {
        const char* name;
        // Sets variable 1 from bytes inside the chunk; returns what variable 1 must then hold.
        std::function<std::string(CDataChunk&)> set;
    };
    auto bytesOf = [](const CDataChunk& chunk, int id) {
        DWORD length = 0;
        const BYTE* data = nullptr;
        EXPECT_TRUE(chunk.GetCharArray(id, length, data));
        return std::string(reinterpret_cast<const char*>(data), length);
    };
    const Case cases[] = {
        {"another variable's longer value", [&](CDataChunk& chunk) {
             // Copied out before the call, because the setter may move the bytes the pointer leads
             // to, and the expected value could then no longer be read from them.
             const std::string other = bytesOf(chunk, 2);
             DWORD length = 0;
             const BYTE* data = nullptr;
             chunk.GetCharArray(2, length, data);
             chunk.SetCharArray(1, length, data);
             return other;
         }},
         {"another variable's text", [&](CDataChunk& chunk) {
             DWORD length = 0;
             const BYTE* data = nullptr;
             chunk.GetCharArray(2, length, data);
             // Skips the 6 characters of "long: ". The 22 that follow and their NUL make up the 23
             // bytes expected.
             chunk.SetString(1, reinterpret_cast<const char*>(data) + 6);
             return std::string("value behind the first", 23);
         }},
        {"its own value, shortened", [&](CDataChunk& chunk) {
             DWORD length = 0;
             const BYTE* data = nullptr;
             chunk.GetCharArray(1, length, data);
             chunk.SetCharArray(1, 3, data);
             return std::string("sho");
         }},
        {"its own value, shifted in place", [&](CDataChunk& chunk) {
             DWORD length = 0;
             const BYTE* data = nullptr;
             chunk.GetCharArray(1, length, data);
             // SetString stored "short" with its NUL as 6 bytes, so the 5 bytes from the second
             // one on are "hort" and the NUL.
             chunk.SetCharArray(1, length - 1, data + 1);
             return std::string("hort", 5);
         }},
        {"its own value, shifted over itself", [&](CDataChunk& chunk) {
             DWORD length = 0;
             const BYTE* data = nullptr;
             chunk.GetCharArray(1, length, data);
             // The length stays 6, so source and target overlap, shifted by one byte; the copy has
             // to cope with that.
             chunk.SetCharArray(1, length, data + 1); // the last byte from the record's padding
             return std::string("hort\0", 6);
         }},
    };
    for (const Case& c : cases) {
        CDataChunk chunk = Named("TEST");
        chunk.SetString(1, "short");
        chunk.SetString(2, "long: value behind the first");
        chunk.SetInt(3, 3);
        const std::string expected = c.set(chunk);
        EXPECT_EQ(bytesOf(chunk, 1), expected) << c.name;
        // The neighbours must come through whatever was moved to make room for variable 1.
        EXPECT_EQ(chunk.GetString(2), "long: value behind the first") << c.name;
        int value = 0;
        EXPECT_TRUE(chunk.GetInt(3, value) && value == 3) << c.name;
    }

    // A record copied from the chunk onto its end, when the chunk must grow for it.
    CDataChunk full = Named("TEST");
    // 600 characters and a NUL take a record of 640 bytes. That is more than the minimum growth of
    // 512, so the capacity becomes exactly 640 and the chunk is full. The append below must then
    // grow the buffer while its source still lies in the old one.
    full.SetString(1, std::string(600, 'x'));
    ASSERT_EQ(full.GetUsedSize(), full.GetCapacity());
    const DataVariable first = full.FindVariable(1);
    ASSERT_TRUE(full.AddVariable(std::span<const uint8_t>(first.Record(), first.RecordSize())));
    ASSERT_EQ(full.GetUsedSize(), 2 * 640u);
    EXPECT_EQ(std::memcmp(full.GetBuffer(), full.GetBuffer() + 640, 640), 0);
}

TEST_F(DataChunkTest, CrcIsLazyUntilWritten)
{
    CDataChunk chunk = Named("TEST");
    chunk.SetInt(1, 42);
    // SetInt does not compute the CRC, so the initial value is still there. Write computes it
    // before the header goes out.
    EXPECT_EQ(chunk.GetStoredCrc(), 0xFFFFFFFFu);
    std::vector<uint8_t> handle = chunk.GetHandle();
    EXPECT_EQ(ReadLittleEndian32(handle.data() + 40), 0xFFFFFFFFu);   // the image carries the stored value
    std::vector<uint8_t> image = ImageOf(chunk);
    const uint32_t crc = Crc32(chunk.GetBuffer(), chunk.GetUsedSize(), 0xFFFFFFFFu);
    EXPECT_EQ(chunk.GetStoredCrc(), crc);
    EXPECT_EQ(ReadLittleEndian32(image.data() + 40), crc);
}

TEST_F(DataChunkTest, WrittenImageHasTheHeaderLayout)
{
    CDataChunk chunk = Named("PAGEDATA");
    chunk.SetChunkId(1400);
    chunk.SetInt(202, 0x00FF00);
    std::vector<uint8_t> image = ImageOf(chunk);
    ASSERT_EQ(image.size(), 64u + 32u);
    // Equal only because Write has just refreshed the CRC. Called before it, GetHandle would carry
    // the old value in bytes 40 to 43.
    EXPECT_EQ(image, chunk.GetHandle());
    EXPECT_EQ(std::memcmp(image.data(), "CHK\0", 4), 0);
    EXPECT_EQ(std::memcmp(image.data() + 4, "PAGEDATA\0\0\0\0", 12), 0);
    // The header's numbers are little-endian words at fixed offsets: its own size at 20, the chunk
    // id at 24, the used size at 28 and the capacity at 32. A closing mark fills the last 4 of the
    // 64 bytes, and the first record follows directly.
    EXPECT_EQ(ReadLittleEndian32(image.data() + 16), 0u);
    EXPECT_EQ(ReadLittleEndian32(image.data() + 20), 64u);
    EXPECT_EQ(ReadLittleEndian32(image.data() + 24), 1400u);
    EXPECT_EQ(ReadLittleEndian32(image.data() + 28), 32u);
    EXPECT_EQ(ReadLittleEndian32(image.data() + 32), 512u);
    EXPECT_EQ(ReadLittleEndian32(image.data() + 36), 0u);
    EXPECT_EQ(ReadLittleEndian32(image.data() + 44), 1u);
    EXPECT_EQ(std::memcmp(image.data() + 60, "ECH\0", 4), 0);
    EXPECT_EQ(std::memcmp(image.data() + 64, "INT\0", 4), 0);
}

TEST_F(DataChunkTest, ImageReadsBackWithEveryHeaderField)
{
    CDataChunk chunk = Named("IMAGE");
    chunk.SetChunkId(10000);
    chunk.SetString(25, "logo.gif");
    chunk.SetDouble(3, -0.5);
    std::vector<uint8_t> image = ImageOf(chunk);
    WriteLittleEndian32(image.data() + 36, 0x12345678);   // a buffer word left by another program
    image.push_back(0xEE);                                  // the next chunk's bytes

    CDataChunk copy;
    size_t taken = 0;
    ASSERT_TRUE(copy.AttachImageBuffer(image, &taken));
    // The image ends after the header and the used bytes, here 64 + 84, whatever follows. The
    // count taken tells a caller where the next chunk begins.
    EXPECT_EQ(taken, image.size() - 1);
    EXPECT_EQ(copy.GetName(), "IMAGE");
    EXPECT_EQ(copy.GetChunkId(), 10000);
    // The capacity comes from the header, not from the bytes present: 84 bytes of records were
    // read, but 512 is kept.
    EXPECT_EQ(copy.GetCapacity(), chunk.GetCapacity());
    EXPECT_TRUE(copy.IsModified());
    EXPECT_TRUE(copy.CheckCrc(TRUE, TRUE));
    EXPECT_EQ(copy.GetString(25), "logo.gif");
    std::vector<uint8_t> again = ImageOf(copy);
    // The word at offset 36 is carried through reading and writing, where a new chunk would have
    // 0.
    EXPECT_EQ(ReadLittleEndian32(again.data() + 36), 0x12345678u);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(DataChunkTest, SubChunkRoundTrips)
{
    CDataChunk inner = Named("ACTION");
    inner.SetChunkId(14000);
    inner.SetInt(14001, 7);
    inner.SetString(25, "Next");
    CDataChunk outer = Named("IMAGE");
    // Stores the whole image of the inner chunk as one variable's value, so its name and chunk id
    // travel with its records.
    ASSERT_TRUE(outer.SetDataChunk(10100, &inner));
    EXPECT_EQ(outer.GetVariableAt(0).Type(), DC_DATA_SUBCHUNK);

    std::unique_ptr<CDataChunk> back = outer.GetDataChunk(10100);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetName(), "ACTION");
    EXPECT_EQ(back->GetChunkId(), 14000);
    EXPECT_EQ(*back->GetVariableIds(), *inner.GetVariableIds());
    int value = 0;
    EXPECT_TRUE(back->GetInt(14001, value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(back->GetString(25), "Next");
    // The test never wrote the inner chunk itself, so the round trip has to supply the right CRC.
    EXPECT_EQ(back->GetStoredCrc(), Crc32(back->GetBuffer(), back->GetUsedSize(), 0xFFFFFFFFu));
    EXPECT_FALSE(outer.GetDataChunk(99));
    // The text begins like a chunk's signature, but the record's type decides, so it is not taken
    // for an image.
    outer.SetString(5, "CHK");
    EXPECT_FALSE(outer.GetDataChunk(5));   // a character array is no sub-chunk
}

TEST_F(DataChunkTest, UnnamedChunkIsRefusedWithItsMessage)
{
    CDataChunk chunk;
    chunk.SetInt(1, 1);
    EXPECT_TRUE(chunk.GetHandle().empty());
    EXPECT_EQ(m_messages.Last().text, "About to write out UNDEF chunk via GetHandle()!");
    EXPECT_EQ(m_messages.Last().style, MB_ICONHAND);

    CMemFile file;
    EXPECT_FALSE(chunk.Write(file));
    EXPECT_EQ(m_messages.Last().text, "About to write out UNDEF chunk!");
    EXPECT_FALSE(chunk.WriteToFile(file));
    EXPECT_FALSE(chunk.WriteChecked(file));
    // The name is checked before the first byte goes out, so a refused write leaves the file
    // empty.
    EXPECT_EQ(file.GetLength(), 0u);

    CDataChunk outer = Named("OUTER");
    EXPECT_FALSE(outer.SetDataChunk(1, &chunk));
    EXPECT_FALSE(outer.SetDataChunk(1, nullptr));
    // Neither refusal may leave a partly added record in the outer chunk.
    EXPECT_EQ(outer.GetUsedSize(), 0u);
}

TEST_F(DataChunkTest, FailedWriteIsReported)
{
    CDataChunk chunk = Named("TEST");
    chunk.SetInt(1, 1);
    // The image has 64 + 32 = 96 bytes, so these sizes run out at once, inside the header, right
    // after it and inside the record. The 96 used below is just enough.
    for (size_t room : {0u, 10u, 64u, 90u}) {
        FullFile file(room);
        EXPECT_FALSE(chunk.Write(file)) << room;
    }
    FullFile roomy(96);
    EXPECT_TRUE(chunk.WriteChecked(roomy));
}

TEST_F(DataChunkTest, BadCrcIsShownOncePerChunk)
{
    CDataChunk chunk = Named("TEST");
    chunk.SetInt(1, 1);
    std::vector<uint8_t> image = ImageOf(chunk);
    image[64 + 28] ^= 1;   // change the value behind the stored CRC
    CDataChunk damaged;
    ASSERT_TRUE(damaged.AttachImageBuffer(image));
    // The second argument asks for the comparison; the first allows the message and the
    // correction. Without the second nothing is compared and the answer is true. Without the first
    // the mismatch is returned, but the stored CRC stays as it is, which is why the third call
    // still fails.
    EXPECT_TRUE(damaged.CheckCrc(TRUE, FALSE));
    EXPECT_FALSE(damaged.CheckCrc(FALSE, TRUE));
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_FALSE(damaged.CheckCrc(TRUE, TRUE));
    EXPECT_EQ(m_messages.Last().text, "Invalid Chunk CRC");
    EXPECT_EQ(m_messages.Last().style, MB_ICONHAND);
    // The computed value replaced the stored one.
    EXPECT_TRUE(damaged.CheckCrc(TRUE, TRUE));
    EXPECT_EQ(m_messages.Count(), 1u);
}

TEST_F(DataChunkTest, CopyOwnsItsBuffer)
{
    CDataChunk chunk = Named("TEST");
    chunk.SetString(1, "one");
    CDataChunk copy;
    copy = chunk;
    // As long as "one", so it is replaced in place and would show up in the copy if the two shared
    // a buffer.
    chunk.SetString(1, "two");
    EXPECT_EQ(copy.GetString(1), "one");
    EXPECT_EQ(copy.GetName(), "TEST");
    CDataChunk second(copy);
    copy = copy;
    EXPECT_EQ(second.GetString(1), "one");
}

TEST_F(DataChunkTest, BadRecordVersionShowsTheMessageAndTheDump)
{
    std::string dumpTitle;
    size_t dumpCount = 0;
    int dumps = 0;
    // The handler is shared by the whole program and this one refers to locals, so the handler it
    // replaces is kept and put back at the end of the test.
    HexDumpHandler previous = SetHexDumpHandler([&](const std::string& title, const uint8_t*, size_t count) {
        dumpTitle = title;
        dumpCount = count;
        ++dumps;
    });
    CDataChunk chunk = Named("TEST");
    chunk.SetInt(1, 1);
    chunk.SetInt(2, 2);
    chunk.SetInt(3, 3);
    std::vector<uint8_t> image = ImageOf(chunk);
    WriteLittleEndian32(image.data() + 64 + 32 + 4, 1);   // second record's version
    CDataChunk damaged;
    ASSERT_TRUE(damaged.AttachImageBuffer(image));

    int value = 0;
    // The dump is a technical option, off by default.
    EXPECT_FALSE(damaged.GetInt(3, value));
    EXPECT_EQ(m_messages.Last().text, "Invalid Variable Version");
    EXPECT_EQ(dumpTitle, "");
    // The option is global, so its value is saved and restored for the tests that run afterwards.
    const int techOptions = g_TechSupportViewTechOptions.m_nValue;
    g_TechSupportViewTechOptions.m_nValue = 1;
    EXPECT_FALSE(damaged.GetInt(3, value));
    // Every lookup that walks to the damage says so, but the chunk's bytes are shown once.
    EXPECT_FALSE(damaged.GetInt(4, value));
    // A bad version ends the list but keeps the ids found in front of it, whereas impossible
    // record sizes give no list at all.
    EXPECT_EQ(damaged.GetVariableIds()->size(), 1u);
    g_TechSupportViewTechOptions.m_nValue = techOptions;
    EXPECT_EQ(dumpTitle, "Chunk");
    // The dump covers the used bytes, three records of 32, without the header.
    EXPECT_EQ(dumpCount, 96u);
    // The first lookup, made with the option off, did not use up the one dump a chunk gets.
    EXPECT_EQ(dumps, 1);
    EXPECT_EQ(*damaged.GetVariableIds(), std::vector<uint32_t>{1});
    EXPECT_EQ(damaged.GetVariableAt(2).Id(), 3);   // the plain walk checks no version
    SetHexDumpHandler(previous);
}

// Images damaged in the ways a course file can be, with what the reader must make of each.
struct DamagedImageCase {
    const char* name;
    void (*damage)(std::vector<uint8_t>& image);
    bool accepted;
    // Matters for accepted images only, since the test ends early for a refused one.
    bool idsReadable;
};

class DamagedImageTest : public DataChunkTest, public ::testing::WithParamInterface<DamagedImageCase> {};

TEST_P(DamagedImageTest, ReaderNeverPassesTheData)
{
    CDataChunk chunk = Named("TEST");
    chunk.SetInt(1, 1);
    chunk.SetString(2, "two");
    std::vector<uint8_t> image = ImageOf(chunk);
    GetParam().damage(image);
    // An exact-size copy, so that any read past the data is caught.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[image.size()]);
    std::memcpy(exact.get(), image.data(), image.size());

    CDataChunk read;
    BOOL accepted = read.AttachImageBuffer(std::span<const uint8_t>(exact.get(), image.size()));
    EXPECT_EQ(accepted != FALSE, GetParam().accepted);
    if (!accepted) {
        // A refused image must leave the chunk as new, not half filled.
        EXPECT_EQ(read.GetName(), "UNDEF");
        return;
    }
    EXPECT_EQ(read.GetVariableIds().has_value(), GetParam().idsReadable);
    int value;
    // The results depend on the damage and are not compared; these calls are made for the bytes
    // they read.
    read.GetInt(1, value);
    read.GetString(2);
    read.GetVariableAt(1);
    // The walk in one goes exactly as far as the walk one by one.
    const std::vector<DataVariable> variables = read.GetVariables();
    // Goes one step past the last variable, where the single lookup must return an empty variable
    // with a null record.
    for (size_t n = 0; n <= variables.size(); ++n)
        EXPECT_EQ(read.GetVariableAt(static_cast<int>(n)).Record(), n < variables.size() ? variables[n].Record() : nullptr);
    EXPECT_LE(read.GetUsedSize(), read.GetCapacity());
}

// The sound image has its header at 0, the integer record at 64 and the text record at 96, 144
// bytes in all with 80 of them used. Within a record the size stands at 12, the data size at 20
// and the value at 28. Damage to the header's sizes mostly refuses the image; damage to a record's
// sizes is found only when the records are walked. StringWithoutNul fills the text record's last
// 20 bytes, so no NUL is left before the data ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedImageTest,
    ::testing::Values(
        DamagedImageCase{"TruncatedHeader", [](std::vector<uint8_t>& i) { i.erase(i.begin() + 40, i.end()); }, false, false},
        DamagedImageCase{"NoSignature", [](std::vector<uint8_t>& i) { i[0] = 'X'; }, false, false},
        DamagedImageCase{"ZeroHeaderSize", [](std::vector<uint8_t>& i) { WriteLittleEndian32(&i[20], 0); }, false, false},
        DamagedImageCase{"HeaderSizePastData", [](std::vector<uint8_t>& i) { WriteLittleEndian32(&i[20], 4000); }, false, false},
        DamagedImageCase{"UsedPastData", [](std::vector<uint8_t>& i) { i.pop_back(); }, false, false},
        DamagedImageCase{"UsedAboveCapacity", [](std::vector<uint8_t>& i) { WriteLittleEndian32(&i[32], 16); }, false, false},
        DamagedImageCase{"HugeCapacity", [](std::vector<uint8_t>& i) { WriteLittleEndian32(&i[32], 0xFFFFFFF0); }, true, true},
        DamagedImageCase{"RecordSizeZero", [](std::vector<uint8_t>& i) { WriteLittleEndian32(&i[64 + 12], 0); }, true, false},
        DamagedImageCase{"RecordSizePastUsed", [](std::vector<uint8_t>& i) { WriteLittleEndian32(&i[64 + 32 + 12], 0x7FFFFFF0); }, true, false},
        DamagedImageCase{"RecordSizeBelowHead", [](std::vector<uint8_t>& i) { WriteLittleEndian32(&i[64 + 12], 4); }, true, false},
        DamagedImageCase{"DataSizePastRecord", [](std::vector<uint8_t>& i) { WriteLittleEndian32(&i[64 + 32 + 20], 500); }, true, false},
        DamagedImageCase{"StringWithoutNul", [](std::vector<uint8_t>& i) { std::memset(&i[64 + 32 + 28], 'x', 20); }, true, true},
        DamagedImageCase{"ShortHeaderSize", [](std::vector<uint8_t>& i) { WriteLittleEndian32(&i[20], 16); }, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

// Large chunks keep an index of where each id stands; it must answer exactly as the plain walk
// through appends, replacements of another length, removals and copies.
TEST_F(DataChunkTest, LargeChunkFindsWhatTheWalkFinds)
{
    // Gives the reference answer by going through the positions one at a time. Past the end the
    // variable is empty and its record null, so an id that is missing yields null here as well.
    auto walk = [](const CDataChunk& chunk, int32_t id) -> const uint8_t* {
        for (int i = 0;; ++i) {
            DataVariable v = chunk.GetVariableAt(i);
            if (!v || v.Id() == id)
                return v.Record();
        }
    };
    CDataChunk chunk = Named("BOOK");
    chunk.SetString(20, "short");
    // Id 20 already holds a text, so SetInt refuses it. The other 299 integers and the text make
    // 299 * 32 + 48 = 9616 bytes, well above the 4096 required below.
    for (int id = 0; id < 300; ++id)
        chunk.SetInt(id, id * 10);
    ASSERT_GT(chunk.GetUsedSize(), 4096u);
    // A second record with a known id: the first one answers.
    ASSERT_TRUE(chunk.AddVariable(MakeVariableRecord(DC_DATA_INT, 7, "\x01\0\0\0", 4)));

    int value = 0;
    EXPECT_TRUE(chunk.GetInt(150, value));
    EXPECT_EQ(value, 1500);
    EXPECT_FALSE(chunk.GetInt(1000, value));          // walks to the end
    chunk.SetInt(1000, 5);                             // appended after that walk
    EXPECT_TRUE(chunk.GetInt(1000, value));
    EXPECT_EQ(value, 5);
    // The text record stood at the very front, so moving it to the end shifts the records behind
    // it, and offsets noted earlier are no longer right.
    chunk.SetString(20, "longer than an integer");    // removed and appended
    EXPECT_EQ(chunk.GetString(20), "longer than an integer");
    EXPECT_TRUE(chunk.RemoveVariable(10));
    EXPECT_FALSE(chunk.GetInt(10, value));
    // The copy has its own buffer, so its lookups must lead there and not into the original.
    CDataChunk copy = chunk;
    // Picks the ids at risk: 7 stands twice, 11 and 21 follow a gap that was closed, 20 was moved,
    // 1000 was added after a miss, and 1001 does not exist.
    for (int32_t id : {0, 7, 11, 20, 21, 299, 1000, 1001})
        for (const CDataChunk* c : {&chunk, &copy}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(c->FindVariable(id).Record(), walk(*c, id));
        }
    EXPECT_TRUE(chunk.GetInt(7, value));
    EXPECT_EQ(value, 70);
}

TEST_F(DataChunkTest, LargeChunkReportsADamagedRecordAtEachMissThatReachesIt)
{
    CDataChunk chunk = Named("BOOK");
    for (int id = 0; id < 300; ++id)
        chunk.SetInt(id, id);
    std::vector<uint8_t> image = ImageOf(chunk);
    WriteLittleEndian32(image.data() + 64 + 100 * 32 + 4, 1);   // version of the 101st record
    CDataChunk damaged;
    ASSERT_TRUE(damaged.AttachImageBuffer(image));
    // Swallows a dump, should one be shown, since only the messages count here.
    HexDumpHandler previous = SetHexDumpHandler([](const std::string&, const uint8_t*, size_t) {});
    int value = -1;
    // The second round repeats the same lookups, so what the first one learned about the chunk
    // must not silence the message. Id 99 stands just in front of the damaged record and is found
    // without one.
    for (int round = 0; round < 2; ++round) {
        const size_t before = m_messages.Count();
        EXPECT_FALSE(damaged.GetInt(200, value));
        EXPECT_EQ(m_messages.Count(), before + 1);
        EXPECT_EQ(m_messages.Last().text, "Invalid Variable Version");
        EXPECT_TRUE(damaged.GetInt(99, value));
        EXPECT_EQ(value, 99);
        EXPECT_EQ(m_messages.Count(), before + 1);
    }
    SetHexDumpHandler(previous);
}

namespace {

// A marker's record as an image chunk keeps it: a few numbers and a text.
CDataChunk MarkerLike(int i)
{
    CDataChunk sub;
    sub.SetName("MARKER");
    sub.SetChunkId(19000);
    for (int id = 0; id < 6; ++id)
        sub.SetInt(19010 + id, i * 7 + id);
    // The text's length varies with i, from 1 character for 0 up to 40, so that the records differ
    // in size. The sizes and checksums in the table below rest on exactly these values.
    sub.SetString(19020, std::string(static_cast<size_t>(i % 37), 'm') + std::to_string(i));
    return sub;
}

struct ChunkShape {
    const char* name;
    std::function<void(CDataChunk&)> build;
    size_t imageSize;
    // Taken over the whole image, header included, so a changed capacity or padding byte shows
    // even when each value still reads back.
    uint32_t imageCrc;
};

class ChunkShapes : public ::testing::TestWithParam<ChunkShape> {
protected:
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

// However a chunk's buffer is grown, what it writes is what it always wrote, its header's
// capacity and the images of its sub-chunks included.
TEST_P(ChunkShapes, WriteTheImageTheyAlwaysWrote)
{
    const ChunkShape& shape = GetParam();
    CDataChunk chunk;
    // Named before the shape is built, because one of the shapes writes the chunk while building
    // it.
    chunk.SetName("IMAGE");
    chunk.SetChunkId(10000);
    shape.build(chunk);
    CMemFile file;
    ASSERT_TRUE(chunk.Write(file));
    const std::vector<uint8_t> image = file.Detach();
    EXPECT_EQ(image.size(), shape.imageSize);
    EXPECT_EQ(Crc32(image.data(), image.size(), 0xFFFFFFFFu), shape.imageCrc);
    EXPECT_EQ(m_messages.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChunkShapes,
    ::testing::Values(
        ChunkShape{"ManyMarkers",
                   [](CDataChunk& c) {
                       c.SetInt(19001, 599);
                       for (int i = 0; i < 600; ++i) {
                           CDataChunk sub = MarkerLike(i);
                           c.SetDataChunk(19200 + i, &sub);
                       }
                   },
                   219920, 2169456445u},
        ChunkShape{"IntsArraysAndDoubles",
                   [](CDataChunk& c) {
                       // The 500 integers take 16000 bytes, the ten arrays 90480 and the 72
                       // doubles 2592; with the header that is 109136.
                       for (int i = 0; i < 500; ++i) {
                           c.SetInt(i, i);
                           if (i % 50 == 0)
                               c.SetCharArray(1000 + i, static_cast<uint32_t>(i * 40), std::string(i * 40, 'a').data());
                           if (i % 7 == 0)
                               c.SetDouble(5000 + i, i / 3.0);
                       }
                   },
                   109136, 1946127286u},
        ChunkShape{"GrownSubChunkInside",
                   [](CDataChunk& c) {
                       // The inner image has 64 + 400 * 32 = 12864 bytes and its record 12912.
                       // With the integer's 32 and the outer header's 64 this gives 13008.
                       CDataChunk sub;
                       sub.SetName("ACTION");
                       for (int i = 0; i < 400; ++i)
                           sub.SetInt(14000 + i, i);
                       c.SetDataChunk(10100, &sub);
                       c.SetInt(1, 1);
                   },
                   13008, 356652437u},
        ChunkShape{"ReplacedAndRemoved",
                   [](CDataChunk& c) {
                       for (int i = 0; i < 200; ++i)
                           c.SetString(i, std::string(static_cast<size_t>(i % 13), 'x'));
                       // At least 20 characters replace at most 12, so each of these texts changes
                       // its length and moves to the end.
                       for (int i = 0; i < 200; i += 3)
                           c.SetString(i, std::string(static_cast<size_t>(i % 29 + 20), 'y'));
                       for (int i = 1; i < 200; i += 4)
                           c.RemoveVariable(i);
                       for (int i = 0; i < 100; ++i) {
                           CDataChunk sub = MarkerLike(i);
                           c.SetDataChunk(19200 + i, &sub);
                       }
                   },
                   45056, 2655725402u},
        ChunkShape{"CopiedThenGrown",
                   [](CDataChunk& c) {
                       // The image holds 300 integers and one text record of 48 bytes: 64 + 9600 +
                       // 48 = 9712. The growth happens partly in the copy and partly after copying
                       // back.
                       for (int i = 0; i < 100; ++i)
                           c.SetInt(i, i);
                       CDataChunk copy = c;
                       for (int i = 100; i < 300; ++i)
                           copy.SetInt(i, i);
                       c = copy;
                       c.SetString(999, "after the copy");
                   },
                   9712, 2769922602u},
        ChunkShape{"ReadBackThenGrown",
                   [](CDataChunk& c) {
                       for (int i = 0; i < 100; ++i)
                           c.SetDouble(i, i * 0.5);
                       CMemFile file;
                       c.Write(file);
                       const std::vector<uint8_t> image = file.Detach();
                       CDataChunk read;
                       read.AttachImageBuffer(image);
                       for (int i = 0; i < 50; ++i) {
                           CDataChunk sub = MarkerLike(i);
                           read.SetDataChunk(19200 + i, &sub);
                       }
                       // Hands back the chunk read from the image, with the name and chunk id that
                       // the image carried.
                       c = read;
                   },
                   21776, 1258241381u}),
    [](const auto& test) { return std::string(test.param.name); });

// Writing a long list of sub-chunks, as an author's save does for an image's markers, moves the
// records already written only a few times: the list is written in a time that grows with its
// length, not with its square.
TEST_F(DataChunkTest, ALongListOfSubChunksIsWrittenWithoutMovingItAgainAndAgain)
{
    CDataChunk chunk = Named("IMAGE");
    constexpr int kMarkers = 5000;
    int moves = 0;
    const uint8_t* buffer = chunk.GetBuffer();
    for (int i = 0; i < kMarkers; ++i) {
        CDataChunk sub = MarkerLike(i);
        ASSERT_TRUE(chunk.SetDataChunk(19200 + i, &sub));
        // A changed address means that the buffer was allocated anew and the records in it were
        // moved.
        if (chunk.GetBuffer() != buffer) {
            buffer = chunk.GetBuffer();
            ++moves;
        }
    }
    // Each sub-chunk image has at least 64 + 192 + 48 = 304 bytes, so growing by 512 at a time
    // would move the buffer thousands of times.
    EXPECT_LT(moves, 40);
    std::unique_ptr<CDataChunk> last = chunk.GetDataChunk(19200 + kMarkers - 1);
    ASSERT_TRUE(last);
    // Number 4999 gives 4999 % 37 = 4, so the text is "mmmm4999".
    EXPECT_EQ(last->GetString(19020), MarkerLike(kMarkers - 1).GetString(19020));
    // Room kept in reserve must be zero up to the capacity, however large the growth steps were.
    for (uint32_t i = chunk.GetUsedSize(); i < chunk.GetCapacity(); ++i)
        ASSERT_EQ(chunk.GetBuffer()[i], 0) << i;
}
