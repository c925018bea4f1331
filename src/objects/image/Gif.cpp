/*
 * Decodes a GIF animation frame by frame into a packed DIB that has the size of the GIF's screen.
 * ReadFile runs Decode, which takes block introducers from the read buffer and hands extensions to
 * ReadExtension and pictures to ReadImage. giflib unpacks the pixels and pulls its bytes from that
 * same buffer through ReadForLibrary, so both stay at one position in the file. The file can stay
 * open between calls; m_nFrameCounter and m_nTargetFrame decide where a call stops, and Restart
 * rewinds to the header. CountGifFrames works apart from this, on a copy of the file in memory.
 */
#include "objects/image/Gif.h"

#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include "platform/ByteOrder.h"
#include "storage/MessageBox.h"

namespace {

constexpr size_t kReadBuffer = 32768;
constexpr size_t kLineBuffer = 2049;
// Lies outside the 0 to 255 range of a colour index, so a pixel compared with a transparent index
// of kNone never matches.
constexpr int kNone = 0xFFFF;

int ReadInput(GifFileType* gif, GifByteType* buffer, int count)
{
    return static_cast<CGif*>(gif->UserData)->ReadForLibrary(buffer, count);
}

} // namespace

CGif::CGif(CPmtFile* container) : m_pContainer(container)
{
    m_file.m_nMode = CAppFile::modeInternalOrDisk;
    Reset();
}

CGif::~CGif()
{
    Free();
    CloseFile();
}

void CGif::Reset()
{
    m_nTransparent = kNone;
    m_nBackground = kNone;
    m_nTargetFrame = 0;
    m_nFrameCounter = 0;
    m_nDelay = 0;
    m_nLoopCount = 0;
    m_bStepForward = m_bStepBack = FALSE;
    m_nRemainingLoops = 0;
    m_bLoopForever = FALSE;
    m_bRestorePrevious = m_bRestoreBackground = FALSE;
    m_bDisposePending = false;
    m_bFirstLoad = TRUE;
    m_bInterlace = FALSE;
    m_nInterlaceRow = m_nInterlacePass = 0;
    m_nCurrentRow = 0;
}

void CGif::FreeWorkingDib()
{
    m_hWorkDib.reset();
    m_bHasDib = false;
    m_nAllocated = 0;
    m_pWrite = nullptr;
    m_pBits = nullptr;
}

void CGif::Free()
{
    FreeWorkingDib();
    m_line.clear();
    m_line.shrink_to_fit();
    m_readBuffer.clear();
    m_readBuffer.shrink_to_fit();
    m_nReadLeft = m_nReadPos = 0;
    m_hPalette.reset();
}

// Clearing m_pGif and m_bFileOpen makes the next Decode start again from the header. Bytes already
// in m_readBuffer stay readable until Restart or Free discards them.
void CGif::CloseFile()
{
    if (m_pGif) {
        int error = 0;
        DGifCloseFile(m_pGif, &error);
        m_pGif = nullptr;
    }
    if (m_bFileOpen) {
        m_file.Close();
        m_bFileOpen = FALSE;
    }
}

// ---------------------------------------------------------------- reading

bool CGif::PeekBytes(size_t count)
{
    // Makes count bytes available in one piece at m_nReadPos without consuming them. The buffer's
    // contents may move, so a pointer taken before the call must be taken again. After a false
    // return, the bytes that were left can still be read.
    if (m_readBuffer.empty())
        return false;
    if (m_nReadLeft >= count)
        return true;
    std::memmove(m_readBuffer.data(), m_readBuffer.data() + m_nReadPos, m_nReadLeft);
    m_nReadPos = 0;
    while (m_nReadLeft < count && m_bFileOpen) {
        UINT n = m_file.Read(m_readBuffer.data() + m_nReadLeft, static_cast<UINT>(kReadBuffer - m_nReadLeft));
        if (n == 0)
            break;
        m_nReadLeft += n;
    }
    return m_nReadLeft >= count;
}

int CGif::GetByte()
{
    if (m_nReadLeft == 0) {
        if (m_readBuffer.empty() || !m_bFileOpen)
            return -1;
        m_nReadPos = 0;
        m_nReadLeft = m_file.Read(m_readBuffer.data(), static_cast<UINT>(kReadBuffer));
        if (m_nReadLeft == 0)
            return -1;
    }
    --m_nReadLeft;
    return m_readBuffer[m_nReadPos++];
}

int CGif::PeekByte()
{
    if (!PeekBytes(1))
        return -1;
    return m_readBuffer[m_nReadPos];
}

int CGif::ReadBytes(uint8_t* destination, int n)
{
    for (int i = 0; i < n; ++i) {
        int c = GetByte();
        if (c < 0)
            return -1;
        if (destination)
            destination[i] = static_cast<uint8_t>(c);
    }
    return n;
}

int CGif::ReadForLibrary(uint8_t* buffer, int count)
{
    int done = 0;
    while (done < count) {
        if (m_nReadLeft == 0 && !PeekBytes(1))
            break;
        size_t n = std::min<size_t>(m_nReadLeft, static_cast<size_t>(count - done));
        std::memcpy(buffer + done, m_readBuffer.data() + m_nReadPos, n);
        m_nReadPos += n;
        m_nReadLeft -= n;
        done += static_cast<int>(n);
    }
    // giflib takes pixel data a whole sub-block at a time; a block cut by the file's end is
    // handed over as far as it goes, so that its pixels are drawn before the data runs out.
    if (m_bPadShortReads && done > 0 && done < count) {
        // If giflib wants 200 bytes and 120 remain, 80 zeros follow them and 200 is reported. The
        // next request finds nothing, so done stays 0, nothing is padded and giflib sees the read
        // fail.
        std::memset(buffer + done, 0, static_cast<size_t>(count - done));
        m_bDataEnded = TRUE;
        done = count;
    } else if (done < count) {
        m_bDataEnded = TRUE;
    }
    return done;
}

void CGif::SkipSubBlocks()
{
    int size = GetByte();
    while (size > 0) {
        if (ReadBytes(nullptr, size) < 0)
            return;
        size = GetByte();
    }
}

// ---------------------------------------------------------------- decoding

BOOL CGif::ReadFile(const std::string& path)
{
    if (path.empty())
        return 0;
    if (m_bFirstLoad)
        m_nTargetFrame = 0;
    if (!Decode(path) || !m_hWorkDib) {
        m_bHasDib = false;
        return 0;
    }
    m_bHasDib = true;
    m_nBitCount = DibBitCount(m_hWorkDib->Data());
    m_strFileName = path;
    // A count of 3 in the file becomes 4 showings. Looping forever arrives as 0xFFFE and goes up
    // to 0xFFFF, while a count already at 0xFFFF stays put. This runs on the first load alone,
    // because m_nRemainingLoops has to keep counting down across later calls.
    if (m_bFirstLoad) {
        // The application block counts repetitions; the first showing is one more.
        if (m_nLoopCount != 0 && m_nLoopCount != 0xFFFF)
            ++m_nLoopCount;
        if (m_nLoopCount == 0 && m_nDelay != 0)
            m_nLoopCount = 1;
        m_nRemainingLoops = m_nLoopCount;
        m_bFirstLoad = FALSE;
    }
    return 1;
}

// Rewinds to the first byte and clears what belongs to one pass. On success m_nTargetFrame,
// m_nRemainingLoops and the DIB survive, so the old picture stays until a new frame is drawn and
// the loop count carries on.
bool CGif::Restart(const std::string& path)
{
    if (m_line.size() < kLineBuffer) {
        try {
            m_line.assign(kLineBuffer, 0);
        } catch (const std::bad_alloc&) {
            Free();
            MLMessageBox(40001, "Out of memory #1", MB_OK);
            return false;
        }
    }
    std::fill(m_line.begin(), m_line.end(), 0);
    m_nLoopCount = 0;
    m_nFrameCounter = 0;
    m_nCurrentRow = 0;
    m_nDelay = 0;
    m_nTransparent = kNone;
    m_bRestorePrevious = m_bRestoreBackground = FALSE;
    m_bDisposePending = false;
    if (m_pGif) {
        int error = 0;
        DGifCloseFile(m_pGif, &error);
        m_pGif = nullptr;
    }
    if (!m_bFileOpen) {
        if (!m_file.OpenInContainer(m_pContainer, path, CFile::modeRead | CFile::shareDenyWrite)) {
            Free();
            return false;
        }
        m_bFileOpen = TRUE;
    }
    m_file.Seek(0, CFile::begin);
    if (m_readBuffer.empty()) {
        try {
            m_readBuffer.assign(kReadBuffer, 0);
        } catch (const std::bad_alloc&) {
            CloseFile();
            Free();
            MLMessageBox(40002, "Out of memory #2", MB_OK);
            return false;
        }
    }
    m_nReadPos = m_nReadLeft = 0;
    m_bFreshScreen = TRUE;

    // The signature and version are checked here; giflib then reads the screen descriptor and
    // the global colour map.
    PeekBytes(13);
    // The 13 bytes are 6 of signature and version and 7 of screen descriptor. They are peeked and
    // not consumed, because DGifOpen reads them again from the same buffer.
    const uint8_t* h = m_readBuffer.data() + m_nReadPos;
    if (m_nReadLeft < 3 || std::memcmp(h, "GIF", 3) != 0) {
        CloseFile();
        MLMessageBoxF(40007, MB_ICONERROR, "[%s] is not a valid GIF file.", QuoteDiskName(path).c_str());
        Free();
        return false;
    }
    if (m_nReadLeft < 13 || !(h[3] >= '0' && h[3] <= '9') || !(h[4] >= '0' && h[4] <= '9') ||
        !(h[5] >= 'A' && h[5] <= 'z')) {
        CloseFile();
        Free();
        return false;
    }
    const int flags = h[10];
    m_nBackground = h[11];
    int error = 0;
    m_pGif = DGifOpen(this, ReadInput, &error);
    if (!m_pGif) {
        CloseFile();
        Free();
        return false;
    }
    m_nBitsPerPixel = (flags & 7) + 1;
    m_bGlobalMap = (flags & 0x80) != 0;
    m_nScreenWidth = m_pGif->SWidth;
    m_nScreenHeight = m_pGif->SHeight;
    m_nGlobalColours = 1 << m_nBitsPerPixel;
    if (m_bGlobalMap && m_pGif->SColorMap) {
        const ColorMapObject* map = m_pGif->SColorMap;
        for (int i = 0; i < map->ColorCount && i < 256; ++i) {
            m_colourMap[i][0] = map->Colors[i].Red;
            m_colourMap[i][1] = map->Colors[i].Green;
            m_colourMap[i][2] = map->Colors[i].Blue;
        }
    }
    return true;
}

// Called with the introducer consumed. giflib returns each sub-block with its length in block[0],
// so the payload starts at block[1]. A false return ends the decoding in Decode, which keeps the
// picture as composed so far.
bool CGif::ReadExtension()
{
    int label = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(m_pGif, &label, &block) == GIF_ERROR)
        return false;
    if (label == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
        // Flags of 0x09 announce a transparent index and a return to the background: bit 0 is set,
        // and 0x09 & 0x3C is 0x08.
        const int flags = block[1];
        m_nTransparent = (flags & 1) ? block[4] : kNone;
        m_nDelay = platform::ReadLittleEndian16(block + 2);
        switch (flags & 0x3C) {
        case 0x08: m_bRestoreBackground = TRUE; break;
        case 0x0C: m_bRestorePrevious = TRUE; break;
        default: break;
        }
    } else if (label == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
               std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0) {
        if (DGifGetExtensionNext(m_pGif, &block) == GIF_ERROR)
            return false;
        if (block && block[0] == 3) {
            const int loops = platform::ReadLittleEndian16(block + 2);
            m_bLoopForever = loops == 0;
            m_nLoopCount = loops == 0 ? 0xFFFE : loops;
        }
    }
    // giflib returns null at the end of the chain. Stopping earlier would leave Decode reading
    // extension data as block introducers.
    while (block) {
        if (DGifGetExtensionNext(m_pGif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

void CGif::FillBackground()
{
    uint8_t* bits = m_pWrite;
    const size_t size = size_t{m_nBytesPerRow} * static_cast<size_t>(m_nScreenHeight);
    if (m_nBackground == kNone) {
        if (!m_savedBackground.empty())
            std::memcpy(bits, m_savedBackground.data(), std::min(size, m_savedBackground.size()));
        return;
    }
    // The background index packed as every pixel of a byte, so that 1- and 4-bit pictures fill
    // with that colour rather than with stripes.
    int index = m_nColours ? m_nBackground % m_nColours : 0;
    uint8_t value = static_cast<uint8_t>(index);
    if (m_nPixelsPerByte == 2)
        value = static_cast<uint8_t>(index | (index << 4));
    else if (m_nPixelsPerByte == 8)
        value = index ? 0xFF : 0;
    std::memset(bits, value, size);
}

void CGif::FillBackgroundRect(int left, int top, int width, int height)
{
    // The far edges are worked out before left and top are clamped; otherwise a rectangle starting
    // at -5 with width 20 would end at 20 and not at 15.
    const int right = std::min(left + width, m_nScreenWidth), bottom = std::min(top + height, m_nScreenHeight);
    left = std::max(left, 0), top = std::max(top, 0);
    if (!m_pWrite || m_nBackground == kNone || left >= right || top >= bottom)
        return;
    const uint8_t index = static_cast<uint8_t>(m_nColours ? m_nBackground % m_nColours : 0);
    const int bits = 8 / m_nPixelsPerByte;
    for (int row = top; row < bottom; ++row) {
        // position counts pixels, padding included, from the start of the bits. DIB rows run
        // bottom up, so the top row of a 100-row screen begins 99 strides in.
        const size_t position = static_cast<size_t>(left) + size_t{m_nStride} * static_cast<size_t>(m_nScreenHeight - 1 - row);
        if (m_nPixelsPerByte == 1) {
            std::memset(m_pWrite + position, index, static_cast<size_t>(right - left));
            continue;
        }
        for (size_t at = position; at < position + static_cast<size_t>(right - left); ++at) {
            uint8_t* byte = m_pWrite + (at >> m_nPositionShift);
            // The leftmost pixel sits in the highest bits: with 4 bits per pixel, slot 0 gives
            // shift 4 and slot 1 gives shift 0; with 1 bit, slot 0 gives shift 7.
            const int shift = 8 - bits * (static_cast<int>(at & m_nPositionMask) + 1);
            *byte = static_cast<uint8_t>((*byte & ~(((1 << bits) - 1) << shift)) | (index << shift));
        }
    }
}

// Leaves m_nTargetFrame at -1 so that a step forward raises it to 0, the value that makes Decode
// restart from the first frame.
void CGif::EndPass()
{
    m_nFrameCounter = 0;
    m_nTargetFrame = -1;
    m_nCurrentRow = 0;
    m_nTransparent = kNone;
    m_bRestorePrevious = m_bRestoreBackground = FALSE;
    m_bDisposePending = false;
}

// Moves to the row where the next decoded line belongs. A picture of 10 rows is filled in the
// order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9; one of 3 rows skips a whole pass and goes 0, 2, 1, which is
// why the test is a loop.
void CGif::NextInterlaceRow()
{
    static const int steps[4] = {8, 8, 4, 2};
    static const int starts[4] = {0, 4, 2, 1};
    m_nInterlaceRow += steps[std::min(m_nInterlacePass, 3)];
    while (m_nInterlaceRow >= m_nImageHeight && m_nInterlacePass < 3) {
        ++m_nInterlacePass;
        m_nInterlaceRow = starts[m_nInterlacePass];
    }
}

void CGif::PutLine(int row, int left, int right, const uint8_t* line)
{
    // For an interlaced picture the row argument is ignored. The interlace position moves on
    // before the bounds test, so a rejected line still counts and the later ones land where they
    // belong.
    if (m_bInterlace) {
        row = m_nInterlaceRow + m_nImageTop;
        NextInterlaceRow();
    }
    int count = right - left;
    if (left + count > m_nScreenWidth)
        count = m_nScreenWidth - left;
    if (row < 0 || row >= m_nScreenHeight || left < 0 || count <= 0 || !m_pWrite)
        return;
    const size_t position = static_cast<size_t>(left) + size_t{m_nStride} * static_cast<size_t>(m_nScreenHeight - 1 - row);
    if (m_nPixelsPerByte == 1) {
        uint8_t* dst = m_pWrite + position;
        for (int i = 0; i < count; ++i)
            if (line[i] != m_nTransparent)
                dst[i] = line[i];
        return;
    }
    const int bits = 8 / m_nPixelsPerByte;
    for (int i = 0; i < count; ++i) {
        if (line[i] == m_nTransparent)
            continue;
        size_t at = position + i;
        uint8_t* byte = m_pWrite + (at >> m_nPositionShift);
        int slot = static_cast<int>(at & m_nPositionMask);
        int shift = 8 - bits * (slot + 1);
        // Pixel 7 with 4 bits lies in byte 3, slot 1, so shift is 0 and keep is 0xF0. Taking the
        // remainder holds the index within its own bits; a larger one would spill into the
        // neighbouring pixel.
        uint8_t keep = static_cast<uint8_t>(~(((1 << bits) - 1) << shift));
        *byte = static_cast<uint8_t>((*byte & keep) | ((line[i] % m_nColours) << shift));
    }
}

void CGif::SetPixel(int x, int y, int value)
{
    if (!m_hWorkDib || x < 0 || y < 0 || x >= m_nScreenWidth || y >= m_nScreenHeight || m_nColours == 0)
        return;
    // The bits follow the 40-byte header and the colour table. They are located from the block
    // itself because ReadImage sets m_pWrite back to null once it has drawn.
    uint8_t* bits = m_hWorkDib->Data() + 40 + 4 * m_nColours;
    size_t at = static_cast<size_t>(x) + size_t{m_nStride} * static_cast<size_t>(m_nScreenHeight - 1 - y);
    value %= m_nColours;
    if (m_nPixelsPerByte == 1) {
        bits[at] = static_cast<uint8_t>(value);
        return;
    }
    const int b = 8 / m_nPixelsPerByte;
    uint8_t* byte = bits + (at >> m_nPositionShift);
    int shift = 8 - b * (static_cast<int>(at & m_nPositionMask) + 1);
    *byte = static_cast<uint8_t>((*byte & ~(((1 << b) - 1) << shift)) | (value << shift));
}

COLORREF CGif::GetColour(int index) const
{
    if (index < 0 || index >= 256)
        return 0;
    return RGB(m_colourMap[index][0], m_colourMap[index][1], m_colourMap[index][2]);
}

// Composes one frame after Decode has consumed its introducer. A result of 0 means carry on, or
// stop if done is set; 1 means the frame failed; 2 makes Decode release the DIB and close the
// file.
int CGif::ReadImage(bool& done)
{
    // The descriptor and the first byte of the pixel data are looked at before giflib reads
    // them: the code size must be 2 to 8.
    // A file that ends inside a descriptor ends the picture as it stands.
    if (!PeekBytes(9)) {
        done = true;
        return 0;
    }
    const uint8_t* d = m_readBuffer.data() + m_nReadPos;
    const int descFlags = d[8];
    // Flags of 0x87 announce a local map of 3 << 8 = 768 bytes. The size is taken now because the
    // next PeekBytes may move the data under d.
    const size_t mapBytes = (descFlags & 0x80) ? size_t{3} << ((descFlags & 7) + 1) : 0;
    if (!PeekBytes(9 + mapBytes + 1)) {
        done = true;
        return 0;
    }
    const int codeSize = m_readBuffer[m_nReadPos + 9 + mapBytes];
    if (DGifGetImageDesc(m_pGif) == GIF_ERROR)
        return 1;
    // The library keeps a record of every frame it has read, for a reader that takes the whole
    // file at once; frames are composed here one by one, so the records are let go.
    GifFreeSavedImages(m_pGif);
    // giflib places its next record by this count, so it has to return to zero together with the
    // freed array.
    m_pGif->ImageCount = 0;
    const GifImageDesc& image = m_pGif->Image;
    m_nImageLeft = image.Left;
    m_nImageTop = image.Top;
    m_nImageWidth = image.Width;
    m_nImageHeight = image.Height;
    m_bInterlace = image.Interlace;
    m_bLocalMap = image.ColorMap != nullptr;
    m_nLocalMapBytes = m_bLocalMap ? image.ColorMap->ColorCount * 3 : 0;
    if (m_bLocalMap && m_nFrameCounter == m_nTargetFrame) {
        for (int i = 0; i < image.ColorMap->ColorCount && i < 256; ++i) {
            m_colourMap[i][0] = image.ColorMap->Colors[i].Red;
            m_colourMap[i][1] = image.ColorMap->Colors[i].Green;
            m_colourMap[i][2] = image.ColorMap->Colors[i].Blue;
        }
    }

    // Colour count and geometry: the DIB always has the screen's size.
    int colours = m_bLocalMap ? m_nLocalMapBytes / 3 : m_nGlobalColours;
    // The DIB has 1, 4 or 8 bits per pixel, so a map of 8 colours is widened to 16 and one of 32
    // to 256.
    colours = colours > 16 ? 256 : colours > 2 ? 16 : 2;
    m_nColours = colours;
    const uint32_t width = static_cast<uint32_t>(m_nScreenWidth);
    // m_nStride is counted in pixels and rounded up so that a row fills whole 4-byte units, as a
    // DIB requires. Width 10 gives 12 pixels in 12 bytes with 256 colours, 16 pixels in 8 bytes
    // with 16 colours, and 32 pixels in 4 bytes with 2.
    if (colours == 256) {
        m_nStride = (width + 3) & ~3u;
        m_nPixelsPerByte = 1, m_nPositionMask = 0, m_nPositionShift = 0;
    } else if (colours == 16) {
        m_nStride = (width + 7) & ~7u;
        m_nPixelsPerByte = 2, m_nPositionMask = 1, m_nPositionShift = 1;
    } else {
        m_nStride = (width + 31) & ~31u;
        m_nPixelsPerByte = 8, m_nPositionMask = 7, m_nPositionShift = 3;
    }
    m_nBytesPerRow = m_nStride >> m_nPositionShift;
    const uint64_t imageSize = uint64_t{m_nBytesPerRow} * static_cast<uint64_t>(m_nScreenHeight);
    const uint64_t dibSize = 40 + 4ull * colours + imageSize;
    const uint64_t screenPixels = uint64_t{width} * static_cast<uint64_t>(m_nScreenHeight);
    if (dibSize > platform::kMaxDibBytes || screenPixels > kMaxGifScreenPixels) {
        MLMessageBox(40004, "Out of memory. #3", MB_OK);
        return 2;
    }
    uint8_t header[40];
    platform::BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = m_nScreenWidth;
    h.biHeight = m_nScreenHeight;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(8 / m_nPixelsPerByte);
    h.biSizeImage = static_cast<DWORD>(imageSize);
    h.biClrUsed = h.biClrImportant = static_cast<DWORD>(colours);
    h.Write(header);
    if (m_nImageLeft + m_nImageWidth > m_nScreenWidth || m_nImageTop + m_nImageHeight > m_nScreenHeight) {
        MLMessageBox(40008, "Invalid GIF image.\nGif Header has inaccurate data.", MB_OK);
        return 2;
    }
    // A screen the canvas cannot draw is not read (the image window says the picture did not load).
    if (!platform::PictureFitsCanvas(m_nScreenWidth, m_nScreenHeight))
        return 2;
    // The screen starts as the background once per pass; later frames of the pass are composed
    // over what is there, once the area of a frame disposed to the background is restored.
    const bool fillScreen = (m_nBackground != kNone && m_nFrameCounter == 0 && m_nTargetFrame == 0 && m_bFreshScreen) ||
                            !m_savedBackground.empty();
    const auto area = [](int across, int down) { return uint64_t{static_cast<uint32_t>(across)} * static_cast<uint32_t>(down); };
    const uint64_t work = area(m_nImageWidth, m_nImageHeight) + (fillScreen ? screenPixels : 0) +
                          (m_bDisposePending ? area(m_disposeWidth, m_disposeHeight) : 0);
    // Work is counted in pixels: a 100 x 100 frame on a 200 x 200 screen that is filled first
    // costs 10,000 + 40,000. Decode zeroes the sum at each call, and the test against zero lets
    // the first frame of a call through whatever it costs.
    if (m_nDecodeWork != 0 && m_nDecodeWork + work > kMaxGifDecodeWork) {
        // The picture stays as composed; the next step starts again from the first frame.
        CloseFile();
        EndPass();
        done = true;
        return 0;
    }
    m_nDecodeWork += work;

    const bool newColours = m_nFrameCounter == 0 || (m_bLocalMap && m_nFrameCounter == m_nTargetFrame);
    if (!m_hWorkDib) {
        m_hWorkDib = platform::GlobalBlock::Allocate(dibSize);
        m_nAllocated = m_hWorkDib ? m_hWorkDib->Size() : 0;
    } else if (m_nAllocated < dibSize) {
        if (!m_hWorkDib->Resize(dibSize))
            m_hWorkDib.reset();
        m_nAllocated = m_hWorkDib ? m_hWorkDib->Size() : 0;
    }
    if (!m_hWorkDib)
        return 2;
    uint8_t* dib = m_hWorkDib->Data();
    if (newColours) {
        std::memcpy(dib, header, sizeof header);
        uint8_t* table = dib + 40;
        for (int i = 0; i < colours; ++i) {
            table[4 * i] = m_colourMap[i][2];
            table[4 * i + 1] = m_colourMap[i][1];
            table[4 * i + 2] = m_colourMap[i][0];
            table[4 * i + 3] = 0;
        }
        if (m_nTransparent != kNone && m_nTransparent < colours) {
            table[4 * m_nTransparent] = 164;
            table[4 * m_nTransparent + 1] = 160;
            table[4 * m_nTransparent + 2] = 160;
        }
    }
    m_pWrite = dib + 40 + 4 * colours;
    if (fillScreen)
        FillBackground();
    else if (m_bDisposePending)
        FillBackgroundRect(m_disposeLeft, m_disposeTop, m_disposeWidth, m_disposeHeight);
    m_bDisposePending = false;
    m_bFreshScreen = FALSE;

    m_nInterlaceRow = m_nInterlacePass = 0;
    m_nCurrentRow = m_nImageTop;
    // The line buffer has the frame's width, however wide the frame is.
    if (m_line.size() < static_cast<size_t>(m_nImageWidth))
        m_line.resize(static_cast<size_t>(m_nImageWidth));
    int result = 0;
    if (codeSize < 2 || codeSize > 8) {
        result = -20;
    } else {
        m_bDataEnded = FALSE;
        for (int y = 0; y < m_nImageHeight && m_nImageWidth > 0; ++y) {
            // Padding is switched on for pixel data alone; in headers and extensions a short read
            // has to fail.
            m_bPadShortReads = TRUE;
            const int got = DGifGetLine(m_pGif, m_line.data(), m_nImageWidth);
            m_bPadShortReads = FALSE;
            if (got == GIF_ERROR) {
                // Running out of data, or an early end code, keeps what was drawn; a stream
                // the library calls damaged fails the frame.
                int error = m_pGif->Error;
                // giflib takes sub-blocks whole, so after an early end code the buffer stands at
                // the next size byte, and SkipSubBlocks can go on from there to the following
                // block.
                if (error == D_GIF_ERR_EOF_TOO_SOON)
                    SkipSubBlocks();
                else if (error != D_GIF_ERR_READ_FAILED && !m_bDataEnded)
                    result = -20;
                break;
            }
            // Frames before the target are still decoded line by line to move through the stream.
            // One that restores the previous picture is not drawn, and one that restores the
            // background is drawn as background.
            if (m_nFrameCounter < m_nTargetFrame) {
                if (m_bRestorePrevious)
                    continue;
                if (m_bRestoreBackground)
                    std::fill_n(m_line.begin(), m_nImageWidth, static_cast<uint8_t>(m_bGlobalMap ? m_nBackground : 0));
            }
            PutLine(m_nCurrentRow, m_nImageLeft, m_nImageLeft + m_nImageWidth, m_line.data());
            ++m_nCurrentRow;
        }
    }
    m_pWrite = nullptr;
    // A failed frame may have painted over part of the picture, so the DIB is given up; its
    // absence also makes the next Decode restart.
    if (result != 0) {
        FreeWorkingDib();
        return 1;
    }
    // A disposal to the background takes effect after its own frame, on that frame's area.
    if (m_bRestoreBackground) {
        m_bDisposePending = true;
        m_disposeLeft = m_nImageLeft, m_disposeTop = m_nImageTop;
        m_disposeWidth = m_nImageWidth, m_disposeHeight = m_nImageHeight;
    }
    m_bRestoreBackground = FALSE;
    // Without a delay, done stays false and Decode composes the following frames on top in the
    // same call, up to the trailer. With one, decoding stops at the target: if counter and target
    // are both 2 during a step, the counter moves to 3, ready for a step forward to target 3.
    if (m_nDelay != 0) {
        done = m_nFrameCounter == m_nTargetFrame;
        if (m_bStepForward || m_bStepBack) {
            // 0x3B is the trailer. Finding it here sets the target to -1, so the next step forward
            // arrives at frame 0 and restarts.
            if (PeekByte() == 0x3B) {
                m_nFrameCounter = 0;
                m_nTargetFrame = -1;
            } else {
                ++m_nFrameCounter;
            }
        }
    }
    m_bRestorePrevious = FALSE;
    return 0;
}

bool CGif::Decode(const std::string& path)
{
    if (m_bStepForward)
        ++m_nTargetFrame;
    if (m_bStepBack && m_nTargetFrame > 0)
        --m_nTargetFrame;
    bool ok = true;
    m_nDecodeWork = 0;
    // Carrying on from the open file needs the giflib handle, the DIB that later frames are drawn
    // over, the line buffer and a target other than frame 0. If one of these is missing, or a
    // restore to the previous picture is still pending, the file is read from its start.
    bool restart = !(!m_bRestorePrevious && m_bFileOpen && m_pGif && m_nTargetFrame != 0 && m_hWorkDib && !m_line.empty());
    // A trailer restarts the animation at most once in a call.
    for (int pass = 0; pass < 3 && ok; ++pass) {
        if (restart && !Restart(path)) {
            ok = false;
            break;
        }
        restart = false;
        bool done = false;
        while (!done) {
            // giflib's extension and image functions expect the introducer to be consumed already,
            // which happens here in place of DGifGetRecordType. 0x21 opens an extension, 0x2C an
            // image, and 0x3B is the trailer.
            int c = GetByte();
            if (c == 0x00)
                continue;
            if (c == 0x21) {
                if (!ReadExtension())
                    done = true;
            } else if (c == 0x2C) {
                int result = ReadImage(done);
                if (result == 2) {
                    FreeWorkingDib();
                    CloseFile();
                    ok = false;
                    done = true;
                } else if (result == 1) {
                    ok = false;
                    done = true;
                }
            } else if (c == 0x3B) {
                done = true;
                // With 2 showings remaining, this trailer leaves 1 and restarts within the same
                // call, so decoding goes on with the first frame of the next showing. With 1
                // remaining, the count falls to 0 and EndPass runs, with the last picture still in
                // the DIB.
                if (m_nFrameCounter != 0) {
                    m_nTargetFrame = 0;
                    CloseFile();
                    if (m_nRemainingLoops != 0 && !m_bLoopForever)
                        --m_nRemainingLoops;
                    if (m_nRemainingLoops != 0 || m_bLoopForever) {
                        restart = true;
                        break;
                    }
                }
                EndPass();
            } else {
                if (c >= 0)
                    SkipSubBlocks();
                done = true;
            }
        }
        if (!restart)
            break;
    }
    m_bStepForward = m_bStepBack = FALSE;
    return ok && m_hWorkDib != nullptr;
}

// m_pBits is looked up afresh at each call, because decoding can replace the block it points into.
RECT CGif::GetRect()
{
    const uint8_t* dib = GetDib();
    if (!dib) {
        m_pBits = nullptr;
        return RECT{};
    }
    m_pBits = FindDibBits(GetDibSpan());
    return RECT{0, 0, DibWidth(dib), DibHeight(dib)};
}

// ---------------------------------------------------------------- frame count

namespace {

// Borrows the vector, which has to outlive the giflib handle. position never passes the vector's
// size, which keeps the subtraction in ReadMemory from wrapping round.
struct MemoryInput {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

int ReadMemory(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    size_t n = std::min<size_t>(static_cast<size_t>(std::max(count, 0)), in->bytes->size() - in->position);
    std::memcpy(buffer, in->bytes->data() + in->position, n);
    in->position += n;
    return static_cast<int>(n);
}

} // namespace

// Counts picture blocks without unpacking their pixels. The result is 0 when the file does not
// open, is too long or has no readable GIF header; damage further on ends the count with the
// frames found so far.
int CountGifFrames(CPmtFile* container, const std::string& path)
{
    CAppFile file;
    file.m_nMode = CAppFile::modeInternalOrDisk;
    if (!file.OpenInContainer(container, path, CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    uint64_t length = file.GetLength();
    if (length > platform::kMaxDibBytes)
        return 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    file.Close();
    MemoryInput input{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, ReadMemory, &error);
    if (!gif)
        return 0;
    int frames = 0;
    for (;;) {
        // Stray zero bytes between blocks are passed over, as the decoder does.
        while (input.position < bytes.size() && bytes[input.position] == 0)
            ++input.position;
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE)
            break;
        GifByteType* block = nullptr;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR)
                break;
            GifFreeSavedImages(gif);
            gif->ImageCount = 0;
            // Counted before its data is walked, so a frame cut off by the end of the file is
            // still included.
            ++frames;
            int codeSize = 0;
            if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
                break;
            // The break leaves just this inner loop; the error code tested after it is what ends
            // the count.
            while (block)
                if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
                    break;
            if (gif->Error == D_GIF_ERR_READ_FAILED)
                break;
        } else if (type == EXTENSION_RECORD_TYPE) {
            int label = 0;
            if (DGifGetExtension(gif, &label, &block) == GIF_ERROR)
                break;
            bool failed = false;
            while (block && !failed)
                failed = DGifGetExtensionNext(gif, &block) == GIF_ERROR;
            if (failed)
                break;
        }
    }
    DGifCloseFile(gif, &error);
    return frames;
}
