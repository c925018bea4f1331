// Printing the page, the book or the course: each page is shown in the view, drawn off screen
// from the view's window tree and stretched onto one landscape printer page inside half-inch
// margins.
#include <algorithm>

#include "app/KestrinView.h"
#include "app/ScopeTrace.h"
#include "course/NavObjBase.h"
#include "platform/Canvas.h"
#include "platform/GdiTypes.h"
#include "platform/PrinterDC.h"
#include "platform/SystemFolders.h"
#include "storage/Geometry.h"
#include "storage/MessageBox.h"
#include "storage/ShellExecute.h"
#include "storage/WindowFunctions.h"

namespace {

constexpr UINT kStartDocFailedMessage = 73046;
constexpr UINT kPrintingCompleteMessage = 73072;
const char* const kPrintDocumentName = "Ambervale Quist Course";

// Keeps the screen saver off for the life of a book or course run.
class ScreenSaverPause {
public:
    explicit ScreenSaverPause(bool active) : m_bActive(active)
    {
        if (m_bActive)
            SuspendScreenSaver(FALSE);
    }
    ~ScreenSaverPause()
    {
        if (m_bActive)
            SuspendScreenSaver(TRUE);
    }
    ScreenSaverPause(const ScreenSaverPause&) = delete;
    ScreenSaverPause& operator=(const ScreenSaverPause&) = delete;

private:
    bool m_bActive;
};

// The number of pages the course has in all: a bound on a run, so that a page walk that
// never ends cannot print without end.
int CountCoursePages(CNavObjArray& books)
{
    int pages = 0;
    for (int i = 0; i < books.GetCount(); ++i)
        if (CNavObjBase* book = books.GetBook(i))
            pages += book->GetPageCount();
    return pages;
}

} // namespace

BOOL CKestrinView::RenderPagePicture(platform::PixelImage& picture)
{
    const RECT client = GetClientRect();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0 || !GetSafeHwnd() || !IsWindowVisible())
        return FALSE;
    platform::Canvas canvas(width, height);
    if (!canvas.IsValid())
        return FALSE;
    PaintTree(canvas, client);
    canvas.Flush();
    picture = platform::PixelImage(width, height);
    const uint8_t* data = canvas.Data();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * canvas.Stride());
        uint32_t* out = picture.Row(y);
        for (int x = 0; x < width; ++x)
            out[x] = 0xFF000000u | (row[x] & 0x00FFFFFFu);
    }
    return TRUE;
}

void CKestrinView::PrintPages(platform::PrinterDC* printer, int startDoc, int endDoc, int scope)
{
    CScopeTrace trace("CKestrinView::PrintPages()");
    if (!m_pPage)
        return;
    m_pPage->Save(0);

    std::unique_ptr<platform::PrinterDC> ownPrinter;
    if (!printer) {
        // Cancel prints nothing and says nothing.
        if (platform::ChoosePrinter(ownPrinter, true) != IDOK)
            return;
        if (!ownPrinter) {
            // Without a printer the document cannot start.
            MLMessageBox(0, "Cannot get printer DC.", MB_ICONSTOP);
            MLMessageBox(kStartDocFailedMessage, "StartDoc Failed", MB_ICONSTOP);
            return;
        }
        printer = ownPrinter.get();
    }

    const int dpiX = printer->GetDeviceCaps(platform::PRINTER_LOGPIXELSX);
    const int dpiY = printer->GetDeviceCaps(platform::PRINTER_LOGPIXELSY);
    const int pageWidth = printer->GetDeviceCaps(platform::PRINTER_HORZRES);
    const int pageHeight = printer->GetDeviceCaps(platform::PRINTER_VERTRES);
    const int marginX = dpiX / 2;
    const int marginY = dpiY / 2;

    if (startDoc == 1 && printer->StartDoc(kPrintDocumentName) <= 0) {
        MLMessageBox(kStartDocFailedMessage, "StartDoc Failed", MB_ICONSTOP);
        printer->AbortDoc();
        return;
    }

    ScreenSaverPause pause(scope == 1 || scope == 2);
    bool pageShown = m_pPage != nullptr;
    if (scope == 1) {
        OnGoFirst();
    } else if (scope == 2) {
        CNavObjBase* first = FirstBook();
        if (first) {
            m_books.m_pCurrentBook = first;
            GoToPage(0, 1);
        } else {
            pageShown = false;
        }
    }

    bool printed = true;
    int pagesPrinted = 0;
    int pagesLeft = CountCoursePages(m_books) + 1;
    while (pageShown && m_pPage && pagesLeft-- > 0) {
        UpdateWindow();
        if (printer->StartPage() <= 0) {
            // A page the printer refuses ends the run: trying it again would never end, and a
            // document with a page missing is not what was asked for.
            printed = false;
            break;
        }
        platform::PixelImage picture;
        platform::Canvas* canvas = printer->GetCanvas();
        if (canvas && RenderPagePicture(picture)) {
            const RECT size{0, 0, picture.Width(), picture.Height()};
            const RECT printable{marginX, marginY, pageWidth - marginX, pageHeight - marginY};
            const RECT placed = FitRectInFrame(size, size, printable, size, TRUE, FALSE, TRUE);
            canvas->SetStretchBltMode(COLORONCOLOR);
            canvas->DrawImage(picture, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                              0, 0, picture.Width(), picture.Height());
        }
        if (printer->EndPage() <= 0) {
            printed = false;
            break;
        }
        ++pagesPrinted;
        if (scope == 0)
            break;
        if (scope == 1 ? GoNextPage(0, 0, 1, 1) == 0 : GoNextPage(0, 1, 1, 0) == 0)
            break;
    }

    if (!printed || pagesPrinted == 0) {
        if (startDoc == 1)
            printer->AbortDoc();
        return;
    }
    if (endDoc == 1 && printer->EndDoc() <= 0)
        return;
    MLMessageBox(kPrintingCompleteMessage, "Printing Complete", MB_ICONINFORMATION);
}

void CKestrinView::OnPrint(int scope)
{
    PrintPages(nullptr, 1, 1, scope);
}

void CKestrinView::OnCaptureTest()
{
    UpdateWindow();
    const ViewServices& services = GetViewServices();
    if (!services.captureScreenToJpeg)
        return;
    RECT rect = GetClientRect();
    ClientToScreen(&rect);
    const std::string name = platform::TempDirectory() + "TEST";
    if (services.captureScreenToJpeg(name, rect))
        ShellExecuteFile((name + ".JPG").c_str(), 1);
}
