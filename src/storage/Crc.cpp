/*
 * Computes the two checksums and writes the 16-bit one out as JavaScript. The 32-bit side is a
 * thin layer over zlib. The 16-bit side runs through one table built at compile time: Crc16 and
 * Crc16String both feed bytes to Crc16Update, and WriteCrc16Script prints the same table, so
 * native code and script cannot differ in an entry.
 */
#include "storage/Crc.h"

#include <zlib.h>

#include "storage/MessageBox.h"
#include "storage/TextLine.h"

namespace {

// The table of the reflected polynomial 0xA001, except entry 64: stored values (reader
// passwords of exported packages among them) were computed with 0x0001 there, so it stays.
constexpr std::array<uint16_t, 256> MakeCrc16Table()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
        table[i] = static_cast<uint16_t>(crc);
    }
    // The loop gives 0xF001 for this index, so the assignment has to come after it.
    table[64] = 0x0001;
    return table;
}

constexpr std::array<uint16_t, 256> kCrc16Table = MakeCrc16Table();

} // namespace

uint32_t Crc32(const void* data, size_t length, uint32_t start)
{
    // crc32_z answers a null pointer with its own initial value 0, whatever it was passed, so
    // without this test an empty null range would give 0xFFFFFFFF instead of start.
    if (length == 0)
        return start;
    // zlib inverts on the way in and out; undoing both gives the plain table walk from `start`,
    // at zlib's speed.
    return ~static_cast<uint32_t>(crc32_z(~start & 0xFFFFFFFFu, static_cast<const Bytef*>(data), length));
}

uint32_t Crc32String(std::string_view text)
{
    return Crc32(text.data(), text.size(), 0xFFFFFFFFu);
}

const std::array<uint16_t, 256>& Crc16Table()
{
    return kCrc16Table;
}

uint16_t Crc16Update(uint16_t crc, uint8_t byte)
{
    // The low byte of crc picks the entry and the high byte moves down: from 0, byte 0x01 gives
    // 0xC0C1, and byte 0xC1 after it picks entry 0 and leaves 0x00C0.
    return static_cast<uint16_t>(((crc >> 8) & 0xFF) ^ kCrc16Table[(crc ^ byte) & 0xFF]);
}

uint16_t Crc16(const void* data, size_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = Crc16Update(crc, bytes[i]);
    return crc;
}

uint16_t Crc16String(uint16_t start, const char* text)
{
    uint16_t crc = start;
    // A null text counts as an empty one.
    if (!text)
        return crc;
    for (; *text; ++text)
        crc = Crc16Update(crc, static_cast<uint8_t>(*text));
    return crc;
}

void WriteCrc16Script(CFile* file)
{
    constexpr const char* kArray = "ct";
    CTextLine line;
    line.SetAllOptions(TRUE);
    line.m_strLine = FormatText("var %s = new Array();\r\n", kArray);
    line.Write(file);
    // Four entries to a line.
    for (unsigned i = 0; i < 256; i += 4) {
        for (unsigned k = 0; k < 4; ++k) {
            line.m_strLine = FormatText(" %s[%u]=0x%04X;", kArray, i + k, kCrc16Table[i + k]);
            if (k < 3)
                line.Write(file);
            else
                line.WriteLine(file);
        }
    }
    // The script masks the index to eight bits, so a character code above 255 counts with its low
    // byte only.
    const std::string lines[] = {
        "",
        "function crc16Add(crc, c)",
        FormatText("{ return(((crc>>8) & 0x00ff) ^ (%s[(crc ^ c) & 0x00ff])); };\r\n", kArray),
        "",
        "function crc16AddString(string)",
        "{ var j;",
        "  var uCrc = 0;",
        "  var uLength = string.length;",
        "  for(j=0 ; j < uLength ; j++) { uCrc = crc16Add(uCrc, string.charCodeAt(j)); };",
        "  return(uCrc);",
        "};\r\n",
    };
    for (const std::string& text : lines) {
        line.SetText(text);
        line.WriteLine(file);
    }
    line.SetAllOptions(FALSE);
    line.SetText("");
    line.WriteLine(file);
}
