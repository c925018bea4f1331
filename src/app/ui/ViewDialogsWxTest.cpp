// The view's small dialogs on the screen: object placement, Edit Number and Edit Text, the two
// master-page dialogs and the program options with its pages. Each is shown once and its
// picture is kept in the build tree's screenshot folder.
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "app/ViewDialogs.h"
#include "app/ui/ViewDialogsWx.h"
#include "course/NavObjBase.h"
#include "platform/Choosers.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "storage/ProgramSettings.h"

// The initialiser runs before main, so the environment is registered before any test starts.
// GoogleTest takes ownership of the object; it must not be deleted here.
static ::testing::Environment* const g_wxViewDialogs =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;

// What the display shows in the rectangle (ScreenCaptureTest.cpp).
using corvanta::testing::ReadScreen;
// The window's client area as the display shows it, also kept as NAME.png among the screenshots.
using corvanta::testing::Shot;

namespace {

// Acts on a control as a user would, but by sending the event directly, so the handlers have run
// by the time Click returns.
void Click(wxWindow* dialog, int id)
{
    wxWindow* control = FindControl(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        // SetValue sends no event in wxWidgets, so the box is switched first and the event is then
        // built by hand. Handlers that read the box find its new state.
        check->SetValue(!check->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, control->GetId());
        event.SetEventObject(control);
        event.SetInt(check->GetValue() ? 1 : 0);
        control->GetEventHandler()->ProcessEvent(event);
        return;
    }
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

void Type(wxWindow* dialog, int id, const std::string& text)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(FindControl(dialog, id));
    ASSERT_NE(edit, nullptr) << id;
    // ChangeValue replaces the text without a text event, and it also works on a field the user
    // could not edit.
    edit->ChangeValue(WxText(text));
}

// The shown top-level window with the title; null while there is none.
wxWindow* ShownWindow(const std::string& title)
{
    // Hidden windows are passed over, so a closed dialog that still exists is not mistaken for the
    // one being waited for.
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && BytesOf(window->GetLabel()) == title)
            return window;
    return nullptr;
}

// Meant for callbacks that were queued before the dialog exists. The window is looked up again
// after the wait, so null means that it is not there, whatever ended the wait.
wxWindow* WaitForWindow(const std::string& title)
{
    RunEventsUntil([&] { return ShownWindow(title) != nullptr; });
    return ShownWindow(title);
}

// Reads in binary mode so that two states of a file can be compared byte by byte. A file that
// cannot be opened gives an empty string.
std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A missing control counts as unticked, just like an empty box.
bool Checked(wxWindow* dialog, int id)
{
    auto* check = dynamic_cast<wxCheckBox*>(FindControl(dialog, id));
    return check && check->GetValue();
}

class ViewDialogsTest : public ::testing::Test {
protected:
    // Sends log output to stderr, where it cannot open a window in the middle of a test.
    // SetActiveTarget returns the former target, which then belongs to the caller and is deleted.
    ViewDialogsTest() { delete wxLog::SetActiveTarget(new wxLogStderr); }
    corvanta::testing::TemporaryRegistry m_registry;
    corvanta::testing::TemporaryFolder m_folder;
    // Collects the messages that refused values bring up, so the tests can compare their texts and
    // their number.
    platform::ScopedMessageRecorder m_messages;
};

// Drives one dialog through two refusals and a success. That later clicks still find the controls
// shows that a refused value left the dialog open.
TEST_F(ViewDialogsTest, ObjectPlacementRefusesValuesOutsideThePage)
{
    CObjectPlacementDlg dialog(nullptr);
    dialog.m_nLeft = 10;
    dialog.m_nTop = 20;
    dialog.m_nWidth = 120;
    dialog.m_nHeight = 80;
    // DoModal blocks, so the steps are queued first and run inside its event loop.
    dialog.CallAfter([&] {
        EXPECT_EQ(dialog.GetDlgItemText(CObjectPlacementDlg::IDC_WIDTH), "120");
        Shot(&dialog, "object-placement");
        // 9 is one below the smallest size. Left, top and height pass before it, so the message
        // names the range 10 to 2048.
        Type(&dialog, CObjectPlacementDlg::IDC_WIDTH, "9");
        Click(&dialog, IDOK);
        Type(&dialog, CObjectPlacementDlg::IDC_WIDTH, "300");
        // The width is valid now and left is one too high, which gives the second message, with
        // the range 0 to 2048. The value 2048 then passes.
        Type(&dialog, CObjectPlacementDlg::IDC_LEFT, "2049");
        Click(&dialog, IDOK);
        Type(&dialog, CObjectPlacementDlg::IDC_LEFT, "2048");
        Click(&dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(m_messages.Texts(), (std::vector<std::string>{"Please enter an integer between 10 and 2048.",
                                                            "Please enter an integer between 0 and 2048."}));
    EXPECT_EQ(dialog.m_nLeft, 2048);
    EXPECT_EQ(dialog.m_nWidth, 300);
    EXPECT_EQ(dialog.m_nHeight, 80);
}

// The first dialog keeps its default limits, -1 and the largest int: -2 is refused with a single
// message and -1 is accepted.
TEST_F(ViewDialogsTest, EditNumberKeepsItsRange)
{
    CEditNumberDlg number(nullptr);
    number.CallAfter([&] {
        Shot(&number, "edit-number");
        Type(&number, CEditNumberDlg::IDC_NUMBER, "-2");
        Click(&number, IDOK);
        Type(&number, CEditNumberDlg::IDC_NUMBER, "-1");
        Click(&number, IDOK);
    });
    EXPECT_EQ(number.DoModal(), IDOK);
    EXPECT_EQ(number.m_nResult, -1);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, "Please enter an integer between -1 and 2147483647.");

    // Grid Size through the installed dialog: 2 to 100.
    InstallViewDialogs();
    int value = 8;
    // The dialog is created inside the installed callback, so there is no object to queue the
    // steps on. They go to the application and wait for the window by its title.
    wxTheApp->CallAfter([&] {
        wxWindow* grid = WaitForWindow("Edit Grid Size");
        ASSERT_NE(grid, nullptr);
        // The 8 shows that the caller's value reached the field through m_nResult.
        EXPECT_EQ(BytesOf(dynamic_cast<wxTextCtrl*>(FindControl(grid, CEditNumberDlg::IDC_NUMBER))->GetValue()), "8");
        // 101 is one above the maximum and is refused; 100 is the maximum itself and passes.
        Type(grid, CEditNumberDlg::IDC_NUMBER, "101");
        Click(grid, IDOK);
        Type(grid, CEditNumberDlg::IDC_NUMBER, "100");
        Click(grid, IDOK);
    });
    EXPECT_EQ(GetViewDialogs().editNumber("Edit Grid Size", 2, 100, &value), IDOK);
    EXPECT_EQ(value, 100);
    EXPECT_EQ(m_messages.Last().text, "Please enter an integer between 2 and 100.");
    // The installed dialogs are shared by the whole program, so they are taken out again for the
    // tests that follow.
    SetViewDialogs({});
}

// No caption is set, so the title stays the one from CreateControls.
TEST_F(ViewDialogsTest, EditTextHandsBackTheLine)
{
    CEditTextDlg text(nullptr);
    text.m_strText = "before";
    text.CallAfter([&] {
        EXPECT_EQ(text.GetTitle(), L"Edit Text");
        Shot(&text, "edit-text");
        Type(&text, CEditTextDlg::IDC_TEXT, "after");
        Click(&text, IDOK);
    });
    EXPECT_EQ(text.DoModal(), IDOK);
    EXPECT_EQ(text.m_strText, "after");
}

// Adds an open course with two books: book 11 with the pages P1 and P2, and book 12 with the
// single page Master, which the tests use as the master page.
class MasterPageDialogsTest : public ViewDialogsTest {
protected:
    void SetUp() override
    {
        CoursePlan plan;
        plan.title = "Master Course";
        plan.books.push_back({"MAIN.NAV", 11, "Main", {{"P1"}, {"P2"}}});
        plan.books.push_back({"OTHER.NAV", 12, "Other", {{"Master"}}});
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on
        // the course being open.
        ASSERT_TRUE(WriteCourseFile(m_folder / "course.aqc", plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
        platform::MessageLoop::Current().Advance(333);
    }
    CKestrinView& View() { return m_frame.GetView(); }
    // Belongs to the derived fixture, so it is built after the temporary registry and folder and
    // destroyed before them.
    CMainFrame m_frame;
};

// Covers both starting states: id -1 shows an empty, unticked dialog, and id 12 shows the names of
// its book and page.
TEST_F(MasterPageDialogsTest, APageWithoutMasterStartsUntickedAndUntickingForgetsTheMaster)
{
    CMasterPageDlg none(nullptr);
    none.m_pView = &View();
    none.CallAfter([&] {
        EXPECT_FALSE(Checked(&none, CMasterPageDlg::IDC_USE_MASTER));
        EXPECT_FALSE(none.GetDlgItem(CMasterPageDlg::IDC_BROWSE)->IsEnabled());
        EXPECT_EQ(none.GetDlgItemText(CMasterPageDlg::IDC_BOOK_NAME), "");
        EXPECT_FALSE(none.GetDlgItem(CMasterPageDlg::IDC_CLEAR)->IsShown());
        Click(&none, IDCANCEL);
    });
    EXPECT_EQ(none.DoModal(), IDCANCEL);

    CNavObjBase* other = View().FindBook(12);
    ASSERT_NE(other, nullptr);
    CMasterPageDlg master(nullptr);
    master.m_pView = &View();
    master.m_nMasterBookId = 12;
    master.m_masterGuid = other->GetPageGuid(0);
    // Answers for the chooser with a cancel, so no second modal dialog opens on top of this one.
    master.m_runSelect = [](CSelectMasterPageDlg&) { return IDCANCEL; };
    master.CallAfter([&] {
        EXPECT_TRUE(Checked(&master, CMasterPageDlg::IDC_USE_MASTER));
        EXPECT_EQ(master.GetDlgItemText(CMasterPageDlg::IDC_BOOK_NAME), other->GetName());
        EXPECT_EQ(master.GetDlgItemText(CMasterPageDlg::IDC_PAGE_NAME), "Master");
        Shot(&master, "master-page");
        // Cancelling the chooser keeps the master that was chosen.
        Click(&master, CMasterPageDlg::IDC_BROWSE);
        EXPECT_TRUE(Checked(&master, CMasterPageDlg::IDC_USE_MASTER));
        // With a master already set, the cancel must leave both the tick and the id alone.
        EXPECT_EQ(master.m_nMasterBookId, 12);
        // Clicking the ticked box unticks it, which clears the names at once and leads to id -1
        // and a null book after OK.
        Click(&master, CMasterPageDlg::IDC_USE_MASTER);
        EXPECT_EQ(master.GetDlgItemText(CMasterPageDlg::IDC_PAGE_NAME), "");
        Click(&master, IDOK);
    });
    EXPECT_EQ(master.DoModal(), IDOK);
    EXPECT_EQ(master.m_nMasterBookId, -1);
    EXPECT_EQ(master.m_pMasterBook, nullptr);
}

// Confirms twice: without a selection, which must keep the dialog open, and with the page Master,
// which must close it.
TEST_F(MasterPageDialogsTest, TheChooserStaysOpenUntilAPageIsChosen)
{
    CNavObjBase* other = View().FindBook(12);
    ASSERT_NE(other, nullptr);
    CSelectMasterPageDlg select(nullptr);
    select.m_pView = &View();
    select.CallAfter([&] {
        Shot(&select, "select-master-page");
        CTocTreeCtrl& tree = select.GetTree();
        // Without a selection there is no usable page.
        tree.SelectItem(0);
        select.OnOK();
        EXPECT_TRUE(select.IsShown()) << "still open";
        // The first page of the other book.
        HTREEITEM item = tree.GetRootItem();
        // Walks the tree with a stack instead of recursion and stops at the first match. The whole
        // text is compared, so an item called Master Course would not count.
        std::vector<HTREEITEM> stack{item};
        HTREEITEM found = 0;
        while (!stack.empty() && !found) {
            HTREEITEM at = stack.back();
            stack.pop_back();
            if (BytesOf(WxText(tree.GetItemText(at))) == "Master")
                found = at;
            for (HTREEITEM child = tree.GetChildItem(at); child; child = tree.GetNextSiblingItem(child))
                stack.push_back(child);
        }
        ASSERT_NE(found, 0);
        tree.SelectItem(found);
        select.OnOK();
    });
    EXPECT_EQ(select.DoModal(), IDOK);
    // The three results have to agree: the id, the book object and the GUID of that book's first
    // page.
    EXPECT_EQ(select.m_nBookId, 12);
    EXPECT_EQ(select.m_pBook, other);
    EXPECT_EQ(select.m_pageGuid, other->GetPageGuid(0));
}

namespace {

// Stands in for the system's folder chooser: it returns the prepared folder at once, without
// opening a window.
class FolderAnswer : public platform::ChooserService {
public:
    std::string ChooseFolder(const platform::FolderChooserRequest&) override { return folder; }
    platform::MediaChooserAnswer ChooseMediaFile(const platform::MediaChooserRequest&) override { return {}; }
    std::string folder;
};

} // namespace

TEST_F(ViewDialogsTest, AFolderChosenFarDownTheDiskIsKeptWhole)
{
    corvanta::testing::TemporaryFolder temp;
    FolderAnswer chooser;
    // Two nested names of 200 characters give a path of more than 400, well past the 260 of the
    // classic Windows path limit, while each name stays below the usual 255.
    chooser.folder = temp.MakeFolder(std::string(200, 'd') + "/" + std::string(200, 'e'));
    // The chooser is a local object, so the earlier service has to be put back before this test
    // returns.
    platform::ChooserService* previous = platform::SetChooserService(&chooser);
    InstallViewDialogs();
    std::array<std::string, 4> folders = {"/a", "/b", "/c", "/d"};
    wxTheApp->CallAfter([&] {
        wxWindow* sheet = WaitForWindow("Program Options");
        ASSERT_NE(sheet, nullptr);
        // The button runs the page's Browse, which stores the answer in the first folder; OK then
        // copies it to the caller's array.
        Click(sheet, CPagePaths::IDC_PREVIEW_BROWSE);
        Click(sheet, wxID_OK);
    });
    EXPECT_EQ(GetViewDialogs().programOptions(&folders), IDOK);
    EXPECT_EQ(folders[0], chooser.folder);
    SetViewDialogs({});
    platform::SetChooserService(previous);
}

// Runs two sheets: the installed one with its folders, cancelled, and one built here with the
// General and AutoSave pages, confirmed without a change.
TEST_F(ViewDialogsTest, ProgramOptionsPages)
{
    // Folders: Cancel hands nothing back.
    InstallViewDialogs();
    std::array<std::string, 4> folders = {"/a", "/b", "/c", "/d"};
    wxTheApp->CallAfter([&] {
        wxWindow* sheet = WaitForWindow("Program Options");
        ASSERT_NE(sheet, nullptr);
        auto* preview = dynamic_cast<wxTextCtrl*>(FindControl(sheet, CPagePaths::IDC_PREVIEW));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(BytesOf(preview->GetValue()), "/a");
        // The field shows the folder but is disabled, since a folder changes through its button.
        EXPECT_FALSE(preview->IsEnabled());
        // The Widgets row is created hidden; this checks that initialising the page has made it
        // visible.
        EXPECT_TRUE(FindControl(sheet, CPagePaths::IDC_WIDGETS)->IsShown());
        Shot(sheet, "program-options");
        Click(sheet, wxID_CANCEL);
    });
    EXPECT_EQ(GetViewDialogs().programOptions(&folders), IDCANCEL);
    EXPECT_EQ(folders[3], "/d");
    SetViewDialogs({});

    // General: confirming without a change writes nothing; another language hides a switch.
    g_SettingsCurrentLanguage = 1;
    // Gives the page a setting with a known value; the box with id 2268 must come up ticked
    // because of it.
    g_SettingsUseStartupSound = 1;
    {
        CAppOptionsSheet sheet(std::string("Options"), nullptr);
        CPageAppOptionGeneral general;
        CPageAppOptionAutosave autosave;
        sheet.AddPage(&general);
        sheet.AddPage(&autosave);
        sheet.CallAfter([&] {
            EXPECT_FALSE(general.GetDlgItem(CPageAppOptionGeneral::IDC_INDEX_NUMBERS)->IsShown());
            EXPECT_FALSE(general.GetDlgItem(CPageAppOptionGeneral::IDC_PRELOAD_CODE)->IsShown());
            EXPECT_TRUE(Checked(general.GetWindow(), 2268));
            Shot(&sheet, "options-general");
            Click(&sheet, wxID_OK);
        });
        // Taken after the settings above were assigned, so the comparison covers what the sheet
        // itself writes and nothing earlier.
        const std::string before = Contents(m_registry.File());
        EXPECT_EQ(sheet.DoModal(), IDOK);
        const std::string after = Contents(m_registry.File());
        EXPECT_EQ(after, before);
    }
    // The language is a global that outlives this test, so it goes back to 0, where the index
    // option is shown.
    g_SettingsCurrentLanguage = 0;
}

TEST_F(ViewDialogsTest, AutoSaveClearsAndRefusesBelowMinusOne)
{
    CAppOptionsSheet sheet(std::string("Options"), nullptr);
    CPageAppOptionAutosave autosave;
    // Starts with the box ticked, so the first click below unticks it: the default of 20 becomes
    // -1 and the field is disabled.
    autosave.m_bByChanges = 1;
    sheet.AddPage(&autosave);
    sheet.CallAfter([&] {
        wxWindow* page = autosave.GetWindow();
        Shot(&sheet, "options-autosave");
        Click(page, CPageAppOptionAutosave::IDC_BY_CHANGES);
        EXPECT_EQ(autosave.m_nChanges, -1);
        EXPECT_EQ(BytesOf(dynamic_cast<wxTextCtrl*>(FindControl(page, CPageAppOptionAutosave::IDC_CHANGES))->GetValue()),
                  "-1");
        EXPECT_FALSE(FindControl(page, CPageAppOptionAutosave::IDC_CHANGES)->IsEnabled());
        // The second click ticks the box again. The field is enabled, but the number stays -1,
        // because the 20 was not kept.
        Click(page, CPageAppOptionAutosave::IDC_BY_CHANGES);
        EXPECT_TRUE(FindControl(page, CPageAppOptionAutosave::IDC_CHANGES)->IsEnabled());
        EXPECT_EQ(autosave.m_nChanges, -1);
        Type(page, CPageAppOptionAutosave::IDC_MINUTES, "-2");
        // Calls the exchange directly to see it fail on -2 while the sheet stays open. Typing 5
        // then lets the sheet close with IDOK.
        EXPECT_FALSE(autosave.UpdateData(TRUE));
        Type(page, CPageAppOptionAutosave::IDC_MINUTES, "5");
        Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(autosave.m_nMinutes, 5);
    EXPECT_EQ(m_messages.Last().text, "Please enter an integer between -1 and 2147483647.");
}

} // namespace
