// The plot and metafile fixtures drawn as the image window draws them, against committed golden
// renders. Text may differ a little between font versions, so a few pixels may differ; a
// change meant to alter the renders is recorded with scripts/remake-goldens.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <memory>

#include "objects/image/ImagePicture.h"
#include "objects/image/MetafileFixtures.h"
#include "platform/Canvas.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

// The folder of committed goldens and fixtures, fixed by a compile definition. In a remake run the
// test writes into this same folder.
const std::string kTestData = CORVANTA_IMAGE_TESTDATA;

// The variable counts as set whatever its value, even an empty one, so it has to be unset to get
// comparisons back.
bool Remaking() { return std::getenv("CORVANTA_REMAKE_GOLDENS") != nullptr; }

// Returns null both when the file does not load and when it loads as something other than a vector
// picture, and the test asserts on that. The white fill matters twice: it covers whatever the new
// canvas held, and it is the colour the test takes for "no ink".
std::unique_ptr<platform::Canvas> Render(const std::string& path)
{
    CImagePicture picture;
    if (!picture.LoadFile(path, TRUE) || !picture.IsVector())
        return nullptr;
    auto canvas = std::make_unique<platform::Canvas>(320, 240);
    const RECT target{0, 0, 320, 240};
    canvas->FillSolidRect(target, RGB(255, 255, 255));
    picture.DrawVectorPicture(*canvas, target, 0, RGB(255, 255, 255));
    return canvas;
}

// Uses libpng's simplified interface: the begin call reads the header, the finish call decodes.
// The width and height are set only on success, while rgb may already be resized when false is
// returned.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    // The size follows from the format, so the format has to be set first. 320 by 240 at three
    // bytes a pixel gives 230400 bytes.
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

} // namespace

TEST(GoldenRender, PlotAndMetafilesMatchTheirGoldens)
{
    const std::string plot = FixturePlot();
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } fixtures[] = {
        {"plot.plt", std::vector<uint8_t>(plot.begin(), plot.end())},
        {"shapes.wmf", FixtureWindowsMetafile()},
        {"shapes.emf", FixtureEnhancedMetafile()},
    };
    TemporaryFolder folder;
    for (const auto& f : fixtures) {
        WriteWholeFile(folder / f.name, f.bytes);
        std::unique_ptr<platform::Canvas> canvas = Render(folder / f.name);
        ASSERT_TRUE(canvas) << f.name;
        const std::string golden = kTestData + "/" + f.name + ".png";
        // A remake writes the fixture and its render and goes on to the next one, so such a run
        // compares nothing.
        if (Remaking()) {
            WriteWholeFile(kTestData + "/" + f.name, f.bytes);
            ASSERT_TRUE(canvas->SavePng(golden)) << golden;
            continue;
        }
        // The committed fixture (picturetool's checks and the fuzz seeds use it) is this one.
        EXPECT_EQ(ReadWholeFile(kTestData + "/" + f.name), f.bytes) << f.name << ": run scripts/remake-goldens";
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(ReadPng(golden, width, height, rgb)) << golden;
        ASSERT_EQ(width, 320);
        ASSERT_EQ(height, 240);
        int differing = 0, inked = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = canvas->GetPixel(x, y);
                const uint8_t* g = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
                // The largest difference of the three channels counts, so a shift in one channel
                // alone is enough. A difference of 64 still passes, 65 makes the pixel differ.
                const int d = std::max({std::abs(GetRValue(c) - g[0]), std::abs(GetGValue(c) - g[1]),
                                        std::abs(GetBValue(c) - g[2])});
                differing += d > 64;
                inked += c != RGB(255, 255, 255);
            }
        EXPECT_LE(differing, width * height * 3 / 100) << f.name << ": " << differing << " pixels differ";
        // Of 76800 pixels, at most 2304 may differ and more than 1536 must be inked. The second
        // check keeps a blank render from passing against an equally blank golden.
        EXPECT_GT(inked, width * height / 50) << f.name << " drew almost nothing";
    }
}
