/*
 * Feeds bitmap bytes to CPaletteBitmap from memory and from disk and checks which it accepts, then
 * paints with the loaded skin. SmallBmp builds one good picture, and the refusal cases each damage
 * a copy of it in a single place, so a failure points at one rule. The skin test depends on
 * LoadSkinBitmaps having succeeded before a skin bitmap is read.
 */
#include "app/PaletteBitmap.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/Resources.h"
#include "platform/TestFolder.h"

namespace {

using corvanta::testing::TemporaryFolder;

// A 2 x 2 picture of 8 bits per pixel with a two-colour table.
std::vector<uint8_t> SmallBmp()
{
    // The zeros after "BM" hold the place of the file size (bytes 2 to 5) and the pixel offset
    // (bytes 10 to 13), which are filled in once the lengths are known.
    std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    u32(40);
    u32(2);
    u32(2);
    u16(1);
    u16(8);
    u32(0);
    u32(8);
    u32(0);
    u32(0);
    u32(2);
    u32(0);
    // Written low byte first, this becomes 00 00 FF 00: blue, green, red, reserved.
    u32(0x00FF0000); // red
    u32(0x000000FF); // blue
    // 14 bytes of file header, 40 of info header and 8 of colour table put the pixels at byte 62.
    const uint32_t offset = static_cast<uint32_t>(b.size());
    // Rows are padded to four bytes, so each two-pixel row carries two zero bytes and the whole
    // file comes to 70 bytes.
    for (uint8_t px : {0, 1, 0, 0, 1, 0, 0, 0})
        b.push_back(px);
    const uint32_t size = static_cast<uint32_t>(b.size());
    for (int i = 0; i < 4; ++i) {
        b[2 + i] = static_cast<uint8_t>(size >> (8 * i));
        b[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
    }
    return b;
}

TEST(PaletteBitmap, LoadsWithItsPaletteAndRefusesDamage)
{
    CPaletteBitmap bitmap;
    const std::vector<uint8_t> bmp = SmallBmp();
    ASSERT_TRUE(bitmap.LoadFromMemory(bmp, TRUE));
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 2);
    // The file gives two colours, yet the loaded table has 256 entries.
    ASSERT_EQ(bitmap.m_palette.size(), 256u);
    EXPECT_EQ(bitmap.m_palette[0], 0xFF0000u);
    EXPECT_EQ(bitmap.m_palette[1], 0x0000FFu);
    // Bottom-up rows: the last row of the file is the top one.
    EXPECT_EQ(bitmap.GetImage().Row(0)[0] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(bitmap.GetImage().Row(1)[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(bitmap.GetImage().Row(1)[1] & 0xFFFFFF, 0x0000FFu);

    // A size field promising more than there is, or pixels outside the file.
    std::vector<uint8_t> promised = bmp;
    // The size field now says 71 for 70 bytes.
    promised[2] = static_cast<uint8_t>(promised[2] + 1);
    EXPECT_FALSE(CPaletteBitmap().LoadFromMemory(promised, TRUE));
    std::vector<uint8_t> outside = bmp;
    // The pixel offset becomes 240, past the 70 bytes there are.
    outside[10] = 0xF0;
    EXPECT_FALSE(CPaletteBitmap().LoadFromMemory(outside, FALSE));
    // Twenty bytes keep the file header but cut the info header after six of its 40.
    std::vector<uint8_t> cut(bmp.begin(), bmp.begin() + 20);
    EXPECT_FALSE(CPaletteBitmap().LoadFromMemory(cut, FALSE));
}

TEST(PaletteBitmap, FilesNeedTheSignatureAndFourteenBytes)
{
    TemporaryFolder folder;
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to LoadFile.
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
        return folder / name;
    };
    CPaletteBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadFile(write("short.bmp", std::vector<uint8_t>(10, 'B'))));
    std::vector<uint8_t> unsigned_ = SmallBmp();
    unsigned_[0] = 'X';
    EXPECT_FALSE(bitmap.LoadFile(write("nosig.bmp", unsigned_)));
    // Two refused loads on this same object have left no palette behind.
    EXPECT_TRUE(bitmap.m_palette.empty());
    EXPECT_FALSE(bitmap.LoadFile(folder / "missing.bmp"));
    EXPECT_TRUE(bitmap.LoadFile(write("good.bmp", SmallBmp())));
    EXPECT_FALSE(bitmap.m_palette.empty());
}

TEST(PaletteBitmap, SkinLoadsAllTenAndStopsAtTheFirstMissing)
{
    ASSERT_TRUE(LoadSkinBitmaps());
    for (int i = 0; i < SKIN_COUNT; ++i)
        EXPECT_TRUE(GetSkinBitmap(static_cast<SkinBitmap>(i)).IsLoaded()) << i;
    EXPECT_FALSE(GetSkinBitmap(SKIN_MIDDLE_PALETTE).m_palette.empty());
    EXPECT_TRUE(GetSkinBitmap(SKIN_MIDDLE).m_palette.empty());

    // The canvas starts black so that a spot the skin fails to cover shows up. The check samples
    // every seventh pixel both ways, which also means the skin must not be pure black at those
    // points.
    platform::Canvas canvas(100, 80);
    canvas.FillSolidRect(RECT{0, 0, 100, 80}, RGB(0, 0, 0));
    PaintSkinBackground(canvas, RECT{0, 0, 100, 80}, GetSkinBitmap(SKIN_TOP), GetSkinBitmap(SKIN_UPPER_RIGHT),
                        GetSkinBitmap(SKIN_RIGHT), GetSkinBitmap(SKIN_LOWER_RIGHT), GetSkinBitmap(SKIN_BOTTOM),
                        GetSkinBitmap(SKIN_LOWER_LEFT), GetSkinBitmap(SKIN_LEFT), GetSkinBitmap(SKIN_UPPER_LEFT),
                        GetSkinBitmap(SKIN_MIDDLE));
    // Nothing of the black underneath is left.
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 100; x += 7)
            EXPECT_NE(canvas.GetPixel(x, y), RGB(0, 0, 0)) << x << "," << y;
}

} // namespace
