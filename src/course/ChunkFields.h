// Reading and writing record fields through a data chunk the way every course record does: an
// integer that the chunk lacks leaves its field as it was, and a GUID is four integer words, each
// missing word keeping the word the GUID had.
#pragma once

#include <cstdint>

#include "storage/DataChunk.h"
#include "storage/Guid.h"

inline void ReadIntIfPresent(const CDataChunk& chunk, int key, int& field)
{
    int value = 0;
    if (chunk.GetInt(key, value))
        field = value;
}

inline void ReadUIntIfPresent(const CDataChunk& chunk, int key, uint32_t& field)
{
    int value = 0;
    if (chunk.GetInt(key, value))
        field = static_cast<uint32_t>(value);
}

inline void WriteGuidWords(CDataChunk& chunk, const CGuid& guid, int k1, int k2, int k3, int k4)
{
    uint32_t w1, w2, w3, w4;
    guid.GetParts(&w1, &w2, &w3, &w4);
    chunk.SetInt(k1, static_cast<int>(w1));
    chunk.SetInt(k2, static_cast<int>(w2));
    chunk.SetInt(k3, static_cast<int>(w3));
    chunk.SetInt(k4, static_cast<int>(w4));
}

// Returns how many of the four words the chunk held.
inline int ReadGuidWords(const CDataChunk& chunk, CGuid& guid, int k1, int k2, int k3, int k4)
{
    uint32_t w[4];
    guid.GetParts(&w[0], &w[1], &w[2], &w[3]);
    const int keys[4] = {k1, k2, k3, k4};
    int present = 0;
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        if (chunk.GetInt(keys[i], value)) {
            w[i] = static_cast<uint32_t>(value);
            ++present;
        }
    }
    guid.SetParts(w[0], w[1], w[2], w[3]);
    return present;
}
