// The web widget as the learner meets it on the sample course's widget page, and its editing
// windows: the "Web Widget Editor" sheet over a widget and the editor dialog over ".wid" files.
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>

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
#include "platform/ui/WxTestEnvironment.h"
#include "storage/InstanceChecker.h"
#include "storage/ProgramSettings.h"

static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

constexpr int kWidgetBook = 10;
const char* const kWidgetCaption = "Web widget - Widgets, chapter 1, page 1";

wxImage Screenshot(wxWindow* client)
{
    const wxSize size = client->GetClientSize();
    const wxPoint origin = client->ClientToScreen(wxPoint(0, 0));
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

void Click(wxWindow* dialog, int id)
{
    wxWindow* button = FindControl(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void Type(wxWindow* dialog, int id, const std::string& text)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(FindControl(dialog, id));
    ASSERT_NE(edit, nullptr) << id;
    edit->ChangeValue(WxText(text));
}

std::string Value(wxWindow* dialog, int id)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(FindControl(dialog, id));
    return edit ? BytesOf(edit->GetValue()) : std::string("<no box>");
}

CDataChunk FullWidget()
{
    CDataChunk chunk;
    chunk.SetName("WEBWIDGET");
    chunk.SetInt(0, 10);
    WebWidgetEditorValues values{"<title>T</title>", "<p>X</p>", "Clock", "init()", "done()", 1, "<%@ x %>"};
    values.ExchangeChunk(chunk, 1);
    chunk.SetString(WIDGET_KEY_DESCRIPTION, "Shows the time");
    chunk.SetInt(WIDGET_KEY_DISABLED, 0);
    return chunk;
}

class WidgetWindowsTest : public ::testing::Test {
protected:
    WidgetWindowsTest()
    {
        delete wxLog::SetActiveTarget(new wxLogStderr);
        g_SettingsWidgetDirectory = m_folder.MakeFolder("widgets");
        InstallWebWidgetUi();
    }
    ~WidgetWindowsTest() override { SetWebWidgetSheetRunner(nullptr); }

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
    RegisterImageObjects();
    RegisterTextObjects();
    RegisterButtonObjects();
    {
        ASSERT_TRUE(theApp().InitInstance({CORVANTA_SAMPLE_COURSE}, [] { return std::make_unique<MainFrameWindow>(); }));
        auto& window = *static_cast<MainFrameWindow*>(theApp().GetMainWnd());
        CKestrinView& view = window.GetView();
        auto caption = [&] {
            CNavObjBase* book = view.m_books.m_pCurrentBook;
            return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
        };
        ASSERT_TRUE(RunEventsUntil([&] { return view.GetPage() != nullptr; }, 15000));
        CNavObjBase* book = view.FindBook(kWidgetBook);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(view.SetPendingJump(0, book->GetPageGuid(0), kWidgetCaption, kWidgetBook, 0));
        view.PostPendingJump();
        ASSERT_TRUE(RunEventsUntil([&] { return view.GetPage() != nullptr && caption() == kWidgetCaption; }, 15000))
            << caption();
        CPage* page = view.GetPage()->GetCoursePage();
        ASSERT_NE(page, nullptr);
        CWebWidgetWnd* widget = nullptr;
        CPageObjectWindow* widgetHost = nullptr;
        for (const auto& host : page->m_hosts) {
            if (auto* found = dynamic_cast<CWebWidgetWnd*>(host->GetHostedObject())) {
                widget = found;
                widgetHost = host.get();
            }
        }
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->IsWindowVisible());
        EXPECT_EQ(widget->GetWindowText(), "Web Widget Control");
        EXPECT_EQ(widget->m_strName, "Clock");
        EXPECT_NE(widget->m_pView, nullptr);
        // The widget's HTML is there for the page writers.
        CMemFile body;
        widget->WriteBodyHtml(&body, "W1", 40, 130, 300, 100, 2);
        const std::string html(body.Bytes().begin(), body.Bytes().end());
        EXPECT_NE(html.find("<div id='clock'>"), std::string::npos) << html;

        wxFrame* frame = window.GetWxFrame();
        platform::WindowHostPanel* panel = nullptr;
        for (wxWindow* child : frame->GetChildren()) {
            if (auto* found = dynamic_cast<platform::WindowHostPanel*>(child))
                panel = found;
            for (wxWindow* inner : child->GetChildren())
                if (auto* found = dynamic_cast<platform::WindowHostPanel*>(inner))
                    panel = found;
        }
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && !panel->HasInvalid(); }));
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
        frame->Raise();
        RunEventsUntil(nullptr, 300);
        const wxImage shot = Screenshot(panel);
        EXPECT_TRUE(shot.SaveFile(std::string(CORVANTA_SCREENSHOT_DIR) + "/widget-page.png", wxBITMAP_TYPE_PNG));
        // The widget's face stands out from the page around it.
        const RECT r = widgetHost->GetWindowRectInParent();
        auto colour = [&shot](int x, int y) {
            return (shot.GetRed(x, y) << 16) | (shot.GetGreen(x, y) << 8) | shot.GetBlue(x, y);
        };
        EXPECT_NE(colour(r.left + 150, r.top + 60), colour(5, 5));
    }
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
    widget.m_dcData = FullWidget();
    widget.UpdateDataChunk(0);
    const std::vector<uint8_t> before = widget.m_dcData.GetHandle();
    const std::string wid = m_folder / "other.wid";
    {
        CDataChunk other = FullWidget();
        other.SetString(WIDGET_KEY_NAME, "From a file");
        CFile file;
        ASSERT_TRUE(file.Open(wid, CFile::modeCreate | CFile::modeWrite));
        ASSERT_TRUE(other.WriteToFile(file));
    }
    m_dialogs.QueueAnswer(wid);

    // The Edit runner's sheet is the one wx window open: drive it from the event loop.
    wxTheApp->CallAfter([&] {
        CAppPropertySheet* sheet = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CAppPropertySheet*>(w))
                sheet = found;
        ASSERT_NE(sheet, nullptr);
        wxWindow* top = sheet;
        EXPECT_EQ(BytesOf(sheet->GetTitle()), "Web Widget Editor");
        ASSERT_EQ(sheet->GetPageCount(), 5);
        EXPECT_EQ(sheet->GetPage(0)->GetCaption(), "Settings");
        EXPECT_EQ(Value(top, CPageWebWidgetSettings::IDC_NAME), "Clock");
        EXPECT_FALSE(FindControl(top, CPageWebWidgetSettings::IDC_IMPORT)->IsShown());
        EXPECT_FALSE(FindControl(top, CPageWebWidgetSettings::IDC_DISABLE)->IsShown());
        Click(top, CPageWebWidgetSettings::IDC_LOAD);
        EXPECT_EQ(Value(top, CPageWebWidgetSettings::IDC_NAME), "From a file");
        sheet->SetActivePage(2);
        Type(top, CPageWebWidgetHead::IDC_HEAD, "<title>changed</title>");
        sheet->SetActivePage(4);
        Click(top, wxID_CANCEL);
    });
    EXPECT_EQ(widget.Edit(), IDCANCEL);
    EXPECT_EQ(widget.m_dcData.GetHandle(), before);
    EXPECT_EQ(widget.m_strName, "Clock");
}

TEST_F(WidgetWindowsTest, OkStoresWhatThePagesShowedAndDeleteAsksFirst)
{
    CWebWidgetWnd widget;
    widget.m_dcData = FullWidget();
    widget.UpdateDataChunk(0);
    wxTheApp->CallAfter([&] {
        CAppPropertySheet* sheet = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CAppPropertySheet*>(w))
                sheet = found;
        ASSERT_NE(sheet, nullptr);
        Type(sheet, CPageWebWidgetSettings::IDC_NAME, "Renamed");
        sheet->SetActivePage(3);
        EXPECT_EQ(Value(sheet, CPageWebWidgetLoad::IDC_ONLOAD), "init()");
        Type(sheet, CPageWebWidgetLoad::IDC_ONUNLOAD, "bye()");
        Click(sheet, wxID_OK);
    });
    EXPECT_EQ(widget.Edit(), IDOK);
    EXPECT_EQ(widget.m_strName, "Renamed");
    EXPECT_EQ(widget.m_dcData.GetString(WIDGET_KEY_ONUNLOAD), "bye()");
    // Pages never shown stored nothing, so their parts are as they were.
    EXPECT_EQ(widget.m_dcData.GetString(WIDGET_KEY_HEAD), "<title>T</title>");
    EXPECT_EQ(widget.m_bDeleteRequested, 0);

    m_messages.QueueAnswer(IDOK);
    wxTheApp->CallAfter([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* sheet = dynamic_cast<CAppPropertySheet*>(w))
                Click(sheet, CPageWebWidgetSettings::IDC_DELETE);
    });
    EXPECT_EQ(widget.Edit(), IDOK);
    EXPECT_EQ(widget.m_bDeleteRequested, 1);
    ASSERT_FALSE(m_messages.Requests().empty());
    EXPECT_EQ(m_messages.Requests().back().text, "Confirm Web Widget Deletion.");
}

TEST_F(WidgetWindowsTest, EditorDialogSavesBeforeAnyLoadAndKeepsWhatItDoesNotShow)
{
    const std::string first = m_folder / "widgets/first.wid";
    m_dialogs.QueueAnswer(first);
    CWebWidgetEditorDlg dialog(nullptr);
    dialog.CallAfter([&] {
        Type(&dialog, CWebWidgetEditorDlg::IDC_NAME, "Fresh");
        Click(&dialog, CWebWidgetEditorDlg::IDC_SAVE_AS);
        Click(&dialog, wxID_CANCEL);
    });
    dialog.DoModal();
    CDataChunk loaded;
    loaded.SetName("WEBWIDGET");
    ASSERT_EQ(LoadWidgetFile(first, loaded), WidgetFileLoad::Loaded);
    EXPECT_EQ(loaded.GetString(WIDGET_KEY_NAME), "Fresh");

    // A loaded file keeps its description and top code through the dialog.
    const std::string full = m_folder / "widgets/full.wid";
    CDataChunk chunk = FullWidget();
    ASSERT_TRUE(SaveWidgetFile(full, chunk));
    m_dialogs.QueueAnswer(full);
    m_dialogs.QueueAnswer(m_folder / "widgets/second.wid");
    CWebWidgetEditorDlg second(nullptr);
    second.CallAfter([&] {
        Click(&second, CWebWidgetEditorDlg::IDC_LOAD);
        EXPECT_EQ(Value(&second, CWebWidgetEditorDlg::IDC_HEAD), "<title>T</title>");
        Type(&second, CWebWidgetEditorDlg::IDC_HEAD, "<title>U</title>");
        Click(&second, CWebWidgetEditorDlg::IDC_SAVE_AS);
        Click(&second, wxID_OK);
    });
    EXPECT_EQ(second.DoModal(), IDOK);
    CDataChunk saved;
    saved.SetName("WEBWIDGET");
    ASSERT_EQ(LoadWidgetFile(m_folder / "widgets/second.wid", saved), WidgetFileLoad::Loaded);
    EXPECT_EQ(saved.GetString(WIDGET_KEY_HEAD), "<title>U</title>");
    EXPECT_EQ(saved.GetString(WIDGET_KEY_TOP), "<%@ x %>");
    EXPECT_EQ(saved.GetString(WIDGET_KEY_DESCRIPTION), "Shows the time");
}
