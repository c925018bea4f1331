// The chunks of one chunk file (a page file, the course settings, a test, a web widget), read
// together through the one file class, so the same reader serves internal files of the course
// container and disk files. A file is the chunks' flat images back to back, or that plain form
// compressed: "!", the unpacked size, the packed size and a zlib stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "storage/DataChunk.h"

class CPmtFile;

class CDataChunkArray {
public:
    // What one chunk file may hold in its plain form. The bulk
    // of a page is the pictures its text boxes keep inside it, and a page never shows more
    // pictures than the 512 MB the pictures held for showing may take; the settings, tests and
    // widgets are far smaller. Past this a file is damaged, whatever its header claims.
    static constexpr uint64_t kMostChunkFileBytes = uint64_t{512} << 20;
    // A page shows at most 2,000 objects of a chunk each; the page save writes those, the page
    // data and the chunks it kept unread. Each chunk costs an object and a buffer whatever its
    // size, so a file of more than this many is damaged rather than a small file's gigabytes.
    static constexpr int kMostChunksPerFile = 65536;
    // The room the chunks of one file keep beyond their bytes, all together. A chunk's stored
    // capacity is only room to grow into, and the program's writers leave little of it; past
    // this a chunk is given just its bytes, as one asking for more than a chunk ever keeps is.
    static constexpr uint64_t kMostStoredRoom = uint64_t{16} << 20;

    CDataChunkArray() = default;
    CDataChunkArray(const CDataChunkArray&) = delete;
    CDataChunkArray& operator=(const CDataChunkArray&) = delete;

    // Appends the chunks of the named file, opened in the given file-class mode. FALSE when the
    // file can't be opened or read, or is damaged; the chunks read before damage are kept.
    BOOL LoadFile(const std::string& name, CPmtFile* container, int fileMode);

    int GetCount() const { return static_cast<int>(m_chunks.size()); }
    int GetUpperBound() const { return GetCount() - 1; }
    // Copies the chunk at the index into the caller's chunk.
    BOOL GetChunk(int index, CDataChunk& chunk) const;
    // Copies the first chunk of that exact name into the caller's chunk.
    BOOL FindChunk(const char* name, CDataChunk& chunk) const;
    // The chunk at the index, still owned by the array, or none.
    const CDataChunk* GetAt(int index) const;
    // Takes the chunk over; returns its index.
    int Add(std::unique_ptr<CDataChunk> chunk);
    void DeleteAll() { m_chunks.clear(); }

    // Splits a plain chunk-file image into chunks, checking each CRC. FALSE on damage (also an
    // image or chunks past the bounds above), with the chunks before it kept; name is only for
    // messages.
    BOOL LoadImage(const uint8_t* data, size_t size, const std::string& name);
    // Unpacks a compressed body ("!" and both sizes first); FALSE when it is damaged or claims
    // more than kMostChunkFileBytes, with whatever inflated before the damage in plain.
    static BOOL Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& plain);

private:
    std::vector<std::unique_ptr<CDataChunk>> m_chunks;
};
