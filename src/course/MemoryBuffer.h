// A block of bytes owned by its holder, such as the formatted document of a pop-up text action.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CMemoryBuffer {
public:
    CMemoryBuffer() = default;

    const uint8_t* GetData() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    size_t GetSize() const { return m_bytes.size(); }
    bool IsEmpty() const { return m_bytes.empty(); }

    // Replaces the bytes with a copy of the given ones; no bytes leave the buffer empty.
    void Assign(const void* data, size_t size);
    // Releases the bytes.
    void Free();

    friend bool operator==(const CMemoryBuffer&, const CMemoryBuffer&) = default;

private:
    std::vector<uint8_t> m_bytes;
};
