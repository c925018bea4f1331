/*
 * Checks the plot renderer by the pixels it leaves on a canvas. The short HP-GL texts go through
 * `Plot`, whose constructor writes the text to a file, loads it and paints it once, so that a test
 * only has to look at pixels, beeps and the renderer's fields afterwards. Plot y grows upwards
 * while pixel rows grow downwards. The last test goes through `CImagePicture` instead and compares
 * a plot held in the container with one on disk.
 */
#include "objects/image/Plt.h"

#include <gtest/gtest.h>

#include "objects/image/ImagePicture.h"
#include "platform/Canvas.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// A tenth of the plotter's units: 1,664 x 1,105 pixels for 16,640 x 11,042 units, drawn on a
// canvas one row taller so that the plot's bottom edge (y = 0) shows.
struct Plot {
    TemporaryFolder folder;
    CPlt plt;
    platform::Canvas canvas{1664, 1106};
    int beeps = 0;

    explicit Plot(const std::string& text)
    {
        WriteWholeFile(folder / "plot.plt", std::vector<uint8_t>(text.begin(), text.end()));
        // Must be set before Convert, which meets the arcs. The captured `this` stays good because
        // CPlt, and with it Plot, cannot be copied.
        plt.m_beep = [this] { ++beeps; };
        canvas.FillSolidRect(RECT{0, 0, 1664, 1106}, kWhite);
        // EXPECT rather than ASSERT: the ASSERT macros return, which a constructor does not allow.
        EXPECT_TRUE(plt.ReadFile(folder / "plot.plt"));
        EXPECT_TRUE(plt.Convert(&canvas, 0, 0, 1664, 1105));
    }
    COLORREF At(int x, int y) const { return canvas.GetPixel(x, y); }
    int Count(COLORREF c, const RECT& r) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += canvas.GetPixel(x, y) == c;
        return n;
    }
};

} // namespace

TEST(CPlt, PenDownDrawsTheLinesOfThePlot)
{
    // From (0, 11042) to (1000, 11042) to (1000, 10042) in window units.
    Plot p("IN;SP1;PU0,0;PD1000,0,1000,1000;");
    EXPECT_EQ(p.At(50, 1105), kBlack);
    EXPECT_EQ(p.At(100, 1050), kBlack);
    EXPECT_EQ(p.At(100, 1000), kWhite); // the line ends at 1004.9
    EXPECT_EQ(p.At(500, 500), kWhite);
    EXPECT_GE(p.plt.m_nCommands, 4);
}

TEST(CPlt, LabelsLiftThePen)
{
    // \x03 ends the label. The P after it is no hex digit, so the escape stops there.
    Plot p("PU0,0;PD;LBHello\x03PA2000,0;");
    EXPECT_EQ(p.Count(kBlack, RECT{150, 1100, 250, 1106}), 0);
    Plot down("PU0,0;PD;PA2000,0;");
    // The line runs to pixel 200 without drawing that end: columns 150 to 199 on one row make 50.
    EXPECT_EQ(down.Count(kBlack, RECT{150, 1100, 250, 1106}), 50);
}

TEST(CPlt, ArcAbsoluteBeepsUnlessItIsAWholeCircle)
{
    Plot part("PU1000,0;PD;AA500,500,90;");
    EXPECT_EQ(part.beeps, 1);
    EXPECT_EQ(part.Count(kBlack, RECT{0, 0, 1664, 1106}), 1); // the dot only
    // The radius is the pen's distance from the centre: (1000, 500) to (500, 500) is 500 units.
    Plot whole("PU1000,500;PD;AA500,500,360;");
    EXPECT_EQ(whole.beeps, 0);
    // A circle of radius 500 units around (500, 500): its left side crosses x = 0.
    EXPECT_GT(whole.Count(kBlack, RECT{95, 1000, 105, 1106}), 0);
    EXPECT_GT(whole.Count(kBlack, RECT{0, 1000, 5, 1106}), 0);
    Plot up("PU1000,0;AA500,500,90;");
    EXPECT_EQ(up.beeps, 0);
}

TEST(CPlt, PaperSizeFourSwitchesTheWindow)
{
    // The smaller paper: 11,040 x 7,965 units with y from 7,964; y = 4000 falls at 3964 units
    // (pixel 550) instead of 7042 (pixel 705).
    Plot p("PS4;PU0,4000;PD1000,4000;");
    // 1,000 of 11,040 units reach pixel 150, so column 100 lies on the line.
    EXPECT_EQ(p.At(100, 550), kBlack);
    EXPECT_EQ(p.At(100, 705), kWhite);
}

TEST(CPlt, TextEndsAtANulAndNothingHangsTheWalk)
{
    std::string text = "PU0,0;PD1000,0;";
    // Appended as a char, since a NUL inside the literal would cut the string short here.
    text += '\0';
    text += "PD1000,1000;";
    Plot p(text);
    EXPECT_EQ(p.At(50, 1105), kBlack);
    EXPECT_EQ(p.At(100, 1050), kWhite);
    for (const char* odd : {"\x1B.(", "\x1B.@123", "ZZ", "SI0.3,0.4;DI0,1;", "PA", "PD,", "\r\n  \x1A"}) {
        Plot o(odd);
        (void)o;
    }
    // Both values differ from the defaults, 0.187 and 0.285, so a skipped SI would show.
    Plot sizes("SI0.3,0.4;");
    EXPECT_DOUBLE_EQ(sizes.plt.m_dCharWidth, 0.3);
    EXPECT_DOUBLE_EQ(sizes.plt.m_dCharHeight, 0.4);
    Plot direction("DI0,1;");
    EXPECT_EQ(direction.plt.m_nRun, 0);
    EXPECT_EQ(direction.plt.m_nRise, 1);
}

TEST(CPlt, APlotOnlyInsideTheCourseFileDoesNotLoad)
{
    TemporaryFolder folder;
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, folder / "course.aqc"));
    ASSERT_TRUE(AddInternalFile(container, "INSIDE.PLT", BytesOf("PU0,0;PD100,100;")));
    CImagePicture picture(&container);
    EXPECT_FALSE(picture.LoadFile("INSIDE.PLT", TRUE));
    EXPECT_FALSE(picture.HasPicture());
    // The same text as inside the container: only the place differs.
    WriteWholeFile(folder / "OUTSIDE.PLT", BytesOf("PU0,0;PD100,100;"));
    EXPECT_TRUE(picture.LoadFile(folder / "OUTSIDE.PLT", TRUE));
    EXPECT_TRUE(picture.HasPicture());
    EXPECT_EQ(picture.GetPictureRect(), (RECT{0, 0, 320, 240}));
}
