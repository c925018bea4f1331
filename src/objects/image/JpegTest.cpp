/*
 * Tests the JPEG reader and writer of CJpeg and the marker tools on files made inside a
 * TemporaryFolder. Pictures come from MakeJpeg, MakePng or hand-written bytes, go through the code
 * under test, and are judged by DIB header fields, by pixels drawn on a canvas or by the messages
 * shown. Where messages matter, a ScopedMessageRecorder must be alive before the call that raises
 * them. Colours are compared within a tolerance, since JPEG coding and the 256-colour palette both
 * shift them.
 */
#include "objects/image/Jpeg.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "objects/image/ImageTestSupport.h"
#include "objects/image/JpegMarkers.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "storage/MessageBox.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

// Samples are interleaved, top row first: the first component runs from 0 to 255 left to right,
// the second top to bottom, the rest stay at 128. With one component only the left-to-right ramp
// is left. The max keeps a picture one pixel wide or high from dividing by zero.
std::vector<uint8_t> Gradient(int width, int height, int components)
{
    std::vector<uint8_t> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                samples.push_back(static_cast<uint8_t>(c == 0   ? x * 255 / std::max(width - 1, 1)
                                                       : c == 1 ? y * 255 / std::max(height - 1, 1)
                                                                : 128));
    return samples;
}

// The colour a JPEG reads back at a pixel, drawn through the canvas.
COLORREF Drawn(std::span<const uint8_t> dib, int x, int y)
{
    // The canvas has the DIB's own size, so nothing is scaled, and it settles palette and
    // bottom-up rows. Tests can then name pixels from the top left whatever the depth.
    platform::Canvas canvas(DibWidth(dib.data()), DibHeight(dib.data()));
    canvas.StretchPackedDib(0, 0, canvas.Width(), canvas.Height(), 0, 0, canvas.Width(), canvas.Height(), dib.data(),
                            dib.size());
    return canvas.GetPixel(x, y);
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

} // namespace

TEST(CJpeg, ColourPictureBecomesA256ColourDib)
{
    TemporaryFolder folder;
    WriteWholeFile(folder / "a.jpg", MakeJpeg(300, 200, 3, Gradient(300, 200, 3), 72, 0));
    CJpeg jpeg;
    ASSERT_TRUE(jpeg.ReadFile(folder / "a.jpg"));
    // The header takes 40 bytes, the palette 256 entries of 4 bytes (1024), and the pixels 300 x
    // 200 = 60000 at one byte each.
    EXPECT_EQ(jpeg.GetDibSize(), 40u + 1024 + 60000 + 800);
    BITMAPINFOHEADER h;
    h.Read(jpeg.GetDib());
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biClrUsed, 256u);
    // The 72 handed to MakeJpeg is expected back a hundredfold, as 7200 per metre.
    EXPECT_EQ(h.biXPelsPerMeter, 7200);
    EXPECT_EQ(h.biYPelsPerMeter, 7200);
    EXPECT_GT(h.biClrImportant, 16u);
    EXPECT_EQ(jpeg.GetRect(), (RECT{0, 0, 300, 200}));
    EXPECT_EQ(jpeg.GetBits() - jpeg.GetDib(), 40 + 1024);
    // These corners are the ends of the two ramps: full red without green at the top right, full
    // green without red at the bottom left. The wide tolerance allows for dithering, where one
    // pixel may hold a neighbouring palette colour.
    EXPECT_TRUE(Near(Drawn(jpeg.GetDibSpan(), 299, 0), RGB(255, 0, 128), 40));
    EXPECT_TRUE(Near(Drawn(jpeg.GetDibSpan(), 0, 199), RGB(0, 255, 128), 40));
}

TEST(CJpeg, GreyAndPrintingColourPictures)
{
    TemporaryFolder folder;
    WriteWholeFile(folder / "grey.jpg", MakeJpeg(16, 8, 1, Gradient(16, 8, 1)));
    CJpeg grey;
    ASSERT_TRUE(grey.ReadFile(folder / "grey.jpg"));
    // Palette entry 200, past the 40-byte header at four bytes an entry. Blue, green and red must
    // be equal for it to be a grey.
    const uint8_t* entry = grey.GetDib() + 40 + 4 * 200;
    EXPECT_EQ(entry[0], entry[1]);
    EXPECT_EQ(entry[1], entry[2]);
    // CMYK stored inverted, as Adobe writes it (and marks it): no ink on the left half, full
    // black on the right.
    std::vector<uint8_t> cmyk;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            cmyk.insert(cmyk.end(), {255, 255, 255, static_cast<uint8_t>(x < 8 ? 255 : 0)});
    WriteWholeFile(folder / "cmyk.jpg", MakeJpeg(16, 8, 4, cmyk));
    CJpeg print;
    ASSERT_TRUE(print.ReadFile(folder / "cmyk.jpg"));
    // A four-component picture comes back as 24-bit colour and not as a palette DIB.
    EXPECT_EQ(DibBitCount(print.GetDib()), 24);
    EXPECT_TRUE(Near(Drawn(print.GetDibSpan(), 1, 1), RGB(255, 255, 255), 12));
    EXPECT_TRUE(Near(Drawn(print.GetDibSpan(), 14, 1), RGB(0, 0, 0), 12));
}

TEST(CJpeg, APngNamedJpgGivesBothMessages)
{
    TemporaryFolder folder;
    std::string path = folder / "picture.JPG";
    WriteWholeFile(path, MakePng(PngSpec{}));
    platform::ScopedMessageRecorder messages;
    CJpeg jpeg;
    EXPECT_FALSE(jpeg.ReadFile(path));
    // The library's own message comes first, then the reader's, which names the path. A missing
    // file is reported under another id, 42009.
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Requests()[0].caption, "JPEG Fatal Error");
    EXPECT_EQ(messages.Requests()[1].id, 46007u);
    EXPECT_EQ(messages.Requests()[1].text, "[" + path + "] is not a valid JPG file.");
    CJpeg missing;
    EXPECT_FALSE(missing.ReadFile(folder / "none.jpg"));
    EXPECT_EQ(messages.Last().id, 42009u);
}

TEST(CJpeg, DamagedPicturesReadInOneGoAreReportedOnce)
{
    // A page of many damaged pictures reads them while its messages are gathered.
    TemporaryFolder folder;
    std::string path = folder / "picture.JPG";
    WriteWholeFile(path, MakePng(PngSpec{}));
    platform::ScopedMessageRecorder messages;
    {
        // The inner block sets the batch's lifetime: nothing is shown while it lives, and its end
        // gives the messages out. Twenty-five failures of two messages each become two, each
        // naming the first and "24 more".
        CMessageBatch batch;
        for (int i = 0; i < 25; ++i) {
            CJpeg jpeg;
            EXPECT_FALSE(jpeg.ReadFile(path));
        }
        EXPECT_EQ(messages.Count(), 0u);
    }
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Requests()[0].caption, "JPEG Fatal Error");
    // Byte 85 is the ellipsis in the Windows-1252 code page.
    EXPECT_NE(messages.Requests()[0].text.find("\x85 and 24 more"), std::string::npos);
    EXPECT_NE(messages.Requests()[1].text.find("\x85 and 24 more"), std::string::npos);
}

TEST(CJpeg, ProgressiveFileOfTooManyScansIsRefused)
{
    TemporaryFolder folder;
    struct Case {
        // Names the case in a failure's output, since all cases run in one test.
        const char* what;
        int width, height, scans;
        const char* refusal; // empty: the picture loads
    } cases[] = {
        {"a small picture of ten scans", 64, 64, 10, ""},
        {"a small picture of 600 scans", 64, 64, 600, "Progressive JPEG image has more than 500 scans"},
        // 250,000 blocks a scan: the scans together may pass over 134 times that.
        {"a large picture of 140 scans", 4000, 4000, 140, "Progressive JPEG image has more than 134 scans"},
        {"a large picture of 130 scans", 4000, 4000, 130, ""},
    };
    // Each round overwrites the same file and has a recorder of its own, so the count of one
    // message belongs to that case alone.
    for (const Case& c : cases) {
        const std::string path = folder / "scans.jpg";
        WriteWholeFile(path, MakeManyScanJpeg(c.width, c.height, c.scans));
        platform::ScopedMessageRecorder messages;
        CJpeg jpeg;
        if (!*c.refusal) {
            EXPECT_TRUE(jpeg.ReadFile(path)) << c.what;
            EXPECT_EQ(jpeg.GetRect(), (RECT{0, 0, c.width, c.height})) << c.what;
            continue;
        }
        EXPECT_FALSE(jpeg.ReadFile(path)) << c.what;
        ASSERT_EQ(messages.Count(), 1u) << c.what << ": a JFIF file gives the library's message alone";
        EXPECT_EQ(messages.Last().caption, "JPEG Fatal Error") << c.what;
        EXPECT_EQ(messages.Last().text, c.refusal) << c.what;
    }
}

TEST(CJpeg, WriterTakesEachDepthItsOwnWay)
{
    TemporaryFolder folder;
    CJpeg writer;
    // 24 bits, 3 pixels wide: 12-byte source rows; the bottom DIB rows are the last JPEG rows.
    std::vector<uint8_t> bits24;
    // Three pixels take 9 bytes, padded to 12, hence i < 9. DIB pixels are stored blue, green,
    // red, so i % 3 == 2 is red, and the first eight rows stored are the bottom of the picture.
    for (int y = 0; y < 16; ++y)
        for (int i = 0; i < 12; ++i)
            bits24.push_back(i < 9 && (y < 8 ? i % 3 == 2 : i % 3 == 0) ? 255 : 0); // bottom red, top blue
    auto dib24 = MakePackedDib(40, 3, 16, 24, platform::BI_RGB, {}, bits24);
    ASSERT_TRUE(writer.WriteJpegFile(folder / "24.jpg", dib24, 100));
    CJpeg back;
    ASSERT_TRUE(back.ReadFile(folder / "24.jpg"));
    // Rows 0 and 15 lie farthest from the border between the two colours. Swapped rows or swapped
    // channels would turn blue into red and fail both checks.
    EXPECT_TRUE(Near(Drawn(back.GetDibSpan(), 1, 0), RGB(0, 0, 255), 60));
    EXPECT_TRUE(Near(Drawn(back.GetDibSpan(), 1, 15), RGB(255, 0, 0), 60));

    // 16-bit 0x7FFF is written as 248, 248, 248 (no widening by replication here).
    std::vector<uint8_t> bits16(16 * 16 * 2);
    // FF 7F is 0x7FFF with its low byte first: three channels of five bits, all 31. Shifted left
    // by three that is 248; replicating the high bits would give 255.
    for (size_t i = 0; i < bits16.size(); i += 2)
        bits16[i] = 0xFF, bits16[i + 1] = 0x7F;
    ASSERT_TRUE(writer.WriteJpegFile(folder / "16.jpg", MakePackedDib(40, 16, 16, 16, platform::BI_RGB, {}, bits16), 100));
    // The file is decoded with libjpeg directly, because CJpeg would reduce it to a palette and
    // blur the difference between 248 and 255 that this checks.
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    std::vector<uint8_t> file = ReadWholeFile(folder / "16.jpg");
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    std::vector<uint8_t> row(16 * 3);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    // Only one of 16 rows has been read. Abort allows that, whereas jpeg_finish_decompress would
    // raise an error over the unread rows.
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    EXPECT_NEAR(row[0], 248, 2);
    EXPECT_NEAR(row[2], 248, 2);

    // 4 bits: refused, and no file is left.
    platform::ScopedMessageRecorder messages;
    auto dib4 = MakePackedDib(40, 2, 2, 4, platform::BI_RGB, std::vector<uint32_t>(16, 0), {0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(writer.WriteJpegFile(folder / "4.jpg", dib4, 75));
    EXPECT_EQ(messages.Requests().front().text, "Unsupported bit depth.");
    EXPECT_FALSE(std::filesystem::exists(folder / "4.jpg"));
    // An empty DIB is refused, and so is a path whose folder does not exist; the latter reports
    // 42011.
    EXPECT_FALSE(writer.WriteJpegFile(folder / "none.jpg", {}, 75));
    EXPECT_FALSE(writer.WriteJpegFile(folder / "no/such/dir.jpg", dib24, 75));
    EXPECT_EQ(messages.Last().id, 42011u);
}

TEST(JpegMarkers, CommentsReadWithTheirEscapesAndInfoDescribesTheFrame)
{
    TemporaryFolder folder;
    WriteWholeFile(folder / "plain.jpg", MakeJpeg(8, 4, 3, Gradient(8, 4, 3)));
    // The explicit length of 13 counts CR, LF, one backslash and the byte 01. Reading back turns
    // CR LF into one newline, doubles the backslash, writes 01 as \001 and ends the segment with a
    // newline.
    std::string comment = std::string("line\r\nnext\\x\x01", 13);
    ASSERT_TRUE(JPGWriteComment(folder / "plain.jpg", folder / "noted.jpg", comment));
    EXPECT_EQ(JPGReadComment(folder / "noted.jpg"), "line\nnext\\\\x\\001\n");
    EXPECT_EQ(JPGReadInfo(folder / "noted.jpg"),
              "JPEG image is 8 wide\n4 high\n3 color components\nand 8 bits per sample\nJPEG process: Baseline\n");
    CJpeg still;
    EXPECT_TRUE(still.ReadFile(folder / "noted.jpg"));

    platform::ScopedMessageRecorder messages;
    EXPECT_EQ(JPGReadComment(folder / "missing.jpg"), "");
    EXPECT_EQ(messages.Last().id, 43010u);
    // "hello" does not begin with FF, so "Not a JPEG file" is shown first and the SOI message is
    // the last one.
    WriteWholeFile(folder / "text.jpg", BytesOf("hello"));
    EXPECT_EQ(JPGReadInfo(folder / "text.jpg"), "");
    EXPECT_EQ(messages.Last().text, "Expected SOI marker first");
}

TEST(JpegMarkers, UnsoundCommentWritesLeaveNoFile)
{
    TemporaryFolder folder;
    WriteWholeFile(folder / "plain.jpg", MakeJpeg(8, 4, 3, Gradient(8, 4, 3)));
    WriteWholeFile(folder / "text.jpg", BytesOf("not a picture"));
    // SOI followed at once by an empty SOS segment and EOI: a valid start, but no frame header
    // before the scan.
    std::vector<uint8_t> scanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9};
    WriteWholeFile(folder / "scan.jpg", scanFirst);
    // One byte over the limit is refused here, and exactly 65533 is accepted below, which pins the
    // boundary from both sides.
    EXPECT_FALSE(JPGWriteComment(folder / "plain.jpg", folder / "big.jpg", std::string(65534, 'a')));
    EXPECT_FALSE(JPGWriteComment(folder / "text.jpg", folder / "out1.jpg", "x"));
    EXPECT_FALSE(JPGWriteComment(folder / "scan.jpg", folder / "out2.jpg", "x"));
    EXPECT_TRUE(JPGWriteComment(folder / "plain.jpg", folder / "max.jpg", std::string(65533, 'a')));
    // A disk that takes none of the bytes (the name leads to a device that is always full).
    std::filesystem::create_symlink("/dev/full", folder / "full.jpg");
    EXPECT_FALSE(JPGWriteComment(folder / "plain.jpg", folder / "full.jpg", "x"));
    for (const char* name : {"big.jpg", "out1.jpg", "out2.jpg"})
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
}

TEST(JpegMarkers, ACommentWrittenOntoItsOwnSourceLeavesThePictureWhole)
{
    TemporaryFolder folder;
    const std::vector<uint8_t> picture = MakeJpeg(8, 4, 3, Gradient(8, 4, 3));
    WriteWholeFile(folder / "plain.jpg", picture);
    std::filesystem::create_symlink(folder / "plain.jpg", folder / "link.jpg");
    // The same file by its own name, by another spelling of it, and through a link.
    for (const std::string& destination : {folder / "plain.jpg", folder.Path() + "/./plain.jpg", folder / "link.jpg"}) {
        EXPECT_FALSE(JPGWriteComment(folder / "plain.jpg", destination, "x")) << destination;
        EXPECT_EQ(ReadWholeFile(folder / "plain.jpg"), picture) << destination;
    }
}
