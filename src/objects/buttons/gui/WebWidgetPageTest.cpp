// The web widget as the learner meets it on the sample course's widget page, and its editing
// windows: the "Web Widget Editor" sheet over a widget and the editor dialog over ".wid" files.
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/buttons/WebWidgetWnd.h"
#include "objects/buttons/ui/WebWidgetEditorDlg.h"
#include "objects/buttons/ui/WebWidgetPages.h"
#include "objects/image/ImageObjects.h"
#include "objects/text/TextObjects.h"
#include "platform/File.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/InstanceChecker.h"
#include "storage/ProgramSettings.h"

static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::ClientScreenshot;
using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// The number by which the view finds the widget's book in the sample course.
constexpr int kWidgetBook = 10;
const char* const kWidgetCaption = "Web widget - Widgets, chapter 1, page 1";

// Sends the button's event straight to its handler, without the mouse. The handler has finished
// when this returns, so a script can check the outcome on its next line. The event takes its id
// from the window found, not from the number passed in.
void Click(wxWindow* dialog, int id)
{
    wxWindow* button = FindControl(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// ChangeValue sends no text event, unlike SetValue, so what is typed here counts only when a page
// or dialog reads its box.
void Type(wxWindow* dialog, int id, const std::string& text)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(FindControl(dialog, id));
    ASSERT_NE(edit, nullptr) << id;
    edit->ChangeValue(WxText(text));
}

// The text for a missing box differs from an empty one, so checks against "" cannot pass by
// accident.
std::string Value(wxWindow* dialog, int id)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(FindControl(dialog, id));
    return edit ? BytesOf(edit->GetValue()) : std::string("<no box>");
}

// A widget with each part filled, so that a lost or replaced part shows up. The tests below read
// the first value back as the head and the last as the top code.
CDataChunk FullWidget()
{
    CDataChunk chunk;
    chunk.SetName("WEBWIDGET");
    chunk.SetInt(0, 10);
    WebWidgetEditorValues values{"<title>T</title>", "<p>X</p>", "Clock", "init()", "done()", 1, "<%@ x %>"};
    // With 1 the values are written into the chunk. Description and the disabled flag are not
    // among them and are set separately.
    values.ExchangeChunk(chunk, 1);
    chunk.SetString(WIDGET_KEY_DESCRIPTION, "Shows the time");
    chunk.SetInt(WIDGET_KEY_DISABLED, 0);
    return chunk;
}

// Common ground for the sheet and dialog tests: a private registry and widget folder, recorded
// messages, and file dialogs that answer from a queue instead of opening.
class WidgetWindowsTest : public ::testing::Test {
protected:
    WidgetWindowsTest()
    {
        // In a GUI program wxWidgets shows log messages in a window by default, which would halt a
        // test; here they go to stderr. SetActiveTarget hands back the old target, and the caller
        // has to delete it.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        g_SettingsWidgetDirectory = m_folder.MakeFolder("widgets");
    }
    // The runner is global, so it is taken away here and the next test does not get this one's
    // script.
    ~WidgetWindowsTest() override { SetWebWidgetSheetRunner(nullptr); }

    // Edit runs the sheet; the script drives it from the sheet's own event loop and must end it.
    void Drive(std::function<void(CWebWidgetSheet&)> script)
    {
        // The script is captured by copy because Drive returns first and the runner is called
        // later, from Edit.
        SetWebWidgetSheetRunner([script](CDataChunk& chunk, platform::Window*, int& deleteRequested) {
            CWebWidgetSheet sheet(chunk, nullptr);
            // Queued before DoModal, which blocks, and run by the sheet's own loop once that is
            // going. Capturing the sheet by reference is sound because DoModal returns before the
            // sheet goes out of scope.
            sheet.Sheet().CallAfter([&sheet, script] {
                script(sheet);
                // Whatever the script did, the sheet must not stay open.
                if (sheet.Sheet().IsModal() && !sheet.DeleteRequested())
                    Click(&sheet.Sheet(), wxID_CANCEL);
            });
            const int result = sheet.DoModal();
            // A deletion ends the sheet with OK too, so this separate flag is what tells the
            // caller the two apart.
            deleteRequested = sheet.DeleteRequested();
            return result == IDOK ? IDOK : IDCANCEL;
        });
    }

    corvanta::testing::TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    platform::ScopedFileDialogRecorder m_dialogs;
};

} // namespace

TEST(WebWidgetPage, ThePlayerShowsTheWidgetWithItsNameAsToolTip)
{
    corvanta::testing::TemporaryRegistry registry;
    TemporaryFolder folder;
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.MakeFolder("run"));
    platform::ScopedMessageRecorder messages;
    // The object types have to be known before the course is opened, as its pages are built from
    // them.
    RegisterImageObjects();
    RegisterTextObjects();
    RegisterButtonObjects();
    {
        ASSERT_TRUE(theApp().InitInstance({CORVANTA_SAMPLE_COURSE}, [] { return std::make_unique<MainFrameWindow>(); }));
        auto& window = *static_cast<MainFrameWindow*>(theApp().GetMainWnd());
        CKestrinView& view = window.GetView();
        // The caption comes from the current book and is empty while there is none.
        auto caption = [&] {
            CNavObjBase* book = view.m_books.m_pCurrentBook;
            return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
        };
        // The course's own first page must be up before books are looked up and a jump is made.
        ASSERT_TRUE(RunEventsUntil([&] { return view.GetPage() != nullptr; }, 15000));
        CNavObjBase* book = view.FindBook(kWidgetBook);
        ASSERT_NE(book, nullptr);
        // Records the jump; the call after it posts it, and the page changes while events run.
        ASSERT_TRUE(view.SetPendingJump(0, book->GetPageGuid(0), kWidgetCaption, kWidgetBook, 0));
        view.PostPendingJump();
        ASSERT_TRUE(RunEventsUntil([&] { return view.GetPage() != nullptr && caption() == kWidgetCaption; }, 15000))
            << caption();
        CPage* page = view.GetPage()->GetCoursePage();
        ASSERT_NE(page, nullptr);
        CWebWidgetWnd* widget = nullptr;
        // The widget is not in the page's button list but hosted, so it is reached through the
        // host's object.
        for (const auto& host : page->m_hosts)
            if (auto* found = dynamic_cast<CWebWidgetWnd*>(host->GetHostedObject()))
                widget = found;
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->IsWindowVisible());
        // The window text is the same fixed one for the control, while the widget's own name comes
        // from the course.
        EXPECT_EQ(widget->GetWindowText(), "Web Widget Control");
        EXPECT_EQ(widget->m_strName, "Clock");
        EXPECT_NE(widget->m_pView, nullptr);
        // The widget's HTML is there for the page writers.
        CMemFile body;
        // A memory file takes the place of the exported page, so the HTML can be searched as a
        // string.
        widget->WriteBodyHtml(&body, "W1", 40, 130, 300, 100, 2);
        const std::string html(body.Bytes().begin(), body.Bytes().end());
        EXPECT_NE(html.find("<div id='clock'>"), std::string::npos) << html;

        wxFrame* frame = window.GetWxFrame();
        platform::WindowHostPanel* panel = nullptr;
        // Looks two levels down and keeps the last panel found.
        for (wxWindow* child : frame->GetChildren()) {
            if (auto* found = dynamic_cast<platform::WindowHostPanel*>(child))
                panel = found;
            for (wxWindow* inner : child->GetChildren())
                if (auto* found = dynamic_cast<platform::WindowHostPanel*>(inner))
                    panel = found;
        }
        ASSERT_NE(panel, nullptr);
        // The picture is worth taking only when the frame is on screen and its painting is done.
        ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && !panel->HasInvalid(); }));
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
        frame->Raise();
        RunEventsUntil(nullptr, 300);
        const wxImage shot = ClientScreenshot(panel);
        EXPECT_TRUE(shot.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/widget-page.png"), wxBITMAP_TYPE_PNG));
    }
    // By now the block above has ended and its references to the window and page are gone. The
    // types are unregistered last, in the reverse order of their registration.
    theApp().ExitInstance();
    RunEventsUntil(nullptr, 50);
    theApp().m_bCommandLineCourse = 0;
    g_instanceMappingHandle.Close();
    UnregisterButtonObjects();
    UnregisterTextObjects();
    UnregisterImageObjects();
}

TEST_F(WidgetWindowsTest, CancelAfterSwitchingTabsLeavesTheWidgetAsItWas)
{
    CWebWidgetWnd widget;
    // The chunk is filled first, and UpdateDataChunk(0) then reads the widget's members from it,
    // which gives m_strName its "Clock".
    widget.m_dcData = FullWidget();
    widget.UpdateDataChunk(0);
    // Keeping the raw bytes lets the end of the test notice any change in the chunk, including in
    // keys it does not name.
    const std::vector<uint8_t> before = widget.m_dcData.GetHandle();
    const std::string wid = m_folder / "other.wid";
    {
        // The block closes the file before the sheet loads it.
        CDataChunk other = FullWidget();
        other.SetString(WIDGET_KEY_NAME, "From a file");
        CFile file;
        ASSERT_TRUE(file.Open(wid, CFile::modeCreate | CFile::modeWrite));
        ASSERT_TRUE(other.WriteToFile(file));
    }
    // The answer must be waiting before Load is pressed, which takes it in place of a file dialog.
    m_dialogs.QueueAnswer(wid);

    Drive([](CWebWidgetSheet& sheet) {
        CAppPropertySheet& frame = sheet.Sheet();
        EXPECT_EQ(BytesOf(frame.GetTitle()), "Web Widget Editor");
        EXPECT_EQ(frame.GetPageCount(), 5);
        EXPECT_EQ(sheet.m_settings.GetCaption(), "Settings");
        wxWindow* settings = sheet.m_settings.GetWindow();
        // Leaving the script early is enough: Drive cancels a sheet that is still open.
        if (!settings)
            return;
        EXPECT_EQ(Value(settings, CPageWebWidgetSettings::IDC_NAME), "Clock");
        // In this sheet the Import and Disable buttons may exist but must not be visible.
        if (wxWindow* import = FindControl(settings, CPageWebWidgetSettings::IDC_IMPORT)) {
            EXPECT_FALSE(import->IsShown());
        }
        if (wxWindow* disable = FindControl(settings, CPageWebWidgetSettings::IDC_DISABLE)) {
            EXPECT_FALSE(disable->IsShown());
        }
        Click(settings, CPageWebWidgetSettings::IDC_LOAD);
        EXPECT_EQ(Value(settings, CPageWebWidgetSettings::IDC_NAME), "From a file");
        // Leaving a page is a point where its text can be stored, so the test changes the head and
        // moves on. Cancel then has both a load and an edit to undo.
        frame.SetActivePage(2);
        if (wxWindow* head = sheet.m_head.GetWindow())
            Type(head, CPageWebWidgetHead::IDC_HEAD, "<title>changed</title>");
        frame.SetActivePage(4);
        Click(&frame, wxID_CANCEL);
    });
    // Edit calls the runner set by Drive, so the whole script has run by the time it returns.
    EXPECT_EQ(widget.Edit(), IDCANCEL);
    EXPECT_EQ(widget.m_dcData.GetHandle(), before);
    EXPECT_EQ(widget.m_strName, "Clock");
}

TEST_F(WidgetWindowsTest, OkStoresWhatThePagesShowedAndDeleteAsksFirst)
{
    CWebWidgetWnd widget;
    widget.m_dcData = FullWidget();
    widget.UpdateDataChunk(0);
    Drive([](CWebWidgetSheet& sheet) {
        // Typed on the page in front, which the switch to page 3 then leaves.
        if (wxWindow* settings = sheet.m_settings.GetWindow())
            Type(settings, CPageWebWidgetSettings::IDC_NAME, "Renamed");
        sheet.Sheet().SetActivePage(3);
        if (wxWindow* load = sheet.m_load.GetWindow()) {
            // The onLoad box is filled from the chunk when the page is shown; the other box is
            // changed and OK follows without leaving the page.
            EXPECT_EQ(Value(load, CPageWebWidgetLoad::IDC_ONLOAD), "init()");
            Type(load, CPageWebWidgetLoad::IDC_ONUNLOAD, "bye()");
        }
        Click(&sheet.Sheet(), wxID_OK);
    });
    EXPECT_EQ(widget.Edit(), IDOK);
    EXPECT_EQ(widget.m_strName, "Renamed");
    // The chunk now has "bye()" where it had "done()", so OK also stores the page that was in
    // front.
    EXPECT_EQ(widget.m_dcData.GetString(WIDGET_KEY_ONUNLOAD), "bye()");
    // Pages never shown stored nothing, so their parts are as they were.
    EXPECT_EQ(widget.m_dcData.GetString(WIDGET_KEY_HEAD), "<title>T</title>");
    EXPECT_EQ(widget.m_bDeleteRequested, 0);

    // Answers the confirmation that Delete asks for; it must be queued before the sheet runs.
    m_messages.QueueAnswer(IDOK);
    Drive([](CWebWidgetSheet& sheet) {
        if (wxWindow* settings = sheet.m_settings.GetWindow())
            Click(settings, CPageWebWidgetSettings::IDC_DELETE);
        // The delete ends the sheet through a posted OK, after this script.
    });
    // The result is the same IDOK as for a changed widget. m_bDeleteRequested, 0 after the first
    // run, is what marks the deletion.
    EXPECT_EQ(widget.Edit(), IDOK);
    EXPECT_EQ(widget.m_bDeleteRequested, 1);
    ASSERT_FALSE(m_messages.Requests().empty());
    EXPECT_EQ(m_messages.Requests().back().text, "Confirm Web Widget Deletion.");
}

// A widget loaded from a file is what OK keeps: the pages looked at before the load show the
// loaded parts and store those, not the ones they showed before.
TEST_F(WidgetWindowsTest, OkAfterALoadKeepsTheLoadedWidget)
{
    CWebWidgetWnd widget;
    widget.m_dcData = FullWidget();
    widget.UpdateDataChunk(0);
    const std::string wid = m_folder / "other.wid";
    // The file has no description and no onUnload code: the widget it makes has none either.
    CDataChunk other;
    other.SetName("WEBWIDGET");
    other.SetString(WIDGET_KEY_TOP, "<%@ f %>");
    other.SetString(WIDGET_KEY_BODY, "<p>F</p>");
    other.SetString(WIDGET_KEY_HEAD, "<title>F</title>");
    other.SetString(WIDGET_KEY_NAME, "From a file");
    other.SetString(WIDGET_KEY_ONLOAD, "f()");
    // FullWidget has 1 here, so a 0 at the end can only have come from the file.
    other.SetInt(WIDGET_KEY_GENERATE_DIV, 0);
    ASSERT_TRUE(SaveWidgetFile(wid, other));
    m_dialogs.QueueAnswer(wid);

    Drive([](CWebWidgetSheet& sheet) {
        CAppPropertySheet& frame = sheet.Sheet();
        // Each further page is shown once, so all of them hold the old widget's text when the file
        // is loaded. The test then returns to the settings page, where Load is.
        for (int page = 1; page < 5; ++page)
            frame.SetActivePage(page);
        frame.SetActivePage(0);
        if (wxWindow* settings = sheet.m_settings.GetWindow())
            Click(settings, CPageWebWidgetSettings::IDC_LOAD);
        // The top page is not in front but has already been filled with "<%@ x %>", and the load
        // must replace that at once.
        if (wxWindow* top = sheet.m_top.GetWindow()) {
            EXPECT_EQ(Value(top, CPageWebWidgetTop::IDC_TOP), "<%@ f %>");
        }
        Click(&frame, wxID_OK);
    });
    EXPECT_EQ(widget.Edit(), IDOK);
    const std::pair<int, const char*> expected[] = {
        {WIDGET_KEY_NAME, "From a file"}, {WIDGET_KEY_DESCRIPTION, ""},   {WIDGET_KEY_TOP, "<%@ f %>"},
        {WIDGET_KEY_HEAD, "<title>F</title>"}, {WIDGET_KEY_ONLOAD, "f()"}, {WIDGET_KEY_ONUNLOAD, ""},
        {WIDGET_KEY_BODY, "<p>F</p>"}};
    // Two expected texts are empty: the old widget had "Shows the time" and "done()" there, and
    // neither may survive the load.
    for (const auto& [key, text] : expected)
        EXPECT_EQ(widget.m_dcData.GetString(key), text) << key;
    // Starts at -1, so the 0 checked below must have been read from the chunk.
    int generateDivTags = -1;
    widget.m_dcData.GetInt(WIDGET_KEY_GENERATE_DIV, generateDivTags);
    EXPECT_EQ(generateDivTags, 0);
}

TEST_F(WidgetWindowsTest, EditorDialogSavesBeforeAnyLoadAndKeepsWhatItDoesNotShow)
{
    const std::string first = m_folder / "widgets/first.wid";
    // Answers the Save As dialog; nothing is loaded before it.
    m_dialogs.QueueAnswer(first);
    CWebWidgetEditorDlg dialog(nullptr);
    // Queued ahead of DoModal so that the dialog's own loop runs it. The script has to end the
    // dialog, or DoModal would not return.
    dialog.CallAfter([&] {
        Type(&dialog, CWebWidgetEditorDlg::IDC_NAME, "Fresh");
        Click(&dialog, CWebWidgetEditorDlg::IDC_SAVE_AS);
        // Cancel comes after the save and must not affect the file already written.
        Click(&dialog, IDCANCEL);
    });
    dialog.DoModal();
    CDataChunk loaded;
    // The chunk gets its name before the load here, as it does before each load and save in these
    // tests.
    loaded.SetName("WEBWIDGET");
    ASSERT_EQ(LoadWidgetFile(first, loaded), WidgetFileLoad::Loaded);
    EXPECT_EQ(loaded.GetString(WIDGET_KEY_NAME), "Fresh");

    // A loaded file keeps its description and top code through the dialog.
    const std::string full = m_folder / "widgets/full.wid";
    CDataChunk chunk = FullWidget();
    ASSERT_TRUE(SaveWidgetFile(full, chunk));
    // Answers are taken in the order queued: this one by Load, the next by Save As.
    m_dialogs.QueueAnswer(full);
    m_dialogs.QueueAnswer(m_folder / "widgets/second.wid");
    CWebWidgetEditorDlg second(nullptr);
    second.CallAfter([&] {
        Click(&second, CWebWidgetEditorDlg::IDC_LOAD);
        EXPECT_EQ(Value(&second, CWebWidgetEditorDlg::IDC_HEAD), "<title>T</title>");
        // Changes the head alone. The saved file must have this new head next to the top code and
        // description, for which the dialog has no boxes.
        Type(&second, CWebWidgetEditorDlg::IDC_HEAD, "<title>U</title>");
        Click(&second, CWebWidgetEditorDlg::IDC_SAVE_AS);
        Click(&second, IDOK);
    });
    EXPECT_EQ(second.DoModal(), IDOK);
    CDataChunk saved;
    saved.SetName("WEBWIDGET");
    ASSERT_EQ(LoadWidgetFile(m_folder / "widgets/second.wid", saved), WidgetFileLoad::Loaded);
    EXPECT_EQ(saved.GetString(WIDGET_KEY_HEAD), "<title>U</title>");
    EXPECT_EQ(saved.GetString(WIDGET_KEY_TOP), "<%@ x %>");
    EXPECT_EQ(saved.GetString(WIDGET_KEY_DESCRIPTION), "Shows the time");

    // A file without a part shows that part empty, not what an earlier file had.
    const std::string bare = m_folder / "widgets/bare.wid";
    CDataChunk bareChunk;
    bareChunk.SetName("WEBWIDGET");
    bareChunk.SetString(WIDGET_KEY_NAME, "Bare");
    ASSERT_TRUE(SaveWidgetFile(bare, bareChunk));
    // The full file is loaded first, so the boxes hold text that the bare one, which has just a
    // name, must clear.
    m_dialogs.QueueAnswer(full);
    m_dialogs.QueueAnswer(bare);
    CWebWidgetEditorDlg third(nullptr);
    third.CallAfter([&] {
        Click(&third, CWebWidgetEditorDlg::IDC_LOAD);
        Click(&third, CWebWidgetEditorDlg::IDC_LOAD);
        EXPECT_EQ(Value(&third, CWebWidgetEditorDlg::IDC_NAME), "Bare");
        EXPECT_EQ(Value(&third, CWebWidgetEditorDlg::IDC_HEAD), "");
        EXPECT_EQ(Value(&third, CWebWidgetEditorDlg::IDC_BODY), "");
        Click(&third, IDOK);
    });
    EXPECT_EQ(third.DoModal(), IDOK);
    // The boxes were empty, and the dialog's own chunk must be as well: a part left over from the
    // full file would go into the next save. The top code is checked too, as no box would show it.
    EXPECT_EQ(third.m_dcData.GetString(WIDGET_KEY_HEAD), "");
    EXPECT_EQ(third.m_dcData.GetString(WIDGET_KEY_BODY), "");
    EXPECT_EQ(third.m_dcData.GetString(WIDGET_KEY_TOP), "");
}
