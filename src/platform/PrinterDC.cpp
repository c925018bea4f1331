/*
 * Implements two printers behind one interface, and the page store that one of them uses. The PDF
 * printer draws straight into a canvas bound to its file, while the spooling printer draws each
 * page on a canvas in memory, compresses it to an unnamed temporary file when the page ends, and
 * passes the stored pages to a callback when the document ends. Both expect StartDoc, then
 * StartPage, drawing and EndPage for each page, then EndDoc; a call out of that order returns 0. A
 * replaceable chooser function supplies the program's printer.
 */
#include "platform/PrinterDC.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/SystemFolders.h"

namespace platform {

namespace {

// While this is empty, ChoosePrinter succeeds without giving a printer.
PrinterChooser g_chooser;

// Pages go through zlib in pieces of this size; a page is never whole in its compressed form.
constexpr size_t kSpoolChunk = 64 * 1024;

// pwrite or pread until the whole span has gone through; a call that moves nothing fails.
template <typename Byte, typename Call>
bool WholeSpanAt(Call call, int fd, Byte* data, size_t size, uint64_t offset)
{
    while (size > 0) {
        const ssize_t n = call(fd, data, size, static_cast<off_t>(offset));
        // An interrupted call has moved nothing, so the same span is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero has to fail as well: pread returns it at the end of the file, and trying again
        // would loop forever.
        if (n <= 0)
            return false;
        // A call may move only part of the span. If 40000 of 65536 bytes went through, the next
        // call asks for the other 25536 at an offset 40000 further on.
        data += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool WriteAt(int fd, const uint8_t* data, size_t size, uint64_t offset)
{
    return WholeSpanAt(::pwrite, fd, data, size, offset);
}

bool ReadAt(int fd, uint8_t* data, size_t size, uint64_t offset)
{
    return WholeSpanAt(::pread, fd, data, size, offset);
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
        // A canvas still held here means the document was neither ended nor aborted, so its
        // partial file is removed. EndDoc lets go of the canvas, which keeps a finished file out
        // of this.
        if (m_canvas)
            AbortDoc();
    }
    int GetDeviceCaps(int index) const override
    {
        switch (index) {
        case PRINTER_HORZRES: return m_width;
        case PRINTER_VERTRES: return m_height;
        case PRINTER_ASPECTX: return 36;
        // The resolution is fixed and must agree with the factor of 72 in CreatePdfPrinterDC,
        // which turns inches into this printer's dots.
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
            // Also drops a canvas that exists but is not valid; otherwise the printer would seem
            // to be in a document and refuse the next start.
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
    // The canvas lives as long as the document but is given out only between StartPage and
    // EndPage.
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
        // The canvas goes before the file, so anything it writes while being destroyed is removed
        // too.
        m_canvas.reset();
        m_inPage = false;
        // With an error code, remove does not throw when it fails, which matters because the
        // destructor comes through here.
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

SpooledPages::~SpooledPages()
{
    Close();
}

// The source is left as if never opened, so its destructor does not close the descriptor that now
// belongs here.
SpooledPages::SpooledPages(SpooledPages&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_end(std::exchange(other.m_end, 0)), m_pages(std::move(other.m_pages))
{
    other.m_pages.clear();
}

SpooledPages& SpooledPages::operator=(SpooledPages&& other) noexcept
{
    // Without this check a self-assignment would close the very file it is meant to keep.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_end = std::exchange(other.m_end, 0);
        m_pages = std::move(other.m_pages);
        other.m_pages.clear();
    }
    return *this;
}

// Closing the descriptor also frees the disk space, since the file has no name. A repeated call
// finds -1 and closes nothing.
void SpooledPages::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_end = 0;
    m_pages.clear();
}

bool SpooledPages::Open()
{
    Close();
    const std::string folder = TempDirectory();
    // A file made without a name cannot be left behind; where the file system cannot make one,
    // the named file loses its name at once.
    m_fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        // No separator is added, so the file lands inside the folder only if TempDirectory returns
        // a path ending in one.
        std::string pattern = folder + "spool-XXXXXX";
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd >= 0)
            ::unlink(pattern.c_str());
    }
    return m_fd >= 0;
}

// Writes the page as one zlib stream of its own from m_end on, a row at a time. The entry and
// m_end change only after the whole stream is written, so the next page simply overwrites what a
// failed one left.
bool SpooledPages::Add(const Canvas& page)
{
    const int width = page.Width();
    const int height = page.Height();
    if (m_fd < 0 || width <= 0 || height <= 0 || !page.IsValid())
        return false;
    // Pending drawing has to reach the pixel memory before the rows are read from it.
    page.Flush();
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK)
        return false;
    // Three bytes a pixel: the pages are opaque.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    std::vector<uint8_t> out(kSpoolChunk);
    uint64_t written = 0;
    auto pump = [&](int flush) {
        for (;;) {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            const int result = deflate(&z, flush);
            // Without Z_FINISH, Z_BUF_ERROR is harmless: the last call filled the buffer exactly
            // and nothing was left to do.
            if (result == Z_STREAM_ERROR || (flush == Z_FINISH && result == Z_BUF_ERROR))
                return false;
            const size_t produced = out.size() - z.avail_out;
            if (produced > 0 && !WriteAt(m_fd, out.data(), produced, m_end + written))
                return false;
            written += produced;
            // Room left in the buffer means deflate has used up the row. At the finish only
            // Z_STREAM_END will do, as the stream's tail may need several buffers.
            if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_out != 0)
                return true;
        }
    };
    bool kept = true;
    for (int y = 0; kept && y < height; ++y) {
        // Stride counts bytes and may be larger than four times the width, so each row start is
        // worked out from it.
        const auto* pixels = reinterpret_cast<const uint32_t*>(page.Data() + static_cast<size_t>(y) * page.Stride());
        uint8_t* rgb = row.data();
        for (int x = 0; x < width; ++x, rgb += 3) {
            // A pixel 0xFF123456 is stored as the bytes 12 34 56; the alpha byte is dropped and
            // Read puts 0xFF back.
            rgb[0] = static_cast<uint8_t>(pixels[x] >> 16);
            rgb[1] = static_cast<uint8_t>(pixels[x] >> 8);
            rgb[2] = static_cast<uint8_t>(pixels[x]);
        }
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        kept = pump(Z_NO_FLUSH);
    }
    kept = kept && pump(Z_FINISH);
    deflateEnd(&z);
    if (!kept)
        return false;
    m_pages.push_back(Entry{m_end, written, width, height});
    m_end += written;
    return true;
}

// Builds the page in a separate picture and moves it out only when the stream proves complete, so
// the caller gets a whole page or an empty picture.
bool SpooledPages::Read(size_t index, PixelImage& picture) const
{
    picture = PixelImage();
    if (m_fd < 0 || index >= m_pages.size())
        return false;
    const Entry& entry = m_pages[index];
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    PixelImage whole(entry.width, entry.height);
    std::vector<uint8_t> in(kSpoolChunk);
    std::vector<uint8_t> row(static_cast<size_t>(entry.width) * 3);
    const uint64_t expected = uint64_t(row.size()) * uint64_t(entry.height);
    uint64_t taken = 0;
    int y = 0;
    int result = Z_OK;
    // Row by row until the stream ends; a stream ending short of the page or holding more than
    // it, or bytes left after its end, is a page that did not come back.
    while (result == Z_OK && z.total_out <= expected) {
        // Refilled only when used up, and never past the entry's length, where the next page's
        // stream begins.
        if (z.avail_in == 0 && taken < entry.length) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(in.size(), entry.length - taken));
            if (!ReadAt(m_fd, in.data(), n, entry.offset + taken))
                break;
            taken += n;
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(n);
        }
        // Also true on the first pass, because z starts zeroed. After the last row the buffer is
        // offered once more, so that inflate can reach the stream's end or reveal surplus data.
        if (z.avail_out == 0) {
            z.next_out = row.data();
            z.avail_out = static_cast<uInt>(row.size());
        }
        // On a stream cut short there is no input left and no progress, so this returns
        // Z_BUF_ERROR and the loop ends.
        result = inflate(&z, Z_NO_FLUSH);
        // A full buffer is one finished row. The check on y keeps surplus data from being written
        // below the picture.
        if (z.avail_out == 0 && y < entry.height) {
            const uint8_t* rgb = row.data();
            uint32_t* pixels = whole.Row(y++);
            for (int x = 0; x < entry.width; ++x, rgb += 3)
                pixels[x] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
        }
    }
    const bool complete = result == Z_STREAM_END && z.total_out == expected && taken == entry.length && z.avail_in == 0;
    inflateEnd(&z);
    if (!complete)
        return false;
    picture = std::move(whole);
    return true;
}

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
    m_pages = SpooledPages();
    if (!m_pages.Open())
        return 0;
    m_inDoc = true;
    m_lost = false;
    m_documentName = documentName;
    return 1;
}

int SpoolingPrinterDC::StartPage()
{
    // An existing canvas is the sign that a page is open.
    if (!m_inDoc || m_page)
        return 0;
    m_page = std::make_unique<Canvas>(m_width, m_height);
    m_page->StartPage();
    return 1;
}

int SpoolingPrinterDC::EndPage()
{
    // The canvas is freed whether or not the page was kept. A failure stays in m_lost until the
    // next StartDoc or AbortDoc, so later good pages do not hide it.
    if (!m_page)
        return 0;
    const bool kept = m_pages.Add(*m_page);
    m_page.reset();
    if (!kept) {
        m_lost = true;
        return 0;
    }
    return 1;
}

int SpoolingPrinterDC::EndDoc()
{
    if (!m_inDoc)
        return 0;
    // The result can be ignored here because a failure also sets m_lost, which is tested below.
    if (m_page)
        EndPage();
    // Cleared before the callback runs, so a StartPage made from inside it is refused.
    m_inDoc = false;
    // A document with a page missing is not delivered as if it were whole.
    const bool delivered = !m_lost && m_deliver && m_deliver(m_documentName, m_pages);
    // The callback may have moved the pages out and kept them; whatever it left is released here.
    m_pages = SpooledPages();
    return delivered ? 1 : 0;
}

void SpoolingPrinterDC::AbortDoc()
{
    m_page.reset();
    m_pages = SpooledPages();
    m_inDoc = false;
    m_lost = false;
}

std::unique_ptr<PrinterDC> CreatePdfPrinterDC(const std::filesystem::path& file, double widthInches,
                                              double heightInches)
{
    // Adding 0.5 rounds to the nearest dot: 8.5 inches give 612 and 8.27 inches, 595.44, give 595.
    return std::make_unique<PdfPrinterDC>(file, static_cast<int>(widthInches * 72.0 + 0.5),
                                          static_cast<int>(heightInches * 72.0 + 0.5));
}

// Returns the chooser that was installed, so a caller can put it back later.
PrinterChooser SetPrinterChooser(PrinterChooser chooser)
{
    PrinterChooser previous = std::move(g_chooser);
    g_chooser = std::move(chooser);
    return previous;
}

int ChoosePrinter(std::unique_ptr<PrinterDC>& printer, bool landscape)
{
    // The caller's old printer goes first, so it is not mistaken for a new choice when the dialog
    // is cancelled.
    printer.reset();
    if (!g_chooser)
        return IDOK;
    return g_chooser(printer, landscape);
}

} // namespace platform
