/*
 * Checks CPcx against small PCX files built in memory, written to a temporary folder or a course
 * container and read back through ReadFile. Results are judged by the header and table bytes of
 * the DIB, by its raw rows, or by a pixel drawn on a canvas. Load calls GetRect after each read,
 * because that is what sets the pointer GetBits returns. A data byte of 0xC0 or more marks a run,
 * so the tests write such a value as a run of one: 0xC0 | 1, then the value.
 */
#include "objects/image/Pcx.h"

#include <gtest/gtest.h>

#include "objects/image/MetafileTestWriter.h"
#include "platform/Canvas.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

struct Read {
    BOOL ok = 0;
    CPcx pcx;
};

// Fills the caller's Read in place, since CPcx cannot be copied. After a failed read GetRect
// returns an empty rectangle and clears the bits pointer, so refused files can go through here
// too.
void Load(Read& read, const TemporaryFolder& folder, const std::vector<uint8_t>& file)
{
    WriteWholeFile(folder / "pic.pcx", file);
    read.ok = read.pcx.ReadFile(folder / "pic.pcx");
    read.pcx.GetRect();
}

// Table entries follow the 40-byte header as blue, green, red and a spare byte; the result is
// 0xRRGGBB.
uint32_t TableEntry(const CPcx& pcx, int i)
{
    const uint8_t* e = pcx.GetDib() + 40 + 4 * i;
    return (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
}

COLORREF Pixel(CPcx& pcx, int x, int y)
{
    // GetRect must run before GetBits, whose pointer it renews. The picture is drawn at its own
    // size, so y counts from the top although the DIB stores its rows bottom up.
    RECT r = pcx.GetRect();
    platform::Canvas c(r.right, r.bottom);
    c.StretchDIBits(0, 0, r.right, r.bottom, 0, 0, r.right, r.bottom, pcx.GetBits(), pcx.GetBitsBytes(), pcx.GetDib(),
                    pcx.GetDibBytes());
    return c.GetPixel(x, y);
}

} // namespace

TEST(CPcx, PaletteComesFromTheDefaultTableTheHeaderOrTheTrailer)
{
    TemporaryFolder folder;
    // Version 3 carries no palette: the program's 16 colours.
    Read v3;
    // Byte 0x01 holds index 0, then index 1. The white entry in the header must be ignored for
    // this version, so index 1 comes out red.
    Load(v3, folder, MakePcx(PcxHeader{3, 4, 2, 1, 1, 1, {0xFFFFFF}}, {0x01}));
    ASSERT_TRUE(v3.ok);
    EXPECT_EQ(v3.pcx.GetDib()[14], 4); // 4 bits
    EXPECT_EQ(TableEntry(v3.pcx, 1), 0xFF0000u);
    EXPECT_EQ(TableEntry(v3.pcx, 9), 0x555555u);
    EXPECT_EQ(Pixel(v3.pcx, 1, 0), RGB(255, 0, 0));

    // Version 5 with its 256-colour trailer.
    Read v5;
    std::vector<uint32_t> trailer(256, 0);
    trailer[7] = 0x123456;
    trailer[255] = 0xABCDEF;
    Load(v5, folder, MakePcx(PcxHeader{5, 8, 2, 1, 1, 2}, {7, 0xC0 | 1, 0xFF}, trailer));
    ASSERT_TRUE(v5.ok);
    // Offset 32 of the header is biClrUsed.
    EXPECT_EQ(platform::ReadLittleEndian32(v5.pcx.GetDib() + 32), 256u);
    EXPECT_EQ(TableEntry(v5.pcx, 7), 0x123456u);
    EXPECT_EQ(Pixel(v5.pcx, 1, 0), RGB(0xAB, 0xCD, 0xEF));

    // An 8-bit picture whose palette is all black keeps no colour count but a whole table.
    Read black;
    Load(black, folder, MakePcx(PcxHeader{2, 8, 1, 1, 1, 1}, {0x05}));
    ASSERT_TRUE(black.ok);
    EXPECT_EQ(platform::ReadLittleEndian32(black.pcx.GetDib() + 32), 0u);
    EXPECT_EQ(black.pcx.GetDibBytes(), 40u + 1024 + 4);
}

TEST(CPcx, FourPlanesOfOneBitCombineIntoNibbles)
{
    TemporaryFolder folder;
    // Pixel 0 set in every plane (1 + 2 + 4 + 8), pixel 1 only in plane 1, pixel 2 in plane 3.
    Read r;
    Load(r, folder, MakePcx(PcxHeader{5, 1, 3, 1, 4, 1, {0, 0x800000}}, {0x80, 0xC0 | 1, 0xC0, 0x80, 0xA0}));
    ASSERT_TRUE(r.ok);
    const uint8_t* bits = r.pcx.GetBits();
    EXPECT_EQ(r.pcx.GetDib()[14], 4);
    EXPECT_EQ(platform::ReadLittleEndian32(r.pcx.GetDib() + 32), 16u);
    // Plane p sets bit p of a nibble, with the left pixel in the high one: pixel 0 gives 15 and
    // pixel 1 gives 2, hence 0xF2; pixel 2 gives 8, hence 0x80.
    EXPECT_EQ(bits[0], 0xF2);
    EXPECT_EQ(bits[1], 0x80);
}

TEST(CPcx, RowsArePaddedAndRunsAreChecked)
{
    TemporaryFolder folder;
    // 1 bit, width 33: 8-byte rows.
    Read wide;
    // One run of 12 fills both scan lines of 6 bytes. A stored row takes (33 + 31) / 32 * 4 = 8
    // bytes, so the image size is 16.
    Load(wide, folder, MakePcx(PcxHeader{5, 1, 33, 2, 1, 6}, {0xC0 | 12, 0xFF}));
    ASSERT_TRUE(wide.ok);
    EXPECT_EQ(platform::ReadLittleEndian32(wide.pcx.GetDib() + 20), 16u);
    EXPECT_EQ(wide.pcx.GetDibBytes(), 40u + 8 + 16);

    // A run crossing the end of its scan line goes on in the next one.
    Read crossing;
    // Three ones and a zero make the rows 1, 1 and 1, 0.
    Load(crossing, folder, MakePcx(PcxHeader{5, 8, 2, 2, 1, 2, {0, 0xFFFFFF}}, {0xC0 | 3, 1, 0}));
    ASSERT_TRUE(crossing.ok);
    EXPECT_EQ(Pixel(crossing.pcx, 0, 1), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(crossing.pcx, 1, 1), RGB(0, 0, 0));

    // A run reaching past the last row spoils the picture, wherever it starts.
    for (const std::vector<uint8_t>& runs : {std::vector<uint8_t>{0xC0 | 5, 1}, std::vector<uint8_t>{0, 0, 0xC0 | 3, 1},
                                             std::vector<uint8_t>{0, 0, 0, 0xC0 | 2, 1}}) {
        Read past;
        // The picture holds 4 decoded bytes and each case asks for a fifth: 5, 2 + 3 and 3 + 2.
        Load(past, folder, MakePcx(PcxHeader{5, 8, 2, 2, 1, 2}, runs));
        EXPECT_FALSE(past.ok) << runs.size();
        EXPECT_EQ(past.pcx.GetDib(), nullptr);
    }
}

TEST(CPcx, RefusesWhatItDoesNotRead)
{
    TemporaryFolder folder;
    platform::ScopedMessageRecorder messages;
    const std::vector<uint8_t> ok = MakePcx(PcxHeader{5, 8, 1, 1, 1, 1}, {0});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"24 bits", MakePcx(PcxHeader{5, 8, 1, 1, 3, 1}, {0, 0, 0})},
        {"32 bits", MakePcx(PcxHeader{5, 8, 1, 1, 4, 1}, {0, 0, 0, 0})},
        {"bytes per line too few", MakePcx(PcxHeader{5, 8, 4, 1, 1, 2}, {0, 0})},
        {"no width", MakePcx(PcxHeader{5, 8, 0, 1, 1, 1}, {0})},
        {"short header", std::vector<uint8_t>(ok.begin(), ok.begin() + 100)},
    };
    for (const Case& c : cases) {
        Read r;
        Load(r, folder, c.file);
        EXPECT_FALSE(r.ok) << c.name;
    }
    // The refusals above are silent; a wrong first byte is what brings the message.
    EXPECT_EQ(messages.Count(), 0u);
    Read wrong;
    PcxHeader h;
    h.manufacturer = 11;
    Load(wrong, folder, MakePcx(h, {0}));
    EXPECT_FALSE(wrong.ok);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "[" + (folder / "pic.pcx") + "] is not a valid PCX file.");
    EXPECT_EQ(messages.Last().id, 46001u);
}

TEST(CPcx, ReadsFromTheCourseContainer)
{
    TemporaryFolder folder;
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, folder / "course.aqc"));
    // With no trailer, index 1 takes its green from the header's table.
    ASSERT_TRUE(AddInternalFile(container, "IN.PCX", MakePcx(PcxHeader{5, 8, 1, 1, 1, 1, {0, 0x00FF00}}, {1})));
    CPcx pcx(&container);
    ASSERT_TRUE(pcx.ReadFile("IN.PCX"));
    EXPECT_EQ(Pixel(pcx, 0, 0), RGB(0, 255, 0));
}
