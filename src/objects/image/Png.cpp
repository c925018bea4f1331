#include "objects/image/Png.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

#include "storage/MessageBox.h"

namespace {

void ReadData(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<CAppFile*>(png_get_io_ptr(png));
    // The library has no use for a short read: it is the end of a damaged file.
    if (file->Read(data, static_cast<UINT>(length)) != length)
        png_error(png, "Read Error");
}

// libpng allocates an ancillary chunk whole, the length it claims, before reading it; its
// limit on that length only warns. The chunks of text, suggested palettes, camera data and
// calibration are of no use to the picture and are passed over unread, a little at a time.
constexpr png_byte kUnusedChunks[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf\0pCAL\0sCAL";
// What libpng may take for the chunks it keeps (an ICC profile, decompressed) and how many it
// keeps. Rows of a million pixels keep its own row buffers (a row and the one before it, up to
// 8 bytes a pixel) within a sixteenth of the picture bound; the area is bounded once the header
// is read, as the other readers bound it.
constexpr png_alloc_size_t kMostChunkBytes = platform::kMaxDibBytes / 32;
constexpr png_uint_32 kMostChunks = 128;
constexpr png_uint_32 kMostSide = 1 << 20;

void SetLimits(png_structp png)
{
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks, sizeof kUnusedChunks / 5);
    png_set_chunk_malloc_max(png, kMostChunkBytes);
    png_set_chunk_cache_max(png, kMostChunks);
    png_set_user_limits(png, kMostSide, kMostSide);
}

struct Decoding {
    HGLOBAL dib;
    std::vector<png_bytep> rows;
};

// 1 when the whole picture was read, 0 after a failure (the rows read so far are kept).
int Decode(png_structp png, png_infop info, Decoding* state)
{
    if (setjmp(png_jmpbuf(png)))
        return 0;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (!platform::PictureFitsCanvas(width, height))
        png_error(png, "Picture too large");

    png_set_bgr(png);
    png_color_16p fileBackground = nullptr;
    if (png_get_bKGD(png, info, &fileBackground)) {
        png_set_background(png, fileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    } else {
        png_color_16 sky{0, 31, 127, 255, 0};
        png_set_background(png, &sky, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
    png_set_strip_16(png);
    // Grey pictures become 8-bit with a grey table; 2-bit palettes become 8-bit: the system draws
    // no 2-bit DIBs.
    const bool grey = !(colorType & PNG_COLOR_MASK_COLOR) && colorType != PNG_COLOR_TYPE_PALETTE;
    if (grey && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    // A see-through grey picture without a background of its own is flattened against the sky
    // blue a colour picture gets, which its grey table cannot hold: it is read as colour. (The
    // background above is given in the file's format, whose grey channel would be black.)
    const bool seeThrough = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (grey && seeThrough && !fileBackground) {
        png_set_tRNS_to_alpha(png);
        png_set_gray_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE && depth == 2)
        png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const int channels = png_get_channels(png, info);
    const int outDepth = png_get_bit_depth(png, info);
    const int outType = png_get_color_type(png, info);
    int bitCount = std::min(channels * outDepth, 24);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
        png_error(png, "Unsupported pixel format");
    const uint64_t stride = (uint64_t{width} * bitCount + 31) / 32 * 4;
    if (png_get_rowbytes(png, info) > stride)
        png_error(png, "Picture too large");
    const uint64_t size = stride * height + 40 + 1024 + 1;
    state->dib = platform::GlobalBlock::Allocate(size);
    if (!state->dib)
        png_error(png, "Out of memory");
    uint8_t* dib = state->dib->Data();

    platform::BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = static_cast<LONG>(width);
    h.biHeight = static_cast<LONG>(height);
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    uint8_t* table = dib + 40;
    if (outType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &palette, &count);
        count = std::clamp(count, 0, 256);
        for (int i = 0; i < count; ++i) {
            table[4 * i] = palette[i].blue;
            table[4 * i + 1] = palette[i].green;
            table[4 * i + 2] = palette[i].red;
        }
        h.biClrUsed = h.biClrImportant = static_cast<DWORD>(count);
    } else if (bitCount == 8) {
        for (int i = 0; i < 256; ++i)
            table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<uint8_t>(i);
        h.biClrUsed = h.biClrImportant = 256;
    }
    h.Write(dib);
    const uint64_t bitsAt = FindDibBitsOffset(dib);
    uint8_t* bits = dib + bitsAt;
    state->rows.resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        state->rows[i] = bits + (height - 1 - i) * stride;
    png_read_image(png, state->rows.data());
    png_read_end(png, nullptr);
    return 1;
}

} // namespace

CPng::CPng(CPmtFile* container) : m_pContainer(container) {}

CPng::~CPng() { Free(); }

void CPng::Free()
{
    m_hDib.reset();
    m_pBits = nullptr;
    m_dwDibSize = 0;
    m_hPalette.reset();
}

BOOL CPng::ReadFile(const std::string& path)
{
    Free();
    m_file.m_nMode = CAppFile::modeInternalOrDisk;
    if (!m_file.OpenInContainer(m_pContainer, path, CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        m_file.Close();
        return 0;
    }
    png_set_read_fn(png, &m_file, ReadData);
    SetLimits(png);
    Decoding state;
    int done = Decode(png, info, &state);
    png_destroy_read_struct(&png, &info, nullptr);
    m_file.Close();
    m_hDib = std::move(state.dib);
    m_dwDibSize = m_hDib ? static_cast<DWORD>(m_hDib->Size()) : 0;
    return done == 1 && m_hDib;
}

RECT CPng::GetRect()
{
    if (!m_hDib) {
        m_pBits = nullptr;
        return RECT{};
    }
    m_pBits = FindDibBits(GetDibSpan());
    return RECT{0, 0, DibWidth(GetDib()), DibHeight(GetDib())};
}

BOOL CPng::SaveFile(const std::string& path)
{
    if (path.empty())
        return 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    MLMessageBox(0, "png function CPng::SaveFile() needs updating.", MB_ICONERROR);
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::fwrite(signature, 1, sizeof signature, file);
    std::fclose(file);
    return 1;
}
