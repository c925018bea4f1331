// The chunks of one chunk file (a page file, the course settings, a test, a web widget), read
// together through the one file class, so the same reader serves internal files of the course
// container and disk files. A file is the chunks' flat images back to back, or that plain form
// compressed: "!", the unpacked size, the packed size and a zlib stream.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "storage/DataChunk.h"

class CPmtFile;

class CDataChunkArray {
public:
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

    // Splits a plain chunk-file image into chunks, checking each CRC. FALSE on damage, with
    // the chunks before it kept; name is only for messages.
    BOOL LoadImage(const uint8_t* data, size_t size, const std::string& name);
    // Unpacks a compressed body ("!" and both sizes first); FALSE when it is damaged, with
    // whatever inflated before the damage in plain.
    static BOOL Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& plain);

private:
    std::vector<std::unique_ptr<CDataChunk>> m_chunks;
};
