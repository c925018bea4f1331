// A print job as the printing code drives a printer's device context: the printer's resolution
// and printable area in its own pixels, one document of pages, and pictures stretched into
// rectangles of a page. The program's job comes from the toolkit's print dialog
// (ui/WxPrintJob.h); a job that writes a PDF file serves tests and anyone who wants a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/WinTypes.h"

namespace platform {

// The device facts a printing caller reads (the values of GetDeviceCaps).
enum PrintDeviceCap : int {
    PRINTCAP_HORZRES = 8,   // printable width in printer pixels
    PRINTCAP_VERTRES = 10,  // printable height in printer pixels
    PRINTCAP_LOGPIXELSX = 88,
    PRINTCAP_LOGPIXELSY = 90,
};

class PrintJob {
public:
    virtual ~PrintJob() = default;
    // False when the job has no printer behind it: every document start then fails.
    virtual bool HasPrinter() const = 0;
    virtual int GetDeviceCaps(int index) const = 0;
    // Above 0 when the document started.
    virtual int StartDoc(const std::string& documentName) = 0;
    virtual void AbortDoc() = 0;
    // Above 0 when the page started.
    virtual int StartPage() = 0;
    // Draws the picture over the rectangle (printer pixels) of the page, each printer pixel
    // taking the nearest picture pixel.
    virtual void StretchPicture(const PixelImage& picture, const RECT& rect) = 0;
    virtual int EndPage() = 0;
    // Above 0 when the document was delivered (written, handed to the printer).
    virtual int EndDoc() = 0;
};

// A job that keeps its pages in memory and hands the whole document over at its end: the base
// of jobs whose printer takes a document only as a whole. Pages are kept in order.
class SpooledPrintJob : public PrintJob {
public:
    // A picture kept deflated: a rendered page packs to a small part of its pixels.
    struct Placement {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> packed;
        RECT rect{};
        // The picture again; an empty one when the packed bytes do not inflate to its size.
        PixelImage Unpack() const;
    };
    using Page = std::vector<Placement>;

    SpooledPrintJob(int dpiX, int dpiY, int width, int height);
    bool HasPrinter() const override { return m_dpiX > 0 && m_dpiY > 0 && m_width > 0 && m_height > 0; }
    int GetDeviceCaps(int index) const override;
    int StartDoc(const std::string& documentName) override;
    void AbortDoc() override;
    int StartPage() override;
    void StretchPicture(const PixelImage& picture, const RECT& rect) override;
    int EndPage() override;
    int EndDoc() override;

    const std::string& DocumentName() const { return m_documentName; }

protected:
    // Delivers the finished document; false when it could not.
    virtual bool Deliver(const std::vector<Page>& pages) = 0;

private:
    int m_dpiX;
    int m_dpiY;
    int m_width;
    int m_height;
    bool m_inDoc = false;
    bool m_inPage = false;
    std::string m_documentName;
    std::vector<Page> m_pages;
};

// A job writing a PDF file: paper of the given size in inches (the whole sheet is printable), at
// dpi printer pixels per inch. The file is written when the document ends; an aborted document
// leaves no file.
std::unique_ptr<PrintJob> CreatePdfPrintJob(const std::filesystem::path& file, double paperWidthInches,
                                            double paperHeightInches, int dpi);

} // namespace platform
