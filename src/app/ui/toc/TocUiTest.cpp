// The table of contents on the screen, in a test program of its own: the Table of Contents
// dialog over the sample course, and a navigation bar docked beside the course view.
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/HelpFile.h"
#include "app/KestrinApp.h"
#include "app/MainFrame.h"
#include "app/ui/MainFrameWindow.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/TocDlg.h"
#include "app/ui/TocTreeView.h"
#include "platform/Launcher.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "storage/InstanceChecker.h"
#include "storage/ProgramSettings.h"

// The initialiser runs before main starts the tests, which is when googletest needs an environment
// to be registered. Googletest then owns the object, so nothing here deletes it.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

// What the display shows in the rectangle (ScreenCaptureTest.cpp).
using corvanta::testing::ReadScreen;
// The window's client area as the display shows it, also kept as NAME.png among the screenshots.
using corvanta::testing::Shot;

namespace {

const char* const kHiddenCaption = "Backstage - a hidden page";
const char* const kMoreCaption = "More - chapter 1, page 1";
const char* const kKeysCaption = "Keys - Tour, chapter 2, page 2";

// Compares whole texts and returns the first match in the tree's deep walk order. The result is 0
// when nothing matches, and the tests read that as "not listed".
HTREEITEM FindText(const CTocTreeCtrl& tree, const std::string& text)
{
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDeep(item))
        if (tree.GetItemText(item) == text)
            return item;
    return 0;
}

// Gives an empty string when no book is current, so a comparison fails with a readable text
// instead of following a null pointer.
std::string Caption(CKestrinView& view)
{
    CNavObjBase* book = view.m_books.m_pCurrentBook;
    return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
}

TEST(TocDialog, ListsTheVisiblePagesAndOkOnABookTwoPageTurnsTheView)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    const int techOptions = g_TechSupportViewTechOptions.m_nValue;
    g_TechSupportViewTechOptions.m_nValue = 1;
    CMainFrame frame;
    ASSERT_TRUE(frame.OpenDocumentFile(CORVANTA_SAMPLE_COURSE));
    CKestrinView& view = frame.GetView();
    platform::MessageLoop::Current().Advance(333);
    ASSERT_NE(view.GetPage(), nullptr);

    int shown = 0;
    // SetViewServices hands back the set it replaces, so installing an empty set is the way to get
    // hold of the current one. One copy has its table of contents service replaced; the other
    // stays untouched for putting back.
    ViewServices services = SetViewServices({});
    ViewServices saved = services;
    // The real dialog, shown without a modal loop of its own so the test can work it.
    services.tableOfContents = [&](TocDialogRequest& request) {
        ++shown;
        CTocDlg dialog(nullptr);
        dialog.m_pBook = request.m_pBook;
        dialog.m_pDocument = request.m_pDocument;
        dialog.m_pPmtFile = request.m_pPmtFile;
        dialog.m_pView = request.m_pView;
        dialog.m_bEditMode = request.m_bEditMode;
        EXPECT_TRUE(dialog.CreateDialogWindow());
        dialog.Show();
        // The player's buttons: no editing, Print and Expand All there.
        EXPECT_FALSE(dialog.GetDlgItem(CTocDlg::IDC_CUT)->IsShown());
        EXPECT_FALSE(dialog.GetDlgItem(CTocDlg::IDC_PASTE)->IsShown());
        EXPECT_FALSE(dialog.GetDlgItem(CTocDlg::IDC_RELOAD)->IsShown());
        EXPECT_TRUE(dialog.GetDlgItem(CTocDlg::IDC_PRINT)->IsShown());
        EXPECT_TRUE(dialog.GetDlgItem(CTocDlg::IDC_EXPAND_ALL)->IsShown());
        CTocTreeCtrl& tree = dialog.GetTree();
        // FindText matches the full caption, so a hidden page listed with a trailing " *" would
        // slip past the first check. The second one looks for that marked form.
        EXPECT_EQ(FindText(tree, kHiddenCaption), 0);
        EXPECT_EQ(FindText(tree, std::string(kHiddenCaption) + " *"), 0);
        TocTreeView* treeView = dialog.GetTreeView();
        EXPECT_EQ(treeView->GetCount(), tree.GetCount());
        dialog.OnExpandAll();
        const HTREEITEM target = FindText(tree, kMoreCaption);
        EXPECT_NE(target, 0);
        // The selection is made on the screen tree, with ViewItem translating the model's handle,
        // and is then read back from the model. That proves the selection travels from the widget
        // to the model.
        treeView->SelectItem(treeView->ViewItem(target));
        RunEventsUntil(nullptr, 50);
        EXPECT_EQ(tree.GetSelectedItem(), target);
        Shot(&dialog, "toc-dialog");
        {
            // A right-click in the tree goes to the tree's own menu hook, which offers nothing:
            // no help opens, even where the help file is there.
            TemporaryFolder folder;
            const std::string help = folder / "help.html";
            // The unnamed stream is closed at the end of this statement, so the file is complete
            // before its path is set as the help file.
            std::ofstream(help) << "<html></html>";
            // The help path outlives this block, so the former value is kept and put back before
            // the folder object goes away.
            const std::string previous = SetHelpFilePath(help);
            platform::ScopedLauncherRecorder launcher;
            wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, treeView->GetId(), wxPoint(10, 10));
            menu.SetEventObject(treeView);
            // ProcessEvent handles the event before it returns, so the launcher's record can be
            // checked at once without running the event loop.
            treeView->GetEventHandler()->ProcessEvent(menu);
            EXPECT_TRUE(launcher.Requests().empty());
            SetHelpFilePath(previous);
        }
        dialog.OnOK();
        // The choice goes back to the view through the request. It has to be copied here because
        // the dialog is destroyed when the lambda returns.
        request.m_pBook = dialog.m_pBook;
        request.m_nPage = dialog.m_nPage;
        return dialog.GetResult();
    };
    SetViewServices(std::move(services));
    view.OnEditToc();
    // The installed lambda refers to this test's local counter, so it must not stay installed once
    // the test has ended.
    SetViewServices(std::move(saved));
    g_TechSupportViewTechOptions.m_nValue = techOptions;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Caption(view), kMoreCaption);
    EXPECT_TRUE(messages.Requests().empty());
}

// The tree holds the course's texts; the screen shows their letters.
TEST(TocTreeView, ShowsTheLettersOfTheCoursesTexts)
{
    wxFrame frame(nullptr, wxID_ANY, L"toc");
    CTocTreeCtrl model;
    // In Windows-1252 the bytes E9, 93 and 94 are an accented e and the two curly quotes. Latin-1
    // has control codes at 93 and 94, so the quotes tell the two encodings apart.
    const HTREEITEM book = model.InsertItem("Caf\xE9 \x93quoted\x94", 0, 0, TVI_ROOT, TVI_LAST);
    TocTreeView view(&frame, wxID_ANY, wxDefaultPosition, wxSize(200, 200), model);
    // The item was inserted before the view was built, so this checks that the constructor takes
    // over what the model already holds.
    EXPECT_EQ(view.GetItemText(view.ViewItem(book)), wxString::FromUTF8("Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"));
    // The literal is split because a hex escape swallows each hex digit that follows, and a, d and
    // e are hex digits. The next check expects the view to follow the change without a rebuild.
    model.SetItemText(book, "Fa\xE7" "ade");
    EXPECT_EQ(view.GetItemText(view.ViewItem(book)), wxString::FromUTF8("Fa\xC3\xA7" "ade"));
}

TEST(NavigationBar, ADockedBarTurnsPages)
{
    corvanta::testing::TemporaryRegistry registry;
    TemporaryFolder folder;
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.MakeFolder("run"));
    platform::ScopedMessageRecorder messages;
    // The factory makes the main window a MainFrameWindow, which the static_cast on the next line
    // relies on.
    ASSERT_TRUE(theApp().InitInstance({CORVANTA_SAMPLE_COURSE}, [] { return std::make_unique<MainFrameWindow>(); }));
    auto& window = *static_cast<MainFrameWindow*>(theApp().GetMainWnd());
    CKestrinView& view = window.GetView();
    ASSERT_TRUE(RunEventsUntil([&] { return view.GetPage() != nullptr; }, 15000));
    wxFrame* wxframe = window.GetWxFrame();
    {
        // This block limits the life of the manager and the bar, so both are gone before
        // ExitInstance runs.
        wxAuiManager manager(wxframe);
        // The first visible child that is not a top-level window becomes the centre pane, and the
        // bar is docked around it.
        for (wxWindow* child : wxframe->GetChildren())
            if (child->IsShown() && !child->IsTopLevel()) {
                manager.AddPane(child, wxAuiPaneInfo().CenterPane());
                break;
            }
        CNavigationBar bar;
        ASSERT_TRUE(bar.Create(window, manager, CBRS_GRIPPER, TVS_HASLINES, 220, 300, 4000));
        bar.GetTree().Fill(0, &view, view.m_books.m_pCurrentBook, -1, 0);
        bar.GetTreeView()->Rebuild();
        ASSERT_TRUE(bar.IsWindowVisible());

        const HTREEITEM keys = FindText(bar.GetTree(), kKeysCaption);
        ASSERT_NE(keys, 0);
        bar.GetTreeView()->SelectItem(bar.GetTreeView()->ViewItem(keys));
        // Waits for the caption itself, so the test goes on as soon as the page has turned and
        // prints the actual caption if it never does.
        EXPECT_TRUE(RunEventsUntil([&] { return Caption(view) == kKeysCaption; }, 10000)) << Caption(view);

        // A bar that does not follow its tree leaves the view alone.
        bar.EnableWindow(FALSE);
        const HTREEITEM more = FindText(bar.GetTree(), kMoreCaption);
        bar.GetTreeView()->SelectItem(bar.GetTreeView()->ViewItem(more));
        // There is no event to wait for when nothing should happen, so a fixed wait gives an
        // unwanted page turn time to show up.
        RunEventsUntil(nullptr, 200);
        EXPECT_EQ(Caption(view), kKeysCaption);
        bar.EnableWindow(TRUE);
        Shot(wxframe, "navigation-bar");
        manager.DetachPane(bar.GetWindow());
    }
    theApp().ExitInstance();
    RunEventsUntil(nullptr, 50);
    // The application object and the mapping handle are program-wide and outlive this test, so
    // they are reset by hand.
    theApp().m_bCommandLineCourse = 0;
    g_instanceMappingHandle.Close();
}

} // namespace
