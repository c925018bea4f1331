/*
 * Drives a CPage and the course objects around it through small stand-alone scenes: stacking and
 * painting, hot keys, the page action, palettes, deletion, question resets, media listing and
 * dropped files. Test objects enter a page either by being pushed straight into its lists or
 * through a creator registered for their kind, and the tests then read back what the page did to
 * them. The page owns what it is given, so the tests keep raw pointers beside it and may
 * dereference them only while the page still holds the object. Commands are posted rather than
 * sent, so a test that expects one has to pump the message loop first.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

#include "course/ActionExecutor.h"
#include "course/CourseTestSupport.h"
#include "course/PageTestSupport.h"
#include "platform/Canvas.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

namespace {

using namespace corvanta::testing;

// The colours all differ, so one sampled pixel tells which object lies on top at that point.
constexpr COLORREF kGradientColour = RGB(10, 10, 10);
constexpr COLORREF kBackgroundColour = RGB(40, 40, 40);
constexpr COLORREF kImageColour = RGB(200, 0, 0);
constexpr COLORREF kLaterImageColour = RGB(0, 200, 0);
constexpr COLORREF kButtonColour = RGB(0, 0, 200);

// Fills its whole client area, so that nothing beneath it shows through and stacking can be judged
// from single pixels.
class SolidWindow : public platform::Window {
public:
    COLORREF colour = 0;

protected:
    void OnPaint(platform::Canvas& canvas) override
    {
        canvas.FillSolidRect(GetClientRect(), colour);
    }
};

// A page object that paints itself in one colour and may carry a hot key.
class SolidObject : public CPageObject {
public:
    // The window is created here as a visible child of the given view window, so an object can be
    // painted and stacked as soon as it is in a list.
    SolidObject(platform::Window* view, COLORREF colour, RECT rect)
    {
        m_window.colour = colour;
        m_window.Create(view, rect, WS_CHILD | WS_VISIBLE);
    }
    platform::Window* GetWindow() override { return &m_window; }
    // Reports success without doing anything, because the constructor has already created the
    // window.
    BOOL CreateObjectWindow(UINT, const RECT&, platform::Window*, UINT) override { return TRUE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int) override {}
    // Compares the modifiers exactly. The page has to cut them to their low 16 bits before it
    // asks, or a stray high bit would make every match fail.
    BOOL MatchesHotKey(UINT key, UINT modifiers) const override
    {
        return key == m_nHotKey && modifiers == m_nHotKeyFlags;
    }
    void FreePicture() override { ++m_nFreed; }
    // Keeps each request as text, so a change from Q1 to Q2 is recorded as "Q1>Q2" and a test can
    // compare the whole history at once.
    void RelinkAnswerActions(const std::string& oldId, const std::string& newId) override
    {
        relinks.push_back(oldId + ">" + newId);
    }
    std::vector<std::string> relinks;

    SolidWindow m_window;
    CDataChunk m_chunk;
    UINT m_nHotKey = 0;
    UINT m_nHotKeyFlags = 0;
    int m_nFreed = 0;
};

// A view whose window keeps the commands posted to it.
class CommandView : public TestPageView {
public:
    CommandView() { recorder.Create(nullptr, RECT{0, 0, 800, 600}, WS_VISIBLE); }
    // Hands the page the recording window instead of the base view's own, so that commands the
    // page posts to its view end up in recorder.commands.
    platform::Window* GetWindow() override { return &recorder; }

    CommandWindow recorder;
};

// Gives each test a fresh page on a test view, with null passed where other tests pass a
// container, so nothing here depends on a stored course.
class PageRunTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_page = std::make_unique<CPage>(&m_view, nullptr, CGuid(), "page.pg", nullptr, 1);
    }

    // The list takes ownership; the returned pointer is good only until the page deletes the
    // object or the list is cleared.
    SolidObject* Add(std::vector<std::unique_ptr<CPageObject>>& list, COLORREF colour, RECT rect)
    {
        auto object = std::make_unique<SolidObject>(&m_view.m_window, colour, rect);
        SolidObject* raw = object.get();
        list.push_back(std::move(object));
        return raw;
    }

    // The order of these members matters: they are destroyed in reverse, so the page goes before
    // the view it was given, and the recorder is in place for the whole life of both.
    platform::ScopedMessageRecorder m_messages;
    TestPageView m_view;
    std::unique_ptr<CPage> m_page;
};

// The rectangles overlap so that each sample settles one rule. (10,10) is covered by gradient and
// background only, (150,150) also by the first image, (250,250) by both images, and (320,320) by
// both images and the button.
TEST_F(PageRunTimeTest, PaintsItsObjectsInTheirBands)
{
    // Made top-down in the wrong order on purpose: the bands must put them right.
    Add(m_page->m_buttons, kButtonColour, RECT{300, 300, 400, 400});
    Add(m_page->m_images, kImageColour, RECT{100, 100, 350, 350});
    Add(m_page->m_images, kLaterImageColour, RECT{200, 200, 380, 380});
    m_page->m_pBackground = std::make_unique<SolidObject>(&m_view.m_window, kBackgroundColour,
                                                          RECT{0, 0, 800, 600});
    m_page->m_pGradient = std::make_unique<SolidObject>(&m_view.m_window, kGradientColour,
                                                        RECT{0, 0, 800, 600});
    m_page->FixZOrder();

    platform::Canvas canvas(800, 600);
    m_view.m_window.PaintTree(canvas, RECT{0, 0, 800, 600});
    corvanta::testing::TemporaryFolder folder;
    auto file = std::filesystem::path(folder / "page-bands.png");
    ASSERT_TRUE(canvas.SavePng(file));
    // The picture is read back from the saved file and not from the canvas, so the PNG output is
    // checked along with the stacking.
    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    auto at = [&](int x, int y) {
        // Cairo asks for a flush before a surface's memory is read directly.
        cairo_surface_flush(png);
        // The stride is in bytes and may exceed the width times four, so the row is found with
        // byte arithmetic before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(png) +
                                                      y * cairo_image_surface_get_stride(png));
        // Cairo keeps red in bits 16 to 23 and blue in the low byte, while a COLORREF has red
        // lowest, so the channels are taken apart and put together again. The first image's pixel
        // 0xC80000 becomes RGB(200, 0, 0).
        uint32_t pixel = row[x] & 0xFFFFFF;
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    };
    EXPECT_EQ(at(10, 10), kBackgroundColour) << "the picture lies above the gradient";
    EXPECT_EQ(at(150, 150), kImageColour);
    EXPECT_EQ(at(250, 250), kLaterImageColour) << "a later image lies above an earlier one";
    EXPECT_EQ(at(320, 320), kButtonColour) << "buttons lie above images";
    cairo_surface_destroy(png);
    std::filesystem::remove(file);
}

// The first button wants 'A' with modifiers 2, the second 'B' with modifiers 0. The call with
// 0x10000 must reach the second, since 0x10000 cut to 16 bits is 0.
TEST(PageRunTime, HotKeyReachesTheMatchingButton)
{
    CommandView view;
    CPage page(&view, nullptr, CGuid(), "page.pg", nullptr, 1);
    auto first = std::make_unique<SolidObject>(view.GetWindow(), kButtonColour, RECT{0, 0, 10, 10});
    auto second = std::make_unique<SolidObject>(view.GetWindow(), kButtonColour, RECT{0, 0, 10, 10});
    first->m_nHotKey = 'A';
    first->m_nHotKeyFlags = 2;
    second->m_nHotKey = 'B';
    CPageObject* secondButton = second.get();
    page.m_buttons.push_back(std::move(first));
    page.m_buttons.push_back(std::move(second));

    EXPECT_EQ(page.HandleHotKey('B', 0x10000), 1) << "only the low 16 modifier bits count";
    EXPECT_EQ(page.m_pHotKeyButton, secondButton);
    // The hot key only posts its command; the recorder has nothing until the loop has run.
    platform::MessageLoop::Current().Pump();
    ASSERT_EQ(view.recorder.commands.size(), 1u);
    EXPECT_EQ(view.recorder.commands[0].first, 34167u);
    EXPECT_EQ(view.recorder.commands[0].second, 0);

    // The key fits the first button but modifiers 0 do not equal its 2. A miss must also clear the
    // button remembered from the earlier hit, or a later command would act on the wrong one.
    EXPECT_EQ(page.HandleHotKey('A', 0), 0);
    EXPECT_EQ(page.m_pHotKeyButton, nullptr);
}

// A timer call before loading must leave the tick at 0. Otherwise an action with start time 0
// would run while the page is still incomplete; after loading, the first call both counts and
// executes it.
TEST_F(PageRunTimeTest, PageActionTicksOnlyOnceLoaded)
{
    m_page->m_action.m_nCode = 258;
    m_page->m_action.m_nStartTime = 0;
    m_page->OnTimer();
    EXPECT_EQ(m_page->m_action.m_nTick, 0);
    m_page->m_bLoaded = 1;
    m_page->OnTimer();
    EXPECT_EQ(m_page->m_action.m_nTick, 1);
    EXPECT_EQ(m_page->m_action.m_bExecuted, 1);
}

TEST_F(PageRunTimeTest, BackgroundColourFillsTheView)
{
    EXPECT_EQ(m_page->HasBackground(), 0);
    m_page->m_bBackgroundColor = 1;
    m_page->m_crBackground = RGB(9, 8, 7);
    platform::Canvas canvas(800, 600);
    m_page->DrawBackground(canvas);
    // This is the last pixel of the 800 by 600 canvas, so the fill must reach the far corner.
    EXPECT_EQ(canvas.GetPixel(799, 599), RGB(9, 8, 7));
    Add(m_page->m_images, kImageColour, RECT{0, 0, 1, 1});
    m_page->m_pGradient = std::make_unique<SolidObject>(&m_view.m_window, kGradientColour,
                                                        RECT{0, 0, 1, 1});
    EXPECT_EQ(m_page->HasBackground(), 1);
}

// Mode 0 marks the one object that realises its palette in the foreground, mode 1 the others. An
// image comes before the background picture, and a gradient gets mode 0 only when nothing ahead of
// it is present.
TEST_F(PageRunTimeTest, OnlyTheFirstPaletteOwnerTakesTheForeground)
{
    auto image = std::make_unique<TestPageObject>("IMAGE");
    auto background = std::make_unique<TestPageObject>("BKGIMG");
    TestPageObject* imageObject = image.get();
    TestPageObject* backgroundObject = background.get();
    m_page->m_images.push_back(std::move(image));
    m_page->m_pBackground = std::move(background);
    m_page->AssignPaletteModes();
    EXPECT_EQ(imageObject->m_nPaletteMode, 0);
    EXPECT_EQ(backgroundObject->m_nPaletteMode, 1);

    // Both objects die here, so imageObject and backgroundObject must not be used below this
    // point.
    m_page->m_images.clear();
    m_page->m_pBackground.reset();
    auto gradient = std::make_unique<TestPageObject>("GRADIENT");
    TestPageObject* gradientObject = gradient.get();
    m_page->m_pGradient = std::move(gradient);
    m_page->AssignPaletteModes();
    EXPECT_EQ(gradientObject->m_nPaletteMode, 0);
}

// Two objects are marked in different lists. The first call takes the image and leaves both
// buttons, the second takes the marked button, and the third returns 0 because the remaining
// button was never marked.
TEST_F(PageRunTimeTest, DeletesOneMarkedObjectPerCall)
{
    SolidObject* image = Add(m_page->m_images, kImageColour, RECT{0, 0, 1, 1});
    image->m_bSelected = 1;
    SolidObject* button = Add(m_page->m_buttons, kButtonColour, RECT{0, 0, 1, 1});
    button->m_bSelected = 1;
    Add(m_page->m_buttons, kButtonColour, RECT{0, 0, 1, 1});

    EXPECT_EQ(m_page->DeleteSelectedObject(), 1);
    EXPECT_TRUE(m_page->m_images.empty());
    EXPECT_EQ(m_page->m_buttons.size(), 2u);
    EXPECT_EQ(m_page->DeleteSelectedObject(), 1);
    EXPECT_EQ(m_page->m_buttons.size(), 1u);
    EXPECT_EQ(m_page->DeleteSelectedObject(), 0);
}

// HandleHotKey leaves a raw pointer to the button in m_pHotKeyButton for the command that follows.
// Deleting the button has to clear it, or that command would reach a destroyed object.
TEST_F(PageRunTimeTest, DeletedHotKeyButtonIsNotKeptForTheViewsCommand)
{
    SolidObject* button = Add(m_page->m_buttons, kButtonColour, RECT{0, 0, 1, 1});
    button->m_nHotKey = 'H';
    ASSERT_EQ(m_page->HandleHotKey('H', 0), 1);
    button->m_bSelected = 1;
    EXPECT_EQ(m_page->DeleteSelectedObject(), 1);
    EXPECT_EQ(m_page->m_pHotKeyButton, nullptr);
}

TEST(PageRunTime, DeletedObjectsLeaveTheViewsSelectionFirst)
{
    // The view's selection must never keep an object the page deleted.
    class SelectionView : public TestPageView {
    public:
        void RemoveFromSelection(CPageObject* object) override { removed.push_back(object); }
        std::vector<CPageObject*> removed;
    } view;
    CPage page(&view, nullptr, CGuid(), "page.pg", nullptr, 1);
    auto video = std::make_unique<SolidObject>(&view.m_window, kImageColour, RECT{0, 0, 1, 1});
    auto background = std::make_unique<SolidObject>(&view.m_window, kBackgroundColour, RECT{0, 0, 1, 1});
    video->m_bSelected = 1;
    background->m_bSelected = 1;
    // The addresses are taken before ownership moves to the page. After the deletions they serve
    // for comparison only and must not be followed.
    const CPageObject* expected[] = {video.get(), background.get()};
    page.m_videos.push_back(std::move(video));
    page.m_pBackground = std::move(background);

    EXPECT_EQ(page.DeleteSelectedObject(), 1);
    EXPECT_EQ(page.DeleteSelectedObject(), 1);
    EXPECT_TRUE(page.m_videos.empty());
    EXPECT_EQ(page.m_pBackground, nullptr);
    // One notice is expected per deletion, the video before the background, which is also the
    // order in which the page finds them.
    ASSERT_EQ(view.removed.size(), 2u);
    EXPECT_EQ(view.removed[0], expected[0]);
    EXPECT_EQ(view.removed[1], expected[1]);
}

// Calls that have nothing to act on, such as a null page, an unknown question id or a page without
// text boxes, must pass quietly, which the message count at the end confirms.
TEST_F(PageRunTimeTest, ResetQuestionsActionReachesThePage)
{
    TestKinds kinds({}, {PAGE_OBJECT_MULTIPLE_CHOICE});
    ASSERT_NE(m_page->InsertObjectWindow(PAGE_OBJECT_MULTIPLE_CHOICE, 0), nullptr);
    ResetPageQuestions(m_page.get());
    ResetPageQuestions(nullptr);
    m_page->SelectAnswer("no such question", "A");
    EXPECT_EQ(m_page->SpellCheckTextBoxes(), 0) << "no text box";
    EXPECT_EQ(m_page->GetPlainText(), "");
    EXPECT_EQ(m_messages.Count(), 0u);
}

// The action is nested inside the button chunk, so listing the files means looking into sub-chunks
// too. The names come in file order, with the button's own picture ahead of its action's sound.
TEST(PageCommands, MediaFilesListObjectAndActionNames)
{
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, folder / "course.aqc", 16, 512, 512));
    CDataChunk button = MakeChunk("FCNBT", {{0, 1}});
    button.SetString(26, "face.bmp");
    CDataChunk action = MakeChunk("ACTION", {{14000, 4}}, "play.wav");
    button.SetDataChunk(14999, &action);
    CDataChunk image = MakeChunk("IMAGE", {}, "picture.png");
    image.SetString(27, "");
    ASSERT_TRUE(AddInternalFile(container, "page.pg", ChunkFileBytes({button, image})));

    TestPageView view;
    CPage page(&view, nullptr, CGuid(), "page.pg", &container, 1);
    auto names = page.GetMediaFiles("");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(*names, (std::vector<std::string>{"face.bmp", "play.wav", "picture.png"}));

    // A page file that cannot be read gives a null result and a message, which keeps it apart from
    // a page that merely uses no media.
    EXPECT_EQ(page.GetMediaFiles("missing.pg"), nullptr);
    EXPECT_EQ(messages.Last().id, 118015u);
}

// A question whose id changes when it is renewed.
class RenewableQuestion : public TestHostedObject {
public:
    RenewableQuestion() : TestHostedObject("MC") {}
    std::string GetObjectId() const override { return m_id; }
    // The new id is the same on every call, so a test must put m_id back to "Q1" before a second
    // renewal can show a change.
    void RenewIds(int) override { m_id = "Q2"; }
    BOOL CanReset() const override { return TRUE; }
    void ResetQuestion() override { ++m_nResets; }
    std::string m_id = "Q1";
    int m_nResets = 0;
};

TEST_F(PageRunTimeTest, RenewedQuestionTakesItsAnswerLinksAlong)
{
    RenewableQuestion* question = nullptr;
    // The lambda stores the new object's address in a local of this test, as the page itself will
    // own the object.
    RegisterHostedObjectCreator(PAGE_OBJECT_MULTIPLE_CHOICE, [&](CPageObjectWindow&) {
        auto made = std::make_unique<RenewableQuestion>();
        question = made.get();
        return made;
    });
    ASSERT_NE(m_page->InsertObjectWindow(PAGE_OBJECT_MULTIPLE_CHOICE, 0), nullptr);
    // The creator is taken out again right after use because it refers to that local variable,
    // which is gone once the test ends.
    RegisterHostedObjectCreator(PAGE_OBJECT_MULTIPLE_CHOICE, nullptr);
    ASSERT_NE(question, nullptr);
    SolidObject* button = Add(m_page->m_buttons, kButtonColour, RECT{0, 0, 1, 1});

    ResetPageQuestions(m_page.get());
    EXPECT_EQ(question->m_nResets, 1);

    // The ids are renewed here as well; only the second argument decides whether the buttons'
    // actions follow.
    m_page->RenewQuestionIds(1, 0);
    EXPECT_TRUE(button->relinks.empty()) << "relink 0 changes no action";
    question->m_id = "Q1";
    m_page->RenewQuestionIds(1, 1);
    EXPECT_EQ(button->relinks, (std::vector<std::string>{"Q1>Q2"}));
}

class DropView : public TestPageView {
public:
    // Claims success without touching the disk, so the dropped path need not exist.
    int CopyFileIntoCourse(const std::string& fileName) override
    {
        copied.push_back(fileName);
        return 1;
    }
    std::vector<std::string> copied;
};

// Has a real action for the drop to fill in, and counts how often its caption is offered.
class ButtonWithAction : public TestPageObject {
public:
    ButtonWithAction() : TestPageObject("FCNBT") {}
    CAction* GetAction() override { return &m_action; }
    void SetNavCaption() override { ++navCaptions; }
    CAction m_action;
    int navCaptions = 0;
};

// Only the wave file may leave a trace: the refused document must add neither a button nor a
// copied file, so both counts stay at 1. The button's left edge is the x of the drop point, 40.
TEST(PageCommands, DroppedWaveBecomesAButtonThatPlaysIt)
{
    DropView view;
    CPage page(&view, nullptr, CGuid(), "page.pg", nullptr, 1);
    RegisterPageObjectCreator("FCNBT", [](CPage&) { return std::make_unique<ButtonWithAction>(); });
    EXPECT_EQ(page.DropMediaFile(40, 50, "C:\\sounds\\Hello.wav"), 1);
    EXPECT_EQ(page.DropMediaFile(40, 50, "letter.doc"), 0);
    RegisterPageObjectCreator("FCNBT", nullptr);
    ASSERT_EQ(page.m_buttons.size(), 1u);
    CAction* action = page.m_buttons[0]->GetAction();
    EXPECT_EQ(action->m_nCode, 4);
    EXPECT_EQ(action->m_strMediaName, "C:\\sounds\\Hello.wav");
    EXPECT_EQ(action->m_nStartTime, -1);
    EXPECT_EQ(action->m_nDuration, -1);
    EXPECT_EQ(action->m_nResetTime, -1);
    EXPECT_EQ(page.m_buttons[0]->GetWindow()->GetWindowRectInParent().left, 40);
    // Offered when the button is made, and again once it has its code.
    EXPECT_EQ(static_cast<ButtonWithAction*>(page.m_buttons[0].get())->navCaptions, 2);
    EXPECT_EQ(view.copied.size(), 1u);
}

} // namespace
