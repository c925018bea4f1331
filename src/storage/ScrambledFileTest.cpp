/*
 * Checks CScrambledFile and the two whole-file conversions on files in a temporary folder.
 * WriteScrambled stores a text and returns the raw bytes of the file, while ReadBack opens the
 * same path and returns what the class makes of it, so a test can compare both views. Further
 * tests follow ReadLine across NULs, block limits and a mix with Read, and the conversions across
 * file names.
 */
#include "storage/ScrambledFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/TestFolder.h"

namespace {

constexpr const char* kHeader = "Ambervale Quist Template File";

class ScrambledFileTest : public ::testing::Test {
protected:
    std::string WriteScrambled(const std::string& text, uint8_t key, const char* header = kHeader)
    {
        CScrambledFile file;
        EXPECT_TRUE(file.Open(m_path.c_str(), CFile::modeCreate, nullptr, key, header));
        file.Write(text.data(), UINT(text.size()));
        file.Close();
        return corvanta::testing::TemporaryFolder::Read(m_path);
    }

    // Passes key 0, so text scrambled with another key comes back only if Open takes the key from
    // the file. One Read returns at most 4,096 bytes, which bounds the texts to compare.
    std::string ReadBack(const char* header = kHeader)
    {
        CScrambledFile file;
        EXPECT_TRUE(file.Open(m_path.c_str(), CFile::modeRead, nullptr, 0, header));
        std::string text(4096, '\0');
        text.resize(file.Read(text.data(), UINT(text.size())));
        return text;
    }

    // Declared before m_path, whose initializer uses it: members are initialized in declaration
    // order.
    corvanta::testing::TemporaryFolder m_folder;
    std::string m_path = m_folder / "course.tpl";
};

} // namespace

TEST_F(ScrambledFileTest, TextRoundTripsAndIsHiddenUnlessTheKeyIsZero)
{
    const std::string text = "BOOK \"Main\"\nPAGE 1\n";
    for (uint8_t key : {uint8_t(0), uint8_t(1), uint8_t(0xA5)}) {
        const std::string stored = WriteScrambled(text, key);
        const size_t start = std::string(kHeader).size();
        ASSERT_EQ(stored.substr(0, start), kHeader);
        EXPECT_EQ(uint8_t(stored[start]), 0x1A);
        EXPECT_EQ(uint8_t(stored[start + 1]), key);
        // Only the first byte is compared: 'B' (42) stays 42 with key 0 and becomes 43 with key 1.
        // With key 0 the second byte still changes, 'O' (4F) to 0D.
        EXPECT_EQ(stored[start + 2] == text[0], key == 0) << int(key);
        EXPECT_EQ(ReadBack(), text);
    }
}

TEST_F(ScrambledFileTest, OtherHeadersAndOverlongHeadersReadAsPlainText)
{
    m_folder.Write("course.tpl", "plain text\n");
    EXPECT_EQ(ReadBack(), "plain text\n");

    // One character past the 80 bytes that Open probes.
    const std::string longHeader(81, 'H');
    WriteScrambled("secret", 7, longHeader.c_str());
    EXPECT_EQ(ReadBack(longHeader.c_str()).substr(0, 81), longHeader);
}

TEST_F(ScrambledFileTest, ReadLineKeepsLineEndsAndReadsAnUnfinishedLastLine)
{
    // The explicit length keeps the inner NUL. The literal has 14 characters, so 15 takes in its
    // closing NUL too, which ReadLine drops from the last line.
    WriteScrambled(std::string("one\r\ntw\0o\nlast", 15), 0x33);
    ::chmod(m_path.c_str(), 0444);
    CScrambledFile file;
    ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeRead, nullptr, 0, kHeader));
    std::string line;
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "one\r\n");
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "tw");
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(file.ReadLine(line));
    EXPECT_EQ(line, "");
}

TEST_F(ScrambledFileTest, ReadLineCrossesReadBlocksAndLeavesTheFileRightAfterTheLine)
{
    // The newline at offset 10,000 falls in the third 4,096-byte block; that block holds 1,831
    // bytes, of which 22 are given back by seeking.
    const std::string longLine(10000, 'a');
    WriteScrambled(longLine + "\n" + "short\n" + "rest of the file", 0x5A);
    CScrambledFile file;
    ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeRead, nullptr, 0, kHeader));
    std::string line;
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, longLine + "\n");
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "short\n");
    // A plain read goes on where the line ended, unscrambled as before.
    char rest[4] = {};
    ASSERT_EQ(file.Read(rest, 4), 4u);
    EXPECT_EQ(std::string(rest, 4), "rest");
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, " of the file");
    EXPECT_FALSE(file.ReadLine(line));
}

TEST_F(ScrambledFileTest, ConvertingThereAndBackRestoresTheBytes)
{
    std::string original;
    // 31 is odd, so the bytes run through all 256 values, NUL, newline and 0x1A among them, and
    // 3,000 bytes need three blocks of 1,024.
    for (int i = 0; i < 3000; ++i)
        original.push_back(char(i * 31));
    m_folder.Write("course.tpl", original);
    ASSERT_TRUE(ConvertToScrambledFile(m_path, 0x5C, kHeader));
    EXPECT_NE(corvanta::testing::TemporaryFolder::Read(m_path), original);
    EXPECT_EQ(ReadBack(), original.substr(0, 4096));
    ASSERT_TRUE(ConvertToPlainFile(m_path, 0x5C, kHeader));
    EXPECT_EQ(corvanta::testing::TemporaryFolder::Read(m_path), original);
    // No replacement file is left behind.
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"course.tpl"});
    EXPECT_FALSE(ConvertToScrambledFile(m_folder / "missing.tpl", 1, kHeader));
}

// The other form is written beside the file under a name of its own: a file whose name is the
// old temporary name ("*.TMP") converts like any other, a file that happens to bear that name
// beside it stays as it is, and a name at the file system's limit converts too.
TEST_F(ScrambledFileTest, ConvertingAFileOfAnyNameTouchesNothingElse)
{
    // 3,032 bytes: more than one conversion block, yet within ReadBack's single read.
    const std::string original = "The first line\r\nand the second, " + std::string(3000, 'z');
    const std::string names[] = {"notes.TMP", "notes.tmp", "notes", "notes.txt", std::string(255, 'n')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        corvanta::testing::TemporaryFolder folder;
        if (name != "notes.TMP")
            folder.Write("notes.TMP", "someone's own");
        // WriteScrambled and ReadBack work on m_path, so pointing it here makes them use this
        // round's folder.
        m_path = folder / name;
        WriteScrambled(original, 0x5C);
        const std::vector<std::string> before = folder.Names();
        ASSERT_TRUE(ConvertToPlainFile(m_path, 0x5C, kHeader));
        ASSERT_EQ(corvanta::testing::TemporaryFolder::Read(m_path), original);
        ASSERT_TRUE(ConvertToScrambledFile(m_path, 0x5C, kHeader));
        EXPECT_NE(corvanta::testing::TemporaryFolder::Read(m_path), original);
        EXPECT_EQ(ReadBack(), original);
        EXPECT_EQ(folder.Names(), before);
        if (name != "notes.TMP") {
            EXPECT_EQ(corvanta::testing::TemporaryFolder::Read(folder / "notes.TMP"), "someone's own");
        }
    }
}
