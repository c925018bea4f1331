/*
 * Tests the appended-file reader on real executables: the program as built, a copy made to carry
 * two files, and the test program itself. The fixture builds a small course container, appends it
 * to the copy behind a plain ten-byte file, and records message boxes so that tests can check
 * which were shown. The tests then reach the files through CAFileReader and, for the course,
 * through CPmtFile.
 */
#include "storage/AFileReader.h"

#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "storage/AFileTestSupport.h"
#include "storage/ContainerTestSupport.h"

using corvanta::testing::AddInternalFile;
using corvanta::testing::AppendedFile;
using corvanta::testing::BytesOf;
using corvanta::testing::MakeContainer;
using corvanta::testing::MakeExecutableCarrying;
using corvanta::testing::ReadInternalFile;
using corvanta::testing::ReadWholeFile;

namespace {

class AFileReaderTest : public ::testing::Test {
protected:
    // A copy of the program carrying a translation table and then a course.
    void SetUp() override
    {
        CPmtFile container;
        ASSERT_TRUE(MakeContainer(container, m_folder / "course.aqc"));
        ASSERT_TRUE(AddInternalFile(container, "NAV.LST", BytesOf("book list")));
        ASSERT_TRUE(AddInternalFile(container, "Intro.PG", BytesOf("first page")));
        container.Close();
        // The container is closed first, so the bytes are taken from a finished file.
        m_course = ReadWholeFile(m_folder / "course.aqc");
        ASSERT_TRUE(MakeExecutableCarrying(CORVANTA_EXECUTABLE, m_program,
                                           {{"TRANSLATION.DAT", BytesOf("0123456789")},
                                            {"Safety.aqc", m_course}}));
    }

    // Must stay the first member: m_program is initialised from it, and members are built in order
    // of declaration.
    corvanta::testing::TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    std::string m_program = m_folder / "corvanta-with-course";
    std::vector<uint8_t> m_course;
};

} // namespace

TEST_F(AFileReaderTest, TheProgramAsBuiltCarriesAnEmptyDirectory)
{
    CAFileReader reader(CORVANTA_EXECUTABLE);
    EXPECT_FALSE(reader.Directory().IsFilled());
    EXPECT_EQ(reader.Directory().GetCount(), 0u);
    EXPECT_EQ(reader.Directory().GetEntries(), nullptr);
    EXPECT_FALSE(reader.Open("TRANSLATION.DAT"));

    CPmtFile container;
    // Without an appended course the program is no container, and the refusal is reported through
    // a message.
    EXPECT_FALSE(container.Open(CORVANTA_EXECUTABLE, FALSE));
    EXPECT_EQ(m_messages.Last().id, 203005u);
}

TEST_F(AFileReaderTest, ACopyCarryingACourseListsAndOpensIt)
{
    CPmtFile container;
    ASSERT_TRUE(container.Open(m_program, FALSE));
    ASSERT_TRUE(container.LoadTables());
    EXPECT_TRUE(container.IsFromExecutable());
    CAFileReader reader(m_program);
    // The container's positions are counted from the place where the appended course begins in the
    // executable.
    EXPECT_EQ(container.GetBaseOffset(), reader.Directory().Find("Safety.aqc")->offset);
    EXPECT_EQ(container.GetFileNames(), (std::vector<std::string>{"NAV.LST", "Intro.PG"}));
    EXPECT_EQ(ReadInternalFile(container, "Intro.PG"), BytesOf("first page"));
    container.Close();
    EXPECT_TRUE(m_messages.Requests().empty());
}

TEST_F(AFileReaderTest, ReadsStayInsideTheEntry)
{
    CAFileReader reader(m_program);
    EXPECT_EQ(reader.Directory().GetCount(), 2u);
    EXPECT_EQ(reader.GetLength(), -1);
    EXPECT_EQ(reader.Read(nullptr, 1), -1);
    // Open compares case, while ReadAll further down finds the same spelling.
    EXPECT_FALSE(reader.Open("translation.dat"));
    ASSERT_TRUE(reader.Open("TRANSLATION.DAT"));
    // One entry is already open, so a second Open is refused.
    EXPECT_FALSE(reader.Open("Safety.aqc"));
    EXPECT_EQ(reader.GetLength(), 10);
    char out[16] = {};
    // Four bytes before the end of ten is position 6, so the read of ten bytes that follows gets
    // only 4.
    EXPECT_EQ(reader.Seek(-4, CFile::end), 6);
    EXPECT_EQ(reader.Read(out, 10), 4);
    EXPECT_EQ(std::string(out, 4), "6789");
    EXPECT_EQ(reader.Seek(-1, CFile::begin), -1); // before the entry
    // The last seek left the position one byte before the entry, where reading is refused.
    EXPECT_EQ(reader.Read(out, 1), -1);
    // 7 is none of the known seek origins.
    EXPECT_EQ(reader.Seek(2, 7), -1);
    CFileStatus status;
    EXPECT_TRUE(reader.GetStatus(status));
    EXPECT_EQ(status.m_size, 10u);

    EXPECT_TRUE(reader.CopyOut(m_folder / "out.dat"));
    EXPECT_EQ(ReadWholeFile(m_folder / "out.dat"), BytesOf("0123456789"));
    reader.Close();
    EXPECT_FALSE(reader.CopyOut(m_folder / "none.dat"));

    std::vector<uint8_t> whole;
    // Works although the reader was closed above, since ReadAll opens the executable itself.
    EXPECT_TRUE(reader.ReadAll("translation.dat", whole));
    EXPECT_EQ(whole, BytesOf("0123456789"));
    EXPECT_FALSE(reader.ReadAll("missing", whole));
}

TEST(AFileReaderOfTheTests, ATestProgramWithoutTheSectionHasNoFiles)
{
    // The static functions look at the running process, which here is the test program and carries
    // no directory.
    EXPECT_EQ(CAFileReader::GetFileCount(), 0u);
    EXPECT_EQ(CAFileReader::GetEntries(), nullptr);
    EXPECT_EQ(CAFileReader::FindEntry("x"), nullptr);
    std::string path;
    EXPECT_TRUE(GetModuleExePath(path));
    EXPECT_NE(path.find("corvanta_storage_tests"), std::string::npos);
}
