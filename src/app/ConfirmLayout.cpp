/*
 * Computes the geometry of a message box from its style bits, its text and a line measure passed
 * in by the caller, without touching a window. LayoutConfirmBox stacks the parts from the top
 * down: the text extent sets the width and helps place the button row, the row places the check
 * box, and that gives the client height. Styles are read through masks, so icon and button bits
 * can be combined.
 */
#include "app/ConfirmLayout.h"

#include <algorithm>

ConfirmIcon IconForStyle(UINT style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
        return ConfirmIcon::Stop;
    case MB_ICONQUESTION:
        return ConfirmIcon::Question;
    case MB_ICONEXCLAMATION:
        return ConfirmIcon::Exclamation;
    case MB_ICONASTERISK:
        return ConfirmIcon::Information;
    default:
        return ConfirmIcon::None;
    }
}

SIZE MeasureConfirmText(const std::string& text, const MeasureLine& measure)
{
    SIZE total{0, 0};
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        // Without a further break the rest of the text is the last line. Empty text is thus still
        // measured once, as one empty line.
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const SIZE size = measure(line);
        total.cy += size.cy;
        // The 14 is added to the running width before comparing, so line order matters: widths 96
        // then 12 give 110, but 12 then 96 give 96.
        total.cx = std::max(size.cx, total.cx + 14);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return total;
}

ConfirmLayoutResult LayoutConfirmBox(const ConfirmTemplate& box, UINT style, const std::string& text,
                                     const MeasureLine& measure, SIZE button)
{
    ConfirmLayoutResult out;
    const SIZE extent = MeasureConfirmText(text, measure);
    out.text = RECT{box.text.left, box.text.top, box.text.left + extent.cx, box.text.top + extent.cy};
    // The template's width is a minimum; the box widens only when the text plus a 10-pixel margin
    // needs more.
    out.clientWidth = std::max<int>(box.clientWidth, out.text.right + 10);

    // The lower of icon and text decides: with the icon ending at 42 and the text at 53, the row
    // starts at 67.
    const int top = std::max(box.icon.bottom, out.text.bottom) + 4 + 10;
    const int c = out.clientWidth / 2;
    const int width = std::max<int>(40, button.cx);
    const int height = std::max<int>(25, button.cy);
    std::vector<std::pair<const char*, int>> row;
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        row = {{"O&K", IDOK}, {"&Cancel", IDCANCEL}};
        break;
    case MB_YESNOCANCEL:
        row = {{"&Yes", IDYES}, {"&No", IDNO}, {"&Cancel", IDCANCEL}};
        break;
    case MB_YESNO:
        row = {{"&Yes", IDYES}, {"&No", IDNO}};
        break;
    case MB_RETRYCANCEL:
        row = {{"&Retry", IDRETRY}, {"&Cancel", IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        row = {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}};
        break;
    default:
        row = {{"O&K", IDOK}};
        break;
    }
    // With 40-pixel buttons: one at c - 20; two at c - 44 and c + 4; three at c - 68, c - 20, c + 28.
    const int count = static_cast<int>(row.size());
    // Half the row's whole span, gaps included, is taken off the centre. Two buttons widened to 60
    // span 128, so they start at c - 64 and c + 4.
    int left = c - (count * width + (count - 1) * 8) / 2;
    for (const auto& [caption, id] : row) {
        out.buttons.push_back(ConfirmButton{caption, id, RECT{left, top, left + width, top + height}});
        left += width + 8;
    }
    const int checkHeight = box.check.bottom - box.check.top;
    const int checkTop = top + height + 10;
    out.check = RECT{box.check.left, checkTop, box.check.right, checkTop + checkHeight};
    out.clientHeight = out.check.bottom + 4;
    return out;
}

int StoredConfirmAnswer(UINT style)
{
    const UINT buttons = style & MB_TYPEMASK;
    return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL || buttons == MB_ABORTRETRYIGNORE) ? IDYES : IDOK;
}
