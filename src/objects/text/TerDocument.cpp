/*
 * Builds the default records of a document and gives access to its tables, whose records are named
 * by index. Both constructors go through Reset, which fills the tables from the Make functions, so
 * a new document already has one paragraph and a default font and paragraph format at index 0.
 * Lookups fall back to those defaults instead of failing. Cells, tags and animation frames are
 * linked by index within their tables, with 0 as the end of a chain, and one shared walker follows
 * them.
 */
#include "objects/text/TerDocument.h"

const char* const kTerInfoNames[10] = {"title",    "subject",  "author",   "manager", "company",
                                       "operator", "category", "keywords", "comment", "doccomm"};

// Keeps the arrays beside the text in step with it, one entry to a byte. Tags and lead bytes are
// optional: an empty array means that the paragraph has none and stays empty, while one in use is
// padded with zeros. Appending 3 bytes to 5 adds 3 formats and takes a used tag array from 5 to 8.
void TerParagraph::Append(std::string_view more, uint16_t format)
{
    text.append(more);
    formats.insert(formats.end(), more.size(), format);
    if (!tags.empty())
        tags.resize(text.size(), 0);
    if (!leadBytes.empty())
        leadBytes.resize(text.size(), 0);
}

// The size is in twips, twentieths of a point, so 240 makes a 12 point font.
TerFontEntry MakeTextFont(std::string_view face, int32_t twips)
{
    TerFontEntry entry;
    TerCharFormat& f = entry.format;
    f.SetTwipsSize(twips);
    f.SetFaceName(face);
    f.SetTextColor(TER_AUTO_COLOR);
    f.SetBackColor(TER_WHITE);
    f.SetCharStyleId(1);
    f.SetInt(144, 1);
    f.bytes[150] = 1;
    return entry;
}

TerParaFormat MakeDefaultParaFormat()
{
    TerParaFormat para;
    para.SetFlags(TER_PARA_LEFT);
    para.SetBackColor(TER_WHITE);
    para.SetInt(56, 20);
    return para;
}

TerSection MakeDefaultSection()
{
    TerSection section;
    section.SetFloat(4, 1.0f);
    section.SetFloat(8, 1.0f);
    section.SetFloat(12, 1.0f);
    section.SetFloat(16, 1.0f);
    section.SetInt(20, 1);
    section.SetInt(36, 1);
    section.SetFloat(54, 0.5f);
    section.SetFloat(58, 0.5f);
    section.SetInt(106, TER_AUTO_COLOR);
    section.SetInt(114, 1);
    section.SetFloat(118, 8.5f);
    section.SetFloat(122, 11.0f);
    return section;
}

TerStyle MakeDefaultStyle(std::string_view name)
{
    TerStyle style;
    style.SetText(4, 64, name);
    style.SetInt(180, TER_WHITE);
    return style;
}

TerCell MakeDefaultCell()
{
    TerCell cell;
    cell.SetInt(76, TER_WHITE);
    // Four adjoining four-byte fields, all starting with the automatic colour.
    for (size_t at : {92u, 96u, 100u, 104u})
        cell.SetInt(at, TER_AUTO_COLOR);
    return cell;
}

TerFrame MakeDefaultFrame()
{
    TerFrame frame;
    frame.SetInt(52, TER_WHITE);
    frame.SetInt(56, 1);
    return frame;
}

CTerDocument::CTerDocument()
{
    Reset();
}

CTerDocument::CTerDocument(std::string_view defaultFace, int32_t defaultTwips)
{
    Reset(defaultFace, defaultTwips);
}

// Returns a used document to its starting state, so a table added to the class has to be reset
// here too, or its old records would survive. Entry 0 of the rows and cells is a placeholder: the
// chain functions treat index 0 as none.
void CTerDocument::Reset(std::string_view defaultFace, int32_t defaultTwips)
{
    version = TER_CURRENT_VERSION;
    inputFormat = SAVE_TER;
    crLf = true;
    page = TerPageSetup{};
    paragraphs.assign(1, TerParagraph{});
    fonts.assign(1, MakeTextFont(defaultFace, defaultTwips));
    paraFormats.assign(1, MakeDefaultParaFormat());
    tabs.assign(1, TerTabSet{});
    sections.assign(1, MakeDefaultSection());
    rows.assign(1, TerRow{});
    cells.assign(1, MakeDefaultCell());
    frames.assign(1, MakeDefaultFrame());
    // Two entries, so that style id 1, which MakeTextFont gives its fonts, exists beside style 0.
    styles.assign(2, MakeDefaultStyle(""));
    bullets.clear();
    tagTable.clear();
    info = {};
    lists.clear();
    listOverrides.clear();
    heldPictures.Set(0);
}

// Recounts from nothing, so it may be called repeatedly. AddFont does not touch the count; after
// picture data is added or dropped it is only right once this has run.
void CountHeldPictures(CTerDocument& doc)
{
    uint64_t bytes = 0;
    for (const TerFontEntry& entry : doc.fonts)
        bytes += entry.imageData.size() + entry.imageInfo.size() + entry.objectData.size() + entry.sourceData.size() +
                 entry.linkedData.size();
    doc.heldPictures.Set(bytes);
}

// Joins the paragraphs with nothing put between them, so an offset in the result is the sum of the
// lengths of the paragraphs before it plus the offset in its own. Lead bytes are held apart and
// are not included.
std::string CTerDocument::GetText() const
{
    std::string text;
    text.reserve(GetTextLength());
    for (const TerParagraph& para : paragraphs)
        text += para.text;
    return text;
}

size_t CTerDocument::GetTextLength() const
{
    size_t length = 0;
    for (const TerParagraph& para : paragraphs)
        length += para.text.size();
    return length;
}

// An id out of range gives font 0, and an empty table gives the static 12 point Arial, so callers
// need no check. The reference points into the table: an AddFont that grows it can leave the
// reference dangling.
const TerFontEntry& CTerDocument::Font(int id) const
{
    static const TerFontEntry fallback = MakeTextFont("Arial", 240);
    if (id >= 0 && static_cast<size_t>(id) < fonts.size())
        return fonts[static_cast<size_t>(id)];
    return fonts.empty() ? fallback : fonts[0];
}

// Falls back in the same way as Font: first to format 0, then to a static default.
const TerParaFormat& CTerDocument::ParaFormat(int id) const
{
    static const TerParaFormat fallback = MakeDefaultParaFormat();
    if (id >= 0 && static_cast<size_t>(id) < paraFormats.size())
        return paraFormats[static_cast<size_t>(id)];
    return paraFormats.empty() ? fallback : paraFormats[0];
}

// Equal entries share one id, found by comparing with each in turn, so adding the same font twice
// does not grow the table. A full table of 65535 entries gives 0, the default font, for a new one,
// which keeps ids within 16 bits.
uint16_t CTerDocument::AddFont(const TerFontEntry& entry)
{
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == entry)
            return static_cast<uint16_t>(i);
    }
    if (fonts.size() >= 0xFFFF)
        return 0;
    fonts.push_back(entry);
    return static_cast<uint16_t>(fonts.size() - 1);
}

namespace {

// Collects the indices of a chain in order. It ends at zero, at a negative or too large index, or
// at one already visited, so a damaged loop such as 3, 5, 3 gives 3 and 5 and stops. The range is
// tested before the index is used, so next is called with valid indices only.
template <typename Next>
std::vector<int32_t> WalkChain(int32_t first, size_t size, Next next)
{
    std::vector<int32_t> chain;
    std::vector<bool> visited(size, false);
    for (int32_t at = first; at > 0 && static_cast<size_t>(at) < size && !visited[static_cast<size_t>(at)];
         at = next(at)) {
        visited[static_cast<size_t>(at)] = true;
        chain.push_back(at);
    }
    return chain;
}

} // namespace

std::vector<int32_t> CTerDocument::CellsOfRow(int32_t row) const
{
    if (row <= 0 || static_cast<size_t>(row) >= rows.size())
        return {};
    return WalkChain(rows[static_cast<size_t>(row)].FirstCell(), cells.size(), [&](int32_t cell) {
        const TerCell& record = cells[static_cast<size_t>(cell)];
        return record.Row() == row ? record.NextCell() : 0;
    });
}

// The result begins with the given tag itself: if 4 links to 9 and 9 to 0, it is 4 and 9. Tag 0
// gives an empty chain.
std::vector<int32_t> CTerDocument::TagChain(int32_t tag) const
{
    return WalkChain(tag, tagTable.size(), [&](int32_t t) { return tagTable[static_cast<size_t>(t)].NextTag(); });
}

// Frames are themselves entries of the font table, so the result holds font ids, starting at the
// first frame the entry names. The entry itself appears only if the chain passes through it. One
// that is not animated gives an empty list.
std::vector<int32_t> CTerDocument::AnimationFrames(int32_t entry) const
{
    if (entry < 0 || static_cast<size_t>(entry) >= fonts.size() || !fonts[static_cast<size_t>(entry)].animated)
        return {};
    return WalkChain(fonts[static_cast<size_t>(entry)].animation.FirstFrame(), fonts.size(), [&](int32_t frame) {
        const TerFontEntry& font = fonts[static_cast<size_t>(frame)];
        return font.animated ? font.animation.NextFrame() : 0;
    });
}
