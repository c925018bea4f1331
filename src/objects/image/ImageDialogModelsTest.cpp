// The image dialogs' decisions, without their windows: the z-order list, the hotspot list, the
// marker dialog's placing of markers, and the image window of "Display an image".
#include <gtest/gtest.h>

#include "course/Page.h"
#include "objects/image/HotspotDialogModel.h"
#include "objects/image/ImageObjects.h"
#include "objects/image/ImageTestFixture.h"
#include "objects/image/ImageWindowSurface.h"
#include "objects/image/ImageZOrder.h"
#include "objects/image/MarkerDialogModel.h"
#include "platform/Display.h"
#include "platform/Launcher.h"

using namespace corvanta::testing;

// ---------------------------------------------------------------- z-order

namespace {

// One row of the z-order table: the page's files, the moves made in the dialog, and two expected
// orders. The list and the page are kept apart because they differ when the dialog is cancelled.
struct ZOrderCase {
    const char* name;
    std::vector<std::string> files;
    // The number counts only for 's'; the 'u' and 'd' steps carry a 0 that the test never reads.
    std::vector<std::pair<char, int>> steps; // 'u' up or 'd' down from a selection; 's' select
    bool save;
    std::vector<std::string> rows;       // the list afterwards
    std::vector<std::string> pageOrder;  // the page's images afterwards
};

class ImageZOrder : public ::testing::TestWithParam<ZOrderCase> {};

} // namespace

// Replays one row: fills a page, lets the model take the steps, saves or not, then compares the
// model's rows and the page's own images with the row.
TEST_P(ImageZOrder, MovesSaveAndCancel)
{
    const ZOrderCase& c = GetParam();
    TestPageView view;
    CPage page(&view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
    for (const std::string& file : c.files) {
        // The page holds plain test objects with nothing set but a file name, so no image window
        // or picture file is needed.
        auto image = std::make_unique<TestPageObject>("IMAGE");
        image->m_strFile = file;
        page.m_images.push_back(std::move(image));
    }
    ImageZOrderModel model(&page);
    for (const auto& [step, index] : c.steps) {
        if (step == 's')
            model.m_nSelection = index;
        else if (step == 'u')
            model.MoveUp();
        else
            model.MoveDown();
    }
    // A row with save false plays Cancel: the model is simply not told to save, and the page must
    // still have its first order.
    if (c.save)
        model.Save();
    std::vector<std::string> rows;
    for (const ImageZOrderModel::Row& row : model.Rows())
        rows.push_back(row.text);
    EXPECT_EQ(rows, c.rows);
    std::vector<std::string> order;
    for (const auto& image : page.m_images)
        order.push_back(image->GetFileName());
    EXPECT_EQ(order, c.pageOrder);
}

// Traced for SaveTakesTheNewOrder: with c selected, a b c becomes a c b and then c a b, as the
// selection follows the moved row; selecting row 1 (a) and moving down gives c b a. The case names
// become gtest names, so each must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageZOrder,
    ::testing::Values(
        ZOrderCase{"NoImages", {}, {{'s', 0}, {'u', 0}}, true, {"There are no Images on this page to order."}, {}},
        ZOrderCase{"OneImageStays", {"a.png"}, {{'s', 0}, {'u', 0}, {'d', 0}}, true, {"a.png"}, {"a.png"}},
        ZOrderCase{"NamesAfterTheLastBackslash",
                   {"C:\\media\\pics\\a.png", "b.gif", "x\\c.jpg"},
                   {},
                   false,
                   {"a.png", "b.gif", "c.jpg"},
                   {"C:\\media\\pics\\a.png", "b.gif", "x\\c.jpg"}},
        ZOrderCase{"UpOnTheFirstAndDownOnTheLastChangeNothing",
                   {"a", "b", "c"},
                   {{'s', 0}, {'u', 0}, {'s', 2}, {'d', 0}},
                   true,
                   {"a", "b", "c"},
                   {"a", "b", "c"}},
        ZOrderCase{"WithoutASelectionNothingMoves", {"a", "b"}, {{'u', 0}, {'d', 0}}, true, {"a", "b"}, {"a", "b"}},
        ZOrderCase{"SaveTakesTheNewOrder",
                   {"a", "b", "c"},
                   {{'s', 2}, {'u', 0}, {'u', 0}, {'s', 1}, {'d', 0}},
                   true,
                   {"c", "b", "a"},
                   {"c", "b", "a"}},
        ZOrderCase{"CancelKeepsThePageOrder",
                   {"a", "b", "c"},
                   {{'s', 2}, {'u', 0}, {'u', 0}},
                   false,
                   {"c", "a", "b"},
                   {"a", "b", "c"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Without a page the model still offers one row, the notice, but refuses ordering. Save must
// simply return here, as there is no page to write to.
TEST(ImageZOrderWithoutPage, ListsTheNotice)
{
    ImageZOrderModel model(nullptr);
    ASSERT_EQ(model.Rows().size(), 1u);
    EXPECT_FALSE(model.CanOrder());
    model.Save();
}

// ---------------------------------------------------------------- hotspot dialog

namespace {

// Gives each hotspot test a preview window with a 200 x 150 picture and no hotspots of its own;
// the model under test works on this preview.
class HotspotDialogTest : public ImageWindowTest {
protected:
    void SetUp() override
    {
        ImageWindowTest::SetUp();
        m_preview = MakeImage(kHotspotPreviewRect);
        HotspotDialogModel::SetUpPreview(*m_preview, nullptr, WritePattern("preview.png", 200, 150));
    }
    // Adds three triangles, each 10 pixels right of the one before. Their first points have x = 0,
    // 10 and 20, so a test can tell from that one coordinate which hotspot is left after a
    // deletion.
    static void Three(CHotspotArray& hotspots)
    {
        for (int i = 0; i < 3; ++i) {
            CPointArray hotspot;
            hotspot.Add(POINT{i * 10, 0});
            hotspot.Add(POINT{i * 10 + 5, 5});
            hotspot.Add(POINT{i * 10, 5});
            // The first differs from the others in its flags, so the check boxes show whether the
            // right entry's flags were read.
            hotspot.m_dwFlags = i == 0 ? HOTSPOT_LEFT_BUTTON | HOTSPOT_SHIFT : HOTSPOT_RIGHT_BUTTON;
            hotspots.Add(hotspot);
        }
    }
    std::unique_ptr<CImage> m_preview;
};

} // namespace

// Follows the selection through deletions: from the first entry to the new first, from a later one
// to the entry before it, and to -1 once the list is empty.
TEST_F(HotspotDialogTest, DeletingTheFirstOfThreeThenTheLastRemaining)
{
    CHotspotArray source;
    Three(source);
    HotspotDialogModel model(*m_preview);
    model.Open(&source);
    EXPECT_EQ(model.Entries(), (std::vector<std::string>{"#1", "#2", "#3"}));
    EXPECT_EQ(model.Selection(), 2) << "the last entry is selected";
    EXPECT_TRUE(model.SelectionControlsEnabled());

    model.SelectionChanged(0);
    EXPECT_EQ(m_preview->m_nSelectedHotspot, 0);
    // Two of the six boxes are ticked, for the left button and Shift that Three gave the first
    // hotspot.
    EXPECT_EQ(model.Checks(), (HotspotChecks{1, 0, 0, 0, 0, 1}));
    model.Delete();
    // Entries are numbered by position, so the remaining two are #1 and #2 again rather than #2
    // and #3.
    EXPECT_EQ(model.Entries(), (std::vector<std::string>{"#1", "#2"}));
    EXPECT_EQ(model.Selection(), 0) << "the new first entry";
    EXPECT_EQ(m_preview->GetHotspotArray().GetSize(), 2);
    // x = 10 belongs to the second triangle, which proves that the first was the one removed.
    EXPECT_EQ(m_preview->GetHotspotArray().GetAt(0)->GetAt(0).x, 10);

    // Two entries are left, so index 1 is the last; deleting it must not leave the selection past
    // the end.
    model.SelectionChanged(1);
    model.Delete();
    EXPECT_EQ(model.Selection(), 0) << "the entry before the deleted one";
    model.Delete();
    EXPECT_TRUE(model.Entries().empty());
    EXPECT_EQ(model.Selection(), -1);
    EXPECT_FALSE(model.SelectionControlsEnabled());
    EXPECT_EQ(m_preview->m_nSelectedHotspot, -1);
    model.Delete(); // nothing selected: nothing happens
}

// Opening a list in which two hotspots share an action identity must give the later one a new
// identity in the preview, while the first holder and any unique identity stay as they were.
TEST_F(HotspotDialogTest, SharedActionIdentitiesAreRenewedOthersKept)
{
    CHotspotArray source;
    Three(source);
    const CGuid shared = source.GetAt(0)->m_action.m_guid;
    // Makes the third hotspot a duplicate of the first; the second keeps its own identity as the
    // control.
    source.GetAt(2)->m_action.m_guid = shared;
    const CGuid own = source.GetAt(1)->m_action.m_guid;
    HotspotDialogModel model(*m_preview);
    model.Open(&source);
    // The checks read the preview's array, since Open works on a copy and the source must stay as
    // it was.
    CHotspotArray& shown = m_preview->GetHotspotArray();
    EXPECT_TRUE(shown.GetAt(0)->m_action.m_guid == shared);
    EXPECT_TRUE(shown.GetAt(1)->m_action.m_guid == own);
    EXPECT_FALSE(shown.GetAt(2)->m_action.m_guid == shared);
    EXPECT_TRUE(source.GetAt(2)->m_action.m_guid == shared) << "the image's own list is untouched";
}

// Draws a hotspot with the mouse as an author would, then sets its trigger boxes. The model's
// controls are off from BeginAdd until EndDefine.
TEST_F(HotspotDialogTest, TriggerBoxesSetTheSelectedFlagsAndDrawingAddsAnEntry)
{
    HotspotDialogModel model(*m_preview);
    // A null list is allowed and opens the dialog empty.
    model.Open(nullptr);
    EXPECT_FALSE(model.SelectionControlsEnabled());
    model.BeginAdd(false);
    EXPECT_EQ(m_messages.Last().id, 25002u);
    EXPECT_FALSE(model.ControlsEnabled());
    EXPECT_TRUE(m_preview->IsCapturing());
    // The preview reports the end of drawing as a command to its parent window. This handler
    // stands in for the dialog, which passes that command on to the model.
    m_root.onCommand = [&](UINT id) {
        if (id == IDC_HOTSPOT_END_DEFINE)
            model.EndDefine();
    };
    m_preview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    m_preview->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(90, 80));
    // The posted messages have to be pumped before the checks, or EndDefine would not yet have
    // run.
    platform::MessageLoop::Current().Pump();
    EXPECT_TRUE(model.ControlsEnabled());
    ASSERT_EQ(model.Entries(), (std::vector<std::string>{"#1"}));
    EXPECT_EQ(model.Selection(), 0);
    model.ChecksChanged(HotspotChecks{1, 0, 1, 0, 1, 0});
    // The boxes do not stand in bit order: the first, third and fifth give 0x01 + 0x08 + 0x20 =
    // 0x29, where plain bit order would give 0x15.
    EXPECT_EQ(m_preview->GetHotspotArray().GetAt(0)->m_dwFlags, 0x01u | 0x20u | 0x08u);
    // 0x3F sets all six flag bits, so the round trip shows that no flag is lost or swapped between
    // the two conversions.
    EXPECT_EQ(FlagsFromChecks(ChecksFromFlags(0x3F)), 0x3Fu);

    // The other kind of drawing has its own message and sets the preview's capture kind to 1.
    model.BeginAdd(true);
    EXPECT_EQ(m_messages.Last().id, 25001u);
    EXPECT_EQ(m_preview->m_nCaptureKind, 1);
    EXPECT_EQ(model.EditFunction(nullptr, &m_root, nullptr), IDCANCEL);
}

// The model gets a pointer to the image's own list, so a deletion or a drawn shape that wrote
// through it would change the count of three.
TEST_F(HotspotDialogTest, CancelLeavesTheImagesHotspots)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    CHotspotArray own;
    Three(own);
    image->GetHotspotArray().Copy(own);
    HotspotDialogModel model(*m_preview);
    model.Open(&image->GetHotspotArray());
    model.Delete();
    model.Delete();
    // Draws straight on the preview, without the model's BeginAdd, so the preview's list is
    // changed in both ways before the cancel.
    m_preview->m_nCaptureKind = 0;
    m_preview->BeginHotspotCapture(IDC_HOTSPOT_END_DEFINE);
    m_preview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    m_preview->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(90, 80));
    // Cancel: the image is never given the preview's list.
    EXPECT_EQ(image->GetHotspotArray().GetSize(), 3);
}

// ---------------------------------------------------------------- marker dialog

namespace {

// Gives each marker test a preview whose picture is shown pixel for pixel, so mouse positions can
// be compared directly with picture rectangles.
class MarkerDialogTest : public ImageWindowTest {
protected:
    void SetUp() override
    {
        ImageWindowTest::SetUp();
        m_preview = MakeImage(kMarkerPreviewRect);
        // A picture as wide as the preview's client: window and picture pixels are the same.
        MarkerDialogModel::SetUpPreview(*m_preview, nullptr, WritePattern("m.png", 522, 335));
    }
    // Places one marker from start to end: Add, press at left/top, release at right/bottom, then
    // EndDefine. The rectangle is a pair of points and may run backwards. The result refers to the
    // last element of the preview's array, so read it before the next Drag adds another.
    const CMarker& Drag(MarkerDialogModel& model, RECT drag)
    {
        model.Add();
        m_preview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(drag.left, drag.top));
        m_preview->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(drag.right, drag.bottom));
        platform::MessageLoop::Current().Pump();
        // The root window only records the command here; the helper then calls EndDefine itself,
        // as the dialog would on receiving it.
        EXPECT_EQ(m_root.commands.back(), static_cast<UINT>(IDC_MARKER_END_DEFINE));
        model.EndDefine();
        return m_preview->GetMarkers()[m_preview->GetMarkers().GetSize() - 1];
    }
    std::unique_ptr<CImage> m_preview;
};

} // namespace

// A drag of a single pixel must not leave a marker too small to find: the one placed is 98 pixels
// wide and high, with its left and top at 2.
TEST_F(MarkerDialogTest, AClickPlacesAMarkerLargeEnoughToSee)
{
    MarkerDialogModel model(*m_preview);
    model.m_template.m_nShape = MARKER_SHAPE_RECTANGLE;
    const CMarker& marker = Drag(model, RECT{40, 40, 41, 41});
    EXPECT_EQ(marker.m_rcWindow.left, 2);
    EXPECT_EQ(marker.m_rcWindow.right, 100);
    EXPECT_EQ(marker.m_rcWindow.top, 2);
    EXPECT_EQ(marker.m_rcWindow.bottom, 100);
    EXPECT_EQ(marker.m_strText, " ") << "empty text becomes a single space";
    EXPECT_EQ(marker.m_nBitmap, 0) << "untouched bitmap buttons give no bitmap";
    // Stops the test here if there is no window, as the next checks go through the pointer.
    ASSERT_TRUE(marker.m_pWindow);
    EXPECT_TRUE(marker.m_pWindow->m_bShowTracker);
    EXPECT_EQ(marker.m_pWindow->GetDlgCtrlID(), kMarkerWindowId);
}

// The drag holds the press point and the release point, in that order; placed is the upright
// rectangle expected from them.
struct LineDragCase {
    RECT drag;
    int direction;
    RECT placed;
};

// Window y grows downwards, so a press at (100, 100) with a release at (50, 60) goes up and left
// and is stored as 50, 60, 100, 100. An exactly vertical or horizontal drag has no width or height
// and gets one pixel: x from 70 to 70 becomes 70 to 71.
TEST_F(MarkerDialogTest, LinesTakeTheirDirectionFromTheDrag)
{
    const LineDragCase cases[] = {
        {{100, 100, 50, 60}, MARKER_UP_LEFT, {50, 60, 100, 100}},
        {{50, 60, 100, 100}, MARKER_DOWN_RIGHT, {50, 60, 100, 100}},
        {{50, 100, 100, 60}, MARKER_UP_RIGHT, {50, 60, 100, 100}},
        {{100, 60, 50, 100}, MARKER_DOWN_LEFT, {50, 60, 100, 100}},
        {{70, 100, 70, 40}, MARKER_UP, {70, 40, 71, 100}},
        {{70, 40, 70, 100}, MARKER_DOWN, {70, 40, 71, 100}},
        {{40, 70, 100, 70}, MARKER_RIGHT, {40, 70, 100, 71}},
        {{100, 70, 40, 70}, MARKER_LEFT, {40, 70, 100, 71}},
    };
    MarkerDialogModel model(*m_preview);
    model.m_template.m_nShape = MARKER_SHAPE_LINE;
    model.m_template.m_strText = "L";
    // One model and one preview serve all eight drags, so the markers pile up and Drag returns the
    // newest.
    for (const LineDragCase& c : cases) {
        const CMarker& marker = Drag(model, c.drag);
        EXPECT_EQ(marker.m_nDirection, c.direction);
        // The direction is also written to the template, not just to the placed marker.
        EXPECT_EQ(model.m_template.m_nDirection, c.direction);
        EXPECT_EQ(marker.m_rcWindow.left, c.placed.left) << c.direction;
        EXPECT_EQ(marker.m_rcWindow.top, c.placed.top) << c.direction;
        EXPECT_EQ(marker.m_rcWindow.right, c.placed.right) << c.direction;
        EXPECT_EQ(marker.m_rcWindow.bottom, c.placed.bottom) << c.direction;
    }
}

// Opening must report, once, that a marker was too small and had to be widened, and must stay
// silent when none was.
TEST_F(MarkerDialogTest, TinyMarkersOpenWidenedWithTheirMessage)
{
    CMarker tiny;
    tiny.m_rect = RECT{300, 100, 300, 140}; // no width on the picture
    CMarker fine;
    fine.m_rect = RECT{10, 10, 60, 40};
    // Any value other than 0 will do: the check below shows that opening clears the scale in the
    // preview's copy.
    fine.m_dFontScale = 3;
    const std::vector<CMarker> markers{tiny, fine};
    MarkerDialogModel model(*m_preview);
    EXPECT_TRUE(model.Open(&markers));
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().id, 51001u);
    const CMarker& widened = m_preview->GetMarkers()[0];
    // The width goes from 0 to 98, the same size that a bare click gets.
    EXPECT_EQ(widened.m_rcWindow.right - widened.m_rcWindow.left, 98);
    EXPECT_EQ(widened.m_rcWindow.top, 100);
    EXPECT_EQ(m_preview->GetMarkers()[1].m_dFontScale, 0);

    // A second model opens on the same preview, which is not emptied in between; the message list
    // is cleared so that only this opening is counted.
    MarkerDialogModel calm(*m_preview);
    m_messages.Clear();
    const std::vector<CMarker> one{fine};
    EXPECT_FALSE(calm.Open(&one));
    EXPECT_EQ(m_messages.Count(), 0u);

    // Left as it was widened, the marker keeps the size it was given to be seen.
    const RECT shown = m_preview->GetMarkers()[0].m_rcWindow;
    // The widened rectangle is what gets stored, converted to picture pixels; the original one
    // without width does not come back.
    EXPECT_EQ(calm.TakeMarkers()[0].m_rect, m_preview->WindowRectToPicture(shown));
}

// Here one window pixel is one picture pixel, so the drag's numbers return unchanged and the font
// height of -18 becomes a scale of 18.0.
TEST_F(MarkerDialogTest, OkGivesPictureRectanglesAndFontScales)
{
    MarkerDialogModel model(*m_preview);
    model.m_template.m_font.lfHeight = -18;
    model.m_template.m_strText = "Valve";
    model.m_nBitmapChoice = 3;
    Drag(model, RECT{20, 30, 120, 90});
    std::vector<CMarker> records = model.TakeMarkers();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_rect.left, 20);
    EXPECT_EQ(records[0].m_rect.bottom, 90);
    EXPECT_EQ(records[0].m_dFontScale, 18.0);
    EXPECT_EQ(records[0].m_nBitmap, 3);
    EXPECT_EQ(records[0].m_strText, "Valve");
    // The records taken out for the page must not carry the preview's marker windows along.
    EXPECT_EQ(records[0].m_pWindow, nullptr);
}

// Converting to window pixels and back loses odd coordinates: at half size 101 falls at 50.5, and
// whichever whole pixel is taken, doubling gives 100 or 102. An unmoved marker must therefore keep
// its stored rectangle.
TEST_F(MarkerDialogTest, MarkersLeftWhereTheyOpenedKeepTheirPlaceOnAScaledPicture)
{
    // A picture twice the preview's size: window pixels do not fall on picture pixels.
    MarkerDialogModel::SetUpPreview(*m_preview, nullptr, WritePattern("big.png", 1044, 670));
    std::vector<CMarker> markers(2);
    markers[0].m_rect = RECT{101, 101, 201, 151};
    markers[1].m_rect = RECT{300, 200, 420, 260};
    for (CMarker& marker : markers)
        marker.m_font.lfHeight = -18;
    // The first rectangles are kept for comparison, because each round feeds its result into the
    // next and even a small drift would add up.
    const std::vector<CMarker> opened = markers;
    // Each opening and OK of the dialog, as an author who looks at the markers and moves none.
    for (int round = 0; round < 3; ++round) {
        // Each round starts from an empty preview, so the two markers checked can only come from
        // this opening.
        m_preview->GetMarkers().RemoveAll();
        MarkerDialogModel model(*m_preview);
        model.Open(&markers);
        markers = model.TakeMarkers();
        ASSERT_EQ(markers.size(), 2u);
        for (size_t i = 0; i < markers.size(); ++i) {
            EXPECT_EQ(markers[i].m_rect, opened[i].m_rect) << "round " << round << ", marker " << i;
            EXPECT_EQ(markers[i].m_dFontScale, 36.0) << "18 pixels on a picture shown at half its size";
        }
    }

    // A marker the author moves takes the picture rectangle of its new place.
    m_preview->GetMarkers().RemoveAll();
    MarkerDialogModel model(*m_preview);
    model.Open(&markers);
    // Only the second marker is moved; the first must still return its opening rectangle, so the
    // choice is made for each marker by itself.
    m_preview->GetMarkers()[1].m_pWindow->MoveWindow(RECT{10, 20, 70, 50}, TRUE);
    markers = model.TakeMarkers();
    EXPECT_EQ(markers[0].m_rect, opened[0].m_rect);
    EXPECT_EQ(markers[1].m_rect, m_preview->WindowRectToPicture(RECT{10, 20, 70, 50}));
}

// Choices on the text page change the template and also become the defaults that later markers
// start with.
TEST_F(MarkerDialogTest, TextPageChoicesWriteTheMarkerSettings)
{
    MarkerDialogModel model(*m_preview);
    LOGFONT font;
    font.lfFaceName = "Courier New";
    font.lfWeight = 700;
    font.lfHeight = -27;
    font.lfItalic = 1;
    // The size is given in tenths of a point: 140 shows as "14 pt." on the button.
    model.FontChosen(font, RGB(9, 8, 7), 140);
    EXPECT_EQ(MarkerDialogModel::FontButtonText(model.m_template), "Courier New Bold Italic 14 pt.");
    EXPECT_EQ(model.m_template.m_crText, RGB(9, 8, 7));
    model.BackgroundChosen(RGB(1, 200, 3));
    // A newly made marker, never touched by the model, already has the chosen font and background.
    CMarker next;
    EXPECT_EQ(next.m_font.lfFaceName, "Courier New");
    EXPECT_EQ(next.m_font.lfHeight, -27);
    EXPECT_EQ(next.m_font.lfItalic, 1);
    EXPECT_EQ(next.m_crBackground, RGB(1, 200, 3));
    // With normal weight, no italic and a negative point size, those parts are left out and only
    // the face name and its trailing space remain.
    CMarker plain;
    plain.m_font.lfWeight = 400;
    plain.m_font.lfItalic = 0;
    plain.m_nPointSize = -1;
    EXPECT_EQ(MarkerDialogModel::FontButtonText(plain), "Courier New ");

    std::array<COLORREF, 16> colours = MarkerDialogModel::LoadCustomColours();
    EXPECT_EQ(colours[15], RGB(255, 255, 255));
    // One colour is changed and saved; loading again must return it.
    colours[4] = RGB(4, 4, 4);
    MarkerDialogModel::SaveCustomColours(colours);
    EXPECT_EQ(MarkerDialogModel::LoadCustomColours()[4], RGB(4, 4, 4));
}

// The character map is looked up along PATH, so the test decides through that variable whether one
// is found.
TEST_F(MarkerDialogTest, SymbolsStartACharacterMapOrSayThereIsNone)
{
    platform::ScopedLauncherRecorder launcher;
    const std::string folder = m_folder.Path();
    // The file only has to exist and be executable; the test looks at the recorded request.
    const std::string program = m_folder.Write("gucharmap", "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    {
        ScopedEnvironment path("PATH", folder);
        MarkerDialogModel::StartCharacterMap();
    }
    ASSERT_EQ(launcher.Requests().size(), 1u);
    EXPECT_EQ(launcher.Requests()[0].target, program);
    {
        // This folder was never made, so the search finds nothing: no second request is recorded
        // and the message is shown instead.
        ScopedEnvironment path("PATH", m_folder / "nowhere");
        MarkerDialogModel::StartCharacterMap();
    }
    EXPECT_EQ(launcher.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Last().id, 51002u);
}

// ---------------------------------------------------------------- "Display an image"

TEST_F(ImageWindowTest, APictureLargerThanTheScreenGetsAScreenSizedWindow)
{
    // Sets a screen of 150 x 100 for this test; the previous provider is put back below so that
    // other tests do not see it.
    platform::DisplayMetricsProvider previous = platform::SetDisplayMetricsProvider(
        [] { return std::optional<platform::DisplayMetrics>(platform::DisplayMetrics{150, 100, 24}); });
    const std::string big = WritePattern("big.png", 300, 80);
    ImageWindowSurface surface;
    ASSERT_TRUE(surface.Create(&m_root, RECT{0, 0, 40, 40}, WS_CHILD | WS_VISIBLE));
    ASSERT_TRUE(surface.MakePicture(big, nullptr));
    // Each side is limited by itself: the width of 300 is cut to 150, while the height of 80 fits
    // into 100 and stays.
    EXPECT_EQ(surface.GetPictureRect().right, 150);
    EXPECT_EQ(surface.GetPictureRect().bottom, 80);
    EXPECT_EQ(surface.GetImage()->GetWindowRectInParent().right, 150);
    platform::SetDisplayMetricsProvider(previous);

    EXPECT_EQ(LimitToScreen(RECT{0, 0, 50, 60}, std::nullopt, RECT{0, 0, 7, 8}).right, 7)
        << "without a screen the dialog's own rectangle";
}

// The message loop's clock is moved by hand, so the limits are exact to the millisecond and the
// test does not wait.
TEST_F(ImageWindowTest, ATimeLimitClosesTheImageWindow)
{
    const std::string picture = WritePattern("shown.png", 30, 20);
    int closed = 0;
    ImageWindowSurface timed;
    ASSERT_TRUE(timed.Create(&m_root, RECT{0, 0, 40, 40}, WS_CHILD | WS_VISIBLE));
    timed.onClose = [&] { ++closed; };
    ASSERT_TRUE(timed.MakePicture(picture, nullptr));
    timed.StartTimeLimit(3);
    // One millisecond short of the three seconds; the next step of 1 must close the window.
    platform::MessageLoop::Current().Advance(2999);
    EXPECT_EQ(closed, 0);
    platform::MessageLoop::Current().Advance(1);
    EXPECT_EQ(closed, 1);
    platform::MessageLoop::Current().Advance(5000);
    EXPECT_EQ(closed, 1) << "the timer stops itself";

    // Limits at the edges of what a course can store: 0 closes at once (after the shortest
    // timer), a limit beyond the longest timer period waits that longest period rather than
    // wrapping round to a short one.
    const struct {
        // The limit to start, the milliseconds to let pass, and how often the window should have
        // closed by then.
        int seconds;
        int64_t after;
        int closes;
    } limits[] = {{0, 10, 1}, {4294968, 60000, 0}, {-1, 60000, 0}, {-5, 60000, 0}};
    // 4294968 seconds are 4294968000 ms, 704 more than 32 bits can count; a wrapped value would
    // close the window after 704 ms, well inside the minute waited. Negative limits must not close
    // it in that time either.
    for (const auto& limit : limits) {
        int ended = 0;
        ImageWindowSurface surface;
        ASSERT_TRUE(surface.Create(&m_root, RECT{0, 0, 40, 40}, WS_CHILD | WS_VISIBLE));
        surface.onClose = [&] { ++ended; };
        surface.StartTimeLimit(limit.seconds);
        platform::MessageLoop::Current().Advance(limit.after);
        EXPECT_EQ(ended, limit.closes) << limit.seconds;
    }

    int clicked = 0;
    ImageWindowSurface kept;
    ASSERT_TRUE(kept.Create(&m_root, RECT{0, 0, 40, 40}, WS_CHILD | WS_VISIBLE));
    kept.onClose = [&] { ++clicked; };
    ASSERT_TRUE(kept.MakePicture(picture, nullptr));
    kept.StartTimeLimit(-1);
    platform::MessageLoop::Current().Advance(60000);
    EXPECT_EQ(clicked, 0);
    // The click goes to the image window inside the surface, yet it is the surface's onClose that
    // must run.
    kept.GetImage()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(clicked, 1) << "a click on the picture closes it";
}
