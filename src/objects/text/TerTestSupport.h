// Test support: documents in the kit's native format made by the tests themselves. A fixture is
// written in the layout of any version (record sizes, count widths, which sections there are,
// the old paragraph and cell marks), from records given in the version 52 layout and cut to the
// version's size; values are written as given, so a test states what the old file holds and
// what the reader must make of it. Also a rich document that uses every table.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "objects/text/TerDocument.h"
#include "objects/text/TerRead.h"
#include "objects/text/TerSave.h"
#include "platform/ByteOrder.h"

namespace corvanta::testing {

// One stored line with what the file keeps about it elsewhere: format ids, tag ids and lead bytes
// per character, and the paragraph, cell and frame ids. The vectors are written at their own
// lengths and are not compared with the text, so a test can make them disagree on purpose.
struct FixtureLine {
    std::string text;
    std::vector<uint16_t> formats; // empty: the line is written as a single-format line
    uint16_t single = 0;
    int32_t count = -1; // the stored count of section 1; -1: from the line
    std::vector<uint16_t> tags;
    std::vector<uint8_t> leads;
    int32_t para = 0;
    int32_t cell = 0;
    int32_t frame = 0;
};

// Sizes of each record by version, as the format gives them.
inline size_t FixtureFontSize(int v) { return v >= 51 ? 219 : v >= 45 ? 189 : v >= 29 ? 152 : v >= 25 ? 120 : 100; }
inline size_t FixtureParaSize(int v) { return v < 5 ? 40 : 72; }
inline size_t FixtureTabSize(int v) { return v < 8 ? 164 : 184; }
// A size is a cut and not a conversion. A version 45 section is the first 68 bytes of the record,
// so a value set at byte 68 or later does not reach the file.
inline size_t FixtureSectionSize(int v) { return v >= 50 ? 150 : v >= 46 ? 126 : 68; }
inline size_t FixtureRowSize(int v) { return v >= 21 ? 104 : 80; }
// The newest limit is tested first because the first match wins: version 45 gives 108 and version
// 42 gives 92.
inline size_t FixtureCellSize(int v) { return v >= 50 ? 132 : v >= 43 ? 108 : v >= 12 ? 92 : 76; }
inline size_t FixtureFrameSize(int v) { return v >= 48 ? 108 : v >= 7 ? 86 : v == 6 ? 68 : 48; }
inline size_t FixtureStyleSize(int v) { return v >= 29 ? 224 : 192; }

// Fill the members by hand or start with FromDocument, then call Write. Nothing is checked against
// anything else, so wrong counts and ids reach the file as given. Write also fills sectionStart,
// so the offsets mean something only after it has run, and for the version it ran with.
class TerFixture {
public:
    int version = TER_CURRENT_VERSION;
    bool crLf = true;
    // Independent of version: this changes the marker and the record layout, while the width of
    // the font count still follows the version.
    bool oldestFonts = false; // font table marker 0xBE with 34-byte records
    bool oldestParas = false; // paragraph table marker 0xBE with 32-byte records
    TerPageSetup page;
    std::vector<FixtureLine> lines;
    std::vector<TerFontEntry> fonts;
    std::vector<TerParaFormat> paras;
    std::vector<TerTabSet> tabs;
    std::vector<TerSection> sections;
    std::vector<TerRow> rows;
    std::vector<TerCell> cells;
    std::vector<TerFrame> frames;
    std::vector<TerStyle> styles;
    std::vector<TerBullet> bullets;
    std::vector<TerTag> tags;
    std::array<std::string, 10> info;
    std::vector<TerList> lists;
    std::vector<TerListOverride> overrides;
    // Where each section begins in the written bytes: 1 to 17, then 18 for the end byte and 19
    // for the info block (section 1 at its first count).
    std::array<size_t, 20> sectionStart{};

    // Takes the base tables of a new document, so a test can add lines that use id 0 without
    // building tables first. Bullets, tags, info, lists and the page setup are not taken from it.
    TerFixture()
    {
        CTerDocument doc;
        fonts = doc.fonts;
        paras = doc.paraFormats;
        tabs = doc.tabs;
        sections = doc.sections;
        rows = doc.rows;
        cells = doc.cells;
        frames = doc.frames;
        styles = doc.styles;
    }

    // The document's paragraphs cut into lines as the writer cuts them, and its tables.
    static TerFixture FromDocument(const CTerDocument& doc, int version)
    {
        TerFixture f;
        f.version = version;
        f.crLf = doc.crLf;
        f.page = doc.page;
        // Each piece is a range of one paragraph. The same start and length cut the text and the
        // per-character vectors, so a vector that is not empty must be as long as the paragraph's
        // text. The ids further down belong to the paragraph and repeat on each of its pieces.
        for (const TerLinePiece& piece : CutIntoLines(doc)) {
            const TerParagraph& para = doc.paragraphs[piece.paragraph];
            FixtureLine line;
            line.text = para.text.substr(piece.start, piece.length);
            line.formats.assign(para.formats.begin() + static_cast<std::ptrdiff_t>(piece.start),
                                para.formats.begin() + static_cast<std::ptrdiff_t>(piece.start + piece.length));
            // An empty piece has no character to carry a format, and its empty format list makes
            // Write treat it as a single-format line, so the paragraph's own format goes there.
            if (piece.length == 0)
                line.single = para.emptyFormat;
            if (!para.tags.empty())
                line.tags.assign(para.tags.begin() + static_cast<std::ptrdiff_t>(piece.start),
                                 para.tags.begin() + static_cast<std::ptrdiff_t>(piece.start + piece.length));
            if (!para.leadBytes.empty())
                line.leads.assign(para.leadBytes.begin() + static_cast<std::ptrdiff_t>(piece.start),
                                  para.leadBytes.begin() + static_cast<std::ptrdiff_t>(piece.start + piece.length));
            line.para = para.paraId;
            line.cell = para.cellId;
            line.frame = para.frameId;
            f.lines.push_back(std::move(line));
        }
        f.fonts = doc.fonts;
        f.paras = doc.paraFormats;
        f.tabs = doc.tabs;
        f.sections = doc.sections;
        f.rows = doc.rows;
        f.cells = doc.cells;
        f.frames = doc.frames;
        f.styles = doc.styles;
        f.bullets = doc.bullets;
        f.tags = doc.tagTable;
        f.info = doc.info;
        f.lists = doc.lists;
        f.overrides = doc.listOverrides;
        return f;
    }

    // Text comes first in one block; formats, tags, lead bytes and ids follow in sections of their
    // own, in the same line order. No section number is written, so the order of the appends is
    // what tells the sections apart. The version decides which sections are there and how wide
    // counts and ids are.
    std::vector<uint8_t> Write()
    {
        std::vector<uint8_t> out;
        const int v = version;
        for (const FixtureLine& line : lines) {
            std::string text = line.text;
            // The old marks are put into a copy one for one, so the fixture stays as it was and
            // the format ids still match their characters.
            if (v < 9) {
                for (char& c : text) {
                    if (c == static_cast<char>(TER_PARA_CHAR))
                        c = static_cast<char>(TER_OLD_PARA_CHAR);
                    else if (c == static_cast<char>(TER_CELL_CHAR))
                        c = static_cast<char>(TER_OLD_CELL_CHAR);
                }
            }
            Text(out, text);
        }
        Text(out, kTerSeparator);

        sectionStart[1] = out.size();
        for (const FixtureLine& line : lines) {
            const bool single = line.formats.empty();
            // A given count wins, even over the real number of ids. Otherwise an empty line with
            // format 0 stores 0 and no id, an empty line with format 3 stores 1 and then 3, and a
            // line with five ids stores 5.
            const int32_t count = line.count >= 0 ? line.count : single ? (line.text.empty() && line.single == 0 ? 0 : 1)
                                                                         : static_cast<int32_t>(line.formats.size());
            // One byte keeps the low part only: 300 ids would be stored as 44, so lines for
            // versions 1 and 2 need to stay below 256 ids.
            if (v < 3)
                out.push_back(static_cast<uint8_t>(count));
            else
                Int(out, count);
            if (single) {
                // The id follows only a count of 1. A single-format line given another count gets
                // no id at all.
                if (count == 1)
                    Id(out, line.single);
            } else {
                for (uint16_t id : line.formats)
                    Id(out, id);
            }
        }
        if (v >= 18) {
            // When a section is left out its entry is not touched: it stays 0, or keeps the offset
            // of an earlier Write at a higher version.
            sectionStart[2] = out.size();
            Runs(out, true);
        }
        if (v >= 23) {
            sectionStart[3] = out.size();
            Runs(out, false);
        }

        sectionStart[4] = out.size();
        out.push_back(oldestFonts ? TER_OLD_MARKER : TER_SECTION_MARKER);
        if (v < 13)
            out.push_back(static_cast<uint8_t>(fonts.size()));
        else
            Word(out, static_cast<uint16_t>(fonts.size()));
        for (const TerFontEntry& entry : fonts)
            Font(out, entry);

        sectionStart[5] = out.size();
        out.push_back(TER_SECTION_MARKER);
        // There is no count here; the entries match the text lines one for one.
        for (const FixtureLine& line : lines) {
            if (v < 2)
                out.push_back(static_cast<uint8_t>(line.para));
            else
                Int(out, line.para);
            if (v >= 11) {
                Int(out, line.cell);
                Int(out, line.frame);
            }
        }

        sectionStart[6] = out.size();
        out.push_back(oldestParas ? TER_OLD_MARKER : TER_SECTION_MARKER);
        Int(out, static_cast<int32_t>(paras.size()));
        for (const TerParaFormat& para : paras) {
            if (oldestParas) {
                // The oldest record is 32 bytes: bytes 0 to 7, then 12 to 15, then 20 zeros. Bytes
                // 8 to 11 are passed over, so what a test puts there is not written.
                Bytes(out, para.bytes.data(), 8);
                Bytes(out, para.bytes.data() + 12, 4);
                out.insert(out.end(), 20, 0);
            } else {
                Bytes(out, para.bytes.data(), FixtureParaSize(v));
            }
        }
        sectionStart[7] = out.size();
        Table(out, tabs, FixtureTabSize(v));
        sectionStart[8] = out.size();
        Table(out, sections, FixtureSectionSize(v));
        sectionStart[9] = out.size();
        Table(out, rows, FixtureRowSize(v));
        sectionStart[10] = out.size();
        Table(out, cells, FixtureCellSize(v));
        sectionStart[11] = out.size();
        Table(out, frames, FixtureFrameSize(v));
        sectionStart[12] = out.size();
        Table(out, styles, FixtureStyleSize(v));
        sectionStart[13] = out.size();
        Table(out, bullets, TerBullet::kSize);
        if (v >= 18) {
            sectionStart[14] = out.size();
            out.push_back(TER_SECTION_MARKER);
            Int(out, static_cast<int32_t>(tags.size()));
            for (const TerTag& tag : tags) {
                Bytes(out, tag.record.bytes.data(), 28);
                String(out, tag.name);
                Int(out, 0);
                String(out, tag.text);
            }
        }
        if (v >= 34) {
            sectionStart[15] = out.size();
            out.push_back(TER_SECTION_MARKER);
            for (int i = 0; i < 10; ++i) {
                const std::string& text = info[static_cast<size_t>(i)];
                Int(out, i);
                Int(out, static_cast<int32_t>(text.size()));
                // The zero after the text is not part of the stored length: "comment" stores 7 and
                // takes 8 bytes. An empty text stores 0 and has no zero byte.
                if (!text.empty()) {
                    Bytes(out, text.data(), text.size());
                    out.push_back(0);
                }
            }
        }
        if (v >= 35) {
            sectionStart[16] = out.size();
            out.push_back(TER_SECTION_MARKER);
            Int(out, static_cast<int32_t>(lists.size()));
            for (const TerList& list : lists) {
                Bytes(out, list.record.bytes.data(), 72);
                // Name and levels exist only for a list in use, so a reader must judge from the 72
                // record bytes whether more follows. Filled levels of an unused list are dropped.
                if (list.InUse()) {
                    String(out, list.name);
                    for (const TerListLevel& level : list.levels)
                        Bytes(out, level.bytes.data(), level.bytes.size());
                }
            }
            sectionStart[17] = out.size();
            out.push_back(TER_SECTION_MARKER);
            Int(out, static_cast<int32_t>(overrides.size()));
            for (const TerListOverride& item : overrides) {
                Bytes(out, item.record.bytes.data(), 60);
                // Levels follow only when the record itself says that it is in use and has some.
                // The vector's size is not compared with that count, so the two have to be kept in
                // step by whoever fills them.
                if (item.InUse() && item.LevelCount() > 0) {
                    for (const TerListLevel& level : item.levels)
                        Bytes(out, level.bytes.data(), level.bytes.size());
                }
            }
        }
        sectionStart[18] = out.size();
        out.push_back(TER_END_BYTE);
        sectionStart[19] = out.size();
        // The block begins with an end byte of its own, so the file has two in a row: the one just
        // written and this one.
        const std::vector<uint8_t> info = InfoBlock();
        out.insert(out.end(), info.begin(), info.end());
        return out;
    }

    // A block of fixed size with the version in one byte and the page values from offset 3, four
    // bytes each and unaligned, which is why they are stored byte by byte. The rest stays zero.
    std::vector<uint8_t> InfoBlock() const
    {
        std::vector<uint8_t> info(TER_INFO_SIZE, 0);
        info[0] = TER_END_BYTE;
        info[1] = TER_INFO_SIGNATURE;
        info[2] = static_cast<uint8_t>(version);
        platform::WriteLittleEndian32(info.data() + 3, static_cast<uint32_t>(page.paperHeight));
        platform::WriteLittleEndian32(info.data() + 7, static_cast<uint32_t>(page.paperWidth));
        platform::WriteLittleEndian32(info.data() + 11, static_cast<uint32_t>(page.paperSize));
        platform::WriteLittleEndian32(info.data() + 15, static_cast<uint32_t>(page.orientation));
        return info;
    }

private:
    void Text(std::vector<uint8_t>& out, const std::string& text) const
    {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back('\r');
        if (crLf)
            out.push_back('\n');
    }
    static void Int(std::vector<uint8_t>& out, int32_t value)
    {
        uint8_t b[4];
        platform::WriteLittleEndian32(b, static_cast<uint32_t>(value));
        out.insert(out.end(), b, b + 4);
    }
    static void Word(std::vector<uint8_t>& out, uint16_t value)
    {
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
    }
    // Ids widen from one byte to two at version 13, the same limit as the font count. Before that
    // only the low byte is kept, so id 258 would be written as 2.
    void Id(std::vector<uint8_t>& out, uint16_t id) const
    {
        if (version < 13)
            out.push_back(static_cast<uint8_t>(id));
        else
            Word(out, id);
    }
    static void Bytes(std::vector<uint8_t>& out, const void* data, size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + n);
    }
    static void String(std::vector<uint8_t>& out, const std::string& text)
    {
        Int(out, static_cast<int32_t>(text.size()));
        Bytes(out, text.data(), text.size());
    }
    // Writes marker, count and the first size bytes of each record. An empty table still writes
    // its marker and a count of 0, so the sections after it keep their place. The size must not
    // exceed the record's own.
    template <typename T>
    void Table(std::vector<uint8_t>& out, const std::vector<T>& table, size_t size) const
    {
        out.push_back(TER_SECTION_MARKER);
        Int(out, static_cast<int32_t>(table.size()));
        for (const T& record : table) {
            if constexpr (std::is_same_v<T, TerStyle>) {
                if (version < 29) {
                    // The old style record kept its face at 72.
                    T old = record;
                    // The face lies at bytes 188 to 223, but the old record ends at 192, so a
                    // plain cut would lose it. It is moved in a copy first, and the caller's style
                    // stays unchanged.
                    old.SetText(72, 32, record.Text(188, 36));
                    Bytes(out, old.bytes.data(), size);
                    continue;
                }
            }
            Bytes(out, record.bytes.data(), size);
        }
    }
    // Lines without data are packed into runs, written as 0 and the number of lines. Two plain
    // lines, one with three tags and one more plain line give 0, 2, then 3 and the three ids, then
    // 0, 1. A run is written before the next line with data, or after the loop if it reaches the
    // end.
    void Runs(std::vector<uint8_t>& out, bool tagIds) const
    {
        out.push_back(TER_SECTION_MARKER);
        int32_t run = 0;
        for (const FixtureLine& line : lines) {
            const bool has = tagIds ? !line.tags.empty() : !line.leads.empty();
            if (!has) {
                ++run;
                continue;
            }
            if (run) {
                Int(out, 0);
                Int(out, run);
                run = 0;
            }
            Int(out, static_cast<int32_t>(tagIds ? line.tags.size() : line.leads.size()));
            if (tagIds) {
                for (uint16_t id : line.tags)
                    Word(out, id);
            } else {
                Bytes(out, line.leads.data(), line.leads.size());
            }
        }
        if (run) {
            Int(out, 0);
            Int(out, run);
        }
    }
    void Font(std::vector<uint8_t>& out, const TerFontEntry& entry) const
    {
        const int v = version;
        const TerCharFormat& f = entry.format;
        // The oldest record is 34 bytes: one of style, two of size in twips and 31 of face name.
        if (oldestFonts) {
            out.push_back(static_cast<uint8_t>(f.Style()));
            Word(out, static_cast<uint16_t>(f.TwipsSize()));
            TerRecord<31> face;
            face.SetText(0, 31, f.FaceName());
            Bytes(out, face.bytes.data(), 31);
        } else {
            TerCharFormat record = f;
            if (v < 29) {
                // Before version 29 the face is stored at byte 8. The field at 104 is overwritten
                // as well, because the 120-byte record of versions 25 to 28 reaches into it and
                // would carry part of the newer name.
                record.SetText(8, 31, f.FaceName());
                record.SetText(104, 32, "");
            }
            Bytes(out, record.bytes.data(), FixtureFontSize(v));
        }
        if (!oldestFonts && v >= 31 && f.FieldKind() > 0)
            String(out, entry.fieldName);
        if (!(f.Style() & TER_PICT))
            return;
        // The record tells whether a link name follows, not the string itself, so the two must
        // agree.
        if (!oldestFonts && f.LinkNameLength() > 1) {
            Bytes(out, entry.linkName.data(), entry.linkName.size());
            out.push_back(0);
        }
        Int(out, entry.displayHeight);
        Int(out, entry.displayWidth);
        // Both lengths come before both blocks, so a reader knows the size of the picture data and
        // of the extra info before it reaches either.
        Int(out, static_cast<int32_t>(entry.imageData.size()));
        Int(out, static_cast<int32_t>(entry.imageInfo.size()));
        Bytes(out, entry.imageData.data(), entry.imageData.size());
        Bytes(out, entry.imageInfo.data(), entry.imageInfo.size());
        // No length is written here; a reader takes it from the record. The data must therefore be
        // as long as the record's size says, and the same holds for the source data at the end.
        if (f.ObjectKind() && f.ObjectSize())
            Bytes(out, entry.objectData.data(), entry.objectData.size());
        if (v >= 19) {
            Int(out, entry.animated ? 1 : 0);
            if (entry.animated)
                Bytes(out, entry.animation.bytes.data(), entry.animation.bytes.size());
        }
        if (v >= 45 && f.SourceSize() > 0)
            Bytes(out, entry.sourceData.data(), entry.sourceData.size());
    }
};

// A 2 x 2 pixel, 24-bit device-independent bitmap as the font table keeps it.
inline void SetSmallDib(TerFontEntry& entry)
{
    // A header of 40 bytes and 16 of pixels: two pixels of 3 bytes make 6, padded to 8 per row,
    // and there are two rows. Header fields not set below stay 0, which for compression means
    // none.
    std::vector<uint8_t> dib(40 + 16, 0);
    platform::WriteLittleEndian32(dib.data(), 40);
    platform::WriteLittleEndian32(dib.data() + 4, 2);
    platform::WriteLittleEndian32(dib.data() + 8, 2);
    platform::WriteLittleEndian16(dib.data() + 12, 1);
    platform::WriteLittleEndian16(dib.data() + 14, 24);
    for (size_t i = 40; i < dib.size(); ++i)
        dib[i] = static_cast<uint8_t>(i * 7);
    SetDibPicture(entry, dib);
}

// The start of a PNG file up to its header's width and height: what a picture declares before
// it is decoded.
inline std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height)
{
    // The eight signature bytes, then the first chunk's length of 13 and its type.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG numbers have the high byte first, unlike those in the kit's format, so the shift runs
    // from 24 down to 0.
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<uint8_t>(v >> shift));
    // Bit depth 8, colour type 2 and three zeros complete the 13 header bytes, 8 of them width and
    // height. The last four zeros fill the place of the checksum, which is not computed.
    png.insert(png.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});
    return png;
}

// A document that uses every table of the format: fonts and pictures of kinds 0, 1, 9 and 6 with
// an animation chain, paragraphs with tabs and bullets, a 2 x 2 table, a frame, sections, styles,
// tags, lead bytes, lists and document information. It reads back equal to itself.
inline CTerDocument MakeRichDocument()
{
    CTerDocument doc("Arial", 240);
    doc.page = {16838, 11906, 9, 2};

    TerFontEntry bold = MakeTextFont("Times New Roman", 280);
    bold.format.SetStyle(TER_BOLD | TER_ITALIC);
    bold.format.SetTextColor(0x0000FF);
    const uint16_t fBold = doc.AddFont(bold);
    TerFontEntry hidden = MakeTextFont("Arial", 240);
    hidden.format.SetStyle(TER_HIDDEN | TER_PROTECT);
    const uint16_t fHidden = doc.AddFont(hidden);
    TerFontEntry link = MakeTextFont("Arial", 240);
    link.format.SetStyle(TER_HLINK | TER_PROTECT | TER_ULINE);
    link.format.SetTextColor(0x00FF00);
    const uint16_t fLink = doc.AddFont(link);
    TerFontEntry japanese = MakeTextFont("MS Mincho", 240);
    japanese.format.SetCharSet(128);
    const uint16_t fJapanese = doc.AddFont(japanese);

    TerFontEntry dib = MakeTextFont("Arial", 240);
    SetSmallDib(dib);
    dib.displayWidth = 600;
    dib.displayHeight = 600;
    dib.format.SetCrop(1, 2, 3, 4);
    // The id is the table's size before the push, so it must be taken first.
    const uint16_t fDib = static_cast<uint16_t>(doc.fonts.size());
    doc.fonts.push_back(dib);
    TerFontEntry wmf = MakeTextFont("Arial", 240);
    wmf.format.SetStyle(TER_PICT);
    wmf.format.SetPictureKind(TER_PICT_METAFILE);
    wmf.format.SetPictureWidth(1440);
    wmf.format.SetPictureHeight(720);
    wmf.imageData = {1, 0, 9, 0, 0, 3, 0x11, 0x22, 0x33};
    wmf.displayWidth = 1440;
    wmf.displayHeight = 720;
    const uint16_t fWmf = static_cast<uint16_t>(doc.fonts.size());
    doc.fonts.push_back(wmf);
    TerFontEntry emf = wmf;
    emf.format.SetPictureKind(TER_PICT_ENHMETAFILE);
    emf.imageData = {1, 0, 0, 0, 0x6C, 0, 0, 0, 0x20, 0x45, 0x4D, 0x46};
    const uint16_t fEmf = static_cast<uint16_t>(doc.fonts.size());
    doc.fonts.push_back(emf);
    TerFontEntry field = MakeTextFont("Arial", 240);
    field.format.SetStyle(TER_PICT);
    field.format.SetPictureKind(TER_PICT_CONTROL);
    field.format.SetFieldKind(2);
    field.fieldName = "NameField";
    field.imageInfo = {'c', 'o', 'n', 't', 'r', 'o', 'l'};
    field.displayWidth = 2000;
    field.displayHeight = 300;
    const uint16_t fField = static_cast<uint16_t>(doc.fonts.size());
    doc.fonts.push_back(field);
    // An animated picture of two frames: the text shows the first, the chain brings the second.
    TerFontEntry frame1 = dib;
    frame1.format.SetCrop(0, 0, 0, 0);
    frame1.animated = true;
    const uint16_t fFrame1 = static_cast<uint16_t>(doc.fonts.size());
    TerFontEntry frame2 = frame1;
    // Both frames hold the id of the first at offset 0 and their own id at 20. Offset 4 leads to
    // the next frame, and 0 there ends the chain. The second id is assumed to be one higher, so
    // the two entries must be pushed one after the other.
    frame1.animation.SetInt(0, fFrame1);
    frame1.animation.SetInt(4, fFrame1 + 1);
    frame1.animation.SetInt(12, 3);
    frame1.animation.SetInt(8, 3);
    frame1.animation.SetInt(16, 10);
    frame1.animation.SetInt(20, fFrame1);
    frame2.animation = frame1.animation;
    frame2.animation.SetInt(4, 0);
    frame2.animation.SetInt(20, fFrame1 + 1);
    frame2.imageData.assign(frame2.imageData.size(), 0x55);
    doc.fonts.push_back(frame1);
    doc.fonts.push_back(frame2);
    // A picture with its JPEG source kept beside it.
    TerFontEntry withSource = dib;
    withSource.sourceData = {0xFF, 0xD8, 0xFF, 0xD9};
    withSource.format.SetInt(151, 5);
    const uint16_t fSource = static_cast<uint16_t>(doc.fonts.size());
    doc.fonts.push_back(withSource);
    for (TerFontEntry& entry : doc.fonts)
        NormalizeFontEntry(entry);

    TerTabSet tabs;
    tabs.SetCount(2);
    tabs.SetStop(0, 720, 0, 0);
    tabs.SetStop(1, 4320, 1, 1);
    doc.tabs.push_back(tabs);
    TerBullet none;
    // The blank bullet takes index 0, so the real one lands at 1, the id that the bulleted
    // paragraph format uses.
    doc.bullets.push_back(none);
    TerBullet bullet;
    bullet.SetInt(0, 1);
    bullet.bytes[24] = 0xB7;
    bullet.SetInt(20, 1);
    doc.bullets.push_back(bullet);
    TerParaFormat centred = MakeDefaultParaFormat();
    centred.SetFlags(TER_PARA_CENTER);
    centred.SetSpaceBefore(120);
    centred.SetSpaceAfter(240);
    centred.SetTabId(1);
    doc.paraFormats.push_back(centred);
    TerParaFormat bulleted = MakeDefaultParaFormat();
    bulleted.SetFlags(TER_PARA_LEFT | TER_PARA_BULLET);
    bulleted.SetBulletId(1);
    bulleted.SetLeftIndent(360);
    // Left indent 360 and first indent -360 put the first line at 0, so the bullet hangs to the
    // left of the text.
    bulleted.SetFirstIndent(-360);
    doc.paraFormats.push_back(bulleted);

    TerRow row;
    row.SetInt(0, 1);
    row.SetFirstCell(1);
    row.SetInt(40, 108);
    doc.rows.push_back(row);
    TerRow row2 = row;
    row2.SetFirstCell(3);
    doc.rows.push_back(row2);
    // Cells 1 and 2 go to row 1, cells 3 and 4 to row 2. Odd cells lead to the next one and even
    // cells end their row with 0, so the chains are 1 to 2 and 3 to 4, matching the first cells
    // set above.
    for (int32_t c = 1; c <= 4; ++c) {
        TerCell cell = doc.cells[0];
        cell.SetInt(0, 1);
        cell.SetRow(c <= 2 ? 1 : 2);
        cell.SetNextCell(c % 2 == 1 ? c + 1 : 0);
        cell.SetInt(16, c % 2 == 1 ? 0 : 2880);
        cell.SetInt(20, 2880);
        cell.SetInt(68, 1);
        cell.SetInt(72, 1);
        doc.cells.push_back(cell);
    }
    TerFrame frame = doc.frames[0];
    frame.SetInt(0, 1);
    frame.SetInt(4, 1440);
    frame.SetInt(12, 720);
    frame.SetInt(16, 2880);
    frame.SetInt(28, 1440);
    doc.frames.push_back(frame);
    TerStyle heading = MakeDefaultStyle("Heading 1");
    heading.SetInt(0, 1);
    heading.SetInt(104, 320);
    heading.SetText(188, 36, "Arial");
    doc.styles.push_back(heading);
    TerSection second = MakeDefaultSection();
    second.SetInt(0, 1);
    second.SetInt(20, 2);

    // The returned reference points into the vector, and the next call may move its elements. Each
    // paragraph must therefore be finished before another is added.
    auto add = [&](std::string_view text, uint16_t format, int32_t para = 0, int32_t cell = 0) -> TerParagraph& {
        TerParagraph p;
        p.Append(text, format);
        p.paraId = para;
        p.cellId = cell;
        doc.paragraphs.push_back(std::move(p));
        return doc.paragraphs.back();
    };
    doc.paragraphs.clear();
    TerParagraph& title = add("Title", fBold, 1);
    title.Append("\t\xE9t\xE9\x15", 0);
    TerParagraph& links = add(" {0f3c1b2a-0000-4000-8000-00000000abcd} ", fHidden);
    links.Append("Click here", fLink);
    links.Append("\x15", 0);
    // Sized after the last Append, so there is one tag id for each character. The 1 at index 5 is
    // the bookmark's place in the tag table.
    links.tags.assign(links.text.size(), 0);
    links.tags[5] = 1;
    TerParagraph& bulletPara = add("Pictures: ", 0, 2);
    // A picture stands in the text as a single space whose format id is the picture's font entry.
    // Only the first animation frame appears, as its chain leads to the second.
    for (uint16_t id : {fDib, fWmf, fEmf, fField, fFrame1, fSource})
        bulletPara.Append(" ", id);
    bulletPara.Append("\x15", 0);
    TerParagraph& dbcs = add("\x82\xA0\x15", fJapanese);
    // Lead bytes are kept beside the text. Position 0 is the pair 82 A0, with A0 in the text and
    // 82 here; position 1 is the single byte A2, and 0 means no lead byte. Appending three bytes
    // first gives the formats the same length.
    dbcs.leadBytes = {0x82, 0x00, 0x00};
    dbcs.text[0] = static_cast<char>(0xA0);
    dbcs.text[1] = static_cast<char>(0xA2);
    add("A1\x13", 0, 0, 1);
    add("B1\x13", 0, 0, 2);
    add("\x12", 0, 0, 2);
    add("A2\x13", 0, 0, 3);
    add("B2\x13", 0, 0, 4);
    add("\x12", 0, 0, 4);
    TerParagraph& framed = add("In a frame\x15", 0);
    framed.frameId = 1;
    add(std::string(700, 'x') + "\x14", 0);
    // The break belongs to the paragraph just added, the one ending in 0x14, at index 11. The
    // section can be completed only now that the index is known.
    second.breakParagraph = static_cast<int32_t>(doc.paragraphs.size() - 1);
    doc.sections.push_back(second);
    add("Last", 0);
    // With no characters to carry the bold font, the paragraph keeps it in emptyFormat, so a round
    // trip also covers a line that has a format but no text.
    TerParagraph empty;
    empty.emptyFormat = fBold;
    doc.paragraphs.push_back(empty);

    TerTag bookmark;
    bookmark.record.SetInt(0, 1);
    bookmark.record.SetInt(8, TER_TAG_BOOKMARK);
    bookmark.name = "Mark";
    bookmark.text = "second text";
    // A blank tag fills index 0, so that the bookmark gets index 1, the id used in the text.
    doc.tagTable.push_back(TerTag{});
    doc.tagTable.push_back(bookmark);

    doc.info[0] = "A rich document";
    doc.info[2] = "Corvanta";
    doc.info[9] = "comment";

    TerList list;
    list.record.SetInt(0, 1);
    list.record.SetInt(4, 77);
    list.record.SetInt(16, 1);
    list.name = "Numbers";
    TerListLevel level;
    level.SetInt(TER_LEVEL_FONT_ID, fBold);
    level.bytes[100] = 0x2E;
    list.levels.push_back(level);
    doc.lists.push_back(list);
    TerList unused;
    doc.lists.push_back(unused);
    TerListOverride item;
    item.record.SetInt(0, 1);
    // The same 77 as in the list's record at this offset ties the override to that list.
    item.record.SetInt(4, 77);
    item.record.SetInt(8, 1);
    item.levels.push_back(level);
    doc.listOverrides.push_back(item);
    return doc;
}

} // namespace corvanta::testing
