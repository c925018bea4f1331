/*
 * Walks one memory file through overwriting, a short read at its end, a refused seek before its
 * start and a write past its end.
 */
#include "platform/File.h"

#include <gtest/gtest.h>

TEST(CMemFile, WritesAppendAtThePositionAndReadsStopAtTheEnd)
{
    CMemFile file;
    EXPECT_EQ(file.Write("abcdef", 6), 6u);
    EXPECT_EQ(file.Seek(2, CFile::begin), 2);
    EXPECT_EQ(file.Write("XY", 2), 2u);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.Seek(-1, CFile::end), 5);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 8), 1u);
    EXPECT_EQ(buffer[0], 'f');
    EXPECT_EQ(file.Read(buffer, 8), 0u);
    EXPECT_EQ(file.Seek(-10, CFile::current), -1);
    // Position 8 lies past the length of 6, so bytes 6 and 7 must come out as zeros.
    EXPECT_EQ(file.Seek(8, CFile::begin), 8);
    EXPECT_EQ(file.Write("z", 1), 1u);
    EXPECT_EQ(file.Bytes(), (std::vector<uint8_t>{'a', 'b', 'X', 'Y', 'e', 'f', 0, 0, 'z'}));
}
