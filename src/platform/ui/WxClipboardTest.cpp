#include "platform/ui/WxClipboard.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>

#include "platform/Canvas.h"
#include "platform/Clipboard.h"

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
    auto* data = new wxCustomDataObject(wxDataFormat(L"image/bmp"));
    data->SetData(sizeof bmp, bmp);
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();

    ASSERT_TRUE(clipboard->Open());
    std::vector<uint8_t> dib;
    ASSERT_TRUE(clipboard->GetDib(dib));
    clipboard->Close();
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
    bool gotDib = clipboard->GetDib(none);
    bool gotPicture = clipboard->GetPicture(picture);
    clipboard->Close();
    EXPECT_TRUE(gotPicture || gotDib);
    if (gotPicture && !gotDib) {
        ASSERT_EQ(picture.Width(), 2);
        EXPECT_EQ(picture.Row(0)[0] & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(picture.Row(0)[1] & 0xFFFFFF, 0x0000FFu);
    }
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
    EXPECT_TRUE(clipboard->SetData(text, {4, 5}));
    EXPECT_FALSE(clipboard->SetData(unnamed, {6})) << "only registered formats have a name";
    clipboard->Close();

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
