// The view's page-editing commands, new pages for the template builder and the developer's
// test bed.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "app/TestBed.h"
#include "course/HostedObject.h"
#include "course/NavObjBase.h"
#include "course/ObjectEditors.h"
#include "course/Page.h"
#include "course/PageDialogs.h"
#include "course/PageTestSupport.h"
#include "course/PageObjectTypes.h"
#include "course/PageObjectWindow.h"
#include "platform/Choosers.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/PopupMenu.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ProgramSettings.h"

using corvanta::testing::TemporaryFolder;

namespace {

// A text box that records what the view asked of its files (through the editors the text
// layer would install); saving succeeds unless told not to.
class TextBoxStandIn : public CHostedObject {
public:
    BOOL Create(CPageObjectWindow&, const RECT&) override { return TRUE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int) override {}

    CDataChunk m_chunk;
    // One string per request, in order. Saves and loads carry the in-course flag as a digit before
    // the colon, as in "save1:TEST.TER"; an import has no digit.
    std::vector<std::string> m_calls;
    bool m_saves = true;
};

// Fills the program-wide editor table. Each lambda casts by reference, so a hosted object of
// another type throws std::bad_cast and the test fails instead of recording nothing.
void InstallStandInEditors()
{
    PageObjectEditors& editors = GetPageObjectEditors();
    editors.importTextFile = [](CHostedObject& object, const std::string& path) {
        dynamic_cast<TextBoxStandIn&>(object).m_calls.push_back("import:" + path);
        return 1;
    };
    editors.saveTextDocument = [](CHostedObject& object, const std::string& name, int inCourse) {
        auto& box = dynamic_cast<TextBoxStandIn&>(object);
        box.m_calls.push_back("save" + std::to_string(inCourse) + ":" + name);
        // Gives the exact 1 the view needs to announce a save, or 0 for a failed one.
        return box.m_saves ? 1 : 0;
    };
    editors.loadTextDocument = [](CHostedObject& object, const std::string& name, int inCourse) {
        dynamic_cast<TextBoxStandIn&>(object).m_calls.push_back("load" + std::to_string(inCourse) + ":" + name);
        return 1;
    };
}

class ViewEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, [](CPageObjectWindow&) {
            return std::make_unique<TextBoxStandIn>();
        });
        InstallStandInEditors();
        CoursePlan plan;
        plan.title = "Editing Course";
        // One book with two pages: the tests that add pages count on from here.
        plan.books.push_back({"MAIN.NAV", 11, "Main", {{"P1"}, {"P2"}}});
        ASSERT_TRUE(WriteCourseFile(m_folder / "course.aqc", plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
        platform::MessageLoop::Current().Advance(333);
    }
    // These registrations outlive the fixture object, so they are reset for whichever test runs
    // next in the same process.
    void TearDown() override
    {
        RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, nullptr);
        GetPageObjectEditors() = PageObjectEditors();
        SetDeveloperDialogs({});
    }

    CKestrinView& View() { return m_frame.GetView(); }
    CNavObjBase& Book() { return *View().m_books.m_pCurrentBook; }
    // Asks through the frame's router, so the answer is what the whole command route reports and
    // not the view's alone.
    CCmdUI State(UINT command) { return m_frame.GetRouter().QueryState(command); }
    // A command that reaches its handler whatever its update handler says (a sender window).
    void Send(UINT command)
    {
        // A null ui means "run it". Calling the view directly leaves out the enabled check that a
        // posted command goes through.
        View().OnCmdMsg(command, nullptr);
        platform::MessageLoop::Current().Pump();
    }
    TextBoxStandIn* ActivateTextBox()
    {
        CPageObjectWindow* host = View().GetCurrentPage()->InsertTextBox(0);
        auto* box = host ? dynamic_cast<TextBoxStandIn*>(host->GetHostedObject()) : nullptr;
        View().SetActiveTextBox(box);
        return box;
    }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    // Declared last, so it is built once the registry, message recorder and folder exist, and
    // destroyed before any of them goes.
    CMainFrame m_frame;
};

TEST_F(ViewEditingTest, AuthoringCommandsAreOffInThePlayerWithOrWithoutAPage)
{
    const UINT authoring[] = {32769, 32901, 32900, 32776, 33039, 33038, 33010, 32779, 34033, 32782, 32790,
                              32792, 32912, 32916, 32924, 32774, 34045, 32903, 32904, 32905, 33047, 33044, 32910,
                              33016, 34172};
    // The pass with a page has to come first: DeletePage is not undone, and the second pass needs
    // the view empty.
    for (int withPage = 1; withPage >= 0; --withPage) {
        if (!withPage)
            View().DeletePage();
        for (UINT id : authoring)
            EXPECT_FALSE(State(id).m_bEnabled) << id << " page " << withPage;
    }
    // Disabled commands posted by the program do not run.
    const int pages = Book().GetPageCount();
    m_frame.PostCommand(32910);
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(Book().GetPageCount(), pages);
}

// A background that records the dialog its page asked it to run.
class GradientStandIn : public corvanta::testing::TestPageObject {
public:
    // The count lives in the test because the page owns this object and drops it again after the
    // cancelled edit.
    explicit GradientStandIn(int& edits) : TestPageObject("GRADIENT"), m_edits(edits) {}
    int EditBackground() override
    {
        ++m_edits;
        return 0; // cancelled: the new background goes again
    }

private:
    int& m_edits;
};

TEST_F(ViewEditingTest, BackgroundCommandsThatReachTheViewEditThePagesBackground)
{
    int gradientEdits = 0;
    // The creator holds a reference to a local of this test, which is why it is unregistered
    // before the test returns.
    RegisterPageObjectCreator("GRADIENT", [&gradientEdits](CPage&) {
        return std::make_unique<GradientStandIn>(gradientEdits);
    });
    int dialogs = 0;
    // Answers with cancel, so the count shows that the dialog was reached while the page's
    // background stays unedited.
    BackgroundDialog previous = SetBackgroundDialog([&dialogs](BackgroundDialogData&, platform::Window*) {
        ++dialogs;
        return IDCANCEL;
    });
    // "Background Color" adds a gradient and lets the author choose it; "Background
    // Color/Image" opens the page's background dialog (a picture's "Select" posts it).
    Send(33016);
    EXPECT_EQ(gradientEdits, 1);
    Send(34172);
    EXPECT_EQ(dialogs, 1);
    // Posted without a sender, as the picture posts it, the player drops it.
    m_frame.PostCommand(34172);
    // The count stays at 1 because the posted command meets the disabled state, which Send had
    // passed by.
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(dialogs, 1);
    // The installed lambda refers to the local counter, so the former dialog must be back before
    // that counter goes out of scope.
    SetBackgroundDialog(std::move(previous));
    RegisterPageObjectCreator("GRADIENT", nullptr);
}

TEST_F(ViewEditingTest, TextCommandsFollowTheActiveTextBox)
{
    const UINT text[] = {32917, 33045, 32918, 32919};
    for (UINT id : text)
        EXPECT_FALSE(State(id).m_bEnabled) << id;
    // From here the four commands are on although the edition is still the player: the active box
    // alone decides.
    TextBoxStandIn* box = ActivateTextBox();
    ASSERT_NE(box, nullptr);
    for (UINT id : text)
        EXPECT_TRUE(State(id).m_bEnabled) << id;
    Send(33045);
    ASSERT_EQ(box->m_calls.size(), 1u);
    EXPECT_EQ(box->m_calls[0], "import:") << "an empty name asks for the file";
    EXPECT_TRUE(State(32771).m_bEnabled) << "the prototype control's empty update handler";
}

TEST_F(ViewEditingTest, TestTerGoesIntoTheCourseOrBesideItAndIsReportedOnlyWhenSaved)
{
    TextBoxStandIn* box = ActivateTextBox();
    ASSERT_NE(box, nullptr);
    // The fixture keeps course.aqc directly in its folder, so the file beside the course is
    // expected right there.
    const std::string beside = m_folder / "TEST.TER";

    // Answers are queued before the command, since the question is asked and answered while Send
    // is running.
    m_messages.QueueAnswer(IDCANCEL);
    Send(32918);
    EXPECT_TRUE(box->m_calls.empty());

    m_messages.QueueAnswer(IDYES);
    Send(32918);
    m_messages.QueueAnswer(IDNO);
    Send(32918);
    // Cancel recorded nothing, so Yes and No account for both calls: the bare name with flag 1,
    // then the full path with flag 0.
    ASSERT_EQ(box->m_calls.size(), 2u);
    EXPECT_EQ(box->m_calls[0], "save1:TEST.TER");
    EXPECT_EQ(box->m_calls[1], "save0:" + beside);
    EXPECT_EQ(m_messages.Last().text, "Saved to TEST.TER");

    box->m_saves = false;
    // Taken before the failing save. Its question adds one message; a wrongly reported success
    // would add a second.
    const size_t shown = m_messages.Count();
    m_messages.QueueAnswer(IDYES);
    Send(32918);
    EXPECT_EQ(m_messages.Count(), shown + 1) << "only the question: a failed save is not reported as saved";
    EXPECT_EQ(m_messages.Last().text, "Save To PMT?");

    box->m_calls.clear();
    m_messages.QueueAnswer(IDYES);
    Send(32919);
    m_messages.QueueAnswer(IDNO);
    Send(32919);
    ASSERT_EQ(box->m_calls.size(), 2u);
    EXPECT_EQ(box->m_calls[0], "load1:TEST.TER");
    EXPECT_EQ(box->m_calls[1], "load0:" + beside);
}

TEST_F(ViewEditingTest, ReloadAsksFirstAndDropsWhatWasNotSaved)
{
    CPage* page = View().GetCurrentPage();
    ASSERT_NE(ActivateTextBox(), nullptr);
    // The inserted box is the page's only host, so later counts of 1 and 0 tell plainly whether it
    // survived.
    ASSERT_EQ(page->m_hosts.size(), 1u);

    // A cancelled reload must leave both the box and its active state as they were.
    m_messages.QueueAnswer(IDCANCEL);
    Send(32904);
    EXPECT_EQ(m_messages.Last().id, 73008u);
    EXPECT_EQ(page->m_hosts.size(), 1u);
    EXPECT_NE(View().GetActiveTextBox(), nullptr);

    m_messages.QueueAnswer(IDOK);
    Send(32904);
    // The reload refills the existing page object, so pointers to the page held elsewhere stay
    // good.
    EXPECT_EQ(View().GetCurrentPage(), page);
    EXPECT_TRUE(page->m_hosts.empty()) << "the page file has no text box";
    EXPECT_EQ(View().GetActiveTextBox(), nullptr);

    // Clearing is tried with a fresh box. No answer is queued because this command, unlike the
    // reload, asks nothing.
    ASSERT_NE(ActivateTextBox(), nullptr);
    Send(32905);
    EXPECT_TRUE(page->m_hosts.empty());
    EXPECT_EQ(View().GetActiveTextBox(), nullptr);
}

TEST_F(ViewEditingTest, NewPageAndPageTemplateLeaveTheBookAsItIs)
{
    const int pages = Book().GetPageCount();
    Send(32910);
    // Even a confirmed template change must leave the page count alone, so OK is the answer worth
    // testing.
    m_messages.QueueAnswer(IDOK);
    Send(33047);
    EXPECT_EQ(m_messages.Last().id, 73012u);
    EXPECT_EQ(Book().GetPageCount(), pages);
    ASSERT_NE(View().GetCurrentPage(), nullptr);
}

TEST_F(ViewEditingTest, AppendNewPageAddsAnEmptyPageAndShowsIt)
{
    CNavObjBase& book = Book();
    // The count before the call is also the index of the page to come: with two pages, the new one
    // is at index 2 and the count becomes 3.
    const int pages = book.GetPageCount();
    const std::string fileName = View().AppendNewPage();
    ASSERT_EQ(book.GetPageCount(), pages + 1);
    EXPECT_EQ(fileName, book.GetPageFileName(pages));
    EXPECT_EQ(book.GetCurrentPage(), pages);
    // The caption is the default text that AppendNewPage gives to MLGetString.
    EXPECT_EQ(book.GetPageCaption(pages), "Page Name");
    ASSERT_NE(View().GetCurrentPage(), nullptr);
    EXPECT_TRUE(View().GetCurrentPage()->m_hosts.empty());

    // A second page follows the first; without a current book there is none.
    const std::string second = View().AppendNewPage();
    EXPECT_EQ(second, book.GetPageFileName(pages + 1));
    // AppendNewPage checks for a book before it touches the shown page, so this call returns an
    // empty name and changes nothing.
    View().m_books.m_pCurrentBook = nullptr;
    EXPECT_EQ(View().AppendNewPage(), "");
}

TEST_F(ViewEditingTest, ImportTemplateHandsTheViewsContainerToTheInstalledImport)
{
    EXPECT_EQ(View().ImportTemplate("a.txf", "TEMP.PG"), 0) << "nothing installed";
    // Setting the services returns the former ones. They are kept for the end, and the copy
    // changes one entry while the others stay as they were.
    ViewServices services = SetViewServices({});
    ViewServices mine = services;
    std::string seen;
    CPmtFile* container = nullptr;
    mine.importTemplate = [&](CKestrinView&, const std::string& file, const std::string& page, CPmtFile* pmt) {
        seen = file + "|" + page;
        container = pmt;
        return 1;
    };
    SetViewServices(mine);
    EXPECT_EQ(View().ImportTemplate("a.txf", "TEMP.PG"), 1);
    // Put back before the locals that the lambda captured by reference go out of scope.
    SetViewServices(services);
    EXPECT_EQ(seen, "a.txf|TEMP.PG");
    // The import must get the view's own container, so the pointers are compared and not the
    // contents.
    EXPECT_EQ(container, View().m_pPmtFile);
}

// Inserting a picture or a video asks the view for a file: the media chooser of the kind the page
// names answers, and a cancelled chooser inserts nothing.
TEST_F(ViewEditingTest, InsertedMediaAreChosenThroughTheMediaChooserOfTheirKind)
{
    struct Chooser : platform::ChooserService {
        std::string ChooseFolder(const platform::FolderChooserRequest&) override { return {}; }
        platform::MediaChooserAnswer ChooseMediaFile(const platform::MediaChooserRequest& request) override
        {
            // The kind is noted before the answer is given, so a cancelled request is recorded as
            // well.
            kinds.push_back(request.filterSets);
            return answer;
        }
        platform::MediaChooserAnswer answer;
        std::vector<int> kinds;
    } chooser;
    // The service is held as a plain pointer to a local object, so the former one must be restored
    // before the test ends.
    platform::ChooserService* previous = platform::SetChooserService(&chooser);
    chooser.answer.result = IDOK;
    chooser.answer.path = m_folder / "intro.wmv";
    std::string name;
    EXPECT_TRUE(View().ChooseMediaFile(platform::kMediaFilterVideos, &name));
    EXPECT_EQ(name, m_folder / "intro.wmv");
    // A default answer has an empty path, which ChooseMediaFile refuses whatever the result code
    // says.
    chooser.answer = {};
    name.clear();
    // An empty name makes the page ask the view for a file, and the refused choice leaves it
    // without a picture.
    EXPECT_EQ(View().GetCurrentPage()->InsertImage(1, "", 1, platform::kMediaFilterPictures), nullptr);
    EXPECT_TRUE(View().GetCurrentPage()->m_images.empty());
    EXPECT_EQ(chooser.kinds, (std::vector<int>{platform::kMediaFilterVideos, platform::kMediaFilterPictures}));
    platform::SetChooserService(previous);
}

TEST_F(ViewEditingTest, TheTestBedMenuRunsTheChosenEntry)
{
    std::vector<std::string> ran;
    DeveloperDialogs dialogs;
    dialogs.dialogSelector = [&] { ran.push_back("selector"); };
    dialogs.editMessageBoxTexts = [&] { ran.push_back("messages"); };
    dialogs.editMenuTexts = [&] { ran.push_back("menus"); };
    dialogs.editSubMenuTexts = [&] { ran.push_back("submenus"); };
    SetDeveloperDialogs(dialogs);
    EXPECT_TRUE(State(ID_TEST_BED).m_bEnabled);

    platform::ScopedPopupMenuRecorder menus;
    // One answer for each of the five commands posted below. The leading 0 stands for a menu
    // closed without a choice.
    for (UINT entry : {0u, ID_TESTBED_DIALOG_SELECTOR, ID_TESTBED_MESSAGE_BOXES, ID_TESTBED_MENUS,
                       ID_TESTBED_SUBMENUS})
        menus.QueueAnswer(entry);
    for (int i = 0; i < 5; ++i)
        m_frame.PostCommand(ID_TEST_BED);
    platform::MessageLoop::Current().Pump();
    // Five menus were shown but only four entries ran, as the 0 matches no entry.
    ASSERT_EQ(menus.Shown().size(), 5u);
    const auto& shown = menus.Shown().front();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "Dialog Selector");
    EXPECT_EQ(shown[3].id, ID_TESTBED_SUBMENUS);
    EXPECT_EQ(ran, (std::vector<std::string>{"selector", "messages", "menus", "submenus"}));
    EXPECT_EQ(m_messages.Count(), 0u);

    // The menu translations need the English texts.
    g_SettingsCurrentLanguage = 1;
    ran.clear();
    menus.QueueAnswer(ID_TESTBED_MENUS);
    menus.QueueAnswer(ID_TESTBED_SUBMENUS);
    menus.QueueAnswer(ID_TESTBED_MESSAGE_BOXES);
    // Calls the handler directly, so just the language check stands between the queued choices and
    // the dialogs.
    for (int i = 0; i < 3; ++i)
        View().OnTestBed();
    // The language setting is global and would otherwise carry over into later tests.
    g_SettingsCurrentLanguage = 0;
    EXPECT_EQ(ran, (std::vector<std::string>{"messages"}));
    // One message for each of the two refused translation entries; the message-box editor ran
    // without one.
    ASSERT_EQ(m_messages.Count(), 2u);
    EXPECT_EQ(m_messages.Last().text, "Language must be set to English before\nEditing menu translations.");
}

TEST_F(ViewEditingTest, TechSupportDialogsFollowTheirSwitches)
{
    std::vector<std::string> ran;
    DeveloperDialogs dialogs;
    dialogs.registryDebug = [&] { ran.push_back("registry"); };
    dialogs.newFeatures = [&] { ran.push_back("features"); };
    // Reads the book's name straight away, which works here because the fixture's course has a
    // current book.
    dialogs.navigationObject = [&](CNavObjBase* book) { ran.push_back("nav:" + book->GetName()); };
    dialogs.mailCompose = [&] { ran.push_back("mail"); };
    SetDeveloperDialogs(dialogs);

    g_TechSupportViewTechOptions = 1;
    EXPECT_TRUE(State(ID_REGISTRY_DEBUG).m_bEnabled);
    g_TechSupportViewTechOptions = 0;
    EXPECT_FALSE(State(ID_REGISTRY_DEBUG).m_bEnabled);
    EXPECT_FALSE(State(ID_NEW_FEATURES_VIEW).m_bEnabled);
    // All four are posted, so their state is checked first. The first two report disabled and are
    // dropped; for the last two the view has no update handler, and they run in the order posted.
    for (UINT id : {ID_REGISTRY_DEBUG, ID_NEW_FEATURES_VIEW, ID_NAV_OBJECT_DIALOG, ID_SMTP_TEST})
        m_frame.PostCommand(id);
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"nav:Main", "mail"}));
    // The switch is still 0 here: sent past the state check, the command opens the dialog all the
    // same.
    Send(ID_REGISTRY_DEBUG);
    EXPECT_EQ(ran.back(), "registry");
}

} // namespace
