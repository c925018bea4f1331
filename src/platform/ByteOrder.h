// Little-endian integers in byte buffers, read and written by value, never by casting structs
// over bytes. ByteReader checks every read against what remains, so a damaged length can never
// carry a reader past its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline uint16_t ReadLittleEndian16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLittleEndian32(const uint8_t* p)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t ReadLittleEndian64(const uint8_t* p)
{
    return static_cast<uint64_t>(ReadLittleEndian32(p)) |
           (static_cast<uint64_t>(ReadLittleEndian32(p + 4)) << 32);
}

inline double ReadLittleEndianDouble(const uint8_t* p)
{
    uint64_t bits = ReadLittleEndian64(p);
    double value;
    // Copying the bits avoids the undefined behaviour of reading an integer through a double
    // pointer.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void WriteLittleEndian16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void WriteLittleEndian32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline void WriteLittleEndian64(uint8_t* p, uint64_t v)
{
    WriteLittleEndian32(p, static_cast<uint32_t>(v));
    WriteLittleEndian32(p + 4, static_cast<uint32_t>(v >> 32));
}

inline void WriteLittleEndianDouble(uint8_t* p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteLittleEndian64(p, bits);
}

// Sequential reader over a byte span. Every read that would pass the end fails, leaves the
// position where it was and marks the reader as failed.
class ByteReader {
public:
    ByteReader() = default;
    // The reader keeps a view and no copy, so the bytes must outlive it and the spans it hands
    // out.
    explicit ByteReader(std::span<const uint8_t> data) : m_data(data) {}
    ByteReader(const void* data, size_t size)
        : m_data(static_cast<const uint8_t*>(data), size) {}

    size_t Position() const { return m_pos; }
    size_t Size() const { return m_data.size(); }
    // Cannot wrap below zero, as m_pos never passes the size.
    size_t Remaining() const { return m_data.size() - m_pos; }
    bool Failed() const { return m_failed; }
    // Compares with what remains instead of adding n to the position, so a huge n cannot overflow
    // the sum.
    bool CanRead(size_t n) const { return n <= Remaining(); }

    // Moves to an absolute position, backwards too. The end itself is allowed: with 3 bytes
    // Seek(3) succeeds and Seek(4) fails.
    bool Seek(size_t pos)
    {
        if (pos > m_data.size())
            return Fail();
        m_pos = pos;
        return true;
    }
    bool Skip(size_t n)
    {
        if (!CanRead(n))
            return Fail();
        m_pos += n;
        return true;
    }

    bool Read8(uint8_t& v)
    {
        if (!CanRead(1))
            return Fail();
        v = m_data[m_pos++];
        return true;
    }
    bool Read16(uint16_t& v) { return ReadWith(v, 2, ReadLittleEndian16); }
    bool Read32(uint32_t& v) { return ReadWith(v, 4, ReadLittleEndian32); }
    bool Read64(uint64_t& v) { return ReadWith(v, 8, ReadLittleEndian64); }
    bool ReadInt32(int32_t& v)
    {
        uint32_t u;
        if (!Read32(u))
            return false;
        // Keeps the bit pattern, so 0xFFFFFFFF becomes -1.
        v = static_cast<int32_t>(u);
        return true;
    }
    bool ReadDouble(double& v) { return ReadWith(v, 8, ReadLittleEndianDouble); }

    bool ReadBytes(void* out, size_t n)
    {
        if (!CanRead(n))
            return Fail();
        // An empty read succeeds even at the end; memcpy is skipped because its pointers may be
        // null then.
        if (n)
            std::memcpy(out, m_data.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    // Hands out a view into the reader's data, without copying.
    bool ReadSpan(std::span<const uint8_t>& out, size_t n)
    {
        if (!CanRead(n))
            return Fail();
        out = m_data.subspan(m_pos, n);
        m_pos += n;
        return true;
    }
    // A fixed-size text field: the bytes up to the first NUL, at most n.
    bool ReadFixedString(std::string& out, size_t n)
    {
        if (!CanRead(n))
            return Fail();
        const char* p = reinterpret_cast<const char*>(m_data.data() + m_pos);
        // strnlen stops at n when the field has no NUL. The position still moves by the whole
        // field: "AB" in a 4-byte field advances by 4.
        out.assign(p, strnlen(p, n));
        m_pos += n;
        return true;
    }

    const uint8_t* Current() const { return m_data.data() + m_pos; }

private:
    // The bounds check shared by the multi-byte reads. n must equal the number of bytes that read
    // takes, since nothing else guards the access; v is left unchanged on failure.
    template <typename T, typename F>
    bool ReadWith(T& v, size_t n, F read)
    {
        if (!CanRead(n))
            return Fail();
        v = read(m_data.data() + m_pos);
        m_pos += n;
        return true;
    }
    // The mark stays set even if later reads succeed, so a caller can make several reads and ask
    // Failed() once at the end.
    bool Fail()
    {
        m_failed = true;
        return false;
    }

    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
    bool m_failed = false;
};

// Appends little-endian values to a growing byte vector.
class ByteWriter {
public:
    // Keeps a reference to the caller's vector, which must outlive the writer; values go after
    // whatever it already holds.
    explicit ByteWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void Write8(uint8_t v) { m_out.push_back(v); }
    void Write16(uint16_t v) { Append(v, 2, WriteLittleEndian16); }
    void Write32(uint32_t v) { Append(v, 4, WriteLittleEndian32); }
    void Write64(uint64_t v) { Append(v, 8, WriteLittleEndian64); }
    void WriteDouble(double v) { Append(v, 8, WriteLittleEndianDouble); }
    void WriteBytes(const void* data, size_t n)
    {
        if (n == 0)
            return;
        size_t at = m_out.size();
        m_out.resize(at + n);
        std::memcpy(m_out.data() + at, data, n);
    }
    // A fixed-size text field, NUL-padded; a longer text is cut to fit with its NUL.
    void WriteFixedString(std::string_view s, size_t n)
    {
        // A text of n bytes or more keeps n - 1, so the field always ends in a NUL unless n is 0.
        // For n = 4 "ABCDEF" becomes "ABC" and one NUL, "AB" gets two.
        size_t len = s.size() < n ? s.size() : (n ? n - 1 : 0);
        WriteBytes(s.data(), len);
        m_out.insert(m_out.end(), n - len, 0);
    }
    size_t Size() const { return m_out.size(); }

private:
    // Grows the vector first and writes in place. The address is taken after resize, which may
    // move the buffer; n must match the width that write fills.
    template <typename T, typename F>
    void Append(T v, size_t n, F write)
    {
        size_t at = m_out.size();
        m_out.resize(at + n);
        write(m_out.data() + at, v);
    }
    std::vector<uint8_t>& m_out;
};

} // namespace platform
