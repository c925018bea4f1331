// Test support: a small writer of Windows and enhanced metafile records and of PCX files, so
// that every fixture is made by the tests themselves from the published formats.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "objects/image/MetafileRecords.h"
#include "platform/ByteOrder.h"
#include "platform/GdiTypes.h"
#include "platform/WinTypes.h"

namespace corvanta::testing {

// Builds metafiles and PCX files in memory as byte vectors, with multi-byte numbers stored low
// byte first. In the two metafile writers a record method lays out its arguments as parameter
// bytes; Record or Raw then pads them, adds the record's size and type, appends the result to
// m_records and returns the writer, so a chain of calls is the playback order. Bytes leaves the
// writer unchanged and wraps the records gathered so far in a header and an end record, with
// totals taken from the counters kept on the way. PCX needs no such state: MakePcx builds the file
// in one call.
inline void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so 0x00CC0020 becomes the bytes 20 00 CC 00.
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// Windows metafile records. Parameters are given as the format stores them: last first.
class WmfWriter {
public:
    // Keeps the low 16 bits of each word, so -5 is stored as 0xFFFB. The words are written in the
    // order given: the caller has already reversed them where the format wants that.
    WmfWriter& Record(uint16_t function, std::initializer_list<int> words)
    {
        std::vector<uint8_t> params;
        for (int w : words)
            Put16(params, static_cast<uint16_t>(w));
        return Raw(function, params);
    }
    // Takes parameters that are already bytes. Every record passes through here, which keeps the
    // largest-record figure for the header correct.
    WmfWriter& Raw(uint16_t function, const std::vector<uint8_t>& params)
    {
        std::vector<uint8_t> padded = params;
        // Sizes are counted in 16-bit words, so an odd byte left unpadded would shift every record
        // after this one.
        if (padded.size() % 2)
            padded.push_back(0);
        // Counts the record's own size (two words) and function (one word) too: 5 parameter bytes
        // are padded to 6 and give 3 + 3 = 6 words.
        const uint32_t words = static_cast<uint32_t>(3 + padded.size() / 2);
        Put32(m_records, words);
        Put16(m_records, function);
        m_records.insert(m_records.end(), padded.begin(), padded.end());
        m_maxRecord = std::max(m_maxRecord, words);
        return *this;
    }
    // A colour as two words, low half first: 0x00332211 gives 0x2211 and 0x0033.
    static std::vector<int> Color(COLORREF c) { return {static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16)}; }

    WmfWriter& SetMapMode(int mode) { return Record(metafile::META_SETMAPMODE, {mode}); }
    WmfWriter& SetWindowOrg(int x, int y) { return Record(metafile::META_SETWINDOWORG, {y, x}); }
    WmfWriter& SetWindowExt(int x, int y) { return Record(metafile::META_SETWINDOWEXT, {y, x}); }
    WmfWriter& SetBkMode(int mode) { return Record(metafile::META_SETBKMODE, {mode}); }
    WmfWriter& SetROP2(int mix) { return Record(metafile::META_SETROP2, {mix}); }
    WmfWriter& SetTextColor(COLORREF c) { return Record(metafile::META_SETTEXTCOLOR, {int(c & 0xFFFF), int(c >> 16)}); }
    WmfWriter& SetPolyFillMode(int mode) { return Record(metafile::META_SETPOLYFILLMODE, {mode}); }
    WmfWriter& SaveDC() { return Record(metafile::META_SAVEDC, {}); }
    // A negative n counts back from the current state, so -1, stored as 0xFFFF, undoes the latest
    // save.
    WmfWriter& RestoreDC(int n) { return Record(metafile::META_RESTOREDC, {n}); }
    // The parameters are a pen structure in its own field order, not a reversed argument list. The
    // width is a point of which only x counts, hence the 0 after it.
    WmfWriter& CreatePen(int style, int width, COLORREF c)
    {
        // Each creation is counted and no deletion is taken off, so the header's object count is
        // enough for all objects to exist at once.
        ++m_objects;
        return Record(metafile::META_CREATEPENINDIRECT, {style, width, 0, int(c & 0xFFFF), int(c >> 16)});
    }
    WmfWriter& CreateBrush(int style, COLORREF c, int hatch = 0)
    {
        ++m_objects;
        return Record(metafile::META_CREATEBRUSHINDIRECT, {style, int(c & 0xFFFF), int(c >> 16), hatch});
    }
    // Five words, eight single bytes and the face name with its terminator. "Arial" takes 10 + 8 +
    // 6 = 24 bytes, a record of 15 words.
    WmfWriter& CreateFont(int height, const std::string& face, int weight = FW_NORMAL, int escapement = 0)
    {
        ++m_objects;
        std::vector<uint8_t> p;
        // Height, width (0 leaves the choice to the font mapper), escapement, orientation and
        // weight. The escapement is given twice so that the characters turn with their line.
        for (int v : {height, 0, escapement, escapement, weight})
            Put16(p, static_cast<uint16_t>(v));
        for (int b : {0, 0, 0, 0, 0, 0, 0, 0})
            p.push_back(static_cast<uint8_t>(b));
        p.insert(p.end(), face.begin(), face.end());
        p.push_back(0);
        return Raw(metafile::META_CREATEFONTINDIRECT, p);
    }
    // A pattern brush of a packed DIB (header and bits) in RGB colours.
    WmfWriter& CreateDibPatternBrush(const std::vector<uint8_t>& dib)
    {
        ++m_objects;
        std::vector<uint8_t> p;
        Put16(p, BS_DIBPATTERN);
        // Usage 0 is DIB_RGB_COLORS: the DIB's colour table holds colours, not palette indices.
        Put16(p, 0);
        p.insert(p.end(), dib.begin(), dib.end());
        return Raw(metafile::META_DIBCREATEPATTERNBRUSH, p);
    }
    // A palette of count entries, all of the colour.
    WmfWriter& CreatePalette(int count, COLORREF c)
    {
        ++m_objects;
        std::vector<uint8_t> p;
        Put16(p, 0x300);
        // The count field has 16 bits while the loop writes count entries, so count must lie
        // within 0 to 65535 for the two to agree.
        Put16(p, static_cast<uint16_t>(count));
        // An entry is red, green, blue and flags, the byte order of a COLORREF written low byte
        // first; the mask leaves the flags at 0.
        for (int i = 0; i < count; ++i)
            Put32(p, c & 0x00FFFFFF);
        return Raw(metafile::META_CREATEPALETTE, p);
    }
    WmfWriter& CreateRegion(const std::vector<RECT>& bands)
    {
        ++m_objects;
        // One scan per rectangle, as the system writes simple regions.
        std::vector<uint8_t> p;
        // The fixed part takes 22 bytes and each scan 12, so two bands make 46 bytes. The
        // rectangles stand in the scans alone; the bounding box is written as zeros.
        Put16(p, 0);
        Put16(p, 6);
        Put32(p, 0);
        Put16(p, 0);
        Put16(p, static_cast<uint16_t>(bands.size()));
        Put16(p, 0);
        for (int v : {0, 0, 0, 0})
            Put16(p, static_cast<uint16_t>(v));
        for (const RECT& r : bands) {
            // The 2 counts the coordinates of the scan (left and right), not its rectangles, and
            // is repeated after them to close the scan.
            Put16(p, 2);
            Put16(p, static_cast<uint16_t>(r.top));
            Put16(p, static_cast<uint16_t>(r.bottom));
            Put16(p, static_cast<uint16_t>(r.left));
            Put16(p, static_cast<uint16_t>(r.right));
            Put16(p, 2);
        }
        return Raw(metafile::META_CREATEREGION, p);
    }
    // The index is a table slot, counted from 0. A created object takes the lowest free slot, so
    // after slot 0 is deleted the next creation is selected as 0 again.
    WmfWriter& SelectObject(int index) { return Record(metafile::META_SELECTOBJECT, {index}); }
    WmfWriter& DeleteObject(int index) { return Record(metafile::META_DELETEOBJECT, {index}); }
    WmfWriter& SelectClipRegion(int index) { return Record(metafile::META_SELECTCLIPREGION, {index}); }
    WmfWriter& IntersectClipRect(int l, int t, int r, int b) { return Record(metafile::META_INTERSECTCLIPRECT, {b, r, t, l}); }
    WmfWriter& MoveTo(int x, int y) { return Record(metafile::META_MOVETO, {y, x}); }
    WmfWriter& LineTo(int x, int y) { return Record(metafile::META_LINETO, {y, x}); }
    WmfWriter& Rectangle(int l, int t, int r, int b) { return Record(metafile::META_RECTANGLE, {b, r, t, l}); }
    WmfWriter& Ellipse(int l, int t, int r, int b) { return Record(metafile::META_ELLIPSE, {b, r, t, l}); }
    WmfWriter& RoundRect(int l, int t, int r, int b, int w, int h)
    {
        return Record(metafile::META_ROUNDRECT, {h, w, b, r, t, l});
    }
    WmfWriter& Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
    {
        // The whole argument list reversed: the end point of the arc comes first, then its start
        // point, then the box from bottom to left.
        return Record(metafile::META_PIE, {ye, xe, ys, xs, b, r, t, l});
    }
    // Points are an array, so each keeps x before y, unlike the reversed parameters of MoveTo and
    // LineTo. The format's count comes first, in 16 bits.
    WmfWriter& Polygon(const std::vector<POINT>& points)
    {
        std::vector<uint8_t> p;
        Put16(p, static_cast<uint16_t>(points.size()));
        for (const POINT& pt : points) {
            Put16(p, static_cast<uint16_t>(pt.x));
            Put16(p, static_cast<uint16_t>(pt.y));
        }
        return Raw(metafile::META_POLYGON, p);
    }
    WmfWriter& TextOut(int x, int y, const std::string& text)
    {
        std::vector<uint8_t> p;
        // The length is that of the text without the padding byte.
        Put16(p, static_cast<uint16_t>(text.size()));
        p.insert(p.end(), text.begin(), text.end());
        // The position follows the text and must start on a word, which Raw's padding at the end
        // could not achieve. "abc" gives 2 + 3 + 1 + 4 = 10 bytes.
        if (text.size() % 2)
            p.push_back(0);
        Put16(p, static_cast<uint16_t>(y));
        Put16(p, static_cast<uint16_t>(x));
        return Raw(metafile::META_TEXTOUT, p);
    }
    WmfWriter& PatBlt(int x, int y, int w, int h, DWORD rop)
    {
        // The raster operation is one 32-bit value, so its low half comes first although the
        // arguments around it are reversed.
        return Record(metafile::META_PATBLT, {int(rop & 0xFFFF), int(rop >> 16), h, w, y, x});
    }
    // A packed DIB stretched over the destination.
    WmfWriter& StretchDib(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const std::vector<uint8_t>& dib,
                          DWORD rop = 0x00CC0020)
    {
        std::vector<uint8_t> p;
        Put32(p, rop);
        // Source size and corner, then destination size and corner, each with the vertical value
        // first. With the raster operation this makes 20 bytes, after which the DIB starts.
        for (int v : {sh, sw, sy, sx, h, w, y, x})
            Put16(p, static_cast<uint16_t>(v));
        p.insert(p.end(), dib.begin(), dib.end());
        return Raw(metafile::META_DIBSTRETCHBLT, p);
    }

    // The metafile: header, records, end record; with the placeable header before it when the
    // box has a size.
    std::vector<uint8_t> Bytes(const RECT* placeable = nullptr, int inch = 1440) const
    {
        std::vector<uint8_t> out;
        if (placeable) {
            std::vector<uint8_t> p;
            Put32(p, metafile::kPlaceableMagic);
            Put16(p, 0);
            for (LONG v : {placeable->left, placeable->top, placeable->right, placeable->bottom})
                Put16(p, static_cast<uint16_t>(v));
            Put16(p, static_cast<uint16_t>(inch));
            Put32(p, 0);
            // The checksum is the exclusive or of the ten words before it, so it has to be
            // computed once the other fields are in place.
            uint16_t sum = 0;
            for (size_t i = 0; i < 20; i += 2)
                sum ^= static_cast<uint16_t>(p[i] | (p[i + 1] << 8));
            Put16(p, sum);
            out = p;
        }
        // The length in words of the 9-word header, the records and the 3-word end record. The
        // placeable header is not counted. A single SetMapMode record of 4 words gives 9 + 4 + 3 =
        // 16.
        const uint32_t words = static_cast<uint32_t>(9 + m_records.size() / 2 + 3);
        Put16(out, 1);
        Put16(out, 9);
        Put16(out, 0x0300);
        Put32(out, words);
        Put16(out, static_cast<uint16_t>(m_objects));
        Put32(out, m_maxRecord);
        Put16(out, 0);
        out.insert(out.end(), m_records.begin(), m_records.end());
        // The end record: a size of 3 words and function 0. It is written here and not through
        // Raw, so Bytes can be called again after more records are added.
        Put32(out, 3);
        Put16(out, 0);
        return out;
    }

private:
    // Finished records only; the header and end record are added by Bytes.
    std::vector<uint8_t> m_records;
    // In words. Starts at the size of the end record, which does not pass through Raw and is the
    // largest record when there are no others.
    uint32_t m_maxRecord = 3;
    int m_objects = 0;
};

// Enhanced metafile records; parameters are 32-bit values unless put as raw bytes.
class EmfWriter {
public:
    // Bounds in device pixels, frame in hundredths of a millimetre, the reference device.
    EmfWriter(RECT bounds, RECT frame, SIZE device = {1000, 1000}, SIZE millimetres = {100, 100})
        : m_bounds(bounds), m_frame(frame), m_device(device), m_millimetres(millimetres)
    {
    }

    // The values are 64-bit so that signed coordinates, unsigned colours and float bits fit one
    // list without narrowing. The low 32 bits are stored: -1 becomes 0xFFFFFFFF.
    EmfWriter& Record(uint32_t type, std::initializer_list<int64_t> values)
    {
        std::vector<uint8_t> params;
        for (int64_t v : values)
            Put32(params, static_cast<uint32_t>(v));
        return Raw(type, params);
    }
    // Unlike a Windows metafile record, the type comes before the size, and the size is in bytes:
    // 9 parameter bytes are padded to 12 and give 8 + 12 = 20.
    EmfWriter& Raw(uint32_t type, const std::vector<uint8_t>& params)
    {
        std::vector<uint8_t> padded = params;
        while (padded.size() % 4)
            padded.push_back(0);
        Put32(m_records, type);
        Put32(m_records, static_cast<uint32_t>(8 + padded.size()));
        m_records.insert(m_records.end(), padded.begin(), padded.end());
        ++m_count;
        return *this;
    }
    // The bit pattern of the float, not its value, so that it passes through Record's cast
    // unchanged: 1.0 gives 0x3F800000.
    static int64_t Float(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    }

    EmfWriter& SetMapMode(int mode) { return Record(metafile::EMR_SETMAPMODE, {mode}); }
    EmfWriter& SetWindowExt(int x, int y) { return Record(metafile::EMR_SETWINDOWEXTEX, {x, y}); }
    EmfWriter& SetWindowOrg(int x, int y) { return Record(metafile::EMR_SETWINDOWORGEX, {x, y}); }
    EmfWriter& SetViewportExt(int x, int y) { return Record(metafile::EMR_SETVIEWPORTEXTEX, {x, y}); }
    EmfWriter& SetViewportOrg(int x, int y) { return Record(metafile::EMR_SETVIEWPORTORGEX, {x, y}); }
    EmfWriter& SetROP2(int mix) { return Record(metafile::EMR_SETROP2, {mix}); }
    EmfWriter& SetBkMode(int mode) { return Record(metafile::EMR_SETBKMODE, {mode}); }
    EmfWriter& SetTextColor(COLORREF c) { return Record(metafile::EMR_SETTEXTCOLOR, {c}); }
    EmfWriter& SetTextAlign(UINT align) { return Record(metafile::EMR_SETTEXTALIGN, {align}); }
    EmfWriter& SaveDC() { return Record(metafile::EMR_SAVEDC, {}); }
    EmfWriter& RestoreDC(int n) { return Record(metafile::EMR_RESTOREDC, {n}); }
    // The result is x' = m11 * x + m21 * y + dx and y' = m12 * x + m22 * y + dy. With m11 = 2, m21
    // = 0 and dx = 10, x = 5 lands on 20.
    EmfWriter& SetWorldTransform(float m11, float m12, float m21, float m22, float dx, float dy)
    {
        return Record(metafile::EMR_SETWORLDTRANSFORM,
                      {Float(m11), Float(m12), Float(m21), Float(m22), Float(dx), Float(dy)});
    }
    // Here the record names the slot the object goes to. Slot 0 stands for the metafile itself and
    // the header gives 16 handles, so the indices to use are 1 to 15.
    EmfWriter& CreatePen(uint32_t index, int style, int width, COLORREF c)
    {
        return Record(metafile::EMR_CREATEPEN, {index, style, width, 0, c});
    }
    // The four zeros after the index are the offsets and sizes of a pattern DIB, and the last two
    // values are the hatch and the number of dash lengths. This writes solid-coloured pens without
    // a custom dash array.
    EmfWriter& ExtCreatePen(uint32_t index, int style, int width, COLORREF c)
    {
        return Record(metafile::EMR_EXTCREATEPEN, {index, 0, 0, 0, 0, style, width, BS_SOLID, c, 0, 0});
    }
    EmfWriter& CreateBrush(uint32_t index, int style, COLORREF c, int hatch = 0)
    {
        return Record(metafile::EMR_CREATEBRUSHINDIRECT, {index, style, c, hatch});
    }
    EmfWriter& CreateFont(uint32_t index, int height, const std::u16string& face, int weight = FW_NORMAL, int escapement = 0)
    {
        std::vector<uint8_t> p;
        for (int64_t v : {int64_t{index}, int64_t{height}, int64_t{0}, int64_t{escapement}, int64_t{escapement},
                          int64_t{weight}})
            Put32(p, static_cast<uint32_t>(v));
        for (int b = 0; b < 8; ++b)
            p.push_back(0);
        // The face field is always 32 units, filled up with zeros. A name of up to 31 units keeps
        // its terminator; a longer one is cut at 32 and has none.
        for (size_t i = 0; i < 32; ++i)
            Put16(p, i < face.size() ? face[i] : 0);
        return Raw(metafile::EMR_EXTCREATEFONTINDIRECTW, p);
    }
    // A table slot, or a stock object when the top bit is set: 0x80000000 selects WHITE_BRUSH.
    EmfWriter& SelectObject(uint32_t index) { return Record(metafile::EMR_SELECTOBJECT, {index}); }
    EmfWriter& DeleteObject(uint32_t index) { return Record(metafile::EMR_DELETEOBJECT, {index}); }
    EmfWriter& MoveTo(int x, int y) { return Record(metafile::EMR_MOVETOEX, {x, y}); }
    EmfWriter& LineTo(int x, int y) { return Record(metafile::EMR_LINETO, {x, y}); }
    EmfWriter& Rectangle(int l, int t, int r, int b) { return Record(metafile::EMR_RECTANGLE, {l, t, r, b}); }
    EmfWriter& Ellipse(int l, int t, int r, int b) { return Record(metafile::EMR_ELLIPSE, {l, t, r, b}); }
    EmfWriter& Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
    {
        return Record(metafile::EMR_PIE, {l, t, r, b, xs, ys, xe, ye});
    }
    EmfWriter& IntersectClipRect(int l, int t, int r, int b) { return Record(metafile::EMR_INTERSECTCLIPRECT, {l, t, r, b}); }
    EmfWriter& BeginPath() { return Record(metafile::EMR_BEGINPATH, {}); }
    EmfWriter& EndPath() { return Record(metafile::EMR_ENDPATH, {}); }
    // The four zeros are the bounds rectangle the format puts in this record.
    EmfWriter& FillPath() { return Record(metafile::EMR_FILLPATH, {0, 0, 0, 0}); }
    EmfWriter& StrokePath() { return Record(metafile::EMR_STROKEPATH, {0, 0, 0, 0}); }
    EmfWriter& SelectClipPath(int mode) { return Record(metafile::EMR_SELECTCLIPPATH, {mode}); }
    // A curve needs its start point and then three points per segment, so 4, 7 or 10 points are
    // complete. Coordinates are cut to 16 bits, which holds -32768 to 32767.
    EmfWriter& PolyBezier16(const std::vector<POINT>& points)
    {
        std::vector<uint8_t> p;
        for (int v : {0, 0, 0, 0})
            Put32(p, static_cast<uint32_t>(v));
        Put32(p, static_cast<uint32_t>(points.size()));
        for (const POINT& pt : points) {
            Put16(p, static_cast<uint16_t>(pt.x));
            Put16(p, static_cast<uint16_t>(pt.y));
        }
        return Raw(metafile::EMR_POLYBEZIER16, p);
    }
    // An empty bounds rectangle, a 32-bit count and 16-bit points: a triangle takes 16 + 4 + 12 =
    // 32 parameter bytes. The first point need not be repeated, since a polygon closes itself.
    EmfWriter& Polygon16(const std::vector<POINT>& points)
    {
        std::vector<uint8_t> p;
        for (int v : {0, 0, 0, 0})
            Put32(p, static_cast<uint32_t>(v));
        Put32(p, static_cast<uint32_t>(points.size()));
        for (const POINT& pt : points) {
            Put16(p, static_cast<uint16_t>(pt.x));
            Put16(p, static_cast<uint16_t>(pt.y));
        }
        return Raw(metafile::EMR_POLYGON16, p);
    }
    // No rectangles: the clip region is removed (no region data).
    EmfWriter& SelectClipRegion(const std::vector<RECT>& rects, int mode)
    {
        // Region data with no rectangles would be an empty region, which clips everything away; a
        // data size of 0 says that there is no region. GDI accepts this only with mode RGN_COPY.
        if (rects.empty())
            return Record(metafile::EMR_EXTSELECTCLIPRGN, {0, mode});
        std::vector<uint8_t> p;
        // The size of the region data alone: a 32-byte header and 16 bytes a rectangle, so two
        // rectangles give 64.
        Put32(p, static_cast<uint32_t>(32 + 16 * rects.size()));
        Put32(p, static_cast<uint32_t>(mode));
        Put32(p, 32);
        Put32(p, 1);
        Put32(p, static_cast<uint32_t>(rects.size()));
        Put32(p, static_cast<uint32_t>(16 * rects.size()));
        for (int v : {0, 0, 0, 0})
            Put32(p, static_cast<uint32_t>(v));
        for (const RECT& r : rects)
            for (LONG v : {r.left, r.top, r.right, r.bottom})
                Put32(p, static_cast<uint32_t>(v));
        return Raw(metafile::EMR_EXTSELECTCLIPRGN, p);
    }
    // A UTF-16 text at (x, y), with advances when given.
    EmfWriter& TextOutW(int x, int y, const std::u16string& text, const std::vector<int>& advances = {}, UINT options = 0,
                        RECT rect = {})
    {
        std::vector<uint8_t> p;
        for (int v : {0, 0, 0, 0})
            Put32(p, static_cast<uint32_t>(v));
        Put32(p, GM_COMPATIBLE);
        Put32(p, static_cast<uint32_t>(Float(1)));
        Put32(p, static_cast<uint32_t>(Float(1)));
        // Offsets count from the start of the record: 8 bytes of type and size, 28 of bounds, mode
        // and scales, and 40 of text fields put the string at 76.
        const uint32_t stringAt = 8 + 28 + 40;
        // The text's bytes rounded up to a multiple of 4, so that the advances are aligned: 3
        // units take 6 bytes, rounded to 8, and the advances start at 84.
        const uint32_t textBytes = static_cast<uint32_t>((text.size() * 2 + 3) / 4 * 4);
        Put32(p, static_cast<uint32_t>(x));
        Put32(p, static_cast<uint32_t>(y));
        Put32(p, static_cast<uint32_t>(text.size()));
        Put32(p, stringAt);
        Put32(p, options);
        for (LONG v : {rect.left, rect.top, rect.right, rect.bottom})
            Put32(p, static_cast<uint32_t>(v));
        // Without advances the offset is 0. When given, there must be one for each UTF-16 unit, as
        // a reader takes their number from the text length.
        Put32(p, advances.empty() ? 0 : stringAt + textBytes);
        for (char16_t c : text)
            Put16(p, c);
        // Has to pad to exactly textBytes, or the advances would not lie at the offset written
        // above. The 8 stands for the type and size that Raw puts in front.
        while ((p.size() + 8) % 4)
            p.push_back(0);
        for (int a : advances)
            Put32(p, static_cast<uint32_t>(a));
        return Raw(metafile::EMR_EXTTEXTOUTW, p);
    }
    // A DIB (header and colour table apart from the bits) stretched over the destination.
    EmfWriter& StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const std::vector<uint8_t>& info,
                             const std::vector<uint8_t>& bits, DWORD rop = 0x00CC0020)
    {
        std::vector<uint8_t> p;
        // Type and size, then 16 bytes of bounds and fourteen 32-bit fields: the header starts at
        // 80. The bits follow it without a gap, so a 40-byte header puts them at 120.
        const uint32_t fixed = 8 + 72;
        for (int v : {0, 0, 0, 0})
            Put32(p, static_cast<uint32_t>(v));
        // The destination is split: its corner comes first and its size last, after the source
        // rectangle, the offsets and sizes, the usage (0, RGB colours) and the raster operation.
        for (int64_t v : {int64_t{x}, int64_t{y}, int64_t{sx}, int64_t{sy}, int64_t{sw}, int64_t{sh}, int64_t{fixed},
                          int64_t(info.size()), int64_t(fixed + info.size()), int64_t(bits.size()), int64_t{0},
                          int64_t{rop}, int64_t{w}, int64_t{h}})
            Put32(p, static_cast<uint32_t>(v));
        p.insert(p.end(), info.begin(), info.end());
        p.insert(p.end(), bits.begin(), bits.end());
        return Raw(metafile::EMR_STRETCHDIBITS, p);
    }

    // Header record (with a description), the records, and the end record with its palette.
    std::vector<uint8_t> Bytes(const std::vector<uint32_t>& palette = {}, const std::u16string& description = u"") const
    {
        // The end record and the description are built first because the header states the size of
        // the whole file.
        std::vector<uint8_t> eof;
        Put32(eof, metafile::EMR_EOF);
        // Five fields of 4 bytes and the palette: two entries make 28.
        const uint32_t eofSize = static_cast<uint32_t>(20 + 4 * palette.size());
        Put32(eof, eofSize);
        Put32(eof, static_cast<uint32_t>(palette.size()));
        Put32(eof, 16);
        for (uint32_t e : palette)
            Put32(eof, e);
        // The size is repeated as the last field, after the palette, so that the end record can be
        // found from the end of the file.
        Put32(eof, eofSize);

        std::vector<uint8_t> desc;
        for (char16_t c : description)
            Put16(desc, c);
        while (desc.size() % 4)
            desc.push_back(0);
        // The fixed header with its later extensions takes 108 bytes, and the description follows
        // at that offset. Three units are padded to 8 bytes and make a header of 116.
        const uint32_t headerSize = static_cast<uint32_t>(108 + desc.size());
        std::vector<uint8_t> out;
        Put32(out, metafile::EMR_HEADER);
        Put32(out, headerSize);
        for (LONG v : {m_bounds.left, m_bounds.top, m_bounds.right, m_bounds.bottom, m_frame.left, m_frame.top,
                       m_frame.right, m_frame.bottom})
            Put32(out, static_cast<uint32_t>(v));
        Put32(out, metafile::kEmfSignature);
        Put32(out, 0x10000);
        Put32(out, static_cast<uint32_t>(headerSize + m_records.size() + eof.size()));
        // The header and end record count as records but do not pass through Raw, hence the 2.
        Put32(out, static_cast<uint32_t>(m_count + 2));
        Put16(out, 16); // handles
        Put16(out, 0);
        Put32(out, static_cast<uint32_t>(description.size()));
        Put32(out, description.empty() ? 0 : 108);
        Put32(out, static_cast<uint32_t>(palette.size()));
        for (LONG v : {m_device.cx, m_device.cy, m_millimetres.cx, m_millimetres.cy})
            Put32(out, static_cast<uint32_t>(v));
        for (int v : {0, 0, 0})
            Put32(out, static_cast<uint32_t>(v)); // no pixel format, no OpenGL
        // The device size once more, in micrometres.
        Put32(out, static_cast<uint32_t>(m_millimetres.cx * 1000));
        Put32(out, static_cast<uint32_t>(m_millimetres.cy * 1000));
        out.insert(out.end(), desc.begin(), desc.end());
        out.insert(out.end(), m_records.begin(), m_records.end());
        out.insert(out.end(), eof.begin(), eof.end());
        return out;
    }

private:
    RECT m_bounds;
    RECT m_frame;
    // With the default device, 1000 pixels span 100 mm, so a pixel is 0.1 mm and a frame matching
    // the bounds has ten times their numbers.
    SIZE m_device;
    SIZE m_millimetres;
    std::vector<uint8_t> m_records;
    int m_count = 0;
};

// A PCX file: the 128-byte header and the run-length data as given, then the trailer when given.
struct PcxHeader {
    int version = 5;
    // Bits of one pixel in one plane; the colour depth is this times planes.
    int bitsPerPixel = 8;
    int width = 1;
    int height = 1;
    int planes = 1;
    // Bytes of one plane's row once decoded. It is written as given and not derived from the
    // width, so the two have to be set together.
    int bytesPerLine = 1;
    std::vector<uint32_t> palette16; // 0xRRGGBB
    int manufacturer = 10;
};

// The data must already be run-length encoded, as it is copied unchanged. Header bytes that are
// not set below stay 0, including the left and top of the picture.
inline std::vector<uint8_t> MakePcx(const PcxHeader& h, const std::vector<uint8_t>& data,
                                    const std::vector<uint32_t>& trailer = {})
{
    std::vector<uint8_t> out(128, 0);
    out[0] = static_cast<uint8_t>(h.manufacturer);
    out[1] = static_cast<uint8_t>(h.version);
    out[2] = 1;
    out[3] = static_cast<uint8_t>(h.bitsPerPixel);
    // The header holds the last column and row, not the size: a width of 640 is stored as 639.
    // Width and height must be at least 1, as 0 would wrap to 65535.
    platform::WriteLittleEndian16(out.data() + 8, static_cast<uint16_t>(h.width - 1));
    platform::WriteLittleEndian16(out.data() + 10, static_cast<uint16_t>(h.height - 1));
    // Sixteen entries of red, green and blue fill bytes 16 to 63. Further entries are ignored and
    // absent ones stay black.
    for (size_t i = 0; i < h.palette16.size() && i < 16; ++i) {
        out[16 + 3 * i] = static_cast<uint8_t>(h.palette16[i] >> 16);
        out[17 + 3 * i] = static_cast<uint8_t>(h.palette16[i] >> 8);
        out[18 + 3 * i] = static_cast<uint8_t>(h.palette16[i]);
    }
    out[65] = static_cast<uint8_t>(h.planes);
    platform::WriteLittleEndian16(out.data() + 66, static_cast<uint16_t>(h.bytesPerLine));
    out.insert(out.end(), data.begin(), data.end());
    if (!trailer.empty()) {
        // The marker byte 12 and 256 entries of 3 bytes make 769 bytes, and readers look for the
        // marker at that distance from the end. Nothing may be appended after it.
        out.push_back(12);
        for (size_t i = 0; i < 256; ++i) {
            // The palette always has its full 256 entries: a shorter trailer is filled up with
            // black and a longer one is cut.
            const uint32_t c = i < trailer.size() ? trailer[i] : 0;
            out.push_back(static_cast<uint8_t>(c >> 16));
            out.push_back(static_cast<uint8_t>(c >> 8));
            out.push_back(static_cast<uint8_t>(c));
        }
    }
    return out;
}

} // namespace corvanta::testing
