#include "platform/PrinterDC.h"

#include <system_error>
#include <utility>

namespace platform {

namespace {

PrinterChooser g_chooser;

PixelImage PictureOf(const Canvas& canvas)
{
    canvas.Flush();
    PixelImage picture(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(canvas.Data() + static_cast<size_t>(y) * canvas.Stride());
        uint32_t* out = picture.Row(y);
        for (int x = 0; x < canvas.Width(); ++x)
            out[x] = row[x] | 0xFF000000u;
    }
    return picture;
}

// The PDF canvas is the whole document; each page is one of its pages.
class PdfPrinterDC : public PrinterDC {
public:
    PdfPrinterDC(std::filesystem::path file, int width, int height)
        : m_file(std::move(file)), m_width(width), m_height(height)
    {
    }
    ~PdfPrinterDC() override
    {
        if (m_canvas)
            AbortDoc();
    }
    int GetDeviceCaps(int index) const override
    {
        switch (index) {
        case PRINTER_HORZRES: return m_width;
        case PRINTER_VERTRES: return m_height;
        case PRINTER_ASPECTX: return 36;
        case PRINTER_LOGPIXELSX:
        case PRINTER_LOGPIXELSY: return 72;
        default: return 0;
        }
    }
    int StartDoc(const std::string&) override
    {
        if (m_canvas)
            return 0;
        m_canvas = Canvas::CreatePdf(m_file, m_width, m_height);
        if (!m_canvas || !m_canvas->IsValid()) {
            AbortDoc();
            return 0;
        }
        return 1;
    }
    int StartPage() override
    {
        if (!m_canvas || m_inPage)
            return 0;
        m_inPage = true;
        m_canvas->StartPage();
        return 1;
    }
    Canvas* GetCanvas() override { return m_inPage ? m_canvas.get() : nullptr; }
    int EndPage() override
    {
        if (!m_inPage)
            return 0;
        m_inPage = false;
        m_canvas->EndPage();
        return 1;
    }
    int EndDoc() override
    {
        if (!m_canvas)
            return 0;
        if (m_inPage)
            EndPage();
        const bool valid = m_canvas->IsValid();
        m_canvas.reset();
        return valid ? 1 : 0;
    }
    void AbortDoc() override
    {
        m_canvas.reset();
        m_inPage = false;
        std::error_code ignored;
        std::filesystem::remove(m_file, ignored);
    }

private:
    std::filesystem::path m_file;
    int m_width;
    int m_height;
    std::unique_ptr<Canvas> m_canvas;
    bool m_inPage = false;
};

} // namespace

SpoolingPrinterDC::SpoolingPrinterDC(int dpi, int width, int height, Deliver deliver)
    : m_dpi(dpi), m_width(width), m_height(height), m_deliver(std::move(deliver))
{
}

int SpoolingPrinterDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case PRINTER_HORZRES: return m_width;
    case PRINTER_VERTRES: return m_height;
    case PRINTER_ASPECTX: return 36;
    case PRINTER_LOGPIXELSX:
    case PRINTER_LOGPIXELSY: return m_dpi;
    default: return 0;
    }
}

int SpoolingPrinterDC::StartDoc(const std::string& documentName)
{
    if (m_inDoc || m_dpi <= 0 || m_width <= 0 || m_height <= 0)
        return 0;
    m_inDoc = true;
    m_documentName = documentName;
    m_pages.clear();
    return 1;
}

int SpoolingPrinterDC::StartPage()
{
    if (!m_inDoc || m_page)
        return 0;
    m_page = std::make_unique<Canvas>(m_width, m_height);
    m_page->StartPage();
    return 1;
}

int SpoolingPrinterDC::EndPage()
{
    if (!m_page)
        return 0;
    m_pages.push_back(PictureOf(*m_page));
    m_page.reset();
    return 1;
}

int SpoolingPrinterDC::EndDoc()
{
    if (!m_inDoc)
        return 0;
    if (m_page)
        EndPage();
    m_inDoc = false;
    const bool delivered = m_deliver && m_deliver(m_documentName, m_pages);
    m_pages.clear();
    return delivered ? 1 : 0;
}

void SpoolingPrinterDC::AbortDoc()
{
    m_page.reset();
    m_pages.clear();
    m_inDoc = false;
}

std::unique_ptr<PrinterDC> CreatePdfPrinterDC(const std::filesystem::path& file, double widthInches,
                                              double heightInches)
{
    return std::make_unique<PdfPrinterDC>(file, static_cast<int>(widthInches * 72.0 + 0.5),
                                          static_cast<int>(heightInches * 72.0 + 0.5));
}

PrinterChooser SetPrinterChooser(PrinterChooser chooser)
{
    PrinterChooser previous = std::move(g_chooser);
    g_chooser = std::move(chooser);
    return previous;
}

int ChoosePrinter(std::unique_ptr<PrinterDC>& printer, bool landscape)
{
    printer.reset();
    if (!g_chooser)
        return IDOK;
    return g_chooser(printer, landscape);
}

} // namespace platform
