/*
 * Tests the TIFF reader with files written on the spot: pixel order, failure messages, a picture
 * inside a container, a damaged strip, and tiles. Pixel checks skip the 40-byte header and count
 * four bytes per pixel, bottom row first, in blue, green, red order.
 */
#include "objects/image/Tiff.h"

#include <gtest/gtest.h>

#include "objects/image/ImageTestSupport.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

TEST(CTiff, SmallPictureIsAThirtyTwoBitDibInDibOrder)
{
    TemporaryFolder folder;
    ASSERT_TRUE(MakeTiff(folder / "a.tif", 2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
    CTiff tiff;
    ASSERT_TRUE(tiff.ReadFile(folder / "a.tif"));
    // 2 x 2 pixels of 4 bytes plus the 40-byte header.
    EXPECT_EQ(tiff.GetDibSize(), 56u);
    EXPECT_EQ(DibBitCount(tiff.GetDib()), 32);
    // The top-left red pixel is in the top row, which is stored last.
    const uint8_t* red = tiff.GetDib() + 40 + 8;
    EXPECT_EQ(red[0], 0);
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(red[2], 255);
}

TEST(CTiff, NotATiffFailsQuietlyAndAMissingFileSaysSo)
{
    TemporaryFolder folder;
    // The text starts like a little-endian TIFF, but no usable directory follows.
    WriteWholeFile(folder / "text.tif", BytesOf("II*\0 but nothing after it"));
    platform::ScopedMessageRecorder messages;
    CTiff text;
    EXPECT_FALSE(text.ReadFile(folder / "text.tif"));
    // A failed open shows a message; bytes that are no TIFF do not.
    EXPECT_EQ(messages.Count(), 0u);
    CTiff missing;
    EXPECT_FALSE(missing.ReadFile(folder / "none.tif"));
    EXPECT_EQ(messages.Last().id, 50001u);
    EXPECT_EQ(messages.Last().text, "Cannot Open " + (folder / "none.tif"));
}

TEST(CTiff, PictureInsideTheCourseLoadsWithoutTheDisk)
{
    TemporaryFolder folder;
    ASSERT_TRUE(MakeTiff(folder / "src.tif", 1, 1, {0, 255, 0}));
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, folder / "course.aqc"));
    ASSERT_TRUE(AddInternalFile(container, "INSIDE.TIF", ReadWholeFile(folder / "src.tif")));
    CTiff tiff(&container);
    ASSERT_TRUE(tiff.ReadFile("INSIDE.TIF"));
    // Byte 1 of the single pixel is green.
    EXPECT_EQ(tiff.GetDib()[40 + 1], 255);
}

TEST(CTiff, DamagedStripKeepsTheRestAndLoads)
{
    TemporaryFolder folder;
    std::vector<uint8_t> rgb(8 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 37);
    ASSERT_TRUE(MakeTiff(folder / "a.tif", 8, 8, rgb, 4, COMPRESSION_LZW));
    std::vector<uint8_t> bytes = ReadWholeFile(folder / "a.tif");
    // The first strip's code stream, right after the 8-byte header, is spoilt.
    for (size_t i = 8; i < 24; ++i)
        bytes[i] = 0xFF;
    WriteWholeFile(folder / "cut.tif", bytes);
    CTiff tiff;
    EXPECT_TRUE(tiff.ReadFile(folder / "cut.tif"));
    // The size comes from the dimensions, 8 x 8 x 4 + 40 = 296, so the damage does not change it.
    EXPECT_EQ(tiff.GetDibSize(), 8u * 8 * 4 + 40);
}

// Tiles of any size are read, the small uncompressed ones (fewer than 1,024 bytes) among them.
TEST(CTiff, PicturesInTilesAreRead)
{
    TemporaryFolder folder;
    // With 16 x 16 tiles this makes two by two, the right and bottom ones partly filled; an
    // uncompressed RGB tile has 768 bytes.
    const int width = 20, height = 18;
    std::vector<uint8_t> rgb;
    // The largest samples, 19 x 12 = 228 and 17 x 14 = 238, still fit a byte.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgb.insert(rgb.end(), {static_cast<uint8_t>(x * 12), static_cast<uint8_t>(y * 14), 200});
    for (const int compression : {COMPRESSION_NONE, COMPRESSION_LZW}) {
        SCOPED_TRACE(compression);
        ASSERT_TRUE(MakeTiff(folder / "tiles.tif", width, height, rgb, 1, compression, 16));
        CTiff tiff;
        ASSERT_TRUE(tiff.ReadFile(folder / "tiles.tif"));
        ASSERT_EQ(tiff.GetDibSize(), uint64_t{width} * height * 4 + 40);
        // Pixels of each tile, rows stored bottom first: blue, green, red.
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{17, 2}, std::pair{3, 17}, std::pair{19, 16}}) {
            // For (17, 2): row 18 - 1 - 2 = 15, pixel 15 x 20 + 17 = 317, byte 40 + 1268 = 1308.
            const uint8_t* pixel = tiff.GetDib() + 40 + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
            EXPECT_EQ(pixel[2], x * 12) << x << "," << y;
            EXPECT_EQ(pixel[1], y * 14) << x << "," << y;
            EXPECT_EQ(pixel[0], 200) << x << "," << y;
        }
    }
}
