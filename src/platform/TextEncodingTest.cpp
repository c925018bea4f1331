/*
 * Checks the conversions against byte strings written out by hand, plus a round trip over every
 * byte but zero. Malformed and unrepresentable input stand in separate cases, because malformed
 * bytes are kept while characters without a place in Windows-1252 are replaced or refused.
 */
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextEncoding, Cp1252RoundTripsEveryByte)
{
    std::string all;
    // High bytes stand side by side here, yet none can be misread as a UTF-8 sequence, as the text
    // is converted to UTF-8 before it is read back.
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
    // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
    EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a\xFF" "b");         // malformed UTF-8 kept as bytes
}

// A password or a user name keeps each letter or is refused: never two texts made one by "?".
TEST(TextEncoding, ExactConversionRefusesWhatWindows1252CannotHold)
{
    const struct {
        const char* utf8;
        bool kept;
        const char* bytes;
    } cases[] = {
        {"bob", true, "bob"},
        {"caf\xC3\xA9 \xE2\x82\xAC?", true, "caf\xE9 \x80?"},          // é and € are Windows-1252 letters
        {"\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9", false, ""},            // ΩΩΩΩ
        {"\xD0\x96\xD0\x96\xD0\x96\xD0\x96", false, ""},            // ЖЖЖЖ
        {"ok\xF0\x9F\x99\x82", false, ""},                    // a letter beyond the 16-bit plane
        {"a\xFF" "b", true, "a\xFF" "b"},                       // malformed UTF-8 kept as bytes
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(Utf8ToCp1252Exactly(c.utf8, out), c.kept) << c.utf8;
        // A refusal leaves the letters before it in out, such as "ok" ahead of the four-byte
        // character, so only kept texts are compared.
        if (c.kept) {
            EXPECT_EQ(out, c.bytes) << c.utf8;
        }
    }
}

// Bad sequences are shown byte by byte: ED A0 80 would decode to the surrogate 0xD800, so it
// becomes U+00ED, U+00A0 and the euro sign.
TEST(TextEncoding, DiskNamesShowTheirLetters)
{
    const struct {
        const char* what;
        std::string name;
        std::string shown;
    } cases[] = {
        {"UTF-8 name", "Lieder f\xC3\xBCr Kinder", "Lieder f\xC3\xBCr Kinder"},
        {"four-byte character", "\xF0\x9F\x8E\xB5.wav", "\xF0\x9F\x8E\xB5.wav"},
        {"Latin-1 name", "L\xE4rm.wav", "L\xC3\xA4rm.wav"},
        {"Windows-1252 byte", "\x80.wav", "\xE2\x82\xAC.wav"},
        {"both in one name", "f\xC3\xBCr-f\xFCr", "f\xC3\xBCr-f\xC3\xBCr"},
        {"cut sequence at the end", "a\xC3", "a\xC3\x83"},
        {"overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiskNameToUtf8(c.name), c.shown) << c.what;
}

TEST(TextEncoding, ControlCharactersAreWrittenOut)
{
    using platform::EscapeControlCharacters;
    EXPECT_EQ(EscapeControlCharacters("a\nb\rc\td\x1B[2J\x07\x7F\x9D\xE9"), "a\\nb\\rc\\td\\x1B[2J\\x07\\x7F\\x9D\xE9");
    EXPECT_EQ(EscapeControlCharacters("line\n\tindented\r\x1B", true), "line\n\tindented\\r\\x1B");
}
