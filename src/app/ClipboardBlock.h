// The blocks page objects travel in on the clipboard. One object: the GUID of the page it was
// copied from (four 32-bit words), the byte size of its chunk image, then the image. Several
// objects: the GUID, a count, then each object as a size and an image. Integers are
// little-endian. A block comes from outside (another program may have put anything under our
// format names), so a reader takes it only when every size and every chunk checks out, as a
// chunk of a page file must; otherwise it takes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "storage/DataChunk.h"
#include "storage/Guid.h"

constexpr size_t kClipboardBlockHead = 20;
// A size word and a chunk header: no object in a block is smaller.
constexpr size_t kSmallestClipboardObject = 4 + kChunkHeaderSize;

// The single-object block; empty when the chunk has no image.
std::vector<uint8_t> MakeObjectBlock(const CGuid& pageGuid, const CDataChunk& chunk);
// The multiple-objects block of the chunks, in order; a chunk without an image is left out.
std::vector<uint8_t> MakeObjectsBlock(const CGuid& pageGuid, const std::vector<const CDataChunk*>& chunks);

// TRUE with the page GUID and a copy of the chunk; FALSE, with nothing changed, for a block
// that is short, whose size word disagrees with the block, or whose chunk is not sound.
BOOL ReadObjectBlock(std::span<const uint8_t> block, CGuid* pageGuid, CDataChunk* chunk);
// The object count a multiple-objects block declares, read before any of its objects; 0 for a
// block too short to hold one.
uint32_t ObjectsBlockCount(std::span<const uint8_t> block);
// TRUE with the page GUID and the chunks (none for a count of 0); FALSE with none when any part
// of the block is bad.
BOOL ReadObjectsBlock(std::span<const uint8_t> block, CGuid* pageGuid,
                      std::vector<std::unique_ptr<CDataChunk>>* chunks);
