#include "objects/text/TerRead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "objects/text/TerSave.h"
#include "objects/text/TerTestSupport.h"
#include "platform/ByteOrder.h"
#include "platform/MessageSink.h"
#include "platform/PictureMemory.h"
#include "platform/TestFolder.h"

using corvanta::testing::FixtureLine;
using corvanta::testing::SetSmallDib;
using corvanta::testing::TerFixture;

namespace {

TerOptions Quiet()
{
    TerOptions options;
    options.suppressMessages = true;
    return options;
}

// Reads from a buffer of exactly the source's size, so that a read past the end is caught.
BOOL ReadExact(CTerDocument& doc, const std::vector<uint8_t>& bytes, std::vector<TerMessage>* messages,
               const TerOptions& options = Quiet())
{
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return TerRead(doc, std::span<const uint8_t>(exact.get(), bytes.size()), options, messages);
}

std::vector<uint8_t> Bytes(std::string_view text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

FixtureLine Line(std::string text, uint16_t format = 0)
{
    FixtureLine line;
    line.text = std::move(text);
    line.single = format;
    return line;
}

// A fixture of each version with a text font, a paragraph format, a tab set and the old marks.
TerFixture VersionFixture(int v, bool oldest)
{
    TerFixture f;
    f.version = v;
    f.oldestFonts = f.oldestParas = oldest;
    f.lines.push_back(Line("Hello\x15", 1));
    FixtureLine mixed = Line("World\x15");
    mixed.formats = {1, 1, 0, 0, 0, 0};
    f.lines.push_back(mixed);
    f.lines.push_back(Line("x\xB6\xA4y\x15"));
    f.lines.push_back(Line(""));
    f.lines[0].para = 1;

    TerFontEntry font = MakeTextFont("Courier New", v < 27 ? 12 : 240);
    font.format.SetStyle(TER_BOLD | 0x8000);
    f.fonts.push_back(font);

    TerParaFormat para = MakeDefaultParaFormat();
    para.SetFlags(0);
    para.SetLeftIndent(360);
    para.SetSpaceBefore(100);
    para.SetStyleId(1);
    para.SetTabId(1);
    para.SetInt(56, 0);
    f.paras.push_back(para);

    TerTabSet tabs;
    tabs.SetCount(1);
    tabs.SetStop(0, 1440, 1, 1);
    f.tabs.push_back(tabs);
    f.sections[0].SetInt(40, 0);
    return f;
}

struct VersionCase {
    int version;
    bool oldest;
};

class TerVersionTest : public ::testing::TestWithParam<VersionCase> {};

} // namespace

TEST_P(TerVersionTest, ReadsTheLayoutOfItsVersion)
{
    const int v = GetParam().version;
    TerFixture fixture = VersionFixture(v, GetParam().oldest);
    const std::vector<uint8_t> bytes = fixture.Write();
    CTerDocument doc;
    std::vector<TerMessage> messages;
    EXPECT_TRUE(ReadExact(doc, bytes, &messages)) << (messages.empty() ? "" : messages[0].text);
    EXPECT_EQ(doc.version, v);

    // Below version 9 the paragraph and cell marks were 0xB6 and 0xA4; from 9 they are text.
    ASSERT_EQ(doc.paragraphs.size(), 4u);
    EXPECT_EQ(doc.paragraphs[0].text, "Hello\x15");
    EXPECT_EQ(doc.paragraphs[1].text, "World\x15");
    EXPECT_EQ(doc.paragraphs[1].formats, (std::vector<uint16_t>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(doc.paragraphs[2].text, v < 9 ? "x\x15\x13y\x15" : "x\xB6\xA4y\x15");
    EXPECT_EQ(doc.paragraphs[3].text, "");

    // Sizes below version 27 are points; the style bit 0x8000 is cleared below 42.
    const TerCharFormat& font = doc.fonts.at(1).format;
    EXPECT_EQ(font.TwipsSize(), 240);
    EXPECT_EQ(font.FaceName(), "Courier New");
    EXPECT_EQ(font.Style(), v < 42 || GetParam().oldest ? TER_BOLD : TER_BOLD | 0x8000);
    if (!GetParam().oldest) {
        EXPECT_EQ(font.BackColor(), TER_WHITE);
    }

    // Paragraph records: 40 bytes below version 5; no style ids below 8; flags get "left".
    ASSERT_EQ(doc.paraFormats.size(), 2u);
    const TerParaFormat& para = doc.ParaFormat(doc.paragraphs[0].paraId);
    EXPECT_EQ(doc.paragraphs[0].paraId, 1);
    EXPECT_EQ(para.LeftIndent(), 360);
    EXPECT_EQ(para.Flags(), TER_PARA_LEFT);
    if (!GetParam().oldest) {
        EXPECT_EQ(para.SpaceBefore(), v < 5 ? 0 : 100);
        EXPECT_EQ(para.StyleId(), v < 8 ? 0 : 1);
        EXPECT_EQ(para.TabId(), 1);
        EXPECT_EQ(para.Int(56), v < 38 ? 20 : 0);
        // Tab leaders came with version 8.
        EXPECT_EQ(doc.tabs.at(1).Leader(0), v < 8 ? 0 : 1);
        EXPECT_EQ(doc.tabs.at(1).Position(0), 1440);
    }
    // The section flags were stored negated below version 15.
    EXPECT_EQ(doc.sections.at(0).Flags(), v < 15 ? 1 : 0);
    EXPECT_EQ(doc.sections.at(0).Orientation(), 1);
}

INSTANTIATE_TEST_SUITE_P(BoundaryVersions, TerVersionTest,
                         ::testing::Values(VersionCase{0, true}, VersionCase{0, false}, VersionCase{2, false},
                                           VersionCase{3, false}, VersionCase{4, false}, VersionCase{5, false},
                                           VersionCase{8, false}, VersionCase{9, false}, VersionCase{11, false},
                                           VersionCase{12, false}, VersionCase{13, false}, VersionCase{15, false},
                                           VersionCase{17, false}, VersionCase{18, false}, VersionCase{20, false},
                                           VersionCase{21, false}, VersionCase{23, false}, VersionCase{25, false},
                                           VersionCase{27, false}, VersionCase{28, false}, VersionCase{29, false},
                                           VersionCase{33, false}, VersionCase{34, false}, VersionCase{35, false},
                                           VersionCase{38, false}, VersionCase{40, false}, VersionCase{42, false},
                                           VersionCase{43, false}, VersionCase{44, false}, VersionCase{45, false},
                                           VersionCase{46, false}, VersionCase{47, false}, VersionCase{48, false},
                                           VersionCase{50, false}, VersionCase{51, false}, VersionCase{52, false}),
                         [](const ::testing::TestParamInfo<VersionCase>& param) {
                             return "V" + std::to_string(param.param.version) + (param.param.oldest ? "Oldest" : "");
                         });

TEST(TerReadTest, VersionFourRecordsAreFortyAndOneHundredBytes)
{
    TerFixture fixture = VersionFixture(4, false);
    const std::vector<uint8_t> bytes = fixture.Write();
    // Font table: marker, byte count, records of 100 bytes; paragraph table: 40-byte records.
    EXPECT_EQ(fixture.sectionStart[5] - fixture.sectionStart[4], 2 + 2 * 100u);
    EXPECT_EQ(fixture.sectionStart[7] - fixture.sectionStart[6], 5 + 2 * 40u);
    // Version 17 ends after the bullet table: the end byte follows it.
    TerFixture seventeen = VersionFixture(17, false);
    const std::vector<uint8_t> old = seventeen.Write();
    EXPECT_EQ(seventeen.sectionStart[18], seventeen.sectionStart[13] + 5);
    EXPECT_EQ(old[seventeen.sectionStart[18]], TER_END_BYTE);
    CTerDocument doc;
    EXPECT_TRUE(ReadExact(doc, old, nullptr));
}

TEST(TerReadTest, CountsOutsideTheirLimitsAreBroughtInside)
{
    TerFixture fixture = VersionFixture(52, false);
    fixture.tabs.resize(700);
    fixture.styles.resize(1);
    fixture.lines.push_back(Line("after"));
    CTerDocument doc;
    std::vector<TerMessage> messages;
    EXPECT_TRUE(ReadExact(doc, fixture.Write(), &messages));
    EXPECT_EQ(doc.tabs.size(), 600u);
    EXPECT_EQ(doc.styles.size(), 2u);
    // The sections after the shortened tab table are still read where they stand.
    EXPECT_EQ(doc.paragraphs.back().text, "after");
    EXPECT_EQ(doc.rows.size(), 1u);
}

TEST(TerReadTest, ShortSourcesAreNeverNative)
{
    // The last 602 bytes must begin with the signature; 601 bytes are plain text.
    std::vector<uint8_t> bytes = Bytes("abc\r\n");
    bytes.push_back(TER_END_BYTE);
    bytes.push_back(TER_INFO_SIGNATURE);
    bytes.resize(601, 0);
    EXPECT_EQ(ReadFileInfo(bytes), SAVE_TEXT);
    bytes.insert(bytes.begin(), 'x');
    EXPECT_EQ(ReadFileInfo(bytes), SAVE_TEXT);

    // With a signature but no separator line, everything is text.
    std::vector<uint8_t> noSeparator = Bytes("line one\r\nline two\r\n");
    TerFixture fixture;
    const std::vector<uint8_t> info = fixture.InfoBlock();
    noSeparator.insert(noSeparator.end(), info.begin(), info.end());
    EXPECT_EQ(ReadFileInfo(noSeparator), SAVE_TER);
    CTerDocument doc;
    ReadExact(doc, noSeparator, nullptr);
    EXPECT_EQ(doc.inputFormat, SAVE_TEXT);
    EXPECT_EQ(doc.paragraphs.at(0).text, "line one\x15");
    EXPECT_EQ(doc.paragraphs.at(1).text, "line two\x15");

    // A tail that looks like the info block of a version below 9 turns no byte into a mark.
    std::vector<uint8_t> oldLooking = Bytes("price \xA4 5, see \xB6 2\r\n");
    fixture.version = 4;
    const std::vector<uint8_t> oldInfo = fixture.InfoBlock();
    oldLooking.insert(oldLooking.end(), oldInfo.begin(), oldInfo.end());
    ReadExact(doc, oldLooking, nullptr);
    EXPECT_EQ(doc.inputFormat, SAVE_TEXT);
    EXPECT_EQ(doc.paragraphs.at(0).text, "price \xA4 5, see \xB6 2\x15");
}

TEST(TerReadTest, PlainTextLinesBecomeParagraphs)
{
    CTerDocument doc;
    EXPECT_TRUE(ReadExact(doc, Bytes("first\r\n\r\nlast"), nullptr));
    EXPECT_EQ(doc.inputFormat, SAVE_TEXT);
    EXPECT_TRUE(doc.crLf);
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    EXPECT_EQ(doc.paragraphs[1].text, "\x15");
    EXPECT_EQ(doc.paragraphs[2].text, "last");

    // The first line decides: a bare CR, and the later LF is a character.
    EXPECT_TRUE(ReadExact(doc, Bytes("a\rb\r\nc\r"), nullptr));
    EXPECT_FALSE(doc.crLf);
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    EXPECT_EQ(doc.paragraphs[2].text, "\nc\x15");

    // A long line is never cut.
    const std::string longLine(1000, 'q');
    EXPECT_TRUE(ReadExact(doc, Bytes(longLine + "\r\n"), nullptr));
    EXPECT_EQ(doc.paragraphs.at(0).text, longLine + "\x15");

    // No source at all is an empty document that counts as native.
    EXPECT_TRUE(ReadExact(doc, {}, nullptr));
    EXPECT_EQ(doc.paragraphs.size(), 1u);
    EXPECT_EQ(doc.inputFormat, SAVE_TER);
}

TEST(TerReadTest, Utf16TextTakesTheCodePageThatHoldsEachCharacter)
{
    // "a", e-acute, C-caron (1250), Cyrillic Be (1251), a Chinese character (no page), CR LF, "z".
    const uint16_t units[] = {0xFEFF, 'a', 0x00E9, 0x010C, 0x0411, 0x4E2D, '\r', '\n', 'z'};
    std::vector<uint8_t> bytes;
    for (uint16_t u : units) {
        bytes.push_back(static_cast<uint8_t>(u));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    CTerDocument doc;
    EXPECT_TRUE(ReadExact(doc, bytes, nullptr));
    EXPECT_EQ(doc.inputFormat, SAVE_UTF16);
    ASSERT_EQ(doc.paragraphs.size(), 2u);
    const TerParagraph& first = doc.paragraphs[0];
    EXPECT_EQ(first.text, "a\xE9\xC8\xC1?\x15");
    EXPECT_EQ(doc.Font(first.formats[1]).format.CharSet(), 0);
    EXPECT_EQ(doc.Font(first.formats[2]).format.CharSet(), 238);
    EXPECT_EQ(doc.Font(first.formats[3]).format.CharSet(), 204);
    EXPECT_EQ(doc.paragraphs[1].text, "z");

    // Written as UTF-16 again, every character comes back.
    std::vector<uint8_t> again;
    EXPECT_TRUE(TerSave(doc, SAVE_UTF16, again));
    const uint16_t expected[] = {0xFEFF, 'a', 0x00E9, 0x010C, 0x0411, '?', '\r', '\n', 'z'};
    ASSERT_EQ(again.size(), sizeof expected);
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(again[2 * i] | again[2 * i + 1] << 8, expected[i]) << i;
}

TEST(TerReadTest, LinesJoinIntoParagraphsAndIdsOutsideTheirTablesReadAsZero)
{
    TerFixture f;
    f.lines = {Line("one "), Line("two\x15"), Line("\x13"), Line("a "), Line("b")};
    f.lines[3].para = 1; // another paragraph format: a new paragraph
    f.lines[4].para = 1;
    f.lines[4].single = 40; // no such font
    f.lines[1].cell = 99;   // no such cell
    f.lines[0].cell = 99;
    f.paras.push_back(MakeDefaultParaFormat());
    CTerDocument doc;
    EXPECT_TRUE(ReadExact(doc, f.Write(), nullptr));
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    EXPECT_EQ(doc.paragraphs[0].text, "one two\x15");
    EXPECT_EQ(doc.paragraphs[0].cellId, 0);
    EXPECT_EQ(doc.paragraphs[1].text, "\x13");
    EXPECT_EQ(doc.paragraphs[2].text, "a b");
    EXPECT_EQ(doc.paragraphs[2].formats, (std::vector<uint16_t>(3, 0)));
}

TEST(TerReadTest, AFormatCountThatMissesTheLineIsFittedAndReadOn)
{
    TerFixture f;
    f.fonts.push_back(MakeTextFont("Courier New", 200));
    FixtureLine shortCount = Line("abcd\x15");
    shortCount.formats = {1, 1};
    FixtureLine longCount = Line("xy\x15");
    longCount.formats = {1, 0, 0, 1, 1};
    f.lines = {shortCount, longCount, Line("end\x15", 1)};
    f.info[0] = "still read";
    CTerDocument doc;
    std::vector<TerMessage> messages;
    EXPECT_FALSE(ReadExact(doc, f.Write(), &messages));
    ASSERT_EQ(messages.size(), 1u); // reported once
    EXPECT_EQ(messages[0].code, 8u);
    EXPECT_EQ(messages[0].text, "Some character formatting data missing.");
    EXPECT_EQ(doc.paragraphs[0].formats, (std::vector<uint16_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(doc.paragraphs[1].formats, (std::vector<uint16_t>{1, 0, 0}));
    EXPECT_EQ(doc.paragraphs[2].formats, (std::vector<uint16_t>(4, 1)));
    EXPECT_EQ(doc.info[0], "still read"); // later sections did not shift
}

namespace {

struct CutCase {
    int section;    // where the data stops: a section's index, 18 the end byte, 19 the info block
    size_t offset;  // bytes of the section that are still there
    UINT code;
    const char* caption;
};

class TerCutShortTest : public ::testing::TestWithParam<CutCase> {};

} // namespace

TEST_P(TerCutShortTest, ReportsTheSectionAndKeepsTheText)
{
    const CutCase& c = GetParam();
    TerFixture fixture = TerFixture::FromDocument(corvanta::testing::MakeRichDocument(), 52);
    std::vector<uint8_t> bytes = fixture.Write();
    const std::vector<uint8_t> info = fixture.InfoBlock();
    if (c.section == 19) {
        // A stray byte between the end byte and the info block.
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(fixture.sectionStart[19]), 0x00);
    } else {
        bytes.resize(fixture.sectionStart[c.section] + c.offset);
        bytes.insert(bytes.end(), info.begin(), info.end());
    }
    CTerDocument doc;
    std::vector<TerMessage> messages;
    platform::ScopedMessageRecorder shown;
    TerOptions options; // shown, not suppressed: the report reaches the message sink
    EXPECT_FALSE(ReadExact(doc, bytes, &messages, options));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].code, c.code);
    EXPECT_EQ(messages[0].caption, c.caption);
    ASSERT_FALSE(shown.Requests().empty());
    EXPECT_EQ(shown.Requests()[0].caption, c.caption);
    EXPECT_EQ(shown.Requests()[0].text, TerMessageText(c.code));
    EXPECT_EQ(doc.GetText(), corvanta::testing::MakeRichDocument().GetText());
}

INSTANTIATE_TEST_SUITE_P(EverySection, TerCutShortTest,
                         ::testing::Values(CutCase{1, 2, 8, "ReadCfmt"}, CutCase{2, 1, 8, "Char Tag Ids"},
                                           CutCase{3, 3, 8, "Char Lead Bytes"}, CutCase{4, 3, 79, "ReadCfmt"},
                                           CutCase{5, 6, 119, "ReadCfmt"}, CutCase{6, 9, 120, "ReadCfmt"},
                                           CutCase{7, 30, 35, "ReadCfmt"}, CutCase{8, 3, 41, "ReadCfmt"},
                                           CutCase{9, 50, 36, "ReadCfmt"}, CutCase{10, 5, 5, "ReadCfmt"},
                                           CutCase{11, 1, 121, "ReadCfmt"}, CutCase{12, 300, 34, "ReadCfmt"},
                                           CutCase{13, 60, 136, "ReadCfmt"}, CutCase{14, 40, 141, "ReadCfmt"},
                                           CutCase{15, 20, 166, "ReadCfmt"}, CutCase{16, 80, 167, "ReadCfmt"},
                                           CutCase{17, 2, 168, "ReadCfmt"}, CutCase{18, 0, 77, "ReadCfmt"},
                                           CutCase{19, 0, 78, "ReadCfmt"}),
                         [](const ::testing::TestParamInfo<CutCase>& param) {
                             return "Section" + std::to_string(param.param.section) + "Code" +
                                    std::to_string(param.param.code);
                         });

TEST(TerReadTest, LinkedPicturesComeFromTheLoaderOrBecomeBlanks)
{
    TerFixture f;
    TerFontEntry linked = MakeTextFont("Arial", 240);
    linked.format.SetStyle(TER_PICT);
    linked.linkName = "media\\logo.bmp";
    linked.displayWidth = 100;
    NormalizeFontEntry(linked);
    f.fonts.push_back(linked);
    f.lines = {Line("P", 1), Line("x\x15")};
    const std::vector<uint8_t> bytes = f.Write();

    std::vector<std::string> asked;
    TerOptions options = Quiet();
    options.linkLoader = [&](const std::string& name, std::vector<uint8_t>& data) {
        asked.push_back(name);
        data = {'B', 'M'};
        return true;
    };
    CTerDocument doc;
    EXPECT_TRUE(ReadExact(doc, bytes, nullptr, options));
    EXPECT_EQ(asked, std::vector<std::string>{"media\\logo.bmp"});
    EXPECT_TRUE(doc.fonts[1].IsPicture());
    EXPECT_EQ(doc.fonts[1].linkedData, (std::vector<uint8_t>{'B', 'M'}));
    // Written back with its name unchanged and without the loaded bytes.
    std::vector<uint8_t> written;
    TerSave(doc, SAVE_TER, written);
    CTerDocument again;
    TerOptions none = Quiet();
    EXPECT_TRUE(ReadExact(again, written, nullptr, none));
    // Without the file: a blank in the default font.
    EXPECT_FALSE(again.fonts[1].IsPicture());
    EXPECT_EQ(again.paragraphs[0].text, " x\x15");
    EXPECT_EQ(again.fonts[1].format.FaceName(), "Arial");

    // A file whose picture would take more pixels than a text box holds is not kept either.
    options.linkLoader = [](const std::string&, std::vector<uint8_t>& data) {
        data = corvanta::testing::PngHeader(8192, 8192);
        return true;
    };
    std::vector<TerMessage> messages;
    ReadExact(doc, bytes, &messages, options);
    EXPECT_FALSE(doc.fonts[1].IsPicture());
    EXPECT_TRUE(doc.fonts[1].linkedData.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, 108u);
}

TEST(TerReadTest, LinkedPicturesStopAtTheBoundOfThePicturesHeld)
{
    // Forty entries naming one file of 256 kB, each shown by a character of its own: every one
    // would load a copy. The bound is lowered to what a few copies take.
    constexpr int kEntries = 40;
    constexpr size_t kFileBytes = 256 * 1024;
    TerFixture f;
    FixtureLine line = Line(std::string(kEntries, 'x') + "\x15");
    for (int i = 0; i < kEntries; ++i) {
        TerFontEntry linked = MakeTextFont("Arial", 240);
        linked.format.SetStyle(TER_PICT);
        linked.linkName = "big.bmp";
        linked.displayWidth = 100 + i; // entries of their own
        NormalizeFontEntry(linked);
        f.fonts.push_back(linked);
        line.formats.push_back(static_cast<uint16_t>(i + 1));
    }
    line.formats.push_back(0);
    f.lines = {line};
    const std::vector<uint8_t> bytes = f.Write();

    int loads = 0;
    TerOptions options = Quiet();
    options.linkLoader = [&](const std::string&, std::vector<uint8_t>& data) {
        ++loads;
        data.assign(kFileBytes, 0);
        data[0] = 'B', data[1] = 'M';
        return true;
    };
    const uint64_t before = platform::GetHeldPictureBytes();
    const uint64_t bound = 4 * kFileBytes;
    struct Bound {
        uint64_t previous;
        ~Bound() { platform::SetMostHeldPictureBytes(previous); }
    } restore{platform::SetMostHeldPictureBytes(before + bound)};
    std::vector<TerMessage> messages;
    {
        CTerDocument doc;
        ReadExact(doc, bytes, &messages, options);
        uint64_t kept = 0;
        for (const TerFontEntry& entry : doc.fonts)
            kept += entry.linkedData.size();
        EXPECT_EQ(loads, 4);
        EXPECT_EQ(kept, bound);
        EXPECT_EQ(platform::GetHeldPictureBytes() - before, doc.heldPictures.Bytes());
        EXPECT_GE(doc.heldPictures.Bytes(), kept);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].code, 108u);

        // Another text of the page loads none while this one holds them.
        CTerDocument other;
        ReadExact(other, bytes, nullptr, options);
        EXPECT_EQ(loads, 4);
        EXPECT_FALSE(other.fonts[1].IsPicture());
    }
    // They go with their documents.
    EXPECT_EQ(platform::GetHeldPictureBytes(), before);
}

TEST(TerReadTest, OldSectionBreaksGetTheirSectionTag)
{
    TerFixture f;
    f.version = 36;
    f.lines = {Line("one\x14"), Line("two\x15")};
    TerSection second = MakeDefaultSection();
    second.SetInt(0, 1);
    second.SetInt(32, 0);
    f.sections.push_back(second);
    TerSection outside = second;
    outside.SetInt(32, 7);
    f.sections.push_back(outside);
    CTerDocument doc;
    std::vector<TerMessage> messages;
    ReadExact(doc, f.Write(), &messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, 82u);
    EXPECT_EQ(doc.sections[1].breakParagraph, 0);
    EXPECT_EQ(doc.sections[2].breakParagraph, -1);
    ASSERT_EQ(doc.tagTable.size(), 2u);
    EXPECT_EQ(doc.tagTable[1].name, "Section1");
    EXPECT_EQ(doc.tagTable[1].Kind(), TER_TAG_SECTION);
    EXPECT_EQ(doc.paragraphs[0].tags, (std::vector<uint16_t>{0, 0, 0, 1}));
}

TEST(TerReadTest, HostileCountsFailWithoutReadingOn)
{
    // A font table that claims 65535 records, a picture that claims 2 GB of data, a list with
    // a negative number of levels: each fails in its section with nothing allocated.
    TerFixture f;
    TerFontEntry picture = MakeTextFont("Arial", 240);
    SetSmallDib(picture);
    f.fonts.push_back(picture);
    f.lines = {Line("P\x15", 1)};
    std::vector<uint8_t> bytes = f.Write();
    std::vector<uint8_t> huge = bytes;
    huge[f.sectionStart[4] + 1] = 0xFF;
    huge[f.sectionStart[4] + 2] = 0xFF;
    CTerDocument doc;
    std::vector<TerMessage> messages;
    EXPECT_FALSE(ReadExact(doc, huge, &messages));
    EXPECT_EQ(messages.at(0).code, 79u);
    EXPECT_EQ(doc.paragraphs.at(0).text, "P\x15");

    // The picture's data size: after the marker, the count, two records and the shown size.
    std::vector<uint8_t> data = bytes;
    platform::WriteLittleEndian32(&data[f.sectionStart[4] + 3 + 2 * 219 + 8], 0x7FFFFFF0u);
    messages.clear();
    EXPECT_FALSE(ReadExact(doc, data, &messages));
    EXPECT_EQ(messages.at(0).code, 79u);

    // A list whose level count is negative.
    TerList list;
    list.record.SetInt(0, 1);
    list.record.SetInt(16, -5);
    f.lists.push_back(list);
    messages.clear();
    EXPECT_FALSE(ReadExact(doc, f.Write(), &messages));
    EXPECT_EQ(messages.at(0).code, 167u);
}

// A text box holds so many lines and characters: the rest of a source is skipped with the kit's
// "Line(s) truncated.", and a native document keeps the formatting of the lines it kept.
TEST(TerReadTest, TextBeyondWhatATextBoxHoldsIsSkipped)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t paragraphs;
    };
    std::vector<uint8_t> longLine(TER_MOST_CHARACTERS + 1, 'x');
    longLine.insert(longLine.begin(), {'a', '\r'});
    const Case cases[] = {
        {"line breaks", std::vector<uint8_t>(TER_MOST_LINES + 10, '\r'), TER_MOST_LINES},
        {"a line longer than the characters left", longLine, 1},
    };
    for (const Case& c : cases) {
        CTerDocument doc;
        std::vector<TerMessage> messages;
        EXPECT_FALSE(ReadExact(doc, c.bytes, &messages)) << c.what;
        EXPECT_EQ(doc.paragraphs.size(), c.paragraphs) << c.what;
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0].code, 86u);
        EXPECT_EQ(messages[0].caption, "TerRead");
    }

    // The skipped lines' entries of the per-line sections (formats per character, tag ids,
    // lead bytes, paragraph data) are passed over, so the tables after them read as written.
    TerFixture f;
    f.fonts.push_back(MakeTextFont("Courier New", 240));
    TerTag tag;
    tag.record.SetInt(0, 1);
    tag.record.SetInt(8, TER_TAG_BOOKMARK);
    tag.name = "mark";
    f.tags = {TerTag{}, tag};
    f.lines.assign(TER_MOST_LINES, Line("ab\x15", 1));
    FixtureLine skipped = Line("cd\x15");
    skipped.formats = {1, 0, 1};
    skipped.tags = {1, 0, 0};
    skipped.leads = {0x81, 0, 0};
    skipped.para = 1;
    f.lines.push_back(skipped);
    f.lines.push_back(Line("ef\x15", 1));
    CTerDocument doc;
    std::vector<TerMessage> messages;
    ReadExact(doc, f.Write(), &messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, 86u);
    EXPECT_EQ(doc.inputFormat, SAVE_TER);
    ASSERT_EQ(doc.paragraphs.size(), TER_MOST_LINES);
    EXPECT_EQ(doc.paragraphs.back().formats, (std::vector<uint16_t>{1, 1, 1}));
    EXPECT_EQ(doc.fonts.at(1).format.FaceName(), "Courier New");
    ASSERT_EQ(doc.tagTable.size(), 2u);
    EXPECT_EQ(doc.tagTable[1].name, "mark");
}

TEST(TerReadTest, AFileLargerThanATextBoxHoldsIsRefusedBeforeItIsRead)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string path = folder.Write("huge.ter");
    std::filesystem::resize_file(path, uint64_t{5} << 30); // sparse: nothing is written
    CTerDocument doc;
    std::vector<TerMessage> messages;
    EXPECT_FALSE(TerReadFile(doc, path, Quiet(), &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, 29u);
}

// A course names the text file beside it that a text box takes in: a pipe or a device of that
// name is no document, where its read would hold the program waiting for data. (The pipe has a
// writer and bytes in it, so that a reader that took it could not hang the test.)
TEST(TerReadTest, PipesAndDevicesAreNoDocuments)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string pipe = folder.Path() + "/lesson.rtf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "Text", 4), 4);
    for (const std::string& path : {pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        CTerDocument doc;
        std::vector<TerMessage> messages;
        EXPECT_FALSE(TerReadFile(doc, path, Quiet(), &messages));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].code, 28u);
    }
    ::close(writer);
}

TEST(TerReadTest, ChainsEndEvenWhenTheyLoop)
{
    CTerDocument doc = corvanta::testing::MakeRichDocument();
    EXPECT_EQ(doc.CellsOfRow(1), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(doc.AnimationFrames(9), (std::vector<int32_t>{9, 10}));
    doc.cells[2].SetNextCell(1); // a loop
    doc.fonts[10].animation.SetInt(4, 9);
    EXPECT_EQ(doc.CellsOfRow(1), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(doc.AnimationFrames(9), (std::vector<int32_t>{9, 10}));
    TerTag looped = doc.tagTable[1];
    looped.SetNextTag(1);
    doc.tagTable[1] = looped;
    EXPECT_EQ(doc.TagChain(1), (std::vector<int32_t>{1}));
    EXPECT_TRUE(doc.CellsOfRow(7).empty());
}
