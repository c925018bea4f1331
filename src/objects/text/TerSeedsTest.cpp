// The seed corpus of fuzz/terdocument: documents of several versions, RTF, UTF-16, plain text,
// and damaged documents named after their fault ("damaged-CODE-what"). The seeds are made here
// (CORVANTA_WRITE_SEEDS=folder writes them); the test holds each damaged seed to the code its
// name gives, so a seed keeps showing the fault it was made for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "objects/text/TerRead.h"
#include "objects/text/TerSave.h"
#include "objects/text/TerTestSupport.h"

using corvanta::testing::FixtureLine;
using corvanta::testing::MakeRichDocument;
using corvanta::testing::TerFixture;

namespace {

// A literal passed here is taken up to its first zero byte, so seeds with zeros in them, such as
// the UTF-16 one, are built as byte vectors instead.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A few short paragraphs, a table row of one cell and a second font, enough to put something into
// the main tables at any version asked for.
TerFixture SmallFixture(int version)
{
    CTerDocument doc;
    doc.paragraphs.clear();
    for (const char* text : {"First line\x15", "Second\x15", "A1\x13", "\x12", "last"}) {
        TerParagraph para;
        para.Append(text, 0);
        doc.paragraphs.push_back(para);
    }
    // Versions below 27 get the size in points and later ones in twips: 10 points are 200 twips.
    TerFontEntry bold = MakeTextFont("Courier New", version < 27 ? 10 : 200);
    bold.format.SetStyle(TER_BOLD);
    doc.fonts.push_back(bold);
    doc.paragraphs[1].formats.assign(doc.paragraphs[1].text.size(), 1);
    return TerFixture::FromDocument(doc, version);
}

// A damaged copy: the format part cut inside a section, with the info block put back after it.
std::vector<uint8_t> CutIn(TerFixture fixture, int section, size_t offset)
{
    std::vector<uint8_t> bytes = fixture.Write();
    // The offset counts from the first byte of the section, so 0 removes the section whole. The
    // fixture is a copy, and the caller's stays intact for the next cut.
    bytes.resize(fixture.sectionStart[section] + offset);
    const std::vector<uint8_t> info = fixture.InfoBlock();
    bytes.insert(bytes.end(), info.begin(), info.end());
    return bytes;
}

// The key is the file name in the corpus and, for damaged seeds, also carries the expected message
// code. Renaming a seed therefore means renaming its corpus file.
std::map<std::string, std::vector<uint8_t>> MakeSeeds()
{
    std::map<std::string, std::vector<uint8_t>> seeds;
    std::vector<uint8_t> rich;
    TerSave(MakeRichDocument(), SAVE_TER, rich);
    seeds["v52-rich"] = rich;
    for (int version : {0, 4, 12, 17, 28, 36, 44, 50}) {
        TerFixture fixture = SmallFixture(version);
        seeds["v" + std::to_string(version) + "-small"] = fixture.Write();
    }
    TerFixture oldest = SmallFixture(0);
    oldest.oldestFonts = oldest.oldestParas = true;
    seeds["v0-oldest-records"] = oldest.Write();
    TerFixture crOnly = SmallFixture(52);
    crOnly.crLf = false;
    seeds["v52-bare-cr"] = crOnly.Write();

    // Packs many RTF features into one seed: fonts, colours, tabs, a table row, hidden and
    // protected text and a picture. The group that opens with \* is one that RTF lets a reader
    // skip when it does not know the word after it.
    seeds["rtf-formats"] = Bytes(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset204 Times;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}{\\info{\\title T}}\\pard\\qc\\tqr\\tldot\\tx4320 "
        "{\\b bold}{\\i\\cf1 red}\\tab x\\par\\pard\\f1\\'c1\\u1041?\\par"
        "\\trowd\\trgaph108\\cellx2880\\cellx5760\\pard\\intbl one\\cell two\\cell\\row"
        "{\\v hidden}{\\protect kept}{\\*\\unknown skipped}\\sect last\\par"
        "{\\pict\\dibitmap0\\picwgoal600 28000000020000000100000001001800000000000000000000000000"
        "000000000000000000000000ff00ff000000}}");
    seeds["rtf-deep-nesting"] = Bytes("{\\rtf1 " + std::string(2000, '{') + "x" + std::string(2000, '}') + "}");
    // After the byte order mark come characters of one and of two significant bytes, a CR LF, a CR
    // alone, and a surrogate pair, which is one character in two units.
    const uint16_t units[] = {0xFEFF, 'H', 0x00E9, 0x010C, 0x0411, 0x4E2D, '\r', '\n', 'z', '\r', 0xD83D, 0xDE00};
    std::vector<uint8_t> utf16;
    for (uint16_t u : units) {
        // Low byte first, so that the mark FEFF becomes FF FE at the start of the file.
        utf16.push_back(static_cast<uint8_t>(u));
        utf16.push_back(static_cast<uint8_t>(u >> 8));
    }
    seeds["utf16-mixed"] = utf16;
    // The 700 characters are more than one kit line of 298 holds.
    seeds["plain-text"] = Bytes("one\r\ntwo\r\n\r\n" + std::string(700, 'w') + "\r\nend");

    TerFixture base = TerFixture::FromDocument(MakeRichDocument(), 52);
    // Section 1 opens with a 32-bit count and has no marker, so two bytes leave half of the first
    // count.
    seeds["damaged-8-char-formats-cut-short"] = CutIn(base, 1, 2);
    // The head of 3 bytes and one record of 219 make 222, so the cut falls 78 bytes into the
    // second font.
    seeds["damaged-79-font-table-cut-short"] = CutIn(base, 4, 300);
    seeds["damaged-119-paragraph-ids-cut-short"] = CutIn(base, 5, 7);
    seeds["damaged-120-paragraph-table-cut-short"] = CutIn(base, 6, 9);
    seeds["damaged-35-tab-table-cut-short"] = CutIn(base, 7, 30);
    // Five bytes are just the marker and the count: the table announces its cells and holds none.
    seeds["damaged-5-cell-table-cut-short"] = CutIn(base, 10, 5);
    seeds["damaged-141-tag-table-cut-short"] = CutIn(base, 14, 40);
    seeds["damaged-167-list-table-cut-short"] = CutIn(base, 16, 80);
    seeds["damaged-77-end-byte-missing"] = CutIn(base, 18, 0);
    std::vector<uint8_t> stray = base.Write();
    // Section 19 is the info block, so the extra byte lies between the end byte and the block.
    stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(base.sectionStart[19]), 0x00);
    seeds["damaged-78-stray-byte-before-info"] = stray;
    std::vector<uint8_t> huge = base.Write();
    // Sets both bytes of the 16-bit font count, which then claims 65535 records of 219 bytes, over
    // 14 million bytes, far more than the file has.
    huge[base.sectionStart[4] + 1] = 0xFF;
    huge[base.sectionStart[4] + 2] = 0xFF;
    seeds["damaged-79-font-count-beyond-data"] = huge;
    TerFixture mismatch = SmallFixture(52);
    // The first line has 11 characters with its mark but now only 3 formats.
    mismatch.lines[0].formats.resize(3);
    seeds["damaged-8-format-count-misses-line"] = mismatch.Write();
    TerFixture section = SmallFixture(52);
    TerSection outside = MakeDefaultSection();
    outside.SetInt(0, 1);
    outside.SetInt(32, 99);
    section.sections.push_back(outside);
    seeds["damaged-82-section-break-outside"] = section.Write();
    return seeds;
}

} // namespace

TEST(TerSeedsTest, DamagedSeedsShowTheFaultTheyAreNamedAfter)
{
    const std::map<std::string, std::vector<uint8_t>> seeds = MakeSeeds();
    // The seeds are written before any check, so new ones can be made while the corpus still lacks
    // them. The folder has to exist, as opening a file does not create it.
    if (const char* folder = std::getenv("CORVANTA_WRITE_SEEDS")) {
        for (const auto& [name, bytes] : seeds)
            std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string corpus = std::string(CORVANTA_SOURCE_DIR) + "/fuzz/corpus/terdocument/";
    for (const auto& [name, bytes] : seeds) {
        // Only the presence of the file is checked; the bytes read below are the ones made here,
        // not those of the corpus.
        EXPECT_TRUE(std::filesystem::exists(corpus + name)) << name << " is not in the corpus";
        CTerDocument doc;
        std::vector<TerMessage> messages;
        TerOptions options;
        options.suppressMessages = true;
        const BOOL read = TerRead(doc, bytes, options, &messages);
        if (name.rfind("damaged-", 0) != 0) {
            // The deeply nested RTF may be read or refused; it only has to come back from the
            // reader. The other undamaged seeds must be read.
            EXPECT_TRUE(read || name == "rtf-deep-nesting") << name;
            continue;
        }
        // Skips the 8 characters of "damaged-" and reads digits up to the next dash:
        // "damaged-79-font-table-cut-short" gives 79. A name without a number there would make
        // stoul throw.
        const UINT code = static_cast<UINT>(std::stoul(name.substr(8)));
        ASSERT_FALSE(messages.empty()) << name;
        // Only the first message counts, as later ones may follow from the first fault.
        EXPECT_EQ(messages[0].code, code) << name;
    }
}
