// Places in a document and the edits a text window makes on it. A place is an absolute character
// position: the paragraphs' texts one after another, their marks included, as GetText gives them.
// The text window's "lines" are the model's paragraphs: a kit line is a matter of the file only.
//
// Edits keep the document's structure whole: a cell mark, a row end and a paragraph mark that
// would join paragraphs of different cells, tables or frames are never deleted, and a document
// always keeps one paragraph.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/text/TerDocument.h"

struct TerPlace {
    int paragraph = 0;
    int offset = 0;
    friend bool operator==(const TerPlace&, const TerPlace&) = default;
};

// The absolute position where each paragraph starts, and the document's length after them.
class TerPositions {
public:
    explicit TerPositions(const CTerDocument& doc);
    int Length() const { return m_starts.empty() ? 0 : m_starts.back(); }
    int ParagraphCount() const { return static_cast<int>(m_starts.size()) - 1; }
    int ParagraphStart(int paragraph) const;
    // The paragraph and offset of a position (clamped to the document).
    TerPlace PlaceOf(int position) const;
    int PositionOf(TerPlace place) const;

private:
    std::vector<int> m_starts;
};

// The Unicode character of a paragraph's character in its font's code page (with its lead byte
// for double-byte sets, the Symbol font's own signs for its set).
uint32_t TerCharacterToUnicode(const CTerDocument& doc, const TerParagraph& para, size_t index);
// The Unicode character of a byte of the Symbol font.
uint32_t SymbolFontToUnicode(uint8_t byte);

// The text of a range as UTF-8, for the clipboard: paragraph marks and row ends as line ends,
// cell marks as tabs, pictures left out; hidden text only when asked.
std::string TerRangeToUtf8(const CTerDocument& doc, int from, int to, bool withHidden);
// The bytes of a range as stored.
std::string TerRangeBytes(const CTerDocument& doc, int from, int to);

// The format id of the character at a position (the one before it at a paragraph's end; an
// empty paragraph's own format).
uint16_t TerFormatAt(const CTerDocument& doc, int position);

// Inserts Windows-1252 bytes in one format; CR, LF and CR LF end paragraphs. Returns the
// position after the inserted text. Nothing goes into a table's row end.
int TerInsertText(CTerDocument& doc, int position, std::string_view bytes, uint16_t format);
// Inserts another document at a position: its formats, paragraph formats, tab sets, tables and
// frames join this document's tables. Returns the position after it.
int TerInsertDocument(CTerDocument& doc, int position, const CTerDocument& other);
// Deletes a range (order of the ends does not matter), keeping the structure whole. Returns
// the number of characters deleted.
int TerDeleteRange(CTerDocument& doc, int from, int to);

// Changes the character format of every text character of a range (pictures are left as they
// are); each changed format is found in the font table or added to it.
void TerChangeCharFormat(CTerDocument& doc, int from, int to, const std::function<void(TerCharFormat&)>& change);
// Changes the paragraph format of every paragraph the range touches.
void TerChangeParaFormat(CTerDocument& doc, int from, int to, const std::function<void(TerParaFormat&)>& change);
// Finds or adds a paragraph format; returns its id.
int32_t TerAddParaFormat(CTerDocument& doc, const TerParaFormat& format);

// Bookmarks: named tags of kind 1 on characters. Names in document order.
std::vector<std::string> TerBookmarkNames(const CTerDocument& doc);
// Puts a bookmark on the character at the position (a bookmark of the same name on it is
// replaced). FALSE for an empty name or a place without a character.
bool TerInsertBookmark(CTerDocument& doc, int position, const std::string& name);
// The position of the first character carrying the bookmark, or -1.
int TerFindBookmark(const CTerDocument& doc, const std::string& name);

// A hyperlink around a position: the visible link text (characters with the hyperlink style
// bit) and the hidden link code right before it. Empty code when there is no hidden run there.
struct TerHyperlink {
    int textStart = -1;
    int textEnd = -1;
    int codeStart = -1;
    std::string code; // as stored, blanks and braces included
    std::string text;
};
// The hyperlink whose visible text holds the character at the position; textStart -1 when the
// character is not hyperlink text.
TerHyperlink TerFindHyperlink(const CTerDocument& doc, int position);
