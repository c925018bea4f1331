// The view's tool and course-settings commands, master pages and the minor authoring commands.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "app/ViewDialogs.h"
#include "course/HostedObject.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageObjectTypes.h"
#include "course/PageObjectWindow.h"
#include "platform/Launcher.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestFullDisk.h"
#include "platform/TestRegistry.h"
#include "storage/ProgramSettings.h"

using corvanta::testing::TemporaryFolder;

namespace {

// Lets the view host a text box without a real window: Create reports success at once, and
// GetDataChunk hands out the object's own member, so the pointer is good only as long as the host
// lives.
class BoxStandIn : public CHostedObject {
public:
    BOOL Create(CPageObjectWindow&, const RECT&) override { return TRUE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int) override {}
    CDataChunk m_chunk;
};

// The single object SetUp puts on the master page; the master page test later counts the one host
// made from it.
CDataChunk TextBoxChunk()
{
    CDataChunk chunk;
    chunk.SetName("TERTEXT");
    chunk.SetInt(0, 10);
    chunk.SetInt(1, 10);
    chunk.SetInt(2, 100);
    chunk.SetInt(3, 50);
    return chunk;
}

// Puts a recording launcher in place for one test and gives the previous one back at the end.
// m_launcher is declared before m_previous, so it is already built when its address is passed to
// SetLauncher; keep that order. The destructor body runs before the members go, so the recorder is
// never left installed after its death.
class ScopedLauncher {
public:
    ScopedLauncher() : m_previous(platform::SetLauncher(&m_launcher)) {}
    ~ScopedLauncher() { platform::SetLauncher(m_previous); }
    platform::RecordingLauncher m_launcher;

private:
    platform::Launcher* m_previous;
};

class ViewToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, [](CPageObjectWindow&) {
            return std::make_unique<BoxStandIn>();
        });
        CoursePlan plan;
        plan.title = "Tools Course";
        // Two books: 11 holds two plain pages, 12 holds the page with the text box. The tests look
        // up the second book by its id 12, so the ids matter here.
        plan.books.push_back({"MAIN.NAV", 11, "Main", {{"P1"}, {"P2"}}});
        PagePlan master{"Master"};
        master.objects.push_back(TextBoxChunk());
        plan.books.push_back({"OTHER.NAV", 12, "Other", {master}});
        ASSERT_TRUE(WriteCourseFile(m_folder / "course.aqc", plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
        platform::MessageLoop::Current().Advance(333);
    }
    // The creator and the dialogs outlive the fixture. The dialog lambdas capture locals of the
    // test body by reference, and those are already gone here, so they are cleared before another
    // test could reach them.
    void TearDown() override
    {
        RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, nullptr);
        SetViewDialogs({});
    }

    CKestrinView& View() { return m_frame.GetView(); }
    CNavObjBase& Book() { return *View().m_books.m_pCurrentBook; }
    CCmdUI State(UINT command) { return m_frame.GetRouter().QueryState(command); }
    // Posts the command and pumps the loop, so its handler has run by the time the caller checks
    // the results.
    void Run(UINT command)
    {
        m_frame.PostCommand(command);
        platform::MessageLoop::Current().Pump();
    }

    // The registry, message recorder and folder are declared before the frame, so they are built
    // first and destroyed last; the frame can still use them while it opens and closes.
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    CMainFrame m_frame;
};

TEST_F(ViewToolsTest, AuthoringToolsAreOffAndTheOthersOn)
{
    for (UINT id : {32772u, 33049u, 33017u, 33019u, 34150u, 34133u, 34144u, 34145u, 34160u, 34161u, 34162u, 34163u,
                    34056u, 34057u, 34051u, 34191u})
        EXPECT_FALSE(State(id).m_bEnabled) << id;
    for (UINT id : {33018u, 34128u, 34129u, 34173u, 34158u, 34132u, 34046u, 34194u, 34195u, 34053u, 34186u, 34187u})
        EXPECT_TRUE(State(id).m_bEnabled) << id;
    // Commands 34132 and 34053 were both on in the loop above, so their going off here comes from
    // deleting the page alone.
    View().DeletePage();
    EXPECT_FALSE(State(34132).m_bEnabled);
    EXPECT_FALSE(State(34053).m_bEnabled) << "the JavaScript switch wants a page";
}

TEST_F(ViewToolsTest, NotesCreatesTheNotesFileBesideTheCourseAndStartsTheNotesProgram)
{
    ScopedLauncher launcher;
    g_ProgramsNotesApplication = "Notepad.exe";
    const std::string notes = m_folder / "course.TXT";
    Run(33018);
    std::ifstream file(notes, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // The whole file is compared, read in binary mode, so even a single added line break would
    // fail here.
    EXPECT_EQ(text.str(), notes) << "its own path, no line end";
    auto requests = launcher.m_launcher.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].program);
    EXPECT_EQ(requests[0].target, "Notepad.exe");
    EXPECT_EQ(requests[0].arguments, std::vector<std::string>{notes});

    // No such program here: the desktop opens the notes; the file keeps what it has.
    { std::ofstream(notes, std::ios::binary) << "my notes"; }
    // From here on starting the program fails with ENOENT, which drives the command into its
    // second way of opening the notes.
    launcher.m_launcher.SetResult(ENOENT);
    Run(33018);
    requests = launcher.m_launcher.Requests();
    // One request from the first run plus two from this one: the program that failed at index 1,
    // then the desktop at index 2.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[2].program);
    EXPECT_EQ(requests[2].target, notes);
    std::ifstream again(notes, std::ios::binary);
    std::string kept;
    std::getline(again, kept);
    EXPECT_EQ(kept, "my notes");
}

TEST_F(ViewToolsTest, NotesOfACourseWithoutAnExtensionGetOneAdded)
{
    // A course carried by the program itself, or saved without an extension: cutting three
    // characters would make "SafTXT".
    ScopedLauncher launcher;
    g_ProgramsNotesApplication = "Notepad.exe";
    std::filesystem::copy_file(m_folder / "course.aqc", m_folder / "Safety");
    // The notes path follows the open course, so the copy has to be opened in place of the one
    // from SetUp before the command runs.
    ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "Safety"));
    platform::MessageLoop::Current().Advance(333);
    Run(33018);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "Safety.TXT"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "SafTXT"));
}

TEST_F(ViewToolsTest, AlwaysOnTopTwiceReturnsToNormal)
{
    std::vector<BOOL> calls;
    // Replaces the call that would change the window, so the test sees each request. The final
    // comparison also proves there was exactly one call per command.
    View().m_setTopmost = [&](BOOL topmost) { calls.push_back(topmost); };
    g_SettingsAlwaysOnTop = 0;
    EXPECT_EQ(State(34128).m_nCheck, 0);
    Run(34128);
    EXPECT_EQ(g_SettingsAlwaysOnTop.GetValue(), 1);
    EXPECT_EQ(State(34128).m_nCheck, 1);
    Run(34128);
    EXPECT_EQ(g_SettingsAlwaysOnTop.GetValue(), 0);
    EXPECT_EQ(calls, (std::vector<BOOL>{TRUE, FALSE}));
}

TEST_F(ViewToolsTest, ProgramOptionsStoreTheFoldersOnlyOnOk)
{
    // The order is preview, resource, template, widget, and must match the array the dialog
    // receives, since the two are compared whole.
    const std::array<std::string, 4> before = {g_SettingsHtmlPreviewDirectory.GetValue(), g_SettingsResourceDirectory.GetValue(),
                                               g_SettingsTemplateDirectory.GetValue(), g_SettingsWidgetDirectory.GetValue()};
    int answer = IDCANCEL;
    std::array<std::string, 4> shown;
    ViewDialogs dialogs;
    dialogs.programOptions = [&](std::array<std::string, 4>* folders) {
        shown = *folders;
        // The folders are changed whatever the answer is, so on Cancel the view must drop edits
        // that were really made.
        for (std::string& folder : *folders)
            folder += "/changed";
        return answer;
    };
    SetViewDialogs(dialogs);
    Run(34129);
    EXPECT_EQ(shown, before);
    EXPECT_EQ(g_SettingsHtmlPreviewDirectory.GetValue(), before[0]);
    EXPECT_EQ(g_SettingsWidgetDirectory.GetValue(), before[3]);
    // The dialog captured this variable by reference, so the next run returns IDOK without the
    // dialog being set again.
    answer = IDOK;
    Run(34129);
    EXPECT_EQ(g_SettingsResourceDirectory.GetValue(), before[1] + "/changed");
    EXPECT_EQ(g_SettingsTemplateDirectory.GetValue(), before[2] + "/changed");
}

TEST_F(ViewToolsTest, APageCannotBeItsOwnMasterPage)
{
    CNavObjBase& book = Book();
    const int index = book.GetCurrentPage();
    ViewDialogs dialogs;
    dialogs.masterPage = [&](CKestrinView&, int* bookId, CGuid* guid) {
        EXPECT_EQ(*bookId, -1) << "no master page yet";
        *bookId = book.GetBookId();
        *guid = book.GetPageGuid(index);
        return IDOK;
    };
    SetViewDialogs(dialogs);
    Run(34132);
    EXPECT_EQ(m_messages.Last().text, "A page cannot use itself for a Master Page.");
    // The dialog answered IDOK with the page's own book and guid, yet the page must still have no
    // master, which is -1.
    EXPECT_EQ(book.GetMasterPageBookId(index), -1);
}

TEST_F(ViewToolsTest, AMasterPageOfAnotherBookShowsItsObjectsAtOnce)
{
    CNavObjBase& book = Book();
    const int index = book.GetCurrentPage();
    CNavObjBase* other = View().FindBook(12);
    ASSERT_NE(other, nullptr);
    CPage* page = View().GetCurrentPage();
    // The page starts with no hosts, so the one counted after the command can only come from the
    // master page.
    ASSERT_TRUE(page->m_hosts.empty());
    ViewDialogs dialogs;
    dialogs.masterPage = [&](CKestrinView&, int* bookId, CGuid* guid) {
        *bookId = 12;
        *guid = other->GetPageGuid(0);
        return IDOK;
    };
    SetViewDialogs(dialogs);
    Run(34132);
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_EQ(book.GetMasterPageBookId(index), 12);
    EXPECT_EQ(book.GetMasterPageGuid(index), other->GetPageGuid(0));
    // The page is asked for again rather than read through the earlier pointer, so the check holds
    // even if the command rebuilt it.
    ASSERT_NE(View().GetCurrentPage(), nullptr);
    EXPECT_EQ(View().GetCurrentPage()->m_hosts.size(), 1u) << "the master page's text box";
    EXPECT_FALSE(State(34133).m_bEnabled) << "merging is the authoring edition's";

    // Cancel changes nothing.
    dialogs.masterPage = [](CKestrinView&, int* bookId, CGuid*) {
        *bookId = -1;
        return IDCANCEL;
    };
    SetViewDialogs(dialogs);
    Run(34132);
    // The dialog wrote -1 before cancelling; the book id stays 12 because the answer decides, not
    // the value left behind.
    EXPECT_EQ(book.GetMasterPageBookId(index), 12);
}

TEST_F(ViewToolsTest, DocumentsOfTheProgramFolderThatAreMissingAreReported)
{
    ScopedLauncher launcher;
    Run(34194);
    ASSERT_EQ(m_messages.Count(), 1u);
    // A search from the end limited to position 0 can match only at the very start, so this is a
    // prefix test. The folder after the prefix differs between machines and is left out.
    EXPECT_EQ(m_messages.Last().text.rfind("Unable to open file: ", 0), 0u);
    EXPECT_NE(m_messages.Last().text.find("Corvanta82_Release_Notes.pdf"), std::string::npos);
    EXPECT_TRUE(launcher.m_launcher.Requests().empty());
}

TEST_F(ViewToolsTest, TheJavaScriptSwitchToggles)
{
    g_DebugStripJSWhiteSpace = 0;
    EXPECT_EQ(State(34053).m_nCheck, 0);
    Run(34053);
    EXPECT_EQ(State(34053).m_nCheck, 1);
    Run(34053);
    EXPECT_EQ(State(34053).m_nCheck, 0);
}

TEST_F(ViewToolsTest, SmallCommandsSaySoOrDoNothing)
{
    // The course opened by SetUp is still open, which is what makes this command refuse.
    Run(34173);
    EXPECT_EQ(m_messages.Last().text, "Please close all courses before performing an update.");
    Run(34158);
    EXPECT_EQ(m_messages.Last().text, "ML MessageBox test.");
    const size_t shown = m_messages.Count();
    // Ctrl+E and Ctrl+T without a selection.
    Run(34186);
    Run(34187);
    EXPECT_EQ(m_messages.Count(), shown);
}

TEST_F(ViewToolsTest, ACourseTemplateIsACopyBesideTheOthersAndNeverReplacesOne)
{
    // The command is the authoring edition's; its handler still runs when reached directly.
    const std::filesystem::path wizard = m_folder / "wizard";
    std::filesystem::create_directories(wizard);
    g_SettingsCourseWizardDirectory = wizard.string();
    // Onto a disk that fills half way through the copy: said, and no cut template is left to
    // stand in the wizard or to refuse the next try.
    const uintmax_t courseSize = std::filesystem::file_size(m_folder / "course.aqc");
    // Guarantees that half the size is above zero and below the whole, so the copy starts and then
    // fails part way.
    ASSERT_GT(courseSize, 2u);
    {
        // The limit lasts only for this block; the second try below must run with the disk free
        // again.
        corvanta::testing::ScopedFullDisk full(courseSize / 2);
        ASSERT_TRUE(full.IsSet());
        View().OnSaveCourseTemplate();
    }
    EXPECT_EQ(m_messages.Last().id, 73060u);
    EXPECT_TRUE(std::filesystem::is_empty(wizard));
    View().OnSaveCourseTemplate();
    EXPECT_TRUE(std::filesystem::exists(wizard / "course.aqt"));
    // Equal sizes show that the retry wrote the complete course and not the half that fitted
    // before.
    EXPECT_EQ(std::filesystem::file_size(wizard / "course.aqt"), std::filesystem::file_size(m_folder / "course.aqc"));
    EXPECT_EQ(m_messages.Last().text, "Course Template Creation Complete.");
    // The template from the second call now exists, so this third call must refuse, with the same
    // message id as the full disk.
    View().OnSaveCourseTemplate();
    EXPECT_EQ(m_messages.Last().id, 73060u);
    EXPECT_EQ(m_messages.Last().text.rfind("Cannot Create Course Template.\n", 0), 0u);
}

TEST_F(ViewToolsTest, ListFolderFilesListsFilesOnly)
{
    std::filesystem::create_directories(m_folder / "sub");
    // The old entry shows that the list is replaced and not added to; with the subfolder skipped
    // too, exactly one name remains.
    std::vector<std::string> list{"stale"};
    EXPECT_TRUE(CKestrinView::ListFolderFiles(m_folder.Path(), list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], m_folder / "course.aqc");
}

} // namespace
