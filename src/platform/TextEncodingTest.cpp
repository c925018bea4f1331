#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextEncoding, Cp1252RoundTripsEveryByte)
{
    std::string all;
    for (int i = 1; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(TextEncoding, KnownCharacters)
{
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");          // euro sign
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9"), "caf\xC3\xA9");         // e acute
    EXPECT_EQ(Cp1252ToUtf8("\x93q\x94"), "\xE2\x80\x9Cq\xE2\x80\x9D");
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");              // no place in Windows-1252
    EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a\xFF" "b");         // malformed UTF-8 kept as bytes
}

TEST(TextEncoding, ControlCharactersAreWrittenOut)
{
    using platform::EscapeControlCharacters;
    EXPECT_EQ(EscapeControlCharacters("a\nb\rc\td\x1B[2J\x07\x7F\x9D\xE9"), "a\\nb\\rc\\td\\x1B[2J\\x07\\x7F\\x9D\xE9");
    EXPECT_EQ(EscapeControlCharacters("line\n\tindented\r\x1B", true), "line\n\tindented\\r\\x1B");
}
