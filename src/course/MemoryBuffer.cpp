/*
 * Copies the given bytes into an owned vector and lets them go again.
 */
#include "course/MemoryBuffer.h"

void CMemoryBuffer::Assign(const void* data, size_t size)
{
    if (!data || size == 0) {
        Free();
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_bytes.assign(bytes, bytes + size);
}

void CMemoryBuffer::Free()
{
    // clear() would keep the capacity; swapping with an empty vector gives the memory up.
    std::vector<uint8_t>().swap(m_bytes);
}
