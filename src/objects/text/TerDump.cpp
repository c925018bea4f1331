/*
 * Turns a loaded document into readable text, one line for a table entry or a run of characters,
 * without changing the document. TerDumpText builds a single string in a fixed order: the page
 * setup, the paragraphs with their runs, then the tables from sections to the information strings.
 * For each paragraph it resolves the format, tab and bullet ids into words and hands the
 * characters to DumpRuns, which groups them by font id. The small helpers return strings and keep
 * no state, so the output depends on the document alone. Text taken from the document goes through
 * TerQuote, which keeps control characters from breaking the line layout.
 */
#include "objects/text/TerDump.h"

#include "storage/MessageBox.h"

namespace {

// The cast makes a value with its top bit set print as its bit pattern: -1 gives 0xFFFFFFFF.
std::string Hex(int32_t value)
{
    return FormatText("0x%X", static_cast<unsigned int>(value));
}

// Red sits in the low byte of the stored value, so the bytes are printed lowest first: 0x0000FF
// gives #FF0000. The top byte is dropped. The automatic colour is matched by exact value first, so
// a stored 0x010101 never appears as #010101.
std::string ColorText(int32_t color)
{
    if (color == TER_AUTO_COLOR)
        return "auto";
    const uint32_t c = static_cast<uint32_t>(color);
    return FormatText("#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Three significant digits: 1.25 stays 1.25 and 12.345 becomes 12.3, so two margins that differ
// only beyond that print alike.
std::string Floats(float value)
{
    return FormatText("%.3g", static_cast<double>(value));
}

// Words come out in table order, not bit order: 0x6 gives "bold italic". Hidden, protected and
// hyperlink are not in the table because DumpRuns adds them itself, so a run with only the hidden
// bit reads "plain" here and "hidden" later on its line.
std::string StyleWords(int32_t style)
{
    struct Bit {
        int32_t bit;
        const char* name;
    };
    static const Bit bits[] = {{TER_BOLD, "bold"},         {TER_ITALIC, "italic"},    {TER_ULINE, "underline"},
                               {TER_ULINED, "double-underline"}, {TER_STRIKE, "strike"}, {TER_SUPSCR, "superscript"},
                               {TER_SUBSCR, "subscript"},  {TER_CAPS, "caps"},        {TER_SCAPS, "small-caps"},
                               {TER_CHAR_BOX, "box"}};
    std::string words;
    for (const Bit& b : bits) {
        if (style & b.bit)
            words += std::string(words.empty() ? "" : " ") + b.name;
    }
    return words.empty() ? "plain" : words;
}

const char* PictureKindName(int32_t kind)
{
    switch (kind) {
    case TER_PICT_DIB: return "bitmap";
    case TER_PICT_METAFILE: return "metafile";
    case TER_PICT_ENHMETAFILE: return "enhanced metafile";
    case TER_PICT_CONTROL: return "form field";
    default: return "other";
    }
}

// The first matching bit wins, so flags 0x3 (centre and right) give "centre". The explicit left
// bit needs no test, as left is also the answer when no alignment bit is set.
std::string Alignment(int32_t flags)
{
    if (flags & TER_PARA_CENTER)
        return "centre";
    if (flags & TER_PARA_RIGHT)
        return "right";
    if (flags & TER_PARA_JUSTIFY)
        return "justify";
    return "left";
}

// Id 0 means no tab set, and an id outside the table is shown the same way. The sign is tested
// before the cast, since a negative id would become a huge index. A set whose stored count is out
// of range has Count() 0 and prints as empty brackets, such as "3 []".
std::string TabsText(const CTerDocument& doc, int32_t id)
{
    if (id <= 0 || static_cast<size_t>(id) >= doc.tabs.size())
        return "none";
    const TerTabSet& tabs = doc.tabs[static_cast<size_t>(id)];
    static const char* const kinds[] = {"left", "right", "centre", "decimal"};
    static const char* const leaders[] = {"", " dots", " hyphens", "", " underline"};
    std::string text = std::to_string(id) + " [";
    for (int i = 0; i < tabs.Count(); ++i) {
        const int32_t kind = tabs.Kind(i);
        const uint8_t leader = tabs.Leader(i);
        // Two stops in set 2 read "2 [720 left, 1440 right dots]". Kinds and leaders are checked
        // against the name arrays before indexing; a value outside them is printed as its number,
        // so kind 7 gives "kind 7".
        text += (i ? ", " : "") + std::to_string(tabs.Position(i)) + " " +
                (kind >= 0 && kind <= 3 ? kinds[kind] : "kind " + std::to_string(kind)) +
                (leader <= 4 ? leaders[leader] : " leader " + std::to_string(leader));
    }
    return text + "]";
}

// Both the bullet flag and a valid id above 0 are needed; an id left in a record without the flag
// prints "none". What follows depends on the entry: the character code for a bullet, or the style,
// start and level for a number.
std::string BulletText(const CTerDocument& doc, const TerParaFormat& para)
{
    if ((para.Flags() & TER_PARA_BULLET) == 0 || para.BulletId() <= 0 ||
        static_cast<size_t>(para.BulletId()) >= doc.bullets.size())
        return "none";
    const TerBullet& bullet = doc.bullets[static_cast<size_t>(para.BulletId())];
    if (bullet.IsBullet())
        return FormatText("%d (bullet \\x%02X)", para.BulletId(), bullet.BulletChar());
    return FormatText("%d (number style %d from %d, level %d)", para.BulletId(), bullet.NumberStyle(), bullet.Start(),
                      bullet.Level());
}

// Splits the text wherever the font id changes; tags and lead bytes do not split a run. A
// character beyond the end of the formats vector counts as font 0: four characters with formats 3,
// 3, 5 give runs of 2, 1 and 1 characters in fonts 3, 5 and 0.
void DumpRuns(std::string& out, const CTerDocument& doc, const TerParagraph& para)
{
    size_t i = 0;
    const size_t n = para.text.size();
    // With no characters there is no run to carry a font id, so the paragraph's own emptyFormat is
    // shown instead.
    if (n == 0) {
        out += FormatText("  empty, font %u\n", para.emptyFormat);
        return;
    }
    while (i < n) {
        const uint16_t id = i < para.formats.size() ? para.formats[i] : 0;
        // Starting one past i gives each run at least one character, so the outer loop always
        // moves forward.
        size_t end = i + 1;
        while (end < n && (end < para.formats.size() ? para.formats[end] : 0) == id)
            ++end;
        // An id outside the font table resolves to entry 0, while the line still prints the id
        // stored in the text. A damaged id therefore shows up next to the properties of entry 0.
        const TerFontEntry& entry = doc.Font(id);
        const TerCharFormat& f = entry.format;
        out += FormatText("  run font %u", id);
        if (entry.IsPicture()) {
            out += FormatText(" picture %s", PictureKindName(f.PictureKind()));
        } else {
            out += " " + TerQuote(f.FaceName()) + FormatText(" %d twips", f.TwipsSize());
            if (f.CharSet() != 0)
                out += FormatText(" charset %u", f.CharSet());
        }
        out += ", " + StyleWords(f.Style());
        out += ", colour " + ColorText(f.TextColor()) + " on " + ColorText(f.BackColor());
        if (f.Style() & TER_HIDDEN)
            out += ", hidden";
        if (f.Style() & TER_PROTECT)
            out += ", protected";
        if (f.Style() & TER_HLINK)
            out += ", hyperlink";
        if (f.Offset() != 0)
            out += FormatText(", offset %d", f.Offset());
        if (f.Expand() != 0)
            out += FormatText(", expand %d", f.Expand());
        out += ", text " + TerQuote(para.text.substr(i, end - i));
        // A first pass finds out whether the run has a nonzero tag or lead byte. If so, one value
        // per character is printed, zeros included, so the position in the list matches the
        // position in the run: a tag 4 on the second of three characters reads "tags 0 4 0".
        bool tagged = false, lead = false;
        for (size_t c = i; c < end; ++c) {
            tagged = tagged || (c < para.tags.size() && para.tags[c] != 0);
            lead = lead || (c < para.leadBytes.size() && para.leadBytes[c] != 0);
        }
        if (tagged) {
            out += ", tags";
            for (size_t c = i; c < end; ++c)
                out += FormatText(" %u", c < para.tags.size() ? para.tags[c] : 0);
        }
        if (lead) {
            out += ", lead bytes";
            for (size_t c = i; c < end; ++c)
                out += FormatText(" %02X", c < para.leadBytes.size() ? para.leadBytes[c] : 0);
        }
        out += "\n";
        i = end;
    }
}

} // namespace

// Printable ASCII is kept; other bytes, and the quote and backslash themselves, become \x and two
// hex digits, so "A" with a paragraph mark reads "A\x15". The loop variable must be unsigned:
// where char is signed, byte 0xB6 would be negative, fail the range test and print as FFFFFFB6.
std::string TerQuote(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            out += static_cast<char>(c);
        else
            out += FormatText("\\x%02X", c);
    }
    return out + "\"";
}

std::string TerDumpText(const CTerDocument& doc)
{
    std::string out;
    out += FormatText("version %d\n", doc.version);
    // Only orientation 2 is called landscape; any other stored value reads as portrait.
    out += FormatText("page %d x %d twips, paper size %d, %s\n", doc.page.paperWidth, doc.page.paperHeight,
                      doc.page.paperSize, doc.page.orientation == 2 ? "landscape" : "portrait");
    out += std::string("lines ") + (doc.crLf ? "CR LF" : "CR") + "\n";

    for (size_t p = 0; p < doc.paragraphs.size(); ++p) {
        const TerParagraph& para = doc.paragraphs[p];
        const TerParaFormat& format = doc.ParaFormat(para.paraId);
        // The three indents are left, right and first line, and the two spaces are before and
        // after. The string returned by Alignment lives until the end of the full statement, so
        // its c_str() stays valid during the call.
        out += FormatText("paragraph %zu: format %d, %s, indent %d %d %d, space %d %d, line %d", p, para.paraId,
                          Alignment(format.Flags()).c_str(), format.LeftIndent(), format.RightIndent(),
                          format.FirstIndent(), format.SpaceBefore(), format.SpaceAfter(), format.LineSpacing());
        if (format.SpacingPercent() != 0)
            out += FormatText(" (%d%%)", format.SpacingPercent());
        if (format.Flags() & TER_PARA_DOUBLE)
            out += ", double";
        out += ", tabs " + TabsText(doc, format.TabId());
        out += ", bullet " + BulletText(doc, format);
        if (format.StyleId() != 0)
            out += FormatText(", style %d", format.StyleId());
        // White is treated as no background and left out, so a missing "back" means TER_WHITE.
        if (format.BackColor() != TER_WHITE)
            out += ", back " + ColorText(format.BackColor());
        out += FormatText(", cell %d, frame %d", para.cellId, para.frameId);
        if (para.IsRowEnd())
            out += ", row end";
        out += "\n";
        DumpRuns(out, doc, para);
    }

    for (size_t s = 0; s < doc.sections.size(); ++s) {
        const TerSection& section = doc.sections[s];
        out += FormatText("section %zu: in use %d, margins %s %s %s %s, columns %d, orientation %d, flags %s", s,
                          section.InUse(), Floats(section.LeftMargin()).c_str(), Floats(section.RightMargin()).c_str(),
                          Floats(section.TopMargin()).c_str(), Floats(section.BottomMargin()).c_str(),
                          section.Columns(), section.Orientation(), Hex(section.Flags()).c_str());
        // A value of -1 means that no paragraph break is bound to the section. Otherwise the
        // number is an index that matches the "paragraph" lines above.
        if (section.breakParagraph >= 0)
            out += FormatText(", starts after paragraph %d", section.breakParagraph);
        out += "\n";
    }
    // Rows, cells and frames are listed from 1, because id 0 stands for being outside a table or
    // frame. An empty table skips its loop too, as 1 is not below 0.
    for (size_t r = 1; r < doc.rows.size(); ++r) {
        const TerRow& row = doc.rows[r];
        // The left edge is the position less the offset, computed in 64 bits: the fields come
        // straight from the file, and a position of -2147483648 less 1 would overflow 32 bits.
        out += FormatText("row %zu: first cell %d, left %lld, gap %d, flags %s, borders %s, height %d\n", r,
                          row.FirstCell(), static_cast<long long>(row.LeftPosition()) - row.LeftOffset(), row.HalfGap(),
                          Hex(row.Flags()).c_str(), Hex(row.Border()).c_str(), row.Height());
    }
    for (size_t c = 1; c < doc.cells.size(); ++c) {
        const TerCell& cell = doc.cells[c];
        out += FormatText("cell %zu: row %d, next %d, left %d, width %d, flags %s, spans %d %d, back %s, level %d\n", c,
                          cell.Row(), cell.NextCell(), cell.Left(), cell.Width(), Hex(cell.Flags()).c_str(),
                          cell.RowSpan(), cell.ColumnSpan(), ColorText(cell.BackColor()).c_str(), cell.Level());
    }
    for (size_t f = 1; f < doc.frames.size(); ++f) {
        const TerFrame& frame = doc.frames[f];
        out += FormatText("frame %zu: at %d %d, size %d x %d, flags %s\n", f, frame.X(), frame.Y(), frame.Width(),
                          frame.Height(), Hex(frame.Flags()).c_str());
    }
    // Only the picture entries of the font table get a line here; text fonts appear through the
    // runs that use them. The number printed is the font table id, the same one as in "run font".
    for (size_t i = 0; i < doc.fonts.size(); ++i) {
        const TerFontEntry& entry = doc.fonts[i];
        if (!entry.IsPicture())
            continue;
        const TerCharFormat& f = entry.format;
        out += FormatText("picture %zu: %s, size %d x %d, shown %d x %d twips, data %zu bytes, info %zu bytes", i,
                          PictureKindName(f.PictureKind()), f.PictureWidth(), f.PictureHeight(), entry.displayWidth,
                          entry.displayHeight, entry.imageData.size(), entry.imageInfo.size());
        if (!entry.objectData.empty())
            out += FormatText(", object %d of %zu bytes", f.ObjectKind(), entry.objectData.size());
        if (!entry.sourceData.empty())
            out += FormatText(", source %d of %zu bytes", f.SourceFormat(), entry.sourceData.size());
        if (!entry.linkName.empty())
            out += ", link " + TerQuote(entry.linkName);
        if (f.CropLeft() || f.CropRight() || f.CropTop() || f.CropBottom())
            out += FormatText(", crop %d %d %d %d", f.CropLeft(), f.CropRight(), f.CropTop(), f.CropBottom());
        if (entry.animated)
            out += FormatText(", animation first %d next %d loops %d delay %d", entry.animation.FirstFrame(),
                              entry.animation.NextFrame(), entry.animation.Loops(), entry.animation.Delay());
        out += "\n";
    }
    for (size_t t = 0; t < doc.tagTable.size(); ++t) {
        const TerTag& tag = doc.tagTable[t];
        // An entry not in use is skipped only when its name is empty too, so a leftover name still
        // shows.
        if (tag.InUse() == 0 && tag.name.empty())
            continue;
        out += FormatText("tag %zu: kind %d, name %s, text %s, value %d, next %d\n", t, tag.Kind(),
                          TerQuote(tag.name).c_str(), TerQuote(tag.text).c_str(), tag.Value(), tag.NextTag());
    }
    for (size_t b = 0; b < doc.bullets.size(); ++b) {
        const TerBullet& bullet = doc.bullets[b];
        out += FormatText("bullet %zu: %s, start %d, level %d, style %d, char \\x%02X, list %d level %d\n", b,
                          bullet.IsBullet() ? "bullet" : "number", bullet.Start(), bullet.Level(), bullet.NumberStyle(),
                          bullet.BulletChar(), bullet.ListId(), bullet.ListLevel());
    }
    // The level count is the number of level records held in memory, not the count field inside
    // the list's own record. The overrides below do the same.
    for (size_t l = 0; l < doc.lists.size(); ++l) {
        const TerList& list = doc.lists[l];
        out += FormatText("list %zu: in use %d, id %d, name %s, levels %zu\n", l, list.InUse(), list.ListId(),
                          TerQuote(list.name).c_str(), list.levels.size());
    }
    for (size_t o = 0; o < doc.listOverrides.size(); ++o) {
        const TerListOverride& item = doc.listOverrides[o];
        out += FormatText("list override %zu: in use %d, list %d, levels %zu\n", o, item.InUse(), item.ListId(),
                          item.levels.size());
    }
    // The information strings and their names are both arrays of ten and share an index; empty
    // strings are left out.
    for (size_t i = 0; i < doc.info.size(); ++i) {
        if (!doc.info[i].empty())
            out += std::string("info ") + kTerInfoNames[i] + " " + TerQuote(doc.info[i]) + "\n";
    }
    return out;
}
