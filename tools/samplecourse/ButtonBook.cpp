/*
 * Turns short button descriptions into data chunks and fills a two-page book with them, which is
 * then appended to a course plan. One helper sets up a CFunctionButton, lets it write its chunk
 * and hands the chunk back, so the two builders used by other books give buttons with the same
 * font as this book's own. The face pictures are drawn and encoded first, and the plan is changed
 * only when both have succeeded.
 */
#include "ButtonBook.h"

#include <string>
#include <vector>

#include "PictureBook.h"
#include "app/CourseWriting.h"
#include "objects/buttons/FunctionButton.h"
#include "platform/Canvas.h"

namespace {

constexpr int kBookId = 7;
constexpr const char* kFace = "button-face.bmp";
constexpr const char* kRollover = "button-over.bmp";
constexpr int kFaceWidth = 120;
constexpr int kFaceHeight = 60;
constexpr int kFirst = 256;
constexpr int kPrevious = 257;
constexpr int kNext = 258;
constexpr int kStartTest = 260;
constexpr int kWordIndex = 15;
// The default code of a spec, kept by the buttons that only show a look.
constexpr int kDoNothing = -2;

struct ButtonSpec {
    RECT rect;
    std::string caption;
    int code = kDoNothing;
    int border = 0;
    // With -1 the button has no colour of its own: the cast to COLORREF makes it 0xFFFFFFFF, which
    // RGB() cannot produce because it leaves the top byte zero.
    int background = -1;
    int hotKey = 0;
    std::string toolTip;
    std::string face;
    std::string rollover;
    std::string target; // the action's target: the test file of a test start
};

// The layout of the chunk stays the business of CFunctionButton: a temporary button is filled,
// asked to write itself and dropped.
CDataChunk Button(const ButtonSpec& spec)
{
    CFunctionButton button(nullptr, nullptr, spec.code, "");
    button.m_nLeft = spec.rect.left;
    button.m_nTop = spec.rect.top;
    // The rectangle becomes a position and a size, so {40, 420, 160, 456} is stored as 120 by 36.
    button.m_nWidth = spec.rect.right - spec.rect.left;
    button.m_nHeight = spec.rect.bottom - spec.rect.top;
    button.m_strText = spec.caption;
    button.m_nBorder = spec.border;
    button.m_crBkgColor = static_cast<COLORREF>(spec.background);
    button.m_wHotKey = static_cast<WORD>(spec.hotKey);
    button.m_strToolTip = spec.toolTip;
    button.m_strFaceImage = spec.face;
    button.m_strFocusImage = spec.rollover;
    button.m_action.m_strJumpPageName = spec.target;
    // The font is read, changed and set again, so the fields not named here keep the button's own
    // values.
    CFontSpec font = button.GetButtonFont();
    font.lfHeight = -13;
    font.lfWeight = 700;
    button.SetButtonFont(font, FALSE);
    // Comes last, since a field set after it would be absent from the returned chunk.
    button.UpdateDataChunk(1);
    return button.m_dataChunk;
}

void DrawFace(platform::Canvas& c, COLORREF sky, COLORREF disc, const char* text)
{
    c.FillSolidRect(RECT{0, 0, kFaceWidth, kFaceHeight}, sky);
    c.SelectPen(platform::Pen{PS_SOLID, 2, RGB(40, 40, 40)});
    c.SelectBrush(platform::Brush::Solid(disc));
    c.Ellipse(8, 8, 52, 52);
    LOGFONT font;
    font.lfHeight = -16;
    font.lfWeight = 700;
    font.lfFaceName = "Arial";
    c.SelectFont(font);
    c.SetBkMode(TRANSPARENT);
    c.SetTextColor(RGB(20, 20, 20));
    // The text area starts at 56, to the right of the disc that ends at 52.
    RECT r{56, 0, kFaceWidth, kFaceHeight};
    c.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// BmpBytes takes a plain function pointer with a canvas as its only argument, so each set of
// colours needs a function of its own.
void DrawFaceUp(platform::Canvas& c) { DrawFace(c, RGB(200, 230, 255), RGB(60, 170, 60), "Go"); }
void DrawFaceOver(platform::Canvas& c) { DrawFace(c, RGB(255, 240, 180), RGB(250, 200, 40), "Go!"); }

// The navigation row of a page: the buttons and their hot keys.
void AddNavigation(std::vector<CDataChunk>& objects, bool first, bool previous, bool next)
{
    // Each button has a fixed place, so one left out leaves a gap and the others stay put.
    if (first)
        objects.push_back(Button({{40, 420, 160, 456}, "&First", kFirst, 0, -1, 'F', "First page of the book (F)"}));
    if (previous)
        objects.push_back(
            Button({{180, 420, 300, 456}, "&Previous", kPrevious, 0, -1, 'P', "Previous page (P)"}));
    if (next)
        objects.push_back(Button({{320, 420, 440, 456}, "&Next", kNext, 0, -1, 'N', "Next page (N)"}));
}

} // namespace

CDataChunk TestButton(const RECT& rect, const std::string& caption, const std::string& testFile,
                      const std::string& toolTip)
{
    // The values go in by position; the two empty strings skip the face and rollover so that
    // testFile lands in target.
    return Button({rect, caption, kStartTest, 0, -1, 0, toolTip, "", "", testFile});
}

CDataChunk WordIndexButton(const RECT& rect, const std::string& caption, const std::string& toolTip)
{
    return Button({rect, caption, kWordIndex, 0, -1, 0, toolTip});
}

bool AddButtonBook(CoursePlan& plan)
{
    std::vector<uint8_t> face;
    std::vector<uint8_t> over;
    // A failure of either picture returns before the plan is touched.
    if (!BmpBytes(kFaceWidth, kFaceHeight, DrawFaceUp, face) || !BmpBytes(kFaceWidth, kFaceHeight, DrawFaceOver, over))
        return false;
    plan.media.emplace_back(kFace, std::move(face));
    plan.media.emplace_back(kRollover, std::move(over));

    PagePlan buttons{"Buttons - Buttons, chapter 1, page 1", "Function buttons", 1, 0, RGB(238, 238, 230)};
    const char* const borders[] = {"Normal", "Flat", "Sunken", "Outline", "None"};
    // The index is both the border number and the column, so the names must stay in border order.
    // Button 3, "Outline", runs from 40 + 360 = 400 to 510.
    for (int i = 0; i < 5; ++i)
        buttons.objects.push_back(Button({{40 + i * 120, 40, 150 + i * 120, 80}, borders[i], kDoNothing, i, -1, 0,
                                          std::string("Border: ") + borders[i]}));
    buttons.objects.push_back(Button({{40, 120, 230, 170}, "A coloured\\nface", kDoNothing, 0,
                                      static_cast<int>(RGB(255, 196, 64)), 0, "A face colour of its own"}));
    // The button is 128 by 68, 8 pixels more each way than its 120 by 60 picture.
    buttons.objects.push_back(Button({{280, 110, 408, 178}, "Go", kDoNothing, 0, -1, 0,
                                      "A picture face that changes under the pointer", kFace, kRollover}));
    AddNavigation(buttons.objects, true, false, true);

    PagePlan after{"Turned by a button - Buttons, chapter 1, page 2", "Function buttons", 0, 0, RGB(230, 238, 250)};
    AddNavigation(after.objects, true, true, false);
    plan.books.push_back({"BUTTONS.NAV", kBookId, "Buttons", {buttons, after}});
    return true;
}
