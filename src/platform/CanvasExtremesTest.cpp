// Numbers a damaged or hostile picture may hand the canvas: coordinates, extents, transforms and
// pen widths near the ends of the integer range. Each must draw what can be seen of it (or
// nothing) without an overflow, which the sanitized builds turn into a failure.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cctype>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/CairoSurfaces.h"
#include "platform/Canvas.h"
#include "platform/Dib.h"
#include "platform/WindowHost.h"

using namespace platform;

// Named apart from the other canvas tests, which share a unity build with these.
namespace canvas_extremes {

const COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// Filling at construction gives each case a known background before it changes any mode or
// transform, so a pixel that is no longer white must have been drawn by the case.
struct White : Canvas {
    White() : Canvas(64, 48) { FillSolidRect(RECT{0, 0, 64, 48}, kWhite); }
};

// Compares whole colours, so a pixel blended at a smoothed edge counts for neither colour. A
// canvas of no size gives 0, as neither loop runs.
int Count(const Canvas& c, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            n += c.GetPixel(x, y) == colour;
    return n;
}

// A 2 x 1 bottom-up 24-bit DIB: red on the left, blue on the right.
std::vector<uint8_t> RedBlueDib()
{
    std::vector<uint8_t> dib(40);
    BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 1;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.Write(dib.data());
    // At 24 bits no colour table stands between header and pixels. Each pixel is stored blue,
    // green, red, so 0, 0, 255 is red; the row's 6 bytes are padded to 8 because DIB rows end on a
    // 4-byte boundary.
    dib.insert(dib.end(), {0, 0, 255, 255, 0, 0, 0, 0});
    return dib;
}

struct Extreme {
    // Also becomes the test's name once everything but letters and digits is dropped, so two cases
    // must still differ after that.
    const char* name;
    std::function<void(Canvas&)> draw;
    // The red pixels it leaves on the white canvas; -1: any number.
    int red;
};

// Built on first use and then shared by the cases. The colour is 0xAARRGGBB, so 0xFFFF0000 is
// opaque red.
const PixelImage& RedImage()
{
    static const PixelImage image(4, 4, 0xFFFF0000);
    return image;
}

const std::vector<Extreme> kExtremes = {
    {"wide pen through a huge transform",
     [](Canvas& c) {
         c.SetGraphicsMode(GM_ADVANCED);
         // A coordinate of 3 becomes 7.2e21, past even a 64-bit integer, so device coordinates
         // must be limited before they are converted. The box still surrounds the canvas, hence 64
         // * 48 red pixels.
         c.SetWorldTransform(XFORM{2.4e21, 0, 0, 2.4e21, 0, 0});
         c.SelectPen(Pen{PS_SOLID, 4, kRed});
         c.SelectBrush(Brush::Solid(kRed));
         c.Rectangle(-3, -3, 4, 4);
     },
     64 * 48},
    {"wide pen through a huge turned transform",
     [](Canvas& c) {
         c.SetGraphicsMode(GM_ADVANCED);
         // The small off-diagonal terms keep the mapped sides from being exactly parallel to the
         // axes, so this box cannot be handled as a plain device rectangle.
         c.SetWorldTransform(XFORM{2.4e21, 1, 1, 2.4e21, 0, 0});
         c.SelectPen(Pen{PS_SOLID, 4, kRed});
         c.SelectBrush(Brush::Null());
         c.Rectangle(1, 1, 4, 4);
     },
     -1},
    {"wide pen ellipse, line and polygon through a huge transform",
     [](Canvas& c) {
         c.SetWorldTransform(XFORM{1e12, 0, 0, 1e12, 0, 0});
         c.SelectPen(Pen{PS_SOLID, 9, kRed});
         c.SelectBrush(Brush::Null());
         c.Ellipse(-5, -5, 5, 5);
         c.MoveTo(-7, 1);
         c.LineTo(7, 2);
         const POINT points[3] = {{-9, -9}, {9, -9}, {0, 9}};
         c.Polygon(points, 3);
         c.RoundRect(-9, -9, 9, 9, 2, 2);
     },
     -1},
    {"pie, chord and arc with a box across the whole range through a turned transform",
     [](Canvas& c) {
         c.SetGraphicsMode(GM_ADVANCED);
         c.SetWorldTransform(XFORM{0.8, 0.6, -0.6, 0.8, 0, 0});
         c.SelectPen(Pen{PS_SOLID, 1, kRed});
         c.SelectBrush(Brush::Solid(kRed));
         // The width is 470 - (INT_MIN + 330) = 2,147,483,788, which is 141 more than an int
         // holds; the height, INT_MAX - INT_MIN, needs 32 unsigned bits.
         c.Pie(INT_MIN + 330, INT_MIN, 470, INT_MAX, 0, 0, 10, 10);
         // The corners come in reverse order, so a plain right minus left would overflow downwards
         // here.
         c.Chord(INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0, 0, 10, 10);
         c.Arc(INT_MIN, 0, INT_MAX, 40, 0, 0, 10, 10);
     },
     -1},
    {"picture placed past the end of the range",
     [](Canvas& c) { c.DrawImage(RedImage(), 1291845642, 0, 1969841253, 40, 0, 0, 4, 4); }, 0},
    {"picture stretched from before the start over the canvas",
     [](Canvas& c) { c.DrawImage(RedImage(), INT_MIN, 0, INT_MAX, 48, 0, 0, 4, 4); }, 0},
    {"picture under a raster operation with its corners far off",
     [](Canvas& c) {
         c.SetGraphicsMode(GM_ADVANCED);
         c.SetWorldTransform(XFORM{0.8, 0.6, -0.6, 0.8, 0, 0});
         // The far corner, 2,100,000,000, still fits an int. Only the turn takes it out of range:
         // y becomes 0.6 * 2e9 + 0.8 * 2e9 = 2.8e9.
         c.DrawImage(RedImage(), 2000000000, 2000000000, 100000000, 100000000, 0, 0, 4, 4, SRCPAINT);
     },
     0},
    {"source rectangle past the end of the range",
     [](Canvas& c) { c.DrawImage(RedImage(), 0, 0, 10, 10, INT_MAX - 1, 0, INT_MAX, 4); }, 0},
    {"pattern block past the end of the range",
     [](Canvas& c) {
         c.SelectBrush(Brush::Solid(kRed));
         // The right edge would be INT_MAX + 95. The first operation uses the brush and the second
         // only the destination, so both kinds meet the same overflow.
         c.PatBlt(INT_MAX - 5, 0, 100, 10, PATCOPY);
         c.PatBlt(INT_MAX - 5, 0, 100, 10, DSTINVERT);
     },
     0},
    {"polygon with a corner at the end of the range",
     [](Canvas& c) {
         c.SelectPen(Pen{PS_NULL});
         c.SelectBrush(Brush::Solid(kRed));
         // The sides from the two near corners run to the far one as a diagonal band across the
         // canvas, so part of it is visible although the differences between corners are close to
         // the whole positive range.
         const POINT points[3] = {{INT_MAX, INT_MAX}, {10, 0}, {0, 10}};
         c.Polygon(points, 3);
     },
     -1},
    {"DIB mirrored by the most negative width",
     [](Canvas& c) {
         const std::vector<uint8_t> dib = RedBlueDib();
         // INT_MIN cannot be negated in an int, so mirroring by flipping the sign would overflow.
         // The sum is still in range: INT_MAX + INT_MIN = -1, so the picture spans the canvas. The
         // next call does the same to the source rectangle.
         c.StretchPackedDib(INT_MAX, 0, INT_MIN, 48, 0, 0, 2, 1, dib.data(), dib.size());
         c.StretchPackedDib(0, 0, 64, 48, INT_MAX, 0, INT_MIN, 1, dib.data(), dib.size());
     },
     -1},
    {"text measured and drawn at the end of the range",
     [](Canvas& c) {
         RECT r{INT_MAX - 2, INT_MAX - 2, INT_MAX, INT_MAX};
         c.DrawText("Far", &r, DT_CALCRECT);
         // With this alignment TextOut starts at the current position, not at the 0, 0 it is
         // given, and then advances that position by the text's width, which here would pass
         // INT_MAX.
         c.SetTextAlign(TA_UPDATECP);
         c.MoveTo(INT_MAX - 2, 0);
         c.TextOut(0, 0, "Far");
     },
     0},
    {"text broken into lines in a box across the whole range",
     [](Canvas& c) {
         for (UINT format : {UINT{DT_CENTER | DT_WORDBREAK | DT_CALCRECT}, UINT{DT_CENTER | DT_WORDBREAK},
                             UINT{DT_END_ELLIPSIS}}) {
             // Made afresh for each format, since DT_CALCRECT writes the measured size back into
             // the rectangle. Its width and height, 4,294,967,295, do not fit an int.
             RECT r{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
             c.DrawText("Far and wide", &r, format);
         }
     },
     0},
    {"text in fonts of the most negative and the largest height",
     [](Canvas& c) {
         c.SetTextColor(kRed);
         c.SetBkMode(TRANSPARENT);
         // A negative height asks for a character height of its absolute value, and INT_MIN has
         // none that fits a LONG of 32 bits.
         for (LONG height : {LONG{INT_MIN}, LONG{INT_MAX}}) {
             LOGFONT font;
             font.lfHeight = height;
             font.lfFaceName = "Arial";
             c.SelectFont(font);
             c.TextOut(0, 0, "Far");
         }
     },
     -1},
};

class CanvasExtremes : public ::testing::TestWithParam<Extreme> {};

// A case with -1 asks only that the canvas is still valid afterwards, since how much of it shows
// depends on rounding and clipping.
TEST_P(CanvasExtremes, DrawsWhatCanBeSeenWithoutOverflow)
{
    White canvas;
    GetParam().draw(canvas);
    EXPECT_TRUE(canvas.IsValid());
    if (GetParam().red >= 0) {
        EXPECT_EQ(Count(canvas, kRed), GetParam().red);
    }
}

INSTANTIATE_TEST_SUITE_P(All, CanvasExtremes, ::testing::ValuesIn(kExtremes),
                         [](const ::testing::TestParamInfo<Extreme>& param) {
                             std::string name;
                             // Test names may not hold spaces or commas. The cast below is needed
                             // because isalnum is undefined for a negative char.
                             for (const char* p = param.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// The largest the process has been so far, in KiB.
long PeakKilobytes()
{
    rusage usage{};
    // This peak does not fall when memory is freed, so the difference of two readings also shows a
    // buffer that was already released between them.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(CanvasExtremePens, WideningWithAPenWiderThanTheCanvasCostsWhatTheCanvasHolds)
{
    // A pen's stroke along a line through the canvas covers it all: so does the widened path,
    // made from a mask no larger than a few times the canvas, however wide the pen or the canvas.
    const struct {
        // Unclipped, the first stroke would span about 26,200 x 10,000 pixels, over 30 MB even at
        // one bit each, against the 16 MiB allowed below.
        int width, height, pen;
    } cases[] = {{16000, 2, 10000}, {48, 32, 4000}};
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pen is red and the brush blue, so blue everywhere shows that the widened outline was
    // filled; the bare line encloses nothing to fill. The first memory reading comes after the
    // canvas is made, which leaves the canvas's own cost out. The child process can report only
    // through its exit code, 0 when both the picture and the memory are right.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.width);
        EXPECT_EXIT(
            {
                Canvas c(k.width, k.height);
                c.FillSolidRect(RECT{0, 0, k.width, k.height}, kWhite);
                c.SelectPen(Pen{PS_SOLID, k.pen, kRed});
                c.SelectBrush(Brush::Solid(kBlue));
                const long before = PeakKilobytes();
                c.BeginPath();
                c.MoveTo(-100, k.height / 2);
                c.LineTo(k.width + 100, k.height / 2);
                c.EndPath();
                const bool filled = c.WidenPath() && c.FillPath() && Count(c, kBlue) == k.width * k.height;
                std::exit(filled && PeakKilobytes() - before < 16 * 1024 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(CanvasSurface, CanvasCairoCannotMakeDrawsNothing)
{
    // One more than the largest side is enough to fail, and the failed canvas reports no size at
    // all instead of the size asked for.
    Canvas tooWide(Canvas::kMaxSide + 1, 100);
    EXPECT_FALSE(tooWide.IsValid());
    EXPECT_EQ(tooWide.Width(), 0);
    EXPECT_EQ(tooWide.Height(), 0);
    tooWide.FillSolidRect(RECT{0, 0, 40000, 100}, kRed);
    tooWide.SelectBrush(Brush::Hatched(HS_CROSS, kBlue));
    tooWide.Rectangle(0, 0, 500, 100);
    tooWide.Ellipse(0, 0, 500, 100);
    tooWide.DrawImage(RedImage(), 0, 0, 400, 100, 0, 0, 4, 4);
    tooWide.SetPixel(5, 5, kRed);
    EXPECT_EQ(tooWide.GetPixel(5, 5), CLR_INVALID);
}

// Drawing that goes through a surface of its own (a brush's tile, the layer of a mix or raster
// operation, a picture handed to cairo, a widening's mask) draws nothing when cairo cannot make
// that surface, and the canvas draws as before afterwards, through cairo and through its layer.
TEST(CanvasSurface, DrawingThroughASurfaceCairoCannotMakeDrawsNothingAndSpoilsNothing)
{
    // These are static so that the lambdas below, which capture nothing, can name them. They are
    // also made before any failure is switched on, so the red canvas has a real surface to copy
    // from.
    static const PixelImage wide(Canvas::kMaxSide + 1, 2, 0xFFFF0000);
    static const Canvas tooWide(Canvas::kMaxSide + 1, 2);
    static Canvas red(8, 8);
    red.FillSolidRect(RECT{0, 0, 8, 8}, kRed);
    const struct {
        const char* name;
        bool failing; // made to fail by the test; otherwise larger than cairo takes
        std::function<void(Canvas&)> draw;
    } cases[] = {
        {"hatched ellipse", true,
         [](Canvas& c) {
             c.SelectBrush(Brush::Hatched(HS_CROSS, kRed));
             c.Ellipse(0, 0, 64, 48);
         }},
        {"pattern-brush polygon", true,
         [](Canvas& c) {
             c.SelectBrush(Brush::Picture(std::make_shared<PixelImage>(RedImage())));
             const POINT corners[] = {{0, 0}, {60, 5}, {30, 40}};
             c.Polygon(corners, 3);
         }},
        {"mixed rectangle", true,
         [](Canvas& c) {
             c.SetROP2(R2_XORPEN);
             c.SelectBrush(Brush::Solid(kRed));
             c.Rectangle(0, 0, 64, 48);
         }},
        {"picture under a raster operation", true,
         [](Canvas& c) { c.DrawImage(RedImage(), 0, 0, 64, 48, 0, 0, 4, 4, SRCAND); }},
        {"smoothed picture", true,
         [](Canvas& c) {
             c.SetStretchBltMode(HALFTONE);
             c.DrawImage(RedImage(), 0, 0, 64, 48, 0, 0, 4, 4);
         }},
        {"turned pattern operation", true,
         [](Canvas& c) {
             c.SetGraphicsMode(GM_ADVANCED);
             // The turned square's corners land at (30, 0), (54, 18), (36, 42) and (12, 24), all
             // on the canvas, so anything drawn by mistake would show in the count of white
             // pixels.
             c.SetWorldTransform(XFORM{0.8f, 0.6f, -0.6f, 0.8f, 30, 0});
             c.SelectBrush(Brush::Solid(kRed));
             c.PatBlt(0, 0, 30, 30, PATINVERT);
         }},
        {"widened path", true,
         [](Canvas& c) {
             c.SelectPen(Pen{PS_SOLID, 9, kRed});
             c.BeginPath();
             c.MoveTo(0, 20);
             c.LineTo(64, 20);
             c.EndPath();
             c.SelectBrush(Brush::Solid(kRed));
             // When the mask cannot be made, the fill that follows must leave the canvas white
             // too.
             c.WidenPath();
             c.FillPath();
         }},
        {"copy under a raster operation", true, [](Canvas& c) { c.BitBlt(0, 0, 8, 8, red, 0, 0, SRCAND); }},
        {"picture wider than cairo takes, under a raster operation", false,
         [](Canvas& c) { c.DrawImage(wide, 0, 0, 64, 48, 0, 0, wide.Width(), 2, SRCAND); }},
        {"picture wider than cairo takes, smoothed", false,
         [](Canvas& c) {
             c.SetStretchBltMode(HALFTONE);
             c.DrawImage(wide, 0, 0, 64, 48, 0, 0, wide.Width(), 2);
         }},
        {"copy from a canvas cairo could not make", false, [](Canvas& c) { c.BitBlt(0, 0, 64, 2, tooWide, 0, 0); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        White c;
        // The canvas itself is made while surfaces still work. Saving here lets the modes,
        // transform and brush a case sets be undone before the canvas is drawn on again.
        const int depth = c.SaveState();
        c.SelectPen(Pen{PS_NULL, 0, 0});
        {
            // Lasts to the end of this block, so the failure is over before the checks and the
            // later drawing. It stays empty for cases whose picture or canvas is too large by
            // itself.
            std::optional<ScopedFailingSurfaces> failing;
            if (k.failing)
                failing.emplace();
            k.draw(c);
        }
        EXPECT_EQ(Count(c, kWhite), 64 * 48);
        c.RestoreState(depth);
        // Restoring the state also undid the null pen chosen after the save, so it is selected
        // again to keep an outline out of the counts.
        c.SelectPen(Pen{PS_NULL, 0, 0});
        // White AND red is red, so the left half, 32 * 48 = 1,536 pixels, proves the raster
        // operation's layer works again. The hatched ellipse on the right half does the same for
        // drawing through cairo.
        c.DrawImage(RedImage(), 0, 0, 32, 48, 0, 0, 4, 4, SRCAND);
        c.SetBkMode(TRANSPARENT);
        c.SelectBrush(Brush::Hatched(HS_CROSS, kBlue));
        c.Ellipse(32, 0, 64, 48);
        EXPECT_EQ(Count(c, kRed), 32 * 48);
        EXPECT_GT(Count(c, kBlue), 50);
    }
}

// A picture brush of which only a part is held, its picture wider than any surface or repeating
// within the fill, fills from the brush origin alike through cairo and through a raster operation.
TEST(CanvasSurface, APictureBrushWiderThanAnySurfaceFillsFromItsOrigin)
{
    const struct {
        int width;
        bool raster;
    } cases[] = {{40000, false}, {40000, true}, {7, false}, {7, true}};
    for (const auto [width, raster] : cases) {
        SCOPED_TRACE(testing::Message() << width << (raster ? ", raster operation" : ", fill"));
        // Only a 3 x 2 red block is held, at (1, 1) in a picture of the given width and 5 rows;
        // the rest of the picture must leave the canvas as it was.
        const Brush brush =
            Brush::PicturePart(std::make_shared<PixelImage>(3, 2, 0xFFFF0000), SIZE{width, 5}, POINT{1, 1});
        // Tells whether a device pixel falls in the held block, counting from the brush origin (2,
        // 3). The second modulo handles pixels before the origin: at width 7, x 0 gives -2, then
        // 5. So columns 3-5, 10-12 and so on are held, in rows 4-5, 9-10 and so on; at width 40000
        // only columns 3-5 are.
        const auto held = [&](int x, int y) {
            const int px = ((x - 2) % width + width) % width, py = ((y - 3) % 5 + 5) % 5;
            return px >= 1 && px < 4 && py >= 1 && py < 3;
        };
        White c;
        c.SetBrushOrg(2, 3);
        c.SelectBrush(brush);
        c.SelectPen(Pen{PS_NULL, 0, 0});
        if (raster)
            c.PatBlt(0, 0, 64, 48, PATINVERT);
        else
            c.Rectangle(0, 0, 64, 48);
        // PATINVERT combines brush and canvas by XOR: red 0xFF0000 with white 0xFFFFFF leaves
        // 0x00FFFF.
        const COLORREF drawn = raster ? RGB(0, 255, 255) : kRed;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(c.GetPixel(x, y), held(x, y) ? drawn : kWhite) << x << "," << y;
    }
}

// Unlike a Canvas made too wide, which is invalid, the host cuts the width to the largest side and
// keeps the height. The last pixel of the last row shows that painting reaches the far corner of
// the reduced canvas.
TEST(CanvasSurface, WindowHostKeepsItsCanvasWithinWhatCairoMakes)
{
    WindowHost host;
    host.Resize(40000, 100);
    Canvas& canvas = host.GetCanvas();
    ASSERT_TRUE(canvas.IsValid());
    EXPECT_EQ(canvas.Width(), Canvas::kMaxSide);
    EXPECT_EQ(canvas.Height(), 100);
    host.PaintAll();
    EXPECT_EQ(canvas.GetPixel(Canvas::kMaxSide - 1, 99), kWhite);
}

} // namespace canvas_extremes
