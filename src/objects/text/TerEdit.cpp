/*
 * Reads and edits a document through flat character positions, counted over the text of all
 * paragraphs in order, marks included. TerPositions turns a position into a paragraph and an
 * offset; the functions then work on the paragraph's text and its parallel arrays of formats, tags
 * and lead bytes. Those arrays hold ids into tables shared by the whole document, so a change of
 * format adds or finds a table entry and stores its id, and leaves existing entries as they are. A
 * TerPositions is a snapshot: after an edit it still describes the old layout, which the insert
 * functions use to work out their result.
 */
#include "objects/text/TerEdit.h"

#include <algorithm>
#include <map>

#include "objects/text/TerCodePage.h"

namespace {

// The cell mark is left out on purpose: callers treat it apart, since it closes a table cell and
// must not be merged away like these marks.
bool IsParagraphMark(uint8_t c)
{
    return c == TER_PARA_CHAR || c == TER_SECT_CHAR || c == TER_PAGE_CHAR;
}

// The mark that ends a paragraph, or 0 when its last character is text.
uint8_t FinalMark(const TerParagraph& para)
{
    const uint8_t c = para.LastChar();
    return IsParagraphMark(c) || c == TER_CELL_CHAR ? c : 0;
}

uint16_t FormatOf(const TerParagraph& para, size_t i)
{
    // An index past the array falls back to font 0, so paragraphs that were not normalized can
    // still be read.
    return i < para.formats.size() ? para.formats[i] : 0;
}

// Keeps the per-character arrays as long as the text.
void Normalize(TerParagraph& para)
{
    // Missing formats repeat the last known one, or emptyFormat when there is none: five
    // characters with formats {1, 2} become {1, 2, 2, 2, 2}.
    para.formats.resize(para.text.size(), para.formats.empty() ? para.emptyFormat : para.formats.back());
    // An empty tags or leadBytes array stands for all zeros and stays empty; once it has entries
    // it must match the text one for one.
    if (!para.tags.empty())
        para.tags.resize(para.text.size(), 0);
    if (!para.leadBytes.empty())
        para.leadBytes.resize(para.text.size(), 0);
}

void InsertInto(TerParagraph& para, size_t at, std::string_view bytes, uint16_t format)
{
    // The arrays have to match the text before the insert, or the iterators at the offset could
    // lie past their ends. The new bytes get one format, no tag and no lead byte.
    Normalize(para);
    at = std::min(at, para.text.size());
    para.text.insert(at, bytes);
    para.formats.insert(para.formats.begin() + static_cast<std::ptrdiff_t>(at), bytes.size(), format);
    if (!para.tags.empty())
        para.tags.insert(para.tags.begin() + static_cast<std::ptrdiff_t>(at), bytes.size(), 0);
    if (!para.leadBytes.empty())
        para.leadBytes.insert(para.leadBytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.size(), 0);
}

void EraseFrom(TerParagraph& para, size_t a, size_t b)
{
    // Removes the half-open range from a to b from the text and from each array in use, so that
    // index i keeps meaning the same character in all of them. An end past the text is cut back,
    // and an empty or reversed range changes nothing.
    Normalize(para);
    b = std::min(b, para.text.size());
    if (a >= b)
        return;
    para.text.erase(a, b - a);
    para.formats.erase(para.formats.begin() + static_cast<std::ptrdiff_t>(a),
                       para.formats.begin() + static_cast<std::ptrdiff_t>(b));
    if (!para.tags.empty())
        para.tags.erase(para.tags.begin() + static_cast<std::ptrdiff_t>(a), para.tags.begin() + static_cast<std::ptrdiff_t>(b));
    if (!para.leadBytes.empty())
        para.leadBytes.erase(para.leadBytes.begin() + static_cast<std::ptrdiff_t>(a),
                             para.leadBytes.begin() + static_cast<std::ptrdiff_t>(b));
}

// Appends the second paragraph's characters to the first.
void AppendParagraph(TerParagraph& to, const TerParagraph& from)
{
    // The first paragraph keeps its own paragraph format, cell and frame; only characters and
    // their arrays come over. The second is copied so that it can be normalized without touching
    // the caller's.
    Normalize(to);
    TerParagraph tail = from;
    Normalize(tail);
    // An empty first paragraph has no character format worth keeping, so it takes the other's.
    // This must be tested before the text is joined.
    if (to.text.empty() && !tail.text.empty())
        to.emptyFormat = tail.emptyFormat;
    const size_t before = to.text.size();
    to.text += tail.text;
    to.formats.insert(to.formats.end(), tail.formats.begin(), tail.formats.end());
    if (!to.tags.empty() || !tail.tags.empty()) {
        // When only one side has tags, the other is padded with zeros first: "abc" without tags
        // and "de" with {0, 4} give {0, 0, 0, 0, 4}. Lead bytes below work the same way.
        to.tags.resize(before, 0);
        tail.tags.resize(tail.text.size(), 0);
        to.tags.insert(to.tags.end(), tail.tags.begin(), tail.tags.end());
    }
    if (!to.leadBytes.empty() || !tail.leadBytes.empty()) {
        to.leadBytes.resize(before, 0);
        tail.leadBytes.resize(tail.text.size(), 0);
        to.leadBytes.insert(to.leadBytes.end(), tail.leadBytes.begin(), tail.leadBytes.end());
    }
}

// Cuts a paragraph at an offset: the returned paragraph holds the rest, with the same ids.
TerParagraph SplitOff(TerParagraph& para, size_t at)
{
    Normalize(para);
    at = std::min(at, para.text.size());
    TerParagraph tail;
    tail.paraId = para.paraId;
    tail.cellId = para.cellId;
    tail.frameId = para.frameId;
    // The rest may turn out empty, so it remembers a format for later typing: that of the
    // character at the cut, else the one before it, else the paragraph's own.
    tail.emptyFormat = at < para.formats.size() ? para.formats[at] : (at > 0 ? para.formats[at - 1] : para.emptyFormat);
    tail.text = para.text.substr(at);
    tail.formats.assign(para.formats.begin() + static_cast<std::ptrdiff_t>(at), para.formats.end());
    if (!para.tags.empty())
        tail.tags.assign(para.tags.begin() + static_cast<std::ptrdiff_t>(at), para.tags.end());
    if (!para.leadBytes.empty())
        tail.leadBytes.assign(para.leadBytes.begin() + static_cast<std::ptrdiff_t>(at), para.leadBytes.end());
    // The head is shortened last, because the copies above still read the part being removed.
    EraseFrom(para, at, para.text.size());
    return tail;
}

// The Symbol font's signs from 0x20 on (0 where the font has none).
constexpr uint16_t kSymbolFont[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C,
    0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039,
    0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6,
    0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3,
    0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, 0x203E,
    0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC,
    0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6,
    0x007B, 0x007C, 0x007D, 0x223C, 0,      // 0x7F
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      // 0x80-0x9F
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190,
    0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260,
    0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205,
    0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9,
    0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA,
    0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8,
    0x23A9, 0x23AA, 0,      0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5,
    0x23A6, 0x23AB, 0x23AC, 0x23AD, 0};

// The few Wingdings signs bullets use; any other becomes a bullet.
uint32_t WingdingsToUnicode(uint8_t byte)
{
    switch (byte) {
    case 0x6C: return 0x25CF;
    case 0x6E: return 0x25A0;
    case 0x71: return 0x2751;
    case 0x75: return 0x25C6;
    case 0x76: return 0x2756;
    case 0xA7: return 0x25AA;
    case 0xD8: return 0x27A2;
    case 0xFC: return 0x2714;
    case 0xFB: return 0x2718;
    // Control bytes pass through unchanged, so tabs and marks do not turn into bullets.
    default: return byte < 0x20 ? byte : 0x2022;
    }
}

bool FaceIs(const TerCharFormat& format, const char* face)
{
    std::string name = format.FaceName();
    if (name.empty())
        name = format.Text(8, 31);
    // Equal lengths are required first, which also keeps the loop below inside face. Case is
    // ignored, but the whole name must match: "SYMBOL" is Symbol, "Symbol Bar" is not.
    if (name.size() != std::char_traits<char>::length(face))
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(face[i])))
            return false;
    }
    return true;
}

} // namespace

// Holds the start of each paragraph and, as one extra entry, the total length. Paragraphs of 3, 0
// and 4 characters give {0, 3, 3, 7}; a document without paragraphs gives {0}, which is why the
// other methods test for fewer than two entries.
TerPositions::TerPositions(const CTerDocument& doc)
{
    m_starts.reserve(doc.paragraphs.size() + 1);
    int at = 0;
    for (const TerParagraph& para : doc.paragraphs) {
        m_starts.push_back(at);
        at += static_cast<int>(para.text.size());
    }
    m_starts.push_back(at);
}

int TerPositions::ParagraphStart(int paragraph) const
{
    // Indexes outside the document are cut to its start or end; the index just past the last
    // paragraph also gives the total length, through the extra entry.
    if (paragraph <= 0)
        return 0;
    if (paragraph >= static_cast<int>(m_starts.size()))
        return Length();
    return m_starts[static_cast<size_t>(paragraph)];
}

TerPlace TerPositions::PlaceOf(int position) const
{
    if (m_starts.size() < 2)
        return {};
    // The search leaves out the extra entry, so the end of the document belongs to the last
    // paragraph. With {0, 3, 3, 7}, position 2 is paragraph 0 offset 2, position 3 is paragraph 2
    // offset 0, and position 7 is paragraph 2 offset 4.
    position = std::clamp(position, 0, Length());
    // The last paragraph starting at or before the position (of equal starts, the later).
    auto it = std::upper_bound(m_starts.begin(), m_starts.end() - 1, position);
    const int paragraph = static_cast<int>(it - m_starts.begin()) - 1;
    return {paragraph, position - m_starts[static_cast<size_t>(paragraph)]};
}

int TerPositions::PositionOf(TerPlace place) const
{
    if (m_starts.size() < 2)
        return 0;
    // Both parts are clamped, so a place outside the text gives the nearest valid position. The
    // end of one paragraph and the start of the next share a number, so PlaceOf may return a
    // different place for it.
    const int paragraph = std::clamp(place.paragraph, 0, ParagraphCount() - 1);
    const int length = m_starts[static_cast<size_t>(paragraph) + 1] - m_starts[static_cast<size_t>(paragraph)];
    return m_starts[static_cast<size_t>(paragraph)] + std::clamp(place.offset, 0, length);
}

uint32_t SymbolFontToUnicode(uint8_t byte)
{
    if (byte < 0x20)
        return byte;
    // The table starts at 0x20: byte 0x61 reads entry 0x41, which is 0x03B1, the Greek alpha. A
    // byte with no sign becomes a space.
    const uint16_t c = kSymbolFont[byte - 0x20];
    return c ? c : 0x20;
}

// Tries the sources in a fixed order: the lead byte, the Symbol and Wingdings fonts, plain ASCII,
// then the code page of the font's character set. An index past the text gives 0.
uint32_t TerCharacterToUnicode(const CTerDocument& doc, const TerParagraph& para, size_t index)
{
    if (index >= para.text.size())
        return 0;
    const uint8_t byte = static_cast<uint8_t>(para.text[index]);
    const TerCharFormat& format = doc.Font(FormatOf(para, index)).format;
    const uint8_t charSet = format.CharSet();
    const int codePage = CharSetToCodePage(charSet);
    const uint8_t lead = index < para.leadBytes.size() ? para.leadBytes[index] : 0;
    // A double-byte character takes one place in the text: its second byte is stored there and its
    // first in leadBytes. If the font's code page is not a double-byte one, or the pair has no
    // meaning in it, the result is '?'.
    if (lead != 0) {
        const uint32_t c = IsDoubleByteCodePage(codePage) ? DoubleByteToUnicode(lead, byte, codePage) : 0;
        return c ? c : '?';
    }
    if (charSet == SYMBOL_CHARSET || FaceIs(format, "Symbol"))
        return SymbolFontToUnicode(byte);
    if (FaceIs(format, "Wingdings"))
        return WingdingsToUnicode(byte);
    // This shortcut must come after the font tests, because in Symbol and Wingdings the bytes
    // below 0x80 are signs, not letters.
    if (byte < 0x80)
        return byte;
    return CodePageByteToUnicode(byte, codePage);
}

std::string TerRangeToUtf8(const CTerDocument& doc, int from, int to, bool withHidden)
{
    // The ends may come in either order; the character at the higher one is not included.
    if (from > to)
        std::swap(from, to);
    const TerPositions positions(doc);
    const TerPlace first = positions.PlaceOf(from);
    const TerPlace last = positions.PlaceOf(to);
    std::string out;
    for (int p = first.paragraph; p <= last.paragraph && p < static_cast<int>(doc.paragraphs.size()); ++p) {
        const TerParagraph& para = doc.paragraphs[static_cast<size_t>(p)];
        const size_t a = p == first.paragraph ? static_cast<size_t>(first.offset) : 0;
        const size_t b = p == last.paragraph ? static_cast<size_t>(last.offset) : para.text.size();
        // A row of two cells "a" and "b" has produced "a", tab, "b", tab by now; turning the last
        // tab into a line end gives one line with tab-separated cells. The row end's own
        // characters are not copied, and it counts only if the range covers part of it.
        if (para.IsRowEnd()) {
            if (a < b) {
                // The row's last cell gave a tab; the row ends the line instead.
                if (!out.empty() && out.back() == '\t')
                    out.back() = '\n';
                else
                    out += '\n';
            }
            continue;
        }
        for (size_t i = a; i < b && i < para.text.size(); ++i) {
            const uint8_t c = static_cast<uint8_t>(para.text[i]);
            const int32_t style = doc.Font(FormatOf(para, i)).format.Style();
            // Picture characters are left out even when hidden text is wanted, so this test comes
            // before the hidden one.
            if (style & TER_PICT)
                continue;
            if ((style & TER_HIDDEN) && !withHidden)
                continue;
            // A cell mark ends a cell only as the paragraph's last character; anywhere else it
            // goes on to the tests below. Control characters that match none of them are dropped.
            if (c == TER_CELL_CHAR && i + 1 == para.text.size()) {
                out += '\t';
            } else if (IsParagraphMark(c) || c == TER_LINE_CHAR) {
                out += '\n';
            } else if (c == '\t') {
                out += '\t';
            } else if (c >= 0x20) {
                AppendUtf8(out, TerCharacterToUnicode(doc, para, i));
            }
        }
    }
    return out;
}

std::string TerRangeBytes(const CTerDocument& doc, int from, int to)
{
    // Unlike TerRangeToUtf8, this copies the stored bytes as they are: marks, row ends, hidden
    // text and picture characters stay in, and nothing is converted. One byte comes out for each
    // position in the range.
    if (from > to)
        std::swap(from, to);
    const TerPositions positions(doc);
    const TerPlace first = positions.PlaceOf(from);
    const TerPlace last = positions.PlaceOf(to);
    std::string out;
    for (int p = first.paragraph; p <= last.paragraph && p < static_cast<int>(doc.paragraphs.size()); ++p) {
        const std::string& text = doc.paragraphs[static_cast<size_t>(p)].text;
        const size_t a = p == first.paragraph ? static_cast<size_t>(first.offset) : 0;
        const size_t b = p == last.paragraph ? static_cast<size_t>(last.offset) : text.size();
        if (a < b && a < text.size())
            out.append(text, a, std::min(b, text.size()) - a);
    }
    return out;
}

uint16_t TerFormatAt(const CTerDocument& doc, int position)
{
    if (doc.paragraphs.empty())
        return 0;
    const TerPlace place = TerPositions(doc).PlaceOf(position);
    const TerParagraph& para = doc.paragraphs[static_cast<size_t>(place.paragraph)];
    if (para.text.empty())
        return para.emptyFormat;
    // Typing continues the character before the position. At the start of a paragraph there is
    // none in it, so its first character is used, not the mark of the paragraph above.
    size_t at = place.offset > 0 ? static_cast<size_t>(place.offset) - 1 : 0;
    at = std::min(at, para.text.size() - 1);
    // Typing after a picture takes the text format before it.
    while (at > 0 && (doc.Font(FormatOf(para, at)).format.Style() & TER_PICT))
        --at;
    return FormatOf(para, at);
}

int TerInsertText(CTerDocument& doc, int position, std::string_view bytes, uint16_t format)
{
    if (doc.paragraphs.empty())
        doc.paragraphs.emplace_back();
    const TerPositions positions(doc);
    const TerPlace place = positions.PlaceOf(position);
    size_t paragraph = static_cast<size_t>(place.paragraph);
    // Nothing may be typed into the paragraph that closes a table row; the position comes back
    // unchanged apart from clamping.
    if (doc.paragraphs[paragraph].IsRowEnd())
        return positions.PositionOf(place);
    size_t at = static_cast<size_t>(place.offset);
    int inserted = 0;
    std::string run;
    // Plain bytes are gathered and inserted in one step. This has to run before a paragraph is
    // cut, so that the offset already stands behind the text typed so far.
    auto flush = [&] {
        if (run.empty())
            return;
        InsertInto(doc.paragraphs[paragraph], at, run, format);
        at += run.size();
        inserted += static_cast<int>(run.size());
        run.clear();
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(bytes[i]);
        if (c == '\r' || c == '\n') {
            // A CR LF pair makes one mark, so "a\r\nb" adds three characters: 'a', the mark and
            // 'b'.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            flush();
            // The part behind the place moves into a new paragraph with its old mark, and the head
            // gets a new one. Both keep the same paragraph format and cell. Work goes on by index,
            // not by reference, because the insert can move the paragraphs in memory.
            TerParagraph tail = SplitOff(doc.paragraphs[paragraph], at);
            InsertInto(doc.paragraphs[paragraph], at, std::string(1, static_cast<char>(TER_PARA_CHAR)), format);
            doc.paragraphs.insert(doc.paragraphs.begin() + static_cast<std::ptrdiff_t>(paragraph) + 1, std::move(tail));
            ++paragraph;
            at = 0;
            ++inserted;
            continue;
        }
        // Control characters carry the document's structure: typed or pasted ones are dropped.
        if (c < 0x20 && c != '\t')
            continue;
        run += static_cast<char>(c);
    }
    flush();
    // The snapshot predates the edits, so this is the clamped start plus the characters really
    // added, which is the place just behind them.
    return positions.PositionOf(place) + inserted;
}

int TerAddParaFormat(CTerDocument& doc, const TerParaFormat& format)
{
    // Equal formats share one entry, so its index may be in use by many paragraphs; callers change
    // a copy and add it here instead of editing the entry.
    for (size_t i = 0; i < doc.paraFormats.size(); ++i) {
        if (doc.paraFormats[i] == format)
            return static_cast<int32_t>(i);
    }
    doc.paraFormats.push_back(format);
    return static_cast<int32_t>(doc.paraFormats.size() - 1);
}

int TerInsertDocument(CTerDocument& doc, int position, const CTerDocument& other)
{
    if (other.paragraphs.empty())
        return position;
    if (doc.paragraphs.empty())
        doc.paragraphs.emplace_back();
    const TerPositions positions(doc);
    const TerPlace place = positions.PlaceOf(position);
    const int start = positions.PositionOf(place);
    size_t paragraph = static_cast<size_t>(place.paragraph);
    if (doc.paragraphs[paragraph].IsRowEnd())
        return start;

    // The other document's tables join this one's.
    std::vector<uint16_t> fontMap(other.fonts.size());
    for (size_t i = 0; i < other.fonts.size(); ++i)
        fontMap[i] = doc.AddFont(other.fonts[i]);
    auto mapFont = [&](uint16_t id) -> uint16_t { return id < fontMap.size() ? fontMap[id] : 0; };
    std::vector<int32_t> tabMap(other.tabs.size(), 0);
    // Tab id 0 means no tabs and stays 0. Equal sets are reused, and once the table holds 600
    // entries a new set is not added, which leaves its paragraphs without tabs.
    for (size_t i = 1; i < other.tabs.size(); ++i) {
        auto found = std::find(doc.tabs.begin(), doc.tabs.end(), other.tabs[i]);
        if (found != doc.tabs.end()) {
            tabMap[i] = static_cast<int32_t>(found - doc.tabs.begin());
        } else if (doc.tabs.size() < 600) {
            doc.tabs.push_back(other.tabs[i]);
            tabMap[i] = static_cast<int32_t>(doc.tabs.size() - 1);
        }
    }
    // Bullets are appended without looking for equal ones, so their ids only shift: with five
    // already here, the other document's bullet 2 becomes 7.
    const int32_t bulletBase = static_cast<int32_t>(doc.bullets.size());
    doc.bullets.insert(doc.bullets.end(), other.bullets.begin(), other.bullets.end());
    std::vector<int32_t> paraMap(other.paraFormats.size(), 0);
    for (size_t i = 0; i < other.paraFormats.size(); ++i) {
        TerParaFormat format = other.paraFormats[i];
        const int32_t tab = format.TabId();
        format.SetTabId(tab > 0 && static_cast<size_t>(tab) < tabMap.size() ? tabMap[static_cast<size_t>(tab)] : 0);
        const int32_t bullet = format.BulletId();
        format.SetBulletId(bullet >= 0 && static_cast<size_t>(bullet) < other.bullets.size() ? bullet + bulletBase : 0);
        // Styles are not brought over, so a style id from the other document would point at an
        // unrelated one here.
        format.SetStyleId(0);
        paraMap[i] = TerAddParaFormat(doc, format);
    }
    auto mapPara = [&](int32_t id) { return id >= 0 && static_cast<size_t>(id) < paraMap.size() ? paraMap[static_cast<size_t>(id)] : 0; };

    // Text going into a cell or frame takes on that cell and frame, so the other document's rows,
    // cells and frames are not needed.
    const bool intoCell = doc.paragraphs[paragraph].cellId != 0 || doc.paragraphs[paragraph].frameId != 0;
    const int32_t rowBase = static_cast<int32_t>(doc.rows.size()) - 1;
    // Slot 0 is reserved and is not copied, hence the minus one: with 4 cells here, the other
    // document's cell 1 lands at index 4, which is 1 + 3. The bases must be taken before the
    // tables grow. Links of 0 mean none and are left alone.
    const int32_t cellBase = static_cast<int32_t>(doc.cells.size()) - 1;
    const int32_t frameBase = static_cast<int32_t>(doc.frames.size()) - 1;
    if (!intoCell) {
        for (size_t i = 1; i < other.rows.size(); ++i) {
            TerRow row = other.rows[i];
            if (row.FirstCell() > 0)
                row.SetFirstCell(row.FirstCell() + cellBase);
            doc.rows.push_back(row);
        }
        for (size_t i = 1; i < other.cells.size(); ++i) {
            TerCell cell = other.cells[i];
            if (cell.Row() > 0)
                cell.SetRow(cell.Row() + rowBase);
            if (cell.NextCell() > 0)
                cell.SetNextCell(cell.NextCell() + cellBase);
            if (cell.ParentCell() > 0)
                cell.SetParentCell(cell.ParentCell() + cellBase);
            doc.cells.push_back(cell);
        }
        for (size_t i = 1; i < other.frames.size(); ++i)
            doc.frames.push_back(other.frames[i]);
    }

    std::vector<TerParagraph> incoming;
    for (const TerParagraph& source : other.paragraphs) {
        TerParagraph para = source;
        Normalize(para);
        // Tag ids refer to the other document's tag table, which is not merged, so bookmarks do
        // not come along.
        para.tags.clear();
        for (uint16_t& f : para.formats)
            f = mapFont(f);
        para.emptyFormat = mapFont(para.emptyFormat);
        para.paraId = mapPara(para.paraId);
        if (intoCell) {
            // A table cannot go into a cell or frame here: its text goes in as paragraphs.
            if (para.IsRowEnd())
                continue;
            if (para.LastChar() == TER_CELL_CHAR)
                para.text.back() = static_cast<char>(TER_PARA_CHAR);
            para.cellId = doc.paragraphs[paragraph].cellId;
            para.frameId = doc.paragraphs[paragraph].frameId;
        } else {
            para.cellId = para.cellId > 0 && static_cast<size_t>(para.cellId) < other.cells.size() ? para.cellId + cellBase : 0;
            para.frameId =
                para.frameId > 0 && static_cast<size_t>(para.frameId) < other.frames.size() ? para.frameId + frameBase : 0;
        }
        incoming.push_back(std::move(para));
    }
    // This happens when a document made up of row ends goes into a cell. Leaving before the cut
    // keeps the target paragraph whole.
    if (incoming.empty())
        return start;

    TerParagraph tail = SplitOff(doc.paragraphs[paragraph], static_cast<size_t>(place.offset));
    int length = 0;
    for (const TerParagraph& para : incoming)
        length += static_cast<int>(para.text.size());
    // This reference holds until the insert at the end: the new paragraphs are gathered in a
    // separate vector, so nothing moves the head while it is in use.
    TerParagraph& head = doc.paragraphs[paragraph];
    const bool plainFirst = incoming.front().cellId == 0 && incoming.front().frameId == 0;
    size_t next = paragraph + 1;
    size_t firstIncoming = 0;
    // The first incoming paragraph continues the head's text and therefore takes the head's
    // paragraph format, not its own.
    if (plainFirst || intoCell) {
        AppendParagraph(head, incoming.front());
        firstIncoming = 1;
    } else {
        // The table starts a paragraph of its own.
        InsertInto(head, head.text.size(), std::string(1, static_cast<char>(TER_PARA_CHAR)), TerFormatAt(doc, start));
        ++length;
    }
    std::vector<TerParagraph> rest(incoming.begin() + static_cast<std::ptrdiff_t>(firstIncoming), incoming.end());
    // Text after the place joins the last incoming paragraph when that has no mark of its own.
    const TerParagraph& last = firstIncoming == incoming.size() ? head : rest.back();
    // Inserting "xy" without a mark between "ab" and "cd" gives one paragraph, "abxycd"; with a
    // mark after "xy", "cd" stays a paragraph of its own. The answer is worked out before the
    // push_back below, which may move the paragraph that last refers to.
    const bool lastOpen = FinalMark(last) == 0 && last.cellId == tail.cellId && last.frameId == tail.frameId;
    if (lastOpen) {
        if (rest.empty())
            AppendParagraph(head, tail);
        else
            AppendParagraph(rest.back(), tail);
    } else {
        rest.push_back(std::move(tail));
    }
    doc.paragraphs.insert(doc.paragraphs.begin() + static_cast<std::ptrdiff_t>(next), rest.begin(), rest.end());
    return start + length;
}

int TerDeleteRange(CTerDocument& doc, int from, int to)
{
    if (from > to)
        std::swap(from, to);
    if (from == to || doc.paragraphs.empty())
        return 0;
    const TerPositions positions(doc);
    const TerPlace first = positions.PlaceOf(from);
    const TerPlace last = positions.PlaceOf(to);
    int deleted = 0;
    // Goes from the last paragraph to the first, because joining removes the paragraph after the
    // current one; the indexes and offsets still to be visited then stay valid. With "ab" and
    // "cd", each closed by a mark, deleting 1 to 4 first takes 'c', then 'b' and the mark, and
    // leaves "ad" with its mark.
    for (int p = last.paragraph; p >= first.paragraph; --p) {
        TerParagraph& para = doc.paragraphs[static_cast<size_t>(p)];
        const size_t length = para.text.size();
        size_t a = p == first.paragraph ? static_cast<size_t>(first.offset) : 0;
        size_t b = p == last.paragraph ? static_cast<size_t>(last.offset) : length;
        // Row ends are kept even in the middle of a range, so a table keeps its rows and only
        // loses the text of its cells.
        if (a >= b || para.IsRowEnd())
            continue;
        bool merge = false;
        const uint8_t mark = FinalMark(para);
        if (b == length && mark != 0) {
            const size_t next = static_cast<size_t>(p) + 1;
            // A mark can go only if the next paragraph can take its place: it must lie in the same
            // cell and frame and not be a row end. Otherwise the mark stays, as with a cell mark
            // or at the end of the document, and the returned count leaves it out. A joined
            // paragraph has the format of the first.
            merge = mark != TER_CELL_CHAR && next < doc.paragraphs.size() && !doc.paragraphs[next].IsRowEnd() &&
                    doc.paragraphs[next].cellId == para.cellId && doc.paragraphs[next].frameId == para.frameId;
            if (!merge)
                b = length - 1;
        }
        if (a >= b)
            continue;
        EraseFrom(para, a, b);
        deleted += static_cast<int>(b - a);
        if (merge) {
            const size_t next = static_cast<size_t>(p) + 1;
            AppendParagraph(para, doc.paragraphs[next]);
            doc.paragraphs.erase(doc.paragraphs.begin() + static_cast<std::ptrdiff_t>(next));
        }
    }
    if (doc.paragraphs.empty())
        doc.paragraphs.emplace_back();
    return deleted;
}

void TerChangeCharFormat(CTerDocument& doc, int from, int to, const std::function<void(TerCharFormat&)>& change)
{
    if (from > to)
        std::swap(from, to);
    const TerPositions positions(doc);
    const TerPlace first = positions.PlaceOf(from);
    const TerPlace last = positions.PlaceOf(to);
    // Remembers the new id for each old one, so change runs once per font in the range, however
    // many characters use it.
    std::map<uint16_t, uint16_t> changed;
    auto map = [&](uint16_t id) -> uint16_t {
        auto found = changed.find(id);
        if (found != changed.end())
            return found->second;
        // Works on a copy: other text may share the entry, and AddFont may enlarge the table.
        // Pictures keep their id, since their entry is the picture itself and not a text format.
        TerFontEntry entry = doc.Font(id);
        uint16_t result = id;
        if (!entry.IsPicture()) {
            change(entry.format);
            result = doc.AddFont(entry);
        }
        changed[id] = result;
        return result;
    };
    for (int p = first.paragraph; p <= last.paragraph && p < static_cast<int>(doc.paragraphs.size()); ++p) {
        TerParagraph& para = doc.paragraphs[static_cast<size_t>(p)];
        Normalize(para);
        // An empty paragraph has no characters to change, so its stored format changes instead and
        // later typing picks it up. This holds even when both ends of the range are the same.
        if (para.text.empty()) {
            para.emptyFormat = map(para.emptyFormat);
            continue;
        }
        const size_t a = p == first.paragraph ? static_cast<size_t>(first.offset) : 0;
        const size_t b = p == last.paragraph ? static_cast<size_t>(last.offset) : para.text.size();
        for (size_t i = a; i < b && i < para.text.size(); ++i)
            para.formats[i] = map(para.formats[i]);
    }
}

void TerChangeParaFormat(CTerDocument& doc, int from, int to, const std::function<void(TerParaFormat&)>& change)
{
    if (from > to)
        std::swap(from, to);
    const TerPositions positions(doc);
    const TerPlace first = positions.PlaceOf(from);
    const TerPlace last = positions.PlaceOf(to);
    std::map<int32_t, int32_t> changed;
    // Whole paragraphs change, even if the range covers part of one or is just a caret. As with
    // fonts, each old id is changed once and the result is shared by the paragraphs that had it.
    for (int p = first.paragraph; p <= last.paragraph && p < static_cast<int>(doc.paragraphs.size()); ++p) {
        TerParagraph& para = doc.paragraphs[static_cast<size_t>(p)];
        auto found = changed.find(para.paraId);
        if (found == changed.end()) {
            TerParaFormat format = doc.ParaFormat(para.paraId);
            change(format);
            found = changed.emplace(para.paraId, TerAddParaFormat(doc, format)).first;
        }
        para.paraId = found->second;
    }
}

std::vector<std::string> TerBookmarkNames(const CTerDocument& doc)
{
    std::vector<std::string> names;
    for (const TerParagraph& para : doc.paragraphs) {
        for (uint16_t tag : para.tags) {
            if (tag == 0)
                continue;
            // A character holds just the first id of a chain, since several tags can sit on it.
            // Names come out in text order, each once.
            for (int32_t id : doc.TagChain(tag)) {
                const TerTag& t = doc.tagTable[static_cast<size_t>(id)];
                if (t.InUse() && t.Kind() == TER_TAG_BOOKMARK && std::find(names.begin(), names.end(), t.name) == names.end())
                    names.push_back(t.name);
            }
        }
    }
    return names;
}

bool TerInsertBookmark(CTerDocument& doc, int position, const std::string& name)
{
    if (name.empty() || doc.paragraphs.empty())
        return false;
    const TerPlace place = TerPositions(doc).PlaceOf(position);
    TerParagraph& para = doc.paragraphs[static_cast<size_t>(place.paragraph)];
    // Tag ids are stored in 16 bits, so the table may not outgrow them. A paragraph without
    // characters has nothing to carry a tag.
    if (para.text.empty() || doc.tagTable.size() >= 0xFFFF)
        return false;
    // At the end of a paragraph the bookmark goes on its last character.
    const size_t at = std::min(static_cast<size_t>(place.offset), para.text.size() - 1);
    if (doc.tagTable.empty())
        doc.tagTable.emplace_back();
    para.tags.resize(para.text.size(), 0);
    // A bookmark of the same name on the character is taken out of its chain.
    std::vector<int32_t> chain = doc.TagChain(para.tags[at]);
    std::vector<int32_t> kept;
    for (int32_t id : chain) {
        const TerTag& t = doc.tagTable[static_cast<size_t>(id)];
        if (!(t.Kind() == TER_TAG_BOOKMARK && t.name == name))
            kept.push_back(id);
    }
    // Links the remaining tags again: if 6 is dropped from the chain 5, 6, 7, then 5 points to 7
    // and 7 to 0. The dropped entry stays in the table, so other ids do not shift.
    for (size_t i = 0; i < kept.size(); ++i)
        doc.tagTable[static_cast<size_t>(kept[i])].SetNextTag(i + 1 < kept.size() ? kept[i + 1] : 0);
    TerTag tag;
    tag.record.SetInt(0, 1);
    tag.record.SetInt(8, TER_TAG_BOOKMARK);
    tag.name = name;
    // The new tag goes in front of the chain, and the character then points to it.
    tag.SetNextTag(kept.empty() ? 0 : kept.front());
    doc.tagTable.push_back(tag);
    para.tags[at] = static_cast<uint16_t>(doc.tagTable.size() - 1);
    return true;
}

int TerFindBookmark(const CTerDocument& doc, const std::string& name)
{
    int start = 0;
    for (const TerParagraph& para : doc.paragraphs) {
        // The tags array may be empty or shorter than the text, so both lengths bound the loop.
        // The first match in text order wins; -1 means there is none.
        for (size_t i = 0; i < para.tags.size() && i < para.text.size(); ++i) {
            if (para.tags[i] == 0)
                continue;
            for (int32_t id : doc.TagChain(para.tags[i])) {
                const TerTag& t = doc.tagTable[static_cast<size_t>(id)];
                if (t.InUse() && t.Kind() == TER_TAG_BOOKMARK && t.name == name)
                    return start + static_cast<int>(i);
            }
        }
        start += static_cast<int>(para.text.size());
    }
    return -1;
}

TerHyperlink TerFindHyperlink(const CTerDocument& doc, int position)
{
    TerHyperlink link;
    if (doc.paragraphs.empty())
        return link;
    const TerPositions positions(doc);
    const TerPlace place = positions.PlaceOf(position);
    const TerParagraph& para = doc.paragraphs[static_cast<size_t>(place.paragraph)];
    auto style = [&](size_t i) { return doc.Font(FormatOf(para, i)).format.Style(); };
    const size_t at = static_cast<size_t>(place.offset);
    // The character at the position itself must belong to the link, so the place just behind a
    // link finds nothing.
    if (at >= para.text.size() || !(style(at) & TER_HLINK))
        return link;
    size_t first = at;
    while (first > 0 && (style(first - 1) & TER_HLINK))
        --first;
    size_t end = at + 1;
    while (end < para.text.size() && (style(end) & TER_HLINK))
        ++end;
    // The link's code is the hidden text directly before it in the same paragraph. The walk stops
    // at link characters, so it cannot run into a link before it. If four hidden characters from
    // position 10 precede the link "site", codeStart is 10, textStart 14 and textEnd 18.
    size_t code = first;
    while (code > 0 && (style(code - 1) & TER_HIDDEN) && !(style(code - 1) & TER_HLINK))
        --code;
    const int base = positions.ParagraphStart(place.paragraph);
    link.textStart = base + static_cast<int>(first);
    link.textEnd = base + static_cast<int>(end);
    link.codeStart = base + static_cast<int>(code);
    link.code = para.text.substr(code, first - code);
    link.text = para.text.substr(first, end - first);
    return link;
}
