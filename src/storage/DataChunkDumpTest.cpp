#include "storage/DataChunkDump.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/File.h"
#include "platform/MessageSink.h"
#include "storage/DataChunk.h"

namespace {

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
    BOOL ok = FALSE;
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
    button.SetCharArray(118, static_cast<uint32_t>(bytes.size()), bytes.data());
    const std::string text = Dump(button, 0, 0, 0);
    ASSERT_EQ(text.rfind("    LOGFONT = \"", 0), 0u);
    // Three quoted pieces on three lines: 41, 41 and 18 bytes of two digits each.
    std::vector<size_t> pieces;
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
    chunk.SetCharArray(1401, 2, raw.data());
    CDataChunk sub;
    sub.SetName("ACTION");
    sub.SetInt(1, 1);
    chunk.SetDataChunk(11, &sub);
    EXPECT_EQ(Dump(chunk, 0, 0, 0),
              "    ?PCH_9 = \"x\";\r\n"
              "    ?DOUBLE_10 = 0.250000;\r\n"
              "    ?PCH_1401 = \"0102\";\r\n");
}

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
