#include "objects/image/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/ByteOrder.h"
#include "storage/MessageBox.h"

namespace {

constexpr size_t kSourceBlock = 4096;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf recovery;
};

// The library's fatal error, shown as the system shows it: a box of its own caption. A page of
// many damaged pictures tells it once.
void ShowFatalError(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    MLMessageBoxCaption(0, text, "JPEG Fatal Error", MB_OK | MB_ICONERROR);
}

[[noreturn]] void ExitOnError(j_common_ptr cinfo)
{
    ShowFatalError(cinfo);
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->recovery, 1);
}

// Warnings (a premature end, for one) have no place to go in a windowed program.
void DropMessage(j_common_ptr) {}

// A progressive picture is read whole, scan after scan, before its first row comes out, and each
// scan passes over every block of its components however few bytes it holds. A file of more scans
// than these bounds allow is refused, as libjpeg-turbo's own tools refuse one when asked: at most
// kMaxScans scans, and no more than kMaxScanBlocks blocks passed over by them all (32 scans of
// the largest picture a decoder takes).
constexpr int kMaxScans = 500;
constexpr uint64_t kMaxScanBlocks = 32 * (platform::kMaxDibBytes / 4 / 64);

// The message of the refusal, added to the library's own table.
constexpr int kTooManyScans = 1000;
const char* const kAddonMessages[] = {"Progressive JPEG image has more than %d scans", nullptr};

struct ScanLimit {
    jpeg_progress_mgr pub;
    int scan;
    uint64_t blocks;
};

// Called before each row of input the library takes in, and so at the start of every scan.
void CheckScans(j_common_ptr common)
{
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* limit = reinterpret_cast<ScanLimit*>(common->progress);
    if (cinfo->input_scan_number == limit->scan)
        return;
    limit->scan = cinfo->input_scan_number;
    for (int i = 0; i < cinfo->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        limit->blocks += uint64_t{cinfo->cur_comp_info[i]->width_in_blocks} * cinfo->cur_comp_info[i]->height_in_blocks;
    if (limit->scan > kMaxScans || limit->blocks > kMaxScanBlocks)
        ERREXIT1(cinfo, kTooManyScans, limit->scan - 1);
}

struct Source {
    jpeg_source_mgr pub;
    CJpeg* decoder;
    CAppFile* stream;
    JOCTET* buffer;
    bool atStart;
};

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<Source*>(cinfo->src)->atStart = true; }

boolean FillInput(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    UINT n = src->decoder->ReadSource(src->stream, src->buffer, kSourceBlock);
    if (n == 0) {
        if (src->atStart)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->atStart = false;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    if (count <= 0)
        return;
    while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
        count -= static_cast<long>(src->pub.bytes_in_buffer);
        FillInput(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void AttachSource(j_decompress_ptr cinfo, CJpeg* decoder, CAppFile* stream)
{
    auto* src = static_cast<Source*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT,
                                                                 sizeof(Source)));
    src->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kSourceBlock));
    src->decoder = decoder;
    src->stream = stream;
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInput;
    src->pub.skip_input_data = SkipInput;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    cinfo->src = &src->pub;
}

// What a decode hands back; lives outside the function that holds the recovery point, so that
// nothing with a destructor is skipped by the library's jump.
struct DecodeResult {
    HGLOBAL dib;
    bool outOfMemory = false;
};

// Returns 1 when decoded, 0 after a fatal error (already shown), -1 when out of memory.
int Decode(CJpeg* decoder, CAppFile* file, DecodeResult* result)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ExitOnError;
    err.pub.output_message = DropMessage;
    err.pub.addon_message_table = kAddonMessages;
    err.pub.first_addon_message = kTooManyScans;
    err.pub.last_addon_message = kTooManyScans;
    ScanLimit limit{};
    limit.pub.progress_monitor = CheckScans;
    if (setjmp(err.recovery)) {
        jpeg_destroy_decompress(&cinfo);
        result->dib.reset();
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &limit.pub;
    AttachSource(&cinfo, decoder, file);
    jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk) {
        // Printing colours are shown as true-colour pictures.
        cinfo.out_color_space = JCS_CMYK;
    } else {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 256;
        cinfo.two_pass_quantize = TRUE;
        cinfo.dither_mode = JDITHER_FS;
    }
    jpeg_calc_output_dimensions(&cinfo);
    const uint64_t width = cinfo.output_width, height = cinfo.output_height;
    const uint64_t stride24 = (width * 24 + 31) / 32 * 4;
    const uint64_t size = cmyk ? 40 + stride24 * height : 40 + 1024 + width * height + 4 * height;
    // Refused before the library buffers the picture for its two passes.
    if (size > platform::kMaxDibBytes ||
        !platform::PictureFitsCanvas(static_cast<int64_t>(width), static_cast<int64_t>(height)) ||
        !(result->dib = platform::GlobalBlock::Allocate(size))) {
        jpeg_destroy_decompress(&cinfo);
        return -1;
    }
    jpeg_start_decompress(&cinfo);
    uint8_t* dib = result->dib->Data();
    platform::BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = static_cast<LONG>(width);
    h.biHeight = static_cast<LONG>(height);
    h.biPlanes = 1;
    h.biBitCount = cmyk ? 24 : 8;
    h.biXPelsPerMeter = cinfo.X_density * 100;
    h.biYPelsPerMeter = cinfo.Y_density * 100;
    if (!cmyk) {
        h.biClrUsed = 256;
        h.biClrImportant = static_cast<DWORD>(cinfo.actual_number_of_colors);
    }
    h.Write(dib);
    // Colour components of the picture; a quantised scanline holds one index per pixel.
    const int components = cinfo.out_color_components;
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * cinfo.output_components, 1);
    const uint64_t stride = cmyk ? stride24 : (width + 3) / 4 * 4;
    uint8_t* bits = dib + (cmyk ? 40 : 40 + 1024);
    while (cinfo.output_scanline < cinfo.output_height) {
        jpeg_read_scanlines(&cinfo, row, 1);
        uint8_t* out = bits + (height - cinfo.output_scanline) * stride;
        if (cmyk) {
            const bool inverted = cinfo.saw_Adobe_marker;
            for (uint64_t x = 0; x < width; ++x) {
                const JSAMPLE* s = row[0] + 4 * x;
                int c = s[0], m = s[1], y = s[2], k = s[3];
                if (!inverted)
                    c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
                out[3 * x] = static_cast<uint8_t>(y * k / 255);
                out[3 * x + 1] = static_cast<uint8_t>(m * k / 255);
                out[3 * x + 2] = static_cast<uint8_t>(c * k / 255);
            }
        } else if (components == 3 || components == 1) {
            std::memcpy(out, row[0], static_cast<size_t>(width));
        }
    }
    if (!cmyk) {
        uint8_t* table = dib + 40;
        if (cinfo.colormap) {
            for (int i = 0; i < cinfo.actual_number_of_colors && i < 256; ++i) {
                if (components == 3) {
                    table[4 * i + 2] = cinfo.colormap[0][i];
                    table[4 * i + 1] = cinfo.colormap[1][i];
                    table[4 * i] = cinfo.colormap[2][i];
                } else {
                    table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = cinfo.colormap[0][i];
                }
            }
        } else {
            for (int i = 0; i < 256; ++i)
                table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<uint8_t>(i);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

} // namespace

CJpeg::CJpeg(CPmtFile* container) : m_pContainer(container) {}

CJpeg::~CJpeg() { Free(); }

void CJpeg::Free()
{
    m_hDib.reset();
    m_pBits = nullptr;
    m_dwDibSize = 0;
    m_hPalette.reset();
}

UINT CJpeg::ReadSource(CAppFile* stream, void* buffer, UINT count) { return stream ? stream->Read(buffer, count) : 0; }

BOOL CJpeg::ReadFile(const std::string& path)
{
    Free();
    CAppFile file;
    file.m_nMode = CAppFile::modeInternalOrDisk;
    if (!file.OpenInContainer(m_pContainer, path, CFile::modeRead)) {
        MLMessageBoxF(42009, MB_ICONWARNING, "JPEG :\nCannot open %s\n", QuoteDiskName(path).c_str());
        return 0;
    }
    DecodeResult result;
    int decoded = Decode(this, &file, &result);
    if (decoded < 0) {
        MLMessageBox(42001, "JpegFile :\nOut of memory", MB_ICONERROR);
        file.Close();
        return 0;
    }
    if (decoded == 0) {
        char magic[4] = {};
        file.Seek(6, CFile::begin);
        if (file.Read(magic, 4) != 4 || std::memcmp(magic, "JFIF", 4) != 0)
            MLMessageBoxF(46007, MB_ICONERROR, "[%s] is not a valid JPG file.", QuoteDiskName(path).c_str());
        file.Close();
        return 0;
    }
    file.Close();
    m_hDib = std::move(result.dib);
    m_dwDibSize = static_cast<DWORD>(m_hDib->Size());
    m_nBitCount = DibBitCount(m_hDib->Data());
    return 1;
}

RECT CJpeg::GetRect()
{
    if (!m_hDib) {
        m_pBits = nullptr;
        return RECT{};
    }
    m_pBits = FindDibBits(GetDibSpan());
    return RECT{0, 0, DibWidth(GetDib()), DibHeight(GetDib())};
}

namespace {

struct Masks {
    DWORD mask[3];
};

// One channel of a bit-field pixel as the writer converts it: shifted down to its lowest bit,
// then up to 8 bits; a mask wider than 8 bits keeps its top 8 bits.
uint8_t WriterChannel(DWORD pixel, DWORD mask, bool scaleUp)
{
    if (!mask)
        return 0;
    DWORD value = (pixel & mask) >> platform::MaskLowestBit(mask);
    int up = 8 - platform::MaskBitCount(mask);
    if (up < 0)
        value >>= -up;
    else if (scaleUp)
        value <<= up;
    return static_cast<uint8_t>(value & 0xFF);
}

// Converts the DIB's rows; returns the number written (fewer than the height after a fault,
// which the message says). Holds no object with a destructor: the library may jump out of it.
int WriteRows(jpeg_compress_struct* cinfo, const uint8_t* dib, size_t size, JSAMPLE* row)
{
    const int width = DibWidth(dib), height = DibHeight(dib), bits = DibBitCount(dib);
    const uint8_t* pixels = FindDibBits({dib, size});
    const uint8_t* end = dib + size;
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    Masks m{};
    const DWORD headerSize = DibHeaderSize(dib);
    const bool bitFields = headerSize >= 20 && platform::ReadLittleEndian32(dib + 16) == platform::BI_BITFIELDS;
    if (bitFields && size >= 52) {
        // A 40-byte header is followed by its masks; longer headers hold them at the same place.
        for (int i = 0; i < 3; ++i)
            m.mask[i] = platform::ReadLittleEndian32(dib + 40 + 4 * i);
    } else if (bits == 16) {
        m = Masks{{0x7C00, 0x03E0, 0x001F}};
    } else {
        m = Masks{{0xFF0000, 0xFF00, 0xFF}};
    }
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        MLMessageBox(42005, "Unsupported bit depth.", MB_ICONERROR);
        return 0;
    }
    const uint8_t* table = dib + 40;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels ? pixels + static_cast<size_t>(height - 1 - y) * stride : nullptr;
        const size_t need = (static_cast<size_t>(width) * bits + 7) / 8;
        if (!src || src >= end || static_cast<size_t>(end - src) < need) {
            if (bits == 16)
                MLMessageBox(42002, "pRGBTriple pointer invalid", MB_ICONERROR);
            else if (bits == 24)
                MLMessageBox(42003, "pRGBTriple pointer invalid", MB_ICONERROR);
            else if (bits == 32)
                MLMessageBox(42004, "pRGBTriple pointer invalid", MB_ICONERROR);
            return y;
        }
        for (int x = 0; x < width; ++x) {
            JSAMPLE* out = row + 3 * x;
            switch (bits) {
            case 8: {
                const uint8_t* e = table + 4 * size_t{src[x]};
                if (e + 3 <= end)
                    out[0] = e[2], out[1] = e[1], out[2] = e[0];
                else
                    out[0] = out[1] = out[2] = 0;
                break;
            }
            case 16: {
                DWORD v = platform::ReadLittleEndian16(src + 2 * x);
                out[0] = WriterChannel(v, m.mask[0], true);
                out[1] = WriterChannel(v, m.mask[1], true);
                out[2] = WriterChannel(v, m.mask[2], true);
                break;
            }
            case 24:
                out[0] = src[3 * x + 2], out[1] = src[3 * x + 1], out[2] = src[3 * x];
                break;
            case 32: {
                DWORD v = platform::ReadLittleEndian32(src + 4 * x);
                out[0] = WriterChannel(v, m.mask[0], false);
                out[1] = WriterChannel(v, m.mask[1], false);
                out[2] = WriterChannel(v, m.mask[2], false);
                break;
            }
            }
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(cinfo, rows, 1);
    }
    return height;
}

// 1 when written; 0 after a failure (the file is then closed by the caller).
int Encode(const char* name, const uint8_t* dib, size_t size, int quality, JSAMPLE* row, std::FILE** file)
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ExitOnError;
    err.pub.output_message = DropMessage;
    if (setjmp(err.recovery)) {
        jpeg_destroy_compress(&cinfo);
        return 0;
    }
    jpeg_create_compress(&cinfo);
    *file = std::fopen(name, "wb");
    if (!*file) {
        jpeg_destroy_compress(&cinfo);
        MLMessageBoxF(42011, MB_ICONWARNING, "JpegFile :\nCannot open %s\n", name);
        return -1;
    }
    jpeg_stdio_dest(&cinfo, *file);
    cinfo.image_width = DibWidth(dib);
    cinfo.image_height = DibHeight(dib);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    WriteRows(&cinfo, dib, size, row);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 1;
}

} // namespace

BOOL CJpeg::WriteJpegFile(const std::string& name, std::span<const uint8_t> dib, int quality)
{
    if (dib.size() < 40)
        return 0;
    std::vector<JSAMPLE> row(static_cast<size_t>(DibWidth(dib.data())) * 3 + 3);
    std::FILE* file = nullptr;
    int written = Encode(name.c_str(), dib.data(), dib.size(), quality, row.data(), &file);
    if (file)
        std::fclose(file);
    if (written == 1)
        return 1;
    // A failed write leaves no half-written picture behind.
    if (written == 0 && file)
        std::remove(name.c_str());
    return 0;
}
