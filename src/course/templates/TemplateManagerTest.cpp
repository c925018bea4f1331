/*
 * Drives the template manager through a fake window, a temporary folder and a recorder of its
 * message boxes, so a test can check what is listed, asked and written on disk. A test lays out
 * group folders, opens the manager and calls OnTimer by hand in place of a real timer until the
 * scan ends. The fake keeps entries, thumbnails and posted commands in public fields, and tests
 * set its selections directly before calling the handlers. Dialog and message box answers must be
 * queued before the call that asks for them.
 */
#include "course/templates/TemplateManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

using corvanta::testing::TemporaryFolder;
namespace fs = std::filesystem;

namespace {

// The manager's window as lists of what it shows.
class FakeWindow : public CTemplateManagerWindow {
public:
    struct Entry {
        // The title is what the user would see; the data is the number the manager passes to
        // Groups() to find the group behind the entry.
        std::string title;
        int data;
    };
    struct Thumbnail {
        std::string picture;
        std::string caption;
        int templateIndex;
    };
    // One prepared reply to the Add Group dialog. With ok false the dialog counts as cancelled,
    // though the texts are still copied out to the caller.
    struct AddGroupAnswer {
        bool ok = true;
        std::string name, directory, description;
    };

    void ResetGroupList() override { entries.clear(), selected = -1; }
    int AddGroupEntry(const std::string& title, int data) override
    {
        // The hook runs before the entry is stored, so a test can call back into the manager while
        // its scan step is still under way.
        if (onAddEntry)
            onAddEntry();
        entries.push_back({title, data});
        return static_cast<int>(entries.size()) - 1;
    }
    int GetGroupEntryCount() const override { return static_cast<int>(entries.size()); }
    int GetSelectedGroupEntry() const override { return selected; }
    void SelectGroupEntry(int entry) override { selected = entry; }
    // An entry of -1 turns into a huge index here, and at() throws for it, so a lookup without a
    // selection ends the test instead of reading outside the list.
    int GetGroupEntryData(int entry) const override { return entries.at(static_cast<size_t>(entry)).data; }
    void SetGroupEntryData(int entry, int data) override { entries.at(static_cast<size_t>(entry)).data = data; }
    std::string GetGroupEntryText(int entry) const override { return entries.at(static_cast<size_t>(entry)).title; }
    void DeleteGroupEntry(int entry) override
    {
        entries.erase(entries.begin() + entry);
        // The selection stays on the same group when entries move up. With entry 2 selected,
        // deleting entry 1 makes it 1, deleting entry 2 makes it -1, and deleting a later entry
        // leaves it alone.
        if (selected == entry)
            selected = -1;
        else if (selected > entry)
            --selected;
    }
    void EnableDeleteGroup(bool enable) override { deleteGroupEnabled = enable; }
    void ResetThumbnails(int width, int height, int gapX, int gapY) override
    {
        thumbnails.clear();
        // Positions from the old list mean nothing in the new one, so a refill drops the
        // selection. Tests that need a thumbnail selected set it again afterwards.
        selectedThumbnail = -1;
        size = {width, height, gapX, gapY};
    }
    void AddThumbnail(const std::string& picture, const std::string& caption, int templateIndex) override
    {
        thumbnails.push_back({picture, caption, templateIndex});
    }
    int GetSelectedTemplate() const override
    {
        // Gives the manager's template index and not the position in the list. The two differ once
        // a template is left out of the list because its file is gone.
        return selectedThumbnail >= 0 ? thumbnails.at(static_cast<size_t>(selectedThumbnail)).templateIndex : -1;
    }
    bool IsThumbnailSelected() const override { return selectedThumbnail >= 0; }
    bool StartTimer(UINT_PTR id, UINT milliseconds) override
    {
        // The start is reported as successful whatever is asked for, but the flag is set only for
        // timer 1 at 50 milliseconds, so a different id or period fails the tests that read it.
        timer = id == 1 && milliseconds == 50;
        return true;
    }
    void StopTimer(UINT_PTR) override { timer = false; }
    void PostCommand(int id) override { posted.push_back(id); }
    bool RunAddGroupDialog(bool fixedMain, std::string& name, std::string& directory, std::string& description) override
    {
        addGroupFixed.push_back(fixedMain);
        AddGroupAnswer answer;
        // Queued answers are used first, in order. With none left, the dialog for the fixed Main
        // group is accepted with its usual values and any other is cancelled, so a test without a
        // queue cannot create further groups by accident.
        if (!addGroupAnswers.empty()) {
            answer = addGroupAnswers.front();
            addGroupAnswers.pop_front();
        } else if (fixedMain) {
            answer = {true, "Main", "Main", ""};
        } else {
            answer.ok = false;
        }
        name = answer.name;
        directory = answer.directory;
        description = answer.description;
        return answer.ok;
    }

    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const Entry& e : entries)
            titles.push_back(e.title);
        return titles;
    }
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> captions;
        for (const Thumbnail& t : thumbnails)
            captions.push_back(t.caption);
        return captions;
    }
    // Finds the first entry with the title, or -1, the same value that stands for no selection.
    int EntryOf(const std::string& title) const
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].title == title)
                return static_cast<int>(i);
        return -1;
    }

    std::vector<Entry> entries;
    int selected = -1;
    std::vector<Thumbnail> thumbnails;
    int selectedThumbnail = -1;
    std::vector<int> size;
    // Starts as true so that a test expecting false shows that the manager itself switched the
    // button off.
    bool deleteGroupEnabled = true;
    bool timer = false;
    std::vector<int> posted;
    // One value for each time the dialog was run, true when it was for the fixed Main group; the
    // length tells how often it was asked.
    std::vector<bool> addGroupFixed;
    std::deque<AddGroupAnswer> addGroupAnswers;
    std::function<void()> onAddEntry;
};

// Builds the text of a course with one book and one page that carries the template's name.
// Template("One", "one.BMP") puts TEMPLATE_NAME = "One"; and TEMPLATE_THUMBNAIL = "one.BMP"; into
// the page, while an empty thumbnail leaves the second variable out altogether.
std::string Template(const std::string& name, const std::string& thumbnail = "")
{
    std::string page = "TEMPLATE_NAME = \"" + name + "\"; ";
    if (!thumbnail.empty())
        page += "TEMPLATE_THUMBNAIL = \"" + thumbnail + "\"; ";
    return "OBJECT:COURSE { OBJECT:BOOK { OBJECT:PAGE { " + page + "}; }; };\n";
}

// Gives each test its own folder, recorder, window and manager, with the folder as the manager's
// root. Tests that need another root change it before opening.
class TemplateManagerTest : public ::testing::Test {
protected:
    TemplateManagerTest() { m_manager.m_strRoot = m_folder.Path(); }

    // Opens the manager and lets the scan run to its end.
    void OpenAndScan()
    {
        m_manager.Open();
        // The limit of 1000 ticks makes a scan that does not end fail at the check below instead
        // of hanging the test run.
        for (int tick = 0; m_manager.IsScanning() && tick < 1000; ++tick)
            m_manager.OnTimer();
        EXPECT_FALSE(m_manager.IsScanning());
        EXPECT_FALSE(m_window.timer) << "the scan's timer stops with it";
    }
    void SelectGroup(const std::string& title)
    {
        // Sets the selection as a click would and then tells the manager about it. The assertion
        // leaves only this helper, so a title that is not listed is reported before the manager is
        // called.
        m_window.selected = m_window.EntryOf(title);
        ASSERT_GE(m_window.selected, 0) << title;
        m_manager.OnSelChangeGroup();
    }

    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    // The manager is built with this window and so must be declared after it: members are made in
    // order of declaration and destroyed in reverse, which keeps the window alive for as long as
    // the manager.
    FakeWindow m_window;
    CTemplateManager m_manager{m_window};
};

TEST_F(TemplateManagerTest, ScanListsTheRootsFoldersOneEntryPerTick)
{
    m_folder.MakeFolder("Main");
    m_folder.MakeFolder("Quiz");
    // A plain file among the folders shows that the scan lists directories only.
    m_folder.Write("readme.txt", "not a group");
    m_manager.Open();
    EXPECT_TRUE(m_manager.IsScanning());
    EXPECT_TRUE(m_window.timer);
    EXPECT_EQ(m_window.size, (std::vector<int>{165, 124, 32, 32}));
    EXPECT_TRUE(m_window.entries.empty()) << "groups come with the ticks";
    m_manager.OnTimer();
    // At most one entry and not exactly one, because this tick may meet the text file, which adds
    // nothing to the list.
    EXPECT_LE(m_window.entries.size(), 1u);
    for (int tick = 0; m_manager.IsScanning() && tick < 10; ++tick)
        m_manager.OnTimer();
    EXPECT_FALSE(m_manager.IsScanning());
    auto titles = m_window.Titles();
    // The file system hands out directory entries in no fixed order, so the titles are sorted
    // before they are compared.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Main", "Quiz"}));
    EXPECT_EQ(m_messages.Count(), 0u) << "a root with a Main folder asks nothing";
    EXPECT_EQ(m_window.selected, -1);
    EXPECT_FALSE(m_window.deleteGroupEnabled);
}

TEST_F(TemplateManagerTest, TheGroupToSelectIsShownWhenTheScanReachesIt)
{
    m_folder.MakeFolder("Main");
    m_folder.Write("Quiz/one.TXF", Template("One", "one.BMP"));
    m_folder.Write("Quiz/two.TXF", Template("Two"));
    // The name is set before opening, and the scan selects the entry itself when it comes to that
    // folder; no selection handler is called by the test.
    m_manager.m_strGroup = "Quiz";
    OpenAndScan();
    ASSERT_EQ(m_window.selected, m_window.EntryOf("Quiz"));
    EXPECT_TRUE(m_window.deleteGroupEnabled);
    ASSERT_EQ(m_window.Captions(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(m_window.thumbnails[0].picture, m_folder.Path() + "/Quiz/one.BMP");
    EXPECT_EQ(m_window.thumbnails[1].templateIndex, 1);
    // Follows the selected entry's data back to the group, which proves that the entry refers to
    // Quiz and its two templates wherever Quiz landed in the list.
    EXPECT_EQ(m_manager.Groups().GetTemplateCount(m_window.entries[static_cast<size_t>(m_window.selected)].data), 2);
    EXPECT_TRUE(fs::exists(m_folder / "Quiz/CACHE.DAT"));

    // A template whose file went is not shown.
    fs::remove(m_folder / "Quiz/one.TXF");
    // The cache file was already written when one.TXF went, so showing the group again has to look
    // at the disk as well as at what was loaded.
    m_manager.ShowGroupTemplates();
    EXPECT_EQ(m_window.Captions(), (std::vector<std::string>{"Two"}));
}

TEST_F(TemplateManagerTest, ARootWithoutMainAsksForTheMainGroupFirst)
{
    const std::string root = m_folder / "templates";
    // This root does not exist yet, so the test covers both the making of the root and the
    // question about the missing Main group.
    m_manager.m_strRoot = root;
    OpenAndScan();
    ASSERT_GE(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "You must first create a template group.");
    // The dialog ran once, for the fixed group, and took the fake's standard answer since nothing
    // was queued.
    EXPECT_EQ(m_window.addGroupFixed, (std::vector<bool>{true}));
    EXPECT_TRUE(fs::is_directory(root + "/Main")) << "the root is made, and Main in it";
    EXPECT_EQ(TemporaryFolder::Read(root + "/Main/BLANK.TXF"), kBlankTemplateText);
    EXPECT_EQ(m_window.Titles(), (std::vector<std::string>{"Main"})) << "listed once, by the scan";
    // The root was given without a closing slash and has one after opening; code that reads it
    // later can append a folder name directly.
    EXPECT_EQ(m_manager.m_strRoot, root + "/");

    // Cancelling the Add Group dialog opens the manager without Main.
    CTemplateManager again(m_window);
    fs::remove_all(root + "/Main");
    // The refusal has to be queued, because the fake would otherwise accept the Main dialog and
    // the folder would be made again.
    m_window.addGroupAnswers.push_back({false, "", "", ""});
    again.m_strRoot = root;
    again.Open();
    while (again.IsScanning())
        again.OnTimer();
    EXPECT_TRUE(m_window.entries.empty());
}

TEST_F(TemplateManagerTest, ANewGroupShowsItsBlankTemplateOnceSelectedAgain)
{
    m_folder.MakeFolder("Main");
    OpenAndScan();
    m_window.addGroupAnswers.push_back({true, "Forms", "Forms", ""});
    EXPECT_TRUE(m_manager.CreateGroup(FALSE));
    EXPECT_EQ(m_window.selected, m_window.EntryOf("Forms"));
    EXPECT_TRUE(m_window.thumbnails.empty()) << "the blank template was written after the group was shown";
    // The first line of GROUP.DAT is the title, ended by a carriage return and line feed, with the
    // description after it. Here the description is empty, so the file stops after the line
    // ending.
    EXPECT_EQ(TemporaryFolder::Read(m_folder / "Forms/GROUP.DAT"), "Forms\r\n");
    EXPECT_EQ(TemporaryFolder::Read(m_folder / "Forms/BLANK.TXF"), kBlankTemplateText);
    // Selecting the group again reads its folder anew, and this time the blank template is there.
    SelectGroup("Forms");
    ASSERT_EQ(m_window.Captions(), (std::vector<std::string>{"Blank"}));
    EXPECT_EQ(m_window.thumbnails[0].picture, m_folder.Path() + "/Forms/") << "the blank template has no picture";
    EXPECT_TRUE(m_window.posted.empty());

    // OK with no thumbnail selected: no template, the group's title.
    m_manager.OnOK();
    EXPECT_EQ(m_manager.m_strTemplatePath, "");
    EXPECT_EQ(m_manager.m_strGroup, "Forms");
    m_window.selectedThumbnail = 0;
    m_manager.OnOK();
    EXPECT_EQ(m_manager.m_strTemplatePath, m_folder.Path() + "/Forms/BLANK.TXF");
    // With neither a group nor a thumbnail selected, OK has to empty the group name that the
    // earlier calls left behind.
    m_window.selected = -1;
    m_window.selectedThumbnail = -1;
    m_manager.OnOK();
    EXPECT_EQ(m_manager.m_strGroup, "");
}

TEST_F(TemplateManagerTest, CreatingGroupsThatCannotBeFolders)
{
    m_folder.MakeFolder("Main");
    m_folder.Write("File", "a file where the folder would go");
    OpenAndScan();
    // Four names that must be refused: one taken by a file, one that climbs out of the root, one
    // with a nested path, and an empty one, whose message ends in the root's path and a slash.
    for (const char* directory : {"File", "../Outside", "a/b", ""}) {
        m_messages.Clear();
        m_window.addGroupAnswers.push_back({true, "G", directory, ""});
        EXPECT_FALSE(m_manager.CreateGroup(FALSE)) << directory;
        EXPECT_EQ(m_messages.Last().text, "Cannot create directory '" + m_folder.Path() + "/" + directory + "'");
        EXPECT_EQ(m_window.EntryOf("G"), -1) << "a refused group is not listed";
    }
    EXPECT_FALSE(fs::exists(m_folder / "../Outside"));
    // The answer queue is empty by now, so the fake cancels the dialog and CreateGroup reports
    // that nothing was made.
    EXPECT_FALSE(m_manager.CreateGroup(FALSE)) << "cancelled";

    // Created with the automatic creation on: the manager closes as Cancel.
    m_manager.m_bAutoCreateGroup = TRUE;
    m_window.addGroupAnswers.push_back({true, "Sales", "Sales", "unused"});
    EXPECT_TRUE(m_manager.CreateGroup(FALSE));
    EXPECT_EQ(m_window.posted, (std::vector<int>{IDCANCEL}));
    // The description follows the title line without a line ending of its own.
    EXPECT_EQ(TemporaryFolder::Read(m_folder / "Sales/GROUP.DAT"), "Sales\r\nunused");
}

TEST_F(TemplateManagerTest, AGroupInAFolderThatHoldsLinksWritesNoFileThroughThem)
{
    m_folder.MakeFolder("Main");
    m_folder.MakeFolder("Forms");
    m_folder.Write("elsewhere.txt", "kept");
    // Both files that creating a group writes are links to the same outside file, so following
    // either one would change its text.
    for (const char* name : {"GROUP.DAT", "BLANK.TXF"})
        fs::create_symlink(m_folder / "elsewhere.txt", m_folder / (std::string("Forms/") + name));
    OpenAndScan();
    m_window.addGroupAnswers.push_back({true, "Forms", "Forms", ""});
    EXPECT_TRUE(m_manager.CreateGroup(FALSE));
    // The outside file keeps its text while both names in the folder read back the new contents,
    // so the links were replaced and not written through.
    EXPECT_EQ(TemporaryFolder::Read(m_folder / "elsewhere.txt"), "kept");
    EXPECT_EQ(TemporaryFolder::Read(m_folder / "Forms/GROUP.DAT"), "Forms\r\n");
    EXPECT_EQ(TemporaryFolder::Read(m_folder / "Forms/BLANK.TXF"), kBlankTemplateText);
}

TEST_F(TemplateManagerTest, AGroupNamedOutsideTheRootWritesNothingThere)
{
    m_folder.MakeFolder("Root/Main");
    const std::string outside = m_folder.MakeFolder("Outside");
    // A template lies in the outside folder so that loading it as a group would be noticed, by a
    // thumbnail in the window or by a CACHE.DAT beside it.
    m_folder.Write("Outside/a.TXF", Template("Outside", "a.bmp"));
    m_manager.m_strRoot = m_folder / "Root";
    OpenAndScan();
    m_window.addGroupAnswers.push_back({true, "G", "../Outside", ""});
    EXPECT_FALSE(m_manager.CreateGroup(FALSE));
    EXPECT_EQ(m_messages.Last().id, 245003u);
    EXPECT_EQ(m_window.Titles(), std::vector<std::string>{"Main"});
    EXPECT_TRUE(m_window.thumbnails.empty());
    // These are the files that loading or creating a group leaves in its folder; none may appear
    // outside the root.
    for (const char* name : {"CACHE.DAT", "GROUP.DAT", "BLANK.TXF"})
        EXPECT_FALSE(fs::exists(outside + "/" + name)) << name;
}

TEST_F(TemplateManagerTest, AThumbnailOutsideTheGroupShowsNoPicture)
{
    m_folder.MakeFolder("Main");
    // The path climbs out of the group's folder. The template is still listed with its caption,
    // but its picture is reduced to the folder's path, as for a template without a thumbnail.
    m_folder.Write("Forms/a.TXF", Template("First", "../../x.bmp"));
    m_folder.Write("Forms/b.TXF", Template("Second", "b.bmp"));
    OpenAndScan();
    // Shown twice: from the scan, then from the cache the scan wrote.
    for (int load = 0; load < 2; ++load) {
        SelectGroup("Forms");
        ASSERT_EQ(m_window.thumbnails.size(), 2u);
        EXPECT_EQ(m_window.thumbnails[0].picture, m_folder.Path() + "/Forms/");
        EXPECT_EQ(m_window.thumbnails[0].caption, "First");
        EXPECT_EQ(m_window.thumbnails[1].picture, m_folder.Path() + "/Forms/b.bmp");
        EXPECT_EQ(m_window.thumbnails[1].caption, "Second");
    }
}

TEST_F(TemplateManagerTest, AutomaticCreationPostsCreateGroupOnOpening)
{
    m_folder.MakeFolder("Main");
    m_manager.m_bAutoCreateGroup = TRUE;
    m_manager.Open();
    // The command is posted during Open itself, before any tick has been delivered.
    EXPECT_EQ(m_window.posted, (std::vector<int>{kCreateTemplateGroupId}));
}

TEST_F(TemplateManagerTest, DeletingAGroupKeepsTheOtherEntriesPointingAtTheirGroups)
{
    m_folder.MakeFolder("Main");
    m_folder.Write("Old/a.TXF", Template("A"));
    // A sub-folder with a file in it keeps the group's folder from being removed, which brings up
    // the second message box below.
    m_folder.Write("Old/sub/keep.txt", "x");
    m_folder.Write("Quiz/q.TXF", Template("Q"));
    OpenAndScan();
    SelectGroup("Old");

    m_messages.QueueAnswer(IDNO);
    m_manager.OnDeleteGroup();
    EXPECT_EQ(m_window.entries.size(), 3u) << "No keeps the group";

    m_messages.Clear();
    m_messages.QueueAnswer(IDYES);
    m_manager.OnDeleteGroup();
    ASSERT_EQ(m_messages.Count(), 2u);
    EXPECT_EQ(m_messages.Requests()[0].text, "Delete group 'Old'? Are you sure?");
    EXPECT_EQ(m_messages.Requests()[1].text, "Cannot remove group 'Old'") << "its sub-folder stays";
    EXPECT_FALSE(fs::exists(m_folder / "Old/a.TXF"));
    EXPECT_TRUE(fs::exists(m_folder / "Old/sub/keep.txt"));
    EXPECT_EQ(m_window.entries.size(), 2u);
    EXPECT_EQ(m_window.EntryOf("Old"), -1);
    EXPECT_FALSE(m_window.deleteGroupEnabled);
    EXPECT_TRUE(m_window.thumbnails.empty());
    // Deleting a group may shift the numbers of those behind it. If Old is group 1 and Quiz group
    // 2, the Quiz entry's data has to become 1, or it would point past the end or at the wrong
    // group.
    for (const auto& entry : m_window.entries)
        EXPECT_EQ(m_manager.Groups().GetTitle(entry.data), entry.title);

    // An empty group goes without a word.
    SelectGroup("Quiz");
    m_messages.Clear();
    m_messages.QueueAnswer(IDYES);
    m_manager.OnDeleteGroup();
    // The single message is the question itself; no complaint follows, because the folder held
    // nothing that stays behind.
    EXPECT_EQ(m_messages.Count(), 1u);
    EXPECT_FALSE(fs::exists(m_folder / "Quiz"));
}

TEST_F(TemplateManagerTest, DeletingATemplateTakesItsPicturesAndMediaFolder)
{
    m_folder.MakeFolder("Main");
    m_folder.Write("Quiz/x.TXF", Template("X", "x.BMP"));
    m_folder.Write("Quiz/x.BMP", "bmp");
    m_folder.Write("Quiz/x.JPG", "jpg");
    // The media folder bears the template file's name without its extension, as the two pictures
    // do, and that shared name is what ties them to x.TXF.
    m_folder.Write("Quiz/x/clip.wav", "wav");
    m_folder.Write("Quiz/y.TXF", Template("Y"));
    m_manager.m_strGroup = "Quiz";
    OpenAndScan();
    ASSERT_EQ(m_window.Captions(), (std::vector<std::string>{"X", "Y"}));

    m_window.selectedThumbnail = 0;
    m_messages.QueueAnswer(IDCANCEL);
    m_manager.OnDeleteTemplate();
    EXPECT_TRUE(fs::exists(m_folder / "Quiz/x.TXF"));

    // Selected once more, so that this part does not depend on whether the cancelled deletion
    // refilled the list and dropped the selection.
    m_window.selectedThumbnail = 0;
    m_messages.QueueAnswer(IDYES);
    m_manager.OnDeleteTemplate();
    EXPECT_EQ(m_messages.Last().text, "Delete this Template?");
    for (const char* gone : {"Quiz/x.TXF", "Quiz/x.BMP", "Quiz/x.JPG", "Quiz/x"})
        EXPECT_FALSE(fs::exists(m_folder / gone)) << gone;
    EXPECT_EQ(m_window.Captions(), (std::vector<std::string>{"Y"}));

    // Nothing selected: no question, the list is shown again.
    m_messages.Clear();
    // The refill after the deletion reset the selection to -1, so this call finds no template to
    // delete.
    m_manager.OnDeleteTemplate();
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_EQ(m_window.Captions(), (std::vector<std::string>{"Y"}));
}

TEST_F(TemplateManagerTest, ATickDuringAStepTakesNoStep)
{
    m_folder.MakeFolder("Main");
    m_folder.MakeFolder("Quiz");
    m_manager.Open();
    // A message box of a step runs the event loop, which delivers the next tick meanwhile.
    m_window.onAddEntry = [this] { m_manager.OnTimer(); };
    // The hook calls OnTimer from inside this tick. The inner call must return without a step,
    // otherwise a second folder would be listed, or the same one twice, before the first is
    // stored.
    m_manager.OnTimer();
    EXPECT_EQ(m_window.entries.size(), 1u);
    EXPECT_TRUE(m_manager.IsScanning());
    // The second tick lists the last folder and also ends the scan, so two folders take exactly
    // two ticks.
    m_manager.OnTimer();
    EXPECT_EQ(m_window.entries.size(), 2u);
    EXPECT_FALSE(m_manager.IsScanning());
    EXPECT_FALSE(m_window.timer);
}

} // namespace
