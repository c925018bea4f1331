// The template manager on the screen: groups found by the scan, a group made through the Add
// Group dialog showing its blank template, the chosen template handed back; and the template
// import the view runs.
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "app/ui/TemplateManagerDlg.h"
#include "app/ui/TemplateServices.h"
#include "course/ui/TemplateListCtrl.h"
#include "platform/Canvas.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

// Built during static initialisation, so the environment is registered before the tests are run.
// GoogleTest takes ownership of the object, so nothing here deletes it.
static ::testing::Environment* const g_wxTemplateManager =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::TemporaryFolder;

// The window's client area as the display shows it, also kept as NAME.png among the screenshots.
using corvanta::testing::Shot;

namespace {

constexpr int kPatience = 20000;

// Returns the first shown top-level window with that title, or null, so callers can poll it until
// a modal dialog appears.
wxWindow* ShownWindow(const std::string& title)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && BytesOf(window->GetLabel()) == title)
            return window;
    return nullptr;
}

void Click(wxWindow* dialog, int id)
{
    wxWindow* control = FindControl(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    // Runs the handler before returning, so a click that opens a modal dialog comes back only once
    // that dialog has closed. The button's enabled state isn't consulted; tests check it with
    // Enabled.
    control->GetEventHandler()->ProcessEvent(event);
}

// Types into an edit as the user does: the edit tells its change.
void Type(wxWindow* dialog, int id, const std::string& text)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(FindControl(dialog, id));
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(WxText(text));
}

std::string Text(wxWindow* dialog, int id)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(FindControl(dialog, id));
    // The marker keeps a missing edit apart from an empty one.
    return edit ? BytesOf(edit->GetValue()) : std::string("<none>");
}

bool Enabled(wxWindow* dialog, int id)
{
    wxWindow* control = FindControl(dialog, id);
    return control && control->IsEnabled();
}

class TemplateManagerDlgTest : public ::testing::Test {
protected:
    // Log output goes to stderr, since a log window would wait for a user. SetActiveTarget hands
    // back the previous target, which the caller has to delete.
    TemplateManagerDlgTest() { delete wxLog::SetActiveTarget(new wxLogStderr); }
    corvanta::testing::TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
};

TEST_F(TemplateManagerDlgTest, AGroupMadeInTheManagerShowsItsBlankTemplate)
{
    m_folder.MakeFolder("Main");
    CTemplateManagerDlg manager(nullptr);
    // The root has to be set before CreateDialogWindow, which initialises the dialog and opens the
    // manager on it.
    manager.m_strRoot = m_folder.Path();
    ASSERT_TRUE(manager.CreateDialogWindow());
    manager.Show();
    // The scan moves on with timer events, so the event loop has to run for it to finish.
    ASSERT_TRUE(RunEventsUntil([&] { return !manager.Manager().IsScanning(); }, kPatience));
    ASSERT_EQ(manager.GroupList()->GetCount(), 1u);
    EXPECT_FALSE(Enabled(&manager, kDeleteTemplateGroupId)) << "no group selected";

    // New Group: the Add Group dialog asks for the name; the directory follows it.
    bool added = false;
    // Queued before the click, because Click doesn't return while Add Group is open; the modal
    // loop runs this lambda. The captured locals are still alive then, as the test body is waiting
    // in Click.
    manager.CallAfter([&] {
        wxWindow* add = nullptr;
        ASSERT_TRUE(RunEventsUntil([&] { return (add = ShownWindow("Add Group")) != nullptr; }, kPatience));
        EXPECT_FALSE(Enabled(add, IDOK));
        Type(add, 570, "Forms");
        EXPECT_EQ(Text(add, 647), "Forms");
        EXPECT_TRUE(Enabled(add, IDOK));
        // A failed ASSERT leaves only the lambda, so this flag tells the test body that the steps
        // got this far. It is set ahead of the click that ends the dialog.
        added = true;
        Click(add, IDOK);
    });
    Click(&manager, kCreateTemplateGroupId);
    ASSERT_TRUE(added);
    ASSERT_EQ(manager.GroupList()->GetCount(), 2u);
    EXPECT_EQ(BytesOf(manager.GroupList()->GetStringSelection()), "Forms");
    EXPECT_TRUE(Enabled(&manager, kDeleteTemplateGroupId));
    EXPECT_EQ(manager.ThumbnailList()->GetItemCount(), 0) << "made after it was selected";
    EXPECT_TRUE(std::filesystem::exists(m_folder / "Forms/BLANK.TXF"));

    // Selected again, the group shows the template Blank.
    wxCommandEvent select(wxEVT_LISTBOX, kTemplateGroupListId);
    // Selecting an entry from code raises no list event, so one is built by hand with the selected
    // index, as a user's click would send it.
    select.SetEventObject(manager.GroupList());
    select.SetInt(manager.GroupList()->GetSelection());
    manager.GroupList()->GetEventHandler()->ProcessEvent(select);
    ASSERT_EQ(manager.ThumbnailList()->GetItemCount(), 1);
    EXPECT_EQ(manager.ThumbnailList()->List().GetItemCaption(0), "Blank");
    manager.ThumbnailList()->SelectItem(0);
    RunEventsUntil(nullptr, 300);
    Shot(&manager, "template-manager");

    // A double-click on the thumbnail confirms it as OK.
    const wxPoint centre(100, 80);
    wxMouseEvent doubleClick(wxEVT_LEFT_DCLICK);
    doubleClick.SetPosition(centre);
    manager.ThumbnailList()->GetEventHandler()->ProcessEvent(doubleClick);
    // The list sends the command set through SetDblClkCommand, here IDOK, and OnOK stores the path
    // and group checked below.
    ASSERT_TRUE(RunEventsUntil([&] { return manager.GetResult() == IDOK; }, kPatience));
    EXPECT_EQ(manager.m_strTemplatePath, m_folder.Path() + "/Forms/BLANK.TXF");
    EXPECT_EQ(manager.m_strGroup, "Forms");
    EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(TemplateManagerDlgTest, TheDirectoryStopsFollowingOnceTyped)
{
    CAddTemplateGroupDlg add(nullptr);
    ASSERT_TRUE(add.CreateDialogWindow());
    // Typing the directory first clears m_bDirFollowsName, so Sales, typed next, stays out of it.
    Type(&add, 647, "Shared");
    Type(&add, 570, "Sales");
    EXPECT_EQ(Text(&add, 647), "Shared");
    Click(&add, IDOK);
    EXPECT_EQ(add.GetResult(), IDOK);
    EXPECT_EQ(add.m_strName, "Sales");
    EXPECT_EQ(add.m_strDirectory, "Shared");
    EXPECT_EQ(add.m_strDescription, "");

    CAddTemplateGroupDlg main(nullptr);
    main.m_bFixedMain = TRUE;
    ASSERT_TRUE(main.CreateDialogWindow());
    EXPECT_EQ(Text(&main, 570), "Main");
    EXPECT_EQ(Text(&main, 647), "Main");
    EXPECT_FALSE(Enabled(&main, 570));
    EXPECT_FALSE(Enabled(&main, 647));
    EXPECT_TRUE(Enabled(&main, IDOK));
}

TEST_F(TemplateManagerDlgTest, WithoutAMainGroupTheManagerMakesItFirst)
{
    const std::string root = m_folder / "templates";
    CTemplateManagerDlg manager(nullptr);
    manager.m_strRoot = root;
    manager.m_bCancelEnabled = FALSE;
    // Queued before CreateDialogWindow, because that call itself opens Add Group and waits for it.
    // OK can be pressed without typing, as the name is already Main.
    manager.CallAfter([&] {
        wxWindow* add = nullptr;
        ASSERT_TRUE(RunEventsUntil([&] { return (add = ShownWindow("Add Group")) != nullptr; }, kPatience));
        Click(add, IDOK);
    });
    ASSERT_TRUE(manager.CreateDialogWindow());
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"You must first create a template group."});
    EXPECT_TRUE(std::filesystem::exists(root + "/Main/BLANK.TXF"));
    EXPECT_FALSE(Enabled(&manager, IDCANCEL));
    manager.Show();
    ASSERT_TRUE(RunEventsUntil([&] { return !manager.Manager().IsScanning(); }, kPatience));
    ASSERT_EQ(manager.GroupList()->GetCount(), 1u);
    EXPECT_EQ(BytesOf(manager.GroupList()->GetString(0)), "Main");
}

TEST_F(TemplateManagerDlgTest, TheViewsTemplateImportBuildsIntoTheCourse)
{
    CPmtFile container;
    ASSERT_TRUE(corvanta::testing::MakeContainer(container, m_folder / "course.aqc"));
    const std::string blank = m_folder.Write("blank.TXF", kBlankTemplateText);
    // InstallTemplateImport changes services that are shared beyond this test, so the earlier set
    // is kept and put back at the end.
    const ViewServices before = GetViewServices();
    InstallTemplateImport();
    ASSERT_TRUE(GetViewServices().importTemplate);
    CMainFrame frame;
    EXPECT_EQ(GetViewServices().importTemplate(frame.GetView(), blank, "NEW.PG", &container), 1);
    EXPECT_FALSE(corvanta::testing::ReadInternalFile(container, "NEW.PG").empty());
    EXPECT_EQ(GetViewServices().importTemplate(frame.GetView(), m_folder.Write("bad.TXF", "OBJECT:COURSE {\n?X = 1;\n"),
                                               "BAD.PG", &container),
              0);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Error 19: line 2\nUnknown variable"});
    SetViewServices(before);
}

// A thumbnail painted green all over.
class GreenPicture : public CListPicture {
public:
    // A plain fill, so the pixel at the centre can be compared exactly: red 0, green 160.
    void Draw(platform::Canvas& canvas, const RECT& target) override { canvas.FillSolidRect(target, RGB(0, 160, 0)); }
};

TEST_F(TemplateManagerDlgTest, ThumbnailsShowTheirPicturesAndCaptionsOnly)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Thumbnails", wxDefaultPosition, wxSize(460, 260));
    auto* list = new CTemplateListCtrl(frame, kTemplateThumbnailListId, wxDefaultPosition, wxSize(440, 220));
    // Null stands for a picture that can't be loaded. The loader is set before the items are
    // added, so their paths go through it.
    list->List().Pool().SetLoader([](const std::string& path) -> std::unique_ptr<CListPicture> {
        if (path.find("green") == std::string::npos)
            return nullptr;
        return std::make_unique<GreenPicture>();
    });
    list->SetImageSize(165, 124, 32, 32);
    list->AddItem("/pictures/green.BMP", "A caption far too long to stand under one thumbnail", 0);
    list->AddItem("/pictures/missing.BMP", "Broken", 1);
    frame->Show();
    // Two items but one picture: the missing one doesn't add to the pool's count.
    ASSERT_TRUE(RunEventsUntil([&] { return list->List().Pool().GetCount() == 1; }, kPatience));
    RunEventsUntil(nullptr, 300);
    const wxImage shot = Shot(list, "template-thumbnails");
    ASSERT_TRUE(shot.IsOk());
    CListPicture* green = list->List().Pool().GetSlot(0);
    ASSERT_NE(green, nullptr);
    const RECT r = green->GetRect();
    const wxPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(shot.GetRed(centre.x, centre.y), 0);
    EXPECT_EQ(shot.GetGreen(centre.x, centre.y), 160);
    // The second item has no picture: its place shows the list's background.
    const wxColour background = list->GetBackgroundColour();
    // One icon spacing to the right of the first centre is the same spot in the second item's
    // place, as both stand in one row.
    const int second = centre.x + list->List().GetIconSpacing().cx;
    ASSERT_LT(second, shot.GetWidth());
    EXPECT_EQ(shot.GetRed(second, centre.y), background.Red());
    EXPECT_EQ(shot.GetGreen(second, centre.y), background.Green());

    // The arrows move the selection from icon to icon.
    auto press = [&](int key) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        list->GetEventHandler()->ProcessEvent(event);
    };
    press(WXK_RIGHT);
    EXPECT_EQ(list->GetSelectedItem(), 0) << "the first arrow takes the first item";
    press(WXK_RIGHT);
    EXPECT_EQ(list->GetSelectedItem(), 1);
    press(WXK_RIGHT);
    EXPECT_EQ(list->GetSelectedItem(), 1) << "nothing after the last";
    press(WXK_HOME);
    EXPECT_EQ(list->GetItemTemplate(list->GetSelectedItem()), 0);
    // Destroy rather than delete: wxWidgets frees a top-level window once pending events are done,
    // and the list goes with its parent.
    frame->Destroy();
}

} // namespace
