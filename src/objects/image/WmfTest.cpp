// Windows and enhanced metafile pictures: reading, the drawing rules of the picture, and what
// the player draws of the records.
#include "objects/image/Wmf.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "objects/image/ImagePicture.h"
#include "objects/image/MetafilePlayer.h"
#include "objects/image/MetafileSupport.h"
#include "objects/image/MetafileTestWriter.h"
#include "platform/Canvas.h"
#include "platform/TestFolder.h"
#include "platform/TestMemory.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255),
               kGreen = RGB(0, 255, 0), kGrey = RGB(0x80, 0x80, 0x80);

// A metafile written to disk, read and drawn into a canvas of its rectangle.
struct Picture {
    TemporaryFolder folder;
    CWmf wmf;
    BOOL read = 0;
    platform::Canvas canvas;

    Picture(const std::vector<uint8_t>& bytes, const char* name, int w = 100, int h = 50, COLORREF background = kWhite)
        : canvas(w, h)
    {
        WriteWholeFile(folder / name, bytes);
        read = wmf.ReadFile(folder / name);
        if (read)
            wmf.Draw(&canvas, RECT{0, 0, w, h}, background);
    }
    COLORREF At(int x, int y) const { return canvas.GetPixel(x, y); }
    int Count(COLORREF c) const
    {
        int n = 0;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                n += canvas.GetPixel(x, y) == c;
        return n;
    }
};

WmfWriter Shapes()
{
    WmfWriter w;
    w.SetWindowOrg(0, 0).SetWindowExt(200, 100);
    w.CreatePen(PS_SOLID, 0, kRed).SelectObject(0);
    w.CreateBrush(BS_SOLID, kBlue).SelectObject(1);
    w.Rectangle(20, 10, 120, 60).Ellipse(130, 20, 190, 90);
    return w;
}

// A 24-bit 2 x 2 DIB: red, green on top, blue, white below.
std::vector<uint8_t> FourColours()
{
    std::vector<uint8_t> dib(40, 0);
    platform::BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.Write(dib.data());
    const uint8_t bits[16] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    dib.insert(dib.end(), bits, bits + 16);
    return dib;
}

// A picture of 100 x 50 device pixels of a tenth of a millimetre each.
EmfWriter Emf() { return EmfWriter(RECT{0, 0, 99, 49}, RECT{0, 0, 1000, 500}, SIZE{1000, 1000}, SIZE{100, 100}); }

// The header of a picture of a record: 40 bytes and as many colour entries as given.
std::vector<uint8_t> PictureHeader(int width, int height, int bitCount, DWORD compression = platform::BI_RGB,
                                   std::vector<uint32_t> colours = {})
{
    std::vector<uint8_t> info(40, 0);
    platform::BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = compression;
    h.biClrUsed = static_cast<DWORD>(colours.size());
    h.Write(info.data());
    for (uint32_t c : colours)
        Put32(info, c);
    return info;
}

// A picture a record carries: its header and bits, and where the record names them (the field
// of the offset of the header, followed by its size, the offset of the bits and their size).
struct RecordPicture {
    size_t field;
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
};

// The parameters of an enhanced metafile record with pictures: `fixed` bytes of fields, the
// 32-bit ones given at their offsets, then the pictures.
std::vector<uint8_t> PictureRecord(size_t fixed, std::initializer_list<std::pair<size_t, int64_t>> fields,
                                   const std::vector<RecordPicture>& pictures)
{
    std::vector<uint8_t> p(fixed, 0);
    for (const auto& [at, value] : fields)
        platform::WriteLittleEndian32(p.data() + at, static_cast<uint32_t>(value));
    for (const RecordPicture& picture : pictures) {
        // Offsets count from the record's start, 8 bytes before its parameters.
        platform::WriteLittleEndian32(p.data() + picture.field, static_cast<uint32_t>(8 + p.size()));
        platform::WriteLittleEndian32(p.data() + picture.field + 4, static_cast<uint32_t>(picture.info.size()));
        p.insert(p.end(), picture.info.begin(), picture.info.end());
        platform::WriteLittleEndian32(p.data() + picture.field + 8, static_cast<uint32_t>(8 + p.size()));
        platform::WriteLittleEndian32(p.data() + picture.field + 12, static_cast<uint32_t>(picture.bits.size()));
        p.insert(p.end(), picture.bits.begin(), picture.bits.end());
    }
    return p;
}

// The records that draw a picture's pixels themselves, each taking the source rectangle at
// (sx, sy) of sw x sh of the picture to the destination at (x, y) of w x h.
EmfWriter& AlphaBlend(EmfWriter& e, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const RecordPicture& picture)
{
    return e.Raw(metafile::EMR_ALPHABLEND, PictureRecord(100, {{16, x}, {20, y}, {24, w}, {28, h}, {32, 0xFF0000},
                                                               {36, sx}, {40, sy}, {92, sw}, {96, sh}},
                                                         {RecordPicture{76, picture.info, picture.bits}}));
}
EmfWriter& TransparentBlt(EmfWriter& e, int x, int y, int w, int h, int sx, int sy, int sw, int sh, COLORREF key,
                          const RecordPicture& picture)
{
    return e.Raw(metafile::EMR_TRANSPARENTBLT, PictureRecord(100, {{16, x}, {20, y}, {24, w}, {28, h}, {32, key},
                                                                   {36, sx}, {40, sy}, {92, sw}, {96, sh}},
                                                             {RecordPicture{76, picture.info, picture.bits}}));
}
// Foreground and background both copy the source; the mask sorts nothing here.
EmfWriter& MaskBlt(EmfWriter& e, int x, int y, int w, int h, int sx, int sy, const RecordPicture& picture,
                   const RecordPicture* mask = nullptr)
{
    std::vector<RecordPicture> pictures{{76, picture.info, picture.bits}};
    if (mask)
        pictures.push_back({104, mask->info, mask->bits});
    return e.Raw(metafile::EMR_MASKBLT, PictureRecord(120, {{16, x}, {20, y}, {24, w}, {28, h}, {32, 0xCCCC0020},
                                                            {36, sx}, {40, sy}},
                                                      pictures));
}
// An upright parallelogram: the destination rectangle.
EmfWriter& PlgBlt(EmfWriter& e, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const RecordPicture& picture)
{
    return e.Raw(metafile::EMR_PLGBLT, PictureRecord(132, {{16, x}, {20, y}, {24, x + w}, {28, y}, {32, x}, {36, y + h},
                                                           {40, sx}, {44, sy}, {48, sw}, {52, sh}},
                                                     {RecordPicture{88, picture.info, picture.bits}}));
}
EmfWriter& PatternBrush(EmfWriter& e, uint32_t index, const RecordPicture& picture)
{
    return e.Raw(metafile::EMR_CREATEDIBPATTERNBRUSHPT,
                 PictureRecord(24, {{0, index}}, {RecordPicture{8, picture.info, picture.bits}}));
}

} // namespace

TEST(CWmf, PlaceableAndPlainFormsDrawTheSame)
{
    const RECT box{0, 0, 200, 100};
    Picture plain(Shapes().Bytes(), "plain.wmf");
    Picture placeable(Shapes().Bytes(&box), "placeable.wmf");
    ASSERT_TRUE(plain.read);
    ASSERT_TRUE(placeable.read);
    EXPECT_TRUE(placeable.wmf.GetPlaceableHeader().has_value());
    EXPECT_EQ(plain.At(35, 17), kBlue);
    EXPECT_EQ(plain.At(10, 5), kRed);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(plain.At(x, y), placeable.At(x, y)) << x << "," << y;

    // Without window records the placeable box alone sets the window.
    WmfWriter bare;
    bare.CreateBrush(BS_SOLID, kGreen).SelectObject(0).CreatePen(PS_NULL, 0, 0).SelectObject(1);
    bare.Rectangle(100, 0, 201, 101);
    Picture boxed(bare.Bytes(&box), "boxed.wmf");
    EXPECT_EQ(boxed.At(75, 25), kGreen);
    EXPECT_EQ(boxed.At(25, 25), kWhite);
}

TEST(CWmf, NegativeWindowExtentDrawsUpsideDown)
{
    WmfWriter w;
    w.SetWindowOrg(0, 100).SetWindowExt(100, -100);
    w.CreateBrush(BS_SOLID, kBlack).SelectObject(0).CreatePen(PS_NULL, 0, 0).SelectObject(1);
    w.Rectangle(0, 0, 100, 20); // the bottom fifth, y counting up
    Picture p(w.Bytes(), "flipped.wmf", 100, 100);
    EXPECT_EQ(p.At(50, 90), kBlack);
    EXPECT_EQ(p.At(50, 10), kWhite);
}

TEST(CWmf, ReadingKeepsTheHeaderAndRefusesWhatIsNotAMetafile)
{
    TemporaryFolder folder;
    EmfWriter e = Emf();
    e.CreateBrush(1, BS_SOLID, kRed);
    std::vector<uint8_t> emf = e.Bytes({0x00112233, 0x00445566}, u"Corvanta\0Test\0");
    std::vector<uint8_t> notHeader = emf;
    notHeader[0] = 2;
    std::vector<uint8_t> badSignature = emf;
    badSignature[40] = 'X';
    WriteWholeFile(folder / "good.emf", emf);
    WriteWholeFile(folder / "first.emf", notHeader);
    WriteWholeFile(folder / "signature.emf", badSignature);
    WriteWholeFile(folder / "text.wmf", BytesOf("not a metafile at all"));
    CWmf good;
    ASSERT_TRUE(good.ReadFile(folder / "good.emf"));
    EXPECT_TRUE(good.IsEnhanced());
    EXPECT_EQ(good.GetPaletteEntryCount(), 2u);
    ASSERT_TRUE(good.m_hPalette);
    EXPECT_EQ(good.m_hPalette->entries[1].peRed, 0x66);
    EXPECT_EQ(good.GetDescription().substr(0, 8), "Corvanta");
    EXPECT_EQ(good.CountRecords(), 3);
    for (const char* name : {"first.emf", "signature.emf", "text.wmf", "missing.emf"}) {
        CWmf bad;
        EXPECT_FALSE(bad.ReadFile(folder / name)) << name;
        EXPECT_FALSE(bad.HasMetafile()) << name;
        CImagePicture picture;
        EXPECT_FALSE(picture.LoadFile(folder / name, TRUE)) << name;
        EXPECT_FALSE(picture.m_pWmf) << name;
    }
    // A metafile in the course file is read from there.
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, folder / "course.aqc"));
    ASSERT_TRUE(AddInternalFile(container, "IN.EMF", emf));
    CImagePicture inside(&container);
    EXPECT_TRUE(inside.LoadFile("IN.EMF", TRUE));
    EXPECT_STREQ(inside.FormatName(), "EMF");
    EXPECT_TRUE(inside.LoadFile("OTHER.WMF", TRUE)); // a metafile already held answers at once
}

TEST(CWmf, MetafileSizeNeverReachesPastTheFile)
{
    std::vector<uint8_t> bytes = Shapes().Bytes();
    platform::WriteLittleEndian32(bytes.data() + 6, 0x7FFFFFFF);
    Picture p(bytes, "long.wmf");
    ASSERT_TRUE(p.read);
    EXPECT_EQ(p.At(35, 17), kBlue);
    EXPECT_EQ(p.wmf.CountRecords(), 8);
}

TEST(MetafilePlayer, LinesShapesAndClipRegions)
{
    WmfWriter w;
    w.SetWindowExt(100, 100).SetWindowOrg(0, 0);
    w.CreatePen(PS_SOLID, 0, kBlack).SelectObject(0);
    w.MoveTo(0, 5).LineTo(100, 5);
    w.CreateBrush(BS_SOLID, kRed).SelectObject(1);
    w.Polygon({{10, 20}, {40, 20}, {40, 50}});
    w.Pie(50, 20, 90, 60, 90, 40, 70, 20); // the top right quarter
    w.CreateRegion({RECT{0, 70, 30, 100}}).SelectClipRegion(2);
    w.CreateBrush(BS_SOLID, kBlue).SelectObject(3);
    w.Rectangle(0, 60, 100, 100); // only the region's part shows
    Picture p(w.Bytes(), "shapes.wmf", 100, 100);
    EXPECT_EQ(p.At(50, 5), kBlack);
    EXPECT_EQ(p.At(35, 25), kRed);  // inside the triangle
    EXPECT_EQ(p.At(15, 45), kWhite); // outside it
    EXPECT_EQ(p.At(78, 32), kRed);
    EXPECT_EQ(p.At(62, 48), kWhite);
    EXPECT_EQ(p.At(10, 80), kBlue);
    EXPECT_EQ(p.At(60, 80), kWhite);
}

TEST(MetafilePlayer, MixesRasterOperationsAndStretchedDibs)
{
    WmfWriter w;
    w.SetWindowExt(100, 100);
    w.CreateBrush(BS_SOLID, kGrey).SelectObject(0).CreatePen(PS_NULL, 0, 0).SelectObject(1);
    w.Rectangle(0, 0, 101, 101);
    w.StretchDib(0, 0, 40, 40, 0, 0, 2, 2, FourColours());
    w.PatBlt(50, 0, 50, 50, DSTINVERT);
    w.CreatePen(PS_SOLID, 0, kWhite).SelectObject(2).SetROP2(R2_XORPEN);
    w.MoveTo(0, 70).LineTo(100, 70);
    Picture p(w.Bytes(), "ops.wmf", 100, 100);
    EXPECT_EQ(p.At(10, 10), kRed);
    EXPECT_EQ(p.At(30, 10), kGreen);
    EXPECT_EQ(p.At(10, 30), kBlue);
    EXPECT_EQ(p.At(30, 30), kWhite);
    EXPECT_EQ(p.At(75, 25), RGB(0x7F, 0x7F, 0x7F));
    EXPECT_EQ(p.At(50, 70), RGB(0x7F, 0x7F, 0x7F));
    EXPECT_EQ(p.At(50, 90), kGrey);
}

TEST(MetafilePlayer, SaveAndRestoreBringBackObjectsAndMapping)
{
    WmfWriter w;
    w.SetWindowExt(100, 100);
    w.CreateBrush(BS_SOLID, kRed).SelectObject(0).CreatePen(PS_NULL, 0, 0).SelectObject(1);
    w.SaveDC();
    w.CreateBrush(BS_SOLID, kBlue).SelectObject(2);
    w.SetWindowExt(200, 200);
    w.RestoreDC(-1);
    w.Rectangle(0, 0, 50, 50);
    w.RestoreDC(-5); // more than saved: nothing happens
    Picture p(w.Bytes(), "saves.wmf", 100, 100);
    EXPECT_EQ(p.At(40, 40), kRed);
    EXPECT_EQ(p.At(60, 60), kWhite);
}

TEST(MetafilePlayer, SavesShareThePaletteAndStopAtTheirDepth)
{
    // Thousands of saves of the largest palette a record carries: the saves share it, so the
    // playback stays far below a copy per save (5,000 x 256 KB).
    WmfWriter w;
    w.SetWindowExt(100, 100).CreatePalette(65535, kGreen).SelectObject(0);
    for (int i = 0; i < 5000; ++i)
        w.SaveDC();
    const std::vector<uint8_t> many = w.Bytes();
    PeakGrowth();
    platform::Canvas canvas(100, 100);
    EXPECT_EQ(PlayWindowsMetafile(canvas, many), 5003);
    EXPECT_LT(PeakGrowth(), size_t{300} << 20);

    // An entry changed before each save: the saves share all but the block of entries changed.
    WmfWriter changing;
    changing.SetWindowExt(100, 100).CreatePalette(65535, kGreen).SelectObject(0);
    for (int i = 0; i < 1024; ++i)
        changing.Record(metafile::META_SETPALENTRIES, {i * 64, 1, i, 0}).SaveDC();
    const std::vector<uint8_t> changed = changing.Bytes();
    PeakGrowth();
    platform::Canvas changedCanvas(100, 100);
    EXPECT_EQ(PlayWindowsMetafile(changedCanvas, changed), 3 + 2 * 1024);
    EXPECT_LT(PeakGrowth(), size_t{100} << 20);

    // The same in an enhanced metafile.
    EmfWriter e = Emf();
    std::vector<uint8_t> palette;
    Put32(palette, 1);
    Put16(palette, 0x300);
    Put16(palette, 65535);
    palette.resize(palette.size() + 4 * size_t{65535});
    e.Raw(metafile::EMR_CREATEPALETTE, palette).Record(metafile::EMR_SELECTPALETTE, {1});
    for (int i = 0; i < 5000; ++i)
        e.SaveDC();
    const std::vector<uint8_t> enhanced = e.Bytes();
    PeakGrowth();
    platform::Canvas enhancedCanvas(100, 50);
    EXPECT_GT(PlayEnhancedMetafile(enhancedCanvas, enhanced, RECT{0, 0, 100, 50}), 5000);
    EXPECT_LT(PeakGrowth(), size_t{300} << 20);

    // The saves go 1,024 deep: the 1,025th fails, so a restore to it does nothing.
    WmfWriter deep;
    deep.SetWindowExt(100, 100).CreatePen(PS_NULL, 0, 0).SelectObject(0).CreateBrush(BS_SOLID, kRed).SelectObject(1);
    for (int i = 0; i < 1100; ++i)
        deep.SaveDC();
    deep.CreateBrush(BS_SOLID, kBlue).SelectObject(2).RestoreDC(1025).Rectangle(0, 0, 50, 50);
    deep.RestoreDC(1024).Rectangle(50, 50, 100, 100);
    Picture d(deep.Bytes(), "deep.wmf", 100, 100);
    EXPECT_EQ(d.At(25, 25), kBlue);
    EXPECT_EQ(d.At(75, 75), kRed);

    // A resize beyond a palette's most is refused: the entries set past the old size are lost.
    WmfWriter resized;
    resized.SetWindowExt(100, 100).CreatePen(PS_NULL, 0, 0).SelectObject(0).CreatePalette(2, kGreen).SelectObject(1);
    resized.Record(metafile::META_RESIZEPALETTE, {2000});
    resized.Record(metafile::META_SETPALENTRIES, {1500, 1, int(kRed & 0xFFFF), int(kRed >> 16)});
    resized.CreateBrush(BS_SOLID, 0x01000000 | 1500).SelectObject(2).Rectangle(0, 0, 100, 100);
    Picture r(resized.Bytes(), "resized.wmf", 100, 100);
    EXPECT_EQ(r.At(50, 50), kBlack);
    EXPECT_EQ(r.Count(kRed), 0);
}

TEST(MetafilePlayer, DamagedRecordsEndThePlaybackAndKeepWhatWasDrawn)
{
    WmfWriter w;
    w.SetWindowExt(100, 100);
    w.CreateBrush(BS_SOLID, kRed).SelectObject(0).SelectObject(57); // no object 57: ignored
    w.Rectangle(0, 0, 50, 50);
    w.Record(metafile::META_RECTANGLE, {60, 60}); // shorter than its kind
    w.CreateBrush(BS_SOLID, kBlue).SelectObject(1);
    w.Rectangle(50, 50, 100, 100);
    Picture p(w.Bytes(), "short.wmf", 100, 100);
    EXPECT_EQ(p.At(25, 25), kRed);
    EXPECT_EQ(p.At(75, 75), kWhite);

    // A polygon whose count reaches past its record, a record of size 0.
    std::vector<uint8_t> bytes = WmfWriter().SetWindowExt(10, 10).Polygon({{0, 0}, {5, 0}, {5, 5}}).Bytes();
    platform::WriteLittleEndian16(bytes.data() + 18 + 10 + 6, 5000);
    platform::Canvas c(10, 10);
    PlayWindowsMetafile(c, bytes);
    std::vector<uint8_t> zero = WmfWriter().SetWindowExt(10, 10).Bytes();
    platform::WriteLittleEndian32(zero.data() + 18, 0);
    EXPECT_EQ(CountWindowsMetafileRecords(zero), 0);
}

TEST(MetafilePlayer, RecordsThatWorkOnPixelsDrawTheirSourceRectangle)
{
    // A 24-bit 4 x 2 picture: red, red, green, blue on top; black below.
    RecordPicture picture{0, PictureHeader(4, 2, 24), {}};
    picture.bits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,            // the bottom row, first
                    0, 0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0};   // the top row
    EmfWriter e = Emf();
    // The top row's green and blue, green the key: blue shows, green lets the white through.
    TransparentBlt(e, 0, 0, 20, 10, 2, 0, 2, 1, kGreen, picture);
    AlphaBlend(e, 30, 0, 10, 10, 1, 0, 1, 1, picture);
    MaskBlt(e, 50, 0, 2, 2, 2, 0, picture);
    PlgBlt(e, 60, 0, 20, 20, 3, 0, 1, 1, picture);
    const std::vector<uint8_t> bytes = e.Bytes();
    platform::Canvas c(100, 50);
    c.FillSolidRect(RECT{0, 0, 100, 50}, kWhite);
    PlayEnhancedMetafile(c, bytes, RECT{0, 0, 100, 50});
    EXPECT_EQ(c.GetPixel(5, 5), kWhite);
    EXPECT_EQ(c.GetPixel(15, 5), kBlue);
    EXPECT_EQ(c.GetPixel(35, 5), kRed);
    EXPECT_EQ(c.GetPixel(50, 0), kGreen);
    EXPECT_EQ(c.GetPixel(51, 0), kBlue);
    EXPECT_EQ(c.GetPixel(50, 1), kBlack);
    EXPECT_EQ(c.GetPixel(70, 10), kBlue);
    EXPECT_EQ(c.GetPixel(85, 10), kWhite);
}

TEST(MetafilePlayer, APictureIsExpandedOnlyWhereItsBitsAndTheDrawingReach)
{
    // Each record declares a picture of 16 million pixels and carries 16 bytes of it, as a
    // picture of a few hundred bytes can.
    const RecordPicture claimed{0, PictureHeader(8 << 20, 2, 24), std::vector<uint8_t>(16, 0x40)};
    EmfWriter e = Emf();
    for (int i = 0; i < 4; ++i) {
        TransparentBlt(e, 10, 10, 40, 40, 0, 0, 2, 2, kGreen, claimed);
        AlphaBlend(e, 10, 10, 40, 40, 0, 1, 2, 1, claimed);
        MaskBlt(e, 10, 10, 2, 2, 0, 0, claimed, &claimed);
        PlgBlt(e, 10, 10, 40, 40, 1 << 20, 0, 2, 2, claimed);
    }
    const std::vector<uint8_t> bytes = e.Bytes();
    platform::Canvas c(100, 50);
    c.FillSolidRect(RECT{0, 0, 100, 50}, kWhite);
    const uint64_t before = MetafilePixelsExpanded();
    PeakGrowth();
    EXPECT_EQ(PlayEnhancedMetafile(c, bytes, RECT{0, 0, 100, 50}), 18);
    EXPECT_LT(PeakGrowth(), size_t{16} << 20);
    EXPECT_LT(MetafilePixelsExpanded() - before, 1000u);
    // The bottom row is there, grey.
    EXPECT_EQ(c.GetPixel(30, 45), RGB(0x40, 0x40, 0x40));

    // Pictures whose every pixel is needed (RLE streams that say where their rows are only as
    // they are read, patterns) take from one budget for the playback, of a few times the pixels
    // the picture shows and at least four million; each playback has its own. Here six pictures
    // of a million pixels each.
    const RecordPicture rle{0, PictureHeader(1024, 1024, 8, platform::BI_RLE8, {0x0000FF}), {0, 1}};
    EmfWriter whole = Emf();
    for (int i = 0; i < 3; ++i) {
        AlphaBlend(whole, 0, 0, 10, 10, 0, 0, 1024, 1024, rle);
        PatternBrush(whole, 1, rle);
    }
    const std::vector<uint8_t> wholeBytes = whole.Bytes();
    const struct {
        int width, height;
        RECT clip;
        uint64_t pictures;
    } budgets[] = {
        {100, 50, {0, 0, 100, 50}, 4},
        {100, 50, {0, 0, 100, 50}, 4},
        {2048, 1024, {0, 0, 2048, 1024}, 6},
        {2048, 1024, {10, 10, 110, 60}, 4},
    };
    for (const auto& b : budgets) {
        SCOPED_TRACE(testing::Message() << b.width << " x " << b.height << ", clip " << b.clip.right - b.clip.left);
        platform::Canvas shown(b.width, b.height);
        shown.IntersectClipRect(b.clip);
        const uint64_t start = MetafilePixelsExpanded();
        PlayEnhancedMetafile(shown, wholeBytes, RECT{0, 0, b.width, b.height});
        EXPECT_EQ(MetafilePixelsExpanded() - start, b.pictures << 20);
    }
}

TEST(MetafilePlayer, APatternBrushIsExpandedOnlyWhereItsBitsReachAndFillsAsItsPattern)
{
    // Patterns of 32-bit pixels carrying 16 bytes, four grey pixels: the rest of each pattern
    // draws nothing. Wider than any surface cairo makes, or repeating within the page.
    const struct {
        int width, height;
        bool windows;
    } cases[] = {{40000, 1, false}, {40000, 1, true}, {6, 3, false}, {6, 3, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << " x " << k.height << (k.windows ? " wmf" : " emf"));
        const std::vector<uint8_t> info = PictureHeader(k.width, k.height, 32), bits(16, 0x80);
        std::vector<uint8_t> bytes;
        if (k.windows) {
            std::vector<uint8_t> dib = info;
            dib.insert(dib.end(), bits.begin(), bits.end());
            WmfWriter w;
            w.CreatePen(PS_NULL, 0, 0).SelectObject(0).CreateDibPatternBrush(dib).SelectObject(1);
            bytes = w.Rectangle(0, 0, 100, 50).Bytes();
        } else {
            EmfWriter e = Emf();
            PatternBrush(e, 1, RecordPicture{0, info, bits}).SelectObject(1).SelectObject(metafile::kStockObject | 8);
            bytes = e.Rectangle(0, 0, 99, 49).Bytes();
        }
        platform::Canvas c(100, 50);
        c.FillSolidRect(RECT{0, 0, 100, 50}, kWhite);
        if (k.windows)
            PlayWindowsMetafile(c, bytes);
        else
            PlayEnhancedMetafile(c, bytes, RECT{0, 0, 100, 50});
        // The bits fill the bottom row of the pattern from its left.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(c.GetPixel(x, y), x % k.width < 4 && y % k.height == k.height - 1 ? kGrey : kWhite)
                    << x << "," << y;
    }

    // Four patterns each declaring 4,096 x 4,096 pixels, each filling a rectangle; the last one
    // top-down, its bits in its top row.
    EmfWriter four = Emf();
    four.SelectObject(metafile::kStockObject | 8);
    for (int i = 0; i < 4; ++i) {
        PatternBrush(four, 1, RecordPicture{0, PictureHeader(4096, i < 3 ? 4096 : -4096, 32), std::vector<uint8_t>(16, 0x80)});
        four.SelectObject(1).Rectangle(0, 0, 99, 49).DeleteObject(1);
    }
    const std::vector<uint8_t> fourBytes = four.Bytes();
    platform::Canvas c(100, 50);
    c.FillSolidRect(RECT{0, 0, 100, 50}, kWhite);
    const uint64_t before = MetafilePixelsExpanded();
    PeakGrowth();
    EXPECT_EQ(PlayEnhancedMetafile(c, fourBytes, RECT{0, 0, 100, 50}), 19);
    EXPECT_LT(PeakGrowth(), size_t{4} << 20);
    EXPECT_EQ(MetafilePixelsExpanded() - before, 16u);
    EXPECT_EQ(c.GetPixel(3, 0), kGrey);
    EXPECT_EQ(c.GetPixel(4, 0), kWhite);
    EXPECT_EQ(c.GetPixel(3, 1), kWhite);
}

TEST(MetafilePlayer, AMaskSortsOnlyWhatTheClipShows)
{
    // A 24-bit 4 x 2 picture: red, red, green, blue on top; black below. Half of it lies left of
    // the picture's edge, and a mask there sends its blue to the background operation (black).
    RecordPicture picture{0, PictureHeader(4, 2, 24), {}};
    picture.bits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0};
    const RecordPicture mask{0, PictureHeader(4, 2, 1, platform::BI_RGB, {0, 0xFFFFFF}), {0xF0, 0, 0, 0, 0xE0, 0, 0, 0}};
    EmfWriter e = Emf();
    e.Raw(metafile::EMR_MASKBLT, PictureRecord(120, {{16, -2}, {20, 0}, {24, 4}, {28, 2}, {32, 0x00CC0020}, {36, 0}, {40, 0}},
                                               {{76, picture.info, picture.bits}, {104, mask.info, mask.bits}}));
    // Sixteen records each 64 x 65,536 pixels, as 3 KB of a picture can hold, past the bottom.
    const RecordPicture claimed{0, PictureHeader(8 << 20, 2, 24), std::vector<uint8_t>(16, 0x40)};
    for (int i = 0; i < 16; ++i)
        MaskBlt(e, 10, 40, 64, 65536, 0, 0, claimed);
    const std::vector<uint8_t> bytes = e.Bytes();
    platform::Canvas c(100, 50);
    c.FillSolidRect(RECT{0, 0, 100, 50}, kWhite);
    PeakGrowth();
    EXPECT_EQ(PlayEnhancedMetafile(c, bytes, RECT{0, 0, 100, 50}), 19);
    EXPECT_LT(PeakGrowth(), size_t{4} << 20);
    EXPECT_EQ(c.GetPixel(0, 0), kGreen);
    EXPECT_EQ(c.GetPixel(1, 0), kBlack);
    EXPECT_EQ(c.GetPixel(0, 1), kBlack);
    EXPECT_EQ(c.GetPixel(2, 0), kWhite);
    // The five grey pixels the claimed picture's bits hold, in its second row.
    EXPECT_EQ(c.GetPixel(14, 41), RGB(0x40, 0x40, 0x40));
    EXPECT_EQ(c.GetPixel(14, 40), kWhite);
    EXPECT_EQ(c.GetPixel(15, 41), kWhite);
}

TEST(MetafilePlayer, AnObjectTableIsMadeAsRecordsFillIt)
{
    // Headers claiming 65,526 objects (Windows) and 65,535 (enhanced), with few records.
    std::vector<uint8_t> windows = Shapes().Bytes();
    platform::WriteLittleEndian16(windows.data() + 10, 65526);
    EmfWriter e = Emf();
    e.CreateBrush(65534, BS_SOLID, kBlue).SelectObject(65534).Rectangle(0, 0, 100, 50);
    std::vector<uint8_t> enhanced = e.Bytes();
    platform::WriteLittleEndian16(enhanced.data() + 56, 65535);
    PeakGrowth();
    for (int i = 0; i < 3; ++i) {
        platform::Canvas w(100, 50), en(100, 50);
        EXPECT_GT(PlayWindowsMetafile(w, windows), 0);
        EXPECT_GT(PlayEnhancedMetafile(en, enhanced, RECT{0, 0, 100, 50}), 0);
        EXPECT_EQ(en.GetPixel(50, 25), kBlue);
    }
    EXPECT_LT(PeakGrowth(), size_t{4} << 20);
}

TEST(MetafilePlayer, EnhancedFrameFillsTheRectangleAndRecordsDraw)
{
    EmfWriter e = Emf();
    e.CreateBrush(1, BS_SOLID, kRed).SelectObject(1).SelectObject(metafile::kStockObject | 8); // NULL_PEN
    e.Rectangle(0, 0, 49, 24);                                                                // inclusive edges
    e.CreateBrush(2, BS_SOLID, kBlue).SelectObject(2);
    e.SetWorldTransform(1, 0, 0, 1, 50, 25);
    e.Rectangle(0, 0, 49, 24);
    e.SetWorldTransform(1, 0, 0, 1, 0, 0);
    const std::vector<uint8_t> dib = FourColours();
    e.StretchDIBits(0, 25, 20, 20, 0, 0, 2, 2, std::vector<uint8_t>(dib.begin(), dib.begin() + 40),
                    std::vector<uint8_t>(dib.begin() + 40, dib.end()));
    Picture p(e.Bytes(), "frame.emf", 200, 100);
    ASSERT_TRUE(p.read);
    // The picture's rule: the whole reference device (1,000 pixels) maps onto the rectangle,
    // so this frame of 100 pixels fills a fifth of its width and a tenth of its height.
    EXPECT_EQ(p.At(2, 2), kRed);
    EXPECT_EQ(p.At(30, 20), kWhite);
    // The player alone, with the frame filling the rectangle.
    platform::Canvas c(200, 100);
    c.FillSolidRect(RECT{0, 0, 200, 100}, kWhite);
    std::vector<uint8_t> bytes = e.Bytes();
    EXPECT_EQ(PlayEnhancedMetafile(c, bytes, RECT{0, 0, 200, 100}), 12);
    EXPECT_EQ(c.GetPixel(2, 2), kRed);
    EXPECT_EQ(c.GetPixel(98, 48), kRed);   // the right and bottom edges included
    EXPECT_EQ(c.GetPixel(102, 52), kBlue); // moved by the world transform
    EXPECT_EQ(c.GetPixel(10, 55), kRed);   // the DIB's top left colour
    EXPECT_EQ(c.GetPixel(10, 85), kBlue);
    EXPECT_EQ(c.GetPixel(150, 20), kWhite);
}

TEST(MetafilePlayer, EnhancedClipsPathsAndText)
{
    EmfWriter e = Emf();
    // A clip region in the picture's device units: the left half.
    e.SelectClipRegion({RECT{0, 0, 50, 50}}, RGN_COPY);
    e.CreateBrush(1, BS_SOLID, kGreen).SelectObject(1).SelectObject(metafile::kStockObject | 8);
    e.Rectangle(0, 0, 99, 49);
    e.SelectClipRegion({}, RGN_COPY);
    e.BeginPath().Ellipse(60, 10, 89, 39).EndPath();
    e.CreateBrush(2, BS_SOLID, kRed).SelectObject(2).FillPath();
    e.CreateFont(3, -20, u"Liberation Sans").SelectObject(3).SetBkMode(TRANSPARENT).SetTextColor(kBlue);
    e.TextOutW(2, 20, u"ab", {30, 10});
    platform::Canvas c(100, 50);
    c.FillSolidRect(RECT{0, 0, 100, 50}, kWhite);
    PlayEnhancedMetafile(c, e.Bytes(), RECT{0, 0, 100, 50});
    EXPECT_EQ(c.GetPixel(20, 5), kGreen);
    EXPECT_EQ(c.GetPixel(70, 5), kWhite);
    EXPECT_EQ(c.GetPixel(75, 25), kRed);
    EXPECT_EQ(c.GetPixel(61, 11), kWhite);
    int blueLeft = 0, blueRight = 0;
    for (int y = 20; y < 45; ++y)
        for (int x = 0; x < 60; ++x)
            if (GetBValue(c.GetPixel(x, y)) > 200 && GetRValue(c.GetPixel(x, y)) < 100)
                (x < 25 ? blueLeft : blueRight) += x >= 30 || x < 25;
    EXPECT_GT(blueLeft, 0);
    EXPECT_GT(blueRight, 0); // the second letter placed 30 units on
}

TEST(MetafilePlayer, EnhancedDamageStopsWithoutReadingPastTheData)
{
    EmfWriter e = Emf();
    e.CreateBrush(1, BS_SOLID, kRed).SelectObject(1);
    e.Rectangle(0, 0, 49, 49);
    e.Polygon16({{0, 0}, {10, 0}, {10, 10}});
    std::vector<uint8_t> bytes = e.Bytes();
    // The polygon says it has a million points.
    const size_t header = platform::ReadLittleEndian32(bytes.data() + 4);
    size_t at = header;
    for (int i = 0; i < 3; ++i)
        at += platform::ReadLittleEndian32(bytes.data() + at + 4);
    platform::WriteLittleEndian32(bytes.data() + at + 8 + 16, 1000000);
    platform::Canvas c(100, 50);
    c.FillSolidRect(RECT{0, 0, 100, 50}, kWhite);
    PlayEnhancedMetafile(c, bytes, RECT{0, 0, 100, 50});
    EXPECT_EQ(c.GetPixel(10, 10), kRed);
    // A length past the file is cut to the file; a record of size 0 ends it.
    platform::WriteLittleEndian32(bytes.data() + 48, 0x7FFFFFFF);
    EXPECT_GT(CountEnhancedMetafileRecords(bytes), 3);
    platform::WriteLittleEndian32(bytes.data() + header + 4, 0);
    EXPECT_EQ(CountEnhancedMetafileRecords(bytes), 1);
}

TEST(CWmf, RendersToABitmapFile)
{
    TemporaryFolder folder;
    WriteWholeFile(folder / "shapes.wmf", Shapes().Bytes());
    CWmf wmf;
    ASSERT_TRUE(wmf.ReadFile(folder / "shapes.wmf"));
    ASSERT_TRUE(wmf.RenderToBitmapFile(folder / "out", RECT{0, 0, 100, 50}, TRUE, kWhite));
    std::vector<uint8_t> bmp = ReadWholeFile(folder / "out.bmp");
    ASSERT_EQ(bmp.size(), 14u + 40 + 100 * 50 * 4);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(platform::ReadLittleEndian32(bmp.data() + 10), 54u);
    EXPECT_EQ(platform::ReadLittleEndian16(bmp.data() + 28), 32);
    // Bottom row first: pixel (35, 17) of the picture is row 32 of the file.
    const uint8_t* p = bmp.data() + 54 + (32 * 100 + 35) * 4;
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[2], 0);
    // A disk that takes none of the bytes (the name leads to a device that is always full).
    std::filesystem::create_symlink("/dev/full", folder / "full.bmp");
    EXPECT_FALSE(wmf.RenderToBitmapFile(folder / "full", RECT{0, 0, 10, 10}, TRUE, kWhite));
}

TEST(MetafilePlayer, TextIsReadInItsFontsCharacterSet)
{
    EXPECT_EQ(MetafileTextToUtf8("a\xE9", ANSI_CHARSET, "Arial"), "a\xC3\xA9");
    EXPECT_EQ(MetafileTextToUtf8("\xC6", RUSSIAN_CHARSET, "Arial"), "\xD0\x96");   // Ж
    EXPECT_EQ(MetafileTextToUtf8("ap", SYMBOL_CHARSET, "Symbol"), "\xCE\xB1\xCF\x80"); // απ
    EXPECT_EQ(MetafileTextToUtf8("\xA5", SYMBOL_CHARSET, "SYMBOL"), "\xE2\x88\x9E");  // ∞
}

TEST(MetafilePlayer, APictureOfThousandsOfFaceNamesAsksTheFontSystemAboutFew)
{
    // 1,000 texts, each in a font of a face name of its own, in both formats; the last is blue.
    constexpr int kTexts = 1000;
    const auto face = [](const char* format, int i) { return std::string("Unknown ") + format + " face " + std::to_string(i); };
    EmfWriter e = Emf();
    e.SetBkMode(TRANSPARENT);
    WmfWriter w;
    w.SetBkMode(TRANSPARENT);
    for (int i = 0; i < kTexts; ++i) {
        const std::string name = face("enhanced", i);
        if (i + 1 == kTexts) {
            e.SetTextColor(kBlue);
            w.SetTextColor(kBlue);
        }
        e.CreateFont(1, -20, std::u16string(name.begin(), name.end())).SelectObject(1);
        e.TextOutW(10, 10, u"Hi").DeleteObject(1);
        w.CreateFont(-20, face("windows", i)).SelectObject(0).TextOut(10, 10, "Hi").DeleteObject(0);
    }
    const std::vector<uint8_t> enhanced = e.Bytes(), windows = w.Bytes();
    for (const bool isEnhanced : {true, false}) {
        SCOPED_TRACE(isEnhanced ? "enhanced" : "windows");
        platform::Canvas c(100, 50);
        const auto paint = [&] {
            c.FillSolidRect(RECT{0, 0, 100, 50}, kWhite);
            if (isEnhanced)
                PlayEnhancedMetafile(c, enhanced, RECT{0, 0, 100, 50});
            else
                PlayWindowsMetafile(c, windows);
        };
        const uint64_t before = platform::FaceLookups();
        paint();
        EXPECT_LE(platform::FaceLookups() - before, platform::FontBound::kMostFonts);
        // The faces past the most take the default face, and the text still shows.
        int blue = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                blue += GetBValue(c.GetPixel(x, y)) > 200 && GetRValue(c.GetPixel(x, y)) < 100;
        EXPECT_GT(blue, 10);
        // Each name is asked about once a run.
        const uint64_t painted = platform::FaceLookups();
        paint();
        EXPECT_EQ(platform::FaceLookups(), painted);
    }
}
