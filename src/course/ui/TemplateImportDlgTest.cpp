/*
 * Runs the import dialog without showing it, first with a good template and then with a bad one,
 * and checks the log list, the messages and the container.
 */
#include "course/ui/TemplateImportDlg.h"

#include <wx/listbox.h>

#include <gtest/gtest.h>

#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

namespace {
// Registered during static initialization, so the environment is set up before the first test
// creates a window.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);
}

TEST(TemplateImportDlg, LogsTheBuildAndReportsErrors)
{
    corvanta::testing::TemporaryFolder folder;
    platform::ScopedMessageRecorder messages;
    CPmtFile container;
    ASSERT_TRUE(corvanta::testing::MakeContainer(container, folder / "course.aqc"));
    const std::string blank = folder.Write(
        "blank.txf", "OBJECT:COURSE\n{ OBJECT:BOOK\n    { OBJECT:PAGE\n      { ?PCH_5 = \"Blank\"; };\n    };\n};\n");
    {
        CTemplateImportDlg dialog;
        dialog.m_pTarget = &container;
        platform::ScopedFileDialogRecorder dialogs;
        dialogs.QueueAnswer(blank);
        dialog.OnImportFile();
        ASSERT_EQ(dialog.LogList()->GetCount(), 6u);
        EXPECT_EQ(dialog.LogList()->GetString(2), L"        Create Page (TEMP.PG)");
        EXPECT_TRUE(messages.Texts().empty());

        // Setting the path bypasses the file chooser, for which no second answer is queued.
        dialog.m_strTemplatePath = folder.Write("bad.txf", "OBJECT:COURSE {\n?X = 1;\n");
        dialog.OnImportFile();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Error 19: line 2\nUnknown variable"});
    }
    // The dialog has gone out of scope, so its destructor must have cleared the global log
    // pointer.
    EXPECT_EQ(g_templateLogList, nullptr);
    EXPECT_FALSE(corvanta::testing::ReadInternalFile(container, "TEMP.PG").empty());
}
