/*
 * Tests the DIB helpers from end to end: what they take from the clipboard, how they reduce a
 * picture to RLE8, and what they write as a .BMP file. Clipboard tests install a FakeClipboard,
 * call GetClipboardDib() or SaveClipboardDibToFile(), and look at the returned block, the file or
 * the recorded message. Pictures in different formats are compared by drawing both with DrawAll(),
 * so pixels count and not encoded bytes. The clipboard source is process-wide state, so a test
 * must put back the one it found.
 */
#include "objects/image/DibHelpers.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "objects/image/Dib.h"
#include "objects/image/ImageTestSupport.h"
#include "platform/Clipboard.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestMemory.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

// The constructor installs the object as the clipboard and keeps the source that was there; the
// destructor puts that one back, so nested instances must end in reverse order. A test sets the
// public fields to say what is on offer.
class FakeClipboard : public platform::ClipboardPictureSource {
public:
    FakeClipboard() : m_previous(platform::SetClipboardPictureSource(this)) {}
    ~FakeClipboard() override { platform::SetClipboardPictureSource(m_previous); }
    bool Open() override
    {
        opened += canOpen;
        return canOpen;
    }
    void Close() override { ++closed; }
    bool GetDib(std::vector<uint8_t>& out) override
    {
        if (dib.empty())
            return false;
        out = dib;
        return true;
    }
    bool GetPicture(platform::PixelImage& out, SIZE& size) override
    {
        // Set before the check below, so a picture that yields no pixels still reports the size
        // its header declares. The 40000 x 10 case relies on this.
        size = declared;
        if (picture.Width() == 0)
            return false;
        out = picture;
        return true;
    }
    bool canOpen = true;
    int opened = 0, closed = 0;
    std::vector<uint8_t> dib;
    platform::PixelImage picture;
    SIZE declared{}; // what another picture's header says, decoded or not

private:
    platform::ClipboardPictureSource* m_previous;
};

// Draws a packed DIB at its own size and returns the pixels row by row from the top, so (x, y) is
// at y * width + x: in a 3 x 2 picture, (2, 1) is element 5.
std::vector<COLORREF> DrawAll(std::span<const uint8_t> dib)
{
    platform::Canvas canvas(DibWidth(dib.data()), DibHeight(dib.data()));
    // With an odd background colour, pixels the DIB leaves undrawn show up as RGB(1, 2, 3) and
    // cannot pass for black.
    canvas.FillSolidRect(RECT{0, 0, canvas.Width(), canvas.Height()}, RGB(1, 2, 3));
    canvas.StretchPackedDib(0, 0, canvas.Width(), canvas.Height(), 0, 0, canvas.Width(), canvas.Height(), dib.data(),
                            dib.size());
    std::vector<COLORREF> pixels;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            pixels.push_back(canvas.GetPixel(x, y));
    return pixels;
}

// 7 x 3, 8 bits, four colours in runs, stretches and single pixels.
std::vector<uint8_t> PaletteDib()
{
    // Each row is 7 indices and one padding byte. The last line is the top of the picture: blue,
    // blue, green, green, red, red, black.
    std::vector<uint8_t> bits = {1, 1, 1, 1, 2, 3, 0, 0,  // bottom row, padded to 8
                                 0, 1, 2, 3, 0, 1, 2, 0,
                                 3, 3, 2, 2, 1, 1, 0, 0};
    return MakePackedDib(40, 7, 3, 8, platform::BI_RGB, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, bits);
}

} // namespace

TEST(Clipboard, ADibOfferComesBackExactly)
{
    FakeClipboard clipboard;
    clipboard.dib = MakePackedDib(12, 3, 1, 24, platform::BI_RGB, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0});
    HGLOBAL dib = GetClipboardDib();
    ASSERT_TRUE(dib);
    EXPECT_EQ(std::vector<uint8_t>(dib->Data(), dib->Data() + dib->Size()), clipboard.dib);
    EXPECT_EQ(clipboard.closed, 1);
}

TEST(Clipboard, AnyOtherPictureIsA24BitDib)
{
    FakeClipboard clipboard;
    clipboard.picture = platform::PixelImage(3, 2);
    clipboard.picture.SetPixel(0, 0, RGB(255, 0, 0));
    clipboard.picture.SetPixel(2, 1, RGB(0, 0, 255));
    HGLOBAL dib = GetClipboardDib();
    ASSERT_TRUE(dib);
    EXPECT_EQ(DibBitCount(dib->Data()), 24);
    std::vector<COLORREF> pixels = DrawAll({dib->Data(), dib->Size()});
    EXPECT_EQ(pixels[0], RGB(255, 0, 0));
    EXPECT_EQ(pixels[5], RGB(0, 0, 255));
    EXPECT_EQ(pixels[1], RGB(0, 0, 0));

    // An offer is still there, so the empty result comes from the failed Open() alone.
    clipboard.canOpen = false;
    EXPECT_FALSE(GetClipboardDib());
}

TEST(Clipboard, BlocksEndingInsideTheirHeaderAreRefusedWithoutAReadPastThem)
{
    // Another program offers a block that ends inside the info header it announces.
    platform::ScopedMessageRecorder messages;
    corvanta::testing::TemporaryFolder folder;
    // All four sizes fall short of the 40 bytes announced: 12 ends after the height, 39 lacks a
    // single byte.
    for (const size_t size : {12u, 20u, 36u, 39u}) {
        FakeClipboard clipboard;
        clipboard.dib.assign(size, 0);
        platform::WriteLittleEndian32(clipboard.dib.data(), 40);
        // The bit count takes bytes 14 and 15, so the 12-byte block has no room for it.
        if (size >= 16)
            platform::WriteLittleEndian16(clipboard.dib.data() + 14, 8);
        for (const BOOL reduce : {TRUE, FALSE})
            EXPECT_FALSE(SaveClipboardDibToFile(folder / "paste.bmp", 0, 0, 0, 0, reduce)) << size;
        EXPECT_FALSE(std::filesystem::exists(folder / "paste.bmp")) << size;
    }
}

// A picture no canvas shows is refused, with a message, before anything is made of it: not
// converted, not reduced, no file written.
TEST(Clipboard, APictureTooLargeToShowIsRefusedBeforeItIsConverted)
{
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    // One pixel past the widest canvas, 32768 as the expected text shows. At 1 bit a row takes
    // (32768 + 31) / 32 * 4 = 4096 bytes, so 100 rows are 409600 bytes.
    const int wide = platform::Canvas::kMaxSide + 1;
    const std::vector<uint8_t> wideDib = MakePackedDib(40, wide, 100, 1, platform::BI_RGB, {0, 0xFFFFFF},
                                                       std::vector<uint8_t>(size_t((wide + 31) / 32 * 4) * 100, 0x55));
    // A header that declares four gigabytes of pixels, offered without them.
    const std::vector<uint8_t> hugeHeader = MakePackedDib(40, 32768, 32768, 8, platform::BI_RGB, {}, {});
    // Each case fills either dib or declared. The third offers no DIB and no pixels, so its
    // refusal has to come from the declared size.
    struct Case {
        const char* name;
        std::vector<uint8_t> dib;
        SIZE declared;
        const char* size;
    } cases[] = {
        {"a wide DIB", wideDib, {}, "32768 x 100"},
        {"a DIB declaring gigabytes", hugeHeader, {}, "32768 x 32768"},
        {"another picture", {}, {40000, 10}, "40000 x 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClipboard clipboard;
        clipboard.dib = c.dib;
        clipboard.declared = c.declared;
        const size_t said = messages.Count();
        PeakGrowth();
        EXPECT_FALSE(SaveClipboardDibToFile(folder / "paste.bmp", 0, 0, 0, 0, TRUE));
        // Leaves room for one copy of the offer and 1 MiB. The wide DIB as 32-bit pixels would
        // take 32768 * 100 * 4 = 13107200 bytes, far over its limit of about 1.46 million.
        EXPECT_LT(PeakGrowth(), c.dib.size() + (1u << 20));
        EXPECT_FALSE(std::filesystem::exists(folder / "paste.bmp"));
        ASSERT_EQ(messages.Count(), said + 1);
        EXPECT_EQ(messages.Last().text, std::string("The picture on the clipboard is too large to show (") + c.size +
                                            " pixels): it is not pasted.");
        EXPECT_FALSE(GetClipboardDib());
        // The save and the direct call each open the clipboard, and both must close it although
        // they refuse the picture.
        EXPECT_EQ(clipboard.closed, 2);
    }
}

TEST(Clipboard, NothingToReadWithoutAHook)
{
    platform::ClipboardPictureSource* previous = platform::SetClipboardPictureSource(nullptr);
    EXPECT_FALSE(GetClipboardDib());
    platform::SetClipboardPictureSource(previous);
}

TEST(DibHelpers, EightBitReductionIsRle8AndReadsBack)
{
    TemporaryFolder folder;
    FakeClipboard clipboard;
    clipboard.dib = PaletteDib();
    ASSERT_TRUE(SaveClipboardDibToFile(folder / "paste.bmp", 0, 0, 0, 0, TRUE));
    CDib back;
    ASSERT_TRUE(back.ReadFile(folder / "paste.bmp"));
    EXPECT_EQ(platform::ReadLittleEndian32(back.GetDib() + 16), platform::BI_RLE8);
    // The four colours are in the DIB's own table, so the nearest match is exact and no pixel may
    // change.
    EXPECT_EQ(DrawAll(back.GetDibSpan()), DrawAll(clipboard.dib));

    // A true-colour picture takes the nearest colours of the fixed palette.
    clipboard.dib.clear();
    clipboard.picture = platform::PixelImage(40, 2);
    for (int x = 0; x < 40; ++x)
        clipboard.picture.SetPixel(x, 0, x < 20 ? RGB(255, 0, 0) : RGB(250, 250, 250));
    ASSERT_TRUE(SaveClipboardDibToFile(folder / "photo.bmp", 0, 0, 0, 0, TRUE));
    CDib photo;
    ASSERT_TRUE(photo.ReadFile(folder / "photo.bmp"));
    std::vector<COLORREF> pixels = DrawAll(photo.GetDibSpan());
    EXPECT_EQ(pixels[0], RGB(255, 0, 0));
    // The nearest colour to grey 250 in the fixed palette is 248, while red is matched exactly.
    // Element 40 is the first pixel of the second row, which was left black.
    EXPECT_EQ(pixels[39], RGB(248, 248, 248));
    EXPECT_EQ(pixels[40], RGB(0, 0, 0));
}

TEST(DibHelpers, Rle8EncoderRoundTripsEveryRunShape)
{
    // Rows of runs of every length near the encoder's choices, and a row wider than a run.
    const int width = 300, height = 4;
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
    // Row 0 begins 0, 0, 1, 0, 2, 2, 0, 1, a mix of short runs and single values. Row 3 is 300
    // equal bytes, more than the 255 one RLE8 run can count, so it must be split.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(y == 3 ? 1 : ((x * x + y) / (y + 3)) % 3);
    std::vector<uint8_t> rle = EncodeRLE8(indices.data(), width, height, width);
    std::vector<uint8_t> dib = MakePackedDib(40, width, height, 8, platform::BI_RLE8, {0xFF0000, 0x00FF00, 0x0000FF}, rle);
    std::vector<uint8_t> plain;
    // 300 is a multiple of 4, so the rows need no padding to be valid DIB rows.
    for (int y = 0; y < height; ++y)
        plain.insert(plain.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
    std::vector<uint8_t> flat = MakePackedDib(40, width, height, 8, platform::BI_RGB, {0xFF0000, 0x00FF00, 0x0000FF}, plain);
    EXPECT_EQ(DrawAll(dib), DrawAll(flat));
    EXPECT_LT(rle.size(), plain.size());
}

TEST(DibHelpers, BmpFileSizeAndBitsOffset)
{
    TemporaryFolder folder;
    // 24 bits with image size 0: block + 14.
    std::vector<uint8_t> rgb = MakePackedDib(40, 3, 1, 24, platform::BI_RGB, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0});
    // With no image size to cut at, the spare bytes go into the file as well: 52 + 100 + 14 = 166.
    rgb.resize(rgb.size() + 100); // a block larger than its picture
    ASSERT_TRUE(SaveDibToBmpFile(folder / "a.bmp", rgb));
    std::vector<uint8_t> a = ReadWholeFile(folder / "a.bmp");
    EXPECT_EQ(platform::ReadLittleEndian32(a.data() + 2), rgb.size() + 14);
    EXPECT_EQ(a.size(), rgb.size() + 14);
    // With its image size: the exact size, when the block is close to it.
    std::vector<uint8_t> sized = MakePackedDib(40, 3, 1, 24, platform::BI_RGB, {}, std::vector<uint8_t>(12), {}, 12);
    // These spare bytes are dropped, as the image size of 12 says where the picture ends: 14 + 40
    // + 12 = 66.
    sized.resize(sized.size() + 20);
    ASSERT_TRUE(SaveDibToBmpFile(folder / "b.bmp", sized));
    EXPECT_EQ(ReadWholeFile(folder / "b.bmp").size(), 14u + 40 + 12);
    // A core header: 3-byte entries before the bits.
    std::vector<uint8_t> core = MakePackedDib(12, 2, 1, 4, platform::BI_RGB, std::vector<uint32_t>(16, 0x00FF00), {0x11, 0, 0, 0});
    ASSERT_TRUE(SaveDibToBmpFile(folder / "c.bmp", core));
    // Sixteen entries of 3 bytes are 48, so the bits start at 74. Counting 4 bytes an entry would
    // point 16 bytes too far.
    EXPECT_EQ(platform::ReadLittleEndian32(ReadWholeFile(folder / "c.bmp").data() + 10), 14u + 12 + 48);
    CDib c;
    ASSERT_TRUE(c.ReadFile(folder / "c.bmp"));
    EXPECT_EQ(DrawAll(c.GetDibSpan())[0], RGB(0, 255, 0));

    platform::ScopedMessageRecorder messages;
    EXPECT_FALSE(SaveDibToBmpFile(folder / "no/such/folder/x.bmp", rgb));
    EXPECT_EQ(messages.Last().id, 33001u);
    EXPECT_EQ(messages.Last().text, "Cannot create temporary file " + (folder / "no/such/folder/x.bmp"));
    EXPECT_FALSE(SaveDibToBmpFile(folder / "none.bmp", {}));
}

TEST(DibHelpers, BmpThatCannotBeWrittenWholeIsReportedAndLeavesTheOldFile)
{
    TemporaryFolder folder;
    const std::string path = folder.Write("paste.bmp", "an earlier picture");
    const std::vector<uint8_t> dib =
        MakePackedDib(40, 64, 64, 24, platform::BI_RGB, {}, std::vector<uint8_t>(64 * 64 * 3, 0x5A));
    platform::ScopedMessageRecorder messages;
    // A disk that is full after 100 bytes: every longer write fails.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error instead.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = previous;
    // Just the soft limit is lowered, so the process can raise it again. The file would need 14 +
    // 40 + 12288 = 12342 bytes.
    full.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    // The result is checked after the limit is lifted, because the limit holds for the whole
    // process and would also hit a test report written to a file.
    const BOOL saved = SaveDibToBmpFile(path, dib);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(saved);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 33001u);
    EXPECT_EQ(TemporaryFolder::Read(path), "an earlier picture");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no partial file is left";
}

// The picture is written beside its place under a short name of its own, so a name at the file
// system's limit is saved like any other and nothing is left beside it.
TEST(DibHelpers, BmpOfTheLongestNamesIsSaved)
{
    const std::vector<uint8_t> dib = MakePackedDib(40, 1, 1, 24, platform::BI_RGB, {}, {1, 2, 3, 0});
    // 255 bytes is the usual limit of a file name. A temporary name made by adding nine characters
    // would pass it even at 247.
    for (const size_t length : {247u, 250u, 255u}) {
        SCOPED_TRACE(length);
        TemporaryFolder folder;
        const std::string name = std::string(length - 4, 'p') + ".bmp";
        platform::ScopedMessageRecorder messages;
        ASSERT_TRUE(SaveDibToBmpFile(folder / name, dib));
        const std::vector<uint8_t> saved = ReadWholeFile(folder / name);
        ASSERT_GT(saved.size(), 14u);
        EXPECT_EQ(saved[0], 'B');
        // The second save replaces an existing file and must give the same bytes as the first,
        // which had nothing to replace.
        folder.Write(name, "an earlier picture");
        ASSERT_TRUE(SaveDibToBmpFile(folder / name, dib));
        EXPECT_EQ(ReadWholeFile(folder / name), saved);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
        EXPECT_EQ(messages.Count(), 0u);
    }
}

TEST(DibHelpers, HeaderArithmetic)
{
    struct Case {
        int colours, bits;
    } cases[] = {{1, 1}, {4, 4}, {8, 8}, {16, 24}, {24, 24}, {32, 24}};
    for (const Case& c : cases) {
        BITMAPINFOHEADER h;
        InitDibHeader(h, 5, 2, c.colours);
        EXPECT_EQ(h.biBitCount, c.bits) << c.colours;
        // Rows are rounded up to 32 bits. At 24 bits, 5 pixels are 120 bits, (120 + 31) / 32 * 4 =
        // 16 bytes, and two rows are 32.
        EXPECT_EQ(h.biSizeImage, static_cast<DWORD>((5 * c.bits + 31) / 32 * 4 * 2)) << c.colours;
    }
    std::vector<uint8_t> dib = PaletteDib();
    // The used-colour count of 4 is taken and not the 256 of a full 8-bit table, so the table is
    // 16 bytes and the bits start at 40 + 16 = 56.
    EXPECT_EQ(DibColorCount(dib.data()), 4u);
    EXPECT_EQ(DibPaletteSize(dib.data()), 16u);
    EXPECT_EQ(DibBitsPointer(dib.data()), 56u);
    HPALETTE palette = CreatePaletteFromDib(dib);
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->entries[1], (platform::PALETTEENTRY{255, 0, 0, 0}));
    EXPECT_FALSE(CreatePaletteFromDib(MakePackedDib(40, 1, 1, 24, platform::BI_RGB, {}, {0, 0, 0, 0})));
    auto block = platform::GlobalBlock::Allocate(dib.size());
    std::copy(dib.begin(), dib.end(), block->Data());
    HGLOBAL copy = CopyGlobalMemory(block.get());
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), copy->Data()));
}
