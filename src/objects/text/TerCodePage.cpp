/*
 * Converts characters between the bytes of Windows code pages and Unicode, and writes Unicode out
 * as UTF-8. Lookups of single bytes go through a pair of tables for the page, built with iconv
 * when the page is first asked for and then kept for the rest of the process. Characters below
 * 0x80 are the same in the supported pages and skip the tables. Double-byte pairs are not cached:
 * each goes to iconv by itself. The table cache is the only shared state, and a mutex guards it.
 */
#include "objects/text/TerCodePage.h"

#include <iconv.h>

#include <array>
#include <mutex>
#include <unordered_map>

namespace {

struct SingleByteTable {
    std::array<uint32_t, 256> toUnicode{};
    std::unordered_map<uint32_t, uint8_t> fromUnicode;
};

// Converts bytes of a code page to one Unicode character through iconv; 0 when the bytes are
// not one character there.
uint32_t ConvertOne(const char* codePageName, const uint8_t* bytes, size_t count)
{
    // A converter opened for this one call carries no shift state over from earlier bytes. Naming
    // the byte order keeps iconv from writing a byte order mark, which would take up four of the
    // output bytes.
    iconv_t cd = iconv_open("UTF-32LE", codePageName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in[2] = {static_cast<char>(bytes[0]), count > 1 ? static_cast<char>(bytes[1]) : '\0'};
    char* inPtr = in;
    size_t inLeft = count;
    uint8_t out[8] = {};
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // One character means that all input was used and exactly four bytes came out. A lead byte
    // alone fails as incomplete input; a pair that is really two characters yields eight bytes,
    // which is why the buffer has room for them.
    if (result == static_cast<size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 4)
        return 0;
    return static_cast<uint32_t>(out[0]) | static_cast<uint32_t>(out[1]) << 8 | static_cast<uint32_t>(out[2]) << 16 |
           static_cast<uint32_t>(out[3]) << 24;
}

std::string CodePageName(int codePage)
{
    return "CP" + std::to_string(codePage);
}

// The returned reference outlives the lock. That holds because a table is filled completely before
// the mutex is released, is not changed or erased afterwards, and an unordered_map does not move
// its elements when it grows.
const SingleByteTable& TableFor(int codePage)
{
    static std::mutex mutex;
    static std::unordered_map<int, SingleByteTable> tables;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = tables.find(codePage);
    if (found != tables.end())
        return found->second;
    SingleByteTable& table = tables[codePage];
    const std::string name = CodePageName(codePage);
    for (int b = 0; b < 256; ++b) {
        const uint8_t byte = static_cast<uint8_t>(b);
        uint32_t character = b < 0x80 ? static_cast<uint32_t>(b) : ConvertOne(name.c_str(), &byte, 1);
        // Zero means that iconv found no character, so the byte keeps its own number: 0x81, a lead
        // byte in page 932, becomes U+0081 when it stands alone.
        if (character == 0)
            character = static_cast<uint32_t>(b);
        table.toUnicode[static_cast<size_t>(b)] = character;
        // emplace keeps the first entry, so when two bytes give the same character the lower byte
        // is the one written back.
        table.fromUnicode.emplace(character, byte);
    }
    return table;
}

// Limits the cache to these fifteen pages; other numbers share the table of 1252. The double-byte
// pages are here for their bytes that stand alone, such as 0xB1 in page 932, the half-width
// katakana U+FF71.
int SingleByteCodePage(int codePage)
{
    switch (codePage) {
    case 437: case 874: case 932: case 936: case 949: case 950: case 1250: case 1251: case 1252: case 1253:
    case 1254: case 1255: case 1256: case 1257: case 1258:
        return codePage;
    default:
        return 1252;
    }
}

} // namespace

int CharSetToCodePage(uint8_t charSet)
{
    switch (charSet) {
    case SHIFTJIS_CHARSET: return 932;
    case HANGUL_CHARSET: return 949;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    case GREEK_CHARSET: return 1253;
    case TURKISH_CHARSET: return 1254;
    case VIETNAMESE_CHARSET: return 1258;
    case HEBREW_CHARSET: return 1255;
    case ARABIC_CHARSET: return 1256;
    case BALTIC_CHARSET: return 1257;
    case RUSSIAN_CHARSET: return 1251;
    case THAI_CHARSET: return 874;
    case EASTEUROPE_CHARSET: return 1250;
    case OEM_CHARSET: return 437;
    default: return 1252;
    }
}

// Not a full inverse of CharSetToCodePage: the symbol set goes to 1252 and comes back as
// ANSI_CHARSET, so a caller that needs the original set must keep it.
uint8_t CodePageToCharSet(int codePage)
{
    switch (codePage) {
    case 932: return SHIFTJIS_CHARSET;
    case 949: return HANGUL_CHARSET;
    case 936: return GB2312_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    case 1253: return GREEK_CHARSET;
    case 1254: return TURKISH_CHARSET;
    case 1258: return VIETNAMESE_CHARSET;
    case 1255: return HEBREW_CHARSET;
    case 1256: return ARABIC_CHARSET;
    case 1257: return BALTIC_CHARSET;
    case 1251: return RUSSIAN_CHARSET;
    case 874: return THAI_CHARSET;
    case 1250: return EASTEUROPE_CHARSET;
    case 437: return OEM_CHARSET;
    default: return ANSI_CHARSET;
    }
}

uint32_t CodePageByteToUnicode(uint8_t byte, int codePage)
{
    if (byte < 0x80)
        return byte;
    return TableFor(SingleByteCodePage(codePage)).toUnicode[byte];
}

// On failure the byte is left as it was. For a double-byte page only characters that a lone byte
// can stand for are found.
bool UnicodeToCodePageByte(uint32_t character, int codePage, uint8_t& byte)
{
    if (character < 0x80) {
        byte = static_cast<uint8_t>(character);
        return true;
    }
    const SingleByteTable& table = TableFor(SingleByteCodePage(codePage));
    auto found = table.fromUnicode.find(character);
    if (found == table.fromUnicode.end())
        return false;
    byte = found->second;
    return true;
}

bool IsDoubleByteCodePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

uint32_t DoubleByteToUnicode(uint8_t lead, uint8_t trail, int codePage)
{
    if (!IsDoubleByteCodePage(codePage))
        return 0;
    const uint8_t pair[2] = {lead, trail};
    return ConvertOne(CodePageName(codePage).c_str(), pair, 2);
}

bool FindWindowsCodePageByte(uint32_t character, int& codePage, uint8_t& byte)
{
    // The lowest page wins, so the order decides the result: U+0416 is not in 1250 and comes back
    // as page 1251, byte 0xC6.
    for (int page = 1250; page <= 1258; ++page) {
        if (UnicodeToCodePageByte(character, page, byte)) {
            codePage = page;
            return true;
        }
    }
    return false;
}

void AppendUtf8(std::string& out, uint32_t c)
{
    // Surrogates and numbers past the end of Unicode have no valid UTF-8 form; the replacement
    // character keeps the output well formed.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For example U+20AC splits into 2, 2 and 0x2C, giving the bytes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
