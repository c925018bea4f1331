// The printed table of contents: the layout in printer dots, and the line printer that turns
// the page when a line would pass the bottom margin.
#pragma once

#include <string>

namespace platform {
class PrinterDC;
}

constexpr unsigned kTocPrinterFailedMessage = 184002;
constexpr unsigned kTocStartDocFailedMessage = 184003;

struct TocPrintLayout {
    int chapterIndent = 0;
    int pageIndent = 0;
    int thirdIndent = 0;
    int y = 0;
    int topMargin = 0;
    int leftMargin = 0;
    int pageHeight = 0;
    int pageWidth = 0;
    int aspect = 0;

    static TocPrintLayout ForPrinter(const platform::PrinterDC& printer);
};

// Draws the text at (x, layout.y) in the printer's current font and moves y down a line, first
// turning the page when the line would pass the bottom margin; FALSE when no page could start.
bool PrintTextLine(platform::PrinterDC& printer, TocPrintLayout& layout, int x, const std::string& text);
