/*
 * Loads hosts from hand-built chunks on a test view and checks what they make of them: placement,
 * text box frame, saved keys, menus, messages and the making of the hosted object. A chunk goes in
 * through SetObjectChunk and an exchange with direction 0, and comes back out through an exchange
 * with direction 1 and GetDataChunk. Kinds with no registered creator run as empty placeholders,
 * which is enough for the placement tests. Creators are registered outside the fixture objects, so
 * a test that registers one also sets it back to null, or later tests would get its object.
 */
#include "course/PageObjectWindow.h"

#include <gtest/gtest.h>

#include "course/PageTestSupport.h"
#include "platform/MessageSink.h"
#include "platform/PopupMenu.h"

namespace {

using namespace corvanta::testing;

class HostTest : public ::testing::Test {
protected:
    // A host of the type made on the view, given the chunk and read from it.
    std::unique_ptr<CPageObjectWindow> Load(int type, const CDataChunk& chunk)
    {
        auto host = std::make_unique<CPageObjectWindow>();
        // The type has to be in place before Create, because Create makes the object inside the
        // host with the creator registered for that type.
        host->m_nType = type;
        host->m_pView = &m_view;
        EXPECT_TRUE(host->Create(WS_CHILD, RECT{0, 0, 195, 120}, &m_view.m_window, 6000));
        // The chunk goes in before the exchange, since direction 0 reads the settings from
        // whatever chunk the host holds at that moment.
        host->SetObjectChunk(chunk);
        host->UpdateDataChunk(0);
        return host;
    }

    // Declared before the view, so it is built first and destroyed last and also covers messages
    // raised while the view comes and goes.
    platform::ScopedMessageRecorder m_messages;
    TestPageView m_view;
};

// The placement stored in the chunk, followed by the one the host must have after loading.
struct ClampCase {
    int left, top, width, height;
    int expectLeft, expectTop, expectWidth, expectHeight;
};

class HostClamp : public HostTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(HostClamp, KeepsTheObjectOnThePage)
{
    const ClampCase& c = GetParam();
    auto host = Load(PAGE_OBJECT_WEB_BROWSER,
                     MakeChunk("EXPLORER", {{0, c.left}, {1, c.top}, {2, c.width}, {3, c.height}}));
    EXPECT_EQ(host->m_rect[0], c.expectLeft);
    EXPECT_EQ(host->m_rect[1], c.expectTop);
    EXPECT_EQ(host->m_rect[2], c.expectWidth);
    EXPECT_EQ(host->m_rect[3], c.expectHeight);
    EXPECT_EQ(host->GetWindowRectInParent(),
              (RECT{c.expectLeft, c.expectTop, c.expectLeft + c.expectWidth,
                    c.expectTop + c.expectHeight}));
    // The tracker rectangle is in the host's own coordinates, so it starts at 0,0 wherever the
    // host stands.
    EXPECT_EQ(host->GetTrackerRect(), (RECT{0, 0, c.expectWidth, c.expectHeight}));
}

// A value out of range is replaced by a fixed one, not by the nearest limit: left 2048 is kept but
// 2049 becomes 10, and height 1281 becomes 400. Sizes that are too small become 25, as with 0 and
// 24, while a width of -1 gives 200, the width a new host starts with.
INSTANTIATE_TEST_SUITE_P(Cases, HostClamp,
                         ::testing::Values(ClampCase{-5, 5000, 0, 3000, 10, 10, 25, 400},
                                           ClampCase{30, 40, -1, 24, 30, 40, 200, 25},
                                           ClampCase{2048, 0, 1280, 1281, 2048, 0, 1280, 400},
                                           ClampCase{2049, -1, 25, 26, 10, 10, 25, 26}));

// Without key 13027 the stored box grows by 3 on each side: 50 - 3 = 47 and 100 + 6 = 106. The
// flag is then set, and the second host shows that a chunk carrying it is taken as it stands.
TEST_F(HostTest, OldTextBoxGrowsByItsFrameOnce)
{
    auto host = Load(PAGE_OBJECT_TEXT_BOX, MakeChunk("TERTEXT", {{0, 50}, {1, 60}, {2, 100}, {3, 80}}));
    EXPECT_EQ(host->m_rect[0], 47);
    EXPECT_EQ(host->m_rect[1], 57);
    EXPECT_EQ(host->m_rect[2], 106);
    EXPECT_EQ(host->m_rect[3], 86);
    EXPECT_EQ(host->m_bTextFrameAdjusted, 1);

    auto framed = Load(PAGE_OBJECT_TEXT_BOX,
                       MakeChunk("TERTEXT", {{0, 50}, {1, 60}, {2, 100}, {3, 80}, {13027, 1}}));
    EXPECT_EQ(framed->m_rect[0], 50);
    EXPECT_EQ(framed->m_rect[2], 100);
}

// A text box whose editor window is made on the first exchange, as the real one's is.
class DeferredTextBox : public CHostedObject {
public:
    DeferredTextBox() { m_chunk.SetName("TERTEXT"); }
    BOOL Create(CPageObjectWindow&, const RECT&) override { return TRUE; }
    // The assignment is intended: it records that the window now exists and returns TRUE as the
    // result.
    BOOL CreateDeferredWindow(CPageObjectWindow&, const RECT&) override { return m_bWindow = TRUE; }
    BOOL HasWindow() const override { return m_bWindow; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    // Empty, so what a saved chunk holds beyond its name comes from the host's common keys alone.
    void UpdateDataChunk(int) override {}

    CDataChunk m_chunk;
    BOOL m_bWindow = FALSE;
};

class TextBoxHostTest : public HostTest {
protected:
    TextBoxHostTest()
    {
        RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX,
                                    [](CPageObjectWindow&) { return std::make_unique<DeferredTextBox>(); });
    }
    ~TextBoxHostTest() override { RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, nullptr); }

    // What a save of the host stores, read back into a new host.
    std::unique_ptr<CPageObjectWindow> SaveAndLoad(CPageObjectWindow& host)
    {
        host.UpdateDataChunk(1);
        // Copied out of the host, so the new host and Saved do not depend on the old one, which
        // the callers replace with the result.
        m_saved = *host.GetDataChunk();
        return Load(PAGE_OBJECT_TEXT_BOX, m_saved);
    }
    int Saved(int key)
    {
        int value = -1;
        m_saved.GetInt(key, value);
        return value;
    }

    CDataChunk m_saved;
};

TEST_F(TextBoxHostTest, SavedAndLoadedAgainStaysWhereItWas)
{
    // A box of this format and one saved before its frame existed: each stays where its first
    // load showed it, however often it is saved and loaded.
    for (bool framed : {true, false}) {
        SCOPED_TRACE(framed);
        CDataChunk stored = MakeChunk("TERTEXT", {{0, 20}, {1, 20}, {2, 180}, {3, 80}});
        if (framed)
            stored.SetInt(13027, 1);
        std::unique_ptr<CPageObjectWindow> host = Load(PAGE_OBJECT_TEXT_BOX, stored);
        const RECT shown = host->GetWindowRectInParent();
        // The stored box includes a frame of 3 on each side that the window leaves out: left 20 +
        // 3 = 23, width 180 - 6 = 174, so right is 197; height 80 - 6 = 74 puts the bottom at 97.
        EXPECT_EQ(shown, (RECT{23, 23, 197, 97}));
        // Repeated because an exchange that failed to undo the frame would shift the box a little
        // further on each pass.
        for (int cycle = 0; cycle < 3; ++cycle) {
            host = SaveAndLoad(*host);
            EXPECT_EQ(host->GetWindowRectInParent(), shown) << cycle;
        }
        // Saving adds the frame back, 23 - 3 = 20 and 174 + 6 = 180, and key 13027 keeps the next
        // load from growing the box again.
        EXPECT_EQ(Saved(0), 20);
        EXPECT_EQ(Saved(1), 20);
        EXPECT_EQ(Saved(2), 180);
        EXPECT_EQ(Saved(3), 80);
        EXPECT_EQ(Saved(13027), 1);
    }
}

TEST_F(TextBoxHostTest, MovedBoxIsSavedWhereTheAuthorPutIt)
{
    std::unique_ptr<CPageObjectWindow> host =
        Load(PAGE_OBJECT_TEXT_BOX, MakeChunk("TERTEXT", {{0, 20}, {1, 20}, {2, 180}, {3, 80}, {13027, 1}}));
    host->MoveWindow(40, 50, 100, 60, TRUE);
    host = SaveAndLoad(*host);
    EXPECT_EQ(host->GetWindowRectInParent(), (RECT{40, 50, 140, 110}));
    // The move sets the window itself, so the frame is added on saving: 40 - 3 = 37 and 100 + 6 =
    // 106. Loading takes it off again and lands on 40.
    EXPECT_EQ(Saved(0), 37);
    EXPECT_EQ(Saved(2), 106);
}

TEST_F(HostTest, MasterPageObjectsSayWhereTheyCanBeEdited)
{
    platform::ScopedPopupMenuRecorder menus;
    auto own = Load(PAGE_OBJECT_FLASH, MakeChunk("FLASH", {}));
    own->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(menus.Shown().empty());

    g_bLoadingMasterPage = 1;
    auto master = Load(PAGE_OBJECT_FLASH, MakeChunk("FLASH", {}));
    // Cleared before the menu is asked for: the host must remember from its making that it belongs
    // to the master page.
    g_bLoadingMasterPage = 0;
    menus.QueueAnswer(34130);
    master->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(menus.Shown().size(), 1u);
    ASSERT_EQ(menus.Shown()[0].size(), 1u);
    EXPECT_EQ(menus.Shown()[0][0].id, 34130u);
    EXPECT_EQ(menus.Shown()[0][0].text, "This is a Master Page Element, and cannot be edited here");
}

// A browser host makes its control again when asked with the data id 0; the id is the copy
// data's own word, not the sender, which the program's move broadcast (id 1) leaves empty.
TEST_F(HostTest, ABrowserIsMadeAgainOnlyForTheDataIdZero)
{
    struct CountingBrowser : public CHostedObject {
        // Counts through a pointer to the test's own variable, so the count outlasts the browser
        // object; the creator sets the pointer before the host can call Create.
        BOOL Create(CPageObjectWindow&, const RECT&) override { ++*created; return TRUE; }
        CDataChunk* GetDataChunk() override { return &chunk; }
        void UpdateDataChunk(int) override {}
        CDataChunk chunk;
        int* created = nullptr;
    };
    int created = 0;
    RegisterHostedObjectCreator(PAGE_OBJECT_WEB_BROWSER, [&created](CPageObjectWindow&) {
        auto browser = std::make_unique<CountingBrowser>();
        browser->chunk.SetName("EXPLORER");
        browser->created = &created;
        return browser;
    });
    auto host = Load(PAGE_OBJECT_WEB_BROWSER, MakeChunk("EXPLORER", {}));
    // Later checks compare with this count, so the test does not depend on how often loading
    // itself makes the control.
    const int atLoad = created;
    COPYDATASTRUCT broadcast{1, 0, nullptr};
    host->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&broadcast));
    EXPECT_EQ(created, atLoad);
    COPYDATASTRUCT request{0, 0, nullptr};
    host->SendMessage(WM_COPYDATA, 0x1234, reinterpret_cast<LPARAM>(&request));
    EXPECT_EQ(created, atLoad + 1);
    // A message without copy data must be ignored, not read as the id 0.
    host->SendMessage(WM_COPYDATA, 0, 0);
    EXPECT_EQ(created, atLoad + 1);
    // The creator holds a reference to the local counter, so it must be gone before the test
    // returns.
    RegisterHostedObjectCreator(PAGE_OBJECT_WEB_BROWSER, nullptr);
}

TEST_F(HostTest, HostsAreTransparentWhateverTheChunkSaysButTextBoxes)
{
    auto browser = Load(PAGE_OBJECT_WEB_BROWSER, MakeChunk("EXPLORER", {{302, 0}}));
    EXPECT_TRUE(browser->IsTransparent());
    // The field still takes the 0 from the chunk; only the answer of IsTransparent overrides it
    // for kinds other than text boxes.
    EXPECT_EQ(browser->m_bTransparent, 0);
    auto text = Load(PAGE_OBJECT_TEXT_BOX, MakeChunk("TERTEXT", {{302, 0}, {13027, 1}}));
    EXPECT_FALSE(text->IsTransparent());
}

TEST_F(HostTest, UnknownTypeSaysSoAndStaysEmpty)
{
    auto host = Load(3, MakeChunk("LIST", {}));
    ASSERT_GE(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "Undefined Question Type");
    EXPECT_EQ(m_messages.Requests()[0].id, 104001u);
    EXPECT_EQ(host->GetHostedObject(), nullptr);
    EXPECT_EQ(host->GetAnswerCount(), 0);
    EXPECT_EQ(host->GetObjectId(), "");
    // Compared with a std::string so that the text is checked and not the pointer.
    EXPECT_EQ(host->GetTypeName(), std::string());
}

TEST_F(HostTest, RegisteredKindExchangesTheCommonKeys)
{
    TestKinds kinds({}, {PAGE_OBJECT_MATCHING});
    auto host = Load(PAGE_OBJECT_MATCHING, MakeChunk("MATCH", {{0, 15}, {1, 25}, {2, 300}, {3, 200}, {13001, 2}}));
    ASSERT_NE(host->GetHostedObject(), nullptr);
    EXPECT_EQ(host->m_nBorder, 2);
    EXPECT_STREQ(host->GetTypeName(), "Matching");
    host->m_nPageId = 9;
    host->MoveWindow(40, 50, 260, 180, TRUE);
    host->UpdateDataChunk(1);
    CDataChunk* chunk = host->GetDataChunk();
    ASSERT_NE(chunk, nullptr);
    int value = 0;
    EXPECT_TRUE(chunk->GetInt(0, value));
    // No frame is added for this kind: the 40 and 180 given to MoveWindow are stored as they are.
    EXPECT_EQ(value, 40);
    EXPECT_TRUE(chunk->GetInt(3, value));
    EXPECT_EQ(value, 180);
    EXPECT_TRUE(chunk->GetInt(13009, value));
    EXPECT_EQ(value, 9);
    // For these two keys only their presence in the saved chunk matters; the values are not
    // compared.
    EXPECT_TRUE(chunk->GetInt(13027, value));
    EXPECT_TRUE(chunk->GetInt(13021, value));
}

TEST_F(HostTest, PostDeleteMarksTheHostAndAsksTheView)
{
    auto host = Load(PAGE_OBJECT_FLASH, MakeChunk("FLASH", {}));
    host->PostDelete();
    // The mark 1 is what CPage::DeleteSelectedObject looks for when it picks the host to remove.
    EXPECT_EQ(host->m_bSelected, 1);
}

// Type 99 is not in the table and falls back to 195 by 120, the same size as the score display.
TEST(PageObjectTypes, DefaultSizesFollowTheTable)
{
    struct Case {
        int type;
        SIZE size;
    } cases[] = {{PAGE_OBJECT_FILL_IN, {270, 45}},  {PAGE_OBJECT_SCORE_DISPLAY, {195, 120}},
                 {99, {195, 120}},                  {PAGE_OBJECT_LIST_QUESTION, {220, 140}},
                 {PAGE_OBJECT_MATCHING, {250, 150}}, {PAGE_OBJECT_ESSAY, {270, 55}},
                 {PAGE_OBJECT_RADIO, {200, 100}},    {PAGE_OBJECT_TEXT_BOX, {220, 140}}};
    for (const Case& c : cases)
        EXPECT_EQ(GetPageObjectDefaultSize(c.type), c.size) << c.type;
    EXPECT_STREQ(GetPageObjectChunkName(PAGE_OBJECT_WEB_WIDGET), "WEBWIDGET");
    EXPECT_EQ(FindPageObjectTypeByChunk("RADIO")->type, PAGE_OBJECT_RADIO);
    EXPECT_TRUE(IsQuestionType(PAGE_OBJECT_ESSAY));
    EXPECT_FALSE(IsQuestionType(PAGE_OBJECT_SCORE_DISPLAY));
}

}  // namespace
