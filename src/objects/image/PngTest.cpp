/*
 * Checks the PNG reader on small pictures built in memory from a `PngSpec`, written to a temporary
 * folder and read back through `CPng`. Some checks look at the DIB itself (bit count, size, where
 * the bits start), others paint it and compare colours, which also covers row order, colour table
 * and flattening. The last two tests feed damaged files and look at what is kept, what is reported
 * and how much memory is taken.
 */
#include "objects/image/Png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string_view>

#include "objects/image/ImageTestSupport.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestMemory.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

// Paints the picture at its own size and returns one pixel, counted from the top left. GetRect has
// to come first: it is what sets the pointer behind GetBits, which is null after ReadFile.
COLORREF Pixel(CPng& png, int x, int y)
{
    RECT r = png.GetRect();
    platform::Canvas canvas(r.right, r.bottom);
    canvas.StretchDIBits(0, 0, r.right, r.bottom, 0, 0, r.right, r.bottom, png.GetBits(), png.GetBitsBytes(),
                         png.GetDib(), png.GetDibBytes());
    return canvas.GetPixel(x, y);
}

struct PngFixture : ::testing::Test {
    TemporaryFolder folder;
    // Reuses one path, so a second call replaces the first picture. That is fine once ReadFile has
    // returned, as it closes the file and keeps the pixels in memory.
    std::string Write(const PngSpec& spec)
    {
        std::string path = folder / "picture.png";
        WriteWholeFile(path, MakePng(spec));
        return path;
    }
};

} // namespace

TEST_F(PngFixture, RgbRowsArePaddedAndBgr)
{
    PngSpec s;
    s.width = 5;
    s.height = 2;
    for (int i = 0; i < 10; ++i)
        s.rows.insert(s.rows.end(), {255, 0, 0});
    // A row is 5 x 3 = 15 bytes, so 15 and 17 are the red and blue of the second row's first
    // pixel.
    s.rows[15] = 0, s.rows[17] = 255; // bottom-left blue
    CPng png;
    ASSERT_TRUE(png.ReadFile(Write(s)));
    EXPECT_EQ(DibBitCount(png.GetDib()), 24);
    EXPECT_EQ(DibNumColors(png.GetDib()), 0);
    // A row of 5 x 24 = 120 bits is padded to 128 bits, 16 bytes. Room for 256 table entries
    // (1,024 bytes) is allocated even though a 24-bit picture has no table.
    EXPECT_EQ(png.GetDibSize(), 2u * 16 + 40 + 1024 + 1);
    EXPECT_EQ(png.GetRect(), (RECT{0, 0, 5, 2}));
    // Without a table the bits follow the 40-byte header directly; the spare room is left at the
    // end.
    EXPECT_EQ(png.GetBits() - png.GetDib(), 40);
    EXPECT_EQ(Pixel(png, 4, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(png, 0, 1), RGB(0, 0, 255));
}

TEST_F(PngFixture, AlphaIsFlattenedAgainstTheBackground)
{
    PngSpec s;
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // White with alpha 0: nothing of the white may remain, so the result is the background
    // exactly.
    s.rows = {255, 255, 255, 0};
    CPng sky;
    ASSERT_TRUE(sky.ReadFile(Write(s)));
    EXPECT_EQ(Pixel(sky, 0, 0), RGB(31, 127, 255));
    s.background = true;
    // The fields are index, red, green, blue, grey.
    s.backgroundColor = png_color_16{0, 10, 20, 30, 0};
    CPng own;
    ASSERT_TRUE(own.ReadFile(Write(s)));
    EXPECT_EQ(Pixel(own, 0, 0), RGB(10, 20, 30));
}

// A grey picture that is partly see-through is flattened as a colour one is: against the file's
// background when it names one, else against sky blue, never against black.
TEST_F(PngFixture, SeeThroughGreyIsFlattenedAsColourIs)
{
    const COLORREF sky = RGB(31, 127, 255);
    auto grey = [](int type, int depth, std::vector<uint8_t> rows) {
        PngSpec s;
        s.width = 2;
        s.colorType = type;
        s.depth = depth;
        s.rows = std::move(rows);
        return s;
    };
    // Each picture is one row of two pixels. Without a background of its own it must come out as
    // colour, since sky blue has no place in a grey table; the last case has one and can stay
    // grey.
    struct Case {
        const char* name;
        PngSpec spec;
        COLORREF clear, solid; // the first pixel is see-through, the second not
    } cases[] = {
        {"grey and alpha", grey(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0, 0x40, 255}), sky, RGB(0x40, 0x40, 0x40)},
        {"16-bit grey and alpha", grey(PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x40, 0, 0, 0, 0x40, 0, 0xFF, 0xFF}), sky,
         RGB(0x40, 0x40, 0x40)},
        {"grey with a clear value", grey(PNG_COLOR_TYPE_GRAY, 8, {0x40, 0x80}), sky, RGB(0x80, 0x80, 0x80)},
        {"2-bit grey with a clear value", grey(PNG_COLOR_TYPE_GRAY, 2, {0x60}), sky, RGB(0xAA, 0xAA, 0xAA)},
        {"grey and alpha over its own background", grey(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0, 0x40, 255}),
         RGB(200, 200, 200), RGB(0x40, 0x40, 0x40)},
    };
    cases[2].spec.transparent = true, cases[2].spec.transparentColor.gray = 0x40;
    // The clear value is given at the file's depth. 0x60 is 01 10 in two-bit pixels: the first is
    // 1 and clear, the second is 2 and widens to 2 x 85 = 0xAA.
    cases[3].spec.transparent = true, cases[3].spec.transparentColor.gray = 1;
    // The same pixels as the first case, so only the background makes the difference.
    cases[4].spec.background = true, cases[4].spec.backgroundColor.gray = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPng png;
        ASSERT_TRUE(png.ReadFile(Write(c.spec)));
        EXPECT_EQ(Pixel(png, 0, 0), c.clear);
        EXPECT_EQ(Pixel(png, 1, 0), c.solid);
    }
}

TEST_F(PngFixture, DepthsBecomeDrawableDibs)
{
    // 1-bit palette, width 33: 8-byte rows.
    PngSpec mono;
    mono.colorType = PNG_COLOR_TYPE_PALETTE;
    mono.depth = 1;
    mono.width = 33;
    mono.palette = {{0, 0, 0}, {255, 0, 0}};
    // 33 one-bit pixels take 5 bytes in the file; the DIB pads them to 8. Pixel 32 is the top bit
    // of the fifth byte.
    mono.rows.assign(5, 0);
    mono.rows[4] = 0x80; // pixel 32
    CPng one;
    ASSERT_TRUE(one.ReadFile(Write(mono)));
    EXPECT_EQ(DibBitCount(one.GetDib()), 1);
    EXPECT_EQ(one.GetDibSize(), 8u + 40 + 1024 + 1);
    EXPECT_EQ(Pixel(one, 32, 0), RGB(255, 0, 0));
    // 48 bits: 24-bit DIB.
    PngSpec deep;
    deep.depth = 16;
    // Three 16-bit samples, high byte first; the low bytes are dropped, leaving 255, 0, 128.
    deep.rows = {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00};
    CPng wide;
    ASSERT_TRUE(wide.ReadFile(Write(deep)));
    EXPECT_EQ(DibBitCount(wide.GetDib()), 24);
    EXPECT_EQ(Pixel(wide, 0, 0), RGB(255, 0, 128));
    // Grey: 8 bits with a grey table; 2-bit palette: 8 bits.
    PngSpec grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.depth = 4;
    // The pixel is the high four bits, 7, which widens to 7 x 17 = 0x77.
    grey.rows = {0x70};
    CPng g;
    ASSERT_TRUE(g.ReadFile(Write(grey)));
    EXPECT_EQ(DibBitCount(g.GetDib()), 8);
    EXPECT_EQ(Pixel(g, 0, 0), RGB(0x77, 0x77, 0x77));
    PngSpec two;
    two.colorType = PNG_COLOR_TYPE_PALETTE;
    two.depth = 2;
    two.width = 2;
    two.palette = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 200, 0}};
    // 0x30 is 00 11 in two-bit pixels: entries 0 and 3. Unpacking to a byte each must keep the
    // index unscaled, or entry 3 would be missed.
    two.rows = {0x30};
    CPng p;
    ASSERT_TRUE(p.ReadFile(Write(two)));
    EXPECT_EQ(DibBitCount(p.GetDib()), 8);
    EXPECT_EQ(Pixel(p, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(p, 1, 0), RGB(0, 200, 0));
}

TEST_F(PngFixture, DamagedPictureKeepsTheRowsReadAndFails)
{
    PngSpec s;
    s.width = 64;
    s.height = 64;
    // Varied bytes keep the compressed data long, so that the cut below falls inside the pixels,
    // after the header.
    for (int i = 0; i < 64 * 64 * 3; ++i)
        s.rows.push_back(static_cast<uint8_t>((i * 131) ^ (i >> 5)));
    std::vector<uint8_t> bytes = MakePng(s);
    bytes.resize(bytes.size() * 2 / 3);
    WriteWholeFile(folder / "cut.png", bytes);
    CPng png;
    EXPECT_FALSE(png.ReadFile(folder / "cut.png"));
    // The block is allocated before the rows are read and survives the error. Only its presence is
    // checked, not its pixels.
    EXPECT_NE(png.GetDib(), nullptr);
    WriteWholeFile(folder / "text.png", BytesOf("not a png"));
    platform::ScopedMessageRecorder messages;
    CPng text;
    EXPECT_FALSE(text.ReadFile(folder / "text.png"));
    // A file that is no PNG fails silently, without a message box.
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(PngFixture, AChunkClaimingMoreThanTheFileHoldsIsNeverAllocated)
{
    PngSpec s;
    s.width = 8;
    s.height = 8;
    s.rows.assign(8 * 8 * 3, 0x80);
    const std::vector<uint8_t> plain = MakePng(s);
    // A chunk after the header: its length, type and the first bytes of its data.
    const auto withChunk = [&](const char* type, uint32_t length, std::string_view data) {
        // 33 bytes are the 8-byte signature and the whole header chunk: length, type, 13 bytes of
        // data and checksum.
        std::vector<uint8_t> bytes(plain.begin(), plain.begin() + 33);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(length >> shift));
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        // The checksum covers type and data but not the length, hence 37 = 33 + 4. `length` itself
        // is written as given, even when it disagrees with the data.
        uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + 37, static_cast<uInt>(4 + data.size())));
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(crc >> shift));
        bytes.insert(bytes.end(), plain.begin() + 33, plain.end());
        return bytes;
    };
    PeakGrowth();
    // The same seven types as `kUnusedChunks` in the reader; a type added there belongs here too.
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf", "pCAL", "sCAL"}) {
        SCOPED_TRACE(type);
        // Claims 1 GiB but holds one byte. Skipping it runs into the end of the file, which fails
        // the read.
        WriteWholeFile(folder / "claim.png", withChunk(type, 0x40000000, "k"));
        CPng png;
        EXPECT_FALSE(png.ReadFile(folder / "claim.png"));
        // 64 MiB is a sixteenth of the claim, so allocating the chunk whole would go over it.
        EXPECT_LT(PeakGrowth(), size_t{64} << 20);
        // A chunk of the kind that holds what it says is passed over.
        WriteWholeFile(folder / "small.png", withChunk(type, 5, std::string_view("k\0abc", 5)));
        CPng small;
        EXPECT_TRUE(small.ReadFile(folder / "small.png"));
        EXPECT_EQ(small.GetRect().right, 8);
    }
}
