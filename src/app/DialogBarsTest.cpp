// The resizable bar's sizes, frame, editor and background, with a stand-in editor.
#include <gtest/gtest.h>

#include "app/DialogBars.h"
#include "app/HelpFile.h"
#include "platform/MessageSink.h"
#include "platform/Canvas.h"
#include "platform/SystemColors.h"

namespace {

// Plain window that keeps the last read-only flag handed to it, so a test can see whether the bar
// reached its editor.
class StandInEditor : public platform::Window {
public:
    BOOL readOnly = FALSE;
};

class DialogBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_page.Create(nullptr, RECT{0, 0, 640, 480});
        // The setter hands back the kind it replaces. The first callback makes the editor as a
        // child of the bar without WS_VISIBLE, so a visible editor after Create is the bar's own
        // doing. The second may cast without a check because the first makes nothing but
        // StandInEditor objects.
        m_previous = SetDialogBarEditorKind(DialogBarEditorKind{
            [](platform::Window* parent, const RECT& rect, UINT id) -> std::unique_ptr<platform::Window> {
                auto editor = std::make_unique<StandInEditor>();
                editor->Create(parent, rect, WS_CHILD, id);
                return editor;
            },
            [](platform::Window& editor, BOOL readOnly) { static_cast<StandInEditor&>(editor).readOnly = readOnly; }});
    }
    void TearDown() override
    {
        SetDialogBarEditorKind(std::move(m_previous));
        m_page.DestroyWindow();
    }

    platform::Window m_page;
    DialogBarEditorKind m_previous;
};

TEST_F(DialogBarTest, CreateSetsTheSizesTheTrackerAndAVisibleEditor)
{
    CResizableDialogBar bar;
    ASSERT_TRUE(bar.Create(&m_page, SIZE{300, 120}, 0, 4711));
    EXPECT_EQ(bar.m_pParentWnd, &m_page);
    EXPECT_EQ(bar.m_nID, 4711u);
    EXPECT_EQ(bar.m_bSyncDocked, 1);
    EXPECT_EQ(bar.m_sizeDocked.cx, 300);
    EXPECT_EQ(bar.m_sizeFloat.cy, 120);
    // Before any move the frame is expected at 200 by 115, not at the 300 by 120 passed to Create;
    // MoveWindow is what fits it to the client area.
    EXPECT_EQ(bar.GetFrameRect().right, 200);
    EXPECT_EQ(bar.GetFrameRect().bottom, 115);
    EXPECT_EQ(bar.m_tracker.m_nHandleSize, 2 * platform::CRectTracker::kDefaultHandleSize);
    EXPECT_EQ(bar.m_tracker.m_nStyle, 10u);
    ASSERT_NE(bar.GetEditor(), nullptr);
    EXPECT_EQ(bar.GetEditor()->GetDlgCtrlID(), CResizableDialogBar::kEditorId);
    EXPECT_TRUE(bar.GetEditor()->IsWindowVisible());
    EXPECT_EQ(bar.GetEditor()->GetParent(), &bar);
    EXPECT_FALSE(bar.GetExStyle() & WS_EX_TRANSPARENT);
}

TEST_F(DialogBarTest, MovingFramesTheWholeClientAreaWhereverTheBarGoes)
{
    CResizableDialogBar bar;
    ASSERT_TRUE(bar.Create(&m_page, SIZE{300, 120}, 0, 1));
    bar.MoveWindow(RECT{50, 60, 250, 160});
    const RECT frame = bar.GetFrameRect();
    // The frame is in the bar's own client coordinates, so the position 50, 60 plays no part. The
    // bar is 250 - 50 = 200 wide and 160 - 60 = 100 high, and an inset of 1 on each side gives 1,
    // 1, 199, 99.
    EXPECT_EQ((std::vector<long>{frame.left, frame.top, frame.right, frame.bottom}), (std::vector<long>{1, 1, 199, 99}));
    const RECT editor = bar.GetEditor()->GetWindowRectInParent();
    // The editor is inset by 10 on each side: 200 - 10 = 190 and 100 - 10 = 90.
    EXPECT_EQ((std::vector<long>{editor.left, editor.top, editor.right, editor.bottom}),
              (std::vector<long>{10, 10, 190, 90}));
    EXPECT_EQ(bar.GetWindowRectInParent().left, 50);

    // The raised edge: white along the top and left, black along the right and bottom.
    platform::Canvas canvas(200, 100);
    bar.PaintTree(canvas, RECT{0, 0, 200, 100});
    EXPECT_EQ(canvas.GetPixel(1, 50), RGB(255, 255, 255));
    EXPECT_EQ(canvas.GetPixel(100, 1), RGB(255, 255, 255));
    // The frame's right side of 199 is exclusive, so its last column is 198; likewise its last row
    // is 98.
    EXPECT_EQ(canvas.GetPixel(198, 50), RGB(0, 0, 0));
    EXPECT_EQ(canvas.GetPixel(100, 98), RGB(0, 0, 0));
    // Column 5 lies between the frame at 1 and the editor at 10, where only the bar's background
    // shows.
    EXPECT_EQ(canvas.GetPixel(5, 50), platform::GetSysColor(platform::COLOR_BTNFACE));
}

TEST_F(DialogBarTest, DynamicLayoutAnswersDockedStretchedAndFloatingSizes)
{
    CResizableDialogBar bar;
    ASSERT_TRUE(bar.Create(&m_page, SIZE{300, 120}, 0, 1));
    struct Case {
        int length;
        DWORD mode;
        SIZE expected;
    };
    // The rows run in order on one bar and depend on each other. The first four leave 300 by 120
    // alone, LM_LENGTHY then sets the height to 90, and mode 0 sets the width to 250, which the
    // last two rows read back. Moving a row changes what the later ones must expect.
    const Case cases[] = {
        {10, LM_HORZDOCK | LM_HORZ, {300, 120}},
        {10, LM_HORZDOCK | LM_HORZ | LM_STRETCH, {kDockStretchLength, 120}},
        {10, LM_VERTDOCK | LM_STRETCH, {300, kDockStretchLength}},
        {10, LM_MRUWIDTH, {300, 120}},
        {90, LM_LENGTHY, {300, 90}},
        {250, 0, {250, 90}},
        {10, LM_MRUWIDTH, {250, 90}},
        // With the docked size kept in step, docking takes the floating size.
        {10, LM_VERTDOCK, {250, 90}},
    };
    for (const Case& c : cases) {
        const SIZE size = bar.CalcDynamicLayout(c.length, c.mode);
        EXPECT_EQ(size.cx, c.expected.cx) << c.mode << " " << c.length;
        EXPECT_EQ(size.cy, c.expected.cy) << c.mode << " " << c.length;
    }
    // With the sizes no longer kept in step, floating to 400 must leave the docked width at the
    // 250 reached in the table.
    bar.m_bSyncDocked = 0;
    bar.CalcDynamicLayout(400, 0);
    EXPECT_EQ(bar.CalcDynamicLayout(0, LM_HORZDOCK).cx, 250);
}

TEST_F(DialogBarTest, CopyDataWithValueZeroMakesTheEditorReadOnly)
{
    CResizableDialogBar bar;
    ASSERT_TRUE(bar.Create(&m_page, SIZE{300, 120}, 0, 1));
    auto* editor = static_cast<StandInEditor*>(bar.GetEditor());
    COPYDATASTRUCT data;
    // A nonzero value must leave the flag as it was; this comes first because the flag starts
    // FALSE and would otherwise prove nothing.
    data.dwData = 5;
    bar.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_FALSE(editor->readOnly);
    data.dwData = 0;
    bar.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_TRUE(editor->readOnly);
    EXPECT_TRUE(bar.SendMessage(WM_COMMAND, CResizableDialogBar::kEditorId, 0));
}

TEST_F(DialogBarTest, TheBackgroundIsTransparentOwnColouredOrTheFrameworks)
{
    CResizableDialogBar bar;
    EXPECT_EQ(bar.GetBackground(), CResizableDialogBar::Background::Framework);
    bar.m_bUseBkColor = 1;
    EXPECT_EQ(bar.GetBackground(), CResizableDialogBar::Background::OwnColor);
    // Both flags are now set, which shows that transparency wins over the bar's own colour. It is
    // set before Create, after which the extended style is checked.
    bar.m_bTransparent = 1;
    EXPECT_EQ(bar.GetBackground(), CResizableDialogBar::Background::Transparent);
    ASSERT_TRUE(bar.Create(&m_page, SIZE{100, 50}, 0, 1));
    EXPECT_TRUE(bar.GetExStyle() & WS_EX_TRANSPARENT);

    CResizableDialogBar red;
    red.m_bUseBkColor = 1;
    // With the frame on, pixel 1, 1 would lie on its edge and not show the background.
    red.m_bDrawFrame = 0;
    ASSERT_TRUE(red.Create(&m_page, SIZE{100, 50}, 0, 2));
    red.MoveWindow(0, 0, 100, 50);
    platform::Canvas canvas(100, 50);
    red.PaintTree(canvas, RECT{0, 0, 100, 50});
    EXPECT_EQ(canvas.GetPixel(1, 1), RGB(128, 0, 0));
}

TEST(DialogBarWithoutEditor, StandsWithoutTheTextLayer)
{
    platform::Window page;
    page.Create(nullptr, RECT{0, 0, 100, 100});
    // An empty kind has no callback to make an editor, so Create must succeed with none, and the
    // move and the copy-data message below must cope with a null editor.
    DialogBarEditorKind previous = SetDialogBarEditorKind({});
    CResizableDialogBar bar;
    ASSERT_TRUE(bar.Create(&page, SIZE{50, 50}, 0, 1));
    EXPECT_EQ(bar.GetEditor(), nullptr);
    bar.MoveWindow(0, 0, 80, 80);
    COPYDATASTRUCT data;
    bar.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    SetDialogBarEditorKind(std::move(previous));
}

} // namespace

namespace {

TEST(HelpDialogBar, HelpOpensTheHelpFileAndOtherCommandsPass)
{
    platform::ScopedMessageRecorder messages;
    // The path is shared by the program, so the old one is kept and put back at the end. The new
    // path names no file, which makes opening the help fail in a way the recorder can count.
    const std::string previous = SetHelpFilePath("/nonexistent/corvanta-help.html");
    platform::Window page;
    page.Create(nullptr, RECT{0, 0, 100, 100});
    CHelpDialogBar bar;
    ASSERT_TRUE(bar.CreateBar(&page, SIZE{80, 20}, 0, 1));
    EXPECT_EQ(bar.m_sizeDefault.cx, 80);
    // FALSE means the bar did not handle the command, leaving it to others, and no message may
    // appear.
    EXPECT_FALSE(bar.SendMessage(WM_COMMAND, 937, 0));
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_TRUE(bar.SendMessage(WM_COMMAND, CHelpDialogBar::ID_HELP, 0));
    // The missing help file is reported.
    EXPECT_EQ(messages.Count(), 1u);
    SetHelpFilePath(previous);
}

} // namespace
