// Printing the page, the book or the course: each page is shown in the view, drawn off screen
// from the view's window tree and stretched onto one landscape printer page inside half-inch
// margins.
#include <algorithm>

#include "app/KestrinView.h"
#include "app/ScopeTrace.h"
#include "app/ViewDialogs.h"
#include "course/NavObjBase.h"
#include "platform/Canvas.h"
#include "platform/PrintJob.h"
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

void CKestrinView::PrintPages(platform::PrintJob* job, int startDoc, int endDoc, int scope)
{
    CScopeTrace trace("CKestrinView::PrintPages()");
    if (!m_pPage)
        return;
    m_pPage->Save(0);

    std::unique_ptr<platform::PrintJob> ownJob;
    if (!job) {
        const ViewDialogs& dialogs = GetViewDialogs();
        if (dialogs.choosePrinter)
            ownJob = dialogs.choosePrinter();
        // Cancel prints nothing and says nothing.
        if (!ownJob)
            return;
        job = ownJob.get();
        if (!job->HasPrinter())
            MLMessageBox(0, "Cannot get printer DC.", MB_ICONSTOP);
    }

    const int dpiX = job->GetDeviceCaps(platform::PRINTCAP_LOGPIXELSX);
    const int dpiY = job->GetDeviceCaps(platform::PRINTCAP_LOGPIXELSY);
    const int pageWidth = job->GetDeviceCaps(platform::PRINTCAP_HORZRES);
    const int pageHeight = job->GetDeviceCaps(platform::PRINTCAP_VERTRES);
    const int marginX = dpiX / 2;
    const int marginY = dpiY / 2;

    if (startDoc == 1 && job->StartDoc(kPrintDocumentName) <= 0) {
        MLMessageBox(kStartDocFailedMessage, "StartDoc Failed", MB_ICONSTOP);
        job->AbortDoc();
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
        if (job->StartPage() <= 0) {
            // A page the printer refuses ends the run: trying it again would never end, and a
            // document with a page missing is not what was asked for.
            printed = false;
            break;
        }
        platform::PixelImage picture;
        if (RenderPagePicture(picture)) {
            const RECT size{0, 0, picture.Width(), picture.Height()};
            const RECT printable{marginX, marginY, pageWidth - marginX, pageHeight - marginY};
            const RECT placed = FitRectInFrame(size, size, printable, size, TRUE, FALSE, TRUE);
            job->StretchPicture(picture, placed);
        }
        if (job->EndPage() <= 0) {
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
            job->AbortDoc();
        return;
    }
    if (endDoc == 1 && job->EndDoc() <= 0)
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
