/*
 * Turns the bytes of a packed bitmap into 32-bit pixels, and reads and writes the headers around
 * them. ReadDibLayout checks a header and records its offsets, masks and stride in a DibLayout;
 * the expansion functions rely on that record without checking it again, so it has to come from a
 * successful read. ExpandDibPixels describes a range of rows as DibSamples and hands it to
 * ExpandDibSamples, which builds a palette and then either replays an RLE stream or walks the
 * stored rows. Missing pixel data does not make an expansion fail: the pixels it would have filled
 * keep the zero the image starts with.
 */
#include "platform/Dib.h"

#include <algorithm>
#include <bit>
#include <new>

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"

namespace platform {

// The caller must supply at least kSize readable bytes, since nothing here checks the length. The
// fields are packed: the 4-byte size sits at offset 2, where an ordinary structure would have
// padding.
void BITMAPFILEHEADER::Read(const uint8_t* p)
{
    bfType = ReadLittleEndian16(p);
    bfSize = ReadLittleEndian32(p + 2);
    bfReserved1 = ReadLittleEndian16(p + 6);
    bfReserved2 = ReadLittleEndian16(p + 8);
    bfOffBits = ReadLittleEndian32(p + 10);
}

void BITMAPFILEHEADER::Write(uint8_t* p) const
{
    WriteLittleEndian16(p, bfType);
    WriteLittleEndian32(p + 2, bfSize);
    WriteLittleEndian16(p + 6, bfReserved1);
    WriteLittleEndian16(p + 8, bfReserved2);
    WriteLittleEndian32(p + 10, bfOffBits);
}

void BITMAPINFOHEADER::Read(const uint8_t* p)
{
    biSize = ReadLittleEndian32(p);
    // The cast keeps the bit pattern, so a stored 0xFFFFFFF6 becomes -10. For the height,
    // ReadDibLayout takes that sign to mean rows stored from the top down.
    biWidth = static_cast<LONG>(ReadLittleEndian32(p + 4));
    biHeight = static_cast<LONG>(ReadLittleEndian32(p + 8));
    biPlanes = ReadLittleEndian16(p + 12);
    biBitCount = ReadLittleEndian16(p + 14);
    biCompression = ReadLittleEndian32(p + 16);
    biSizeImage = ReadLittleEndian32(p + 20);
    biXPelsPerMeter = static_cast<LONG>(ReadLittleEndian32(p + 24));
    biYPelsPerMeter = static_cast<LONG>(ReadLittleEndian32(p + 28));
    biClrUsed = ReadLittleEndian32(p + 32);
    biClrImportant = ReadLittleEndian32(p + 36);
}

void BITMAPINFOHEADER::Write(uint8_t* p) const
{
    WriteLittleEndian32(p, biSize);
    WriteLittleEndian32(p + 4, static_cast<uint32_t>(biWidth));
    WriteLittleEndian32(p + 8, static_cast<uint32_t>(biHeight));
    WriteLittleEndian16(p + 12, biPlanes);
    WriteLittleEndian16(p + 14, biBitCount);
    WriteLittleEndian32(p + 16, biCompression);
    WriteLittleEndian32(p + 20, biSizeImage);
    WriteLittleEndian32(p + 24, static_cast<uint32_t>(biXPelsPerMeter));
    WriteLittleEndian32(p + 28, static_cast<uint32_t>(biYPelsPerMeter));
    WriteLittleEndian32(p + 32, biClrUsed);
    WriteLittleEndian32(p + 36, biClrImportant);
}

void BITMAPCOREHEADER::Read(const uint8_t* p)
{
    bcSize = ReadLittleEndian32(p);
    // Width and height are 16-bit and unsigned here, so a core header has no way to express a
    // top-down picture.
    bcWidth = ReadLittleEndian16(p + 4);
    bcHeight = ReadLittleEndian16(p + 6);
    bcPlanes = ReadLittleEndian16(p + 8);
    bcBitCount = ReadLittleEndian16(p + 10);
}

void BITMAPCOREHEADER::Write(uint8_t* p) const
{
    WriteLittleEndian32(p, bcSize);
    WriteLittleEndian16(p + 4, bcWidth);
    WriteLittleEndian16(p + 6, bcHeight);
    WriteLittleEndian16(p + 8, bcPlanes);
    WriteLittleEndian16(p + 10, bcBitCount);
}

std::unique_ptr<GlobalBlock> GlobalBlock::Allocate(uint64_t size)
{
    if (size > kMaxDibBytes)
        return nullptr;
    auto block = std::make_unique<GlobalBlock>();
    if (!block->Resize(size))
        return nullptr;
    return block;
}

bool GlobalBlock::Resize(uint64_t size)
{
    // The limit is tested before the cast below, so the 64-bit size cannot be cut short where
    // size_t is 32 bits wide.
    if (size > kMaxDibBytes)
        return false;
    try {
        // When a vector of bytes fails to grow it keeps its old contents, which is what lets the
        // block stay unchanged on failure.
        m_bytes.resize(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool PictureFitsCanvas(int64_t width, int64_t height)
{
    // The order matters: the sign tests make the casts to unsigned valid, and the side limits keep
    // the product from overflowing. The byte limit is inclusive, so 8192 x 8192 x 4, exactly 256
    // MiB, still passes that test.
    return width > 0 && height > 0 && width <= Canvas::kMaxSide && height <= Canvas::kMaxSide &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 <= kMaxDibBytes;
}

// An empty mask needs its own answer because countr_zero(0) returns 32, which would look like a
// bit position.
int MaskLowestBit(DWORD mask) { return mask ? std::countr_zero(mask) : -1; }

int MaskBitCount(DWORD mask) { return std::popcount(mask); }

// Copies of the value are laid side by side from bit 7 downwards until all 8 bits are covered. For
// 5 bits the shifts are 3 and -2, so 16 gives 128 | 4 = 132 and 31 gives 248 | 7 = 255. Full
// intensity therefore reaches 255, which a plain left shift would miss. The value must have no
// bits above its stated width.
uint8_t WidenChannel(DWORD value, int bits)
{
    if (bits <= 0)
        return 0;
    if (bits >= 8)
        return static_cast<uint8_t>(value >> (bits - 8));
    uint32_t out = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        out |= shift >= 0 ? (value << shift) : (value >> -shift);
    return static_cast<uint8_t>(out);
}

uint32_t DibLayout::Color(const uint8_t* info, size_t infoSize, size_t index) const
{
    if (index >= colorCount)
        return 0;
    // The entry's position is worked out from the layout but checked against infoSize, since
    // ReadDibLayout does not require the whole colour table to be present. Three bytes are enough
    // even for 4-byte entries, because the fourth is not used.
    size_t at = colorTableOffset + index * colorEntrySize;
    if (at + 3 > infoSize)
        return 0;
    return (static_cast<uint32_t>(info[at + 2]) << 16) | (static_cast<uint32_t>(info[at + 1]) << 8) | info[at];
}

// The layout is reset first and filled in as the checks proceed, so after a false return it may be
// half set and must not be used.
bool ReadDibLayout(const uint8_t* info, size_t infoSize, DibLayout& layout)
{
    layout = DibLayout{};
    if (!info || infoSize < 4)
        return false;
    DWORD size = ReadLittleEndian32(info);
    layout.headerSize = size;
    uint64_t width = 0, height = 0;
    uint64_t tableEntries = 0;
    if (size == BITMAPCOREHEADER::kSize) {
        if (infoSize < BITMAPCOREHEADER::kSize)
            return false;
        BITMAPCOREHEADER core;
        core.Read(info);
        width = core.bcWidth;
        height = core.bcHeight;
        layout.bitCount = core.bcBitCount;
        layout.colorEntrySize = 3;
        // The table length follows from the bit count alone, as a core header has no field for it:
        // 4 bits give 16 entries of 3 bytes, so the pixels start at 12 + 48 = 60.
        if (layout.bitCount <= 8)
            tableEntries = uint64_t{1} << layout.bitCount;
        layout.colorCount = static_cast<size_t>(tableEntries);
        layout.colorTableOffset = size;
    } else if (size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124) {
        // Only the first 40 bytes are demanded, even of longer headers, because the fields read
        // below all lie within them.
        if (infoSize < BITMAPINFOHEADER::kSize)
            return false;
        BITMAPINFOHEADER h;
        h.Read(info);
        if (h.biWidth <= 0 || h.biHeight == 0)
            return false;
        width = static_cast<uint64_t>(h.biWidth);
        layout.topDown = h.biHeight < 0;
        // Negating in 64 bits matters for the lowest 32-bit value, whose positive form does not
        // fit a LONG; the range test further down then refuses it.
        height = static_cast<uint64_t>(layout.topDown ? -static_cast<int64_t>(h.biHeight) : static_cast<int64_t>(h.biHeight));
        layout.bitCount = h.biBitCount;
        layout.compression = h.biCompression;
        tableEntries = h.biClrUsed;
        // Zero in biClrUsed stands for a full table at 8 bits or fewer: 256 entries for 8 bits, 2
        // for 1 bit.
        if (layout.bitCount <= 8 && tableEntries == 0)
            tableEntries = uint64_t{1} << layout.bitCount;
        // colorCount is capped at what a pixel can index, while tableEntries keeps the header's
        // own number. The pixels start after the whole stored table, so bitsOffset needs the
        // uncapped number, also above 8 bits, where the table is skipped and never indexed.
        layout.colorCount = layout.bitCount <= 8
                                ? static_cast<size_t>(std::min<uint64_t>(tableEntries, uint64_t{1} << layout.bitCount))
                                : 0;
        layout.colorTableOffset = size;
        if (layout.compression == BI_BITFIELDS) {
            // A 40-byte header is followed by its three masks; longer headers hold them.
            if (infoSize < 52)
                return false;
            for (int i = 0; i < 3; ++i)
                layout.masks[i] = ReadLittleEndian32(info + 40 + 4 * i);
            // Here the masks lie between the header and the colour table, so the table starts at
            // 52. Longer headers already count the masks in their size.
            if (size == 40)
                layout.colorTableOffset += 12;
        }
    } else {
        return false;
    }

    switch (layout.bitCount) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return false;
    }
    switch (layout.compression) {
    case BI_RGB:
        break;
    case BI_RLE8:
        if (layout.bitCount != 8 || layout.topDown)
            return false;
        break;
    case BI_RLE4:
        if (layout.bitCount != 4 || layout.topDown)
            return false;
        break;
    case BI_BITFIELDS:
        if (layout.bitCount != 16 && layout.bitCount != 32)
            return false;
        break;
    default:
        return false;
    }
    if (layout.compression == BI_RGB && layout.bitCount == 16) {
        // Uncompressed 16-bit pixels carry no masks of their own and are read as 5 bits per
        // channel, with the top bit unused.
        layout.masks[0] = 0x7C00;
        layout.masks[1] = 0x03E0;
        layout.masks[2] = 0x001F;
    } else if (layout.compression == BI_RGB && layout.bitCount == 32) {
        layout.masks[0] = 0xFF0000;
        layout.masks[1] = 0x00FF00;
        layout.masks[2] = 0x0000FF;
    }
    // Holding both sides below 2^31 also keeps the 64-bit product width * height * 4 from
    // overflowing in the next test.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    // The expanded picture must fit the limit, whatever the bits need.
    if (width * height * 4 > kMaxDibBytes)
        return false;
    // Rows are padded to a multiple of 4 bytes. Three pixels of 24 bits take 72 bits, so (72 + 31)
    // / 32 = 3 words, a stride of 12 bytes.
    uint64_t stride = (width * layout.bitCount + 31) / 32 * 4;
    uint64_t bitsOffset = layout.colorTableOffset + tableEntries * layout.colorEntrySize;
    if (bitsOffset > kMaxDibBytes)
        return false;
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    layout.stride = static_cast<size_t>(stride);
    layout.bitsOffset = static_cast<size_t>(bitsOffset);
    return true;
}

namespace {

// The three colour masks broken down into shift and width once per expansion, so that each pixel
// needs only masking, shifting and widening.
struct Channels {
    DWORD mask[3];
    int shift[3];
    int bits[3];
    explicit Channels(const DWORD* masks)
    {
        for (int i = 0; i < 3; ++i) {
            mask[i] = masks[i];
            // MaskLowestBit gives -1 for an empty mask, and shifting by that would be undefined.
            // With shift 0 and no bits, WidenChannel makes the channel 0.
            shift[i] = mask[i] ? MaskLowestBit(mask[i]) : 0;
            bits[i] = MaskBitCount(mask[i]);
        }
    }
    uint32_t Pixel(uint32_t value) const
    {
        uint32_t r = WidenChannel((value & mask[0]) >> shift[0], bits[0]);
        uint32_t g = WidenChannel((value & mask[1]) >> shift[1], bits[1]);
        uint32_t b = WidenChannel((value & mask[2]) >> shift[2], bits[2]);
        return 0xFF000000u | (r << 16) | (g << 8) | b;
    }
};

// Which output row or column a picture row or column lands in, -1 for none: the samples' lists
// are increasing, so a binary search finds it.
int SampleIndex(int first, int count, const std::vector<int>& list, int value)
{
    if (list.empty())
        return value >= first && value - first < count ? value - first : -1;
    // Gives the position in the list, not the value: in {0, 4, 8}, 4 lands at 1 and 5 gives -1.
    auto it = std::lower_bound(list.begin(), list.end(), value);
    return it != list.end() && *it == value ? static_cast<int>(it - list.begin()) : -1;
}

// Replays the whole stream even when few pixels are sampled, because a position in it is known
// only after everything before it is decoded. Here r counts rows from the bottom and x is the
// picture column; put drops whatever was not sampled.
void ExpandRle(const DibLayout& layout, const std::vector<uint32_t>& palette, const uint8_t* bits,
               size_t size, const DibSamples& samples, PixelImage& out)
{
    const bool rle8 = layout.compression == BI_RLE8;
    const int width = layout.width, height = layout.height;
    // The stream runs bottom row first; each row's output row is found once.
    int r = 0, row = samples.RowOf(height - 1);
    auto put = [&](int x, unsigned index) {
        if (row < 0)
            return;
        const int column = samples.ColumnOf(x);
        if (column >= 0)
            out.Row(row)[column] = index < palette.size() ? palette[index] : 0xFF000000u;
    };
    auto nextRows = [&](int count) {
        r += count;
        // The picture row is counted from the top, hence the reversal. Past the last row the
        // result is -1, and the main loop ends.
        row = r < height ? samples.RowOf(height - 1 - r) : -1;
    };
    int x = 0;
    size_t p = 0;
    // Each step needs a full pair of bytes, so a stream cut in the middle of a pair ends quietly
    // with what has been drawn.
    while (r < height && p + 2 <= size) {
        unsigned count = bits[p], value = bits[p + 1];
        p += 2;
        if (count > 0) {
            // A run past the row's end is dropped, not wrapped onto the next row.
            for (unsigned i = 0; i < count && x < width; ++i, ++x)
                put(x, rle8 ? value : ((i & 1) ? (value & 0x0F) : (value >> 4)));
        } else if (value == 0) {
            x = 0;
            nextRows(1);
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (p + 2 > size)
                break;
            // A delta moves right and down without drawing, so the skipped pixels stay
            // transparent. Clamping to the width makes later pixels of that row fall away instead
            // of landing outside it.
            x = std::min(x + static_cast<int>(bits[p]), width);
            nextRows(bits[p + 1]);
            p += 2;
        } else {
            // Literal pixels follow, padded to an even number of bytes. Five RLE4 pixels take 3
            // bytes and one of padding, so p moves on by 4.
            size_t bytes = rle8 ? value : (value + 1) / 2;
            size_t padded = bytes + (bytes & 1);
            for (unsigned i = 0; i < value; ++i) {
                size_t at = p + (rle8 ? i : i / 2);
                if (at >= size)
                    return;
                // Pixels beyond the row's end are skipped, but p still advances past all their
                // bytes, which keeps the following codes aligned.
                if (x < width) {
                    unsigned index = rle8 ? bits[at] : ((i & 1) ? (bits[at] & 0x0F) : (bits[at] >> 4));
                    put(x, index);
                    ++x;
                }
            }
            p += padded;
        }
    }
}

// One stored row's pixels at the sampled columns; only pixels whose bytes are all there.
template <typename Pixel>
void ExpandRow(const DibSamples& samples, int count, uint32_t* dst, Pixel&& pixel)
{
    const int n = samples.Width();
    if (samples.columns.empty()) {
        // count is how many pixels the row really holds. If it is below samples.left, end turns
        // negative and nothing is written.
        const int end = std::min(n, count - samples.left);
        for (int i = 0; i < end; ++i)
            dst[i] = pixel(samples.left + i);
        return;
    }
    // Stopping at the first column out of reach is enough because the list is increasing.
    for (int i = 0; i < n && samples.columns[i] < count; ++i)
        dst[i] = pixel(samples.columns[i]);
}

} // namespace

int DibSamples::ColumnOf(int x) const { return SampleIndex(left, width, columns, x); }

int DibSamples::RowOf(int t) const { return SampleIndex(top, height, rows, t); }

bool ExpandDibSamples(const DibLayout& layout, const uint8_t* info, size_t infoSize, const uint8_t* bits,
                      size_t bitsSize, const DibSamples& samples, PixelImage& out)
{
    const int n = samples.Width(), m = samples.Height();
    // Only the ends of a list are tested, which proves the rest inside only if the list is
    // increasing. The range sums are made in 64 bits so that a large left or top cannot overflow.
    const bool inside = samples.columns.empty()
                            ? samples.left >= 0 && n >= 0 && samples.left + int64_t{n} <= layout.width
                            : samples.columns.front() >= 0 && samples.columns.back() < layout.width;
    const bool rowsInside = samples.rows.empty()
                                ? samples.top >= 0 && m >= 0 && samples.top + int64_t{m} <= layout.height
                                : samples.rows.front() >= 0 && samples.rows.back() < layout.height;
    if (!inside || !rowsInside || uint64_t(n) * uint64_t(m) * 4 > kMaxDibBytes)
        return false;
    out = PixelImage(n, m, 0);
    if (n == 0 || m == 0)
        return true;
    if (!bits)
        bitsSize = 0;
    std::vector<uint32_t> palette(layout.colorCount);
    // Entries the colour table does not hold come back as 0 and so turn into opaque black.
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = 0xFF000000u | layout.Color(info, infoSize, i);

    if (layout.compression == BI_RLE8 || layout.compression == BI_RLE4) {
        ExpandRle(layout, palette, bits, bitsSize, samples, out);
        return true;
    }

    const Channels channels(layout.masks);
    const int bpp = layout.bitCount;
    auto indexed = [&](unsigned index) { return index < palette.size() ? palette[index] : 0xFF000000u; };
    for (int j = 0; j < m; ++j) {
        const int t = samples.rows.empty() ? samples.top + j : samples.rows[j];
        // Bottom-up pictures store their last row first: with 10 rows, picture row 0 is stored row
        // 9.
        size_t stored = layout.topDown ? static_cast<size_t>(t) : static_cast<size_t>(layout.height - 1 - t);
        size_t offset = stored * layout.stride;
        if (offset >= bitsSize)
            continue;
        size_t available = std::min(layout.stride, bitsSize - offset);
        // A final row that is cut short still gives its complete pixels: 7 bytes at 24 bits hold
        // 56 / 24 = 2.
        const int count = static_cast<int>(std::min<uint64_t>(layout.width, uint64_t{available} * 8 / bpp));
        const uint8_t* src = bits + offset;
        uint32_t* dst = out.Row(j);
        switch (bpp) {
        case 1: case 2: case 4: {
            const int perByte = 8 / bpp;
            const unsigned valueMask = (1u << bpp) - 1;
            ExpandRow(samples, count, dst, [&](int x) {
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const unsigned shift = 8 - bpp * (x % perByte + 1);
                return indexed((src[x / perByte] >> shift) & valueMask);
            });
            break;
        }
        case 8:
            ExpandRow(samples, count, dst, [&](int x) { return indexed(src[x]); });
            break;
        case 16:
            ExpandRow(samples, count, dst, [&](int x) { return channels.Pixel(ReadLittleEndian16(src + 2 * x)); });
            break;
        case 24:
            ExpandRow(samples, count, dst, [&](int x) {
                const uint8_t* s = src + 3 * static_cast<size_t>(x);
                return 0xFF000000u | (uint32_t{s[2]} << 16) | (uint32_t{s[1]} << 8) | s[0];
            });
            break;
        case 32:
            // With these masks the low 24 bits are already in output order, so this gives the same
            // result as Channels::Pixel with less work per pixel.
            if (layout.masks[0] == 0xFF0000 && layout.masks[1] == 0xFF00 && layout.masks[2] == 0xFF)
                ExpandRow(samples, count, dst,
                          [&](int x) { return 0xFF000000u | (ReadLittleEndian32(src + 4 * static_cast<size_t>(x)) & 0xFFFFFF); });
            else
                ExpandRow(samples, count, dst,
                          [&](int x) { return channels.Pixel(ReadLittleEndian32(src + 4 * static_cast<size_t>(x))); });
            break;
        }
    }
    return true;
}

bool ExpandDibPixels(const DibLayout& layout, const uint8_t* info, size_t infoSize, const uint8_t* bits,
                     size_t bitsSize, int top, int rows, PixelImage& out)
{
    // Clamping turns a range partly or wholly outside the picture into a smaller or empty one, so
    // it does not fail the bounds test in ExpandDibSamples.
    top = std::clamp(top, 0, layout.height);
    rows = std::clamp(rows, 0, layout.height - top);
    DibSamples samples;
    samples.width = layout.width;
    samples.top = top;
    samples.height = rows;
    return ExpandDibSamples(layout, info, infoSize, bits, bitsSize, samples, out);
}

} // namespace platform
