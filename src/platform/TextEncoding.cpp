/*
 * Converts text between Windows-1252 and UTF-8, and makes names and messages fit to show. The
 * readers of UTF-8 share one loop shape: ASCII is taken directly, other bytes go to DecodeUtf8,
 * and a length of 0 makes them take a single byte as Windows-1252 and go on with the next. One
 * table serves both directions, so a byte turned into UTF-8 comes back as the same byte.
 */
#include "platform/TextEncoding.h"

#include <cstdint>

namespace platform {
namespace {

// Code points of bytes 0x80 to 0x9F; the rest of Windows-1252 equals Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, enough for Latin-1 and the table, whose largest value is 0x2122. The
// euro sign, 0x20AC, gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Code points 0x80 to 0x9F are looked up rather than copied, since only five of them stand for
// themselves: U+0081 gives byte 0x81, but U+0085 is not in the table and gives "?".
char FromCodePoint(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is malformed.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp)
{
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t b = byte(i);
    size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (len == 0 || i + len > text.size())
        return 0;
    cp = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms are refused here: E0 80 AF would give 0x2F, below the 0x800 where three bytes
    // begin. Surrogates and values past 0x10FFFF are refused with them.
    const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        auto b = static_cast<uint8_t>(c);
        if (b < 0x80)
            out += c;
        else if (b < 0xA0)
            AppendUtf8(out, kHighControls[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<uint8_t>(text[i]);
        if (b < 0x80) {
            out += text[i++];
            continue;
        }
        char32_t cp = 0;
        size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) {
            out += text[i++];
            continue;
        }
        out += FromCodePoint(cp);
        i += len;
    }
    return out;
}

bool Utf8ToCp1252Exactly(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t len = static_cast<uint8_t>(text[i]) < 0x80 ? 0 : DecodeUtf8(text, i, cp);
        if (len == 0) {
            out += text[i++];
            continue;
        }
        const char c = FromCodePoint(cp);
        // A real question mark is ASCII and took the branch above, and no decoded sequence can
        // give 0x3F, so "?" here means that the character has no place. On this return, out still
        // holds the letters converted before it.
        if (c == '?')
            return false;
        out += c;
        i += len;
    }
    return true;
}

std::string DiskNameToUtf8(std::string_view name)
{
    std::string out;
    out.reserve(name.size() + name.size() / 4);
    for (size_t i = 0; i < name.size();) {
        char32_t cp = 0;
        // ASCII counts as a sequence of length 1 here, which leaves 0 for malformed bytes alone.
        const size_t len = static_cast<uint8_t>(name[i]) < 0x80 ? 1 : DecodeUtf8(name, i, cp);
        if (len == 0) {
            out += Cp1252ToUtf8(name.substr(i, 1));
            ++i;
            continue;
        }
        out.append(name.substr(i, len));
        i += len;
    }
    return out;
}

std::string EscapeControlCharacters(std::string_view text, bool keepLineBreaks)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<uint8_t>(c);
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        if (b >= 0x20 && b != 0x7F && !undefined) {
            out += c;
            continue;
        }
        // A carriage return is written out even in this mode, since on a terminal it would let
        // later text overwrite the line.
        if (keepLineBreaks && (c == '\n' || c == '\t')) {
            out += c;
            continue;
        }
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
            break;
        }
    }
    return out;
}

} // namespace platform
