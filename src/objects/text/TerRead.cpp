/*
 * Reads a document from bytes: a native document, RTF (handed to ReadRtf), UTF-16 or plain text.
 * TerReader first cuts the text into lines; for a native document it then reads the format part
 * section by section, where the version from the info block decides record sizes and which fields
 * get defaults. After that the indexes are clamped, unused fonts emptied, linked pictures loaded
 * and the lines joined into paragraphs. The order matters, because each section starts where the
 * one before ended and the later steps index tables without checking. Failures are reported and
 * what was read so far is kept.
 */
#include "objects/text/TerRead.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "objects/text/TerCodePage.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "platform/MulDiv.h"
#include "storage/MessageBox.h"

namespace {

constexpr const char* kReadCaption = "TerRead";
constexpr const char* kFormatCaption = "ReadCfmt";
// The terminating zero of the literal does not stand in the file, so it is not counted.
constexpr size_t kSeparatorLength = sizeof(kTerSeparator) - 1;

// A line of the text part with what the per-line sections give it.
struct KitLine {
    std::string text;
    std::vector<uint16_t> formats; // one per character; empty: every character has `single`
    uint16_t single = 0;
    // Tag ids, either empty or one per character; 0 means no tag.
    std::vector<uint16_t> tags;
    // Either empty or one byte per character, like the tags. JoinLines copies both beside the
    // text, so their lengths must match it.
    std::vector<uint8_t> leads;
    // Indexes into the document's tables, taken from the file as they are and not valid until
    // ClampIndexes has run.
    int32_t para = 0;
    int32_t cell = 0;
    int32_t frame = 0;
    bool delimited = false; // ended with a delimiter (plain text)

    uint16_t FormatAt(size_t i) const { return formats.empty() ? single : formats[i]; }
};

// A line that ends with one of these closes its paragraph: JoinLines adds nothing after it.
bool IsBreakChar(uint8_t c)
{
    return c == TER_PARA_CHAR || c == TER_CELL_CHAR || c == TER_ROW_CHAR || c == TER_SECT_CHAR ||
           c == TER_PAGE_CHAR;
}

// A row or cell mark alone on its line gets a paragraph of its own, even if the paragraph before
// it was left open.
bool IsSpecialLine(const std::string& text)
{
    return text.size() == 1 && (text[0] == static_cast<char>(TER_ROW_CHAR) || text[0] == static_cast<char>(TER_CELL_CHAR));
}

// Guards the decoder below, which all readers and layouts of the program share.
std::mutex g_rasterMutex;
TerRasterDecoder g_rasterDecoder;

// The record sizes of each section by version.
size_t FontRecordSize(int v)
{
    // A version takes the size of the newest layout not later than itself: version 48 falls
    // between 45 and 50 and has 189 bytes. Tables with the old marker do not use this; their font
    // records have 34 bytes.
    return v >= 51 ? 219 : v >= 45 ? 189 : v >= 29 ? 152 : v >= 25 ? 120 : 100;
}
// Records shorter than the one in memory fill its front. The readers then set the fields behind
// the read bytes to defaults where the version calls for it.
size_t SectionRecordSize(int v) { return v >= 50 ? 150 : v >= 46 ? 126 : 68; }
size_t RowRecordSize(int v) { return v >= 21 ? 104 : 80; }
size_t CellRecordSize(int v) { return v >= 50 ? 132 : v >= 43 ? 108 : v >= 12 ? 92 : 76; }
size_t FrameRecordSize(int v) { return v >= 48 ? 108 : v >= 7 ? 86 : v == 6 ? 68 : 48; }
size_t StyleRecordSize(int v) { return v >= 29 ? 224 : 192; }

// Serves one source. The options and the reporter are held by reference and must outlive it. The
// lines are filled by ReadTextPart or ReadUtf16, completed by the format sections and emptied by
// JoinLines.
class TerReader {
public:
    TerReader(CTerDocument& doc, const TerOptions& options, TerReporter& reporter)
        : m_doc(doc), m_options(options), m_report(reporter)
    {
    }

    // native: the source has both its info block and its separator line, so it is a whole
    // native document whatever its first bytes say.
    void Read(std::span<const uint8_t> source, bool native);

private:
    void ReadTextPart(std::span<const uint8_t> source, bool native, size_t* formatStart);
    void ReadUtf16(std::span<const uint8_t> source);
    void ReadCfmt(std::span<const uint8_t> part);

    // The section readers run in file order on one shared position. One that returns false may
    // leave that position inside its section, so ReadCfmt decides whether anything after it can
    // still be read.
    bool ReadCharFormats(platform::ByteReader& in);
    bool ReadRunSection(platform::ByteReader& in, bool tags);
    bool ReadFontTable(platform::ByteReader& in);
    bool ReadFontEntry(platform::ByteReader& in, bool oldest, size_t recordSize, size_t index, TerFontEntry& entry);
    bool ReadLineParaData(platform::ByteReader& in);
    bool ReadParaTable(platform::ByteReader& in);
    bool ReadTabTable(platform::ByteReader& in);
    bool ReadSectionTable(platform::ByteReader& in);
    bool ReadRowTable(platform::ByteReader& in);
    bool ReadCellTable(platform::ByteReader& in);
    bool ReadFrameTable(platform::ByteReader& in);
    bool ReadStyleTable(platform::ByteReader& in);
    bool ReadBulletTable(platform::ByteReader& in);
    bool ReadTagTable(platform::ByteReader& in);
    bool ReadInfoStrings(platform::ByteReader& in);
    bool ReadListTable(platform::ByteReader& in);
    bool ReadOverrideTable(platform::ByteReader& in);

    // Reads a section's count (a negative one is 0) and checks that so many records remain.
    bool ReadCount(platform::ByteReader& in, size_t recordSize, int32_t& count);
    // Returns false so that a section reader can report and give up in one statement.
    bool Fail(UINT code, const char* caption = kFormatCaption)
    {
        m_report.Report(code, caption);
        return false;
    }

    void ClampIndexes();
    void MarkUsedFonts(std::vector<bool>& used);
    void FinishFonts();
    void AttachSectionData(std::vector<int32_t>& sectionLines);
    void AddSectionTag(KitLine& line, int32_t section);
    void JoinLines(const std::vector<int32_t>& sectionLines);

    CTerDocument& m_doc;
    const TerOptions& m_options;
    TerReporter& m_report;
    std::vector<KitLine> m_lines;
    size_t m_skippedLines = 0; // lines of the text part beyond what a text box holds
    // The third byte of the info block; it stays 0 for plain text.
    int m_version = 0;
    bool m_native = false;
    // Byte 0 is the end byte, byte 1 the signature and byte 2 the version; four 32-bit page values
    // follow at 3, 7, 11 and 15.
    std::array<uint8_t, TER_INFO_SIZE> m_info{};
};

int32_t GetInt(const uint8_t* p)
{
    return static_cast<int32_t>(platform::ReadLittleEndian32(p));
}

bool ReadInt(platform::ByteReader& in, int32_t& v)
{
    return in.ReadInt32(v);
}

void TerReader::Read(std::span<const uint8_t> source, bool native)
{
    // The defaults from Reset remain for any table that the source does not bring or that fails to
    // be read. ReadUtf16 also copies its font 0.
    m_doc.Reset(m_options.defaultFace, m_options.defaultTwips);
    m_doc.paragraphs.clear();
    if (source.empty()) {
        m_doc.paragraphs.emplace_back();
        m_doc.inputFormat = SAVE_TER;
        return;
    }
    // A plain text whose tail merely begins as an info block keeps its bytes as they are.
    int format = SAVE_TER;
    // The caller has checked that the source is at least as long as the info block, so the
    // subtraction cannot wrap.
    if (native)
        std::memcpy(m_info.data(), source.data() + source.size() - TER_INFO_SIZE, TER_INFO_SIZE);
    else
        format = ReadFileInfo(source) == SAVE_UTF16 ? SAVE_UTF16 : SAVE_TEXT;
    if (format == SAVE_UTF16) {
        m_doc.inputFormat = SAVE_UTF16;
        ReadUtf16(source);
        JoinLines({});
        return;
    }
    m_native = format == SAVE_TER;
    if (m_native)
        m_version = m_info[2];
    size_t formatStart = std::string::npos;
    ReadTextPart(source, m_native, &formatStart);
    m_doc.inputFormat = m_native ? SAVE_TER : SAVE_TEXT;

    std::vector<int32_t> sectionLines;
    if (m_native) {
        m_doc.version = m_version;
        // Documents before version 24 kept no page in their info block: the window's stays.
        if (m_version >= 24) {
            // These must be set before ReadCfmt runs: ReadSectionTable copies the paper size into
            // the sections of versions before 47.
            m_doc.page.paperHeight = GetInt(&m_info[3]);
            m_doc.page.paperWidth = GetInt(&m_info[7]);
            m_doc.page.paperSize = GetInt(&m_info[11]);
            m_doc.page.orientation = GetInt(&m_info[15]);
        }
        const size_t end = source.size() - TER_INFO_SIZE;
        // If the format part would begin behind the info block, an empty part is read instead, and
        // the missing sections are reported in the usual way.
        ReadCfmt(formatStart <= end ? source.subspan(formatStart, end - formatStart) : std::span<const uint8_t>());
        // FinishFonts uses font ids as indexes without checking them, so they must be clamped
        // first. This also holds after a read that stopped early.
        ClampIndexes();
        FinishFonts();
        if (m_options.wordWrap)
            AttachSectionData(sectionLines);
    } else {
        m_doc.version = 0;
        if (m_options.wordWrap) {
            // The delimiters were cut off with the lines, so a paragraph mark takes their place.
            // "a\rb" gives "a" with a mark and "b" without one, as the last line had no delimiter.
            for (KitLine& line : m_lines) {
                if (line.delimited)
                    line.text += static_cast<char>(TER_PARA_CHAR);
            }
        }
    }
    // A document of one empty line counts as native.
    if (m_lines.size() == 1 && m_lines[0].text.empty())
        m_doc.inputFormat = SAVE_TER;
    JoinLines(sectionLines);
}

// Cuts the source into lines at CR or CR LF, up to the separator line of a native document, and
// sets formatStart behind that line. At least one line is left in m_lines, whatever the source
// holds.
void TerReader::ReadTextPart(std::span<const uint8_t> source, bool native, size_t* formatStart)
{
    const uint8_t* data = source.data();
    const size_t size = source.size();
    size_t pos = 0;
    bool first = true;
    bool crLf = true;
    // The replacement is one byte for one byte, so the line keeps its length and still matches its
    // format entries.
    const bool convertMarks = native && m_version < 9;
    size_t characters = 0;
    // Lines are counted as the writer will cut them (with a paragraph mark), so that whatever is
    // kept here is kept again when it is written and read back.
    size_t lines = 0;
    while (pos < size) {
        // Without another CR the rest of the source is one last line, which counts as not
        // delimited.
        const void* found = std::memchr(data + pos, '\r', size - pos);
        const size_t cr = found ? static_cast<size_t>(static_cast<const uint8_t*>(found) - data) : size;
        const size_t length = cr - pos;
        size_t next = cr < size ? cr + 1 : size;
        if (cr < size) {
            // The first line decides for the whole text. If it ends with CR LF, a later bare CR
            // still ends a line. If it ends with a bare CR, an LF after a later CR is kept as the
            // first character of the next line.
            if (first)
                crLf = next < size && data[next] == '\n';
            if (crLf && next < size && data[next] == '\n')
                ++next;
        }
        first = false;
        if (native && cr < size && length == kSeparatorLength && std::memcmp(data + pos, kTerSeparator, length) == 0) {
            *formatStart = next;
            break;
        }
        // The paragraph mark may need room of its own: an empty line counts as 1, and a line of
        // exactly TER_LINE_LIMIT characters as 2.
        const size_t cut = length / TER_LINE_LIMIT + 1;
        // The totals never pass their limits, so the subtractions cannot wrap. Once a line has
        // been skipped all later ones are too: the skipped lines are then a block at the end,
        // which the section readers rely on.
        if (m_skippedLines > 0 || cut > TER_MOST_LINES - lines || length > TER_MOST_CHARACTERS - characters) {
            if (m_skippedLines == 0)
                m_report.Report(86, kReadCaption);
            // Plain text has no format part to keep in step with, so the rest need not be walked.
            if (!native)
                break;
            // The format part still has its entries for the lines skipped: they are passed over.
            ++m_skippedLines;
            pos = next;
            continue;
        }
        characters += length;
        lines += cut;
        KitLine line;
        line.text.assign(reinterpret_cast<const char*>(data + pos), length);
        line.delimited = cr < size;
        if (convertMarks) {
            for (char& c : line.text) {
                if (c == static_cast<char>(TER_OLD_PARA_CHAR))
                    c = static_cast<char>(TER_PARA_CHAR);
                else if (c == static_cast<char>(TER_OLD_CELL_CHAR))
                    c = static_cast<char>(TER_CELL_CHAR);
            }
        }
        m_lines.push_back(std::move(line));
        pos = next;
    }
    // A source that starts with the separator line, or whose first line is already too long,
    // leaves no lines.
    if (m_lines.empty())
        m_lines.emplace_back();
    m_doc.crLf = crLf;
}

// Turns each character into one byte and a font whose character set tells the code page of that
// byte. The text has one format id per character, so the formats grow together with the text.
void TerReader::ReadUtf16(std::span<const uint8_t> source)
{
    KitLine line;
    std::unordered_map<int, uint16_t> fontByCodePage;
    // Font 0 serves code page 1252 when the language is 0 or 1033. Otherwise one copy of font 0 is
    // added per code page and remembered, so a text of many thousand characters adds just a few
    // fonts.
    auto fontFor = [&](int codePage) -> uint16_t {
        const bool language = m_options.language != 1033 && m_options.language != 0;
        if (codePage == 1252 && !language)
            return 0;
        auto found = fontByCodePage.find(codePage);
        if (found != fontByCodePage.end())
            return found->second;
        // A copy and not a reference, since AddFont may move the font table.
        TerFontEntry entry = m_doc.fonts[0];
        if (codePage != 1252)
            entry.format.SetCharSet(CodePageToCharSet(codePage));
        if (language)
            entry.format.SetLanguage(m_options.language);
        const uint16_t id = m_doc.AddFont(entry);
        fontByCodePage[codePage] = id;
        return id;
    };
    // The mark takes the format of the character before it, or the 1252 font on an empty line. The
    // line is set anew because it has been moved from.
    auto endLine = [&]() {
        line.text += static_cast<char>(TER_PARA_CHAR);
        line.formats.push_back(line.formats.empty() ? fontFor(1252) : line.formats.back());
        m_lines.push_back(std::move(line));
        line = KitLine{};
    };
    // Starts behind the two bytes of the byte order mark. The end is rounded down to an even size:
    // of a 7-byte source 6 are read, so a unit of two bytes is there whenever i is below the end.
    size_t i = 2;
    const size_t size = source.size() & ~static_cast<size_t>(1);
    size_t characters = 0;
    while (i < size) {
        // A round of the loop counts as one character, so a surrogate pair or a CR LF counts once.
        if (m_lines.size() >= TER_MOST_PARAGRAPHS || ++characters > TER_MOST_CHARACTERS) {
            m_report.Report(86, kReadCaption);
            break;
        }
        uint32_t c = platform::ReadLittleEndian16(source.data() + i);
        i += 2;
        // A high and a low surrogate make one character: D83D and DE00 give 0x10000 + 0xF400 +
        // 0x200 = 0x1F600. A surrogate without its partner goes on alone to the code page lookup.
        if (c >= 0xD800 && c <= 0xDBFF && i < size) {
            const uint32_t low = platform::ReadLittleEndian16(source.data() + i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c == '\r') {
            // A CR ends the line with a paragraph mark, with or without its LF: a bare CR kept
            // as a character would become a line delimiter when the document is written.
            if (i < size && platform::ReadLittleEndian16(source.data() + i) == '\n')
                i += 2;
            endLine();
            continue;
        }
        uint8_t byte = '?';
        int codePage = 1252;
        // Code page 1252 is tried first, so that plain western text needs no further fonts. If no
        // code page has the character, both values are set again, whatever the lookups left in
        // them.
        if (!UnicodeToCodePageByte(c, 1252, byte) && !FindWindowsCodePageByte(c, codePage, byte)) {
            byte = '?';
            codePage = 1252;
        }
        line.text += static_cast<char>(byte);
        line.formats.push_back(fontFor(codePage));
    }
    // Text behind the last CR becomes a line without a mark. A source that ends with a CR gets no
    // empty line after it.
    if (!line.text.empty() || m_lines.empty())
        m_lines.push_back(std::move(line));
}

bool TerReader::ReadCount(platform::ByteReader& in, size_t recordSize, int32_t& count)
{
    if (!ReadInt(in, count))
        return false;
    if (count < 0)
        count = 0;
    // The product is formed in 64 bits and cannot overflow. Since it must fit in what remains, a
    // damaged count cannot make a reader allocate more records than the source could hold.
    return static_cast<uint64_t>(count) * recordSize <= in.Remaining();
}

// A table holds at least its least number of entries. The records that the file has are read
// and the table is filled up after them: reading records that are not there would take the
// next section's bytes for them.
template <typename T>
void FillUp(std::vector<T>& table, size_t minimum, const T& filler)
{
    // With a least number of 2, a table of one record gets one filler and a table of five stays as
    // it is.
    if (table.size() < minimum)
        table.resize(minimum, filler);
}

// Reads the sections in their fixed order and gives up at the first one that cannot be passed.
// What was read up to then stays in the document.
void TerReader::ReadCfmt(std::span<const uint8_t> part)
{
    platform::ByteReader in(part);
    ReadCharFormats(in);
    // The tag ids exist from version 18 and the lead bytes from 23. In an older file the font
    // table follows at once, so trying to read them would eat its bytes.
    if (m_version >= 18 && !ReadRunSection(in, true))
        return;
    if (m_version >= 23 && !ReadRunSection(in, false))
        return;
    if (!ReadFontTable(in) || !ReadLineParaData(in))
        return;
    ReadParaTable(in); // a missing paragraph table does not stop the read
    if (!ReadTabTable(in) || !ReadSectionTable(in))
        return;

    // From the row table on, the end byte may stand where a section marker is expected.
    using Section = bool (TerReader::*)(platform::ByteReader&);
    // A section of the format part and the first version that has it.
    struct Later {
        int fromVersion;
        Section read;
    };
    const Later later[] = {{0, &TerReader::ReadRowTable},     {0, &TerReader::ReadCellTable},
                           {0, &TerReader::ReadFrameTable},   {0, &TerReader::ReadStyleTable},
                           {0, &TerReader::ReadBulletTable},  {18, &TerReader::ReadTagTable},
                           {34, &TerReader::ReadInfoStrings}, {35, &TerReader::ReadListTable},
                           {35, &TerReader::ReadOverrideTable}};
    bool ended = false;
    // The loop stops at the first section that is too new, so the versions in the table must not
    // fall. Version 20 reads up to the tag table, stops at the info strings (34) and then expects
    // the end byte.
    for (const Later& section : later) {
        if (m_version < section.fromVersion)
            break;
        if (in.Remaining() > 0 && *in.Current() == TER_END_BYTE) {
            in.Skip(1);
            ended = true;
            break;
        }
        if (!(this->*section.read)(in))
            return;
    }
    if (!ended) {
        uint8_t end = 0;
        if (!in.Read8(end) || end != TER_END_BYTE) {
            Fail(77);
            return;
        }
    }
    // The info block (whose signature ReadFileInfo has seen) must follow the end byte directly.
    if (in.Remaining() != 0)
        Fail(78);
}

// Gives each line its font ids: a count, then that many ids. A count that does not match the line
// is reported and repaired, as the position stays known; a count that cannot be read or does not
// fit ends the section. Code 8 is reported once, however many lines are damaged.
bool TerReader::ReadCharFormats(platform::ByteReader& in)
{
    bool reported = false;
    auto report = [&]() {
        if (!reported)
            m_report.Report(8, kFormatCaption);
        reported = true;
    };
    // Ids take one byte before version 13 and two from then on.
    const size_t idSize = m_version < 13 ? 1 : 2;
    auto readId = [&](uint16_t& id) {
        if (idSize == 1) {
            uint8_t b;
            if (!in.Read8(b))
                return false;
            id = b;
            return true;
        }
        return in.Read16(id);
    };
    for (KitLine& line : m_lines) {
        int32_t count = 0;
        if (m_version < 3) {
            uint8_t b;
            if (!in.Read8(b)) {
                report();
                return false;
            }
            count = b;
        } else if (!ReadInt(in, count)) {
            report();
            return false;
        }
        // A count of 1 gives one id for the whole line, however long it is; the formats stay empty
        // and FormatAt falls back on the single id.
        if (count == 1) {
            if (!readId(line.single)) {
                report();
                return false;
            }
            continue;
        }
        // With this check passed, the reads of the ids below cannot run out of bytes.
        if (count < 0 || static_cast<uint64_t>(count) * idSize > in.Remaining()) {
            report();
            return false;
        }
        const size_t n = static_cast<size_t>(count);
        const size_t length = line.text.size();
        // An empty line has no character to take an id, so the ids are passed over to reach the
        // next line's count.
        if (length == 0) {
            in.Skip(n * idSize);
            if (n != 0)
                report();
            continue;
        }
        line.formats.resize(length, 0);
        for (size_t i = 0; i < n; ++i) {
            uint16_t id = 0;
            readId(id);
            if (i < length)
                line.formats[i] = id;
        }
        // With 5 characters and the ids 4, 4, 7 the line gets 4, 4, 7, 7, 7. With 8 ids the first
        // 5 are used and the others dropped.
        if (n != length) {
            // The ids that were there are kept; characters beyond them take the last one.
            const uint16_t last = n > 0 ? line.formats[std::min(n, length) - 1] : 0;
            for (size_t i = n; i < length; ++i)
                line.formats[i] = last;
            report();
        }
    }
    // The skipped lines have entries of the same shape. They are passed over so that the next
    // section is read from its own start.
    for (size_t l = 0; l < m_skippedLines; ++l) {
        int32_t count = 0;
        uint8_t b = 0;
        if (m_version < 3 ? !in.Read8(b) : !ReadInt(in, count)) {
            report();
            return false;
        }
        if (m_version < 3)
            count = b;
        if (count < 0 || !in.Skip(static_cast<size_t>(count) * idSize)) {
            report();
            return false;
        }
    }
    return true;
}

// Reads the tag ids or the lead bytes of the lines. A line is given by its entry count and
// entries; a count of 0 is followed by a number of lines that have none, so 0 and 4 pass over four
// lines.
bool TerReader::ReadRunSection(platform::ByteReader& in, bool tags)
{
    const char* caption = tags ? "Char Tag Ids" : "Char Lead Bytes";
    uint8_t marker;
    if (!in.Read8(marker))
        return Fail(8, caption);
    const size_t entrySize = tags ? 2 : 1;
    const size_t lines = m_lines.size() + m_skippedLines;
    size_t index = 0;
    while (index < lines) {
        int32_t n;
        if (!ReadInt(in, n))
            return Fail(8, caption);
        if (n == 0) {
            int32_t skip;
            // A number below 1 would not move the index and the loop would not end.
            if (!ReadInt(in, skip) || skip < 1)
                return Fail(8, caption);
            // The run may reach from the kept lines into the skipped ones, but is cut off at the
            // last line.
            index += std::min(static_cast<size_t>(skip), lines - index);
            continue;
        }
        if (index >= m_lines.size()) {
            if (n < 0 || !in.Skip(static_cast<size_t>(n) * entrySize))
                return Fail(8, caption);
            ++index;
            continue;
        }
        KitLine& line = m_lines[index];
        // Unlike the font ids, a count that differs from the line's length is not repaired: the
        // section fails. So tags and lead bytes are either missing or exactly as long as the text.
        if (n < 0 || static_cast<size_t>(n) != line.text.size() ||
            static_cast<uint64_t>(n) * entrySize > in.Remaining())
            return Fail(8, caption);
        if (tags) {
            line.tags.resize(static_cast<size_t>(n));
            for (uint16_t& id : line.tags)
                in.Read16(id);
        } else {
            line.leads.resize(static_cast<size_t>(n));
            in.ReadBytes(line.leads.data(), line.leads.size());
        }
        ++index;
    }
    return true;
}

// Whatever happens here, the document keeps at least one font: a failure before the table is
// cleared leaves the one from before, and later ones add a default. Index 0 is the fallback for
// each bad font id.
bool TerReader::ReadFontTable(platform::ByteReader& in)
{
    uint8_t marker;
    if (!in.Read8(marker) || (marker != TER_SECTION_MARKER && marker != TER_OLD_MARKER))
        return Fail(79);
    const bool oldest = marker == TER_OLD_MARKER;
    uint32_t count = 0;
    if (m_version < 13) {
        uint8_t b;
        if (!in.Read8(b))
            return Fail(79);
        count = b;
    } else {
        uint16_t w;
        if (!in.Read16(w))
            return Fail(79);
        count = w;
    }
    const size_t recordSize = oldest ? 34 : FontRecordSize(m_version);
    // This covers the fixed records alone. Names and picture data follow a record and are checked
    // piece by piece in ReadFontEntry.
    if (static_cast<uint64_t>(count) * recordSize > in.Remaining())
        return Fail(79);
    m_doc.fonts.clear();
    m_doc.fonts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        TerFontEntry entry;
        // The entry that failed is dropped and those before it are kept. Lines that name a font
        // beyond them fall back to font 0 in ClampIndexes.
        if (!ReadFontEntry(in, oldest, recordSize, i, entry)) {
            if (m_doc.fonts.empty())
                m_doc.fonts.push_back(MakeTextFont(m_options.defaultFace, m_options.defaultTwips));
            return Fail(79);
        }
        m_doc.fonts.push_back(std::move(entry));
    }
    if (m_doc.fonts.empty())
        m_doc.fonts.push_back(MakeTextFont(m_options.defaultFace, m_options.defaultTwips));
    return true;
}

// Reads n bytes of a length that came from the file, after checking it against what remains.
bool ReadBlock(platform::ByteReader& in, int64_t n, std::vector<uint8_t>& out)
{
    if (n < 0 || static_cast<uint64_t>(n) > in.Remaining())
        return false;
    out.resize(static_cast<size_t>(n));
    return in.ReadBytes(out.data(), out.size());
}

// Zero bytes inside the string are kept; a caller that wants the text up to the first zero cuts it
// itself.
bool ReadString(platform::ByteReader& in, int64_t n, std::string& out)
{
    if (n < 0 || static_cast<uint64_t>(n) > in.Remaining())
        return false;
    out.assign(reinterpret_cast<const char*>(in.Current()), static_cast<size_t>(n));
    in.Skip(static_cast<size_t>(n));
    return true;
}

// Reads the fixed record, brings it to the newest layout and then reads the parts that follow it:
// field name, link name, picture data, object, animation and source data. Their lengths come
// partly from the record, so the order cannot be changed. False means that some part did not fit
// in what remains.
bool TerReader::ReadFontEntry(platform::ByteReader& in, bool oldest, size_t recordSize, size_t index,
                              TerFontEntry& entry)
{
    TerCharFormat& f = entry.format;
    const int v = m_version;
    if (oldest) {
        uint8_t old[34] = {};
        if (!in.ReadBytes(old, sizeof old))
            return false;
        f.SetStyle(old[0]);
        // The 16-bit size is stored as it stands; versions before 27 have it scaled further down.
        f.SetTwipsSize(old[1] | old[2] << 8);
        std::memcpy(&f.bytes[8], old + 3, 31);
        f.SetBackColor(TER_WHITE);
        f.SetCharStyleId(1);
        f.bytes[150] = 1;
    } else if (!in.ReadBytes(f.bytes.data(), recordSize)) {
        return false;
    }

    // Fields that older layouts do not have, or had with another meaning.
    if (!oldest) {
        // Where a version lacks a field, its default replaces any bytes the record brought there.
        // A version 50 record has 189 bytes and so does cover 167 to 182, yet these are cleared.
        if (v < 51)
            std::fill(f.bytes.begin() + 167, f.bytes.begin() + 183, 0);
        if (v < 49)
            f.SetInt(163, 0);
        if (v < 48)
            f.SetInt(159, 0);
        if (v < 45) {
            f.SetInt(151, 0);
            f.SetInt(155, 0);
        }
        if (v < 44)
            f.bytes[150] = 1;
        if (v < 41)
            f.SetShort(148, 0);
        if (v < 33)
            f.SetInt(144, 1);
        if (v < 32)
            f.SetInt(140, 0);
        if (v < 30)
            f.SetInt(136, 0);
        if (v < 25)
            f.SetInt(100, 0);
        if (v < 8) {
            f.SetInt(80, 1);
            f.SetInt(84, 0);
        }
    }
    // Bytes from 183 on are not kept from any record; of a 189-byte one this drops the last six.
    std::fill(f.bytes.begin() + 183, f.bytes.end(), 0);
    // Older records have the face name at byte 8. It is copied out before its old place is cleared
    // and then stored where SetFaceName puts it.
    if (v < 29 || oldest) {
        const std::string face = f.Text(8, 31);
        std::fill(f.bytes.begin() + 8, f.bytes.begin() + 39, 0);
        f.SetFaceName(face);
    }
    // Old sizes are in points and 20 twips make a point, so 12 becomes 240. The product is
    // unsigned because a damaged size could overflow, which is undefined for signed numbers.
    if (v < 27)
        f.SetTwipsSize(static_cast<int32_t>(static_cast<uint32_t>(f.TwipsSize()) * 20u));
    const bool picture = (f.Style() & TER_PICT) != 0;
    // Brings these sizes from 96 to 1440 units per inch: a width of 96 becomes 1440.
    if (v < 28 && picture && f.PictureKind() == TER_PICT_METAFILE) {
        f.SetPictureWidth(MulDiv(f.PictureWidth(), 1440, 96));
        f.SetPictureHeight(MulDiv(f.PictureHeight(), 1440, 96));
    }
    if (v < 42)
        f.SetStyle(f.Style() & ~0x8000);

    // The field name follows the record of text entries too, so it is read before they leave the
    // method below.
    if (!oldest && v >= 31 && f.FieldKind() > 0) {
        int32_t length;
        if (!ReadInt(in, length) || !ReadString(in, length, entry.fieldName))
            return false;
    }
    // A text entry ends here in the file; the lengths below exist for pictures alone.
    if (!picture) {
        NormalizeFontEntry(entry);
        return true;
    }
    // The stored length counts the terminating zero: "p.png" has 6, and a length of 1 is an empty
    // name. The name is cut at its first zero.
    if (!oldest && f.LinkNameLength() > 1) {
        std::string link;
        if (!ReadString(in, f.LinkNameLength(), link))
            return false;
        entry.linkName = link.substr(0, link.find('\0'));
    }
    int32_t height, width, dataSize, infoSize;
    if (!ReadInt(in, height) || !ReadInt(in, width) || !ReadInt(in, dataSize) || !ReadInt(in, infoSize))
        return false;
    // As with the font size, old heights and widths are multiplied by 20 in unsigned arithmetic.
    if (v < 28) {
        height = static_cast<int32_t>(static_cast<uint32_t>(height) * 20u);
        width = static_cast<int32_t>(static_cast<uint32_t>(width) * 20u);
    }
    entry.displayHeight = height;
    entry.displayWidth = width;
    // Both sizes are read before either block, and the pixels stand before their header. ReadBlock
    // refuses a negative size or one beyond the remaining bytes.
    if (!ReadBlock(in, dataSize, entry.imageData) || !ReadBlock(in, infoSize, entry.imageInfo))
        return false;
    if (f.ObjectKind() != 0 && f.ObjectSize() != 0 && !ReadBlock(in, f.ObjectSize(), entry.objectData))
        return false;
    if (v >= 19) {
        int32_t animated;
        if (!ReadInt(in, animated))
            return false;
        if (animated != 0) {
            if (!in.ReadBytes(entry.animation.bytes.data(), entry.animation.bytes.size()))
                return false;
            entry.animated = true;
            // These fields do not keep their file values: the one at 8 starts from the loop count,
            // the one at 20 is the entry's own index and the one at 24 starts at 0.
            entry.animation.SetInt(8, entry.animation.Loops());
            entry.animation.SetInt(20, static_cast<int32_t>(index));
            entry.animation.SetInt(24, 0);
        }
    }
    if (v >= 45 && f.SourceSize() > 0 && !ReadBlock(in, f.SourceSize(), entry.sourceData))
        return false;
    // Done last, so that the lengths in the record match the data that was really read.
    NormalizeFontEntry(entry);
    return true;
}

// Reads the paragraph, cell and frame index of each line. Before version 11 the file has just the
// paragraph here, and ReadParaTable fills in the other two.
bool TerReader::ReadLineParaData(platform::ByteReader& in)
{
    uint8_t marker;
    if (!in.Read8(marker) || (marker != TER_SECTION_MARKER && marker != TER_OLD_MARKER))
        return Fail(119);
    for (KitLine& line : m_lines) {
        if (m_version < 2) {
            uint8_t b;
            if (!in.Read8(b))
                return Fail(119);
            line.para = b;
        } else if (!ReadInt(in, line.para)) {
            return Fail(119);
        }
        if (m_version >= 11 && (!ReadInt(in, line.cell) || !ReadInt(in, line.frame)))
            return Fail(119);
        // Before version 33 a line inside a table cell gives up its frame. ReadParaTable keeps the
        // same rule for the files before version 11.
        if (m_version < 33 && line.cell != 0)
            line.frame = 0;
    }
    const size_t entrySize = m_version < 2 ? 1 : m_version < 11 ? 4 : 12;
    // A skipped line takes 1, 4 or 12 bytes. The division comes first so that the product is
    // formed just when it fits in what remains.
    if (m_skippedLines > in.Remaining() / entrySize || !in.Skip(m_skippedLines * entrySize))
        return Fail(119);
    return true;
}

// Unlike most sections a failure here does not end the read, so the method must leave usable
// paragraph formats in any case: at least one record, each with an alignment.
bool TerReader::ReadParaTable(platform::ByteReader& in)
{
    uint8_t marker;
    int32_t count = 0;
    const bool markerRead = in.Read8(marker) && (marker == TER_SECTION_MARKER || marker == TER_OLD_MARKER);
    const bool oldest = markerRead && marker == TER_OLD_MARKER;
    // The old marker means records of 32 bytes, whatever the version says.
    const size_t recordSize = oldest ? 32 : m_version < 5 ? 40 : 72;
    bool complete = markerRead && ReadCount(in, recordSize, count);
    if (complete) {
        m_doc.paraFormats.assign(static_cast<size_t>(count), TerParaFormat{});
        for (TerParaFormat& para : m_doc.paraFormats) {
            if (oldest) {
                uint8_t old[32] = {};
                in.ReadBytes(old, sizeof old);
                para = TerParaFormat{};
                std::memcpy(para.bytes.data(), old, 8);           // left and right indents
                std::memcpy(para.bytes.data() + 12, old + 8, 4); // flags
                para.SetBackColor(TER_WHITE);
                para.SetInt(56, 20);
                continue;
            }
            in.ReadBytes(para.bytes.data(), recordSize);
            // These records end at byte 40, so the fields that came later get their defaults here.
            if (m_version < 5) {
                para.SetSpaceBefore(0);
                para.SetSpaceAfter(0);
                para.SetLineSpacing(0);
                para.SetStyleId(0);
                para.SetBackColor(TER_WHITE);
                para.SetInt(56, 20);
                para.SetSpacingPercent(0);
            }
            if (m_version < 8)
                para.SetStyleId(0);
            if (m_version < 17)
                para.SetBackColor(TER_WHITE);
            if (m_version < 38)
                para.SetInt(56, 20);
        }
    }
    // Paragraph format 0 must exist, because it is what a bad index is replaced by.
    if (m_doc.paraFormats.empty())
        m_doc.paraFormats.push_back(MakeDefaultParaFormat());
    for (TerParaFormat& para : m_doc.paraFormats) {
        // A paragraph without any alignment flag is given the left one, so later code finds one
        // set.
        if ((para.Flags() & (TER_PARA_CENTER | TER_PARA_RIGHT | TER_PARA_JUSTIFY)) == 0)
            para.SetFlags(para.Flags() | TER_PARA_LEFT);
    }
    if (m_version < 11) {
        // Old lines kept their cell and frame in the paragraph record.
        for (KitLine& line : m_lines) {
            // Several lines may share one record, so all lines take their values before the loop
            // below clears them.
            const TerParaFormat& para = m_doc.ParaFormat(line.para);
            line.cell = para.Int(20);
            line.frame = line.cell != 0 && m_version < 33 ? 0 : para.Int(28);
        }
        for (TerParaFormat& para : m_doc.paraFormats) {
            para.SetInt(20, 0);
            // The frame index has moved to the lines; the record keeps just 1 for "had a frame". A
            // record with frame 7 ends up with 1.
            if (para.Int(28) != 0)
                para.SetInt(28, 1);
        }
    }
    if (!complete)
        m_report.Report(120, kFormatCaption);
    return complete;
}

bool TerReader::ReadTabTable(platform::ByteReader& in)
{
    const size_t recordSize = m_version < 8 ? 164 : 184;
    uint8_t marker;
    int32_t count = 0;
    if (!in.Read8(marker) || marker != TER_SECTION_MARKER || !ReadCount(in, recordSize, count)) {
        // Without a tab table the tab ids point at nothing, so they all go back to set 0.
        for (TerParaFormat& para : m_doc.paraFormats)
            para.SetTabId(0);
        return Fail(35);
    }
    // The kit holds at most 600 tab sets; the rest are passed over so the sections after
    // them are read where they stand.
    const int32_t kept = std::min(count, 600);
    m_doc.tabs.assign(static_cast<size_t>(kept), TerTabSet{});
    for (TerTabSet& tab : m_doc.tabs)
        in.ReadBytes(tab.bytes.data(), recordSize);
    // Of 700 sets of 184 bytes 600 are kept and 100 * 184 = 18400 bytes are passed over. ReadCount
    // has made sure that they are there.
    in.Skip(static_cast<size_t>(count - kept) * recordSize);
    FillUp(m_doc.tabs, 1, TerTabSet{});
    return true;
}

bool TerReader::ReadSectionTable(platform::ByteReader& in)
{
    const size_t recordSize = SectionRecordSize(m_version);
    uint8_t marker;
    int32_t count = 0;
    if (!in.Read8(marker) || marker != TER_SECTION_MARKER || !ReadCount(in, recordSize, count))
        return Fail(41);
    m_doc.sections.assign(static_cast<size_t>(count), TerSection{});
    const int v = m_version;
    for (TerSection& s : m_doc.sections) {
        in.ReadBytes(s.bytes.data(), recordSize);
        if (v < 8)
            s.SetInt(36, 1);
        // The field at 40 had the opposite sense before version 15: 0 becomes 1 and any other
        // value becomes 0.
        if (v < 15)
            s.SetInt(40, s.Int(40) == 0 ? 1 : 0);
        // The two values at 54 and 58 start as copies of those at 12 and 16 in files that do not
        // have them.
        if (v < 20) {
            s.SetInt(54, s.Int(12));
            s.SetInt(58, s.Int(16));
        }
        if (v < 40)
            s.SetInt(48, 0);
        if (v < 46)
            std::fill(s.bytes.begin() + 66, s.bytes.begin() + 110, 0);
        // Older files have one paper size for the whole document, so each section gets it from the
        // info block, in inches: 12240 twips become 8.5.
        if (v < 47) {
            s.SetInt(114, m_doc.page.paperSize);
            s.SetFloat(118, static_cast<float>(m_doc.page.paperWidth) / 1440.0f);
            s.SetFloat(122, static_cast<float>(m_doc.page.paperHeight) / 1440.0f);
        }
        if (v < 50)
            s.SetInt(126, 0);
        if (v < 52)
            s.SetInt(130, 0);
    }
    FillUp(m_doc.sections, 1, MakeDefaultSection());
    return true;
}

bool TerReader::ReadRowTable(platform::ByteReader& in)
{
    const size_t recordSize = RowRecordSize(m_version);
    uint8_t marker;
    int32_t count = 0;
    if (!in.Read8(marker) || marker != TER_SECTION_MARKER || !ReadCount(in, recordSize, count))
        return Fail(36);
    m_doc.rows.assign(static_cast<size_t>(count), TerRow{});
    for (TerRow& row : m_doc.rows) {
        in.ReadBytes(row.bytes.data(), recordSize);
        if (m_version < 8)
            row.SetInt(76, 0);
        if (m_version < 50)
            row.SetInt(96, 0);
    }
    FillUp(m_doc.rows, 1, TerRow{});
    return true;
}

bool TerReader::ReadCellTable(platform::ByteReader& in)
{
    const size_t recordSize = CellRecordSize(m_version);
    uint8_t marker;
    int32_t count = 0;
    if (!in.Read8(marker) || marker != TER_SECTION_MARKER || !ReadCount(in, recordSize, count))
        return Fail(5);
    m_doc.cells.assign(static_cast<size_t>(count), TerCell{});
    for (TerCell& cell : m_doc.cells) {
        in.ReadBytes(cell.bytes.data(), recordSize);
        if (m_version < 12)
            cell.SetInt(76, TER_WHITE);
        // Records of versions 12 to 42 end at byte 92, and the four colours begin right there.
        if (m_version < 43) {
            for (size_t at : {92u, 96u, 100u, 104u})
                cell.SetInt(at, TER_AUTO_COLOR);
        }
    }
    FillUp(m_doc.cells, 1, MakeDefaultCell());
    return true;
}

bool TerReader::ReadFrameTable(platform::ByteReader& in)
{
    const size_t recordSize = FrameRecordSize(m_version);
    uint8_t marker;
    int32_t count = 0;
    if (!in.Read8(marker) || marker != TER_SECTION_MARKER || !ReadCount(in, recordSize, count))
        return Fail(121);
    m_doc.frames.assign(static_cast<size_t>(count), TerFrame{});
    for (TerFrame& frame : m_doc.frames) {
        in.ReadBytes(frame.bytes.data(), recordSize);
        // An 86-byte record ends inside the four bytes at 84, so the whole field is set and no
        // half of it stays from the file.
        if (m_version < 48) {
            frame.SetInt(52, TER_WHITE);
            frame.SetInt(56, 1);
            frame.SetInt(84, 0);
        }
        // The flags are stored at 40. Any of the three bits of 0x380 brings in 0x4000, which files
        // before version 22 did not set themselves.
        if (m_version < 22 && (frame.Flags() & 0x380) != 0)
            frame.SetInt(40, frame.Flags() | 0x4000);
    }
    FillUp(m_doc.frames, 1, MakeDefaultFrame());
    return true;
}

bool TerReader::ReadStyleTable(platform::ByteReader& in)
{
    const size_t recordSize = StyleRecordSize(m_version);
    uint8_t marker;
    int32_t count = 0;
    if (!in.Read8(marker) || marker != TER_SECTION_MARKER || !ReadCount(in, recordSize, count))
        return Fail(34);
    m_doc.styles.assign(static_cast<size_t>(count), TerStyle{});
    for (size_t i = 0; i < m_doc.styles.size(); ++i) {
        TerStyle& style = m_doc.styles[i];
        in.ReadBytes(style.bytes.data(), recordSize);
        // The old 192-byte record has the text at 72. It is copied to 188, the place where the
        // newer layout keeps it, over the last four bytes of the old record.
        if (m_version < 29)
            style.SetText(188, 36, style.Text(72, 32));
        if (m_version < 14)
            style.SetInt(172, 0);
        if (m_version < 17)
            style.SetInt(180, TER_WHITE);
        if (m_version < 27)
            style.SetInt(104, static_cast<int32_t>(static_cast<uint32_t>(style.Int(104)) * 20u));
        if (m_version < 39)
            style.SetInt(160, 0);
        // For the first two styles a stored 0 is replaced by white, in files of any version.
        if (i < 2 && style.Int(180) == 0)
            style.SetInt(180, TER_WHITE);
    }
    // Styles 0 and 1 are expected to exist, even if the file has fewer.
    FillUp(m_doc.styles, 2, MakeDefaultStyle(""));
    return true;
}

bool TerReader::ReadBulletTable(platform::ByteReader& in)
{
    uint8_t marker;
    int32_t count = 0;
    if (!in.Read8(marker) || marker != TER_SECTION_MARKER || !ReadCount(in, TerBullet::kSize, count))
        return Fail(136);
    m_doc.bullets.assign(static_cast<size_t>(count), TerBullet{});
    for (size_t i = 0; i < m_doc.bullets.size(); ++i) {
        TerBullet& bullet = m_doc.bullets[i];
        in.ReadBytes(bullet.bytes.data(), bullet.bytes.size());
        // Bullet 0 keeps its bytes as read; the adjustments are for the real bullets after it.
        if (i == 0)
            continue;
        // When the first field is 0, an old file has this value two bytes earlier.
        if (m_version < 26 && bullet.Int(0) == 0) {
            bullet.bytes[27] = bullet.bytes[25];
            bullet.bytes[28] = 0;
        }
        if (m_version < 35) {
            bullet.SetInt(41, 0);
            bullet.SetInt(45, 0);
        }
    }
    return true;
}

bool TerReader::ReadTagTable(platform::ByteReader& in)
{
    uint8_t marker;
    int32_t count = 0;
    // A tag takes at least its record, two lengths and the ignored word.
    if (!in.Read8(marker) || marker != TER_SECTION_MARKER || !ReadCount(in, 28 + 12, count))
        return Fail(141);
    // At 40 bytes for a tag, 100 remaining bytes allow a count of 2 at most, so a damaged count
    // cannot ask for a huge table.
    m_doc.tagTable.assign(static_cast<size_t>(count), TerTag{});
    for (TerTag& tag : m_doc.tagTable) {
        int32_t length, ignored;
        if (!in.ReadBytes(tag.record.bytes.data(), 28) || !ReadInt(in, length) || !ReadString(in, length, tag.name) ||
            !ReadInt(in, ignored) || !ReadInt(in, length) || !ReadString(in, length, tag.text))
            return Fail(141);
        // These two fields are not taken from the file but start at 0.
        tag.record.SetInt(4, 0);
        tag.record.SetInt(16, 0);
    }
    return true;
}

bool TerReader::ReadInfoStrings(platform::ByteReader& in)
{
    uint8_t marker;
    if (!in.Read8(marker) || marker != TER_SECTION_MARKER)
        return Fail(166);
    // The section has ten entries in any case, each with its index and length; a text of length 0
    // has no bytes and no terminating zero after it.
    for (int i = 0; i < 10; ++i) {
        int32_t index, length;
        std::string text;
        if (!ReadInt(in, index) || !ReadInt(in, length))
            return Fail(166);
        if (length > 0) {
            if (!ReadString(in, length, text) || !in.Skip(1))
                return Fail(166);
        }
        // An entry with an index outside 0 to 9 is dropped, but its bytes have been consumed, so
        // the next entry is read from the right place.
        if (index >= 0 && index < 10)
            m_doc.info[static_cast<size_t>(index)] = text.substr(0, text.find('\0'));
    }
    return true;
}

bool ReadLevels(platform::ByteReader& in, int32_t count, std::vector<TerListLevel>& levels)
{
    // The level count comes from a record in the file, so it is checked against the remaining
    // bytes before the levels are allocated.
    if (count < 0 || static_cast<uint64_t>(count) * TerListLevel::kSize > in.Remaining())
        return false;
    levels.assign(static_cast<size_t>(count), TerListLevel{});
    for (TerListLevel& level : levels)
        in.ReadBytes(level.bytes.data(), level.bytes.size());
    return true;
}

bool TerReader::ReadListTable(platform::ByteReader& in)
{
    uint8_t marker;
    int32_t count = 0;
    if (!in.Read8(marker) || marker != TER_SECTION_MARKER || !ReadCount(in, 72, count))
        return Fail(167);
    m_doc.lists.assign(static_cast<size_t>(count), TerList{});
    for (TerList& list : m_doc.lists) {
        if (!in.ReadBytes(list.record.bytes.data(), 72))
            return Fail(167);
        list.record.SetInt(24, 0);
        list.record.SetInt(28, 0);
        // An entry that is not in use has neither name nor levels in the file, so nothing may be
        // read for it.
        if (list.InUse() == 0)
            continue;
        int32_t length;
        if (!ReadInt(in, length) || !ReadString(in, length, list.name) || !ReadLevels(in, list.LevelCount(), list.levels))
            return Fail(167);
    }
    return true;
}

bool TerReader::ReadOverrideTable(platform::ByteReader& in)
{
    uint8_t marker;
    int32_t count = 0;
    if (!in.Read8(marker) || marker != TER_SECTION_MARKER || !ReadCount(in, 60, count))
        return Fail(168);
    m_doc.listOverrides.assign(static_cast<size_t>(count), TerListOverride{});
    for (TerListOverride& item : m_doc.listOverrides) {
        if (!in.ReadBytes(item.record.bytes.data(), 60))
            return Fail(168);
        item.record.SetInt(12, 0);
        // Levels are there just for an entry in use with a positive count; otherwise the next
        // record follows at once.
        if (item.InUse() != 0 && item.LevelCount() > 0 && !ReadLevels(in, item.LevelCount(), item.levels))
            return Fail(168);
    }
    return true;
}

// In a table of 5 the ids 0 to 4 stay and -1 or 9 become 0. An empty table gives 0 as well, so a
// table that may be empty still needs a check before it is indexed.
template <typename T>
int32_t Within(int32_t id, const std::vector<T>& table)
{
    return id >= 0 && static_cast<size_t>(id) < table.size() ? id : 0;
}

// Replaces the indexes that point outside their tables by 0, in the lines and in the records that
// refer to each other. It must run after all sections, since a record may name an entry of a table
// that is read later.
void TerReader::ClampIndexes()
{
    CTerDocument& d = m_doc;
    const size_t fontCount = d.fonts.size();
    for (KitLine& line : m_lines) {
        if (line.single >= fontCount)
            line.single = 0;
        for (uint16_t& id : line.formats) {
            if (id >= fontCount)
                id = 0;
        }
        for (uint16_t& id : line.tags) {
            if (id >= d.tagTable.size())
                id = 0;
        }
        line.para = Within(line.para, d.paraFormats);
        line.cell = Within(line.cell, d.cells);
        line.frame = Within(line.frame, d.frames);
    }
    for (TerParaFormat& para : d.paraFormats) {
        para.SetTabId(Within(para.TabId(), d.tabs));
        para.SetBulletId(Within(para.BulletId(), d.bullets));
        para.SetStyleId(Within(para.StyleId(), d.styles));
    }
    for (TerCell& cell : d.cells) {
        cell.SetRow(Within(cell.Row(), d.rows));
        cell.SetNextCell(Within(cell.NextCell(), d.cells));
        cell.SetParentCell(Within(cell.ParentCell(), d.cells));
    }
    for (TerRow& row : d.rows)
        row.SetFirstCell(Within(row.FirstCell(), d.cells));
    for (TerFontEntry& entry : d.fonts) {
        entry.format.SetFrameId(Within(entry.format.FrameId(), d.frames));
        entry.format.SetCharStyleId(Within(entry.format.CharStyleId(), d.styles));
        if (entry.animated) {
            entry.animation.SetInt(0, Within(entry.animation.FirstFrame(), d.fonts));
            entry.animation.SetInt(4, Within(entry.animation.NextFrame(), d.fonts));
        }
    }
    for (TerStyle& style : d.styles)
        style.SetFontId(Within(style.FontId(), d.fonts));
    for (TerTag& tag : d.tagTable)
        tag.SetNextTag(Within(tag.NextTag(), d.tagTable));
    auto clampLevels = [&](std::vector<TerListLevel>& levels) {
        for (TerListLevel& level : levels)
            level.SetInt(TER_LEVEL_FONT_ID, Within(level.Int(TER_LEVEL_FONT_ID), d.fonts));
    };
    for (TerList& list : d.lists)
        clampLevels(list.levels);
    for (TerListOverride& item : d.listOverrides)
        clampLevels(item.levels);
}

// Finds the fonts that the text, the list levels and the shown animations need. The ids index the
// vector directly, so ClampIndexes must have run.
void TerReader::MarkUsedFonts(std::vector<bool>& used)
{
    used.assign(m_doc.fonts.size(), false);
    // Font 0 is the fallback for bad ids and is kept even if no character uses it.
    used[0] = true;
    for (const KitLine& line : m_lines) {
        if (line.formats.empty())
            used[line.single] = true;
        for (uint16_t id : line.formats)
            used[id] = true;
    }
    auto markLevels = [&](const std::vector<TerListLevel>& levels) {
        for (const TerListLevel& level : levels)
            used[static_cast<size_t>(level.Int(TER_LEVEL_FONT_ID))] = true;
    };
    for (const TerList& list : m_doc.lists)
        markLevels(list.levels);
    for (const TerListOverride& item : m_doc.listOverrides)
        markLevels(item.levels);
    // Every frame of an animation that shows is needed; chains are walked with a visited mark.
    std::vector<bool> visited(m_doc.fonts.size(), false);
    for (size_t i = 0; i < m_doc.fonts.size(); ++i) {
        if (!used[i] || !m_doc.fonts[i].animated)
            continue;
        size_t frame = static_cast<size_t>(m_doc.fonts[i].animation.FirstFrame());
        // A damaged chain may run in a circle: 3, 5, 3 ends at the second 3. The marks are shared
        // by all chains, as a frame already visited had the rest of its chain marked then.
        while (!visited[frame]) {
            visited[frame] = true;
            used[frame] = true;
            if (!m_doc.fonts[frame].animated)
                break;
            frame = static_cast<size_t>(m_doc.fonts[frame].animation.NextFrame());
            if (frame == 0)
                break;
        }
    }
}

// Empties the fonts that nothing uses, loads linked pictures within the bounds and fills in
// missing DIB sizes. Entries are emptied and not removed, so the font ids in the document stay
// valid.
void TerReader::FinishFonts()
{
    std::vector<bool> used;
    MarkUsedFonts(used);
    std::vector<bool> blank(m_doc.fonts.size(), false);
    // Linked pictures are decoded when they are shown: what they will take is counted here.
    uint64_t pixelsLeft = TER_MOST_PICTURE_PIXELS;
    bool tooLarge = false;
    for (size_t i = 0; i < m_doc.fonts.size(); ++i) {
        TerFontEntry& entry = m_doc.fonts[i];
        if (!used[i]) {
            EmptyFontEntry(entry);
            continue;
        }
        if (!entry.IsPicture())
            continue;
        if (!entry.linkName.empty()) {
            // Entries may name one file many times over, and so may the other texts of the page:
            // each loads a copy, so none is loaded once the pictures held have reached their bound.
            std::vector<uint8_t> bytes;
            const bool mayLoad = platform::MayHoldAnotherPicture();
            const bool loaded = mayLoad && m_options.linkLoader && m_options.linkLoader(entry.linkName, bytes);
            const uint64_t pixels = loaded ? TerRasterPixels(bytes) : 0;
            // Reported once for the document, however many pictures are refused. A file that the
            // loader does not find is not reported; it just shows as a blank.
            if ((pixels > pixelsLeft || (!mayLoad && m_options.linkLoader)) && !tooLarge) {
                m_report.Report(108, "Image Data");
                tooLarge = true;
            }
            // Just the pictures that are kept use up the budget. With 10 pixels left and pictures
            // of 6, 5 and 4, the first and the third are kept.
            if (loaded && pixels <= pixelsLeft) {
                pixelsLeft -= pixels;
                // The size is counted before the bytes are moved away.
                m_doc.heldPictures.Add(bytes.size());
                entry.linkedData = std::move(bytes);
            } else {
                // A picture whose file is missing or too large shows as a blank in the default font.
                entry = MakeTextFont(m_options.defaultFace, m_options.defaultTwips);
                blank[i] = true;
                continue;
            }
        }
        // Takes a missing width or height from the bitmap header. The 12-byte header has 16-bit
        // values at 4 and 6, the longer ones 32-bit values at 4 and 8; the 12 bytes checked here
        // cover both.
        if (entry.format.PictureKind() == TER_PICT_DIB && entry.imageInfo.size() >= 12 &&
            (entry.format.PictureWidth() == 0 || entry.format.PictureHeight() == 0)) {
            const uint8_t* h = entry.imageInfo.data();
            const uint32_t headerSize = platform::ReadLittleEndian32(h);
            int32_t width = 0, height = 0;
            if (headerSize == 12) {
                width = platform::ReadLittleEndian16(h + 4);
                height = platform::ReadLittleEndian16(h + 6);
            } else if (headerSize >= 40 && entry.imageInfo.size() >= 12) {
                width = GetInt(h + 4);
                height = GetInt(h + 8);
            }
            // A negative height marks rows stored from top to bottom; -4 is a height of 4.
            height = height < 0 ? -height : height;
            if (entry.format.PictureWidth() == 0)
                entry.format.SetPictureWidth(width);
            if (entry.format.PictureHeight() == 0)
                entry.format.SetPictureHeight(height);
        }
    }
    // Each character that stood for a lost picture becomes a space. The text keeps its length, so
    // formats and tags still match it.
    for (KitLine& line : m_lines) {
        for (size_t c = 0; c < line.text.size(); ++c) {
            if (blank[line.FormatAt(c)])
                line.text[c] = ' ';
        }
    }
}

// Puts a tag named after the section on the last character of the line, or renews the number in
// the one it already has. For section 3 the name is "Section3".
void TerReader::AddSectionTag(KitLine& line, int32_t section)
{
    if (line.text.empty())
        return;
    std::vector<TerTag>& tags = m_doc.tagTable;
    if (line.tags.empty())
        line.tags.assign(line.text.size(), 0);
    uint16_t& id = line.tags.back();
    const std::string name = FormatText("Section%d", section);
    std::vector<bool> visited(tags.size(), false);
    // Walks the tags chained to the character. The visited marks end the walk if a damaged chain
    // runs in a circle.
    for (size_t t = id; t != 0 && t < tags.size() && !visited[t]; t = static_cast<size_t>(tags[t].NextTag())) {
        visited[t] = true;
        if (tags[t].Kind() == TER_TAG_SECTION && tags[t].name == name) {
            tags[t].record.SetInt(20, section);
            return;
        }
    }
    if (tags.empty())
        tags.emplace_back(); // id 0 means no tag
    // Tag ids have 16 bits, so a full table gets no further tag.
    if (tags.size() >= 0xFFFF)
        return;
    TerTag tag;
    tag.record.SetInt(0, 1);
    tag.record.SetInt(8, TER_TAG_SECTION);
    tag.record.SetInt(20, section);
    // The new tag keeps the character's former tag id, so the tags it had are still found behind
    // the new one.
    tag.record.SetInt(24, id);
    tag.name = name;
    tags.push_back(std::move(tag));
    // The reference points into the line and not into the tag table, so it is still good after the
    // table has grown.
    id = static_cast<uint16_t>(tags.size() - 1);
}

// Finds the line that holds the break of each section. The lines are gone after JoinLines, so it
// collects line numbers that JoinLines turns into paragraph numbers.
void TerReader::AttachSectionData(std::vector<int32_t>& sectionLines)
{
    sectionLines.assign(m_doc.sections.size(), -1);
    bool reported = false;
    // Section 0 is not looked at, and its entry stays -1, which means no break line.
    for (size_t s = 1; s < m_doc.sections.size(); ++s) {
        TerSection& section = m_doc.sections[s];
        if (section.InUse() == 0)
            continue;
        const int32_t line = section.Int(32);
        if (line < 0 || static_cast<size_t>(line) >= m_lines.size()) {
            // A break among the lines skipped went with them, and was reported so.
            const bool skipped = line >= 0 && static_cast<size_t>(line) < m_lines.size() + m_skippedLines;
            if (!reported && !skipped) {
                m_report.Report(82, kReadCaption);
                reported = true;
            }
            section.SetInt(32, -1);
            continue;
        }
        sectionLines[s] = line;
        section.SetInt(32, 0);
        KitLine& kitLine = m_lines[static_cast<size_t>(line)];
        // Files before version 37 get the section's tag here, provided the line really ends with a
        // section break.
        if (m_version < 37 && !kitLine.text.empty() && static_cast<uint8_t>(kitLine.text.back()) == TER_SECT_CHAR)
            AddSectionTag(kitLine, static_cast<int32_t>(s));
    }
}

// Joins lines that were cut from one paragraph and moves them into the document. Formats are
// stored for each character; tags and lead bytes just where a paragraph has any.
void TerReader::JoinLines(const std::vector<int32_t>& sectionLines)
{
    std::vector<int32_t> paragraphOfLine(m_lines.size(), 0);
    std::vector<TerParagraph>& paras = m_doc.paragraphs;
    paras.clear();
    for (size_t l = 0; l < m_lines.size(); ++l) {
        KitLine& line = m_lines[l];
        bool join = false;
        // The lines "abc" and "def" with the same paragraph, cell and frame become "abcdef". A
        // break character at the end of the first, or an empty line on either side, keeps them
        // apart.
        if (!paras.empty() && !line.text.empty() && !IsSpecialLine(line.text)) {
            const TerParagraph& last = paras.back();
            join = !last.text.empty() && !IsBreakChar(last.LastChar()) && last.paraId == line.para &&
                   last.cellId == line.cell && last.frameId == line.frame;
        }
        if (!join) {
            paras.emplace_back();
            TerParagraph& para = paras.back();
            para.paraId = line.para;
            para.cellId = line.cell;
            para.frameId = line.frame;
            // An empty paragraph has no character to carry a font, so the line's single id is kept
            // beside it.
            if (line.text.empty())
                para.emptyFormat = line.single;
        }
        TerParagraph& para = paras.back();
        const size_t before = para.text.size();
        para.text += line.text;
        if (line.formats.empty())
            para.formats.insert(para.formats.end(), line.text.size(), line.single);
        else
            para.formats.insert(para.formats.end(), line.formats.begin(), line.formats.end());
        const bool anyTag = std::any_of(line.tags.begin(), line.tags.end(), [](uint16_t t) { return t != 0; });
        // The tags begin with the first line that has one. After 10 untagged characters a tagged
        // line of 5 first gets 10 zeros and then its own 5 ids, so the tags stay as long as the
        // text. The lead bytes below work the same way.
        if (anyTag || !para.tags.empty()) {
            para.tags.resize(before, 0);
            if (line.tags.empty())
                para.tags.resize(para.text.size(), 0);
            else
                para.tags.insert(para.tags.end(), line.tags.begin(), line.tags.end());
        }
        const bool anyLead = std::any_of(line.leads.begin(), line.leads.end(), [](uint8_t b) { return b != 0; });
        if (anyLead || !para.leadBytes.empty()) {
            para.leadBytes.resize(before, 0);
            if (line.leads.empty())
                para.leadBytes.resize(para.text.size(), 0);
            else
                para.leadBytes.insert(para.leadBytes.end(), line.leads.begin(), line.leads.end());
        }
        paragraphOfLine[l] = static_cast<int32_t>(paras.size() - 1);
    }
    if (paras.empty())
        paras.emplace_back();
    // The vector is empty for plain text and UTF-16, which have no section breaks to place.
    for (size_t s = 0; s < sectionLines.size() && s < m_doc.sections.size(); ++s) {
        if (sectionLines[s] >= 0)
            m_doc.sections[s].breakParagraph = paragraphOfLine[static_cast<size_t>(sectionLines[s])];
    }
    m_lines.clear();
}

} // namespace

// Makes the lengths in the record agree with the data the entry really has. Call it after changing
// the link name, source data or object data, since ReadFontEntry trusts these lengths when finding
// the next part.
void NormalizeFontEntry(TerFontEntry& entry)
{
    TerCharFormat& f = entry.format;
    // Counts the terminating zero: "p.png" gives 6, and no name gives 0.
    f.SetInt(88, entry.linkName.empty() ? 0 : static_cast<int32_t>(entry.linkName.size() + 1));
    f.SetInt(155, static_cast<int32_t>(entry.sourceData.size()));
    if (entry.sourceData.empty())
        f.SetInt(151, 0);
    if (f.ObjectKind() != 0)
        f.SetInt(60, static_cast<int32_t>(entry.objectData.size()));
    if (!entry.IsPicture())
        return;
    // A picture without pixels, header, object or link has nothing to show, so it becomes a text
    // font. The source data goes with it, and its two fields are cleared again.
    if (entry.imageData.empty() && entry.imageInfo.empty() && entry.objectData.empty() && entry.linkName.empty()) {
        f.SetStyle(f.Style() & ~TER_PICT);
        entry.animated = false;
        entry.animation = TerAnimation{};
        entry.sourceData.clear();
        f.SetInt(151, 0);
        f.SetInt(155, 0);
    }
}

// Takes all picture, object and animation data out but leaves the other character attributes, so
// the entry still works as a text font under the same id.
void EmptyFontEntry(TerFontEntry& entry)
{
    entry.imageData.clear();
    entry.imageInfo.clear();
    entry.objectData.clear();
    entry.sourceData.clear();
    entry.linkName.clear();
    entry.linkedData.clear();
    entry.animated = false;
    entry.animation = TerAnimation{};
    entry.format.SetObjectKind(0);
    entry.format.SetStyle(entry.format.Style() & ~TER_PICT);
    NormalizeFontEntry(entry);
}

// Splits a packed bitmap into its header with colour table and its pixels. The entry is changed
// after all checks have passed, so a false result leaves it as it was.
bool SetDibPicture(TerFontEntry& entry, std::span<const uint8_t> dib)
{
    if (dib.size() < 12)
        return false;
    const uint32_t headerSize = platform::ReadLittleEndian32(dib.data());
    uint64_t colours = 0;
    uint32_t bits = 0;
    int32_t width = 0, height = 0;
    if (headerSize == 12) {
        width = platform::ReadLittleEndian16(dib.data() + 4);
        height = platform::ReadLittleEndian16(dib.data() + 6);
        bits = platform::ReadLittleEndian16(dib.data() + 10);
        // The 12-byte header is followed by colours of 3 bytes: 8 bits per pixel give 256 * 3 =
        // 768. Above 8 bits there is no table.
        colours = bits <= 8 ? (1u << bits) * 3u : 0;
    } else if (headerSize >= 40 && headerSize <= dib.size()) {
        width = GetInt(dib.data() + 4);
        height = GetInt(dib.data() + 8);
        bits = platform::ReadLittleEndian16(dib.data() + 14);
        const uint32_t compression = platform::ReadLittleEndian32(dib.data() + 16);
        const uint32_t used = platform::ReadLittleEndian32(dib.data() + 32);
        // A stored number of colours goes before the one that follows from the depth. With 4 bits
        // and no number there are 16 entries of 4 bytes, 64 in all.
        uint64_t entries = used != 0 ? used : bits <= 8 ? (1u << bits) : 0;
        colours = entries * 4;
        // With compression 3 three 4-byte colour masks follow a 40-byte header; longer headers
        // have them inside.
        if (compression == 3 && headerSize == 40)
            colours += 12;
    } else {
        return false;
    }
    // The sum is formed in 64 bits, so a huge number of colours fails here and does not wrap to a
    // small size.
    if (bits == 0 || bits > 32 || headerSize + colours > dib.size())
        return false;
    const size_t infoSize = static_cast<size_t>(headerSize + colours);
    entry.imageInfo.assign(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(infoSize));
    entry.imageData.assign(dib.begin() + static_cast<std::ptrdiff_t>(infoSize), dib.end());
    entry.format.SetStyle(entry.format.Style() | TER_PICT);
    entry.format.SetPictureKind(TER_PICT_DIB);
    entry.format.SetPictureWidth(width);
    entry.format.SetPictureHeight(height < 0 ? -height : height);
    return true;
}

// Tells the format from the first two bytes and then from the info block at the end. The byte
// order mark goes first here, which is why TerRead looks for a whole native document itself before
// it relies on this.
int ReadFileInfo(std::span<const uint8_t> source, std::array<uint8_t, TER_INFO_SIZE>* infoBlock)
{
    if (source.size() >= 2 && source[0] == 0xFF && source[1] == 0xFE)
        return SAVE_UTF16;
    if (source.size() >= TER_INFO_SIZE) {
        const uint8_t* info = source.data() + source.size() - TER_INFO_SIZE;
        if (info[0] == TER_END_BYTE && info[1] == TER_INFO_SIGNATURE) {
            if (infoBlock)
                std::memcpy(infoBlock->data(), info, TER_INFO_SIZE);
            return SAVE_TER;
        }
    }
    return SAVE_TEXT;
}

// Walks the lines as the text part is read (the first line deciding CR or CR LF) to the
// separator line; the position after its delimiter, or npos.
static size_t FindFormatPart(std::span<const uint8_t> source)
{
    const uint8_t* data = source.data();
    const size_t size = source.size();
    size_t pos = 0;
    bool first = true, crLf = true;
    while (pos < size) {
        const void* found = std::memchr(data + pos, '\r', size - pos);
        if (!found)
            return std::string::npos;
        const size_t cr = static_cast<size_t>(static_cast<const uint8_t*>(found) - data);
        size_t next = cr + 1;
        // The line rules must stay the same as in ReadTextPart. Otherwise a document could be
        // taken for native here and its separator line not be found there.
        if (first)
            crLf = next < size && data[next] == '\n';
        first = false;
        if (crLf && next < size && data[next] == '\n')
            ++next;
        if (cr - pos == kSeparatorLength && std::memcmp(data + pos, kTerSeparator, kSeparatorLength) == 0)
            return next;
        pos = next;
    }
    return std::string::npos;
}

bool IsRtfSource(std::span<const uint8_t> source)
{
    static constexpr char kStart[] = "{\\rtf";
    return source.size() >= 5 && std::memcmp(source.data(), kStart, 5) == 0;
}

// Fills the document even when the result is FALSE, which means that at least one failure was
// reported. The caller may then still use what was read.
BOOL TerRead(CTerDocument& doc, std::span<const uint8_t> source, const TerOptions& options,
             std::vector<TerMessage>* messages)
{
    TerReporter reporter(options.suppressMessages, messages);
    // A whole native document (its info block and its separator line) is read as one before RTF
    // and UTF-16 are offered it: its text may well begin with "{\rtf" or with the bytes FF FE,
    // and a document this program wrote must read back as it was written.
    const bool native = source.size() >= TER_INFO_SIZE && source[source.size() - TER_INFO_SIZE] == TER_END_BYTE &&
                        source[source.size() - TER_INFO_SIZE + 1] == TER_INFO_SIGNATURE &&
                        FindFormatPart(source) != std::string::npos;
    if (!native && IsRtfSource(source)) {
        ReadRtf(doc, source, options, reporter);
    } else {
        TerReader reader(doc, options, reporter);
        reader.Read(source, native);
    }
    // Done after either reader, so that pictures from RTF are counted in the same way.
    CountHeldPictures(doc);
    return reporter.Failed() ? FALSE : TRUE;
}

BOOL TerReadFile(CTerDocument& doc, const std::string& path, const TerOptions& options,
                 std::vector<TerMessage>* messages)
{
    // A course names the document files beside it: only a regular file is read, so that a pipe
    // or a device of the name cannot hold the program waiting for data.
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::modeRegularOnly)) {
        TerReporter reporter(options.suppressMessages, messages);
        reporter.Report(28, kReadCaption);
        return FALSE;
    }
    // The size is checked before anything is allocated for it: no text box holds a document
    // larger than this, pictures and all.
    constexpr uint64_t kMostFileBytes = uint64_t{1} << 30;
    const uint64_t length = file.GetLength();
    std::vector<uint8_t> bytes;
    // A longer file leaves the vector empty, so the comparison below fails and it is reported like
    // a read error. An empty file passes with 0 bytes and gives an empty document.
    if (length <= kMostFileBytes)
        bytes.resize(static_cast<size_t>(length));
    if (bytes.size() != length || file.Read(bytes.data(), static_cast<UINT>(length)) != length) {
        TerReporter reporter(options.suppressMessages, messages);
        reporter.Report(29, kReadCaption);
        return FALSE;
    }
    return TerRead(doc, bytes, options, messages);
}

// Reads the pixel count from the header of a PNG or JPEG without decoding it. The result is 0 for
// other data and for a header that is cut off, so such a picture uses nothing of the pixel budget.
uint64_t TerRasterPixels(std::span<const uint8_t> bytes)
{
    // Neither helper checks its range; the callers below make sure the bytes are there.
    auto big16 = [&](size_t at) { return static_cast<uint32_t>(bytes[at]) << 8 | bytes[at + 1]; };
    auto big32 = [&](size_t at) { return big16(at) << 16 | big16(at + 2); };
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The width stands at 16 and the height at 20, so 24 bytes are enough. They are multiplied in
    // 64 bits, as two 32-bit sizes could overflow.
    if (bytes.size() >= 24 && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0 &&
        std::memcmp(bytes.data() + 12, "IHDR", 4) == 0)
        return uint64_t{big32(16)} * big32(20);
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return 0;
    // JPEG: the segments up to the frame header, which gives the height and the width.
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF)
            return 0;
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2; // no length
            continue;
        }
        const size_t length = big16(at + 2);
        // C4, C8 and CC lie in the range of the frame headers but do not carry a picture size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return at + 9 <= bytes.size() ? uint64_t{big16(at + 5)} * big16(at + 7) : 0;
        if (length < 2)
            return 0;
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 20.
        at += 2 + length;
    }
    return 0;
}

// Returns the former decoder, so that a caller can put it back later.
TerRasterDecoder SetTerRasterDecoder(TerRasterDecoder decoder)
{
    std::lock_guard<std::mutex> lock(g_rasterMutex);
    return std::exchange(g_rasterDecoder, std::move(decoder));
}

// Gives a copy made under the lock. The caller runs the decoder without holding the lock, and
// replacing it meanwhile does not disturb that run.
TerRasterDecoder GetTerRasterDecoder()
{
    std::lock_guard<std::mutex> lock(g_rasterMutex);
    return g_rasterDecoder;
}
