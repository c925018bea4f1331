#include "objects/image/ImagePicture.h"

#include <gtest/gtest.h>

#include <functional>

#include "objects/image/ImageTestSupport.h"
#include "objects/image/MetafileTestWriter.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestMemory.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

// A 6 x 4 picture: red left half, blue right half, a green top-left pixel.
COLORREF Expected(int x, int y)
{
    if (x == 0 && y == 0)
        return RGB(0, 255, 0);
    return x < 3 ? RGB(255, 0, 0) : RGB(0, 0, 255);
}

std::vector<uint8_t> Samples()
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            COLORREF c = Expected(x, y);
            rgb.insert(rgb.end(), {static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
                                   static_cast<uint8_t>(GetBValue(c))});
        }
    return rgb;
}

} // namespace

// Every kind of picture the image window loads, drawn on a canvas, saved as PNG and read back.
TEST(PictureDrawing, EachKindDrawsItsPixelsAndSavesAsPng)
{
    TemporaryFolder folder;
    const std::vector<uint8_t> rgb = Samples();
    // BMP (24 bits), GIF (palette), PNG, TIFF: exact; JPEG: near.
    std::vector<uint8_t> bits;
    for (int y = 3; y >= 0; --y) {
        for (int x = 0; x < 6; ++x) {
            const uint8_t* p = rgb.data() + (y * 6 + x) * 3;
            bits.insert(bits.end(), {p[2], p[1], p[0]});
        }
        bits.insert(bits.end(), 2, 0);
    }
    WriteWholeFile(folder / "a.bmp", MakeBmpFile(MakePackedDib(40, 6, 4, 24, platform::BI_RGB, {}, bits), 40));
    GifFrame frame;
    frame.width = 6;
    frame.height = 4;
    for (int i = 0; i < 24; ++i)
        frame.pixels.push_back(static_cast<uint8_t>(Expected(i % 6, i / 6) == RGB(255, 0, 0) ? 1 : Expected(i % 6, i / 6) == RGB(0, 255, 0) ? 2 : 3));
    WriteWholeFile(folder / "a.gif", MakeGif(6, 4, {0, 0xFF0000, 0x00FF00, 0x0000FF}, {frame}));
    PngSpec png;
    png.width = 6;
    png.height = 4;
    png.rows = rgb;
    WriteWholeFile(folder / "a.png", MakePng(png));
    ASSERT_TRUE(MakeTiff(folder / "a.tif", 6, 4, rgb));
    std::vector<uint8_t> big;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            COLORREF c = x < 24 ? RGB(255, 0, 0) : RGB(0, 0, 255);
            big.insert(big.end(), {static_cast<uint8_t>(GetRValue(c)), 0, static_cast<uint8_t>(GetBValue(c))});
        }
    WriteWholeFile(folder / "a.jpg", MakeJpeg(48, 32, 3, big));

    for (const char* name : {"a.bmp", "a.gif", "a.png", "a.tif", "a.jpg"}) {
        SCOPED_TRACE(name);
        CImagePicture picture;
        ASSERT_TRUE(picture.LoadFile(folder / name, TRUE));
        platform::Canvas canvas(picture.m_sizePicture.cx, picture.m_sizePicture.cy);
        EXPECT_EQ(picture.DrawDib(canvas, 0, 0), picture.m_sizePicture.cy);
        const std::string saved = folder / (std::string(name) + ".png");
        ASSERT_TRUE(canvas.SavePng(saved));
        CPng back;
        ASSERT_TRUE(back.ReadFile(saved));
        back.GetRect();
        platform::Canvas again(canvas.Width(), canvas.Height());
        again.StretchDIBits(0, 0, again.Width(), again.Height(), 0, 0, again.Width(), again.Height(), back.GetBits(),
                            back.GetBitsBytes(), back.GetDib(), back.GetDibBytes());
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x) {
                ASSERT_EQ(again.GetPixel(x, y), canvas.GetPixel(x, y)) << x << "," << y;
                if (std::string(name) == "a.jpg") {
                    if (x % 8 == 4 && std::abs(x - 24) > 4) {
                        COLORREF want = x < 24 ? RGB(255, 0, 0) : RGB(0, 0, 255), got = canvas.GetPixel(x, y);
                        EXPECT_NEAR(GetRValue(got), GetRValue(want), 40);
                        EXPECT_NEAR(GetBValue(got), GetBValue(want), 40);
                    }
                } else {
                    ASSERT_EQ(canvas.GetPixel(x, y), Expected(x, y)) << x << "," << y;
                }
            }
        EXPECT_STREQ(picture.FormatName(), std::string(name) == "a.bmp"   ? "BMP"
                                           : std::string(name) == "a.gif" ? "GIF"
                                           : std::string(name) == "a.png" ? "PNG"
                                           : std::string(name) == "a.tif" ? "TIFF"
                                                                           : "JPEG");
    }
}

TEST(PictureDrawing, LoadingFollowsTheExtensionRule)
{
    TemporaryFolder folder;
    WriteWholeFile(folder / "a.jpeg", MakeJpeg(8, 8, 1, std::vector<uint8_t>(64, 100)));
    WriteWholeFile(folder / "b.jpg", MakeJpeg(8, 8, 1, std::vector<uint8_t>(64, 100)));
    ASSERT_TRUE(MakeTiff(folder / "c.tiff", 1, 1, {1, 2, 3}));
    CImagePicture picture;
    EXPECT_FALSE(picture.LoadFile(folder / "a.jpeg", TRUE)); // ".JPE" is not ".JPG"
    EXPECT_TRUE(picture.LoadFile(folder / "b.jpg", TRUE));
    EXPECT_FALSE(picture.LoadFile(folder / "b.jpg", TRUE)); // a JPEG decoder is already held
    EXPECT_TRUE(picture.LoadFile(folder / "c.tiff", TRUE)); // ".TIFF" begins with ".TIF"
    picture.FreePicture();
    EXPECT_TRUE(picture.LoadFile(folder / "b.jpg", TRUE));
    EXPECT_FALSE(picture.LoadFile(folder / "c.pcx", TRUE));
    EXPECT_FALSE(picture.LoadFile("", TRUE));
}

// Each decoder takes a picture only in a size the canvas draws: both sides within its widest
// canvas and the picture's 32-bit form within the picture limit. A picture of a small stored form
// (one bit a pixel, or one plane of eight) that is past either is refused with the load-failure
// message before the decoder allocates anything for it.
TEST(PictureDrawing, APictureIsTakenOnlyWhenTheCanvasCanDrawIt)
{
    TemporaryFolder folder;
    const int wide = platform::Canvas::kMaxSide + 1;
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes; // none: written by the case itself
        std::function<void(const std::string&)> write = {};
    };
    PngSpec widePng;
    widePng.width = wide;
    widePng.colorType = PNG_COLOR_TYPE_GRAY;
    const Case cases[] = {
        // 128 MB at one bit a pixel, 4 GB drawn.
        {"mono.pcx", [] { return MakePcx(PcxHeader{5, 1, 32000, 32000, 1, 4000}, {0}); }},
        // 128 MB at eight bits, 512 MB drawn.
        {"pal8.pcx", [] { return MakePcx(PcxHeader{5, 8, 16384, 8192, 1, 16384}, {0}); }},
        {"planes.pcx", [&] { return MakePcx(PcxHeader{5, 1, wide, 2, 4, wide / 8 + 1}, {0}); }},
        {"wide.bmp",
         [&] { return MakeBmpFile(MakePackedDib(40, wide, 2, 1, platform::BI_RGB, {0, 0xFFFFFF}, {}), 48); }},
        {"mono.bmp",
         [] { return MakeBmpFile(MakePackedDib(40, 32000, 32000, 1, platform::BI_RGB, {0, 0xFFFFFF}, {}), 48); }},
        // A form the canvas does not draw at all.
        {"png-in.bmp", [] { return MakeBmpFile(MakePackedDib(40, 2, 2, 8, platform::BI_PNG, {}, {0, 0, 0, 0}), 40); }},
        {"wide.gif", [&] { return RawGif(wide, 1, 2).Frame(0, 0, 1, 1, 0, 0, {1}).Bytes(); }},
        {"wide.png", [&] { return MakePng(widePng); }},
        {"wide.jpg", [&] { return MakeJpeg(wide, 8, 1, std::vector<uint8_t>(size_t(wide) * 8, 99)); }},
        {"wide.tif", nullptr,
         [&](const std::string& path) {
             ASSERT_TRUE(MakeTiff(path, wide, 1, std::vector<uint8_t>(size_t(wide) * 3, 9)));
         }},
    };
    platform::ScopedMessageRecorder messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        if (c.bytes)
            WriteWholeFile(path, c.bytes());
        else
            c.write(path);
        CImagePicture picture;
        const size_t said = messages.Count();
        PeakGrowth();
        EXPECT_FALSE(picture.LoadFile(path, TRUE));
        EXPECT_LT(PeakGrowth(), 16u << 20);
        EXPECT_FALSE(picture.HasPicture());
        ASSERT_GT(messages.Count(), said);
        EXPECT_EQ(messages.Last().text, "Cannot Load " + path);
        EXPECT_EQ(messages.Last().id, kLoadFailureMessage);
    }
}
