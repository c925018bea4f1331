/*
 * Checks that a thumbnail is drawn centred and in proportion, that unreadable files give null, and
 * that the installer sets the list's loader. The drawing part writes a small red BMP, loads it and
 * samples three canvas pixels.
 */
#include "objects/image/ThumbnailPictures.h"

#include <gtest/gtest.h>

#include "objects/image/ImageTestSupport.h"
#include "platform/Canvas.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

TEST(ThumbnailPictures, APictureIsScaledIntoItsPlaceKeepingItsProportions)
{
    TemporaryFolder folder;
    platform::ScopedMessageRecorder messages;
    // 4 x 2, red, 24 bits per pixel (rows of 12 bytes, blue first).
    std::vector<uint8_t> pixels;
    // Eight pixels of three bytes make two rows of 12, a multiple of four, so no padding is
    // needed.
    for (int i = 0; i < 8; ++i)
        pixels.insert(pixels.end(), {0x00, 0x00, 0xFF});
    const std::vector<uint8_t> dib = MakePackedDib(40, 4, 2, 24, 0, {}, pixels);
    WriteWholeFile(folder / "wide.BMP", MakeBmpFile(dib, 40));

    std::unique_ptr<CListPicture> picture = LoadThumbnailPicture(folder / "wide.BMP");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetFileName(), folder / "wide.BMP");
    platform::Canvas canvas(100, 100);
    canvas.FillSolidRect(RECT{0, 0, 100, 100}, RGB(255, 255, 255));
    picture->Draw(canvas, RECT{0, 0, 100, 100});
    EXPECT_EQ(canvas.GetPixel(50, 50), RGB(255, 0, 0));
    // The 4 x 2 picture scales by 25 to 100 x 50, covering rows 25 to 74.
    EXPECT_EQ(canvas.GetPixel(50, 10), RGB(255, 255, 255)) << "centred, half the height";
    EXPECT_EQ(canvas.GetPixel(50, 90), RGB(255, 255, 255));

    // What cannot be read gives no picture.
    WriteWholeFile(folder / "cut.BMP", {'B', 'M', 'n', 'o', 't'});
    EXPECT_EQ(LoadThumbnailPicture(folder / "cut.BMP"), nullptr);
    EXPECT_EQ(LoadThumbnailPicture(folder / "missing.BMP"), nullptr);
    EXPECT_EQ(LoadThumbnailPicture(folder.Path() + "/"), nullptr) << "a template without a thumbnail";

    // Cleared first, so that the check below passes only through the installer; the old loader
    // returns at the end.
    const ListPictureLoader before = SetListPictureLoader(nullptr);
    InstallThumbnailPictures();
    EXPECT_TRUE(GetListPictureLoader());
    SetListPictureLoader(before);
}
