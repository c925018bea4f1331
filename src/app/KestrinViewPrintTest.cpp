// Printing the page, book and course: landscape PDF pages with the page inside half-inch
// margins, what a failing printer says, and Ctrl+P.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "platform/Canvas.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/PrinterDC.h"
#include "platform/SystemFolders.h"
#include "platform/TestFolder.h"
#include "platform/TestPdf.h"
#include "platform/TestRegistry.h"

using corvanta::testing::ReadPdfPages;
using corvanta::testing::TemporaryFolder;

namespace {

// In A1 the last value is a COLORREF with red in its low byte, so 0x0000FF is the red that the
// pictures hold as 0xFFFF0000. B2 is hidden by its fourth value, which leaves 3 + 2 = 5 pages for
// a run over the whole course.
CoursePlan ThreeBookPlan()
{
    CoursePlan plan;
    plan.title = "Print Course";
    plan.books.push_back({"ONE.NAV", 11, "One", {{"A1", "", 0, 0, 0x0000FF}, {"A2"}, {"A3"}}});
    plan.books.push_back({"TWO.NAV", 12, "Two", {{"B1"}, {"B2", "", 0, 1}, {"B3"}}});
    return plan;
}

// A printer of 600 dots per inch on a small sheet, keeping what it printed; its pages or its
// document's end can be made to fail.
class TestPrinter : public platform::SpoolingPrinterDC {
public:
    // The sheet is 1500 x 1200 dots; margins of 600 / 2 = 300 dots leave 900 x 600 for the page.
    // The callback moves the pages into m_pages before it answers, so they are kept even when
    // m_bDeliver makes the document fail. It captures this, so a copy of the printer would still
    // deliver into the first one.
    TestPrinter()
        : SpoolingPrinterDC(600, 1500, 1200, [this](const std::string&, platform::SpooledPages& pages) {
              m_pages = std::move(pages);
              return m_bDeliver;
          })
    {
    }
    // Refused calls are counted too. With m_nGoodPages = 1 the first call goes to the base class
    // and the second (2 > 1) returns -1, which ends the run in PrintPages.
    int StartPage() override { return ++m_nPages > m_nGoodPages ? -1 : SpoolingPrinterDC::StartPage(); }
    int m_nGoodPages = 100;
    int m_nPages = 0;
    bool m_bDeliver = true;
    platform::SpooledPages m_pages;
};

// Opens the three-book course with its first page shown and replaces the print dialog by a
// function that hands out a printer. A test that prints through the menu or OnPrint must install
// one, with PrintToPdf or by itself; PrintPages with a printer of its own never asks.
class ViewPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteCourseFile(m_folder / "course.aqc", ThreeBookPlan()));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
        // Timer 1 shows the first page after 333 ms. Without a page PrintPages returns at once and
        // nothing would print.
        platform::MessageLoop::Current().Advance(333);
        // Setting a chooser returns the one before it, which TearDown puts back so that later
        // tests are not affected.
        m_previousChooser = platform::SetPrinterChooser(nullptr);
    }
    void TearDown() override { platform::SetPrinterChooser(std::move(m_previousChooser)); }

    // The print dialog hands out a PDF printer of paper of the size (72 dots per inch).
    void PrintToPdf(double width, double height, std::string pdf = {})
    {
        // Width, height and path are captured by value because the chooser runs long after
        // PrintToPdf has returned. An empty path means m_pdf, read at the time of the call.
        platform::SetPrinterChooser([=, this](std::unique_ptr<platform::PrinterDC>& printer, bool landscape) {
            ++m_nDialogs;
            m_bLandscape = landscape;
            printer = platform::CreatePdfPrinterDC(pdf.empty() ? m_pdf : pdf, width, height);
            return IDOK;
        });
    }
    CKestrinView& View() { return m_frame.GetView(); }
    // Empty when no book is current, so a failed comparison shows "" instead of crashing.
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    int Count(const std::string& text)
    {
        int n = 0;
        for (const std::string& each : m_messages.Texts())
            n += each == text;
        return n;
    }

    // Declared before m_frame, so the temporary registry is in place when the frame is built and
    // still there when it is destroyed.
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    // The program's temporary folder is this test's own.
    corvanta::testing::ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_folder.MakeFolder("data")};
    // Needs m_folder to be built first, so it must stay below it in the class.
    std::string m_pdf = m_folder / "printed.pdf";
    CMainFrame m_frame;
    platform::PrinterChooser m_previousChooser;
    int m_nDialogs = 0;
    bool m_bLandscape = false;
};

// Runs the book command through the frame's queue, from the dialog to the finished PDF.
TEST_F(ViewPrintTest, ABookOfThreePagesPrintsThreeLandscapePagesInsideHalfInchMargins)
{
    PrintToPdf(11.0, 8.5);
    // is_empty throws for a folder that does not exist, so it is made before the run.
    std::filesystem::create_directories(platform::TempDirectory());
    m_frame.PostCommand(34042);
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_TRUE(m_bLandscape) << "the dialog opens in landscape";
    const auto pages = ReadPdfPages(m_pdf);
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& page : pages) {
        // 11 x 72 = 792 and 8.5 x 72 = 612 points: the sheet lies on its long side.
        EXPECT_DOUBLE_EQ(page.width, 792);
        EXPECT_DOUBLE_EQ(page.height, 612);
        ASSERT_EQ(page.pictures.size(), 1u);
        // Half an inch is 36 points; an 800 x 600 page fills 10 x 7.5 inches.
        EXPECT_DOUBLE_EQ(page.pictures[0].left, 36);
        // Without the margins 720 x 540 points remain; 720 / 800 and 540 / 600 are both 0.9, so
        // the page touches the margins on all four sides.
        EXPECT_DOUBLE_EQ(page.pictures[0].top, 36);
        EXPECT_DOUBLE_EQ(page.pictures[0].width, 720);
        EXPECT_DOUBLE_EQ(page.pictures[0].height, 540);
    }
    EXPECT_EQ(Caption(), "A3") << "the book's last page stays on screen";
    EXPECT_EQ(Count("Printing Complete"), 1);
    EXPECT_TRUE(std::filesystem::is_empty(platform::TempDirectory())) << "printing leaves no file behind";
}

// The scale is the smaller of 900 / 800 and 600 / 600, which is 1. The picture therefore covers
// columns 300 to 1099 and rows 300 to 899, at the top left of the printable area and not centred
// in it.
TEST_F(ViewPrintTest, OnA600DpiPrinterThePictureStarts300DotsFromTheEdges)
{
    TestPrinter printer;
    // A printer passed in skips the dialog; the two ones make this call both start and end the
    // document.
    View().PrintPages(&printer, 1, 1, 0);
    ASSERT_EQ(printer.m_pages.size(), 1u);
    platform::PixelImage page;
    ASSERT_TRUE(printer.m_pages.Read(0, page));
    // 900 x 600 dots inside the margins: the 800 x 600 page is limited by the height.
    const uint32_t red = 0xFFFF0000u; // the first page's own background
    EXPECT_EQ(page.Row(300)[300], red);
    EXPECT_EQ(page.Row(899)[1099], red);
    // The four points just outside the picture must be bare paper. Their alpha is masked off, as
    // only the colour matters here.
    EXPECT_EQ(page.Row(299)[300] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(page.Row(300)[299] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(page.Row(300)[1100] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(page.Row(900)[300] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Count("Printing Complete"), 1);
}

// A page object's window that paints itself green.
class GreenWindow : public platform::Window {
protected:
    void OnPaint(platform::Canvas& canvas) override { canvas.FillSolidRect(GetClientRect(), RGB(0, 255, 0)); }
};

TEST_F(ViewPrintTest, ThePageIsDrawnOffScreenFromTheViewsWindows)
{
    // The course colour differs from A1's own, so a red pixel proves that the page's colour won.
    View().m_courseSettings.m_crBkgColor = RGB(0, 0, 255);
    GreenWindow object;
    // The window covers x 100 to 199 and y 100 to 149, so the point x 150, y 120 read below lies
    // inside it.
    ASSERT_TRUE(object.Create(&View(), RECT{100, 100, 200, 150}, WS_CHILD | WS_VISIBLE));
    platform::PixelImage picture;
    ASSERT_TRUE(View().RenderPagePicture(picture));
    // The picture has the size of the view's client area. RenderPagePicture sets every alpha byte
    // to 0xFF, which is why whole pixel values can be compared.
    EXPECT_EQ(picture.Width(), 800);
    EXPECT_EQ(picture.Height(), 600);
    // The first page has a red background of its own over the course's blue.
    EXPECT_EQ(picture.Row(300)[400], 0xFFFF0000u) << "the page's background";
    EXPECT_EQ(picture.Row(120)[150], 0xFF00FF00u) << "the object's window";
    object.ShowWindow(SW_HIDE);
    ASSERT_TRUE(View().RenderPagePicture(picture));
    EXPECT_EQ(picture.Row(120)[150], 0xFFFF0000u) << "a hidden window is not printed";
}

// On a portrait sheet the width decides: 612 - 72 = 540 points, and 540 x 600 / 800 = 405 high,
// well below the 720 that the height would allow.
TEST_F(ViewPrintTest, APortraitSheetLimitsThePageByItsWidthAndCtrlPPrintsThePage)
{
    PrintToPdf(8.5, 11.0);
    EXPECT_TRUE(m_frame.GetRouter().QueryState(57607).m_bEnabled);
    m_frame.PostCommand(57607);
    platform::MessageLoop::Current().Pump();
    const auto pages = ReadPdfPages(m_pdf);
    ASSERT_EQ(pages.size(), 1u) << "Ctrl+P prints the page only";
    ASSERT_EQ(pages[0].pictures.size(), 1u);
    const auto& picture = pages[0].pictures[0];
    EXPECT_DOUBLE_EQ(picture.left, 36);
    EXPECT_DOUBLE_EQ(picture.top, 36);
    EXPECT_DOUBLE_EQ(picture.width, 612 - 72) << "the width less the margins";
    EXPECT_DOUBLE_EQ(picture.height, 405);
    // A run of scope 0 stops before it asks for the next page, so the view has not moved.
    EXPECT_EQ(Caption(), "A1");
}

TEST_F(ViewPrintTest, TheCourseRunCrossesBooksAndSkipsHiddenPages)
{
    PrintToPdf(11.0, 8.5);
    // Moves to A2 first, to show that a course run starts at the first book's first page and not
    // at the page on screen.
    View().GoNextPage(0, 1, 1, 0);
    m_frame.PostCommand(34043);
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(ReadPdfPages(m_pdf).size(), 5u) << "three pages of the first book, two shown of the second";
    EXPECT_EQ(Caption(), "B3");
    EXPECT_EQ(Count("Printing Complete"), 1);
}

TEST_F(ViewPrintTest, FailuresNeverSayPrintingComplete)
{
    // Cancel: nothing at all.
    platform::SetPrinterChooser([](std::unique_ptr<platform::PrinterDC>&, bool) { return IDCANCEL; });
    // Any answer but IDOK returns before a message or a document.
    View().OnPrint(0);
    EXPECT_EQ(m_messages.Count(), 0u);

    // No printer behind the dialog's choice.
    platform::SetPrinterChooser([](std::unique_ptr<platform::PrinterDC>&, bool) { return IDOK; });
    // IDOK without a printer gives both messages, in this order, and no document is started.
    View().OnPrint(0);
    EXPECT_EQ(m_messages.Texts(), (std::vector<std::string>{"Cannot get printer DC.", "StartDoc Failed"}));
    m_messages.Clear();

    // A document the printer cannot start.
    PrintToPdf(11.0, 8.5, "/nonexistent/x.pdf");
    // The printer exists but its file cannot be created, so StartDoc fails: one message, and the
    // document is aborted.
    View().OnPrint(1);
    EXPECT_EQ(m_messages.Texts(), (std::vector<std::string>{"StartDoc Failed"}));
    m_messages.Clear();

    // A page the printer refuses, a document it cannot take.
    for (int failure = 1; failure < 3; ++failure) {
        // Pass 1 refuses the second page, which aborts the document, so nothing is delivered. Pass
        // 2 takes all the pages and fails when the document ends. Scope 1 is needed, since pass 1
        // must get as far as a second page.
        TestPrinter printer;
        if (failure == 1)
            printer.m_nGoodPages = 1;
        if (failure == 2)
            printer.m_bDeliver = false;
        View().PrintPages(&printer, 1, 1, 1);
        EXPECT_EQ(Count("Printing Complete"), 0) << "failure " << failure;
        // In pass 2 the callback has already taken the pages when it refuses, so m_pages may be
        // filled there.
        EXPECT_TRUE(printer.m_pages.empty() || failure == 2) << "failure " << failure;
        m_messages.Clear();
    }
    EXPECT_FALSE(std::filesystem::exists(m_pdf));
}

// PrintPages checks for a page before it opens the dialog, so calling OnPrint directly, past the
// disabled menu command, asks for no printer and leaves no file.
TEST_F(ViewPrintTest, NothingPrintsWithoutAPage)
{
    PrintToPdf(11.0, 8.5);
    View().DeletePage();
    EXPECT_FALSE(m_frame.GetRouter().QueryState(34041).m_bEnabled);
    View().OnPrint(0);
    EXPECT_EQ(m_nDialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(m_pdf));
}

} // namespace
