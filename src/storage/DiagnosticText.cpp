/*
 * Turns raw bytes, chunk variables, program settings and a flag word into display text, and reads
 * typed text back into settings and flag words. The three functions that list, show and change
 * settings agree on one integer: below 32768 it is a position in the group's integer list, from
 * there on a position in its string list. A number handed out by the listing is therefore good
 * only while the group's lists keep their order. Bad input gives an empty result or false, not an
 * exception of this code's own.
 */
#include "storage/DiagnosticText.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/ByteOrder.h"
#include "storage/Crc.h"
#include "storage/DataChunk.h"
#include "storage/ProfileSetting.h"
#include "storage/TemplateVocabulary.h"

namespace {

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Text beyond 511 characters is cut off here, so values of open length must be shortened first
    // or joined without this function.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Follows m_pNext n times and gives null when the list is shorter. A negative n would yield the
// first item, so callers check the range of the item data before subtracting or passing it.
template <typename Setting>
Setting* Nth(Setting* first, int n)
{
    Setting* setting = first;
    for (int i = 0; setting && i < n; ++i)
        setting = setting->m_pNext;
    return setting;
}

// Stops at the first zero byte or after 200 characters, which keeps a chunk line well inside
// Format's buffer.
std::string PrintableText(const uint8_t* data, uint32_t length)
{
    std::string text;
    for (uint32_t i = 0; i < length && text.size() < 200; ++i) {
        const uint8_t c = data[i];
        if (c == 0)
            break;
        text += c < 32 || c > 126 ? '.' : static_cast<char>(c);
    }
    return text;
}

} // namespace

std::vector<std::string> HexDumpLines(const uint8_t* data, size_t count)
{
    std::vector<std::string> lines;
    if (!data || count == 0)
        return lines;
    const size_t shown = std::min(count, kMostHexDumpBytes);
    for (size_t offset = 0; offset < shown; offset += 16) {
        const size_t length = std::min<size_t>(16, shown - offset);
        // A line's checksum starts from 0x0000FFFF and the total from 0xFFFFFFFF, so the two
        // cannot be compared, even when the buffer fills a single line.
        uint32_t line = 0x0000FFFFu;
        unsigned bytes[16] = {};
        std::string text;
        for (size_t i = 0; i < 16; ++i) {
            // Past the end of the data the text is padded with spaces, while the byte columns keep
            // their initial 00. The missing bytes do not enter the line's checksum: with 17 bytes,
            // the second line sums one byte and shows fifteen more 00 columns.
            if (i >= length) {
                text += ' ';
                continue;
            }
            const uint8_t b = data[offset + i];
            bytes[i] = b;
            line = Crc32(&b, 1, line);
            // Each byte adds exactly one character, so the text column stays 16 wide.
            text += b == 0 ? ' ' : (b < 32 || b > 124) ? '.' : static_cast<char>(b);
        }
        lines.push_back(Format("%08lX: \t%02X\t%02X\t%02X\t%02X\t%02X\t%02X\t%02X\t%02X-%02X\t%02X\t%02X\t%02X\t%02X\t%"
                               "02X\t%02X\t%02X \t%s\t\t(%08X)",
                               static_cast<unsigned long>(offset), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                               bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12],
                               bytes[13], bytes[14], bytes[15], text.c_str(), line));
    }
    if (shown < count)
        lines.push_back(Format("%08lX: %lu more bytes not shown", static_cast<unsigned long>(shown),
                               static_cast<unsigned long>(count - shown)));
    // Summed over count, not shown, so the total also covers the bytes that the dump leaves out.
    lines.push_back(Format("Total CRC: %08X", Crc32(data, count, 0xFFFFFFFFu)));
    return lines;
}

std::vector<std::string> ChunkListLines(const CDataChunk& chunk)
{
    std::vector<std::string> lines;
    // The variable names depend on the chunk's own name. When no table matches it, or the table
    // lacks an id, the line shows the name of the variable's type instead.
    const CTemplateVariableTable* names = GetTemplateObjectTable().FindByName(chunk.GetName());
    for (int n = 0;; ++n) {
        const DataVariable variable = chunk.GetVariableAt(n);
        if (!variable)
            break;
        const TemplateVariable* entry = names ? names->FindById(variable.Id()) : nullptr;
        const std::string name = entry ? entry->symbolicName : TemplateVariableTypeName(static_cast<uint32_t>(variable.Type()));
        std::string value;
        const uint8_t* data = variable.Data();
        const uint32_t size = variable.DataSize();
        switch (variable.Type()) {
        case DC_DATA_INT:
            // The size is checked before reading, so a value stored with fewer than 4 bytes (8 for
            // a double) shows as "?" and nothing is read past its end.
            value = size >= 4 ? std::to_string(static_cast<int32_t>(platform::ReadLittleEndian32(data))) : "?";
            break;
        case DC_DATA_DOUBLE:
            value = size >= 8 ? Format("%g", platform::ReadLittleEndianDouble(data)) : "?";
            break;
        case DC_DATA_PCH:
            value = "\"" + PrintableText(data, size) + "\"";
            break;
        case DC_DATA_SUBCHUNK:
            value = Format("(sub-chunk, %u bytes)", size);
            break;
        default:
            value = Format("(%u bytes)", size);
            break;
        }
        lines.push_back(Format("%d\t%s\t%u\t%s", variable.Id(), name.c_str(), variable.Version(), value.c_str()));
    }
    return lines;
}

// Exact, case-sensitive comparison: "FtpPassword" counts only in section "DistribWiz", the other
// two keys in any section.
bool IsSecretSetting(const std::string& section, const std::string& key)
{
    return (section == "DistribWiz" && key == "FtpPassword") || key == "Password" || key == "OrvPassword";
}

std::vector<RegistryDebugLine> RegistryDebugLines(const CProfileGroup& group)
{
    std::vector<RegistryDebugLine> lines;
    int position = 0;
    for (const CProfileInt* setting = group.m_pFirstInt; setting; setting = setting->m_pNext, ++position)
        lines.push_back({Format("[%s] %s = %i", setting->m_strSection.c_str(), setting->m_strKey.c_str(),
                                setting->m_nValue),
                         position});
    // Strings are counted from 0 again, because Nth later walks their own list. Leaving a setting
    // out of the listing must still advance the position, or later lines would address the wrong
    // setting.
    position = 0;
    for (const CProfileString* setting = group.m_pFirstString; setting; setting = setting->m_pNext, ++position) {
        const bool secret = IsSecretSetting(setting->m_strSection, setting->m_strKey);
        // Joined directly instead of through Format, so a long value is not cut.
        lines.push_back({"[" + setting->m_strSection + "] " + setting->m_strKey + " = " +
                             (secret ? std::string(kSecretMask) : setting->m_strValue),
                         kRegistryStringBase + position});
    }
    return lines;
}

std::string RegistryDebugValue(const CProfileGroup& group, int data)
{
    // Item data 32769 means position 1 in the string list.
    if (data >= kRegistryStringBase) {
        const CProfileString* setting = Nth(group.m_pFirstString, data - kRegistryStringBase);
        if (!setting || IsSecretSetting(setting->m_strSection, setting->m_strKey))
            return {};
        return setting->m_strValue;
    }
    const CProfileInt* setting = data >= 0 ? Nth(group.m_pFirstInt, data) : nullptr;
    return setting ? std::to_string(setting->m_nValue) : std::string();
}

// Does not ask IsSecretSetting, so a password that RegistryDebugValue withholds can still be
// replaced.
bool ModifyRegistrySetting(CProfileGroup& group, int data, const std::string& text)
{
    if (data >= kRegistryStringBase) {
        CProfileString* setting = Nth(group.m_pFirstString, data - kRegistryStringBase);
        if (!setting)
            return false;
        *setting = text.substr(0, 255);
        return true;
    }
    CProfileInt* setting = data >= 0 ? Nth(group.m_pFirstInt, data) : nullptr;
    if (!setting)
        return false;
    // strtoll sets errno on overflow but does not clear it on success; a leftover ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // "4294967296" fits a long long but not an int, so it is refused and the setting keeps its
    // value.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return false;
    *setting = static_cast<int>(value);
    return true;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::vector<std::string>& NewFeaturePaths()
{
    static const std::vector<std::string> paths = {
        "Disabled Features\\Help-Manage Tool Tips Menu",
        "Disabled Features\\Help-Edit PmtDirectory Menu",
        "Disabled Features\\Help-SMPT Dialog",
        "Disabled Features\\Page-Save Menu",
        "Disabled Features\\Page-Load Menu",
        "Disabled Features\\Page-NavObject Info Menu",
        "Disabled Features\\Page-Z-Order Menu",
        "Disabled Features\\List Question Menu",
        "Disabled Features\\Flash Card Question Menu",
        "Disabled Features\\Ordered Question Menu",
        "Disabled Features\\Matching Question Menu",
        "Disabled Features\\Simulation Question Menu",
        "Disabled Features\\View-Slow Motion Menu",
        "Disabled Features\\Edit-Book Settings Menu",
        "Disabled Features\\File-Print Menus",
        "New Features\\TOC Dialog, Drag and Drop now supported",
    };
    return paths;
}

// Index 0 is bit 31 and index 15 is bit 16, the order FlagWordFromBits expects.
std::vector<bool> FlagWordBits(uint32_t word)
{
    std::vector<bool> bits;
    for (int bit = 31; bit >= 16; --bit)
        bits.push_back(((word >> bit) & 1u) != 0);
    return bits;
}

// Missing entries count as 0 and entries after the sixteenth are ignored. 0x8001FFFF taken apart
// and rebuilt gives 0x80010000.
uint32_t FlagWordFromBits(const std::vector<bool>& bits)
{
    uint32_t word = 0;
    for (size_t i = 0; i < bits.size() && i < 16; ++i) {
        if (bits[i])
            word |= 1u << (31 - i);
    }
    return word;
}

std::string FlagWordText(uint32_t word)
{
    return Format("0x%08X", word);
}

// Base 16 accepts the "0x" prefix that FlagWordText writes, and also plain digits. Text after the
// digits is ignored; word is left untouched when the result is false.
bool ParseFlagWordText(const std::string& text, uint32_t& word)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 16);
    if (end == text.c_str() || errno == ERANGE || value > 0xFFFFFFFFull)
        return false;
    word = static_cast<uint32_t>(value);
    return true;
}
