/*
 * Builds clipboard blocks from chunks and turns blocks back into chunks. Writers refresh each
 * image's checksum in a copy and put the images behind a common head. Readers compare each
 * declared size with the bytes left before they touch an image, and both pass it to the same chunk
 * check. Results collect in locals and reach the caller's pointers only after the last check, so a
 * refused block changes nothing.
 */
#include "app/ClipboardBlock.h"

#include "platform/ByteOrder.h"

namespace {

// The flat image with its checksum brought up to date, as a reader checks it.
std::vector<uint8_t> CheckedImage(const CDataChunk& chunk)
{
    // The checksum is refreshed in a copy, since the caller's chunk is const and must stay as it
    // is.
    CDataChunk copy(chunk);
    copy.UpdateCrc(TRUE);
    return copy.GetHandle();
}

void AppendWord(std::vector<uint8_t>& block, uint32_t word)
{
    uint8_t bytes[4];
    platform::WriteLittleEndian32(bytes, word);
    block.insert(block.end(), bytes, bytes + 4);
}

// Four GUID words and one more make the 20 bytes of kClipboardBlockHead. The last word is an image
// size for one object and a count for several.
std::vector<uint8_t> BlockHead(const CGuid& pageGuid, uint32_t word)
{
    std::vector<uint8_t> block;
    uint32_t w[4];
    pageGuid.GetParts(&w[0], &w[1], &w[2], &w[3]);
    for (uint32_t part : w)
        AppendWord(block, part);
    AppendWord(block, word);
    return block;
}

// Reads 16 bytes without a check of its own, so callers test the block's length first.
CGuid ReadGuid(const uint8_t* data)
{
    CGuid guid;
    guid.SetParts(platform::ReadLittleEndian32(data), platform::ReadLittleEndian32(data + 4),
                  platform::ReadLittleEndian32(data + 8), platform::ReadLittleEndian32(data + 12));
    return guid;
}

// The chunk an image of exactly this size holds, checked as the page loader checks a chunk.
std::unique_ptr<CDataChunk> ReadChunkImage(std::span<const uint8_t> image)
{
    // The length test comes first, so the image check is never given less than a whole header.
    if (image.size() < kChunkHeaderSize || !CDataChunk::IsValidImage(image))
        return nullptr;
    auto chunk = std::make_unique<CDataChunk>();
    size_t used = 0;
    // The chunk must use up the image exactly; a size word that takes in extra bytes is refused
    // here.
    if (!chunk->AttachImageBuffer(image, &used) || used != image.size())
        return nullptr;
    if (!chunk->CheckCrc(FALSE, TRUE))
        return nullptr;
    // A chunk that was never named is no object: it could not be put on the clipboard again.
    if (chunk->IsName("UNDEF"))
        return nullptr;
    // A deep copy: the pasted object owns a chunk of its own, not the attached buffer.
    return std::make_unique<CDataChunk>(*chunk);
}

} // namespace

std::vector<uint8_t> MakeObjectBlock(const CGuid& pageGuid, const CDataChunk& chunk)
{
    const std::vector<uint8_t> image = CheckedImage(chunk);
    if (image.empty())
        return {};
    std::vector<uint8_t> block = BlockHead(pageGuid, static_cast<uint32_t>(image.size()));
    block.insert(block.end(), image.begin(), image.end());
    return block;
}

std::vector<uint8_t> MakeObjectsBlock(const CGuid& pageGuid, const std::vector<const CDataChunk*>& chunks)
{
    // The images are collected first because the count precedes them in the block and must cover
    // only those written: three pointers with one null give a count of at most 2.
    std::vector<std::vector<uint8_t>> images;
    for (const CDataChunk* chunk : chunks)
        if (chunk) {
            std::vector<uint8_t> image = CheckedImage(*chunk);
            if (!image.empty())
                images.push_back(std::move(image));
        }
    std::vector<uint8_t> block = BlockHead(pageGuid, static_cast<uint32_t>(images.size()));
    for (const std::vector<uint8_t>& image : images) {
        AppendWord(block, static_cast<uint32_t>(image.size()));
        block.insert(block.end(), image.begin(), image.end());
    }
    return block;
}

BOOL ReadObjectBlock(std::span<const uint8_t> block, CGuid* pageGuid, CDataChunk* chunk)
{
    if (block.size() < kClipboardBlockHead)
        return FALSE;
    const uint32_t size = platform::ReadLittleEndian32(block.data() + 16);
    // Subtracting from the length, which is known to be at least 20, cannot wrap, whereas adding
    // 20 to a huge size could where size_t has 32 bits. Bytes beyond the declared image are
    // ignored.
    if (size > block.size() - kClipboardBlockHead)
        return FALSE;
    std::unique_ptr<CDataChunk> read = ReadChunkImage(block.subspan(kClipboardBlockHead, size));
    if (!read)
        return FALSE;
    // Either output may be null when the caller doesn't need it.
    if (pageGuid)
        *pageGuid = ReadGuid(block.data());
    if (chunk)
        *chunk = *read;
    return TRUE;
}

// The number is returned as declared, without comparing it with the block's length;
// ReadObjectsBlock does that.
uint32_t ObjectsBlockCount(std::span<const uint8_t> block)
{
    return block.size() < kClipboardBlockHead ? 0 : platform::ReadLittleEndian32(block.data() + 16);
}

BOOL ReadObjectsBlock(std::span<const uint8_t> block, CGuid* pageGuid,
                      std::vector<std::unique_ptr<CDataChunk>>* chunks)
{
    if (block.size() < kClipboardBlockHead)
        return FALSE;
    const uint32_t count = ObjectsBlockCount(block);
    // Bounds the count before memory is reserved for it, so a tiny block declaring 0x7FFFFFFF
    // objects is refused without a huge allocation. Dividing also avoids the overflow a
    // multiplication could bring.
    if (count > (block.size() - kClipboardBlockHead) / kSmallestClipboardObject)
        return FALSE;
    std::vector<std::unique_ptr<CDataChunk>> read;
    read.reserve(count);
    size_t position = kClipboardBlockHead;
    for (uint32_t i = 0; i < count; ++i) {
        // position never passes the end of the block, because each step forward was checked first,
        // so these subtractions cannot wrap.
        if (block.size() - position < 4)
            return FALSE;
        const uint32_t size = platform::ReadLittleEndian32(block.data() + position);
        position += 4;
        if (size > block.size() - position)
            return FALSE;
        std::unique_ptr<CDataChunk> chunk = ReadChunkImage(block.subspan(position, size));
        if (!chunk)
            return FALSE;
        read.push_back(std::move(chunk));
        position += size;
    }
    if (pageGuid)
        *pageGuid = ReadGuid(block.data());
    // Replaces whatever the caller's list held rather than adding to it.
    if (chunks)
        *chunks = std::move(read);
    return TRUE;
}
