// The kit's RTF writer (save format 3): the text with its fonts, sizes, styles and colours, and
// the paragraphs' alignment, indents and spacing. RTF here takes text to other programs: a table
// row is written as one line of its cells' texts apart by tabs, and pictures and embedded
// objects are left out.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "objects/text/TerSave.h"

namespace {

// Font and colour tables that fill up while the body is written. An index, once given out, is a
// position in a list that is only appended to, so it stays valid. Header lists what has been asked
// for so far and must come after the last request.
class RtfTables {
public:
    int FontIndex(const TerCharFormat& format)
    {
        const std::string face = format.FaceName().empty() ? std::string("Arial") : format.FaceName();
        // The face alone is the key: a face asked for again with another character set gets the
        // first entry, and with it the first character set.
        for (size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i].first == face)
                return static_cast<int>(i);
        m_fonts.emplace_back(face, format.CharSet());
        return static_cast<int>(m_fonts.size() - 1);
    }
    // 0 is the automatic colour.
    int ColorIndex(int32_t color)
    {
        for (size_t i = 0; i < m_colors.size(); ++i)
            if (m_colors[i] == color)
                return static_cast<int>(i + 1);
        m_colors.push_back(color);
        // Plus one, because Header opens the colour table with an empty entry that takes index 0:
        // the first colour added gets 1.
        return static_cast<int>(m_colors.size());
    }
    std::string Header() const
    {
        std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        for (size_t i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + std::to_string(i) + "\\fcharset" + std::to_string(m_fonts[i].second) + " " +
                   Escaped(m_fonts[i].first) + ";}";
        out += "}{\\colortbl;";
        // The lowest byte is red: 0x0000FF gives \red255\green0\blue0.
        for (const int32_t c : m_colors)
            out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                   std::to_string((c >> 16) & 0xFF) + ";";
        return out + "}\r\n";
    }
    // Bytes from 0x80 up become hex escapes, 0xE9 for example \'e9, and control bytes below 0x20
    // are dropped, so the caller has to turn a tab into its control word itself.
    static std::string Escaped(const std::string& text)
    {
        std::string out;
        for (const char ch : text) {
            const auto c = static_cast<uint8_t>(ch);
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += ch;
            } else if (c >= 0x80) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\'%02x", c);
                out += hex;
            } else if (c >= 0x20) {
                out += ch;
            }
        }
        return out;
    }

private:
    std::vector<std::pair<std::string, int>> m_fonts;
    std::vector<int32_t> m_colors;
};

std::string CharacterWords(const TerCharFormat& format, RtfTables& tables)
{
    std::string words = "\\f" + std::to_string(tables.FontIndex(format));
    // RTF counts font sizes in half points and a twip is a twentieth of a point, hence the 10: 240
    // twips give \fs24, which is 12 points. Smaller results are held at 1.
    words += "\\fs" + std::to_string(std::max(format.TwipsSize() / 10, 1));
    static const struct {
        int32_t bit;
        const char* word;
    } kStyles[] = {{TER_BOLD, "\\b"},         {TER_ITALIC, "\\i"},    {TER_ULINE, "\\ul"},
                   {TER_ULINED, "\\uldb"},    {TER_STRIKE, "\\strike"}, {TER_SUPSCR, "\\super"},
                   {TER_SUBSCR, "\\sub"},     {TER_HIDDEN, "\\v"},     {TER_CAPS, "\\caps"},
                   {TER_SCAPS, "\\scaps"},    {TER_CHAR_BOX, "\\box"}};
    for (const auto& s : kStyles)
        if (format.Style() & s.bit)
            words += s.word;
    if (format.TextColor() != TER_AUTO_COLOR)
        words += "\\cf" + std::to_string(tables.ColorIndex(format.TextColor()));
    if (format.BackColor() != TER_WHITE && format.BackColor() != TER_AUTO_COLOR)
        words += "\\highlight" + std::to_string(tables.ColorIndex(format.BackColor()));
    return words;
}

std::string ParagraphWords(const TerParaFormat& para)
{
    // \pard resets the paragraph to the defaults, so only what differs from them is written: zero
    // measures are left out, and no alignment flag means left.
    std::string words = "\\pard";
    const int32_t flags = para.Flags();
    if (flags & TER_PARA_CENTER)
        words += "\\qc";
    else if (flags & TER_PARA_RIGHT)
        words += "\\qr";
    else if (flags & TER_PARA_JUSTIFY)
        words += "\\qj";
    const struct {
        int32_t value;
        const char* word;
    } measures[] = {{para.LeftIndent(), "\\li"},   {para.RightIndent(), "\\ri"}, {para.FirstIndent(), "\\fi"},
                    {para.SpaceBefore(), "\\sb"}, {para.SpaceAfter(), "\\sa"}};
    for (const auto& m : measures)
        if (m.value != 0)
            words += m.word + std::to_string(m.value);
    if (flags & TER_PARA_KEEP)
        words += "\\keep";
    if (flags & TER_PARA_KEEP_NEXT)
        words += "\\keepn";
    return words;
}

} // namespace

std::string TerToRtf(const CTerDocument& doc)
{
    // The body is written first because that fills the tables; the header is made from them at the
    // end and put in front.
    RtfTables tables;
    std::string body;
    for (const TerParagraph& paragraph : doc.paragraphs) {
        // A row's end mark stands alone: the row's cells end the line.
        if (paragraph.IsRowEnd()) {
            body += "\\par\r\n";
            continue;
        }
        body += ParagraphWords(doc.ParaFormat(paragraph.paraId)) + " ";
        int runFormat = -1;
        // The word for the closing mark waits here until the open group is closed. After a cell it
        // is \tab, and as readers skip the raw line break behind it, the next cell goes on in the
        // same line.
        std::string ending;
        for (size_t i = 0; i < paragraph.text.size(); ++i) {
            const auto c = static_cast<uint8_t>(paragraph.text[i]);
            const int format = i < paragraph.formats.size() ? paragraph.formats[i] : 0;
            const TerFontEntry& entry = doc.Font(format);
            if (entry.IsPicture())
                continue;
            // These continues go on with the character loop, so a mark neither opens a group nor
            // reaches the text.
            switch (c) {
            case TER_PARA_CHAR: ending = "\\par"; continue;
            case TER_PAGE_CHAR: ending = "\\page"; continue;
            case TER_SECT_CHAR: ending = "\\sect"; continue;
            case TER_CELL_CHAR: ending = "\\tab"; continue;
            default: break;
            }
            // Each run of one format is a group of its own: CharacterWords only switches styles
            // on, and the closing brace is what ends them.
            if (format != runFormat) {
                if (runFormat >= 0)
                    body += "}";
                body += "{" + CharacterWords(entry.format, tables) + " ";
                runFormat = format;
            }
            if (c == '\t')
                body += "\\tab ";
            else if (c == TER_LINE_CHAR)
                body += "\\line ";
            else
                body += RtfTables::Escaped(std::string(1, static_cast<char>(c)));
        }
        if (runFormat >= 0)
            body += "}";
        body += ending + "\r\n";
    }
    return tables.Header() + body + "}";
}
