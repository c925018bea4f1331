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

} // namespace corvanta::testing
