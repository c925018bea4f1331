/*
 * Gives the metafile players their shared parts: object slots, a limit on expanded pixels,
 * pictures, palettes, stock objects and text. A picture is first read into a RecordDib, which owns
 * its header and colours but only points at the record's bits, so the record must outlive it.
 * DibPixels and DibPatternBrush then work out which part has bits and have ExpandPart decode just
 * that, after charging the PixelBudget; DrawRecordDib hands the whole picture to the canvas
 * without a charge. Text becomes UTF-8, from UTF-16 units or from bytes in a font's character set.
 * One atomic counter of expanded pixels is shared by all playbacks.
 */
#include "objects/image/MetafileSupport.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <mutex>

#include "objects/image/MetafilePlayer.h"
#include "platform/TextEncoding.h"

namespace metafile {

// Reuses a freed slot before taking a fresh one and returns its index, or -1 when the table is
// full. After three objects in slots 0 to 2 and Delete(1), the next Add gives 1 and the one after
// it 3. m_nReached is the first slot not yet passed by this counting.
int ObjectTable::Add(MetaObject object)
{
    size_t slot;
    if (!m_free.empty()) {
        slot = *m_free.begin();
    } else {
        // Slots past those handed out may have been filled by index.
        while (m_nReached < m_nSlots && m_objects.count(m_nReached))
            ++m_nReached;
        if (m_nReached >= m_nSlots)
            return -1;
        slot = m_nReached++;
    }
    Put(slot, std::move(object));
    return static_cast<int>(slot);
}

// Fills a slot chosen by the record itself. An index outside the table is ignored, and an object
// of kind kNone empties the slot.
void ObjectTable::Put(uint64_t index, MetaObject object)
{
    if (index >= m_nSlots)
        return;
    if (object.kind == MetaObject::kNone) {
        Delete(index);
        return;
    }
    // A filled slot must leave the free list, or a later Add would hand it out again and overwrite
    // the object.
    m_free.erase(index);
    m_objects[index] = std::move(object);
}

// Returns nullptr for an empty slot or an index outside the table. The pointer leads into the
// table, so it must not be used after the slot is deleted.
MetaObject* ObjectTable::Get(uint64_t index)
{
    const auto found = m_objects.find(index);
    return found == m_objects.end() ? nullptr : &found->second;
}

void ObjectTable::Delete(uint64_t index)
{
    // Only slots already passed by m_nReached go on the free list. One beyond it is found by Add's
    // own counting, and listing it would give it out ahead of fresh slots before it. Deleting an
    // empty slot changes nothing.
    if (m_objects.erase(index) && index < m_nReached)
        m_free.insert(index);
}

PixelBudget::PixelBudget(const platform::Canvas* dc, const RECT* rect)
{
    if (!dc)
        return;
    RECT shown = dc->GetClipRegion().Box();
    if (rect) {
        // All four corners are mapped because the canvas may be rotated: of a square turned by 45
        // degrees, two opposite corners can share one x and would make a box of no width.
        const POINT corners[4] = {dc->LPtoDP(POINT{rect->left, rect->top}), dc->LPtoDP(POINT{rect->right, rect->top}),
                                  dc->LPtoDP(POINT{rect->left, rect->bottom}),
                                  dc->LPtoDP(POINT{rect->right, rect->bottom})};
        RECT box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const POINT& p : corners)
            box = RECT{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
        shown = platform::IntersectRects(shown, box);
    }
    // The sides are widened to 64 bits before subtracting, so a box spanning the int range cannot
    // overflow.
    const uint64_t pixels =
        platform::IsRectEmpty(shown) ? 0 : uint64_t(int64_t{shown.right} - shown.left) * uint64_t(int64_t{shown.bottom} - shown.top);
    // The allowance grows with the area shown, but a hidden or empty target still gets the least
    // amount and a huge one no more than the most.
    m_left = std::clamp(pixels * kPlaybackPixelsPerShownPixel, kLeastPlaybackPixels, kMostPlaybackPixels);
}

// A refused request takes nothing, so a smaller one may still succeed later. Comparing before
// subtracting keeps the unsigned count from wrapping.
bool PixelBudget::Take(uint64_t pixels)
{
    if (pixels > m_left)
        return false;
    m_left -= pixels;
    return true;
}

// ---------------------------------------------------------------- DIBs

namespace {

// The colour entries a header announces (for palette indices, two bytes each).
size_t AnnouncedColors(const uint8_t* info, size_t infoSize)
{
    // 12 bytes is the shortest header there is, with its bit count at byte 10; the longer kind
    // needs 40 bytes, with the bit count at 14 and the colours used at 32. Anything cut short
    // announces no colours.
    if (infoSize < 12)
        return 0;
    const uint32_t headerSize = platform::ReadLittleEndian32(info);
    int bits;
    uint32_t used = 0;
    if (headerSize == 12) {
        bits = platform::ReadLittleEndian16(info + 10);
    } else {
        if (infoSize < 40 || headerSize < 40)
            return 0;
        bits = platform::ReadLittleEndian16(info + 14);
        used = platform::ReadLittleEndian32(info + 32);
    }
    // Pictures above 8 bits need no table but may still list colours, of which 256 at most are
    // counted.
    if (bits > 8)
        return std::min<size_t>(used, 256);
    const size_t full = size_t{1} << std::max(bits, 0);
    // Zero means a full table, and a count above the full one is cut to it: at 4 bits, 0 gives 16,
    // 10 gives 10 and 300 gives 16.
    return used == 0 || used > full ? full : used;
}

} // namespace

bool ReadRecordDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, UINT usage,
                   const MetaPalette& palette, RecordDib& out)
{
    // On failure the output may be partly filled, so callers must go by the result.
    if (!info || infoSize < 12)
        return false;
    const uint32_t headerSize = platform::ReadLittleEndian32(info);
    if (headerSize > infoSize)
        return false;
    if (usage == 1) {
        // Palette indices: the table becomes colours of the palette in use.
        const size_t count = AnnouncedColors(info, infoSize);
        // Each index takes two bytes; a table running past the record's data is refused before it
        // is read.
        if (headerSize + count * 2 > infoSize)
            return false;
        out.info.assign(info, info + headerSize);
        // The count is written back so that the header agrees with the table built below: a count
        // of 0 at 8 bits becomes 256.
        if (headerSize >= 40)
            platform::WriteLittleEndian32(out.info.data() + 32, static_cast<uint32_t>(count));
        for (size_t i = 0; i < count; ++i) {
            const size_t index = platform::ReadLittleEndian16(info + headerSize + 2 * i);
            // An index beyond the palette gives black rather than failing the picture.
            platform::PALETTEENTRY e = index < palette.size() ? palette[index] : platform::PALETTEENTRY{};
            out.info.push_back(e.peBlue);
            out.info.push_back(e.peGreen);
            out.info.push_back(e.peRed);
            // Colours after the 12-byte header have three bytes, those after longer headers a
            // fourth, unused one.
            if (headerSize != 12)
                out.info.push_back(0);
        }
    } else {
        out.info.assign(info, info + infoSize);
    }
    // The layout is read from the rebuilt header, not the record's: two-byte indices have become
    // colours of three or four bytes, and the table's size has changed with them.
    if (!platform::ReadDibLayout(out.info.data(), out.info.size(), out.layout))
        return false;
    // The bits are not copied. Without any, the size is set to 0 so that the checks against it
    // also hold for a null pointer.
    out.bits = bits;
    out.bitsSize = bits ? bitsSize : 0;
    return true;
}

bool ReadPackedRecordDib(const uint8_t* dib, size_t size, UINT usage, const MetaPalette& palette,
                         RecordDib& out)
{
    if (!dib || size < 12)
        return false;
    size_t infoSize;
    // With palette indices the bits start after two bytes per entry, which the usual layout does
    // not know: a 40-byte header with 256 entries puts them at 552, where four-byte colours would
    // put them at 1064. Capping at the data's size keeps the subtraction below from wrapping.
    if (usage == 1) {
        const uint32_t headerSize = platform::ReadLittleEndian32(dib);
        infoSize = static_cast<size_t>(std::min<uint64_t>(uint64_t{headerSize} + AnnouncedColors(dib, size) * 2, size));
    } else {
        platform::DibLayout layout;
        // Bits that would start past the end are refused, since the size left for them would wrap
        // below zero.
        if (!platform::ReadDibLayout(dib, size, layout) || layout.bitsOffset > size)
            return false;
        infoSize = layout.bitsOffset;
    }
    return ReadRecordDib(dib, infoSize, dib + infoSize, size - infoSize, usage, palette, out);
}

namespace {

// Atomic, so that playbacks on several threads can add to it.
std::atomic<uint64_t> g_pixelsExpanded{0};

// Pictures a record needs at once (patterns, blends) are kept to 16 million pixels.
constexpr uint64_t kMostRecordPixels = 16u << 20;

// A stretch's filter reads this far past the pixels it draws.
constexpr int kFilterMargin = 2;

// Expands the picture's columns [x0, x1) and rows [y0, y1), counted from the top.
DibPart ExpandPart(const RecordDib& dib, int x0, int x1, int y0, int y1, PixelBudget& budget, bool alpha)
{
    const platform::DibLayout& l = dib.layout;
    // The product may wrap when the ends are crossed, but it is used only after the next line has
    // tested their order.
    const uint64_t pixels = uint64_t(x1 - x0) * uint64_t(y1 - y0);
    // The budget is asked last, so a part refused for its shape or size costs nothing. The fixed
    // limit is 16,777,216 pixels, exactly a part of 4096 x 4096. An empty DibPart is the answer to
    // every refusal.
    if (x1 <= x0 || y1 <= y0 || pixels > kMostRecordPixels || !budget.Take(pixels))
        return {};
    DibPart part;
    part.left = x0;
    part.top = y0;
    part.image = std::make_shared<platform::PixelImage>();
    platform::DibSamples samples;
    samples.left = x0;
    samples.width = x1 - x0;
    samples.top = y0;
    samples.height = y1 - y0;
    // The pixels stay charged even when the expansion fails, but they do not enter the counter.
    if (!platform::ExpandDibSamples(l, dib.info.data(), dib.info.size(), dib.bits, dib.bitsSize, samples, *part.image))
        return {};
    g_pixelsExpanded += pixels;
    if (alpha && l.bitCount == 32 && l.compression == platform::BI_RGB && dib.bits) {
        // Premultiplied alpha in the fourth byte of each pixel, as the blend records have it.
        for (int y = y0; y < y1; ++y) {
            // Rows count from the top here, while a picture that is not top-down stores its last
            // row first: of 10 rows, row 0 is the stored row 9.
            const uint64_t row = l.topDown ? y : l.height - 1 - y;
            const uint64_t at = row * l.stride;
            uint32_t* out = part.image->Row(y - y0);
            for (int x = x0; x < x1; ++x) {
                const uint64_t p = at + uint64_t{static_cast<unsigned>(x)} * 4;
                // Pixels beyond the bits, and those the expansion left transparent, keep what they
                // have.
                if (p + 4 > dib.bitsSize || !(out[x - x0] >> 24))
                    continue;
                const uint32_t a = dib.bits[p + 3];
                // A premultiplied colour cannot exceed its alpha, so each channel is held to it:
                // red 200 with alpha 100 becomes 100.
                const uint32_t r = std::min<uint32_t>(dib.bits[p + 2], a), g = std::min<uint32_t>(dib.bits[p + 1], a),
                               b = std::min<uint32_t>(dib.bits[p], a);
                out[x - x0] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }
    return part;
}

// The part of the picture its bits reach: rows [first, last) counted from the top, and the
// columns before `right`. Rows are stored from the bottom up unless the picture is top-down;
// bits that end within the first row stored reach only so many of its columns. An RLE stream
// says where its pixels are only as it is read, so all of them count.
struct BitsReach {
    int64_t first = 0;
    int64_t last = 0;
    int64_t right = 0;
};

BitsReach ReachOf(const RecordDib& dib)
{
    const platform::DibLayout& l = dib.layout;
    BitsReach reach{0, l.height, l.width};
    // Leaving here for a stride of 0 also protects the division below.
    if (l.compression == platform::BI_RLE8 || l.compression == platform::BI_RLE4 || l.stride == 0)
        return reach;
    // Rounded up, so a row begun counts as stored: 20 bytes at a stride of 8 make 3 rows. In a
    // bottom-up picture of 10 rows these are the lowest, 7 to 9. With no bytes at all the range of
    // rows is empty.
    const int64_t stored = std::min<int64_t>(l.height, (int64_t(dib.bitsSize) + int64_t(l.stride) - 1) / int64_t(l.stride));
    if (l.topDown)
        reach.last = stored;
    else
        reach.first = l.height - stored;
    // With a single stored row the bytes also limit the columns, again rounded up: 10 bytes at 24
    // bits reach 4 columns.
    if (stored == 1 && l.bitCount > 0)
        reach.right = std::min<int64_t>(l.width, (int64_t(dib.bitsSize) * 8 + l.bitCount - 1) / l.bitCount);
    return reach;
}

} // namespace

// Takes coordinates of the whole picture and shifts them to the part. Outside it, or when nothing
// was expanded, the answer is 0, which is transparent.
uint32_t DibPart::At(int64_t x, int64_t y) const
{
    x -= left;
    y -= top;
    return image && x >= 0 && y >= 0 && x < image->Width() && y < image->Height() ? image->Row(static_cast<int>(y))[x] : 0;
}

// Expands the requested rectangle with the filter's margin, cut to the picture and to where its
// bits reach. The part remembers its own corner, so callers go on using picture coordinates
// through DibPart::At.
DibPart DibPixels(const RecordDib& dib, int x, int y, int width, int height, PixelBudget& budget, bool alpha)
{
    const platform::DibLayout& l = dib.layout;
    if (l.width <= 0 || l.height <= 0 || width <= 0 || height <= 0)
        return {};
    const BitsReach reach = ReachOf(dib);
    // One row and column past them stay: where the bits end the picture is transparent, and a
    // stretch's filter must find it so.
    const int64_t first = std::max<int64_t>(reach.first - 1, 0);
    const int64_t last = std::min<int64_t>(reach.last + 1, l.height);
    // Computed in 64 bits because a record may give coordinates near the int limits. Columns 10 to
    // 14 of a wide picture become 8 to 16, two more on each side.
    const int64_t x0 = std::max<int64_t>(int64_t{x} - kFilterMargin, 0);
    const int64_t x1 = std::min({int64_t{x} + width + kFilterMargin, reach.right + 1, int64_t{l.width}});
    const int64_t y0 = std::max<int64_t>(int64_t{y} - kFilterMargin, first);
    const int64_t y1 = std::min<int64_t>(int64_t{y} + height + kFilterMargin, last);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return ExpandPart(dib, static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(y0), static_cast<int>(y1),
                      budget, alpha);
}

platform::Brush DibPatternBrush(const RecordDib& dib, PixelBudget& budget)
{
    // A pattern repeats the whole picture it declares, but where its bits do not reach it draws
    // nothing: only the part they reach is expanded.
    const platform::DibLayout& l = dib.layout;
    if (l.width <= 0 || l.height <= 0)
        return platform::Brush::Null();
    const BitsReach reach = ReachOf(dib);
    // The last argument leaves alpha out: a fourth byte in a 32-bit pattern is not read as
    // transparency.
    const DibPart part = ExpandPart(dib, 0, static_cast<int>(reach.right), static_cast<int>(reach.first),
                                    static_cast<int>(reach.last), budget, false);
    // The brush gets the declared size together with the part's corner, so the pattern repeats at
    // its full width and height although only a part was expanded.
    return platform::Brush::PicturePart(part.image, SIZE{l.width, l.height}, POINT{part.left, part.top});
}

void DrawRecordDib(platform::Canvas& dc, const RecordDib& dib, int x, int y, int width, int height, int srcX,
                   int srcY, int srcWidth, int srcHeight, DWORD rop)
{
    // The table in dib.info already holds real colours, even where the record had palette indices,
    // so the mode is always DIB_RGB_COLORS.
    dc.StretchDIBits(x, y, width, height, srcX, srcY, srcWidth, srcHeight, dib.bits, dib.bitsSize, dib.info.data(),
                     dib.info.size(), platform::DIB_RGB_COLORS, rop);
}

// ---------------------------------------------------------------- colours and objects

MetaPalette::MetaPalette(const std::vector<platform::PALETTEENTRY>& entries)
{
    // The blocks must exist before Own can reach into them.
    Resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        Own(i / kBlock)[i % kBlock] = entries[i];
}

// Returns a block that may be written. One still shared with another palette, or with the block of
// zeros, is copied first, so copies of a palette stay cheap and do not change each other. Every
// write has to come through here.
MetaPalette::Block& MetaPalette::Own(size_t block)
{
    std::shared_ptr<Block>& shared = m_blocks[block];
    if (shared.use_count() > 1)
        shared = std::make_shared<Block>(*shared);
    return *shared;
}

// An index outside the palette is ignored; only Resize changes the size.
void MetaPalette::Set(size_t index, platform::PALETTEENTRY entry)
{
    if (index < m_size)
        Own(index / kBlock)[index % kBlock] = entry;
}

void MetaPalette::Resize(size_t size)
{
    // Blocks of zeros are shared until written.
    static const std::shared_ptr<Block> zeros = std::make_shared<Block>();
    const size_t blocks = (size + kBlock - 1) / kBlock;
    // Shrinking clears the rest of the last block kept, so entries dropped here do not come back:
    // cut from 300 to 10 and grown again, entry 20 reads as zero.
    if (size < m_size && size % kBlock != 0) {
        Block& last = Own(size / kBlock);
        std::fill(last.begin() + static_cast<std::ptrdiff_t>(size % kBlock), last.end(), platform::PALETTEENTRY{});
    }
    // New blocks all point to the one block of zeros, so growing costs only a pointer each. The
    // static pointer keeps its use count above one, which makes Own copy it before a write.
    m_blocks.resize(blocks, zeros);
    m_size = size;
}

COLORREF RecordColor(uint32_t value, const MetaPalette& palette)
{
    // A top byte of 1 marks a palette index in the low 16 bits: 0x01000005 is entry 5, and an
    // index beyond the palette gives black. With other top bytes the low three bytes are the
    // colour itself.
    if ((value >> 24) == 1) {
        const size_t index = value & 0xFFFF;
        if (index < palette.size())
            return RGB(palette[index].peRed, palette[index].peGreen, palette[index].peBlue);
        return RGB(0, 0, 0);
    }
    return value & 0x00FFFFFF;
}

bool StockObject(uint32_t index, MetaObject& object)
{
    // Cleared first, so an unknown index returns false with an empty object rather than the
    // caller's old one.
    object = MetaObject{};
    auto brush = [&](platform::Brush b) {
        object.kind = MetaObject::kBrush;
        object.brush = b;
    };
    auto pen = [&](platform::Pen p) {
        object.kind = MetaObject::kPen;
        object.pen = p;
    };
    auto font = [&](const char* face, bool fixed) {
        object.kind = MetaObject::kFont;
        object.font.lfFaceName = face;
        object.font.lfPitchAndFamily = fixed ? 1 : 2;
    };
    switch (index) {
    case 0: brush(platform::Brush::Solid(RGB(255, 255, 255))); break;
    case 1: brush(platform::Brush::Solid(RGB(0xC0, 0xC0, 0xC0))); break;
    case 2: brush(platform::Brush::Solid(RGB(0x80, 0x80, 0x80))); break;
    case 3: brush(platform::Brush::Solid(RGB(0x40, 0x40, 0x40))); break;
    case 4: brush(platform::Brush::Solid(RGB(0, 0, 0))); break;
    case 5: brush(platform::Brush::Null()); break;
    case 6: pen(platform::Pen{PS_SOLID, 0, RGB(255, 255, 255)}); break;
    case 7: pen(platform::Pen{PS_SOLID, 0, RGB(0, 0, 0)}); break;
    case 8: pen(platform::Pen{PS_NULL, 0, RGB(0, 0, 0)}); break;
    case 10:
    case 11:
    case 16: font("Courier New", true); break;
    case 12:
    case 13:
    case 14:
    case 17: font("System", false); break;
    case 15: object.kind = MetaObject::kPalette; break;
    // 18 and 19 are the brush and pen whose colour a program may set; they are given their default
    // colours, white and black.
    case 18: brush(platform::Brush::Solid(RGB(255, 255, 255))); break;
    case 19: pen(platform::Pen{PS_SOLID, 0, RGB(0, 0, 0)}); break;
    default: return false;
    }
    return true;
}

// Puts the canvas into the drawing state of a fresh device context. Mapping, transforms and
// clipping are not touched, so they stay as the caller set them.
void ResetDrawingState(platform::Canvas& dc)
{
    dc.SelectPen(platform::Pen{PS_SOLID, 0, RGB(0, 0, 0)});
    dc.SelectBrush(platform::Brush::Solid(RGB(255, 255, 255)));
    LOGFONT system;
    system.lfFaceName = "System";
    dc.SelectFont(system);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetBkMode(OPAQUE);
    dc.SetROP2(R2_COPYPEN);
    dc.SetPolyFillMode(ALTERNATE);
    dc.SetStretchBltMode(BLACKONWHITE);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetArcDirection(AD_COUNTERCLOCKWISE);
    dc.SetMiterLimit(10);
    dc.SetTextCharacterExtra(0);
    dc.SetBrushOrg(0, 0);
    dc.MoveTo(0, 0);
}

// ---------------------------------------------------------------- text

std::string Utf16ToUtf8(const uint8_t* text, size_t units, std::vector<size_t>* starts)
{
    std::string out;
    out.reserve(units);
    // Writes one code point in one to four bytes, six bits in each byte after the first: U+00E9
    // becomes C3 A9.
    auto append = [&out](uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (size_t i = 0; i < units; ++i) {
        uint32_t c = platform::ReadLittleEndian16(text + 2 * i);
        // One entry per character written, holding the index of its first unit: a letter, a
        // surrogate pair and a letter give 0, 1 and 3.
        if (starts)
            starts->push_back(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            const uint32_t low = platform::ReadLittleEndian16(text + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The low half is then skipped, since it has been used up.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A half without its partner becomes the replacement character and a zero unit a space, so
        // the result holds no zero byte.
        if ((c >= 0xD800 && c < 0xE000) || c == 0)
            c = c == 0 ? 0x20 : 0xFFFD;
        append(c);
    }
    return out;
}

} // namespace metafile

uint64_t MetafilePixelsExpanded() { return metafile::g_pixelsExpanded; }

namespace {

// The letters and signs of the Symbol font at its codes 0x20 to 0xFF (0: none).
const uint16_t kSymbolFont[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212,
    0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
    0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5,
    0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0,
    // 0x80 - 0x9F: unused
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191,
    0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
    0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283,
    0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211,
    0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, 0,      0x232A, 0x222B, 0x2320,
    0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0,
};

// Returns nullptr for sets not listed; the caller then reads the bytes as code page 1252.
const char* CodePageOf(BYTE charset)
{
    switch (charset) {
    case OEM_CHARSET: return "CP437";
    case MAC_CHARSET: return "MACINTOSH";
    case SHIFTJIS_CHARSET: return "CP932";
    case HANGUL_CHARSET: return "CP949";
    case JOHAB_CHARSET: return "JOHAB";
    case GB2312_CHARSET: return "CP936";
    case CHINESEBIG5_CHARSET: return "CP950";
    case GREEK_CHARSET: return "CP1253";
    case TURKISH_CHARSET: return "CP1254";
    case VIETNAMESE_CHARSET: return "CP1258";
    case HEBREW_CHARSET: return "CP1255";
    case ARABIC_CHARSET: return "CP1256";
    case BALTIC_CHARSET: return "CP1257";
    case RUSSIAN_CHARSET: return "CP1251";
    case THAI_CHARSET: return "CP874";
    case EASTEUROPE_CHARSET: return "CP1250";
    default: return nullptr;
    }
}

// Converts through iconv; bytes it cannot take become "?" and the conversion goes on.
bool ConvertCodePage(std::string_view bytes, const char* codePage, std::string& out)
{
    // Fails when iconv does not know the code page, which sends the caller to its fallback.
    iconv_t cd = iconv_open("UTF-8", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.clear();
    std::string input(bytes);
    char* in = input.data();
    size_t inLeft = input.size();
    // The added 16 bytes leave room for output even when the text is very short.
    std::string buffer(input.size() * 4 + 16, '\0');
    while (inLeft > 0) {
        char* outp = buffer.data();
        size_t outLeft = buffer.size();
        size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
        // What was converted before a stop is kept, whatever the reason for the stop.
        out.append(buffer.data(), buffer.size() - outLeft);
        if (r == static_cast<size_t>(-1)) {
            // Only the buffer was full: iconv has moved the input on, so the next turn continues
            // there with the buffer empty again.
            if (errno == E2BIG)
                continue;
            // Skipping a single byte lets the conversion pick up at the next one; a two-byte
            // character cut off at the end of the text also ends up here.
            out += '?';
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return true;
}

} // namespace

std::string MetafileTextToUtf8(std::string_view bytes, BYTE charset, std::string_view face)
{
    if (charset == SYMBOL_CHARSET) {
        std::string name(face);
        // The face is compared without regard to case. Reading the characters as unsigned keeps
        // tolower within its valid range.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name == "symbol") {
            std::string out;
            for (unsigned char c : bytes) {
                // Codes below 0x20 come before the table and must not index it. Code 0x61 reads
                // entry 65, the Greek alpha U+03B1, written as CE B1. Codes without a sign become
                // a space, so each byte still yields one character.
                const uint16_t u = c >= 0x20 ? kSymbolFont[c - 0x20] : 0;
                if (u == 0) {
                    out += ' ';
                } else if (u < 0x80) {
                    out += static_cast<char>(u);
                } else if (u < 0x800) {
                    out += static_cast<char>(0xC0 | (u >> 6));
                    out += static_cast<char>(0x80 | (u & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (u >> 12));
                    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (u & 0x3F));
                }
            }
            return out;
        }
    }
    if (const char* codePage = CodePageOf(charset)) {
        std::string out;
        if (ConvertCodePage(bytes, codePage, out))
            return out;
    }
    // Reached for sets without a code page of their own, for symbol sets in faces other than
    // Symbol, and when iconv lacks the code page.
    return platform::Cp1252ToUtf8(bytes);
}
