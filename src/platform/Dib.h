// Packed device-independent bitmaps (DIBs): one block holding a bitmap header, the colour table
// and the pixel rows, in the layout of the .BMP format; the form in which every picture decoder,
// the clipboard, screen capture and the .BMP writer hand pictures on. Header fields are read and
// written by the little-endian helpers, never by casting structures over bytes.
//
// This file also says how the system draws a DIB (`ReadDibLayout`, `ExpandDibPixels`): the
// headers of 12, 40, 52, 56, 64, 108 and 124 bytes, 1 to 32 bits per pixel, uncompressed, RLE8,
// RLE4 and bit-field pixels. Canvas::StretchDIBits draws through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

class PixelImage;

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD BI_JPEG = 4;
constexpr DWORD BI_PNG = 5;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr WORD BMP_FILE_TYPE = 0x4D42; // "BM"

// No picture may need more memory than this: a damaged or hostile header must not make the
// program allocate gigabytes. Sizes are computed in 64 bits and checked against it first.
constexpr uint64_t kMaxDibBytes = 256ull << 20;

// Whether a picture of the size can be shown: each side within what a canvas holds (cairo's
// limit, Canvas::kMaxSide) and its 32-bit form, the form every picture is drawn through, within
// kMaxDibBytes. Every picture decoder and the paste of another program's picture ask before they
// allocate anything for it, so that a picture is either refused at once or drawn.
bool PictureFitsCanvas(int64_t width, int64_t height);

struct BITMAPFILEHEADER {
    static constexpr size_t kSize = 14;
    WORD bfType = 0;
    DWORD bfSize = 0;
    WORD bfReserved1 = 0;
    WORD bfReserved2 = 0;
    DWORD bfOffBits = 0;
    void Read(const uint8_t* p);
    void Write(uint8_t* p) const;
};

struct BITMAPINFOHEADER {
    static constexpr size_t kSize = 40;
    DWORD biSize = 0;
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 0;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
    void Read(const uint8_t* p);
    void Write(uint8_t* p) const;
};

struct BITMAPCOREHEADER {
    static constexpr size_t kSize = 12;
    DWORD bcSize = 0;
    WORD bcWidth = 0;
    WORD bcHeight = 0;
    WORD bcPlanes = 0;
    WORD bcBitCount = 0;
    void Read(const uint8_t* p);
    void Write(uint8_t* p) const;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
    friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
    friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
};

// A logical palette. The screen has none here, so palettes are plain values that code builds
// and compares; a "handle" is an owning pointer, null for none.
struct LogicalPalette {
    WORD palVersion = 0x300;
    std::vector<PALETTEENTRY> entries;
};
using HPALETTE = std::unique_ptr<LogicalPalette>;

// A movable global memory block: zero-filled, owned by whoever holds the pointer.
class GlobalBlock {
public:
    // A zero-filled block of the size, or null when it is over kMaxDibBytes or memory is out.
    static std::unique_ptr<GlobalBlock> Allocate(uint64_t size);
    uint8_t* Data() { return m_bytes.data(); }
    const uint8_t* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }
    // Grows or shrinks the block, keeping its bytes and zero-filling what is new; false (and the
    // block unchanged) when the size is over the limit or memory is out.
    bool Resize(uint64_t size);

private:
    std::vector<uint8_t> m_bytes;
};
using HGLOBAL = std::unique_ptr<GlobalBlock>;

// How the system reads a DIB header to draw it.
struct DibLayout {
    DWORD headerSize = 0;
    int width = 0;
    int height = 0;          // rows, always positive
    bool topDown = false;    // a negative height in the header
    int bitCount = 0;
    DWORD compression = BI_RGB;
    int colorEntrySize = 4;  // 3 after a core header
    size_t colorCount = 0;   // entries the pixels may index (a table shorter than the data allows is cut)
    size_t colorTableOffset = 0;
    size_t bitsOffset = 0;   // where the bits of a packed DIB start
    DWORD masks[3] = {0, 0, 0}; // red, green, blue for 16 and 32 bits per pixel
    size_t stride = 0;       // bytes per row of uncompressed pixels

    // Colour-table entry i as 0xRRGGBB, black when the table does not hold it.
    uint32_t Color(const uint8_t* info, size_t infoSize, size_t index) const;
};

// False for a header the system cannot draw: an unknown header size, a bit count other than 1,
// 2, 4, 8, 16, 24 and 32, a compression other than BI_RGB, BI_RLE8 (8 bits), BI_RLE4 (4 bits) and
// BI_BITFIELDS (16 and 32 bits), an empty or oversized picture, a top-down RLE picture.
bool ReadDibLayout(const uint8_t* info, size_t infoSize, DibLayout& layout);

// Expands rows [top, top + rows) of the picture (counted from the top) into an image of the
// picture's width: opaque pixels (the fourth byte of 32-bit pixels is ignored), and fully
// transparent ones where the bits do not reach, where an RLE stream skips or ends early.
// Channels of fewer than 8 bits widen by bit replication; wider ones keep their top 8 bits.
bool ExpandDibPixels(const DibLayout& layout, const uint8_t* info, size_t infoSize, const uint8_t* bits,
                     size_t bitsSize, int top, int rows, PixelImage& out);

// The pixels of a picture an expansion takes: the columns [left, left + width) or, when given,
// the listed columns; the same for rows, counted from the top. Lists are increasing.
struct DibSamples {
    int left = 0;
    int width = 0;
    int top = 0;
    int height = 0;
    std::vector<int> columns;
    std::vector<int> rows;

    int Width() const { return columns.empty() ? width : static_cast<int>(columns.size()); }
    int Height() const { return rows.empty() ? height : static_cast<int>(rows.size()); }
    // Where a picture column or row lands in the expansion, -1 when it is not taken.
    int ColumnOf(int x) const;
    int RowOf(int t) const;
};

// Expands the sampled pixels into an image of Width() x Height(), as ExpandDibPixels expands
// its rows; false when a sample lies outside the picture or the image would exceed kMaxDibBytes.
bool ExpandDibSamples(const DibLayout& layout, const uint8_t* info, size_t infoSize, const uint8_t* bits,
                      size_t bitsSize, const DibSamples& samples, PixelImage& out);

// Bit-field helpers: the lowest set bit of a mask (-1 for 0) and its number of set bits.
int MaskLowestBit(DWORD mask);
int MaskBitCount(DWORD mask);
// An n-bit channel value widened to 8 bits by bit replication, or its top 8 bits when wider.
uint8_t WidenChannel(DWORD value, int bits);

} // namespace platform
