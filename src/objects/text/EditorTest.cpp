/*
 * Drives the text box mostly as the player would: the fixture writes chunks into a page file of a
 * course container, loads the page and hands back the CEditor that the page made. Tests then send
 * it messages or operation codes and look at its document, its chunk, the painted pixels, the
 * jumps kept by JumpView or the recorded message boxes. Where no page is needed, a CEditor is
 * created directly, some without any container. The pop-up text and CTXLibrary are tested here
 * too. Hooks and factories that a test sets hold for the whole program, so the test puts them back
 * before it ends.
 */
#include "objects/text/Editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AppCommands.h"
#include "course/PageObjectWindow.h"
#include "course/PageTestSupport.h"
#include "objects/text/PopupText.h"
#include "objects/text/TXLibrary.h"
#include "objects/text/TerEdit.h"
#include "objects/text/TerSave.h"
#include "objects/text/TextObjects.h"
#include "platform/Canvas.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/TextClipboard.h"
#include "storage/ContainerTestSupport.h"
#include "storage/FontSpec.h"
#include "storage/PmtFile.h"

using namespace corvanta::testing;

namespace {

// A view that keeps the jumps it is asked for.
class JumpView : public TestPageView {
public:
    // Keeps the page name alone and reports success, so a test can tell which action ran without
    // any page being turned. PostPendingJump counts separately, which shows that a jump was also
    // posted.
    BOOL SetPendingJump(int kind, const CGuid& pageGuid, const std::string& targetName, int bookId, int tag) override
    {
        jumps.push_back(targetName);
        return TRUE;
    }
    void PostPendingJump() override { ++posted; }
    void SetActiveEditor(CHostedObject* editor) override { active = editor; }

    std::vector<std::string> jumps;
    int posted = 0;
    // Points at the editor last reported and does not own it.
    CHostedObject* active = nullptr;
};

// Gives the bytes in the kit's own format, the form that SetText and the document key of a chunk
// both take.
std::vector<uint8_t> Native(const CTerDocument& doc)
{
    std::vector<uint8_t> bytes;
    TerSave(doc, SAVE_TER, bytes);
    return bytes;
}

// Builds one paragraph in font 0, Arial at 280 twips, which is 14 points. The paragraph mark \x15
// is not added, so a caller that wants the paragraph ended puts it in the text.
CTerDocument Text(std::string_view text)
{
    CTerDocument doc("Arial", 280);
    doc.paragraphs.clear();
    TerParagraph para;
    para.Append(text, 0);
    doc.paragraphs.push_back(para);
    return doc;
}

// A document whose second word is a hyperlink of the action.
CTerDocument Linked(const CAction& action, const std::string& before = "Go ")
{
    // Leaves the paragraph open, as the closing \x15 comes with the last piece. With the default
    // "Go " the hidden code starts at position 3 and "there" at 3 plus the code's length.
    CTerDocument doc = Text(before);
    TerFontEntry hidden = MakeTextFont("Arial", 280);
    hidden.format.SetStyle(TER_HIDDEN | TER_PROTECT);
    TerFontEntry link = MakeTextFont("Arial", 280);
    link.format.SetStyle(TER_HLINK | TER_PROTECT | TER_ULINE);
    link.format.SetTextColor(0x00FF00);
    TerParagraph& para = doc.paragraphs.front();
    // The code has to stand directly before the link text, in its own hidden font, because that is
    // how a click finds the action that belongs to the text. MakeHyperlink builds the same order.
    para.Append(HyperlinkCode(action), doc.AddFont(hidden));
    para.Append("there", doc.AddFont(link));
    para.Append(" now\x15", 0);
    return doc;
}

// Keys 0 to 3 hold left, top, width and height, not the right and bottom edges: RECT{40, 30, 300,
// 120} is stored as 40, 30, 260, 90. Without a document the document key is left out, so a test
// can put in bytes of its own.
CDataChunk TextBoxChunk(const CTerDocument* doc, RECT rect, int transparent = 0, COLORREF background = RGB(255, 255, 255))
{
    CDataChunk chunk;
    chunk.SetName("TERTEXT");
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(13027, 1);
    chunk.SetInt(EDITOR_KEY_TOOL_BAR, 1);
    chunk.SetInt(EDITOR_KEY_STATUS_RIBBON, 1);
    chunk.SetInt(EDITOR_KEY_RULER, 1);
    chunk.SetInt(EDITOR_KEY_BACKGROUND, static_cast<int>(background));
    chunk.SetInt(EDITOR_KEY_TRANSPARENT, transparent);
    chunk.SetInt(EDITOR_KEY_GRIDLINES, 1);
    if (doc) {
        const std::vector<uint8_t> bytes = Native(*doc);
        chunk.SetCharArray(EDITOR_KEY_DOCUMENT, static_cast<uint32_t>(bytes.size()), bytes.data());
    }
    return chunk;
}

void AddAction(CDataChunk& chunk, int id, const CAction& action)
{
    CDataChunk nested;
    nested.SetName("ACTHYPERTXT");
    // The exchange needs an action it may change, so a copy is written and the caller's action can
    // stay const.
    CAction copy = action;
    copy.ExchangeChunk(1, &nested);
    chunk.SetDataChunk(id, &nested);
}

// Code 0 makes the action a jump, which ends in JumpView::SetPendingJump with this page name.
// Tests that compare link codes create the action's GUID themselves.
CAction JumpAction(const std::string& page)
{
    CAction action;
    action.m_nCode = 0;
    action.m_strJumpPageName = page;
    return action;
}

// Holds a container with a one-page book and a view that shows it. Members are destroyed in
// reverse order, so the page goes first, while the view, the container and the folder it uses
// still exist; keep m_page last.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must precede Load, as the page makes its text boxes through the registered types.
        // TearDown takes the registration back so that it doesn't reach into other tests.
        RegisterTextObjects();
        ASSERT_TRUE(MakeContainer(m_container, m_folder / "course.aqc", 32, 512, 512));
        auto book = std::make_unique<CNavObjBase>(&m_container, 7);
        // Taken before the move below, after which the view's book list owns the book and m_book
        // merely points into it.
        m_book = book.get();
        m_view.m_books.AddBook(std::move(book));
        m_view.m_books.m_pCurrentBook = m_book;
        m_book->AddPage("One", "", 0, 0, 0);
        m_book->SetCurrentPage(0);
        // A colour unlike the boxes' white and yellow, so a pixel shows whether the page or a box
        // was painted there.
        m_view.m_settings.m_crBkgColor = RGB(10, 120, 200);
    }
    void TearDown() override { UnregisterTextObjects(); }

    // Loads a page of the chunks and gives back the editor of its first text box.
    CEditor* Load(std::vector<CDataChunk> chunks)
    {
        // The chunks are stored under the name the book gives its first page, so the page loads
        // them as it would any page of a course.
        EXPECT_TRUE(AddInternalFile(m_container, m_book->GetPageFileName(0), ChunkFileBytes(std::move(chunks))));
        m_page = std::make_unique<CPage>(&m_view, m_book, m_book->GetPageGuid(0), m_book->GetPageFileName(0),
                                         &m_container, m_book->GetPageId(0));
        m_page->LoadWithMaster();
        // Boxes come in the order of their chunks, so with several the first is returned. The page
        // owns the editor; the pointer is good until the next Load or the end of the test. Null
        // means that no text box was made, which callers check.
        for (auto& host : m_page->m_hosts) {
            if (host->m_nType == PAGE_OBJECT_TEXT_BOX)
                return dynamic_cast<CEditor*>(host->GetHostedObject());
        }
        return nullptr;
    }

    // The view painted as the player shows it: the page's colour under its objects.
    std::unique_ptr<platform::Canvas> Paint(const char* name)
    {
        auto canvas = std::make_unique<platform::Canvas>(400, 300);
        // The page's colour goes down first, since a transparent box leaves what is under it in
        // view.
        canvas->FillSolidRect(RECT{0, 0, 400, 300}, m_view.m_settings.m_crBkgColor);
        m_view.m_window.PaintTree(*canvas, RECT{0, 0, 400, 300});
        canvas->Flush();
        // Pictures are written only when the variable names a folder; they are for looking at, and
        // no test depends on them.
        if (const char* folder = std::getenv("CORVANTA_TEXT_PNG"))
            canvas->SavePng(std::filesystem::path(folder) / (std::string(name) + ".png"));
        return canvas;
    }

    // Takes the middle between the caret before the character and the caret after it, moved from
    // layout to window coordinates. With carets at 20 and 28 and the text starting at 3, x is 3 +
    // 24 = 27. The character must not be the last of a wrapped line, where the next caret stands
    // on another line.
    POINT PointOfCharacter(CEditor& editor, int position)
    {
        const RECT text = editor.GetTextRect();
        const RECT a = editor.GetLayout().CaretRect(position);
        const RECT b = editor.GetLayout().CaretRect(position + 1);
        return POINT{text.left + (a.left + b.left) / 2, text.top + (a.top + a.bottom) / 2};
    }

    TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    CPmtFile m_container;
    JumpView m_view;
    CNavObjBase* m_book = nullptr;
    std::unique_ptr<CPage> m_page;
};

} // namespace

TEST_F(EditorTest, TextShowsInItsBox)
{
    const CTerDocument doc = Text("Welcome to the course.\x15");
    CEditor* editor = Load({TextBoxChunk(&doc, RECT{40, 30, 300, 120})});
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsWindow());
    auto canvas = Paint("editor-text");
    // The box sits 3 pixels inside its rectangle and is white; its text is dark.
    EXPECT_EQ(canvas->GetPixelAt(46, 100), RGB(255, 255, 255));
    int dark = 0;
    // The loops stay within the box, from 43 to 297 across, because the page's own red value is 10
    // and its pixels would count as dark too.
    for (int y = 33; y < 60; ++y)
        for (int x = 43; x < 297; ++x)
            dark += GetRValue(canvas->GetPixelAt(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 50);
    EXPECT_EQ(canvas->GetPixelAt(20, 20), m_view.m_settings.m_crBkgColor);
    // Two pixels left of the box's edge at 40, so nothing of the box may spill over there.
    EXPECT_EQ(canvas->GetPixelAt(38, 100), m_view.m_settings.m_crBkgColor);
}

TEST_F(EditorTest, PageOfDamagedTextBoxesReportsTheDamageOnce)
{
    // Each box's font table claims 255 entries and holds one.
    const CTerDocument doc = Text("Damaged.\x15");
    std::vector<uint8_t> bytes = Native(doc);
    const uint8_t count[] = {0xBF, 0x01, 0x00};
    // Finds the font table's count in the saved bytes and raises it from 1 to 255, leaving the
    // table itself alone. The search result is checked first, as a changed file format would
    // otherwise write past the end.
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(count), std::end(count));
    ASSERT_NE(at, bytes.end());
    at[1] = 0xFF;
    std::vector<CDataChunk> chunks;
    // Forty boxes with the same damage, each one pixel lower than the last. They must give a
    // single message: the first report and a count of the other 39.
    for (int i = 0; i < 40; ++i) {
        CDataChunk chunk = TextBoxChunk(nullptr, RECT{10, 10 + i, 200, 40 + i});
        chunk.SetCharArray(EDITOR_KEY_DOCUMENT, static_cast<uint32_t>(bytes.size()), bytes.data());
        chunks.push_back(chunk);
    }
    Load(std::move(chunks));
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, "Font table incomplete.\n\x85 and 39 more");
    EXPECT_EQ(m_messages.Last().caption, "ReadCfmt");
}

TEST_F(EditorTest, TransparentBoxShowsThePageAndAnOpaqueOneItsColour)
{
    const CTerDocument doc = Text("Over the page\x15");
    CEditor* editor = Load({TextBoxChunk(&doc, RECT{20, 20, 200, 100}, 1),
                            TextBoxChunk(&doc, RECT{20, 150, 200, 250}, 0, RGB(255, 255, 128))});
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsTransparent());
    auto canvas = Paint("editor-transparency");
    // Both points lie well below the single line of text in their boxes, so they show the
    // background and not a letter.
    EXPECT_EQ(canvas->GetPixelAt(150, 80), m_view.m_settings.m_crBkgColor);
    EXPECT_EQ(canvas->GetPixelAt(150, 230), RGB(255, 255, 128));
    // Text shows on both.
    int inked = 0;
    // Row 30 runs through the first line of the transparent box, where any pixel unlike the page's
    // colour must come from the text.
    for (int x = 25; x < 150; ++x)
        inked += canvas->GetPixelAt(x, 30) != m_view.m_settings.m_crBkgColor ? 1 : 0;
    EXPECT_GT(inked, 0);
}

TEST_F(EditorTest, LoadingLeavesTheBoxReadOnlyAndWritesItsSettingsBack)
{
    const CTerDocument doc = Text("Text\x15");
    CEditor* editor = Load({TextBoxChunk(&doc, RECT{20, 20, 200, 100})});
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsReadOnly());
    // The chunk asks for all three bars, yet none shows in the player. The wish is kept all the
    // same, as the stored values of 1 further down prove.
    for (UINT bar : {TER_CMD_RULER, TER_CMD_TOOL_BAR, TER_CMD_STATUS_RIBBON})
        EXPECT_FALSE(editor->IsCommandChecked(bar));
    TerField field;
    ASSERT_TRUE(editor->GetField(field));
    EXPECT_EQ(field.linkStyle, 0x4203);
    EXPECT_EQ(field.linkColor, 0x00FF00u);
    EXPECT_EQ(field.shadeProtected, 0);
    EXPECT_EQ(field.showGridlines, 0);

    editor->UpdateDataChunk(1, 0);
    const CDataChunk& chunk = *editor->GetDataChunk();
    // Starts at a value that no key holds, so a read that sets nothing can't pass for a stored 0
    // or 1.
    int value = -1;
    for (int key : {EDITOR_KEY_TOOL_BAR, EDITOR_KEY_STATUS_RIBBON, EDITOR_KEY_RULER}) {
        ASSERT_TRUE(chunk.GetInt(key, value));
        EXPECT_EQ(value, 1) << key;
    }
    ASSERT_TRUE(chunk.GetInt(EDITOR_KEY_GRIDLINES, value));
    // The chunk was loaded with 1 here. Unlike the bars, gridlines are written back as the field
    // has them after loading, which is off.
    EXPECT_EQ(value, 0);
    DWORD length = 0;
    const BYTE* bytes = nullptr;
    ASSERT_TRUE(chunk.GetCharArray(EDITOR_KEY_DOCUMENT, length, bytes));
    // Reads the stored bytes into a fresh document, so the text can have come from nowhere but the
    // chunk.
    CTerDocument back;
    ASSERT_TRUE(TerRead(back, std::span<const uint8_t>(bytes, length)));
    EXPECT_EQ(back.GetText(), "Text\x15");
}

TEST_F(EditorTest, StoringWithoutTheDocumentWritesNoDocument)
{
    // Neither a container nor a window is needed for this: the constructor has already put the
    // name, the id and the settings into the chunk, and left the document out.
    CEditor editor(nullptr);
    EXPECT_FALSE(editor.GetDataChunk()->FindVariable(EDITOR_KEY_DOCUMENT));
    EXPECT_EQ(editor.GetDataChunk()->GetName(), "TERTEXT");
    EXPECT_EQ(editor.GetDataChunk()->GetChunkId(), 1400);
    int value = 0;
    EXPECT_TRUE(editor.GetDataChunk()->GetInt(EDITOR_KEY_BACKGROUND, value));
    EXPECT_EQ(value, 0xFFFFFF);
    // A chunk without a document leaves the text as it is.
    ASSERT_TRUE(editor.Create(0, RECT{0, 0, 100, 50}, nullptr, 1));
    const std::vector<uint8_t> bytes = Native(Text("Kept\x15"));
    editor.SetText(bytes.data(), bytes.size());
    editor.UpdateDataChunk(0, 0);
    EXPECT_EQ(editor.GetDocument().GetText(), "Kept\x15");
}

// A text saved into a course file that cannot hold all of it is reported as not saved.
TEST_F(EditorTest, TextSavedIntoACourseThatCannotHoldItIsNotSaved)
{
    TemporaryFolder folder;
    const std::string text = std::string(20000, 'w') + "\x15";
    // The same 20,001 characters fit the container with 256 sectors and not the one with 8, so the
    // size alone decides the result.
    for (const int sectors : {256, 8}) {
        SCOPED_TRACE(sectors);
        CPmtFile container;
        ASSERT_TRUE(MakeContainer(container, folder / ("course" + std::to_string(sectors) + ".aqc"), 16, sectors, 512));
        CEditor editor(&container);
        editor.m_pPmtFile = &container;
        const std::vector<uint8_t> bytes = Native(Text(text));
        editor.SetText(bytes.data(), bytes.size());
        const bool roomy = sectors == 256;
        EXPECT_EQ(editor.SaveToCourseFile("TEXT.TER", CAppFile::modeInternal) != 0, roomy);
        if (roomy) {
            // A second editor does the reading, as the first still holds the text in memory and
            // would prove nothing about the file.
            CEditor back(&container);
            back.m_pPmtFile = &container;
            ASSERT_NE(back.LoadFromCourseFile("TEXT.TER"), 0);
            EXPECT_EQ(back.GetDocument().GetText(), text);
        }
        container.Close();
    }
}

TEST_F(EditorTest, HyperlinkChunksLoadWhatIsThereAndStoreWhatIsHeld)
{
    CEditor editor(nullptr);
    CDataChunk& chunk = *editor.GetDataChunk();
    // The count says 3 but the chunk for 15501 is absent. Loading skips the gap and closes the
    // list up, so "third" lands at index 1.
    chunk.SetInt(CHyperTextList::kCountId, 3);
    AddAction(chunk, 15500, JumpAction("first"));
    AddAction(chunk, 15502, JumpAction("third"));
    editor.UpdateDataChunk(0, 0);
    ASSERT_EQ(editor.m_hyperlinks.GetSize(), 2);
    EXPECT_EQ(editor.m_hyperlinks.GetAt(0)->m_strJumpPageName, "first");
    EXPECT_EQ(editor.m_hyperlinks.GetAt(1)->m_strJumpPageName, "third");

    CDataChunk stored;
    // Stored into an empty chunk, so nothing old can remain. Ids are given afresh from the start:
    // the two actions go to 15500 and 15501, the count becomes 2, and 15502 stays unused.
    editor.m_hyperlinks.ExchangeChunk(1, 15500, 15006, stored, nullptr);
    int count = 0;
    ASSERT_TRUE(stored.GetInt(15006, count));
    EXPECT_EQ(count, 2);
    for (int id : {15500, 15501}) {
        std::unique_ptr<CDataChunk> nested = stored.GetDataChunk(id);
        ASSERT_TRUE(nested);
        EXPECT_EQ(nested->GetName(), "ACTHYPERTXT");
    }
    EXPECT_FALSE(stored.GetDataChunk(15502));
}

TEST_F(EditorTest, ClickOnHyperlinkRunsItsAction)
{
    const CAction jump = JumpAction("Chapter two");
    const CTerDocument doc = Linked(jump);
    CDataChunk chunk = TextBoxChunk(&doc, RECT{20, 20, 300, 120});
    chunk.SetInt(CHyperTextList::kCountId, 1);
    AddAction(chunk, 15500, jump);
    CEditor* editor = Load({chunk});
    ASSERT_NE(editor, nullptr);
    // The 3 is the length of "Go "; the hidden code follows it. One more character lands on the
    // "h" of "there", away from the edge of the link.
    const int linkText = 3 + static_cast<int>(HyperlinkCode(jump).size());
    const POINT link = PointOfCharacter(*editor, linkText + 1);
    editor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(link.x, link.y));
    editor->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(link.x, link.y));
    ASSERT_EQ(m_view.jumps, std::vector<std::string>{"Chapter two"});
    EXPECT_EQ(m_view.posted, 1);
    // The clicked action is remembered by pointer into the list, which is how the timer later
    // knows which action to tick.
    EXPECT_EQ(editor->m_pLinkAction, editor->m_hyperlinks.GetAt(0));
    EXPECT_EQ(m_view.active, editor);
    // Text outside the link runs nothing.
    const POINT plain = PointOfCharacter(*editor, 0);
    editor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(plain.x, plain.y));
    EXPECT_EQ(m_view.jumps.size(), 1u);
}

TEST_F(EditorTest, ClickWaitsWhileItsActionIsTheOneRunning)
{
    CEditor editor(nullptr);
    editor.m_pView = &m_view;
    ASSERT_TRUE(editor.Create(0, RECT{0, 0, 200, 100}, &m_view.m_window, 5));
    auto running = std::make_unique<CAction>();
    running->m_guid.Create();
    running->m_nCode = 0;
    running->m_strJumpPageName = "again";
    const std::string code = HyperlinkCode(*running);
    editor.m_hyperlinks.Add(std::move(running));
    CAction* action = editor.m_hyperlinks.GetAt(0);
    // Sets the state that a click would have left: the link's action is the current one and is
    // still running.
    editor.m_pLinkAction = action;
    action->SetRunning(1);
    TerHyperlinkEvent event{code, "link"};
    editor.OnHyperlinkClick(&event);
    EXPECT_TRUE(m_view.jumps.empty());
    EXPECT_TRUE(action->m_bRunning);
    // With a second action running the click is taken: the running action is run again,
    // which stops it.
    CAction other;
    // This action is in none of the editor's lists, so the editor can learn of it only through
    // what all actions share about running. It must be set back to 0 below, or the last click
    // would not find that none is running.
    other.SetRunning(1);
    editor.OnHyperlinkClick(&event);
    EXPECT_FALSE(action->m_bRunning);
    EXPECT_TRUE(m_view.jumps.empty());
    other.SetRunning(0);
    // With none running it runs.
    editor.OnHyperlinkClick(&event);
    EXPECT_EQ(m_view.jumps.size(), 1u);
}

TEST_F(EditorTest, LinkCodesCompareExactlyAndTheFirstOfEqualOnesWins)
{
    CEditor editor(nullptr);
    editor.m_pView = &m_view;
    ASSERT_TRUE(editor.Create(0, RECT{0, 0, 200, 100}, &m_view.m_window, 5));
    CAction first = JumpAction("first");
    first.m_guid.Create();
    // The copy has the same GUID and therefore the same link code, while the page names differ, so
    // the recorded jump tells which of the two was run.
    CAction second = first;
    second.m_strJumpPageName = "second";
    editor.m_hyperlinks.Add(std::make_unique<CAction>(first));
    editor.m_hyperlinks.Add(std::make_unique<CAction>(second));
    const std::string code = HyperlinkCode(first);
    ASSERT_EQ(code, " {" + first.m_guid.Format() + "} ");
    // The same GUID without the spaces and braces of the full code. It must not match, as codes
    // are compared as whole strings.
    TerHyperlinkEvent bare{first.m_guid.Format(TRUE), "x"};
    editor.OnHyperlinkClick(&bare);
    EXPECT_TRUE(m_view.jumps.empty());
    TerHyperlinkEvent exact{code, "x"};
    editor.OnHyperlinkClick(&exact);
    EXPECT_EQ(m_view.jumps, std::vector<std::string>{"first"});
    editor.OnHyperlinkClick(nullptr);
    EXPECT_EQ(m_view.jumps.size(), 1u);
}

TEST_F(EditorTest, TimerOneTicksTheClickedAction)
{
    CEditor editor(nullptr);
    editor.m_pView = &m_view;
    ASSERT_TRUE(editor.Create(0, RECT{0, 0, 200, 100}, &m_view.m_window, 5));
    // Create has already started the timer; no click is needed for that.
    EXPECT_EQ(editor.m_nLinkTimer, CEditor::kLinkTimer);
    auto action = std::make_unique<CAction>();
    action->m_guid.Create();
    action->m_nCode = 0;
    action->m_strJumpPageName = "timed";
    // The jump is due at the second tick. Three are given, so the test also shows that it happens
    // once and that counting goes on afterwards.
    action->m_nStartTime = 2;
    // No click takes place in this test, so the action is given its view and its window by hand.
    action->m_pView = &m_view;
    action->m_pParentWnd = &editor;
    CAction* timed = action.get();
    editor.m_hyperlinks.Add(std::move(action));
    editor.m_pLinkAction = timed;
    // Moves the message loop's clock on by one timer period, so three seconds pass without
    // waiting.
    for (int tick = 0; tick < 3; ++tick)
        platform::MessageLoop::Current().Advance(CEditor::kLinkTimerMs);
    EXPECT_EQ(m_view.jumps, std::vector<std::string>{"timed"});
    EXPECT_GE(timed->m_nTick, 3);
}

TEST_F(EditorTest, IndexBookmarksAreNumberedPerBox)
{
    const CTerDocument doc = Text("The word and the Word again.\x15");
    CEditor* first = Load({TextBoxChunk(&doc, RECT{10, 10, 300, 80}), TextBoxChunk(&doc, RECT{10, 100, 300, 170})});
    ASSERT_NE(first, nullptr);
    // One call to the page reaches both boxes. Each box finds "word" and "Word", so case does not
    // count, and numbers its own finds from 0.
    m_page->InsertIndexBookmarks("word");
    for (auto& host : m_page->m_hosts) {
        CEditor* editor = dynamic_cast<CEditor*>(host->GetHostedObject());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(TerBookmarkNames(editor->GetDocument()),
                  (std::vector<std::string>{"IndexBookMark:0", "IndexBookMark:1"}));
        // The words take the marking colours.
        const CTerDocument& marked = editor->GetDocument();
        // Position 4 is the "w" of the first "word" in "The word", so this is the font of a marked
        // word.
        const TerCharFormat& format = marked.Font(marked.paragraphs[0].formats[4]).format;
        EXPECT_EQ(format.TextColor(), 0xFFFFFF);
        EXPECT_EQ(format.BackColor(), 128);
    }
    // An empty word marks nothing.
    first->InsertIndexBookmarks("", 0, 0);
    EXPECT_EQ(TerBookmarkNames(first->GetDocument()).size(), 2u);
}

TEST_F(EditorTest, ImportTakesTextFilesAndNothingElse)
{
    CEditor editor(nullptr);
    ASSERT_TRUE(editor.Create(0, RECT{0, 0, 200, 100}, nullptr, 1));
    const std::string txt = m_folder / "notes.txt";
    std::ofstream(txt) << "Line one\r\nLine two";
    const std::string doc = m_folder / "letter.doc";
    std::ofstream(doc) << "not for us";
    // The result is 0 for a file that was taken as well as for one that was refused, so the
    // document's text is what tells them apart.
    EXPECT_EQ(editor.ImportFile(txt), 0);
    // The line break becomes a paragraph mark, and the last line, which has no break, gets none.
    EXPECT_EQ(editor.GetDocument().GetText(), "Line one\x15Line two");
    const std::string before = editor.GetDocument().GetText();
    EXPECT_EQ(editor.ImportFile(doc), 0);
    EXPECT_EQ(editor.GetDocument().GetText(), before);
    // A folder or a pipe with a text file's name is no text to take.
    const std::string pipe = m_folder / "pipe.txt";
    // Opening a pipe for reading waits until something writes to it, and nothing here does. The
    // import must see what kind of file it is before opening it, or the test would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& other : {m_folder.MakeFolder("folder.txt"), pipe}) {
        EXPECT_EQ(editor.ImportFile(other), 0) << other;
        EXPECT_EQ(editor.GetDocument().GetText(), before) << other;
    }
    // A file that cannot be read reports it.
    EXPECT_EQ(editor.InsertFile(m_folder / "missing.rtf", -1, -1, 1), 0);
    // Exactly one message: the refused imports above stayed silent, and only the unreadable file
    // reported.
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_NE(m_messages.Requests()[0].text.find("Cannot import"), std::string::npos);
}

TEST_F(EditorTest, PlainTextComesFromTheDocument)
{
    platform::ScopedTextClipboardRecorder clipboard;
    // This counts as the one write expected at the end, so the count and the unchanged text show
    // that getting the plain text leaves the clipboard alone.
    clipboard.SetText("untouched");
    const CAction jump = JumpAction("x");
    const CTerDocument doc = Linked(jump, "Read ");
    CEditor* editor = Load({TextBoxChunk(&doc, RECT{10, 10, 300, 80})});
    ASSERT_NE(editor, nullptr);
    // The hidden link code is left out, and the paragraph mark comes out as a carriage return and
    // line feed.
    EXPECT_EQ(editor->GetPlainText(), "Read there now\r\n");
    EXPECT_EQ(m_page->GetPlainText(), "Read there now\r\n");
    EXPECT_EQ(clipboard.Text(), "untouched");
    EXPECT_EQ(clipboard.Writes(), 1);
}

namespace {

struct Command {
    int opcode;
    bool enabled;
};

} // namespace

TEST_F(EditorTest, CommandTableStates)
{
    const CTerDocument doc = Text("Some words\x15");
    CEditor* editor = Load({TextBoxChunk(&doc, RECT{10, 10, 300, 80})});
    ASSERT_NE(editor, nullptr);
    // In the player the box is read-only: formatting is off, reading commands are on.
    const Command table[] = {{0, true},  {1, false}, {2, false}, {3, false}, {5, false},  {6, true},   {7, true},
                             {9, false}, {13, true}, {23, false}, {33, false}, {42, true}, {44, true}, {46, true},
                             {43, false}, {49, false}, {54, false}, {60, true}, {66, false}, {68, true}, {69, true},
                             {70, true}, {72, true}, {74, true}, {75, false}, {76, false}, {77, false}, {78, false},
                             {-1, false}, {34157, true}};
    // Bold (9) and italic (13) differ because bold follows the kit while italic's row is always
    // enabled. Codes 78 and -1 lie just outside the table, and 34157 is answered before the range
    // check.
    for (const Command& c : table) {
        CCmdUI ui(0);
        editor->GetCommandState(c.opcode, ui);
        EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.opcode;
    }
    // Copy comes on with a selection.
    editor->Select(0, 3, TRUE);
    CCmdUI copy(0);
    editor->GetCommandState(2, copy);
    EXPECT_TRUE(copy.m_bEnabled);
    // The transparency toggles and shows checked.
    editor->DoEditCommand(69);
    CCmdUI transparent(0);
    editor->GetCommandState(69, transparent);
    EXPECT_EQ(transparent.m_nCheck, 1);
    EXPECT_EQ(editor->DoEditCommand(78), 0);
}

TEST_F(EditorTest, SearchCommandsGoTheWayTheySay)
{
    const CTerDocument doc = Text("cat dog cat dog cat\x15");
    CEditor* editor = Load({TextBoxChunk(&doc, RECT{10, 10, 300, 80})});
    ASSERT_NE(editor, nullptr);
    // Answers the search prompt in place of a dialog. It stays in force until it is set back to
    // null at the end.
    SetTerPrompt([](const std::string&, const std::string&, std::string& value) {
        value = "cat";
        return true;
    });
    // "cat" stands at 0, 8 and 16, and column 10 is inside the middle one. Searching forward must
    // reach 16, and searching backward from there must reach 8.
    editor->SetCaret(0, 10, TRUE);
    editor->DoEditCommand(44); // "Search Forward"
    int start = 0, end = 0;
    editor->GetSelection(start, end);
    EXPECT_EQ(start, 16);
    editor->DoEditCommand(42); // "Search Backward"
    editor->GetSelection(start, end);
    EXPECT_EQ(start, 8);
    // "Protection Lock" sends the lock and shows its state.
    CCmdUI lock(0);
    editor->DoEditCommand(46);
    editor->GetCommandState(46, lock);
    EXPECT_EQ(lock.m_nCheck, 1);
    SetTerPrompt(nullptr);
}

TEST_F(EditorTest, NextBookmarkCycles)
{
    const CTerDocument doc = Text("alpha beta gamma\x15");
    CEditor* editor = Load({TextBoxChunk(&doc, RECT{10, 10, 300, 80})});
    ASSERT_NE(editor, nullptr);
    editor->InsertBookmark(0, 0, "A");
    editor->InsertBookmark(0, 6, "B");
    editor->InsertBookmark(0, 11, "C");
    CCmdUI ui(0);
    editor->GetCommandState(66, ui);
    EXPECT_TRUE(ui.m_bEnabled);
    std::vector<int> visited;
    for (int i = 0; i < 5; ++i) {
        const int before = editor->m_nNextBookmark;
        editor->DoEditCommand(66);
        // Repeats the wrap rule of NextBookmark, since the index has already moved on after the
        // call. The index before each call is 0, 1, 2, 3, 1; the 3 is past the last bookmark and
        // counts as 0.
        visited.push_back(before > editor->m_nBookmarkCount - 1 ? 0 : before);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1}));
    // The fifth visit is to index 1, which is "B", the bookmark set at column 6.
    EXPECT_EQ(editor->m_szBookmark, "B");
    EXPECT_EQ(editor->GetCaretColumn(), 6);
}

TEST_F(EditorTest, FontDialogOpensAtTheCaretsSize)
{
    const CTerDocument doc = Text("Twelve points\x15");
    CEditor* editor = Load({TextBoxChunk(&doc, RECT{10, 10, 300, 80})});
    ASSERT_NE(editor, nullptr);
    // The box loads read-only, and the font change has to be allowed for the result to show.
    editor->SetReadOnly(FALSE);
    editor->Select(0, 5, TRUE);
    int shown = 0;
    // Stands in for the font dialog: notes the size it is opened with, changes the weight alone
    // and accepts.
    SetFontChooser([&](LOGFONT& font, COLORREF&) {
        CFontSpec spec;
        spec.SetLogFont(font);
        shown = spec.GetPointSize();
        font.lfWeight = 900;
        return true;
    });
    editor->DoEditCommand(12);
    // Without a chooser the second run of the command counts as cancelled.
    SetFontChooser(nullptr);
    EXPECT_EQ(shown, 14); // the document's 280 twips
    const CTerDocument& after = editor->GetDocument();
    const TerCharFormat& format = after.Font(after.paragraphs[0].formats[0]).format;
    // 280 twips at 20 to the point are the 14 points seen by the chooser. The size must come back
    // unrounded, while the weight of 900 arrives as bold.
    EXPECT_EQ(format.TwipsSize(), 280);
    EXPECT_TRUE(format.Style() & TER_BOLD);
    // A cancelled dialog changes nothing.
    editor->DoEditCommand(12);
    EXPECT_EQ(editor->GetDocument().Font(editor->GetDocument().paragraphs[0].formats[0]).format.TwipsSize(), 280);
}

TEST_F(EditorTest, HiddenTextShowsAfterItsCommand)
{
    const CAction jump = JumpAction("x");
    const CTerDocument doc = Linked(jump, "Read ");
    CEditor* editor = Load({TextBoxChunk(&doc, RECT{10, 10, 390, 100})});
    ASSERT_NE(editor, nullptr);
    const int before = editor->GetLayout().ContentWidth();
    editor->DoEditCommand(70);
    EXPECT_TRUE(editor->IsCommandChecked(TER_CMD_HIDDEN_TEXT));
    // The link code takes up room in the line once it is shown; hidden text adds no width, so the
    // gain comes from the code.
    EXPECT_GT(editor->GetLayout().ContentWidth(), before + 50);
    Paint("editor-hidden-shown");
}

TEST_F(EditorTest, MakeHyperlinkHidesTheCodeBeforeTheText)
{
    CEditor editor(nullptr);
    ASSERT_TRUE(editor.Create(0, RECT{0, 0, 300, 100}, nullptr, 1));
    const std::vector<uint8_t> bytes = Native(Text("Click me please\x15"));
    editor.SetText(bytes.data(), bytes.size());
    auto action = std::make_unique<CAction>();
    action->m_guid.Create();
    // Worked out before the action is moved into the editor, after which the local pointer is
    // empty.
    const std::string code = HyperlinkCode(*action);
    EXPECT_EQ(editor.MakeHyperlink(std::move(action), 6, 8), 1);
    ASSERT_EQ(editor.m_hyperlinks.GetSize(), 1);
    // The end position is exclusive, so 6 to 8 is "me". The code goes in at 6 and pushes the word
    // to 6 plus the code's length, where the link is looked up.
    const TerHyperlink link = TerFindHyperlink(editor.GetDocument(), 6 + static_cast<int>(code.size()));
    EXPECT_EQ(link.code, code);
    EXPECT_EQ(link.text, "me");
    // The action editor cancels here, so the command makes no hyperlink.
    editor.Select(0, 4, TRUE);
    EXPECT_EQ(editor.InsertHyperlink(), 0);
    editor.Select(-1, -1, TRUE);
    EXPECT_EQ(editor.InsertHyperlink(), 0);
    // The single message belongs to the call without a selection; the cancelled one before it
    // reported nothing.
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "You must first select some text to convert to a hyperlink");
    EXPECT_EQ(editor.m_hyperlinks.GetSize(), 1);
}

TEST(PopupTextLayout, PlacesTheDialogAsItsRulesSay)
{
    // A width of 50 is raised to the minimum of 100, and the dialog is 20 wider than its text.
    const PopupTextLayout narrow = LayOutPopupText(50, 100, 1, 0, 0, SIZE{1024, 768}, std::nullopt);
    EXPECT_EQ(narrow.cx, 100);
    EXPECT_EQ(narrow.dialog.cx, 120);
    // The height of 5000 is held to the screen's 768 and the dialog adds 49 to that. The button's
    // place follows the held height, not the one asked for.
    const PopupTextLayout tall = LayOutPopupText(300, 5000, 1, 0, 0, SIZE{1024, 768}, std::nullopt);
    EXPECT_EQ(tall.cy, 768);
    EXPECT_EQ(tall.dialog.cy, 817);
    EXPECT_EQ(tall.okButton.x, 300 - 68);
    EXPECT_EQ(tall.okButton.y, 768 + 12);
    const PopupTextLayout placed = LayOutPopupText(200, 100, 0, 33, 44, SIZE{1024, 768}, RECT{0, 0, 800, 600});
    EXPECT_EQ(placed.position.x, 33);
    EXPECT_EQ(placed.position.y, 44);
    const PopupTextLayout centred = LayOutPopupText(200, 100, 1, 33, 44, SIZE{1024, 768}, RECT{0, 0, 800, 600});
    // The dialog is 200 + 20 = 220 wide, so its left edge is half of that, 110, before the middle
    // of the 800 wide area. The given position of 33 and 44 is not used when centring is on.
    EXPECT_EQ(centred.position.x, 400 - 110);
    // Without the screen's size nothing is clamped.
    EXPECT_EQ(LayOutPopupText(50, 5, 1, 0, 0, std::nullopt, std::nullopt).cx, 50);
}

TEST_F(EditorTest, PopupOnTheViewIsReadOnlyYetCopies)
{
    platform::ScopedTextClipboardRecorder clipboard;
    TextActionPlayerFactory factory;
    // The factory lives on this test's stack, so the previous one must be back in place before the
    // test returns.
    ActionPlayerFactory* previous = SetActionPlayerFactory(&factory);
    CAction action;
    action.m_nCode = ACTION_POPUP_TEXT;
    const std::vector<uint8_t> bytes = Native(Text("Pop-up words\x15"));
    action.m_data.Assign(bytes.data(), bytes.size());
    action.m_nWindowWidth = 200;
    action.m_nWindowHeight = 80;
    action.m_pView = &m_view;
    action.m_pParentWnd = &m_view.m_window;
    EXPECT_EQ(action.Execute(), 1);
    ActionPlayers* players = action.m_players.Get();
    ASSERT_TRUE(players && players->popupText);
    auto* popup = dynamic_cast<CTerPopupText*>(players->popupText.get());
    ASSERT_NE(popup, nullptr);
    CTer& ter = popup->GetTer();
    EXPECT_TRUE(ter.IsReadOnly());
    EXPECT_EQ(ter.GetBorderStyle(), 1);
    EXPECT_FALSE(ter.IsTransparent());
    EXPECT_EQ(ter.GetDocument().GetText(), "Pop-up words\x15");
    // Sends a letter, then the control characters for Ctrl+A and Ctrl+C. The letter must change
    // nothing, and the copy needs the selection made just before it.
    ter.SendMessage(WM_CHAR, 'x');
    ter.SendMessage(WM_CHAR, 1);
    ter.SendMessage(WM_CHAR, 3);
    // The clipboard text ends in a plain line feed, unlike the carriage return and line feed of
    // GetPlainText.
    EXPECT_EQ(clipboard.Text(), "Pop-up words\n");
    EXPECT_EQ(ter.GetDocument().GetText(), "Pop-up words\x15");
    Paint("popup-on-view");
    // Running it again closes the pop-up.
    EXPECT_EQ(action.Execute(), 0);
    // The pop-up no longer exists here, so popup and ter must not be used beyond this point.
    EXPECT_FALSE(players->popupText);
    SetActionPlayerFactory(previous);
}

TEST(TXLibrary, EveryQueryGivesItsMissingValue)
{
    // Queries on the single shared instance give fixed answers: null for libraries, procedures and
    // controls, 0 for versions and 0xFFFF for the error code. Callers have to cope with these
    // values.
    CTXLibrary& library = CTXLibrary::GetInstance();
    EXPECT_EQ(&library, &CTXLibrary::GetInstance());
    EXPECT_EQ(library.GetTextLibrary(), nullptr);
    EXPECT_EQ(library.GetToolsLibrary(), nullptr);
    EXPECT_EQ(library.GetTextProc("TXGetVersion"), nullptr);
    EXPECT_EQ(library.GetVersion(), 0u);
    EXPECT_EQ(library.GetToolsVersion(), 0u);
    EXPECT_EQ(library.GetErrorCode(), 0xFFFFu);
    EXPECT_EQ(library.CreateTextControl(nullptr, 1, RECT{}), nullptr);
    EXPECT_EQ(library.CreateRulerControl(nullptr, 1, RECT{}), nullptr);
    EXPECT_EQ(library.CreateButtonBarControl(nullptr, 1, RECT{}), nullptr);
    CTXWnd window;
    // Create reports success although no window comes of it, so IsWindow is the call to ask before
    // using the control.
    EXPECT_TRUE(window.Create(0, RECT{0, 0, 10, 10}, nullptr, 1));
    EXPECT_FALSE(window.IsWindow());
}
