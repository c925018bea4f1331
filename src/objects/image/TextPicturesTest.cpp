#include "objects/image/TextPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "objects/image/ImageTestSupport.h"
#include "objects/text/TerRead.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

using corvanta::testing::TemporaryFolder;

namespace {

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
    void SetUp() override { m_previous = SetTerRasterDecoder({}); InstallTextPictureDecoders(); }
    void TearDown() override { SetTerRasterDecoder(m_previous); }

    TemporaryFolder m_data;
    corvanta::testing::ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_data.Path()};
    platform::ScopedMessageRecorder m_messages;
    TerRasterDecoder m_previous;
};

} // namespace

TEST_F(TextPicturesTest, PngAndJpegInRtfBecomeBitmaps)
{
    corvanta::testing::PngSpec png;
    png.width = 2;
    png.rows = {255, 0, 0, 0, 255, 0};
    const std::vector<uint8_t> jpeg = corvanta::testing::MakeJpeg(3, 2, 3, std::vector<uint8_t>(18, 128));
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
