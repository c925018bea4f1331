/*
 * Follows markers from their settings and stored record to the pixels they leave. Some tests send
 * a CMarker through a CDataChunk and compare the fields that come back; others paint it alone on
 * white and sample pixels; the rest hand markers to a CImage and read the place and font of the
 * windows it makes. The window tests set the image's flags and create the marker windows before
 * ReloadPicture, so the expected places come from the layout done on loading. The last test looks
 * at the HTML written for markers.
 */
#include "objects/image/Marker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "objects/image/ImageTestFixture.h"
#include "platform/File.h"
#include "storage/DataChunk.h"
#include "storage/ProfileSetting.h"

using namespace corvanta::testing;

namespace {

using MarkerTest = ImageWindowTest;

// The marker drawn alone on white, as its window paints it.
std::unique_ptr<platform::Canvas> PaintAlone(const CMarker& marker, int width, int height)
{
    // The whole canvas is made white first, so the tests can take a white pixel as one the marker
    // did not touch.
    auto canvas = std::make_unique<platform::Canvas>(width, height);
    canvas->FillSolidRect(RECT{0, 0, width, height}, RGB(255, 255, 255));
    // The marker's own font goes in unscaled; only the window tests use ScaledFont.
    PaintMarker(*canvas, marker, RECT{0, 0, width, height}, marker.m_font.GetLogFont(), FALSE);
    canvas->Flush();
    return canvas;
}

// Counts exact matches only: a pixel blended at an edge, as in smoothed letters, is not counted.
int CountPixels(const platform::Canvas& canvas, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            n += canvas.GetPixel(x, y) == colour;
    return n;
}

} // namespace

TEST_F(MarkerTest, NewMarkersTakeTheMarkerSettings)
{
    // Built before any setting is written, so it shows the defaults.
    CMarker plain;
    EXPECT_EQ(plain.m_bBorder, 0);
    EXPECT_EQ(plain.m_crBackground, RGB(192, 192, 192));
    EXPECT_EQ(plain.m_font.lfHeight, -20);
    EXPECT_EQ(plain.m_font.lfWeight, 400);
    EXPECT_EQ(plain.m_font.lfFaceName, "Arial");
    EXPECT_EQ(plain.m_font.lfCharSet, 1);
    EXPECT_EQ(plain.m_nPointSize, -1);

    // The settings are written after the first marker exists and before the second, which shows
    // that they are read as each marker is constructed.
    WriteProfileInt(kMarkerSettingsSection, "HasBorder", 1);
    // A colour is kept as one integer with red in the low byte: RGB(1, 2, 3) is 1 + 2 * 256 + 3 *
    // 65536 = 197121.
    WriteProfileInt(kMarkerSettingsSection, "BkgColor", static_cast<int>(RGB(1, 2, 3)));
    WriteProfileInt(kMarkerSettingsSection, "Height", -31);
    WriteProfileInt(kMarkerSettingsSection, "Weight", 700);
    // 5 is neither 0 nor 1 on purpose: the marker must turn it into 1, as checked below.
    WriteProfileInt(kMarkerSettingsSection, "Italic", 5);
    WriteProfileString(kMarkerSettingsSection, "DefaultFont", "Courier New");
    CMarker styled;
    EXPECT_EQ(styled.m_bBorder, 1);
    EXPECT_EQ(styled.m_crBackground, RGB(1, 2, 3));
    EXPECT_EQ(styled.m_font.lfHeight, -31);
    EXPECT_EQ(styled.m_font.lfWeight, 700);
    EXPECT_EQ(styled.m_font.lfItalic, 1);
    EXPECT_EQ(styled.m_font.lfFaceName, "Courier New");
}

TEST_F(MarkerTest, RecordRoundTripsThroughItsSubChunk)
{
    // The fields get values unlike a new marker's, so a field lost on the way shows up as a
    // default in the second marker.
    CMarker marker;
    marker.m_rect = RECT{3, 4, 50, 60};
    marker.m_strText = "Look here";
    marker.m_nShape = MARKER_SHAPE_ELLIPSE;
    marker.m_nDirection = MARKER_DOWN_LEFT;
    marker.m_bBlink = 1;
    marker.m_bTransparent = 1;
    marker.m_crText = RGB(200, 0, 0);
    marker.m_nPointSize = 120;
    marker.m_nBitmap = 11;
    marker.m_dFontScale = 1.5;
    marker.m_font.lfHeight = -17;
    marker.m_font.SetFaceName("Times New Roman");
    CDataChunk chunk;
    // The first argument gives the direction: 1 writes the marker into the chunk, 0 reads it back.
    marker.ExchangeChunk(1, chunk);
    EXPECT_TRUE(chunk.IsName("MARKER"));

    CMarker read;
    read.ExchangeChunk(0, chunk);
    EXPECT_EQ(read.m_rect.right, 50);
    EXPECT_EQ(read.m_strText, "Look here");
    EXPECT_EQ(read.m_nShape, MARKER_SHAPE_ELLIPSE);
    EXPECT_EQ(read.m_nDirection, MARKER_DOWN_LEFT);
    EXPECT_EQ(read.m_bBlink, 1);
    EXPECT_EQ(read.m_bTransparent, 1);
    EXPECT_EQ(read.m_crText, RGB(200, 0, 0));
    EXPECT_EQ(read.m_nPointSize, 120);
    EXPECT_EQ(read.m_nBitmap, 11);
    EXPECT_EQ(read.m_dFontScale, 1.5);
    EXPECT_EQ(read.m_font.lfHeight, -17);
    EXPECT_EQ(read.m_font.lfFaceName, "Times New Roman");

    // Missing numbers leave their fields; a missing text reads as empty.
    CDataChunk sparse;
    sparse.SetName("MARKER");
    sparse.SetInt(MARKER_KEY_SHAPE, MARKER_SHAPE_LINE);
    // Starts from the filled marker rather than a new one, so a kept field can be told from a
    // default: bitmap 11 survives the sparse read, while "Look here" is replaced by the empty
    // text.
    CMarker partly = marker;
    partly.ExchangeChunk(0, sparse);
    EXPECT_EQ(partly.m_nShape, MARKER_SHAPE_LINE);
    EXPECT_EQ(partly.m_nBitmap, 11);
    EXPECT_EQ(partly.m_strText, "");
}

TEST_F(MarkerTest, FontScaleZeroStaysFixedAScaleFollowsThePicture)
{
    // A 100 x 100 picture in a 200 x 200 image with m_bScale set is drawn at twice its size; the
    // numbers below follow from that factor.
    const std::string path = WritePattern("m.png", 100, 100);
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 200, 200});
    image->m_bScale = 1;
    CMarker fixed;
    fixed.m_rect = RECT{10, 10, 60, 30};
    fixed.m_font.lfHeight = -20;
    CMarker scaled = fixed;
    // The scale is a letter height per unit of picture scale: 20 * 2 gives 40 here, and 20 * 1
    // gives 20 once the image has shrunk to the picture's own size. The sign stays that of
    // lfHeight.
    scaled.m_dFontScale = 20;
    image->CreateMarkerWindows({fixed, scaled}, TRUE);
    image->m_strFileName = path;
    ASSERT_TRUE(image->ReloadPicture());
    // Both pointers are used again after LayoutMarkers, so the test also relies on the layout
    // moving the windows rather than making new ones.
    CTextMarkerWindow* a = image->GetMarkers()[0].m_pWindow;
    CTextMarkerWindow* b = image->GetMarkers()[1].m_pWindow;
    ASSERT_TRUE(a && b);
    // The marker's bottom of 30 on the picture becomes 30 * 2 = 60 in the image.
    EXPECT_EQ(a->GetWindowRectInParent().bottom, 60) << "the marker window follows the picture";
    EXPECT_EQ(a->ScaledFont().lfHeight, -20);
    EXPECT_EQ(b->ScaledFont().lfHeight, -40);

    image->MoveWindow(0, 0, 100, 100, TRUE);
    image->LayoutMarkers();
    EXPECT_EQ(a->ScaledFont().lfHeight, -20);
    EXPECT_EQ(b->ScaledFont().lfHeight, -20);
    EXPECT_EQ(b->GetWindowRectInParent().right, 60);
}

TEST_F(MarkerTest, StoredFontHeightsAndScalesAreHeldToLettersThatFitAPicture)
{
    // What a damaged course may store as the font's height and scale, and the height drawn on
    // the picture of twice the size: the marker's own height when it has no scale, else its
    // scale times two, from 1 to 2,048 pixels.
    struct Case {
        LONG storedHeight;
        double storedScale;
        LONG drawnHeight;
    };
    // The drawn height keeps the sign of the stored one, so INT32_MAX ends at 2048 and INT32_MIN
    // at -2048. A negative scale counts by its size: -1e12 gives -2048 just as 1e12 does. NaN and
    // infinity are treated as no scale and leave -20, and 1e-9 times two is raised to one pixel.
    const Case cases[] = {
        {INT32_MIN, 0, -2048},
        {INT32_MAX, 0, 2048},
        {-20, -1e12, -2048},
        {-20, 1e12, -2048},
        {-20, 1e-9, -1},
        {-20, std::numeric_limits<double>::quiet_NaN(), -20},
        {-20, std::numeric_limits<double>::infinity(), -20},
        {-20, 15, -30},
    };
    const std::string path = WritePattern("m.png", 100, 100);
    for (const Case& c : cases) {
        // Names the failing case in the messages, since all of them share the same checks.
        SCOPED_TRACE(testing::Message() << c.storedHeight << " " << c.storedScale);
        CMarker stored;
        stored.m_rect = RECT{10, 10, 60, 30};
        stored.m_strText = "Here";
        stored.m_font.lfHeight = c.storedHeight;
        stored.m_dFontScale = c.storedScale;
        CDataChunk chunk;
        // The values pass through a chunk, as a stored course's would, so a limit may be applied
        // on reading or on drawing and the result must still hold.
        stored.ExchangeChunk(1, chunk);
        CMarker read;
        read.ExchangeChunk(0, chunk);

        std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 200, 200});
        image->m_bScale = 1;
        image->CreateMarkerWindows({read}, TRUE);
        image->m_strFileName = path;
        ASSERT_TRUE(image->ReloadPicture());
        CTextMarkerWindow* window = image->GetMarkers()[0].m_pWindow;
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->ScaledFont().lfHeight, c.drawnHeight);
        // Paints with the extreme heights as well, to see that the canvas survives letters far
        // larger than itself.
        platform::Canvas canvas(100, 40);
        PaintMarker(canvas, window->GetMarker(), RECT{0, 0, 100, 40}, window->ScaledFont(), FALSE);
        EXPECT_TRUE(canvas.IsValid());
    }
}

TEST_F(MarkerTest, BitmapThreeIsTheEastArrowStretchedOverTheMarker)
{
    CMarker east;
    // Without a background fill, each pixel that is not white must come from the arrow.
    east.m_bTransparent = 1;
    east.m_nBitmap = 3;
    auto canvas = PaintAlone(east, 64, 64);
    // The arrow points right: its head near the right edge, nothing at the top middle.
    EXPECT_NE(canvas->GetPixel(56, 32), RGB(255, 255, 255));
    EXPECT_EQ(canvas->GetPixel(32, 4), RGB(255, 255, 255));
    EXPECT_EQ(canvas->GetPixel(2, 2), RGB(255, 255, 255)) << "outside the mask the page shows";

    CMarker north = east;
    north.m_nBitmap = 1;
    auto other = PaintAlone(north, 64, 64);
    EXPECT_NE(other->GetPixel(32, 6), RGB(255, 255, 255));
    EXPECT_EQ(other->GetPixel(58, 32), RGB(255, 255, 255));
    EXPECT_EQ(MarkerBitmapCode(3), "E");
    // The ends of the digit run, 9 for "0" and 18 for "9", then the first number past it, which
    // has no code.
    EXPECT_EQ(MarkerBitmapCode(9), "0");
    EXPECT_EQ(MarkerBitmapCode(18), "9");
    EXPECT_EQ(MarkerBitmapCode(19), "");
}

TEST_F(MarkerTest, TransparentShapeNoneShowsOnlyItsText)
{
    CMarker marker;
    marker.m_bTransparent = 1;
    marker.m_nShape = MARKER_SHAPE_NONE;
    marker.m_crBackground = RGB(0, 0, 255);
    marker.m_crText = RGB(0, 0, 0);
    marker.m_strText = "Tap";
    auto canvas = PaintAlone(marker, 80, 40);
    EXPECT_EQ(CountPixels(*canvas, RGB(0, 0, 255)), 0) << "no fill";
    // Counts every pixel that is not white, because smoothed letters may hold few pure black ones.
    // The limit of 10 is low so that the check does not depend on the font found.
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            dark += canvas->GetPixel(x, y) != RGB(255, 255, 255);
    EXPECT_GT(dark, 10) << "the text is drawn";

    marker.m_bTransparent = 0;
    auto filled = PaintAlone(marker, 80, 40);
    // More than half the box, 1600 of 3200 pixels, leaves room for the letters drawn over the
    // fill.
    EXPECT_GT(CountPixels(*filled, RGB(0, 0, 255)), 80 * 40 / 2) << "an opaque marker fills its box";
}

// A direction with one pixel its line must cover and one it must leave white, on a 40 x 40 canvas.
struct LineCase {
    int direction;
    POINT on;
    POINT off;
};

TEST_F(MarkerTest, LinesFollowTheirDirection)
{
    // Up and down run along the left edge, right and left along the top edge. Down-right and
    // up-left share the diagonal where x equals y; up-right and down-left share the other one,
    // where x + y is 40, as at (20, 20) and (30, 10).
    const LineCase cases[] = {{MARKER_UP, {0, 20}, {20, 0}},
                              {MARKER_DOWN, {0, 30}, {30, 30}},
                              {MARKER_RIGHT, {20, 0}, {0, 20}},
                              {MARKER_LEFT, {30, 0}, {20, 20}},
                              {MARKER_DOWN_RIGHT, {20, 20}, {39, 0}},
                              {MARKER_UP_LEFT, {10, 10}, {30, 10}},
                              {MARKER_UP_RIGHT, {20, 20}, {10, 10}},
                              {MARKER_DOWN_LEFT, {30, 10}, {30, 30}}};
    for (const LineCase& c : cases) {
        CMarker line;
        line.m_nShape = MARKER_SHAPE_LINE;
        line.m_bTransparent = 1;
        line.m_nDirection = c.direction;
        auto canvas = PaintAlone(line, 40, 40);
        EXPECT_EQ(canvas->GetPixel(c.on.x, c.on.y), RGB(0, 0, 0)) << c.direction;
        EXPECT_EQ(canvas->GetPixel(c.off.x, c.off.y), RGB(255, 255, 255)) << c.direction;
    }
}

TEST_F(MarkerTest, MarkerWindowsTakeNoMouseInput)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    CMarker marker;
    // The marker covers the whole image, so a hit at (50, 50) would find it if it took input;
    // being disabled, it lets the image be found instead.
    marker.m_rect = RECT{0, 0, 100, 100};
    image->CreateMarkerWindows({marker}, TRUE);
    CTextMarkerWindow* window = image->GetMarkers()[0].m_pWindow;
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->IsWindowEnabled());
    EXPECT_EQ(m_root.WindowFromPoint(POINT{50, 50}), image.get());
    image->DeleteMarkerWindows();
    EXPECT_EQ(image->GetMarkers().GetSize(), 0);
}

TEST_F(MarkerTest, EllipsesAreOutlinedOrFilled)
{
    CMarker ring;
    ring.m_nShape = MARKER_SHAPE_ELLIPSE;
    ring.m_bTransparent = 1;
    ring.m_crBackground = RGB(0, 0, 255);
    auto outline = PaintAlone(ring, 60, 40);
    EXPECT_EQ(outline->GetPixel(30, 0), RGB(0, 0, 0)) << "the top of the outline";
    EXPECT_EQ(outline->GetPixel(30, 20), RGB(255, 255, 255)) << "see-through inside";
    EXPECT_EQ(CountPixels(*outline, RGB(0, 0, 255)), 0);
    ring.m_bTransparent = 0;
    auto filled = PaintAlone(ring, 60, 40);
    EXPECT_EQ(filled->GetPixel(30, 20), RGB(0, 0, 255));
    // A corner pixel lies outside the ellipse inscribed in the box, so even the opaque marker
    // leaves it white.
    EXPECT_EQ(filled->GetPixel(1, 1), RGB(255, 255, 255)) << "outside the ellipse";
}

TEST_F(MarkerTest, MarkersStoredFarOffThePictureAreLaidOutAndPainted)
{
    // A damaged course may place a marker anywhere in the int range; its window is held where its
    // width and height still fit an int, whether the picture loads or not.
    const LONG most = std::numeric_limits<int32_t>::max(), least = std::numeric_limits<int32_t>::min();
    const std::string path = WritePattern("m.png", 100, 50);
    for (const std::string& picture : {path, std::string("missing.png")}) {
        // The widest possible box, one that starts on the picture, and one turned inside out, with
        // its left and top beyond its right and bottom.
        for (const RECT& far : {RECT{least, least, most, most}, RECT{0, 0, most, most}, RECT{most, most, least, least}}) {
            CMarker stored;
            stored.m_rect = far;
            stored.m_strText = "Far";
            stored.m_nShape = MARKER_SHAPE_ELLIPSE;
            stored.m_dFontScale = 10;
            std::unique_ptr<CImage> image = MakeImage(RECT{10, 10, 400, 300});
            image->m_bScale = 1;
            image->m_bKeepAspect = 1;
            image->m_bCenter = 1;
            image->CreateMarkerWindows({stored}, TRUE);
            image->m_strFileName = picture;
            // The result is not asserted, because "missing.png" cannot load and the layout must
            // hold in that case too.
            image->ReloadPicture();
            const RECT placed = image->GetMarkers()[0].m_rcWindow;
            // Subtracted in 64 bits: the first box is 4,294,967,295 wide as stored, which no int
            // holds. The limit is 67,108,864 pixels, and abs allows for a box that stays inside
            // out.
            EXPECT_LE(std::abs(int64_t{placed.right} - placed.left), int64_t{1} << 26);
            EXPECT_LE(std::abs(int64_t{placed.bottom} - placed.top), int64_t{1} << 26);
            EXPECT_TRUE(Paint()->IsValid());
        }
    }
}

// A marker's text and the image's name stand on the exported page as text, whatever they hold.
TEST(MarkerHtml, TextAndNamesStayText)
{
    CMarkerArray markers;
    CMarker marker;
    marker.m_strText = "<img src=x onerror=alert(1)> & more";
    markers.Add(marker);
    CMemFile page;
    // The long run of letters shows that the name is not cut to a fixed length, and the quote
    // after it would end the attribute if it were written as it is.
    WriteMarkersHtml(&page, markers, std::string(600, 'n') + "' onmouseover='x", 5);
    const std::string html(page.Bytes().begin(), page.Bytes().end());
    EXPECT_EQ(html.find("<img"), std::string::npos) << html;
    EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt; &amp; more"), std::string::npos) << html;
    EXPECT_EQ(html.find("' onmouseover="), std::string::npos);
    // The name ends at "x"; the 0 after it is added by the writer.
    EXPECT_NE(html.find(std::string(600, 'n') + "&#39; onmouseover=&#39;x0' STYLE='position:absolute;"), std::string::npos)
        << "the whole name, and the rest of its line";
}
