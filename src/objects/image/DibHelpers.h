// Helpers over packed DIBs held in movable memory blocks: header arithmetic, conversion between
// screen-compatible bitmaps (32-bit pixel images here) and packed DIBs, palettes from colour
// tables, the reduction of any DIB to an RLE8-compressed 8-bit DIB, the clipboard's picture, and
// writing a packed DIB as a .BMP file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Dib.h"

using platform::HGLOBAL;
using platform::HPALETTE;
using platform::LogicalPalette;

HGLOBAL CopyGlobalMemory(const platform::GlobalBlock* block);
// A 40-byte header for a bitmap of the size whose planes x bits per pixel are `colours`: 1, 4, 8
// or else 24 bits per pixel, with the image size of its padded rows.
void InitDibHeader(platform::BITMAPINFOHEADER& header, int width, int height, int colours);
// Colour entries of a DIB: the used-colour count of an info header when it is set, else 2, 16 or
// 256 by the bit count (0 above 8 bits).
uint32_t DibColorCount(const uint8_t* dib);
// Bytes of the colour table: 3 per entry after a core header, 4 otherwise.
uint32_t DibPaletteSize(const uint8_t* dib);
// Offset of the bits: header, then colour table.
uint64_t DibBitsPointer(const uint8_t* dib);

// A 24-bit packed DIB of a screen-compatible bitmap, or none.
HGLOBAL BitmapToDib(const platform::PixelImage* bitmap, const LogicalPalette* palette);
// A block of header, colour table and image size for the header, the table filled from the
// palette (the screen's colours are not known here); none when the header cannot be sized.
HGLOBAL GetDibFromBitmap(const platform::BITMAPINFOHEADER& header, const platform::PixelImage& bitmap,
                         const LogicalPalette* palette);
HPALETTE CreatePaletteFromDib(std::span<const uint8_t> dib);
// A screen-compatible bitmap of the DIB, or none ("CreateDIBitmap() failed!").
std::unique_ptr<platform::PixelImage> CreateBitmapFromDib(std::span<const uint8_t> dib, const LogicalPalette* palette);
// An 8-bit RLE8-compressed copy: pixels take the nearest colour of the DIB's own colour table, or
// of the fixed palette when it has none. The input stays with the caller.
HGLOBAL ConvertDibTo8Bit(std::span<const uint8_t> dib);
// The clipboard's picture: a DIB offer copied exactly, any other picture as a 24-bit DIB.
HGLOBAL GetClipboardDib();
// 1 when the .BMP file was written; 0 without a DIB or when the file cannot be made (33001).
BOOL SaveDibToBmpFile(const std::string& path, std::span<const uint8_t> dib);
BOOL SaveClipboardDibToFile(const std::string& path, int, int, int, int, BOOL reduce);
// The header and bits of a block (bits after header and colour count x 4); none has a caller.
const uint8_t* LockDib(const platform::GlobalBlock* block, const uint8_t** bits);
void FreeDib(HGLOBAL& block);

// Our own RLE8 encoder: rows of indices, bottom row first, into runs and absolute runs, each row
// ended by an end-of-line escape and the picture by end-of-bitmap.
std::vector<uint8_t> EncodeRLE8(const uint8_t* indices, int width, int height, size_t rowStride);

// The message box of the DIB helpers: plain, without the program's caption.
void ShowPlainMessage(const char* text);
