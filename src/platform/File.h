// The file object that writers of the program's formats write through, in place of the
// framework's file class. A write reports what it stored, so a failed write is never taken
// for success. CMemFile keeps its bytes in memory (page images are built in one before they
// are compressed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

class CFile {
public:
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    virtual ~CFile() = default;

    // Bytes read, 0 at the end or on failure.
    virtual UINT Read(void* buffer, UINT count) = 0;
    // Bytes stored; less than count means the write failed.
    virtual UINT Write(const void* buffer, UINT count) = 0;
    // The new position, or -1 when the seek is refused.
    virtual int64_t Seek(int64_t offset, UINT from) = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual uint64_t GetLength() const = 0;
    virtual void Close() = 0;
};

class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    UINT Read(void* buffer, UINT count) override;
    UINT Write(const void* buffer, UINT count) override;
    int64_t Seek(int64_t offset, UINT from) override;
    uint64_t GetPosition() const override { return m_position; }
    uint64_t GetLength() const override { return m_bytes.size(); }
    void Close() override {}

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t> Detach();

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};
