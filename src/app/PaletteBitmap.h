// A bitmap that carries its own palette, over the platform's packed DIB: loaded from the
// program's bitmaps, a ".bmp" file or its bytes; and the skinned background's nine bitmaps,
// loaded at start-up, with the routine that tiles them over a canvas.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Dib.h"

class CPaletteBitmap {
public:
    // The bitmap resource by name or number; with palette, its colour table becomes the
    // palette first. TRUE when a bitmap was loaded.
    BOOL LoadResource(const std::string& name, BOOL withPalette);
    BOOL LoadResource(UINT id, BOOL withPalette);
    // A ".bmp" file: FALSE under 14 bytes, without the "BM" signature or when it cannot be read.
    BOOL LoadFile(const std::string& path);
    // A ".bmp" file's bytes: FALSE when its size field promises more bytes than there are, or
    // its pixels start outside them.
    BOOL LoadFromMemory(std::span<const uint8_t> file, BOOL withPalette);
    // The palette of a header of 8 bits per pixel or fewer (2^bits entries of its table); FALSE
    // and none for deeper pictures.
    BOOL BuildPalette(const platform::DibLayout& layout, std::span<const uint8_t> info);

    bool IsLoaded() const { return m_image.Width() > 0; }
    int Width() const { return m_image.Width(); }
    int Height() const { return m_image.Height(); }
    const platform::PixelImage& GetImage() const { return m_image; }
    // 0xRRGGBB entries; empty until built.
    std::vector<uint32_t> m_palette;

private:
    BOOL TakePackedDib(std::span<const uint8_t> dib);

    platform::PixelImage m_image;
};

// The skin: top edge, upper-right corner, right edge, lower-right corner, bottom edge, lower-left
// corner, left edge, upper-left corner, middle tile, and the middle tile with its palette.
enum SkinBitmap : int {
    SKIN_TOP,
    SKIN_UPPER_RIGHT,
    SKIN_RIGHT,
    SKIN_LOWER_RIGHT,
    SKIN_BOTTOM,
    SKIN_LOWER_LEFT,
    SKIN_LEFT,
    SKIN_UPPER_LEFT,
    SKIN_MIDDLE,
    SKIN_MIDDLE_PALETTE,
    SKIN_COUNT
};
CPaletteBitmap& GetSkinBitmap(SkinBitmap which);
// Loads the ten in order; stops at the first that does not load (FALSE).
BOOL LoadSkinBitmaps();
// Tiles the middle over the client rectangle inside the corners, the edges along the sides and
// the corners last, each at its full size.
void PaintSkinBackground(platform::Canvas& canvas, const RECT& client, const CPaletteBitmap& top,
                         const CPaletteBitmap& upperRight, const CPaletteBitmap& right,
                         const CPaletteBitmap& lowerRight, const CPaletteBitmap& bottom,
                         const CPaletteBitmap& lowerLeft, const CPaletteBitmap& left, const CPaletteBitmap& upperLeft,
                         const CPaletteBitmap& middle);
