/*
 * Reads and writes text files whose body is XORed byte by byte with the byte stored just before
 * it, starting from a key kept after a plain header. Open settles whether a transform applies and
 * sets the running byte; Read, Write and ReadLine then carry that byte along, so the bytes must
 * pass in file order. The same chain is offered on images in memory, and two functions convert a
 * whole file by copying it block by block into a replacement.
 */
#include "storage/ScrambledFile.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/ReplacementFile.h"

namespace {

constexpr uint8_t kHeaderEnd = 0x1A;
// Longest header recognised on reading: Open compares within one probe of this size, so a file
// with an 81-character header reads as plain.
constexpr UINT kHeaderProbe = 80;

} // namespace

BOOL CScrambledFile::Open(const char* path, UINT openFlags, CFileException* error, uint8_t key,
                          const char* header)
{
    m_byRunning = key;
    m_bWriteTransform = false;
    m_bReadTransform = false;
    const bool hasHeader = header && *header;
    if (openFlags & modeCreate) {
        if (!CFile::Open(path, modeCreate | modeReadWrite | typeBinary, error))
            return FALSE;
        if (hasHeader) {
            CFile::Write(header, static_cast<UINT>(std::strlen(header)));
            const uint8_t tail[2] = {kHeaderEnd, key};
            CFile::Write(tail, 2);
            m_bWriteTransform = true;
        }
        return TRUE;
    }
    // The access the caller asks for: a read-only file can still be read. A caller that reads
    // only regular files says so.
    const UINT access = openFlags & (modeWrite | modeReadWrite);
    // Write access of either kind is opened as read and write, because the header probe below has
    // to read.
    if (!CFile::Open(path, (access ? modeReadWrite : modeRead) | typeBinary | (openFlags & modeRegularOnly), error))
        return FALSE;
    if (hasHeader) {
        const size_t length = std::strlen(header);
        char probe[kHeaderProbe] = {};
        const UINT got = CFile::Read(probe, kHeaderProbe);
        // The length test comes first and keeps memcmp inside the probe.
        if (length > got || std::memcmp(probe, header, length) != 0) {
            // The probe consumed up to 80 bytes; a plain file has to be read from its first.
            CFile::Seek(0, begin);
        } else {
            m_bReadTransform = true;
            CFile::Seek(static_cast<int64_t>(length), begin);
            uint8_t tail[2] = {};
            CFile::Read(tail, 2);
            // The key stored in the file replaces the caller's, and the position is now at the
            // first scrambled byte.
            m_byRunning = tail[1];
        }
    }
    return TRUE;
}

UINT CScrambledFile::Read(void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    bytes[0] = 0;
    const UINT got = CFile::Read(buffer, count);
    if (!m_bReadTransform)
        return got;
    if (got > 0)
        m_byLastRaw = bytes[got - 1];
    UnscrambleBytes(bytes, got, m_byRunning);
    return got;
}

UINT CScrambledFile::Write(const void* buffer, UINT count)
{
    if (!m_bWriteTransform)
        return CFile::Write(buffer, count);
    // Scrambling works in place, so the caller's const bytes are copied first.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(buffer),
                              static_cast<const uint8_t*>(buffer) + count);
    ScrambleBytes(copy.data(), copy.size(), m_byRunning);
    return CFile::Write(copy.data(), count);
}

void ScrambleBytes(uint8_t* bytes, size_t count, uint8_t& running)
{
    // With the running byte 0x33, "on" (6F 6E) is stored as 5C 32: 6F^33 = 5C, then 6E^5C = 32.
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(bytes[i] ^ running);
        running = bytes[i];
    }
}

void UnscrambleBytes(uint8_t* bytes, size_t count, uint8_t& running)
{
    for (size_t i = 0; i < count; ++i) {
        // Saved before it is overwritten, because the next byte was chained to the stored value:
        // 5C 32 gives 5C^33 = 6F and then 32^5C = 6E.
        const uint8_t raw = bytes[i];
        bytes[i] = static_cast<uint8_t>(raw ^ running);
        running = raw;
    }
}

std::vector<uint8_t> MakeScrambledImage(const std::string& header, uint8_t key, const std::string& text)
{
    std::vector<uint8_t> image(header.begin(), header.end());
    image.push_back(kHeaderEnd);
    image.push_back(key);
    const size_t start = image.size();
    image.insert(image.end(), text.begin(), text.end());
    uint8_t running = key;
    ScrambleBytes(image.data() + start, text.size(), running);
    return image;
}

std::string ReadScrambledImage(const std::string& header, const std::vector<uint8_t>& image)
{
    const size_t start = header.size() + 2;
    // The size test guards both the comparison and the marker lookup. With a 29-byte header start
    // is 31, the marker is at 29 and the key at 30.
    if (header.empty() || image.size() < start || std::memcmp(image.data(), header.data(), header.size()) != 0 ||
        image[header.size()] != kHeaderEnd)
        return std::string(image.begin(), image.end());
    std::vector<uint8_t> text(image.begin() + static_cast<std::ptrdiff_t>(start), image.end());
    uint8_t running = image[start - 1];
    UnscrambleBytes(text.data(), text.size(), running);
    return std::string(text.begin(), text.end());
}

BOOL CScrambledFile::ReadLine(std::string& line)
{
    // Reads ahead in blocks and gives back what lies past the line end: a read per byte made a
    // template of a few megabytes take a system call per byte.
    line.clear();
    std::string text;
    // From the first NUL on, the rest of the line is consumed but dropped, line end included: tw,
    // NUL, o, newline gives tw.
    bool sawNul = false;
    bool consumedAny = false;
    uint8_t block[4096];
    for (;;) {
        // Calls the base Read: the class's own would move m_byRunning over the whole block,
        // including the bytes given back after the line end.
        const UINT got = CFile::Read(block, sizeof block);
        if (got == 0) {
            // A last line without a line end is a line too.
            if (!consumedAny)
                return FALSE;
            break;
        }
        consumedAny = true;
        UINT used = 0;
        bool ended = false;
        while (used < got && !ended) {
            const uint8_t raw = block[used++];
            char c = static_cast<char>(raw);
            if (m_bReadTransform) {
                c = static_cast<char>(raw ^ m_byRunning);
                m_byRunning = raw;
            }
            m_byLastRaw = raw;
            if (c == '\0')
                sawNul = true;
            if (!sawNul)
                text.push_back(c);
            ended = c == '\n';
        }
        if (ended) {
            // m_byRunning already holds the stored form of the newline, so the next read starts
            // right after it with the chain intact. A line of 5 bytes in a block of 15 seeks back
            // 10.
            if (used < got)
                CFile::Seek(-static_cast<int64_t>(got - used), current);
            break;
        }
    }
    line = std::move(text);
    return TRUE;
}

// Both conversions write the other form beside the file, under a name made for the call and so
// never the file's own, and rename it over the file only when every byte was read and written:
// a failure leaves the file as it was.
BOOL ConvertToScrambledFile(const std::string& path, uint8_t key, const char* header)
{
    CFile plain;
    if (!plain.Open(path, CFile::modeRead))
        return FALSE;
    platform::ReplacementFile temporary(path);
    CScrambledFile scrambled;
    if (!temporary.IsCreated() || !scrambled.Open(temporary.Path().c_str(), CFile::modeCreate, nullptr, key, header))
        return FALSE;
    std::vector<uint8_t> block(1024);
    bool ok = true;
    for (UINT n; ok && (n = plain.Read(block.data(), 1024)) > 0;)
        ok = scrambled.Write(block.data(), n) == n;
    // The header written on opening counts too.
    ok = ok && plain.LastError() == 0 && scrambled.LastError() == 0;
    plain.Close();
    scrambled.Close();
    return ok && temporary.Commit() ? TRUE : FALSE;
}

BOOL ConvertToPlainFile(const std::string& path, uint8_t key, const char* header)
{
    CScrambledFile scrambled;
    // Flags of 0 mean reading only. A file without the header is copied unchanged, since no read
    // transform is set.
    if (!scrambled.Open(path.c_str(), 0, nullptr, key, header))
        return FALSE;
    platform::ReplacementFile temporary(path);
    CFile plain;
    if (!temporary.IsCreated() || !plain.Open(temporary.Path(), CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    std::vector<uint8_t> block(1024);
    bool ok = true;
    for (UINT n; ok && (n = scrambled.Read(block.data(), 1024)) > 0;)
        ok = plain.Write(block.data(), n) == n;
    // The loop ends when a read yields 0 bytes, so LastError has to confirm that this was the end
    // of the file.
    ok = ok && scrambled.LastError() == 0;
    scrambled.Close();
    plain.Close();
    return ok && temporary.Commit() ? TRUE : FALSE;
}
