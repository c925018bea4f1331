// Decoding a 1024 x 768 picture through the program's readers beside the same library called
// directly with the same settings: JPEG as djpeg does it (two-pass quantisation to 256 colours,
// Floyd-Steinberg), PNG with the same transformations, GIF through DGifSlurp. The readers should
// keep at least 0.9 of their peer's speed.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "objects/image/Gif.h"
#include "objects/image/ImageTestSupport.h"
#include "objects/image/Jpeg.h"
#include "objects/image/Png.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

// Encodes one generated picture as JPEG, PNG and GIF files and times turning each back into
// pixels. Photo makes the RGB rows, Pictures encodes them, and Files() hands that one set to all
// the benchmarks. Each Program function creates a fresh reader, reads the file and asks for its
// DIB, while the Library function of the same format opens the same file and makes the library
// calls itself. DrawDib stands apart: it reads the JPEG before its loop and times only the
// painting onto a canvas.
constexpr int kWidth = 1024, kHeight = 768;

// A photograph-like picture: smooth gradients with some texture.
std::vector<uint8_t> Photo()
{
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(kWidth) * kHeight * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245 + 12345;
            // Four bits of noise, 0 to 15. At x = 512, y = 384 with n = 5 the pixel is red 127 + 5
            // = 132, green 132 and blue 127 ^ 5 = 122. Near the right and bottom edges red and
            // green can pass 255 and wrap to dark values; the XOR keeps blue within a byte.
            int n = static_cast<int>((noise >> 16) & 15);
            rgb.push_back(static_cast<uint8_t>((x * 255 / kWidth + n) & 0xFF));
            rgb.push_back(static_cast<uint8_t>((y * 255 / kHeight + n) & 0xFF));
            rgb.push_back(static_cast<uint8_t>(((x + y) * 255 / (kWidth + kHeight)) ^ n));
        }
    return rgb;
}

struct Pictures {
    // Declared first so that it exists before the constructor body builds the three paths in it.
    TemporaryFolder folder;
    std::string jpeg, png, gif;
    Pictures()
    {
        std::vector<uint8_t> rgb = Photo();
        jpeg = folder / "photo.jpg";
        WriteWholeFile(jpeg, MakeJpeg(kWidth, kHeight, 3, rgb));
        PngSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.rows = rgb;
        png = folder / "photo.png";
        WriteWholeFile(png, MakePng(spec));
        GifFrame frame;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.pixels.reserve(rgb.size() / 3);
        // Packs each pixel into one byte: three bits of red, three of green, two of blue. Red 200,
        // green 100, blue 50 becomes 0xC0 | 0x0C | 0 = 204.
        for (size_t i = 0; i < rgb.size(); i += 3)
            frame.pixels.push_back(static_cast<uint8_t>((rgb[i] & 0xE0) | ((rgb[i + 1] >> 3) & 0x1C) | (rgb[i + 2] >> 6)));
        // The palette undoes that packing, with red in the high byte of the three: entry 204 is
        // 0xC06000, red 192, green 96, blue 0. The bits dropped in packing stay zero. Every byte
        // value is a possible index, hence 256 entries.
        std::vector<uint32_t> map(256);
        for (int i = 0; i < 256; ++i)
            map[i] = static_cast<uint32_t>(((i & 0xE0) << 16) | ((i & 0x1C) << 11) | ((i & 3) << 6));
        gif = folder / "photo.gif";
        WriteWholeFile(gif, MakeGif(kWidth, kHeight, map, {frame}));
    }
};

Pictures& Files()
{
    static Pictures pictures;
    return pictures;
}

void ProgramJpeg(benchmark::State& state)
{
    for (auto _ : state) {
        CJpeg jpeg;
        if (!jpeg.ReadFile(Files().jpeg))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(jpeg.GetDib());
    }
}

void LibraryJpeg(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* file = std::fopen(Files().jpeg.c_str(), "rb");
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        // libjpeg needs the error manager in place before the decompressor is created, since
        // creation can already report errors.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, file);
        jpeg_read_header(&cinfo, TRUE);
        // These settings belong between the two calls: jpeg_read_header fills in defaults that
        // would overwrite earlier values, and jpeg_start_decompress acts on them.
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 256;
        cinfo.two_pass_quantize = TRUE;
        cinfo.dither_mode = JDITHER_FS;
        jpeg_start_decompress(&cinfo);
        // Quantised output is one palette index a pixel, so a row takes output_width bytes.
        std::vector<uint8_t> image(static_cast<size_t>(cinfo.output_width) * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            // output_scanline moves on with each read, so the target row is worked out anew before
            // every call.
            JSAMPROW row = image.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        benchmark::DoNotOptimize(image.data());
    }
}

void ProgramPng(benchmark::State& state)
{
    for (auto _ : state) {
        CPng png;
        if (!png.ReadFile(Files().png))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(png.GetDib());
    }
}

void LibraryPng(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* file = std::fopen(Files().png.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        std::vector<uint8_t> image;
        std::vector<png_bytep> rows;
        // libpng reports an error by jumping back here with a non-zero value, which leads straight
        // to the cleanup below. The two vectors are declared outside the block so that such a jump
        // does not skip their destructors.
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_read_info(png, info);
            png_set_bgr(png);
            // The first field is a palette index, so this colour is red 31, green 127, blue 255.
            png_color_16 sky{0, 31, 127, 255, 0};
            png_set_background(png, &sky, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
            png_set_strip_16(png);
            png_set_interlace_handling(png);
            // The transformations have to be set before this call, which works out the row size
            // that png_get_rowbytes then returns.
            png_read_update_info(png, info);
            // Rounds a row up to a multiple of four bytes: 3069 becomes 3072, and 3072 stays as it
            // is.
            const size_t stride = (png_get_rowbytes(png, info) + 3) / 4 * 4;
            const png_uint_32 height = png_get_image_height(png, info);
            image.resize(stride * height);
            rows.resize(height);
            // The rows are stored bottom-up, as in a DIB: with 768 rows of 3072 bytes, row 0
            // starts at byte 767 * 3072 = 2,356,224.
            for (png_uint_32 y = 0; y < height; ++y)
                rows[y] = image.data() + (height - 1 - y) * stride;
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        benchmark::DoNotOptimize(image.data());
    }
}

void ProgramGif(benchmark::State& state)
{
    for (auto _ : state) {
        CGif gif;
        if (!gif.ReadFile(Files().gif))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(gif.GetDib());
    }
}

void LibraryGif(benchmark::State& state)
{
    for (auto _ : state) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(Files().gif.c_str(), &error);
        if (!gif || DGifSlurp(gif) != GIF_OK)
            state.SkipWithError("slurp failed");
        // The decoded frames belong to the GIF handle, so they are used before DGifCloseFile frees
        // them.
        benchmark::DoNotOptimize(gif->SavedImages);
        DGifCloseFile(gif, &error);
    }
}

// What a page paint costs: the decoded 256-colour JPEG drawn 1:1, and shrunk to a third under
// the default stretch mode (which combines the dropped pixels) and under COLORONCOLOR.
void DrawDib(benchmark::State& state)
{
    CJpeg jpeg;
    jpeg.ReadFile(Files().jpeg);
    jpeg.GetRect();
    // The height follows the picture's proportions, rounded down: width 1024 gives 768, and 341
    // gives 255.
    const int width = static_cast<int>(state.range(0)), height = width * kHeight / kWidth;
    platform::Canvas canvas(width, height);
    canvas.SetStretchBltMode(static_cast<int>(state.range(1)));
    for (auto _ : state)
        canvas.StretchDIBits(0, 0, width, height, 0, 0, kWidth, kHeight, jpeg.GetBits(), jpeg.GetBitsBytes(),
                             jpeg.GetDib(), jpeg.GetDibBytes());
}

} // namespace

// Registered first: DrawDib calls Files() ahead of its timed loop, so in a full run the pictures
// are encoded before the decoders below are timed.
BENCHMARK(DrawDib)->Args({kWidth, BLACKONWHITE})->Args({kWidth / 3, BLACKONWHITE})->Args({kWidth / 3, COLORONCOLOR})
    ->Unit(benchmark::kMillisecond);
// Each reader is followed by its peer, so the report shows the pair together: 0.9 of the speed
// means at most 10 ms where the library takes 9.
BENCHMARK(ProgramJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgramPng)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryPng)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgramGif)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryGif)->Unit(benchmark::kMillisecond);
