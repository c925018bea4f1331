// The player of enhanced metafiles: 32-bit records, played as the system's playback does, with
// the picture's frame fitted to the rectangle through the canvas's playback transform and the
// records' own mapping in the canvas's mapping.
#include <algorithm>
#include <climits>
#include <cmath>

#include <glib.h>

#include "objects/image/MetafilePlayer.h"
#include "objects/image/MetafileRecords.h"
#include "objects/image/MetafileSupport.h"
#include "platform/TextEncoding.h"

using namespace metafile;

namespace {

// Option bits that belong to the text records themselves: characters stored as one byte each, and
// no rectangle to use. They are masked off before the options reach the canvas.
constexpr uint32_t ETO_SMALL_CHARS = 0x0200;
constexpr uint32_t ETO_NO_RECT = 0x0100;
// The mode that replaces the world transform instead of multiplying it. EMR_SETWORLDTRANSFORM has
// no mode field and is carried out under this one.
constexpr uint32_t MWT_SET = 4;
// Modes of the gradient record. The two rectangle modes take two vertex indices per shape, the
// triangle mode three, so the mode also decides how long the index list is.
constexpr uint32_t GRADIENT_FILL_RECT_H = 0;
constexpr uint32_t GRADIENT_FILL_RECT_V = 1;
constexpr uint32_t GRADIENT_FILL_TRIANGLE = 2;

// Serves one playback. Play checks the header, lets Setup fit the picture to the rectangle, then
// hands the records one by one to Record, which changes the canvas, the object table and the
// selected palette that later records build on. With a null canvas the same walk only counts.
class EmfPlayer {
public:
    // The object table stays empty here, because its size is known only once Play has read the
    // header.
    EmfPlayer(platform::Canvas* dc, std::span<const uint8_t> data) : m_dc(dc), m_data(data), m_objects(0) {}

    // Returns the number of records walked, or 0 for a header it refuses. The rectangle may be
    // null only when there is no canvas.
    int Play(const RECT* rect);

private:
    // The reader starts at the parameters, after the record's type and size. False ends the
    // playback; true goes on to the next record, even when this one drew nothing.
    bool Record(uint32_t type, RecordReader& r);
    bool Setup(const RECT& rect);

    // Needs a canvas. Play calls Setup and Record only while m_dc is set, so the drawing helpers
    // don't test it again.
    platform::Canvas& Dc() { return *m_dc; }
    // Looks the colour up with the palette selected at this moment, so a later palette change does
    // not alter pens or brushes already made.
    COLORREF Color(RecordReader& r, size_t offset) { return RecordColor(r.U32(offset), m_palette); }
    RECT Rect(RecordReader& r, size_t offset)
    {
        return RECT{r.I32(offset), r.I32(offset + 4), r.I32(offset + 8), r.I32(offset + 12)};
    }
    // Points of 32 bits, or of 16 (the records ending in 16).
    bool Points(RecordReader& r, size_t offset, uint64_t count, bool small, std::vector<POINT>& points);
    bool PolyRecord(uint32_t type, RecordReader& r);
    bool PolyPolyRecord(uint32_t type, RecordReader& r);
    bool PolyDrawRecord(RecordReader& r, bool small);
    void Select(uint32_t index);
    bool RegionData(RecordReader& r, size_t offset, uint64_t size, platform::Region& region);
    // False when a block lies outside the record or cannot be read as a bitmap. Callers don't end
    // the playback over that: they leave out the picture or the mask, or use a plain brush in its
    // place.
    bool RecordDibAt(RecordReader& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits, uint32_t usage,
                     RecordDib& dib);
    bool TextRecord(RecordReader& r, size_t emrText, uint32_t graphicsMode, bool wide);
    bool BlitRecord(uint32_t type, RecordReader& r);
    bool MaskBlitRecord(RecordReader& r);
    bool ParallelogramRecord(RecordReader& r);
    bool GradientRecord(RecordReader& r);

    platform::Canvas* m_dc;
    // A view of the caller's bytes, not a copy: they must outlive the player.
    std::span<const uint8_t> m_data;
    ObjectTable m_objects;
    // One allowance of pixel work for the whole playback, passed to the bitmap helpers, so that
    // many small pictures count together as one large one would.
    PixelBudget m_pixels;
    // The selected palette. The canvas has no part in it, which is why saving and restoring the
    // picture's state must carry it separately.
    MetaPalette m_palette;
    // Canvas depths of the picture's own saves, newest last. m_savedPalettes runs parallel to it:
    // both grow and shrink together, and one index serves both.
    std::vector<int> m_saved;
    std::vector<MetaPalette> m_savedPalettes;
    XFORM m_playback; // the picture's device to the canvas's device
};

// The header's frame (hundredths of a millimetre) in the picture's device pixels is fitted to
// the rectangle; without a frame or device size to divide by, the records' device units go to
// the rectangle as they are.
bool EmfPlayer::Setup(const RECT& rect)
{
    // This reader starts at the very beginning of the header, so its offsets include the 8 bytes
    // of type and size. The readers given to Record start 8 bytes later.
    RecordReader h(m_data.data(), m_data.size());
    const RECT bounds = Rect(h, 8), frame = Rect(h, 24);
    const int32_t devW = h.I32(72), devH = h.I32(76), mmW = h.I32(80), mmH = h.I32(84);
    XFORM fit;
    fit.eDx = rect.left;
    fit.eDy = rect.top;
    const double rectW = double(rect.right) - rect.left, rectH = double(rect.bottom) - rect.top;
    // A rectangle without width or height leaves no scale to compute. One with its sides swapped
    // passes: the negative size gives a negative scale and a mirrored picture.
    if (rectW == 0 || rectH == 0)
        return false;
    bool sized = false;
    if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
        // The device size gives the pixels per millimetre. With 1920 pixels over 480 mm, a frame
        // edge at 10000 (100 mm) falls on 10000 * 1920 / 48000 = pixel 400.
        const double x0 = frame.left * double(devW) / (mmW * 100.0), x1 = frame.right * double(devW) / (mmW * 100.0);
        const double y0 = frame.top * double(devH) / (mmH * 100.0), y1 = frame.bottom * double(devH) / (mmH * 100.0);
        if (x1 != x0 && y1 != y0) {
            // The offset is chosen so that the frame's near edge lands on the rectangle's. For a
            // frame from pixel 40 to 440 and a rectangle from 100 to 300 the scale is 0.5 and the
            // offset 100 - 20 = 80: 40 goes to 100 and 440 to 300.
            fit.eM11 = rectW / (x1 - x0);
            fit.eM22 = rectH / (y1 - y0);
            fit.eDx = rect.left - x0 * fit.eM11;
            fit.eDy = rect.top - y0 * fit.eM22;
            sized = true;
        }
    }
    // When the frame gives no size, the bounds do. Their right and bottom pixels belong to the
    // picture, hence the 1 added: bounds from 0 to 99 are 100 pixels wide.
    if (!sized && bounds.right > bounds.left && bounds.bottom > bounds.top) {
        fit.eM11 = rectW / (double(bounds.right) - bounds.left + 1);
        fit.eM22 = rectH / (double(bounds.bottom) - bounds.top + 1);
        fit.eDx = rect.left - bounds.left * fit.eM11;
        fit.eDy = rect.top - bounds.top * fit.eM22;
    }
    platform::Canvas& dc = Dc();
    // The caller's mapping must be read before it is reset below. The combined transform takes
    // picture pixels to the rectangle first and then through the caller's mapping to the device.
    m_playback = platform::CombineTransform(fit, dc.GetLogicalToDevice());
    XFORM inverse;
    // A transform that cannot be inverted squeezes the picture to a line or a point. Setup gives
    // up before it has changed anything on the canvas.
    if (!platform::InvertTransform(m_playback, inverse))
        return false;
    // What the picture does to the clip stays within the clip it is played into.
    dc.SetMetaRgn();
    // The caller's mapping is already inside m_playback. Left in place it would be applied a
    // second time, so the records start from a plain one-to-one mapping.
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    dc.ModifyWorldTransform(XFORM{}, MWT_IDENTITY);
    dc.SetPlaybackTransform(m_playback);
    // Gives the canvas the recording device's size in pixels and millimetres in place of its own,
    // for mappings in real units.
    if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0)
        dc.SetDeviceSize(SIZE{devW, devH}, SIZE{mmW, mmH});
    // World transforms need the advanced mode. Text records switch the mode for one call and put
    // it back, so the rest of the playback can count on it.
    dc.SetGraphicsMode(GM_ADVANCED);
    ResetDrawingState(dc);
    return true;
}

int EmfPlayer::Play(const RECT* rect)
{
    // Keeps the fixed header offsets read below and in Setup inside the data.
    if (m_data.size() < kEmfHeaderMinimum)
        return 0;
    RecordReader header(m_data.data(), m_data.size());
    const uint32_t headerSize = header.U32(4);
    // The first record must be a header, long enough and within the data, and must carry the
    // metafile signature. Otherwise the result is 0 and the canvas has not been touched.
    if (header.U32(0) != EMR_HEADER || headerSize < kEmfHeaderMinimum || headerSize > m_data.size() ||
        header.U32(40) != kEmfSignature)
        return 0;
    // The length the header gives never reaches past the data.
    const size_t end = static_cast<size_t>(std::clamp<uint64_t>(header.U32(48), headerSize, m_data.size()));
    m_objects = ObjectTable(header.U16(56));
    // Tied to the playback by its lifetime, so it has to be a named local: an unnamed temporary
    // would be gone before the first record.
    const PlaybackFonts fonts(m_dc);
    int depth = 0;
    if (m_dc) {
        m_pixels = PixelBudget(m_dc, rect);
        // The depth remembered here brings the caller's state back at the end, however many saves
        // the picture leaves open.
        depth = m_dc->SaveState();
        // If the picture cannot be fitted, the canvas is dropped but the walk goes on. The records
        // are still counted, and the result alone does not tell that nothing was drawn.
        if (!Setup(*rect)) {
            m_dc->RestoreState(depth);
            m_dc = nullptr;
        }
    }
    int records = 0;
    size_t pos = 0;
    // Type and size take 8 bytes; fewer than that at the end is no record.
    while (pos + 8 <= end) {
        const uint32_t type = platform::ReadLittleEndian32(m_data.data() + pos);
        const uint32_t size = platform::ReadLittleEndian32(m_data.data() + pos + 4);
        // A size of 0 would never move on, so anything below the 8 bytes of type and size stops
        // the walk, as does one that is not a multiple of 4 or reaches past the end. The
        // subtraction cannot wrap, since pos is at least 8 below end.
        if (size < 8 || size % 4 != 0 || size > end - pos)
            break;
        // Counted before it is played, so the end record and a record that stops the playback
        // count as well: header, one pen and the end record make 3.
        ++records;
        if (type == EMR_EOF)
            break;
        // The record at position 0 is the header, which Setup has already used.
        if (m_dc && pos > 0) {
            RecordReader r(m_data.data() + pos + 8, size - 8);
            // Many cases in Record read and draw in one expression without a test of their own.
            // Asking the reader afterwards ends the playback if such a record turned out too
            // short.
            if (!Record(type, r) || r.Short())
                break;
        }
        pos += size;
    }
    if (m_dc) {
        // Drops a path the picture began and never used, then unwinds to the depth saved before
        // Setup, past any saves the picture left open.
        m_dc->AbortPath();
        m_dc->RestoreState(depth);
    }
    return records;
}

// Reads count points from the offset into the vector. The space is checked before the vector is
// sized, so a count the record cannot hold never leads to a large allocation; the cap also keeps
// the count within an int for the canvas calls.
bool EmfPlayer::Points(RecordReader& r, size_t offset, uint64_t count, bool small, std::vector<POINT>& points)
{
    const uint64_t size = small ? 4 : 8;
    if (count > (1u << 24) || !r.Has(offset, count * size)) {
        r.MarkShort();
        return false;
    }
    points.resize(static_cast<size_t>(count));
    // Both widths are signed, so coordinates left of or above the origin stay negative. A small
    // point takes 4 bytes, a large one 8.
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = small ? POINT{r.I16(offset + 4 * i), r.I16(offset + 4 * i + 2)}
                          : POINT{r.I32(offset + 8 * i), r.I32(offset + 8 * i + 4)};
    return true;
}

// The bounds fill the first 16 bytes and are not needed. The count follows at 16 and the points at
// 20.
bool EmfPlayer::PolyRecord(uint32_t type, RecordReader& r)
{
    const bool small = type >= EMR_POLYBEZIER16;
    const uint32_t count = r.U32(16);
    std::vector<POINT> points;
    if (!Points(r, 20, count, small, points))
        return false;
    platform::Canvas& dc = Dc();
    const int n = static_cast<int>(points.size());
    // The 16-bit types lie in the same order as the 32-bit ones, so taking off the distance
    // between the two groups leaves one switch for both. EMR_POLYGON16 is 86 and the distance 85 -
    // 2 = 83, which gives 3, EMR_POLYGON.
    switch (small ? type - (EMR_POLYBEZIER16 - EMR_POLYBEZIER) : type) {
    case EMR_POLYBEZIER: dc.PolyBezier(points.data(), n); break;
    case EMR_POLYGON: dc.Polygon(points.data(), n); break;
    case EMR_POLYLINE: dc.Polyline(points.data(), n); break;
    case EMR_POLYBEZIERTO: dc.PolyBezierTo(points.data(), n); break;
    case EMR_POLYLINETO: dc.PolylineTo(points.data(), n); break;
    default: break;
    }
    return true;
}

// Holds the number of polygons, the total of points, one count for each polygon, then all the
// points in one run.
bool EmfPlayer::PolyPolyRecord(uint32_t type, RecordReader& r)
{
    const bool small = type >= EMR_POLYBEZIER16;
    const uint32_t polys = r.U32(16), count = r.U32(20);
    // The list of counts must fit in the record before a vector of that length is made.
    if (r.Short() || !r.Has(24, uint64_t{polys} * 4))
        return false;
    std::vector<int> counts(polys);
    // Summed in 64 bits so that large counts cannot wrap round to the expected total. Counts of 3
    // and 4 pass with a total of 7 and fail with 8.
    uint64_t total = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        const uint32_t c = r.U32(24 + 4 * size_t{i});
        if (c > count)
            return false;
        counts[i] = static_cast<int>(c);
        total += c;
    }
    // The counts must add up to the points the record holds.
    if (total != count)
        return false;
    std::vector<POINT> points;
    if (!Points(r, 24 + size_t{polys} * 4, count, small, points))
        return false;
    // Record sends only the four poly-poly types here, so whatever is not a polygon is a polyline.
    if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16)
        Dc().PolyPolygon(points.data(), counts.data(), static_cast<int>(polys));
    else
        Dc().PolyPolyline(points.data(), counts.data(), static_cast<int>(polys));
    return true;
}

bool EmfPlayer::PolyDrawRecord(RecordReader& r, bool small)
{
    const uint32_t count = r.U32(16);
    std::vector<POINT> points;
    if (!Points(r, 20, count, small, points))
        return false;
    // One type byte per point follows the points. Five small points end at 20 + 5 * 4 = 40, five
    // large ones at 60, and the bytes start there.
    const uint8_t* types = r.At(20 + uint64_t{count} * (small ? 4 : 8), count);
    if (!types)
        return false;
    Dc().PolyDraw(points.data(), types, static_cast<int>(count));
    return true;
}

// Serves objects and palettes alike. An index with the stock bit is looked up by its number
// without that bit, any other in the table. If nothing is found, the current selection stays and
// the playback goes on.
void EmfPlayer::Select(uint32_t index)
{
    MetaObject stock;
    MetaObject* object = nullptr;
    if (index & kStockObject) {
        if (StockObject(index & ~kStockObject, stock))
            object = &stock;
    } else {
        object = m_objects.Get(index);
    }
    if (!object)
        return;
    switch (object->kind) {
    case MetaObject::kPen: Dc().SelectPen(object->pen); break;
    case MetaObject::kBrush: Dc().SelectBrush(object->brush); break;
    case MetaObject::kFont: Dc().SelectFont(object->font); break;
    case MetaObject::kPalette: m_palette = object->palette; break;
    default: break;
    }
}

// Region data: a 32-byte header, then its rectangles.
bool EmfPlayer::RegionData(RecordReader& r, size_t offset, uint64_t size, platform::Region& region)
{
    // The size must cover the header and the record must hold that many bytes. Then the count is
    // checked against the rest: 64 bytes leave room for (64 - 32) / 16 = 2 rectangles.
    if (size < 32 || !r.Has(offset, size))
        return false;
    const uint32_t count = r.U32(offset + 8);
    if (uint64_t{count} * 16 > size - 32)
        return false;
    std::vector<RECT> rects;
    // Rectangles beyond kMaxRegionRects are left out; the region is still built from those before
    // them.
    const size_t n = std::min<size_t>(count, kMaxRegionRects);
    rects.reserve(n);
    for (size_t i = 0; i < n; ++i)
        rects.push_back(Rect(r, offset + 32 + 16 * i));
    region = platform::Region::FromRects(rects);
    return true;
}

bool EmfPlayer::RecordDibAt(RecordReader& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
                            uint32_t usage, RecordDib& dib)
{
    // Offsets count from the record's start, 8 bytes before its parameters.
    if (offBmi < 8 || offBits < 8 || !r.Has(offBmi - 8, cbBmi) || !r.Has(offBits - 8, cbBits))
        return false;
    // An offset of 108 in the record is therefore read at 100 of the parameters. Offsets below 8
    // were refused above, as the subtraction would wrap.
    return ReadRecordDib(r.Data() + offBmi - 8, cbBmi, r.Data() + offBits - 8, cbBits, usage, m_palette, dib);
}

// An EMRTEXT at the offset: reference point, characters, options, rectangle and advances.
bool EmfPlayer::TextRecord(RecordReader& r, size_t at, uint32_t graphicsMode, bool wide)
{
    // The entry takes 40 bytes at the given position, which lets a record hold several in a row.
    // Its string and advance offsets nevertheless count from the start of the whole record.
    const POINT reference{r.I32(at), r.I32(at + 4)};
    const uint32_t chars = r.U32(at + 8), offString = r.U32(at + 12), options = r.U32(at + 16);
    const RECT rect = Rect(r, at + 20);
    const uint32_t offDx = r.U32(at + 36);
    if (r.Short() || offString < 8)
        return false;
    const uint64_t unit = wide ? 2 : 1;
    const uint8_t* text = r.At(offString - 8, uint64_t{chars} * unit);
    if (!text)
        return false;
    platform::Canvas& dc = Dc();
    std::string utf8;
    std::vector<size_t> starts;
    // For wide text, starts receives the index of each character's first 16-bit unit, which the
    // advances below are grouped by.
    if (wide) {
        utf8 = Utf16ToUtf8(text, chars, &starts);
    } else {
        // Bytes have no encoding of their own: the character set and face of the selected font
        // decide how they are read, so the result depends on the font records before this one.
        const LOGFONT* font = dc.GetFont();
        utf8 = MetafileTextToUtf8(std::string_view(reinterpret_cast<const char*>(text), chars),
                                  font ? font->lfCharSet : ANSI_CHARSET, font ? font->lfFaceName : "");
        // Only when each byte became one character do the advances match the characters. If 3
        // bytes decode to 2 characters, starts stays empty and the text is drawn without the
        // recorded advances.
        if (static_cast<size_t>(g_utf8_strlen(utf8.data(), static_cast<gssize>(utf8.size()))) == chars)
            for (size_t i = 0; i < chars; ++i)
                starts.push_back(i);
    }
    // Characters drawn from glyph numbers of the recording machine's font cannot be told here.
    if (options & ETO_GLYPH_INDEX)
        return true;
    // With this option each unit has a horizontal and a vertical advance, 8 bytes instead of 4.
    const bool pairs = (options & ETO_PDY) != 0;
    std::vector<int> advances;
    if (offDx >= 8 && !starts.empty() && r.Has(offDx - 8, uint64_t{chars} * 4 * (pairs ? 2 : 1))) {
        // One advance per character: the units of a surrogate pair add up.
        for (size_t c = 0; c < starts.size(); ++c) {
            // For a letter followed by a surrogate pair, chars is 3 and starts is 0, 1. The second
            // character takes units 1 and 2, so advances of 10, 12 and 0 become 10 and 12.
            const size_t first = starts[c], last = c + 1 < starts.size() ? starts[c + 1] : chars;
            int dx = 0, dy = 0;
            for (size_t u = first; u < last; ++u) {
                dx += r.I32(offDx - 8 + (pairs ? 8 * u : 4 * u));
                if (pairs)
                    dy += r.I32(offDx - 8 + 8 * u + 4);
            }
            advances.push_back(dx);
            if (pairs)
                advances.push_back(dy);
        }
    }
    // The text is drawn in the mode it was recorded with. A result of 0 means the old mode is
    // unknown, and the playback's advanced mode is set instead.
    const int saved = dc.SetGraphicsMode(graphicsMode == GM_COMPATIBLE ? GM_COMPATIBLE : GM_ADVANCED);
    // The rectangle matters only when the text fills it or is clipped to it, and not when the
    // record says there is none.
    const bool hasRect = !(options & ETO_NO_RECT) && (options & (ETO_OPAQUE | ETO_CLIPPED));
    dc.ExtTextOutUtf8(reference.x, reference.y, options & (ETO_OPAQUE | ETO_CLIPPED | ETO_PDY), hasRect ? &rect : nullptr,
                      utf8, advances.empty() ? nullptr : advances.data());
    dc.SetGraphicsMode(saved ? saved : GM_ADVANCED);
    return true;
}

// BITBLT, STRETCHBLT, ALPHABLEND and TRANSPARENTBLT share their first fields.
bool EmfPlayer::BlitRecord(uint32_t type, RecordReader& r)
{
    const int xDest = r.I32(16), yDest = r.I32(20), cxDest = r.I32(24), cyDest = r.I32(28);
    // The meaning of this field depends on the type: a raster operation for the two plain blits,
    // the blend settings for EMR_ALPHABLEND, the colour key for EMR_TRANSPARENTBLT.
    const uint32_t rop = r.U32(32);
    const int xSrc = r.I32(36), ySrc = r.I32(40);
    const uint32_t usage = r.U32(72), offBmi = r.U32(76), cbBmi = r.U32(80), offBits = r.U32(84), cbBits = r.U32(88);
    // EMR_BITBLT ends before the source size, because it never scales. The destination's size
    // stands in, and reading the two fields would find the record short.
    int cxSrc = cxDest, cySrc = cyDest;
    if (type != EMR_BITBLT) {
        cxSrc = r.I32(92);
        cySrc = r.I32(96);
    }
    if (r.Short())
        return false;
    platform::Canvas& dc = Dc();
    if (cbBmi == 0) {
        // No source: the operation works on the brush and the destination alone.
        if (type == EMR_BITBLT || type == EMR_STRETCHBLT)
            dc.PatBlt(xDest, yDest, cxDest, cyDest, rop);
        return true;
    }
    RecordDib dib;
    if (!RecordDibAt(r, offBmi, cbBmi, offBits, cbBits, usage, dib))
        return true;
    if (type == EMR_BITBLT || type == EMR_STRETCHBLT) {
        DrawRecordDib(dc, dib, xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, rop);
        return true;
    }
    // Blends and colour keys work on the pixels of the source rectangle, top row first.
    const bool alpha = type == EMR_ALPHABLEND && ((rop >> 24) & 0x01);
    // The part may begin elsewhere than the rectangle asked for; its left and top say where it
    // lies in the source, and the drawing below subtracts them.
    const DibPart part = DibPixels(dib, xSrc, ySrc, cxSrc, cySrc, m_pixels, alpha);
    if (!part.image)
        return true;
    platform::PixelImage& image = *part.image;
    if (type == EMR_TRANSPARENTBLT) {
        // The key has red in its lowest byte, the pixels have blue there, so the channels change
        // places: key 0x000000FF, pure red, is compared as 0xFFFF0000. Matching pixels become
        // wholly transparent.
        const uint32_t key = 0xFF000000u | (GetRValue(rop) << 16) | (GetGValue(rop) << 8) | GetBValue(rop);
        for (int y = 0; y < image.Height(); ++y)
            for (uint32_t* p = image.Row(y); p < image.Row(y) + image.Width(); ++p)
                if (*p == key)
                    *p = 0;
    }
    // The blend settings hold the overall opacity in bits 16 to 23 and the flag for per-pixel
    // alpha in bit 24: 0x01800000 means pixel alpha with an opacity of 128 out of 255.
    const int opacity = type == EMR_ALPHABLEND ? static_cast<int>((rop >> 16) & 0xFF) : 255;
    dc.DrawImage(image, xDest, yDest, cxDest, cyDest, xSrc - part.left, ySrc - part.top, cxSrc, cySrc, SRCCOPY, opacity);
    return true;
}

// The mask chooses, pixel by pixel, between the foreground operation (mask bit 1) and the
// background one.
bool EmfPlayer::MaskBlitRecord(RecordReader& r)
{
    const int xDest = r.I32(16), yDest = r.I32(20), cx = r.I32(24), cy = r.I32(28);
    const uint32_t rop4 = r.U32(32);
    const int xSrc = r.I32(36), ySrc = r.I32(40);
    const uint32_t usage = r.U32(72), offBmi = r.U32(76), cbBmi = r.U32(80), offBits = r.U32(84), cbBits = r.U32(88);
    const int xMask = r.I32(92), yMask = r.I32(96);
    const uint32_t maskUsage = r.U32(100), offBmiMask = r.U32(104), cbBmiMask = r.U32(108);
    const uint32_t offBitsMask = r.U32(112), cbBitsMask = r.U32(116);
    if (r.Short())
        return false;
    // An empty or negative size draws nothing but is no reason to end the playback.
    if (cx <= 0 || cy <= 0)
        return true;
    // Only the part of the destination the clip shows is sorted: the rest would be drawn only
    // to be clipped away. A logical unit may round either way on the device, so one more on
    // each side stays.
    platform::Canvas& dc = Dc();
    const RECT clip = dc.GetClipBox();
    // Columns and rows are counted from the destination's corner. With xDest 100, cx 500 and a
    // clip from 150 to 300, x0 is 49 and x1 is 201, so 152 columns are sorted instead of 500. The
    // 64-bit sums keep extreme coordinates from overflowing.
    const int64_t x0 = std::max<int64_t>(int64_t{clip.left} - xDest - 1, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{clip.right} - xDest + 1, cx);
    const int64_t y0 = std::max<int64_t>(int64_t{clip.top} - yDest - 1, 0);
    const int64_t y1 = std::min<int64_t>(int64_t{clip.bottom} - yDest + 1, cy);
    // The two layers the mask sorts into are work of the playback too.
    if (x1 <= x0 || y1 <= y0 || (x1 - x0) * (y1 - y0) > (1 << 22) || !m_pixels.Take(uint64_t(x1 - x0) * uint64_t(y1 - y0)))
        return true;
    // Neither side can exceed an int here: both are at least 1 and their product is at most
    // 4194304.
    const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    // What was cut off at the left and top is cut off the source and the mask too, or the picture
    // would shift inside its rectangle.
    const int64_t sx = int64_t{xSrc} + x0, sy = int64_t{ySrc} + y0, mx = int64_t{xMask} + x0, my = int64_t{yMask} + y0;
    const auto within = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
    DibPart source, mask;
    RecordDib dib, maskDib;
    // A missing or unreadable source or mask does not stop the operation: the pixels then count as
    // white, and without a mask all of them are foreground.
    const bool sourced = cbBmi && RecordDibAt(r, offBmi, cbBmi, offBits, cbBits, usage, dib);
    if (sourced)
        source = DibPixels(dib, within(sx), within(sy), w, h, m_pixels);
    const bool masked = cbBmiMask && RecordDibAt(r, offBmiMask, cbBmiMask, offBitsMask, cbBitsMask, maskUsage, maskDib);
    if (masked)
        mask = DibPixels(maskDib, within(mx), within(my), w, h, m_pixels);
    // Both layers start wholly transparent, and a pixel is written to at most one of them.
    platform::PixelImage fore(w, h, 0), back(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t s = 0xFFFFFFFF;
            if (sourced) {
                // A source pixel with alpha 0 is written to neither layer.
                s = source.At(sx + x, sy + y);
                if (!(s >> 24))
                    continue;
            }
            // Any mask colour other than black counts as a set bit.
            const bool on = !masked || (mask.At(mx + x, my + y) & 0xFFFFFF);
            (on ? fore : back).Row(y)[x] = s | 0xFF000000u;
        }
    // The foreground operation lies in bits 16 to 23 and the background one in bits 24 to 31.
    // 0xAACC0020 gives 0x00CC0020, a plain copy, for the foreground and 0x00AA0020, which keeps
    // the destination, for the background.
    const DWORD foreRop = (rop4 & 0x00FF0000) | 0x0020, backRop = ((rop4 >> 8) & 0x00FF0000) | 0x0020;
    const int left = within(xDest + x0), top = within(yDest + y0);
    dc.DrawImage(fore, left, top, w, h, 0, 0, w, h, foreRop);
    dc.DrawImage(back, left, top, w, h, 0, 0, w, h, backRop);
    return true;
}

// A picture onto a parallelogram: the world transform is turned for the one drawing.
bool EmfPlayer::ParallelogramRecord(RecordReader& r)
{
    // The three corners the picture's upper left, upper right and lower left go to. The fourth
    // follows from them.
    const double x0 = r.I32(16), y0 = r.I32(20), x1 = r.I32(24), y1 = r.I32(28), x2 = r.I32(32), y2 = r.I32(36);
    const int xSrc = r.I32(40), ySrc = r.I32(44), cxSrc = r.I32(48), cySrc = r.I32(52);
    const uint32_t usage = r.U32(84), offBmi = r.U32(88), cbBmi = r.U32(92), offBits = r.U32(96), cbBits = r.U32(100);
    const int xMask = r.I32(104), yMask = r.I32(108);
    const uint32_t maskUsage = r.U32(112), offBmiMask = r.U32(116), cbBmiMask = r.U32(120);
    const uint32_t offBitsMask = r.U32(124), cbBitsMask = r.U32(128);
    if (r.Short())
        return false;
    RecordDib dib;
    // The source size divides the corner differences below, so it must not be 0.
    if (cxSrc == 0 || cySrc == 0 || !RecordDibAt(r, offBmi, cbBmi, offBits, cbBits, usage, dib))
        return true;
    const DibPart part = DibPixels(dib, xSrc, ySrc, cxSrc, cySrc, m_pixels);
    if (!part.image)
        return true;
    platform::PixelImage& image = *part.image;
    RecordDib maskDib;
    if (cbBmiMask && RecordDibAt(r, offBmiMask, cbBmiMask, offBitsMask, cbBitsMask, maskUsage, maskDib)) {
        // The mask's (xMask, yMask) lies over the source's (xSrc, ySrc).
        const int64_t dx = int64_t{xMask} - xSrc, dy = int64_t{yMask} - ySrc;
        // The mask is fetched for the part that was really read, not for the rectangle asked for,
        // so both have the same size. With xSrc 10, xMask 0 and a part starting at 10, the mask is
        // read from 0.
        const DibPart mask = DibPixels(maskDib, static_cast<int>(std::clamp<int64_t>(part.left + dx, INT_MIN, INT_MAX)),
                                       static_cast<int>(std::clamp<int64_t>(part.top + dy, INT_MIN, INT_MAX)),
                                       image.Width(), image.Height(), m_pixels);
        // Black mask pixels take the picture's pixel away. Without a readable mask this step is
        // left out and the whole picture is drawn.
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (!(mask.At(part.left + dx + x, part.top + dy + y) & 0xFFFFFF))
                    image.Row(y)[x] = 0;
    }
    // Source pixel (u, v) of the rectangle goes to p0 + (p1 - p0) u / cx + (p2 - p0) v / cy.
    XFORM plg{(x1 - x0) / cxSrc, (y1 - y0) / cxSrc, (x2 - x0) / cySrc, (y2 - y0) / cySrc, x0, y0};
    platform::Canvas& dc = Dc();
    const int depth = dc.SaveState();
    // The new transform works before the current world transform, so the picture is simply drawn
    // at the origin in source units. Corners 100 apart for 50 source pixels give a factor of 2. If
    // the canvas refuses the transform, nothing is drawn.
    if (dc.ModifyWorldTransform(plg, MWT_LEFTMULTIPLY))
        dc.DrawImage(image, 0, 0, cxSrc, cySrc, xSrc - part.left, ySrc - part.top, cxSrc, cySrc);
    // The records' own world transform has to be back before the next record.
    dc.RestoreState(depth);
    return true;
}

bool EmfPlayer::GradientRecord(RecordReader& r)
{
    const uint32_t vertices = r.U32(16), shapes = r.U32(20), mode = r.U32(24);
    // Vertices take 16 bytes each from offset 28, and the shapes' vertex indices come right after
    // them. Both lists are checked whole before any shape is drawn.
    if (r.Short() || !r.Has(28, uint64_t{vertices} * 16))
        return false;
    const size_t per = mode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
    const size_t shapesAt = 28 + size_t{vertices} * 16;
    if (!r.Has(shapesAt, uint64_t{shapes} * per))
        return false;
    // False for an index beyond the vertices. Only the shape that uses it is left out; the others
    // are still drawn.
    auto vertex = [&](uint32_t i, POINT& p, COLORREF& c) {
        if (i >= vertices)
            return false;
        const size_t at = 28 + size_t{i} * 16;
        p = POINT{r.I32(at), r.I32(at + 4)};
        // Each channel has 16 bits, of which the upper 8 are kept: 0xFF00 becomes 255 and 0x8000
        // becomes 128.
        c = RGB(r.U16(at + 8) >> 8, r.U16(at + 10) >> 8, r.U16(at + 12) >> 8);
        return true;
    };
    // A mode that is none of the three draws nothing, and the record still counts as played.
    for (uint32_t s = 0; s < shapes; ++s) {
        const size_t at = shapesAt + s * per;
        if (mode == GRADIENT_FILL_TRIANGLE) {
            POINT p[3];
            COLORREF c[3];
            if (vertex(r.U32(at), p[0], c[0]) && vertex(r.U32(at + 4), p[1], c[1]) && vertex(r.U32(at + 8), p[2], c[2]))
                Dc().GradientTriangle(p, c);
        } else if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
            POINT a, b;
            COLORREF ca, cb;
            if (vertex(r.U32(at), a, ca) && vertex(r.U32(at + 4), b, cb))
                Dc().GradientRect(RECT{a.x, a.y, b.x, b.y}, ca, cb, mode == GRADIENT_FILL_RECT_V);
        }
    }
    return true;
}

// The parameter bytes a record of the type needs at least.
size_t MinimumParameters(uint32_t type)
{
    // Counts start after the type and size and cover the fixed fields only; lists, strings and
    // pictures are checked where they are read. Types not named here need no parameters or are
    // skipped. A new case in Record needs its entry here, or it may draw from a record that is too
    // short.
    switch (type) {
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SETARCDIRECTION:
    case EMR_SETMITERLIMIT:
    case EMR_SELECTCLIPPATH:
    case EMR_SELECTPALETTE: return 4;
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_OFFSETCLIPRGN:
    case EMR_EXTSELECTCLIPRGN:
    case EMR_CREATEPALETTE:
    case EMR_RESIZEPALETTE: return 8;
    case EMR_SETPIXELV:
    case EMR_SETPALETTEENTRIES: return 12;
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXTFLOODFILL:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
    case EMR_CREATEBRUSHINDIRECT: return 16;
    case EMR_ANGLEARC:
    case EMR_CREATEPEN:
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN: return 20;
    case EMR_ROUNDRECT:
    case EMR_SETWORLDTRANSFORM:
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_FILLRGN: return 24;
    case EMR_MODIFYWORLDTRANSFORM:
    case EMR_SMALLTEXTOUT:
    case EMR_GRADIENTFILL: return 28;
    case EMR_ARC:
    case EMR_ARCTO:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_FRAMERGN:
    // The font record is measured up to its face name, which may be cut off by the record's end.
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW: return 32;
    case EMR_EXTCREATEPEN: return 36;
    case EMR_EXTTEXTOUTA:
    // 28 bytes of bounds, mode and scales, then one text entry of 40.
    case EMR_EXTTEXTOUTW: return 68;
    case EMR_SETDIBITSTODEVICE: return 68;
    case EMR_STRETCHDIBITS: return 72;
    // Ends with the size of the bits. The three below add the source width and height, 8 bytes
    // more.
    case EMR_BITBLT: return 92;
    case EMR_STRETCHBLT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT: return 100;
    case EMR_MASKBLT: return 120;
    case EMR_PLGBLT: return 132;
    default: return 0;
    }
}

// Carries out one record. Objects and colours are turned into canvas values as they are met, so
// the order of the records matters.
bool EmfPlayer::Record(uint32_t type, RecordReader& r)
{
    // A record shorter than its kind ends the playback before it draws anything.
    if (r.Size() < MinimumParameters(type))
        return false;
    platform::Canvas& dc = Dc();
    switch (type) {
    // ------------------------------------------------ lines and shapes
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: return PolyRecord(type, r);
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: return PolyPolyRecord(type, r);
    case EMR_POLYDRAW: return PolyDrawRecord(r, false);
    case EMR_POLYDRAW16: return PolyDrawRecord(r, true);
    case EMR_MOVETOEX: dc.MoveTo(r.I32(0), r.I32(4)); break;
    case EMR_LINETO: dc.LineTo(r.I32(0), r.I32(4)); break;
    case EMR_SETPIXELV: dc.SetPixel(r.I32(0), r.I32(4), Color(r, 8)); break;
    case EMR_ELLIPSE: {
        const RECT b = Rect(r, 0);
        if (!r.Short())
            dc.Ellipse(b.left, b.top, b.right, b.bottom);
        break;
    }
    case EMR_RECTANGLE: {
        const RECT b = Rect(r, 0);
        if (!r.Short())
            dc.Rectangle(b.left, b.top, b.right, b.bottom);
        break;
    }
    case EMR_ROUNDRECT: {
        const RECT b = Rect(r, 0);
        const int w = r.I32(16), h = r.I32(20);
        if (!r.Short())
            dc.RoundRect(b.left, b.top, b.right, b.bottom, w, h);
        break;
    }
    case EMR_ARC:
    case EMR_ARCTO:
    case EMR_CHORD:
    case EMR_PIE: {
        // The four share one layout: the ellipse's box, then the points that set the start and the
        // end of the arc.
        const RECT b = Rect(r, 0);
        const int xs = r.I32(16), ys = r.I32(20), xe = r.I32(24), ye = r.I32(28);
        if (r.Short())
            return false;
        if (type == EMR_ARC)
            dc.Arc(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
        else if (type == EMR_ARCTO)
            dc.ArcTo(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
        else if (type == EMR_CHORD)
            dc.Chord(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
        else
            dc.Pie(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
        break;
    }
    case EMR_ANGLEARC: {
        const int x = r.I32(0), y = r.I32(4);
        const uint32_t radius = r.U32(8);
        const float start = r.F32(12), sweep = r.F32(16);
        if (!r.Short())
            dc.AngleArc(x, y, radius, start, sweep);
        break;
    }
    case EMR_EXTFLOODFILL: dc.FloodFill(r.I32(0), r.I32(4), Color(r, 8), r.U32(12)); break;

    // ------------------------------------------------ state
    case EMR_SAVEDC:
        // Beyond the limit the save is ignored, which keeps a picture from piling up states
        // without end.
        if (m_saved.size() >= kMostSavedStates)
            break;
        m_saved.push_back(dc.SaveState());
        m_savedPalettes.push_back(m_palette);
        break;
    case EMR_RESTOREDC: {
        // Only relative restores are carried out: -1 is the newest save. With three saves, -2
        // gives keep = 1: the second one is restored and the first remains. Zero, positive or too
        // large steps are ignored, so the picture cannot reach the caller's state. The negation is
        // done in 64 bits because the lowest 32-bit value has no positive counterpart.
        const int32_t n = r.I32(0);
        if (n >= 0 || static_cast<uint64_t>(-static_cast<int64_t>(n)) > m_saved.size())
            break;
        const size_t keep = m_saved.size() - static_cast<size_t>(-static_cast<int64_t>(n));
        dc.RestoreState(m_saved[keep]);
        m_palette = m_savedPalettes[keep];
        m_saved.resize(keep);
        m_savedPalettes.resize(keep);
        break;
    }
    case EMR_SETMAPMODE: dc.SetMapMode(static_cast<int>(r.U32(0))); break;
    case EMR_SETBKMODE: dc.SetBkMode(static_cast<int>(r.U32(0))); break;
    case EMR_SETPOLYFILLMODE: dc.SetPolyFillMode(static_cast<int>(r.U32(0))); break;
    case EMR_SETROP2: dc.SetROP2(static_cast<int>(r.U32(0))); break;
    case EMR_SETSTRETCHBLTMODE: dc.SetStretchBltMode(static_cast<int>(r.U32(0))); break;
    case EMR_SETTEXTALIGN: dc.SetTextAlign(r.U32(0)); break;
    case EMR_SETTEXTCOLOR: dc.SetTextColor(Color(r, 0)); break;
    case EMR_SETBKCOLOR: dc.SetBkColor(Color(r, 0)); break;
    case EMR_SETARCDIRECTION: dc.SetArcDirection(static_cast<int>(r.U32(0))); break;
    case EMR_SETMITERLIMIT: {
        // Written as a float by the system, though described as an integer.
        const float f = r.F32(0);
        // A value written as an integer makes a tiny float, far below 1: the integer 10 read as a
        // float is about 1.4e-44. It fails the test and is then taken as 10.
        dc.SetMiterLimit(std::isfinite(f) && f >= 1 && f < 1e6 ? f : static_cast<double>(r.U32(0)));
        break;
    }
    case EMR_SETBRUSHORGEX: {
        // Device units of the picture, carried to the canvas's.
        const double x = r.I32(0), y = r.I32(4);
        // The clamp comes before the rounding, so that the result always fits an int.
        dc.SetBrushOrg(static_cast<int>(std::lround(std::clamp(x * m_playback.eM11 + y * m_playback.eM21 + m_playback.eDx, -1e9, 1e9))),
                       static_cast<int>(std::lround(std::clamp(x * m_playback.eM12 + y * m_playback.eM22 + m_playback.eDy, -1e9, 1e9))));
        break;
    }
    case EMR_SETWINDOWEXTEX: dc.SetWindowExt(r.I32(0), r.I32(4)); break;
    case EMR_SETWINDOWORGEX: dc.SetWindowOrg(r.I32(0), r.I32(4)); break;
    case EMR_SETVIEWPORTEXTEX: dc.SetViewportExt(r.I32(0), r.I32(4)); break;
    case EMR_SETVIEWPORTORGEX: dc.SetViewportOrg(r.I32(0), r.I32(4)); break;
    case EMR_SCALEVIEWPORTEXTEX: dc.ScaleViewportExt(r.I32(0), r.I32(4), r.I32(8), r.I32(12)); break;
    case EMR_SCALEWINDOWEXTEX: dc.ScaleWindowExt(r.I32(0), r.I32(4), r.I32(8), r.I32(12)); break;
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: {
        // The six floats come in the order of the structure's members: the four factors, then the
        // two offsets.
        const XFORM x{r.F32(0), r.F32(4), r.F32(8), r.F32(12), r.F32(16), r.F32(20)};
        const uint32_t mode = type == EMR_SETWORLDTRANSFORM ? MWT_SET : r.U32(24);
        if (r.Short())
            return false;
        if (mode == MWT_SET)
            dc.SetWorldTransform(x);
        else
            dc.ModifyWorldTransform(x, mode);
        break;
    }
    case EMR_SETMAPPERFLAGS:
    case EMR_SETCOLORADJUSTMENT:
    case EMR_SETICMMODE:
    case EMR_CREATECOLORSPACE:
    case EMR_CREATECOLORSPACEW:
    case EMR_SETCOLORSPACE:
    case EMR_DELETECOLORSPACE:
    case EMR_SETLAYOUT:
    case EMR_SETTEXTJUSTIFICATION:
    case EMR_GDICOMMENT: break; // comments, EMF+ records among them, draw nothing

    // ------------------------------------------------ clipping
    case EMR_OFFSETCLIPRGN: dc.OffsetClipRgn(r.I32(0), r.I32(4)); break;
    case EMR_SETMETARGN: dc.SetMetaRgn(); break;
    case EMR_EXCLUDECLIPRECT: dc.ExcludeClipRect(Rect(r, 0)); break;
    case EMR_INTERSECTCLIPRECT: dc.IntersectClipRect(Rect(r, 0)); break;
    case EMR_EXTSELECTCLIPRGN: {
        const uint32_t size = r.U32(0), mode = r.U32(4);
        if (r.Short())
            return false;
        // An empty region with RGN_COPY takes away the picture's own clip; the caller's stays in
        // force, since Setup moved it into the meta region. With other modes an empty region is
        // ignored.
        if (size == 0 || (mode == RGN_COPY && size < 32)) {
            if (mode == RGN_COPY)
                dc.SelectClipRgn(nullptr);
            break;
        }
        platform::Region region;
        if (!RegionData(r, 8, size, region))
            return false;
        // The region is in the picture's device units.
        const RECT area = dc.GetDeviceArea();
        // Only m_playback is applied. A clip region is in device units, so the window, viewport
        // and world mapping set by the records play no part in it.
        platform::Region device = region.Transformed(m_playback, &area);
        dc.SelectClipRgn(&device, static_cast<int>(mode));
        break;
    }
    case EMR_SELECTCLIPPATH: dc.SelectClipPath(static_cast<int>(r.U32(0))); break;

    // ------------------------------------------------ objects
    case EMR_SELECTOBJECT: Select(r.U32(0)); break;
    case EMR_DELETEOBJECT: m_objects.Delete(r.U32(0)); break;
    case EMR_CREATEPEN: {
        const uint32_t index = r.U32(0);
        MetaObject object;
        object.kind = MetaObject::kPen;
        // The width is stored as a point, of which only x counts; that is why the colour follows
        // at 16 and not at 12.
        object.pen = platform::Pen{static_cast<int>(r.U32(4)), r.I32(8), Color(r, 16)};
        if (r.Short())
            return false;
        m_objects.Put(index, std::move(object));
        break;
    }
    case EMR_EXTCREATEPEN: {
        // The pen's own brush picture (offsets 4 to 16) is not used: pens draw in their colour.
        const uint32_t index = r.U32(0), style = r.U32(20), width = r.U32(24);
        const COLORREF color = Color(r, 32);
        if (r.Short())
            return false;
        MetaObject object;
        object.kind = MetaObject::kPen;
        // A cosmetic pen is one pixel wide whatever the mapping; user dashes draw solid.
        int penStyle = static_cast<int>(style);
        if ((penStyle & PS_STYLE_MASK) == PS_USERSTYLE)
            penStyle = (penStyle & ~PS_STYLE_MASK) | PS_SOLID;
        const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
        // Width 0 stands for the one-pixel pen. The cap keeps a geometric width within an int.
        object.pen = platform::Pen{penStyle, geometric ? static_cast<int>(std::min<uint32_t>(width, 1u << 24)) : 0, color};
        m_objects.Put(index, std::move(object));
        break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
        const uint32_t index = r.U32(0), style = r.U32(4), hatch = r.U32(12);
        const COLORREF color = Color(r, 8);
        if (r.Short())
            return false;
        MetaObject object;
        object.kind = MetaObject::kBrush;
        // Styles other than null and hatched become solid in the recorded colour, so the slot is
        // always filled for later selections.
        if (style == BS_NULL)
            object.brush = platform::Brush::Null();
        else if (style == BS_HATCHED)
            object.brush = platform::Brush::Hatched(static_cast<int>(hatch), color);
        else
            object.brush = platform::Brush::Solid(color);
        m_objects.Put(index, std::move(object));
        break;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
        const uint32_t index = r.U32(0), usage = r.U32(4), offBmi = r.U32(8), cbBmi = r.U32(12), offBits = r.U32(16),
                       cbBits = r.U32(20);
        if (r.Short())
            return false;
        MetaObject object;
        object.kind = MetaObject::kBrush;
        RecordDib dib;
        if (RecordDibAt(r, offBmi, cbBmi, offBits, cbBits, usage, dib)) {
            // Both colour entries, 4 bytes each, must be present before they are overwritten.
            if (type == EMR_CREATEMONOBRUSH && dib.layout.bitCount == 1 && dib.info.size() >= dib.layout.colorTableOffset + 8) {
                // A monochrome pattern takes the text and background colours where it is drawn:
                // its two entries become them now.
                const COLORREF fore = dc.GetTextColor(), back = dc.GetBkColor();
                // Entries are stored blue, green, red. Entry 0 gets the text colour and entry 1
                // the background: red text makes the first three bytes 0, 0, 255. The brush must
                // be made after this step to pick the colours up.
                uint8_t* t = dib.info.data() + dib.layout.colorTableOffset;
                t[0] = static_cast<uint8_t>(GetBValue(fore)), t[1] = static_cast<uint8_t>(GetGValue(fore)),
                t[2] = static_cast<uint8_t>(GetRValue(fore));
                t[4] = static_cast<uint8_t>(GetBValue(back)), t[5] = static_cast<uint8_t>(GetGValue(back)),
                t[6] = static_cast<uint8_t>(GetRValue(back));
            }
            object.brush = DibPatternBrush(dib, m_pixels);
        } else {
            // An unreadable pattern leaves a black brush, so a later selection of this index still
            // finds one.
            object.brush = platform::Brush::Solid(RGB(0, 0, 0));
        }
        m_objects.Put(index, std::move(object));
        break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        const uint32_t index = r.U32(0);
        MetaObject object;
        object.kind = MetaObject::kFont;
        LOGFONT& f = object.font;
        f.lfHeight = r.I32(4);
        f.lfWidth = r.I32(8);
        f.lfEscapement = r.I32(12);
        f.lfOrientation = r.I32(16);
        f.lfWeight = r.I32(20);
        const uint8_t* b = r.At(24, 8);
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
        // The name ends at its zero, after 32 units or at the end of the record, whichever comes
        // first.
        size_t units = 0;
        while (units < 32 && r.Has(32 + 2 * units, 2) && r.U16(32 + 2 * units) != 0)
            ++units;
        // Face names are kept here in code page 1252, not in the record's UTF-16.
        f.lfFaceName = platform::Utf8ToCp1252(Utf16ToUtf8(r.Data() + 32, units));
        m_objects.Put(index, std::move(object));
        break;
    }
    case EMR_CREATEPALETTE: {
        const uint32_t index = r.U32(0);
        // The number of entries follows a 2-byte field at 4 that is not used. The entries begin at
        // 8.
        const uint16_t count = r.U16(6);
        if (r.Short() || !r.Has(8, uint64_t{count} * 4))
            return false;
        MetaObject object;
        object.kind = MetaObject::kPalette;
        std::vector<platform::PALETTEENTRY> entries;
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t* e = r.Data() + 8 + 4 * i;
            entries.push_back(platform::PALETTEENTRY{e[0], e[1], e[2], e[3]});
        }
        object.palette = MetaPalette(entries);
        m_objects.Put(index, std::move(object));
        break;
    }
    case EMR_SETPALETTEENTRIES: {
        const uint32_t index = r.U32(0), start = r.U32(4), count = r.U32(8);
        if (r.Short() || !r.Has(12, uint64_t{count} * 4))
            return false;
        // Entries past the end of the palette are ignored: with 16 entries, a start of 14 and a
        // count of 4 set only 14 and 15. The 64-bit sum keeps a huge start from wrapping back to
        // the beginning.
        if (MetaObject* palette = m_objects.Get(index))
            for (uint32_t i = 0; i < count && uint64_t{start} + i < palette->palette.size(); ++i) {
                const uint8_t* e = r.Data() + 12 + 4 * size_t{i};
                palette->palette.Set(start + i, platform::PALETTEENTRY{e[0], e[1], e[2], e[3]});
            }
        break;
    }
    case EMR_RESIZEPALETTE: {
        const uint32_t index = r.U32(0), count = r.U32(4);
        if (MetaObject* palette = m_objects.Get(index))
            palette->palette.Resize(std::min<size_t>(count, kMostResizedPaletteEntries));
        break;
    }
    case EMR_SELECTPALETTE: Select(r.U32(0)); break;
    // Nothing to do: colours are looked up in m_palette as the records are read.
    case EMR_REALIZEPALETTE: break;

    // ------------------------------------------------ paths
    case EMR_BEGINPATH: dc.BeginPath(); break;
    case EMR_ENDPATH: dc.EndPath(); break;
    case EMR_CLOSEFIGURE: dc.CloseFigure(); break;
    case EMR_FILLPATH: dc.FillPath(); break;
    case EMR_STROKEANDFILLPATH: dc.StrokeAndFillPath(); break;
    case EMR_STROKEPATH: dc.StrokePath(); break;
    case EMR_FLATTENPATH: dc.FlattenPath(); break;
    case EMR_WIDENPATH: dc.WidenPath(); break;
    case EMR_ABORTPATH: dc.AbortPath(); break;

    // ------------------------------------------------ regions
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN: {
        const uint32_t size = r.U32(16);
        const bool withBrush = type == EMR_FILLRGN || type == EMR_FRAMERGN;
        const uint32_t brushIndex = withBrush ? r.U32(20) : 0;
        // The fields before the region differ: none for inverting and painting, a brush index at
        // 20 for filling, and for framing also the frame's width and height at 24 and 28.
        const size_t dataAt = type == EMR_FRAMERGN ? 32 : withBrush ? 24 : 20;
        platform::Region region;
        if (r.Short() || !RegionData(r, dataAt, size, region))
            return false;
        MetaObject stock;
        const MetaObject* brush = nullptr;
        if (withBrush) {
            // The stock object lives in the local above, which must therefore outlast the drawing.
            // An index that leads to no brush skips the record.
            if (brushIndex & kStockObject)
                brush = StockObject(brushIndex & ~kStockObject, stock) ? &stock : nullptr;
            else
                brush = m_objects.Get(brushIndex);
            if (!brush || brush->kind != MetaObject::kBrush)
                break;
        }
        // Unlike the clip region, this one goes to the canvas as it is, in the records' logical
        // units.
        if (type == EMR_FILLRGN)
            dc.FillRgn(region, brush->brush);
        else if (type == EMR_FRAMERGN)
            dc.FrameRgn(region, brush->brush, r.I32(24), r.I32(28));
        else if (type == EMR_INVERTRGN)
            dc.InvertRgn(region);
        else
            dc.PaintRgn(region);
        break;
    }

    // ------------------------------------------------ text
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
        const uint32_t mode = r.U32(16);
        return TextRecord(r, 28, mode, type == EMR_EXTTEXTOUTW);
    }
    case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW: {
        const uint32_t mode = r.U32(16), strings = r.U32(28);
        // All the 40-byte entries must fit before the first is drawn. The third one starts at 32 +
        // 2 * 40 = 112.
        if (r.Short() || !r.Has(32, uint64_t{strings} * 40))
            return false;
        // A string that cannot be read ends the playback; those before it stay drawn.
        for (uint32_t i = 0; i < strings; ++i)
            if (!TextRecord(r, 32 + size_t{i} * 40, mode, type == EMR_POLYTEXTOUTW))
                return false;
        break;
    }
    case EMR_SMALLTEXTOUT: {
        const int x = r.I32(0), y = r.I32(4);
        const uint32_t chars = r.U32(8), options = r.U32(12), mode = r.U32(16);
        if (r.Short())
            return false;
        size_t at = 28;
        RECT rect{};
        // This record leaves the rectangle out altogether when the option is set, so the text
        // starts at 28 without it and at 44 with it. There are no advances; the canvas spaces the
        // text itself.
        const bool hasRect = !(options & ETO_NO_RECT);
        if (hasRect) {
            rect = Rect(r, at);
            at += 16;
        }
        const bool narrow = options & ETO_SMALL_CHARS;
        const uint8_t* text = r.At(at, uint64_t{chars} * (narrow ? 1 : 2));
        if (!text)
            return false;
        std::string utf8;
        if (narrow) {
            const LOGFONT* font = dc.GetFont();
            utf8 = MetafileTextToUtf8(std::string_view(reinterpret_cast<const char*>(text), chars),
                                      font ? font->lfCharSet : ANSI_CHARSET, font ? font->lfFaceName : "");
        } else {
            utf8 = Utf16ToUtf8(text, chars);
        }
        if (options & ETO_GLYPH_INDEX)
            break;
        const int saved = dc.SetGraphicsMode(mode == GM_COMPATIBLE ? GM_COMPATIBLE : GM_ADVANCED);
        dc.ExtTextOutUtf8(x, y, options & (ETO_OPAQUE | ETO_CLIPPED), hasRect ? &rect : nullptr, utf8);
        dc.SetGraphicsMode(saved ? saved : GM_ADVANCED);
        break;
    }

    // ------------------------------------------------ pictures
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT: return BlitRecord(type, r);
    case EMR_MASKBLT: return MaskBlitRecord(r);
    case EMR_PLGBLT: return ParallelogramRecord(r);
    case EMR_STRETCHDIBITS: {
        // The fields lie in another order than in the blit records: the bitmap's place comes
        // before the operation and the destination size, which stands last.
        const int xDest = r.I32(16), yDest = r.I32(20), xSrc = r.I32(24), ySrc = r.I32(28);
        const int cxSrc = r.I32(32), cySrc = r.I32(36);
        const uint32_t offBmi = r.U32(40), cbBmi = r.U32(44), offBits = r.U32(48), cbBits = r.U32(52);
        const uint32_t usage = r.U32(56), rop = r.U32(60);
        const int cxDest = r.I32(64), cyDest = r.I32(68);
        if (r.Short())
            return false;
        RecordDib dib;
        // Without a bitmap the operation works on the brush and the destination, as in the blit
        // records.
        if (cbBmi == 0)
            dc.PatBlt(xDest, yDest, cxDest, cyDest, rop);
        else if (RecordDibAt(r, offBmi, cbBmi, offBits, cbBits, usage, dib))
            DrawRecordDib(dc, dib, xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, rop);
        break;
    }
    case EMR_SETDIBITSTODEVICE: {
        const int xDest = r.I32(16), yDest = r.I32(20), xSrc = r.I32(24), ySrc = r.I32(28);
        const int cxSrc = r.I32(32), cySrc = r.I32(36);
        const uint32_t offBmi = r.U32(40), cbBmi = r.U32(44), offBits = r.U32(48), cbBits = r.U32(52);
        const uint32_t usage = r.U32(56), start = r.U32(60), scans = r.U32(64);
        if (r.Short())
            return false;
        RecordDib dib;
        if (!RecordDibAt(r, offBmi, cbBmi, offBits, cbBits, usage, dib))
            break;
        // The bits hold the scan lines from `start` on: the header is made to say so.
        if (scans > 0 && scans < static_cast<uint32_t>(dib.Height()) && dib.info.size() >= 40) {
            // The height lies at offset 8 of the bitmap header, and a negative one means top row
            // first, so the sign is kept. For a 100-line picture with 20 lines in the record it
            // becomes 20 or -20, and the layout is read again to match.
            platform::WriteLittleEndian32(dib.info.data() + 8,
                                          static_cast<uint32_t>(dib.layout.topDown ? -static_cast<int32_t>(scans) : static_cast<int32_t>(scans)));
            platform::ReadDibLayout(dib.info.data(), dib.info.size(), dib.layout);
        }
        // The source size serves as the destination size too: this record never scales.
        DrawRecordDib(dc, dib, xDest, yDest, cxSrc, cySrc, xSrc, ySrc - static_cast<int>(start), cxSrc, cySrc, SRCCOPY);
        break;
    }
    case EMR_GRADIENTFILL: return GradientRecord(r);
    default: break; // records of no drawing are skipped
    }
    return true;
}

} // namespace

// Returns the records walked, counting one that stopped the playback, or 0 when the header is
// refused. The canvas gets its state back either way.
int PlayEnhancedMetafile(platform::Canvas& dc, std::span<const uint8_t> metafile, const RECT& rect)
{
    return EmfPlayer(&dc, metafile).Play(&rect);
}

// Goes by the sizes of the records alone and never looks into their parameters. The count can
// therefore be higher than what playing returns, when a record's contents end the playback early.
int CountEnhancedMetafileRecords(std::span<const uint8_t> metafile)
{
    return EmfPlayer(nullptr, metafile).Play(nullptr);
}
