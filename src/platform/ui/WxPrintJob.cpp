/*
 * Lets the user choose a printer, then prints the spooled pages on it. ChoosePrinterJob turns the
 * chosen sheet into a size in job pixels and makes a job of that size; when the pages are
 * delivered, the job wraps them in a printout and wx asks that for one page at a time. Each
 * picture on a page is unpacked only while it is drawn, and wx scaling carries job pixels to the
 * printer's own.
 */
#include "platform/ui/WxPrintJob.h"

#include <cmath>

#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/paper.h>
#include <wx/print.h>
#include <wx/printdlg.h>

namespace platform {

namespace {

constexpr int kJobDpi = 600;

wxImage ToImage(const PixelImage& picture)
{
    // The buffer is left unfilled because the loop writes all three bytes of each pixel, in the
    // red, green, blue order wxImage stores.
    wxImage image(picture.Width(), picture.Height(), false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < picture.Height(); ++y) {
        const uint32_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            *rgb++ = static_cast<unsigned char>(row[x] >> 16);
            *rgb++ = static_cast<unsigned char>(row[x] >> 8);
            *rgb++ = static_cast<unsigned char>(row[x]);
        }
    }
    return image;
}

// Prints spooled pages, each over the whole sheet in the job's pixels.
class SpooledPrintout : public wxPrintout {
public:
    SpooledPrintout(const std::string& title, const std::vector<SpooledPrintJob::Page>& pages, int width, int height)
        : wxPrintout(wxString::FromUTF8(title)), m_pages(pages), m_width(width), m_height(height)
    {
    }
    // wx counts pages from 1 while m_pages counts from 0, so page 1 is m_pages[0].
    bool HasPage(int page) override { return page >= 1 && page <= static_cast<int>(m_pages.size()); }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override
    {
        *minPage = *pageFrom = 1;
        *maxPage = *pageTo = static_cast<int>(m_pages.size());
    }
    bool OnPrintPage(int page) override
    {
        wxDC* dc = GetDC();
        if (!dc || !HasPage(page))
            return false;
        for (const SpooledPrintJob::Placement& placement : m_pages[static_cast<size_t>(page - 1)]) {
            const PixelImage picture = placement.Unpack();
            const int width = placement.rect.right - placement.rect.left;
            const int height = placement.rect.bottom - placement.rect.top;
            // A placement with no extent is left out, and the rest of the page still prints.
            if (picture.Width() <= 0 || width <= 0 || height <= 0)
                continue;
            // The sheet in the job's pixels, then the picture's pixels stretched over its place.
            FitThisSizeToPaper(wxSize(m_width, m_height));
            double scaleX = 1, scaleY = 1;
            dc->GetUserScale(&scaleX, &scaleY);
            // The bitmap is drawn one unit per picture pixel, so the scale does the stretching and
            // the position must be divided by it. A picture 300 wide placed at left 2400 over 1200
            // job pixels has a stretch of 4 and is drawn at 600, which lands on 2400 again.
            const double stretchX = static_cast<double>(width) / picture.Width();
            const double stretchY = static_cast<double>(height) / picture.Height();
            dc->SetUserScale(scaleX * stretchX, scaleY * stretchY);
            dc->DrawBitmap(wxBitmap(ToImage(picture)), wxRound(placement.rect.left / stretchX),
                           wxRound(placement.rect.top / stretchY));
            dc->SetUserScale(scaleX, scaleY);
        }
        return true;
    }

private:
    // Held by reference: the pages must outlive the printout, as they do in Deliver, where Print
    // ends before it returns.
    const std::vector<SpooledPrintJob::Page>& m_pages;
    int m_width;
    int m_height;
};

class WxPrintJob : public SpooledPrintJob {
public:
    WxPrintJob(const wxPrintDialogData& data, wxWindow* parent, int width, int height)
        : SpooledPrintJob(kJobDpi, kJobDpi, width, height), m_data(data), m_parent(parent), m_width(width),
          m_height(height)
    {
    }

protected:
    bool Deliver(const std::vector<Page>& pages) override
    {
        wxPrinter printer(&m_data);
        SpooledPrintout printout(DocumentName(), pages, m_width, m_height);
        return printer.Print(m_parent, &printout, false);
    }

private:
    // A copy, since the dialog that held the choice is gone by the time the pages are delivered.
    wxPrintDialogData m_data;
    wxWindow* m_parent;
    int m_width;
    int m_height;
};

// The chosen sheet in tenths of a millimetre, turned as the print data says.
wxSize SheetSize(const wxPrintData& data)
{
    wxSize size;
    if (data.GetPaperId() != wxPAPER_NONE && wxThePrintPaperDatabase)
        size = wxThePrintPaperDatabase->GetSize(data.GetPaperId());
    // The paper database comes first, then the size in the print data itself, and Letter only when
    // neither gives a usable one.
    if (size.x <= 0 || size.y <= 0)
        size = data.GetPaperSize() * 10; // millimetres
    if (size.x <= 0 || size.y <= 0)
        size = wxSize(2159, 2794); // Letter
    // Only an upright sheet is turned, so a size that is already wider than high stays as it is.
    if (data.GetOrientation() == wxLANDSCAPE && size.x < size.y)
        size = wxSize(size.y, size.x);
    return size;
}

} // namespace

std::unique_ptr<PrintJob> ChoosePrinterJob(wxWindow* parent)
{
    wxPrintDialogData data;
    data.GetPrintData().SetOrientation(wxLANDSCAPE);
    data.SetMinPage(0);
    data.SetMaxPage(0);
    data.SetFromPage(0);
    data.SetToPage(0);
    wxPrintDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return nullptr;
    wxPrintDialogData& chosen = dialog.GetPrintDialogData();
    const wxSize sheet = SheetSize(chosen.GetPrintData());
    // An inch is 254 tenths of a millimetre. Letter in landscape, 2794 by 2159, becomes 6600 by
    // 5100 job pixels.
    const int width = static_cast<int>(std::lround(sheet.x / 254.0 * kJobDpi));
    const int height = static_cast<int>(std::lround(sheet.y / 254.0 * kJobDpi));
    return std::make_unique<WxPrintJob>(chosen, parent, width, height);
}

} // namespace platform
