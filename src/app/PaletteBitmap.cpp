/*
 * Turns the bytes of a ".bmp" file into an expanded image, with its colour table as an optional
 * palette, and paints the skinned background from a shared set of such bitmaps. Resources and disk
 * files both end in LoadFromMemory, which checks the file header, rebuilds a packed bitmap and has
 * TakePackedDib expand the pixels. The skin set lives in one static array, which LoadSkinBitmaps
 * fills; until then its bitmaps are empty and draw nothing.
 */
#include "app/PaletteBitmap.h"

#include <array>
#include <fstream>
#include <new>

#include "platform/Resources.h"

namespace {

constexpr size_t kFileHeaderSize = 14;

// Assembles a little-endian value byte by byte, so neither the alignment of the pointer nor the
// host's byte order matters: 36 04 00 00 gives 0x436, or 1078. The caller must ensure four
// readable bytes.
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

BOOL LoadBitmapResource(CPaletteBitmap& bitmap, const platform::ResourceKey& key, BOOL withPalette)
{
    platform::ResourceData data;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("BITMAP"), key, data) || !data.bytes)
        return FALSE;
    // The resource has to hold a complete ".bmp" file, including its 14-byte file header.
    return bitmap.LoadFromMemory(std::span<const uint8_t>(data.bytes, data.size), withPalette);
}

std::array<CPaletteBitmap, SKIN_COUNT>& SkinBitmaps()
{
    static std::array<CPaletteBitmap, SKIN_COUNT> bitmaps;
    return bitmaps;
}

void Tile(platform::Canvas& canvas, const CPaletteBitmap& bitmap, int x, int y)
{
    if (bitmap.IsLoaded())
        canvas.DrawImage(bitmap.GetImage(), x, y);
}

} // namespace

BOOL CPaletteBitmap::BuildPalette(const platform::DibLayout& layout, std::span<const uint8_t> info)
{
    // Cleared before the depth test, so a deeper picture also loses any earlier palette. The entry
    // count comes from the depth alone: 4 bits give 16 entries and 8 bits give 256.
    m_palette.clear();
    if (layout.bitCount > 8)
        return FALSE;
    const size_t count = size_t{1} << layout.bitCount;
    for (size_t i = 0; i < count; ++i)
        m_palette.push_back(layout.Color(info.data(), info.size(), i));
    return TRUE;
}

BOOL CPaletteBitmap::TakePackedDib(std::span<const uint8_t> dib)
{
    platform::DibLayout layout;
    // The offset test also keeps the subtraction below from wrapping around, as both values are
    // unsigned.
    if (!platform::ReadDibLayout(dib.data(), dib.size(), layout) || layout.bitsOffset > dib.size())
        return FALSE;
    platform::PixelImage image;
    if (!platform::ExpandDibPixels(layout, dib.data(), dib.size(), dib.data() + layout.bitsOffset,
                                   dib.size() - layout.bitsOffset, 0, layout.height, image))
        return FALSE;
    // Replaced only after the expansion has succeeded, so a failed load keeps the previous
    // picture.
    m_image = std::move(image);
    return TRUE;
}

BOOL CPaletteBitmap::LoadFromMemory(std::span<const uint8_t> file, BOOL withPalette)
{
    // The four bytes beyond the file header are the info header's own size field.
    if (file.size() < kFileHeaderSize + 4 || file[0] != 'B' || file[1] != 'M')
        return FALSE;
    const uint32_t fileSize = ReadU32(file.data() + 2);
    const uint32_t pixelOffset = ReadU32(file.data() + 10);
    // The header's own sizes must stay inside the bytes there are.
    if (fileSize > file.size() || fileSize < kFileHeaderSize || pixelOffset < kFileHeaderSize || pixelOffset > fileSize)
        return FALSE;
    // The checks above ensure 14 <= pixelOffset <= fileSize <= file.size(), which keeps this span
    // and the copies below in range. Bytes after fileSize are ignored.
    const std::span<const uint8_t> info = file.subspan(kFileHeaderSize, fileSize - kFileHeaderSize);
    platform::DibLayout layout;
    if (!platform::ReadDibLayout(info.data(), info.size(), layout))
        return FALSE;
    // The result is ignored on purpose: a picture deeper than 8 bits still loads, just with an
    // empty palette.
    if (withPalette)
        BuildPalette(layout, info);
    // The pixels are where the file header says, whatever the colour table's length.
    std::vector<uint8_t> dib(info.begin(), info.begin() + static_cast<std::ptrdiff_t>(layout.bitsOffset <= info.size()
                                                                                            ? layout.bitsOffset
                                                                                            : info.size()));
    // Joins the pixels directly to the colour table, dropping any gap. With a 40-byte header and
    // 256 entries the table ends at 14 + 40 + 1024 = 1078; if the pixels start at 1080, the two
    // bytes between are left out.
    dib.insert(dib.end(), file.begin() + pixelOffset, file.begin() + fileSize);
    return TakePackedDib(dib);
}

BOOL CPaletteBitmap::LoadResource(const std::string& name, BOOL withPalette)
{
    return LoadBitmapResource(*this, platform::ResourceKey::Text(name), withPalette);
}

BOOL CPaletteBitmap::LoadResource(UINT id, BOOL withPalette)
{
    return LoadBitmapResource(*this, platform::ResourceKey::Number(id), withPalette);
}

BOOL CPaletteBitmap::LoadFile(const std::string& path)
{
    // Opened at the end, so that tellg gives the size. A failed tellg returns -1, which the lower
    // limit below refuses.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return FALSE;
    const std::streamoff size = in.tellg();
    // A picture larger than the drawing layer takes is refused before it is read.
    if (size < static_cast<std::streamoff>(kFileHeaderSize) || static_cast<uint64_t>(size) > platform::kMaxDibBytes)
        return FALSE;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return FALSE;
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return FALSE;
    return LoadFromMemory(bytes, TRUE);
}

// SKIN_COUNT is not a valid argument, as it lies one past the end of the array.
CPaletteBitmap& GetSkinBitmap(SkinBitmap which)
{
    return SkinBitmaps()[static_cast<size_t>(which)];
}

BOOL LoadSkinBitmaps()
{
    // The order must match the SkinBitmap values, since the index selects the slot. The middle
    // tile is loaded twice, and only the second copy builds a palette.
    static const char* const kNames[SKIN_COUNT] = {"BKG_TOP", "BKG_UR",  "BKG_RT",  "BKG_LR",  "BKG_BOT",
                                                   "BKG_LL",  "BKG_LFT", "BKG_UL",  "BKG_MID", "BKG_MID"};
    for (int i = 0; i < SKIN_COUNT; ++i)
        if (!SkinBitmaps()[static_cast<size_t>(i)].LoadResource(kNames[i], i == SKIN_MIDDLE_PALETTE))
            return FALSE;
    return TRUE;
}

void PaintSkinBackground(platform::Canvas& canvas, const RECT& client, const CPaletteBitmap& top,
                         const CPaletteBitmap& upperRight, const CPaletteBitmap& right,
                         const CPaletteBitmap& lowerRight, const CPaletteBitmap& bottom,
                         const CPaletteBitmap& lowerLeft, const CPaletteBitmap& left, const CPaletteBitmap& upperLeft,
                         const CPaletteBitmap& middle)
{
    // The upper-left corner's size sets the inset on all four sides. The one pixel less lets the
    // tiles reach under the corners: a 21 by 21 corner in a 640 by 480 client gives 20, 20, 620,
    // 460.
    const RECT inner{client.left + upperLeft.Width() - 1, client.top + upperLeft.Height() - 1,
                     client.right - (upperLeft.Width() - 1), client.bottom - (upperLeft.Height() - 1)};
    // The size tests here and below matter because a step of 0 would never end the loop.
    if (middle.Width() > 0 && middle.Height() > 0)
        for (int y = inner.top; y < inner.bottom; y += middle.Height())
            for (int x = inner.left; x < inner.right; x += middle.Width())
                Tile(canvas, middle, x, y);
    if (top.Width() > 0)
        for (int x = inner.left; x < inner.right; x += top.Width())
            Tile(canvas, top, x, 0);
    if (bottom.Width() > 0)
        for (int x = inner.left; x < inner.right; x += bottom.Width())
            Tile(canvas, bottom, x, client.bottom - bottom.Height());
    if (left.Height() > 0)
        for (int y = inner.top; y < inner.bottom; y += left.Height())
            Tile(canvas, left, 0, y);
    if (right.Height() > 0)
        for (int y = inner.top; y < inner.bottom; y += right.Height())
            Tile(canvas, right, client.right - right.Width(), y);
    // Tiles are not clipped, so the last one can run past the inner area: 64-pixel tiles from 20
    // to 620 end at 660. Drawing the edges after the middle and the corners last covers such
    // overruns.
    Tile(canvas, upperLeft, 0, 0);
    Tile(canvas, upperRight, client.right - upperRight.Width(), 0);
    Tile(canvas, lowerLeft, 0, client.bottom - lowerLeft.Height());
    Tile(canvas, lowerRight, client.right - lowerRight.Width(), client.bottom - lowerRight.Height());
}
