/*
 * Checks the gradient background on its own, then on a loaded page, and finally the crosshair that
 * is drawn over a window. The first group puts a gradient on a recording view, paints it through a
 * window host and reads the pixels back from the host's canvas. The page group stores chunks in a
 * container and loads them through CPage, which needs the object kinds registered beforehand. In
 * all groups a host must let go of its root window before that window is destroyed.
 */
#include "objects/image/GradientWnd.h"

#include <gtest/gtest.h>

#include <set>

#include "course/PageDialogs.h"
#include "course/PageTestSupport.h"
#include "objects/image/Crosshair.h"
#include "objects/image/EffectsAndBackgrounds.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/MulDiv.h"
#include "platform/PopupMenu.h"
#include "platform/TestFolder.h"
#include "platform/WindowHost.h"

using namespace corvanta::testing;

namespace {

// A view window that records the commands it gets.
class RecordingWindow : public platform::Window {
public:
    // Both parameters are kept in order of arrival, since the delete command carries the
    // gradient's window handle in the second one.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    std::vector<WPARAM> keys;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.emplace_back(wParam, lParam);
        return TRUE;
    }
    void OnKeyDown(UINT key, UINT, UINT) override { keys.push_back(key); }
};

// A view whose clipboard holds a question, and that records the edit commands.
class ClipboardView : public CPageView {
public:
    // As large as the host and the gradient in the fixture, so the gradient covers the view
    // completely.
    ClipboardView() { m_window.Create(nullptr, RECT{0, 0, 300, 220}, WS_VISIBLE); }
    platform::Window* GetWindow() override { return &m_window; }
    BOOL PasteClipboardObject(std::string* description) override
    {
        // The description stays untouched here, and the menu must then fall back to its own "Paste
        // Object" text.
        if (!holdsObject)
            return FALSE;
        *description = "Paste Question";
        return TRUE;
    }
    // Set by a test to choose between the two paths: below 2 the gradient copies and deletes
    // itself, from 2 on the whole selection.
    int GetSelectedObjectCount() override { return selected; }
    void CopyObjectToClipboard(UINT, const CDataChunk& chunk) override { copied.push_back(chunk.GetName()); }
    void CopySelectionToClipboard() override { copied.push_back("selection"); }
    void SetPasteChunk(const CDataChunk& chunk) override { pasteChunk = chunk.GetName(); }
    // The delete calls are only written down, so the gradient survives a Cut and the test can go
    // on looking at it.
    void OnDeleteImage() override { log.push_back("delete image"); }
    void OnDeleteSelectedObjects() override { log.push_back("delete selected"); }
    void OnEditPaste() override { log.push_back("paste"); }
    void OnPasteGlobally() override { log.push_back("paste globally"); }

    RecordingWindow m_window;
    bool holdsObject = false;
    int selected = 0;
    std::vector<std::string> copied;
    std::string pasteChunk;
    std::vector<std::string> log;
};

// A gradient on a view of its own, shown on a host.
class GradientTest : public ::testing::Test {
protected:
    // No creator runs here, so the view link is set by hand. At 220 rows each of the 220 default
    // bands is exactly one pixel high, which the first test relies on.
    void SetUp() override
    {
        m_host.Resize(300, 220);
        m_host.SetRoot(&m_view.m_window);
        m_gradient.m_pView = &m_view;
        ASSERT_TRUE(m_gradient.CreateObjectWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 220}, &m_view.m_window, 6001));
    }
    // The host is declared before the view and so outlives it. Clearing the root keeps it from
    // holding a destroyed window.
    void TearDown() override { m_host.SetRoot(nullptr); }
    COLORREF At(int x, int y) { return m_host.GetCanvas().GetPixel(x, y); }
    // The palette is built anew each time, since Draw paints nothing without one and the setters
    // used by the tests do not rebuild it.
    void Paint()
    {
        m_gradient.CreatePalette(TRUE);
        m_host.PaintAll();
    }

    platform::ScopedMessageRecorder m_messages;
    platform::WindowHost m_host;
    ClipboardView m_view;
    // Declared last and so destroyed first, while the view and the parent window it points to
    // still exist.
    CGradientWnd m_gradient;
};

} // namespace

TEST_F(GradientTest, DefaultIsBlueInTwoHundredTwentyBandsWithFullBlueOnTop)
{
    EXPECT_EQ(m_gradient.m_nSteps, 220);
    EXPECT_EQ(m_gradient.m_nColorMask, 4);
    EXPECT_EQ(m_gradient.m_nDirection, 1);
    EXPECT_EQ(m_gradient.GetWindowText(), "Gradient Palette Window");
    EXPECT_EQ(m_gradient.GetClassName(), "STATIC");
    Paint();
    const platform::LogicalPalette* palette = m_gradient.GetPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->entries.size(), 220u);
    EXPECT_EQ(palette->palVersion, 0x300);
    for (int i = 0; i < 220; ++i) {
        const platform::PALETTEENTRY& e = palette->entries[static_cast<size_t>(i)];
        // The same formula as in CreatePalette: entry 1 gets 256 / 220, rounded to 1, and entry
        // 219 gets 255.
        EXPECT_EQ(e.peBlue, std::min(255, MulDiv(i, 256, 220)));
        EXPECT_EQ(e.peRed, 0);
        EXPECT_EQ(e.peFlags, 0);
    }
    // Direction 1 reads the palette from its end, so row 0 shows entry 219 and row 219 shows entry
    // 0.
    EXPECT_EQ(At(150, 0), RGB(0, 0, 255)) << "full blue on top";
    EXPECT_EQ(At(150, 219), RGB(0, 0, 0)) << "black at the bottom";
    std::set<COLORREF> bands;
    for (int y = 0; y < 220; ++y)
        bands.insert(At(150, y));
    // Levels are 256 / 220, about 1.16, apart, so rounding gives no two bands the same one. Fewer
    // colours would mean a lost or doubled band.
    EXPECT_EQ(bands.size(), 220u);
    EXPECT_GT(m_gradient.m_nPaintCount, 0);
}

TEST_F(GradientTest, DirectionTwoWithMaskSevenPaintsGreyColumns)
{
    // 440 pixels for 220 bands make each column two wide: x = 2 and x = 3 both belong to band 1,
    // whatever the row.
    m_host.Resize(440, 100);
    m_gradient.MoveWindow(0, 0, 440, 100, TRUE);
    m_gradient.SetGradientStyle(7, 2);
    Paint();
    EXPECT_EQ(At(0, 50), RGB(0, 0, 0)) << "black at the left";
    EXPECT_EQ(At(439, 50), RGB(255, 255, 255)) << "near white at the right";
    EXPECT_EQ(At(2, 10), At(3, 90)) << "columns two pixels wide";
    std::set<COLORREF> columns;
    // Mask 7 puts the same level into all three channels, so each column must be a pure grey.
    for (int x = 0; x < 440; ++x) {
        const COLORREF c = At(x, 0);
        EXPECT_EQ(GetRValue(c), GetBValue(c));
        EXPECT_EQ(GetGValue(c), GetBValue(c));
        columns.insert(c);
    }
    EXPECT_EQ(columns.size(), 220u);
}

TEST_F(GradientTest, SolidColourPaintsOneColourFromAOneEntryPalette)
{
    // The setter alone leaves the palette as it was; Paint then rebuilds it with the single entry
    // checked below.
    m_gradient.SetSolidColor(TRUE, RGB(12, 200, 90));
    Paint();
    ASSERT_NE(m_gradient.GetPalette(), nullptr);
    EXPECT_EQ(m_gradient.GetPalette()->entries.size(), 1u);
    EXPECT_EQ(At(0, 0), RGB(12, 200, 90));
    EXPECT_EQ(At(299, 219), RGB(12, 200, 90));
    COLORREF colour = 0;
    EXPECT_TRUE(m_gradient.GetSolidColor(&colour));
    EXPECT_EQ(colour, RGB(12, 200, 90));
}

TEST_F(GradientTest, ChunkWithAHundredStepsGivesAHundredBandsEachWithItsEntry)
{
    m_host.Resize(300, 200);
    m_gradient.MoveWindow(0, 0, 300, 200, TRUE);
    // UpdateDataChunk rebuilds a palette only if there is one, so this call has to come before the
    // chunk is read.
    m_gradient.CreatePalette(TRUE);
    m_gradient.m_chunk = MakeChunk("GRADIENT", {{17003, 100}, {17002, 0}});
    m_gradient.UpdateDataChunk(0);
    ASSERT_NE(m_gradient.GetPalette(), nullptr);
    ASSERT_EQ(m_gradient.GetPalette()->entries.size(), 100u) << "a palette that exists is rebuilt";
    m_host.PaintAll();
    // 200 rows for 100 bands make two rows each, and direction 0 keeps palette order. Band 30, for
    // example, covers rows 60 and 61 with entry 30.
    for (int band = 0; band < 100; ++band) {
        const platform::PALETTEENTRY& e = m_gradient.GetPalette()->entries[static_cast<size_t>(band)];
        EXPECT_EQ(At(10, band * 2), RGB(e.peRed, e.peGreen, e.peBlue)) << band;
        EXPECT_EQ(At(10, band * 2 + 1), At(10, band * 2));
    }
}

TEST_F(GradientTest, NothingIsPaintedWithoutAPaletteOrFromHostileBandCounts)
{
    // A colour the gradient would not paint here, so that any stray drawing shows up at the pixel
    // read below.
    m_host.GetCanvas().FillSolidRect(RECT{0, 0, 300, 220}, RGB(7, 7, 7));
    m_gradient.Invalidate();
    {
        auto dc = m_gradient.GetDC();
        // Draw is called directly, without CreatePalette before it, so it must return before it
        // counts or fills anything.
        m_gradient.Draw(dc->GetCanvas());
    }
    EXPECT_EQ(m_gradient.m_nPaintCount, 0);
    EXPECT_EQ(At(5, 5), RGB(7, 7, 7));
    // 0 and -5 lie below the smallest count of 1, and 70000 lies above the 65535 entries a palette
    // can hold. The forced call also has to leave no older palette behind.
    for (int steps : {0, -5, 70000}) {
        m_gradient.m_nSteps = steps;
        EXPECT_EQ(m_gradient.CreatePalette(TRUE), 0) << steps;
        EXPECT_EQ(m_gradient.GetPalette(), nullptr);
    }
    // The last entry works out as 999 * 256 / 1000 = 255.7, rounded to 256, which would become 0
    // in a byte without the cap at 255.
    m_gradient.m_nSteps = 1000;
    EXPECT_EQ(m_gradient.CreatePalette(TRUE), 1000);
    EXPECT_EQ(m_gradient.GetPalette()->entries.back().peBlue, 255) << "the brightest entry never wraps to 0";
    EXPECT_EQ(m_gradient.CreatePalette(FALSE), 0) << "an existing palette is kept";
}

TEST_F(GradientTest, DialogRoundTripsItsSettings)
{
    m_gradient.SetGradientStyle(6, 3);
    m_gradient.CreatePalette(TRUE);
    std::vector<BackgroundDialogData> shown;
    BackgroundDialogData answer;
    int result = 1;
    // Stands in for the real dialog: it notes the values the dialog is opened with before
    // overwriting them, and answers with whatever result is set at that moment.
    BackgroundDialog previous = SetBackgroundDialog([&](BackgroundDialogData& data, platform::Window*) {
        shown.push_back(data);
        // On any other result the data goes back unchanged, as from a cancelled dialog.
        if (result == 1)
            data = answer;
        return result;
    });
    answer.mode = kBackgroundColourMode;
    answer.solid = TRUE;
    answer.colour = RGB(1, 2, 3);
    // Colour index 0 has to arrive in the gradient as mask 1, and the current mask 6 has to open
    // as index 5.
    answer.styleIndex = 0;
    answer.secondValue = 2;
    EXPECT_EQ(m_gradient.EditBackground(), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].styleIndex, 5) << "cyan";
    EXPECT_EQ(shown[0].secondValue, 3);
    EXPECT_EQ(m_gradient.m_bSolid, TRUE);
    EXPECT_EQ(m_gradient.m_crSolid, RGB(1, 2, 3));
    EXPECT_EQ(m_gradient.m_nColorMask, 1) << "red";
    EXPECT_EQ(m_gradient.m_nDirection, 2);
    EXPECT_EQ(m_gradient.m_nBackgroundType, kBackgroundColourMode);
    EXPECT_EQ(m_gradient.GetPalette()->entries.size(), 1u) << "the palette follows";
    int value = 0;
    EXPECT_TRUE(m_gradient.m_chunk.GetInt(17005, value));
    EXPECT_EQ(static_cast<COLORREF>(value), RGB(1, 2, 3));

    // Set directly to a value the dialog cannot show. The dialog must open with 0 while the member
    // still holds 9 after the cancel.
    m_gradient.m_nDirection = 9;
    result = 0;
    EXPECT_EQ(m_gradient.EditBackground(), 0);
    EXPECT_EQ(shown[1].secondValue, 0) << "a direction outside 0-3 opens as top to bottom";
    EXPECT_EQ(m_gradient.m_nDirection, 9) << "Cancel changes nothing";
    result = 1;
    answer.deleteRequested = TRUE;
    m_gradient.EditBackground();
    EXPECT_TRUE(m_gradient.IsMarkedForDeletion());
    // The replacement holds references to this test's locals, so it must not stay installed after
    // the test ends.
    SetBackgroundDialog(std::move(previous));
}

TEST_F(GradientTest, MasterPageGradientShowsOnlyTheMasterMenu)
{
    platform::ScopedPopupMenuRecorder menus;
    // Set through the method, as the fixture's gradient was made outside any master page load.
    m_gradient.SetMasterObject(TRUE);
    m_gradient.ShowContextMenu(POINT{5, 5});
    ASSERT_EQ(menus.Shown().size(), 1u);
    ASSERT_EQ(menus.Shown()[0].size(), 1u);
    EXPECT_EQ(menus.Shown()[0][0].text, "This is a Master Page Element, and cannot be edited here");
}

TEST_F(GradientTest, ContextMenuOpensOnlyWhenAuthoring)
{
    platform::ScopedPopupMenuRecorder menus;
    // Goes through the window message and not through ShowContextMenu, because the edition check
    // sits in OnContextMenu. The expected result holds for a build with the edition flag off.
    m_gradient.SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(menus.Shown().empty()) << "the player reaches no authoring";
}

TEST_F(GradientTest, ContextMenuCommandsGoToTheView)
{
    platform::ScopedPopupMenuRecorder menus;
    // Answers are queued before the menu is shown, since ShowContextMenu runs the chosen command
    // before it returns.
    menus.QueueAnswer(ID_GRADIENT_EDIT);
    m_gradient.ShowContextMenu(POINT{5, 5});
    const std::vector<platform::PopupMenuItem>& items = menus.Shown()[0];
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].text, "Edit");
    EXPECT_EQ(items[1].text, "Cu&t");
    EXPECT_EQ(items[3].text, "Paste Object");
    EXPECT_FALSE(items[3].enabled);
    EXPECT_FALSE(items[4].enabled);
    EXPECT_EQ(items[6].text, "Delete Selected Objects");
    // Edit is posted to the view's window, so it arrives only once the message loop has been
    // pumped.
    platform::MessageLoop::Current().Pump();
    ASSERT_EQ(m_view.m_window.commands.size(), 1u);
    EXPECT_EQ(m_view.m_window.commands[0].first, kPageBackgroundCommand);

    // Now the view offers a description, which must name both paste items and enable them.
    m_view.holdsObject = true;
    menus.QueueAnswer(ID_GRADIENT_PASTE_GLOBALLY);
    m_gradient.ShowContextMenu(POINT{5, 5});
    EXPECT_EQ(menus.Shown()[1][3].text, "Paste Question");
    EXPECT_EQ(menus.Shown()[1][4].text, "Paste Question Globally");
    EXPECT_TRUE(menus.Shown()[1][4].enabled);
    EXPECT_EQ(m_view.log, std::vector<std::string>{"paste globally"});

    // Nothing is selected yet, so the gradient's own chunk is copied. Copy must not set the
    // deletion mark, which only Cut and Delete do.
    menus.QueueAnswer(ID_GRADIENT_COPY);
    m_gradient.ShowContextMenu(POINT{5, 5});
    EXPECT_EQ(m_view.copied, std::vector<std::string>{"GRADIENT"});
    EXPECT_EQ(m_view.pasteChunk, "GRADIENT");
    EXPECT_FALSE(m_gradient.IsMarkedForDeletion());

    // Two selected objects switch Cut to the selection path, for the copy as well as for the
    // deletion.
    m_view.selected = 2;
    menus.QueueAnswer(ID_GRADIENT_CUT);
    m_gradient.ShowContextMenu(POINT{5, 5});
    EXPECT_EQ(m_view.copied.back(), "selection");
    EXPECT_EQ(m_view.log.back(), "delete selected");
    EXPECT_TRUE(m_gradient.IsMarkedForDeletion());

    // Cut left the mark set, and without this reset the check after the cancelled deletion would
    // fail.
    m_gradient.m_bDeleteRequested = FALSE;
    // The confirmation needs an answer of its own besides the menu's. After Cancel there must be
    // neither a mark nor a command.
    m_messages.QueueAnswer(IDCANCEL);
    menus.QueueAnswer(ID_GRADIENT_DELETE);
    m_gradient.ShowContextMenu(POINT{5, 5});
    EXPECT_EQ(m_messages.Last().text, "Confirm Deletion from Book");
    EXPECT_FALSE(m_gradient.IsMarkedForDeletion());
    m_messages.QueueAnswer(IDOK);
    menus.QueueAnswer(ID_GRADIENT_DELETE);
    m_gradient.ShowContextMenu(POINT{5, 5});
    EXPECT_TRUE(m_gradient.IsMarkedForDeletion());
    // One command from Edit and one from the confirmed Delete; the cancelled one added none.
    // Delete is sent, not posted, so no pump is needed before this check.
    ASSERT_EQ(m_view.m_window.commands.size(), 2u);
    EXPECT_EQ(m_view.m_window.commands[1].first, kDeleteImageCommand);
    EXPECT_EQ(m_view.m_window.commands[1].second, reinterpret_cast<LPARAM>(m_gradient.GetSafeHwnd()));

    menus.QueueAnswer(ID_GRADIENT_DELETE_SELECTED);
    m_gradient.ShowContextMenu(POINT{5, 5});
    // This command is posted again and needs the pump to reach the view's window.
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(m_view.m_window.commands.back().first, kDeleteSelectedObjectsCommand);
}

TEST_F(GradientTest, KeysGoOnToTheView)
{
    // The gradient must pass the key on to the window of m_pView, where the recording override
    // picks it up.
    m_gradient.SendMessage(WM_KEYDOWN, 'N', 0);
    EXPECT_EQ(m_view.m_window.keys, std::vector<WPARAM>{'N'});
}

TEST_F(GradientTest, TakesACopyOfThePageTransition)
{
    CTransition page;
    page.m_nEffect = 12;
    page.SetEnabled(2);
    m_gradient.SetTransition(page);
    EXPECT_EQ(m_gradient.m_transition.m_nEffect, 12);
    EXPECT_EQ(m_gradient.m_transition.GetEnabled(), 2);
    // A plain PageTransition fails the cast to CTransition, so just the enabled state is taken
    // over and effect 12 from the first call stays.
    PageTransition plain;
    plain.SetEnabled(0);
    m_gradient.SetTransition(plain);
    EXPECT_EQ(m_gradient.m_transition.GetEnabled(), 0);
    EXPECT_EQ(m_gradient.m_transition.m_nEffect, 12);
}

TEST(Gradient, HtmlImageNameByColourAndDirection)
{
    struct Case {
        int mask, direction;
        const char* name;
    };
    // Each mask from 1 to 7 appears once, and the last case has both values out of range and falls
    // back to blue, top to bottom. The names are expected in lower case, as they come out of
    // MakeHtmlName.
    const Case cases[] = {{1, 0, "red_ttb_grad.jpg"},   {2, 1, "green_btt_grad.jpg"},
                          {3, 2, "yellow_ltr_grad.jpg"}, {4, 3, "blue_rtl_grad.jpg"},
                          {5, 0, "purple_ttb_grad.jpg"}, {6, 0, "cyan_ttb_grad.jpg"},
                          {7, 1, "gray_btt_grad.jpg"},   {0, 9, "blue_ttb_grad.jpg"}};
    for (const Case& c : cases) {
        // No window and no palette are made, as the name depends on the mask and the direction
        // alone.
        CGradientWnd gradient;
        gradient.SetGradientStyle(c.mask, c.direction);
        EXPECT_EQ(gradient.GetHtmlImageName(), c.name);
    }
    // Index 3 and mask 3 happen to be equal, while blue is index 2 but mask 4, so the second check
    // tells the two numberings apart. Mask 42 is unknown and gives blue's index.
    EXPECT_EQ(GradientColorIndexToMask(3), 3);
    EXPECT_EQ(GradientColorIndexToMask(2), 4);
    EXPECT_EQ(GradientMaskToColorIndex(4), 2);
    EXPECT_EQ(GradientMaskToColorIndex(42), 2);
}

// ---------------------------------------------------------------- on a page

class GradientPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered before any page is loaded, since the page makes its gradient through the
        // registered creator.
        RegisterEffectsAndBackgrounds();
        ASSERT_TRUE(MakeContainer(m_container, m_folder / "course.aqc", 32, 512, 512));
        auto book = std::make_unique<CNavObjBase>(&m_container, 7);
        // The view's book list takes the ownership, so a plain pointer is kept for the tests to
        // use.
        m_book = book.get();
        m_view.m_books.AddBook(std::move(book));
        m_view.m_books.m_pCurrentBook = m_book;
        m_book->AddPage("One", "", 0, 0, 0);
        m_book->SetCurrentPage(0);
        // A full-screen course: the background fills the view, whatever the profile holds.
        m_view.m_settings.m_nScreenSize = SCREEN_FULL;
        m_host.Resize(800, 600);
        m_host.SetRoot(&m_view.m_window);
    }
    // A page made by a test is a local of the test body and is gone before this runs, so no page
    // object is left when the kinds are unregistered.
    void TearDown() override
    {
        m_host.SetRoot(nullptr);
        UnregisterEffectsAndBackgrounds();
    }
    // Writes the chunks into the container as the file of page 0 and then loads the page from it,
    // so a test goes the whole way from stored bytes to page objects.
    std::unique_ptr<CPage> LoadPage(std::vector<CDataChunk> chunks)
    {
        EXPECT_TRUE(AddInternalFile(m_container, m_book->GetPageFileName(0), ChunkFileBytes(std::move(chunks))));
        auto page = std::make_unique<CPage>(&m_view, m_book, m_book->GetPageGuid(0), m_book->GetPageFileName(0),
                                            &m_container, m_book->GetPageId(0));
        page->LoadWithMaster();
        return page;
    }

    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    // Declared after the folder and so destroyed before it, while the folder holding its file
    // still exists.
    CPmtFile m_container;
    CNavObjBase* m_book = nullptr;
    TestPageView m_view;
    platform::WindowHost m_host;
};

TEST_F(GradientPageTest, GradientChunkLoadsPaintsAndSavesBackUnchanged)
{
    // All six settings are given, plus the key 99, which the gradient does not know and must leave
    // in the chunk.
    CDataChunk stored = MakeChunk("GRADIENT", {{17001, 3}, {17002, 0}, {17003, 50}, {17004, 0},
                                               {17005, static_cast<int>(RGB(9, 8, 7))}, {17006, 0}, {99, 5}});
    auto page = LoadPage({MakeChunk("PAGEDATA", {}), stored});
    ASSERT_NE(page->m_pGradient, nullptr);
    auto* gradient = dynamic_cast<CGradientWnd*>(page->m_pGradient.get());
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->m_nColorMask, 3);
    EXPECT_EQ(gradient->m_nSteps, 50);
    EXPECT_EQ(gradient->GetWindowRectInParent(), (RECT{0, 0, 800, 600}));
    m_host.PaintAll();
    // Mask 3 in direction 0 starts black. 50 bands on 600 rows are 12 rows each, and the last has
    // level 49 * 256 / 50 = 250.9, rounded to 251, hence the check for more than 240.
    EXPECT_EQ(m_host.GetCanvas().GetPixel(400, 0), RGB(0, 0, 0)) << "yellow from black at the top";
    const COLORREF bottom = m_host.GetCanvas().GetPixel(400, 599);
    EXPECT_EQ(GetRValue(bottom), GetGValue(bottom));
    EXPECT_GT(GetRValue(bottom), 240);
    EXPECT_EQ(GetBValue(bottom), 0);

    // Its variables, unknown ones included, in their order; the modified mark aside.
    CMemFile before, after;
    // The mark is cleared on both chunks before writing, so that the bytes compared differ only if
    // the content does.
    stored.SetModified(FALSE);
    stored.Write(before);
    // Writes the members over the values already in the chunk. Equal bytes afterwards show that
    // neither the values nor their order changed.
    page->m_pGradient->UpdateDataChunk(1);
    page->m_pGradient->GetDataChunk()->SetModified(FALSE);
    page->m_pGradient->GetDataChunk()->Write(after);
    EXPECT_EQ(after.Bytes(), before.Bytes()) << "the chunk is written back as it was read";
}

TEST_F(GradientPageTest, PageBackgroundDialogMakesTheRealGradient)
{
    auto page = LoadPage({MakeChunk("PAGEDATA", {})});
    std::vector<BackgroundDialogData> answers(2);
    // The answers leave the solid flag alone. The checks below expect the mode to decide whether
    // the gradient becomes solid.
    answers[0].mode = kBackgroundColourMode;
    answers[0].colour = RGB(30, 60, 90);
    answers[1].mode = kBackgroundGradientMode;
    answers[1].styleIndex = 6;
    answers[1].secondValue = 3;
    std::vector<BackgroundDialogData> shown;
    BackgroundDialog previous = SetBackgroundDialog([&](BackgroundDialogData& data, platform::Window*) {
        shown.push_back(data);
        // The first call gets the flat colour and the second the gradient; a third would run past
        // the two answers.
        data = answers[shown.size() - 1];
        return 1;
    });
    page->EditBackground();
    EXPECT_EQ(shown[0].styleIndex, 2) << "a page without a background opens as the blue gradient";
    EXPECT_EQ(shown[0].secondValue, 1);
    auto* gradient = dynamic_cast<CGradientWnd*>(page->m_pGradient.get());
    ASSERT_NE(gradient, nullptr);
    EXPECT_TRUE(gradient->m_bSolid);
    EXPECT_EQ(gradient->m_crSolid, RGB(30, 60, 90));
    // Neither CreatePalette nor CreateObjectWindow is called here, so the page itself must have
    // made the window and its palette for the colour to show.
    m_host.PaintAll();
    EXPECT_EQ(m_host.GetCanvas().GetPixel(100, 100), RGB(30, 60, 90));

    page->EditBackground();
    EXPECT_EQ(shown[1].mode, kBackgroundColourMode);
    EXPECT_EQ(shown[1].colour, RGB(30, 60, 90));
    // Looked up again and not reused, so the checks hold even if the page put a new object in
    // place of the old one.
    gradient = dynamic_cast<CGradientWnd*>(page->m_pGradient.get());
    ASSERT_NE(gradient, nullptr);
    EXPECT_FALSE(gradient->m_bSolid);
    // Colour index 6 is mask 7, grey. The chunk must hold the new mask too, or a save would bring
    // back the old colour.
    EXPECT_EQ(gradient->m_nColorMask, 7);
    EXPECT_EQ(gradient->m_nDirection, 3);
    int mask = 0;
    EXPECT_TRUE(gradient->m_chunk.GetInt(17001, mask));
    EXPECT_EQ(mask, 7);
    m_host.PaintAll();
    // Direction 3 puts the brightest entry at the left, so the last column shows entry 0, which is
    // black.
    EXPECT_EQ(m_host.GetCanvas().GetPixel(799, 300), RGB(0, 0, 0)) << "grey from black at the right";
    SetBackgroundDialog(std::move(previous));
}

TEST_F(GradientPageTest, PageColourComesInThroughTheRealTransition)
{
    auto page = LoadPage({MakeChunk("PAGEDATA", {})});
    page->m_bBackgroundColor = 1;
    page->m_crBackground = RGB(200, 100, 50);
    // The canvas is read without a PaintAll in between, so DrawGradient itself must have put the
    // colour there.
    EXPECT_EQ(page->DrawGradient(), 1);
    EXPECT_EQ(m_host.GetCanvas().GetPixel(400, 300), RGB(200, 100, 50)) << "the page's record copies plainly";
    EXPECT_EQ(page->m_pTransition->GetEnabled(), 0);
}

// ---------------------------------------------------------------- crosshair

TEST(Crosshair, DrawingTwiceRestoresThePixels)
{
    platform::WindowHost host;
    host.Resize(60, 40);
    platform::Window window;
    window.Create(nullptr, RECT{0, 0, 60, 40}, WS_VISIBLE);
    host.SetRoot(&window);
    // Each pixel gets a colour of its own, with 236 and 234 as the largest values, so a pixel
    // restored from the wrong place would be noticed.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            host.GetCanvas().SetPixel(x, y, RGB(x * 4, y * 6, 77));
    platform::Canvas before(60, 40);
    before.BitBlt(0, 0, 60, 40, host.GetCanvas(), 0, 0);

    CCrosshair crosshair;
    crosshair.MoveTo(window, 20, 10); // first erases at -1, -1: nothing visible
    // The lines invert what is below them: pixel (20, 30) was 80, 180, 77. The lines cover the
    // full height and width, so both checks lie away from the crossing point.
    EXPECT_EQ(host.GetCanvas().GetPixel(20, 30), RGB(255 - 80, 255 - 180, 255 - 77)) << "the vertical line";
    EXPECT_EQ(host.GetCanvas().GetPixel(50, 10), RGB(255 - 200, 255 - 60, 255 - 77)) << "the horizontal line";
    EXPECT_EQ(host.GetCanvas().GetPixel(0, 0), before.GetPixel(0, 0));
    crosshair.MoveTo(window, 30, 25);
    EXPECT_EQ(host.GetCanvas().GetPixel(20, 30), before.GetPixel(20, 30)) << "the old lines are gone";
    // Drawing at the same position inverts the same pixels once more, which brings the old colours
    // back.
    crosshair.Draw(window, 30, 25, FALSE);
    // Compares the whole canvas, so the crossing point and both earlier positions are covered as
    // well.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(host.GetCanvas().GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;

    // Places the mouse before Begin, which draws the first lines at the mouse position; the check
    // at x = 12 depends on it.
    host.MouseMove(0, POINT{12, 8});
    crosshair.Begin(window);
    EXPECT_TRUE(crosshair.m_bActive);
    EXPECT_EQ(platform::Window::GetCapture(), &window);
    EXPECT_NE(host.GetCanvas().GetPixel(12, 30), before.GetPixel(12, 30));
    crosshair.End(window);
    // After End the position is back at -1, outside the window, so the next MoveTo has no visible
    // lines to erase.
    EXPECT_EQ(crosshair.m_nX, -1);
    EXPECT_TRUE(crosshair.m_bCleared);
    EXPECT_EQ(platform::Window::GetCapture(), nullptr);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(host.GetCanvas().GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
    // The window is declared after the host and is destroyed first, so the host has to let go of
    // it here.
    host.SetRoot(nullptr);
}
