// The player of Windows metafiles: 16-bit records whose parameters are stored last first.
#include <algorithm>

#include <glib.h>

#include "objects/image/MetafilePlayer.h"
#include "objects/image/MetafileRecords.h"
#include "objects/image/MetafileSupport.h"

using namespace metafile;

namespace {

// Plays a Windows metafile onto a canvas, or only counts its records when there is no canvas. The
// walk goes from the header to the end record, checks each record's length and passes its
// parameters to one large switch, which sets canvas state, adds to the object table or draws.
// Records that create objects fill the table, and later records name those objects by index, so
// records must be handled in file order. The current palette and the stack of saves are kept
// beside the canvas's own state. A damaged record stops the walk, and what was drawn before it
// stays.
constexpr size_t kHeaderBytes = 18;
// Records need at least their size and function: three words.
constexpr uint32_t kRecordMinimumWords = 3;

// An instance serves one playback: Play does not clear the object table, the saves or the palette
// before it starts. It keeps a pointer to the canvas and a view of the data, so both must outlive
// it; the two functions at the end build a temporary and play it within one call.
class WmfPlayer {
public:
    // The object count is the 16-bit header field at offset 10. It is read here, before Play has
    // checked the length, so data shorter than a header must give 0 instead of being read.
    WmfPlayer(platform::Canvas* dc, std::span<const uint8_t> data)
        : m_dc(dc), m_data(data), m_objects(data.size() >= kHeaderBytes ? platform::ReadLittleEndian16(data.data() + 10) : 0),
          m_pixels(dc)
    {
    }

    // Walks the records, drawing them when there is a canvas; the records walked.
    int Play()
    {
        if (m_data.size() < kHeaderBytes)
            return 0;
        const PlaybackFonts fonts(m_dc);
        int records = 0;
        size_t pos = kHeaderBytes;
        // Six bytes are the 32-bit size and the 16-bit function, which must be present before
        // either is read.
        while (pos + 6 <= m_data.size()) {
            const uint32_t words = platform::ReadLittleEndian32(m_data.data() + pos);
            const uint16_t function = platform::ReadLittleEndian16(m_data.data() + pos + 4);
            // The size counts words and includes these three, so a size of 0 would keep the walk
            // on the same record for ever. Dividing the remaining bytes by two, instead of
            // doubling the size, also keeps a huge claimed size from overflowing.
            if (words < kRecordMinimumWords || words > (m_data.size() - pos) / 2)
                break;
            if (function == META_EOF)
                break;
            // Counted before it is played, so a damaged record that ends the playback is in the
            // result, while the end record is not.
            ++records;
            if (m_dc) {
                RecordReader r(m_data.data() + pos + 6, size_t{words} * 2 - 6);
                // HasBitmap needs the size of the record being played, so this must be set before
                // Record runs.
                m_recordWords = words;
                // Many cases read their parameters without checking them one by one. This test of
                // the reader afterwards is what stops the walk when one of them ran past its
                // record.
                if (!Record(function, r) || r.Short())
                    break;
            }
            pos += size_t{words} * 2;
        }
        // Saves the metafile never restored are undone here by going back to the oldest one, so
        // the caller's canvas is not left at a deeper save level.
        if (m_dc && !m_saved.empty())
            m_dc->RestoreState(m_saved.front());
        return records;
    }

private:
    // A record: false ends the playback.
    bool Record(uint16_t function, RecordReader& r);

    platform::Canvas& Dc() { return *m_dc; }
    // The palette in force when the record is read decides the colour. Pens and brushes store the
    // result, so a later palette record does not recolour them.
    COLORREF Color(RecordReader& r, size_t offset) { return RecordColor(r.U32(offset), m_palette); }
    // The high byte of a function is its usual parameter count in words, and a blit of exactly
    // that size plus the three leading words carries no bitmap. META_BITBLT is 0x0922: 9 + 3 = 12
    // words means no bitmap, and any other size means one follows.
    bool HasBitmap(uint16_t function) const { return m_recordWords != static_cast<uint32_t>(function >> 8) + 3; }

    void Select(uint16_t index);
    void SelectClip(const MetaObject* region);
    bool CreateRegion(RecordReader& r);
    bool Bitmap16(RecordReader& r, size_t offset, std::vector<uint8_t>& packed);
    void Text(int x, int y, UINT options, const RECT* rect, const uint8_t* bytes, size_t count, RecordReader& r,
              size_t dxOffset);
    std::vector<POINT> Points(RecordReader& r, size_t offset, size_t count);

    platform::Canvas* m_dc;
    std::span<const uint8_t> m_data;
    ObjectTable m_objects;
    // One budget for the whole playback: each pattern brush made from a picture is given this same
    // object.
    PixelBudget m_pixels;
    // The palette colours are looked up in. It is held apart from the object table, so a change to
    // the selected palette object has to be assigned here to take effect.
    MetaPalette m_palette;
    // Table index of the selected palette, or -1 for none. Select sets it only for an object of
    // kind kPalette.
    int m_selectedPalette = -1;
    std::vector<int> m_saved; // canvas depths of the metafile's saves
    // Runs parallel to m_saved: both are pushed and cut together, so one index serves for the two.
    std::vector<MetaPalette> m_savedPalettes;
    uint32_t m_recordWords = 0;
};

// Reads points stored as 16-bit x, then y, unlike single parameters, which come last first. The
// length is checked before any memory is reserved, so a false count costs nothing. A failure
// returns an empty list and marks the reader; callers must test r.Short(), since a count of 0 also
// gives an empty list.
std::vector<POINT> WmfPlayer::Points(RecordReader& r, size_t offset, size_t count)
{
    std::vector<POINT> points;
    if (!r.Has(offset, uint64_t{count} * 4)) {
        r.MarkShort();
        return points;
    }
    points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        points.push_back(POINT{r.I16(offset + 4 * i), r.I16(offset + 4 * i + 2)});
    return points;
}

// An index with no object is ignored and the playback goes on. Selecting a region sets the clip,
// just as META_SELECTCLIPREGION does.
void WmfPlayer::Select(uint16_t index)
{
    MetaObject* object = m_objects.Get(index);
    if (!object)
        return;
    switch (object->kind) {
    case MetaObject::kPen: Dc().SelectPen(object->pen); break;
    case MetaObject::kBrush: Dc().SelectBrush(object->brush); break;
    case MetaObject::kFont: Dc().SelectFont(object->font); break;
    case MetaObject::kPalette:
        m_palette = object->palette;
        m_selectedPalette = index;
        break;
    case MetaObject::kRegion: SelectClip(object); break;
    default: break;
    }
}

// Regions of a metafile are in its logical units, so that they scale with its picture.
void WmfPlayer::SelectClip(const MetaObject* region)
{
    // A missing object, or one that is not a region, removes the clip instead of leaving the old
    // one.
    if (!region || region->kind != MetaObject::kRegion) {
        Dc().SelectClipRgn(nullptr);
        return;
    }
    const RECT area = Dc().GetDeviceArea();
    // The mapping used is the one in force now, so window or viewport records that follow do not
    // move this clip.
    platform::Region device = region->region.Transformed(Dc().GetLogicalToDevice(), &area);
    Dc().SelectClipRgn(&device);
}

// Builds a region from its scans, which start at byte 22. Each scan is a count, a top, a bottom,
// that many x values in left and right pairs, and the count again. A scan with count 2 therefore
// takes 8 + 2 * 2 = 12 bytes and gives one rectangle. Returning false ends the playback.
bool WmfPlayer::CreateRegion(RecordReader& r)
{
    const uint16_t scans = r.U16(10);
    std::vector<RECT> rects;
    size_t at = 22;
    for (uint16_t s = 0; s < scans && !r.Short(); ++s) {
        const uint16_t count = r.U16(at);
        const int16_t top = r.I16(at + 2), bottom = r.I16(at + 4);
        // An odd count would leave a left edge without its right one. The two extra bytes are the
        // repeated count that closes the scan.
        if (count % 2 || !r.Has(at + 6, uint64_t{count} * 2 + 2))
            return false;
        // Past kMaxRegionRects the rectangles are dropped, but the scans are still walked and
        // checked.
        for (uint16_t i = 0; i + 1 < count && rects.size() < kMaxRegionRects; i += 2)
            rects.push_back(RECT{r.I16(at + 6 + 2 * i), top, r.I16(at + 8 + 2 * i), bottom});
        at += 8 + size_t{count} * 2;
    }
    if (r.Short())
        return false;
    MetaObject object;
    object.kind = MetaObject::kRegion;
    object.region = platform::Region::FromRects(rects);
    m_objects.Add(std::move(object));
    return true;
}

// A device-dependent bitmap (Bitmap16) as a packed DIB: monochrome ones take the text and
// background colours, as they do when blitted onto a colour picture.
bool WmfPlayer::Bitmap16(RecordReader& r, size_t offset, std::vector<uint8_t>& packed)
{
    const int width = r.I16(offset + 2), height = r.I16(offset + 4), widthBytes = r.I16(offset + 6);
    const int planes = r.At(offset + 8, 1) ? r.At(offset + 8, 1)[0] : 0;
    const int bits = r.At(offset + 9, 1) ? r.At(offset + 9, 1)[0] : 0;
    // Each row must hold its pixels: 10 pixels of 4 bits need 40 bits, so widthBytes must be at
    // least 5. The product is taken in 64 bits so that it cannot overflow.
    if (r.Short() || width <= 0 || height <= 0 || widthBytes <= 0 || planes != 1 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24) || int64_t{widthBytes} * 8 < int64_t{width} * bits)
        return false;
    const uint8_t* source = r.At(offset + 10, uint64_t{static_cast<unsigned>(widthBytes)} * height);
    if (!source)
        return false;
    const size_t colours = bits == 1 ? 2 : bits == 24 ? 0 : size_t{1} << bits;
    // DIB rows are padded to 32 bits, while the source rows have their own widthBytes. A
    // monochrome row 10 pixels wide may take 2 bytes in the record and takes 4 here.
    const size_t stride = (size_t{static_cast<unsigned>(width)} * bits + 31) / 32 * 4;
    packed.assign(40 + colours * 4 + stride * height, 0);
    platform::BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = -height; // stored top row first
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biClrUsed = static_cast<DWORD>(colours);
    h.Write(packed.data());
    if (bits == 1) {
        // A 0 bit takes the text colour and a 1 bit the background colour, as set on the canvas at
        // this moment. A pattern brush therefore keeps the colours in force when it was created.
        // Table entries are stored blue, green, red, with the fourth byte left 0.
        const COLORREF zero = Dc().GetTextColor(), one = Dc().GetBkColor();
        const COLORREF table[2] = {zero, one};
        for (int i = 0; i < 2; ++i) {
            packed[40 + 4 * i] = static_cast<uint8_t>(GetBValue(table[i]));
            packed[41 + 4 * i] = static_cast<uint8_t>(GetGValue(table[i]));
            packed[42 + 4 * i] = static_cast<uint8_t>(GetRValue(table[i]));
        }
    } else if (colours) {
        // A device bitmap's colours are the system palette's; grey levels stand in for them.
        for (size_t i = 0; i < colours; ++i)
            packed[40 + 4 * i] = packed[41 + 4 * i] = packed[42 + 4 * i] = static_cast<uint8_t>(i * 255 / (colours - 1));
    }
    // Source rows can be longer or shorter than the DIB's. The smaller length is copied, and any
    // padding stays at the zero it was filled with.
    for (int y = 0; y < height; ++y)
        std::memcpy(packed.data() + 40 + colours * 4 + stride * y, source + size_t{static_cast<unsigned>(widthBytes)} * y,
                    std::min<size_t>(stride, static_cast<size_t>(widthBytes)));
    return true;
}

// Converts the bytes from the selected font's character set and draws them. A dxOffset of 0 means
// the record has no advances. If the array is missing or does not fit, the text is still drawn,
// with the canvas's own spacing.
void WmfPlayer::Text(int x, int y, UINT options, const RECT* rect, const uint8_t* bytes, size_t count, RecordReader& r,
                     size_t dxOffset)
{
    const LOGFONT* font = Dc().GetFont();
    const std::string utf8 = MetafileTextToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), count),
                                                font ? font->lfCharSet : ANSI_CHARSET, font ? font->lfFaceName : "");
    std::vector<int> advances;
    // Advances are given per byte; they are used when every byte is one character.
    if (dxOffset && r.Has(dxOffset, uint64_t{count} * 2) &&
        static_cast<size_t>(g_utf8_strlen(utf8.data(), static_cast<gssize>(utf8.size()))) == count)
        for (size_t i = 0; i < count; ++i)
            advances.push_back(r.I16(dxOffset + 2 * i));
    Dc().ExtTextOutUtf8(x, y, options & (ETO_OPAQUE | ETO_CLIPPED), rect, utf8,
                        advances.empty() ? nullptr : advances.data());
}

// The parameter bytes a record of the function needs at least.
size_t MinimumParameters(uint16_t function)
{
    // These are only the fixed fields, in bytes: META_RECTANGLE has four 16-bit values, so 8.
    // Counted arrays such as a polygon's points are checked in Record. The minimums also protect
    // subtractions there: META_DIBBITBLT takes r.Size() - 16, which would wrap around for a
    // shorter record. Functions that fall to the default are not checked here at all.
    switch (function) {
    case META_SETBKMODE:
    case META_SETMAPMODE:
    case META_SETROP2:
    case META_SETPOLYFILLMODE:
    case META_SETSTRETCHBLTMODE:
    case META_SETTEXTCHAREXTRA:
    case META_RESTOREDC:
    case META_INVERTREGION:
    case META_PAINTREGION:
    case META_SELECTCLIPREGION:
    case META_SELECTOBJECT:
    case META_SETTEXTALIGN:
    case META_RESIZEPALETTE:
    case META_DELETEOBJECT:
    case META_SELECTPALETTE:
    case META_POLYGON:
    case META_POLYLINE:
    case META_POLYPOLYGON:
    case META_TEXTOUT: return 2;
    case META_SETBKCOLOR:
    case META_SETTEXTCOLOR:
    case META_SETWINDOWORG:
    case META_SETWINDOWEXT:
    case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT:
    case META_OFFSETWINDOWORG:
    case META_OFFSETVIEWPORTORG:
    case META_LINETO:
    case META_MOVETO:
    case META_OFFSETCLIPRGN:
    case META_FILLREGION:
    case META_CREATEPALETTE:
    case META_SETPALENTRIES:
    case META_ANIMATEPALETTE:
    case META_DIBCREATEPATTERNBRUSH: return 4;
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT:
    case META_EXCLUDECLIPRECT:
    case META_INTERSECTCLIPRECT:
    case META_ELLIPSE:
    case META_RECTANGLE:
    case META_FRAMEREGION:
    case META_SETPIXEL:
    case META_FLOODFILL:
    case META_CREATEBRUSHINDIRECT:
    case META_EXTTEXTOUT: return 8;
    case META_CREATEPENINDIRECT:
    case META_EXTFLOODFILL: return 10;
    case META_ROUNDRECT:
    case META_PATBLT: return 12;
    case META_ARC:
    case META_PIE:
    case META_CHORD:
    case META_BITBLT:
    case META_DIBBITBLT: return 16;
    case META_CREATEFONTINDIRECT:
    case META_SETDIBTODEV: return 18;
    case META_STRETCHBLT:
    case META_DIBSTRETCHBLT: return 20;
    case META_CREATEREGION:
    case META_STRETCHDIB: return 22;
    default: return 0;
    }
}

// Plays one record through the canvas, the object table or the palette. Problems are treated in
// two ways: parameters that do not fit the record return false and end the playback, while
// references to objects or saves that do not exist are skipped and the walk goes on.
bool WmfPlayer::Record(uint16_t function, RecordReader& r)
{
    // A record shorter than its kind ends the playback before it draws anything.
    if (r.Size() < MinimumParameters(function))
        return false;
    platform::Canvas& dc = Dc();
    switch (function) {
    // ------------------------------------------------ state
    case META_SAVEDC:
        // Once the stack is full a save is ignored, so metafiles with thousands of saves stay
        // bounded. A later restore counts only the saves that were accepted.
        if (m_saved.size() >= kMostSavedStates)
            break;
        m_saved.push_back(dc.SaveState());
        m_savedPalettes.push_back(m_palette);
        break;
    case META_RESTOREDC: {
        const int n = r.I16(0);
        size_t keep;
        // A negative number counts back from the latest save and a positive one names a save from
        // 1 up. With three saves, -1 and 3 both give keep = 2, the last one. Zero, or a number
        // beyond the saves held, does nothing.
        if (n < 0) {
            if (static_cast<size_t>(-n) > m_saved.size())
                break;
            keep = m_saved.size() - static_cast<size_t>(-n);
        } else {
            if (n == 0 || static_cast<size_t>(n) > m_saved.size())
                break;
            keep = static_cast<size_t>(n) - 1;
        }
        // The save restored to is itself removed along with those above it, so restoring to the
        // first save leaves the stack empty.
        dc.RestoreState(m_saved[keep]);
        m_palette = m_savedPalettes[keep];
        m_saved.resize(keep);
        m_savedPalettes.resize(keep);
        break;
    }
    case META_SETBKCOLOR: dc.SetBkColor(Color(r, 0)); break;
    case META_SETBKMODE: dc.SetBkMode(r.U16(0)); break;
    case META_SETMAPMODE: dc.SetMapMode(r.U16(0)); break;
    case META_SETROP2: dc.SetROP2(r.U16(0)); break;
    // These records change nothing here, but they are still counted and do not stop the playback.
    case META_SETRELABS:
    case META_SETMAPPERFLAGS:
    case META_SETLAYOUT:
    case META_SETTEXTJUSTIFICATION:
    case META_ESCAPE: break;
    case META_SETPOLYFILLMODE: dc.SetPolyFillMode(r.U16(0)); break;
    case META_SETSTRETCHBLTMODE: dc.SetStretchBltMode(r.U16(0)); break;
    case META_SETTEXTCHAREXTRA: dc.SetTextCharacterExtra(r.I16(0)); break;
    case META_SETTEXTCOLOR: dc.SetTextColor(Color(r, 0)); break;
    case META_SETTEXTALIGN: dc.SetTextAlign(r.U16(0)); break;
    // Parameters are stored last first, so y is at offset 0 and x at 2. In the rectangle records
    // the same order puts bottom at 0, right at 2, top at 4 and left at 6.
    case META_SETWINDOWORG: dc.SetWindowOrg(r.I16(2), r.I16(0)); break;
    case META_SETWINDOWEXT: dc.SetWindowExt(r.I16(2), r.I16(0)); break;
    case META_SETVIEWPORTORG: dc.SetViewportOrg(r.I16(2), r.I16(0)); break;
    case META_SETVIEWPORTEXT: dc.SetViewportExt(r.I16(2), r.I16(0)); break;
    case META_OFFSETWINDOWORG: dc.OffsetWindowOrg(r.I16(2), r.I16(0)); break;
    case META_OFFSETVIEWPORTORG: dc.OffsetViewportOrg(r.I16(2), r.I16(0)); break;
    case META_SCALEWINDOWEXT: dc.ScaleWindowExt(r.I16(6), r.I16(4), r.I16(2), r.I16(0)); break;
    case META_SCALEVIEWPORTEXT: dc.ScaleViewportExt(r.I16(6), r.I16(4), r.I16(2), r.I16(0)); break;

    // ------------------------------------------------ clipping
    case META_EXCLUDECLIPRECT: dc.ExcludeClipRect(RECT{r.I16(6), r.I16(4), r.I16(2), r.I16(0)}); break;
    case META_INTERSECTCLIPRECT: dc.IntersectClipRect(RECT{r.I16(6), r.I16(4), r.I16(2), r.I16(0)}); break;
    case META_OFFSETCLIPRGN: dc.OffsetClipRgn(r.I16(2), r.I16(0)); break;
    case META_SELECTCLIPREGION: SelectClip(m_objects.Get(r.U16(0))); break;

    // ------------------------------------------------ objects
    case META_SELECTOBJECT: Select(r.U16(0)); break;
    case META_DELETEOBJECT:
        // The index must be forgotten, because a new object may take the freed place and a palette
        // record would then change that object. The colours already in m_palette stay in use.
        if (r.U16(0) == m_selectedPalette)
            m_selectedPalette = -1;
        m_objects.Delete(r.U16(0));
        break;
    // The fields of a created object keep the order of its structure instead of being reversed:
    // style at 0, width at 2, the width's unused y at 4, colour at 6.
    case META_CREATEPENINDIRECT: {
        MetaObject object;
        object.kind = MetaObject::kPen;
        int style = r.U16(0);
        // End cap and join styles belong to geometric pens, but PS_GEOMETRIC is 0x10000 and cannot
        // fit in the 16-bit style. It is added here, so style 0x0100 becomes 0x10100.
        if (style & (PS_ENDCAP_MASK | PS_JOIN_MASK))
            style |= PS_GEOMETRIC;
        object.pen = platform::Pen{style, r.I16(2), Color(r, 6)};
        if (!r.Short())
            m_objects.Add(std::move(object));
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        MetaObject object;
        object.kind = MetaObject::kBrush;
        const uint16_t style = r.U16(0);
        const COLORREF color = Color(r, 2);
        const int hatch = r.I16(6);
        // Only null and hatched brushes are told apart; every other style here becomes a solid
        // brush of the colour.
        if (style == BS_NULL)
            object.brush = platform::Brush::Null();
        else if (style == BS_HATCHED)
            object.brush = platform::Brush::Hatched(hatch, color);
        else
            object.brush = platform::Brush::Solid(color);
        if (!r.Short())
            m_objects.Add(std::move(object));
        break;
    }
    case META_CREATEFONTINDIRECT: {
        MetaObject object;
        object.kind = MetaObject::kFont;
        LOGFONT& f = object.font;
        f.lfHeight = r.I16(0);
        f.lfWidth = r.I16(2);
        f.lfEscapement = r.I16(4);
        f.lfOrientation = r.I16(6);
        f.lfWeight = r.I16(8);
        const uint8_t* b = r.At(10, 8);
        if (!b)
            return false;
        f.lfItalic = b[0];
        f.lfUnderline = b[1];
        f.lfStrikeOut = b[2];
        f.lfCharSet = b[3];
        f.lfOutPrecision = b[4];
        f.lfClipPrecision = b[5];
        f.lfQuality = b[6];
        f.lfPitchAndFamily = b[7];
        // The face name starts at byte 18 and ends at a zero, after 32 bytes or at the end of the
        // record, whichever comes first. A record without a name is accepted and leaves it empty.
        for (size_t i = 18; i < r.Size() && i < 18 + 32 && r.Data()[i]; ++i)
            f.lfFaceName += static_cast<char>(r.Data()[i]);
        m_objects.Add(std::move(object));
        break;
    }
    case META_CREATEPALETTE: {
        const uint16_t count = r.U16(2);
        if (!r.Has(4, uint64_t{count} * 4))
            return false;
        MetaObject object;
        object.kind = MetaObject::kPalette;
        std::vector<platform::PALETTEENTRY> entries;
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t* e = r.Data() + 4 + 4 * i;
            entries.push_back(platform::PALETTEENTRY{e[0], e[1], e[2], e[3]});
        }
        object.palette = MetaPalette(entries);
        m_objects.Add(std::move(object));
        break;
    }
    case META_SELECTPALETTE: Select(r.U16(0)); break;
    case META_REALIZEPALETTE: break;
    case META_SETPALENTRIES:
    case META_ANIMATEPALETTE: {
        const uint16_t start = r.U16(0), count = r.U16(2);
        if (!r.Has(4, uint64_t{count} * 4))
            return false;
        // No check of the kind is needed: the index is set only for palettes and cleared when that
        // object is deleted.
        MetaObject* palette = m_selectedPalette >= 0 ? m_objects.Get(static_cast<uint64_t>(m_selectedPalette)) : nullptr;
        if (!palette)
            break;
        // Entries past the end of the palette are dropped: start 254 with count 4 in a palette of
        // 256 sets only 254 and 255.
        for (uint16_t i = 0; i < count && size_t{start} + i < palette->palette.size(); ++i) {
            const uint8_t* e = r.Data() + 4 + 4 * i;
            palette->palette.Set(start + i, platform::PALETTEENTRY{e[0], e[1], e[2], e[3]});
        }
        // m_palette was assigned at selection, so it is assigned again for colours in later
        // records to see the new entries.
        m_palette = palette->palette;
        break;
    }
    case META_RESIZEPALETTE: {
        const uint16_t count = r.U16(0);
        MetaObject* palette =
            m_selectedPalette >= 0 ? m_objects.Get(static_cast<uint64_t>(m_selectedPalette)) : nullptr;
        // A larger count is refused, not cut down, and the palette keeps its size.
        if (palette && count <= kMostResizedPaletteEntries)
            palette->palette.Resize(count);
        break;
    }
    case META_CREATEREGION: return CreateRegion(r);
    case META_DIBCREATEPATTERNBRUSH: {
        const uint16_t style = r.U16(0), usage = r.U16(2);
        MetaObject object;
        object.kind = MetaObject::kBrush;
        RecordDib dib;
        std::vector<uint8_t> packed;
        // With BS_PATTERN a device-dependent bitmap follows the two words; with any other style it
        // is a DIB read with the given usage.
        const bool read = style == BS_PATTERN ? Bitmap16(r, 4, packed) &&
                                                    ReadPackedRecordDib(packed.data(), packed.size(), 0, m_palette, dib)
                                              : ReadPackedRecordDib(r.Data() + 4, r.Size() - 4, usage, m_palette, dib);
        // An unreadable picture still gives an object, a black brush. Adding nothing would shift
        // the indexes of the objects created after it, and later records would select the wrong
        // ones.
        object.brush = read ? DibPatternBrush(dib, m_pixels) : platform::Brush::Solid(RGB(0, 0, 0));
        m_objects.Add(std::move(object));
        break;
    }
    case META_CREATEPATTERNBRUSH: {
        MetaObject object;
        object.kind = MetaObject::kBrush;
        std::vector<uint8_t> packed;
        RecordDib dib;
        // The pattern's bits follow the bitmap's header and 18 reserved bytes.
        bool read = false;
        if (r.Has(0, 32)) {
            // Bytes 10 to 31 are left out so that the bits follow the ten header bytes directly,
            // where Bitmap16 looks for them. The copy has its own reader, so bits that run short
            // there give a black brush and do not mark r, which would end the playback.
            std::vector<uint8_t> rebuilt(r.Data(), r.Data() + 10);
            rebuilt.insert(rebuilt.end(), r.Data() + 32, r.Data() + r.Size());
            RecordReader pattern(rebuilt.data(), rebuilt.size());
            read = Bitmap16(pattern, 0, packed) && ReadPackedRecordDib(packed.data(), packed.size(), 0, m_palette, dib);
        }
        object.brush = read ? DibPatternBrush(dib, m_pixels) : platform::Brush::Solid(RGB(0, 0, 0));
        m_objects.Add(std::move(object));
        break;
    }

    // ------------------------------------------------ lines and shapes
    case META_MOVETO: dc.MoveTo(r.I16(2), r.I16(0)); break;
    case META_LINETO: dc.LineTo(r.I16(2), r.I16(0)); break;
    case META_RECTANGLE: dc.Rectangle(r.I16(6), r.I16(4), r.I16(2), r.I16(0)); break;
    case META_ELLIPSE: dc.Ellipse(r.I16(6), r.I16(4), r.I16(2), r.I16(0)); break;
    case META_ROUNDRECT: dc.RoundRect(r.I16(10), r.I16(8), r.I16(6), r.I16(4), r.I16(2), r.I16(0)); break;
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        const int l = r.I16(14), t = r.I16(12), rt = r.I16(10), b = r.I16(8);
        const int xs = r.I16(6), ys = r.I16(4), xe = r.I16(2), ye = r.I16(0);
        if (r.Short())
            return false;
        // The three records share one layout: the bounding rectangle, then the start and end
        // points, all last first.
        if (function == META_ARC)
            dc.Arc(l, t, rt, b, xs, ys, xe, ye);
        else if (function == META_PIE)
            dc.Pie(l, t, rt, b, xs, ys, xe, ye);
        else
            dc.Chord(l, t, rt, b, xs, ys, xe, ye);
        break;
    }
    case META_POLYGON:
    case META_POLYLINE: {
        const int16_t count = r.I16(0);
        // The count is signed, and a negative one would turn into a huge size when cast.
        if (count < 0)
            return false;
        std::vector<POINT> points = Points(r, 2, static_cast<size_t>(count));
        if (r.Short())
            return false;
        if (function == META_POLYGON)
            dc.Polygon(points.data(), count);
        else
            dc.Polyline(points.data(), count);
        break;
    }
    case META_POLYPOLYGON: {
        const uint16_t polygons = r.U16(0);
        // The counts come first and the points of all the polygons follow in one run. Two polygons
        // of 3 and 4 points have their counts at bytes 2 to 5 and their 7 points from byte 6. The
        // total is summed in 64 bits, and Points checks it against the record.
        if (!r.Has(2, uint64_t{polygons} * 2))
            return false;
        std::vector<int> counts;
        uint64_t total = 0;
        for (uint16_t i = 0; i < polygons; ++i) {
            counts.push_back(r.U16(2 + 2 * i));
            total += counts.back();
        }
        std::vector<POINT> points = Points(r, 2 + size_t{polygons} * 2, static_cast<size_t>(total));
        if (r.Short())
            return false;
        dc.PolyPolygon(points.data(), counts.data(), polygons);
        break;
    }
    case META_SETPIXEL: dc.SetPixel(r.I16(6), r.I16(4), Color(r, 0)); break;
    case META_FLOODFILL: dc.FloodFill(r.I16(6), r.I16(4), Color(r, 0), FLOODFILLBORDER); break;
    // The fill mode stands first in this record, which moves the colour and the position two bytes
    // on from META_FLOODFILL.
    case META_EXTFLOODFILL: dc.FloodFill(r.I16(8), r.I16(6), Color(r, 2), r.U16(0)); break;

    // ------------------------------------------------ regions
    case META_FILLREGION: {
        const MetaObject* region = m_objects.Get(r.U16(0));
        const MetaObject* brush = m_objects.Get(r.U16(2));
        // Both indexes come from the file, so the kinds are checked too: an index may well name a
        // pen or a font.
        if (region && brush && region->kind == MetaObject::kRegion && brush->kind == MetaObject::kBrush)
            dc.FillRgn(region->region, brush->brush);
        break;
    }
    case META_FRAMEREGION: {
        const MetaObject* region = m_objects.Get(r.U16(0));
        const MetaObject* brush = m_objects.Get(r.U16(2));
        const int height = r.I16(4), width = r.I16(6);
        if (region && brush && region->kind == MetaObject::kRegion && brush->kind == MetaObject::kBrush)
            dc.FrameRgn(region->region, brush->brush, width, height);
        break;
    }
    case META_INVERTREGION:
    case META_PAINTREGION: {
        const MetaObject* region = m_objects.Get(r.U16(0));
        if (region && region->kind == MetaObject::kRegion) {
            if (function == META_INVERTREGION)
                dc.InvertRgn(region->region);
            else
                dc.PaintRgn(region->region);
        }
        break;
    }

    // ------------------------------------------------ text
    case META_TEXTOUT: {
        const int16_t count = r.I16(0);
        if (count < 0)
            return false;
        // The text is padded to an even length and the position comes after it. Three characters
        // take bytes 2 to 4 with one of padding, so y is at 6 and x at 8.
        const size_t padded = (static_cast<size_t>(count) + 1) & ~size_t{1};
        const uint8_t* bytes = r.At(2, static_cast<uint64_t>(count));
        const int y = r.I16(2 + padded), x = r.I16(4 + padded);
        if (r.Short())
            return false;
        Text(x, y, 0, nullptr, bytes, static_cast<size_t>(count), r, 0);
        break;
    }
    case META_EXTTEXTOUT: {
        const int y = r.I16(0), x = r.I16(2);
        const int16_t count = r.I16(4);
        const uint16_t options = r.U16(6);
        if (count < 0 || r.Short())
            return false;
        size_t at = 8;
        RECT rect{};
        // The rectangle is in the record only when one of these flags is set, and its presence
        // moves the text from byte 8 to 16. It is stored left first, not reversed.
        const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        if (hasRect) {
            rect = RECT{r.I16(8), r.I16(10), r.I16(12), r.I16(14)};
            at = 16;
        }
        const uint8_t* bytes = r.At(at, static_cast<uint64_t>(count));
        if (r.Short())
            return false;
        // The advances follow the padded text: five characters after a rectangle start at 16, so
        // the advances start at 16 + 6 = 22.
        const size_t dx = at + ((static_cast<size_t>(count) + 1) & ~size_t{1});
        Text(x, y, options, hasRect ? &rect : nullptr, bytes, static_cast<size_t>(count), r, dx);
        break;
    }

    // ------------------------------------------------ pictures
    case META_PATBLT:
        dc.PatBlt(r.I16(10), r.I16(8), r.I16(6), r.I16(4), r.U32(0));
        break;
    case META_BITBLT:
    case META_DIBBITBLT: {
        const DWORD rop = r.U32(0);
        // Without a bitmap the record has a spare word at offset 8, so the height is at 10 here
        // but at 8 when a bitmap follows. The operation is then done with the brush alone.
        if (!HasBitmap(function)) {
            dc.PatBlt(r.I16(16), r.I16(14), r.I16(12), r.I16(10), rop);
            break;
        }
        const int ySrc = r.I16(4), xSrc = r.I16(6), height = r.I16(8), width = r.I16(10);
        const int yDest = r.I16(12), xDest = r.I16(14);
        if (r.Short())
            return false;
        RecordDib dib;
        std::vector<uint8_t> packed;
        const bool read = function == META_BITBLT
                              ? Bitmap16(r, 16, packed) && ReadPackedRecordDib(packed.data(), packed.size(), 0, m_palette, dib)
                              : ReadPackedRecordDib(r.Data() + 16, r.Size() - 16, 0, m_palette, dib);
        if (read)
            DrawRecordDib(dc, dib, xDest, yDest, width, height, xSrc, ySrc, width, height, rop);
        break;
    }
    case META_STRETCHBLT:
    case META_DIBSTRETCHBLT: {
        const DWORD rop = r.U32(0);
        // As with META_BITBLT, a spare word, here at offset 12, moves the destination two bytes on
        // when there is no bitmap.
        if (!HasBitmap(function)) {
            dc.PatBlt(r.I16(20), r.I16(18), r.I16(16), r.I16(14), rop);
            break;
        }
        const int srcHeight = r.I16(4), srcWidth = r.I16(6), ySrc = r.I16(8), xSrc = r.I16(10);
        const int destHeight = r.I16(12), destWidth = r.I16(14), yDest = r.I16(16), xDest = r.I16(18);
        if (r.Short())
            return false;
        RecordDib dib;
        std::vector<uint8_t> packed;
        const bool read = function == META_STRETCHBLT
                              ? Bitmap16(r, 20, packed) && ReadPackedRecordDib(packed.data(), packed.size(), 0, m_palette, dib)
                              : ReadPackedRecordDib(r.Data() + 20, r.Size() - 20, 0, m_palette, dib);
        if (read)
            DrawRecordDib(dc, dib, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, rop);
        break;
    }
    case META_STRETCHDIB: {
        const DWORD rop = r.U32(0);
        const uint16_t usage = r.U16(4);
        const int srcHeight = r.I16(6), srcWidth = r.I16(8), ySrc = r.I16(10), xSrc = r.I16(12);
        const int destHeight = r.I16(14), destWidth = r.I16(16), yDest = r.I16(18), xDest = r.I16(20);
        if (r.Short() || r.Size() < 22)
            return false;
        RecordDib dib;
        if (ReadPackedRecordDib(r.Data() + 22, r.Size() - 22, usage, m_palette, dib))
            DrawRecordDib(dc, dib, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, rop);
        break;
    }
    case META_SETDIBTODEV: {
        const uint16_t usage = r.U16(0);
        const int scans = r.U16(2), start = r.U16(4);
        const int yDib = r.I16(6), xDib = r.I16(8), height = r.I16(10), width = r.I16(12);
        const int yDest = r.I16(14), xDest = r.I16(16);
        if (r.Short() || r.Size() < 18)
            return false;
        RecordDib dib;
        if (ReadPackedRecordDib(r.Data() + 18, r.Size() - 18, usage, m_palette, dib)) {
            // The bits hold the scan lines from `start` on: the header is made to say so.
            if (scans > 0 && scans < dib.Height() && dib.info.size() >= 40) {
                platform::WriteLittleEndian32(dib.info.data() + 8, static_cast<uint32_t>(dib.layout.topDown ? -scans : scans));
                // The layout was worked out from the old height, so it has to be read again from
                // the changed header. The sign written above keeps the row order.
                platform::ReadDibLayout(dib.info.data(), dib.info.size(), dib.layout);
            }
            // Source rows count from the first one present: with start 40, yDib 45 becomes row 5
            // of the rows carried.
            DrawRecordDib(dc, dib, xDest, yDest, width, height, xDib, yDib - start, width, height, SRCCOPY);
        }
        break;
    }
    default: break; // records of no drawing are skipped
    }
    return true;
}

} // namespace

int PlayWindowsMetafile(platform::Canvas& dc, std::span<const uint8_t> metafile)
{
    return WmfPlayer(&dc, metafile).Play();
}

int CountWindowsMetafileRecords(std::span<const uint8_t> metafile)
{
    // Without a canvas no record is played, only the sizes are followed. A record with damaged
    // parameters therefore does not stop the count, which can exceed what PlayWindowsMetafile
    // returns for the same data.
    return WmfPlayer(nullptr, metafile).Play();
}
