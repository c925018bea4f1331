// The publishing and course configuration pages on the screen: the search wizard and the
// course wizard's server pages in a wizard-mode sheet, the options, destination and course HTML
// pages in a plain sheet, and the account dialog. Each page's picture is kept in the build
// tree's screenshot folder.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>

#include <filesystem>


#include "app/ui/AppControls.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "services/ui/PublishingPages.h"
#include "storage/PathHelpers.h"

// Drives publishing pages inside real property sheets and checks their controls, page order,
// messages and stored values. Page objects are made by class name and owned by the test, the sheet
// holds plain pointers to them, and each test fills the page members before the sheet window
// exists and reads them back after pages are left or closed. User actions are imitated by setting
// a control and then calling the page's handler or sending a button event. Tests end by destroying
// the sheet and running events while the page objects are still alive.
static ::testing::Environment* const g_wxPublishingPages =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;

// What the display shows in the rectangle (ScreenReadTest.cpp).
using corvanta::testing::ReadScreen;

namespace {

void SaveScreenshot(wxWindow* window, const std::string& name)
{
    // wxImage can only write PNG once a PNG handler is registered. The lookup keeps later calls
    // from registering another one; wxImage owns the handler it is given.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    RunEventsUntil([&] { return window->IsShownOnScreen(); });
    // The picture is read from the screen, so the window must be in front and painted first.
    // Otherwise the file could show whatever covers it, or an unpainted page.
    window->Raise();
    window->Refresh();
    window->Update();
    RunEventsUntil(nullptr, 300);
    // Client size gives only width and height, so the origin is turned into screen coordinates to
    // match what ReadScreen expects.
    const wxRect area(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    // The part of a window that hangs off the display has no pixels to read. For example, a 400
    // wide window at x = 1000 on a 1280 wide display is read as 280 wide.
    EXPECT_TRUE(ReadScreen(area.Intersect(wxRect(wxGetDisplaySize())))
                    .SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name + ".png"), wxBITMAP_TYPE_PNG));
}

// The posted button messages are delivered.
DWORD ButtonsAfterEvents(const CAppPropertySheet& sheet)
{
    // The sheet learns of button changes through queued messages, so reading the buttons straight
    // after a page change could still give the previous page's state.
    RunEventsUntil(nullptr, 50);
    return sheet.GetWizardButtons();
}

// Sends the button's command event straight to its handlers, which have run by the time this
// returns. The event goes through even if the button is disabled, so enabled state has to be
// checked separately. If the control is not found, the assertion leaves only this helper and the
// calling test goes on.
void Click(CAppPropertyPage& page, int id)
{
    wxWindow* button = page.GetDlgItem(id);
    ASSERT_NE(button, nullptr) << id;
    // The id comes from the window itself, because wxWidgets matches handlers by that id.
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Returns the first top-level dialog running modally, or null if there is none yet, which
// WhenShown takes as a sign to try again.
wxDialog* ShownModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Does the step once a modal window shows.
void WhenShown(std::function<void(wxDialog*)> step)
{
    // Call this before the code that opens the dialog: that call blocks until the dialog closes,
    // and the queued step runs from the dialog's own event loop. While no modal dialog is found,
    // the lambda queues itself again. The step is captured by value because it outlives this call.
    wxTheApp->CallAfter([step] {
        if (wxDialog* dialog = ShownModalDialog())
            step(dialog);
        else
            WhenShown(step);
    });
}

// gtest builds a new fixture for each test, so recorded messages never carry over from one test to
// the next. That is why the tests can compare the whole list of texts.
class PublishingPagesTest : public ::testing::Test {
protected:
    // A log message must never wait for someone to close its box.
    PublishingPagesTest() { delete wxLog::SetActiveTarget(new wxLogStderr); }
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

TEST_F(PublishingPagesTest, WizardSheetRunsTheSearchAndCourseWizardPages)
{
    // Declared before the sheet is made, since the sheet gets only raw pointers. The vector must
    // keep the pages alive until the sheet window is gone.
    std::vector<std::unique_ptr<CAppPropertyPage>> pages;
    // The first seven classes are the five search pages (0 to 4) and the two course wizard pages
    // (5 and 6). The page indexes checked below rely on this order.
    for (size_t i = 0; i < 7; ++i)
        pages.push_back(CreatePublishingPage(PublishingPageClasses()[i]));
    auto* sheet = new CAppPropertySheet("Content Server Search", nullptr);
    sheet->SetWizardMode();
    for (auto& page : pages)
        sheet->AddPage(page.get());
    ASSERT_TRUE(sheet->CreateSheetWindow());
    sheet->Show();
    EXPECT_EQ(ButtonsAfterEvents(*sheet), PSWIZB_NEXT);
    SaveScreenshot(sheet, "cms-search-server");
    auto* servers = dynamic_cast<wxComboBox*>(pages[0]->GetDlgItem(CCmsSearchServerModel::kServerCombo));
    ASSERT_NE(servers, nullptr);
    EXPECT_EQ(servers->GetCount(), 2u);
    EXPECT_EQ(servers->GetSelection(), 0);

    sheet->PressNext();
    ASSERT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(sheet->GetTitle(), L"Content Server Search - Simple") << "a wizard shows the page's caption";
    SaveScreenshot(sheet, "cms-search-simple");
    // The simple page picks its own target in OnWizardNext: from 1 the sheet goes to 3 and skips
    // the metadata page at 2. Back from the results likewise returns to 1, not 2.
    sheet->PressNext();
    EXPECT_EQ(sheet->GetActiveIndex(), 3) << "Next on the simple page lands on the results";
    EXPECT_EQ(ButtonsAfterEvents(*sheet), PSWIZB_BACK);
    sheet->PressBack();
    EXPECT_EQ(sheet->GetActiveIndex(), 1);

    // The metadata page is reached through the Advanced button, not through Next.
    Click(*pages[1], CCmsSearchSimpleModel::kAdvanced);
    ASSERT_EQ(sheet->GetActiveIndex(), 2);
    auto& metadata = dynamic_cast<CCmsSearchMetadata&>(*pages[2]);
    ASSERT_NE(metadata.GetTree(), nullptr);
    metadata.OnItemExpanding(0);
    // The second call stands for closing and opening the same root again. It must leave 7 fields,
    // not 14, while the unopened second root still has its single placeholder.
    metadata.OnItemExpanding(0);
    EXPECT_EQ(metadata.GetTree()->GetRoot()->Item(0)->GetChildCount(), 7u) << "fields added once";
    EXPECT_EQ(metadata.GetTree()->GetRoot()->Item(1)->GetChildCount(), 1u) << "placeholder until opened";
    SaveScreenshot(sheet, "cms-search-metadata");

    sheet->PressNext();
    ASSERT_EQ(sheet->GetActiveIndex(), 3);
    auto& results = dynamic_cast<CCmsSearchResults&>(*pages[3]);
    auto* list = dynamic_cast<CAppListCtrl*>(results.GetDlgItem(CCmsSearchResultsModel::kList));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(ButtonsAfterEvents(*sheet), PSWIZB_BACK);
    // Selecting the row and reporting the click are separate steps here; Next becomes available
    // only after OnListClick has looked at the selection.
    list->SelectRow(1);
    results.OnListClick();
    EXPECT_EQ(ButtonsAfterEvents(*sheet), PSWIZB_BACK | PSWIZB_NEXT);
    SaveScreenshot(sheet, "cms-search-results");

    sheet->PressNext();
    ASSERT_EQ(sheet->GetActiveIndex(), 4);
    auto* tree = dynamic_cast<wxTreeCtrl*>(pages[4]->GetDlgItem(CCmsSearchInsertModel::kTree));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->GetSelection().IsOk());
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), L"Page 1");
    // The tree has four levels, 49 items in total, and the insert page opens with "Page 1" already
    // selected.
    EXPECT_EQ(tree->GetCount(), 1u + 3u + 9u + 36u);
    SaveScreenshot(sheet, "cms-search-insert");

    // The course wizard's pages follow in the same test sheet.
    sheet->PressNext();
    ASSERT_EQ(sheet->GetActiveIndex(), 5);
    auto& select = dynamic_cast<CPageCourseWizCmsSelect&>(*pages[5]);
    EXPECT_TRUE(select.m_picture.HasPicture());
    EXPECT_EQ(ButtonsAfterEvents(*sheet), PSWIZB_BACK) << "no course name yet";
    auto* name = dynamic_cast<wxTextCtrl*>(select.GetDlgItem(CPageCourseWizCmsSelectModel::kCourseName));
    ASSERT_NE(name, nullptr);
    // SetValue on a text control sends a text event, as typing does, so the page's handler runs
    // and turns Next on without a further call.
    name->SetValue(L"Safety");
    EXPECT_EQ(ButtonsAfterEvents(*sheet), PSWIZB_BACK | PSWIZB_NEXT);
    SaveScreenshot(sheet, "course-wizard-select");

    sheet->PressNext();
    ASSERT_EQ(sheet->GetActiveIndex(), 6);
    auto& found = dynamic_cast<CPageCourseWizCmsResults&>(*pages[6]);
    EXPECT_EQ(ButtonsAfterEvents(*sheet), PSWIZB_BACK);
    EXPECT_FALSE(found.GetDlgItem(CPageCourseWizCmsResultsModel::kBrowse)->IsEnabled());
    auto* courses = dynamic_cast<CAppListCtrl*>(found.GetDlgItem(CPageCourseWizCmsResultsModel::kList));
    ASSERT_NE(courses, nullptr);
    courses->SelectRow(2);
    found.OnListClick();
    EXPECT_EQ(ButtonsAfterEvents(*sheet), PSWIZB_BACK | PSWIZB_NEXT);
    // Choosing a row fills the path field with the program folder followed by the course's file
    // name.
    EXPECT_EQ(BytesOf(dynamic_cast<wxTextCtrl*>(found.GetDlgItem(CPageCourseWizCmsResultsModel::kPath))->GetValue()),
              GetProgramDirectory() + "Welcome to the Team.aqc");
    auto* checkout = dynamic_cast<wxCheckBox*>(found.GetDlgItem(CPageCourseWizCmsResultsModel::kCheckout));
    auto* structure = dynamic_cast<wxCheckBox*>(found.GetDlgItem(CPageCourseWizCmsResultsModel::kStructureOnly));
    // Structure-only is ticked first so that OnCheckout has something to clear. Checking out
    // excludes it: the box must end up both unticked and disabled.
    structure->SetValue(true);
    checkout->SetValue(true);
    // Setting a wxCheckBox from code sends no event, so the handler is called by hand.
    found.OnCheckout();
    EXPECT_FALSE(structure->GetValue());
    EXPECT_FALSE(structure->IsEnabled());
    SaveScreenshot(sheet, "course-wizard-results");

    sheet->PressBack();
    EXPECT_EQ(sheet->GetActiveIndex(), 5);
    // The select page overrides Back: from 5 the sheet jumps to 1, not to the search wizard's
    // insert page at 4.
    sheet->PressBack();
    EXPECT_EQ(sheet->GetActiveIndex(), 1) << "Back on the select page goes to the wizard's second page";
    sheet->PressFinish();
    EXPECT_EQ(dynamic_cast<CCmsSearchSimple&>(*pages[1]).m_model.m_strTitle, "");
    // The results page was left two steps earlier, yet its model still holds the tick, so page
    // values outlast a change of page.
    EXPECT_EQ(found.m_model.m_nCheckout, 1) << "the values stay in the pages";
    // Destroy only schedules a top-level window for deletion. Running events lets that happen
    // before the page objects go out of scope.
    sheet->Destroy();
    RunEventsUntil(nullptr, 50);
}

TEST_F(PublishingPagesTest, OptionsDestinationAndHtmlPagesInAPlainSheet)
{
    corvanta::testing::TemporaryFolder folder;
    std::vector<std::unique_ptr<CAppPropertyPage>> pages;
    // From index 7 on come the options page, the four destinations and the HTML page. So pages[3]
    // is the e-mail page and the last one is the HTML page.
    for (size_t i = 7; i < PublishingPageClasses().size(); ++i)
        pages.push_back(CreatePublishingPage(PublishingPageClasses()[i]));
    auto& html = dynamic_cast<CPageCourseHtml&>(*pages.back());
    // A stored tag is three fields joined by the 0x7F character: attribute kind, name and content.
    // The character stands apart from the strings because a hex escape takes in following hex
    // digits: "\x7fdescription" would swallow the "de" as well.
    const std::string stored = std::string("Name") + '\x7f' + "keywords" + '\x7f' + "harbor, trail";
    html.m_model.m_metaTags = {stored};
    auto& mail = dynamic_cast<CPageDestEmail&>(*pages[3]);
    mail.m_values.m_strSmtpServer = "mail.school.test";

    auto* sheet = new CAppPropertySheet("Publishing", nullptr);
    for (auto& page : pages)
        sheet->AddPage(page.get());
    ASSERT_TRUE(sheet->CreateSheetWindow());
    sheet->Show();
    // The names follow the order of the pages vector; a page added in between needs its name at
    // the same position.
    const char* names[] = {"options-content-servers", "dest-web", "dest-exe", "dest-email", "dest-ftp", "course-html"};
    for (size_t i = 0; i < pages.size(); ++i) {
        ASSERT_TRUE(sheet->SetActivePage(static_cast<int>(i)));
        SaveScreenshot(sheet, names[i]);
    }

    // Accounts: nothing selected leaves only Add; the sample rows are sorted.
    auto& accounts = dynamic_cast<CPageAppOptionsContent&>(*pages[0]);
    EXPECT_FALSE(accounts.GetDlgItem(CPageAppOptionsContentModel::kEdit)->IsEnabled());
    EXPECT_FALSE(accounts.GetDlgItem(CPageAppOptionsContentModel::kRemove)->IsEnabled());
    EXPECT_FALSE(accounts.GetDlgItem(CPageAppOptionsContentModel::kSetDefault)->IsEnabled());
    EXPECT_TRUE(accounts.GetDlgItem(CPageAppOptionsContentModel::kAdd)->IsEnabled());
    // Queued ahead of OnAdd, which does not return until the dialog closes. The step fills the
    // fields and sends OK, and without that OK the test would hang inside OnAdd.
    WhenShown([](wxDialog* dialog) {
        SaveScreenshot(dialog, "account-information");
        auto* password = dynamic_cast<wxTextCtrl*>(FindControl(dialog, CAccountInfoModel::kPassword));
        ASSERT_NE(password, nullptr);
        EXPECT_TRUE(password->HasFlag(wxTE_PASSWORD));
        dynamic_cast<wxTextCtrl*>(FindControl(dialog, CAccountInfoModel::kName))->SetValue(L"Archive");
        dynamic_cast<wxTextCtrl*>(FindControl(dialog, CAccountInfoModel::kServer))->SetValue(L"cms-archive");
        wxWindow* button = FindControl(dialog, IDOK);
        ASSERT_NE(button, nullptr);
        wxCommandEvent ok(wxEVT_BUTTON, button->GetId());
        ok.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(ok);
    });
    accounts.OnAdd();
    auto* list = dynamic_cast<CAppListCtrl*>(accounts.GetDlgItem(CPageAppOptionsContentModel::kList));
    ASSERT_EQ(list->GetItemCount(), 3);
    // The new account sorts to the top, and the selection follows it to row 0 instead of staying
    // on a row number. That selection is what enables Edit.
    EXPECT_EQ(list->GetCellText(0, 0), "Archive");
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
    EXPECT_TRUE(accounts.GetDlgItem(CPageAppOptionsContentModel::kEdit)->IsEnabled());

    // The e-mail page offers no mail client's server here; the edit field shows the member.
    auto* smtp = dynamic_cast<wxComboBox*>(mail.GetDlgItem(destination::kSmtpCombo));
    ASSERT_NE(smtp, nullptr);
    EXPECT_EQ(smtp->GetValue(), L"mail.school.test");
    // The password field exists on the page but is kept hidden.
    EXPECT_FALSE(mail.GetDlgItem(destination::kPassword)->IsShown());

    // HTML: "Delete" without a selection removes nothing, "Add" keeps "|" in its cell.
    ASSERT_TRUE(sheet->SetActivePage(5));
    CAppListCtrl* tags = html.GetList();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->GetItemCount(), 1);
    EXPECT_FALSE(html.GetDlgItem(CPageCourseHtmlModel::kAdd)->IsEnabled());
    // With no row selected the delete handler must do nothing, so the count stays at 1.
    html.OnDelete();
    EXPECT_EQ(tags->GetItemCount(), 1);
    dynamic_cast<wxTextCtrl*>(html.GetDlgItem(CPageCourseHtmlModel::kName))->SetValue(L"description");
    // Add needs both a name and a content; one alone leaves it disabled. After a successful add it
    // is disabled again, until the fields are filled anew.
    EXPECT_FALSE(html.GetDlgItem(CPageCourseHtmlModel::kAdd)->IsEnabled());
    dynamic_cast<wxTextCtrl*>(html.GetDlgItem(CPageCourseHtmlModel::kContent))->SetValue(L"a|b");
    EXPECT_TRUE(html.GetDlgItem(CPageCourseHtmlModel::kAdd)->IsEnabled());
    html.OnAdd();
    ASSERT_EQ(tags->GetItemCount(), 2);
    EXPECT_EQ(tags->GetCellText(1, 2), "a|b");
    EXPECT_FALSE(html.GetDlgItem(CPageCourseHtmlModel::kAdd)->IsEnabled());

    // From URL: Browse off and any location passes; From File: a missing file keeps the page.
    auto* fromUrl = dynamic_cast<wxRadioButton*>(html.GetDlgItem(CPageCourseHtmlModel::kFromUrl));
    auto* fromFile = dynamic_cast<wxRadioButton*>(html.GetDlgItem(CPageCourseHtmlModel::kFromFile));
    auto* location = dynamic_cast<wxTextCtrl*>(html.GetDlgItem(CPageCourseHtmlModel::kLocation));
    // Setting a wxRadioButton from code sends no click event, so OnSourceClicked is called to let
    // the page react.
    fromUrl->SetValue(true);
    html.OnSourceClicked();
    EXPECT_FALSE(html.GetDlgItem(CPageCourseHtmlModel::kBrowse)->IsEnabled());
    // The same path, which is not on disk, is used for both sources. It passes as a URL and is
    // refused as a file, so only the chosen source makes the difference.
    location->SetValue(platform::WxFromDiskName(folder / "missing.js"));
    EXPECT_TRUE(html.OnKillActive());
    fromFile->SetValue(true);
    html.OnSourceClicked();
    EXPECT_TRUE(html.GetDlgItem(CPageCourseHtmlModel::kBrowse)->IsEnabled());
    EXPECT_FALSE(sheet->SetActivePage(0)) << "the page stays";
    EXPECT_EQ(sheet->GetActiveIndex(), 5);
    // Exactly one message shows that the URL case above reported nothing.
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"User Functions file does not exist."});
    platform::ScopedFileDialogRecorder dialogs;
    const std::string functions = folder.Write("functions.htm", "<script></script>");
    // The recorder answers the file dialog with this queued path, so OnBrowse finishes without a
    // window waiting for input.
    dialogs.QueueAnswer(functions);
    html.OnBrowse();
    EXPECT_EQ(BytesOf(location->GetValue()), functions);
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].filter,
              "Web Files (*.htm,*.html,*.asp,*.cgi)|*.htm;*.html;*.asp;*.cgi|All Files (*.*)|*.*||");

    // OK is sent to the sheet itself, which passes it on to the pages. The list rows are then
    // written back to the model in the stored 0x7F form.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(sheet);
    sheet->ProcessWindowEvent(ok);
    ASSERT_EQ(html.m_model.m_metaTags.size(), 2u);
    EXPECT_EQ(html.m_model.m_metaTags[0], stored) << "rows come back unchanged";
    EXPECT_EQ(html.m_model.m_metaTags[1], std::string("Name") + '\x7f' + "description" + '\x7f' + "a|b");
    EXPECT_EQ(html.m_model.m_strLocation, functions);
    // Source 0 is "From File"; -1 stands for no choice.
    EXPECT_EQ(html.m_model.m_nSource, 0);
    sheet->Destroy();
    RunEventsUntil(nullptr, 50);
}

TEST_F(PublishingPagesTest, CourseHtmlPageWithNoSourceChosenShowsNoneAndLetsThePageGo)
{
    corvanta::testing::TemporaryFolder folder;
    auto page = CreatePublishingPage("CPageCourseHtml");
    auto next = CreatePublishingPage("CPageDestFtp");
    auto& html = dynamic_cast<CPageCourseHtml&>(*page);
    // The owner's location of a source not chosen yet: nothing tests it.
    html.m_model.m_strLocation = folder / "not-written-yet.js";
    auto* sheet = new CAppPropertySheet("Course", nullptr);
    sheet->AddPage(page.get());
    sheet->AddPage(next.get());
    ASSERT_TRUE(sheet->CreateSheetWindow());
    sheet->Show();
    auto* fromFile = dynamic_cast<wxRadioButton*>(html.GetDlgItem(CPageCourseHtmlModel::kFromFile));
    auto* fromUrl = dynamic_cast<wxRadioButton*>(html.GetDlgItem(CPageCourseHtmlModel::kFromUrl));
    ASSERT_TRUE(fromFile && fromUrl);
    EXPECT_FALSE(fromFile->GetValue());
    EXPECT_FALSE(fromUrl->GetValue());
    // Browse is disabled only for a URL, so it stays available while neither source is chosen.
    EXPECT_TRUE(html.GetDlgItem(CPageCourseHtmlModel::kBrowse)->IsEnabled());
    EXPECT_TRUE(sheet->SetActivePage(1)) << "no source chosen is never tested";
    EXPECT_TRUE(m_messages.Texts().empty());
    EXPECT_EQ(html.m_model.m_nSource, -1);

    // Once "From File" is chosen, the missing file keeps the page.
    ASSERT_TRUE(sheet->SetActivePage(0));
    fromFile->SetValue(true);
    html.OnSourceClicked();
    EXPECT_FALSE(sheet->SetActivePage(1));
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"User Functions file does not exist."});
    // The choice reaches the model even though the page refused to be left.
    EXPECT_EQ(html.m_model.m_nSource, 0);
    sheet->Destroy();
    RunEventsUntil(nullptr, 50);
}

// Limits are enforced when a page is left, not when its values are shown: an overlong value
// appears whole, blocks the page change with a message and stays as it was until the user shortens
// it.
TEST_F(PublishingPagesTest, DestinationValuesLongerThanTheirLimitShowWholeAndAreRefused)
{
    auto web = CreatePublishingPage("CPageDestWeb");
    auto mail = CreatePublishingPage("CPageDestEmail");
    auto& folderPage = dynamic_cast<CPageDestWeb&>(*web);
    auto& mailPage = dynamic_cast<CPageDestEmail&>(*mail);
    // A deep folder, as "Browse" may give, and a long server name from the owner.
    const std::string folder = "/" + std::string(299, 'f');
    const std::string server = std::string(300, 's') + ".test";
    folderPage.m_values.m_strFolder = folder;
    mailPage.m_values.m_strSmtpServer = server;
    auto* sheet = new CAppPropertySheet("Destinations", nullptr);
    sheet->AddPage(web.get());
    sheet->AddPage(mail.get());
    ASSERT_TRUE(sheet->CreateSheetWindow());
    sheet->Show();
    // One overlong field and the page to try to move to. With just two pages in the sheet, the
    // field's own page is 1 - next: the folder case has next 1 and sits on page 0.
    struct Case {
        CAppPropertyPage* page;
        UINT control;
        const std::string* value;
        const char* message;
        int next;
    };
    const Case cases[] = {{&folderPage, destination::kFolder, &folder, "Enter no more than 255 characters.", 1},
                          {&mailPage, destination::kSmtpCombo, &server, "Enter no more than 256 characters.", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Clears the previous case's message, since the check below compares the whole list.
        m_messages.Clear();
        ASSERT_EQ(sheet->SetActivePage(1 - c.next), true);
        // wxTextEntry is a base of both wxTextCtrl and wxComboBox, so one cast serves the folder
        // field and the server combo.
        auto* entry = dynamic_cast<wxTextEntry*>(c.page->GetDlgItem(c.control));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(BytesOf(entry->GetValue()), *c.value) << "shown whole";
        EXPECT_FALSE(sheet->SetActivePage(c.next)) << "the page stays";
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(BytesOf(entry->GetValue()), *c.value) << "nothing cut away";
        // A value within the limit lets the page go and is stored in its member. The first case
        // thereby ends on page 1, where the second one starts.
        entry->SetValue(L"short");
        EXPECT_TRUE(sheet->SetActivePage(c.next));
    }
    EXPECT_EQ(folderPage.m_values.m_strFolder, "short");
    EXPECT_EQ(mailPage.m_values.m_strSmtpServer, "short");
    sheet->Destroy();
    RunEventsUntil(nullptr, 50);
}
