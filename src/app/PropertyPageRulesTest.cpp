// The rules of the page and course property pages, the generic list, the hotspot dump and the
// question selection, without windows.
#include <gtest/gtest.h>

#include "app/PropertyPageRules.h"
#include "app/WizardSheet.h"
#include "course/HotspotArray.h"
#include "course/PageTestSupport.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "storage/AppFile.h"
#include "storage/ContainerTestSupport.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"

using namespace corvanta::testing;

namespace {

// The recorder collects the messages the rules show, so tests can read their id, text and style.
// Each test gets its own fixture object and so starts with an empty record.
class PropertyPageRulesTest : public ::testing::Test {
protected:
    platform::ScopedMessageRecorder m_messages;
};

TEST_F(PropertyPageRulesTest, NamePageOpeningFollowsTheOwnersSwitches)
{
    struct Case {
        const char* what;
        // The rows below are filled by position: these seven switches first, then the six expected
        // results.
        int startsChapter, isChapter, chapterAllowed, mayBeMadeFirst, pageNameEditable, hiddenLocked, autoGenerate;
        bool chapterTicked, chapter, makeFirst, pageName, autoGenerateOn, hidden;
    };
    // In the second row m_bStartsChapter ticks "Chapter" and locks it; in the third m_bIsChapter
    // ticks it and leaves it free.
    const Case cases[] = {
        {"defaults", 0, 0, 1, 0, 1, 1, 0, false, true, false, true, true, false},
        {"starts its chapter: ticked and kept", 1, 0, 1, 0, 1, 1, 0, true, false, false, true, true, false},
        {"is a chapter: ticked, still free", 0, 1, 1, 0, 1, 1, 0, true, true, false, true, true, false},
        {"chapters not allowed", 0, 0, 0, 0, 1, 1, 0, false, false, false, true, true, false},
        {"may be made first, hidden unlocked", 0, 0, 1, 1, 1, 0, 0, false, true, true, true, true, true},
        {"generated name cannot be typed", 0, 0, 1, 0, 1, 1, 1, false, true, false, false, true, false},
        {"name not editable", 0, 0, 1, 0, 0, 1, 0, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A new object for each case is needed because Open sets m_bChapter without clearing it,
        // so a tick would carry over into the next row.
        CPageNameValues values;
        values.m_bStartsChapter = c.startsChapter;
        values.m_bIsChapter = c.isChapter;
        values.m_bChapterAllowed = c.chapterAllowed;
        values.m_bMayBeMadeFirst = c.mayBeMadeFirst;
        values.m_bPageNameEditable = c.pageNameEditable;
        values.m_bHiddenLocked = c.hiddenLocked;
        values.m_bAutoGenerate = c.autoGenerate;
        const PageNameControls controls = values.Open();
        EXPECT_EQ(values.m_bChapter != 0, c.chapterTicked) << c.what;
        EXPECT_EQ(controls.chapter, c.chapter) << c.what;
        EXPECT_EQ(controls.makeFirst, c.makeFirst) << c.what;
        EXPECT_EQ(controls.pageName, c.pageName) << c.what;
        EXPECT_EQ(controls.autoGenerate, c.autoGenerateOn) << c.what;
        // Final page and auto-generate both follow m_bPageNameEditable, so one expected column
        // serves both.
        EXPECT_EQ(controls.finalPage, c.autoGenerateOn) << c.what;
        EXPECT_EQ(controls.hidden, c.hidden) << c.what;
        // No row sets m_bChapterNameEditable, which is 0 by default.
        EXPECT_FALSE(controls.chapterName) << c.what << ": the chapter name edit waits for its switch";
    }
}

TEST_F(PropertyPageRulesTest, ChapterNameFollowsChapterUnlessAFirstPageStartsIt)
{
    CPageNameValues values;
    // With both switches still 0, the answer is simply the tick.
    EXPECT_TRUE(values.IsChapterNameEnabled(true));
    EXPECT_FALSE(values.IsChapterNameEnabled(false));
    // Only the two switches together lock the name, even with "Chapter" ticked.
    values.m_bMayBeMadeFirst = 1;
    values.m_bStartsChapter = 1;
    EXPECT_FALSE(values.IsChapterNameEnabled(true));
    // Nothing has assigned the names, so these are the ones the constructor fetched.
    EXPECT_EQ(values.m_strPageName, "Page Name");
    EXPECT_EQ(values.m_strChapterName, "Chapter Name");
}

TEST_F(PropertyPageRulesTest, NameChecksRefuseEmptyNamesAndBackslashes)
{
    struct Case {
        const char* page;
        const char* chapter;
        UINT message;
    };
    // Message 0 stands for accepted names. The ids are written as numbers, not as the constants
    // CheckNames uses, so a changed constant fails here.
    const Case cases[] = {
        {"   ", "Chapter", 0},  // blanks are a name
        {"Page", "", 165001},
        {"", "", 165001},       // the chapter name is checked first
        {"", "Chapter", 165002},
        {"a\\b", "Chapter", 165003},
        {"Page", "Chap\\", 165003},
        {"\\", "Chapter", 165003},
    };
    for (const Case& c : cases) {
        // The recorder lives through the whole loop; without clearing it the counts below would
        // add up over the cases.
        m_messages.Clear();
        CPageNameValues values;
        values.m_strPageName = c.page;
        values.m_strChapterName = c.chapter;
        EXPECT_EQ(values.CheckNames(), c.message == 0 ? TRUE : FALSE) << c.page << "|" << c.chapter;
        if (c.message == 0) {
            EXPECT_EQ(m_messages.Count(), 0u);
        } else {
            // Exactly one message, even for the row where both names are empty: the first refusal
            // ends the checks.
            ASSERT_EQ(m_messages.Count(), 1u);
            EXPECT_EQ(m_messages.Last().id, c.message);
            EXPECT_EQ(m_messages.Last().style & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
        }
    }
    // Reads what the last row left behind, so that row has to stay a backslash case.
    EXPECT_EQ(m_messages.Last().text, "Names can not use the '\\' character.");
}

TEST_F(PropertyPageRulesTest, HtmlFileNameMayBeEmptyButHasNoSpace)
{
    EXPECT_TRUE(CheckHtmlFileName(""));
    EXPECT_TRUE(CheckHtmlFileName("intro_page.htm"));
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_FALSE(CheckHtmlFileName("intro page.htm"));
    // A space at the end counts like one in the middle.
    EXPECT_FALSE(CheckHtmlFileName("trailing "));
    EXPECT_EQ(m_messages.Last().id, kInvalidHtmlFileNameMessage);
    EXPECT_EQ(m_messages.Last().text, "Invalid html file name.");
}

TEST_F(PropertyPageRulesTest, WaveNamesInAnyLetterCase)
{
    EXPECT_TRUE(IsWaveFileName("music.wav"));
    EXPECT_TRUE(IsWaveFileName("/sounds/MUSIC.WAV"));
    EXPECT_TRUE(IsWaveFileName("C:\\Sounds\\loop.Wav"));
    EXPECT_FALSE(IsWaveFileName("music.mp3"));
    // Without a dot there is no extension, so the bare word is refused.
    EXPECT_FALSE(IsWaveFileName("wav"));
    // The whole extension is compared, not just its first letters.
    EXPECT_FALSE(IsWaveFileName("music.wave"));
    // A dot in a folder's name does not give the file an extension.
    EXPECT_FALSE(IsWaveFileName("/sounds.wav/music"));
}

// Adds an empty course to the recorder. The folder is declared before the container, so the
// container is destroyed first, while the folder holding its file still exists.
class BackgroundAudioTest : public PropertyPageRulesTest {
protected:
    // A fatal failure here keeps the test body from running on a container that was not made.
    void SetUp() override { ASSERT_TRUE(MakeContainer(m_container, m_folder / "course.aqc")); }
    TemporaryFolder m_folder;
    CPmtFile m_container;
};

TEST_F(BackgroundAudioTest, TypedNamesAreCheckedAgainstDiskAndCourse)
{
    EXPECT_TRUE(ValidateBackgroundAudio(&m_container, ""));
    EXPECT_EQ(m_messages.Count(), 0u);

    // The file really is on disk, so only its extension can be the reason for the refusal.
    WriteWholeFile(m_folder / "song.mp3", {1, 2, 3});
    EXPECT_FALSE(ValidateBackgroundAudio(&m_container, m_folder / "song.mp3"));
    EXPECT_EQ(m_messages.Last().id, kOnlyWaveFilesMessage);
    EXPECT_EQ(m_messages.Last().text, "Only wave files can be used for Background Audio.");
    // The extension is tested before the import, so a refused file leaves the course unchanged.
    EXPECT_FALSE(CAppFile::ExistsInContainer(&m_container, m_folder / "song.mp3")) << "nothing copied";

    // A good extension, but the name is found neither on disk nor in the course.
    EXPECT_FALSE(ValidateBackgroundAudio(&m_container, "missing.wav"));
    EXPECT_EQ(m_messages.Last().id, kMediaFileNotFoundMessage);
    EXPECT_EQ(m_messages.Last().text, "Media file not found.");

    // A sound already in the course needs no disk file.
    ASSERT_TRUE(AddInternalFile(m_container, "kept.WAV", {9}));
    // Drops the earlier refusals, so a count of 0 below shows that this call was silent.
    m_messages.Clear();
    EXPECT_TRUE(ValidateBackgroundAudio(&m_container, "kept.WAV"));
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(BackgroundAudioTest, ADiskFileIsCopiedIntoTheCourseUnderItsName)
{
    const std::string wave = m_folder / "LOOP.WAV";
    WriteWholeFile(wave, {'R', 'I', 'F', 'F', 0, 0, 0, 0});
    EXPECT_TRUE(ValidateBackgroundAudio(&m_container, wave));
    EXPECT_EQ(m_messages.Count(), 0u);
    // Reading back under the same name that was passed in shows that the import kept both the name
    // and the eight bytes.
    EXPECT_EQ(ReadInternalFile(m_container, wave), (std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0}));

    // Without an open course there is nowhere to copy to.
    EXPECT_FALSE(ValidateBackgroundAudio(nullptr, wave));
    // The name passes the extension and disk checks, so the missing container alone leads to this
    // message.
    EXPECT_EQ(m_messages.Last().id, kCannotCopyIntoCourseMessage);
    EXPECT_EQ(m_messages.Last().text, "Cannot copy " + wave + " into course.");
}

TEST_F(PropertyPageRulesTest, GenericListEntriesEndAtMinusOne)
{
    // The entry with id 9 lies behind the end mark and must not become a row.
    const GenericListEntry entries[] = {{4, "Four", 0}, {7, "Seven", 0}, {-1, nullptr, 0}, {9, "After", 0}};
    const std::vector<GenericListEntry> rows = ListGenericEntries(entries);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(FindGenericEntryRow(rows, 7), 1);
    EXPECT_EQ(FindGenericEntryRow(rows, 9), -1) << "past the end mark";
    EXPECT_EQ(GenericEntryId(rows, 0), 4);
    EXPECT_EQ(GenericEntryId(rows, -1), -1) << "no row chosen";
    // Two rows take the places 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(GenericEntryId(rows, 2), -1);
    EXPECT_TRUE(ListGenericEntries(nullptr).empty());
    EXPECT_EQ(GenericEntryId({}, 0), -1);

    EXPECT_EQ(GenericListWizardButtons(2, 3), PSWIZB_BACK | PSWIZB_FINISH);
    EXPECT_EQ(GenericListWizardButtons(0, 3), PSWIZB_BACK | PSWIZB_NEXT);
    // The only page is also the last, since 0 equals 1 - 1.
    EXPECT_EQ(GenericListWizardButtons(0, 1), PSWIZB_BACK | PSWIZB_FINISH);
}

TEST_F(PropertyPageRulesTest, HotspotDumpListsIdsAndPoints)
{
    EXPECT_TRUE(DumpHotspotLines(nullptr).empty());
    CHotspotArray hotspots;
    CPointArray triangle;
    triangle.Add(POINT{1, 2});
    triangle.Add(POINT{30, 40});
    triangle.Add(POINT{500, 6});
    CPointArray empty;
    hotspots.Add(triangle);
    hotspots.Add(empty);
    // The array held places 0 and 1, so writing to 3 leaves place 2 empty: four slots, but three
    // lines.
    hotspots.SetAtGrow(3, &triangle);  // an empty slot before it
    const std::vector<std::string> lines = DumpHotspotLines(&hotspots);
    ASSERT_EQ(lines.size(), 3u);
    // The ids are read from the array instead of being assumed, as the test does not choose them.
    EXPECT_EQ(lines[0], FormatText("%d: (1, 2), (30, 40), (500, 6)", hotspots.GetAt(0)->m_nId));
    EXPECT_EQ(lines[1], FormatText("%d: ", hotspots.GetAt(1)->m_nId)) << "a hotspot without points";
    // Two added hotspots get different ids, which lets a dump line be traced to one of them.
    EXPECT_NE(hotspots.GetAt(0)->m_nId, hotspots.GetAt(1)->m_nId);
}

// A question with a name and an id of its own.
class NamedQuestion : public TestHostedObject {
public:
    // The chunk name goes to the base class; the name and id are fixed per object so the test can
    // tell the hosts apart.
    NamedQuestion(const char* chunk, std::string name, std::string id)
        : TestHostedObject(chunk), m_name(std::move(name)), m_id(std::move(id))
    {
    }
    std::string GetObjectName() const override { return m_name; }
    std::string GetObjectId() const override { return m_id; }
    std::string m_name, m_id;
};

TEST_F(PropertyPageRulesTest, QuestionLinesKeepTheHostsPlaceInThePage)
{
    // Used in the order of creation: the text box gets the empty pair, the multiple choice
    // question gets "Capitals" and "Q7".
    std::vector<std::pair<std::string, std::string>> made = {{"", ""}, {"Capitals", "Q7"}};
    size_t next = 0;
    for (int type : {PAGE_OBJECT_TEXT_BOX, PAGE_OBJECT_MULTIPLE_CHOICE})
        RegisterHostedObjectCreator(type, [&](CPageObjectWindow& host) {
            // The remainder wraps the counter, so a further creation would start again at the
            // first pair instead of reading past the end.
            const auto& [name, id] = made[next++ % made.size()];
            return std::make_unique<NamedQuestion>(GetPageObjectChunkName(host.m_nType), name, id);
        });
    TestPageView view;
    CPage page(&view, nullptr, CGuid(), "page.pg", nullptr, 1);
    ASSERT_NE(page.InsertObjectWindow(PAGE_OBJECT_TEXT_BOX, 0), nullptr);
    ASSERT_NE(page.InsertObjectWindow(PAGE_OBJECT_MULTIPLE_CHOICE, 0), nullptr);
    // The creators hold references to made and next, so they are replaced before those locals go
    // out of scope.
    RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, nullptr);
    RegisterHostedObjectCreator(PAGE_OBJECT_MULTIPLE_CHOICE, nullptr);

    const std::vector<PageObjectLine> lines = ListPageObjectLines(page);
    ASSERT_EQ(lines.size(), 1u) << "the text box has neither type name nor name";
    EXPECT_EQ(lines[0].text, "Multiple Choice\tCapitals");
    // The text box at place 0 has no line, yet the question keeps its place 1 in the page; its row
    // in the list would be 0.
    EXPECT_EQ(lines[0].index, 1);
    EXPECT_EQ(GetPageObjectIdAt(&page, lines[0].index), "Q7");
    // The page has two hosts, so index 2 is just past the end.
    EXPECT_EQ(GetPageObjectIdAt(&page, 2), "");
    EXPECT_EQ(GetPageObjectIdAt(&page, -1), "");
    EXPECT_EQ(GetPageObjectIdAt(nullptr, 0), "");
}

} // namespace
