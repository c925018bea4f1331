/*
 * Tests the button through its public interface, without a real dialog. Drawing tests render into
 * an off-screen canvas and read single pixels or count those of one colour. Tests of the mouse,
 * tool tips, background and sizing attach a recording host, which plays the window and keeps what
 * the button asked of it. Faces and icons are built byte by byte as tiny files and entered in the
 * program's resource table before a button loads them by name. The host and the resources have to
 * be in place before the calls that use them, and many tests run as a sequence in which each step
 * starts from the state the last one left.
 */
#include "app/BitmapButton.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/Resources.h"
#include "platform/SystemColors.h"
#include "platform/TestRegistry.h"
#include "platform/Window.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

using platform::GetSysColor;

namespace {

// The canvas starts out magenta, so a pixel the button leaves alone can be told from one it
// painted. The size serves both as canvas and as item, so the item's edges are the canvas's edges.
// The flush comes before the canvas is handed out, because callers read pixels at once.
std::unique_ptr<platform::Canvas> Draw(COXBitmapButton& button, SIZE size, UINT state)
{
    auto canvas = std::make_unique<platform::Canvas>(size.cx, size.cy);
    canvas->FillSolidRect(RECT{0, 0, size.cx, size.cy}, RGB(255, 0, 255));
    button.DrawItem(*canvas, size, state);
    canvas->Flush();
    return canvas;
}

// Counts exact matches only; a blended pixel at the edge of a letter does not count. Tests
// therefore compare two counts or use a low bound instead of expecting a precise number.
int CountColour(const platform::Canvas& canvas, COLORREF colour)
{
    int count = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            count += canvas.GetPixel(x, y) == colour ? 1 : 0;
    return count;
}

// A window that keeps the WM_COPYDATA codes it receives.
class CopyDataWindow : public platform::Window {
public:
    // In order of arrival, duplicates included, so comparing with a one-element vector also proves
    // that the message came just once.
    std::vector<uintptr_t> codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The structure behind lParam is read during the call only; the code is copied out, not
        // the pointer. Other messages go on to the base class, which the window needs to work
        // normally.
        if (message == WM_COPYDATA) {
            codes.push_back(reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData);
            return 1;
        }
        return platform::Window::WindowProc(message, wParam, lParam);
    }
};

// What the button asked of its window.
class RecordingHost : public COXBitmapButton::Host {
public:
    void Repaint() override { ++repaints; }
    RECT GetRectInParent() const override { return rect; }
    // Keeps the top-left corner, as the interface demands that a resize does not move the window.
    void Resize(SIZE size) override { rect = RECT{rect.left, rect.top, rect.left + size.cx, rect.top + size.cy}; }
    void InvalidateParent(const RECT& area) override { invalidated.push_back(area); }
    // Answers with opaque green in the size asked for, a colour the button's own drawing does not
    // use, and counts the call so that a test can tell one capture from two.
    bool ReadParentPixels(const RECT& area, platform::PixelImage& pixels) override
    {
        ++reads;
        pixels = platform::PixelImage(area.right - area.left, area.bottom - area.top, 0xFF00FF00);
        return true;
    }
    void Reshow() override { ++reshows; }
    void SetToolTipText(const std::string& text) override { tips.push_back(text); }
    bool HoldsMouse() const override { return holds; }
    void TakeMouse() override { holds = true; }
    void ReleaseMouseHold() override { holds = false; }
    void TakeFocus() override { ++focused; }
    // With the starting rectangle this gives 110, 120, 190, 144. The point (150, 130) used by the
    // mouse test is therefore inside, and (190, 130) is just outside.
    RECT GetRectOnScreen() const override { return RECT{rect.left + 100, rect.top + 100, rect.right + 100, rect.bottom + 100}; }
    POINT GetCursorOnScreen() const override { return cursor; }
    void PostHoverCheck() override { ++hoverChecks; }
    void RefreshCursor() override { ++cursorRefreshes; }

    RECT rect{10, 20, 90, 44}; // on the screen 100 further right and down
    // Public so that a test can clear it directly, which plays another window taking the mouse
    // without the button being told.
    bool holds = false;
    // Read for the posted hover check only; OnMouseMove gets its point as an argument. The
    // starting value lies outside the button.
    POINT cursor{0, 0};
    int focused = 0;
    int hoverChecks = 0;
    int cursorRefreshes = 0;
    int repaints = 0;
    int reads = 0;
    int reshows = 0;
    std::vector<RECT> invalidated;
    std::vector<std::string> tips;
};

// An 8-bit .BMP of 4 x 2 pixels: the top row shows colours 0 to 3, the bottom row colour 0.
const std::vector<uint8_t>& FaceBitmap()
{
    // Built on the first call and kept until the program ends, so pointers into it that go to the
    // resource table stay valid for later tests.
    static const std::vector<uint8_t> file = [] {
        // Written as 0xRRGGBB. Their positions are the pixel values used in the rows below.
        const uint32_t colours[4] = {0xFF00FF, 0x000000, 0xC0C0C0, 0x3060F0}; // mask, black, light, blue
        // File header, info header, four colour entries and two rows: 14 + 40 + 16 + 8 = 78 bytes.
        // A row of four 8-bit pixels is already a multiple of four bytes and needs no padding.
        std::vector<uint8_t> bytes(14 + 40 + 4 * 4 + 2 * 4, 0);
        bytes[0] = 'B';
        bytes[1] = 'M';
        platform::WriteLittleEndian32(bytes.data() + 2, static_cast<uint32_t>(bytes.size()));
        // The offset of the pixels, 70. It has to agree with the place the rows are copied to
        // below.
        platform::WriteLittleEndian32(bytes.data() + 10, 14 + 40 + 16);
        platform::BITMAPINFOHEADER info;
        info.biSize = 40;
        info.biWidth = 4;
        info.biHeight = 2;
        info.biPlanes = 1;
        info.biBitCount = 8;
        // Needed because zero would mean a full table of 256 entries for 8 bits, and the pixels at
        // offset 70 would then lie inside the table.
        info.biClrUsed = 4;
        info.Write(bytes.data() + 14);
        // The table starts at 14 + 40 = 54. Each entry is stored blue, green, red and a spare
        // byte, so the lowest byte of the colour goes first and the fourth stays zero.
        for (int i = 0; i < 4; ++i) {
            bytes[54 + 4 * i] = static_cast<uint8_t>(colours[i]);
            bytes[54 + 4 * i + 1] = static_cast<uint8_t>(colours[i] >> 8);
            bytes[54 + 4 * i + 2] = static_cast<uint8_t>(colours[i] >> 16);
        }
        // Bottom-up: the bottom row first.
        const uint8_t rows[8] = {0, 0, 0, 0, 0, 1, 2, 3};
        std::copy(rows, rows + 8, bytes.begin() + 70);
        return bytes;
    }();
    return file;
}

// An icon file of one 4-bit 2 x 2 image: colour 1 (red) everywhere, the mask leaving out the
// top-left pixel. withBits: 24 bits per pixel instead.
std::vector<uint8_t> IconFile(int bits)
{
    // Sixteen entries for 4 bits, none for 24. The pixel code below knows just these two layouts,
    // so another depth needs a branch of its own.
    const size_t colours = bits <= 8 ? (size_t{1} << bits) : 0;
    // Rows are padded to 32 bits: 2 pixels of 4 bits are 8 bits, (8 + 31) / 32 * 4 = 4 bytes; at
    // 24 bits they are 48 bits, giving 8 bytes.
    const size_t colourRow = (2 * static_cast<size_t>(bits) + 31) / 32 * 4;
    // Info header, colour table, two colour rows and two mask rows of 4 bytes. For 4 bits that is
    // 40 + 64 + 8 + 8 = 120, for 24 bits 40 + 0 + 16 + 8 = 64.
    const size_t image = 40 + 4 * colours + 2 * colourRow + 2 * 4;
    std::vector<uint8_t> bytes(6 + 16 + image, 0);
    // The directory header: type 1 means icon, and the next field says that one image follows.
    platform::WriteLittleEndian16(bytes.data() + 2, 1);
    platform::WriteLittleEndian16(bytes.data() + 4, 1);
    bytes[6] = 2;
    bytes[7] = 2;
    platform::WriteLittleEndian32(bytes.data() + 6 + 8, static_cast<uint32_t>(image));
    // The image starts right behind the 6-byte header and its single 16-byte entry. This offset
    // and the length before it are what a truncated file no longer satisfies.
    platform::WriteLittleEndian32(bytes.data() + 6 + 12, 22);
    platform::BITMAPINFOHEADER info;
    info.biSize = 40;
    info.biWidth = 2;
    info.biHeight = 4; // colour rows and mask rows
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bits);
    info.Write(bytes.data() + 22);
    uint8_t* table = bytes.data() + 22 + 40;
    // Entries are blue, green, red, spare, so byte 2 of entry 1 is its red. Without a table this
    // write would land in the pixels, hence the condition.
    if (colours > 1)
        table[4 * 1 + 2] = 0xFF; // colour 1: red
    uint8_t* pixels = table + 4 * colours;
    for (int row = 0; row < 2; ++row) {
        // One byte holds two 4-bit pixels, so 0x11 sets both to colour 1. At 24 bits each pixel
        // takes three bytes with red as the last.
        if (bits == 4)
            pixels[row * colourRow] = 0x11;
        else
            for (int x = 0; x < 2; ++x)
                pixels[row * colourRow + 3 * x + 2] = 0xFF;
    }
    uint8_t* mask = pixels + 2 * colourRow;
    // The highest bit of a mask byte is the leftmost pixel, and a set bit leaves the pixel out.
    mask[4] = 0x80; // bottom-up: the second mask row is the top row
    return bytes;
}

// The table is shared by the whole program, so each test uses resource names of its own. The bytes
// passed in are static in every caller; keep it that way, since the table is given a bare pointer.
void AddResource(const char* type, const char* name, const std::vector<uint8_t>& bytes)
{
    platform::ResourceTable::Program().Add(platform::ResourceKey::Text(type), platform::ResourceKey::Text(name),
                                           bytes.data(), bytes.size());
}

} // namespace

TEST(BitmapButton, WindowTextHoldsCaptionAndToolTip)
{
    const struct {
        const char* text;
        const char* caption;
        const char* tip;
    } cases[] = {
        {"O&K\nCloses the box", "O&K", "Closes the box"},
        {"O&K", "O&K", ""},
        {"\nOnly a tip", "", "Only a tip"},
        {"", "", ""},
        {"A\nB\nC", "A", "B"},
    };
    // The last case fixes the rule for a second line break: the tip ends there, and the text
    // behind it belongs to neither part.
    for (const auto& c : cases) {
        EXPECT_EQ(COXBitmapButton::GetCaptionPart(c.text), c.caption) << c.text;
        EXPECT_EQ(COXBitmapButton::GetTipPart(c.text), c.tip) << c.text;
    }
    COXBitmapButton button;
    button.SetWindowText("Old\nThe tip");
    // Each setter replaces its own part and has to carry the other over. An empty tip also drops
    // the line break, so the text ends as "New" and not "New" with a break behind it.
    button.SetCaptionPart("New");
    EXPECT_EQ(button.GetWindowText(), "New\nThe tip");
    button.SetTipPart("");
    EXPECT_EQ(button.GetWindowText(), "New");
}

TEST(BitmapButton, CaptionFromTheProfileKeepsTheToolTip)
{
    corvanta::testing::TemporaryRegistry registry;
    COXBitmapButton button;
    button.SetWindowText("O&K\nCloses the box");
    // No entry exists yet, so the load must report FALSE and leave both parts of the text as they
    // were.
    EXPECT_FALSE(button.LoadCaptionFromProfile(1002));
    EXPECT_EQ(button.GetWindowText(), "O&K\nCloses the box");
    WriteProfileString("ButtonText", g_szLanguage + "-1002", "&Weiter");
    EXPECT_TRUE(button.LoadCaptionFromProfile(1002));
    EXPECT_EQ(button.GetWindowText(), "&Weiter\nCloses the box");
    EXPECT_TRUE(button.m_bCaptionFromProfile);
}

TEST(BitmapButton, OwnEnabledStateKeepsTheWindowEnabled)
{
    COXBitmapButton button;
    EXPECT_TRUE(button.IsEnabled());
    // The result is the previous state, which is why a call that disables the button is expected
    // to give TRUE.
    EXPECT_TRUE(button.SetEnabled(FALSE));
    EXPECT_FALSE(button.m_bWindowEnabled) << "without the own state the window is disabled";
    // Enabled again so that the part with the own state begins with an enabled window; otherwise a
    // disabled result below would prove nothing.
    button.SetEnabled(TRUE);

    button.SetOwnEnabledState(TRUE);
    EXPECT_TRUE(button.IsEnabled());
    EXPECT_TRUE(button.SetEnabled(FALSE));
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_TRUE(button.m_bWindowEnabled);
    EXPECT_EQ(button.m_dwWindowStyle & WS_TABSTOP, 0u) << "a disabled button leaves the tab order";
    // Giving up the own state hands the disabled state to the window itself, and the tab stop
    // taken away while disabled has to return with it.
    button.SetOwnEnabledState(FALSE);
    EXPECT_FALSE(button.m_bWindowEnabled) << "the kept state goes back to the window";
    EXPECT_EQ(button.m_dwWindowStyle & WS_TABSTOP, static_cast<DWORD>(WS_TABSTOP));
}

TEST(BitmapButton, FocusedButtonShowsFocusFrameAndBlackFrame)
{
    COXBitmapButton button;
    button.SetWindowText("O&K");
    auto plain = Draw(button, SIZE{80, 24}, 0);
    // Without the focus the light edge of the frame reaches the corner. With it a black frame
    // takes the outermost pixels, checked at two opposite corners because (79, 23) is the last
    // pixel of an 80 x 24 item.
    EXPECT_EQ(plain->GetPixel(0, 0), GetSysColor(platform::COLOR_BTNHIGHLIGHT));
    auto focused = Draw(button, SIZE{80, 24}, ODS_FOCUS);
    EXPECT_EQ(focused->GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(focused->GetPixel(79, 23), RGB(0, 0, 0));
    // The dotted focus frame three pixels inside: every other pixel inverted.
    int changed = 0;
    // Comparing the two drawings cancels whatever else lies on this row. Columns 3 to 76 are 74
    // pixels, and half of them is 37; the tolerance allows for where the dots begin and end.
    for (int x = 3; x < 77; ++x)
        changed += plain->GetPixel(x, 3) != focused->GetPixel(x, 3) ? 1 : 0;
    EXPECT_NEAR(changed, 37, 2);
    // The caption is centred and dark.
    int minX = 80, maxX = 0;
    // Searches inside the focus frame only, so its dots are not taken for text. A pixel is dark
    // when its three channels add up to less than 192, which still accepts slightly blended letter
    // edges.
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 76; ++x)
            if (const COLORREF p = focused->GetPixel(x, y); GetRValue(p) + GetGValue(p) + GetBValue(p) < 192) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_NEAR((minX + maxX) / 2, 40, 3);
}

TEST(BitmapButton, CaptionUnderlinesItsMnemonicEnabledAndDisabled)
{
    COXBitmapButton button;
    button.SetWindowText("&Save && Close");
    button.SetEnabled(FALSE);
    auto canvas = Draw(button, SIZE{120, 24}, 0);
    EXPECT_GT(CountColour(*canvas, GetSysColor(platform::COLOR_BTNSHADOW)), 20);
    // Two drawings of the same disabled button, one with item state 0 and one with ODS_DISABLED,
    // must have equally many black pixels.
    EXPECT_EQ(CountColour(*canvas, RGB(0, 0, 0)), CountColour(*Draw(button, SIZE{120, 24}, ODS_DISABLED), RGB(0, 0, 0)))
        << "the drawing takes the disabled state from the button, not from the item state";

    // The marked letter is underlined: the same caption without its mark has fewer pixels of
    // the caption's colour. A doubled "&" shows one and marks nothing.
    for (BOOL enabled : {TRUE, FALSE}) {
        SCOPED_TRACE(enabled);
        const COLORREF ink = enabled ? RGB(0, 0, 0) : GetSysColor(platform::COLOR_BTNSHADOW);
        const auto inkOf = [&](const char* caption) {
            // A fresh button for each caption, so that nothing but the text differs. Frame pixels
            // in the ink colour are counted too, but they are the same at equal size and cancel
            // out in the comparison.
            COXBitmapButton b;
            b.SetWindowText(caption);
            b.SetEnabled(enabled);
            return CountColour(*Draw(b, SIZE{120, 24}, 0), ink);
        };
        EXPECT_GT(inkOf("&Save"), inkOf("Save"));
        // Both captions show "Sa&ve"; only the underline below the "a" can make the first count
        // larger.
        EXPECT_GT(inkOf("S&a&&ve"), inkOf("Sa&&ve"));
    }
}

TEST(BitmapButton, FitSizeAndLayoutFollowCaptionAndImage)
{
    AddResource("BITMAP", "FITFACE", FaceBitmap());
    COXBitmapButton button;
    platform::Canvas canvas(10, 10);
    EXPECT_EQ(button.CalcFitSize(canvas), (SIZE{6, 6})) << "no caption, no image: the margins";
    ASSERT_TRUE(button.SetFaceFromBitmap(platform::ResourceKey::Text("FITFACE"), FALSE));
    // The 4 x 2 face plus the margins of 6 in each direction: 4 + 6 = 10 wide and 2 + 6 = 8 high.
    EXPECT_EQ(button.CalcFitSize(canvas), (SIZE{10, 8}));
    button.SetWindowText("Wide caption here");
    const SIZE fit = button.CalcFitSize(canvas);
    EXPECT_GT(fit.cx, 10);
    // Image and caption are stacked, so their heights add up: 8 is the face with its margins, and
    // the caption must bring more than 6 on top.
    EXPECT_GT(fit.cy, 8 + 6);

    const COXBitmapButton::Layout up = button.CalcLayout(canvas, fit, 0);
    // A pushed button moves its contents one pixel right and down. Caption and image are checked
    // on different axes, so between them both directions are covered.
    const COXBitmapButton::Layout pushed = button.CalcLayout(canvas, fit, ODS_SELECTED);
    EXPECT_EQ(pushed.caption.left, up.caption.left + 1);
    EXPECT_EQ(pushed.image.top, up.image.top + 1);
    EXPECT_LE(up.image.bottom, up.caption.top) << "centred: the image above the caption";
}

TEST(BitmapButton, MoveTellsEveryWindowOfTheView)
{
    CopyDataWindow root;
    ASSERT_TRUE(root.Create(nullptr, RECT{0, 0, 100, 100}, WS_VISIBLE));
    CopyDataWindow child;
    ASSERT_TRUE(child.Create(&root, RECT{0, 0, 10, 10}));
    CopyDataWindow grandChild;
    // A window two levels below the root shows that the message goes down the whole tree and not
    // just to the direct children.
    ASSERT_TRUE(grandChild.Create(&child, RECT{0, 0, 5, 5}));
    COXBitmapButton::BroadcastMove(&root, nullptr);
    EXPECT_EQ(child.codes, std::vector<uintptr_t>{1});
    EXPECT_EQ(grandChild.codes, std::vector<uintptr_t>{1});
}

TEST(BitmapButton, BitmapFaceGivesNormalGreyAndDisabledImagesAndThePalette)
{
    AddResource("BITMAP", "TESTFACE", FaceBitmap());
    COXBitmapButton button;
    EXPECT_FALSE(button.SetFaceFromBitmap(platform::ResourceKey::Text("NOSUCHFACE"), FALSE));
    EXPECT_TRUE(button.GetImages().empty());
    EXPECT_EQ(button.GetPalette(), nullptr);

    ASSERT_TRUE(button.SetFaceFromBitmap(platform::ResourceKey::Text("TESTFACE"), FALSE, RGB(255, 0, 255)));
    ASSERT_EQ(button.GetImages().size(), 3u);
    ASSERT_NE(button.GetPalette(), nullptr);
    EXPECT_EQ(button.GetPalette()->entries.size(), 256u) << "an 8-bit table";
    // Entry 3 is 0x3060F0, split into red, green and blue. The table has the full 256 entries
    // although the file defines four.
    EXPECT_EQ(button.GetPalette()->entries[3], (platform::PALETTEENTRY{0x30, 0x60, 0xF0, 0}));
    const platform::PixelImage& normal = button.GetImages()[0];
    const platform::PixelImage& grey = button.GetImages()[1];
    const platform::PixelImage& disabled = button.GetImages()[2];
    // Pixels of the mask colour show nothing in any face.
    for (const platform::PixelImage* face : {&normal, &grey, &disabled}) {
        // Pixels are 0xAARRGGBB, so the top byte is the opacity. The top-left pixel and the whole
        // bottom row have the mask colour, which covers one pixel from each row.
        EXPECT_EQ(face->Row(0)[0] >> 24, 0u);
        EXPECT_EQ(face->Row(1)[3] >> 24, 0u);
    }
    EXPECT_EQ(normal.Row(0)[3], 0xFF3060F0u);
    // Grey: the brightness in four steps (black, 0x80, 0xC0, white).
    EXPECT_EQ(grey.Row(0)[1], 0xFF000000u);
    // The light colour has three equal channels of 0xC0, so its brightness is 192 and it keeps
    // that step, whereas the blue with 95 goes to 0x80.
    EXPECT_EQ(grey.Row(0)[2], 0xFFC0C0C0u);
    EXPECT_EQ(grey.Row(0)[3], 0xFF808080u) << "(77 x 48 + 153 x 96 + 25 x 240) / 255 = 95";
    // Disabled: what is not white is shadow.
    const uint32_t shadow = 0xFF000000u | (GetRValue(GetSysColor(platform::COLOR_BTNSHADOW)) << 16) |
                            (GetGValue(GetSysColor(platform::COLOR_BTNSHADOW)) << 8) |
                            GetBValue(GetSysColor(platform::COLOR_BTNSHADOW));
    EXPECT_EQ(disabled.Row(0)[1], shadow);
    EXPECT_EQ(disabled.Row(0)[3], shadow);

    // Without a mask colour every pixel shows.
    ASSERT_TRUE(button.SetFaceFromBitmap(platform::ResourceKey::Text("TESTFACE"), FALSE));
    // Read through GetImages again, because the references taken above belong to the faces that
    // this load replaced and must not be used any more.
    EXPECT_EQ(button.GetImages()[0].Row(0)[0], 0xFFFF00FFu);

    // The palette is selected, as a background palette, while the button draws; what the
    // canvas had comes back after.
    platform::Canvas canvas(10, 10);
    const platform::LogicalPalette* old = nullptr;
    button.SelectButtonPalette(canvas, old);
    // Compared by address: the canvas refers to the button's own palette. That is why it has to be
    // taken out again before the button or its face goes away.
    EXPECT_EQ(canvas.GetPalette(), button.GetPalette());
    EXPECT_TRUE(canvas.IsPaletteBackground());
    button.RestorePalette(canvas, old);
    EXPECT_EQ(canvas.GetPalette(), nullptr);
    const platform::LogicalPalette page;
    // Selected as a foreground palette beforehand, so that DrawItem has something other than null
    // to put back.
    canvas.SelectPalette(&page, false);
    button.DrawItem(canvas, SIZE{10, 10}, 0);
    EXPECT_EQ(canvas.GetPalette(), &page);
}

TEST(BitmapButton, IconFaceTakesTheFirstImageWithItsMask)
{
    static const std::vector<uint8_t> icon = IconFile(4);
    static const std::vector<uint8_t> deep = IconFile(24);
    // The file is 142 bytes long and its entry claims 120 from offset 22. Without the last 5 bytes
    // the image runs past the end and has to be refused.
    static const std::vector<uint8_t> cut(icon.begin(), icon.end() - 5);
    AddResource("ICON", "TESTICON", icon);
    AddResource("ICON", "DEEPICON", deep);
    AddResource("ICON", "CUTICON", cut);
    COXBitmapButton button;
    ASSERT_TRUE(button.SetFaceFromIcon(platform::ResourceKey::Text("TESTICON"), FALSE));
    ASSERT_EQ(button.GetImages().size(), 3u);
    const platform::PixelImage& normal = button.GetImages()[0];
    ASSERT_EQ(normal.Width(), 2);
    ASSERT_EQ(normal.Height(), 2);
    EXPECT_EQ(normal.Row(0)[0] >> 24, 0u) << "left out by the mask";
    EXPECT_EQ(normal.Row(0)[1], 0xFFFF0000u);
    EXPECT_EQ(normal.Row(1)[0], 0xFFFF0000u);
    EXPECT_EQ(button.GetImages()[1].Row(1)[0], 0xFF808080u) << "red greys to 0x80";
    EXPECT_EQ(button.GetImages()[1].Row(0)[0] >> 24, 0u);
    EXPECT_EQ(button.GetPalette()->entries.size(), 16u);
    // Only icons with a colour table, and only whole ones.
    EXPECT_FALSE(button.SetFaceFromIcon(platform::ResourceKey::Text("DEEPICON"), FALSE));
    EXPECT_FALSE(button.SetFaceFromIcon(platform::ResourceKey::Text("CUTICON"), FALSE));
    // A failed load does not keep the earlier face: the three images of the first icon are gone as
    // well.
    EXPECT_TRUE(button.GetImages().empty());
}

TEST(BitmapButton, FaceFromResourceMakesTheButtonOwnerDrawnAndTakesTheProfileCaption)
{
    corvanta::testing::TemporaryRegistry registry;
    static const std::vector<uint8_t> icon = IconFile(4);
    AddResource("ICON", "RESICON", icon);
    WriteProfileString("ButtonText", g_szLanguage + "-1044", "From profile");
    COXBitmapButton button;
    button.m_nControlId = 1044;
    EXPECT_FALSE(button.SetFlatLook(TRUE)) << "only an owner-drawn button looks flat";
    // An empty name counts as success and leaves the style alone, but the caption is still taken
    // from the profile under m_nControlId, which has to be set before this call.
    EXPECT_TRUE(button.SetFaceFromResource(""));
    EXPECT_FALSE(button.IsOwnerDrawn());
    EXPECT_EQ(button.GetWindowText(), "From profile");
    EXPECT_TRUE(button.SetFaceFromResource("RESICON"));
    EXPECT_TRUE(button.IsOwnerDrawn());
    EXPECT_EQ(button.GetImages().size(), 3u);
    EXPECT_TRUE(button.SetFlatLook(TRUE));
    EXPECT_FALSE(button.SetFaceFromResource("MISSINGICON"));
}

TEST(BitmapButton, DrawnFaceFollowsTheState)
{
    AddResource("BITMAP", "STATEFACE", FaceBitmap());
    const struct {
        const char* name;
        BOOL enabled, flat, mouseOver, background;
        UINT state;
        size_t face; // 0 normal, 1 grey, 2 disabled
    } cases[] = {
        {"normal", TRUE, FALSE, FALSE, FALSE, 0, 0},
        {"disabled", FALSE, FALSE, FALSE, FALSE, 0, 2},
        {"flat, mouse elsewhere", TRUE, TRUE, FALSE, FALSE, 0, 1},
        {"flat, mouse over", TRUE, TRUE, TRUE, FALSE, 0, 0},
        {"flat, pushed", TRUE, TRUE, FALSE, FALSE, ODS_SELECTED, 0},
        {"background, disabled", FALSE, FALSE, FALSE, TRUE, 0, 0},
    };
    for (const auto& c : cases) {
        COXBitmapButton button;
        // Has to come before SetFlatLook, which refuses a button that is not owner-drawn.
        button.m_dwWindowStyle |= BS_OWNERDRAW;
        ASSERT_TRUE(button.SetFaceFromBitmap(platform::ResourceKey::Text("STATEFACE"), FALSE));
        if (c.background)
            button.SetBackgroundMode(TRUE);
        // Comes after background mode, which switches the own enabled state on; in that case this
        // disables the button itself and not its window.
        button.SetEnabled(c.enabled);
        button.SetFlatLook(c.flat);
        button.m_bMouseOver = c.mouseOver;
        const SIZE size{40, 30};
        auto canvas = Draw(button, size, c.state);
        platform::Canvas measure(1, 1);
        // CalcLayout takes the disabled state from its argument while DrawItem asks the button, so
        // the flag is added here to get the same rectangles that were drawn.
        const RECT image = button.CalcLayout(measure, size, c.state | (c.enabled ? 0 : ODS_DISABLED)).image;
        // The blue pixel: it stays blue in the normal face, turns 0x80 in the grey one and takes
        // the shadow colour in the disabled one.
        const uint32_t face = button.GetImages()[c.face].Row(0)[3];
        // The face keeps red in the higher bits and a COLORREF keeps it in the lowest byte, so the
        // channels are taken apart and put together anew.
        EXPECT_EQ(canvas->GetPixel(image.left + 3, image.top), RGB((face >> 16) & 0xFF, (face >> 8) & 0xFF, face & 0xFF))
            << c.name;
    }
}

TEST(BitmapButton, FitToFaceResizesTheWindowAndRedrawsWhereItWasAndIs)
{
    AddResource("BITMAP", "FITFACE2", FaceBitmap());
    RecordingHost host;
    COXBitmapButton button;
    // The host must be set before the face is loaded, because fitting resizes the window through
    // it.
    button.SetHost(&host);
    ASSERT_TRUE(button.SetFaceFromBitmap(platform::ResourceKey::Text("FITFACE2"), TRUE));
    EXPECT_EQ(host.rect.right - host.rect.left, 10);
    EXPECT_EQ(host.rect.bottom - host.rect.top, 8);
    ASSERT_FALSE(host.invalidated.empty());
    // The window shrinks from 80 x 24 to 10 x 8 at the same corner, so redrawing the old area also
    // covers the new one.
    EXPECT_EQ(host.invalidated.back(), (RECT{10, 20, 90, 44})) << "the old rectangle holds the new one";
}

TEST(BitmapButton, ToolTipsShowOnlyWhenAskedAndFollowTheText)
{
    RecordingHost host;
    COXBitmapButton button;
    button.SetHost(&host);
    button.SetWindowText("O&K\nCloses the box");
    EXPECT_TRUE(host.tips.empty()) << "no tool tip until asked for";
    button.ShowToolTips(TRUE);
    EXPECT_TRUE(button.HasToolTips());
    button.SetTipPart("Saves and closes");
    button.SetTipPart("");
    button.ShowToolTips(FALSE);
    // One entry for each step: shown, changed, emptied and switched off. The last two are both
    // empty texts, since switching off removes the tip whether or not there was one.
    EXPECT_EQ(host.tips, (std::vector<std::string>{"Closes the box", "Saves and closes", "", ""}));
}

TEST(BitmapButton, BackgroundModeShowsTheParentsPixelsCapturedOnce)
{
    RecordingHost host;
    COXBitmapButton button;
    button.SetHost(&host);
    button.SetBackgroundMode(TRUE);
    EXPECT_TRUE(button.GetBackgroundMode());
    EXPECT_TRUE(button.GetOwnEnabledState());
    EXPECT_GE(host.cursorRefreshes, 1) << "the window shows the mode's cursor at once";
    EXPECT_EQ(button.GetCursorId(), 0u) << "the program has no cursor 23460";
    EXPECT_EQ(button.GetDisabledCursorId(), 0u);
    ASSERT_EQ(host.invalidated.size(), 1u);
    EXPECT_EQ(host.invalidated[0], host.rect);

    EXPECT_TRUE(button.EraseBackground());
    // The second erase must reuse the captured pixels; it still answers TRUE, but the read count
    // stays at 1.
    EXPECT_TRUE(button.EraseBackground());
    EXPECT_EQ(host.reads, 1);
    auto canvas = Draw(button, SIZE{80, 24}, 0);
    // Row 2 lies above the caption, so nothing covers the host's green there.
    EXPECT_EQ(canvas->GetPixel(40, 2), RGB(0, 255, 0)) << "the background instead of the frame";

    // A move takes the background again.
    button.OnMoved();
    EXPECT_EQ(host.reshows, 1);
    EXPECT_FALSE(button.IsBackgroundCaptured());
    // This host's Reshow only counts, so the erase that showing a window would bring about is
    // called by hand.
    button.EraseBackground();
    EXPECT_EQ(host.reads, 2);

    button.SetBackgroundMode(FALSE);
    EXPECT_FALSE(button.EraseBackground());
    // Outside background mode a move has nothing to take again, so the count of reshows stays at
    // 1.
    button.OnMoved();
    EXPECT_EQ(host.reshows, 1);
}

TEST(BitmapButton, FlatButtonHoldsTheMouseAndTheFocusWhileTheCursorIsOverIt)
{
    RecordingHost host;
    COXBitmapButton button;
    button.SetHost(&host);
    button.m_dwWindowStyle |= BS_OWNERDRAW;
    // Without the flat look nothing is tracked.
    button.OnMouseMove(POINT{150, 130});
    EXPECT_FALSE(host.holds);
    EXPECT_FALSE(button.m_bMouseOver);

    ASSERT_TRUE(button.SetFlatLook(TRUE));
    // Switching to the flat look repaints too, and that must not be counted with the hover.
    host.repaints = 0;
    button.OnMouseMove(POINT{150, 130});
    button.OnMouseMove(POINT{151, 131});
    EXPECT_TRUE(host.holds);
    EXPECT_TRUE(button.m_bMouseOver);
    EXPECT_EQ(host.focused, 1) << "the focus is taken on the way in only";
    EXPECT_EQ(host.repaints, 1);

    // Another window takes the mouse: the button lets go and checks again by a posted message,
    // which finds the cursor still over it.
    host.holds = false;
    button.CheckCapture();
    EXPECT_FALSE(button.m_bMouseOver);
    EXPECT_EQ(host.hoverChecks, 1);
    host.cursor = POINT{150, 130};
    // This check takes the cursor's place from the host, so it has to be set first. The cursor
    // counts as entering anew, and the focus is therefore taken a second time.
    EXPECT_EQ(button.OnCheckHoverMessage(), TRUE);
    EXPECT_TRUE(host.holds);
    EXPECT_TRUE(button.m_bMouseOver);
    EXPECT_EQ(host.focused, 2);

    // A press holds the mouse already; the release lets the hover check take it back.
    button.OnLButtonDown();
    EXPECT_TRUE(button.m_bMouseDown);
    button.OnMouseMove(POINT{150, 130});
    host.holds = false; // the release of the press
    // The button still believes the cursor is over it but no longer holds the mouse, so it posts
    // another check instead of taking the mouse back on the spot.
    button.OnLButtonUp();
    EXPECT_FALSE(button.m_bMouseDown);
    EXPECT_EQ(host.hoverChecks, 2);

    // Out of the window (its right edge is outside): the mouse goes back and the button repaints.
    host.holds = true;
    // Set by hand, because the release just before cleared it and no posted check is delivered
    // here.
    button.m_bMouseOver = TRUE;
    host.repaints = 0;
    button.OnMouseMove(POINT{190, 130});
    EXPECT_FALSE(host.holds);
    EXPECT_FALSE(button.m_bMouseOver);
    EXPECT_EQ(host.repaints, 1);

    // A disabled button hears nothing of the mouse.
    button.SetEnabled(FALSE);
    // The point is over the button, so only the disabled state can keep it from taking the mouse.
    button.OnMouseMove(POINT{150, 130});
    EXPECT_FALSE(host.holds);
}

TEST(BitmapButton, CursorIdsTakeOnlyCursorsThereAre)
{
    // The content plays no part here; the tests below compare the address of the bytes, so the
    // array has to outlive the button.
    static const std::vector<uint8_t> cursor(32, 0);
    platform::ResourceTable::Program().Add(platform::ResourceKey::Text("CURSOR"), platform::ResourceKey::Number(61001),
                                           cursor.data(), cursor.size());
    COXBitmapButton button;
    EXPECT_FALSE(button.SetCursorId(kBitmapButtonCursor));
    EXPECT_EQ(button.GetCursorId(), 0u);
    EXPECT_TRUE(button.SetCursorId(61001));
    EXPECT_TRUE(button.SetDisabledCursorId(61001));
    EXPECT_EQ(button.GetCursor().bytes, cursor.data());
    EXPECT_FALSE(button.SetCursorId(kBitmapButtonCursor));
    EXPECT_EQ(button.GetCursorId(), 61001u) << "a failed load changes nothing";
    // Zero is a valid request that clears the cursor and gives TRUE, unlike an id without a
    // resource, which gives FALSE and keeps the old one.
    EXPECT_TRUE(button.SetCursorId(0));
    EXPECT_EQ(button.GetCursor().bytes, nullptr);
    button.SetEnabled(FALSE);
    EXPECT_EQ(button.GetCursor().bytes, cursor.data()) << "the disabled button's cursor";
}

TEST(BitmapButton, SettersRepaintOnlyWhenAValueChanges)
{
    RecordingHost host;
    COXBitmapButton button;
    button.SetHost(&host);
    button.m_dwWindowStyle |= BS_OWNERDRAW;
    // With the own state on, SetEnabled changes what the button draws and has to repaint. The
    // counter is reset afterwards so that this preparation is not counted.
    button.SetOwnEnabledState(TRUE);
    host.repaints = 0;
    button.SetFlatLook(TRUE);
    button.SetFlatLook(TRUE);
    button.SetCaptionColor(RGB(1, 2, 3));
    button.SetCaptionColor(RGB(1, 2, 3));
    button.SetHAlign(BS_LEFT);
    button.SetHAlign(BS_LEFT);
    EXPECT_EQ(button.GetHAlign(), static_cast<DWORD>(BS_LEFT));
    button.SetEnabled(FALSE);
    button.SetEnabled(FALSE);
    // One repaint each for the flat look, the colour, the alignment and the enabled state;
    // repeating a call with the same value adds none.
    EXPECT_EQ(host.repaints, 4);
}
