// The clipboard blocks of page objects: what the writer lays out, and what the readers refuse
// from a block another program may have put under our format names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "app/ClipboardBlock.h"
#include "platform/ByteOrder.h"

namespace {

// Four different words, so a part written or read in the wrong place shows up.
CGuid PageGuid()
{
    CGuid guid;
    guid.SetParts(0x11111111, 0x22222222, 0x33333333, 0x44444444);
    return guid;
}

// A named chunk with one integer and one string, so a round trip covers both kinds of value.
CDataChunk Chunk(const char* name, int value)
{
    CDataChunk chunk;
    chunk.SetName(name);
    chunk.SetInt(7, value);
    chunk.SetString(8, "caption");
    return chunk;
}

// Does no bounds check: the block must hold four bytes from the offset on.
uint32_t Word(const std::vector<uint8_t>& block, size_t offset)
{
    return platform::ReadLittleEndian32(block.data() + offset);
}

TEST(ClipboardBlockTest, OneObjectTravelsWithItsPageAndReadsBackAsADeepCopy)
{
    const CDataChunk chunk = Chunk("IMAGE", 42);
    const std::vector<uint8_t> block = MakeObjectBlock(PageGuid(), chunk);
    // Stops the test here if the block is short, since the reads below go up to byte 20 unchecked.
    ASSERT_GE(block.size(), kClipboardBlockHead + kChunkHeaderSize);
    EXPECT_EQ(Word(block, 0), 0x11111111u);
    EXPECT_EQ(Word(block, 12), 0x44444444u);
    // The size word accounts for everything after the head, so the writer adds no padding.
    EXPECT_EQ(Word(block, 16), block.size() - kClipboardBlockHead);

    CGuid guid;
    CDataChunk read;
    ASSERT_TRUE(ReadObjectBlock(block, &guid, &read));
    EXPECT_TRUE(guid == PageGuid());
    EXPECT_TRUE(read.IsName("IMAGE"));
    // Starts at a value other than 42, so the match below must come from the chunk read back.
    int value = 0;
    EXPECT_TRUE(read.GetInt(7, value));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(read.GetString(8), "caption");
}

TEST(ClipboardBlockTest, SeveralObjectsKeepTheirOrderAndACountOfZeroGivesNone)
{
    const CDataChunk one = Chunk("IMAGE", 1);
    const CDataChunk two = Chunk("FCNBT", 2);
    // The null sits in the middle, so the test also shows that the chunk after it moves up to
    // index 1 and isn't lost.
    const std::vector<uint8_t> block = MakeObjectsBlock(PageGuid(), {&one, nullptr, &two});
    EXPECT_EQ(Word(block, 16), 2u) << "a missing chunk is left out";

    CGuid guid;
    std::vector<std::unique_ptr<CDataChunk>> chunks;
    ASSERT_TRUE(ReadObjectsBlock(block, &guid, &chunks));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_TRUE(chunks[0]->IsName("IMAGE"));
    EXPECT_TRUE(chunks[1]->IsName("FCNBT"));
    EXPECT_TRUE(guid == PageGuid());

    const std::vector<uint8_t> empty = MakeObjectsBlock(PageGuid(), {});
    // With no objects the block is just the GUID and a zero count, and the reader accepts that as
    // a success.
    EXPECT_EQ(empty.size(), kClipboardBlockHead);
    chunks.clear();
    EXPECT_TRUE(ReadObjectsBlock(empty, &guid, &chunks));
    EXPECT_TRUE(chunks.empty());
}

// Each case spoils a fresh copy of a good block, then expects a refusal that leaves the caller's
// values as they were. The starting values differ from those in the block, so a partial write
// would be noticed.
TEST(ClipboardBlockTest, ADamagedBlockGivesNothing)
{
    const CDataChunk chunk = Chunk("IMAGE", 5);
    const std::vector<uint8_t> good = MakeObjectBlock(PageGuid(), chunk);
    const CDataChunk other = Chunk("TERTEXT", 6);
    const std::vector<uint8_t> goodMany = MakeObjectsBlock(PageGuid(), {&chunk, &other});

    // The flag picks both the block to damage and the reader to try, since the two layouts differ
    // after the GUID.
    struct Case {
        const char* what;
        bool many;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The damage aims at different checks. A length of 19 fails the head test, and 0xFFFFFFF0
    // exceeds the bytes left. Flipping bits in the last byte leaves all sizes right, so the
    // checksum has to catch it; an exclusive or with a nonzero value always changes the byte,
    // which storing a fixed value might not.
    const Case cases[] = {
        {"shorter than its head", false, [](auto& b) { b.resize(kClipboardBlockHead - 1); }},
        {"size word past the end", false, [](auto& b) { platform::WriteLittleEndian32(b.data() + 16, 0xFFFFFFF0u); }},
        {"size word short of the chunk", false,
         [](auto& b) { platform::WriteLittleEndian32(b.data() + 16, Word(b, 16) - 4); }},
        {"chunk cut off", false, [](auto& b) { b.resize(b.size() - 3); }},
        {"checksum broken", false, [](auto& b) { b.back() ^= 0x5A; }},
        {"not a chunk at all", false, [](auto& b) { std::fill(b.begin() + kClipboardBlockHead, b.end(), 0xEE); }},
        {"count beyond what the block can hold", true,
         [](auto& b) { platform::WriteLittleEndian32(b.data() + 16, 0x7FFFFFFFu); }},
        {"count one more than there are", true, [](auto& b) { platform::WriteLittleEndian32(b.data() + 16, 3); }},
        {"second object cut off", true, [](auto& b) { b.resize(b.size() - 1); }},
        {"an object's size past the end", true,
         [](auto& b) { platform::WriteLittleEndian32(b.data() + kClipboardBlockHead, 0xFFFFFFFFu); }},
        {"second object's checksum broken", true, [](auto& b) { b.back() ^= 0x01; }},
        // The name lies outside the checksum: a chunk never named could not be copied again.
        {"an unnamed object", false, [](auto& b) { std::memcpy(b.data() + kClipboardBlockHead + 4, "UNDEF", 6); }},
        {"an unnamed second object", true,
         [](auto& b) {
             // Skips the head, the first size word, the first image and the second size word. With
             // a first image of 100 bytes, the second begins at 20 + 4 + 100 + 4 = 128.
             const size_t second = kClipboardBlockHead + 4 + Word(b, kClipboardBlockHead) + 4;
             // The name begins four bytes into the image, and the six bytes copied include the
             // terminating zero, so no rest of the old name follows.
             std::memcpy(b.data() + second + 4, "UNDEF", 6);
         }},
    };
    for (const Case& each : cases) {
        // A copy, so that one case's damage doesn't carry over into the next.
        std::vector<uint8_t> block = each.many ? goodMany : good;
        each.damage(block);
        CGuid guid;
        guid.SetParts(9, 9, 9, 9);
        if (each.many) {
            std::vector<std::unique_ptr<CDataChunk>> chunks;
            // One placeholder tells an untouched list from a cleared one, of size 0, and from one
            // filled with both objects, of size 2.
            chunks.push_back(std::make_unique<CDataChunk>());
            EXPECT_FALSE(ReadObjectsBlock(block, &guid, &chunks)) << each.what;
            EXPECT_EQ(chunks.size(), 1u) << each.what << ": the list is left as it was";
        } else {
            // The name differs from the IMAGE chunk in the block, so an overwritten chunk would be
            // recognised.
            CDataChunk read = Chunk("KEEP", 1);
            EXPECT_FALSE(ReadObjectBlock(block, &guid, &read)) << each.what;
            EXPECT_TRUE(read.IsName("KEEP")) << each.what << ": the chunk is left as it was";
        }
        // The first word is enough to tell: it is 9 if the GUID was left alone and 0x11111111 if
        // the page's was stored.
        uint32_t w1 = 0, w2, w3, w4;
        guid.GetParts(&w1, &w2, &w3, &w4);
        EXPECT_EQ(w1, 9u) << each.what;
    }
}

} // namespace
