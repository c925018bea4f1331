// Fuzz support: chunk files with their checksums made good. A mutated chunk almost never keeps
// a matching checksum, so without this the readers behind the checksum test would rarely see
// changed contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "storage/DataChunk.h"

namespace corvanta::testing {

// The bytes with the checksum of every whole chunk image brought up to date; bytes after the
// last whole image are kept as they are.
inline std::vector<uint8_t> WithFreshChecksums(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> fresh;
    size_t position = 0;
    while (position < bytes.size()) {
        const std::span<const uint8_t> rest(bytes.data() + position, bytes.size() - position);
        CDataChunk chunk;
        size_t imageSize = 0;
        if (!CDataChunk::IsValidImage(rest) || !chunk.AttachImageBuffer(rest, &imageSize) ||
            imageSize == 0)
            break;
        chunk.UpdateCrc(TRUE);
        const std::vector<uint8_t> image = chunk.GetHandle();
        if (image.empty())
            break;
        fresh.insert(fresh.end(), image.begin(), image.end());
        position += imageSize;
    }
    fresh.insert(fresh.end(), bytes.begin() + static_cast<std::ptrdiff_t>(position), bytes.end());
    return fresh;
}

} // namespace corvanta::testing
