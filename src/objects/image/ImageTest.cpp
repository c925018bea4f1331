/*
 * Builds image windows under a test root and checks what they store, load, paint and answer to the
 * mouse. A test sets up a CImage through its data chunk, its public fields or a picture written to
 * the test folder, then paints the root, sends messages or advances the message loop, and compares
 * pixels, rectangles or recorded calls. Expected pixels come from a pattern whose colour depends
 * on the position, or from a second drawing of the whole window. Parameterised suites run one body
 * over a table of cases. The transition editor, the registered effects and the view effects flag
 * are shared beyond a single test, so the tests that change them put them back.
 */
#include "objects/image/Image.h"

#include <climits>
#include <cstdint>
#include <filesystem>

#include <gtest/gtest.h>

#include "objects/image/EffectsAndBackgrounds.h"
#include "objects/image/ImageTestFixture.h"
#include "objects/image/Transition.h"
#include "objects/image/TransitionRun.h"
#include "platform/MessageLoop.h"
#include "platform/TestMemory.h"
#include "platform/WindowHost.h"
#include "storage/ProgramSettings.h"

using namespace corvanta::testing;

namespace {

// One row of the width rule. Without a rectangle no place or size key is written and width is
// ignored. The rows expect 3 to be raised to 10, 2000 to be cut to 400, zero and negative widths
// to fall back to 200, and 321 to stay as it is.
struct SizeRuleCase {
    const char* name;
    int width;
    bool withRectangle;
    int expectedWidth;
};

// Joins the window fixture with a table row, so a test body can use both MakeImage and GetParam.
// The parameterised classes further down are built the same way.
class ImageChunkSizes : public ImageWindowTest, public ::testing::WithParamInterface<SizeRuleCase> {};

} // namespace

// Sizes and places read from a chunk are repaired into the screen's range.
TEST_P(ImageChunkSizes, RepairsTheStoredRectangle)
{
    const SizeRuleCase& c = GetParam();
    // The starting rectangle is 45 pixels wide and sits at (5, 5), which matches no expected
    // result, so a pass shows that reading the chunk really moved and sized the window.
    std::unique_ptr<CImage> image = MakeImage(RECT{5, 5, 50, 50});
    if (c.withRectangle) {
        image->m_chunk.SetInt(IMAGE_KEY_X, 30);
        image->m_chunk.SetInt(IMAGE_KEY_Y, 40);
        image->m_chunk.SetInt(IMAGE_KEY_WIDTH, c.width);
        image->m_chunk.SetInt(IMAGE_KEY_HEIGHT, 100);
    }
    // The argument gives the direction: 0 reads the chunk into the window, 1 writes the window's
    // state into the chunk.
    image->UpdateDataChunk(0);
    const RECT rect = image->GetWindowRectInParent();
    EXPECT_EQ(rect.right - rect.left, c.expectedWidth);
    // With no stored rectangle the window does not keep the one it was made with: it goes to (0,
    // 0) at 200 x 200.
    if (!c.withRectangle) {
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.bottom - rect.top, 200);
    }
}

// The lambda turns the row's name into the test's name. GoogleTest accepts only letters, digits
// and underscores there, and two rows of one suite must not share a name.
INSTANTIATE_TEST_SUITE_P(Cases, ImageChunkSizes,
                         ::testing::Values(SizeRuleCase{"Three", 3, true, 10}, SizeRuleCase{"Zero", 0, true, 200},
                                           SizeRuleCase{"Negative", -8, true, 200},
                                           SizeRuleCase{"TooWide", 2000, true, 400},
                                           SizeRuleCase{"Plain", 321, true, 321},
                                           SizeRuleCase{"NoRectangle", 0, false, 200}),
                         [](const auto& test) { return std::string(test.param.name); });

// A place outside the range is not moved to the nearest bound: both -5 and 1281 become 0. Width
// and height are valid here, so that the places are the only values repaired.
TEST_F(ImageWindowTest, PlacesOutsideTheScreenRangeBecomeZero)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{5, 5, 50, 50});
    image->m_chunk.SetInt(IMAGE_KEY_X, -5);
    image->m_chunk.SetInt(IMAGE_KEY_Y, 1281);
    image->m_chunk.SetInt(IMAGE_KEY_WIDTH, 50);
    image->m_chunk.SetInt(IMAGE_KEY_HEIGHT, 60);
    image->UpdateDataChunk(0);
    EXPECT_EQ(image->GetWindowRectInParent().left, 0);
    EXPECT_EQ(image->GetWindowRectInParent().top, 0);
}

TEST_F(ImageWindowTest, SettingsRoundTripAndForeignKeysSurvive)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 10, 10});
    CDataChunk& chunk = image->m_chunk;
    chunk.SetInt(IMAGE_KEY_X, 12);
    chunk.SetInt(IMAGE_KEY_Y, 34);
    chunk.SetInt(IMAGE_KEY_WIDTH, 56);
    chunk.SetInt(IMAGE_KEY_HEIGHT, 78);
    chunk.SetInt(IMAGE_KEY_SCALE, 1);
    chunk.SetInt(IMAGE_KEY_ASPECT, 1);
    chunk.SetInt(IMAGE_KEY_AUTORESIZE, 0);
    chunk.SetInt(IMAGE_KEY_ANIMATE, 0);
    chunk.SetString(IMAGE_KEY_FILE, "pictures\\Harbour.png");
    // The transition's and the effect's own variables.
    chunk.SetInt(200001, 7);
    // These keys go through the same chunk but do not belong to the image's own settings. Integers
    // and a double are mixed, so that a write that drops or converts a foreign value shows up
    // below.
    chunk.SetDouble(200003, 1.25);
    chunk.SetInt(205001, 1500);
    chunk.SetInt(205004, 3);
    image->UpdateDataChunk(0);
    EXPECT_EQ(image->m_bScale, 1);
    EXPECT_EQ(image->m_bKeepAspect, 1);
    EXPECT_EQ(image->m_bAutoResize, 0);
    EXPECT_EQ(image->m_bAnimate, 0);
    EXPECT_EQ(image->GetFileName(), "pictures\\Harbour.png");

    // Writing back goes over the chunk that was read, not a new one. The foreign keys must
    // therefore still be there afterwards, next to the image's own values.
    image->UpdateDataChunk(1);
    int value = 0;
    double delay = 0;
    EXPECT_TRUE(chunk.GetInt(IMAGE_KEY_WIDTH, value));
    EXPECT_EQ(value, 56);
    EXPECT_TRUE(chunk.GetInt(200001, value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(chunk.GetDouble(200003, delay));
    EXPECT_EQ(delay, 1.25);
    EXPECT_TRUE(chunk.GetInt(205001, value));
    EXPECT_EQ(value, 1500);
    EXPECT_TRUE(chunk.GetInt(205004, value));
    EXPECT_EQ(value, 3);
    DWORD length = 0;
    const BYTE* flat = nullptr;
    // The key must exist even without hotspots, and its data is then 12 bytes long. ASSERT is used
    // because length means nothing when the key is not found.
    ASSERT_TRUE(chunk.GetCharArray(IMAGE_KEY_HOTSPOTS, length, flat));
    EXPECT_EQ(length, 12u) << "an image without hotspots stores the empty list";
}

TEST_F(ImageWindowTest, TheProgramsTransitionKeepsItsVariablesAndIsEditedInPlace)
{
    // The effects are registered before the image is made, and the image lives in an inner block,
    // so that it and its transition are destroyed before the effects are unregistered.
    RegisterEffectsAndBackgrounds();
    TransitionChoice offered;
    const TransitionEditor previous = SetTransitionEditor([&offered](TransitionChoice& choice, platform::Window*) {
        offered = choice;
        // The three values are random 0, effect 12 and direction 5, as the reads after the write
        // show. The delay is not among them, which is why 1.25 has to survive the edit.
        choice = TransitionChoice{0, 12, 5};
        return TRUE;
    });
    {
        std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 10, 10});
        CDataChunk& chunk = image->m_chunk;
        chunk.SetInt(TRANSITION_KEY_EFFECT, 7);
        chunk.SetInt(TRANSITION_KEY_DIRECTION, 2);
        chunk.SetInt(TRANSITION_KEY_RANDOM, 1);
        chunk.SetDouble(TRANSITION_KEY_DELAY, 1.25);
        image->UpdateDataChunk(0);

        image->EditTransition();
        EXPECT_EQ(offered.effect, 7) << "the dialog opens with the stored transition";
        EXPECT_EQ(offered.direction, 2);
        EXPECT_EQ(offered.random, 1);

        image->UpdateDataChunk(1);
        int value = 0;
        double delay = 0;
        EXPECT_TRUE(chunk.GetInt(TRANSITION_KEY_EFFECT, value));
        EXPECT_EQ(value, 12);
        EXPECT_TRUE(chunk.GetInt(TRANSITION_KEY_DIRECTION, value));
        EXPECT_EQ(value, 5);
        EXPECT_TRUE(chunk.GetInt(TRANSITION_KEY_RANDOM, value));
        EXPECT_EQ(value, 0);
        EXPECT_TRUE(chunk.GetDouble(TRANSITION_KEY_DELAY, delay));
        EXPECT_EQ(delay, 1.25) << "the dialog does not edit the delay";
    }
    // The previous editor goes back because the current one refers to a local variable. The block
    // above uses EXPECT and no ASSERT, so a failed check there still reaches these two lines.
    SetTransitionEditor(previous);
    UnregisterEffectsAndBackgrounds();
}

// Sets the options in one call and checks the separate fields as well as the options read back, so
// that two values swapped in both directions would still be noticed where they differ.
TEST_F(ImageWindowTest, PictureOptionsAreTheChoosersEight)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 10, 10});
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(image->GetPictureOptions(), (PictureOptions{0, 0, 0, 0, 0, 0, 0, 0}));
    image->SetPictureOptions(PictureOptions{1, 0, 1, 1, 1, 1, 3, 1});
    EXPECT_EQ(image->m_bKeepAspect, 1);
    EXPECT_EQ(image->m_bScale, 1);
    EXPECT_EQ(image->m_bCenter, 1);
    EXPECT_EQ(image->m_bTile, 1);
    EXPECT_EQ(image->m_bAutoDisplay, 1);
    EXPECT_EQ(image->m_nLineArt, 3);
    EXPECT_EQ(image->m_bLoop, 1);
    // The second value went in as 0 and comes back as 3, the line art number that the seventh
    // value set. The round trip is therefore not an exact copy, and a caller must not expect its
    // second value back.
    EXPECT_EQ(image->GetPictureOptions(), (PictureOptions{1, 3, 1, 1, 1, 1, 3, 1}));
}

// ---------------------------------------------------------------- markers in the chunk

TEST_F(ImageWindowTest, NoMarkersWriteMinusOneAndNoSubChunk)
{
    // The count key holds the index of the last marker, not how many there are: -1 stands for
    // none, and 4 for five markers in the next test. Reading -1 back must give an empty list.
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    image->UpdateDataChunk(1);
    int count = 0;
    ASSERT_TRUE(image->m_chunk.GetInt(MARKER_KEY_COUNT, count));
    EXPECT_EQ(count, -1);
    EXPECT_FALSE(image->m_chunk.GetDataChunk(MARKER_KEY_FIRST));
    image->UpdateDataChunk(0);
    EXPECT_EQ(image->GetMarkers().GetSize(), 0);
}

TEST_F(ImageWindowTest, ThreeMarkersWrittenOverFiveLeaveThree)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    CDataChunk& chunk = image->m_chunk;
    // Builds the stored form by hand: last index 4, and five sub-chunks under consecutive keys
    // starting at MARKER_KEY_FIRST.
    chunk.SetInt(MARKER_KEY_COUNT, 4);
    for (int i = 0; i < 5; ++i) {
        CMarker marker;
        marker.m_strText = "old " + std::to_string(i);
        CDataChunk sub;
        marker.ExchangeChunk(1, sub);
        chunk.SetDataChunk(MARKER_KEY_FIRST + i, &sub);
    }
    image->UpdateDataChunk(0);
    ASSERT_EQ(image->GetMarkers().GetSize(), 5);
    // The higher index is removed first, so that the lower one still means the same marker. Of
    // "old 0" to "old 4" this leaves 1, 2 and 3. The first of them is then renamed, and "old 3"
    // ends up at index 2.
    image->GetMarkers().RemoveAt(4);
    image->GetMarkers().RemoveAt(0);
    image->GetMarkers()[0].m_strText = "kept";
    image->UpdateDataChunk(1);
    int count = 0;
    ASSERT_TRUE(chunk.GetInt(MARKER_KEY_COUNT, count));
    // Three markers remain, so the last index is 2.
    EXPECT_EQ(count, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(chunk.GetDataChunk(MARKER_KEY_FIRST + i)) << i;
    // Writing a shorter list must also take away the sub-chunks past its end. Otherwise the old
    // fourth and fifth markers would stay in the chunk beside a count that no longer covers them.
    EXPECT_FALSE(chunk.GetDataChunk(MARKER_KEY_FIRST + 3));
    EXPECT_FALSE(chunk.GetDataChunk(MARKER_KEY_FIRST + 4));
    image->UpdateDataChunk(0);
    ASSERT_EQ(image->GetMarkers().GetSize(), 3);
    EXPECT_EQ(image->GetMarkers()[0].m_strText, "kept");
    EXPECT_EQ(image->GetMarkers()[2].m_strText, "old 3");
}

TEST_F(ImageWindowTest, MarkersWithoutWindowsAreWrittenToo)
{
    // The image is constructed directly instead of through MakeImage, so it has no window that
    // marker windows could be children of. The marker is still listed, with a null m_pWindow, and
    // must be written like any other.
    CImage image(&m_root); // no window: its markers have none either
    CMarker marker;
    marker.m_strText = "no window";
    image.CreateMarkerWindows({marker}, TRUE);
    ASSERT_EQ(image.GetMarkers().GetSize(), 1);
    EXPECT_EQ(image.GetMarkers()[0].m_pWindow, nullptr);
    image.UpdateDataChunk(1);
    std::unique_ptr<CDataChunk> sub = image.m_chunk.GetDataChunk(MARKER_KEY_FIRST);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->GetString(MARKER_KEY_TEXT), "no window");
}

TEST_F(ImageWindowTest, DamagedMarkerCountsReadOnlyWhatIsThere)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    CDataChunk& chunk = image->m_chunk;
    // The largest int as last index means one marker more than an int can count, so a reader
    // cannot simply add one or make a marker for each index.
    chunk.SetInt(MARKER_KEY_COUNT, 0x7FFFFFFF);
    CMarker marker;
    marker.m_strText = "lone";
    CDataChunk sub;
    marker.ExchangeChunk(1, sub);
    // The single sub-chunk sits at index 2, with nothing at 0 and 1. The reader has to pass over
    // the gap instead of stopping at it or filling it with empty markers, hence a list of exactly
    // one.
    chunk.SetDataChunk(MARKER_KEY_FIRST + 2, &sub);
    image->UpdateDataChunk(0);
    ASSERT_EQ(image->GetMarkers().GetSize(), 1);
    EXPECT_EQ(image->GetMarkers()[0].m_strText, "lone");
}

// ---------------------------------------------------------------- loading

namespace {

// Makes a 4 x 4 GIF whose frames differ in one plain colour each: pixel value 1 picks 0xFF0000,
// red, and value 2 picks 0x00FF00, green. One pixel is then enough to tell which frame is shown.
// The second frame copies the first, so both have the same delay.
std::vector<uint8_t> TwoFrameGif(int delay)
{
    GifFrame first;
    first.width = first.height = 4;
    first.pixels.assign(16, 1);
    first.delay = delay;
    GifFrame second = first;
    second.pixels.assign(16, 2);
    return MakeGif(4, 4, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, {first, second}, 0);
}

// Reads the colour by drawing the DIB onto a canvas, so the caller does not depend on its bit
// depth, palette or row order. The source extent is fixed at 4 x 4 to suit TwoFrameGif. Without a
// DIB the result is CLR_INVALID, which equals none of the expected colours.
COLORREF TopLeft(CImage& image)
{
    std::span<const uint8_t> dib;
    const uint8_t* bits = nullptr;
    size_t size = 0;
    if (!image.GetPicture().GetDib(dib, bits, size))
        return platform::CLR_INVALID;
    platform::Canvas canvas(4, 4);
    canvas.StretchDIBits(0, 0, 4, 4, 0, 0, 4, 4, bits, size, dib.data(), dib.size());
    // Drawing has to be flushed before GetPixel reads the canvas. The other tests that draw on a
    // canvas of their own keep the same order.
    canvas.Flush();
    return canvas.GetPixel(0, 0);
}

} // namespace

TEST_F(ImageWindowTest, TheSameGifNameStepsAFrameAnotherNameReplacesIt)
{
    const std::string a = WritePicture("a.gif", TwoFrameGif(10));
    const std::string b = WritePicture("b.gif", TwoFrameGif(10));
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 40, 40});
    ASSERT_TRUE(image->LoadPicture(a));
    // Kept for comparing addresses only. An unchanged pointer shows that the same decoder went on
    // to its next frame and that no new one was made, which would have started again at the first
    // frame.
    const CGif* decoder = image->GetPicture().m_pGif.get();
    EXPECT_EQ(TopLeft(*image), RGB(255, 0, 0));
    ASSERT_TRUE(image->LoadFile(a, 0));
    EXPECT_EQ(image->GetPicture().m_pGif.get(), decoder);
    // A step (the frame timer's, a click's) reads the same name again, one frame on.
    image->RestartAnimation(1, 1);
    EXPECT_EQ(image->GetPicture().m_pGif.get(), decoder);
    EXPECT_EQ(TopLeft(*image), RGB(0, 255, 0));
    // A GIF of another path takes the place of the one held, without FreePicture in between. The
    // JPEG test below shows the opposite for that kind.
    ASSERT_TRUE(image->LoadFile(b, 0));
    EXPECT_NE(image->GetPicture().m_strFileName, a);
    EXPECT_EQ(image->GetPicture().m_pGif->m_strFileName, b);
    // The window's DIB size must follow the new decoder and not keep the size of the picture it
    // replaced.
    EXPECT_EQ(image->GetDibSize(), image->GetPicture().m_pGif->GetDibBytes());
}

TEST_F(ImageWindowTest, AJpegWhileOneIsHeldIsRefusedAndTheOldPictureStays)
{
    const std::vector<uint8_t> grey(8 * 8 * 3, 128);
    const std::string first = WritePicture("first.jpg", MakeJpeg(8, 8, 3, grey));
    const std::string second = WritePicture("second.jpg", MakeJpeg(8, 8, 3, grey));
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 40, 40});
    ASSERT_TRUE(image->LoadPicture(first));
    // The address is compared as well as the result, since a refused load must leave the very same
    // DIB in place and not a reloaded copy.
    const uint8_t* dib = image->GetDib();
    EXPECT_FALSE(image->LoadFile(second, 1));
    EXPECT_EQ(image->GetDib(), dib);
    // An empty path and an extension that no decoder handles both answer FALSE.
    EXPECT_FALSE(image->LoadFile("", 1));
    EXPECT_FALSE(image->LoadFile(m_folder / "notes.txt", 1));
}

TEST_F(ImageWindowTest, FrameDelaysArmTheFrameTimer)
{
    const std::string slow = WritePicture("slow.gif", TwoFrameGif(4321));
    const std::string still = WritePicture("still.gif", TwoFrameGif(0));
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 40, 40});
    ASSERT_TRUE(image->LoadPicture(slow));
    // The delay of 4321 counts as one hundredth of a second, which makes the timer 10
    // milliseconds.
    EXPECT_EQ(image->GetPicture().GetFrameTimerDelay(), 10u) << "4321 is read as one hundredth";
    EXPECT_TRUE(platform::MessageLoop::Current().HasTimer(image->GetSafeHwnd(), kImageFrameTimer));
    EXPECT_EQ(TopLeft(*image), RGB(255, 0, 0));
    // Advancing by exactly the timer's 10 milliseconds fires it once, so the picture goes from the
    // red frame to the green one.
    platform::MessageLoop::Current().Advance(10);
    EXPECT_EQ(TopLeft(*image), RGB(0, 255, 0)) << "the frame timer stepped the animation";
    EXPECT_TRUE(platform::MessageLoop::Current().HasTimer(image->GetSafeHwnd(), kImageTickTimer));

    // The picture is freed before the second GIF loads. Its delay of 0 must leave no frame timer
    // armed, neither a new one nor the one the first GIF used.
    image->FreePicture();
    ASSERT_TRUE(image->LoadPicture(still));
    EXPECT_FALSE(platform::MessageLoop::Current().HasTimer(image->GetSafeHwnd(), kImageFrameTimer));
}

TEST_F(ImageWindowTest, CopiedPictureIsAFullCopy)
{
    const std::string gif = WritePicture("copy.gif", TwoFrameGif(0));
    std::unique_ptr<CImage> source = MakeImage(RECT{0, 0, 40, 40});
    ASSERT_TRUE(source->LoadPicture(gif));
    CImage copy(&m_root);
    ASSERT_TRUE(copy.CopyPictureFrom(*source));
    // The sizes are asserted equal first, because memcmp below reads that many bytes from both
    // DIBs. Different addresses with equal bytes show that the copy has its own memory.
    ASSERT_EQ(copy.GetDibSize(), source->GetDibSize());
    EXPECT_NE(copy.GetDib(), source->GetDib());
    EXPECT_EQ(std::memcmp(copy.GetDib(), source->GetDib(), copy.GetDibSize()), 0);
    // A source that holds no picture makes the copy answer FALSE.
    CImage empty(&m_root);
    EXPECT_FALSE(copy.CopyPictureFrom(empty));
}

// ---------------------------------------------------------------- painting

TEST_F(ImageWindowTest, NoPictureIsGrey)
{
    // The right and bottom of a RECT lie outside it, so (109, 59) is the last pixel of this
    // window.
    std::unique_ptr<CImage> image = MakeImage(RECT{10, 10, 110, 60});
    EXPECT_FALSE(image->LoadPicture(m_folder / "missing.png"));
    auto canvas = Paint();
    EXPECT_EQ(canvas->GetPixel(20, 20), RGB(128, 128, 128));
    EXPECT_EQ(canvas->GetPixel(109, 59), RGB(128, 128, 128));
}

TEST_F(ImageWindowTest, EveryPaintAfterAChangeShowsTheChange)
{
    // Paints of an unchanged picture reuse what the window drew; each change below must show.
    const std::string path = WritePattern("small.png", 40, 30);
    const std::string gif = WritePicture("frames.gif", TwoFrameGif(10));
    const std::string other = WritePicture(
        "other.png", MakePatternPng(40, 30, [](int, int) { return RGB(10, 20, 30); }));
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 80});
    ASSERT_TRUE(image->LoadPicture(path));
    // The 40 x 30 picture does not reach the far corner of the 100 x 80 window, so black shows
    // there. Once scaled, the same corner shows the picture's last pixel, (39, 29).
    EXPECT_EQ(Paint()->GetPixel(99, 79), RGB(0, 0, 0)) << "the strip beside an unscaled picture";
    // The field is set directly, with no call that tells the window to redraw. Paint must compare
    // the options with those of its kept drawing, or it would show the old one.
    image->m_bScale = 1;
    EXPECT_EQ(Paint()->GetPixel(99, 79), PatternColour(39, 29)) << "scaled";
    image->FreePicture();
    ASSERT_TRUE(image->LoadPicture(other));
    EXPECT_EQ(Paint()->GetPixel(99, 79), RGB(10, 20, 30)) << "another picture of the same size";
    // SWP_NOMOVE makes the zeros for the place count for nothing: only the size changes. Pixel
    // (60, 60) then lies outside the window and shows the white of the root.
    image->SetWindowPos(nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    auto canvas = Paint();
    EXPECT_EQ(canvas->GetPixel(49, 39), RGB(10, 20, 30)) << "a smaller window";
    EXPECT_EQ(canvas->GetPixel(60, 60), RGB(255, 255, 255));
    image->FreePicture();
    ASSERT_TRUE(image->LoadPicture(gif));
    EXPECT_EQ(Paint()->GetPixel(10, 10), RGB(255, 0, 0));
    image->RestartAnimation(1, 1);
    EXPECT_EQ(Paint()->GetPixel(10, 10), RGB(0, 255, 0)) << "the next frame";
}

// Runs the three vector files through one body. A second decoder, separate from the window, draws
// the same file into a canvas of the window's size, and the two results must agree in each pixel.
// The plot is left out of two checks where its rules differ from a metafile's.
TEST_F(ImageWindowTest, MetafilesAndPlotsFillTheWindowOnItsBackgroundColour)
{
    for (const char* name : {"shapes.wmf", "shapes.emf", "plot.plt"}) {
        SCOPED_TRACE(name);
        const std::string path = m_folder / name;
        std::filesystem::copy_file(std::string(CORVANTA_IMAGE_TESTDATA) + "/" + name, path,
                                   std::filesystem::copy_options::overwrite_existing);
        std::unique_ptr<CImage> image = MakeImage(RECT{20, 30, 220, 180});
        image->m_nBorder = 2;
        image->SetTransparentColor(RGB(250, 240, 10));
        ASSERT_TRUE(image->LoadPicture(path));
        EXPECT_EQ(image->HasPicture(), 1);
        // Vector pictures have no DIB, and their picture rectangle is a fixed 320 x 240 whatever
        // the file contains.
        EXPECT_EQ(image->GetDib(), nullptr);
        const RECT rect = image->GetPictureRect();
        EXPECT_EQ(rect.right, 320);
        EXPECT_EQ(rect.bottom, 240);
        if (std::string(name) != "plot.plt") {
            EXPECT_TRUE(image->LoadPicture(path)) << "a metafile already held answers TRUE";
        }
        auto canvas = Paint();
        EXPECT_EQ(image->m_nPictureWidth, 200) << "the window's size becomes the picture's";
        EXPECT_EQ(image->m_nPictureHeight, 150);

        // What the window shows is what the decoder draws into the same place.
        CImagePicture picture;
        ASSERT_TRUE(picture.LoadFile(path, TRUE));
        platform::Canvas expected(200, 150);
        // The canvas starts with the grey the window shows around a picture, because a metafile
        // leaves the border strip untouched and that strip is compared too.
        expected.FillSolidRect(RECT{0, 0, 200, 150}, RGB(128, 128, 128));
        picture.DrawVectorPicture(expected, RECT{0, 0, 200, 150}, 2, RGB(250, 240, 10));
        expected.Flush();
        // Differences are counted and checked once, so that a failure gives one number instead of
        // up to 30000 messages.
        int differing = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                differing += canvas->GetPixel(20 + x, 30 + y) != expected.GetPixel(x, y);
        EXPECT_EQ(differing, 0);
        if (std::string(name) != "plot.plt") {
            // This is the window's own pixel (1, 1), inside the border of 2. A plot covers the
            // whole target, border included, so the check does not hold for it.
            EXPECT_EQ(canvas->GetPixel(21, 31), RGB(128, 128, 128)) << "the border is not drawn on";
        }
    }
}

TEST_F(ImageWindowTest, UnscaledPictureSitsOnTheBottomEdgeWithBlackStrips)
{
    const std::string path = WritePattern("small.png", 40, 30);
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 80});
    ASSERT_TRUE(image->LoadPicture(path));
    auto canvas = Paint();
    // The picture stands on the bottom edge: its top row is at 80 - 30 = 50 and its last row at
    // 79, with 50 black rows above it.
    EXPECT_EQ(canvas->GetPixel(0, 50), PatternColour(0, 0));
    EXPECT_EQ(canvas->GetPixel(39, 79), PatternColour(39, 29));
    EXPECT_EQ(canvas->GetPixel(60, 60), RGB(0, 0, 0)) << "strip right of the picture";
    EXPECT_EQ(canvas->GetPixel(10, 10), RGB(0, 0, 0)) << "strip above the picture";
    // The mapping agrees with what is drawn.
    EXPECT_EQ(image->WindowToPicture(POINT{0, 50}).y, 0);
    EXPECT_EQ(image->PictureToWindow(POINT{39, 29}).y, 79);
}

TEST_F(ImageWindowTest, KeptAspectIsCentred)
{
    const std::string path = WritePattern("wide.png", 40, 20);
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    // The picture is 40 x 20 and the window 100 x 100. The width limits the factor to 2.5, so 100
    // x 50 is drawn, and centring leaves 25 grey rows above and below. Window point (50, 50) is
    // then picture point (50 / 2.5, 25 / 2.5) = (20, 10).
    image->m_bScale = image->m_bKeepAspect = image->m_bCenter = 1;
    ASSERT_TRUE(image->LoadPicture(path));
    auto canvas = Paint();
    EXPECT_EQ(canvas->GetPixel(50, 10), RGB(128, 128, 128)) << "above the picture";
    EXPECT_EQ(canvas->GetPixel(50, 90), RGB(128, 128, 128)) << "below the picture";
    EXPECT_EQ(canvas->GetPixel(0, 25), PatternColour(0, 0));
    EXPECT_EQ(canvas->GetPixel(99, 74), PatternColour(39, 19));
    EXPECT_EQ(image->m_sizeDrawn.cx, 100);
    EXPECT_EQ(image->m_sizeDrawn.cy, 50);
    const POINT p = image->WindowToPicture(POINT{50, 50});
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 10);
}

TEST_F(ImageWindowTest, TilesFillTheWindowInsideTheBorder)
{
    const std::string path = WritePattern("tile.png", 20, 10);
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 50});
    image->m_bTile = 1;
    image->m_nBorder = 4;
    ASSERT_TRUE(image->LoadPicture(path));
    auto canvas = Paint();
    // Tiles start at the border, (4, 4), and repeat every 20 columns and 10 rows. The area ends at
    // 98 and 48, which is 2 pixels before the window's edge and not 4. Column 97 is 13 into the
    // tile that starts at 84, and row 47 is 3 into the one that starts at 44.
    EXPECT_EQ(canvas->GetPixel(4, 4), PatternColour(0, 0));
    EXPECT_EQ(canvas->GetPixel(24, 14), PatternColour(0, 0));
    EXPECT_EQ(canvas->GetPixel(97, 4), PatternColour(13, 0)) << "the last tile is cut at 98";
    EXPECT_EQ(canvas->GetPixel(98, 4), RGB(128, 128, 128));
    EXPECT_EQ(canvas->GetPixel(10, 47), PatternColour(6, 3)) << "the last row shows the picture's top rows";
    EXPECT_EQ(canvas->GetPixel(10, 48), RGB(128, 128, 128));
    EXPECT_EQ(canvas->GetPixel(1, 1), RGB(128, 128, 128)) << "the border";
}

namespace {

// One way to place a picture in a window. The rows below are filled by position: scale, centre,
// keepAspect, tile, border, window size. Two suites use it, one with windows inside the view and
// one with larger windows.
struct PlacementCase {
    const char* name;
    BOOL scale, centre, keepAspect, tile;
    int border;
    SIZE window;
};

class PictureMapping : public ImageWindowTest, public ::testing::WithParamInterface<PlacementCase> {};

} // namespace

// Every window pixel that shows the picture maps to the picture pixel shown there, and a picture
// point maps back to where that pixel is drawn: hotspots and markers land where the learner sees
// them, whatever the border and the placement.
TEST_P(PictureMapping, AgreesWithWhatThePaintShows)
{
    const PlacementCase& c = GetParam();
    const int W = 30, H = 20;
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, c.window.cx, c.window.cy});
    image->m_bScale = c.scale;
    image->m_bCenter = c.centre;
    image->m_bKeepAspect = c.keepAspect;
    image->m_bTile = c.tile;
    image->m_nBorder = c.border;
    ASSERT_TRUE(image->LoadPicture(WritePattern("mapped.png", W, H)));
    auto canvas = Paint();
    int checked = 0, wrong = 0;
    for (int y = 0; y < c.window.cy; ++y)
        for (int x = 0; x < c.window.cx; ++x) {
            const COLORREF shown = canvas->GetPixel(x, y);
            // Pattern colours have a blue value of 200, while the grey around a picture has 128
            // and the black strips 0. The blue value alone therefore tells picture pixels from the
            // rest, and a change to the pattern must keep it so.
            if (GetBValue(shown) != 200)
                continue; // border, black strips: no picture here
            const POINT p = image->WindowToPicture(POINT{x, y});
            const bool inside = p.x >= 0 && p.x < W && p.y >= 0 && p.y < H;
            // The mapping covers the first tile; a point on a later one maps outside the picture
            // and is skipped. Without tiles such a point counts as wrong.
            if (c.tile && !inside)
                continue; // a later tile
            ++checked;
            wrong += !inside || PatternColour(p.x, p.y) != shown ? 1 : 0;
        }
    // Guards against a pass in which nothing was compared, for instance when the paint showed no
    // picture at all: more than 300 pixels must have been checked.
    EXPECT_GT(checked, W * H / 2);
    EXPECT_EQ(wrong, 0);
    // The round trip starts from the picture because a scaled picture shows one of its pixels at
    // several window points. Picture to window and back is exact, while window to picture and back
    // need not be.
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const POINT w = image->PictureToWindow(POINT{px, py});
            EXPECT_EQ(image->WindowToPicture(w).x, px) << px << "," << py;
            EXPECT_EQ(image->WindowToPicture(w).y, py) << px << "," << py;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PictureMapping,
    ::testing::Values(PlacementCase{"BottomEdge", 0, 0, 0, 0, 0, {100, 80}},
                      PlacementCase{"BottomEdgeBordered", 0, 0, 0, 0, 5, {100, 80}},
                      PlacementCase{"OwnSizeBordered", 0, 0, 0, 0, 5, {30, 20}},
                      PlacementCase{"CentredBordered", 0, 1, 0, 0, 5, {100, 80}},
                      PlacementCase{"ScaledBordered", 1, 0, 0, 0, 5, {100, 80}},
                      PlacementCase{"KeptAspectBordered", 1, 0, 1, 0, 5, {100, 80}},
                      PlacementCase{"KeptAspectCentredBordered", 1, 1, 1, 0, 5, {100, 80}},
                      PlacementCase{"TiledBordered", 0, 0, 0, 1, 5, {100, 80}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PicturePlacementTest, StoredBordersOfAnySizeKeepPlacesAndTilesWithinTheWindow)
{
    // Borders as a damaged course stores them: no place runs off the integers, and tiles start
    // less than a picture before the window and end at its edge, so a border far below nothing
    // does not lay them by the billion.
    const RECT target{0, 0, 100, 80};
    for (const int border : {-100000, INT_MIN, INT_MAX, 40000, -7}) {
        // The modes are: 0 plain, 1 scaled, 2 scaled with kept aspect, 3 centred, 4 tiled. For the
        // first four the call itself is the test, run with each extreme border. Only the tiled
        // placement has its result checked.
        for (int mode = 0; mode < 5; ++mode) {
            PictureLayout layout;
            layout.border = border;
            layout.scale = mode == 1 || mode == 2;
            layout.keepAspect = mode == 2;
            layout.centre = mode == 3;
            layout.tile = mode == 4;
            const PicturePlacement p = PlacePicture(3, 2, target, layout);
            if (!layout.tile)
                continue;
            // The picture is 3 x 2, so a first tile that starts 3 columns or 2 rows before the
            // window would not be seen at all and must not be laid.
            EXPECT_GT(p.destination.left, target.left - 3) << border;
            EXPECT_GT(p.destination.top, target.top - 2) << border;
            EXPECT_LE(p.destination.right, target.right) << border;
            EXPECT_LE(p.destination.bottom, target.bottom) << border;
        }
    }
    // A negative border still lays its tiles in the same places, the first ones cut.
    PictureLayout layout;
    layout.border = -7;
    layout.tile = TRUE;
    const PicturePlacement p = PlacePicture(3, 2, target, layout);
    // From -7 the columns go -7, -4, -1 and the rows -7, -5, -3, -1. The start at -1 is the last
    // on each grid from which a tile still reaches into the window.
    EXPECT_EQ(p.destination.left, -1);
    EXPECT_EQ(p.destination.top, -1);
}

TEST(PicturePlacementTest, TilesAreLaidOnlyWhereTheDrawingShows)
{
    // A window of a page's largest size tiled with a small picture, of which the view shows a
    // part: only the tiles that reach into that part are laid, each where it lies in the whole.
    PictureLayout layout;
    layout.tile = TRUE;
    layout.border = 3;
    const RECT target{0, 0, 20000, 20000};
    const PicturePlacement whole = PlacePicture(4, 4, target, layout);
    // The seen part is 800 x 600 and its corner is not on the tile grid. The laid area must still
    // start on the same grid as the whole, which the remainders by 4 check, and cover the seen
    // part completely.
    const RECT seen{5001, 7002, 5801, 7602};
    const PicturePlacement p = PlacePicture(4, 4, target, layout, seen);
    EXPECT_EQ((p.destination.left - whole.destination.left) % 4, 0);
    EXPECT_EQ((p.destination.top - whole.destination.top) % 4, 0);
    EXPECT_LE(p.destination.left, seen.left);
    EXPECT_LE(p.destination.top, seen.top);
    EXPECT_GE(p.destination.right, seen.right);
    EXPECT_GE(p.destination.bottom, seen.bottom);
    // Adding 3 before dividing by 4 rounds up, so that a cut tile counts as one. The limit is 201
    // x 151 = 30351 tiles, where the whole window would take about 5000 x 5000.
    const int64_t tiles = int64_t{(p.destination.right - p.destination.left + 3) / 4} *
                          ((p.destination.bottom - p.destination.top + 3) / 4);
    EXPECT_LE(tiles, (800 / 4 + 1) * (600 / 4 + 1));
    // The drawn origin and size describe the whole picture area, not the part laid. They must not
    // change with what happens to be in view.
    EXPECT_EQ(p.drawnOrigin.x, whole.drawnOrigin.x);
    EXPECT_EQ(p.drawnSize.cx, whole.drawnSize.cx);
    // At the window's edge the last tiles are cut where the whole cuts them.
    const PicturePlacement edge = PlacePicture(4, 4, target, layout, RECT{19000, 19500, 20000, 20000});
    EXPECT_EQ(edge.destination.right, whole.destination.right);
    EXPECT_EQ(edge.destination.bottom, whole.destination.bottom);
    // Nothing seen, nothing laid.
    const PicturePlacement none = PlacePicture(4, 4, target, layout, RECT{0, 0, 2, 2});
    EXPECT_LE(none.destination.right, none.destination.left);
}

TEST_F(ImageWindowTest, AHugeImageIsDrawnThroughAPictureOfWhatIsSeen)
{
    // An image of a page's largest size in an 800 x 600 view: what is drawn off the screen is
    // the part the view shows, not the whole window (one 20,000 pixels a side took 1.6 GB and
    // seconds for each paint).
    std::unique_ptr<CImage> image = MakeImage(RECT{-100, -100, 19900, 19900});
    // The window is 20000 x 20000 and its corner lies 100 pixels above and to the left of the
    // root's.
    image->m_bScale = 1;
    ASSERT_TRUE(image->LoadPicture(WritePattern("huge.png", 64, 48)));
    // The result is dropped: this call marks the start, so that the next one reports the growth
    // during Paint without that of loading. The limit is 64 MiB, far above what an 800 x 600 view
    // needs and far below the whole window's 1.6 GB.
    PeakGrowth();
    auto canvas = Paint();
    ASSERT_LT(PeakGrowth(), size_t{64} << 20);
    // The root's last pixel is (899, 699) in the window's own coordinates, because the window
    // starts at -100.
    const POINT p = image->WindowToPicture(POINT{799 + 100, 599 + 100});
    EXPECT_EQ(canvas->GetPixel(799, 599), PatternColour(p.x, p.y));

    // Tiled with a small picture.
    image->FreePicture();
    image->m_bScale = 0;
    image->m_bTile = 1;
    ASSERT_TRUE(image->LoadPicture(WritePattern("dot.png", 4, 4)));
    PeakGrowth();
    canvas = Paint();
    EXPECT_LT(PeakGrowth(), size_t{64} << 20);
    // Without a border the tiles start at the window's corner. Both 899 and 699 leave 3 when
    // divided by 4, so the pixel is the tile's last one.
    EXPECT_EQ(canvas->GetPixel(799, 599), PatternColour(3, 3));
}

namespace {

class PartlySeenImage : public ImageWindowTest, public ::testing::WithParamInterface<PlacementCase> {};

// How many pixels of `area` (root coordinates) of what the root shows differ from the picture
// of the whole window placed at `at`.
int DifferingPixels(const platform::Canvas& shown, const platform::Canvas& whole, POINT at, const RECT& area)
{
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const int wx = x - at.x, wy = y - at.y;
            if (wx >= 0 && wy >= 0 && wx < whole.Width() && wy < whole.Height())
                differing += shown.GetPixel(x, y) != whole.GetPixel(wx, wy) ? 1 : 0;
        }
    return differing;
}

} // namespace

// A window larger than the view shows, pixel for pixel, what a picture of the whole window
// shows: after a paint of the view, a paint of a small part of it, and a move that brings parts
// into view that were never drawn.
TEST_P(PartlySeenImage, ShowsWhatAPictureOfTheWholeWindowShows)
{
    const PlacementCase& c = GetParam();
    POINT at{-300, -200};
    std::unique_ptr<CImage> image = MakeImage(RECT{at.x, at.y, at.x + c.window.cx, at.y + c.window.cy});
    image->m_bScale = c.scale;
    image->m_bCenter = c.centre;
    image->m_bKeepAspect = c.keepAspect;
    image->m_bTile = c.tile;
    image->m_nBorder = c.border;
    ASSERT_TRUE(image->LoadPicture(WritePattern("seen.png", 150, 100)));
    // The grey a newly loaded picture is drawn on, then the picture.
    platform::Canvas whole(c.window.cx, c.window.cy);
    whole.FillSolidRect(RECT{0, 0, c.window.cx, c.window.cy}, RGB(128, 128, 128));
    // The reference is the window's own drawing at its full size, so this test compares a partial
    // drawing with a complete one and does not judge the placement itself.
    ASSERT_TRUE(image->DrawPicture(whole, 0, 0, c.window.cx, c.window.cy));
    whole.Flush();

    EXPECT_EQ(DifferingPixels(*Paint(), whole, at, RECT{0, 0, 800, 600}), 0);
    platform::Canvas part(800, 600);
    // Only the dirty rectangle of this new canvas is compared, since nothing outside it was asked
    // to be painted.
    const RECT dirty{120, 90, 333, 257};
    m_root.PaintTree(part, dirty);
    part.Flush();
    EXPECT_EQ(DifferingPixels(part, whole, at, dirty), 0) << "a part";
    // A 1400 x 1000 window moves from (-300, -200) to (-500, -350). It still covers the view,
    // which now also shows its columns 1100 to 1299 and rows 800 to 949 for the first time. The
    // new origin is kept in at, because the comparison below works from it.
    at = POINT{800 - c.window.cx + 100, 600 - c.window.cy + 50};
    image->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(DifferingPixels(*Paint(), whole, at, RECT{0, 0, 800, 600}), 0) << "moved";
}

// The windows are larger than the 800 x 600 view on all sides, and some have odd sizes, so that
// factors and tile cuts do not come out even. The border of -7 lets the first tiles start before
// the window.
INSTANTIATE_TEST_SUITE_P(
    Placements, PartlySeenImage,
    ::testing::Values(PlacementCase{"BottomEdge", 0, 0, 0, 0, 0, {1400, 1000}},
                      PlacementCase{"CentredBordered", 0, 1, 0, 0, 5, {1400, 1000}},
                      PlacementCase{"ScaledBordered", 1, 0, 0, 0, 5, {1400, 1000}},
                      PlacementCase{"KeptAspectCentredBordered", 1, 1, 1, 0, 5, {1401, 1003}},
                      PlacementCase{"TiledBordered", 0, 0, 0, 1, 5, {1403, 1001}},
                      PlacementCase{"TiledBelowNothing", 0, 0, 0, 1, -7, {1403, 1001}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ImageWindowTest, APartlySeenMetafileOrPlotShowsWhatTheWholeWindowShows)
{
    for (const char* name : {"shapes.wmf", "shapes.emf", "plot.plt"}) {
        SCOPED_TRACE(name);
        const std::string path = m_folder / name;
        std::filesystem::copy_file(std::string(CORVANTA_IMAGE_TESTDATA) + "/" + name, path,
                                   std::filesystem::copy_options::overwrite_existing);
        const POINT at{-250, -150};
        std::unique_ptr<CImage> image = MakeImage(RECT{at.x, at.y, at.x + 1200, at.y + 900});
        image->m_nBorder = 2;
        image->SetTransparentColor(RGB(250, 240, 10));
        ASSERT_TRUE(image->LoadPicture(path));
        CImagePicture picture;
        ASSERT_TRUE(picture.LoadFile(path, TRUE));
        platform::Canvas whole(1200, 900);
        whole.FillSolidRect(RECT{0, 0, 1200, 900}, RGB(128, 128, 128));
        picture.DrawVectorPicture(whole, RECT{0, 0, 1200, 900}, 2, RGB(250, 240, 10));
        whole.Flush();
        // The window covers the view from -250 to 950 across and from -150 to 750 down. A vector
        // picture must keep the scale of the full 1200 x 900 target although only a part is shown.
        EXPECT_EQ(DifferingPixels(*Paint(), whole, at, RECT{0, 0, 800, 600}), 0);
    }
}

TEST_F(ImageWindowTest, ATransitionOnAPartlySeenImageRunsOverWhatIsSeen)
{
    // The effect plays over the part of the window drawn off the screen, and ends with what a
    // picture of the whole window shows there.
    RegisterEffectsAndBackgrounds();
    const int savedViewEffects = static_cast<int>(g_DebugViewEffects);
    g_DebugViewEffects = 1;
    {
        platform::WindowHost host;
        host.Resize(800, 600);
        host.SetRoot(&m_root);
        const POINT at{-300, -200};
        std::unique_ptr<CImage> image = MakeImage(RECT{at.x, at.y, at.x + 1403, at.y + 1001});
        image->m_bScale = 1;
        // The cast finds a CTransition because the effects were registered before the image was
        // made. The pointer stays owned by the image and is used only while that lives.
        auto* wipe = dynamic_cast<CTransition*>(image->m_pTransition.get());
        ASSERT_NE(wipe, nullptr);
        wipe->m_nEffect = 2;
        wipe->m_dDelay = 0.5;
        ASSERT_TRUE(image->LoadPicture(WritePattern("wipe.png", 150, 100)));
        // The reference is drawn before the transition is enabled and shows the state in which the
        // run has to end.
        platform::Canvas whole(1403, 1001);
        whole.FillSolidRect(RECT{0, 0, 1403, 1001}, RGB(128, 128, 128));
        ASSERT_TRUE(image->DrawPicture(whole, 0, 0, 1403, 1001));
        whole.Flush();

        wipe->SetEnabled(1);
        host.PaintAll();
        ASSERT_TRUE(IsTransitionRunning(*image));
        // After 250 milliseconds the run must still be going on; another 1000 take it past its
        // end.
        platform::MessageLoop::Current().Advance(250);
        ASSERT_TRUE(IsTransitionRunning(*image));
        host.GetCanvas().Flush();
        // Some pixels must already agree with the final picture and some must not. Either limit
        // alone would also hold for a run that had not begun or was already over.
        const int midway = DifferingPixels(host.GetCanvas(), whole, at, RECT{0, 0, 800, 600});
        EXPECT_GT(midway, 0) << "the wipe has begun, not ended";
        EXPECT_LT(midway, 800 * 600);
        platform::MessageLoop::Current().Advance(1000);
        EXPECT_FALSE(IsTransitionRunning(*image));
        host.GetCanvas().Flush();
        EXPECT_EQ(DifferingPixels(host.GetCanvas(), whole, at, RECT{0, 0, 800, 600}), 0);
        // The root belongs to the fixture and outlives the host, so it is taken off before the
        // host goes.
        host.SetRoot(nullptr);
    }
    g_DebugViewEffects = savedViewEffects;
    UnregisterEffectsAndBackgrounds();
}

TEST_F(ImageWindowTest, OnlyTheFirstPageImageResizesItselfAndATinyOneNever)
{
    const std::string path = WritePattern("p.png", 40, 30);
    // The small image is tested alone and first. It must neither change its size nor use up the
    // one resize that a run allows, so the latch is still open afterwards.
    std::unique_ptr<CImage> tiny = MakeImage(RECT{300, 0, 320, 20}, 1);
    ASSERT_TRUE(tiny->LoadPicture(path));
    Paint();
    EXPECT_EQ(tiny->GetWindowRectInParent().right, 320) << "a 20 x 20 image is never resized";
    EXPECT_FALSE(CImage::IsAutoResizeLatched());

    std::unique_ptr<CImage> first = MakeImage(RECT{0, 0, 200, 200}, 1);
    std::unique_ptr<CImage> second = MakeImage(RECT{0, 300, 200, 500}, 1);
    std::unique_ptr<CImage> preview = MakeImage(RECT{400, 300, 600, 500}, 0);
    ASSERT_TRUE(first->LoadPicture(path));
    ASSERT_TRUE(second->LoadPicture(path));
    ASSERT_TRUE(preview->LoadPicture(path));
    Paint();
    // The second paint checks that the image left over does not resize itself later on.
    Paint();
    int resized = 0;
    // The test does not say which of the two is painted first. It accepts either, as long as
    // exactly one has taken the picture's 40 x 30 and the other is still 200 wide.
    for (CImage* image : {first.get(), second.get()}) {
        const RECT r = image->GetWindowRectInParent();
        if (r.right - r.left == 40 && r.bottom - r.top == 30)
            ++resized;
        else
            EXPECT_EQ(r.right - r.left, 200);
    }
    EXPECT_EQ(resized, 1) << "one image a run: the first painted";
    const RECT c = preview->GetWindowRectInParent();
    EXPECT_EQ(c.right - c.left, 200) << "previews keep their size";
    EXPECT_TRUE(CImage::IsAutoResizeLatched());
}

// ---------------------------------------------------------------- hotspots

namespace {

// A hotspot's flags and action code against one mouse message. In the table flag 1 answers a plain
// left click, 0x21 a left double click and 2 a right click. Shift or Control held stops the
// hotspot, and so does action code -1.
struct HotspotCase {
    const char* name;
    uint32_t hotspotFlags;
    int code;
    UINT message;
    UINT mouseFlags;
    bool jumps;
};

class ImageHotspots : public ImageWindowTest, public ::testing::WithParamInterface<HotspotCase> {};

// Corners go round from the top left: index 0 top left, 1 top right, 2 bottom right, 3 bottom
// left. A dragged hotspot has the same order, as the checks on its points show.
CPointArray Square(int left, int top, int right, int bottom)
{
    CPointArray hotspot;
    hotspot.Add(POINT{left, top});
    hotspot.Add(POINT{right, top});
    hotspot.Add(POINT{right, bottom});
    hotspot.Add(POINT{left, bottom});
    return hotspot;
}

} // namespace

TEST_P(ImageHotspots, FireOnlyOnTheirOwnClick)
{
    const HotspotCase& c = GetParam();
    // Declared before the image so that it is destroyed after it, since the image keeps pointers
    // to it as both document and view.
    JumpRecordingView view;
    const std::string path = WritePattern("h.png", 100, 100);
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    image->m_pDocument = &view;
    image->m_pView = &view;
    ASSERT_TRUE(image->LoadPicture(path));
    CPointArray hotspot = Square(10, 10, 50, 50);
    hotspot.m_dwFlags = c.hotspotFlags;
    hotspot.m_action.m_nCode = c.code;
    hotspot.m_action.m_nJumpBookId = 3;
    image->GetHotspotArray().Add(hotspot);
    image->SendMessage(c.message, c.mouseFlags, MAKELPARAM(20, 20));
    // Lets the loop deliver anything the click posted before the jumps are counted.
    platform::MessageLoop::Current().Pump();
    EXPECT_EQ(view.jumps.size(), c.jumps ? 1u : 0u);
    // Outside every hotspot nothing runs.
    image->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 80));
    EXPECT_EQ(view.jumps.size(), c.jumps ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageHotspots,
    ::testing::Values(HotspotCase{"PlainLeftClick", 1, 0, WM_LBUTTONDOWN, MK_LBUTTON, true},
                      HotspotCase{"ShiftHeld", 1, 0, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, false},
                      HotspotCase{"ControlHeld", 1, 0, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, false},
                      HotspotCase{"DoubleClickOnly0x21", 0x21, 0, WM_LBUTTONDBLCLK, MK_LBUTTON, true},
                      HotspotCase{"SingleClickOnDoubleHotspot", 0x21, 0, WM_LBUTTONDOWN, MK_LBUTTON, false},
                      HotspotCase{"DoubleClickOnSingleHotspot", 1, 0, WM_LBUTTONDBLCLK, MK_LBUTTON, false},
                      HotspotCase{"RightClick", 2, 0, WM_RBUTTONDOWN, MK_RBUTTON, true},
                      HotspotCase{"UndefinedAction", 1, -1, WM_LBUTTONDOWN, MK_LBUTTON, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ImageWindowTest, HotspotsNeedADocumentToRun)
{
    JumpRecordingView view;
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    // The action and the click would run with a document; that it is not set is the one thing that
    // stops the jump. The press is then not swallowed but goes on to the parent.
    image->m_pView = &view; // a preview: no document
    CPointArray hotspot = Square(0, 0, 100, 100);
    hotspot.m_action.m_nCode = 0;
    image->GetHotspotArray().Add(hotspot);
    image->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_TRUE(view.jumps.empty());
    EXPECT_EQ(m_root.presses.size(), 1u) << "the press still reaches the parent";
}

TEST_F(ImageWindowTest, ADraggedRectangleBecomesAHotspotAtLeastFiveWide)
{
    const std::string path = WritePattern("drag.png", 100, 100);
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    ASSERT_TRUE(image->LoadPicture(path));
    // Kind 0 captures a rectangle from press to release, kind 1 a polygon built click by click.
    // The kind is set before the capture begins.
    image->m_nCaptureKind = 0;
    image->BeginHotspotCapture(ID_END_HOTSPOT_DEFINE);
    image->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    image->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(11, 25));
    // The drag runs from (10, 10) to (12, 40). Its width of 2 is raised to 5, which puts the right
    // side at 15, while the height of 30 stays.
    image->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(12, 40));
    platform::MessageLoop::Current().Pump();
    ASSERT_EQ(image->GetHotspotArray().GetSize(), 1);
    const CPointArray* hotspot = image->GetHotspotArray().GetAt(0);
    ASSERT_EQ(hotspot->GetSize(), 4);
    EXPECT_EQ(hotspot->GetAt(0).x, 10);
    EXPECT_EQ(hotspot->GetAt(1).x, 15);
    EXPECT_EQ(hotspot->GetAt(2).y, 40);
    EXPECT_EQ(hotspot->m_nId, 0);
    ASSERT_EQ(m_root.commands.size(), 1u);
    EXPECT_EQ(m_root.commands[0], ID_END_HOTSPOT_DEFINE);
    EXPECT_FALSE(image->IsCapturing());
    // While capturing, the window keeps the presses, unlike an ordinary click, which the parent
    // also receives.
    EXPECT_TRUE(m_root.presses.empty()) << "presses of a capture stay with it";
}

TEST_F(ImageWindowTest, APolygonEndsWithTheRightButton)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    image->m_nCaptureKind = 1;
    image->BeginHotspotCapture(ID_END_HOTSPOT_DEFINE);
    image->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // Releasing the button does not end a polygon, as it would a rectangle: the next presses add
    // further corners.
    image->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    image->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 10));
    image->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 60));
    image->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 50));
    Paint(); // the rubber outline is drawn over the picture, inverted
    // The right press ends the polygon at the place of the last corner and adds no point of its
    // own, so three remain. There is no Pump before the checks, because the end command has to
    // arrive during this call.
    image->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 60));
    ASSERT_EQ(image->GetHotspotArray().GetSize(), 1);
    EXPECT_EQ(image->GetHotspotArray().GetAt(0)->GetSize(), 3);
    ASSERT_EQ(m_root.commands.size(), 1u) << "the end is sent at once";
    // The result is the index of the hotspot hit, or -1. At row 20 the triangle runs from column
    // 14 to 54, so (30, 20) lies inside it.
    EXPECT_EQ(image->HitTestHotspots(POINT{30, 20}), 0);
    EXPECT_EQ(image->HitTestHotspots(POINT{90, 90}), -1);
}

TEST_F(ImageWindowTest, AHotspotOnAScaledPictureHitsTheSamePixelsAfterAResize)
{
    const std::string path = WritePattern("scaled.png", 100, 50);
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 200, 100});
    image->m_bScale = 1;
    ASSERT_TRUE(image->LoadPicture(path));
    image->BeginHotspotCapture(ID_END_HOTSPOT_DEFINE);
    // The picture is drawn at twice its size, so the drag from (20, 20) to (60, 60) is stored as
    // (10, 10) to (30, 30) in picture pixels.
    image->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    image->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
    ASSERT_EQ(image->GetHotspotArray().GetSize(), 1);
    const CPointArray* hotspot = image->GetHotspotArray().GetAt(0);
    EXPECT_EQ(hotspot->GetAt(0).x, 10);
    EXPECT_EQ(hotspot->GetAt(2).y, 30);

    // The factor is now 4 and the stored square covers 40 to 120 in the window. Points 100 and 42
    // map to 25 and 10, inside it; 150 and 30 map to 37 and 7, outside.
    image->MoveWindow(0, 0, 400, 200, TRUE);
    EXPECT_EQ(image->HitTestHotspots(image->WindowToPicture(POINT{100, 100})), 0);
    EXPECT_EQ(image->HitTestHotspots(image->WindowToPicture(POINT{42, 42})), 0);
    EXPECT_EQ(image->HitTestHotspots(image->WindowToPicture(POINT{150, 150})), -1);
    EXPECT_EQ(image->HitTestHotspots(image->WindowToPicture(POINT{30, 30})), -1);
}

TEST_F(ImageWindowTest, ThePointerIsAHandOverAHotspot)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    CPointArray hotspot = Square(10, 10, 50, 50);
    image->GetHotspotArray().Add(hotspot);
    image->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(platform::MessageLoop::Current().m_cursor, platform::Cursor::Hand);
    // The cursor has to be set back on leaving, so the second move checks that the hand does not
    // stay.
    image->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(70, 70));
    EXPECT_EQ(platform::MessageLoop::Current().m_cursor, platform::Cursor::Arrow);
}

// ---------------------------------------------------------------- blinking and ticks

TEST_F(ImageWindowTest, BlinkingMarkersHideOneTickInFour)
{
    const std::string path = WritePattern("blink.png", 100, 100);
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 100, 100});
    CMarker blinking;
    blinking.m_rect = RECT{10, 10, 40, 30};
    blinking.m_bBlink = 1;
    CMarker steady;
    steady.m_rect = RECT{50, 50, 90, 70};
    image->CreateMarkerWindows({blinking, steady}, TRUE);
    image->m_strFileName = path;
    ASSERT_TRUE(image->ReloadPicture());
    CTextMarkerWindow* blinker = image->GetMarkers()[0].m_pWindow;
    CTextMarkerWindow* other = image->GetMarkers()[1].m_pWindow;
    // Both pointers are used without a check in the loop below, so the test stops here if either
    // window was not made.
    ASSERT_TRUE(blinker && other);
    std::vector<int> hidden;
    std::vector<int> shown;
    // Thirteen ticks cover three whole periods and the return after the last one. The steady
    // marker must stay visible throughout, which shows that the tick does not hide markers without
    // the blink flag.
    for (int tick = 1; tick <= 13; ++tick) {
        platform::MessageLoop::Current().Advance(kImageTickMs);
        EXPECT_EQ(image->m_nTickCount, tick);
        if (blinker->IsWindowVisible())
            shown.push_back(tick);
        else
            hidden.push_back(tick);
        EXPECT_TRUE(other->IsWindowVisible());
    }
    // Shown from the first tick; hidden at 4, 8, 12 and shown again at 5, 9, 13.
    EXPECT_EQ(hidden, (std::vector<int>{4, 8, 12}));
}


TEST_F(ImageWindowTest, PicturesAreReadFromTheCourseBeforeTheDisk)
{
    // Declared before the image, so that the container outlives the pointer the image holds to it.
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, m_folder / "course.aqc", 64, 512));
    ASSERT_TRUE(AddInternalFile(container, "inside.png", MakePatternPng(30, 20)));
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 30, 20});
    image->m_pContainer = &container;
    // The picture was added to the container and not written to disk by this test, so the load has
    // to go through the container. The width of 30 shows that it is the picture added above.
    ASSERT_TRUE(image->LoadPicture("inside.png"));
    EXPECT_EQ(image->GetPictureRect().right, 30);
    // The picture is freed before the container it was read from is closed.
    image->FreePicture();
    container.Close();
}
