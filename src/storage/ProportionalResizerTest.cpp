/*
 * Checks the resizer on a 300 by 200 page with three children: recording first, then scaling,
 * fixed combo height, truncation and a child destroyed after capture.
 */
#include "storage/ProportionalResizer.h"

#include <gtest/gtest.h>

#include "platform/Window.h"

using platform::Window;

namespace {

struct QuestionPage {
    Window page, label, combo, button;
    CProportionalResizer resizer;
    QuestionPage()
    {
        page.Create(nullptr, RECT{0, 0, 300, 200}, WS_VISIBLE);
        label.Create(&page, RECT{10, 20, 110, 40});
        // Style 0x2 together with the class name makes this child a fixed-height one.
        combo.Create(&page, RECT{10, 40, 150, 160}, WS_CHILD | WS_VISIBLE | 0x2, 0, 0, "ComboBox");
        button.Create(&page, RECT{200, 150, 290, 190});
        resizer.SetParent(&page);
    }
};

} // namespace

TEST(ProportionalResizer, FirstMoveCapturesAndSecondScales)
{
    QuestionPage q;
    RECT doubled{0, 0, 600, 400};
    q.resizer.OnMove(&doubled, TRUE);
    EXPECT_TRUE(q.resizer.IsCaptured());
    EXPECT_EQ(q.label.GetWindowRectInParent(), (RECT{10, 20, 110, 40}));
    // The same rectangle now scales by two, because the ratio is taken against the recorded 300 by
    // 200.
    q.resizer.OnMove(&doubled, TRUE);
    EXPECT_EQ(q.label.GetWindowRectInParent(), (RECT{20, 40, 220, 80}));
    EXPECT_EQ(q.button.GetWindowRectInParent(), (RECT{400, 300, 580, 380}));
}

TEST(ProportionalResizer, DropDownComboKeepsItsHeight)
{
    QuestionPage q;
    q.resizer.Capture();
    ASSERT_EQ(q.resizer.GetRecords()->size(), 4u);
    // Record 0 is the page, and the combo is the middle child, so it is record 2 whichever end the
    // listing starts from.
    EXPECT_EQ((*q.resizer.GetRecords())[2].rect.bottom, -120);
    // Top becomes 100 * 40 / 200 = 20, and right becomes 600 * 150 / 300 = 300.
    q.resizer.ResizeTo(600, 100);
    RECT combo = q.combo.GetWindowRectInParent();
    EXPECT_EQ(combo.top, 20);
    EXPECT_EQ(combo.bottom - combo.top, 120);
    EXPECT_EQ(combo.right, 300);
}

TEST(ProportionalResizer, ZeroSizeChangesNothingAndScalingTruncates)
{
    QuestionPage q;
    q.resizer.Capture();
    q.resizer.ResizeTo(0, 300);
    EXPECT_EQ(q.label.GetWindowRectInParent(), (RECT{10, 20, 110, 40}));
    q.resizer.ResizeTo(200, 200);
    EXPECT_EQ(q.label.GetWindowRectInParent().left, 6); // 2000 / 300
}

TEST(ProportionalResizer, ChildGoneAfterCaptureIsSkipped)
{
    QuestionPage q;
    q.resizer.Capture();
    q.button.DestroyWindow();
    // A skipped child does not turn the result into a failure.
    EXPECT_TRUE(q.resizer.ResizeTo(600, 400));
    EXPECT_EQ(q.label.GetWindowRectInParent(), (RECT{20, 40, 220, 80}));
}
