/*
 * Pins both checksums to known vectors, to an independent bitwise calculation and to each other
 * across split input. The last test renders the generated script into a memory file and parses it
 * back, so that a change to the table or to the script's text shows up here.
 */
#include "storage/Crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/TestRegistry.h"

// The common check value of these nine digits is 0xCBF43926; its complement is 0x340BC6D9.
TEST(Crc32, KnownVectorFromAllOnesIsTheComplementOfTheCommonCheck)
{
    EXPECT_EQ(Crc32("123456789", 9, 0xFFFFFFFFu), 0x340BC6D9u);
    EXPECT_EQ(Crc32String("123456789"), 0x340BC6D9u);
}

TEST(Crc32, NoBytesReturnTheStartValue)
{
    EXPECT_EQ(Crc32(nullptr, 0, 0x12345678u), 0x12345678u);
    EXPECT_EQ(Crc32String(""), 0xFFFFFFFFu);
}

TEST(Crc32, ChainedCallsEqualOneCall)
{
    const char* text = "The quick brown fox jumps over the lazy dog";
    uint32_t whole = Crc32(text, 43, 0xFFFFFFFFu);
    // The text has 43 characters, split here into 10 and 33.
    uint32_t chained = Crc32(text + 10, 33, Crc32(text, 10, 0xFFFFFFFFu));
    EXPECT_EQ(chained, whole);
}

TEST(Crc32, MatchesTheTableWalkForAnyStartValue)
{
    // The plain byte-wise table walk, as the format defines it.
    auto reference = [](const std::vector<uint8_t>& bytes, uint32_t crc) {
        for (uint8_t b : bytes) {
            uint32_t entry = (crc ^ b) & 0xFF;
            for (int i = 0; i < 8; ++i)
                entry = (entry & 1) ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
            crc = (crc >> 8) ^ entry;
        }
        return crc;
    };
    // The step 7 is odd, so each run of 256 bytes holds every byte value once and the 1000 bytes
    // reach them all.
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    for (uint32_t start : {0u, 0xFFFFFFFFu, 0x0000FFFFu, 0xDEADBEEFu})
        EXPECT_EQ(Crc32(bytes.data(), bytes.size(), start), reference(bytes, start)) << start;
}

TEST(Crc16, KnownVectorsAndTheOneChangedTableEntry)
{
    // 0xBB3D is also the check value of the unaltered CRC-16 table, so this vector says nothing
    // about entry 64. The single byte 0x40 does, since from 0 it picks exactly that entry.
    EXPECT_EQ(Crc16("123456789", 9), 0xBB3D);
    const uint8_t at = 0x40;
    EXPECT_EQ(Crc16(&at, 1), 0x0001);
    EXPECT_EQ(Crc16Table()[1], 0xC0C1);
    EXPECT_EQ(Crc16Table()[64], 0x0001);
}

TEST(Crc16, StringFormStartsFromTheCallersValue)
{
    EXPECT_EQ(Crc16String(0, "123456789"), 0xBB3D);
    EXPECT_EQ(Crc16String(0, ""), 0);
    // Passing the first result as the start value must continue the sum as if the text had never
    // been split.
    uint16_t first = Crc16String(0, "1234");
    EXPECT_EQ(Crc16String(first, "56789"), 0xBB3D);
}

TEST(Crc16Script, CarriesTheWholeTableAndBothFunctions)
{
    corvanta::testing::TemporaryRegistry registry;
    CMemFile file;
    WriteCrc16Script(&file);
    const std::string script(file.Bytes().begin(), file.Bytes().end());
    // The writer compacts script white space, so the text is compared without it.
    std::string bare = script;
    bare.erase(std::remove_if(bare.begin(), bare.end(), [](unsigned char c) { return std::isspace(c); }), bare.end());
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(bare.rfind("varct=newArray();", 0), 0u);
    // Every item reads ct[index]=0xHHHH; with four upper-case digits, in index order.
    int count = 0;
    for (size_t at = bare.find("ct[", 0); at != std::string::npos; at = bare.find("ct[", at + 1)) {
        unsigned index = 0;
        char hex[5] = {};
        // %n is not counted in sscanf's result, so used staying 0 is the only sign that the
        // closing semicolon was missing.
        int used = 0;
        if (std::sscanf(bare.c_str() + at, "ct[%u]=0x%4[0-9A-F];%n", &index, hex, &used) != 2 || used == 0)
            continue;   // the table's use inside crc16Add
        EXPECT_EQ(index, static_cast<unsigned>(count));
        // The remainder keeps a wrong index inside the table, so the test fails by its
        // expectations and not by a bad read.
        EXPECT_EQ(std::strtoul(hex, nullptr, 16), Crc16Table()[index % 256]);
        ++count;
    }
    EXPECT_EQ(count, 256);
    EXPECT_NE(script.find("ct[1]=0xC0C1;"), std::string::npos);
    EXPECT_NE(bare.find("functioncrc16Add(crc,c){return(((crc>>8)&0x00ff)^(ct[(crc^c)&0x00ff]));};"),
              std::string::npos);
    EXPECT_NE(bare.find("functioncrc16AddString(string){varj;varuCrc=0;"), std::string::npos);
    EXPECT_NE(bare.find("uCrc=crc16Add(uCrc,string.charCodeAt(j));};return(uCrc);};"), std::string::npos);
}
