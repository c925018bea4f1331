// Test support: chunk files made by the test itself, in the plain and the compressed form, as
// the page save writes them.
#pragma once

#include <zlib.h>

#include <string>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "storage/DataChunk.h"

namespace corvanta::testing {

inline CDataChunk MakeChunk(const char* name, int variables)
{
    CDataChunk chunk;
    chunk.SetName(name);
    for (int i = 0; i < variables; ++i) {
        chunk.SetInt(1000 + i, i * 3);
        chunk.SetString(5000 + i, std::string(name) + " text " + std::to_string(i));
    }
    return chunk;
}

inline std::vector<uint8_t> PlainChunkFile(std::vector<CDataChunk>& chunks)
{
    CMemFile file;
    for (CDataChunk& chunk : chunks)
        chunk.WriteToFile(file);
    return file.Detach();
}

inline std::vector<uint8_t> CompressChunkFile(const std::vector<uint8_t>& plain)
{
    uLongf packed = compressBound(plain.size());
    std::vector<uint8_t> out(9 + packed);
    compress(out.data() + 9, &packed, plain.data(), plain.size());
    out.resize(9 + packed);
    out[0] = '!';
    platform::WriteLittleEndian32(out.data() + 1, static_cast<uint32_t>(plain.size()));
    platform::WriteLittleEndian32(out.data() + 5, static_cast<uint32_t>(packed));
    return out;
}

// A compressed chunk file whose stream really unpacks to the zero bytes its header claims,
// 1 + 258 x runs of them, in about runs / 4 bytes: one dynamic deflate block whose codes give a
// zero byte, then a 258-byte copy of distance 1 for every two zero bits. Made directly, as no
// compressor could be asked to pack gigabytes in a test.
inline std::vector<uint8_t> CompressedZeros(uint32_t runs)
{
    std::vector<uint8_t> out(9 + 2 + 16 + (uint64_t(runs) * 2 + 7) / 8 + 8, 0);
    size_t bit = (9 + 2) * 8;
    auto put = [&](uint32_t value, int count) { // header fields: lowest bit first
        for (int i = 0; i < count; ++i, ++bit)
            out[bit / 8] |= uint8_t(((value >> i) & 1) << (bit % 8));
    };
    auto code = [&](uint32_t value, int count) { // Huffman codes: highest bit first
        for (int i = count - 1; i >= 0; --i, ++bit)
            out[bit / 8] |= uint8_t(((value >> i) & 1) << (bit % 8));
    };
    out[9] = 0x78;
    out[10] = 0x9C;
    put(1, 1);     // the last block
    put(2, 2);     // dynamic codes
    put(29, 5);    // 286 literal and length codes
    put(0, 5);     // one distance code
    put(14, 4);    // 18 code-length code lengths, in their fixed order:
    const int order[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int symbol : order)
        put(symbol == 18 ? 1 : symbol == 1 || symbol == 2 ? 2 : 0, 3);
    // Code-length codes: 18 is "0", 1 is "10", 2 is "11". The lengths: literal 0 has 2, 1-255
    // none, 256 (the end) 2, 257-284 none, 285 (a copy of 258) 1; the one distance code 1.
    code(3, 2);
    code(0, 1);
    put(127, 7); // 138 zeros
    code(0, 1);
    put(106, 7); // 117 zeros
    code(3, 2);
    code(0, 1);
    put(17, 7); // 28 zeros
    code(2, 2);
    code(2, 2);
    code(2, 2); // literal 0 is "10"
    bit += uint64_t(runs) * 2; // each copy: 285 is "0", distance 1 is "0"
    code(3, 2); // the end, "11"
    size_t at = (bit + 7) / 8;
    const uint64_t length = 1 + 258 * uint64_t(runs);
    const uint32_t adler = uint32_t(length % 65521) << 16 | 1; // the sums of zero bytes
    for (int i = 3; i >= 0; --i)
        out[at++] = uint8_t(adler >> (8 * i));
    out.resize(at);
    out[0] = '!';
    platform::WriteLittleEndian32(out.data() + 1, static_cast<uint32_t>(length));
    platform::WriteLittleEndian32(out.data() + 5, static_cast<uint32_t>(at - 9));
    return out;
}

} // namespace corvanta::testing
