/*
 * Tests pictures in formatted text from both ends: RTF with embedded PNG and JPEG data is read
 * into a document, and a metafile picture is laid out and painted on a canvas. The fixture swaps
 * the process-wide hooks for the functions under test and restores them afterwards. It also points
 * the data folder at a temporary one, so that leftover files can be looked for.
 */
#include "objects/image/TextPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "objects/image/ImageTestSupport.h"
#include "objects/image/MetafileTestWriter.h"
#include "objects/text/TerLayout.h"
#include "platform/Canvas.h"
#include "objects/text/TerRead.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

using corvanta::testing::TemporaryFolder;

namespace {

// Two lowercase digits per byte, high half first, as RTF picture data is written: 0xAB gives "ab".
std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

class TextPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Setting an empty hook returns the installed one, which TearDown puts back so that other
        // tests keep theirs.
        m_previous = SetTerRasterDecoder({});
        m_previousPainter = SetTerMetafilePainter({});
        InstallTextPictureDecoders();
    }
    void TearDown() override
    {
        SetTerRasterDecoder(m_previous);
        SetTerMetafilePainter(m_previousPainter);
    }

    // Declared first, because m_dataHome takes its path during construction.
    TemporaryFolder m_data;
    corvanta::testing::ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_data.Path()};
    platform::ScopedMessageRecorder m_messages;
    TerRasterDecoder m_previous;
    TerMetafilePainter m_previousPainter;
};

} // namespace

TEST_F(TextPicturesTest, PngAndJpegInRtfBecomeBitmaps)
{
    corvanta::testing::PngSpec png;
    png.width = 2;
    // One row of two RGB pixels, red and green.
    png.rows = {255, 0, 0, 0, 255, 0};
    const std::vector<uint8_t> jpeg = corvanta::testing::MakeJpeg(3, 2, 3, std::vector<uint8_t>(18, 128));
    // Three pictures: a PNG with a goal width of 300, a JPEG, and two bytes that are no PNG.
    const std::string rtf = "{\\rtf1 {\\pict\\pngblip\\picwgoal300 " + Hex(corvanta::testing::MakePng(png)) +
                            "}{\\pict\\jpegblip " + Hex(jpeg) + "}{\\pict\\pngblip 0102}\\par}";
    CTerDocument doc;
    TerOptions options;
    options.suppressMessages = true;
    EXPECT_TRUE(TerRead(doc, std::vector<uint8_t>(rtf.begin(), rtf.end()), options));
    const TerParagraph& para = doc.paragraphs.at(0);
    ASSERT_EQ(para.text, "  \x15"); // the damaged PNG is left out
    const TerFontEntry& first = doc.Font(para.formats[0]);
    ASSERT_TRUE(first.IsPicture());
    EXPECT_EQ(first.format.PictureKind(), TER_PICT_DIB);
    EXPECT_EQ(first.format.PictureWidth(), 2);
    EXPECT_EQ(first.format.PictureHeight(), 1);
    EXPECT_EQ(first.displayWidth, 300);
    const TerFontEntry& second = doc.Font(para.formats[1]);
    ASSERT_TRUE(second.IsPicture());
    EXPECT_EQ(second.format.PictureWidth(), 3);
    EXPECT_EQ(second.format.SourceFormat(), 5);
    EXPECT_EQ(second.sourceData, jpeg);
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_data.Path()))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

TEST_F(TextPicturesTest, MetafileInTextIsDrawnInItsFrame)
{
    using corvanta::testing::WmfWriter;
    // A red square filling the metafile's window of 100 x 100 units.
    WmfWriter wmf;
    wmf.SetMapMode(MM_ANISOTROPIC).SetWindowOrg(0, 0).SetWindowExt(100, 100);
    // Metafile objects take the lowest free slot, so the brush is 0 and the pen 1. The null pen
    // leaves no outline.
    wmf.CreateBrush(BS_SOLID, RGB(255, 0, 0)).SelectObject(0).CreatePen(PS_NULL, 0, 0).SelectObject(1);
    // With a null pen GDI draws one unit less at the right and bottom, so 101 fills the 100 units.
    wmf.Rectangle(0, 0, 101, 101);
    CTerDocument doc("Arial", 240);
    TerFontEntry picture = MakeTextFont("Arial", 240);
    picture.format.SetStyle(TER_PICT);
    picture.format.SetPictureKind(TER_PICT_METAFILE);
    picture.format.SetPictureWidth(960);
    picture.format.SetPictureHeight(720);
    picture.imageData = wmf.Bytes();
    // At 1,440 units and 96 pixels per inch, 960 x 96 / 1440 = 64.
    picture.displayWidth = 960;  // 64 pixels
    picture.displayHeight = 720; // 48 pixels
    const uint16_t id = static_cast<uint16_t>(doc.fonts.size());
    doc.fonts.push_back(picture);
    doc.paragraphs.clear();
    TerParagraph para;
    para.Append(" ", id);
    doc.paragraphs.push_back(para);

    CTerLayout layout(doc, {.width = 200});
    platform::Canvas canvas(240, 120);
    canvas.FillSolidRect(RECT{0, 0, 240, 120}, RGB(255, 255, 255));
    // Drawn where a window paints it: the canvas's origin moved.
    canvas.SetOrigin(30, 20);
    layout.Paint(canvas, 0, 0, RECT{0, 0, 200, 100});
    canvas.SetOrigin(0, 0);
    canvas.Flush();
    // Bounds of the red pixels: left and top start at the canvas size and shrink, right and bottom
    // are exclusive.
    int red = 0, left = 240, top = 120, right = 0, bottom = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x)
            if (canvas.GetPixel(x, y) == RGB(255, 0, 0)) {
                ++red;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    // 9/10 of 64 x 48 = 3,072 is 2,764, which leaves room for blended edges.
    EXPECT_GT(red, 64 * 48 * 9 / 10);
    // The frame may not start before the moved origin.
    EXPECT_GE(left, 30);
    EXPECT_GE(top, 20);
    EXPECT_NEAR(right - left, 64, 2);
    EXPECT_NEAR(bottom - top, 48, 2);
}
