/*
 * Runs both printers through whole, aborted and refused documents and checks what comes out. The
 * spooling tests draw on the page canvas, let the printer compress the page, then read it back and
 * compare pixels. Two of them point XDG_DATA_HOME at a folder of their own, either to look for
 * leftover spool files or to make spooling impossible. The PDF test looks at the file on disk, and
 * the last test replaces the global chooser and restores it afterwards.
 */
#include "platform/PrinterDC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/TestFolder.h"
#include "platform/TestMemory.h"

namespace {

using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

// The canvas's pixels as a printed page shows them: opaque.
platform::PixelImage Opaque(const platform::Canvas& canvas)
{
    // Drawing still pending would otherwise be absent from the pixels read below.
    canvas.Flush();
    platform::PixelImage picture(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(canvas.Data() + static_cast<size_t>(y) * canvas.Stride());
        for (int x = 0; x < canvas.Width(); ++x)
            picture.Row(y)[x] = row[x] | 0xFF000000u;
    }
    return picture;
}

// Sizes are compared first, so memcmp never runs over pictures of different extents. The single
// comparison relies on rows lying one after another without padding.
bool SamePixels(const platform::PixelImage& a, const platform::PixelImage& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Data(), b.Data(), sizeof(uint32_t) * static_cast<size_t>(a.Width()) * static_cast<size_t>(a.Height())) == 0;
}

TEST(SpoolingPrinterDC, DeliversThePagesWholeAtTheDocumentsEnd)
{
    std::string delivered;
    // Declared outside the callback so that the pages can be moved here and read after the printer
    // has ended the document; their open file moves with them.
    platform::SpooledPages pages;
    platform::SpoolingPrinterDC printer(100, 80, 60, [&](const std::string& name, platform::SpooledPages& taken) {
        delivered = name;
        pages = std::move(taken);
        return true;
    });
    EXPECT_EQ(printer.GetDeviceCaps(platform::PRINTER_LOGPIXELSX), 100);
    EXPECT_EQ(printer.GetDeviceCaps(platform::PRINTER_VERTRES), 60);
    // Nothing draws outside a document's page.
    EXPECT_EQ(printer.StartPage(), 0);
    EXPECT_EQ(printer.GetCanvas(), nullptr);

    ASSERT_GT(printer.StartDoc("Registration"), 0);
    ASSERT_GT(printer.StartPage(), 0);
    ASSERT_NE(printer.GetCanvas(), nullptr);
    printer.GetCanvas()->FillSolidRect(RECT{10, 10, 20, 20}, RGB(0, 0, 0));
    EXPECT_GT(printer.EndPage(), 0);
    // Every colour of every pixel comes back as it was drawn.
    ASSERT_GT(printer.StartPage(), 0);
    platform::Canvas* canvas = printer.GetCanvas();
    // Each channel follows its own formula, so swapped channels, rows or columns would show. The
    // largest values are 79 x 3 = 237 and 59 x 4 = 236; the product reaches 4661 and is cut to a
    // byte.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            canvas->SetPixel(x, y, RGB(x * 3, y * 4, (x * y) & 0xFF));
    canvas->TextOut(2, 2, "Results:");
    // Copied before EndPage, which destroys the canvas.
    const platform::PixelImage drawn = Opaque(*canvas);
    EXPECT_GT(printer.EndPage(), 0);
    // This page is left open on purpose: EndDoc has to end and spool it, which makes the third
    // page counted below.
    ASSERT_GT(printer.StartPage(), 0);
    EXPECT_TRUE(delivered.empty());
    EXPECT_GT(printer.EndDoc(), 0);

    EXPECT_EQ(delivered, "Registration");
    ASSERT_EQ(pages.size(), 3u);
    platform::PixelImage first, second, third;
    ASSERT_TRUE(pages.Read(0, first));
    ASSERT_TRUE(pages.Read(1, second));
    ASSERT_TRUE(pages.Read(2, third));
    EXPECT_EQ(first.Width(), 80);
    EXPECT_EQ(first.Height(), 60);
    // Pixel 15, 15 lies inside the black square from 10 to 20, and pixel 5, 5 below lies outside
    // it.
    EXPECT_EQ(first.Row(15)[15], 0xFF000000u);
    // A fresh page is white.
    EXPECT_EQ(first.Row(5)[5], 0xFFFFFFFFu);
    EXPECT_TRUE(SamePixels(second, drawn));
    EXPECT_TRUE(SamePixels(third, platform::PixelImage(80, 60, 0xFFFFFFFFu)));
    platform::PixelImage none;
    // Index 3 is one past the last of three pages.
    EXPECT_FALSE(pages.Read(3, none));
}

// A course printed page by page holds one page at a time: the ended pages are spooled
// compressed to a file that no folder shows and that goes with the document.
TEST(SpoolingPrinterDC, EndedPagesHoldLittleAndLeaveNothingBehind)
{
    TemporaryFolder data;
    // The spool folder is then corvanta/temp below this test's own folder, where the name checks
    // look.
    ScopedEnvironment xdg("XDG_DATA_HOME", data.Path());
    // Letter paper in landscape at 150 dots per inch, less half an inch all round.
    constexpr int kWidth = 1500, kHeight = 1125, kPages = 5;
    // Four bytes a pixel: 1500 x 1125 x 4 = 6,750,000 bytes.
    constexpr size_t kWholePage = size_t{kWidth} * kHeight * 4;
    size_t delivered = 0;
    platform::SpoolingPrinterDC printer(150, kWidth, kHeight, [&](const std::string&, platform::SpooledPages& pages) {
        delivered = pages.size();
        // The limit is one hundredth of the five raw pages, 337,500 bytes, which a plain page with
        // one rectangle and a line of text should stay under.
        EXPECT_LT(pages.SpooledBytes(), kPages * kWholePage / 100);
        platform::PixelImage last;
        EXPECT_TRUE(pages.Read(kPages - 1, last));
        // The centre, column 750 of row 562, lies within the black rectangle that spans columns
        // 375 to 1125 and rows 281 to 843.
        EXPECT_EQ(last.Row(kHeight / 2)[kWidth / 2], 0xFF000000u);
        return true;
    });
    // This result is dropped; the growth that counts is the one returned after the pages are done.
    corvanta::testing::PeakGrowth();
    ASSERT_GT(printer.StartDoc("Course"), 0);
    for (int i = 0; i < kPages; ++i) {
        ASSERT_GT(printer.StartPage(), 0);
        printer.GetCanvas()->FillSolidRect(RECT{kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight * 3 / 4}, RGB(0, 0, 0));
        printer.GetCanvas()->TextOut(100, 100, "Page " + std::to_string(i));
        ASSERT_GT(printer.EndPage(), 0);
    }
    const size_t grown = corvanta::testing::PeakGrowth();
    // The limit of 13,500,000 bytes leaves room for one canvas and working buffers, but not for
    // five raw pages at 33,750,000.
    EXPECT_LT(grown, 2 * kWholePage) << "spooling " << kPages << " pages took " << grown << " bytes";
    // Checked while the document is still open and its spool file in use: even then the folder
    // must show no name.
    EXPECT_EQ(data.Names("corvanta/temp"), std::vector<std::string>{});
    EXPECT_GT(printer.EndDoc(), 0);
    EXPECT_EQ(delivered, size_t{kPages});
    EXPECT_EQ(data.Names("corvanta/temp"), std::vector<std::string>{});
}

TEST(SpoolingPrinterDC, AnAbortedDocumentDeliversNothing)
{
    int deliveries = 0;
    platform::SpoolingPrinterDC printer(72, 10, 10, [&](const std::string&, platform::SpooledPages&) {
        ++deliveries;
        return true;
    });
    ASSERT_GT(printer.StartDoc("x"), 0);
    ASSERT_GT(printer.StartPage(), 0);
    printer.AbortDoc();
    // The abort has already left the document, so this end finds nothing to deliver and the
    // callback stays uncalled.
    EXPECT_EQ(printer.EndDoc(), 0);
    EXPECT_EQ(deliveries, 0);
    // Without a folder to spool in, no document starts.
    TemporaryFolder folder;
    // A plain file stands where a folder would be needed, so nothing can be created below it.
    folder.Write("blocked", "");
    {
        ScopedEnvironment xdg("XDG_DATA_HOME", folder / "blocked/data");
        EXPECT_EQ(printer.StartDoc("x"), 0);
        EXPECT_EQ(printer.StartPage(), 0);
    }
    // The old environment is back and the same printer starts again, which shows that the refused
    // start did not leave it inside a document.
    EXPECT_GT(printer.StartDoc("x"), 0);
}

TEST(PdfPrinterDC, WritesOnePdfAndAnAbortLeavesNone)
{
    TemporaryFolder folder;
    const std::filesystem::path file = folder / "out.pdf";
    auto printer = platform::CreatePdfPrinterDC(file, 8.5, 11.0);
    EXPECT_EQ(printer->GetDeviceCaps(platform::PRINTER_LOGPIXELSY), 72);
    EXPECT_EQ(printer->GetDeviceCaps(platform::PRINTER_VERTRES), 792);
    ASSERT_GT(printer->StartDoc("Registration"), 0);
    ASSERT_GT(printer->StartPage(), 0);
    printer->GetCanvas()->TextOut(36, 36, "Results:");
    EXPECT_GT(printer->EndPage(), 0);
    EXPECT_GT(printer->EndDoc(), 0);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // file begins with the PDF signature.
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);

    const std::filesystem::path dropped = folder / "dropped.pdf";
    auto aborted = platform::CreatePdfPrinterDC(dropped, 8.5, 11.0);
    ASSERT_GT(aborted->StartDoc("x"), 0);
    // Aborted before any page was started; the file must be gone all the same.
    aborted->AbortDoc();
    EXPECT_FALSE(std::filesystem::exists(dropped));
}

TEST(PrinterChooser, WithoutAChooserThereIsNoPrinter)
{
    // The installed chooser is kept and put back at the end, so other tests in the process still
    // find it.
    auto previous = platform::SetPrinterChooser(nullptr);
    std::unique_ptr<platform::PrinterDC> printer;
    // IDOK alone does not promise a printer; callers have to check the pointer too.
    EXPECT_EQ(platform::ChoosePrinter(printer), IDOK);
    EXPECT_EQ(printer, nullptr);
    platform::SetPrinterChooser(std::move(previous));
}

} // namespace
