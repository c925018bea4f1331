/*
 * Exercises the loading, caching and deleting of template groups against real files in a temporary
 * folder. The usual path writes ".TXF" files or a hand-made cache, runs Load, and compares the
 * names, thumbnails and files lists index by index, since an entry's place is what ties the three
 * together. Several tests load twice, because the first load writes the cache that the second one
 * reads. The recorder of messages shows which templates were parsed: a damaged one gives a message
 * when it is read and none when the cache already lists it.
 */
#include "course/templates/TemplateGroup.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

using corvanta::testing::TemporaryFolder;

namespace {

// Builds the text of a course with one page that carries the template's settings. An empty name or
// thumbnail leaves its setting out altogether rather than writing an empty string, so Template("")
// gives a page with no settings.
std::string Template(const std::string& name, const std::string& thumbnail = "")
{
    std::string page = name.empty() ? "" : "TEMPLATE_NAME = \"" + name + "\"; ";
    if (!thumbnail.empty())
        page += "TEMPLATE_THUMBNAIL = \"" + thumbnail + "\"; ";
    return "OBJECT:COURSE { OBJECT:BOOK { OBJECT:PAGE { " + page + "}; }; };\n";
}

// Builds a cache by hand up to its template lines. The caller's lists must bring their own CR LF
// line ends, and the closing blank line where a test wants one.
std::string Cache(const std::string& version, const std::string& lists)
{
    return "***** Don't edit this file! *****\r\n\r\n" + version + "\r\n\r\n#Old\r\n#Forms\r\n" + lists;
}

// Counts the lines that begin with the given mark. The search includes the CR LF before the mark,
// so a mark inside a line does not count, and neither would one on the very first line.
int Count(const std::string& text, const std::string& start)
{
    int n = 0;
    // Stepping one character past each hit keeps find from returning the same line for ever.
    for (size_t at = 0; (at = text.find("\r\n" + start, at)) != std::string::npos; ++at)
        ++n;
    return n;
}

// GoogleTest makes a new object of this class for each test, so no test sees the files or messages
// of another.
class TemplateGroupTest : public ::testing::Test {
protected:
    // Load joins root and directory as they are, so the separator has to be part of the root.
    std::string Root() const { return m_folder.Path() + "/"; }
    std::string CacheText() const { return TemporaryFolder::Read(m_folder / "Forms/CACHE.DAT"); }

    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

TEST_F(TemplateGroupTest, LoadScansNewTemplatesAndWritesTheCache)
{
    // The files are written out of order and with mixed case in the extension: the load has to
    // match ".txf" as well as ".TXF", skip the ".txt" file and list the rest in name order.
    m_folder.Write("Forms/b.TXF", Template("Second", "b.bmp"));
    m_folder.Write("Forms/a.txf", Template("Intro", "a.bmp"));
    m_folder.Write("Forms/c.TXF", Template(""));
    m_folder.Write("Forms/notes.txt", "not a template");
    CTemplateGroup group;
    ASSERT_TRUE(group.Load(Root(), "Forms", FALSE));
    EXPECT_EQ(group.GetTitle(), "Forms");
    EXPECT_EQ(group.GetFiles(), (std::vector<std::string>{"a.txf", "b.TXF", "c.TXF"}));
    // A template without a name after one with a name gets an empty name.
    EXPECT_EQ(group.GetNames(), (std::vector<std::string>{"Intro", "Second", ""}));
    EXPECT_EQ(group.GetThumbnails(), (std::vector<std::string>{"a.bmp", "b.bmp", ""}));
    const std::string cache = CacheText();
    // Each template has a line of each kind, even c.TXF with its empty name and thumbnail; that is
    // what lets the lists be read back in step.
    EXPECT_EQ(Count(cache, "%"), 3);
    EXPECT_EQ(Count(cache, "@"), 3);
    EXPECT_EQ(Count(cache, "&"), 3);

    // The second load reads no template again: a damaged one listed in the cache goes unread,
    // and a deleted one stays listed.
    m_folder.Write("Forms/a.txf", "garbage");
    std::filesystem::remove(m_folder / "Forms/b.TXF");
    CTemplateGroup again;
    ASSERT_TRUE(again.Load(Root(), "Forms", FALSE));
    EXPECT_EQ(again.GetFiles(), group.GetFiles());
    // An unchanged cache text also shows that reading and writing lose nothing.
    EXPECT_EQ(CacheText(), cache);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(TemplateGroupTest, TemplatesThatDoNotReadAreReportedAndLeftOut)
{
    m_folder.Write("Forms/bad.TXF", "OBJECT:COURSE {\n ?BOOL_1 = true; };\n");
    m_folder.Write("Forms/good.TXF", Template("Good"));
    // The second pass runs with the cache of the first. A template that failed is not listed
    // there, so it is tried and reported again on each load.
    for (int load = 0; load < 2; ++load) {
        m_messages.Clear();
        CTemplateGroup group;
        ASSERT_TRUE(group.Load(Root(), "Forms", FALSE));
        EXPECT_EQ(group.GetFiles(), std::vector<std::string>{"good.TXF"});
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Template '" + m_folder.Path() +
                                                               "/Forms/bad.TXF', line 2, error:\nBoolean constant expected"});
    }
}

TEST_F(TemplateGroupTest, CacheFilesAreCheckedAndNamesComparedWithoutCase)
{
    // The cache lists this file as A.TXF. If the comparison minded case, a.txf would count as new,
    // be parsed and give a message.
    m_folder.Write("Forms/a.txf", "garbage that would not read");
    // Just the first entry reads. The others have another version, among them "10" without its
    // point, no template lines at all, or a line that starts with an unknown mark.
    const struct {
        std::string cache;
        bool reads;
    } cases[] = {
        {Cache("1.0", "%A\r\n@\r\n&A.TXF\r\n\r\n"), true},
        {Cache("1.1", "%A\r\n&A.TXF\r\n"), false},
        {Cache("2.0", "%A\r\n&A.TXF\r\n"), false},
        {Cache("10", "%A\r\n&A.TXF\r\n"), false},
        {Cache("1.0", "\r\n"), false},
        {Cache("1.0", "%A\r\n!bad\r\n"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cache);
        m_folder.Write("Forms/CACHE.DAT", c.cache);
        CTemplateGroup group;
        EXPECT_EQ(group.ReadCache(m_folder / "Forms/CACHE.DAT"), c.reads ? TRUE : FALSE);
        // Drops whatever the direct ReadCache reported, so that the count below covers Load alone.
        m_messages.Clear();
        group.Load(Root(), "Forms", FALSE);
        // Only a cache that reads keeps the damaged a.txf from being read.
        EXPECT_EQ(m_messages.Count(), c.reads ? 0u : 1u);
        m_folder.Write("Forms/CACHE.DAT", "");
    }

    m_folder.MakeFolder("My.Group");
    CTemplateGroup dotted;
    ASSERT_TRUE(dotted.Load(Root(), "My.Group", TRUE));
    // The title is the directory name up to its dot, so "My.Group" becomes "My".
    EXPECT_EQ(dotted.GetTitle(), "My");
}

TEST_F(TemplateGroupTest, CacheCutShortKeepsEachTemplateWithItsOwnNameAndThumbnail)
{
    m_folder.Write("Forms/a.txf", Template("Alpha", "a.bmp"));
    m_folder.Write("Forms/b.txf", Template("Beta", "b.bmp"));
    // A cache whose writing stopped among its thumbnail lines.
    m_folder.Write("Forms/CACHE.DAT", Cache("1.0", "%Alpha\r\n%Beta\r\n@a.bmp\r\n"));
    // The first pass meets the cut cache, with two names, one thumbnail and no files; the second
    // reads what the first wrote in its place.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        CTemplateGroup group;
        ASSERT_TRUE(group.Load(Root(), "Forms", FALSE));
        const auto& files = group.GetFiles();
        ASSERT_EQ(group.GetNames().size(), files.size());
        ASSERT_EQ(group.GetThumbnails().size(), files.size());
        // Looks each file up instead of expecting an order, then checks that the name and
        // thumbnail at the same index belong to it.
        for (const char* file : {"a.txf", "b.txf"}) {
            const size_t i = size_t(std::find(files.begin(), files.end(), file) - files.begin());
            // find gives the end for a missing file, which makes i equal to the size; stopping
            // here keeps the lines below from indexing past the lists.
            ASSERT_LT(i, files.size()) << file;
            EXPECT_EQ(group.GetNames()[i], file[0] == 'a' ? "Alpha" : "Beta");
            EXPECT_EQ(group.GetThumbnails()[i], file[0] == 'a' ? "a.bmp" : "b.bmp");
        }
    }
}

TEST_F(TemplateGroupTest, NamesFromCacheFilesNeverReachOutsideTheGroup)
{
    const std::string outside = m_folder.Write("x.TXF", "keep me");
    m_folder.Write("Root/keep.TXF", "keep me too");
    // The root lies one level down so that there is something to reach on both levels: keep.TXF is
    // in the root but outside the group, and x.TXF is outside the root as well.
    const std::string root = m_folder.Path() + "/Root/";
    m_folder.Write("Root/Forms/CACHE.DAT",
                   Cache("1.0", "%X\r\n@..\\..\\x.BMP\r\n&..\\..\\x.TXF\r\n%Y\r\n&../keep.TXF\r\n%Z\r\n&/etc/passwd\r\n\r\n"));
    CTemplateGroup group;
    ASSERT_TRUE(group.ReadCache(root + "Forms/CACHE.DAT"));
    // Each dropped name leaves its place empty, so the lists stay in step.
    EXPECT_EQ(group.GetNames(), (std::vector<std::string>{"X", "Y", "Z"}));
    EXPECT_EQ(group.GetFiles(), (std::vector<std::string>{"", "", ""}));
    // X loses its thumbnail because the path leads out of the group, while Y and Z have no "@"
    // line; both cases must end as an empty entry.
    EXPECT_EQ(group.GetThumbnails(), (std::vector<std::string>{"", "", ""}));
    EXPECT_FALSE(DeleteGroupTemplate(root, "Forms", "..\\..\\x.TXF"));
    EXPECT_FALSE(DeleteGroupTemplate(root, "Forms", "../keep.TXF"));
    // Both directories resolve to the parent of the root, the second after going out of the root
    // and back in, so comparing the start of the text would not be enough.
    EXPECT_FALSE(DeleteGroupFolder(root, ".."));
    EXPECT_FALSE(DeleteGroupFolder(root, "../Root/.."));
    // A name longer than a file name can be names nothing to delete.
    EXPECT_FALSE(DeleteGroupFolder(root, std::string(300, 'n')));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(std::filesystem::exists(root + "keep.TXF"));
}

TEST_F(TemplateGroupTest, ThumbnailsOutsideTheGroupLeaveTheListsInStep)
{
    // The scan must treat a thumbnail path in a template as the cache reader does: the entry
    // becomes empty, and b.bmp stays at index 1 with its own template.
    m_folder.Write("Forms/a.TXF", Template("First", "../x.bmp"));
    m_folder.Write("Forms/b.TXF", Template("Second", "b.bmp"));
    const std::vector<std::string> names{"First", "Second"};
    const std::vector<std::string> thumbnails{"", "b.bmp"};
    CTemplateGroup scanned;
    ASSERT_TRUE(scanned.Load(Root(), "Forms", FALSE));
    EXPECT_EQ(scanned.GetNames(), names);
    EXPECT_EQ(scanned.GetThumbnails(), thumbnails);
    const std::string cache = CacheText();
    CTemplateGroup cached;
    ASSERT_TRUE(cached.Load(Root(), "Forms", FALSE));
    EXPECT_EQ(cached.GetNames(), names);
    EXPECT_EQ(cached.GetThumbnails(), thumbnails);
    EXPECT_EQ(cached.GetFiles(), (std::vector<std::string>{"a.TXF", "b.TXF"}));
    EXPECT_EQ(CacheText(), cache) << "the cache reads back and is written back the same";

    // A cache written by an older version with the name in it reads in step too.
    m_folder.Write("Forms/CACHE.DAT", Cache("1.0", "%First\r\n%Second\r\n@../x.bmp\r\n@b.bmp\r\n&a.TXF\r\n&b.TXF\r\n\r\n"));
    CTemplateGroup old;
    ASSERT_TRUE(old.ReadCache(m_folder / "Forms/CACHE.DAT"));
    EXPECT_EQ(old.GetThumbnails(), thumbnails);
}

TEST_F(TemplateGroupTest, DeletingATemplateTakesItsPicturesAndMediaFolder)
{
    for (const char* name : {"Forms/x.TXF", "Forms/x.BMP", "Forms/x.JPG", "Forms/x/sound.wav", "Forms/y.TXF"})
        m_folder.Write(name, "data");
    EXPECT_TRUE(DeleteGroupTemplate(Root(), "Forms", "x.TXF"));
    for (const char* name : {"Forms/x.TXF", "Forms/x.BMP", "Forms/x.JPG", "Forms/x"})
        EXPECT_FALSE(std::filesystem::exists(m_folder / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(m_folder / "Forms/y.TXF"));

    // A subfolder is not a file directly in the group, so it stays and the call returns FALSE. The
    // files beside it are gone all the same: a FALSE result does not mean that nothing was
    // deleted.
    m_folder.Write("Forms/sub/file", "data");
    EXPECT_FALSE(DeleteGroupFolder(Root(), "Forms"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Forms/y.TXF"));
    std::filesystem::remove_all(m_folder / "Forms/sub");
    m_folder.Write("Forms/z.TXF", "data");
    EXPECT_TRUE(DeleteGroupFolder(Root(), "Forms"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Forms"));
}

TEST_F(TemplateGroupTest, CacheAndGroupFilesReplaceALinkLeftAtTheirName)
{
    std::filesystem::create_directories(m_folder / "Forms");
    m_folder.Write("Forms/a.TXF", Template("A"));
    m_folder.Write("elsewhere.txt", "kept\n");
    // Writing through either link would change elsewhere.txt, so the writers have to replace the
    // name itself with a new file.
    std::filesystem::create_symlink(m_folder / "elsewhere.txt", m_folder / "Forms/CACHE.DAT");
    std::filesystem::create_symlink(m_folder / "elsewhere.txt", m_folder / "groups.dat");

    CTemplateGroup group;
    EXPECT_TRUE(group.Load(Root(), "Forms", FALSE));
    CTemplateGroupList list;
    list.AddGroup("Forms", "Forms", "Forms", &group.GetNames(), &group.GetThumbnails(), &group.GetFiles());
    EXPECT_TRUE(list.WriteGroupFile(m_folder / "groups.dat"));

    EXPECT_EQ(TemporaryFolder::Read(m_folder / "elsewhere.txt"), "kept\n");
    for (const char* name : {"Forms/CACHE.DAT", "groups.dat"}) {
        EXPECT_FALSE(std::filesystem::is_symlink(m_folder / name)) << name;
        // One "&" line stands for the single template a.TXF, which shows that the new content went
        // to the file that replaced the link.
        EXPECT_EQ(Count(TemporaryFolder::Read(m_folder / name), "&"), 1) << name;
    }
}

TEST_F(TemplateGroupTest, ACacheThatIsNoRegularFileIsNotRead)
{
    // A pipe would hold the reader waiting for a writer.
    std::filesystem::create_directories(m_folder / "Forms");
    m_folder.Write("Forms/a.TXF", Template("A"));
    const std::string cache = m_folder / "Forms/CACHE.DAT";
    // Opening a pipe for reading blocks until something opens it for writing, so a reader that did
    // not check the file type first would hang the test here instead of failing it.
    ASSERT_EQ(::mkfifo(cache.c_str(), 0600), 0);
    CTemplateGroup group;
    EXPECT_FALSE(group.ReadCache(cache));
    CTemplateGroupList list;
    EXPECT_FALSE(list.ReadGroupFile(cache));
    // A cache that cannot be read does not fail the load: the folder is scanned as if there were
    // none.
    EXPECT_TRUE(group.Load(Root(), "Forms", FALSE));
    EXPECT_EQ(group.GetNames(), std::vector<std::string>{"A"});
    EXPECT_TRUE(std::filesystem::is_regular_file(cache)) << "the cache is written anew";
}

TEST(TemplateGroupList, GroupFileKeepsEveryGroup)
{
    TemporaryFolder folder;
    CTemplateGroupList list;
    EXPECT_FALSE(list.SetRoot(nullptr));
    ASSERT_TRUE(list.SetRoot("/templates/"));
    const std::vector<std::string> names{"Blank", "Quiz"};
    const std::vector<std::string> thumbnails{"", "quiz.bmp"};
    const std::vector<std::string> files{"BLANK.TXF", "QUIZ.TXF"};
    EXPECT_EQ(list.AddGroup("Main", "Main", "MAIN", &names, &thumbnails, &files), 0);
    // Null lists are allowed and give a group without templates, while a null title is refused
    // with -1 and adds nothing.
    EXPECT_EQ(list.AddGroup("Forms", "Forms", "Forms", nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(list.AddGroup(nullptr, "x", "x", nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(list.GetTemplateCount(1), 0);
    // -1 marks an index with no group, as against 0 for a group that is empty.
    EXPECT_EQ(list.GetTemplateCount(2), -1);
    // Group 0 has two templates, so index 2 is the first one past the end.
    EXPECT_EQ(list.GetTemplateFile(0, 2), nullptr);
    EXPECT_STREQ(list.GetTemplateThumbnail(0, 1), "quiz.bmp");

    const std::string path = folder / "groups.dat";
    ASSERT_TRUE(list.WriteGroupFile(path));
    // Reads into a fresh list, so everything checked below can have come from the file alone.
    CTemplateGroupList read;
    ASSERT_TRUE(read.ReadGroupFile(path));
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_STREQ(read.GetTitle(1), "Forms");
    EXPECT_STREQ(read.GetDirectory(0), "MAIN");
    EXPECT_EQ(read.GetTemplateCount(0), 2);
    EXPECT_STREQ(read.GetTemplateName(0, 1), "Quiz");
    EXPECT_STREQ(read.GetTemplateFile(0, 0), "BLANK.TXF");

    EXPECT_EQ(read.UpdateGroup(1, "Other", "", "Other", &names, nullptr, nullptr), 1);
    // The count is 2 although files and thumbnails were null, so it follows the names.
    EXPECT_EQ(read.GetTemplateCount(1), 2);
    EXPECT_TRUE(read.RemoveGroup(0));
    // Removing group 0 moved "Other" from index 1 to 0, so index 1 no longer exists.
    EXPECT_FALSE(read.RemoveGroup(1));
    EXPECT_STREQ(read.GetTitle(0), "Other");
}
