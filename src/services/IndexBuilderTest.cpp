/*
 * Checks the index builder against course files written into a temporary folder. The fixture
 * writes a course of two books; the tests open it as a container, load its books, build indexes
 * and compare the listing or the words read back. The last test reaches the builder through the
 * main frame and its view instead. Settings, the help path and the installed services are shared
 * by the whole process, so they are put back after use.
 */
#include "services/IndexBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/CourseWriting.h"
#include "app/HelpFile.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/NavObjArray.h"
#include "objects/text/TextBoxChunk.h"
#include "objects/text/TextObjects.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "services/IndexTable.h"
#include "storage/PmtFile.h"
#include "storage/ProgramSettings.h"

namespace {

using corvanta::testing::TemporaryFolder;

PagePlan TextPage(const std::string& caption, const std::string& text)
{
    PagePlan page{caption};
    page.objects.push_back(MakeTextBoxChunk(text, RECT{20, 20, 400, 200}));
    return page;
}

class IndexBuilderTest : public ::testing::Test {
protected:
    IndexBuilderTest()
    {
        // The text box type has to be registered before any page is loaded, since the indexed text
        // comes from such boxes.
        RegisterTextObjects();
        // No exclusion list unless a test writes one.
        m_savedHelp = SetHelpFilePath(m_folder / "help/Corvanta.hlp");
        CoursePlan plan;
        plan.books.push_back({"MAIN.NAV", 1, "Main",
                              {TextPage("One", "Take the tour."), TextPage("Two", "Nothing here"),
                               TextPage("Three", "The tour, again: 2004 times")}});
        plan.books.push_back({"TWO.NAV", 2, "Two", {TextPage("T1", "Second book")}});
        m_path = m_folder / "course.aqc";
        EXPECT_TRUE(WriteCourseFile(m_path, plan));
    }
    // The registration and the help path would otherwise carry over into the next test.
    ~IndexBuilderTest() override
    {
        SetHelpFilePath(m_savedHelp);
        UnregisterTextObjects();
    }

    TemporaryFolder m_folder;
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    std::string m_path;
    std::string m_savedHelp;
};

TEST_F(IndexBuilderTest, EveryBookStoresTheWordsOfItsPagesTexts)
{
    EXPECT_EQ(IndexFileNameOf("MAIN.NAV"), "MAIN.IDX");
    // Shorter than the three characters to be cut, so nothing of the name is left.
    EXPECT_EQ(IndexFileNameOf("AB"), "IDX");
    CPmtFile container;
    ASSERT_TRUE(container.Open(m_path, TRUE) && container.LoadTables());
    CNavObjArray books;
    ASSERT_EQ(LoadCourseBooks(books, &container), 2);
    EXPECT_EQ(DescribeCourseIndexes(books, &container),
              "Main\nIndex has not been built.\nTwo\nIndex has not been built.\n");
    EXPECT_EQ(BuildCourseIndexes(books, &container), 0);
    // "The" opens page 3 and "the" stands on page 1, and both count as one lower-case word with
    // pages 1,3. The number 2004 is missing because the numbers setting has not been switched on
    // here.
    EXPECT_EQ(DescribeCourseIndexes(books, &container),
              "Main\nagain\t3\nhere\t2\nnothing\t2\ntake\t1\nthe\t1,3\ntimes\t3\ntour\t1,3\n"
              "Two\nbook\t1\nsecond\t1\n");
}

// A book name from a course can neither steer the terminal nor start a line of its own.
TEST_F(IndexBuilderTest, ControlCharactersOfBookNamesAreWrittenOut)
{
    CoursePlan plan;
    plan.books.push_back({"MAIN.NAV", 1, "Red\x1B[31m\nword\t1", {TextPage("One", "Take the tour.")}});
    const std::string path = m_folder / "control.aqc";
    ASSERT_TRUE(WriteCourseFile(path, plan));
    CPmtFile container;
    // Nothing is saved in this test; the tests that store an index open their container with TRUE.
    ASSERT_TRUE(container.Open(path, FALSE) && container.LoadTables());
    CNavObjArray books;
    ASSERT_EQ(LoadCourseBooks(books, &container), 1);
    // The doubled backslashes stand for visible text: the escape, line feed and tab of the name
    // come out as the characters \x1B, \n and \t, so the name stays on one line.
    EXPECT_EQ(DescribeCourseIndexes(books, &container), "Red\\x1B[31m\\nword\\t1\nIndex has not been built.\n");
}

TEST_F(IndexBuilderTest, TheExclusionListAndTheNumbersSettingShapeTheIndex)
{
    // The stream below creates a file but no folder.
    std::filesystem::create_directories(m_folder / "help");
    // "The" excludes the lower-case "the", and the second line holds two words that are excluded
    // separately.
    std::ofstream(m_folder / "help/ExcludeList.txt") << "The\nagain here\n";
    // The setting is read when the build starts, so it can be reset right after it: the loaded
    // table already holds the words that were let in.
    g_SettingsAskNumbersInEnglishIndex = 1;
    CPmtFile container;
    ASSERT_TRUE(container.Open(m_path, TRUE) && container.LoadTables());
    CNavObjArray books;
    ASSERT_EQ(LoadCourseBooks(books, &container), 2);
    ASSERT_TRUE(BuildBookIndex(*books.GetBook(0), &container));
    g_SettingsAskNumbersInEnglishIndex = 0;
    CIndexTable table(CIndexTable::kLoadLater);
    table.SetContainer(&container);
    ASSERT_TRUE(table.Load("MAIN.IDX"));
    std::vector<std::string> words;
    for (const IndexEntry& entry : IndexEntries(table))
        words.push_back(entry.word);
    // Without "the", "again" and "here" five words are left, and "2004" comes first because digits
    // sort before letters.
    EXPECT_EQ(words, (std::vector<std::string>{"2004", "nothing", "take", "times", "tour"}));
}

TEST_F(IndexBuilderTest, TheViewsBuildIndexReportsAnIndexItCannotStore)
{
    InstallIndexBuilder();
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.OpenDocumentFile(m_path));
        platform::MessageLoop::Current().Advance(333);
        // The player opens courses read-only: the index cannot be written into it.
        frame.GetView().BuildIndex(0, 0, nullptr);
        frame.CloseFrame();
    }
    platform::MessageLoop::Current().Pump();
    // Only the builder is taken out again; the other services go back as they were.
    ViewServices services = SetViewServices({});
    services.buildIndex = nullptr;
    SetViewServices(std::move(services));
    bool reported = false;
    // Other messages may have been recorded too, so the test looks for this one among them.
    for (const auto& request : m_messages.Requests())
        reported = reported || request.id == kCannotCreateIndexMessage;
    EXPECT_TRUE(reported);
}

} // namespace
