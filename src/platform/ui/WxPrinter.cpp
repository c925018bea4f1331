#include "platform/ui/WxPrinter.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/paper.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <memory>
#include <utility>

#include "platform/ModalDialogs.h"
#include "platform/PrinterDC.h"
#include "platform/ui/WxText.h"

namespace platform {

namespace {

constexpr int kPrinterDpi = 150;

// The spooled pages, one picture a page, each made whole only while it is drawn over the whole
// printable area.
class PagesPrintout : public wxPrintout {
public:
    PagesPrintout(const std::string& title, const SpooledPages& pages)
        : wxPrintout(WxFromCourseText(title)), m_pages(pages)
    {
    }
    bool HasPage(int page) override { return page >= 1 && page <= static_cast<int>(m_pages.size()); }
    void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override
    {
        *minPage = *fromPage = 1;
        *maxPage = *toPage = static_cast<int>(m_pages.size());
    }
    bool OnPrintPage(int page) override
    {
        if (!HasPage(page) || !GetDC())
            return false;
        PixelImage picture;
        // A page that cannot be read back ends the job: it is not printed with a page missing.
        if (!m_pages.Read(static_cast<size_t>(page - 1), picture))
            return false;
        wxImage image(picture.Width(), picture.Height());
        unsigned char* rgb = image.GetData();
        for (int y = 0; y < picture.Height(); ++y) {
            const uint32_t* row = picture.Row(y);
            for (int x = 0; x < picture.Width(); ++x, rgb += 3) {
                rgb[0] = static_cast<unsigned char>(row[x] >> 16);
                rgb[1] = static_cast<unsigned char>(row[x] >> 8);
                rgb[2] = static_cast<unsigned char>(row[x]);
            }
        }
        FitThisSizeToPageMargins(wxSize(picture.Width(), picture.Height()), *m_pageSetup);
        GetDC()->DrawBitmap(wxBitmap(image), 0, 0);
        return true;
    }
    wxPageSetupDialogData* m_pageSetup = nullptr;

private:
    const SpooledPages& m_pages;
};

int ChooseWxPrinter(std::unique_ptr<PrinterDC>& printer, bool landscape)
{
    wxPrintDialogData dialogData;
    if (landscape)
        dialogData.GetPrintData().SetOrientation(wxLANDSCAPE);
    dialogData.EnablePageNumbers(false);
    dialogData.EnableSelection(false);
    dialogData.SetMinPage(1);
    dialogData.SetMaxPage(1);
    dialogData.SetFromPage(1);
    dialogData.SetToPage(1);
    wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxPrintDialog dialog(owner, &dialogData);
    if (dialog.ShowModal() != wxID_OK)
        return IDCANCEL;
    const wxPrintData printData = dialog.GetPrintDialogData().GetPrintData();
    // The printable area is the paper less half an inch on each side, the margins most printers
    // can reach.
    wxSize paperTenthsMm(2159, 2794);
    if (const wxPrintPaperType* paper = wxThePrintPaperDatabase ? wxThePrintPaperDatabase->FindPaperType(printData.GetPaperId())
                                                                : nullptr)
        paperTenthsMm = paper->GetSize();
    if (printData.GetOrientation() == wxLANDSCAPE)
        paperTenthsMm = wxSize(paperTenthsMm.y, paperTenthsMm.x);
    const int width = static_cast<int>(paperTenthsMm.x / 254.0 * kPrinterDpi) - kPrinterDpi;
    const int height = static_cast<int>(paperTenthsMm.y / 254.0 * kPrinterDpi) - kPrinterDpi;
    if (width <= 0 || height <= 0)
        return IDOK;
    printer = std::make_unique<SpoolingPrinterDC>(
        kPrinterDpi, width, height, [printData, owner](const std::string& name, SpooledPages& pages) {
            if (pages.empty())
                return true;
            wxPrintDialogData data(printData);
            data.SetMinPage(1);
            data.SetMaxPage(static_cast<int>(pages.size()));
            data.SetFromPage(1);
            data.SetToPage(static_cast<int>(pages.size()));
            wxPageSetupDialogData setup(printData);
            // Margins in millimetres: the half inch the printable area left.
            setup.SetMarginTopLeft(wxPoint(13, 13));
            setup.SetMarginBottomRight(wxPoint(13, 13));
            PagesPrintout printout(name, pages);
            printout.m_pageSetup = &setup;
            wxPrinter wxprinter(&data);
            // The print job runs the toolkit's loop until the pages are out; the window that
            // prints (a text box printing itself) stays meanwhile.
            ModalDialogScope printing;
            return wxprinter.Print(owner, &printout, false);
        });
    return IDOK;
}

} // namespace

void InstallWxPrinter()
{
    SetPrinterChooser(ChooseWxPrinter);
}

} // namespace platform
