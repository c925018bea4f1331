/*
 * Reads a TIFF file into memory and turns it into a 32-bit DIB through libtiff. The callbacks
 * present the memory block to libtiff as a file, with a MemorySource as their shared handle.
 * ReadFile loads the bytes, opens them, checks the size, lets libtiff write its raster straight
 * into the DIB and swaps red and blue. The byte buffer has to stay alive until TIFFClose, since
 * the handle points into it. GetRect has to run before GetBits gives a pointer.
 */
#include "objects/image/Tiff.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include <tiffio.h>

#include "storage/MessageBox.h"

namespace {

struct MemorySource {
    const uint8_t* base;
    uint64_t size;
    uint64_t position;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count)
{
    auto* s = static_cast<MemorySource*>(handle);
    // The position may lie past the end after a seek. With 100 bytes and position 90, a request
    // for 20 gives 10.
    if (count <= 0 || s->position >= s->size)
        return 0;
    uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(count), s->size - s->position);
    std::memcpy(buffer, s->base + s->position, static_cast<size_t>(n));
    s->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t)
{
    TIFFErrorExt(nullptr, "TIFFOpen", "Function disabled.");
    return 0;
}

// Offsets are unsigned, so a negative one arrives wrapped and the addition wraps it back: size 100
// with offset -8 gives 92.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* s = static_cast<MemorySource*>(handle);
    switch (whence) {
    case SEEK_SET: s->position = offset; break;
    case SEEK_CUR: s->position += offset; break;
    case SEEK_END: s->position = s->size + offset; break;
    default: break;
    }
    return s->position;
}

int CloseProc(thandle_t handle)
{
    // Runs from TIFFClose; the block that base points to belongs to the caller and stays.
    delete static_cast<MemorySource*>(handle);
    return 0;
}

toff_t SizeProc(thandle_t handle) { return static_cast<MemorySource*>(handle)->size; }

// The file is in memory already, and given to libtiff as a mapped file: read through the read
// procedure, libtiff refuses every uncompressed tile of fewer than 1,024 bytes, and a tiled
// picture showed black.
int MapProc(thandle_t handle, void** base, toff_t* size)
{
    auto* s = static_cast<MemorySource*>(handle);
    *base = const_cast<uint8_t*>(s->base);
    *size = s->size;
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// libtiff's errors and warnings are formatted and dropped; returning 1 keeps them from the
// library's own (printing) handlers.
int SilentHandler(TIFF*, void*, const char* module, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    (void)module;
    return 1;
}

} // namespace

TIFF* OpenTiffFromMemory(const uint8_t* buffer, size_t size)
{
    auto* source = new MemorySource{buffer, size, 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, SilentHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, SilentHandler, nullptr);
    // Caps a single libtiff allocation, so that a damaged size field cannot ask for more than the
    // DIB limit.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(platform::kMaxDibBytes));
    TIFF* tif = TIFFClientOpenExt("MemSource", "r", source, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                  MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    // The handle frees the source when it is closed; a failed open leaves it to us.
    if (!tif)
        delete source;
    return tif;
}

CTiff::CTiff(CPmtFile* container) : m_pContainer(container) {}

CTiff::~CTiff() { Free(); }

void CTiff::Free()
{
    m_hDib.reset();
    m_pBits = nullptr;
    m_dwDibSize = 0;
    m_hPalette.reset();
}

BOOL CTiff::ReadFile(const std::string& path)
{
    Free();
    m_file.m_nMode = CAppFile::modeInternalOrDisk;
    if (!m_file.OpenInContainer(m_pContainer, path, CFile::modeRead | CFile::shareDenyWrite)) {
        MLMessageBoxF(50001, MB_ICONERROR, "Cannot Open %s", QuoteDiskName(path).c_str());
        return 0;
    }
    const uint64_t length = m_file.GetLength();
    std::vector<uint8_t> buffer;
    // Refused before the buffer is allocated; unlike a failed open, this shows no message.
    if (length > platform::kMaxDibBytes) {
        m_file.Close();
        return 0;
    }
    try {
        buffer.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        m_file.Close();
        return 0;
    }
    size_t got = 0;
    while (got < buffer.size()) {
        // Read takes a UINT count, so large files come in pieces of at most 1 GiB.
        UINT n = m_file.Read(buffer.data() + got, static_cast<UINT>(std::min<size_t>(buffer.size() - got, 1u << 30)));
        if (n == 0)
            break;
        got += n;
    }
    m_file.Close();
    buffer.resize(got);

    TIFF* tif = OpenTiffFromMemory(buffer.data(), buffer.size());
    if (!tif)
        return 0;
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // Widened before multiplying, so that 32-bit sizes do not overflow: 2 x 2 pixels give 16 + 40
    // = 56 bytes.
    const uint64_t size = uint64_t{width} * height * 4 + 40;
    if (platform::PictureFitsCanvas(width, height) && (m_hDib = platform::GlobalBlock::Allocate(size))) {
        uint8_t* dib = m_hDib->Data();
        m_dwDibSize = static_cast<DWORD>(size);
        platform::BITMAPINFOHEADER h;
        h.biSize = 40;
        h.biWidth = static_cast<LONG>(width);
        h.biHeight = static_cast<LONG>(height);
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.Write(dib);
        auto* raster = reinterpret_cast<uint32_t*>(dib + 40);
        // Bottom row first is the order of a DIB with positive height, and 32-bit rows need no
        // padding. The final 0 lets libtiff go on after a damaged strip.
        TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_BOTLEFT, 0);
        // The raster holds red, green, blue, alpha bytes; the DIB wants blue, green, red.
        uint8_t* p = dib + 40;
        for (uint64_t i = 0; i < uint64_t{width} * height; ++i, p += 4)
            std::swap(p[0], p[2]);
    }
    TIFFClose(tif);
    return m_hDib != nullptr;
}

RECT CTiff::GetRect()
{
    if (!m_hDib) {
        m_pBits = nullptr;
        return RECT{};
    }
    m_pBits = GetDib() + 40;
    return RECT{0, 0, DibWidth(GetDib()), DibHeight(GetDib())};
}
