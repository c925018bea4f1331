/*
 * Builds small GIF files in memory, writes them to a temporary folder, decodes them and compares
 * the resulting picture, messages and animation state with what each file should give. Tests of a
 * single decode call ReadFile on a CGif of their own, while tests of animation go through
 * CImagePicture, whose LoadFile shows the first picture and whose RestartAnimation makes the later
 * steps. Results are read back by drawing the DIB on a canvas, which takes in the palette, or as
 * raw indices from the DIB's bits. Steps depend on the ones before them, because the decoder keeps
 * its place and its picture between calls.
 */
#include "objects/image/Gif.h"

#include <gtest/gtest.h>

#include "objects/image/ImagePicture.h"
#include "objects/image/ImageTestSupport.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

// Entries are written 0xRRGGBB, so index 0 is black, 1 red, 2 green and 3 blue. Expected values
// use RGB(), which stores red in the low byte, so the two forms can't be compared as plain
// numbers.
const std::vector<uint32_t> kFour = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// The default delay of -1 is not the same as 0: the test without graphic control relies on -1,
// while 0 stands for a frame that has a control block but no waiting time.
GifFrame Solid(int width, int height, uint8_t index, int delay = -1)
{
    GifFrame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(static_cast<size_t>(width) * height, index);
    f.delay = delay;
    return f;
}

// Draws the whole picture at its own size and reads one point, with y counted from the top. The
// result is a colour after palette lookup, not an index. Every call draws everything again, so the
// tests with screens of thousands of pixels a side use IndexAt instead.
COLORREF Pixel(CGif& gif, int x, int y)
{
    RECT r = gif.GetRect();
    platform::Canvas canvas(r.right, r.bottom);
    canvas.StretchDIBits(0, 0, r.right, r.bottom, 0, 0, r.right, r.bottom, gif.GetBits(), gif.GetBitsBytes(),
                         gif.GetDib(), gif.GetDibBytes());
    return canvas.GetPixel(x, y);
}

// The folder is a fixture member, so it outlives the decoders and pictures local to a test body,
// which may still hold a file in it open.
struct GifFixture : ::testing::Test {
    TemporaryFolder folder;
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = folder / name;
        WriteWholeFile(path, bytes);
        return path;
    }
};

} // namespace

// The two frames cover one column each of a 2 x 2 screen. Both colours must be there after a
// single load, and a delay of 0 means there is no next step to wait for.
TEST_F(GifFixture, WithoutGraphicControlAllFramesAreComposedAndNoTimerIsArmed)
{
    GifFrame left = Solid(1, 2, 1), right = Solid(1, 2, 2);
    right.left = 1;
    std::string path = Write("plain.gif", MakeGif(2, 2, kFour, {left, right}));
    CImagePicture picture;
    ASSERT_TRUE(picture.LoadFile(path, TRUE));
    EXPECT_EQ(picture.GetFrameTimerDelay(), 0u);
    EXPECT_EQ(Pixel(*picture.m_pGif, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(*picture.m_pGif, 1, 1), RGB(0, 255, 0));
}

TEST_F(GifFixture, TwoDelayedFramesCycleWithoutCountingALoop)
{
    std::string path = Write("two.gif", MakeGif(1, 1, kFour, {Solid(1, 1, 1, 20), Solid(1, 1, 2, 30)}, 2));
    CImagePicture picture;
    ASSERT_TRUE(picture.LoadFile(path, TRUE));
    CGif& gif = *picture.m_pGif;
    EXPECT_EQ(Pixel(gif, 0, 0), RGB(255, 0, 0));
    // Delays are stored in 1/100 s and the timer takes milliseconds: 20 becomes 200, and 30
    // becomes 300 after the next step.
    EXPECT_EQ(picture.GetFrameTimerDelay(), 200u);
    const int loops = gif.m_nRemainingLoops;
    EXPECT_EQ(loops, 3); // two repetitions and the first showing
    // Step 1 shows frame 1 and finds the trailer after it.
    ASSERT_TRUE(picture.RestartAnimation(FALSE, TRUE));
    EXPECT_EQ(Pixel(gif, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(gif.m_nFrameCounter, 0);
    EXPECT_EQ(gif.m_nTargetFrame, -1);
    EXPECT_EQ(picture.GetFrameTimerDelay(), 300u);
    // Each round is two steps: the first finds the target at -1 and wraps to frame 0, the second
    // shows frame 1 and reaches the trailer again. Three wraps leave the loop count at 3.
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_TRUE(picture.RestartAnimation(FALSE, TRUE));
        EXPECT_EQ(gif.m_nTargetFrame, 0);
        EXPECT_EQ(Pixel(gif, 0, 0), RGB(255, 0, 0));
        ASSERT_TRUE(picture.RestartAnimation(FALSE, TRUE));
        EXPECT_EQ(Pixel(gif, 0, 0), RGB(0, 255, 0));
    }
    EXPECT_EQ(gif.m_nRemainingLoops, loops);
}

// Here the last frame has no delay, so a step doesn't stop on it but runs on to the trailer, where
// a loop is counted. One repetition gives 2 showings, counted 2, 1, 0.
TEST_F(GifFixture, LastFrameWithoutDelayCountsLoopsDownThenStays)
{
    std::string path = Write("once.gif", MakeGif(1, 1, kFour, {Solid(1, 1, 1, 10), Solid(1, 1, 2, 0)}, 1));
    CImagePicture picture;
    ASSERT_TRUE(picture.LoadFile(path, TRUE));
    CGif& gif = *picture.m_pGif;
    EXPECT_EQ(gif.m_nRemainingLoops, 2);
    // The step to the last frame goes on to the trailer, counts a loop and shows frame 0 again.
    ASSERT_TRUE(picture.RestartAnimation(FALSE, TRUE));
    EXPECT_EQ(gif.m_nRemainingLoops, 1);
    EXPECT_EQ(Pixel(gif, 0, 0), RGB(255, 0, 0));
    // The count reaches 0 in this step, so the picture stays on the last frame instead of
    // wrapping. From then on a timer step (first argument FALSE) is refused.
    ASSERT_TRUE(picture.RestartAnimation(FALSE, TRUE));
    EXPECT_EQ(gif.m_nRemainingLoops, 0);
    EXPECT_EQ(Pixel(gif, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(picture.GetFrameTimerDelay(), 0u);
    EXPECT_FALSE(picture.RestartAnimation(FALSE, TRUE)); // the timer stops
    EXPECT_TRUE(picture.RestartAnimation(TRUE, TRUE));   // a click still steps
}

TEST_F(GifFixture, ColourCountSetsTheDibDepth)
{
    // Four colours go to 4 bits, since the depths here are 1, 4 and 8. The colour table is as long
    // as the depth allows, not as long as the GIF's map: 4 colours still give 16 entries.
    struct Case {
        int colours, bits, entries;
    } cases[] = {{2, 1, 2}, {4, 4, 16}, {16, 4, 16}, {32, 8, 256}};
    for (const Case& c : cases) {
        std::vector<uint32_t> map(static_cast<size_t>(c.colours));
        for (int i = 0; i < c.colours; ++i)
            map[i] = static_cast<uint32_t>(i * 0x010101);
        map[1] = 0xFF0000;
        // A width of 37 fills no whole number of bytes at 1 or 4 bits, so the last pixel of a row
        // tests the packing and the row padding. At 1 bit, x = 36 is the fifth pixel of byte 4.
        GifFrame f = Solid(37, 3, 1);
        f.pixels[0] = 0;
        std::string path = Write("depth.gif", MakeGif(37, 3, map, {f}));
        CGif gif;
        ASSERT_TRUE(gif.ReadFile(path)) << c.colours;
        EXPECT_EQ(DibBitCount(gif.GetDib()), c.bits) << c.colours;
        EXPECT_EQ(DibNumColors(gif.GetDib()), c.entries) << c.colours;
        EXPECT_EQ(Pixel(gif, 36, 2), RGB(255, 0, 0)) << c.colours;
        EXPECT_EQ(Pixel(gif, 0, 0), RGB(0, 0, 0)) << c.colours;
    }
}

TEST_F(GifFixture, TransparentPixelsKeepWhatIsBelow)
{
    GifFrame base = Solid(2, 1, 1, 10);
    GifFrame top = Solid(2, 1, 2, 10);
    // Index 3 is blue in the map, so a transparent pixel drawn by mistake would show blue instead
    // of the red of the frame below.
    top.pixels[0] = 3;
    top.transparent = 3;
    std::string path = Write("transparent.gif", MakeGif(2, 1, kFour, {base, top}));
    CImagePicture picture;
    ASSERT_TRUE(picture.LoadFile(path, TRUE));
    ASSERT_TRUE(picture.RestartAnimation(TRUE, TRUE));
    CGif& gif = *picture.m_pGif;
    EXPECT_EQ(Pixel(gif, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(gif, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(gif.GetTransparentIndex(), 3);
}

TEST_F(GifFixture, TransparentEntryReadsAsGreyInTheTable)
{
    GifFrame f = Solid(1, 1, 0, 10);
    f.transparent = 2;
    std::string path = Write("grey.gif", MakeGif(1, 1, kFour, {f}));
    CGif gif;
    ASSERT_TRUE(gif.ReadFile(path));
    // The table follows the 40-byte header with 4 bytes an entry, so entry 2 starts at byte 48.
    // Bytes run blue, green, red: the grey is RGB(160, 160, 164), in place of the map's green.
    const uint8_t* entry = gif.GetDib() + 40 + 4 * 2;
    EXPECT_EQ(entry[0], 164);
    EXPECT_EQ(entry[1], 160);
    EXPECT_EQ(entry[2], 160);
}

TEST_F(GifFixture, InterlacedRowsLandInPassOrder)
{
    // Rows stored in interlace order 0, 8, 4, 2, 6, 1, 3, 5, 7 carry their own row numbers.
    const int order[9] = {0, 8, 4, 2, 6, 1, 3, 5, 7};
    GifFrame f;
    f.width = 1;
    f.height = 9;
    f.interlace = true;
    for (int row : order)
        f.pixels.push_back(static_cast<uint8_t>(row));
    std::vector<uint32_t> map(16);
    // Entry i is pure red of strength i * 16, so a row's colour tells which stored row landed
    // there: row 8 must read RGB(128, 0, 0). The highest, 15 * 16 = 240, still fits in a byte.
    for (int i = 0; i < 16; ++i)
        map[i] = static_cast<uint32_t>(i * 16) << 16;
    std::string path = Write("interlaced.gif", MakeGif(1, 9, map, {f}));
    CGif gif;
    ASSERT_TRUE(gif.ReadFile(path));
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ(Pixel(gif, 0, y), RGB(y * 16, 0, 0)) << y;
}

TEST_F(GifFixture, WideFrameDecodesWhole)
{
    GifFrame f = Solid(5000, 2, 1);
    // The odd pixel is the last one of the first row, so a line cut short or shifted by one shows
    // up at 4998 or 4999.
    f.pixels[4999] = 2;
    std::string path = Write("wide.gif", MakeGif(5000, 2, kFour, {f}));
    CGif gif;
    ASSERT_TRUE(gif.ReadFile(path));
    EXPECT_EQ(Pixel(gif, 4998, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(gif, 4999, 0), RGB(0, 255, 0));
}

TEST_F(GifFixture, RefusedFiles)
{
    std::vector<uint8_t> good = MakeGif(2, 2, kFour, {Solid(2, 2, 1)});
    std::vector<uint8_t> version = good;
    // The signature stays GIF and the version becomes 8a9. This is refused without a message,
    // unlike a wrong signature, so the message count is checked before any other decode.
    version[3] = '8', version[4] = 'a', version[5] = '9';
    GifFrame outside = Solid(2, 2, 1);
    // Two columns starting at 1 reach column 2, one past the 2-pixel screen.
    outside.left = 1;
    // The offset below is 13 bytes of header and screen descriptor, 4 map entries of 3 bytes and a
    // 10-byte image descriptor. It holds only while the frame has no graphic control block in
    // front. GIF code sizes go no higher than 8, so 12 can't be decoded.
    std::vector<uint8_t> damaged = good;
    // The code size byte after the descriptor and the global map (13 + 12 + 10).
    damaged[13 + 12 + 10] = 12;

    platform::ScopedMessageRecorder messages;
    CGif a;
    EXPECT_FALSE(a.ReadFile(Write("version.gif", version)));
    EXPECT_EQ(messages.Count(), 0u);
    CGif b;
    std::string notGif = Write("png.gif", BytesOf("\x89PNG\r\n\x1a\n...."));
    EXPECT_FALSE(b.ReadFile(notGif));
    EXPECT_EQ(messages.Last().text, "[" + notGif + "] is not a valid GIF file.");
    EXPECT_EQ(messages.Last().id, 40007u);
    CGif c;
    EXPECT_FALSE(c.ReadFile(Write("outside.gif", MakeGif(2, 2, kFour, {outside}))));
    EXPECT_EQ(messages.Last().text, "Invalid GIF image.\nGif Header has inaccurate data.");
    CGif d;
    EXPECT_FALSE(d.ReadFile(Write("damaged.gif", damaged)));
    CGif e;
    EXPECT_FALSE(e.ReadFile(""));
    // The image window reports a picture it cannot load.
    CImagePicture picture;
    // Drops what the decoders above reported, so the last message comes from this load. It reuses
    // damaged.gif, which must have been written by then.
    messages.Clear();
    EXPECT_FALSE(picture.LoadFile(folder / "damaged.gif", TRUE));
    EXPECT_EQ(messages.Last().id, 41004u);
    EXPECT_EQ(messages.Last().text, "Cannot Load " + (folder / "damaged.gif"));
}

TEST_F(GifFixture, DataEndingMidImageKeepsWhatWasDrawn)
{
    GifFrame f;
    f.width = 64;
    f.height = 64;
    // Multiplying by a large odd number scatters the indices, so LZW can't pack the picture into a
    // few codes and half of the bytes still hold the first row. The product wraps in unsigned
    // arithmetic. Pixel 1, for example, gets 2654435761 >> 13 = 324027, which modulo 4 is 3.
    for (int i = 0; i < 64 * 64; ++i)
        f.pixels.push_back(static_cast<uint8_t>(((static_cast<uint32_t>(i) * 2654435761u) >> 13) % 4));
    std::vector<uint8_t> bytes = MakeGif(64, 64, kFour, {f});
    bytes.resize(bytes.size() / 2);
    CGif gif;
    ASSERT_TRUE(gif.ReadFile(Write("cut.gif", bytes)));
    const COLORREF colours[4] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(Pixel(gif, i, 0), colours[f.pixels[i]]) << i;
    EXPECT_EQ(Pixel(gif, 63, 63), RGB(0, 0, 0));
}

TEST_F(GifFixture, FileEndingInsideTheNextDescriptorKeepsTheFramesBefore)
{
    std::vector<uint8_t> bytes = MakeGif(2, 1, kFour, {Solid(2, 1, 1), Solid(2, 1, 2)});
    // Cut inside the second image descriptor: 4 bytes of it remain.
    std::vector<uint8_t> one = MakeGif(2, 1, kFour, {Solid(2, 1, 1)});
    // The one-frame file without its trailer byte ends where the second image begins. The 5 bytes
    // added are the image separator and 4 of the 9 descriptor bytes after it.
    bytes.resize(one.size() - 1 + 5);
    CGif gif;
    ASSERT_TRUE(gif.ReadFile(Write("cut-descriptor.gif", bytes)));
    EXPECT_EQ(Pixel(gif, 1, 0), RGB(255, 0, 0));
}

TEST_F(GifFixture, FramesAreCountedWithoutDecoding)
{
    std::string path = Write("three.gif", MakeGif(1, 1, kFour, {Solid(1, 1, 1, 5), Solid(1, 1, 2, 5), Solid(1, 1, 3, 5)}));
    EXPECT_EQ(CountGifFrames(nullptr, path), 3);
    EXPECT_EQ(CountGifFrames(nullptr, folder / "missing.gif"), 0);
}

namespace {

// The colour index at a pixel of the decoded picture, read from its bits.
int IndexAt(CGif& gif, int x, int y)
{
    const uint8_t* dib = gif.GetDib();
    const int bits = DibBitCount(dib);
    // Rows are padded to whole 4-byte units: 37 pixels at 1 bit take 8 bytes, not 5.
    const size_t stride = (static_cast<size_t>(DibWidth(dib)) * bits + 31) / 32 * 4;
    // Rows are stored bottom up, so y = 0 is the last row in memory.
    const uint8_t* row = FindDibBits(gif.GetDibSpan()) + stride * static_cast<size_t>(DibHeight(dib) - 1 - y);
    const size_t bit = static_cast<size_t>(x) * bits;
    // The leftmost pixel sits in the highest bits of a byte. At 1 bit a pixel, x = 2999 lies in
    // byte 374 at bit offset 7, giving a shift of 0. Pixels of 1, 4 or 8 bits never cross a byte
    // border.
    return (row[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & ((1 << bits) - 1);
}

} // namespace

TEST_F(GifFixture, DisposalToTheBackgroundRestoresItsOwnFrameOnlyAfterItWasShown)
{
    // Without delays all frames are composed at once: the first and the last frame dispose to the
    // background, the middle one stays.
    GifFrame first = Solid(1, 1, 1, 0), middle = Solid(1, 1, 2, 0), last = Solid(1, 1, 3, 0);
    first.disposal = last.disposal = 2;
    middle.left = 1, last.left = 2;
    CGif composed;
    ASSERT_TRUE(composed.ReadFile(Write("composed.gif", MakeGif(4, 1, kFour, {first, middle, last}))));
    EXPECT_EQ(Pixel(composed, 0, 0), RGB(0, 0, 0)) << "restored before the next frame";
    EXPECT_EQ(Pixel(composed, 1, 0), RGB(0, 255, 0)) << "kept by the frames after it";
    EXPECT_EQ(Pixel(composed, 2, 0), RGB(0, 0, 255)) << "the last frame stays as shown";

    // Stepped by the timer: each step shows its frame over what the disposals left.
    for (GifFrame* f : {&first, &middle, &last})
        f->delay = 10;
    last.disposal = 0;
    CImagePicture picture;
    ASSERT_TRUE(picture.LoadFile(Write("stepped.gif", MakeGif(4, 1, kFour, {first, middle, last})), TRUE));
    CGif& gif = *picture.m_pGif;
    EXPECT_EQ(Pixel(gif, 0, 0), RGB(255, 0, 0));
    // The disposal of the frame shown by LoadFile is still pending here, so it has to carry over
    // to this step, which blackens column 0 and then draws column 1.
    ASSERT_TRUE(picture.RestartAnimation(FALSE, TRUE));
    EXPECT_EQ(Pixel(gif, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(gif, 1, 0), RGB(0, 255, 0));
    ASSERT_TRUE(picture.RestartAnimation(FALSE, TRUE));
    EXPECT_EQ(Pixel(gif, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(gif, 2, 0), RGB(0, 0, 255));
}

TEST_F(GifFixture, ThousandsOfFramesDisposedToTheBackgroundCostTheirOwnAreaOnly)
{
    // The largest screen a GIF may have and 3,000 one-pixel frames without delays, each disposed
    // to the background: the screen is filled once, not once a frame.
    RawGif raw(8192, 8192, 1);
    const int frames = 3000;
    for (int i = 0; i < frames; ++i)
        raw.Frame(i, 0, 1, 1, 2, 0, {1});
    CGif gif;
    ASSERT_TRUE(gif.ReadFile(Write("dispose.gif", raw.Bytes())));
    EXPECT_EQ(IndexAt(gif, frames - 1, 0), 1) << "the last frame is composed";
    EXPECT_EQ(IndexAt(gif, frames - 2, 0), 0) << "the one before it restored";
    // The bound leaves room for one fill of the screen, 67,108,864 pixels, and 2 pixels a frame:
    // one decoded and one restored.
    EXPECT_LE(gif.GetDecodeWork(), 8192ull * 8192 + 2 * frames);
}

TEST_F(GifFixture, OneReadWorksThroughABoundedNumberOfPixels)
{
    // Twenty frames of the whole screen whose data ends at once, then a frame of one pixel: the
    // read stops where the next frame would pass the bound, and shows what it has composed.
    RawGif raw(4096, 4096, 2);
    for (int i = 0; i < 20; ++i)
        raw.Frame(0, 0, 4096, 4096, 0, 0, {});
    raw.Frame(0, 0, 1, 1, 0, 0, {2});
    CGif gif;
    ASSERT_TRUE(gif.ReadFile(Write("heavy.gif", raw.Bytes())));
    EXPECT_LE(gif.GetDecodeWork(), kMaxGifDecodeWork);
    // The read may stop only when the next frame of 16,777,216 pixels no longer fits, so the work
    // must end less than one such frame below the bound. Stopping earlier fails here.
    EXPECT_GT(gif.GetDecodeWork(), kMaxGifDecodeWork - 4096ull * 4096);
    EXPECT_EQ(IndexAt(gif, 0, 0), 0) << "the last frame lies past the bound";

    // The same frames one at a time, each with a delay, all show.
    RawGif stepped(4096, 4096, 2);
    for (int i = 0; i < 20; ++i)
        stepped.Frame(0, 0, 4096, 4096, 0, 10, {});
    stepped.Frame(0, 0, 1, 1, 0, 10, {2});
    CImagePicture picture;
    ASSERT_TRUE(picture.LoadFile(Write("stepped.gif", stepped.Bytes()), TRUE));
    // Each delay ends a call and the work is counted per ReadFile, so the bound isn't reached. The
    // load shows frame 0 and twenty steps lead to frame 20, the single pixel of index 2.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(picture.RestartAnimation(FALSE, TRUE)) << i;
    EXPECT_EQ(IndexAt(*picture.m_pGif, 0, 0), 2);
}

// The frame is one pixel in both files, so the screen size alone decides: 256,000,000 pixels are
// refused with a single message, 67,108,864 are accepted.
TEST_F(GifFixture, ScreenOfMorePixelsThanAPictureMayHoldIsRefused)
{
    platform::ScopedMessageRecorder messages;
    CGif huge;
    EXPECT_FALSE(huge.ReadFile(Write("huge.gif", RawGif(16000, 16000, 1).Frame(0, 0, 1, 1, 0, 0, {1}).Bytes())));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 40004u);
    CGif largest;
    EXPECT_TRUE(largest.ReadFile(Write("largest.gif", RawGif(8192, 8192, 1).Frame(0, 0, 1, 1, 0, 0, {1}).Bytes())));
}
