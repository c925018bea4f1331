#include "app/ConfirmLayout.h"

#include <gtest/gtest.h>

namespace {

// Every character 6 pixels wide, every line 13 high.
SIZE Measure(const std::string& line)
{
    return SIZE{static_cast<LONG>(line.size() * 6), 13};
}

ConfirmTemplate Box()
{
    ConfirmTemplate box;
    box.icon = RECT{10, 10, 42, 42};
    // Only the left and top count here; the layout replaces the right and bottom with the measured
    // extent.
    box.text = RECT{60, 14, 160, 27};
    // The height of 16 is carried over: a check box placed at 91 ends at 107, which makes the
    // client height 111.
    box.check = RECT{10, 80, 230, 96};
    box.clientWidth = 300;
    return box;
}

} // namespace

TEST(ConfirmLayout, TextAreaGrowsWithEveryLine)
{
    EXPECT_EQ(MeasureConfirmText("Delete?", Measure).cx, 42);
    EXPECT_EQ(MeasureConfirmText("Delete?", Measure).cy, 13);
    // A short second line still widens the area by 14 over the first.
    const SIZE two = MeasureConfirmText("Delete the page?\nok", Measure);
    // The second line alone is only 12 wide, so the first line's 96 plus the step of 14 wins.
    EXPECT_EQ(two.cx, 16 * 6 + 14);
    EXPECT_EQ(two.cy, 26);
    // A final line break counts as one more, empty, line.
    EXPECT_EQ(MeasureConfirmText("a\n", Measure).cy, 26);
    // One line of a single character is still 14 wide.
    EXPECT_EQ(MeasureConfirmText("a", Measure).cx, 14);
}

TEST(ConfirmLayout, ButtonsOfEachStyleSitAroundTheCentre)
{
    struct Case {
        UINT style;
        std::vector<int> ids;
        std::vector<int> offsets; // left edges relative to the centre
    } cases[] = {
        {MB_OK, {IDOK}, {-20}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, {-44, 4}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {-68, -20, 28}},
        {MB_YESNO, {IDYES, IDNO}, {-44, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // "Sure?" measures 30, so the text ends at 90 and the template's width of 300 stands. That
        // keeps the centre at 150 for each style.
        const ConfirmLayoutResult layout = LayoutConfirmBox(Box(), c.style, "Sure?", Measure);
        ASSERT_EQ(layout.buttons.size(), c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(layout.buttons[i].id, c.ids[i]);
            EXPECT_EQ(layout.buttons[i].rect.left, 150 + c.offsets[i]);
            EXPECT_EQ(layout.buttons[i].rect.right - layout.buttons[i].rect.left, 40);
            EXPECT_EQ(layout.buttons[i].rect.bottom - layout.buttons[i].rect.top, 25);
            // Under the lower of icon (42) and text (27), plus 4 and 10.
            EXPECT_EQ(layout.buttons[i].rect.top, 56);
        }
        // The check box keeps its left edge and comes 10 below the buttons.
        EXPECT_EQ(layout.check.left, 10);
        EXPECT_EQ(layout.check.top, 56 + 25 + 10);
        EXPECT_EQ(layout.clientHeight, layout.check.bottom + 4);
    }
    EXPECT_EQ(LayoutConfirmBox(Box(), MB_YESNO, "?", Measure).buttons[0].caption, "&Yes");
    EXPECT_EQ(LayoutConfirmBox(Box(), MB_OKCANCEL, "?", Measure).buttons[0].caption, "O&K");
}

TEST(ConfirmLayout, LongTextWidensTheBoxAndPushesTheButtonsDown)
{
    const std::string text = std::string(60, 'w') + "\n" + std::string(10, 'w') + "\n" + "x";
    const ConfirmLayoutResult layout = LayoutConfirmBox(Box(), MB_OKCANCEL, text, Measure);
    // The lines measure 360, 60 and 6. The later two are too short to matter themselves and only
    // add their steps: 360, 374, 388, so the right edge is 448.
    EXPECT_EQ(layout.text.right, 60 + 360 + 14 + 14);
    EXPECT_EQ(layout.clientWidth, layout.text.right + 10);
    // Three lines of 13 end at 53, below the icon's 42, so the text now decides where the buttons
    // go.
    EXPECT_EQ(layout.text.bottom, 14 + 39);
    EXPECT_EQ(layout.buttons[0].rect.top, 53 + 14);
    // The centre moves with the wider box: 458 / 2 - 44 = 185.
    EXPECT_EQ(layout.buttons[0].rect.left, layout.clientWidth / 2 - 44);
}

TEST(ConfirmLayout, IconsAndStoredAnswers)
{
    EXPECT_EQ(IconForStyle(MB_ICONHAND), ConfirmIcon::Stop);
    // The button bits must be masked off before the icon is matched, or this combination would
    // find no case.
    EXPECT_EQ(IconForStyle(MB_ICONQUESTION | MB_YESNO), ConfirmIcon::Question);
    EXPECT_EQ(IconForStyle(MB_ICONEXCLAMATION), ConfirmIcon::Exclamation);
    EXPECT_EQ(IconForStyle(MB_ICONASTERISK), ConfirmIcon::Information);
    EXPECT_EQ(IconForStyle(MB_OK), ConfirmIcon::None);
    EXPECT_EQ(StoredConfirmAnswer(MB_YESNO), IDYES);
    EXPECT_EQ(StoredConfirmAnswer(MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(StoredConfirmAnswer(MB_OKCANCEL), IDOK);
    EXPECT_EQ(StoredConfirmAnswer(MB_OK), IDOK);
}
