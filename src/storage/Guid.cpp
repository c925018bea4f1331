/*
 * Creates, compares and converts 16-byte GUIDs. A value comes from Create, SetParts or Parse and
 * is given out by GetParts, Format or GetNodeText. The word form follows the bytes in memory,
 * while the text form shows the first three groups as numbers, so the two order those bytes
 * differently; the last eight bytes keep their order in both. Parse reads back the text that
 * Format gives with no options set.
 */
#include "storage/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/ByteOrder.h"

namespace {

void FillRandom(uint8_t* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        // getrandom may deliver fewer bytes than asked for, so each round continues after those
        // already filled.
        ssize_t got = ::getrandom(bytes + done, size - done, 0);
        if (got > 0) {
            done += static_cast<size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            // A signal interrupted the call before it delivered anything; try again.
            continue;
        } else {
            // No kernel source: the library's device source still gives unpredictable bytes.
            std::random_device device;
            // Bytes already delivered are kept, and reaching size here also ends the outer loop.
            for (; done < size; ++done)
                bytes[done] = static_cast<uint8_t>(device());
        }
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // 0 is a valid digit value, so failure needs a negative one.
    return -1;
}

} // namespace

CGuid::CGuid(BOOL create)
{
    // Any value other than 1, even a non-zero one, leaves the GUID all zero.
    if (create == 1)
        Create();
}

BOOL CGuid::operator==(const CGuid& other) const
{
    return Data1 == other.Data1 && Data2 == other.Data2 && Data3 == other.Data3 &&
           std::memcmp(Data4, other.Data4, sizeof Data4) == 0;
}

void CGuid::Create()
{
    // Six of these 128 bits are overwritten below by the version and variant, which leaves 122
    // random.
    uint8_t bytes[16];
    FillRandom(bytes, sizeof bytes);
    Data1 = platform::ReadLittleEndian32(bytes);
    Data2 = platform::ReadLittleEndian16(bytes + 4);
    // Version 4 (random) in the top nibble of the third group, variant 10xx in the fourth.
    Data3 = static_cast<uint16_t>((platform::ReadLittleEndian16(bytes + 6) & 0x0FFF) | 0x4000);
    std::memcpy(Data4, bytes + 8, sizeof Data4);
    // The top two bits become 10, so the fourth group of the text starts with 8, 9, a or b.
    Data4[0] = static_cast<uint8_t>((Data4[0] & 0x3F) | 0x80);
}

CGuid& CGuid::SetParts(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4)
{
    Data1 = w1;
    // The low half goes to Data2 and the high half to Data3: 0x44443333 gives 0x3333 and 0x4444.
    Data2 = static_cast<uint16_t>(w2 & 0xFFFF);
    Data3 = static_cast<uint16_t>(w2 >> 16);
    platform::WriteLittleEndian32(Data4, w3);
    platform::WriteLittleEndian32(Data4 + 4, w4);
    return *this;
}

void CGuid::GetParts(uint32_t* w1, uint32_t* w2, uint32_t* w3, uint32_t* w4) const
{
    // A caller may pass null for any word it does not need.
    if (w1)
        *w1 = Data1;
    if (w2)
        *w2 = static_cast<uint32_t>(Data2) | (static_cast<uint32_t>(Data3) << 16);
    if (w3)
        *w3 = platform::ReadLittleEndian32(Data4);
    if (w4)
        *w4 = platform::ReadLittleEndian32(Data4 + 4);
}

void CGuid::GetParts(int32_t* w1, int32_t* w2, int32_t* w3, int32_t* w4) const
{
    // Going through the unsigned form keeps both overloads bit for bit the same; 0xFFFFFFFF comes
    // out as -1.
    uint32_t u1 = 0, u2 = 0, u3 = 0, u4 = 0;
    GetParts(&u1, &u2, &u3, &u4);
    if (w1)
        *w1 = static_cast<int32_t>(u1);
    if (w2)
        *w2 = static_cast<int32_t>(u2);
    if (w3)
        *w3 = static_cast<int32_t>(u3);
    if (w4)
        *w4 = static_cast<int32_t>(u4);
}

std::string CGuid::Format(BOOL braces, BOOL spaces, BOOL underscores) const
{
    // Holds the 36 characters and the terminating 0.
    char standard[40];
    std::snprintf(standard, sizeof standard,
                  "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", Data1, Data2, Data3,
                  Data4[0], Data4[1], Data4[2], Data4[3], Data4[4], Data4[5], Data4[6], Data4[7]);
    std::string text;
    // Blanks go outside the braces, so both options together give " {...} ".
    if (spaces == 1)
        text += ' ';
    if (braces == 1)
        text += '{';
    text += standard;
    if (braces == 1)
        text += '}';
    if (spaces == 1)
        text += ' ';
    if (underscores == 1) {
        for (char& c : text)
            if (c == '-')
                c = '_';
    }
    return text;
}

BOOL CGuid::Parse(const std::string& text)
{
    // The fixed length also keeps text[i + 1] below within the string.
    if (text.size() != 36)
        return FALSE;
    uint8_t bytes[16];
    size_t n = 0;
    for (size_t i = 0; i < 36;) {
        // Between these dash positions each group has an even number of digits, so a pair never
        // straddles a dash and the 32 digits fill exactly 16 bytes.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return FALSE;
            ++i;
            continue;
        }
        int high = HexValue(text[i]);
        int low = HexValue(text[i + 1]);
        // The fields have not been touched yet, so a bad digit leaves the old value whole.
        if (high < 0 || low < 0)
            return FALSE;
        bytes[n++] = static_cast<uint8_t>(high * 16 + low);
        i += 2;
    }
    // The text shows the first three groups as numbers, most significant digit first.
    Data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
            bytes[3];
    // "1234" arrives as 0x12 and 0x34 and becomes the number 0x1234, whatever the machine's byte
    // order.
    Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(Data4, bytes + 8, sizeof Data4);
    return TRUE;
}

std::string CGuid::GetNodeText() const
{
    // Six pairs and five dashes take 17 characters and a terminating 0.
    char text[24];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", Data4[2], Data4[3],
                  Data4[4], Data4[5], Data4[6], Data4[7]);
    return text;
}
