#include "platform/OffscreenDC.h"

#include <gtest/gtest.h>

#include "platform/Window.h"

namespace platform {

TEST(OffscreenDC, DrawsInItsBufferAndCopiesInOneBlock)
{
    Canvas target(60, 40);
    target.FillSolidRect(RECT{0, 0, 60, 40}, RGB(255, 255, 255));
    target.SetBkColor(RGB(10, 20, 30));
    COffscreenDC offscreen(&target, 20, 10);
    Canvas* buffer = offscreen.GetBuffer();
    ASSERT_NE(buffer, nullptr);
    // The buffer starts in the target's background colour and draws with its attributes.
    EXPECT_EQ(buffer->GetPixel(5, 5), RGB(10, 20, 30));
    EXPECT_EQ(buffer->GetBkColor(), RGB(10, 20, 30));
    buffer->FillSolidRect(RECT{0, 0, 5, 5}, RGB(200, 0, 0));
    // Nothing reaches the target until it is copied.
    EXPECT_EQ(target.GetPixel(1, 1), RGB(255, 255, 255));
    offscreen.CopyToTarget(RECT{30, 20, 50, 30}, POINT{0, 0});
    EXPECT_EQ(target.GetPixel(31, 21), RGB(200, 0, 0));
    EXPECT_EQ(target.GetPixel(40, 25), RGB(10, 20, 30));
    EXPECT_EQ(target.GetPixel(55, 35), RGB(255, 255, 255));
    offscreen.CopyAllToTarget();
    EXPECT_EQ(target.GetPixel(2, 2), RGB(200, 0, 0));
    PixelImage copy;
    ASSERT_TRUE(offscreen.CopyBitmap(copy));
    EXPECT_EQ(copy.Width(), 20);
}

TEST(OffscreenDC, NewTargetReleasesTheBufferAndSizingNeedsATarget)
{
    Canvas first(10, 10), second(10, 10);
    COffscreenDC offscreen(&first, 8, 8);
    offscreen.SetTarget(&second);
    EXPECT_EQ(offscreen.GetBuffer(), nullptr);
    // A format change before any size builds nothing.
    offscreen.SetBitmapFormat(1, 24);
    EXPECT_EQ(offscreen.GetBuffer(), nullptr);
    offscreen.SetSize(4, 4);
    EXPECT_NE(offscreen.GetBuffer(), nullptr);

    // Made for a window: the buffer takes the size of the window's client area.
    Window window;
    ASSERT_TRUE(window.Create(nullptr, RECT{5, 5, 35, 25}, WS_VISIBLE));
    COffscreenDC forWindow(&first, window);
    EXPECT_EQ(forWindow.GetSize(), (SIZE{30, 20}));
    ASSERT_NE(forWindow.GetBuffer(), nullptr);
    EXPECT_EQ(forWindow.GetBuffer()->Width(), 30);

    COffscreenDC bare;
    EXPECT_THROW(bare.SetSize(4, 4), CNotSupportedException);
    EXPECT_THROW(bare.CopyAllToTarget(), CNotSupportedException);
    EXPECT_THROW(offscreen.SetSize(0, 4), CResourceException);
}

} // namespace platform
