/*
 * Tests how CDib loads a picture from a disk file, a container or the program's resources, and the
 * free functions that read DIB headers and decode RLE8. The loading tests build a packed DIB in
 * memory, put a file header before it, load it and compare its size, the position of its bits or a
 * drawn pixel. The file header is made apart from the DIB, so a test can give a wrong size or an
 * unusual offset on purpose.
 */
#include "objects/image/Dib.h"

#include <gtest/gtest.h>

#include "objects/image/ImageTestSupport.h"
#include "platform/MessageSink.h"
#include "platform/Resources.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

// 2 x 2, 8 bits, two colours: red, blue; rows bottom first, padded to 4 bytes.
std::vector<uint8_t> SmallDib()
{
    // The last two bytes of each row are padding. The picture shows blue, red above red, blue. Its
    // bits start at 40 + 2 * 4 = 48, the offset given to MakeBmpFile(), and the whole is 56 bytes.
    return MakePackedDib(40, 2, 2, 8, platform::BI_RGB, {0xFF0000, 0x0000FF}, {0, 1, 0, 0, 1, 0, 0, 0});
}

// Draws the picture at its own size and returns one pixel, y counted from the top. Bits and header
// are passed separately, so a wrong GetBits() position shows as a wrong colour.
COLORREF DrawnPixel(CDib& dib, int x, int y)
{
    RECT r = dib.GetRect();
    platform::Canvas canvas(r.right, r.bottom);
    canvas.StretchDIBits(0, 0, r.right, r.bottom, 0, 0, r.right, r.bottom, dib.GetBits(), dib.GetBitsBytes(),
                         dib.GetDib(), dib.GetDibBytes());
    return canvas.GetPixel(x, y);
}

} // namespace

TEST(CDib, SizeFieldDecidesHowMuchIsRead)
{
    TemporaryFolder folder;
    std::vector<uint8_t> dib = SmallDib();
    // 1: the size field matches: the whole file after the header is read.
    WriteWholeFile(folder / "right.bmp", MakeBmpFile(dib, 48));
    CDib right;
    ASSERT_TRUE(right.ReadFile(folder / "right.bmp"));
    EXPECT_EQ(right.GetDibSize(), dib.size());
    // 2: a wrong size field and an image size set: exactly the DIB part (image size + offset - 14),
    // though the file goes on.
    std::vector<uint8_t> withImageSize = MakePackedDib(40, 2, 2, 8, platform::BI_RGB, {0xFF0000, 0x0000FF},
                                                       {0, 1, 0, 0, 1, 0, 0, 0}, {}, 8);
    std::vector<uint8_t> file = MakeBmpFile(withImageSize, 48, 9999);
    // These bytes must not be read: the expected 8 + 62 - 14 = 56 comes from the image size and
    // the file offset, 62 being 14 + 48.
    file.resize(file.size() + 100, 0xEE);
    WriteWholeFile(folder / "wrong.bmp", file);
    CDib wrong;
    ASSERT_TRUE(wrong.ReadFile(folder / "wrong.bmp"));
    EXPECT_EQ(wrong.GetDibSize(), 8u + 62 - 14);
    // 3: a size field past the file's end reads what there is, and the rows still draw.
    WriteWholeFile(folder / "long.bmp", MakeBmpFile(dib, 48, 1 << 20));
    CDib longer;
    ASSERT_TRUE(longer.ReadFile(folder / "long.bmp"));
    EXPECT_EQ(longer.GetDibSize(), dib.size());
    EXPECT_EQ(DrawnPixel(longer, 1, 1), RGB(0, 0, 255));
}

TEST(CDib, CoreHeaderLoadsAndIsFoundByItsOwnRules)
{
    TemporaryFolder folder;
    // A core header has no used-colour field, so an 8-bit DIB carries all 256 entries of 3 bytes
    // and its bits start at 12 + 768 = 780.
    std::vector<uint32_t> colours(256, 0);
    colours[1] = 0x00FF00;
    std::vector<uint8_t> dib = MakePackedDib(12, 3, 1, 8, platform::BI_RGB, colours, {1, 0, 1, 0});
    WriteWholeFile(folder / "core.bmp", MakeBmpFile(dib, 12 + 256 * 3));
    CDib picture;
    ASSERT_TRUE(picture.ReadFile(folder / "core.bmp"));
    EXPECT_EQ(picture.GetRect(), (RECT{0, 0, 3, 1}));
    EXPECT_EQ(picture.GetBits() - picture.GetDib(), 12 + 256 * 3);
    EXPECT_EQ(DibColorEntrySize(picture.GetDib()), 3);
    EXPECT_EQ(DrawnPixel(picture, 0, 0), RGB(0, 255, 0));
}

TEST(CDib, RefusedFilesSayWhy)
{
    TemporaryFolder folder;
    std::vector<uint8_t> header14 = SmallDib();
    // Just the header size changes. 14 is neither the 12 of a core header nor the 40 of an info
    // header, which is enough for a refusal.
    platform::WriteLittleEndian32(header14.data(), 14);
    WriteWholeFile(folder / "obsolete.bmp", MakeBmpFile(header14, 48));
    WriteWholeFile(folder / "notbmp.bmp", BytesOf("PK\x03\x04 not a bitmap at all"));
    WriteWholeFile(folder / "short.bmp", BytesOf("BM12"));

    platform::ScopedMessageRecorder messages;
    CDib obsolete;
    EXPECT_FALSE(obsolete.ReadFile(folder / "obsolete.bmp"));
    EXPECT_EQ(obsolete.GetDib(), nullptr);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 39001u);
    EXPECT_EQ(messages.Last().text, "BMP has obsolete BITMAPCOREHEADER");

    CDib wrong;
    EXPECT_FALSE(wrong.ReadFile(folder / "notbmp.bmp"));
    EXPECT_EQ(messages.Last().id, 39002u);
    EXPECT_EQ(messages.Last().text, "[" + (folder / "notbmp.bmp") + "] is not a valid BMP, DIB or RLE file.");
    EXPECT_EQ(messages.Last().style & MB_ICONMASK, MB_ICONERROR);

    CDib shortFile, missing;
    EXPECT_FALSE(shortFile.ReadFile(folder / "short.bmp"));
    EXPECT_FALSE(missing.ReadFile(folder / "missing.bmp"));
    // A file too short for its 14-byte header and a missing file fail without a message, so the
    // count stays at two.
    EXPECT_EQ(messages.Count(), 2u);
}

TEST(CDib, ContainerPictureWinsOverTheDiskFile)
{
    TemporaryFolder folder;
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, folder / "course.aqc"));
    // Pixels are stored blue, green, red: the container's picture is green and the one on disk
    // red, so the colour tells which was loaded.
    std::vector<uint8_t> inside = MakePackedDib(40, 1, 1, 24, platform::BI_RGB, {}, {0, 255, 0, 0});
    std::vector<uint8_t> outside = MakePackedDib(40, 1, 1, 24, platform::BI_RGB, {}, {0, 0, 255, 0});
    ASSERT_TRUE(AddInternalFile(container, "PIC.BMP", MakeBmpFile(inside, 40)));
    WriteWholeFile(folder / "PIC.BMP", MakeBmpFile(outside, 40));
    std::string previous = std::filesystem::current_path();
    // Both objects get the bare name, so the disk file is found through the current folder. That
    // setting is process-wide and is put back before the pixels are checked.
    std::filesystem::current_path(folder.Path());
    CDib fromCourse(&container), fromDisk(nullptr);
    ASSERT_TRUE(fromCourse.ReadFile("PIC.BMP"));
    ASSERT_TRUE(fromDisk.ReadFile("PIC.BMP"));
    std::filesystem::current_path(previous);
    EXPECT_EQ(DrawnPixel(fromCourse, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(DrawnPixel(fromDisk, 0, 0), RGB(255, 0, 0));
}

TEST(CDib, TopDownFileIsTurnedBottomUpAndBitsComeFromTheFileOffset)
{
    TemporaryFolder folder;
    // Top row red, bottom row blue, stored top first; 6 bytes of gap before the bits, which the
    // file's offset names.
    std::vector<uint8_t> dib = MakePackedDib(40, 1, -2, 24, platform::BI_RGB, {}, {});
    // The offset 46 passed to MakeBmpFile() is 40 + 6. Bits taken right after the header would
    // begin with these 9s.
    dib.insert(dib.end(), {9, 9, 9, 9, 9, 9});
    dib.insert(dib.end(), {0, 0, 255, 0, 255, 0, 0, 0});
    WriteWholeFile(folder / "down.bmp", MakeBmpFile(dib, 46));
    CDib picture;
    ASSERT_TRUE(picture.ReadFile(folder / "down.bmp"));
    // The height is positive after loading, so the rows must have been swapped along with the sign
    // for the top pixel to stay red.
    EXPECT_EQ(DibHeight(picture.GetDib()), 2);
    EXPECT_EQ(DrawnPixel(picture, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(DrawnPixel(picture, 0, 1), RGB(0, 0, 255));
}

TEST(CDib, V5BitFieldsDrawsItsChannels)
{
    TemporaryFolder folder;
    std::vector<uint8_t> bits(4);
    platform::WriteLittleEndian32(bits.data(), 0x00FF0000); // red under 8-8-8 masks
    std::vector<uint8_t> dib = MakePackedDib(124, 1, 1, 32, platform::BI_BITFIELDS, {}, bits,
                                             {0x00FF0000, 0x0000FF00, 0x000000FF});
    WriteWholeFile(folder / "v5.bmp", MakeBmpFile(dib, 124));
    CDib picture;
    ASSERT_TRUE(picture.ReadFile(folder / "v5.bmp"));
    picture.GetRect();
    // The 124-byte header holds the masks itself, so the bits follow it directly. After a 40-byte
    // header the masks would add 12 bytes.
    EXPECT_EQ(picture.GetBits() - picture.GetDib(), 124);
    EXPECT_EQ(DrawnPixel(picture, 0, 0), RGB(255, 0, 0));
}

TEST(CDib, HugeHeaderIsRefusedBeforeAllocating)
{
    TemporaryFolder folder;
    // 60000 * 60000 * 4 is 14.4 billion bytes, more than a 32-bit size can hold. The refusal is
    // silent, unlike that of an obsolete header.
    std::vector<uint8_t> dib = MakePackedDib(40, 60000, 60000, 32, platform::BI_RGB, {}, {1, 2, 3, 4});
    WriteWholeFile(folder / "huge.bmp", MakeBmpFile(dib, 40));
    platform::ScopedMessageRecorder messages;
    CDib picture;
    EXPECT_FALSE(picture.ReadFile(folder / "huge.bmp"));
    EXPECT_EQ(messages.Count(), 0u);
}

TEST(CDib, WidthsBeyond16BitsReportTheirLowBits)
{
    // 65543 is 0x10007, and its low 16 bits are 7. The DIB carries no pixels, as the rectangle
    // needs just the header.
    std::vector<uint8_t> dib = MakePackedDib(40, 65536 + 7, 3, 1, platform::BI_RGB, {}, {});
    CDib picture;
    auto block = platform::GlobalBlock::Allocate(dib.size());
    std::copy(dib.begin(), dib.end(), block->Data());
    picture.TakeDib(std::move(block));
    EXPECT_EQ(picture.GetRect(), (RECT{0, 0, 7, 3}));
}

TEST(CDib, ResourcePictureLoadsFromTheProgramTable)
{
    // The table is given a bare pointer and a size, and nothing here takes the entry out again, so
    // static storage keeps the bytes alive past the test.
    static const std::vector<uint8_t> file = MakeBmpFile(SmallDib(), 48);
    platform::ResourceTable::Program().Add(platform::ResourceKey::Text("MYBITMAP"),
                                           platform::ResourceKey::Text("TESTFACE"), file.data(), file.size());
    CDib picture;
    ASSERT_TRUE(picture.LoadResource("TESTFACE"));
    // The size is 0 for a resource picture although it has a rectangle and draws, so zero does not
    // mean that nothing is loaded.
    EXPECT_EQ(picture.GetDibSize(), 0u);
    EXPECT_EQ(picture.GetRect(), (RECT{0, 0, 2, 2}));
    EXPECT_EQ(DrawnPixel(picture, 0, 0), RGB(0, 0, 255));
    CDib missing;
    EXPECT_FALSE(missing.LoadResource("NOSUCHFACE"));
}

TEST(DibFunctions, ColourEntriesBeforeTheBits)
{
    // A used count above what the bit count allows is cut: 300 at 8 bits gives 256 * 4 = 1024, and
    // 20 at 4 bits gives 16 * 4 = 64. A 24-bit DIB may still carry a table, here 2 * 4 = 8 bytes.
    // Compression 3 adds 12 bytes of masks after a 40-byte header and none after a 124-byte one.
    struct Case {
        int headerSize, bits;
        DWORD used, compression;
        uint64_t offset;
    } cases[] = {
        {40, 8, 0, 0, 40 + 1024},   {40, 8, 300, 0, 40 + 1024}, {40, 4, 20, 0, 40 + 64}, {40, 4, 3, 0, 40 + 12},
        {40, 1, 0, 0, 48},          {40, 24, 0, 0, 40},         {40, 24, 2, 0, 48},       {40, 16, 0, 3, 52},
        {124, 16, 0, 3, 124},       {12, 8, 0, 0, 12 + 768},    {12, 24, 0, 0, 12},       {12, 4, 0, 0, 12 + 48},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dib = MakePackedDib(c.headerSize, 1, 1, c.bits, c.compression, {}, {});
        dib.resize(std::max<size_t>(dib.size(), 40));
        if (c.headerSize >= 40)
            platform::WriteLittleEndian32(dib.data() + 32, c.used);
        EXPECT_EQ(FindDibBitsOffset(dib.data()), c.offset) << c.headerSize << " " << c.bits << " " << c.used;
    }
}

TEST(DibFunctions, Rle8ExpandsToThirtyTwoBitsAndStopsAtADelta)
{
    // 3 x 2: bottom row a run of 3 of colour 1; then a delta escape: the top row stays as it was.
    std::vector<uint8_t> dib = MakePackedDib(40, 3, 2, 8, platform::BI_RLE8, {0x000000, 0xFF8040},
                                             {3, 1, 0, 0, 0, 2, 1, 1, 3, 1, 0, 1});
    // The 0xAA filler marks bytes the decoder leaves alone. The size is 40 bytes of header and 3 *
    // 2 pixels of 4 bytes, 64.
    std::vector<uint8_t> out(DibRGB32Size(dib.data()), 0xAA);
    ASSERT_EQ(out.size(), 3u * 2 * 4 + 40);
    // The delta escape 0, 2 ends the decoding, yet the result is still success. The run 3, 1
    // behind it must not be drawn.
    ASSERT_TRUE(DecodeRLE8toRGB32(dib, out));
    EXPECT_EQ(DibBitCount(out.data()), 32);
    EXPECT_EQ(platform::ReadLittleEndian32(out.data() + 40), 0x00FF8040u);
    EXPECT_EQ(platform::ReadLittleEndian32(out.data() + 48), 0x00FF8040u);
    // The bottom row fills bytes 40 to 51, so 52 begins the top row.
    EXPECT_EQ(out[52], 0xAA); // the top row was not written
    EXPECT_FALSE(DecodeRLE8toRGB32({}, out));
}

TEST(DibFunctions, ReadDibInfoConvertsACoreHeaderAndFillsSizes)
{
    std::vector<uint8_t> dib = MakePackedDib(12, 5, 3, 4, platform::BI_RGB, std::vector<uint32_t>(16, 0), {});
    auto block = platform::GlobalBlock::Allocate(dib.size());
    std::copy(dib.begin(), dib.end(), block->Data());
    BITMAPINFOHEADER header;
    ASSERT_TRUE(ReadDibInfo(block.get(), header));
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 5);
    EXPECT_EQ(header.biBitCount, 4);
    // A core header has no image size, so it is worked out: five 4-bit pixels are 20 bits, padded
    // to 4 bytes, for 3 rows.
    EXPECT_EQ(header.biSizeImage, 4u * 3);
    EXPECT_FALSE(ReadDibInfo(nullptr, header));
}

TEST(DibFunctions, HeaderRecordsResetAndCopy)
{
    CBitmapFileHeader file;
    // Stored little-endian, 0x4D42 is the letters BM that begin a bitmap file.
    EXPECT_EQ(file.m_header.bfType, 0x4D42);
    BITMAPINFOHEADER raw;
    raw.biSize = 40;
    raw.biWidth = 9;
    CBitmapInfoHeader info(&raw), copy;
    copy = info;
    EXPECT_EQ(copy.m_header.biWidth, 9);
    copy.Reset();
    EXPECT_EQ(copy.m_header.biWidth, 0);
    EXPECT_EQ(CBitmapCoreHeader().m_header.bcSize, 12u);
}
