/*
 * Reads, checks, decodes and draws packed DIBs: a header, an optional colour table and the pixel
 * rows in one block. The free functions work on raw bytes at fixed header offsets. CDib holds one
 * such picture through m_pDib and m_nDibBytes, whether the memory is its own, a caller's locked
 * block or a program resource. Its bits are found through BitsOffset, which prefers the offset in
 * the file header and otherwise computes one. The record classes at the end copy and reset single
 * headers.
 */
#include "objects/image/Dib.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/Resources.h"
#include "storage/MessageBox.h"

using platform::ReadLittleEndian16;
using platform::ReadLittleEndian32;
using platform::WriteLittleEndian32;

// ---------------------------------------------------------------- DIB functions

DWORD DibHeaderSize(const uint8_t* dib) { return dib ? ReadLittleEndian32(dib) : 0; }

// The 12-byte header has 16-bit sizes and no compression or colour count, so the readers below
// choose their offsets by this test. Null gives size 0 and so counts as not core.
static bool IsCoreHeader(const uint8_t* dib) { return DibHeaderSize(dib) == BITMAPCOREHEADER::kSize; }

WORD DibWidth(const uint8_t* dib)
{
    // bcWidth and the low half of biWidth stand at the same place.
    return dib ? ReadLittleEndian16(dib + 4) : 0;
}

// Only the low 16 bits of a long header's height are read, so the sign is lost: a top-down height
// of -10 comes out as 65526.
WORD DibHeight(const uint8_t* dib)
{
    if (!dib)
        return 0;
    return IsCoreHeader(dib) ? ReadLittleEndian16(dib + 6) : ReadLittleEndian16(dib + 8);
}

WORD DibBitCount(const uint8_t* dib)
{
    if (!dib)
        return 0;
    return IsCoreHeader(dib) ? ReadLittleEndian16(dib + 10) : ReadLittleEndian16(dib + 14);
}

// 0 means that the header names no count, not that there is no colour table: an 8-bit picture with
// 0 here has 256 entries.
WORD DibNumColors(const uint8_t* dib)
{
    if (!dib || IsCoreHeader(dib))
        return 0;
    return static_cast<WORD>(ReadLittleEndian32(dib + 32) & 0xFFFF);
}

int DibColorEntrySize(const uint8_t* dib) { return IsCoreHeader(dib) ? 3 : 4; }

// Adds up the header, the colour table and any masks. An 8-bit DIB with a 40-byte header and no
// colour count gives 40 + 256 * 4 = 1064. The sum is kept in 64 bits so that a huge count cannot
// wrap to a small offset, and the caller must compare it with the size of the data.
uint64_t FindDibBitsOffset(const uint8_t* dib)
{
    if (!dib)
        return 0;
    const uint64_t headerSize = DibHeaderSize(dib);
    const unsigned bits = DibBitCount(dib);
    if (headerSize == BITMAPCOREHEADER::kSize) {
        // Entries are three bytes here: 8 bits give 12 + 256 * 3 = 780. From 32 bits up the count
        // is fixed, since a shift by 64 or more would be undefined.
        uint64_t entries = bits == 24 ? 0 : (bits < 32 ? uint64_t{1} << bits : uint64_t{1} << 32);
        return headerSize + entries * 3;
    }
    uint64_t entries = 0;
    // The colour count occupies bytes 32 to 35, so a shorter header has none to read.
    if (headerSize >= 36) {
        uint64_t used = ReadLittleEndian32(dib + 32);
        if (bits == 1)
            entries = 2;
        else if (bits == 4)
            entries = (used == 0 || used > 16) ? 16 : used;
        else if (bits == 8)
            entries = (used == 0 || used > 256) ? 256 : used;
        else
            entries = used;
    }
    // Reached when the header is too short to hold a count; 8-bit pixels still need their full
    // table.
    if (bits == 8 && entries == 0)
        entries = 256;
    uint64_t offset = headerSize + entries * 4;
    // The three masks follow a 40-byte header; longer headers hold them.
    if (headerSize >= 20 && headerSize < 52 && ReadLittleEndian32(dib + 16) == platform::BI_BITFIELDS)
        offset += 12;
    return offset;
}

const uint8_t* FindDibBits(std::span<const uint8_t> dib)
{
    if (dib.size() < 4)
        return nullptr;
    uint64_t offset = FindDibBitsOffset(dib.data());
    // An offset at the very end gives null too, so a caller that gets a pointer has at least one
    // byte to read.
    return offset < dib.size() ? dib.data() + offset : nullptr;
}

// The size of a 32-bit copy with its 40-byte header, as DecodeRLE8toRGB32 writes it: 100 by 50
// pixels take 20040 bytes. Rows of four-byte pixels need no padding.
uint64_t DibRGB32Size(const uint8_t* dib)
{
    if (!dib)
        return 0;
    return uint64_t{DibWidth(dib)} * DibHeight(dib) * 4 + 40;
}

// Writes a 32-bit header and then expands the runs row by row. Pixels beyond the destination are
// dropped, and those no run reaches keep what the destination held, so a caller who wants them
// black must clear it first. Data that ends early still returns 1.
BOOL DecodeRLE8toRGB32(std::span<const uint8_t> source, std::span<uint8_t> destination)
{
    if (source.empty() || destination.size() < 40)
        return 0;
    const uint8_t* bits = FindDibBits(source);
    if (!bits)
        return 0;
    const uint8_t* src = source.data();
    const int width = DibWidth(src), height = DibHeight(src);
    BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = platform::BI_RGB;
    h.biSizeImage = static_cast<DWORD>(uint64_t{static_cast<unsigned>(width)} * height * 4);
    h.Write(destination.data());

    // Colour-table entries as the bits finder counts them, read only inside the DIB.
    const size_t tableAt = DibHeaderSize(src);
    // With a 40-byte header and bits at 1064 this is 1024 / 4 = 256 entries. An index past the
    // table is painted black.
    const size_t tableEntries = static_cast<size_t>(bits - src - tableAt) / 4;
    auto color = [&](unsigned index) -> uint32_t {
        if (index >= tableEntries)
            return 0;
        return ReadLittleEndian32(src + tableAt + 4 * index);
    };
    uint8_t* out = destination.data() + 40;
    const size_t outPixels = (destination.size() - 40) / 4;
    auto put = [&](int x, int row, unsigned index) {
        size_t n = static_cast<size_t>(row) * width + x;
        if (n < outPixels)
            WriteLittleEndian32(out + 4 * n, color(index));
    };
    const size_t size = source.size() - static_cast<size_t>(bits - src);
    size_t p = 0;
    int x = 0, row = 0;
    // Codes come in pairs of bytes, so a single byte left at the end is ignored.
    while (row < height && p + 2 <= size) {
        unsigned count = bits[p], value = bits[p + 1];
        p += 2;
        if (count > 0) {
            // The pair 3, 7 writes colour 7 three times. A run that is too long is cut at the
            // right edge; it does not wrap, because only the pair 0, 0 starts a new row.
            for (unsigned i = 0; i < count && x < width; ++i, ++x)
                put(x, row, value);
        } else if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1 || value == 2) {
            // End of the bitmap; position deltas are not followed.
            break;
        } else {
            if (p + value > size)
                break;
            for (unsigned i = 0; i < value; ++i)
                if (x < width)
                    put(x++, row, bits[p + i]);
            // Literal indices are padded to an even length, so five of them move p on by six.
            p += value + (value & 1);
        }
    }
    return 1;
}

BOOL ReadDibInfo(const platform::GlobalBlock* block, BITMAPINFOHEADER& header)
{
    if (!block)
        return 0;
    // Zeroed first, so a block shorter than 40 bytes yields zeros for the fields it lacks.
    uint8_t bytes[40] = {};
    std::memcpy(bytes, block->Data(), std::min<size_t>(block->Size(), sizeof bytes));
    header.Read(bytes);
    if (header.biSize == BITMAPCOREHEADER::kSize) {
        BITMAPCOREHEADER core;
        core.Read(bytes);
        header = BITMAPINFOHEADER{};
        header.biSize = 40;
        header.biWidth = core.bcWidth;
        header.biHeight = core.bcHeight;
        header.biPlanes = core.bcPlanes;
        header.biBitCount = core.bcBitCount;
    }
    // Rows are rounded up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 units, so 32 bytes a row.
    if (header.biSizeImage == 0)
        header.biSizeImage = static_cast<DWORD>((uint64_t{header.biBitCount} * static_cast<uint32_t>(header.biWidth) + 31) /
                                                32 * 4 * static_cast<uint32_t>(header.biHeight));
    if (header.biClrUsed == 0)
        header.biClrUsed = DibNumColors(bytes);
    return 1;
}

// Fades by drawing the picture repeatedly with a changed colour table, so one without a table
// looks the same in each pass. The calling thread is held up for the whole fade, about steps times
// milliseconds plus the drawing.
void FadeInDib(platform::Canvas& dc, std::span<const uint8_t> dib, COLORREF color, int x, int y, int steps,
               int milliseconds)
{
    if (dib.size() < 40)
        return;
    const uint8_t* src = dib.data();
    const int entrySize = DibColorEntrySize(src);
    const size_t tableAt = DibHeaderSize(src);
    uint64_t n = DibNumColors(src);
    if (n == 0 && DibBitCount(src) <= 8)
        n = uint64_t{1} << DibBitCount(src);
    // The picture's own colour table is the colour it fades to.
    n = std::min<uint64_t>(n, tableAt < dib.size() ? (dib.size() - tableAt) / entrySize : 0);
    // Only the table in this copy is rewritten; the source keeps the colours the fade is heading
    // for.
    std::vector<uint8_t> frame(dib.begin(), dib.end());
    const int width = DibWidth(src), height = DibHeight(src);
    // A negative count becomes 0, which draws the finished picture once and skips the division by
    // steps.
    steps = std::max(steps, 0);
    for (int j = 0; j <= steps; ++j) {
        for (uint64_t i = 0; i < n; ++i) {
            const uint8_t* target = src + tableAt + i * entrySize;
            uint8_t* entry = frame.data() + tableAt + i * entrySize;
            // In the order the table stores its bytes: blue, green, red.
            const int solid[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
            // From 200 to 100 in four steps the byte goes 200, 175, 150, 125, 100. Each value is
            // computed from the two ends, so rounding does not add up.
            for (int c = 0; c < 3; ++c)
                entry[c] = static_cast<uint8_t>(steps ? solid[c] - (solid[c] - target[c]) * j / steps : target[c]);
        }
        dc.StretchPackedDib(x, y, width, height, 0, 0, width, height, frame.data(), frame.size());
        if (j < steps && milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

// ---------------------------------------------------------------- CDib

CDib::CDib(CPmtFile* container) : m_pContainer(container) { m_file.m_nMode = CAppFile::modeInternalOrDisk; }

CDib::~CDib()
{
    Free();
    m_file.Close();
}

// Releases the block held in m_hMem; a locked block or resource bytes belong to others and only
// lose their pointers. The file header is not cleared here, which matters to BitsOffset.
void CDib::Free()
{
    m_hMem.reset();
    m_pLocked = nullptr;
    m_pDib = nullptr;
    m_pBits = nullptr;
    m_nDibBytes = 0;
    m_bFromResource = FALSE;
    m_hPalette.reset();
}

// Goes from the file header to the picture header, the size limits, the block, the row order and a
// last check of the form. Among the checks made here, a wrong signature and an unusable header
// size show a message; the others just return 0.
BOOL CDib::ReadFile(const std::string& path)
{
    if (!m_file.OpenInContainer(m_pContainer, path, CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    uint8_t fileHeader[BITMAPFILEHEADER::kSize];
    if (m_file.Read(fileHeader, sizeof fileHeader) < sizeof fileHeader) {
        m_file.Close();
        return 0;
    }
    m_fileHeader.Read(fileHeader);
    if (m_fileHeader.bfType != platform::BMP_FILE_TYPE) {
        m_file.Close();
        MLMessageBoxF(39002, MB_ICONERROR, "[%s] is not a valid BMP, DIB or RLE file.", QuoteDiskName(path).c_str());
        return 0;
    }
    const uint64_t fileLength = m_file.GetLength();
    const uint64_t available = fileLength > 14 ? fileLength - 14 : 0;

    // Enough for the longest header, whose masks the row count below may need.
    uint8_t header[124] = {};
    m_file.Read(header, sizeof header);
    // The header was read only to look ahead; the block takes it again together with the rest.
    m_file.Seek(14, CFile::begin);
    m_infoHeader.Read(header);
    if (m_infoHeader.biSize != BITMAPINFOHEADER::kSize) {
        m_coreHeader.Read(header);
        if (m_infoHeader.biSize == BITMAPCOREHEADER::kSize) {
            m_infoHeader = BITMAPINFOHEADER{};
            m_infoHeader.biSize = 40;
            m_infoHeader.biWidth = m_coreHeader.bcWidth;
            m_infoHeader.biHeight = m_coreHeader.bcHeight;
            m_infoHeader.biPlanes = 1;
            m_infoHeader.biBitCount = m_coreHeader.bcBitCount;
        }
    }

    uint64_t toRead = m_fileHeader.bfSize;
    // The image size plus the bits offset outranks a file size that disagrees. With 10000 + 1078
    // against a file size of 5000, 11078 - 14 = 11064 bytes are wanted, before the limit below.
    if (m_infoHeader.biSize > 16 && m_infoHeader.biSizeImage != 0 &&
        uint64_t{m_infoHeader.biSizeImage} + m_fileHeader.bfOffBits != m_fileHeader.bfSize) {
        uint64_t dibPart = uint64_t{m_infoHeader.biSizeImage} + m_fileHeader.bfOffBits;
        toRead = dibPart > 14 ? dibPart - 14 : 0;
    }
    // Never more than the file holds.
    toRead = std::min(toRead, available);
    m_dwBytesToRead = static_cast<DWORD>(std::min<uint64_t>(toRead, 0xFFFFFFFF));

    // The block still covers every row the header announces, zero-filled where the file ends; a
    // picture beyond the limit is refused before anything is allocated for it.
    uint64_t blockSize = std::max<uint64_t>(toRead, BITMAPINFOHEADER::kSize);
    {
        // A header of a size that says nothing of the picture is left to the check below, which
        // names it.
        const DWORD headerSize = ReadLittleEndian32(header);
        // Widened before abs, because the lowest 32-bit value has no positive counterpart in 32
        // bits.
        const int64_t width = std::abs(static_cast<int64_t>(m_infoHeader.biWidth));
        const int64_t height = std::abs(static_cast<int64_t>(m_infoHeader.biHeight));
        if ((headerSize == 12 || headerSize >= 16) && !platform::PictureFitsCanvas(width, height)) {
            m_file.Close();
            return 0;
        }
        platform::DibLayout layout;
        // Only uncompressed rows have a length that follows from the picture's size; for RLE data
        // the block keeps the size already worked out.
        if (platform::ReadDibLayout(header, sizeof header, layout) &&
            (layout.compression == platform::BI_RGB || layout.compression == platform::BI_BITFIELDS)) {
            uint64_t bitsAt = layout.bitsOffset;
            uint64_t fileBits = m_fileHeader.bfOffBits;
            // The offset counts from the start of the file, the block from 14 bytes later. It is
            // used only when it clears the headers and falls inside the data to be read.
            if (fileBits >= 14 + layout.headerSize && fileBits - 14 < toRead)
                bitsAt = fileBits - 14;
            blockSize = std::max(blockSize, bitsAt + uint64_t{layout.stride} * layout.height);
        }
    }
    m_hMem = platform::GlobalBlock::Allocate(blockSize);
    if (!m_hMem) {
        m_file.Close();
        return 0;
    }
    uint8_t* block = m_hMem->Data();
    m_file.Read(block, static_cast<UINT>(toRead));
    m_file.Close();
    m_pDib = block;
    m_nDibBytes = m_hMem->Size();
    m_dwDibSize = static_cast<DWORD>(m_nDibBytes);

    DWORD headerSize = ReadLittleEndian32(block);
    // Despite the wording of the message, a 12-byte header passes; sizes below 12 and from 13 to
    // 15 are refused.
    if (headerSize < 12 || (headerSize > 12 && headerSize < 16)) {
        MLMessageBox(39001, "BMP has obsolete BITMAPCOREHEADER", MB_ICONWARNING);
        Free();
        return 0;
    }

    // A top-down picture is turned bottom-up, as every reader of a DIB expects.
    if (headerSize >= 40) {
        LONG height = static_cast<LONG>(ReadLittleEndian32(block + 8));
        DWORD compression = ReadLittleEndian32(block + 16);
        platform::DibLayout layout;
        if (height < 0 && (compression == platform::BI_RGB || compression == platform::BI_BITFIELDS) &&
            platform::ReadDibLayout(block, m_nDibBytes, layout)) {
            size_t bitsAt = BitsOffset();
            // The rows are swapped only when all of them lie inside the block, and the height is
            // made positive only then, so that header and row order stay in agreement.
            if (bitsAt + layout.stride * layout.height <= m_nDibBytes) {
                uint8_t* rows = block + bitsAt;
                // Works inwards from both ends: of five rows, 0 and 4 and then 1 and 3 change
                // places, and row 2 stays.
                for (int i = 0, j = layout.height - 1; i < j; ++i, --j)
                    std::swap_ranges(rows + i * layout.stride, rows + (i + 1) * layout.stride, rows + j * layout.stride);
                WriteLittleEndian32(block + 8, static_cast<uint32_t>(layout.height));
            }
        }
    }
    // A bitmap is taken only in a form the canvas draws (its header size, depth and compression).
    platform::DibLayout drawn;
    if (!platform::ReadDibLayout(block, m_nDibBytes, drawn)) {
        Free();
        return 0;
    }
    return m_pDib != nullptr;
}

size_t CDib::BitsOffset() const
{
    if (!m_pDib)
        return 0;
    // The file says where its bits are; its word is taken when it points inside the data.
    uint64_t fileBits = m_fileHeader.bfOffBits;
    uint64_t headerSize = DibHeaderSize(m_pDib);
    if (m_fileHeader.bfType == platform::BMP_FILE_TYPE && fileBits >= 14 + headerSize && fileBits - 14 < m_nDibBytes)
        return static_cast<size_t>(fileBits - 14);
    // Without a usable file header the offset is computed. A result past the data becomes the size
    // itself, which GetRect turns into null bits.
    uint64_t offset = FindDibBitsOffset(m_pDib);
    return offset < m_nDibBytes ? static_cast<size_t>(offset) : m_nDibBytes;
}

// The resource is found and measured before Free, so a missing or too short one leaves the present
// picture in place.
BOOL CDib::LoadResource(const std::string& name)
{
    platform::ResourceData data;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text(kBitmapResourceType),
                                                platform::ResourceKey::Text(name), data) ||
        !data.bytes || data.size < BITMAPFILEHEADER::kSize + BITMAPCOREHEADER::kSize)
        return 0;
    Free();
    // The resource begins with a file header, kept here because BitsOffset takes the place of the
    // bits from it.
    m_fileHeader.Read(data.bytes);
    const uint8_t* dib = data.bytes + BITMAPFILEHEADER::kSize;
    size_t size = data.size - BITMAPFILEHEADER::kSize;
    if (size < BITMAPINFOHEADER::kSize) {
        // A small resource is copied, so that every header read stays inside memory.
        m_hMem = platform::GlobalBlock::Allocate(BITMAPINFOHEADER::kSize);
        if (!m_hMem)
            return 0;
        std::memcpy(m_hMem->Data(), dib, size);
        dib = m_hMem->Data();
        size = m_hMem->Size();
    }
    m_pDib = dib;
    m_nDibBytes = size;
    // Set for a small resource too, although its copy is then owned by m_hMem.
    m_bFromResource = TRUE;
    m_dwDibSize = 0;
    return 1;
}

// Also refreshes m_pBits, which loading a picture does not set; call this before using the bits
// pointer.
RECT CDib::GetRect()
{
    if (!m_pDib) {
        m_pBits = nullptr;
        return RECT{};
    }
    size_t offset = BitsOffset();
    m_pBits = offset < m_nDibBytes ? m_pDib + offset : nullptr;
    return RECT{0, 0, DibWidth(m_pDib), DibHeight(m_pDib)};
}

// Borrows the block, which must stay alive while this object uses it. A refused block leaves the
// present picture untouched.
BOOL CDib::LockDib(platform::GlobalBlock* block)
{
    if (!block || block->Size() < BITMAPINFOHEADER::kSize)
        return 0;
    Free();
    m_pLocked = block;
    m_pDib = block->Data();
    m_nDibBytes = block->Size();
    // Cleared because BitsOffset would otherwise apply the bits offset of a file read earlier to
    // this block.
    m_fileHeader = BITMAPFILEHEADER{};
    return 1;
}

void CDib::TakeDib(HGLOBAL block)
{
    // Comes before the check, unlike in LockDib: a refused block leaves the object empty.
    Free();
    if (!block || block->Size() < BITMAPINFOHEADER::kSize)
        return;
    m_hMem = std::move(block);
    // Read through m_hMem, since the move has emptied the parameter.
    m_pDib = m_hMem->Data();
    m_nDibBytes = m_hMem->Size();
    m_dwDibSize = static_cast<DWORD>(m_nDibBytes);
    m_fileHeader = BITMAPFILEHEADER{};
}

// ---------------------------------------------------------------- header records

void CBitmapCoreHeader::Assign(const BITMAPCOREHEADER* header)
{
    // Null leaves the record as it was, and so does its own header.
    if (header && header != &m_header)
        m_header = *header;
}

void CBitmapCoreHeader::Reset() { m_header = BITMAPCOREHEADER{12, 0, 0, 0, 0}; }

CBitmapCoreHeader& CBitmapCoreHeader::operator=(const CBitmapCoreHeader& other)
{
    Assign(other);
    return *this;
}

void CBitmapFileHeader::Assign(const BITMAPFILEHEADER* header)
{
    if (header && header != &m_header)
        m_header = *header;
}

// Leaves the signature in place, so a reset record still counts as a BMP header while its sizes
// and offset are 0.
void CBitmapFileHeader::Reset()
{
    m_header = BITMAPFILEHEADER{};
    m_header.bfType = platform::BMP_FILE_TYPE;
}

CBitmapFileHeader& CBitmapFileHeader::operator=(const CBitmapFileHeader& other)
{
    Assign(other);
    return *this;
}

void CBitmapInfoHeader::Assign(const BITMAPINFOHEADER* header)
{
    if (header && header != &m_header)
        m_header = *header;
}

// Only the header's own size is filled in; planes, depth and dimensions are 0 until the caller
// sets them.
void CBitmapInfoHeader::Reset()
{
    m_header = BITMAPINFOHEADER{};
    m_header.biSize = 40;
}

CBitmapInfoHeader& CBitmapInfoHeader::operator=(const CBitmapInfoHeader& other)
{
    Assign(other);
    return *this;
}
