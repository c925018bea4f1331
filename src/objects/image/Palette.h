// Palettes for pictures and screen capture. The display here has no palette
// (g_nScreenPaletteSize is 0), so the image window never builds one; the builders are pure
// functions returning palette entries, kept for pictures and captures that ask for them.
#pragma once

#include <array>
#include <span>
#include <string>

#include "platform/Canvas.h"
#include "platform/Dib.h"

using platform::HGLOBAL;
using platform::HPALETTE;

// The number of palette entries of the display: 0, as no display here has a palette.
int GetScreenPaletteSize();
// A palette for showing the DIB, or none: none while the screen has no palette.
HPALETTE CreateDibPalette(std::span<const uint8_t> dib, platform::Canvas* dc, BOOL reduce);
// One entry per colour-table entry; 16 to 32 bits without a table get 256 entries in 3-3-2 order.
HPALETTE CreatePaletteFromColorTable(std::span<const uint8_t> dib);
// At most 236 entries: the most used colours of a larger table.
HPALETTE CreateReducedPalette(std::span<const uint8_t> dib);
// The colour quantiser for 16, 24 and 32 bits per pixel.
HPALETTE CreateOctreePalette(std::span<const uint8_t> dib, int maxColors, int maxDepth);
// Bit-field channels: ((pixel AND mask) >> MaskShift) << MaskScale gives 8 bits; a mask wider
// than 8 bits has a negative scale and keeps its top 8 bits (shifted right instead).
int MaskShift(DWORD mask);
int MaskScale(DWORD mask);
DWORD MaskChannel(DWORD pixel, DWORD mask);
// Nothing to reset: the display has no system palette.
void ResetSystemPalette();
// The fixed 256-colour palette.
const std::array<platform::PALETTEENTRY, 256>& FixedPaletteEntries();
HPALETTE CreateFixedPalette();

// A packed 24-bit DIB of the screen rectangle, clipped to the screen; none when it is empty.
HGLOBAL CaptureScreenRect(const RECT& rect);
// Captures the rectangle into a .BMP file, reduced to 8 bits (RLE8) when asked; 1 when written.
BOOL CaptureScreenToFile(const std::string& path, int left, int top, int right, int bottom, BOOL reduce);
// Captures the rectangle into NAME.JPG through a .BMP file that is deleted again; 1 on success.
BOOL CaptureScreenToJpeg(const std::string& name, int left, int top, int right, int bottom);
