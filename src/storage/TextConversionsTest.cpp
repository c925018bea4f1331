/*
 * Checks the text conversions with GoogleTest in two ways. Operations that turn one text into
 * another run from a table: a TextCase names the operation, Apply looks the name up in a map and
 * runs the function on its own copy of the input, and one parameterised test compares the outcome.
 * Functions with other signatures, such as buffers, numbers and lists, have tests of their own
 * below. A new table operation needs its entry in the map before a case can name it.
 */
#include "storage/TextConversions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Strings = std::vector<std::string>;

struct TextCase {
    const char* operation;
    std::string input;
    std::string expected;
    // GoogleTest prints a parameter through this operator, so a failing case shows its operation
    // and input and not only its index.
    friend std::ostream& operator<<(std::ostream& out, const TextCase& c)
    {
        return out << c.operation << "(" << c.input << ")";
    }
};

// The text comes by value because many operations edit in place: the lambdas get a reference to
// this copy, and the test parameter stays untouched.
std::string Apply(const std::string& operation, std::string text)
{
    static const std::map<std::string, std::function<std::string(std::string&)>> operations = {
        {"Escape", [](std::string& t) { return EscapeControlChars(t); }},
        {"Unescape", [](std::string& t) { return UnescapeControlChars(t); }},
        {"DoubleQuote", [](std::string& t) { return DoubleQuoteChars(t); }},
        {"EscapeQuotes", [](std::string& t) { return EscapeQuotesInPlace(t); }},
        {"ForScript", [](std::string& t) { return EscapeQuotesForScript(t); }},
        {"JsSafe", [](std::string& t) { return MakeJsSafeText(t); }},
        {"Entity", [](std::string& t) { return QuoteToEntity(t); }},
        {"NoQuotes", [](std::string& t) { return RemoveDoubleQuotes(t); }},
        {"Entities", [](std::string& t) { return DecodeNumericEntities(t); }},
        {"NoBackslash", [](std::string& t) { return RemoveTrailingBackslash(t); }},
        {"Backslash", [](std::string& t) { return AddTrailingBackslash(t.c_str()); }},
        {"TrimLineEnd", [](std::string& t) { return TrimLineEnd(t); }},
        {"HexBytes", [](std::string& t) { HexTextToBytes(t); return t; }},
        {"Slash*", [](std::string& t) { AppendCharIfMissing(t, '*'); return t; }},
        {"Strip*", [](std::string& t) { StripTrailingChar(t, '*'); return t; }},
        {"Expand%", [](std::string& t) { return ReplaceCharWithText(t, '%', "%20"); }},
    };
    // at() throws for a name that is not in the map, so a misspelt operation fails its case
    // instead of passing unnoticed.
    return operations.at(operation)(text);
}

class TextEdits : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextEdits, ConvertAsDocumented)
{
    EXPECT_EQ(Apply(GetParam().operation, GetParam().input), GetParam().expected);
}

// Some expected values need arithmetic. "&#321;" gives "A" because 321 does not fit a byte and 321
// - 256 = 65. "41Ba" gives 0x41 and 0xB0, since the lower-case a counts as 0, and the lone "4"
// becomes 0x40, which is "@". That result carries an explicit length of 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextEdits,
    ::testing::Values(
        TextCase{"Escape", "a\tb\nc\rd\\", "a\\tb\\nc\\rd\\"},
        TextCase{"Unescape", "a\\tb\\nc\\rd", "a\tb\nc\rd"},
        TextCase{"Unescape", "a\\", "a"},
        TextCase{"Unescape", "\\q\\\\", "q\\"},
        TextCase{"DoubleQuote", "say \"hi\"", "say \"\"hi\"\""},
        TextCase{"EscapeQuotes", "it's \"x\"", "it\\'s \\\"x\\\""},
        TextCase{"ForScript", "'", "\\'"},
        TextCase{"JsSafe", "<b>'\"", "_b_\\'\\\""},
        TextCase{"Entity", "\"a\"", "&quot;a&quot;"},
        TextCase{"NoQuotes", "\"a\"b\"", "ab"},
        TextCase{"Entities", "x&#65;y&#1234;", "xAy&#1234;"},
        TextCase{"Entities", "&#72;&#105;", "Hi"},
        TextCase{"Entities", "&#x41;&amp;&#;&#6a;", "&#x41;&amp;&#;&#6a;"},
        TextCase{"Entities", "&#9;", "\t"},
        TextCase{"Entities", "&#9", "&#9"},
        TextCase{"Entities", "a&#321;", "aA"},
        TextCase{"NoBackslash", "C:\\dir\\", "C:\\dir"},
        TextCase{"NoBackslash", "", ""},
        TextCase{"Backslash", "C:\\dir", "C:\\dir\\"},
        TextCase{"Backslash", "C:\\dir\\", "C:\\dir\\"},
        TextCase{"Backslash", "", ""},
        TextCase{"TrimLineEnd", "line\r\n\n\r", "line"},
        TextCase{"HexBytes", "41Ba", std::string("A\xB0", 2)},
        TextCase{"HexBytes", "4", "@"},
        TextCase{"Slash*", "a", "a*"},
        TextCase{"Slash*", "a*", "a*"},
        TextCase{"Slash*", "", ""},
        TextCase{"Strip*", "a**", "a*"},
        TextCase{"Expand%", std::string(300, '%'), [] {
                     // Every one of the 300 signs grows to three characters, so 900 are expected;
                     // a replacement limited to a small fixed buffer would show here.
                     std::string s;
                     for (int i = 0; i < 300; ++i)
                         s += "%20";
                     return s;
                 }()}));

TEST(TextConversions, EscapeThenUnescapeGivesTextBack)
{
    // The text holds no backslash on purpose: escaping leaves a backslash as it is while
    // unescaping consumes it, so the round trip holds only for texts without one.
    const std::string text = "tab\there\r\nnext line\n";
    EXPECT_EQ(UnescapeControlChars(EscapeControlChars(text)), text);
}

TEST(TextConversions, PrependAndFill)
{
    std::string text = "World";
    EXPECT_TRUE(PrependString(text, "Hello "));
    EXPECT_EQ(text, "Hello World");
    EXPECT_FALSE(PrependString(text, ""));
    EXPECT_FALSE(PrependString(text, nullptr));
    EXPECT_EQ(text, "Hello World");

    // Eleven marks and a terminator fill the array. FillPattern writes ten characters and no
    // terminator, so the mark at index 10 must survive and the old terminator still ends the text.
    char buffer[12] = "###########";
    FillPattern(buffer, "DS1-", 10);
    EXPECT_STREQ(buffer, "DS1-DS1-DS#");
}

TEST(TextConversions, FindTextIgnoringCase)
{
    const char* command = "c:\\tools\\App.Exe /x";
    // The point of ".Exe" is at index 12, and the blank in the pattern has to match the one before
    // "/x".
    EXPECT_EQ(FindTextNoCase(command, ".EXE "), command + 12);
    EXPECT_EQ(FindTextNoCase(command, ".COM "), nullptr);
    EXPECT_EQ(FindTextNoCase(nullptr, "x"), nullptr);
    EXPECT_EQ(CountChar("a,b,,c", ','), 3);
}

TEST(TextConversions, HexTextForms)
{
    // 0xAB is negative where char is signed, so this value also checks that a byte yields two
    // digits and not a sign-extended number.
    const char bytes[] = {'\x01', '\xAB', 'z'};
    EXPECT_EQ(ToHexText(bytes, 3, FALSE, FALSE, FALSE), "01AB7A");
    EXPECT_EQ(ToHexText(bytes, 3, TRUE, TRUE, TRUE), "\"\\x01 \\xAB \\x7A \"");
    // 42 bytes are one more than a quoted piece holds. With exactly 41 the break still follows the
    // full piece and leaves an empty one, and with none only the closing quote is written.
    const std::string many(42, 'A');
    std::string pairs;
    for (int i = 0; i < 41; ++i)
        pairs += "41";
    EXPECT_EQ(ToHexText(many.data(), 42, TRUE, FALSE, FALSE), "\"" + pairs + "\"\r\n\"41\"");
    EXPECT_EQ(ToHexText(many.data(), 41, TRUE, FALSE, FALSE), "\"" + pairs + "\"\r\n\"\"");
    EXPECT_EQ(ToHexText(many.data(), 0, TRUE, FALSE, FALSE), "\"");
    EXPECT_EQ(ToCStringLiteral("a\"b\n\xE9", 5, FALSE), "\"a\\\"b\\xa\\xe9\"");
    // 82 bytes split into 41, 40 and 1, which covers the longer first piece and a regular one
    // after it.
    const std::string wide(82, 'w');
    EXPECT_EQ(ToCStringLiteral(wide.data(), 82, TRUE),
              "\"" + std::string(41, 'w') + "\"\n\"" + std::string(40, 'w') + "\"\n\"" + "w\"");
}

TEST(TextConversions, Base32Digits)
{
    // 33 is 1 * 32 + 1, hence two ones.
    EXPECT_EQ(EncodeBase32(33, 2), "11");
    EXPECT_EQ(EncodeBase32(5, 3), "005");
    EXPECT_EQ(EncodeBase32(31, 1), "Z");
    EXPECT_EQ(EncodeBase32(10, 1), "A");
    EXPECT_EQ(EncodeBase32(18, 1), "J") << "I is left out";
    EXPECT_EQ(EncodeBase32(1, 0), "00000001");
    // Seven digits take 35 bits, three more than the value has, and the sign fills the rest. For
    // INT32_MIN the top digit is therefore binary 11110, or 30, which is "Y".
    EXPECT_EQ(EncodeBase32(-1, 7), "ZZZZZZZ");
    EXPECT_EQ(EncodeBase32(INT32_MIN, 7)[0], 'Y') << "the seventh digit of a negative value is 30";
    // Nine bytes hold the longest form, eight characters, and the terminator.
    char out[9];
    EXPECT_STREQ(EncodeBase32(32767, 3, out), "ZZZ");
}

TEST(TextConversions, NumbersAndYesNo)
{
    EXPECT_EQ(HexIdToInt("0x00B2"), 178);
    EXPECT_EQ(HexIdToInt("0Xb2fF"), 0xB2FF);
    EXPECT_EQ(HexIdToInt("178"), 0);
    EXPECT_EQ(HexIdToInt("0x12345"), 0);
    EXPECT_EQ(HexIdToInt("0x00G2"), 0);
    for (const char* yes : {"TRUE", "Yes", "1", "t"})
        EXPECT_TRUE(TextToBool(yes)) << yes;
    for (const char* no : {"y", "on", "0", "", "false"})
        EXPECT_FALSE(TextToBool(no)) << no;
    EXPECT_EQ(BoolToText(true), "true");
    EXPECT_EQ(BoolToText(false), "false");
    EXPECT_EQ(IntToText(-42), "-42");
    EXPECT_EQ(TextToInt(""), 0);
    EXPECT_EQ(TextToInt("  -12abc"), -12);
    EXPECT_EQ(TextToInt("abc"), 0);
    EXPECT_EQ(TextToInt("99999999999"), INT32_MAX);
}

TEST(TextConversions, SplitKeepsLastPiece)
{
    EXPECT_EQ(SplitText("a.b.", '.'), (Strings{"a", "b", ""}));
    EXPECT_EQ(SplitText("", '.'), (Strings{""}));
    EXPECT_EQ(SplitText("8,2", '.'), (Strings{"8,2"}));
    EXPECT_EQ(SplitText("8.2.1.5", '.'), (Strings{"8", "2", "1", "5"}));
}

TEST(TextConversions, StringListOperations)
{
    Strings dst{"A"};
    // "B" occurs twice but is added once, so the search must also see elements appended during the
    // same call.
    const Strings src{"B", "A", "B"};
    MergeStringArrays(&dst, &src);
    EXPECT_EQ(dst, (Strings{"A", "B"}));
    EXPECT_EQ(FindStringInArray(&dst, "B"), 1);
    EXPECT_EQ(FindStringInArray(&dst, "C"), -1);
    EXPECT_EQ(FindStringInArray(nullptr, "A"), -1);

    // One "a" in the second list takes out only the first "a" of the base; "x" matches nothing and
    // changes nothing.
    const Strings base{"a", "b", "a", "c"};
    const Strings remove{"a", "c", "x"};
    auto rest = SubtractStringArrays(&base, &remove);
    ASSERT_TRUE(rest);
    EXPECT_EQ(*rest, (Strings{"b", "a"}));

    // "d.av" guards against a plain substring search, because "av" occurs inside "wav".
    Strings files{"a.WAV", "b.mid", "c.mp3", "README", "d.av"};
    KeepFilesWithExtensions(&files, "wav;MID");
    EXPECT_EQ(files, (Strings{"a.WAV", "b.mid"}));
    files = {"a.WAV", "b.mid", "c.mp3", "README"};
    RemoveFilesWithExtensions(&files, "wav;MID;");
    EXPECT_EQ(files, (Strings{"c.mp3", "README"}));

    // 0xE9 must sort after the letters, which holds only when bytes compare as unsigned values.
    Strings sorted{"b", "B", "a", "\xE9"};
    SortStringArray(&sorted, FALSE);
    EXPECT_EQ(sorted, (Strings{"B", "a", "b", "\xE9"}));
    SortIntArray(&sorted, TRUE);
    EXPECT_EQ(sorted, (Strings{"\xE9", "b", "a", "B"}));
}

} // namespace
