/*
 * Builds chunks in memory, dumps them as template text and compares that text with what the
 * template form should hold. One helper runs the dump into a memory file and hands back text and
 * result, so most tests reduce to a chunk, an indent and an expected string. The nest tests
 * instead count object blocks, and build their images either by patching raw header and record
 * fields or by wrapping one chunk in the next. One of them also holds the peak memory of loading
 * and dumping to a limit. A table of small cases at the end checks the hexadecimal text on its
 * own.
 */
#include "storage/DataChunkDump.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "platform/MessageSink.h"
#include "platform/TestMemory.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"
#include "storage/ContainerTestSupport.h"
#include "storage/DataChunk.h"

namespace {

// The text comes back even when the dump fails, so a test can check what was written before the
// failure. The outcome is stored only when a result pointer is given.
std::string Dump(CDataChunk& chunk, int recurse, int bracket, int indent, uint32_t subId = 0,
                 BOOL* result = nullptr)
{
    CMemFile file;
    BOOL ok = chunk.DumpText(file, recurse, bracket, indent, subId);
    if (result)
        *result = ok;
    const std::vector<uint8_t>& bytes = file.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

TEST(DataChunkDump, ImageChunkIsOneObjectBlockWithItsVariables)
{
    CDataChunk image;
    image.SetName("IMAGE");
    image.SetInt(0, 12);
    image.SetString(25, "C:\\media\\pictures\\Logo.GIF");
    image.SetDouble(200000, 1.5);
    image.SetInt(424242, -3);
    // Starts as the opposite of the expected outcome, so the check below can pass only if the dump
    // really reported success.
    BOOL ok = FALSE;
    // Shows the naming and value rules side by side: id 25 is a media name and loses its path up
    // to the last backslash, the double is printed with six decimals, and 424242 has no name in
    // the IMAGE table, so it falls back to its type and id.
    EXPECT_EQ(Dump(image, 0, 1, 0, 0, &ok),
              "OBJECT:IMAGE\r\n"
              "{\r\n"
              "    XPOS = 12;\r\n"
              "    MEDIA = \"Logo.GIF\";\r\n"
              "    DC_TRANSITION = 1.500000;\r\n"
              "    ?INT_424242 = -3;\r\n"
              "};\r\n"
              "\r\n");
    EXPECT_TRUE(ok);
}

TEST(DataChunkDump, WithoutBracketOnlyTheVariablesAreWritten)
{
    CDataChunk page;
    page.SetName("PAGEDATA");
    page.SetString(203, "Welcome");
    page.SetInt(7, 99);  // the legacy number never goes into a template
    page.SetInt(202, 255);
    // Variables stand four columns deeper than the indent passed in, brackets or not: 2 gives 6
    // blanks.
    EXPECT_EQ(Dump(page, 0, 0, 2),
              "      PAGE_NAME = \"Welcome\";\r\n"
              "      PAGE_BKG_COLOR = 255;\r\n");
}

TEST(DataChunkDump, SubChunkFollowsItsParentIndentedWithItsId)
{
    CDataChunk action;
    action.SetName("ACTJMP");
    action.SetInt(14000, 258);
    CDataChunk button;
    button.SetName("FCNBT");
    // Added before the text on purpose: the expected output still has TEXT first, because
    // sub-chunk records are set aside until the chunk's own variables are out.
    button.SetDataChunk(5, &action);
    button.SetString(116, "Next");
    EXPECT_EQ(Dump(button, 1, 1, 2),
              "  OBJECT:FCNBT\r\n"
              "  {\r\n"
              "      TEXT = \"Next\";\r\n"
              "      OBJECT:ACTJMP\r\n"
              "      {   SUBCHUNK_ID = 5;\r\n"
              "          FUNCTION = 258;\r\n"
              "      };\r\n"
              "\r\n"
              "  };\r\n"
              "\r\n");
    // Without recursion the sub-chunk is left out.
    EXPECT_EQ(Dump(button, 0, 1, 2).find("ACTJMP"), std::string::npos);
}

TEST(DataChunkDump, LongByteArraySplitsIntoQuotedPiecesOf41Bytes)
{
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    CDataChunk button;
    button.SetName("FCNBT");
    // Id 118 is one of the ids dumped as hexadecimal, so the zero byte at the start does not end
    // the value as it would in a text variable.
    button.SetCharArray(118, static_cast<uint32_t>(bytes.size()), bytes.data());
    const std::string text = Dump(button, 0, 0, 0);
    ASSERT_EQ(text.rfind("    LOGFONT = \"", 0), 0u);
    // Three quoted pieces on three lines: 41, 41 and 18 bytes of two digits each.
    std::vector<size_t> pieces;
    // Hexadecimal digits hold no quotes, so quotes strictly alternate between opening and closing.
    // Each round measures one piece and then looks for the next opening quote behind the closing
    // one.
    size_t start = text.find('"');
    while (start != std::string::npos) {
        size_t end = text.find('"', start + 1);
        pieces.push_back(end - start - 1);
        start = text.find('"', end + 1);
    }
    EXPECT_EQ(pieces, (std::vector<size_t>{82, 82, 36}));
    EXPECT_NE(text.find("00010203"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "\";\r\n");
}

TEST(DataChunkDump, IndentStopsAt49)
{
    CDataChunk gradient;
    gradient.SetName("GRADIENT");
    gradient.SetInt(17001, 1);
    // The indent of 60 is clamped to 49, and the variables' 49 + 4 is clamped again, so the object
    // line and its variables share one column.
    const std::string text = Dump(gradient, 0, 1, 60);
    EXPECT_EQ(text.substr(0, 56), std::string(49, ' ') + "OBJECT:");
    EXPECT_NE(text.find(std::string(49, ' ') + "COLOR = 1;"), std::string::npos);
    EXPECT_EQ(text.find(std::string(50, ' ')), std::string::npos);
}

TEST(DataChunkDump, EmptyChunkWritesNothing)
{
    CDataChunk empty;
    empty.SetName("IMAGE");
    BOOL ok = TRUE;
    // A chunk without variables has no record buffer, and the dump gives up before writing even
    // the opening line.
    EXPECT_EQ(Dump(empty, 1, 1, 0, 0, &ok), "");
    EXPECT_FALSE(ok);
}

TEST(DataChunkDump, UnknownVariablesAreNamedByTypeAndId)
{
    std::vector<uint8_t> raw = {1, 2};
    CDataChunk chunk;
    chunk.SetName("MARKER");
    chunk.SetString(9, "x");
    chunk.SetDouble(10, 0.25);
    // Hexadecimal form is chosen by id alone, so 1401 gets it even in a chunk whose table has no
    // name for it.
    chunk.SetCharArray(1401, 2, raw.data());
    CDataChunk sub;
    sub.SetName("ACTION");
    sub.SetInt(1, 1);
    // Leaves no trace in the expected text, since a dump without recursion drops the collected
    // sub-chunks.
    chunk.SetDataChunk(11, &sub);
    EXPECT_EQ(Dump(chunk, 0, 0, 0),
              "    ?PCH_9 = \"x\";\r\n"
              "    ?DOUBLE_10 = 0.250000;\r\n"
              "    ?PCH_1401 = \"0102\";\r\n");
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Moves on by one character, not by the length of the match, so overlapping occurrences would
    // count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A button whose action holds a button whose action ... depth sub-chunks deep, each level only
// its header and the record holding the next, built in one pass (through SetDataChunk every
// level would copy all the levels below it).
std::vector<uint8_t> NestedImage(int depth)
{
    CDataChunk innermost;
    innermost.SetName("ACTJMP");
    innermost.SetInt(14000, 258);
    const std::vector<uint8_t> inner = innermost.GetHandle();
    CDataChunk shell;
    shell.SetName("FCNBT");
    const std::vector<uint8_t> header = shell.GetHandle();
    // Only the 28 head bytes serve as a pattern; both size fields are overwritten at each level.
    const std::vector<uint8_t> head = MakeVariableRecord(DC_DATA_SUBCHUNK, 5, nullptr, 0);
    const size_t level = kChunkHeaderSize + kVariableHeadSize;
    std::vector<uint8_t> image(level * static_cast<size_t>(depth) + inner.size());
    for (int i = 0; i < depth; ++i) {
        uint8_t* at = image.data() + level * static_cast<size_t>(i);
        // Each level's record runs to the end of the image, so its used size is whatever follows
        // its header. With depth 3 and an inner image of 96 bytes the image has 3 * 92 + 96 = 372
        // bytes, and the levels use 308, 216 and 124.
        const auto used = static_cast<uint32_t>(image.size() - level * static_cast<size_t>(i) - kChunkHeaderSize);
        std::copy(header.begin(), header.begin() + kChunkHeaderSize, at);
        platform::WriteLittleEndian32(at + 28, used);  // the header's used bytes
        platform::WriteLittleEndian32(at + 32, used);  // and capacity
        std::copy(head.begin(), head.begin() + kVariableHeadSize, at + kChunkHeaderSize);
        platform::WriteLittleEndian32(at + kChunkHeaderSize + 12, used);  // the record's size
        platform::WriteLittleEndian32(at + kChunkHeaderSize + 20, used - kVariableHeadSize);  // its value's
    }
    std::copy(inner.begin(), inner.end(), image.end() - static_cast<std::ptrdiff_t>(inner.size()));
    return image;
}

// A page of a megabyte nested ten thousand deep, read from a course and dumped as coursetool
// dump does, costs memory that grows with the page, not with the page times its depth.
TEST(DataChunkDump, DeepNestCostsMemoryInStepWithItsSize)
{
    constexpr int kDepth = 10000;
    CDataChunk button;
    ASSERT_TRUE(button.AttachImageBuffer(NestedImage(kDepth)));
    // The sizes were patched without touching the CRC word, and GetHandle writes the stored CRC,
    // so the outermost one must be refreshed before the image goes into the container.
    button.UpdateCrc();
    corvanta::testing::TemporaryFolder folder;
    CPmtFile container;
    ASSERT_TRUE(corvanta::testing::MakeContainer(container, folder / "c.aqc", 16, 1024, 2048));
    ASSERT_TRUE(corvanta::testing::AddInternalFile(container, "DEEP.PG", button.GetHandle()));

    // This result is dropped; the reading taken after the dump is the one held to the limit.
    corvanta::testing::PeakGrowth();
    CDataChunkArray chunks;
    ASSERT_TRUE(chunks.LoadFile("DEEP.PG", &container, CAppFile::modeInternal));
    CDataChunk page;
    ASSERT_TRUE(chunks.GetChunk(0, page));
    BOOL ok = FALSE;
    const std::string text = Dump(page, 1, 1, 0, 0, &ok);
    const size_t grown = corvanta::testing::PeakGrowth();
    EXPECT_TRUE(ok);
    EXPECT_EQ(CountOf(text, "OBJECT:FCNBT\r\n"), size_t{kDepth});
    EXPECT_EQ(CountOf(text, "OBJECT:ACTJMP\r\n"), 1u);
    EXPECT_EQ(CountOf(text, "};\r\n"), size_t{kDepth + 1});
    EXPECT_NE(text.find(std::string(49, ' ') + "FUNCTION = 258;"), std::string::npos);
    // The page is about 0.9 MB and its text about 1.9 MB, so 64 MB leaves ample room, while
    // keeping a copy of the remaining nest at each level would add up to roughly 4.6 GB.
    EXPECT_LT(grown, 64u << 20) << "bytes taken at the peak";
}

// Two sub-chunk records under one id are each dumped from their own bytes: dumping the first
// in place of every record with its id would double the text at each level of a nest.
TEST(DataChunkDump, EverySubChunkRecordIsDumpedOnceFromItsOwnBytes)
{
    constexpr int kDepth = 12;
    CDataChunk leaf;
    leaf.SetName("ACTION");
    leaf.SetInt(1, 1);
    const std::vector<uint8_t> leafImage = leaf.GetHandle();
    CDataChunk nest = leaf;
    for (int i = 0; i < kDepth; ++i) {
        CDataChunk outer;
        outer.SetName("FCNBT");
        ASSERT_TRUE(outer.SetDataChunk(5, &nest));
        // Appended as a raw record to get a second variable under id 5 beside the one just set.
        ASSERT_TRUE(outer.AddVariable(MakeVariableRecord(DC_DATA_SUBCHUNK, 5, leafImage.data(),
                                                         static_cast<uint32_t>(leafImage.size()))));
        nest = outer;
    }
    BOOL ok = FALSE;
    const std::string text = Dump(nest, 1, 1, 0, 0, &ok);
    EXPECT_TRUE(ok);
    // Each of the 12 levels adds one button and one leaf, and the starting leaf makes 13. Looking
    // records up by id would give 4095 buttons and 4096 leaves instead.
    EXPECT_EQ(CountOf(text, "OBJECT:FCNBT\r\n"), size_t{kDepth});
    EXPECT_EQ(CountOf(text, "OBJECT:ACTION\r\n"), size_t{kDepth + 1});
}

// A damaged record deep in the nest fails the dump; what came before it is still written.
TEST(DataChunkDump, DamagedRecordInASubChunkFailsTheDump)
{
    std::vector<uint8_t> image = NestedImage(3);
    // The innermost chunk's record claims a size past its used bytes.
    platform::WriteLittleEndian32(image.data() + image.size() - 32 + 12, 4096);
    CDataChunk button;
    // The damage sits inside a nested value, so the outer image still attaches and the fault
    // surfaces only during the dump.
    ASSERT_TRUE(button.AttachImageBuffer(image));
    BOOL ok = TRUE;
    const std::string text = Dump(button, 1, 1, 0, 0, &ok);
    EXPECT_FALSE(ok);
    // The three enclosing buttons were opened before the walk reached the bad record, so their
    // blocks are in the text although the dump reports failure.
    EXPECT_EQ(CountOf(text, "OBJECT:FCNBT\r\n"), 3u);
}

// The three flags stand in the order BytesToHexText takes them, and the cases below fill them by
// position.
struct HexCase {
    std::vector<uint8_t> bytes;
    int quoted;
    int escaped;
    int spaced;
    const char* expected;
};

class BytesToHexTextCase : public ::testing::TestWithParam<HexCase> {};

TEST_P(BytesToHexTextCase, FormatsAsAsked)
{
    const HexCase& c = GetParam();
    EXPECT_EQ(BytesToHexText(c.bytes.data(), c.bytes.size(), c.quoted, c.escaped, c.spaced),
              c.expected);
}

// The spaced cases keep the blank after the last byte, even before a closing quote, and an empty
// array gives nothing unquoted but a pair of quotes when quoted.
INSTANTIATE_TEST_SUITE_P(
    Forms, BytesToHexTextCase,
    ::testing::Values(HexCase{{0x00, 0xAB, 0x7F}, 0, 0, 0, "00AB7F"},
                      HexCase{{0x00, 0xAB}, 1, 0, 0, "\"00AB\""},
                      HexCase{{0x0A, 0xFF}, 0, 1, 0, "\\x0A\\xFF"},
                      HexCase{{0x0A, 0xFF}, 0, 0, 1, "0A FF "},
                      HexCase{{0x0A}, 1, 1, 1, "\"\\x0A \""},
                      HexCase{{}, 0, 0, 0, ""},
                      HexCase{{}, 1, 0, 0, "\"\""}));

}  // namespace
