#include "objects/text/TerLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "objects/text/TerEdit.h"
#include "objects/text/TerTestSupport.h"
#include "platform/ByteOrder.h"
#include "platform/Canvas.h"

using namespace corvanta::testing;

namespace {

COLORREF Background() { return RGB(255, 255, 255); }

// Renders a layout onto a white canvas; with CORVANTA_TEXT_PNG set, also writes it there.
std::unique_ptr<platform::Canvas> Render(const CTerLayout& layout, int width, int height, const char* name,
                                         const TerPaintOptions& paint = {})
{
    auto canvas = std::make_unique<platform::Canvas>(width, height);
    canvas->FillSolidRect(RECT{0, 0, width, height}, Background());
    layout.Paint(*canvas, 0, 0, RECT{0, 0, width, height}, paint);
    canvas->Flush();
    if (const char* folder = std::getenv("CORVANTA_TEXT_PNG"))
        canvas->SavePng(std::filesystem::path(folder) / (std::string(name) + ".png"));
    return canvas;
}

// Pixels in the rectangle that are not the background.
int InkIn(const platform::Canvas& canvas, RECT r)
{
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (canvas.GetPixelAt(x, y) != Background() && canvas.GetPixelAt(x, y) != platform::CLR_INVALID)
                ++ink;
    return ink;
}

// How much darker than white the rectangle is, summed over its pixels.
long Darkness(const platform::Canvas& canvas, RECT r)
{
    long dark = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = canvas.GetPixelAt(x, y);
            if (c != platform::CLR_INVALID)
                dark += 765 - GetRValue(c) - GetGValue(c) - GetBValue(c);
        }
    }
    return dark;
}

// The leftmost and rightmost inked columns in a band of rows; -1 when there is none.
std::pair<int, int> InkSpan(const platform::Canvas& canvas, int top, int bottom)
{
    int left = -1, right = -1;
    for (int x = 0; x < canvas.Width(); ++x) {
        for (int y = top; y < bottom; ++y) {
            if (canvas.GetPixelAt(x, y) != Background()) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
        }
    }
    return {left, right};
}

CTerDocument Plain(std::string_view text)
{
    CTerDocument doc("Arial", 240);
    doc.paragraphs.clear();
    TerParagraph para;
    para.Append(text, 0);
    doc.paragraphs.push_back(para);
    return doc;
}

uint16_t AddStyled(CTerDocument& doc, int32_t style, int32_t twips = 240, int32_t color = TER_AUTO_COLOR)
{
    TerFontEntry entry = MakeTextFont("Arial", twips);
    entry.format.SetStyle(style);
    entry.format.SetTextColor(color);
    return doc.AddFont(entry);
}

} // namespace

TEST(TerLayout, PlainTextWrapsToTheWidth)
{
    CTerDocument doc = Plain("The quick brown fox jumps over the lazy dog again and again.\x15");
    CTerLayout wide(doc, {.width = 600});
    CTerLayout narrow(doc, {.width = 100});
    EXPECT_EQ(wide.LineCount(), 1);
    EXPECT_GT(narrow.LineCount(), 3);
    EXPECT_GT(narrow.Height(), wide.Height() * 3);
    auto canvas = Render(narrow, 120, narrow.Height() + 4, "wrap");
    EXPECT_GT(InkIn(*canvas, RECT{0, 0, 100, narrow.Height()}), 100);
    EXPECT_EQ(InkIn(*canvas, RECT{101, 0, 120, narrow.Height()}), 0);
}

namespace {

// Paragraph format of an alignment, added to the document.
int32_t Aligned(CTerDocument& doc, int32_t flags)
{
    TerParaFormat format = MakeDefaultParaFormat();
    format.SetFlags(flags);
    return TerAddParaFormat(doc, format);
}

TerParagraph Para(std::string_view text, uint16_t format = 0, int32_t paraId = 0)
{
    TerParagraph para;
    para.Append(text, format);
    para.paraId = paraId;
    return para;
}

} // namespace

TEST(TerLayout, AlignmentsPlaceTheLine)
{
    CTerDocument doc("Arial", 240);
    doc.paragraphs = {Para("Left\x15", 0, Aligned(doc, TER_PARA_LEFT)), Para("Centre\x15", 0, Aligned(doc, TER_PARA_CENTER)),
                      Para("Right\x15", 0, Aligned(doc, TER_PARA_RIGHT))};
    CTerLayout layout(doc, {.width = 300});
    auto canvas = Render(layout, 300, layout.Height(), "alignments");
    const int line = layout.Height() / 3;
    const auto left = InkSpan(*canvas, 0, line);
    const auto centre = InkSpan(*canvas, line, 2 * line);
    const auto right = InkSpan(*canvas, 2 * line, 3 * line);
    EXPECT_LT(left.first, 4);
    EXPECT_NEAR((centre.first + centre.second) / 2, 150, 4);
    EXPECT_GT(right.second, 294);
    // The caret of a centred line stands where its text starts.
    const RECT caret = layout.CaretRect(5);
    EXPECT_NEAR(caret.left, centre.first, 3);
}

TEST(TerLayout, BoldInksMoreThanPlain)
{
    CTerDocument doc("Arial", 240);
    const uint16_t bold = AddStyled(doc, TER_BOLD);
    doc.paragraphs = {Para("Heavy words\x15", 0), Para("Heavy words\x15", bold)};
    CTerLayout layout(doc, {.width = 300});
    auto canvas = Render(layout, 300, layout.Height(), "bold");
    const int half = layout.Height() / 2;
    EXPECT_GT(Darkness(*canvas, RECT{0, half, 300, 2 * half}), Darkness(*canvas, RECT{0, 0, 300, half}) * 5 / 4);
}

TEST(TerLayout, SuperscriptStandsAboveTheLine)
{
    CTerDocument doc("Arial", 240);
    const uint16_t sup = AddStyled(doc, TER_SUPSCR);
    TerParagraph para = Para("x", 0);
    para.Append("2", sup);
    para.Append("\x15", 0);
    doc.paragraphs = {para};
    CTerLayout layout(doc, {.width = 200});
    auto canvas = Render(layout, 200, layout.Height(), "superscript");
    const RECT x = layout.CaretRect(0);
    const RECT two = layout.CaretRect(1);
    // The superscript's ink begins higher than the x's and ends above its baseline.
    int topX = -1, topTwo = -1, bottomTwo = -1;
    for (int y = 0; y < layout.Height(); ++y) {
        for (int px = x.left; px < two.left; ++px)
            if (topX < 0 && canvas->GetPixelAt(px, y) != Background())
                topX = y;
        for (int px = two.left; px < two.left + 12; ++px) {
            if (canvas->GetPixelAt(px, y) != Background()) {
                if (topTwo < 0)
                    topTwo = y;
                bottomTwo = y;
            }
        }
    }
    ASSERT_GE(topTwo, 0);
    EXPECT_LT(topTwo, topX);
    EXPECT_LT(bottomTwo, layout.Height() * 3 / 4);
}

TEST(TerLayout, DotLeaderFillsTheTabToARightStop)
{
    CTerDocument doc("Arial", 240);
    TerTabSet tabs;
    tabs.SetCount(1);
    tabs.SetStop(0, 2880, 1, 1); // right tab at 192 pixels, dots
    doc.tabs.push_back(tabs);
    TerParaFormat format = MakeDefaultParaFormat();
    format.SetTabId(1);
    doc.paragraphs = {Para("Chapter\t12\x15", 0, TerAddParaFormat(doc, format))};
    CTerLayout layout(doc, {.width = 300});
    auto canvas = Render(layout, 300, layout.Height(), "leader");
    const auto span = InkSpan(*canvas, 0, layout.Height());
    // The number ends at the stop; dots run between the word and the number.
    EXPECT_NEAR(span.second, 192, 2);
    const RECT word = layout.CaretRect(7);
    const RECT number = layout.CaretRect(8);
    EXPECT_GT(number.left - word.left, 60);
    int dots = 0;
    for (int x = word.left + 2; x < number.left - 2; ++x) {
        bool inked = false;
        for (int y = 0; y < layout.Height(); ++y)
            inked = inked || canvas->GetPixelAt(x, y) != Background();
        dots += inked ? 1 : 0;
    }
    EXPECT_GT(dots, (number.left - word.left) / 6);
    EXPECT_LT(dots, number.left - word.left - 4);
}

namespace {

// A 2 x 2 table with one-pixel borders round every cell, cells 1440 twips (96 pixels) wide.
CTerDocument TwoByTwo()
{
    CTerDocument doc("Arial", 240);
    for (int r = 1; r <= 2; ++r) {
        TerRow row;
        row.SetInt(0, 1);
        row.SetFirstCell(2 * r - 1);
        row.SetInt(40, 60);
        doc.rows.push_back(row);
    }
    for (int32_t c = 1; c <= 4; ++c) {
        TerCell cell = MakeDefaultCell();
        cell.SetInt(0, 1);
        cell.SetRow(c <= 2 ? 1 : 2);
        cell.SetNextCell(c % 2 == 1 ? c + 1 : 0);
        cell.SetInt(16, c % 2 == 1 ? 0 : 1440);
        cell.SetInt(20, 1440);
        for (size_t side = 0; side < 4; ++side)
            cell.SetInt(TER_CELL_BORDER_TOP + 4 * side, 15);
        doc.cells.push_back(cell);
    }
    auto cellPara = [](std::string_view text, int32_t cell) {
        TerParagraph para = Para(text);
        para.cellId = cell;
        return para;
    };
    doc.paragraphs = {Para("Before\x15"),       cellPara("A1\x13", 1), cellPara("B1\x13", 2), cellPara("\x12", 2),
                      cellPara("A2\x13", 3), cellPara("B2\x13", 4), cellPara("\x12", 4), Para("After")};
    return doc;
}

} // namespace

TEST(TerLayout, TableOfTwoRowsAndTwoCells)
{
    CTerDocument doc = TwoByTwo();
    CTerLayout layout(doc, {.width = 300});
    auto canvas = Render(layout, 300, layout.Height(), "table");
    const TerPositions positions(doc);
    const RECT a1 = layout.CaretRect(positions.ParagraphStart(1));
    const RECT b1 = layout.CaretRect(positions.ParagraphStart(2));
    const RECT a2 = layout.CaretRect(positions.ParagraphStart(4));
    const RECT after = layout.CaretRect(positions.ParagraphStart(7));
    EXPECT_EQ(a1.top, b1.top);
    EXPECT_NEAR(b1.left - a1.left, 96, 2);
    EXPECT_GT(a2.top, a1.bottom);
    EXPECT_GT(after.top, a2.bottom);
    // The border between the columns runs the whole height of the table.
    const int column = a1.left - 4 + 96; // the cell's pad is 60 twips
    int inked = 0;
    for (int y = a1.top; y < a2.bottom; ++y)
        for (int x = column - 2; x <= column + 2; ++x)
            if (canvas->GetPixelAt(x, y) == RGB(0, 0, 0)) {
                ++inked;
                break;
            }
    EXPECT_GE(inked, a2.bottom - a1.top - 2);
    // Clicking into the second cell places the caret there.
    EXPECT_EQ(layout.HitTest(POINT{b1.left + 1, b1.top + 4}), positions.ParagraphStart(2));
}

TEST(TerLayout, ARowOfMoreCellsThanItsWidthsCanSumInThirtyTwoBitsIsLaidOut)
{
    // 22,000 cells of the widest width a cell is laid out at: their widths sum past 2^31 pixels.
    constexpr int32_t kCells = 22000;
    CTerDocument doc("Arial", 240);
    TerRow row;
    row.SetInt(0, 1);
    row.SetFirstCell(1);
    doc.rows.push_back(row);
    for (int32_t c = 1; c <= kCells; ++c) {
        TerCell cell = MakeDefaultCell();
        cell.SetInt(0, 1);
        cell.SetRow(1);
        cell.SetNextCell(c < kCells ? c + 1 : 0);
        cell.SetInt(20, 2000000000);
        doc.cells.push_back(cell);
    }
    std::vector<TerParagraph> paragraphs;
    for (int32_t c = 1; c <= kCells; ++c) {
        TerParagraph para = Para(c == 1 ? "A\x13" : "\x13");
        para.cellId = c;
        paragraphs.push_back(para);
    }
    TerParagraph end = Para("\x12");
    end.cellId = kCells;
    paragraphs.push_back(end);
    paragraphs.push_back(Para("After"));
    doc.paragraphs = std::move(paragraphs);
    CTerLayout layout(doc, {.width = 300});
    const TerPositions positions(doc);
    EXPECT_GT(layout.CaretRect(positions.ParagraphStart(kCells + 1)).top, layout.CaretRect(0).top);
}

namespace {

// A 2 x 2 red bitmap shown so many twips square, added to the font table.
uint16_t AddRedPicture(CTerDocument& doc, int32_t twips)
{
    TerFontEntry picture = MakeTextFont("Arial", 240);
    std::vector<uint8_t> dib(40 + 16, 0);
    platform::WriteLittleEndian32(dib.data(), 40);
    platform::WriteLittleEndian32(dib.data() + 4, 2);
    platform::WriteLittleEndian32(dib.data() + 8, 2);
    platform::WriteLittleEndian16(dib.data() + 12, 1);
    platform::WriteLittleEndian16(dib.data() + 14, 24);
    for (size_t row = 0; row < 2; ++row)
        for (size_t px = 0; px < 2; ++px)
            dib[40 + row * 8 + px * 3 + 2] = 0xFF;
    EXPECT_TRUE(SetDibPicture(picture, dib));
    picture.displayWidth = twips;
    picture.displayHeight = twips;
    doc.fonts.push_back(picture);
    return static_cast<uint16_t>(doc.fonts.size() - 1);
}

} // namespace

TEST(TerLayout, PictureShowsItsBitmap)
{
    CTerDocument doc("Arial", 240);
    const uint16_t id = AddRedPicture(doc, 600); // 40 x 40 pixels
    TerParagraph para = Para("A ");
    para.Append(" ", id);
    para.Append(" B\x15", 0);
    doc.paragraphs = {para};
    CTerLayout layout(doc, {.width = 300});
    auto canvas = Render(layout, 300, layout.Height(), "picture");
    EXPECT_GE(layout.Height(), 40);
    const RECT at = layout.CaretRect(2);
    const RECT next = layout.CaretRect(3);
    EXPECT_EQ(next.left - at.left, 40);
    EXPECT_EQ(canvas->GetPixelAt(at.left + 20, at.bottom - 30), RGB(255, 0, 0));
}

TEST(TerLayout, ManyTabsAndPicturesArePlacedWithoutAskingTheEngineForEach)
{
    // One paragraph of 400 lines, each "ab", a picture, a tab to a dotted right stop and "12":
    // laying it out and painting it ask where a character stands no more often than one line does.
    constexpr int kLines = 400;
    CTerDocument doc("Arial", 240);
    TerTabSet tabs;
    tabs.SetCount(1);
    tabs.SetStop(0, 2880, 1, 1); // right tab at 192 pixels, dots
    doc.tabs.push_back(tabs);
    TerParaFormat format = MakeDefaultParaFormat();
    format.SetTabId(1);
    const uint16_t picture = AddRedPicture(doc, 150); // 10 x 10 pixels
    TerParagraph para = Para("", 0, TerAddParaFormat(doc, format));
    for (int line = 0; line < kLines; ++line) {
        para.Append("ab", 0);
        para.Append(" ", picture);
        para.Append(line + 1 < kLines ? "\t12\x0F" : "\t12\x15", 0);
    }
    doc.paragraphs = {para};

    const uint64_t before = TerPositionLookups();
    CTerLayout layout(doc, {.width = 300});
    auto canvas = Render(layout, 300, layout.Height(), "many-tabs");
    EXPECT_LE(TerPositionLookups() - before, 2u);
    ASSERT_EQ(layout.LineCount(), kLines);

    // Every line still shows its picture and the dots from it to the number at the stop.
    for (int line : {0, kLines / 2, kLines - 1}) {
        const int start = line * 7; // "ab", picture, tab, "12", line break
        const RECT image = layout.CaretRect(start + 2);
        const RECT tab = layout.CaretRect(start + 3);
        const RECT number = layout.CaretRect(start + 4);
        EXPECT_EQ(tab.left - image.left, 10) << "line " << line;
        EXPECT_EQ(canvas->GetPixelAt(image.left + 5, image.bottom - 8), RGB(255, 0, 0)) << "line " << line;
        EXPECT_GT(number.left - tab.left, 100) << "line " << line;
        EXPECT_GT(InkIn(*canvas, RECT{tab.left + 4, tab.top, number.left - 4, tab.bottom}), 10) << "line " << line;
    }
}

TEST(TerLayout, AParagraphThatDoesNotWrapWithManyTabsWrapsWhereNoLineReaches)
{
    // Unwrapped, pango measures the line from its start at every tab.
    CTerDocument doc("Arial", 240);
    TerParaFormat format = MakeDefaultParaFormat();
    format.SetMoreFlags(0x10);
    const int32_t noWrap = TerAddParaFormat(doc, format);
    std::string few, many;
    for (int i = 0; i < 100; ++i)
        few += "x\t";
    for (int i = 0; i < 5000; ++i)
        many += "x\t";
    doc.paragraphs = {Para(few + "\x15", 0, noWrap), Para(many + "\x15", 0, noWrap)};
    CTerLayout layout(doc, {.width = 300});
    // 100 tabs stay on one line past the width; 5,000 (240,000 pixels) take lines of 100,000.
    EXPECT_EQ(layout.LineStart(150), 0);
    EXPECT_GT(layout.ContentWidth(), 4000);
    EXPECT_EQ(layout.LineCount(), 1 + 3);
}

TEST(TerLayout, TabsPastThousandsInAParagraphAreLaidAsSpaces)
{
    // Pango shapes every tab on its own: a damaged text of tens of thousands of tabs in one
    // paragraph lays the first 4,096 at their stops and the rest as spaces.
    CTerDocument doc("Arial", 240);
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "x\t";
    doc.paragraphs = {Para(text + "\x15")};
    CTerLayout layout(doc, {.width = 300});
    // The x after tab k stands at 2k + 2; the 4,096th tab is character 8191.
    auto step = [&layout](int tab) {
        const RECT before = layout.CaretRect(2 * tab), after = layout.CaretRect(2 * tab + 2);
        return before.top == after.top ? after.left - before.left : -1;
    };
    int stopped = 0;
    for (int tab = 4080; tab < 4095; ++tab) {
        const int width = step(tab);
        if (width >= 0) {
            EXPECT_EQ(width, 48) << tab;
            ++stopped;
        }
    }
    EXPECT_GT(stopped, 5);
    int spaced = 0;
    for (int tab = 4096; tab < 4110; ++tab) {
        const int width = step(tab);
        if (width >= 0) {
            EXPECT_LT(width, 30) << tab;
            ++spaced;
        }
    }
    EXPECT_GT(spaced, 5);
}

TEST(TerLayout, HiddenTextShowsOnlyWhenAsked)
{
    CTerDocument doc("Arial", 240);
    const uint16_t hidden = AddStyled(doc, TER_HIDDEN | TER_PROTECT);
    TerParagraph para = Para("Shown");
    para.Append("SECRETSECRET", hidden);
    para.Append("\x15", 0);
    doc.paragraphs = {para};
    CTerLayout plain(doc, {.width = 300});
    CTerLayout shown(doc, {.width = 300, .showHidden = true});
    auto without = Render(plain, 300, plain.Height(), "hidden-off");
    auto with = Render(shown, 300, shown.Height(), "hidden-on");
    EXPECT_GT(InkSpan(*with, 0, shown.Height()).second, InkSpan(*without, 0, plain.Height()).second + 50);
    // Without it the caret jumps over the hidden run.
    EXPECT_EQ(plain.CaretRect(5).left, plain.CaretRect(17).left);
}

TEST(TerLayout, RichDocumentAtEveryWidth)
{
    const CTerDocument doc = MakeRichDocument();
    for (int width : {1, 60, 600}) {
        CTerLayout layout(doc, {.width = width, .showHidden = width == 60, .showGridlines = true});
        EXPECT_GT(layout.Height(), 0);
        auto canvas = Render(layout, std::max(width, 100), std::min(layout.Height(), 4000),
                             ("rich-" + std::to_string(width)).c_str(), {.selectionStart = 3, .selectionEnd = 40});
        // Every position has a caret and a place a click finds again.
        const int length = static_cast<int>(doc.GetTextLength());
        for (int position = 0; position <= length; position += 7) {
            const RECT caret = layout.CaretRect(position);
            EXPECT_LE(caret.top, caret.bottom);
            layout.HitTest(POINT{caret.left, caret.top + 1});
            layout.MoveByLines(position, 1, caret.left);
            layout.LineStart(position);
            layout.LineEnd(position);
        }
    }
}

TEST(TerLayout, TextOfMoreFontsThanABoxShowsTakesItsDefaultFontForTheRest)
{
    // A paragraph in the default font, then one in each of 200 fonts, each larger than the last:
    // fonts past the most a text box shows stand in the default font, as the first paragraph.
    CTerDocument doc("Arial", 240);
    doc.paragraphs = {Para("x\x15", 0)};
    for (int i = 1; i <= 200; ++i) {
        TerFontEntry font = MakeTextFont("Face" + std::to_string(i), 240 + 10 * i);
        doc.paragraphs.push_back(Para("x\x15", doc.AddFont(font)));
    }
    CTerLayout layout(doc, {.width = 200});
    auto lineHeight = [&](int paragraph) {
        const RECT caret = layout.CaretRect(2 * paragraph);
        return caret.bottom - caret.top;
    };
    EXPECT_GT(lineHeight(100), lineHeight(50));
    EXPECT_GT(lineHeight(50), lineHeight(0));
    EXPECT_EQ(lineHeight(200), lineHeight(0));
}

TEST(TerLayout, AParagraphLaidOutBeforeIsTakenAgainOnlyWhenItWouldLayOutTheSame)
{
    const std::string text = "Words that wrap in a narrow box but not in a wide one.\x15";
    CTerDocument plain = Plain(text);
    CTerDocument bold = Plain(text);
    const uint16_t heavy = AddStyled(bold, TER_BOLD, 360);
    bold.paragraphs[0].formats.assign(text.size(), heavy);
    CTerDocument red = Plain(text);
    const uint16_t colour = AddStyled(red, 0, 240, 0x0000FF);
    red.paragraphs[0].formats.assign(text.size(), colour);

    const CTerLayout first(plain, {.width = 200});
    const CTerLayout again(plain, {.width = 200});
    EXPECT_EQ(again.LineCount(), first.LineCount());
    EXPECT_EQ(again.Height(), first.Height());
    EXPECT_GT(CTerLayout(plain, {.width = 100}).LineCount(), first.LineCount());
    EXPECT_GT(CTerLayout(bold, {.width = 200}).Height(), first.Height());

    // The same lines in another colour are painted in that colour.
    const CTerLayout redLayout(red, {.width = 200});
    auto canvas = Render(redLayout, 200, redLayout.Height(), "red");
    int reddish = 0;
    for (int y = 0; y < redLayout.Height(); ++y)
        for (int x = 0; x < 200; ++x) {
            const COLORREF c = canvas->GetPixelAt(x, y);
            reddish += GetRValue(c) > 200 && GetGValue(c) < 100 ? 1 : 0;
        }
    EXPECT_GT(reddish, 20);
}

TEST(TerLayout, AParagraphOfMoreRunsThanItShowsTakesItsLastRunsLookForTheRest)
{
    CTerDocument doc("Arial", 240);
    const uint16_t red = AddStyled(doc, 0, 240, 0x0000FF);
    const uint16_t blue = AddStyled(doc, 0, 240, 0xFF0000);
    TerParagraph para;
    for (int i = 0; i < 1500; ++i)
        para.Append("x", i % 2 ? blue : red);
    doc.paragraphs = {para};
    CTerLayout layout(doc, {.width = 600});
    ASSERT_GT(layout.LineCount(), 4);
    auto canvas = Render(layout, 600, layout.Height(), "runs");
    auto colours = [&](int position) {
        const RECT line = layout.CaretRect(position);
        int reds = 0, blues = 0;
        for (int y = line.top; y < line.bottom; ++y)
            for (int x = 0; x < 600; ++x) {
                const COLORREF c = canvas->GetPixelAt(x, y);
                reds += GetRValue(c) > 150 && GetBValue(c) < 100 ? 1 : 0;
                blues += GetBValue(c) > 150 && GetRValue(c) < 100 ? 1 : 0;
            }
        return std::make_pair(reds, blues);
    };
    const auto [firstReds, firstBlues] = colours(0);
    EXPECT_GT(firstReds, 10);
    EXPECT_GT(firstBlues, 10);
    const auto [lastReds, lastBlues] = colours(1499);
    EXPECT_TRUE(lastReds == 0 || lastBlues == 0) << lastReds << " red, " << lastBlues << " blue";
}

TEST(TerLayout, PlacesInALongTextAreFoundAmongTheParagraphsAboutThem)
{
    // 5,000 short paragraphs: a click, a caret's line and a line move each look at a few of
    // them, and find what looking at all of them found.
    constexpr int kParagraphs = 5000;
    CTerDocument doc("Arial", 240);
    doc.paragraphs.clear();
    std::vector<int> starts;
    int length = 0;
    for (int p = 0; p < kParagraphs; ++p) {
        doc.paragraphs.push_back(Para(p % 3 ? "ab\x15" : "\x15"));
        starts.push_back(length);
        length += p % 3 ? 3 : 1;
    }
    CTerLayout layout(doc, {.width = 300});
    ASSERT_EQ(layout.LineCount(), kParagraphs);
    uint64_t questions = 0;
    const uint64_t before = TerPlacesExamined();
    for (int p = 1; p + 1 < kParagraphs; p += 97, questions += 5) {
        const int position = starts[static_cast<size_t>(p)] + (p % 3 ? 1 : 0);
        const RECT caret = layout.CaretRect(position);
        EXPECT_EQ(layout.HitTest(POINT{caret.left, caret.top + 1}), position) << p;
        EXPECT_EQ(layout.LineStart(position), starts[static_cast<size_t>(p)]) << p;
        EXPECT_EQ(layout.MoveByLines(position, 1, 0), starts[static_cast<size_t>(p) + 1]) << p;
        EXPECT_EQ(layout.MoveByLines(position, -1, 0), starts[static_cast<size_t>(p) - 1]) << p;
    }
    // Beyond the text's ends: the first and the last paragraph.
    EXPECT_EQ(layout.HitTest(POINT{0, -50}), 0);
    EXPECT_EQ(layout.HitTest(POINT{0, layout.Height() + 50}), starts.back());
    EXPECT_LE(TerPlacesExamined() - before, (questions + 2) * 64);
}

TEST(TerLayout, AWordLongerThanAnyLineWrapsAndKeepsItsPlaces)
{
    // A word of 2,000 characters: the places where it may break are the engine's own, so caret,
    // hit and line moves see only the document's characters.
    const CTerDocument doc = Plain(std::string(2000, 'm') + "\x15");
    CTerLayout layout(doc, {.width = 300});
    ASSERT_GT(layout.LineCount(), 20);
    for (int position = 0; position <= 2000; position += 7) {
        const RECT caret = layout.CaretRect(position);
        EXPECT_EQ(layout.HitTest(POINT{caret.left, caret.top + 1}), position);
        EXPECT_LE(layout.LineStart(position), position);
        EXPECT_GE(layout.LineEnd(position), position);
    }
    EXPECT_EQ(layout.MoveByLines(0, 1000, 0), layout.LineStart(2000));
}

TEST(TerLayout, ALayoutThatTellsWhetherTextIsTallerLaysOutOnlyTheStartOfALongParagraph)
{
    // Text boxes first lay their text out only to tell whether it is taller than they are.
    std::string tabs, nested = "{\\rtf1\\ansi\\trowd\\cellx9000\\pard\\intbl";
    for (int i = 0; i < 12000; ++i)
        tabs += "x\t";
    for (int i = 0; i < 8000; ++i)
        nested += "\\itap2 x\\nestcell\\nestrow ";
    nested += "\\cell\\row}";
    TerOptions quiet;
    quiet.suppressMessages = true;
    for (const std::string& bytes : {tabs, nested}) {
        CTerDocument doc;
        TerRead(doc, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), quiet);
        CTerLayout whole(doc, {.width = 300});
        CTerLayout probe(doc, {.width = 300}, 400);
        EXPECT_GT(probe.Height(), 400);
        EXPECT_LT(probe.LineCount(), whole.LineCount());
    }
    // A paragraph whose start does not reach past the height is laid out whole.
    CTerDocument doc("Arial", 240);
    TerParaFormat format = MakeDefaultParaFormat();
    format.SetMoreFlags(0x10); // no wrap: one line however long
    doc.paragraphs = {Para(std::string(20000, 'm') + "\x15", 0, TerAddParaFormat(doc, format))};
    CTerLayout whole(doc, {.width = 300});
    CTerLayout probe(doc, {.width = 300}, 400);
    EXPECT_EQ(probe.Height(), whole.Height());
    EXPECT_EQ(probe.LineEnd(0), whole.LineEnd(0));
    EXPECT_EQ(probe.ContentWidth(), whole.ContentWidth());
}
