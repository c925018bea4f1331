#include "platform/File.h"

#include <algorithm>
#include <cstring>

UINT CMemFile::Read(void* buffer, UINT count)
{
    if (m_position >= m_bytes.size() || count == 0)
        return 0;
    size_t n = std::min<size_t>(count, m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

UINT CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    if (m_position + count > m_bytes.size())
        m_bytes.resize(m_position + count);
    std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position += count;
    return count;
}

int64_t CMemFile::Seek(int64_t offset, UINT from)
{
    int64_t base = 0;
    if (from == current)
        base = static_cast<int64_t>(m_position);
    else if (from == end)
        base = static_cast<int64_t>(m_bytes.size());
    int64_t target = base + offset;
    if (target < 0)
        return -1;
    // Seeking past the end is allowed; a later write fills the gap with zeros.
    m_position = static_cast<size_t>(target);
    return target;
}

std::vector<uint8_t> CMemFile::Detach()
{
    std::vector<uint8_t> bytes = std::move(m_bytes);
    m_bytes.clear();
    m_position = 0;
    return bytes;
}
