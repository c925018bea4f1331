/*
 * Turns pictures between packed DIB blocks and 32-bit pixel images, and carries the clipboard's
 * picture into a DIB or a BMP file. A DIB from the clipboard is kept byte for byte unless the
 * caller asks for 8 bits; then it is expanded to pixels, matched to a palette and packed as RLE8.
 * Pixels offered without a DIB skip the expansion and go straight to 24 bits or to the same
 * reduction. The paths meet in one writer that puts the file header in front of the packed DIB.
 * Header readers trust their pointer, so code that takes foreign bytes checks their length first.
 */
#include "objects/image/DibHelpers.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "objects/image/Dib.h"
#include "objects/image/Palette.h"
#include "platform/ByteOrder.h"
#include "platform/Clipboard.h"
#include "platform/FileDescriptor.h"
#include "platform/MessageSink.h"
#include "platform/ReplacementFile.h"
#include "storage/MessageBox.h"

using platform::BITMAPINFOHEADER;
using platform::GlobalBlock;
using platform::PixelImage;
using platform::ReadLittleEndian32;

void ShowPlainMessage(const char* text)
{
    platform::MessageBoxRequest request;
    request.text = text;
    request.style = MB_OK;
    platform::GetMessageSink().Show(request);
}

// A null block gives null, while an empty block gives an empty block of its own: the copy is
// skipped there, but the handle is still returned.
HGLOBAL CopyGlobalMemory(const GlobalBlock* block)
{
    if (!block)
        return nullptr;
    HGLOBAL copy = GlobalBlock::Allocate(block->Size());
    if (copy && block->Size())
        std::memcpy(copy->Data(), block->Data(), block->Size());
    return copy;
}

// `colours` is compared as a bit depth, not as a number of colours: up to 1, 4 or 8 picks that
// depth and anything larger picks 24, so the 32 that BitmapToDib passes gives a 24-bit header. The
// height has to be positive, because the image size is multiplied by it as unsigned.
void InitDibHeader(BITMAPINFOHEADER& header, int width, int height, int colours)
{
    header = BITMAPINFOHEADER{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = colours <= 1 ? 1 : colours <= 4 ? 4 : colours <= 8 ? 8 : 24;
    // Rows are rounded up to whole 32-bit words. A 24-bit row of 5 pixels has 120 bits: (120 + 31)
    // / 32 = 4 words, so 16 bytes with one of padding. The product is formed in 64 bits so that a
    // wide row does not overflow before the division.
    header.biSizeImage = static_cast<DWORD>((uint64_t{static_cast<uint32_t>(width)} * header.biBitCount + 31) / 32 * 4 *
                                            static_cast<uint32_t>(height));
}

// The count comes back as the header states it, without an upper limit, so a caller that walks the
// table has to bound it by itself, as CreatePaletteFromDib does.
uint32_t DibColorCount(const uint8_t* dib)
{
    if (!dib)
        return 0;
    // A core header ends after 12 bytes and has no used-colours field at offset 32, so its count
    // can only come from the bit depth. In the longer headers a nonzero field wins over the depth:
    // an 8-bit DIB that states 20 has 20 entries, not 256.
    if (DibHeaderSize(dib) != BITMAPCOREHEADER::kSize) {
        uint32_t used = ReadLittleEndian32(dib + 32);
        if (used)
            return used;
    }
    switch (DibBitCount(dib)) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

uint32_t DibPaletteSize(const uint8_t* dib) { return DibColorCount(dib) * static_cast<uint32_t>(DibColorEntrySize(dib)); }

// The result is an offset from the DIB's first byte, not an address: 40 + 256 x 4 = 1064 for a
// full 8-bit table. Only header and colour table are added; SaveDibToBmpFile asks
// FindDibBitsOffset instead, which also counts bit-field masks.
uint64_t DibBitsPointer(const uint8_t* dib) { return dib ? uint64_t{DibHeaderSize(dib)} + DibPaletteSize(dib) : 0; }

namespace {

// Writes the picture's rows bottom first as 24-bit pixels.
void WriteRows24(const PixelImage& bitmap, uint8_t* bits, size_t stride)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint32_t* src = bitmap.Row(bitmap.Height() - 1 - y);
        uint8_t* dst = bits + static_cast<size_t>(y) * stride;
        for (int x = 0; x < bitmap.Width(); ++x) {
            // The low byte of a pixel is blue, which is also the order of a 24-bit DIB, so the
            // three bytes go out lowest first and the top byte is dropped.
            dst[3 * x] = static_cast<uint8_t>(src[x]);
            dst[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
            dst[3 * x + 2] = static_cast<uint8_t>(src[x] >> 16);
        }
    }
}

// Finds the palette index with the smallest squared RGB distance and remembers it per colour, so
// the palette is searched once for each distinct colour. With black and white as entries 0 and 1,
// grey 0x808080 is 3 x 128² = 49152 from black and 3 x 127² = 48387 from white, and gets 1. An
// empty palette gives 0.
class NearestColor {
public:
    explicit NearestColor(const std::vector<platform::PALETTEENTRY>& entries) : m_entries(entries) {}
    uint8_t operator()(uint32_t rgb)
    {
        // The top byte is not part of the colour; left in, it would split equal colours over
        // several cache entries.
        rgb &= 0xFFFFFF;
        if (auto it = m_cache.find(rgb); it != m_cache.end())
            return it->second;
        int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        int best = 0;
        long bestDistance = -1;
        // Indexes have to fit in one byte, so entries past 256 are not considered. The strict
        // comparison below gives a tie to the lowest index, which decides between duplicate
        // entries.
        for (size_t i = 0; i < m_entries.size() && i < 256; ++i) {
            long dr = r - m_entries[i].peRed, dg = g - m_entries[i].peGreen, db = b - m_entries[i].peBlue;
            long d = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        m_cache.emplace(rgb, static_cast<uint8_t>(best));
        return static_cast<uint8_t>(best);
    }

private:
    // Held by reference: the palette must outlive this object and stay unchanged, or remembered
    // indexes no longer match it.
    const std::vector<platform::PALETTEENTRY>& m_entries;
    std::unordered_map<uint32_t, uint8_t> m_cache;
};

} // namespace

// Makes an uncompressed 24-bit DIB, or null for a missing or empty bitmap. The row stride computed
// here has to agree with the image size that InitDibHeader wrote.
HGLOBAL BitmapToDib(const PixelImage* bitmap, const LogicalPalette* palette)
{
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return nullptr;
    BITMAPINFOHEADER header;
    InitDibHeader(header, bitmap->Width(), bitmap->Height(), 32);
    uint8_t headerBytes[40];
    header.Write(headerBytes);
    // A 24-bit DIB has no colour table, so the palette has nothing to fill.
    const uint64_t table = palette ? DibPaletteSize(headerBytes) : 0;
    const uint64_t stride = (uint64_t{static_cast<uint32_t>(bitmap->Width())} * 24 + 31) / 32 * 4;
    HGLOBAL block = GlobalBlock::Allocate(40 + table + stride * bitmap->Height());
    if (!block)
        return nullptr;
    header.Write(block->Data());
    WriteRows24(*bitmap, block->Data() + 40 + table, static_cast<size_t>(stride));
    return block;
}

// Prepares a block with header and colour table and room for the pixels, but does not write them:
// `bitmap` is not read, and the caller fills the space, as ReduceBitmapTo8Bit does. A nonzero
// biSizeImage is taken as it is, which lets compressed data reserve its exact length.
HGLOBAL GetDibFromBitmap(const BITMAPINFOHEADER& header, const PixelImage& bitmap, const LogicalPalette* palette)
{
    BITMAPINFOHEADER h = header;
    uint8_t bytes[40];
    h.Write(bytes);
    const uint64_t table = DibPaletteSize(bytes);
    if (h.biSizeImage == 0)
        h.biSizeImage = static_cast<DWORD>((uint64_t{h.biBitCount} * static_cast<uint32_t>(h.biWidth) + 31) / 32 * 4 *
                                           static_cast<uint32_t>(std::abs(h.biHeight)));
    HGLOBAL block = GlobalBlock::Allocate(40 + table + h.biSizeImage);
    if (!block)
        return nullptr;
    h.Write(block->Data());
    // Stops at the shorter of palette and table. A 16-colour table has 64 bytes, so entry 15 still
    // fits (16 x 4 = 64) and entry 16 would run into the pixels.
    if (palette)
        for (size_t i = 0; i < palette->entries.size() && (i + 1) * 4 <= table; ++i) {
            uint8_t* entry = block->Data() + 40 + 4 * i;
            entry[0] = palette->entries[i].peBlue;
            entry[1] = palette->entries[i].peGreen;
            entry[2] = palette->entries[i].peRed;
        }
    (void)bitmap;
    return block;
}

namespace {

// Whether the block holds the whole header it announces, as far as the helpers read it: a core
// header's 12 bytes, or an info header's 40. Blocks come from other programs' clipboards.
bool HoldsDibHeader(std::span<const uint8_t> dib)
{
    // The 12-byte test has to come first, because DibHeaderSize reads from the data itself.
    return dib.size() >= BITMAPCOREHEADER::kSize &&
           (DibHeaderSize(dib.data()) == BITMAPCOREHEADER::kSize || dib.size() >= BITMAPINFOHEADER::kSize);
}

} // namespace

// Null means no readable header or no colour table, as in a plain 24-bit DIB; ConvertDibTo8Bit
// relies on that to fall back to the fixed palette.
HPALETTE CreatePaletteFromDib(std::span<const uint8_t> dib)
{
    if (!HoldsDibHeader(dib))
        return nullptr;
    const uint8_t* p = dib.data();
    uint32_t count = DibColorCount(p);
    if (count == 0)
        return nullptr;
    const int entrySize = DibColorEntrySize(p);
    const size_t at = DibHeaderSize(p);
    auto palette = std::make_unique<LogicalPalette>();
    for (uint32_t i = 0; i < count && i < 256; ++i) {
        size_t offset = at + size_t{i} * entrySize;
        platform::PALETTEENTRY e;
        // An entry cut off by the block's end is still added, with its colours unset from the
        // data, so later indexes keep their positions.
        if (offset + 3 <= dib.size()) {
            e.peBlue = p[offset];
            e.peGreen = p[offset + 1];
            e.peRed = p[offset + 2];
        }
        palette->entries.push_back(e);
    }
    return palette;
}

std::unique_ptr<PixelImage> CreateBitmapFromDib(std::span<const uint8_t> dib, const LogicalPalette* /*palette*/)
{
    platform::DibLayout layout;
    auto bitmap = std::make_unique<PixelImage>();
    // The order matters: the layout must be read before its offset is tested, and the offset
    // tested before it is subtracted from the size, which would otherwise wrap to a huge length.
    if (!platform::ReadDibLayout(dib.data(), dib.size(), layout) || layout.bitsOffset > dib.size() ||
        !platform::ExpandDibPixels(layout, dib.data(), dib.size(), dib.data() + layout.bitsOffset,
                                   dib.size() - layout.bitsOffset, 0, layout.height, *bitmap)) {
        ShowPlainMessage("CreateDIBitmap() failed!");
        return nullptr;
    }
    // Pixels the DIB does not reach are black on a new bitmap.
    for (int y = 0; y < bitmap->Height(); ++y)
        for (uint32_t* p = bitmap->Row(y); p < bitmap->Row(y) + bitmap->Width(); ++p)
            *p |= 0xFF000000u;
    return bitmap;
}

// Encodes rows in the order given, so the caller passes them bottom first. The row 5 5 5 7 8 9 9
// becomes 3 5 (a run), 0 4 7 8 9 9 (an absolute stretch) and 0 0 (end of line); after the last
// row, 0 1 ends the bitmap. Lengths stop at 255 because they are stored in one byte.
std::vector<uint8_t> EncodeRLE8(const uint8_t* indices, int width, int height, size_t rowStride)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = indices + static_cast<size_t>(y) * rowStride;
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 255 && row[x + run] == row[x])
                ++run;
            // A run of one or two is taken only when it reaches the row's end. Three equal pixels
            // at x never get past this test, so the absolute stretch below has at least one pixel
            // and the loop moves on.
            if (run >= 3 || x + run == width) {
                out.push_back(static_cast<uint8_t>(run));
                out.push_back(row[x]);
                x += run;
                continue;
            }
            // An absolute run: up to where three equal pixels begin.
            int start = x, n = 0;
            while (x + n < width && n < 255) {
                if (x + n + 2 < width && row[x + n] == row[x + n + 1] && row[x + n] == row[x + n + 2])
                    break;
                ++n;
            }
            // After a zero byte, the values 0, 1 and 2 mean end of line, end of bitmap and delta,
            // so they cannot serve as lengths.
            if (n < 3) {
                // Absolute mode needs three pixels at least; shorter stretches go as runs.
                for (int i = 0; i < n; ++i) {
                    out.push_back(1);
                    out.push_back(row[start + i]);
                }
            } else {
                out.push_back(0);
                out.push_back(static_cast<uint8_t>(n));
                out.insert(out.end(), row + start, row + start + n);
                // Absolute data is padded to an even length, as RLE8 requires; 3 pixels take 0 3,
                // three indexes and one zero.
                if (n & 1)
                    out.push_back(0);
            }
            x = start + n;
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

namespace {

// The 8-bit RLE8 DIB of a bitmap: each pixel takes the nearest colour of the palette.
HGLOBAL ReduceBitmapTo8Bit(const PixelImage& bitmap, const LogicalPalette& palette)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
    NearestColor nearest(palette.entries);
    for (int y = 0; y < height; ++y) {
        // Source rows run top first, so they are read from the last one up to give the encoder the
        // DIB's bottom-first order.
        const uint32_t* src = bitmap.Row(height - 1 - y);
        uint8_t* dst = indices.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            dst[x] = nearest(src[x]);
    }
    std::vector<uint8_t> rle = EncodeRLE8(indices.data(), width, height, static_cast<size_t>(width));

    BITMAPINFOHEADER header;
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = platform::BI_RLE8;
    // Set before the block is made: GetDibFromBitmap reserves this many bytes after the table,
    // exactly what the copy below fills.
    header.biSizeImage = static_cast<DWORD>(rle.size());
    HGLOBAL block = GetDibFromBitmap(header, bitmap, &palette);
    if (!block)
        return nullptr;
    std::memcpy(block->Data() + DibBitsPointer(block->Data()), rle.data(), rle.size());
    return block;
}

} // namespace

// The DIB's own colours are preferred, so a pixel whose colour is in its table finds an exact
// match. The picture still passes through 32-bit pixels and is encoded anew, even when it was
// 8-bit already. Null when the pixels cannot be expanded.
HGLOBAL ConvertDibTo8Bit(std::span<const uint8_t> dib)
{
    HPALETTE palette = CreatePaletteFromDib(dib);
    if (!palette)
        palette = CreateFixedPalette();
    std::unique_ptr<PixelImage> bitmap = CreateBitmapFromDib(dib, palette.get());
    if (!bitmap)
        return nullptr;
    return ReduceBitmapTo8Bit(*bitmap, *palette);
}

namespace {

// Said when the clipboard's picture is larger than any canvas shows.
constexpr UINT kClipboardPictureTooLargeMessage = 73096;

void SayTooLargeToPaste(int64_t width, int64_t height)
{
    MLMessageBoxF(kClipboardPictureTooLargeMessage, MB_ICONERROR,
                  "The picture on the clipboard is too large to show (%lld x %lld pixels): it is not pasted.",
                  static_cast<long long>(width), static_cast<long long>(height));
}

// The size a DIB's header declares (a top-down picture's height made positive); false when the
// block does not hold its header.
bool DeclaredDibSize(std::span<const uint8_t> dib, int64_t& width, int64_t& height)
{
    if (!HoldsDibHeader(dib))
        return false;
    if (DibHeaderSize(dib.data()) == BITMAPCOREHEADER::kSize) {
        width = platform::ReadLittleEndian16(dib.data() + 4);
        height = platform::ReadLittleEndian16(dib.data() + 6);
    } else {
        width = static_cast<int32_t>(ReadLittleEndian32(dib.data() + 4));
        // Widened before the sign is dropped: -2147483648 has no positive counterpart in 32 bits.
        height = std::abs(int64_t{static_cast<int32_t>(ReadLittleEndian32(dib.data() + 8))});
    }
    return true;
}

// The clipboard's picture, read once: a DIB offer as it is, or any other picture's pixels. A
// picture no canvas could show is refused, after saying so, before anything is made of it.
bool ReadClipboardPicture(std::vector<uint8_t>& dib, PixelImage& pixels)
{
    platform::ClipboardPictureSource* clipboard = platform::GetClipboardPictureSource();
    if (!clipboard || !clipboard->Open())
        return false;
    SIZE declared{};
    // An offered DIB is preferred. Callers tell the two results apart by `dib` being empty, in
    // which case `pixels` holds the picture.
    bool read = clipboard->GetDib(dib);
    if (!read)
        read = clipboard->GetPicture(pixels, declared);
    clipboard->Close();
    int64_t width = declared.cx, height = declared.cy;
    if (read && !dib.empty() && !DeclaredDibSize(dib, width, height))
        return true; // the conversion names a header it cannot read
    // This does not depend on `read`, so a source that failed but reported an oversized picture is
    // announced too. Sizes of zero or below are not judged here.
    if (width > 0 && height > 0 && !platform::PictureFitsCanvas(width, height)) {
        SayTooLargeToPaste(width, height);
        dib.clear();
        pixels = PixelImage();
        return false;
    }
    return read;
}

} // namespace

// Null when nothing could be read or the picture was refused. An offered DIB keeps its own depth
// and compression; bare pixels become a 24-bit DIB.
HGLOBAL GetClipboardDib()
{
    std::vector<uint8_t> offered;
    PixelImage pixels;
    if (!ReadClipboardPicture(offered, pixels))
        return nullptr;
    if (offered.empty())
        return BitmapToDib(&pixels, nullptr);
    HGLOBAL result = GlobalBlock::Allocate(offered.size());
    if (result)
        std::memcpy(result->Data(), offered.data(), offered.size());
    return result;
}

// A block too short for its header gives 0 without a message; a failure to create, write or commit
// the file shows one and gives 0.
BOOL SaveDibToBmpFile(const std::string& path, std::span<const uint8_t> dib)
{
    if (!HoldsDibHeader(dib))
        return 0;
    auto cannotCreate = [&path] {
        MLMessageBoxF(33001, MB_ICONERROR, "Cannot create temporary file %s", QuoteDiskName(path).c_str());
        return 0;
    };
    // The file is written beside its place and renamed over it only when whole: a picture that
    // did not fit on the disk is never left for the paste or the capture to use.
    platform::ReplacementFile file(path);
    if (!file.IsCreated())
        return cannotCreate();
    const uint8_t* p = dib.data();
    // The bits offset says where the bits finder puts them: 3-byte entries after a core header,
    // the masks of a bit-field DIB counted.
    const uint64_t bitsOffset = FindDibBitsOffset(p) + 14;
    const uint64_t imageSize = DibHeaderSize(p) >= 40 ? ReadLittleEndian32(p + 20) : 0;
    uint64_t fileSize = dib.size() + 14;
    const uint64_t exact = imageSize + bitsOffset;
    // A block may be a little longer than its picture, so when header and image size come within
    // 32 bytes of the block's size, their sum is used. With a 1000-byte DIB, bits at 54 and an
    // image of 952, the file gets 1006 bytes instead of 1014, and 992 bytes of the DIB are
    // written.
    if (exact + 32 >= fileSize && exact <= fileSize + 32)
        fileSize = exact;
    platform::BITMAPFILEHEADER header;
    header.bfType = platform::BMP_FILE_TYPE;
    header.bfSize = static_cast<DWORD>(fileSize);
    header.bfOffBits = static_cast<DWORD>(bitsOffset);
    uint8_t bytes[14];
    header.Write(bytes);
    // Bounded by the block, since the computed size may also be slightly larger than what the
    // block holds.
    const auto length = static_cast<UINT>(std::min<uint64_t>(fileSize - 14, dib.size()));
    const bool written =
        platform::WriteFully(file.Descriptor(), bytes, sizeof bytes) && platform::WriteFully(file.Descriptor(), p, length);
    if (!written || !file.Commit())
        return cannotCreate();
    return 1;
}

// The four numbers are ignored. With `reduce` the file holds an RLE8 picture, otherwise the
// offered DIB or a 24-bit copy of the pixels. 0 when no picture was read, converted or saved.
BOOL SaveClipboardDibToFile(const std::string& path, int, int, int, int, BOOL reduce)
{
    std::vector<uint8_t> offered;
    PixelImage pixels;
    if (!ReadClipboardPicture(offered, pixels))
        return 0;
    HGLOBAL dib;
    if (!offered.empty()) {
        if (reduce) {
            dib = ConvertDibTo8Bit(offered);
        } else if ((dib = GlobalBlock::Allocate(offered.size()))) {
            std::memcpy(dib->Data(), offered.data(), offered.size());
        }
    } else if (reduce) {
        // A picture's pixels are reduced as they are: a true-colour copy of them would only be
        // expanded again.
        dib = ReduceBitmapTo8Bit(pixels, *CreateFixedPalette());
    } else {
        dib = BitmapToDib(&pixels, nullptr);
    }
    if (!dib)
        return 0;
    return SaveDibToBmpFile(path, {dib->Data(), dib->Size()});
}

// Gives a view into the block, which the caller must keep alive. Blocks under 40 bytes are
// refused, and then `*bits` is left untouched; otherwise it is null when the computed offset is
// not inside the block.
const uint8_t* LockDib(const GlobalBlock* block, const uint8_t** bits)
{
    if (!block || block->Size() < 40)
        return nullptr;
    const uint8_t* dib = block->Data();
    if (bits) {
        uint64_t offset = uint64_t{DibHeaderSize(dib)} + uint64_t{DibColorCount(dib)} * 4;
        *bits = offset < block->Size() ? dib + offset : nullptr;
    }
    return dib;
}

void FreeDib(HGLOBAL& block) { block.reset(); }
