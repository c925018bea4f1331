/*
 * Loads a Windows or an enhanced metafile into memory, plays it into a rectangle of a canvas, and
 * can save the drawn result as a bitmap file. ReadFile empties the object and picks one of two
 * readers by extension; a reader sets its flag, m_bWmf or m_bEmf, only once its bytes are checked
 * and held. Draw and CountRecords choose their branch by these flags and use the held bytes
 * without testing them again. The file is closed when a reader returns, so painting works from
 * memory alone.
 */
#include "objects/image/Wmf.h"

#include <algorithm>
#include <fstream>

#include "objects/image/MetafilePlayer.h"
#include "objects/image/MetafileRecords.h"
#include "objects/image/MetafileSupport.h"
#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "storage/PathHelpers.h"

namespace {

constexpr size_t kPlaceableSize = 22;
constexpr size_t kWmfHeaderSize = 18;

// Reads up to `size` bytes from the offset; the bytes read.
size_t ReadAt(CAppFile& file, uint64_t offset, uint8_t* buffer, size_t size)
{
    // A failed seek counts as nothing read. Callers compare the returned count with the size they
    // asked for, so a failed seek and a short file end the same way.
    if (file.Seek(static_cast<int64_t>(offset), CFile::begin) < 0)
        return 0;
    size_t got = 0;
    while (got < size) {
        // One call may deliver less than asked, so the loop goes on until the buffer is full or a
        // read yields 0. The cap of 1 << 30 keeps the request within UINT even when size_t is
        // wider.
        UINT n = file.Read(buffer + got, static_cast<UINT>(std::min<size_t>(size - got, 1u << 30)));
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

// The caller must have the header in memory already. Its first word is the metafile type, 1 for
// memory and 2 for disk, and both are accepted.
bool ValidWmfHeader(const uint8_t* h)
{
    const uint16_t type = platform::ReadLittleEndian16(h);
    return type == 1 || type == 2;
}

} // namespace

// The container is kept as a plain pointer and not freed here, so it must outlive every ReadFile
// call.
CWmf::CWmf(CPmtFile* container) : m_pContainer(container) { m_file.m_nMode = CAppFile::modeInternalOrDisk; }

CWmf::~CWmf() { Free(); }

// Both flags must go together with the data: a flag left set over emptied bits would send Draw and
// CountRecords to a null m_hWmfBits. m_file needs no care here, as the readers close it on each
// path after opening it.
void CWmf::Free()
{
    m_bWmf = m_bEmf = false;
    m_emfHeader.reset();
    m_strDescription.clear();
    m_paletteEntries.clear();
    m_logPalette.reset();
    m_placeable.reset();
    m_hWmfBits.reset();
    m_emf.clear();
    m_hPalette.reset();
}

// The old metafile is dropped before the extension is looked at, so an unknown extension or a
// failed read leaves the object empty instead of showing the previous picture.
BOOL CWmf::ReadFile(const std::string& path)
{
    Free();
    const std::string extension = GetUpperExtension(path);
    if (extension == ".WMF")
        return ReadWindowsMetafile(path);
    if (extension == ".EMF")
        return ReadEnhancedMetafile(path);
    return 0;
}

// A placeable metafile keeps its 22 bytes apart; the metafile's own size in words never makes
// the read go past the file.
BOOL CWmf::ReadWindowsMetafile(const std::string& path)
{
    m_file.m_nMode = CAppFile::modeInternalOrDisk;
    if (!m_file.OpenInContainer(m_pContainer, path, CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    uint8_t first[4];
    const bool gotFirst = m_file.Read(first, 4) == 4;
    m_file.Close();
    // A file shorter than four bytes ends here, since it cannot be told whether it starts with the
    // placeable key.
    if (!gotFirst)
        return 0;
    if (!m_file.OpenInContainer(m_pContainer, path, CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    const uint64_t length = m_file.GetLength();
    uint64_t start = 0;
    if (platform::ReadLittleEndian32(first) == metafile::kPlaceableMagic) {
        uint8_t p[kPlaceableSize];
        if (ReadAt(m_file, 0, p, kPlaceableSize) != kPlaceableSize) {
            m_file.Close();
            return 0;
        }
        // The fields are taken one by one because the 22 bytes in the file are packed and
        // little-endian, while the struct may be padded for alignment. The casts to int16_t keep
        // negative coordinates: 0xFF9C becomes -100.
        PlaceableMetafileHeader h;
        h.key = platform::ReadLittleEndian32(p);
        h.handle = platform::ReadLittleEndian16(p + 4);
        h.left = static_cast<int16_t>(platform::ReadLittleEndian16(p + 6));
        h.top = static_cast<int16_t>(platform::ReadLittleEndian16(p + 8));
        h.right = static_cast<int16_t>(platform::ReadLittleEndian16(p + 10));
        h.bottom = static_cast<int16_t>(platform::ReadLittleEndian16(p + 12));
        h.inch = platform::ReadLittleEndian16(p + 14);
        h.reserved = platform::ReadLittleEndian32(p + 16);
        h.checksum = platform::ReadLittleEndian16(p + 20);
        m_placeable = h;
        // From here on offsets count from the metafile's own header, which follows the placeable
        // one.
        start = kPlaceableSize;
    }
    uint8_t header[kWmfHeaderSize];
    if (ReadAt(m_file, start, header, kWmfHeaderSize) != kWmfHeaderSize || !ValidWmfHeader(header)) {
        m_file.Close();
        // m_placeable was filled before this check, so each later failure has to clear it again;
        // otherwise GetPlaceableHeader would report a header with no metafile loaded.
        m_placeable.reset();
        return 0;
    }
    const uint64_t words = platform::ReadLittleEndian32(header + 6);
    // The header gives the size in 16-bit words. With 100 words declared, 200 bytes are wanted; if
    // the file has 150 bytes and a placeable header, only 150 - 22 = 128 remain and 128 are read.
    // The smallest of the three limits wins.
    const uint64_t size = std::min<uint64_t>({words * 2, length > start ? length - start : 0, platform::kMaxDibBytes});
    // Less than a full header allocates nothing, and the null block then takes the failure path
    // below before its data is touched.
    HGLOBAL bits = size >= kWmfHeaderSize ? platform::GlobalBlock::Allocate(size) : nullptr;
    if (!bits || ReadAt(m_file, start, bits->Data(), static_cast<size_t>(size)) != size) {
        m_file.Close();
        m_placeable.reset();
        return 0;
    }
    m_file.Close();
    m_hWmfBits = std::move(bits);
    m_bWmf = true;
    return 1;
}

BOOL CWmf::ReadEnhancedMetafile(const std::string& path)
{
    m_file.m_nMode = CAppFile::modeInternalOrDisk;
    if (!m_file.OpenInContainer(m_pContainer, path, CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    const uint64_t length = m_file.GetLength();
    uint8_t type[4];
    // The first record of an enhanced metafile must be its header record. The length is checked
    // here too, before it decides the size of the buffer.
    if (m_file.Read(type, 4) != 4 || platform::ReadLittleEndian32(type) != metafile::EMR_HEADER ||
        length > platform::kMaxDibBytes) {
        m_file.Close();
        return 0;
    }
    std::vector<uint8_t> bytes;
    try {
        // The size comes from the file, so running out of memory is treated as a failed load and
        // does not reach the caller as an exception.
        bytes.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        m_file.Close();
        return 0;
    }
    const size_t got = ReadAt(m_file, 0, bytes.data(), bytes.size());
    m_file.Close();
    // The fixed header fields are read at offsets up to 84 below, so a file shorter than the
    // smallest header is turned away first.
    if (got != bytes.size() || bytes.size() < metafile::kEmfHeaderMinimum)
        return 0;
    metafile::RecordReader r(bytes.data(), bytes.size());
    EnhancedMetafileHeader h;
    h.type = r.U32(0);
    h.size = r.U32(4);
    h.bounds = RECT{r.I32(8), r.I32(12), r.I32(16), r.I32(20)};
    h.frame = RECT{r.I32(24), r.I32(28), r.I32(32), r.I32(36)};
    h.signature = r.U32(40);
    h.version = r.U32(44);
    h.bytes = r.U32(48);
    h.records = r.U32(52);
    h.handles = r.U16(56);
    h.descriptionChars = r.U32(60);
    h.descriptionOffset = r.U32(64);
    h.paletteEntries = r.U32(68);
    h.device = SIZE{r.I32(72), r.I32(76)};
    h.millimetres = SIZE{r.I32(80), r.I32(84)};
    // This is the last test that can reject the file; the members are filled only after it. The
    // bound on h.size also gives the clamp below a lower limit that does not exceed its upper one.
    if (h.signature != metafile::kEmfSignature || h.size < metafile::kEmfHeaderMinimum || h.size > bytes.size())
        return 0;
    // The description lies within the header record; the palette entries in the last record.
    if (h.descriptionChars && h.descriptionOffset >= metafile::kEmfHeaderMinimum &&
        r.Has(h.descriptionOffset, uint64_t{h.descriptionChars} * 2) &&
        uint64_t{h.descriptionOffset} + uint64_t{h.descriptionChars} * 2 <= h.size)
        m_strDescription = metafile::Utf16ToUtf8(bytes.data() + h.descriptionOffset, h.descriptionChars);
    if (h.paletteEntries) {
        // The declared length is held between the header's size and the bytes really read. For a
        // 1000-byte file with a 108-byte header, a declared 5000 gives 1000 and a declared 50
        // gives 108.
        const size_t end = static_cast<size_t>(std::clamp<uint64_t>(h.bytes, h.size, bytes.size()));
        size_t pos = 0;
        while (pos + 8 <= end) {
            const uint32_t recordType = platform::ReadLittleEndian32(bytes.data() + pos);
            const uint32_t recordSize = platform::ReadLittleEndian32(bytes.data() + pos + 4);
            // A record is at least its type and size, 8 bytes. A size of 0 would keep pos in place
            // and loop forever, and one beyond the end would lead past the buffer. The subtraction
            // cannot wrap, as the loop condition keeps pos below end.
            if (recordSize < 8 || recordSize > end - pos)
                break;
            if (recordType == metafile::EMR_EOF) {
                metafile::RecordReader eof(bytes.data() + pos, recordSize);
                // The offset counts from the start of this record, not of the file, hence pos +
                // offset below. Two entries at offset 16 need 16 + 2 * 4 = 24 bytes within the
                // record; if they do not fit, no entry is taken.
                const uint32_t count = eof.U32(8), offset = eof.U32(12);
                if (count && eof.Has(offset, uint64_t{count} * 4))
                    for (uint32_t i = 0; i < count; ++i) {
                        const uint8_t* e = bytes.data() + pos + offset + 4 * size_t{i};
                        m_paletteEntries.push_back(platform::PALETTEENTRY{e[0], e[1], e[2], e[3]});
                    }
                break;
            }
            pos += recordSize;
        }
    }
    if (!m_paletteEntries.empty()) {
        platform::LogicalPalette palette;
        palette.palVersion = 0x300;
        palette.entries = m_paletteEntries;
        m_logPalette = palette;
        // m_hPalette gets its own copy, separate from m_logPalette. Without entries it stays
        // empty, as Free left it.
        m_hPalette = std::make_unique<platform::LogicalPalette>(palette);
    }
    m_emfHeader = h;
    m_emf = std::move(bytes);
    m_bEmf = true;
    return 1;
}

// At most one flag is set, because ReadFile frees first and runs one reader; with neither set the
// count is 0.
int CWmf::CountRecords() const
{
    if (m_bWmf)
        return CountWindowsMetafileRecords(std::span<const uint8_t>(m_hWmfBits->Data(), m_hWmfBits->Size()));
    if (m_bEmf)
        return CountEnhancedMetafileRecords(m_emf);
    return 0;
}

// With nothing loaded the rectangle is still filled with the background and the result is 0. A
// loaded metafile of which no record plays also gives 0.
BOOL CWmf::Draw(platform::Canvas* dc, const RECT& rect, COLORREF background)
{
    if (!dc)
        return 0;
    // An enhanced metafile is played over white, which covers the background wholly.
    if (m_bWmf || !m_bEmf)
        dc->FillSolidRect(rect, background);
    if (m_bWmf) {
        // The map mode, origins and extents set here, and whatever the records change, are undone
        // by RestoreState, so the caller's canvas keeps its own mapping.
        const int depth = dc->SaveState();
        dc->SetMapMode(MM_ANISOTROPIC);
        if (m_placeable) {
            dc->SetViewportOrg(rect.left, rect.top);
            dc->SetViewportExt(rect.right, rect.bottom);
            // The bounding box is where the picture lies: its window until the metafile's own
            // window records say otherwise. A box of no size leaves units one pixel each.
            const int left = std::min(m_placeable->left, m_placeable->right);
            const int top = std::min(m_placeable->top, m_placeable->bottom);
            const int width = std::abs(m_placeable->right - m_placeable->left);
            const int height = std::abs(m_placeable->bottom - m_placeable->top);
            if (width > 0 && height > 0) {
                dc->SetWindowOrg(left, top);
                dc->SetWindowExt(width, height);
            } else {
                dc->SetWindowExt(rect.right, rect.bottom);
            }
        } else {
            dc->SetViewportExt(rect.right, rect.bottom);
            dc->SetViewportOrg(rect.left, rect.top);
        }
        const int played = PlayWindowsMetafile(*dc, std::span<const uint8_t>(m_hWmfBits->Data(), m_hWmfBits->Size()));
        dc->RestoreState(depth);
        return played > 0;
    }
    if (!m_bEmf)
        return 0;
    dc->FillSolidRect(rect, RGB(255, 255, 255));
    // Without usable device sizes the conversion below would divide by zero or give an empty
    // window, so the picture is then played straight into the rectangle.
    RECT play = rect;
    const int depth = dc->SaveState();
    if (m_emfHeader && m_emfHeader->device.cx > 0 && m_emfHeader->device.cy > 0 && m_emfHeader->millimetres.cx > 0 &&
        m_emfHeader->millimetres.cy > 0) {
        // The frame in the reference device's pixels; the whole device maps onto the rectangle.
        const EnhancedMetafileHeader& h = *m_emfHeader;
        // The frame is in hundredths of a millimetre, hence the factor 100. On a device 1920
        // pixels and 508 millimetres wide, 2540 becomes 2540 * 1920 / 50800 = 96 pixels. The
        // product is taken in 64 bits because it can exceed a 32-bit LONG.
        auto convert = [](LONG v, LONG pixels, LONG millimetres) {
            return static_cast<LONG>(int64_t{v} * pixels / (int64_t{millimetres} * 100));
        };
        play = RECT{convert(h.frame.left, h.device.cx, h.millimetres.cx), convert(h.frame.top, h.device.cy, h.millimetres.cy),
                    convert(h.frame.right, h.device.cx, h.millimetres.cx),
                    convert(h.frame.bottom, h.device.cy, h.millimetres.cy)};
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowOrg(0, 0);
        dc->SetWindowExt(h.device.cx, h.device.cy);
        dc->SetViewportExt(rect.right - rect.left, rect.bottom - rect.top);
    }
    // The palette is the screen's business only; there is none to realise here.
    const int played = PlayEnhancedMetafile(*dc, m_emf, play);
    dc->RestoreState(depth);
    return played > 0;
}

BOOL CWmf::RenderToBitmapFile(const std::string& fileName, const RECT& rect, BOOL fill, COLORREF fillColor)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // The size is multiplied in 64 bits: 40000 by 40000 at 4 bytes a pixel is 6.4 billion, which
    // would overflow an int and slip under the limit.
    if (width <= 0 || height <= 0 || int64_t{width} * height * 4 > static_cast<int64_t>(platform::kMaxDibBytes))
        return 0;
    platform::Canvas canvas(width, height);
    canvas.SetStretchBltMode(HALFTONE);
    if (fill)
        canvas.FillSolidRect(rect, fillColor);
    canvas.SetBkMode(TRANSPARENT);
    // The result of Draw is not used; the return value tells only whether the file was written.
    Draw(&canvas, rect, RGB(255, 255, 255));
    return SaveBitmapFile(fileName, canvas);
}

BOOL SaveBitmapFile(const std::string& fileName, const platform::Canvas& bitmap)
{
    std::string name = fileName;
    if (name.find('.') == std::string::npos)
        name += ".bmp";
    const int width = bitmap.Width(), height = bitmap.Height();
    const uint32_t stride = static_cast<uint32_t>(width) * 4;
    const uint32_t imageSize = stride * static_cast<uint32_t>(height);
    // The buffer starts zeroed, so the reserved bytes of the file header and the fourth byte of
    // each pixel need no writing. Pixels begin at 14 + 40 = 54.
    std::vector<uint8_t> out(14 + 40 + size_t{imageSize}, 0);
    out[0] = 'B';
    out[1] = 'M';
    platform::WriteLittleEndian32(out.data() + 2, static_cast<uint32_t>(out.size()));
    platform::WriteLittleEndian32(out.data() + 10, 14 + 40);
    platform::BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = width;
    // A positive height means the rows are stored bottom-up, which the row address below relies
    // on.
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biSizeImage = imageSize;
    h.Write(out.data() + 14);
    bitmap.Flush();
    for (int y = 0; y < height; ++y) {
        // The top row goes last. For 2 by 3 pixels the stride is 8, so y = 0 lands at 54 + 8 * 2 =
        // 70 and y = 2 at 54. Four bytes a pixel already meet the format's 4-byte row alignment,
        // so no padding is added.
        uint8_t* row = out.data() + 54 + size_t{stride} * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const COLORREF c = bitmap.GetPixel(x, y);
            // Bitmap pixels are stored blue first, while COLORREF has red in its lowest byte, so
            // the channels are placed singly.
            row[4 * x] = static_cast<uint8_t>(GetBValue(c));
            row[4 * x + 1] = static_cast<uint8_t>(GetGValue(c));
            row[4 * x + 2] = static_cast<uint8_t>(GetRValue(c));
        }
    }
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    if (!file)
        return 0;
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A small picture is still in the stream: only its flush tells whether the disk took it.
    return file.flush() ? 1 : 0;
}
