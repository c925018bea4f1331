#include "app/BitmapButton.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/Canvas.h"
#include "platform/SystemColors.h"
#include "platform/TestRegistry.h"
#include "platform/Window.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

using platform::GetSysColor;

namespace {

std::unique_ptr<platform::Canvas> Draw(COXBitmapButton& button, SIZE size, UINT state)
{
    auto canvas = std::make_unique<platform::Canvas>(size.cx, size.cy);
    canvas->FillSolidRect(RECT{0, 0, size.cx, size.cy}, RGB(255, 0, 255));
    button.DrawItem(*canvas, size, state);
    canvas->Flush();
    return canvas;
}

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
    std::vector<uintptr_t> codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COPYDATA) {
            codes.push_back(reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData);
            return 1;
        }
        return platform::Window::WindowProc(message, wParam, lParam);
    }
};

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
    for (const auto& c : cases) {
        EXPECT_EQ(COXBitmapButton::GetCaptionPart(c.text), c.caption) << c.text;
        EXPECT_EQ(COXBitmapButton::GetTipPart(c.text), c.tip) << c.text;
    }
    COXBitmapButton button;
    button.SetWindowText("Old\nThe tip");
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
    EXPECT_TRUE(button.SetEnabled(FALSE));
    EXPECT_FALSE(button.m_bWindowEnabled) << "without the own state the window is disabled";
    button.SetEnabled(TRUE);

    button.SetOwnEnabledState(TRUE);
    EXPECT_TRUE(button.IsEnabled());
    EXPECT_TRUE(button.SetEnabled(FALSE));
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_TRUE(button.m_bWindowEnabled);
    EXPECT_EQ(button.m_dwWindowStyle & WS_TABSTOP, 0u) << "a disabled button leaves the tab order";
    button.SetOwnEnabledState(FALSE);
    EXPECT_FALSE(button.m_bWindowEnabled) << "the kept state goes back to the window";
    EXPECT_EQ(button.m_dwWindowStyle & WS_TABSTOP, static_cast<DWORD>(WS_TABSTOP));
}

TEST(BitmapButton, FocusedButtonShowsFocusFrameAndBlackFrame)
{
    COXBitmapButton button;
    button.SetWindowText("O&K");
    auto plain = Draw(button, SIZE{80, 24}, 0);
    EXPECT_EQ(plain->GetPixel(0, 0), GetSysColor(platform::COLOR_BTNHIGHLIGHT));
    auto focused = Draw(button, SIZE{80, 24}, ODS_FOCUS);
    EXPECT_EQ(focused->GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(focused->GetPixel(79, 23), RGB(0, 0, 0));
    // The dotted focus frame three pixels inside: every other pixel inverted.
    int changed = 0;
    for (int x = 3; x < 77; ++x)
        changed += plain->GetPixel(x, 3) != focused->GetPixel(x, 3) ? 1 : 0;
    EXPECT_NEAR(changed, 37, 2);
    // The caption is centred and black.
    int minX = 80, maxX = 0;
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 76; ++x)
            if (focused->GetPixel(x, y) == RGB(0, 0, 0)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_NEAR((minX + maxX) / 2, 40, 3);
}

TEST(BitmapButton, DisabledCaptionIsEmbossedWithoutMnemonics)
{
    COXBitmapButton button;
    button.SetWindowText("&Save && Close");
    button.SetEnabled(FALSE);
    auto canvas = Draw(button, SIZE{120, 24}, 0);
    EXPECT_GT(CountColour(*canvas, GetSysColor(platform::COLOR_BTNSHADOW)), 20);
    EXPECT_EQ(CountColour(*canvas, RGB(0, 0, 0)), CountColour(*Draw(button, SIZE{120, 24}, ODS_DISABLED), RGB(0, 0, 0)))
        << "the drawing takes the disabled state from the button, not from the item state";
}

TEST(BitmapButton, FitSizeAndLayoutFollowCaptionAndImage)
{
    COXBitmapButton button;
    platform::Canvas canvas(10, 10);
    EXPECT_EQ(button.CalcFitSize(canvas), (SIZE{6, 6})) << "no caption, no image: the margins";
    button.SetImageSize(SIZE{32, 16});
    EXPECT_EQ(button.CalcFitSize(canvas), (SIZE{38, 22}));
    button.SetWindowText("Wide caption here");
    const SIZE fit = button.CalcFitSize(canvas);
    EXPECT_GT(fit.cx, 38);
    EXPECT_GT(fit.cy, 22 + 6);

    const COXBitmapButton::Layout up = button.CalcLayout(canvas, fit, 0);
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
    ASSERT_TRUE(grandChild.Create(&child, RECT{0, 0, 5, 5}));
    COXBitmapButton::BroadcastMove(&root, nullptr);
    EXPECT_EQ(child.codes, std::vector<uintptr_t>{1});
    EXPECT_EQ(grandChild.codes, std::vector<uintptr_t>{1});
}
