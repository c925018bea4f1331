// Test support: pictures made by the tests themselves, through the same libraries' encoders
// (giflib, libjpeg, libpng, libtiff) or byte by byte for BMP files, so that each fixture shows
// one case.
#pragma once

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/Dib.h"

namespace corvanta::testing {

// A packed DIB: header of the given size (12: core header), colour table (0xRRGGBB each), the
// masks after a 40-byte header or inside a longer one, then the bits as given.
inline std::vector<uint8_t> MakePackedDib(int headerSize, int width, int height, int bits, DWORD compression,
                                          const std::vector<uint32_t>& colours, const std::vector<uint8_t>& pixels,
                                          const std::vector<DWORD>& masks = {}, DWORD imageSize = 0)
{
    // The vector starts zeroed, so header bytes that nothing below writes, such as the tail of a
    // header longer than 40 bytes, read as 0.
    std::vector<uint8_t> dib(static_cast<size_t>(headerSize));
    if (headerSize == 12) {
        // The core header has 16-bit sizes and no place for compression, masks or image size, so
        // those three arguments have no effect here.
        platform::BITMAPCOREHEADER core{12, static_cast<WORD>(width), static_cast<WORD>(height), 1,
                                        static_cast<WORD>(bits)};
        core.Write(dib.data());
    } else if (headerSize >= 40) {
        platform::BITMAPINFOHEADER h;
        h.biSize = static_cast<DWORD>(headerSize);
        h.biWidth = width;
        // The sign of the height goes through unchanged. A negative one declares a top-down
        // picture, but the pixels are not reordered to match.
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bits);
        h.biCompression = compression;
        h.biSizeImage = imageSize;
        // An empty table writes 0, which the BMP format reads as the full table for the bit depth
        // at 8 bits and below.
        h.biClrUsed = static_cast<DWORD>(colours.size());
        h.Write(dib.data());
        // Three masks of 4 bytes fill offsets 40 to 51, so the header must be at least 52 bytes
        // long to hold them. A fourth mask is not written.
        if (headerSize >= 52)
            for (size_t i = 0; i < masks.size() && i < 3; ++i)
                platform::WriteLittleEndian32(dib.data() + 40 + 4 * i, masks[i]);
    } else {
        // Any other size gets its size field alone and zeros after it. The size must be at least 4
        // for the field to fit.
        platform::WriteLittleEndian32(dib.data(), static_cast<uint32_t>(headerSize));
    }
    // After a plain 40-byte header the masks lie outside it, between header and colour table, and
    // all those given are appended.
    if (headerSize == 40)
        for (DWORD m : masks) {
            dib.resize(dib.size() + 4);
            platform::WriteLittleEndian32(dib.data() + dib.size() - 4, m);
        }
    // Entries are stored blue, green, red, so 0x112233 becomes 33 22 11. A core header's table has
    // 3-byte entries; the other headers add a fourth byte of 0.
    for (uint32_t c : colours) {
        dib.push_back(static_cast<uint8_t>(c));
        dib.push_back(static_cast<uint8_t>(c >> 8));
        dib.push_back(static_cast<uint8_t>(c >> 16));
        if (headerSize != 12)
            dib.push_back(0);
    }
    // The bits are not padded here: the caller supplies rows already filled up to the 4-byte
    // boundary that BMP rows need.
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

// A .BMP file: the 14-byte file header before a packed DIB. Size and offset default to the
// true ones.
inline std::vector<uint8_t> MakeBmpFile(const std::vector<uint8_t>& dib, size_t bitsOffsetInDib, int64_t fileSize = -1,
                                        int64_t offBits = -1)
{
    std::vector<uint8_t> file(14);
    platform::BITMAPFILEHEADER h;
    h.bfType = platform::BMP_FILE_TYPE;
    // A negative argument selects the true value, so a test can declare a wrong size, 0 included.
    // For bits at offset 40 of the DIB, the default offset below is 54.
    h.bfSize = static_cast<DWORD>(fileSize >= 0 ? fileSize : static_cast<int64_t>(dib.size() + 14));
    h.bfOffBits = static_cast<DWORD>(offBits >= 0 ? offBits : static_cast<int64_t>(bitsOffsetInDib + 14));
    h.Write(file.data());
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels; // rows top first, in the order they are stored
    int delay = -1;              // no graphic control block
    // The transparent index and the disposal travel in the graphic control block, so they reach
    // the file only when delay is 0 or more.
    int transparent = -1;
    int disposal = 0;
    // This only sets the flag in the image descriptor. MakeGif writes the rows in the order given,
    // so the caller lists them in interlaced order.
    bool interlace = false;
    std::vector<uint32_t> localMap; // 0xRRGGBB, a power of two entries
};

// giflib copies the colours into the new map, so the local vector may go. The caller frees the map
// with GifFreeMapObject. A count that is not a power of two gives null.
inline ColorMapObject* MakeGifMap(const std::vector<uint32_t>& colours)
{
    std::vector<GifColorType> c;
    for (uint32_t v : colours)
        c.push_back(GifColorType{static_cast<GifByteType>(v >> 16), static_cast<GifByteType>(v >> 8),
                                 static_cast<GifByteType>(v)});
    return GifMakeMapObject(static_cast<int>(c.size()), c.data());
}

// giflib's output callback: UserData is the vector passed to EGifOpen, and returning the full
// length reports that every byte was taken.
inline int WriteGifBytes(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// loops: -1 writes no NETSCAPE2.0 block.
inline std::vector<uint8_t> MakeGif(int width, int height, const std::vector<uint32_t>& globalMap,
                                    const std::vector<GifFrame>& frames, int loops = -1, int background = 0)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteGifBytes, &error);
    // The version has to be chosen before the screen descriptor, because that call writes the
    // signature. Extension blocks belong to GIF89a.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = globalMap.empty() ? nullptr : MakeGifMap(globalMap);
    EGifPutScreenDesc(gif, width, height, 8, background, global);
    if (loops >= 0) {
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        // Sub-block id 1 is followed by the loop count, low byte first: 300 is stored as 2C 01. A
        // count of 0 means looping without end.
        unsigned char block[3] = {1, static_cast<unsigned char>(loops & 0xFF), static_cast<unsigned char>(loops >> 8)};
        EGifPutExtensionBlock(gif, 3, block);
        EGifPutExtensionTrailer(gif);
    }
    for (const GifFrame& f : frames) {
        if (f.delay >= 0) {
            // Disposal sits from bit 2 up and the transparency flag in bit 0, so disposal 2 with a
            // transparent index gives 9. The delay is in hundredths of a second, low byte first.
            unsigned char gce[4] = {static_cast<unsigned char>((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0)),
                                    static_cast<unsigned char>(f.delay & 0xFF), static_cast<unsigned char>(f.delay >> 8),
                                    static_cast<unsigned char>(f.transparent >= 0 ? f.transparent : 0)};
            // A graphic control block applies to the image that follows it, so it must be written
            // before the image descriptor.
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
        }
        ColorMapObject* local = f.localMap.empty() ? nullptr : MakeGifMap(f.localMap);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local);
        // giflib wants a writable row, so each one is copied out of the const frame. The frame
        // must hold width * height indexes.
        std::vector<GifPixelType> line(static_cast<size_t>(f.width));
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x)
                line[x] = f.pixels[static_cast<size_t>(y) * f.width + x];
            EGifPutLine(gif, line.data(), f.width);
        }
        if (local)
            GifFreeMapObject(local);
    }
    // Closing writes the GIF trailer and frees the handle, so the output is complete only after
    // this. giflib made its own copies of the maps, which is why ours are freed separately.
    EGifCloseFile(gif, &error);
    if (global)
        GifFreeMapObject(global);
    return out;
}

inline void WritePngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Nothing is buffered, so there is nothing to flush. The empty function is still needed: given
// null, libpng would install its default, which treats the io pointer as a FILE.
inline void FlushPng(png_structp) {}

// The two flags decide whether their chunk is written, because an all-zero colour is a valid value
// and cannot stand for "none".
struct PngSpec {
    int width = 1, height = 1, colorType = PNG_COLOR_TYPE_RGB, depth = 8;
    std::vector<uint8_t> rows; // packed as the PNG stores them, top row first
    std::vector<png_color> palette;
    bool background = false;
    png_color_16 backgroundColor{};
    bool interlace = false;
    bool transparent = false; // a tRNS chunk naming one grey or colour value
    png_color_16 transparentColor{};
};

// Encodes the picture in memory. If libpng reports an error, the result is an empty vector.
inline std::vector<uint8_t> MakePng(const PngSpec& s)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so the jump point must be set before the calls
    // that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, WritePngBytes, FlushPng);
    png_set_IHDR(png, info, s.width, s.height, s.depth, s.colorType,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    if (s.background) {
        png_color_16 bg = s.backgroundColor;
        png_set_bKGD(png, info, &bg);
    }
    if (s.transparent) {
        png_color_16 clear = s.transparentColor;
        png_set_tRNS(png, info, nullptr, 0, &clear);
    }
    // This writes the header chunks, so palette, background and transparency have to be set before
    // it.
    png_write_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(static_cast<size_t>(s.height));
    std::vector<uint8_t> copy = s.rows;
    // Rows that are too short are filled with zeros and extra bytes are cut, so each row pointer
    // below covers a full row. Ten pixels of 1 bit take 2 bytes a row.
    copy.resize(rowBytes * s.height);
    for (int y = 0; y < s.height; ++y)
        rows[y] = copy.data() + rowBytes * y;
    // libpng runs the Adam7 passes itself here, so the rows are the full picture whether or not it
    // is interlaced.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A JPEG file of the rows (top first, `components` samples a pixel) with a density.
inline std::vector<uint8_t> MakeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples,
                                     int density = 0, int densityUnit = 1, J_COLOR_SPACE space = JCS_UNKNOWN)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager must be in place before the compressor is created. The standard one ends
    // the process on a fatal error, so bad arguments stop the whole test program.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory by malloc and enlarges it as needed. The
    // final pointer and size are set on finishing, and freeing is left to this function.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space != JCS_UNKNOWN ? space : components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. Quality and density
    // come after, since this call would reset them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    // A density of 0 keeps the library's own values. The JFIF header is switched on by hand
    // because the defaults leave it off for CMYK, and the density is stored there.
    if (density) {
        cinfo.write_JFIF_header = TRUE;
        cinfo.density_unit = static_cast<UINT8>(densityUnit);
        cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(density);
    }
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data() + static_cast<size_t>(y) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A progressive grey JPEG that declares width x height pixels but codes only its first 8 x 8, in
// `scans` scans: a DC scan, then the same AC scan again and again. Each scan runs out of data at
// once and still passes over every block of the picture, as a hostile file's tiny scans do.
inline std::vector<uint8_t> MakeManyScanJpeg(int width, int height, int scans)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    // The real encoding is only 8 x 8; the declared size is patched into the finished file further
    // down.
    cinfo.image_width = cinfo.image_height = 8;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    // Splitting coefficient 0 from 1 to 63 is what makes libjpeg write a progressive file. The
    // script must outlive the compression, as only its address is stored.
    jpeg_scan_info script[2] = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
    cinfo.scan_info = script;
    cinfo.num_scans = 2;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            row[x] = static_cast<JSAMPLE>((x + y) * 16);
        JSAMPROW rows = row.data();
        jpeg_write_scanlines(&cinfo, &rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> file(buffer, buffer + size);
    std::free(buffer);

    // Finds the marker FF code at or after the position, or returns the file size. Coded data has
    // a 00 stuffed after each FF, so it does not imitate these markers.
    auto marker = [&file](uint8_t code, size_t from) {
        for (size_t i = from; i + 1 < file.size(); ++i)
            if (file[i] == 0xFF && file[i + 1] == code)
                return i;
        return file.size();
    };
    // In the progressive frame header the height is at offset 5 and the width at 7, high byte
    // first: 1000 is stored as 03 E8.
    const size_t frame = marker(0xC2, 0);
    file[frame + 5] = static_cast<uint8_t>(height >> 8), file[frame + 6] = static_cast<uint8_t>(height);
    file[frame + 7] = static_cast<uint8_t>(width >> 8), file[frame + 8] = static_cast<uint8_t>(width);
    // The inner search finds the DC scan, and the 2 steps past its marker so that the outer search
    // stops at the AC scan.
    const size_t second = marker(0xDA, marker(0xDA, 0) + 2);
    const size_t end = file.size() - 2; // the end-of-image marker
    // The copy starts at the scan header, behind any Huffman table. That does no harm, since a
    // table stays in force until another replaces it.
    const std::vector<uint8_t> scan(file.begin() + static_cast<std::ptrdiff_t>(second),
                                    file.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<uint8_t> out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(end));
    // Two scans are already in the output, so 5 scans add three copies, and a number below 2 still
    // leaves two.
    for (int i = 2; i < scans; ++i)
        out.insert(out.end(), scan.begin(), scan.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// A GIF put together block by block, for files the library's writer would not make: frames of
// any declared size carrying a few coded pixels or none. The global map has 2^bits grey entries.
class RawGif {
public:
    RawGif(int width, int height, int bits, int background = 0)
    {
        m_bytes = {'G', 'I', 'F', '8', '9', 'a'};
        Word(width), Word(height);
        // The top bit announces a global map, and bits - 1 is stored both as colour resolution and
        // as map size: 2 bits give 0x91 and four entries.
        m_bytes.push_back(static_cast<uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1)));
        m_bytes.push_back(static_cast<uint8_t>(background));
        m_bytes.push_back(0);
        for (int i = 0; i < (1 << bits); ++i) {
            // Spreads the greys evenly from black to white: 2 bits give 0, 85, 170 and 255. The
            // divisor needs bits to be at least 1.
            const auto grey = static_cast<uint8_t>(i * 255 / ((1 << bits) - 1));
            m_bytes.insert(m_bytes.end(), {grey, grey, grey});
        }
    }
    // A frame behind a graphic control block; its pixel data holds the given colour indexes
    // (below 4) and then ends, however large the frame says it is.
    RawGif& Frame(int left, int top, int width, int height, int disposal, int delay, const std::vector<int>& pixels)
    {
        m_bytes.insert(m_bytes.end(), {0x21, 0xF9, 4, static_cast<uint8_t>(disposal << 2)});
        Word(delay);
        // These are the transparent index, unused as its flag is clear, the end of the control
        // block, and the separator that opens the image descriptor.
        m_bytes.insert(m_bytes.end(), {0, 0, 0x2C});
        Word(left), Word(top), Word(width), Word(height);
        m_bytes.push_back(0);
        // Code size 2: 3-bit codes, the clear code 4 first and the end code 5 last.
        std::vector<int> codes{4};
        codes.insert(codes.end(), pixels.begin(), pixels.end());
        codes.push_back(5);
        // Rounds up to whole bytes. Pixels 1 and 2 make the codes 4, 1, 2, 5, which are 12 bits in
        // 2 bytes; packed from the lowest bit up they read 8C 0A.
        std::vector<uint8_t> data((codes.size() * 3 + 7) / 8);
        for (size_t i = 0; i < codes.size(); ++i)
            for (int b = 0; b < 3; ++b)
                if (codes[i] >> b & 1)
                    data[(i * 3 + b) / 8] |= static_cast<uint8_t>(1 << ((i * 3 + b) % 8));
        m_bytes.push_back(2);
        // All the data goes into one sub-block, whose length is a single byte, so it must not
        // exceed 255 bytes.
        m_bytes.push_back(static_cast<uint8_t>(data.size()));
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        m_bytes.push_back(0);
        return *this;
    }
    // The trailer is added to a copy, so more frames can be appended after a call.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out = m_bytes;
        out.push_back(0x3B);
        return out;
    }

private:
    // Appends the low 16 bits, low byte first, as GIF stores its numbers: 300 becomes 2C 01.
    void Word(int value)
    {
        m_bytes.push_back(static_cast<uint8_t>(value));
        m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    std::vector<uint8_t> m_bytes;
};

// A TIFF file of RGB rows (top first), in strips or, with a tile size, in square tiles.
inline bool MakeTiff(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                     int rowsPerStrip = 1, int compression = COMPRESSION_NONE, int tile = 0)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    // The tags describe the layout of the data, so they have to be set before the first tile or
    // row is written.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    if (tile > 0) {
        // Tile sides must be multiples of 16; libtiff refuses other values when writing.
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
        std::vector<uint8_t> buffer(static_cast<size_t>(tile) * tile * 3);
        for (int top = 0; top < height; top += tile)
            for (int left = 0; left < width; left += tile) {
                // The buffer is reused, so it is cleared to keep the last tile's pixels out of the
                // part beyond the picture's edge. At width 20 and tile 16, the second tile has 4
                // picture columns and 12 black ones.
                std::fill(buffer.begin(), buffer.end(), 0);
                for (int y = top; y < std::min(top + tile, height); ++y)
                    for (int x = left; x < std::min(left + tile, width); ++x)
                        for (int c = 0; c < 3; ++c)
                            buffer[(static_cast<size_t>(y - top) * tile + (x - left)) * 3 + c] =
                                rgb[(static_cast<size_t>(y) * width + x) * 3 + c];
                // libtiff finds the tile from the pixel position of its corner, and takes a
                // full-size tile even at the edges.
                TIFFWriteTile(tif, buffer.data(), static_cast<uint32_t>(left), static_cast<uint32_t>(top), 0, 0);
            }
    } else {
        // libtiff groups the rows into strips itself: 10 rows at 4 a strip make strips of 4, 4 and
        // 2.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
        for (int y = 0; y < height; ++y)
            TIFFWriteScanline(tif, const_cast<uint8_t*>(rgb.data() + static_cast<size_t>(y) * width * 3), y, 0);
    }
    // Closing writes out pending data and the directory, so the file can be read only after this.
    TIFFClose(tif);
    return true;
}

} // namespace corvanta::testing
