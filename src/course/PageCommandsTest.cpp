/*
 * Checks the page commands by running them against an in-memory course and reading back what they
 * left behind. Fake page objects are registered under the chunk names the page asks for, and they
 * record the calls they get, so a test can look at them through the page's own lists. Dialogs,
 * choosers, transitions and readers are replaced through global hooks. Each hook hands back the
 * previous handler, which has to be put back before the test ends, or later tests would run with
 * the fake.
 */
#include <gtest/gtest.h>

#include "course/Action.h"
#include "course/BookQuestionList.h"
#include "course/CourseOutputs.h"
#include "course/HotspotArray.h"
#include "course/PageDialogs.h"
#include "course/PageTestSupport.h"
#include "course/PageTransition.h"
#include "course/TestAssembly.h"
#include "platform/Choosers.h"
#include "platform/File.h"
#include "platform/MessageSink.h"
#include "platform/WindowHost.h"
#include "storage/AppFile.h"
#include "storage/DiagnosticHooks.h"
#include "storage/ProgramSettings.h"

namespace {

using namespace corvanta::testing;

// Registers a creator for a chunk name for the life of the object.
class ScopedKind {
public:
    // The name is kept as a member because the destructor needs the same name again to remove the
    // creator. Registering null there ends the kind, so objects of it can't be made after the
    // scope closes.
    ScopedKind(std::string name, PageObjectCreator creator) : m_name(std::move(name))
    {
        RegisterPageObjectCreator(m_name, std::move(creator));
    }
    ~ScopedKind() { RegisterPageObjectCreator(m_name, nullptr); }

private:
    std::string m_name;
};

// Builds a question chunk from key and value pairs. Without a report name the string 13008 is left
// out altogether, which lets a test see the default for a missing one.
CDataChunk QuestionChunk(const char* name, std::initializer_list<std::pair<int, int>> ints,
                         const char* reportName = nullptr)
{
    CDataChunk chunk = MakeChunk(name, ints);
    if (reportName)
        chunk.SetString(13008, reportName);
    return chunk;
}

// Gives each test a fresh container on disk, a book with id 7 and a random page GUID. The folder
// is declared before the container, so the container is destroyed first, while its folder still
// exists.
class QuestionRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeContainer(m_container, m_folder / "course.aqc", 16, 512, 512));
    }

    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    CPmtFile m_container;
    CNavObjBase m_book{nullptr, 7};
    CGuid m_pageGuid{TRUE};
};

TEST_F(QuestionRecordsTest, EachQuestionChunkAddsOneRecordWithItsDefaults)
{
    // A damaged kind (13002) does not change the index the question's result carries.
    CDataChunk full = QuestionChunk("MC", {{13002, 1004}, {13019, 3}, {13006, 2}, {13030, 0},
                                           {13028, 5}, {13022, 1}, {13023, 2}, {13024, 3}, {13025, 4}},
                                    "First question");
    // Has no integers at all, so each value in its record must come from the defaults in
    // CollectQuestionRecords.
    CDataChunk bare = QuestionChunk("ESSAY", {});
    CDataChunk score = QuestionChunk("SCORE", {{13028, 9}});
    CDataChunk image = MakeChunk("IMAGE", {}, "picture.png");
    // The score display and the image stand between the two questions, so the test also shows that
    // skipped chunks neither end the walk nor leave gaps in the list.
    ASSERT_TRUE(AddInternalFile(m_container, "page.pg", ChunkFileBytes({full, score, image, bare})));

    CPage page(nullptr, &m_book, m_pageGuid, "page.pg", &m_container, 7);
    EXPECT_EQ(page.CollectQuestionRecords(nullptr), 2) << "the score display is no question";

    const auto& records = m_book.GetQuestionList().GetRecords();
    ASSERT_EQ(records.size(), 2u);
    const QuestionRecordValues& first = records[0];
    EXPECT_EQ(first.bookId, 7);
    EXPECT_TRUE(first.pageGuid == m_pageGuid);
    EXPECT_EQ(first.index, 1000);
    // The parts 1, 2, 3, 4 come from the keys 13022 to 13025 in that order; swapped keys would
    // give another GUID.
    EXPECT_TRUE(first.questionGuid == CGuid().SetParts(1, 2, 3, 4));
    EXPECT_EQ(first.reportName, "First question");
    EXPECT_EQ(first.edition, 3);
    EXPECT_EQ(first.category, 2);
    EXPECT_EQ(first.possiblePoints, 5);
    EXPECT_EQ(first.included, 0);

    const QuestionRecordValues& second = records[1];
    // The code follows from the chunk name "ESSAY", as the chunk has no 13002.
    EXPECT_EQ(second.index, 1004);
    EXPECT_EQ(second.edition, 1);
    EXPECT_EQ(second.category, 0);
    EXPECT_EQ(second.possiblePoints, 0);
    // A question without 13030 counts as included, while the first one stores 0 there and is left
    // out.
    EXPECT_EQ(second.included, 1);
    EXPECT_EQ(second.reportName, "");
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(QuestionRecordsTest, PointsComeFromTheDefinitionReaderAndGivenChunksAreUsed)
{
    // The fake reader answers 12 for "MATCH" although the chunk stores 3 under 13028, so a 12 in
    // the record proves that the reader was asked.
    QuestionPointsReader previous = SetQuestionPointsReader(
        [](const CDataChunk& chunk) { return chunk.IsName("MATCH") ? 12 : 1; });
    CDataChunkArray chunks;
    chunks.Add(std::make_unique<CDataChunk>(QuestionChunk("MATCH", {{13028, 3}})));
    chunks.Add(std::make_unique<CDataChunk>(QuestionChunk("RADIO", {})));
    // No such file is in the container. The count of 2 below therefore has to come from the chunks
    // passed in.
    CPage page(nullptr, &m_book, m_pageGuid, "not read.pg", &m_container, 7);
    EXPECT_EQ(page.CollectQuestionRecords(&chunks), 2);
    SetQuestionPointsReader(std::move(previous));
    ASSERT_EQ(m_book.GetQuestionList().GetSize(), 2);
    EXPECT_EQ(m_book.GetQuestionList().GetRecords()[0].possiblePoints, 12);
    EXPECT_EQ(m_book.GetQuestionList().GetRecords()[1].possiblePoints, 1);

    // With null chunks the page must load its file, which doesn't exist: the result is 0, the load
    // error is reported, and the two earlier records stay.
    CPage missing(nullptr, &m_book, m_pageGuid, "missing.pg", &m_container, 7);
    EXPECT_EQ(missing.CollectQuestionRecords(nullptr), 0);
    EXPECT_EQ(m_messages.Last().id, 118015u);
    EXPECT_EQ(m_book.GetQuestionList().GetSize(), 2);
}

// Each chunk carries its position as the first GUID part, so the last record shows which questions
// were kept: the first kMaxPageObjects, ending at kMaxPageObjects - 1, and not the three after
// them.
TEST_F(QuestionRecordsTest, PageListsNoMoreQuestionsThanAPageHolds)
{
    CDataChunkArray chunks;
    for (int i = 0; i < kMaxPageObjects + 3; ++i)
        chunks.Add(std::make_unique<CDataChunk>(QuestionChunk("TF", {{13022, i}})));
    CPage page(nullptr, &m_book, m_pageGuid, "not read.pg", &m_container, 7);
    EXPECT_EQ(page.CollectQuestionRecords(&chunks), kMaxPageObjects);
    ASSERT_EQ(m_book.GetQuestionList().GetSize(), kMaxPageObjects);
    EXPECT_TRUE(m_book.GetQuestionList().GetRecords().back().questionGuid ==
                CGuid().SetParts(kMaxPageObjects - 1, 0, 0, 0));
}

TEST_F(QuestionRecordsTest, PageNamedBySeveralEntriesIsReadOnce)
{
    // Page A of two questions at entries 0, 2 and 3; page B, whose file is damaged, at 1 and 4.
    m_book.AddPage("A", "", 0, 0, 0);
    m_book.AddPage("B", "", 0, 0, 0);
    // Room for five entries is made first, as AddPage filled just 0 and 1 and the loop below
    // writes 2 to 4 by index.
    m_book.SetPageCount(5);
    for (int i : {2, 3, 4}) {
        // Entry 4 repeats page B and entries 2 and 3 repeat page A, using the same id and GUID as
        // the first entry of that page.
        const int page = i == 4 ? 1 : 0;
        m_book.SetPageEntry(i, m_book.GetPageId(page), m_book.GetPageGuid(page), "", "", 0, 0, 0, 0, 0, -1, CGuid());
    }
    ASSERT_TRUE(AddInternalFile(m_container, m_book.GetPageFileName(0),
                                ChunkFileBytes({QuestionChunk("MC", {{13022, 1}}), QuestionChunk("TF", {{13022, 2}})})));
    std::vector<uint8_t> damaged = ChunkFileBytes({QuestionChunk("MC", {{13022, 3}})});
    // Flipping bits in the last byte after the file was built spoils its content without changing
    // its length.
    damaged.back() ^= 0x55;
    ASSERT_TRUE(AddInternalFile(m_container, m_book.GetPageFileName(1), damaged));
    m_book.m_pContainer = &m_container;

    m_book.CollectQuestions();
    const auto& records = m_book.GetQuestionList().GetRecords();
    ASSERT_EQ(records.size(), 6u) << "each entry of page A lists its questions";
    for (size_t k = 0; k < records.size(); ++k) {
        // Three entries of two questions give 1, 2, 1, 2, 1, 2 as the first GUID part, which k % 2
        // + 1 produces. Page B's question would show as a 3.
        EXPECT_TRUE(records[k].questionGuid == CGuid().SetParts(k % 2 + 1, 0, 0, 0)) << k;
        EXPECT_TRUE(records[k].pageGuid == m_book.GetPageGuid(0)) << k;
    }
    // Both messages belong to one read of the damaged page, although two entries name it.
    EXPECT_EQ(m_messages.Count(), 2u) << "page B is read and reported once";
}

// The compact output renames the score library's long names in the randomiser's own code; a
// question's report name holding the same words is written as it is.
TEST_F(QuestionRecordsTest, RandomizerScriptKeepsReportNamesAsTheyAre)
{
    auto owned = std::make_unique<CNavObjBase>(nullptr, 7);
    // The reference stays valid after the book is moved into the array below, because the move
    // passes on the pointer and not the object.
    CNavObjBase& book = *owned;
    book.m_strFileName = "MAIN.NAV";
    book.AddPage("A", "", 0, 0, 0);
    ASSERT_TRUE(AddInternalFile(m_container, book.GetPageFileName(0),
                                ChunkFileBytes({QuestionChunk("MC", {{13022, 1}}, "ScorePoints of the Randomizer")})));
    book.m_pContainer = &m_container;
    CNavObjArray books;
    books.AddBook(std::move(owned));
    // Supplies the test's contents directly, so "FINAL.TST" need not exist in the container. The
    // entry names "MAIN.NAV", the file name given to the book above.
    TestConfigLoader previous = SetTestConfigLoader([](CPmtFile*, const std::string&, TestConfigContents& out) {
        CTestBook entry;
        entry.SetInclude(1);
        entry.SetBookFile("MAIN.NAV");
        out.books = {entry};
        return TRUE;
    });
    // The flag is global. It is put back right after the call and before ASSERT_EQ, which would
    // leave the test early on a failure and let the changed flag reach other tests.
    const int saved = g_DebugStripJSWhiteSpace;
    g_DebugStripJSWhiteSpace = 1;
    CMemFile file;
    const int written = WriteQuestionRandomizerScript(books, "FINAL.TST", &m_container, &file);
    g_DebugStripJSWhiteSpace = saved;
    SetTestConfigLoader(std::move(previous));
    ASSERT_EQ(written, 1);
    const std::string script(file.Bytes().begin(), file.Bytes().end());
    // The quotes and the comma are part of the search, so the name must appear whole as a string
    // in the script and not merely somewhere in its text.
    EXPECT_NE(script.find("'ScorePoints of the Randomizer',"), std::string::npos) << script;
    EXPECT_NE(script.find("_f3("), std::string::npos) << "the script's own call is renamed";
}

// AddQuestion answers whether the question GUID was already listed. The second call adds its
// record all the same: two records, one duplicate.
TEST(BookQuestionList, RepeatedQuestionGuidIsListedAndCounted)
{
    CNavObjBase book(nullptr, 1);
    CGuid question(TRUE);
    EXPECT_FALSE(book.AddQuestion(1, CGuid(), 0, question, "a", 1, 0, 1, 1));
    EXPECT_TRUE(book.AddQuestion(1, CGuid(), 1, question, "b", 1, 0, 1, 1));
    EXPECT_EQ(book.GetQuestionList().GetSize(), 2);
    EXPECT_EQ(book.GetQuestionList().GetDuplicateCount(), 1);
    // Emptying the list must also forget the GUIDs and the duplicate count, or the same question
    // would be reported as repeated when it is added again.
    book.GetQuestionList().RemoveAll();
    EXPECT_FALSE(book.AddQuestion(1, CGuid(), 0, question, "a", 1, 0, 1, 1));
    EXPECT_EQ(book.GetQuestionList().GetDuplicateCount(), 0);
}

// A bare editor of the test: keeps what was inserted into it.
class TestEditor : public TestPageObject {
public:
    TestEditor() : TestPageObject("TERTEXT") {}
    void SetTransparentFlag(int value) override { transparent = value; }
    int InsertFile(const std::string& name, int line, int column, int repaint) override
    {
        inserted.push_back("rich " + name + " " + std::to_string(line) + std::to_string(column) +
                           std::to_string(repaint));
        return 0;
    }
    int InsertTextFile(const std::string& name, int repaint) override
    {
        inserted.push_back("text " + name + " " + std::to_string(repaint));
        return 0;
    }
    // Returns the first recorded call as the text, which ties GetFirstEditorText to the editor it
    // was read from.
    std::string GetText() const override { return inserted.empty() ? "" : inserted.front(); }
    std::vector<std::string> inserted;
    // The start value -1 tells a flag that was never set from one set to 0.
    int transparent = -1;
};

TEST(PageEditors, DroppedTextFilesBecomeEditorsThePageKeeps)
{
    platform::ScopedMessageRecorder messages;
    TestPageView view;
    CPage page(&view, nullptr, CGuid(), "page.pg", nullptr, 1);
    {
        // The kind exists just inside this block. That is why the drop of "orphan.txt" at the end
        // of the test finds no creator.
        ScopedKind kind("TERTEXT", [](CPage&) { return std::make_unique<TestEditor>(); });
        EXPECT_EQ(page.DropMediaFile(30, 40, "notes.Rtf"), 0) << "text files report no object";
        EXPECT_EQ(page.DropMediaFile(50, 60, "readme.txt"), 0);
    }
    ASSERT_EQ(page.m_editors.size(), 2u);
    // The casts hold because the creator above makes nothing but TestEditor objects.
    auto* rich = static_cast<TestEditor*>(page.m_editors[0].get());
    auto* plain = static_cast<TestEditor*>(page.m_editors[1].get());
    // The mixed case in "notes.Rtf" still selects the rich text path, and the name itself is
    // passed on unchanged.
    EXPECT_EQ(rich->inserted, std::vector<std::string>{"rich notes.Rtf 001"});
    EXPECT_EQ(plain->inserted, std::vector<std::string>{"text readme.txt 1"});
    EXPECT_EQ(rich->transparent, 1);
    const RECT placed = rich->GetWindow()->GetWindowRectInParent();
    // The drop point 30, 40 must replace the position 100, 100 that the editor was created with.
    EXPECT_EQ(placed.left, 30);
    EXPECT_EQ(placed.top, 40);
    EXPECT_EQ(placed.right - placed.left, 320);
    EXPECT_EQ(placed.bottom - placed.top, 240);
    EXPECT_TRUE(rich->GetWindow()->IsWindowVisible());
    EXPECT_EQ(page.GetFirstEditorText(), "rich notes.Rtf 001");

    // The plain editor is second in the list, so its number is 1; the other one gets its bare
    // number.
    page.UpdateEditorNumbers(plain->GetWindow());
    EXPECT_EQ(rich->GetWindow()->GetWindowText(), "0");
    EXPECT_EQ(plain->GetWindow()->GetWindowText(), "1 - Selected");
    // This destroys the rich editor, so rich must not be used from here on. The plain one moves
    // from position 1 to 0 and its title follows.
    page.RemoveEditor(rich->GetWindow()->GetDlgCtrlID());
    ASSERT_EQ(page.m_editors.size(), 1u);
    EXPECT_EQ(plain->GetWindow()->GetWindowText(), "0");

    // Sets the key from which OpenEditorFiles takes the file name. The folder is passed with its
    // closing slash because the two are simply joined.
    plain->m_chunk.SetString(15007, "import.rtf");
    page.OpenEditorFiles("lessons/");
    EXPECT_EQ(plain->inserted.back(), "rich lessons/import.rtf 001");
    EXPECT_EQ(messages.Count(), 0u);

    EXPECT_EQ(page.DropMediaFile(0, 0, "orphan.txt"), 0);
    EXPECT_EQ(messages.Last().id, 168003u) << "no editor kind: the creation fails";
    EXPECT_EQ(page.m_editors.size(), 1u);
}

// A gradient of the test: keeps what the page tells it.
class TestGradient : public TestPageObject {
public:
    // Stands in for the page's GRADIENT object and holds its colour and its style side by side, so
    // a test can tell which of the two the page set.
    TestGradient() : TestPageObject("GRADIENT") {}
    // Writes the colour whatever the mode is, and tells by the result whether it is in use.
    BOOL GetSolidColor(COLORREF* color) const override
    {
        *color = solid;
        return colourMode;
    }
    void SetSolidColor(BOOL on, COLORREF color) override
    {
        colourMode = on;
        solid = color;
    }
    void GetGradientStyle(int* styleOut, int* secondOut) const override
    {
        *styleOut = style;
        *secondOut = second;
    }
    void SetGradientStyle(int newStyle, int newSecond) override
    {
        style = newStyle;
        second = newSecond;
    }
    void SetBackgroundMode(int newMode) override { mode = newMode; }
    void SetTransition(const PageTransition&) override { ++transitions; }
    void Draw(platform::Canvas&) override { ++draws; }

    BOOL colourMode = FALSE;
    COLORREF solid = 0;
    int style = 0;
    int second = 0;
    int mode = -1;
    int transitions = 0;
    int draws = 0;
};

// Replaces the background dialog with a queue of prepared answers. Each call first records what
// the page passed in and then overwrites it with the next answer; an empty queue returns 0, which
// stands for Cancel.
class BackgroundDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = SetBackgroundDialog([this](BackgroundDialogData& data, platform::Window*) {
            // Copied before the data is overwritten, since the page hands over a single object for
            // both directions.
            shown.push_back(data);
            if (answers.empty())
                return 0;
            data = answers.front();
            answers.erase(answers.begin());
            return 1;
        });
    }
    void TearDown() override { SetBackgroundDialog(std::move(m_previous)); }

    TestGradient* Gradient() { return static_cast<TestGradient*>(m_page.m_pGradient.get()); }

    platform::ScopedMessageRecorder m_messages;
    ScopedKind m_gradients{"GRADIENT", [](CPage&) { return std::make_unique<TestGradient>(); }};
    ScopedKind m_backgrounds{"BKGIMG", [](CPage&) { return std::make_unique<TestPageObject>("BKGIMG"); }};
    TestPageView m_view;
    // Declared after the view and the registered kinds. Members are destroyed in reverse order, so
    // the page goes first, while the view it points to still exists.
    CPage m_page{&m_view, nullptr, CGuid(), "page.pg", nullptr, 1};
    std::vector<BackgroundDialogData> shown;
    std::vector<BackgroundDialogData> answers;
    BackgroundDialog m_previous;
};

TEST_F(BackgroundDialogTest, DialogSeesTheBackgroundAndItsChoiceReplacesIt)
{
    // The page starts with a gradient and no colour flag, so the first dialog must open in
    // gradient mode.
    m_page.m_pGradient = std::make_unique<TestGradient>();
    Gradient()->style = 3;
    Gradient()->second = 7;

    BackgroundDialogData colour;
    colour.mode = kBackgroundColourMode;
    colour.colour = RGB(1, 2, 3);
    BackgroundDialogData gradient;
    gradient.mode = kBackgroundGradientMode;
    gradient.styleIndex = 2;
    gradient.secondValue = 4;
    BackgroundDialogData picture;
    picture.mode = kBackgroundPictureMode;
    picture.pictureFile = "sky.png";
    // One answer for each of the first three calls of EditBackground; the fourth finds the queue
    // empty.
    answers = {colour, gradient, picture};

    m_page.EditBackground();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].mode, kBackgroundGradientMode);
    EXPECT_EQ(shown[0].styleIndex, 3) << "style 3 stands fourth in the dialog's list";
    EXPECT_EQ(shown[0].secondValue, 7);
    EXPECT_EQ(m_page.m_bBackgroundColor, 1);
    EXPECT_EQ(m_page.m_crBackground, RGB(1, 2, 3));
    // A colour background is drawn by a gradient object as well, so a new one must exist, in
    // colour mode.
    ASSERT_NE(Gradient(), nullptr);
    EXPECT_TRUE(Gradient()->colourMode);
    EXPECT_EQ(Gradient()->mode, kBackgroundColourMode);

    m_page.EditBackground();
    EXPECT_EQ(shown[1].mode, kBackgroundColourMode);
    EXPECT_EQ(shown[1].colour, RGB(1, 2, 3));
    EXPECT_EQ(m_page.m_bBackgroundColor, 0) << "the colour background went";
    EXPECT_EQ(m_page.m_crBackground, 0u);
    ASSERT_NE(Gradient(), nullptr);
    EXPECT_EQ(Gradient()->style, 4) << "the list's third entry is style 4";
    EXPECT_EQ(Gradient()->second, 4);

    m_page.EditBackground();
    // The picture takes the place of the gradient; both at once would mean that the old background
    // was not removed.
    EXPECT_EQ(m_page.m_pGradient, nullptr);
    ASSERT_NE(m_page.m_pBackground, nullptr);
    EXPECT_EQ(m_page.m_pBackground->GetFileName(), "sky.png");
    // The picture window has to be disabled, or it would take the mouse input meant for the view.
    EXPECT_FALSE(m_page.m_pBackground->GetWindow()->IsWindowEnabled());

    m_page.EditBackground();
    EXPECT_EQ(shown[3].mode, kBackgroundPictureMode);
    EXPECT_EQ(shown[3].pictureFile, "sky.png");
    EXPECT_NE(m_page.m_pBackground, nullptr) << "Cancel keeps the background";
}

// A function button of the test with a caption, a size and an action.
class TestButton : public TestPageObject {
public:
    TestButton() : TestPageObject("FCNBT") {}
    CAction* GetAction() override { return &action; }
    std::string GetCaption() const override { return caption; }
    void SetCaption(const std::string& text) override { caption = text; }
    // The fixed size 60 by 30 is what InsertAudio passes on for placing, and the width is checked
    // again on the finished window.
    SIZE GetSize() const override { return SIZE{60, 30}; }
    // Counts the calls, so a test can see that the caption was refreshed once and not twice.
    void SetNavCaption() override { ++navCaptions; }
    CAction action;
    std::string caption;
    int navCaptions = 0;
};

// Answers the media chooser with a prepared result and keeps the requested filter set, so no real
// window is opened.
class ScriptedChooser : public platform::ChooserService {
public:
    std::string ChooseFolder(const platform::FolderChooserRequest&) override { return {}; }
    platform::MediaChooserAnswer ChooseMediaFile(const platform::MediaChooserRequest& request) override
    {
        filterSets = request.filterSets;
        return answer;
    }
    platform::MediaChooserAnswer answer;
    int filterSets = 0;
};

class AuthorView : public TestPageView {
public:
    // Plays the author's part by moving the rectangle to 10, 20 without changing its size: a
    // button of 60 by 30 becomes 10, 20, 70, 50.
    BOOL TrackObjectSize(RECT* rect) override
    {
        *rect = RECT{10, 20, 10 + rect->right - rect->left, 20 + rect->bottom - rect->top};
        return TRUE;
    }
    void HandOverSelection(CPageObject* object) override { selected = object; }
    CPageObject* selected = nullptr;
};

TEST(PageAudioCommand, ChosenSoundBecomesAPlayAudioButtonCopiedIntoTheCourse)
{
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, folder / "course.aqc", 16, 512, 512));
    // The four bytes are no playable sound, which is enough here: the command checks that the file
    // exists and copies it.
    const std::string sound = folder.Write("hello.wav", "RIFF");
    ScriptedChooser chooser;
    chooser.answer.result = IDOK;
    chooser.answer.path = sound;
    platform::ChooserService* previous = platform::SetChooserService(&chooser);
    ScopedKind buttons("FCNBT", [](CPage&) { return std::make_unique<TestButton>(); });
    AuthorView view;
    CPage page(&view, nullptr, CGuid(), "page.pg", &container, 1);

    page.InsertAudio();
    EXPECT_EQ(chooser.filterSets, platform::kMediaFilterSounds);
    // The answer leaves the copy option at its default, and the course must then hold the file.
    EXPECT_TRUE(CAppFile::ExistsInContainer(&container, sound));
    ASSERT_EQ(page.m_buttons.size(), 1u);
    auto* button = static_cast<TestButton*>(page.m_buttons[0].get());
    EXPECT_EQ(button->action.m_nCode, 4);
    EXPECT_EQ(button->action.m_strMediaName, sound);
    EXPECT_EQ(button->caption, "Play Audio");
    EXPECT_EQ(button->GetWindow()->GetWindowText(), "Play Audio");
    EXPECT_EQ(button->navCaptions, 1);
    const RECT placed = button->GetWindow()->GetWindowRectInParent();
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 20);
    EXPECT_EQ(placed.right - placed.left, 60);
    EXPECT_TRUE(button->GetWindow()->IsWindowVisible());
    EXPECT_EQ(view.selected, button);
    // A new button changes the page, so the view must have been told that there is something to
    // save.
    EXPECT_EQ(view.m_nModified, 1);
    EXPECT_EQ(messages.Count(), 0u);

    // This file is neither on disk nor in the container. The command must report it and stop
    // before a button is made, so the count stays at 1.
    chooser.answer.path = folder / "missing.wav";
    page.InsertAudio();
    EXPECT_EQ(messages.Last().id, 156002u);
    EXPECT_EQ(page.m_buttons.size(), 1u);
    platform::SetChooserService(previous);
}

// A transition of the test: copies plainly and keeps what it was asked to do.
struct TransitionLog {
    std::vector<RECT> runs;
    std::vector<int> forces;
    std::vector<platform::Window*> windows;
};

class LoggingTransition : public PageTransition {
public:
    // Holds a reference to the log and not a copy, as the page owns the transition and the test
    // reads the log. The log must therefore outlive the transition.
    explicit LoggingTransition(TransitionLog& log) : m_log(log) {}
    int Run(platform::Window* window, platform::Canvas& destination, const platform::Canvas& source,
            RECT rect, int force) override
    {
        m_log.runs.push_back(rect);
        m_log.forces.push_back(force);
        m_log.windows.push_back(window);
        // After logging, the base class does its normal work, so the pixels on the canvas can be
        // checked as well.
        return PageTransition::Run(window, destination, source, rect, force);
    }

private:
    TransitionLog& m_log;
};

TEST(PageBackgroundPaint, ColourComesInThroughThePageTransition)
{
    TransitionLog log;
    // The factory captures the log by reference; it is replaced by the previous one at the end of
    // the test, before the log goes out of scope.
    PageTransitionFactory previous =
        SetPageTransitionFactory([&] { return std::make_unique<LoggingTransition>(log); });
    TestPageView view;
    platform::WindowHost host;
    host.Resize(800, 600);
    host.SetRoot(&view.m_window);
    // Paints once before the page draws, so a colour found later comes from DrawGradient and not
    // from this first painting.
    host.PaintAll();

    CPage page(&view, nullptr, CGuid(), "page.pg", nullptr, 1);
    page.m_bBackgroundColor = 1;
    page.m_crBackground = RGB(200, 10, 10);
    EXPECT_EQ(page.DrawGradient(), 1);
    // The middle of the 800 by 600 view, away from the edges, shows that the area itself was
    // filled.
    EXPECT_EQ(host.GetCanvas().GetPixel(400, 300), RGB(200, 10, 10));
    ASSERT_EQ(log.runs.size(), 1u);
    EXPECT_EQ(log.runs[0].right, 800);
    EXPECT_EQ(log.runs[0].bottom, 600);
    EXPECT_EQ(log.forces[0], 0);
    EXPECT_EQ(log.windows[0], &view.m_window) << "the transition runs on the view";

    // With the flag off, the page's own colour must no longer be used even though m_crBackground
    // still holds it.
    page.m_bBackgroundColor = 0;
    page.DrawGradient();
    EXPECT_EQ(host.GetCanvas().GetPixel(400, 300), RGB(1, 2, 3)) << "the course's colour";

    page.m_pGradient = std::make_unique<TestGradient>();
    page.DrawGradient();
    auto* gradient = static_cast<TestGradient*>(page.m_pGradient.get());
    EXPECT_EQ(gradient->transitions, 1) << "the gradient takes the page's transition";
    EXPECT_EQ(gradient->draws, 1);
    // The colour was drawn twice, which gave two runs. The gradient drew itself and received the
    // transition through SetTransition, so the log doesn't grow.
    EXPECT_EQ(log.runs.size(), 2u);

    // Without a view there is nothing to draw on, and the result is 0 instead of 1.
    CPage withoutView(nullptr, nullptr, CGuid(), "page.pg", nullptr, 1);
    EXPECT_EQ(withoutView.DrawGradient(), 0);
    host.SetRoot(nullptr);
    SetPageTransitionFactory(std::move(previous));
}

// An image of the test with hotspots.
class HotspotImage : public TestPageObject {
public:
    HotspotImage() : TestPageObject("IMAGE") {}
    // Returns a pointer even when the array is empty, so the page goes on to show the dump for an
    // image with no hotspots.
    const CHotspotArray* GetHotspots() const override { return &hotspots; }
    CHotspotArray hotspots;
};

TEST(PageDeveloperAids, ChunkChecksAndHotspotDump)
{
    platform::ScopedMessageRecorder messages;
    TestPageView view;
    CPage page(&view, nullptr, CGuid(), "page.pg", nullptr, 1);
    auto image = std::make_unique<HotspotImage>();
    image->m_chunk.SetInt(1, 1);
    // The checksum is taken after the value is set; the other order would make the first check
    // fail.
    image->m_chunk.UpdateCrc();
    // The pointer is taken before the move and stays valid because the page keeps the same object
    // in m_images.
    HotspotImage* first = image.get();
    page.m_images.push_back(std::move(image));
    EXPECT_EQ(page.CheckChunks(), 1);

    // Changes the value without calling UpdateCrc, so the stored checksum no longer fits the
    // content.
    first->m_chunk.SetInt(1, 2);
    EXPECT_EQ(page.CheckChunks(), 0) << "a chunk changed after its checksum";
    // Images are checked with show set to TRUE, so the failure gives one message; the passing
    // check before it gave none.
    EXPECT_EQ(messages.Count(), 1u);

    std::string title;
    HexDumpHandler previous = SetHexDumpHandler(
        [&](const std::string& dumpTitle, const uint8_t*, size_t) { title = dumpTitle; });
    page.ShowHotspotHexDump();
    // The handler is put back before the title is compared, since it captures the local title by
    // reference.
    SetHexDumpHandler(std::move(previous));
    EXPECT_EQ(title, "INT[]");
}

} // namespace
