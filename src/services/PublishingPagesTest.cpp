// The rules of the publishing and course configuration pages, run without a window: the search
// wizard's page skipping, the accounts list, the course wizard's server pages, the destination
// pages and the course HTML options.
#include <gtest/gtest.h>

#include "app/WizardSheet.h"
#include "platform/Choosers.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "services/CmsSearchPages.h"
#include "services/ContentServerAccounts.h"
#include "services/CourseHtmlPage.h"
#include "services/CourseWizCmsPages.h"
#include "services/DestinationPages.h"
#include "storage/PathHelpers.h"

namespace {

// The five search pages in one wizard, in their order.
struct SearchWizard {
    // The pages get the indexes the tests use: server 0, simple 1, metadata 2, results 3, insert
    // 4. The sheet receives pointers, so the pages must live as long as it is used; here they are
    // members of the same object.
    SearchWizard()
    {
        for (CWizardStep* step : std::initializer_list<CWizardStep*>{&server, &simple, &metadata, &results, &insert})
            sheet.AddStep(step);
        sheet.Start();
        // The tests read the buttons only after a Pump that follows the last change, so a new
        // check should pump first too.
        sheet.Pump();
    }
    CWizardSheetModel sheet;
    CCmsSearchServerModel server;
    CCmsSearchSimpleModel simple;
    CCmsSearchMetadataModel metadata;
    CCmsSearchResultsModel results;
    CCmsSearchInsertModel insert;
};

} // namespace

// The walk through the indexes is 0, 1, 3, 1, then 2 by way of Advanced, 3, 1 and 0.
TEST(CmsSearchWizard, NextAndBackPassOverTheMetadataWhichOnlyAdvancedShows)
{
    SearchWizard wizard;
    EXPECT_EQ(wizard.sheet.GetButtons(), PSWIZB_NEXT);
    wizard.sheet.Next();
    ASSERT_EQ(wizard.sheet.GetActiveIndex(), 1);
    wizard.sheet.Pump();
    EXPECT_EQ(wizard.sheet.GetButtons(), PSWIZB_BACK | PSWIZB_NEXT);

    wizard.sheet.Next();
    EXPECT_EQ(wizard.sheet.GetActiveIndex(), 3) << "Next on the simple page lands on the results";
    wizard.sheet.Pump();
    EXPECT_EQ(wizard.sheet.GetButtons(), PSWIZB_BACK) << "no result chosen yet";
    wizard.sheet.Back();
    EXPECT_EQ(wizard.sheet.GetActiveIndex(), 1) << "Back on the results returns to the simple page";

    // Advanced is the one step here that reaches index 2. Back from the results then still lands
    // on 1, so the way back does not depend on whether the metadata page was visited.
    wizard.simple.OnAdvanced();
    EXPECT_EQ(wizard.sheet.GetActiveIndex(), 2);
    wizard.sheet.Next();
    EXPECT_EQ(wizard.sheet.GetActiveIndex(), 3);
    wizard.sheet.Back();
    EXPECT_EQ(wizard.sheet.GetActiveIndex(), 1);
    wizard.sheet.Back();
    EXPECT_EQ(wizard.sheet.GetActiveIndex(), 0);
}

TEST(CmsSearchWizard, ResultsEnableNextOnlyOnceARowWasClicked)
{
    SearchWizard wizard;
    // Jumps straight to the results, so the buttons seen next owe nothing to the earlier pages.
    wizard.sheet.SetActivePage(3);
    wizard.sheet.Pump();
    EXPECT_EQ(wizard.sheet.GetButtons(), PSWIZB_BACK);
    // Row -1 stands for a click that hit no row.
    wizard.results.OnListClick(-1);
    wizard.sheet.Pump();
    EXPECT_EQ(wizard.sheet.GetButtons(), PSWIZB_BACK) << "a click on empty space chooses nothing";
    wizard.results.OnListClick(1);
    wizard.sheet.Pump();
    EXPECT_EQ(wizard.sheet.GetButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    wizard.results.OnListClick(-1);
    wizard.sheet.Pump();
    EXPECT_EQ(wizard.sheet.GetButtons(), PSWIZB_BACK | PSWIZB_NEXT) << "empty space after a choice keeps Next";
    // No Pump is needed between the click and Next: the page change happens at once.
    wizard.results.OnListClick(2);
    wizard.sheet.Next();
    EXPECT_EQ(wizard.sheet.GetActiveIndex(), 4);
    wizard.sheet.Next();
    EXPECT_EQ(wizard.sheet.GetActiveIndex(), 4) << "the last page stays";
}

TEST(CmsSearchWizard, MetadataFieldsAreMadeOnceAndKeepWhatWasTyped)
{
    CCmsSearchMetadataModel metadata;
    ASSERT_EQ(metadata.m_roots.size(), 4u);
    // Before its first expansion each root holds a single placeholder child labelled "_cv", which
    // the real fields replace when the root is opened.
    for (const CmsMetadataItem& root : metadata.m_roots) {
        ASSERT_EQ(root.children.size(), 1u);
        EXPECT_EQ(root.children[0].label, "_cv");
    }
    const struct {
        size_t root;
        size_t fields;
    } expected[] = {{0, 7}, {1, 8}, {2, 6}, {3, 3}};
    // The first expansion returns true and builds the fields, for example 7 under root 0; the
    // second returns false and must leave the count at 7.
    for (const auto& e : expected) {
        EXPECT_TRUE(metadata.OnItemExpanding(e.root));
        EXPECT_EQ(metadata.m_roots[e.root].children.size(), e.fields) << metadata.m_roots[e.root].label;
        EXPECT_FALSE(metadata.OnItemExpanding(e.root)) << "a second expansion adds nothing";
        EXPECT_EQ(metadata.m_roots[e.root].children.size(), e.fields);
    }
    CmsMetadataItem& title = metadata.m_roots[0].children[0];
    EXPECT_EQ(title.label, "Title");
    title.text = "Harbor pictures";
    // A rebuild at this point would lose the typed text. The check below reads the field again
    // through m_roots, so it sees what the tree holds now.
    metadata.OnItemExpanding(0);
    EXPECT_EQ(metadata.m_roots[0].children[0].text, "Harbor pictures");

    const CmsMetadataItem& language = metadata.m_roots[0].children[4];
    EXPECT_EQ(language.kind, CmsMetadataItem::Choice);
    EXPECT_EQ(language.choice, 0) << "a choice starts on its first entry";
    const CmsMetadataItem& product = metadata.m_roots[1].children[1];
    EXPECT_EQ(product.kind, CmsMetadataItem::List);
    EXPECT_EQ(product.choice, -1) << "a list starts with nothing chosen";
    EXPECT_EQ(metadata.m_roots[2].children[5].kind, CmsMetadataItem::LongText);
    // Index 9 lies past the four roots and must be refused with false.
    EXPECT_FALSE(metadata.OnItemExpanding(9));
}

TEST(CmsSearchWizard, InsertPageSampleStructure)
{
    // The sample tree is one course with 3 books of 3 chapters of 4 pages, so 9 chapters and 36
    // pages; the last child of each chapter is checked as "Page 4" with the page image.
    const auto course = CCmsSearchInsertModel::SampleStructure();
    EXPECT_EQ(course.label, "Tutorial");
    ASSERT_EQ(course.children.size(), 3u);
    for (const auto& book : course.children) {
        ASSERT_EQ(book.children.size(), 3u);
        for (const auto& chapter : book.children) {
            ASSERT_EQ(chapter.children.size(), 4u);
            EXPECT_EQ(chapter.children[3].label, "Page 4");
            EXPECT_EQ(chapter.children[3].image, CCmsSearchInsertModel::PageImage);
        }
    }
    EXPECT_EQ(CCmsSearchServerModel::ContentTypes().size(), 7u);
    EXPECT_EQ(CCmsSearchServerModel::ContentTypes().back(), "External Content");
}

// Rows are shown in sorted order while the accounts keep their array order. The itemData of a row
// holds the array index, and this is what links the two: row 0 starts out with itemData 1.
TEST(ContentServerAccounts, ButtonsFollowTheSelectionAndEditFindsTheAccountByItemData)
{
    CPageAppOptionsContentModel page;
    page.OnInitDialog();
    ASSERT_EQ(page.GetRows().size(), 2u);
    for (const CContentServerAccount& account : page.GetAccounts())
        EXPECT_TRUE(account.m_strPassword.empty()) << "no sample password ships";
    // The rows are sorted: the array's second account shows first.
    EXPECT_EQ(page.GetRows()[0].itemData, 1);

    auto buttons = page.UpdateButtons();
    EXPECT_TRUE(buttons.add);
    EXPECT_FALSE(buttons.edit || buttons.remove || buttons.setDefault);
    int runs = 0;
    // Stands in for the dialog and counts its runs. It would answer IDOK, so an Edit that wrongly
    // opened it would show both in the result and in the count.
    auto never = [&](CAccountInfoModel&) { ++runs; return IDOK; };
    EXPECT_FALSE(page.OnEdit(never));
    EXPECT_EQ(runs, 0) << "Edit without a selected row shows no dialog";
    page.OnListClick(0);
    buttons = page.UpdateButtons();
    EXPECT_TRUE(buttons.edit && buttons.remove && buttons.setDefault);

    // An account whose name sorts first goes to the top and is selected.
    EXPECT_TRUE(page.OnAdd([](CAccountInfoModel& fields) {
        fields.m_strName = "aardvark";
        fields.m_strServer = "cms-a";
        fields.m_strUser = "author";
        fields.m_strPassword = "typed";
        fields.m_nMapping = 1;
        return IDOK;
    }));
    // The new account is appended to the array at index 2, while its row sorts to the top as row 0
    // and takes the selection.
    ASSERT_EQ(page.GetRows().size(), 3u);
    EXPECT_EQ(page.GetRows()[0].cells[0], "aardvark");
    EXPECT_EQ(page.GetSelectedRow(), 0);
    // A cancelled dialog discards the fields even though the callback has already written a name
    // into them.
    EXPECT_FALSE(page.OnAdd([](CAccountInfoModel& fields) {
        fields.m_strName = "cancelled";
        return IDCANCEL;
    }));
    EXPECT_EQ(page.GetRows().size(), 3u);

    // Edit changes that account, not the first of the array, and re-labels its row in place.
    EXPECT_TRUE(page.OnEdit([](CAccountInfoModel& fields) {
        EXPECT_EQ(fields.m_strName, "aardvark");
        EXPECT_EQ(fields.m_strPassword, "typed");
        // The mapping entered while adding is not carried over: the edit dialog opens with 0.
        EXPECT_EQ(fields.m_nMapping, 0);
        fields.m_strName = "zebra";
        fields.m_strUser = "editor";
        return IDOK;
    }));
    // Row 0 led to array index 2 through its itemData. Taking the row number as the index would
    // have renamed the account at index 0, which the next line rules out.
    EXPECT_EQ(page.GetAccounts()[2].m_strName, "zebra");
    EXPECT_EQ(page.GetAccounts()[0].m_strName, "Content Server 4.0 (test)");
    // "zebra" would sort last, yet it stays in row 0: an edit rewrites the cells without sorting
    // again, and itemData remains 2.
    EXPECT_EQ(page.GetRows()[0].cells[0], "zebra");
    EXPECT_EQ(page.GetRows()[0].cells[2], "editor");
    EXPECT_EQ(page.GetRows()[0].itemData, 2);
}

TEST(CourseWizardServerPages, SelectNeedsACourseNameAlsoOnReentry)
{
    CWizardSheetModel sheet;
    // Two plain steps take indexes 0 and 1, which puts the page under test at 2 and gives Back a
    // page to return to.
    CWizardStep first, second;
    CPageCourseWizCmsSelectModel select;
    sheet.AddStep(&first);
    sheet.AddStep(&second);
    sheet.AddStep(&select);
    sheet.Start();
    // The test calls this by hand, and the server name is expected to be filled in afterwards.
    select.OnInitDialog();
    EXPECT_EQ(select.m_strServerName, "cms-test-30");
    sheet.SetActivePage(2);
    sheet.Pump();
    EXPECT_EQ(sheet.GetButtons(), PSWIZB_BACK);
    select.OnCourseNameChanged("Safety");
    sheet.Pump();
    EXPECT_EQ(sheet.GetButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    // Clearing the name takes Next away again, so the button follows each change and not just the
    // first one.
    select.OnCourseNameChanged("");
    sheet.Pump();
    EXPECT_EQ(sheet.GetButtons(), PSWIZB_BACK);
    sheet.Back();
    EXPECT_EQ(sheet.GetActiveIndex(), 1) << "Back returns to the wizard's second page";
    sheet.SetActivePage(2);
    sheet.Pump();
    EXPECT_EQ(sheet.GetButtons(), PSWIZB_BACK) << "still no name after re-entry";
    // The field is written directly, without the change handler, so only entering the page again
    // can enable Next. That is why the sheet goes to page 0 and back to 2.
    select.m_strCourseName = "Safety";
    sheet.SetActivePage(0);
    sheet.SetActivePage(2);
    sheet.Pump();
    EXPECT_EQ(sheet.GetButtons(), PSWIZB_BACK | PSWIZB_NEXT);
}

TEST(CourseWizardServerPages, ResultsControlsPathAndCheckout)
{
    CWizardSheetModel sheet;
    CPageCourseWizCmsResultsModel results;
    sheet.AddStep(&results);
    sheet.Start();
    sheet.Pump();
    // Back is offered although this is the only step, so the page chooses its buttons without
    // regard to its position.
    EXPECT_EQ(sheet.GetButtons(), PSWIZB_BACK);
    auto controls = results.GetControls();
    EXPECT_FALSE(controls.browse || controls.path || controls.checkout || controls.structureOnly);

    // Choosing a row enables Next and all four controls, and proposes a path made of the program
    // directory, the title of the row and the extension.
    results.OnListClick(0);
    sheet.Pump();
    EXPECT_EQ(sheet.GetButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    EXPECT_EQ(results.m_strPath, GetProgramDirectory() + "Customer Service Basics.aqc");
    controls = results.GetControls();
    EXPECT_TRUE(controls.browse && controls.path && controls.checkout && controls.structureOnly);

    // Structure only is set first so that the checkout has something to clear. Turning the
    // checkout off enables the control again but does not bring the old value back.
    results.m_nStructureOnly = 1;
    results.OnCheckout(1);
    EXPECT_EQ(results.m_nStructureOnly, 0) << "checking out clears structure only";
    EXPECT_FALSE(results.GetControls().structureOnly);
    results.OnCheckout(0);
    EXPECT_TRUE(results.GetControls().structureOnly);
    EXPECT_EQ(results.m_nStructureOnly, 0) << "enabled again, still cleared";

    // A browsed path gives way to the path of the next row clicked.
    platform::ScopedFileDialogRecorder dialogs;
    // One answer is queued for two calls of OnBrowse: the first gets this path and adds the
    // missing ".aqc", the second finds no answer left and counts as cancelled.
    dialogs.QueueAnswer("/tmp/chosen");
    EXPECT_TRUE(results.OnBrowse());
    EXPECT_EQ(results.m_strPath, "/tmp/chosen.aqc");
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].save);
    EXPECT_EQ(dialogs.Requests()[0].filter, "Corvanta Files (*.aqc)|*.aqc|All Files (*.*)|*.*||");
    // The dialog started from the path proposed for row 0, the one in place before browsing.
    EXPECT_EQ(dialogs.Requests()[0].initialPath, GetProgramDirectory() + "Customer Service Basics.aqc");
    EXPECT_FALSE(results.OnBrowse()) << "cancelled";
    EXPECT_EQ(results.m_strPath, "/tmp/chosen.aqc");
    results.OnListClick(2);
    EXPECT_EQ(results.m_strPath, GetProgramDirectory() + "Welcome to the Team.aqc");
}

TEST(CourseWizardServerPages, TitlesBecomePlainFileNames)
{
    // In the first case each slash becomes an underscore and the two leading dots go, which leaves
    // "_.._x_y". A title with nothing left, such as "..." or an empty one, falls back to "course".
    // The byte 0xE9 outside ASCII turns into one underscore, and 150 characters are cut to 100
    // before the extension is added.
    const struct {
        std::string title, name;
    } cases[] = {
        {"../../x/y", "_.._x_y.aqc"},
        {"Safety in the Workshop", "Safety in the Workshop.aqc"},
        {"...", "course.aqc"},
        {"", "course.aqc"},
        {"a\\b:c*?\"<>|", "a_b_c______.aqc"},
        {"caf\xe9", "caf_.aqc"},
        {std::string(150, 'x'), std::string(100, 'x') + ".aqc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CourseFileNameFromTitle(c.title), c.name) << c.title;
}

TEST(DestinationPages, NumberAfterPrefix)
{
    // A number counts only when digits alone stand between the prefix and a single extension; all
    // else gives -1. Case is ignored, both kinds of slash end the folder part, and a dot in a
    // folder name does no harm, so "/out/dir.v2/prefix7.b" gives 7 while "prefix7.a.b" fails.
    // "0042" reads as 42, and 99999999999 does not fit an int32_t and gives -1.
    const struct {
        const char* path;
        const char* prefix;
        int32_t number;
    } cases[] = {
        {"prefix12.txt", "prefix", 12},       {"prefix.txt", "prefix", -1},
        {"prefix12", "prefix", -1},           {"PREFIX12.txt", "prefix", 12},
        {"/out/dir.v2/prefix7.a.b", "prefix", -1}, {"/out/dir.v2/prefix7.b", "prefix", 7},
        {"C:\\out\\Prefix0042.zip", "prefix", 42}, {"other12.txt", "prefix", -1},
        {"prefix1x.txt", "prefix", -1},       {"prefix-1.txt", "prefix", -1},
        {"prefix99999999999.txt", "prefix", -1}, {"pre.txt", "prefix", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetNumberAfterPrefix(c.path, c.prefix), c.number) << c.path;
}

namespace {

// Takes the place of the chooser service while it lives and puts the previous one back when
// destroyed, so nested objects have to go in reverse order. It records the folder the chooser was
// to start in and returns the prepared answer; an empty answer acts as a cancel.
class FolderAnswer : public platform::ChooserService {
public:
    FolderAnswer() : m_previous(platform::SetChooserService(this)) {}
    ~FolderAnswer() override { platform::SetChooserService(m_previous); }
    std::string ChooseFolder(const platform::FolderChooserRequest& request) override
    {
        started = request.initialPath;
        return answer;
    }
    platform::MediaChooserAnswer ChooseMediaFile(const platform::MediaChooserRequest&) override { return {}; }
    std::string answer, started;

private:
    platform::ChooserService* m_previous;
};

} // namespace

TEST(DestinationPages, BrowseKeepsTheFolderWhenCancelledAndMailListsNoClient)
{
    FolderAnswer chooser;
    DestFolderValues web;
    web.m_strFolder = "/tmp";
    // The answer is still empty here, so Browse reports false and must leave the folder alone.
    EXPECT_FALSE(web.Browse(nullptr));
    EXPECT_EQ(web.m_strFolder, "/tmp");
    chooser.answer = "/var/tmp";
    EXPECT_TRUE(web.Browse(nullptr));
    // The chooser is offered the folder that was set before the new one is stored.
    EXPECT_EQ(chooser.started, "/tmp");
    EXPECT_EQ(web.m_strFolder, "/var/tmp");

    DestEmailValues mail;
    EXPECT_TRUE(mail.ServerList().empty()) << "no mail client is configured here";
    mail.m_strSmtpServer = "mail.school.test";
    // A server entered by hand is listed even though no client supplies one, and it is the sole
    // entry.
    EXPECT_EQ(mail.ServerList(), std::vector<std::string>{"mail.school.test"});
}

TEST(CourseHtmlPage, RowsCellsAndTheUserFunctionsCheck)
{
    // The cells are separated by the character 0x7F, so a "|" inside a cell survives splitting and
    // joining. It is added as a separate char because in one literal the hex escape would also
    // swallow the "a" of "a|b".
    const std::string row = std::string("Name") + '\x7f' + "keywords" + '\x7f' + "a|b";
    const auto cells = CPageCourseHtmlModel::SplitRow(row);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[2], "a|b");
    EXPECT_EQ(CPageCourseHtmlModel::JoinRow(cells), row);
    // The first argument selects the first cell: 1 gives "HTTP-EQUIV" and 0 gives "Name". The
    // other two are taken over unchanged, including the "|".
    EXPECT_EQ(CPageCourseHtmlModel::NewRowCells(1, "refresh", "5|x"),
              (std::vector<std::string>{"HTTP-EQUIV", "refresh", "5|x"}));
    EXPECT_EQ(CPageCourseHtmlModel::NewRowCells(0, "n", "c")[0], "Name");
    EXPECT_FALSE(CPageCourseHtmlModel::CanAdd("name", ""));
    EXPECT_TRUE(CPageCourseHtmlModel::CanAdd("name", "content"));
    // Browsing is possible with source 0 and also while nothing is chosen (-1); source 1 turns it
    // off.
    EXPECT_TRUE(CPageCourseHtmlModel::BrowseEnabled(-1));
    EXPECT_TRUE(CPageCourseHtmlModel::BrowseEnabled(0));
    EXPECT_FALSE(CPageCourseHtmlModel::BrowseEnabled(1));

    corvanta::testing::TemporaryFolder folder;
    const std::string existing = folder.Write("functions.js", "function f() {}");
    platform::ScopedMessageRecorder messages;
    CPageCourseHtmlModel page;
    // Only source 0 with a location that is not empty has its file looked up. Sources 1 and -1
    // pass even with the missing file, and so does an empty location, which leaves the last case
    // as the one that fails.
    const struct {
        int source;
        std::string location;
        BOOL passes;
    } cases[] = {{1, "not a url at all", TRUE}, {1, folder / "missing.js", TRUE}, {-1, folder / "missing.js", TRUE},
                 {0, "", TRUE},                  {0, existing, TRUE},              {0, folder / "missing.js", FALSE}};
    for (const auto& c : cases) {
        page.m_nSource = c.source;
        page.m_strLocation = c.location;
        EXPECT_EQ(page.CheckBeforeLeaving(), c.passes) << c.source << " " << c.location;
    }
    // Six checks leave exactly one message, so the cases that pass show nothing.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"User Functions file does not exist."});
    EXPECT_EQ(messages.Last().style & MB_ICONSTOP, MB_ICONSTOP);
}
