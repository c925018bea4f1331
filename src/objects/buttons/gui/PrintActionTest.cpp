// A print action as the learner meets it: a click on a page's "Print book" button prints the
// book's three pages in landscape, here to a PDF file the print dialog hands out.
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "course/Page.h"
#include "objects/buttons/FunctionButton.h"
#include "platform/MessageSink.h"
#include "platform/PrinterDC.h"
#include "platform/SystemFolders.h"
#include "platform/TestFolder.h"
#include "platform/TestPdf.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/InstanceChecker.h"

static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// The function number given to the button below, which makes its click print the book.
constexpr int kPrintBook = 17;

// Builds the button without a window or a page, just to get the data chunk that a course file
// stores for it.
CDataChunk PrintBookButton()
{
    CFunctionButton button(nullptr, nullptr, kPrintBook, "");
    button.m_nLeft = 40;
    button.m_nTop = 40;
    button.m_nWidth = 160;
    button.m_nHeight = 40;
    button.m_strText = "Print book";
    // Moves the members set above into the chunk. Without this call the chunk returned would lack
    // the position, the size and the caption.
    button.UpdateDataChunk(1);
    return button.m_dataChunk;
}

// Looks at the frame's children and grandchildren and returns null if neither level has a panel.
platform::WindowHostPanel* FindPanel(wxWindow* frame)
{
    for (wxWindow* child : frame->GetChildren()) {
        if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(child))
            return panel;
        for (wxWindow* inner : child->GetChildren())
            if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(inner))
                return panel;
    }
    return nullptr;
}

} // namespace

TEST(PrintAction, AClickOnThePrintBookButtonPrintsTheBooksPagesInLandscape)
{
    corvanta::testing::TemporaryRegistry registry;
    TemporaryFolder folder;
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.MakeFolder("run"));
    // The program's temporary folder is this test's own.
    ScopedEnvironment dataHome("XDG_DATA_HOME", folder.MakeFolder("data"));
    platform::ScopedMessageRecorder messages;
    RegisterButtonObjects();

    // The course is written from a plan: one book with three pages, of which the first alone holds
    // an object, the button. The three PDF pages expected at the end come from these three.
    CoursePlan plan;
    plan.title = "Print Course";
    PagePlan first{"P1"};
    first.objects.push_back(PrintBookButton());
    plan.books.push_back({"PRINT.NAV", 11, "Printing", {first, {"P2"}, {"P3"}}});
    const std::string course = folder / "print.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));

    const std::string pdf = folder / "printed.pdf";
    int dialogs = 0;
    bool landscape = false;
    // Stands in for the print dialog. It notes each call and whether landscape was asked for, then
    // answers OK with a printer that writes to the PDF. It refers to variables of this test, so
    // the previous chooser is kept and put back at the end.
    platform::PrinterChooser previous =
        platform::SetPrinterChooser([&](std::unique_ptr<platform::PrinterDC>& printer, bool wantsLandscape) {
            ++dialogs;
            landscape = wantsLandscape;
            // Paper size in inches: at 72 points to the inch, 11 by 8.5 becomes the 792 by 612
            // points checked below.
            printer = platform::CreatePdfPrinterDC(pdf, 11.0, 8.5);
            return IDOK;
        });
    // Made beforehand because is_empty at the end throws for a folder that does not exist.
    std::filesystem::create_directories(platform::TempDirectory());

    ASSERT_TRUE(theApp().InitInstance({course}, [] { return std::make_unique<MainFrameWindow>(); }));
    auto& window = *static_cast<MainFrameWindow*>(theApp().GetMainWnd());
    CKestrinView& view = window.GetView();
    // Waits for the view's page and for the course page inside it, since the button is looked up
    // in the latter.
    ASSERT_TRUE(RunEventsUntil([&] { return view.GetPage() && view.GetPage()->GetCoursePage(); }, 15000));
    CPage* page = view.GetPage()->GetCoursePage();
    ASSERT_EQ(page->m_buttons.size(), 1u);
    auto* button = dynamic_cast<CFunctionButton*>(page->m_buttons.front().get());
    ASSERT_NE(button, nullptr);
    platform::WindowHostPanel* panel = FindPanel(window.GetWxFrame());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return window.GetWxFrame()->IsShownOnScreen() && !panel->HasInvalid(); }));

    window.GetWxFrame()->Raise();
    // The rectangle is relative to the panel and its middle is turned into a screen position. Left
    // 40 and right 200 would give x 120.
    const RECT r = button->GetWindowRectInParent();
    wxUIActionSimulator user;
    user.MouseMove(panel->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
    RunEventsUntil(nullptr, 100);
    user.MouseClick();
    // Looks through all the messages so far, because the text need not be the last one.
    const auto printed = [&] {
        for (const std::string& text : messages.Texts())
            if (text == "Printing Complete")
                return true;
        return false;
    };
    // The message is the sign that the PDF is finished, so the file is read only after this wait
    // of up to 30 seconds.
    EXPECT_TRUE(RunEventsUntil(printed, 30000));
    // One dialog serves the whole book; it is not asked for again on each page.
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(landscape);
    const auto pages = corvanta::testing::ReadPdfPages(pdf);
    EXPECT_EQ(pages.size(), 3u);
    for (const auto& each : pages) {
        EXPECT_DOUBLE_EQ(each.width, 792);
        EXPECT_DOUBLE_EQ(each.height, 612);
        // Each printed page reaches the PDF as a single picture.
        EXPECT_EQ(each.pictures.size(), 1u);
    }
    EXPECT_TRUE(std::filesystem::is_empty(platform::TempDirectory())) << "printing leaves no file behind";

    // The application leaves before the button types are unregistered, with a moment for its
    // closing events in between.
    theApp().ExitInstance();
    RunEventsUntil(nullptr, 50);
    theApp().m_bCommandLineCourse = 0;
    g_instanceMappingHandle.Close();
    platform::SetPrinterChooser(std::move(previous));
    UnregisterButtonObjects();
}
