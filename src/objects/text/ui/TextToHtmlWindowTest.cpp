// The "Converting Text to HTML..." window over its worker: it shows the bar, closing it only
// asks the worker to stop, and the worker's end closes it.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/gauge.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "objects/text/TextToHtmlDlg.h"
#include "objects/text/ui/TextToHtmlWindow.h"
#include "platform/TestFolder.h"

namespace {

using corvanta::testing::TemporaryFolder;

wxDialog* FindConversionWindow()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->GetTitle() == L"Converting Text to HTML...")
            return dialog;
    return nullptr;
}

TEST(TextToHtmlWindowTest, ShowsTheBarAndOnlyTheWorkerEndsIt)
{
    InstallTextToHtmlWindow();
    TemporaryFolder folder;
    folder.Write("page_0.ter", "one\r\n");
    {
        // Closing the window while it shows asks the worker to stop before the first file.
        bool shown = false, stayed = false;
        wxTheApp->CallAfter([&] {
            wxDialog* window = FindConversionWindow();
            shown = window && window->IsModal() && dynamic_cast<wxGauge*>(window->FindWindow(CTextToHtmlDlg::kProgress));
            if (window) {
                window->Close();
                stayed = window->IsShown();
            }
        });
        CTextToHtmlDlg dialog;
        dialog.m_strFolder = folder.Path();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(dialog.GetResult(), kTextToHtmlCancelled);
        EXPECT_TRUE(std::filesystem::exists(folder / "page_0.ter"));
    }
    CTextToHtmlDlg dialog;
    dialog.m_strFolder = folder.Path();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(std::filesystem::exists(folder / "page_0.htm"));
    SetTextToHtmlDialogRunner(nullptr);
}

} // namespace
