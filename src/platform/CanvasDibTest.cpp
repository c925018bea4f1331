#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/Dib.h"

using namespace platform;

namespace {

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0),
               kBlue = RGB(0, 0, 255), kGrey = RGB(128, 128, 128);

// A packed DIB: header of the given size, colour table (0xRRGGBB each), masks after a 40-byte
// header when asked, then the bits as given.
std::vector<uint8_t> PackedDib(int headerSize, int width, int height, int bits, DWORD compression,
                               const std::vector<uint32_t>& colours, const std::vector<uint8_t>& pixels,
                               const std::vector<DWORD>& masks = {})
{
    std::vector<uint8_t> dib(static_cast<size_t>(headerSize));
    if (headerSize == 12) {
        BITMAPCOREHEADER core{12, static_cast<WORD>(width), static_cast<WORD>(height), 1, static_cast<WORD>(bits)};
        core.Write(dib.data());
    } else {
        BITMAPINFOHEADER h;
        h.biSize = static_cast<DWORD>(headerSize);
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bits);
        h.biCompression = compression;
        h.biClrUsed = static_cast<DWORD>(colours.size());
        h.Write(dib.data());
        if (headerSize >= 52)
            for (size_t i = 0; i < masks.size() && i < 3; ++i)
                WriteLittleEndian32(dib.data() + 40 + 4 * i, masks[i]);
    }
    if (headerSize == 40)
        for (DWORD m : masks) {
            dib.resize(dib.size() + 4);
            WriteLittleEndian32(dib.data() + dib.size() - 4, m);
        }
    for (uint32_t c : colours) {
        dib.push_back(static_cast<uint8_t>(c));
        dib.push_back(static_cast<uint8_t>(c >> 8));
        dib.push_back(static_cast<uint8_t>(c >> 16));
        if (headerSize != 12)
            dib.push_back(0);
    }
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

struct Grey : Canvas {
    Grey(int w = 8, int h = 8) : Canvas(w, h) { FillSolidRect(RECT{0, 0, w, h}, kGrey); }
    int Draw(const std::vector<uint8_t>& dib, int w, int h)
    {
        return StretchPackedDib(0, 0, w, h, 0, 0, w, h, dib.data(), dib.size());
    }
};

std::vector<COLORREF> Row(const Canvas& c, int y, int n)
{
    std::vector<COLORREF> row;
    for (int x = 0; x < n; ++x)
        row.push_back(c.GetPixel(x, y));
    return row;
}

} // namespace

TEST(CanvasDib, BottomUpRowsShowTopFirstAndTopDownShowsAsStored)
{
    // 2 x 2, 24 bits: rows bottom first (padded to 8 bytes).
    std::vector<uint8_t> bits = {0, 0, 255, 0, 255, 0, 0, 0,    // bottom: red, green
                                 255, 0, 0, 255, 255, 255, 0, 0}; // top: blue, white
    Grey up;
    EXPECT_EQ(up.Draw(PackedDib(40, 2, 2, 24, BI_RGB, {}, bits), 2, 2), 2);
    EXPECT_EQ(Row(up, 0, 2), (std::vector<COLORREF>{kBlue, kWhite}));
    EXPECT_EQ(Row(up, 1, 2), (std::vector<COLORREF>{kRed, kGreen}));
    Grey down;
    down.Draw(PackedDib(40, 2, -2, 24, BI_RGB, {}, bits), 2, 2);
    EXPECT_EQ(Row(down, 0, 2), (std::vector<COLORREF>{kRed, kGreen}));
}

TEST(CanvasDib, HeaderSizesAndFormatsTheSystemDraws)
{
    struct Case {
        int headerSize, bits;
        DWORD compression;
        bool draws;
    } cases[] = {
        {12, 8, BI_RGB, true},   {40, 8, BI_RGB, true},  {52, 8, BI_RGB, true},   {56, 8, BI_RGB, true},
        {64, 8, BI_RGB, true},   {108, 8, BI_RGB, true}, {124, 8, BI_RGB, true},  {44, 8, BI_RGB, false},
        {40, 3, BI_RGB, false},  {40, 8, BI_RLE4, false}, {40, 24, BI_JPEG, false}, {40, 24, BI_BITFIELDS, false},
    };
    for (const Case& c : cases) {
        Grey canvas;
        // A core header's table always has 2^bits entries.
        std::vector<uint32_t> colours(c.headerSize == 12 ? 256 : 1, 0);
        colours[0] = 0xFF0000;
        auto dib = PackedDib(c.headerSize, 1, 1, c.bits, c.compression, colours, {0, 0, 0, 0});
        EXPECT_EQ(canvas.Draw(dib, 1, 1) == 1, c.draws) << c.headerSize << " " << c.bits << " " << c.compression;
        EXPECT_EQ(canvas.GetPixel(0, 0), c.draws ? kRed : kGrey) << c.headerSize;
    }
}

TEST(CanvasDib, BitFieldsInsideLongHeadersAndAfterShortOnes)
{
    // 16-bit 5-6-5: pure red 0xF800, pure blue 0x001F.
    std::vector<uint8_t> bits = {0x00, 0xF8, 0x1F, 0x00};
    const std::vector<DWORD> masks = {0xF800, 0x07E0, 0x001F};
    Grey v5, v3;
    v5.Draw(PackedDib(124, 2, 1, 16, BI_BITFIELDS, {}, bits, masks), 2, 1);
    v3.Draw(PackedDib(40, 2, 1, 16, BI_BITFIELDS, {}, bits, masks), 2, 1);
    EXPECT_EQ(Row(v5, 0, 2), (std::vector<COLORREF>{kRed, kBlue}));
    EXPECT_EQ(Row(v3, 0, 2), (std::vector<COLORREF>{kRed, kBlue}));
}

TEST(CanvasDib, NarrowChannelsWidenByReplicationAndWideOnesKeepTheirTopBits)
{
    // 16-bit BI_RGB 0x7FFF is white; a 10-bit channel of 0x200 reads 0x80.
    Grey c16, c32;
    c16.Draw(PackedDib(40, 1, 1, 16, BI_RGB, {}, {0xFF, 0x7F, 0, 0}), 1, 1);
    EXPECT_EQ(c16.GetPixel(0, 0), kWhite);
    uint32_t pixel = (0x200u << 20) | (0x3FFu << 10) | 0;
    std::vector<uint8_t> bits(4);
    WriteLittleEndian32(bits.data(), pixel);
    c32.Draw(PackedDib(40, 1, 1, 32, BI_BITFIELDS, {}, bits, {0x3FF00000, 0x000FFC00, 0x000003FF}), 1, 1);
    EXPECT_EQ(c32.GetPixel(0, 0), RGB(0x80, 0xFF, 0));
    EXPECT_EQ(WidenChannel(1, 1), 255);
    EXPECT_EQ(WidenChannel(0x15, 5), 0xAD);
}

TEST(CanvasDib, Rle8RunsStopAtTheRowEndAndDeltasSkip)
{
    // 4 x 3 picture. Bottom row: a run of 200 (cut at 4 pixels) then end of line; middle row:
    // delta (2, 1) from its start, which moves to the top row's third pixel, then a literal of 3
    // of which one fits; end of bitmap.
    std::vector<uint8_t> rle = {200, 1, 0, 0, 0, 2, 2, 1, 0, 3, 2, 2, 2, 0, 0, 1};
    Grey c;
    c.Draw(PackedDib(40, 4, 3, 8, BI_RLE8, {0x000000, 0xFF0000, 0x0000FF}, rle), 4, 3);
    EXPECT_EQ(Row(c, 2, 4), (std::vector<COLORREF>{kRed, kRed, kRed, kRed}));
    EXPECT_EQ(Row(c, 1, 4), (std::vector<COLORREF>{kGrey, kGrey, kGrey, kGrey})); // skipped: not drawn
    EXPECT_EQ(Row(c, 0, 4), (std::vector<COLORREF>{kGrey, kGrey, kBlue, kBlue}));
}

TEST(CanvasDib, Rle4AlternatesNibblesAndEndsWithTheData)
{
    // 5 x 2: run of 5 alternating 1,2; top row literal 1,2,1 then the data ends.
    std::vector<uint8_t> rle = {5, 0x12, 0, 0, 0, 3, 0x12, 0x10};
    Grey c;
    c.Draw(PackedDib(40, 5, 2, 4, BI_RLE4, {0, 0xFF0000, 0x00FF00}, rle), 5, 2);
    EXPECT_EQ(Row(c, 1, 5), (std::vector<COLORREF>{kRed, kGreen, kRed, kGreen, kRed}));
    EXPECT_EQ(Row(c, 0, 5), (std::vector<COLORREF>{kRed, kGreen, kRed, kGrey, kGrey}));
}

TEST(CanvasDib, RowsBeyondTheDataAreNotDrawn)
{
    // 8-bit, 4 x 2: only the bottom row's bytes are there.
    Grey c;
    c.Draw(PackedDib(40, 4, 2, 8, BI_RGB, {0xFF0000}, {0, 0, 0, 0}), 4, 2);
    EXPECT_EQ(c.GetPixel(0, 1), kRed);
    EXPECT_EQ(c.GetPixel(0, 0), kGrey);
}

TEST(CanvasDib, SourceRectangleCountsFromTheBottomOfABottomUpDib)
{
    // 1 x 4, 8 bits, rows bottom first: colours 0, 1, 2, 3.
    auto dib = PackedDib(40, 1, 4, 8, BI_RGB, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
                         {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
    Grey c;
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(dib.data(), dib.size(), layout));
    // Source y 0, height 2: the two bottom rows (black under red).
    c.StretchDIBits(0, 0, 1, 2, 0, 0, 1, 2, dib.data() + layout.bitsOffset, dib.size() - layout.bitsOffset,
                    dib.data(), dib.size());
    EXPECT_EQ(c.GetPixel(0, 0), kRed);
    EXPECT_EQ(c.GetPixel(0, 1), kBlack);
    EXPECT_EQ(c.GetPixel(0, 2), kGrey);
}

TEST(CanvasDib, ShrinkingUnderBlackOnWhiteKeepsThinBlackLines)
{
    // 4 x 1: white, black, white, white shrunk to 2 x 1.
    auto dib = PackedDib(40, 4, 1, 8, BI_RGB, {0xFFFFFF, 0x000000}, {0, 1, 0, 0});
    struct Case {
        int mode;
        COLORREF left;
    } cases[] = {{BLACKONWHITE, kBlack}, {WHITEONBLACK, kWhite}};
    for (const Case& k : cases) {
        Grey c;
        c.SetStretchBltMode(k.mode);
        c.StretchPackedDib(0, 0, 2, 1, 0, 0, 4, 1, dib.data(), dib.size());
        EXPECT_EQ(c.GetPixel(0, 0), k.left) << k.mode;
        EXPECT_EQ(c.GetPixel(1, 0), kWhite) << k.mode;
    }
    Grey nearest;
    nearest.SetStretchBltMode(COLORONCOLOR);
    nearest.StretchPackedDib(0, 0, 8, 2, 0, 0, 4, 1, dib.data(), dib.size());
    EXPECT_EQ(Row(nearest, 1, 4), (std::vector<COLORREF>{kWhite, kWhite, kBlack, kBlack}));
}

TEST(CanvasDib, DrawingIsClippedAndMirrors)
{
    auto dib = PackedDib(40, 2, 1, 8, BI_RGB, {0xFF0000, 0x0000FF}, {0, 1, 0, 0});
    Grey c;
    c.IntersectClipRect(RECT{0, 0, 1, 1});
    c.StretchPackedDib(0, 0, 2, 1, 0, 0, 2, 1, dib.data(), dib.size());
    EXPECT_EQ(c.GetPixel(0, 0), kRed);
    EXPECT_EQ(c.GetPixel(1, 0), kGrey);
    Grey m;
    m.StretchPackedDib(2, 0, -2, 1, 0, 0, 2, 1, dib.data(), dib.size());
    EXPECT_EQ(Row(m, 0, 2), (std::vector<COLORREF>{kBlue, kRed}));
}

TEST(CanvasDib, HostileHeadersDrawNothing)
{
    Grey c;
    auto huge = PackedDib(40, 0x7FFFFFFF, 0x7FFFFFFF, 32, BI_RGB, {}, {1, 2, 3, 4});
    EXPECT_EQ(c.Draw(huge, 4, 4), 0);
    auto manyColours = PackedDib(40, 1, 1, 8, BI_RGB, {}, {});
    WriteLittleEndian32(manyColours.data() + 32, 0xFFFFFFFF);
    EXPECT_EQ(c.Draw(manyColours, 1, 1), 0);
    EXPECT_EQ(c.StretchPackedDib(0, 0, 1, 1, 0, 0, 1, 1, manyColours.data(), 3), 0);
    EXPECT_EQ(c.GetPixel(0, 0), kGrey);
}

namespace {

// The largest the process has been so far, in KiB.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST(CanvasDib, AHugePictureCostsWhatItsDestinationShows)
{
    // 16,777,218 x 2 pixels of one bit: its left half red, its right half blue (4 MiB of bits,
    // 128 MiB expanded), drawn into 30 x 40.
    constexpr int kWidth = 16777218;
    const size_t stride = (kWidth + 31) / 32 * 4;
    std::vector<uint8_t> bits(stride * 2, 0);
    for (size_t row = 0; row < 2; ++row)
        std::fill_n(bits.begin() + static_cast<std::ptrdiff_t>(row * stride), kWidth / 16, uint8_t{0xFF});
    auto dib = PackedDib(40, kWidth, 2, 1, BI_RGB, {0x0000FF, 0xFF0000}, bits);
    for (int mode : {COLORONCOLOR, BLACKONWHITE}) {
        SCOPED_TRACE(mode);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // In a process of its own, so that its peak memory is this drawing's.
        EXPECT_EXIT(
            {
                Grey c(30, 40);
                c.SetStretchBltMode(mode);
                const long before = PeakKilobytes();
                const bool drawn = c.StretchPackedDib(0, 0, 30, 40, 0, 0, kWidth, 2, dib.data(), dib.size()) == 2 &&
                                   c.GetPixel(2, 20) == kRed && c.GetPixel(27, 20) == kBlue;
                std::exit(drawn && PeakKilobytes() - before < 16 * 1024 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(CanvasDib, ACombinedPictureCostsWhatTheClipShows)
{
    // 2 x 40: a red column and a blue one, shrunk to 20 rows under black-on-white and stretched
    // to 2,000,000 device pixels across, of which the canvas shows the 48 about the middle
    // (where red meets blue at x 24), whichever way the mapping and the destination turn it.
    std::vector<uint8_t> bits;
    for (int row = 0; row < 40; ++row)
        bits.insert(bits.end(), {0, 1, 0, 0});
    auto dib = PackedDib(40, 2, 40, 8, BI_RGB, {0xFF0000, 0x0000FF}, bits);
    const struct {
        int scaleX, scaleY; // device pixels a logical unit
        bool mirrored;      // by the destination's negative width
        COLORREF left, right;
    } cases[] = {{1000000, 5, false, kRed, kBlue},
                 {-1000000, -5, false, kBlue, kRed},
                 {1000000, -5, true, kBlue, kRed},
                 {-1000000, 5, true, kRed, kBlue}};
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.scaleX << " " << k.scaleY << " " << k.mirrored);
        EXPECT_EXIT(
            {
                Grey c(48, 32);
                c.SetStretchBltMode(BLACKONWHITE);
                c.SetMapMode(MM_ANISOTROPIC);
                c.SetWindowExt(1, 1);
                c.SetViewportExt(k.scaleX, k.scaleY);
                // Logical x 1 at device x 24; the destination's 4 logical rows on device rows 0-19.
                c.SetViewportOrg(24 - k.scaleX, k.scaleY < 0 ? 20 : 0);
                const long before = PeakKilobytes();
                const bool drawn = c.StretchPackedDib(k.mirrored ? 2 : 0, 0, k.mirrored ? -2 : 2, 4, 0, 0, 2, 40,
                                                      dib.data(), dib.size()) == 40;
                bool right = true;
                for (int y = 0; y < 32; ++y)
                    for (int px = 0; px < 48; ++px)
                        right = right && c.GetPixel(px, y) == (y >= 20 ? kGrey : px < 24 ? k.left : k.right);
                std::exit(drawn && right && PeakKilobytes() - before < 16 * 1024 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(CanvasDib, ASampledPictureShowsThePixelsTheWholeOneWould)
{
    // 2,100 x 2,100 pixels, more than are expanded whole; each pixel's colour tells its column
    // (red) and row (green), 8 bits each.
    constexpr int kSide = 2100;
    std::vector<uint8_t> bits(static_cast<size_t>(kSide) * kSide * 4);
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) {
            uint8_t* p = bits.data() + (static_cast<size_t>(kSide - 1 - row) * kSide + column) * 4;
            p[1] = static_cast<uint8_t>(row % 251);
            p[2] = static_cast<uint8_t>(column % 251);
        }
    auto dib = PackedDib(40, kSide, kSide, 32, BI_RGB, {}, bits);
    const struct {
        int x, width;
        bool mirrored;
    } cases[] = {{0, 37, false}, {37, -37, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mirrored);
        Grey canvas(37, 29);
        canvas.SetStretchBltMode(COLORONCOLOR);
        ASSERT_EQ(canvas.StretchPackedDib(c.x, 0, c.width, 29, 0, 0, kSide, kSide, dib.data(), dib.size()), kSide);
        int wrong = 0;
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 37; ++x) {
                // The nearest pixel: the one under the device pixel's centre, of the mirror image.
                const int nearest = static_cast<int>(std::floor((x + 0.5) * kSide / 37.0));
                const int column = c.mirrored ? kSide - 1 - nearest : nearest;
                const int row = static_cast<int>(std::floor((y + 0.5) * kSide / 29.0));
                if (canvas.GetPixel(x, y) != RGB(column % 251, row % 251, 0))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(CanvasDib, TheCacheKeepsEachDibAndPartApart)
{
    auto dib = PackedDib(40, 2, 1, 8, BI_RGB, {0xFF0000, 0x0000FF}, {0, 1, 0, 0});
    DibCache cache;
    const uint8_t* bits = dib.data() + 48;
    const struct {
        int srcX;
        COLORREF shown;
    } parts[] = {{0, kRed}, {1, kBlue}, {0, kRed}};
    for (const auto& part : parts) {
        Grey c;
        c.StretchDIBits(0, 0, 1, 1, part.srcX, 0, 1, 1, bits, 4, dib.data(), 48, DIB_RGB_COLORS, SRCCOPY, &cache);
        EXPECT_EQ(c.GetPixel(0, 0), part.shown) << part.srcX;
    }
    // Bytes changed in place show after a reset.
    dib[48] = 1;
    cache.Reset();
    Grey c;
    c.StretchDIBits(0, 0, 1, 1, 0, 0, 1, 1, bits, 4, dib.data(), 48, DIB_RGB_COLORS, SRCCOPY, &cache);
    EXPECT_EQ(c.GetPixel(0, 0), kBlue);
}
