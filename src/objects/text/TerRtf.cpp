// RTF into the kit's document: the subset that course texts carry. Font and colour tables with
// their character sets, character and paragraph formats, tabs with leaders, tables, hidden and
// protected text, Unicode (\u with its \uc fallback) and hexadecimal characters, document
// information and pictures (device-independent bitmaps, Windows and enhanced metafiles; PNG and
// JPEG through the picture layer's decoders). Destinations it does not know are skipped, and the
// nesting of groups is bounded, so no input can drive it off its data.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "objects/text/TerCodePage.h"
#include "objects/text/TerRead.h"
#include "platform/MulDiv.h"

namespace {

// The group that Read pushes before any input counts too, so 999 braces can be open at once. The
// next one is reported and ends the reading.
constexpr int kMaxDepth = 1000;
constexpr int64_t kMaxParameter = int64_t{1} << 26;
constexpr const char* kRtfCaption = "ReadRtf";

// Says where the characters of a group go. ListText is handled as Text in Character and
// UnicodeCharacter; the two differ only for a backslash before a line break, which ends a
// paragraph in Text alone.
enum class Destination { Text, Skip, FontTable, ColorTable, Info, Picture, ListText };

// The defaults matter: \plain assigns a fresh CharState, so these values are what it returns to.
// Each group has its own copy.
struct CharState {
    int32_t style = 0;
    // A negative number makes Font() look up the document's default font, so \deff also governs
    // text that names no font.
    int font = -1;     // RTF font number
    int halfPoints = 24;
    int color = 0;     // colour table index (0: automatic)
    int back = 0;
    int language = 0;
    int up = 0;        // half points, positive raised
    int expand = 0;    // twips
};

// Kinds are 0 for a plain stop, 1 right, 2 centred and 3 decimal. Leaders are 0 none, 1 dots, 2
// hyphens and 4 a line. Both are set from the words that come before \tx.
struct TabStop {
    int32_t position = 0;
    int32_t kind = 0;
    uint8_t leader = 0;
};

// The reader holds a single one of these, outside Group, so closing a brace does not restore it.
// Values last until a later word changes them or \pard assigns a fresh state.
struct ParaState {
    int32_t left = 0, right = 0, first = 0, before = 0, after = 0, spacing = 0;
    // Decides the unit of spacing: 240ths of a line when true, twips when false. \sl and \slmult
    // may come in either order because ParaFormatId combines them only when a paragraph ends.
    bool multiple = false;
    int32_t flags = TER_PARA_LEFT;
    int32_t moreFlags = 0;
    bool inTable = false;
    std::vector<TabStop> tabs;
    // Kind and leader wait here for the \tx that follows them, which takes them over and resets
    // both to 0.
    int32_t nextKind = 0;
    uint8_t nextLeader = 0;
};

// Holds the right edge as \cellx gives it, not a width. EndRow turns edges into widths.
struct CellDef {
    int32_t right = 0;
    int32_t back = 0; // colour table index, 0 none
    int32_t flags = 0;
};

// Stays in force after \row and is replaced only by \trowd, so rows that follow without their own
// definition take the same geometry.
struct RowState {
    int32_t left = 0;
    int32_t gap = 0;
    int32_t flags = 0;
    int32_t height = 0;
    int32_t border = 0;
    std::vector<CellDef> cells;
    // Shading and flags arrive before the \cellx that ends their cell, so they gather here until
    // that word moves them into cells.
    CellDef pending;
};

struct Group {
    Destination destination = Destination::Text;
    CharState chars;
    int unicodeSkip = 1;
    // Index into the document's info slots, or -1 while no property is being read, in which case
    // characters of the information group are dropped.
    int infoIndex = -1;
};

struct FontDef {
    std::string name;
    uint8_t charSet = 0;
};

struct PictureState {
    std::string kind; // "dib", "wmf", "emf", "png", "jpeg", or empty for one not kept
    std::vector<uint8_t> data;
    int32_t width = 0, height = 0, goalWidth = 0, goalHeight = 0;
    int32_t scaleX = 100, scaleY = 100;
    int32_t cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
    // The first digit of a hexadecimal pair waits here until the second arrives, or -1 when none
    // is waiting. It has to outlive one call because digits come one at a time and line breaks may
    // split a pair.
    int hexHigh = -1;
};

// Tells whether a byte opens a two-byte character. In code page 932 the range has a gap: 0xB1 is a
// half-width katakana letter on its own, so it gives false, while 0x82 gives true.
bool IsLeadByte(uint8_t byte, int codePage)
{
    switch (codePage) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936: case 949: case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
    }
}

// Returns -1 for anything that is not a hexadecimal digit. Callers rely on that to pass over
// spaces in picture data and to reject malformed \' escapes.
int HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Read walks the bytes once and sends each to ControlWord, ControlSymbol or Character. Text ends
// up in TextByte, which grows m_current; EndParagraph and EndRow move finished paragraphs into the
// document. Formats are turned into table ids only when text or a paragraph needs them, so control
// words merely change state. An instance serves one call of Read, since nothing resets its
// members.
class RtfReader {
public:
    // The document, options and reporter are kept as references and the source as a view, so all
    // four must outlive the reader.
    RtfReader(CTerDocument& doc, std::span<const uint8_t> source, const TerOptions& options, TerReporter& reporter)
        : m_doc(doc), m_in(source), m_options(options), m_report(reporter)
    {
    }

    void Read();

private:
    void ControlWord(std::string_view word, bool hasParam, int32_t param);
    void ControlSymbol(uint8_t c);
    void Character(uint8_t byte);
    void UnicodeCharacter(uint32_t c);
    // A charSet of 0xFF means the character set of the current font; another value overrides it
    // for this byte.
    void TextByte(uint8_t byte, uint8_t lead, const CharState& chars, uint8_t charSet);
    void SpecialUnicode(uint32_t c) { UnicodeCharacter(c); }
    void EndFontName();

    // An override of -1 keeps the font's own character set.
    uint16_t FormatId(const CharState& chars, int charSetOverride = -1);
    int32_t ColorAt(int index, int32_t automatic) const;
    const FontDef* Font(int number) const;
    int CodePageOf(const CharState& chars) const;

    void EndParagraph(uint8_t mark);
    void StartCellIfNeeded();
    void EndRow();
    int32_t ParaFormatId();
    void FinishPicture();
    void PictureTooLarge();
    // Room for more text; beyond what a text box holds the rest of the source is skipped.
    bool Room(size_t characters);
    void SkipBinary(int32_t count);

    Group& Top() { return m_groups.back(); }

    CTerDocument& m_doc;
    std::span<const uint8_t> m_in;
    // Next unread byte. Character, ControlSymbol and SkipBinary move it as well as Read, and Room
    // sets it to the end to stop everything.
    size_t m_pos = 0;
    const TerOptions& m_options;
    TerReporter& m_report;

    std::vector<Group> m_groups;
    std::unordered_map<int, FontDef> m_fonts;
    int m_fontNumber = -1; // the font table entry being read
    std::string m_fontName;
    std::vector<int32_t> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    int m_defaultFont = 0;
    int m_codePage = 1252;
    int m_skipChars = 0; // characters still to skip after \u

    ParaState m_para;
    RowState m_row;
    TerParagraph m_current;
    bool m_started = false;
    // Zero means no row is open, and likewise no cell for m_cellId. Index 0 of both document
    // tables must therefore be occupied before the first row is added.
    int32_t m_rowId = 0;
    int32_t m_cellId = 0;
    int32_t m_lastCellId = 0;
    size_t m_cellIndex = 0;
    // Ids of the open row's cells from left to right, which EndRow pairs by position with the
    // \cellx definitions.
    std::vector<int32_t> m_rowCells;

    PictureState m_picture;
    // Pixel allowance for the whole document, lowered by each PNG or JPEG picture that is decoded
    // and kept.
    uint64_t m_pixelsLeft = TER_MOST_PICTURE_PIXELS;
    bool m_pictureReported = false;
    // Never exceeds TER_MOST_CHARACTERS, because Room is the one place that raises it and it
    // checks first.
    size_t m_characters = 0;
    bool m_truncated = false;
    std::string m_infoText;

    // These three maps go from the raw bytes of a format to its index in the document's table, so
    // equal formats share one entry instead of adding one per character or paragraph.
    std::unordered_map<std::string, uint16_t> m_formatIds;
    std::unordered_map<std::string, int32_t> m_paraIds;
    std::unordered_map<std::string, int32_t> m_tabIds;
};

// The main loop. It owns the group stack: pushes and pops happen only here, which is why other
// methods may hold a reference to Top() while they work.
void RtfReader::Read()
{
    m_doc.Reset(m_options.defaultFace, m_options.defaultTwips);
    // Paragraphs are appended as they finish, so the list has to start empty; the check after the
    // loop adds one if none was read.
    m_doc.paragraphs.clear();
    m_doc.inputFormat = SAVE_RTF;
    m_doc.version = 0;
    // A base group lets Top() work for input that does not begin with a brace.
    m_groups.push_back(Group{});
    bool failed = false;
    while (m_pos < m_in.size() && !failed) {
        const uint8_t c = m_in[m_pos++];
        if (c == '{') {
            if (m_groups.size() >= kMaxDepth) {
                m_report.Report(29, kRtfCaption);
                failed = true;
                break;
            }
            m_groups.push_back(m_groups.back());
            // A fallback that is cut short by a brace must not swallow characters on the other
            // side of it.
            m_skipChars = 0;
            continue;
        }
        if (c == '}') {
            const Destination ending = Top().destination;
            const Destination outer = m_groups.size() > 1 ? m_groups[m_groups.size() - 2].destination : Destination::Text;
            // A nested group inherits the Picture destination, so the picture is complete only
            // when the enclosing group is something else. Finishing at an inner brace would cut
            // the data in two.
            if (ending == Destination::Picture && outer != Destination::Picture)
                FinishPicture();
            // A property sits in its own group, as in {\title Algebra}. The text is stored when
            // that group closes, and clearing it keeps it out of the next property.
            if (ending == Destination::Info && Top().infoIndex >= 0 && outer == Destination::Info) {
                std::string& slot = m_doc.info[static_cast<size_t>(Top().infoIndex)];
                slot = m_infoText;
                m_infoText.clear();
            }
            // Catches a name that has no closing semicolon. After a semicolon the collected name
            // is already empty and this call changes nothing.
            if (ending == Destination::FontTable)
                EndFontName();
            m_skipChars = 0;
            m_groups.pop_back();
            if (m_groups.empty())
                break; // the document's group has ended
            continue;
        }
        if (c == '\\') {
            if (m_pos >= m_in.size())
                break;
            const uint8_t next = m_in[m_pos];
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                const size_t start = m_pos;
                // A word ends after 32 letters at the latest; further letters are read as ordinary
                // characters.
                while (m_pos < m_in.size() && m_pos - start < 32 &&
                       ((m_in[m_pos] >= 'a' && m_in[m_pos] <= 'z') || (m_in[m_pos] >= 'A' && m_in[m_pos] <= 'Z')))
                    ++m_pos;
                const std::string_view word(reinterpret_cast<const char*>(m_in.data() + start), m_pos - start);
                bool negative = false, hasParam = false;
                int64_t value = 0;
                if (m_pos < m_in.size() && m_in[m_pos] == '-') {
                    negative = true;
                    ++m_pos;
                }
                size_t digits = 0;
                while (m_pos < m_in.size() && m_in[m_pos] >= '0' && m_in[m_pos] <= '9') {
                    // Digits after the tenth are consumed but not added. Ten digits reach at most
                    // 9,999,999,999, which fits 64 bits, and the clamp below then brings the value
                    // into range.
                    if (digits++ < 10)
                        value = value * 10 + (m_in[m_pos] - '0');
                    hasParam = true;
                    ++m_pos;
                }
                // One space after a control word belongs to the word. A second space is text.
                if (m_pos < m_in.size() && m_in[m_pos] == ' ')
                    ++m_pos;
                // Parameters are bounded so that no sum or scaling of them can overflow.
                value = std::clamp<int64_t>(negative ? -value : value, -kMaxParameter, kMaxParameter);
                ControlWord(word, hasParam, static_cast<int32_t>(value));
            } else {
                ++m_pos;
                ControlSymbol(next);
            }
            continue;
        }
        // Line breaks in the source are only layout. Paragraph ends come from control words or
        // from a backslash before the break.
        if (c == '\r' || c == '\n')
            continue;
        Character(c);
    }
    // Text after the last paragraph mark still becomes a paragraph, and a source without any text
    // yields one empty paragraph, so the document always has at least one.
    if (!m_current.text.empty() || m_doc.paragraphs.empty()) {
        if (m_current.text.empty())
            m_current.emptyFormat = FormatId(m_groups.empty() ? CharState{} : Top().chars);
        m_current.paraId = ParaFormatId();
        m_doc.paragraphs.push_back(std::move(m_current));
    }
}

// Stores the collected name under the current font number, with spaces at both ends removed. It is
// called at a semicolon, a closing brace and the next \f; because the name is cleared first,
// repeated calls do no harm, and an empty name never replaces a stored one.
void RtfReader::EndFontName()
{
    std::string name = m_fontName;
    m_fontName.clear();
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(name.begin());
    if (m_fontNumber >= 0 && !name.empty())
        m_fonts[m_fontNumber].name = name;
}

// Returns null when the number has no entry. Only a negative number falls back to the default
// font; an unknown positive one does not.
const FontDef* RtfReader::Font(int number) const
{
    auto found = m_fonts.find(number < 0 ? m_defaultFont : number);
    return found == m_fonts.end() ? nullptr : &found->second;
}

// The font's character set decides how bytes are read. ANSI and default character sets say nothing
// specific, so the document's \ansicpg page applies, as it does when the font is unknown.
int RtfReader::CodePageOf(const CharState& chars) const
{
    const FontDef* font = Font(chars.font);
    if (font && font->charSet != ANSI_CHARSET && font->charSet != DEFAULT_CHARSET)
        return CharSetToCodePage(font->charSet);
    return m_codePage;
}

// Index 0 stands for automatic, and an index outside the table is treated the same way. The caller
// chooses what automatic means: TER_AUTO_COLOR for text, white for backgrounds.
int32_t RtfReader::ColorAt(int index, int32_t automatic) const
{
    if (index <= 0 || static_cast<size_t>(index) >= m_colors.size())
        return automatic;
    return m_colors[static_cast<size_t>(index)];
}

// Builds the complete format first and only then looks for an equal one, so the order in which
// control words arrived makes no difference to the id.
uint16_t RtfReader::FormatId(const CharState& chars, int charSetOverride)
{
    TerFontEntry entry = MakeTextFont(m_options.defaultFace, m_options.defaultTwips);
    TerCharFormat& f = entry.format;
    const FontDef* font = Font(chars.font);
    if (font && !font->name.empty())
        f.SetFaceName(font->name);
    uint8_t charSet = font ? font->charSet : ANSI_CHARSET;
    if (charSetOverride >= 0)
        charSet = static_cast<uint8_t>(charSetOverride);
    f.SetCharSet(charSet);
    f.SetStyle(chars.style);
    // The size ends up between 10 and 32,760 twips. The usual \fs24 gives 240 twips, which is 12
    // points.
    f.SetTwipsSize(std::clamp(chars.halfPoints, 1, 3276) * 10);
    f.SetTextColor(ColorAt(chars.color, TER_AUTO_COLOR));
    f.SetBackColor(ColorAt(chars.back, TER_WHITE));
    f.SetLanguage(chars.language);
    f.SetOffset(chars.up * 10);
    f.SetExpand(chars.expand);
    // The key is taken after the last setter; a field set later would be missing from the
    // comparison and different formats would share an id.
    const std::string key(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
    auto found = m_formatIds.find(key);
    if (found != m_formatIds.end())
        return found->second;
    // Ids are 16 bits wide. Once the table is full, new formats fall back to entry 0, while those
    // already stored are still found above.
    if (m_doc.fonts.size() >= 0xFFFF)
        return 0;
    // Entry 0 stays the document's default format; the first text format takes its place only
    // when nothing has used it yet.
    m_doc.fonts.push_back(std::move(entry));
    const uint16_t id = static_cast<uint16_t>(m_doc.fonts.size() - 1);
    m_formatIds.emplace(key, id);
    return id;
}

// Turns the current paragraph state into an index in the document's paragraph table, storing its
// tab stops first because the format refers to them by id.
int32_t RtfReader::ParaFormatId()
{
    TerParaFormat para = MakeDefaultParaFormat();
    para.SetLeftIndent(m_para.left);
    para.SetRightIndent(m_para.right);
    para.SetFirstIndent(m_para.first);
    para.SetFlags(m_para.flags);
    para.SetMoreFlags(m_para.moreFlags);
    para.SetSpaceBefore(m_para.before);
    para.SetSpaceAfter(m_para.after);
    if (m_para.multiple) {
        // Example: 360 becomes 150 percent and is stored as 50, the part above single spacing. 480
        // has its own flag, and 240 or 0 leaves the default single spacing.
        if (m_para.spacing == 480)
            para.SetFlags(para.Flags() | TER_PARA_DOUBLE);
        else if (m_para.spacing > 0 && m_para.spacing != 240)
            para.SetSpacingPercent(MulDiv(m_para.spacing, 100, 240) - 100);
    } else {
        para.SetLineSpacing(m_para.spacing < 0 ? -m_para.spacing : m_para.spacing);
    }
    if (!m_para.tabs.empty()) {
        TerTabSet tabs;
        const int count = static_cast<int>(std::min<size_t>(m_para.tabs.size(), TerTabSet::kMaxStops));
        tabs.SetCount(count);
        for (int i = 0; i < count; ++i) {
            const TabStop& stop = m_para.tabs[static_cast<size_t>(i)];
            tabs.SetStop(i, stop.position, stop.kind, stop.leader);
        }
        const std::string key(reinterpret_cast<const char*>(tabs.bytes.data()), tabs.bytes.size());
        auto found = m_tabIds.find(key);
        int32_t id;
        if (found != m_tabIds.end()) {
            id = found->second;
        } else if (m_doc.tabs.size() < 600) {
            m_doc.tabs.push_back(tabs);
            id = static_cast<int32_t>(m_doc.tabs.size() - 1);
            m_tabIds.emplace(key, id);
        } else {
            // With 600 tab sets stored, a further new set is replaced by set 0.
            id = 0;
        }
        para.SetTabId(id);
    }
    const std::string key(reinterpret_cast<const char*>(para.bytes.data()), para.bytes.size());
    auto found = m_paraIds.find(key);
    if (found != m_paraIds.end())
        return found->second;
    // The document already has the default format at index 0, so an equal one reuses that id and
    // is only remembered in the map.
    if (para == m_doc.paraFormats[0]) {
        m_paraIds.emplace(key, 0);
        return 0;
    }
    m_doc.paraFormats.push_back(para);
    const int32_t id = static_cast<int32_t>(m_doc.paraFormats.size() - 1);
    m_paraIds.emplace(key, id);
    return id;
}

// Opens a row and a cell when the first content of a table cell arrives, not when \trowd or \intbl
// is read. It does nothing outside a table or while a cell is open, so each method that adds
// content can call it freely.
void RtfReader::StartCellIfNeeded()
{
    if (!m_para.inTable || m_cellId != 0)
        return;
    // After \cell the row is still open and only the cell is new; after \row both are.
    if (m_rowId == 0) {
        TerRow row;
        row.SetInt(0, 1);
        m_doc.rows.push_back(row);
        m_rowId = static_cast<int32_t>(m_doc.rows.size() - 1);
        m_rowCells.clear();
        m_cellIndex = 0;
    }
    // Cell 0 serves as the template, so it must exist. The copy is then tied to the open row.
    TerCell cell = m_doc.cells[0];
    cell.SetInt(0, 1);
    cell.SetRow(m_rowId);
    cell.SetInt(68, 1);
    cell.SetInt(72, 1);
    m_doc.cells.push_back(cell);
    m_cellId = static_cast<int32_t>(m_doc.cells.size() - 1);
    // Cells form a chain: the row points to its first cell and each cell to the next. The new cell
    // is therefore linked from its predecessor, or from the row if it is the first.
    if (!m_rowCells.empty())
        m_doc.cells[static_cast<size_t>(m_rowCells.back())].SetNextCell(m_cellId);
    else
        m_doc.rows[static_cast<size_t>(m_rowId)].SetFirstCell(m_cellId);
    m_rowCells.push_back(m_cellId);
    m_lastCellId = m_cellId;
}

// Ends the paragraph with the given mark as its last character, formatted like the text at that
// point. Room comes first so that nothing is added once the limits are reached.
void RtfReader::EndParagraph(uint8_t mark)
{
    if (!Room(1))
        return;
    // An empty cell has had no text to open it, so it is opened here before its id is read below.
    if (m_para.inTable)
        StartCellIfNeeded();
    m_current.Append(std::string(1, static_cast<char>(mark)), FormatId(Top().chars));
    m_current.paraId = ParaFormatId();
    m_current.cellId = m_para.inTable ? m_cellId : 0;
    m_doc.paragraphs.push_back(std::move(m_current));
    // A moved-from paragraph has no dependable content, so a fresh one is assigned before more
    // text arrives.
    m_current = TerParagraph{};
    m_started = false;
}

// Closes the open row: writes the geometry into the row and its cells, adds a paragraph holding
// the row mark, and clears the ids so the next content opens a new row.
void RtfReader::EndRow()
{
    if (!Room(1))
        return;
    // A row without content has no cell yet. One is opened if the paragraph is marked as in a
    // table; otherwise the row is ignored.
    if (m_rowId == 0)
        StartCellIfNeeded();
    if (m_rowId == 0)
        return;
    // Row and cell geometry, from the definitions in force at the row's end.
    TerRow& row = m_doc.rows[static_cast<size_t>(m_rowId)];
    row.SetInt(32, m_row.left);
    row.SetInt(40, m_row.gap);
    row.SetInt(36, m_row.flags);
    row.SetInt(44, m_row.border);
    row.SetInt(76, m_row.height);
    int32_t left = m_row.left;
    for (size_t i = 0; i < m_rowCells.size(); ++i) {
        TerCell& cell = m_doc.cells[static_cast<size_t>(m_rowCells[i])];
        // With a left edge of 0 and \cellx values 2000 and 5000, the cells start at 0 and 2000 and
        // are 2000 and 3000 wide. A third cell without a definition gets 1440 twips and ends at
        // 6440.
        const CellDef def = i < m_row.cells.size() ? m_row.cells[i] : CellDef{left + 1440, 0, 0};
        cell.SetInt(16, left);
        // Edges that run backwards give a width of zero, not a negative one.
        cell.SetInt(20, std::max(def.right - left, 0));
        cell.SetInt(64, def.flags);
        if (def.back > 0) {
            cell.SetInt(76, ColorAt(def.back, TER_WHITE));
            cell.SetInt(64, def.flags | 0x4000);
        }
        left = def.right;
    }
    TerParagraph end;
    end.Append(std::string(1, static_cast<char>(TER_ROW_CHAR)), FormatId(Top().chars));
    end.paraId = ParaFormatId();
    // The row mark belongs to the row's last cell, which keeps it inside the table.
    end.cellId = m_rowCells.empty() ? 0 : m_rowCells.back();
    m_doc.paragraphs.push_back(std::move(end));
    m_rowId = 0;
    m_cellId = 0;
    m_rowCells.clear();
    m_cellIndex = 0;
}

// The single way for text bytes into the current paragraph. It keeps text, formats and, once used,
// lead bytes the same length, so index i means the same character in each.
void RtfReader::TextByte(uint8_t byte, uint8_t lead, const CharState& chars, uint8_t charSet)
{
    if (byte == '\r')
        return; // a CR inside a line would become a line end when the document is written
    if (!Room(1))
        return;
    if (m_para.inTable)
        StartCellIfNeeded();
    m_started = true;
    const uint16_t id = charSet == 0xFF ? FormatId(chars) : FormatId(chars, charSet);
    m_current.text += static_cast<char>(byte);
    m_current.formats.push_back(id);
    // Lead bytes are stored only from the first double-byte character on. If that is the third
    // character, the list is filled with two zeros and then takes the lead byte; later single
    // bytes add a zero.
    if (lead != 0 || !m_current.leadBytes.empty()) {
        m_current.leadBytes.resize(m_current.text.size() - 1, 0);
        m_current.leadBytes.push_back(lead);
    }
}

// Takes one byte of content and handles it by the destination of the current group. Escaped
// characters and some control words come through here too, so fallback skipping and code page
// rules apply to them alike.
void RtfReader::Character(uint8_t byte)
{
    Group& group = Top();
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    switch (group.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        if (byte == ';')
            EndFontName();
        else
            m_fontName += static_cast<char>(byte);
        return;
    case Destination::ColorTable:
        if (byte == ';') {
            // An entry with no colour words, often just the leading semicolon, is stored as
            // automatic. The components are reset so that the next entry does not inherit them.
            m_colors.push_back(m_colorSet ? RGB(m_red, m_green, m_blue) : TER_AUTO_COLOR);
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        return;
    case Destination::Info:
        if (group.infoIndex >= 0)
            m_infoText += static_cast<char>(byte);
        return;
    case Destination::Picture: {
        const int value = HexValue(byte);
        if (value < 0)
            return;
        // For the digits 4 and d, the 4 waits and the d completes the byte 0x4D. Other characters
        // return above without touching a waiting digit.
        if (m_picture.hexHigh < 0) {
            m_picture.hexHigh = value;
        } else {
            m_picture.data.push_back(static_cast<uint8_t>(m_picture.hexHigh << 4 | value));
            m_picture.hexHigh = -1;
        }
        return;
    }
    case Destination::Text:
    case Destination::ListText:
        break;
    }
    const int codePage = CodePageOf(group.chars);
    // A lead byte that is the last byte of the source has no partner and is stored as a single
    // byte.
    if (IsDoubleByteCodePage(codePage) && IsLeadByte(byte, codePage) && m_pos < m_in.size()) {
        // A double-byte character: the trail byte is the text, the lead byte goes beside it.
        uint8_t trail = m_in[m_pos];
        // The trail byte may be written raw or as its own escape. In \'82\'a0 the lead is 0x82,
        // and the four characters of the second escape are consumed here to give 0xA0.
        if (trail == '\\' && m_pos + 3 < m_in.size() && m_in[m_pos + 1] == '\'' && HexValue(m_in[m_pos + 2]) >= 0 &&
            HexValue(m_in[m_pos + 3]) >= 0) {
            trail = static_cast<uint8_t>(HexValue(m_in[m_pos + 2]) << 4 | HexValue(m_in[m_pos + 3]));
            m_pos += 4;
        } else {
            ++m_pos;
        }
        TextByte(trail, byte, group.chars, 0xFF);
        return;
    }
    TextByte(byte, 0, group.chars, 0xFF);
}

// Text is stored as bytes, so a code page that holds the character is needed. The font's own page
// comes first unless it is double-byte, then 1252, then other Windows pages, and a question mark
// is the last resort. When a page other than the font's is used, its character set goes into the
// format so the byte is read back correctly.
void RtfReader::UnicodeCharacter(uint32_t c)
{
    Group& group = Top();
    if (group.destination != Destination::Text && group.destination != Destination::ListText) {
        if (group.destination == Destination::Info && group.infoIndex >= 0) {
            uint8_t byte = '?';
            UnicodeToCodePageByte(c, 1252, byte);
            m_infoText += static_cast<char>(byte);
        }
        return;
    }
    const int codePage = CodePageOf(group.chars);
    uint8_t byte = '?';
    if (!IsDoubleByteCodePage(codePage) && UnicodeToCodePageByte(c, codePage, byte)) {
        TextByte(byte, 0, group.chars, 0xFF);
        return;
    }
    int page = 1252;
    if (UnicodeToCodePageByte(c, 1252, byte)) {
        TextByte(byte, 0, group.chars, ANSI_CHARSET);
        return;
    }
    if (FindWindowsCodePageByte(c, page, byte)) {
        TextByte(byte, 0, group.chars, CodePageToCharSet(page));
        return;
    }
    TextByte('?', 0, group.chars, 0xFF);
}

// Steps over the raw bytes after \bin, which may include braces and backslashes that must not be
// parsed. A negative count means none, and a count past the end stops at the end. In a picture the
// bytes are added to its data without hexadecimal decoding.
void RtfReader::SkipBinary(int32_t count)
{
    const size_t n = count < 0 ? 0 : std::min(static_cast<size_t>(count), m_in.size() - m_pos);
    if (Top().destination == Destination::Picture)
        m_picture.data.insert(m_picture.data.end(), m_in.begin() + static_cast<std::ptrdiff_t>(m_pos),
                              m_in.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
    m_pos += n;
}

// Reported once per document, however many pictures are refused.
void RtfReader::PictureTooLarge()
{
    if (!m_pictureReported)
        m_report.Report(108, "Image Data");
    m_pictureReported = true;
}

// Counts the characters about to be added, and must be called before adding them. The limit test
// subtracts instead of adding, so it cannot overflow. On failure it reports once and moves to the
// end of the source, which ends Read's loop; the caller must then add nothing.
bool RtfReader::Room(size_t characters)
{
    if (m_doc.paragraphs.size() < TER_MOST_PARAGRAPHS && characters <= TER_MOST_CHARACTERS - m_characters) {
        m_characters += characters;
        return true;
    }
    if (!m_truncated)
        m_report.Report(86, kRtfCaption);
    m_truncated = true;
    m_pos = m_in.size();
    return false;
}

// Turns the collected picture data into a font table entry and puts one character in the text that
// refers to it. Pictures without a known kind or without data leave no trace.
void RtfReader::FinishPicture()
{
    // The member is reset before any early return, so a refused picture leaves nothing for the
    // next one.
    PictureState picture = std::move(m_picture);
    m_picture = PictureState{};
    if (picture.kind.empty() || picture.data.empty())
        return;
    TerFontEntry entry = MakeTextFont(m_options.defaultFace, m_options.defaultTwips);
    bool kept = false;
    if (picture.kind == "dib") {
        kept = SetDibPicture(entry, picture.data);
    } else if (picture.kind == "wmf" || picture.kind == "emf") {
        // Metafiles are stored undecoded and are not charged to the pixel allowance. A width of
        // 2540 is one inch, which gives 1440 twips.
        entry.imageData = picture.data;
        entry.format.SetStyle(TER_PICT);
        entry.format.SetPictureKind(picture.kind == "wmf" ? TER_PICT_METAFILE : TER_PICT_ENHMETAFILE);
        // Metafile sizes are given in hundredths of a millimetre.
        entry.format.SetPictureWidth(MulDiv(picture.width, 1440, 2540));
        entry.format.SetPictureHeight(MulDiv(picture.height, 1440, 2540));
        kept = true;
    } else if (picture.kind == "png" || picture.kind == "jpeg") {
        // What a decoded picture takes is counted against the text box's pixels, by its header
        // before it is decoded and by what it became after.
        if (TerRasterPixels(picture.data) > m_pixelsLeft || !platform::MayHoldAnotherPicture()) {
            PictureTooLarge();
            return;
        }
        const TerRasterDecoder decoder = GetTerRasterDecoder();
        std::vector<uint8_t> dib;
        // Without a decoder, or when decoding fails, the picture is not kept and the text goes on
        // without it.
        if (decoder && decoder(picture.kind, picture.data, dib))
            kept = SetDibPicture(entry, dib);
        // The values are widened before abs because a bitmap height may be negative and the lowest
        // 32-bit number has no positive counterpart.
        const uint64_t pixels = static_cast<uint64_t>(std::abs(int64_t{entry.format.PictureWidth()})) *
                                static_cast<uint64_t>(std::abs(int64_t{entry.format.PictureHeight()}));
        if (kept && pixels > m_pixelsLeft) {
            PictureTooLarge();
            return;
        }
        if (kept) {
            m_pixelsLeft -= pixels;
            m_doc.heldPictures.Add(entry.imageData.size() + entry.imageInfo.size());
        }
        // A JPEG picture also keeps its original bytes beside the decoded bitmap.
        if (kept && picture.kind == "jpeg") {
            entry.sourceData = picture.data;
            entry.format.SetInt(151, 5);
        }
    }
    if (!kept)
        return;
    // The size shown: the goal size (twips) scaled, else the picture's own size.
    int32_t width = picture.goalWidth, height = picture.goalHeight;
    // A bitmap's size is in pixels and is converted at 96 to the inch, so 192 pixels become 2880
    // twips. A metafile's size is already in twips.
    if (width <= 0)
        width = entry.format.PictureKind() == TER_PICT_DIB ? MulDiv(entry.format.PictureWidth(), 1440, 96)
                                                             : entry.format.PictureWidth();
    if (height <= 0)
        height = entry.format.PictureKind() == TER_PICT_DIB ? MulDiv(entry.format.PictureHeight(), 1440, 96)
                                                              : entry.format.PictureHeight();
    // At \picscalex50 a width of 2880 is shown as 1440. A scale of zero or less counts as 1
    // percent.
    entry.displayWidth = MulDiv(width, std::clamp(picture.scaleX, 1, 10000), 100);
    entry.displayHeight = MulDiv(height, std::clamp(picture.scaleY, 1, 10000), 100);
    entry.format.SetCrop(picture.cropLeft, picture.cropRight, picture.cropTop, picture.cropBottom);
    NormalizeFontEntry(entry);
    // A full table drops the picture, since entry 0 could not stand in for it. The table is tested
    // first, so a dropped picture does not use up a character.
    if (m_doc.fonts.size() >= 0xFFFF || !Room(1))
        return;
    m_doc.fonts.push_back(std::move(entry));
    const uint16_t id = static_cast<uint16_t>(m_doc.fonts.size() - 1);
    if (m_para.inTable)
        StartCellIfNeeded();
    m_started = true;
    // A picture takes the place of one character: a space whose format id is the picture's entry.
    m_current.Append(" ", id);
}

// Handles a backslash followed by a character that is not a letter. Read has already consumed that
// character.
void RtfReader::ControlSymbol(uint8_t c)
{
    switch (c) {
    case '\\': case '{': case '}':
        Character(c);
        return;
    case '\'': {
        // An escape with fewer than two characters after it cannot be completed, so reading ends.
        if (m_pos + 1 >= m_in.size()) {
            m_pos = m_in.size();
            return;
        }
        const int high = HexValue(m_in[m_pos]), low = HexValue(m_in[m_pos + 1]);
        m_pos += 2;
        if (high < 0 || low < 0)
            return;
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        const Destination d = Top().destination;
        if (d == Destination::Picture)
            return;
        // The byte goes through Character, so an escaped lead byte is paired with its trail byte
        // there.
        Character(static_cast<uint8_t>(high << 4 | low));
        return;
    }
    case '*':
        // An ignorable destination: skipped unless its control word is one that is read.
        // Of those, only the picture of a shape (\shppict) is shown here.
        if (m_in.size() - m_pos < 8 || std::memcmp(m_in.data() + m_pos, "\\shppict", 8) != 0)
            Top().destination = Destination::Skip;
        return;
    case '~':
        UnicodeCharacter(0xA0);
        return;
    case '_':
        // The non-breaking hyphen is kept as an ordinary hyphen.
        Character('-');
        return;
    case '\r': case '\n':
        if (Top().destination == Destination::Text)
            EndParagraph(TER_PARA_CHAR);
        return;
    default:
        return; // \- \: \| and the rest carry nothing shown
    }
}

// The order of the tests carries meaning: \bin first, then skipped groups, fallback text, words
// that open a destination, words that belong to one, and last the formats and text. Unknown words
// fall through to the end and change nothing.
void RtfReader::ControlWord(std::string_view w, bool hasParam, int32_t p)
{
    Group& g = Top();
    // Toggles are on without a parameter or with any nonzero one: \b and \b1 turn bold on, \b0
    // turns it off.
    const bool on = !hasParam || p != 0;
    // Has to come before the test for skipped groups, because binary data inside them must be
    // jumped over too or its bytes would be parsed as braces and words.
    if (w == "bin") {
        SkipBinary(p);
        return;
    }
    if (g.destination == Destination::Skip)
        return;
    if (m_skipChars > 0 && w != "u") {
        // A control word stands for one character of the fallback text after \u.
        --m_skipChars;
        return;
    }

    // Destinations.
    if (w == "fonttbl") {
        g.destination = Destination::FontTable;
        return;
    }
    if (w == "colortbl") {
        g.destination = Destination::ColorTable;
        m_colors.clear();
        return;
    }
    if (w == "info") {
        g.destination = Destination::Info;
        g.infoIndex = -1;
        return;
    }
    if (g.destination == Destination::Info) {
        // The position of a name is its index in the document's info slots, so the order must not
        // change.
        static const char* const names[10] = {"title",    "subject",  "author",   "manager", "company",
                                              "operator", "category", "keywords", "comment", "doccomm"};
        for (int i = 0; i < 10; ++i) {
            if (w == names[i]) {
                g.infoIndex = i;
                m_infoText.clear();
                return;
            }
        }
        if (w != "u")
            g.infoIndex = -1;
    }
    if (w == "pict") {
        g.destination = Destination::Picture;
        m_picture = PictureState{};
        return;
    }
    // Text of these destinations is not part of the body. Of a field only the instruction is
    // skipped, so its result is read as text, and skipping \nonshppict avoids showing a second
    // copy of a \shppict picture.
    if (w == "stylesheet" || w == "header" || w == "footer" || w == "headerl" || w == "headerr" || w == "headerf" ||
        w == "footerl" || w == "footerr" || w == "footerf" || w == "footnote" || w == "annotation" || w == "object" ||
        w == "fldinst" || w == "nonshppict" || w == "shpinst" || w == "xe" || w == "tc" || w == "template" ||
        w == "listtable" || w == "listoverridetable" || w == "revtbl" || w == "rsidtbl" || w == "generator" ||
        w == "themedata" || w == "colorschememapping" || w == "latentstyles" || w == "datastore" ||
        w == "pgdsctbl" || w == "filetbl" || w == "private" || w == "userprops" || w == "xmlnstbl") {
        g.destination = Destination::Skip;
        return;
    }

    if (g.destination == Destination::FontTable) {
        if (w == "f" && hasParam) {
            // The previous font's name must be stored before the number changes, or it would go to
            // the new font.
            EndFontName();
            m_fontNumber = p;
            m_fontName.clear();
            // Creates the entry even if no name follows, so Font() finds it; FormatId then uses
            // its character set with the default face.
            m_fonts[p];
        } else if (w == "fcharset" && m_fontNumber >= 0) {
            m_fonts[m_fontNumber].charSet = static_cast<uint8_t>(p);
        } else if (w == "u" && hasParam) {
            uint8_t byte = '?';
            // RTF writes code units above 32767 as negative numbers: -4064 plus 65536 is 61472, or
            // 0xF020.
            UnicodeToCodePageByte(static_cast<uint32_t>(p < 0 ? p + 65536 : p), 1252, byte);
            m_fontName += static_cast<char>(byte);
            m_skipChars = g.unicodeSkip;
        }
        return;
    }
    if (g.destination == Destination::ColorTable) {
        if (w == "red") {
            m_red = p;
            m_colorSet = true;
        } else if (w == "green") {
            m_green = p;
            m_colorSet = true;
        } else if (w == "blue") {
            m_blue = p;
            m_colorSet = true;
        }
        return;
    }
    if (g.destination == Destination::Picture) {
        // These words only record values, so their order among themselves is free. An unsupported
        // format clears the kind, and FinishPicture then discards the data.
        PictureState& pic = m_picture;
        if (w == "dibitmap")
            pic.kind = "dib";
        else if (w == "wmetafile")
            pic.kind = "wmf";
        else if (w == "emfblip")
            pic.kind = "emf";
        else if (w == "pngblip")
            pic.kind = "png";
        else if (w == "jpegblip")
            pic.kind = "jpeg";
        else if (w == "wbitmap" || w == "macpict" || w == "pmmetafile")
            pic.kind.clear();
        else if (w == "picw")
            pic.width = p;
        else if (w == "pich")
            pic.height = p;
        else if (w == "picwgoal")
            pic.goalWidth = p;
        else if (w == "pichgoal")
            pic.goalHeight = p;
        else if (w == "picscalex")
            pic.scaleX = p;
        else if (w == "picscaley")
            pic.scaleY = p;
        else if (w == "piccropl")
            pic.cropLeft = p;
        else if (w == "piccropr")
            pic.cropRight = p;
        else if (w == "piccropt")
            pic.cropTop = p;
        else if (w == "piccropb")
            pic.cropBottom = p;
        return;
    }

    // Document properties.
    if (w == "deff") {
        // Only the number is kept, so \deff may come before the font table it refers to.
        m_defaultFont = p;
        return;
    }
    if (w == "ansicpg") {
        m_codePage = p;
        return;
    }
    if (w == "uc") {
        g.unicodeSkip = std::clamp(p, 0, 16);
        return;
    }
    if (w == "u" && hasParam) {
        UnicodeCharacter(static_cast<uint32_t>(p < 0 ? p + 65536 : p));
        m_skipChars = g.unicodeSkip;
        return;
    }
    if (w == "listtext" || w == "pntext") {
        // The written-out number or bullet of a list item is kept as ordinary text.
        g.destination = Destination::ListText;
        return;
    }

    // Character formats.
    CharState& ch = g.chars;
    struct StyleWord {
        const char* word;
        int32_t bit;
    };
    static const StyleWord styles[] = {{"b", TER_BOLD},       {"i", TER_ITALIC},  {"strike", TER_STRIKE},
                                       {"striked", TER_STRIKE}, {"v", TER_HIDDEN}, {"protect", TER_PROTECT},
                                       {"caps", TER_CAPS},    {"scaps", TER_SCAPS}, {"ul", TER_ULINE},
                                       {"uldb", TER_ULINED},  {"box", TER_CHAR_BOX}};
    for (const StyleWord& s : styles) {
        if (w == s.word) {
            ch.style = on ? (ch.style | s.bit) : (ch.style & ~s.bit);
            return;
        }
    }
    if (w == "ulnone") {
        ch.style &= ~(TER_ULINE | TER_ULINED);
    } else if (w == "ulw" || w == "uld" || w == "uldash" || w == "ulth" || w == "ulwave") {
        ch.style = on ? (ch.style | TER_ULINE) : (ch.style & ~TER_ULINE);
    } else if (w == "super") {
        // Superscript and subscript exclude each other, so setting one clears the other.
        ch.style = (ch.style | TER_SUPSCR) & ~TER_SUBSCR;
    } else if (w == "sub") {
        ch.style = (ch.style | TER_SUBSCR) & ~TER_SUPSCR;
    } else if (w == "nosupersub") {
        ch.style &= ~(TER_SUPSCR | TER_SUBSCR);
    } else if (w == "plain") {
        ch = CharState{};
    } else if (w == "f") {
        ch.font = p;
    } else if (w == "fs") {
        ch.halfPoints = hasParam && p > 0 ? p : 24;
    } else if (w == "cf") {
        ch.color = p;
    } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
        ch.back = p;
    } else if (w == "lang") {
        ch.language = p;
    } else if (w == "up") {
        ch.up = hasParam ? p : 6;
    } else if (w == "dn") {
        ch.up = -(hasParam ? p : 6);
    } else if (w == "expndtw") {
        ch.expand = p;
    } else if (w == "expnd") {
        // \expnd counts quarter points of 5 twips each: \expnd4 gives 20 twips, one point.
        ch.expand = p * 5;

        // Paragraph formats.
    } else if (w == "pard") {
        m_para = ParaState{};
    } else if (w == "ql") {
        // Each alignment word clears the other three, so exactly one alignment bit is set.
        m_para.flags = (m_para.flags & ~(TER_PARA_CENTER | TER_PARA_RIGHT | TER_PARA_JUSTIFY)) | TER_PARA_LEFT;
    } else if (w == "qc") {
        m_para.flags = (m_para.flags & ~(TER_PARA_LEFT | TER_PARA_RIGHT | TER_PARA_JUSTIFY)) | TER_PARA_CENTER;
    } else if (w == "qr") {
        m_para.flags = (m_para.flags & ~(TER_PARA_LEFT | TER_PARA_CENTER | TER_PARA_JUSTIFY)) | TER_PARA_RIGHT;
    } else if (w == "qj") {
        m_para.flags = (m_para.flags & ~(TER_PARA_LEFT | TER_PARA_CENTER | TER_PARA_RIGHT)) | TER_PARA_JUSTIFY;
    } else if (w == "li") {
        m_para.left = p;
    } else if (w == "ri") {
        m_para.right = p;
    } else if (w == "fi") {
        m_para.first = p;
    } else if (w == "sb") {
        m_para.before = p;
    } else if (w == "sa") {
        m_para.after = p;
    } else if (w == "sl") {
        m_para.spacing = p;
    } else if (w == "slmult") {
        m_para.multiple = p != 0;
    } else if (w == "keep") {
        m_para.flags |= TER_PARA_KEEP;
    } else if (w == "keepn") {
        m_para.flags |= TER_PARA_KEEP_NEXT;
    } else if (w == "pagebb") {
        m_para.moreFlags |= 0x40;
    } else if (w == "widctlpar") {
        m_para.moreFlags |= 0x20;
    } else if (w == "tqr" || w == "tqc" || w == "tqdec") {
        m_para.nextKind = w == "tqr" ? 1 : w == "tqc" ? 2 : 3;
    } else if (w == "tldot" || w == "tlhyph" || w == "tlul" || w == "tlth" || w == "tlmdot") {
        m_para.nextLeader = w == "tlhyph" ? 2 : (w == "tlul" || w == "tlth") ? 4 : 1;
    } else if (w == "tx") {
        // Stops beyond the limit are dropped, but the waiting kind and leader are still reset so
        // they do not pass to a later \tx.
        if (m_para.tabs.size() < TerTabSet::kMaxStops)
            m_para.tabs.push_back({p, m_para.nextKind, m_para.nextLeader});
        m_para.nextKind = 0;
        m_para.nextLeader = 0;

        // Tables.
    } else if (w == "intbl") {
        m_para.inTable = true;
    } else if (w == "trowd") {
        m_row = RowState{};
    } else if (w == "trgaph") {
        m_row.gap = p;
    } else if (w == "trleft") {
        m_row.left = p;
    } else if (w == "trqc") {
        m_row.flags |= 0x1;
    } else if (w == "trqr") {
        m_row.flags |= 0x2;
    } else if (w == "trhdr") {
        m_row.flags |= 0x4;
    } else if (w == "trkeep") {
        m_row.flags |= 0x2000;
    } else if (w == "trrh") {
        m_row.height = p < 0 ? -p : p;
    } else if (w == "trbrdrt" || w == "trbrdrb" || w == "trbrdrl" || w == "trbrdrr") {
        m_row.border |= w == "trbrdrt" ? 0x1 : w == "trbrdrb" ? 0x2 : w == "trbrdrl" ? 0x4 : 0x8;
    } else if (w == "clcbpat") {
        m_row.pending.back = p;
    } else if (w == "clvmrg") {
        m_row.pending.flags |= 0x10;
    } else if (w == "clvertalc") {
        m_row.pending.flags |= 0x1000;
    } else if (w == "cellx") {
        // The waiting definition is completed with its edge and then cleared, so shading and flags
        // apply to one cell only.
        CellDef def = m_row.pending;
        def.right = p;
        m_row.cells.push_back(def);
        m_row.pending = CellDef{};
    } else if (w == "cell") {
        // \cell implies a table even if \intbl was left out; without this no cell would be opened
        // for the text.
        m_para.inTable = true;
        EndParagraph(TER_CELL_CHAR);
        // Closes the cell but not the row, so the next content opens the following cell in the
        // same row.
        m_cellId = 0;
        ++m_cellIndex;
    } else if (w == "row") {
        EndRow();
    } else if (w == "nestcell") {
        // Nested tables are flattened into the outer cell: a nested cell ends in a tab and a
        // nested row in a line break.
        Character('\t');
    } else if (w == "nestrow") {
        Character(TER_LINE_CHAR);

        // Characters and breaks.
    } else if (w == "par") {
        EndParagraph(TER_PARA_CHAR);
    } else if (w == "line") {
        Character(TER_LINE_CHAR);
    } else if (w == "tab") {
        Character('\t');
    } else if (w == "page") {
        EndParagraph(TER_PAGE_CHAR);
    } else if (w == "sect") {
        // Taken before EndParagraph adds the paragraph, so it is the index of the one that will
        // hold the section mark.
        const int32_t paragraph = static_cast<int32_t>(m_doc.paragraphs.size());
        EndParagraph(TER_SECT_CHAR);
        // The new section starts as a copy of the last one, so the document must already have a
        // section.
        TerSection section = m_doc.sections.back();
        section.SetInt(0, 1);
        section.breakParagraph = paragraph;
        m_doc.sections.push_back(section);
    } else if (w == "emdash") {
        SpecialUnicode(0x2014);
    } else if (w == "endash") {
        SpecialUnicode(0x2013);
    } else if (w == "bullet") {
        SpecialUnicode(0x2022);
    } else if (w == "lquote") {
        SpecialUnicode(0x2018);
    } else if (w == "rquote") {
        SpecialUnicode(0x2019);
    } else if (w == "ldblquote") {
        SpecialUnicode(0x201C);
    } else if (w == "rdblquote") {
        SpecialUnicode(0x201D);
    }
}

} // namespace

// The result depends on what the reporter recorded, not on how far Read came. On FALSE the
// document still holds whatever was read before the failure.
BOOL ReadRtf(CTerDocument& doc, std::span<const uint8_t> source, const TerOptions& options, TerReporter& reporter)
{
    RtfReader reader(doc, source, options, reporter);
    reader.Read();
    return reporter.Failed() ? FALSE : TRUE;
}
