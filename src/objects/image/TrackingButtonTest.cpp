/*
 * Checks the tracking button by painting it and reading pixels back, and the palette and BMP
 * helpers by feeding them byte blocks built in memory. The window tests hang a button on the
 * fixture's root window and either paint that root directly or drive it through a WindowHost,
 * which also delivers mouse input. MakeBmp builds a file, the tests cut off its 14-byte file
 * header to get a packed DIB, and TableOf reads the colours back. DarkBox turns a painted area
 * into a rectangle, so captions and glyphs are compared by position and not by exact pixels.
 */
#include "objects/image/TrackingButton.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "objects/image/ImageTestFixture.h"
#include "platform/ByteOrder.h"
#include "platform/SystemColors.h"
#include "platform/TestMemory.h"
#include "platform/WindowHost.h"

using namespace corvanta::testing;
using platform::CLR_INVALID;
using platform::GetSysColor;

namespace {

// A BMP file of the bit count with the colour table given (table size written as biClrUsed when
// `used` is not -1) and rows of `fill` bytes.
std::vector<uint8_t> MakeBmp(int width, int height, int bitCount, const std::vector<COLORREF>& table,
                             int used = -1, uint8_t fill = 0)
{
    // Rows of a BMP are padded to four bytes: 5 pixels of 8 bits are 40 bits, which round up to 8
    // bytes.
    const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    // A negative height marks a top-down bitmap, so only its size counts towards the bytes needed.
    const size_t bits = stride * static_cast<size_t>(height < 0 ? -height : height);
    // The pixel bits follow the 14-byte file header, the 40-byte info header and four bytes for
    // each colour entry.
    const size_t offset = 14 + 40 + table.size() * 4;
    std::vector<uint8_t> file(offset + bits, fill);
    file[0] = 'B';
    file[1] = 'M';
    platform::WriteLittleEndian32(&file[2], static_cast<uint32_t>(file.size()));
    platform::WriteLittleEndian32(&file[10], static_cast<uint32_t>(offset));
    uint8_t* h = &file[14];
    // The fill value went over the whole block, so the info header is cleared before its fields
    // are written; the fields not set below must read as zero.
    std::memset(h, 0, 40);
    platform::WriteLittleEndian32(h, 40);
    platform::WriteLittleEndian32(h + 4, static_cast<uint32_t>(width));
    platform::WriteLittleEndian32(h + 8, static_cast<uint32_t>(height));
    platform::WriteLittleEndian16(h + 12, 1);
    platform::WriteLittleEndian16(h + 14, static_cast<uint16_t>(bitCount));
    // Only the stated count changes with `used`; the table itself is still written in full, which
    // lets a test make a header that disagrees with its data.
    platform::WriteLittleEndian32(h + 32, static_cast<uint32_t>(used < 0 ? table.size() : used));
    for (size_t i = 0; i < table.size(); ++i) {
        // Colour entries are stored blue, green, red, the reverse of the order in which RGB()
        // takes them.
        h[40 + i * 4] = static_cast<uint8_t>(GetBValue(table[i]));
        h[40 + i * 4 + 1] = static_cast<uint8_t>(GetGValue(table[i]));
        h[40 + i * 4 + 2] = static_cast<uint8_t>(GetRValue(table[i]));
    }
    return file;
}

// Reads the table at offset 40, so it needs a packed DIB without the file header and at least 40 +
// 4 * count bytes; nothing here checks that.
std::vector<COLORREF> TableOf(const std::vector<uint8_t>& dib, size_t count)
{
    std::vector<COLORREF> colours;
    for (size_t i = 0; i < count; ++i)
        colours.push_back(RGB(dib[40 + i * 4 + 2], dib[40 + i * 4 + 1], dib[40 + i * 4]));
    return colours;
}

// The box of pixels darker than the threshold inside the rectangle; empty when none.
RECT DarkBox(const platform::Canvas& canvas, const RECT& area, int threshold = 96)
{
    // The box starts inside out, so the first dark pixel sets all four sides. Right and bottom are
    // kept one past the last dark pixel, as in other RECTs.
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = canvas.GetPixel(x, y);
            if (GetRValue(c) < threshold && GetGValue(c) < threshold && GetBValue(c) < threshold) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    // An untouched box becomes the all-zero RECT, so that tests can compare with RECT{} to say
    // that nothing dark was found.
    return box.left == INT32_MAX ? RECT{} : box;
}

// Adds a maker of ready buttons to the image window fixture. Each button is a visible child of
// m_root with control id 700, the id the click test expects to find in the root's command list.
// The caller owns the button, so it goes away at the end of the test body.
class TrackingButtonTest : public ImageWindowTest {
protected:
    std::unique_ptr<CTrackingButton> MakeButton(const std::string& caption, DWORD style, const RECT& rect)
    {
        auto button = std::make_unique<CTrackingButton>(FALSE, style);
        EXPECT_TRUE(button->Create(caption, WS_CHILD | WS_VISIBLE, rect, &m_root, 700));
        return button;
    }
};

} // namespace

TEST_F(TrackingButtonTest, RaisedFrameWithCentredCaptionThatStaysWhenPushed)
{
    // 0x48 is TBS_FRAME with TBS_FACE_ABOVE. The rectangle runs from 10 to 110 and from 10 to 40,
    // which puts its centre at (60, 25), the point the caption is measured against.
    auto button = MakeButton("Next", 0x48, RECT{10, 10, 110, 40});
    auto up = Paint();
    EXPECT_EQ(up->GetPixel(10, 10), GetSysColor(platform::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(up->GetPixel(109, 39), GetSysColor(platform::COLOR_3DDKSHADOW));
    EXPECT_EQ(up->GetPixel(14, 14), GetSysColor(platform::COLOR_BTNFACE));
    // The search area lies three pixels inside the button, so that the dark frame edges are not
    // taken for text.
    const RECT text = DarkBox(*up, RECT{13, 13, 107, 37});
    ASSERT_LT(text.left, text.right);
    EXPECT_NEAR((text.left + text.right) / 2, 60, 3);
    EXPECT_NEAR((text.top + text.bottom) / 2, 25, 3);

    button->SetState(TRUE);
    auto pushed = Paint();
    // The top left corner changes from highlight to shadow, which shows that the frame is drawn
    // sunken while the state is pushed.
    EXPECT_EQ(pushed->GetPixel(10, 10), GetSysColor(platform::COLOR_BTNSHADOW));
    EXPECT_EQ(DarkBox(*pushed, RECT{13, 13, 107, 37}), text) << "the caption does not move";
}

TEST_F(TrackingButtonTest, BackslashNCaptionDrawsTwoLinesFromOneLeftEdge)
{
    // The caption holds a backslash and the letter n as two characters, not a line feed; the
    // drawing has to turn the pair into a line break.
    auto button = MakeButton("Top\\nBottom line", 0x48, RECT{0, 0, 160, 80});
    auto canvas = Paint();
    const RECT block = DarkBox(*canvas, RECT{4, 4, 156, 76});
    ASSERT_LT(block.top, block.bottom);
    EXPECT_NEAR((block.left + block.right) / 2, 80, 3) << "the block is centred by its widest line";
    // Two bands of text with a gap between them, both starting at the block's left edge.
    const int middle = (block.top + block.bottom) / 2;
    // The block is cut at half its height, so each half holds one line and DarkBox gives the left
    // and right ends of that line alone.
    const RECT first = DarkBox(*canvas, RECT{4, block.top, 156, middle});
    const RECT second = DarkBox(*canvas, RECT{4, middle, 156, block.bottom});
    EXPECT_GT(block.bottom - block.top, 18);
    EXPECT_NEAR(first.left, second.left, 1);
    EXPECT_LT(first.right, second.right) << "the first line is the shorter one";
}

TEST_F(TrackingButtonTest, DisabledCaptionIsEmbossedWhiteThenGrey)
{
    auto button = MakeButton("Disabled", 0x48, RECT{0, 0, 120, 30});
    button->EnableWindow(FALSE);
    auto canvas = Paint();
    // The darkest ink is the grey copy; the white copy shows one pixel down and right of it.
    int darkest = 255;
    // Only a strictly darker pixel replaces the one found, so `at` is the first of the darkest
    // pixels in row order.
    POINT at{};
    for (int y = 4; y < 26; ++y)
        for (int x = 4; x < 116; ++x)
            if (GetRValue(canvas->GetPixel(x, y)) < darkest) {
                darkest = GetRValue(canvas->GetPixel(x, y));
                at = POINT{x, y};
            }
    EXPECT_NEAR(darkest, 0x80, 0x10);
    int white = 0;
    for (int y = 4; y < 26; ++y)
        for (int x = 4; x < 116; ++x)
            white += GetRValue(canvas->GetPixel(x, y)) > 0xE0 ? 1 : 0;
    EXPECT_GT(white, 10);
    // The white copy lies one pixel down and to the right of the grey one, so the neighbour on
    // that diagonal must be lighter than the ink itself.
    EXPECT_GT(GetRValue(canvas->GetPixel(at.x + 1, at.y + 1)), darkest);
    // With a threshold of 64 the grey ink near 0x80 does not count as dark, so any box found here
    // would be text in the enabled colour.
    EXPECT_EQ(DarkBox(*canvas, RECT{4, 4, 116, 26}, 64), RECT{}) << "no black text";
}

// A question closed in a test greys every answer button at once: each must show its new state
// on the screen without waiting for something else to repaint the page.
TEST_F(TrackingButtonTest, GreyingOrRestoringAButtonRedrawsItOnTheScreen)
{
    platform::WindowHost host;
    host.SetRoot(&m_root);
    host.Resize(800, 600);
    auto button = MakeButton("Answer", 0x48, RECT{10, 10, 130, 40});
    const RECT inside{14, 14, 126, 36};
    host.PaintAll();
    ASSERT_NE(DarkBox(host.GetCanvas(), inside, 64), RECT{}) << "black caption while enabled";
    // Greys first and restores second, so both changes of state are tested on the same window.
    for (const BOOL enable : {FALSE, TRUE}) {
        button->EnableWindow(enable);
        // EnableWindow itself must leave an invalid area behind; PaintInvalid would otherwise have
        // nothing to draw and the old caption would stay on the canvas.
        ASSERT_TRUE(host.HasInvalid()) << enable;
        host.PaintInvalid();
        // Black ink has to be there exactly when the button is enabled; the grey of a disabled
        // caption stays above the threshold of 64.
        EXPECT_EQ(DarkBox(host.GetCanvas(), inside, 64) != RECT{}, enable == TRUE) << enable;
    }
    // The root belongs to the fixture and outlives this local host, so the two are parted before
    // the host is destroyed.
    host.SetRoot(nullptr);
}

TEST_F(TrackingButtonTest, RadioGlyphButtonHasNoFrameAndCaptionAtTwenty)
{
    // The style still carries the frame bit 0x40, so the white pixels below show that the radio
    // glyph style suppresses both frame and fill.
    auto button = MakeButton("Answer", 0x48 | TBS_RADIO_GLYPH | TBS_RADIO_SELECTED, RECT{0, 0, 150, 20});
    auto canvas = Paint();
    EXPECT_EQ(canvas->GetPixel(149, 0), RGB(255, 255, 255)) << "no frame and no fill";
    EXPECT_EQ(canvas->GetPixel(100, 19), RGB(255, 255, 255));
    const RECT text = DarkBox(*canvas, RECT{16, 0, 150, 20});
    ASSERT_LT(text.left, text.right);
    // The caption starts at 20, the default of m_nGlyphCell; up to three pixels more are allowed
    // for the blank space before the first letter.
    EXPECT_GE(text.left, 20);
    EXPECT_LE(text.left, 23);
    // The glyph: its selected dot is black, its ring grey.
    EXPECT_EQ(canvas->GetPixel(2 + 5, 4 + 5), RGB(0, 0, 0));
    // The threshold is raised to 140 here so that the grey ring counts along with the black dot;
    // the box then covers the whole glyph.
    const RECT glyph = DarkBox(*canvas, RECT{0, 0, 16, 20}, 140);
    EXPECT_GE(glyph.left, 2);
    EXPECT_LE(glyph.right, 14);
}

TEST_F(TrackingButtonTest, ClickNotifiesTheParentOnceAndDoubleClickNeverClicksTwice)
{
    platform::WindowHost host;
    host.SetRoot(&m_root);
    host.Resize(800, 600);
    auto button = MakeButton("Go", 0x48, RECT{10, 10, 60, 40});
    host.MouseButton(WM_LBUTTONDOWN, MK_LBUTTON, POINT{20, 20});
    EXPECT_EQ(button->GetState() & BST_PUSHED, BST_PUSHED);
    host.MouseButton(WM_LBUTTONUP, 0, POINT{20, 20});
    ASSERT_EQ(m_root.commands, std::vector<UINT>{700});
    // The second press of a double click arrives as WM_LBUTTONDBLCLK in place of a button-down
    // message, and the release after it must not add a command to the one already counted.
    host.MouseButton(WM_LBUTTONDBLCLK, MK_LBUTTON, POINT{20, 20});
    host.MouseButton(WM_LBUTTONUP, 0, POINT{20, 20});
    EXPECT_EQ(m_root.commands.size(), 1u);

    // Released outside: no click.
    host.MouseButton(WM_LBUTTONDOWN, MK_LBUTTON, POINT{20, 20});
    // Dragging off the button with the mouse still down clears the pushed state, so the release at
    // (200, 200) finds nothing to click.
    host.MouseMove(MK_LBUTTON, POINT{200, 200});
    EXPECT_EQ(button->GetState() & BST_PUSHED, 0u);
    host.MouseButton(WM_LBUTTONUP, 0, POINT{200, 200});
    EXPECT_EQ(m_root.commands.size(), 1u);
    host.SetRoot(nullptr);
}

TEST_F(TrackingButtonTest, RolloverFaceShowsWhileTheMouseIsOverAndGreyCopyIsMade)
{
    platform::WindowHost host;
    host.SetRoot(&m_root);
    host.Resize(800, 600);
    // All pixels have index 0 and are red; the blue entry is in the table only so that the greying
    // can be checked on a second colour.
    const std::string face =
        WritePicture("face.bmp", MakeBmp(8, 8, 8, {RGB(255, 0, 0), RGB(0, 0, 255)}, -1, 0));
    const std::string rollover = WritePattern("over.png", 8, 8);
    // 0x4012 joins TBS_PICTURE_FACES, TBS_FACE_TOPLEFT and TBS_BITMAP_FACE.
    auto button = MakeButton("", 0x48 | 0x4012, RECT{10, 10, 90, 60});
    ASSERT_TRUE(button->LoadFaces(face, rollover, 80, 50));
    ASSERT_NE(button->GetFaceImage(), nullptr);
    ASSERT_NE(button->GetRolloverImage(), nullptr);
    EXPECT_TRUE(button->GetFaceImage()->IsWindowVisible());
    EXPECT_FALSE(button->GetRolloverImage()->IsWindowVisible());
    host.MouseMove(0, POINT{40, 30});
    EXPECT_FALSE(button->GetFaceImage()->IsWindowVisible());
    EXPECT_TRUE(button->GetRolloverImage()->IsWindowVisible());
    host.MouseLeft();
    EXPECT_TRUE(button->GetFaceImage()->IsWindowVisible());
    EXPECT_FALSE(button->GetRolloverImage()->IsWindowVisible());

    // The disabled copy is greyed: red becomes 77, blue 25.
    const uint8_t* dib = button->GetDisabledImage()->GetDib();
    ASSERT_NE(dib, nullptr);
    // The first 48 bytes are the 40-byte header and two colour entries. Pure red gives 77 * 255 /
    // 255 = 77 and pure blue gives 25.
    EXPECT_EQ(TableOf(std::vector<uint8_t>(dib, dib + 48), 2),
              (std::vector<COLORREF>{RGB(77, 77, 77), RGB(25, 25, 25)}));

    // Without a rollover the face never swaps.
    ASSERT_TRUE(button->LoadFaces(face, "", 80, 50));
    EXPECT_EQ(button->GetRolloverImage(), nullptr);
    host.MouseMove(0, POINT{41, 31});
    EXPECT_TRUE(button->GetFaceImage()->IsWindowVisible());
    host.SetRoot(nullptr);
}

TEST_F(TrackingButtonTest, AHugePictureFaceIsDrawnThroughAPictureOfWhatIsSeen)
{
    // A button 30,000 pixels a side whose face the page shows a corner of: the face draws off
    // the screen only that corner (a picture of the whole face took gigabytes for each paint).
    platform::WindowHost host;
    host.SetRoot(&m_root);
    host.Resize(800, 600);
    const std::string face = WritePattern("face.png", 64, 48);
    auto button = MakeButton("", 0x48 | 0x4012, RECT{-1000, -1000, 29000, 29000});
    ASSERT_TRUE(button->LoadFaces(face, "", 30000, 30000));
    CImage* image = button->GetFaceImage();
    ASSERT_NE(image, nullptr);
    image->m_bScale = 1;
    // This first reading is thrown away, so that the one after the paint is the figure held
    // against the 64 MiB limit.
    PeakGrowth();
    host.PaintAll();
    EXPECT_LT(PeakGrowth(), size_t{64} << 20);
    const POINT corner = image->OffsetInRoot();
    // The canvas point is first moved into the image's own window: were the corner at -1000, x =
    // 400 would become 1400. WindowToPicture then undoes the scaling, which gives the pattern
    // pixel that must show there.
    const POINT p = image->WindowToPicture(POINT{400 - corner.x, 300 - corner.y});
    EXPECT_EQ(host.GetCanvas().GetPixel(400, 300), PatternColour(p.x, p.y));
    host.SetRoot(nullptr);
}

TEST_F(TrackingButtonTest, AutoSizeWithFaceBesideCaptionOnlyGrowsAndTopLeftFaceFits)
{
    struct Case {
        DWORD style;
        RECT rect;
        SIZE face;
        SIZE expected;
    };
    // The styles combine TBS_AUTOSIZE (0x1) with a face position: 0x4 left, 0x8 above, 0x10 top
    // left. In the fourth row the height works as the width does: 100 - 41 = 59, halved to 29 on
    // each side, leaves 42. TBS_NO_BORDER (0x20) takes the margin of 1 away, and the size is then
    // exactly that of the face.
    const Case cases[] = {
        {0x1 | 0x8 | 0x4000, {0, 0, 200, 100}, {20, 20}, {200, 100}}, // big: never shrinks
        {0x1 | 0x4 | 0x4000, {0, 0, 200, 100}, {20, 20}, {200, 100}},
        {0x1 | 0x8 | 0x4000, {0, 0, 10, 10}, {40, 30}, {0, 0}},        // small: grows (checked below)
        // Face plus margin 1, taken off in halves: 100 - 2 * (49 / 2).
        {0x1 | 0x10 | 0x4000, {0, 0, 100, 100}, {50, 40}, {52, 42}},
        {0x1 | 0x10 | 0x20 | 0x4000, {0, 0, 100, 100}, {50, 40}, {50, 40}},
        {0x1, {0, 0, 10, 10}, {40, 30}, {10, 10}},                       // no face bits: no resizing
    };
    for (const Case& c : cases) {
        auto button = MakeButton("Caption", c.style, c.rect);
        // Only the size of the face matters to the resizing, so it is set directly and no picture
        // is loaded.
        button->SetImageSize(c.face);
        // The button is resized while it draws itself, so its rectangle has to be read after this
        // paint and not before.
        Paint();
        const RECT r = button->GetWindowRectInParent();
        const SIZE size{r.right - r.left, r.bottom - r.top};
        // An expected width of 0 marks the row that has only a lower bound: for a face of 40 by 30
        // the button must reach at least 44 by 34.
        if (c.expected.cx == 0) {
            // The growth is split in halves, so an odd one loses a pixel.
            EXPECT_GE(size.cx, c.face.cx + 4) << c.style;
            EXPECT_GE(size.cy, c.face.cy + 4) << c.style;
        } else {
            EXPECT_EQ(size, c.expected) << c.style;
        }
    }
}

TEST(GreyDibPaletteTest, GreyingTable)
{
    // The weights add up to 255, so grey 128 stays 128 and white stays 255. RGB(0, 0, 10) gives
    // 250 / 255, which is cut to 0, so an entry that is not black also reaches grey 0.
    const std::vector<COLORREF> colours{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(128, 128, 128),
                                        RGB(0, 0, 10), RGB(255, 255, 255)};
    struct Case {
        DWORD style;
        std::vector<int> greys; // -1: the entry keeps its colour
    };
    // The reference is compared after the levels are applied: in the fifth row red is 77, becomes
    // 0 under black and white, equals the black reference and keeps its colour. With both level
    // bits set, black and white wins. In the last row white is the reference, so the entry with
    // grey 0 is greyed like the others.
    const Case cases[] = {
        {0, {77, 153, 25, 128, 0, 255}},
        {TBS_GREY_BLACK_WHITE, {0, 255, 0, 255, 0, 255}},
        {TBS_GREY_FOUR_LEVELS, {128, 192, 0, 192, 0, 255}},
        {TBS_GREY_BLACK_WHITE | TBS_GREY_FOUR_LEVELS, {0, 255, 0, 255, 0, 255}},
        // Keep the entries whose grey is the reference colour (black wins over nothing).
        {TBS_GREY_KEEP_REFERENCE | TBS_GREY_REF_BLACK | TBS_GREY_BLACK_WHITE, {-1, 255, -1, 255, -1, 255}},
        // Several reference bits: the highest wins (white).
        {TBS_GREY_KEEP_REFERENCE | TBS_GREY_REF_BLACK | TBS_RADIO_SELECTED, {77, 153, 25, 128, 0, -1}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = MakeBmp(4, 1, 8, colours);
        // GreyDibPalette takes a packed DIB, which begins at the info header, so the 14 bytes of
        // the file header are left out.
        std::vector<uint8_t> dib(file.begin() + 14, file.end());
        ASSERT_TRUE(GreyDibPalette(dib, GreyReferenceColor(c.style), (c.style & TBS_GREY_KEEP_REFERENCE) != 0, c.style));
        const std::vector<COLORREF> result = TableOf(dib, colours.size());
        for (size_t i = 0; i < colours.size(); ++i) {
            const COLORREF expected = c.greys[i] < 0 ? colours[i] : RGB(c.greys[i], c.greys[i], c.greys[i]);
            EXPECT_EQ(result[i], expected) << "style " << std::hex << c.style << " entry " << i;
        }
    }
}

TEST(GreyDibPaletteTest, OnlyTheEntriesTheDibHoldsAreGreyedAndDeepDibsStay)
{
    // biClrUsed says 2: the third entry stays.
    std::vector<uint8_t> file = MakeBmp(4, 1, 8, {RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0)}, 2);
    std::vector<uint8_t> dib(file.begin() + 14, file.end());
    ASSERT_TRUE(GreyDibPalette(dib, CLR_INVALID, FALSE, 0));
    EXPECT_EQ(TableOf(dib, 3), (std::vector<COLORREF>{RGB(77, 77, 77), RGB(77, 77, 77), RGB(255, 0, 0)}));
    // A table that claims 256 entries in a block of three: three greyed, nothing past the end.
    std::vector<uint8_t> cut(dib.begin(), dib.begin() + 40 + 12);
    // In an 8-bit DIB a colour count of 0 stands for the full 256 entries, 1024 bytes, while this
    // block holds only 12 bytes of table.
    platform::WriteLittleEndian32(&cut[32], 0);
    EXPECT_TRUE(GreyDibPalette(cut, CLR_INVALID, FALSE, 0));
    // 24 bits per pixel: nothing to grey.
    std::vector<uint8_t> deep = MakeBmp(2, 2, 24, {});
    std::vector<uint8_t> deepDib(deep.begin() + 14, deep.end());
    // A copy taken beforehand shows that a refused DIB is left unchanged byte for byte.
    const std::vector<uint8_t> before = deepDib;
    EXPECT_FALSE(GreyDibPalette(deepDib, CLR_INVALID, FALSE, 0));
    EXPECT_EQ(deepDib, before);
    // Ten bytes cannot hold the 40-byte header, so the size has to be checked before any field is
    // read.
    std::vector<uint8_t> tiny(10, 0);
    EXPECT_FALSE(GreyDibPalette(tiny, CLR_INVALID, FALSE, 0));
}

TEST(ReadBitmapBytesTest, EveryCountIsCheckedAgainstTheData)
{
    // The file is 86 bytes long: 54 of headers, 8 of colour table and three rows of 8 bytes. The
    // bad cases below are changes to these figures.
    const std::vector<uint8_t> good = MakeBmp(5, 3, 8, {RGB(1, 2, 3), RGB(255, 255, 255)});
    ButtonBitmap bitmap;
    ASSERT_TRUE(ReadBitmapBytes(good, bitmap, RGB(255, 255, 255), RGB(10, 20, 30), TRUE));
    EXPECT_EQ(bitmap.GetSize(), (SIZE{5, 3}));
    EXPECT_EQ(TableOf(bitmap.dib, 2), (std::vector<COLORREF>{RGB(1, 2, 3), RGB(10, 20, 30)})) << "colour mapped";

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Returns a changed copy, so `good` stays intact for the next case. Offsets count from the
    // start of the file, which is why the header fields are written as 14 plus their place in the
    // info header.
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        platform::WriteLittleEndian32(&bytes[at], value);
        return bytes;
    };
    std::vector<uint8_t> wrongType = good;
    wrongType[0] = 'X';
    // Each row breaks one rule. A count of 300 colours needs 1200 bytes, 4000 rows of 8 bytes need
    // 32000, and cutting 4 bytes leaves 20 of the 24 the rows take. The huge width is there for
    // the arithmetic: its row size in bits does not fit in 32 bits.
    const Case bad[] = {
        {"empty", {}},
        {"file header only", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
        {"wrong type", wrongType},
        {"header larger than the file", patched(14, 4000)},
        {"colour count past the data", patched(14 + 32, 300)},
        {"zero width", patched(14 + 4, 0)},
        {"rows past the data", patched(14 + 8, 4000)},
        {"huge width", patched(14 + 4, 0x7FFFFFFF)},
        {"short bits", std::vector<uint8_t>(good.begin(), good.end() - 4)},
        {"bit count 7", [&] {
             std::vector<uint8_t> b = good;
             // Patched by hand because the bit count is a 16-bit field; a 32-bit write would also
             // overwrite the compression field after it.
             platform::WriteLittleEndian16(&b[14 + 14], 7);
             return b;
         }()},
    };
    for (const Case& c : bad) {
        ButtonBitmap out;
        EXPECT_FALSE(ReadBitmapBytes(c.bytes, out, 0, 0, FALSE)) << c.name;
        // A failed read must also leave the result empty, so that no half-read bitmap can be taken
        // for a face.
        EXPECT_TRUE(out.IsEmpty()) << c.name;
    }
}
