#include "objects/image/Pcx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ByteOrder.h"
#include "storage/MessageBox.h"

namespace {

// The program's own colours for pictures whose file gives none (red, green, blue).
constexpr uint8_t kDefaultColors[16][3] = {
    {0, 0, 0},     {255, 0, 0},     {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
    {0, 255, 255}, {255, 255, 255}, {255, 85, 85},   {85, 85, 85},    {0, 170, 0},     {0, 0, 170},
    {255, 255, 85}, {255, 85, 255}, {85, 255, 255},  {255, 255, 255},
};

constexpr size_t kHeaderSize = 128;
constexpr size_t kTrailerSize = 769;

// The picture's bytes after the header, read whole (a damaged length cannot make it read more
// than the picture limit).
bool ReadRest(CAppFile& file, std::vector<uint8_t>& data)
{
    const uint64_t length = file.GetLength();
    if (length <= kHeaderSize)
        return true;
    const uint64_t size = std::min<uint64_t>(length - kHeaderSize, platform::kMaxDibBytes);
    try {
        data.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (file.Seek(static_cast<int64_t>(kHeaderSize), CFile::begin) < 0)
        return false;
    size_t got = 0;
    while (got < data.size()) {
        UINT n = file.Read(data.data() + got, static_cast<UINT>(std::min<size_t>(data.size() - got, 1u << 30)));
        if (n == 0)
            break;
        got += n;
    }
    data.resize(got);
    return true;
}

} // namespace

CPcx::CPcx(CPmtFile* container) : m_pContainer(container) {}

CPcx::~CPcx() { Free(); }

void CPcx::Free()
{
    m_hDib.reset();
    m_pBits = nullptr;
    m_dwDibSize = 0;
    m_hPalette.reset();
}

RECT CPcx::GetRect()
{
    if (!m_hDib) {
        m_pBits = nullptr;
        return RECT{};
    }
    m_pBits = FindDibBits(GetDibSpan());
    return RECT{0, 0, DibWidth(GetDib()), DibHeight(GetDib())};
}

BOOL CPcx::ReadFile(const std::string& path)
{
    Free();
    CAppFile file;
    file.m_nMode = CAppFile::modeInternalOrDisk;
    if (!file.OpenInContainer(m_pContainer, path, CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    uint8_t h[kHeaderSize];
    if (file.Read(h, kHeaderSize) != kHeaderSize) {
        file.Close();
        return 0;
    }
    if (h[0] != 10) {
        file.Close();
        MLMessageBoxF(46001, MB_ICONERROR, "[%s] is not a valid PCX file.", QuoteDiskName(path).c_str());
        return 0;
    }
    const int version = h[1];
    const int bitsPerPixel = h[3];
    const int width = platform::ReadLittleEndian16(h + 8) - platform::ReadLittleEndian16(h + 4) + 1;
    const int height = platform::ReadLittleEndian16(h + 10) - platform::ReadLittleEndian16(h + 6) + 1;
    const int planes = h[65];
    const int bytesPerLine = platform::ReadLittleEndian16(h + 66);

    // One plane of 1, 2, 4 or 8 bits, or three or four planes of one bit; anything else (the
    // 24- and 32-bit pictures among them) is not read.
    const bool planar = (planes == 3 || planes == 4) && bitsPerPixel == 1;
    const bool single = planes == 1 && (bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8);
    if (!planar && !single) {
        file.Close();
        return 0;
    }
    const int bitCount = planar ? 4 : bitsPerPixel;
    // A scan line of each plane must hold a row of the picture, and the picture must be one the
    // canvas can draw (its 8-bit or 1-bit form may fit where its drawn form does not).
    if (!platform::PictureFitsCanvas(width, height) || int64_t{bytesPerLine} * 8 < int64_t{width} * bitsPerPixel) {
        file.Close();
        return 0;
    }
    const uint64_t stride = (uint64_t{static_cast<unsigned>(width)} * bitCount + 31) / 32 * 4;
    const uint64_t imageSize = stride * static_cast<unsigned>(height);
    const size_t tableEntries = bitCount == 8 ? 256 : (size_t{1} << bitCount);

    // The colours and where they come from: the header's 16, or a version-5 trailer of 256.
    int count = bitCount == 1 ? 2 : (1 << bitsPerPixel) * planes;
    if (planar)
        count = 16;
    const uint8_t* source = h + 16;
    size_t sourceEntries = 16;
    uint8_t trailer[kTrailerSize];
    if (version == 5 && file.GetLength() >= kHeaderSize + kTrailerSize &&
        file.Seek(-static_cast<int64_t>(kTrailerSize), CFile::end) >= 0 &&
        file.Read(trailer, kTrailerSize) == kTrailerSize && trailer[0] == 12) {
        count = 256;
        source = trailer + 1;
        sourceEntries = 256;
    }
    count = static_cast<int>(std::min<size_t>(static_cast<size_t>(count), tableEntries));
    std::vector<uint8_t> table(tableEntries * 4, 0);
    for (size_t i = 0; i < static_cast<size_t>(count) && i < sourceEntries; ++i) {
        table[4 * i] = source[3 * i + 2];
        table[4 * i + 1] = source[3 * i + 1];
        table[4 * i + 2] = source[3 * i];
    }
    // Versions 0, 1 and 3 carry no palette: they count as all black.
    bool allBlack = true;
    if (version == 2 || version > 3)
        for (size_t i = 0; i < static_cast<size_t>(count) * 4 && allBlack; ++i)
            allBlack = table[i] == 0;
    DWORD used = static_cast<DWORD>(count);
    if (allBlack) {
        if (count <= 16) {
            for (int i = 0; i < count; ++i) {
                table[4 * i] = kDefaultColors[i][2];
                table[4 * i + 1] = kDefaultColors[i][1];
                table[4 * i + 2] = kDefaultColors[i][0];
            }
        } else {
            used = 0;
        }
    }

    const uint64_t dibSize = 40 + table.size() + imageSize;
    HGLOBAL dib = dibSize <= platform::kMaxDibBytes ? platform::GlobalBlock::Allocate(dibSize) : nullptr;
    if (!dib) {
        file.Close();
        return 0;
    }
    platform::BITMAPINFOHEADER info;
    info.biSize = 40;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bitCount);
    info.biSizeImage = static_cast<DWORD>(imageSize);
    info.biClrUsed = info.biClrImportant = used;
    info.Write(dib->Data());
    std::memcpy(dib->Data() + 40, table.data(), table.size());

    std::vector<uint8_t> data;
    const bool read = ReadRest(file, data);
    file.Close();
    if (!read)
        return 0;

    // Run-length decoding over the scan lines of all planes, every decoded byte placed by its
    // running position; a run that would reach past the last row spoils the picture before any
    // of it is written.
    uint8_t* bits = dib->Data() + 40 + table.size();
    const uint64_t scanLine = uint64_t{static_cast<unsigned>(bytesPerLine)} * planes;
    const uint64_t total = scanLine * static_cast<unsigned>(height);
    uint64_t n = 0;
    size_t at = 0;
    bool ok = true;
    while (n < total && at < data.size()) {
        uint8_t value = data[at++];
        uint64_t runLength = 1;
        if ((value & 0xC0) == 0xC0) {
            runLength = value & 0x3F;
            if (at >= data.size())
                break;
            value = data[at++];
        }
        if (runLength > total - n) {
            ok = false;
            break;
        }
        for (uint64_t k = 0; k < runLength; ++k, ++n) {
            const uint64_t y = n / scanLine;
            uint64_t x = n % scanLine;
            uint8_t* row = bits + (static_cast<uint64_t>(height) - 1 - y) * stride;
            if (!planar) {
                if (x < stride)
                    row[x] = value;
                continue;
            }
            const unsigned plane = static_cast<unsigned>(x / static_cast<unsigned>(bytesPerLine));
            x %= static_cast<unsigned>(bytesPerLine);
            for (unsigned bit = 0; bit < 8; ++bit) {
                if (!((value << bit) & 0x80))
                    continue;
                const uint64_t pixel = x * 8 + bit;
                const uint64_t byte = pixel / 2;
                if (byte >= stride)
                    break;
                row[byte] |= static_cast<uint8_t>((pixel % 2 == 0 ? 16u : 1u) << plane);
            }
        }
    }
    if (!ok)
        return 0;
    m_hDib = std::move(dib);
    m_dwDibSize = static_cast<DWORD>(dibSize);
    return 1;
}
