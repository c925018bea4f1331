/*
 * Checks the printed table of contents by running it into a spooling printer and reading back the
 * delivered pages. Book builds the course data, and Printer makes a device whose delivery callback
 * fills a Printout for the test to inspect. Failures to start are checked through the recorded
 * message boxes instead.
 */
#include "course/TocPrint.h"

#include <gtest/gtest.h>

#include "course/NavObjArray.h"
#include "platform/MessageSink.h"
#include "platform/PrinterDC.h"

namespace {

std::unique_ptr<CNavObjBase> Book(const std::string& name, int pages)
{
    auto book = std::make_unique<CNavObjBase>(nullptr, 1);
    book->SetName(name);
    // Every tenth page opens a chapter, beginning with the first: 120 pages give 12 chapters.
    for (int i = 0; i < pages; ++i)
        book->AddPage("Page " + std::to_string(i + 1), i % 10 == 0 ? "Chapter" : "", i % 10 == 0, 0, 0);
    return book;
}

struct Printout {
    std::string name;
    platform::SpooledPages pages;
    int deliveries = 0;
};

// The callback keeps a reference to the Printout, so that must outlive the printer.
std::unique_ptr<platform::SpoolingPrinterDC> Printer(Printout& out, int height)
{
    return std::make_unique<platform::SpoolingPrinterDC>(
        100, 600, height, [&out](const std::string& name, platform::SpooledPages& pages) {
            out.name = name;
            out.pages = std::move(pages);
            ++out.deliveries;
            return true;
        });
}

TEST(TocPrint, LayoutFollowsThePrinter)
{
    Printout out;
    auto printer = Printer(out, 800);
    const TocPrintLayout layout = TocPrintLayout::ForPrinter(*printer);
    EXPECT_EQ(layout.chapterIndent, 50);
    EXPECT_EQ(layout.pageIndent, 100);
    EXPECT_EQ(layout.thirdIndent, 150);
    EXPECT_EQ(layout.y, 25);
    EXPECT_EQ(layout.topMargin, 25);
    EXPECT_EQ(layout.leftMargin, 25);
    EXPECT_EQ(layout.pageHeight, 800);
    EXPECT_EQ(layout.pageWidth, 600);
}

TEST(TocPrint, EveryBookPrintsAndLongListsTurnThePage)
{
    platform::ScopedMessageRecorder messages;
    CNavObjArray books;
    Printout out;
    auto empty = Printer(out, 800);
    // A course without books prints nothing.
    EXPECT_FALSE(books.PrintTableOfContentsOn(*empty, "Course"));
    EXPECT_EQ(out.deliveries, 0);

    books.AddBook(Book("First", 3));
    books.AddBook(Book("Second", 120));
    auto printer = Printer(out, 800);
    ASSERT_TRUE(books.PrintTableOfContentsOn(*printer, "Course"));
    EXPECT_EQ(out.name, "Table of Contents");
    // The second book alone prints 135 lines: two blank, its name, 12 chapter captions and 120
    // pages.
    ASSERT_GE(out.pages.size(), 2u);
    // The bar under the heading, across the page between the margins.
    platform::PixelImage first;
    ASSERT_TRUE(out.pages.Read(0, first));
    int barRows = 0;
    // The bar runs from 25 to 575, so columns 30 and 300 both lie in it, and a row counts only
    // when both are black. The mask drops the top byte, leaving the colour.
    for (int y = 0; y < first.Height(); ++y)
        barRows += (first.Row(y)[300] & 0xFFFFFF) == 0 && (first.Row(y)[30] & 0xFFFFFF) == 0 ? 1 : 0;
    EXPECT_GE(barRows, 20);
    // Column 590 lies in the right margin, beyond the bar's end, so it must be white.
    EXPECT_EQ(first.Row(first.Height() / 2)[590] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(messages.Requests().empty());
}

TEST(TocPrint, AJobThatDoesNotStartIsReported)
{
    platform::ScopedMessageRecorder messages;
    CNavObjArray books;
    books.AddBook(Book("First", 1));
    // StartDoc returns 0, below the 1 that counts as started, so the job ends before a page or
    // canvas is asked for.
    class Refusing : public platform::PrinterDC {
    public:
        int GetDeviceCaps(int) const override { return 72; }
        int StartDoc(const std::string&) override { return 0; }
        int StartPage() override { return 0; }
        platform::Canvas* GetCanvas() override { return nullptr; }
        int EndPage() override { return 0; }
        int EndDoc() override { return 0; }
        void AbortDoc() override {}
    } refusing;
    EXPECT_FALSE(books.PrintTableOfContentsOn(refusing, "Course"));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].id, kTocStartDocFailedMessage);

    auto previous = platform::SetPrinterChooser(nullptr);
    // The list must hold a book here, as an empty one returns before a printer is chosen. The
    // earlier chooser is put back afterwards for other tests.
    books.PrintTableOfContents("Course");
    platform::SetPrinterChooser(std::move(previous));
    ASSERT_EQ(messages.Requests().size(), 2u);
    EXPECT_EQ(messages.Requests()[1].id, kTocPrinterFailedMessage);
}

} // namespace
