// The PDF print job and the spooled job: pages, paper, where pictures land, and what a failed or
// aborted document leaves behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/PrintJob.h"
#include "platform/TestFolder.h"
#include "platform/TestPdf.h"

using corvanta::testing::ReadPdfPages;
using corvanta::testing::TemporaryFolder;

namespace {

// Takes the place of a printer: it copies the pages it is handed, counts the handovers and can
// refuse through m_bAccept. Its 3300 x 2550 pixels at 300 per inch are an 11 x 8.5 inch sheet.
class RecordingSpool : public platform::SpooledPrintJob {
public:
    RecordingSpool() : SpooledPrintJob(300, 300, 3300, 2550) {}
    bool m_bAccept = true;
    std::vector<Page> m_delivered;
    int m_nDeliveries = 0;

protected:
    bool Deliver(const std::vector<Page>& pages) override
    {
        ++m_nDeliveries;
        m_delivered = pages;
        return m_bAccept;
    }
};

} // namespace

TEST(PrintJobTest, PdfPagesAreLandscapeWithPicturesWherePrinterPixelsSay)
{
    TemporaryFolder folder;
    const std::string path = folder / "out.pdf";
    auto job = platform::CreatePdfPrintJob(path, 11.0, 8.5, 600);
    ASSERT_TRUE(job->HasPrinter());
    EXPECT_EQ(job->GetDeviceCaps(platform::PRINTCAP_LOGPIXELSX), 600);
    EXPECT_EQ(job->GetDeviceCaps(platform::PRINTCAP_HORZRES), 6600);
    EXPECT_EQ(job->GetDeviceCaps(platform::PRINTCAP_VERTRES), 5100);
    ASSERT_GT(job->StartDoc("Doc"), 0);
    platform::PixelImage picture(80, 60, 0xFFFF0000);
    for (int i = 0; i < 2; ++i) {
        ASSERT_GT(job->StartPage(), 0);
        // 300 pixels at 600 per inch are half an inch. The second page's rectangle sits 600 pixels
        // lower and ends at 5400, past the 5100 pixel page, yet its full height is still expected
        // below.
        job->StretchPicture(picture, RECT{300, 300 + i * 600, 6300, 4800 + i * 600});
        ASSERT_GT(job->EndPage(), 0);
    }
    ASSERT_GT(job->EndDoc(), 0);
    const auto pages = ReadPdfPages(path);
    ASSERT_EQ(pages.size(), 2u);
    for (size_t i = 0; i < pages.size(); ++i) {
        // PDF sizes are in points, 72 to the inch: 11 x 72 = 792 and 8.5 x 72 = 612.
        EXPECT_DOUBLE_EQ(pages[i].width, 792);
        EXPECT_DOUBLE_EQ(pages[i].height, 612);
        ASSERT_EQ(pages[i].pictures.size(), 1u);
        EXPECT_DOUBLE_EQ(pages[i].pictures[0].left, 36);
        // The top is 300 / 600 x 72 = 36 points, and the second page's 900 / 600 x 72 = 108.
        EXPECT_DOUBLE_EQ(pages[i].pictures[0].top, 36 + 72.0 * i);
        EXPECT_DOUBLE_EQ(pages[i].pictures[0].width, 720);
        EXPECT_DOUBLE_EQ(pages[i].pictures[0].height, 540);
    }
}

TEST(PrintJobTest, AnAbortedOrEmptyOrUnwritableDocumentLeavesNoFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "out.pdf";
    auto aborted = platform::CreatePdfPrintJob(path, 11.0, 8.5, 600);
    ASSERT_GT(aborted->StartDoc("Doc"), 0);
    ASSERT_GT(aborted->StartPage(), 0);
    // The abort comes while a page is still open.
    aborted->AbortDoc();
    EXPECT_FALSE(std::filesystem::exists(path));

    auto empty = platform::CreatePdfPrintJob(path, 11.0, 8.5, 600);
    ASSERT_GT(empty->StartDoc("Doc"), 0);
    // A document that never started a page has to fail at its end.
    EXPECT_LE(empty->EndDoc(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));

    // The folder does not exist, so the start already fails and the caller learns of it before
    // drawing any page.
    auto nowhere = platform::CreatePdfPrintJob(folder / "missing/out.pdf", 11.0, 8.5, 600);
    EXPECT_LE(nowhere->StartDoc("Doc"), 0);
    EXPECT_LE(nowhere->StartPage(), 0) << "no page without a document";

    auto noPrinter = platform::CreatePdfPrintJob(path, 11.0, 8.5, 0);
    EXPECT_FALSE(noPrinter->HasPrinter());
    EXPECT_LE(noPrinter->StartDoc("Doc"), 0);
}

TEST(PrintJobTest, ASpooledJobDeliversItsPagesOnceAtTheEnd)
{
    RecordingSpool job;
    EXPECT_EQ(job.GetDeviceCaps(platform::PRINTCAP_VERTRES), 2550);
    EXPECT_LE(job.StartPage(), 0);
    ASSERT_GT(job.StartDoc("Ambervale Quist Course"), 0);
    // The refused start must not disturb the open document: its name is checked further down and
    // is still the first one.
    EXPECT_LE(job.StartDoc("again"), 0) << "one document at a time";
    platform::PixelImage picture(3, 2, 0xFF123456);
    // The last pixel of the last row gets its own colour, with three different channels, so
    // swapped rows, columns or colour bytes would show after unpacking.
    picture.SetPixel(2, 1, RGB(1, 2, 3));
    for (int i = 0; i < 3; ++i) {
        ASSERT_GT(job.StartPage(), 0);
        // The middle page stays blank to show that it keeps its place between the other two.
        if (i != 1)
            job.StretchPicture(picture, RECT{150, 150, 450, 350});
        ASSERT_GT(job.EndPage(), 0);
    }
    EXPECT_EQ(job.m_nDeliveries, 0);
    ASSERT_GT(job.EndDoc(), 0);
    EXPECT_EQ(job.DocumentName(), "Ambervale Quist Course");
    ASSERT_EQ(job.m_delivered.size(), 3u);
    EXPECT_TRUE(job.m_delivered[1].empty()) << "a page without a picture stays an empty page";
    ASSERT_EQ(job.m_delivered[2].size(), 1u);
    const platform::PixelImage back = job.m_delivered[2][0].Unpack();
    ASSERT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Row(0)[0], 0xFF123456u);
    EXPECT_EQ(back.Row(1)[2], 0xFF010203u);

    job.m_bAccept = false;
    ASSERT_GT(job.StartDoc("Doc"), 0);
    ASSERT_GT(job.StartPage(), 0);
    EXPECT_LE(job.EndDoc(), 0) << "a printer that refused the document fails the end";
    platform::SpooledPrintJob::Placement broken;
    broken.width = 4;
    broken.height = 4;
    // Three bytes cannot inflate to a 4 x 4 picture, so Unpack must answer with an empty one.
    broken.packed = {1, 2, 3};
    EXPECT_EQ(broken.Unpack().Width(), 0);
}
