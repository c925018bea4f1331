// Shared by the two metafile players: bounded record reading, the object table, DIBs inside
// records, colours and text.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/Dib.h"
#include "platform/GdiTypes.h"
#include "platform/Region.h"

namespace metafile {

// Little-endian fields of one record. A field that does not lie within the record reads as 0
// and marks the record short, which ends the playback.
class RecordReader {
public:
    RecordReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_data; }
    bool Short() const { return m_short; }
    void MarkShort() { m_short = true; }
    bool Has(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }

    const uint8_t* At(uint64_t offset, uint64_t length)
    {
        if (!Has(offset, length)) {
            m_short = true;
            return nullptr;
        }
        return m_data + offset;
    }
    uint16_t U16(uint64_t offset)
    {
        const uint8_t* p = At(offset, 2);
        return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
    }
    int16_t I16(uint64_t offset) { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(uint64_t offset)
    {
        const uint8_t* p = At(offset, 4);
        return p ? static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24)
                 : 0;
    }
    int32_t I32(uint64_t offset) { return static_cast<int32_t>(U32(offset)); }
    float F32(uint64_t offset)
    {
        uint32_t bits = U32(offset);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    bool m_short = false;
};

// The entries of a metafile's palette, kept in blocks that copies share. A copy (a selection
// takes the object's palette, a save keeps the selected one) costs a pointer a block, and a
// change copies only the block it touches when another palette shares it, so that saves and
// changes cost what their records hold rather than the palette's size.
class MetaPalette {
public:
    MetaPalette() = default;
    explicit MetaPalette(const std::vector<platform::PALETTEENTRY>& entries);

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const platform::PALETTEENTRY& operator[](size_t index) const
    {
        return (*m_blocks[index / kBlock])[index % kBlock];
    }
    void Set(size_t index, platform::PALETTEENTRY entry);
    // New entries are zero, as a resized vector's are.
    void Resize(size_t size);

private:
    static constexpr size_t kBlock = 256;
    using Block = std::array<platform::PALETTEENTRY, kBlock>;
    Block& Own(size_t block);

    // Entries past the size in the last block are zero.
    std::vector<std::shared_ptr<Block>> m_blocks;
    size_t m_size = 0;
};

// One object of a metafile's table.
struct MetaObject {
    enum Kind { kNone, kPen, kBrush, kFont, kPalette, kRegion, kOther };
    Kind kind = kNone;
    platform::Pen pen;
    platform::Brush brush;
    LOGFONT font;
    MetaPalette palette;
    platform::Region region;
};

// Bounds the fonts a playback draws with on its canvas for as long as it lives.
class PlaybackFonts {
public:
    explicit PlaybackFonts(platform::Canvas* dc) : m_dc(dc), m_previous(dc ? dc->SetFontBound(&m_bound) : nullptr) {}
    ~PlaybackFonts()
    {
        if (m_dc)
            m_dc->SetFontBound(m_previous);
    }
    PlaybackFonts(const PlaybackFonts&) = delete;
    PlaybackFonts& operator=(const PlaybackFonts&) = delete;

private:
    platform::Canvas* m_dc;
    platform::FontBound m_bound;
    platform::FontBound* m_previous;
};

// Saved states go this deep; a save beyond it fails, and the records after it play on.
constexpr size_t kMostSavedStates = 1024;

// A resize record makes a palette at most this large (a logical palette's most): a Windows
// metafile's larger resize is refused, an enhanced metafile's is cut to it.
constexpr size_t kMostResizedPaletteEntries = 1024;

// The object table: as many slots as the metafile's header gives. The header's count is only a
// claim, so the slots are made as records fill them, not when the playback starts.
class ObjectTable {
public:
    explicit ObjectTable(size_t slots) : m_nSlots(slots) {}
    // The lowest free slot takes the object (Windows metafiles); -1 when the table is full.
    int Add(MetaObject object);
    // The slot of that index takes it (enhanced metafiles); ignored outside the table.
    void Put(uint64_t index, MetaObject object);
    MetaObject* Get(uint64_t index);
    void Delete(uint64_t index);

private:
    size_t m_nSlots;
    std::map<size_t, MetaObject> m_objects;
    // The slots below this one that are free are listed, so that an object finds the lowest
    // without a walk over the table.
    size_t m_nReached = 0;
    std::set<size_t> m_free;
};

// The pixels one playback may expand from the pictures of its records and sort through masks,
// all records together: a few times what the picture shows, at least what a picture of a few
// million pixels needs and at most what the largest picture holds. Each record's picture is only
// a claim of its header, and a small file must not make every paint of a small picture expand
// large pictures again and again.
constexpr uint64_t kPlaybackPixelsPerShownPixel = 4;
constexpr uint64_t kLeastPlaybackPixels = 4u << 20;
constexpr uint64_t kMostPlaybackPixels = platform::kMaxDibBytes / 4;

class PixelBudget {
public:
    // The budget of a playback on the canvas (none: the least) into the rectangle (logical; none:
    // the canvas), counting the pixels of the canvas the rectangle covers within its clip.
    explicit PixelBudget(const platform::Canvas* dc = nullptr, const RECT* rect = nullptr);
    // Takes the pixels from what is left: false, and nothing taken, when they are not there.
    bool Take(uint64_t pixels);
    uint64_t Left() const { return m_left; }

private:
    uint64_t m_left = kLeastPlaybackPixels;
};

// A DIB found in a record: its header and a colour table of RGB entries (palette indices
// already turned into colours), and its bits, which stay in the record.
struct RecordDib {
    std::vector<uint8_t> info;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
    platform::DibLayout layout;
    int Width() const { return layout.width; }
    int Height() const { return layout.height; }
};

// A header and bits given apart (enhanced metafiles); usage DIB_RGB_COLORS (0) or
// DIB_PAL_COLORS (1, 16-bit indices into the palette). False for what the system cannot draw.
bool ReadRecordDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, UINT usage,
                   const MetaPalette& palette, RecordDib& out);
// A packed DIB (header, colour table and bits in one run, as Windows metafiles hold them).
bool ReadPackedRecordDib(const uint8_t* dib, size_t size, UINT usage, const MetaPalette& palette,
                         RecordDib& out);
// Part of a DIB's pixels, top row first, and where its corner lies in the picture.
struct DibPart {
    std::shared_ptr<platform::PixelImage> image;
    int left = 0;
    int top = 0;
    // The pixel at (x, y) of the picture; transparent outside the part.
    uint32_t At(int64_t x, int64_t y) const;
};
// The pixels of the picture's rectangle at (x, y) of width x height (top row first) that a
// drawing of it can reach: within the picture and the rows its bits reach, with a small margin
// for the filter of a stretch. Opaque; with alpha, the fourth bytes are kept as premultiplied
// alpha. No image when nothing is left or the budget is spent.
DibPart DibPixels(const RecordDib& dib, int x, int y, int width, int height, PixelBudget& budget,
                  bool alpha = false);
// A pattern brush of the DIB's whole picture, of which only the part its bits reach is
// expanded (a brush of no pattern when it has no pixels or the budget is spent).
platform::Brush DibPatternBrush(const RecordDib& dib, PixelBudget& budget);
// Draws the DIB's source rectangle over the destination rectangle under the raster operation.
void DrawRecordDib(platform::Canvas& dc, const RecordDib& dib, int x, int y, int width, int height, int srcX,
                   int srcY, int srcWidth, int srcHeight, DWORD rop);

// A colour of a record: an explicit RGB, or an entry of the palette in use.
COLORREF RecordColor(uint32_t value, const MetaPalette& palette);

// The stock objects of the system (WHITE_BRUSH = 0 ... DC_PEN = 19), for enhanced metafiles.
bool StockObject(uint32_t index, MetaObject& object);

// The state a device context has before playback: pens, brushes, colours, modes.
void ResetDrawingState(platform::Canvas& dc);

// UTF-16 text (little-endian units) as UTF-8, one entry of `units` per character: the unit at
// which each character starts, so that per-unit advances can be gathered per character.
std::string Utf16ToUtf8(const uint8_t* text, size_t units, std::vector<size_t>* starts = nullptr);

// Upper bound on the rectangles a region of a record may have: a region is combined band by
// band, and outside input must not make that quadratic walk long.
constexpr size_t kMaxRegionRects = 4096;

} // namespace metafile
