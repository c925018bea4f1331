/*
 * Pins down the exact text, bytes and HTML that CFontSpec produces, and what reading the text and
 * bytes back changes. BoldItalicArial supplies a description whose face, height, weight, italic,
 * underline and colour differ from those of a new one, so a field lost on the way shows up in a
 * comparison. Expected results are written out literally because stored chunks and generated pages
 * depend on the exact form. The last test replaces the installed font chooser and has to put the
 * previous one back.
 */
#include "storage/FontSpec.h"

#include <gtest/gtest.h>

#include "platform/File.h"
#include "platform/TestRegistry.h"

namespace {

std::string Written(const CMemFile& file)
{
    return std::string(file.Bytes().begin(), file.Bytes().end());
}

CFontSpec BoldItalicArial()
{
    CFontSpec font;
    font.SetFaceName("Arial");
    // A negative height is a character height in pixels: 16 x 72 / 96 gives the 12 points that the
    // HTML tests expect.
    font.lfHeight = -16;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    // A COLORREF keeps red in its lowest byte, so this is pure red and appears in HTML as #FF0000.
    font.m_crColor = 0x0000FF;
    return font;
}

} // namespace

TEST(FontSpecTest, NewDescriptionTextFormReadsBackEqual)
{
    const CFontSpec font;
    EXPECT_EQ(font.ToString(), "0;0;0;0;400;0;0;0;1;0;0;0;0;Default;0");
    EXPECT_TRUE(font.IsDefault());
    CFontSpec read;
    // The face is changed first so that the comparison shows FromString really writes "Default",
    // not merely that a new description already held it.
    read.SetFaceName("Arial");
    read.FromString(font.ToString());
    EXPECT_EQ(read, font);

    CFontSpec full = BoldItalicArial();
    full.lfPitchAndFamily = 0x22;
    full.m_crColor = 0xFF123456; // a colour with its high byte set still comes back
    CFontSpec back;
    back.FromString(full.ToString());
    EXPECT_EQ(back, full);
}

TEST(FontSpecTest, EmptyFieldsKeepTheirPlace)
{
    CFontSpec font;
    // The face between the last two semicolons is empty, yet 255 is still read as the fifteenth
    // field, the colour.
    font.FromString("-12;0;0;0;700;1;0;0;0;0;0;0;0;;255");
    EXPECT_EQ(font.lfFaceName, "");
    EXPECT_EQ(font.m_crColor, 255u);
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfWeight, 700);

    // An empty number in the middle reads as 0 and shifts nothing after it.
    font.FromString("-12;;0;0;400;0;0;0;1;0;0;0;0;Arial;7");
    EXPECT_EQ(font.lfWidth, 0);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.m_crColor, 7u);
}

TEST(FontSpecTest, FewerFieldsSetOnlyThosePresent)
{
    CFontSpec font = BoldItalicArial();
    // These thirteen fields end just before the face, so Arial and the red colour survive, while
    // italic is present as 0 and is overwritten.
    font.FromString("-20;0;0;0;400;0;0;0;1;0;0;0;0");
    EXPECT_EQ(font.lfHeight, -20);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.m_crColor, 0x0000FFu);

    // With the height alone given, the weight stays at the 400 set by the previous call.
    font.FromString("-30");
    EXPECT_EQ(font.lfHeight, -30);
    EXPECT_EQ(font.lfWeight, 400);

    font.FromString("");
    EXPECT_EQ(font.lfHeight, -30);
}

TEST(FontSpecTest, HostileTextsAreReadSafely)
{
    CFontSpec font;
    // Bytes keep their low 8 bits, numbers stop at the first non-digit, faces are cut to 31.
    font.FromString(" +5x;-0;9;9;1000;257;0;0;0;0;0;0;0;" + std::string(300, 'F') + ";12;99;99");
    // The leading blank and plus sign are accepted and reading stops at the x.
    EXPECT_EQ(font.lfHeight, 5);
    // 257 is 0x101, and its low byte is 1.
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfFaceName, std::string(31, 'F'));
    // 12 is the fifteenth field; the two 99s after it are ignored.
    EXPECT_EQ(font.m_crColor, 12u);

    font.SetFaceName(std::string(40, 'G'));
    EXPECT_EQ(font.lfFaceName.size(), 31u);
}

TEST(FontSpecTest, PointSizesAndDisplayNames)
{
    struct Case {
        LONG height;
        int points;
    };
    // 13 pixels are 9.75 points, so the expected 10 shows rounding to the nearest point rather
    // than truncation.
    for (const Case& c : {Case{-16, 12}, Case{16, 12}, Case{-13, 10}, Case{0, 0}}) {
        CFontSpec font;
        font.lfHeight = c.height;
        EXPECT_EQ(font.GetPointSize(), c.points) << c.height;
    }

    CFontSpec font;
    font.SetFaceName("Arial");
    // The blank after the face is there even when no style word follows.
    EXPECT_EQ(font.GetDisplayName(), "Arial ");
    // 699 is the last weight that does not count as bold.
    font.lfWeight = 699;
    font.lfItalic = 1;
    EXPECT_EQ(font.GetDisplayName(), "Arial Italic ");
    font.lfWeight = 700;
    EXPECT_EQ(font.GetDisplayName(), "Arial Bold Italic ");

    // The comparison with "Default" respects case.
    font.SetFaceName("default");
    EXPECT_FALSE(font.IsDefault());
    font.SetFaceName("Default");
    EXPECT_TRUE(font.IsDefault());
}

TEST(FontSpecTest, HtmlTagsAreExact)
{
    const CFontSpec font = BoldItalicArial();
    EXPECT_EQ(font.GetHtmlColor(), "#FF0000");
    EXPECT_EQ(font.GetHtmlFontTag(FALSE), "<FONT FACE='Arial' CLASS='F12' COLOR=#FF0000>");
    EXPECT_EQ(font.GetHtmlFontTag(TRUE), "<FONT FACE='Arial' CLASS='F16' COLOR=#FF0000>");
    EXPECT_EQ(font.GetHtmlStyleOpen(),
              "<FONT face='Arial' style='font-size:12pt;color:#FF0000'><B><I><U>");
    // The closing tags run in the reverse order of the opening ones, so the elements nest
    // properly.
    EXPECT_EQ(font.GetHtmlStyleClose(), "</U></I></B></FONT>");

    CFontSpec plain;
    plain.lfHeight = 14; // a cell height is used as it stands
    plain.lfWeight = 699;
    plain.m_crColor = RGB(0x12, 0x34, 0x56);
    // Unlike GetPointSize, which converts either sign, the style text converts only negative
    // heights: 14 stays 14pt, while -16 above became 12pt.
    EXPECT_EQ(plain.GetHtmlStyleOpen(), "<FONT face='Default' style='font-size:14pt;color:#123456'>");
    EXPECT_EQ(plain.GetHtmlStyleClose(), "</FONT>");

    // A stored height at the end of the range still gives its size.
    CFontSpec extreme;
    // The absolute value, 2147483648, does not fit a signed 32-bit integer, so it must be formed
    // in a wider or unsigned type. Its point size is 2147483648 x 72 / 96 = 1610612736.
    extreme.lfHeight = INT32_MIN;
    EXPECT_EQ(extreme.GetHtmlFontTag(TRUE), "<FONT FACE='Default' CLASS='F2147483648' COLOR=#000000>");
    EXPECT_EQ(extreme.GetHtmlFontTag(FALSE), "<FONT FACE='Default' CLASS='F1610612736' COLOR=#000000>");
    EXPECT_EQ(extreme.GetHtmlStyleOpen(), "<FONT face='Default' style='font-size:1610612736pt;color:#000000'>");

    CMemFile file;
    font.WriteHtmlFontTag(&file, FALSE, TRUE);
    font.WriteHtmlStyleOpen(&file, FALSE);
    font.WriteHtmlStyleClose(&file);
    EXPECT_EQ(Written(file), "<FONT FACE='Arial' CLASS='F12' COLOR=#FF0000>\r\n"
                             "<FONT face='Arial' style='font-size:12pt;color:#FF0000'><B><I><U>"
                             "</U></I></B></FONT>");
}

TEST(FontSpecTest, BinaryFormRoundTripsAndOverlays)
{
    CFontSpec font = BoldItalicArial();
    font.lfOutPrecision = 3;
    font.lfPitchAndFamily = 0x22;
    const auto bytes = font.ToBytes();
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[0], 0xF0); // -16, little-endian
    // 700 is 0x2BC, low byte first. The weight starts at byte 16, after four 4-byte numbers.
    EXPECT_EQ(bytes[16], 0xBC); // 700
    EXPECT_EQ(bytes[20], 1);    // italic
    // The face starts at byte 28, after five 4-byte numbers and eight single bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[28])), "Arial");
    EXPECT_EQ(bytes[60], 0xFF);

    CFontSpec back;
    back.FromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(back, font);

    // A question stores only the 60-byte logical font: the colour stays as it was.
    CFontSpec question;
    question.m_crColor = 0x00ABCDEF;
    question.FromBytes(bytes.data(), CFontSpec::kLogFontBytes);
    EXPECT_EQ(question.lfFaceName, "Arial");
    EXPECT_EQ(question.m_crColor, 0x00ABCDEFu);

    // A face without its terminating 0 is cut to 31 characters.
    std::array<uint8_t, 64> unterminated = bytes;
    // This fills all 32 face bytes, 28 to 59, and leaves the colour at byte 60 alone.
    std::fill(unterminated.begin() + 28, unterminated.begin() + 60, 'Z');
    back.FromBytes(unterminated.data(), unterminated.size());
    EXPECT_EQ(back.lfFaceName, std::string(31, 'Z'));
}

TEST(FontSpecTest, ProfileKeepsTheTextForm)
{
    corvanta::testing::TemporaryRegistry registry;
    CFontSpec font = BoldItalicArial();
    // Nothing has been written under this key yet, so the read must fail and leave the description
    // as it was.
    EXPECT_FALSE(font.ReadProfile("Markers", "Font"));
    EXPECT_EQ(font, BoldItalicArial());
    EXPECT_TRUE(font.WriteProfile("Markers", "Font"));
    CFontSpec read;
    EXPECT_TRUE(read.ReadProfile("Markers", "Font"));
    EXPECT_EQ(read, font);
}

TEST(FontSpecTest, ChooseFontTakesOkAndIgnoresCancel)
{
    CFontSpec font = BoldItalicArial();
    font.ChooseFont(); // no chooser: cancelled
    EXPECT_EQ(font, BoldItalicArial());

    // The chooser captures this by reference, so changing it later switches the answer from Cancel
    // to OK without installing another chooser.
    bool ok = false;
    FontChooser previous = SetFontChooser([&](LOGFONT& chosen, COLORREF& color) {
        EXPECT_EQ(chosen.lfFaceName, "Arial");
        EXPECT_EQ(color, 0x0000FFu);
        // The values are changed even when the answer is Cancel, so the comparison after the first
        // call shows that ChooseFont lets none of a cancelled choice through.
        chosen.lfFaceName = "Courier New";
        chosen.lfHeight = -20;
        color = 0x00FF00;
        return ok;
    });
    font.ChooseFont();
    EXPECT_EQ(font, BoldItalicArial());
    ok = true;
    font.ChooseFont();
    EXPECT_EQ(font.lfFaceName, "Courier New");
    EXPECT_EQ(font.lfHeight, -20);
    EXPECT_EQ(font.m_crColor, 0x00FF00u);
    // The chooser refers to a local variable of this test, so it must not stay installed after the
    // test returns.
    SetFontChooser(previous);
}
