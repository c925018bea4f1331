// A printer as the printing code draws on it: its resolution and printable area in its own
// dots, one document of pages, and a canvas for the page being drawn. The program's printer is
// chosen in the toolkit's print dialog (ui/WxPrinter.h), which takes the finished pages as
// pictures; a printer writing a PDF file serves tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace platform {

// The device facts a printing caller reads (the indexes of GetDeviceCaps).
enum PrinterCap : int {
    PRINTER_HORZRES = 8,   // printable width in dots
    PRINTER_VERTRES = 10,  // printable height in dots
    PRINTER_ASPECTX = 40,  // relative width of a dot
    PRINTER_LOGPIXELSX = 88,
    PRINTER_LOGPIXELSY = 90,
};

class PrinterDC {
public:
    virtual ~PrinterDC() = default;
    virtual int GetDeviceCaps(int index) const = 0;
    // Above 0 when the document started.
    virtual int StartDoc(const std::string& documentName) = 0;
    // Above 0 when the page started; its canvas is then white and the size of the printable
    // area.
    virtual int StartPage() = 0;
    // The page being drawn; none outside a page.
    virtual Canvas* GetCanvas() = 0;
    virtual int EndPage() = 0;
    // Above 0 when the document was delivered (written, handed to the printer).
    virtual int EndDoc() = 0;
    // Drops the document: nothing is delivered.
    virtual void AbortDoc() = 0;
};

// The ended pages of a document, each kept compressed in a private temporary file until it is
// printed and made whole again one at a time: a course of hundreds of pages takes the memory of
// one page and the disk its pages' contents need (mostly plain paper), not hundreds of whole
// pictures. The file has no name in any folder, so it goes with the pages, even when the
// program ends early.
class SpooledPages {
public:
    SpooledPages() = default;
    ~SpooledPages();
    SpooledPages(SpooledPages&& other) noexcept;
    SpooledPages& operator=(SpooledPages&& other) noexcept;
    SpooledPages(const SpooledPages&) = delete;
    SpooledPages& operator=(const SpooledPages&) = delete;

    // Makes the file in the program's temporary folder; false when it cannot be made.
    bool Open();
    // Keeps the picture on the canvas as the next page, opaque; false, with the pages as they
    // were, when it could not be kept (no file, a full disk).
    bool Add(const Canvas& page);
    size_t size() const { return m_pages.size(); }
    bool empty() const { return m_pages.empty(); }
    // The page as it was added; false, with an empty picture, when it cannot be read back.
    bool Read(size_t index, PixelImage& picture) const;
    // The bytes the pages take in the file.
    uint64_t SpooledBytes() const { return m_end; }

private:
    struct Entry {
        uint64_t offset;
        uint64_t length;
        int width;
        int height;
    };
    void Close();

    int m_fd = -1;
    uint64_t m_end = 0;
    std::vector<Entry> m_pages;
};

// A printer whose pages are pictures at its resolution, spooled until the document ends and
// then handed on.
class SpoolingPrinterDC : public PrinterDC {
public:
    using Deliver = std::function<bool(const std::string& documentName, SpooledPages& pages)>;
    // dpi dots per inch over a printable area of width x height dots.
    SpoolingPrinterDC(int dpi, int width, int height, Deliver deliver);
    int GetDeviceCaps(int index) const override;
    int StartDoc(const std::string& documentName) override;
    int StartPage() override;
    Canvas* GetCanvas() override { return m_page.get(); }
    int EndPage() override;
    int EndDoc() override;
    void AbortDoc() override;

private:
    int m_dpi;
    int m_width;
    int m_height;
    Deliver m_deliver;
    bool m_inDoc = false;
    std::string m_documentName;
    std::unique_ptr<Canvas> m_page;
    SpooledPages m_pages;
    // A page that could not be spooled: the document can no longer be delivered whole.
    bool m_lost = false;
};

// A printer writing a PDF file of paper of the size in inches (the whole sheet printable) at 72
// dots per inch; the file is complete when the document ends, and an aborted document leaves
// none.
std::unique_ptr<PrinterDC> CreatePdfPrinterDC(const std::filesystem::path& file, double widthInches,
                                              double heightInches);

// The print dialog of the program, opened on landscape paper when asked: IDOK with the chosen
// printer, or with none when the printer could not be opened; IDCANCEL when the user
// cancelled. Without a chooser installed there is no printer (IDOK with none).
using PrinterChooser = std::function<int(std::unique_ptr<PrinterDC>& printer, bool landscape)>;
PrinterChooser SetPrinterChooser(PrinterChooser chooser);
int ChoosePrinter(std::unique_ptr<PrinterDC>& printer, bool landscape = false);

} // namespace platform
