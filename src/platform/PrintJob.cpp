/*
 * Two print jobs behind one interface. The PDF job draws each picture straight into a file through
 * cairo; the spooled job compresses pictures with zlib, collects them page by page and hands all
 * pages to Deliver when the document ends. Both expect StartDoc, then StartPage, StretchPicture
 * and EndPage for each page, then EndDoc. A start or end call out of turn returns -1, and a
 * picture outside a page is ignored.
 */
#include "platform/PrintJob.h"

#include <cmath>
#include <system_error>

#include <cairo-pdf.h>
#include <cairo.h>
#include <zlib.h>

namespace platform {

namespace {

bool ValidPicture(const PixelImage& picture)
{
    return picture.Width() > 0 && picture.Height() > 0;
}

// Paints the picture over the rectangle of a context whose unit is one printer pixel.
void PaintPicture(cairo_t* cr, const PixelImage& picture, const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (!ValidPicture(picture) || width <= 0 || height <= 0)
        return;
    // The surface wraps the picture's own pixels without copying them, four bytes each; the const
    // is cast away only because cairo asks for a writable pointer, and the surface is used just as
    // a source.
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.Data())), CAIRO_FORMAT_ARGB32,
        picture.Width(), picture.Height(), picture.Width() * 4);
    if (cairo_surface_status(source) == CAIRO_STATUS_SUCCESS) {
        cairo_save(cr);
        cairo_rectangle(cr, rect.left, rect.top, width, height);
        cairo_clip(cr);
        cairo_translate(cr, rect.left, rect.top);
        // One picture pixel becomes one source unit, so a picture 100 wide over a rectangle 400
        // wide is scaled by 4.
        cairo_scale(cr, static_cast<double>(width) / picture.Width(),
                    static_cast<double>(height) / picture.Height());
        cairo_set_source_surface(cr, source, 0, 0);
        // The filter belongs to the source pattern, so it must be set after the source. Nearest
        // keeps pixel edges hard instead of blending them.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(source);
}

// A non-null m_surface means a document is open; m_cr is made and destroyed along with it.
class PdfPrintJob : public PrintJob {
public:
    PdfPrintJob(std::filesystem::path file, double widthInches, double heightInches, int dpi)
        : m_file(std::move(file)), m_widthInches(widthInches), m_heightInches(heightInches), m_dpi(dpi)
    {
    }
    ~PdfPrintJob() override
    {
        // A surface still here means the document was started but never ended, so its partial file
        // is removed. After EndDoc it is null and the file stays.
        if (m_surface)
            AbortDoc();
    }

    bool HasPrinter() const override { return m_dpi > 0 && m_widthInches > 0 && m_heightInches > 0; }
    int GetDeviceCaps(int index) const override
    {
        switch (index) {
        case PRINTCAP_LOGPIXELSX:
        case PRINTCAP_LOGPIXELSY:
            return m_dpi;
        case PRINTCAP_HORZRES:
            // Rounded to the nearest pixel: 8.3 inches at 72 dpi are 597.6, which gives 598.
            return static_cast<int>(std::lround(m_widthInches * m_dpi));
        case PRINTCAP_VERTRES:
            return static_cast<int>(std::lround(m_heightInches * m_dpi));
        default:
            return 0;
        }
    }
    int StartDoc(const std::string& documentName) override
    {
        if (!HasPrinter() || m_surface)
            return -1;
        cairo_surface_t* surface =
            cairo_pdf_surface_create(m_file.c_str(), m_widthInches * 72.0, m_heightInches * 72.0);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            std::error_code ignored;
            // The error_code overload keeps a failed removal from throwing; the caller just gets
            // -1.
            std::filesystem::remove(m_file, ignored);
            return -1;
        }
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, documentName.c_str());
        m_surface = surface;
        m_cr = cairo_create(surface);
        m_pages = 0;
        return 1;
    }
    void AbortDoc() override
    {
        // The surface is closed before the file is removed, as cairo may write to it until then.
        Finish();
        std::error_code ignored;
        std::filesystem::remove(m_file, ignored);
    }
    int StartPage() override
    {
        if (!m_cr || m_inPage)
            return -1;
        m_inPage = true;
        cairo_save(m_cr);
        // Makes one unit a printer pixel: at 300 dpi it is 0.24 points, so 300 units span an inch.
        // The save before it pairs with the restore in EndPage; without that the scale would
        // multiply from page to page.
        cairo_scale(m_cr, 72.0 / m_dpi, 72.0 / m_dpi);
        return 1;
    }
    void StretchPicture(const PixelImage& picture, const RECT& rect) override
    {
        if (m_inPage)
            PaintPicture(m_cr, picture, rect);
    }
    int EndPage() override
    {
        if (!m_inPage)
            return -1;
        m_inPage = false;
        cairo_restore(m_cr);
        cairo_show_page(m_cr);
        ++m_pages;
        return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS ? 1 : -1;
    }
    int EndDoc() override
    {
        if (!m_surface)
            return -1;
        // A page left open is closed here, so it is shown and counted before the count is tested.
        if (m_inPage)
            EndPage();
        // A document of no page is no document.
        if (m_pages == 0) {
            AbortDoc();
            return -1;
        }
        const bool written = Finish();
        if (!written) {
            std::error_code ignored;
            std::filesystem::remove(m_file, ignored);
        }
        return written ? 1 : -1;
    }

private:
    // Closes the document and tells whether it was written. The context goes before the surface;
    // finishing writes out the remaining data, so the status is read after that and before the
    // surface is destroyed.
    bool Finish()
    {
        if (!m_surface)
            return false;
        cairo_destroy(m_cr);
        m_cr = nullptr;
        cairo_surface_finish(m_surface);
        const bool written = cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
        m_inPage = false;
        return written;
    }

    std::filesystem::path m_file;
    double m_widthInches;
    double m_heightInches;
    int m_dpi;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    bool m_inPage = false;
    int m_pages = 0;
};

} // namespace

PixelImage SpooledPrintJob::Placement::Unpack() const
{
    if (width <= 0 || height <= 0)
        return {};
    PixelImage picture(width, height);
    uLongf size = static_cast<uLongf>(width) * height * 4;
    // size goes in as the room available and comes back as the bytes unpacked; anything but
    // exactly four bytes per pixel gives an empty picture.
    if (uncompress(reinterpret_cast<Bytef*>(picture.Data()), &size, packed.data(), packed.size()) != Z_OK ||
        size != static_cast<uLongf>(width) * height * 4)
        return {};
    return picture;
}

SpooledPrintJob::SpooledPrintJob(int dpiX, int dpiY, int width, int height)
    : m_dpiX(dpiX), m_dpiY(dpiY), m_width(width), m_height(height)
{
}

int SpooledPrintJob::GetDeviceCaps(int index) const
{
    switch (index) {
    case PRINTCAP_LOGPIXELSX:
        return m_dpiX;
    case PRINTCAP_LOGPIXELSY:
        return m_dpiY;
    case PRINTCAP_HORZRES:
        return m_width;
    case PRINTCAP_VERTRES:
        return m_height;
    default:
        return 0;
    }
}

int SpooledPrintJob::StartDoc(const std::string& documentName)
{
    if (!HasPrinter() || m_inDoc)
        return -1;
    m_inDoc = true;
    m_documentName = documentName;
    m_pages.clear();
    return 1;
}

void SpooledPrintJob::AbortDoc()
{
    m_inDoc = false;
    m_inPage = false;
    m_pages.clear();
}

int SpooledPrintJob::StartPage()
{
    if (!m_inDoc || m_inPage)
        return -1;
    m_inPage = true;
    // The page is added at once, so a page without pictures is still delivered.
    m_pages.emplace_back();
    return 1;
}

void SpooledPrintJob::StretchPicture(const PixelImage& picture, const RECT& rect)
{
    if (!m_inPage || !ValidPicture(picture))
        return;
    Placement placement;
    // The packed bytes do not carry the dimensions, and Unpack needs them to size the picture.
    placement.width = picture.Width();
    placement.height = picture.Height();
    placement.rect = rect;
    const uLong raw = static_cast<uLong>(picture.Width()) * picture.Height() * 4;
    // The largest size zlib may need for this input; compress2 replaces it with the real one, to
    // which the vector is then cut.
    uLongf size = compressBound(raw);
    placement.packed.resize(size);
    // Level 1 is zlib's fastest. If packing fails, the picture is left out and the page goes on.
    if (compress2(placement.packed.data(), &size, reinterpret_cast<const Bytef*>(picture.Data()), raw, 1) != Z_OK)
        return;
    placement.packed.resize(size);
    m_pages.back().push_back(std::move(placement));
}

int SpooledPrintJob::EndPage()
{
    if (!m_inPage)
        return -1;
    m_inPage = false;
    return 1;
}

int SpooledPrintJob::EndDoc()
{
    if (!m_inDoc)
        return -1;
    m_inDoc = false;
    m_inPage = false;
    // Deliver is not called for a document without pages, which counts as failed. The pages are
    // dropped afterwards whatever the outcome.
    const bool delivered = !m_pages.empty() && Deliver(m_pages);
    m_pages.clear();
    return delivered ? 1 : -1;
}

std::unique_ptr<PrintJob> CreatePdfPrintJob(const std::filesystem::path& file, double paperWidthInches,
                                            double paperHeightInches, int dpi)
{
    // The file is not touched until StartDoc.
    return std::make_unique<PdfPrintJob>(file, paperWidthInches, paperHeightInches, dpi);
}

} // namespace platform
