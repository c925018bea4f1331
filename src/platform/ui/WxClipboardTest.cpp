/*
 * Exercises the installed clipboard hooks against the desktop's own clipboard. The two picture
 * tests offer data through wxTheClipboard and read it back through the picture source, while the
 * page-object test both writes and reads through the object clipboard. Each test installs the
 * hooks first and skips when the clipboard cannot be opened.
 */
#include "platform/ui/WxClipboard.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>

#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "platform/TestMemory.h"

// wx runs already: the program's gui tests share one start-up (WxTestEnvironment).
TEST(WxClipboard, BmpOfferIsTheDibAndOtherPicturesArePixels)
{
    platform::InstallWxClipboard();
    platform::ClipboardPictureSource* clipboard = platform::GetClipboardPictureSource();
    ASSERT_NE(clipboard, nullptr);

    // A .BMP file offered as image/bmp: the packed DIB after its file header, exactly.
    const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                                 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                                 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 255, 0};
    if (!wxTheClipboard->Open())
        GTEST_SKIP() << "no clipboard on this display";
    // SetData hands the object over to the clipboard, which deletes it.
    auto* data = new wxCustomDataObject(wxDataFormat(L"image/bmp"));
    data->SetData(sizeof bmp, bmp);
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();

    ASSERT_TRUE(clipboard->Open());
    std::vector<uint8_t> dib;
    ASSERT_TRUE(clipboard->GetDib(dib));
    clipboard->Close();
    // Of the 58 bytes 14 are dropped, leaving 44: the 40-byte info header and one row, whose
    // single 3-byte pixel is padded to 4.
    EXPECT_EQ(dib, std::vector<uint8_t>(bmp + 14, bmp + sizeof bmp));

    // Any other picture: its pixels.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxImage image(2, 1);
    image.SetRGB(0, 0, 255, 0, 0);
    image.SetRGB(1, 0, 0, 0, 255);
    wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image)));
    wxTheClipboard->Close();
    ASSERT_TRUE(clipboard->Open());
    platform::PixelImage picture;
    std::vector<uint8_t> none;
    SIZE size{};
    bool gotDib = clipboard->GetDib(none);
    bool gotPicture = clipboard->GetPicture(picture, size);
    clipboard->Close();
    // The toolkit decides in which formats it offers a bitmap, so either reading passes; the
    // pixels are checked only when GetPicture alone succeeded.
    EXPECT_TRUE(gotPicture || gotDib);
    if (gotPicture && !gotDib) {
        EXPECT_EQ(size, (SIZE{2, 1}));
        ASSERT_EQ(picture.Width(), 2);
        // GetPicture sets the top byte to 0xFF; the mask removes it, so red 0xFFFF0000 compares as
        // 0xFF0000.
        EXPECT_EQ(picture.Row(0)[0] & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(picture.Row(0)[1] & 0xFFFFFF, 0x0000FFu);
    }
    platform::SetClipboardPictureSource(nullptr);
}

namespace {

// The CRC-32 that ends a PNG chunk, taken bit by bit from the low end. Zero minus the low bit is a
// mask of all ones or all zeros, so the polynomial is applied only when a 1 is shifted out.
uint32_t Crc32(const uint8_t* bytes, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A PNG file whose header declares width x height grey pixels and whose data is a few bytes.
std::vector<uint8_t> DeclaringPng(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto word = [&png](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<uint8_t>(value >> shift));
    };
    // Writes length, type, data and CRC in PNG's order. The length counts only the data but the
    // CRC covers type and data, so start is taken after the length: IEND has length 0 and a CRC
    // over its four letters.
    auto chunk = [&](const char* type, std::vector<uint8_t> data) {
        word(static_cast<uint32_t>(data.size()));
        const size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        word(Crc32(png.data() + start, png.size() - start));
    };
    std::vector<uint8_t> header;
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<uint8_t>(value >> shift));
    // Bit depth 8, colour type 0 (grey), then compression, filter and interlace 0; with the two
    // 4-byte sizes this makes the 13 bytes ReadPngSize requires.
    header.insert(header.end(), {8, 0, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9C, 0x63, 0x60});
    chunk("IEND", {});
    return png;
}

} // namespace

// Another program's picture is decoded only when a canvas can show it: a small file declaring a
// picture wider than any canvas is refused on its header, before anything is made for its pixels.
TEST(WxClipboard, APictureTooLargeToShowIsNotDecoded)
{
    platform::InstallWxClipboard();
    platform::ClipboardPictureSource* clipboard = platform::GetClipboardPictureSource();
    const std::vector<uint8_t> png = DeclaringPng(40000, 1000);
    if (!wxTheClipboard->Open())
        GTEST_SKIP() << "no clipboard on this display";
    auto* data = new wxCustomDataObject(wxDataFormat(wxString::FromAscii("image/png")));
    data->SetData(png.size(), png.data());
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();

    ASSERT_TRUE(clipboard->Open());
    platform::PixelImage picture;
    SIZE size{};
    corvanta::testing::PeakGrowth();
    EXPECT_FALSE(clipboard->GetPicture(picture, size));
    // As RGB, 40000 x 1000 pixels take 120 MB, so growth below 16 MiB shows that no pixel buffer
    // was made.
    EXPECT_LT(corvanta::testing::PeakGrowth(), size_t{16} << 20);
    clipboard->Close();
    // GetPicture fills the size before its canvas check, so this shows that the header was read
    // and the refusal was not for a missing format.
    EXPECT_EQ(size, (SIZE{40000, 1000}));
    EXPECT_EQ(picture.Width(), 0);
    platform::SetClipboardPictureSource(nullptr);
}

TEST(WxClipboard, PageObjectsTravelUnderTheirFormatNamesAllTogether)
{
    platform::InstallWxClipboard();
    platform::ObjectClipboard* clipboard = platform::GetObjectClipboard();
    ASSERT_NE(clipboard, nullptr);
    const UINT image = platform::RegisterClipboardFormat("CF_KESTRIN_IMAGE");
    const UINT text = platform::RegisterClipboardFormat("CF_KESTRIN_EDITOR");
    const UINT unnamed = 0xBEEF;
    if (!clipboard->Open())
        GTEST_SKIP() << "no clipboard on this display";
    ASSERT_TRUE(clipboard->Empty());
    EXPECT_TRUE(clipboard->SetData(image, {1, 2, 3}));
    // SetData offers everything pending since Empty as one composite, so this second call keeps
    // the first format on offer.
    EXPECT_TRUE(clipboard->SetData(text, {4, 5}));
    EXPECT_FALSE(clipboard->SetData(unnamed, {6})) << "only registered formats have a name";
    clipboard->Close();

    // IsFormatAvailable opens and closes the clipboard itself when it finds it closed; GetData
    // below needs it open already.
    EXPECT_TRUE(clipboard->IsFormatAvailable(image));
    EXPECT_TRUE(clipboard->IsFormatAvailable(text));
    EXPECT_FALSE(clipboard->IsFormatAvailable(unnamed));
    ASSERT_TRUE(clipboard->Open());
    std::vector<uint8_t> first, second;
    EXPECT_TRUE(clipboard->GetData(image, first));
    EXPECT_TRUE(clipboard->GetData(text, second));
    clipboard->Close();
    EXPECT_EQ(first, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(second, (std::vector<uint8_t>{4, 5}));

    // Emptied, it offers none of them.
    ASSERT_TRUE(clipboard->Open());
    clipboard->Empty();
    clipboard->Close();
    EXPECT_FALSE(clipboard->IsFormatAvailable(image));
    platform::SetObjectClipboard(nullptr);
    platform::SetClipboardPictureSource(nullptr);
}
