/*
 * Prints a course's table of contents as one print job: the time and title, a black bar, then the
 * books with their chapter and page captions. PrintTableOfContents picks a printer and passes it
 * to PrintTableOfContentsOn, which opens the document and its first page and calls PrintPages for
 * each book. One TocPrintLayout travels through these calls, and its y is the running position
 * that PrintTextLine advances. As any printed line may turn the page, callers fetch the canvas
 * again before they change its font.
 */
#include "course/TocPrint.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "platform/PrinterDC.h"
#include "storage/MessageBox.h"

namespace {

LOGFONT ArialFont(int height, bool underline)
{
    LOGFONT font;
    // A small aspect can divide down to 0, as 4 / 5 does; the floor of 1 keeps the height
    // positive.
    font.lfHeight = height > 0 ? height : 1;
    font.lfWeight = FW_NORMAL;
    font.lfUnderline = underline ? 1 : 0;
    font.lfFaceName = "Arial";
    return font;
}

std::string NowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%m/%d/%Y, %H:%M:%S", &local);
    return text;
}

} // namespace

TocPrintLayout TocPrintLayout::ForPrinter(const platform::PrinterDC& printer)
{
    TocPrintLayout layout;
    const int dx = printer.GetDeviceCaps(platform::PRINTER_LOGPIXELSX);
    const int dy = printer.GetDeviceCaps(platform::PRINTER_LOGPIXELSY);
    layout.chapterIndent = dx / 2;
    // The deeper indents are multiples of the already truncated half inch, so the steps stay
    // equal: 75 dots per inch give 37, 74 and 111.
    layout.pageIndent = 2 * layout.chapterIndent;
    layout.thirdIndent = 3 * layout.chapterIndent;
    layout.y = dy / 4;
    layout.topMargin = dy / 4;
    layout.leftMargin = dx / 4;
    layout.pageHeight = printer.GetDeviceCaps(platform::PRINTER_VERTRES);
    layout.pageWidth = printer.GetDeviceCaps(platform::PRINTER_HORZRES);
    layout.aspect = printer.GetDeviceCaps(platform::PRINTER_ASPECTX);
    return layout;
}

bool PrintTextLine(platform::PrinterDC& printer, TocPrintLayout& layout, int x, const std::string& text)
{
    platform::Canvas* canvas = printer.GetCanvas();
    if (!canvas)
        return false;
    // A blank line is measured as "X" so that it takes up room, and the floor of 1 makes y advance
    // on every line.
    const int height = std::max(1, canvas->GetTextExtent(text.empty() ? std::string("X") : text).cy);
    if (layout.y + height > layout.pageHeight - layout.topMargin) {
        // The font goes with the page: the new page takes the one in use.
        const LOGFONT* current = canvas->GetFont();
        const bool hadFont = current != nullptr;
        const LOGFONT font = hadFont ? *current : LOGFONT();
        printer.EndPage();
        if (printer.StartPage() < 1)
            return false;
        canvas = printer.GetCanvas();
        if (hadFont)
            canvas->SelectFont(font);
        canvas->SetBkMode(TRANSPARENT);
        layout.y = layout.topMargin;
    }
    if (!text.empty())
        canvas->TextOut(x, layout.y, text);
    layout.y += height;
    return true;
}

void CNavObjBase::PrintPages(platform::PrinterDC& printer, TocPrintLayout& layout)
{
    platform::Canvas* canvas = printer.GetCanvas();
    if (!canvas)
        return;
    const LOGFONT previous = canvas->SelectFont(ArialFont(layout.aspect / 6, true));
    PrintTextLine(printer, layout, 0, std::string());
    PrintTextLine(printer, layout, layout.leftMargin, GetName());
    // The name may have gone onto a new page, so the canvas is fetched again before the underline
    // is switched off.
    if ((canvas = printer.GetCanvas()) == nullptr)
        return;
    canvas->SelectFont(ArialFont(layout.aspect / 6, false));
    for (int i = 0; i < GetPageCount(); ++i) {
        // A chapter's caption comes just before its first page; later pages follow under it until
        // the next chapter start.
        if (IsChapterStart(i) && !PrintTextLine(printer, layout, layout.chapterIndent, GetChapterCaption(i)))
            return;
        if (!PrintTextLine(printer, layout, layout.pageIndent, GetPageCaption(i)))
            return;
    }
    if ((canvas = printer.GetCanvas()) != nullptr)
        canvas->SelectFont(previous);
}

BOOL CNavObjArray::PrintTableOfContentsOn(platform::PrinterDC& printer, const std::string& title)
{
    if (GetCount() == 0)
        return FALSE;
    if (printer.StartDoc("Table of Contents") < 1) {
        MLMessageBox(kTocStartDocFailedMessage, "STARTDOC escape problem!", MB_ICONERROR);
        printer.EndDoc();
        return FALSE;
    }
    // From here on the document is open, so each early exit must abort it.
    if (printer.StartPage() < 1) {
        printer.AbortDoc();
        return FALSE;
    }
    TocPrintLayout layout = TocPrintLayout::ForPrinter(printer);
    platform::Canvas* canvas = printer.GetCanvas();
    canvas->SetBkMode(TRANSPARENT);
    canvas->SetTextColor(RGB(0, 0, 0));
    const LOGFONT previous = canvas->SelectFont(ArialFont(layout.aspect / 5, false));
    PrintTextLine(printer, layout, layout.leftMargin, NowText() + "  " + title);
    if ((canvas = printer.GetCanvas()) == nullptr) {
        printer.AbortDoc();
        return FALSE;
    }
    canvas->SelectFont(previous);
    // A bar of 20 one-dot lines under the heading; the lines below start where it starts.
    canvas->FillSolidRect(RECT{layout.leftMargin, layout.y, layout.pageWidth - layout.leftMargin, layout.y + 20},
                          RGB(0, 0, 0));
    for (int b = 0; b < GetCount(); ++b) {
        // PrintPages prints a blank line of its own, so two stand before each book's name.
        if (!PrintTextLine(printer, layout, 0, std::string())) {
            printer.AbortDoc();
            return FALSE;
        }
        GetBook(b)->PrintPages(printer, layout);
        // PrintPages returns nothing; a missing canvas is what tells this loop to abandon the job.
        if (!printer.GetCanvas()) {
            printer.AbortDoc();
            return FALSE;
        }
    }
    printer.EndPage();
    return printer.EndDoc() > 0 ? TRUE : FALSE;
}

void CNavObjArray::PrintTableOfContents(const std::string& title)
{
    if (GetCount() == 0)
        return;
    std::unique_ptr<platform::PrinterDC> printer;
    // A cancelled choice ends silently, while IDOK without a printer is reported below.
    if (platform::ChoosePrinter(printer) != IDOK)
        return;
    if (!printer) {
        MLMessageBox(kTocPrinterFailedMessage, "GetPrinterDC Failed!", MB_ICONERROR);
        return;
    }
    PrintTableOfContentsOn(*printer, title);
}
