/*
 * Runs both export dialogs with real wx windows: a full package export of a small course, and a
 * progress window fed from a second thread. Both tests install process-wide hooks and set them
 * back to nullptr at the end, so that later tests run without windows.
 */
#include "export/ui/ExportProgressWindow.h"
#include "export/ui/PackageExportWindow.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/stattext.h>

#include <filesystem>
#include <thread>

#include "app/CourseWriting.h"
#include "course/ExportProgressDlg.h"
#include "export/PackageExportDlg.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/PmtFile.h"

namespace {

using corvanta::testing::TemporaryFolder;

// googletest takes ownership of the environment, so it is never deleted here; the variable exists
// only to have the registration run before main.
const auto* const g_wx = ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

TEST(ExportWindowsTest, PackageDialogRunsItsWorkerInAWindowAndEndsWithOk)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    InstallExportWindows();
    TemporaryFolder folder;
    CoursePlan plan;
    plan.books.push_back({"MAIN.NAV", 1, "Main", {{"One"}, {"Two"}}});
    const std::string path = folder / "Tour.aqc";
    ASSERT_TRUE(WriteCourseFile(path, plan));
    CPmtFile container;
    ASSERT_TRUE(container.Open(path, FALSE) && container.LoadTables());
    {
        // The inner block destroys the dialog before the container it points to is closed.
        CCmsPackageExportDlg dialog;
        dialog.m_pCourseFile = &container;
        dialog.m_strOutputFolder = folder.Path();
        EXPECT_EQ(dialog.DoModal(), IDOK) << (messages.Count() ? messages.Last().text : "");
        EXPECT_TRUE(std::filesystem::exists(folder / "Tour.zip"));
        // Position and upper end agree only if as many steps were handled as the range announced.
        EXPECT_EQ(dialog.GetPosition(), dialog.GetRangeUpper());
    }
    container.Close();
    SetPackageExportDialogRunner(nullptr);
    SetExportProgressViewFactory(nullptr);
}

TEST(ExportWindowsTest, ProgressWindowShowsWhatAnotherThreadSendsAndClosingCancels)
{
    InstallExportProgressWindow();
    {
        CExportProgressDlg dialog;
        std::thread owner([&] {
            dialog.SetRange(0, 10);
            dialog.SetPos(7);
            dialog.SetText("Writing pages");
        });
        // After the join all three values have been sent, yet the window has not necessarily shown
        // them, hence the event loop below with its 10000 limit.
        owner.join();
        wxStaticText* text = nullptr;
        ASSERT_TRUE(corvanta::testing::RunEventsUntil([&] {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* found = dynamic_cast<wxStaticText*>(top->FindWindow(CExportProgressDlg::kText))) text = found;
            return text && text->GetLabel() == L"Writing pages";
        }, 10000));
        EXPECT_EQ(dialog.GetPos(), 7);
        wxWindow* window = text->GetParent();
        window->Close();
        EXPECT_TRUE(dialog.IsCancelled());
        // Closing only asks for a cancel: the close event is vetoed, so the window must still be
        // visible.
        EXPECT_TRUE(window->IsShown());
    }
    SetExportProgressViewFactory(nullptr);
}

}  // namespace
