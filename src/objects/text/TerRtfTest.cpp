/*
 * Builds RTF strings in memory, reads them through TerRead and checks the resulting CTerDocument:
 * text, formats, tabs, cells, pictures and reported messages. ReadRtfText is the path in for these
 * tests, so a document comes back even when the read stopped early. One test also saves what it
 * read in the native format and reads that back. The raster decoder and the bound on held picture
 * bytes are state shared beyond a single document, so tests that replace them keep the old value
 * and put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "objects/text/TerRead.h"
#include "objects/text/TerSave.h"
#include "objects/text/TerTestSupport.h"
#include "platform/PictureMemory.h"
#include "storage/MessageBox.h"

namespace {

// Messages still arrive in the vector handed to TerRead with this option set, which is what lets
// the tests count them.
TerOptions Quiet()
{
    TerOptions options;
    options.suppressMessages = true;
    return options;
}

// The result of TerRead is dropped on purpose of use: a failed read shows only in the messages and
// in what the document holds. Without a vector, a caller sees the document alone.
CTerDocument ReadRtfText(const std::string& rtf, std::vector<TerMessage>* messages = nullptr)
{
    CTerDocument doc;
    TerRead(doc, std::vector<uint8_t>(rtf.begin(), rtf.end()), Quiet(), messages);
    return doc;
}

// A 2 x 1 pixel, 24-bit DIB as hexadecimal RTF picture data.
std::string DibHex()
{
    std::string hex;
    // Little-endian fields: header size 40, width 2, height 1, one plane, 24 bits. The elements
    // not listed are zero, so the picture is uncompressed.
    const uint8_t header[40] = {40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    for (uint8_t b : header)
        hex += FormatText("%02x", b);
    hex += "0000ff00ff000000\n"; // a red and a green pixel, padded to 8 bytes
    return hex;
}

} // namespace

TEST(TerRtfTest, FormatsTabsTableAndPictureReadAsExpected)
{
    // Each piece is checked further down by position, so a change here shifts indexes there. The
    // seven paragraphs are the centred line, the Cyrillic line, two cells, the row end, the hidden
    // and protected line, and the picture.
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0"
        "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset204 Times New Roman;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "{\\info{\\title The title}{\\author Someone}{\\creatim\\yr2001}}"
        "{\\*\\generator Writer 1.0;}"
        "\\pard\\qc\\sb120\\tqr\\tldot\\tx4320 Plain {\\b bold} {\\i\\cf1 red italic}\\tab end\\par"
        "\\pard\\li720\\f1\\fs28 \\'c1\\u1041?\\u8364?\\par"
        "\\trowd\\trgaph108\\cellx2880\\clcbpat2\\cellx5760"
        "\\pard\\intbl one\\cell two\\cell\\row"
        "\\pard{\\v hidden}{\\protect kept}\\par"
        "{\\pict\\dibitmap0\\picwgoal600\\pichgoal300 " +
        DibHex() +
        "}\\par}";
    std::vector<TerMessage> messages;
    const CTerDocument doc = ReadRtfText(rtf, &messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(doc.inputFormat, SAVE_RTF);
    EXPECT_EQ(doc.info[0], "The title");
    EXPECT_EQ(doc.info[2], "Someone");
    // This must stop the test on a mismatch, since the code below indexes paragraphs up to 6.
    ASSERT_EQ(doc.paragraphs.size(), 7u);

    const TerParagraph& first = doc.paragraphs[0];
    EXPECT_EQ(first.text, "Plain bold red italic\tend\x15");
    // Formats run parallel to the text, one per character. "Plain " fills 0 to 5, so "bold" starts
    // at 6; with the space after it at 10, "red italic" starts at 11.
    const TerCharFormat& plain = doc.Font(first.formats[0]).format;
    const TerCharFormat& bold = doc.Font(first.formats[6]).format;
    const TerCharFormat& red = doc.Font(first.formats[11]).format;
    EXPECT_EQ(plain.FaceName(), "Arial");
    // No size is given for this run, so RTF's default of 24 half-points applies: 12 points, or 240
    // twips.
    EXPECT_EQ(plain.TwipsSize(), 240);
    EXPECT_EQ(bold.Style(), TER_BOLD);
    EXPECT_EQ(red.Style(), TER_ITALIC);
    // Colours hold red in the low byte, so \red255 gives 0x0000FF and the blue cell background
    // below gives 0xFF0000. The empty first entry of the colour table is the automatic colour,
    // which makes \cf1 the red one.
    EXPECT_EQ(red.TextColor(), 0x0000FF);
    EXPECT_EQ(plain.TextColor(), TER_AUTO_COLOR);
    const TerParaFormat& centred = doc.ParaFormat(first.paraId);
    EXPECT_EQ(centred.Flags() & TER_PARA_CENTER, TER_PARA_CENTER);
    EXPECT_EQ(centred.SpaceBefore(), 120);
    const TerTabSet& tabs = doc.tabs.at(static_cast<size_t>(centred.TabId()));
    EXPECT_EQ(tabs.Count(), 1);
    EXPECT_EQ(tabs.Position(0), 4320);
    EXPECT_EQ(tabs.Kind(0), 1);
    EXPECT_EQ(tabs.Leader(0), 1);

    // A Cyrillic font keeps its code page's bytes; a character no font holds gets a font of the
    // first Windows code page that has it.
    const TerParagraph& cyrillic = doc.paragraphs[1];
    EXPECT_EQ(cyrillic.text, "\xC1\xC1\x88\x15");
    const TerCharFormat& times = doc.Font(cyrillic.formats[0]).format;
    EXPECT_EQ(times.FaceName(), "Times New Roman");
    EXPECT_EQ(times.CharSet(), 204);
    EXPECT_EQ(times.TwipsSize(), 280);
    EXPECT_EQ(doc.ParaFormat(cyrillic.paraId).LeftIndent(), 720);

    // The table row: two cells, the row end, and the cells' geometry and background.
    EXPECT_EQ(doc.paragraphs[2].text, "one\x13");
    EXPECT_EQ(doc.paragraphs[3].text, "two\x13");
    EXPECT_TRUE(doc.paragraphs[4].IsRowEnd());
    const int32_t cellOne = doc.paragraphs[2].cellId, cellTwo = doc.paragraphs[3].cellId;
    ASSERT_GT(cellOne, 0);
    ASSERT_GT(cellTwo, cellOne);
    EXPECT_EQ(doc.paragraphs[4].cellId, cellTwo);
    EXPECT_EQ(doc.cells[static_cast<size_t>(cellOne)].NextCell(), cellTwo);
    // \cellx gives right edges, not widths: the first cell runs from 0 to 2880, and the second
    // starts where it ends. \clcbpat2 stands before the second \cellx and so colours that cell
    // alone.
    EXPECT_EQ(doc.cells[static_cast<size_t>(cellOne)].Width(), 2880);
    EXPECT_EQ(doc.cells[static_cast<size_t>(cellTwo)].Left(), 2880);
    EXPECT_EQ(doc.cells[static_cast<size_t>(cellTwo)].BackColor(), 0xFF0000);
    const TerRow& row = doc.rows[static_cast<size_t>(doc.cells[static_cast<size_t>(cellOne)].Row())];
    EXPECT_EQ(row.FirstCell(), cellOne);
    EXPECT_EQ(row.HalfGap(), 108);

    const TerParagraph& hidden = doc.paragraphs[5];
    EXPECT_EQ(hidden.text, "hiddenkept\x15");
    EXPECT_TRUE(doc.Font(hidden.formats[0]).format.Style() & TER_HIDDEN);
    // "hidden" takes positions 0 to 5, so the protected text starts at 6.
    EXPECT_TRUE(doc.Font(hidden.formats[6]).format.Style() & TER_PROTECT);

    const TerFontEntry& picture = doc.Font(doc.paragraphs[6].formats[0]);
    ASSERT_TRUE(picture.IsPicture());
    EXPECT_EQ(picture.format.PictureKind(), TER_PICT_DIB);
    EXPECT_EQ(picture.format.PictureWidth(), 2);
    EXPECT_EQ(picture.imageInfo.size(), 40u);
    // The pixels keep the DIB's blue, green, red order, and the two padding bytes stay: 2 pixels
    // of 3 bytes make 6, rounded up to a row of 8.
    EXPECT_EQ(picture.imageData, (std::vector<uint8_t>{0, 0, 0xFF, 0, 0xFF, 0, 0, 0}));
    EXPECT_EQ(picture.displayWidth, 600);
    EXPECT_EQ(picture.displayHeight, 300);

    // What RTF gave is written as a native document that reads back the same.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(TerSave(doc, SAVE_TER, bytes));
    CTerDocument again;
    EXPECT_TRUE(TerRead(again, bytes, Quiet()));
    EXPECT_EQ(again.paragraphs, doc.paragraphs);
    EXPECT_EQ(again.fonts, doc.fonts);
}

// The 10000 open groups exceed what the reader accepts. It reports one message, and text read
// before the failure stays in the document while "deep" does not.
TEST(TerRtfTest, DeepNestingFailsCleanly)
{
    std::string rtf = "{\\rtf1 start";
    rtf += std::string(10000, '{') + "deep" + std::string(10000, '}') + "}";
    std::vector<TerMessage> messages;
    const CTerDocument doc = ReadRtfText(rtf, &messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, 29u);
    EXPECT_EQ(messages[0].caption, "ReadRtf");
    EXPECT_EQ(doc.GetText(), "start");
}

TEST(TerRtfTest, UnknownDestinationsAndDamagedInputAreSkipped)
{
    // Both members are read as C strings, so a case cannot contain a zero byte.
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"{\\rtf1 a{\\*\\unknown {nested} stuff}b\\par}", "ab\x15"},
        {"{\\rtf1 a{\\stylesheet{\\s1 Heading;}}b}", "ab"},
        {"{\\rtf1 \\uc2\\u8364\\'80\\'80x}", "\x80x"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt shown}}}", "shown"},
        {"{\\rtf1 cut \\'4", "cut "},
        {"{\\rtf1 {\\pict\\pngblip\\bin4 \x89PNG}after}", "after"},
        {"{\\rtf1 no end\\par", "no end\x15"},
        {"{\\rtf1 \\b\\b0 x\\line y\\~z}", "x\x0Fy\xA0z"},
        {"{\\rtf1 x\\bin99999999", "x"},
        {"{\\rtf1 lone\rcr}", "lonecr"},
    };
    for (const Case& c : cases) {
        const CTerDocument doc = ReadRtfText(c.rtf);
        EXPECT_EQ(doc.GetText(), c.text) << c.rtf;
    }
}

TEST(TerRtfTest, PngAndJpegGoThroughTheRasterHook)
{
    const std::string rtf = "{\\rtf1 {\\pict\\jpegblip\\picw2\\pich1 ffd8ffd9}\\par}";
    EXPECT_EQ(ReadRtfText(rtf).GetText(), "\x15"); // no decoder: the picture is left out

    std::string seen;
    TerRasterDecoder previous = SetTerRasterDecoder(
        [&](const std::string& format, std::span<const uint8_t> bytes, std::vector<uint8_t>& dib) {
            seen = format + ":" + std::to_string(bytes.size());
            TerFontEntry entry;
            corvanta::testing::SetSmallDib(entry);
            // The hook hands back one block, header first and pixels straight after it.
            dib = entry.imageInfo;
            dib.insert(dib.end(), entry.imageData.begin(), entry.imageData.end());
            return true;
        });
    const CTerDocument doc = ReadRtfText(rtf);
    // Restored before the assertions, because ASSERT_TRUE can leave the test early and the hook
    // refers to the local variable seen.
    SetTerRasterDecoder(previous);
    EXPECT_EQ(seen, "jpeg:4");
    const TerFontEntry& picture = doc.Font(doc.paragraphs.at(0).formats.at(0));
    ASSERT_TRUE(picture.IsPicture());
    EXPECT_EQ(picture.format.SourceFormat(), 5);
    // The encoded bytes are kept beside the decoded picture, exactly as they stood in the RTF.
    EXPECT_EQ(picture.sourceData, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}));
}

// A text box holds so much: paragraphs beyond it are skipped, and decoded pictures are counted
// against its pixels by their header before they are decoded and by what they became after.
TEST(TerRtfTest, TextAndPicturesBeyondWhatATextBoxHoldsAreLeftOut)
{
    std::string many = "{\\rtf1 ";
    for (size_t i = 0; i < TER_MOST_PARAGRAPHS + 5; ++i)
        many += "\\par ";
    many += "}";
    std::vector<TerMessage> messages;
    EXPECT_EQ(ReadRtfText(many, &messages).paragraphs.size(), TER_MOST_PARAGRAPHS);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, 86u);

    // Every picture decodes to 3000 x 3000 pixels, whatever its header says.
    int decoded = 0;
    TerRasterDecoder previous = SetTerRasterDecoder([&](const std::string&, std::span<const uint8_t>, std::vector<uint8_t>& dib) {
        ++decoded;
        // One bit per pixel keeps the block small while the pixel count is large: a row is 3031 /
        // 32 * 4 = 376 bytes, so 3000 rows take 1,128,000 bytes for 9,000,000 pixels. The extra 8
        // bytes are the two palette entries.
        constexpr uint32_t kSide = 3000, kStride = (kSide + 31) / 32 * 4;
        dib.assign(40 + 8 + kStride * kSide, 0);
        platform::WriteLittleEndian32(dib.data(), 40);
        platform::WriteLittleEndian32(dib.data() + 4, kSide);
        platform::WriteLittleEndian32(dib.data() + 8, kSide);
        platform::WriteLittleEndian16(dib.data() + 12, 1);
        platform::WriteLittleEndian16(dib.data() + 14, 1);
        return true;
    });
    auto pict = [](const std::string& kind, const std::vector<uint8_t>& bytes) {
        std::string out = "{\\pict\\" + kind + " ";
        for (uint8_t b : bytes)
            out += FormatText("%02x", b);
        return out + "}";
    };
    const std::string big = pict("pngblip", corvanta::testing::PngHeader(8192, 8192));
    const std::string fits = pict("pngblip", corvanta::testing::PngHeader(3000, 3000));
    // Only the JPEG start and end markers, with no frame header between them, so the size is
    // unknown until the hook has run.
    const std::string unsized = pict("jpegblip", {0xFF, 0xD8, 0xFF, 0xD9});
    struct Case {
        std::string pictures;
        int decoded;
        int kept;
    };
    // The numbers need a bound that admits 9,000,000 pixels but not 18,000,000. Each case has
    // exactly one refused picture, which matches the single message expected below.
    const Case cases[] = {
        {big, 0, 0},                     // refused by its header
        {fits + fits, 1, 1},             // the second header no longer fits
        {unsized + unsized, 2, 1},       // the second is refused once decoded
    };
    for (const Case& c : cases) {
        decoded = 0;
        messages.clear();
        const CTerDocument doc = ReadRtfText("{\\rtf1 " + c.pictures + "\\par}", &messages);
        EXPECT_EQ(decoded, c.decoded) << c.pictures.substr(0, 40);
        // Pictures live in the font table, so counting picture entries there gives the number
        // kept.
        EXPECT_EQ(std::count_if(doc.fonts.begin(), doc.fonts.end(), [](const TerFontEntry& e) { return e.IsPicture(); }),
                  c.kept);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].code, 108u);
        EXPECT_EQ(messages[0].caption, "Image Data");
    }

    // Once the pictures held for showing reach their bound, no picture is decoded.
    const uint64_t before = platform::GetHeldPictureBytes();
    // One byte of room is enough for the first picture to be decoded; holding it reaches the
    // bound, so the second is refused without a call to the hook.
    const uint64_t bound = platform::SetMostHeldPictureBytes(before + 1);
    decoded = 0;
    messages.clear();
    {
        // The inner block destroys the document before the held bytes are compared with their
        // starting value, as its picture counts while it lives.
        const CTerDocument doc = ReadRtfText("{\\rtf1 " + unsized + unsized + "\\par}", &messages);
        EXPECT_EQ(decoded, 1);
        EXPECT_EQ(std::count_if(doc.fonts.begin(), doc.fonts.end(), [](const TerFontEntry& e) { return e.IsPicture(); }),
                  1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].code, 108u);
    }
    EXPECT_EQ(platform::GetHeldPictureBytes(), before);
    platform::SetMostHeldPictureBytes(bound);
    SetTerRasterDecoder(previous);
}
