#include "storage/ScrambledFile.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kHeaderEnd = 0x1A;
constexpr UINT kHeaderProbe = 80;

// The path with its last extension replaced by ".TMP".
std::string TemporaryName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".TMP";
    return path.substr(0, dot) + ".TMP";
}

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
    if (!CFile::Open(path, modeReadWrite | typeBinary, error))
        return FALSE;
    if (hasHeader) {
        const size_t length = std::strlen(header);
        char probe[kHeaderProbe] = {};
        const UINT got = CFile::Read(probe, kHeaderProbe);
        if (length > got || std::memcmp(probe, header, length) != 0) {
            CFile::Seek(0, begin);
        } else {
            m_bReadTransform = true;
            CFile::Seek(static_cast<int64_t>(length), begin);
            uint8_t tail[2] = {};
            CFile::Read(tail, 2);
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
    for (UINT i = 0; i < got; ++i) {
        m_byLastRaw = bytes[i];
        bytes[i] = static_cast<uint8_t>(m_byLastRaw ^ m_byRunning);
        m_byRunning = m_byLastRaw;
    }
    return got;
}

UINT CScrambledFile::Write(const void* buffer, UINT count)
{
    if (!m_bWriteTransform)
        return CFile::Write(buffer, count);
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(buffer),
                              static_cast<const uint8_t*>(buffer) + count);
    for (uint8_t& b : copy) {
        b = static_cast<uint8_t>(b ^ m_byRunning);
        m_byRunning = b;
    }
    return CFile::Write(copy.data(), count);
}

BOOL CScrambledFile::ReadLine(std::string& line)
{
    line.clear();
    std::string text;
    bool sawNul = false;
    for (;;) {
        char c = 0;
        if (Read(&c, 1) != 1)
            return FALSE;
        if (c == '\0')
            sawNul = true;
        if (!sawNul)
            text.push_back(c);
        if (c == '\n')
            break;
    }
    line = std::move(text);
    return TRUE;
}

BOOL ConvertToScrambledFile(const std::string& path, uint8_t key, const char* header)
{
    CFile plain;
    if (!plain.Open(path, CFile::modeRead))
        return FALSE;
    const std::string temporary = TemporaryName(path);
    CScrambledFile scrambled;
    if (!scrambled.Open(temporary.c_str(), CFile::modeCreate, nullptr, key, header))
        return FALSE;
    std::vector<uint8_t> block(1024);
    bool ok = true;
    for (UINT n; ok && (n = plain.Read(block.data(), 1024)) > 0;)
        ok = scrambled.Write(block.data(), n) == n;
    plain.Close();
    scrambled.Close();
    // Renaming over the old file replaces it in one step, so a failure keeps it whole.
    if (!ok || !CFile::Rename(temporary.c_str(), path.c_str())) {
        CFile::Remove(temporary.c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL ConvertToPlainFile(const std::string& path, uint8_t key, const char* header)
{
    CScrambledFile scrambled;
    if (!scrambled.Open(path.c_str(), 0, nullptr, key, header))
        return FALSE;
    const std::string temporary = TemporaryName(path);
    CFile plain;
    if (!plain.Open(temporary, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    std::vector<uint8_t> block(1024);
    bool ok = true;
    for (UINT n; ok && (n = scrambled.Read(block.data(), 1024)) > 0;)
        ok = plain.Write(block.data(), n) == n;
    scrambled.Close();
    plain.Close();
    if (!ok || !CFile::Rename(temporary.c_str(), path.c_str())) {
        CFile::Remove(temporary.c_str());
        return FALSE;
    }
    return TRUE;
}
