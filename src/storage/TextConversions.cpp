/*
 * Small text helpers: searching and comparing without regard to case, escaping and unescaping, hex
 * and base-32 output, number parsing, and work on lists of strings and file names. The functions
 * share no state; those that take a non-const reference or a pointer to a list change it in place,
 * and the others return a new value. Character replacement runs through ReplaceAll, and both
 * extension filters share FilterByExtension. Bad input mostly gives a neutral result such as 0, -1
 * or an unchanged text, not an error.
 */
#include "storage/TextConversions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char Upper(char c)
{
    // toupper is undefined for negative values, which a plain char above 127 can have, so the cast
    // to unsigned char is needed.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string UpperCase(std::string text)
{
    for (char& c : text)
        c = Upper(c);
    return text;
}

// Builds the result separately, so inserted text is never scanned again. That lets a quote be
// replaced by two quotes without looping.
void ReplaceAll(std::string& text, char ch, const std::string& with)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == ch)
            result += with;
        else
            result += c;
    }
    text.swap(result);
}

// Accepts only upper-case digits; '0' and every other character end up at the final return as 0.
int LooseHexValue(char c)
{
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Takes what follows the last dot, so "a.tar.gz" gives "GZ". A name without a dot is returned
// whole in upper case and can itself match a list entry.
std::string ExtensionOf(const std::string& file)
{
    size_t dot = file.rfind('.');
    return UpperCase(dot == std::string::npos ? file : file.substr(dot + 1));
}

std::vector<std::string> ExtensionList(const std::string& list)
{
    std::vector<std::string> pieces;
    for (const std::string& piece : SplitText(list, ';')) {
        // Drops empty pieces, so "jpg;;png;" gives JPG and PNG. An empty entry would otherwise
        // match names that end in a dot.
        if (!piece.empty())
            pieces.push_back(UpperCase(piece));
    }
    return pieces;
}

void FilterByExtension(std::vector<std::string>* files, const std::string& list, bool keepListed)
{
    if (!files)
        return;
    std::vector<std::string> extensions = ExtensionList(list);
    std::erase_if(*files, [&](const std::string& file) {
        bool listed = std::find(extensions.begin(), extensions.end(), ExtensionOf(file)) !=
                      extensions.end();
        // Erases the entries on the wrong side: unlisted ones when keeping, listed ones when
        // removing. With an empty list, keeping therefore erases all files and removing erases
        // none.
        return listed != keepListed;
    });
}

} // namespace

BOOL PrependString(std::string& dst, const char* src)
{
    if (!src || !*src)
        return FALSE;
    dst.insert(0, src);
    return TRUE;
}

void AppendCharIfMissing(std::string& text, char ch)
{
    // An empty text stays empty and does not become the lone character.
    if (!text.empty() && text.back() != ch)
        text += ch;
}

void StripTrailingChar(std::string& text, char ch)
{
    if (!text.empty() && text.back() == ch)
        text.pop_back();
}

// Searches upper-cased copies, then applies the offset to the caller's text, which works because
// upper-casing keeps the length. The result points into that text and lives only as long. An empty
// pattern matches at the start.
const char* FindTextNoCase(const char* text, const char* pattern)
{
    if (!text || !pattern)
        return nullptr;
    std::string upperText = UpperCase(text);
    size_t at = upperText.find(UpperCase(pattern));
    return at == std::string::npos ? nullptr : text + at;
}

bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    // The length test must come first; with a longer tail the iterator would start before the
    // text. An empty tail matches.
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                  std::toupper(static_cast<unsigned char>(b)); });
}

// Writes exactly n characters and no terminating null: "abc" with n = 5 gives "abcab".
void FillPattern(char* dst, const char* pattern, int n)
{
    if (!dst || !pattern || !*pattern || n <= 0)
        return;
    const size_t length = std::strlen(pattern);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        dst[i] = pattern[i % length];
}

// A null text counts as empty, which deletes the character.
std::string& ReplaceCharWithText(std::string& buffer, char ch, const char* text)
{
    ReplaceAll(buffer, ch, text ? text : "");
    return buffer;
}

void HexTextToBytes(std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size() / 2 + 1);
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = LooseHexValue(text[i]);
        // An odd last digit is taken as the high half: "414" becomes the bytes 0x41 and 0x40.
        int low = i + 1 < text.size() ? LooseHexValue(text[i + 1]) : 0;
        bytes += static_cast<char>(high * 16 + low);
    }
    text.swap(bytes);
}

std::string EscapeControlChars(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t': result += "\\t"; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        default: result += c;
        }
    }
    return result;
}

std::string UnescapeControlChars(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        // Steps to the character after the backslash; a backslash at the very end has none and is
        // dropped.
        if (++i == text.size())
            break;
        switch (text[i]) {
        case 'n': result += '\n'; break;
        case 'r': result += '\r'; break;
        case 't': result += '\t'; break;
        // An unknown escape keeps just its character, so a doubled backslash becomes one.
        default: result += text[i];
        }
    }
    return result;
}

std::string& DoubleQuoteChars(std::string& text)
{
    ReplaceAll(text, '"', "\"\"");
    return text;
}

std::string& EscapeQuotesInPlace(std::string& text)
{
    ReplaceAll(text, '"', "\\\"");
    ReplaceAll(text, '\'', "\\'");
    return text;
}

std::string EscapeQuotesForScript(const std::string& text)
{
    std::string copy = text;
    // The returned reference is copied into the result before the local string goes away.
    return EscapeQuotesInPlace(copy);
}

std::string& MakeJsSafeText(std::string& text)
{
    std::replace(text.begin(), text.end(), '<', '_');
    std::replace(text.begin(), text.end(), '>', '_');
    ReplaceAll(text, '\'', "\\'");
    ReplaceAll(text, '"', "\\\"");
    return text;
}

std::string& QuoteToEntity(std::string& text)
{
    ReplaceAll(text, '"', "&quot;");
    return text;
}

std::string RemoveDoubleQuotes(const std::string& text)
{
    std::string result = text;
    std::erase(result, '"');
    return result;
}

std::string& DecodeNumericEntities(std::string& text)
{
    // The shortest entity, such as "&#9;", takes four characters.
    if (text.size() <= 3)
        return text;
    size_t at = text.find("&#");
    while (at != std::string::npos) {
        size_t semicolon = text.find(';', at + 2);
        if (semicolon != std::string::npos) {
            size_t digits = semicolon - (at + 2);
            // Only one to three decimal digits are decoded; "&#x41;" and "&#1234;" stay as they
            // are.
            bool decimal = digits >= 1 && digits <= 3 &&
                           std::all_of(text.begin() + static_cast<long>(at + 2),
                                       text.begin() + static_cast<long>(semicolon),
                                       [](char c) { return c >= '0' && c <= '9'; });
            if (decimal) {
                int code = std::atoi(text.substr(at + 2, digits).c_str());
                // Only the low byte is kept: 65 gives 'A', and 300 gives 44, a comma.
                text.replace(at, semicolon + 1 - at, 1, static_cast<char>(code & 0xFF));
            }
        }
        if (at + 1 >= text.size() - 1)
            break;
        // Continues behind the decoded character, so "&#38;#65;" becomes "&#65;" and is not
        // decoded a second time.
        at = text.find("&#", at + 1);
    }
    return text;
}

std::string RemoveTrailingBackslash(const std::string& text)
{
    if (!text.empty() && text.back() == '\\')
        return text.substr(0, text.size() - 1);
    return text;
}

// Null and empty both give an empty string, without a backslash.
std::string AddTrailingBackslash(const char* text)
{
    std::string result = text ? text : "";
    if (!result.empty() && result.back() != '\\')
        result += '\\';
    return result;
}

std::string& TrimLineEnd(std::string& text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

int CountChar(const std::string& text, char ch)
{
    return static_cast<int>(std::count(text.begin(), text.end(), ch));
}

std::string ToHexText(const char* data, int len, BOOL quoted, BOOL cStyle, BOOL spaced)
{
    std::string text;
    if (quoted && len > 0)
        text += '"';
    int count = 0;
    for (int i = 0; data && i < len; ++i) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(data[i]));
        if (cStyle)
            text += "\\x";
        text += digits;
        if (spaced)
            text += ' ';
        // Counts only in quoted mode, so unquoted output is never split. The break comes after the
        // 41st byte, which closes the literal and opens a new one on the next line.
        if (quoted && ++count > 40) {
            text += "\"\r\n\"";
            count = 0;
        }
    }
    if (quoted)
        text += '"';
    return text;
}

std::string ToCStringLiteral(const char* data, int len, BOOL wrap)
{
    static constexpr char kCopied[] = " !(),.<>?{}";
    std::string text = "\"";
    int sinceBreak = 0;
    int breakAfter = 41;
    for (int i = 0; data && i < len; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        // strchr also finds the terminating null of its string, so a zero byte must be ruled out
        // first to get its hex form.
        if (std::isalnum(c) || (c != 0 && std::strchr(kCopied, c))) {
            text += static_cast<char>(c);
        } else if (c == '"') {
            text += "\\\"";
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%x", c);
            text += code;
        }
        // Counts source bytes, not written characters. The first piece holds 41 bytes and later
        // ones 40.
        if (wrap && ++sinceBreak == breakAfter) {
            text += "\"\n\"";
            sinceBreak = 0;
            breakAfter = 40;
        }
    }
    text += '"';
    return text;
}

// Writes the lowest 5 * digits bits, highest group first: 33 with two digits gives "11". Higher
// bits are dropped. A digit count outside 1 to 7 gives a leading '0' and seven digits, so the
// buffer may need nine bytes with the null.
char* EncodeBase32(int32_t value, int digits, char* out)
{
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    static_assert(sizeof kAlphabet == 33);
    char* p = out;
    int count = digits;
    if (digits < 1 || digits > 7) {
        *p++ = kAlphabet[0];
        count = 7;
    }
    for (int k = count - 1; k >= 0; --k)
        *p++ = kAlphabet[(value >> (5 * k)) & 31];
    *p = '\0';
    return out;
}

std::string EncodeBase32(int32_t value, int digits)
{
    char out[9];
    return EncodeBase32(value, digits, out);
}

// Accepts exactly "0x" and four hex digits, so "0x1F2A" gives 7978. Anything else gives 0, the
// same as "0x0000".
int HexIdToInt(const std::string& text)
{
    if (text.size() != 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return 0;
    int value = 0;
    for (size_t i = 2; i < 6; ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        value = value * 16 + digit;
    }
    return value;
}

std::string BoolToText(bool value)
{
    return value ? "true" : "false";
}

// Case is ignored but spaces are not: " true" is false, like any other text not listed.
bool TextToBool(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "1" || lower == "t" || lower == "true" || lower == "yes";
}

std::string IntToText(int value)
{
    return std::to_string(value);
}

int TextToInt(const std::string& text)
{
    if (text.empty())
        return 0;
    errno = 0;
    // Reads as far as the digits go: "12abc" gives 12 and "abc" gives 0.
    long value = std::strtol(text.c_str(), nullptr, 10);
    // Clamps where long is wider than int; where both are equally wide, strtol has already stopped
    // at the limits.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Keeps empty pieces, so n delimiters give n + 1 pieces: "a;;b" gives three, and an empty text
// gives one empty piece.
std::vector<std::string> SplitText(std::string text, char delimiter)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

int FindStringInArray(const std::vector<std::string>* array, const std::string& text)
{
    if (!array)
        return -1;
    auto found = std::find(array->begin(), array->end(), text);
    return found == array->end() ? -1 : static_cast<int>(found - array->begin());
}

void MergeStringArrays(std::vector<std::string>* dst, const std::vector<std::string>* src)
{
    if (!dst || !src || dst == src)
        return;
    for (const std::string& text : *src) {
        // Searches the growing destination, so a text repeated in the source is added once.
        if (std::find(dst->begin(), dst->end(), text) == dst->end())
            dst->push_back(text);
    }
}

std::unique_ptr<std::vector<std::string>> SubtractStringArrays(const std::vector<std::string>* base,
                                                               const std::vector<std::string>* remove)
{
    if (!base)
        return nullptr;
    auto result = std::make_unique<std::vector<std::string>>(*base);
    if (remove) {
        for (const std::string& text : *remove) {
            // Each entry to remove takes out one occurrence: {a, a, b} minus {a} leaves {a, b}. A
            // null base gives null, and a null remove list gives a plain copy.
            auto found = std::find(result->begin(), result->end(), text);
            if (found != result->end())
                result->erase(found);
        }
    }
    return result;
}

void KeepFilesWithExtensions(std::vector<std::string>* files, const std::string& list)
{
    FilterByExtension(files, list, true);
}

void RemoveFilesWithExtensions(std::vector<std::string>* files, const std::string& list)
{
    FilterByExtension(files, list, false);
}

// Sorts in place by byte value, so "Z" comes before "a". A null array is ignored.
void SortStringArray(std::vector<std::string>* array, BOOL descending)
{
    if (!array)
        return;
    // std::string compares bytes as unsigned, as strcmp does.
    if (descending)
        std::sort(array->begin(), array->end(), std::greater<>());
    else
        std::sort(array->begin(), array->end());
}
