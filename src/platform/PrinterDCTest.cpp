#include "platform/PrinterDC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/TestFolder.h"

namespace {

using corvanta::testing::TemporaryFolder;

TEST(SpoolingPrinterDC, DeliversThePagesWholeAtTheDocumentsEnd)
{
    std::string delivered;
    std::vector<platform::PixelImage> pages;
    platform::SpoolingPrinterDC printer(100, 80, 60, [&](const std::string& name, std::vector<platform::PixelImage>& taken) {
        delivered = name;
        pages = taken;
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
    ASSERT_GT(printer.StartPage(), 0);
    EXPECT_TRUE(delivered.empty());
    EXPECT_GT(printer.EndDoc(), 0);

    EXPECT_EQ(delivered, "Registration");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Width(), 80);
    EXPECT_EQ(pages[0].Height(), 60);
    EXPECT_EQ(pages[0].Row(15)[15] & 0xFFFFFF, 0u);
    // A fresh page is white.
    EXPECT_EQ(pages[0].Row(5)[5] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pages[1].Row(15)[15] & 0xFFFFFF, 0xFFFFFFu);
}

TEST(SpoolingPrinterDC, AnAbortedDocumentDeliversNothing)
{
    int deliveries = 0;
    platform::SpoolingPrinterDC printer(72, 10, 10, [&](const std::string&, std::vector<platform::PixelImage>&) {
        ++deliveries;
        return true;
    });
    ASSERT_GT(printer.StartDoc("x"), 0);
    ASSERT_GT(printer.StartPage(), 0);
    printer.AbortDoc();
    EXPECT_EQ(printer.EndDoc(), 0);
    EXPECT_EQ(deliveries, 0);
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
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);

    const std::filesystem::path dropped = folder / "dropped.pdf";
    auto aborted = platform::CreatePdfPrinterDC(dropped, 8.5, 11.0);
    ASSERT_GT(aborted->StartDoc("x"), 0);
    aborted->AbortDoc();
    EXPECT_FALSE(std::filesystem::exists(dropped));
}

TEST(PrinterChooser, WithoutAChooserThereIsNoPrinter)
{
    auto previous = platform::SetPrinterChooser(nullptr);
    std::unique_ptr<platform::PrinterDC> printer;
    EXPECT_EQ(platform::ChoosePrinter(printer), IDOK);
    EXPECT_EQ(printer, nullptr);
    platform::SetPrinterChooser(std::move(previous));
}

} // namespace
