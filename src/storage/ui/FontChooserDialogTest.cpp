/*
 * Sends a logical font through FontFromLogFont and back through LogFontFromFont and expects the
 * same values.
 */
#include "storage/ui/FontChooserDialog.h"

#include <gtest/gtest.h>

#include "storage/FontSpec.h"

TEST(FontChooserDialogTest, LogicalFontSurvivesTheWxFont)
{
    LOGFONT font;
    font.lfFaceName = "Liberation Serif";
    font.lfHeight = -16;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    font.lfCharSet = 1;
    const wxFont shown = FontFromLogFont(font);
    // 16 pixels * 72 / 96 = 12 points.
    EXPECT_DOUBLE_EQ(shown.GetFractionalPointSize(), 12.0);
    EXPECT_EQ(shown.GetNumericWeight(), 700);

    LOGFONT back;
    // Set beforehand because LogFontFromFont does not write the character set; the last check
    // shows it was left alone.
    back.lfCharSet = 1;
    LogFontFromFont(shown, back);
    EXPECT_EQ(back.lfHeight, -16);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.lfUnderline, 1);
    EXPECT_EQ(back.lfStrikeOut, 0);
    EXPECT_EQ(back.lfFaceName, "Liberation Serif");
    EXPECT_EQ(back.lfCharSet, 1);
}
