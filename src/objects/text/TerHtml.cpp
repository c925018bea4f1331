/*
 * Turns a formatted document into HTML, either a whole page or only the body's content on one
 * line. One writer object walks the paragraphs once and appends to a single string, while three
 * flags record which of table, row and cell stand open so that the tags close from the inside out.
 * Each paragraph becomes a p element, and each run of equal format in it a styled font element.
 * Text goes byte by byte through its code page to Unicode and then through the escaping helper. A
 * hidden run is not written but kept as the target of link text after it.
 */
#include "objects/text/TerHtml.h"

#include <cstdio>

#include "objects/text/TerCodePage.h"
#include "objects/text/TerLayout.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"

namespace {

// Every three bytes become four digits and a short last group is filled up with equals signs: the
// single byte 0x4D gives "TQ==". Empty input gives an empty string.
std::string Base64(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The group count is rounded up: 4 bytes need (4 + 2) / 3 * 4 = 8 digits.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16 |
                               (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                               (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kDigits[(chunk >> 18) & 63];
        out += kDigits[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[chunk & 63] : '=';
    }
    return out;
}

// A point is 20 twips, so 240 gives "12pt" and 250 gives "12.5pt".
std::string Points(int32_t twips)
{
    if (twips % 20 == 0)
        return std::to_string(twips / 20) + "pt";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fpt", static_cast<double>(twips) / 20.0);
    std::string result = text;
    // Drops the zeros before the unit, as "12.50pt" becomes "12.5pt". The loop cannot eat its way
    // to the decimal point: whole points returned above, so a digit other than zero is left.
    while (result.size() > 3 && result[result.size() - 3] == '0')
        result.erase(result.size() - 3, 1);
    return result;
}

// Red stands in the lowest byte, so the bytes are written from the bottom up: 0x0000FF gives
// "#FF0000".
std::string Color(int32_t color)
{
    const uint32_t c = static_cast<uint32_t>(color);
    return FormatText("#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Control characters other than the tab are dropped, and whatever lies beyond printable ASCII
// becomes a decimal reference, as 0xE9 gives "&#233;". The result can stand both in element text
// and in a double-quoted attribute.
void AppendEscaped(std::string& out, uint32_t c)
{
    switch (c) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '\t': out += "&#9;"; return;
    default: break;
    }
    if (c >= 0x20 && c < 0x7F)
        out += static_cast<char>(c);
    else if (c >= 0x20)
        out += "&#" + std::to_string(c) + ";";
}

// The face name as the content of a CSS string in a style attribute of this ASCII page: its
// ASCII marks as CSS escapes, its other letters as character references, which the attribute
// turns back into the letters before the style sheet reads them.
std::string FaceNameCss(const std::string& face, int codePage)
{
    std::string css;
    for (unsigned char byte : face) {
        const uint32_t unicode = CodePageByteToUnicode(byte, codePage);
        if (unicode < 0x80)
            css += EscapeCssString(std::string(1, static_cast<char>(unicode)));
        else
            AppendEscaped(css, unicode);
    }
    return css;
}

// One writer makes one page: Write never clears m_out, so a second call would append to the first
// result. The document and the options are held by reference and must outlive the writer.
class HtmlWriter {
public:
    HtmlWriter(const CTerDocument& doc, const TerHtmlOptions& options) : m_doc(doc), m_options(options) {}

    std::string Write();

private:
    // The breaks between elements go through here, which is what keeps a fragment on one line.
    void LineEnd()
    {
        if (!m_options.fragment)
            m_out += "\r\n";
    }
    void Paragraph(const TerParagraph& para);
    void Runs(const TerParagraph& para);
    void CloseTable();

    const CTerDocument& m_doc;
    const TerHtmlOptions& m_options;
    std::string m_out;
    // The flags nest: an open cell means an open row, and an open row an open table. CloseTable
    // counts on this for the order of its closing tags.
    bool m_inTable = false;
    bool m_inRow = false;
    bool m_inCell = false;
};

std::string HtmlWriter::Write()
{
    if (!m_options.fragment) {
        m_out += "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=us-ascii\">\r\n";
        m_out += "<title>";
        for (unsigned char c : m_options.title)
            AppendEscaped(m_out, CodePageByteToUnicode(c, 1252));
        m_out += "</title>\r\n</head>\r\n<body>\r\n";
    }
    for (const TerParagraph& para : m_doc.paragraphs) {
        // Cell id 0 is text outside tables, so a table still open has to end before it.
        if (para.cellId == 0) {
            CloseTable();
            Paragraph(para);
            continue;
        }
        if (!m_inTable) {
            m_out += "<table border=\"1\" cellspacing=\"0\">";
            LineEnd();
            m_inTable = true;
        }
        // A row end has no text of its own. It also closes a cell whose cell mark never came, so
        // the tags stay balanced.
        if (para.IsRowEnd()) {
            if (m_inCell)
                m_out += "</td>";
            if (m_inRow) {
                m_out += "</tr>";
                LineEnd();
            }
            m_inCell = m_inRow = false;
            continue;
        }
        if (!m_inRow) {
            m_out += "<tr>";
            m_inRow = true;
        }
        if (!m_inCell) {
            static const TerCell none;
            // A negative or too large cell id takes an empty default cell instead of reading
            // outside the table of cells.
            const TerCell& cell =
                static_cast<size_t>(para.cellId) < m_doc.cells.size() ? m_doc.cells[static_cast<size_t>(para.cellId)] : none;
            if (cell.Width() > 0)
                m_out += "<td style=\"width:" + Points(cell.Width()) + "\">";
            else
                m_out += "<td>";
            m_inCell = true;
        }
        Paragraph(para);
        // A cell may hold several paragraphs; its tag closes only after the one that ends with the
        // cell mark.
        if (para.IsCellEnd()) {
            m_out += "</td>";
            m_inCell = false;
        }
    }
    CloseTable();
    if (!m_options.fragment)
        m_out += "</body>\r\n</html>\r\n";
    return m_out;
}

// Does nothing without an open table, so Write can call it before each plain paragraph and once
// more at the end.
void HtmlWriter::CloseTable()
{
    if (!m_inTable)
        return;
    if (m_inCell)
        m_out += "</td>";
    if (m_inRow)
        m_out += "</tr>";
    m_out += "</table>";
    LineEnd();
    m_inTable = m_inRow = m_inCell = false;
}

void HtmlWriter::Paragraph(const TerParagraph& para)
{
    const TerParaFormat& format = m_doc.ParaFormat(para.paraId);
    std::string style;
    const int32_t flags = format.Flags();
    // Only one alignment is written: centre wins over right, and right over justify.
    if (flags & TER_PARA_CENTER)
        style += "text-align:center;";
    else if (flags & TER_PARA_RIGHT)
        style += "text-align:right;";
    else if (flags & TER_PARA_JUSTIFY)
        style += "text-align:justify;";
    auto length = [&](const char* name, int32_t twips) {
        if (twips != 0)
            style += std::string(name) + ":" + Points(twips) + ";";
    };
    length("margin-left", format.LeftIndent());
    length("margin-right", format.RightIndent());
    length("text-indent", format.FirstIndent());
    // Written even when zero, because a browser gives a p element margins of its own.
    style += "margin-top:" + Points(format.SpaceBefore()) + ";";
    style += "margin-bottom:" + Points(format.SpaceAfter()) + ";";
    m_out += "<p style=\"" + style + "\">";
    // The length is compared after Runs to learn whether the paragraph showed anything. A browser
    // collapses an empty p, so a blank line needs a no-break space to keep its height.
    const size_t before = m_out.size();
    Runs(para);
    if (m_out.size() == before)
        m_out += "&nbsp;";
    m_out += "</p>";
    LineEnd();
}

// Splits the text into the longest stretches of one format id and writes each as one element.
// Characters beyond the end of the format list count as format 0, both at a run's start and while
// it is extended.
void HtmlWriter::Runs(const TerParagraph& para)
{
    std::string linkCode;
    size_t i = 0;
    const size_t n = para.text.size();
    while (i < n) {
        const uint16_t id = i < para.formats.size() ? para.formats[i] : 0;
        size_t end = i + 1;
        while (end < n && (end < para.formats.size() ? para.formats[end] : 0) == id)
            ++end;
        const TerFontEntry& font = m_doc.Font(id);
        const TerCharFormat& f = font.format;
        const int32_t style = f.Style();
        if (style & TER_HIDDEN) {
            // The latest hidden run replaces the one before it, so link text takes the code
            // nearest in front of it.
            linkCode.assign(para.text, i, end - i);
            i = end;
            continue;
        }
        if (font.IsPicture()) {
            // Each picture character as an image carried in the page itself, drawn as the
            // text shows it.
            std::vector<uint8_t> png;
            SIZE size{};
            if (RenderTerPicturePng(m_doc, id, png, size)) {
                const std::string image = "<img src=\"data:image/png;base64," + Base64(png) + "\" width=\"" +
                                          std::to_string(size.cx) + "\" height=\"" + std::to_string(size.cy) +
                                          "\">";
                // The run has one format id and so one picture; it is rendered once and written
                // once per character.
                for (size_t c = i; c < end; ++c)
                    m_out += image;
            }
            i = end;
            continue;
        }
        std::string text;
        const int codePage = CharSetToCodePage(f.CharSet());
        for (size_t c = i; c < end; ++c) {
            const uint8_t byte = static_cast<uint8_t>(para.text[c]);
            if (byte == TER_LINE_CHAR) {
                text += "<br>";
                continue;
            }
            // Marks that end paragraphs, cells, rows, sections and pages carry structure, not
            // text.
            if (byte == TER_PARA_CHAR || byte == TER_CELL_CHAR || byte == TER_ROW_CHAR || byte == TER_SECT_CHAR ||
                byte == TER_PAGE_CHAR || byte == 0)
                continue;
            const uint8_t lead = c < para.leadBytes.size() ? para.leadBytes[c] : 0;
            // With a lead byte the two bytes make one character; when there is none, or the pair
            // has no Unicode character, the byte is converted alone.
            uint32_t unicode = lead ? DoubleByteToUnicode(lead, byte, codePage) : 0;
            if (unicode == 0)
                unicode = CodePageByteToUnicode(byte, codePage);
            AppendEscaped(text, unicode);
        }
        i = end;
        // A run of marks alone writes no tags, so Paragraph still sees an empty paragraph.
        if (text.empty())
            continue;
        std::string css;
        const std::string face = f.FaceName();
        if (!face.empty())
            css += "font-family:'" + FaceNameCss(face, codePage) + "';";
        if (f.TwipsSize() > 0)
            css += "font-size:" + Points(f.TwipsSize()) + ";";
        if (f.TextColor() != TER_AUTO_COLOR)
            css += "color:" + Color(f.TextColor()) + ";";
        if (f.BackColor() != TER_WHITE && f.BackColor() != TER_AUTO_COLOR)
            css += "background-color:" + Color(f.BackColor()) + ";";
        if (style & TER_STRIKE)
            css += "text-decoration:line-through;";
        if (style & TER_SUPSCR)
            css += "vertical-align:super;";
        else if (style & TER_SUBSCR)
            css += "vertical-align:sub;";
        // Opening tags are appended and closing tags put in front, which keeps them nested: bold
        // link text gives a, font, b, the text, then the ends of b, font and a.
        std::string open, close;
        if (style & TER_HLINK) {
            std::string code = linkCode;
            while (!code.empty() && code.front() == ' ')
                code.erase(code.begin());
            while (!code.empty() && code.back() == ' ')
                code.pop_back();
            std::string href;
            for (unsigned char c : code)
                AppendEscaped(href, CodePageByteToUnicode(c, 1252));
            open += "<a href=\"#" + href + "\">";
            close = "</a>" + close;
        }
        open += "<font style=\"" + css + "\">";
        close = "</font>" + close;
        if (style & TER_BOLD) {
            open += "<b>";
            close = "</b>" + close;
        }
        if (style & TER_ITALIC) {
            open += "<i>";
            close = "</i>" + close;
        }
        if (style & (TER_ULINE | TER_ULINED)) {
            open += "<u>";
            close = "</u>" + close;
        }
        m_out += open + text + close;
    }
}

} // namespace

std::string TerToHtml(const CTerDocument& doc, const TerHtmlOptions& options)
{
    return HtmlWriter(doc, options).Write();
}
