/*
 * Turns a document in memory into the bytes of one of several save formats and puts them on disk.
 * TerSave chooses the format; the native one is the text as delimited lines, a separator line, and
 * the binary sections that SaveCfmt appends. Text and sections are tied together only by line
 * order, so both are cut by CutIntoLines and must stay cut alike. The document is never changed:
 * fonts and records are adjusted in copies. TerSaveFile builds all bytes first, writes them beside
 * the target and then swaps the files, keeping the old one as a backup where it can.
 */
#include "objects/text/TerSave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "objects/text/TerCodePage.h"
#include "objects/text/TerHtml.h"
#include "platform/ByteOrder.h"
#include "platform/DiskPath.h"
#include "platform/FileDescriptor.h"
#include "platform/ReplacementFile.h"

namespace {

constexpr const char* kSaveCaption = "TerSave";
// sizeof also counts the string's closing zero, which is not part of the separator line.
constexpr size_t kSeparatorLength = sizeof(kTerSeparator) - 1;

// Appends little-endian values to a vector it does not own. What the vector already holds stays in
// front, which is how the sections come to follow the text.
class Out {
public:
    explicit Out(std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    void Byte(uint8_t v) { m_bytes.push_back(v); }
    void Int(int32_t v)
    {
        // Shifting the unsigned value takes the same bytes from negative numbers: 600 is written
        // as 58 02 00 00 and -1 as four FF bytes.
        const uint32_t u = static_cast<uint32_t>(v);
        const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                              static_cast<uint8_t>(u >> 24)};
        m_bytes.insert(m_bytes.end(), b, b + 4);
    }
    void Word(uint16_t v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v));
        m_bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Bytes(const void* data, size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
    }
    // The record goes out as its raw N bytes with no length before it, so a change of N changes
    // the file's layout.
    template <size_t N>
    void Record(const TerRecord<N>& record)
    {
        Bytes(record.bytes.data(), N);
    }

private:
    std::vector<uint8_t>& m_bytes;
};

// The id array may be shorter than the text, and an id may lie outside the table; both cases give
// entry 0. Section 1 and UsedFonts both read ids through here, so no font that the text is written
// with is emptied as unused.
uint16_t FormatAt(const TerParagraph& para, size_t i, size_t fontCount)
{
    const uint16_t id = i < para.formats.size() ? para.formats[i] : 0;
    return id < fontCount ? id : 0;
}

// 0 also stands for "no tag" here: WriteRuns takes a line whose ids are all 0 as a line without
// entries.
uint16_t TagAt(const TerParagraph& para, size_t i, size_t tagCount)
{
    const uint16_t id = i < para.tags.size() ? para.tags[i] : 0;
    return id < tagCount ? id : 0;
}

// 0 means that the character is a single byte; any other value is the first byte of a pair whose
// second byte is in the text.
uint8_t LeadAt(const TerParagraph& para, size_t i)
{
    return i < para.leadBytes.size() ? para.leadBytes[i] : 0;
}

// The same fallback for signed ids kept in records, where negative ones give 0 too. With an empty
// table the result is still 0, so a caller that indexes with it needs at least one entry.
template <typename T>
int32_t Within(int32_t id, const std::vector<T>& table)
{
    return id >= 0 && static_cast<size_t>(id) < table.size() ? id : 0;
}

bool ContainsGif(const std::string& name)
{
    // Only the letters a to z are raised, independent of the locale, and the match may be anywhere
    // in the name, not just at its end.
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return upper.find(".GIF") != std::string::npos;
}

// The entries that the text, the list levels and running animations show; entry 0 always.
// Chains are followed as they will be written, so the reader of the output finds the same.
std::vector<bool> UsedFonts(const CTerDocument& doc, const std::vector<TerFontEntry>& fonts)
{
    std::vector<bool> used(fonts.size(), false);
    if (used.empty())
        return used;
    used[0] = true;
    for (const TerParagraph& para : doc.paragraphs) {
        // A paragraph without characters still has a format, which section 1 writes for its line.
        if (para.text.empty() && para.emptyFormat < used.size())
            used[para.emptyFormat] = true;
        for (size_t i = 0; i < para.text.size(); ++i)
            used[FormatAt(para, i, used.size())] = true;
    }
    auto markLevels = [&](const std::vector<TerListLevel>& levels) {
        for (const TerListLevel& level : levels)
            used[static_cast<size_t>(Within(level.Int(TER_LEVEL_FONT_ID), fonts))] = true;
    };
    for (const TerList& list : doc.lists)
        markLevels(list.levels);
    for (const TerListOverride& item : doc.listOverrides)
        markLevels(item.levels);
    // Shared by all the chains, so a frame is followed once and a ring ends: with first frame 5,
    // then 6, then 5 again, the walk marks 5 and 6 and stops at the second 5.
    std::vector<bool> visited(used.size(), false);
    for (size_t i = 0; i < used.size(); ++i) {
        if (!used[i] || !fonts[i].animated)
            continue;
        size_t frame = static_cast<size_t>(Within(fonts[i].animation.FirstFrame(), fonts));
        while (!visited[frame]) {
            visited[frame] = true;
            used[frame] = true;
            if (!fonts[frame].animated)
                break;
            frame = static_cast<size_t>(Within(fonts[frame].animation.NextFrame(), fonts));
            // A next frame of 0 ends the chain; ids outside the table were turned into 0 as well.
            if (frame == 0)
                break;
        }
    }
    return used;
}

// The entries as they are written: linked pictures without their pixels, frames of linked GIF
// animations without theirs and without the animation, objects the kit cannot keep dropped, and
// entries that nothing shows without any data.
std::vector<TerFontEntry> PrepareFonts(const CTerDocument& doc, const TerOptions& options)
{
    std::vector<TerFontEntry> fonts = doc.fonts;
    // Found in a pass of its own, because the test looks at another entry, the first frame, and
    // the next loop changes entries as it goes.
    std::vector<bool> gifFrame(fonts.size(), false);
    for (size_t i = 0; i < fonts.size(); ++i) {
        const TerFontEntry& entry = fonts[i];
        if (!entry.IsPicture() || !entry.animated)
            continue;
        const size_t first = static_cast<size_t>(Within(entry.animation.FirstFrame(), fonts));
        if (fonts[first].IsPicture() && ContainsGif(fonts[first].linkName))
            gifFrame[i] = true;
    }
    for (size_t i = 0; i < fonts.size(); ++i) {
        TerFontEntry& entry = fonts[i];
        TerCharFormat& f = entry.format;
        entry.linkedData.clear();
        if (!entry.IsPicture()) {
            entry.imageData.clear();
            entry.imageInfo.clear();
            entry.objectData.clear();
            entry.linkName.clear();
            entry.animated = false;
            entry.animation = TerAnimation{};
        }
        // A control loses its picture bit, its object kind and its object data; the other style
        // bits stay.
        if (entry.IsPicture() && f.ObjectKind() == TER_PICT_CONTROL) {
            f.SetStyle(f.Style() & ~TER_PICT);
            f.SetObjectKind(0);
            entry.objectData.clear();
        }
        // Kind 3 is dropped in every save, the other kinds only when the options ask for it.
        if (f.ObjectKind() == 3 || options.omitObjects) {
            f.SetObjectKind(0);
            entry.objectData.clear();
        }
        if (f.ObjectKind() == 0)
            entry.objectData.clear();
        // The link name stays in the entry, so a linked picture is written with its name and with
        // both data sizes 0.
        if (!entry.linkName.empty() || gifFrame[i]) {
            entry.imageData.clear();
            entry.imageInfo.clear();
        }
        if (ContainsGif(entry.linkName) || gifFrame[i]) {
            entry.animated = false;
            entry.animation = TerAnimation{};
        }
        if (entry.animated) {
            // The frame ids are brought inside the table in the record itself, since the record is
            // written raw.
            entry.animation.SetInt(0, Within(entry.animation.FirstFrame(), fonts));
            entry.animation.SetInt(4, Within(entry.animation.NextFrame(), fonts));
        }
        NormalizeFontEntry(entry);
    }
    // This has to follow the loop above, so that animations removed there no longer keep their
    // frames, and to come before any entry is emptied.
    const std::vector<bool> used = UsedFonts(doc, fonts);
    for (size_t i = 0; i < fonts.size(); ++i) {
        TerFontEntry& entry = fonts[i];
        TerCharFormat& f = entry.format;
        // An unused entry is emptied but not removed: the ids in the text are positions in this
        // table, and removing one would shift all those behind it.
        if (!used[i])
            EmptyFontEntry(entry);
        // The file has one face field from version 29 on; the old one is zero.
        std::fill(f.bytes.begin() + 8, f.bytes.begin() + 39, 0);
        // The tail of the record is zeroed too, so leftover bytes there do not reach the file.
        std::fill(f.bytes.begin() + 183, f.bytes.end(), 0);
        // Matches WriteFontEntry, which writes a field name only for a kind above 0.
        if (f.FieldKind() <= 0)
            entry.fieldName.clear();
    }
    return fonts;
}

// Writes the fixed record and then the parts that it calls for. Most parts are optional and carry
// no mark of their own, so their order and the conditions here are the format: a text entry ends
// after its field name, and only pictures go on.
void WriteFontEntry(Out& out, const TerFontEntry& entry)
{
    out.Record(entry.format);
    if (entry.format.FieldKind() > 0) {
        out.Int(static_cast<int32_t>(entry.fieldName.size()));
        out.Bytes(entry.fieldName.data(), entry.fieldName.size());
    }
    if (!entry.IsPicture())
        return;
    if (!entry.linkName.empty()) {
        out.Bytes(entry.linkName.data(), entry.linkName.size());
        out.Byte(0);
    }
    out.Int(entry.displayHeight);
    out.Int(entry.displayWidth);
    // Both sizes come before both blocks, so the image data begins after the second size.
    out.Int(static_cast<int32_t>(entry.imageData.size()));
    out.Int(static_cast<int32_t>(entry.imageInfo.size()));
    out.Bytes(entry.imageData.data(), entry.imageData.size());
    out.Bytes(entry.imageInfo.data(), entry.imageInfo.size());
    // No length is written with the object data. The record's ObjectSize is the only one, so it
    // has to agree with the number of bytes in objectData.
    if (entry.format.ObjectKind() != 0 && entry.format.ObjectSize() != 0)
        out.Bytes(entry.objectData.data(), entry.objectData.size());
    out.Int(entry.animated ? 1 : 0);
    if (entry.animated)
        out.Record(entry.animation);
    if (entry.format.SourceSize() > 0)
        out.Bytes(entry.sourceData.data(), entry.sourceData.size());
}

// Sections 2 and 3: runs of lines without entries, and lines with one entry per character.
template <typename Entry, typename Write>
void WriteRuns(Out& out, const CTerDocument& doc, const std::vector<TerLinePiece>& lines, Entry entryAt, Write write)
{
    out.Byte(TER_SECTION_MARKER);
    // Counts neighbouring lines without entries, which share one pair of a 0 and their number. Two
    // plain lines, a line of three characters with entries and one more plain line give 0, 2, then
    // 3 with its three entries, then 0, 1. An empty line counts as plain.
    int32_t run = 0;
    for (const TerLinePiece& line : lines) {
        const TerParagraph& para = doc.paragraphs[line.paragraph];
        bool any = false;
        for (size_t i = line.start; i < line.start + line.length && !any; ++i)
            any = entryAt(para, i) != 0;
        if (!any) {
            ++run;
            continue;
        }
        // The waiting run goes out before the line that ends it, or the entries would be taken for
        // an earlier line.
        if (run > 0) {
            out.Int(0);
            out.Int(run);
            run = 0;
        }
        out.Int(static_cast<int32_t>(line.length));
        for (size_t i = line.start; i < line.start + line.length; ++i)
            write(entryAt(para, i));
    }
    // Plain lines at the end of the document are still waiting here; without them the counts would
    // not add up to the number of lines.
    if (run > 0) {
        out.Int(0);
        out.Int(run);
    }
}

// No count is written here; SaveCfmt puts it into the owner's record beforehand.
void WriteLevels(Out& out, const std::vector<TerListLevel>& levels)
{
    for (const TerListLevel& level : levels)
        out.Record(level);
}

template <typename T>
void WriteTable(Out& out, const std::vector<T>& table, size_t minimum, size_t maximum, const T& filler)
{
    out.Byte(TER_SECTION_MARKER);
    // Held between minimum and maximum: an empty tab table is written as one filler, and one of
    // 700 as its first 600. A minimum of 1 also gives the id 0 in section 5 an entry to point to.
    const size_t count = std::min(std::max(table.size(), minimum), maximum);
    out.Int(static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i)
        out.Record(i < table.size() ? table[i] : filler);
}

// The delimiter of the first line decides the CR LF mode for the reader: in CR mode a second
// line that begins with LF would be read as CR LF, so such a document is written with pairs.
bool WritesCrLf(const CTerDocument& doc, const std::vector<TerLinePiece>& lines)
{
    if (doc.crLf)
        return true;
    if (lines.size() < 2)
        return false;
    const TerLinePiece& second = lines[1];
    // Only the second line matters, as it follows the delimiter that decides the mode. An empty
    // one is followed by its own CR, so no LF can come right after the first CR.
    return second.length > 0 && doc.paragraphs[second.paragraph].text[second.start] == '\n';
}

// TER_PAGE_CHAR is not in this list, so a page mark is written like any other character in the
// plain text and UTF-16 formats.
bool IsLineEndMark(uint8_t c)
{
    return c == TER_PARA_CHAR || c == TER_CELL_CHAR || c == TER_ROW_CHAR || c == TER_SECT_CHAR || c == TER_LINE_CHAR;
}

void AppendDelimiter(std::vector<uint8_t>& out, bool crLf)
{
    out.push_back('\r');
    if (crLf)
        out.push_back('\n');
}

void AppendText(std::vector<uint8_t>& out, const char* text, size_t length)
{
    // Only the bytes added here are searched for zeros. Each zero is replaced, not removed, so the
    // characters keep their places and still match the formats counted per character.
    const size_t at = out.size();
    out.insert(out.end(), text, text + length);
    for (size_t i = at; i < out.size(); ++i) {
        if (out[i] == 0)
            out[i] = 0x01;
    }
}

void WriteUtf16Char(std::vector<uint8_t>& out, uint32_t c)
{
    // Characters beyond 16 bits become a surrogate pair. U+1F600 less 0x10000 is 0xF600, its upper
    // bits give 0xD83D and its lower ten 0xDE00, written as 3D D8 00 DE.
    if (c >= 0x10000) {
        c -= 0x10000;
        const uint32_t high = 0xD800 + (c >> 10), low = 0xDC00 + (c & 0x3FF);
        out.push_back(static_cast<uint8_t>(high));
        out.push_back(static_cast<uint8_t>(high >> 8));
        out.push_back(static_cast<uint8_t>(low));
        out.push_back(static_cast<uint8_t>(low >> 8));
        return;
    }
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
}

void WriteUtf16(const CTerDocument& doc, std::vector<uint8_t>& out)
{
    // The byte order mark FF FE announces the low byte first, the order in which WriteUtf16Char
    // writes.
    out.push_back(0xFF);
    out.push_back(0xFE);
    for (const TerParagraph& para : doc.paragraphs) {
        for (size_t i = 0; i < para.text.size(); ++i) {
            const uint8_t c = static_cast<uint8_t>(para.text[i]);
            // Tested before IsLineEndMark, which is true for the cell mark as well; the other way
            // round each cell would end its line.
            if (c == TER_CELL_CHAR) {
                WriteUtf16Char(out, '\t');
                continue;
            }
            if (IsLineEndMark(c)) {
                WriteUtf16Char(out, '\r');
                WriteUtf16Char(out, '\n');
                continue;
            }
            // The code page is looked up for each character, because fonts of different character
            // sets can meet within a paragraph.
            const int codePage = CharSetToCodePage(doc.Font(FormatAt(para, i, doc.fonts.size())).format.CharSet());
            const uint8_t lead = LeadAt(para, i);
            uint32_t unicode = 0;
            if (lead != 0)
                unicode = DoubleByteToUnicode(lead, c, codePage);
            // Reached by single bytes and by pairs without a mapping; of such a pair the second
            // byte is converted alone. A zero byte becomes 0x01, as in AppendText.
            if (unicode == 0)
                unicode = CodePageByteToUnicode(c == 0 ? 0x01 : c, codePage);
            WriteUtf16Char(out, unicode);
        }
    }
}

void WritePlainText(const CTerDocument& doc, int selector, const std::vector<TerLinePiece>& lines, bool crLf,
                    bool wordWrap, std::vector<uint8_t>& out)
{
    if (selector == SAVE_TEXT && wordWrap) {
        // Paragraphs become lines: every mark that ends a kit line becomes the delimiter.
        for (const TerParagraph& para : doc.paragraphs) {
            // Start of the text not yet written. "ab", a cell mark, "c" and a paragraph mark come
            // out as two lines, "ab" and "c".
            size_t start = 0;
            for (size_t i = 0; i < para.text.size(); ++i) {
                if (!IsLineEndMark(static_cast<uint8_t>(para.text[i])))
                    continue;
                AppendText(out, para.text.data() + start, i - start);
                AppendDelimiter(out, crLf);
                start = i + 1;
            }
            // Text behind the last mark gets no delimiter, so it runs on into the next paragraph's
            // text.
            AppendText(out, para.text.data() + start, para.text.size() - start);
        }
        return;
    }
    for (const TerLinePiece& line : lines) {
        const TerParagraph& para = doc.paragraphs[line.paragraph];
        size_t length = line.length;
        // The mark is dropped because the delimiter takes its place; without word wrap it stays in
        // the text and the delimiter is added after it.
        if (wordWrap && length > 0 && IsLineEndMark(static_cast<uint8_t>(para.text[line.start + length - 1])))
            --length;
        AppendText(out, para.text.data() + line.start, length);
        AppendDelimiter(out, crLf);
    }
}

bool WriteNative(const CTerDocument& doc, const std::vector<TerLinePiece>& lines, bool crLf, std::vector<uint8_t>& out,
                 const TerOptions& options, std::vector<TerMessage>* messages)
{
    for (const TerLinePiece& line : lines) {
        // Marks stay in the native text, since the sections hold ids for each character, marks
        // included. The delimiters have no ids.
        AppendText(out, doc.paragraphs[line.paragraph].text.data() + line.start, line.length);
        AppendDelimiter(out, crLf);
    }
    out.insert(out.end(), kTerSeparator, kTerSeparator + kSeparatorLength);
    AppendDelimiter(out, crLf);
    // SaveCfmt cuts the document again by itself and gets the same lines, as the cutting depends
    // on nothing but the document.
    return SaveCfmt(doc, out, options, messages) != FALSE;
}

bool WriteFileBytes(platform::ReplacementFile& file, const std::vector<uint8_t>& bytes)
{
    // The order counts: the bytes are forced to the disk before the caller puts the file in the
    // old one's place, and the result of closing is checked too, because some write errors show
    // only then.
    return platform::WriteFully(file.Descriptor(), bytes.data(), bytes.size()) && ::fsync(file.Descriptor()) == 0 &&
           file.Close();
}

} // namespace

// Gives each line as paragraph, start and length, in document order. A line never spans two
// paragraphs, and a text five characters longer than TER_LINE_LIMIT becomes one full line and one
// of five.
std::vector<TerLinePiece> CutIntoLines(const CTerDocument& doc)
{
    std::vector<TerLinePiece> lines;
    for (size_t p = 0; p < doc.paragraphs.size(); ++p) {
        const std::string& text = doc.paragraphs[p].text;
        // An empty paragraph still makes a line, which carries its format and its paragraph, cell
        // and frame ids.
        if (text.empty()) {
            lines.push_back({p, 0, 0});
            continue;
        }
        for (size_t start = 0; start < text.size(); start += TER_LINE_LIMIT) {
            const size_t length = std::min(TER_LINE_LIMIT, text.size() - start);
            if (length == kSeparatorLength && text.compare(start, length, kTerSeparator) == 0) {
                // A line equal to the separator would end the text part; in two pieces it is
                // joined again on reading.
                lines.push_back({p, start, length - 1});
                lines.push_back({p, start + length - 1, 1});
                continue;
            }
            lines.push_back({p, start, length});
        }
    }
    if (lines.empty())
        lines.push_back({0, 0, 0});
    return lines;
}

// Appends to bytes without clearing them. The sections have a fixed order; the first follows the
// separator line directly, and each later one begins with TER_SECTION_MARKER.
BOOL SaveCfmt(const CTerDocument& doc, std::vector<uint8_t>& bytes, const TerOptions& options,
              std::vector<TerMessage>* messages)
{
    (void)messages;
    Out out(bytes);
    const std::vector<TerLinePiece> lines = doc.paragraphs.empty() ? std::vector<TerLinePiece>{} : CutIntoLines(doc);
    // At least 1, because an empty font table is written with one default font.
    const size_t fontCount = std::max<size_t>(doc.fonts.size(), 1);

    // Section 1: character formats per line.
    for (const TerLinePiece& line : lines) {
        const TerParagraph& para = doc.paragraphs[line.paragraph];
        if (line.length == 0) {
            const uint16_t id = para.emptyFormat < fontCount ? para.emptyFormat : 0;
            // An empty line needs an id only when its format is not 0: it is written as count 0,
            // or as count 1 and the id.
            if (id == 0) {
                out.Int(0);
            } else {
                out.Int(1);
                out.Word(id);
            }
            continue;
        }
        const uint16_t first = FormatAt(para, line.start, fontCount);
        bool single = true;
        for (size_t i = line.start + 1; i < line.start + line.length && single; ++i)
            single = FormatAt(para, i, fontCount) == first;
        // A line in a single format stores one id whatever its length. Five characters in font 3
        // give 1, 3; with fonts 3, 3, 4, 4, 4 the line gives 5 and then the five ids.
        if (single) {
            out.Int(1);
            out.Word(first);
            continue;
        }
        out.Int(static_cast<int32_t>(line.length));
        for (size_t i = line.start; i < line.start + line.length; ++i)
            out.Word(FormatAt(para, i, fontCount));
    }

    // Sections 2 and 3: tag ids and lead bytes.
    const size_t tagCount = doc.tagTable.size();
    WriteRuns(
        out, doc, lines, [&](const TerParagraph& para, size_t i) { return TagAt(para, i, tagCount); },
        [&](uint16_t id) { out.Word(id); });
    WriteRuns(
        out, doc, lines, [](const TerParagraph& para, size_t i) { return LeadAt(para, i); },
        [&](uint8_t b) { out.Byte(b); });

    // Section 4: the font table.
    std::vector<TerFontEntry> fonts = PrepareFonts(doc, options);
    if (fonts.empty())
        fonts.push_back(MakeTextFont(options.defaultFace, options.defaultTwips));
    out.Byte(TER_SECTION_MARKER);
    // The count has only 16 bits, so it stops at 65535, and the loop below stops at the same
    // number.
    out.Word(static_cast<uint16_t>(std::min<size_t>(fonts.size(), 0xFFFF)));
    for (size_t i = 0; i < fonts.size() && i < 0xFFFF; ++i)
        WriteFontEntry(out, fonts[i]);

    // Section 5: paragraph, cell and frame ids per line.
    out.Byte(TER_SECTION_MARKER);
    for (const TerLinePiece& line : lines) {
        const TerParagraph& para = doc.paragraphs[line.paragraph];
        out.Int(Within(para.paraId, doc.paraFormats));
        out.Int(Within(para.cellId, doc.cells));
        out.Int(Within(para.frameId, doc.frames));
    }

    // Sections 6 to 13: the tables.
    WriteTable(out, doc.paraFormats, 1, SIZE_MAX, MakeDefaultParaFormat());
    WriteTable(out, doc.tabs, 1, 600, TerTabSet{});

    // The section table: a bound section stores the last line of its break paragraph.
    std::vector<size_t> lastLine(doc.paragraphs.size(), 0);
    for (size_t l = 0; l < lines.size(); ++l)
        lastLine[lines[l].paragraph] = l;
    out.Byte(TER_SECTION_MARKER);
    const size_t sectionCount = std::max<size_t>(doc.sections.size(), 1);
    out.Int(static_cast<int32_t>(sectionCount));
    for (size_t s = 0; s < sectionCount; ++s) {
        TerSection section = s < doc.sections.size() ? doc.sections[s] : MakeDefaultSection();
        // A section bound to no existing paragraph keeps the line number already in its record.
        // The change is made in a copy.
        if (section.breakParagraph >= 0 && static_cast<size_t>(section.breakParagraph) < doc.paragraphs.size())
            section.SetInt(32, static_cast<int32_t>(lastLine[static_cast<size_t>(section.breakParagraph)]));
        out.Record(section);
    }
    WriteTable(out, doc.rows, 1, SIZE_MAX, TerRow{});
    WriteTable(out, doc.cells, 1, SIZE_MAX, TerCell{});
    WriteTable(out, doc.frames, 1, SIZE_MAX, TerFrame{});
    WriteTable(out, doc.styles, 2, SIZE_MAX, MakeDefaultStyle(""));
    // The only table here with a minimum of 0, so it may be written as a bare count of 0.
    WriteTable(out, doc.bullets, 0, SIZE_MAX, TerBullet{});

    // Section 14: tags.
    out.Byte(TER_SECTION_MARKER);
    out.Int(static_cast<int32_t>(doc.tagTable.size()));
    for (const TerTag& tag : doc.tagTable) {
        // Zeroed in a copy, so the document's own tag keeps its values.
        TerRecord<28> record = tag.record;
        record.SetInt(4, 0);
        record.SetInt(16, 0);
        out.Record(record);
        out.Int(static_cast<int32_t>(tag.name.size()));
        out.Bytes(tag.name.data(), tag.name.size());
        out.Int(0);
        out.Int(static_cast<int32_t>(tag.text.size()));
        out.Bytes(tag.text.data(), tag.text.size());
    }

    // Section 15: document information.
    out.Byte(TER_SECTION_MARKER);
    for (int i = 0; i < 10; ++i) {
        const std::string& full = doc.info[static_cast<size_t>(i)];
        // Cut at the first zero, as a zero ends the text in the file; without one, find gives npos
        // and the whole text is taken.
        const std::string text = full.substr(0, full.find('\0'));
        out.Int(i);
        // The length leaves out the closing zero: "Plan" is written as 4, its four letters and a
        // zero, while an empty text is the length 0 alone.
        out.Int(static_cast<int32_t>(text.size()));
        if (!text.empty()) {
            out.Bytes(text.data(), text.size());
            out.Byte(0);
        }
    }

    // Sections 16 and 17: lists and list overrides.
    out.Byte(TER_SECTION_MARKER);
    out.Int(static_cast<int32_t>(doc.lists.size()));
    for (const TerList& list : doc.lists) {
        TerRecord<72> record = list.record;
        record.SetInt(24, 0);
        record.SetInt(28, 0);
        // The count comes from the levels really held, so that it agrees with the records
        // WriteLevels writes. A list not in use ends with its record and has neither name nor
        // levels.
        if (list.InUse() != 0)
            record.SetInt(16, static_cast<int32_t>(list.levels.size()));
        out.Record(record);
        if (list.InUse() == 0)
            continue;
        out.Int(static_cast<int32_t>(list.name.size()));
        out.Bytes(list.name.data(), list.name.size());
        WriteLevels(out, list.levels);
    }
    out.Byte(TER_SECTION_MARKER);
    out.Int(static_cast<int32_t>(doc.listOverrides.size()));
    for (const TerListOverride& item : doc.listOverrides) {
        TerRecord<60> record = item.record;
        record.SetInt(12, 0);
        const bool inUse = item.InUse() != 0;
        // The stored count is also corrected when it is above 0 but no levels are held: it becomes
        // 0, and no levels follow.
        if (inUse && (!item.levels.empty() || record.Int(8) > 0))
            record.SetInt(8, static_cast<int32_t>(item.levels.size()));
        out.Record(record);
        if (inUse && !item.levels.empty())
            WriteLevels(out, item.levels);
    }

    // The end byte and the info block.
    out.Byte(TER_END_BYTE);
    uint8_t info[TER_INFO_SIZE] = {};
    // The end byte appears twice in a row, once to close the sections and once as the first byte
    // of this block. Bytes that are not set below stay 0.
    info[0] = TER_END_BYTE;
    info[1] = TER_INFO_SIGNATURE;
    info[2] = TER_CURRENT_VERSION;
    // Four-byte fields follow the three single bytes, at 3, 7, 11 and 15, so the block needs at
    // least 19 bytes.
    platform::WriteLittleEndian32(info + 3, static_cast<uint32_t>(doc.page.paperHeight));
    platform::WriteLittleEndian32(info + 7, static_cast<uint32_t>(doc.page.paperWidth));
    platform::WriteLittleEndian32(info + 11, static_cast<uint32_t>(doc.page.paperSize));
    platform::WriteLittleEndian32(info + 15, static_cast<uint32_t>(doc.page.orientation));
    out.Bytes(info, sizeof info);
    return TRUE;
}

BOOL TerSave(const CTerDocument& doc, int selector, std::vector<uint8_t>& out, const TerOptions& options,
             std::vector<TerMessage>* messages)
{
    // Cleared first, so an unknown selector returns FALSE with an empty result.
    out.clear();
    // The default is the format stored in the document; if that is none of the cases below, the
    // save fails like any unknown selector.
    if (selector == SAVE_DEFAULT)
        selector = doc.inputFormat;
    const std::vector<TerLinePiece> lines = CutIntoLines(doc);
    // Used by the native and plain text formats only; UTF-16 always writes CR LF, and RTF and HTML
    // make their own line breaks.
    const bool crLf = WritesCrLf(doc, lines);
    switch (selector) {
    case SAVE_TER:
        return WriteNative(doc, lines, crLf, out, options, messages) ? TRUE : FALSE;
    case SAVE_TEXT:
    case SAVE_TEXT_LINES:
        WritePlainText(doc, selector, lines, crLf, options.wordWrap, out);
        return TRUE;
    case SAVE_UTF16:
        WriteUtf16(doc, out);
        return TRUE;
    case SAVE_RTF: {
        const std::string rtf = TerToRtf(doc);
        out.assign(rtf.begin(), rtf.end());
        return TRUE;
    }
    case SAVE_HTML: {
        const std::string html = TerToHtml(doc, TerHtmlOptions{});
        out.assign(html.begin(), html.end());
        return TRUE;
    }
    default:
        return FALSE;
    }
}

namespace {

// Whether two names are one file: the same name in any letter case, as the Windows design sees
// names, or two names of one file on disk.
bool NamesTheSameFile(const std::string& first, const std::string& second)
{
    // The sizes are compared first because this form of std::equal reads as many characters from
    // the second name as the first one has.
    if (first.size() == second.size() &&
        std::equal(first.begin(), first.end(), second.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
        return true;
    struct stat a {};
    struct stat b {};
    // Device and inode together identify a file, which also finds hard links. If either name does
    // not exist, the names count as different.
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

std::string TerBackupName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // Only an ending of up to three characters in the last path part is replaced: "dir/a.ter"
    // gives "dir/a.BU", but "a.html" gives "a.html.BU" and "v1.2/notes" gives "v1.2/notes.BU".
    if (dot != std::string::npos && dot >= nameStart && path.size() - dot - 1 <= 3)
        return path.substr(0, dot) + ".BU";
    return path + ".BU";
}

BOOL TerSaveFile(const CTerDocument& doc, int selector, const std::string& path, const TerOptions& options,
                 std::vector<TerMessage>* messages)
{
    TerReporter reporter(options.suppressMessages, messages);
    if (path.empty())
        return FALSE;
    const std::string target = options.exactPath ? path : platform::ResolveDiskPath(path);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // A file without write permission counts as read-only even for a user whose rights would
    // let the write through, as the read-only attribute does.
    if (exists && (::access(target.c_str(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
        reporter.Report(163, "TerRead");
        return FALSE;
    }
    // Declared out here because source may point to it until TerSave returns. The document is
    // copied only when its mode has to change.
    CTerDocument copy;
    const CTerDocument* source = &doc;
    if (!doc.crLf) {
        // A file's lines always end with CR LF.
        copy = doc;
        copy.crLf = true;
        source = &copy;
    }
    std::vector<uint8_t> bytes;
    // All bytes are made before any file is touched, so a failure here leaves the disk unchanged.
    if (!TerSave(*source, selector, bytes, options, messages))
        return FALSE;

    // The new file is written beside the old one and takes its place only when complete, so a
    // failed save leaves the old file as it was.
    platform::ReplacementFile replacement(target);
    if (!replacement.IsCreated()) {
        reporter.Report(28, kSaveCaption);
        return FALSE;
    }
    if (!WriteFileBytes(replacement, bytes)) {
        replacement.Discard();
        reporter.Report(31, kSaveCaption);
        return FALSE;
    }
    // The old file is kept as the backup unless asked otherwise, or unless the backup's name is
    // the file's own (a file named "*.BU"): it then simply gives way to the new one, as it does
    // when its name is at the file system's limit and leaves no room for the backup's.
    // Saved through a symbolic link, the file the link names is replaced and backed up beside
    // itself; the link stays.
    const std::string& replaced = replacement.Target();
    const std::string backup = TerBackupName(replaced);
    bool keepBackup = exists && !options.deleteOldFile && !NamesTheSameFile(backup, replaced);
    if (keepBackup) {
        // There may be no older backup, so the result is not checked; the rename that follows
        // decides.
        std::remove(backup.c_str());
        if (std::rename(replaced.c_str(), backup.c_str()) != 0) {
            if (errno != ENAMETOOLONG) {
                replacement.Discard();
                reporter.Report(31, kSaveCaption);
                return FALSE;
            }
            // Nothing was moved, so a failed Commit must not try to bring a backup back.
            keepBackup = false;
        }
    }
    if (!replacement.Commit()) {
        // The old file is under the backup's name at this point; renaming it puts it back where it
        // was.
        if (keepBackup)
            std::rename(backup.c_str(), replaced.c_str());
        reporter.Report(31, kSaveCaption);
        return FALSE;
    }
    // The new file takes over the old one's permissions; the mask removes the file type bits, so
    // 0100644 becomes 0644.
    if (exists)
        ::chmod(replaced.c_str(), st.st_mode & 07777);
    return TRUE;
}

std::string TerToPlainText(const CTerDocument& doc)
{
    std::vector<uint8_t> out;
    // With SAVE_TEXT and word wrap on, the paragraphs are walked directly and the cut lines are
    // not used, so long paragraphs stay whole. The bytes keep their code pages.
    WritePlainText(doc, SAVE_TEXT, CutIntoLines(doc), true, true, out);
    return std::string(out.begin(), out.end());
}
