/*
 * Checks the palette builders and the screen capture on small pictures made in memory. Rgb24 packs
 * pixels into a 24-bit DIB, and Colours turns a palette into a set, so that two palettes can be
 * compared without regard to order. Screen sets up a small display with one host at an offset, and
 * the capture tests read the painted page back from it. The screen palette size, the display
 * provider and the current folder are shared with other tests, so they are put back after use.
 */
#include "objects/image/Palette.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/KestrinApp.h"
#include "objects/image/Dib.h"
#include "objects/image/ImageTestSupport.h"
#include "objects/image/Jpeg.h"
#include "platform/Display.h"
#include "platform/MessageLoop.h"
#include "platform/TestFolder.h"
#include "platform/Window.h"
#include "platform/WindowHost.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

std::vector<uint8_t> Rgb24(int width, int height, const std::vector<COLORREF>& pixels)
{
    // Rows are padded to 4 bytes: 5 pixels take 15 bytes and one of padding, 10 pixels take 30 and
    // two.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bits(stride * height, 0xEE); // padding that is no colour of the picture
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The pixels are given from the top row down, while the DIB stores the bottom row
            // first.
            COLORREF c = pixels[static_cast<size_t>(height - 1 - y) * width + x];
            uint8_t* p = bits.data() + y * stride + 3 * x;
            p[0] = static_cast<uint8_t>(GetBValue(c)), p[1] = static_cast<uint8_t>(GetGValue(c)), p[2] = static_cast<uint8_t>(GetRValue(c));
        }
    return MakePackedDib(40, width, height, 24, platform::BI_RGB, {}, bits);
}

std::set<uint32_t> Colours(const platform::LogicalPalette& palette)
{
    std::set<uint32_t> out;
    for (const auto& e : palette.entries)
        out.insert(RGB(e.peRed, e.peGreen, e.peBlue));
    return out;
}

// The blue 4 x 4 corner marks the page's origin within a capture.
class RedWindow : public platform::Window {
protected:
    void OnPaint(platform::Canvas& canvas) override
    {
        canvas.FillSolidRect(GetClientRect(), RGB(255, 0, 0));
        canvas.FillSolidRect(RECT{0, 0, 4, 4}, RGB(0, 0, 255));
    }
};

// A program screen of 100 x 80 whose one host shows a 40 x 30 page at (10, 20).
struct Screen {
    class PlacedHost : public platform::WindowHost {
        POINT GetScreenOrigin() const override { return POINT{10, 20}; }
    } host;
    RedWindow page;
    platform::DisplayMetricsProvider previous;
    Screen()
    {
        previous = platform::SetDisplayMetricsProvider(
            [] { return std::optional<platform::DisplayMetrics>(platform::DisplayMetrics{100, 80, 24}); });
        host.Resize(40, 30);
        RECT rect{0, 0, 40, 30};
        page.Create(nullptr, rect, WS_VISIBLE);
        host.SetRoot(&page);
        // The capture takes its pixels from the host's canvas, so the page must be painted before
        // a test captures it.
        host.PaintAll();
    }
    ~Screen() { platform::SetDisplayMetricsProvider(previous); }
};

} // namespace

TEST(Palette, NoPaletteIsBuiltWhileTheScreenHasNone)
{
    ASSERT_EQ(g_nScreenPaletteSize, 0);
    EXPECT_EQ(GetScreenPaletteSize(), 0);
    std::vector<uint8_t> dib = MakePackedDib(40, 1, 1, 8, platform::BI_RGB, {0xFF0000}, {0, 0, 0, 0});
    EXPECT_FALSE(CreateDibPalette(dib, nullptr, FALSE));
    g_nScreenPaletteSize = 256;
    HPALETTE palette = CreateDibPalette(dib, nullptr, FALSE);
    // Put back before the checks, as a failed ASSERT leaves the test at once and would pass 256 on
    // to the tests after it.
    g_nScreenPaletteSize = 0;
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->entries.size(), 1u);
}

TEST(Palette, ColourTableAndThreeThreeTwo)
{
    HPALETTE table = CreatePaletteFromColorTable(
        MakePackedDib(40, 1, 1, 4, platform::BI_RGB, {0x102030, 0x405060}, {0, 0, 0, 0}));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->entries.size(), 2u);
    EXPECT_EQ(table->entries[1], (platform::PALETTEENTRY{0x40, 0x50, 0x60, 0}));
    HPALETTE cube = CreatePaletteFromColorTable(Rgb24(1, 1, {0}));
    ASSERT_EQ(cube->entries.size(), 256u);
    EXPECT_EQ(cube->entries[0xFF], (platform::PALETTEENTRY{224, 224, 192, 0}));
    EXPECT_EQ(cube->entries[9], (platform::PALETTEENTRY{32, 32, 0, 0}));
}

TEST(Palette, ReducedPaletteKeepsThe236MostUsed)
{
    // 256 colours; colour i is used i + 1 times except that the ten lowest indexes are used most.
    std::vector<uint32_t> colours;
    // Green holds the index, so a palette entry tells which table slot it came from.
    for (int i = 0; i < 256; ++i)
        colours.push_back(static_cast<uint32_t>(i) << 8);
    std::vector<uint8_t> bits;
    for (int i = 0; i < 256; ++i)
        bits.insert(bits.end(), static_cast<size_t>(i < 10 ? 1000 : i + 1), static_cast<uint8_t>(i));
    const int width = 4;
    // The 42841 bytes are filled up to 42844, a multiple of the width. The three added zeros count
    // for index 0, which is kept anyway.
    bits.resize((bits.size() + width - 1) / width * width);
    const int height = static_cast<int>(bits.size()) / width;
    std::vector<uint8_t> dib = MakePackedDib(40, width, height, 8, platform::BI_RGB, colours, bits);
    HPALETTE palette = CreateReducedPalette(dib);
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->entries.size(), 236u);
    std::set<int> kept;
    for (const auto& e : palette->entries)
        kept.insert(e.peGreen);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(kept.count(i)) << i;
    // Indexes 10 to 29 are used 11 to 30 times, the twenty smallest counts, so they are the 256 -
    // 236 that go.
    for (int i = 10; i < 30; ++i)
        EXPECT_FALSE(kept.count(i)) << i;
    EXPECT_EQ(CreateReducedPalette(MakePackedDib(40, 1, 1, 8, platform::BI_RGB, {1, 2, 3}, {0, 0, 0, 0}))->entries.size(), 3u);
}

TEST(Palette, OctreeSkipsRowPaddingAndKeepsToItsLimit)
{
    std::vector<COLORREF> pixels = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0),
                                    RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0)};
    // The same ten pixels, once as two rows of 5 and once as one row of 10. Padding read as a
    // pixel would shift or add colours and make the sets differ.
    HPALETTE padded = CreateOctreePalette(Rgb24(5, 2, pixels), 236, 8);
    HPALETTE flat = CreateOctreePalette(Rgb24(10, 1, pixels), 236, 8);
    ASSERT_TRUE(padded && flat);
    EXPECT_EQ(Colours(*padded), Colours(*flat));
    // At depth 8 each different colour has a leaf of its own, so the averages are the five colours
    // themselves.
    EXPECT_EQ(padded->entries.size(), 5u);

    std::vector<COLORREF> many;
    for (int i = 0; i < 400; ++i)
        many.push_back(RGB(i * 7, i * 13, i * 29));
    HPALETTE limited = CreateOctreePalette(Rgb24(20, 20, many), 16, 8);
    ASSERT_TRUE(limited);
    EXPECT_LE(limited->entries.size(), 16u);
    // A single entry would mean that the merging had run all the way down to the root.
    EXPECT_GE(limited->entries.size(), 2u);
    EXPECT_FALSE(CreateOctreePalette(Rgb24(1, 1, {0}), 16, 9));
}

TEST(Palette, MaskRules)
{
    EXPECT_EQ(MaskShift(0), -1);
    EXPECT_EQ(MaskShift(0x7C00), 10);
    EXPECT_EQ(MaskScale(0x7C00), 3);
    EXPECT_EQ(MaskScale(0x3FF00000), -2);
    EXPECT_EQ(MaskChannel(0x7FFF, 0x7C00), 248u);
    // The mask has ten bits from bit 20: the pixel comes down to 0x200 and then loses two more
    // bits, which gives 0x80.
    EXPECT_EQ(MaskChannel(0x20000000, 0x3FF00000), 0x80u);
}

TEST(Palette, FixedPaletteEntries)
{
    const auto& e = FixedPaletteEntries();
    EXPECT_EQ(e[1], (platform::PALETTEENTRY{128, 0, 0, 0}));
    EXPECT_EQ(e[9], (platform::PALETTEENTRY{166, 202, 240, 0}));
    EXPECT_EQ(e[31], (platform::PALETTEENTRY{239, 214, 198, 0}));
    EXPECT_EQ(e[216], (platform::PALETTEENTRY{4, 4, 4, 0}));
    EXPECT_EQ(e[239], (platform::PALETTEENTRY{248, 248, 248, 0}));
    EXPECT_EQ(e[241], (platform::PALETTEENTRY{204, 236, 255, 0}));
    EXPECT_EQ(e[255], (platform::PALETTEENTRY{255, 255, 255, 0}));
    EXPECT_EQ(CreateFixedPalette()->entries.size(), 256u);
}

TEST(ScreenCapture, RectangleIsClippedToTheScreenAndReadsTheHostCanvas)
{
    Screen screen;
    // The parts left of and above the screen are cut away, so 20 x 30 becomes 15 x 25 and
    // positions in the capture equal screen positions.
    HGLOBAL dib = CaptureScreenRect(RECT{-5, -5, 15, 25});
    ASSERT_TRUE(dib);
    EXPECT_EQ(DibWidth(dib->Data()), 15);
    EXPECT_EQ(DibHeight(dib->Data()), 25);
    platform::Canvas canvas(15, 25);
    canvas.StretchPackedDib(0, 0, 15, 25, 0, 0, 15, 25, dib->Data(), dib->Size());
    EXPECT_EQ(canvas.GetPixel(0, 0), RGB(0, 0, 0));        // no host there
    EXPECT_EQ(canvas.GetPixel(10, 20), RGB(0, 0, 255));    // the page's top-left corner
    // This is 4, 4 within the page, the first pixel diagonally beyond the blue corner.
    EXPECT_EQ(canvas.GetPixel(14, 24), RGB(255, 0, 0));
    EXPECT_FALSE(CaptureScreenRect(RECT{5, 5, 5, 9}));
}

TEST(ScreenCapture, CaptureToJpegLeavesTheJpgAndNoBmp)
{
    Screen screen;
    TemporaryFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The names passed below are relative, so the files land in the current folder; it is switched
    // to the temporary one and back before the checks.
    std::filesystem::current_path(folder.Path());
    // The rectangle is exactly the host's area, 40 x 30 at 10, 20, which the size read back below
    // confirms.
    EXPECT_TRUE(CaptureScreenToJpeg("TEST", 10, 20, 50, 50));
    // An extension already in the name is replaced by .JPG.
    EXPECT_TRUE(CaptureScreenToJpeg("shot.png", 10, 20, 30, 30));
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(folder / "TEST.JPG"));
    EXPECT_FALSE(std::filesystem::exists(folder / "TEST.BMP"));
    EXPECT_TRUE(std::filesystem::exists(folder / "shot.JPG"));
    CJpeg shot;
    ASSERT_TRUE(shot.ReadFile(folder / "TEST.JPG"));
    EXPECT_EQ(shot.GetRect(), (RECT{0, 0, 40, 30}));
    {
        CDib none;
        EXPECT_FALSE(none.ReadFile(folder / "TEST.BMP"));
    }
    ASSERT_TRUE(CaptureScreenToFile(folder / "reduced.bmp", 10, 20, 50, 50, TRUE));
    CDib reduced;
    ASSERT_TRUE(reduced.ReadFile(folder / "reduced.bmp"));
    // Offset 16 is the compression field of the header.
    EXPECT_EQ(platform::ReadLittleEndian32(reduced.GetDib() + 16), platform::BI_RLE8);
    EXPECT_FALSE(CaptureScreenToFile(folder / "empty.bmp", 10, 10, 10, 10, FALSE));
}
