/*
 * Packs a ten-byte file into a copy of an executable, then checks the text, size and message
 * numbers that reads at several offsets return.
 */
#include "storage/AppendFileDemo.h"

#include <gtest/gtest.h>

#include "platform/TestFolder.h"
#include "storage/AFileReader.h"
#include "storage/AFileTestSupport.h"
#include "storage/ContainerTestSupport.h"

using corvanta::testing::BytesOf;
using corvanta::testing::MakeExecutableCarrying;

TEST(AppendFileDemo, ReadsAnAppendedFileFromAnOffset)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string program = folder / "corvanta-carrying";
    std::vector<uint8_t> bytes = BytesOf("0123456789");
    bytes[3] = 0;
    ASSERT_TRUE(MakeExecutableCarrying(CORVANTA_EXECUTABLE, program, {{"NOTES.TXT", bytes}}));
    CAFileReader reader(program);

    AppendFileDemoRead read = ReadAppendedFileFrom(reader, "NOTES.TXT", 2);
    EXPECT_EQ(read.message, 0u);
    EXPECT_EQ(read.size, 10);
    // The NUL put at index 3 comes back as a blank, so the text keeps all eight bytes from offset
    // 2 on.
    EXPECT_EQ(read.text, "2 456789");
    // An offset equal to the size is valid and reads nothing; 11, one past it, is refused below.
    EXPECT_EQ(ReadAppendedFileFrom(reader, "NOTES.TXT", 10).text, "");

    struct Case {
        const char* name;
        int64_t offset;
        UINT message;
    };
    for (const Case& c : {Case{"NOTES.TXT", 11, 249003}, Case{"NOTES.TXT", -1, 249003}, Case{"ABSENT.TXT", 0, 249002}})
        EXPECT_EQ(ReadAppendedFileFrom(reader, c.name, c.offset).message, c.message) << c.name << " " << c.offset;
}
